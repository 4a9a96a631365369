/*
 * Runs the stock adjustment window, where counted quantities are entered against the current stock
 * and kept as numbered documents. One session_ holds the open document: openNumber fills it,
 * SaveAdjLine adds lines to it, and LoadAdjDocument redraws the upper list from it. Whatever would
 * replace the document first goes through a check for unsaved changes, mostly leaveDocument.
 * Saving and removing run through guarded calls that compare stamps, and a refusal is settled by
 * reopening, taking the next number or, for a save, keeping the lines as a new document. The lower
 * list shows the stored documents, with their stamps in listed_.
 */
#include "inventory/frmAdjment.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/grid_export.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "inventory/frmStockConversion.h"
#include "inventory/stock_guard.h"
#include "inventory/stock_pick.h"
#include "posting/stored_batch.h"
#include "posting/working_drafts.h"
#include "printing/report_render_ui.h"
#include "schema/staging_file.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/open_document_ui.h"
#include "ui/tree_list_ui.h"

namespace {

const QString kDeleteLine = QStringLiteral("Do you want to delete this entry ?");
const QString kRemoveDocument = QStringLiteral("Do you want to Delete This entry  ?");

// Makes a read-only list whose columns sort on a heading click. The widths come in twips, one for
// each column from the left, and are divided down to pixels.
QTreeWidget* list(QWidget* parent, const char* name, const QStringList& headings,
                  const QList<int>& twips) {
    QTreeWidget* l = NamedList(parent, name, headings);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < twips.size(); ++c) l->setColumnWidth(c, twips[c] / kTwipsPerPixel);
    // Switching sorting on sorts at once by the indicated column. With column -1 there is none, so
    // the rows keep the order they were filled in until a heading is clicked.
    l->header()->setSortIndicator(-1, Qt::AscendingOrder);
    l->setSortingEnabled(true);
    return l;
}

// The rows of a list as shown, cell by cell.
QList<QStringList> shownRows(const QTreeWidget* l) {
    // Reads the rows in their present sort order, so the printout and the export follow what the
    // user has sorted.
    QList<QStringList> rows;
    for (int r = 0; r < l->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < l->columnCount(); ++c) cells << l->topLevelItem(r)->text(c);
        rows << cells;
    }
    return rows;
}

}  // namespace

