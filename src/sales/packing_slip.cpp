#include "sales/packing_slip.h"

#include <QSqlRecord>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/row_fields.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/like.h"
#include "printing/report_stream.h"

namespace {

// Every pack, save and delete of slips takes this one lock: the slip number
// and the "not packed yet" test of a line are then decided by one
// workstation at a time.
LockKey slipSeries() { return locks::documentSeries(QStringLiteral("PSLIP")); }

// A calendar date as the screens show it; other text as it stands.
QString dateText(const QVariant& v) {
    const QString t = NullText(v);
    const QDate d = DateFromText(t);
    return d.isValid() ? DateDMY(d) : t;
}
QString money(const QVariant& v) { return FormatNumber(NullVal(v), QStringLiteral("#0.00")); }
QString plain(const QVariant& v) { return PlainNumber(NullVal(v)); }

// The slip's total quantity and row count, as they stand in the transaction.
std::pair<double, int> slipTotals(const Db& db, int slipNo) {
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT COALESCE(SUM(QNTY), 0), COUNT(*) FROM PSLIP WHERE SLIPNO = ?"),
        {slipNo});
    if (r.isEmpty()) return {0, 0};
    return {NullVal(r[0][0]), static_cast<int>(NullVal(r[0][1]))};
}

// TQTY is a whole number; a total with a fraction (goods sold by weight) is
// rounded, halves to even.
int wholeQty(double total) { return static_cast<int>(RoundHalfEven(total)); }

SlipHeader trimmed(SlipHeader h) {
    for (QString* s : {&h.acno, &h.acname, &h.custName, &h.mobile, &h.email, &h.add1, &h.add2,
                       &h.add3, &h.airway, &h.refNo, &h.cod})
        *s = s->trimmed();
    return h;
}

}  // namespace

QString SlipKey(int slipNo) { return QString::number(slipNo); }

int ProposedSlipNo(const Db& db) {
    const QVariant m = db.scalar(QStringLiteral("SELECT MAX(SLIPNO) FROM PSLIP"));
    return m.isNull() || !m.isValid() ? 1 : static_cast<int>(NullVal(m)) + 1;
}

// --- Accounts ----------------------------------------------------------------

QList<PackingAccount> PackingAccounts(const Db& db, const QString& typed) {
    QString sql =
        QStringLiteral("SELECT Acno, Acname, CNAME, PhNO, MNo, Email, Add1, Add2, ADD3 FROM Head");
    QVariantList params;
    const QString t = typed.trimmed();
    if (!t.isEmpty()) {
        sql += QStringLiteral(" WHERE (%1 OR %2 OR %3)")
                   .arg(LikeSql(db.engine(), QStringLiteral("Acname")),
                        LikeSql(db.engine(), QStringLiteral("MNo")),
                        LikeSql(db.engine(), QStringLiteral("Email")));
        const QString p = LikePattern(t, LikeMatch::StartsWith);
        params << p << p << p;
    }
    sql += QStringLiteral(" ORDER BY Acname, id");
    QList<PackingAccount> out;
    for (const QVariantList& r : db.rows(sql, params)) {
        PackingAccount a;
        a.acno = NullText(r[0]);
        a.acname = NullText(r[1]);
        a.cname = NullText(r[2]);
        a.phoneMobile =
            (NullText(r[3]).trimmed() + QLatin1Char(' ') + NullText(r[4]).trimmed()).trimmed();
        ReadFields(r, 5, a.email, a.add1, a.add2, a.add3);
        out << a;
    }
    return out;
}

void TakeAccount(SlipHeader& h, const PackingAccount& a) {
    h.acno = a.acno;
    h.acname = a.acname;
    h.custName = a.cname;
    h.mobile = a.phoneMobile;
    h.email = a.email;
    h.add1 = a.add1;
    h.add2 = a.add2;
    h.add3 = a.add3;
}

// --- Sold lines not packed yet -------------------------------------------------

namespace {
// A saved sale line: kind "S" of counter "B" on a bill that has its Sale row.
const QString kSavedSaleLine = QStringLiteral(
    "FROM Sld JOIN Sale ON Sale.Billno = Sld.Billno AND Sale.SR = Sld.SR "
    "WHERE Sld.Rec_Type = ? AND Sld.COUNTERNO = ? ");
const QString kPackedQty =
    QStringLiteral("COALESCE((SELECT SUM(PSLIP.QNTY) FROM PSLIP WHERE PSLIP.IID = Sld.id), 0)");
}  // namespace

