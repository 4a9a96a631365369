/*
 * Builds two reports of sale lines by company or category, each from SQL run through the
 * ReportRead and rows appended to a ReportGrid. The listing reads one row per line, works out its
 * tax here and ends with a Total row. The item totals take two steps: one statement finds the
 * groups to print, a second sums their items for the period, and a hash keyed by the case-folded
 * group name brings the two together. Both reports share the helpers that choose the Product
 * column and the name filter. The last two functions describe the printed forms.
 */
#include "reports/company_wise_sale.h"

#include <QHash>

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "reports/line_analyses.h"
#include "reports/report_sql.h"

namespace {

// Backs the listing's Total row; the colour below backs the group header and TOTAL rows of the
// item totals.
const CellColour kCompanyWiseTotalsBack{204, 204, 255};
const CellColour kCompanyWiseBlockBack{173, 216, 230};

// The group column of the item table under the alias given.
QString companyWiseGroupColumn(CompanyWiseBy by, const QString& item = QStringLiteral("p")) {
    // CategoryGroup also falls to IGroup here: a category group is a set of IGroup values,
    // narrowed by the name filter.
    return item +
           (by == CompanyWiseBy::Company ? QStringLiteral(".Company") : QStringLiteral(".IGroup"));
}

// The filter on the group column for a name: the name itself, or the
// categories under a category group.
QString companyWiseNameFilter(CompanyWiseBy by) {
    // Either form expects Product under the alias p and holds one placeholder, so the caller adds
    // the name once to its parameters, after those of the conditions before it.
    if (by == CompanyWiseBy::CategoryGroup)
        return QStringLiteral(
            "EXISTS (SELECT 1 FROM GCategory g WHERE g.GCode = p.IGroup AND g.MGName = ?)");
    return companyWiseGroupColumn(by) + QStringLiteral(" = ?");
}

}  // namespace

QStringList CompanyWiseNames(const Db& db, CompanyWiseBy by) {
    QString sql;
    switch (by) {
        case CompanyWiseBy::Company:
            sql = QStringLiteral("SELECT CompName FROM Company ORDER BY CompName");
            break;
        case CompanyWiseBy::Category:
            sql = QStringLiteral("SELECT GName FROM IGroup ORDER BY GName");
            break;
        case CompanyWiseBy::CategoryGroup:
            // The same MGName can stand on several categories; grouping leaves it once in the box.
            sql = QStringLiteral("SELECT MGName FROM GCategory GROUP BY MGName ORDER BY MGName");
            break;
    }
    QStringList out;
    for (const QVariantList& r : db.rows(sql)) out << NullText(r[0]);
    return out;
}

ReportGrid LoadCompanyWiseLines(CompanyWiseBy by, const ReportCriteria& criteria,
                                ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 14);
    grid.hideColumn(0);
    grid.setHeadings(
        {QStringLiteral("BillNo"), QStringLiteral("Date"), QStringLiteral("Code"),
         QStringLiteral("Product Name"), QStringLiteral("Qty"), QStringLiteral("Free"),
         QStringLiteral("Rate"), QStringLiteral("Disc%"), QStringLiteral("Net Total"),
         QStringLiteral("Tax"), QStringLiteral("Tax Amt"), QStringLiteral("Amount"),
         by == CompanyWiseBy::Company ? QStringLiteral("Company") : QStringLiteral("Category")},
        1);
    grid.column(4).width = 3000;
    grid.column(4).align = CellAlign::Left;

    const SqlPart counted = SavedLineMarksSql(LineKind::Sale, QStringLiteral("l"));
    const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), criteria.from, criteria.upto);
    // The outer joins keep a line whose bill, product or tax row is absent; with no tax row the
    // rate reads as 0. A name given below still drops lines without a product, as its condition
    // needs a value from p.
    QString sql =
        QStringLiteral(
            "SELECT %1, l.Billno, l.Vdate, l.ICode, l.IName, l.Qnty, l.Free, l.Rate, l.Disc, "
            "%2 AS TVALUE, COALESCE(t.TaxRate, 0) FROM Sld l "
            "LEFT JOIN Sale h ON h.Billno = l.Billno "
            "LEFT JOIN Product p ON p.ICode = l.ICode "
            "LEFT JOIN Tax t ON t.TaxCode = l.Tax WHERE ")
            .arg(companyWiseGroupColumn(by),
                 NetLineValueSql(QStringLiteral("l"), QStringLiteral("h"), NetNulls::AsZero)) +
        counted.sql + QStringLiteral(" AND ") + period.sql;
    // The placeholders are bound by position: counted marks, then period, then the name.
    QVariantList params = counted.params + period.params;
    // The name as given: one of blanks finds nothing.
    if (!criteria.name.isEmpty()) {
        sql += QStringLiteral(" AND ") + companyWiseNameFilter(by);
        params << criteria.name;
    }
    sql += QStringLiteral(" ORDER BY l.Billno, l.id");
    const QList<QVariantList> rows = read.rows(sql, params);

    int done = 0;
    for (const QVariantList& r : rows) {
        const double net = RoundHalfAway(NullVal(r[9]), 2);
        const double rate = NullVal(r[10]);
        // The tax is taken from the unrounded value, not from net, and then rounded. A value of
        // 10.054 at 28% gives net 10.05, tax 2.82 (from 2.81512) and amount 12.87; taken from the
        // rounded net, the tax would be 2.81.
        const double tax = RoundHalfAway(rate * NullVal(r[9]) * 0.01, 2);
        grid.appendRow({NullText(r[1]), AnalysisDayText(r[2]), NullText(r[3]), NullText(r[4]),
                        StoredNumberText(r[5]), StoredNumberText(r[6]), Money(NullVal(r[7])),
                        Money(NullVal(r[8])), Money(net), Money(rate), Money(tax), Money(net + tax),
                        NullText(r[0])});
        read.writing(++done, int(rows.size()));
    }

    TotalsSpec totals;
    totals.labelCol = 4;
    totals.label = QStringLiteral("Total");
    // With no lines the sums stay empty.
    if (!rows.isEmpty())
        for (int c = 5; c <= 12; ++c) totals.sums << std::pair{c, TotalRule::CellNumbers};
    totals.styleFrom = 0;
    totals.styleTo = 13;
    totals.back = kCompanyWiseTotalsBack;
    totals.fontSize = 10;
    const int t = AddTotalsRow(grid, totals);
    // Sums over rate, discount and tax rate mean nothing, so these cells are overwritten once the
    // totals row exists; this also happens when the list is empty.
    for (int c : {7, 8, 10}) grid.setText(t, c, QStringLiteral("0.00"));
    return grid;
}

