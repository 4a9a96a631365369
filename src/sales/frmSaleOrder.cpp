/*
 * Drives the sale order entry screen on top of SaleEntryScreen. The constructor creates the
 * widgets, lays them out, wires the keys, then loads lists and settings and asks for a new order
 * number. After that, a change in a box or a move out of it copies the boxes into entry_, lets
 * entry_ work out rates, lines or taxes, and writes the results back to the boxes. entry_ holds
 * the order's header, current line, settings and totals, so the boxes have to be pulled before it
 * calculates and its figures shown afterwards. A change of the order number reads that order,
 * unless filling_ says that code is setting text.
 */
#include "sales/frmSaleOrder.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/card_number.h"
#include "common/clock.h"
#include "common/dates.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "ui/pick_list_ui.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "ui/tree_list_ui.h"
#include "db/app_context.h"
#include "masters/item_list_model.h"
#include "masters/salesmen.h"
#include "sales/frmSaleOrderList.h"
#include "sales/sale_customer_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"
#include "shell/parameter_screen.h"

frmSaleOrder::frmSaleOrder(QWidget* parent)
    : SaleEntryScreen("frmSaleOrder", QStringLiteral("Sale Order Entry"), SaleOrderKind(), parent) {
    accountListKey_ = Qt::Key_F2;
    customerListWidth_ = 700;
    batchListWidth_ = 700;
    tellBatchErrors_ = true;
    clearHidesBatches_ = true;
    // Each row gives mobile, name, email and address, in the same order as customerColumns_ and
    // the headings passed to buildCustomerList. A column added or moved in one of the three has to
    // be added or moved in the others.
    customerRows_ = [](const QString& mobile) {
        QList<QStringList> rows;
        for (const CustomerEntry& c : OrderCustomerList(gCompanyConn, mobile))
            rows << QStringList{c.mobile, c.name, c.email, c.add1};
        return rows;
    };
    // build() creates the widgets that the layout, the key wiring and the loading steps below use
    // through member pointers, so it has to run before them.
    build();
    layoutForm();
    wireSaleKeys({txtQty, txtFree, txtRate, txtDisc, txtIRemark});
    wireOrderKeys();
    SetFormStyle(this);
    txtBamt->setStyleSheet(QStringLiteral("font-size: 28pt;"));

    // Load, in its order.
    txtUserName->setText(gUserName);
    txtLogTime->setText(gLoginTime);
    // NextOrderNo below passes this series to the numbering, so the box needs a value before then.
    // A failed read falls back to SO and lets the screen open.
    try {
        txtSR->setText(SaleOrderSeries(gMainConn, gComputerName));
    } catch (const AppError&) {
        txtSR->setText(QStringLiteral("SO"));
    }
    // The order starts on the account CSALE; the lookup that follows fills in its name and
    // customer type if the account is found.
    txtAcNo->setText(QStringLiteral("CSALE"));
    leaveAcNo();
    FillSalesmanList();
    FillAssignToList();
    FillItemList();
    // The settings have to be loaded before applyAllowModify and before the rate box is enabled or
    // disabled below, because both read entry_->settings.
    LoadOrderSettings();
    FillCustomerList();
    LVCustomer->hide();
    FillAccountList();
    // An account made meanwhile (F10) is offered at once.
    RefreshListsOnReturn(this, [this] { FillAccountList(); });
    applyAllowModify();
    txtRate->setEnabled(entry_->settings.changeSaleRate == 1);
    aVdate->setDate(Today());
    OpCash->setChecked(true);
    // Hidden explicitly as well, because toggled fires on a change alone: if OpCash were already
    // checked, setChecked would not run the handler that hides the card details.
    FCard->hide();
    entry_->mode = QStringLiteral("New");
    // Needs the series in txtSR, set earlier. Setting the number also runs the textChanged
    // handler, which reads the order of that number.
    NextOrderNo();
    leaveAcNo();
    txtPODATE->setDate(Today());
    txtDDate->setDate(Today());
    FillDeliverySchedules();
    ChkSMS->setChecked(true);
    CHKSMSVENDER->setChecked(true);
}

frmSaleOrder::~frmSaleOrder() = default;

