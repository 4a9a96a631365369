/*
 * Runs the purchase return screen, on which a return is entered, edited, set off against bills,
 * printed or deleted. The lines on screen are a view of a working copy in the company database: a
 * line added or removed is written there first, then the grid and totals are read back from it.
 * The number box drives loading, since a change of its text reads the stored return of that number
 * or shows the unsaved lines under it. Most database calls receive a snapshot of the boxes and
 * held state taken at that moment. A working copy has to be left, saved or discarded before the
 * screen moves to another number, is cleared or closes.
 */
#include "purchase/frmpurreturn.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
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
#include <QScopedValueRollback>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/bill_allocation.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/item_list_model.h"
#include "masters/products.h"
#include "printing/report_render_ui.h"
#include "purchase/purchase_bill.h"
#include "purchase/purchase_return.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/keys_ui.h"
#include "ui/tree_list_ui.h"

// The return voucher's own names; not the whole namespace, which would
// clash with other documents' refusals.
using purr::AddReturnLine;
using purr::AddSetOff;
using purr::CalcReturnTaxesAlone;
using purr::DeleteReturn;
using purr::DeleteSetOff;
using purr::ListReturns;
using purr::LoadAdjustments;
using purr::LoadReturnLines;
using purr::LoadSupplierPurchaseLines;
using purr::NewReturnNumber;
using purr::PreparePurReturnPrint;
using purr::PurchaseDiscRate;
using purr::PurchaseLineRow;
using purr::ReadPurReturn;
using purr::ReadReturn;
using purr::RemoveReturnLine;
using purr::ReturnHeader;
using purr::ReturnHeaderFigureRefusal;
using purr::ReturnItemPickSpec;
using purr::ReturnLineRow;
using purr::ReturnPrint;
using purr::SavedReturn;
using purr::SaveReturn;
using purr::SetOffRow;
using purr::SetOffs;
using purr::SupplierType;

namespace {

// Hands the widget back so that it can be created, named and stored in one expression. The names
// are used at run time: a refusal carries the object name of the box to correct, and addLine and
// newOrSave find that box by it. A renamed box would quietly stop receiving the focus.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The modifiers must be exactly none, so Tab pressed with Shift, Ctrl or Alt is not taken for
// moving on to the next box.
bool isPlainTab(const QKeyEvent* k) {
    return k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier;
}

}  // namespace

// The order counts. build creates the widgets that wireFlow and wireKeys connect, and the first
// dates, tax codes and lists can be filled in only once those widgets exist.
frmpurreturn::frmpurreturn(QWidget* parent)
    : DocumentFrame("frmpurreturn", QStringLiteral("Purchase Return"), parent) {
    params_ = LoadParameters(gMainConn, gInstDir);
    build();
    wireFlow();
    wireKeys();
    aVdate->setDate(Today());
    aRefDate->setDate(Today());
    // Radio buttons under one parent exclude each other, so Cash starts off. header() reads the
    // state of Cash alone and treats anything else as credit.
    optCredit->setChecked(true);
    txtTax->clear();
    txtTax->addItems(PurchaseTaxCodes(gCompanyConn));
    // The line panel stays closed until a party code is present; takeSupplierByName and the Enter
    // key on Credit or Cash open it.
    Pt1->setEnabled(false);
    loadPurr();
    loadLines();
}