QStringList UnpackedLineHeadings() {
    return {QStringLiteral("ID"),    QStringLiteral("BILLNO"), QStringLiteral("DATE"),
            QStringLiteral("CODE"),  QStringLiteral("NAME"),   QStringLiteral("BHNO"),
            QStringLiteral("QTY"),   QStringLiteral("FREE"),   QStringLiteral("RATE"),
            QStringLiteral("DISC%"), QStringLiteral("TAX"),    QStringLiteral("TOTAL"),
            QStringLiteral("MOBILE")};
}

QList<UnpackedLine> UnpackedLines(const Db& db, const QString& acno) {
    const QString sql =
        QStringLiteral(
            "SELECT Sld.id, Sld.Billno, Sld.Vdate, Sld.ICode, Sld.Iname, Sld.Bhno, Sld.Qnty, "
            "Sld.Free, Sld.Rate, Sld.Disc, Sld.Tax, Sld.Total, Sale.Mobile ") +
        kSavedSaleLine + QStringLiteral("AND Sale.Acno = ? AND Sld.Qnty - ") + kPackedQty +
        QStringLiteral(" > 0 ORDER BY Sld.id");
    QList<UnpackedLine> out;
    for (const QVariantList& r :
         db.rows(sql, {QStringLiteral("S"), QStringLiteral("B"), acno.trimmed()})) {
        UnpackedLine l;
        l.id = r[0].toLongLong();
        l.cells << NullText(r[0]) << NullText(r[1]) << dateText(r[2]) << NullText(r[3])
                << NullText(r[4]) << NullText(r[5]) << money(r[6]) << money(r[7]) << money(r[8])
                << money(r[9]) << NullText(r[10]) << money(r[11]) << NullText(r[12]);
        out << l;
    }
    return out;
}

// --- Packing ---------------------------------------------------------------

PackOutcome PackLine(const Db& db, PackingSlipState& slip, const SlipHeader& header,
                     const QDate& packDate, qint64 lineId) {
    const SlipHeader h = trimmed(header);
    const auto refuse = [](const char* text, const char* box) {
        PackOutcome o;
        o.kind = PackOutcome::Refused;
        o.message = QString::fromLatin1(text);
        o.focusBox = QString::fromLatin1(box);
        return o;
    };
    if (!(h.x > 0)) return refuse("Invalid lenth !!", "txtX");
    if (!(h.y > 0)) return refuse("Invalid Width !!", "txtY");
    if (!(h.z > 0)) return refuse("Invalid Height !!", "txtZ");
    if (!(h.wt > 0)) return refuse("Invalid Weight !!", "txtWT");
    if (h.airway.isEmpty()) return refuse("Invalid Airway No. !!", "txtAirwayBill");
    if (!packDate.isValid()) return refuse("Invalid Packing Date !!", "txtVdate");

    const int shown = slip.slipNo;
    PackOutcome o = RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({slipSeries()});
        PackOutcome r;
        int no = slip.slipNo;
        if (!slip.owned &&
            !db.rows(QStringLiteral("SELECT id FROM PSLIP WHERE SLIPNO = ? LIMIT 1"), {no})
                 .isEmpty())
            no = ProposedSlipNo(db);
        r.slipNo = no;
        const QList<QVariantList> line = db.rows(
            QStringLiteral(
                "SELECT Sld.SR, Sld.Billno, Sld.Vdate, Sld.Acno, Sld.Acname, Sld.ICode, Sld.Iname, "
                "Sld.Bhno, Sld.Qnty, Sld.Free, Sld.Rate, Sld.Total, Sld.PONO, Sld.ORDREFNO, "
                "Sld.ORDBY, ") +
                kPackedQty + QLatin1Char(' ') + kSavedSaleLine + QStringLiteral("AND Sld.id = ?"),
            {QStringLiteral("S"), QStringLiteral("B"), lineId});
        if (line.isEmpty()) {
            r.kind = PackOutcome::NotPacked;
            r.message =
                QStringLiteral("This line is no longer on a saved bill; nothing is packed.");
            return r;
        }
        const QVariantList& l = line.first();
        if (!(NullVal(l[8]) - NullVal(l[15]) > 0)) {
            r.kind = PackOutcome::NotPacked;
            r.message = QStringLiteral("This line is packed already; nothing is packed again.");
            return r;
        }
        // The slip's stamp, before its row is written: a new slip's number is
        // claimed, an opened one only as this screen last knew it.
        r.stamp = ClaimDocument(
            db, guarded::packingSlip(), QString(), SlipKey(no),
            slip.owned ? std::optional<int>(slip.loadedStamp.value_or(0)) : std::nullopt);
        const auto [qty, items] = slipTotals(db, no);
        const QDate vdate = DateFromText(NullText(l[2]));
        db.exec(QStringLiteral("INSERT INTO PSLIP (SR, BILLNO, VDATE, ACNO, ACNAME, ICODE, INAME, "
                               "BHNO, QNTY, FREE, RATE, "
                               "TOTAL, MOBILE, EMAIL, CUSTNAME, ADD1, ADD2, ADD3, PONO, ORDNO, "
                               "ORDBY, X, Y, Z, WT, TQTY, "
                               "TITEM, IID, SLIPNO, SLIPDATE, AIRWAY, REFNO, COD) VALUES (?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {NullText(l[0]),
                 NullText(l[1]),
                 vdate.isValid() ? SqlDateParam(vdate) : QVariant(),
                 NullText(l[3]),
                 NullText(l[4]),
                 NullText(l[5]),
                 NullText(l[6]),
                 NullText(l[7]),
                 NullVal(l[8]),
                 NullVal(l[9]),
                 NullVal(l[10]),
                 NullVal(l[11]),
                 h.mobile,
                 h.email,
                 h.custName,
                 h.add1,
                 h.add2,
                 h.add3,
                 NullText(l[12]),
                 NullText(l[13]),
                 NullText(l[14]),
                 PlainNumber(h.x),
                 PlainNumber(h.y),
                 PlainNumber(h.z),
                 PlainNumber(h.wt),
                 wholeQty(qty),
                 items,
                 lineId,
                 no,
                 DateDMY(packDate),
                 h.airway,
                 h.refNo,
                 h.cod});
        return r;
    });
    if (o.kind == PackOutcome::Packed) {
        slip.slipNo = o.slipNo;
        slip.owned = true;
        slip.loadedStamp = o.stamp;
        if (o.slipNo != shown)
            o.message = QStringLiteral(
                            "Packing Slip %1 is taken by another workstation: this slip is No. %2.")
                            .arg(shown)
                            .arg(o.slipNo);
    }
    return o;
}

