/*
 * Fills the report grids of the daily sale and purchase views from the Sale, Pur and SalR tables
 * for one period. A loader sets up columns and headings, runs its query through ReportRead,
 * appends the result rows while reporting progress, and ends with totals. The per-series and
 * per-user views share one grouped query and one totals helper, while the combined sheet reads
 * purchases, sales and returns in a single statement and lays out its sections itself. Positions
 * in the SELECT lists and column numbers in the grid are tied together, so a change to one needs
 * the same change in the other.
 */
#include "reports/daily_sale_purchase.h"


#include "common/dates.h"
#include "common/text_format.h"
#include "reports/grid_text_report.h"
#include "reports/document_register.h"
#include "reports/report_sql.h"

namespace {

// Red backs the totals of the two bill lists and the small captions of the combined sheet, yellow
// the grouped totals, cyan the purchase and return amounts, white the sale total.
const CellColour kDailyRed{255, 100, 100};
const CellColour kDailyYellow{255, 255, 100};
const CellColour kDailyCyan{100, 255, 255};
const CellColour kDailyWhite{255, 255, 255};

// cols counts the hidden column 0 as well, so a caller asking for 18 gets columns 1 to 17 to show,
// which is why the headings are set from column 1.
void dailyStart(ReportGrid& grid, int cols) {
    grid.clear(2, cols);
    grid.hideColumn(0);
}

// A number as the server gives it: its shortest form.
void dailyPlain(ReportGrid& grid, int row, int col, double v) {
    grid.setPlainNumber(row, col, v);
}

QString dailyText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The first computer of a series by name, "" when none bills in it.
QString dailyComputerOf(const QList<ComputerSeries>& computers, const QString& series) {
    // A null string stands for "no match yet", so the first matching computer is taken whatever
    // its name. Later matches replace it when their name sorts lower without regard to case: with
    // "Till2" and then "till1" in the same series, "till1" is returned. Series are compared
    // trimmed and without case, so "a " finds "A".
    QString first;
    for (const ComputerSeries& c : computers)
        if (c.series.trimmed().compare(series.trimmed(), Qt::CaseInsensitive) == 0 &&
            (first.isNull() || c.computer.compare(first, Qt::CaseInsensitive) < 0))
            first = c.computer;
    return first.isNull() ? QString("") : first;
}

}  // namespace

// Lists the bills of the period one per row. The account is joined with a LEFT JOIN, so a bill
// whose Acno has no Head row is still listed.
ReportGrid LoadDailySaleBills(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    dailyStart(grid, 18);
    grid.setHeadings({QStringLiteral("SR "), QStringLiteral("Bill No"), QStringLiteral("Date"),
                      QStringLiteral("Mobile"), QStringLiteral("Customer"), QStringLiteral("Total"),
                      QStringLiteral("Discount"), QStringLiteral("Tax Amt"), QStringLiteral("Amount"),
                      QStringLiteral("Cash Amt"), QStringLiteral("Card Amt"),
                      QStringLiteral("Cheque Amt"), QStringLiteral("Credit Amt"),
                      QStringLiteral("Voucher Amt"), QStringLiteral("Return/ Credit note Amt"),
                      QStringLiteral("Return/ Credit note no"), QStringLiteral("User Name")},
                     1);
    // Has to follow setHeadings, since the widths are worked out from the heading texts.
    WidenToHeadings(grid);
    const SqlPart period = PeriodSql(QStringLiteral("s.Vdate"), criteria.from, criteria.upto);
    // The field order is what the loop below counts on: r[0] to r[4] are the texts, r[5] to r[14]
    // the ten amounts, r[15] the note number and r[16] the user. The three tax parts are made 0
    // one by one before adding, because a single null would make the whole sum null: 9 + 9 + null
    // gives 18 here.
    QString sql = QStringLiteral(
                      "SELECT s.SR, s.Billno, s.Vdate, %1, %2, COALESCE(s.Samt, 0), "
                      "COALESCE(s.Discount, 0), COALESCE(s.CGSTAMT, 0) + COALESCE(s.SGSTAMT, 0) + "
                      "COALESCE(s.IGSTAMT, 0), COALESCE(s.Bamt, 0), COALESCE(s.CASHAMT, 0), "
                      "COALESCE(s.CARDAMT, 0), COALESCE(s.CHQAMT, 0), COALESCE(s.CREDTAMT, 0), "
                      "COALESCE(s.VDISC, 0), COALESCE(s.DrCr, 0), s.DRCRNO, s.InvUser "
                      "FROM Sale s LEFT JOIN Head h ON h.Acno = s.Acno WHERE ")
                      .arg(DocumentMobileSql(QStringLiteral("s"), QStringLiteral("h")),
                           DocumentCustomerSql(QStringLiteral("s"))) +
                  period.sql;
    // Values are bound in the order of their question marks, so the period's come first and the
    // series is added after them, just as its condition is added to the text.
    QVariantList params = period.params;
    const QString series = criteria.filter.trimmed();
    if (!series.isEmpty()) {
        sql += QStringLiteral(" AND s.SR = ?");
        params << series;
    }
    // The id settles the order of bills that carry the same number, for instance in two series.
    sql += QStringLiteral(" ORDER BY s.Billno, s.id");
    const QList<QVariantList> rows = read.rows(sql, params);
    RegisterDays days;
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow({dailyText(r[0]), dailyText(r[1]), days.text(r[2]),
                                        dailyText(r[3]), dailyText(r[4])});
        // The hidden column 0 has no field, so column c takes field c - 1: column 6 shows r[5],
        // the Samt, and column 15 shows r[14], the DrCr.
        for (int c = 6; c <= 15; ++c) grid.setNumber(row, c, r[c - 1].toDouble());
        grid.setText(row, 16, dailyText(r[15]));
        grid.setText(row, 17, dailyText(r[16]));
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.labelCol = 5;
    totals.label = QStringLiteral("Total");
    // The sums stop at column 15 because column 16 holds a note number, which must not be added
    // up.
    for (int c = 6; c <= 15; ++c) totals.sums.append({c, TotalRule::Money});
    totals.styleFrom = 1;
    totals.styleTo = 15;
    totals.back = kDailyRed;
    AddTotalsRow(grid, totals);
    return grid;
}

