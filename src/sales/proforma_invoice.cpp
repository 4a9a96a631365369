/*
 * Runs a proforma invoice from number to deletion. Entered lines go straight into Sld under the
 * header's number, so a save mostly recomputes totals, writes the PerForma row and hands the lines
 * over to the document. The entry object carries the header, the entry row, the working copy and
 * the claim, while documentRead tells a loaded proforma from a new one and steers numbering,
 * claims and locking. Line changes end in showLines, which rereads lines and totals. Writes run in
 * RunAction under the series lock, with the claim dropped beforehand and kept only after success.
 */
#include "sales/proforma_invoice.h"

#include "billing/bill_customer.h"
#include "billing/sale_lines.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "common/working_lines.h"
#include "db/series_locks.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"
#include "sales/sale_document_guard.h"

namespace {

// Used here for the lock's name only. The statements below spell the table out themselves, so a
// change here does not reach them.
const QString kPerForma = QStringLiteral("PerForma");
// The Rec_Type of the Sld rows handled here. The save repeats it as a literal 'M' when it takes a
// number, so the two must change together.
const QString kLineKind = QStringLiteral("M");

// A value as the line list shows it ("#0.00").
double asShown(double v) { return RoundHalfAway(v, 2); }

// Where the cursor goes for a figure the entry refused.
ProformaBox proformaBoxOf(EntryBox box) {
    switch (box) {
        case EntryBox::Qty:
            return ProformaBox::Qty;
        case EntryBox::Free:
            return ProformaBox::Free;
        case EntryBox::Rate:
            return ProformaBox::Rate;
        case EntryBox::Disc:
            return ProformaBox::Disc;
        case EntryBox::DiscRate:
            return ProformaBox::DiscRate;
        // Boxes with no case above, such as Advance, end here and name no box.
        default:
            return ProformaBox::None;
    }
}

// One lock for the whole series, not one for each proforma. Adding or removing a line, saving and
// deleting thus take turns, and a number or line serial worked out under the lock is not given out
// twice.
LockKey seriesLock() { return locks::documentSeries(kPerForma, kProformaInvoiceSr); }

// A proforma counts as stored once its header row exists. Lines in Sld alone do not make one,
// since a new proforma has lines before its first save.
bool headerExists(const Db& db, const QString& billNo) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM PerForma WHERE Billno = ? AND SR = ? LIMIT 1"),
                {billNo.trimmed(), kProformaInvoiceSr})
        .isValid();
}

using Batches = QList<QPair<QString, QString>>;

// The condition is pasted into the statement, so its placeholders and params must come in the same
// order. Call it before the rows are changed or deleted, because afterwards they no longer name
// the batches whose stock has to be updated. A batch used by two lines is listed twice.
Batches batchesOf(const Db& db, const QString& where, const QVariantList& params) {
    Batches out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ICode, Bhno FROM Sld WHERE ") + where, params))
        out.append({NullText(r.at(0)).trimmed(), NullText(r.at(1)).trimmed()});
    return out;
}

void tell(const QString& text, Icon icon = Icon::Critical) {
    prompts().tell(kAppTitle, text, icon);
}

}  // namespace

DocumentNumbering ProformaInvoiceNumbering() {
    return ProformaNumbering(kProformaInvoiceSr, kLineKind);
}

// A proposal only. It reserves nothing, so another workstation can still save the number first;
// the save settles the final one under the series lock.
QString NextProformaInvoiceNo(const Db& db) {
    return NextDocumentNumber(db, ProformaInvoiceNumbering());
}

// The switches are kept as text and become whole numbers here. The tests on AllowModify, Negative
// and FocusQty in this code compare with exactly 1, so another number counts as off.
ProformaSettings ProformaSettingsFrom(const Parameters& p) {
    ProformaSettings s;
    s.perForma = p.PerForma.trimmed();
    s.saleRate = p.SaleRate.trimmed();
    s.rptPerforma = p.RPTPerforma.trimmed();
    s.changeSaleRate = int(LeadingNumber(p.ChangeSaleRate));
    s.focusQty = int(LeadingNumber(p.FocusQty));
    s.allowModify = int(LeadingNumber(p.AllowModify));
    s.negative = int(LeadingNumber(p.Negative));
    return s;
}

// The order must match ProformaLineCells position by position: both hold 19 entries, from the item
// code at 0 to the line's id at 18.
QStringList ProformaLineHeadings() {
    return {QStringLiteral("ICODE"),  QStringLiteral("INAME"), QStringLiteral("BATCH"),
            QStringLiteral("QNTY"),   QStringLiteral("FREE"),  QStringLiteral("RATE"),
            QStringLiteral("DISC"),   QStringLiteral("TOTAL"), QStringLiteral("TAX"),
            QStringLiteral("SRNO"),   QStringLiteral("LOTNO"), QStringLiteral("MRP"),
            QStringLiteral("SRATE"),  QStringLiteral("nRATE"), QStringLiteral("SSIZE"),
            QStringLiteral("COLOUR"), QStringLiteral("MFG"),   QStringLiteral("EXP"),
            QStringLiteral("ID")};
}

// ProformaExportSheet picks cells by index, so inserting or moving one here shifts the columns of
// the exported sheet as well as those of the list.
QStringList ProformaLineCells(const ProformaInvoiceLine& l) {
    return {l.icode,
            l.iname,
            l.bhno,
            Money(l.qty),
            Money(l.free),
            Money(l.rate),
            Money(l.disc),
            Money(l.total),
            l.tax,
            QString::number(l.srno),
            l.lotNo,
            PlainNumber(l.mrp),
            PlainNumber(l.batchSRate),
            PlainNumber(l.batchNRate),
            l.size,
            l.colour,
            l.mfg,
            l.exp,
            QString::number(l.id)};
}

