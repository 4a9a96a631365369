/*
 * Turns saved sale lines into profit grids: one SQL statement sums sale and cost, then a loop
 * writes the rows, works out profit and margin, and adds up the totals for the closing row. The
 * loaders share profitSaleLines(), so they count the same kind of line; the net reports cost it
 * through vwBatch, the month and day reports through Batch. ProfitMonthOfRow(), ProfitChart() and
 * PrintedDays() later read finished grids back as text, so labels, column numbers and the place of
 * the totals row have to change together with them.
 */
#include "reports/profit_reports.h"

#include <QHash>
#include <QLocale>
#include <tuple>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "reports/report_sql.h"
#include "schema/company_views.h"

namespace {

const CellColour kProfitBillTotalsBack{255, 100, 100};
const CellColour kProfitTotalsBack{100, 255, 100};

// Rounds to the two decimals used for profit and margin, so that figures derived from it agree
// with the amounts a reader sees.
double profitShown(double v) { return RoundHalfAway(v, 2); }

// The saved sale lines joined to their bill; the condition's values go first.
struct ProfitSaleLines {
    QString from;
    SqlPart counted;
};

// The callers put counted.sql first in their WHERE clause, so counted.params must come before the
// period's or the bill's values when binding.
ProfitSaleLines profitSaleLines() {
    return {QStringLiteral("Sld JOIN Sale ON Sale.Billno = Sld.Billno AND Sale.SR = Sld.SR"),
            CountedLinesSql(LineKind::Sale, QStringLiteral("Sld"), QStringLiteral("Sale"))};
}

QString profitNetSale() { return schema::SaleLineNetValueSql(); }

// A null amount leaves the cell blank, which keeps "no value" apart from a real 0.
void profitAmount(ReportGrid& g, int row, int col, const QVariant& v) {
    if (!v.isNull()) g.setNumber(row, col, v.toDouble());
}

// Fills columns from 0 upwards, one per entry; columns beyond the list are left as they were.
void profitColumns(ReportGrid& g, const QList<std::tuple<QString, int, CellAlign>>& cols) {
    for (int c = 0; c < cols.size(); ++c) {
        const auto& [text, width, align] = cols[c];
        g.setText(0, c, text);
        g.column(c).width = width;
        g.column(c).align = align;
    }
}

// Months and days: Net Sale, Net Cost, Net Profit, Net Margin%.
void profitHeadings(ReportGrid& g, const QString& first, int cols) {
    // Column 0 is hidden and the headings start at column 1, so the month or day label sits in
    // column 1 and the profit in column 4, where ProfitChart() reads it.
    g.clear(2, cols);
    g.hideColumn(0);
    g.setHeadings({first, QStringLiteral("Net Sale"), QStringLiteral("Net Cost"),
                   QStringLiteral("Net Profit"), QStringLiteral("Net Margin%")},
                  1);
    g.column(1) = {3250, CellAlign::Left};
    for (int c = 2; c <= 5; ++c) g.column(c) = {2200, CellAlign::Centre};
}

// One month or day: the row's amounts, and the totals (a profit counts only
// with a sale above 0).
struct ProfitTotals {
    double sale = 0, cost = 0, profit = 0;
};

// Writes one month or day and adds it to the totals. With a sale of 0 and a cost of 30 the row
// shows a profit of -30, but the totals take the cost and not the loss. The total profit can
// therefore differ from total sale less total cost: adding a month with sale 100 and cost 60 gives
// sale 100, cost 90, profit 40.
void profitRow(ReportGrid& g, int row, double sale, double cost, ProfitTotals& t) {
    g.setNumber(row, 2, sale);
    g.setNumber(row, 3, cost);
    g.setNumber(row, 4, sale - cost);
    // The test also guards the division: a sale of 0 or below shows a margin of 0.
    g.setNumber(row, 5, sale > 0 ? (sale - cost) * 100 / sale : 0.0);
    t.sale += sale;
    t.cost += cost;
    if (sale > 0) t.profit += sale - cost;
}

void profitTotalsRow(ReportGrid& g, int row, const ProfitTotals& t, bool costMustBePositive) {
    g.setText(row, 1, QStringLiteral("Total :"));
    g.setNumber(row, 2, t.sale);
    g.setNumber(row, 3, t.cost);
    g.setNumber(row, 4, t.profit);
    // With the flag set, a total loss shows a margin of 0; without it the loss shows as a negative
    // margin and just a zero sale is guarded. Sale 200 with profit -20 gives 0 in the first case
    // and -10 in the second.
    const bool margin = costMustBePositive ? t.profit > 0 && t.sale > 0 : t.sale != 0;
    g.setNumber(row, 5, margin ? t.profit * 100 / t.sale : 0.0);
    g.styleRow(row, 1, 5, false, false, kProfitTotalsBack);
}

QString profitDay(const QVariant& v) {
    const QDate d = StoredDate(v);
    return d.isValid() ? DateDMY(d) : QString();
}

}  // namespace

