/*
 * Builds the sale-return and purchase-return reports from two shared functions, each taking a
 * ReturnSide that picks the tables, columns and headings. The register path fills a
 * DocumentRegisterSpec with SQL pieces and hands it to LoadDocumentRegister; the item path runs
 * its own query over Sld, writes one grid row per line and ends with a totals row. Both take their
 * line condition from CountedLinesSql and the typed filter from returnFilterSql, which expects the
 * return document under the alias d. The fragments carry ? placeholders, so their values must be
 * bound in the order the fragments stand in the statement.
 */
#include "reports/return_registers.h"


#include "common/dates.h"
#include "common/text_format.h"
#include "db/like.h"
#include "reports/document_register.h"
#include "reports/report_sql.h"

namespace {

const CellColour kReturnRed{255, 100, 100};

enum class ReturnSide { Sale, Purchase };

// Null becomes an empty text. The item view meets this whenever a line has no return document,
// since its d columns are then Null.
QString returnText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The filter on the document alias d: the start of its account name (sale
// side: or of its mobile or customer name).
SqlPart returnFilterSql(ReturnSide side, Engine e, const QString& typed) {
    const QString filter = typed.trimmed();
    // Blanks alone count as no filter: the empty part adds neither a condition nor a value.
    if (filter.isEmpty()) return {};
    const QString pattern = LikePattern(filter, LikeMatch::StartsWith);
    if (side == ReturnSide::Purchase)
        return {QStringLiteral(" AND ") + LikeSql(e, QStringLiteral("d.Acname")), {pattern}};
    // Each LIKE has its own placeholder, so the pattern is bound three times. The brackets keep
    // the ORs from loosening the conditions before them.
    return {QStringLiteral(" AND (%1 OR %2 OR %3)")
                .arg(LikeSql(e, QStringLiteral("d.Acname")), LikeSql(e, QStringLiteral("d.Mobile")),
                     LikeSql(e, QStringLiteral("d.CUSTNAME"))),
            {pattern, pattern, pattern}};
}

ReportGrid returnRegister(ReturnSide side, const ReportCriteria& criteria, ReportRead& read) {
    const bool sale = side == ReturnSide::Sale;
    DocumentRegisterSpec spec;
    spec.codeHeading = sale ? QStringLiteral("Mobile") : QStringLiteral("Code");
    // A sale return without its own mobile falls back to the account's MNO, which is why the sale
    // side joins Head as h; the purchase side reads Purr alone.
    spec.codeSql = sale ? DocumentMobileSql(QStringLiteral("d"), QStringLiteral("h"))
                        : QStringLiteral("d.Acno");
    spec.nameSql = sale ? DocumentCustomerSql(QStringLiteral("d")) : QStringLiteral("d.Acname");
    spec.discountSql = sale ? QStringLiteral("d.Discount") : QStringLiteral("d.DiscAmt");
    spec.from = sale ? QStringLiteral("SalR d LEFT JOIN Head h ON h.Acno = d.Acno")
                     : QStringLiteral("Purr d");
    // The register starts from the return header d and joins lines to it, so passing d leaves only
    // the line marks to test. Lines taken back on an ordinary bill have no d and do not enter
    // here.
    const SqlPart counted = CountedLinesSql(sale ? LineKind::SaleReturn : LineKind::PurchaseReturn,
                                            QStringLiteral("l"), QStringLiteral("d"));
    spec.lineJoin = {QStringLiteral("l.Billno = d.Billno AND l.SR = d.SR AND ") + counted.sql,
                     counted.params};
    spec.where = returnFilterSql(side, read.db().engine(), criteria.filter);
    spec.lines = criteria.has(kReturnItemDetail);
    return LoadDocumentRegister(spec, criteria, read);
}

// One row per returned line, with the document's columns beside it. The option kReturnItemDetail
// plays no part here.
ReportGrid returnItems(ReturnSide side, const ReportCriteria& criteria, ReportRead& read) {
    const bool sale = side == ReturnSide::Sale;
    ReportGrid grid;
    grid.clear(2, 16);
    grid.hideColumn(0);
    grid.column(5).align = CellAlign::Left;
    grid.column(7).align = CellAlign::Left;
    grid.setHeadings({QStringLiteral("SR "), QStringLiteral("Bill No"), QStringLiteral("Date"),
                      sale ? QStringLiteral("Mobile") : QStringLiteral("Code"),
                      sale ? QStringLiteral("Customer Name") : QStringLiteral("Vender Name"),
                      QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Qty"),
                      QStringLiteral("Free"), QStringLiteral("Rate"), QStringLiteral("Disc%"),
                      QStringLiteral("Net Total"), QStringLiteral("Tax Rate"),
                      QStringLiteral("Tax Amt"), QStringLiteral("Amount")},
                     1);
    WidenToHeadings(grid);
    // No joined header is passed: d is only LEFT JOINed, and lines whose header is a Sale or Pur
    // bill count too, so CountedLinesSql must test for the headers itself.
    const SqlPart counted =
        CountedLinesSql(sale ? LineKind::SaleReturn : LineKind::PurchaseReturn, QStringLiteral("l"));
    // The period runs on the line's own date, because a line without a return document has no
    // d.Vdate to test.
    const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), criteria.from, criteria.upto);
    // A typed filter tests columns of d, so lines without a return document appear only when the
    // filter is blank.
    const SqlPart filter = returnFilterSql(side, read.db().engine(), criteria.filter);
    // A line taken back on a sale bill has no return document: its value
    // stands without the document's discount.
    const QString sql =
        QStringLiteral("SELECT d.SR, l.Billno, l.Vdate, %1, %2, l.ICode, l.Iname, "
                       "COALESCE(l.Qnty, 0), COALESCE(l.Free, 0), COALESCE(l.Rate, 0), "
                       "COALESCE(l.Disc, 0), %3, COALESCE(t.taxRate, 0) FROM Sld l "
                       "LEFT JOIN %4 d ON d.Billno = l.Billno AND d.SR = l.SR "
                       "LEFT JOIN Tax t ON t.TaxCode = l.Tax WHERE ")
            .arg(sale ? QStringLiteral("d.Mobile") : QStringLiteral("d.Acno"),
                 sale ? QStringLiteral("d.CUSTNAME") : QStringLiteral("d.Acname"),
                 NetLineValueSql(QStringLiteral("l"), QStringLiteral("d"), NetNulls::AsZero),
                 sale ? QStringLiteral("SalR") : QStringLiteral("Purr")) +
        counted.sql + QStringLiteral(" AND ") + period.sql + filter.sql +
        QStringLiteral(" ORDER BY l.Billno, l.id");
    // Values follow the placeholders: line condition, period, filter. The select list binds none.
    const QList<QVariantList> rows = read.rows(sql, counted.params + period.params + filter.params);
    RegisterDays days;
    int done = 0;
    for (const QVariantList& r : rows) {
        // Texts fill columns 1 to 7, under headings that also start at 1; the numbers go on from
        // 8, so field n of the result lands in column n + 1 up to the tax rate.
        const int row = grid.appendRow({returnText(r[0]), returnText(r[1]), days.text(r[2]),
                                        returnText(r[3]), returnText(r[4]), returnText(r[5]),
                                        returnText(r[6])});
        grid.setNumber(row, 8, r[7].toDouble());
        grid.setNumber(row, 9, r[8].toDouble());
        grid.setNumber(row, 10, r[9].toDouble());
        grid.setPlainNumber(row, 11, r[10].toDouble());
        // Tax is worked out from the net value, not read from the line: net 200 at rate 5 gives
        // tax 10 and amount 210. A line whose tax code is not in Tax has rate 0, so its amount
        // equals its net.
        const double net = r[11].toDouble(), rate = r[12].toDouble();
        grid.setNumber(row, 12, net);
        grid.setPlainNumber(row, 13, rate);
        grid.setNumber(row, 14, net * rate * .01);
        grid.setNumber(row, 15, net + net * rate * .01);
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.label = QString();
    for (int c = 8; c <= 15; ++c) totals.sums.append({c, TotalRule::CellNumbers});
    // Styling starts at 1 because column 0 is hidden.
    totals.styleFrom = 1;
    totals.styleTo = 15;
    totals.back = kReturnRed;
    AddTotalsRow(grid, totals);
    return grid;
}

}  // namespace

ReportGrid LoadSaleReturnRegister(const ReportCriteria& criteria, ReportRead& read) {
    return returnRegister(ReturnSide::Sale, criteria, read);
}
ReportGrid LoadPurReturnRegister(const ReportCriteria& criteria, ReportRead& read) {
    return returnRegister(ReturnSide::Purchase, criteria, read);
}
ReportGrid LoadSaleReturnItems(const ReportCriteria& criteria, ReportRead& read) {
    return returnItems(ReturnSide::Sale, criteria, read);
}
ReportGrid LoadPurReturnItems(const ReportCriteria& criteria, ReportRead& read) {
    return returnItems(ReturnSide::Purchase, criteria, read);
}
