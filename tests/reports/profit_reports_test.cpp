// Profit by bill, item, month and day, and the trading account, over one
// shop's purchases and sales, on both engines.
#include "reports/profit_reports.h"

#include <gtest/gtest.h>

#include <QFile>

#include "accounts/final_accounts.h"
#include "common/dates.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "posting/ledger_posting.h"
#include "posting/stock_recompute.h"
#include "printing/report_stream.h"
#include "profit_shop_fixture.h"
#include "reports/stock_in_hand.h"
#include "reports/trading_account.h"

namespace {

const QDate kApr1(2024, 4, 1), kMar31(2025, 3, 31);

TEST_F(ProfitShop, TheFourReportsAgreeWhereTheirRulesMeet) {
    // Margin is profit over sale value: 180 / 780 = 23.08% and 200 / 1000 = 20.00%. The bill list
    // leaves the margin of its total empty, whereas the monthly total further down works one out:
    // 380 / 1780 = 21.35%.
    const ReportGrid bills = run(LoadBillWiseProfit, period(kApr1, kMar31));
    ASSERT_EQ(bills.rowCount(), 4);
    EXPECT_EQ(row(bills, 1, 1, 7),
              "S000000001|10-Apr-2024|RAMESH TRADERS|780.00|600.00|180.00|23.08");
    EXPECT_EQ(row(bills, 2, 1, 7),
              "S000000002|15-May-2024|RAMESH TRADERS|1000.00|800.00|200.00|20.00");
    EXPECT_EQ(row(bills, 3, 1, 7), "||Total|1780.00|1400.00|380.00|");
    EXPECT_EQ(bills.cell(3, 0).back, (CellColour{255, 100, 100}));
    EXPECT_EQ(bills.cell(3, 7).back, (CellColour{255, 100, 100}));
    EXPECT_TRUE(bills.fontBold);

    ReportGrid months = run(LoadMonthlyProfit, MonthlyProfitCriteria(2024));
    ASSERT_EQ(months.rowCount(), 14);
    EXPECT_EQ(row(months, 1, 1, 5), "April - 2024|780.00|600.00|180.00|23.08");
    EXPECT_EQ(row(months, 2, 1, 5), "May - 2024|1000.00|800.00|200.00|20.00");
    EXPECT_EQ(row(months, 3, 1, 5), "June - 2024|0.00|0.00|0.00|0.00");
    EXPECT_EQ(row(months, 13, 1, 5), "Total :|1780.00|1400.00|380.00|21.35");
    EXPECT_EQ(months.cell(13, 5).back, (CellColour{100, 255, 100}));

    const ReportGrid april = days(4);
    EXPECT_EQ(row(april, 10, 1, 5), "10|780.00|600.00|180.00|23.08");

    // The two sides balance once the profit is added to the smaller one: opening 500 + purchases
    // 1600 = 2100, sales 1780 + closing 700 = 2480, and 2480 - 2100 = 380, the profit the bill
    // list reached bill by bill. The cost agrees as well: 2100 - 700 = 1400.
    const TradingAccountFigures f = trading(kApr1, kMar31);
    const ReportGrid account = TradingAccountGrid(f);
    ASSERT_EQ(account.rowCount(), 7);
    EXPECT_EQ(row(account, 1, 1, 4), "Opening Stock|500.00|Sale Values|1780.00");
    EXPECT_EQ(row(account, 3, 1, 4), "Purchase Values|1600.00|Closing Values|700.00");
    EXPECT_EQ(row(account, 4, 1, 4), "Total Values|2100.00|Total Values|2480.00");
    EXPECT_EQ(row(account, 5, 1, 4), "Gross Profit|380.00||");
    EXPECT_EQ(row(account, 6, 1, 4), "Total|2480.00|Total|2480.00");

    // The closing value is the stock in hand's cost on the last day.
    const ReportGrid stock = run(LoadStockInHandAsOn, period(kMar31, kMar31));
    EXPECT_EQ(stock.text(stock.rowCount() - 1, 7), "700.00");
}

// The ledger's profit and loss account, its stock from the batches (AvgRate
// and OPRate 0), comes to the same gross profit over the same year.
TEST_F(ProfitShop, GrossProfitIsTheLedgersOnTheSameYear) {
    db.exec(QStringLiteral("UPDATE Sale SET Samt = Bamt"));
    db.exec(QStringLiteral("UPDATE Pur SET Samt = Bamt, Acno = 'SUP1', Pamt_Type = 'Credit'"));
    db.exec(QStringLiteral("UPDATE Batch SET AvgRate = 0, OPRate = 0"));
    // The ledger's side takes its stock from the batches, so they are recomputed before anything
    // is read. The amounts and the supplier account are set first because the posting below is
    // given only bill numbers and works from the saved bills.
    UpdateAllBatchStock(db);
    Parameters params;
    params.rowFound = true;
    Warnings warnings;
    RunAction(db, [&](UnitOfWork& uow) {
        PostPurchaseLedger(db, uow, params, QStringLiteral("P00001"), warnings);
        for (const char* bill : {"S000000001", "S000000002"})
            PostSaleLedger(db, uow, params, QLatin1String(bill), warnings);
    });
    acc::StockValues stock;
    acc::TradingFigures ledger;
    // RunReportNow serves only to get a ReportRead here: the figures leave through the captured
    // variables and the grid returned is empty and unused.
    RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            stock = acc::ReadStockValues(read, 0, 0);
            ledger = acc::ReadTradingFigures(read, QDate());
            return ReportGrid();
        },
        {}, db);
    const TradingAccountFigures f = trading(kApr1, kMar31);
    EXPECT_DOUBLE_EQ(ledger.grossProfit(stock), 380);
    EXPECT_DOUBLE_EQ(
        f.closing + f.sales - f.saleReturns - (f.opening + f.purchases - f.purchaseReturns),
        ledger.grossProfit(stock));
}

