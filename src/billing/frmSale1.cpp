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
#include "masters/item_list_model.h"
#include "masters/salesmen.h"
#include "masters/tax_types.h"
#include "printing/frmViewer.h"
#include "printing/sale_bill_print_ui.h"
#include "schema/staging_file.h"
#include "ui/form_manager_ui.h"
#include "shell/parameter_screen.h"

namespace {
const QString& kTitle = kAppTitle;

// A handler whose failure is told ("Error :") instead of leaving the event loop.
template <typename Fn>
auto guarded(Fn fn) {
    return [fn](auto... args) {
        try {
            // Signals may carry more values than the handler takes.
            if constexpr (std::is_invocable_v<Fn, decltype(args)...>) {
                fn(args...);
            } else if constexpr (std::is_invocable_v<Fn>) {
                fn();
            } else {
                std::apply([&](auto first, auto...) { fn(first); }, std::tuple(args...));
            }
        } catch (const AppError& err) {
            TellError(err.text());
        }
    };
}

template <typename T>
T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A figure shown in its box; a box whose text already reads as it keeps the
// text as typed.
void showFigure(NumberBox* box, double v) {
    if (box->value() != v) box->setText(FigureText(v));
}
}  // namespace

frmSale1::frmSale1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSale1"));
    setWindowTitle(QStringLiteral("Sale Billing Entry "));
    model_ = std::make_unique<AlternateBillModel>(gCompanyConn, gComputerName);
    layOut();
    model_->open(gMainConn, gInstDir, gUserName, Today());
    txtUserName->setText(gUserName);
    txtLogTime->setText(gLoginTime);
    txtSMan->clear();
    txtSMan->addItems(SalesmanCodes(gCompanyConn));
    txtTax->addItems(SaleTaxCodes(gCompanyConn));
    txtBillingRate->addItems(AltBillingRateTexts());
    txtBillingRate->setCurrentText(model_->settings.saleRate);
    FillItemList();
    if (auto c = ReadFormColours(gMainConn, QStringLiteral("Sale Entry")); c && c->form) {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(c->form->red, c->form->green, c->form->blue));
        setPalette(p);
        setAutoFillBackground(true);
    }
    const bool modify = model_->settings.allowModify != 1;
    txtBillno->setEnabled(modify);
    cmdEdit->setEnabled(modify);
    cmdDelete->setEnabled(modify);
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
    ReserveTextRoom(txtUserName, txtUserName->text());
    ShowClock(txtDateTime);
    connect(clock_, &QTimer::timeout, this, [this] { ShowClock(txtDateTime); });
    clock_->start(1000);
}

frmSale1::~frmSale1() = default;

QString frmSale1::status() const { return status_; }