QStringList SlipGridHeadings() {
    return {QString(),
            QStringLiteral("Slip No"),
            QStringLiteral("Date"),
            QStringLiteral("Order No"),
            QStringLiteral("Date"),
            QStringLiteral("CODE"),
            QStringLiteral("NAME"),
            QStringLiteral("BHNO"),
            QStringLiteral("QTY"),
            QStringLiteral("CUSTOMER"),
            QStringLiteral("ADD1"),
            QStringLiteral("ADD2"),
            QStringLiteral("ADD3"),
            QStringLiteral("LENTH"),
            QStringLiteral("WIDTH"),
            QStringLiteral("HEIGHT"),
            QStringLiteral("WT"),
            QStringLiteral("ID"),
            QStringLiteral("ACNO"),
            QStringLiteral("ACNAME"),
            QStringLiteral("AIRWAT"),
            QStringLiteral("REFNO"),
            QStringLiteral("COD"),
            QString()};
}

SlipRows ReadSlipRows(const Db& db, int slipNo) {
    SlipRows out;
    for (const QVariantList& r : db.rows(
             QStringLiteral(
                 "SELECT id, SLIPNO, SLIPDATE, PONO, VDATE, ICODE, INAME, BHNO, QNTY, CUSTNAME, "
                 "ADD1, ADD2, ADD3, X, Y, Z, WT, IID, ACNO, ACNAME, AIRWAY, REFNO, COD FROM PSLIP "
                 "WHERE SLIPNO = ? ORDER BY id"),
             {slipNo})) {
        QStringList c;
        for (int i = 0; i < r.size(); ++i)
            c << (i == 4 ? dateText(r[i]) : i == 8 ? plain(r[i]) : NullText(r[i]));
        c << QString();
        out.cells << c;
        out.totalQty += NullVal(r[8]);
        ++out.items;
    }
    return out;
}

