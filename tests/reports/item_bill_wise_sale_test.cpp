// One product through the sale or purchase lines of a period.
#include "reports/item_bill_wise_sale.h"

#include <gtest/gtest.h>

#include "line_analyses_fixture.h"
#include "test_env.h"

namespace {

// The seeded shop holds sale lines only. Purchases are added by the one test that needs them,
// which keeps the sale figures of the other tests unchanged.
struct ItemBillWiseSale : ::testing::Test {
    TestInstallation inst;
    Db db;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("ItemBillWise"), kCompanyConnName,
                              schema::Store::Company);
        SeedLineAnalysisShop(db);
    }
    // Covers a test that ends early with its observer still set; the lambda would otherwise keep a
    // reference to a dead local.
    void TearDown() override { Db::setStatementObserver(nullptr); }
    // Writes one purchase as two rows: the bill in Pur, which holds the bill discount rate, and
    // its line in Sld with Rec_Type 'P', which holds the line's own discounts. Total is qty * rate
    // before any discount. An empty QVariant is stored as NULL, and a null computer leaves
    // ComputerName NULL, which marks the line as saved.
    void purchase(const char* bill, QVariant discRate, double qty, double rate, QVariant disc,
                  QVariant lotDisc, const char* tax, const char* computer = nullptr) {
        db.exec(
            QStringLiteral("INSERT INTO Pur (Billno, SR, Vdate, DISCRATE) VALUES (?, 'A', ?, ?)"),
            {QString::fromUtf8(bill), SqlDateParam(QDate(2024, 4, 10)), discRate});
        db.exec(
            QStringLiteral(
                "INSERT INTO Sld (Billno, SR, Vdate, ICode, IName, LotNo, Qnty, Rate, Total, Disc, "
                "LOTDISC, Tax, Rec_Type, ComputerName) VALUES (?, 'A', ?, 'ITM01', 'SUGAR 1KG', "
                "'8901', ?, ?, ?, ?, ?, ?, 'P', ?)"),
            {QString::fromUtf8(bill), SqlDateParam(QDate(2024, 4, 10)), qty, rate, qty * rate, disc,
             lotDisc, QString::fromUtf8(tax),
             computer ? QVariant(QString::fromUtf8(computer)) : QVariant()});
    }
};

// Z99999 has no bill row but is still listed, with empty customer cells, and it follows A00002
// despite its earlier date because the order is by bill number. The May line and the one typed at
// counter 3 stay out, so the quantity is 10 + 2 + 1 = 13 and the amount 500 + 100 + 50 = 650.
TEST_F(ItemBillWiseSale, SaleLinesOfAProductWithTheirBillsCustomer) {
    const ReportGrid g =
        RunReportNow(LoadItemBillWiseSaleLines, AnalysisApril(QStringLiteral("SUGAR 1KG")), db);
    EXPECT_EQ(AnalysisGridBody(g, 1, 10),
              (QStringList{
                  "A00001|02-Apr-2024|ITM01|SUGAR 1KG||||10|50.00|500.00",
                  "A00002|30-Apr-2024|ITM01|SUGAR 1KG||PRIYA|9811111111|2|50.00|100.00",
                  "Z99999|15-Apr-2024|ITM01|SUGAR 1KG||||1|50.00|50.00",
                  "|||||||||",
                  "||Total|||||13||650.00",
              }));
    EXPECT_EQ(g.colCount(), 15);
    // An unknown name: the empty row and the totals.
    EXPECT_EQ(AnalysisGridBody(RunReportNow(LoadItemBillWiseSaleLines,
                                            AnalysisApril(QStringLiteral("O'BRIEN")), db),
                               3, 3),
              (QStringList{"", "Total"}));
}