// Each line is turned into a ProformaListLine first, so only what that type carries can affect the
// result. The discount rate is passed in separately because it belongs to the header, not to a
// line.
BillTotals ProformaInvoiceTotals(const Db& db, const QList<ProformaInvoiceLine>& lines,
                                 double discRate) {
    // The purchase's computation with the batch's MRP; its GST split is not shown.
    return CalcPerformaTotals(db, QList<ProformaListLine>(lines.cbegin(), lines.cend()),
                              QStringLiteral("Local"), discRate);
}

SheetRows ProformaExportSheet(const QString& billNo, const QList<ProformaInvoiceLine>& lines) {
    SheetRows rows;
    rows << QStringList{QStringLiteral("BILLNO"), QStringLiteral("ICODE"), QStringLiteral("INAME"),
                        QStringLiteral("QNTY"),   QStringLiteral("RATE"),  QStringLiteral("TOTAL"),
                        QStringLiteral("UNIT"),   QStringLiteral("TAX"),   QStringLiteral("SRNO"),
                        QStringLiteral("LOTNO"),  QStringLiteral("BATCH"), QStringLiteral("MRP"),
                        QStringLiteral("SRATE"),  QStringLiteral("nRATE")};
    // An empty row parts the headings from the data. With no lines the sheet still has these two
    // rows.
    rows << QStringList();
    for (const ProformaInvoiceLine& l : lines) {
        const QStringList c = ProformaLineCells(l);
        // The columns follow the sheet's own order, not the list's: QNTY is cell 3, RATE cell 5
        // and TOTAL cell 7, while BATCH takes cell 2 near the end. Free quantity and discount are
        // not exported, and the unit is the same text for every line.
        rows << QStringList{billNo.trimmed(),
                            c[0],
                            c[1],
                            c[3],
                            c[5],
                            c[7],
                            QStringLiteral("NOS"),
                            c[8],
                            c[9],
                            c[10],
                            c[2],
                            c[11],
                            c[12],
                            c[13]};
    }
    return rows;
}

QStringList ProformaCustomerNames(const Db& db) {
    QStringList names;
    // The id settles the order of customers with equal names. Such names are not merged, so one
    // can appear twice.
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT Acname FROM Head WHERE ACType = 'C' ORDER BY Acname, id")))
        names << NullText(r.at(0));
    return names;
}

// Reads the header only; the lines come through listLines. No header row gives nullopt, which is
// how read tells a new number from a stored one.
std::optional<StoredProforma> ReadStoredProforma(const Db& db, const QString& billNo) {
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT Vdate, Acno, Acname, Samt, TaxAmt, DiscRate, Discount, Bamt, SMAN, "
                       "REMARK, Add1, RecAmt FROM PerForma WHERE Billno = ? AND SR = ?"),
        {billNo.trimmed(), kProformaInvoiceSr});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    StoredProforma p;
    p.billNo = billNo.trimmed();
    // The column may come back as a date or as text, so the text is parsed when the direct
    // conversion fails. If neither gives a date the field is left empty.
    QDate d = r.at(0).toDate();
    if (!d.isValid()) d = DateFromText(NullText(r.at(0)));
    p.vdateText = d.isValid() ? DateDMY(d) : QString();
    p.acNo = NullText(r.at(1));
    p.acName = NullText(r.at(2));
    p.samt = NullVal(r.at(3));
    p.taxAmt = NullVal(r.at(4));
    p.discRate = NullVal(r.at(5));
    p.discount = NullVal(r.at(6));
    p.bamt = NullVal(r.at(7));
    p.salesman = NullText(r.at(8));
    p.remark = NullText(r.at(9));
    // Read back too, so a re-save does not write the boxes' earlier values.
    p.address = NullText(r.at(10));
    p.recAmt = NullVal(r.at(11));
    return p;
}

// --- The screen's object ------------------------------------------------------------

ProformaInvoice::ProformaInvoice(const Db& company, const Db& mainDb, const QString& computer,
                                 const QString& user)
    : entry(company, computer, ProformaInvoiceKind()),
      db_(company),
      main_(mainDb),
      computer_(computer.trimmed()),
      user_(user) {}

// The entry object keeps its own copy of the settings, so changing the settings member alone would
// leave the line entry working by the old ones. The sale rate goes in twice, as a setting and as
// the billing rate.
void ProformaInvoice::applySettings(const ProformaSettings& s) {
    settings = s;
    entry.settings.saleRate = s.saleRate;
    entry.settings.changeSaleRate = s.changeSaleRate;
    entry.settings.focusQty = s.focusQty;
    entry.settings.allowModify = s.allowModify;
    entry.settings.negative = s.negative;
    entry.billingRate = s.saleRate;
}

// AllowModify at 1 is what locks, and only for a proforma that was read and still has its header.
// A new one can always be edited. The database is asked last, so the query is skipped when the
// first two conditions already decide.
bool ProformaInvoice::locked() const {
    return settings.allowModify == 1 && documentRead && headerExists(db_, entry.header.billNo);
}

QString ProformaInvoice::proposeNumber() const { return NextProformaInvoiceNo(db_); }

