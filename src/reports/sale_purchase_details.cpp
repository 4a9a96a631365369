/*
 * Loads the sale and purchase invoice registers, the date-wise item lists, and the comparison of
 * one sale bill with the purchases written from it. Each loader sets up a grid with headings from
 * column 1, joins SQL fragments and their bound values in the same order, copies the result rows
 * into the grid while reporting progress, and ends with a totals row. The registers read document
 * headers and also count them; the item lists read Sld lines that CountedLinesSql accepts. Select
 * lists and column numbers are tied by position, so a change to one needs the same change in the
 * other.
 */
#include "reports/sale_purchase_details.h"


#include "common/dates.h"
#include "common/text_format.h"
#include "db/like.h"
#include "reports/document_register.h"
#include "reports/report_sql.h"

namespace {

const CellColour kDetailsRed{255, 100, 100};

// Null becomes an empty text, so a missing name or number leaves a blank cell.
QString detailsText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

void detailsPlain(ReportGrid& grid, int row, int col, double v) {
    grid.setPlainNumber(row, col, v);
}

// A stored amount; blank when missing.
void detailsAmount(ReportGrid& grid, int row, int col, const QVariant& v) {
    // Keeps a missing value apart from a stored 0: Null leaves the cell untouched. Columns wrapped
    // in COALESCE in the SQL never reach this difference.
    if (!v.isNull()) grid.setNumber(row, col, v.toDouble());
}

// " AND (a LIKE ? OR b LIKE ? …)" on the start of the typed text.
SqlPart detailsFilter(Engine e, const QString& typed, const QStringList& columns) {
    const QString filter = typed.trimmed();
    // Blanks alone mean no filter, and the empty part can be appended to any statement unchanged.
    if (filter.isEmpty()) return {};
    QStringList likes;
    QVariantList params;
    // One LIKE and one value are added per column, which keeps placeholders and values equal in
    // number. The list must name at least one column, or the brackets would be empty SQL.
    for (const QString& c : columns) {
        likes << LikeSql(e, c);
        params << LikePattern(filter, LikeMatch::StartsWith);
    }
    return {QStringLiteral(" AND (") + likes.join(QStringLiteral(" OR ")) + QLatin1Char(')'), params};
}

// "Total Records", the count, the label, the sums; bold red over 1..styleTo.
void detailsRegisterTotals(ReportGrid& grid, int labelCol, int firstSum, int lastSum, int styleTo) {
    TotalsSpec totals;
    totals.labelCol = labelCol;
    totals.label = QStringLiteral("Total");
    for (int c = firstSum; c <= lastSum; ++c) totals.sums.append({c, TotalRule::Money});
    totals.styleFrom = 1;
    totals.styleTo = styleTo;
    totals.back = kDetailsRed;
    // Counted before the totals row is added, which would otherwise be counted as a bill. Row 0
    // holds the headings: three bills fill rows 1 to 3, the spare row is 4, and the count is 3.
    const int bills = grid.spareRow() - 1;
    const int row = AddTotalsRow(grid, totals);
    // Columns 2 and 3 are free in the totals row, because both registers put their label in column
    // 4 or later and their sums to the right of it.
    grid.setText(row, 2, QStringLiteral("Total Records"));
    detailsPlain(grid, row, 3, bills);
}

// The line totals: "Total" in 3, quantities plain, amounts each rounded first.
int detailsLineTotals(ReportGrid& grid, const QList<int>& qtyCols, const QList<int>& amountCols) {
    TotalsSpec totals;
    totals.labelCol = 3;
    totals.label = QStringLiteral("Total");
    // Quantities add up as the cells hold them, while amounts are rounded one by one before
    // adding, so the two lists must not be mixed. Rate columns are passed in neither.
    for (int c : qtyCols) totals.sums.append({c, TotalRule::CellNumbers});
    for (int c : amountCols) totals.sums.append({c, TotalRule::RoundedMoney});
    totals.bold = false;
    // The row is returned so that a caller can put further figures into it.
    return AddTotalsRow(grid, totals);
}

}  // namespace

