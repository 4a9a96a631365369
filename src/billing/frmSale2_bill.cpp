// The standard billing screen's customer, party and tender boxes, and its
// save, print, mail, recall and delete. The rules are the model's
// (sale_bill_save.cpp, bill_customer.h); this maps boxes and keys onto them.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "billing/bill_customer.h"
#include "billing/frmSale2.h"
#include "billing/sale_screen_parts_ui.h"
#include "billing/sale_sms.h"
#include "common/card_number.h"
#include "common/document_guard.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/email.h"
#include "ui/entry_boxes_ui.h"
#include "common/entry_values.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "printing/pdf_export_ui.h"
#include "common/prompts.h"
#include "common/sms_gateway.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/account_heads.h"
#include "masters/customers.h"
#include "posting/posting_accounts.h"
#include "printing/frmViewer.h"
#include "printing/report_staging.h"
#include "ui/form_manager_ui.h"
#include "ui/main_window_ui.h"
#include "shell/main_window_load.h"

namespace {


// A figure the form itself shows (sub total, bill amount), as the model formatted it.
double shown(const QLineEdit* box) { return ParseNumberEntry(box->text(), true).value_or(0); }

// The opener lives in a function-local static, built on first use and empty until
// SetOrderListOpener fills it. The reference returned lets the setter replace it and OpenOrderList
// test and call the same object.
std::function<void(const SaleOrderImportRequest&)>& orderListOpener() {
    static std::function<void(const SaleOrderImportRequest&)> f;
    return f;
}

using MailSender = std::function<bool(const QString&, const QString&, const QString&, const QString&)>;
// Starts out as SendEmail, reduced to its ok flag, until SetBillMailSender puts another sender in.
// Command12_Click calls it without a test for empty, so the function set must be callable.
MailSender& mailSender() {
    static MailSender f = [](const QString& to, const QString& subject, const QString& body,
                             const QString& file) { return SendEmail(to, subject, body, file).ok; };
    return f;
}

// Plain leaves the switch by its break and gets Icon::None, as would a value that matches no case.
Icon iconOf(const BillMessage& m) {
    switch (m.icon) {
        case BillMessage::Critical:
            return Icon::Critical;
        case BillMessage::Information:
            return Icon::Information;
        case BillMessage::Plain:
            break;
    }
    return Icon::None;
}

}  // namespace

// Runs after the commit, so nothing here can refuse the bill or undo it. The day total is kept as
// the panel's own text: it is read back, dayTotalAdd is worked in and the text is written again.
// Warnings come one box at a time, before the edit-log message.
void ShowBillCommitted(double dayTotalAdd, const QStringList& warnings, const QString& logError) {
    SetMainWindowDatePanelText(DayTotalText(MainWindowDatePanelText(), dayTotalAdd));
    for (const QString& w : warnings) prompts().tell(kAppTitle, w, Icon::Critical);
    if (!logError.isEmpty())
        prompts().tell(kAppTitle,
                       QStringLiteral("The bill is saved, but the edit log could not be written: ") +
                           logError,
                       Icon::Critical);
}

void SetOrderListOpener(std::function<void(const SaleOrderImportRequest&)> opener) {
    orderListOpener() = std::move(opener);
}

// False means that no opener has been set and nothing was shown. A caller that has to know whether
// the list came up must look at the result.
bool OpenOrderList(const SaleOrderImportRequest& request) {
    if (!orderListOpener()) return false;
    orderListOpener()(request);
    return true;
}

void SetBillMailSender(MailSender sender) { mailSender() = std::move(sender); }

// The ampersand and the spaces before it are part of the literal text: bill 12 gives "Invoice
// copy, Invoice No   & 12".
QString BillMailSubject(const QString& billNo) {
    return QStringLiteral("Invoice copy, Invoice No   & ") + billNo;
}

// Lines are parted by bare carriage returns (character 13), with no line feeds. The company name
// and address are read from the globals at the call, so they must be loaded before a bill is
// mailed.
QString BillMailBody() {
    const QChar cr(13);
    return QStringLiteral(" Dear Customer, ") + QString(3, cr) +
           QStringLiteral("Please find attached file ") + QString(4, cr) +
           QStringLiteral(" This is system generated mail ") + QString(4, cr) + gCompanyName + cr +
           gCompanyAdd1 + cr + gCompanyAdd2;
}

// --- Building --------------------------------------------------------------------------

