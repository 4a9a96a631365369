// The monthly GST table, its month by tax head and their text print, over
// the April fixture.
#include "gst/gst_monthly.h"

#include <QFile>

#include "common/parameters.h"
#include "gst/tax_recompute.h"
#include "gst_april_fixture.h"
#include "printing/report_stream.h"

namespace {

// Runs the monthly and tax head loaders against the fixture's database, flattens the grids they
// return to strings and compares them exactly, so a changed number format fails as a changed sum
// does. Tests that need other data write it first and then load a new grid. Row look-ups and chart
// points are taken from those same grids, which ties a row's position to its month or tax code.
// The print tests build on this fixture, set the global company details and read the written file
// back as bytes. The date rules are checked on their own, without a database.
struct MonthlyGst : GstAprilFixture {
    const QDate yearStart{2024, 4, 1};

    // The rows as "name|taxable|gst", the total row included.
    static QStringList table(const ReportGrid& g) {
        // Row 0 holds the headings, so the list starts at row 1: index 11 of the list is grid row
        // 12.
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r)
            out << g.text(r, 1) + QLatin1Char('|') + g.text(r, 2) + QLatin1Char('|') +
                       g.text(r, 3);
        return out;
    }
    ReportGrid months(gst::RegisterKind kind) {
        ReportCriteria c;
        // Only the start is set. The loader has to derive its twelve months from this one date, so
        // upto stays at its default.
        c.from = yearStart;
        return RunReportNow(kind == gst::RegisterKind::Sale ? gst::LoadMonthlySaleGST
                                                            : gst::LoadMonthlyPurGST,
                            c, db);
    }
    ReportGrid heads(gst::RegisterKind kind, int month) {
        // The month and year start reach the loader through the capture, so the criteria argument
        // is ignored and passed empty.
        return RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                return kind == gst::RegisterKind::Sale
                           ? gst::LoadMonthlySaleVATReport(month, yearStart, read)
                           : gst::LoadMonthlyPurVATReport(month, yearStart, read);
            },
            {}, db);
    }
    // A saved sale bill of one line on any day.
    void saleOn(const char* billno, const QDate& day, const char* tax, double taxable,
                double cgst) {
        // The tax is given once and stored as two equal halves: 1000 with 25 makes a bill of 1050
        // and shows as 50 of GST.
        header("Sale", billno, "S", day, "C01", taxable + 2 * cgst);
        line("S", billno, "S", day, "C01", {"I1", "PCS", 1, tax, taxable, 0, cgst, cgst},
             QStringLiteral("B"), QVariant());
    }
};

}  // namespace

TEST_F(MonthlyGst, SalesByMonthOfTheFinancialYearOnly) {
    // A year before, and the year's last day.
    saleOn("S000000090", QDate(2023, 4, 10), "S5%", 1000, 25);
    // The tax of 5 + 5 gives March its 10.00. The 2023 bill of 1000 must appear nowhere, although
    // it too is dated in an April.
    saleOn("S000000091", QDate(2025, 3, 31), "S5%", 200, 5);
    const ReportGrid g = months(gst::RegisterKind::Sale);
    EXPECT_EQ(g.heading(1), "Month");
    EXPECT_EQ(g.heading(2), "Taxable Values");
    EXPECT_EQ(g.heading(3), "GST Tax");
    EXPECT_EQ(g.colCount(), 12);
    EXPECT_TRUE(g.column(0).hidden());
    // Months without lines show empty cells, not 0.00. The total is 772395.24 + 200 = 772595.24,
    // with tax 38879.76 + 10 = 38889.76.
    EXPECT_EQ(table(g), QStringList({"April|772395.24|38879.76", "May||", "June||", "July||",
                                     "August||", "September||", "October||", "November||",
                                     "December||", "January||", "February||",
                                     "March|200.00|10.00", "Total :|772595.24|38889.76"}));
    // What the drill-down takes: the month, 0 on the total row.
    EXPECT_EQ(gst::MonthOfRow(g, 1), 4);
    // Rows run from April, so row 10 is nine months later: 4 + 9 = 13, which wraps to January, 1.
    EXPECT_EQ(gst::MonthOfRow(g, 10), 1);
    EXPECT_EQ(gst::MonthOfRow(g, 13), 0);
    EXPECT_EQ(g.cell(13, 4).back, (CellColour{255, 100, 255}));
    EXPECT_TRUE(g.cell(13, 1).bold);

    const gst::GstChartPoints p = gst::GstTableChart(g);
    // The total row is no chart point. This one is an assertion because the lines below read up to
    // index 11 and would run past a shorter list.
    ASSERT_EQ(p.labels.size(), 12);
    EXPECT_EQ(p.labels.first(), "April");
    EXPECT_EQ(p.labels.last(), "March");
    EXPECT_DOUBLE_EQ(p.values[0], 772395.24);
    // May's cell is blank in the grid but still has its point, with value 0, so labels and values
    // stay in step.
    EXPECT_DOUBLE_EQ(p.values[1], 0);
    EXPECT_DOUBLE_EQ(p.values[11], 200);
}

