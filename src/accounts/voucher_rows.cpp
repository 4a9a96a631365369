/*
 * Turns voucher lines into ledger rows and back, and holds the rules for their numbers, dates and
 * stamps. LedTbl takes the vouchers' rows, while LedWork holds working rows kept apart by
 * ComputerName. LineRows() makes two opposite rows from one line, RewriteVoucherRows() and
 * RemoveVoucherRows() find them again by voucher number, line number and kind, and
 * LoadVoucherLines() folds each pair into one line by reading the party's row alone. The
 * VoucherKind passed in decides the sides, the type text and the numbering, so a change to a kind
 * reaches all of these steps.
 */
#include "accounts/voucher_rows.h"

#include "accounts/bill_allocation.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/series_locks.h"

namespace acc {

namespace {

QString sideText(char side) { return QString(QChar::fromLatin1(side)); }

// A missing index is bound as a NULL of integer type, not as an untyped value.
QVariant tallyValue(const std::optional<int>& t) {
    return t ? QVariant(*t) : QVariant(QMetaType(QMetaType::Int));
}

}  // namespace

// The given text is trimmed and compared without regard to case. An unknown type gives nullptr,
// which the caller must test; a found pointer belongs to kVoucherKinds and must not be deleted.
const VoucherKind* VoucherKindOf(const QString& vtype) {
    for (const VoucherKind* k : kVoucherKinds)
        if (vtype.trimmed().compare(QLatin1String(k->vtype), Qt::CaseInsensitive) == 0) return k;
    return nullptr;
}

// With asNew the loaded stamp is left out of the claim, even if one is set. The hold itself is not
// changed here; KeepClaimed() does that, and until it runs a repeated claim carries the same
// stamp.
int DocumentHold::claim(const Db& db, const QString& number, bool asNew) const {
    return ClaimDocument(db, kind, series, number, asNew ? std::nullopt : loaded, token, action);
}

// Without a hold nothing is claimed and the result is 0.
int ClaimHeld(const Db& db, const DocumentHold* hold, const QString& number, bool asNew) {
    return hold ? hold->claim(db, number, asNew) : 0;
}

void KeepClaimed(DocumentHold* hold, int stamp) {
    if (hold) hold->loaded = stamp;
}

// The series is the kind's type text, as in ReadVoucherStamp(), so a stamp read there and a claim
// made through this hold concern the same document. The remaining fields keep their defaults.
DocumentHold VoucherHold(const VoucherKind& k) {
    DocumentHold h;
    h.kind = guarded::voucher();
    h.series = QString::fromLatin1(k.vtype);
    return h;
}

int ReadVoucherStamp(const Db& db, const VoucherKind& k, const QString& voucherNo) {
    return ReadDocumentStamp(db, guarded::voucher(), QString::fromLatin1(k.vtype), voucherNo);
}

// A kind with a book side has one bill side. The others get both, because the kind alone can't
// tell which side a line was allocated on.
QList<BillSide> VoucherBillSides(const VoucherKind& k) {
    // A journal line is allocated on the side of its amount.
    return k.bookSide ? QList<BillSide>{k.billSide}
                      : QList<BillSide>{BillSide::Purchase, BillSide::Sale};
}

// The party stands opposite the book: a book side of 'C' gives 'D'. The 0 means no fixed party
// side and has to be tested before it is used as a Vmode value.
char PartySide(const VoucherKind& k) {
    if (k.bookSide == 'C') return 'D';
    if (k.bookSide == 'D') return 'C';
    return 0;
}

DocumentNumbering VoucherNumbering(const VoucherKind& k) {
    DocumentNumbering n;
    n.table = QStringLiteral("LedTbl");
    // The series lock and the number's prefix: deposits and withdrawals share
    // "AAD" but count apart, so the series is the kind.
    n.series = QString::fromLatin1(k.vtype);
    n.prefix = QString::fromLatin1(k.prefix);
    n.width = 7;
    n.numberColumn = QStringLiteral("Billno");
    n.seriesColumn = QString();
    n.condition = QStringLiteral("Sts = ? AND Vtype = ?");
    // Bound in the order of the placeholders in condition, Sts and then Vtype. The Vtype test is
    // what lets two kinds with the same prefix count separately.
    n.conditionParams = {QStringLiteral("A"), QString::fromLatin1(k.vtype)};
    return n;
}

QString NextVoucherNumber(const Db& db, const VoucherKind& k) {
    return NextDocumentNumber(db, VoucherNumbering(k));
}

// An invalid date is refused first, so the year test sees real dates only. With yearCheck false, a
// valid date outside the financial year passes. The last field is the object name of the control
// to focus.
std::optional<VoucherRefusal> VoucherDateRefusal(const QDate& date, bool yearCheck) {
    if (!date.isValid())
        return VoucherRefusal{QStringLiteral("Invalid Date !!"), kAppTitle,
                              QStringLiteral("aVdate")};
    if (yearCheck && !IsInFinYear(date))
        return VoucherRefusal{QStringLiteral("Invalid Date !! Valid Date Between ( ") +
                                  DateDMY(gFinYearFrom) + QStringLiteral(" To ") +
                                  DateDMY(gFinYearUpto) + u')',
                              kAppTitle, QStringLiteral("aVdate")};
    return std::nullopt;
}

std::optional<VoucherRefusal> VoucherDateRefusal(const QString& text) {
    // A text that doesn't fit the format, or an impossible day such as 31/02/2024, parses to an
    // invalid date and is refused, not moved into March.
    return VoucherDateRefusal(QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy")));
}

namespace {

// Serves both tables. A null computer leaves the ComputerName column out, while a non-null one,
// even when empty, adds it. The id of the row is not written.
void insertRow(const Db& db, const QString& table, const VoucherRow& r, const QString& computer) {
    const bool working = !computer.isNull();
    // The 21 values stand in the order of the column list below; a column added to one must be
    // added at the same place in the other and in the placeholders.
    QVariantList v{r.vno.trimmed(),
                   r.acno.trimmed(),
                   r.name,
                   r.vmode,
                   r.bcode,
                   r.sts,
                   r.drAmt,
                   r.crAmt,
                   r.narration,
                   r.vtype,
                   r.sacno.trimmed(),
                   r.sacName,
                   SqlDateParam(r.vdate),
                   r.refNo,
                   SqlDateParam(r.refDate),
                   r.reco,
                   r.varifyed,
                   r.vid,
                   r.billNo.trimmed(),
                   tallyValue(r.tallyIndex),
                   r.chretNo ? QVariant(*r.chretNo) : QVariant()};
    // Becomes the 22nd value, matching the column and placeholder that are appended last.
    if (working) v << computer;
    db.execCount(QStringLiteral("INSERT INTO %1 (VNO, Acno, Name, Vmode, BCode, Sts, DrAmt, CrAmt, "
                                "Narr1, Vtype, Sacno, SAcName, Vdate, Refno, RefDate, Reco, "
                                "VARIFYED, VID, Billno, TallyIndex, CHRETNO%2) VALUES (?, ?, ?, ?, "
                                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%3)")
                     .arg(table, working ? QStringLiteral(", ComputerName") : QString(),
                          working ? QStringLiteral(", ?") : QString()),
                 v);
}

}  // namespace

void InsertVoucherRow(const Db& db, const VoucherRow& r) {
    insertRow(db, QStringLiteral("LedTbl"), r, QString());
}

void InsertWorkingRow(const Db& db, const VoucherRow& r, const QString& computer) {
    // A null name would make insertRow() drop the ComputerName column, so it is turned into an
    // empty but non-null string.
    insertRow(db, QStringLiteral("LedWork"), r, computer.isNull() ? QStringLiteral("") : computer);
}

QList<VoucherRow> LoadVoucherRows(const Db& db, const VoucherKind& k, const QString& voucherNo) {
    return ReadLedgerRows(db, k, QStringLiteral("LedTbl"),
                          QStringLiteral("Billno = ? AND Sts = 'A' AND Vtype = ?"),
                          {voucherNo.trimmed(), QString::fromLatin1(k.vtype)});
}

// The table and the condition go into the SQL as text, with the values bound from params in
// placeholder order. The type of each row is copied from k and not read, so the condition must
// itself limit Vtype, or rows of other kinds would come back relabelled. Sts, Reco and VARIFYED
// are not read and keep the defaults of VoucherRow.
QList<VoucherRow> ReadLedgerRows(const Db& db, const VoucherKind& k, const QString& table,
                                 const QString& where, const QVariantList& params) {
    QList<VoucherRow> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT VNO, Acno, Name, Vmode, BCode, DrAmt, CrAmt, Narr1, "
                                "Refno, Vdate, RefDate, Sacno, SAcName, Billno, VID, TallyIndex, "
                                "CHRETNO, id FROM %1 WHERE %2 ORDER BY id")
                     .arg(table, where),
                 params)) {
        VoucherRow row;
        row.vno = NullText(r.at(0)).trimmed();
        row.acno = NullText(r.at(1)).trimmed();
        row.name = NullText(r.at(2));
        row.vmode = NullText(r.at(3)).trimmed();
        row.bcode = NullText(r.at(4));
        row.drAmt = NullVal(r.at(5));
        row.crAmt = NullVal(r.at(6));
        row.narration = NullText(r.at(7));
        row.refNo = NullText(r.at(8));
        row.vdate = StoredDate(r.at(9));
        row.refDate = StoredDate(r.at(10));
        row.vtype = QString::fromLatin1(k.vtype);
        row.sacno = NullText(r.at(11)).trimmed();
        row.sacName = NullText(r.at(12));
        row.billNo = NullText(r.at(13)).trimmed();
        row.vid = static_cast<int>(NullVal(r.at(14)));
        // NULL stays an absent value and not 0, so insertRow() writes it back as NULL. CHRETNO
        // below is treated alike.
        if (!r.at(15).isNull()) row.tallyIndex = static_cast<int>(NullVal(r.at(15)));
        if (!r.at(16).isNull()) row.chretNo = r.at(16).toString();
        row.id = r.at(17).toLongLong();
        out << row;
    }
    return out;
}