void frmSale1::layOut() {
    auto box = [this](const char* name) {
        auto* e = named(new QLineEdit(this), name);
        e->installEventFilter(this);
        return e;
    };
    auto button = [this](const char* name, const QString& caption) {
        auto* b = named(new QPushButton(caption, this), name);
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
    txtSMan = named(new QComboBox(this), "txtSMan");
    txtBillingRate = named(new QComboBox(this), "txtBillingRate");
    txtTax = named(new QComboBox(this), "txtTax");
    txtTax->setEditable(true);
    txtDateTime = named(new QLabel(this), "txtDateTime");
    txtICode = box("txtICode");
    txtIName = box("txtIName");
    txtBHNo = box("txtBHNo");
    // A minus quantity reaches the bill's rules, which name the box refusing it.
    txtQty = new NumberBox(this, "txtQty", NumberKind{true, false}, this);
    txtFree = new NumberBox(this, "txtFree", NumberKind{true, false}, this);
    txtRate = new NumberBox(this, "txtRate", NumberKind(), this);
    txtDisc = new NumberBox(this, "txtDisc", NumberKind(), this);
    txtTotal = box("txtTotal");
    Extra_pt = named(new QWidget(this), "Extra_pt");
    txtExtra = box("txtExtra");
    txtExtra->setParent(Extra_pt);
    (new QHBoxLayout(Extra_pt))->addWidget(txtExtra);
    Extra_pt->hide();
    cmdAdd = button("cmdAdd", QStringLiteral("&Add"));
    cmdAddNew = button("cmdAddNew", QStringLiteral("Add"));
    ChkReturn = named(new QCheckBox(QStringLiteral("Sale Return"), this), "ChkReturn");
    items_ = new ItemListModel(gCompanyConn, AltItemListSpec(), this);
    items_->setPageSize(kAltItemPage);
    ListofItem = named(new QTableView(this), "ListofItem");
    ListofItem->setModel(items_);
    ListofItem->installEventFilter(this);
    ListofItem->hide();
    LVBatch = named(new QTreeWidget(this), "LVBatch");
    LVBatch->setHeaderLabels(AltBatchListHeadings());
    LVBatch->installEventFilter(this);
    LVBatch->hide();
    const QList<AltGridColumn> cols = GridHeader();
    auto grid = [&](const char* name) {
        auto* g = named(new QTableWidget(1, kAltColumns, this), name);
        QStringList heads;
        for (const AltGridColumn& c : cols) heads << c.heading;
        g->setHorizontalHeaderLabels(heads);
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
    txtReturnAmt = box("txtReturnAmt");
    txtBamt = box("txtBamt");
    for (QLineEdit* e :
         {txtSAmt, txtDiscAmt, txtTaxAmt, txtSGSTAmt, txtCGSTAmt, txtReturnAmt, txtBamt})
        e->setReadOnly(true);
    St1 = named(new QStatusBar(this), "St1");
    Popup = named(new QMenu(QStringLiteral("Menu"), this), "Popup");
    auto act = [this](const QString& text, const QKeySequence& key, auto fn) {
        QAction* a = Popup->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, guarded(fn));
    };
    act(QStringLiteral("Print(Printer)"), QKeySequence(Qt::Key_F2),
        [this] { printAfterSave(BillDestination::Printer); });
    act(QStringLiteral("Print(Screen)"), QKeySequence(Qt::Key_F3),
        [this] { printAfterSave(BillDestination::Screen); });
    // F5 tenders while the payment panel is hidden.
    act(QStringLiteral("Save"), QKeySequence(Qt::Key_F5), [this] {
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
    putTotal(QStringLiteral("Sale Ret. Amt"), txtReturnAmt);
    putTotal(QStringLiteral("Net Amount"), txtBamt);
    auto shape = [this](const char* name, QPushButton* around) {
        auto* f = named(new QFrame(this), name);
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
    layOutPayment();
    v->addWidget(Frame9, 6);
    v->addLayout(totals);
    v->addLayout(buttons);
    v->addWidget(St1);

    connect(cmdAdd, &QPushButton::clicked, this, guarded([this] { cmdAdd_Click(); }));
    connect(cmdAddNew, &QPushButton::clicked, this, guarded([this] {
                pull();
                model_->addNew();
                push();
                txtICode->setFocus();
            }));
    connect(cmdRefresh, &QPushButton::clicked, this, guarded([this] { cmdRefresh_Click(); }));
    connect(cmdModify, &QPushButton::clicked, this, guarded([this] { cmdModify_Click(); }));
    connect(MSGrid, &QTableWidget::cellDoubleClicked, this, guarded([this] { cmdModify_Click(); }));
    connect(cmdRemove, &QPushButton::clicked, this, guarded([this] { cmdRemove_Click(); }));
    connect(cmdLogOff, &QPushButton::clicked, this, guarded([this] { close(); }));
    connect(Command1, &QPushButton::clicked, this, guarded([this] { Tender(); }));
    connect(cmdEdit, &QPushButton::clicked, this, guarded([this] { cmdEdit_Click(); }));
    // The counter buttons change the number only: nothing is loaded.
    connect(cmdNExt, &QPushButton::clicked, this,
            guarded([this] { txtCounter->setText(StepCounter(txtCounter->text(), 1)); }));
    connect(cmdPerv, &QPushButton::clicked, this,
            guarded([this] { txtCounter->setText(StepCounter(txtCounter->text(), -1)); }));
    connect(cmdDelete, &QPushButton::clicked, this, guarded([this] { cmdDelete_Click(); }));
    // Typed changes load; the screen's own settings of the box do not.
    connect(txtBillno, &QLineEdit::textEdited, this, guarded([this] { ReadSaleBill(); }));
    connect(ChkReturn, &QCheckBox::toggled, this, guarded([this](bool on) {
                pull();
                model_->setReturnMode(on);
                MSGrid2->setVisible(on);
                MSGrid->setVisible(!on);
                push();
            }));
    connect(ListofItem, &QTableView::doubleClicked, this, guarded([this](const QModelIndex& i) {
                model_->pickItem(items_->data(items_->index(i.row(), 0)).toString(),
                                 items_->data(items_->index(i.row(), 1)).toString());
                txtICode->setText(model_->line.icode);
                txtIName->setText(model_->line.iname);
                ListofItem->hide();
                txtIName->setFocus();
            }));
    connect(LVBatch, &QTreeWidget::itemDoubleClicked, this, guarded([this](QTreeWidgetItem* it) {
                pull();
                const AltLookup l = model_->chooseBatch(it->text(0));
                LVBatch->hide();
                push();
                runLookup(l);
            }));
}

void frmSale1::pull() {
    AltHeader& h = model_->header;
    h.series = txtSR->text();
    h.billNo = txtBillno->text();
    h.counter = txtCounter->text();
    h.dateText = Avdate->text();
    h.billingRate = txtBillingRate->currentText();
    h.discRate = txtDiscRate->number();
    pullPayment();
    // The boxes hand over the figures they parsed; the total and the MRP are
    // the model's own, shown only.
    AltLine& l = model_->line;
    l.icode = txtICode->text();
    l.iname = txtIName->text();
    l.bhno = txtBHNo->text();
    l.qty = txtQty->number();
    l.free = txtFree->number();
    l.rate = txtRate->number();
    l.disc = txtDisc->number();
    l.tax = txtTax->currentText();
    l.extra = txtExtra->text();
    // The coupon grid's rows are what a wallet bill keeps as its coupon rows.
    model_->coupons.clear();
    for (int r = 0; r < QuopnGrid->rowCount(); ++r) {
        const QTableWidgetItem* name = QuopnGrid->item(r, 1);
        const QTableWidgetItem* amount = QuopnGrid->item(r, 2);
        if ((name && !name->text().isEmpty()) || (amount && !amount->text().isEmpty()))
            model_->coupons << Coupon{name ? name->text() : QString(),
                                      amount ? LeadingNumber(amount->text()) : 0};
    }
}

void frmSale1::push() {
    const AltHeader& h = model_->header;
    txtSR->setText(h.series);
    txtBillno->setText(h.billNo);
    txtCounter->setText(h.counter);
    Avdate->setText(h.dateText);
    txtSAmt->setText(h.subTotal);
    txtDiscAmt->setText(h.discAmt);
    txtTaxAmt->setText(h.taxAmt);
    txtSGSTAmt->setText(h.sgst);
    txtCGSTAmt->setText(h.cgst);
    txtReturnAmt->setText(FigureText(h.returnAmt));
    txtBamt->setText(h.billAmt);
    txtTItems->setText(h.items);
    const AltLine& l = model_->line;
    txtICode->setText(l.icode);
    txtIName->setText(l.iname);
    txtBHNo->setText(l.bhno);
    showFigure(txtQty, l.qty);
    showFigure(txtFree, l.free);
    showFigure(txtRate, l.rate);
    showFigure(txtDisc, l.disc);
    txtTotal->setText(FigureText(l.total));
    txtTax->setCurrentText(l.tax);
    txtMRP->setText(FigureText(l.mrp));
    txtExtra->setText(l.extra);
    showGrid(MSGrid, model_->sale);
    showGrid(MSGrid2, model_->ret);
    showFigure(txtDiscRate, h.discRate);
    pushPayment();
}

void frmSale1::showGrid(QTableWidget* g, const LinesGrid& lines) {
    const QList<AltGridColumn> cols = GridHeader();
    g->setRowCount(int(lines.rows.size()));
    for (int r = 0; r < lines.rows.size(); ++r)
        for (int c = 0; c < kAltColumns; ++c) {
            auto* it = new QTableWidgetItem(lines.rows[r][c]);
            if (cols[c].alignment) it->setTextAlignment(cols[c].alignment);
            g->setItem(r, c, it);
        }
    g->scrollToBottom();
}

void frmSale1::hint(const QString& text) {
    status_ = text;
    St1->showMessage(text);
}

void frmSale1::tell(const AltMessage& m) {
    const Icon icon = m.icon == AltMessage::Critical      ? Icon::Critical
                      : m.icon == AltMessage::Information ? Icon::Information
                                                          : Icon::None;
    prompts().tell(m.companyTitle ? CompanyTitle() : kTitle, m.text, icon);
}

void frmSale1::focusBox(AltBox b) {
    // The payment panel's boxes are on its first tab.
    auto payment = [this](QWidget* box) {
        Frame9->show();
        Frame9->raise();
        SSTab1->setCurrentIndex(0);
        box->setFocus();
    };
    switch (b) {
        case AltBox::Date:
            Avdate->setFocus();
            break;
        case AltBox::Qty:
            txtQty->setFocus();
            break;
        case AltBox::Free:
            txtFree->setFocus();
            break;
        case AltBox::Rate:
            (txtRate->isEnabled() ? static_cast<QWidget*>(txtRate) : txtQty)->setFocus();
            break;
        case AltBox::Disc:
            txtDisc->setFocus();
            break;
        case AltBox::DiscRate:
            txtDiscRate->setFocus();
            break;
        case AltBox::AddCharge:
            payment(txtAddCharge);
            break;
        case AltBox::Cash:
            payment(txtCashAmt);
            break;
        case AltBox::Card:
            payment(txtCardAmt);
            break;
        case AltBox::Cheque:
            payment(txtChequeAmt);
            break;
        case AltBox::Credit:
            payment(txtCreditAmt);
            break;
        case AltBox::Voucher:
            payment(txtVoucher->isEnabled() ? static_cast<QWidget*>(txtVoucher) : txtCashAmt);
            break;
        case AltBox::DiscRs:
            payment(txtDiscRs);
            break;
        case AltBox::Received:
            payment(txtRecAmt);
            break;
        case AltBox::DrAmt:
            payment(txtDRamt);
            break;
        case AltBox::Tax:
            txtTax->setFocus();
            break;
        case AltBox::IName:
            txtIName->setFocus();
            break;
        case AltBox::BatchList:
            LVBatch->setFocus();
            break;
        default:
            txtICode->setFocus();
            break;
    }
}

bool frmSale1::refuseFigure(const std::optional<AltFigureRefused>& f) {
    if (!f) return false;
    tell(f->message);
    focusBox(f->box);
    return true;
}

void frmSale1::runLookup(const AltLookup& l) {
    if (l.message) {
        tell(*l.message);
        txtICode->setFocus();
        return;
    }
    if (l.showBatchList) {
        LVBatch->clear();
        for (const AltBatchRow& b : model_->batchList) new QTreeWidgetItem(LVBatch, b.cells());
        LVBatch->show();
        LVBatch->setCurrentItem(LVBatch->topLevelItem(0));
        LVBatch->setFocus();
        return;
    }
    if (l.focusQty)
        txtQty->setFocus();
    else if (l.runAdd)
        cmdAdd_Click();
}

void frmSale1::cmdAdd_Click() {
    for (NumberBox* box : {txtQty, txtFree, txtRate, txtDisc, txtDiscRate})
        if (!box->check()) return;
    pull();
    const AltAdd a = model_->add();
    push();
    if (a.refusal) {
        tell(*a.refusal);
        focusBox(a.focus);
        return;
    }
    if (a.warning) tell(*a.warning);
    txtICode->setFocus();
}

void frmSale1::cmdRefresh_Click() {
    // First: hiding the payment panel moves the focus out of its boxes, whose
    // leave handlers read the screen.
    clearPaymentExtras();
    pull();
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

void frmSale1::clearPaymentExtras() {
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{txtTECHTRID, txtTECHDiscount, Walletid,
                                                          txtUserCodesingle, txtQuopnCodeSingle})
        e->clear();
    RedemptionData.clear();
    QuopnGrid->clearContents();
    QuopnGrid->setRowCount(1);
    model_->coupons.clear();
    MSGridSodexoVoucher->clearContents();
    MSGridSodexoVoucher->setRowCount(0);
    Check1->setChecked(false);
    txtByCreditNoteno->clear();
    txtByCreditNoteno->setEnabled(false);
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
    model_->modify(g->currentRow() + 1);
    push();
    txtICode->setFocus();
}

void frmSale1::cmdRemove_Click() {
    QTableWidget* g = ChkReturn->isChecked() ? MSGrid2 : MSGrid;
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
    const auto request = model_->importRequest(&refusal);
    if (!request) {
        tell(*refusal);
        return;
    }
    OpenOrderList(*request);
}

void frmSale1::FillItemList() {
    txtICode->clear();
    items_->setFilter(txtIName->text().trimmed());
}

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

bool frmSale1::saveBill() {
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
    if (model_->sale.lineCount() == 0 && model_->ret.lineCount() == 0) {
        prompts().tell(kTitle, QStringLiteral("No Records For Save !! "), Icon::Information);
        txtICode->setFocus();
        return false;
    }
    AltSaveInput in;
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
    ctx.mainDb = gMainConn;
    Parameters params;
    AltSaveOutcome o;
    try {
        params = LoadParameters(gMainConn, gInstDir);
        ctx.params = &params;
        ctx.userName = gUserName;
        ctx.now = Now();
        in.staging = StagingConnection();
        o = SaveAlternateBill(*model_, in, ctx);
    } catch (const AppError& e) {
        // Nothing was written: the bill stays on the screen.
        if (o.couponCancelled)
            prompts().tell(kTitle, QStringLiteral("The coupon confirmation was cancelled."),
                           Icon::Information);
        TellError(e.text());
        return false;
    }
    if (!o.saved) {
        if (o.couponCancelled)
            prompts().tell(kTitle, QStringLiteral("The coupon confirmation was cancelled."),
                           Icon::Information);
        if (o.refusal) tell(*o.refusal);
        switch (o.focus) {
            case AltSaveFocus::Cash:
                Frame9->show();
                SSTab1->setCurrentIndex(0);
                txtCashAmt->setFocus();
                break;
            case AltSaveFocus::AcName:
                Frame9->show();
                SSTab1->setCurrentIndex(0);
                txtAcName->setFocus();
                break;
            case AltSaveFocus::Lines:
                MSGrid->setFocus();
                break;
            case AltSaveFocus::Figure:
                focusBox(o.figureBox);
                break;
            case AltSaveFocus::None:
                break;
        }
        return false;
    }
    savedBillNo_ = o.savedNo;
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
    cmdRefresh_Click();
    txtICode->setFocus();
    return true;
}

void frmSale1::printAfterSave(BillDestination destination) {
    pull();
    const QString series = model_->header.series.trimmed().toUpper();
    // A refused save prints nothing and clears nothing: the grids hold the bill.
    if (!saveBill()) return;
    const QString bill = savedBillNo_;
    savedBillNo_.clear();
    if (bill.isEmpty()) return;
    PrintAlternateSaleBill(series, bill, destination, model_->settings.stored == 1);
}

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
    txtBillno->setText(request.number.trimmed());
    ReadSaleBill();
    txtBillno->setFocus();
}

void frmSale1::cmdDelete_Click() {
    pull();
    const QString bill = txtBillno->text().trimmed();
    if (prompts().ask(kTitle,
                      QStringLiteral("Are you sure to delete    ") + QChar(13) +
                          QStringLiteral("This Entry  &") + bill,
                      Icon::Critical) != Answer::Yes)
        return;
    SaveContext ctx;
    ctx.mainDb = gMainConn;
    Parameters params;
    DeleteOutcome o;
    try {
        params = LoadParameters(gMainConn, gInstDir);
        ctx.params = &params;
        ctx.userName = gUserName;
        ctx.now = Now();
        o = DeleteAlternateBill(*model_, ctx);
    } catch (const AppError& e) {
        // One transaction: nothing went, the bill stays on the screen.
        TellError(e.text());
        return;
    }
    if (o.refusal) {
        prompts().tell(kTitle, o.refusal->text,
                       o.refusal->icon == BillMessage::Critical      ? Icon::Critical
                       : o.refusal->icon == BillMessage::Information ? Icon::Information
                                                                     : Icon::None);
        return;
    }
    if (!o.logError.isEmpty())
        prompts().tell(kTitle,
                       QStringLiteral("The bill is deleted, but the edit log could not be written: ") +
                           o.logError,
                       Icon::Critical);
    cmdRefresh_Click();
}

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
        OpSingle_Click();
    }
    // The coupon grid shows the bill's coupon rows (none for an unsaved number).
    QuopnGrid->clearContents();
    QuopnGrid->setRowCount(std::max(1, int(model_->coupons.size())));
    for (int i = 0; i < model_->coupons.size(); ++i) {
        QuopnGrid->setItem(i, 1, new QTableWidgetItem(model_->coupons[i].name));
        QuopnGrid->setItem(i, 2, new QTableWidgetItem(PlainNumber(model_->coupons[i].amount)));
    }
    push();
}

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
        pull();
        model_->applyScheme();
        push();
        txtQty->selectAll();
        hint(model_->qtyPrompt());
    } else if (w == txtFree) {
        hint(QStringLiteral("Enter Free Qty"));
        pull();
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
        QTimer::singleShot(0, Avdate, [this] { Avdate->selectAll(); });
    } else if (w == txtSR) {
        QTimer::singleShot(0, txtSR, [this] { txtSR->selectAll(); });
    }
}

