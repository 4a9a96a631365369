/*
 * Builds the boxes, lists and key handling that sale entry screens share and links them to a
 * SaleLineEntry, which holds the document's state. Handlers copy the boxes into the entry with
 * pullHeader or pullLine, call an entry method, and show the outcome through follow, pushLine or
 * the line and total displays. Parts must be built before they are laid out or wired, because
 * those steps use the stored widget pointers. When the entry reports a document changed elsewhere,
 * the settle methods reload the stored one or keep the lines as a new one.
 */
#include "sales/sale_entry_screen_ui.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "posting/working_drafts.h"
#include "sales/sale_order.h"
#include "shell/parameter_screen.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "ui/tree_list_ui.h"

SaleEntryScreen::SaleEntryScreen(const char* name, const QString& caption,
                                 const SaleDocumentKind& kind, QWidget* parent)
    : DocumentFrame(name, caption, parent) {
    entry_ = std::make_unique<SaleLineEntry>(gCompanyConn, computer_, kind);
}

// Defaulted here, where SaleLineEntry is a complete type, because std::unique_ptr needs the full
// type to delete it.
SaleEntryScreen::~SaleEntryScreen() = default;

// --- Parts ---------------------------------------------------------------------------

void SaleEntryScreen::buildNumberBoxes(bool watchCounter) {
    txtSR = NamedEdit(this, "txtSR", this);
    // The series box starts disabled, and its leave handler in wireSaleKeys acts only once
    // something has enabled it.
    txtSR->setEnabled(false);
    txtBillno = NamedEdit(this, "txtBillno", this);
    aVdate = new DateBox(this, "aVdate", QStringLiteral("Date"), false, this);
    txtCounter = NamedEdit(this, "txtCounter", watchCounter ? this : nullptr);
}

void SaleEntryScreen::buildAccountList() {
    ListofCustomer = new QListWidget(this);
    ListofCustomer->setObjectName(QStringLiteral("ListofCustomer"));
    ListofCustomer->hide();
    // textEdited fires for typing only, not for setText, so a name filled in by the program does
    // not move the list. The row found in accountNames_ is used directly as the list's row.
    connect(txtAcName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!ListofCustomer->isVisible() || t.trimmed().isEmpty()) return;
        ListofCustomer->setCurrentRow(FirstNameStartingWith(accountNames_, t));
    });
}

void SaleEntryScreen::buildCustomerBoxes(QWidget* panel) {
    txtMobile = NamedEdit(panel, "txtMobile", this);
    txtCustomerName = NamedEdit(panel, "txtCustomerName", this);
    txtEmail = NamedEdit(panel, "txtEmail", this);
    txtAdd1 = NamedEdit(panel, "txtAdd1", this);
    txtAdd2 = NamedEdit(panel, "txtAdd2", this);
    txtAdd3 = NamedEdit(panel, "txtAdd3", this);
    txtArea = NamedEdit(panel, "txtArea", this);
    txtCity = NamedEdit(panel, "txtCity", this);
}

void SaleEntryScreen::buildCustomerList(const QStringList& headings, bool refillOnClear) {
    LVCustomer = NamedList(this, "LVCustomer", headings);
    LVCustomer->installEventFilter(this);
    LVCustomer->hide();
    connect(LVCustomer, &QTreeWidget::itemDoubleClicked, this, [this] { takeCustomer(); });
    // Typing narrows the list only while it is open. FillCustomerList hides it when nothing
    // matches, so further typing does not bring it back; Enter in the blank box does. With
    // refillOnClear the rows are read again for the empty text although the list has just been
    // hidden, so they are ready for the next showing.
    connect(txtMobile, &QLineEdit::textEdited, this, [this, refillOnClear](const QString& t) {
        if (t.isEmpty()) {
            LVCustomer->hide();
            if (refillOnClear) FillCustomerList();
        } else if (LVCustomer->isVisible()) {
            FillCustomerList();
        }
    });
}

