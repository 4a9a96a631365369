#include "billing/bill_customer.h"
#include "billing/frmSale2.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>

#include "common/clock.h"
#include "common/dates.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/item_list_model.h"
#include "masters/salesmen.h"
#include "ui/form_manager_ui.h"

namespace {

const QStringList kSaleLineHeadings = {
    "Sr.", "Code", "Name",     "Bhno",     "Style",       "Colour", "Size",     "MRP",
    "Qty", "Free", "Rate",     "Dis%",     "GST%",        "Total",  "Lotno",    "Extra1",
    "Exp", "ID",   "Salesman", "GST Rate", "isInclusive", "Cess",   "Incl Disc"};
const QStringList kReturnLineHeadings = {"Sr.",   "Code",  "Name",   "Bhno", "Style", "Colour",
                                         "Size",  "Qty",   "Free",   "Rate", "Dis%",  "GST%",
                                         "Total", "Lotno", "Extra1", "Exp",  "ID",    "SalesMan"};
constexpr int kIdColumnSale = 17;
constexpr int kIdColumnReturn = 16;


QTreeWidget* makeList(QWidget* parent, const char* name, const QStringList& headings) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(headings);
    list->header()->setStretchLastSection(false);
    list->header()->resizeSections(QHeaderView::ResizeToContents);
    return list;
}

// Headings stay readable in the form's own font.
void fitHeadings(QTreeWidget* list) {
    QHeaderView* h = list->header();
    for (int i = 0; i < h->count(); ++i)
        list->setColumnWidth(i, qMax(list->columnWidth(i), h->sectionSizeHint(i) + 12));
}

// Columns widen to show each line's cells in full; they never narrow.
void fitSaleListCells(QTreeWidget* list) {
    const QFontMetrics fm = list->fontMetrics();
    for (int i = 0; i < list->columnCount(); ++i) {
        int widest = 0;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            widest = qMax(widest, fm.horizontalAdvance(list->topLevelItem(r)->text(i)));
        // The cell's own margins on either side.
        list->setColumnWidth(i, qMax(list->columnWidth(i), widest + 16));
    }
}

// A line's cells as its list shows them: the sale list with the MRP and the
// line's tax, the return list without.
QStringList workLineCells(const WorkLine& l, bool sale) {
    QStringList c{QString::number(l.srno), l.icode, l.iname, l.bhno, l.style, l.colour, l.size};
    if (sale) c << Money(l.mrp);
    c << PlainNumber(l.qty) << PlainNumber(l.free) << Money(l.rate) << Money(l.disc) << l.taxCode
      << Money(l.total) << l.lotNo << l.extra1 << l.exp << QString::number(l.id) << l.sman;
    if (sale)
        c << PlainNumber(l.tax.rate) << (l.tax.inclusive ? QStringLiteral("1") : QStringLiteral("0"))
          << PlainNumber(l.tax.cess) << PlainNumber(l.tax.share);
    return c;
}

QColor counterColour(bool current) { return current ? QColor(0, 192, 0) : QColor(255, 0, 0); }

}  // namespace

frmSale2::frmSale2(QWidget* parent)
    : DocumentFrame("frmSale2", QStringLiteral("Sale Billing Entry "), parent) {
    // The form manager deletes it on close; a screen kept elsewhere is not.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Every Enter goes where the key map says.
    enterMovesOn_ = false;
    model_ = std::make_unique<SaleBillModel>(gCompanyConn, gComputerName);
    build();
    layoutForm();
    tieBoxes();
    tieBillBoxes();
    SetFormStyle(this);
    ensurePolished();
    for (QTreeWidget* list : {LV1, LV2, lVBatch}) {
        list->ensurePolished();
        fitHeadings(list);
    }
    txtRefund->setStyleSheet(QStringLiteral("font-size: 28pt;"));
    txtDateTime->setStyleSheet(QStringLiteral("font-size: 14pt;"));
    ReserveClockRoom(txtDateTime);
    ShowClock(txtDateTime);
    // The header boxes show their whole text: a bill number, a date, the
    // login's date and time.
    ReserveTextRoom(txtBillno, QStringLiteral("W000000000"));
    ReserveTextRoom(aVdate, QStringLiteral("00/00/0000"));
    ReserveClockRoom(txtLogTime);
    Label27->setAutoFillBackground(true);
    Label27->setStyleSheet(QStringLiteral("background-color: rgb(255, 128, 0);"));

    // Opening, in its order: user, vendors, series, settings, the counter-sale
    // account, the date, the number.
    txtUserName->setText(gUserName);
    ReserveTextRoom(txtUserName, gUserName);
    txtLogTime->setText(gLoginTime);
    try {
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral("SELECT Acno FROM Head WHERE AcType = 'S' ORDER BY AcName")))
            txtPAcNo->addItem(NullText(r[0]));
    } catch (const AppError&) {
    }
    try {
        model_->open(gMainConn, gInstDir, gUserName, Today());
    } catch (const AppError& e) {
        TellError(e.text());
    }
    try {
        itemModel_->setFilter(QString());
    } catch (const AppError&) {
    }
    txtBillingRate->addItems(BillingRateEntries(model_->settings));
    txtBillingRate->setCurrentIndex(model_->billingRate);
    try {
        txtSMan->clear();
        txtSMan->addItems(SalesmanCodes(gCompanyConn));
    } catch (const AppError&) {
    }
    ChkSMS->setChecked(model_->settings.sms == 1);
    ChkSMSVender->setChecked(model_->settings.sms == 1);
    const bool vendors = model_->settings.autoPurchase == 1;
    // Without the vendor purchase the frame stays empty.
    txtPAcNo->setVisible(vendors);
    ChkSMSVender->setVisible(vendors);
    Frame9->findChild<QLabel*>(QStringLiteral("lblVender"))->setVisible(vendors);
    Frame9->hide();
    readParty();
    push();
    applyLock();
    txtRate->setEnabled(model_->settings.changeSaleRate == 1);
    CounterSet(model_->header.counter.toInt());
    LoadSaleLines();

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &frmSale2::Timer1_Timer);
    Timer1->start();
    QTimer::singleShot(0, txtICode, [this] { txtICode->setFocus(); });
}

