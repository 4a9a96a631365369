/*
 * Writes the SQL that turns opening quantities and sale lines into stock figures, and runs it for
 * callers that want a plain list. The quantity rule itself comes from StockLineQtySql and
 * StockLineQtyAsOnSql, so these statements only group and join. Each statement has two shapes with
 * the same result columns, chosen by the engine: lines joined row by row, or lines grouped first
 * and then joined. The bound values are the same for both shapes.
 */
#include "reports/stock_figures.h"

#include "common/nulls.h"
#include "db/dialect.h"
#include "posting/stock_recompute.h"

SqlPart StockFiguresSql(Engine e, StockPer per, const QDate& asOn) {
    SqlPart part;
    // Used by the grouped shapes below. The as-on sum holds the one bound day; the closing sum has
    // no day and takes in all lines.
    const QString lines = QStringLiteral("SUM(%1) AS ason, SUM(%2) AS closing")
                              .arg(StockLineQtyAsOnSql(e), StockLineQtySql(e));
    part.params << StockAsOnParam(asOn);
    if (dialect::sumsPerRowThroughIndex(e)) {
        // Each batch (item) walks its lines in the covering index.
        if (per == StockPer::Batch)
            part.sql = QStringLiteral(
                           "(SELECT sb.id AS bid, sb.ICode AS ICode, sb.Bhno AS Bhno, "
                           "COALESCE(sb.OpQty, 0) AS opening, "
                           "COALESCE(sb.OpQty, 0) + COALESCE(SUM(%1), 0) AS ason, "
                           "COALESCE(sb.OpQty, 0) + COALESCE(SUM(%2), 0) AS closing FROM Batch sb "
                           "LEFT JOIN Sld "
                           "ON Sld.ICode = sb.ICode AND Sld.Bhno = sb.Bhno GROUP BY sb.id)")
                           .arg(StockLineQtyAsOnSql(e), StockLineQtySql(e));
        else
            part.sql = QStringLiteral(
                           "(SELECT sp.id AS pid, sp.ICode AS ICode, so.op AS opening, so.op + "
                           "COALESCE(SUM(%1), 0) AS "
                           "ason, so.op + COALESCE(SUM(%2), 0) AS closing FROM Product sp JOIN "
                           "(SELECT p.id AS opid, "
                           "COALESCE((SELECT SUM(COALESCE(Batch.OpQty, 0)) FROM Batch WHERE "
                           "Batch.ICode = p.ICode), 0) "
                           "AS op FROM Product p) so ON so.opid = sp.id LEFT JOIN Sld ON Sld.ICode "
                           "= sp.ICode "
                           "GROUP BY sp.id)")
                           .arg(StockLineQtyAsOnSql(e), StockLineQtySql(e));
        return part;
    }
    // The lines are summed to one row per batch before the join, so a batch meets at most one row.
    // The left join with COALESCE keeps a batch without lines, whose three figures then all equal
    // its OpQty.
    if (per == StockPer::Batch) {
        part.sql = QStringLiteral(
                       "(SELECT sb.id AS bid, sb.ICode AS ICode, sb.Bhno AS Bhno, "
                       "COALESCE(sb.OpQty, 0) AS opening, "
                       "COALESCE(sb.OpQty, 0) + COALESCE(sl.ason, 0) AS ason, "
                       "COALESCE(sb.OpQty, 0) + COALESCE(sl.closing, 0) AS closing FROM Batch sb "
                       "LEFT JOIN "
                       "(SELECT Sld.ICode, Sld.Bhno, %1 FROM Sld GROUP BY Sld.ICode, Sld.Bhno) sl "
                       "ON sl.ICode = sb.ICode AND sl.Bhno = sb.Bhno)")
                       .arg(lines);
    } else {
        // Openings and lines are grouped apart and then joined. Joining Batch to Sld directly
        // would repeat an item's opening for each of its lines. Lines are matched by item code
        // alone, so a line whose Bhno has no Batch row still counts here, though not in the
        // per-batch figures.
        part.sql =
            QStringLiteral(
                "(SELECT sp.id AS pid, sp.ICode AS ICode, COALESCE(so.op, 0) AS opening, "
                "COALESCE(so.op, 0) + COALESCE(sl.ason, 0) AS ason, "
                "COALESCE(so.op, 0) + COALESCE(sl.closing, 0) AS closing FROM Product sp "
                "LEFT JOIN (SELECT Batch.ICode, SUM(COALESCE(Batch.OpQty, 0)) AS op FROM Batch "
                "GROUP BY Batch.ICode) so ON so.ICode = sp.ICode LEFT JOIN "
                "(SELECT Sld.ICode, %1 FROM Sld GROUP BY Sld.ICode) sl ON sl.ICode = sp.ICode)")
                .arg(lines);
    }
    return part;
}