// Lays the screen out from top to bottom. buildLists is called halfway so that its two frames sit
// between the list of returns and the totals, and the headings are fitted last because three of
// those trees are created there.
void frmpurreturn::build() {
    auto* root = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    // The series box holds one letter and starts as a disabled "R". NewReturnNumber is given this
    // text, so the next number depends on it.
    txtS = named(new QLineEdit(QStringLiteral("R")), "txtS");
    txtS->setEnabled(false);
    txtS->setMaxLength(1);
    txtSRNo = named(new QLineEdit, "txtSRNo");
    aVdate = new DateBox(this, "aVdate", QStringLiteral("Date"));
    txtAcNo = named(new QLineEdit, "txtAcNo");
    txtAcName = named(new QLineEdit, "txtAcName");
    // Never shown: the label is used as storage for the supplier type, which header() reads back
    // from its text. It says "Local" until a supplier is looked up or a return is read.
    txtCustomerType = named(new QLabel(QStringLiteral("Local")), "txtCustomerType");
    txtCustomerType->hide();
    txtRefNo = named(new QLineEdit, "txtRefNo");
    aRefDate = new DateBox(this, "aRefDate", QStringLiteral("Ref. Date"));
    txtDiscRate = new NumberBox(this, "txtDiscRate");
    optCredit = named(new QRadioButton(QStringLiteral("Credit")), "optCredit");
    optCash = named(new QRadioButton(QStringLiteral("Cash")), "optCash");
    int c = 0;
    // An entry without a label shares the caption before it. "Sr No." takes column 0, txtS column
    // 1 and txtSRNo column 2, so the "Date" caption lands in column 3.
    for (auto [label, w] :
         std::initializer_list<std::pair<const char*, QWidget*>>{{"Sr No.", txtS},
                                                                 {nullptr, txtSRNo},
                                                                 {"Date", aVdate},
                                                                 {"Party", txtAcNo},
                                                                 {nullptr, txtAcName},
                                                                 {"Ref No.", txtRefNo},
                                                                 {"Ref. Date", aRefDate},
                                                                 {"Disc @", txtDiscRate}}) {
        if (label) head->addWidget(new QLabel(QString::fromLatin1(label)), 0, c++);
        head->addWidget(w, 0, c++);
    }
    head->addWidget(optCredit, 0, c++);
    head->addWidget(optCash, 0, c++);
    root->addLayout(head);

    Pt1 = named(new QGroupBox, "Pt1");
    auto* panel = new QGridLayout(Pt1);
    txtICode = named(new QLineEdit, "txtICode");
    txtIName = named(new QLineEdit, "txtIName");
    txtBHNo = named(new QLineEdit, "txtBHNo");
    txtQty = new NumberBox(this, "txtQty");
    txtRate = new NumberBox(this, "txtRate");
    txtDisc = new NumberBox(this, "txtDisc");
    txtTax = named(new QComboBox, "txtTax");
    txtTotal = new NumberBox(this, "txtTotal");
    cmdAdd = named(new QPushButton(QStringLiteral("Add")), "cmdAdd");
    // Here captions go in row 0 and boxes under them in row 1, so the column advances once per
    // pair. After eight pairs c is 8, which is where the Add button goes.
    c = 0;
    for (auto [label, w] :
         std::initializer_list<std::pair<const char*, QWidget*>>{{"Code/BarCode", txtICode},
                                                                 {"Item Name", txtIName},
                                                                 {"Batch", txtBHNo},
                                                                 {"Qnty", txtQty},
                                                                 {"Rate", txtRate},
                                                                 {"Disc", txtDisc},
                                                                 {"Tax", txtTax},
                                                                 {"Total", txtTotal}}) {
        panel->addWidget(new QLabel(QString::fromLatin1(label)), 0, c);
        panel->addWidget(w, 1, c++);
    }
    panel->addWidget(cmdAdd, 1, c);
    // Column 1 is the item name, which takes the spare width.
    panel->setColumnStretch(1, 3);
    root->addWidget(Pt1);

    root->addWidget(
        new QLabel(QStringLiteral("Press Del Button for Delete and Dbl Click for Edit")));
    LV1 = named(new QTreeWidget, "LV1");
    LV1->setRootIsDecorated(false);
    // The column order is a contract. loadLines fills it, openLine reads columns 0 to 8 by index,
    // and removeLine takes the line's serial number from column 7.
    LV1->setHeaderLabels({"ICODE", "INAME", "QTY", "RATE", "DISC%", "TOTAL", "TAX", "SRNO", "BHNO",
                          "LOTNO", "SSIZE", "COLOUR", "EXP", "MFG", "Style", "Company", "Fit"});
    root->addWidget(LV1, 1);
    auto* lineButtons = new QHBoxLayout;
    cmdModify = named(new QPushButton(QStringLiteral("&Modify")), "cmdModify");
    cmdRemove = named(new QPushButton(QStringLiteral("&Remove")), "cmdRemove");
    lineButtons->addWidget(cmdModify);
    lineButtons->addWidget(cmdRemove);
    lineButtons->addStretch();
    root->addLayout(lineButtons);

    // The list of saved returns starts hidden and is shown or hidden by cmdedit.
    Frame2 = named(new QGroupBox, "Frame2");
    auto* list = new QGridLayout(Frame2);
    txtFilterEditlist = named(new QLineEdit, "txtFilterEditlist");
    Lv2 = named(new QTreeWidget, "Lv2");
    Lv2->setRootIsDecorated(false);
    // Column 0 must stay the return number, because editSelected and deleteSelected read it from
    // there. The rows come from ListReturns as ready string lists and are shown as they are.
    Lv2->setHeaderLabels({"Srno.", "Date", "Party Code", "Party Name", "Ref. No", "Ref. Date",
                          "Samt", "Other", "Bamt"});
    cmdEditED = named(new QPushButton(QStringLiteral("&Edit")), "cmdEditED");
    cmdRemoveED = named(new QPushButton(QStringLiteral("Remove")), "cmdRemoveED");
    cmdExport = named(new QPushButton(QStringLiteral("Export")), "cmdExport");
    cmdClose = named(new QPushButton(QStringLiteral("Close")), "cmdClose");
    list->addWidget(new QLabel(QStringLiteral("Filter:")), 0, 0);
    list->addWidget(txtFilterEditlist, 0, 1);
    list->addWidget(cmdEditED, 0, 2);
    list->addWidget(cmdRemoveED, 0, 3);
    list->addWidget(cmdExport, 0, 4);
    list->addWidget(cmdClose, 0, 5);
    list->addWidget(Lv2, 1, 0, 1, 6);
    Frame2->hide();
    root->addWidget(Frame2, 1);

    buildLists(root);

    auto* totals = new QGridLayout;
    // Makes a total that is shown but cannot be typed in. "Other" is the one amount in this block
    // the user enters, so it is created as a number box instead.
    auto box = [](const char* name) {
        auto* b = named(new QLineEdit, name);
        b->setReadOnly(true);
        return b;
    };
    txtSamt = box("txtSamt");
    txtDiscount = box("txtDiscount");
    txtOther = new NumberBox(this, "txtOther");
    txtTaxAmt = box("txtTaxAmt");
    txtCGSTAmt = box("txtCGSTAmt");
    txtSGSTAmt = box("txtSGSTAmt");
    txtIGSTAmt = box("txtIGSTAmt");
    txtScharge = box("txtScharge");
    txtBamt = box("txtBamt");
    txtTotalItems = named(new QLabel(QStringLiteral("Total Items:")), "txtTotalItems");
    txtTQty = named(new QLabel(QStringLiteral("Total Qty:")), "txtTQty");
    c = 0;
    for (auto [label, w] :
         std::initializer_list<std::pair<const char*, QWidget*>>{{"Sub Total :", txtSamt},
                                                                 {"Discount :", txtDiscount},
                                                                 {"Other(+/-) :", txtOther},
                                                                 {"GST Amt :", txtTaxAmt},
                                                                 {"CGST Amt :", txtCGSTAmt},
                                                                 {"SGST Amt :", txtSGSTAmt},
                                                                 {"IGST Amt :", txtIGSTAmt},
                                                                 {"Cess Amt :", txtScharge},
                                                                 {"Grand Total:", txtBamt}}) {
        // Five pairs to a row, two grid columns to a pair. IGST has index 6, giving row 1 with its
        // caption in column 2 and its box in column 3. Grand Total has index 8 and ends in column
        // 7, which leaves columns 8 and 9 of row 1 for the two counters below.
        totals->addWidget(new QLabel(QString::fromLatin1(label)), c / 5, 2 * (c % 5));
        totals->addWidget(w, c / 5, 2 * (c % 5) + 1);
        ++c;
    }
    totals->addWidget(txtTotalItems, 1, 8);
    totals->addWidget(txtTQty, 1, 9);
    root->addLayout(totals);

    // Has to come before the two lines that rename and recaption these buttons, and before
    // buttonRow lays them out.
    documentButtons(cmdnew, cmdSavePrint, cmdedit, cmdDelete, cmdRefresh, cmdLogOff);
    cmdedit->setObjectName(QStringLiteral("cmdedit"));
    cmdLogOff->setText(QStringLiteral("&Close"));
    Command1 = named(new QPushButton(QStringLiteral("Get")), "Command1");
    Command4 = named(new QPushButton(QStringLiteral("Adjust bill by Bill")), "Command4");
    root->addLayout(buttonRow(
        {Command1, Command4, cmdnew, cmdedit, cmdDelete, cmdSavePrint, cmdRefresh, cmdLogOff}));

    // Qt sends an object's events through eventFilter only once the filter is installed on it.
    // This is done late in build because all of these boxes must exist by now.
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtSRNo,   txtS,     aVdate,   txtAcNo,  txtAcName, txtRefNo, aRefDate, txtDiscRate,
             optCredit, optCash,  txtICode, txtIName, txtBHNo,   txtQty,   txtRate,  txtDisc,
             txtTax,    txtTotal, cmdAdd,   LV1,      txtOther,  Lv2})
        w->installEventFilter(this);

    // Pick lists float over the screen under their boxes.
    ListofSupp = named(new QListWidget(this), "ListofSupp");
    ListofItem = named(new QTableView(this), "ListofItem");
    // The item list reads through a model instead of being filled row by row; itemTyped and the
    // key handlers narrow it with setFilter.
    itemModel = new ItemListModel(gCompanyConn, ReturnItemPickSpec(), this);
    ListofItem->setModel(itemModel);
    ListofItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One selected row at most, since takeItemPick works from the current index alone. Editing is
    // switched off below so that keys and double clicks pick an item instead of opening a cell.
    ListofItem->setSelectionMode(QAbstractItemView::SingleSelection);
    ListofItem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListofItem->verticalHeader()->hide();
    ListofItem->horizontalHeader()->setStretchLastSection(true);
    ListofItem->setColumnWidth(0, 280);
    LVBatch = named(new QTreeWidget(this), "LVBatch");
    LVBatch->setRootIsDecorated(false);
    // fillBatchList writes its cells in this order, so a column added here needs a value at the
    // same place there.
    LVBatch->setHeaderLabels({"BhNo", "Cur Qty", "Net Rate", "Pur Rate", "Sale Rate", "MRP",
                              "Lotno", "Colour", "Size", "Mfg", "Exp", "Style", "Company", "Fit",
                              "Brand"});
    // These lists lie over other widgets, so they need a filled background to keep what is beneath
    // from showing through. They stay hidden until there is something to offer.
    for (QWidget* w : std::initializer_list<QWidget*>{ListofSupp, ListofItem, LVBatch}) {
        w->setAutoFillBackground(true);
        w->installEventFilter(this);
        w->hide();
    }
    floatList(ListofSupp, txtAcName, 380, 220);
    floatList(ListofItem, txtIName, 560, 240);
    floatList(LVBatch, txtBHNo, 900, 220);
    SetFormStyle(this);
    // Every heading readable.
    for (QTreeWidget* t : {LV1, Lv2, LVPUR, LV3, MSGrid1, LVBatch}) FitHeadings(t);
}

