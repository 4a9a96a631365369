#pragma once
// The line entry shared by the sale documents (order, return, proforma),
// without widgets: the item and batch look-ups of the entry row, the working
// lines in Sld under the number the screen shows, the stock check, the item
// scheme, and the document's GST and totals. The document's kind
// (sale_document_kinds.h) says what differs. The screen copies its boxes into
// this object, calls one method per key, click or focus change, and shows
// what comes back.
//
// Working lines (counters 1 to 5) belong to a workstation: only this
// workstation's are listed, numbered, totalled, merged, changed and removed,
// under any number. A saved document's lines belong to it and change only in
// its save: a stored document opened for change is shown and changed through
// this workstation's working copy of its lines.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "billing/bill_taxes.h"
#include "billing/sale_bill.h"
#include "common/document_guard.h"
#include "common/document_number.h"
#include "db/database.h"
#include "db/series_locks.h"
#include "posting/document_gst.h"
#include "posting/working_drafts.h"
#include "sales/sale_document_kinds.h"
#include "sales/sale_order_copy.h"

struct KeptAsNew;

// The document the lines are entered under, and what its totals need.
struct SaleDocHeader {
    QString billNo, series, counter = QStringLiteral("1");
    QString dateText;  // the date box, dd/MM/yyyy
    QString acNo, acName, salesman;
    QString customerType = QStringLiteral("Local");
    // The figure boxes as their numbers (NumberBox::value()).
    double discRate = 0, addCharge = 0, advance = 0;
};

// The entry row: texts as typed, figures as the numbers their boxes read.
struct SaleEntryLine {
    QString icode, iname, bhno, remark, extra;
    double qty = 0, free = 0, rate = 0, disc = 0, total = 0;
    double pnRate = 0;  // hidden: NRATE of the last batch read
    QString lotNo, size, colour, exp, mfg, style, taxCode;
    double mrp = 0;
    QString lastLoadedName;
};

// One working line as the line list shows it.
struct SaleDocLine {
    qint64 id = 0;
    int srno = 0;
    QString icode, iname, bhno, taxCode, extra1, remark, counter;
    double qty = 0, free = 0, rate = 0, disc = 0, total = 0;
};

struct SaleDocLineList {
    QList<SaleDocLine> lines;  // latest first
    double totalQty = 0;       // Qnty + Free
    // " <code> : <qty>," per line, for the order SMS; the same with names.
    QString itemCodeSummary, itemNameSummary;
};

struct SaleDocTotals {
    BillTotals bill;
    double itemDiscount = 0;  // line discounts and included tax, for a rupee discount
};

enum class EntryBox {
    None,
    Date,
    ICode,
    IName,
    Qty,
    Free,
    Rate,
    Disc,
    Batch,
    BatchList,
    // The document's own figure boxes.
    DiscRate,
    DiscRs,
    AddCharge,
    Advance
};

// A figure no shop means: the message names the box, the cursor goes back
// to it, nothing is written.
struct EntryFigureRefused {
    QString text;
    EntryBox box = EntryBox::None;
};

// What the screen does after a look-up or a choice.
struct EntryStep {
    bool showBatchList = false;
    bool added = false;  // the line was added at once
    bool hideExtra = false;
    EntryBox focus = EntryBox::None;
};

struct AddResult {
    bool written = false;
    EntryBox focus = EntryBox::ICode;
    bool showBatchList = false;  // an empty batch box listed the item's batches
};

// A line change the document refuses (told as it stands, critical icon);
// thrown by lineGuard inside the line's transaction.
class LineRefused : public AppError {
public:
    using AppError::AppError;
};

// A figure refused inside the line's transaction (a document total beyond
// what a column holds): the change is undone and the box named.
class FigureRefusedError : public LineRefused {
public:
    explicit FigureRefusedError(const EntryFigureRefused& r) : LineRefused(r.text), box(r.box) {}
    EntryBox box;
};

// The billing-rate texts ApplyBillingRate acts on.
inline const QString kWithTaxCode = QStringLiteral("S0%");

class SaleLineEntry {
public:
    SaleLineEntry(const Db& company, const QString& computer, const SaleDocumentKind& kind);

    const Db& db() const { return db_; }
    const QString& computer() const { return computer_; }
    const SaleDocumentKind& kind() const { return kind_; }