// Makes the double entry of one line. With a book side of 'C' and an amount of 500, the book row
// gets CrAmt 500 and DrAmt 0, the party row DrAmt 500 and CrAmt 0, and each names the other's
// account in sacno and sacName. The kind must have a book side, since without one neither row
// would carry the amount.
std::array<VoucherRow, 2> LineRows(const VoucherKind& k, const VoucherLineValues& v) {
    VoucherRow base;
    base.vno = v.vno.trimmed();
    base.bcode = QString::fromLatin1(k.bcode);
    base.narration = v.narration;
    base.refNo = v.refNo;
    base.vdate = v.vdate;
    // A missing reference date falls back to the voucher date; RewriteVoucherRows() follows the
    // same rule, so new and edited lines agree.
    base.refDate = v.refDate.isValid() ? v.refDate : v.vdate;
    base.vtype = QString::fromLatin1(k.vtype);
    base.billNo = v.voucherNo.trimmed();

    // Works on its own copy of base, so the book's side and amounts don't leak into the party row.
    auto sided = [&](VoucherRow r, char side) {
        r.vmode = sideText(side);
        r.drAmt = side == 'D' ? v.amount : 0;
        r.crAmt = side == 'C' ? v.amount : 0;
        if (k.tallyIndex) r.tallyIndex = side == 'D' ? 1 : 2;
        return r;
    };
    VoucherRow book = sided(base, k.bookSide);
    book.acno = v.bookCode.trimmed();
    book.name = v.bookName;
    book.sacno = v.partyCode.trimmed();
    book.sacName = v.partyName;
    VoucherRow party = sided(base, PartySide(k));
    party.acno = v.partyCode.trimmed();
    party.name = v.partyName;
    party.sacno = v.bookCode.trimmed();
    party.sacName = v.bookName;
    // Changes the order of the pair, not its contents.
    if (k.bookFirst) return {book, party};
    return {party, book};
}