// Proposes a number, reads it and accepts it only if no stored proforma turns up there. Attempts
// run from 0 to 20, so the error comes after the 21st number in a row proved taken.
QString ProformaInvoice::startNew() {
    // Between the proposal and its reading another workstation may save that
    // number: the screen never takes someone else's proforma for a new one.
    for (int attempt = 0;; ++attempt) {
        // The workstation's lines left under a number saved meanwhile come along.
        const QString number =
            NewWorkingNumber(db_, seriesLock(), ProformaInvoiceKind().workingLines, QString(),
                             computer_, [&] { return proposeNumber(); });
        read(number);
        if (!documentRead) return number;
        if (attempt == 20) throw AppError(QStringLiteral("No free Performa number was found."));
    }
}

// Appends number, line kind and computer name in placeholder order, the last one serving the
// working lines condition. Callers with a further condition must add its value afterwards. The
// condition names Sld itself, so it does not fit a query that gives the table an alias.
QString ProformaInvoice::lineKey(QVariantList& params) const {
    params << entry.header.billNo.trimmed() << kLineKind << computer_;
    // A proforma read is shown through this workstation's working copy.
    return QStringLiteral("Billno = ? AND Rec_Type = ? AND ") +
           WorkingLinesSeenSql(ProformaInvoiceKind().workingLines, false, QStringLiteral("Sld"));
}

// One above the highest serial among the lines seen here: 1, 2 and 4 give 5, so gaps are not
// refilled. addLine calls it under the series lock, which keeps two lines from getting the same
// serial.
int ProformaInvoice::nextLineSrno() const {
    QVariantList p;
    const QString key = lineKey(p);
    return int(NullVal(db_.scalar(QStringLiteral("SELECT MAX(Srno) FROM Sld WHERE ") + key, p))) +
           1;
}

// Sets the number first, because loading and listing the lines both go by the header's number. A
// number without a stored proforma returns false, yet its lines are still shown: they may be ones
// this workstation entered but has not saved.
bool ProformaInvoice::read(const QString& billNo) {
    entry.header.billNo = billNo.trimmed();
    std::optional<StoredProforma> p;
    documentRead = entry.load([&] {
        if (!billNo.trimmed().isEmpty()) p = ReadStoredProforma(db_, billNo);
        return p.has_value();
    });
    // The lambda above filled p by reference. When nothing was found, the date, customer and other
    // fields are not overwritten here, so what the user typed is kept.
    if (p) {
        SaleDocHeader& h = entry.header;
        h.dateText = p->vdateText;
        h.acNo = p->acNo;
        h.acName = p->acName;
        h.discRate = p->discRate;
        h.salesman = p->salesman;
        remark = p->remark;
        address = p->address;
        recAmt = p->recAmt;
    }
    showLines();
    return documentRead;
}

QList<ProformaInvoiceLine> ProformaInvoice::listLines() const {
    QList<ProformaInvoiceLine> out;
    // Without a number there is nothing to look up, so the query is skipped.
    if (entry.header.billNo.trimmed().isEmpty()) return out;
    QVariantList p;
    // Must run before the query, since it fills the parameters as well as returning the condition.
    // The left join keeps a line whose batch is gone. It counts on one Batch row for each item and
    // batch number, as two would list and total the line twice.
    const QString key = lineKey(p);
    // The lines first, then their batches' rates (Batch has a Billno too).
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT s.ICode, s.IName, s.Bhno, s.Qnty, s.Free, s.Rate, s.Disc, s.Total, "
                       "s.Tax, s.Srno, s.LotNo, s.SSize, s.Colour, s.Mfg, s.Exp, s.id, b.MRP, "
                       "b.SRate, b.NRate FROM (SELECT * FROM Sld WHERE ") +
            key +
            QStringLiteral(") s LEFT JOIN Batch b ON b.ICode = s.ICode AND b.Bhno = s.Bhno "
                           "ORDER BY s.Srno, s.id"),
        p);
    for (const QVariantList& r : rows) {
        ProformaInvoiceLine l;
        l.icode = NullText(r.at(0));
        l.iname = NullText(r.at(1));
        l.bhno = NullText(r.at(2));
        // The totals work on the values the list shows ("#0.00").
        l.qty = asShown(NullVal(r.at(3)));
        l.free = asShown(NullVal(r.at(4)));
        l.rate = asShown(NullVal(r.at(5)));
        l.disc = asShown(NullVal(r.at(6)));
        l.total = asShown(NullVal(r.at(7)));
        l.tax = NullText(r.at(8));
        l.srno = int(NullVal(r.at(9)));
        l.lotNo = NullText(r.at(10));
        l.size = NullText(r.at(11));
        l.colour = NullText(r.at(12));
        l.mfg = NullText(r.at(13));
        l.exp = NullText(r.at(14));
        l.id = r.at(15).toLongLong();
        // These three come from the Batch row as it stands now, not from the time the line was
        // entered, and they are not rounded like the line's own figures.
        l.mrp = NullVal(r.at(16));
        l.batchSRate = NullVal(r.at(17));
        l.batchNRate = NullVal(r.at(18));
        out << l;
    }
    return out;
}

// The order matters, as calcTotals works on the list just read.
void ProformaInvoice::showLines() {
    lines = listLines();
    calcTotals();
}

// Reports the first figure that does not fit, trying the header, then the received amount, then
// the totals. It tests the totals member, so showLines must have run since the last change. Only
// the discount rate and the received amount have a box to return to; other refusals carry an empty
// name.
std::optional<ProformaRefusal> ProformaInvoice::documentFigureRefusal() const {
    std::optional<EntryFigureRefused> refused = entry.checkHeaderFigures();
    if (!refused)
        if (auto text = FigureRefusal(FigureKind::Amount, recAmt, entry.kind().advanceCaption))
            refused = EntryFigureRefused{*text, EntryBox::Advance};
    if (!refused) refused = entry.checkTotals(totals);
    if (!refused) return std::nullopt;
    const QString box = refused->box == EntryBox::DiscRate  ? QStringLiteral("txtDiscRate")
                        : refused->box == EntryBox::Advance ? QStringLiteral("txtRecAmt")
                                                            : QString();
    return ProformaRefusal{refused->text, box};
}