namespace {

// Bills per key of the period: key, count, amount, least and greatest bill.
QList<QVariantList> dailyGroupedSale(const ReportCriteria& criteria, ReportRead& read,
                                     const QString& key) {
    // Both grouped views rely on the field order key, count, amount, least bill, greatest bill. A
    // bill with a null Bamt still counts as a bill but adds nothing: amounts of 100, null and 50
    // give 3 bills and 150. The period's text is joined on outside the arg calls, so it is not
    // searched for place markers.
    const SqlPart period = PeriodSql(QStringLiteral("Vdate"), criteria.from, criteria.upto);
    // key comes from the two callers below, never from input.
    return read.rows(QStringLiteral("SELECT %1, COUNT(*), SUM(COALESCE(Bamt, 0)), MIN(Billno), "
                                    "MAX(Billno) FROM Sale WHERE ")
                             .arg(key) +
                         period.sql + QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(key),
                     period.params);
}

// The two grouped grids differ just in where the label, count and amount stand, so these positions
// are passed in. The sums come from rows already in the grid, so call it after the last row has
// been appended.
void dailyGroupTotals(ReportGrid& grid, int labelCol, int countCol, int amountCol, int styleTo) {
    TotalsSpec totals;
    totals.labelCol = labelCol;
    totals.label = QStringLiteral("Total");
    totals.sums = {{countCol, TotalRule::CellNumbers}, {amountCol, TotalRule::Money}};
    totals.styleFrom = 1;
    totals.styleTo = styleTo;
    totals.back = kDailyYellow;
    AddTotalsRow(grid, totals);
}

}  // namespace

// The computer name is looked up per result row instead of being joined in SQL. A join would
// repeat the bills of a series that is set up on several computers and inflate both count and
// amount.
ReportGrid LoadDailySaleSeries(const ReportCriteria& criteria, ReportRead& read,
                               const QList<ComputerSeries>& computers) {
    ReportGrid grid;
    dailyStart(grid, 7);
    grid.setHeadings({QStringLiteral("SR "), QStringLiteral("Computer Name "), QStringLiteral("From "),
                      QStringLiteral("UpTo"), QStringLiteral("Total Bills"),
                      QStringLiteral("Sale Amount")},
                     1);
    WidenToHeadings(grid);
    const QList<QVariantList> rows = dailyGroupedSale(criteria, read, QStringLiteral("SR"));
    int done = 0;
    for (const QVariantList& r : rows) {
        const QString series = dailyText(r[0]);
        // The grid order differs from the query order: the bill numbers r[3] and r[4] go to
        // columns 3 and 4, and the count r[1] and amount r[2] follow in columns 5 and 6.
        const int row = grid.appendRow({series, dailyComputerOf(computers, series),
                                        dailyText(r[3]), dailyText(r[4])});
        dailyPlain(grid, row, 5, r[1].toDouble());
        dailyPlain(grid, row, 6, r[2].toDouble());
        read.writing(++done, int(rows.size()));
    }
    dailyGroupTotals(grid, 2, 5, 6, 6);
    return grid;
}

