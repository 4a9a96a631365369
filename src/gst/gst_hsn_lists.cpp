/*
 * Both public loaders run loadHsnList and differ only in the kind of documents they pass. It sets
 * up the columns, has the database sum by bill and code, copies the result rows into the grid and
 * closes with the totals. The headings, the SELECT list and the column numbers in the copying loop
 * follow one order, so a new column has to go into all of them, and the column numbers of the
 * totals must be checked with it.
 */
#include "gst/gst_hsn_lists.h"

#include <QLocale>

#include "common/dates.h"
#include "common/nulls.h"
#include "gst/gst_lines.h"

namespace gst {

namespace {

constexpr int kHsnListCols = 14;  // the last one stays empty

void hsnListColumns(ReportGrid& grid) {
    grid.clear(2, kHsnListCols);
    const struct {
        const char* title;
        int width;
        CellAlign align;
    } columns[] = {
        {"GSTIN/ UIN", 2000, CellAlign::Default},    {"Customer Name", 4000, CellAlign::Left},
        {"SateCode", 1500, CellAlign::Default},      {"Invoice No.", 1200, CellAlign::Default},
        {"Date.", 1200, CellAlign::Default},         {"HSN/SAC", 1500, CellAlign::Left},
        {"Taxable Value", 1500, CellAlign::Default}, {"IGST(%)", 1200, CellAlign::Default},
        {"IGST Amt", 1500, CellAlign::Default},      {"SGST(%)", 1200, CellAlign::Default},
        {"SGST Amt", 1500, CellAlign::Default},      {"CGST(%)", 1200, CellAlign::Default},
        {"CGST Amt", 1500, CellAlign::Default},
    };
    QStringList titles;
    int col = 0;
    for (const auto& c : columns) {
        titles << QLatin1String(c.title);
        grid.column(col).width = c.width;
        grid.column(col).align = c.align;
        ++col;
    }
    grid.setHeadings(titles);
}

// One statement: the counted lines of the period summed per bill and HSN code.
ReportGrid loadHsnList(GstDocs docs, const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    hsnListColumns(grid);

    const SqlPart from = GstLinesFrom(docs, criteria.from, criteria.upto, GstPeriodOn::LineDate);
    // An item without a code (or without a Product row) joins the bill's empty-code row.
    const QString hsn = QStringLiteral("COALESCE(i.HSNCODE, '')");
    // SR is grouped on though it is not shown, so bills that share a number but differ in SR stay
    // apart. The rates are not grouped on, so MAX picks the one to show. Amounts are signed before
    // they are summed: a bill that sells 1000 under a code and takes back 200 of it gives one row
    // of 800. from.sql is added after arg() has run, so its text is not searched for place
    // markers.
    const QString sql =
        QStringLiteral(
            "SELECT %1, COALESCE(p.Acname, ''), COALESCE(p.Fax, ''), l.Billno, l.Vdate, %2, "
            "SUM(%3), MAX(l.IGSTRATE), SUM(%4), MAX(l.SGSTRATE), SUM(%5), MAX(l.CGSTRATE), "
            "SUM(%6) ")
            .arg(GstPartyGstinSql(), hsn, GstTaxableSql(), GstIgstSql(), GstSgstSql(),
                 GstCgstSql()) +
        from.sql +
        QStringLiteral(
            " GROUP BY l.Billno, l.SR, l.Vdate, l.Acno, l.Acname, %1, %2, p.Acname, p.Fax"
            " ORDER BY l.Billno, l.SR, %2, l.Vdate, l.Acno, l.Acname")
            .arg(GstPartyGstinSql(), hsn);
    const QList<QVariantList> rows = read.rows(sql, from.params);

    // The C locale gives English month names whatever the user's own locale is.
    const QLocale english = QLocale::c();
    int done = 0;
    for (const QVariantList& r : rows) {
        const QDate day = StoredDate(r.value(4));
        // The six texts fill columns 0 to 5. Result and grid share their column numbers, which the
        // two loops below rely on. A date that cannot be read leaves its cell empty.
        const int row = grid.appendRow(
            {NullText(r.value(0)), NullText(r.value(1)), NullText(r.value(2)), NullText(r.value(3)),
             day.isValid() ? english.toString(day, QStringLiteral("dd-MMM-yyyy")) : QString(),
             NullText(r.value(5))},
            0);
        for (const int col : {6, 8, 10, 12}) grid.setNumber(row, col, NullVal(r.value(col)));
        // The rates are set as text and have no entry in totals.sums, as adding them up would mean
        // nothing.
        for (const int col : {7, 9, 11}) grid.setText(row, col, NullText(r.value(col)));
        read.writing(++done, int(rows.size()));
    }

    TotalsSpec totals;
    totals.labelCol = 4;
    totals.label = QStringLiteral("Total");
    // Nothing listed: the label alone, no sums of nothing.
    if (!rows.isEmpty())
        totals.sums = {{6, TotalRule::Money},
                       {8, TotalRule::Money},
                       {10, TotalRule::Money},
                       {12, TotalRule::Money}};
    totals.styleFrom = 1;
    totals.styleTo = kHsnListCols - 1;
    totals.bold = true;
    totals.back = CellColour{255, 100, 100};
    AddTotalsRow(grid, totals);
    return grid;
}

}  // namespace

ReportGrid LoadHsnSaleList(const ReportCriteria& criteria, ReportRead& read) {
    // A bill's row is net of the goods it took back.
    return loadHsnList(GstDocs::SalesNet, criteria, read);
}

ReportGrid LoadHsnPurchaseList(const ReportCriteria& criteria, ReportRead& read) {
    // A bill's row is net of the goods it sent back.
    return loadHsnList(GstDocs::PurchasesNet, criteria, read);
}

}  // namespace gst