void frmSaleOrder::build() {
    // Number row.
    buildNumberBoxes(true);
    txtCounter->setText(QStringLiteral("1"));
    cmdPerv = NamedButton(this, QStringLiteral("<"), "cmdPerv");
    cmdNExt = NamedButton(this, QStringLiteral(">"), "cmdNExt");
    txtSMan = NamedCombo(this, "txtSMan", false);
    txtUserName = ShownOnlyBox(this, "txtUserName");
    txtLogTime = ShownOnlyBox(this, "txtLogTime");
    txtBillingRate = NamedCombo(this, "txtBillingRate", true);
    txtBillingRate->addItems(SaleOrderKind().billingRates);
    // The lambda replaces the text from code; the lines are listed again by the handlers on
    // txtCounter itself, for a key press and for leaving the box.
    connect(cmdPerv, &QPushButton::clicked, this,
            [this] { txtCounter->setText(PreviousCounter(txtCounter->text())); });
    connect(cmdNExt, &QPushButton::clicked, this,
            [this] { txtCounter->setText(NextCounter(txtCounter->text())); });

    // Header.
    Pt1 = new QFrame(this);
    Pt1->setObjectName(QStringLiteral("Pt1"));
    txtAcNo = NamedEdit(this, "txtAcNo", this);
    txtAcName = NamedEdit(Pt1, "txtAcName", this);
    txtCustomerType = NamedLabel(Pt1, QStringLiteral("Local"), "txtCustomerType");
    buildCustomerBoxes(Pt1);
    // The order of these boxes is the column order of the customer rows: mobile, name, email,
    // address.
    customerColumns_ = {txtMobile, txtCustomerName, txtEmail, txtAdd1};
    txtPIN = NamedEdit(Pt1, "txtPIN");
    txtPONO = NamedEdit(Pt1, "txtPONO");
    txtPONO->setText(QStringLiteral("by Phone"));
    txtPODATE = new DateBox(Pt1, "txtPODATE", QStringLiteral("Date:"));
    txtPOBy = NamedCombo(Pt1, "txtPOBy", false, this);
    txtPOBy->addItems({QStringLiteral("Online"), QStringLiteral("Phone"), QStringLiteral("Counter")});
    txtDDate = new DateBox(Pt1, "txtDDate", QStringLiteral("Ship date"));
    txtTime = NamedCombo(Pt1, "txtTime", false);
    txtBranch = NamedCombo(Pt1, "txtBranch", false);
    cmdSchedule = NamedButton(Pt1, QStringLiteral("Add Schedule"), "cmdSchedule");
    cmdSchedule->setFlat(true);
    lblArea = NamedLabel(Pt1, QStringLiteral("Area:"), "lblArea");
    lblAssignTo = NamedLabel(Pt1, QStringLiteral("Assign to:"), "lblAssignTo");
    // Labels have no clicked signal, so both are watched through the event filter, and screenEvent
    // turns a mouse press on them into opening or closing the customer list.
    lblArea->installEventFilter(this);
    lblAssignTo->installEventFilter(this);

    buildAccountList();
    buildCustomerList({QStringLiteral("Mobile"), QStringLiteral("Customer"),
                       QStringLiteral("email"), QStringLiteral("Address")},
                      true);

    // Entry row.
    buildEntryRow();
    txtPNRate = NamedEdit(Pt2, "txtPNRate");
    txtMRP = NamedEdit(Pt2, "txtMRP");
    // The two boxes stay off the screen and still take the line's pnRate and mrp from pushOwnLine.
    for (QLineEdit* hidden : {txtPNRate, txtMRP}) hidden->hide();

    ListofItem = new QTableView(this);
    ListofItem->setObjectName(QStringLiteral("ListofItem"));
    itemModel_ = new ItemListModel(gCompanyConn, SaleOrderItemPickSpec(), this);
    itemModel_->setPageSize(kItemPickPage);
    ListofItem->setModel(itemModel_);
    ListofItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListofItem->setSelectionMode(QAbstractItemView::SingleSelection);
    ListofItem->installEventFilter(this);
    ListofItem->hide();
    // Also stored in the itemList_ member, so code that works through that pointer reaches the
    // same table.
    itemList_ = ListofItem;
    connect(ListofItem, &QTableView::doubleClicked, this, [this] { takeItem(); });
    // textEdited fires for typing and not for setText, so the name written by takeItem does not
    // filter the list again.
    connect(txtIName, &QLineEdit::textEdited, this, [this] { FillItemList(); });

    buildBatchList({QStringLiteral("LOTON"), QStringLiteral("PRATE"), QStringLiteral("NRATE")});

    // Lines.
    buildLineGrid({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("BHNo"),
                   QStringLiteral("Qty"), QStringLiteral("Free"), QStringLiteral("Rate"),
                   QStringLiteral("Disc"), QStringLiteral("Total"), QStringLiteral("Tax"),
                   QStringLiteral("ID"), QStringLiteral("Extra1"), QStringLiteral("BhNo"),
                   QStringLiteral("Remark")},
                  9, QStringLiteral("Total Qty:"));
    // With this policy Qt leaves the right click to the parent widget, so it can reach the form's
    // contextMenuEvent and open Popup over the lines too.
    LV1->setContextMenuPolicy(Qt::NoContextMenu);

    // Discount, payment, totals.
    buildDiscountLabel(QStringLiteral("Disc%"));
    txtDiscRate = new NumberBox(this, "txtDiscRate", kSignedFigure, this);
    txtDiscRs = new NumberBox(this, "txtDiscRs", NumberKind(), this);
    txtAddCharge = new NumberBox(this, "txtAddCharge", NumberKind(), this);
    buildPayTypes();
    OpCreditCard = new QRadioButton(QStringLiteral("Credit Card"), this);
    OpCreditCard->setObjectName(QStringLiteral("OpCreditCard"));
    FCard = new QFrame(this);
    FCard->setObjectName(QStringLiteral("FCard"));
    FCard->setToolTip(QStringLiteral("Credit Card/Debit Card Detail"));
    txtBank = NamedEdit(FCard, "txtBank");
    txtCardNo = NamedEdit(FCard, "txtCardNo");
    // The box shows what the order keeps once the number is typed.
    connect(txtCardNo, &QLineEdit::editingFinished, this, [this] {
        // Text that is no card number stays as typed for the save to refuse.
        if (const auto kept = KeptCardNumber(txtCardNo->text())) txtCardNo->setText(*kept);
    });
    txtCardExpiry = NamedEdit(FCard, "txtCardExpiry");
    // A radio button emits toggled both when it goes on and when it goes off, so the two cash and
    // credit handlers act on the switch to on. The card button's handler uses both directions,
    // showing the frame on true and hiding it on false.
    connect(OpCash, &QRadioButton::toggled, this, [this](bool on) { if (on) FCard->hide(); });
    connect(OpCredit, &QRadioButton::toggled, this, [this](bool on) { if (on) FCard->hide(); });
    connect(OpCreditCard, &QRadioButton::toggled, this, [this](bool on) { FCard->setVisible(on); });
    txtSAmt = ShownOnlyBox(this, "txtSAmt");
    txtDiscAmt = ShownOnlyBox(this, "txtDiscAmt");
    txtTaxAmt = ShownOnlyBox(this, "txtTaxAmt");
    txtIGSTAmt = ShownOnlyBox(this, "txtIGSTAmt");
    txtCGSTAmt = ShownOnlyBox(this, "txtCGSTAmt");
    txtSGSTAmt = ShownOnlyBox(this, "txtSGSTAmt");
    txtINCDiscount = ShownOnlyBox(this, "txtINCDiscount");
    txtReturnAmt = ShownOnlyBox(this, "txtReturnAmt");
    txtBamt = ShownOnlyBox(this, "txtBamt");
    txtRecAmt = new NumberBox(this, "txtRecAmt", NumberKind(), this);
    txtBalance = ShownOnlyBox(this, "txtBalance");
    txtRefund = NamedLabel(this, QString(), "txtRefund");
    txtRemark = NamedEdit(this, "txtRemark");
    ChkSMS = NamedCheck(this, QStringLiteral("SMS"), "ChkSMS");
    CHKSMSVENDER = NamedCheck(this, QStringLiteral("SMS Assign to"), "CHKSMSVENDER");

    // Commands (saving, the list, printing and mail come with the order's save).
    cmdNew = NamedButton(this, QStringLiteral("&Save"), "cmdNew");
    cmdSavePrint = NamedButton(this, QStringLiteral("&Print"), "cmdSavePrint");
    cmdEmail = NamedButton(this, QStringLiteral("e-Mail"), "cmdEmail");
    cmdEdit = NamedButton(this, QStringLiteral("&List of Orders"), "cmdEdit");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdRefresh = NamedButton(this, QStringLiteral("Re&fresh"), "cmdRefresh");
    cmdLogOff = NamedButton(this, QStringLiteral("E&xit"), "cmdLogOff");
    connect(cmdRefresh, &QPushButton::clicked, this, &frmSaleOrder::cmdRefresh_Click);
    connect(cmdLogOff, &QPushButton::clicked, this, [this] { close(); });

    // Delivery schedules.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setAutoFillBackground(true);
    MSGRID1 = new QTableWidget(0, 3, Frame1);
    MSGRID1->setObjectName(QStringLiteral("MSGRID1"));
    MSGRID1->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Index"), QStringLiteral("Schedule")});
    MSGRID1->setColumnWidth(0, 40);
    MSGRID1->setColumnWidth(1, 60);
    MSGRID1->setColumnWidth(2, 160);
    txtSchedule = NamedEdit(Frame1, "txtSchedule");
    txtINDEX = new NumberBox(Frame1, "txtINDEX", NumberKind{false, true});
    txtID = NamedLabel(Frame1, QString(), "txtID");
    Command1 = NamedButton(Frame1, QStringLiteral("Save"), "Command1");
    Command2 = NamedButton(Frame1, QStringLiteral("Edit"), "Command2");
    Command3 = NamedButton(Frame1, QStringLiteral("Delete"), "Command3");
    Command4 = NamedButton(Frame1, QStringLiteral("Close"), "Command4");
    Frame1->hide();
    // The panel belongs to no layout, so it is placed by hand: half the form's width minus 200
    // centres its 400 pixels. On a form 1300 wide it runs from x 450 to 850. raise() puts it above
    // the widgets it overlaps.
    connect(cmdSchedule, &QPushButton::clicked, this, [this] {
        Frame1->setGeometry(width() / 2 - 200, 80, 400, 300);
        Frame1->show();
        Frame1->raise();
        txtSchedule->setFocus();
    });
    connect(Command4, &QPushButton::clicked, this, [this] { Frame1->hide(); });
    connect(Command1, &QPushButton::clicked, this, &frmSaleOrder::Command1_Click);

    // The command menu.
    Popup = new QMenu(QStringLiteral("Menu"), this);
    Popup->setObjectName(QStringLiteral("Popup"));
    // Adds one menu entry together with its key. An action that belongs to a closed popup menu
    // alone does not answer its shortcut, so it is added to the form as well, and the window
    // context lets the key work whichever box has the focus.
    auto item = [&](const QString& text, const QKeySequence& key, auto fn, bool formWide = true) {
        QAction* a = Popup->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // "New Add" does nothing: its key stays the boxes' select-all.
        if (formWide) addAction(a);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    item(QStringLiteral("Print(Printer)"), QKeySequence(Qt::Key_F2), [this] { printToPrinter(); });
    item(QStringLiteral("Print(Screen)"), QKeySequence(Qt::Key_F3),
         [this] { printOrder(ReportDestination::Preview); });
    // F5 here and Ctrl+S further down both call saveOrder directly, while the Save button goes
    // through cmdNew_Click.
    item(QStringLiteral("Save"), QKeySequence(Qt::Key_F5), [this] { saveOrder(); });
    item(QStringLiteral("New Add"), QKeySequence(Qt::CTRL | Qt::Key_A), [] {}, false);
    item(QStringLiteral("Discount"), QKeySequence(Qt::CTRL | Qt::Key_D),
         [this] { txtDiscRate->setFocus(); });
    item(QStringLiteral("Customer Detail"), QKeySequence(Qt::CTRL | Qt::Key_C),
         [this] { txtMobile->setFocus(); });
    item(QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveOrder(); });
    connect(cmdNew, &QPushButton::clicked, this, &frmSaleOrder::cmdNew_Click);
    connect(cmdSavePrint, &QPushButton::clicked, this, &frmSaleOrder::cmdSavePrint_Click);
    connect(cmdEmail, &QPushButton::clicked, this, &frmSaleOrder::cmdEmail_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmSaleOrder::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSaleOrder::cmdDelete_Click);
    // Every change of the number reads the order of that number.
    connect(txtBillno, &QLineEdit::textChanged, this, [this] {
        if (!filling_) ReadSaleOrder();
    });
}