int SaveSlip(const Db& db, PackingSlipState& slip, const SlipHeader& header, const QString& token) {
    const SlipHeader h = trimmed(header);
    // Nothing packed: the shown number is no slip of this screen, and rows
    // another workstation packed under it are not ours to write over.
    if (slip.owned) {
        RunAction(db, [&](UnitOfWork& uow) {
            uow.lock({slipSeries()});
            ClaimDocument(db, guarded::packingSlip(), QString(), SlipKey(slip.slipNo),
                          slip.loadedStamp.value_or(0), token);
            const auto [qty, items] = slipTotals(db, slip.slipNo);
            db.exec(QStringLiteral(
                        "UPDATE PSLIP SET ACNO = ?, ACNAME = ?, MOBILE = ?, AIRWAY = ?, COD = ?, "
                        "REFNO = ?, EMAIL = ?, CUSTNAME = ?, ADD1 = ?, ADD2 = ?, ADD3 = ?, X = ?, "
                        "Y = ?, Z = ?, WT = ?, TQTY = ?, TITEM = ? WHERE SLIPNO = ?"),
                    {h.acno, h.acname, h.mobile, h.airway, h.cod, h.refNo, h.email, h.custName,
                     h.add1, h.add2, h.add3, PlainNumber(h.x), PlainNumber(h.y), PlainNumber(h.z),
                     PlainNumber(h.wt), wholeQty(qty), items, slip.slipNo});
        });
    }
    slip.savedSlipNo = slip.owned ? slip.slipNo : 0;
    slip.slipNo = ProposedSlipNo(db);
    slip.owned = false;
    slip.loadedStamp.reset();
    return slip.savedSlipNo;
}

void DeleteSlipRow(const Db& db, PackingSlipState& slip, qint64 rowId) {
    int stamp = 0;
    const bool empty = RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({slipSeries()});
        stamp = ClaimDocument(db, guarded::packingSlip(), QString(), SlipKey(slip.slipNo),
                              slip.owned ? slip.loadedStamp.value_or(0) : 0);
        db.exec(QStringLiteral("DELETE FROM PSLIP WHERE id = ? AND SLIPNO = ?"),
                {rowId, slip.slipNo});
        return slipTotals(db, slip.slipNo).second == 0;
    });
    slip.loadedStamp = stamp;
    // A slip left without rows gives its number back, as a new slip.
    if (empty) slip.owned = false;
}

void DeleteSlip(const Db& db, PackingSlipState& slip, int slipNo, int loaded) {
    const bool shown = slip.owned && slip.slipNo == slipNo;
    RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({slipSeries()});
        ClaimDocument(db, guarded::packingSlip(), QString(), SlipKey(slipNo),
                      shown ? slip.loadedStamp.value_or(0) : loaded);
        db.exec(QStringLiteral("DELETE FROM PSLIP WHERE SLIPNO = ?"), {slipNo});
    });
    if (slip.slipNo == slipNo) {
        slip.owned = false;
        slip.loadedStamp.reset();
    }
}

namespace {
// A dimension's numeric value, whole, at least two digits.
QString dimension(const QVariant& v) {
    const QString n = PlainNumber(LeadingNumber(NullText(v)));
    return n.size() < 2 ? ZeroPad(n, 2) : n;
}
}  // namespace

QStringList BoxSizes(const Db& db) {
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT X, Y, Z FROM PSLIP GROUP BY X, Y, Z ORDER BY X, Y, Z"))) {
        if (NullText(r[0]).trimmed().isEmpty() || NullText(r[1]).trimmed().isEmpty() ||
            NullText(r[2]).trimmed().isEmpty())
            continue;
        const QString size = dimension(r[0]) + QLatin1Char('X') + dimension(r[1]) +
                             QLatin1Char('X') + dimension(r[2]);
        if (!out.contains(size)) out << size;
    }
    return out;
}

