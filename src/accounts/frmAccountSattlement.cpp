/*
 * A window that settles customers' bills with an adjustment, either for one customer or for all
 * customers of a day's sale in one series. Show reads the bills, ledger and items into the grids,
 * sets the total boxes and remembers which customer, date and series they were read for.
 * Settlement gathers those remembered values with the present contents of the boxes, has them
 * checked, asks, runs the settlement and calls Show again. The customer code acno_ is taken from a
 * row of the customer list, or from the day's last customer after a date-wise settlement. The list
 * of past settlements takes the place of the grids while it is open.
 */
#include "accounts/frmAccountSattlement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/account_balance.h"
#include "common/clock.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

namespace {

const QColor kSettleTotalColour(255, 255, 100);
const QColor kSettleLedgerTotalColour(100, 100, 200);

// The grids only display, and whole rows are selected. With tab key navigation off, Tab leaves the
// grid for the next control instead of walking through its cells.
QTableWidget* settleGrid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->setTabKeyNavigation(false);
    return g;
}

// Headings and widths in twips (15 to a pixel); column 0 is kept out of sight.
void settleHeadings(QTableWidget* g, int columns, const QList<QPair<QString, int>>& heads) {
    g->clear();
    g->setRowCount(0);
    g->setColumnCount(columns);
    QStringList labels(columns);
    // Headings are shifted by one for the hidden column: the first lands on column 1. Headings
    // beyond the last column are dropped, and columns without one keep an empty label.
    for (int c = 0; c < heads.size() && c + 1 < columns; ++c) labels[c + 1] = heads[c].first;
    g->setHorizontalHeaderLabels(labels);
    // 1500 twips become 100 pixels, which the loop below may still raise.
    for (int c = 0; c < heads.size() && c + 1 < columns; ++c)
        g->setColumnWidth(c + 1, heads[c].second / 15);
    // Twips are proportions; a heading is never cut.
    for (int c = 1; c < columns; ++c)
        g->setColumnWidth(c,
                          std::max(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c)));
    g->setColumnHidden(0, true);
}

// Columns widen to what they show: no figure is cut.
void settleFit(QTableWidget* g) {
    // Fitting to the contents can also shrink a column, so the widths set before are kept as a
    // minimum: 100 pixels with contents of 80 stays 100, with contents of 140 becomes 140. Call
    // this after the last row is in.
    QList<int> set;
    for (int c = 0; c < g->columnCount(); ++c) set << g->columnWidth(c);
    g->resizeColumnsToContents();
    for (int c = 1; c < g->columnCount(); ++c)
        g->setColumnWidth(c, std::max(set[c], g->columnWidth(c)));
}

// Cells start at column 1, as the headings do. A short list leaves the remaining columns without
// an item, and cells past the last column are dropped. The row index is returned so that a total
// row can be painted.
int settleAddRow(QTableWidget* g, const QStringList& cells) {
    const int r = g->rowCount();
    g->insertRow(r);
    for (int c = 0; c < cells.size() && c + 1 < g->columnCount(); ++c)
        g->setItem(r, c + 1, new QTableWidgetItem(cells[c]));
    return r;
}

void settlePaint(QTableWidget* g, int row, const QColor& colour, bool italic, int pointSize = 0) {
    for (int c = 1; c < g->columnCount(); ++c) {
        QTableWidgetItem* it = g->item(row, c);
        // Total rows are often shorter than the grid: the bills total fills 7 of 11 columns. The
        // missing cells get an empty item here, or the colour would stop partway along the row.
        if (!it) g->setItem(row, c, it = new QTableWidgetItem);
        it->setBackground(colour);
        QFont f = it->font();
        f.setBold(true);
        f.setItalic(italic);
        // Zero keeps the grid's own font size.
        if (pointSize > 0) f.setPointSize(pointSize);
        it->setFont(f);
    }
}

QString settleDmy(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

}  // namespace