    BillSettings settings;
    SaleDocHeader header;
    SaleEntryLine line;
    QString mode = QStringLiteral("New");  // "New" or "Edit"
    qint64 editId = 0;                     // the row being modified
    QString billingRate;                   // the text of the billing-rate combo
    QList<BatchRow> batchList;
    SaleDocTotals totals;  // of the last CalcDocumentTaxes
    // Run first inside every line change's transaction; a document that may
    // no longer change throws LineRefused.
    std::function<void()> lineGuard;
    // The screen shows a saved document it opened (kinds with
    // ownLinesUntilOpened).
    bool opened = false;

    // --- The stored document's guards (common/document_guard.h) ---
    // Of the stored document shown: its change stamp as loaded (empty: a new
    // document).
    std::optional<int> loadedStamp;
    // The save whose reply may have been lost.
    PendingSave pending;
    // The last line change was refused (the document may no longer change).
    // Nothing was written.
    bool changedElsewhere = false;
    GuardedKind guardedKind() const;
    // The series the document's stamp is kept under.
    QString stampSeries() const;
    // Loads the number shown: its stamp is read first, then readHeader runs
    // (true: a stored document, whose header it has read), then the stored
    // lines are copied as this workstation's working copy, on which every
    // line change works until the save puts it in place. The copy of the
    // document shown before goes when it holds no change. Gives whether the
    // document is stored.
    bool load(const std::function<bool()>& readHeader);
    // The same for a header the caller has read already (stored: it was found).
    void documentLoaded(bool stored);
    // The number shown is a stored document the screen loaded.
    bool showsSavedDocument() const;
    // Inside the action of a save or delete, before it writes: claims the
    // stored document shown (DocumentChangedElsewhere when its stamp moved
    // since it was loaded) or, stored false, the new document of the number
    // shown. keepClaim() once the action has committed.
    void claimDocument(bool stored, const QString& token = QString(),
                       GuardedAction action = GuardedAction::Save);
    // The claimed stamp becomes the loaded one; nothing when the last action
    // claimed nothing.
    void keepClaim();
    void dropClaim() { claimed_.reset(); }
    // Before a save's own checks, for a stored document loaded: one changed
    // or deleted elsewhere since is refused as such at once
    // (DocumentChangedElsewhere); the claim in the save's action decides.
    void refuseChangedElsewhere() const;
    // The lock of the document's numbering series.
    LockKey seriesLock() const;
    // After a refusal, "keep as new": the lines on screen (the working copy,
    // or this workstation's lines under the number) become this
    // workstation's new document of the series lineSeries (its numbering:
    // numbering), under a number no document had before; the header names
    // it, a new document. counter, when given, is the counter the lines take
    // (a kind whose counters keep drafts apart takes the first one).
    KeptAsNew keepAsNew(const DocumentNumbering& numbering, const QString& lineSeries,
                        const std::optional<QString>& counter);

    // --- The working copy ---
    // The stored document shown is changed through its working copy.
    bool copyOpen() const;
    // The copy's lines differ from the stored ones.
    bool copyChanged() const;
    // Leaving the stored document: its copy goes (what it wrote put back).
    void dropCopy();
    // Inside the save's action, once the stamp is claimed: the copy takes the
    // stored lines' place (their stock summed again).
    void putCopyInPlace();
    // Inside a delete's action: the stored lines go, and the copy with them.
    // Gives their batches.
    DraftBatches deleteWithCopy();
    // The save or delete has committed: the copy is the document's now, or gone.
    void forgetCopy() { copy_.reset(); }

    // --- Drafts (posting/working_drafts.h) ---
    // This workstation's unsaved lines of the document shown (on its counter,
    // for a kind whose counters keep drafts apart); of a stored document, a
    // change of its working copy.
    bool hasDraft() const;
    // Removes them, their stock put back (a stored document's copy goes).
    void discardDraft();
    // Unsaved lines of this workstation under any number of the series (on
    // the counter shown, for a kind whose counters keep drafts apart).
    bool hasLeftDraft() const;
    void discardLeftDrafts();