TEST_F(MonthlyGst, PurchasesCountByTheirEntryDate) {
    const ReportGrid g = months(gst::RegisterKind::Purchase);
    EXPECT_EQ(g.heading(3), "GST Amt");
    const QStringList t = table(g);
    // The 2750 is 50 at 0 % and 2700 at 12 %, and 12 % of 2700 is 324.
    EXPECT_EQ(t.first(), "April|2750.00|324.00");
    EXPECT_EQ(t.at(11), "March||");
    EXPECT_EQ(t.last(), "Total :|2750.00|324.00");
}

TEST_F(MonthlyGst, HeadsOfAMonthThenOtherCodesAddUpToTheMonth) {
    ReportGrid g = heads(gst::RegisterKind::Sale, 4);
    EXPECT_EQ(g.heading(1), "TAX HEAD");
    EXPECT_EQ(g.heading(3), "GST Amt");
    // The heads add up to April in the monthly table: 300 + 768595.24 + 3000 + 500 = 772395.24,
    // and 0 + 38429.76 + 360 + 90 = 38879.76.
    EXPECT_EQ(table(g), QStringList({"GST 0% Sale|300.00|0.00", "GST 5% Sale|768595.24|38429.76",
                                     "GST 12% Sale|3000.00|360.00", "GST 18% Sale|500.00|90.00",
                                     "Total :|772395.24|38879.76"}));
    // The look-up gives the tax code, not the name shown in the row, and an empty string for the
    // total row.
    EXPECT_EQ(gst::CodeOfRow(g, 2), "S5%");
    EXPECT_EQ(gst::CodeOfRow(g, 5), "");

    // A code that is no sale head gets its own row; both tables agree.
    saleOn("S000000095", QDate(2024, 4, 18), "OLD5", 100, 2.5);
    g = heads(gst::RegisterKind::Sale, 4);
    // Skipping the four heads leaves the added row and the total, so the code stands after the
    // heads and is counted: 772395.24 + 100 and 38879.76 + 5.
    EXPECT_EQ(table(g).mid(4), QStringList({"OLD5|100.00|5.00", "Total :|772495.24|38884.76"}));
    EXPECT_EQ(gst::CodeOfRow(g, 5), "OLD5");
    EXPECT_EQ(table(months(gst::RegisterKind::Sale)).last(), "Total :|772495.24|38884.76");

    // Month 0 (the monthly total row) and a month without lines: the heads, no figures.
    for (int month : {0, 5}) {
        // OLD5 has no row here although its bill is still saved: heads are listed without lines,
        // other codes need a line in the month. The total shows 0.00 where the heads are blank.
        EXPECT_EQ(table(heads(gst::RegisterKind::Sale, month)),
                  QStringList({"GST 0% Sale||", "GST 5% Sale||", "GST 12% Sale||",
                               "GST 18% Sale||", "Total :|0.00|0.00"}))
            << month;
    }
    const gst::GstChartPoints p = gst::GstTableChart(heads(gst::RegisterKind::Sale, 0));
    EXPECT_EQ(p.labels.size(), 4);
    EXPECT_DOUBLE_EQ(p.values[1], 0);
}