frmSale2::~frmSale2() = default;

void frmSale2::build() {
    // Header.
    txtBillno = NamedEdit(this, "txtBillno", this);
    txtSR = NamedEdit(this, "txtSR", this);
    txtSR->setEnabled(false);
    aVdate = new DateBox(this, "aVdate", QStringLiteral("Date"), false, this);
    txtCounter = ShownOnlyBox(this, "txtCounter");
    txtAcNo = NamedEdit(this, "txtAcNo", this);
    txtAcName = NamedEdit(this, "txtAcName", this);
    txtCustomerType = NamedLabel(this, QStringLiteral("Local"), "txtCustomerType");
    txtUserName = ShownOnlyBox(this, "txtUserName");
    txtLogTime = ShownOnlyBox(this, "txtLogTime");
    txtDateTime = NamedLabel(this, QString(), "txtDateTime");
    txtRefund = NamedLabel(this, QString(), "txtRefund");
    txtBillingRate = NamedCombo(this, "txtBillingRate", false, this);
    txtSMan = NamedCombo(this, "txtSMan", false, this);
    const char* counterNames[5] = {"cmdPerv", "cmdNExt", "Command13", "Command14", "Command15"};
    for (int i = 0; i < 5; ++i) {
        cmdCounter[i] = NamedButton(this, QStringLiteral("C&%1").arg(i + 1), counterNames[i]);
        lblCounter[i] = NamedLabel(
            this, QString(), QStringLiteral("lblCounter%1").arg(i + 1).toLatin1().constData());
        lblCounter[i]->setMinimumWidth(24);
        connect(cmdCounter[i], &QPushButton::clicked, this, [this, i] {
            setCounter(QString::number(i + 1));
            txtICode->setFocus();
        });
    }

    // Entry line.
    Pt2 = new QFrame(this);
    Pt2->setObjectName(QStringLiteral("Pt2"));
    Pt2->setFrameShape(QFrame::StyledPanel);
    txtICode = NamedEdit(Pt2, "txtICode", this);
    txtIName = NamedEdit(Pt2, "txtIName", this);
    txtBHNo = NamedCombo(Pt2, "txtBHNo", true, this);
    txtQty = new NumberBox(Pt2, "txtQty", NumberKind{true, false}, this);
    txtFree = new NumberBox(Pt2, "txtFree", NumberKind{true, false}, this);
    txtRate = new NumberBox(Pt2, "txtRate", NumberKind{}, this);
    txtDisc = new NumberBox(Pt2, "txtDisc", NumberKind{}, this);
    txtTotal = new NumberBox(Pt2, "txtTotal", NumberKind{true, false}, this);
    txtIRemark = NamedEdit(Pt2, "txtIRemark", this);
    cmdAdd = NamedButton(Pt2, QStringLiteral("&Add"), "cmdAdd");
    cmdAdd->installEventFilter(this);
    Extra_pt = new QFrame(Pt2);
    Extra_pt->setObjectName(QStringLiteral("Extra_pt"));
    txtExtra = NamedEdit(Extra_pt, "txtExtra", this);
    auto* extraRow = new QHBoxLayout(Extra_pt);
    extraRow->setContentsMargins(0, 0, 0, 0);
    extraRow->addWidget(new QLabel(QStringLiteral("Extra"), Extra_pt));
    extraRow->addWidget(txtExtra);
    Extra_pt->hide();
    aExtra = NamedLabel(Pt2, QString(), "aExtra");
    txtID = NamedLabel(Pt2, QString(), "txtID");
    ChkReturn = NamedCheck(this, QStringLiteral("Sale Return"), "ChkReturn");
    buildFinder();
    chktotal = NamedCheck(this, QStringLiteral("Check total"), "chktotal");
    chkdetails = NamedCheck(this, QStringLiteral("Other Details"), "chkdetails");
    Frame10 = new QFrame(this);
    Frame10->setObjectName(QStringLiteral("Frame10"));
    txtIComm = new NumberBox(Frame10, "txtIComm", NumberKind{}, this);
    txtSComm = new NumberBox(Frame10, "txtSComm", NumberKind{}, this);
    auto* commRow = new QHBoxLayout(Frame10);
    commRow->setContentsMargins(0, 0, 0, 0);
    commRow->addWidget(new QLabel(QStringLiteral("Commission(%)"), Frame10));
    commRow->addWidget(txtIComm);
    commRow->addWidget(new QLabel(QStringLiteral("Commission(Rs)"), Frame10));
    commRow->addWidget(txtSComm);
    Frame10->hide();
    txtNITEM = NamedLabel(this, QStringLiteral("ITEMS: 0"), "txtNITEM");
    txtTotalQty = NamedLabel(this, QStringLiteral("T.QTY: 0"), "txtTotalQty");
    connect(chkdetails, &QCheckBox::toggled, Frame10, &QWidget::setVisible);
    connect(ChkReturn, &QCheckBox::toggled, this, [this](bool on) {
        LV2->setVisible(on);
        LV1->setVisible(!on);
        Check1->setVisible(on);
        if (!on && Check1->isChecked()) {
            Check1->setChecked(false);
            Check1_Click();
        }
    });
    connect(ChkReturn, &QCheckBox::clicked, this, &frmSale2::ChkReturn_Click);
    connect(chktotal, &QCheckBox::clicked, this, &frmSale2::chktotal_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmSale2::cmdAdd_Click);

    // The item pick list and the batch frame float over the lines.
    ListofItem = new QTableView(this);
    ListofItem->setObjectName(QStringLiteral("ListofItem"));
    itemModel_ = new ItemListModel(gCompanyConn, ItemPickSpec(), this);
    itemModel_->setPageSize(kItemPickPage);
    ListofItem->setModel(itemModel_);
    ListofItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListofItem->setSelectionMode(QAbstractItemView::SingleSelection);
    ListofItem->installEventFilter(this);
    connect(ListofItem, &QTableView::doubleClicked, this, [this] { chooseItem(); });
    ListofItem->hide();
    // The list follows the name as it now stands.
    connect(txtIName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.trimmed().isEmpty()) return;
        try {
            itemModel_->setFilter(t);
        } catch (const AppError&) {
        }
    });
    LVBATCHFRAME = new QFrame(this);
    LVBATCHFRAME->setObjectName(QStringLiteral("LVBATCHFRAME"));
    LVBATCHFRAME->setFrameShape(QFrame::Box);
    LVBATCHFRAME->setAutoFillBackground(true);
    txtBatchFilter = NamedEdit(LVBATCHFRAME, "txtBatchFilter", this);
    lVBatch = makeList(LVBATCHFRAME, "lVBatch", BatchListHeadings());
    lVBatch->installEventFilter(this);
    connect(lVBatch, &QTreeWidget::itemDoubleClicked, this, [this] { chooseBatch(); });
    connect(txtBatchFilter, &QLineEdit::textChanged, this, [this](const QString& f) {
        if (pushing_) return;
        pull();
        model_->loadBatchList(f);
        push();
        fillBatchList();
    });
    auto* batchBox = new QVBoxLayout(LVBATCHFRAME);
    batchBox->addWidget(txtBatchFilter);
    batchBox->addWidget(lVBatch);
    LVBATCHFRAME->hide();

    // Lines.
    LV1 = makeList(this, "LV1", kSaleLineHeadings);
    LV2 = makeList(this, "LV2", kReturnLineHeadings);
    LV2->hide();
    LV1->installEventFilter(this);
    LV2->installEventFilter(this);
    connect(LV1, &QTreeWidget::itemDoubleClicked, this,
            [this] { loadLineBack(LV1, QStringLiteral("S")); });
    connect(LV2, &QTreeWidget::itemDoubleClicked, this,
            [this] { loadLineBack(LV2, QStringLiteral("L")); });
    cmdModify = NamedButton(this, QStringLiteral("&Modify"), "cmdModify");
    cmdRemove = NamedButton(this, QStringLiteral("&Remove"), "cmdRemove");
    cmdModify->installEventFilter(this);
    cmdRemove->installEventFilter(this);
    connect(cmdModify, &QPushButton::clicked, this, &frmSale2::cmdModify_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmSale2::cmdRemove_Click);

    // Totals.
    Frame7 = new QFrame(this);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    Frame7->setFrameShape(QFrame::StyledPanel);
    txtSAmt = ShownOnlyBox(Frame7, "txtSAmt");
    txtDiscRate = new NumberBox(Frame7, "txtDiscRate", NumberKind{}, this);
    txtDiscAmt = ShownOnlyBox(Frame7, "txtDiscAmt");
    txtSGSTAmt = ShownOnlyBox(Frame7, "txtSGSTAmt");
    txtCGSTAmt = ShownOnlyBox(Frame7, "txtCGSTAmt");
    txtIGSTAmt = ShownOnlyBox(Frame7, "txtIGSTAmt");
    txtScharge = ShownOnlyBox(Frame7, "txtScharge");
    txtINCDiscount = ShownOnlyBox(Frame7, "txtINCDiscount");
    txtAddCharge = new NumberBox(Frame7, "txtAddCharge", NumberKind{}, this);
    txtReturnAmt = ShownOnlyBox(Frame7, "txtReturnAmt");
    Label27 = NamedLabel(Frame7, QStringLiteral("Sales return:"), "Label27");
    txtByCreditNoteno = NamedCombo(Frame7, "txtByCreditNoteno", true, this);
    txtBamt = ShownOnlyBox(Frame7, "txtBamt");
    txtAdvance = new NumberBox(Frame7, "txtAdvance", NumberKind{}, this);
    // What the other tenders leave of the bill: it may fall below 0.
    txtCashAmt = new NumberBox(Frame7, "txtCashAmt", NumberKind{true, false}, this);
    txtCreditAmt = new NumberBox(Frame7, "txtCreditAmt", NumberKind{true, false}, this);

    // Buttons.
    cmdnew = NamedButton(this, QStringLiteral("&Save F5"), "cmdnew");
    cmdSavePrint = NamedButton(this, QStringLiteral("&Print"), "cmdSavePrint");
    lblPrintKeys =
        NamedLabel(this, QStringLiteral("F2 Print(Printer)\nF3 Print(Screen)"), "lblPrintKeys");
    cmdExit = NamedButton(this, QStringLiteral("E&xit"), "cmdExit");
    cmdRefresh = NamedButton(this, QStringLiteral("Re&fresh"), "cmdRefresh");
    cmdEdit = NamedButton(this, QStringLiteral("&List of Bills"), "cmdEdit");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdVender = NamedButton(this, QStringLiteral("Assign to &Vender"), "cmdVender");
    for (QPushButton* b : {cmdnew, cmdSavePrint, cmdExit, cmdRefresh, cmdEdit, cmdDelete})
        b->installEventFilter(this);
    Frame9 = new QFrame(this);
    Frame9->setObjectName(QStringLiteral("Frame9"));
    txtPAcNo = NamedCombo(Frame9, "txtPAcNo", false);
    ChkSMSVender = NamedCheck(Frame9, QStringLiteral("SMS to Assign Vender"), "ChkSMSVender");
    auto* vendorRow = new QHBoxLayout(Frame9);
    vendorRow->addWidget(NamedLabel(Frame9, QStringLiteral("Vender"), "lblVender"));
    vendorRow->addWidget(txtPAcNo);
    vendorRow->addWidget(ChkSMSVender);
    ChkSMS = NamedCheck(this, QStringLiteral("SMS"), "ChkSMS");
    connect(cmdnew, &QPushButton::clicked, this, &frmSale2::cmdnew_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmSale2::cmdRefresh_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdVender, &QPushButton::clicked, this, &frmSale2::cmdVender_Click);
    St1 = hintBar();
    hint_ = new QLabel(St1);
    St1->addWidget(hint_, 1);

    // The popup menu; its shortcuts work on the whole form.
    Popup = new QMenu(QStringLiteral("Menu"), this);
    Popup->setObjectName(QStringLiteral("Popup"));
    auto item = [this](const QString& caption, const QKeySequence& keys, auto slot) {
        QAction* a = Popup->addAction(caption);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
    };
    item(QStringLiteral("Print(Printer)"), QKeySequence(Qt::Key_F2),
         [this] { cmdBillPrint_Click(); });
    item(QStringLiteral("Print(Screen)"), QKeySequence(Qt::Key_F3),
         [this] { cmdSavePrint_Click(); });
    item(QStringLiteral("Save"), QKeySequence(Qt::Key_F5), [this] { cmdnew_Click(); });
    item(QStringLiteral("New Add"), QKeySequence(Qt::CTRL | Qt::Key_A), [] {});
    item(QStringLiteral("Discount"), QKeySequence(Qt::CTRL | Qt::Key_D),
         [this] { txtDiscRate->setFocus(); });
    item(QStringLiteral("Customer Detail"), QKeySequence(Qt::CTRL | Qt::Key_C), [] {});
    item(QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { cmdnew_Click(); });
    buildBill();
}

