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
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>
#include <type_traits>

#include "billing/frmSale2.h"
#include "common/clock.h"
#include "common/entry_boxes_ui.h"
#include "common/form_colours.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/item_list_model.h"
#include "masters/tax_types.h"
#include "shell/form_manager_ui.h"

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
    for (const QVariantList& r :
         gCompanyConn.rows(QStringLiteral("SELECT SCode FROM SMan ORDER BY SCode")))
        txtSMan->addItem(r[0].toString());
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
    push();
    clock_ = new QTimer(this);
    connect(clock_, &QTimer::timeout, this, [this] {
        txtDateTime->setText(
            QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    });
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
    txtQty = new NumberBox(this, "txtQty", NumberKind(), this);
    txtFree = new NumberBox(this, "txtFree", NumberKind(), this);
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
    act(QStringLiteral("Print(Printer)"), QKeySequence(Qt::Key_F2), [this] { notBuilt(); });
    act(QStringLiteral("Print(Screen)"), QKeySequence(Qt::Key_F3), [this] { notBuilt(); });
    act(QStringLiteral("Save"), QKeySequence(Qt::Key_F5), [this] { notBuilt(); });
    act(QStringLiteral("&Save"), QKeySequence(QStringLiteral("Ctrl+S")), [this] { notBuilt(); });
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
    put(QStringLiteral("Counter"), txtCounter);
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
    connect(Command1, &QPushButton::clicked, this, guarded([this] { notBuilt(); }));
    connect(cmdEdit, &QPushButton::clicked, this, guarded([this] { notBuilt(); }));
    connect(cmdDelete, &QPushButton::clicked, this, guarded([this] { notBuilt(); }));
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
    h.discRate = txtDiscRate->text();
    AltLine& l = model_->line;
    l.icode = txtICode->text();
    l.iname = txtIName->text();
    l.bhno = txtBHNo->text();
    l.qty = txtQty->text();
    l.free = txtFree->text();
    l.rate = txtRate->text();
    l.disc = txtDisc->text();
    l.total = txtTotal->text();
    l.tax = txtTax->currentText();
    l.mrp = txtMRP->text();
    l.extra = txtExtra->text();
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
    txtReturnAmt->setText(h.returnAmt);
    txtBamt->setText(h.billAmt);
    txtTItems->setText(h.items);
    const AltLine& l = model_->line;
    txtICode->setText(l.icode);
    txtIName->setText(l.iname);
    txtBHNo->setText(l.bhno);
    txtQty->setText(l.qty);
    txtFree->setText(l.free);
    txtRate->setText(l.rate);
    txtDisc->setText(l.disc);
    txtTotal->setText(l.total);
    txtTax->setCurrentText(l.tax);
    txtMRP->setText(l.mrp);
    txtExtra->setText(l.extra);
    showGrid(MSGrid, model_->sale);
    showGrid(MSGrid2, model_->ret);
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
    switch (b) {
        case AltBox::Date:
            Avdate->setFocus();
            break;
        case AltBox::Qty:
            txtQty->setFocus();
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
    push();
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

void frmSale1::notBuilt() {
    prompts().tell(kTitle, QStringLiteral("not built yet"), Icon::Information);
}

void frmSale1::enterFocus(QWidget* w) {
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
            model_->line.total =
                PlainNumber(LeadingNumber(txtQty->text()) * LeadingNumber(txtRate->text()));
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
    if (w == txtBillno && key == Qt::Key_F8) {
        txtSR->setEnabled(true);
        txtSR->setFocus();
        return true;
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
        if (e->type() == QEvent::Enter && w == cmdRefresh)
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