frmAccountSattlement::frmAccountSattlement(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAccountSattlement"));
    setWindowTitle(acc::kSettleCaption);
    // Closing the window deletes the object, so no pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    OpCustomerwise = new QRadioButton(QStringLiteral("Customer wise sattlment"), Frame1);
    OpCustomerwise->setObjectName(QStringLiteral("OpCustomerwise"));
    OpDatewise = new QRadioButton(QStringLiteral("Date wise  Sattlement"), Frame1);
    OpDatewise->setObjectName(QStringLiteral("OpDatewise"));
    OpCustomerwise->setChecked(true);

    Frame5 = new QFrame(Frame1);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    txtCustomer = NamedEdit(Frame5, "txtCustomer");
    auto* f5 = new QHBoxLayout(Frame5);
    f5->setContentsMargins(0, 0, 0, 0);
    f5->addWidget(NamedLabel(Frame5, QStringLiteral("Customer :"), "Label1"));
    f5->addWidget(txtCustomer, 1);

    Frame6 = new QFrame(Frame1);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Check1 = NamedCheck(Frame6, QStringLiteral("Select only counter sale Invoices"), "Check1");
    Label9 = NamedLabel(Frame6, QString(), "Label9");
    txtSr = NamedEdit(Frame6, "txtSr");
    auto* f6 = new QHBoxLayout(Frame6);
    f6->setContentsMargins(0, 0, 0, 0);
    f6->addWidget(Check1);
    f6->addWidget(Label9);
    f6->addWidget(txtSr);

    txtVDate = new DateBox(Frame1, "txtVDate", QStringLiteral("Settlement date"));
    cmdShow = NamedButton(Frame1, QStringLiteral("&Show"), "cmdShow");
    Command1 = NamedButton(Frame1, QStringLiteral("Settlement &List"), "Command1");
    auto* top = new QGridLayout(Frame1);
    top->addWidget(OpCustomerwise, 0, 0);
    top->addWidget(OpDatewise, 1, 0);
    // Frame5 and Frame6 share one cell of the layout; modeChosen() keeps just one of them visible.
    top->addWidget(Frame5, 0, 1, 2, 1);
    top->addWidget(Frame6, 0, 1, 2, 1);
    top->addWidget(NamedLabel(Frame1, QStringLiteral("Settlement date :"), "Label2"), 0, 2);
    top->addWidget(txtVDate, 0, 3);
    top->addWidget(cmdShow, 0, 4);
    top->addWidget(Command1, 1, 4);
    top->setColumnStretch(1, 1);

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setMaximumHeight(180);
    LV1->hide();

    gridsArea = new QWidget(this);
    MSGrid = settleGrid(gridsArea, "MSGrid");
    MSGrid2 = settleGrid(gridsArea, "MSGrid2");
    MSGRID3 = settleGrid(gridsArea, "MSGRID3");
    Frame2 = new QFrame(gridsArea);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtTotalSale = TotalBox(Frame2, "txtTotalSale");
    txtReceipt = TotalBox(Frame2, "txtReceipt");
    txtAdjestment = new NumberBox(Frame2, "txtAdjestment");
    txtClosing = TotalBox(Frame2, "txtClosing");
    txtRemark = NamedEdit(Frame2, "txtRemark");
    txtSrno = ShownOnlyBox(Frame2, "txtSrno");
    cmdSettlement = NamedButton(Frame2, QStringLiteral("Settlement"), "cmdSettlement");
    cmdClose = NamedButton(Frame2, QStringLiteral("Close"), "cmdClose");
    auto* totals = new QGridLayout(Frame2);
    int row = 0;
    // Each pass takes one row of the layout, and the row left in the counter afterwards holds the
    // number box and the two buttons.
    for (const auto& [caption, box] :
         QList<QPair<QString, QWidget*>>{{QStringLiteral("Total Sale Value :"), txtTotalSale},
                                         {QStringLiteral("Total Receipt Value :"), txtReceipt},
                                         {QStringLiteral("Total Adjusted Value :"), txtAdjestment},
                                         {QStringLiteral("Total Closing Values :"), txtClosing},
                                         {QStringLiteral("Remark:"), txtRemark}}) {
        totals->addWidget(new QLabel(caption, Frame2), row, 0);
        totals->addWidget(box, row++, 1, 1, 2);
    }
    totals->addWidget(txtSrno, row, 0);
    totals->addWidget(cmdSettlement, row, 1);
    totals->addWidget(cmdClose, row, 2);

    auto* grids = new QGridLayout(gridsArea);
    grids->setContentsMargins(0, 0, 0, 0);
    grids->addWidget(
        NamedLabel(gridsArea, QStringLiteral("Total Bills && Previous Balance  detail"), "Label3"),
        0, 0);
    grids->addWidget(NamedLabel(gridsArea, QStringLiteral("Ledger Details"), "Label4"), 0, 1);
    grids->addWidget(MSGrid, 1, 0);
    grids->addWidget(MSGrid2, 1, 1);
    grids->addWidget(MSGRID3, 2, 0);
    grids->addWidget(Frame2, 2, 1);
    grids->setColumnStretch(0, 1);
    grids->setColumnStretch(1, 1);

    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    MSGRID4 = settleGrid(Frame3, "MSGRID4");
    Command2 = NamedButton(Frame3, QStringLiteral("Export"), "Command2");
    Command3 = NamedButton(Frame3, QStringLiteral("Close"), "Command3");
    auto* list = new QGridLayout(Frame3);
    list->addWidget(MSGRID4, 0, 0, 1, 3);
    list->addWidget(Command2, 1, 1);
    list->addWidget(Command3, 1, 2);
    list->setColumnStretch(0, 1);
    Frame3->hide();

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(LV1);
    v->addWidget(gridsArea, 1);
    v->addWidget(Frame3, 1);

    // These controls have their keys handled in eventFilter() before they see them; the date box
    // is watched for gaining focus.
    for (QWidget* w : {static_cast<QWidget*>(txtCustomer), static_cast<QWidget*>(LV1)})
        w->installEventFilter(this);
    txtVDate->installEventFilter(this);
    // The two radio buttons exclude each other, so the toggled signal of one reports a change in
    // either direction.
    connect(OpCustomerwise, &QRadioButton::toggled, this, &frmAccountSattlement::modeChosen);
    connect(Check1, &QCheckBox::toggled, this, &frmAccountSattlement::counterChosen);
    // textEdited fires for typing but not for setText, so filling in a chosen name does not open
    // the list again.
    connect(txtCustomer, &QLineEdit::textEdited, this, &frmAccountSattlement::customerChanged);
    connect(LV1, &QTreeWidget::itemDoubleClicked, this, [this] { takeCustomer(); });
    connect(cmdShow, &QPushButton::clicked, this, &frmAccountSattlement::Show);
    connect(cmdSettlement, &QPushButton::clicked, this, &frmAccountSattlement::Settlement);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(Command1, &QPushButton::clicked, this, &frmAccountSattlement::SettlementListToggle);
    connect(Command2, &QPushButton::clicked, this, &frmAccountSattlement::ExportList);
    connect(Command3, &QPushButton::clicked, this, [this] {
        Frame3->hide();
        gridsArea->show();
    });
    // The closing follows the adjustment as soon as the box is left. The text is put into money
    // form only when the box holds a value, so an empty box stays empty.
    connect(txtAdjestment, &QLineEdit::editingFinished, this, [this] {
        calcClosing();
        if (txtAdjestment->value()) txtAdjestment->setText(Money(txtAdjestment->number()));
    });

    typed_ = new EntryWatch(this);
    // Only the adjustment and the remark count as an unsaved entry; choosing another customer,
    // date or series does not.
    typed_->watch({txtAdjestment, txtRemark});

    SetFormStyle(this);
    // The first choice was made before the signals were connected, so both handlers are run by
    // hand to bring the frames, the series prompt and the series into line with it.
    modeChosen();
    counterChosen();
    txtVDate->setDate(Today());
    fillCustomerList();
    LV1->hide();
    resize(1300, 700);
}