// --- per bill, per item, per line -------------------------------------------------

ReportGrid LoadBillWiseProfit(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid g;
    g.clear(2, 8);
    profitColumns(g, {{QString(), 10, CellAlign::Default},
                      {QStringLiteral("Bill No"), 1200, CellAlign::Left},
                      {QStringLiteral("Date"), 1200, CellAlign::Default},
                      {QStringLiteral("Party"), 2200, CellAlign::Default},
                      {QStringLiteral("Net Sale"), 2000, CellAlign::Centre},
                      {QStringLiteral("Net Cost"), 2200, CellAlign::Centre},
                      {QStringLiteral("Net Profit"), 2200, CellAlign::Centre},
                      {QStringLiteral("Net Margin%"), 2200, CellAlign::Centre}});
    // The subquery sums the lines per bill number and series, and the left join hangs those sums
    // on the bill. A bill with no counted lines is still listed, with blank amounts. A line whose
    // batch is not found adds its sale but no cost, because SUM skips nulls.
    const ProfitSaleLines lines = profitSaleLines();
    // The period is applied twice: inside, to sum just the lines of bills in the period, and
    // outside, to choose the bills themselves. Both test the bill's date, so they must stay the
    // same.
    const SqlPart inner = PeriodSql(QStringLiteral("Sale.Vdate"), criteria.from, criteria.upto);
    const SqlPart outer = PeriodSql(QStringLiteral("h.Vdate"), criteria.from, criteria.upto);
    const QString sql =
        QStringLiteral(
            "SELECT h.Billno, h.Vdate, h.ACNAME, t.net, t.cost FROM Sale h LEFT JOIN "
            "(SELECT Sld.Billno AS Billno, Sld.SR AS SR, SUM(%1) AS net, "
            "SUM(vb.Nrate * Sld.Qnty) AS cost FROM %2 LEFT JOIN vwBatch vb ON "
            "vb.ICode = Sld.ICode AND vb.Bhno = Sld.Bhno WHERE %3 AND %4 "
            "GROUP BY Sld.Billno, Sld.SR) t ON t.Billno = h.Billno AND t.SR = h.SR "
            "WHERE %5 ORDER BY h.Billno, h.SR")
            .arg(profitNetSale(), lines.from, lines.counted.sql, inner.sql, outer.sql);
    // The values are bound by position, so this order must follow the placeholders: counted lines,
    // inner period, outer period.
    const QList<QVariantList> rows =
        read.rows(sql, lines.counted.params + inner.params + outer.params);
    double saleTotal = 0, costTotal = 0;
    int done = 0;
    for (const QVariantList& r : rows) {
        const QDate day = StoredDate(r.value(1));
        const int row = g.appendRow(
            {NullText(r.value(0)),
             day.isValid() ? QLocale::c().toString(day, QStringLiteral("dd-MMM-yyyy")) : QString(),
             NullText(r.value(2))});
        const QVariant net = r.value(3), cost = r.value(4);
        profitAmount(g, row, 4, net);
        profitAmount(g, row, 5, cost);
        // Without a net sale the profit and margin stay blank. A null cost counts as 0, so net 100
        // without a cost gives profit 100 and margin 100.
        if (!net.isNull()) {
            saleTotal += net.toDouble();
            const double profit = net.toDouble() - NullVal(cost);
            g.setNumber(row, 6, profit);
            // The margin uses the rounded profit: net 3 and cost 1.996 give 1.004, taken as 1.00,
            // so 33.33 and not 33.47.
            g.setNumber(row, 7,
                        net.toDouble() > 0 ? profitShown(profit) * 100 / net.toDouble() : 0.0);
        }
        if (!cost.isNull()) costTotal += cost.toDouble();
        read.writing(++done, int(rows.size()));
    }
    // The total profit is the difference of the two sums; the margin cell of this row is left
    // empty.
    const int total = g.spareRow();
    g.setText(total, 3, QStringLiteral("Total"));
    g.setNumber(total, 4, saleTotal);
    g.setNumber(total, 5, costTotal);
    g.setNumber(total, 6, saleTotal - costTotal);
    g.styleRow(total, 0, 7, false, false, kProfitBillTotalsBack);
    g.fontBold = true;
    return g;
}

