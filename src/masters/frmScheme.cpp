/*
 * Entry window for item schemes: an item, one batch or all of them, a period, and the quantity and
 * discount terms. The constructor builds the controls, fills the item list and the scheme list and
 * starts in NEW mode. cmdEdit_Click copies a row of schemes_ into the boxes and turns mode_ to
 * EDIT; cmdSave_Click gathers the boxes and the ticked items into one SchemeEntry, then reloads
 * the list and returns to NEW. entry_ tracks whether the operator changed something, so code that
 * fills or empties the boxes resets it last. Keys pass through eventFilter first and reach
 * keyPressEvent only if no filter used them.
 */
#include "masters/frmScheme.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "common/clock.h"
#include "common/dates.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "ui/tree_list_ui.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/item_stock_card.h"
#include "masters/master_entry_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {

// The item box's drop-down calls up the item list instead of its own list.
class ItemNameBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Called in place of the popup. While it is unset the box drops down its own list like a plain
    // combo box.
    std::function<void()> onDropDown;
    void showPopup() override {
        if (onDropDown)
            onDropDown();
        else
            QComboBox::showPopup();
    }
};

// Replaces the choices without losing what the operator typed. Clearing an editable combo box
// empties its text, and adding items to an empty one selects the first, so the text is read before
// and written back after.
void keepEditText(QComboBox* box, const QStringList& items) {
    const QString typed = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(typed);
}
}  // namespace