bool frmAccountSattlement::hasUnsavedEntry() const { return typed_->dirty(); }

void frmAccountSattlement::closeEvent(QCloseEvent* event) {
    // The base handler accepts the close, so it may be reached only once the watch has agreed.
    if (!typed_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}

// Switches the choice boxes only. The grids and the remembered values stay as the last Show left
// them until Show runs again.
void frmAccountSattlement::modeChosen() {
    const bool customerWise = OpCustomerwise->isChecked();
    Frame5->setVisible(customerWise);
    Frame6->setVisible(!customerWise);
    if (!customerWise) LV1->hide();
}

// Also overwrites a series typed by hand, since the box is filled anew on every change of the
// tick.
void frmAccountSattlement::counterChosen() {
    Label9->setText(acc::SettlementSeriesPrompt(Check1->isChecked()));
    txtSr->setText(acc::SettlementSeriesFor(Check1->isChecked()));
}

void frmAccountSattlement::customerChanged() {
    // An exact name needs no list; anything else opens it narrowed.
    if (acc::SettlementCustomerNamed(gCompanyConn, txtCustomer->text())) {
        LV1->hide();
        return;
    }
    fillCustomerList();
    LV1->show();
}

void frmAccountSattlement::fillCustomerList() {
    LV1->clear();
    LV1->setColumnCount(5);
    LV1->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Area"),
                          QStringLiteral("Add1"), QString()});
    LV1->setColumnWidth(1, 5000 / 15);
    LV1->setColumnWidth(2, 2000 / 15);
    LV1->setColumnWidth(3, 5000 / 15);
    for (const acc::SettleCustomer& c : acc::SettlementCustomers(gCompanyConn, txtCustomer->text()))
        new QTreeWidgetItem(LV1, {c.code, c.name, c.add1, c.add2, c.add3});
    // The first match is made current so that Enter in the customer box can take it without moving
    // into the list.
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
}

