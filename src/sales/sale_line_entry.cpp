/*
 * Turns a code, lot number or item name typed into the entry row into a finished line, writes it
 * to the Sld table and works out the document's taxes and totals again. The leave and load methods
 * fill the shared line; add() runs addLine, which checks that line and writes it in one
 * transaction, and the totals are then read back from the table. mode, editId and batchChosen_
 * decide how addLine writes. A stored document goes through load() before it is changed, since
 * load() notes its stamp and opens the working copy that later changes act on.
 */
#include "sales/sale_line_entry.h"

#include <QHash>

#include "billing/sale_lines.h"
#include "common/dates.h"
#include "common/entry_values.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "masters/item_schemes.h"
#include "posting/document_gst.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"
#include "posting/working_copy.h"
#include "posting/working_drafts.h"
#include "sales/sale_document_guard.h"

namespace {

void tellApp(const QString& text, Icon icon) { prompts().tell(kAppTitle, text, icon); }

}  // namespace

// The computer name is trimmed once here because the same value is written as ComputerName on new
// lines and later bound in lineKey to find them again.
SaleLineEntry::SaleLineEntry(const Db& company, const QString& computer,
                             const SaleDocumentKind& kind)
    : db_(company), computer_(computer.trimmed()), kind_(kind) {}

// --- The entry row -----------------------------------------------------------------

void SaleLineEntry::fillHeldBatch(const BatchRow& b) {
    TakeBatchFigures(line, b);
    // Once this is set, an edit also overwrites the stored lot, size, colour and dates of the
    // line; see the UPDATE in addLine.
    batchChosen_ = true;
}

// Resolves the typed code by its kind. An item code just fills the row, a shared barcode lists
// batches, a scale label is added at once, and a plain barcode leaves the switch and is looked up
// as a lot number. A blank or unreadable code returns a default step and leaves the row alone.
EntryStep SaleLineEntry::leaveCode() {
    EntryStep step;
    const QString code = line.icode.trimmed();
    if (code.isEmpty()) return step;
    const SaleCode read =
        ReadSaleCode(db_, code,
                     {settings.sPrefix, settings.iCodeLength, settings.weightLength,
                      kind_.scaleBarcode, kind_.lotBatchList, settings.negative == 1});
    switch (read.kind) {
        case SaleCodeKind::Unreadable:
            return step;
        case SaleCodeKind::Scale: {
            // The item's first batch at the item's rate, added at once.
            if (read.batch) {
                // When the item has no batch, bhno stays as the row had it, and addLine settles
                // the batch itself.
                line.bhno = read.batch->bhno;
                fillHeldBatch(*read.batch);
            }
            TakeScaleLine(line, &SaleEntryLine::taxCode, read.scale);
            // add() reports its own failures, so its outcome is just copied into the step. On
            // success it has already cleared the row for the next code.
            const AddResult r = add();
            step.added = r.written;
            step.focus = r.focus;
            step.showBatchList = r.showBatchList;
            return step;
        }
        case SaleCodeKind::Item:
            TakeItemOfCode(line, &SaleEntryLine::taxCode, read.item);
            return step;
        case SaleCodeKind::SharedBarcode:
            fillBatchList();
            // A single batch is not offered as a list. fillBatchList has by then put that batch's
            // item code and name into the row, but bhno is still unset by it.
            if (batchList.size() > 1) {
                step.showBatchList = true;
                step.focus = EntryBox::BatchList;
            }
            return step;
        case SaleCodeKind::Barcode:
            break;
    }
    return findBatchByLotNo();
}

// Treats the text in the code box as a lot number and takes the matching batch with the lowest id.
// With settings.negative at 1, batches without stock are passed over. The LEFT JOIN keeps a batch
// whose item has no Product row. When nothing matches, the row stays as typed.
EntryStep SaleLineEntry::findBatchByLotNo() {
    EntryStep step;
    try {
        const QString stock =
            settings.negative == 1 ? QStringLiteral(" AND Batch.CurQty > 0") : QString();
        const QList<QVariantList> rows =
            db_.rows(QStringLiteral(
                         "SELECT Batch.ICode, Batch.IName, Batch.BHNO, Batch.CurQty, Batch.SRate, "
                         "Batch.MRP, Batch.SSize, Batch.Colour, Batch.Mfg, Batch.Exp, "
                         "Batch.LotNo, Batch.PRate, Batch.NRate, Batch.Company, Batch.Style, "
                         "Product.SRate "
                         "FROM Batch LEFT JOIN Product ON Product.ICode = Batch.ICode "
                         "WHERE Batch.LotNo = ?") +
                         stock + QStringLiteral(" ORDER BY Batch.id LIMIT 1"),
                     {line.icode.trimmed()});
        if (rows.isEmpty()) return step;
        const BatchRow b = ReadBatchRow(rows.first());
        line.iname = b.iname;
        // From here the code box holds the item's real code instead of the lot number; the lookups
        // in applyBillingRate and addLine search by ICode and depend on this.
        line.icode = b.icode;
        line.bhno = b.bhno;
        fillHeldBatch(b);
        // Two ways to price a lot: the batch's own sale rate with the item's tax code, or the
        // billing rate chosen on the screen.
        if (kind_.lotTakesSRate) {
            line.rate = b.sRate;
            line.taxCode = NullText(
                db_.scalar(QStringLiteral("SELECT STax FROM Product WHERE ICode = ?"), {b.icode}));
        } else {
            applyBillingRate();
            // Index 15 is Product.SRate, the column selected after the fifteen batch columns 0 to
            // 14. It steps in when neither the batch nor the billing rate gave a price.
            if (line.rate == 0) line.rate = NullVal(rows.first()[15]);
        }
        line.qty = 1;
        updateTotal();
        // With focusQty at 1 the operator still confirms the quantity of 1; otherwise the line is
        // written straight away, so each scan adds one piece.
        if (settings.focusQty == 1) {
            step.focus = EntryBox::Qty;
        } else {
            const AddResult r = add();
            step.added = r.written;
            step.focus = r.focus;
        }
    } catch (const AppError& e) {
        tellApp(QStringLiteral("Error:") + e.text(), Icon::None);
    }
    return step;
}

// Looks the item up by name and fills the row from it. An unknown name keeps the row and just asks
// the screen to hide the extra details. Several batches open the list, while the billing rate is
// still applied for the batch the row already names.
EntryStep SaleLineEntry::leaveName() {
    EntryStep step;
    const QString name = line.iname.trimmed();
    if (name.isEmpty()) return step;
    const std::optional<SaleItemOfName> item = SaleItemByName(db_, name);
    if (!item) {
        step.hideExtra = true;
        return step;
    }
    // The last argument is true just for kinds with nameResetsLine and a name that differs from
    // the one last loaded, ignoring case. modify() stores the line's name in lastLoadedName, so
    // leaving the name box unchanged during an edit passes false.
    TakeItemOfName(line, &SaleEntryLine::taxCode, *item,
                   kind_.nameResetsLine &&
                       name.compare(line.lastLoadedName.trimmed(), Qt::CaseInsensitive) != 0);
    fillBatchList();
    if (batchList.size() > 1) {
        step.showBatchList = true;
        step.focus = EntryBox::BatchList;
    }
    applyBillingRate();
    return step;
}