void frmSale2::buildBill() {
    // The controls made in this method are used through their member pointers by the layout
    // methods and by tieBillBoxes, so it has to run before them. The tax box is read-only and
    // takes no focus, because its figure comes from the model.
    txtTaxAmt = NamedEdit(Frame7, "txtTaxAmt");
    txtTaxAmt->setReadOnly(true);
    txtTaxAmt->setFocusPolicy(Qt::NoFocus);
    txtDiscRs = new NumberBox(Frame7, "txtDiscRs", NumberKind{}, this);
    // The credit-note box is switched on by a click on "Sales return:".
    txtByCreditNoteno->setEnabled(false);
    // A QLabel has no clicked signal, so the form has to watch the label's events to notice the
    // click.
    Label27->installEventFilter(this);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    // The three options share Picture1 as parent, which makes Qt treat them as one exclusive
    // group: checking one unchecks the others. pushBill and followPartyPayment depend on that.
    OpCash = new QRadioButton(QStringLiteral("Cash"), Picture1);
    OpCash->setObjectName(QStringLiteral("OpCash"));
    OpCreditCard = new QRadioButton(QStringLiteral("Credit Card"), Picture1);
    OpCreditCard->setObjectName(QStringLiteral("OpCreditCard"));
    OpCredit = new QRadioButton(QStringLiteral("Credit"), Picture1);
    OpCredit->setObjectName(QStringLiteral("OpCredit"));
    OpCash->setChecked(true);
    txtCardAmt = new NumberBox(Picture1, "txtCardAmt", NumberKind{}, this);
    txtVoucher = new NumberBox(Picture1, "txtVoucher", NumberKind{}, this);
    txtRecAmt = new NumberBox(Picture1, "txtRecAmt", NumberKind{}, this);
    cmdPayment = NamedButton(Picture1, QStringLiteral("Pa&yment"), "cmdPayment");
    // The button does not take the focus when clicked; its handler sends the cashier to the
    // received amount.
    cmdPayment->setFocusPolicy(Qt::NoFocus);
    FCard = new QFrame(Picture1);
    FCard->setObjectName(QStringLiteral("FCard"));
    txtBank = NamedEdit(FCard, "txtBank", this);
    txtCardNo = NamedEdit(FCard, "txtCardNo", this);
    // The box shows what the bill keeps once the number is typed.
    connect(txtCardNo, &QLineEdit::editingFinished, this, [this] {
        // Text that is no card number stays as typed for the save to refuse.
        if (const auto kept = KeptCardNumber(txtCardNo->text())) txtCardNo->setText(*kept);
    });
    txtCardExpiry = NamedEdit(FCard, "txtCardExpiry", this);
    FCard->hide();
    CLimit = NamedLabel(Picture1, QStringLiteral("C.Limit : "), "CLimit");
    TotalPurchase = NamedLabel(Picture1, QStringLiteral("Purchase : "), "TotalPurchase");
    BALLIMIT = NamedLabel(Picture1, QStringLiteral("Balance  : "), "BALLIMIT");
    // clicked comes from the user and not from setChecked. The code can therefore set an option in
    // pushBill, followPartyPayment or startBillAfterSave without choosePayment running and
    // replacing the party.
    connect(OpCash, &QRadioButton::clicked, this, [this] { choosePayment("Cash", true); });
    connect(OpCreditCard, &QRadioButton::clicked, this,
            [this] { choosePayment("CreditCard", true); });
    connect(OpCredit, &QRadioButton::clicked, this, [this] { choosePayment("Credit", true); });
    connect(cmdPayment, &QPushButton::clicked, this, [this] { txtRecAmt->setFocus(); });
    // textEdited fires for typing and not for setText. Amounts written by moveTender or pushBill
    // do not start the cash calculation, and code that sets one of these boxes and wants the cash
    // to follow must call cashRemainder itself, as Redeem does.
    for (QLineEdit* box : {txtCardAmt, txtCreditAmt, txtVoucher, txtAdvance})
        connect(box, &QLineEdit::textEdited, this, [this] { cashRemainder(); });

    txtMobile = NamedEdit(this, "txtMobile", this);
    txtCustomerName = NamedEdit(this, "txtCustomerName", this);
    txtAdd1 = NamedEdit(this, "txtAdd1", this);
    txtAdd2 = NamedEdit(this, "txtAdd2", this);
    txtEmail = NamedEdit(this, "txtEmail", this);
    txtRemark = NamedEdit(this, "txtRemark", this);
    txtPoints = NamedLabel(this, QString(), "txtPoints");
    txtLoyaltyID = NamedLabel(this, QString(), "txtLoyaltyID");
    txtLoyaltyID->hide();
    Command10 = NamedButton(this, QStringLiteral("&Customer Details"), "Command10");
    Command10->installEventFilter(this);

    Pt1 = new QFrame(this);
    Pt1->setObjectName(QStringLiteral("Pt1"));
    Pt1->setFrameShape(QFrame::Box);
    Pt1->setAutoFillBackground(true);
    txtAdd3 = NamedEdit(Pt1, "txtAdd3", this);
    txtArea = NamedEdit(Pt1, "txtArea", this);
    txtCity = NamedEdit(Pt1, "txtCity", this);
    txtCDisc = new NumberBox(Pt1, "txtCDisc", NumberKind{}, this);
    txtOpPoint = new NumberBox(Pt1, "txtOpPoint", NumberKind{}, this);
    txtDOB = NamedEdit(Pt1, "txtDOB", this);
    txtDOA = NamedEdit(Pt1, "txtDOA", this);
    txtGSTNo = NamedEdit(Pt1, "txtGSTNo", this);
    txtRegType = NamedCombo(Pt1, "txtRegType", false, this);
    // The first entry doubles as the fallback: showCustomer selects index 0 when the stored type
    // is not in this list, so Consumer has to stay in front.
    txtRegType->addItems({QStringLiteral("Consumer"), QStringLiteral("Regular"),
                          QStringLiteral("Composition"), QStringLiteral("Unregistered")});
    txtDRamt = new NumberBox(Pt1, "txtDRamt", NumberKind{}, this);
    txtMode = NamedCombo(Pt1, "txtMode", true, this);
    txtMode->addItems({QString(), QStringLiteral("Cash"), QStringLiteral("Card"),
                       QStringLiteral("Cheque")});
    txtBillingCategory = NamedCombo(this, "txtBillingCategory", false, this);
    // The empty first entry is what pushBill selects for a delivery status that the list does not
    // hold.
    txtBillingCategory->addItems({QString(), QStringLiteral("Delivered"),
                                  QStringLiteral("Pending"), QStringLiteral("Home Delivery")});
    txtFrom = new DateBox(Pt1, "txtFrom", QStringLiteral("From"), false, this);
    txtUpto = new DateBox(Pt1, "txtUpto", QStringLiteral("Upto"), false, this);
    MSGridCustomerSale = new QTableWidget(Pt1);
    MSGridCustomerSale->setObjectName(QStringLiteral("MSGridCustomerSale"));
    // LoadCustomerBills sets items by column index, and the table ignores an item set beyond its
    // last column. The count must cover the cells that a bill row carries, and match
    // CustomerBillHeadings.
    MSGridCustomerSale->setColumnCount(14);
    MSGridCustomerSale->setHorizontalHeaderLabels(CustomerBillHeadings());
    MSGridCustomerSale->setEditTriggers(QAbstractItemView::NoEditTriggers);
    txtOutStanding = NamedLabel(Pt1, QString(), "txtOutStanding");
    MV1 = new QCalendarWidget(Pt1);
    MV1->setObjectName(QStringLiteral("MV1"));
    MV1->hide();
    cmdUpdate = NamedButton(Pt1, QStringLiteral("Update"), "cmdUpdate");
    Command5 = NamedButton(Pt1, QStringLiteral("Redeem"), "Command5");
    Command7 = NamedButton(Pt1, QStringLiteral("Filter"), "Command7");
    cmdClosePanel = NamedButton(Pt1, QStringLiteral("Close"), "cmdClosePanel");
    cmdClearDates = NamedButton(Pt1, QStringLiteral("Clear DOB/DOM"), "cmdClearDates");
    for (QPushButton* b : {cmdUpdate, Command5, Command7, cmdClosePanel, cmdClearDates})
        b->installEventFilter(this);
    Pt1->hide();
    connect(Command10, &QPushButton::clicked, this, [this] {
        // The same button opens and closes the panel. On closing, the boxes keep what was typed,
        // since hiding clears nothing.
        if (Pt1->isVisible()) {
            Pt1->hide();
            return;
        }
        // Both dates are set afresh at each opening: from the start of the financial year, or from
        // today when that date is not valid, up to today. A range the cashier filtered by earlier
        // is not kept.
        txtFrom->setText(DateDMY(gFinYearFrom.isValid() ? gFinYearFrom : Today()));
        txtUpto->setText(DateDMY(Today()));
        // The panel is laid over the line list, so LV1's corner is translated into the form's
        // coordinates. It gets the list's height but at least 320 pixels: a list 200 high gives
        // 320, one 500 high gives 500.
        const QPoint at = LV1->mapTo(this, QPoint(0, 0));
        Pt1->setGeometry(at.x(), at.y(), LV1->width(), qMax(LV1->height(), 320));
        Pt1->show();
        Pt1->raise();
        // Comes after the two dates are set, because LoadCustomerBills reads its range from those
        // boxes.
        LoadCustomerBills();
        txtMobile->setFocus();
    });
    connect(cmdClosePanel, &QPushButton::clicked, Pt1, &QWidget::hide);
    connect(Command7, &QPushButton::clicked, this, &frmSale2::LoadCustomerBills);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { updateCustomer(); });
    connect(Command5, &QPushButton::clicked, this, [this] {
        // Redeeming puts the whole points balance in the wallet box, one point for one unit of
        // money, in place of what stood there: 150 points become a wallet amount of 150. As
        // setText does not fire textEdited, the cash is worked out by the explicit call below.
        txtVoucher->setText(txtPoints->text());
        Pt1->hide();
        cashRemainder();
    });
    connect(cmdClearDates, &QPushButton::clicked, this, [this] {
        txtDOB->clear();
        txtDOA->clear();
    });
    connect(MV1, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        // The cast gives null when no date box is waiting or when it is not a line edit; the
        // calendar then just closes. The date goes in as year-month-day, so 5 March 1990 is
        // written 1990-03-05.
        if (auto* box = qobject_cast<QLineEdit*>(dateBoxForCalendar_))
            box->setText(d.toString(QStringLiteral("yyyy-MM-dd")));
        MV1->hide();
    });

    ListofCustomer = new QTreeWidget(this);
    ListofCustomer->setObjectName(QStringLiteral("ListofCustomer"));
    ListofCustomer->setRootIsDecorated(false);
    ListofCustomer->setHeaderLabels(PartyListHeadings());
    ListofCustomer->hide();
    // leaveParty takes true where the typed name decides the account and false where the code
    // does. The code box uses the second form through byCode.
    PartyBox party{txtAcName, ListofCustomer, txtICode, [this] { takeParty(); },
                   [this] { leaveParty(true); }};
    party.open = [this] { showPartyList(); };
    party.code = txtAcNo;
    party.byCode = [this] { return leaveParty(false); };
    partyBox(party);

    LVCustomer = new QTreeWidget(this);
    LVCustomer->setObjectName(QStringLiteral("LVCustomer"));
    LVCustomer->setRootIsDecorated(false);
    LVCustomer->setHeaderLabels(CustomerListHeadings());
    LVCustomer->installEventFilter(this);
    LVCustomer->hide();
    connect(LVCustomer, &QTreeWidget::itemDoubleClicked, this, [this] { takeCustomer(); });
    // Typing refreshes the customer list when it is already open but does not open it; Enter in an
    // empty box does that, in onBillKey. Emptying the box closes the list.
    connect(txtMobile, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty())
            LVCustomer->hide();
        else if (LVCustomer->isVisible())
            showCustomerList();
    });

    Command12 = NamedButton(this, QStringLiteral("eMail"), "Command12");
    cmdImportOrder = NamedButton(this, QStringLiteral("Import from Order"), "cmdImportOrder");
    for (QPushButton* b : {Command12, cmdImportOrder}) b->installEventFilter(this);
    connect(cmdSavePrint, &QPushButton::clicked, this, &frmSale2::cmdSavePrint_Click);
    connect(Command12, &QPushButton::clicked, this, &frmSale2::Command12_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmSale2::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSale2::cmdDelete_Click);
    connect(cmdImportOrder, &QPushButton::clicked, this, &frmSale2::cmdImportOrder_Click);
    // Looks the code up at each keystroke. While the typed text matches no party, the last name
    // and type stay, and a database error is passed over so that no message box breaks into the
    // typing. leaveParty does the fuller look-up with credit figures and tender.
    connect(txtAcNo, &QLineEdit::textEdited, this, [this] {
        pull();
        try {
            if (auto party = ReadBillParty(gCompanyConn, txtAcNo->text())) {
                txtAcName->setText(party->name);
                txtCustomerType->setText(party->customerType);
                model_->header.payType = party->payType;
            }
        } catch (const AppError&) {
        }
    });
    // Decides between closing and opening the list: scalar gives an invalid value when no account
    // has exactly the trimmed name, and the list then drops open for what is typed so far.
    connect(txtAcName, &QLineEdit::textEdited, this, [this](const QString& t) {
        try {
            const bool exact =
                gCompanyConn.scalar(QStringLiteral("SELECT 1 FROM Head WHERE AcName = ? LIMIT 1"),
                                    {t.trimmed()})
                    .isValid();
            if (exact)
                ListofCustomer->hide();
            else
                showPartyList();
        } catch (const AppError&) {
        }
    });
}

