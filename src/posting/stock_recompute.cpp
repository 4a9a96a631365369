#include "posting/stock_recompute.h"

#include <QSet>
#include <QStringList>

#include <QSqlQuery>
#include <QVariant>

#include "db/dialect.h"

namespace {

// One line's effect on its batch: lines of the "in" kinds add, of the "out"
// kinds subtract, anything else counts nothing. The kinds are the program's
// own constants, never typed text.
QString signedLineQty(Engine e) {
    const QString kind = QStringLiteral("Sld.Rec_Type");
    return QStringLiteral(
               "CASE WHEN %1 THEN COALESCE(Sld.Qnty, 0) + COALESCE(Sld.Free, 0) "
               "WHEN %2 THEN -(COALESCE(Sld.Qnty, 0) + COALESCE(Sld.Free, 0)) "
               "ELSE 0 END")
        .arg(dialect::letterIn(e, kind, QLatin1String(kStockInKinds)),
             dialect::letterIn(e, kind, QLatin1String(kStockOutKinds)));
}

// The sum of one batch's lines, correlated with the batch row named.
QString batchLinesSum(Engine e, const QString& batch) {
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM Sld WHERE Sld.ICode = %2.ICode AND "
                          "Sld.Bhno = %2.Bhno), 0)")
        .arg(signedLineQty(e), batch);
}

QString recomputeSql(Engine e) {
    return QStringLiteral("UPDATE Batch SET CurQty = COALESCE(OpQty, 0) + %1")
        .arg(batchLinesSum(e, QStringLiteral("Batch")));
}

// The batches whose quantity changes, with the new quantity (n), worked out
// once; then only those are written: rewriting every row is what costs.
QString recomputeAllSql(Engine e) {
    QString changed;
    if (dialect::sumsPerRowThroughIndex(e)) {
        // Each batch walks its lines in the covering index.
        const QString q = QStringLiteral("COALESCE(b.OpQty, 0) + COALESCE(SUM(%1), 0)").arg(signedLineQty(e));
        changed = QStringLiteral("SELECT b.id AS bid, %1 AS q FROM Batch b LEFT JOIN Sld "
                                 "ON Sld.ICode = b.ICode AND Sld.Bhno = b.Bhno GROUP BY b.id "
                                 "HAVING b.CurQty IS NULL OR b.CurQty <> %1")
                      .arg(q);
    } else {
        // The lines grouped by batch in one pass over their index, then
        // matched to the batches.
        changed = QStringLiteral(
                      "SELECT bid, q FROM (SELECT b.id AS bid, b.CurQty AS cur, "
                      "COALESCE(b.OpQty, 0) + COALESCE(s.q, 0) AS q FROM Batch b LEFT JOIN "
                      "(SELECT Sld.ICode, Sld.Bhno, SUM(%1) AS q FROM Sld GROUP BY Sld.ICode, Sld.Bhno) s "
                      "ON s.ICode = b.ICode AND s.Bhno = b.Bhno) a WHERE a.cur IS NULL OR a.cur <> a.q")
                      .arg(signedLineQty(e));
    }
    return QStringLiteral("WITH n AS MATERIALIZED (%1) UPDATE Batch SET CurQty = n.q FROM n "
                          "WHERE Batch.id = n.bid")
        .arg(changed);
}

}  // namespace

void UpdateBatchStock(const Db& db, const QString& icode, const QString& bhno) {
    // Built once per engine: every saved line runs it.
    static const QString sql[2] = {
        recomputeSql(Engine::SQLite) + QStringLiteral(" WHERE Batch.ICode = ? AND Batch.Bhno = ?"),
        recomputeSql(Engine::PostgreSQL) + QStringLiteral(" WHERE Batch.ICode = ? AND Batch.Bhno = ?")};
    db.execCount(sql[db.engine() == Engine::SQLite ? 0 : 1], {icode, bhno});
}

QString AllBatchStockSql(Engine e) { return recomputeAllSql(e); }

void UpdateAllBatchStock(const Db& db) { db.execCount(recomputeAllSql(db.engine())); }

void UpdateProductStock(const Db& db, const QString& icode) {
    db.execCount(QStringLiteral("UPDATE Product SET CurQty = COALESCE((SELECT SUM(Batch.CurQty) "
                           "FROM Batch WHERE Batch.ICode = ?), 0) WHERE ICode = ?"),
            {icode, icode});
}

void UpdateDocumentStock(const Db& db, const QList<QPair<QString, QString>>& batches) {
    // Each batch and item once; the texts compare without case.
    QList<QPair<QString, QString>> todo;
    QStringList items;
    QSet<QString> seen;
    for (const auto& [icode, bhno] : batches) {
        const QString k = icode.toUpper() + QChar(1) + bhno.toUpper();
        if (seen.contains(k)) continue;
        seen.insert(k);
        todo.append({icode, bhno});
        if (!items.contains(icode, Qt::CaseInsensitive)) items << icode;
    }
    constexpr int kChunk = 50;
    for (int at = 0; at < todo.size(); at += kChunk) {
        QStringList terms;
        QVariantList params;
        for (int i = at; i < qMin(at + kChunk, int(todo.size())); ++i) {
            terms << QStringLiteral("(Batch.ICode = ? AND Batch.Bhno = ?)");
            params << todo[i].first << todo[i].second;
        }
        db.execCount(recomputeSql(db.engine()) + QStringLiteral(" WHERE ") +
                         terms.join(QStringLiteral(" OR ")),
                     params);
    }
    for (int at = 0; at < items.size(); at += kChunk) {
        const QStringList part = items.mid(at, kChunk);
        QVariantList params;
        for (const QString& c : part) params << c;
        db.execCount(QStringLiteral("UPDATE Product SET CurQty = COALESCE((SELECT SUM(Batch.CurQty) "
                                    "FROM Batch WHERE Batch.ICode = Product.ICode), 0) WHERE ICode "
                                    "IN (%1)")
                         .arg(QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                     params);
    }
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
    db.execCount(QStringLiteral(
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