void frmSale2::layoutForm() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 0);
    root->setSpacing(4);

    auto* head = new QGridLayout;
    int c = 0;
    auto add = [&](const QString& caption, QWidget* w, int stretch = 0) {
        head->addWidget(new QLabel(caption, this), 0, c++);
        head->addWidget(w, 0, c);
        head->setColumnStretch(c++, stretch);
    };
    add(QStringLiteral("Bill No"), txtBillno, 2);
    add(QStringLiteral("Series"), txtSR);
    add(QStringLiteral("Date"), aVdate, 1);
    add(QStringLiteral("Counter"), txtCounter);
    add(QStringLiteral("Party"), txtAcNo, 1);
    head->addWidget(txtAcName, 0, c);
    head->setColumnStretch(c++, 3);
    head->addWidget(txtCustomerType, 0, c++);
    txtSR->setMaximumWidth(50);
    txtCounter->setMaximumWidth(40);
    root->addLayout(head);

    auto* second = new QHBoxLayout;
    for (int i = 0; i < 5; ++i) {
        // A counter button needs no more than its short caption, so that the
        // row keeps room for the user and login boxes.
        cmdCounter[i]->setMinimumWidth(cmdCounter[i]->fontMetrics().horizontalAdvance(
                                           QStringLiteral("C5")) + 24);
        second->addWidget(cmdCounter[i]);
        second->addWidget(lblCounter[i]);
    }
    second->addSpacing(12);
    second->addWidget(new QLabel(QStringLiteral("Billing Rate:"), this));
    second->addWidget(txtBillingRate);
    second->addWidget(new QLabel(QStringLiteral("Salesman"), this));
    second->addWidget(txtSMan);
    second->addStretch(1);
    second->addWidget(new QLabel(QStringLiteral("User"), this));
    second->addWidget(txtUserName);
    second->addWidget(new QLabel(QStringLiteral("Login"), this));
    second->addWidget(txtLogTime);
    second->addWidget(txtDateTime);
    root->addLayout(second);
    root->addWidget(layoutCustomerStrip());

    auto* entry = new QGridLayout(Pt2);
    entry->setContentsMargins(4, 4, 4, 4);
    const QList<QPair<QString, QWidget*>> boxes = {
        {QStringLiteral("ICode/BarCode"), txtICode}, {QStringLiteral("Item Name"), txtIName},
        {QStringLiteral("Batch"), txtBHNo},          {QStringLiteral("Qty"), txtQty},
        {QStringLiteral("Free"), txtFree},           {QStringLiteral("Rate"), txtRate},
        {QStringLiteral("Dis%"), txtDisc},           {QStringLiteral("Total"), txtTotal}};
    for (int i = 0; i < boxes.size(); ++i) {
        entry->addWidget(new QLabel(boxes[i].first, Pt2), 0, i);
        entry->addWidget(boxes[i].second, 1, i);
    }
    entry->setColumnStretch(0, 2);
    entry->setColumnStretch(1, 5);
    entry->setColumnStretch(2, 2);
    for (int i = 3; i < 8; ++i) entry->setColumnStretch(i, 1);
    entry->addWidget(new QLabel(QStringLiteral("Remark"), Pt2), 2, 0);
    entry->addWidget(txtIRemark, 2, 1, 1, 4);
    entry->addWidget(Extra_pt, 2, 5, 1, 2);
    entry->addWidget(cmdAdd, 2, 7);
    entry->addWidget(aExtra, 3, 0, 1, 4);
    entry->addWidget(txtID, 3, 4);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* above = new QHBoxLayout;
    above->addWidget(ChkReturn);
    above->addWidget(Check1);
    above->addWidget(chktotal);
    above->addStretch(1);
    above->addWidget(txtNITEM);
    above->addWidget(txtTotalQty);
    above->addWidget(chkdetails);
    left->addWidget(Frame10);
    left->addLayout(above);
    left->addWidget(Pt2);
    left->addWidget(LV1, 1);
    left->addWidget(LV2, 1);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(cmdModify);
    lineButtons->addWidget(cmdRemove);
    lineButtons->addStretch(1);
    lineButtons->addWidget(txtRefund);
    left->addLayout(lineButtons);
    middle->addLayout(left, 1);

    auto* totals = new QFormLayout(Frame7);
    totals->setContentsMargins(6, 4, 6, 4);
    totals->setVerticalSpacing(2);
    totals->addRow(QStringLiteral("Sub Total"), txtSAmt);
    totals->addRow(QStringLiteral("Discount @"), txtDiscRate);
    totals->addRow(QStringLiteral("Discount Rs"), txtDiscRs);
    totals->addRow(QStringLiteral("Discount"), txtDiscAmt);
    totals->addRow(QStringLiteral("SGST Amt."), txtSGSTAmt);
    totals->addRow(QStringLiteral("CGST Amt."), txtCGSTAmt);
    totals->addRow(QStringLiteral("IGST Amt."), txtIGSTAmt);
    totals->addRow(QStringLiteral("Cess Amt."), txtScharge);
    totals->addRow(QStringLiteral("Incl. Tax"), txtINCDiscount);
    totals->addRow(QStringLiteral("GST Amt."), txtTaxAmt);
    totals->addRow(QStringLiteral("Add Amt"), txtAddCharge);
    totals->addRow(Label27, txtReturnAmt);
    totals->addRow(QStringLiteral("Credit Note"), txtByCreditNoteno);
    totals->addRow(QStringLiteral("Bill Amount"), txtBamt);
    totals->addRow(QStringLiteral("Advance"), txtAdvance);
    totals->addRow(QStringLiteral("Cash Amount :"), txtCashAmt);
    totals->addRow(QStringLiteral("Credit Amount:"), txtCreditAmt);
    Frame7->setFixedWidth(250);
    middle->addWidget(Frame7);
    middle->addWidget(layoutPayment());
    layoutCustomerPanel();
    root->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdRefresh);
    bottom->addWidget(cmdEdit);
    bottom->addWidget(cmdDelete);
    bottom->addWidget(cmdVender);
    bottom->addWidget(Frame9);
    bottom->addWidget(cmdImportOrder);
    bottom->addStretch(1);
    bottom->addWidget(ChkSMS);
    bottom->addWidget(cmdnew);
    bottom->addWidget(cmdSavePrint);
    bottom->addWidget(lblPrintKeys);
    bottom->addWidget(Command12);
    bottom->addWidget(cmdExit);
    root->addLayout(bottom);
    root->addWidget(St1);
    resize(1280, 680);
}

