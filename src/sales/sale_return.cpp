/*
 * Saves, reads and deletes sale returns (credit notes), whose header lives in SalR and whose lines
 * live in Sld, and turns picked rows of the sale finder into return lines. A save runs its checks
 * first and reports a refusal in the outcome; then one transaction settles the number, the lines,
 * the header, the stock, the ledger and the queued log row. A delete asks the user and goes
 * through the same lock, guard, claim, posting and stock steps. Both work on the caller's
 * SaleLineEntry, whose header, opened flag and claim are put back or dropped when the transaction
 * fails. The edit log is forwarded to the main database only after the commit.
 */
#include "sales/sale_return.h"

#include "accounts/account_balance.h"
#include "billing/bill_customer.h"
#include "billing/sale_finder.h"
#include "billing/sale_lines.h"
#include "common/dates.h"
#include "common/entry_values.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "common/working_lines.h"
#include "db/app_context.h"
#include "db/series_locks.h"
#include "masters/customers.h"
#include "posting/document_gst.h"
#include "posting/ledger_posting.h"
#include "posting/posting_accounts.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"
#include "sales/sale_order.h"
#include "shell/computer_series.h"

namespace {

// A figure of the sale reference grid, as the program wrote it there.
double gridFigure(const QString& text) { return ParseNumberEntry(text, true).value_or(0); }

// Names the header table and is also part of the series lock key, so the numbering of a new
// return, its save and its delete all meet on the same lock.
const QString kTable = QStringLiteral("SalR");
const QString kAdjusted = QStringLiteral("Credit note adjusted in sale no.     :     ");

using Batches = QList<QPair<QString, QString>>;

// Gives the distinct item and batch pairs of a return's stored lines. The save calls it after the
// lines have taken their final number, since the query finds them by number and series.
Batches returnBatches(const Db& db, const QString& number, const QString& series) {
    Batches out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT DISTINCT ICode, Bhno FROM Sld WHERE Billno = ? AND "
                                "Rec_Type = 'L' AND SR = ? ORDER BY ICode, Bhno"),
                 {number, series}))
        out.append({NullText(r[0]), NullText(r[1])});
    return out;
}

// The sale bill the return refers to, and its date: the typed one, else
// that of the saved sale of that number (the first by id).
void writeReturnReference(const Db& db, const QString& number, const QString& series,
                          const SaleReturnSaveInput& in) {
    // An empty reference number is stored as NULL, not as an empty text. The date stays NULL when
    // none was typed and no sale of that number has a valid one, which also clears a date stored
    // earlier.
    const QString refNo = in.refNo.trimmed();
    QVariant refDate;
    if (const QDate typed = DateFromText(in.refDateText); typed.isValid())
        refDate = SqlDateParam(typed);
    else if (!refNo.isEmpty())
        if (const QDate sold = StoredDate(db.scalar(
                QStringLiteral("SELECT Vdate FROM Sale WHERE Billno = ? ORDER BY id LIMIT 1"),
                {refNo}));
            sold.isValid())
            refDate = SqlDateParam(sold);
    // This is an UPDATE by number and series, so the SalR row has to exist already; the save calls
    // it after its INSERT or UPDATE of the header.
    db.execCount(
        QStringLiteral("UPDATE SalR SET REFNO = ?, REFDATE = ? WHERE Billno = ? AND SR = ?"),
        {refNo.isEmpty() ? QVariant() : QVariant(refNo), refDate, number, series});
}

// The return's edit-log row, in the return's own transaction.
void queueLog(const Db& db, const SaleReturnContext& ctx, const QString& number, double billAmt,
              const QString& action, const QString& dateText, const QString& acName,
              const QString& remark) {
    // Without a main database nothing is queued, in step with the save and the delete, which then
    // skip the forwarding too.
    if (!ctx.mainDb.valid()) return;
    QueueViewLog(db,
                 ViewLogEntry{number, dateText, billAmt, action, QStringLiteral("Sale Return"),
                              acName, remark},
                 ctx.now, ctx.userName);
}

}  // namespace

