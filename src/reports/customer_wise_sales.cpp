/*
 * Lists customers with a few figures each and a Total row, showing either their sales or their
 * loyalty points. Both loaders prepare the same kind of grid, run one query through the
 * ReportRead, append the customers' rows and add the totals last, once the figures to sum are in
 * place. The sales query and the reading of its rows come from shared customer code; the points
 * query is built here, with the balance worked out row by row.
 */
#include "reports/customer_wise_sales.h"

#include "billing/loyalty.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/like.h"
#include "masters/customer_lists.h"

namespace {

const CellColour kCustomerWiseTotalsBack{255, 200, 100};

// cols has to be 6 plus the number of figures: column 0 stays narrow and without a heading, 1 to 5
// describe the customer and the figures start at 6.
void customerWiseGrid(ReportGrid& grid, int cols, const QStringList& figures) {
    grid.clear(2, cols);
    grid.column(0).width = 100;
    grid.setHeadings(QStringList{QStringLiteral("Mobile"), QStringLiteral("Customer Name"),
                                 QStringLiteral("Address1"), QStringLiteral("Address2"),
                                 QStringLiteral("Address3")} +
                         figures,
                     1);
    grid.column(2).width = 2500;
    grid.column(2).align = CellAlign::Left;
    for (int c = 6; c < cols; ++c) grid.column(c).width = 1500;
}

void customerWiseTotals(ReportGrid& grid, int lastCol) {
    TotalsSpec totals;
    totals.labelCol = 5;
    totals.label = QStringLiteral("Total :");
    // No customer listed: the sums stay empty.
    if (grid.spareRow() > 1)
        for (int c = 6; c <= lastCol; ++c) totals.sums << std::pair{c, TotalRule::CellNumbers};
    totals.styleFrom = 1;
    totals.styleTo = lastCol;
    totals.back = kCustomerWiseTotalsBack;
    totals.fontSize = 9;
    AddTotalsRow(grid, totals);
}

}  // namespace

ReportGrid LoadCustomerSale(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    customerWiseGrid(grid, 8, {QStringLiteral("Total Sale"), QStringLiteral("Total Bill")});
    const CustomerSalesQuery q =
        CustomerSalesSql(read.db().engine(), criteria.from, criteria.upto, criteria.filter);
    const CustomerSalesTable t = CustomerSalesFromRows(read.rows(q.sql, q.params));
    int done = 0;
    for (const CustomerSalesRow& r : t.rows) {
        grid.appendRow({r.mobile, r.name, r.add1, r.add2, r.add3, PlainNumber(r.saleValue),
                        QString::number(r.bills)});
        read.writing(++done, int(t.rows.size()));
    }
    customerWiseTotals(grid, 7);
    return grid;
}

ReportGrid LoadCustomerPoints(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    customerWiseGrid(grid, 10,
                     {QStringLiteral("Opening"), QStringLiteral("Credit Point"),
                      QStringLiteral("Debit Point"), QStringLiteral("Balance Point")});
    // Each fragment goes into the statement twice, and the parameter list below leaves no room for
    // placeholders inside it.
    const QString cr = SalePointsSql(QStringLiteral("PointCr"));
    const QString dr = SalePointsSql(QStringLiteral("PointDr"));
    // One pass over the bills up to Upto: before From makes the opening.
    QString sql = QStringLiteral(
                      "SELECT c.MOBILE, c.CNAME, c.ADD1, c.ADD2, c.ADD3, c.OPPOINT, s.OPCR, "
                      "s.OPDR, s.CR, s.DR "
                      "FROM CUSTOMER c LEFT JOIN (SELECT Mobile, "
                      "SUM(CASE WHEN Vdate < ? THEN %1 ELSE 0 END) AS OPCR, "
                      "SUM(CASE WHEN Vdate < ? THEN %2 ELSE 0 END) AS OPDR, "
                      "SUM(CASE WHEN Vdate >= ? THEN %1 ELSE 0 END) AS CR, "
                      "SUM(CASE WHEN Vdate >= ? THEN %2 ELSE 0 END) AS DR "
                      "FROM Sale WHERE Vdate <= ? GROUP BY Mobile) s ON s.Mobile = c.MOBILE")
                      .arg(cr, dr);
    const QVariant from = SqlDateParam(criteria.from);
    // Four dates for the four CASE tests, then the upper limit. A bill dated on From counts in the
    // period, not in the opening, and one dated on Upto is still included.
    QVariantList params{from, from, from, from, SqlDateParam(criteria.upto)};
    if (!criteria.filter.isEmpty()) {
        QStringList terms;
        // The OR terms are the whole outer WHERE; a further condition would need them in brackets.
        for (const char* col : {"c.MOBILE", "c.CNAME", "c.ADD1"}) {
            terms << LikeSql(read.db().engine(), QLatin1String(col));
            params << LikePattern(criteria.filter, LikeMatch::StartsWith);
        }
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR "));
    }
    sql += QStringLiteral(" ORDER BY c.CNAME");
    const QList<QVariantList> rows = read.rows(sql, params);
    int done = 0;
    for (const QVariantList& r : rows) {
        // Each sum reads a missing value as 0: a Null on one bill wipes nothing.
        const double opening = NullVal(r[5]) + NullVal(r[6]) - NullVal(r[7]);
        const double earned = NullVal(r[8]), redeemed = NullVal(r[9]);
        // With 100 stored, 30 credited and 10 debited before From, the opening is 120; 25 credited
        // and 45 debited in the period leave 100.
        const double balance = opening + earned - redeemed;
        // A balance of exactly 0 leaves the customer out of the list and so out of the totals,
        // even with points earned and redeemed in the period; a negative one is listed.
        if (balance != 0)
            grid.appendRow({NullText(r[0]), NullText(r[1]), NullText(r[2]), NullText(r[3]),
                            NullText(r[4]), PlainNumber(opening), PlainNumber(earned),
                            PlainNumber(redeemed), PlainNumber(balance)});
        read.writing(++done, int(rows.size()));
    }
    customerWiseTotals(grid, 9);
    return grid;
}
