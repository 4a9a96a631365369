/*
 * Enters, saves, prints, mails and deletes sale returns. The working state lives in entry_:
 * pullHeader and pullLine bring the boxes into it, its methods do the reckoning, and pushLine and
 * the show methods put results back. A change of number reads that return, after which the grid is
 * filled and the totals are worked out. filling_ is raised while the program writes boxes that
 * would otherwise react. Saves and deletes run under a guard that supplies a token, and
 * refreshScreen moves on to the next number. A floating panel finds the sale the goods came from
 * and adds lines from it.
 */
#include "sales/frmSaleReturn.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "billing/bill_customer.h"
#include "billing/sale_finder.h"
#include "common/clock.h"
#include "common/dates.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "ui/tree_list_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "posting/ledger_posting.h"
#include "purchase/purchase_return.h"
#include "sales/sale_customer_ui.h"
#include "sales/sale_order.h"
#include "sales/sale_return_print_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/keys_ui.h"
#include "ui/main_window_ui.h"
#include "shell/parameter_screen.h"

// The document finder (printing/frmViewer.h, whose column names clash with
// the sale reference grid's).
class frmViewer;
// Declared by hand, so the signature must match the one in printing/frmViewer.h; a difference in
// the parameters shows up only when linking.
frmViewer* OpenDocumentFinder(const QString& mode, const QString& series, const QString& caller);

namespace {


void tellApp(const QString& text, Icon icon) { prompts().tell(kAppTitle, text, icon); }

}  // namespace

// The order of the steps counts. The hooks are set before the widgets exist, keys are wired once
// build has made the boxes, and the first number is asked for only when the series and the
// settings are in place.
frmSaleReturn::frmSaleReturn(QWidget* parent)
    : SaleEntryScreen("frmSaleReturn", QStringLiteral("Sale Return Entry "), SaleReturnKind(),
                      parent) {
    // A saved return a sale adjusted, or any with AllowModify 1, keeps its lines.
    entry_->lineGuard = [this] {
        // Only a return read from the database has stored lines to guard; a new one passes freely.
        if (entry_->opened)
            GuardSaleReturn(gCompanyConn, entry_->header.billNo, entry_->header.series,
                            entry_->settings.allowModify);
    };
    customerRows_ = [](const QString& mobile) {
        // The billing screen's customer list: by mobile, eight columns.
        return ::FillCustomerList(gCompanyConn, mobile);
    };
    // Goods come back from a party: the GST and other accounts are not offered.
    accountNamesOf_ = [] { return SaleReturnPartyNames(gCompanyConn); };
    build();
    layoutForm();
    wireSaleKeys({txtQty, txtFree, txtRate, txtDisc});
    wireReturnKeys();
    SetFormStyle(this);
    txtBamt->setStyleSheet(QStringLiteral("font-size: 20pt;"));
    ReserveClockRoom(txtDateTime);
    ShowClock(txtDateTime);

    // Load, in its order.
    txtUserName->setText(gUserName);
    txtLogTime->setText(gLoginTime);
    txtAcName->setText(QStringLiteral("CASH IN HAND"));
    txtAcNo->setText(QStringLiteral("CASH"));
    // setText moves no focus, so the lookup of the number and customer type behind this name is
    // run by hand.
    leaveAcName();
    try {
        txtSR->setText(SaleReturnSeries(gMainConn, gComputerName));
    } catch (const AppError&) {
        // A setting that cannot be read does not stop the screen from opening; it starts on this
        // series.
        txtSR->setText(QStringLiteral("L"));
    }
    FillAccountList();
    FillItemNameList();
    LoadReturnSettings();
    // Customers and items made meanwhile (F10) come into the lists.
    RefreshListsOnReturn(this, [this] {
        FillAccountList();
        FillItemNameList();
        LoadReturnSettings();
    });
    aVdate->setDate(Today());
    OpCash->setChecked(true);
    // The name lookup above may have written its own number into the box, so the cash account is
    // set again.
    txtAcNo->setText(QStringLiteral("CASH"));
    entry_->mode = QStringLiteral("New");
    FillCustomerList();
    LVCustomer->hide();
    // Needs the series set above. It also reads the new number, which lists the lines and shows
    // the totals for the first time.
    NextReturnNo();
    Pt1->setEnabled(true);
    Pt2->setEnabled(true);
    cmdNew->setText(QStringLiteral("&Save"));
    cmdSavePrint->setEnabled(true);
    Timer1->start();
}

frmSaleReturn::~frmSaleReturn() = default;

