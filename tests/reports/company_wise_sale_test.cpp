// The sale lines by company, category and category group, as the screen runs them.
#include "reports/company_wise_sale.h"

#include <gtest/gtest.h>

#include "line_analyses_fixture.h"
#include "test_env.h"

namespace {

// Checks the company-wise sale report against a small seeded shop, both as a listing of single
// lines and as totals per item. Each test gets a fresh company store filled by
// SeedLineAnalysisShop, runs a loader through RunReportNow with April's criteria and compares grid
// cells as joined text. Row 0 of a grid is the heading, so the rows are read from 1. Tests that
// need other data change the store first and then run the report.
struct CompanyWiseSale : ::testing::Test {
    TestInstallation inst;
    Db db;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("CompanyWise"), kCompanyConnName,
                              schema::Store::Company);
        SeedLineAnalysisShop(db);
    }
    // The observer is static and outlives the test, while the lambda a test installs refers to a
    // local counter that is gone by then.
    void TearDown() override { Db::setStatementObserver(nullptr); }

    ReportGrid lines(CompanyWiseBy by, const QString& name = {}) {
        return RunReportNow(
            [by](const ReportCriteria& c, ReportRead& r) { return LoadCompanyWiseLines(by, c, r); },
            AnalysisApril(name), db);
    }
    ReportGrid totals(CompanyWiseBy by, const QString& name = {}) {
        return RunReportNow([by](const ReportCriteria& c,
                                 ReportRead& r) { return LoadCompanyWiseItemTotals(by, c, r); },
                            AnalysisApril(name), db);
    }
};

// Rows follow the bill number, not the date: A00002 of 30 April stands before A00006 of 5 April.
// Tax is rounded per line, 396.90 at 18% giving 71.44, and the totals row adds those rounded
// cells: 22.50 + 71.44 + 5.00 + 72.00 + 2.50 = 173.44.
TEST_F(CompanyWiseSale, TheListingValuesEachCountedLineAndSumsTheShownCells) {
    const ReportGrid g = lines(CompanyWiseBy::Company);
    EXPECT_EQ(
        AnalysisGridBody(g, 1, 13),
        (QStringList{
            "A00001|02-Apr-2024|ITM01|SUGAR 1KG|10|0|50.00|0.00|450.00|5.00|22.50|472.50|TATA",
            "A00001|02-Apr-2024|ITM02|TEA 250G|5|1|100.00|10.00|396.90|18.00|71.44|468.34|TATA",
            // No Disc counts 0; a tax code without a row is taxed at 0.
            "A00002|30-Apr-2024|ITM03|SOAP|6|0|50.00|0.00|300.00|0.00|0.00|300.00|HUL",
            "A00002|30-Apr-2024|ITM01|SUGAR 1KG|2|0|50.00|0.00|100.00|5.00|5.00|105.00|TATA",
            "A00006|05-Apr-2024|ITM03|SOAP|8|0|50.00|0.00|400.00|18.00|72.00|472.00|HUL",
            "Z99999|15-Apr-2024|ITM01|SUGAR 1KG|1|0|50.00|0.00|50.00|5.00|2.50|52.50|TATA",
            "|||Total|32|1|0.00|0.00|1696.9|0.00|173.44|1870.34|",
        }));
    EXPECT_EQ(g.heading(13), "Company");
    // Column 0 is hidden, which is why the body is compared from column 1; the totals row styles
    // it all the same, so the loop below starts at 0.
    EXPECT_TRUE(g.column(0).hidden());
    const int t = g.rowCount() - 1;
    for (int c = 0; c <= 13; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(g.cell(t, c).bold);
        EXPECT_EQ(g.cell(t, c).fontSize, 10);
        EXPECT_EQ(g.cell(t, c).back, (CellColour{204, 204, 255}));
    }
}

