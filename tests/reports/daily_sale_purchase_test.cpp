// The daily sale and purchase report's views over one month.
#include "reports/daily_sale_purchase.h"

#include <gtest/gtest.h>

#include "document_registers_fixture.h"
#include "printing/report_template.h"
#include "schema/staging_file.h"

namespace {

// Checks the views of the daily sale and purchase report over April 2024, by bill, series, user
// and purchase bill and with sales and purchases together, and then the staging of one view for
// print. Each test fills a fresh company store with fillShop, runs a loader through RunReportNow
// and compares rows as joined text. The sale views rest on the same four bills, so their totals
// must agree at 4260.00. The print test also sets up globals, and TearDown closes the staging
// connection and clears the company name.
struct DailySalePurchase : ::testing::Test, DocumentRegistersData {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("DailySP"), kCompanyConnName,
                              schema::Store::Company);
        fillShop(db);
    }
    // Runs while inst still exists, so the staging connection is closed before the test's
    // installation goes away.
    void TearDown() override {
        Db::setStatementObserver(nullptr);
        gTempConn.close();
        gCompanyName.clear();
    }
    ReportGrid run(const ReportLoader& loader, const ReportCriteria& c = april()) {
        return RunReportNow(loader, c, db);
    }
};

// The net is amount less discount plus tax less credited return: A00001 gives 1000 - 50 + 171 =
// 1121 and B00002 gives 300 + 54 - 100 = 254. Rows go by series and bill number, not by date, as
// B00001 of 30 April precedes B00002 of 20 April.
TEST_F(DailySalePurchase, BillsWiseListsEveryBillWithItsPaymentsAndTotals) {
    const ReportGrid g = run(LoadDailySaleBills);
    EXPECT_EQ(g.colCount(), 18);
    EXPECT_EQ(g.heading(15), "Return/ Credit note Amt");
    EXPECT_EQ(rowsOf(g, 1, 17),
              (QStringList{
                  "A|A00001|01-Apr-2024|9800000001|RAMESH TRADERS|1000.00|50.00|171.00|1121.00|"
                  "1121.00|0.00|0.00|0.00|0.00|0.00||ANIL",
                  "A|A00002|15-Apr-2024|9811111111|PRIYA|2000.00|0.00|360.00|2360.00|1000.00|"
                  "1360.00|0.00|0.00|0.00|0.00||SUNITA",
                  // No Head row: the bill's own mobile.
                  "B|B00001|30-Apr-2024|9822222222|WALK IN|500.00|0.00|25.00|525.00|0.00|0.00|"
                  "0.00|400.00|125.00|0.00||SUNITA",
                  "B|B00002|20-Apr-2024|9800000001|RAMESH TRADERS|300.00|0.00|54.00|254.00|"
                  "254.00|0.00|0.00|0.00|0.00|100.00|L00004|ANIL",
                  "||||Total|3800.00|50.00|610.00|4260.00|2375.00|1360.00|0.00|400.00|125.00|"
                  "100.00||"}));
    const int t = g.rowCount() - 1;
    for (int c : {1, 15}) {
        EXPECT_TRUE(g.cell(t, c).bold);
        EXPECT_EQ(g.cell(t, c).back, (CellColour{255, 100, 100}));
    }
    // The totals colour ends at column 15; column 16, the return's number, has no colour set at
    // all.
    EXPECT_FALSE(g.cell(t, 16).back.has_value());

    // One series, typed in small letters, in bill order.
    const ReportGrid b = run(LoadDailySaleBills, april(QStringLiteral("b")));
    EXPECT_EQ(rowsOf(b, 2, 2), (QStringList{"B00001", "B00002", ""}));
    // A blank series lists every series.
    EXPECT_EQ(run(LoadDailySaleBills, april(QStringLiteral(" "))).rowCount(), 6);
}

TEST_F(DailySalePurchase, SeriesAndUsersAreGroupedInOneStatement) {
    // The main database's computers: B has none, A's first by name is COUNTER1.
    const QList<ComputerSeries> computers{{"COUNTER3", "A"}, {"COUNTER1", "a"}};
    QStringList seen;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) { seen << sql; });
    // The lambda hands the computers to the loader, which otherwise takes two arguments. The small
    // "a" must match series A, or COUNTER3 would be shown instead of COUNTER1.
    const ReportGrid s = RunReportNow(
        [&](const ReportCriteria& c, ReportRead& r) { return LoadDailySaleSeries(c, r, computers); },
        april(), db);
    EXPECT_EQ(rowsOf(s, 1, 6), (QStringList{"A|COUNTER1|A00001|A00002|2|3481",
                                            "B||B00001|B00002|2|779", "|Total|||4|4260.00"}));
    EXPECT_EQ(s.cell(s.rowCount() - 1, 6).back, (CellColour{255, 255, 100}));
    EXPECT_EQ(seen.size(), 1);

    // The same nets split by user: ANIL has 1121 + 254 = 1375 and SUNITA 2360 + 525 = 2885.
    const ReportGrid u = run(LoadDailySaleUsers);
    EXPECT_EQ(rowsOf(u, 1, 3),
              (QStringList{"ANIL|2|1375", "SUNITA|2|2885", "Total|4|4260.00"}));

    // A period without bills: the totals alone.
    ReportCriteria none = april();
    none.from = QDate(2024, 6, 1);
    none.upto = QDate(2024, 6, 30);
    EXPECT_EQ(rowsOf(run(LoadDailySaleUsers, none), 1, 3), QStringList{"Total|0|0.00"});
    EXPECT_EQ(rowsOf(run(LoadDailySaleBills, none), 5, 6), QStringList{"Total|0.00"});
}