// Works only while the list is open with a current row; otherwise code and name stay as they are.
// The code comes from column 0 and the name from column 1, so the column order in
// fillCustomerList() matters here.
void frmAccountSattlement::takeCustomer() {
    if (!LV1->isVisible() || !LV1->currentItem()) return;
    acno_ = LV1->currentItem()->text(0);
    txtCustomer->setText(LV1->currentItem()->text(1));
    // Focus moves before the list is hidden, as hiding a focused control would let Qt choose the
    // next one.
    txtCustomer->setFocus();
    LV1->hide();
}

// Reads the sale and receipt totals back from their boxes, so Show() must fill both before calling
// this.
void frmAccountSattlement::calcClosing() {
    txtClosing->setText(
        Money(acc::CalcClosing(LeadingNumber(txtTotalSale->text()),
                               LeadingNumber(txtReceipt->text()), txtAdjestment->number())));
}

// The grid has 12 columns: the hidden one and the 11 headings. The total row puts three blanks
// first, so that TOTAL stands under Days and the sums under the three amounts. The sums come ready
// in b and are not added up here.
void frmAccountSattlement::fillBills(const acc::SettleBills& b) {
    settleHeadings(MSGrid, 12,
                   {{QStringLiteral("Billno"), 1500},
                    {QStringLiteral("M-Billno"), 1500},
                    {QStringLiteral("Date"), 1500},
                    {QStringLiteral("Days"), 1500},
                    {QStringLiteral("Bill Amt"), 1700},
                    {QStringLiteral("Rec Amt"), 1700},
                    {QStringLiteral("Bal Amt"), 1700},
                    {QStringLiteral("PO No."), 1800},
                    {QStringLiteral("PO Date."), 1500},
                    {QStringLiteral("DEpartment."), 2000},
                    {QStringLiteral("SMan."), 1500}});
    for (const acc::SettleBillRow& r : b.rows)
        settleAddRow(MSGrid, {r.billno, r.mBillno, settleDmy(r.vdate), QString::number(r.days),
                              Money(r.bamt), Money(r.recAmt), Money(r.balAmt), r.pono, r.podate,
                              r.dpname, r.sman});
    const int t = settleAddRow(MSGrid, {QString(), QString(), QString(), QStringLiteral("TOTAL"),
                                        Money(b.bamt), Money(b.recAmt), Money(b.balAmt)});
    settlePaint(MSGrid, t, kSettleTotalColour, true);
    settleFit(MSGrid);
}

// Reads the ledger of acno_ in both modes. This grid has no headings of its own and shows column
// 0, which settleHeadings() has just hidden.
void frmAccountSattlement::fillLedger() {
    settleHeadings(MSGrid2, 15, {});
    MSGrid2->setColumnHidden(0, false);
    const acc::SettleLedger l = acc::CustLedger(gCompanyConn, acno_);
    for (const acc::SettleLedgerRow& r : l.rows)
        settleAddRow(
            MSGrid2,
            {r.vno, r.vdate.toString(QStringLiteral("dd-MMM-yyyy")),
             r.refDate.isValid() ? r.refDate.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
             r.billno, r.vtype, r.sacName.isEmpty() ? QStringLiteral(" ") : r.sacName, Money(r.dr),
             Money(r.cr), acc::MoneyBalanceText(r.balance), r.narr1, r.reco});
    // Five blanks bring the caption under the other account's name, and the sums under debit,
    // credit and running balance.
    const int t = settleAddRow(
        MSGrid2, {QString(), QString(), QString(), QString(), QString(),
                  QStringLiteral("Closing Balances"), Money(l.dr), Money(l.cr), acc::MoneyBalanceText(l.balance)});
    settlePaint(MSGrid2, t, kSettleLedgerTotalColour, false, 11);
    settleFit(MSGrid2);
}

