/*
 * Builds the expiry and batch stock lists as grids, and describes how they are printed and staged.
 * readBatches fetches batches in stock with one statement that joins the sums of their Sld lines
 * and applies the typed filter; fillBatches then tests the expiry months, works out the amounts
 * and adds the totals. The two share no field names: fillBatches takes the values by their
 * position in the SELECT, so a change to that list must be followed there. The print fields and
 * the stage columns rely on the grid's columns 1 to 10 in the same way.
 */
#include "reports/expiry_lists.h"

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/like.h"
#include "posting/stock_recompute.h"

namespace {

// The hidden column 0 and the twelve headed ones.
const int kExpiryCols = 13;

void expiryColumns(ReportGrid& grid) {
    grid.clear(2, kExpiryCols);
    grid.hideColumn(0);
    grid.setHeadings(
        {QStringLiteral("ICode"), QStringLiteral("IName"), QStringLiteral("BarCode"),
         QStringLiteral("Batch/Style"), QStringLiteral("Colour"), QStringLiteral("Size"),
         QStringLiteral("Qty"), QStringLiteral("Amount"), QStringLiteral("Mfg"),
         QStringLiteral("Exp"), QStringLiteral("PARTY CODE"), QStringLiteral("ENTRY NO")},
        1);
    // Wide enough for the headings in the program's font.
    const int widths[] = {1500, 3200, 1200, 1400, 1000, 1000, 1100, 1250, 1250, 1250, 1500, 1500};
    // Column 0 has no entry, so column c takes widths[c - 1]; the array must keep kExpiryCols - 1
    // entries or this reads past its end.
    for (int c = 1; c < kExpiryCols; ++c) grid.column(c).width = widths[c - 1];
    for (int c : {1, 2, 3, 4, 6}) grid.column(c).align = CellAlign::Left;
}

// Batches with stock above 0 and their line sums, one statement; filter:
// the Batch columns whose start the typed text is.
QList<QVariantList> readBatches(const ReportCriteria& criteria, ReportRead& read,
                                const QStringList& filterColumns) {
    const Engine e = read.db().engine();
    const SqlPart sums = BatchLineSumsSql(e);
    // The LEFT JOIN keeps batches without lines, whose moved is Null and counts 0: an opening of
    // 10 alone stays as 10, while an opening of 10 with moved -10 gives 0 and drops out.
    QString sql = QStringLiteral(
                      "SELECT b.ICode, b.IName, b.LotNo, b.Bhno, b.Colour, b.SSize, "
                      "COALESCE(b.OpQty, 0) + COALESCE(l.moved, 0) AS qty, l.ptotal, l.pqty, "
                      "b.PRate, b.MFG, b.EXP, b.PCode, b.BILLNO FROM Batch b LEFT JOIN %1 l "
                      "ON l.ICode = b.ICode AND l.Bhno = b.Bhno "
                      "WHERE COALESCE(b.OpQty, 0) + COALESCE(l.moved, 0) > 0")
                      .arg(sums.sql);
    // Values bind by position, and the joined sums stand before the WHERE, so their values go in
    // ahead of the filter's.
    QVariantList params = sums.params;
    // Trimming only decides whether there is a filter; LikePattern gets the text as typed.
    if (!criteria.filter.trimmed().isEmpty()) {
        QStringList terms;
        for (const QString& c : filterColumns) {
            terms << LikeSql(e, QStringLiteral("b.") + c);
            params << LikePattern(criteria.filter, LikeMatch::StartsWith);
        }
        // AND binds tighter than OR: without the brackets, a match on a later column would let in
        // batches without stock.
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // The id settles ties, so equal batches keep the same order from run to run.
    sql += QStringLiteral(" ORDER BY b.ICode, b.Bhno, b.Colour, b.SSize, b.id");
    return read.rows(sql, params);
}

// Numbers months without a gap across years: December 2024 is 24300 and January 2025 is 24301. The
// day plays no part.
int monthIndex(const QDate& d) { return d.year() * 12 + d.month(); }

ReportGrid fillBatches(const QList<QVariantList>& rows, ReportRead& read, bool expiryOnly,
                       const ReportCriteria& criteria, int labelCol) {
    ReportGrid grid;
    expiryColumns(grid);
    const int lo = monthIndex(criteria.from), hi = monthIndex(criteria.upto);
    int done = 0;
    for (const QVariantList& r : rows) {
        // Counted before the month test, so the progress reaches the total even when rows are left
        // out.
        read.writing(++done, int(rows.size()));
        if (expiryOnly) {
            const QDate exp = DateFromText(NullText(r.value(11)).trimmed());
            // A batch whose EXP does not read as a date is left out. With a range of 15 January to
            // 3 March, an EXP of 31 March is kept, as only months are compared.
            if (!exp.isValid() || monthIndex(exp) < lo || monthIndex(exp) > hi) continue;
        }
        const double qty = NullVal(r.value(6));
        const int row =
            grid.appendRow({NullText(r.value(0)), NullText(r.value(1)), NullText(r.value(2)),
                            NullText(r.value(3)), NullText(r.value(4)), NullText(r.value(5))});
        grid.setPlainNumber(row, 7, qty);
        // With 4 in stock and purchases of 10 for 250 in all, the rate is 25 and the amount 100.
        grid.setNumber(row, 8, qty * BatchUnitRate(r.value(7), r.value(8), r.value(9)));
        // Fields 7 to 9 went into the amount alone, so from here field c + 1 belongs to column c:
        // MFG, field 10, goes to column 9.
        for (int c = 9; c <= 12; ++c) grid.setText(row, c, NullText(r.value(c + 1)));
    }
    TotalsSpec totals;
    totals.afterEmptyRow = true;
    totals.labelCol = labelCol;
    totals.label = QStringLiteral("Total");
    totals.sums = {{7, TotalRule::CellNumbers}, {8, TotalRule::RoundedMoney}};
    totals.bold = false;
    AddTotalsRow(grid, totals);
    return grid;
}

}  // namespace

SqlPart BatchLineSumsSql(Engine e) {
    SqlPart part;
    // The CASE sums have no ELSE, so a batch without "P" lines gets Null rather than 0 for both.
    part.sql = QStringLiteral(
                   "(SELECT Sld.ICode, Sld.Bhno, SUM(%1) AS moved, "
                   "SUM(CASE WHEN Sld.Rec_Type = ? THEN Sld.Total END) AS ptotal, "
                   "SUM(CASE WHEN Sld.Rec_Type = ? THEN Sld.Qnty END) AS pqty "
                   "FROM Sld WHERE %2 GROUP BY Sld.ICode, Sld.Bhno)")
                   // A working copy's purchase lines are not the bill's yet.
                   .arg(StockLineQtySql(e), NoWorkCopySql(QStringLiteral("Sld")));
    part.params << QStringLiteral("P") << QStringLiteral("P");
    return part;
}

double BatchUnitRate(const QVariant& ptotal, const QVariant& pqty, const QVariant& prate) {
    const double q = NullVal(pqty);
    // The test on q also prevents a division by zero when purchase quantities cancel out.
    if (!pqty.isNull() && q != 0) return NullVal(ptotal) / q;
    return NullVal(prate);
}

ReportGrid EmptyExpiryGrid() {
    ReportGrid grid;
    expiryColumns(grid);
    return grid;
}

ReportGrid LoadExpiryReport(const ReportCriteria& criteria, ReportRead& read) {
    const QList<QVariantList> rows =
        readBatches(criteria, read, {QStringLiteral("IName"), QStringLiteral("Bhno")});
    return fillBatches(rows, read, true, criteria, 4);
}

ReportGrid LoadBatchStock(const ReportCriteria& criteria, ReportRead& read) {
    const QList<QVariantList> rows = readBatches(criteria, read,
                                                 {QStringLiteral("ICode"), QStringLiteral("IName"),
                                                  QStringLiteral("LotNo"), QStringLiteral("Bhno")});
    return fillBatches(rows, read, false, criteria, 3);
}

QList<GridTextField> BatchListFields() {
    QList<GridTextField> fields;
    const int widths[] = {10, 12, 26, 10, 12, 12, 12, 12, 12, 12};
    for (int c = 1; c <= 10; ++c) {
        GridTextField f;
        f.col = c;
        f.width = widths[c - 1];
        // One character less than the field's width, which leaves a blank before the next field.
        f.firstChars = c == 2 ? 11 : c == 3 ? 25 : 0;
        fields << f;
    }
    return fields;
}

GridTextLayout ExpiryTextLayout() {
    GridTextLayout layout;
    layout.width = 77;
    layout.title = QStringLiteral("Date wise Expiry Reports");
    layout.fields = BatchListFields();
    return layout;
}

GridStageSpec ExpiryStageSpec(bool expiry, const ReportCriteria& criteria) {
    GridStageSpec spec;
    spec.datePeriod = PeriodLine(criteria.fromText, criteria.uptoText);
    spec.account = QStringLiteral("Product :") + criteria.filter;
    for (int c = 1; c <= 10; ++c) spec.cols << c;
    // Order matters: the ten column numbers fill Col1 to Col10, so the title added last lands in
    // Col11.
    spec.cols << (expiry ? QStringLiteral("Item wise Expiry Report")
                         : QStringLiteral("Batch wise Stock Report"));
    return spec;
}