// The series set for the computer, trimmed and in capitals: " a " gives "A". A computer without
// one works in series "L".
QString SaleReturnSeries(const Db& mainDb, const QString& computer) {
    const QString s = ComputerSeriesOf(mainDb, computer).trimmed().toUpper();
    return s.isEmpty() ? QStringLiteral("L") : s;
}

// The one description of how returns are numbered, shared by the proposal, the new working number
// and the save, so that all three count in the same way.
DocumentNumbering SaleReturnNumbering(const QString& series) {
    DocumentNumbering n;
    n.table = kTable;
    n.series = series.trimmed();
    n.width = 7;
    n.lineTables = {QStringLiteral("Sld")};
    return n;
}

// The number given here is a proposal. SaveSaleReturn settles the final one under the series lock
// and may move on to another.
QString NextSaleReturnNo(const Db& company, const QString& series) {
    return NextDocumentNumber(company, SaleReturnNumbering(series));
}

// Hands over the same series lock key that the save and the delete take, and a callback that works
// out the next number when it is asked for.
QString NewSaleReturnNo(const Db& company, const QString& series, const QString& computer) {
    const DocumentNumbering n = SaleReturnNumbering(series);
    return NewWorkingNumber(company, locks::documentSeries(kTable, n.series),
                            SaleReturnKind().workingLines, n.series, computer,
                            [&] { return NextDocumentNumber(company, n); });
}

// Finds the sales whose DRCRNo names this return. The match is by number alone, without the
// series. The blank check matters: an empty number would otherwise match the sales stored with an
// empty DRCRNo.
QList<AdjustingSale> SalesAdjustingReturn(const Db& company, const QString& returnNo) {
    QList<AdjustingSale> out;
    if (returnNo.trimmed().isEmpty()) return out;
    for (const QVariantList& r : company.rows(
             QStringLiteral("SELECT Billno, DrCr FROM Sale WHERE DRCRNo = ? ORDER BY Billno, id"),
             {returnNo.trimmed()}))
        out.append({NullText(r[0]), PlainNumber(NullVal(r[1]))});
    return out;
}

// Lists each sale with its amount on a line of its own: sale 12 adjusting 500 adds "12 - 500 |"
// between two line breaks. The spaces at both ends are part of the message.
QString AdjustedReturnText(const QList<AdjustingSale>& sales) {
    QString text = kAdjusted;
    for (const AdjustingSale& s : sales)
        text += QStringLiteral("\n ") + s.billNo + QStringLiteral(" - ") + s.drCr +
                QStringLiteral(" | \n");
    return text + QStringLiteral("    ");
}

// Names only the first sale of the list, the lowest Billno as the query sorts it; an empty list
// leaves just the caption.
QString AdjustedReturnDeleteText(const QList<AdjustingSale>& sales) {
    return kAdjusted + (sales.isEmpty() ? QString() : sales.first().billNo) +
           QStringLiteral("    ");
}

QString DeleteReturnQuestion(const QString& returnNo) {
    return DeleteEntryQuestion(returnNo);
}

// Refuses by throwing LineRefused, which the save and the delete turn into the outcome's refusal
// after the rollback. A number without a SalR row passes at once, so a return not yet saved can
// still have its lines deleted.
void GuardSaleReturn(const Db& company, const QString& returnNo, const QString& series,
                     int allowModify) {
    const QString number = returnNo.trimmed();
    if (company
            .scalar(QStringLiteral("SELECT COUNT(*) FROM SalR WHERE Billno = ? AND SR = ?"),
                    {number, series.trimmed()})
            .toInt() == 0)
        return;
    const QList<AdjustingSale> sales = SalesAdjustingReturn(company, number);
    // The adjustment is tested before the installation's lock on saved returns, so the user learns
    // which sale holds the return even where changes are barred altogether.
    if (!sales.isEmpty()) throw LineRefused(AdjustedReturnDeleteText(sales));
    if (allowModify == 1) throw LineRefused(kSavedReturnLocked);
}

