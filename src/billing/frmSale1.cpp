/*
 * Runs the sale billing screen as a thin layer over AlternateBillModel, which holds header,
 * current line, sale and return grids and coupons. Handlers follow one cycle: pull() copies the
 * boxes into the model, a model method works, push() shows the result. Focus and key events arrive
 * in screenEvent, which hands them to enterFocus, leaveFocus and keyDown; these trigger look-ups
 * and move the cursor. Saving and deleting run under a guard that tells a lost reply from a
 * failure, then refresh readies the next bill. The tender panel, Frame9, is built and served by
 * the payment methods called from here.
 */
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
#include "billing/frmSale1.h"
#include "billing/frmSale2.h"
#include "billing/sale_sms.h"
#include "common/account_lookup.h"
#include "common/clock.h"
#include "common/document_guard.h"
#include "common/form_colours.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/item_list_model.h"
#include "masters/salesmen.h"
#include "masters/tax_types.h"
#include "printing/frmViewer.h"
#include "printing/sale_bill_print_ui.h"
#include "schema/staging_file.h"
#include "shell/parameter_screen.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"

namespace {
const QString& kTitle = kAppTitle;
}  // namespace

// The order matters: the model comes first because tieBoxes takes addresses inside it, the widgets
// must exist before they are tied, and model_->open has to run before settings are read and push()
// shows the opened state.
frmSale1::frmSale1(QWidget* parent)
    : DocumentFrame("frmSale1", QStringLiteral("Sale Billing Entry "), parent) {
    // The form manager deletes it on close; a screen kept elsewhere is not.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Every Enter goes where the key map below says.
    enterMovesOn_ = false;
    // Must stay the same object for the life of the form. tieBoxes stores pointers to its header
    // and line fields, which would dangle if model_ were replaced.
    model_ = std::make_unique<AlternateBillModel>(gCompanyConn, gComputerName);
    layOut();
    tieBoxes();
    tiePaymentBoxes();
    model_->open(gMainConn, gInstDir, gUserName, Today());
    txtUserName->setText(gUserName);
    txtLogTime->setText(gLoginTime);
    txtSMan->clear();
    txtSMan->addItems(SalesmanCodes(gCompanyConn));
    txtTax->addItems(SaleTaxCodes(gCompanyConn));
    txtBillingRate->addItems(AltBillingRateTexts());
    // The combo is not editable, so a rate text that is missing from the list just added leaves
    // the current choice unchanged.
    txtBillingRate->setCurrentText(model_->settings.saleRate);
    FillItemList();
    if (auto c = ReadFormColours(gMainConn, QStringLiteral("Sale Entry")); c && c->form) {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(c->form->red, c->form->green, c->form->blue));
        setPalette(p);
        setAutoFillBackground(true);
    }
    // The setting works in reverse of its name: 1 locks the bill number, Edit and Delete, and
    // other values leave them open. cmdRefresh_Click applies the same rule again.
    const bool modify = model_->settings.allowModify != 1;
    txtBillno->setEnabled(modify);
    cmdEdit->setEnabled(modify);
    cmdDelete->setEnabled(modify);
    // While this box is disabled, focusBox sends a rate refusal to txtQty instead, since a
    // disabled box cannot take the focus.
    txtRate->setEnabled(model_->settings.changeSaleRate == 1);
    chkSMS->setChecked(model_->settings.sms == 1);
    push();
    clock_ = new QTimer(this);
    ReserveClockRoom(txtDateTime);
    // The number, dates and user show their whole text.
    ReserveTextRoom(txtBillno, QStringLiteral("W000000000"));
    for (QWidget* d : {static_cast<QWidget*>(Avdate), static_cast<QWidget*>(txtFrom),
                       static_cast<QWidget*>(txtUpto)})
        ReserveTextRoom(d, QStringLiteral("00/00/0000"));
    // Measures the name now in the box, so it has to come after the text was set above.
    ReserveTextRoom(txtUserName, txtUserName->text());
    // Shown once by hand, as the timer's first tick comes a full second (1000 ms) later.
    ShowClock(txtDateTime);
    connect(clock_, &QTimer::timeout, this, [this] { ShowClock(txtDateTime); });
    clock_->start(1000);
}

// Defined in this file, where AlternateBillModel is a complete type, as a unique_ptr needs in
// order to delete it.
frmSale1::~frmSale1() = default;

QString frmSale1::status() const { return status_; }