void frmSale1::leaveFocus(QWidget* w) {
    // A number box refuses text that is no number before anything reads it.
    if (auto* box = qobject_cast<NumberBox*>(w); box && !box->check()) return;
    if (paymentLeave(w)) return;
    if (w == txtICode) {
        txtICode->setPalette(QPalette());
        pull();
        const AltLookup l = model_->leaveCode();
        push();
        runLookup(l);
    } else if (w == txtIName) {
        pull();
        const AltLookup l = model_->leaveName();
        push();
        if (l.showBatchList) runLookup(l);
    } else if (w == txtQty || w == txtDisc) {
        pull();
        if (w == txtQty)
            model_->leaveQty();
        else
            model_->line.total = model_->line.qty * model_->line.rate;
        push();
    } else if (w == txtExtra) {
        Extra_pt->hide();
    } else if (w == txtSR) {
        pull();
        model_->nextBillNo();
        push();
    }
}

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
        return enter || esc;
    }
    if (w == txtIName) {
        if (enter) {
            if (txtIName->text().trimmed().isEmpty()) {
                FillItemList();
                ListofItem->show();
            } else if (Extra_pt->isVisible()) {
                txtExtra->setFocus();
            } else {
                txtQty->setFocus();
            }
            return true;
        }
        if (esc) {
            ListofItem->hide();
            txtICode->setFocus();
            return true;
        }
        if (key == Qt::Key_F4) {
            ListofItem->show();
            return true;
        }
        if (key == Qt::Key_Down && ListofItem->isVisible()) {
            ListofItem->setFocus();
            return true;
        }
        if (key == Qt::Key_F10) {
            FormManager::instance().open(QStringLiteral("frmProduct"));
            return true;
        }
        return false;
    }
    if (w == ListofItem && (enter || esc)) {
        if (enter && ListofItem->currentIndex().isValid())
            emit ListofItem->doubleClicked(ListofItem->currentIndex());
        ListofItem->hide();
        txtIName->setFocus();
        return true;
    }
    if (w == LVBatch && (enter || esc)) {
        if (enter && LVBatch->currentItem())
            emit LVBatch->itemDoubleClicked(LVBatch->currentItem(), 0);
        LVBatch->hide();
        return true;
    }
    if (w == txtExtra && enter) {
        txtQty->setFocus();
        return true;
    }
    if (w == txtQty || w == txtFree || w == txtRate || w == txtDisc) {
        if (esc) {
            clear();
            return true;
        }
        if (!enter) return false;
        if (w == txtQty)
            txtFree->setFocus();
        else if (w == txtFree)
            (txtRate->isEnabled() ? static_cast<QWidget*>(txtRate) : txtDisc)->setFocus();
        else if (w == txtRate)
            txtDisc->setFocus();
        else
            cmdAdd->setFocus();
        return true;
    }
    if (w == Avdate) {
        if (enter) txtICode->setFocus();
        if (esc) cmdRefresh->setFocus();
        return enter || esc;
    }
    if (w == txtBillno) {
        if (key == Qt::Key_F8) {
            txtSR->setEnabled(true);
            txtSR->setFocus();
        } else if (enter) {
            Avdate->setFocus();
        } else if (esc) {
            cmdRefresh->setFocus();
        }
        return key == Qt::Key_F8 || enter || esc;
    }
    if (auto* b = qobject_cast<QPushButton*>(w); b && enter) {
        b->click();
        return true;
    }
    return false;
}

