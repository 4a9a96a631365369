#include "reports/return_registers.h"

#include <QLocale>

#include "common/dates.h"
#include "common/text_format.h"
#include "db/like.h"
#include "reports/report_sql.h"

namespace {

const CellColour kReturnRed{255, 100, 100};
const CellColour kReturnHeadingGreen{65, 175, 109};
const CellColour kReturnLineGreen{206, 232, 216};

enum class ReturnSide { Sale, Purchase };

QString returnText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QString returnDay(const QVariant& v) {
    const QDate d = v.isNull() ? QDate() : StoredDate(v);
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")) : QString();
}

// The filter on the document alias d: the start of its account name (sale
// side: or of its mobile or customer name).
SqlPart returnFilterSql(ReturnSide side, Engine e, const QString& typed) {
    const QString filter = typed.trimmed();
    if (filter.isEmpty()) return {};
    const QString pattern = LikePattern(filter, LikeMatch::StartsWith);
    if (side == ReturnSide::Purchase)
        return {QStringLiteral(" AND ") + LikeSql(e, QStringLiteral("d.Acname")), {pattern}};
    return {QStringLiteral(" AND (%1 OR %2 OR %3)")
                .arg(LikeSql(e, QStringLiteral("d.Acname")), LikeSql(e, QStringLiteral("d.Mobile")),
                     LikeSql(e, QStringLiteral("d.CUSTNAME"))),
            {pattern, pattern, pattern}};
}

ReportGrid returnRegister(ReturnSide side, const ReportCriteria& criteria, ReportRead& read) {
    const bool sale = side == ReturnSide::Sale;
    ReportGrid grid;
    grid.clear(2, 11);
    grid.hideColumn(0);
    grid.column(5).align = CellAlign::Left;
    grid.setHeadings({QStringLiteral("SR "), QStringLiteral("Bill No"), QStringLiteral("Date"),
                      sale ? QStringLiteral("Mobile") : QStringLiteral("Code"),
                      QStringLiteral("A/C Head"), QStringLiteral("Total"), QStringLiteral("Discount"),
                      QStringLiteral("Tax Amt"), QStringLiteral("Amount"), QStringLiteral("Users")},
                     1);
    const bool lines = criteria.has(kReturnItemDetail);
    QString sql = sale ? QStringLiteral("SELECT d.SR, d.Billno, d.Vdate, %1, %2, COALESCE(d.Discount, 0)")
                             .arg(DocumentMobileSql(QStringLiteral("d"), QStringLiteral("h")),
                                  DocumentCustomerSql(QStringLiteral("d")))
                       : QStringLiteral("SELECT d.SR, d.Billno, d.Vdate, d.Acno, d.Acname, "
                                        "COALESCE(d.DiscAmt, 0)");
    sql += QStringLiteral(", COALESCE(d.Samt, 0), COALESCE(d.TaxAmt, 0), COALESCE(d.Bamt, 0), "
                          "d.InvUser, d.id");
    QVariantList params;
    if (lines) sql += QStringLiteral(", l.id, l.ICode, l.Iname, l.Qnty, l.Free, l.Rate, l.Disc, l.Total");
    sql += sale ? QStringLiteral(" FROM SalR d LEFT JOIN Head h ON h.Acno = d.Acno")
                : QStringLiteral(" FROM Purr d");
    if (lines) {
        const SqlPart counted =
            CountedLinesSql(sale ? LineKind::SaleReturn : LineKind::PurchaseReturn,
                            QStringLiteral("l"), QStringLiteral("d"));
        sql += QStringLiteral(" LEFT JOIN Sld l ON l.Billno = d.Billno AND l.SR = d.SR AND ") +
               counted.sql;
        params += counted.params;
    }
    const SqlPart period = PeriodSql(QStringLiteral("d.Vdate"), criteria.from, criteria.upto);
    const SqlPart filter = returnFilterSql(side, read.db().engine(), criteria.filter);
    sql += QStringLiteral(" WHERE ") + period.sql + filter.sql;
    params += period.params + filter.params;
    sql += lines ? QStringLiteral(" ORDER BY d.Billno, d.id, l.id")
                 : QStringLiteral(" ORDER BY d.Billno, d.id");
    const QList<QVariantList> rows = read.rows(sql, params);

    double sums[10] = {};
    QVariant doc;
    bool subHeading = false;
    int done = 0;
    const double lineFont = grid.fontSize - 1;
    for (const QVariantList& r : rows) {
        if (r[10] != doc) {
            doc = r[10];
            subHeading = false;
            const int row = grid.appendRow({returnText(r[0]), returnText(r[1]), returnDay(r[2]),
                                            returnText(r[3]), returnText(r[4])});
            // Columns: 6 Samt, 7 the discount, 8 TaxAmt, 9 Bamt.
            const double v[] = {r[6].toDouble(), r[5].toDouble(), r[7].toDouble(), r[8].toDouble()};
            for (int i = 0; i < 4; ++i) {
                grid.setNumber(row, 6 + i, v[i]);
                sums[6 + i] += v[i];
            }
            grid.setText(row, 10, returnText(r[9]));
        }
        if (lines && !r[11].isNull()) {
            if (!subHeading) {
                const int h = grid.appendRow({QStringLiteral("Code"), QStringLiteral("Item Name"),
                                              QStringLiteral("Qty"), QStringLiteral("Free"),
                                              QStringLiteral("Rate"), QStringLiteral("Disc%"),
                                              QStringLiteral("Amount")},
                                             4);
                grid.styleRow(h, 1, 10, true, true, kReturnHeadingGreen);
                subHeading = true;
            }
            const int row = grid.appendRow({returnText(r[12]), returnText(r[13])}, 4);
            grid.setNumber(row, 6, r[14].toDouble(), QStringLiteral("#0.000"));
            grid.setNumber(row, 7, r[15].toDouble(), QStringLiteral("#0.000"));
            grid.setNumber(row, 8, r[16].toDouble());
            grid.setNumber(row, 9, r[17].toDouble());
            grid.setNumber(row, 10, r[18].toDouble());
            grid.styleRow(row, 1, 10, false, false, kReturnLineGreen, lineFont);
        }
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.labelCol = 5;
    totals.label = QStringLiteral("Total");
    totals.styleFrom = 1;
    totals.styleTo = 10;
    totals.back = kReturnRed;
    const int row = AddTotalsRow(grid, totals);
    // Over the documents alone, never their line rows.
    for (int c = 6; c <= 9; ++c) grid.setNumber(row, c, sums[c]);
    return grid;
}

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
    const SqlPart counted =
        CountedLinesSql(sale ? LineKind::SaleReturn : LineKind::PurchaseReturn, QStringLiteral("l"));
    const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), criteria.from, criteria.upto);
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
    const QList<QVariantList> rows = read.rows(sql, counted.params + period.params + filter.params);
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow({returnText(r[0]), returnText(r[1]), returnDay(r[2]),
                                        returnText(r[3]), returnText(r[4]), returnText(r[5]),
                                        returnText(r[6])});
        grid.setNumber(row, 8, r[7].toDouble());
        grid.setNumber(row, 9, r[8].toDouble());
        grid.setNumber(row, 10, r[9].toDouble());
        grid.setText(row, 11, PlainNumber(r[10].toDouble()));
        grid.at(row, 11).value = r[10].toDouble();
        const double net = r[11].toDouble(), rate = r[12].toDouble();
        grid.setNumber(row, 12, net);
        grid.setText(row, 13, PlainNumber(rate));
        grid.at(row, 13).value = rate;
        grid.setNumber(row, 14, net * rate * .01);
        grid.setNumber(row, 15, net + net * rate * .01);
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.label = QString();
    for (int c = 8; c <= 15; ++c) totals.sums.append({c, TotalRule::CellNumbers});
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