// Makes the widgets and connects their signals; placing them is left to layoutForm. A frame is
// made before the boxes inside it, because they take it as their parent.
void frmSaleReturn::build() {
    buildNumberBoxes(false);
    // Hidden but still in use: ReadSaleReturn puts the stored counter into it and NextReturnNo
    // empties it.
    txtCounter->hide();
    txtUserName = ShownOnlyBox(this, "txtUserName");
    txtLogTime = ShownOnlyBox(this, "txtLogTime");
    txtDateTime = ShownOnlyBox(this, "txtDateTime");
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ten ticks a second, so the clock shown lags by about a tenth of a second at most while the
    // program is idle.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { ShowClock(txtDateTime); });
    // This fires on each change, so typing 125 reads 1, then 12, then 125. Code that sets the box
    // and wants no read here raises filling_ and calls ReadSaleReturn itself, as NextReturnNo
    // does.
    connect(txtBillno, &QLineEdit::textChanged, this, [this] {
        if (!filling_) ReadSaleReturn();
    });

    txtAcName = NamedEdit(this, "txtAcName", this);
    SetBoxHint(txtAcName, QStringLiteral("Entre Customer Name , Press F10 for New Customer, Press "
                                         "F4 for Select Customer"));
    txtAcNo = NamedEdit(this, "txtAcNo", this);
    txtCustomerType = NamedLabel(this, QStringLiteral("Local"), "txtCustomerType");
    buildAccountList();
    buildPayTypes();
    // clicked comes from the user's click and not from setChecked, so choosing Cash in code, as
    // reading a return does, leaves the account number alone.
    connect(OpCash, &QRadioButton::clicked, this,
            [this] { txtAcNo->setText(QStringLiteral("CASH")); });
    txtRefNo = NamedEdit(this, "txtRefNo", this);
    txtRefDate = new DateBox(this, "txtRefDate", QStringLiteral("Ref. Date"));

    Pt1 = new QFrame(this);
    Pt1->setObjectName(QStringLiteral("Pt1"));
    buildCustomerBoxes(Pt1);
    // Eight boxes for the eight columns of the customer list; keep both in the same order.
    customerColumns_ = {txtMobile, txtCustomerName, txtEmail, txtAdd1,
                        txtAdd2,   txtAdd3,         txtArea,  txtCity};
    Command6 = NamedButton(Pt1, QStringLiteral("Update"), "Command6");
    connect(Command6, &QPushButton::clicked, this, &frmSaleReturn::Command6_Click);
    buildCustomerList(CustomerListHeadings(), false);

    buildEntryRow();
    SetBoxHint(txtIName, QStringLiteral("Entre Item Name , Press F10 for New Item Entry, Press F4 "
                                        "for Select Item From List"));
    SetBoxHint(txtBHNo, QStringLiteral("Enter Batch, Press F10 for New Item Entry"));
    ListofItem = new QListWidget(this);
    ListofItem->setObjectName(QStringLiteral("ListofItem"));
    ListofItem->installEventFilter(this);
    ListofItem->hide();
    itemList_ = ListofItem;
    connect(ListofItem, &QListWidget::itemDoubleClicked, this, [this] { takeItem(); });
    // textEdited fires for typing only, so the text set by takeItem does not open the list again.
    // A name typed in full, in capitals or not, leaves the list as it is. Otherwise the list opens
    // and moves to the first name with that beginning; if none fits, its current row stays.
    connect(txtIName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.trimmed().isEmpty()) return;
        for (int i = 0; i < ListofItem->count(); ++i)
            if (ListofItem->item(i)->text().compare(t.trimmed(), Qt::CaseInsensitive) == 0) return;
        showItemList();
        for (int i = 0; i < ListofItem->count(); ++i)
            if (ListofItem->item(i)->text().startsWith(t.trimmed(), Qt::CaseInsensitive)) {
                ListofItem->setCurrentRow(i);
                break;
            }
    });
    buildBatchList({QStringLiteral("LOTNO"), QStringLiteral("PRATE"), QStringLiteral("NRATE"),
                    QStringLiteral("Brand/Company"), QStringLiteral("Style")});

    // Sixteen columns, 0 to 15. showLines builds its cells in this order, and the last one carries
    // the line's id.
    buildLineGrid({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Bhno"),
                   QStringLiteral("Style"), QStringLiteral("Colour"), QStringLiteral("Size"),
                   QStringLiteral("Qty"), QStringLiteral("Free"), QStringLiteral("Rate"),
                   QStringLiteral("Dis%"), QStringLiteral("Tax"), QStringLiteral("Total"),
                   QStringLiteral("Lotno"), QStringLiteral("Extra1"), QStringLiteral("Exp"),
                   QStringLiteral("ID")},
                  15, QString());
    LV1->setColumnWidth(1, 220);

    txtSAmt = ShownOnlyBox(this, "txtSAmt");
    buildDiscountLabel(QStringLiteral("Discount @"));
    txtDiscRate = new NumberBox(this, "txtDiscRate", kSignedFigure, this);
    txtDiscAmt = new NumberBox(this, "txtDiscAmt", NumberKind(), this);
    // Typing an amount works the percentage back from the last subtotal; when no percentage comes
    // back, the rate box keeps its text. Setting the rate by code emits no textEdited, and the
    // totals wait until the amount box is left.
    connect(txtDiscAmt, &QLineEdit::textEdited, this, [this] {
        if (const auto p =
                ReturnDiscountPercent(txtDiscAmt->number(), entry_->totals.bill.subTotal))
            txtDiscRate->setText(PlainNumber(*p));
    });
    txtIGSTAmt = ShownOnlyBox(this, "txtIGSTAmt");
    txtSGSTAmt = ShownOnlyBox(this, "txtSGSTAmt");
    txtCGSTAmt = ShownOnlyBox(this, "txtCGSTAmt");
    txtSCharge = ShownOnlyBox(this, "txtSCharge");
    txtINCDiscount = ShownOnlyBox(this, "txtINCDiscount");
    txtINCDiscount->hide();
    txtBamt = ShownOnlyBox(this, "txtBamt");
    txtRecAmt = new NumberBox(this, "txtRecAmt", NumberKind(), this);

    cmdNew = NamedButton(this, QStringLiteral("&Save"), "cmdNew");
    cmdSavePrint = NamedButton(this, QStringLiteral("&Print"), "cmdSavePrint");
    Command2 = NamedButton(this, QStringLiteral("eMail"), "Command2");
    cmdEdit = NamedButton(this, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdRefresh = NamedButton(this, QStringLiteral("Re&fresh"), "cmdRefresh");
    cmdLogOff = NamedButton(this, QStringLiteral("E&xit"), "cmdLogOff");
    Command1 = NamedButton(this, QStringLiteral("Get sale reference"), "Command1");
    St1 = NamedLabel(this, QString(), "St1");
    connect(cmdNew, &QPushButton::clicked, this, &frmSaleReturn::cmdNew_Click);
    connect(cmdSavePrint, &QPushButton::clicked, this, &frmSaleReturn::cmdSavePrint_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSaleReturn::Command2_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmSaleReturn::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSaleReturn::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmSaleReturn::cmdRefresh_Click);
    connect(cmdLogOff, &QPushButton::clicked, this, [this] { close(); });
    connect(Command1, &QPushButton::clicked, this, &frmSaleReturn::Command1_Click);

    fmSalesReturn = new QFrame(this);
    fmSalesReturn->setObjectName(QStringLiteral("fmSalesReturn"));
    fmSalesReturn->setFrameShape(QFrame::Box);
    fmSalesReturn->setAutoFillBackground(true);
    Frame5 = new QGroupBox(QStringLiteral("Find Details by"), fmSalesReturn);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    OpbyBill = new QRadioButton(QStringLiteral("by Billno"), Frame5);
    OpbyBill->setObjectName(QStringLiteral("OpbyBill"));
    OpbyMobile = new QRadioButton(QStringLiteral("by Mobile"), Frame5);
    OpbyMobile->setObjectName(QStringLiteral("OpbyMobile"));
    OpbyItems = new QRadioButton(QStringLiteral("by Item / Barcode"), Frame5);
    OpbyItems->setObjectName(QStringLiteral("OpbyItems"));
    // One choice is set from the start, so a search has a field to go by before the user picks
    // one.
    OpbyBill->setChecked(true);
    txtSearch = NamedEdit(fmSalesReturn, "txtSearch", this);
    Command4 = NamedButton(fmSalesReturn, QStringLiteral("Filter"), "Command4");
    Command3 = NamedButton(fmSalesReturn, QStringLiteral("Add"), "Command3");
    Command8 = NamedButton(fmSalesReturn, QStringLiteral("Close"), "Command8");
    MSGRID = new QTableWidget(0, kSaleFinderColumns, fmSalesReturn);
    MSGRID->setObjectName(QStringLiteral("MSGRID"));
    MSGRID->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSGRID->setSelectionMode(QAbstractItemView::SingleSelection);
    MSGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGRID->setColumnHidden(0, true);
    // The headings arrive as row 0 of the data, so the grid's own heading bar is not needed.
    MSGRID->horizontalHeader()->hide();
    MSGRID->installEventFilter(this);
    fmSalesReturn->hide();
    connect(Command4, &QPushButton::clicked, this, &frmSaleReturn::LoadSaledetails);
    connect(Command3, &QPushButton::clicked, this, &frmSaleReturn::Command3_Click);
    connect(Command8, &QPushButton::clicked, this, [this] { fmSalesReturn->hide(); });
}

