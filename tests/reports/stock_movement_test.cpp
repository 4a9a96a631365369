// Stock movement over a period per item, per category and per master
// category, on the StockTruth lines with rates on some lines.
#include <gtest/gtest.h>

#include "reports/stock_movement.h"
#include "stock_truth.h"

namespace {

struct StockMovementTest : StockTruth {
    void SetUp() override {
        // The base has to seed its lines first, or the rate updates below would find no rows.
        StockTruth::SetUp();
        // No bill of TEA002 is listed, so its lines keep no rate of their own. Its expected rates,
        // 80.00 and 95.00, are those of its batch, which covers the fallback.
        const struct {
            const char* bill;
            double rate;
        } rates[] = {{"P00001", 95},     {"P00002", 88},     {"P00003", 19},
                     {"S000000001", 120}, {"S000000002", 120}, {"S000000003", 110},
                     {"S000000004", 25}};
        for (const auto& r : rates)
            db.exec(QStringLiteral("UPDATE Sld SET Rate = ? WHERE Billno = ?"), {r.rate, r.bill});
    }
    void seedCategories() {
        // Codes are made different from names, so a mix-up of the two would show in the CODE
        // column.
        db.exec(QStringLiteral("UPDATE IGroup SET GCode = CASE GName WHEN 'BEVERAGES' THEN "
                               "'BEV001' WHEN 'GRAINS' THEN 'GRA002' ELSE 'TOI003' END"));
        // A category with no items, which must still give a row of zeros in the category report.
        db.exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES ('DAI004', 'DAIRY')"));
        // GCode here holds the category's name. BEVERAGES is put under two masters on purpose, so
        // that its items count in both.
        db.exec(QStringLiteral(
            "INSERT INTO GCategory (GCode, MGName) VALUES ('BEVERAGES', 'FMCG'), "
            "('TOILETRIES', 'FMCG'), ('GRAINS', 'STAPLES'), ('BEVERAGES', 'STAPLES')"));
    }
    ReportGrid run(const ReportLoader& loader, const QString& filter = {}, bool purRate = false,
                   QDate from = {2025, 2, 1}, QDate upto = {2025, 2, 28}) {
        ReportCriteria c;
        c.from = from;
        c.upto = upto;
        c.filter = filter;
        // Without this option the report uses the average rate.
        if (purRate) c.options << kStockPurRate;
        return RunReportNow(loader, c, db);
    }
};

QStringList movementRows(const ReportGrid& g, int fromCol, bool withTotals = true) {
    QStringList out;
    // Leaving out the totals shortens the loop by the last row; the heading row is skipped either
    // way.
    for (int r = 1; r < g.rowCount() - (withTotals ? 0 : 1); ++r) {
        QStringList cells;
        for (int c = fromCol; c <= 22; ++c) cells << g.text(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

TEST_F(StockMovementTest, ItemRowsFollowTheStockRuleWithRatesAndTotals) {
    const ReportGrid g = run(LoadStockDetail);
    ASSERT_EQ(g.colCount(), 23);
    // TEA001 shows the path of a row: opening 24 + 2 + 4 = 30, valued at 30 x 95 = 2850. From that
    // go 3 and 1.5, and the adjustment of -2 is added with its sign, which leaves 23.5 and 23.5 x
    // 95 = 2232.50. Totals leave the rate columns empty, since rates do not add up.
    EXPECT_EQ(movementRows(g, 1),
              (QStringList{
                  "TEA001|ASSAM TEA 250G|BEVERAGES|TATA|24|2|0|4|0|30|95.00|2850.00|0|120.00|0.00|"
                  "3|1.5|0|-2|23.5|95.00|2232.50",
                  "RIC001|BASMATI RICE 1KG|GRAINS|INDIA GATE|12.5|0|10|0|0|22.5|88.00|1980.00|"
                  "2.75|110.00|302.50|0|0|0|0|19.75|88.00|1738.00",
                  "SOP001|BATH SOAP 75G|TOILETRIES|HUL|0|0|5|0|0|5|19.00|95.00|0|25.00|0.00|0|0|"
                  "0|0|5|19.00|95.00",
                  "TEA002|GREEN TEA 100G|BEVERAGES|LIPTON|5|0|0|0|6|11|80.00|880.00|0|95.00|0.00|"
                  "0|0|0|0|11|80.00|880.00",
                  "||||41.5|2|15|4|6|68.5||5805|2.75||302.5|3|1.5|0|-2|59.25||4945.5"}));
    EXPECT_EQ(g.heading(20), QStringLiteral("CLOSING"));
    EXPECT_TRUE(g.column(0).hidden());
    for (int c = 1; c <= 22; ++c) {
        // Column 13 lies between green columns but is not green itself.
        const bool green = c == 10 || c == 11 || c == 12 || c == 14 || c == 15;
        EXPECT_EQ(g.cell(1, c).back == CellColour({0, 255, 0}), green) << c;
        EXPECT_TRUE(g.cell(5, c).bold) << c;
        EXPECT_EQ(g.cell(5, c).back, (CellColour{255, 255, 100})) << c;
        EXPECT_EQ(g.cell(5, c).fontSize, 10) << c;
    }
}

TEST_F(StockMovementTest, PurRateChangesOnlyTheRatesAndValues) {
    const ReportGrid avg = run(LoadStockDetail);
    const ReportGrid pur = run(LoadStockDetail, {}, true);
    QStringList assam;
    for (int c : {11, 12, 14, 15, 21, 22}) assam << pur.text(1, c);
    // The purchase rate is the plain mean of the two batches, (100 + 104) / 2 = 102, and the sale
    // rate (120 + 125) / 2 = 122.50. The quantities stay, so the values become 30 x 102 = 3060 and
    // 23.5 x 102 = 2397.
    EXPECT_EQ(assam, (QStringList{"102.00", "3060.00", "122.50", "0.00", "102.00", "2397.00"}));
    // 3060 + 2025 + 100 + 880, each item at its purchase rate.
    EXPECT_EQ(pur.text(5, 12), QStringLiteral("6065"));
    EXPECT_EQ(pur.text(5, 22), QStringLiteral("5154.5"));
    for (int r = 1; r < avg.rowCount(); ++r)
        for (int c = 1; c <= 22; ++c)
            if (c != 11 && c != 12 && c != 14 && c != 15 && c != 21 && c != 22) {
                EXPECT_EQ(pur.text(r, c), avg.text(r, c)) << r << "," << c;
            }
}

TEST_F(StockMovementTest, PeriodEdgesAndFilter) {
    // From after Upto: no movement, closing equals opening.
    const ReportGrid none = run(LoadStockDetail, {}, false, {2025, 3, 1}, {2025, 2, 1});
    for (int r = 1; r < none.rowCount() - 1; ++r) {
        for (int c : {6, 7, 8, 9, 13, 16, 17, 18, 19}) EXPECT_EQ(none.text(r, c), "0") << r << c;
        // With nothing between the dates, the closing figure has only the opening one to start
        // from.
        EXPECT_EQ(none.text(r, 20), none.text(r, 5));
    }
    // A prefix of the name, category or company; escaped, bound.
    const struct {
        const char* filter;
        QStringList codes;
    } cases[] = {{"gr", {"RIC001", "TEA002"}},
                 {"hu", {"SOP001"}},
                 {"TEA", {}},
                 {"O'BRIEN", {}},
                 {"%", {}}};
    for (const auto& k : cases) {
        const ReportGrid g = run(LoadStockDetail, QString::fromLatin1(k.filter));
        QStringList codes;
        for (int r = 1; r < g.rowCount() - 1; ++r) codes << g.text(r, 1);
        EXPECT_EQ(codes, k.codes) << k.filter;
    }
    // No item: the totals row is row 1, styled and empty.
    const ReportGrid empty = run(LoadStockDetail, QStringLiteral("ZZZ"));
    ASSERT_EQ(empty.rowCount(), 2);
    for (int c = 1; c <= 22; ++c) {
        // The totals are blank here, not 0.
        EXPECT_EQ(empty.text(1, c), QString()) << c;
        EXPECT_TRUE(empty.cell(1, c).bold) << c;
    }
}

TEST_F(StockMovementTest, CategoryAndMasterRowsSumTheItems) {
    seedCategories();
    const ReportGrid cat = run(LoadStockByCategory);
    // BEV001 adds TEA001 and TEA002: opening 24 + 5 = 29, value 2850 + 880 = 3730. The rate
    // columns are empty, as one rate cannot stand for several items.
    EXPECT_EQ(movementRows(cat, 2, false),
              (QStringList{
                  "BEV001|BEVERAGES||29|2|0|4|6|41||3730.00|0||0.00|3|1.5|0|-2|34.5||3112.50",
                  "DAI004|DAIRY||0|0|0|0|0|0||0.00|0||0.00|0|0|0|0|0||0.00",
                  "GRA002|GRAINS||12.5|0|10|0|0|22.5||1980.00|2.75||302.50|0|0|0|0|19.75||1738.00",
                  "TOI003|TOILETRIES||0|0|5|0|0|5||95.00|0||0.00|0|0|0|0|5||95.00"}));
    EXPECT_EQ(cat.heading(2), QStringLiteral("CODE"));
    EXPECT_EQ(cat.heading(1), QString());
    for (int c : {0, 11, 14, 21}) EXPECT_TRUE(cat.column(c).hidden()) << c;
    for (int c : {1, 2, 3, 4, 12, 22}) EXPECT_FALSE(cat.column(c).hidden()) << c;
    for (int c = 1; c <= 22; ++c) {
        const bool green = c == 10 || c == 11 || c == 12 || c == 15;
        EXPECT_EQ(cat.cell(1, c).back == CellColour({0, 255, 0}), green) << c;
    }
    // Each item belongs to one category, so this total equals that of the item report.
    EXPECT_EQ(cat.text(5, 12), QStringLiteral("5805"));

    const ReportGrid master = run(LoadStockByMasterCategory);
    // BEVERAGES counts in full under both masters: FMCG opens with 29 + 0 and STAPLES with 29 +
    // 12.5 = 41.5. The master rows therefore add up to more than the stock held.
    EXPECT_EQ(movementRows(master, 3, false),
              (QStringList{
                  "FMCG||29|2|5|4|6|46||3825.00|0||0.00|3|1.5|0|-2|39.5||3207.50",
                  "STAPLES||41.5|2|10|4|6|63.5||5710.00|2.75||302.50|3|1.5|0|-2|54.25||4850.50"}));
    for (int c : {0, 1, 2, 4, 11, 14, 21}) EXPECT_TRUE(master.column(c).hidden()) << c;
    // Three rows are the headings, STAPLES and the totals. The next check finds no category, which
    // leaves two.
    EXPECT_EQ(run(LoadStockByMasterCategory, QStringLiteral("st")).rowCount(), 3);
    EXPECT_EQ(run(LoadStockByCategory, QStringLiteral("O'B")).rowCount(), 2);

    // The item level sets every column again.
    const ReportGrid items = run(LoadStockDetail);
    for (int c = 1; c <= 22; ++c) EXPECT_FALSE(items.column(c).hidden()) << c;
}

TEST_F(StockMovementTest, StatementsDoNotGrowWithItemsOrGroups) {
    seedCategories();
    auto count = [&](const ReportLoader& loader) {
        int n = 0;
        // The observer refers to the local n, so it is removed again before the lambda returns.
        Db::setStatementObserver([&](const QString&, const QVariantList&) { ++n; });
        run(loader);
        Db::setStatementObserver(nullptr);
        return n;
    };
    const ReportLoader loaders[] = {LoadStockDetail, LoadStockByCategory,
                                    LoadStockByMasterCategory};
    QList<int> before;
    for (const auto& l : loaders) before << count(l);
    for (int i = 0; i < 46; ++i) {
        const QString code = QStringLiteral("X%1").arg(i);
        // Each new item gets its own category and master, so the rows grow at all three levels and
        // a query per group would be noticed as well as one per item.
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, IGroup) VALUES (?, ?, ?)"),
                {code, code, QStringLiteral("G%1").arg(i)});
        db.exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES (?, ?)"),
                {code, QStringLiteral("G%1").arg(i)});
        db.exec(QStringLiteral("INSERT INTO GCategory (GCode, MGName) VALUES (?, ?)"),
                {QStringLiteral("G%1").arg(i), QStringLiteral("M%1").arg(i)});
    }
    QList<int> after;
    for (const auto& l : loaders) after << count(l);
    // The lists hold one count per report in the same order, so a rise in one cannot be hidden by
    // a fall in another.
    EXPECT_EQ(after, before);
}