bool frmSale1::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    try {
        // F2 in the account box lists the accounts instead of printing.
        if (e->type() == QEvent::ShortcutOverride && w == txtAcName &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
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
            const bool edits = k->key() == Qt::Key_Backspace ||
                               (!k->text().isEmpty() && k->text().at(0).isPrint());
            if (w == txtIName && !txtIName->text().isEmpty() && edits) {
                // The list follows the text as it stands after the key.
                QTimer::singleShot(0, this, [this] { FillItemList(); });
            }
            return keyDown(w, k->key());
        }
    } catch (const AppError& err) {
        TellError(err.text());
    }
    return false;
}

void frmSale1::closeEvent(QCloseEvent* e) {
    pull();
    if (auto m = model_->closeRefusal()) {
        tell(*m);
        e->ignore();
        return;
    }
    e->accept();
}

void frmSale1::contextMenuEvent(QContextMenuEvent* e) { Popup->popup(e->globalPos()); }

void RegisterAlternateBillingForm() {
    FormManager::instance().registerForm(QStringLiteral("frmSale1"), [] { return new frmSale1; });
}

// --- The payment panel --------------------------------------------------------------

namespace {
// A bare grid: the offer and voucher grids list from their first row.
QTableWidget* bareGrid(QWidget* parent, const char* name, int cols, const QList<int>& twips) {
    auto* g = named(new QTableWidget(0, cols, parent), name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < twips.size(); ++i) g->setColumnWidth(i, std::max(1, twips[i] / 15));
    return g;
}
void setRow(QTableWidget* g, int row, const QStringList& cells, int from = 0) {
    if (g->rowCount() <= row) g->setRowCount(row + 1);
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, from + c, new QTableWidgetItem(cells[c]));
}
QStringList offerCells(const LoyaltyOffer& o) {
    return {o.id, o.name, o.offer, o.onSale, o.earnPoint};
}
}  // namespace