void SaleEntryScreen::buildEntryRow() {
    Pt2 = new QFrame(this);
    Pt2->setObjectName(QStringLiteral("Pt2"));
    txtICode = NamedEdit(Pt2, "txtICode", this);
    txtIName = NamedEdit(Pt2, "txtIName", this);
    txtBHNo = NamedEdit(Pt2, "txtBHNo", this);
    // A minus reaches the document's rules, which name the box that refuses it.
    txtQty = new NumberBox(Pt2, "txtQty", kSignedFigure, this);
    txtFree = new NumberBox(Pt2, "txtFree", kSignedFigure, this);
    txtRate = new NumberBox(Pt2, "txtRate", kSignedFigure, this);
    txtDisc = new NumberBox(Pt2, "txtDisc", kSignedFigure, this);
    txtTotal = TotalBox(Pt2, "txtTotal");
    txtIRemark = NamedEdit(Pt2, "txtIRemark", this);
    cmdAdd = NamedButton(Pt2, QStringLiteral("&Add"), "cmdAdd");
    Extra_pt = new QFrame(Pt2);
    Extra_pt->setObjectName(QStringLiteral("Extra_pt"));
    txtExtra = NamedEdit(Extra_pt, "txtExtra", this);
    aExtra = NamedLabel(Pt2, QString(), "aExtra");
    Extra_pt->hide();
    txtNRate = NamedEdit(Pt2, "txtNRate");
    txtNRate->hide();
    connect(cmdAdd, &QPushButton::clicked, this, &SaleEntryScreen::cmdAdd_Click);
}

void SaleEntryScreen::layoutEntryRow() {
    auto* e = new QGridLayout(Pt2);
    e->setContentsMargins(0, 0, 0, 0);
    e->setHorizontalSpacing(3);
    e->setVerticalSpacing(1);
    // The position in this list is the grid column. The stretches below count on it, 1 being the
    // item name and 8 the remark, and the nine cells put the Add button in column 9 and aExtra in
    // column 10. A cell inserted earlier shifts the stretched columns.
    const QList<QPair<QString, QWidget*>> cells = {
        {QStringLiteral("ICode/BarCode"), txtICode}, {QStringLiteral("Item Name"), txtIName},
        {QStringLiteral("Batch"), txtBHNo},          {QStringLiteral("Qty"), txtQty},
        {QStringLiteral("Free"), txtFree},           {QStringLiteral("Rate"), txtRate},
        {QStringLiteral("Disc%"), txtDisc},          {QStringLiteral("Total"), txtTotal},
        {QStringLiteral("Remark"), txtIRemark}};
    for (int i = 0; i < cells.size(); ++i) {
        e->addWidget(new QLabel(cells[i].first, Pt2), 0, i);
        e->addWidget(cells[i].second, 1, i);
    }
    e->setColumnStretch(1, 3);
    e->setColumnStretch(8, 1);
    e->addWidget(cmdAdd, 1, int(cells.size()));
    auto* x = new QHBoxLayout(Extra_pt);
    x->setContentsMargins(0, 0, 0, 0);
    x->addWidget(txtExtra);
    e->addWidget(Extra_pt, 0, int(cells.size()));
    e->addWidget(aExtra, 0, int(cells.size()) + 1);
}

void SaleEntryScreen::buildBatchList(const QStringList& extraHeadings) {
    // These eight headings must stay in the order of the cells in FillBatchList. extraHeadings
    // continue that order with lot number, PRate, NRate, company and style, so a screen can leave
    // off trailing columns but cannot skip one in the middle.
    QStringList headings = {QStringLiteral("BHNO"),  QStringLiteral("CURQTY"),
                            QStringLiteral("SRATE"), QStringLiteral("MRP"),
                            QStringLiteral("SSIZE"), QStringLiteral("COLOUR"),
                            QStringLiteral("MFG"),   QStringLiteral("EXP")};
    headings << extraHeadings;
    lVBatch = NamedList(this, "lVBatch", headings);
    lVBatch->installEventFilter(this);
    lVBatch->hide();
    batchList(lVBatch, [this] { chooseBatch(); });
}

void SaleEntryScreen::buildLineGrid(const QStringList& headings, int idColumn,
                                    const QString& totalQtyText) {
    // Modify and Remove read the line's ID as a number from this column, so it must match the
    // place of the ID in the headings.
    idColumn_ = idColumn;
    LV1 = NamedList(this, "LV1", headings);
    connect(LV1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdModify_Click(); });
    cmdModify = NamedButton(this, QStringLiteral("&Modify"), "cmdModify");
    cmdRemove = NamedButton(this, QStringLiteral("&Remove"), "cmdRemove");
    txtTotalQty = NamedLabel(this, totalQtyText, "txtTotalQty");
    connect(cmdModify, &QPushButton::clicked, this, &SaleEntryScreen::cmdModify_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &SaleEntryScreen::cmdRemove_Click);
}