// Connects signals to methods; the keyboard path is set up separately in wireKeys. Several actions
// can be reached both ways, so the methods behind them check their own preconditions.
void frmpurreturn::wireFlow() {
    // textChanged also fires when the program sets the text. Loading relies on that: newOrSave and
    // showNumber put a number in the box and readReturn follows.
    connect(txtSRNo, &QLineEdit::textChanged, this, &frmpurreturn::readReturn);
    // textEdited fires for typing only. A supplier or item name filled in by the program therefore
    // does not open its pick list again.
    connect(txtAcName, &QLineEdit::textEdited, this, &frmpurreturn::supplierTyped);
    connect(txtIName, &QLineEdit::textEdited, this, &frmpurreturn::itemTyped);

    connect(cmdnew, &QPushButton::clicked, this, &frmpurreturn::newOrSave);
    connect(Command1, &QPushButton::clicked, this, &frmpurreturn::getPurchaseLines);
    connect(Command2, &QPushButton::clicked, this, &frmpurreturn::takePurchaseLine);
    connect(LVPUR, &QTreeWidget::itemDoubleClicked, this, &frmpurreturn::takePurchaseLine);
    connect(Command3, &QPushButton::clicked, Frame3, &QWidget::hide);
    // The purchase lines are queried again with each change of the filter text, as is the list of
    // returns further down.
    connect(txtFilter, &QLineEdit::textChanged, this, &frmpurreturn::loadPurchaseLines);
    connect(Command4, &QPushButton::clicked, this, &frmpurreturn::toggleSetOff);
    connect(Command5, &QPushButton::clicked, this, &frmpurreturn::addSetOff);
    connect(Command7, &QPushButton::clicked, this, &frmpurreturn::deleteSetOff);
    connect(Command8, &QPushButton::clicked, F3, &QWidget::hide);
    // Double-clicking a pending bill proposes settling it in full: column 0 is the bill number and
    // column 4 its balance. A bill of 1000.00 with 400.00 received puts 600.00 in the amount box,
    // which can still be lowered.
    connect(LV3, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        txtBillno->setText(it->text(0));
        txtRecAmt->setText(it->text(4));
        txtRecAmt->setFocus();
    });
    connect(cmdSavePrint, &QPushButton::clicked, this, &frmpurreturn::print);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmpurreturn::refresh);
    connect(cmdAdd, &QPushButton::clicked, this, &frmpurreturn::addLine);
    connect(cmdRemove, &QPushButton::clicked, this, &frmpurreturn::removeLine);
    connect(cmdModify, &QPushButton::clicked, this, &frmpurreturn::openLine);
    connect(cmdedit, &QPushButton::clicked, this,
            [this] { Frame2->setVisible(!Frame2->isVisible()); });
    connect(cmdClose, &QPushButton::clicked, Frame2, &QWidget::hide);
    connect(cmdEditED, &QPushButton::clicked, this, &frmpurreturn::editSelected);
    connect(cmdDelete, &QPushButton::clicked, this, &frmpurreturn::deleteSelected);
    // Remove: the return on the screen.
    connect(cmdRemoveED, &QPushButton::clicked, this, [this] {
        // Acts on the number in the box and needs a loaded return, whereas deleteSelected first
        // loads the row marked in the list.
        if (loaded_) deleteReturn(txtSRNo->text().trimmed());
    });
    connect(cmdExport, &QPushButton::clicked, this, [this] {
        try {
            ExportListViewToExcel(Lv2);
        } catch (const AppError&) {
            // The list stays as it is.
        }
    });
    connect(txtFilterEditlist, &QLineEdit::textChanged, this, &frmpurreturn::loadPurr);
    // The total is quantity times rate, before discount: 3 at 12.50 gives 37.50. It is set when
    // the rate is finished, and a total typed afterwards stands until the rate is finished again.
    connect(txtRate, &QLineEdit::editingFinished, this,
            [this] { txtTotal->setText(Money(txtQty->number() * txtRate->number())); });
    connect(txtS, &QLineEdit::editingFinished, this,
            [this] { txtS->setText(txtS->text().trimmed().toUpper()); });
    // ReturnHeaderFigureRefusal checks more than this box, so its answer is used here only when
    // its focus names the discount box. A refusal about another figure does not stop the reload.
    connect(txtDiscRate, &QLineEdit::editingFinished, this, [this] {
        // A discount no shop means is told in its box and reaches no line.
        if (const auto no = ReturnHeaderFigureRefusal(header());
            no && no->focus == txtDiscRate->objectName()) {
            prompts().tell(kAppTitle, no->text, Icon::Critical);
            txtDiscRate->setFocus();
            return;
        }
        // The discount rate is part of header(), from which the totals are worked out again.
        loadLines();
    });
}

// Builds two frames that start hidden: the supplier's purchase lines to return from, and the bill
// by bill set-off. wireFlow connects widgets made here, so this must have run before it.
void frmpurreturn::buildLists(QVBoxLayout* root) {
    // Lines from the supplier's purchases.
    Frame3 = named(new QGroupBox, "Frame3");
    auto* get = new QGridLayout(Frame3);
    txtFilter = named(new QLineEdit, "txtFilter");
    LVPUR = named(new QTreeWidget, "LVPUR");
    LVPUR->setRootIsDecorated(false);
    // takePurchaseLine reads columns 0 to 5, 7 and 10 by index, and loadPurchaseLines fills all of
    // them in this order.
    LVPUR->setHeaderLabels({"CODE",   "NAME",          "QTY",      "RATE",     "TOTAL", "DISC%",
                            "NTOTAL", "TAX",           "FREE",     "SRNO",     "BHNO",  "LOTNO",
                            "Size",   "Colour",        "MRP",      "EXP",      "MFG",   "DISC RS",
                            "Style",  "Brand/Company", "Fit Type", "Entry No", "Date"});
    Command2 = named(new QPushButton(QStringLiteral("Add")), "Command2");
    Command3 = named(new QPushButton(QStringLiteral("Close")), "Command3");
    get->addWidget(new QLabel(QStringLiteral("Filter:")), 0, 0);
    get->addWidget(txtFilter, 0, 1);
    get->addWidget(Command2, 0, 2);
    get->addWidget(Command3, 0, 3);
    get->addWidget(LVPUR, 1, 0, 1, 4);
    Frame3->hide();
    root->addWidget(Frame3, 1);

    // Set-off bill by bill.
    F3 = named(new QGroupBox(QStringLiteral("Bill by Bill ")), "F3");
    auto* adj = new QGridLayout(F3);
    LV3 = named(new QTreeWidget, "LV3");
    LV3->setRootIsDecorated(false);
    // The double click in wireFlow depends on the bill number being in column 0 and the balance in
    // column 4.
    LV3->setHeaderLabels({"Billno", "Vdate", "Bill Amt", "Rec amt", "Bal Amt"});
    MSGrid1 = named(new QTreeWidget, "MSGrid1");
    MSGrid1->setRootIsDecorated(false);
    // Column 0 is the row id that deleteSetOff hands to the database.
    MSGrid1->setHeaderLabels({"ID", "BILLNO", "VDATE", "BILL AMT", "LAST BAL", "RECAMT"});
    txtBillno = named(new QLineEdit, "txtBillno");
    txtRecAmt = new NumberBox(this, "txtRecAmt");
    txtBalance = named(new QLineEdit, "txtBalance");
    txtBalance->setReadOnly(true);
    txtAdjAmount = named(new QLineEdit, "txtAdjAmount");
    txtAdjAmount->setReadOnly(true);
    Command5 = named(new QPushButton(QStringLiteral("&Add")), "Command5");
    Command7 = named(new QPushButton(QStringLiteral("Delete")), "Command7");
    Command8 = named(new QPushButton(QStringLiteral("&Add")), "Command8");
    int c = 0;
    for (auto [label, w] :
         std::initializer_list<std::pair<const char*, QWidget*>>{{"Bill No.", txtBillno},
                                                                 {"Amount.", txtRecAmt},
                                                                 {"Bal amt:", txtBalance},
                                                                 {"Adj amt:", txtAdjAmount}}) {
        adj->addWidget(new QLabel(QString::fromLatin1(label)), 0, c++);
        adj->addWidget(w, 0, c++);
    }
    adj->addWidget(Command5, 0, c++);
    adj->addWidget(Command7, 0, c++);
    adj->addWidget(Command8, 0, c++);
    // By now c is 11: four captioned boxes take eight columns and three buttons the rest. The
    // pending bills span 11 / 2 = 5 columns and the set-offs start at column 5 and span the other
    // 6, so both grids together are as wide as the row above.
    adj->addWidget(LV3, 1, 0, 1, c / 2);
    adj->addWidget(MSGrid1, 1, c / 2, 1, c - c / 2);
    F3->hide();
    root->addWidget(F3, 1);
}

// Takes one snapshot of the boxes together with loaded_, stamp_ and droppedSetOffs_. It is built
// anew on each call, so code that changes the boxes or that state must decide whether it needs the
// header from before or after, as showStored and leaveCopyFor do.
ReturnHeader frmpurreturn::header() const {
    // A date box left blank counts as today.
    const auto dated = [](const DateBox* b) { return b->date().value_or(Today()); };
    ReturnHeader h;
    h.sr = txtS->text().trimmed().toUpper();
    h.billNo = txtSRNo->text().trimmed();
    h.vdate = dated(aVdate);
    // The text goes along with the date because the date alone cannot show that the box was blank:
    // vdate would then simply be today.
    h.vdateText = aVdate->text();
    h.acno = txtAcNo->text().trimmed();
    h.acname = txtAcName->text().trimmed();
    h.custType = txtCustomerType->text();
    h.refNo = txtRefNo->text().trimmed();
    h.refDate = dated(aRefDate);
    h.discRate = txtDiscRate->number();
    h.other = txtOther->number();
    h.cash = optCash->isChecked();
    h.loaded = loaded_;
    // The stamp noted when the return was read. It travels with the header so that a save or
    // delete can be compared with what is stored by then.
    h.stamp = stamp_;
    h.droppedSetOffs = droppedSetOffs_;
    return h;
}

// Wraps the frame's whole key and focus handling. The handlers registered in wireKeys query the
// database, and Qt does not support exceptions passing out of an event handler.
bool frmpurreturn::eventFilter(QObject* o, QEvent* e) {
    // A failing look-up is told; it never leaves the event loop.
    try {
        return DocumentFrame::eventFilter(o, e);
    } catch (const AppError& x) {
        TellError(x.text());
        // The event counts as dealt with, so the box does not go on to act on a key whose look-up
        // has just failed.
        return true;
    }
}

// An empty result means this screen has no answer for the event, while a value settles it.
std::optional<bool> frmpurreturn::screenEvent(QObject* o, QEvent* e) {
    // Enter on Add and New acts at once, not after the button's flash.
    if (e->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent*>(e))) {
        if (o == cmdAdd) addLine();
        if (o == cmdnew) newOrSave();
        // Swallowing the key matters: if it also reached the button, the line could be added or
        // the return saved a second time.
        if (o == cmdAdd || o == cmdnew) return true;
    }
    return std::nullopt;
}