ReportGrid LoadDateWiseDateTotalSalePROFIT(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid g;
    g.clear(2, 10);
    profitColumns(g, {{QString(), 1, CellAlign::Default},
                      {QStringLiteral("Code"), 1200, CellAlign::Left},
                      {QStringLiteral("Name"), 4500, CellAlign::Left},
                      {QStringLiteral("Qty"), 1000, CellAlign::Default},
                      {QStringLiteral("Avg-Sale Rate"), 1200, CellAlign::Default},
                      {QStringLiteral("Sale Values"), 1500, CellAlign::Default},
                      {QStringLiteral("Avg-Pur-Rate"), 1500, CellAlign::Default},
                      {QStringLiteral("Purchase Values"), 1500, CellAlign::Default},
                      {QStringLiteral("Profit"), 1500, CellAlign::Default},
                      {QStringLiteral("Margin"), 1500, CellAlign::Default}});
    const ProfitSaleLines lines = profitSaleLines();
    // This tests the date on the line, where the bill-wise report tests the date on the bill.
    const SqlPart period = PeriodSql(QStringLiteral("Sld.Vdate"), criteria.from, criteria.upto);
    const QString sql = QStringLiteral(
                            "SELECT Sld.ICode, Sld.IName, SUM(Sld.Qnty), SUM(%1), "
                            "SUM(vb.Nrate * Sld.Qnty) FROM %2 LEFT JOIN vwBatch vb ON "
                            "vb.ICode = Sld.ICode AND vb.Bhno = Sld.Bhno WHERE %3 AND %4 "
                            "GROUP BY Sld.ICode, Sld.IName ORDER BY Sld.ICode, Sld.IName")
                            .arg(profitNetSale(), lines.from, lines.counted.sql, period.sql);
    const QList<QVariantList> rows = read.rows(sql, lines.counted.params + period.params);
    double qtyTotal = 0, saleTotal = 0, purTotal = 0, profitTotal = 0;
    int done = 0;
    for (const QVariantList& r : rows) {
        // Rows are grouped by code and name together, so an item sold under two names gives two
        // rows with the same code.
        const double q = NullVal(r.value(2)), s = NullVal(r.value(3)), p = NullVal(r.value(4));
        const int row = g.appendRow({NullText(r.value(0)), NullText(r.value(1))});
        g.setPlainNumber(row, 3, q);
        // An average needs a positive value and quantity: 100 over 4 gives 25, while a net
        // quantity of 0 or below gives 0 and avoids the division.
        g.setNumber(row, 4, s > 0 && q > 0 ? s / q : 0.0);
        g.setNumber(row, 5, s);
        g.setNumber(row, 6, p > 0 && q > 0 ? p / q : 0.0);
        g.setNumber(row, 7, p);
        // Profit and margin of the values as shown.
        const double sale = profitShown(s), pur = profitShown(p), profit = sale - pur;
        // Rounding comes before the subtraction: sale 10.004 and purchase 7.006 become 10.00 and
        // 7.01, so the profit is 2.99 and not 3.00.
        g.setNumber(row, 8, profit);
        g.setNumber(row, 9, sale != 0 ? profitShown(profit) * 100 / sale : 0.0);
        // Value and profit totals add the rounded figures, so the columns sum to the totals shown
        // below them.
        qtyTotal += q;
        saleTotal += sale;
        purTotal += pur;
        profitTotal += profit;
        read.writing(++done, int(rows.size()));
    }
    const int total = g.spareRow();
    g.setText(total, 2, QStringLiteral("Total"));
    g.setText(total, 3, PlainNumber(qtyTotal));
    g.setNumber(total, 5, saleTotal);
    g.setNumber(total, 7, purTotal);
    g.setNumber(total, 8, profitTotal);
    return g;
}

