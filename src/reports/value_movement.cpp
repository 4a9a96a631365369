/*
 * Builds grids of purchase, sale and return values, including tax, from the Sld lines. Shared SQL
 * pieces supply the joins and five sums, and both the product list and the day matrices read those
 * sums by column position. The day matrices load the group names first, which fixes the columns,
 * then spread a single grouped query over them through a hash keyed by day and group. Totals are
 * appended last, once the data rows stand in the grid.
 */
#include "reports/value_movement.h"

#include <QHash>
#include <QLocale>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/dialect.h"
#include "db/like.h"
#include "posting/stock_recompute.h"
#include "reports/document_register.h"
#include "reports/report_sql.h"

// From 1 January to 1 February is 31 days, so a limit of 31 still accepts it, although the matrix
// then has 32 day rows. A reversed period counts negative and is not longer.
bool PeriodLongerThan(const QDate& from, const QDate& upto, int maxDays) {
    return from.daysTo(upto) > maxDays;
}

namespace {

const CellColour kValueTotalsBack{255, 255, 100};
const CellColour kValueGroupBack{255, 100, 255};
const CellColour kValueLabelBack{100, 100, 255};

QString valueKind(Engine e, const char* letters) {
    return dialect::letterIn(e, QStringLiteral("Sld.Rec_Type"), QString::fromLatin1(letters));
}

// The lines of kinds S, P, L, R with their headers and tax; each header
// joined only for the kinds it values.
QString valueJoins(Engine e) {
    // The kind is tested in the ON clause because a bill number alone does not tell which table
    // the header is in. A line without a matching header stays in the result with null header
    // columns, and valueSums then counts it as 0. Kind L is joined to both Sale and SalR, since
    // its header may be in either.
    return QStringLiteral(
               "FROM Sld LEFT JOIN Sale ON Sale.Billno = Sld.Billno AND %1 "
               "LEFT JOIN Pur ON Pur.Billno = Sld.Billno AND %2 "
               "LEFT JOIN SalR ON SalR.Billno = Sld.Billno AND %3 "
               "LEFT JOIN Purr ON Purr.Billno = Sld.Billno AND %4 "
               "LEFT JOIN Tax ON Tax.TaxCode = Sld.Tax ")
        .arg(valueKind(e, "SL"), valueKind(e, "P"), valueKind(e, "L"), valueKind(e, "R"));
}

// sv, pv, srv, prv, serv: a line adds to a sum only when its header is in
// that sum's table and it is one of the saved document's lines (not one still
// being typed under the number at a workstation); missing discounts and tax
// count 0.
QString valueSums(Engine e) {
    // Builds one sum. A net value of 200 with a tax rate of 5 adds 200 + 200 * 5 * 0.01 = 210. The
    // texts go into a single arg call, so a percent sign inside one of them is not taken for a
    // marker.
    auto one = [&](const char* kind, const QString& header, const char* alias) {
        const QString net = NetLineValueSql(QStringLiteral("Sld"), header, NetNulls::AsZero);
        WorkingLineKind lines;
        lines.savedByCounter = header == QLatin1String("Sale");
        return QStringLiteral(
                   "SUM(CASE WHEN %1 AND %2.id IS NOT NULL AND %5 THEN %3 + %3 * "
                   "COALESCE(Tax.taxRate, 0) * 0.01 ELSE 0 END) AS %4")
            .arg(valueKind(e, kind), header, net, QLatin1String(alias),
                 SavedDocumentLineSql(lines, QStringLiteral("Sld")));
    };
    // The readers below address these columns by position, so a change of order or number must be
    // carried into both of them. L appears twice: srv takes lines whose header is in SalR, serv
    // those whose header is in Sale.
    return QStringList{one("S", QStringLiteral("Sale"), "sv"),
                       one("P", QStringLiteral("Pur"), "pv"),
                       one("L", QStringLiteral("SalR"), "srv"),
                       one("R", QStringLiteral("Purr"), "prv"),
                       one("L", QStringLiteral("Sale"), "serv")}
        .join(QStringLiteral(", "));
}

void valuePlain(ReportGrid& grid, int row, int col, double v) {
    grid.setPlainNumber(row, col, v);
}

// Call it after the last data row. Styling starts at column 1 because both kinds of grid hide
// column 0.
void addValueTotals(ReportGrid& grid, int firstCol, int lastCol) {
    TotalsSpec totals;
    totals.label.clear();
    for (int c = firstCol; c <= lastCol; ++c) totals.sums.append({c, TotalRule::CellNumbers});
    totals.styleFrom = 1;
    totals.styleTo = grid.colCount() - 1;
    totals.back = kValueTotalsBack;
    totals.fontSize = 10;
    AddTotalsRow(grid, totals);
}

enum class ValueGroupBy { Category, Company };

// Serves both day matrices; by chooses the master table, its name column and the matching Product
// column. The column layout comes from the master table alone, so a group without any movement
// still gets its two columns.
ReportGrid loadValueDays(const ReportCriteria& criteria, ReportRead& read, ValueGroupBy by) {
    const Engine e = read.db().engine();
    const bool category = by == ValueGroupBy::Category;
    const QString nameCol = category ? QStringLiteral("GName") : QStringLiteral("CompName");
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(nameCol, category ? QStringLiteral("IGroup") : QStringLiteral("Company"));
    QVariantList params;
    if (!criteria.filter.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE ") + LikeSql(e, nameCol);
        params << LikePattern(criteria.filter.trimmed(), LikeMatch::StartsWith);
    }
    QStringList groups;
    QHash<QString, int> groupIndex;
    for (const QVariantList& r :
         read.rows(sql + QStringLiteral(" ORDER BY %1, id").arg(nameCol), params)) {
        groups << NullText(r.value(0));
        // Names are matched trimmed and in upper case, as the product's text may differ from the
        // master's in case or spaces. Where two names give the same key, the later one holds it.
        groupIndex.insert(groups.last().trimmed().toUpper(), int(groups.size()) - 1);
    }

    ReportGrid grid;
    // Column 0 is hidden, 1 and 2 hold date and weekday, and the pairs start at 3. Three groups
    // give 10 columns: pairs in 3 to 8 and a spare column 9.
    const int cols = groups.isEmpty() ? 12 : 2 * int(groups.size()) + 4;
    grid.clear(2, cols);
    grid.hideColumn(0);
    grid.setText(0, 1, QStringLiteral("DATE"));
    grid.setText(0, 2, QStringLiteral("DAYS"));
    // Appended texts start at column 1, so two empty ones pass over DATE and DAYS.
    QStringList labels{QString(), QString()};
    for (int k = 0; k < groups.size(); ++k) {
        grid.setText(0, 3 + 2 * k, groups[k]);
        grid.setBack(0, 3 + 2 * k, kValueGroupBack);
        labels << QStringLiteral("PURCHASE") << QStringLiteral("SALE");
    }
    for (int c = 1; c < cols; ++c) grid.column(c).align = CellAlign::Centre;
    const int labelRow = grid.appendRow(labels);
    for (int c = 3; c < 3 + 2 * groups.size(); ++c) grid.setBack(labelRow, c, kValueLabelBack);

    // Net purchase and net sale per (day, group index), one grouped pass.
    QHash<QPair<QDate, int>, QPair<double, double>> net;
    if (!groups.isEmpty() && criteria.from <= criteria.upto) {
        const QString groupCol = category ? QStringLiteral("Product.IGroup")
                                          : QStringLiteral("Product.Company");
        // The kinds as the column compares them: the index of kind and date
        // then reads the period's lines alone (a test of the kind's plain
        // text would read every line).
        const QString q =
            QStringLiteral(
                "SELECT Sld.Vdate, %1, %2 %3 JOIN Product ON Product.ICode = Sld.ICode "
                "WHERE Sld.Vdate >= ? AND Sld.Vdate <= ? AND Sld.Rec_Type IN ('S', 'P', 'L', "
                "'R') GROUP BY Sld.Vdate, %1")
                .arg(groupCol, valueSums(e), valueJoins(e));
        for (const QVariantList& r :
             read.rows(q, {SqlDateParam(criteria.from), SqlDateParam(criteria.upto)})) {
            const auto g = groupIndex.constFind(NullText(r.value(1)).trimmed().toUpper());
            // Products whose group is missing from the master table, or was left out by the
            // filter, are not shown.
            if (g == groupIndex.cend()) continue;
            // Added up and not assigned: the database may return several spellings of a group that
            // share one key here.
            auto& cell = net[{StoredDate(r.value(0)), *g}];
            // Columns 2 to 6 are sv, pv, srv, prv and serv. Purchases lose their returns, and
            // sales lose both kinds of return: sales of 500 with returns of 40 and 10 give 450.
            cell.first += NullVal(r.value(3)) - NullVal(r.value(5));
            cell.second += NullVal(r.value(2)) - NullVal(r.value(4)) - NullVal(r.value(6));
        }
    }

    const QLocale english(QLocale::English);
    // Both ends count: 1 to 3 April is 2 days apart and gives 3 rows. A reversed period gives no
    // day rows, only the totals.
    const int days = criteria.from <= criteria.upto ? int(criteria.from.daysTo(criteria.upto)) + 1 : 0;
    int done = 0;
    for (QDate d = criteria.from; done < days; d = d.addDays(1)) {
        const int row = grid.appendRow({english.toString(d, QStringLiteral("dd-MMM-yyyy")),
                                        english.toString(d, QStringLiteral("dddd"))});
        for (int k = 0; k < groups.size(); ++k) {
            const auto v = net.value({d, k});
            // A zero leaves the cell blank, and so does a day and group without lines, for which
            // the hash returns a pair of zeros.
            if (v.first != 0) grid.setMoney(row, 3 + 2 * k, v.first);
            if (v.second != 0) grid.setMoney(row, 4 + 2 * k, v.second);
        }
        read.writing(++done, days);
    }
    addValueTotals(grid, 3, cols - 1);
    return grid;
}

}  // namespace

