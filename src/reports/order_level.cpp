/*
 * Lists items with the summed stock of their batches, narrowed by level and by a name filter.
 * LoadOrderLevel() builds the WHERE clause piece by piece, runs one statement and writes the
 * result into the grid that EmptyOrderLevel() prepares, so the column numbers in both must match.
 */
#include "reports/order_level.h"

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/like.h"

ReportGrid EmptyOrderLevel() {
    ReportGrid g(2, 12);
    g.setHeadings({QString(), QStringLiteral("Code"), QStringLiteral("Name"),
                   QStringLiteral("Category"), QStringLiteral("Company"), QStringLiteral("Min Qty"),
                   QStringLiteral("Max Qty"), QStringLiteral("Cur. Qty."),
                   QStringLiteral("Sale Rate"), QStringLiteral("Pur Rate"),
                   QStringLiteral("Lot no."), QStringLiteral("Value")});
    g.hideColumn(0);
    const int widths[] = {1, 1000, 3600, 1500, 1500, 900, 900, 1100, 1100, 1100, 1500, 1300};
    for (int c = 1; c < 12; ++c) {
        g.column(c).width = widths[c];
        // Quantities, rates and value are right aligned; column 10, the lot number, is text and
        // stays out.
        if (c >= 5 && c != 10) g.column(c).align = CellAlign::Right;
    }
    return g;
}

ReportGrid LoadOrderLevel(const ReportCriteria& criteria, ReportRead& read) {
    const Engine e = read.db().engine();
    // Batches are summed per item before the join, so an item with three batches still gives one
    // row; the left join keeps items that have none.
    QString sql = QStringLiteral(
        "SELECT p.LotNo, p.ICode, p.IName, p.IGroup, p.Company, p.SRate, p.PRate, p.MinQty, "
        "p.MaxQty, b.cq FROM Product p LEFT JOIN (SELECT ICode, SUM(CurQty) AS cq FROM Batch "
        "GROUP BY ICode) b ON b.ICode = p.ICode");
    // The comparison is strict: stock 5 against level 5 is not listed. A null level counts as 0,
    // so such an item appears just when its stock is negative.
    QStringList where;
    QVariantList params;
    // An item without batches has no stock: 0 against its level.
    if (criteria.mode == QLatin1String(kOrderLevelMin))
        where << QStringLiteral("COALESCE(b.cq, 0) < COALESCE(p.MinQty, 0)");
    else if (criteria.mode == QLatin1String(kOrderLevelMax))
        where << QStringLiteral("COALESCE(b.cq, 0) < COALESCE(p.MaxQty, 0)");
    const QString filter = criteria.filter.trimmed();
    if (!filter.isEmpty()) {
        where << QStringLiteral("(%1 OR %2 OR %3)")
                     .arg(LikeSql(e, QStringLiteral("p.IName")),
                          LikeSql(e, QStringLiteral("p.IGroup")),
                          LikeSql(e, QStringLiteral("p.Company")));
        // The pattern is bound three times, once for each LIKE placeholder above.
        const QString pattern = LikePattern(filter, LikeMatch::StartsWith);
        params << pattern << pattern << pattern;
    }
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY p.IName, p.id");
    const QList<QVariantList> rows = read.rows(sql, params);

    ReportGrid g = EmptyOrderLevel();
    // Headings, items and the spare row: 3 items need 5 rows.
    g.setRows(int(rows.size()) + 2);
    int row = 0;
    for (const QVariantList& r : rows) {
        ++row;
        g.setText(row, 1, NullText(r[1]));
        g.setText(row, 2, NullText(r[2]));
        g.setText(row, 3, NullText(r[3]));
        g.setText(row, 4, NullText(r[4]));
        g.setText(row, 5, NullText(r[7]));
        g.setText(row, 6, NullText(r[8]));
        // Null stock leaves this cell blank, although the level test counted it as 0.
        if (!r[9].isNull()) g.setNumber(row, 7, NullVal(r[9]), QStringLiteral("#0.000"));
        if (!r[5].isNull()) g.setNumber(row, 8, NullVal(r[5]));
        if (!r[6].isNull()) g.setNumber(row, 9, NullVal(r[6]));
        g.setText(row, 10, NullText(r[0]));
        g.setNumber(row, 11, NullVal(r[6]) * NullVal(r[9]));
        if (row % 4096 == 0) read.writing(row, int(rows.size()));
    }
    return g;
}