// --- Model and boxes -------------------------------------------------------------

void frmSale2::tieBoxes() {
    BillHeader& h = model_->header;
    BillEntryLine& l = model_->line;
    // The boxes hand over the figures they parsed; the return amount is the
    // model's own (return lines or a credit note's balance).
    fields_
        .texts({{txtBillno, &h.billNo}, {txtSR, &h.series}, {txtCounter, &h.counter},
                {aVdate, &h.dateText}, {txtAcNo, &h.acNo}, {txtAcName, &h.acName}})
        .label(txtCustomerType, &h.customerType, BoxFields::Both)
        .choice(txtSMan, &h.salesman, BoxFields::In)
        .figure(txtDiscRate, &h.discRate, BoxFields::In)
        .figureText(txtReturnAmt, &h.returnAmt)
        .figure(txtAddCharge, &h.addCharge)
        .figure(txtAdvance, &h.advance, BoxFields::In)
        .choice(txtByCreditNoteno, &h.creditNote, BoxFields::In)
        .text(txtMobile, &h.mobile, BoxFields::In)  // a return's earlier discount goes by it
        .texts({{txtICode, &l.icode}, {txtIName, &l.iname}})
        .choice(txtBHNo, &l.bhno)
        .figures({{txtQty, &l.qty}, {txtFree, &l.free}, {txtRate, &l.rate}, {txtDisc, &l.disc},
                  {txtTotal, &l.total}})
        .texts({{txtIRemark, &l.remark}, {txtExtra, &l.extra}})
        .figures({{txtIComm, &l.icomm}, {txtSComm, &l.scomm}})
        .label(txtID, &l.id);
}