void ProformaInvoice::calcTotals() {
    totals = ProformaInvoiceTotals(db_, lines, entry.header.discRate);
}

// True while the number on screen still has lines this workstation sees. After a save the number
// is cleared, so the first test lets the screen close.
bool ProformaInvoice::closeRefused() const {
    if (entry.header.billNo.trimmed().isEmpty()) return false;
    QVariantList p;
    const QString key = lineKey(p);
    return db_
        .scalar(QStringLiteral("SELECT 1 FROM Sld WHERE ") + key + QStringLiteral(" LIMIT 1"), p)
        .isValid();
}

// Empties the screen in memory and deletes no lines from Sld itself. The date, salesman, remark
// and received amount are not reset, while the address is, unlike after a save.
void ProformaInvoice::refresh() {
    cancelLine();
    lines.clear();
    totals = BillTotals();
    documentRead = false;
    entry.documentLoaded(false);
    SaleDocHeader& h = entry.header;
    for (QString* s : {&h.billNo, &h.acName, &h.acNo}) s->clear();
    h.discRate = 0;
    address.clear();
}

// --- Save and delete ---------------------------------------------------------------

std::variant<SavedProforma, ProformaRefusal> ProformaInvoice::save(const QString& token) {
    // The order of the steps down to the transaction matters. The lines are reread before the
    // empty test and the limit checks, so both judge what Sld holds now and not an older list.
    if (documentRead) entry.refuseChangedElsewhere();
    showLines();
    if (lines.isEmpty())
        return ProformaRefusal{kProformaNothingToSave, QString(), Icon::Information};
    const QDate date = DateFromText(entry.header.dateText);
    if (!date.isValid())
        return ProformaRefusal{QStringLiteral("Invalid Date !!"), QStringLiteral("aVdate"),
                               Icon::None};
    if (locked()) return ProformaRefusal{kProformaLocked, QString()};
    if (auto refused = documentFigureRefusal()) return *refused;
    SaleDocHeader& h = entry.header;
    SavedProforma out;
    const QString shownNo = h.billNo.trimmed();
    // A failed save leaves the screen on the number it showed.
    struct Restore {
        QString& box;
        QString value;
        bool done = false;
        // Runs on every way out, exceptions included. The box is held by reference and its value
        // by copy, so the number shown before the save comes back unless done was set.
        ~Restore() {
            if (!done) box = value;
        }
    } restore{h.billNo, h.billNo};
    entry.dropClaim();
    try {
        RunAction(db_, [&](UnitOfWork& uow) {
            uow.lock({seriesLock()});
            // Both are set afresh at the start of the action, so running the body again would not
            // build on the number an earlier run had picked.
            out.shownNo.clear();
            h.billNo = shownNo;
            // A proforma read is saved again only as it was loaded: one deleted
            // meanwhile does not come back.
            if (documentRead && !headerExists(db_, shownNo))
                throw DocumentChangedElsewhere(guarded::proformaInvoice(), shownNo);
            // A number another workstation saved meanwhile is not ours: the next
            // free one is taken and this workstation's lines move to it.
            const QString bill =
                documentRead
                    ? shownNo
                    : TakeDocumentNumber(db_, uow, ProformaInvoiceNumbering(), shownNo,
                                         QStringLiteral("Rec_Type = 'M' AND ComputerName = ?"),
                                         {computer_});
            // Filled only when the number changed, so the caller can report it. A screen showing
            // 12 that is saved as 13 returns 12 here and 13 as billNo.
            if (bill != shownNo) out.shownNo = shownNo;
            // Must come before the calls below, because lineKey reads the number from the header.
            // With the old number still there, the batch check and the totals would look at the
            // wrong lines.
            h.billNo = bill;
            entry.claimDocument(documentRead, token);
            // The goods go out only of batches the items have.
            {
                QVariantList p;
                const QString key = lineKey(p);
                RequireStoredBatchesOfLines(db_, QStringLiteral("Sld"), key, p);
            }
            // Read again inside the transaction, after the lock and the final number. The stored
            // totals therefore come from these rows and not from the list read before the lock.
            const QList<ProformaInvoiceLine> listed = listLines();
            Batches touched;
            for (const ProformaInvoiceLine& l : listed)
                touched.append({l.icode.trimmed(), l.bhno.trimmed()});
            UpdateDocumentStock(db_, touched);
            out.totals = ProformaInvoiceTotals(db_, listed, h.discRate);
            const BillTotals& t = out.totals;
            const double received = recAmt;
            // The 15 values must follow the column list below exactly, as both the insert and the
            // update rely on it. The balance is the bill less the received amount: 1180 with 500
            // received leaves 680, and a larger payment makes it negative.
            const QVariantList values{SqlDateParam(date),
                                      h.acNo.trimmed(),
                                      h.acName.trimmed(),
                                      t.subTotal,
                                      t.discAmt,
                                      t.taxAmt,
                                      t.billAmt,
                                      user_,
                                      received,
                                      t.billAmt - received,
                                      h.discRate,
                                      0,
                                      address,
                                      h.salesman,
                                      remark};
            const QString cols = QStringLiteral(
                "Vdate, Acno, Acname, Samt, Discount, TaxAmt, Bamt, InvUser, RecAmt, BalAmt, "
                "DiscRate, DrCr, Add1, SMAN, REMARK");
            // Decided under the lock and for the final number, so the choice between insert and
            // update cannot be upset by another workstation using this lock. It also picks the
            // action and type written to the log.
            out.created = !headerExists(db_, bill);
            if (out.created) {
                db_.execCount(
                    QStringLiteral("INSERT INTO PerForma (%1, Billno, SR, InvTime) VALUES "
                                   "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(cols),
                    values + QVariantList{bill, kProformaInvoiceSr, InvoiceTimeText(Now())});
            } else {
                // Turns the shared column list into "Vdate = ?, Acno = ?" and so on. The split
                // needs a comma and one space between names. InvTime is not in the list, so a
                // proforma saved again keeps the time of its first save.
                QStringList sets;
                for (const QString& c : cols.split(QStringLiteral(", ")))
                    sets << c + QStringLiteral(" = ?");
                db_.execCount(QStringLiteral("UPDATE PerForma SET %1 WHERE Billno = ? AND SR = ?")
                                  .arg(sets.join(QStringLiteral(", "))),
                              values + QVariantList{bill, kProformaInvoiceSr});
            }
            // The lines now belong to the document, not to the workstation: a
            // proforma read takes its working copy in its stored lines' place.
            if (documentRead)
                entry.putCopyInPlace();
            else
                MarkWorkingLinesSaved(db_, ProformaInvoiceKind().workingLines, QString(), bill,
                                      computer_);
            out.billNo = bill;
            // The entry is queued in the company database within this transaction, so a failed
            // save leaves no log of itself. It is forwarded to the main database only after the
            // transaction has succeeded.
            if (main_.valid()) {
                ViewLogEntry log;
                log.billNo = out.billNo;
                log.billDate = h.dateText;
                log.billAmt = out.totals.billAmt;
                log.action = out.created ? QStringLiteral("Create") : QStringLiteral("Modify");
                log.type = out.created ? QStringLiteral("PerForma") : QStringLiteral("Performa");
                log.fullForm = false;
                QueueViewLog(db_, log, Now(), user_);
            }
        });
    } catch (const UnknownBatch& e) {
        // Nothing was written.
        entry.dropClaim();
        // Only an unknown batch becomes a refusal the screen can show. Other errors pass on to the
        // caller, and in both cases the number shown before returns to its box.
        return ProformaRefusal{e.text(), QStringLiteral("txtBHNo")};
    }
    // Set only after the transaction went through. Without it, leaving the method would put the
    // old number back into the box that afterSaved has just cleared.
    restore.done = true;
    entry.keepClaim();
    entry.forgetCopy();
    ForwardViewLog(db_, main_);
    afterSaved(out.billNo);
    return out;
}

// Keeps the saved number first, because the header's own copy is cleared a few lines down.
void ProformaInvoice::afterSaved(const QString& billNo) {
    savedBillNo = billNo;
    // The screen after a save: date, address, salesman and received amount stay.
    cancelLine();
    lines.clear();
    totals = BillTotals();
    documentRead = false;
    entry.documentLoaded(false);
    SaleDocHeader& h = entry.header;
    for (QString* s : {&h.billNo, &h.acName, &h.acNo}) s->clear();
    h.discRate = 0;
    // One space and not empty text. The save writes the remark untrimmed, so this space is stored
    // unless the user types something else.
    remark = QStringLiteral(" ");
}

// Gives the lines on screen a new number of this series and reads that number, so the screen then
// works on it through the usual path.
QString ProformaInvoice::keepAsNew() {
    const QString number =
        entry.keepAsNew(ProformaInvoiceNumbering(), QString(), std::nullopt).number;
    read(number);
    return number;
}

// An empty number or any answer but Yes returns false with nothing deleted, and a locked proforma
// gives a refusal. True means the transaction went through. The header and the list on screen are
// not cleared here, so that is left to the caller.
std::variant<bool, ProformaRefusal> ProformaInvoice::deleteDocument(Warnings&,
                                                                    const QString& token) {
    const QString bill = entry.header.billNo.trimmed();
    if (bill.isEmpty()) return false;
    if (prompts().ask(kAppTitle,
                      DeleteEntryQuestion(bill),
                      Icon::Critical) != Answer::Yes)
        return false;
    if (locked()) return ProformaRefusal{kProformaLocked, QString()};
    const double amount = totals.billAmt;
    // Noted once, so the branch inside the transaction and forgetCopy after it follow the same
    // answer.
    const bool copy = entry.copyOpen();
    entry.dropClaim();
    RunAction(db_, [&](UnitOfWork& uow) {
        uow.lock({seriesLock()});
        // A stored proforma is deleted only as it was loaded.
        if (documentRead || headerExists(db_, bill))
            entry.claimDocument(true, token, GuardedAction::Delete);
        Batches touched;
        if (copy) {
            // The stored lines and this workstation's copy of them go.
            touched = entry.deleteWithCopy();
        } else {
            QVariantList p;
            const QString key = lineKey(p);
            // Collected before the delete, since afterwards no row would tell which batches to
            // update.
            touched = batchesOf(db_, key, p);
            db_.execCount(QStringLiteral("DELETE FROM Sld WHERE ") + key, p);
        }
        db_.execCount(QStringLiteral("DELETE FROM PerForma WHERE Billno = ? AND SR = ?"),
                      {bill, kProformaInvoiceSr});
        // Runs once the lines are gone, so the stock is updated for what remains, still in the
        // same transaction as the delete.
        UpdateDocumentStock(db_, touched);
        if (main_.valid()) {
            ViewLogEntry log;
            log.billNo = bill;
            log.billDate = entry.header.dateText;
            log.billAmt = amount;
            log.action = QStringLiteral("Remove");
            log.type = QStringLiteral("Performa");
            log.fullForm = false;
            QueueViewLog(db_, log, Now(), user_);
        }
    });
    entry.dropClaim();
    // Waits for the transaction to succeed: after a failed delete the working copy is still in
    // use.
    if (copy) entry.forgetCopy();
    ForwardViewLog(db_, main_);
    return true;
}

// --- Entry row ---------------------------------------------------------------------

ProformaStep ProformaInvoice::leaveCode() {
    // The code box accepts two things. The text is tried as an item code first, which fills name,
    // tax and rate from Product; only if no item has it is it looked up as a lot number.
    SaleEntryLine& line = entry.line;
    const QString code = line.icode.trimmed();
    if (code.isEmpty()) return {};
    const QList<QVariantList> item = db_.rows(
        QStringLiteral("SELECT IName, STax, SRate FROM Product WHERE ICode = ? LIMIT 1"), {code});
    if (!item.isEmpty()) {
        line.iname = NullText(item[0][0]);
        line.taxCode = NullText(item[0][1]);
        line.rate = NullVal(item[0][2]);
        return {};
    }
    return findBatchByLotNo();
}

// At this point the code box holds a lot number. The batch with the lowest id wins when several
// share it, and batches without stock are passed over only when Negative is 1. If none is found
// the entry row stays as typed.
ProformaStep ProformaInvoice::findBatchByLotNo() {
    SaleEntryLine& line = entry.line;
    const QString stock = settings.negative == 1 ? QStringLiteral(" AND CurQty > 0") : QString();
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT ICode, IName, BHNO, SRate, LotNo, SSize, Colour, Exp, Mfg FROM "
                       "Batch WHERE LotNo = ?") +
            stock + QStringLiteral(" ORDER BY id LIMIT 1"),
        {line.icode.trimmed()});
    if (rows.isEmpty()) return {};
    const QVariantList& b = rows.first();
    line.lotNo = NullText(b[4]);
    line.iname = NullText(b[1]);
    // Replaces the lot number with the item's real code, which the tax query below needs.
    line.icode = NullText(b[0]);
    line.bhno = NullText(b[2]);
    line.rate = NullVal(b[3]);
    // Starts at column 5, and the four targets follow the order of the SELECT, where Exp comes
    // before Mfg.
    ReadFields(b, 5, line.size, line.colour, line.exp, line.mfg);
    const QVariant tax = db_.scalar(
        QStringLiteral("SELECT STax FROM Product WHERE ICode = ? LIMIT 1"), {line.icode});
    if (tax.isValid()) line.taxCode = NullText(tax);
    // A lot found this way counts as one piece. With FocusQty at 1 the cursor stops at the
    // quantity; otherwise the line is added at once, with all the checks of add.
    line.qty = 1;
    entry.updateTotal();
    if (settings.focusQty == 1) return {false, false, ProformaBox::Qty};
    return add();
}

