#include "shell/frmViewLog.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "common/clock.h"
#include "ui/form_style_ui.h"
#include "common/prompts.h"
#include "common/view_log.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"

namespace {
// A date box left at its lowest value holds no date: it bounds nothing.
const QDate kNoDate(1900, 1, 1);

QDateEdit* dateBox(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumDate(kNoDate);
    d->setSpecialValueText(QStringLiteral(" "));
    return d;
}

QDate boundOf(const QDateEdit* d) { return d->date() == kNoDate ? QDate() : d->date(); }
}  // namespace

frmViewLog::frmViewLog(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmViewLog"));
    setWindowTitle(QStringLiteral("View Log."));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);

    txtFrom->setDate(gFinYearFrom.isValid() ? gFinYearFrom : kNoDate);
    txtUpto->setDate(Today());
    // Emptying the whole log is for a super user; the click checks it again.
    cmdremove->setEnabled(CanClearViewLog(gUserType));

    connect(cmdShow, &QPushButton::clicked, this, &frmViewLog::cmdShow_Click);
    connect(cmdremove, &QPushButton::clicked, this, &frmViewLog::cmdremove_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(txtFilter, &QLineEdit::textChanged, this, [this] { ViewLog(); });
    connect(LV1->header(), &QHeaderView::sectionClicked, this, &frmViewLog::LV1_ColumnClick);
}

void frmViewLog::layoutControls() {
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFrom = dateBox(this, "txtFrom");
    txtUpto = dateBox(this, "txtUpto");
    for (QDateEdit* d : {txtFrom, txtUpto}) d->installEventFilter(this);
    cmdShow = new QPushButton(QStringLiteral("&Show"), this);
    cmdShow->setObjectName(QStringLiteral("cmdShow"));
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setUniformRowHeights(true);
    LV1->setAllColumnsShowFocus(true);
    // The action is the "Description"; the party has a heading of its own.
    LV1->setHeaderLabels({QStringLiteral("User"), QStringLiteral("Billno"),
                          QStringLiteral("BillDate"), QStringLiteral("Time"),
                          QStringLiteral("Amount"), QStringLiteral("E.Date"),
                          QStringLiteral("E.Time"), QStringLiteral("Type"),
                          QStringLiteral("Description"), QStringLiteral("Party")});
    LV1->header()->setSectionsClickable(true);
    LV1->header()->setSortIndicatorShown(true);
    cmdremove = new QPushButton(QStringLiteral("&Remove"), this);
    cmdremove->setObjectName(QStringLiteral("cmdremove"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    top->addWidget(txtFilter, 1);
    top->addWidget(new QLabel(QStringLiteral("From"), this));
    top->addWidget(txtFrom);
    top->addWidget(new QLabel(QStringLiteral("Upto"), this));
    top->addWidget(txtUpto);
    top->addWidget(cmdShow);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdremove);
    bottom->addWidget(cmdClose);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(LV1, 1);
    v->addLayout(bottom);
    resize(900, 520);
}

bool frmViewLog::eventFilter(QObject* watched, QEvent* event) {
    // Entering a date box selects its whole text.
    if (event->type() == QEvent::FocusIn) {
        if (auto* d = qobject_cast<QDateEdit*>(watched))
            QTimer::singleShot(0, d, [d] { d->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

void frmViewLog::ViewLog() {
    LV1->clear();
    std::vector<ViewLogRow> rows;
    // Rows the company's documents still hold in its outbox come in first;
    // ones that cannot move now stay there for the next forward.
    ForwardViewLog(gCompanyConn, gMainConn);
    try {
        rows = ListViewLog(gMainConn, txtFilter->text(), boundOf(txtFrom), boundOf(txtUpto));
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const ViewLogRow& r : rows)
        items << new QTreeWidgetItem(QStringList{r.user, r.billNo, r.billDate, r.time, r.amount,
                                                 r.editDate, r.editTime, r.type, r.action,
                                                 r.acName});
    LV1->addTopLevelItems(items);
    if (sortColumn_ >= 0) LV1->sortItems(sortColumn_, sortOrder_);
}

void frmViewLog::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmViewLog::cmdShow_Click() { ViewLog(); }

void frmViewLog::LV1_ColumnClick(int column) {
    // The sorted column again reverses; another column starts ascending.
    if (column == sortColumn_)
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        sortOrder_ = Qt::AscendingOrder;
    sortColumn_ = column;
    LV1->sortItems(column, sortOrder_);
    LV1->header()->setSortIndicator(column, sortOrder_);
    if (QTreeWidgetItem* cur = LV1->currentItem(); cur && cur->isSelected()) LV1->scrollToItem(cur);
}

void frmViewLog::cmdremove_Click() {
    if (!CanClearViewLog(gUserType)) {
        prompts().tell(kAppTitle, QStringLiteral("Only a super user can remove the log."));
        return;
    }
    try {
        if (prompts().ask(kAppTitle, QStringLiteral("Do You Want to Delete\nAll ViewLog ?")) ==
            Answer::Yes)
            ClearViewLog(gMainConn);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    ViewLog();
}