// Creates the widgets, places them and connects the buttons. The small lambdas name what they
// create and put the form on it as event filter; a box added without that filter would miss the
// focus and key handling in screenEvent.
void frmSale1::layOut() {
    auto box = [this](const char* name) {
        auto* e = Named(new QLineEdit(this), name);
        e->installEventFilter(this);
        return e;
    };
    auto button = [this](const char* name, const QString& caption) {
        auto* b = Named(new QPushButton(caption, this), name);
        b->installEventFilter(this);
        return b;
    };
    txtSR = box("txtSR");
    txtSR->setMaxLength(1);
    txtSR->setEnabled(false);
    txtBillno = box("txtBillno");
    txtBillno->setMaxLength(10);
    txtCounter = box("txtCounter");
    txtCounter->setEnabled(false);
    cmdPerv = button("cmdPerv", QStringLiteral("<"));
    cmdNExt = button("cmdNExt", QStringLiteral(">"));
    for (QPushButton* b : {cmdPerv, cmdNExt}) b->setMaximumWidth(32);
    txtUserName = box("txtUserName");
    txtUserName->setEnabled(false);
    txtLogTime = box("txtLogTime");
    txtLogTime->setEnabled(false);
    txtMRP = box("txtMRP");
    txtMRP->setEnabled(false);
    txtTItems = box("txtTItems");
    Avdate = new DateBox(this, "Avdate", QStringLiteral("Bill Date"), false, this);
    txtSMan = Named(new QComboBox(this), "txtSMan");
    txtBillingRate = Named(new QComboBox(this), "txtBillingRate");
    txtTax = Named(new QComboBox(this), "txtTax");
    txtTax->setEditable(true);
    txtDateTime = Named(new QLabel(this), "txtDateTime");
    txtICode = box("txtICode");
    txtIName = box("txtIName");
    txtBHNo = box("txtBHNo");
    // A minus quantity reaches the bill's rules, which name the box refusing it.
    txtQty = new NumberBox(this, "txtQty", NumberKind{true, false}, this);
    txtFree = new NumberBox(this, "txtFree", NumberKind{true, false}, this);
    txtRate = new NumberBox(this, "txtRate", NumberKind(), this);
    txtDisc = new NumberBox(this, "txtDisc", NumberKind(), this);
    txtTotal = box("txtTotal");
    Extra_pt = Named(new QWidget(this), "Extra_pt");
    txtExtra = box("txtExtra");
    txtExtra->setParent(Extra_pt);
    (new QHBoxLayout(Extra_pt))->addWidget(txtExtra);
    // Stays hidden until txtIName gets the focus with settings.extra at 1; leaving txtExtra hides
    // it again. The box sits inside this panel, so both come and go together.
    Extra_pt->hide();
    cmdAdd = button("cmdAdd", QStringLiteral("&Add"));
    cmdAddNew = button("cmdAddNew", QStringLiteral("Add"));
    ChkReturn = Named(new QCheckBox(QStringLiteral("Sale Return"), this), "ChkReturn");
    items_ = new ItemListModel(gCompanyConn, AltItemListSpec(), this);
    items_->setPageSize(kAltItemPage);
    ListofItem = Named(new QTableView(this), "ListofItem");
    ListofItem->setModel(items_);
    ListofItem->installEventFilter(this);
    ListofItem->hide();
    LVBatch = Named(new QTreeWidget(this), "LVBatch");
    LVBatch->setHeaderLabels(AltBatchListHeadings());
    LVBatch->installEventFilter(this);
    LVBatch->hide();
    const QList<AltGridColumn> cols = GridHeader();
    // Both grids share headings and widths, so the sale and return lists look alike and showGrid
    // can fill either one.
    auto grid = [&](const char* name) {
        auto* g = Named(new QTableWidget(1, kAltColumns, this), name);
        QStringList heads;
        for (const AltGridColumn& c : cols) heads << c.heading;
        g->setHorizontalHeaderLabels(heads);
        // Widths from GridHeader are divided by 15 to get pixels, so 1500 becomes 100. A width of
        // 0 keeps Qt's default and does not hide the column.
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].width) g->setColumnWidth(i, cols[i].width / 15);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        return g;
    };
    MSGrid = grid("MSGrid");
    MSGrid2 = grid("MSGrid2");
    MSGrid2->hide();
    cmdRefresh = button("cmdRefresh", QStringLiteral("Re&fresh"));
    cmdDelete = button("cmdDelete", QStringLiteral("&Delete"));
    cmdEdit = button("cmdEdit", QStringLiteral("&Edit"));
    cmdLogOff = button("cmdLogOff", QStringLiteral("E&xit"));
    cmdModify = button("cmdModify", QStringLiteral("&Modify"));
    cmdRemove = button("cmdRemove", QStringLiteral("&Remove"));
    Command1 = button("Command1", QStringLiteral("&Tender F5"));
    txtSAmt = box("txtSAmt");
    txtDiscRate = new NumberBox(this, "txtDiscRate", NumberKind(), this);
    txtDiscAmt = box("txtDiscAmt");
    txtTaxAmt = box("txtTaxAmt");
    txtSGSTAmt = box("txtSGSTAmt");
    txtCGSTAmt = box("txtCGSTAmt");
    txtIGSTAmt = box("txtIGSTAmt");
    txtReturnAmt = box("txtReturnAmt");
    txtBamt = box("txtBamt");
    // Read-only rather than disabled: the figures can still be focused and copied, but not typed
    // over.
    for (QLineEdit* e : {txtSAmt, txtDiscAmt, txtTaxAmt, txtSGSTAmt, txtCGSTAmt, txtIGSTAmt,
                         txtReturnAmt, txtBamt})
        e->setReadOnly(true);
    St1 = hintBar();
    Popup = Named(new QMenu(QStringLiteral("Menu"), this), "Popup");
    // Adds the action to the menu and to the form as well, since that is what lets its key work
    // while the menu is closed. The shortcut context limits the key to times when the focus is
    // inside this form, so two open bills do not compete for F5.
    auto act = [this](const QString& text, const QKeySequence& key, auto fn) {
        QAction* a = Popup->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, Guarded(fn));
    };
    act(QStringLiteral("Print(Printer)"), QKeySequence(Qt::Key_F2),
        [this] { printAfterSave(BillDestination::Printer); });
    act(QStringLiteral("Print(Screen)"), QKeySequence(Qt::Key_F3),
        [this] { printAfterSave(BillDestination::Screen); });
    // F5 tenders while the payment panel is hidden.
    act(QStringLiteral("Save"), QKeySequence(Qt::Key_F5), [this] {
        // isHidden() reads the panel's own state, so the answer does not depend on the form being
        // on screen.
        if (Frame9->isHidden())
            Tender();
        else
            saveBill();
    });
    act(QStringLiteral("&Save"), QKeySequence(QStringLiteral("Ctrl+S")), [this] { saveBill(); });
    act(QStringLiteral("Import From Order"), QKeySequence(), [this] { ImportFromOrder(); });
    act(QStringLiteral("New Add"), QKeySequence(QStringLiteral("Ctrl+A")), [] {});
    act(QStringLiteral("Discount"), QKeySequence(QStringLiteral("Ctrl+D")), [] {});
    act(QStringLiteral("Customer Detail"), QKeySequence(QStringLiteral("Ctrl+C")), [] {});

    auto* head = new QGridLayout;
    int c = 0;
    // Puts a caption in row 0 and its widget in row 1 of the same column, then steps c. The
    // counter block below does the same by hand because it holds a layout, not one widget.
    auto put = [&](const QString& cap, QWidget* w) {
        head->addWidget(new QLabel(cap, this), 0, c);
        head->addWidget(w, 1, c++);
    };
    put(QStringLiteral("Sr"), txtSR);
    put(QStringLiteral("Bill No"), txtBillno);
    {
        // The counter between its "<" and ">".
        auto* counter = new QHBoxLayout;
        counter->setSpacing(2);
        counter->addWidget(cmdPerv);
        counter->addWidget(txtCounter, 1);
        counter->addWidget(cmdNExt);
        head->addWidget(new QLabel(QStringLiteral("Counter"), this), 0, c);
        head->addLayout(counter, 1, c++);
    }
    put(QStringLiteral("Date"), Avdate);
    put(QStringLiteral("User"), txtUserName);
    put(QStringLiteral("Login"), txtLogTime);
    put(QStringLiteral("Salesman"), txtSMan);
    put(QStringLiteral("Billing Rate"), txtBillingRate);
    put(QStringLiteral("Total Items"), txtTItems);
    head->addWidget(txtDateTime, 1, c++);
    auto* lineBox = new QGridLayout;
    // The column counter is captured by reference by the helpers, so it has to go back to 0 before
    // another grid is filled.
    c = 0;
    auto putLine = [&](const QString& cap, QWidget* w, int stretch = 1) {
        lineBox->addWidget(new QLabel(cap, this), 0, c);
        lineBox->addWidget(w, 1, c);
        lineBox->setColumnStretch(c++, stretch);
    };
    putLine(QStringLiteral("Code"), txtICode, 2);
    putLine(QStringLiteral("Item Name"), txtIName, 5);
    putLine(QStringLiteral("Batch"), txtBHNo, 2);
    putLine(QStringLiteral("Qty"), txtQty);
    putLine(QStringLiteral("Free"), txtFree);
    putLine(QStringLiteral("Rate"), txtRate);
    putLine(QStringLiteral("Disc"), txtDisc);
    putLine(QStringLiteral("Total"), txtTotal);
    putLine(QStringLiteral("Tax"), txtTax);
    putLine(QStringLiteral("MRP"), txtMRP);
    lineBox->addWidget(cmdAdd, 1, c++);
    auto* extras = new QHBoxLayout;
    extras->addWidget(ChkReturn);
    extras->addWidget(cmdAddNew);
    extras->addWidget(Extra_pt, 1);
    auto* totals = new QGridLayout;
    c = 0;
    auto putTotal = [&](const QString& cap, QWidget* w) {
        totals->addWidget(new QLabel(cap, this), 0, c);
        totals->addWidget(w, 1, c++);
    };
    putTotal(QStringLiteral("Sub Total"), txtSAmt);
    putTotal(QStringLiteral("Discount @"), txtDiscRate);
    putTotal(QStringLiteral("Discount"), txtDiscAmt);
    putTotal(QStringLiteral("Total GST"), txtTaxAmt);
    putTotal(QStringLiteral("SGST Amt."), txtSGSTAmt);
    putTotal(QStringLiteral("CGST Amt."), txtCGSTAmt);
    putTotal(QStringLiteral("IGST Amt."), txtIGSTAmt);
    putTotal(QStringLiteral("Sale Ret. Amt"), txtReturnAmt);
    putTotal(QStringLiteral("Net Amount"), txtBamt);
    // Wraps a button in a named frame whose border markShape colours. With no button the frame is
    // empty, as for NewSape.
    auto shape = [this](const char* name, QPushButton* around) {
        auto* f = Named(new QFrame(this), name);
        auto* l = new QHBoxLayout(f);
        l->setContentsMargins(2, 2, 2, 2);
        if (around) l->addWidget(around);
        return f;
    };
    NewSape = shape("NewSape", nullptr);  // around the payment panel's save
    NewSape->hide();
    RefreshSape = shape("RefreshSape", cmdRefresh);
    EditSape = shape("EditSape", cmdEdit);
    DeleteSape = shape("DeleteSape", cmdDelete);
    exitSape = shape("exitSape", cmdLogOff);
    markShape(nullptr);
    // Without tracking, Qt reports moves only while a mouse button is held, and mouseMoveEvent
    // could not turn the red border back to black.
    setMouseTracking(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RefreshSape);
    buttons->addWidget(EditSape);
    buttons->addWidget(DeleteSape);
    for (QPushButton* b : {cmdModify, cmdRemove, Command1}) buttons->addWidget(b);
    buttons->addWidget(exitSape);
    auto* lists = new QHBoxLayout;
    lists->addWidget(ListofItem);
    lists->addWidget(LVBatch);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addLayout(lineBox);
    v->addLayout(extras);
    v->addLayout(lists, 2);
    v->addWidget(MSGrid, 3);
    v->addWidget(MSGrid2, 3);
    // Has to run before the next line, which places the Frame9 it builds.
    layOutPayment();
    v->addWidget(Frame9, 6);
    v->addLayout(totals);
    v->addLayout(buttons);
    v->addWidget(St1);

    connect(cmdAdd, &QPushButton::clicked, this, Guarded([this] { cmdAdd_Click(); }));
    // pull() first, or what stands in the boxes would be unknown to the model when addNew works on
    // it.
    connect(cmdAddNew, &QPushButton::clicked, this, Guarded([this] {
                pull();
                model_->addNew();
                push();
                txtICode->setFocus();
            }));
    // A started bill is not carried to the next number without asking.
    connect(cmdRefresh, &QPushButton::clicked, this, Guarded([this] {
                if (mayLeaveBill()) cmdRefresh_Click();
            }));
    connect(cmdModify, &QPushButton::clicked, this, Guarded([this] { cmdModify_Click(); }));
    connect(MSGrid, &QTableWidget::cellDoubleClicked, this, Guarded([this] { cmdModify_Click(); }));
    connect(cmdRemove, &QPushButton::clicked, this, Guarded([this] { cmdRemove_Click(); }));
    connect(cmdLogOff, &QPushButton::clicked, this, Guarded([this] { close(); }));
    connect(Command1, &QPushButton::clicked, this, Guarded([this] { Tender(); }));
    connect(cmdEdit, &QPushButton::clicked, this, Guarded([this] { cmdEdit_Click(); }));
    // The counter buttons change the number only: nothing is loaded.
    connect(cmdNExt, &QPushButton::clicked, this,
            Guarded([this] { txtCounter->setText(StepCounter(txtCounter->text(), 1)); }));
    connect(cmdPerv, &QPushButton::clicked, this,
            Guarded([this] { txtCounter->setText(StepCounter(txtCounter->text(), -1)); }));
    connect(cmdDelete, &QPushButton::clicked, this, Guarded([this] { cmdDelete_Click(); }));
    // Typed changes load; the screen's own settings of the box do not.
    connect(txtBillno, &QLineEdit::textEdited, this, Guarded([this] { ReadSaleBill(); }));
    // toggled also fires when code changes the box. The setChecked(false) calls after a save
    // therefore put the model back to selling and swap the grids too, with nothing more to do
    // there.
    connect(ChkReturn, &QCheckBox::toggled, this, Guarded([this](bool on) {
                pull();
                model_->setReturnMode(on);
                MSGrid2->setVisible(on);
                MSGrid->setVisible(!on);
                push();
            }));
    connect(ListofItem, &QTableView::doubleClicked, this, Guarded([this](const QModelIndex& i) {
                // Reads columns 0 and 1 of the clicked row, whichever cell was hit. The focus then
                // goes to the name box, so its key and leave handling carries on from the chosen
                // item.
                model_->pickItem(items_->data(items_->index(i.row(), 0)).toString(),
                                 items_->data(items_->index(i.row(), 1)).toString());
                txtICode->setText(model_->line.icode);
                txtIName->setText(model_->line.iname);
                ListofItem->hide();
                txtIName->setFocus();
            }));
    connect(LVBatch, &QTreeWidget::itemDoubleClicked, this, Guarded([this](QTreeWidgetItem* it) {
                pull();
                const AltLookup l = model_->chooseBatch(it->text(0));
                LVBatch->hide();
                // Must come before runLookup. That may go on to cmdAdd_Click, which pulls the
                // boxes again and would overwrite the chosen batch with the old text.
                push();
                runLookup(l);
            }));
}