// Registers what keys and focus changes do. A handler that returns true has used up the key; false
// leaves it to whatever handling comes next. That is why the handlers below test for their own
// keys first and return false for the rest.
void frmpurreturn::wireKeys() {
    PartyBox party{txtAcName, ListofSupp, txtRefNo, [this] { takeSupplierPick(); },
                   [this] { takeSupplierByName(); }};
    party.open = [this] { fillSupplierList(txtAcName->text()); };
    party.code = txtAcNo;
    party.byCode = [this] { return takeSupplierByCode(); };
    partyBox(party);
    // An item found by its code or name is followed by its quantity whether
    // Enter or Tab moves on from the box.
    onKey(txtICode, [this](QKeyEvent* k) {
        // Tab on an empty code simply moves on. With a code typed, takeItemCode runs and chooses
        // the next box itself.
        if (!isPlainTab(k) || txtICode->text().trimmed().isEmpty()) return false;
        takeItemCode();
        return true;
    });
    // Before the frame's keys: the name's Enter offers the item's batches,
    // Down with no list goes to the lines, Escape to the other charges.
    onKey(txtIName, [this](QKeyEvent* k) {
        // Tab leaves an empty name alone, but Enter on an empty name goes on to open the item list
        // unfiltered.
        if (isPlainTab(k) && txtIName->text().trimmed().isEmpty()) return false;
        if (IsEnterKey(k) || isPlainTab(k)) {
            if (txtIName->text().trimmed().isEmpty()) {
                // itemTyped is reused with no text: it skips the name look-up, clears the filter
                // and shows the list.
                itemTyped(QString());
            } else if (ListofItem->isVisible()) {
                // With the list open the highlighted row wins over the typed text; with it closed
                // the text itself is looked up as a name.
                takeItemPick();
            } else {
                takeItemName();
                offerBatches(true);
            }
        } else if (k->key() == Qt::Key_Down && !ListofItem->isVisible()) {
            LV1->setFocus();
        } else if (k->key() == Qt::Key_Escape) {
            ListofItem->hide();
            txtOther->setFocus();
        } else {
            return false;
        }
        return true;
    });
    ItemBoxes items;
    items.code = txtICode;
    items.name = txtIName;
    items.list = ListofItem;
    items.qty = txtQty;
    items.byCode = [this] { takeItemCode(); };
    items.openList = [this] {
        itemModel->setFilter(txtIName->text().trimmed());
        showItemList();
    };
    items.take = [this] { takeItemPick(); };
    items.listPicked = [this] { takeItemPick(); };
    itemBoxes(items);
    batchList(
        LVBatch, [this] { takeBatch(LVBatch->indexOfTopLevelItem(LVBatch->currentItem())); },
        txtBHNo);
    onKey(txtBHNo, [this](QKeyEvent* k) { return batchBoxKey(k); });
    // F2 in the quantity box opens the batches even when one is already chosen, which leaving the
    // box does not do.
    onKey(txtQty, Qt::Key_F2, [this] { showBatchList(); });
    lineGrid(
        LV1, [this] { openLine(); }, [this] { removeLine(); });
    seriesKey(txtS, {txtSRNo});

    // Enter moves on in the order staff type a return; some boxes act first.
    next_ = {{txtSRNo, aVdate},    {aVdate, txtAcName},     {txtAcNo, txtAcName},
             {txtRefNo, aRefDate}, {aRefDate, txtDiscRate}, {txtQty, txtRate},
             {txtDisc, txtTax},    {txtTax, txtTotal},      {txtTotal, cmdAdd}};
    // Enter settles the series: it is put in capitals, an emptied box falls back to "R", and the
    // box is locked again.
    onKey(txtS, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        txtS->setText(txtS->text().trimmed().toUpper());
        if (txtS->text().isEmpty()) txtS->setText(QStringLiteral("R"));
        txtS->setEnabled(false);
        // A new return gets a number of the chosen series. A loaded one keeps its number, because
        // it is already stored under it.
        if (entering() && !loaded_)
            txtSRNo->setText(NewReturnNumber(gCompanyConn, txtS->text(), gComputerName));
        loadLines();
        aVdate->setFocus();
        return true;
    });
    onKey(txtDiscRate, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        loadLines();
        optCredit->setFocus();
        return true;
    });
    for (QWidget* w : std::initializer_list<QWidget*>{optCredit, optCash})
        onKey(w, [this](QKeyEvent* k) {
            if (!IsEnterKey(k)) return false;
            // Must come before setFocus, since a disabled panel cannot take the focus.
            Pt1->setEnabled(!txtAcNo->text().trimmed().isEmpty());
            txtICode->setFocus();
            return true;
        });
    onKey(txtRate, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        // Repeats the sum made on editingFinished, because the Enter key is used up here and the
        // total has to be right before the focus moves to the discount.
        txtTotal->setText(Money(txtQty->number() * txtRate->number()));
        txtDisc->setFocus();
        return true;
    });
    onKey(txtOther, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        // The other charges reach the totals through header(), so they are recalculated before the
        // focus goes to the save button.
        loadLines();
        cmdnew->setFocus();
        return true;
    });

    onLeave(txtAcName, [this] {
        // The focus also leaves the name box when the user steps into the list. Hiding the list
        // then would take it away while a supplier is being chosen.
        if (ListofSupp->hasFocus()) return;
        ListofSupp->hide();
        takeSupplierByName();
    });
    onLeave(txtIName, [this] {
        if (ListofItem->hasFocus()) return;
        ListofItem->hide();
        // This name has already been looked up. A second look-up could replace a tax code, rate or
        // batch the user has changed since; typing in the box clears the mark and so permits a new
        // one.
        if (txtIName->text().trimmed() == itemLookedUp_) return;
        takeItemName();
        offerBatches(false);
    });
    // Leaving the quantity with no batch offers the item's batches.
    onLeave(txtQty, [this] {
        if (LVBatch->hasFocus() || !txtBHNo->text().trimmed().isEmpty() ||
            txtICode->text().trimmed().isEmpty())
            return;
        fillBatchList();
        // The check is needed because showBatchList, finding none, puts the focus in the batch
        // box, which would pull the user back from wherever they were going.
        if (!batches_.isEmpty()) showBatchList();
    });
}

// Returns true for each key it uses: Down, Escape and Enter. What Enter does depends on whether a
// batch is typed and whether the list is open.
bool frmpurreturn::batchBoxKey(QKeyEvent* k) {
    if (k->key() == Qt::Key_Down) {
        (LVBatch->isVisible() ? static_cast<QWidget*>(LVBatch) : LV1)->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        LVBatch->hide();
        return true;
    }
    if (!IsEnterKey(k)) return false;
    const QString typed = txtBHNo->text().trimmed();
    if (typed.isEmpty()) {
        showBatchList();
        return true;
    }
    // An open list takes precedence over the typed text: Enter takes the highlighted batch.
    if (LVBatch->isVisible()) {
        // With no current row the index is -1, which takeBatch ignores.
        takeBatch(LVBatch->indexOfTopLevelItem(LVBatch->currentItem()));
        return true;
    }
    // A batch typed by hand takes its rate when the item has it.
    for (int i = 0; i < batches_.size(); ++i)
        if (batches_[i].bhno.trimmed().compare(typed, Qt::CaseInsensitive) == 0) {
            takeBatch(i);
            return true;
        }
    // A batch number the item does not have is left as typed, and the rate stays as it was.
    txtQty->setFocus();
    return true;
}

// --- Pick lists ------------------------------------------------------------------

void frmpurreturn::supplierTyped(const QString& text) {
    const QString t = text.trimmed();
    // Once the text is the full name of a supplier there is nothing left to choose, so the list
    // closes instead of covering the boxes below.
    if (!t.isEmpty() && SupplierByName(gCompanyConn, t)) {
        ListofSupp->hide();
        return;
    }
    fillSupplierList(t);
}