void frmSale1::layOutPayment() {
    auto box = [this](QWidget* parent, const char* name) {
        auto* e = named(new QLineEdit(parent), name);
        e->installEventFilter(this);
        return e;
    };
    auto figure = [this](QWidget* parent, const char* name, bool negative = false) {
        return new NumberBox(parent, name, NumberKind{negative, false}, this);
    };
    auto button = [this](QWidget* parent, const char* name, const QString& caption) {
        auto* b = named(new QPushButton(caption, parent), name);
        b->installEventFilter(this);
        return b;
    };
    auto combo = [this](QWidget* parent, const char* name) {
        auto* c = named(new QComboBox(parent), name);
        c->installEventFilter(this);
        return c;
    };
    Frame9 = named(new QFrame(this), "Frame9");
    Frame9->setFrameShape(QFrame::Box);
    Frame9->setAutoFillBackground(true);
    SSTab1 = named(new QTabWidget(Frame9), "SSTab1");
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
    ListofCustomer = named(new QTreeWidget(pay), "ListofCustomer");
    ListofCustomer->setHeaderLabels(AltAccountListHeadings());
    ListofCustomer->installEventFilter(this);
    ListofCustomer->setRootIsDecorated(false);
    ListofCustomer->hide();
    CLimit = named(new QLabel(pay), "CLimit");
    TotalPurchase = named(new QLabel(pay), "TotalPurchase");
    BALLIMIT = named(new QLabel(pay), "BALLIMIT");
    // The cash is what the other tenders leave of the bill: it may fall below 0.
    txtCashAmt = figure(pay, "txtCashAmt", true);
    txtCardAmt = figure(pay, "txtCardAmt");
    txtChequeAmt = figure(pay, "txtChequeAmt");
    txtCreditAmt = figure(pay, "txtCreditAmt");
    txtVoucher = figure(pay, "txtVoucher");
    txtVoucher->setEnabled(false);
    txtCashinHandAcName = combo(pay, "txtCashinHandAcName");
    txtCardACName = combo(pay, "txtCardACName");
    txtChequeACName = combo(pay, "txtChequeACName");
    Check1 = named(new QCheckBox(QStringLiteral("by Credit Note"), pay), "Check1");
    txtByCreditNoteno = combo(pay, "txtByCreditNoteno");
    txtByCreditNoteno->setEnabled(false);
    Check7 = named(new QCheckBox(QStringLiteral("Redim Vouchers(Payment)"), pay), "Check7");
    Frame5 = named(new QFrame(pay), "Frame5");
    Frame5->setFrameShape(QFrame::Box);
    Option1 = named(new QRadioButton(QStringLiteral("Sodexo vouchers"), Frame5), "Option1");
    Option2 = named(new QRadioButton(QStringLiteral("Quopn"), Frame5), "Option2");
    Option3 = named(new QRadioButton(QStringLiteral("Non"), Frame5), "Option3");
    Option4 = named(new QRadioButton(QStringLiteral("My Quopns"), Frame5), "Option4");
    txtLoyaltyID = named(new QLabel(Frame5), "txtLoyaltyID");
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
    txtRefund = named(new QLabel(pay), "txtRefund");
    txtDRamt = figure(pay, "txtDRamt");
    txtMode = combo(pay, "txtMode");
    txtMode->addItems({QStringLiteral("Cash"), QStringLiteral("Card"), QStringLiteral("Cheque")});
    auto* pg = new QGridLayout(pay);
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
    chkemail = named(new QCheckBox(QStringLiteral("Search by Email "), cus), "chkemail");
    chkSMS = named(new QCheckBox(QStringLiteral("SMS"), cus), "chkSMS");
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
    txtRegistationtype->setCurrentIndex(-1);
    txtPoints = named(new QLabel(cus), "txtPoints");
    txtOutStanding = box(cus, "txtOutStanding");
    txtOutStanding->setReadOnly(true);
    cmdUpdate = button(cus, "cmdUpdate", QStringLiteral("Update"));
    txtFrom = new DateBox(cus, "txtFrom", QStringLiteral("From:"), false, this);
    txtUpto = new DateBox(cus, "txtUpto", QStringLiteral("Upto:"), false, this);
    Command7 = button(cus, "Command7", QStringLiteral("Filter"));
    LVCustomer = named(new QTreeWidget(cus), "LVCustomer");
    LVCustomer->setHeaderLabels(CustomerSearchHeadings());
    LVCustomer->setRootIsDecorated(false);
    LVCustomer->installEventFilter(this);
    LVCustomer->hide();
    for (int i = 0; i < 4; ++i) LVCustomer->setColumnWidth(i, (i ? 2500 : 1500) / 15);
    MSGridCustomerSale = bareGrid(
        cus, "MSGridCustomerSale", 15,
        {1, 300, 1250, 1200, 1500, 2500, 1200, 1000, 1200, 1000, 1000, 1000, 1000, 1000, 1500});
    MSGridCustomerSale->setHorizontalHeaderLabels(QStringList{QString()} + CustomerBillHeadings());
    // No heading cut where the twips give too little room.
    for (int i = 1; i < 15; ++i)
        MSGridCustomerSale->setColumnWidth(
            i, std::max(MSGridCustomerSale->columnWidth(i),
                        MSGridCustomerSale->horizontalHeader()->sectionSizeHint(i) + 12));
    auto* cg = new QGridLayout(cus);
    int cr = 0, cc = 0;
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
    fSodexoVoucher = named(new QFrame(pay), "fSodexoVoucher");
    fSodexoVoucher->setFrameShape(QFrame::Box);
    fSodexoVoucher->setAutoFillBackground(true);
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
    layOutCoupons(pay);
    pg->addWidget(FTECHCorvel, 0, 4, r, 1);

    // The offers within reach.
    Frame_Offers = named(new QFrame(this), "Frame_Offers");
    Frame_Offers->setFrameShape(QFrame::Box);
    Frame_Offers->setAutoFillBackground(true);
    MSOffers = bareGrid(Frame_Offers, "MSOffers", 5, {1, 1800, 2000, 800, 500});
    Label52 = named(new QLabel(QStringLiteral("X"), Frame_Offers), "Label52");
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
    model_->showOffersInReach = [this] { ShowOffersInReach(); };

    QStringList accounts;
    for (const QStringList& a : ::FillAccountList(gCompanyConn, QString())) accounts << a[1];
    for (QComboBox* c : {txtCashinHandAcName, txtCardACName, txtChequeACName}) {
        c->setEditable(true);
        c->addItems(accounts);
        c->setCurrentIndex(-1);
    }

    connect(Command2, &QPushButton::clicked, this, guarded([this] {
                MSOffer2->hide();
                txtLoyaltyID->clear();
                model_->header.loyaltyId.clear();
                Frame9->hide();
            }));
    connect(txtAcName, &QLineEdit::textEdited, this, [this] {
        try {
            FillAccountList();
        } catch (const AppError&) {
        }
    });
    connect(txtAcNo, &QLineEdit::textEdited, this, guarded([this] {
                if (const QString n = AccountNameOfNo(gCompanyConn, txtAcNo->text()); !n.isEmpty())
                    txtAcName->setText(n);
            }));
    connect(ListofCustomer, &QTreeWidget::itemDoubleClicked, this,
            guarded([this](QTreeWidgetItem* it) {
                txtAcName->setText(it->text(1));
                txtAcNo->setText(it->text(0));
                ListofCustomer->hide();
                txtAcName->setFocus();
            }));
    connect(LVCustomer, &QTreeWidget::itemDoubleClicked, this, guarded([this](QTreeWidgetItem* it) {
                txtMobile->setText(it->text(0));
                txtCustomerName->setText(it->text(1));
                txtEmail->setText(it->text(2));
                txtAdd1->setText(it->text(3));
                LVCustomer->hide();
                txtMobile->setFocus();
            }));
    connect(txtMobile, &QLineEdit::textEdited, this, guarded([this] {
                // The list follows the text as it stands.
                if (txtMobile->text().isEmpty())
                    LVCustomer->hide();
                else
                    FillCustomerSearchList(false);
            }));
    connect(txtEmail, &QLineEdit::textChanged, this, guarded([this] {
                if (!chkemail->isChecked()) return;
                if (txtEmail->text().isEmpty())
                    LVCustomer->hide();
                else
                    FillCustomerSearchList(true);
            }));
    connect(cmdUpdate, &QPushButton::clicked, this, guarded([this] { cmdUpdate_Click(); }));
    connect(cmdnew, &QPushButton::clicked, this, guarded([this] { saveBill(); }));
    connect(cmdSavePrint, &QPushButton::clicked, this,
            guarded([this] { printAfterSave(BillDestination::Screen); }));
    connect(Command7, &QPushButton::clicked, this, guarded([this] { FillCustomerSales(); }));
    connect(txtVoucher, &QLineEdit::textChanged, this, guarded([this] {
                if (!pushing_) balanceCash();
            }));
    connect(Check1, &QCheckBox::clicked, this, guarded([this](bool on) {
                pull();
                const QList<CreditNote> notes = model_->tickCreditNote(on);
                txtByCreditNoteno->clear();
                for (const CreditNote& n : notes) txtByCreditNoteno->addItem(n.number);
                txtByCreditNoteno->setCurrentIndex(-1);
                txtByCreditNoteno->setEnabled(on);
                push();
            }));
    connect(txtByCreditNoteno, &QComboBox::activated, this, guarded([this] {
                pull();
                model_->chooseCreditNote(txtByCreditNoteno->currentText());
                push();
            }));
    connect(Check7, &QCheckBox::clicked, this,
            guarded([this] { Frame5->setVisible(!Frame5->isVisible()); }));
    connect(Option1, &QRadioButton::clicked, this, guarded([this] {
                MSOffer2->hide();
                fSodexoVoucher->show();
                fSodexoVoucher->raise();
                FillVoucherGrid();
                txtSodexoVoucherCode->setFocus();
            }));
    connect(Option2, &QRadioButton::clicked, this, guarded([this] { showCouponFrame(); }));
    connect(Option3, &QRadioButton::clicked, this, guarded([this] {
                fSodexoVoucher->hide();
                MSOffer2->hide();
            }));
    connect(Option4, &QRadioButton::clicked, this, guarded([this] {
                fSodexoVoucher->hide();
                FillLoyaltyOffers();
                MSOffer2->show();
                txtVoucher->setEnabled(true);
            }));
    connect(MSOffer2, &QTableWidget::cellClicked, this,
            guarded([this](int row) { pickOffer(row); }));
    connect(cmdSodexoDelete, &QPushButton::clicked, this,
            guarded([this] { cmdSodexoDelete_Click(); }));
    connect(cmdSodexoClose, &QPushButton::clicked, this, guarded([this] {
                fSodexoVoucher->hide();
                SumVoucherGrid();
            }));
}

