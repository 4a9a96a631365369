// The payment panel of the alternate billing screen: tender, customer,
// vouchers and offers.
#include "billing/frmSale1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>
#include <type_traits>

#include "billing/alternate_bill_save.h"
#include "billing/alternate_payment.h"
#include "billing/bill_customer.h"
#include "billing/frmSale2.h"
#include "billing/sale_sms.h"
#include "common/account_lookup.h"
#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "common/form_colours.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/customers.h"
#include "masters/item_list_model.h"
#include "masters/salesmen.h"
#include "masters/tax_types.h"
#include "printing/frmViewer.h"
#include "printing/sale_bill_print_ui.h"
#include "schema/staging_file.h"
#include "shell/parameter_screen.h"

namespace {
// A bare grid: the offer and voucher grids list from their first row.
QTableWidget* bareGrid(QWidget* parent, const char* name, int cols, const QList<int>& twips) {
    // Rows start at zero and are added by the fillers. Widths come in twips, 15 to the pixel, with
    // a floor of one: 1800 gives 120, while 5 would come to 0 and is raised to 1. A column without
    // a width in the list keeps Qt's default.
    auto* g = Named(new QTableWidget(0, cols, parent), name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < twips.size(); ++i) g->setColumnWidth(i, std::max(1, twips[i] / 15));
    return g;
}
// Writes cells into one row, starting at column from. The grid grows to reach the row but is not
// cut back, so a caller that wants old rows gone sets the row count first. The grid owns the new
// items and deletes those they replace.
void setRow(QTableWidget* g, int row, const QStringList& cells, int from = 0) {
    if (g->rowCount() <= row) g->setRowCount(row + 1);
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, from + c, new QTableWidgetItem(cells[c]));
}
// The order is the offer grids' column order. pickOffer depends on it, reading the id from column
// 0 and the earned points from column 4.
QStringList offerCells(const LoyaltyOffer& o) {
    return {o.id, o.name, o.offer, o.onSale, o.earnPoint};
}
}  // namespace