QHBoxLayout* SaleEntryScreen::layoutLinesAndTotals(QWidget* totalQtyCaption, int totalsWidth,
                                                   const QList<QWidget*>& discRow) {
    // LV1, its buttons, txtTotalQty, Label16, txtSAmt and txtDiscRate must exist by now. This call
    // also creates totals_ and sets totalsWidth_, both of which addTotal uses, so further totals
    // can be added only after it.
    auto* mid = new QHBoxLayout;
    auto* lines = new QVBoxLayout;
    lines->addWidget(LV1, 1);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(cmdModify);
    lineButtons->addWidget(cmdRemove);
    lineButtons->addStretch();
    if (totalQtyCaption) lineButtons->addWidget(totalQtyCaption);
    lineButtons->addWidget(txtTotalQty);
    lines->addLayout(lineButtons);
    mid->addLayout(lines, 1);

    totals_ = new QGridLayout;
    totals_->setVerticalSpacing(2);
    totalsWidth_ = totalsWidth;
    addTotal(QStringLiteral("Sub Total"), txtSAmt);
    // The row number is not advanced here because the discount boxes go into column 1 of the same
    // row; the addLayout below moves it on.
    totals_->addWidget(Label16, totalsRow_, 0);
    auto* disc = new QHBoxLayout;
    disc->addWidget(txtDiscRate);
    for (QWidget* w : discRow) disc->addWidget(w);
    txtDiscRate->setMaximumWidth(60);
    totals_->addLayout(disc, totalsRow_++, 1);
    mid->addLayout(totals_);
    return mid;
}

void SaleEntryScreen::addTotal(const QString& caption, QWidget* box) {
    totals_->addWidget(new QLabel(caption, this), totalsRow_, 0);
    totals_->addWidget(box, totalsRow_++, 1);
    box->setMaximumWidth(totalsWidth_);
}

void SaleEntryScreen::buildDiscountLabel(const QString& caption) {
    Label16 = NamedButton(this, caption, "Label16");
    Label16->setFlat(true);
    // Without a focus policy the click does not take the focus itself, so the cursor goes straight
    // from the box it was in to txtDiscRate.
    Label16->setFocusPolicy(Qt::NoFocus);
    connect(Label16, &QPushButton::clicked, this, [this] { txtDiscRate->setFocus(); });
}

void SaleEntryScreen::buildPayTypes() {
    OpCash = new QRadioButton(QStringLiteral("Cash"), this);
    OpCash->setObjectName(QStringLiteral("OpCash"));
    OpCredit = new QRadioButton(QStringLiteral("Credit"), this);
    OpCredit->setObjectName(QStringLiteral("OpCredit"));
}

// --- Lists ---------------------------------------------------------------------------

void SaleEntryScreen::FillAccountList() {
    try {
        // A screen may supply its own source of names; otherwise the company's accounts are
        // listed. A failed read gives an empty list without a message. Names and list rows are
        // refilled together because the search while typing uses the index of one in the other.
        accountNames_ = accountNamesOf_ ? accountNamesOf_() : AccountNames(gCompanyConn);
    } catch (const AppError&) {
        accountNames_.clear();
    }
    RefillRows(ListofCustomer, accountNames_);
}

void SaleEntryScreen::FillCustomerList() {
    LVCustomer->clear();
    QList<QStringList> rows;
    try {
        // A failed read counts as no rows: the list is already cleared, and the empty result hides
        // it.
        rows = customerRows_(txtMobile->text());
    } catch (const AppError&) {
    }
    for (const QStringList& row : rows) new QTreeWidgetItem(LVCustomer, row);
    if (rows.isEmpty()) LVCustomer->hide();
}

void SaleEntryScreen::takeCustomer() {
    QTreeWidgetItem* it = LVCustomer->currentItem();
    if (LVCustomer->topLevelItemCount() == 0 || !it) return;
    // Column i goes into customerColumns_[i], so these boxes must stand in the order of the row's
    // cells. setText does not fire textEdited, so filling the mobile box here starts no new
    // search.
    for (int i = 0; i < customerColumns_.size(); ++i) customerColumns_[i]->setText(it->text(i));
    LVCustomer->hide();
    txtMobile->setFocus();
}

void SaleEntryScreen::showAccountList() { ShowListUnder(ListofCustomer, txtAcName, 360, 240); }

void SaleEntryScreen::takeAccount() {
    QListWidgetItem* it = ListofCustomer->currentItem();
    // With no current row the typed name stays, but the list still closes and the cursor returns.
    if (it) txtAcName->setText(it->text());
    ListofCustomer->hide();
    txtAcName->setFocus();
}