void frmSale1::pullPayment() {
    AltHeader& h = model_->header;
    h.acName = txtAcName->text();
    h.acNo = txtAcNo->text();
    h.cash = txtCashAmt->number();
    h.card = txtCardAmt->number();
    h.cheque = txtChequeAmt->number();
    h.credit = txtCreditAmt->number();
    h.voucher = txtVoucher->number();
    h.discRs = txtDiscRs->number();
    h.addCharge = txtAddCharge->number();
    h.received = txtRecAmt->number();
    h.drAmt = txtDRamt->number();
    h.drMode = txtMode->currentText();
    h.creditNote = txtByCreditNoteno->currentText();
    ShopCustomer& c = model_->customer;
    c.mobile = txtMobile->text();
    c.email = txtEmail->text();
    c.name = txtCustomerName->text();
    c.add1 = txtAdd1->text();
    c.add2 = txtAdd2->text();
    c.area = txtArea->text();
    c.city = txtCity->text();
    c.add3 = txtAdd3->text();
    c.fmobile1 = txtFMobile1->text();
    c.fname1 = txtFName1->text();
    c.fmobile2 = txtFmobile2->text();
    c.fname2 = txtFName2->text();
    c.disc = txtCDisc->number();
    c.opPoint = txtOpPoint->number();
    c.gstNo = txtGSTNo->text();
    c.regType = txtRegistationtype->currentText();
    h.mobile = c.mobile;
    model_->historyFrom = txtFrom->date().value_or(QDate());
    model_->historyUpto = txtUpto->date().value_or(QDate());
}

