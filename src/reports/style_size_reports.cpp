/*
 * Builds the style, size and colour grids for sale lines, purchase lines and batch stock, together
 * with their print and staging layouts. Sale and purchase share one loader, whose flag adds
 * columns and shifts those after them. Each loader assembles its SQL and the parameter list side
 * by side, reads the rows by position, fills a grid laid out by the column helpers and ends with a
 * totals row. The order of the SELECT fields, the order of the parameters and the grid column
 * numbers therefore have to change together.
 */
#include "reports/style_size_reports.h"

#include <QLocale>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "db/like.h"
#include "reports/expiry_lists.h"
#include "reports/report_sql.h"

namespace {

const QString kStyleSizeCaption = QStringLiteral("Style / Size / Colour Wise Reports");

struct GridCol {
    const char* heading;
    int width;
    bool left;
};

// Lays out a heading row and one empty row. The spec starts at column 1 because column 0 is
// hidden, and cols counts column 0 too. Where cols is larger than the spec needs, the last columns
// stay without a heading: the sale grid has 17 entries for 20 columns, so 18 and 19 are bare.
void setColumns(ReportGrid& grid, int cols, const QList<GridCol>& spec) {
    grid.clear(2, cols);
    grid.hideColumn(0);
    int c = 0;
    for (const GridCol& g : spec) {
        ++c;
        grid.setText(0, c, QString::fromLatin1(g.heading));
        grid.column(c).width = g.width;
        if (g.left) grid.column(c).align = CellAlign::Left;
    }
}

// Category and Brand come before the quantity, so the sale grid has Qty, Rate and Amount in 11, 12
// and 13, and the purchase grid in 9, 10 and 11. loadLines relies on these positions.
void lineColumns(ReportGrid& grid, bool sale) {
    QList<GridCol> cols = {{"BillNo", 1500, false},
                           {"Date", 1500, false},
                           {"ICODE", 1000, true},
                           {"IName", 3000, true}};
    if (sale) cols << GridCol{"Category", 3000, true} << GridCol{"Brand", 3000, true};
    cols << GridCol{"BarCode", 1200, true} << GridCol{"Batch/Style", 1400, true}
         << GridCol{"Colour", 1000, false} << GridCol{"Size", 1000, false}
         << GridCol{"Qty", 1100, false} << GridCol{"Rate", 1200, false}
         << GridCol{"Amount", 1250, false} << GridCol{"Mfg", 1050, false}
         << GridCol{"Exp", 1050, false};
    if (sale) cols << GridCol{"PARTY CODE", 1500, false} << GridCol{"PUR BILLNO", 1500, false};
    setColumns(grid, sale ? 20 : 15, cols);
}

void stockColumns(ReportGrid& grid) {
    setColumns(grid, 14,
               {{"ICode", 1500, false},
                {"IName", 3200, true},
                {"Category", 1500, true},
                {"Brand / Company", 2100, true},
                {"Batch/Style", 1400, true},
                {"Barcode", 1100, true},
                {"Colour", 1000, false},
                {"Size", 1000, true},
                {"Qty", 1100, false},
                {"Amount", 1250, false},
                {"Mfg", 1200, false},
                {"Exp", 1200, false},
                {"Batch", 1200, false}});
}

// Text made only of spaces counts as blank, so the fallbacks below replace it as they do a null.
bool blank(const QVariant& v) { return NullText(v).trimmed().isEmpty(); }

// The C locale keeps month names English whatever the machine's settings, as in 05-Mar-2024. A
// value that does not read as a date is shown as stored.
QString linesDate(const QVariant& v) {
    const QDate d = StoredDate(v);
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")) : NullText(v);
}

void addTotals(ReportGrid& grid, int qtyCol, int amountCol) {
    TotalsSpec totals;
    totals.afterEmptyRow = true;
    totals.labelCol = 3;
    totals.label = QStringLiteral("Total");
    totals.sums = {{qtyCol, TotalRule::CellNumbers}, {amountCol, TotalRule::RoundedMoney}};
    totals.bold = false;
    AddTotalsRow(grid, totals);
}

// Sale or purchase lines with their batch (and its item) joined, one statement.
ReportGrid loadLines(const ReportCriteria& criteria, ReportRead& read, bool sale) {
    const Engine e = read.db().engine();
    const SqlPart counted =
        CountedLinesSql(sale ? LineKind::Sale : LineKind::Purchase, QStringLiteral("Sld"));
    const SqlPart period = PeriodSql(QStringLiteral("Sld.Vdate"), criteria.from, criteria.upto);
    // The left joins keep a line whose batch is not found, with b.id null. A line appears once
    // only as long as ICode and Bhno together identify a single batch. The rows are read by
    // position below, so a field inserted here shifts every index after it.
    QString sql = QStringLiteral(
        "SELECT Sld.Billno, Sld.Vdate, Sld.ICode, Sld.Iname, bp.IGroup, b.COMPANY, bp.Company, "
        "Sld.LotNo, b.id, b.STYLE, Sld.Bhno, Sld.Colour, Sld.SSize, Sld.Qnty, Sld.Rate, "
        "Sld.Total, Sld.MFG, Sld.EXP, b.PCode, b.BILLNO FROM Sld "
        "LEFT JOIN Batch b ON b.ICode = Sld.ICode AND b.Bhno = Sld.Bhno "
        "LEFT JOIN Product bp ON bp.ICode = b.ICode");
    // This joins the line's own item, so the category filter also works for a line without a
    // batch. The category shown comes from bp, through the batch.
    if (sale) sql += QStringLiteral(" LEFT JOIN Product p ON p.ICode = Sld.ICode");
    sql += QStringLiteral(" WHERE ") + counted.sql + QStringLiteral(" AND ") + period.sql;
    // Parameters are bound by position: first those of the counted lines, then the period, then
    // one for each filter term, as the placeholders appear in the statement.
    QVariantList params = counted.params;
    params << period.params;
    if (!criteria.filter.trimmed().isEmpty()) {
        QStringList starts = {QStringLiteral("Sld.Iname"), QStringLiteral("Sld.Acname")};
        if (sale) starts << QStringLiteral("p.IGroup");
        starts << QStringLiteral("Sld.SSize") << QStringLiteral("Sld.Colour");
        QStringList terms;
        // Each term is added together with its own parameter, which keeps the two lists in step
        // when a field is added or, as with the category, left out.
        for (const QString& c : starts) {
            terms << LikeSql(e, c);
            params << LikePattern(criteria.filter, LikeMatch::StartsWith);
        }
        for (const char* c : {"Sld.Bhno", "Sld.LotNo"}) {
            terms << LikeSql(e, QString::fromLatin1(c));
            params << LikePattern(criteria.filter, LikeMatch::Contains);
        }
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY Sld.Billno, Sld.id");
    const QList<QVariantList> rows = read.rows(sql, params);

    ReportGrid grid;
    lineColumns(grid, sale);
    const int qtyCol = sale ? 11 : 9;
    int done = 0;
    for (const QVariantList& r : rows) {
        // Value 8 is b.id, which is null only when the join found no batch.
        const bool found = !r.value(8).isNull();
        QStringList cells{NullText(r.value(0)), linesDate(r.value(1)), NullText(r.value(2)),
                          NullText(r.value(3))};
        // Brand is the batch's COMPANY, or its item's Company when that is blank. Without a batch
        // both cells stay empty, but they are still added so that the later cells keep their
        // columns.
        if (sale)
            cells << (found ? NullText(r.value(4)) : QString())
                  << (!found               ? QString()
                      : !blank(r.value(5)) ? NullText(r.value(5))
                                           : NullText(r.value(6)));
        // The Batch/Style cell prefers the batch's style: a batch B7 with a blank STYLE shows B7,
        // and so does a line without a batch.
        cells << NullText(r.value(7))
              << (found && !blank(r.value(9)) ? NullText(r.value(9)) : NullText(r.value(10)))
              << NullText(r.value(11)) << NullText(r.value(12));
        const int row = grid.appendRow(cells);
        const double qty = NullVal(r.value(13));
        grid.setPlainNumber(row, qtyCol, qty);
        // A null rate or amount leaves its cell empty instead of showing a zero, while the
        // quantity is written for every line.
        if (!r.value(14).isNull()) grid.setNumber(row, qtyCol + 1, NullVal(r.value(14)));
        if (!r.value(15).isNull()) grid.setNumber(row, qtyCol + 2, NullVal(r.value(15)));
        grid.setText(row, qtyCol + 3, NullText(r.value(16)));
        grid.setText(row, qtyCol + 4, NullText(r.value(17)));
        if (sale && found) {
            grid.setText(row, 16, NullText(r.value(18)));
            grid.setText(row, 17, NullText(r.value(19)));
        }
        read.writing(++done, int(rows.size()));
    }
    // The amount stands two columns after the quantity: 11 and 13 for sale, 9 and 11 for purchase.
    addTotals(grid, qtyCol, qtyCol + 2);
    return grid;
}

}  // namespace

ReportGrid LoadStyleSizeSale(const ReportCriteria& criteria, ReportRead& read) {
    return loadLines(criteria, read, true);
}

ReportGrid LoadStyleSizePurchase(const ReportCriteria& criteria, ReportRead& read) {
    return loadLines(criteria, read, false);
}

ReportGrid LoadStyleSizeStock(const ReportCriteria& criteria, ReportRead& read) {
    const Engine e = read.db().engine();
    // The subquery sums the lines per batch and is joined as l. Its placeholders stand in the FROM
    // clause, ahead of those in WHERE, so its parameters must come first. COALESCE keeps a batch
    // without lines: an opening of 5 and no movement gives 5 and is listed, while 5 with -5 moved
    // gives 0 and is dropped.
    const SqlPart sums = BatchLineSumsSql(e);
    QString sql = QStringLiteral(
                      "SELECT b.ICode, b.IName, p.IGroup, b.COMPANY, p.Company, b.STYLE, b.Bhno, "
                      "b.LotNo, b.Colour, b.SSize, COALESCE(b.OpQty, 0) + COALESCE(l.moved, 0), "
                      "l.ptotal, l.pqty, b.PRate, b.MFG, b.EXP FROM Batch b "
                      "LEFT JOIN Product p ON p.ICode = b.ICode LEFT JOIN %1 l "
                      "ON l.ICode = b.ICode AND l.Bhno = b.Bhno "
                      "WHERE COALESCE(b.OpQty, 0) + COALESCE(l.moved, 0) > 0")
                      .arg(sums.sql);
    QVariantList params = sums.params;
    const QString company = criteria.name.trimmed();
    // The company must equal one of the two names in full, unlike the filter, and the one value is
    // bound twice because it has two placeholders.
    if (!company.isEmpty()) {
        sql += QStringLiteral(" AND (b.COMPANY = ? OR p.Company = ?)");
        params << company << company;
    }
    if (!criteria.filter.trimmed().isEmpty()) {
        const QString f = criteria.filter;
        const QString contains = LikePattern(f, LikeMatch::Contains);
        const QString starts = LikePattern(f, LikeMatch::StartsWith);
        // The patterns below follow the order of these five terms: contains for LotNo, STYLE and
        // IName, starts for Mrp and BRAND. The MRP is compared as text, so typing 12 finds 125 as
        // well as 12.
        sql +=
            QStringLiteral(" AND (%1 OR %2 OR %3 OR %4 OR %5)")
                .arg(LikeSql(e, QStringLiteral("b.LotNo")), LikeSql(e, QStringLiteral("b.STYLE")),
                     LikeSql(e, QStringLiteral("b.IName")),
                     LikeSql(e, dialect::numberText(e, QStringLiteral("b.Mrp"))),
                     LikeSql(e, QStringLiteral("b.BRAND")));
        params << contains << contains << contains << starts << starts;
    }
    sql += QStringLiteral(" ORDER BY b.ICode, b.Bhno, b.Colour, b.SSize, b.id");
    const QList<QVariantList> rows = read.rows(sql, params);

    ReportGrid grid;
    stockColumns(grid);
    int done = 0;
    for (const QVariantList& r : rows) {
        const double qty = NullVal(r.value(10));
        const int row =
            grid.appendRow({NullText(r.value(0)), NullText(r.value(1)), NullText(r.value(2)),
                            !blank(r.value(3)) ? NullText(r.value(3)) : NullText(r.value(4)),
                            !blank(r.value(5)) ? NullText(r.value(5)) : NullText(r.value(6)),
                            NullText(r.value(7)), NullText(r.value(8)), NullText(r.value(9))});
        grid.setPlainNumber(row, 9, qty);
        // The unit rate is worked out from the batch's ptotal and pqty sums and its PRate, then
        // multiplied by the stock in hand.
        grid.setNumber(row, 10, qty * BatchUnitRate(r.value(11), r.value(12), r.value(13)));
        grid.setText(row, 11, NullText(r.value(14)));
        grid.setText(row, 12, NullText(r.value(15)));
        // The batch number gets a column of its own because column 5 shows the style whenever
        // there is one.
        grid.setText(row, 13, NullText(r.value(6)));
        read.writing(++done, int(rows.size()));
    }
    addTotals(grid, 9, 10);
    return grid;
}

// Uses the same column helpers as the loaders, so headings and widths do not change when the rows
// arrive.
ReportGrid EmptyStyleSizeGrid(StyleSizeList list) {
    ReportGrid grid;
    if (list == StyleSizeList::Stock)
        stockColumns(grid);
    else
        lineColumns(grid, list == StyleSizeList::Sale);
    return grid;
}

// Stock leaves the switch for the caption. With no default case, compilers that warn about
// unhandled enumerators will point here when a list is added.
QString StyleSizePrintTitle(StyleSizeList list) {
    switch (list) {
        case StyleSizeList::Sale:
            return QStringLiteral("Item Wise Sale");
        case StyleSizeList::Purchase:
            return QStringLiteral("Item Wise Purchase");
        case StyleSizeList::Stock:
            break;
    }
    return kStyleSizeCaption;
}

GridTextLayout StyleSizeTextLayout(StyleSizeList list) {
    GridTextLayout layout;
    layout.width = 77;
    layout.title = StyleSizePrintTitle(list);
    layout.fields = BatchListFields();
    return layout;
}

GridStageSpec StyleSizeStageSpec(StyleSizeList list, const ReportCriteria& criteria) {
    GridStageSpec spec;
    spec.datePeriod = PeriodLine(criteria.fromText, criteria.uptoText);
    spec.account = QStringLiteral("Product :") + criteria.filter;
    // Numbers in cols refer to grid columns, while the text added after them is a fixed value.
    // That text writes "wise" in lower case, so StyleSizePrintTitle cannot stand in for it without
    // changing what is staged.
    for (int c = 1; c <= 10; ++c) spec.cols << c;
    spec.cols << (list == StyleSizeList::Sale       ? QStringLiteral("Item wise Sale")
                  : list == StyleSizeList::Purchase ? QStringLiteral("Item wise Purchase")
                                                    : kStyleSizeCaption);
    return spec;
}