void SaleEntryScreen::FillBatchList() {
    lVBatch->clear();
    for (const BatchRow& b : entry_->batchList) {
        const QStringList cells = {b.bhno,
                                   PlainNumber(b.curQty),
                                   PlainNumber(b.sRate),
                                   PlainNumber(b.mrp),
                                   b.size,
                                   b.colour,
                                   b.mfg,
                                   b.exp,
                                   b.lotNo,
                                   PlainNumber(b.pRate),
                                   PlainNumber(b.nRate),
                                   b.company,
                                   b.style};
        // Cells without a heading are cut off. With the eight fixed headings mid(0, 8) ends at
        // exp; with two extra ones it ends at PRate.
        new QTreeWidgetItem(lVBatch, cells.mid(0, lVBatch->columnCount()));
    }
}

void SaleEntryScreen::showBatchList() {
    FillBatchList();
    // An item without batches opens no list and leaves the cursor where it was. Otherwise the
    // first row is made current, so that chooseBatch has a row to take at once.
    if (lVBatch->topLevelItemCount() == 0) return;
    ShowListUnder(lVBatch, txtIName, batchListWidth_, 220);
    lVBatch->setCurrentItem(lVBatch->topLevelItem(0));
    lVBatch->setFocus();
}

void SaleEntryScreen::chooseBatch() {
    if (!lVBatch->isVisible() || !lVBatch->currentItem()) return;
    const QString bhno = lVBatch->currentItem()->text(0);
    // Hidden before the step is followed, because follow may open the list again; hiding it
    // afterwards would close the new one.
    lVBatch->hide();
    pullLine();
    // pullLine has read the batch box as it was, so the choice reaches the entry only as the
    // argument of loadBatchDetails. With tellBatchErrors_ the box shows the choice even when
    // loading fails and the error is told; without it a failure passes silently and the box keeps
    // its old text.
    if (tellBatchErrors_) txtBHNo->setText(bhno);
    try {
        follow(entry_->loadBatchDetails(bhno));
    } catch (const AppError& e) {
        if (tellBatchErrors_) TellError(e.text());
    }
}

// --- The entry row -------------------------------------------------------------------

void SaleEntryScreen::pullHeader() {
    // The entry never reads the boxes itself. It works with the header last copied here, so a
    // handler must call this before asking it about the document on the screen.
    SaleDocHeader& h = entry_->header;
    h.billNo = txtBillno->text();
    h.series = txtSR->text();
    h.counter = txtCounter->text();
    h.dateText = aVdate->text();
    h.acNo = txtAcNo->text();
    h.acName = txtAcName->text();
    h.customerType = txtCustomerType->text();
    h.discRate = txtDiscRate->number();
}

void SaleEntryScreen::pullLine() {
    pullHeader();
    // The total is not among the values read back, and remark and extra are copied separately
    // because SaleLineBoxes does not hold them.
    SaleEntryLine& l = entry_->line;
    ReadSaleLineBoxes({txtICode, txtIName, txtBHNo, txtQty, txtFree, txtRate, txtDisc, txtTotal},
                      l);
    l.remark = txtIRemark->text();
    l.extra = txtExtra->text();
}

void SaleEntryScreen::pushLine() {
    const SaleEntryLine& l = entry_->line;
    // While filling_ is set, the handlers made by leaving do nothing. The earlier value is put
    // back instead of false, so a push made during a larger fill does not lift the guard too soon.
    const bool was = filling_;
    filling_ = true;
    ShowSaleLineBoxes({txtICode, txtIName, txtBHNo, txtQty, txtFree, txtRate, txtDisc, txtTotal},
                      l);
    txtIRemark->setText(l.remark);
    txtExtra->setText(l.extra);
    pushOwnLine();
    filling_ = was;
}

void SaleEntryScreen::focusBox(EntryBox box) {
    QWidget* to = nullptr;
    switch (box) {
        case EntryBox::Date:
            to = aVdate;
            break;
        case EntryBox::ICode:
            to = txtICode;
            break;
        case EntryBox::IName:
            to = txtIName;
            break;
        case EntryBox::Qty:
            // The text is selected as well, so that typing replaces the quantity already there.
            txtQty->setFocus();
            txtQty->selectAll();
            return;
        case EntryBox::Free:
            to = txtFree;
            break;
        // A rate the shop may not change is no place for the cursor.
        case EntryBox::Rate:
            to = txtRate->isEnabled() ? txtRate : txtQty;
            break;
        case EntryBox::Disc:
            to = txtDisc;
            break;
        case EntryBox::Batch:
            to = txtBHNo;
            break;
        case EntryBox::BatchList:
            to = lVBatch;
            break;
        case EntryBox::DiscRate:
            to = txtDiscRate;
            break;
        case EntryBox::Advance:
            to = txtRecAmt;
            break;
        // These two boxes are not built here, so ownBox names them; a null leaves the focus where
        // it is.
        case EntryBox::DiscRs:
        case EntryBox::AddCharge:
            to = ownBox(box);
            break;
        case EntryBox::None:
            break;
    }
    if (to) to->setFocus();
}

