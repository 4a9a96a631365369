/*
 * Stores credit and debit notes as two opposite LedTbl rows and keeps an LBill row in step with
 * them when the party is of the kind's bill type. NoteKind carries the letters and texts in which
 * the two kinds differ, so one set of functions serves both. Saving, updating and deleting share a
 * shape: a transaction takes the kind's series lock, returns its refusals before the claim, claims
 * the note through the caller's hold, then writes. The stamp is kept in the hold only after the
 * transaction has come back with success.
 */
#include "accounts/account_notes.h"

#include <cmath>

#include "common/dates.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/series_locks.h"
#include "printing/report_staging.h"

namespace acc {

namespace {

QString noteSts(const NoteKind& k) { return QString(QChar::fromLatin1(k.sts)); }
QString noteSideText(char side) { return QString(QChar::fromLatin1(side)); }
// The two rows of a note stand on opposite sides, so creditBySide alone fixes both: 'D' for a
// credit note puts the party on 'C'.
char noteOtherSide(char side) { return side == 'D' ? 'C' : 'D'; }

// The spelling is data: it is written to new rows and matched by NoteNumbering, so with another
// one the rows already stored would no longer count towards the next number.
const QString kNoteVtype = QStringLiteral("Jounral");

VoucherRefusal noteRefusal(const char* text, const char* focus) {
    return VoucherRefusal{QString::fromLatin1(text), kAppTitle, QString::fromLatin1(focus)};
}

VoucherRefusal duplicateNoteRefusal(const QString& no) {
    return VoucherRefusal{QStringLiteral("Transation Exist in this entry no : ") + no, kAppTitle,
                          QStringLiteral("txtDebitNo")};
}

// Any row of the kind under the number counts, whatever its Vtype or form. This is wider than the
// range NoteNumbering looks at, which is why SaveNewNote asks here even for a number taken from
// the series.
bool noteStored(const Db& db, const NoteKind& k, const QString& no) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM LedTbl WHERE Billno = ? AND Sts = ? LIMIT 1"),
                {no, noteSts(k)})
        .isValid();
}

// Whether the party's note is also its open bill.
bool leavesOpenBill(const Db& db, const NoteKind& k, const QString& acno) {
    // One Head row of the code with the wanted type is enough. A credit note asks for 'S' and a
    // debit note for 'C'; for other parties the note has no LBill row.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM Head WHERE Acno = ? AND ACType = ? LIMIT 1"),
                {acno.trimmed(), QString::fromLatin1(k.billPartyType)})
        .isValid();
}

// The bill starts wholly unsettled: the amount is bound twice, as Bamt and BalAmt, with RecAmt 0.
// A note of 1500 gives 1500, 0 and 1500. The short narration lands in DPNAME, and PBILLNO holds
// the kind's fixed text.
void insertNoteBill(const Db& db, const NoteKind& k, const QString& no, const QDate& vdate,
                    const QString& acno, const QString& acname, double amount,
                    const QString& narration, const QString& remark) {
    // DrCr is numeric and nothing reads it: Null.
    db.execCount(
        QStringLiteral("INSERT INTO LBill (Billno, Vdate, Acno, Acname, Bamt, RecAmt, "
                       "BalAmt, EntryType, DPNAME, PBILLNO, Remark, DrCr) VALUES (?, ?, "
                       "?, ?, ?, 0, ?, ?, ?, ?, ?, NULL)"),
        {no, SqlDateParam(vdate), acno.trimmed(), acname, amount, amount,
         QString::fromLatin1(k.billEntryType), narration, QString::fromLatin1(k.billText), remark});
}

struct StoredNoteParty {
    QString acno, name;
    int frez = 0;
};

// Both rows share Billno and Sts, so the party's is told apart by its side, the opposite of
// creditBySide. For a credit note that is the row with Vmode 'C'. No such row gives nothing, which
// UpdateNote treats as the note being gone.
std::optional<StoredNoteParty> storedNoteParty(const Db& db, const NoteKind& k, const QString& no) {
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT Acno, Name, FREZ FROM LedTbl WHERE Billno = ? AND Sts = ? AND "
                       "Vmode = ? ORDER BY id LIMIT 1"),
        {no, noteSts(k), noteSideText(noteOtherSide(k.creditBySide))});
    if (r.isEmpty()) return std::nullopt;
    return StoredNoteParty{NullText(r.first().at(0)).trimmed(), NullText(r.first().at(1)),
                           static_cast<int>(NullVal(r.first().at(2)))};
}