// Needs the boxes from buildBill. Adding them to the row moves them from the form to the strip as
// their parent widget; the member pointers stay good. The strip itself starts as a child of the
// form, and the caller places it.
QWidget* frmSale2::layoutCustomerStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString& caption, QWidget* w, int stretch) {
        row->addWidget(new QLabel(caption, strip));
        row->addWidget(w, stretch);
    };
    add(QStringLiteral("Mobile"), txtMobile, 2);
    add(QStringLiteral("Customer"), txtCustomerName, 3);
    add(QStringLiteral("Address"), txtAdd1, 3);
    // Second address line: it goes in without a caption so that it reads as the continuation of
    // Address.
    row->addWidget(txtAdd2, 2);
    add(QStringLiteral("Email"), txtEmail, 3);
    add(QStringLiteral("Points"), txtPoints, 0);
    txtPoints->setMinimumWidth(40);
    row->addWidget(Command10);
    return strip;
}

// Fills Picture1 and hands back that same frame, not a new widget, so it must run once: a widget
// can hold one layout.
QWidget* frmSale2::layoutPayment() {
    auto* box = new QVBoxLayout(Picture1);
    box->setContentsMargins(6, 4, 6, 4);
    box->setSpacing(2);
    box->addWidget(new QLabel(QStringLiteral("Payment Option"), Picture1));
    box->addWidget(OpCash);
    box->addWidget(OpCreditCard);
    box->addWidget(OpCredit);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(2);
    form->addRow(cmdPayment, txtRecAmt);
    form->addRow(QStringLiteral("Wallet Amount:"), txtVoucher);
    form->addRow(QStringLiteral("Card (D/C):"), txtCardAmt);
    box->addLayout(form);
    auto* card = new QFormLayout(FCard);
    card->setContentsMargins(0, 0, 0, 0);
    card->addRow(QStringLiteral("Bank"), txtBank);
    card->addRow(QStringLiteral("Card No."), txtCardNo);
    card->addRow(QStringLiteral("Exp"), txtCardExpiry);
    // A hidden widget takes no room in a Qt layout. While FCard is hidden the limit captions sit
    // right under the card amount, and they move down when it is shown.
    box->addWidget(FCard);
    box->addWidget(CLimit);
    box->addWidget(TotalPurchase);
    box->addWidget(BALLIMIT);
    box->addWidget(new QLabel(QStringLiteral("Remark"), Picture1));
    // The remark and delivery boxes were made as children of the form; adding them here makes
    // Picture1 their parent.
    box->addWidget(txtRemark);
    box->addWidget(txtBillingCategory);
    box->addStretch(1);
    Picture1->setFixedWidth(220);
    return Picture1;
}

// The grid is six columns wide, as three pairs of caption and box starting at columns 0, 2 and 4.
// The helper holds r by reference, so each ++r moves the pairs that follow to the next row.
void frmSale2::layoutCustomerPanel() {
    auto* grid = new QGridLayout(Pt1);
    int r = 0;
    auto pair = [&](const QString& caption, QWidget* w, int col) {
        grid->addWidget(new QLabel(caption, Pt1), r, col);
        grid->addWidget(w, r, col + 1);
    };
    pair(QStringLiteral("Land Mark:"), txtAdd3, 0);
    pair(QStringLiteral("Area"), txtArea, 2);
    pair(QStringLiteral("City"), txtCity, 4);
    ++r;
    pair(QStringLiteral("Discount %"), txtCDisc, 0);
    pair(QStringLiteral("Opening Points"), txtOpPoint, 2);
    pair(QStringLiteral("GSTIN"), txtGSTNo, 4);
    ++r;
    pair(QStringLiteral("Birth Date"), txtDOB, 0);
    pair(QStringLiteral("Marriage Date"), txtDOA, 2);
    pair(QStringLiteral("Registration"), txtRegType, 4);
    ++r;
    pair(QStringLiteral("Received"), txtDRamt, 0);
    pair(QStringLiteral("Mode"), txtMode, 2);
    grid->addWidget(cmdClearDates, r, 4);
    grid->addWidget(cmdUpdate, r, 5);
    ++r;
    pair(QStringLiteral("From"), txtFrom, 0);
    pair(QStringLiteral("Upto"), txtUpto, 2);
    grid->addWidget(Command7, r, 4);
    grid->addWidget(Command5, r, 5);
    ++r;
    grid->addWidget(MSGridCustomerSale, r, 0, 1, 6);
    // Only the bill table stretches, so extra panel height goes to it and not to the entry rows.
    grid->setRowStretch(r, 1);
    ++r;
    grid->addWidget(new QLabel(QStringLiteral("Outstanding"), Pt1), r, 0);
    grid->addWidget(txtOutStanding, r, 1);
    grid->addWidget(cmdClosePanel, r, 5);
    // r is 6 at this point, so the calendar spans seven rows, 0 to 6, in a column of its own to
    // the right of the boxes.
    grid->addWidget(MV1, 0, 6, r + 1, 1);
}

// --- Boxes and model -------------------------------------------------------------------

void frmSale2::tieBillBoxes() {
    // The boxes are tied to the addresses of the header's fields. The model must exist before this
    // runs, and its header must stay in the same place as long as billFields_ is used.
    BillHeader& h = model_->header;
    // The third argument sets the direction. Fields marked Out are written to the box by push, and
    // those marked In are read by pull. The In fields need another writer: pushBill does it for
    // cash, credit and delivery status, while showCustomer fills landmark, area and city.
    billFields_.text(txtSAmt, &h.subTotal)
        .figure(txtDiscRate, &h.discRate, BoxFields::Out)
        .texts({{txtDiscAmt, &h.discAmt}, {txtTaxAmt, &h.taxAmt}, {txtSGSTAmt, &h.sgst},
                {txtCGSTAmt, &h.cgst}, {txtIGSTAmt, &h.igst}, {txtScharge, &h.cess},
                {txtINCDiscount, &h.incDiscount}, {txtBamt, &h.billAmt}})
        .figure(txtAdvance, &h.advance, BoxFields::Out)
        .figures({{txtCashAmt, &h.cash}, {txtCreditAmt, &h.credit}}, BoxFields::In)
        .figures({{txtCardAmt, &h.card}, {txtVoucher, &h.wallet}, {txtRecAmt, &h.received}})
        .text(txtBank, &h.bank)
        .texts({{txtCardNo, &h.cardNo}, {txtCardExpiry, &h.cardExpiry}, {txtMobile, &h.mobile},
                {txtCustomerName, &h.custName}, {txtAdd1, &h.add1}, {txtAdd2, &h.add2}})
        .texts({{txtAdd3, &h.add3}, {txtArea, &h.area}, {txtCity, &h.city}}, BoxFields::In)
        .texts({{txtEmail, &h.email}, {txtRemark, &h.remark}})
        .label(txtLoyaltyID, &h.loyaltyId, BoxFields::Both)
        .figure(txtDRamt, &h.drAmt)
        .choice(txtMode, &h.drMode)
        .choice(txtBillingCategory, &h.deliveryStatus, BoxFields::In)
        .choice(txtByCreditNoteno, &h.creditNote, BoxFields::Out)
        .choice(txtSMan, &h.salesman, BoxFields::Out);
}