// Fills the list and leaves the focus in the name box, so typing can continue. An empty result
// hides the list, and so does not leave a blank panel over the screen.
void frmpurreturn::fillSupplierList(const QString& text) {
    try {
        ListofSupp->clear();
        ListofSupp->addItems(FillSupplierList(gCompanyConn, text.trimmed()));
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (ListofSupp->count() == 0) {
        ListofSupp->hide();
        return;
    }
    ListofSupp->show();
    // A current row from the start lets Enter take the best match without pressing Down first.
    ListofSupp->setCurrentRow(0);
}

void frmpurreturn::takeSupplierPick() {
    // The list holds names only. The party code and type come from the look-up by name that
    // follows.
    if (QListWidgetItem* i = ListofSupp->currentItem()) txtAcName->setText(i->text());
    ListofSupp->hide();
    takeSupplierByName();
    txtRefNo->setFocus();
}

void frmpurreturn::itemTyped(const QString& text) {
    // The text has changed, so leaving the box must look the name up again.
    itemLookedUp_.clear();
    const QString t = text.trimmed();
    try {
        if (!t.isEmpty() && ItemByName(gCompanyConn, t)) {
            ListofItem->hide();
            return;
        }
        itemModel->setFilter(t);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    showItemList();
}

// Shows whatever the model's filter has left, with the first row current. Callers set the filter
// beforehand.
void frmpurreturn::showItemList() {
    if (itemModel->rowCount() == 0) {
        ListofItem->hide();
        return;
    }
    ListofItem->show();
    ListofItem->setCurrentIndex(itemModel->index(0, 0));
}

void frmpurreturn::takeItemPick() {
    // The row is read before the list is hidden, and is -1 when nothing is current. In that case
    // the name in the box is looked up as it stands.
    const int row = ListofItem->currentIndex().row();
    ListofItem->hide();
    if (row >= 0) {
        txtIName->setText(itemModel->textAt(row, 0));
        txtICode->setText(itemModel->codeAt(row));
        // Cleared because the picked name has not been looked up yet; takeItemName sets it again
        // right away.
        itemLookedUp_.clear();
    }
    takeItemName();
    offerBatches(true);
}

// Leaving the item name: the item's code, tax code and rate, and its batches.
void frmpurreturn::takeItemName() {
    const QString name = txtIName->text().trimmed();
    // Noted before the query, so an unknown name or a failed look-up is not tried again each time
    // the box loses the focus, but only after the text changes.
    itemLookedUp_ = name;
    if (name.isEmpty()) return;
    try {
        if (const auto item = ItemByName(gCompanyConn, name)) {
            txtICode->setText(item->icode);
            // A line opened for editing keeps the tax code it was entered with as long as the item
            // name is the same. Another item brings its own code. A known batch, handled next,
            // sets the code in either case.
            if (name.compare(openedName_, Qt::CaseInsensitive) != 0)
                txtTax->setCurrentText(item->ptax);
            // A batch number already in the box counts only if this item has it; its purchase rate
            // then replaces whatever rate was there.
            if (!txtBHNo->text().trimmed().isEmpty())
                if (const auto b = BatchOf(gCompanyConn, item->icode, txtBHNo->text())) {
                    txtTax->setCurrentText(item->ptax);
                    txtRate->setText(Money(b->prate));
                }
            // The item's own rate just fills a gap: a rate of 80.00 in the box stays, while an
            // empty or zero one becomes the item's. takeItemCode differs here and sets the rate
            // outright.
            if (txtRate->number() <= 0) txtRate->setText(Money(item->prate));
        }
        fillBatchList();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// batches_ and LVBatch are filled together in the same order, so a row number in the tree is also
// the index into batches_. takeBatch and batchBoxKey depend on that, so neither may be sorted or
// changed alone.
void frmpurreturn::fillBatchList() {
    LVBatch->clear();
    batches_ = FillPurchaseBatchList(gCompanyConn, txtICode->text());
    for (const BatchListRow& b : batches_)
        LVBatch->addTopLevelItem(new QTreeWidgetItem(
            QStringList{b.bhno, PlainNumber(b.curQty), Money(b.nrate), Money(b.prate),
                        Money(b.srate), Money(b.mrp), b.lotNo, b.colour, b.size, b.mfg, b.exp,
                        b.style, b.company, b.fit, b.brand}));
    // The first batch is made current so that Enter in the list or in the batch box has a row to
    // take.
    if (LVBatch->topLevelItemCount() > 0) LVBatch->setCurrentItem(LVBatch->topLevelItem(0));
}

// Several batches are offered in the list; a single one is taken. moveOn:
// the focus goes on to the batch box (none) or the quantity (one).
void frmpurreturn::offerBatches(bool moveOn) {
    if (batches_.size() > 1) {
        showBatchList();
        return;
    }
    if (batches_.size() == 1) {
        const BatchListRow& b = batches_.first();
        txtBHNo->setText(b.bhno);
        // A batch without a purchase rate leaves the rate already found for the item.
        if (b.prate > 0) txtRate->setText(Money(b.prate));
    }
    if (moveOn) (batches_.isEmpty() ? txtBHNo : static_cast<QWidget*>(txtQty))->setFocus();
}

// Reads the batches afresh, so the list matches the code now in the box whichever way it was
// opened. Unlike the item list it takes the focus; with no batches the focus goes to the batch box
// so that a number can be typed.
void frmpurreturn::showBatchList() {
    fillBatchList();
    if (batches_.isEmpty()) {
        LVBatch->hide();
        txtBHNo->setFocus();
        return;
    }
    LVBatch->show();
    LVBatch->setFocus();
}

// A batch taken from the list: its number and purchase rate (the item's when
// the batch has none); its barcode, MRP and attributes go with the line.
void frmpurreturn::takeBatch(int row) {
    // Rejects -1 from a list with no current row as well as an index past the end, before batches_
    // is accessed.
    if (row < 0 || row >= batches_.size()) return;
    const BatchListRow& b = batches_[row];
    txtBHNo->setText(b.bhno);
    double rate = b.prate;
    // For a batch stored with rate 0 and an item whose purchase rate is 45, the line gets 45.00.
    // If the item is not found either, the batch's own figure is used.
    if (rate <= 0)
        if (const auto item = ItemByCode(gCompanyConn, txtICode->text().trimmed()))
            rate = item->prate;
    txtRate->setText(Money(rate));
    // With a quantity of 4 at 45 the total becomes 180.00. Without a quantity the total is left
    // alone, to be set once the rate box is finished.
    if (txtQty->number() > 0) txtTotal->setText(Money(txtQty->number() * rate));
    LVBatch->hide();
    txtQty->setFocus();
}

// A match fills in the party code, the name as stored and the hidden supplier type. Without a
// match the boxes are not touched.
void frmpurreturn::takeSupplierByName() {
    const auto s = SupplierByName(gCompanyConn, txtAcName->text().trimmed());
    if (s) {
        txtAcNo->setText(s->acno);
        txtAcName->setText(s->acname);
        txtCustomerType->setText(SupplierType(s->ctype));
    }
    // The panel depends on the code box, not on this look-up, so a party code that is already
    // there keeps it open.
    Pt1->setEnabled(!txtAcNo->text().trimmed().isEmpty());
}

// Tells the party box whether the code exists. It fills the name and type but does not open the
// line panel.
bool frmpurreturn::takeSupplierByCode() {
    const auto s = SupplierByNo(gCompanyConn, txtAcNo->text().trimmed());
    if (s) {
        txtAcName->setText(s->acname);
        txtCustomerType->setText(SupplierType(s->ctype));
    }
    return s.has_value();
}

// Tries the text as an item code first and then as a barcode. An item code fills the panel and
// waits for a quantity, whereas a barcode goes straight in as a line.
void frmpurreturn::takeItemCode() {
    const QString code = txtICode->text().trimmed();
    if (code.isEmpty()) {
        txtIName->setFocus();
        return;
    }
    if (const auto item = ItemByCode(gCompanyConn, code)) {
        txtIName->setText(item->iname);
        if (item->iname.trimmed().compare(openedName_, Qt::CaseInsensitive) != 0)
            txtTax->setCurrentText(item->ptax);
        // Marks the name as looked up, so leaving the name box later does not run the look-up
        // again over the user's changes.
        itemLookedUp_ = item->iname.trimmed();
        txtRate->setText(Money(item->prate));
        fillBatchList();
        offerBatches(true);
        return;
    }
    // A barcode: one piece of its batch goes in at once.
    const auto lot =
        FindReturnItemByLotNo(gCompanyConn, code, params_.Negative.trimmed() == QLatin1String("1"));
    // Neither an item nor a barcode: the panel keeps what it has and the focus does not move.
    if (!lot) return;
    txtICode->setText(lot->icode);
    txtIName->setText(lot->iname);
    itemLookedUp_ = lot->iname.trimmed();
    txtBHNo->setText(lot->bhno);
    txtRate->setText(Money(lot->rate));
    if (!lot->tax.isEmpty()) txtTax->setCurrentText(lot->tax);
    // A scan stands for a single piece, so the total set next is the rate itself: at 45.00 the
    // line is 1 x 45.00 = 45.00. Scanning again calls addLine again.
    txtQty->setText(QStringLiteral("1"));
    txtTotal->setText(Money(lot->rate));
    addLine();
}

// Sends the panel to the database as one line and shows the result by reloading. If it is refused,
// the panel stays filled so that the entry can be corrected.
void frmpurreturn::addLine() {
    // Lines belong to a return being entered. Otherwise nothing is written and the focus goes to
    // the button that starts one.
    if (!entering()) {
        cmdnew->setFocus();
        return;
    }
    purr::ReturnLineEntry e;
    // With editLine_ set, the entry is sent as a change to line editSrno_ instead of as a new
    // line.
    e.edit = editLine_;
    e.srno = editSrno_;
    e.icode = txtICode->text().trimmed();
    e.iname = txtIName->text().trimmed();
    e.bhno = txtBHNo->text().trimmed();
    e.qty = txtQty->number();
    e.rate = txtRate->number();
    e.disc = txtDisc->number();
    e.tax = txtTax->currentText();
    // A blank total is sent as -1 to tell it apart from a typed 0, which number() alone could not
    // show.
    e.total = txtTotal->text().trimmed().isEmpty() ? -1 : txtTotal->number();
    const auto r = AddReturnLine(gCompanyConn, params_, header(), gComputerName, e);
    if (const auto* x = std::get_if<purr::Refusal>(&r)) {
        // A refusal may come without text; then the focus or the batch list is the whole answer.
        if (!x->text.isEmpty()) prompts().tell(kAppTitle, x->text, Icon::Critical);
        if (x->showBatches)
            showBatchList();
        else if (QWidget* w = findChild<QWidget*>(x->focus))
            w->setFocus();
        return;
    }
    // Also ends edit mode, so the next Add is a new line.
    clearPanel();
    loadLines();
    txtICode->setFocus();
}

// Resets the edit state as well as the boxes. Were editLine_ left set, the next entry would be
// sent as a change to the line opened before. The tax code is not cleared and carries over until
// an item sets it.
void frmpurreturn::clearPanel() {
    editLine_ = false;
    editSrno_ = 0;
    openedName_.clear();
    itemLookedUp_.clear();
    batches_.clear();
    LVBatch->clear();
    for (QWidget* w : {static_cast<QWidget*>(ListofItem), static_cast<QWidget*>(LVBatch)})
        w->hide();
    for (QLineEdit* b : std::initializer_list<QLineEdit*>{txtICode, txtIName, txtQty, txtDisc,
                                                          txtRate, txtTotal, txtBHNo})
        b->clear();
}

// Copies the current row back into the panel. The stored line is not touched until Add is pressed,
// so leaving the panel without adding changes nothing.
void frmpurreturn::openLine() {
    QTreeWidgetItem* it = LV1->currentItem();
    if (!it) return;
    // The panel may be closed, for instance when no party code is present, and its boxes could not
    // be edited or take the focus.
    Pt1->setEnabled(true);
    txtICode->setText(it->text(0));
    txtIName->setText(it->text(1));
    txtQty->setText(it->text(2));
    txtRate->setText(it->text(3));
    txtDisc->setText(it->text(4));
    txtTotal->setText(it->text(5));
    txtTax->setCurrentText(it->text(6));
    editSrno_ = it->text(7).toInt();
    txtBHNo->setText(it->text(8));
    // Remembers which item the line had, so that looking up the same name again does not by itself
    // replace the line's tax code.
    openedName_ = it->text(1).trimmed();
    itemLookedUp_ = openedName_;
    editLine_ = true;
    txtICode->setFocus();
}

void frmpurreturn::removeLine() {
    QTreeWidgetItem* it = LV1->currentItem();
    if (!it) return;
    if (prompts().ask(kAppTitle, QStringLiteral("Are you sure to delete this entry ?"),
                      Icon::Critical) == Answer::Yes) {
        // The line is identified by the serial number in column 7, not by its position in the
        // grid.
        const auto r = RemoveReturnLine(gCompanyConn, header(), gComputerName, it->text(7).toInt());
        if (const auto* x = std::get_if<purr::Refusal>(&r))
            prompts().tell(kAppTitle, x->text, Icon::Critical);
    }
    loadLines();
}

// The single place where the line grid is filled. One header is taken and used for both the lines
// and the totals, so the two belong to the same state of the boxes.
void frmpurreturn::loadLines() {
    LV1->clear();
    const ReturnHeader h = header();
    for (const ReturnLineRow& l : LoadReturnLines(gCompanyConn, h, gComputerName))
        LV1->addTopLevelItem(new QTreeWidgetItem(
            QStringList{l.icode, l.iname, Money(l.qty), Money(l.rate), Money(l.disc),
                        Money(l.total), l.tax, QString::number(l.srno), l.bhno, l.lotNo, l.size,
                        l.colour, l.exp, l.mfg, l.style, l.company, l.fit}));
    // Without a number, or with a header figure that is refused, the totals are shown as zero
    // instead of being calculated. The lines themselves stay visible.
    if (h.billNo.isEmpty() || ReturnHeaderFigureRefusal(h)) {
        showTotals(purr::ReturnTotals{});
        return;
    }
    showTotals(CalcReturnTaxesAlone(gCompanyConn, h, gComputerName));
}

void frmpurreturn::showTotals(const purr::ReturnTotals& t) {
    txtSamt->setText(GroupedMoney(t.subTotal));
    txtDiscount->setText(FormatNumber(t.discount, QStringLiteral("##0.00")));
    txtTaxAmt->setText(GroupedMoney(t.gst));
    txtCGSTAmt->setText(GroupedMoney(t.cgst));
    txtSGSTAmt->setText(GroupedMoney(t.sgst));
    txtIGSTAmt->setText(GroupedMoney(t.igst));
    txtScharge->setText(FormatNumber(t.cess, QStringLiteral("##0.00")));
    txtBamt->setText(GroupedMoney(t.grand));
    // Kept as a number because the box holds grouped display text. The set-off code compares and
    // subtracts this value.
    grand_ = t.grand;
    txtTotalItems->setText(QStringLiteral("Total Items:") + QString::number(t.items));
    txtTQty->setText(QStringLiteral("Total Qty:") + PlainNumber(t.qty));
}

// One button with two roles. While nothing is being entered it starts a new return; during entry
// it saves. showEntering switches between the two.
void frmpurreturn::newOrSave() {
    if (!entering()) {
        // Lines left unsaved before are asked for before the number is taken.
        purr::OfferLeftReturnDraft(gCompanyConn, txtS->text(), gComputerName);
        // Setting the number fires readReturn through textChanged, which looks under it for a
        // stored return and loads the lines kept there.
        txtSRNo->setText(NewReturnNumber(gCompanyConn, txtS->text(), gComputerName));
        loaded_ = false;
        // Edit and Delete stay off until refresh turns them on again, so another return is not
        // opened or deleted by these buttons during entry.
        cmdedit->setEnabled(false);
        cmdDelete->setEnabled(false);
        showEntering(true);
        loadLines();
        loadPurr();
        aVdate->setFocus();
        return;
    }
    // A date box the user left unreadable is told, never saved as today.
    if (!CheckEntryBoxes(this)) return;
    // Filled inside the guarded save. It may be read only when the outcome is Done; after any
    // other outcome it can still hold its empty starting value.
    std::variant<SavedReturn, purr::Refusal> r;
    GuardedSave sent;
    try {
        sent = RunGuardedSave(gCompanyConn, guarded::purchaseReturn(), pending_,
                              [&](const QString& token) {
                                  r = SaveReturn(gCompanyConn, gMainConn, params_, header(),
                                                 gComputerName, gUserName, token);
                              });
    } catch (const DocumentChangedElsewhere& x) {
        // The last saved number is dropped on a failed save so that a later print does not bring
        // out an earlier return in its place.
        lastSaved_.clear();
        changedElsewhere(x);
        return;
    } catch (const AppError& x) {
        lastSaved_.clear();
        TellError(x.text());
        return;
    }
    if (sent.kind != GuardedSave::Done) {
        TellSaveOutcome(sent);
        // The outcome may carry the number the return was saved under, which print can then use.
        lastSaved_ = sent.saved ? sent.saved->number : QString();
        if (sent.kind == GuardedSave::SavedBefore) {
            // Its working copy is the stored return now.
            forgetCopy();
            refresh();
        }
        // For the remaining outcomes the lines and the entry state stay as they are, so the user
        // can press save again.
        return;
    }
    // The save ran but was turned down by a rule. Depending on the refusal, the screen is cleared
    // or the box at fault gets the focus.
    if (const auto* x = std::get_if<purr::Refusal>(&r)) {
        lastSaved_.clear();
        prompts().tell(kAppTitle, x->text, Icon::Critical);
        if (x->refresh)
            refresh();
        else if (QWidget* w = findChild<QWidget*>(x->focus))
            w->setFocus();
        return;
    }
    SavedReturn s = std::get<SavedReturn>(r);
    lastSaved_ = s.billNo;
    if (!s.shownNo.isEmpty())
        prompts().tell(kAppTitle,
                       QStringLiteral("Number ") + s.shownNo +
                           QStringLiteral(" was taken meanwhile; the return is saved as ") +
                           s.billNo);
    s.warnings.show(kAppTitle, Icon::Critical);
    // Its working copy is the stored return now.
    forgetCopy();
    // refresh goes through leaveDraft, which reads loaded_ and stamp_ by way of header(). They
    // have to be reset first, or the saved return would still be presented as one held for change.
    refresh();
}

void frmpurreturn::print() {
    // A return on screen is saved first; an idle screen prints the return
    // saved last, without starting a new one.
    if (entering()) {
        // A completed save ends in refresh, which switches entry off. That is how the next line
        // can tell whether it worked.
        newOrSave();
        if (entering()) return;  // not saved: the save has said why
    }
    try {
        const ReturnPrint p = PreparePurReturnPrint(gCompanyConn, params_, lastSaved_);
        if (p.refusal) {
            prompts().tell(kAppTitle, p.refusal->text, Icon::Critical);
            return;
        }
        // No refusal and no report file means there is nothing to preview, and the method ends
        // without a message.
        if (p.reportFile.isEmpty()) return;
        ReportRunner preview;  // to the preview window
        preview.reportFile = p.reportFile;
        preview.windowTitle = QStringLiteral("Sale Invoice");
        preview.run();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Returns the screen to its idle state. The draft is dealt with first: if it is kept, nothing is
// cleared and entry goes on, so callers cannot assume an empty screen afterwards.
void frmpurreturn::refresh() {
    if (leaveDraft() == DraftLeft::Kept) return;
    showEntering(false);
    for (QPushButton* b : {cmdnew, cmdedit, cmdDelete, cmdLogOff}) b->setEnabled(true);
    // Must come after leaveDraft, which still needs the held state, and before the number box is
    // cleared. Clearing that box fires readReturn, which would otherwise try to leave the same
    // copy again.
    forgetCopy();
    clearPanel();
    for (QLineEdit* b :
         std::initializer_list<QLineEdit*>{txtAcNo, txtAcName, txtSRNo, txtRefNo, txtOther})
        b->clear();
    txtCustomerType->setText(QStringLiteral("Local"));
    Pt1->setEnabled(false);
    loadLines();
    loadPurr();
}

// Lists the saved returns that match the filter and marks the first, so Edit and Delete have a row
// to work on as soon as there is one.
void frmpurreturn::loadPurr() {
    Lv2->clear();
    for (const QStringList& row : ListReturns(gCompanyConn, txtFilterEditlist->text()))
        Lv2->addTopLevelItem(new QTreeWidgetItem(row));
    if (Lv2->topLevelItemCount() > 0) Lv2->setCurrentItem(Lv2->topLevelItem(0));
}

// The number box loads whatever number it is given: a saved return, or the
// lines this workstation keeps under a number not saved yet.
void frmpurreturn::forgetCopy() {
    // These four describe one held copy and are reset together. The rows in the database are not
    // touched here; the caller has to have saved, left or discarded them.
    loaded_ = false;
    stamp_.reset();
    copyNo_.clear();
    droppedSetOffs_.clear();
}

// Returns true when the caller may go on to the other number. Having no copy, or asking for the
// same number in different capitals, needs no action.
bool frmpurreturn::leaveCopyFor(const QString& number) {
    if (copyNo_.isEmpty() || copyNo_.compare(number.trimmed(), Qt::CaseInsensitive) == 0)
        return true;
    // The number box already shows the new number by this time, so the header is pointed back at
    // the copy that is being left.
    ReturnHeader held = header();
    held.billNo = copyNo_;
    held.loaded = true;
    try {
        if (purr::LeaveReturnDraft(gCompanyConn, held, gComputerName) == DraftLeft::Kept)
            return false;
    } catch (const AppError& e) {
        TellError(e.text());
        // An error counts as not left: the copy stays held, so its lines are not lost from view.
        return false;
    }
    forgetCopy();
    return true;
}

void frmpurreturn::readReturn(const QString& number) {
    // Reading sets the number box itself, which would call this method again from within. The
    // rollback below lifts the guard on every way out, exceptions included.
    if (reading_) return;
    const QScopedValueRollback<bool> once(reading_, true);
    // The return held for change already: its copy and stamp stand.
    if (!copyNo_.isEmpty() && copyNo_.compare(number.trimmed(), Qt::CaseInsensitive) == 0) {
        // Only the lines are reloaded. Opening the copy again would replace changes already made
        // to it and take a newer stamp.
        loadLines();
        return;
    }
    // Another number shown: the return held for change is left first; kept,
    // it stays on the screen.
    if (!leaveCopyFor(number)) {
        // Puts back the number of the return that is still held. The guard above keeps this from
        // starting another read.
        txtSRNo->setText(copyNo_);
        return;
    }
    try {
        const auto r = ReadPurReturn(gCompanyConn, number);
        if (const auto* x = std::get_if<purr::Refusal>(&r)) {
            prompts().tell(kAppTitle, x->text, Icon::Critical);
            refresh();
            return;
        }
        if (const auto* x = std::get_if<ReadReturn>(&r)) {
            const ReturnHeader& h = x->header;
            txtS->setText(h.sr);
            txtSRNo->setText(h.billNo);
            aVdate->setDate(h.vdate);
            txtAcNo->setText(h.acno);
            txtAcName->setText(h.acname);
            txtCustomerType->setText(h.custType);
            txtRefNo->setText(h.refNo);
            aRefDate->setDate(h.refDate);
            txtDiscRate->setText(PlainNumber(h.discRate));
            txtOther->setText(PlainNumber(h.other));
            (h.cash ? optCash : optCredit)->setChecked(true);
            // Its lines as this workstation's working copy, after its stamp.
            purr::OpenReturnCopy(gCompanyConn, h, gComputerName);
            // The held state is recorded after OpenReturnCopy has come back, so an error in it
            // goes to the catch without a copy being noted that was not fully made.
            loaded_ = true;
            stamp_ = h.stamp;
            copyNo_ = h.billNo;
            droppedSetOffs_.clear();
        } else {
            // Nothing is stored under this number, so it is treated as a new return; any lines
            // kept under it are loaded next.
            loaded_ = false;
            stamp_.reset();
        }
        loadLines();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Setting a text the box already has does not fire textChanged, so in that case the read is called
// directly.
void frmpurreturn::showNumber(const QString& number) {
    if (txtSRNo->text() == number)
        readReturn(number);
    else
        txtSRNo->setText(number);
}

void frmpurreturn::editSelected() {
    QTreeWidgetItem* it = Lv2->currentItem();
    if (!it) return;
    showNumber(it->text(0));
    // Edit mode is for a stored return. If none is loaded, the buttons and panel stay as they are.
    if (!loaded_) return;
    cmdedit->setEnabled(false);
    cmdDelete->setEnabled(false);
    showEntering(true);
    Pt1->setEnabled(true);
    Frame2->hide();
}

void frmpurreturn::deleteSelected() {
    QTreeWidgetItem* it = Lv2->currentItem();
    if (!it) return;
    // The return is loaded before it is deleted, so that header() carries its stamp and the user
    // sees what the question is about.
    showNumber(it->text(0));
    if (loaded_) deleteReturn(it->text(0));
}

// Asks first, then deletes under the same guard as a save. A conflict, an error or an unsettled
// outcome returns early; the other ways end in refresh.
void frmpurreturn::deleteReturn(const QString& no) {
    const bool yes =
        prompts().ask(kAppTitle,
                      QStringLiteral("Are you sure delete    ? \rPurchase Return     :     ") + no +
                          QStringLiteral("    "),
                      Icon::Critical) == Answer::Yes;
    if (yes) {
        Warnings w;
        // Taken from the screen for its stamp and loaded state, with the number replaced by the
        // one the user was asked about.
        ReturnHeader h = header();
        h.billNo = no.trimmed();
        std::optional<purr::Refusal> refused;
        GuardedSave sent;
        try {
            sent = RunGuardedDelete(gCompanyConn, guarded::purchaseReturn(), pending_,
                                    [&](const QString& token) {
                                        refused = DeleteReturn(gCompanyConn, gMainConn, params_, h,
                                                               gUserName, gComputerName, token, &w);
                                    });
        } catch (const DocumentChangedElsewhere& x) {
            // Nothing typed is kept by a delete: told, and the stored return shown.
            prompts().tell(kAppTitle, DeleteRefusedText(x.kind(), x.number()), Icon::Information);
            return showStored(x);
        } catch (const AppError& x) {
            TellError(x.text());
            return;
        }
        if (sent.kind != GuardedSave::Done) {
            // SavedBefore goes on to clear the screen, as the delete has already taken effect. The
            // other outcomes leave the return in view.
            TellSaveOutcome(sent);
            // Not deleted (or not known yet): the return stays as it is.
            if (sent.kind != GuardedSave::SavedBefore) return;
        } else if (refused) {
            prompts().tell(kAppTitle, refused->text, Icon::Critical);
        }
        w.show(kAppTitle, Icon::Critical);
    }
    // No writes nothing; the screen is cleared either way.
    refresh();
}

void frmpurreturn::getPurchaseLines() {
    if (txtRefNo->text().trimmed().isEmpty())
        prompts().tell(kAppTitle, QStringLiteral("Please entry purchase no !!"), Icon::Critical);
    Frame3->show();
    // Settles the party code from the typed name first, because the purchase lines are fetched by
    // that code.
    takeSupplierByName();
    loadPurchaseLines();
}

void frmpurreturn::loadPurchaseLines() {
    LVPUR->clear();
    for (const PurchaseLineRow& l : LoadSupplierPurchaseLines(gCompanyConn, txtAcNo->text(),
                                                              txtRefNo->text(), txtFilter->text()))
        LVPUR->addTopLevelItem(new QTreeWidgetItem(QStringList{l.icode,
                                                               l.iname,
                                                               Money(l.qty),
                                                               Money(l.rate),
                                                               Money(l.total),
                                                               Money(l.disc),
                                                               Money(l.netAmt),
                                                               l.tax,
                                                               PlainNumber(l.free),
                                                               QString::number(l.srno),
                                                               l.bhno,
                                                               l.lotNo,
                                                               l.size,
                                                               l.colour,
                                                               Money(l.mrp),
                                                               l.exp,
                                                               l.mfg,
                                                               PlainNumber(l.lotDisc),
                                                               l.style,
                                                               l.company,
                                                               l.fit,
                                                               l.billNo,
                                                               l.vdate}));
    // With a current row the Add button works without a line having been clicked.
    if (LVPUR->topLevelItemCount() > 0) LVPUR->setCurrentItem(LVPUR->topLevelItem(0));
}

// Copies the purchase line into the entry panel, where the quantity can be lowered. It becomes
// part of the return only through addLine.
void frmpurreturn::takePurchaseLine() {
    QTreeWidgetItem* it = LVPUR->currentItem();
    if (!it) return;
    txtICode->setText(it->text(0));
    txtIName->setText(it->text(1));
    // Counts as looked up, so leaving the name box does not replace the tax code and rate of the
    // purchase with the item's present ones.
    itemLookedUp_ = it->text(1).trimmed();
    txtQty->setText(it->text(2));
    txtRate->setText(it->text(3));
    txtTotal->setText(it->text(4));
    txtDisc->setText(it->text(5));
    txtTax->setCurrentText(it->text(7));
    txtBHNo->setText(it->text(10));
    // The purchase's discount rate becomes that of the whole return, and the box is left alone
    // when none is found. Setting the text does not fire editingFinished, so the totals follow at
    // the next loadLines, for example when the line is added.
    if (const auto rate = PurchaseDiscRate(gCompanyConn, txtRefNo->text()))
        txtDiscRate->setText(PlainNumber(*rate));
    Frame3->hide();
    if (Pt1->isEnabled()) txtQty->setFocus();
}

double frmpurreturn::grandTotal() const { return grand_; }

// Opens or closes the set-off frame. The lists are loaded again at each opening, so the balance
// follows the present grand total.
void frmpurreturn::toggleSetOff() {
    if (grandTotal() <= 0) {
        prompts().tell(kAppTitle, QStringLiteral("no amount for adjustment"), Icon::None);
        return;
    }
    if (F3->isVisible()) {
        F3->hide();
        return;
    }
    loadAdjustments();
    F3->show();
    txtBillno->setFocus();
}

// Fills both grids: the set-offs already made for this return, and the supplier's pending purchase
// bills to choose from.
void frmpurreturn::loadAdjustments() {
    MSGrid1->clear();
    const SetOffs s = LoadAdjustments(gCompanyConn, header(), gComputerName);
    for (const SetOffRow& r : s.rows)
        MSGrid1->addTopLevelItem(
            new QTreeWidgetItem(QStringList{QString::number(r.id), r.billNo, r.vdate, Money(r.bamt),
                                            Money(r.adjAmt), Money(r.recAmt)}));
    txtAdjAmount->setText(Money(s.adjusted));
    // What is left to set off: a return of 1000.00 with 300.00 adjusted shows 700.00.
    txtBalance->setText(Money(grandTotal() - s.adjusted));
    LV3->clear();
    for (const acc::PendingBill& b :
         acc::LoadPendingBills(gCompanyConn, txtAcNo->text(), acc::BillSide::Purchase))
        LV3->addTopLevelItem(new QTreeWidgetItem(
            QStringList{b.billNo, SqlDate(b.vdate), Money(b.bamt), Money(b.rec), Money(b.bal)}));
}

void frmpurreturn::addSetOff() {
    const auto r = AddSetOff(gCompanyConn, header(), gComputerName, grandTotal(), txtBillno->text(),
                             txtRecAmt->number());
    if (const auto* x = std::get_if<purr::Refusal>(&r)) {
        prompts().tell(kAppTitle, x->text, Icon::Critical);
        // The bill number and amount stay in their boxes so that they can be corrected.
        return;
    }
    txtBillno->clear();
    txtRecAmt->clear();
    txtBillno->setFocus();
    loadAdjustments();
}

void frmpurreturn::deleteSetOff() {
    QTreeWidgetItem* it = MSGrid1->currentItem();
    if (!it) return;
    if (prompts().ask(kAppTitle, QStringLiteral("Are you sure to delete record ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    const qint64 id = it->text(0).toLongLong();
    // A stored set-off of the saved return goes with its save.
    if (DeleteSetOff(gCompanyConn, header(), gComputerName, id)) droppedSetOffs_ << id;
    // header() now carries any id just noted in droppedSetOffs_, so the reload is made with it, as
    // the save will be.
    loadAdjustments();
}

// A request for the number already on the screen still reads it, because showNumber handles that
// case.
void frmpurreturn::openDocument(const DocumentRequest& request) { showNumber(request.number); }

void frmpurreturn::showStored(const DocumentChangedElsewhere& e) {
    // Taken before forgetCopy, because discarding needs the held state and the number is used
    // again for reading.
    const ReturnHeader h = header();
    try {
        // The stored return replaces whatever this screen held.
        purr::DiscardReturnLines(gCompanyConn, h, gComputerName);
    } catch (const AppError& x) {
        TellError(x.text());
        return;
    }
    // With copyNo_ cleared, readReturn cannot take its shortcut for a copy already held and has to
    // fetch the stored return and its new stamp.
    forgetCopy();
    readReturn(h.billNo);
    // The read found no such return, so it was deleted in the meantime: the user is told and the
    // screen cleared.
    if (!loaded_) {
        prompts().tell(kAppTitle, DeletedElsewhereText(e.kind(), e.number()), Icon::Information);
        refresh();
    }
}

// Handles a save that met a newer stored version. The user either takes that version and loses the
// lines here, or keeps the lines as a separate return.
void frmpurreturn::changedElsewhere(const DocumentChangedElsewhere& e) {
    if (AskLoadStored(e)) return showStored(e);
    try {
        // This workstation's lines become a new return of a fresh number.
        const QString next = purr::KeepReturnLinesAsNew(gCompanyConn, header(), gComputerName);
        // The old number must be forgotten before the new one is shown, or readReturn would first
        // try to leave a copy whose lines have just been moved.
        forgetCopy();
        showNumber(next);
        cmdedit->setEnabled(false);
        cmdDelete->setEnabled(false);
        showEntering(true);
        Pt1->setEnabled(!txtAcNo->text().trimmed().isEmpty());
    } catch (const AppError& x) {
        TellError(x.text());
    }
}

// Offers to leave the working copy and reports how that went. refresh and closeEvent stop on Kept,
// and an error is reported as Kept too, so a failed call never lets the screen drop the lines.
DraftLeft frmpurreturn::leaveDraft() {
    try {
        const DraftLeft left = purr::LeaveReturnDraft(gCompanyConn, header(), gComputerName);
        if (left != DraftLeft::Kept) {
            // Once left, the copy is no longer tied to its number, so a later change of the number
            // box does not ask about it again. loaded_ and stamp_ stay until forgetCopy.
            copyNo_.clear();
            droppedSetOffs_.clear();
        }
        return left;
    } catch (const AppError& e) {
        TellError(e.text());
        return DraftLeft::Kept;
    }
}

// Ignoring the event keeps the window open while its draft is still held.
void frmpurreturn::closeEvent(QCloseEvent* event) {
    if (leaveDraft() == DraftLeft::Kept) {
        event->ignore();
        return;
    }
    DocumentFrame::closeEvent(event);
}

// Registers a factory under the form's name; the form itself, with its database reads, is created
// when the factory runs. This has to be called before the form is asked for by name.
void RegisterPurReturnForm() {
    FormManager::instance().registerForm(QStringLiteral("frmpurreturn"),
                                         [] { return new frmpurreturn; });
}
