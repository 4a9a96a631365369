/*
 * Builds month summaries of sales and purchases and the bill lists behind them. A summary row goes
 * through MonthlySaleDrill or MonthlyPurchaseDrill to a year and month, which the month loaders
 * take; ListedBill then gives the bill of a chosen row. The bill grids share the rule that makes
 * this work: column 0 holds SR and column 1 Billno, whatever the headings say. Charts read back
 * the finished summary grid, so they depend on its rows and on the totals row being last.
 */
#include "reports/monthly_bills.h"

#include <QHash>
#include <QLocale>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "reports/report_sql.h"

namespace {

const CellColour kMonthlyTotalsBack{255, 100, 255};
const CellColour kBillListTotalsBack{255, 100, 100};

QString monthlyBillsDay(const QVariant& v) {
    const QDate d = StoredDate(v);
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")) : QString();
}

// Cash when the trimmed payment type is "P".
QString monthlyBillsMode(const QVariant& v) {
    // A blank or unknown type counts as credit; " p " is cash.
    return v.toString().trimmed().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("Cash")
               : QStringLiteral("Credit");
}

void monthlyBillsAmount(ReportGrid& grid, int row, int col, const QVariant& v) {
    // A missing amount leaves the cell blank, which keeps it apart from a stored 0.
    if (!v.isNull()) grid.setNumber(row, col, v.toDouble());
}

void monthlySummaryColumns(ReportGrid& grid, bool yearShown) {
    grid.clear(2, 12);
    // Column 0 carries the year for purchases, where MonthlyPurchaseDrill reads it; sales hide it,
    // as their period fixes the years.
    if (yearShown)
        grid.setText(0, 0, QStringLiteral("Year"));
    else
        grid.hideColumn(0);
    grid.setHeadings({QStringLiteral("Month"), QStringLiteral("Amount")}, 1);
    grid.column(1).align = CellAlign::Left;
    grid.column(1).width = 2400;
    grid.column(2).align = CellAlign::Centre;
    grid.column(2).width = 2400;
    grid.fontSize = 13;
    grid.fontBold = true;
}

void monthlySummaryTotals(ReportGrid& grid) {
    TotalsSpec totals;
    totals.sums = {{2, TotalRule::Money}};
    totals.styleFrom = 1;
    totals.styleTo = 3;
    totals.back = kMonthlyTotalsBack;
    AddTotalsRow(grid, totals);
}

}  // namespace

ReportCriteria MonthlySaleCriteria(int year) {
    ReportCriteria c;
    // The year is the one in which April falls: 2024 gives 1 April 2024 to 31 March 2025.
    c.from = QDate(year, 4, 1);
    c.upto = QDate(year + 1, 3, 31);
    c.fromText = DateDMY(c.from);
    c.uptoText = DateDMY(c.upto);
    return c;
}

ReportGrid LoadMonthlySale(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    monthlySummaryColumns(grid, false);
    const SqlPart period = PeriodSql(QStringLiteral("Vdate"), criteria.from, criteria.upto);
    const QString month = dialect::monthOf(read.db().engine(), QStringLiteral("Vdate"));
    // Groups by month number alone, so the period should be at most a year: April of two years
    // would be added into one row.
    const QList<QVariantList> rows =
        read.rows(QStringLiteral("SELECT %1, SUM(Bamt) FROM Sale WHERE %2 GROUP BY %1")
                      .arg(month, period.sql),
                  period.params);
    // Months without bills have no row in the result; value(m) then gives a null, and the cell
    // stays blank.
    QHash<int, QVariant> byMonth;
    for (const QVariantList& r : rows) byMonth.insert(r.value(0).toInt(), r.value(1));
    for (int i = 0; i < 12; ++i) {
        // i = 0 gives 4, i = 8 gives 12 and i = 9 wraps to 1.
        const int m = (i + 3) % 12 + 1;  // April .. March
        const int row = grid.appendRow({MonthName(m)});
        monthlyBillsAmount(grid, row, 2, byMonth.value(m));
        read.writing(i + 1, 12);
    }
    monthlySummaryTotals(grid);
    return grid;
}