// Fills batchList by item code or lot number and moves the row to the first batch's item. The list
// is cleared first, so a blank result or a failed query cannot leave another item's batches on
// show.
void SaleLineEntry::fillBatchList() {
    batchList.clear();
    const QString code = line.icode.trimmed();
    try {
        batchList = BatchesOfCodeOrLot(db_, code, settings.negative == 1);
    } catch (const AppError&) {
        return;  // the list stays empty
    }
    if (batchList.isEmpty()) return;
    // The text searched may have been a lot number, so it is replaced by the item code that the
    // later lookups need.
    line.icode = batchList.first().icode;
    line.iname = batchList.first().iname;
}

// Takes the batch picked from the list into the row; line.icode must already hold the item's code.
// Database errors are not caught here and reach the caller. If the batch is not found, bhno keeps
// the picked value and nothing else changes.
EntryStep SaleLineEntry::loadBatchDetails(const QString& bhno) {
    EntryStep step;
    line.bhno = bhno.trimmed();
    const QList<QVariantList> rows =
        db_.rows(QStringLiteral("SELECT ") + kBatchRowColumns +
                     QStringLiteral(" FROM Batch WHERE ICode = ? AND BHNO = ? LIMIT 1"),
                 {line.icode.trimmed(), line.bhno});
    if (rows.isEmpty()) return step;
    fillHeldBatch(ReadBatchRow(rows.first()));
    applyBillingRate();
    // The price is tried in order: the batch's figures, the chosen billing rate, then the item's
    // own sale rate if the result is still 0.
    if (line.rate == 0)
        line.rate = NullVal(db_.scalar(QStringLiteral("SELECT SRate FROM Product WHERE ICode = ?"),
                                       {line.icode.trimmed()}));
    if (!kind_.batchChoiceAdds) {
        // The quantity is set before scheme() because the scheme's free goods and discount are
        // worked out from it. Neither of those enters line.total, which is quantity times rate.
        line.qty = 1;
        if (kind_.scheme) scheme();
        updateTotal();
        step.focus = EntryBox::Qty;
        return step;
    }
    // The quantity typed stays (a new line proposes a piece), and the pick
    // stops at it whatever FocusQty says: adding at once would take a
    // quantity the operator never confirmed.
    if (mode != QLatin1String("Edit") && line.qty == 0) line.qty = 1;
    // In an edit a quantity of 0 is left at 0 by the line above, and addLine then refuses it
    // unless there are free goods.
    updateTotal();
    step.focus = EntryBox::Qty;
    return step;
}

// Prices the row by the billing rate chosen on the screen. It needs a code and batch that exist
// together in Batch; without them, without a choice, or with a choice the kind does not list, rate
// and tax code stay as they are.
void SaleLineEntry::applyBillingRate() {
    const QList<QVariantList> rows =
        db_.rows(QStringLiteral("SELECT ") + kBatchRowColumns +
                     QStringLiteral(" FROM Batch WHERE ICode = ? AND BHNO = ? LIMIT 1"),
                 {line.icode.trimmed(), line.bhno.trimmed()});
    if (rows.isEmpty()) return;
    const BatchRow b = ReadBatchRow(rows.first());
    const QString choice = billingRate;
    if (choice.isEmpty()) return;
    // The position in kind_.billingRates, not the caption, selects the case below. Reordering that
    // list would silently attach captions to other rates.
    const qsizetype which = kind_.billingRates.indexOf(choice);
    if (which < 0) return;
    // An empty optional means the item has no Product row, which is different from an item whose
    // tax code is blank: the first leaves line.taxCode alone, the second overwrites it.
    auto itemTax = [&]() -> std::optional<QString> {
        const QList<QVariantList> item =
            db_.rows(QStringLiteral("SELECT STax FROM Product WHERE ICode = ? LIMIT 1"), {b.icode});
        if (item.isEmpty()) return std::nullopt;
        return NullText(item[0][0]);
    };
    auto plain = [&](double rate) {
        line.rate = rate;
        if (const auto tax = itemTax()) line.taxCode = *tax;
    };
    auto withTax = [&](double rate) {
        const auto tax = itemTax();
        if (!tax) return;
        const TaxCodeTerms t = ReadTaxCode(db_, *tax);
        if (!t.found) return;
        // Adds the tax on top and marks the rate as containing it. For example, 200 with a tax
        // rate of 5 becomes 210, and the tax code changes to kWithTaxCode. If the item or its tax
        // code is not found, the lambda has returned before this and the row is unchanged.
        line.rate = rate + rate * t.rate / 100;
        line.taxCode = kWithTaxCode;
    };
    switch (which) {
        case 0:
            plain(b.mrp);
            break;
        case 1:
            plain(b.sRate);
            break;
        case 2:
            plain(b.pRate);
            break;
        case 3:
            plain(b.nRate);
            break;
        // The second sale rate is kept in the batch's size column.
        case 4:
            // Unlike the other cases, this one leaves line.taxCode as it was.
            line.rate = LeadingNumber(b.size);
            break;
        case 5:
            withTax(b.mrp);
            break;
        case 6:
            withTax(b.sRate);
            break;
        default:
            break;
    }
}

// The total is gross: the line's discount is not taken off and free goods are not counted. With 4
// pieces at 25 and a discount of 10 percent it is 100; compute() deals with the discount later.
void SaleLineEntry::updateTotal() { line.total = line.qty * line.rate; }

// Empties the boxes of the row without ending an edit: mode, editId and lastLoadedName are
// untouched, and so is the tax code. Callers that finish or abandon a line reset the first three
// themselves.
void SaleLineEntry::clearLineEntry() {
    for (QString* box : {&line.icode, &line.iname, &line.bhno, &line.extra, &line.remark,
                         &line.lotNo, &line.size, &line.colour, &line.mfg, &line.exp})
        box->clear();
    for (double* figure : {&line.qty, &line.rate, &line.free, &line.disc, &line.total}) *figure = 0;
    batchList.clear();
    batchChosen_ = false;
}

// Gives up the row and any edit in progress. The stored line that was being edited is not touched,
// since modify() merely read it.
void SaleLineEntry::cancelLine() {
    clearLineEntry();
    mode = QStringLiteral("New");
    editId = 0;
    line.lastLoadedName.clear();
}

// --- Figures ---------------------------------------------------------------------

std::optional<EntryFigureRefused> SaleLineEntry::checkLineFigures() const {
    // The total is passed as quantity times rate and not as line.total, so the check holds even if
    // updateTotal() has not run since the last keystroke.
    const auto r = SaleLineFigureRefusal(kind_.goodsGoOut, line.qty, line.free, line.rate,
                                         line.disc, line.qty * line.rate, QStringLiteral("Disc%"));
    if (!r) return std::nullopt;
    // The total is the quantity's.
    const EntryBox boxes[] = {EntryBox::Qty, EntryBox::Free, EntryBox::Rate, EntryBox::Disc,
                              EntryBox::Qty};
    // The refusal's box number indexes the array above, so the array must keep the order quantity,
    // free, rate, discount, total.
    return EntryFigureRefused{r->text, boxes[int(r->box)]};
}

std::optional<EntryFigureRefused> SaleLineEntry::checkHeaderFigures() const {
    if (auto text =
            FigureRefusal(FigureKind::DiscountPercent, header.discRate, kind_.discRateCaption))
        return EntryFigureRefused{*text, EntryBox::DiscRate};
    if (auto text =
            FigureRefusal(FigureKind::Amount, header.addCharge, QStringLiteral("Add Charge")))
        return EntryFigureRefused{*text, EntryBox::AddCharge};
    if (auto text = FigureRefusal(FigureKind::Amount, header.advance, kind_.advanceCaption))
        return EntryFigureRefused{*text, EntryBox::Advance};
    return std::nullopt;
}