// Builds the panel and its side frames, all hidden, and then connects them. The widgets made here
// are the ones tiePaymentBoxes binds to the model, so that has to run afterwards; from then on
// handlers work by pulling the boxes into model_, changing it and pushing it back.
void frmSale1::layOutPayment() {
    auto box = [this](QWidget* parent, const char* name) {
        auto* e = Named(new QLineEdit(parent), name);
        e->installEventFilter(this);
        return e;
    };
    auto figure = [this](QWidget* parent, const char* name, bool negative = false) {
        return new NumberBox(parent, name, NumberKind{negative, false}, this);
    };
    auto button = [this](QWidget* parent, const char* name, const QString& caption) {
        auto* b = Named(new QPushButton(caption, parent), name);
        b->installEventFilter(this);
        return b;
    };
    auto combo = [this](QWidget* parent, const char* name) {
        auto* c = Named(new QComboBox(parent), name);
        c->installEventFilter(this);
        return c;
    };
    Frame9 = Named(new QFrame(this), "Frame9");
    Frame9->setFrameShape(QFrame::Box);
    Frame9->setAutoFillBackground(true);
    SSTab1 = Named(new QTabWidget(Frame9), "SSTab1");
    Command2 = button(Frame9, "Command2", QStringLiteral("Close"));
    cmdnew = button(Frame9, "cmdnew", QStringLiteral("&Save F5"));
    cmdSavePrint = button(Frame9, "cmdSavePrint", QStringLiteral("&Print"));
    auto* f9 = new QVBoxLayout(Frame9);
    f9->addWidget(SSTab1, 1);
    auto* f9b = new QHBoxLayout;
    f9b->addStretch(1);
    f9b->addWidget(cmdnew);
    f9b->addWidget(cmdSavePrint);
    f9b->addWidget(Command2);
    f9->addLayout(f9b);

    // Tab "Payment Details".
    auto* pay = new QWidget;
    txtAcName = box(pay, "txtAcName");
    txtAcNo = box(pay, "txtAcNo");
    ListofCustomer = Named(new QTreeWidget(pay), "ListofCustomer");
    ListofCustomer->setHeaderLabels(AltAccountListHeadings());
    ListofCustomer->installEventFilter(this);
    ListofCustomer->setRootIsDecorated(false);
    ListofCustomer->hide();
    CLimit = Named(new QLabel(pay), "CLimit");
    TotalPurchase = Named(new QLabel(pay), "TotalPurchase");
    BALLIMIT = Named(new QLabel(pay), "BALLIMIT");
    // The cash is what the other tenders leave of the bill: it may fall below 0.
    txtCashAmt = figure(pay, "txtCashAmt", true);
    txtCardAmt = figure(pay, "txtCardAmt");
    txtChequeAmt = figure(pay, "txtChequeAmt");
    txtCreditAmt = figure(pay, "txtCreditAmt");
    txtVoucher = figure(pay, "txtVoucher");
    // Disabling stops typing, not setText: the paper and coupon vouchers write their totals here
    // from code. Option4's handler opens the box for typing.
    txtVoucher->setEnabled(false);
    txtCashinHandAcName = combo(pay, "txtCashinHandAcName");
    txtCardACName = combo(pay, "txtCardACName");
    txtChequeACName = combo(pay, "txtChequeACName");
    Check1 = Named(new QCheckBox(QStringLiteral("by Credit Note"), pay), "Check1");
    txtByCreditNoteno = combo(pay, "txtByCreditNoteno");
    txtByCreditNoteno->setEnabled(false);
    Check7 = Named(new QCheckBox(QStringLiteral("Redim Vouchers(Payment)"), pay), "Check7");
    Frame5 = Named(new QFrame(pay), "Frame5");
    Frame5->setFrameShape(QFrame::Box);
    Option1 = Named(new QRadioButton(QStringLiteral("Sodexo vouchers"), Frame5), "Option1");
    Option2 = Named(new QRadioButton(QStringLiteral("Quopn"), Frame5), "Option2");
    Option3 = Named(new QRadioButton(QStringLiteral("Non"), Frame5), "Option3");
    Option4 = Named(new QRadioButton(QStringLiteral("My Quopns"), Frame5), "Option4");
    txtLoyaltyID = Named(new QLabel(Frame5), "txtLoyaltyID");
    auto* f5 = new QGridLayout(Frame5);
    f5->addWidget(new QLabel(QStringLiteral("by Voucher "), Frame5), 0, 0, 1, 2);
    f5->addWidget(Option1, 1, 0);
    f5->addWidget(Option2, 1, 1);
    f5->addWidget(Option3, 2, 0);
    f5->addWidget(Option4, 2, 1);
    f5->addWidget(txtLoyaltyID, 3, 0, 1, 2);
    Frame5->hide();
    MSOffer2 = bareGrid(pay, "MSOffer2", 5, {1, 1800, 2000, 800, 500});
    MSOffer2->hide();
    txtDiscRs = figure(pay, "txtDiscRs");
    txtAddCharge = figure(pay, "txtAddCharge");
    txtRecAmt = figure(pay, "txtRecAmt");
    txtRefund = Named(new QLabel(pay), "txtRefund");
    txtDRamt = figure(pay, "txtDRamt");
    txtMode = combo(pay, "txtMode");
    txtMode->addItems({QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("Cheque")});
    auto* pg = new QGridLayout(pay);
    // r is the next free row, shared by reference with the row helper. Widgets placed with fixed
    // numbers, such as the credit captions in column 3, stand beside these rows and must be moved
    // by hand if a row is put in above them.
    int r = 0;
    auto row = [&](const QString& cap, QWidget* a, QWidget* b = nullptr) {
        pg->addWidget(new QLabel(cap, pay), r, 0);
        pg->addWidget(a, r, 1);
        if (b) pg->addWidget(b, r, 2);
        ++r;
    };
    row(QStringLiteral("Customer"), txtAcName, txtAcNo);
    pg->addWidget(ListofCustomer, r++, 0, 1, 4);
    pg->addWidget(CLimit, 0, 3);
    pg->addWidget(TotalPurchase, 1, 3);
    pg->addWidget(BALLIMIT, 2, 3);
    row(QStringLiteral("Cash in Hand"), txtCashAmt, txtCashinHandAcName);
    row(QStringLiteral("Visa / Master / debit /Credit cards"), txtCardAmt, txtCardACName);
    row(QStringLiteral("by Cheque  /  DD"), txtChequeAmt, txtChequeACName);
    row(QStringLiteral("On Credit"), txtCreditAmt);
    pg->addWidget(Check7, r, 0);
    pg->addWidget(txtVoucher, r++, 1);
    pg->addWidget(Check1, r, 0);
    pg->addWidget(txtByCreditNoteno, r++, 1);
    pg->addWidget(Frame5, 3, 3, 4, 1);
    pg->addWidget(MSOffer2, 7, 3, 3, 1);
    row(QStringLiteral("Discount Rs"), txtDiscRs);
    row(QStringLiteral("Add Amt"), txtAddCharge);
    row(QStringLiteral("Rec Amt"), txtRecAmt, txtRefund);
    row(QStringLiteral("Received amt:"), txtDRamt, txtMode);
    pg->setRowStretch(r, 1);
    SSTab1->addTab(pay, QStringLiteral("Payment Details"));

    // Tab "Customer Details".
    auto* cus = new QWidget;
    txtMobile = box(cus, "txtMobile");
    txtEmail = box(cus, "txtEmail");
    chkemail = Named(new QCheckBox(QStringLiteral("Search by Email "), cus), "chkemail");
    chkSMS = Named(new QCheckBox(QStringLiteral("SMS"), cus), "chkSMS");
    txtCustomerName = box(cus, "txtCustomerName");
    txtAdd1 = box(cus, "txtAdd1");
    txtAdd2 = box(cus, "txtAdd2");
    txtArea = box(cus, "txtArea");
    txtCity = box(cus, "txtCity");
    txtAdd3 = box(cus, "txtAdd3");
    txtPhone = box(cus, "txtPhone");
    txtFMobile1 = box(cus, "txtFMobile1");
    txtFName1 = box(cus, "txtFName1");
    txtFmobile2 = box(cus, "txtFmobile2");
    txtFName2 = box(cus, "txtFName2");
    txtCDisc = figure(cus, "txtCDisc");
    txtOpPoint = figure(cus, "txtOpPoint");
    txtGSTNo = box(cus, "txtGSTNo");
    txtRegistationtype = combo(cus, "txtRegistationtype");
    txtRegistationtype->addItems({QStringLiteral("Regular"), QStringLiteral("Composition"),
                                  QStringLiteral("Consumer"), QStringLiteral("Unregistered"),
                                  QStringLiteral("Unknown")});
    // A filled combo box would otherwise show its first entry, and pulling the fields would give
    // the customer a registration type nobody chose.
    txtRegistationtype->setCurrentIndex(-1);
    txtPoints = Named(new QLabel(cus), "txtPoints");
    txtOutStanding = box(cus, "txtOutStanding");
    txtOutStanding->setReadOnly(true);
    cmdUpdate = button(cus, "cmdUpdate", QStringLiteral("Update"));
    txtFrom = new DateBox(cus, "txtFrom", QStringLiteral("From:"), false, this);
    txtUpto = new DateBox(cus, "txtUpto", QStringLiteral("Upto:"), false, this);
    Command7 = button(cus, "Command7", QStringLiteral("Filter"));
    LVCustomer = Named(new QTreeWidget(cus), "LVCustomer");
    LVCustomer->setHeaderLabels(CustomerSearchHeadings());
    LVCustomer->setRootIsDecorated(false);
    LVCustomer->installEventFilter(this);
    LVCustomer->hide();
    // The first column, the mobile, gets 1500 / 15 = 100 pixels; the other three get 2500 / 15 =
    // 166.
    for (int i = 0; i < 4; ++i) LVCustomer->setColumnWidth(i, (i ? 2500 : 1500) / 15);
    MSGridCustomerSale = bareGrid(
        cus, "MSGridCustomerSale", 15,
        {1, 300, 1250, 1200, 1500, 2500, 1200, 1000, 1200, 1000, 1000, 1000, 1000, 1000, 1500});
    // Column 0 has no heading, so the model's headings start at column 1, as do the cells that
    // FillCustomerSales writes.
    MSGridCustomerSale->setHorizontalHeaderLabels(QStringList{QString()} + CustomerBillHeadings());
    // No heading cut where the twips give too little room.
    for (int i = 1; i < 15; ++i)
        MSGridCustomerSale->setColumnWidth(
            i, std::max(MSGridCustomerSale->columnWidth(i),
                        MSGridCustomerSale->horizontalHeader()->sectionSizeHint(i) + 12));
    auto* cg = new QGridLayout(cus);
    int cr = 0, cc = 0;
    // A caption and its box take two columns, and at eight the position wraps, so a row holds four
    // pairs. The widgets added without this helper advance cc themselves and do not wrap.
    auto put = [&](const QString& cap, QWidget* w) {
        cg->addWidget(new QLabel(cap, cus), cr, cc);
        cg->addWidget(w, cr, cc + 1);
        cc += 2;
        if (cc >= 8) {
            cc = 0;
            ++cr;
        }
    };
    put(QStringLiteral("Mobile"), txtMobile);
    put(QStringLiteral("Email"), txtEmail);
    cg->addWidget(chkemail, cr, cc++);
    cg->addWidget(chkSMS, cr, cc++);
    cc += 2;
    cc = 0;
    ++cr;
    put(QStringLiteral("Customer"), txtCustomerName);
    put(QStringLiteral("Address"), txtAdd1);
    put(QStringLiteral("Address"), txtAdd2);
    put(QStringLiteral("Area"), txtArea);
    put(QStringLiteral("City"), txtCity);
    put(QStringLiteral("Land Mark."), txtAdd3);
    put(QStringLiteral("Phone."), txtPhone);
    put(QStringLiteral("GSTIN"), txtGSTNo);
    put(QStringLiteral("Mobile"), txtFMobile1);
    put(QStringLiteral("person 1"), txtFName1);
    put(QStringLiteral("Mobile"), txtFmobile2);
    put(QStringLiteral("person 2"), txtFName2);
    put(QStringLiteral("Disc%"), txtCDisc);
    put(QStringLiteral("Op. Points:"), txtOpPoint);
    put(QStringLiteral("Registration type*"), txtRegistationtype);
    // The fifteen pairs above fill three rows and six columns of a fourth, so this button lands in
    // column 6 and the points caption in column 7, just completing the row. One more pair would
    // push them past the eight columns.
    cg->addWidget(cmdUpdate, cr, cc++);
    cg->addWidget(txtPoints, cr, cc++);
    cc = 0;
    ++cr;
    put(QStringLiteral("From:"), txtFrom);
    put(QStringLiteral("Upto:"), txtUpto);
    cg->addWidget(Command7, cr, cc++);
    cg->addWidget(new QLabel(QStringLiteral("Outstanding"), cus), cr, cc++);
    cg->addWidget(txtOutStanding, cr, cc++);
    ++cr;
    cg->addWidget(LVCustomer, cr++, 0, 1, 8);
    cg->addWidget(MSGridCustomerSale, cr, 0, 1, 8);
    cg->setRowStretch(cr, 1);
    SSTab1->addTab(cus, QStringLiteral("Customer Details"));
    Frame9->hide();

    // Paper vouchers.
    fSodexoVoucher = Named(new QFrame(pay), "fSodexoVoucher");
    fSodexoVoucher->setFrameShape(QFrame::Box);
    fSodexoVoucher->setAutoFillBackground(true);
    // Column 1 holds the voucher's id, 2 its code and 3 its amount. cmdSodexoDelete_Click and
    // SumVoucherGrid read columns 1 and 3 by number.
    MSGridSodexoVoucher = bareGrid(fSodexoVoucher, "MSGridSodexoVoucher", 4, {5, 900, 3500, 1500});
    MSGridSodexoVoucher->setHorizontalHeaderLabels({QString(), QStringLiteral("ID"),
                                                    QStringLiteral("vOUCHER CODE/ ID"),
                                                    QStringLiteral("aMOUNT")});
    txtSodexoVoucherCode = box(fSodexoVoucher, "txtSodexoVoucherCode");
    txtVoucherAmount = figure(fSodexoVoucher, "txtVoucherAmount");
    cmdSodexoDelete = button(fSodexoVoucher, "cmdSodexoDelete", QStringLiteral("Delete"));
    cmdSodexoClose = button(fSodexoVoucher, "cmdSodexoClose", QStringLiteral("Close"));
    auto* sv = new QGridLayout(fSodexoVoucher);
    sv->addWidget(new QLabel(QStringLiteral("Sodexo vochers"), fSodexoVoucher), 0, 0, 1, 4);
    sv->addWidget(MSGridSodexoVoucher, 1, 0, 1, 4);
    sv->addWidget(new QLabel(QStringLiteral("Voucher Code / No"), fSodexoVoucher), 2, 0);
    sv->addWidget(txtSodexoVoucherCode, 2, 1);
    sv->addWidget(new QLabel(QStringLiteral("Voucher Amount"), fSodexoVoucher), 2, 2);
    sv->addWidget(txtVoucherAmount, 2, 3);
    sv->addWidget(cmdSodexoDelete, 3, 2);
    sv->addWidget(cmdSodexoClose, 3, 3);
    fSodexoVoucher->hide();
    // Beside the voucher kinds, where the coupon frame stands too.
    pg->addWidget(fSodexoVoucher, 0, 4, r, 1);
    // Creates FTECHCorvel, so it must come before the frame is placed in the grid.
    layOutCoupons(pay);
    pg->addWidget(FTECHCorvel, 0, 4, r, 1);

    // The offers within reach.
    Frame_Offers = Named(new QFrame(this), "Frame_Offers");
    Frame_Offers->setFrameShape(QFrame::Box);
    Frame_Offers->setAutoFillBackground(true);
    MSOffers = bareGrid(Frame_Offers, "MSOffers", 5, {1, 1800, 2000, 800, 500});
    Label52 = Named(new QLabel(QStringLiteral("X"), Frame_Offers), "Label52");
    // A label has no clicked signal; the event filter is what lets the form notice a press on the
    // X.
    Label52->installEventFilter(this);
    auto* fo = new QGridLayout(Frame_Offers);
    fo->addWidget(new QLabel(QStringLiteral("Offiers"), Frame_Offers), 0, 0);
    fo->addWidget(Label52, 0, 1, Qt::AlignRight);
    fo->addWidget(MSOffers, 1, 0, 1, 2);
    Frame_Offers->hide();
    for (QTableWidget* g : {MSOffers, MSOffer2}) {
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
    }
    // The model cannot draw, so it calls back into the form when offers should be shown. The
    // callback holds this, so it must not be called once the form is gone.
    model_->showOffersInReach = [this] { ShowOffersInReach(); };

    QStringList accounts;
    // The leading :: picks the free function, as the member of the same name would otherwise hide
    // it. Its rows carry the account number at 0 and the name at 1. This runs outside any handler,
    // so a failure here leaves the layout unfinished.
    for (const QStringList& a : ::FillAccountList(gCompanyConn, QString())) accounts << a[1];
    for (QComboBox* c : {txtCashinHandAcName, txtCardACName, txtChequeACName}) {
        c->setEditable(true);
        c->addItems(accounts);
        c->setCurrentIndex(-1);
    }

    // The loyalty id is cleared in the model as well as in the label: the two are tied, and the
    // next push would otherwise bring the old id back on screen.
    connect(Command2, &QPushButton::clicked, this, Guarded([this] {
                MSOffer2->hide();
                txtLoyaltyID->clear();
                model_->header.loyaltyId.clear();
                Frame9->hide();
            }));
    // textEdited answers to typing alone, so the names set by code elsewhere do not refill the
    // list. A failed lookup is passed over, since a message at each key would break off the
    // typing.
    connect(txtAcName, &QLineEdit::textEdited, this, [this] {
        try {
            FillAccountList();
        } catch (const AppError&) {
        }
    });
    // A number that is unknown, or still half typed, leaves the name as it stands.
    connect(txtAcNo, &QLineEdit::textEdited, this, Guarded([this] {
                if (const QString n = AccountNameOfNo(gCompanyConn, txtAcNo->text()); !n.isEmpty())
                    txtAcName->setText(n);
            }));
    PartyBox party{txtAcName, ListofCustomer, txtICode, Guarded([this] { takeParty(); }),
                   Guarded([this] { partyByName(); })};
    party.open = Guarded([this] {
        FillAccountList();
        ListofCustomer->show();
    });
    party.code = txtAcNo;
    // The result is carried out through found because the guarded call gives none back; it stays
    // false if partyByNo does not finish.
    party.byCode = [this] {
        bool found = false;
        Guarded([&] { found = partyByNo(); })();
        return found;
    };
    party.escape = [] {};
    partyBox(party);
    connect(LVCustomer, &QTreeWidget::itemDoubleClicked, this, Guarded([this](QTreeWidgetItem* it) {
                txtMobile->setText(it->text(0));
                txtCustomerName->setText(it->text(1));
                txtEmail->setText(it->text(2));
                txtAdd1->setText(it->text(3));
                LVCustomer->hide();
                // The list gives just four fields. Ending on the mobile box means that leaving it
                // runs LoadShopCustomer, which loads the customer and the bills from that number.
                txtMobile->setFocus();
            }));
    connect(txtMobile, &QLineEdit::textEdited, this, Guarded([this] {
                // The list follows the text as it stands.
                if (txtMobile->text().isEmpty())
                    LVCustomer->hide();
                else
                    FillCustomerSearchList(false);
            }));
    connect(txtEmail, &QLineEdit::textChanged, this, Guarded([this] {
                // Without the tick the email is plain entry and starts no search.
                if (!chkemail->isChecked()) return;
                if (txtEmail->text().isEmpty())
                    LVCustomer->hide();
                else
                    FillCustomerSearchList(true);
            }));
    connect(cmdUpdate, &QPushButton::clicked, this, Guarded([this] { cmdUpdate_Click(); }));
    connect(cmdnew, &QPushButton::clicked, this, Guarded([this] { saveBill(); }));
    connect(cmdSavePrint, &QPushButton::clicked, this,
            Guarded([this] { printAfterSave(BillDestination::Screen); }));
    connect(Command7, &QPushButton::clicked, this, Guarded([this] { FillCustomerSales(); }));
    // balanceCash begins with a pull. During a push some boxes still hold old values, and pulling
    // them then would overwrite the model's new figures, so the flag keeps this handler out until
    // the push is over.
    connect(txtVoucher, &QLineEdit::textChanged, this, Guarded([this] {
                if (!pushing_) balanceCash();
            }));
    // The model is told first and returns the notes to choose from. The combo is rebuilt before
    // the push, so that the push finds the entries in place when it shows the chosen note.
    // Clearing and filling it does not start the handler below, as activated answers to the user's
    // choice alone.
    connect(Check1, &QCheckBox::clicked, this, Guarded([this](bool on) {
                pull();
                const QList<CreditNote> notes = model_->tickCreditNote(on);
                txtByCreditNoteno->clear();
                for (const CreditNote& n : notes) txtByCreditNoteno->addItem(n.number);
                txtByCreditNoteno->setCurrentIndex(-1);
                txtByCreditNoteno->setEnabled(on);
                push();
            }));
    connect(txtByCreditNoteno, &QComboBox::activated, this, Guarded([this] {
                pull();
                model_->chooseCreditNote(txtByCreditNoteno->currentText());
                push();
            }));
    connect(Check7, &QCheckBox::clicked, this,
            Guarded([this] { Frame5->setVisible(!Frame5->isVisible()); }));
    // Opening the frame also refreshes the voucher amount, because FillVoucherGrid writes the
    // total of the bill's vouchers into txtVoucher.
    connect(Option1, &QRadioButton::clicked, this, Guarded([this] {
                MSOffer2->hide();
                fSodexoVoucher->show();
                fSodexoVoucher->raise();
                FillVoucherGrid();
                txtSodexoVoucherCode->setFocus();
            }));
    connect(Option2, &QRadioButton::clicked, this, Guarded([this] { showCouponFrame(); }));
    connect(Option3, &QRadioButton::clicked, this, Guarded([this] {
                fSodexoVoucher->hide();
                MSOffer2->hide();
            }));
    // The grid is shown even when there are no offers, then with two blank rows.
    connect(Option4, &QRadioButton::clicked, this, Guarded([this] {
                fSodexoVoucher->hide();
                FillLoyaltyOffers();
                MSOffer2->show();
                txtVoucher->setEnabled(true);
            }));
    connect(MSOffer2, &QTableWidget::cellClicked, this,
            Guarded([this](int row) { pickOffer(row); }));
    connect(cmdSodexoDelete, &QPushButton::clicked, this,
            Guarded([this] { cmdSodexoDelete_Click(); }));
    // The amount is summed again from the rows on screen, without another read of the vouchers.
    connect(cmdSodexoClose, &QPushButton::clicked, this, Guarded([this] {
                fSodexoVoucher->hide();
                SumVoucherGrid();
            }));
}