// Declares which box belongs to which model field, after which pull() and pushes work from this
// list. A new box tied here needs no code in either of them.
void frmSale1::tieBoxes() {
    // References into the model, not copies: the addresses taken below must be those of the live
    // header and line.
    AltHeader& h = model_->header;
    AltLine& l = model_->line;
    // The boxes hand over the figures they parsed; the totals, the MRP and
    // the item count are the model's own, shown only.
    fields_
        .texts({{txtSR, &h.series},
                {txtBillno, &h.billNo},
                {txtCounter, &h.counter},
                {Avdate, &h.dateText}})
        .choice(txtBillingRate, &h.billingRate, BoxFields::In)
        .texts({{txtSAmt, &h.subTotal},
                {txtDiscAmt, &h.discAmt},
                {txtTaxAmt, &h.taxAmt},
                {txtSGSTAmt, &h.sgst},
                {txtCGSTAmt, &h.cgst},
                {txtIGSTAmt, &h.igst}},
               BoxFields::Out)
        .figureText(txtReturnAmt, &h.returnAmt)
        .texts({{txtBamt, &h.billAmt}, {txtTItems, &h.items}}, BoxFields::Out)
        .texts({{txtICode, &l.icode}, {txtIName, &l.iname}, {txtBHNo, &l.bhno}})
        .figures({{txtQty, &l.qty}, {txtFree, &l.free}, {txtRate, &l.rate}, {txtDisc, &l.disc}})
        .figureText(txtTotal, &l.total)
        .choice(txtTax, &l.tax)
        .figureText(txtMRP, &l.mrp)
        .text(txtExtra, &l.extra)
        .figure(txtDiscRate, &h.discRate);
}