ReportGrid LoadBillProfitDetail(const QString& billno, ReportRead& read) {
    ReportGrid g;
    g.clear(2, 16);
    profitColumns(g, {{QString(), 10, CellAlign::Default},
                      {QStringLiteral("Bill No"), 1200, CellAlign::Left},
                      {QStringLiteral("Date"), 1100, CellAlign::Default},
                      {QStringLiteral("Item"), 2200, CellAlign::Default},
                      {QStringLiteral("Qty"), 1200, CellAlign::Default},
                      {QStringLiteral("Sale Rate"), 1500, CellAlign::Centre},
                      {QStringLiteral("Net Sale"), 1500, CellAlign::Centre},
                      {QStringLiteral("Net PRate "), 1500, CellAlign::Default},
                      {QStringLiteral("Net Cost"), 1500, CellAlign::Centre},
                      {QStringLiteral("Net Profit"), 1500, CellAlign::Centre},
                      {QStringLiteral("Net Margin%"), 1500, CellAlign::Centre}});
    // profitColumns() above set columns 0 to 10; these five headings continue at 11 and match the
    // batch details written in the loop.
    g.setHeadings({QStringLiteral("Lotno"), QStringLiteral("Style"), QStringLiteral("Colour"),
                   QStringLiteral("Size"), QStringLiteral("Bhno")},
                  11);
    // The bill number alone selects the lines, whatever their series; sorting by series and then
    // line id keeps each series together in entry order.
    const ProfitSaleLines lines = profitSaleLines();
    const QString sql =
        QStringLiteral(
            "SELECT Sld.Billno, Sld.Vdate, Sld.IName, Sld.Qnty, Sld.Free, Sld.Rate, "
            "%1, COALESCE(vb.Nrate, 0), Sld.LotNo, vb.STYLE, vb.Colour, vb.SSize, "
            "Sld.Bhno FROM %2 LEFT JOIN vwBatch vb ON vb.ICode = Sld.ICode AND "
            "vb.Bhno = Sld.Bhno WHERE %3 AND Sld.Billno = ? ORDER BY Sld.SR, Sld.id")
            .arg(profitNetSale(), lines.from, lines.counted.sql);
    const QList<QVariantList> rows =
        read.rows(sql, lines.counted.params + QVariantList{billno.trimmed()});
    double netTotal = 0, costTotal = 0, profitTotal = 0;
    int done = 0;
    for (const QVariantList& r : rows) {
        // The statement already turns a missing batch rate into 0, so a line without its batch
        // costs nothing and its whole net value is profit.
        const double n = NullVal(r.value(6)), rate = NullVal(r.value(7)), q = NullVal(r.value(3));
        const double free = NullVal(r.value(4));
        QString qty = NullText(r.value(3));
        if (!r.value(3).isNull()) qty = PlainNumber(q);
        // Free pieces are appended to the quantity text: 10 sold with 2 free reads "10-2". They do
        // not enter the cost, which is rate times the sold quantity.
        if (free > 0) qty += QLatin1Char('-') + PlainNumber(free);
        const int row =
            g.appendRow({NullText(r.value(0)), profitDay(r.value(1)), NullText(r.value(2)), qty});
        profitAmount(g, row, 5, r.value(5));
        profitAmount(g, row, 6, r.value(6));
        g.setNumber(row, 7, rate);
        const double cost = rate * q;
        g.setNumber(row, 8, cost);
        if (!r.value(6).isNull()) {
            g.setNumber(row, 9, n - cost);
            // Both amounts are rounded first, and the rounded net is what gets tested, so a net of
            // 0.004 counts as 0 and is never divided by.
            g.setNumber(row, 10,
                        profitShown(n) != 0
                            ? (profitShown(n) - profitShown(cost)) * 100 / profitShown(n)
                            : 0.0);
        }
        // Result fields 8 to 12 go to columns 11 to 15, so a change in the SELECT order has to be
        // followed here.
        for (int c = 0; c < 5; ++c) g.setText(row, 11 + c, NullText(r.value(8 + c)));
        // The cost is added rounded and the net sale as stored. A line with a null net adds 0 to
        // the sale but still adds its cost, although its own profit cell is blank.
        netTotal += n;
        costTotal += profitShown(cost);
        profitTotal += n - profitShown(cost);
        read.writing(++done, int(rows.size()));
    }
    const int total = g.spareRow();
    g.setText(total, 4, QStringLiteral("Total:"));
    g.setNumber(total, 6, netTotal);
    g.setNumber(total, 8, costTotal);
    g.setNumber(total, 9, profitTotal);
    g.setNumber(total, 10, netTotal > 0 ? (netTotal - costTotal) * 100 / netTotal : 0.0);
    return g;
}