TEST_F(ProfitShop, NetValuesComeFromTheViewsRules) {
    // Purchase cost: 10 x 100 less 10% is 900, less the bill's 5% is 855, and spread over 12
    // pieces, the 2 free ones included, comes to 71.25 each.
    batch("I3", "B3", 0, 100, QVariant(), QStringLiteral("P00002"));
    pur("P00002", {2024, 6, 1}, 855, 5);
    line("P", "P", "P00002", {2024, 6, 1}, "I3", "B3", 10, 2, 100, 10);
    // Sale value: 4 x 120 = 480, less 5% = 456, less 10 = 446, less 2% = 437.08, less the bill's
    // 3% = 423.97. The cost counts the 4 charged pieces and not the free one, 4 x 71.25 = 285.00,
    // which leaves a profit of 138.97.
    sale("S000000003", {2024, 6, 2}, 424, 3);
    line("S", "A", "S000000003", {2024, 6, 2}, "I3", "B3", 4, 1, 120, 5, 10, 2);
    // A bill whose lines are all missing.
    sale("S000000004", {2024, 6, 3}, 0);

    const ReportGrid bills = run(LoadBillWiseProfit, period({2024, 6, 1}, {2024, 6, 30}));
    ASSERT_EQ(bills.rowCount(), 4);
    EXPECT_EQ(row(bills, 1, 1, 7),
              "S000000003|02-Jun-2024|RAMESH TRADERS|423.97|285.00|138.97|32.78");
    EXPECT_EQ(row(bills, 2, 1, 7), "S000000004|03-Jun-2024|RAMESH TRADERS||||");

    const ReportGrid lines = billLines(QStringLiteral(" S000000003 "));
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(row(lines, 1, 1, 10),
              "S000000003|02/06/2024|ITEM I3|4-1|120.00|423.97|71.25|285.00|138.97|32.78");
    EXPECT_EQ(row(lines, 1, 11, 15), "||||B3");
    EXPECT_EQ(row(lines, 2, 4, 10), "Total:||423.97||285.00|138.97|32.78");

    const ReportGrid items =
        run(LoadDateWiseDateTotalSalePROFIT, period({2024, 6, 1}, {2024, 6, 30}));
    ASSERT_EQ(items.rowCount(), 3);
    EXPECT_EQ(row(items, 1, 1, 9), "I3|ITEM I3|4|105.99|423.97|71.25|285.00|138.97|32.78");
    EXPECT_EQ(row(items, 2, 1, 9), "|Total|4||423.97||285.00|138.97|");
    EXPECT_FALSE(items.cell(2, 5).back.has_value());
}