// Takes no notice of the criteria: purchases of all years are summed, one row per year and month
// that has bills.
ReportGrid LoadMonthlyPurchase(const ReportCriteria&, ReportRead& read) {
    ReportGrid grid;
    monthlySummaryColumns(grid, true);
    const Engine e = read.db().engine();
    const QString year = dialect::yearOf(e, QStringLiteral("PDate"));
    const QString month = dialect::monthOf(e, QStringLiteral("PDate"));
    // SQLite sorts nulls first and PostgreSQL last by default; the CASE puts a null year on top in
    // both.
    const QList<QVariantList> rows =
        read.rows(QStringLiteral("SELECT %1, %2, SUM(Bamt) FROM Pur GROUP BY %1, %2 "
                                 "ORDER BY CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1, %2")
                      .arg(year, month));
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row =
            grid.appendRow({r.value(0).isNull() ? QString() : QString::number(r.value(0).toInt()),
                            MonthName(r.value(1).toInt())},
                           0);
        grid.setNumber(row, 2, r.value(2).toDouble());
        read.writing(++done, int(rows.size()));
    }
    monthlySummaryTotals(grid);
    return grid;
}

ChartPoints MonthlySaleChart(const ReportGrid& grid) {
    ChartPoints p;
    // Relies on LoadMonthlySale writing twelve rows even when months are empty; the totals row
    // comes after them.
    for (int r = 1; r <= 12; ++r) {
        p.labels << grid.text(r, 1);
        p.values << NullVal(grid.text(r, 2));
    }
    return p;
}

ChartPoints MonthlyPurchaseChart(const ReportGrid& grid) {
    ChartPoints p;
    // The number of months varies, so the loop stops before the last row, which holds the totals:
    // with 5 months the points are rows 1 to 5 and the totals are row 6.
    for (int r = 1; r < grid.rowCount() - 1; ++r) {
        p.labels << grid.text(r, 1) + QLatin1Char('-') + grid.text(r, 0);
        p.values << NullVal(grid.text(r, 2));
    }
    return p;
}

std::optional<BillMonth> MonthlySaleDrill(const ReportGrid& grid, int row, int year) {
    // Three results: nothing for the heading or a blank row, a default BillMonth for text that is
    // no month, else the month with its year.
    if (row < 1 || grid.text(row, 1).isEmpty()) return std::nullopt;
    const int m = MonthNo(grid.text(row, 1));
    if (m == 0) return BillMonth{};
    // January to March belong to the next calendar year: with year 2024, March gives 2025 and
    // April 2024.
    return BillMonth{m >= 4 ? year : year + 1, m};
}

std::optional<BillMonth> MonthlyPurchaseDrill(const ReportGrid& grid, int row) {
    if (row < 1 || grid.text(row, 1).isEmpty()) return std::nullopt;
    const int m = MonthNo(grid.text(row, 1));
    if (m == 0) return BillMonth{};
    // The year comes from the row itself; a blank one reads as 0.
    return BillMonth{grid.text(row, 0).toInt(), m};
}

GridTextLayout MonthlyTextLayout(const QString& title) {
    GridTextLayout layout;
    layout.width = 77;
    layout.title = title;
    QString month = QStringLiteral("Month"), amount = QStringLiteral("Amount");
    // Both halves are 35 wide to stand over the fields of TwoColumnFields(35); change the three
    // numbers together.
    layout.headingLine = PadRight(month, 35) + PadLeft(amount, 35);
    layout.fields = TwoColumnFields(35);
    return layout;
}