std::optional<EntryFigureRefused> SaleLineEntry::checkTotals(const BillTotals& t) const {
    // Stops at the first figure that is refused. addLine calls this inside its transaction and
    // throws on a refusal, which undoes the line that made the bill too large.
    for (const double v : {t.subTotal, t.discAmt, t.taxAmt, t.sgst, t.cgst, t.igst, t.cess,
                           t.included, t.billAmt, t.due})
        if (auto text = FigureRefusal(FigureKind::Amount, v, kind_.netCaption))
            return EntryFigureRefused{*text, EntryBox::Qty};
    return std::nullopt;
}

// --- Working lines ---------------------------------------------------------------

bool SaleLineEntry::showsSavedDocument() const {
    // An order read is on counter "B".
    if (kind_.ownLinesUntilOpened) return opened;
    // The counter is compared first, so the header table is queried just when the screen is on
    // counter "B".
    return header.counter.trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 &&
           savedDocument();
}

// --- The stored document's guards -------------------------------------------------

GuardedKind SaleLineEntry::guardedKind() const {
    return kind_.guarded ? kind_.guarded() : GuardedKind{kind_.headerTable, kind_.headerTable};
}

// The stamp, the claim and the lock take their series from here, so they speak of the same
// document. A kind with a fixed stampSeries shares that one across its series; other kinds use the
// document's own.
QString SaleLineEntry::stampSeries() const {
    return kind_.stampSeries.isEmpty() ? header.series.trimmed() : kind_.stampSeries;
}

// Opens a document for change. The header's number and series must be set before the call, because
// the stamp is read from them before readHeader runs. The copy of the previous document is
// released first, while copy_ still names it. If readHeader returns false, the state is left as
// that of a document not stored: no copy, no stamp, opened false.
bool SaleLineEntry::load(const std::function<bool()>& readHeader) {
    releaseCopy();
    claimed_.reset();
    changedElsewhere = false;
    opened = false;
    loadedStamp.reset();
    // The stamp before any row: a save committed meanwhile is then refused.
    const int stamp = header.billNo.trimmed().isEmpty()
                          ? 0
                          : ReadDocumentStamp(db_, guardedKind(), stampSeries(), header.billNo);
    const bool stored = readHeader();
    if (!stored) return false;
    opened = true;
    loadedStamp = stamp;
    // Orders keep the source lines returned by OpenOrderCopy, because putCopyInPlace has to hand
    // them back later.
    Copy c{header.series.trimmed(), header.billNo.trimmed(), {}};
    if (kind_.workingLines.savedByCounter)
        c.sources = OpenOrderCopy(db_, seriesLock(), c.series, c.number, computer_);
    else
        OpenWorkingCopy(db_, seriesLock(), kind_.workingLines, c.series, c.number, computer_);
    // Set after the copy has been opened, so if opening throws there is no copy on record to
    // release or put in place.
    copy_ = c;
    return true;
}

// For callers that have read the header themselves. With false it serves as a plain reset of copy,
// claim, stamp and flags, which is how keepAsNew uses it.
void SaleLineEntry::documentLoaded(bool stored) {
    load([stored] { return stored; });
}

// Lets go of the open copy. An unchanged copy is deleted; for a changed one just the record in
// copy_ is cleared, and its lines remain in the table as this workstation's work.
void SaleLineEntry::releaseCopy() {
    if (!copy_) return;
    const Copy c = *copy_;
    // A changed copy stays this workstation's lines until it is settled.
    if (copyDiffers(c)) {
        copy_.reset();
        return;
    }
    dropCopy();
}

bool SaleLineEntry::copyDiffers(const Copy& c) const {
    return kind_.workingLines.savedByCounter
               ? OrderCopyDiffers(db_, c.series, c.number, computer_)
               : WorkingCopyDiffers(db_, kind_.workingLines, c.series, c.number, computer_);
}

bool SaleLineEntry::copyOpen() const {
    // A stored order is shown on its counter "B"; another counter shows drafts.
    if (kind_.workingLines.savedByCounter && lineCounter() != kOrderCopyCounter) return false;
    // The copy counts as open just while the header still shows its number and series. If the
    // operator types another number after loading, this turns false and the methods treat the
    // lines as drafts.
    return copy_ && copy_->number.compare(header.billNo.trimmed(), Qt::CaseInsensitive) == 0 &&
           copy_->series.compare(header.series.trimmed(), Qt::CaseInsensitive) == 0;
}

bool SaleLineEntry::copyChanged() const { return copyOpen() && copyDiffers(*copy_); }

// Number, series and lock come from the copy and not from the header, because load() calls
// releaseCopy() when the header may already name the next document.
void SaleLineEntry::dropCopy() {
    if (!copy_) return;
    const Copy c = *copy_;
    const LockKey lock = locks::documentSeries(
        kind_.headerTable, kind_.stampSeries.isEmpty() ? c.series : kind_.stampSeries);
    if (kind_.workingLines.savedByCounter)
        DropOrderCopy(db_, lock, c.series, c.number, computer_);
    else
        DropWorkingCopy(db_, lock, kind_.workingLines, c.series, c.number, computer_);
    copy_.reset();
}

// Replaces the stored lines with the copy. load() must have opened the copy, or this throws. copy_
// stays set afterwards.
void SaleLineEntry::putCopyInPlace() {
    if (!copy_) throw AppError(QStringLiteral("The document's lines were not opened for change."));
    if (kind_.workingLines.savedByCounter)
        PutOrderCopyInPlace(db_, copy_->series, copy_->number, computer_, copy_->sources);
    else
        PutWorkingCopyInPlace(db_, kind_.workingLines, copy_->series, copy_->number, computer_);
}

// Deletes a stored document's lines together with its copy, and throws if load() opened none. For
// kinds other than orders the batches concerned are returned; for orders the result is empty.
DraftBatches SaleLineEntry::deleteWithCopy() {
    if (!copy_) throw AppError(QStringLiteral("The document's lines were not opened for change."));
    if (!kind_.workingLines.savedByCounter)
        return DeleteWithWorkingCopy(db_, kind_.workingLines, copy_->series, copy_->number,
                                     computer_);
    // Order lines move no stock: the stored lines and the copy just go.
    db_.execCount(QStringLiteral("DELETE FROM Sld WHERE Billno = ? AND Rec_Type = ? AND SR = ? "
                                 "AND COUNTERNO = 'B'"),
                  {copy_->number, kind_.recType, copy_->series});
    // The copy's lines go from the table, while copy_ itself stays set.
    DropOrderCopyLines(db_, copy_->series, copy_->number, computer_);
    return {};
}

// A stored document is claimed against the stamp noted at load, taken as 0 if there was none; a
// new one passes no stamp at all. The result waits in claimed_ until keepClaim() makes it the
// loaded stamp, or a failed change drops it.
void SaleLineEntry::claimDocument(bool stored, const QString& token, GuardedAction action) {
    claimed_ = ClaimDocument(db_, guardedKind(), stampSeries(), header.billNo,
                             stored ? std::optional<int>(loadedStamp.value_or(0)) : std::nullopt,
                             token, action);
}

