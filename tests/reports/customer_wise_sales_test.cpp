// The customers' sales and points over a period.
#include "reports/customer_wise_sales.h"

#include <gtest/gtest.h>

#include "line_analyses_fixture.h"
#include "masters/customer_lists.h"
#include "test_env.h"

namespace {

// Checks two reports on customers, one of sales value and bill count, one of points with opening
// and balance, against four customers and eight bills that SetUp writes into a fresh company
// store. The bills are dated around the edges of April, so the expected rows show what belongs to
// the period and what falls before or after it. Both loaders go through run, which adds the filter
// to April's criteria, and the grid rows are compared as text.
struct CustomerWiseSales : ::testing::Test {
    TestInstallation inst;
    Db db;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("CustWise"), kCompanyConnName,
                              schema::Store::Company);
        const struct {
            const char *mobile, *name, *add1;
            QVariant opening;
        } customers[] = {{"9800000001", "ANITA", "MG ROAD", 50},
                         {"9800000002", "BHASKAR", "STATION ROAD", QVariant()},
                         {"9800000003", "CHETAN", "", 20},
                         {"9800000004", "DEEPA", "ANAND NAGAR", 0}};
        for (const auto& c : customers)
            db.exec(
                QStringLiteral("INSERT INTO CUSTOMER (MOBILE, CNAME, ADD1, ADD2, ADD3, OPPOINT) "
                               "VALUES (?, ?, ?, 'PUNE', '', ?)"),
                {QString::fromUtf8(c.mobile), QString::fromUtf8(c.name), QString::fromUtf8(c.add1),
                 c.opening});
        // 1 and 30 April are the first and last day of the period and must count; 20 March goes
        // into the opening points and 1 May nowhere. BHASKAR's two bills cancel out, in value and
        // in points.
        const struct {
            const char* mobile;
            QDate day;
            double bamt;
            QVariant cr, dr;
        } bills[] = {{"9800000001", {2024, 3, 20}, 1000, 10, QVariant()},
                     {"9800000001", {2024, 4, 1}, 500, 5, 0},
                     {"9800000001", {2024, 4, 30}, 250, 2, 20},
                     {"9800000002", {2024, 4, 10}, 300, 3, 0},
                     {"9800000002", {2024, 4, 10}, -300, 0, 3},
                     {"9800000004", {2024, 4, 5}, 800, 8, 0},
                     {"9800000004", {2024, 4, 6}, 200, 0, 10},
                     {"9800000004", {2024, 5, 1}, 999, 99, 0}};
        int n = 0;
        for (const auto& b : bills)
            db.exec(QStringLiteral(
                        "INSERT INTO Sale (Billno, SR, Vdate, Mobile, Bamt, PointCr, PointDr) "
                        "VALUES (?, 'A', ?, ?, ?, ?, ?)"),
                    {QStringLiteral("A%1").arg(++n, 5, 10, QLatin1Char('0')), SqlDateParam(b.day),
                     QString::fromUtf8(b.mobile), b.bamt, b.cr, b.dr});
    }
    // A test's observer refers to its local counter, so it must not stay installed after the test.
    void TearDown() override { Db::setStatementObserver(nullptr); }

    ReportGrid run(ReportLoader loader, const QString& filter = {}) {
        ReportCriteria c = AnalysisApril();
        c.filter = filter;
        return RunReportNow(loader, c, db);
    }
};

