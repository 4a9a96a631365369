/*
 * Runs a touch-screen billing form: the widgets are built in code, while the bill's lines, totals
 * and numbering are kept by a TouchBillModel. A typical action copies box text into the model,
 * calls one of its operations, shows any message that comes back through tell, and then calls
 * LOADSLD to rebuild the line grid and totals. Focus events keep KeyTarget naming the box that the
 * on-screen keys type into, and cellRow_ and cellCol_ remember which grid cell the floating editor
 * stands over. The widgets must exist before the model is tied to them, and the header must be
 * shown before LOADSLD, which reads the date back from its box.
 */
#include "billing/frmTuch.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "billing/bill_customer.h"
#include "common/document_guard.h"
#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "common/entry_values.h"
#include "ui/form_style_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/salesmen.h"
#include "printing/report_stream.h"
#include "printing/sale_bill_print_ui.h"
#include "ui/form_manager_ui.h"

namespace {

// Used both as the item grid's background and as the mark on the chosen category cell.
const QColor kItemGreen(181, 230, 29);
// Put on a cash or card box when it gains focus and taken off again when it loses it, both in
// screenEvent.
const QColor kTenderFocus(255, 192, 128);

// The parent owns the button. The minimum height is a default that the keypad raises with its own
// minimum size.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumHeight(34);
    return b;
}

QLineEdit* box(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// A number box; a minus reaches the bill's rules where allowed, which name
// the box refusing it.
NumberBox* figure(const QString& name, QWidget* parent, bool negative = false) {
    // The temporary byte array lives until the NumberBox constructor has returned, so the
    // character pointer is valid for the whole construction. Text1 and txtQty ask for negative
    // figures; the other boxes made here take the default.
    return new NumberBox(parent, name.toLatin1().constData(), NumberKind{negative, false});
}



// Cells cannot be edited in place, so their text changes through code. The bill grid gets its
// editing from Text1, a separate box laid over the cell.
QTableWidget* grid(const QString& name, QWidget* parent) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont f = g->font();
    f.setPointSize(12);
    g->setFont(f);
    return g;
}

// A message icon other than the two named here is shown without an icon.
Icon iconOf(TouchMessage::Icon i) {
    switch (i) {
        case TouchMessage::Critical:
            return Icon::Critical;
        case TouchMessage::Information:
            return Icon::Information;
        default:
            return Icon::None;
    }
}

}  // namespace

// The steps depend on each other: layOut creates the boxes, the model is then created, and
// tieBoxes takes the addresses of both. The model is opened before its header, charge and lines
// are shown.
frmTuch::frmTuch(QWidget* parent)
    : DocumentFrame("frmTuch", QStringLiteral("Touch Billing"), parent) {
    // The form manager deletes it on close; a screen kept elsewhere is not.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The pads and the key map say where every Enter goes.
    enterMovesOn_ = false;
    layOut();
    loading_ = true;
    model_ = std::make_unique<TouchBillModel>(gCompanyConn, gComputerName);
    tieBoxes();
    params_ = LoadParameters(gMainConn, gInstDir);
    model_->open(gMainConn, gInstDir, gUserName, Today());
    txtUserName->setText(gUserName);
    // TIME is the time the bill carries when it is saved now.
    txtTime->setText(InvoiceTimeText(Now()));
    // The form is the timer's parent, so the ticking ends with the form and the lambda cannot
    // outlive the box it writes to.
    auto* clock = new QTimer(this);
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, [this] { txtTime->setText(InvoiceTimeText(Now())); });
    clock->start();
    // LOADSLD copies this box back into the model, so the model's opening charge has to be on
    // screen before the first load or it would be replaced by what an empty box gives.
    txtAddCharge->setText(FigureText(model_->addCharge));
    Label37->setText(PrinterSetting(QStringLiteral("SUPPORT")));
    const QStringList groups = LoadGroupButtons(gCompanyConn);
    // One column more than there are groups: three groups give columns 0 to 3, and column 3 has no
    // item. Code reading this row therefore checks for a null item.
    MSG->setColumnCount(int(groups.size()) + 1);
    for (int k = 0; k < groups.size(); ++k) {
        auto* it = new QTableWidgetItem(groups[k]);
        it->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        MSG->setItem(0, k, it);
    }
    UpDown1->setRange(0, MSG->columnCount() - 1);
    for (const SalesmanEntry& e : LoadSalesmen(gCompanyConn)) txtSMan->addItem(e.code);
    txtSMan->model()->sort(0);
    // Adding the first entry to an empty combo box selects it, so the choice is taken off again
    // and the bill starts with no salesman picked.
    txtSMan->setCurrentIndex(-1);
    loading_ = false;
    // Must come before LOADSLD, which copies the date box into the model. In the other order the
    // unfilled box would overwrite the date the model was opened with.
    showHeader();
    LOADSLD();
}

frmTuch::~frmTuch() = default;