// Uses the same grouped query with InvUser as the key and shows the count and amount without the
// bill range. Bills with a null InvUser form one group, listed with a blank name.
ReportGrid LoadDailySaleUsers(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    dailyStart(grid, 4);
    grid.setHeadings({QStringLiteral("Users Name"), QStringLiteral("Total Bills"),
                      QStringLiteral("Sale Amount")},
                     1);
    WidenToHeadings(grid);
    const QList<QVariantList> rows = dailyGroupedSale(criteria, read, QStringLiteral("InvUser"));
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow({dailyText(r[0])});
        dailyPlain(grid, row, 2, r[1].toDouble());
        dailyPlain(grid, row, 3, r[2].toDouble());
        read.writing(++done, int(rows.size()));
    }
    dailyGroupTotals(grid, 1, 2, 3, 3);
    return grid;
}

// The period is tested on Vdate, but the Date column shows PDate, so a listed bill may show a date
// outside the period: a Vdate of 1 April with a PDate of 30 March appears in April's report as
// 30-Mar.
ReportGrid LoadDailyPurchaseBills(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    dailyStart(grid, 10);
    grid.fontSize = 9;
    grid.setHeadings({QStringLiteral("SR No"), QStringLiteral("Bill No"), QStringLiteral("Date"),
                      QStringLiteral("PARTY"), QStringLiteral("SAMT"), QStringLiteral("DISCAMT"),
                      QStringLiteral("TAXAMT"), QStringLiteral("OTHER"), QStringLiteral("BAMT")},
                     1);
    WidenToHeadings(grid);
    const SqlPart period = PeriodSql(QStringLiteral("Vdate"), criteria.from, criteria.upto);
    // "SR No" is filled from Billno and "Bill No" from PBillno. Samt is the one amount read
    // without COALESCE, so that the loop can tell a missing value from a zero.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT Billno, PBillno, PDate, Acname, Samt, COALESCE(DiscAmt, 0), "
                       "COALESCE(TaxAmt, 0), COALESCE(Other, 0), COALESCE(Bamt, 0) FROM Pur WHERE ") +
            period.sql + QStringLiteral(" ORDER BY Vdate, Billno, id"),
        period.params);
    RegisterDays days;
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row =
            grid.appendRow({dailyText(r[0]), dailyText(r[1]), days.text(r[2]), dailyText(r[3])});
        // A null Samt gets no number in its cell, whereas the other four amounts arrive as 0 and
        // are written as such.
        if (!r[4].isNull()) grid.setNumber(row, 5, r[4].toDouble());
        for (int c = 6; c <= 9; ++c) grid.setNumber(row, c, r[c - 1].toDouble());
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.labelCol = 4;
    totals.label = QStringLiteral("Total");
    for (int c = 5; c <= 9; ++c) totals.sums.append({c, TotalRule::Money});
    totals.styleFrom = 1;
    totals.styleTo = 9;
    totals.back = kDailyRed;
    AddTotalsRow(grid, totals);
    return grid;
}

