#include "posting/stock_recompute.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

QString kindList(const char* kinds) {
    QString out;
    for (const char* k = kinds; *k; ++k) {
        if (!out.isEmpty()) out += QLatin1Char(',');
        out += QStringLiteral("'%1'").arg(QLatin1Char(*k));
    }
    return out;
}

// One correlated sum per batch: lines of the "in" kinds add, of the "out"
// kinds subtract, anything else counts nothing. The kinds are the program's
// own constants, never typed text.
QString signedLineQty() {
    return QStringLiteral(
               "CASE WHEN Sld.Rec_Type IN (%1) THEN COALESCE(Sld.Qnty, 0) + COALESCE(Sld.Free, 0) "
               "WHEN Sld.Rec_Type IN (%2) THEN -(COALESCE(Sld.Qnty, 0) + COALESCE(Sld.Free, 0)) "
               "ELSE 0 END")
        .arg(kindList(kStockInKinds), kindList(kStockOutKinds));
}

QString recomputeSql() {
    static const QString sql =
        QStringLiteral(
            "UPDATE Batch SET CurQty = COALESCE(OpQty, 0) + COALESCE(("
            "SELECT SUM(%1) FROM Sld WHERE Sld.ICode = Batch.ICode AND Sld.Bhno = Batch.Bhno), 0)")
            .arg(signedLineQty());
    return sql;
}

// The whole stock at once: the lines are summed in one pass and only batches
// whose quantity changes are written (rewriting every row is what costs).
QString recomputeAllSql() {
    static const QString sql =
        QStringLiteral(
            "UPDATE Batch SET CurQty = n.q FROM ("
            "SELECT b.id AS bid, COALESCE(b.OpQty, 0) + COALESCE(s.q, 0) AS q FROM Batch b "
            "LEFT JOIN (SELECT Sld.ICode, Sld.Bhno, SUM(%1) AS q FROM Sld "
            "GROUP BY Sld.ICode, Sld.Bhno) s ON s.ICode = b.ICode AND s.Bhno = b.Bhno) n "
            "WHERE Batch.id = n.bid AND (Batch.CurQty IS NULL OR Batch.CurQty <> n.q)")
            .arg(signedLineQty());
    return sql;
}

}  // namespace

void UpdateBatchStock(const Db& db, const QString& icode, const QString& bhno) {
    db.exec(recomputeSql() + QStringLiteral(" WHERE Batch.ICode = ? AND Batch.Bhno = ?"),
            {icode, bhno});
}

void UpdateAllBatchStock(const Db& db) { db.exec(recomputeAllSql()); }

void UpdateProductStock(const Db& db, const QString& icode) {
    db.exec(QStringLiteral("UPDATE Product SET CurQty = COALESCE((SELECT SUM(Batch.CurQty) "
                           "FROM Batch WHERE Batch.ICode = ?), 0) WHERE ICode = ?"),
            {icode, icode});
}

std::optional<double> LastPurchaseRate(const Db& db, const QString& icode) {
    // Newest purchase line; among lines of one date the latest written wins.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Rate FROM Sld WHERE ICode = ? AND Rec_Type = 'P' "
                                         "ORDER BY Vdate DESC, id DESC LIMIT 1"),
                          {icode});
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toDouble();
}

void RecalcBatchStockAndAvgRate(const Db& db, const QString& icode, const QString& bhno) {
    db.exec(QStringLiteral(
                "UPDATE Batch SET CurQty = COALESCE(OpQty, 0) + COALESCE(("
                "SELECT SUM(CASE WHEN Sld.Rec_Type IN ('P','K','L','A') THEN COALESCE(Sld.Qnty, 0) "
                "+ COALESCE(Sld.Free, 0) WHEN Sld.Rec_Type IN ('S','M','R') THEN "
                "-(COALESCE(Sld.Qnty, 0) + COALESCE(Sld.Free, 0)) ELSE 0 END) FROM Sld "
                "WHERE Sld.ICode = Batch.ICode AND Sld.Bhno = Batch.Bhno), 0), "
                "AVGRate = COALESCE((SELECT CASE WHEN SUM(COALESCE(Sld.Qnty, 0) + COALESCE(Sld.Free, 0)) "
                "= 0 THEN NULL ELSE SUM(COALESCE(Sld.Total, 0)) / SUM(COALESCE(Sld.Qnty, 0) + "
                "COALESCE(Sld.Free, 0)) END FROM Sld WHERE Sld.ICode = Batch.ICode AND "
                "Sld.Bhno = Batch.Bhno AND Sld.Rec_Type = 'P'), AVGRate) "
                "WHERE Batch.ICode = ? AND Batch.Bhno = ?"),
            {icode, bhno});
    UpdateProductStock(db, icode);
}