std::optional<QStringList> SplitBoxSize(const QString& size) {
    const QStringList parts = size.split(QLatin1Char('X'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 3) return std::nullopt;
    QStringList out;
    for (const QString& p : parts) out << PlainNumber(LeadingNumber(p));
    return out;
}

// --- List of slips and the courier manifest ---------------------------------

QStringList SlipListHeadings() {
    QStringList h = SlipGridHeadings();
    h[23] = QStringLiteral("MOBILE");
    h << QStringLiteral("EMAIL");
    return h;
}

namespace {
// The list's rows of the packed rows the condition keeps, in the order given.
QList<SlipListRow> slipListRows(const Db& db, const QString& whereOrder,
                                const QVariantList& params) {
    QList<SlipListRow> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT PSLIP.id, PSLIP.SLIPNO, PSLIP.SLIPDATE, PSLIP.PONO, "
                                "PSLIP.VDATE, PSLIP.ICODE, PSLIP.INAME, "
                                "PSLIP.BHNO, PSLIP.QNTY, PSLIP.ACNAME, PSLIP.ADD1, PSLIP.ADD2, "
                                "PSLIP.ADD3, PSLIP.X, PSLIP.Y, "
                                "PSLIP.Z, PSLIP.WT, PSLIP.IID, PSLIP.ACNO, PSLIP.ACNAME, "
                                "PSLIP.AIRWAY, PSLIP.REFNO, PSLIP.COD, "
                                "Head.MNo, Head.Email, PSLIP.CUSTNAME FROM PSLIP LEFT JOIN Head ON "
                                "Head.Acno = PSLIP.ACNO ") +
                     whereOrder,
                 params)) {
        SlipListRow row;
        row.id = r[0].toLongLong();
        row.slipNo = static_cast<int>(NullVal(r[1]));
        for (int i = 0; i < 25; ++i)
            row.cells << (i == 4 ? dateText(r[i]) : i == 8 ? plain(r[i]) : NullText(r[i]));
        row.custName = NullText(r[25]);
        ReadFields(r, 13, row.x, row.y, row.z, row.wt);
        out << row;
    }
    return out;
}
}  // namespace

QList<SlipListRow> SlipList(const Db& db) {
    return slipListRows(db, QStringLiteral("ORDER BY PSLIP.id DESC"), {});
}

std::optional<SlipEdit> ReadStoredSlip(const Db& db, int slipNo) {
    const QList<SlipListRow> rows = slipListRows(
        db, QStringLiteral("WHERE PSLIP.SLIPNO = ? ORDER BY PSLIP.id LIMIT 1"), {slipNo});
    if (rows.isEmpty()) return std::nullopt;
    return EditFromList(rows.first());
}

SlipEdit EditFromList(const SlipListRow& row) {
    SlipEdit e;
    const QStringList& c = row.cells;
    e.slipNo = row.slipNo;
    e.packDate = c[2];
    // The consignee is the slip's own, not the account's name the list shows.
    e.header.custName = row.custName;
    e.header.acno = c[18];
    e.header.acname = c[19];
    e.header.add1 = c[10];
    e.header.add2 = c[11];
    e.header.add3 = c[12];
    e.header.x = row.x;
    e.header.y = row.y;
    e.header.z = row.z;
    e.header.wt = row.wt;
    e.header.airway = c[20];
    e.header.refNo = c[21];
    e.header.cod = c[22];
    e.header.mobile = c[23];
    e.header.email = c[24];
    return e;
}

void OpenSlip(const Db& db, PackingSlipState& slip, int slipNo) {
    slip.slipNo = slipNo;
    slip.owned = true;
    slip.loadedStamp = ReadDocumentStamp(db, guarded::packingSlip(), QString(), SlipKey(slipNo));
}

void KeepSlipAsNew(const Db& db, PackingSlipState& slip) {
    slip.slipNo = ProposedSlipNo(db);
    slip.owned = false;
    slip.loadedStamp.reset();
}

QStringList ManifestHeadings() {
    return {QStringLiteral("ID"),
            QStringLiteral("Airway Bill"),
            QStringLiteral("Type"),
            QStringLiteral("Ref No"),
            QStringLiteral("Sender/Store"),
            QStringLiteral("Attention"),
            QStringLiteral("Address1"),
            QStringLiteral("Address2"),
            QStringLiteral("Address3"),
            QStringLiteral("Pin"),
            QStringLiteral("Phone"),
            QStringLiteral("Mobile"),
            QStringLiteral("CODE"),
            QStringLiteral("Contents"),
            QStringLiteral("Weight"),
            QStringLiteral("Declared Value"),
            QStringLiteral("Collectable Value"),
            QStringLiteral("Vendor Code"),
            QStringLiteral("Shipper Name"),
            QStringLiteral("Return Address1"),
            QStringLiteral("Return Address2"),
            QStringLiteral("Return Address3"),
            QStringLiteral("Pin"),
            QStringLiteral("LENTH"),
            QStringLiteral("WIDTH"),
            QStringLiteral("HEIGHT"),
            QStringLiteral("Pieces"),
            QStringLiteral("Are Customer Code"),
            QString()};
}