// Places what build made. fmSalesReturn goes into no layout of the form, because it floats over
// the other boxes and Command1_Click sets its position.
void frmSaleReturn::layoutForm() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    auto label = [this](const QString& t, QWidget* parent = nullptr) {
        return new QLabel(t, parent ? parent : this);
    };
    auto* caption = new QLabel(QStringLiteral("Sale Return"), this);
    caption->setStyleSheet(QStringLiteral("font-size: 20pt;"));

    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(label(QStringLiteral("Return No")));
    top->addWidget(txtSR);
    txtSR->setMaximumWidth(50);
    top->addWidget(txtBillno);
    top->addWidget(label(QStringLiteral("Date")));
    top->addWidget(aVdate);
    top->addWidget(label(QStringLiteral("User")));
    top->addWidget(txtUserName);
    top->addWidget(txtLogTime);
    top->addWidget(txtDateTime);
    root->addLayout(top);

    auto* acc = new QHBoxLayout;
    acc->addWidget(label(QStringLiteral("Account")));
    acc->addWidget(txtAcName, 3);
    acc->addWidget(txtCustomerType);
    acc->addWidget(label(QStringLiteral("A/c No")));
    acc->addWidget(txtAcNo, 1);
    acc->addWidget(OpCash);
    acc->addWidget(OpCredit);
    acc->addWidget(label(QStringLiteral("Ref No")));
    acc->addWidget(txtRefNo, 1);
    acc->addWidget(txtRefDate);
    txtRefDate->setMaximumWidth(90);
    acc->addWidget(Command1);
    root->addLayout(acc);

    auto* c = new QGridLayout(Pt1);
    c->setContentsMargins(0, 0, 0, 0);
    c->setHorizontalSpacing(4);
    c->setVerticalSpacing(2);
    const QList<QPair<QString, QWidget*>> cust = {{QStringLiteral("Mobile"), txtMobile},
                                                  {QStringLiteral("Customer"), txtCustomerName},
                                                  {QStringLiteral("Email"), txtEmail},
                                                  {QStringLiteral("Address"), txtAdd1},
                                                  {QString(), txtAdd2},
                                                  {QStringLiteral("Land Mark"), txtAdd3},
                                                  {QStringLiteral("Area"), txtArea},
                                                  {QStringLiteral("City"), txtCity}};
    // One column for each field, label in row 0 and box in row 1: the mobile in column 0, the city
    // in column 7. The Update button follows in column 8.
    for (int i = 0; i < cust.size(); ++i) {
        c->addWidget(label(cust[i].first, Pt1), 0, i);
        c->addWidget(cust[i].second, 1, i);
    }
    c->addWidget(Command6, 1, int(cust.size()));
    root->addWidget(Pt1);

    layoutEntryRow();
    root->addWidget(Pt2);

    txtDiscAmt->setMaximumWidth(86);
    QHBoxLayout* mid =
        layoutLinesAndTotals(new QLabel(QStringLiteral("Total Qty"), this), 150, {txtDiscAmt});
    addTotal(QStringLiteral("IGST Amt."), txtIGSTAmt);
    addTotal(QStringLiteral("SGST Amt."), txtSGSTAmt);
    addTotal(QStringLiteral("CGST Amt."), txtCGSTAmt);
    addTotal(QStringLiteral("Cess Amt."), txtSCharge);
    addTotal(QStringLiteral("Net Amount:"), txtBamt);
    txtBamt->setMinimumHeight(40);
    addTotal(QStringLiteral("Rec Amt"), txtRecAmt);
    root->addLayout(mid, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {cmdNew, cmdSavePrint, Command2, cmdEdit, cmdDelete, cmdRefresh, cmdLogOff})
        buttons->addWidget(b);
    root->addLayout(buttons);
    root->addWidget(St1);

    auto* f = new QGridLayout(fmSalesReturn);
    auto* opts = new QHBoxLayout(Frame5);
    opts->addWidget(OpbyBill);
    opts->addWidget(OpbyMobile);
    opts->addWidget(OpbyItems);
    // Spans two columns, so the search row fills columns 0 to 6 and the grid below spans all
    // seven.
    f->addWidget(Frame5, 0, 0, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Search:"), fmSalesReturn), 0, 2);
    f->addWidget(txtSearch, 0, 3);
    f->addWidget(Command4, 0, 4);
    f->addWidget(Command3, 0, 5);
    f->addWidget(Command8, 0, 6);
    f->addWidget(MSGRID, 1, 0, 1, 7);

    resize(1300, 680);
}

