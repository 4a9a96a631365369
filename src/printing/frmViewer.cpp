#include "printing/frmViewer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/dates.h"
#include "ui/entry_boxes_ui.h"
#include "common/entry_values.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "ui/tree_list_ui.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {

Qt::Alignment qtAlign(FinderAlign a) {
    switch (a) {
        case FinderAlign::Centre:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case FinderAlign::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case FinderAlign::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A heading click sorts amounts as numbers and dates as dates, the rest as
// text without letter case.
class FinderItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString a = text(c), b = other.text(c);
        QString na = a, nb = b;
        na.remove(QLatin1Char(','));
        nb.remove(QLatin1Char(','));
        const auto x = ParseNumberEntry(na, true), y = ParseNumberEntry(nb, true);
        if (x && y && !a.isEmpty() && !b.isEmpty()) return *x < *y;
        const QDate da = DateFromText(a), db = DateFromText(b);
        if (da.isValid() && db.isValid()) return da < db;
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }
};

}  // namespace

frmViewer::frmViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmViewer"));
    setWindowTitle(FinderOpeningCaption());
    setAttribute(Qt::WA_DeleteOnClose);
    opener_ = &FormManager::instance();
    layoutControls();
    SetFormStyle(this);
    setColumns(FinderOpeningColumns());

    connect(cmdFind, &QPushButton::clicked, this, &frmViewer::Loaddata);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmViewer::Loaddata);
    connect(cmdExport, &QPushButton::clicked, this, &frmViewer::exportList);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(lv1, &QTreeWidget::itemDoubleClicked, this, [this] { pick(); });
    connect(lv1->header(), &QHeaderView::sectionClicked, this, &frmViewer::sortOn);

    const QDate today = Today();
    txtfromDate->setDate(today);
    txtUptoDate->setDate(today);
}