// Copies the screen into the model. For a box tied both ways the screen wins, so a change made in
// the model and not yet pushed is lost at the next pull.
void frmSale1::pull() {
    fields_.pull();
    pullPayment();
    // The coupon grid's rows are what a wallet bill keeps as its coupon rows.
    model_->coupons.clear();
    // Rebuilt from the grid at each pull, so rows are not added twice. A row counts if its name or
    // its amount has text: a name without an amount becomes a coupon of 0, while a fully blank row
    // is skipped. Column 0 is not read.
    for (int r = 0; r < QuopnGrid->rowCount(); ++r) {
        const QTableWidgetItem* name = QuopnGrid->item(r, 1);
        const QTableWidgetItem* amount = QuopnGrid->item(r, 2);
        if ((name && !name->text().isEmpty()) || (amount && !amount->text().isEmpty()))
            model_->coupons << Coupon{name ? name->text() : QString(),
                                      amount ? LeadingNumber(amount->text()) : 0};
    }
}

// Shows the model on the screen, the hidden grid included, so switching between sale and return
// finds both up to date. Needed after a model call that changes the bill.
void frmSale1::push() {
    fields_.push();
    showGrid(MSGrid, model_->sale);
    showGrid(MSGrid2, model_->ret);
    pushPayment();
}

// Fills a grid from the model's lines and scrolls to the newest one. Each line must hold at least
// kAltColumns cells, as they are indexed without a test.
void frmSale1::showGrid(QTableWidget* g, const LinesGrid& lines) {
    const QList<AltGridColumn> cols = GridHeader();
    g->setRowCount(int(lines.rows.size()));
    for (int r = 0; r < lines.rows.size(); ++r)
        for (int c = 0; c < kAltColumns; ++c) {
            // setItem gives the item to the table, which deletes the one it replaces. A column
            // with alignment 0 keeps the default.
            auto* it = new QTableWidgetItem(lines.rows[r][c]);
            if (cols[c].alignment) it->setTextAlignment(cols[c].alignment);
            g->setItem(r, c, it);
        }
    g->scrollToBottom();
}

// Keeps the text as well as showing it, so status() returns the last hint.
void frmSale1::hint(const QString& text) {
    status_ = text;
    St1->showMessage(text);
}

// Translates the model's message into a prompt. An icon other than Critical or Information shows
// none, and companyTitle picks the title.
void frmSale1::tell(const AltMessage& m) {
    const Icon icon = m.icon == AltMessage::Critical      ? Icon::Critical
                      : m.icon == AltMessage::Information ? Icon::Information
                                                          : Icon::None;
    prompts().tell(m.companyTitle ? CompanyTitle() : kTitle, m.text, icon);
}

// Sends the cursor to the box the model named. A payment step first shows Frame9 and its first
// tab, since a box that is not visible cannot take the focus.
void frmSale1::focusBox(AltBox b) {
    // The payment panel's boxes are on its first tab.
    auto payment = [this](QWidget* box) {
        return [this, box] {
            Frame9->show();
            Frame9->raise();
            SSTab1->setCurrentIndex(0);
            box->setFocus();
        };
    };
    // Steps are stored as callables, so whether a box is enabled is tested when the step runs.
    // With the rate locked, AltBox::Rate ends in txtQty; a disabled voucher box falls back to
    // cash. A value missing from the table goes to the item code.
    const BoxSteps<AltBox> steps{
        {{AltBox::Date, FocusStep(Avdate)},
         {AltBox::Qty, FocusStep(txtQty)},
         {AltBox::Free, FocusStep(txtFree)},
         {AltBox::Rate, [this] { (txtRate->isEnabled() ? txtRate : txtQty)->setFocus(); }},
         {AltBox::Disc, FocusStep(txtDisc)},
         {AltBox::DiscRate, FocusStep(txtDiscRate)},
         {AltBox::AddCharge, payment(txtAddCharge)},
         {AltBox::Cash, payment(txtCashAmt)},
         {AltBox::Card, payment(txtCardAmt)},
         {AltBox::Cheque, payment(txtChequeAmt)},
         {AltBox::Credit, payment(txtCreditAmt)},
         {AltBox::Voucher,
          [this, payment] { payment(txtVoucher->isEnabled() ? txtVoucher : txtCashAmt)(); }},
         {AltBox::DiscRs, payment(txtDiscRs)},
         {AltBox::Received, payment(txtRecAmt)},
         {AltBox::DrAmt, payment(txtDRamt)},
         {AltBox::Tax, FocusStep(txtTax)},
         {AltBox::IName, FocusStep(txtIName)},
         {AltBox::Batch, FocusStep(txtBHNo)},
         {AltBox::BatchList, FocusStep(LVBatch)}},
        FocusStep(txtICode)};
    steps.go(b);
}

// Returns true when there was a refusal, which has then been told and focused; the caller should
// stop. An empty argument means the figure was accepted.
bool frmSale1::refuseFigure(const std::optional<AltFigureRefused>& f) {
    if (!f) return false;
    tell(f->message);
    focusBox(f->box);
    return true;
}

// Carries out what a model look-up decided. A message outranks the batch list, and that outranks
// moving to the quantity or adding the line. Callers push first, because the add branch pulls the
// boxes again.
void frmSale1::runLookup(const AltLookup& l) {
    if (l.message) {
        tell(*l.message);
        txtICode->setFocus();
        return;
    }
    if (l.showBatchList) {
        LVBatch->clear();
        // Giving the tree as parent both inserts the row and makes the tree its owner, so the
        // clear() above frees old rows.
        for (const AltBatchRow& b : model_->batchList) new QTreeWidgetItem(LVBatch, b.cells());
        LVBatch->show();
        // Makes the first batch current, so Enter picks it without an arrow key first.
        LVBatch->setCurrentItem(LVBatch->topLevelItem(0));
        LVBatch->setFocus();
        return;
    }
    if (l.focusQty)
        txtQty->setFocus();
    else if (l.runAdd)
        cmdAdd_Click();
}

// Adds the line in the boxes to the bill, or writes back a modified one, as the model decides.
// Called by the button and by runLookup.
void frmSale1::cmdAdd_Click() {
    // Checked before pull(), so text that is no number never reaches the model's figures. The
    // first box that fails ends the add.
    for (NumberBox* box : {txtQty, txtFree, txtRate, txtDisc, txtDiscRate})
        if (!box->check()) return;
    pull();
    const AltAdd a = model_->add();
    push();
    // The screen has already been pushed, so on a refusal the user sees the model's state behind
    // the message. A warning, unlike a refusal, does not stop the run and the cursor returns to
    // the code box.
    if (a.refusal) {
        tell(*a.refusal);
        focusBox(a.focus);
        return;
    }
    if (a.warning) tell(*a.warning);
    txtICode->setFocus();
}