namespace {

void monthlyBillsSaleColumns(ReportGrid& grid) {
    // Columns 5 to 14 are the ten amounts, in the order in which LoadSaleBillsOfMonth selects
    // them.
    grid.clear(2, 17);
    grid.setHeadings({QStringLiteral("SR "), QStringLiteral("Bill No"), QStringLiteral("Date"),
                      QStringLiteral("Mobile"), QStringLiteral("Customer"), QStringLiteral("Total"),
                      QStringLiteral("Discount"), QStringLiteral("Tax Amt"),
                      QStringLiteral("Amount"), QStringLiteral("Cash Amt"),
                      QStringLiteral("Card Amt"), QStringLiteral("Cheque Amt"),
                      QStringLiteral("Credit Amt"), QStringLiteral("Voucher Amt"),
                      QStringLiteral("Return/ Credit note Amt"),
                      QStringLiteral("Return/ Credit note no"), QStringLiteral("User Name")});
    grid.column(0).width = 500;
    grid.column(4).width = 2400;
    for (int c : {11, 13}) grid.column(c).width = 1500;
    for (int c : {14, 15}) grid.column(c).width = 2700;
}

void monthlyBillsPurColumns(ReportGrid& grid) {
    grid.clear(2, 7);
    grid.hideColumn(0);
    // The headings start at column 1, over Billno and PBillno, while the hidden column 0 keeps SR
    // for ListedBill.
    grid.setHeadings({QStringLiteral("SrNo"), QStringLiteral("BillNo"), QStringLiteral("Date"),
                      QStringLiteral("Customer"), QStringLiteral("Mode"), QStringLiteral("Amount")},
                     1);
    grid.column(4).width = 2400;
}

// SR, Billno, PBillno, Vdate, ACNAME, Pamt_type, Bamt.
const char* const kMonthlyBillsPurSelect =
    "SELECT SR, Billno, PBillno, Vdate, Acname, Pamt_type, Bamt FROM Pur WHERE ";

void monthlyBillsFillPur(ReportGrid& grid, const QList<QVariantList>& rows, ReportRead& read) {
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow(
            {r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
             monthlyBillsDay(r.value(3)), r.value(4).toString(), monthlyBillsMode(r.value(5))},
            0);
        monthlyBillsAmount(grid, row, 6, r.value(6));
        read.writing(++done, int(rows.size()));
    }
}

}  // namespace

ReportGrid LoadSaleBillsOfMonth(int year, int month, ReportRead& read) {
    ReportGrid grid;
    monthlyBillsSaleColumns(grid);
    // A month out of range skips the query, but the grid still gets its totals row; the purchase
    // list returns without one.
    if (month >= 1 && month <= 12) {
        const SqlPart days = MonthOfYearSql(QStringLiteral("s.Vdate"), year, month);
        // The order sets result columns 5 to 14, which are also the grid columns, and has to
        // follow the headings. COALESCE turns missing amounts into 0, so those cells show a
        // number.
        QStringList amounts;
        for (const char* col : {"Samt", "Discount", "TaxAmt", "Bamt", "CASHAMT", "CARDAMT",
                                "CHQAMT", "CREDTAMT", "VDISC", "DrCr"})
            amounts << QStringLiteral("COALESCE(s.%1, 0)").arg(QLatin1String(col));
        // The left join keeps bills whose account has no Head row.
        const QList<QVariantList> rows = read.rows(
            QStringLiteral(
                "SELECT s.SR, s.Billno, s.Vdate, %1, %2, %3, COALESCE(s.DRCRNO, ''), s.InvUser "
                "FROM Sale s LEFT JOIN Head h ON h.Acno = s.Acno WHERE %4 ORDER BY s.id")
                .arg(DocumentMobileSql(QStringLiteral("s"), QStringLiteral("h")),
                     DocumentCustomerSql(QStringLiteral("s")), amounts.join(QStringLiteral(", ")),
                     days.sql),
            days.params);
        int done = 0;
        for (const QVariantList& r : rows) {
            const int row = grid.appendRow(
                {r.value(0).toString(), r.value(1).toString(), monthlyBillsDay(r.value(2)),
                 r.value(3).toString().trimmed(), r.value(4).toString()},
                0);
            for (int i = 0; i < 10; ++i) grid.setNumber(row, 5 + i, r.value(5 + i).toDouble());
            grid.setText(row, 15, r.value(15).toString());
            grid.setText(row, 16, r.value(16).toString());
            read.writing(++done, int(rows.size()));
        }
    }
    TotalsSpec totals;
    // Without a label the totals row has no text in column 1, so ListedBill does not take it for a
    // bill.
    totals.label.clear();
    for (int c = 5; c <= 14; ++c) totals.sums << std::pair{c, TotalRule::Money};
    totals.styleFrom = 1;
    totals.styleTo = 15;
    totals.back = kBillListTotalsBack;
    AddTotalsRow(grid, totals);
    return grid;
}

