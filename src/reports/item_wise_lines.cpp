/*
 * Turns saved sale or purchase lines into three levels of grid: quantity per item, one item's
 * twelve months, and its single lines. A row of the first grid goes through ItemOfRow to give the
 * code that the later loaders take. The side picks the kind of line counted and the money columns
 * read. Where there is a totals row it is added before the purchase colour, which skips cells
 * already coloured. Placeholders are positional, so parameters follow the order of the SQL text.
 */
#include "reports/item_wise_lines.h"

#include <QHash>
#include <QLocale>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "db/like.h"
#include "reports/report_sql.h"

namespace {

const CellColour kItemWiseWhite{255, 255, 255};
const CellColour kItemWisePurchaseBack{200, 100, 255};

LineKind itemWiseKind(ItemSide side) {
    return side == ItemSide::Sale ? LineKind::Sale : LineKind::Purchase;
}

// "#0" over the totals row's sum of a quantity column.
// One item's lines as "l", read through the index that begins with ICode:
// without statistics SQLite would otherwise walk every line of the kind.
const char* const kItemWiseOneItemLines =
    "WITH l AS MATERIALIZED (SELECT id, SR, Billno, Vdate, Acname, Qnty, Rate, Total, NetSRate, "
    "NetSAmt, Rec_Type, COUNTERNO, ComputerName FROM Sld WHERE ICode = ?) ";

// Takes the row number that AddTotalsRow returns, so the totals row has to exist first. The number
// stays and its format changes; a cell without a number becomes 0.
void itemWiseWholeTotal(ReportGrid& grid, int row, int col) {
    grid.setNumber(row, col, grid.value(row, col).value_or(0), QStringLiteral("#0"));
}

// The purchase side's grid colour, under the totals row's own.
void itemWisePurchaseColour(ReportGrid& grid, ItemSide side) {
    if (side != ItemSide::Purchase) return;
    // Starts below the heading and fills cells that have no back colour. It must follow
    // AddTotalsRow: run earlier, it would miss the row not yet added.
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.colCount(); ++c)
            if (!grid.style(r, c).back) grid.setBack(r, c, kItemWisePurchaseBack);
}

}  // namespace

// " Sale " gives Sale; an empty or misspelt kind falls to Purchase without any error.
ItemSide ItemSideOf(const QString& reportKind) {
    return reportKind.trimmed().compare(QLatin1String("SALE"), Qt::CaseInsensitive) == 0
               ? ItemSide::Sale
               : ItemSide::Purchase;
}

ReportGrid LoadItemWiseQty(ItemSide side, const QString& filter, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 6);
    grid.hideColumn(0);
    grid.setHeadings(
        {QStringLiteral("Item Code"), QStringLiteral("Item Name"), QStringLiteral("Category"),
         QStringLiteral("Company"), QStringLiteral("Sale Qty")},
        1);
    for (int c = 1; c <= 4; ++c) grid.column(c).align = CellAlign::Left;
    grid.column(2).width = 3600;
    grid.column(5).align = CellAlign::Centre;

    // The name test is appended after the counted condition and its pattern after the counted
    // parameters; moving one without the other would bind values to the wrong placeholders.
    SqlPart counted = CountedLinesSql(itemWiseKind(side), QStringLiteral("l"));
    QString where = counted.sql;
    const QString name = filter.trimmed();
    if (!name.isEmpty()) {
        where += QStringLiteral(" AND ") + LikeSql(read.db().engine(), QStringLiteral("l.IName"));
        counted.params << LikePattern(name, LikeMatch::StartsWith);
    }
    // Ordered by the keys: PostgreSQL then sorts plain text, not citext.
    const Engine e = read.db().engine();
    // The left join keeps lines whose code has no Product row, with blank category and company.
    // The name is part of the group, so a code saved under two names gives two rows.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT l.ICode, l.IName, p.IGroup, p.Company, SUM(l.Qnty) FROM Sld l "
                       "LEFT JOIN Product p ON p.ICode = l.ICode WHERE %1 "
                       "GROUP BY l.ICode, l.IName, p.IGroup, p.Company ORDER BY %2, %3")
            .arg(where, dialect::textKey(e, QStringLiteral("l.ICode")),
                 dialect::textKey(e, QStringLiteral("l.IName"))),
        counted.params);
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow({r.value(0).toString(), r.value(1).toString(),
                                        r.value(2).toString(), r.value(3).toString()});
        grid.setPlainNumber(row, 5, r.value(4).toDouble());
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    // The label goes beside the code column, not into it: ItemOfRow knows a totals row by its
    // blank column 1.
    totals.labelCol = 2;
    totals.sums = {{5, TotalRule::CellNumbers}};
    totals.styleFrom = 1;
    totals.styleTo = 5;
    totals.bold = false;
    totals.back = kItemWiseWhite;
    itemWiseWholeTotal(grid, AddTotalsRow(grid, totals), 5);
    itemWisePurchaseColour(grid, side);
    return grid;
}

