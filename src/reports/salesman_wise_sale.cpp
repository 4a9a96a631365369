/*
 * Builds the salesman reports as grids and describes how such a grid is printed and staged. Both
 * loaders share one bill condition and one totals setup, so they pick the same bills and differ in
 * whether sale lines or whole bills become rows. The item-wise grid has data in columns 1 to 6 and
 * the bill-wise grid in columns 1 to 7, and the stage spec has to be asked for the same kind as
 * the grid it goes with.
 */
#include "reports/salesman_wise_sale.h"

#include "common/nulls.h"
#include "common/text_format.h"
#include "reports/line_analyses.h"
#include "reports/report_sql.h"

namespace {

// The bills of the period, of the salesman when one is named.
SqlPart salesmanBillsSql(const ReportCriteria& criteria) {
    SqlPart p = PeriodSql(QStringLiteral("h.Vdate"), criteria.from, criteria.upto);
    const QString code = criteria.name.trimmed();
    if (!code.isEmpty()) {
        // The code's value is appended after the period's values, the same order as the question
        // marks in the text. A blank name adds neither, so the bills of every salesman stay in.
        p.sql += QStringLiteral(" AND h.SMan = ?");
        p.params << code;
    }
    return p;
}

TotalsSpec salesmanTotals() {
    TotalsSpec totals;
    totals.labelCol = 3;
    totals.label = QStringLiteral("Total");
    totals.bold = false;
    return totals;
}

}  // namespace

ReportGrid LoadSalesmanItemWise(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 7);
    grid.hideColumn(0);
    grid.setHeadings(
        {QStringLiteral("BillNo"), QStringLiteral("Date"), QStringLiteral("Product Name"),
         QStringLiteral("Qty"), QStringLiteral("Rate"), QStringLiteral("Amount")},
        1);
    grid.column(3).width = 3000;
    grid.column(3).align = CellAlign::Left;

    // The two conditions and their values are joined in the same order, bills first and counted
    // lines second. Swapping one without the other would bind dates or codes to the wrong marks.
    const SqlPart bills = salesmanBillsSql(criteria);
    const SqlPart counted =
        CountedLinesSql(LineKind::Sale, QStringLiteral("l"), QStringLiteral("h"));
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT l.Billno, l.Vdate, l.IName, l.Qnty, l.Rate, l.Total FROM Sale h "
                       "JOIN Sld l ON l.Billno = h.Billno WHERE ") +
            bills.sql + QStringLiteral(" AND ") + counted.sql +
            QStringLiteral(" ORDER BY h.Vdate, h.id, l.id"),
        bills.params + counted.params);
    int done = 0;
    for (const QVariantList& r : rows) {
        grid.appendRow({NullText(r[0]), AnalysisDayText(r[1]), NullText(r[2]),
                        StoredNumberText(r[3]), StoredMoneyText(r[4]), StoredMoneyText(r[5])});
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals = salesmanTotals();
    // Quantities are added from the cells' numbers, while amounts are rounded to money before
    // adding, so the total agrees with the two-decimal amounts printed above it.
    totals.sums = {{4, TotalRule::CellNumbers}, {6, TotalRule::RoundedMoney}};
    AddTotalsRow(grid, totals);
    return grid;
}

ReportGrid LoadSalesmanBillWise(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 8);
    grid.hideColumn(0);
    grid.setHeadings({QStringLiteral("BillNo"), QStringLiteral("Date"), QStringLiteral("Customer"),
                      QStringLiteral("STotal"), QStringLiteral("Discount"),
                      QStringLiteral("Tax Amt"), QStringLiteral("Amount")},
                     1);
    grid.column(3).width = 3000;
    grid.column(3).align = CellAlign::Left;

    const SqlPart bills = salesmanBillsSql(criteria);
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT h.Billno, h.Vdate, h.ACNAME, h.SAMT, h.Discount, h.TaxAmt, h.BAMT "
                       "FROM Sale h WHERE ") +
            bills.sql + QStringLiteral(" ORDER BY h.Vdate, h.id"),
        bills.params);
    int done = 0;
    for (const QVariantList& r : rows) {
        grid.appendRow({NullText(r[0]), AnalysisDayText(r[1]), NullText(r[2]),
                        StoredMoneyText(r[3]), StoredMoneyText(r[4]), StoredMoneyText(r[5]),
                        StoredMoneyText(r[6])});
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals = salesmanTotals();
    totals.afterEmptyRow = true;
    // Columns 4 to 7 are the four money columns, STotal to Amount.
    for (int c = 4; c <= 7; ++c) totals.sums << std::pair{c, TotalRule::RoundedMoney};
    AddTotalsRow(grid, totals);
    return grid;
}

GridTextLayout SalesmanWiseTextLayout() {
    GridTextLayout layout;
    layout.width = 97;
    layout.title = QStringLiteral("Bill Item Wise Sale");
    layout.fields = BillListFields();
    // Index 3 is the fourth field, so BillListFields must return at least four; the amount is then
    // added behind whatever it returned.
    layout.fields[3].width = 11;
    GridTextField amount;
    amount.col = 7;
    amount.width = 12;
    amount.right = true;
    layout.fields << amount;
    return layout;
}

GridStageSpec SalesmanWiseStageSpec(bool billWise, const QString& salesman, const QString& fromText,
                                    const QString& uptoText) {
    GridStageSpec spec;
    spec.datePeriod = PeriodLine(fromText, uptoText);
    if (billWise) {
        spec.account = QStringLiteral("SMan :") + salesman;
        spec.cols = {1, 2, 3, 4, 5, 6, 7};
    } else {
        spec.account = QStringLiteral("Sman :") + salesman;
        // The item-wise grid ends at column 6, so the seventh place is filled with a fixed text
        // instead of a column number.
        spec.cols = {1, 2, 3, 4, 5, 6, QStringLiteral("Item SMan wise Sale")};
    }
    return spec;
}
