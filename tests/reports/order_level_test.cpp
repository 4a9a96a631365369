// The order-level check on the stock fixture: which items each option lists,
// the cells of a row, an item without batches, the filter.
#include "reports/order_level.h"

#include <gtest/gtest.h>

#include "dump_fast_fixture.h"

namespace {

struct OrderLevel : DumpFastTruth {
    ReportGrid load(const char* mode, const QString& filter = QString()) {
        ReportCriteria c;
        c.mode = QString::fromLatin1(mode);
        c.filter = filter;
        return RunReportNow(LoadOrderLevel, c, db);
    }
    static QStringList names(const ReportGrid& g) {
        QStringList out;
        // Starts after the headings and runs to the very last row, so the spare row adds an empty
        // name; that is why each expected list below ends in an empty string.
        for (int r = 1; r < g.rowCount(); ++r) out << g.text(r, 2);
        return out;
    }
};

}  // namespace

TEST_F(OrderLevel, EachOptionListsTheItemsBelowItsLevelThenAnEmptyRow) {
    // An item is listed when its stock is under the level: green tea holds 8.000 against a minimum
    // of 20, bath soap -5.000 against 0, while assam tea's 22.500 is above its minimum of 10 but
    // under its maximum of 50. Rice has maximum 0 and 19.750 in stock, so only the empty mode,
    // which applies no level, lists it.
    const struct {
        const char* mode;
        QStringList names;
    } cases[] = {
        {kOrderLevelMin, {"BATH SOAP 75G", "GREEN TEA 100G", ""}},
        {kOrderLevelMax, {"ASSAM TEA 250G", "BATH SOAP 75G", "GREEN TEA 100G", ""}},
        {"", {"ASSAM TEA 250G", "BASMATI RICE 1KG", "BATH SOAP 75G", "GREEN TEA 100G", ""}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const ReportGrid g = load(c.mode);
        EXPECT_EQ(names(g), c.names);
        // The spare row stays empty: no totals.
        for (int col = 0; col < g.colCount(); ++col) EXPECT_EQ(g.text(g.rowCount() - 1, col), "");
    }
}

TEST_F(OrderLevel, RowsCarryLevelsStoredStockRatesBarcodeAndValue) {
    const ReportGrid g = load("");
    ASSERT_EQ(g.colCount(), 12);
    EXPECT_TRUE(g.column(0).hidden());
    QStringList headings;
    for (int c = 1; c < 12; ++c) headings << g.heading(c);
    EXPECT_EQ(headings, (QStringList{"Code", "Name", "Category", "Company", "Min Qty", "Max Qty",
                                     "Cur. Qty.", "Sale Rate", "Pur Rate", "Lot no.", "Value"}));
    QStringList rows;
    for (int r = 1; r < g.rowCount() - 1; ++r) {
        QStringList cells;
        for (int c = 1; c < 12; ++c) cells << g.text(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    // Value is the stored stock times the purchase rate, not the sale rate: 22.500 x 100.00 =
    // 2250.00. Stock below zero is not cut off, so the soap's -5.000 x 20.00 gives -100.00.
    EXPECT_EQ(
        rows,
        (QStringList{
            "TEA001|ASSAM TEA 250G|BEVERAGES|TATA|10|50|22.500|120.00|100.00|8901000000011|2250.00",
            "RIC001|BASMATI RICE 1KG|GRAINS|INDIA "
            "GATE|5|0|19.750|110.00|90.00|8901000000042|1777.50",
            "SOP001|BATH SOAP 75G|TOILETRIES|HUL|0|30|-5.000|25.00|20.00|8901000000035|-100.00",
            "TEA002|GREEN TEA "
            "100G|BEVERAGES|LIPTON|20|40|8.000|95.00|80.00|8901000000028|640.00"}));
}

TEST_F(OrderLevel, AnItemWithoutBatchesHasNoStockAndCountsAsNoneAgainstItsLevel) {
    db.exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, IGroup, MinQty, Prate) VALUES ('NEW001', 'NEW SOAP', "
        "'TOILETRIES', 4, 12)"));
    db.exec(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES ('NEW002', 'NO LEVELS')"));
    const ReportGrid g = load(kOrderLevelMin);
    // NEW SOAP has a minimum of 4 and counts as holding 0, so it is listed although its quantity
    // cell is empty; NO LEVELS has no minimum to fall below and stays out.
    EXPECT_EQ(names(g), (QStringList{"BATH SOAP 75G", "GREEN TEA 100G", "NEW SOAP", ""}));
    EXPECT_EQ(g.text(3, 7), "");
    EXPECT_EQ(g.text(3, 11), "0.00");
    // Nothing stored shows empty and counts 0 in the value.
    const ReportGrid all = load("");
    const int row = int(names(all).indexOf(QStringLiteral("NO LEVELS"))) + 1;
    ASSERT_GT(row, 0);
    for (int c : {3, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(all.text(row, c), "") << c;
    EXPECT_EQ(all.text(row, 11), "0.00");
}

TEST_F(OrderLevel, FilterIsTheTrimmedStartOfNameCategoryOrCompany) {
    db.exec(
        QStringLiteral("INSERT INTO Product (ICode, IName, Company) VALUES ('OAT001', 'ROLLED "
                       "OATS', 'O''BRIEN')"));
    // Letter case does not matter, and a quote or % in the filter is plain text: % finds nothing
    // instead of everything. TEA finds nothing either, as ASSAM TEA only contains it and the code
    // TEA001 is not searched.
    const struct {
        const char* filter;
        QStringList names;
    } cases[] = {{"  bev", {"ASSAM TEA 250G", "GREEN TEA 100G", ""}},
                 {"bath ", {"BATH SOAP 75G", ""}},
                 {"india", {"BASMATI RICE 1KG", ""}},
                 {"o'b", {"ROLLED OATS", ""}},
                 {"%", {""}},
                 {"TEA", {""}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(names(load("", QString::fromLatin1(c.filter))), c.names);
    }
}

TEST_F(OrderLevel, OneStatementForFourItemsAsForSixty) {
    const auto count = [&] {
        const int before = Db::statementCount();
        for (const char* mode : {kOrderLevelMin, kOrderLevelMax, ""})
            load(mode, QStringLiteral("a"));
        return Db::statementCount() - before;
    };
    const int four = count();
    // Fifty-six more items make sixty, each named to match the filter and, with 1 in stock against
    // a minimum of 3, listed in the minimum mode too. Equal counts show that no statement is run
    // per item or per batch.
    for (int i = 0; i < 56; ++i) {
        const QString code = QStringLiteral("GEN%1").arg(i, 2, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, MinQty) VALUES (?, ?, 3)"),
                {code, QStringLiteral("A ") + code});
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, CurQty) VALUES (?, 'B', 1)"),
                {code});
    }
    EXPECT_EQ(count(), four);
}