// Binds each box once to its field in the model, and pull and push both run from that one table.
// The table holds the addresses of fields inside model_, so the model object must stay in place;
// loading another bill has to change its contents and not replace it.
void frmSale1::tiePaymentBoxes() {
    AltHeader& h = model_->header;
    ShopCustomer& c = model_->customer;
    paymentFields_.textKept(txtAcName, &h.acName)
        .textKept(txtAcNo, &h.acNo)
        .figures({{txtCardAmt, &h.card}, {txtChequeAmt, &h.cheque}, {txtCreditAmt, &h.credit},
                  {txtVoucher, &h.voucher}, {txtCashAmt, &h.cash}, {txtDiscRs, &h.discRs},
                  {txtAddCharge, &h.addCharge}, {txtRecAmt, &h.received}, {txtDRamt, &h.drAmt}})
        .choice(txtMode, &h.drMode)
        .label(txtRefund, &h.refund)
        .choice(txtByCreditNoteno, &h.creditNote)
        .label(txtLoyaltyID, &h.loyaltyId);
    // A customer box added to the screen needs a pair here too, or neither pull nor push will
    // carry it.
    for (const auto& [box, field] : BoxFields::Texts{
             {txtMobile, &c.mobile}, {txtEmail, &c.email}, {txtCustomerName, &c.name},
             {txtAdd1, &c.add1}, {txtAdd2, &c.add2}, {txtArea, &c.area}, {txtCity, &c.city},
             {txtAdd3, &c.add3}, {txtFMobile1, &c.fmobile1}, {txtFName1, &c.fname1},
             {txtFmobile2, &c.fmobile2}, {txtFName2, &c.fname2}})
        paymentFields_.textKept(box, field);
    paymentFields_.figures({{txtCDisc, &c.disc}, {txtOpPoint, &c.opPoint}})
        .textKept(txtGSTNo, &c.gstNo)
        .choice(txtRegistationtype, &c.regType)
        .label(txtPoints, &model_->pointsCaption);
}