// ANITA has 500 + 250 = 750 on two bills and DEEPA 800 + 200 = 1000. BHASKAR's 300 - 300 = 0 is
// not above nil, so his two bills are missing from the total count of 4 as well.
TEST_F(CustomerWiseSales, SalesOfThePeriodAboveNil) {
    const ReportGrid g = run(LoadCustomerSale);
    EXPECT_EQ(AnalysisGridBody(g, 1, 7),
              (QStringList{"9800000001|ANITA|MG ROAD|PUNE||750|2",
                           "9800000004|DEEPA|ANAND NAGAR|PUNE||1000|2", "||||Total :|1750|4"}));
    const int t = g.rowCount() - 1;
    for (int c = 1; c <= 7; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(g.cell(t, c).bold);
        EXPECT_EQ(g.cell(t, c).fontSize, 9);
        EXPECT_EQ(g.cell(t, c).back, (CellColour{255, 200, 100}));
    }
    // One statement, however many customers and bills.
    int statements = 0;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("SELECT"))) ++statements;
    });
    run(LoadCustomerSale);
    run(LoadCustomerPoints);
    Db::setStatementObserver(nullptr);
    // Each of the two reports accounts for one statement; a query per customer would raise the
    // count.
    EXPECT_EQ(statements, 2);
    // The other list on the same statement gives the same figures.
    const CustomerSalesTable table =
        CustomerSales(db, QDate(2024, 4, 1), QDate(2024, 4, 30), QString());
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows[1].name, "DEEPA");
    EXPECT_EQ(table.rows[1].bills, 2);
    EXPECT_EQ(table.totalValue, 1750);
}

// The balance is opening plus credit less debit: ANITA has 60 + 7 - 20 = 47. It may fall below
// zero, as DEEPA's 0 + 8 - 10 = -2 does, and such a customer stays listed. The totals obey the
// same sum, 80 + 15 - 30 = 65.
TEST_F(CustomerWiseSales, PointsOpeningPeriodAndBalance) {
    // ANITA's bill before the period has no PointDr: her opening is 50 + 10.
    // BHASKAR ends at 0 and is left out; CHETAN has his opening alone.
    const ReportGrid g = run(LoadCustomerPoints);
    EXPECT_EQ(AnalysisGridBody(g, 1, 9),
              (QStringList{
                  "9800000001|ANITA|MG ROAD|PUNE||60|7|20|47", "9800000003|CHETAN||PUNE||20|0|0|20",
                  "9800000004|DEEPA|ANAND NAGAR|PUNE||0|8|10|-2", "||||Total :|80|15|30|65"}));
    EXPECT_TRUE(g.cell(4, 9).bold);
    EXPECT_EQ(g.cell(4, 1).back, (CellColour{255, 200, 100}));
}

// The filter "an" finds ANITA by name and DEEPA by her address ANAND NAGAR, whatever the case of
// the letters, but not CHETAN, where they stand at the end. The % must be taken as a plain
// character; as a wildcard it would match every customer.
TEST_F(CustomerWiseSales, TheFilterMatchesTheStartOfMobileNameOrAddress) {
    struct Case {
        const char* filter;
        QStringList sale, points;  // names listed, the totals row's ""
    } cases[] = {{"an", {"ANITA", "DEEPA", ""}, {"ANITA", "DEEPA", ""}},
                 {"98000000", {"ANITA", "DEEPA", ""}, {"ANITA", "CHETAN", "DEEPA", ""}},
                 {"O'BRIEN", {""}, {""}},
                 {"%", {""}, {""}}};
    auto names = [](const ReportGrid& g) {
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) out << g.text(r, 2);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        const ReportGrid sale = run(LoadCustomerSale, QString::fromUtf8(c.filter));
        const ReportGrid points = run(LoadCustomerPoints, QString::fromUtf8(c.filter));
        EXPECT_EQ(names(sale), c.sale);
        EXPECT_EQ(names(points), c.points);
        // No customer listed: "Total :" and empty sums.
        if (c.sale.size() == 1) {
            EXPECT_EQ(sale.text(1, 5), "Total :");
            EXPECT_EQ(sale.text(1, 6), "");
            EXPECT_EQ(points.text(1, 9), "");
        }
    }
    // A filtered listing keeps the figures of the unfiltered one.
    const ReportGrid points = run(LoadCustomerPoints, QStringLiteral("an"));
    // The totals cover the listed rows alone: without CHETAN's 20 the opening falls from 80 to 60
    // and the balance from 65 to 45.
    EXPECT_EQ(AnalysisGridBody(points, 6, 9),
              (QStringList{"60|7|20|47", "0|8|10|-2", "60|15|30|45"}));
}

}  // namespace