CourierSettings ReadCourierSettings() {
    CourierSettings c;
    c.sender = PrinterSetting(QStringLiteral("COURIER_SENDER"));
    c.contents = PrinterSetting(QStringLiteral("COURIER_CONTENTS"));
    c.vendor = PrinterSetting(QStringLiteral("COURIER_VENDOR"));
    c.shipper = PrinterSetting(QStringLiteral("COURIER_SHIPPER"));
    c.return1 = PrinterSetting(QStringLiteral("COURIER_RETURN1"));
    c.return2 = PrinterSetting(QStringLiteral("COURIER_RETURN2"));
    c.return3 = PrinterSetting(QStringLiteral("COURIER_RETURN3"));
    c.returnPin = PrinterSetting(QStringLiteral("COURIER_RETURNPIN"));
    c.areaCode = PrinterSetting(QStringLiteral("COURIER_AREACODE"));
    return c;
}

QList<QStringList> ManifestRows(const Db& db, const QString& day, const CourierSettings& c) {
    QList<QStringList> out;
    for (const QVariantList& r : db.rows(
             QStringLiteral(
                 "SELECT PSLIP.id, PSLIP.AIRWAY, PSLIP.COD, PSLIP.PONO, Head.CNAME, PSLIP.ADD1, "
                 "PSLIP.ADD2, PSLIP.ADD3, Head.PIN, Head.Phno, Head.MNo, PSLIP.ICODE, PSLIP.WT, "
                 "PSLIP.TOTAL, PSLIP.X, PSLIP.Y, PSLIP.Z, PSLIP.TQTY FROM PSLIP LEFT JOIN Head "
                 "ON Head.Acno = PSLIP.ACNO WHERE PSLIP.SLIPDATE = ? ORDER BY PSLIP.id"),
             {day.trimmed()})) {
        const auto t = [&](int i) { return NullText(r[i]); };
        out << QStringList{t(0),      t(1),       t(2),         t(3),         c.sender,    t(4),
                           t(5),      t(6),       t(7),         t(8),         t(9),        t(10),
                           t(11),     c.contents, t(12),        plain(r[13]), QString(),   c.vendor,
                           c.shipper, c.return1,  c.return2,    c.return3,    c.returnPin, t(14),
                           t(15),     t(16),      plain(r[17]), c.areaCode,   QString()};
    }
    return out;
}

// --- Print -------------------------------------------------------------------

QString SlipPrintData::value(int row, const char* column) const {
    const qsizetype i = columns.indexOf(QString::fromLatin1(column));
    if (i < 0 || row >= rows.size()) return QString();
    const QVariant& v = rows[row][i];
    if (qstrcmp(column, "VDATE") == 0) return dateText(v);
    return NullText(v);
}

QString SlipPrintData::sizeText() const {
    return value(0, "X") + QLatin1Char('X') + value(0, "Y") + QLatin1Char('X') + value(0, "Z");
}

std::optional<SlipPrintData> ReadSlipForPrint(const Db& db, int slipNo) {
    SlipPrintData d;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT * FROM PSLIP WHERE SLIPNO = ? ORDER BY id"), {slipNo});
    while (NextRow(q)) {
        const QSqlRecord rec = q.record();
        if (d.columns.isEmpty())
            for (int i = 0; i < rec.count(); ++i) d.columns << rec.fieldName(i).toUpper();
        QVariantList r;
        for (int i = 0; i < rec.count(); ++i) r << q.value(i);
        d.rows << r;
    }
    if (d.rows.isEmpty()) return std::nullopt;
    const QList<QVariantList> head = db.rows(
        QStringLiteral(
            "SELECT Area, PIN, CNAME, Phno, MNo FROM Head WHERE Acno = ? ORDER BY id LIMIT 1"),
        {d.value(0, "ACNO").trimmed()});
    if (!head.isEmpty()) {
        d.area = NullText(head[0][0]);
        d.pin = NullText(head[0][1]);
        d.cname = NullText(head[0][2]);
        d.phone = NullText(head[0][3]);
        d.mobile = NullText(head[0][4]);
    }
    return d;
}