// The grid has 8 columns in either case; withGodown decides only whether the last one gets its
// heading. In the total row the caption stands under BATCH and the amount under VALUES.
void frmAccountSattlement::fillItems(const QList<acc::SettleItemRow>& rows, bool withGodown) {
    QList<QPair<QString, int>> heads{
        {QStringLiteral("ITEM CODE"), 1200}, {QStringLiteral("ITEM NAME"), 4000},
        {QStringLiteral("BATCH"), 1200},     {QStringLiteral("QTY"), 1000},
        {QStringLiteral("RATE"), 1000},      {QStringLiteral("VALUES"), 1200}};
    if (withGodown) heads.append({QStringLiteral("GODOWN"), 1200});
    settleHeadings(MSGRID3, 8, heads);
    for (const acc::SettleItemRow& r : rows)
        settleAddRow(MSGRID3, {r.icode, r.iname, r.bhno, PlainNumber(r.qty), PlainNumber(r.rate),
                               PlainNumber(r.value()), r.godown});
    settleAddRow(MSGRID3, {QString(), QString(), QStringLiteral("Total"), QString(), QString(),
                           Money(acc::ItemsTotal(rows))});
    settleFit(MSGRID3);
}

void frmAccountSattlement::fillDay(const QList<acc::SettleDayCustomer>& rows) {
    settleHeadings(MSGrid, 5,
                   {{QStringLiteral("Code"), 1500},
                    {QStringLiteral("Name"), 5500},
                    {QStringLiteral("Total Bills"), 1100},
                    {QStringLiteral("Total Amount"), 1500}});
    double total = 0;
    for (const acc::SettleDayCustomer& c : rows) {
        settleAddRow(MSGrid, {c.code, c.name, QString::number(c.bills), Money(c.amount)});
        total += c.amount;
    }
    // The last row is a coloured band without text; the day's total goes to the total sale box
    // instead.
    settlePaint(MSGrid, settleAddRow(MSGrid, {}), kSettleTotalColour, true);
    settleFit(MSGrid);
    txtTotalSale->setText(Money(total));
}