// MAX runs over both rows, so a single row with FREZ 1 freezes the whole note; a Null flag counts
// as 0.
bool noteFrozen(const Db& db, const NoteKind& k, const QString& no) {
    return NullVal(db.scalar(
               QStringLiteral("SELECT MAX(COALESCE(FREZ, 0)) FROM LedTbl WHERE Billno = ? AND "
                              "Sts = ?"),
               {no, noteSts(k)})) == 1;
}

}  // namespace

// Fills in the kind and the series only. The note number is handed over separately at each read or
// claim, so the same guard serves a single note and a whole list.
DocumentHold NoteHold(const NoteKind& k) {
    DocumentHold h;
    h.kind = k.sts == 'C' ? guarded::creditNote() : guarded::debitNote();
    h.series = noteSts(k);
    return h;
}

int ReadNoteStamp(const Db& db, const NoteKind& k, const QString& noteNo) {
    const DocumentHold h = NoteHold(k);
    return ReadDocumentStamp(db, h.kind, h.series, noteNo);
}

DocumentStamps ReadNoteStamps(const Db& db, const NoteKind& k) {
    return ReadDocumentStamps(db, NoteHold(k).kind);
}

// Takes the stamp out of a set already read by ReadNoteStamps, so a list of notes can be matched
// without a Db here.
int NoteStampOf(const DocumentStamps& stamps, const NoteKind& k, const QString& noteNo) {
    return stamps.of(noteSts(k), noteNo);
}

DocumentNumbering NoteNumbering(const NoteKind& k) {
    DocumentNumbering n;
    n.table = QStringLiteral("LedTbl");
    n.series = noteSts(k);
    n.prefix = QString::fromLatin1(k.prefix);
    n.width = 6;
    n.numberColumn = QStringLiteral("Billno");
    // Left empty because the condition below already restricts the rows by Sts.
    n.seriesColumn = QString();
    // Only numbers of the prefix count: a number typed in another form
    // never becomes the largest.
    const QString prefix = n.prefix;
    QString upper = prefix;
    // Raising the last character gives the first text past the prefix: "CC" becomes "CD", so the
    // range from "CC" up to but not including "CD" holds the numbers that begin with CC. The
    // prefix must not be empty, as its last character is read and replaced.
    upper[upper.size() - 1] = QChar(upper.back().unicode() + 1);
    n.condition = QStringLiteral("Sts = ? AND Vtype = ? AND Billno >= ? AND Billno < ?");
    n.conditionParams = {noteSts(k), kNoteVtype, prefix, upper};
    return n;
}

QString NextNoteNumber(const Db& db, const NoteKind& k) {
    return NextDocumentNumber(db, NoteNumbering(k));
}

// The letters cross over: 'S' is a supplier in ACType but a customer in the result. A result may
// therefore be compared with framePartyKind, but not with billPartyType or a stored ACType.
QString PartyKindOf(const Db& db, const QString& acno) {
    const QString type =
        NullText(db.scalar(QStringLiteral("SELECT ACType FROM Head WHERE Acno = ? AND ACType IN "
                                          "('C', 'S') ORDER BY id LIMIT 1"),
                           {acno.trimmed()}))
            .trimmed()
            .toUpper();
    if (type == QLatin1String("C")) return QStringLiteral("S");
    if (type == QLatin1String("S")) return QStringLiteral("P");
    return QString();
}

NotePartyLookup LookUpNoteParty(const Db& db, const NoteKind& k, const QString& name,
                                const QString& acno) {
    NotePartyLookup out;
    // A blank name skips the search, and a name without an account leaves acno unset. In both
    // cases the code passed in decides the kind below.
    if (!name.trimmed().isEmpty()) {
        const QVariant code = db.scalar(
            QStringLiteral("SELECT Acno FROM Head WHERE AcName = ? ORDER BY AcName, id LIMIT 1"),
            {name.trimmed()});
        if (code.isValid()) out.acno = NullText(code).trimmed();
    }
    out.partyKind = PartyKindOf(db, out.acno.value_or(acno));
    // Set only for a customer or supplier, so any other account leaves the frame as it was. On a
    // credit note, whose framePartyKind is "S", a customer gives true and a supplier false.
    if (!out.partyKind.isEmpty()) out.billFrame = out.partyKind == QLatin1String(k.framePartyKind);
    return out;
}

QList<AccountItem> SearchNoteParties(const Db& db, const QString& typed) {
    return SearchAccounts(db, typed,
                          {.withoutCashBooks = false, .byCode = false, .exceptName = {}});
}