void frmSaleOrder::layoutForm() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);
    // Captions belong to the form unless another parent is named; those inside Pt1 are given Pt1.
    auto label = [this](const QString& t, QWidget* parent = nullptr) {
        return new QLabel(t, parent ? parent : this);
    };

    auto* top = new QHBoxLayout;
    top->addWidget(label(QStringLiteral("Order No")));
    top->addWidget(txtSR);
    txtSR->setMaximumWidth(50);
    top->addWidget(txtBillno);
    top->addWidget(label(QStringLiteral("Date")));
    top->addWidget(aVdate);
    top->addWidget(label(QStringLiteral("Counter")));
    top->addWidget(cmdPerv);
    top->addWidget(txtCounter);
    txtCounter->setMaximumWidth(30);
    top->addWidget(cmdNExt);
    for (QPushButton* b : {cmdPerv, cmdNExt}) b->setMaximumWidth(28);
    top->addWidget(label(QStringLiteral("A/c No")));
    top->addWidget(txtAcNo);
    top->addWidget(label(QStringLiteral("Salesman")));
    top->addWidget(txtSMan);
    top->addWidget(label(QStringLiteral("Rate by:")));
    top->addWidget(txtBillingRate);
    top->addWidget(label(QStringLiteral("User")));
    top->addWidget(txtUserName);
    top->addWidget(txtLogTime);
    root->addLayout(top);

    auto* h = new QGridLayout(Pt1);
    h->setContentsMargins(0, 0, 0, 0);
    h->setHorizontalSpacing(4);
    h->setVerticalSpacing(2);
    // The next free column of the row being filled, shared by pair and by the direct addWidget
    // calls; it has to go back to 0 at the start of each row.
    int c = 0;
    // Puts a caption in column c and its widget in the next column over span columns, then moves c
    // past both. In row 0 the account caption takes column 0 and its box, with span 3, columns 1
    // to 3, so c becomes 4; the customer type takes 4 and the mobile caption starts at 5.
    auto pair = [&](int row, const QString& caption, QWidget* w, int span = 1) {
        h->addWidget(label(caption, Pt1), row, c);
        h->addWidget(w, row, c + 1, 1, span);
        c += 1 + span;
    };
    c = 0;
    pair(0, QStringLiteral("Account:*"), txtAcName, 3);
    h->addWidget(txtCustomerType, 0, c++);
    pair(0, QStringLiteral("Mobile*"), txtMobile);
    pair(0, QStringLiteral("Customer*"), txtCustomerName);
    pair(0, QStringLiteral("Email*"), txtEmail);
    c = 0;
    pair(1, QStringLiteral("Address"), txtAdd1, 2);
    // This box has no caption of its own and continues the address, so it is added directly and c
    // is moved on by its two columns.
    h->addWidget(txtAdd2, 1, c, 1, 2);
    c += 2;
    pair(1, QStringLiteral("Land Mark:"), txtAdd3);
    h->addWidget(lblArea, 1, c++);
    h->addWidget(txtArea, 1, c++);
    pair(1, QStringLiteral("City"), txtCity);
    c = 0;
    pair(2, QStringLiteral("Order No"), txtPONO);
    pair(2, QStringLiteral("Date:"), txtPODATE);
    pair(2, QStringLiteral("Order Type"), txtPOBy);
    pair(2, QStringLiteral("Ship date"), txtDDate);
    pair(2, QStringLiteral("Schedule:"), txtTime);
    h->addWidget(cmdSchedule, 2, c++);
    h->addWidget(lblAssignTo, 2, c++);
    h->addWidget(txtBranch, 2, c++);
    pair(2, QStringLiteral("PIN:"), txtPIN);
    root->addWidget(Pt1);

    layoutEntryRow();
    root->addWidget(Pt2);

    txtDiscRs->setMaximumWidth(60);
    QHBoxLayout* mid =
        layoutLinesAndTotals(nullptr, 130, {new QLabel(QStringLiteral("Rs"), this), txtDiscRs});
    addTotal(QStringLiteral("Discount"), txtDiscAmt);
    addTotal(QStringLiteral("GST"), txtTaxAmt);
    addTotal(QStringLiteral("IGST"), txtIGSTAmt);
    addTotal(QStringLiteral("CGST"), txtCGSTAmt);
    addTotal(QStringLiteral("SGST"), txtSGSTAmt);
    addTotal(QStringLiteral("Incl. Tax"), txtINCDiscount);
    addTotal(QStringLiteral("Add Charge"), txtAddCharge);
    addTotal(QStringLiteral("Return"), txtReturnAmt);
    addTotal(QStringLiteral("Net"), txtBamt);
    txtBamt->setMinimumHeight(48);
    txtBamt->setMaximumWidth(200);
    addTotal(QStringLiteral("Advance:"), txtRecAmt);
    addTotal(QStringLiteral("Balance"), txtBalance);
    // The label has no caption, so it bypasses addTotal and spans both columns of the grid.
    // totalsRow_ is still advanced, so a total added later starts on a fresh row.
    totals_->addWidget(txtRefund, totalsRow_++, 0, 1, 2);
    // The stretch of 1 gives spare height to the lines and totals when the window grows; the other
    // rows of the form are added without one.
    root->addLayout(mid, 1);

    auto* pay = new QHBoxLayout;
    pay->addWidget(OpCash);
    pay->addWidget(OpCredit);
    pay->addWidget(OpCreditCard);
    auto* card = new QHBoxLayout(FCard);
    card->setContentsMargins(0, 0, 0, 0);
    card->addWidget(new QLabel(QStringLiteral("Bank"), FCard));
    card->addWidget(txtBank);
    card->addWidget(new QLabel(QStringLiteral("Card No"), FCard));
    card->addWidget(txtCardNo);
    card->addWidget(new QLabel(QStringLiteral("Expiry"), FCard));
    card->addWidget(txtCardExpiry);
    pay->addWidget(FCard);
    pay->addWidget(label(QStringLiteral("Remark")));
    pay->addWidget(txtRemark, 1);
    pay->addWidget(ChkSMS);
    pay->addWidget(CHKSMSVENDER);
    root->addLayout(pay);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {cmdNew, cmdSavePrint, cmdEmail, cmdEdit, cmdDelete, cmdRefresh, cmdLogOff})
        buttons->addWidget(b);
    root->addLayout(buttons);

    // Passing Frame1 makes this its own layout, so the schedule panel is arranged inside the frame
    // and takes no space in the form's root layout.
    auto* f = new QGridLayout(Frame1);
    f->addWidget(new QLabel(QStringLiteral("Delivery Schedule"), Frame1), 0, 0, 1, 4);
    f->addWidget(MSGRID1, 1, 0, 1, 4);
    f->addWidget(new QLabel(QStringLiteral("Schedule"), Frame1), 2, 0);
    f->addWidget(txtSchedule, 2, 1, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("Index"), Frame1), 3, 0);
    f->addWidget(txtINDEX, 3, 1);
    f->addWidget(txtID, 3, 2);
    f->addWidget(Command1, 4, 0);
    f->addWidget(Command2, 4, 1);
    f->addWidget(Command3, 4, 2);
    f->addWidget(Command4, 4, 3);

    resize(1300, 700);
}