// Compares stamps without claiming anything. If the document was loaded at stamp 3 and now stands
// at 4, it throws DocumentChangedElsewhere.
void SaleLineEntry::refuseChangedElsewhere() const {
    if (ReadDocumentStamp(db_, guardedKind(), stampSeries(), header.billNo) !=
        loadedStamp.value_or(0))
        throw DocumentChangedElsewhere(guardedKind(), header.billNo);
}

// Call this after the transaction has committed. Taken over earlier, the new stamp would survive a
// rollback, and the next comparison would fail against the database's older stamp. Without a claim
// it does nothing.
void SaleLineEntry::keepClaim() {
    if (!claimed_) return;
    loadedStamp = claimed_;
    claimed_.reset();
}

LockKey SaleLineEntry::seriesLock() const {
    return locks::documentSeries(kind_.headerTable, stampSeries());
}

KeptAsNew SaleLineEntry::keepAsNew(const DocumentNumbering& numbering, const QString& lineSeries,
                                   const std::optional<QString>& counter) {
    const WorkingLineKind& k = kind_.workingLines;
    // The old number, series and copy state are taken now, because the header changes at the end
    // and copyOpen() compares against it.
    const QString from = header.billNo.trimmed(), fromSeries = header.series.trimmed();
    const QString toSeries = lineSeries.trimmed();
    const bool copy = copyOpen();
    const QString toStamps = kind_.stampSeries.isEmpty() ? toSeries : kind_.stampSeries;
    KeptAsNew out = RunAction(db_, [&](UnitOfWork& uow) {
        // Both the old and the new series are locked before the number is chosen and lines move
        // between them.
        uow.lock({seriesLock(), locks::documentSeries(kind_.headerTable, toStamps)});
        KeptAsNew kept;
        kept.number =
            FreshDocumentNumber(db_, numbering, guardedKind(), toStamps, k, fromSeries, toSeries);
        kept.counter = counter;
        // Orders kept as new go to counter "1", whatever counter was passed in.
        if (k.savedByCounter) kept.counter = QStringLiteral("1");
        // An open copy is turned into lines of the new number; without one, the workstation's own
        // working lines are renumbered. The result is still under the old series in either case.
        if (copy && k.savedByCounter)
            OrderCopyAsNew(db_, fromSeries, from, kept.number, *kept.counter, computer_);
        else if (copy)
            WorkingCopyAsNew(db_, k, fromSeries, from, kept.number, computer_);
        else
            MoveWorkingLines(db_, k, fromSeries, computer_, from, kept.number);
        // Number first, then series, then counter: this step finds the lines by their new number
        // in the old series, and the counter step below finds them in the new one.
        MoveWorkingLinesToSeries(db_, k, computer_, kept.number, fromSeries, toSeries);
        if (kept.counter && !k.savedByCounter)
            SetWorkingLinesCounter(db_, k, toSeries, computer_, kept.number, *kept.counter);
        return kept;
    });
    // The transaction has succeeded, so the old copy no longer exists under its old key. Clearing
    // copy_ first keeps documentLoaded below from comparing or dropping it.
    copy_.reset();
    header.billNo = out.number;
    header.series = toSeries;
    if (out.counter) header.counter = *out.counter;
    // The new number has no stored document yet, so opened and the loaded stamp are reset.
    documentLoaded(false);
    return out;
}

// --- Drafts ------------------------------------------------------------------------

bool SaleLineEntry::hasDraft() const {
    // An open copy counts as a draft once it differs from the stored lines; having been opened is
    // not enough. Without a copy, working lines under this number are looked for, and orders are
    // narrowed to the counter on screen.
    if (header.billNo.trimmed().isEmpty()) return false;
    if (copyOpen()) return copyChanged();
    return HasWorkingDraft(db_, kind_.workingLines, header.series, computer_, header.billNo,
                           kind_.workingLines.savedByCounter ? header.counter : QString());
}

// Mirrors hasDraft(): the open copy is dropped if there is one, otherwise the working lines of
// this number go. A blank number does nothing.
void SaleLineEntry::discardDraft() {
    if (header.billNo.trimmed().isEmpty()) return;
    if (copyOpen()) {
        dropCopy();
        return;
    }
    DiscardWorkingDraft(db_, seriesLock(), kind_.workingLines, header.series, computer_,
                        header.billNo, {},
                        kind_.workingLines.savedByCounter ? header.counter : QString());
}

// Lines parked on the other counters are kept there on purpose: only the
// counter the screen is on is asked about.
bool SaleLineEntry::hasLeftDraft() const {
    return HasWorkingDraft(db_, kind_.workingLines, header.series, computer_, QString(),
                           kind_.workingLines.savedByCounter ? header.counter : QString());
}

// Uses the same series, computer and counter as hasLeftDraft(), so what is discarded is what the
// operator was asked about.
void SaleLineEntry::discardLeftDrafts() {
    DiscardWorkingDraft(db_, seriesLock(), kind_.workingLines, header.series, computer_, QString(),
                        {}, kind_.workingLines.savedByCounter ? header.counter : QString());
}

// An optional callback that add() and remove() run as the first step of their transaction.
// Whatever it throws stops the change before a line is written, and a claim made in it is kept by
// keepClaim() after the commit.
void SaleLineEntry::guardLineChange() {
    if (lineGuard) lineGuard();
}

QString SaleLineEntry::lineCounter() const {
    // A stored order's lines (counter "B") are changed through the copy.
    if (kind_.workingLines.savedByCounter &&
        header.counter.trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
        return kOrderCopyCounter;
    // For kinds that are not saved by counter, "B" is an ordinary counter and passes through
    // unchanged.
    return header.counter.trimmed();
}

bool SaleLineEntry::savedDocument() const {
    // headerTable comes from the program's kinds, never from input.
    return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kind_.headerTable +
                          QStringLiteral(" WHERE BillNo = ? AND Sr = ?"),
                      {header.billNo.trimmed(), header.series.trimmed()})
               .toInt() > 0;
}

// Builds the condition that selects this document's lines and appends the values for its
// placeholders in the same order: number, record type, series, counter if asked for, computer. A
// caller must place its own parameters before or after params exactly as its SQL places the key.
// Without withCounter, lines on the document's other counters match too.
QString SaleLineEntry::lineKey(bool withCounter, QVariantList& params) const {
    QString sql = QStringLiteral("Billno = ? AND Rec_Type = ? AND SR = ?");
    params << header.billNo.trimmed() << kind_.recType << header.series.trimmed();
    if (withCounter) {
        sql += QStringLiteral(" AND COUNTERNO = ?");
        params << lineCounter();
    }
    // Working lines stay the workstation's even under a number another
    // workstation has saved meanwhile; a stored document shown is its
    // working copy, never its stored lines.
    sql += QStringLiteral(" AND ") +
           WorkingLinesSeenSql(kind_.workingLines, false, QStringLiteral("Sld"));
    params << computer_;
    return sql;
}

int SaleLineEntry::nextLineSrno() const {
    try {
        QVariantList p;
        const QString key = lineKey(true, p);
        return int(NullVal(
                   db_.scalar(QStringLiteral("SELECT MAX(Srno) FROM Sld WHERE ") + key, p))) +
               1;
    } catch (const AppError&) {
        return 1;
    }
}