void frmSale2::pull() {
    fields_.pull();
    model_->header.returnMode = ChkReturn->isChecked();
    model_->header.checkTotal = chktotal->isChecked();
    model_->billingRate = txtBillingRate->currentIndex();
}

void frmSale2::push() {
    pushing_ = true;
    fields_.push();
    pushing_ = false;
}

void frmSale2::readParty() {
    try {
        if (auto party = ReadBillParty(gCompanyConn, model_->header.acNo)) {
            model_->header.acName = party->name;
            model_->header.customerType = party->customerType;
            model_->header.payType = party->payType;
        }
    } catch (const AppError&) {
    }
}

void frmSale2::applyLock() {
    const bool open = model_->settings.allowModify != 1;
    txtBillno->setEnabled(open);
    aVdate->setEnabled(open);
    cmdEdit->setEnabled(open);
    cmdDelete->setEnabled(open);
}

void frmSale2::setHint(const QString& text) { hint_->setText(text); }
QString frmSale2::hint() const { return hint_->text(); }

void frmSale2::focusBox(BillBox box) {
    auto details = [this](QWidget* to) {
        return [this, to] {
            chkdetails->setChecked(true);
            to->setFocus();
        };
    };
    const BoxSteps<BillBox> steps{
        {{BillBox::Date, [this] { (aVdate->isEnabled() ? aVdate : txtAcName)->setFocus(); }},
         {BillBox::ICode, FocusStep(txtICode)},
         {BillBox::IName, FocusStep(txtIName)},
         {BillBox::Qty, FocusStep(txtQty)},
         {BillBox::Free, FocusStep(txtFree)},
         {BillBox::Rate, FocusStep(txtRate)},
         {BillBox::Disc, FocusStep(txtDisc)},
         {BillBox::Total, FocusStep(txtTotal)},
         {BillBox::IComm, details(txtIComm)},
         {BillBox::SComm, details(txtSComm)},
         {BillBox::Remark, FocusStep(txtIRemark)},
         {BillBox::DiscRate, FocusStep(txtDiscRate)},
         {BillBox::AddCharge, FocusStep(txtAddCharge)},
         {BillBox::Advance, FocusStep(txtAdvance)},
         {BillBox::Cash, FocusStep(txtCashAmt)},
         {BillBox::Credit, FocusStep(txtCreditAmt)},
         {BillBox::Card, FocusStep(txtCardAmt)},
         {BillBox::Wallet, FocusStep(txtVoucher)},
         {BillBox::Received, FocusStep(txtRecAmt)},
         {BillBox::DrAmt,
          [this] {
              if (!Pt1->isVisible()) Command10->click();
              txtDRamt->setFocus();
          }},
         {BillBox::Batch, FocusStep(txtBHNo)},
         {BillBox::BatchList, FocusStep(lVBatch)}},
        [] {}};  // the return amount is shown only: the lines or the credit note set it
    steps.go(box);
}