// The order matters: the controls must exist before they are connected and watched, and the lists
// are filled before the last reset so that the filling does not count as typing.
frmScheme::frmScheme(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmScheme"));
    setWindowTitle(QStringLiteral("Scheme Entry"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    connect(cmdEdit, &QPushButton::clicked, this, &frmScheme::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmScheme::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmScheme::cmdSave_Click);
    connect(Command1, &QPushButton::clicked, this, &frmScheme::Command1_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // Tied to clicked, not toggled, so only the operator's own click ticks or unticks the rows.
    // clearEntry sets the box from code and therefore unticks the rows itself.
    connect(chkall, &QCheckBox::clicked, this, &frmScheme::chkall_Click);
    // Here toggled is wanted: clearEntry unticks the box from code, and the batch box has to open
    // again then too.
    connect(ChkOnBatch, &QCheckBox::toggled, this, [this](bool on) { txtBHNo->setEnabled(!on); });
    // The list is read again at each change of the filter text. The rows are built anew and
    // unticked, so ticks do not outlast a change of filter.
    connect(txtfilter, &QLineEdit::textChanged, this, &frmScheme::FillItemList);
    // textEdited reports only the operator's typing. The setEditText calls made when a scheme is
    // loaded, a batch is taken or the boxes are emptied do not pop up the batch list.
    connect(txtBHNo->lineEdit(), &QLineEdit::textEdited, this, &frmScheme::txtBHNo_Change);
    connect(ListofBatch, &QListWidget::itemDoubleClicked, this, &frmScheme::takeBatchFromList);
    // The member is declared as a plain QComboBox; the cast holds because layoutControls creates
    // it as an ItemNameBox. A change of the class there must be matched here.
    static_cast<ItemNameBox*>(txtIName)->onDropDown = [this] { ShowItemList(); };

    move(10 / kTwipsPerPixel + 1, 10 / kTwipsPerPixel + 1);
    resize(14900 / kTwipsPerPixel, 8950 / kTwipsPerPixel);
    const QDate today = Today();
    aFrom->setDate(today);
    aUpto->setDate(today);
    txtIName->setMinimumContentsLength(kNameBoxChars);
    txtIName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    entry_ = new EntryWatch(this);
    entry_->watch({txtIName, txtICode, txtBHNo, ChkOnBatch, aFrom, aUpto, txtOnQty, txtSQty,
                   txtOnQty1, txtDisc, chkall});
    // A tick in the item list is part of the entry too.
    connect(ListofItem, &QTreeWidget::itemChanged, this, [this] { entry_->touch(); });
    // Both fills come after the watch is set up, so they may touch the watched boxes; the reset at
    // the end wipes that out.
    FillItemList();
    loadScheme();
    mode_ = QStringLiteral("NEW");
    entry_->reset();
}

void frmScheme::layoutControls() {
    txtfilter = NamedEdit(this, "txtfilter", this);
    SetBoxHint(txtfilter, QStringLiteral("Entre Item Name , Press F10 for New Item Entry, Press F4 "
                                         "for Select Item From List"));
    // NoInsert below keeps a typed name from being added to the choices when Enter is pressed; the
    // choices come only from FillItemList.
    auto* nameBox = new ItemNameBox(this);
    txtIName = nameBox;
    txtIName->setObjectName(QStringLiteral("txtIName"));
    txtIName->setEditable(true);
    txtIName->setInsertPolicy(QComboBox::NoInsert);
    // The combo box takes the focus and keys for its line edit (passing them
    // on past the line edit's filters): both are watched.
    txtIName->installEventFilter(this);
    txtIName->lineEdit()->installEventFilter(this);
    txtICode = NamedEdit(this, "txtICode", this);
    txtBHNo = new QComboBox(this);
    txtBHNo->setObjectName(QStringLiteral("txtBHNo"));
    txtBHNo->setEditable(true);
    txtBHNo->setInsertPolicy(QComboBox::NoInsert);
    txtBHNo->installEventFilter(this);
    txtBHNo->lineEdit()->installEventFilter(this);
    ListofBatch = new QListWidget(this);
    ListofBatch->setObjectName(QStringLiteral("ListofBatch"));
    ListofBatch->installEventFilter(this);
    // Hidden until txtBHNo_Change or batchKey calls it up.
    ListofBatch->hide();
    ChkOnBatch = new QCheckBox(QStringLiteral("On All Batch"), this);
    ChkOnBatch->setObjectName(QStringLiteral("ChkOnBatch"));
    aFrom = new DateBox(this, "aFrom", QStringLiteral("From"), false, this);
    aUpto = new DateBox(this, "aUpto", QStringLiteral("Upto"), false, this);
    txtOnQty = new NumberBox(this, "txtOnQty", NumberKind(), this);
    txtSQty = new NumberBox(this, "txtSQty", NumberKind(), this);
    txtOnQty1 = new NumberBox(this, "txtOnQty1", NumberKind(), this);
    txtDisc = new NumberBox(this, "txtDisc", NumberKind(), this);
    chkall = new QCheckBox(QStringLiteral("Select all"), this);
    chkall->setObjectName(QStringLiteral("chkall"));

    ListofItem = new QTreeWidget(this);
    ListofItem->setObjectName(QStringLiteral("ListofItem"));
    ListofItem->setRootIsDecorated(false);
    ListofItem->setAllColumnsShowFocus(true);
    ListofItem->setSortingEnabled(true);
    // Column -1 means no sort column: the rows keep the order they were loaded in until the
    // operator clicks a heading.
    ListofItem->sortByColumn(-1, Qt::AscendingOrder);
    ListofItem->installEventFilter(this);
    ListofItem->hide();
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setAllColumnsShowFocus(true);
    LV1->setSortingEnabled(true);
    LV1->sortByColumn(-1, Qt::AscendingOrder);
    LV1->installEventFilter(this);

    cmdEdit = NamedButton(this, "&Edit", "cmdEdit");
    cmdDelete = NamedButton(this, "&Delete", "cmdDelete");
    cmdSave = NamedButton(this, "&Save", "cmdSave");
    cmdExit = NamedButton(this, "E&xit", "cmdExit");
    Command1 = NamedButton(this, "&Delete all expried scheme", "Command1");

    auto* entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("Filter Scheme items"), this), 0, 0);
    entry->addWidget(txtfilter, 0, 1, 1, 3);
    entry->addWidget(chkall, 0, 4);
    entry->addWidget(new QLabel(QStringLiteral("ITEM"), this), 1, 0);
    entry->addWidget(txtIName, 1, 1, 1, 2);
    entry->addWidget(txtICode, 1, 3);
    entry->addWidget(new QLabel(QStringLiteral("Batch/Style"), this), 2, 0);
    entry->addWidget(txtBHNo, 2, 1);
    entry->addWidget(ChkOnBatch, 2, 2);
    entry->addWidget(ListofBatch, 3, 1);
    entry->addWidget(new QLabel(QStringLiteral("From "), this), 4, 0);
    entry->addWidget(aFrom, 4, 1);
    entry->addWidget(new QLabel(QStringLiteral("Upto"), this), 4, 2);
    entry->addWidget(aUpto, 4, 3);

    auto* onQty = new QGroupBox(QStringLiteral("On Qty"), this);
    auto* onQtyRow = new QHBoxLayout(onQty);
    onQtyRow->addWidget(txtOnQty);
    onQtyRow->addWidget(txtSQty);
    auto* disc = new QGroupBox(QStringLiteral("Discount( %) "), this);
    auto* discRow = new QHBoxLayout(disc);
    discRow->addWidget(txtOnQty1);
    discRow->addWidget(txtDisc);
    auto* frames = new QHBoxLayout;
    frames->addWidget(onQty);
    frames->addWidget(disc);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdEdit, cmdDelete, cmdSave, cmdExit, Command1}) buttons->addWidget(b);
    buttons->addStretch(1);

    // The item list is called up over the scheme list, in its place.
    auto* lists = new QGridLayout;
    lists->addWidget(LV1, 0, 0);
    lists->addWidget(ListofItem, 0, 0);

    auto* v = new QVBoxLayout(this);
    v->addLayout(entry);
    v->addLayout(frames);
    v->addLayout(buttons);
    v->addLayout(lists, 1);
}

