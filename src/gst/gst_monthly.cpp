/*
 * Fills the two grids of the monthly GST report from stored bill lines: the year by month, and one
 * month by tax head. Both start from the same empty grid, take their sums from one grouped
 * statement, pass them through gstMonthlyFigures, which writes the cells and adds to the running
 * totals, and end with gstMonthlyTotalRow. Hidden column 0 links them: MonthOfRow reads the month
 * number there, GstMonthPeriod turns it into days, and the head table keeps its codes there for
 * CodeOfRow.
 */
#include "gst/gst_monthly.h"

#include "common/dates.h"
#include "common/nulls.h"
#include "db/dialect.h"
#include "gst/gst_lines.h"

namespace gst {

namespace {

const CellColour kGstMonthlyTotalBack{255, 100, 255};
constexpr int kGstMonthlyCols = 12;

// Titles go to columns 0 to 3, the other eight stay untitled. Column 0 is hidden but must keep its
// place, since the drill-down reads it by number.
ReportGrid gstMonthlyEmptyGrid(const QString& first, const QString& third, int thirdWidth) {
    ReportGrid g(2, kGstMonthlyCols);
    g.setHeadings({QString(), first, QStringLiteral("Taxable Values"), third});
    g.hideColumn(0);
    g.column(1) = {4050, CellAlign::Left};
    g.column(2) = {4050, CellAlign::Centre};
    g.column(3) = {thirdWidth, CellAlign::Centre};
    g.fontSize = 13;
    g.fontBold = true;
    return g;
}

struct GstMonthlyTotals {
    double taxable = 0, gst = 0;
};

// Columns 2 and 3 of a row from two sums, each only when there is one.
void gstMonthlyFigures(ReportGrid& g, int row, const QVariant& taxable, const QVariant& gst,
                       GstMonthlyTotals& totals) {
    // SUM over no figure at all is NULL in SQL, so a null leaves the cell empty instead of showing
    // a zero. The two sums are tested apart: one can be missing while the other is written and
    // totalled.
    if (!taxable.isNull()) {
        g.setNumber(row, 2, taxable.toDouble());
        totals.taxable += taxable.toDouble();
    }
    if (!gst.isNull()) {
        g.setNumber(row, 3, gst.toDouble());
        totals.gst += gst.toDouble();
    }
}

// The total row is the grid's last row.
void gstMonthlyTotalRow(ReportGrid& g, const GstMonthlyTotals& totals, const QString& key) {
    const int row = g.spareRow();
    g.setText(row, 0, key);
    g.setText(row, 1, QStringLiteral("Total :"));
    g.setNumber(row, 2, totals.taxable);
    g.setNumber(row, 3, totals.gst);
    g.styleRow(row, 1, 4, true, false, kGstMonthlyTotalBack);
}

GstDocs gstMonthlyDocs(RegisterKind kind) {
    // A bill's sales (purchases) net of the goods it took (sent) back, as the
    // returns count them.
    return kind == RegisterKind::Sale ? GstDocs::SalesNet : GstDocs::PurchasesNet;
}

ReportGrid gstMonthHeads(RegisterKind kind, int month, const QDate& yearStart, ReportRead& read) {
    ReportGrid g = EmptyMonthHeads();
    const GstMonthDays days = GstMonthPeriod(month, yearStart);
    const SqlPart sql = GstHeadSumsSql(
        GstLinesFrom(gstMonthlyDocs(kind), days.from, days.upto, GstPeriodOn::LineDate,
                     kGstLinesAlone),
        kind == RegisterKind::Sale ? QStringLiteral("SALE") : QStringLiteral("PURCHASE"));
    const QList<QVariantList> rows = read.rows(sql.sql, sql.params);
    GstMonthlyTotals totals;
    int written = 0;
    for (const QVariantList& r : rows) {
        // appendRow fills from column 1, so the shown name goes there, and the code, result field
        // 5, is put into hidden column 0 separately.
        const int row = g.appendRow({NullText(r.at(0))});
        g.setText(row, 0, NullText(r.at(5)));
        gstMonthlyFigures(g, row, r.at(1), r.at(2), totals);
        read.writing(++written, int(rows.size()));
    }
    gstMonthlyTotalRow(g, totals, QString());
    return g;
}

}  // namespace

QDate GstYearStart(const QDate& finYearFrom) {
    if (!finYearFrom.isValid()) return {};
    // January to March belong to the year begun the April before: 15 February 2024 gives 1 April
    // 2023.
    return QDate(finYearFrom.year() - (finYearFrom.month() < 4 ? 1 : 0), 4, 1);
}

GstMonthDays GstMonthPeriod(int month, const QDate& yearStart) {
    if (month < 1 || month > 12 || !yearStart.isValid()) return {yearStart, yearStart.addDays(-1)};
    const QDate first(yearStart.year() + (month < 4 ? 1 : 0), month, 1);
    // The day before the next month's first is the last day whatever the month's length: month 2
    // of the year from 1 April 2023 gives 1 to 29 February 2024.
    return {first, first.addMonths(1).addDays(-1)};
}

ReportGrid EmptyMonthlyGST(RegisterKind kind) {
    return kind == RegisterKind::Sale
               ? gstMonthlyEmptyGrid(QStringLiteral("Month"), QStringLiteral("GST Tax"), 4050)
               : gstMonthlyEmptyGrid(QStringLiteral("Month"), QStringLiteral("GST Amt"), 4000);
}

ReportGrid EmptyMonthHeads() {
    return gstMonthlyEmptyGrid(QStringLiteral("TAX HEAD"), QStringLiteral("GST Amt"), 4000);
}

ReportGrid LoadMonthlyGST(RegisterKind kind, const QDate& yearStart, ReportRead& read) {
    ReportGrid g = EmptyMonthlyGST(kind);
    // The year's days: a line of another year never counts, and the date
    // index serves the range.
    const SqlPart lines =
        GstLinesFrom(gstMonthlyDocs(kind), yearStart, yearStart.addYears(1).addDays(-1),
                     GstPeriodOn::LineDate, kGstLinesAlone);
    const QString month = dialect::monthOf(read.db().engine(), QStringLiteral("l.Vdate"));
    const QList<QVariantList> rows =
        read.rows(QStringLiteral("SELECT %1, SUM(%2), SUM(%3) %4 GROUP BY %1")
                      .arg(month, GstTaxableSql(), GstTotalTaxSql(), lines.sql),
                  lines.params);
    // The statement sets no order and returns no row for a month without lines, so rows are looked
    // up by month number while the twelve are written in turn.
    QHash<int, QVariantList> byMonth;
    for (const QVariantList& r : rows) byMonth.insert(r.at(0).toInt(), r);
    GstMonthlyTotals totals;
    for (int i = 0; i < 12; ++i) {
        // i = 0 gives 4, i = 8 gives 12, i = 9 gives 1 and i = 11 gives 3.
        const int m = (i + 3) % 12 + 1;  // April first
        const int row = g.appendRow({MonthName(m)});
        g.setText(row, 0, QString::number(m));
        const auto it = byMonth.constFind(m);
        if (it != byMonth.constEnd()) gstMonthlyFigures(g, row, it->at(1), it->at(2), totals);
        read.writing(i + 1, 12);
    }
    gstMonthlyTotalRow(g, totals, QStringLiteral("0"));
    return g;
}

// Of the criteria just the first day counts: it starts a full year, and upto and the filter are
// not looked at.
ReportGrid LoadMonthlySaleGST(const ReportCriteria& criteria, ReportRead& read) {
    return LoadMonthlyGST(RegisterKind::Sale, criteria.from, read);
}

ReportGrid LoadMonthlyPurGST(const ReportCriteria& criteria, ReportRead& read) {
    return LoadMonthlyGST(RegisterKind::Purchase, criteria.from, read);
}

ReportGrid LoadMonthlySaleVATReport(int month, const QDate& yearStart, ReportRead& read) {
    return gstMonthHeads(RegisterKind::Sale, month, yearStart, read);
}

ReportGrid LoadMonthlyPurVATReport(int month, const QDate& yearStart, ReportRead& read) {
    return gstMonthHeads(RegisterKind::Purchase, month, yearStart, read);
}

int MonthOfRow(const ReportGrid& grid, int row) { return grid.text(row, 0).toInt(); }

QString CodeOfRow(const ReportGrid& grid, int row) { return grid.text(row, 0); }

GstChartPoints GstTableChart(const ReportGrid& grid) {
    GstChartPoints p;
    // Rows 1 .. the one before the total row.
    for (int r = 1; r < grid.rowCount() - 1; ++r) {
        p.labels << grid.text(r, 1);
        // An empty cell still gives a point, so labels and values stay equally long and pair up by
        // index.
        p.values << NullVal(grid.text(r, 2));
    }
    return p;
}

void WriteGstGridPrint(const ReportGrid& grid, const QString& caption,
                       const QList<GridTextField>& fields, int ruleWidth) {
    GridTextLayout layout;
    // The title lines are centred in a fixed 77 while the rules follow the caller's width, as
    // fields can run wider: those of the lines grid add up to 87.
    layout.width = 77;
    layout.ruleWidth = ruleWidth;
    layout.title = caption;
    layout.fields = fields;
    WriteGridReport(grid, layout);
}

QList<GridTextField> GstMonthPrintFields() {
    return {{1, 25, false, 0, false, 0}, {2, 25, true, 0, false, 0}, {3, 25, true, 0, false, 0}};
}

}  // namespace gst