// The date must be filled in for both modes, though the customer's outstanding is reckoned as of
// today and only the day's sale uses the date entered. A database error is told to the user and
// ends the refresh where it stood, so grids filled before it keep their new contents.
void frmAccountSattlement::Show() {
    if (!txtVDate->checkFilled()) return;
    const QDate day = *txtVDate->date();
    try {
        if (OpCustomerwise->isChecked()) {
            const acc::SettleBills b = acc::CustOutstanding(gCompanyConn, acno_, Today());
            fillBills(b);
            txtTotalSale->setText(Money(b.bamt));
            txtReceipt->setText(Money(b.receipt()));
            fillLedger();
            fillItems(acc::CustItemSummary(gCompanyConn, acno_), true);
        } else {
            // The day's customers are stored together with the date and series they were read for.
            // If the read fails, none of the three changes, so they still belong to each other.
            dayCustomers_ = acc::DaySaleSummary(gCompanyConn, txtSr->text(), day);
            shownDate_ = day;
            shownSeries_ = txtSr->text();
            fillDay(dayCustomers_);
            txtReceipt->clear();
            fillLedger();
            fillItems(acc::DayItemSummary(gCompanyConn, txtSr->text(), day), false);
        }
        // Comes after both branches because each of them sets the totals it reads.
        calcClosing();
        txtSrno->setText(NextAdjustmentNumber(gCompanyConn));
        // Set last, so a Show that failed partway does not mark the customer as shown.
        shownAcno_ = acno_;
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Nothing is written until the boxes, the check and the question have all been passed. The entry
// carries both the present choice and what the grids were last filled for, so the check has the
// two at hand.
void frmAccountSattlement::Settlement() {
    if (!txtVDate->checkFilled() || !txtAdjestment->check()) return;
    acc::SettlementEntry e;
    e.dateWise = OpDatewise->isChecked();
    e.acno = acno_;
    e.customer = txtCustomer->text();
    e.shownAcno = shownAcno_;
    e.vdate = *txtVDate->date();
    e.series = txtSr->text();
    e.remark = txtRemark->text();
    e.totalSale = LeadingNumber(txtTotalSale->text());
    e.receipt = LeadingNumber(txtReceipt->text());
    e.adjustment = txtAdjestment->number();
    // Worked out again rather than read from its box, so that it belongs to the three figures just
    // stored in the entry.
    e.closing = acc::CalcClosing(e.totalSale, e.receipt, e.adjustment);
    e.carryNo = txtSrno->text();
    e.dayCustomers = dayCustomers_;
    e.shownDate = shownDate_;
    e.shownSeries = shownSeries_;
    try {
        // A result means refusal: its text is shown and its focus is the object name of a control.
        // The names set in the constructor are therefore looked up at run time, and renaming one
        // can lose the focus move.
        if (const auto no = acc::CheckSettlement(gCompanyConn, e)) {
            TellTitled(no->text);
            if (QWidget* box = findChild<QWidget*>(no->focus)) box->setFocus();
            return;
        }
        if (prompts().ask(CompanyTitle(), acc::SettlementQuestion(e)) != Answer::Yes) return;
        acc::RunSettlement(gCompanyConn, e);
    } catch (const AppError& err) {
        TellError(err.text());
        return;
    }
    // Makes the last customer of the day the current one, so the Show() below displays that
    // customer's ledger.
    if (e.dateWise && !e.dayCustomers.isEmpty()) {
        acno_ = e.dayCustomers.last().code;
        txtCustomer->setText(e.dayCustomers.last().name);
    }
    // Reached only after the run has succeeded; after a refusal, a No or an error the typed entry
    // still counts as unsaved.
    typed_->reset();
    TellTitled(acc::kSettleDone);
    Show();
}

void frmAccountSattlement::fillSettlementList() {
    settleHeadings(MSGRID4, 10,
                   {{QStringLiteral("ENTRY NO"), 1500},
                    {QStringLiteral("DATE"), 1500},
                    {QStringLiteral("CODE"), 1500},
                    {QStringLiteral("CUSTOMER"), 5500},
                    {QStringLiteral("TOTAL SALE"), 1500},
                    {QStringLiteral("TOTAL RECEIPT"), 1500},
                    {QStringLiteral("TOTAL ADJESTMENT"), 1500},
                    {QStringLiteral("TOTAL BALANCE"), 1500},
                    {QStringLiteral("REMARK"), 3500}});
    for (const acc::SettlementListRow& r : acc::SettlementList(gCompanyConn))
        settleAddRow(MSGRID4,
                     {QString::number(r.srno), r.vdate.toString(QStringLiteral("dd/MM/yyyy")),
                      r.acno, r.acname, PlainNumber(r.totalSale), PlainNumber(r.totalReceipt),
                      PlainNumber(r.totalAdj), PlainNumber(r.totalClosing), r.remark});
    settleFit(MSGRID4);
}

// The list and the grids take turns in the window. The list is read afresh at each opening and
// before anything is hidden, so after an error the grids are still in view.
void frmAccountSattlement::SettlementListToggle() {
    if (Frame3->isVisible()) {
        Frame3->hide();
        gridsArea->show();
        return;
    }
    try {
        fillSettlementList();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    gridsArea->hide();
    Frame3->show();
    MSGRID4->setFocus();
}

void frmAccountSattlement::ExportList() { ExportGridToExcel(MSGRID4); }

// Receives the keys that neither the focused control nor eventFilter() has used up. With the
// customer list open, the first Escape therefore closes the list and the next one the window.
void frmAccountSattlement::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

// Returning true uses up the key, so the control and keyPressEvent() do not act on it as well. The
// focus event of the date box is not used up: its text is selected and the event goes on.
bool frmAccountSattlement::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == txtVDate) txtVDate->selectAll();
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == txtCustomer) {
        if (enter) {
            // Enter in an empty box opens the list and moves into it instead of going on to the
            // Show button.
            if (txtCustomer->text().trimmed().isEmpty()) {
                fillCustomerList();
                LV1->show();
                LV1->setFocus();
                return true;
            }
            // Typing part of a name and pressing Enter takes the current row of the narrowed list.
            // takeCustomer() puts the focus on the name box, so the move to Show must come after
            // it.
            takeCustomer();
            cmdShow->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape && LV1->isVisible()) {
            LV1->hide();
            return true;
        }
        // Down steps from the name into the open list; with the list closed the key goes on to the
        // box as usual.
        if (key == Qt::Key_Down && LV1->isVisible()) {
            LV1->setFocus();
            return true;
        }
    } else if (watched == LV1) {
        if (enter) {
            takeCustomer();
            return true;
        }
        // Escape leaves code and name unchanged and returns to the name box.
        if (key == Qt::Key_Escape) {
            LV1->hide();
            txtCustomer->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