// Reads the items matching the filter box and offers the same names as choices in the item name
// box. If the read fails, the list is empty but the name box keeps its earlier choices.
void frmScheme::FillItemList() {
    ListofItem->clear();
    ListofItem->setHeaderLabels({QStringLiteral("ICode"), QStringLiteral("IName"),
                                 QStringLiteral("Category"), QStringLiteral("Company"),
                                 QStringLiteral("Tax"), QStringLiteral("Rate")});
    // Only the first four columns get a set width; the loop count must follow the array.
    const int widths[] = {1500, 5000, 2500, 2500};
    for (int c = 0; c < 4; ++c) ListofItem->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    QList<SchemeItem> items;
    try {
        items = SchemeItemList(gCompanyConn, txtfilter->text());
    } catch (const AppError& e) {
        TellError(e.text());  // the list stays empty; the operator may type again
        return;
    }
    const bool sorted = ListofItem->isSortingEnabled();
    // With sorting on, rows could be moved about while the list is being filled. It is put back to
    // its earlier state once all the rows are in.
    ListofItem->setSortingEnabled(false);
    const QSignalBlocker filling(ListofItem);  // unticked rows are no ticking
    QStringList names;
    for (const SchemeItem& i : items) {
        auto* row =
            new QTreeWidgetItem(ListofItem, {i.icode, i.iname, i.group, i.company, i.stax,
                                             FormatNumber(i.srate, QStringLiteral("0.00"))});
        // A tree row shows a tick box only after a check state has been set, so even an unticked
        // row needs this call.
        row->setCheckState(0, Qt::Unchecked);
        row->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        names << i.iname;
    }
    ListofItem->setSortingEnabled(sorted);
    FitHeadings(ListofItem);
    keepEditText(txtIName, names);
}

// Both lists share one grid cell and LV1 was created later, so it lies on top. Without raise() the
// item list could be shown and still be covered.
void frmScheme::ShowItemList() {
    ListofItem->show();
    ListofItem->raise();
}

void frmScheme::HideItemList() { ListofItem->hide(); }