// One row per sale bill of the period, read from the headers alone; no line of the bill is looked
// at.
ReportGrid LoadSaleInvoiceRegister(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 16);
    grid.fontSize = 8;
    grid.column(0).width = 100;
    grid.setHeadings({QStringLiteral("SR "), QStringLiteral("Bill No"), QStringLiteral("Date"),
                      QStringLiteral("Mobile"), QStringLiteral("Customer"), QStringLiteral("Total"),
                      QStringLiteral("Discount"), QStringLiteral("Tax Amt"), QStringLiteral("Amount"),
                      QStringLiteral("Cash Amt"), QStringLiteral("Card Amt"),
                      QStringLiteral("Cheque Amt"), QStringLiteral("Credit Amt"),
                      QStringLiteral("Voucher Amt"), QStringLiteral("User Name")},
                     1);
    WidenToHeadings(grid);
    const SqlPart period = PeriodSql(QStringLiteral("s.Vdate"), criteria.from, criteria.upto);
    // The filter tests the stored columns of the bill. A mobile that is shown from the account's
    // MNO is not searched.
    const SqlPart filter =
        detailsFilter(read.db().engine(), criteria.filter,
                      {QStringLiteral("s.Acname"), QStringLiteral("s.CUSTNAME"), QStringLiteral("s.Mobile")});
    // The LEFT JOIN keeps bills whose account is not in Head; they merely lose the fallback
    // mobile. Sorting by id after Billno gives bills that share a number a fixed order.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT s.SR, s.Billno, s.Vdate, %1, %2, COALESCE(s.Samt, 0), "
                       "COALESCE(s.Discount, 0), COALESCE(s.TaxAmt, 0), COALESCE(s.Bamt, 0), "
                       "COALESCE(s.CASHAMT, 0), COALESCE(s.CARDAMT, 0), COALESCE(s.CHQAMT, 0), "
                       "COALESCE(s.CREDTAMT, 0), COALESCE(s.VDISC, 0), s.InvUser "
                       "FROM Sale s LEFT JOIN Head h ON h.Acno = s.Acno WHERE ")
                .arg(DocumentMobileSql(QStringLiteral("s"), QStringLiteral("h")),
                     DocumentCustomerSql(QStringLiteral("s"))) +
            period.sql + filter.sql + QStringLiteral(" ORDER BY s.Billno, s.id"),
        period.params + filter.params);
    RegisterDays days;
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow({detailsText(r[0]), detailsText(r[1]), days.text(r[2]),
                                        detailsText(r[3]), detailsText(r[4])});
        // The grid starts at column 1 and the result at field 0, hence c - 1: column 6 (Total)
        // takes field 5 (Samt), and column 14 (Voucher Amt) takes field 13 (VDISC).
        for (int c = 6; c <= 14; ++c) grid.setNumber(row, c, r[c - 1].toDouble());
        grid.setText(row, 15, detailsText(r[14]));
        read.writing(++done, int(rows.size()));
    }
    // The label stands under Customer, the sums run from Total in 6 to Voucher Amt in 14, and the
    // styling covers columns 1 to 11.
    detailsRegisterTotals(grid, 5, 6, 14, 11);
    return grid;
}

// One row per purchase bill. "SR No" shows our Billno, while "Bill No" and "Date" show PBillno and
// PDate.
ReportGrid LoadPurchaseInvoiceRegister(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 10);
    grid.fontSize = 8;
    grid.column(0).width = 100;
    grid.setHeadings({QStringLiteral("SR No"), QStringLiteral("Bill No"), QStringLiteral("Date"),
                      QStringLiteral("PARTY"), QStringLiteral("SAMT"), QStringLiteral("DISCAMT"),
                      QStringLiteral("TAXAMT"), QStringLiteral("OTHER"), QStringLiteral("BAMT")},
                     1);
    WidenToHeadings(grid);
    // The period tests Vdate although the row shows PDate, so a displayed date can lie outside the
    // chosen period.
    const SqlPart period = PeriodSql(QStringLiteral("Vdate"), criteria.from, criteria.upto);
    const SqlPart filter = detailsFilter(read.db().engine(), criteria.filter,
                                         {QStringLiteral("Acname"), QStringLiteral("PBillno")});
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT Billno, PBillno, PDate, Acname, Samt, COALESCE(DiscAmt, 0), "
                       "COALESCE(TaxAmt, 0), COALESCE(Other, 0), COALESCE(Bamt, 0) FROM Pur WHERE ") +
            period.sql + filter.sql + QStringLiteral(" ORDER BY Billno, id"),
        period.params + filter.params);
    RegisterDays days;
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow(
            {detailsText(r[0]), detailsText(r[1]), days.text(r[2]), detailsText(r[3])});
        // Samt is the one amount selected without COALESCE, so a bill without it shows a blank
        // here, while the four amounts after it count as 0.
        detailsAmount(grid, row, 5, r[4]);
        for (int c = 6; c <= 9; ++c) grid.setNumber(row, c, r[c - 1].toDouble());
        read.writing(++done, int(rows.size()));
    }
    detailsRegisterTotals(grid, 4, 5, 9, 9);
    return grid;
}