frmAdjment::frmAdjment(QWidget* parent)
    : StockDocumentFrame("frmAdjment", QStringLiteral("Stock Adjustments"), parent) {
    // Comes first, because the styling, the connections and the first number all use the controls
    // made here.
    layoutControls();
    SetFormStyle(this);
    FitHeadings(Lv1);
    FitHeadings(LV2);
    FitHeadings(ListofItem);
    FitHeadings(lVBatch);

    // Set before Billno below, which looks for left drafts and takes the number under this
    // computer's name.
    session_.computer = computer_;
    connect(txtSrNo, &QLineEdit::textChanged, this, &frmAdjment::numberTyped);
    connect(cmdAdd, &QPushButton::clicked, this, &frmAdjment::cmdAdd_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmAdjment::cmdModify_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAdjment::cmdDelete_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmAdjment::cmdRemove_Click);
    connect(cmdYes, &QPushButton::clicked, this, &frmAdjment::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdPrint, &QPushButton::clicked, this, &frmAdjment::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmAdjment::cmdExport_Click);

    // A failure while the first number or the lists are read is told, and the window still opens
    // with what was loaded so far.
    try {
        Billno();
        txtVdate->setDate(Today());
        txtONRate->setCurrentText(QStringLiteral("PRate"));
        showPick(itemPick_, aIName);
        LoadAdjList();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmAdjment::layoutControls() {
    txtSrNo = NamedEdit(this, "txtSrNo", this);
    txtVdate = new DateBox(this, "txtVdate", QStringLiteral("Date"), false, this);
    txtONRate = NamedCombo(this, "txtONRate", false, this);
    txtONRate->addItems({QStringLiteral("SRate"), QStringLiteral("PRate")});
    txtActQty = new NumberBox(this, "txtActQty", NumberKind(), this);
    lineBoxes(this, this, txtActQty, false);
    aMin = ShownOnlyBox(this, "aMin");
    aMax = ShownOnlyBox(this, "aMax");
    txtAdjStk = ShownOnlyBox(this, "txtAdjStk");
    txtValues = ShownOnlyBox(this, "txtValues");
    // Stays hidden and only mirrors the rate; the value shown and the line entered are worked out
    // from rate_.
    aRate = new NumberBox(this, "aRate", NumberKind{true, false});
    aRate->hide();
    txtRemark = NamedEdit(this, "txtRemark", this);
    txtTotalValue = ShownOnlyBox(this, "txtTotalValue");

    // The column order matters beyond display: cmdDelete_Click reads the item code from column 1.
    Lv1 = list(this, "Lv1", AdjDocumentHeadings(),
               {2600, 1000, 1000, 1000, 1000, 1000, 1100, 700, 2000});
    // Column 0 must stay the document number, which cmdModify_Click and cmdRemove_Click read from
    // the selected row.
    LV2 = list(this, "LV2", AdjListHeadings(),
               {950, 1200, 3500, 1000, 1000, 1000, 1000, 1200, 1200});
    cmdAdd = NamedButton(this, QStringLiteral("&Add"), "cmdAdd");
    cmdModify = NamedButton(this, QStringLiteral("&Modify"), "cmdModify");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdRemove = NamedButton(this, QStringLiteral("Remove"), "cmdRemove");
    cmdYes = NamedButton(this, QStringLiteral("&Yes"), "cmdYes");
    cmdNo = NamedButton(this, QStringLiteral("&No"), "cmdNo");
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");

    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    auto* head = new QHBoxLayout;
    head->addWidget(label("Sr.No"));
    head->addWidget(txtSrNo);
    head->addWidget(label("Date"));
    head->addWidget(txtVdate);
    head->addWidget(label("Values By"));
    head->addWidget(txtONRate);
    head->addStretch(1);
    head->addWidget(label("Barcode:"));
    head->addWidget(txtBarcode);

    // The batch box stands where the hidden item code box would.
    auto* entry = new QGridLayout;
    // Each pair is a caption and its box. The loop below makes one grid column of it, the caption
    // in row 0 and the box in row 1.
    const QList<QPair<QWidget*, QWidget*>> cells = {
        {label("Item Name"), aIName},     {BCap, aBHNo},
        {label("Min Level"), aMin},       {label("Max Level"), aMax},
        {label("Current Qty"), txtCQty},  {label("Actual qty"), txtActQty},
        {label("Adjusted Qty"), txtAdjStk}, {label("Value"), txtValues}};
    for (int i = 0; i < cells.size(); ++i) {
        entry->addWidget(cells[i].first, 0, i);
        entry->addWidget(cells[i].second, 1, i);
    }
    // The item name gets 4 parts of the spare width and each of the seven other columns 1, so 4 of
    // 11.
    entry->setColumnStretch(0, 4);
    for (int c = 1; c < cells.size(); ++c) entry->setColumnStretch(c, 1);
    auto* remark = new QHBoxLayout;
    remark->addWidget(label("Remarks:"));
    remark->addWidget(txtRemark, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdModify, cmdDelete, cmdRemove, cmdYes, cmdNo, cmdPrint, cmdExport})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(label("Total Value"));
    buttons->addWidget(txtTotalValue);

    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addLayout(entry);
    v->addLayout(remark);
    v->addWidget(Lv1, 2);
    v->addLayout(buttons);
    v->addWidget(LV2, 3);

    // A line: barcode or item, batch, counted quantity, remark.
    QWidget* chain[] = {txtSrNo,   txtVdate,  txtONRate, txtBarcode, aIName,
                        aBHNo,     txtActQty, txtRemark, cmdAdd,     cmdModify,
                        cmdDelete, cmdRemove, cmdYes,    cmdNo,      cmdPrint,
                        cmdExport, Lv1,       LV2};
    // Each call links one neighbouring pair, so the loop starts at the second control; the 18
    // controls take 17 calls.
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);

    enterAsTabIn({txtActQty}, true);
    onEnter(txtVdate, [this] { txtVdate->selectAll(); });
    onLeave(txtActQty, [this] { leaveActualQty(); });
    // Enter or Tab in the remark box, its last, enters the line; the box
    // left any other way (a click, the window closed, "&No") enters nothing.
    onKey(txtRemark, [this](QKeyEvent* k) {
        // Shift+Tab reaches Qt as Key_Backtab, not Key_Tab, so stepping backwards out of the box
        // enters no line.
        if (!IsEnterKey(k) && k->key() != Qt::Key_Tab) return false;
        SaveAdjLine();
        return true;
    });
    resize(1020, 660);
}