std::optional<SaleReturnHeader> ReadSaleReturnHeader(const Db& company, const QString& returnNo,
                                                     const QString& series) {
    // The column order is a contract with the reads below: 0 to 2 are read singly, ReadFields
    // takes 3 (Acno) to 21 (REFNO) in the order of its arguments, and 22 is REFDATE. A column
    // added in the middle shifts every later field.
    const QList<QVariantList> rows = company.rows(
        QStringLiteral("SELECT Billno, SR, Vdate, Acno, Acname, Mobile, CUSTNAME, Add1, ADD2, "
                       "COUNTERNO, Pamt_type, CUSTTYPE, Samt, DiscRate, Discount, IGSTAMT, "
                       "SGSTAMT, CGSTAMT, SCHARGE, Bamt, RecAmt, REFNO, REFDATE FROM SalR WHERE "
                       "Billno = ? AND SR = ? ORDER BY id LIMIT 1"),
        {returnNo.trimmed(), series.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    SaleReturnHeader h;
    h.billNo = NullText(r[0]);
    h.series = NullText(r[1]);
    const QDate d = r[2].toDate();
    h.dateText = d.isValid() ? DateDMY(d) : QString();
    ReadFields(r, 3, h.acNo, h.acName, h.mobile, h.custName, h.add1, h.add2, h.counter, h.payType,
               h.customerType, h.samt, h.discRate, h.discAmt, h.igst, h.sgst, h.cgst, h.cess,
               h.bamt, h.recAmt, h.refNo);
    // The date goes through StoredDate, as in writeReturnReference, and not through toDate() as
    // Vdate does; an invalid one leaves the box empty.
    const QDate refDate = StoredDate(r[22]);
    h.refDateText = refDate.isValid() ? DateDMY(refDate) : QString();
    return h;
}

// Writes the customer's details under the mobile number in a transaction of its own, apart from
// the return's save. It gives false, with nothing written, when the mobile cannot serve as a key.
bool UpdateReturnCustomer(const Db& company, const ReturnCustomer& c) {
    const QString m = c.mobile.trimmed();
    // Nine characters are too few after trimming; ten or more go on to the key check.
    if (m.size() <= 9 || !CustomerMobileKey(m)) return false;
    using C = CustomerColumn;
    RunAction(company, [&](UnitOfWork& uow) {
        // The lock comes before LoadCustomer, so that two workstations entering the same new
        // mobile cannot both take the customer for new.
        uow.lock({CustomerMobileLock(m)});
        CustomerValues values{{C::Email, c.email}, {C::Name, c.name}, {C::Add1, c.add1},
                              {C::Add2, c.add2},   {C::Add3, c.add3}, {C::Area, c.area},
                              {C::City, c.city}};
        // A new customer starts without discount and points; an update keeps them.
        if (!LoadCustomer(company, m))
            values << CustomerValue{C::Disc, 0} << CustomerValue{C::OpPoint, 0};
        UpsertCustomerByMobile(company, uow, m, values);
    });
    return true;
}

std::optional<double> ReturnDiscountPercent(double rupees, double subTotal) {
    // A zero subtotal would be a division by zero, and an amount of zero or less has no rate to
    // show, so the caller gets no value. 50 off a subtotal of 1000 gives 5.
    if (rupees <= 0 || subTotal <= 0) return std::nullopt;
    return rupees * 100 / subTotal;
}

// Saves a new return or one opened for change. Refusals come back in the outcome with the box to
// focus; missing posting parameters, a return changed elsewhere and a lost connection are thrown.
// On failure inside the transaction the entry shows its old number again, so the user can correct
// and save once more.
SaleReturnOutcome SaveSaleReturn(SaleLineEntry& entry, const SaleReturnSaveInput& in,
                                 const SaleReturnContext& ctx) {
    SaleReturnOutcome out;
    const Db& db = entry.db();
    SaleDocHeader& h = entry.header;
    out.email = in.customer.email.trimmed();
    // An early look, before the user is bothered with other refusals. The claim inside the
    // transaction is what counts, as the return may still change between the two.
    if (entry.opened) entry.refuseChangedElsewhere();
    if (entry.listDocumentLines().lines.isEmpty()) {
        out.refusal = QStringLiteral("No Records For Save !! ");
        out.refusalIcon = Icon::Information;
        return out;
    }
    // The account by its name: a name without a Head row is refused, never
    // saved under another account's number.
    const std::optional<OrderAccount> acc = OrderAccountByName(db, h.acName);
    if (!acc) {
        out.refusal = QStringLiteral("Invalid Customer !!");
        out.focusAcName = true;
        return out;
    }
    const QDate date = DateFromText(h.dateText);
    if (!date.isValid()) {
        out.refusal = QStringLiteral("Invalid Date !!");
        out.refusalIcon = Icon::None;
        return out;
    }
    // The first failing figure wins: the header boxes, then the received amount, then the totals
    // computed from the lines. All of this happens before any lock is taken.
    std::optional<EntryFigureRefused> figure = entry.checkHeaderFigures();
    if (!figure)
        if (auto text = FigureRefusal(FigureKind::Amount, in.recAmt, entry.kind().advanceCaption))
            figure = EntryFigureRefused{*text, EntryBox::Advance};
    if (!figure) figure = entry.checkTotals(entry.computeTotals().bill);
    if (figure) {
        out.refusal = figure->text;
        out.focus = figure->box;
        return out;
    }
    // Thrown outside the try block, so it reaches the caller as an error and not as a refusal
    // text.
    if (!ctx.params) throw AppError(QStringLiteral("The posting parameters are missing."));
    const QString series = h.series.trimmed();
    // Kept apart from the header because the transaction may write a new number into h.billNo;
    // each failure path restores this one, and the outcome compares against it.
    const QString shown = h.billNo.trimmed();
    const QString customerType =
        h.customerType.trimmed().isEmpty() ? QStringLiteral("Local") : h.customerType.trimmed();
    // Anything other than "Cash", in whatever case, is stored as "Credit", an empty text included.
    const QString payType = in.payType.compare(QLatin1String("Cash"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("Cash")
                                : QStringLiteral("Credit");
    // These live outside the lambda because the outcome is built from them after the commit.
    Warnings warnings;
    bool modify = false;
    double oldAmount = 0;
    QString number;
    const bool wasOpened = entry.opened;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            // The series and ledger locks are asked for in one call, ahead of the first read of
            // SalR, so the number and the stored header cannot shift under another save of this
            // series.
            QList<LockKey> keys{locks::documentSeries(kTable, series)};
            keys << LedgerPostingLocks(kSaleReturnStatus);
            uow.lock(keys);
            // A rollback undoes the database but not these objects. Resetting them at the top lets
            // the block start from the state on the screen even if it is run more than once.
            warnings = Warnings{};
            h.billNo = shown;
            entry.opened = wasOpened;
            // Serves twice: an empty result tells that an opened return is gone, and Bamt is the
            // old total.
            const QList<QVariantList> stored =
                db.rows(QStringLiteral("SELECT Bamt FROM SalR WHERE Billno = ? AND SR = ?"),
                        {shown, series});
            modify = wasOpened;
            if (modify) {
                // The return opened is saved again only as it was loaded: one
                // deleted meanwhile does not come back.
                if (stored.isEmpty()) throw DocumentChangedElsewhere(guarded::saleReturn(), shown);
                // The guard and the claim both come before the first write, so a return adjusted
                // in a sale or changed elsewhere is refused with its lines untouched.
                GuardSaleReturn(db, shown, series, ctx.allowModify);
                entry.claimDocument(true, in.token);
                // The old total lets the day total take only the difference: a return of 1000
                // saved again at 800 adds -200.
                oldAmount = NullVal(stored[0][0]);
                number = shown;
            } else {
                // A number another workstation saved meanwhile: this
                // workstation's lines move on to the next free one.
                number = TakeDocumentNumber(db, uow, SaleReturnNumbering(series), shown,
                                            QStringLiteral("Rec_Type = 'L' AND SR = ? AND "
                                                           "ComputerName = ?"),
                                            {series, entry.computer()});
                // The entry gets its final number before it claims the document and works on the
                // lines; the claim, the taxes and the header row then agree on one number.
                h.billNo = number;
                entry.claimDocument(false, in.token);
            }
            // Goods come back only into batches the items have.
            entry.requireStoredBatches();
            // Every line rewritten with the document discount as it stands now;
            // this workstation's working lines then become the return's.
            const BillTotals t = entry.calcDocumentTaxes().bill;
            // The return's GST is its lines', to the paisa (read while they are
            // still this workstation's working lines).
            const DocumentGst gst = entry.settleDocumentGst();
            // A return opened for change: its working copy takes the stored
            // lines' place.
            if (modify)
                entry.putCopyInPlace();
            else
                MarkWorkingLinesSaved(db, SaleReturnKind().workingLines, series, number,
                                      entry.computer());
            out.billAmt = t.billAmt;
            const QVariant vdate = SqlDateParam(date);
            // One list feeds both statements, so its order must match the columns from Vdate to
            // CUSTTYPE in each. The UPDATE appends the key, the INSERT puts number, series and
            // time in front. The balance is the bill less the amount received: 1000 with 400
            // received stores 600.
            const QVariantList common{vdate,
                                      acc->acNo,
                                      acc->acName,
                                      t.subTotal,
                                      t.discAmt,
                                      gst.igst,
                                      gst.sgst,
                                      gst.cgst,
                                      gst.tax(),
                                      t.billAmt,
                                      ctx.userName,
                                      in.recAmt,
                                      t.billAmt - in.recAmt,
                                      h.discRate,
                                      payType,
                                      QStringLiteral("B"),
                                      in.customer.mobile.trimmed(),
                                      in.customer.name,
                                      in.customer.add1,
                                      in.customer.add2,
                                      t.included,
                                      t.cess,
                                      customerType};
            if (modify) {
                // InvTime and the card columns are left out, so a return saved again keeps the
                // time of its first save.
                db.execCount(
                    QStringLiteral("UPDATE SalR SET Vdate = ?, Acno = ?, Acname = ?, Samt = ?, "
                                   "Discount = ?, IGSTAMT = ?, SGSTAMT = ?, CGSTAMT = ?, TaxAmt = "
                                   "?, Bamt = ?, InvUser = ?, RecAmt = ?, BalAmt = ?, DiscRate = ?, "
                                   "Pamt_type = ?, COUNTERNO = ?, Mobile = ?, CUSTNAME = ?, "
                                   "Add1 = ?, ADD2 = ?, IDISCAMT = ?, SCHARGE = ?, CUSTTYPE = ? "
                                   "WHERE Billno = ? AND SR = ?"),
                    common + QVariantList{number, series});
            } else {
                db.execCount(
                    QStringLiteral(
                        "INSERT INTO SalR (Billno, SR, InvTime, CardNo, CardExpiry, Vdate, Acno, "
                        "Acname, Samt, Discount, IGSTAMT, SGSTAMT, CGSTAMT, TaxAmt, Bamt, "
                        "InvUser, RecAmt, BalAmt, DiscRate, Pamt_type, COUNTERNO, Mobile, "
                        "CUSTNAME, Add1, ADD2, IDISCAMT, SCHARGE, CUSTTYPE) VALUES (?, ?, ?, '', "
                        "'', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    QVariantList{number, series, InvoiceTimeText(ctx.now)} + common);
            }
            writeReturnReference(db, number, series, in);
            // Runs once the lines stand under their final number, because the batches to recompute
            // are read back from Sld.
            UpdateDocumentStock(db, returnBatches(db, number, series));
            // The posting is handed the number and no amounts, so the header has to be complete
            // before this call.
            PostSaleReturnLedger(db, uow, *ctx.params, number, warnings);
            // Written last, with the number and total as saved. The sale's reference number goes
            // into the remark.
            queueLog(db, ctx, number, out.billAmt,
                     modify ? QStringLiteral("Modify") : QStringLiteral("Create"), h.dateText,
                     acc->acName, in.refNo);
        });
    } catch (const LineRefused& e) {
        // The rollback has undone the rows; the header number, the opened flag and the claim live
        // in memory and are undone by hand. The other handlers below do the same.
        h.billNo = shown;
        entry.opened = wasOpened;
        entry.dropClaim();
        out.refusal = e.text();
        return out;
    } catch (const UnknownBatch& e) {
        h.billNo = shown;
        entry.opened = wasOpened;
        entry.dropClaim();
        out.refusal = e.text();
        out.focus = EntryBox::Batch;
        return out;
    } catch (const DocumentChangedElsewhere&) {
        // Restored like a refusal but thrown on, since the caller has to deal with a return that
        // no longer matches what is on the screen.
        h.billNo = shown;
        entry.opened = wasOpened;
        entry.dropClaim();
        throw;
    } catch (const AppError& e) {
        h.billNo = shown;
        entry.opened = wasOpened;
        entry.dropClaim();
        // A lost connection is the save token's to settle.
        if (const auto* lost = dynamic_cast<const DbError*>(&e); lost && lost->serverUnreachable())
            throw;
        out.refusal = QStringLiteral("Error :") + e.text();
        out.refusalIcon = Icon::None;
        return out;
    }
    // The claim is kept only now that the transaction is committed; the failure paths drop it
    // instead.
    entry.keepClaim();
    if (modify) entry.forgetCopy();
    out.done = true;
    out.number = number;
    // True when the number on the screen was already taken and the lines moved on. The user has to
    // be told, as the printed or noted number would be another one.
    out.renumbered = number.compare(shown, Qt::CaseInsensitive) != 0;
    out.action = modify ? QStringLiteral("Modify") : QStringLiteral("Create");
    // A re-save adds only what the return changed by.
    out.dayTotalAdd = modify ? out.billAmt - oldAmount : out.billAmt;
    // Posting warnings do not undo the save; they travel with a successful outcome.
    for (const QString& w : warnings.texts()) out.warnings << w;
    if (ctx.mainDb.valid()) ForwardViewLog(db, ctx.mainDb);
    return out;
}

// Deletes a saved return, or only this workstation's lines when the number has no header yet. The
// outcome has neither done nor a refusal when the user answers No.
SaleReturnOutcome DeleteSaleReturn(SaleLineEntry& entry, const SaleReturnContext& ctx,
                                   const QString& token) {
    SaleReturnOutcome out;
    const Db& db = entry.db();
    const QString number = entry.header.billNo.trimmed();
    const QString series = entry.header.series.trimmed();
    out.number = number;
    // Checked before the question so the user is not asked about a return that cannot go.
    // GuardSaleReturn repeats it under the lock, because a sale may adjust the return while the
    // question is open.
    const QList<AdjustingSale> sales = SalesAdjustingReturn(db, number);
    if (!sales.isEmpty()) {
        out.refusal = AdjustedReturnDeleteText(sales);
        return out;
    }
    if (prompts().ask(kAppTitle, DeleteReturnQuestion(number), Icon::Critical) != Answer::Yes)
        return out;  // No writes nothing
    if (!ctx.params) throw AppError(QStringLiteral("The posting parameters are missing."));
    Warnings warnings;
    QString acName, dateText = entry.header.dateText;
    bool removed = false;
    // Noted up front because it steers both the transaction and the clean-up after it, where the
    // copy is forgotten only once the commit has succeeded.
    const bool copy = entry.copyOpen();
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            QList<LockKey> keys{locks::documentSeries(kTable, series)};
            keys << LedgerPostingLocks(kSaleReturnStatus);
            uow.lock(keys);
            warnings = Warnings{};
            GuardSaleReturn(db, number, series, ctx.allowModify);
            const QList<QVariantList> head =
                db.rows(QStringLiteral("SELECT Bamt, Acname FROM SalR WHERE Billno = ? AND SR = ?"),
                        {number, series});
            // False for a new number without a SalR row. That choice decides on the claim, on the
            // lines that are visible to the delete, and on whether the log row is due.
            const bool saved = !head.isEmpty();
            // A stored return is deleted only as it was loaded.
            if (saved || entry.opened) entry.claimDocument(true, token, GuardedAction::Delete);
            // The log takes the amount and account name from the stored header, not from boxes the
            // user may have changed.
            if (saved) {
                out.billAmt = NullVal(head[0][0]);
                acName = NullText(head[0][1]);
            }
            Batches batches;
            int n = 0;
            if (copy) {
                // The stored lines and this workstation's copy of them go.
                batches = entry.deleteWithCopy();
            } else {
                // The saved return's lines and this workstation's working
                // lines go; another workstation's unsaved lines under the
                // number stay.
                const QString lines =
                    QStringLiteral("Billno = ? AND Rec_Type = 'L' AND SR = ? AND ") +
                    WorkingLinesSeenSql(SaleReturnKind().workingLines, saved,
                                        QStringLiteral("Sld"));
                const QVariantList params{number, series, entry.computer()};
                // The batches are read before the DELETE, as afterwards nothing tells which stock
                // to recompute. Both statements share one condition and one parameter list, so
                // they cover the same lines.
                for (const QVariantList& r :
                     db.rows(QStringLiteral("SELECT DISTINCT ICode, Bhno FROM Sld WHERE ") + lines +
                                 QStringLiteral(" ORDER BY ICode, Bhno"),
                             params))
                    batches.append({NullText(r[0]), NullText(r[1])});
                n = db.execCount(QStringLiteral("DELETE FROM Sld WHERE ") + lines, params);
            }
            db.execCount(QStringLiteral("DELETE FROM SalR WHERE Billno = ? AND SR = ?"),
                         {number, series});
            // Posting and stock follow the deletes, so they work from tables in which the return
            // is already gone.
            PostSaleReturnLedger(db, uow, *ctx.params, number, warnings);
            UpdateDocumentStock(db, batches);
            // Nothing is logged when neither a header nor a line was found. With an open copy n
            // stays 0 and the header alone decides.
            removed = saved || n > 0;
            if (removed)
                queueLog(db, ctx, number, out.billAmt, QStringLiteral("Remove"), dateText, acName,
                         QString());
        });
    } catch (const LineRefused& e) {
        entry.dropClaim();
        out.refusal = e.text();
        return out;
    } catch (const DocumentChangedElsewhere&) {
        entry.dropClaim();
        throw;
    } catch (const AppError& e) {
        entry.dropClaim();
        // A lost connection is the delete token's to settle.
        if (const auto* lost = dynamic_cast<const DbError*>(&e); lost && lost->serverUnreachable())
            throw;
        out.refusal = QStringLiteral("Error :") + e.text();
        out.refusalIcon = Icon::None;
        return out;
    }
    // The claim is dropped after success too, unlike in the save: the document it stood for no
    // longer exists.
    entry.dropClaim();
    if (copy) entry.forgetCopy();
    out.done = true;
    out.action = QStringLiteral("Remove");
    for (const QString& w : warnings.texts()) out.warnings << w;
    if (ctx.mainDb.valid()) ForwardViewLog(db, ctx.mainDb);
    return out;
}