// Readies the screen for the next bill. It does not ask about typed lines: the button goes through
// mayLeaveBill first, and saveBill calls it after emptying both grids itself.
void frmSale1::cmdRefresh_Click() {
    // First: hiding the payment panel moves the focus out of its boxes, whose
    // leave handlers read the screen.
    clearPaymentExtras();
    pull();
    // Set by refresh when vouchers are already stored under the bill number it arrived at. They
    // are removed only if the user answers Yes.
    bool vouchers = false;
    model_->refresh(gMainConn, gUserName, Today(), &vouchers);
    if (vouchers &&
        prompts().ask(kTitle,
                      QStringLiteral("Vouchers exist in this billno ! Do you want to delete "),
                      Icon::Critical) == Answer::Yes)
        model_->deleteVouchers();
    const bool modify = model_->settings.allowModify != 1;
    txtBillno->setEnabled(modify);
    cmdEdit->setEnabled(modify);
    cmdDelete->setEnabled(modify);
    cmdLogOff->setEnabled(true);
    cmdSavePrint->setEnabled(true);
    push();
}

// Puts back the payment parts that one bill must not hand to the next: coupon codes, redemption
// data, voucher rows, credit note and the side panels.
void frmSale1::clearPaymentExtras() {
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{txtTECHTRID, txtTECHDiscount, Walletid,
                                                          txtUserCodesingle, txtQuopnCodeSingle})
        e->clear();
    RedemptionData.clear();
    QuopnGrid->clearContents();
    // One blank row stays for typing the first coupon; pull() ignores it while it is empty. The
    // voucher grid below goes down to 0 rows.
    QuopnGrid->setRowCount(1);
    model_->coupons.clear();
    MSGridSodexoVoucher->clearContents();
    MSGridSodexoVoucher->setRowCount(0);
    Check1->setChecked(false);
    txtByCreditNoteno->clear();
    txtByCreditNoteno->setEnabled(false);
    // Option3 is the choice ReadSaleBill sets for VoucherKind::Non.
    Option3->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{fSodexoVoucher, FTECHCorvel, MSOffer2,
                                                      Frame_Offers, ListofCustomer, Frame9})
        w->hide();
    CLimit->setText(QStringLiteral("C.Limit : "));
    TotalPurchase->setText(QStringLiteral("Purchase : "));
    BALLIMIT->setText(QStringLiteral("Balance  : "));
}

void frmSale1::cmdModify_Click() {
    pull();
    QTableWidget* g = ChkReturn->isChecked() ? MSGrid2 : MSGrid;
    // The model counts lines from 1 and Qt counts rows from 0, so the first row is passed as 1.
    // With no current row, -1 becomes 0.
    model_->modify(g->currentRow() + 1);
    push();
    txtICode->setFocus();
}

// Removes the selected line from whichever grid is showing, after a question. A No still sets the
// line mode back to NEW, so a line taken up for change is no longer treated as one.
void frmSale1::cmdRemove_Click() {
    QTableWidget* g = ChkReturn->isChecked() ? MSGrid2 : MSGrid;
    // Taken before pull() and the question, so the row the user had selected is the one removed.
    // It is 1-based, as in cmdModify_Click.
    const int row = g->currentRow() + 1;
    pull();
    if (prompts().ask(kTitle, QStringLiteral("Do you want to delete this entry ?"),
                      Icon::Critical) == Answer::Yes)
        model_->remove(row);
    else
        model_->lineMode = QStringLiteral("NEW");
    push();
}

void frmSale1::ImportFromOrder() {
    pull();
    std::optional<AltMessage> refusal;
    // When no request comes back, the model must have filled refusal: it is read just below
    // without a test.
    const auto request = model_->importRequest(&refusal);
    if (!request) {
        tell(*refusal);
        return;
    }
    OpenOrderList(*request);
}

// Narrows the item list to the typed name. The code box is emptied because its code may belong to
// another item than the name now being typed; an empty name sets an empty filter.
void frmSale1::FillItemList() {
    txtICode->clear();
    items_->setFilter(txtIName->text().trimmed());
}

// Outlines one button frame in red and the rest in black; nullptr turns all five black. The #name
// selector keeps the border on the frame, so the button inside does not get one too.
void frmSale1::markShape(QFrame* red) {
    for (QFrame* f : {NewSape, RefreshSape, EditSape, DeleteSape, exitSape})
        f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; }")
                             .arg(f->objectName(), f == red ? QStringLiteral("#ff0000")
                                                            : QStringLiteral("#000000")));
}

void frmSale1::mouseMoveEvent(QMouseEvent* e) {
    markShape(nullptr);
    QWidget::mouseMoveEvent(e);
}

// Tells how a save or delete with a lost reply ended. Only SavedBefore empties the screen; for
// other outcomes the bill stays, so nothing typed is lost.
void frmSale1::tellLostReplyOutcome(const GuardedSave& g) {
    TellSaveOutcome(g);
    if (g.kind != GuardedSave::SavedBefore) return;
    model_->sale.reset();
    model_->ret.reset();
    ChkReturn->setChecked(false);
    cmdRefresh_Click();
    txtICode->setFocus();
}