TEST_F(ItemBillWiseSale, PurchaseLinesTakeTheirDiscountsAndTax) {
    // The shop has only sale tax codes, so P5% is added here. P9% is left without a row on
    // purpose: its line must still appear, taxed at 0.
    db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, TaxRate) VALUES ('P5%', 5)"));
    // Discounts come off in a fixed order: 4000 less 5% is 3800, less the lot's 100 is 3700, less
    // the bill's 2% is 3626. Tax is taken on that net: 5% of 3626 is 181.30, giving 3807.30.
    purchase("P00010", 2, 100, 40, 5, 100, "P5%");
    purchase("P00011", QVariant(), 10, 42, 0, 0, "P9%");
    purchase("P00012", 0, 50, 40, 0, 0, "P5%", "TILL-2");  // still being typed
    const ReportGrid g =
        RunReportNow(LoadItemBillWisePurchaseLines, AnalysisApril(QStringLiteral("SUGAR 1KG")), db);
    EXPECT_EQ(AnalysisGridBody(g, 1, 14),
              (QStringList{
                  "P00010|10-Apr-2024|ITM01|SUGAR 1KG|8901|100|40.00|4000.00|5.00 DiscRs: "
                  "100|2|3626.00|5|181.30|3807.30",
                  "P00011|10-Apr-2024|ITM01|SUGAR 1KG|8901|10|42.00|420.00|0.00 DiscRs: "
                  "0||420.00|0|0.00|420.00",
                  "|||||||||||||",
                  "||Total|||110||4420.00|||4046.00||181.30|4227.30",
              }));
}

// The lot discount is an amount for the whole line, spread over its quantity. For -2 pieces at 40
// with 10 off, the unit rate is 40 - 10 / -2 = 45 and the net -90. A quantity of 0 has to give 0,
// since that division is impossible.
TEST_F(ItemBillWiseSale, TheNetUnitRateOfAnyQuantity) {
    struct Case {
        double qty, rate, disc, lot, bill, net;
    } cases[] = {
        {100, 40, 5, 100, 2, 3626}, {-2, 40, 0, 10, 0, -90},  // net unit rate 45
        {0, 40, 5, 100, 2, 0},      {10, 42, 0, 0, 0, 420},
        {4, 10, 0, -8, 0, 40},  // a LOTDISC below 0 takes nothing off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        EXPECT_NEAR(PurchaseLineNetTotal(c.qty, c.rate, c.disc, c.lot, c.bill), c.net, 1e-9);
    }
}

TEST_F(ItemBillWiseSale, ItemTotalsListProductsWithAQuantityAboveNil) {
    // The lambda fits the extra flag into the loader's signature; false reads the sale lines. SOAP
    // joins two bills, 6 + 8 = 14, and the rate agrees with amount over quantity, 700 / 14 = 50.
    EXPECT_EQ(AnalysisGridBody(RunReportNow(
                                   [](const ReportCriteria& c, ReportRead& r) {
                                       return LoadItemBillWiseItemTotals(false, c, r);
                                   },
                                   AnalysisApril(), db),
                               1, 5),
              (QStringList{"ITM03|SOAP|14|50.00|700.00", "ITM01|SUGAR 1KG|13|50.00|650.00",
                           "ITM02|TEA 250G|5|100.00|500.00", "|Total|32||1850.00"}));
    // A product whose lines sum to 0 is left out; its quantity is still read.
    db.exec(
        QStringLiteral(
            "INSERT INTO Sld (Billno, SR, Vdate, ICode, IName, Qnty, Total, Rec_Type, COUNTERNO) "
            "VALUES ('A00006', 'A', ?, 'ITM02', 'TEA 250G', -5, -500, 'S', 'B')"),
        {SqlDateParam(QDate(2024, 4, 5))});
    // TEA now sums to 5 - 5 = 0 and drops out, leaving 14 + 13 = 27 pieces and 700 + 650 = 1350.
    EXPECT_EQ(
        AnalysisGridBody(
            RunReportNow([](const ReportCriteria& c,
                            ReportRead& r) { return LoadItemBillWiseItemTotals(false, c, r); },
                         AnalysisApril(), db),
            2, 5),
        (QStringList{"SOAP|14|50.00|700.00", "SUGAR 1KG|13|50.00|650.00", "Total|27||1350.00"}));
}