// One row per counted line of the sale bills in the period. The join is an inner one, so a bill
// without counted lines does not appear.
ReportGrid LoadDateWiseItemSale(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 7);
    grid.column(0).width = 100;
    grid.setHeadings({QStringLiteral("BillNo"), QStringLiteral("Date"), QStringLiteral("Product Name"),
                      QStringLiteral("Qty"), QStringLiteral("Rate"), QStringLiteral("Amount")},
                     1);
    WidenToHeadings(grid);
    // The join to s already proves that the bill is saved, so this adds only the record type and
    // counter marks.
    const SqlPart counted = CountedLinesSql(LineKind::Sale, QStringLiteral("l"), QStringLiteral("s"));
    // The bill's date decides whether a line is in the period, while the row shows the line's own
    // date.
    const SqlPart period = PeriodSql(QStringLiteral("s.Vdate"), criteria.from, criteria.upto);
    // The line condition stands in the ON clause, ahead of the period in WHERE, so its values are
    // bound first.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT l.Billno, l.Vdate, l.Iname, COALESCE(l.Qnty, 0), l.Rate, l.Total "
                       "FROM Sale s JOIN Sld l ON l.Billno = s.Billno AND l.SR = s.SR AND ") +
            counted.sql + QStringLiteral(" WHERE ") + period.sql +
            QStringLiteral(" ORDER BY s.Vdate, s.Billno, s.id, l.Vdate, l.id"),
        counted.params + period.params);
    RegisterDays days;
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow({detailsText(r[0]), days.text(r[1]), detailsText(r[2])});
        detailsPlain(grid, row, 4, r[3].toDouble());
        detailsAmount(grid, row, 5, r[4]);
        detailsAmount(grid, row, 6, r[5]);
        read.writing(++done, int(rows.size()));
    }
    // Quantity in 4 and amount in 6 are summed; the rate between them is not.
    detailsLineTotals(grid, {4}, {6});
    return grid;
}

// The purchase counterpart of LoadDateWiseItemSale, with two dates per row: the line's Vdate in
// column 2 and the bill's PDate in column 4. The period tests the header's Vdate, which is neither
// of them.
ReportGrid LoadDateWiseItemPurchase(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 9);
    grid.column(0).width = 100;
    grid.setHeadings({QStringLiteral("SrNo"), QStringLiteral("Date"), QStringLiteral("Bill No"),
                      QStringLiteral("Date"), QStringLiteral("Product Name"), QStringLiteral("Qty"),
                      QStringLiteral("Rate"), QStringLiteral("Amount")},
                     1);
    WidenToHeadings(grid);
    const SqlPart counted = CountedLinesSql(LineKind::Purchase, QStringLiteral("l"), QStringLiteral("p"));
    const SqlPart period = PeriodSql(QStringLiteral("p.Vdate"), criteria.from, criteria.upto);
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT l.Billno, l.Vdate, p.PBillno, p.PDate, l.Iname, COALESCE(l.Qnty, 0), "
                       "l.Rate, l.Total FROM Pur p JOIN Sld l ON l.Billno = p.Billno AND "
                       "l.SR = p.SR AND ") +
            counted.sql + QStringLiteral(" WHERE ") + period.sql +
            QStringLiteral(" ORDER BY p.Vdate, p.Billno, p.id, l.Vdate, l.id"),
        counted.params + period.params);
    RegisterDays days;
    int done = 0;
    for (const QVariantList& r : rows) {
        // Null is caught before StoredDate is called, and a value that yields no valid date leaves
        // the cell blank instead of being formatted.
        const QDate billDay = r[3].isNull() ? QDate() : StoredDate(r[3]);
        const int row = grid.appendRow({detailsText(r[0]), days.text(r[1]), detailsText(r[2]),
                                        billDay.isValid() ? DateDMY(billDay) : QString(),
                                        detailsText(r[4])});
        detailsPlain(grid, row, 6, r[5].toDouble());
        detailsAmount(grid, row, 7, r[6]);
        detailsAmount(grid, row, 8, r[7]);
        read.writing(++done, int(rows.size()));
    }
    detailsLineTotals(grid, {6}, {8});
    return grid;
}