// Checks, stores and reports the bill, then readies the next one. Returns true only after the save
// has gone through; on the false paths before that, the lines are kept unless the guard finds the
// bill was stored already.
bool frmSale1::saveBill() {
    // Cleared first, so printAfterSave cannot pick up the number of an earlier bill when this save
    // stops halfway.
    savedBillNo_.clear();
    // A box holding text that is no number is refused before anything is read.
    if (!CheckEntryBoxes(this)) return false;
    pull();
    // The confirmation of a coupon bill would go out while the discount is
    // still being read: the save waits for the reply.
    if (coupon_->Busy()) {
        prompts().tell(kTitle,
                       QStringLiteral("The coupon service has not answered yet. Save again once "
                                      "its reply is shown."),
                       Icon::Information);
        return false;
    }
    // Return lines alone are enough: with 0 sale lines and 1 return line the bill goes on to be
    // saved.
    if (model_->sale.lineCount() == 0 && model_->ret.lineCount() == 0) {
        prompts().tell(kTitle, QStringLiteral("No Records For Save !! "), Icon::Information);
        txtICode->setFocus();
        return false;
    }
    AltSaveInput in;
    // Falls back to Non when none of the three other choices is checked. ReadSaleBill maps the
    // kinds back to the same radio buttons, so change both together.
    in.voucherKind = Option1->isChecked()   ? VoucherKind::Sodexo
                     : Option2->isChecked() ? VoucherKind::Quopn
                     : Option4->isChecked() ? VoucherKind::MyQuopns
                                            : VoucherKind::Non;
    in.salesman = txtSMan->currentText();
    in.cashAcName = txtCashinHandAcName->currentText();
    in.cardAcName = txtCardACName->currentText();
    in.chequeAcName = txtChequeACName->currentText();
    in.singleCoupon = OpSingle->isChecked();
    in.wallet = OpQupan->isChecked();
    in.coupons = coupon_.get();
    in.techTrId = txtTECHTRID->text();
    in.techDiscount = txtTECHDiscount->number();
    in.walletId = Walletid->text();
    in.redemptionData = RedemptionData;
    SaveContext ctx;
    Parameters params;
    // The result is filled inside the callback but read after the guard returns, so it has to live
    // out here.
    AltSaveOutcome o;
    GuardedSave g;
    try {
        FillSaveContext(ctx, params);
        in.staging = StagingConnection();
        // The token reaches the save through ctx. pendingSave_ is a member, shared with
        // cmdDelete_Click, so it outlasts one attempt and lets the guard recognise a save whose
        // reply never came.
        g = RunGuardedSave(gCompanyConn, guarded::saleBill(), pendingSave_,
                           [&](const QString& token) {
                               ctx.saveToken = token;
                               o = SaveAlternateBill(*model_, in, ctx);
                           });
    } catch (const AppError& e) {
        // Nothing was written: the bill stays on the screen.
        if (o.couponCancelled)
            prompts().tell(kTitle, QStringLiteral("The coupon confirmation was cancelled."),
                           Icon::Information);
        TellError(e.text());
        return false;
    }
    if (g.kind != GuardedSave::Done) {
        // Stored though the reply was lost: not saved again; the next bill starts empty.
        tellLostReplyOutcome(g);
        return false;
    }
    // Reached only with kind Done, so o really holds this run's result. A bill changed on another
    // workstation is settled first and ends here, without the refusal text or the focus step.
    if (!o.saved) {
        if (o.couponCancelled)
            prompts().tell(kTitle, QStringLiteral("The coupon confirmation was cancelled."),
                           Icon::Information);
        if (o.changedElsewhere) {
            settleChangedElsewhere();
            return false;
        }
        // The save worked out other totals than those shown: they go on the screen before the
        // message, so the user reads it next to the new figures.
        if (o.totalsChanged) push();
        if (o.refusal) tell(*o.refusal);
        auto payment = [this](QWidget* box) {
            return [this, box] {
                Frame9->show();
                SSTab1->setCurrentIndex(0);
                box->setFocus();
            };
        };
        // Runs at once, so capturing o by reference is fine. A figure refusal goes through
        // focusBox; a value not in the table leaves the focus alone.
        BoxSteps<AltSaveFocus>{{{AltSaveFocus::Cash, payment(txtCashAmt)},
                                {AltSaveFocus::AcName, payment(txtAcName)},
                                {AltSaveFocus::Lines, FocusStep(MSGrid)},
                                {AltSaveFocus::Figure, [&] { focusBox(o.figureBox); }}},
                               [] {}}
            .go(o.focus);
        return false;
    }
    // May differ from the number on the screen when the bill was renumbered, so the SMS, the
    // message and the print use this one.
    savedBillNo_ = o.savedNo;
    // From here on the bill is stored, and warnings or a log error are only reported. The SMS
    // takes mobile, date and amount from the header, so it has to go out before cmdRefresh_Click
    // moves the model to the next bill.
    ShowBillCommitted(o.dayTotalAdd, o.warnings, o.logError);
    // After the commit, with the number the bill was saved under.
    if (chkSMS->isChecked())
        SendSaleSms({model_->header.mobile, model_->customer.name, o.savedNo,
                     model_->header.dateText, model_->header.billAmt});
    prompts().tell(kTitle,
                   o.renumbered ? QStringLiteral("The shown number was taken on another "
                                                 "workstation. This bill is saved as ") +
                                      o.savedNo
                                : QStringLiteral("Bill saved as ") + o.savedNo,
                   Icon::Information);
    // The saved lines live in the tables now: the next bill starts empty.
    model_->sale.reset();
    model_->ret.reset();
    // The next bill sells: its first item must not be taken back.
    ChkReturn->setChecked(false);
    cmdRefresh_Click();
    txtICode->setFocus();
    return true;
}

// Saves the bill and prints what was stored, not what is on the screen, which by then shows the
// next bill.
void frmSale1::printAfterSave(BillDestination destination) {
    pull();
    // Kept before the save, because a successful saveBill ends in a refresh and the header no
    // longer describes this bill.
    const QString series = model_->header.series.trimmed().toUpper();
    // A refused save prints nothing and clears nothing: the grids hold the bill.
    if (!saveBill()) return;
    // Copied and cleared at once, so one saved number is printed once.
    const QString bill = savedBillNo_;
    savedBillNo_.clear();
    if (bill.isEmpty()) return;
    PrintAlternateSaleBill(series, bill, destination, model_->settings.stored == 1);
}

// Opens the finder for a stored bill. The choice comes back through openDocument; the object name
// passed along tells the finder which form is asking.
void frmSale1::cmdEdit_Click() {
    if (model_->settings.allowModify == 1) return;
    gFormMode = QStringLiteral("Sale2");
    OpenDocumentFinder(QStringLiteral("Sale2"), txtSR->text(), objectName());
    cmdnew->setText(QStringLiteral("&Save F5"));
    cmdSavePrint->setEnabled(true);
}

void frmSale1::openDocument(const DocumentRequest& request) {
    // The series, then the number, as the finder writes them; the bill is
    // loaded at once.
    if (!request.series.isEmpty()) txtSR->setText(request.series.trimmed().toUpper());
    // setText does not raise textEdited, the signal that loads a typed number, hence the direct
    // call to ReadSaleBill. An empty series in the request keeps the one in txtSR.
    txtBillno->setText(request.number.trimmed());
    ReadSaleBill();
    txtBillno->setFocus();
}

// Deletes the shown bill after a question, under the same guard as saving. A refusal or an error
// keeps the bill on the screen; success moves on to the next bill.
void frmSale1::cmdDelete_Click() {
    pull();
    // Kept as text for the messages below, since ReadSaleBill and the refresh may change the box.
    const QString bill = txtBillno->text().trimmed();
    if (prompts().ask(kTitle, DeleteEntryQuestion(bill), Icon::Critical) != Answer::Yes) return;
    SaveContext ctx;
    Parameters params;
    DeleteOutcome o;
    GuardedSave g;
    try {
        FillSaveContext(ctx, params);
        g = RunGuardedDelete(gCompanyConn, guarded::saleBill(), pendingSave_,
                             [&](const QString& token) {
                                 ctx.saveToken = token;
                                 o = DeleteAlternateBill(*model_, ctx);
                             });
    } catch (const AppError& e) {
        // One transaction: nothing went, the bill stays on the screen.
        TellError(e.text());
        return;
    }
    if (g.kind != GuardedSave::Done) {
        // Gone (or saved) though the reply was lost: the screen starts empty.
        tellLostReplyOutcome(g);
        return;
    }
    if (o.refusal) {
        prompts().tell(kTitle, o.refusal->text,
                       o.refusal->icon == BillMessage::Critical      ? Icon::Critical
                       : o.refusal->icon == BillMessage::Information ? Icon::Information
                                                                     : Icon::None);
        if (o.changedElsewhere) {
            // Only told: the bill is shown as stored now.
            ReadSaleBill();
            // Still empty after reading again means no stored bill was found under this number: it
            // is gone, not merely changed, and the screen is readied for a new one.
            if (!model_->loadedChangeNo) {
                prompts().tell(kTitle, BillDeletedElsewhereText(bill), Icon::Information);
                cmdRefresh_Click();
            }
        }
        return;
    }
    if (!o.logError.isEmpty())
        prompts().tell(
            kTitle,
            QStringLiteral("The bill is deleted, but the edit log could not be written: ") +
                o.logError,
            Icon::Critical);
    cmdRefresh_Click();
}