TEST_F(ProfitShop, EmptyRangesAndLinesBeingTypedCountNothing) {
    // A line typed at counter 2 on a saved bill, and one under the next number.
    line("S", "A", "S000000001", {2024, 4, 10}, "I1", "B1", 9, 0, 70, 0, 0, 0, "2");
    line("S", "A", "S000000005", {2024, 4, 11}, "I1", "B1", 1, 0, 70, 0, 0, 0, "2");
    // The 9 pieces typed at counter 2 would raise item I1 from its 4 pieces and 280.00, and the
    // other line would give 11 April a sale value; the reports have to leave such lines out.
    EXPECT_EQ(row(run(LoadBillWiseProfit, period(kApr1, kMar31)), 1, 4, 6), "780.00|600.00|180.00");
    EXPECT_EQ(row(run(LoadMonthlyProfit, MonthlyProfitCriteria(2024)), 1, 2, 3), "780.00|600.00");
    EXPECT_EQ(row(days(4), 10, 2, 3), "780.00|600.00");
    EXPECT_EQ(row(days(4), 11, 2, 3), "0.00|0.00");
    EXPECT_EQ(row(run(LoadDateWiseDateTotalSalePROFIT, period(kApr1, kMar31)), 1, 1, 5),
              "I1|ITEM I1|4|70.00|280.00");
    EXPECT_EQ(billLines(QStringLiteral("S000000001")).rowCount(), 4);

    // No bills in the range: the totals row at row 1.
    const ReportGrid none = run(LoadBillWiseProfit, period({2023, 1, 1}, {2023, 1, 31}));
    ASSERT_EQ(none.rowCount(), 2);
    EXPECT_EQ(row(none, 1, 1, 7), "||Total|0.00|0.00|0.00|");
    const ReportGrid noItems =
        run(LoadDateWiseDateTotalSalePROFIT, period({2023, 1, 1}, {2023, 1, 31}));
    EXPECT_EQ(row(noItems, 1, 1, 9), "|Total|0||0.00||0.00|0.00|");
    // An item code looked up as a bill: no lines, a totals row of 0.00.
    EXPECT_EQ(row(billLines(QStringLiteral("I1")), 1, 4, 10), "Total:||0.00||0.00|0.00|0.00");
}

TEST_F(ProfitShop, MonthsRunAprilToMarchOfOneFinancialYear) {
    // Of this batch's 50 and 45, the expected costs use 50 a piece in December (100 / 2) and 45 in
    // January and February (135 / 3 and 45 / 1). The unit cost is thus not the same all year, and
    // a change to the cost rule must keep both results.
    batch("I4", "B4", 0, 50, 45, QVariant());
    const struct {
        const char* bill;
        QDate day;
        double qty;
    } sales[] = {{"S000000010", {2024, 12, 5}, 2},
                 {"S000000011", {2024, 1, 5}, 2},
                 {"S000000012", {2025, 1, 5}, 3},
                 {"S000000013", {2025, 4, 1}, 1}};
    for (const auto& s : sales) {
        sale(s.bill, s.day, s.qty * 100);
        line("S", "A", s.bill, s.day, "I4", "B4", s.qty, 0, 100);
    }
    // A sale with no sale value but a cost: its loss stays out of the profit total.
    sale("S000000014", {2025, 2, 1}, 0);
    line("S", "A", "S000000014", {2025, 2, 1}, "I4", "B4", 1, 0, 0);
    // A line whose batch is gone costs nothing.
    sale("S000000015", {2025, 3, 1}, 10);
    line("S", "A", "S000000015", {2025, 3, 1}, "I9", "B9", 1, 0, 10);
    db.exec(QStringLiteral("DELETE FROM Sld WHERE Billno IN ('S000000001', 'S000000002')"));

    const ReportGrid g = run(LoadMonthlyProfit, MonthlyProfitCriteria(2024));
    EXPECT_EQ(row(g, 9, 1, 5), "December - 2024|200.00|100.00|100.00|50.00");
    EXPECT_EQ(row(g, 10, 1, 5), "January - 2025|300.00|135.00|165.00|55.00");
    EXPECT_EQ(row(g, 11, 1, 5), "February - 2025|0.00|45.00|-45.00|0.00");
    EXPECT_EQ(row(g, 12, 1, 5), "March - 2025|10.00|0.00|10.00|100.00");
    // Losses are left out of the profit total only: 100 + 165 + 10 = 275, whereas sale less cost
    // would give 510 - 280 = 230. The margin follows that 275: 275 / 510 = 53.92%. February's
    // margin is 0.00 since there is no sale value to divide by.
    EXPECT_EQ(row(g, 13, 1, 5), "Total :|510.00|280.00|275.00|53.92");
    // January 2024 belongs to the year before.
    EXPECT_EQ(row(run(LoadMonthlyProfit, MonthlyProfitCriteria(2023)), 10, 1, 2),
              "January - 2024|200.00");

    // Rows 1 to 9 are months 4 to 12 and rows 10 to 12 months 1 to 3; the total gives month 0, and
    // the headings or a row past the end give none.
    const struct {
        int row;
        std::optional<int> month;
    } drills[] = {{1, 4}, {12, 3}, {13, 0}, {14, std::nullopt}, {0, std::nullopt}};
    for (const auto& d : drills) EXPECT_EQ(ProfitMonthOfRow(g, d.row), d.month) << d.row;
    const ChartPoints chart = ProfitChart(g, 12);
    ASSERT_EQ(chart.values.size(), 12);
    EXPECT_EQ(chart.labels[8], "December - 2024");
    EXPECT_EQ(chart.values[9], 165);

    for (const char* text : {"20x4", "", "abcd"})
        EXPECT_FALSE(ProfitYear(QLatin1String(text))) << text;
    EXPECT_EQ(ProfitYear(QStringLiteral(" 2024 ")), 2024);
    const ReportGrid headings = MonthlyProfitHeadings();
    EXPECT_EQ(headings.rowCount(), 2);
    EXPECT_EQ(row(headings, 0, 1, 5), "Month|Net Sale|Net Cost|Net Profit|Net Margin%");
}