// Wraps addLine() and turns its exceptions into a message and a box to focus, with written left
// false. Each path drops the claim, because the stamp it holds was rolled back with the
// transaction. The specific exception types stand before AppError since handlers are tried in
// order.
AddResult SaleLineEntry::add() {
    changedElsewhere = false;
    claimed_.reset();
    try {
        return addLine();
    } catch (const FigureRefusedError& e) {
        claimed_.reset();
        tellApp(e.text(), Icon::Critical);
        AddResult out;
        out.focus = e.box;
        return out;
    } catch (const LineRefused& e) {
        claimed_.reset();
        tellApp(e.text(), Icon::Critical);
        AddResult out;
        out.focus = EntryBox::None;
        return out;
    } catch (const UnknownBatch& e) {
        claimed_.reset();
        tellApp(e.text(), Icon::Critical);
        AddResult out;
        out.focus = EntryBox::Batch;
        return out;
    } catch (const DocumentChangedElsewhere&) {
        // Nothing was written; the screen asks what to do with its lines.
        claimed_.reset();
        changedElsewhere = true;
        AddResult out;
        out.focus = EntryBox::None;
        return out;
    } catch (const AppError& e) {
        claimed_.reset();
        // Nothing was written: the line's transaction rolled back.
        TellError(e.text());
        AddResult out;
        out.focus = EntryBox::None;
        return out;
    }
}