ReportGrid LoadItemMonthly(ItemSide side, const QString& code, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 4);
    grid.hideColumn(0);
    grid.setHeadings({QStringLiteral("Month"), QStringLiteral("Qty"), QStringLiteral("Net Amount")},
                     1);
    grid.column(1).align = CellAlign::Left;
    grid.column(1).width = 2400;
    grid.column(2).align = CellAlign::Centre;
    grid.column(3).width = 2400;
    grid.fontSize = 13;
    grid.fontBold = true;

    const SqlPart counted = CountedLinesSql(itemWiseKind(side), QStringLiteral("l"));
    const QString month = dialect::monthOf(read.db().engine(), QStringLiteral("l.Vdate"));
    // The WITH list must hold any column named here, since l is that list and not Sld itself.
    const QString amount =
        side == ItemSide::Sale ? QStringLiteral("l.NetSAmt") : QStringLiteral("l.Total");
    // The item code comes first because the WITH part, put in as %4, opens the statement; the
    // counted conditions follow in the WHERE.
    QVariantList params{code.trimmed()};
    params << counted.params;
    const QList<QVariantList> rows =
        read.rows(QStringLiteral("%4SELECT %1, SUM(l.Qnty), SUM(%2) FROM l WHERE %3 GROUP BY %1")
                      .arg(month, amount, counted.sql, QLatin1String(kItemWiseOneItemLines)),
                  params);
    // Keyed by month number, since the query gives no row for a month without lines. A date that
    // yields no month lands under 0, which the loop below does not ask for.
    QHash<int, QVariantList> byMonth;
    for (const QVariantList& r : rows) byMonth.insert(r.value(0).toInt(), r);
    for (int i = 0; i < 12; ++i) {
        // Runs from April: i = 0 gives 4, i = 8 gives 12, i = 9 wraps to 1 and i = 11 gives 3.
        const int m = (i + 3) % 12 + 1;
        const int row = grid.appendRow({MonthName(m)});
        // A month not found gives an empty list, whose values read as null, so both cells stay
        // blank instead of showing 0.
        const QVariantList r = byMonth.value(m);
        if (!r.value(1).isNull())
            grid.setNumber(row, 2, r.value(1).toDouble(), QStringLiteral("#0"));
        if (!r.value(2).isNull()) grid.setNumber(row, 3, r.value(2).toDouble());
        read.writing(i + 1, 12);
    }
    TotalsSpec totals;
    totals.sums = {{2, TotalRule::CellNumbers}, {3, TotalRule::Money}};
    totals.styleFrom = 1;
    totals.styleTo = 3;
    totals.bold = false;
    totals.back = kItemWiseWhite;
    itemWiseWholeTotal(grid, AddTotalsRow(grid, totals), 2);
    itemWisePurchaseColour(grid, side);
    return grid;
}

ChartPoints ItemMonthlyChart(const ReportGrid& grid) {
    ChartPoints p;
    // Expects the grid of LoadItemMonthly; stopping at 12 keeps the totals row out of the chart.
    for (int r = 1; r <= 12; ++r) {
        p.labels << grid.text(r, 1);
        p.values << grid.value(r, 2).value_or(NullVal(grid.text(r, 2)));
    }
    return p;
}