// --- Loading and lists -------------------------------------------------------------

void frmSaleOrder::LoadOrderSettings() {
    // The present settings go in as an argument and are replaced when the read succeeds. After a
    // failure they stay as they were, and the boxes below are filled from them all the same.
    try {
        entry_->settings = ReadBillSettings(gMainConn, gInstDir, entry_->settings);
    } catch (const AppError&) {
    }
    const BillSettings& s = entry_->settings;
    txtBillingRate->setCurrentText(s.saleRate);
    // A charge of zero is shown as an empty box rather than as 0.
    txtAddCharge->setText(s.addCharge != 0 ? PlainNumber(s.addCharge) : QString());
}

// Reads the settings that LoadOrderSettings stores, so it has to be called again after each load,
// as the constructor and refreshScreen do.
void frmSaleOrder::applyAllowModify() {
    const bool allow = entry_->settings.allowModify != 1;
    cmdEdit->setEnabled(allow);
    cmdDelete->setEnabled(allow);
}

void frmSaleOrder::NextOrderNo() {
    // Called while txtBillno still holds the previous number; the assignment below replaces it.
    askLeftDraft();
    try {
        txtBillno->setText(::NewSaleOrderNo(gCompanyConn, txtSR->text(), entry_->computer()));
    } catch (const AppError&) {
        return;  // the box keeps its text
    }
    // If the new number equals the text already in the box, textChanged does not fire and no order
    // is read, so the lines and totals are refreshed here in either case.
    ListDocumentLines();
}