// Builds a sheet of fixed sections: purchase, sale per series with its total, then returns. The
// rows are first sorted into variables and written afterwards, so the layout does not depend on
// what the query finds.
ReportGrid LoadDailySalePurchase(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    dailyStart(grid, 6);
    grid.column(2).align = CellAlign::Left;
    grid.setHeadings({QStringLiteral("Sr"), QStringLiteral("From-Upto"),
                      QStringLiteral("( ") + criteria.fromText + QLatin1Char('-') +
                          criteria.uptoText + QStringLiteral(" )")},
                     1);
    WidenToHeadings(grid);
    // The statement has three SELECTs with a period condition of their own, and each needs its own
    // set of bound values even though the dates are the same.
    const SqlPart pur = PeriodSql(QStringLiteral("Vdate"), criteria.from, criteria.upto);
    const SqlPart sale = PeriodSql(QStringLiteral("Vdate"), criteria.from, criteria.upto);
    const SqlPart ret = PeriodSql(QStringLiteral("Vdate"), criteria.from, criteria.upto);
    // Each series is summed before its computer is named, so a series billed
    // on several computers counts once.
    const QString sql =
        QStringLiteral("SELECT 1, '', '', SUM(COALESCE(Bamt, 0)) FROM Pur WHERE ") + pur.sql +
        QStringLiteral(
            " UNION ALL SELECT 2, g.SR, COALESCE((SELECT MIN(c.ComputerName) FROM ComputerSr c "
            "WHERE c.SR = g.SR), ''), g.amt FROM (SELECT SR, SUM(COALESCE(Bamt, 0)) AS amt FROM "
            "Sale WHERE ") +
        sale.sql +
        QStringLiteral(" GROUP BY SR) g UNION ALL SELECT 3, '', '', SUM(COALESCE(Bamt, 0)) FROM "
                       "SalR WHERE ") +
        ret.sql + QStringLiteral(" ORDER BY 1, 2");
    // The values are joined in the order in which the three conditions stand in the text:
    // purchases, sales, returns.
    const QList<QVariantList> rows = read.rows(sql, pur.params + sale.params + ret.params);
    double purchase = 0, returns = 0;
    QList<QVariantList> series;
    for (const QVariantList& r : rows) {
        // The first field is the tag set in the SELECT: 1 purchases, 2 a series, 3 returns. Series
        // rows are kept whole because their name and computer are needed later.
        switch (r[0].toInt()) {
        case 1: purchase = r[3].toDouble(); break;
        case 3: returns = r[3].toDouble(); break;
        default: series << r; break;
        }
    }
    int row = grid.appendRow({QStringLiteral("P"), QStringLiteral("PURCHASE AMOUNT")});
    grid.setNumber(row, 3, purchase);
    grid.styleRow(row, 1, 5, true, false, kDailyCyan);
    grid.appendRow({});
    row = grid.appendRow({QStringLiteral("Sr"), QStringLiteral("SALE AMOUNT"), QString("")});
    grid.styleRow(row, 1, 1, true, false, kDailyRed);
    // Summed here because column 3 also holds the purchase amount: with purchases of 500 and
    // series of 300 and 200, the sale total must be 500, not 1000.
    double saleTotal = 0;
    int done = 0;
    for (const QVariantList& r : series) {
        row = grid.appendRow({dailyText(r[1]), dailyText(r[2])});
        grid.setNumber(row, 3, r[3].toDouble());
        saleTotal += r[3].toDouble();
        read.writing(++done, int(series.size()));
    }
    row = grid.appendRow({QString(""), QStringLiteral("Total")});
    grid.setNumber(row, 3, saleTotal);
    grid.styleRow(row, 1, 5, true, false, kDailyWhite);
    row = grid.appendRow({QStringLiteral("Sr"), QStringLiteral("SALE RETURN AMOUNT"), QString("")});
    grid.styleRow(row, 1, 1, true, false, kDailyRed);
    row = grid.appendRow({QStringLiteral("L"), QStringLiteral("SALE RETURN AMOUNT")});
    grid.setNumber(row, 3, returns);
    grid.styleRow(row, 1, 5, true, false, kDailyCyan);
    return grid;  // the spare row is the closing empty row
}

// The switch has no default, so a compiler that checks enum switches can point out a view added
// without a template. The empty name after it covers a value outside the enum.
QString DailyReportFile(DailyView view) {
    switch (view) {
    case DailyView::SaleBills: return QStringLiteral("Billwisesale_II.rpt");
    case DailyView::SaleSeries: return QStringLiteral("BillSeriesRep.rpt");
    case DailyView::SaleUsers: return QStringLiteral("UserwiseRep.rpt");
    case DailyView::Purchase: return QStringLiteral("DailyPurchaseReport.rpt");
    case DailyView::Both: return QStringLiteral("DailySalePurchaseReport.rpt");
    }
    return {};
}

// Measured against the grid of LoadDailySaleBills, columns 1 to 10 run from the series to the cash
// amount; the card, cheque and later columns are not staged.
GridStageSpec DailySaleStageSpec(const QString& fromText, const QString& uptoText) {
    GridStageSpec spec;
    spec.datePeriod = PeriodLine(fromText, uptoText);
    spec.account = QStringLiteral("Date wise Computer Sale");
    for (int c = 1; c <= 10; ++c) spec.cols << c;
    return spec;
}