AddResult SaleLineEntry::addLine() {
    AddResult out;
    // Quantity or rate may have been typed since the last total, and line.total is written to the
    // table below.
    updateTotal();
    const QDate date = DateFromText(header.dateText);
    if (!date.isValid()) {
        tellApp(QStringLiteral("Invalid Date !!"), Icon::None);
        out.focus = EntryBox::Date;
        return out;
    }
    const QString icode = line.icode.trimmed();
    if (db_.rows(QStringLiteral("SELECT ICode FROM Product WHERE ICode = ? LIMIT 1"), {icode})
            .isEmpty()) {
        tellApp(QStringLiteral("Invalid Item Code !!"), Icon::Critical);
        out.focus = EntryBox::ICode;
        return out;
    }
    // The header is checked with each line because its discount rate goes into the line's net sale
    // rate.
    std::optional<EntryFigureRefused> refused = checkHeaderFigures();
    if (!refused) refused = checkLineFigures();
    if (refused) {
        tellApp(refused->text, Icon::Critical);
        out.focus = refused->box;
        return out;
    }
    // A row with no quantity gets past this test, so the operator is told about the quantity
    // further down instead of being shown batches.
    if (kind_.emptyBatch == SaleDocumentKind::EmptyBatch::ShowBatchList &&
        line.qty + line.free > 0 && line.bhno.trimmed().isEmpty()) {
        // No batch chosen: the item's batches are listed, nothing is written.
        fillBatchList();
        out.showBatchList = true;
        out.focus = EntryBox::BatchList;
        return out;
    }
    // The batch: the one typed, else the item's first by purchase bill, else "*".
    // Goods that move name a batch the item has, as it is stored.
    if (kind_.storedBatch && !line.bhno.trimmed().isEmpty()) {
        // The match may differ in spelling from what was typed; the stored form replaces it so
        // that the exact comparisons on BHNO below find the row.
        const std::optional<QString> stored = StoredBatchOf(db_, icode, line.bhno);
        if (!stored) {
            tellApp(UnknownBatchText(icode, line.bhno), Icon::Critical);
            out.focus = EntryBox::Batch;
            return out;
        }
        line.bhno = *stored;
    }
    QList<QVariantList> batch;
    if (!line.bhno.trimmed().isEmpty()) {
        batch =
            db_.rows(QStringLiteral("SELECT NRATE FROM Batch WHERE ICode = ? AND BHNO = ? LIMIT 1"),
                     {icode, line.bhno.trimmed()});
    } else {
        // The second column is needed here alone, to learn which batch was picked; above, the
        // batch is already known.
        batch = db_.rows(QStringLiteral("SELECT NRATE, BHNO FROM Batch WHERE ICode = ? "
                                        "ORDER BY Billno, id LIMIT 1"),
                         {icode});
        line.bhno = batch.isEmpty() ? QStringLiteral("*") : NullText(batch[0][1]);
    }
    // The batch's NRATE becomes the line's net purchase rate. With no batch row, pnRate keeps its
    // current value.
    if (!batch.isEmpty()) line.pnRate = NullVal(batch[0][0]);
    const double rate = line.rate, disc = line.disc;
    // The line discount is taken off first and the bill discount off what remains. A rate of 100
    // with 10 on the line and 5 on the bill gives 90 and then 85.5, not 85.
    const double r = rate - rate * disc * 0.01;
    const double netSRate = r - r * header.discRate * 0.01;
    const double qty = line.qty, free = line.free;
    // Free goods alone are enough: quantity 0 with 2 free passes.
    if (qty + free <= 0) {
        tellApp(QStringLiteral("Invalid Qty !!"), Icon::Critical);
        out.focus = EntryBox::Qty;
        return out;
    }

    if (rate <= 0) {
        if (kind_.zeroRateRefused) {
            tellApp(QStringLiteral("Zero Rate !!"), Icon::Critical);
            out.focus = EntryBox::Qty;
            return out;
        }
        // Told before the line's transaction starts; the line is still written.
        tellApp(QStringLiteral("Zero Rate !!"), Icon::Information);
    }
    const TaxCodeTerms tax = ReadTaxCode(db_, line.taxCode);
    double idisc = tax.inclusive ? tax.share : 0;
    // irate is the rate without the tax contained in it. At rate 200 with a share of 10 it is 180;
    // for a code that is not inclusive idisc is 0 and irate equals the rate.
    double irate = rate - rate * idisc * 0.01;
    if (kind_.inclusive == SaleDocumentKind::Inclusive::EveryCodeRounded) {
        // Each line its own: a line at rate 0 or without a Tax row carries 0.
        const bool priced = rate > 0 && tax.found;
        // Here the share is taken off whether or not the code is marked inclusive, and irate is
        // rounded as well.
        idisc = priced ? tax.share : 0;
        irate = priced ? RoundHalfEven(rate - rate * tax.share / 100) : 0;
    }
    // Stays blank unless lineOwnBatch finds the batch; it is written by the separate UPDATE after
    // the line.
    QString acType;
    if (kind_.lineOwnBatch) {
        // The line's own batch gives its lot, dates, style and type, never
        // the batch looked at before.
        const QList<QVariantList> own =
            db_.rows(QStringLiteral("SELECT LotNo, SR, SSize, Colour, Mfg, Exp, Style FROM Batch "
                                    "WHERE ICode = ? AND BHNO = ? LIMIT 1"),
                     {icode, line.bhno.trimmed()});
        // Cleared before the result is looked at, so a batch without a row leaves these blank.
        // Size and colour are not cleared, because a value already in the row takes priority over
        // the batch's.
        line.lotNo.clear();
        line.style.clear();
        line.exp.clear();
        line.mfg.clear();
        if (!own.isEmpty()) {
            line.lotNo = NullText(own[0][0]);
            acType = NullText(own[0][1]);
            if (line.size.isEmpty()) line.size = NullText(own[0][2]);
            if (line.colour.isEmpty()) line.colour = NullText(own[0][3]);
            line.mfg = NullText(own[0][4]);
            line.exp = NullText(own[0][5]);
            line.style = NullText(own[0][6]);
        }
        // Makes an edit write the values just read; otherwise the UPDATE below would leave the
        // stored ones in place.
        batchChosen_ = true;
    }
    const double netPRate = line.pnRate;
    const bool editing = mode.toUpper() == QLatin1String("EDIT");
    const QVariant vdate = SqlDateParam(date);
    const QString bhno = line.bhno.trimmed();
    // Free goods move stock like sold ones, so both go into the stock columns, while the amounts
    // further down use the quantity alone.
    const LineStockColumns entered = StockColumnsOf(kind_.recType, qty + free);

    // A line added to a working copy moves no stock before the save.
    const QVariant copyWork = copyOpen() ? QVariant(1) : QVariant(QMetaType(QMetaType::Int));
    // The guard, the line, its batch details, the stock and the check of the totals form one
    // transaction. A throw from any of them undoes the whole line.
    RunAction(db_, [&](UnitOfWork&) {
        guardLineChange();
        // A batch deleted since it was read is not written.
        if (kind_.storedBatch) RequireStoredBatch(db_, icode, bhno);
        QList<QPair<QString, QString>> touched{{icode, bhno}};
        if (editing && kind_.movesStock) {
            // A line moved to another batch gives the old one its stock back.
            const QList<QVariantList> old =
                db_.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE id = ?"), {editId});
            // The old batch is read before the UPDATE, which overwrites it; afterwards there would
            // be no way to tell which batch to recompute.
            if (!old.isEmpty()) touched.append({NullText(old[0][0]), NullText(old[0][1])});
        }
        if (editing) {
            QVariantList p;
            // The line keeps its stored lot, size, colour and dates unless a
            // batch was chosen again during the change.
            const QString held = batchChosen_ ? QStringLiteral(
                                                    ", LotNo = ?, SSize = ?, Colour = ?, Mfg = ?, "
                                                    "Exp = ?")
                                              : QString();
            // These values must follow the order of the SET list below, then the held columns,
            // then the key's parameters and last the id.
            QVariantList values{vdate,
                                header.acNo,
                                header.acName,
                                icode,
                                line.iname,
                                bhno,
                                qty,
                                free,
                                rate,
                                disc,
                                line.total,
                                line.taxCode,
                                line.extra,
                                entered.in,
                                entered.out,
                                netSRate,
                                netPRate,
                                qty * netSRate,
                                qty * netPRate,
                                irate,
                                irate * qty,
                                header.salesman,
                                idisc,
                                line.remark};
            // Must test the same flag as held above; otherwise values and placeholders no longer
            // pair up.
            if (batchChosen_)
                values << line.lotNo << line.size << line.colour << line.mfg << line.exp;
            // The counter is left out, so a line can be edited whichever of the document's
            // counters it stands on. The key joined to the id keeps the change within this
            // workstation's lines of this document.
            const QString key = lineKey(false, p);
            db_.execCount(
                QStringLiteral("UPDATE Sld SET Vdate = ?, Acno = ?, Acname = ?, ICode = ?, "
                               "Iname = ?, Bhno = ?, Qnty = ?, Free = ?, Rate = ?, Disc = ?, "
                               "Total = ?, Tax = ?, Extra1 = ?, STKIN = ?, STKOUT = ?, "
                               "NetSRate = ?, NetPRate = ?, NetSAmt = ?, NetPAmt = ?, IRATE = ?, "
                               "ITotal = ?, ACTYPE = '', SMan = ?, IDISC = ?, REMARK = ?") +
                    held + QStringLiteral(" WHERE ") + key + QStringLiteral(" AND id = ?"),
                values + p + QVariantList{editId});
        } else {
            // A new line merges with lines of its own counter, never with one on another counter.
            QVariantList p;
            const QString key = lineKey(true, p);
            // Merging by item and batch ignores the rate, and the merged line takes the new one: 2
            // pieces at 50 followed by 3 at 60 become 5 at 60, total 300. Under the other rule a
            // different rate, size or colour gives a separate line.
            const bool byBatch = kind_.merge == SaleDocumentKind::Merge::ItemBatch;
            const QList<QVariantList> same =
                byBatch
                    ? db_.rows(QStringLiteral("SELECT id, Qnty, Free FROM Sld WHERE ") + key +
                                   QStringLiteral(" AND ICode = ? AND Bhno = ? ORDER BY Srno "
                                                  "LIMIT 1"),
                               p + QVariantList{icode, bhno})
                    : db_.rows(QStringLiteral("SELECT id, Qnty, Free FROM Sld WHERE ") + key +
                                   QStringLiteral(" AND ICode = ? AND Rate = ? AND "
                                                  "COALESCE(SSize, '') = ? AND COALESCE(Colour, "
                                                  "'') = ? AND Bhno = ? ORDER BY Srno LIMIT 1"),
                               p + QVariantList{icode, rate, line.size, line.colour, bhno});
            if (!same.isEmpty()) {
                // Quantity and free goods add up; the derived columns follow them.
                const double q = NullVal(same[0][1]) + qty;
                const double f = NullVal(same[0][2]) + free;
                // Worked out from the combined quantity: 2 pieces with 1 free stored, plus 3
                // typed, gives stock columns for 6.
                const LineStockColumns merged = StockColumnsOf(kind_.recType, q + f);
                line.total = q * rate;
                db_.execCount(
                    QStringLiteral(
                        "UPDATE Sld SET Vdate = ?, Acno = ?, Acname = ?, ICode = ?, Iname = ?, "
                        "Bhno = ?, Qnty = ?, Free = ?, Rate = ?, Disc = ?, Total = ?, Tax = ?, "
                        "Extra1 = ?, STKIN = ?, STKOUT = ?, NetSRate = ?, NetPRate = ?, "
                        "NetSAmt = ?, NetPAmt = ?, IRATE = ?, ITotal = ?, LotNo = ?, ACTYPE = '', "
                        "SMan = ?, IDISC = ?, SSize = ?, Colour = ?, Mfg = ?, Exp = ?, REMARK = ? "
                        "WHERE id = ?"),
                    {vdate,
                     header.acNo,
                     header.acName,
                     icode,
                     line.iname,
                     bhno,
                     q,
                     f,
                     rate,
                     disc,
                     q * rate,
                     line.taxCode,
                     line.extra,
                     merged.in,
                     merged.out,
                     netSRate,
                     netPRate,
                     q * netSRate,
                     q * netPRate,
                     irate,
                     irate * q,
                     line.lotNo,
                     header.salesman,
                     idisc,
                     line.size,
                     line.colour,
                     line.mfg,
                     line.exp,
                     line.remark,
                     same[0][0]});
            } else {
                // WorkCopy is 1 for a line added to an open copy and null for a draft line. Extra1
                // is parsed as a number first, and text that cannot be parsed counts as 0. The
                // line number is taken inside this transaction.
                db_.exec(
                    QStringLiteral(
                        "INSERT INTO Sld (Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, "
                        "Free, Rate, Disc, Total, Tax, Rec_Type, Srno, Extra1, STKIN, STKOUT, SR, "
                        "COUNTERNO, NetSRate, NetPRate, NetSAmt, NetPAmt, IRATE, ITotal, LotNo, "
                        "ACTYPE, SMan, IDISC, SSize, Colour, Mfg, Exp, REMARK, ComputerName, "
                        "WorkCopy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {header.billNo.trimmed(),
                     vdate,
                     header.acNo,
                     header.acName,
                     icode,
                     line.iname,
                     bhno,
                     qty,
                     free,
                     rate,
                     disc,
                     line.total,
                     line.taxCode,
                     kind_.recType,
                     nextLineSrno(),
                     PlainNumber(ParseNumberEntry(line.extra).value_or(0)),
                     entered.in,
                     entered.out,
                     header.series.trimmed(),
                     lineCounter(),
                     netSRate,
                     netPRate,
                     qty * netSRate,
                     qty * netPRate,
                     irate,
                     irate * qty,
                     line.lotNo,
                     header.salesman,
                     idisc,
                     line.size,
                     line.colour,
                     line.mfg,
                     line.exp,
                     line.remark,
                     computer_,
                     copyWork});
            }
        }
        if (kind_.lineOwnBatch) {
            // The batch's type and style, on the line just written.
            QVariantList p;
            const QString key = lineKey(false, p);
            // An edited line is known by its id. A new or merged one is found by item and batch,
            // so the document's other lines of that batch receive the same type and style, which
            // are the batch's own.
            const QString which = editing ? QStringLiteral(" AND id = ?")
                                          : QStringLiteral(" AND ICode = ? AND Bhno = ?");
            db_.execCount(
                QStringLiteral("UPDATE Sld SET ACTYPE = ?, STYLE = ? WHERE ") + key + which,
                QVariantList{acType, line.style} + p +
                    (editing ? QVariantList{editId} : QVariantList{icode, bhno}));
        }
        // Runs after the line is written and covers the batch it is on now and, for an edit, the
        // one it was on before.
        if (kind_.movesStock) UpdateDocumentStock(db_, touched);
        // The document's totals with this line must fit their columns.
        if (const auto refused = checkTotals(calcDocumentTaxes().bill))
            throw FigureRefusedError(*refused);
    });
    // RunAction has returned, so the change is committed and the claimed stamp can become the
    // loaded one. Below, the row goes back to new entry.
    keepClaim();
    out.written = true;
    mode = QStringLiteral("New");
    editId = 0;
    line.lastLoadedName.clear();
    clearLineEntry();
    out.focus = EntryBox::ICode;
    return out;
}