// Compares one sale bill with its purchases: criteria.name carries the bill number, and the period
// and filter are not used. A sale line stays in the list even when no purchase matches it.
ReportGrid LoadDateWiseItemSaleandPurchase(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 9);
    grid.column(0).width = 100;
    grid.setHeadings({QStringLiteral("BillNo"), QStringLiteral("Date"), QStringLiteral("Product Name"),
                      QStringLiteral("Qty"), QStringLiteral("Sale Rate"), QStringLiteral("Sale Amount"),
                      QStringLiteral("Pur Rate"), QStringLiteral("Pur Amount")},
                     1);
    WidenToHeadings(grid);
    const QString bill = criteria.name.trimmed();
    // The sale lines are read without their header, so this condition tests for the saved Sale
    // itself. The purchase condition below can skip that test, since pu is joined in the subquery.
    const SqlPart sold = CountedLinesSql(LineKind::Sale, QStringLiteral("l"));
    const SqlPart bought = CountedLinesSql(LineKind::Purchase, QStringLiteral("pl"), QStringLiteral("pu"));
    // Each sale line beside the first line of its item in the purchases
    // written from the bill.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT l.Billno, l.Vdate, l.Iname, COALESCE(l.Qnty, 0), l.Rate, l.Total, "
                       "p.id, COALESCE(p.Qnty, 0), p.Rate, p.Total FROM Sld l LEFT JOIN Sld p ON "
                       "p.id = (SELECT pl.id FROM Pur pu JOIN Sld pl ON pl.Billno = pu.Billno AND "
                       "pl.SR = pu.SR WHERE pu.PBillno = ? AND pl.ICode = l.ICode AND ") +
            bought.sql +
            QStringLiteral(" ORDER BY pl.Vdate, pl.id LIMIT 1) WHERE l.Billno = ? AND ") + sold.sql +
            QStringLiteral(" ORDER BY l.Vdate, l.id"),
        QVariantList{bill} + bought.params + QVariantList{bill} + sold.params);
    RegisterDays days;
    int done = 0;
    // Summed here because the grid has no column for the purchase quantity that a totals rule
    // could add up.
    double purQty = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow({detailsText(r[0]), days.text(r[1]), detailsText(r[2])});
        detailsPlain(grid, row, 4, r[3].toDouble());
        detailsAmount(grid, row, 5, r[4]);
        detailsAmount(grid, row, 6, r[5]);
        // A Null p.id means that no purchase line was found: both purchase cells stay blank and
        // the quantity sum is unchanged.
        if (!r[6].isNull()) {
            detailsAmount(grid, row, 7, r[8]);
            detailsAmount(grid, row, 8, r[9]);
            purQty += r[7].toDouble();
        }
        read.writing(++done, int(rows.size()));
    }
    // Column 7 is left out of the sums because it holds rates, which leaves its totals cell free
    // for the quantity: matched purchases of 5 and 3 put 8 there.
    const int totalsRow = detailsLineTotals(grid, {4}, {6, 8});
    // The purchase quantity is summed under "Pur Rate".
    detailsPlain(grid, totalsRow, 7, purQty);
    return grid;
}