// The first failing check is the one returned, so the order here decides which message appears and
// which field gets the focus. Both saves run this before their transaction starts.
std::optional<VoucherRefusal> NoteEntryRefusal(const Db& db, const NoteEntry& e) {
    if (!AccountNameOf(db, e.partyCode))
        return noteRefusal("Invalid Customer / Supplier  !!", "txtCustomer");
    if (!AccountNameOf(db, e.creditByCode))
        return noteRefusal("Invalid debit note account   !!", "txtCreditACName");
    if (e.noteNo.trimmed().isEmpty()) return noteRefusal("Invalid Billno !!", "txtDebitNo");
    if (!e.vdate.isValid()) return noteRefusal("Invalid Date !!", "txtVdate");
    // The tests run from left to right, so Paise is reached only by an amount that passed the
    // finite ones. An amount such as 0.004 isn't zero but holds no whole paisa, and is refused
    // too.
    if (!std::isfinite(e.amount) || !FiniteAmount(e.amount) || Paise(e.amount) == 0)
        return noteRefusal("Invalid Bill Amount !!", "txtAmount");
    return std::nullopt;
}

std::variant<SavedNote, VoucherRefusal> SaveNewNote(const Db& db, const NoteKind& k,
                                                    const NoteEntry& e) {
    if (auto r = NoteEntryRefusal(db, e)) return *r;
    const QString shown = e.noteNo.trimmed();
    // Decides where the number comes from. Blanks and letter case are ignored, so "cc000007"
    // against the proposal "CC000007" is still the proposal and the series gives the number;
    // anything else is stored as typed.
    const bool typed = shown.compare(e.proposedNo.trimmed(), Qt::CaseInsensitive) != 0;
    const QString partyCode = e.partyCode.trimmed();
    const QString creditByCode = e.creditByCode.trimmed();
    // The names as the accounts hold them.
    const QString partyName = AccountNameOf(db, partyCode).value_or(e.partyName);
    const QString creditByName = AccountNameOf(db, creditByCode).value_or(e.creditByName);
    // Kept outside the action because KeepClaimed needs it after the transaction has ended.
    int claimed = 0;
    auto r = RunAction(db, [&](UnitOfWork& uow) -> std::variant<SavedNote, VoucherRefusal> {
        const DocumentNumbering n = NoteNumbering(k);
        // Both locks are taken before a number is looked up. Two saves of the kind can then not
        // both find the same number free, and the second lock covers NewVno below.
        uow.lock({locks::documentSeries(n.table, n.series), locks::voucherNumber()});
        SavedNote saved;
        if (typed) {
            // A returned refusal doesn't undo the action, so both duplicate tests stand before the
            // claim and the inserts.
            if (noteStored(db, k, shown)) return duplicateNoteRefusal(shown);
            saved.noteNo = shown;
        } else {
            saved.noteNo = TakeDocumentNumber(db, uow, n, shown, QString(), {});
            // A number typed earlier out of the series' form can hold the next one.
            if (noteStored(db, k, saved.noteNo)) return duplicateNoteRefusal(saved.noteNo);
            // Filled only when the number differs from the one on screen: with CC000007 shown and
            // CC000008 taken, shownNoteNo is "CC000007". Otherwise it stays empty.
            if (saved.noteNo.compare(shown, Qt::CaseInsensitive) != 0) saved.shownNoteNo = shown;
        }
        // The claim needs the final number, so it comes after the choice above and before the
        // first row is written.
        claimed = ClaimHeld(db, e.hold, saved.noteNo, true);
        VoucherRow base;
        // Drawn once into the shared base, so both rows carry the same voucher number.
        base.vno = NewVno(db, uow);
        base.bcode = QStringLiteral("JOUR");
        base.sts = noteSts(k);
        // The entry's remark goes to the row's narration and its short narration to refNo.
        // UpdateNote keeps the same split when it writes Narr1 and Refno.
        base.narration = e.remark;
        base.refNo = e.narration;
        base.vdate = e.vdate;
        base.refDate = e.vdate;
        base.vtype = kNoteVtype;
        base.billNo = saved.noteNo;
        base.reco = QStringLiteral("Y");
        base.chretNo = QString();
        // Copies the shared columns and puts the amount on one side only: 500 on 'D' gives drAmt
        // 500 and crAmt 0. Called once for each side, it makes the two rows balance.
        const auto sided = [&](char side) {
            VoucherRow r = base;
            r.vmode = noteSideText(side);
            r.drAmt = side == 'D' ? e.amount : 0;
            r.crAmt = side == 'C' ? e.amount : 0;
            return r;
        };
        VoucherRow creditBy = sided(k.creditBySide);
        creditBy.acno = creditByCode;
        creditBy.name = creditByName;
        // Each row names the other account as its contra. ReadNotes depends on this: it reads the
        // party row alone and takes the "Credit By" account from its Sacno and SAcName.
        creditBy.sacno = partyCode;
        creditBy.sacName = partyName;
        VoucherRow party = sided(noteOtherSide(k.creditBySide));
        party.acno = partyCode;
        party.name = partyName;
        party.sacno = creditByCode;
        party.sacName = creditByName;
        InsertVoucherRow(db, creditBy);
        InsertVoucherRow(db, party);
        if (leavesOpenBill(db, k, partyCode))
            insertNoteBill(db, k, saved.noteNo, e.vdate, partyCode, partyName, e.amount,
                           e.narration, e.remark);
        return saved;
    });
    // A refusal leaves the hold untouched, and an exception never gets here, so the hold can't
    // take on the stamp of a save that failed.
    if (std::holds_alternative<SavedNote>(r)) KeepClaimed(e.hold, claimed);
    return r;
}