TEST_F(ProfitShop, DaysOfAMonthGatherEveryYear) {
    // This batch costs 10 a piece, so each bill of 2 at 15 is worth 30 and costs 20. Day 5 adds
    // the bills of 2023 and 2024 together: 60, 40 and a profit of 20.
    batch("I5", "B5", 0, 10, QVariant(), QVariant());
    for (const auto& [bill, day] :
         {std::pair{"S000000020", QDate(2023, 3, 5)}, std::pair{"S000000021", QDate(2024, 3, 5)},
          std::pair{"S000000022", QDate(2024, 3, 31)}}) {
        sale(bill, day, 30);
        line("S", "A", bill, day, "I5", "B5", 2, 0, 15);
    }
    // A day whose lines have rate 0: a loss left out of the profit total.
    sale("S000000023", {2024, 3, 6}, 0);
    line("S", "A", "S000000023", {2024, 3, 6}, "I5", "B5", 1, 0, 0);

    const ReportGrid march = days(3);
    ASSERT_EQ(march.rowCount(), 33);
    EXPECT_EQ(row(march, 5, 1, 5), "5|60.00|40.00|20.00|33.33");
    EXPECT_EQ(row(march, 6, 1, 5), "6|0.00|10.00|-10.00|0.00");
    // 20 from day 5 and 10 from day 31 make the 30; day 6 puts its 10 into the cost of 70, but its
    // loss does not reduce the profit. The margin is 30 / 90 = 33.33%.
    EXPECT_EQ(row(march, 32, 1, 5), "Total :|90.00|70.00|30.00|33.33");
    EXPECT_EQ(march.cell(32, 1).back, (CellColour{100, 255, 100}));
    EXPECT_EQ(row(days(4), 31, 1, 5), "31|0.00|0.00|0.00|0.00");
    const ReportGrid none = days(0);
    EXPECT_EQ(row(none, 32, 1, 5), "Total :|0.00|0.00|0.00|0.00");
    EXPECT_EQ(DateWiseProfitCaption(0), "Date Wise Profit ()");
    EXPECT_EQ(DateWiseProfitCaption(3), "Date Wise Profit (March)");

    // Day 6 is dropped although it has a cost of 10.00, so a cost alone does not get a day
    // printed. Row numbers no longer equal days after this, as day 31 moves to row 2.
    const ReportGrid printed = PrintedDays(march);
    ASSERT_EQ(printed.rowCount(), 4);  // headings, days 5 and 31, totals
    EXPECT_EQ(printed.text(1, 1), "5");
    EXPECT_EQ(printed.text(2, 1), "31");
    EXPECT_EQ(printed.text(3, 1), "Total :");
}