// Updates the working rows of one line in place and returns how many were changed: 2 when both
// sides are found, fewer when one is missing. It can't move a line to another account.
int RewriteVoucherRows(const Db& db, const VoucherKind& k, const VoucherLineValues& v,
                       const QString& computer) {
    const QDate refDate = v.refDate.isValid() ? v.refDate : v.vdate;
    int n = 0;
    // The credit row first, then the debit row; the accounts stay.
    for (const char* column : {"CrAmt", "DrAmt"}) {
        // Column and side must stay paired. Changing 500 to 750 sets CrAmt on the 'C' row and
        // DrAmt on the 'D' row, and the opposite column of each row is left alone.
        const QString side = QLatin1String(column) == QLatin1String("CrAmt") ? QStringLiteral("C")
                                                                             : QStringLiteral("D");
        n += db.execCount(
            QStringLiteral(
                "UPDATE LedWork SET Vdate = ?, Narr1 = ?, Refno = ?, RefDate = ?, %1 = ?, "
                "SYN = 0 WHERE ComputerName = ? AND Billno = ? AND VNO = ? AND Sts = 'A' AND "
                "Vmode = ? AND Vtype = ?")
                .arg(QLatin1String(column)),
            {SqlDateParam(v.vdate), v.narration, v.refNo, SqlDateParam(refDate), v.amount, computer,
             v.voucherNo.trimmed(), v.vno.trimmed(), side, QString::fromLatin1(k.vtype)});
    }
    return n;
}