void SaleEntryScreen::showTaxTotals(const BillTotals& t) {
    txtIGSTAmt->setText(PlainNumber(t.igst));
    txtSGSTAmt->setText(PlainNumber(t.sgst));
    txtCGSTAmt->setText(PlainNumber(t.cgst));
    txtINCDiscount->setText(PlainNumber(t.included));
    txtBamt->setText(PlainNumber(t.billAmt));
}

void SaleEntryScreen::follow(const EntryStep& step) {
    // This comes first because the step's result no longer counts once the document has changed
    // elsewhere. Settling reloads or renumbers the document, and showing the step afterwards would
    // overwrite that.
    if (entry_->changedElsewhere) {
        settleChangedElsewhere();
        return;
    }
    // After an added line the list and totals are shown again and the row is emptied; otherwise
    // the boxes take whatever the entry changed in the line.
    if (step.added) {
        showLines();
        showTotals();
        ClearLineEntry();
    } else {
        pushLine();
    }
    if (step.hideExtra) Extra_pt->hide();
    // The list takes the focus when it opens, and focusBox runs last: a step with focus None
    // leaves the cursor in the list, while another value moves it out.
    if (step.showBatchList) showBatchList();
    focusBox(step.focus);
}

void SaleEntryScreen::ClearLineEntry() {
    // The entry is emptied before pushLine, which would otherwise write the old values back into
    // the boxes.
    entry_->clearLineEntry();
    pushLine();
    if (clearHidesBatches_) lVBatch->hide();
    aExtra->clear();
    Extra_pt->hide();
}

// --- Lines ---------------------------------------------------------------------------

void SaleEntryScreen::cmdAdd_Click() {
    // Boxes that fail their own check stop the Add before anything is copied into the entry.
    if (!CheckEntryBoxes(Pt2)) return;
    pullLine();
    if (linesLocked()) return;
    const AddResult r = entry_->add();
    if (entry_->changedElsewhere) {
        settleChangedElsewhere();
        return;
    }
    // A line that was not written leaves the boxes as typed, so the user can correct the one the
    // cursor is sent to.
    if (r.written) {
        showLines();
        showTotals();
        ClearLineEntry();
    }
    if (r.showBatchList)
        showBatchList();
    else
        focusBox(r.focus);
}

void SaleEntryScreen::cmdModify_Click() {
    QTreeWidgetItem* it = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !it) return;
    pullHeader();
    if (linesLocked()) return;
    try {
        // False means the entry did not take the line, and the boxes stay untouched. On success
        // the entry holds the line, and pushLine puts it into the boxes.
        if (!entry_->modify(it->text(idColumn_).toLongLong())) return;
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    pushLine();
    aExtra->setText(entry_->line.extra);
    // The box is enabled first because a disabled widget cannot take the focus.
    txtICode->setEnabled(true);
    txtICode->setFocus();
}

void SaleEntryScreen::cmdRemove_Click() {
    QTreeWidgetItem* it = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !it) return;
    pullHeader();
    if (linesLocked()) return;
    // False covers a line that was not removed as well as a document changed elsewhere. The flag
    // tells them apart, and without it there is nothing to show again.
    if (!entry_->remove(it->text(idColumn_).toLongLong())) {
        if (entry_->changedElsewhere) settleChangedElsewhere();
        return;
    }
    showLines();
    showTotals();
}

// --- Keys and focus ------------------------------------------------------------------

void SaleEntryScreen::leaving(QWidget* box, std::function<void()> f) {
    // f is moved into the handler because it must outlive this call. Errors are caught inside the
    // handler, since an exception must not travel through Qt's event loop. The checks run when the
    // box is left, not when it is wired, so they see the current state.
    onLeave(box, [this, box, f = std::move(f)] {
        if (filling_ || LeavingActsOnNothing(box)) return;
        try {
            f();
        } catch (const AppError& e) {
            TellError(e.text());
        }
    });
}

// Enter or Escape in a box: the one of the two given, false for any other key.
static bool SaleEnterEscape(QKeyEvent* k, const std::function<void()>& enter,
                            const std::function<void()>& esc) {
    if (IsEnterKey(k))
        enter();
    else if (k->key() == Qt::Key_Escape)
        esc();
    else
        return false;
    return true;
}