    // --- The entry row ---
    // Item by code or lot barcode (leaving the code box).
    EntryStep leaveCode();
    EntryStep findBatchByLotNo();
    // Item by name (leaving the name box with a non-blank name).
    EntryStep leaveName();
    void fillBatchList();
    // A batch chosen from the batch list.
    EntryStep loadBatchDetails(const QString& bhno);
    void applyBillingRate();
    // Total = Qnty x Rate.
    void updateTotal();
    // Empties the boxes; the mode, the tax code and the held row stay.
    void clearLineEntry();
    // Esc in the entry row: the boxes are emptied and an edit ends, so the
    // next Add does not rewrite the line that was being modified.
    void cancelLine();

    // --- Figures ---
    // The entry row's quantity, free goods, rate, discount and total; the
    // document's own sign rule for the quantity (its kind's goodsGoOut).
    std::optional<EntryFigureRefused> checkLineFigures() const;
    // The document discount, added charge and advance.
    std::optional<EntryFigureRefused> checkHeaderFigures() const;
    // The totals a column can hold, else the refusal naming the net total.
    std::optional<EntryFigureRefused> checkTotals(const BillTotals& t) const;

    // --- Working lines ---
    // Validates the row, asks nothing, tells its refusal or "Zero Rate !!"
    // first, then writes the line and its document's taxes in one
    // transaction. A database failure is told ("Error :") and leaves
    // nothing written.
    AddResult add();
    // Loads a listed line into the boxes for a change; false when it is gone.
    bool modify(qint64 id);
    // Asks, then deletes the line and rewrites the taxes in one transaction.
    bool remove(qint64 id);
    SaleDocLineList listDocumentLines() const;
    int nextLineSrno() const;
    // The stock check (SaleLineStock): 1 when the batch is missing or holds
    // less than the quantity and free pieces together, less back (what the
    // line's own stored row took), else 0; stock: the batch's. An empty batch
    // becomes the item's first by purchase bill.
    int checkStk(const QString& icode, QString& batch, double qty, double free = 0, double back = 0,
                 double* stock = nullptr) const;
    // The item's scheme on the quantity being entered; gives its caption
    // ("" when no scheme runs today).
    QString scheme();

    // --- Taxes and totals ---
    // Recomputes the lines of this number, series and counter, writes their
    // tax columns (inside the caller's action when one is open) and keeps
    // the totals. A document discount no shop means throws
    // FigureRefusedError before anything is written. writeLines false: the
    // totals only (a stored document's rows change only in its claimed
    // actions).
    const SaleDocTotals& calcDocumentTaxes(bool writeLines = true);
    // The totals without writing anything.
    SaleDocTotals computeTotals() const;
    // A discount typed in rupees becomes the document percent, then the
    // totals are recomputed. A discount beyond the lines' value is refused
    // (nothing changes).
    std::optional<EntryFigureRefused> discountFromRupees(double rupees);

    // The document's lines taken to the paisa (SettleDocumentGst), inside
    // the caller's action: the GST its header stores and its posting writes.
    DocumentGst settleDocumentGst();

    // Inside a save's action, for a kind whose lines must name stored
    // batches: every line of the document shown does (UnknownBatch).
    void requireStoredBatches() const;

    // The close guard: lines of this workstation on the current counter.
    bool hasLinesOnCounter() const;
    // The number shown is a saved document.
    bool savedDocument() const;

private:
    AddResult addLine();
    QString lineKey(bool withCounter, QVariantList& params) const;
    struct Computed {
        QList<qint64> ids;
        QList<TaxLineIn> in;
        QList<TaxLineOut> out;
        SaleDocTotals totals;
    };
    Computed compute() const;
    void fillHeldBatch(const BatchRow& b);

    // A line change's action: the kind's own refusal first.
    void guardLineChange();
    // The counter the lines shown are on: a stored order's copy has its own.
    QString lineCounter() const;
    // The copy of the document shown before goes when it holds no change.
    void releaseCopy();

    Db db_;
    QString computer_;
    const SaleDocumentKind& kind_;
    bool batchChosen_ = false;    // a batch was chosen since the line was loaded
    std::optional<int> claimed_;  // the stamp the running action claimed
    // The stored document whose working copy this workstation holds.
    struct Copy {
        QString series, number;
        OrderCopySources sources;  // a stored order's: each line's stored line
    };
    std::optional<Copy> copy_;
    // Whether a copy's lines differ from the stored ones.
    bool copyDiffers(const Copy& c) const;
};