void StagePackingSlip(const SlipPrintData& d) {
    const auto v = [&](const char* column) { return d.value(0, column); };
    const StagingValues header{
        {QStringLiteral("Company"), gCompanyName},  {QStringLiteral("Add1"), gCompanyAdd1},
        {QStringLiteral("Add2"), gCompanyAdd2},     {QStringLiteral("City"), QString()},
        {QStringLiteral("Phone1"), gCompanyPhones}, {QStringLiteral("Phone2"), gCompanyMobile},
        {QStringLiteral("Fax"), QString()},         {QStringLiteral("VatNo"), gCompanyVatNo},
        {QStringLiteral("CstNo"), gCompanyCstNo},   {QStringLiteral("TinNo"), QString()},
        {QStringLiteral("Billno"), v("BILLNO")},    {QStringLiteral("VDate"), v("VDATE")},
        {QStringLiteral("AcName"), v("ACNAME")},    {QStringLiteral("CustAdd1"), v("ADD1")},
        {QStringLiteral("CustAdd2"), v("ADD2")},    {QStringLiteral("CustAdd3"), v("ADD3")},
        {QStringLiteral("SPhone"), d.phone},        {QStringLiteral("Mobile"), d.mobile},
        {QStringLiteral("CustName"), d.cname},      {QStringLiteral("SAdd1"), v("PONO")},
        {QStringLiteral("SAdd2"), v("ORDNO")},      {QStringLiteral("MCompany"), v("ORDBY")},
        {QStringLiteral("Roundoff"), d.sizeText()}, {QStringLiteral("QPara1"), v("WT")},
        {QStringLiteral("QPara2"), v("TITEM")},     {QStringLiteral("QPARA3"), v("AIRWAY")},
        {QStringLiteral("Qterm1"), v("REFNO")},     {QStringLiteral("Qterm2"), v("COD")},
        {QStringLiteral("Qterm3"), v("SLIPNO")},    {QStringLiteral("Qterm4"), v("SLIPDATE")},
        {QStringLiteral("PBILLNO"), d.pin},         {QStringLiteral("TEMPADD"), d.area},
        {QStringLiteral("QSubject"), v("AIRWAY")}};
    QList<StagingValues> lines;
    for (int i = 0; i < d.rows.size(); ++i) {
        const auto c = [&](const char* column) { return d.value(i, column); };
        lines << StagingValues{
            {QStringLiteral("Billno"), c("BILLNO")},
            {QStringLiteral("Vdate"), c("VDATE")},
            {QStringLiteral("Iname"), c("INAME")},
            {QStringLiteral("Icode"), c("ICODE")},
            {QStringLiteral("Rate"), money(d.rows[i][d.columns.indexOf(QStringLiteral("RATE"))])},
            {QStringLiteral("Qnty"), c("QNTY")},
            {QStringLiteral("Total"), money(d.rows[i][d.columns.indexOf(QStringLiteral("TOTAL"))])},
            {QStringLiteral("Colour"), c("REFNO")},
            {QStringLiteral("SSize"), c("COD")},
            {QStringLiteral("lotno"), c("SLIPNO")},
            {QStringLiteral("CHNO"), c("SLIPDATE")}};
    }
    StageDocumentRows({header}, lines);
}

TemplateValues PackingSlipTags(const SlipPrintData& d) {
    const auto v = [&](const char* column) { return d.value(0, column); };
    TemplateValues t;
    AddTemplateTag(t, QStringLiteral("<ACNAME>"), v("ACNAME"));
    AddTemplateTag(t, QStringLiteral("<ADD1>"), v("ADD1"));
    AddTemplateTag(t, QStringLiteral("<ADD2>"), v("ADD2"));
    AddTemplateTag(t, QStringLiteral("<ADD3>"), v("ADD3") + QLatin1Char('-') + d.pin);
    AddTemplateTag(t, QStringLiteral("<MOBILE>"), d.mobile);
    AddTemplateTag(t, QStringLiteral("<PONO>"), v("PONO"));
    AddTemplateTag(t, QStringLiteral("<WT>"), v("WT"));
    AddTemplateTag(t, QStringLiteral("<SIZE>"), d.sizeText());
    AddTemplateTag(t, QStringLiteral("<AIRWAYNO>"), v("AIRWAY"));
    AddTemplateTag(t, QStringLiteral("<QTY>"), v("REFNO"));
    return t;
}

void WritePackingSlipTemplate(const SlipPrintData& d) {
    WriteTemplateToDevTxt(QStringLiteral("PSLIP.txt"), PackingSlipTags(d));
}