// Fills LV1 and schemes_ together, so that a row on screen and its full record are found by the
// same ID. Both are emptied first; after a failed read both stay empty and cmdEdit_Click and
// cmdDelete_Click return at once.
void frmScheme::loadScheme() {
    LV1->clear();
    LV1->setHeaderLabels({QStringLiteral("Item Code"), QStringLiteral("Item Name"),
                          QStringLiteral("From"), QStringLiteral("Upto"),
                          QStringLiteral("Qty for Scheme Qty"), QStringLiteral("Scheme Qty"),
                          QStringLiteral("Qty for Disc"), QStringLiteral("Scheme Discount"),
                          QStringLiteral("Batch"), QStringLiteral("ID")});
    LV1->setColumnWidth(0, 1300 / kTwipsPerPixel);
    LV1->setColumnWidth(1, 4600 / kTwipsPerPixel);
    schemes_.clear();
    QList<SchemeRow> rows;
    try {
        rows = LoadSchemes(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    const bool sorted = LV1->isSortingEnabled();
    LV1->setSortingEnabled(false);
    for (const SchemeRow& r : rows) {
        const SchemeTerms& t = r.terms;
        // The ID goes into column 9, where cmdEdit_Click and cmdDelete_Click read it back. Moving
        // or adding a column before it means changing the index in both.
        auto* item = new QTreeWidgetItem(
            LV1, {r.icode, r.iname, DateDMY(t.from), DateDMY(t.upto), PlainNumber(t.onQty),
                  PlainNumber(t.sQty), PlainNumber(t.onQty1), PlainNumber(t.disc), r.bhno,
                  QString::number(r.id)});
        item->setCheckState(0, Qt::Unchecked);
        schemes_.insert(r.id, r);
    }
    LV1->setSortingEnabled(sorted);
    FitHeadings(LV1);
    // A current row is set at once, so that the Edit button has a row to work on without a click
    // in the list first.
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
}

// Gives the state of the box to the rows now in the item list, which are those the filter let
// through. Each changed row signals itemChanged, so the entry counts as touched.
void frmScheme::chkall_Click() {
    const Qt::CheckState state = chkall->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < ListofItem->topLevelItemCount(); ++i)
        ListofItem->topLevelItem(i)->setCheckState(0, state);
}

// Turns the name typed into the item code and then offers that item's batches. A name with no code
// leaves txtICode alone, so a code already there is still used to look up the batches. If either
// read fails, the earlier batch choices stay.
void frmScheme::txtIName_LostFocus() {
    try {
        const QString code = ItemCodeByName(gCompanyConn, txtIName->currentText());
        if (!code.isEmpty()) txtICode->setText(code);
        const QStringList batches = ItemBatchNumbers(gCompanyConn, txtICode->text().trimmed());
        ListofBatch->clear();
        ListofBatch->addItems(batches);
        keepEditText(txtBHNo, batches);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Shows the batch list while the typed text is not yet a batch of the item, and marks the first
// batch starting with it. With batches A10, A12 and B7, typing "b" marks B7 and typing "a1" marks
// A10. If none starts with it, the marked row stays as it was.
void frmScheme::txtBHNo_Change(const QString& text) {
    // Emptying the box must not pop the list up; Enter in the empty box does that, in batchKey.
    if (text.isEmpty()) return;
    try {
        if (ItemBatchExists(gCompanyConn, txtICode->text().trimmed(), text.trimmed())) return;
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    ListofBatch->show();
    for (int i = 0; i < ListofBatch->count(); ++i) {
        if (ListofBatch->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            ListofBatch->setCurrentRow(i);
            break;
        }
    }
}

// Shared by a double click and by Enter in the batch list. With no current row the typed text
// stays, and the list closes all the same.
void frmScheme::takeBatchFromList() {
    if (QListWidgetItem* item = ListofBatch->currentItem()) txtBHNo->setEditText(item->text());
    ListofBatch->hide();
    txtBHNo->setFocus();
}

// Fills the boxes from the record in schemes_, not from the row's text, because the row holds
// dates and numbers already formatted for reading. The ID in column 9 leads from one to the other.
void frmScheme::cmdEdit_Click() {
    const QTreeWidgetItem* item = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !item) return;
    const auto found = schemes_.constFind(item->text(9).toLongLong());
    if (found == schemes_.constEnd()) return;
    const SchemeRow& r = *found;
    txtICode->setText(r.icode);
    txtIName->setEditText(r.iname);
    // A scheme without a valid date leaves the date box as it was rather than emptying it.
    if (r.terms.from.isValid()) aFrom->setDate(r.terms.from);
    if (r.terms.upto.isValid()) aUpto->setDate(r.terms.upto);
    txtOnQty->setNumber(r.terms.onQty);
    txtSQty->setNumber(r.terms.sQty);
    txtOnQty1->setNumber(r.terms.onQty1);
    txtDisc->setNumber(r.terms.disc);
    txtBHNo->setEditText(r.bhno);
    mode_ = QStringLiteral("EDIT");
    // Loading is not typing: after this reset, Escape closes the form unless the operator changes
    // something first.
    entry_->reset();
    txtIName->setFocus();
}

// Works on the ticked rows, not on the highlighted one that cmdEdit_Click uses. The list is loaded
// again whatever the answer, so a No also clears the ticks.
void frmScheme::cmdDelete_Click() {
    if (LV1->topLevelItemCount() == 0) return;
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to delete this scheme  ")) ==
        Answer::Yes) {
        QList<qint64> ids;
        for (int i = 0; i < LV1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = LV1->topLevelItem(i);
            if (row->checkState(0) == Qt::Checked) ids << row->text(9).toLongLong();
        }
        try {
            DeleteSchemes(gCompanyConn, ids);
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    loadScheme();
}

void frmScheme::Command1_Click() {
    if (LV1->topLevelItemCount() == 0) return;
    // Read once, so the date in the question is the very date the delete works with, even if
    // midnight passes while the question is open.
    const QDate today = Today();
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to delete all expried scheme :") +
                                     DateDMY(today)) == Answer::Yes) {
        try {
            DeleteExpiredSchemes(gCompanyConn, today);
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    loadScheme();
}

// Three outcomes: an exception or a refusal keeps the boxes as typed, so the operator can correct
// and save again; only a clean save goes on to reload the list and empty the item and terms.
void frmScheme::cmdSave_Click() {
    if (!CheckEntryBoxes(this)) return;
    SchemeEntry e;
    e.editing = mode_ == QLatin1String("EDIT");
    e.icode = txtICode->text().trimmed();
    e.iname = txtIName->currentText().trimmed();
    e.bhno = txtBHNo->currentText().trimmed();
    e.allBatches = ChkOnBatch->isChecked();
    // An empty date box becomes an invalid QDate, which is passed on as it is to SaveSchemeEntry.
    e.terms.from = aFrom->date().value_or(QDate());
    e.terms.upto = aUpto->date().value_or(QDate());
    e.terms.onQty = txtOnQty->number();
    e.terms.sQty = txtSQty->number();
    e.terms.onQty1 = txtOnQty1->number();
    e.terms.disc = txtDisc->number();
    // Ticked items travel with the item in the boxes, as pairs of code and name taken from columns
    // 0 and 1. Rows are read whether or not the list is visible.
    for (int i = 0; i < ListofItem->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListofItem->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked) e.ticked.append({row->text(0), row->text(1)});
    }
    SchemeSaveResult r;
    try {
        r = SaveSchemeEntry(gCompanyConn, e);
    } catch (const AppError& ex) {
        TellError(ex.text());
        return;
    }
    if (!r.refusal.isEmpty()) {
        if (!r.icode.isEmpty()) {
            // The item the save stopped at, as the operator is told of it.
            txtICode->setText(r.icode);
            txtIName->setEditText(r.iname);
        }
        prompts().tell(kAppTitle, r.refusal);
        // These are the two boxes a refusal can send the cursor to; with another focus value it
        // stays where it is.
        if (r.focus == SchemeFocus::OnQty) txtOnQty->setFocus();
        if (r.focus == SchemeFocus::ItemName) txtIName->setFocus();
        return;
    }
    // The item list covers the scheme list, so it is hidden to let the operator see the reloaded
    // schemes.
    HideItemList();
    loadScheme();
    clearItemAndTerms();
    // Has to follow clearItemAndTerms, since emptying the watched boxes may itself count as a
    // change.
    entry_->reset();
}

void frmScheme::clearItemAndTerms() {
    mode_ = QStringLiteral("NEW");
    txtBHNo->setEditText(QString());
    txtIName->setEditText(QString());
    txtICode->clear();
    for (QLineEdit* b : std::initializer_list<QLineEdit*>{txtOnQty1, txtOnQty, txtSQty, txtDisc})
        b->clear();
}

// Goes further than clearItemAndTerms: the period returns to today and the ticks and both pop-up
// lists go as well. It is used when the operator drops an entry, not after a save.
void frmScheme::clearEntry() {
    clearItemAndTerms();
    aFrom->setDate(Today());
    aUpto->setDate(Today());
    ChkOnBatch->setChecked(false);
    chkall->setChecked(false);
    for (int i = 0; i < ListofItem->topLevelItemCount(); ++i)
        ListofItem->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    HideItemList();
    ListofBatch->hide();
    entry_->reset();
    txtIName->setFocus();
}

// Discarding leaves the form open and the entry clean, so a second Escape then closes it. If the
// operator keeps the entry, nothing changes.
void frmScheme::cancelOrClose() {
    if (!entry_->dirty()) {
        close();
        return;
    }
    if (entry_->mayDiscard()) clearEntry();
}

// Keys of the filter box; true means the key was used and goes no further. Escape is used up here,
// so it hides the item list and does not reach cancelOrClose.
bool frmScheme::filterKey(QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_F10:
            FormManager::instance().open(QStringLiteral("frmProduct"));
            return true;
        case Qt::Key_F4:
            ShowItemList();
            return true;
        case Qt::Key_Escape:
            HideItemList();
            txtfilter->setFocus();
            return true;
        case Qt::Key_Down:
            // Down enters the item list only while it is visible; otherwise the key is left to the
            // box. A first row is made current so that the arrow keys have a place to start.
            if (!ListofItem->isVisible()) return false;
            ListofItem->setFocus();
            if (!ListofItem->currentItem() && ListofItem->topLevelItemCount() > 0)
                ListofItem->setCurrentItem(ListofItem->topLevelItem(0));
            return true;
        default:
            // Enter in an empty filter box calls up the list. With some filter text the key is
            // passed on.
            if (IsEnterKey(key) && txtfilter->text().trimmed().isEmpty()) {
                ShowItemList();
                return true;
            }
            return false;
    }
}

// Keys of the batch box. Enter opens the list when the box is empty; otherwise it takes the marked
// batch if the list is open and moves on to txtOnQty. So with "a1" typed and A10 marked, Enter
// puts A10 in the box.
bool frmScheme::batchKey(QKeyEvent* key) {
    if (IsEnterKey(key)) {
        if (txtBHNo->currentText().isEmpty()) {
            ListofBatch->show();
            return true;
        }
        if (ListofBatch->isVisible()) {
            if (QListWidgetItem* item = ListofBatch->currentItem())
                txtBHNo->setEditText(item->text());
            ListofBatch->hide();
        }
        txtOnQty->setFocus();
        return true;
    }
    // Used up even when the list is already hidden, so Escape in this box does not close the form.
    if (key->key() == Qt::Key_Escape) {
        ListofBatch->hide();
        return true;
    }
    if (key->key() == Qt::Key_Down && ListofBatch->isVisible()) {
        ListofBatch->setFocus();
        return true;
    }
    return false;
}

bool frmScheme::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == txtIName || watched == txtIName->lineEdit())) {
        // Focus lost to a popup is not leaving the box, so the item is not looked up then.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            txtIName_LostFocus();
    } else if (event->type() == QEvent::FocusIn && (watched == aFrom || watched == aUpto)) {
        auto* d = static_cast<DateBox*>(watched);
        // Run after the focus event has been dealt with, because the box's own handling could undo
        // a selection made now. Passing d as context drops the call if the box is destroyed first.
        QTimer::singleShot(0, d, [d] { d->selectAll(); });
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtfilter) return filterKey(key) || QWidget::eventFilter(watched, event);
        if (watched == txtBHNo || watched == txtBHNo->lineEdit())
            return batchKey(key) || QWidget::eventFilter(watched, event);
        if (watched == ListofItem && key->key() == Qt::Key_Escape) {
            HideItemList();
            return true;
        }
        if (watched == ListofBatch) {
            if (IsEnterKey(key)) {
                takeBatchFromList();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                ListofBatch->hide();
                return true;
            }
        }
        // F5 switches the striped rows on or off and also reads the schemes again, which clears
        // their ticks.
        if (watched == LV1 && key->key() == Qt::Key_F5) {
            LV1->setAlternatingRowColors(!LV1->alternatingRowColors());
            loadScheme();
            return true;
        }
        // Enter walks the period and the quantities, then on to "&Save".
        if (IsEnterKey(key)) {
            // Enter in txtSQty, at index 3, moves to txtOnQty1 at index 4. A widget outside the
            // chain gives -1, and cmdSave has no successor, so both fall through to the ordinary
            // handling.
            const QList<QWidget*> chain = {aFrom,     aUpto,   txtOnQty, txtSQty,
                                           txtOnQty1, txtDisc, cmdSave};
            const int at = chain.indexOf(qobject_cast<QWidget*>(watched));
            if (at >= 0 && at + 1 < chain.size()) {
                chain[at + 1]->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the keys that neither the filters nor the focused control used. Escape is tested before
// HandleEnterAsTab and is not passed to the base class.
void frmScheme::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelOrClose();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// acceptClose decides about an entry not yet saved; when it returns false the base handler is
// skipped.
void frmScheme::closeEvent(QCloseEvent* event) {
    if (!entry_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}