// --- Loading and settings --------------------------------------------------------

void frmSaleReturn::LoadReturnSettings() {
    try {
        // Each assignment happens only if its read succeeds, so after an error the former values,
        // or the defaults at the first load, stay in force.
        params_ = LoadParameters(gMainConn, gInstDir);
        entry_->settings = ReadBillSettings(gMainConn, gInstDir, entry_->settings);
    } catch (const AppError&) {
    }
    entry_->billingRate = entry_->settings.saleRate;
    // Has to follow the read, which could bring the sale's own stock setting back.
    entry_->settings.negative = 0;  // a return checks no stock
    applySettings();
}

// AllowModify 1 is the locked state: it shuts Edit, Delete and the number box, so a stored return
// cannot be called up by typing its number. The rate box opens only with changeSaleRate 1.
void frmSaleReturn::applySettings() {
    const bool allow = entry_->settings.allowModify != 1;
    cmdEdit->setEnabled(allow);
    cmdDelete->setEnabled(allow);
    txtBillno->setEnabled(allow);
    txtRate->setEnabled(entry_->settings.changeSaleRate == 1);
}

// Settles an unfinished draft first, since the new number replaces what the screen shows, then
// asks for the next number of this series and reads it.
void frmSaleReturn::NextReturnNo() {
    askLeftDraft();
    QString next;
    try {
        next = NewSaleReturnNo(gCompanyConn, txtSR->text(), entry_->computer());
    } catch (const AppError&) {
        return;  // the box keeps its text
    }
    // With the flag up the change signal reads nothing; the single read is the call below, made
    // after the flag is down.
    filling_ = true;
    txtCounter->clear();
    txtBillno->setText(next);
    filling_ = false;
    ReadSaleReturn();
}

void frmSaleReturn::FillItemNameList() {
    try {
        // The names are fetched before the list is touched, so a failed read keeps the former
        // rows.
        RefillRows(ListofItem, ReturnItemNames(gCompanyConn));
    } catch (const AppError&) {
    }
}

// --- Reading -----------------------------------------------------------------------

void frmSaleReturn::ReadSaleReturn() {
    pullHeader();
    const QString number = txtBillno->text().trimmed();
    // Both are filled inside the load and looked at after it. Together they tell three cases
    // apart: no such return, one that a sale has adjusted, and one that may be opened.
    std::optional<SaleReturnHeader> h;
    QList<AdjustingSale> sales;
    try {
        // The stamp first, then the header, then the lines' working copy.
        entry_->load([&] {
            h = ReadSaleReturnHeader(gCompanyConn, number, txtSR->text());
            if (h) sales = SalesAdjustingReturn(gCompanyConn, number);
            // A return a sale has adjusted is only told, never opened.
            return h.has_value() && sales.isEmpty();
        });
    } catch (const AppError& e) {
        TellError(e.text());
        // An error before the header was read leaves the screen as it stood; after a later one the
        // header is still shown.
        if (!h) return;
    }
    if (!sales.isEmpty()) {
        tellApp(AdjustedReturnText(sales), Icon::Critical);
        // This fetches a fresh number and runs ReadSaleReturn again for it, so nothing more may be
        // done for the old number afterwards.
        refreshScreen();
        return;
    }
    if (h) {
        cmdNew->setText(QStringLiteral("&Save"));
        filling_ = true;
        aVdate->setText(h->dateText);
        txtAcNo->setText(h->acNo);
        txtMobile->setText(h->mobile);
        txtCustomerName->setText(h->custName);
        txtAdd1->setText(h->add1);
        txtAdd2->setText(h->add2);
        txtCounter->setText(h->counter);
        txtAcName->setText(h->acName);
        txtDiscRate->setText(PlainNumber(h->discRate));
        txtRecAmt->setText(PlainNumber(h->recAmt));
        txtRefNo->setText(h->refNo);
        txtRefDate->setText(h->refDateText);
        // A return stored without a customer type keeps the one already shown.
        if (!h->customerType.isEmpty()) txtCustomerType->setText(h->customerType);
        filling_ = false;
        // Called once the mobile is in its box. It can also fill the e-mail, land mark, area and
        // city, which the header above does not set.
        leaveMobile();
        // Anything other than Cash, a blank included, is shown as credit.
        if (h->payType.compare(QLatin1String("Cash"), Qt::CaseInsensitive) == 0)
            OpCash->setChecked(true);
        else
            OpCredit->setChecked(true);
    }
    // Also runs for a number not yet used, so the grid and totals of the return shown before do
    // not stay behind.
    ListReturnLines();
}

// An adjusted return counts as not read: refreshScreen has put opened down again by the time this
// is tested.
bool frmSaleReturn::readStored() {
    ReadSaleReturn();
    return entry_->opened;
}