// Rewrites amount, texts and date of a stored note and brings its open bill into line. The party
// comes from the stored row, not from the entry, so changing an account on the screen has no
// effect on the rows.
std::variant<SavedNote, VoucherRefusal> UpdateNote(const Db& db, const NoteKind& k,
                                                   const NoteEntry& e) {
    if (auto r = NoteEntryRefusal(db, e)) return *r;
    const QString no = e.noteNo.trimmed();
    int claimed = 0;
    auto r = RunAction(db, [&](UnitOfWork& uow) -> std::variant<SavedNote, VoucherRefusal> {
        // Saves of the kind one at a time: the open bill is looked for, then written.
        uow.lock({locks::documentSeries(QStringLiteral("LedTbl"), noteSts(k))});
        // A refusal is returned before the claim: its action commits.
        if (noteFrozen(db, k, no)) return NoteFrozenRefusal();
        claimed = ClaimHeld(db, e.hold, no);
        const std::optional<StoredNoteParty> party = storedNoteParty(db, k, no);
        // Thrown rather than returned: the claim has been made by now, and returning a refusal
        // would commit it.
        if (!party) throw AppError(QStringLiteral("Note %1 is no longer stored.").arg(no));
        const QString entryType = QString::fromLatin1(k.billEntryType);
        // The party's type is tested as it stands now, not as it was at the first save. A party
        // that has since become a supplier gets a bill for its credit note here, and one that no
        // longer is loses it.
        if (leavesOpenBill(db, k, party->acno)) {
            // DPNAME stays as first written.
            const int rewritten = db.execCount(
                QStringLiteral("UPDATE LBill SET Acno = ?, Acname = ?, Vdate = ?, Bamt = ?, "
                               "RecAmt = 0, BalAmt = ?, PBILLNO = ?, Remark = ?, DrCr = NULL "
                               "WHERE Billno = ? AND EntryType = ?"),
                {party->acno, party->name, SqlDateParam(e.vdate), e.amount, e.amount,
                 QString::fromLatin1(k.billText), e.remark, no, entryType});
            // A count of 0 is taken to mean that there is no bill yet, so one is made with DPNAME
            // from this entry.
            if (rewritten == 0)
                insertNoteBill(db, k, no, e.vdate, party->acno, party->name, e.amount, e.narration,
                               e.remark);
        } else {
            db.execCount(QStringLiteral("DELETE FROM LBill WHERE Billno = ? AND EntryType = ?"),
                         {no, entryType});
        }
        // The column's first letter doubles as the side: "DrAmt" goes with Vmode 'D' and "CrAmt"
        // with 'C'. Each pass thus reaches only the row of its side and sets that row's own amount
        // column; the opposite column isn't written.
        for (const char* column : {"DrAmt", "CrAmt"})
            db.execCount(QStringLiteral("UPDATE LedTbl SET %1 = ?, Refno = ?, Narr1 = ?, "
                                        "Vdate = ?, SYN = 0 WHERE Billno = ? AND Sts = ? AND "
                                        "Vmode = ?")
                             .arg(QLatin1String(column)),
                         {e.amount, e.narration, e.remark, SqlDateParam(e.vdate), no, noteSts(k),
                          QString(QChar::fromLatin1(column[0]))});
        return SavedNote{no, QString()};
    });
    if (std::holds_alternative<SavedNote>(r)) KeepClaimed(e.hold, claimed);
    return r;
}

VoucherRefusal NoteFrozenRefusal() {
    return VoucherRefusal{QStringLiteral("Selected record freezed, you can't edit and delete "),
                          CompanyTitle(), QString()};
}