namespace {

void itemWiseLineColumns(ReportGrid& grid) {
    grid.clear(2, 12);
    grid.column(0).width = 1;
    grid.setHeadings(
        {QStringLiteral("BillNo"), QStringLiteral("Date"), QStringLiteral("Customer"),
         QStringLiteral("Qty"), QStringLiteral("Net Rate"), QStringLiteral("Net Amount")},
        1);
    grid.column(3).width = 2400;
}

// Reads one item's lines under the caller's condition. params must start with the item code,
// followed by the values of condition, because the WITH part asks for the code first; the counted
// values are added here at the end. condition and order name columns through the alias l.
ReportGrid itemWiseLinesLoad(ItemSide side, const QString& condition, QVariantList params,
                             const QString& order, ReportRead& read) {
    ReportGrid grid;
    itemWiseLineColumns(grid);
    const SqlPart counted = CountedLinesSql(itemWiseKind(side), QStringLiteral("l"));
    params << counted.params;
    // The two money columns come last in the select, at 5 and 6, which are also their grid
    // columns, so the loop below uses one index for both.
    const QString money = side == ItemSide::Sale ? QStringLiteral("l.NetSRate, l.NetSAmt")
                                                 : QStringLiteral("l.Rate, l.Total");
    const QList<QVariantList> rows =
        read.rows(QLatin1String(kItemWiseOneItemLines) +
                      QStringLiteral("SELECT l.SR, l.Billno, l.Vdate, l.Acname, l.Qnty, %1 FROM l "
                                     "WHERE %2 AND %3 ORDER BY %4")
                          .arg(money, condition, counted.sql, order),
                  params);
    // The C locale keeps month names English on any machine: 5 April 2024 shows as 05-Apr-2024.
    const QLocale english = QLocale::c();
    int done = 0;
    for (const QVariantList& r : rows) {
        const QDate day = StoredDate(r.value(2));
        const int row = grid.appendRow(
            {r.value(0).toString(), r.value(1).toString(),
             day.isValid() ? english.toString(day, QStringLiteral("dd-MMM-yyyy")) : QString(),
             r.value(3).toString(),
             r.value(4).isNull() ? QString() : PlainNumber(r.value(4).toDouble())},
            0);
        for (int i = 0; i < 2; ++i)
            if (!r.value(5 + i).isNull()) grid.setNumber(row, 5 + i, r.value(5 + i).toDouble());
        read.writing(++done, int(rows.size()));
    }
    return grid;
}

}  // namespace

ReportGrid LoadItemLinesOfMonth(ItemSide side, int month, const QString& code, ReportRead& read) {
    if (month < 1 || month > 12) {
        ReportGrid grid;
        itemWiseLineColumns(grid);
        return grid;
    }
    const QString monthSql = dialect::monthOf(read.db().engine(), QStringLiteral("l.Vdate"));
    // The code answers the WITH part and the month the condition, in that order. The id settles
    // the order of lines dated on the same day.
    return itemWiseLinesLoad(side, monthSql + QStringLiteral(" = ?"), {code.trimmed(), month},
                             QStringLiteral("l.Vdate, l.id"), read);
}

ReportGrid LoadItemLinesOfPeriod(ItemSide side, const QString& code, const QDate& from,
                                 const QDate& upto, ReportRead& read) {
    const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), from, upto);
    QVariantList params{code.trimmed()};
    params << period.params;
    return itemWiseLinesLoad(
        side, period.sql, params,
        side == ItemSide::Sale ? QStringLiteral("l.Billno, l.id") : QStringLiteral("l.Vdate, l.id"),
        read);
}

std::optional<ListedItem> ItemOfRow(const ReportGrid& grid, int row) {
    if (row < 1 || row >= grid.rowCount() || grid.text(row, 1).trimmed().isEmpty())
        return std::nullopt;
    return ListedItem{grid.text(row, 1).trimmed(), grid.text(row, 2)};
}

GridTextLayout ItemWiseTextLayout(const QString& caption) {
    GridTextLayout layout;
    layout.width = 79;
    layout.title = caption;
    GridTextField code;
    code.col = 1;
    // The three widths add up to 70 of the 79. Name and category are cut one character short of
    // their fields, 35 in 36 and 18 in 19, so a blank remains between columns.
    code.width = 15;
    code.trimmed = true;
    code.headingChars = 14;
    GridTextField name;
    name.col = 2;
    name.width = 36;
    name.trimmed = true;
    name.firstChars = 35;
    GridTextField category;
    category.col = 3;
    category.width = 19;
    category.right = true;
    category.trimmed = true;
    category.firstChars = 18;
    layout.fields = {code, name, category};
    return layout;
}

GridTextLayout ItemMonthlyTextLayout(const QString& caption) {
    GridTextLayout layout = ItemWiseTextLayout(caption);
    // fields[1] is the name field of the item layout, which here holds the quantity; reordering
    // the fields there would turn the wrong column.
    layout.fields[1].right = true;
    return layout;
}