// The account's sides, the loss mended: a loss stands on the credit side as
// a positive amount and both totals are the larger side.
TEST(TradingAccountGridTest, ProfitLossAndNil) {
    // Columns 1 and 2 are the debit side, 3 and 4 the credit side. A profit of 600 goes under
    // debits of 400 and a loss of 600 under credits of 400, so both totals reach 1000. Zero is
    // shown as a loss of 0.00, so only a difference above zero counts as profit.
    const struct {
        double sales, purchases;
        const char *row4, *row5, *row6;
    } cases[] = {
        {1000, 400, "Total Values|400.00|Total Values|1000.00", "Gross Profit|600.00||",
         "Total|1000.00|Total|1000.00"},
        {400, 1000, "Total Values|1000.00|Total Values|400.00", "||Gross Loss|600.00",
         "Total|1000.00|Total|1000.00"},
        {0, 0, "Total Values|0.00|Total Values|0.00", "||Gross Loss|0.00", "Total|0.00|Total|0.00"},
    };
    for (const auto& c : cases) {
        TradingAccountFigures f;
        f.sales = c.sales;
        f.purchases = c.purchases;
        const ReportGrid g = TradingAccountGrid(f);
        auto text = [&](int r) {
            return QStringList{g.text(r, 1), g.text(r, 2), g.text(r, 3), g.text(r, 4)}.join('|');
        };
        EXPECT_EQ(text(4), c.row4);
        EXPECT_EQ(text(5), c.row5);
        EXPECT_EQ(text(6), c.row6);
        EXPECT_TRUE(g.cell(6, 1).bold && g.cell(6, 1).italic);
        EXPECT_EQ(g.cell(6, 1).fontSize, 12);
        EXPECT_EQ(g.cell(2, 5).back, (CellColour{255, 100, 100}));
    }
}

TEST_F(ProfitShop, StockBeforeFromAndUptoFollowTheStockRule) {
    db.exec(QStringLiteral("DELETE FROM Sld"));
    db.exec(QStringLiteral("DELETE FROM Batch"));
    db.exec(QStringLiteral("DELETE FROM Sale"));
    db.exec(QStringLiteral("DELETE FROM Pur"));
    // With the shop's rows gone, this batch of 10 at 20 is the whole stock. The sale takes 5
    // pieces, the free one included, so 5 x 20 = 100 is left both as opening and as closing.
    batch("I6", "B6", 10, 20, QVariant(), QVariant());
    sale("S000000030", {2024, 3, 31}, 0);
    line("S", "A", "S000000030", {2024, 3, 31}, "I6", "B6", 4, 1, 0);
    TradingAccountFigures f = trading(kApr1, kMar31);
    EXPECT_EQ(f.opening, 100);
    EXPECT_EQ(f.closing, 100);
    // No WHERE is needed while this is the only line. Goods sold on the From date itself still
    // belong to the opening stock, 10 x 20 = 200, because opening takes off only what moved before
    // From.
    db.exec(QStringLiteral("UPDATE Sld SET Vdate = ?"), {SqlDateParam(kApr1)});
    f = trading(kApr1, kMar31);
    EXPECT_EQ(f.opening, 200);
    EXPECT_EQ(f.closing, 100);
    // Transfers: goods sent out (Y) leave the stock, goods received (X) join it.
    line("Y", "T", "T00001", {2024, 5, 1}, "I6", "B6", 3, 0, 20);
    EXPECT_EQ(trading(kApr1, kMar31).closing, 40);
    db.exec(QStringLiteral("UPDATE Sld SET Rec_Type = 'X' WHERE Rec_Type = 'Y'"));
    EXPECT_EQ(trading(kApr1, kMar31).closing, 160);
    // Documents dated on either end count; the day after does not.
    doc("Sale", "S1", kApr1, 10);
    doc("SalR", "L1", kMar31, 1);
    doc("Pur", "P1", kMar31, 100);
    doc("Purr", "R1", kApr1, 7);
    doc("Sale", "S2", kMar31.addDays(1), 1000);
    doc("Pur", "P2", kApr1.addDays(-1), 1000);
    f = trading(kApr1, kMar31);
    EXPECT_EQ(f.sales, 10);
    EXPECT_EQ(f.saleReturns, 1);
    EXPECT_EQ(f.purchases, 100);
    EXPECT_EQ(f.purchaseReturns, 7);
}

}  // namespace