void ProformaInvoice::leaveName() {
    SaleEntryLine& line = entry.line;
    const QString name = line.iname.trimmed();
    if (name.isEmpty()) return;
    if (const std::optional<SaleItemOfName> item = SaleItemByName(db_, name)) {
        line.icode = item->icode;
        line.taxCode = item->tax;
        // The quantity goes back to 1 only for a different item. Passing through the name box of
        // an edited line of 12 pieces keeps the 12, because modify stored that line's name as the
        // last loaded one.
        if (name.compare(line.lastLoadedName.trimmed(), Qt::CaseInsensitive) != 0) line.qty = 1;
        entry.applyBillingRate();
        // Used when the billing rate leaves no positive rate, as addLine refuses a rate of zero or
        // less.
        if (line.rate <= 0) line.rate = item->prate;
    }
    // Runs for an unknown name too, and then lists the batches of whatever code the entry row
    // holds.
    fillBatchList();
}

void ProformaInvoice::fillBatchList() {
    entry.batchList.clear();
    // Batches without stock are never offered, whatever Negative says.
    const QList<QVariantList> rows = db_.rows(
        QStringLiteral("SELECT ") + kBatchRowColumns +
            QStringLiteral(" FROM Batch WHERE ICode = ? AND CurQty > 0 ORDER BY id"),
        {entry.line.icode.trimmed()});
    for (const QVariantList& r : rows) entry.batchList.append(ReadBatchRow(r));
}