void frmSale1::pushPayment() {
    const AltHeader& h = model_->header;
    const bool voucherChanged = txtVoucher->value() != h.voucher;
    pushing_ = true;
    auto set = [](QLineEdit* e, const QString& t) {
        if (e->text() != t) e->setText(t);
    };
    set(txtAcName, h.acName);
    set(txtAcNo, h.acNo);
    showFigure(txtCardAmt, h.card);
    showFigure(txtChequeAmt, h.cheque);
    showFigure(txtCreditAmt, h.credit);
    showFigure(txtVoucher, h.voucher);
    showFigure(txtCashAmt, h.cash);
    showFigure(txtDiscRs, h.discRs);
    showFigure(txtAddCharge, h.addCharge);
    showFigure(txtRecAmt, h.received);
    showFigure(txtDRamt, h.drAmt);
    txtMode->setCurrentText(h.drMode);
    txtRefund->setText(h.refund);
    txtByCreditNoteno->setCurrentText(h.creditNote);
    txtLoyaltyID->setText(h.loyaltyId);
    const ShopCustomer& c = model_->customer;
    set(txtMobile, c.mobile);
    set(txtEmail, c.email);
    set(txtCustomerName, c.name);
    set(txtAdd1, c.add1);
    set(txtAdd2, c.add2);
    set(txtArea, c.area);
    set(txtCity, c.city);
    set(txtAdd3, c.add3);
    set(txtFMobile1, c.fmobile1);
    set(txtFName1, c.fname1);
    set(txtFmobile2, c.fmobile2);
    set(txtFName2, c.fname2);
    showFigure(txtCDisc, c.disc);
    showFigure(txtOpPoint, c.opPoint);
    set(txtGSTNo, c.gstNo);
    txtRegistationtype->setCurrentText(c.regType);
    txtPoints->setText(model_->pointsCaption);
    pushing_ = false;
    // The voucher amount set by the model rebalances the cash too.
    if (voucherChanged) balanceCash();
}

void frmSale1::Tender() {
    pull();
    if (!model_->tender(Today())) return;
    Frame9->show();
    Frame9->raise();
    SSTab1->setCurrentIndex(0);
    if (model_->historyFrom.isValid()) txtFrom->setDate(model_->historyFrom);
    txtUpto->setDate(model_->historyUpto);
    push();
    txtRecAmt->setFocus();
}

void frmSale1::FillAccountList() {
    ListofCustomer->clear();
    for (const QStringList& r : ::FillAccountList(gCompanyConn, txtAcName->text()))
        new QTreeWidgetItem(ListofCustomer, r);
    ListofCustomer->setCurrentItem(ListofCustomer->topLevelItem(0));
}

void frmSale1::ShowCreditSummary() {
    pull();
    model_->showCreditSummary();
    CLimit->setText(model_->credit.limitCaption());
    TotalPurchase->setText(model_->credit.totalCaption());
    BALLIMIT->setText(model_->credit.balanceCaption());
}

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

void frmSale1::LoadShopCustomer() {
    pull();
    model_->loadShopCustomer();
    push();
    FillCustomerSales();
}

void frmSale1::FillCustomerSales() {
    pull();
    model_->fillCustomerSales();
    MSGridCustomerSale->setRowCount(0);
    txtOutStanding->clear();
    if (model_->customer.mobile.trimmed().isEmpty()) return;
    const QList<CustomerBillRow>& rows = model_->history.rows;
    for (int i = 0; i < rows.size(); ++i) setRow(MSGridCustomerSale, i, rows[i].cells, 1);
    if (!rows.isEmpty()) {
        const int last = int(rows.size()) - 1;
        QFont bold = MSGridCustomerSale->font();
        bold.setBold(true);
        for (int c = 1; c <= 11; ++c) {
            QTableWidgetItem* it = MSGridCustomerSale->item(last, c);
            if (!it) MSGridCustomerSale->setItem(last, c, it = new QTableWidgetItem);
            it->setFont(bold);
            it->setBackground(QColor(255, 100, 100));
        }
    }
    txtOutStanding->setText(PlainNumber(model_->history.outstanding));
}

void frmSale1::cmdUpdate_Click() {
    pull();
    const AltMessage m = SaveShopCustomer(gCompanyConn, model_->customer);
    tell(m);
    if (m.icon == AltMessage::Critical) txtMobile->setFocus();
}

void frmSale1::balanceCash() {
    pull();
    model_->balanceCash();
    showFigure(txtCashAmt, model_->header.cash);
}

void frmSale1::FillVoucherGrid() {
    const QList<PaperVoucher> rows = BillVouchers(gCompanyConn, txtBillno->text(), gComputerName);
    MSGridSodexoVoucher->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < MSGridSodexoVoucher->rowCount(); ++r)
        for (int c = 0; c < 4; ++c) MSGridSodexoVoucher->setItem(r, c, new QTableWidgetItem);
    for (int i = 0; i < rows.size(); ++i)
        setRow(MSGridSodexoVoucher, i,
               {QString::number(rows[i].id), rows[i].number, PlainNumber(rows[i].amount)}, 1);
    txtVoucher->setText(PlainNumber(VoucherTotal(rows)));
}

void frmSale1::SumVoucherGrid() {
    double s = 0;
    for (int r = 0; r < MSGridSodexoVoucher->rowCount(); ++r)
        if (QTableWidgetItem* it = MSGridSodexoVoucher->item(r, 3)) s += LeadingNumber(it->text());
    txtVoucher->setText(PlainNumber(s));
}