// K-101 is dated 28 March yet listed for April, so the supplier's date shown is not the one the
// period is tested on. Its net is 5000 - 100 + 882 + 18 = 5800. P00003 has no supplier name and
// still gets its row.
TEST_F(DailySalePurchase, PurchaseBillsShowTheSuppliersDate) {
    const ReportGrid g = run(LoadDailyPurchaseBills);
    EXPECT_EQ(g.colCount(), 10);
    EXPECT_EQ(rowsOf(g, 1, 9),
              (QStringList{"P00001|K-101|28-Mar-2024|KIRAN AGENCIES|5000.00|100.00|882.00|18.00|5800.00",
                           "P00003|K-150|29-Apr-2024|||0.00|0.00|200.00|200.00",
                           "|||Total|5000.00|100.00|882.00|218.00|6000.00"}));
}

// Series A has two computers here. Joining them straight to the bills would count its 3481 twice
// and bring the sale total to 7741 instead of 4260, so a series must give one row, with its first
// computer by name.
TEST_F(DailySalePurchase, BothCountsASeriesOnceWhateverItsComputers) {
    put(db, "ComputerSr", "ComputerName, SR", {"COUNTER3", "A"});
    put(db, "ComputerSr", "ComputerName, SR", {"COUNTER1", "A"});
    QStringList seen;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) { seen << sql; });
    const ReportGrid g = run(LoadDailySalePurchase);
    EXPECT_EQ(seen.size(), 1);
    // The comparison takes in row 0 as well, because the heading carries the period in this view.
    EXPECT_EQ(rowsOf(g, 1, 3, 0),
              (QStringList{"Sr|From-Upto|( 01/04/2024-30/04/2024 )", "P|PURCHASE AMOUNT|6000.00",
                           "||", "Sr|SALE AMOUNT|", "A|COUNTER1|3481.00", "B||779.00",
                           "|Total|4260.00", "Sr|SALE RETURN AMOUNT|", "L|SALE RETURN AMOUNT|100.00",
                           "||"}));
    EXPECT_EQ(g.cell(1, 5).back, (CellColour{100, 255, 255}));
    EXPECT_EQ(g.cell(3, 1).back, (CellColour{255, 100, 100}));
    EXPECT_FALSE(g.cell(3, 2).bold);
}

TEST_F(DailySalePurchase, PrintStagesTenColumnsAndKeepsTheGrid) {
    // The staging file of this installation.
    gAppFolder = inst.folder();
    OpenTempConnection();
    const Db staging = StagingConnection();
    gCompanyName = QStringLiteral("SHREE GANESH STORES");
    const ReportGrid g = run(LoadDailySaleBills);
    StageGridRows(staging, g, DailySaleStageSpec(QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")));
    const QList<StagingRow> rows = ReadStagingRows(staging, QStringLiteral("TEMPREP"), {});
    ASSERT_EQ(rows.size(), 5);  // four bills and the closing row
    // Grid columns 1 to 10 land in COL1 to COL10, so COL1 is the series and not grid column 0.
    QStringList first;
    for (const char* col : {"COL1", "COL2", "COL3", "COL4", "COL5", "COL6", "COL7", "COL8", "COL9",
                            "COL10", "ACCOUNT", "DATEPERIOD"})
        first << rows[0][QLatin1String(col)];
    EXPECT_EQ(first, (QStringList{"A", "A00001", "01-Apr-2024", "9800000001", "RAMESH TRADERS",
                                  "1000.00", "50.00", "171.00", "1121.00", "1121.00",
                                  "Date wise Computer Sale", "( 01/04/2024 To 30/04/2024 )"}));
    // Staging must not cut the grid itself down to the ten printed columns.
    EXPECT_EQ(g.colCount(), 18);
    EXPECT_EQ(DailyReportFile(DailyView::SaleUsers), "UserwiseRep.rpt");
}

}  // namespace