// The headings follow the order of NoteListItem's fields from noteNo to creditByName; frez has
// none. Keep the two in step.
QStringList NoteListHeadings(const NoteKind& k) {
    const bool credit = k.sts == 'C';
    return {QStringLiteral("Debit No"),
            QStringLiteral("Date"),
            QStringLiteral("Code"),
            QStringLiteral("Customer / Supplier"),
            QStringLiteral("Amount"),
            QStringLiteral("Short Narration"),
            QStringLiteral("Remark"),
            credit ? QStringLiteral("CrAcno") : QStringLiteral("DRAcNo"),
            credit ? QStringLiteral("Credit by") : QStringLiteral("Debit by ")};
}

QList<NoteListItem> ReadNotes(const Db& db, const NoteKind& k) {
    // The party row: credited on a credit note, debited on a debit note.
    const QString amount = k.sts == 'C' ? QStringLiteral("CrAmt") : QStringLiteral("DrAmt");
    QList<NoteListItem> out;
    // Each note yields one item, because the "Credit By" row has 0 in the party's amount column
    // and fails the test. The single arg call fills both places marked %1, so the column shown is
    // also the one tested.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Billno, Vdate, Acno, Name, %1, Refno, Narr1, "
                                         "Sacno, SAcName, FREZ FROM LedTbl WHERE Sts = ? AND %1 "
                                         "> 0 ORDER BY id DESC")
                              .arg(amount),
                          {noteSts(k)});
    while (NextRow(q)) {
        NoteListItem& item = out.emplaceBack();
        item.noteNo = NullText(q.value(0)).trimmed();
        item.vdate = StoredDate(q.value(1));
        item.acno = NullText(q.value(2)).trimmed();
        item.name = NullText(q.value(3));
        item.amount = NullVal(q.value(4));
        item.narration = NullText(q.value(5));
        item.remark = NullText(q.value(6));
        item.creditByCode = NullText(q.value(7)).trimmed();
        item.creditByName = NullText(q.value(8));
        item.frez = static_cast<int>(NullVal(q.value(9)));
    }
    return out;
}

std::optional<VoucherRefusal> DeleteNote(const Db& db, const NoteKind& k, const QString& noteNo,
                                         DocumentHold* hold) {
    const QString no = noteNo.trimmed();
    // A blank number ends like a success, with nothing deleted and the hold left alone.
    if (no.isEmpty()) return std::nullopt;
    int claimed = 0;
    auto r = RunAction(db, [&](UnitOfWork& uow) -> std::optional<VoucherRefusal> {
        uow.lock({locks::documentSeries(QStringLiteral("LedTbl"), noteSts(k))});
        // Tested before the claim, so a frozen note is refused without its stamp being touched.
        if (noteFrozen(db, k, no)) return NoteFrozenRefusal();
        claimed = ClaimHeld(db, hold, no);
        db.execCount(QStringLiteral("DELETE FROM LedTbl WHERE Billno = ? AND Sts = ?"),
                     {no, noteSts(k)});
        // The note's allocations, whichever side the party was on.
        for (const BillSide side : {BillSide::Sale, BillSide::Purchase})
            db.execCount(QStringLiteral("DELETE FROM %1 WHERE SRNo = ? AND (Refno IS NULL OR "
                                        "Refno = '')")
                             .arg(AllocationTable(side)),
                         {no});
        // The entry type is matched as well as the number, so a bill of another type under the
        // same number stays.
        db.execCount(QStringLiteral("DELETE FROM LBill WHERE Billno = ? AND EntryType = ?"),
                     {no, QString::fromLatin1(k.billEntryType)});
        return std::nullopt;
    });
    // An empty result is the success here, the reverse of the saves, whose result holds a
    // SavedNote.
    if (!r) KeepClaimed(hold, claimed);
    return r;
}

// Takes its figures from the entry, not from the stored rows. The number comes separately because
// SaveNewNote may have stored the note under another one than the entry shows.
void StageNote(const NoteKind& k, const NoteEntry& e, const QString& noteNo) {
    NoteReport r;
    r.debitNote = k.sts == 'D';
    r.noteNo = noteNo.trimmed();
    r.dateText = DateDMY(e.vdate);
    r.partyCode = e.partyCode.trimmed();
    r.partyName = e.partyName;
    r.amount = e.amount;
    r.creditByCode = e.creditByCode.trimmed();
    r.creditByName = e.creditByName;
    r.narration = e.narration;
    r.remark = e.remark;
    FillNoteReport(r);
}

}  // namespace acc