// Takes the tied boxes into the model, then what the table does not cover. The mobile is tied to
// the customer, so it is copied to the bill's header from there, after the pull.
void frmSale1::pullPayment() {
    paymentFields_.pull();
    model_->header.mobile = model_->customer.mobile;
    // A date box without a date gives an invalid QDate, which is what Tender tests for before it
    // fills the box.
    model_->historyFrom = txtFrom->date().value_or(QDate());
    model_->historyUpto = txtUpto->date().value_or(QDate());
}

void frmSale1::pushPayment() {
    // Compared before the push, since afterwards the box and the model agree and the change could
    // no longer be seen.
    const bool voucherChanged = txtVoucher->value() != model_->header.voucher;
    // Holds back the handler on txtVoucher while the boxes are being written one after another.
    pushing_ = true;
    paymentFields_.push();
    pushing_ = false;
    // The voucher amount set by the model rebalances the cash too.
    if (voucherChanged) balanceCash();
}

// Opens the payment panel if the model agrees. The boxes are pulled first so that the model judges
// the bill as it stands on screen; when tender returns false the panel stays as it was and nothing
// is pushed.
void frmSale1::Tender() {
    pull();
    if (!model_->tender(Today())) return;
    Frame9->show();
    Frame9->raise();
    SSTab1->setCurrentIndex(0);
    // The history dates are not in the tied table, so they are set by hand. Left out, the next
    // pull would replace the model's dates with whatever the boxes held before.
    if (model_->historyFrom.isValid()) txtFrom->setDate(model_->historyFrom);
    txtUpto->setDate(model_->historyUpto);
    push();
    txtRecAmt->setFocus();
}