// The quantities follow from the full listing: HUL has 6 + 8 = 14 and FOOD 10 + 5 + 2 + 1 = 18. A
// name of blanks must not be trimmed to an empty one, which would list every line, and the
// apostrophe in O'BRIEN must reach the query as data rather than end a text literal.
TEST_F(CompanyWiseSale, ANameLimitsTheListing) {
    struct Case {
        CompanyWiseBy by;
        const char* name;
        QStringList bills;  // column 1 of the rows, the totals row's empty
        const char* qty;
    } cases[] = {
        {CompanyWiseBy::Company, "HUL", {"A00002", "A00006", ""}, "14"},
        {CompanyWiseBy::Category, "BEVERAGES", {"A00001", ""}, "5"},
        {CompanyWiseBy::CategoryGroup, "FOOD", {"A00001", "A00001", "A00002", "Z99999", ""}, "18"},
        // Blanks are taken as given and find nothing: the sums stay empty.
        {CompanyWiseBy::Company, "  ", {""}, ""},
        {CompanyWiseBy::Company, "O'BRIEN", {""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportGrid g = lines(c.by, QString::fromUtf8(c.name));
        QStringList bills;
        for (int r = 1; r < g.rowCount(); ++r) bills << g.text(r, 1);
        EXPECT_EQ(bills, c.bills);
        const int t = g.rowCount() - 1;
        EXPECT_EQ(g.text(t, 4), "Total");
        EXPECT_EQ(g.text(t, 5), c.qty);
        // Rate and tax percentage are not summed, so they show a fixed 0.00 even when no line was
        // found and the quantity is empty.
        EXPECT_EQ(g.text(t, 7), "0.00");
        EXPECT_EQ(g.text(t, 10), "0.00");
    }
    EXPECT_EQ(lines(CompanyWiseBy::Category).heading(13), "Category");
}

TEST_F(CompanyWiseSale, ItemTotalsByCompany) {
    const ReportGrid g = totals(CompanyWiseBy::Company);
    EXPECT_EQ(AnalysisGridBody(g, 0, 7),
              (QStringList{
                  "|HUL||||||", "ITM03|SOAP|6|0|300.00||0.00|300.00",
                  "ITM03|SOAP|8|0|400.00|18|72.00|472.00", "|TOTAL|14|0|700.00||72.00|772.00",
                  "|TATA||||||", "ITM01|SUGAR 1KG|13|0|600.00|5|30.00|630.00",
                  "ITM02|TEA 250G|5|1|396.90|18|71.44|468.34", "|TOTAL|18|1|996.90||101.44|1098.34",
                  "|TOTAL|32|1|1696.90||173.44|1870.34",
                  "|||||||",  // the spare row
              }));
    // Rows 1 and 5 are the company names, 4 and 8 their totals and 9 the grand total.
    for (int r : {1, 4, 5, 8, 9}) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(g.cell(r, 7).bold);
        EXPECT_EQ(g.cell(r, 0).back, (CellColour{173, 216, 230}));
        EXPECT_EQ(g.cell(r, 0).fontSize, 10);
    }
    EXPECT_FALSE(g.cell(2, 1).bold);
    EXPECT_EQ(g.column(1).width, 6500);
}

TEST_F(CompanyWiseSale, ItemTotalsShowAGroupOnceAndOnlyWithACountedSaleLine) {
    // An item of another company with only a line still being typed at a
    // counter, and one of TATA's in other letters with no lines at all.
    db.exec(
        QStringLiteral("INSERT INTO Product (ICode, IName, IGroup, Company) VALUES "
                       "('ITM04', 'MILK', 'DAIRY', 'NESTLE'), "
                       "('ITM05', 'SALT', 'GROCERY', 'tata')"));
    // This line carries a saved bill's number and an April date, so a condition on number and
    // period alone would count it and add a NESTLE or DAIRY block.
    db.exec(QStringLiteral("INSERT INTO Sld (Billno, SR, Vdate, ICode, IName, Rec_Type, COUNTERNO, "
                           "Qnty, Rate, Total) VALUES ('A00001', 'A', ?, 'ITM04', 'MILK', 'S', "
                           "'1', 1, 10, 10)"),
            {SqlDateParam(QDate(2024, 4, 2))});
    for (const CompanyWiseBy by : {CompanyWiseBy::Company, CompanyWiseBy::Category}) {
        const ReportGrid g = totals(by);
        QStringList blocks;
        // A block's heading has a name but no item code, as do the TOTAL rows, which are skipped
        // by their text. Upper case makes the check independent of whether TATA or tata is shown.
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.text(r, 0).isEmpty() && !g.text(r, 1).isEmpty() && g.text(r, 1) != "TOTAL")
                blocks << g.text(r, 1).toUpper();
        EXPECT_EQ(blocks, by == CompanyWiseBy::Company
                              ? QStringList({"HUL", "TATA"})
                              : QStringList({"BEVERAGES", "GROCERY", "PERSONAL CARE"}));
    }
}