void SaleEntryScreen::wireSaleKeys(const QList<QWidget*>& lineBoxes) {
    // focus and hide give back small handlers for one widget. Everything wired below, from the
    // entry row and the customer boxes to the lists and cmdNew, must exist before this method
    // runs, because the pointers serve as targets and keys straight away.
    auto focus = [](QWidget* w) { return [w] { w->setFocus(); }; };
    auto hide = [](QWidget* w) { return [w] { w->hide(); }; };
    onKey(txtICode,
          [=, this](QKeyEvent* k) { return SaleEnterEscape(k, focus(txtIName), focus(cmdNew)); });
    onKey(txtIName, [this](QKeyEvent* k) {
        const int key = k->key();
        if (key == Qt::Key_F4) {
            showItemList();
        } else if (key == Qt::Key_F10) {
            FormManager::instance().open(QStringLiteral("frmProduct"));
        } else if (key == Qt::Key_Down && itemList_->isVisible()) {
            itemList_->setFocus();
        } else if (key == Qt::Key_Escape) {
            itemList_->hide();
            txtICode->setFocus();
        } else if (IsEnterKey(k)) {
            // An empty name opens the list. Otherwise the row of an open list is taken into the
            // box first, so that itemNamed works with the chosen item and not with the few letters
            // typed.
            if (txtIName->text().trimmed().isEmpty()) {
                showItemList();
            } else {
                if (itemList_->isVisible()) takeItem();
                itemNamed();
            }
        } else {
            return false;
        }
        return true;
    });
    onKey(itemList_, [this](QKeyEvent* k) {
        auto back = [this] { txtIName->setFocus(); };
        return SaleEnterEscape(
            k,
            [this, back] {
                takeItem();
                back();
            },
            [this, back] {
                itemList_->hide();
                back();
            });
    });
    next_[txtExtra] = txtQty;
    for (int i = 0; i < lineBoxes.size(); ++i) {
        QWidget* box = lineBoxes[i];
        // lineBoxes is the path of Enter: for quantity, free, rate it goes from quantity to free,
        // from free to rate, and from rate to the Add button.
        QWidget* on = i + 1 < lineBoxes.size() ? lineBoxes[i + 1] : cmdAdd;
        onKey(box, [this, box, on](QKeyEvent* k) {
            // The target is worked out at the key press, so a rate box enabled or disabled after
            // wiring counts. With the rate disabled, Enter in the free box goes to the discount.
            const auto to = [this, box, on]() -> QWidget* {
                if (box != txtFree || txtRate->isEnabled()) return on;
                return txtDisc;
            };
            // Esc ends a Modify: the next Add writes a new line.
            return SaleEnterEscape(
                k, [to] { to()->setFocus(); },
                [this] {
                    entry_->cancelLine();
                    pushLine();
                    lVBatch->hide();
                    txtICode->setFocus();
                });
        });
    }
    onKey(txtBillno,
          [=, this](QKeyEvent* k) { return SaleEnterEscape(k, focus(aVdate), focus(cmdRefresh)); });
    onKey(aVdate, [=, this](QKeyEvent* k) {
        return SaleEnterEscape(k, focus(txtAcName), focus(cmdRefresh));
    });
    onKey(txtAcNo,
          [=, this](QKeyEvent* k) { return SaleEnterEscape(k, focus(txtAcName), focus(cmdNew)); });
    // The screen's list key shows the list, the cursor staying in the name.
    onKey(txtAcName, accountListKey_, [this] { showAccountList(); });
    PartyBox party{txtAcName, ListofCustomer, afterAccountName(), [this] { takeAccount(); },
                   [this] { told([this] { leaveAcName(); }); }};
    party.open = [this] { showAccountList(); };
    party.code = txtAcNo;
    party.byCode = [this] {
        // True is also given when leaving the box acts on nothing, so it does not prove that an
        // account was found. In the normal case found stays false unless leaveAcNo finishes and
        // reports a match.
        if (filling_ || LeavingActsOnNothing(txtAcNo)) return true;
        bool found = false;
        told([&] { found = leaveAcNo(); });
        return found;
    };
    party.escape = [] {};
    partyBox(party);
    onKey(txtMobile, [this](QKeyEvent* k) {
        if (k->key() == Qt::Key_Down && LVCustomer->isVisible()) {
            LVCustomer->setFocus();
            return true;
        }
        return SaleEnterEscape(
            k,
            [this] {
                if (txtMobile->text().trimmed().isEmpty()) {
                    FillCustomerList();
                    if (LVCustomer->topLevelItemCount() > 0)
                        ShowListUnder(LVCustomer, txtMobile, customerListWidth_, 220);
                } else {
                    // takeCustomer puts the cursor back into the mobile box, so the move to the
                    // e-mail box has to follow it.
                    if (LVCustomer->isVisible()) takeCustomer();
                    txtEmail->setFocus();
                }
            },
            [this] {
                LVCustomer->hide();
                mobileEscaped();
            });
    });
    onKey(LVCustomer, [=, this](QKeyEvent* k) {
        return SaleEnterEscape(
            k, [this] { takeCustomer(); }, hide(LVCustomer));
    });
    next_[txtRecAmt] = cmdNew;

    leaving(txtICode, [this] {
        // An open item or batch list means the user is still choosing, so the code is not looked
        // up yet.
        if (itemList_->isVisible() || lVBatch->isVisible()) return;
        pullLine();
        follow(entry_->leaveCode());
    });
    leaving(txtIName, [this] {
        // Moving into the item list is part of choosing a name and not a departure. Going anywhere
        // else closes the list, and a blank name is not looked up.
        if (itemList_->hasFocus() || lVBatch->isVisible()) return;
        itemList_->hide();
        if (txtIName->text().trimmed().isEmpty()) return;
        pullLine();
        follow(entry_->leaveName());
    });
    leaving(txtDisc, [this] {
        pullLine();
        // Only the total is written back, since the other boxes already show the values just read.
        entry_->updateTotal();
        ShowFigure(txtTotal, entry_->line.total);
    });
    leaving(txtExtra, [this] {
        aExtra->setText(txtExtra->text());
        Extra_pt->hide();
    });
    leaving(txtMobile, [this] {
        if (!LVCustomer->hasFocus()) leaveMobile();
    });
    leaving(txtAcName, [this] {
        if (!ListofCustomer->hasFocus()) leaveAcName();
    });
    leaving(txtSR, [this] {
        if (!txtSR->isEnabled()) return;
        // The series is brought to one form before the number is asked for: " ab " becomes "AB".
        txtSR->setText(txtSR->text().trimmed().toUpper());
        nextNumber();
    });
}