// --- per month, per day -------------------------------------------------------------

ReportCriteria MonthlyProfitCriteria(int year) {
    ReportCriteria c = MonthlySaleCriteria(year);
    c.name = QString::number(year);
    return c;
}

std::optional<int> ProfitYear(const QString& text) {
    bool ok = false;
    const int y = text.trimmed().toInt(&ok);
    // The financial year runs into March of the next year, so 9998 is the last year whose end
    // still has four digits.
    if (!ok || y < 1 || y > 9998) return std::nullopt;
    return y;
}

ReportGrid MonthlyProfitHeadings() {
    ReportGrid g;
    profitHeadings(g, QStringLiteral("Month"), 12);
    // The font is set here so that the grid looks the same with headings alone and after
    // LoadMonthlyProfit() has filled it.
    g.fontSize = 13;
    g.fontBold = true;
    return g;
}

ReportGrid LoadMonthlyProfit(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid g = MonthlyProfitHeadings();
    const Engine e = read.db().engine();
    const QString month = dialect::monthOf(e, QStringLiteral("Sld.Vdate"));
    const ProfitSaleLines lines = profitSaleLines();
    // The result is grouped by month number without the year, so the period must not exceed twelve
    // months; otherwise the same month of two years would fall into one row.
    const SqlPart period = PeriodSql(QStringLiteral("Sld.Vdate"), criteria.from, criteria.upto);
    // April to December at the batch's PRate, January to March at its NRATE;
    // a line without its batch costs nothing.
    const QString sql =
        QStringLiteral(
            "SELECT %1, SUM(COALESCE(Sld.TaxValue, 0)), SUM(CASE WHEN b.id IS NULL THEN 0 "
            "WHEN %1 >= 4 THEN COALESCE(Sld.Qnty, 0) * COALESCE(b.PRate, 0) "
            "ELSE COALESCE(Sld.Qnty, 0) * COALESCE(b.NRate, 0) END) FROM %2 LEFT JOIN Batch b ON "
            "b.ICode = Sld.ICode AND b.Bhno = Sld.Bhno WHERE %3 AND %4 GROUP BY %1")
            .arg(month, lines.from, lines.counted.sql, period.sql);
    // The statement returns just the months that have lines. Looking a missing month up in the
    // hash gives a pair of zeros, so all twelve rows are written.
    QHash<int, std::pair<double, double>> byMonth;
    for (const QVariantList& r : read.rows(sql, lines.counted.params + period.params))
        byMonth.insert(r.value(0).toInt(), {NullVal(r.value(1)), NullVal(r.value(2))});
    ProfitTotals t;
    const int year = criteria.from.year();
    for (int i = 0; i < 12; ++i) {
        // i = 0 gives 4, i = 8 gives 12 and i = 9 gives 1. Months from 4 on carry the starting
        // year and the others the next, so for 2023 the list ends in March 2024.
        const int m = (i + 3) % 12 + 1;  // April .. March
        // ProfitMonthOfRow() splits this label at " - " to find the month again, so the separator
        // must stay the same in both.
        const int row = g.appendRow(
            {MonthName(m) + QStringLiteral(" - ") + QString::number(m >= 4 ? year : year + 1)});
        const auto [sale, cost] = byMonth.value(m);
        profitRow(g, row, sale, cost, t);
        read.writing(i + 1, 12);
    }
    profitTotalsRow(g, g.spareRow(), t, true);
    return g;
}

std::optional<int> ProfitMonthOfRow(const ReportGrid& grid, int row) {
    // Row 0 holds the headings and opens nothing.
    if (row < 1 || row >= grid.rowCount()) return std::nullopt;
    const QString label = grid.text(row, 1);
    if (label.trimmed().isEmpty()) return std::nullopt;
    // The totals label has no separator, so the whole text goes to MonthNo(), which does not find
    // a month in it.
    return MonthNo(label.section(QStringLiteral(" - "), 0, 0));
}