// Loads the bill whose number is in the box. pull() hands the typed number to the model,
// ReadAlternateBill fills the model itself, and what it returns serves the controls set by hand
// here. It runs on each typed change, so a number with no bill is a normal case and raises no
// message.
void frmSale1::ReadSaleBill() {
    pull();
    std::optional<AltLoadedBill> loaded;
    try {
        loaded = ReadAlternateBill(*model_);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (loaded) {
        const AltSaveInput& in = loaded->input;
        txtSMan->setCurrentText(in.salesman);
        Option1->setChecked(in.voucherKind == VoucherKind::Sodexo);
        Option2->setChecked(in.voucherKind == VoucherKind::Quopn);
        Option3->setChecked(in.voucherKind == VoucherKind::Non);
        Option4->setChecked(in.voucherKind == VoucherKind::MyQuopns);
        txtTECHDiscount->setText(FigureText(in.techDiscount));
        txtTECHTRID->setText(in.techTrId);
        Walletid->setText(in.walletId);
        RedemptionData = in.redemptionData;
        (in.singleCoupon ? OpSingle : OpQupan)->setChecked(true);
        // Called directly because setChecked does not raise clicked.
        OpSingle_Click();
    }
    // The coupon grid shows the bill's coupon rows (none for an unsaved number).
    QuopnGrid->clearContents();
    // Keeps at least one row for typing: 0 coupons give 1 row, 3 give 3. The grid has to match the
    // model before anyone pulls again, because pull() rebuilds the coupons from these rows and
    // would replace the loaded ones with old text.
    QuopnGrid->setRowCount(std::max(1, int(model_->coupons.size())));
    for (int i = 0; i < model_->coupons.size(); ++i) {
        QuopnGrid->setItem(i, 1, new QTableWidgetItem(model_->coupons[i].name));
        QuopnGrid->setItem(i, 2, new QTableWidgetItem(PlainNumber(model_->coupons[i].amount)));
    }
    push();
}

// Runs when a box or button gets the focus: shows its hint, and for some boxes lets the model act
// first. paymentEnter is asked before the rest and ends the run if it took the widget.
void frmSale1::enterFocus(QWidget* w) {
    if (paymentEnter(w)) return;
    if (w == txtICode) {
        hint(QStringLiteral("Enter Item Code or BarCode"));
        QPalette p = txtICode->palette();
        p.setColor(QPalette::Base, QColor(255, 224, 192));
        txtICode->setPalette(p);
    } else if (w == txtIName) {
        hint(
            QStringLiteral("Entre Item Name , Press F10 for New Item Entry, Press F4 for Select "
                           "Item From List"));
        if (model_->settings.extra == 1) Extra_pt->show();
    } else if (w == txtQty) {
        // The scheme is applied to what is typed so far. Selecting comes after push(), because
        // setting a box's text drops the selection.
        pull();
        model_->applyScheme();
        push();
        txtQty->selectAll();
        hint(model_->qtyPrompt());
    } else if (w == txtFree) {
        hint(QStringLiteral("Enter Free Qty"));
        pull();
        // The model may refuse entry to this box. The message is shown and the cursor goes back to
        // the quantity before the text is selected.
        if (auto m = model_->enterFree()) {
            tell(*m);
            txtQty->setFocus();
            return;
        }
        txtFree->selectAll();
    } else if (w == txtRate) {
        hint(QStringLiteral("Enter Rate"));
        txtRate->selectAll();
    } else if (w == txtDisc) {
        hint(QStringLiteral("Enter Discount for This Item"));
        txtDisc->selectAll();
    } else if (w == txtTotal) {
        hint(QStringLiteral("Total Amount "));
    } else if (w == cmdAdd) {
        hint(QStringLiteral("Press Entre for Add Record"));
    } else if (w == cmdModify) {
        hint(QStringLiteral("Selected Record And Press Entre for Modify  "));
    } else if (w == cmdRemove) {
        hint(
            QStringLiteral("Press Edit Button and Select Invoice Then Press Delete Button For "
                           "Delete  "));
    } else if (w == cmdnew) {
        hint(QStringLiteral("Add New Sale Invoices "));
    } else if (w == cmdSavePrint) {
        hint(QStringLiteral("Press Enter for Save & Print  "));
    } else if (w == txtBillno) {
        hint(QStringLiteral("Enter Bill No"));
    } else if (w == cmdEdit) {
        hint(QStringLiteral("Press Entre and Select Invoice for Edit"));
    } else if (w == cmdDelete) {
        hint(QStringLiteral("Press Entre For Delete Invoice "));
    } else if (w == cmdLogOff) {
        hint(QStringLiteral("Press Enter for Exit Sale Invoice"));
    } else if (w == cmdRefresh) {
        hint(QStringLiteral("Refresh Current Entry  "));
        markShape(RefreshSape);
    } else if (w == Avdate) {
        hint(QStringLiteral("Entre Invoice Date"));
        // Put off until the current event is done: a mouse click that brings the focus places the
        // cursor afterwards and would undo the selection.
        QTimer::singleShot(0, Avdate, [this] { Avdate->selectAll(); });
    } else if (w == txtSR) {
        QTimer::singleShot(0, txtSR, [this] { txtSR->selectAll(); });
    }
}

// Runs when the focus moves on inside the form. This is where a typed code, name or quantity takes
// effect, so code that moves the focus also triggers these look-ups.
void frmSale1::leaveFocus(QWidget* w) {
    // A number box refuses text that is no number before anything reads it.
    if (auto* box = qobject_cast<NumberBox*>(w); box && !box->check()) return;
    if (paymentLeave(w)) return;
    if (w == txtICode) {
        txtICode->setPalette(QPalette());
        pull();
        // push() sits between the look-up and its outcome on purpose: runLookup may add the line
        // at once, and that reads the boxes again.
        const AltLookup l = model_->leaveCode();
        push();
        runLookup(l);
    } else if (w == txtIName) {
        pull();
        const AltLookup l = model_->leaveName();
        push();
        // After a name only the batch list is acted on; a message or an automatic add from this
        // look-up is left aside.
        if (l.showBatchList) runLookup(l);
    } else if (w == txtQty || w == txtDisc) {
        // Leaving the quantity lets the model do its own work; leaving the discount sets the total
        // to quantity times rate, so 3 at 20 shows 60.
        pull();
        if (w == txtQty)
            model_->leaveQty();
        else
            model_->line.total = model_->line.qty * model_->line.rate;
        push();
    } else if (w == txtExtra) {
        Extra_pt->hide();
    } else if (w == txtSR) {
        // A series typed after F8 gets its own numbering, so the next bill number is fetched
        // again.
        pull();
        model_->nextBillNo();
        push();
    }
}

// Decides where a key leads from the focused widget. Returns true when the key is used up, so it
// goes no further; false leaves it to the frame and to Qt. The payment panel gets the first look.
bool frmSale1::keyDown(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool esc = key == Qt::Key_Escape;
    if (paymentKey(w, key)) return true;
    auto clear = [this] {
        pull();
        model_->clearLineBoxes();
        push();
        txtICode->setFocus();
    };
    if (w == txtICode) {
        if (enter) txtIName->setFocus();
        // Esc is used up here without any action; Enter moves on, and the look-up then comes from
        // the box losing the focus.
        return enter || esc;
    }
    if (w == txtIName) {
        return SaleItemNameKeys{txtIName,
                                ListofItem,
                                txtICode,
                                Extra_pt,
                                txtExtra,
                                txtQty,
                                [this] {
                                    FillItemList();
                                    ListofItem->show();
                                },
                                [this] { ListofItem->show(); },
                                [this] { ListofItem->hide(); },
                                {}}
            .key(key);
    }
    if (w == ListofItem && (enter || esc)) {
        // Enter raises the same signal as a double click, so keyboard and mouse share one pick
        // routine. Esc closes the list and picks nothing.
        if (enter && ListofItem->currentIndex().isValid())
            emit ListofItem->doubleClicked(ListofItem->currentIndex());
        ListofItem->hide();
        txtIName->setFocus();
        return true;
    }
    if (w == LVBatch && (enter || esc)) {
        // The batch is chosen through the double-click handler, which also hides the list. Hiding
        // again below serves Esc and an Enter with no current row.
        if (enter && LVBatch->currentItem())
            emit LVBatch->itemDoubleClicked(LVBatch->currentItem(), 0);
        LVBatch->hide();
        return true;
    }
    if (w == txtExtra && enter) {
        txtQty->setFocus();
        return true;
    }
    // Built anew for each key from the five stops of the entry line, with clear passed in to empty
    // the line boxes and return to the code.
    if (SaleLineChain{txtQty, txtFree, txtRate, txtDisc, cmdAdd, clear}.key(w, key)) return true;
    if (w == Avdate) {
        if (enter) txtICode->setFocus();
        if (esc) cmdRefresh->setFocus();
        return enter || esc;
    }
    if (w == txtBillno) {
        if (key == Qt::Key_F8) {
            // The series box is disabled when the form is laid out; F8 here opens it.
            txtSR->setEnabled(true);
            txtSR->setFocus();
        } else if (enter) {
            Avdate->setFocus();
        } else if (esc) {
            cmdRefresh->setFocus();
        }
        return key == Qt::Key_F8 || enter || esc;
    }
    // Catches Enter on a focused button that no case above has taken.
    if (auto* b = qobject_cast<QPushButton*>(w); b && enter) {
        b->click();
        return true;
    }
    return false;
}

// Sorts the filtered events. True stops the event, false is returned for an object that is no
// widget, and an empty result passes it on to the base frame.
std::optional<bool> frmSale1::screenEvent(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    try {
        // F2 in the account box lists the accounts instead of printing.
        if (e->type() == QEvent::ShortcutOverride && w == txtAcName &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
            // Accepting the override makes Qt deliver F2 as an ordinary key press instead of
            // firing the print shortcut.
            e->accept();
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress && w == Label52)
            Frame_Offers->hide();
        else if (e->type() == QEvent::Enter && w == cmdRefresh)
            markShape(RefreshSape);
        else if (e->type() == QEvent::FocusIn)
            enterFocus(w);
        // A message box or another window taking the focus is not leaving the box.
        else if (e->type() == QEvent::FocusOut && MovesOnInside(e))
            leaveFocus(w);
        else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // True for Backspace and for printable characters. Arrow and function keys carry no
            // printable text, so moving about does not reload the list.
            const bool edits = k->key() == Qt::Key_Backspace ||
                               (!k->text().isEmpty() && k->text().at(0).isPrint());
            if (w == txtIName && !txtIName->text().isEmpty() && edits) {
                // The list follows the text as it stands after the key.
                QTimer::singleShot(0, this, [this] { FillItemList(); });
            }
            if (keyDown(w, k->key())) return true;
        }
    } catch (const AppError& err) {
        // Caught here because exceptions must not travel through Qt's event loop. The event then
        // still goes on to the frame.
        TellError(err.text());
    }
    // The frame's own keys and look-ups (the account boxes).
    return std::nullopt;
}