// Adds a return line from a picked finder row. With a barcode the entry's own lot lookup takes
// over and its step is returned; otherwise the line is filled from the row and added here. A row
// that is no sale reference gives an empty step and leaves the entry alone.
EntryStep AddFromSaleReference(SaleLineEntry& e, const QStringList& row) {
    EntryStep step;
    if (!SaleReferenceOf(row)) return step;
    // The line carries the item and bill discounts of the sale as one figure: 5 and 2 become 7.
    // Text that is no number counts as 0.
    const double disc =
        gridFigure(row.value(FinderItemDisc)) + gridFigure(row.value(FinderBillDisc));
    const QString barcode = row.value(FinderBarcode).trimmed();
    if (!barcode.isEmpty()) {
        // Clearing comes first, since it would wipe the values set after it. The barcode goes into
        // the item code box, where the lookup expects it; quantity and rate of the row are not
        // carried over on this path.
        e.clearLineEntry();
        e.line.disc = disc;
        e.line.icode = barcode;
        return e.findBatchByLotNo();
    }
    auto fill = [&] {
        e.line.bhno = row.value(FinderBatch).trimmed();
        e.line.colour = row.value(FinderColour).trimmed();
        e.line.size = row.value(FinderSize).trimmed();
        e.line.qty = gridFigure(row.value(FinderQty));
        e.line.free = gridFigure(row.value(FinderFree));
        e.line.rate = gridFigure(row.value(FinderRate));
        e.line.disc = disc;
    };
    e.clearLineEntry();
    const QString code = row.value(FinderICode).trimmed();
    if (!code.isEmpty()) {
        // A code without an item still stays on the line, but name and tax code are then not
        // filled in, and it is left to add() to judge the line.
        const std::optional<SaleItemOfCode> item = SaleItemByCode(e.db(), code);
        e.line.icode = code;
        if (item) {
            e.line.iname = item->iname;
            e.line.taxCode = item->tax;
        }
    } else {
        // Without a code the item is looked up through its name, as if the user had left the name
        // box. The batch list is emptied because the batch comes from the sale row.
        e.line.iname = row.value(FinderIName).trimmed();
        e.leaveName();
        e.batchList.clear();
    }
    // Filled after the lookups, so that the batch, quantity, rate and discount of the sale have
    // the last word over anything a lookup put on the line.
    fill();
    const AddResult r = e.add();
    step.added = r.written;
    step.focus = r.focus;
    step.showBatchList = r.showBatchList;
    return step;
}