std::optional<bool> SaleEntryScreen::screenEvent(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn) return std::nullopt;
    if (watched == txtIName && entry_->settings.extra == 1) Extra_pt->show();
    // The selection is queued because a mouse click places the cursor after FocusIn has been
    // handled and would undo a selection made right here. Only boxes listed in selectOnEntry_ are
    // selected.
    if (auto* box = qobject_cast<QLineEdit*>(watched);
        box && selectOnEntry_.contains(static_cast<QWidget*>(box)))
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    return std::nullopt;
}

// --- The document's guards -----------------------------------------------------------

bool SaleEntryScreen::leaveDraft() {
    // True means the screen may be left. The header is copied first so that the draft is looked
    // for under the number now shown.
    pullHeader();
    return MayLeaveSaleDraft(*entry_);
}

void SaleEntryScreen::askLeftDraft() {
    pullHeader();
    try {
        if (!entry_->hasLeftDraft()) return;
        // Yes keeps the lines found; any other answer discards them. If reading or discarding
        // throws, the error is told and the screen carries on.
        if (prompts().ask(kAppTitle, LeftDraftQuestion(), Icon::Question) == Answer::Yes) return;
        entry_->discardLeftDrafts();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void SaleEntryScreen::settleChangedElsewhere() {
    // Cleared before anything else, so that a later step does not settle the same refusal a second
    // time.
    entry_->changedElsewhere = false;
    pullHeader();
    const GuardedKind k = entry_->guardedKind();
    // Kept in a local because reading the stored document can change the entry's header, and the
    // message below must still name the refused number.
    const QString number = entry_->header.billNo.trimmed();
    // Yes gives up the lines here in favour of the stored document, and when that is gone too the
    // screen is reset. Any other answer keeps the lines: they move to a fresh number, which is
    // then read like a stored one.
    if (prompts().ask(kAppTitle, ChangedElsewhereText(k, number), Icon::Question) == Answer::Yes) {
        // This workstation's own lines under the number go, their stock put back.
        told([this] { entry_->discardDraft(); });
        if (!readStored()) {
            prompts().tell(kAppTitle, DeletedElsewhereText(k, number), Icon::Information);
            refreshScreen();
        }
        return;
    }
    KeptAsNew kept;
    // If keeping them as new fails, the method ends here and the boxes still show the old number.
    if (!told([&] {
            const QString series = ownSeries();
            kept = entry_->keepAsNew(numbering(series), series, QString());
        }))
        return;
    // The lines on screen, under the new number: a new document.
    filling_ = true;
    txtSR->setText(entry_->header.series);
    // Some kinds give no counter with the new number, and then the box keeps its text.
    if (kept.counter) txtCounter->setText(*kept.counter);
    txtBillno->setText(kept.number);
    filling_ = false;
    readStored();
}

void SaleEntryScreen::settleRefusedDelete() {
    // Unlike a refused save, a refused delete offers no choice: the user is told, and the screen
    // goes back to what is stored now.
    entry_->changedElsewhere = false;
    pullHeader();
    const GuardedKind k = entry_->guardedKind();
    const QString number = entry_->header.billNo.trimmed();
    prompts().tell(kAppTitle, DeleteRefusedText(k, number), Icon::Information);
    // Nothing typed is kept: the copy goes and the stored document is read again.
    told([this] { entry_->discardDraft(); });
    if (!readStored()) {
        prompts().tell(kAppTitle, DeletedElsewhereText(k, number), Icon::Information);
        refreshScreen();
    }
}

GuardedSave::Kind SaleEntryScreen::runDelete(
    const std::function<void(const QString& token)>& remove) {
    GuardedSave g;
    try {
        // The pending state belongs to the entry and so lasts beyond this call, and the callback
        // receives the token to write with the delete. An AppError is told and reported as
        // NotSaved, so the caller has a single failure path.
        g = RunGuardedDelete(gCompanyConn, entry_->guardedKind(), entry_->pending, remove, true);
    } catch (const AppError& e) {
        TellError(e.text());
        return GuardedSave::NotSaved;
    }
    switch (g.kind) {
        case GuardedSave::Done:
            break;
        case GuardedSave::ChangedElsewhere:
            settleRefusedDelete();
            break;
        case GuardedSave::SavedBefore:
            TellSaveOutcome(g);
            // A save looked up before the delete went through: as after a save.
            if (g.saved && g.saved->action == GuardedAction::Save) {
                savedNo_ = g.saved->number;
                clearAfterSave();
                return GuardedSave::NotSaved;
            }
            entry_->forgetCopy();
            break;
        case GuardedSave::NotSaved:
        case GuardedSave::Unknown:
            TellSaveOutcome(g);
            break;
    }
    return g.kind;
}

bool SaleEntryScreen::settleSave(const GuardedSave& g) {
    const GuardedKind k = entry_->guardedKind();
    // True comes back only for Done, where the caller goes on with its own work after a save. For
    // SavedBefore that clearing is done here, and false keeps it from being done twice. NotSaved
    // and Unknown leave the screen as it is, so the save can be tried again.
    switch (g.kind) {
        case GuardedSave::Done:
            return true;
        case GuardedSave::ChangedElsewhere:
            settleChangedElsewhere();
            return false;
        case GuardedSave::SavedBefore:
            // The save (or a delete) went through before its reply was lost:
            // as after a save.
            TellSaveOutcome(g);
            entry_->forgetCopy();
            // Left empty when the action that went through was a delete, since there is then no
            // saved document to name.
            savedNo_ = g.saved->action == GuardedAction::Save ? g.saved->number : QString();
            clearAfterSave();
            return false;
        case GuardedSave::NotSaved:
            TellSaveOutcome(g);
            return false;
        case GuardedSave::Unknown:
            TellSaveOutcome(g);
            return false;
    }
    return false;
}

void SaleEntryScreen::cancelOperation() {
    bool draft = false;
    pullHeader();
    try {
        // With no draft Escape does nothing, and a failed read is treated the same way. The screen
        // is emptied only after leaveDraft has agreed.
        draft = entry_->hasDraft();
    } catch (const AppError&) {
        return;
    }
    // Escape gives up a started document: its lines are asked about.
    if (draft && leaveDraft()) refreshScreen();
}

void SaleEntryScreen::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open when the user does not agree to discard the lines.
    if (!leaveDraft()) {
        event->ignore();
        return;
    }
    DocumentFrame::closeEvent(event);
}

bool MayLeaveSaleDraft(SaleLineEntry& entry) {
    bool draft = false;
    try {
        // The result is whether the caller may go on, and it is false only when a draft exists and
        // the answer is not Yes. A database error never holds the user on the screen, neither here
        // nor while discarding.
        draft = entry.hasDraft();
    } catch (const AppError& e) {
        // Unread, the lines stay; the next New offers them.
        TellError(e.text());
        return true;
    }
    if (!draft) {
        // A stored document left as it was: its copy goes, nothing asked.
        if (entry.copyOpen()) RunOrTellError([&] { entry.dropCopy(); });
        return true;
    }
    if (prompts().ask(kAppTitle, kDiscardDraftQuestion, Icon::Question) != Answer::Yes)
        return false;
    // A discard that fails leaves the lines for the next New to offer.
    RunOrTellError([&] { entry.discardDraft(); });
    return true;
}