TEST_F(ItemBillWiseSale, CustomerTotalsPerCustomerAndDay) {
    // RAMESH TRADERS bought on 2 and 15 April and so gets two rows, 10 and 1, instead of one row
    // of 11. The second comes from Z99999, whose bill row does not exist.
    const ReportGrid g = RunReportNow(LoadItemBillWiseCustomerTotals,
                                      AnalysisApril(QStringLiteral("SUGAR 1KG")), db);
    EXPECT_EQ(AnalysisGridBody(g, 1, 4),
              (QStringList{"C001|RAMESH TRADERS|10|0", "C001|RAMESH TRADERS|1|0", "C002|PRIYA|2|0",
                           "|||", "|Total|13|0"}));
    EXPECT_EQ(g.colCount(), 5);
    // Without a product: the totals alone.
    EXPECT_EQ(
        AnalysisGridBody(RunReportNow(LoadItemBillWiseCustomerTotals, AnalysisApril(), db), 2, 4),
        (QStringList{"||", "Total|0|0"}));
}

TEST_F(ItemBillWiseSale, EachViewIsOneStatement) {
    const ReportLoader loaders[] = {LoadItemBillWiseSaleLines, LoadItemBillWisePurchaseLines,
                                    [](const ReportCriteria& c, ReportRead& r) {
                                        return LoadItemBillWiseItemTotals(false, c, r);
                                    },
                                    [](const ReportCriteria& c, ReportRead& r) {
                                        return LoadItemBillWiseItemTotals(true, c, r);
                                    },
                                    LoadItemBillWiseCustomerTotals};
    for (const QString& name : {QString(), QStringLiteral("SUGAR 1KG")}) {
        int i = 0;
        for (const ReportLoader& loader : loaders) {
            // i is raised here, before the check below, so it runs from 1 to 5 there and 5 means
            // the last loader. Adding or moving a loader shifts that number.
            SCOPED_TRACE(i++);
            int statements = 0;
            Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
                if (sql.startsWith(QLatin1String("SELECT"))) ++statements;
            });
            RunReportNow(loader, AnalysisApril(name), db);
            // The observer refers to statements, which dies at the end of this pass.
            Db::setStatementObserver(nullptr);
            // Customer totals without a product read nothing.
            EXPECT_EQ(statements, name.isEmpty() && i == 5 ? 0 : 1);
        }
    }
}

TEST_F(ItemBillWiseSale, TextLayoutsAndStaging) {
    // The first flag picks the item view over the bill view, the second purchase over sale.
    const GridTextLayout items = ItemBillWiseTextLayout(true, true);
    EXPECT_EQ(items.title, "Item Wise Purchase");
    ReportGrid g(3, 8);
    g.setText(1, 1, "ITM01");
    g.setText(1, 2, QString(35, u'X'));
    g.setText(1, 3, "13");
    g.setText(1, 4, "50.00");
    g.setText(1, 5, "650.00");
    // A name longer than its column is cut, here from 35 to 30 characters, so the numbers after it
    // stay aligned. They are set to the right in widths of 6, 10 and 12.
    EXPECT_EQ(GridTextLine(g, 1, items),
              "ITM01       " + QString(30, u'X') + " " + "    13     50.00      650.00");
    EXPECT_EQ(ItemBillWiseTextLayout(false, false).title, "Bill Item Wise Sale");
    const GridStageSpec bill =
        ItemBillWiseStageSpec(false, true, "SUGAR 1KG", "01/04/2024", "30/04/2024");
    EXPECT_EQ(bill.cols.size(), 15);
    // The title is staged as a fixed text in the last column here, and at index 6 in the narrower
    // item view. Its "wise" is in small letters, unlike the title of the text layout.
    EXPECT_EQ(std::get<QString>(bill.cols.at(14)), "Bill Item wise Purchase");
    EXPECT_EQ(bill.account, "Product :SUGAR 1KG");
    EXPECT_EQ(std::get<QString>(ItemBillWiseStageSpec(true, false, "", "a", "b").cols.at(6)),
              "Item wise Sale");
}

}  // namespace