QString frmSaleReturn::ownSeries() {
    try {
        return SaleReturnSeries(gMainConn, entry_->computer());
    } catch (const AppError&) {
        return txtSR->text().trimmed();
    }
}

DocumentNumbering frmSaleReturn::numbering(const QString& series) {
    return SaleReturnNumbering(series);
}

// No read is called here: the change of txtBillno starts it, which works only while filling_ is
// down.
void frmSaleReturn::openDocument(const DocumentRequest& request) {
    Pt1->setEnabled(true);
    Pt2->setEnabled(true);
    txtBillno->setText(request.number.trimmed());
    txtRefNo->setFocus();
}

// --- The entry row -------------------------------------------------------------------

void frmSaleReturn::showItemList() { ShowListUnder(ListofItem, txtIName, 420, 240); }

// With no current row the list just closes and the name stays as typed. The other boxes of the
// entry row are not filled here.
void frmSaleReturn::takeItem() {
    QListWidgetItem* it = ListofItem->currentItem();
    ListofItem->hide();
    if (!it) return;
    filling_ = true;
    txtIName->setText(it->text());
    filling_ = false;
}

// --- Lines -------------------------------------------------------------------------

void frmSaleReturn::ListReturnLines() {
    // Lines first, then the totals. Each step pulls the header itself, so either can also be
    // called alone.
    showLines();
    CalcReturnTaxes();
}