// The allocations are dropped before the rows, because the account codes they are found by come
// from those rows. The result counts the deleted LedWork rows, not the allocations.
int RemoveVoucherRows(const Db& db, const VoucherKind& k, const QString& voucherNo,
                      const QString& vno, const QString& computer) {
    const QString billNo = voucherNo.trimmed();
    const QString line = vno.trimmed();
    const QString vtype = QString::fromLatin1(k.vtype);
    // The line's party, from its own rows rather than from the screen.
    QString sql = QStringLiteral(
        "SELECT DISTINCT Acno FROM LedWork WHERE ComputerName = ? AND Billno = ? AND VNO = ? AND "
        "Sts = 'A' AND Vtype = ?");
    QVariantList params{computer, billNo, line, vtype};
    // Without a party side the accounts of both sides are fetched. A journal line with two
    // accounts then leads to four calls below, two bill sides for each account.
    if (const char side = PartySide(k)) {
        sql += QStringLiteral(" AND Vmode = ?");
        params << sideText(side);
    }
    for (const QVariantList& r : db.rows(sql, params))
        for (BillSide side : VoucherBillSides(k))
            DropLineWaitingAllocations(db, side, billNo, NullText(r.at(0)), line, computer);
    return db.execCount(QStringLiteral("DELETE FROM LedWork WHERE ComputerName = ? AND Billno = ? "
                                       "AND VNO = ? AND Sts = 'A' AND Vtype = ?"),
                        {computer, billNo, line, vtype});
}

// Reads the party's row of each line, so a line shows once although it is stored as two rows. The
// kind needs a book side, because the query matches Vmode against the party's side.
VoucherLines LoadVoucherLines(const Db& db, const VoucherKind& k, const QString& voucherNo,
                              const QString& computer) {
    VoucherLines out;
    const char party = PartySide(k);
    out.totalColumn = k.bookSide == 'D' ? 2 : 3;
    qint64 paise = 0;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT Acno, Name, DrAmt, CrAmt, Narr1, VNO, VID, Vdate, Sacno, "
                            "SAcName FROM LedWork WHERE ComputerName = ? AND Billno = ? AND Sts = "
                            "'A' AND Vtype = ? AND Vmode = ? ORDER BY id"),
             {computer, voucherNo.trimmed(), QString::fromLatin1(k.vtype), sideText(party)})) {
        VoucherLineItem item;
        item.acno = NullText(r.at(0)).trimmed();
        item.name = NullText(r.at(1));
        // The party's row carries its amount in the column of its own side; the other column holds
        // 0 as LineRows() fills it.
        item.amount = party == 'D' ? NullVal(r.at(2)) : NullVal(r.at(3));
        item.narration = NullText(r.at(4));
        item.vno = NullText(r.at(5)).trimmed();
        item.vid = static_cast<int>(NullVal(r.at(6)));
        item.vdate = StoredDate(r.at(7));
        // The book is taken from the opposite account of the first row and stands for the whole
        // voucher; with no rows it stays empty.
        if (out.items.isEmpty()) {
            out.bookCode = NullText(r.at(8)).trimmed();
            out.bookName = NullText(r.at(9));
        }
        // Summed in whole hundredths so that fractions don't drift: 100.10 and 200.20 add up as
        // 10010 + 20020 = 30030, which gives 300.30.
        paise += Paise(item.amount);
        out.items << item;
    }
    out.total = static_cast<double>(paise) / 100.0;
    const QString side = k.bookSide == 'D' ? QStringLiteral(" Dr") : QStringLiteral(" Cr");
    // The heading names the book's side, not the party's, so party credits against a debit book
    // are totalled as Dr. With no lines it is blank for a debit book and a plain column title
    // otherwise.
    if (!out.items.isEmpty())
        out.totalHeading = PlainNumber(out.total) + side;
    else
        out.totalHeading = k.bookSide == 'D' ? QString() : QStringLiteral("Cr Amt");
    return out;
}

}  // namespace acc
