#include "posting/tax_recompute.h"

#include "db/dialect.h"

namespace {

struct Member {
    const char* header;  // the program's own table names, never typed text
    const char* kind;    // Sld.Rec_Type of its lines
    bool writeHeader;
};
const Member kSale{"Sale", "S", true};
const Member kSaleReturn{"SalR", "L", true};
const Member kPurchase{"Pur", "P", true};
const Member kPurReturn{"Purr", "R", false};

// The first Tax row of each code, as a look-up by code finds it.
const char* const kTaxOfCode =
    "LEFT JOIN (SELECT TaxCode, MIN(id) AS tid FROM Tax GROUP BY TaxCode) tc ON tc.TaxCode = s.Tax "
    "LEFT JOIN Tax t ON t.id = tc.tid ";

// A line after its own discount.
const char* const kLineAmount =
    "(COALESCE(s.Total, 0) - COALESCE(s.Total, 0) * COALESCE(s.Disc, 0) * 0.01)";

// Every line of the kind with its document's bill discount (the header of the
// line's series; any header of its number when that series has none) and its
// tax row, computed in the order of the per-line rule so that the figures
// are the same to the last bit. The fence keeps PostgreSQL from working the
// figures out again for the comparison with the stored ones.
QString linesSql(const Member& m, Engine e) {
    return QStringLiteral(
               "UPDATE Sld SET NetSRate = n.nr, NetSAmt = n.na, TaxValue = n.tv, TaxAmt = n.ta "
               "FROM ("
               "SELECT c.sid, c.nr, c.q * c.nr AS na, c.tv, "
               "CASE WHEN c.tk = 0 THEN 0 ELSE c.tv * c.tr * 0.01 END AS ta FROM ("
               "SELECT b.sid, b.q, b.tk, b.tr, "
               "(b.r - b.r * b.d * 0.01 - b.r * b.i * 0.01) - "
               "(b.r - b.r * b.d * 0.01 - b.r * b.i * 0.01) * b.dr * 0.01 AS nr, "
               "CASE WHEN b.tk = 2 THEN (b.a - b.a * b.st * 0.01) - (b.a - b.a * b.st * 0.01) * "
               "b.dr * 0.01 "
               "ELSE b.a - b.a * b.dr * 0.01 END AS tv FROM ("
               "SELECT s.id AS sid, COALESCE(s.Qnty, 0) AS q, COALESCE(s.Rate, 0) AS r, "
               "COALESCE(s.Disc, 0) AS d, COALESCE(s.IDISC, 0) AS i, %2 AS a, "
               "COALESCE(h.DiscRate, 0) AS dr, "
               "CASE WHEN t.id IS NULL THEN 0 WHEN TRIM(t.OnInclusive) = '1' THEN 2 ELSE 1 END AS "
               "tk, "
               "COALESCE(t.Stax, 0) AS st, COALESCE(t.taxRate, 0) AS tr FROM Sld s "
               "JOIN (SELECT Billno, MAX(id) AS anyid FROM %1 GROUP BY Billno) ha ON ha.Billno = "
               "s.Billno "
               "LEFT JOIN (SELECT Billno, SR, MAX(id) AS srid FROM %1 GROUP BY Billno, SR) hs "
               "ON hs.Billno = s.Billno AND hs.SR = s.SR "
               "JOIN %1 h ON h.id = COALESCE(hs.srid, ha.anyid) %3"
               "WHERE s.Rec_Type = ?) b) c%4) n "
               "WHERE Sld.id = n.sid AND (Sld.NetSRate IS NULL OR Sld.NetSRate <> n.nr OR "
               "Sld.NetSAmt IS NULL OR Sld.NetSAmt <> n.na OR Sld.TaxValue IS NULL OR "
               "Sld.TaxValue <> n.tv OR Sld.TaxAmt IS NULL OR Sld.TaxAmt <> n.ta)")
        .arg(QLatin1String(m.header), QLatin1String(kLineAmount), QLatin1String(kTaxOfCode),
             dialect::subqueryFence(e));
}

// The tax inside the inclusive lines of the document's number, on the same
// amount as their taxable value (after the bill discount); 0 without lines.
QString headerSql(const Member& m) {
    return QStringLiteral(
               "UPDATE %1 SET IDISCAMT = n.t FROM ("
               "SELECT h.id AS hid, COALESCE(SUM(CASE WHEN TRIM(t.OnInclusive) = '1' THEN "
               "(%2 - %2 * COALESCE(h.DiscRate, 0) * 0.01) * COALESCE(t.Stax, 0) * 0.01 ELSE 0 "
               "END), 0) "
               "AS t FROM %1 h LEFT JOIN Sld s ON s.Billno = h.Billno AND s.Rec_Type = ? %3"
               "GROUP BY h.id) n "
               "WHERE %1.id = n.hid AND (%1.IDISCAMT IS NULL OR %1.IDISCAMT <> n.t)")
        .arg(QLatin1String(m.header), QLatin1String(kLineAmount), QLatin1String(kTaxOfCode));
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

void RecalcSaleTax(const Db& db, UnitOfWork&) { recalc(db, kSale); }
void RecalcSaleTax(const Db& db) { recalcAlone(db, kSale); }
void RecalcSaleReturnTax(const Db& db, UnitOfWork&) { recalc(db, kSaleReturn); }
void RecalcSaleReturnTax(const Db& db) { recalcAlone(db, kSaleReturn); }
void RecalcPurchaseTax(const Db& db, UnitOfWork&) { recalc(db, kPurchase); }
void RecalcPurchaseTax(const Db& db) { recalcAlone(db, kPurchase); }
void RecalcPurReturnTax(const Db& db, UnitOfWork&) { recalc(db, kPurReturn); }
void RecalcPurReturnTax(const Db& db) { recalcAlone(db, kPurReturn); }