// Brings a line back into the entry row for change. If the id is not among this workstation's
// lines of the document, it returns false and leaves the current row alone.
bool SaleLineEntry::modify(qint64 id) {
    QVariantList p;
    const QString key = lineKey(false, p);
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT ICode, Iname, Bhno, Qnty, Free, Rate, Disc, Total, Tax, Extra1, "
                       "REMARK FROM Sld WHERE ") +
            key + QStringLiteral(" AND id = ?"),
        p + QVariantList{id});
    if (rows.isEmpty()) return false;
    const QVariantList& r = rows.first();
    // This also resets batchChosen_, so saving the edit without choosing a batch again keeps the
    // stored lot, size, colour and dates.
    clearLineEntry();
    mode = QStringLiteral("Edit");
    editId = id;
    // Fields are filled by position, so the order here must match the SELECT above.
    ReadFields(r, 0, line.icode, line.iname, line.bhno, line.qty, line.free, line.rate, line.disc,
               line.total, line.taxCode, line.extra, line.remark);
    line.lastLoadedName = line.iname;
    return true;
}

// Deletes one line after the operator agrees; any other answer returns before state changes.
// Failures are told or flagged as in add(), and false is returned for them as well as for an id
// that matched no line.
bool SaleLineEntry::remove(qint64 id) {
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to delete this entry ?"),
                      Icon::Critical) != Answer::Yes)
        return false;
    changedElsewhere = false;
    claimed_.reset();
    try {
        const bool removed = RunAction(db_, [&](UnitOfWork&) {
            guardLineChange();
            QVariantList p;
            const QString key = lineKey(false, p);
            QList<QPair<QString, QString>> touched;
            // The batch has to be read before the DELETE, since the deleted line is what names it.
            if (kind_.movesStock)
                for (const QVariantList& r :
                     db_.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE ") + key +
                                  QStringLiteral(" AND id = ?"),
                              p + QVariantList{id}))
                    touched.append({NullText(r[0]), NullText(r[1])});
            const int n = db_.execCount(
                QStringLiteral("DELETE FROM Sld WHERE ") + key + QStringLiteral(" AND id = ?"),
                p + QVariantList{id});
            if (!touched.isEmpty()) UpdateDocumentStock(db_, touched);
            // The remaining lines are taxed again within the same transaction, so a failure here
            // brings the deleted line back.
            calcDocumentTaxes();
            return n > 0;
        });
        keepClaim();
        return removed;
    } catch (const LineRefused& e) {
        claimed_.reset();
        tellApp(e.text(), Icon::Critical);
        return false;
    } catch (const DocumentChangedElsewhere&) {
        claimed_.reset();
        changedElsewhere = true;
        return false;
    } catch (const AppError& e) {
        claimed_.reset();
        TellError(e.text());
        return false;
    }
}

// Lists the document's lines from all its counters with the highest line number first, and builds
// two summaries in that same order.
SaleDocLineList SaleLineEntry::listDocumentLines() const {
    SaleDocLineList list;
    QVariantList p;
    const QString key = lineKey(false, p);
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT id, Srno, ICode, Iname, Bhno, Qnty, Free, Rate, Disc, Total, Tax, "
                       "Extra1, REMARK, COUNTERNO FROM Sld WHERE ") +
            key + QStringLiteral(" ORDER BY Srno DESC, id DESC"),
        p);
    for (const QVariantList& r : rows) {
        SaleDocLine l;
        ReadFields(r, 0, l.id, l.srno, l.icode, l.iname, l.bhno, l.qty, l.free, l.rate, l.disc,
                   l.total, l.taxCode, l.extra1, l.remark, l.counter);
        // Free goods count in the total but not in the summaries. A line of 2 with 1 free adds 3
        // here and appears below as " A1 : 2,"; the comma after the last entry stays.
        list.totalQty += l.qty + l.free;
        list.itemCodeSummary += QStringLiteral(" ") + l.icode + QStringLiteral(" : ") +
                                PlainNumber(l.qty) + QStringLiteral(",");
        list.itemNameSummary += QStringLiteral(" ") + l.iname + QStringLiteral(" : ") +
                                PlainNumber(l.qty) + QStringLiteral(",");
        list.lines.append(l);
    }
    return list;
}

// Tells whether the quantity wanted exceeds the stock: 1 if short, 0 if not. A blank batch is
// filled in for the caller with the same first batch by purchase bill that addLine would choose.
// The stock figure is handed back if a pointer is given.
int SaleLineEntry::checkStk(const QString& icode, QString& batch, double qty, double free,
                            double back, double* stock) const {
    const QString code = icode.trimmed();
    if (batch.trimmed().isEmpty()) {
        const QVariant first = db_.scalar(
            QStringLiteral("SELECT BHNO FROM Batch WHERE ICode = ? ORDER BY Billno, id LIMIT 1"),
            {code});
        if (first.isValid()) batch = NullText(first);
    }
    const SaleStock s = SaleLineStock(db_, code, batch, qty, free, back);
    if (stock) *stock = s.stock;
    return s.shortOf ? 1 : 0;
}

// Applies the item's scheme to the row and returns its caption. The text is empty when there is no
// scheme, the date lies outside its period, or the lookup fails. Free quantity and discount are
// overwritten just where the scheme applies them.
QString SaleLineEntry::scheme() {
    try {
        const std::optional<SchemeRow> s = FindItemScheme(db_, line.icode.trimmed());
        if (!s) return QString();
        // The document's date decides whether the scheme is running, not today's, so a back-dated
        // bill gets the scheme of its own day.
        const SchemeEffect e = ApplyScheme(s->terms, DateFromText(header.dateText), line.qty);
        if (!e.inPeriod) return QString();
        if (e.freeApplies) line.free = e.freeQty;
        if (e.discApplies) line.disc = e.discPercent;
        return SchemeCaption(s->terms);
    } catch (const AppError& e) {
        TellError(e.text());
        return QString();
    }
}