TEST_F(MonthlyGst, HeadsKeepTheirCodeAndATypeWithoutHeadsGivesTheTotalOnly) {
    // A sale head and a purchase head of one name.
    db.exec(QStringLiteral("UPDATE Tax SET TaxName = 'GST 12%' WHERE TaxCode IN ('S12%', 'P12%')"));
    const ReportGrid sale = heads(gst::RegisterKind::Sale, 4);
    // Row 3 is the third sale head. Its name now fits two codes, so the code can't be found from
    // the name alone and must come from the row itself.
    EXPECT_EQ(sale.text(3, 1), "GST 12%");
    EXPECT_EQ(gst::CodeOfRow(sale, 3), "S12%");
    const ReportGrid pur = heads(gst::RegisterKind::Purchase, 4);
    EXPECT_EQ(table(pur), QStringList({"GST 0% Purchase|50.00|0.00", "GST 12%|2700.00|324.00",
                                       "Total :|2750.00|324.00"}));
    // The same name on the purchase side leads to the purchase code.
    EXPECT_EQ(gst::CodeOfRow(pur, 2), "P12%");

    db.exec(QStringLiteral("DELETE FROM Tax WHERE TaxType = 'Purchase'"));
    // Month 0 has no lines, so with the heads gone no row for another code can appear either, and
    // the total stands alone.
    EXPECT_EQ(table(heads(gst::RegisterKind::Purchase, 0)), QStringList({"Total :|0.00|0.00"}));
    EXPECT_TRUE(gst::GstTableChart(heads(gst::RegisterKind::Purchase, 0)).labels.isEmpty());
}

TEST(GstYearStartOf, AprilOfTheYearTheDayFallsInAndTheDaysOfItsMonths) {
    EXPECT_EQ(gst::GstYearStart(QDate(2024, 4, 1)), QDate(2024, 4, 1));
    EXPECT_EQ(gst::GstYearStart(QDate(2024, 12, 31)), QDate(2024, 4, 1));
    // January to March belong to the year that began the April before, so the last day of March
    // 2025 still gives 2024.
    EXPECT_EQ(gst::GstYearStart(QDate(2025, 3, 31)), QDate(2024, 4, 1));
    EXPECT_FALSE(gst::GstYearStart(QDate()).isValid());

    const QDate start(2024, 4, 1);
    const struct {
        int month;
        // The first three months of the calendar lie in the year after the start. February shows
        // it: 28 days in 2025, where 2024 would give 29.
        QDate from, upto;
    } months[] = {{4, {2024, 4, 1}, {2024, 4, 30}},
                  {12, {2024, 12, 1}, {2024, 12, 31}},
                  {1, {2025, 1, 1}, {2025, 1, 31}},
                  {2, {2025, 2, 1}, {2025, 2, 28}},
                  {3, {2025, 3, 1}, {2025, 3, 31}}};
    for (const auto& m : months) {
        const gst::GstMonthDays d = gst::GstMonthPeriod(m.month, start);
        EXPECT_EQ(d.from, m.from) << m.month;
        EXPECT_EQ(d.upto, m.upto) << m.month;
    }
    for (int none : {0, 13, -1}) {
        const gst::GstMonthDays d = gst::GstMonthPeriod(none, start);
        // A number outside 1 to 12 gives a period that ends before it starts, so no day can lie in
        // it. Equal dates would not do, as they would still take in one day.
        EXPECT_LT(d.upto, d.from) << none;
    }
}