ProformaStep ProformaInvoice::chooseBatch(int row) {
    // A row outside the list, such as -1, changes nothing and moves no cursor.
    if (row < 0 || row >= entry.batchList.size()) return {};
    const BatchRow& b = entry.batchList.at(row);
    SaleEntryLine& line = entry.line;
    // Copies what identifies and describes the batch. The rate is left alone, so the one already
    // in the entry row stands.
    line.bhno = b.bhno;
    line.lotNo = b.lotNo;
    line.colour = b.colour;
    line.size = b.size;
    line.mfg = b.mfg;
    line.exp = b.exp;
    return {false, false, ProformaBox::Qty};
}

void ProformaInvoice::enterQty() { schemeText = entry.scheme(); }

void ProformaInvoice::leaveQty() {
    entry.updateTotal();
    schemeText = entry.scheme();
}

// Clears the tax code as well, so that the next item does not inherit it. The held quantities and
// batch of an edit are left alone; cancelLine is what resets those.
void ProformaInvoice::clearLineEntry() {
    entry.clearLineEntry();
    entry.line.taxCode.clear();
}

// Ends an edit completely. Held figures left behind would describe a line no longer being edited.
void ProformaInvoice::cancelLine() {
    entry.cancelLine();
    entry.line.taxCode.clear();
    heldQty_ = heldFree_ = 0;
    heldICode_.clear();
    heldBhno_.clear();
}