// Refills the list for the name typed so far, without showing it. The rows carry the number in
// column 0 and the name in column 1, as takeParty expects. With no match there is no first item,
// hence no current one.
void frmSale1::FillAccountList() {
    ListofCustomer->clear();
    for (const QStringList& r : ::FillAccountList(gCompanyConn, txtAcName->text()))
        new QTreeWidgetItem(ListofCustomer, r);
    ListofCustomer->setCurrentItem(ListofCustomer->topLevelItem(0));
}

void frmSale1::takeParty() {
    QTreeWidgetItem* it = ListofCustomer->currentItem();
    // An empty list has no current item; the party then stays as it was.
    if (!it) return;
    txtAcName->setText(it->text(1));
    txtAcNo->setText(it->text(0));
    ListofCustomer->hide();
    txtAcName->setFocus();
    // Comes last, because the summary pulls the boxes and must find the new party in them.
    ShowCreditSummary();
}

// Finds the number for the name in the box. A name that matches no account leaves the number
// alone, and the credit figures are refreshed either way.
void frmSale1::partyByName() {
    if (const QString no = GetAcNo(gCompanyConn, txtAcName->text()); !no.isEmpty())
        txtAcNo->setText(no);
    ShowCreditSummary();
}

// The reverse of partyByName, with a result that tells the caller whether the number is a known
// account.
bool frmSale1::partyByNo() {
    const QString n = AccountNameOfNo(gCompanyConn, txtAcNo->text());
    if (!n.isEmpty()) txtAcName->setText(n);
    ShowCreditSummary();
    return !n.isEmpty();
}

