#include "posting/tax_recompute.h"

#include <QStringList>

#include "common/working_lines.h"
#include "db/dialect.h"

namespace {

struct Member {
    const char* header;  // the program's own table names, never typed text
    const char* kind;    // Sld.Rec_Type of its lines
    bool writeHeader;
    bool lotDisc;  // the purchase save takes the line's lot discount off its taxable value
    // Its saved lines are stamped counter "B"; else their save clears their workstation.
    bool savedByCounter;
};
const Member kSale{"Sale", "S", true, false, true};
const Member kSaleReturn{"SalR", "L", true, false, false};
const Member kPurchase{"Pur", "P", true, true, false};
const Member kPurReturn{"Purr", "R", false, false, false};

// The saved documents' lines under the alias: another workstation's unsaved
// lines under a saved number are not the document's, and take neither its
// bill discount nor a place in its included tax.
QString savedLineSql(const Member& m, const QString& alias) {
    WorkingLineKind k;
    k.savedByCounter = m.savedByCounter;
    return SavedDocumentLineSql(k, alias);
}

// The first Tax row of each code, as a look-up by code finds it.
const char* const kTaxOfCode =
    "LEFT JOIN (SELECT TaxCode, MIN(id) AS tid FROM Tax GROUP BY TaxCode) tc ON tc.TaxCode = s.Tax "
    "LEFT JOIN Tax t ON t.id = tc.tid ";

// A line after its own discount.
const char* const kLineAmount =
    "(COALESCE(s.Total, 0) - COALESCE(s.Total, 0) * COALESCE(s.Disc, 0) * 0.01)";

// The taxable value of a line without saved GST. Sales, as the bill screens
// take it: the bill discount per cent of the line's gross total off the
// amount after its own discount, then an inclusive code's share of what is
// left. Purchases, as the purchase save takes it: the lot discount off after
// the bill discount (tax on top), or off the amount first (inclusive).
QString ruleTaxableSql(const Member& m) {
    if (!m.lotDisc)
        return QStringLiteral(
            "CASE WHEN b.tk = 2 THEN (b.a - b.tot * b.dr * 0.01) - (b.a - b.tot * b.dr * 0.01) * "
            "b.st * 0.01 ELSE b.a - b.tot * b.dr * 0.01 END");
    return QStringLiteral(
        "CASE WHEN b.tk = 2 THEN ((b.a - b.ld) - (b.a - b.ld) * b.dr * 0.01) - "
        "((b.a - b.ld) - (b.a - b.ld) * b.dr * 0.01) * b.st * 0.01 "
        "ELSE b.a - b.a * b.dr * 0.01 - b.ld END");
}

// Null-safe "differs" on both engines.
QString differsSql(const char* column) {
    return QStringLiteral("(Sld.%1 IS NULL) <> (n.%1 IS NULL) OR Sld.%1 <> n.%1")
        .arg(QLatin1String(column));
}

// Every saved line of the kind with its document's bill discount (the header of the
// line's series; any header of its number when that series has none), its
// tax row and its party (Head by the line's Acno).
//
// A line whose save stored its GST (any of IGSTAMT, CGSTAMT, SGSTAMT set)
// keeps TaxValue and the split; TaxAmt becomes their sum. A line without
// (imported, or saved before the split was kept) gets the figures of the rule,
// in the order of the per-line rule so that they are the same to the last bit,
// and a split: IGST for a party outside the state, else half CGST and half
// SGST. A line of a code taxed on MRP without stored GST stays as its save
// left it (kept out of the tax) with no tax. The net rate and amount follow
// the rule for every line. The fence keeps PostgreSQL from working the
// figures out again for the comparison with the stored ones.
QString linesSql(const Member& m, Engine e) {
    const QString ld = m.lotDisc ? QStringLiteral("COALESCE(s.LotDisc, 0)") : QStringLiteral("0");
    QStringList differs;
    for (const char* c : {"NetSRate", "NetSAmt", "TaxValue", "TaxAmt", "IGSTRATE", "IGSTAMT",
                          "CGSTRATE", "CGSTAMT", "SGSTRATE", "SGSTAMT"})
        differs << differsSql(c);
    return QStringLiteral(
               "UPDATE Sld SET NetSRate = n.NetSRate, NetSAmt = n.NetSAmt, TaxValue = n.TaxValue, "
               "TaxAmt = n.TaxAmt, IGSTRATE = n.IGSTRATE, IGSTAMT = n.IGSTAMT, "
               "CGSTRATE = n.CGSTRATE, CGSTAMT = n.CGSTAMT, SGSTRATE = n.SGSTRATE, "
               "SGSTAMT = n.SGSTAMT "
               "FROM ("
               "SELECT d.sid, d.nr AS NetSRate, d.q * d.nr AS NetSAmt, "
               "CASE WHEN d.way = 0 THEN d.tv ELSE d.otv END AS TaxValue, "
               "CASE WHEN d.way = 0 THEN d.ta WHEN d.way = 1 THEN "
               "COALESCE(d.oig, 0) + COALESCE(d.ocg, 0) + COALESCE(d.osg, 0) ELSE 0 END AS TaxAmt, "
               "CASE WHEN d.way <> 0 THEN d.oigr WHEN d.inter = 1 THEN d.tr ELSE 0 END AS "
               "IGSTRATE, "
               "CASE WHEN d.way <> 0 THEN d.oig WHEN d.inter = 1 THEN d.ta ELSE 0 END AS IGSTAMT, "
               "CASE WHEN d.way <> 0 THEN d.ocgr WHEN d.inter = 1 THEN 0 ELSE d.tr * 0.5 END "
               "AS CGSTRATE, "
               "CASE WHEN d.way <> 0 THEN d.ocg WHEN d.inter = 1 THEN 0 ELSE d.ta * 0.5 END "
               "AS CGSTAMT, "
               "CASE WHEN d.way <> 0 THEN d.osgr WHEN d.inter = 1 THEN 0 ELSE d.tr * 0.5 END "
               "AS SGSTRATE, "
               "CASE WHEN d.way <> 0 THEN d.osg WHEN d.inter = 1 THEN 0 ELSE d.ta * 0.5 END "
               "AS SGSTAMT FROM ("
               "SELECT c.*, CASE WHEN c.tk = 0 THEN 0 ELSE c.tv * c.tr * 0.01 END AS ta FROM ("
               "SELECT b.*, "
               "(b.r - b.r * b.d * 0.01 - b.r * b.i * 0.01) - "
               "(b.r - b.r * b.d * 0.01 - b.r * b.i * 0.01) * b.dr * 0.01 AS nr, "
               "%5 AS tv FROM ("
               "SELECT s.id AS sid, COALESCE(s.Qnty, 0) AS q, COALESCE(s.Rate, 0) AS r, "
               "COALESCE(s.Disc, 0) AS d, COALESCE(s.IDISC, 0) AS i, %2 AS a, %6 AS ld, "
               "COALESCE(s.Total, 0) AS tot, "
               "COALESCE(h.DiscRate, 0) AS dr, "
               "CASE WHEN t.id IS NULL THEN 0 WHEN TRIM(t.OnInclusive) = '1' THEN 2 ELSE 1 END AS "
               "tk, "
               "COALESCE(t.Stax, 0) AS st, COALESCE(t.taxRate, 0) AS tr, %7 AS inter, "
               // 0: the rule's figures; 1: stored GST kept; 2: taxed on MRP, kept out.
               "CASE WHEN s.IGSTAMT IS NOT NULL OR s.CGSTAMT IS NOT NULL OR s.SGSTAMT IS NOT NULL "
               "THEN 1 WHEN t.id IS NOT NULL AND TRIM(t.OnMRP) = '1' THEN 2 ELSE 0 END AS way, "
               "s.TaxValue AS otv, s.IGSTRATE AS oigr, s.IGSTAMT AS oig, s.CGSTRATE AS ocgr, "
               "s.CGSTAMT AS ocg, s.SGSTRATE AS osgr, s.SGSTAMT AS osg FROM Sld s "
               "JOIN (SELECT Billno, MAX(id) AS anyid FROM %1 GROUP BY Billno) ha ON ha.Billno = "
               "s.Billno "
               "LEFT JOIN (SELECT Billno, SR, MAX(id) AS srid FROM %1 GROUP BY Billno, SR) hs "
               "ON hs.Billno = s.Billno AND hs.SR = s.SR "
               "JOIN %1 h ON h.id = COALESCE(hs.srid, ha.anyid) %3"
               "LEFT JOIN Head p ON p.Acno = s.Acno "
               "WHERE s.Rec_Type = ? AND %9) b) c) d%4) n "
               "WHERE Sld.id = n.sid AND (%8)")
        .arg(QLatin1String(m.header), QLatin1String(kLineAmount), QLatin1String(kTaxOfCode),
             dialect::subqueryFence(e), ruleTaxableSql(m), ld,
             PartyOutsideStateSql(QStringLiteral("p")), differs.join(QStringLiteral(" OR ")),
             savedLineSql(m, QStringLiteral("s")));
}

// The tax inside the inclusive saved lines of the document's number, on the same
// amount as their taxable value (after the bill discount); 0 without lines.
QString headerSql(const Member& m) {
    // The bill discount as the line's taxable value takes it.
    const QString billDiscount =
        m.lotDisc
            ? QStringLiteral("%1 * COALESCE(h.DiscRate, 0) * 0.01").arg(QLatin1String(kLineAmount))
            : QStringLiteral(
                  "COALESCE(s.Total, 0) * COALESCE(h.DiscRate, "
                  "0) * 0.01");
    return QStringLiteral(
               "UPDATE %1 SET IDISCAMT = n.t FROM ("
               "SELECT h.id AS hid, COALESCE(SUM(CASE WHEN TRIM(t.OnInclusive) = '1' THEN "
               "(%2 - %5) * COALESCE(t.Stax, 0) * 0.01 ELSE 0 "
               "END), 0) "
               "AS t FROM %1 h LEFT JOIN Sld s ON s.Billno = h.Billno AND s.Rec_Type = ? AND %4 %3"
               "GROUP BY h.id) n "
               "WHERE %1.id = n.hid AND (%1.IDISCAMT IS NULL OR %1.IDISCAMT <> n.t)")
        .arg(QLatin1String(m.header), QLatin1String(kLineAmount), QLatin1String(kTaxOfCode),
             savedLineSql(m, QStringLiteral("s")), billDiscount);
}

void recalc(const Db& db, const Member& m) {
    const QString kind = QString::fromLatin1(m.kind);
    db.exec(linesSql(m, db.engine()), {kind});
    if (m.writeHeader) db.exec(headerSql(m), {kind});
}

void recalcAlone(const Db& db, const Member& m) {
    RunAction(db, [&](UnitOfWork&) { recalc(db, m); });
}

}  // namespace