std::optional<SaleReference> SaleReferenceOf(const QStringList& row) {
    // A row that is too short, or the heading row itself, is no reference. After this test the
    // columns up to kSaleFinderColumns can be read.
    if (row.size() < kSaleFinderColumns || row == SaleFinderHeadings()) return std::nullopt;
    // The empty row and the totals row carry no bill number.
    const QString billNo = row.value(FinderBillNo).trimmed();
    if (billNo.isEmpty()) return std::nullopt;
    return SaleReference{billNo, row.value(FinderDate).trimmed()};
}

// Only a sale of kind "Credit" gives a credit return; any other kind, "CreditCard" included, gives
// "Cash", because the whole text is compared. No value means that no payment kind was found for
// the bill.
std::optional<QString> ReturnPayTypeOfSale(const Db& company, const QString& billNo) {
    const std::optional<QString> kind = SaleBillPaymentKind(company, billNo);
    if (!kind) return std::nullopt;
    return kind->compare(QLatin1String("Credit"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("Credit")
               : QStringLiteral("Cash");
}

// Looks for the number in every series, unlike the guard and the header read, which also match SR.
bool SaleReturnExists(const Db& company, const QString& returnNo) {
    if (returnNo.trimmed().isEmpty()) return false;
    return company
               .scalar(QStringLiteral("SELECT COUNT(*) FROM SalR WHERE Billno = ?"),
                       {returnNo.trimmed()})
               .toInt() > 0;
}

QString SaleReturnMailSubject(const QString& returnNo) {
    return QStringLiteral("Credit note copy, Credit note no.   & ") + returnNo;
}

QString SaleReturnMailBody() {
    // The mail's line breaks are bare carriage returns, and the company lines are read from the
    // globals at the time of the call.
    const QChar cr(13);
    return QStringLiteral(" Dear Customer, ") + QString(3, cr) +
           QStringLiteral("Please find attached file ") + QString(4, cr) +
           QStringLiteral(" This is system generated mail ") + QString(4, cr) + gCompanyName + cr +
           gCompanyAdd1 + cr + gCompanyAdd2;
}

// Gives the account names offered as the party: customer and supplier types, the listed groups and
// the cash account. Two accounts of the same name appear twice, in the order of their ids.
QStringList SaleReturnPartyNames(const Db& company) {
    QStringList groups{QStringLiteral("Sundry Debtors"), QStringLiteral("Sundry Creditors")};
    groups << acc::kCashBookGroups;
    // The cash account the screen opens on, whatever its group.
    QVariantList v{QString::fromLatin1(kCashAc.code)};
    for (const QString& g : groups) v << g;
    QStringList names;
    for (const QVariantList& r : company.rows(
             QStringLiteral("SELECT ACName FROM Head WHERE Acno = ? OR ACType IN ('C', 'S') OR "
                            "GName IN (%1) ORDER BY ACName, id")
                 .arg(QStringList(groups.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
             v))
        names << NullText(r.at(0));
    return names;
}