// Shows the credit standing of the party now in the boxes. The model works out the figures first
// and the three captions are then read from it.
void frmSale1::ShowCreditSummary() {
    pull();
    // The party chosen, before or after the lines: its place of supply splits
    // the tax, and the totals shown follow.
    if (model_->followPartyState()) push();
    model_->showCreditSummary();
    CLimit->setText(model_->credit.limitCaption());
    TotalPurchase->setText(model_->credit.totalCaption());
    BALLIMIT->setText(model_->credit.balanceCaption());
}

// Refills the customer list from the mobile or the email. No match hides it. A match opens it for
// a mobile search but not for an email one, which refills a list already open or leaves it closed.
void frmSale1::FillCustomerSearchList(bool byEmail) {
    LVCustomer->clear();
    const QList<QStringList> rows = ::FillCustomerSearchList(
        gCompanyConn, byEmail ? txtEmail->text() : txtMobile->text(), byEmail);
    for (const QStringList& r : rows) new QTreeWidgetItem(LVCustomer, r);
    LVCustomer->setCurrentItem(LVCustomer->topLevelItem(0));
    if (rows.isEmpty())
        LVCustomer->hide();
    else if (!byEmail)
        LVCustomer->show();
}

// The pull hands the typed mobile to the model, which loads the customer, and the push shows the
// result. It must come before FillCustomerSales, whose own pull would otherwise take the old boxes
// back over what was loaded.
void frmSale1::LoadShopCustomer() {
    pull();
    model_->loadShopCustomer();
    push();
    FillCustomerSales();
}

void frmSale1::FillCustomerSales() {
    pull();
    model_->fillCustomerSales();
    // Emptied before the test for a mobile, so that a blank number leaves no earlier customer's
    // bills or outstanding amount on screen.
    MSGridCustomerSale->setRowCount(0);
    txtOutStanding->clear();
    if (model_->customer.mobile.trimmed().isEmpty()) return;
    const QList<CustomerBillRow>& rows = model_->history.rows;
    // Cells start at column 1; the narrow column 0 stays blank.
    for (int i = 0; i < rows.size(); ++i) setRow(MSGridCustomerSale, i, rows[i].cells, 1);
    if (!rows.isEmpty()) {
        // The last row is set apart in bold on red, over columns 1 to 11. With six rows that is
        // index 5; a lone row is marked as well.
        const int last = int(rows.size()) - 1;
        QFont bold = MSGridCustomerSale->font();
        bold.setBold(true);
        for (int c = 1; c <= 11; ++c) {
            QTableWidgetItem* it = MSGridCustomerSale->item(last, c);
            // A row with fewer cells has no item there to colour, so an empty one is made and the
            // band runs unbroken.
            if (!it) MSGridCustomerSale->setItem(last, c, it = new QTableWidgetItem);
            it->setFont(bold);
            it->setBackground(QColor(255, 100, 100));
        }
    }
    txtOutStanding->setText(PlainNumber(model_->history.outstanding));
}

void frmSale1::cmdUpdate_Click() {
    pull();
    const AltMessage m = SaveShopCustomer(gCompanyConn, model_->customer, model_->header.acNo);
    tell(m);
    // The focus goes to the box to correct: if the mobile gives a key, it is not the cause and the
    // GSTIN box is chosen, otherwise the mobile.
    if (m.icon == AltMessage::Critical)
        (CustomerMobileKey(model_->customer.mobile) ? static_cast<QWidget*>(txtGSTNo) : txtMobile)
            ->setFocus();
}

// Lets the model work out the cash again from the tenders on screen. The cash box alone is written
// back: this also runs at each change of txtVoucher, and a full push would rewrite the box being
// typed in.
void frmSale1::balanceCash() {
    pull();
    model_->balanceCash();
    ShowFigureKept(txtCashAmt, model_->header.cash);
}