void frmViewer::layoutControls() {
    txtSR = NamedEdit(this, "txtSR", this);
    txtSR->setMaximumWidth(90);
    txtfromDate = new DateBox(this, "txtfromDate", QStringLiteral("From"), false, this);
    txtUptoDate = new DateBox(this, "txtUptoDate", QStringLiteral("Upto"), false, this);
    cmdFind = NamedButton(this, QStringLiteral("&Filter"), "cmdFind");
    cmdRefresh = NamedButton(this, QStringLiteral("&Refresh"), "cmdRefresh");
    cmdExport = NamedButton(this, QStringLiteral("E&xport"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");

    FindFrame = new QGroupBox(this);
    FindFrame->setObjectName(QStringLiteral("FindFrame"));
    txtSearch = NamedEdit(FindFrame, "txtSearch", this);
    auto option = [this](const QString& caption, const char* name) {
        auto* b = new QRadioButton(caption, FindFrame);
        b->setObjectName(QLatin1String(name));
        b->installEventFilter(this);
        return b;
    };
    OpName = option(QStringLiteral("Name"), "OpName");
    OpBillNo = option(QStringLiteral("Bill No"), "OpBillNo");
    OpDate = option(QStringLiteral("Date"), "OpDate");
    OpBillAmt = option(QStringLiteral("Bill Amt"), "OpBillAmt");
    OpMobile = option(QStringLiteral("Name/Mobile/Email"), "OpMobile");
    OpName->setChecked(true);

    lv1 = new QTreeWidget(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setRootIsDecorated(false);
    lv1->setUniformRowHeights(true);
    lv1->setAllColumnsShowFocus(true);
    lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setColumnCount(kFinderColumns);
    lv1->header()->setSectionsClickable(true);
    lv1->header()->setSortIndicatorShown(true);
    lv1->installEventFilter(this);
    for (QPushButton* b : {cmdFind, cmdRefresh, cmdExport, cmdClose}) b->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Series"), this));
    top->addWidget(txtSR);
    top->addWidget(new QLabel(QStringLiteral("From"), this));
    top->addWidget(txtfromDate);
    top->addWidget(new QLabel(QStringLiteral("Upto"), this));
    top->addWidget(txtUptoDate);
    top->addStretch(1);
    for (QPushButton* b : {cmdFind, cmdRefresh, cmdExport, cmdClose}) top->addWidget(b);

    auto* find = new QHBoxLayout(FindFrame);
    find->addWidget(new QLabel(QStringLiteral("Search"), FindFrame));
    find->addWidget(txtSearch, 1);
    for (QRadioButton* b : {OpName, OpBillNo, OpDate, OpBillAmt, OpMobile}) find->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(FindFrame);
    v->addWidget(lv1, 1);
    resize(1100, 560);

    const QList<QWidget*> order{txtSR,      txtfromDate, txtUptoDate, txtSearch, OpName,
                                OpBillNo,   OpDate,      OpBillAmt,   OpMobile,  cmdFind,
                                cmdRefresh, cmdExport,   cmdClose,    lv1};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void frmViewer::setColumns(const QList<FinderColumn>& columns) {
    QTreeWidgetItem* head = lv1->headerItem();
    for (int c = 0; c < columns.size() && c < kFinderColumns; ++c) {
        head->setText(c, columns[c].heading);
        head->setTextAlignment(c, qtAlign(columns[c].align));
    }
    FitHeadings(lv1);
}

FinderSearch frmViewer::searchOption() const {
    if (OpBillNo->isChecked()) return FinderSearch::BillNo;
    if (OpDate->isChecked()) return FinderSearch::Date;
    if (OpBillAmt->isChecked()) return FinderSearch::BillAmt;
    if (OpMobile->isChecked()) return FinderSearch::NameMobileEmail;
    return FinderSearch::Name;
}

void frmViewer::showFor(const QString& mode, const QString& series, const QString& caller) {
    mode_ = mode;
    caller_ = caller;
    txtSR->setText(series);
    Loaddata();
}

void frmViewer::Loaddata() {
    for (DateBox* box : {txtfromDate, txtUptoDate}) {
        if (box->date()) continue;
        prompts().tell(kAppTitle, QStringLiteral("Invalid Date !!"), Icon::Critical);
        box->setFocus();
        box->selectAll();
        return;
    }
    FinderQuery q;
    q.mode = mode_;
    q.from = *txtfromDate->date();
    q.upto = *txtUptoDate->date();
    q.series = txtSR->text();
    q.search = txtSearch->text();
    q.option = searchOption();
    std::optional<FinderList> list;
    try {
        list = LoadFinderList(gCompanyConn, q);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!list) return;  // a mode without a list
    if (!list->caption.isEmpty()) setWindowTitle(list->caption);
    setColumns(list->columns);

    // Every row afresh: a search that finds nothing leaves nothing to pick.
    lv1->clear();
    sortColumn_ = -1;
    lv1->header()->setSortIndicator(-1, Qt::AscendingOrder);
    QList<QTreeWidgetItem*> items;
    items.reserve(list->rows.size());
    for (const QStringList& row : list->rows) {
        auto* item = new FinderItem(row);
        for (int c = 0; c < row.size(); ++c)
            item->setTextAlignment(c, qtAlign(list->columns.value(c).align));
        items << item;
    }
    lv1->addTopLevelItems(items);
    if (!items.isEmpty()) lv1->setCurrentItem(items.first());
    for (int c = 0; c < list->columns.size(); ++c) lv1->resizeColumnToContents(c);
    FitHeadings(lv1);
}

void frmViewer::pick() {
    if (lv1->topLevelItemCount() == 0) return;
    QTreeWidgetItem* item = lv1->currentItem() ? lv1->currentItem() : lv1->topLevelItem(0);
    QStringList row;
    for (int c = 0; c < kFinderColumns; ++c) row << item->text(c);
    const auto back = FinderPick(mode_, row, BillingScreenFor(gOrgName));
    if (back && opener_)
        opener_->openDocument({back->form, mode_, back->series, back->number, caller_});
    close();
}

void frmViewer::exportList() {
    QStringList headings;
    for (int c = 0; c < kFinderColumns; ++c) headings << lv1->headerItem()->text(c);
    QList<QStringList> rows;
    for (int i = 0; i < lv1->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < kFinderColumns; ++c) row << lv1->topLevelItem(i)->text(c);
        rows << row;
    }
    try {
        SheetToExcel(this, objectName(), FinderSheet(headings, rows));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmViewer::sortOn(int column) {
    // The sorted column again reverses; another column starts ascending.
    sortOrder_ = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                           : Qt::AscendingOrder;
    sortColumn_ = column;
    lv1->sortItems(column, sortOrder_);
    lv1->header()->setSortIndicator(column, sortOrder_);
}

bool frmViewer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* d = qobject_cast<DateBox*>(watched))
            QTimer::singleShot(0, d, [d] { d->selectAll(); });
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == lv1) {
        if (enter) {
            pick();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // Down arrow anywhere else goes to the list.
    if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
        lv1->setFocus();
        return true;
    }
    if (watched == txtSearch) {
        if (enter) {
            lv1->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Hidden for as long as the window stays open.
            FindFrame->hide();
            lv1->setFocus();
            return true;
        }
    } else if (enter && qobject_cast<QRadioButton*>(watched)) {
        txtSearch->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmViewer::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

frmViewer* OpenDocumentFinder(const QString& mode, const QString& series, const QString& caller) {
    auto* viewer =
        qobject_cast<frmViewer*>(FormManager::instance().open(QStringLiteral("frmViewer")));
    if (viewer) viewer->showFor(mode, series, caller);
    return viewer;
}

void RegisterDocumentFinder() {
    FormManager::instance().registerForm(
        QStringLiteral("frmViewer"), [] { return new frmViewer; }, FormPlacement::Owned);
}