// Moves the screen to the next new number. Lines left on this computer are kept only on a Yes;
// with another answer they are discarded under the series lock. An AppError from the draft check
// or the numbering passes to the caller, while openNumber tells its own.
void frmAdjment::Billno() {
    const WorkingLineKind& k = AdjustmentWorkingLines();
    // Lines left unsaved from before: asked about before the number is taken.
    if (HasWorkingDraft(gCompanyConn, k, QString(), session_.computer) &&
        prompts().ask(kAppTitle, LeftDraftQuestion(), Icon::Question) != Answer::Yes)
        DiscardWorkingDraft(gCompanyConn, AdjustmentSeriesLock(), k, QString(), session_.computer);
    openNumber(NewAdjNumber(gCompanyConn, session_.computer));
}

int frmAdjment::ASrNo_Call() { return NextAdjustmentLineNo(gCompanyConn, session_); }

void frmAdjment::ClearEntry() {
    // The current quantity is left out on purpose of the loop's effect: the stock that SaveAdjLine
    // has just shown stays in view after the line is cleared. The cast gives the braced list a
    // single element type, which the loop needs to compile.
    for (QLineEdit* b : {aIName, aICode, aBHNo, static_cast<QLineEdit*>(txtActQty), aMin, aMax,
                         txtAdjStk, txtValues, txtRemark})
        b->clear();
}