// Creates the widgets, then connects them. model_ does not exist yet while this runs; the handlers
// reach it through this when they fire, so nothing here may trigger one that uses the model.
// Frame5, Ftender, Frame2, Frame6 and LVBatch are left out of the root layout and float above it,
// which is why their geometry is set by hand.
void frmTuch::layOut() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // Top bar.
    auto* top = new QHBoxLayout;
    txtSr = box(QStringLiteral("txtSr"), this);
    txtSr->setText(QStringLiteral("S"));
    txtSr->setReadOnly(true);
    txtSr->setMaximumWidth(40);
    txtBillno = box(QStringLiteral("txtBillno"), this);
    txtBillno->setReadOnly(true);
    txtCounter = box(QStringLiteral("txtCounter"), this);
    txtCounter->setText(QStringLiteral("1"));
    txtCounter->setReadOnly(true);
    txtCounter->setMaximumWidth(40);
    txtVDate = box(QStringLiteral("txtVDate"), this);
    // The mask keeps the slashes in the text even while digits are missing, so an unfilled date
    // does not read as an empty string.
    txtVDate->setInputMask(QStringLiteral("99/99/9999"));
    txtUserName = box(QStringLiteral("txtUserName"), this);
    txtUserName->setReadOnly(true);
    txtTime = box(QStringLiteral("txtTime"), this);
    txtTime->setReadOnly(true);
    txtBarCode = box(QStringLiteral("txtBarCode"), this);
    // A null caption adds the box without a label, which puts series, bill number and counter side
    // by side under the one "BILL No:".
    for (auto [caption, w] :
         std::initializer_list<std::pair<const char*, QWidget*>>{{"BILL No:", txtSr},
                                                                 {nullptr, txtBillno},
                                                                 {nullptr, txtCounter},
                                                                 {"DATE:", txtVDate},
                                                                 {"CASHIER:", txtUserName},
                                                                 {"TIME:", txtTime},
                                                                 {"Scan Barcode:", txtBarCode}}) {
        if (caption) top->addWidget(new QLabel(QString::fromLatin1(caption), this));
        top->addWidget(w);
    }
    root->addLayout(top);
    // The top bar's boxes show their whole text.
    ReserveTextRoom(txtBillno, QStringLiteral("W000000000"));
    ReserveTextRoom(txtVDate, QStringLiteral("00/00/0000"));
    ReserveTextRoom(txtTime, QStringLiteral("00:00:00 AM"));

    // Category bar and item grid.
    auto* cat = new QHBoxLayout;
    MSG = grid(QStringLiteral("MSG"), this);
    MSG->setRowCount(1);
    MSG->horizontalHeader()->hide();
    MSG->verticalHeader()->hide();
    MSG->horizontalHeader()->setDefaultSectionSize(150);
    // With the scroll bar hidden, UpDown1 is the control that brings further categories into view.
    MSG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSG->setFixedHeight(48);
    MSG->verticalHeader()->setDefaultSectionSize(44);
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    cat->addWidget(MSG, 1);
    cat->addWidget(UpDown1);
    root->addLayout(cat);

    auto* items = new QHBoxLayout;
    MSGITEM = grid(QStringLiteral("MSGITEM"), this);
    MSGITEM->setRowCount(kItemButtonRows);
    // A starting size. chooseCategory sets the column count to what the category's names need,
    // with at least one.
    MSGITEM->setColumnCount(10);
    MSGITEM->horizontalHeader()->hide();
    MSGITEM->verticalHeader()->hide();
    MSGITEM->horizontalHeader()->setDefaultSectionSize(150);
    MSGITEM->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    MSGITEM->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = MSGITEM->palette();
    pal.setColor(QPalette::Base, kItemGreen);
    MSGITEM->setPalette(pal);
    UpDown2 = new QSpinBox(this);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    items->addWidget(MSGITEM, 1);
    items->addWidget(UpDown2, 0, Qt::AlignBottom);
    root->addLayout(items, 2);

    // Bill panel, pads and commands.
    auto* lower = new QHBoxLayout;
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QGridLayout(Frame1);
    MSGRID1 = grid(QStringLiteral("MSGRID1"), Frame1);
    MSGRID1->setColumnCount(9);
    MSGRID1->setHorizontalHeaderLabels(TouchLineHeadings());
    // Column 0 carries the line's id. Hidden cells stay readable, and the delete and edit methods
    // take the id from there, so the column must stay in place even though the user does not see
    // it.
    MSGRID1->setColumnHidden(0, true);
    MSGRID1->setColumnHidden(1, true);
    MSGRID1->setColumnWidth(2, 170);
    MSGRID1->setColumnWidth(3, 60);
    MSGRID1->setColumnWidth(4, 70);
    MSGRID1->setSelectionBehavior(QAbstractItemView::SelectItems);
    MSGRID1->verticalHeader()->hide();
    // The editor is a child of the grid's viewport, so the rectangle from visualItemRect can be
    // used as its geometry unchanged, and it is clipped to the grid's visible area.
    Text1 = figure(QStringLiteral("Text1"), MSGRID1->viewport(), true);
    Text1->hide();
    cmdDelete1 = button(QStringLiteral("cmdDelete1"), QStringLiteral("Delete"), Frame1);
    cmdDelete1->hide();
    txtQty1 = box(QStringLiteral("txtQty1"), Frame1);
    txtTotal1 = box(QStringLiteral("txtTotal1"), Frame1);
    txtDiscAmt = figure(QStringLiteral("txtDiscAmt"), Frame1);
    txtDiscRAte = figure(QStringLiteral("txtDiscRAte"), Frame1);
    txtTaxAmt = box(QStringLiteral("txtTaxAmt"), Frame1);
    txtTaxAmt->setEnabled(false);
    txtAddCharge = figure(QStringLiteral("txtAddCharge"), Frame1);
    txtTOTALBILL = new QLabel(Frame1);
    txtTOTALBILL->setObjectName(QStringLiteral("txtTOTALBILL"));
    QFont big = txtTOTALBILL->font();
    big.setPointSize(16);
    big.setBold(true);
    txtTOTALBILL->setFont(big);
    for (QLineEdit* e : {txtQty1, txtTotal1}) e->setReadOnly(true);
    // The totals show a bill's figures in full.
    for (QLineEdit* e : {static_cast<QLineEdit*>(txtQty1), static_cast<QLineEdit*>(txtTotal1),
                         static_cast<QLineEdit*>(txtDiscAmt), static_cast<QLineEdit*>(txtDiscRAte),
                         static_cast<QLineEdit*>(txtTaxAmt), static_cast<QLineEdit*>(txtAddCharge)})
        ReserveTextRoom(e, QStringLiteral("0000000.00"));
    f1->addWidget(MSGRID1, 0, 0, 1, 6);
    f1->addWidget(new QLabel(QStringLiteral("SUB TOTAL:"), Frame1), 1, 0);
    f1->addWidget(txtQty1, 1, 1);
    f1->addWidget(txtTotal1, 1, 2);
    f1->addWidget(new QLabel(QStringLiteral("DISCOUNT:"), Frame1), 1, 3);
    f1->addWidget(txtDiscRAte, 1, 4);
    f1->addWidget(txtDiscAmt, 1, 5);
    f1->addWidget(new QLabel(QStringLiteral("TAXES:"), Frame1), 2, 0);
    f1->addWidget(txtTaxAmt, 2, 1);
    f1->addWidget(new QLabel(QStringLiteral("ADD"), Frame1), 2, 2);
    f1->addWidget(txtAddCharge, 2, 3);
    f1->addWidget(new QLabel(QStringLiteral("TOTAL BILL:"), Frame1), 2, 4);
    f1->addWidget(txtTOTALBILL, 2, 5);
    f1->addWidget(cmdDelete1, 3, 0);
    lower->addWidget(Frame1, 3);

    Frame8 = new QGroupBox(this);
    Frame8->setObjectName(QStringLiteral("Frame8"));
    auto* f8 = new QGridLayout(Frame8);
    // The array is indexed from 1 so that an index from 1 to 9 is also the digit on the key. Index
    // 10 is back, 11 is enter and 12 is zero; slot 0 stays null and must not be used.
    Command[0] = nullptr;
    for (int i = 1; i <= 12; ++i) {
        QString caption = QString::number(i);
        if (i == 10) caption = QStringLiteral("< Back");
        if (i == 11) caption = QStringLiteral("Enter");
        if (i == 12) caption = QStringLiteral("0");
        Command[i] = button(QStringLiteral("Command%1").arg(i), caption, Frame8);
        // A key that took focus would pull it out of the box being typed into, setting off that
        // box's focus-out checks at each key press.
        Command[i]->setFocusPolicy(Qt::NoFocus);
        Command[i]->setMinimumSize(56, 44);
    }
    // Digits fill three columns row by row: key 5 gives row 4 / 3 = 1 and column 4 % 3 = 1, the
    // middle of the pad. The zero goes below, between back and enter.
    for (int i = 1; i <= 9; ++i) f8->addWidget(Command[i], (i - 1) / 3, (i - 1) % 3);
    f8->addWidget(Command[10], 3, 0);
    f8->addWidget(Command[12], 3, 1);
    f8->addWidget(Command[11], 3, 2);
    lower->addWidget(Frame8, 1);

    auto* cmds = new QVBoxLayout;
    Command14 = button(QStringLiteral("Command14"), QStringLiteral("CLEAR SELECTION"), this);
    Command15 = button(QStringLiteral("Command15"), QStringLiteral("CLEAR"), this);
    Command16 = button(QStringLiteral("Command16"), QStringLiteral("HOLD BILL"), this);
    Command17 = button(QStringLiteral("Command17"), QStringLiteral("RELEASE BILL"), this);
    Command18 = button(QStringLiteral("Command18"), QStringLiteral("CANCEL BILL"), this);
    cmdTender = button(QStringLiteral("cmdTender"), QStringLiteral("Tender"), this);
    cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    for (QPushButton* b :
         {Command14, Command15, Command16, Command17, Command18, cmdTender, cmdCancel})
        cmds->addWidget(b);
    // Placed by the layout; nothing acts on them.
    Command25 = button(QStringLiteral("Command25"), QStringLiteral("Command20"), this);
    Command26 = button(QStringLiteral("Command26"), QStringLiteral("Command20"), this);
    Command27 = button(QStringLiteral("Command27"), QStringLiteral("Command20"), this);
    Command30 = button(QStringLiteral("Command30"), QString(), this);
    Command31 = button(QStringLiteral("Command31"), QStringLiteral("PROMO OFFCER"), this);
    Command32 = button(QStringLiteral("Command32"), QStringLiteral("COMBO PACK"), this);
    for (QPushButton* b : {Command25, Command26, Command27}) b->hide();
    for (QPushButton* b : {Command30, Command31, Command32}) {
        b->setEnabled(false);
        cmds->addWidget(b);
    }
    CHKSCREEN = new QCheckBox(QStringLiteral("SCREEN"), this);
    CHKPRINTEROFF = new QCheckBox(QStringLiteral("PRINTER OFF"), this);
    CHKSCREEN->hide();
    CHKPRINTEROFF->hide();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Label37 = new QLabel(this);
    Label37->setObjectName(QStringLiteral("Label37"));
    cmds->addWidget(Label37);
    lower->addLayout(cmds, 1);
    root->addLayout(lower, 3);

    // Quantity-and-rate pad (shown for a scanned item code).
    Frame5 = new QGroupBox(QStringLiteral("Qty  &&  Rate"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto* f5 = new QGridLayout(Frame5);
    txtICode = new QLabel(Frame5);
    txtIName = new QLabel(Frame5);
    txtPDID = new QLabel(Frame5);
    txtQty = figure(QStringLiteral("txtQty"), Frame5, true);
    txtRate = figure(QStringLiteral("txtRate"), Frame5);
    f5->addWidget(txtICode, 0, 0);
    f5->addWidget(txtIName, 0, 1, 1, 2);
    f5->addWidget(new QLabel(QStringLiteral("Qty:"), Frame5), 1, 0);
    f5->addWidget(txtQty, 1, 1, 1, 2);
    f5->addWidget(new QLabel(QStringLiteral("Rate:"), Frame5), 2, 0);
    f5->addWidget(txtRate, 2, 1, 1, 2);
    for (int i = 0; i < 10; ++i) {
        cmdDigit[i] = button(QStringLiteral("cmd%1").arg(i), QString::number(i), Frame5);
        cmdDigit[i]->setFocusPolicy(Qt::NoFocus);
        // The digits start at grid row 3, under the quantity and rate boxes. Digit 5 lands in row
        // 3 + 4 / 3 = 4, column 1; zero goes to row 6, column 1, between the back and enter keys
        // placed there below.
        f5->addWidget(cmdDigit[i], 3 + (i == 0 ? 3 : (i - 1) / 3), i == 0 ? 1 : (i - 1) % 3);
    }
    cmdBack = button(QStringLiteral("cmdBack"), QStringLiteral("< Back"), Frame5);
    cmdEnter = button(QStringLiteral("cmdEnter"), QStringLiteral("Enter"), Frame5);
    cmdBack->setFocusPolicy(Qt::NoFocus);
    f5->addWidget(cmdBack, 6, 0);
    f5->addWidget(cmdEnter, 6, 2);
    Frame5->hide();

    // Tender panel.
    // The design left its panel's default caption; the panel carries none.
    Ftender = new QGroupBox(this);
    Ftender->setObjectName(QStringLiteral("Ftender"));
    Ftender->setAutoFillBackground(true);
    auto* ft = new QGridLayout(Ftender);
    for (const auto& [to, name] : std::initializer_list<std::pair<NumberBox**, const char*>>{
             {&txtCash, "txtCash"}, {&txtCard1, "txtCard1"}, {&txtCard2, "txtCard2"},
             {&txtCard3, "txtCard3"}})
        *to = figure(QString::fromLatin1(name), Ftender);
    // Made in the order the cursor walks them.
    for (const auto& [to, name] : std::initializer_list<std::pair<QLineEdit**, const char*>>{
             {&txtCardTID1, "txtCardTID1"}, {&txtCardTID2, "txtCardTID2"},
             {&txtCardTID3, "txtCardTID3"}})
        *to = box(QString::fromLatin1(name), Ftender);
    txtRecAmt = figure(QStringLiteral("txtRecAmt"), Ftender);
    txtBalance = box(QStringLiteral("txtBalance"), Ftender);
    txtBalance->setReadOnly(true);
    txtAcNo = box(QStringLiteral("txtAcNo"), Ftender);
    txtAcName = box(QStringLiteral("txtAcName"), Ftender);
    // These two are hidden and not laid out, yet tieBoxes still ties them, so whatever text they
    // hold is pulled into the model with the tender.
    txtAcNo->hide();
    txtAcName->hide();
    Check1 = new QCheckBox(QStringLiteral("Customer details"), Ftender);
    Check1->setObjectName(QStringLiteral("Check1"));
    ft->addWidget(new QLabel(QStringLiteral("Card - TID"), Ftender), 0, 2);
    const std::pair<const char*, NumberBox*> rows[] = {
        {"Cash:", txtCash}, {"Card -1:", txtCard1}, {"Card -2:", txtCard2}, {"Card -3:", txtCard3}};
    // Runs parallel to rows. The null entry belongs to cash, which has no card id, so that row
    // leaves the third column empty.
    QLineEdit* tids[] = {nullptr, txtCardTID1, txtCardTID2, txtCardTID3};
    for (int i = 0; i < 4; ++i) {
        ft->addWidget(new QLabel(QString::fromLatin1(rows[i].first), Ftender), i + 1, 0);
        ft->addWidget(rows[i].second, i + 1, 1);
        if (tids[i]) ft->addWidget(tids[i], i + 1, 2);
    }
    ft->addWidget(new QLabel(QStringLiteral("Recived:"), Ftender), 5, 0);
    ft->addWidget(txtRecAmt, 5, 1);
    ft->addWidget(new QLabel(QStringLiteral("Balance:"), Ftender), 6, 0);
    ft->addWidget(txtBalance, 6, 1);
    ft->addWidget(Check1, 7, 0, 1, 2);
    auto* frame10 = new QFrame(Ftender);
    frame10->setObjectName(QStringLiteral("Frame10"));
    auto* f10 = new QHBoxLayout(frame10);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("Close"), frame10);
    cmdSavePrint = button(QStringLiteral("cmdSavePrint"), QStringLiteral(" Print  F2"), frame10);
    cmdSAVE = button(QStringLiteral("cmdSAVE"), QStringLiteral("Save- F3"), frame10);
    f10->addWidget(cmdClose);
    f10->addWidget(cmdSavePrint);
    f10->addWidget(cmdSAVE);
    ft->addWidget(frame10, 8, 0, 1, 3);
    Ftender->hide();

    // Release panel.
    Frame2 = new QGroupBox(QStringLiteral("Release Bill"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setAutoFillBackground(true);
    auto* f2 = new QVBoxLayout(Frame2);
    MSGRel = grid(QStringLiteral("MSGRel"), Frame2);
    MSGRel->setColumnCount(3);
    MSGRel->setHorizontalHeaderLabels(
        {QStringLiteral("Counter"), QStringLiteral("Total Item"), QStringLiteral("Amount")});
    MSGRel->verticalHeader()->hide();
    f2->addWidget(MSGRel);
    Frame2->hide();

    // Comes after the tender panel because it connects Check1, and creates Frame6, which
    // placePanels uses without a null check.
    buildCustomerPanel();

    LVBatch = new QTreeWidget(this);
    LVBatch->setObjectName(QStringLiteral("LVBatch"));
    // showBatchList fills eleven values per row, in this order. A change to either side has to be
    // made in both, or figures end up under the wrong heading.
    LVBatch->setHeaderLabels(BatchListHeadings().mid(0, 11));
    LVBatch->setRootIsDecorated(false);
    LVBatch->hide();
    // Needed so that screenEvent sees Enter and Escape while the list has the focus.
    LVBatch->installEventFilter(this);
    // A pick or Esc closes the list; the line keeps the batch it was given.
    connect(LVBatch, &QTreeWidget::itemClicked, this, &frmTuch::closeBatchList);
    connect(LVBatch, &QTreeWidget::itemActivated, this, &frmTuch::closeBatchList);

    // Handlers.
    connect(MSG, &QTableWidget::cellClicked, this, [this](int, int c) { chooseCategory(c); });
    // Acts on the press, without waiting for the release, so an item is taken as soon as its
    // button is touched.
    connect(MSGITEM, &QTableWidget::cellPressed, this, &frmTuch::pickItem);
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) {
        if (QTableWidgetItem* it = MSG->item(0, v)) MSG->scrollToItem(it);
    });
    connect(UpDown2, &QSpinBox::valueChanged, this, [this](int v) {
        if (MSGITEM->columnCount() > 0)
            MSGITEM->horizontalScrollBar()->setValue(
                MSGITEM->columnViewportPosition(std::min(v, MSGITEM->columnCount() - 1)) +
                MSGITEM->horizontalScrollBar()->value());
    });
    connect(MSGRID1, &QTableWidget::cellClicked, this, [this] { openCellEditor(); });
    connect(Command14, &QPushButton::clicked, this, &frmTuch::deleteSelected);
    connect(cmdDelete1, &QPushButton::clicked, this, &frmTuch::deleteSelected);
    connect(Command15, &QPushButton::clicked, this, &frmTuch::deleteAll);
    connect(Command18, &QPushButton::clicked, this, &frmTuch::cancelBill);
    connect(Command16, &QPushButton::clicked, this, &frmTuch::hold);
    connect(Command17, &QPushButton::clicked, this, &frmTuch::toggleRelease);
    connect(MSGRel, &QTableWidget::cellClicked, this, [this](int r, int) { release(r); });
    // Visibility is read again after the toggle, so raising and focusing happen just on opening.
    // Focusing the cash box also sets KeyTarget to C1, which points the keypad at it at once.
    connect(cmdTender, &QPushButton::clicked, this, [this] {
        Ftender->setVisible(!Ftender->isVisible());
        if (Ftender->isVisible()) {
            Ftender->raise();
            txtCash->setFocus();
        }
        placePanels();
    });
    // Closing hides the panel and leaves the typed tender figures in their boxes.
    connect(cmdClose, &QPushButton::clicked, Ftender, &QWidget::hide);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSAVE, &QPushButton::clicked, this, [this] { save(false); });
    connect(cmdSavePrint, &QPushButton::clicked, this, [this] { save(true); });
    // Adds the item on the quantity-and-rate pad. A refusal from the model leaves the pad open for
    // correction; success closes it and puts the cursor back in an empty barcode box, ready for
    // the next scan.
    connect(cmdEnter, &QPushButton::clicked, this, [this] {
        if (!txtQty->check()) return;
        model_->icode = txtICode->text();
        model_->iname = txtIName->text();
        // An empty quantity box adds the piece the pad holds.
        model_->qty.reset();
        // With "3" typed, both qty and pending.qty become 3. With the box blank, qty stays empty
        // and pending.qty keeps the value the scan gave it.
        if (!txtQty->text().trimmed().isEmpty())
            model_->qty = model_->pending.qty = txtQty->number();
        if (auto m = model_->add()) {
            tell(*m);
            if (Frame5->isVisible()) txtQty->setFocus();
            return;
        }
        Frame5->hide();
        txtBarCode->clear();
        LOADSLD();
        txtBarCode->setFocus();
    });
    for (int i = 0; i < 10; ++i)
        connect(cmdDigit[i], &QPushButton::clicked, this, [this, i] {
            // Only Q and R count here; when KeyTarget names a tender box or the cell editor, the
            // key does nothing. The digit goes on the end of the text, so "2" followed by key 5
            // gives "25".
            QLineEdit* e = KeyTarget == QLatin1String("Q")   ? txtQty
                           : KeyTarget == QLatin1String("R") ? txtRate
                                                             : nullptr;
            if (e) e->setText(e->text() + QString::number(i));
        });
    connect(cmdBack, &QPushButton::clicked, this, [this] {
        QLineEdit* e = KeyTarget == QLatin1String("Q")   ? txtQty
                       : KeyTarget == QLatin1String("R") ? txtRate
                                                         : nullptr;
        // QString::chopped requires at least as many characters as it removes, hence the test for
        // empty text first.
        if (e && !e->text().isEmpty()) e->setText(e->text().chopped(1));
    });
    for (int i = 1; i <= 9; ++i)
        connect(Command[i], &QPushButton::clicked, this, [this, i] { padKey(QChar('0' + i)); });
    connect(Command[12], &QPushButton::clicked, this, [this] { padKey(QChar('0')); });
    connect(Command[10], &QPushButton::clicked, this, &frmTuch::padBack);
    connect(Command[11], &QPushButton::clicked, this, &frmTuch::tenderEnter);
    // textChanged also fires for changes made by code, so keypad presses and the clearing after a
    // save recompute the balance just as typing does. The boxes are pulled first because the
    // balance is worked out from the model's figures.
    for (NumberBox* e : {txtCash, txtCard1, txtCard2, txtCard3})
        connect(e, &QLineEdit::textChanged, this, [this] {
            pullTender();
            model_->ShowTenderBalance();
            txtBalance->setText(model_->balance);
        });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // The key works while the focus is on this form or one of its children, so F3 pressed in
    // another open form does not save this bill.
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, this, [this] { save(false); });
    auto* f2k = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2k->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2k, &QShortcut::activated, this, [this] { save(true); });

    // These widgets have focus or key handling in screenEvent. A box given a new case there must
    // also be added here; txtMobile and txtEmail get their filter in buildCustomerPanel, where
    // they are made.
    for (QWidget* w : {static_cast<QWidget*>(txtBarCode), static_cast<QWidget*>(Text1),
                       static_cast<QWidget*>(txtQty), static_cast<QWidget*>(txtRate),
                       static_cast<QWidget*>(txtCash), static_cast<QWidget*>(txtCard1),
                       static_cast<QWidget*>(txtCard2), static_cast<QWidget*>(txtCard3),
                       static_cast<QWidget*>(txtDiscAmt), static_cast<QWidget*>(txtDiscRAte)})
        w->installEventFilter(this);
}