void frmSale1::takeVoucher() {
    VoucherEntry e;
    e.billAmt = LeadingNumber(txtBamt->text());
    e.billNo = txtBillno->text();
    e.dateText = Avdate->text();
    e.code = txtSodexoVoucherCode->text();
    if (!txtVoucherAmount->text().trimmed().isEmpty()) e.amount = txtVoucherAmount->value();
    e.sodexoChosen = Option1->isChecked();
    if (const std::optional<AltMessage> m = TakePaperVoucher(gCompanyConn, gComputerName, e)) {
        tell(*m);
        return;
    }
    txtSodexoVoucherCode->clear();
    txtVoucherAmount->clear();
    FillVoucherGrid();
}

void frmSale1::cmdSodexoDelete_Click() {
    const int row = MSGridSodexoVoucher->currentRow();
    const bool yes =
        prompts().ask(CompanyTitle(), QStringLiteral("DO YOU WANT TO DELETE THIS ENTRY ? "),
                      Icon::Critical) == Answer::Yes;
    if (yes && row >= 0)
        if (QTableWidgetItem* it = MSGridSodexoVoucher->item(row, 1); it && !it->text().isEmpty())
            DeleteVoucherById(gCompanyConn, it->text().toLongLong());
    FillVoucherGrid();
}

void frmSale1::ShowOffersInReach() {
    MSOffers->setRowCount(2);
    MSOffers->clearContents();
    const QList<LoyaltyOffer> offers =
        ::OffersInReach(gCompanyConn, LeadingNumber(model_->header.billAmt));
    if (offers.isEmpty()) return;
    MSOffers->setRowCount(int(offers.size()) + 1);
    for (int i = 0; i < offers.size(); ++i) setRow(MSOffers, i, offerCells(offers[i]).mid(1), 1);
    Frame_Offers->resize(std::min(width(), 480), 160);
    Frame_Offers->move(std::max(0, width() - Frame_Offers->width() - 8), 60);
    Frame_Offers->show();
    Frame_Offers->raise();
}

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
    if (!id || id->text().isEmpty()) return;
    pull();
    model_->pickOffer(id->text(), MSOffer2->item(row, 4) ? MSOffer2->item(row, 4)->text() : "");
    push();
}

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
        p.setColor(QPalette::Base, QColor(255, 224, 192));
        txtRecAmt->setPalette(p);
        return true;
    }
    if (w == txtDiscRate || w == txtDiscAmt || w == txtAddCharge) {
        QTimer::singleShot(0, w, [e = static_cast<QLineEdit*>(w)] { e->selectAll(); });
        return true;
    }
    return false;
}

bool frmSale1::paymentLeave(QWidget* w) {
    auto recompute = [this](auto fn) {
        pull();
        fn();
        push();
    };
    if (w == txtAcName) {
        if (const QString no = GetAcNo(gCompanyConn, txtAcName->text()); !no.isEmpty())
            txtAcNo->setText(no);
        ShowCreditSummary();
    } else if (w == txtAcNo) {
        if (const QString n = AccountNameOfNo(gCompanyConn, txtAcNo->text()); !n.isEmpty())
            txtAcName->setText(n);
        ShowCreditSummary();
    } else if (w == txtMobile) {
        LoadShopCustomer();
    } else if (w == txtRecAmt) {
        txtRecAmt->setPalette(QPalette());
        recompute([this] { model_->leaveReceived(); });
    } else if (w == txtDiscRate || w == txtAddCharge || w == txtReturnAmt) {
        pull();
        if (refuseFigure(model_->billFigureRefusal(false))) return true;
        recompute([this] { model_->calcBillTotals(); });
    } else if (w == txtDiscRs) {
        recompute([this] { model_->discountRsToRate(); });
        refuseFigure(model_->billFigureRefusal(false));
    } else if (w == txtCreditAmt || w == txtCardAmt || w == txtChequeAmt) {
        balanceCash();
    } else if (w == txtByCreditNoteno) {
        if (txtByCreditNoteno->isEnabled() && !txtByCreditNoteno->currentText().isEmpty())
            recompute([this] { model_->chooseCreditNote(txtByCreditNoteno->currentText()); });
    } else if (w == txtVoucherAmount) {
        takeVoucher();
    } else if (couponLeave(w)) {
    } else {
        return false;
    }
    return true;
}

bool frmSale1::paymentKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool esc = key == Qt::Key_Escape;
    if (w == txtAcName) {
        if (enter && !txtAcName->text().trimmed().isEmpty()) {
            if (ListofCustomer->isVisible())
                if (QTreeWidgetItem* it = ListofCustomer->currentItem())
                    emit ListofCustomer->itemDoubleClicked(it, 0);
            if (txtICode->isEnabled()) txtICode->setFocus();
        } else if (enter || key == Qt::Key_F2 || key == Qt::Key_F4) {
            FillAccountList();
            ListofCustomer->show();
        } else if (esc) {
            ListofCustomer->hide();
        } else if (key == Qt::Key_Down && ListofCustomer->isVisible()) {
            ListofCustomer->setFocus();
        } else if (key == Qt::Key_F10) {
            FormManager::instance().open(QStringLiteral("frmAccount"));
        } else {
            return false;
        }
        return true;
    }
    if (w == txtAcNo) {
        if (enter) txtAcName->setFocus();
        if (esc) cmdRefresh->setFocus();
        return enter || esc;
    }
    if ((w == ListofCustomer || w == LVCustomer) && (enter || esc)) {
        auto* list = static_cast<QTreeWidget*>(w);
        if (enter && list->currentItem()) emit list->itemDoubleClicked(list->currentItem(), 0);
        list->hide();
        return true;
    }
    if (w == txtMobile || w == txtEmail) {
        QWidget* next = w == txtMobile ? static_cast<QWidget*>(txtEmail) : txtCustomerName;
        auto* e = static_cast<QLineEdit*>(w);
        if (enter && !e->text().trimmed().isEmpty()) {
            if (LVCustomer->isVisible() && LVCustomer->currentItem())
                emit LVCustomer->itemDoubleClicked(LVCustomer->currentItem(), 0);
            LVCustomer->hide();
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
    if (enter && order.indexOf(w) >= 0 && w != cmdUpdate) {
        order[order.indexOf(w) + 1]->setFocus();
        return true;
    }
    if ((w == txtRecAmt || w == txtDiscRate) && enter) {
        // Enter here leads to the save's button, which comes with the save.
        return true;
    }
    if (w == txtSodexoVoucherCode || w == txtVoucherAmount) {
        if (enter)
            (w == txtSodexoVoucherCode ? txtVoucherAmount : txtSodexoVoucherCode)->setFocus();
        if (esc) cmdSodexoClose->setFocus();
        return enter || esc;
    }
    return false;
}