// Redraws the list and the total from the session's lines, so a change goes to the session first
// and is then shown by calling this. If the read fails the old rows stay, and the buttons are
// still brought up to date.
void frmAdjment::LoadAdjDocument() {
    try {
        const QList<AdjLine> lines = AdjSessionLines(gCompanyConn, session_);
        QList<QStringList> rows;
        for (const AdjLine& l : lines) rows << AdjDocumentCells(l);
        FillTreeRows(Lv1, rows);
        txtTotalValue->setText(PlainNumber(AdjDocumentTotal(lines)));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    updateButtons();
}

// With signals blocked, a number set by the program does not reach numberTyped, which would
// otherwise try to leave the document and open it again.
void frmAdjment::showNumber(const QString& billno) {
    const QSignalBlocker block(txtSrNo);
    txtSrNo->setText(billno);
}

void frmAdjment::openNumber(const QString& billno) {
    showNumber(billno);
    try {
        OpenAdjDocument(gCompanyConn, session_, billno);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Runs after a failed opening too, so that the list shows what the session really holds.
    LoadAdjDocument();
}

// Runs at each change of the text, not when the box is left: typing 12 key by key opens 1 and then
// 12, as long as the document shown may be left.
void frmAdjment::numberTyped(const QString& billno) {
    if (billno.trimmed() == session_.billno) return;
    // When the user keeps the document or leaving it fails, the box goes back to the number still
    // open, so box and session agree.
    if (!leaveDocument(false)) {
        showNumber(session_.billno);
        return;
    }
    openNumber(billno);
}

bool frmAdjment::lineTyped() const {
    // Only boxes the user fills are looked at. Shown values such as the levels or the current
    // quantity do not make a line, nor do blanks alone.
    for (const QLineEdit* b :
         {txtBarcode, aIName, aBHNo, static_cast<QLineEdit*>(txtActQty), txtRemark})
        if (!b->text().trimmed().isEmpty()) return true;
    return false;
}

// Gives true only once the session has let go of its document; a failed check, an answer other
// than Yes or a failed leave gives false and the caller must stay where it is. With typedLine set,
// a half-typed line counts as a change as well and is cleared on success.
bool frmAdjment::leaveDocument(bool typedLine) {
    bool changed = typedLine && lineTyped();
    try {
        changed = changed || AdjDocumentChanged(gCompanyConn, session_);
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    if (changed && prompts().ask(kAppTitle, kDiscardDraftQuestion, Icon::Question) != Answer::Yes)
        return false;
    try {
        LeaveAdjDocument(gCompanyConn, session_);
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    if (typedLine) ClearEntry();
    return true;
}

void frmAdjment::closeEvent(QCloseEvent* event) {
    // While saving_ is set a line is still being entered, and its message box can let a close
    // request through; the window has to outlive that work.
    if (saving_ || !leaveDocument(true)) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmAdjment::updateButtons() {
    // A new document that is started but not yet stored blocks both buttons, since each would take
    // the screen to another number.
    const bool draft = session_.started && !session_.stored;
    cmdModify->setEnabled(!draft);
    cmdRemove->setEnabled(!draft);
}

void frmAdjment::LoadAdjList() {
    try {
        // The stamps are read before the rows. If a document changes between the two reads, the
        // list keeps the older stamp, and a later removal is compared with that one instead of
        // with a state the user may not have seen.
        listed_ = ReadDocumentStamps(gCompanyConn, guarded::stockAdjustment(), kAdjStampSeries);
        QList<QStringList> rows;
        // The leading colons pick the free function that reads the rows; the bare name would find
        // this method.
        for (const AdjLine& l : ::LoadAdjList(gCompanyConn)) rows << AdjListCells(l);
        FillTreeRows(LV2, rows);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmAdjment::itemNamed(const StockItem& it) {
    if (!it.minQty.isNull()) aMin->setText(NullText(it.minQty));
    if (!it.maxQty.isNull()) aMax->setText(NullText(it.maxQty));
}

// Fetches the batch's stock and its rate on the basis chosen in "Values By". Both are kept as
// numbers in cqty_ and rate_, so later sums do not have to read them back from the formatted
// boxes.
void frmAdjment::batchLeft() {
    try {
        const AdjBatchStock s =
            LeaveAdjBatch(gCompanyConn, aICode->text(), aBHNo->text(), txtONRate->currentText());
        if (!s.found) return;
        cqty_ = s.curQty;
        rate_ = s.rate;
        txtCQty->setText(PlainNumber(s.curQty));
        aRate->setText(PlainNumber(s.rate));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmAdjment::leaveActualQty() {
    if (txtActQty->text().trimmed().isEmpty() || !txtActQty->value()) return;
    // Counted minus current: 7 counted against a stock of 10 gives -3, and at a rate of 25 a value
    // of -75. A surplus comes out positive.
    const double adj = txtActQty->number() - cqty_;
    txtAdjStk->setText(PlainNumber(adj));
    txtValues->setText(PlainNumber(adj * rate_));
}

void frmAdjment::SaveAdjLine() {
    if (saving_) return;
    // Keeps a second Enter or a close request from breaking in while a message is open. Each
    // return below has to clear it, or no further line could be entered and the window would
    // refuse to close.
    saving_ = true;
    leaveActualQty();
    AdjLineEntry e;
    e.iname = aIName->text();
    e.icode = aICode->text();
    e.bhno = aBHNo->text();
    // The counted quantity is handed over, not the difference shown on screen; AddAdjLine reports
    // in r.current the stock it measured the count against. An empty box sets nothing and is left
    // for AddAdjLine to judge.
    if (!txtActQty->text().trimmed().isEmpty()) e.actual = txtActQty->value();
    e.rate = rate_;
    e.vdate = txtVdate->date().value_or(QDate());
    e.remark = txtRemark->text();
    AdjLineResult r;
    try {
        r = AddAdjLine(gCompanyConn, session_, e);
    } catch (const AppError& err) {
        TellError(err.text());
        saving_ = false;
        return;
    }
    // A refused line stays in the boxes for correction. The cursor goes to the control named in
    // the result, else to the one that fits the message, and for other messages to the date.
    if (!r.error.isEmpty()) {
        prompts().tell(kAppTitle, r.error, Icon::Critical);
        if (!r.focus.isEmpty())
            findChild<QWidget*>(r.focus)->setFocus();
        else if (r.error == kAdjInvalidProduct)
            aIName->setFocus();
        else if (r.error == kAdjInvalidEntry) txtActQty->setFocus();
        else txtVdate->setFocus();
        saving_ = false;
        return;
    }
    // The number given (the proposal, or the next free one when it was taken)
    // and the stock the line was counted against.
    showNumber(r.billno);
    cqty_ = r.current;
    txtCQty->setText(PlainNumber(r.current));
    ClearEntry();
    LoadAdjDocument();
    enterAsTab_ = false;
    aIName->setFocus();
    saving_ = false;
}

// Gives true when nothing is left to save: the document was unchanged, is stored now, or was
// stored by an earlier try. On false the caller must not move to another number.
bool frmAdjment::saveDocument() {
    bool changed = false;
    try {
        changed = AdjDocumentChanged(gCompanyConn, session_);
        // A document opened and left as it was: nothing to save.
        if (!changed) LeaveAdjDocument(gCompanyConn, session_);
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    if (!changed) return true;
    // Filled by the save function that RunGuardedSave calls; it stays empty if that function does
    // not run to its end.
    std::optional<int> stamp;
    GuardedSave g;
    try {
        g = RunGuardedSave(
            gCompanyConn, guarded::stockAdjustment(), pending_,
            [&](const QString& token) { stamp = SaveAdjDocument(gCompanyConn, session_, token); });
    } catch (const DocumentChangedElsewhere& refused) {
        // The settling may already have put another document on the screen, so the result is false
        // and cmdYes_Click does not go on to the next number.
        settleRefused(refused.number());
        return false;
    } catch (const UnknownBatch& refused) {
        prompts().tell(kAppTitle, refused.text(), Icon::Critical);
        return false;
    } catch (const AppError& err) {
        TellError(err.text());
        return false;
    }
    if (g.kind == GuardedSave::SavedBefore) {
        // Saved with the reply that was lost.
        TellSaveOutcome(g);
        return true;
    }
    if (g.kind != GuardedSave::Done) {
        // The lines stay for the next try.
        TellSaveOutcome(g);
        return false;
    }
    // Must come before the caller's Billno, which changes session_.billno. It lets a removal from
    // the list compare with the state just saved, even before the list is read again.
    if (stamp) listed_.note(kAdjStampSeries, session_.billno, *stamp);
    return true;
}

// Hands over three ways out after a refused save: open the stored document, take the next number,
// or keep the lines as a new document. The first reports whether a stored document was found under
// the number.
void frmAdjment::settleRefused(const QString& billno) {
    SettleChangedElsewhere(
        guarded::stockAdjustment(), billno,
        [this, billno] {
            // The copy goes; the stored document is opened afresh.
            try {
                LeaveAdjDocument(gCompanyConn, session_);
            } catch (const AppError& e) {
                TellError(e.text());
            }
            openNumber(billno);
            return session_.stored;
        },
        [this] { Billno(); },
        [this] {
            // The screen's lines become a new document of this workstation.
            try {
                KeepAdjAsNew(gCompanyConn, session_);
            } catch (const AppError& e) {
                TellError(e.text());
            }
            // The session may hold another number after the copy is kept, so the box is filled
            // from it again.
            showNumber(session_.billno);
            LoadAdjDocument();
        });
}

void frmAdjment::settleDeleteRefused(const QString& billno) {
    SettleDeleteRefused(
        guarded::stockAdjustment(), billno,
        [this, billno] {
            // Shown unless the screen holds a change of another document,
            // which stays as it is.
            const bool same = billno.compare(session_.billno, Qt::CaseInsensitive) == 0;
            try {
                // Here the screen is not touched. The free function only reads the lines under the
                // refused number, and finding some means the document is still there.
                if (!same && AdjDocumentChanged(gCompanyConn, session_))
                    return !::LoadAdjDocument(gCompanyConn, billno).isEmpty();
                LeaveAdjDocument(gCompanyConn, session_);
            } catch (const AppError& e) {
                TellError(e.text());
                // After a failed read it is not known whether the document still exists, so it is
                // not reported as gone.
                return true;
            }
            openNumber(billno);
            return session_.stored;
        },
        [this] { Billno(); });
}

void frmAdjment::cmdAdd_Click() {
    // A line in the boxes is entered; else the cursor goes to the item for one.
    if (lineTyped())
        SaveAdjLine();
    else
        aIName->setFocus();
}

void frmAdjment::cmdModify_Click() {
    QTreeWidgetItem* i = LV2->currentItem();
    if (!i) return;
    // Changing the text fires numberTyped, which does the leaving and opening. Setting the same
    // text fires nothing, which is why the number already shown is handled separately below.
    if (txtSrNo->text() != i->text(0)) {
        txtSrNo->setText(i->text(0));
        return;
    }
    // The number shown already: opened afresh once what it holds may go.
    if (leaveDocument(false)) openNumber(i->text(0));
}

void frmAdjment::cmdDelete_Click() {
    QTreeWidgetItem* i = Lv1->currentItem();
    if (!i) return;
    // Only the item code goes to the deletion; the batch and quantity of the selected row play no
    // part in it.
    const QString icode = i->text(1);
    if (prompts().ask(kAppTitle, kDeleteLine, Icon::Critical) != Answer::Yes) return;
    try {
        DeleteAdjItemLines(gCompanyConn, session_, icode);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    LoadAdjDocument();
}

void frmAdjment::cmdRemove_Click() {
    QTreeWidgetItem* i = LV2->currentItem();
    if (!i) return;
    const QString billno = i->text(0).trimmed();
    // The shown document as opened, another as the list showed it.
    const bool shown = session_.stored && billno.compare(session_.billno, Qt::CaseInsensitive) == 0;
    // The stamp tells which state of the document the user has seen, and the removal is refused if
    // the stored one has moved on. Sending the newest stamp instead would defeat that check.
    const std::optional<int> stamp =
        shown ? session_.stamp : std::optional<int>(listed_.of(kAdjStampSeries, billno));
    bool removed = false;
    if (prompts().ask(kAppTitle, kRemoveDocument, Icon::Critical) == Answer::Yes) {
        try {
            const GuardedSave g = RunGuardedDelete(
                gCompanyConn, guarded::stockAdjustment(), pending_, [&](const QString& token) {
                    // The removal gives back a new stamp. Noting it keeps listed_ in step until
                    // the list is read again.
                    listed_.note(
                        kAdjStampSeries, billno,
                        RemoveAdjDocument(gCompanyConn, billno, stamp, session_.computer, token)
                            .stamp);
                });
            TellSaveOutcome(g);
            // A removal that went through on an earlier try counts as well, since the document is
            // gone in both cases.
            removed = g.kind == GuardedSave::Done || g.kind == GuardedSave::SavedBefore;
        } catch (const DocumentChangedElsewhere&) {
            settleDeleteRefused(billno);
            LoadAdjList();
            return;
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    // The next number, unless that would drop a change of the shown document
    // (the shown one removed took its copy with it).
    try {
        // This part runs after a declined question or a failed removal too: an unchanged document
        // is then left for the next number, while a changed one stays on the screen.
        if (removed && shown) {
            Billno();
        } else if (!AdjDocumentChanged(gCompanyConn, session_)) {
            LeaveAdjDocument(gCompanyConn, session_);
            Billno();
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
    LoadAdjList();
}

void frmAdjment::cmdYes_Click() {
    // An unchanged document passes as saved, so Yes on it simply moves to the next number.
    if (!saveDocument()) return;
    try {
        Billno();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    LoadAdjList();
}

void frmAdjment::cmdPrint_Click() {
    try {
        // The temporary database is opened at the first need and used again afterwards.
        if (!gTempConn.valid()) OpenTempConnection();
        // Prints the rows as the upper list shows them, including lines not saved yet. If filling
        // fails the method ends here, so the report never runs on the data of an earlier print.
        FillAdjReport(gTempConn, shownRows(Lv1), txtVdate->text(), txtSrNo->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    ReportRunner run;
    run.reportFile = kAdjReportTemplate;
    run.dataFile = gTempConn;
    run.query = kAdjReportQuery;
    run.windowTitle = kAdjReportTitle;
    run.run();
}

void frmAdjment::cmdExport_Click() {
    try {
        const QString path = NewExportPath(ExportFolder(), objectName(), QStringLiteral("xlsx"));
        // Exports the lower list of stored documents, while Print takes the open document from the
        // upper one. The file is shown only when writing it raised no error.
        ExportAdjList(path, shownRows(LV2));
        ShowExportedFile(this, path);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Ties each form name to a function that makes a new window when called, so no window is built
// here. It has to run before a form is asked for by name.
void RegisterStockAdjustmentForms() {
    FormManager::instance().registerForm(QStringLiteral("frmAdjment"), [] { return new frmAdjment; });
    FormManager::instance().registerForm(QStringLiteral("frmStockConversion"),
                                         [] { return new frmStockConversion; });
}