// The panels that float over the screen: the tender and release panels
// centred, the quantity-and-rate pad at the bottom right.
void frmTuch::placePanels() {
    // The size hint is raised to at least 360 by 220 and then cut to the form. On a form of 1000
    // by 700, a panel hinting 300 by 200 becomes 360 by 220 and is placed at x = 500 - 180 = 320,
    // y = 350 - 110 = 240.
    for (QWidget* w : {static_cast<QWidget*>(Ftender), static_cast<QWidget*>(Frame2)}) {
        const QSize s = w->sizeHint().expandedTo(QSize(360, 220)).boundedTo(size());
        w->setGeometry(width() / 2 - s.width() / 2, height() / 2 - s.height() / 2, s.width(),
                       s.height());
    }
    // The customer panel is centred across but stays 8 pixels from the top, so it grows downwards
    // when its search list appears.
    const QSize c = Frame6->sizeHint().boundedTo(size());
    Frame6->setGeometry(width() / 2 - c.width() / 2, 8, c.width(), c.height());
    const QSize p = Frame5->sizeHint().boundedTo(size());
    // Leaves 14 pixels at the right and 7 below: a pad of 200 by 300 on a form of 1000 by 700
    // starts at x = 786, y = 393.
    Frame5->setGeometry(width() - (p.width() + 14), height() - (p.height() + 7), p.width(),
                        p.height());
}