// Looks the line up among those on screen, not in the database, and returns false if the id is not
// there. Whether the row still exists is found out when addLine writes it.
bool ProformaInvoice::modify(qint64 id) {
    for (const ProformaInvoiceLine& l : lines) {
        if (l.id != id) continue;
        clearLineEntry();
        SaleEntryLine& line = entry.line;
        entry.mode = QStringLiteral("Edit");
        entry.editId = id;
        // What the line takes up before the change. addLine credits it in the stock check if item
        // and batch stay the same, and these copies are needed because the user can overwrite the
        // entry row.
        heldQty_ = l.qty;
        heldFree_ = l.free;
        heldICode_ = l.icode.trimmed();
        heldBhno_ = l.bhno.trimmed();
        line.icode = l.icode;
        line.iname = l.iname;
        line.bhno = l.bhno;
        line.qty = l.qty;
        line.free = l.free;
        line.rate = l.rate;
        line.disc = l.disc;
        line.total = l.total;
        line.taxCode = l.tax;
        line.lotNo = l.lotNo;
        line.size = l.size;
        line.colour = l.colour;
        line.mfg = l.mfg;
        line.exp = l.exp;
        line.lastLoadedName = l.iname;
        return true;
    }
    return false;
}

std::variant<bool, ProformaRefusal> ProformaInvoice::remove(qint64 id) {
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to delete this entry ?"),
                      Icon::Critical) != Answer::Yes)
        return false;
    if (locked()) return ProformaRefusal{kProformaLocked, QString()};
    entry.changedElsewhere = false;
    entry.dropClaim();
    bool removed = false;
    try {
        removed = RunAction(db_, [&](UnitOfWork& uow) {
            uow.lock({seriesLock()});
            QVariantList p;
            // The id is added to the usual condition, so only a line of this number that this
            // workstation sees can be deleted. Its value goes last, after those lineKey supplied.
            const QString where = lineKey(p) + QStringLiteral(" AND id = ?");
            p << id;
            const Batches touched = batchesOf(db_, where, p);
            const int n = db_.execCount(QStringLiteral("DELETE FROM Sld WHERE ") + where, p);
            UpdateDocumentStock(db_, touched);
            // False if the row had already gone. The caller gets the same result, and the list is
            // reread either way.
            return n > 0;
        });
    } catch (const DocumentChangedElsewhere&) {
        // Nothing was written; the screen asks what to do with its lines.
        entry.dropClaim();
        entry.changedElsewhere = true;
        return false;
    } catch (...) {
        entry.dropClaim();
        throw;
    }
    entry.keepClaim();
    // If the deleted line was being edited, the edit ends too. Otherwise a later add would try to
    // update a row that no longer exists.
    if (removed && entry.editId == id) cancelLine();
    showLines();
    return removed;
}

// Wraps addLine and turns its exceptions into a message and a place for the cursor. The first
// matching handler is used, so the general AppError stays after the narrower ones. A document
// changed elsewhere shows no message here and only sets the flag for the screen.
ProformaStep ProformaInvoice::add() {
    entry.changedElsewhere = false;
    entry.dropClaim();
    try {
        return addLine();
    } catch (const FigureRefusedError& e) {
        // The line's transaction rolled back: nothing was written.
        entry.dropClaim();
        tell(e.text());
        return {false, false, proformaBoxOf(e.box)};
    } catch (const UnknownBatch& e) {
        // The line's transaction rolled back: nothing was written.
        entry.dropClaim();
        tell(e.text());
        return {false, false, ProformaBox::Batch};
    } catch (const DocumentChangedElsewhere&) {
        // Nothing was written; the screen asks what to do with its lines.
        entry.dropClaim();
        entry.changedElsewhere = true;
        return {};
    } catch (const AppError& e) {
        entry.dropClaim();
        // The line's transaction rolled back: nothing was written.
        TellError(e.text());
        return {};
    }
}