// Lists the vouchers stored for this bill number and this computer, with a blank row at the end:
// two vouchers make three rows.
void frmSale1::FillVoucherGrid() {
    const QList<PaperVoucher> rows = BillVouchers(gCompanyConn, txtBillno->text(), gComputerName);
    MSGridSodexoVoucher->setRowCount(int(rows.size()) + 1);
    // Each cell gets an empty item first, so the blank row has items too; setRow then replaces
    // those of the filled rows.
    for (int r = 0; r < MSGridSodexoVoucher->rowCount(); ++r)
        for (int c = 0; c < 4; ++c) MSGridSodexoVoucher->setItem(r, c, new QTableWidgetItem);
    for (int i = 0; i < rows.size(); ++i)
        setRow(MSGridSodexoVoucher, i,
               {QString::number(rows[i].id), rows[i].number, PlainNumber(rows[i].amount)}, 1);
    // If the total has changed, this fires textChanged and so rebalances the cash.
    txtVoucher->setText(PlainNumber(VoucherTotal(rows)));
}

// Adds up the amounts in column 3 as they are shown. Cells without an item are passed over, and a
// grid with no rows sets the voucher to zero.
void frmSale1::SumVoucherGrid() {
    double s = 0;
    for (int r = 0; r < MSGridSodexoVoucher->rowCount(); ++r)
        if (QTableWidgetItem* it = MSGridSodexoVoucher->item(r, 3)) s += LeadingNumber(it->text());
    txtVoucher->setText(PlainNumber(s));
}

// Runs when the amount box is left, through paymentLeave, and hands the code, amount and bill over
// to be stored.
void frmSale1::takeVoucher() {
    VoucherEntry e;
    e.billAmt = LeadingNumber(txtBamt->text());
    e.billNo = txtBillno->text();
    e.dateText = Avdate->text();
    e.code = txtSodexoVoucherCode->text();
    // A blank box is not read, so the entry keeps its starting amount and blank is not turned into
    // a typed figure.
    if (!txtVoucherAmount->text().trimmed().isEmpty()) e.amount = txtVoucherAmount->value();
    e.sodexoChosen = Option1->isChecked();
    // A message coming back means the voucher was not taken: it is told and both boxes keep their
    // text for correction. No message means it was, and the list is read again to include it.
    if (const std::optional<AltMessage> m = TakePaperVoucher(gCompanyConn, gComputerName, e)) {
        tell(*m);
        return;
    }
    txtSodexoVoucherCode->clear();
    txtVoucherAmount->clear();
    FillVoucherGrid();
}

void frmSale1::cmdSodexoDelete_Click() {
    // Taken before the question is asked, so the answer applies to the row that was selected then.
    const int row = MSGridSodexoVoucher->currentRow();
    const bool yes =
        prompts().ask(CompanyTitle(), QStringLiteral("DO YOU WANT TO DELETE THIS ENTRY ? "),
                      Icon::Critical) == Answer::Yes;
    // With no row selected currentRow is -1, and the blank last row has no id; a Yes in either
    // case deletes nothing. The refill below runs after a No as well and brings the voucher amount
    // back to the stored total.
    if (yes && row >= 0)
        if (QTableWidgetItem* it = MSGridSodexoVoucher->item(row, 1); it && !it->text().isEmpty())
            DeleteVoucherById(gCompanyConn, it->text().toLongLong());
    FillVoucherGrid();
}

// Called by the model through the callback set in layOutPayment, so it reads the bill amount from
// the header and not from a box. Without offers it returns before showing the frame.
void frmSale1::ShowOffersInReach() {
    MSOffers->setRowCount(2);
    MSOffers->clearContents();
    const QList<LoyaltyOffer> offers =
        ::OffersInReach(gCompanyConn, LeadingNumber(model_->header.billAmt));
    if (offers.isEmpty()) return;
    MSOffers->setRowCount(int(offers.size()) + 1);
    // The id is dropped and the rest written from column 1, so the columns match those of MSOffer2
    // while column 0 stays blank. This grid is for reading; choosing is done in MSOffer2.
    for (int i = 0; i < offers.size(); ++i) setRow(MSOffers, i, offerCells(offers[i]).mid(1), 1);
    // At most 480 wide and 8 pixels in from the right edge: a form 1000 wide puts it at 512. A
    // form 400 wide gets a frame of 400, and the left edge is held at 0 instead of -8.
    Frame_Offers->resize(std::min(width(), 480), 160);
    Frame_Offers->move(std::max(0, width() - Frame_Offers->width() - 8), 60);
    Frame_Offers->show();
    Frame_Offers->raise();
}

// Fills the offers to choose from, using the bill amount on screen. Here the id is kept in column
// 0 for pickOffer. Three offers give four rows, the last one blank.
void frmSale1::FillLoyaltyOffers() {
    MSOffer2->setRowCount(2);
    MSOffer2->clearContents();
    const QList<LoyaltyOffer> offers =
        ::FillLoyaltyOffers(gCompanyConn, LeadingNumber(txtBamt->text()));
    if (offers.isEmpty()) return;
    MSOffer2->setRowCount(int(offers.size()) + 1);
    for (int i = 0; i < offers.size(); ++i) setRow(MSOffer2, i, offerCells(offers[i]));
    MSOffer2->show();
}

void frmSale1::pickOffer(int row) {
    QTableWidgetItem* id = MSOffer2->item(row, 0);
    // A click on a blank row finds no id and changes nothing.
    if (!id || id->text().isEmpty()) return;
    pull();
    // The cell with the points may be missing; an empty text is passed then. The pull before and
    // the push after keep what was typed and bring the model's changes to the screen.
    model_->pickOffer(id->text(), MSOffer2->item(row, 4) ? MSOffer2->item(row, 4)->text() : "");
    push();
}