namespace {

// Running figures of one group; the grand total is built by adding each finished group, not by
// going through the items again.
struct CompanyWiseSums {
    double qty = 0, free = 0, net = 0, tax = 0, amount = 0;
    void add(const CompanyWiseSums& o) {
        qty += o.qty;
        free += o.free;
        net += o.net;
        tax += o.tax;
        amount += o.amount;
    }
};

void companyWiseBlockRow(ReportGrid& grid, int row) {
    grid.styleRow(row, 0, 7, true, false, kCompanyWiseBlockBack, 10);
}

void companyWiseTotalRow(ReportGrid& grid, const CompanyWiseSums& s) {
    // The texts fill columns 0 to 7; the empty one before the tax is TAX%, as a group can mix
    // rates.
    const int row =
        grid.appendRow({QString(), QStringLiteral("TOTAL"), PlainNumber(s.qty), PlainNumber(s.free),
                        Money(s.net), QString(), Money(s.tax), Money(s.amount)},
                       0);
    companyWiseBlockRow(grid, row);
}

}  // namespace

ReportGrid LoadCompanyWiseItemTotals(CompanyWiseBy by, const ReportCriteria& criteria,
                                     ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 8);
    grid.setHeadings({QStringLiteral("PRODUCT CODE"), QStringLiteral("PRODUCT NAME"),
                      QStringLiteral("QTY"), QStringLiteral("FREE"), QStringLiteral("NET TOTAL"),
                      QStringLiteral("TAX%"), QStringLiteral("TAX AMT"), QStringLiteral("AMOUNT")});
    grid.column(0).width = 1900;
    grid.column(1).width = 6500;
    grid.column(1).align = CellAlign::Left;

    const Engine e = read.db().engine();
    const QString name = criteria.name.trimmed();
    const QString groupCol = companyWiseGroupColumn(by);
    const SqlPart counted = SavedLineMarksSql(LineKind::Sale, QStringLiteral("l"));

    // The groups: those of the items on sale lines of any date, or the one
    // named, or every category of the named group.
    QList<QVariantList> groups;
    // With a category group named, its categories are all printed, sold or not; otherwise a group
    // needs a counted line at some date. Either way a group with nothing in the period still gets
    // its header and a TOTAL of zero sums, and with no groups at all only the grand TOTAL remains.
    if (by == CompanyWiseBy::CategoryGroup && !name.isEmpty()) {
        groups = read.rows(
            QStringLiteral("SELECT GCode FROM GCategory WHERE MGName = ? ORDER BY id"), {name});
    } else {
        // Each group once from the items, then whether one of its items has
        // a counted line, its first found through the items' group index and
        // the lines' item index: no pass over every line of every date.
        QString sql = QStringLiteral(
                          "SELECT g.v FROM (SELECT %1 AS v FROM Product p WHERE %1 IS "
                          "NOT NULL")
                          .arg(groupCol);
        QVariantList params;
        // A name reaches this branch only for a company or a category, so plain equality on the
        // column is enough.
        if (!name.isEmpty()) {
            sql += QStringLiteral(" AND %1 = ?").arg(groupCol);
            params << name;
        }
        sql +=
            QStringLiteral(
                " GROUP BY %1) g WHERE EXISTS (SELECT 1 FROM Product i JOIN Sld l ON l.ICode = "
                "i.ICode WHERE %2 = %3 AND ")
                .arg(groupCol, dialect::textKey(e, companyWiseGroupColumn(by, QStringLiteral("i"))),
                     dialect::textKey(e, QStringLiteral("g.v"))) +
            counted.sql + QStringLiteral(" LIMIT 1) ORDER BY g.v");
        // The name's placeholder stands in the inner query, ahead of the counted marks, so its
        // value must already be in the list when these are added.
        params += counted.params;
        groups = read.rows(sql, params);
    }

    // Every group's items in one statement.
    QHash<QString, QList<QVariantList>> itemsOf;
    if (!groups.isEmpty()) {
        const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), criteria.from, criteria.upto);
        // Product is joined inwards, as a line without a product has no group to go under.
        // Grouping by name and tax rate as well as code gives an item a row for each combination:
        // one code sold at 5% and at 12% takes two rows.
        QString sql =
            QStringLiteral(
                "SELECT %1, l.ICode, l.IName, t.TaxRate, SUM(l.Qnty), SUM(l.Free), SUM(%2) "
                "FROM Sld l LEFT JOIN Sale h ON h.Billno = l.Billno "
                "LEFT JOIN Tax t ON t.TaxCode = l.Tax "
                "JOIN Product p ON p.ICode = l.ICode WHERE ")
                .arg(groupCol,
                     NetLineValueSql(QStringLiteral("l"), QStringLiteral("h"), NetNulls::AsZero)) +
            counted.sql + QStringLiteral(" AND ") + period.sql;
        QVariantList params = counted.params + period.params;
        if (!name.isEmpty()) {
            sql += QStringLiteral(" AND ") + companyWiseNameFilter(by);
            params << name;
        }
        // A line without a tax row first on both engines; the texts by their
        // keys, which PostgreSQL lowers once a row rather than at every
        // comparison.
        sql += QStringLiteral(
                   " GROUP BY %1, l.ICode, l.IName, t.TaxRate ORDER BY %2, %3, %4, "
                   "CASE WHEN t.TaxRate IS NULL THEN 0 ELSE 1 END, t.TaxRate")
                   .arg(groupCol, dialect::textKey(e, groupCol),
                        dialect::textKey(e, QStringLiteral("l.IName")),
                        dialect::textKey(e, QStringLiteral("l.ICode")));
        // Groups compare without letter case, as the database grouped them.
        for (const QVariantList& r : read.rows(sql, params))
            itemsOf[NullText(r[0]).toCaseFolded()] << r;
    }

    CompanyWiseSums grand;
    int done = 0;
    for (const QVariantList& g : groups) {
        const QString group = NullText(g[0]);
        companyWiseBlockRow(grid, grid.appendRow({QString(), group}, 0));
        CompanyWiseSums sums;
        // A group without items in the period gives an empty list. Inside a group the rows keep
        // the statement's order, since they were appended as read.
        for (const QVariantList& r : itemsOf.value(group.toCaseFolded())) {
            const double net = NullVal(r[6]);
            // A missing tax rate counts as 0. For a net of 200 at 5% the tax is 10 and the amount
            // 210.
            const double tax = net * NullVal(r[3]) * 0.01;
            grid.appendRow(
                {NullText(r[1]), NullText(r[2]), StoredNumberText(r[4]), StoredNumberText(r[5]),
                 Money(net), StoredNumberText(r[3]), Money(tax), Money(net + tax)},
                0);
            sums.qty += NullVal(r[4]);
            sums.free += NullVal(r[5]);
            // Net and amount are added as rounded, tax at full precision.
            sums.net += RoundHalfAway(net, 2);
            sums.tax += tax;
            sums.amount += RoundHalfAway(net + tax, 2);
        }
        companyWiseTotalRow(grid, sums);
        grand.add(sums);
        read.writing(++done, int(groups.size()));
    }
    companyWiseTotalRow(grid, grand);
    return grid;
}

GridTextLayout CompanyWiseTextLayout() {
    GridTextLayout layout;
    layout.width = 77;
    layout.title = QStringLiteral("Bill Item Wise Sale");
    // The fields are those of the bill lists, so a change in BillListFields reaches this print
    // too.
    layout.fields = BillListFields();
    return layout;
}

GridStageSpec CompanyWiseStageSpec(CompanyWiseBy by, bool itemTotals, const QString& name,
                                   const QString& fromText, const QString& uptoText) {
    GridStageSpec spec;
    spec.datePeriod = PeriodLine(fromText, uptoText);
    spec.account =
        (itemTotals ? QStringLiteral("Product :") : QStringLiteral("Company/Category  :  ")) + name;
    spec.cols = {1,
                 2,
                 3,
                 4,
                 5,
                 6,
                 by == CompanyWiseBy::Category ? QStringLiteral("Category wise Sale")
                                               : QStringLiteral("Company wise Sale")};
    return spec;
}