// The floating panels belong to no layout, so Qt does not move them when the form changes size.
void frmTuch::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placePanels();
}

// Copies the model's header to the boxes. Call it after the model moves to another bill and before
// LOADSLD, since LOADSLD takes the date from the box and would put the old one back.
void frmTuch::showHeader() {
    txtSr->setText(model_->series);
    txtBillno->setText(model_->billNo);
    txtCounter->setText(model_->counter);
    txtVDate->setText(model_->dateText);
}

// Shows what the model has worked out. The discount rate and added charge boxes are left alone,
// because they are input that LOADSLD reads.
void frmTuch::showTotals() {
    txtQty1->setText(model_->qtyTotal);
    txtTotal1->setText(model_->subTotal);
    txtDiscAmt->setText(Money(model_->discAmt));
    txtTaxAmt->setText(model_->taxAmt);
    txtTOTALBILL->setText(model_->totalBill);
    model_->ShowTenderBalance();
    txtBalance->setText(model_->balance);
}

// Rebuilds the grid and totals after a change to the bill. The discount rate, added charge and
// date are taken from the boxes first, so the screen wins over the model: a caller that changes
// one of them in the model has to show it before calling this.
void frmTuch::LOADSLD() {
    // The batch list tells about the item just handled; any change of the
    // bill, a save or a counter switch ends it.
    LVBatch->hide();
    model_->discRate = txtDiscRAte->number();
    model_->addCharge = txtAddCharge->number();
    model_->dateText = txtVDate->text();
    const QList<TouchLine> lines = model_->LOADSLD();
    MSGRID1->setRowCount(int(lines.size()) + 1);  // one empty row after the lines
    for (int r = 0; r <= lines.size(); ++r) {
        // With two lines the loop runs for r = 0, 1 and 2, and row 2 gets nine empty strings. Its
        // empty id cell is how openCellEditor recognises the blank row. The grid owns the new
        // items and deletes the ones they replace.
        const QStringList cells = r < lines.size() ? lines[r].cells() : QStringList(9);
        for (int c = 0; c < 9; ++c) MSGRID1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Selects a cell without opening the editor, which is tied to clicks and not to the current
    // cell.
    if (!lines.isEmpty()) MSGRID1->setCurrentCell(0, 4);
    showTotals();
}

void frmTuch::tell(const TouchMessage& m) {
    prompts().tell(m.companyTitle ? CompanyTitle() : kAppTitle, m.text, iconOf(m.icon));
}

// Returns false when there is nothing to refuse, so callers can test and report in one step.
// Otherwise it shows the message and moves the cursor to the box at fault; a figure with no box in
// the list gets the message alone.
bool frmTuch::refuseFigure(const std::optional<TouchFigureRefused>& f) {
    if (!f) return false;
    tell(f->message);
    QWidget* to = nullptr;
    for (const auto& [box, w] : std::initializer_list<std::pair<TouchBox, QWidget*>>{
             {TouchBox::Qty, txtQty}, {TouchBox::Rate, txtRate}, {TouchBox::DiscRate, txtDiscRAte},
             {TouchBox::DiscAmt, txtDiscAmt}, {TouchBox::AddCharge, txtAddCharge},
             {TouchBox::Cash, txtCash}, {TouchBox::Card1, txtCard1}, {TouchBox::Card2, txtCard2},
             {TouchBox::Card3, txtCard3}, {TouchBox::RecAmt, txtRecAmt}})
        if (box == f->box) to = w;
    // The tender boxes are on their panel.
    if (to && to->parentWidget() == Ftender && !Ftender->isVisible()) {
        Ftender->show();
        Ftender->raise();
        placePanels();
    }
    // A hidden box is skipped, for example the pad's quantity when the pad is closed, and the
    // focus stays where it was.
    if (to && to->isVisible()) to->setFocus();
    return true;
}

// The highlight is redrawn before the column is checked, so a click on the empty last column
// clears the mark but leaves the item buttons as they were.
void frmTuch::chooseCategory(int column) {
    const QTableWidgetItem* it = MSG->item(0, column);
    for (int c = 0; c < MSG->columnCount(); ++c)
        if (QTableWidgetItem* x = MSG->item(0, c))
            x->setBackground(c == column ? kItemGreen : Qt::white);
    if (!it) return;
    const QStringList names = LoadItemButtons(gCompanyConn, it->text());
    if (names.isEmpty()) return;  // the previous category's buttons stay
    // The outer list is columns and the inner one rows, so a name is found at cols[c][r], the
    // reverse of the grid's row-then-column arguments.
    const QList<QStringList> cols = ItemButtonColumns(names);
    MSGITEM->clearContents();
    // Keeping at least one column keeps the upper end of UpDown2's range from going below zero.
    MSGITEM->setColumnCount(std::max<int>(1, int(cols.size())));
    for (int c = 0; c < cols.size(); ++c)
        for (int r = 0; r < cols[c].size(); ++r) {
            auto* x = new QTableWidgetItem(cols[c][r]);
            x->setTextAlignment(Qt::AlignCenter);
            MSGITEM->setItem(r, c, x);
        }
    UpDown2->setRange(0, MSGITEM->columnCount() - 1);
}

// Cells past the end of the category's names have no item, and a press on one is ignored.
void frmTuch::pickItem(int row, int column) {
    const QTableWidgetItem* it = MSGITEM->item(row, column);
    if (!it || it->text().trimmed().isEmpty()) return;
    bool many = false;
    if (auto m = model_->PickItemButton(it->text(), &many)) return tell(*m);
    LOADSLD();
    // Has to follow LOADSLD, which hides the batch list.
    if (many) showBatchList();
}

// Lists the batches the model found for the item just added. The list opens for two or more rows;
// with a single batch there is nothing to choose and it stays hidden.
void frmTuch::showBatchList() {
    LVBatch->clear();
    for (const BatchRow& b : model_->batchList)
        new QTreeWidgetItem(LVBatch,
                            QStringList{b.bhno, PlainNumber(b.curQty), PlainNumber(b.sRate),
                                        PlainNumber(b.mrp), b.size, b.colour, b.mfg, b.exp, b.lotNo,
                                        PlainNumber(b.pRate), PlainNumber(b.nRate)});
    // On a form of 800 by 600 the list starts at 200, 150 and measures 400 by 200.
    LVBatch->setGeometry(width() / 4, height() / 4, width() / 2, height() / 3);
    LVBatch->setVisible(LVBatch->topLevelItemCount() > 1);
    if (LVBatch->isVisible()) {
        LVBatch->setCurrentItem(LVBatch->topLevelItem(0));
        LVBatch->raise();
        LVBatch->setFocus();
    }
}

// A single pick can raise both itemClicked and itemActivated. The visibility test makes the second
// call do nothing, so the focus is not moved twice.
void frmTuch::closeBatchList() {
    if (!LVBatch->isVisible()) return;
    LVBatch->hide();
    txtBarCode->setFocus();
}

// Hands the scanned text to the model and acts on its answer: show a message, open the
// quantity-and-rate pad, or reload the grid because a line was added. The date box is copied over
// first so that the scan works with the date on screen.
void frmTuch::scanCode() {
    const QString code = txtBarCode->text();
    model_->dateText = txtVDate->text();
    const TouchScan s = model_->scan(code);
    if (s.message) tell(*s.message);
    if (s.showPad) {
        txtICode->setText(model_->icode);
        txtIName->setText(model_->iname);
        txtQty->setText(FigureText(model_->qty.value_or(0)));
        txtRate->setText(FigureText(model_->rate));
        Frame5->show();
        Frame5->raise();
        placePanels();
        txtQty->setFocus();
        txtQty->selectAll();
        // The barcode text stays while the pad is open; cmdEnter clears it once the item has been
        // added.
        return;
    }
    // When nothing was added the code is left in the box, where it can be corrected and entered
    // again.
    if (s.added) {
        txtBarCode->clear();
        LOADSLD();
    }
    if (s.showBatchList) showBatchList();
}

// Opens the floating editor over the current cell. Columns 3 and 4, quantity and rate, can be
// edited, and only on a row with an id, which rules out the blank last row. A click elsewhere
// drops the text in the editor without committing it.
void frmTuch::openCellEditor() {
    const int c = MSGRID1->currentColumn(), r = MSGRID1->currentRow();
    if ((c != 3 && c != 4) || r < 0 || !MSGRID1->item(r, 0) ||
        MSGRID1->item(r, 0)->text().isEmpty()) {
        Text1->clear();
        Text1->hide();
        return;
    }
    // The cell is remembered apart from the grid's current cell, which can move while the editor
    // is open; commitCellEditor writes to the remembered one.
    cellRow_ = r;
    cellCol_ = c;
    Text1->setGeometry(MSGRID1->visualItemRect(MSGRID1->item(r, c)));
    // The stored number, not a whole-number rounding of it.
    Text1->setText(MSGRID1->item(r, c)->text());
    // A zero is shown as an empty box, so typed or tapped digits do not end up behind it.
    if (Text1->number() == 0) Text1->clear();
    Text1->show();
    Text1->raise();
    Text1->setFocus();
    Text1->selectAll();
}

// Commits in two steps. Enter on the quantity writes it to the grid cell and moves the editor to
// the rate; Enter on the rate sends both figures to the model. Between the two, the new quantity
// exists in the grid but not in the model, and a LOADSLD would replace it with the listed figure.
void frmTuch::commitCellEditor() {
    if (cellRow_ < 0 || !MSGRID1->item(cellRow_, 0)) return;
    // Text that is no number is refused by the box itself.
    if (!Text1->check()) return;
    const QString text = Text1->text().toUpper();
    MSGRID1->item(cellRow_, cellCol_)->setText(text);
    if (cellCol_ == 3) {
        txtQty->setText(text);
        MSGRID1->setCurrentCell(cellRow_, 4);
        openCellEditor();
        return;
    }
    txtRate->setText(text);
    const qint64 id = MSGRID1->item(cellRow_, 0)->text().toLongLong();
    // The two cells hold the figures typed, or the line's as listed.
    auto cell = [this](int c) {
        // Text that does not parse counts as 0. With 3 typed over the quantity and a listed rate
        // of 45.50 left as it is, UpdateSLD receives 3 and 45.5.
        return ParseNumberEntry(MSGRID1->item(cellRow_, c)->text(), true).value_or(0);
    };
    if (auto f = model_->UpdateSLD(id, cell(3), cell(4))) {
        tell(f->message);
        // The line as it stands, and the editor back on the refused figure.
        const int row = cellRow_;
        LOADSLD();
        // Must come after LOADSLD, which makes the first line's column 4 the current cell. The
        // editor then opens on the refused row, at the rate or at the quantity.
        MSGRID1->setCurrentCell(row, f->box == TouchBox::Rate ? 4 : 3);
        openCellEditor();
        return;
    }
    Text1->hide();
    // Marks that no cell is being edited, so a further commit returns at the first test.
    cellRow_ = -1;
    LOADSLD();
    MSGRID1->setFocus();
}

// Maps KeyTarget to the box that the main keypad writes to. Q and R give null because the
// quantity-and-rate pad has its own digit and back keys, and callers must be ready for that null.
QLineEdit* frmTuch::targetBox() const {
    if (KeyTarget == QLatin1String("C1")) return txtCash;
    if (KeyTarget == QLatin1String("C2")) return txtCard1;
    if (KeyTarget == QLatin1String("C3")) return txtCard2;
    if (KeyTarget == QLatin1String("C4")) return txtCard3;
    if (KeyTarget == QLatin1String("T1")) return Text1;
    return nullptr;
}

// CLICKONTEXT is told whether text is selected and works out the new content. Setting it on a
// tender box fires textChanged, which brings the balance up to date.
void frmTuch::padKey(QChar c) {
    QLineEdit* e = targetBox();
    if (!e) return;
    e->setText(CLICKONTEXT(e->text(), e->hasSelectedText(), c));
}

void frmTuch::padBack() {
    QLineEdit* e = targetBox();
    if (e && !e->text().isEmpty()) e->setText(e->text().chopped(1));
}

// The keypad's enter key commits the cell editor when that is the target; otherwise it walks the
// tender boxes in the order TenderPadNext gives. Getting the same name back means there is nowhere
// further to go.
void frmTuch::tenderEnter() {
    if (KeyTarget == QLatin1String("T1")) return commitCellEditor();
    const QString next = TenderPadNext(KeyTarget);
    if (next == KeyTarget) return;
    // Set before targetBox is called, because that looks the box up by KeyTarget. The focus event
    // then sets the same name again.
    KeyTarget = next;
    if (QLineEdit* e = targetBox()) e->setFocus();
}

void frmTuch::deleteSelected() {
    const int r = MSGRID1->currentRow();
    if (prompts().ask(CompanyTitle(), QStringLiteral("DO YOU WANT TO DELETE THIS RECORD ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    // The blank last row also has an item in column 0; its empty text converts to id 0.
    if (r >= 0 && MSGRID1->item(r, 0)) model_->deleteLine(MSGRID1->item(r, 0)->text().toLongLong());
    LOADSLD();
}

void frmTuch::deleteAll() {
    if (prompts().ask(CompanyTitle(), QStringLiteral("DO YOU WANT TO DELETE ALL RECORDS ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    QList<qint64> ids;
    // The blank row is gathered too, so lines with ids 7 and 9 give the list 7, 9, 0.
    for (int r = 0; r < MSGRID1->rowCount(); ++r)
        if (MSGRID1->item(r, 0)) ids << MSGRID1->item(r, 0)->text().toLongLong();
    model_->deleteLines(ids);
    LOADSLD();
}

void frmTuch::cancelBill() {
    if (prompts().ask(CompanyTitle(), QStringLiteral("DO YOU WANT TO CANCEL THIS BILL "),
                      Icon::Critical) != Answer::Yes)
        return;
    model_->cancelBill();
    LOADSLD();
}

// Holding can leave the model on another counter, so the counter box and the lines are both shown
// afresh afterwards.
void frmTuch::hold() {
    model_->hold();
    txtCounter->setText(model_->counter);
    LOADSLD();
}

// The held counters are read again at each press, so the list is current when the panel opens. The
// first cell of a row must be the counter, since release passes its text to the model.
void frmTuch::toggleRelease() {
    Frame2->setVisible(!Frame2->isVisible());
    const QList<HeldCounter> held = model_->LoadHeldCounters();
    MSGRel->setRowCount(int(held.size()));
    for (int r = 0; r < held.size(); ++r) {
        const QStringList cells = held[r].cells();
        for (int c = 0; c < 3; ++c) MSGRel->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    if (Frame2->isVisible()) Frame2->raise();
    placePanels();
}

void frmTuch::release(int row) {
    const QTableWidgetItem* it = MSGRel->item(row, 0);
    if (!it || it->text().isEmpty()) return;
    model_->release(it->text());
    txtCounter->setText(model_->counter);
    Frame2->hide();
    LOADSLD();
}

// Ties boxes to the model's own fields by address. The model object must therefore stay the same
// one for the life of the form; a replacement would leave these pointers dangling until this ran
// again.
void frmTuch::tieBoxes() {
    TouchBillModel& m = *model_;
    // The discount amount is not tied here. A typed amount reaches the model when the cursor
    // leaves its box, in screenEvent.
    tenderFields_
        .figures({{txtCash, &m.cash}, {txtCard1, &m.card1}, {txtCard2, &m.card2},
                  {txtCard3, &m.card3}, {txtRecAmt, &m.recAmt}, {txtDiscRAte, &m.discRate},
                  {txtAddCharge, &m.addCharge}},
                 BoxFields::In)
        .texts({{txtCardTID1, &m.cardTid1}, {txtCardTID2, &m.cardTid2}, {txtCardTID3, &m.cardTid3},
                {txtAcNo, &m.acNo}, {txtAcName, &m.acName}, {txtVDate, &m.dateText}},
               BoxFields::In);
    TouchCustomer& c = m.customer;
    customerFields_.label(TXTCID, &c.id, BoxFields::Both);
    customerFields_
        .texts({{txtMobile, &c.mobile}, {txtFName, &c.fname}, {txtLName, &c.lname},
                {txtFlatNo, &c.flatNo}, {txtRDNo, &c.roadNo}, {txtLandMark, &c.landmark},
                {txtArea, &c.area}, {txtCity, &c.city}, {txtEmail, &c.email},
                {txtMobile2, &c.mobile2}})
        .choice(txtSMan, &c.salesman, BoxFields::In);
}

// Pulls more than the tender: the discount rate, added charge, account boxes, date and customer
// fields come along, so one call readies the model for a save.
void frmTuch::pullTender() {
    tenderFields_.pull();
    pullCustomer();
}

// Saves the bill, and prints it if asked. Each outcome that is not a success returns before the
// boxes are cleared, so the cashier keeps what was typed. After a success the screen is reset for
// the next bill, and printing comes last.
void frmTuch::save(bool print) {
    // A box holding text that is no number is refused before anything is read.
    if (!CheckEntryBoxes(this)) return;
    pullTender();
    SaveContext ctx;
    ctx.mainDb = gMainConn;
    ctx.params = &params_;
    ctx.userName = gUserName;
    ctx.now = Now();
    TouchSaveOutcome o;
    GuardedSave g;
    try {
        // pendingSave_ is a member, so it outlasts this call and can link a repeated attempt to
        // the earlier one. The callback passes the guard's token to the save and leaves the bill's
        // own result in o.
        g = RunGuardedSave(gCompanyConn, guarded::saleBill(), pendingSave_,
                           [&](const QString& token) {
                               ctx.saveToken = token;
                               o = model_->save(ctx);
                           });
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // The guard's answer is looked at before o, because o holds just its defaults if the callback
    // did not run.
    if (g.kind != GuardedSave::Done) {
        prompts().tell(kAppTitle, g.message, Icon::Information);
        // The bill is already stored, so the form moves on to a new number instead of offering the
        // same one again. The header is shown even if fetching that number fails.
        if (g.kind == GuardedSave::SavedBefore) {
            // Stored though the reply was lost: the counter's next bill.
            try {
                model_->nextBillNo();
            } catch (const AppError& e) {
                TellError(e.text());
            }
            showHeader();
            LOADSLD();
        }
        return;
    }
    if (o.refusal) {
        showTotals();
        // A refusal tied to a figure sends the cursor to its box, opening the tender panel if the
        // box is there; other refusals just show their message.
        if (o.figureBox != TouchBox::None) {
            refuseFigure(TouchFigureRefused{*o.refusal, o.figureBox});
            return;
        }
        return tell(*o.refusal);
    }
    if (!o.saved) {
        prompts().tell(kAppTitle, QStringLiteral("Error :") + o.error, Icon::Critical);
        return;
    }
    // From here on the bill is stored. Warnings and a log error are reported, but they do not stop
    // the screen from being reset.
    for (const QString& w : o.warnings) prompts().tell(kAppTitle, w, Icon::Critical);
    if (!o.logError.isEmpty())
        prompts().tell(kAppTitle, QStringLiteral("Error :") + o.logError, Icon::Critical);
    showCustomer();
    cmdUpdate->setText(QStringLiteral("&Save"));
    LV1->clear();
    // The screen: counter 1 of the next number, empty tender and customer.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{
             Text1, txtCash, txtCard1, txtCard2, txtCard3, txtDiscRAte, txtRecAmt, txtAcName,
             txtCardTID1, txtCardTID2, txtCardTID3})
        e->clear();
    Text1->hide();
    Ftender->hide();
    showHeader();
    LOADSLD();
    // The model already stands on the next number by now, so the print takes the number from the
    // save's result and not from the model.
    if (!print) return;
    // This save stages nothing: the print stages the bill itself.
    PrintAlternateSaleBill(model_->series, o.savedNo, BillDestination::Screen, false);
}

// Handles focus and keys for the filtered widgets. Returning true consumes the event; the rest
// goes on to QWidget::eventFilter.
std::optional<bool> frmTuch::screenEvent(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // KeyTarget codes: Q and R for the pad, C1 to C4 for cash and the three cards, T1 for the
        // cell editor. Focusing another box leaves the last code in place, so the on-screen keys
        // keep writing to the box named before.
        if (o == txtQty) KeyTarget = QStringLiteral("Q");
        if (o == txtRate) KeyTarget = QStringLiteral("R");
        if (o == txtCash) KeyTarget = QStringLiteral("C1");
        if (o == txtCard1) KeyTarget = QStringLiteral("C2");
        if (o == txtCard2) KeyTarget = QStringLiteral("C3");
        if (o == txtCard3) KeyTarget = QStringLiteral("C4");
        if (o == Text1) KeyTarget = QStringLiteral("T1");
        if (o == txtCash || o == txtCard1 || o == txtCard2 || o == txtCard3) {
            auto* w = static_cast<QLineEdit*>(o);
            QPalette p = w->palette();
            p.setColor(QPalette::Base, kTenderFocus);
            w->setPalette(p);
        }
    } else if (e->type() == QEvent::FocusOut) {
        if (o == txtCash || o == txtCard1 || o == txtCard2 || o == txtCard3) {
            auto* w = static_cast<QLineEdit*>(o);
            // A default palette drops the box's own colours, and it takes the inherited ones
            // again.
            w->setPalette(QPalette());
        }
        // A number box refuses text that is no number before anything reads it.
        if (auto* nb = qobject_cast<NumberBox*>(o); nb && MovesOnInside(e) && !nb->check())
            return QWidget::eventFilter(o, e);
        // Leaving the box looks the customer up as well as pressing Enter in it, so a number typed
        // and then tabbed away from is found too.
        if (o == txtMobile) lookupMobile();
        if (o == txtEmail) txtEmail->setText(txtEmail->text().toLower());
        if (o == txtDiscRAte) {
            model_->discRate = txtDiscRAte->number();
            model_->addCharge = txtAddCharge->number();
            // The grid is reloaded only if the model accepts the figures; a refusal shows its
            // message and returns the cursor to the box.
            if (!refuseFigure(model_->billFigureRefusal(false))) LOADSLD();
        }
        // A typed discount amount works the other way round from a typed rate: discountAmountLeft
        // settles the figures in the model, and the resulting rate is then shown in its own box.
        // LOADSLD reads the rate from that box later, so the two must agree.
        if (o == txtDiscAmt) {
            model_->discAmt = txtDiscAmt->number();
            model_->discRate = txtDiscRAte->number();
            if (refuseFigure(model_->discountAmountLeft())) return QWidget::eventFilter(o, e);
            ShowFigureKept(txtDiscRAte, model_->discRate);
            showTotals();
        }
    } else if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == txtMobile && enter) {
            // Enter on an empty mobile box brings back the last search results, if there are any,
            // instead of looking up nothing.
            if (txtMobile->text().trimmed().isEmpty()) {
                LV1->setVisible(LV1->topLevelItemCount() > 0);
            } else {
                lookupMobile();
                txtEmail->setFocus();
            }
            return true;
        }
        if (o == txtBarCode && enter) {
            scanCode();
            return true;
        }
        if (o == LVBatch && (enter || key == Qt::Key_Escape)) {
            closeBatchList();
            return true;
        }
        if (o == Text1) {
            if (key == Qt::Key_Escape) {
                // Escape leaves the cell as it was; the text in the editor is not committed.
                Text1->hide();
                MSGRID1->setFocus();
                return true;
            }
            if (enter) {
                commitCellEditor();
                return true;
            }
        }
        // Enter walks the pad: from quantity to rate, and from rate to the same click as the pad's
        // Enter button, so keyboard and touch share one path.
        if (o == txtQty && enter) {
            txtRate->setFocus();
            return true;
        }
        if (o == txtRate && enter) {
            cmdEnter->click();
            return true;
        }
        if ((o == txtQty || o == txtRate) && key == Qt::Key_Escape) {
            // Closes the pad without adding the item.
            Frame5->hide();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Asks before lines still on the counter are thrown away. An answer other than Yes keeps the form
// open with the focus on Tender.
void frmTuch::closeEvent(QCloseEvent* e) {
    bool held = false;
    try {
        held = model_->closeRefusal().has_value();
    } catch (const AppError&) {
    }
    // Lines held on this counter are discarded when the user agrees; the
    // screen can always be left.
    if (held) {
        if (prompts().ask(kAppTitle, QStringLiteral("Discard this bill's lines?"),
                          Icon::Question) != Answer::Yes) {
            cmdTender->setFocus();
            e->ignore();
            return;
        }
        try {
            model_->cancelBill();
        } catch (const AppError& err) {
            // A failure to discard the lines is reported, and the form closes all the same.
            TellError(err.text());
        }
    }
    e->accept();
}

// --- The customer panel ----------------------------------------------------------------

void frmTuch::buildCustomerPanel() {
    // Starts hidden and opens over the bill from the Check1 box on the tender panel.
    Frame6 = new QGroupBox(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame6->setAutoFillBackground(true);
    auto* g = new QGridLayout(Frame6);
    for (const auto& [to, name] : std::initializer_list<std::pair<QLineEdit**, const char*>>{
             {&txtMobile, "txtMobile"}, {&txtEmail, "txtEmail"}, {&txtFName, "txtFName"},
             {&txtLName, "txtLName"}, {&txtFlatNo, "txtFlatNo"}, {&txtRDNo, "txtRDNo"},
             {&txtArea, "txtArea"}, {&txtCity, "txtCity"}, {&txtMobile2, "txtMobile2"},
             {&txtLandMark, "txtLandMark"}, {&txtFilter1, "txtFilter1"}})
        *to = box(QString::fromLatin1(name), Frame6);
    TXTCID = new QLabel(Frame6);
    TXTCID->setObjectName(QStringLiteral("TXTCID"));
    txtSMan = new QComboBox(Frame6);
    txtSMan->setObjectName(QStringLiteral("txtSMan"));
    txtSMan->setEditable(true);
    const std::pair<const char*, QWidget*> boxes[] = {
        {"Mobile:", txtMobile},     {"Email:", txtEmail},    {"F-NAME:", txtFName},
        {"L-NAME:", txtLName},      {"FLAT No:", txtFlatNo}, {"ROAD No:", txtRDNo},
        {"AREA:", txtArea},         {"CITY:", txtCity},      {"MOBILE1:", txtMobile2},
        {"LANDMARK:", txtLandMark}, {"SERIVES :", txtSMan},  {"Filter", txtFilter1}};
    // Two label-and-box pairs to a row. Entry 5, "ROAD No:", goes to row 2 with its label in
    // column 2 and its box in column 3. The twelve entries fill rows 0 to 5; a thirteenth would
    // need this count raised and the list and buttons moved down.
    for (int i = 0; i < 12; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(boxes[i].first), Frame6), i / 2, (i % 2) * 2);
        g->addWidget(boxes[i].second, i / 2, (i % 2) * 2 + 1);
    }
    LV1 = new QTreeWidget(Frame6);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setHeaderLabels(TouchCustomerHeadings());
    LV1->setRootIsDecorated(false);
    LV1->setMinimumHeight(120);
    LV1->hide();
    g->addWidget(LV1, 6, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    cmdUpdate = button(QStringLiteral("cmdUpdate"), QStringLiteral("&Save"), Frame6);
    Command22 = button(QStringLiteral("Command22"), QStringLiteral("Clear"), Frame6);
    Command13 = button(QStringLiteral("Command13"), QStringLiteral("Close"), Frame6);
    buttons->addWidget(TXTCID);
    for (QPushButton* b : {cmdUpdate, Command22, Command13}) buttons->addWidget(b);
    g->addLayout(buttons, 7, 0, 1, 4);
    Frame6->hide();

    connect(Check1, &QCheckBox::clicked, this, &frmTuch::toggleCustomerPanel);
    connect(Command13, &QPushButton::clicked, Frame6, &QWidget::hide);
    connect(Command22, &QPushButton::clicked, this, [this] {
        for (QLineEdit* e : {txtMobile, txtEmail, txtFName, txtLName, txtArea, txtRDNo, txtLandMark,
                             txtMobile2, txtFlatNo, txtCity})
            e->clear();
        cmdUpdate->setText(QStringLiteral("&Save"));
        txtMobile->setFocus();
    });
    // The caption switches between Save and Update, but the same handler runs for both and does
    // not look at it.
    connect(cmdUpdate, &QPushButton::clicked, this, &frmTuch::saveCustomer);
    connect(txtFilter1, &QLineEdit::textChanged, this, &frmTuch::searchCustomers);
    connect(LV1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        if (!it) return;
        // Column 0 of a result row must be the mobile number, as the lookup goes by that text.
        txtMobile->setText(it->text(0));
        lookupMobile();
        LV1->hide();
        txtMobile->setFocus();
    });
    for (QWidget* w : {static_cast<QWidget*>(txtMobile), static_cast<QWidget*>(txtEmail)})
        w->installEventFilter(this);
}

void frmTuch::toggleCustomerPanel() {
    // Goes by the panel's visibility and not by the check mark, because the panel's own Close
    // button hides it without touching Check1.
    if (Frame6->isVisible()) {
        Frame6->hide();
        pullTender();
        model_->hideCustomerPanel();
        // The tender boxes and discount rate are emptied along with the customer boxes. A tender
        // box that held text fires textChanged, so the model takes in the empty figures as well.
        for (QLineEdit* e : std::initializer_list<QLineEdit*>{
                 txtMobile, txtEmail, txtFlatNo, txtArea, txtRDNo, txtCity, txtCash, txtCard1,
                 txtCard2, txtCard3, txtDiscRAte})
            e->clear();
        TXTCID->clear();
        return;
    }
    pullTender();
    // The figures are recalculated from the freshly pulled boxes, so the totals behind the panel
    // match what has been typed.
    model_->RecalcTouchBill();
    showTotals();
    placePanels();
    Frame6->show();
    Frame6->raise();
}

void frmTuch::pullCustomer() { customerFields_.pull(); }

void frmTuch::showCustomer() { customerFields_.push(); }

// Pulls the boxes before looking up, so that fields the lookup does not fill are written back as
// typed and not as older model values. When no customer is found the boxes and the button caption
// stay as they are.
void frmTuch::lookupMobile() {
    pullCustomer();
    if (!LookupTouchCustomer(gCompanyConn, txtMobile->text(), &model_->customer)) return;
    cmdUpdate->setText(QStringLiteral("&Update"));
    showCustomer();
}

void frmTuch::saveCustomer() {
    pullCustomer();
    TouchCustomerField field = TouchCustomerField::None;
    if (auto m = TouchCustomerRefusal(model_->customer, &field)) {
        tell(*m);
        // Mobile, first name and last name are matched by field; any other value, None included,
        // sends the cursor to the flat number.
        QLineEdit* to = field == TouchCustomerField::Mobile  ? txtMobile
                        : field == TouchCustomerField::FName ? txtFName
                        : field == TouchCustomerField::LName ? txtLName
                                                             : txtFlatNo;
        to->setFocus();
        return;
    }
    try {
        prompts().tell(kAppTitle, SaveTouchCustomer(gCompanyConn, model_->customer), Icon::None);
    } catch (const AppError& e) {
        TellTitled(e.text());
        txtMobile->setFocus();
    }
}

// Runs at each change of the filter text: the list is emptied, filled from a new search and hidden
// if nothing matches. The panel is placed again because showing or hiding the list changes its
// size hint.
void frmTuch::searchCustomers() {
    LV1->clear();
    const QList<QStringList> rows = SearchCustomers(gCompanyConn, txtFilter1->text());
    for (const QStringList& r : rows) new QTreeWidgetItem(LV1, r);
    LV1->setVisible(!rows.isEmpty());
    placePanels();
}

// Registers a factory under the same name the constructor gives to DocumentFrame. The form is
// created without a parent and set to open maximised; the pointer is handed to the form manager.
void RegisterTouchBillingForm() {
    FormManager::instance().registerForm(QStringLiteral("frmTuch"), [] {
        auto* f = new frmTuch;
        f->setWindowState(Qt::WindowMaximized);
        return f;
    });
}