// Adds the global settings that the print uses. They outlive a single test, so TearDown clears the
// names and the folder for the tests that follow.
struct MonthlyGstPrint : MonthlyGst {
    void SetUp() override {
        MonthlyGst::SetUp();
        gAppFolder = inst.folder();
        gCompanyName = QStringLiteral("VAV TEST STORES");
        gCompanyAdd1 = QStringLiteral("MAIN ROAD, PUNE");
        gLeftMargin = 0;
    }
    void TearDown() override {
        // Switches the simulated write fault off here rather than in the test, because TearDown
        // runs even when an assertion ends the test early.
        SetReportWriteFaultAfterLines(-1);
        gAppFolder.clear();
        gCompanyName.clear();
        gCompanyAdd1.clear();
    }
    static QByteArray devTxt() {
        QFile f(DevTxtPath());
        // The file is opened without text mode so that the CR LF pairs survive. A file that can't
        // be opened reads as empty and fails the size check.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(MonthlyGstPrint, MonthlyTableByteForByte) {
    const ReportGrid g = months(gst::RegisterKind::Sale);
    gst::WriteGstGridPrint(g, QStringLiteral("MONTHLY GST REPORT (SALE)"),
                           gst::GstMonthPrintFields());
    const QByteArray text = devTxt();
    // Seven lines of 77 characters, fourteen of 75, one empty line and 22 line ends of two bytes:
    // 539 + 1050 + 44 = 1633.
    EXPECT_EQ(text.size(), 1633);
    ASSERT_TRUE(text.endsWith("\r\n"));
    // Dropping the last newline first keeps the split from adding an empty 23rd entry. Each line
    // keeps its carriage return, which is checked next and then cut off by the helper.
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    ASSERT_EQ(lines.size(), 22);
    for (const QByteArray& l : lines) EXPECT_TRUE(l.endsWith('\r'));
    const auto at = [&](int i) { return QString::fromLatin1(lines[i].chopped(1)); };
    const QString b31(31, ' '), rule(77, '=');
    // Centred on 77 characters: (77 - 15) / 2 = 31 on either side.
    EXPECT_EQ(at(0), b31 + "VAV TEST STORES" + b31);
    EXPECT_EQ(at(1), b31 + "MAIN ROAD, PUNE" + b31);
    EXPECT_EQ(at(2), QString(26, ' ') + "MONTHLY GST REPORT (SALE)" + QString(26, ' '));
    EXPECT_EQ(at(3), "");
    EXPECT_EQ(at(4), rule);
    // Three fields of 25 characters, the first left-aligned and the figures right-aligned, so the
    // heading ends where its figures end.
    EXPECT_EQ(at(5), "Month" + QString(20, ' ') + QString(11, ' ') + "Taxable Values" +
                         QString(18, ' ') + "GST Tax");
    EXPECT_EQ(at(6), rule);
    EXPECT_EQ(at(7), "April" + QString(20, ' ') + QString(16, ' ') + "772395.24" +
                         QString(17, ' ') + "38879.76");
    EXPECT_EQ(at(8), "May" + QString(72, ' '));
    EXPECT_EQ(at(18), "March" + QString(70, ' '));
    EXPECT_EQ(at(19), rule);
    EXPECT_EQ(at(20), "Total :" + QString(18, ' ') + QString(16, ' ') + "772395.24" +
                          QString(17, ' ') + "38879.76");
    EXPECT_EQ(at(21), rule);

    // A write that fails leaves the previous print whole.
    SetReportWriteFaultAfterLines(3);
    // Prints another table under another title, so anything it left in the file would show in the
    // comparison below.
    EXPECT_THROW(gst::WriteGstGridPrint(heads(gst::RegisterKind::Sale, 4),
                                        QStringLiteral("Monthly Head Wise GST Reports"),
                                        gst::GstMonthPrintFields()),
                 AppError);
    EXPECT_EQ(devTxt(), text);
}

TEST_F(MonthlyGstPrint, OtherWidthsAndRulesForTheLinesPrint) {
    ReportGrid g(2, 8);
    g.setHeadings({QString(), "BillNo", "Date", "Customer", "Qty"});
    // The headings start with the hidden column 0, while these values start at column 1.
    g.appendRow({"S000000003", "12-Apr-2024", "GUJARAT BULK BUYERS PRIVATE LTD", "500"});
    g.setText(g.spareRow(), 3, "Total :");
    // The customer field is 26 wide but takes 25 characters of text, which leaves a space before
    // the quantity. The date fills all of its 11.
    const QList<GridTextField> fields{{1, 11, false, 0, false, 0},
                                      {2, 11, false, 0, false, 0},
                                      {3, 26, false, 25, false, 0},
                                      {4, 5, true, 0, false, 0}};
    gst::WriteGstGridPrint(g, QStringLiteral("VAT Report"), fields, 87);
    const QList<QByteArray> lines = devTxt().chopped(1).split('\n');
    ASSERT_EQ(lines.size(), 11);
    // The width of 87 applies to the rules only. The title is still centred on 77: (77 - 10) / 2
    // is 33 after rounding down, on both sides.
    EXPECT_EQ(lines[2], QByteArray(33, ' ') + "VAT Report" + QByteArray(33, ' ') + "\r");
    EXPECT_EQ(lines[4], QByteArray(87, '=') + "\r");
    EXPECT_EQ(lines[5], "BillNo     Date       Customer                    Qty\r");
    // The name is cut after 25 characters, and the date runs straight into it because its field
    // has no room for a space.
    EXPECT_EQ(lines[7], "S000000003 12-Apr-2024GUJARAT BULK BUYERS PRIVA   500\r");
    EXPECT_EQ(lines[9], QByteArray(22, ' ') + "Total :" + QByteArray(24, ' ') + "\r");
    EXPECT_EQ(lines[10], QByteArray(87, '=') + "\r");
}