void frmSale2::pullBill() {
    billFields_.pull();
    BillHeader& h = model_->header;
    // Credit is tested first and Cash is what remains, so payKind gets a value even if no option
    // is checked.
    h.payKind = OpCredit->isChecked()       ? QStringLiteral("Credit")
                : OpCreditCard->isChecked() ? QStringLiteral("CreditCard")
                                            : QStringLiteral("Cash");
    // The supplier counts only while its box can be seen. isVisible is also false when a parent
    // widget is hidden, and the bill then goes out with no supplier.
    h.vendor = txtPAcNo->isVisible() ? txtPAcNo->currentText() : QString();
}

void frmSale2::pushBill() {
    const BillHeader& h = model_->header;
    billFields_.push();
    // The tender the model proposes shows as money.
    for (const auto& [box, v] : {std::pair{txtCashAmt, h.cash}, std::pair{txtCreditAmt, h.credit}})
        if (box->value() != v) box->setText(v == 0 ? QString() : Money(v));
    // findText gives -1 for a status that is not in the list; qMax turns that into 0, the empty
    // entry.
    txtBillingCategory->setCurrentIndex(qMax(0, txtBillingCategory->findText(h.deliveryStatus)));
    // A header without a supplier leaves the box as it stands.
    if (!h.vendor.isEmpty()) txtPAcNo->setCurrentText(h.vendor);
    // Within an exclusive group, setChecked(false) on the checked button does nothing, so the call
    // with true decides. A payKind that matches none of the three leaves the option as it was.
    OpCash->setChecked(h.payKind == QLatin1String("Cash"));
    OpCredit->setChecked(h.payKind == QLatin1String("Credit"));
    OpCreditCard->setChecked(h.payKind == QLatin1String("CreditCard"));
    // Follows the option as it now stands, since setChecked does not run choosePayment, which
    // shows or hides the card boxes for a click.
    FCard->setVisible(OpCreditCard->isChecked());
}

// Callers run this after pushBill, as it empties boxes that the push does not fill, such as
// landmark, dates and the discount in rupees. The bank is the exception: it is tied both ways, so
// recallBill pushes again afterwards to bring a stored bank name back.
void frmSale2::clearBillBoxes() {
    for (QLineEdit* box : {txtAdd3, txtArea, txtCity, txtDOB, txtDOA, txtGSTNo,
                           static_cast<QLineEdit*>(txtCDisc), static_cast<QLineEdit*>(txtOpPoint),
                           txtBank, static_cast<QLineEdit*>(txtDiscRs)})
        box->clear();
    txtPoints->clear();
    txtOutStanding->clear();
    MSGridCustomerSale->setRowCount(0);
    // leaveMobile skips a number that equals shownCustomer_. Forgetting it here makes the same
    // mobile load its customer again on the next bill.
    shownCustomer_.clear();
}

// --- Tender ------------------------------------------------------------------------------

void frmSale2::choosePayment(const QString& kind, bool setParty) {
    FCard->setVisible(kind == QLatin1String("CreditCard"));
    // Credit the last proposal wrote follows the option chosen now; credit
    // the cashier typed over another proposal stays.
    if (tenderAt_ == TenderBox::Credit) txtCreditAmt->clear();
    if (setParty) {
        // Credit keeps a party of the shop's own and Card keeps any party
        // (a card is taken from whoever buys): only what cannot owe is asked
        // again, and only Cash goes back to the counter sale.
        PaymentParty to = PaymentParty::Keep;
        // If the look-up fails, the error is told and the answer stays Keep, so the party on the
        // screen is left alone.
        try {
            to = PartyForPaymentOption(gCompanyConn, kind, txtAcNo->text());
        } catch (const AppError& e) {
            TellError(e.text());
        }
        if (to == PaymentParty::Choose) {
            txtAcNo->clear();
            txtAcName->clear();
        } else if (to == PaymentParty::CounterSale) {
            // The code alone is set; leaveParty then brings in the account's name, type and
            // payment type, as if the code had been typed.
            txtAcNo->setText(QStringLiteral("CSALE"));
            leaveParty(false);
        }
    }
    // Comes last because the party can decide which box the tender belongs to, and leaveParty has
    // just stored its payment type in the header.
    moveTender();
}

