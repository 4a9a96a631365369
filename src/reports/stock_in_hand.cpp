/*
 * Lists batches with their stock and its worth at purchase and selling rate, either from the
 * stored CurQty or worked out for the end of a chosen day. The two loaders differ in their
 * statement, but both select eight columns in the same order and hand them to one filler, which
 * writes the rows and the totals. The text layout and the stage spec take columns 1 to 6 of that
 * grid, so the two amount columns appear in the grid alone.
 */
#include "reports/stock_in_hand.h"

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/like.h"
#include "reports/stock_figures.h"

namespace {

const CellColour kStockInHandTotalsBack{100, 255, 255};

void stockInHandColumns(ReportGrid& grid, int cols, const QString& stockHeading) {
    // Columns 1 to 8 are set up below, so cols must be at least 9, counting the hidden column 0.
    grid.clear(2, cols);
    grid.hideColumn(0);
    grid.setHeadings({QStringLiteral("Batch"), QStringLiteral("ICode"), QStringLiteral("IName"),
                      QStringLiteral("Category"), QStringLiteral("Company"), stockHeading,
                      QStringLiteral("Total Cost Amt"), QStringLiteral("Total Selling Amt")},
                     1);
    // The stock column is wider than 1000 so that its heading is read whole.
    const int widths[] = {1500, 1500, 5000, 1900, 1900, 1500, 2100, 2100};
    for (int c = 1; c <= 8; ++c) grid.column(c).width = widths[c - 1];
    for (int c = 1; c <= 5; ++c) grid.column(c).align = CellAlign::Left;
}

// Rows read: batch, code, name, category, company, stock, prate, srate.
ReportGrid fillStockInHand(const QList<QVariantList>& rows, ReportRead& read, int cols,
                           const QString& stockHeading, int styleTo) {
    ReportGrid grid;
    stockInHandColumns(grid, cols, stockHeading);
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row =
            grid.appendRow({NullText(r.value(0)), NullText(r.value(1)), NullText(r.value(2)),
                            NullText(r.value(3)), NullText(r.value(4))});
        const double stock = NullVal(r.value(5));
        grid.setPlainNumber(row, 6, stock);
        // The amounts are set from the unrounded product, such as 3 * 10.126 = 30.378; rounding to
        // two decimals happens when the totals are added.
        grid.setNumber(row, 7, stock * NullVal(r.value(6)));
        grid.setNumber(row, 8, stock * NullVal(r.value(7)));
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.labelCol = 3;
    // The stock in column 6 gets no total, as the rows are quantities of different items.
    totals.sums = {{7, TotalRule::RoundedMoney}, {8, TotalRule::RoundedMoney}};
    totals.styleFrom = 1;
    totals.styleTo = styleTo;
    totals.bold = true;
    totals.italic = true;
    totals.back = kStockInHandTotalsBack;
    AddTotalsRow(grid, totals);
    return grid;
}

}  // namespace

ReportGrid EmptyStockInHand() {
    ReportGrid grid;
    stockInHandColumns(grid, 9, QStringLiteral("Stock In Hand"));
    return grid;
}

ReportGrid LoadStockInHand(const ReportCriteria& criteria, ReportRead& read) {
    QString sql = QStringLiteral(
        "SELECT Batch.Bhno, Batch.ICode, Batch.IName, Product.IGroup, Product.Company, "
        "Batch.CurQty, "
        "Batch.PRate, Batch.SRate FROM Batch LEFT JOIN Product ON Product.ICode = Batch.ICode "
        "WHERE Batch.CurQty > 0");
    QVariantList params;
    if (!criteria.filter.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + LikeSql(read.db().engine(), QStringLiteral("Batch.IName"));
        params << LikePattern(criteria.filter, LikeMatch::StartsWith);
    }
    sql += QStringLiteral(" ORDER BY Batch.IName, Batch.id");
    return fillStockInHand(read.rows(sql, params), read, 9, QStringLiteral("Stock In Hand"), 8);
}

ReportGrid LoadStockInHandAsOn(const ReportCriteria& criteria, ReportRead& read) {
    // The figures are taken per batch so that bid can be matched to Batch.id, one row to one row.
    // The statement's only bound value is the day inside them, so f.params is passed as it is.
    const SqlPart f = StockFiguresSql(read.db().engine(), StockPer::Batch, criteria.upto);
    const QString sql =
        QStringLiteral(
            "SELECT Batch.Bhno, Batch.ICode, Batch.IName, Product.IGroup, Product.Company, f.ason, "
            "Batch.PRate, Batch.SRate FROM Batch JOIN %1 f ON f.bid = Batch.id "
            "LEFT JOIN Product ON Product.ICode = Batch.ICode WHERE f.ason <> 0 "
            "ORDER BY Batch.IName, Batch.id")
            .arg(f.sql);
    // Ten columns are asked for here and eight filled, so the last one stays empty. The totals row
    // is styled up to column 6, while columns 7 and 8 are still summed.
    return fillStockInHand(read.rows(sql, f.params), read, 10, QStringLiteral("Stock in Hand"), 6);
}

GridTextLayout StockInHandTextLayout(const QDate& day) {
    GridTextLayout layout;
    layout.width = 67;
    // The rules get a width of their own because the six fields add up to 89 characters, more than
    // the 67 of the page width.
    layout.ruleWidth = 98;
    layout.title = QStringLiteral("Stock In Hand");
    layout.periodLine = QStringLiteral("As On Date ") + DateDMY(day);
    const struct {
        int width;
        bool right;
    } specs[] = {{16, false}, {8, false}, {31, false}, {9, true}, {12, true}, {13, true}};
    int col = 0;
    for (const auto& s : specs) {
        GridTextField f;
        f.col = ++col;
        f.width = s.width;
        f.right = s.right;
        // Cutting one character short of the width leaves a blank between neighbours: the 16 wide
        // batch shows at most 15 characters.
        f.firstChars = s.width - 1;
        layout.fields << f;
    }
    return layout;
}

GridStageSpec StockInHandStageSpec(const QDate& day) {
    GridStageSpec spec;
    spec.datePeriod = QStringLiteral("As On Date : ") + DateDMY(day);
    spec.cols = {1, 2, 3, 4, 5, 6};
    return spec;
}