// Reads no criteria. One query delivers a row per product with its opening quantity, the five
// values and its stock movement, and the loop then drops products without value.
ReportGrid LoadValueByProduct(const ReportCriteria&, ReportRead& read) {
    const Engine e = read.db().engine();
    ReportGrid grid;
    grid.clear(2, 12);
    grid.hideColumn(0);
    grid.setHeadings({QStringLiteral("PRODUCT CODE"), QStringLiteral("PRODUCT NAME"),
                      QStringLiteral("CATEGORY"), QStringLiteral("COMPANY"),
                      QStringLiteral("OPQTY"), QStringLiteral("PURCHASE"),
                      QStringLiteral("PURCHASE RETURN"), QStringLiteral("SALE"),
                      QStringLiteral("SALE  RETURN"), QStringLiteral("CLOSING")},
                     1);
    grid.column(2).width = 4200;
    for (int c = 1; c <= 4; ++c) grid.column(c).align = CellAlign::Left;
    WidenToHeadings(grid);
    // Each subquery is grouped by item before it is joined. Joining batches and lines directly
    // would repeat every batch for every line and inflate the sums.
    const QString sql =
        QStringLiteral(
            "SELECT Product.ICode, Product.IName, Product.IGroup, Product.Company, b.op, "
            "v.sv, v.pv, v.srv, v.prv, v.serv, st.qty FROM Product "
            "LEFT JOIN (SELECT Batch.ICode, SUM(COALESCE(Batch.OpQty, 0)) AS op FROM Batch "
            "GROUP BY Batch.ICode) b ON b.ICode = Product.ICode "
            "LEFT JOIN (SELECT Sld.ICode, %1 %2 WHERE %3 GROUP BY %5) v "
            "ON v.ICode = Product.ICode "
            "LEFT JOIN (SELECT Sld.ICode, SUM(%4) AS qty FROM Sld GROUP BY Sld.ICode) st "
            "ON st.ICode = Product.ICode ORDER BY Product.IName, Product.id")
            .arg(valueSums(e), valueJoins(e), valueKind(e, "SPLR"), StockLineQtySql(e),
                 // The valued kinds' lines by their kind's index, in the order
                 // they were written, then sorted by item: walked by the item's
                 // index, a year's lines cost a table look-up each.
                 dialect::unindexedKey(e, QStringLiteral("Sld.ICode")));
    const QList<QVariantList> rows = read.rows(sql);
    int done = 0;
    for (const QVariantList& r : rows) {
        read.writing(++done, int(rows.size()));
        // Columns 5 to 9 are the valueSums in their order; 4 is the opening quantity and 10 the
        // summed stock movement.
        const double sale = NullVal(r.value(5)), pur = NullVal(r.value(6)),
                     salr = NullVal(r.value(7)), purr = NullVal(r.value(8)),
                     saler = NullVal(r.value(9));
        // The test is on values, so a product that has stock but no valued lines is left out.
        if (sale + pur + salr + purr + saler <= 0) continue;
        const int row = grid.appendRow({NullText(r.value(0)), NullText(r.value(1)),
                                        NullText(r.value(2)), NullText(r.value(3))});
        const double op = NullVal(r.value(4));
        valuePlain(grid, row, 5, op);
        grid.setMoney(row, 6, pur);
        grid.setMoney(row, 7, purr);
        grid.setMoney(row, 8, sale);
        // Returns booked under a Sale header and those with their own SalR header are shown as one
        // figure.
        grid.setMoney(row, 9, saler + salr);
        // An opening of 10 and a movement of -3 close at 7; a product without lines closes at its
        // opening.
        valuePlain(grid, row, 10, op + NullVal(r.value(10)));
    }
    addValueTotals(grid, 5, 10);
    return grid;
}

ReportGrid LoadValueByCategoryDays(const ReportCriteria& criteria, ReportRead& read) {
    return loadValueDays(criteria, read, ValueGroupBy::Category);
}

ReportGrid LoadValueByCompanyDays(const ReportCriteria& criteria, ReportRead& read) {
    return loadValueDays(criteria, read, ValueGroupBy::Company);
}