ReportGrid LoadPurBillsOfMonth(int year, int month, ReportRead& read) {
    ReportGrid grid;
    monthlyBillsPurColumns(grid);
    if (month < 1 || month > 12) return grid;
    const SqlPart days = MonthOfYearSql(QStringLiteral("PDate"), year, month);
    monthlyBillsFillPur(
        grid,
        read.rows(QLatin1String(kMonthlyBillsPurSelect) + days.sql + QStringLiteral(" ORDER BY id"),
                  days.params),
        read);
    return grid;
}

ReportGrid LoadSaleBillsOfPeriod(const QDate& from, const QDate& upto, int cols, ReportRead& read) {
    ReportGrid grid;
    // The caller may ask for more columns, but the amount sits in column 5, so there are at least
    // 6.
    grid.clear(2, std::max(cols, 6));
    grid.hideColumn(0);
    grid.setHeadings({QStringLiteral("BillNo"), QStringLiteral("Date"), QStringLiteral("Customer"),
                      QStringLiteral("Mode"), QStringLiteral("Amount")},
                     1);
    grid.column(3).width = 2400;
    const SqlPart period = PeriodSql(QStringLiteral("Vdate"), from, upto);
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT SR, Billno, Vdate, Acname, Pamt_type, Bamt FROM Sale WHERE ") +
            period.sql + QStringLiteral(" ORDER BY Vdate, id"),
        period.params);
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow(
            {r.value(0).toString(), r.value(1).toString(), monthlyBillsDay(r.value(2)),
             r.value(3).toString(), monthlyBillsMode(r.value(4))},
            0);
        monthlyBillsAmount(grid, row, 5, r.value(5));
        read.writing(++done, int(rows.size()));
    }
    return grid;
}

ReportGrid LoadPurBillsOfPeriod(const QDate& from, const QDate& upto, ReportRead& read) {
    ReportGrid grid;
    monthlyBillsPurColumns(grid);
    const SqlPart period = PeriodSql(QStringLiteral("PDate"), from, upto);
    // Same columns and filling as the month list, but ordered by date first, then by id within a
    // day.
    monthlyBillsFillPur(grid,
                        read.rows(QLatin1String(kMonthlyBillsPurSelect) + period.sql +
                                      QStringLiteral(" ORDER BY PDate, id"),
                                  period.params),
                        read);
    return grid;
}

std::optional<BillOfRow> ListedBill(const ReportGrid& grid, int row) {
    // The range is tested before the text is read; a row without a bill number gives nothing.
    if (row < 1 || row >= grid.rowCount() || grid.text(row, 1).trimmed().isEmpty())
        return std::nullopt;
    return BillOfRow{grid.text(row, 0).trimmed(), grid.text(row, 1).trimmed()};
}

GridTextLayout BillListTextLayout(const QString& title) {
    GridTextLayout layout;
    layout.width = 77;
    layout.title = title;
    layout.fields = BillListFields();
    return layout;
}