bool frmSale2::refuseFigure(const std::optional<FigureRefused>& f) {
    if (!f) return false;
    prompts().tell(kAppTitle, f->message.text, Icon::Critical);
    focusBox(f->box);
    return true;
}

// --- Counters, lists and totals ----------------------------------------------------

void frmSale2::setCounter(const QString& counter) {
    tillCounter_ = counter;
    txtCounter->setText(counter);
    model_->header.counter = counter;
    LoadSaleLines();
    CounterSet(counter.toInt());
}

void frmSale2::CounterSet(int counter) {
    CounterCounts counts;
    try {
        pull();
        counts = model_->counterCounts();
    } catch (const AppError&) {
    }
    for (int i = 0; i < 5; ++i) {
        const bool current = counter == i + 1;
        const int n = counts.count[i];
        QString style;
        if (current || n > 0) {
            const QColor c = counterColour(current);
            style = QStringLiteral("background-color: %1;").arg(c.name());
        }
        cmdCounter[i]->setStyleSheet(style);
        lblCounter[i]->setStyleSheet(style);
        lblCounter[i]->setText(n > 0 ? QString::number(n) : QString());
    }
}

void frmSale2::LoadSaleLines() {
    pull();
    LV1->clear();
    double qty = 0;
    int n = 0;
    try {
        for (const WorkLine& l : model_->lines(QStringLiteral("S"))) {
            auto* row = new QTreeWidgetItem(LV1);
            const QStringList cells = workLineCells(l, true);
            for (int i = 0; i < cells.size(); ++i) row->setText(i, cells[i]);
            qty += l.qty + l.free;
            ++n;
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
    fitSaleListCells(LV1);
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
    txtNITEM->setText(QStringLiteral("ITEMS: %1").arg(n));
    txtTotalQty->setText(QStringLiteral("T.QTY: %1").arg(PlainNumber(qty)));
    LoadReturnLines();
    // The totals follow every change of the lines, ticked or not; a bill
    // figure refused where it was typed keeps the totals shown.
    CalcBillTaxes(false);
}

void frmSale2::LoadReturnLines() {
    LV2->clear();
    try {
        for (const WorkLine& l : model_->lines(QStringLiteral("L"))) {
            auto* row = new QTreeWidgetItem(LV2);
            const QStringList cells = workLineCells(l, false);
            for (int i = 0; i < cells.size(); ++i) row->setText(i, cells[i]);
        }
        fitSaleListCells(LV2);
        if (LV2->topLevelItemCount() > 0) LV2->setCurrentItem(LV2->topLevelItem(0));
        pull();
        model_->calcReturnTaxes();
        txtReturnAmt->setText(FigureText(model_->header.returnAmt));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSale2::CalcBillTaxes(bool tell) {
    pull();
    pullBill();
    if (const auto f = model_->billFigureRefusal(false)) {
        if (tell) refuseFigure(f);
        return;
    }
    BillTotals t;
    try {
        t = model_->calcBillTaxes();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    taxedAs_ = model_->header.customerType;
    txtSAmt->setText(t.anyLine ? Money(t.subTotal) : QString());
    txtDiscAmt->setText(Money(t.discAmt));
    txtSGSTAmt->setText(Money(t.sgst));
    txtCGSTAmt->setText(Money(t.cgst));
    txtIGSTAmt->setText(Money(t.igst));
    txtScharge->setText(Money(t.cess));
    txtINCDiscount->setText(Money(t.included));
    txtBamt->setText(Money(t.billAmt));
    // A new bill's proposed tender; a bill without lines proposes nothing.
    if (model_->header.billMode.toUpper() == QLatin1String("NEW")) {
        NumberBox* box = txtCashAmt;
        try {
            const TenderBox to = model_->tenderBox();
            box = to == TenderBox::Card ? txtCardAmt : to == TenderBox::Credit ? txtCreditAmt
                                                                               : txtCashAmt;
        } catch (const AppError& e) {
            TellError(e.text());
            return;
        }
        box->setText(t.anyLine ? Money(t.due) : QString());
    }
}

void frmSale2::chktotal_Click() {
    model_->header.checkTotal = chktotal->isChecked();
    CalcBillTaxes();
}

// --- Entry line --------------------------------------------------------------------

void frmSale2::ClearItemLine() {
    pull();
    model_->clearItemLine();
    push();
    aExtra->clear();
    Extra_pt->hide();
}

void frmSale2::runLookup(const LookupOutcome& o) {
    push();
    if (o.hideExtra) Extra_pt->hide();
    if (o.showBatchList) {
        fillBatchList();
        showBatchFrame();
    } else if (o.focusQty) {
        txtQty->setFocus();
    } else if (o.runAdd) {
        cmdAdd_Click();
    }
}

void frmSale2::cmdAdd_Click() {
    for (NumberBox* box : {txtQty, txtFree, txtRate, txtDisc, txtTotal, txtIComm, txtSComm})
        if (!box->check()) return;
    pull();
    AddOutcome o;
    try {
        o = model_->add();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    push();
    if (o.refusal) {
        const Icon icon = o.refusal->icon == BillMessage::Critical ? Icon::Critical : Icon::None;
        prompts().tell(kAppTitle, o.refusal->text, icon);
        focusBox(o.focus);
        return;
    }
    for (const BillMessage& w : o.warnings) prompts().tell(kAppTitle, w.text, Icon::Information);
    LoadSaleLines();
    if (model_->totals.relist && chktotal->isChecked()) LoadSaleLines();
    CounterSet(txtCounter->text().toInt());
    aExtra->clear();
    Extra_pt->hide();
    txtICode->setFocus();
}

void frmSale2::loadLineBack(QTreeWidget* list, const QString& kind) {
    QTreeWidgetItem* row = list->currentItem();
    if (!row) return;
    const int idColumn = kind == QLatin1String("S") ? kIdColumnSale : kIdColumnReturn;
    pull();
    try {
        if (!model_->loadLine(row->text(idColumn).toLongLong(), kind)) return;
    } catch (const AppError&) {
        return;
    }
    push();
    aExtra->setText(model_->line.extra);
    txtICode->setEnabled(true);
    txtICode->setFocus();
}

void frmSale2::cmdModify_Click() {
    if (ChkReturn->isChecked())
        loadLineBack(LV2, QStringLiteral("L"));
    else
        loadLineBack(LV1, QStringLiteral("S"));
}

void frmSale2::cmdRemove_Click() {
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to delete this entry ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    const bool returns = ChkReturn->isChecked();
    QTreeWidget* list = returns ? LV2 : LV1;
    QTreeWidgetItem* row = list->currentItem();
    if (!row) return;
    pull();
    try {
        model_->removeLine(row->text(returns ? kIdColumnReturn : kIdColumnSale).toLongLong(),
                           returns ? QStringLiteral("L") : QStringLiteral("S"));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    LoadSaleLines();
    CounterSet(txtCounter->text().toInt());
}

void frmSale2::showItemList() {
    const QPoint at = txtIName->mapTo(this, QPoint(0, txtIName->height() + 3));
    ListofItem->setGeometry(at.x(), at.y(), width() - at.x() - 10, height() - at.y() - 10);
    CloseWhenLeft(ListofItem, txtIName);
    ListofItem->show();
    ListofItem->raise();
    if (itemModel_->rowCount() > 0 && !ListofItem->currentIndex().isValid())
        ListofItem->setCurrentIndex(itemModel_->index(0, 0));
}

void frmSale2::hideItemList() { ListofItem->hide(); }

void frmSale2::chooseItem() {
    if (!ListofItem->isVisible()) return;
    const int row = ListofItem->currentIndex().row();
    if (row < 0) return;
    pull();
    try {
        model_->pickItem(itemModel_->codeAt(row), itemModel_->textAt(row, 1));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    push();
    hideItemList();
    txtIName->setFocus();
}

void frmSale2::fillBatchList() {
    lVBatch->clear();
    for (const BatchRow& b : model_->batchList)
        new QTreeWidgetItem(
            lVBatch, {b.bhno, PlainNumber(b.curQty), PlainNumber(b.sRate), PlainNumber(b.mrp),
                      b.size, b.colour, b.mfg, b.exp, b.lotNo, PlainNumber(b.pRate),
                      PlainNumber(b.nRate), b.company, b.style});
    if (lVBatch->topLevelItemCount() > 0) lVBatch->setCurrentItem(lVBatch->topLevelItem(0));
}

void frmSale2::showBatchFrame() {
    const QPoint at = Pt2->mapTo(this, QPoint(30, Pt2->height() + 6));
    LVBATCHFRAME->setGeometry(at.x(), at.y(), qMin(900, width() - at.x() - 10),
                              qMin(300, height() - at.y() - 10));
    LVBATCHFRAME->show();
    LVBATCHFRAME->raise();
    lVBatch->setFocus();
}

void frmSale2::hideBatchFrame() { LVBATCHFRAME->hide(); }

void frmSale2::chooseBatch() {
    QTreeWidgetItem* row = lVBatch->currentItem();
    if (!row) return;
    hideBatchFrame();
    pull();
    LookupOutcome o;
    try {
        o = model_->chooseBatch(row->text(0));
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    push();
    if (o.focusQty) {
        txtQty->setFocus();
    } else if (o.runAdd) {
        cmdAdd_Click();
    } else {
        txtQty->setFocus();
    }
}

// --- Header and frame --------------------------------------------------------------

void frmSale2::Refresh() {
    cmdnew->setEnabled(true);
    ClearItemLine();
    LV1->clear();
    for (QLineEdit* box :
         {txtBillno, txtBamt, txtSAmt, static_cast<QLineEdit*>(txtDiscRate), txtDiscAmt})
        box->clear();
    model_->header.acNo = QStringLiteral("CSALE");
    readParty();
    try {
        model_->refreshSettings(gMainConn, gInstDir);
    } catch (const AppError&) {
    }
    applyLock();
    cmdEdit->setEnabled(model_->settings.allowModify != 1);
    cmdExit->setEnabled(true);
    try {
        pull();
        model_->header.acNo = QStringLiteral("CSALE");
        readParty();
        model_->nextBillNo();
    } catch (const AppError&) {
    }
    push();
    LoadSaleLines();
    CounterSet(txtCounter->text().toInt());
}

void frmSale2::cmdRefresh_Click() {
    // A started bill is not kept under the next number without asking.
    if (!mayLeaveBill()) return;
    resetToNewBill();
    Refresh();
}

void frmSale2::cmdVender_Click() {
    if (Frame9->isVisible()) {
        Frame9->hide();
    } else {
        Frame9->show();
    }
}

void frmSale2::openDocument(const DocumentRequest& request) {
    // The series, then the number, as the finder writes them; the bill is
    // loaded at once.
    if (!request.series.isEmpty()) txtSR->setText(request.series.trimmed().toUpper());
    txtBillno->setText(request.number.trimmed());
    ReadSale();
    CounterSet(txtCounter->text().toInt());
    txtBillno->setFocus();
}

void frmSale2::ShowChange(const QString& text) {
    txtRefund->setText(text);
    ticks_ = 1;
}

void frmSale2::Timer1_Timer() {
    ShowClock(txtDateTime);
    if (ticks_ > 50) txtRefund->clear();
    if (ticks_ < std::numeric_limits<int>::max()) ++ticks_;
}

bool frmSale2::keepsUnsavedDocument() {
    // Another screen opening a bill here: as leaving it.
    return !mayLeaveBill();
}

bool frmSale2::mayLeaveBill() {
    pull();
    bool may = true;
    try {
        may = model_->mayClose();
    } catch (const AppError&) {
    }
    if (may) return true;
    if (prompts().ask(kAppTitle, QStringLiteral("Discard this bill's lines?"), Icon::Question) !=
        Answer::Yes) {
        cmdnew->setFocus();
        return false;
    }
    // A failure keeps the lines as this workstation's own; the screen may
    // still be left.
    try {
        model_->discardLines();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    loadedKey_.clear();
    return true;
}

void frmSale2::closeEvent(QCloseEvent* event) {
    if (!mayLeaveBill()) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmSale2::cancelOperation() { close(); }

void frmSale2::contextMenuEvent(QContextMenuEvent* event) { Popup->popup(event->globalPos()); }

void RegisterBillingForms() {
    FormManager::instance().registerForm(QStringLiteral("frmSale2"), [] { return new frmSale2; });
}
