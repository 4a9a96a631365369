/*
 * Lists stock as it stood at the end of a day beside the closing quantity, per item or per batch.
 * Both loaders run one function, whose perBatch flag adds the batch column, moves the later
 * columns right by one and picks the query. The figures come from the subquery of StockFiguresSql,
 * joined by product or batch id; the rows then go into the grid and a totals row closes it.
 */
#include "reports/item_wise_stock.h"

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "reports/stock_figures.h"

namespace {

// Rows read: code, name, batch, lotno, rate, as-on, closing.
ReportGrid fillStockAsOnGrid(const ReportCriteria& criteria, ReportRead& read, bool perBatch) {
    const bool values = criteria.has(kStockShowValue);
    const QString day = DateDMY(criteria.upto);
    // Column of the first quantity; the later ones are placed from it. Per batch with values it is
    // 5 and cols is 9: 0 hidden, 1 to 4 texts, 5 and 6 quantities, 7 and 8 values. Per item
    // without values they are 4 and 6.
    const int qtyCol = perBatch ? 5 : 4;
    const int cols = qtyCol + (values ? 4 : 2);

    ReportGrid grid;
    grid.clear(2, cols);
    grid.hideColumn(0);
    QStringList headings{QStringLiteral("Item Code"), QStringLiteral("Item Name")};
    if (perBatch) headings << QStringLiteral("Batch");
    headings << QStringLiteral("Lotno") << QStringLiteral("As On ") + day
             << QStringLiteral("Closing Qty");
    if (values)
        headings << QStringLiteral("Value As On ") + day << QStringLiteral("Value Closing Qty");
    grid.setHeadings(headings, 1);
    grid.column(1).width = 1500;
    grid.column(2).width = 4000;
    grid.column(2).align = CellAlign::Left;
    for (int c = 3; c < qtyCol; ++c) {
        grid.column(c).width = 1500;
        grid.column(c).align = CellAlign::Left;
    }
    // Wide enough for the headings that carry the day.
    for (int c = qtyCol; c < cols; ++c) {
        grid.column(c).width = c < qtyCol + 2 ? 2000 : 2700;
        grid.column(c).align = CellAlign::Centre;
    }

    const SqlPart f = StockFiguresSql(read.db().engine(),
                                      perBatch ? StockPer::Batch : StockPer::Item, criteria.upto);
    // The placeholders of the figures stand in the join, ahead of the WHERE, so the category is
    // added last.
    QVariantList params = f.params;
    const QString category = criteria.filter.trimmed();
    // Both queries give the same seven columns, so one loop reads them. A row is dropped when both
    // quantities are 0; 0 as on the day with 5 closing stays. With a category, a batch without a
    // Product row drops out, as its IGroup is null.
    QString sql;
    if (perBatch)
        sql = QStringLiteral(
                  "SELECT Batch.ICode, Batch.IName, Batch.Bhno, Batch.LotNo, Batch.PRate, f.ason, "
                  "f.closing "
                  "FROM Batch JOIN %1 f ON f.bid = Batch.id LEFT JOIN Product ON Product.ICode = "
                  "Batch.ICode "
                  "WHERE NOT (f.ason = 0 AND f.closing = 0)%2 ORDER BY Batch.IName, Batch.id")
                  .arg(f.sql,
                       category.isEmpty() ? QString() : QStringLiteral(" AND Product.IGroup = ?"));
    else
        sql = QStringLiteral(
                  "SELECT Product.ICode, Product.IName, '', Product.Lotno, Product.Prate, f.ason, "
                  "f.closing "
                  "FROM Product JOIN %1 f ON f.pid = Product.id "
                  "WHERE NOT (f.ason = 0 AND f.closing = 0)%2 ORDER BY Product.IName, Product.id")
                  .arg(f.sql,
                       category.isEmpty() ? QString() : QStringLiteral(" AND Product.IGroup = ?"));
    if (!category.isEmpty()) params << category;

    const QList<QVariantList> rows = read.rows(sql, params);
    int done = 0;
    for (const QVariantList& r : rows) {
        QStringList texts{NullText(r.value(0)), NullText(r.value(1))};
        if (perBatch) texts << NullText(r.value(2));
        texts << NullText(r.value(3));
        const int row = grid.appendRow(texts);
        const double rate = NullVal(r.value(4)), asOn = NullVal(r.value(5)),
                     closing = NullVal(r.value(6));
        auto plain = [&](int col, double v) {
            grid.setPlainNumber(row, col, v);
        };
        plain(qtyCol, asOn);
        plain(qtyCol + 1, closing);
        // Both quantities take the same stored rate: 12 and 8 at 2.5 give 30 and 20.
        if (values) {
            plain(qtyCol + 2, asOn * rate);
            plain(qtyCol + 3, closing * rate);
        }
        read.writing(++done, int(rows.size()));
    }

    TotalsSpec totals;
    totals.labelCol = 2;
    totals.sums = {{qtyCol, TotalRule::WholeNumber}, {qtyCol + 1, TotalRule::WholeNumber}};
    totals.bold = false;
    AddTotalsRow(grid, totals);
    return grid;
}

}  // namespace

ReportGrid LoadItemWiseStocks(const ReportCriteria& criteria, ReportRead& read) {
    return fillStockAsOnGrid(criteria, read, false);
}

ReportGrid LoadBatchWiseStocks(const ReportCriteria& criteria, ReportRead& read) {
    return fillStockAsOnGrid(criteria, read, true);
}

ReportCriteria StockAsOnCriteria(const QDate& day, const QString& category, bool showValue) {
    ReportCriteria c;
    c.upto = day;
    c.uptoText = DateDMY(day);
    c.filter = category;
    // The option is either present or absent, and the loader tests for its presence, so nothing is
    // stored for a refusal.
    if (showValue) c.options << kStockShowValue;
    return c;
}

GridTextLayout ItemWiseStockTextLayout(const QString& caption) {
    GridTextLayout layout;
    layout.width = 79;
    layout.title = caption;
    const struct {
        int width, heading;
        bool right;
    } specs[] = {{15, 14, false}, {36, 35, false}, {19, 18, true}};
    int col = 0;
    for (const auto& s : specs) {
        GridTextField f;
        // Counts up before use, so the fields take columns 1 to 3; the third is the lot number in
        // an item grid and the batch in a batch grid.
        f.col = ++col;
        f.width = s.width;
        f.right = s.right;
        f.trimmed = true;
        f.headingChars = s.heading;
        layout.fields << f;
    }
    return layout;
}
