#include "printing/frmMultiBillPrinting.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/sale_bill_print_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {

constexpr int kColumns = 9;

// A column's text: empty for a Null field.
QString amount(const QVariant& v, const char* pattern) {
    return v.isNull() ? QString() : FormatNumber(NullVal(v), QString::fromLatin1(pattern));
}

}  // namespace

frmMultiBillPrinting::frmMultiBillPrinting(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmMultiBillPrinting"));
    setWindowTitle(QStringLiteral("Multi Bill Printing"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);

    connect(cmdFilter, &QPushButton::clicked, this, &frmMultiBillPrinting::LoadBillList);
    connect(cmdSellectAll, &QPushButton::clicked, this, &frmMultiBillPrinting::selectAll);
    connect(cmdInvertAll, &QPushButton::clicked, this, &frmMultiBillPrinting::invertAll);
    connect(cmdPrint, &QPushButton::clicked, this, &frmMultiBillPrinting::PrintCheckedBills);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(LV1->header(), &QHeaderView::sectionClicked, this, &frmMultiBillPrinting::sortOn);

    const QDate today = Today();
    txtFrom->setDate(today);
    txtUpto->setDate(today);
    LoadBillList();
    try {
        settings_ = LoadSaleBillPrintSettings(gMainConn, gInstDir);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmMultiBillPrinting::layoutControls() {
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtFrom = new DateBox(Frame1, "txtFrom", QStringLiteral("From"), false, this);
    txtUpto = new DateBox(Frame1, "txtUpto", QStringLiteral("Upto"), false, this);
    ChkPrinter = NamedCheck(Frame1, QStringLiteral("Set On Printer"), "ChkPrinter");
    ChkPrinter->setChecked(true);
    txtCopy = new NumberBox(Frame1, "txtCopy", NumberKind{false, true}, this);
    txtCopy->setText(QStringLiteral("1"));
    txtCopy->setMaximumWidth(60);
    txtl = NamedLabel(Frame1, QStringLiteral("\""), "txtl");
    txtl->hide();
    cmdFilter = NamedButton(Frame1, QStringLiteral("&Filter"), "cmdFilter");
    cmdSellectAll = NamedButton(Frame1, QStringLiteral("Select &All"), "cmdSellectAll");
    cmdInvertAll = NamedButton(Frame1, QStringLiteral("&Invert All"), "cmdInvertAll");
    cmdPrint = NamedButton(Frame1, QStringLiteral("&Print"), "cmdPrint");
    cmdClose = NamedButton(Frame1, QStringLiteral("&Close"), "cmdClose");

    auto* row = new QHBoxLayout(Frame1);
    row->addWidget(new QLabel(QStringLiteral("From"), Frame1));
    row->addWidget(txtFrom);
    row->addWidget(new QLabel(QStringLiteral("Upto"), Frame1));
    row->addWidget(txtUpto);
    row->addWidget(cmdFilter);
    row->addSpacing(12);
    row->addWidget(ChkPrinter);
    row->addWidget(new QLabel(QStringLiteral("Copy"), Frame1));
    row->addWidget(txtCopy);
    row->addWidget(txtl);
    row->addStretch(1);
    for (QPushButton* b : {cmdSellectAll, cmdInvertAll, cmdPrint, cmdClose}) row->addWidget(b);

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setUniformRowHeights(true);
    LV1->setAllColumnsShowFocus(true);
    LV1->setSelectionMode(QAbstractItemView::SingleSelection);
    LV1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV1->setColumnCount(kColumns);
    LV1->setHeaderLabels(QStringList(kColumns, QString()));
    LV1->header()->setSectionsClickable(true);
    LV1->header()->setSortIndicatorShown(true);
    const int widths[kColumns] = {130, 90, 240, 90, 90, 90, 100, 40, 40};
    for (int c = 0; c < kColumns; ++c) LV1->setColumnWidth(c, widths[c]);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(LV1, 1);
    resize(1000, 560);

    const QList<QWidget*> order{txtFrom,       txtUpto,      cmdFilter, ChkPrinter, txtCopy,
                                cmdSellectAll, cmdInvertAll, cmdPrint,  cmdClose,   LV1};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void frmMultiBillPrinting::LoadBillList() {
    for (DateBox* box : {txtFrom, txtUpto}) {
        if (box->date()) continue;
        prompts().tell(kAppTitle, QStringLiteral("Invalid Date !!"), Icon::Critical);
        box->setFocus();
        box->selectAll();
        return;
    }
    QList<PrintableBill> bills;
    try {
        bills = LoadPrintableBills(gCompanyConn, *txtFrom->date(), *txtUpto->date());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    LV1->clear();
    for (const PrintableBill& b : bills) {
        auto* item = new QTreeWidgetItem(LV1);
        item->setText(0, b.billno);
        item->setText(1, b.vdate);
        item->setText(2, b.acname);
        item->setText(3, amount(b.samt, "#0.00"));
        item->setText(4, amount(b.discount, "#,#0.00"));
        item->setText(5, amount(b.taxAmt, "#,#0.00"));
        item->setText(6, amount(b.bamt, "#,#0.00"));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
}

void frmMultiBillPrinting::selectAll() {
    for (int i = 0; i < LV1->topLevelItemCount(); ++i)
        LV1->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void frmMultiBillPrinting::invertAll() {
    for (int i = 0; i < LV1->topLevelItemCount(); ++i)
        LV1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void frmMultiBillPrinting::PrintCheckedBills() {
    if (LV1->topLevelItemCount() == 0) return;
    if (!txtCopy->check()) return;
    SaleBillDispatch how;
    how.multiBill = true;
    how.text = ChkPrinter->isChecked() ? BillDestination::Screen : BillDestination::Printer;
    // Shown by the Part's screen and never read there: here the deliveries
    // of each bill to the raw printer.
    how.textCopies = std::max(1, static_cast<int>(txtCopy->number()));
    how.report = ReportDestination::Preview;
    for (int i = 0; i < LV1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = LV1->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked) continue;
        try {
            if (DispatchSaleBill(settings_, QString(), item->text(0), how) ==
                SaleBillPrinted::Stopped)
                return;
        } catch (const AppError& e) {
            prompts().tell(kAppTitle, QStringLiteral("Error :") + e.text(), Icon::None);
            return;
        }
    }
}

void frmMultiBillPrinting::sortOn(int column) {
    sortOrder_ = (column == sortColumn_ && sortOrder_ == Qt::AscendingOrder) ? Qt::DescendingOrder
                                                                             : Qt::AscendingOrder;
    sortColumn_ = column;
    LV1->sortItems(column, sortOrder_);
    LV1->header()->setSortIndicator(column, sortOrder_);
    if (QTreeWidgetItem* current = LV1->currentItem()) LV1->scrollToItem(current);
}

bool frmMultiBillPrinting::eventFilter(QObject* watched, QEvent* event) {
    // A date box taking the cursor has its whole text selected, to be typed over.
    if (event->type() == QEvent::FocusIn && (watched == txtFrom || watched == txtUpto)) {
        auto* box = static_cast<DateBox*>(watched);
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

void frmMultiBillPrinting::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (focusWidget() != LV1 && HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

void frmMultiBillPrinting::closeEvent(QCloseEvent* event) {
    if (QWidget* main = FormManager::instance().find(QStringLiteral("frmmainho")))
        main->setEnabled(true);
    QWidget::closeEvent(event);
}

void RegisterMultiBillPrinting() {
    FormManager::instance().registerForm(QStringLiteral("frmMultiBillPrinting"),
                                         [] { return new frmMultiBillPrinting; });
}