// Not a plain query: it may ask the user and, on Yes, discard the bill's lines.
bool frmSale1::keepsUnsavedDocument() { return !mayLeaveBill(); }

// Called when a save finds the bill changed on another workstation. Yes loads the stored version
// and drops what was typed; No keeps the typed lines and turns them into a new bill.
void frmSale1::settleChangedElsewhere() {
    const QString billNo = model_->header.billNo.trimmed();
    if (prompts().ask(kTitle, ChangedElsewhereQuestion(billNo), Icon::Question) == Answer::Yes) {
        ReadSaleBill();
        if (!model_->loadedChangeNo) {
            prompts().tell(kTitle, BillDeletedElsewhereText(billNo), Icon::Information);
            cmdRefresh_Click();
        }
        txtICode->setFocus();
        return;
    }
    // The grids stay as typed, as a new bill of the next number.
    pull();
    model_->header.entryMode = QStringLiteral("NEW");
    model_->header.counter = QStringLiteral("1");
    // Without this the model would still count as holding the loaded bill, and the typed lines
    // could not go out as a new one. It goes together with entry mode NEW and a fresh number.
    model_->loadedChangeNo.reset();
    try {
        model_->nextBillNo();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    push();
    txtCashAmt->setFocus();
}

// Asks whether the present bill may be dropped, and drops it. True means the caller may go on; the
// grids have then been emptied or the held bill discarded. Used by Refresh and by closing.
bool frmSale1::mayLeaveBill() {
    pull();
    bool held = false;
    try {
        held = model_->holdsUnsavedBill();
    } catch (const AppError&) {
    }
    if (!held) {
        // A stored bill's lines are in the tables: the grids just empty.
        model_->sale.reset();
        model_->ret.reset();
        return true;
    }
    // Anything but Yes keeps the bill and puts the cursor on the save button in the payment panel.
    if (prompts().ask(kAppTitle, QStringLiteral("Discard this bill's lines?"), Icon::Question) !=
        Answer::Yes) {
        cmdnew->setFocus();
        return false;
    }
    // A failure keeps what was held as this workstation's own; the screen
    // may still be left.
    try {
        model_->discardUnsavedBill();
    } catch (const AppError& err) {
        TellError(err.text());
    }
    return true;
}

// Goes through close(), so closeEvent asks its question in one place for Esc, the exit button and
// the window frame.
void frmSale1::cancelOperation() { close(); }

// Ignoring the event keeps the window open, with the bill untouched.
void frmSale1::closeEvent(QCloseEvent* e) {
    if (keepsUnsavedDocument()) {
        e->ignore();
        return;
    }
    e->accept();
}

void frmSale1::contextMenuEvent(QContextMenuEvent* e) { Popup->popup(e->globalPos()); }

void RegisterAlternateBillingForm() {
    FormManager::instance().registerForm(QStringLiteral("frmSale1"), [] { return new frmSale1; });
}