// --- Taxes and totals ------------------------------------------------------------

SaleLineEntry::Computed SaleLineEntry::compute() const {
    // Works from the lines in the table, not from the entry row, and writes nothing. ids and in
    // are filled together, one entry per line, and calcDocumentTaxes relies on out having the same
    // positions.
    Computed c;
    QVariantList p;
    // Kinds with everyCounter total the whole document; the others total the counter on screen.
    const QString key = lineKey(!kind_.everyCounter, p);
    const QList<QVariantList> rows =
        db_.rows(QStringLiteral("SELECT id, Srno, ICode, Bhno, Qnty, Rate, Disc, Total, Tax, IDISC "
                                "FROM Sld WHERE ") +
                     key + QStringLiteral(" ORDER BY Srno, id"),
                 p);
    QHash<QString, TaxCodeTerms> codes;
    double itemDiscount = 0;
    const double D = header.discRate;
    for (const QVariantList& r : rows) {
        TaxLineIn l;
        l.srno = int(NullVal(r[1]));
        l.icode = NullText(r[2]);
        ReadFields(r, 4, l.qty, l.rate, l.disc, l.total, l.taxCode, l.idisc);
        // Each tax code is read once per run. Trimming and upper case let "gst5 " and "GST5" share
        // an entry.
        const QString codeKey = l.taxCode.trimmed().toUpper();
        if (!codes.contains(codeKey)) codes.insert(codeKey, ReadTaxCode(db_, l.taxCode));
        l.tax = codes.value(codeKey);
        // Without its batch an MRP-taxed line's MRP counts as 0.
        if (l.tax.onMrp)
            l.mrp = NullVal(db_.scalar(
                QStringLiteral("SELECT MRP FROM Batch WHERE ICode = ? AND BHNO = ? LIMIT 1"),
                {l.icode, NullText(r[3])}));
        // The two discounts compound. A total of 200 with 10 percent off leaves 180, and an idisc
        // of 5 takes 9 more, so the line adds 29.
        const double t1 = l.total - l.total * l.disc * 0.01;
        itemDiscount += l.total * l.disc * 0.01 + t1 * l.idisc * 0.01;
        c.ids << r[0].toLongLong();
        c.in << l;
    }
    TaxBillIn bill;
    bill.discRate = D;
    bill.addCharge = header.addCharge;
    bill.advance = header.advance;
    // Any customer type other than "Local", a blank one included, is taxed as not local.
    bill.local =
        header.customerType.trimmed().compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0;
    bill.roundf = settings.roundf == 1;
    static const SaleOrderTaxRules orderRules;
    // Kinds without rules of their own are computed by the order rules. The call also fills c.out,
    // which the next step needs.
    c.totals.bill = ComputeBill(kind_.taxRules ? kind_.taxRules() : orderRules, c.in, bill, &c.out);
    if (kind_.settlesGst) c.totals.bill = AsSaved(c.totals.bill, c.out);
    c.totals.itemDiscount = itemDiscount;
    return c;
}

// For showing figures: neither the lines nor the totals member change.
SaleDocTotals SaleLineEntry::computeTotals() const { return compute().totals; }

// Recomputes the document, optionally writes each line's net and tax figures, and returns a
// reference to the totals member, which the next call overwrites. It throws FigureRefusedError
// when a header figure is refused, before anything is read or written.
const SaleDocTotals& SaleLineEntry::calcDocumentTaxes(bool writeLines) {
    // A discount no shop means is never written into the lines.
    if (const auto refused = checkHeaderFigures()) throw FigureRefusedError(*refused);
    const Computed c = compute();
    if (writeLines && kind_.lineTaxRewrite && !c.ids.isEmpty()) {
        // The lines are updated in one transaction, so a failure does not leave some of them with
        // new tax figures and others with old.
        RunAction(db_, [&](UnitOfWork&) {
            for (int i = 0; i < c.ids.size(); ++i) {
                const TaxLineOut& o = c.out[i];
                if (o.skipped) continue;  // no Tax row: its columns are not the pass's
                db_.execCount(
                    QStringLiteral("UPDATE Sld SET NetSRate = ?, NetSAmt = ?, TaxValue = ?, "
                                   "TaxAmt = ?, SGSTRATE = ?, SGSTAMT = ?, CGSTRATE = ?, "
                                   "CGSTAMT = ?, IGSTRATE = ?, IGSTAMT = ? WHERE id = ?"),
                    {o.netSRate, o.netSAmt, o.taxValue, o.taxAmt, o.sgstRate, o.sgstAmt, o.cgstRate,
                     o.cgstAmt, o.igstRate, o.igstAmt, c.ids[i]});
            }
        });
    }
    // Set last: if writing the lines throws, the previous totals remain.
    totals = c.totals;
    return totals;
}

// Selects its lines by the same counter rule as compute(), so the GST settled covers the lines
// that were totalled.
DocumentGst SaleLineEntry::settleDocumentGst() {
    QVariantList p;
    const QString key = lineKey(!kind_.everyCounter, p);
    return SettleDocumentGst(db_, key, p, LineGstRule::RateOfTaxable);
}

// Turns a discount in rupees into the header's percentage and recomputes. The base is the subtotal
// less the line discounts: 100 rupees on 1050 with 50 already off is 10 percent. A refused figure
// is returned with its box, and the old rate is kept.
std::optional<EntryFigureRefused> SaleLineEntry::discountFromRupees(double rupees) {
    if (auto text = FigureRefusal(FigureKind::Amount, rupees, QStringLiteral("Rs")))
        return EntryFigureRefused{*text, EntryBox::DiscRs};
    const SaleDocTotals t = computeTotals();
    // The last test guards the division. With no rupees or nothing left to discount, the rate
    // stays as it was and the totals are still recomputed.
    if (t.bill.subTotal > 0 && rupees > 0 && t.bill.subTotal - t.itemDiscount != 0) {
        const double percent = rupees * 100 / (t.bill.subTotal - t.itemDiscount);
        // More rupees than the lines are worth is no discount a shop gives.
        if (auto text = FigureRefusal(FigureKind::DiscountPercent, percent, kind_.discRateCaption))
            return EntryFigureRefused{*text, EntryBox::DiscRs};
        header.discRate = percent;
    }
    // While a saved document is on show, just the totals are refreshed and its lines are not
    // rewritten.
    calcDocumentTaxes(!showsSavedDocument());
    return std::nullopt;
}

// Checks the batches of the document's lines on all its counters at once; addLine checks just the
// line being written. Kinds without storedBatch skip it.
void SaleLineEntry::requireStoredBatches() const {
    if (!kind_.storedBatch) return;
    QVariantList p;
    const QString key = lineKey(false, p);
    RequireStoredBatchesOfLines(db_, QStringLiteral("Sld"), key, p);
}

// Looks at the current counter alone, through the copy's counter when a stored order is shown. A
// blank document number means no lines.
bool SaleLineEntry::hasLinesOnCounter() const {
    if (header.billNo.trimmed().isEmpty()) return false;
    QVariantList p;
    const QString key = lineKey(true, p);
    return !db_.rows(QStringLiteral("SELECT id FROM Sld WHERE ") + key + QStringLiteral(" LIMIT 1"),
                     p)
                .isEmpty();
}