QString DateWiseProfitCaption(int month) {
    return QStringLiteral("Date Wise Profit (") + MonthName(month) + QLatin1Char(')');
}

ReportGrid LoadMonthlyDateWise(int month, ReportRead& read) {
    ReportGrid g;
    profitHeadings(g, QStringLiteral("Date"), 12);
    g.fontSize = 10;
    g.fontBold = true;
    const Engine e = read.db().engine();
    const QString day = dialect::dayOf(e, QStringLiteral("Sld.Vdate"));
    const ProfitSaleLines lines = profitSaleLines();
    // Every year's lines of the month count on their day.
    const QString sql = QStringLiteral(
                            "SELECT %1, SUM(COALESCE(Sld.Qnty, 0) * COALESCE(Sld.Rate, 0)), "
                            "SUM(CASE WHEN b.id IS NULL THEN 0 ELSE COALESCE(Sld.Qnty, 0) * "
                            "COALESCE(b.PRate, 0) END) FROM %2 LEFT JOIN Batch b ON b.ICode = "
                            "Sld.ICode AND b.Bhno = Sld.Bhno WHERE %3 AND %4 = ? GROUP BY %1")
                            .arg(day, lines.from, lines.counted.sql,
                                 dialect::monthOf(e, QStringLiteral("Sld.Vdate")));
    QHash<int, std::pair<double, double>> byDay;
    for (const QVariantList& r : read.rows(sql, lines.counted.params + QVariantList{month}))
        byDay.insert(r.value(0).toInt(), {NullVal(r.value(1)), NullVal(r.value(2))});
    ProfitTotals t;
    // The list has 31 rows whatever the month; days it does not have, such as 30 and 31 in
    // February, show zeros.
    for (int d = 1; d <= 31; ++d) {
        const int row = g.appendRow({QString::number(d)});
        const auto [sale, cost] = byDay.value(d);
        profitRow(g, row, sale, cost, t);
        read.writing(d, 31);
    }
    // The totals row is the last: no spare row after it.
    const int total = g.spareRow();
    profitTotalsRow(g, total, t, false);
    // PrintedDays() takes the last row as the totals, so the grid must end exactly here.
    g.setRows(total + 1);
    return g;
}

ChartPoints ProfitChart(const ReportGrid& grid, int n) {
    ChartPoints p;
    // Stops at the end of the grid if n is larger, so a grid with headings alone gives no points.
    // The caller's n must leave out the totals row: 12 for the months, 31 for the days.
    for (int r = 1; r <= n && r < grid.rowCount(); ++r) {
        p.labels << grid.text(r, 1);
        p.values << NullVal(grid.text(r, 4));
    }
    return p;
}

GridTextLayout ProfitTextLayout(const QString& title) {
    GridTextLayout l;
    l.width = 77;
    l.title = title;
    l.fields = {{1, 15, false, 0, false, 0},  {2, 15, false, 0, false, 0},
                {3, 15, false, 14, false, 0}, {4, 15, true, 0, false, 0},
                {5, 15, true, 0, false, 0},   {6, 15, true, 0, false, 0}};
    return l;
}

ReportGrid PrintedDays(const ReportGrid& grid) {
    ReportGrid out = grid;
    // The copy carries over the grid's settings; its rows are then cut to one and the headings are
    // put back cell by cell.
    out.clear(1, grid.colCount());
    for (int c = 0; c < grid.colCount(); ++c) out.setCell(0, c, grid.cell(0, c));
    const int last = grid.rowCount() - 1;
    auto copyRow = [&](int from) {
        // The row count before growing is the index of the new row, so copied rows follow each
        // other without gaps.
        const int to = out.rowCount();
        out.setRows(to + 1);
        for (int c = 0; c < grid.colCount(); ++c) out.setCell(to, c, grid.cell(from, c));
    };
    // Days are chosen by their sale alone, so a day with a cost but no sale is not printed, while
    // the copied totals still include that cost.
    for (int r = 1; r < last; ++r)
        if (NullVal(grid.text(r, 2)) > 0) copyRow(r);
    // With headings alone, last is 0 and nothing is copied, so the headings are not repeated as
    // totals.
    if (last >= 1) copyRow(last);
    return out;
}