SqlPart StockValuesSql(Engine e, const QDate& before, const QDate& asOn) {
    SqlPart part;
    // Two days are bound because the as-on sum appears twice, early first. Stepping back one day
    // keeps the lines of `before` itself out: for 1 April the early sum ends with 31 March.
    part.params << StockAsOnParam(before.addDays(-1)) << StockAsOnParam(asOn);
    const QString sums =
        QStringLiteral("SUM(%1) AS early, SUM(%1) AS late").arg(StockLineQtyAsOnSql(e));
    // Both shapes below name their columns OpQty, PRate, early and late, so one outer expression
    // serves them. A batch with OpQty 10, PRate 5, early -2 and late -4 adds 40 to the first value
    // and 30 to the second. A batch with negative stock lowers the sum.
    const QString value = QStringLiteral(
        "SUM((COALESCE(q.OpQty, 0) + COALESCE(q.early, 0)) * COALESCE(q.PRate, 0)), "
        "SUM((COALESCE(q.OpQty, 0) + COALESCE(q.late, 0)) * COALESCE(q.PRate, 0))");
    if (dialect::sumsPerRowThroughIndex(e))
        part.sql =
            QStringLiteral(
                "SELECT %1 FROM (SELECT sb.OpQty AS OpQty, sb.PRate AS PRate, %2 FROM Batch sb "
                "LEFT JOIN Sld ON Sld.ICode = sb.ICode AND Sld.Bhno = sb.Bhno GROUP BY sb.id) q")
                .arg(value, sums);
    else
        part.sql =
            QStringLiteral(
                "SELECT %1 FROM (SELECT sb.OpQty AS OpQty, sb.PRate AS PRate, sl.early AS early, "
                "sl.late AS late FROM Batch sb LEFT JOIN (SELECT Sld.ICode, Sld.Bhno, %2 FROM Sld "
                "GROUP BY Sld.ICode, Sld.Bhno) sl ON sl.ICode = sb.ICode AND sl.Bhno = sb.Bhno) q")
                .arg(value, sums);
    return part;
}

QList<StockFigure> LoadStockFigures(const Db& db, StockPer per, const QDate& asOn) {
    const SqlPart f = StockFiguresSql(db.engine(), per, asOn);
    const bool batch = per == StockPer::Batch;
    // The item statement selects an empty text in the place of Bhno, so both kinds give five
    // columns and the loop below can read them by the same positions.
    const QString sql =
        batch ? QStringLiteral(
                    "SELECT f.ICode, f.Bhno, f.opening, f.ason, f.closing FROM %1 f ORDER BY "
                    "f.ICode, f.Bhno")
              : QStringLiteral(
                    "SELECT f.ICode, '', f.opening, f.ason, f.closing FROM %1 f ORDER BY f.ICode");
    QList<StockFigure> out;
    for (const QVariantList& r : db.rows(sql.arg(f.sql), f.params))
        out.append({NullText(r.value(0)), NullText(r.value(1)), NullVal(r.value(2)),
                    NullVal(r.value(3)), NullVal(r.value(4))});
    return out;
}