// True means the box is one this panel prepares on entry, false that it did nothing with it.
bool frmSale1::paymentEnter(QWidget* w) {
    if (w == txtAcName) {
        hint(
            QStringLiteral("Entre Customer Name , Press F10 for New Customer, Press F4 for Select "
                           "Customer"));
        return true;
    }
    if (w == txtMobile) {
        LVCustomer->raise();
        return true;
    }
    if (w == txtRecAmt) {
        QPalette p = txtRecAmt->palette();
        // Tints the background while the received amount has the focus; paymentLeave puts the
        // default palette back.
        p.setColor(QPalette::Base, QColor(255, 224, 192));
        txtRecAmt->setPalette(p);
        return true;
    }
    if (w == txtDiscRate || w == txtDiscAmt || w == txtAddCharge) {
        // Put off to the next turn of the event loop, as the mouse press that brought the focus
        // would otherwise undo the selection. The cast relies on the three boxes named above being
        // line edits, so a widget of another kind must not join that test.
        QTimer::singleShot(0, w, [e = static_cast<QLineEdit*>(w)] { e->selectAll(); });
        return true;
    }
    return false;
}

// Does the work due when a box loses the focus. Most cases go through recompute, which wraps a
// change to the model in a pull and a push so that typed figures are neither missed nor lost.
bool frmSale1::paymentLeave(QWidget* w) {
    auto recompute = [this](auto fn) {
        pull();
        fn();
        push();
    };
    if (w == txtAcName) {
        // F2 moves the focus from the name into the list; a half-typed name must not be looked up
        // at that moment, since the party is about to be picked there.
        if (!ListofCustomer->hasFocus()) partyByName();
    } else if (w == txtMobile) {
        LoadShopCustomer();
    } else if (w == txtRecAmt) {
        txtRecAmt->setPalette(QPalette());
        recompute([this] { model_->leaveReceived(); });
    } else if (w == txtDiscRate || w == txtAddCharge || w == txtReturnAmt) {
        pull();
        // Checked on the pulled figures before the totals are worked out, so a refused figure does
        // not reach them.
        if (refuseFigure(model_->billFigureRefusal(false))) return true;
        recompute([this] { model_->calcBillTotals(); });
    } else if (w == txtDiscRs) {
        // The order is turned round here: the rate has to be derived from the rupee amount before
        // there is a bill figure to check.
        recompute([this] { model_->discountRsToRate(); });
        refuseFigure(model_->billFigureRefusal(false));
    } else if (w == txtCreditAmt || w == txtCardAmt || w == txtChequeAmt) {
        balanceCash();
    } else if (w == txtByCreditNoteno) {
        // A disabled or empty combo has no note to apply, so passing through it leaves the model
        // alone.
        if (txtByCreditNoteno->isEnabled() && !txtByCreditNoteno->currentText().isEmpty())
            recompute([this] { model_->chooseCreditNote(txtByCreditNoteno->currentText()); });
    } else if (w == txtVoucherAmount) {
        takeVoucher();
    } else if (couponLeave(w)) {
    } else {
        // Reached when couponLeave has disowned the box too. Its work is done inside the condition
        // above, which is why that branch is empty.
        return false;
    }
    return true;
}

// True means the key has been dealt with here, false that it is left to others. The order of the
// tests matters little, as each begins with the widget it is for.
bool frmSale1::paymentKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool esc = key == Qt::Key_Escape;
    if (w == txtAcName && key == Qt::Key_F2) {
        FillAccountList();
        ListofCustomer->show();
        ListofCustomer->setFocus();
        return true;
    }
    if (w == txtAcNo) {
        if (enter) txtAcName->setFocus();
        if (esc) cmdRefresh->setFocus();
        return enter || esc;
    }
    if (w == LVCustomer && (enter || esc)) {
        auto* list = static_cast<QTreeWidget*>(w);
        // Enter sends the same signal as a double click, so both ways of choosing share one
        // handler. Escape closes the list without choosing.
        if (enter && list->currentItem()) emit list->itemDoubleClicked(list->currentItem(), 0);
        list->hide();
        return true;
    }
    if (w == txtMobile || w == txtEmail) {
        QWidget* next = w == txtMobile ? static_cast<QWidget*>(txtEmail) : txtCustomerName;
        auto* e = static_cast<QLineEdit*>(w);
        // With text in the box, Enter takes the current row if the list is open and then moves on;
        // with none, it opens the list as last filled.
        if (enter && !e->text().trimmed().isEmpty()) {
            if (LVCustomer->isVisible() && LVCustomer->currentItem())
                emit LVCustomer->itemDoubleClicked(LVCustomer->currentItem(), 0);
            LVCustomer->hide();
            // Has to follow the choice above, whose handler puts the focus on txtMobile.
            next->setFocus();
        } else if (enter) {
            LVCustomer->show();
        } else if (esc) {
            LVCustomer->hide();
        } else if (key == Qt::Key_Down && LVCustomer->isVisible()) {
            LVCustomer->setFocus();
        } else {
            return false;
        }
        return true;
    }
    const QList<QWidget*> order = {txtCustomerName, txtAdd1,  txtAdd2,     txtArea,   txtCity,
                                   txtAdd3,         txtPhone, txtFMobile1, txtFName1, txtFmobile2,
                                   txtFName2,       txtCDisc, txtOpPoint,  cmdUpdate};
    // cmdUpdate ends the order and is left out of the test, so the index plus one stays inside the
    // list: from txtOpPoint, at 12, Enter goes to the button at 13. A box added after the button
    // would break this.
    if (enter && order.indexOf(w) >= 0 && w != cmdUpdate) {
        order[order.indexOf(w) + 1]->setFocus();
        return true;
    }
    if ((w == txtRecAmt || w == txtDiscRate) && enter) {
        // Enter here leads to the save's button, which comes with the save.
        return true;
    }
    if (w == txtSodexoVoucherCode || w == txtVoucherAmount) {
        // Enter swaps between the two boxes. Leaving the amount runs takeVoucher, so Enter there
        // hands in the voucher and returns to the code, ready for the next one.
        if (enter)
            (w == txtSodexoVoucherCode ? txtVoucherAmount : txtSodexoVoucherCode)->setFocus();
        if (esc) cmdSodexoClose->setFocus();
        return enter || esc;
    }
    return false;
}