QString PartyOutsideStateSql(const QString& party) {
    return QStringLiteral(
               "(CASE WHEN UPPER(TRIM(COALESCE(%1.CType, ''))) NOT IN ('', 'LOCAL') THEN 1 ELSE 0 "
               "END)")
        .arg(party);
}

void RecalcSaleTax(const Db& db, UnitOfWork&) { recalc(db, kSale); }
void RecalcSaleTax(const Db& db) { recalcAlone(db, kSale); }
void RecalcSaleReturnTax(const Db& db, UnitOfWork&) { recalc(db, kSaleReturn); }
void RecalcSaleReturnTax(const Db& db) { recalcAlone(db, kSaleReturn); }
void RecalcPurchaseTax(const Db& db, UnitOfWork&) { recalc(db, kPurchase); }
void RecalcPurchaseTax(const Db& db) { recalcAlone(db, kPurchase); }
void RecalcPurReturnTax(const Db& db, UnitOfWork&) { recalc(db, kPurReturn); }
void RecalcPurReturnTax(const Db& db) { recalcAlone(db, kPurReturn); }

void RecalcAllTax(const Db& db, const std::function<void(int done)>& step) {
    RunAction(db, [&](UnitOfWork&) {
        int done = 0;
        for (const Member* m : {&kPurchase, &kPurReturn, &kSale, &kSaleReturn}) {
            recalc(db, *m);
            if (step) step(++done);
        }
    });
}
