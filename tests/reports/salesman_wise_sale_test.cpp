// The salesman-wise sale: the lines of a salesman's bills, or one row per bill.
#include "reports/salesman_wise_sale.h"

#include <gtest/gtest.h>

#include "line_analyses_fixture.h"
#include "test_env.h"

namespace {

struct SalesmanWiseSale : ::testing::Test {
    TestInstallation inst;
    Db db;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("SmanWise"), kCompanyConnName,
                              schema::Store::Company);
        SeedLineAnalysisShop(db);
    }
    void TearDown() override { Db::setStatementObserver(nullptr); }
};

TEST_F(SalesmanWiseSale, ItemWiseListsTheLinesOfTheSalesmansBillsByDate) {
    const ReportGrid g =
        RunReportNow(LoadSalesmanItemWise, AnalysisApril(QStringLiteral("S01")), db);
    // The total row adds 10 + 5 + 8 = 23 and 500 + 500 + 400 = 1400.00; its rate stays empty,
    // since a sum of rates means nothing.
    EXPECT_EQ(AnalysisGridBody(g, 1, 6), (QStringList{
                                             "A00001|02-Apr-2024|SUGAR 1KG|10|50.00|500.00",
                                             "A00001|02-Apr-2024|TEA 250G|5|100.00|500.00",
                                             "A00006|05-Apr-2024|SOAP|8|50.00|400.00",
                                             "||Total|23||1400.00",
                                         }));
    // Three lines put the total in row 4, which is expected to look like a plain row.
    EXPECT_FALSE(g.cell(4, 3).bold);
    EXPECT_FALSE(g.cell(4, 3).back);
    // The box cleared: every salesman's bills, each bill read once.
    int statements = 0;
    // The lambda refers to the local count, and the observer is reset right after the load so that
    // later queries neither add to it nor outlive it.
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("SELECT"))) ++statements;
    });
    const ReportGrid all =
        RunReportNow(LoadSalesmanItemWise, AnalysisApril(QStringLiteral("  ")), db);
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(statements, 1);
    QStringList bills;
    for (int r = 1; r < all.rowCount(); ++r) bills << all.text(r, 1);
    // Two blanks act as a cleared box, which brings in A00002. It follows A00006, so the bill
    // number does not set the order; the last empty entry is the total row.
    EXPECT_EQ(bills, (QStringList{"A00001", "A00001", "A00006", "A00002", "A00002", ""}));
    // No bill in the period.
    EXPECT_EQ(
        AnalysisGridBody(
            RunReportNow(LoadSalesmanItemWise, AnalysisApril(QStringLiteral("O'BRIEN")), db), 3, 6),
        (QStringList{"Total|0||0.00"}));
}

TEST_F(SalesmanWiseSale, BillWiseListsTheBillsAnEmptyRowAndTheTotals) {
    const ReportGrid g =
        RunReportNow(LoadSalesmanBillWise, AnalysisApril(QStringLiteral("S01")), db);
    // In the first row 1000.00 - 50.00 + 171.00 = 1121.00, and with the 400.00 of A00006 the last
    // column totals 1521.00.
    EXPECT_EQ(AnalysisGridBody(g, 1, 7),
              (QStringList{
                  "A00001|02-Apr-2024|RAMESH TRADERS|1000.00|50.00|171.00|1121.00",
                  "A00006|05-Apr-2024|WALK IN|400.00|||400.00",
                  "||||||",
                  "||Total|1400.00|50.00|171.00|1521.00",
              }));
    // Without bills the empty row and the total row both remain, and the totals print as 0.00
    // rather than as empty cells.
    EXPECT_EQ(
        AnalysisGridBody(
            RunReportNow(LoadSalesmanBillWise, AnalysisApril(QStringLiteral("NONE")), db), 3, 7),
        (QStringList{"||||", "Total|0.00|0.00|0.00|0.00"}));
}

TEST_F(SalesmanWiseSale, TheTextLinesAndTheStaging) {
    const GridTextLayout layout = SalesmanWiseTextLayout();
    EXPECT_EQ(layout.width, 97);
    EXPECT_EQ(layout.title, "Bill Item Wise Sale");
    const ReportGrid bills =
        RunReportNow(LoadSalesmanBillWise, AnalysisApril(QStringLiteral("S01")), db);
    // The date's 11 characters fill their column, so the name follows without a gap.
    EXPECT_EQ(GridTextLine(bills, 1, layout),
              "A00001      02-Apr-2024RAMESH TRADERS                1000.00     50.00      171.00  "
              "   1121.00");
    const ReportGrid items =
        RunReportNow(LoadSalesmanItemWise, AnalysisApril(QStringLiteral("S01")), db);
    // One layout serves both grids. An item row has nothing for the seventh column, so the line
    // ends in that column's 12 blanks, where the bill line has 1121.00 aligned right.
    EXPECT_EQ(GridTextLine(items, 1, layout),
              "A00001      02-Apr-2024SUGAR 1KG                          10     50.00      500.00" +
                  QString(12, u' '));

    const GridStageSpec item =
        SalesmanWiseStageSpec(false, QStringLiteral("S01"), "01/04/2024", "30/04/2024");
    // The match is exact down to case: Sman item-wise, SMan bill-wise.
    EXPECT_EQ(item.account, "Sman :S01");
    // std::get throws when the variant holds the other type, so these checks also pin that
    // item-wise stages a text in this place and bill-wise a number.
    EXPECT_EQ(std::get<QString>(item.cols.at(6)), "Item SMan wise Sale");
    const GridStageSpec bill =
        SalesmanWiseStageSpec(true, QStringLiteral("S01"), "01/04/2024", "30/04/2024");
    EXPECT_EQ(bill.account, "SMan :S01");
    EXPECT_EQ(std::get<int>(bill.cols.at(6)), 7);
}

}  // namespace