// Rebuilds the grid from the lines entry_ lists. Style, colour, size, lot and expiry come from a
// further query on Sld by the line's id, one for each line, so a long return costs as many queries
// as it has lines.
void frmSaleReturn::showLines() {
    pullHeader();
    LV1->clear();
    SaleDocLineList listed;
    try {
        listed = entry_->listDocumentLines();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    for (const SaleDocLine& l : listed.lines) {
        QString style, colour, size, lot, exp;
        try {
            const QList<QVariantList> r = gCompanyConn.rows(
                QStringLiteral("SELECT STYLE, Colour, SSize, LotNo, Exp FROM Sld WHERE id = ?"),
                {l.id});
            // A missing row, like an error in this query, leaves the five cells blank; the line
            // itself is still listed.
            if (!r.isEmpty()) {
                style = NullText(r[0][0]);
                colour = NullText(r[0][1]);
                size = NullText(r[0][2]);
                lot = NullText(r[0][3]);
                exp = NullText(r[0][4]);
            }
        } catch (const AppError&) {
        }
        // Passing LV1 as the parent adds the row and makes the tree its owner, so no pointer is
        // kept and LV1->clear() frees it.
        new QTreeWidgetItem(LV1, {l.icode, l.iname, l.bhno, style, colour, size, PlainNumber(l.qty),
                                  PlainNumber(l.free), Money(l.rate), Money(l.disc), l.taxCode,
                                  Money(l.total), lot, l.extra1, exp, QString::number(l.id)});
    }
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
    txtTotalQty->setText(PlainNumber(listed.totalQty));
}

// The header's figures are checked before any reckoning. A refused figure or an error ends the
// method early, and entry_->totals and the boxes keep their former values.
void frmSaleReturn::CalcReturnTaxes() {
    pullHeader();
    if (const auto refused = entry_->checkHeaderFigures()) {
        TellRefusedFigure(refused->text, [&] { focusBox(refused->box); });
        return;
    }
    try {
        // Shown only: the lines are written by the line changes and the save.
        entry_->totals = entry_->computeTotals();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    showTotals();
}

// Shows what entry_->totals holds and reckons nothing, so computeTotals must have run before.
void frmSaleReturn::showTotals() {
    const BillTotals& t = entry_->totals.bill;
    txtSAmt->setText(PlainNumber(t.subTotal));
    filling_ = true;
    txtDiscAmt->setText(PlainNumber(t.discAmt));
    filling_ = false;
    txtSCharge->setText(PlainNumber(t.cess));
    showTaxTotals(t);
}

// --- Header and customer -------------------------------------------------------------

void frmSaleReturn::leaveMobile() {
    // The boxes are filled by their place in this list, so its order must not change.
    ShowCustomerOfMobile(gCompanyConn, txtMobile->text(),
                         {txtCustomerName, txtEmail, txtAdd1, txtAdd2, txtAdd3, txtArea, txtCity});
}

// A false result means the mobile was not accepted: the cursor goes back to that box and no
// "Updated" is shown.
void frmSaleReturn::Command6_Click() {
    ReturnCustomer c{txtMobile->text(), txtCustomerName->text(), txtEmail->text(), txtAdd1->text(),
                     txtAdd2->text(),   txtAdd3->text(),         txtArea->text(),  txtCity->text()};
    try {
        if (!UpdateReturnCustomer(gCompanyConn, c)) {
            tellApp(kReturnInvalidMobile, Icon::Critical);
            txtMobile->setFocus();
            return;
        }
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    prompts().tell(QString(), QStringLiteral("Updated"), Icon::None);
}

// An unknown name or a failed lookup is passed over in silence and leaves number and type as they
// are.
void frmSaleReturn::leaveAcName() {
    try {
        if (const auto a = OrderAccountByName(gCompanyConn, txtAcName->text())) {
            txtAcNo->setText(a->acNo);
            // Comes after the number is set, because a change of type may work out the totals, and
            // that pulls the header with the account in it.
            takeCustomerType(a->customerType);
        }
    } catch (const AppError&) {
    }
}

// The same lookup from the other side. It returns true only when the account was found; an error
// counts as not found.
bool frmSaleReturn::leaveAcNo() {
    try {
        if (const auto a = OrderAccountByNumber(gCompanyConn, txtAcNo->text())) {
            txtAcName->setText(a->acName);
            takeCustomerType(a->customerType);
            return true;
        }
    } catch (const AppError&) {
    }
    return false;
}

void frmSaleReturn::takeCustomerType(const QString& type) {
    // The same type splits the tax the same way, so the totals are not worked out again.
    if (txtCustomerType->text() == type) return;
    txtCustomerType->setText(type);
    // Another party's place of supply splits the tax another way: the totals
    // shown follow, as the save will store them.
    if (LV1->topLevelItemCount() > 0) CalcReturnTaxes();
}

// --- Save, print, mail, find, delete ---------------------------------------------------

SaleReturnContext frmSaleReturn::context() const {
    SaleReturnContext c;
    c.mainDb = gMainConn;
    // Points into this form, so a context must not outlive it. Save and delete each make a new one
    // for their call, which also gives them the current time.
    c.params = &params_;
    c.userName = gUserName;
    c.now = Now();
    c.allowModify = entry_->settings.allowModify;
    return c;
}

// Returns true when the return is stored, by this call or by an earlier try. The order is fixed:
// check the boxes, pull the header, save under the guard, settle the guard's result, and only then
// look at the outcome in o.
bool frmSaleReturn::save() {
    if (!CheckEntryBoxes(this)) return false;
    pullHeader();
    SaleReturnSaveInput in;
    in.payType = OpCash->isChecked() ? QStringLiteral("Cash") : QStringLiteral("Credit");
    in.customer = {txtMobile->text(), txtCustomerName->text(), txtEmail->text(), txtAdd1->text(),
                   txtAdd2->text(),   txtAdd3->text(),         txtArea->text(),  txtCity->text()};
    in.recAmt = txtRecAmt->number();
    in.refNo = txtRefNo->text();
    in.refDateText = txtRefDate->text();
    // Both texts are taken before the save. The address must outlast the clearing of the boxes,
    // and the shown number is needed if the return ends up under another one.
    const QString email = txtEmail->text().trimmed();
    const QString shown = txtBillno->text().trimmed();
    SaleReturnOutcome o;
    GuardedSave g;
    try {
        g = RunGuardedSave(gCompanyConn, entry_->guardedKind(), entry_->pending, [&](const QString& token) {
            // in and o are captured by reference: the token goes into the save's input here, and
            // the outcome comes out through o.
            in.token = token;
            o = SaveSaleReturn(*entry_, in, context());
        }, true);
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    if (!settleSave(g)) {
        // SavedBefore still counts as saved, but o does not come from this call, so its day total,
        // warnings and messages are passed over.
        if (g.kind != GuardedSave::SavedBefore) return false;
        savedEmail_ = email;
        return true;
    }
    // A refusal keeps the entry on the screen for correction. focusBox runs after the account name
    // has taken the focus, so a box named in o.focus has the last word.
    if (!o.done) {
        tellApp(o.refusal, o.refusalIcon);
        if (o.focusAcName) txtAcName->setFocus();
        focusBox(o.focus);
        return false;
    }
    savedNo_ = o.number;
    savedEmail_ = email;  // held for the mail of this return
    SetMainWindowDatePanelText(DayTotalText(MainWindowDatePanelText(), o.dayTotalAdd));
    for (const QString& w : o.warnings) tellApp(w, Icon::Critical);
    if (!o.logError.isEmpty())
        tellApp(QStringLiteral("The return is saved, but the edit log could not be written: ") +
                    o.logError,
                Icon::Critical);
    // If the box showed 12 and another workstation took 12 meanwhile, shown is still "12" and
    // o.number is the number really stored.
    if (o.renumbered)
        tellApp(QStringLiteral("Return No. ") + shown +
                    QStringLiteral(" was taken on another workstation. This return is saved as ") +
                    o.number,
                Icon::Information);
    // Comes last, as it empties the boxes and moves on to the next number; savedNo_ and
    // savedEmail_ stay for the print and the mail.
    clearAfterSave();
    return true;
}

// The reference boxes are emptied here because refreshScreen clears them only for a return that
// was read, and keeps those typed for a new one.
void frmSaleReturn::clearAfterSave() {
    for (QLineEdit* box :
         {txtSAmt, txtIGSTAmt, txtSGSTAmt, txtCGSTAmt, txtSCharge, txtBamt,
          static_cast<QLineEdit*>(txtDiscRate), static_cast<QLineEdit*>(txtDiscAmt),
          static_cast<QLineEdit*>(txtRecAmt), txtCustomerName, txtAdd1, txtAdd2, txtAdd3, txtArea,
          txtCity, txtMobile, txtEmail, txtRefNo, static_cast<QLineEdit*>(txtRefDate)})
        box->clear();
    LV1->clear();
    ListofCustomer->hide();
    refreshScreen();
}

void frmSaleReturn::cmdNew_Click() { save(); }

void frmSaleReturn::cmdSavePrint_Click() {
    save();
    // The number comes from savedNo_, because a finished save has already moved the number box on
    // to the next return.
    if (PrintSaleReturn(params_.SaleReturnFormat, params_.RPTSalR, savedNo_)) savedNo_.clear();
}

void frmSaleReturn::Command2_Click() {
    save();
    // The address held at the save is used, as txtEmail is empty once the save has cleared the
    // screen.
    MailSaleReturn(params_.RPTSalR, savedNo_, savedEmail_);
}

void frmSaleReturn::cmdEdit_Click() {
    // Stops a direct call as well; the button itself is already off in this state.
    if (entry_->settings.allowModify == 1) return;
    gFormMode = QStringLiteral("SaleReturn");
    OpenDocumentFinder(QStringLiteral("SaleReturn"), txtSR->text(), objectName());
    Pt1->setEnabled(true);
    Pt2->setEnabled(true);
    applySettings();
    cmdNew->setText(QStringLiteral("&Save"));
    cmdSavePrint->setEnabled(true);
}

void frmSaleReturn::cmdDelete_Click() {
    pullHeader();
    SaleReturnOutcome o;
    const GuardedSave::Kind ran =
        runDelete([&](const QString& token) { o = DeleteSaleReturn(*entry_, context(), token); });
    // With any other outcome the return stays on the screen untouched.
    if (ran != GuardedSave::Done && ran != GuardedSave::SavedBefore) return;
    if (!o.refusal.isEmpty()) tellApp(o.refusal, o.refusalIcon);
    // Not deleted: the screen leaves the return as any leaving does.
    if (!o.done && ran == GuardedSave::Done && !leaveDraft()) return;
    for (const QString& w : o.warnings) tellApp(w, Icon::Critical);
    if (!o.logError.isEmpty())
        tellApp(QStringLiteral("The return is deleted, but the edit log could not be written: ") +
                    o.logError,
                Icon::Critical);
    // refreshScreen does not touch the account number or the received amount, so they have to be
    // emptied here.
    for (QLineEdit* box : {txtAcNo, txtSAmt, txtBamt, txtIGSTAmt, txtSGSTAmt, txtCGSTAmt,
                           static_cast<QLineEdit*>(txtDiscAmt), static_cast<QLineEdit*>(txtRecAmt)})
        box->clear();
    refreshScreen();
}

// When leaveDraft refuses, nothing is cleared and the entry goes on.
void frmSaleReturn::cmdRefresh_Click() {
    if (!leaveDraft()) return;
    refreshScreen();
}

// Clears the entry and moves on to the next free number. It runs after a save, a delete and a
// refresh, and when an adjusted return is turned away. The account and the customer's boxes are
// not touched, so a caller that wants them empty clears them itself.
void frmSaleReturn::refreshScreen() {
    cmdNew->setEnabled(true);
    LV1->clear();
    ClearLineEntry();
    // A saved return's reference leaves with it; one typed for a new return stays.
    if (entry_->opened) {
        txtRefNo->clear();
        txtRefDate->clear();
    }
    // Keeps the emptied box from starting a read; the new number is read by NextReturnNo at the
    // end.
    filling_ = true;
    txtBillno->clear();
    filling_ = false;
    // Put down only after the test above. Done earlier, the reference of a saved return would stay
    // in the boxes for the next one.
    entry_->opened = false;
    entry_->cancelLine();
    for (QLineEdit* box :
         {txtBamt, txtSAmt, txtIGSTAmt, txtCGSTAmt, txtSGSTAmt, txtSCharge,
          static_cast<QLineEdit*>(txtDiscRate), static_cast<QLineEdit*>(txtDiscAmt)})
        box->clear();
    applySettings();
    cmdLogOff->setEnabled(true);
    // Last, because it reads the new number and so fills the grid and the totals again. If no
    // number can be had, the screen stays cleared.
    NextReturnNo();
}

// --- Sale reference ------------------------------------------------------------------

void frmSaleReturn::Command1_Click() {
    // The button works as a switch: a second press closes the panel.
    if (fmSalesReturn->isVisible()) {
        fmSalesReturn->hide();
        return;
    }
    // A reference already typed on the return is offered as the search text.
    txtSearch->setText(txtRefNo->text());
    const int top = Command1->mapTo(this, QPoint(0, 0)).y();
    // The panel's top edge lines up with the button's. On a form of 1300 by 680 with the button at
    // 90, it is 1300 - 12 = 1288 wide and 680 - 90 - 8 = 582 high; on a low form it still gets
    // 200.
    fmSalesReturn->setGeometry(6, top, width() - 12, qMax(200, height() - top - 8));
    fmSalesReturn->show();
    fmSalesReturn->raise();
    txtSearch->setFocus();
}

void frmSaleReturn::LoadSaledetails() {
    SaleFinderBy by = SaleFinderBy::Billno;
    if (OpbyBill->isChecked())
        by = SaleFinderBy::Billno;
    else if (OpbyMobile->isChecked())
        by = SaleFinderBy::Mobile;
    else if (OpbyItems->isChecked())
        by = SaleFinderBy::Item;
    QList<QStringList> grid;
    try {
        // The :: picks the free function of the same name, which this method would otherwise hide.
        grid = ::LoadSaledetails(gCompanyConn, txtSearch->text(), by);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Reached only when the search worked, so after an error the former result stays in the grid.
    MSGRID->clearContents();
    MSGRID->setRowCount(int(grid.size()));
    for (int r = 0; r < grid.size(); ++r)
        for (int c = 0; c < kSaleFinderColumns && c < grid[r].size(); ++c)
            MSGRID->setItem(r, c, new QTableWidgetItem(grid[r][c]));
    // Widths in twips (0: the grid's own), widened where a heading or a sum
    // would be cut.
    const int widths[kSaleFinderColumns] = {0,    1200, 1200, 1200, 1000, 4000, 1200, 0,    0,
                                            1500, 1500, 1500, 800,  800,  1200, 1200, 1200, 1650};
    // Column 0 is hidden and left out; a width of 0 skips the column.
    for (int c = 1; c < kSaleFinderColumns; ++c)
        if (widths[c] > 0) MSGRID->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    FitHeadingRow(MSGRID);
    // Row 0 is the heading, so row 1 is the first one found. A single row means headings alone,
    // and nothing is selected.
    if (grid.size() > 1) MSGRID->selectRow(1);
}

// Takes the selected sale row into the return. The bill's number and date become the reference and
// its pay type sets the buttons; then the row is passed to entry_ and follow brings the screen up
// to date.
void frmSaleReturn::Command3_Click() {
    const int r = MSGRID->currentRow();
    // Stays empty when no row or the heading row is current. A cell without an item gives an empty
    // text, so the later columns keep their places.
    QStringList row;
    if (r > 0)  // row 0 holds the headings
        for (int c = 0; c < kSaleFinderColumns; ++c)
            row << (MSGRID->item(r, c) ? MSGRID->item(r, c)->text() : QString());
    pullHeader();
    // Drops a half-typed line, so nothing of it mixes with the goods from the bill.
    entry_->line = SaleEntryLine{};
    // The bill the goods come from is the return's reference.
    if (const auto ref = SaleReferenceOf(row)) {
        txtRefNo->setText(ref->billNo);
        txtRefDate->setText(ref->dateText);
        // The goods go back as the bill was paid: a credit bill's to the
        // party's account.
        try {
            // When no pay type comes back, the button already chosen stays.
            if (const auto kind = ReturnPayTypeOfSale(gCompanyConn, ref->billNo)) {
                const bool credit = *kind == QLatin1String("Credit");
                OpCredit->setChecked(credit);
                OpCash->setChecked(!credit);
            }
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    // Tried even if the pay type could not be read: that error has been told and does not hold up
    // the line.
    try {
        const EntryStep step = AddFromSaleReference(*entry_, row);
        follow(step);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // The panel closes whatever came of it, so the next item needs the button again.
    fmSalesReturn->hide();
}

// --- Keys, focus, closing ----------------------------------------------------------

// --- Keys and focus ------------------------------------------------------------------

void frmSaleReturn::itemNamed() {
    // When the extra panel is in use its box comes first, before the batch.
    if (Extra_pt->isVisible())
        txtExtra->setFocus();
    else
        txtBHNo->setFocus();
}

// Disabled (a return against a bill), the cursor stays in the name.
QWidget* frmSaleReturn::afterAccountName() { return txtICode; }

// Escape in the customer panel also drops what stands in the entry row, then goes back to the item
// code.
void frmSaleReturn::mobileEscaped() {
    ClearLineEntry();
    txtICode->setFocus();
}

// Adds the keys of this screen to those wired by wireSaleKeys. A handler returns true when it has
// used the key and false when the key should go on to its usual work, which is how plain typing
// gets through.
void frmSaleReturn::wireReturnKeys() {
    selectOnEntry_ = {txtQty, txtFree, txtRate, txtDisc, txtDiscRate, txtDiscAmt, txtSR, aVdate};
    seriesKey(txtSR, {txtBillno});
    onKey(txtBHNo, [this](QKeyEvent* k) {
        const int key = k->key();
        const bool enter = IsEnterKey(k);
        // F4 lists the batches whatever is typed, Enter only while the box is empty. Enter on a
        // typed batch goes to the next branch and loads it.
        if ((enter && txtBHNo->text().trimmed().isEmpty()) || key == Qt::Key_F4) {
            pullLine();
            entry_->fillBatchList();
            showBatchList();
        } else if (enter) {
            const QString typed = txtBHNo->text().trimmed();
            pullLine();
            follow(entry_->loadBatchDetails(typed));
            // follow may move the focus, so it is put back on the batch box.
            txtBHNo->setFocus();
        } else if (key == Qt::Key_Escape) {
            lVBatch->hide();
            txtICode->setFocus();
        } else if (key == Qt::Key_Down && lVBatch->isVisible()) {
            lVBatch->setFocus();
        } else if (key == Qt::Key_F10) {
            FormManager::instance().open(QStringLiteral("frmProduct"));
        } else {
            return false;
        }
        return true;
    });
    // The customer panel: name, address 1, address 2, e-mail, land mark, area, city, item.
    const QList<QPair<QWidget*, QWidget*>> panel = {
        {txtCustomerName, txtAdd1}, {txtAdd1, txtAdd2}, {txtAdd2, txtEmail}, {txtEmail, txtAdd3},
        {txtAdd3, txtArea},         {txtArea, txtCity}, {txtCity, txtICode}};
    for (const auto& [from, to] : panel) {
        next_[from] = to;
        onKey(from, Qt::Key_Escape, [this] { mobileEscaped(); });
    }
    next_[txtDiscRate] = cmdNew;
    onKey(MSGRID, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        Command3_Click();
        return true;
    });
    onKey(txtSearch, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        LoadSaledetails();
        // A successful search leaves row 1 selected, so a second Enter adds it through the grid's
        // own key handler.
        MSGRID->setFocus();
        return true;
    });

    // pullLine must come first and pushLine last: otherwise the total would rest on the quantity
    // before the change, and the new figures would not reach the boxes.
    leaving(txtQty, [this] {
        pullLine();
        entry_->updateTotal();
        entry_->scheme();
        pushLine();
    });
    leaving(txtDiscRate, [this] { CalcReturnTaxes(); });
    // The typed amount has already been turned into a percentage by the textEdited handler, so the
    // totals are worked out with the new rate.
    leaving(txtDiscAmt, [this] { CalcReturnTaxes(); });
}

// Looks the account up on a mouse press in its number box, and sets the prompt in St1 when certain
// boxes gain the focus. Events other than FocusIn return nullopt, also after that lookup, and so
// do not reach the base screen's version.
std::optional<bool> frmSaleReturn::screenEvent(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == txtAcNo) leaveAcNo();
    if (event->type() != QEvent::FocusIn) return std::nullopt;
    if (watched == txtQty) {
        pullLine();
        // The scheme is asked for on entering the box, so its text stands in the prompt before a
        // quantity is typed.
        const QString s = entry_->scheme();
        St1->setText(QStringLiteral("Entre Qnty ") + s);
        pushLine();
    } else if (watched == txtICode) {
        St1->setText(QStringLiteral("Enter Item Code or BarCode"));
    } else if (watched == txtIName || watched == txtAcName) {
        // The box's status tip serves as the prompt, so the hint text is kept in one place.
        St1->setText(static_cast<QWidget*>(watched)->statusTip());
    }
    return SaleEntryScreen::screenEvent(watched, event);
}

void RegisterSaleReturnForms() {
    FormManager::instance().registerForm(QStringLiteral("frmSaleReturn"),
                                         [] { return new frmSaleReturn; });
}