// Checks run from the header down to the line, and nothing is written until all have passed. In
// the returned step the first flag is true only when a line was written, and the second asks the
// screen to open the batch list.
ProformaStep ProformaInvoice::addLine() {
    SaleEntryLine& line = entry.line;
    const SaleDocHeader& h = entry.header;
    entry.updateTotal();
    const QDate date = DateFromText(h.dateText);
    if (!date.isValid()) {
        tell(QStringLiteral("Invalid Date !!"), Icon::None);
        return {false, false, ProformaBox::Date};
    }
    if (h.acName.trimmed().isEmpty()) {
        tell(QStringLiteral("Invalid Customer !!"));
        return {false, false, ProformaBox::AcName};
    }
    const QString icode = line.icode.trimmed();
    if (!db_.scalar(QStringLiteral("SELECT 1 FROM Product WHERE ICode = ? LIMIT 1"), {icode})
             .isValid()) {
        tell(QStringLiteral("Invalid Item Code !!"));
        return {false, false, ProformaBox::ICode};
    }
    if (locked()) {
        tell(kProformaLocked);
        return {false, false, ProformaBox::ICode};
    }
    std::optional<EntryFigureRefused> refused = entry.checkHeaderFigures();
    if (!refused) refused = entry.checkLineFigures();
    if (refused) {
        tell(refused->text);
        return {false, false, proformaBoxOf(refused->box)};
    }
    // A missing batch is not an error: the item's batches in stock are offered instead, and the
    // user adds the line again after choosing.
    if (line.bhno.trimmed().isEmpty()) {
        fillBatchList();
        return {false, true, ProformaBox::BatchList};
    }
    // The goods go out of a batch the item has, named as it is stored.
    if (const std::optional<QString> stored = StoredBatchOf(db_, icode, line.bhno))
        line.bhno = *stored;
    else {
        tell(UnknownBatchText(icode, line.bhno));
        return {false, false, ProformaBox::Batch};
    }
    const double qty = line.qty, free = line.free, rate = line.rate;
    // Free pieces alone are enough: quantity 0 with 2 free passes, while 0 and 0 is refused.
    if (qty + free <= 0) {
        tell(QStringLiteral("Invalid Qty !!"));
        return {false, false, ProformaBox::Qty};
    }
    const bool editing = entry.mode.compare(QLatin1String("Edit"), Qt::CaseInsensitive) == 0;
    const QString bhno = line.bhno.trimmed();
    if (settings.negative == 1) {
        // Free pieces leave the stock too; a changed line on its own batch
        // needs only its increase.
        const bool sameBatch = editing && heldICode_.compare(icode, Qt::CaseInsensitive) == 0 &&
                               heldBhno_.compare(bhno, Qt::CaseInsensitive) == 0;
        QString batch = bhno;
        double stock = 0;
        // A line that held 10 plus 2 free and now asks for 15 gives 12 back, so the batch needs 3
        // more. Moved to another item or batch it gives back 0, and all 15 must be there.
        const double back = sameBatch ? heldQty_ + heldFree_ : 0;
        if (entry.checkStk(icode, batch, qty, free, back, &stock) == 1) {
            tell(QStringLiteral("Not sufficient stock for sale!!") + QChar(13) +
                 QStringLiteral("Current Qty :") + PlainNumber(stock) + QChar(13) +
                 QStringLiteral("Sale Qty    :") + PlainNumber(qty + free));
            return {false, false, ProformaBox::Qty};
        }
    }
    if (rate <= 0) {
        tell(QStringLiteral("Zero Rate !!"));
        return {false, false, ProformaBox::Rate};
    }
    const QVariant vdate = SqlDateParam(date);
    const QVariantList values{
        vdate, h.acNo.trimmed(), h.acName.trimmed(), icode,       line.iname, bhno, qty, free,
        rate,  line.disc,        line.total,         line.taxCode};
    // A line added to a working copy moves no stock before the save.
    const QVariant copyWork = entry.copyOpen() ? QVariant(1) : QVariant(QMetaType(QMetaType::Int));
    const bool written = RunAction(db_, [&](UnitOfWork& uow) {
        uow.lock({seriesLock()});
        // A batch deleted since it was read is not written.
        RequireStoredBatch(db_, icode, bhno);
        Batches touched;
        if (editing) {
            // The update carries the twelve shared values, the four batch descriptions, then the
            // key values with the id last, in the order of the placeholders.
            QVariantList p;
            const QString where = lineKey(p) + QStringLiteral(" AND id = ?");
            p << entry.editId;
            // The line's former batch and item get its quantity back.
            touched = batchesOf(db_, where, p);
            // The edited row is gone. Returning false leaves before anything is written, and the
            // message follows outside the transaction.
            if (touched.isEmpty()) return false;
            db_.execCount(QStringLiteral("UPDATE Sld SET Vdate = ?, Acno = ?, Acname = ?, "
                                         "ICode = ?, IName = ?, Bhno = ?, Qnty = ?, Free = ?, "
                                         "Rate = ?, Disc = ?, Total = ?, Tax = ?, SSize = ?, "
                                         "Colour = ?, Mfg = ?, Exp = ? WHERE ") +
                              where,
                          values + QVariantList{line.size, line.colour, line.mfg, line.exp} + p);
        } else {
            // Twenty-two placeholders take the twelve shared values plus ten more. WorkCopy is 1
            // while a working copy is open and null otherwise. The computer name marks whose line
            // it is until a save hands it to the document.
            db_.execCount(
                QStringLiteral("INSERT INTO Sld (Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, "
                               "Free, Rate, Disc, Total, Tax, Billno, Rec_type, Srno, SSize, "
                               "Colour, Mfg, Exp, Lotno, ComputerName, WorkCopy) VALUES (?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values + QVariantList{h.billNo.trimmed(), kLineKind, nextLineSrno(), line.size,
                                      line.colour, line.mfg, line.exp, line.lotNo, computer_,
                                      copyWork});
        }
        // The new batch joins those collected before the update, so a line moved from batch A to
        // batch B has both updated.
        touched.append({icode, bhno});
        UpdateDocumentStock(db_, touched);
        // The document's totals with this line must fit their columns.
        if (const auto refused =
                entry.checkTotals(ProformaInvoiceTotals(db_, listLines(), entry.header.discRate)))
            throw FigureRefusedError(*refused);
        return true;
    });
    entry.keepClaim();
    // The edit is dropped and the list reread, so the vanished line leaves the screen as well.
    if (!written) {
        tell(QStringLiteral("The line is no longer there."));
        cancelLine();
        showLines();
        return {false, false, ProformaBox::ICode};
    }
    cancelLine();
    showLines();
    return {true, false, ProformaBox::ICode};
}