TEST_F(CompanyWiseSale, ItemTotalsOfACategoryGroupKeepEveryCategoryAndOneStatementForTheItems) {
    int statements = 0;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("SELECT"))) ++statements;
    });
    const ReportGrid g = totals(CompanyWiseBy::CategoryGroup, QStringLiteral("FOOD"));
    Db::setStatementObserver(nullptr);
    // A query per group would make four here, one for the list and one for each of the three
    // categories.
    EXPECT_EQ(statements, 2);  // the groups, then every group's items
    // SNACKS has no counted line in April but keeps its heading and a zero TOTAL when a category
    // group is asked for.
    EXPECT_EQ(AnalysisGridBody(g, 1, 7), (QStringList{
                                             "GROCERY||||||",
                                             "SUGAR 1KG|13|0|600.00|5|30.00|630.00",
                                             "TOTAL|13|0|600.00||30.00|630.00",
                                             "BEVERAGES||||||",
                                             "TEA 250G|5|1|396.90|18|71.44|468.34",
                                             "TOTAL|5|1|396.90||71.44|468.34",
                                             "SNACKS||||||",
                                             "TOTAL|0|0|0.00||0.00|0.00",
                                             "TOTAL|18|1|996.90||101.44|1098.34",
                                             "||||||",
                                         }));
    // A name matching nothing: the grand TOTAL alone.
    EXPECT_EQ(AnalysisGridBody(totals(CompanyWiseBy::Category, QStringLiteral("O'BRIEN")), 1, 2),
              (QStringList{"TOTAL|0", "|"}));
    // A category sold only outside the period keeps its empty block.
    db.exec(QStringLiteral(
        "UPDATE Sld SET ICode = 'ITM02', IName = 'TEA 250G' WHERE Billno = 'A00009'"));
    // Sales are grouped by the category the product has now, so the April tea sale moves from
    // BEVERAGES to SNACKS with this update.
    db.exec(QStringLiteral("UPDATE Product SET IGroup = 'SNACKS' WHERE ICode = 'ITM02'"));
    const ReportGrid c = totals(CompanyWiseBy::Category);
    QStringList names;
    for (int r = 1; r < c.rowCount(); ++r) names << c.text(r, 1);
    EXPECT_EQ(names, (QStringList{"GROCERY", "SUGAR 1KG", "TOTAL", "PERSONAL CARE", "SOAP", "SOAP",
                                  "TOTAL", "SNACKS", "TEA 250G", "TOTAL", "TOTAL", ""}));
}

// The period line is built from the two dates as given; later calls pass plain letters, so the
// spec does not need real dates.
TEST_F(CompanyWiseSale, TheTemplateStagesTheRowsWithTheTitleOfTheOption) {
    const GridStageSpec listing = CompanyWiseStageSpec(
        CompanyWiseBy::Company, false, QStringLiteral("TATA"), "01/04/2024", "30/04/2024");
    EXPECT_EQ(listing.account, "Company/Category  :  TATA");
    EXPECT_EQ(listing.datePeriod, "( 01/04/2024 To 30/04/2024 )");
    EXPECT_EQ(std::get<QString>(listing.cols.at(6)), "Company wise Sale");
    const GridStageSpec items =
        CompanyWiseStageSpec(CompanyWiseBy::Category, true, QString(), "a", "b");
    EXPECT_EQ(items.account, "Product :");
    EXPECT_EQ(std::get<QString>(items.cols.at(6)), "Category wise Sale");
    EXPECT_EQ(
        std::get<QString>(
            CompanyWiseStageSpec(CompanyWiseBy::CategoryGroup, false, "", "a", "b").cols.at(6)),
        "Company wise Sale");
}

// SNACKS is offered although it has no counted sale in April, so the list does not depend on the
// period's sales.
TEST_F(CompanyWiseSale, TheNameLists) {
    EXPECT_EQ(CompanyWiseNames(db, CompanyWiseBy::Company), (QStringList{"HUL", "TATA"}));
    EXPECT_EQ(CompanyWiseNames(db, CompanyWiseBy::Category),
              (QStringList{"BEVERAGES", "GROCERY", "PERSONAL CARE", "SNACKS"}));
    EXPECT_EQ(CompanyWiseNames(db, CompanyWiseBy::CategoryGroup), (QStringList{"FOOD"}));
}

}  // namespace