void frmSaleOrder::FillSalesmanList() {
    // The old codes go before the read, so a failure leaves an empty list without a message rather
    // than codes from an earlier fill.
    txtSMan->clear();
    try {
        txtSMan->addItems(SalesmanCodes(gCompanyConn));
    } catch (const AppError&) {
    }
    if (txtSMan->count() > 0) txtSMan->setCurrentIndex(0);
}

void frmSaleOrder::FillAssignToList() {
    txtBranch->clear();
    try {
        txtBranch->addItems(AssignToCodes(gCompanyConn));
    } catch (const AppError&) {
    }
}

// Fills two places from one read: the grid in the schedule panel and the txtTime choice in the
// header. Unlike the salesman and assign-to lists, a failed read is reported to the operator.
void frmSaleOrder::FillDeliverySchedules() {
    txtTime->clear();
    QList<DeliverySchedule> list;
    try {
        list = LoadDeliverySchedules(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    MSGRID1->setRowCount(int(list.size()) + 1);  // one empty row after the last
    for (int i = 0; i < list.size(); ++i) {
        MSGRID1->setItem(i, 0, new QTableWidgetItem(QString::number(list[i].id)));
        MSGRID1->setItem(i, 1, new QTableWidgetItem(QString::number(list[i].index)));
        MSGRID1->setItem(i, 2, new QTableWidgetItem(list[i].name));
        txtTime->addItem(list[i].name);
    }
    // Offers the next index for a new schedule, worked out from the list just read, so it has to
    // follow the read.
    txtINDEX->setText(QString::number(NextScheduleIndex(list)));
}

void frmSaleOrder::Command1_Click() {
    // A name made of spaces alone counts as empty and is refused, with the focus sent back to the
    // box.
    if (txtSchedule->text().trimmed().isEmpty()) {
        TellTitled(kInvalidSchedule);
        txtSchedule->setFocus();
        return;
    }
    // On a failure the method returns before the boxes are cleared, so the operator keeps the
    // typed name and index and can save again.
    try {
        SaveDeliverySchedule(gCompanyConn, txtSchedule->text(), int(txtINDEX->number()));
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    txtID->clear();
    txtSchedule->clear();
    txtINDEX->clear();
    // Has to come after the clearing above, because it puts the next free index into txtINDEX; the
    // other way round, that value would be wiped.
    FillDeliverySchedules();
}

void frmSaleOrder::FillItemList() {
    // A failed read is passed over in silence, since this runs on every edit of the item name and
    // a message each time would interrupt typing.
    try {
        itemModel_->setFilter(txtIName->text().trimmed());
    } catch (const AppError&) {
    }
}

// --- The entry row ---------------------------------------------------------------

void frmSaleOrder::pullHeader() {
    // The base class copies its part first, then the fields below are added. showLines,
    // CalcDocumentTaxes and the rupee discount call this before using entry_, which works on its
    // own header and not on the boxes; a new header box has to be copied here to have an effect.
    SaleEntryScreen::pullHeader();
    SaleDocHeader& h = entry_->header;
    h.salesman = txtSMan->currentText();
    h.addCharge = txtAddCharge->number();
    h.advance = txtRecAmt->number();
    entry_->billingRate = txtBillingRate->currentText();
}

void frmSaleOrder::showItemList() {
    FillItemList();
    ShowListUnder(ListofItem, txtICode, 800, 260);
    // A row that is still current after the filter is kept. Otherwise the first row is made
    // current, so that takeItem finds a row at once; an empty list gets none.
    if (itemModel_->rowCount() > 0 && !ListofItem->currentIndex().isValid())
        ListofItem->setCurrentIndex(itemModel_->index(0, 0));
}

void frmSaleOrder::takeItem() {
    // The row is -1 when nothing is current, for instance in an empty list. The list is then
    // hidden and the entry boxes stay as they are.
    const int row = ListofItem->currentIndex().row();
    ListofItem->hide();
    if (row < 0) return;
    // While this flag is up, handlers that check it, like the one on txtBillno, ignore text set by
    // code. It has to be lowered again before returning, or later typing would be ignored as well.
    filling_ = true;
    txtICode->setText(itemModel_->codeAt(row));
    txtIName->setText(itemModel_->textAt(row, 1));
    filling_ = false;
    txtIName->setFocus();
}

// --- Lines -------------------------------------------------------------------------

void frmSaleOrder::ListDocumentLines() {
    // Lists first, then calculates and shows the totals. Use showLines alone where the taxes are
    // already up to date.
    showLines();
    CalcDocumentTaxes();
}

// The list alone: after an Add or a Remove the lines' taxes were already
// rewritten in the change's own transaction.
void frmSaleOrder::showLines() {
    // The listing is done by entry_, so the header boxes have to reach it first.
    pullHeader();
    LV1->clear();
    try {
        listed_ = entry_->listDocumentLines();
    } catch (const AppError& e) {
        TellError(e.text());
        // Emptied on failure, so that the grid and the total quantity below do not show the lines
        // of an earlier read.
        listed_ = {};
    }
    // Each item is created with LV1 as its parent, which adds it to the list and makes the list
    // its owner; the clear() above deletes the former ones. The values have to keep the order of
    // the headings given to buildLineGrid.
    for (const SaleDocLine& l : listed_.lines)
        new QTreeWidgetItem(LV1, {l.icode, l.iname, l.bhno, Money(l.qty), Money(l.free),
                                  Money(l.rate), Money(l.disc), Money(l.total), l.taxCode,
                                  QString::number(l.id), l.extra1, l.bhno, l.remark});
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
    txtTotalQty->setText(QStringLiteral("Total Qty:") + PlainNumber(listed_.totalQty));
}

// Copies the header into entry_, has it calculate, and shows the totals on success. After either
// kind of error it returns early and the total boxes keep their former figures; a refused figure
// also sends the focus to the box it came from.
void frmSaleOrder::CalcDocumentTaxes() {
    pullHeader();
    try {
        // A stored order's rows change only in its claimed saves and line changes.
        entry_->calcDocumentTaxes(!entry_->showsSavedDocument());
    } catch (const FigureRefusedError& e) {
        TellRefusedFigure(e.text(), [&] { focusBox(e.box); });
        return;
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    showTotals();
}

void frmSaleOrder::showTotals() {
    const BillTotals& t = entry_->totals.bill;
    // An order without lines shows an empty subtotal, so it can be told from one whose lines add
    // up to 0.
    txtSAmt->setText(t.anyLine ? PlainNumber(t.subTotal) : QString());
    txtDiscAmt->setText(PlainNumber(t.discAmt));
    txtTaxAmt->setText(PlainNumber(t.taxAmt));
    showTaxTotals(t);
    txtBalance->setText(PlainNumber(t.due));
}

// --- Header ------------------------------------------------------------------------

void frmSaleOrder::leaveMobile() {
    // The boxes are handed over by position: name, email, three address boxes, area, city.
    // Changing their order would put values into the wrong boxes.
    const auto c = ShowCustomerOfMobile(
        gCompanyConn, txtMobile->text(),
        {txtCustomerName, txtEmail, txtAdd1, txtAdd2, txtAdd3, txtArea, txtCity});
    // A customer's own discount replaces the rate in the box, and the totals are calculated here
    // because setText does not count as leaving it. With a discount of 5 the box becomes 5; with 0
    // the rate already there stays.
    if (c && c->disc > 0) {
        txtDiscRate->setText(PlainNumber(c->disc));
        CalcDocumentTaxes();
    }
}

// Finds the account by its name and sets its number, the counterpart of leaveAcNo. With a failed
// read or no match the boxes stay untouched.
void frmSaleOrder::leaveAcName() {
    std::optional<OrderAccount> a;
    try {
        a = OrderAccountByName(gCompanyConn, txtAcName->text());
    } catch (const AppError&) {
        return;
    }
    if (!a) return;
    txtAcNo->setText(a->acNo);
    const QList<QPair<QLineEdit*, QString>> boxes = {
        {txtAdd1, a->add1},  {txtAdd2, a->add2},   {txtAdd3, a->add3},
        {txtPIN, a->pin},    {txtMobile, a->mobile}, {txtEmail, a->email},
        {txtCustomerName, a->custName}};
    // Only empty boxes are filled: what the operator typed stays.
    for (const auto& [box, value] : boxes)
        if (box->text().isEmpty()) box->setText(value);
    txtCustomerType->setText(a->customerType);
    if (a->blocked) TellTitled(BlockedCustomerText(txtAcName->text()));
}

// Finds the account by its number and shows its name and type, without filling the address and
// contact boxes as leaveAcName does. Returns false, with the boxes unchanged, when the read fails
// or no account matches.
bool frmSaleOrder::leaveAcNo() {
    std::optional<OrderAccount> a;
    try {
        a = OrderAccountByNumber(gCompanyConn, txtAcNo->text());
    } catch (const AppError&) {
        return false;
    }
    if (!a) return false;
    txtAcName->setText(a->acName);
    txtAcNo->setText(a->acNo);
    txtCustomerType->setText(a->customerType);
    return true;
}

void frmSaleOrder::cmdRefresh_Click() {
    // When leaveDraft answers false the screen stays exactly as it is.
    if (!leaveDraft()) return;
    refreshScreen();
}

void frmSaleOrder::refreshScreen() {
    cmdNew->setEnabled(true);
    LV1->clear();
    ClearLineEntry();
    // Emptying the number first means that NextOrderNo changes the text even if it gets the same
    // number again, so textChanged fires and the order is read anew.
    txtBillno->clear();
    // The cast is needed because the elements of a braced list in a range-for must share one type,
    // and txtDiscRate is a NumberBox.
    for (QLineEdit* box : {txtBamt, txtSAmt, txtTaxAmt, txtIGSTAmt, txtCGSTAmt, txtSGSTAmt,
                           static_cast<QLineEdit*>(txtDiscRate), txtDiscAmt, txtAcNo, txtPONO})
        box->clear();
    // Comes after the clearing because it refills the add charge and the billing rate; that is why
    // txtAddCharge is missing from the boxes cleared above.
    LoadOrderSettings();
    applyAllowModify();
    cmdLogOff->setEnabled(true);
    NextOrderNo();
}

// --- Keys, focus, closing ----------------------------------------------------------

// --- Keys and focus ------------------------------------------------------------------

void frmSaleOrder::itemNamed() { txtQty->setFocus(); }

QWidget* frmSaleOrder::afterAccountName() { return txtPOBy; }

void frmSaleOrder::pushOwnLine() {
    txtPNRate->setText(PlainNumber(entry_->line.pnRate));
    txtMRP->setText(PlainNumber(entry_->line.mrp));
}

// Gives this form's widget for two of the figures a message can refer to. Any other figure yields
// null, so the caller has to allow for that.
QWidget* frmSaleOrder::ownBox(EntryBox box) {
    return box == EntryBox::DiscRs ? txtDiscRs : box == EntryBox::AddCharge ? txtAddCharge : nullptr;
}

void frmSaleOrder::wireOrderKeys() {
    selectOnEntry_ = {txtQty,       txtFree, txtRate, txtDiscRate, txtDiscRs,
                      txtAddCharge, txtSR,   aVdate};
    // The line is pulled from the boxes first, so the batches are looked up for the item now on
    // screen.
    onKey(txtQty, Qt::Key_F6, [this] {
        pullLine();
        entry_->fillBatchList();  // a failed read leaves the list empty
        showBatchList();
    });
    // The series box has to be enabled before it is given the focus, because Qt does not give
    // focus to a disabled widget.
    onKey(txtBillno, Qt::Key_F8, [this] {
        txtSR->setEnabled(true);
        txtSR->setFocus();
        txtSR->selectAll();
    });

    // The order matters: the typed line goes into entry_, the billing rate is applied, the total
    // is worked out from that rate, and the result goes back to the boxes. Totalling before the
    // rate would leave a total based on the old one.
    leaving(txtQty, [this] {
        pullLine();
        entry_->applyBillingRate();
        entry_->updateTotal();
        pushLine();
    });
    leaving(txtDiscRate, [this] { CalcDocumentTaxes(); });
    leaving(txtAddCharge, [this] { CalcDocumentTaxes(); });
    // Turns a discount typed as an amount into the header's rate. A refusal can come back as a
    // return value or as a FigureRefusedError; both end up in refused, so that one place below
    // tells it and moves the focus.
    leaving(txtDiscRs, [this] {
        pullHeader();
        std::optional<EntryFigureRefused> refused;
        try {
            refused = entry_->discountFromRupees(txtDiscRs->number());
        } catch (const FigureRefusedError& e) {
            refused = EntryFigureRefused{e.text(), e.box};
        } catch (const AppError&) {
        }
        if (refused) {
            TellRefusedFigure(refused->text, [&] { focusBox(refused->box); });
            return;
        }
        // The new rate stands in entry_'s header and not yet in its box. It has to be shown,
        // because the next pullHeader reads the boxes again.
        ShowFigure(txtDiscRate, entry_->header.discRate);
        showTotals();
    });
    leaving(txtRecAmt, [this] {
        CalcDocumentTaxes();
        // Shows the bill amount less the advance, after the totals have been recalculated: a bill
        // of 1000 with an advance of 300 gives 700, and an advance of 1200 gives -200.
        txtRefund->setText(PlainNumber(entry_->totals.bill.billAmt - txtRecAmt->number()));
    });
    leaving(txtCounter, [this] { ListDocumentLines(); });
}

// Sees events of the watched widgets ahead of the base class. Returning true settles the event
// here; the cases that break leave the answer to the base class.
std::optional<bool> frmSaleOrder::screenEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            // At this moment the box has not yet taken the key, so its text is still the old one.
            // The queued call runs once the event loop gets back to it, when the text includes the
            // new digit.
            if (watched == txtCounter)
                QMetaObject::invokeMethod(this, [this] { ListDocumentLines(); },
                                          Qt::QueuedConnection);
            break;
        case QEvent::ShortcutOverride:
            // F2 in the account name shows the account list, not the print.
            if (watched == txtAcName && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
                // Accepting this event tells Qt that the box wants the key itself, so the F2
                // shortcut of the print action does not fire and the key arrives as an ordinary
                // key press.
                event->accept();
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
            if (watched == txtAcNo) {
                // A click into the number only shows its account's name.
                try {
                    if (const auto a = OrderAccountByNumber(gCompanyConn, txtAcNo->text()))
                        txtAcName->setText(a->acName);
                } catch (const AppError&) {
                }
            } else if (watched == lblArea || watched == lblAssignTo) {
                // A second click closes the list. It is filled again before each opening from
                // here, so customers added meanwhile can appear.
                if (LVCustomer->isVisible()) {
                    LVCustomer->hide();
                } else {
                    FillCustomerList();
                    ShowListUnder(LVCustomer, txtMobile, 700, 220);
                }
                return true;
            }
            break;
        default:
            break;
    }
    return SaleEntryScreen::screenEvent(watched, event);
}

// popup() returns at once instead of waiting for a choice; the chosen entry runs through its
// triggered signal.
void frmSaleOrder::contextMenuEvent(QContextMenuEvent* event) { Popup->popup(event->globalPos()); }

void RegisterSaleOrderForms() {
    // The form is made inside the lambda, so its constructor, with all its database reads, runs
    // when the lambda is called and not by the act of registering.
    FormManager::instance().registerForm(QStringLiteral("frmSaleOrder"),
                                         [] { return new frmSaleOrder; });
    RegisterSaleOrderListForm();
}