// The screen goes into the model, the model moves the amount, and the tender boxes are written
// from the result. tenderAt_ records where the proposal went, for choosePayment and
// followPartyPayment to compare with later. It changes only if the move succeeded; on an error the
// boxes stay as typed.
void frmSale2::moveTender() {
    pullBill();
    try {
        model_->moveTender();
        tenderAt_ = model_->tenderBox();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    const BillHeader& h = model_->header;
    // Writing the three boxes together empties the one the amount has left, since a zero shows as
    // nothing.
    for (const auto& [box, v] : {std::pair{txtCashAmt, h.cash}, std::pair{txtCardAmt, h.card},
                                 std::pair{txtCreditAmt, h.credit}})
        box->setText(v == 0 ? QString() : Money(v));
}

void frmSale2::followPartyPayment() {
    // A bank account as the party is a card sale, as the card option makes it.
    if (OpCreditCard->isChecked()) return;
    try {
        if (!IsBankAccount(gCompanyConn, txtAcNo->text())) {
            // A credit party chosen after the Credit option (or a cash party
            // after it) takes the tender to its own box.
            pullBill();
            // Acts only when the tender box is another one than last time. Leaving the party box
            // with the same kind of party thus keeps the amounts the cashier typed.
            if (model_->tenderBox() != tenderAt_) moveTender();
            return;
        }
    } catch (const AppError&) {
        return;
    }
    // setChecked does not emit clicked, so choosePayment does not run and does not look at the
    // party again. The card boxes and the tender therefore have to be brought up to date here.
    OpCreditCard->setChecked(true);
    FCard->setVisible(true);
    moveTender();
}

// Replaces the cash with what the other tender boxes leave of the bill. An empty or unreadable
// bill amount counts as 0 through shown. Cash is not among the boxes that start this, so an amount
// typed there stays until another tender box is edited or the card box is left.
void frmSale2::cashRemainder() {
    txtCashAmt->setText(
        PlainNumber(CashRemainder(shown(txtBamt), txtAdvance->number(), txtCardAmt->number(),
                                  txtCreditAmt->number(), txtVoucher->number())));
}

// The box's enabled state is the switch itself: one click turns credit-note entry on, the next
// turns it off and empties it. The return lines and the taxes are worked out again both ways, as
// either change can alter the bill.
void frmSale2::toggleCreditNotes() {
    if (txtByCreditNoteno->isEnabled()) {
        txtByCreditNoteno->setEditText(QString());
        txtByCreditNoteno->setEnabled(false);
    } else {
        txtByCreditNoteno->clear();
        try {
            // Offers the current party's credit notes, so the party should be chosen first. If the
            // look-up fails the box is still enabled, and a number can be typed by hand.
            for (const CreditNote& n : CreditNotesOf(gCompanyConn, txtAcNo->text()))
                txtByCreditNoteno->addItem(n.number);
        } catch (const AppError& e) {
            TellError(e.text());
        }
        // A combo box selects its first item when items are added to an empty one. Blanking the
        // text keeps the first credit note from being taken unasked.
        txtByCreditNoteno->setEditText(QString());
        txtByCreditNoteno->setEnabled(true);
    }
    LoadReturnLines();
    CalcBillTaxes();
}

void frmSale2::chooseCreditNote() {
    const QString note = txtByCreditNoteno->currentText().trimmed();
    if (note.isEmpty()) return;
    try {
        // A number without a balance leaves the return amount as it was. Otherwise the amount goes
        // to both the header and the box before the taxes are worked out, so that the three agree.
        if (auto balance = CreditNoteBalance(gCompanyConn, note)) {
            model_->header.returnAmt = *balance;
            txtReturnAmt->setText(FigureText(*balance));
            CalcBillTaxes();
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// --- Customer and party ----------------------------------------------------------------

void frmSale2::showCustomer(const QString& mobile) {
    std::optional<CustomerEntry> c;
    try {
        c = LoadCustomer(gCompanyConn, mobile);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // A mobile without a customer empties the boxes: the previous customer's
    // details must not be saved under it.
    const CustomerEntry e = c.value_or(CustomerEntry{});
    // A customer found puts the stored form of the mobile in the box. With none found the typed
    // number stays, ready for a new customer.
    if (c) txtMobile->setText(e.mobile);
    txtCustomerName->setText(e.name);
    txtEmail->setText(e.email);
    txtAdd1->setText(e.add1);
    txtAdd2->setText(e.add2);
    txtAdd3->setText(e.add3);
    txtArea->setText(e.area);
    txtCity->setText(e.city);
    // Discount and opening points are left empty for an unknown mobile, where the default entry
    // would otherwise print as a number.
    txtCDisc->setText(c ? PlainNumber(e.disc) : QString());
    txtOpPoint->setText(c ? PlainNumber(e.opPoint) : QString());
    txtDOB->setText(e.dob);
    txtDOA->setText(e.doa);
    txtGSTNo->setText(e.gstNo);
    txtRegType->setCurrentIndex(qMax(0, txtRegType->findText(e.regType)));
    // Only a discount above zero goes to the bill. A customer without one leaves the rate already
    // on the bill alone.
    if (c && e.disc > 0) {
        txtDiscRate->setText(PlainNumber(e.disc));
        CalcBillTaxes();
    }
    try {
        pull();
        txtPoints->setText(PlainNumber(CustomerPointsBalance(
            gCompanyConn, mobile, model_->recalled() ? model_->header.billNo : QString(),
            model_->header.series)));
    } catch (const AppError&) {
    }
    // Keeps the number asked for, also when no customer was found: leaving the box again then does
    // not wipe the name and address typed for a new one. A failed look-up returns before this
    // line, so the next time the box is left it is tried again.
    shownCustomer_ = mobile;
    LoadCustomerBills();
}

// Runs when the mobile box loses the focus: an invalid number sends the cashier back, and a number
// not yet shown loads its customer.
void frmSale2::leaveMobile() {
    const QString m = txtMobile->text().trimmed();
    if (m.isEmpty()) return;
    const int n = int(m.size());
    // Nine characters, or eleven and more, are refused unless CustomerMobileKey accepts them.
    // Other lengths, ten included, go on to the look-up untested; updateCustomer is stricter and
    // tests them.
    if ((n == 9 || n >= 11) && !CustomerMobileKey(m)) {
        // The message box takes the focus while it is open, which can bring another focus-out
        // here. The flag makes onBillFocusOut skip that one, or the same message could open again
        // on top of itself.
        checkingMobile_ = true;
        prompts().tell(kAppTitle, QStringLiteral("Invalid Mobile No.!!"), Icon::Critical);
        checkingMobile_ = false;
        txtMobile->setFocus();
        return;
    }
    // The customer is on the screen already; loading it again would overwrite details edited by
    // hand.
    if (m == shownCustomer_) return;
    showCustomer(m);
}

void frmSale2::updateCustomer() {
    const QString m = txtMobile->text().trimmed();
    // Needs at least ten characters and a number CustomerMobileKey accepts, because the mobile is
    // the key the customer is stored under.
    if (m.size() <= 9 || !CustomerMobileKey(m)) {
        prompts().tell(kAppTitle, kCustInvalidMobile, Icon::Critical);
        txtMobile->setFocus();
        return;
    }
    using C = CustomerColumn;
    try {
        // The tax number is checked against the party before the unit of work starts, so a refusal
        // writes nothing and returns the cashier to that box.
        if (const auto no = BuyerGstinRefusal(gCompanyConn, txtGSTNo->text(), txtAcNo->text())) {
            prompts().tell(kAppTitle, *no, Icon::Critical);
            txtGSTNo->setFocus();
            return;
        }
        // Adds the customer or updates the one with this mobile. The boxes are written as they
        // stand, so an emptied box empties the stored value. An AppError skips the "Updated"
        // message.
        RunAction(gCompanyConn, [&](UnitOfWork& uow) {
            UpsertCustomerByMobile(gCompanyConn, uow, m,
                                   {{C::Email, txtEmail->text()},
                                    {C::Name, txtCustomerName->text()},
                                    {C::Add1, txtAdd1->text()},
                                    {C::Add2, txtAdd2->text()},
                                    {C::Add3, txtAdd3->text()},
                                    {C::Area, txtArea->text()},
                                    {C::City, txtCity->text()},
                                    {C::Disc, txtCDisc->number()},
                                    {C::OpPoint, txtOpPoint->number()},
                                    {C::Dob, txtDOB->text()},
                                    {C::Doa, txtDOA->text()},
                                    {C::GstNo, GstinForm(txtGSTNo->text())},
                                    {C::RegType, txtRegType->currentText()}});
        });
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    prompts().tell(kAppTitle, QStringLiteral("Updated"), Icon::None);
}

// Table and outstanding are emptied first. Without a mobile, or after a failed read, the panel
// then shows nothing and not the previous customer's bills.
void frmSale2::LoadCustomerBills() {
    MSGridCustomerSale->setRowCount(0);
    txtOutStanding->clear();
    if (txtMobile->text().trimmed().isEmpty()) return;
    try {
        // The leading :: is needed: inside the class the plain name means this method, which hides
        // the free function that reads the bills.
        const CustomerBills bills =
            ::LoadCustomerBills(gCompanyConn, txtMobile->text(), DateFromText(txtFrom->text()),
                                DateFromText(txtUpto->text()));
        // The rows must exist before setItem, which ignores a cell outside the table. The table
        // takes ownership of the items, so nothing has to delete them.
        MSGridCustomerSale->setRowCount(int(bills.rows.size()));
        for (int r = 0; r < bills.rows.size(); ++r)
            for (int c = 0; c < bills.rows[r].cells.size(); ++c)
                MSGridCustomerSale->setItem(r, c, new QTableWidgetItem(bills.rows[r].cells[c]));
        txtOutStanding->setText(PlainNumber(bills.outstanding));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSale2::ShowCreditInfo() {
    // Brings the series and bill number of the screen into the model, which are read from the
    // header below. A recalled bill passes its own number, a new one an empty text.
    pull();
    try {
        const CreditInfo c = ReadCreditInfo(
            gCompanyConn, txtAcNo->text(), DateFromText(aVdate->text()), model_->settings.cLimit,
            model_->recalled() ? model_->header.billNo : QString(), model_->header.series);
        CLimit->setText(c.limitCaption());
        TotalPurchase->setText(c.totalCaption());
        BALLIMIT->setText(c.balanceCaption());
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Settles the party in two steps: a name is first turned into a code, then the code fills in the
// rest. The result says whether the code was found; the credit captions and the tender are brought
// up to date even if it was not.
bool frmSale2::leaveParty(bool byName) {
    bool found = false;
    try {
        if (byName) {
            // Where several accounts share the name, the lowest id wins. A name that no account
            // has leaves the code alone, so the second query brings back the party of the old code
            // and its name replaces what was typed.
            const QList<QVariantList> r = gCompanyConn.rows(
                QStringLiteral("SELECT Acno, EMAIL FROM Head WHERE AcName = ? ORDER BY id LIMIT 1"),
                {txtAcName->text().trimmed()});
            if (!r.isEmpty()) {
                txtAcNo->setText(NullText(r[0][0]));
                // An account without an e-mail does not wipe one already typed for the customer.
                if (!NullText(r[0][1]).isEmpty()) txtEmail->setText(NullText(r[0][1]));
            }
        }
        const QList<QVariantList> r = gCompanyConn.rows(
            QStringLiteral("SELECT Acno, AcName, CType, PaymentType, Status FROM Head WHERE Acno "
                           "= ? ORDER BY id LIMIT 1"),
            {txtAcNo->text().trimmed()});
        if (!r.isEmpty()) {
            found = true;
            txtAcNo->setText(NullText(r[0][0]));
            txtAcName->setText(NullText(r[0][1]));
            txtCustomerType->setText(BillCustomerType(NullText(r[0][2]).trimmed()));
            // The payment type has no box on the form, so it goes straight into the header. It
            // must be there before followPartyPayment asks the model for the tender box.
            model_->header.payType = NullText(r[0][3]);
            if (NullVal(r[0][4]) == 1)
                // Only a warning: billing the account goes on.
                prompts().tell(gCompanyName.isEmpty() ? kAppTitle : gCompanyName,
                               NullText(r[0][1]) + QStringLiteral(" is a blocked customer "),
                               Icon::Critical);
        }
    } catch (const AppError&) {
    }
    // Another place of supply splits the lines' tax another way: the totals
    // follow, as the save will store them.
    if (found && LV1->topLevelItemCount() > 0 && txtCustomerType->text() != taxedAs_)
        CalcBillTaxes(false);
    ShowCreditInfo();
    followPartyPayment();
    return found;
}

void frmSale2::showPartyList() {
    DropListUnder(ListofCustomer, txtAcName, this,
                  [this] { return FillPartyList(gCompanyConn, txtAcName->text()); });
}

void frmSale2::showCustomerList() {
    DropListUnder(LVCustomer, txtMobile, this,
                  [this] { return FillCustomerList(gCompanyConn, txtMobile->text()); });
}

// Copies the columns of the chosen row, which have to keep the order of CustomerListHeadings. The
// other details (dates, discount, points) arrive when the focus leaves the mobile box, because
// shownCustomer_ is not set here and leaveMobile then loads the customer in full.
void frmSale2::takeCustomer() {
    QTreeWidgetItem* row = LVCustomer->currentItem();
    // A hidden list still has its current row. The visibility test keeps an old choice from being
    // taken.
    if (!LVCustomer->isVisible() || !row) return;
    txtMobile->setText(row->text(0));
    txtCustomerName->setText(row->text(1));
    txtEmail->setText(row->text(2));
    txtAdd1->setText(row->text(3));
    txtAdd2->setText(row->text(4));
    txtAdd3->setText(row->text(5));
    txtArea->setText(row->text(6));
    txtCity->setText(row->text(7));
    LVCustomer->hide();
    txtMobile->setFocus();
}

void frmSale2::takeParty() {
    if (!ListofCustomer->isVisible()) return;
    QTreeWidgetItem* row = ListofCustomer->currentItem();
    if (!row) return;
    txtAcNo->setText(row->text(0));
    txtAcName->setText(row->text(1));
    ListofCustomer->hide();
    txtAcName->setFocus();
    // Looks up by the code from the row and not by the name, so that of two accounts with one name
    // the chosen one is taken.
    leaveParty(false);
}

// --- Save, print, mail -------------------------------------------------------------------

bool frmSale2::saveBill() {
    // A box holding text that is no number is refused before anything is read.
    if (!CheckEntryBoxes(this)) return false;
    pull();
    // The number as the cashier saw it, kept before the save can change it. The message about a
    // renumbered bill quotes it next to the number really used.
    const QString shown = model_->header.billNo.trimmed();
    pullBill();
    SaveContext ctx;
    Parameters params;
    SaveOutcome o;
    GuardedSave g;
    try {
        FillSaveContext(ctx, params);
        // The token goes into the save with the bill, and pendingSave_ lasts from one attempt to
        // the next. That is how a repeat after a lost reply is recognised and reported as
        // SavedBefore. The outcome o is filled in only when the inner function runs.
        g = RunGuardedSave(gCompanyConn, guarded::saleBill(), pendingSave_,
                           [&](const QString& token) {
                               ctx.saveToken = token;
                               o = model_->save(ctx);
                           });
    } catch (const AppError& e) {
        // Nothing was written: the bill stays on the screen.
        savedBillNo_.clear();
        TellError(e.text());
        return false;
    }
    if (g.kind == GuardedSave::SavedBefore) {
        // The last save (or delete) went through though its reply was lost:
        // it is not made again.
        TellSaveOutcome(g);
        // The number is set here although the method returns false, so that Print can still print
        // a bill that an earlier attempt had stored. After a delete there is no bill to print and
        // it is emptied.
        savedBillNo_ = g.saved->action == GuardedAction::Save ? g.saved->number : QString();
        startNextBill();
        return false;
    }
    if (g.kind != GuardedSave::Done) {
        // The lines stay as they are.
        savedBillNo_.clear();
        TellSaveOutcome(g);
        return false;
    }
    if (!o.saved) {
        // Print and mail act only on the bill their own save wrote.
        savedBillNo_.clear();
        // Tested before the refusal, since this case has its own question and leaves the method
        // without reading o.refusal.
        if (o.changedElsewhere) {
            settleChangedElsewhere();
            return false;
        }
        // The model has worked out other totals than the screen showed. They are put on the screen
        // before the message, so the cashier reads it with the new figures in view.
        if (o.totalsChanged) {
            pushBill();
            LoadSaleLines();
        }
        // From here on the outcome must carry a refusal, as it is read without a test. After the
        // message the focus goes to the box that o.focus names.
        prompts().tell(kAppTitle, o.refusal->text, iconOf(*o.refusal));
        BoxSteps<SaveFocus>{{{SaveFocus::Date, FocusStep(aVdate)},
                             {SaveFocus::Cash, FocusStep(txtCashAmt)},
                             {SaveFocus::AcName, FocusStep(txtAcName)},
                             {SaveFocus::Lines, FocusStep(LV1)},
                             {SaveFocus::Mobile, FocusStep(txtMobile)},
                             {SaveFocus::Wallet, FocusStep(txtVoucher)},
                             {SaveFocus::Figure, [&] { focusBox(o.figureBox); }},
                             {SaveFocus::CardNo,
                              [&] {
                                  // The card boxes may be hidden under another payment option, and
                                  // a hidden box cannot take the focus.
                                  FCard->show();
                                  txtCardNo->setFocus();
                                  txtCardNo->selectAll();
                              }}},
                            [] {}}
            .go(o.focus);
        return false;
    }
    savedBillNo_ = o.savedNo;
    // Kept apart from the header because startBillAfterSave clears the bill before Command12_Click
    // gets to mail it.
    savedEmail_ = o.email;
    ShowBillCommitted(o.dayTotalAdd, o.warnings, o.logError);
    if (o.vendorUnknown) TellTitled(QStringLiteral("Invalid Supplier !!"));
    if (o.renumbered)
        prompts().tell(kAppTitle,
                       QStringLiteral("Bill No. ") + shown +
                           QStringLiteral(" was taken on another workstation. This bill is saved "
                                          "as ") +
                           o.savedNo,
                       Icon::Information);
    // The messages go after the commit; the gateway's reply is not read.
    if (ChkSMS->isChecked())
        SendSaleSms({o.mobile, o.custName, o.savedNo, o.dateText, o.billAmt});
    // Tells the supplier by SMS, and only with the option visible and ticked. It also takes a
    // supplier on the bill, a mobile number on that account and a message template that is not
    // blank.
    if (ChkSMSVender->isVisible() && ChkSMSVender->isChecked() && !o.vendor.isEmpty()) {
        try {
            const QList<QVariantList> v = gCompanyConn.rows(
                QStringLiteral("SELECT MNO, AcName FROM Head WHERE Acno = ? LIMIT 1"), {o.vendor});
            if (!v.isEmpty() && !NullText(v[0][0]).isEmpty() && !gSmsRepair.trimmed().isEmpty()) {
                // The placeholders are filled in on a copy, so the template stays whole for the
                // next bill. With bill 12 saved, "<BILLNO>" in the text becomes "12".
                QString text = gSmsRepair;
                text.replace(QStringLiteral("<CUSTOMER>"), NullText(v[0][1]))
                    .replace(QStringLiteral("<BILLNO>"), o.savedNo)
                    .replace(QStringLiteral("<DATE>"), o.dateText)
                    .replace(QStringLiteral("<INAME>"), o.vendorItems)
                    .replace(QStringLiteral("<ICODE>"), o.vendorCodes);
                QString to = NullText(v[0][0]);
                SubmitSMSToGateway(to, text, gSmsRepairTemplateId);
            }
        } catch (const AppError&) {
        }
    }

    // A new bill on the same counter.
    const QString next = model_->header.billNo;
    startBillAfterSave(next);
    return true;
}

// Used where an earlier save turns out to have gone through, so no fresh save has moved the number
// on and the model is asked for it. If that fails, the error is told and the screen is reset with
// the number the header holds.
void frmSale2::startNextBill() {
    try {
        model_->nextBillNo();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    startBillAfterSave(model_->header.billNo);
}

void frmSale2::startBillAfterSave(const QString& next) {
    // The order matters: the model is cleared, the push empties the tied boxes, and clearBillBoxes
    // then empties the ones the push does not reach.
    model_->clearAfterSave(Today());
    pushBill();
    clearBillBoxes();
    txtReturnAmt->clear();
    txtByCreditNoteno->setEditText(QString());
    aVdate->setText(model_->header.dateText);
    Refresh();
    // Written after Refresh, to the box and the header alike, so that this number is the one that
    // stands.
    txtBillno->setText(next);
    model_->header.billNo = next;
    // The screen now holds a new bill and no recalled one, so leaving the number box may load a
    // bill again.
    loadedKey_.clear();
    LoadSaleLines();
    CounterSet(txtCounter->text().toInt());
    CLimit->setText(QStringLiteral("C.Limit : "));
    TotalPurchase->setText(QStringLiteral("Purchase : "));
    BALLIMIT->setText(QStringLiteral("Balance  : "));
    ListofCustomer->hide();
    // setChecked does not run choosePayment, so the card boxes are hidden by the next line.
    OpCash->setChecked(true);
    FCard->hide();
    // The next bill sells: its first item must not be taken back.
    ChkReturn->setChecked(false);
    txtICode->setFocus();
}

void frmSale2::cmdnew_Click() { saveBill(); }

void frmSale2::printAfterSave(BillDestination destination) {
    // The return value is not used: the test is savedBillNo_, which is also set when an earlier
    // attempt had stored the bill and saveBill returned false.
    saveBill();
    const QString bill = savedBillNo_;
    if (bill.isEmpty()) return;
    PrintSaleBill(model_->header.series, bill, destination);
    // The number is spent once it is printed, so a second press turned back by the entry check
    // does not print this bill again.
    savedBillNo_.clear();
}

void frmSale2::cmdSavePrint_Click() { printAfterSave(BillDestination::Screen); }
void frmSale2::cmdBillPrint_Click() { printAfterSave(BillDestination::Printer); }

void frmSale2::Command12_Click() {
    // The save comes before the report and the address are checked. A missing report or e-mail
    // address stops the mailing, but the bill is stored by then.
    saveBill();
    const QString bill = savedBillNo_;
    if (bill.isEmpty()) return;
    const QString report = model_->settings.rptSale.trimmed();
    if (report.isEmpty()) {
        prompts().tell(kAppTitle,
                       QStringLiteral("Invalid File Name!!") + QChar(13) +
                           QStringLiteral(" Please Define File !! System Parameter"),
                       Icon::Critical);
        return;
    }
    if (savedEmail_.trimmed().isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("No e-mail address on the bill: nothing was sent."),
                       Icon::Information);
        return;
    }
    // A file of this bill's own, made fresh and removed once sent.
    const QString file = QStringLiteral("bill_%1.pdf").arg(bill);
    // The export takes the bare file name, while the mail sender and the removal work with the
    // full path in gAppFolder. Both must mean the same file: bill 12 uses bill_12.pdf.
    const QString path = QDir(gAppFolder).filePath(file);
    try {
        FillSaleBillReport(bill);
        ExportReportToPdf(report, file);
    } catch (const AppError& e) {
        prompts().tell(kAppTitle,
                       QStringLiteral("Error :") + e.text() + QChar(13) +
                           QStringLiteral("The bill was not mailed."),
                       Icon::None);
        return;
    }
    const bool sent = mailSender()(savedEmail_.trimmed(), BillMailSubject(bill), BillMailBody(), path);
    // Removed whether or not the mail went out, so that no bill copies pile up in the folder.
    QFile::remove(path);
    if (sent) prompts().tell(kAppTitle, QStringLiteral("Mail process done "), Icon::None);
}

// --- Recall, list, delete, orders ----------------------------------------------------------

void frmSale2::ReadSale() { recallBill(); }

// Three results: true for a bill loaded, false when there is no such bill, and no value when the
// read failed. Callers compare with == false, which an empty optional does not equal, so a
// database error is not taken for a deleted bill.
std::optional<bool> frmSale2::recallBill() {
    pull();
    // Series and number, trimmed and in capitals, with character 1 between them. The separator
    // keeps series A1 with bill 2 apart from series A with bill 12. onBillFocusOut builds the same
    // key, and the two must stay alike.
    const QString key = model_->header.series.trimmed().toUpper() + QChar(1) +
                        model_->header.billNo.trimmed().toUpper();
    // Taken before readSale puts the stored bill's counter in the header.
    const QString counter = model_->header.counter.trimmed();
    bool found = false;
    try {
        found = model_->readSale();
    } catch (const AppError& e) {
        TellError(e.text());
        return std::nullopt;
    }
    if (found) {
        // Remembers the counter the till was working on, but not "B". resetToNewBill goes back to
        // it when the recalled bill has left the counter at "B".
        if (counter.toUpper() != QLatin1String("B")) tillCounter_ = counter;
        loadedKey_ = key;
        cmdnew->setText(QStringLiteral("&Save F5"));
        push();
        pushBill();
        clearBillBoxes();
        txtReturnAmt->clear();
        txtByCreditNoteno->setEditText(QString());
        txtMobile->setText(model_->header.mobile);
        // Fills in what the bill itself does not tie to boxes, such as dates, tax number and
        // points. It can also propose the customer's discount, which is why the push follows.
        if (!model_->header.mobile.trimmed().isEmpty()) showCustomer(model_->header.mobile);
        // The stored boxes win over what the customer look-up proposed.
        pushBill();
    }
    LoadSaleLines();
    if (found) {
        // Return and bill amount are written after the lines are loaded, so the amounts stored
        // with the bill are the ones shown.
        txtReturnAmt->setText(FigureText(model_->header.returnAmt));
        txtBamt->setText(model_->header.billAmt);
    }
    return found;
}

void frmSale2::resetToNewBill() {
    // A bill counts as loaded by its counter "B" or by the remembered key. It must be worked out
    // before the calls below clear both the header and the key.
    const bool loaded = model_->header.counter.trimmed().toUpper() == QLatin1String("B") ||
                        !loadedKey_.isEmpty();
    // The date of a recalled bill is not carried over: the opening date takes its place, if there
    // is one. On a bill that was not recalled, the date on the screen stays.
    const QString date = loaded && !model_->openingDate.isEmpty() ? model_->openingDate
                                                                  : aVdate->text();
    model_->clearAfterSave(Today());
    // Set after clearAfterSave, which was given today's date, so that the date chosen above wins.
    model_->header.dateText = date;
    if (loaded) {
        // What the stored bill set goes with it.
        model_->header.addCharge = model_->settings.addCharge;
        model_->header.vendor.clear();
    }
    if (model_->header.counter.trimmed().toUpper() == QLatin1String("B"))
        model_->header.counter = tillCounter_;
    loadedKey_.clear();
    // The model is complete by now, with date, charge and counter, so both pushes show the new
    // state. The boxes that no push reaches are emptied after them.
    push();
    pushBill();
    clearBillBoxes();
    txtReturnAmt->clear();
    txtByCreditNoteno->setEditText(QString());
    txtRefund->clear();
    CLimit->setText(QStringLiteral("C.Limit : "));
    TotalPurchase->setText(QStringLiteral("Purchase : "));
    BALLIMIT->setText(QStringLiteral("Balance  : "));
}

void frmSale2::settleChangedElsewhere() {
    // Copied now, because reloading or renumbering changes the header while the messages still
    // have to name this bill.
    const QString billNo = model_->header.billNo.trimmed();
    const Answer a = prompts().ask(kAppTitle, ChangedElsewhereQuestion(billNo), Icon::Question);
    // Yes gives up the lines on the screen and loads the stored bill. Any other answer, closing
    // the question included, keeps them as a new bill, so the cashier's work is not lost by
    // accident.
    if (a == Answer::Yes) {
        // The stale copy goes whatever the stored bill is now.
        try {
            model_->discardLines();
        } catch (const AppError& e) {
            TellError(e.text());
            return;
        }
        loadedKey_.clear();
        // False means the bill is gone, and the screen goes back to a new one. After a failed read
        // this part is skipped, as recallBill has told the error already.
        if (recallBill() == false) {
            prompts().tell(kAppTitle, BillDeletedElsewhereText(billNo), Icon::Information);
            resetToNewBill();
            Refresh();
        }
        CounterSet(txtCounter->text().toInt());
        txtICode->setFocus();
        return;
    }
    try {
        // Gives the lines a new number on the till's own counter, since a recalled bill may have
        // brought another one. The counter the model settled on is read back below.
        model_->keepLinesAsNewBill(tillCounter_);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // The lines stay on the screen as a bill of the next number.
    loadedKey_.clear();
    tillCounter_ = model_->header.counter;
    push();
    LoadSaleLines();
    // The lines now belong to another bill, so the totals are worked out again before the cashier
    // comes to the cash box.
    CalcBillTaxes(false);
    CounterSet(txtCounter->text().toInt());
    txtCashAmt->setFocus();
}

void frmSale2::cmdEdit_Click() {
    // With this setting at 1 the button does nothing; other values open the finder.
    if (model_->settings.allowModify == 1) return;
    gFormMode = QStringLiteral("Sale2");
    OpenDocumentFinder(QStringLiteral("Sale2"), txtSR->text(), objectName());
    cmdnew->setText(QStringLiteral("&Save F5"));
    cmdSavePrint->setEnabled(true);
}

void frmSale2::cmdDelete_Click() {
    pull();
    const QString bill = txtBillno->text().trimmed();
    // Any answer but Yes leaves the bill untouched.
    if (prompts().ask(kAppTitle,
                      DeleteEntryQuestion(bill),
                      Icon::Critical) != Answer::Yes)
        return;
    pullBill();
    SaveContext ctx;
    Parameters params;
    DeleteOutcome o;
    GuardedSave g;
    try {
        FillSaveContext(ctx, params);
        // Shares pendingSave_ with saveBill, so a reply lost by a save is noticed by the next
        // delete, and the other way round.
        g = RunGuardedDelete(gCompanyConn, guarded::saleBill(), pendingSave_,
                             [&](const QString& token) {
                                 ctx.saveToken = token;
                                 o = model_->deleteBill(ctx);
                             });
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (g.kind == GuardedSave::SavedBefore) {
        // What went through before its reply was lost is told; the bill
        // deleted (or saved) is never shown again.
        TellSaveOutcome(g);
        savedBillNo_.clear();
        // An earlier save that went through starts the next bill. An earlier delete falls through
        // instead: o is still in its initial state because no delete ran now, and the code goes on
        // to clear the screen as after a delete just made.
        if (g.saved->action == GuardedAction::Save) {
            startNextBill();
            return;
        }
    } else if (g.kind != GuardedSave::Done) {
        // Nothing was deleted, or it is not known yet: the bill stays.
        TellSaveOutcome(g);
        return;
    }
    if (o.refusal) {
        prompts().tell(kAppTitle, o.refusal->text, iconOf(*o.refusal));
        if (o.changedElsewhere) {
            // The stale copy goes; the screen shows the bill as stored now.
            try {
                // The lines held here are dropped before the reload. If that fails the error is
                // told and the reload is still tried.
                model_->discardLines();
            } catch (const AppError& e) {
                TellError(e.text());
            }
            loadedKey_.clear();
            if (recallBill() == false) {
                resetToNewBill();
                Refresh();
            }
            CounterSet(txtCounter->text().toInt());
        }
        return;
    }
    if (!o.logError.isEmpty())
        prompts().tell(kAppTitle,
                       QStringLiteral("The bill is deleted, but the edit log could not be written: ") +
                           o.logError,
                       Icon::Critical);
    model_->clearAfterSave(Today());
    // After a delete the screen's date stays, in place of today's date passed to clearAfterSave.
    model_->header.dateText = aVdate->text();
    pushBill();
    clearBillBoxes();
    loadedKey_.clear();
    Refresh();
}

void frmSale2::cmdImportOrder_Click() {
    bool known = false;
    try {
        // Orders are listed for one account, so its code must exist first. The value is valid only
        // when the query found a row.
        known = gCompanyConn
                    .scalar(QStringLiteral("SELECT 1 FROM Head WHERE Acno = ? LIMIT 1"),
                            {txtAcNo->text().trimmed()})
                    .isValid();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!known) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid Customer !!"), Icon::Critical);
        txtAcName->setFocus();
        return;
    }
    // Hands over the texts of the boxes as they stand, so changes not yet pulled into the model
    // are included.
    OpenOrderList({txtAcNo->text(), txtSR->text(), txtBillno->text(), txtAcName->text(),
                   txtCounter->text(), aVdate->text()});
}

// --- Keys and focus -----------------------------------------------------------------------

bool frmSale2::onBillKey(QObject* w, int key) {
    // The result tells the caller whether the key has been used: true means handled here, false
    // leaves it to the normal handling.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool esc = key == Qt::Key_Escape;
    if (w == txtMobile && (enter || esc || key == Qt::Key_Down)) {
        if (esc) {
            LVCustomer->hide();
            return true;
        }
        if (key == Qt::Key_Down) {
            // With the list closed, Down is not used here.
            if (!LVCustomer->isVisible()) return false;
            LVCustomer->setFocus();
            return true;
        }
        // Enter in an empty box opens the list to choose from. With text in it, Enter takes the
        // highlighted customer if the list is open and goes on to the e-mail; leaving the box then
        // loads the customer through leaveMobile.
        if (txtMobile->text().trimmed().isEmpty()) {
            showCustomerList();
            return true;
        }
        if (LVCustomer->isVisible()) takeCustomer();
        txtEmail->setFocus();
        return true;
    } else if (w == LVCustomer) {
        if (enter) {
            takeCustomer();
            return true;
        }
        if (esc) {
            LVCustomer->hide();
            txtMobile->setFocus();
            return true;
        }
    } else if (enter) {
        // The tender: received -> cash -> wallet -> card -> credit -> Save.
        const QList<QWidget*> order = {txtRecAmt, txtCashAmt, txtVoucher, txtCardAmt, txtCreditAmt,
                                       cmdnew};
        const int i = int(order.indexOf(qobject_cast<QWidget*>(w)));
        // The last entry has no successor: Enter in the credit box (index 4) goes to Save (index
        // 5), while on Save itself 5 + 1 is not below 6, and the key is left unused.
        if (i >= 0 && i + 1 < order.size()) {
            order[i + 1]->setFocus();
            return true;
        }
        if (w == txtDiscRate) {
            cmdnew->setFocus();
            return true;
        }
        if (w == txtCDisc) {
            txtOpPoint->setFocus();
            return true;
        }
        if (w == txtOpPoint) {
            cmdUpdate->setFocus();
            return true;
        }
        // The customer boxes: e-mail, name, address lines, then the panel's.
        QList<QWidget*> chain = {txtEmail, txtCustomerName, txtAdd1, txtAdd2};
        // The way on depends on the panel. Closed, the second address line leads to the item code;
        // open, it leads through landmark, area, city and discount to the opening points.
        if (Pt1->isVisible()) chain << txtAdd3 << txtArea << txtCity << txtCDisc;
        chain << (Pt1->isVisible() ? static_cast<QWidget*>(txtOpPoint) : txtICode);
        const int c = int(chain.indexOf(qobject_cast<QWidget*>(w)));
        if (c >= 0 && c + 1 < chain.size()) {
            LVCustomer->hide();
            chain[c + 1]->setFocus();
            return true;
        }
    }
    return false;
}

// Runs as a box loses the focus and does the work that belongs to its finished entry. Several
// branches recalculate the bill, so the figures are settled by the time the next box is used.
void frmSale2::onBillFocusOut(QObject* w) {
    if (w == txtMobile) {
        if (!checkingMobile_) leaveMobile();
    } else if (w == txtAcName) {
        // Moving into the drop-down list is still choosing a party; looking the half-typed name up
        // now would replace it.
        if (ListofCustomer->hasFocus()) return;
        leaveParty(true);
    } else if (w == txtRecAmt) {
        ShowChange(
            PlainNumber(ChangeDue(shown(txtBamt), txtAdvance->number(), txtRecAmt->number())));
    } else if (w == txtCardAmt) {
        cashRemainder();
    } else if (w == txtDiscRs) {
        // Without a percentage to be had, the rate stays as it was. Otherwise the amount in rupees
        // is turned into a rate, and the taxes and lines follow from that.
        if (auto pc = DiscountPercent(shown(txtSAmt), txtDiscRs->number())) {
            txtDiscRate->setText(PlainNumber(*pc));
            CalcBillTaxes();
            LoadSaleLines();
        }
    } else if (w == txtCDisc) {
        // As in showCustomer, a customer discount of zero does not take away a rate already given
        // on the bill.
        if (txtCDisc->number() > 0) {
            txtDiscRate->setNumber(txtCDisc->number());
            CalcBillTaxes();
        }
    } else if (w == txtByCreditNoteno) {
        chooseCreditNote();
    } else if (w == txtBillno) {
        // Must be built exactly as recallBill builds it, or the loaded bill would look like
        // another one and be read again over the cashier's changes.
        const QString key = txtSR->text().trimmed().toUpper() + QChar(1) +
                            txtBillno->text().trimmed().toUpper();
        // Leaving the box again does not throw away changes to the loaded bill.
        if (key != loadedKey_) ReadSale();
    }
}
