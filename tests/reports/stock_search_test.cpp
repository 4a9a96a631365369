// The stock search's item and batch lists over the stock truth: matches,
// values, the caption's total, heading sorts and the sheet copy.
#include "reports/stock_search.h"

#include <gtest/gtest.h>

#include "batch_lists_fixture.h"
#include "posting/stock_recompute.h"
#include "stock_truth.h"

namespace {

// Adds the batch list extras to the base stock and reads a model back as text, so that a test can
// compare a whole list in one expectation. The base SetUp must run first, since it opens db and
// writes the rows the next two calls work on.
struct StockSearch : StockTruth {
    void SetUp() override {
        StockTruth::SetUp();
        SeedBatchListExtras(db);
        // The seeding inserts give no CurQty, so the quantities have to be worked out from the
        // document lines before a list can show them. This comes last so that the extras are in
        // place by then.
        UpdateAllBatchStock(db);
    }
    // Every row read whole, cells joined by "|".
    static QStringList rowsOf(ItemListModel& m, QList<int> cols) {
        // Without this, rowCount() would cover just the pages read so far, and a test with a small
        // page size would compare the first page alone.
        m.fetchAll();
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList cells;
            for (int c : cols) cells << m.textAt(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList column(ItemListModel& m, int col) { return rowsOf(m, {col}); }
};

TEST_F(StockSearch, ItemViewMatchesCodeOrNameCategoryAndCompanyAtTheirStart) {
    ItemListModel m(db, ItemSearchSpec(SearchMatch::ByName));
    m.setFilter(QStringLiteral("gre"));
    EXPECT_EQ(rowsOf(m, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
              QStringList{"TEA002|GREEN TEA 100G|BEVERAGES|20|40|8.000|95.00|80.00|640.00|LIPTON|"
                          "8901000000028||"});
    QStringList headings;
    for (int c = 0; c < m.columnCount(); ++c)
        headings << m.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings, (QStringList{"Code", "Name", "Category", "Min Qty", "Max Qty", "Cur Qty",
                                     "SRate", "PRate", "Values", "Company", "LOTNO", "", ""}));

    // The order is by name: ASSAM, BASMATI, BATH, GREEN. That puts TEA001 ahead of RIC001 although
    // its code sorts later.
    const QStringList all{"TEA001", "RIC001", "SOP001", "TEA002"};
    const struct {
        SearchMatch match;
        const char* text;
        QStringList codes;
    } cases[] = {
        {SearchMatch::ByName, "b", all},    // BEVERAGES begins with b
        {SearchMatch::ByName, "   ", all},  // blanks: every item, not almost none
        {SearchMatch::ByName, "", all},
        {SearchMatch::ByName, "tea", {}},  // names begin with ASSAM and GREEN
        {SearchMatch::ByCode, "tea", {"TEA001", "TEA002"}},
        {SearchMatch::ByCode, "india", {"RIC001"}},  // the company
        {SearchMatch::ByCode, " sop ", {"SOP001"}},  // trimmed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ItemListModel list(db, ItemSearchSpec(c.match));
        // The text is trimmed here, before the model sees it: " sop " arrives as "sop", and the
        // three blanks arrive as the same empty filter as the case after them.
        list.setFilter(QString::fromLatin1(c.text).trimmed());
        EXPECT_EQ(column(list, 0), c.codes);
    }
}

TEST_F(StockSearch, ItemWithoutBatchesShowsNoStockAndAZeroValue) {
    // Neither item gets a batch, so there is no quantity to show. With a rate of 50 the value
    // still reads 0.00; with a Null rate the rate and the value both stay empty.
    db.exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, Prate) VALUES ('NEW01', 'NEW ITEM', 50), "
        "('NEW02', 'NEW ITEM TWO', NULL)"));
    ItemListModel m(db, ItemSearchSpec(SearchMatch::ByName));
    m.setFilter(QStringLiteral("new"));
    EXPECT_EQ(rowsOf(m, {0, 5, 7, 8, 9}), (QStringList{"NEW01||50.00|0.00|", "NEW02||||"}));
}

TEST_F(StockSearch, HeadingClicksSortNumbersByValueAndFlip) {
    ItemListModel m(db, ItemSearchSpec(SearchMatch::ByName));
    // Four items make two pages, so sorting only the rows already loaded would give a wrong order;
    // the sort has to cover the whole list.
    m.setPageSize(2);  // the order holds across pages
    m.setFilter(QString());
    // Compared as text, "8.000" would come after "22.500"; by value it stands second, after -5.
    m.sort(5, Qt::AscendingOrder);
    EXPECT_EQ(rowsOf(m, {1, 5}), (QStringList{"BATH SOAP 75G|-5.000", "GREEN TEA 100G|8.000",
                                              "BASMATI RICE 1KG|19.750", "ASSAM TEA 250G|22.500"}));
    m.sort(5, Qt::DescendingOrder);
    EXPECT_EQ(column(m, 5), (QStringList{"22.500", "19.750", "8.000", "-5.000"}));
    // Each value is the quantity times the item's own purchase rate: -5 x 20 = -100, 8 x 80 = 640,
    // 19.75 x 90 = 1777.50 and 22.5 x 100 = 2250. As text, 640.00 would sort last.
    m.sort(8, Qt::AscendingOrder);  // Values
    EXPECT_EQ(column(m, 8), (QStringList{"-100.00", "640.00", "1777.50", "2250.00"}));

    ItemListModel b(db, BatchSearchSpec(SearchMatch::ByName, SearchRate::Purchase));
    b.setPageSize(2);
    b.setFilter(QString());
    // By current quantity the batches run S1 -5, T2 2.5, G1 8, R1 19.75, T1 20.
    b.sort(2, Qt::AscendingOrder);
    EXPECT_EQ(column(b, 0), (QStringList{"S1", "T2", "G1", "R1", "T1"}));
    b.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(column(b, 0), (QStringList{"T2", "T1", "S1", "R1", "G1"}));
}

TEST_F(StockSearch, BatchViewValuesAtEitherRateAndThePurchaseTotal) {
    // T1 has three different rates, 100.00, 95.00 net and 86.36 average, so its value of 2000.00
    // shows that the purchase choice multiplies by PRate: 20 x 100. The caption adds 2000 + 260 +
    // 640 = 2900.
    ItemListModel m(db, BatchSearchSpec(SearchMatch::ByCode, SearchRate::Purchase));
    m.setFilter(QStringLiteral("T"));
    EXPECT_EQ(rowsOf(m, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}),
              (QStringList{"T1|ASSAM TEA 250G|20.00|130.00|120.00|9000001||||"
                           "|100.00|95.00|86.36|2000.00|RAM01",
                           "T2|ASSAM TEA 250G|2.50|135.00|125.00|B-T2||||"
                           "|104.00|104.00||260.00|RAM01",
                           "G1|GREEN TEA 100G|8.00|100.00|95.00|B-G1|LIPTON|||"
                           "|80.00|80.00||640.00|BR02"}));
    EXPECT_EQ(StockValuesCaption(BatchStockValueTotal(m)), "Total Stock Values : 2900.00");

    // At the average rate T1 is worth 20 x 86.36 = 1727.20, while T2 and G1 have no average rate
    // and show an empty value, not zero. The caption's total stays at the purchase rate, so it
    // does not change with the rate shown.
    ItemListModel avg(db, BatchSearchSpec(SearchMatch::ByCode, SearchRate::Average));
    avg.setFilter(QStringLiteral("T"));
    EXPECT_EQ(column(avg, 13), (QStringList{"1727.20", "", ""}));
    EXPECT_EQ(StockValuesCaption(BatchStockValueTotal(avg)), "Total Stock Values : 2900.00");

    ItemListModel all(db, BatchSearchSpec(SearchMatch::ByName, SearchRate::Purchase));
    all.setFilter(QString());
    EXPECT_EQ(column(all, 0), (QStringList{"T1", "T2", "R1", "S1", "G1"}));
    // 2000 + 260 + 1777.50 - 100 + 640: the negative stock of S1 lowers the total. Tea counts 2260
    // here, by the rates of its two batches, against 2250 in the item list, which uses the single
    // rate of the item.
    EXPECT_EQ(StockValuesCaption(BatchStockValueTotal(all)), "Total Stock Values : 4577.50");
    QStringList headings;
    for (int c = 0; c < all.columnCount(); ++c)
        headings << all.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings,
              (QStringList{"Batch", "Name", "Cur Qty", "MRP", "SRate", "LotNo", "Company", "Style",
                           "Colour", "Size", "PRate", "Net Rate", "Avg Rate", "Values", "ACNo"}));
}

TEST_F(StockSearch, BatchViewMatchesEachFieldAndTakesTypedTextLiterally) {
    // The two batch numbers differ in one character, % against A, and the companies in ' against
    // X. If % or _ acted as a wildcard, "5%" and "5_" would each find both batches. The quote also
    // has to reach the statement without breaking it.
    db.exec(QStringLiteral(
        "INSERT INTO Batch (ICode, Bhno, IName, STYLE, COMPANY, LotNo, CurQty, PRate) VALUES "
        "('TEA001', 'X5%Y', 'ASSAM TEA 250G', 'KURTA', 'O''BRIEN', 'L1', 1, 10), "
        "('TEA001', 'X5AY', 'ASSAM TEA 250G', 'SHIRT', 'OXBRIEN', 'L2', 1, 10)"));
    const struct {
        SearchMatch match;
        const char* text;
        QStringList batches;
    } cases[] = {
        {SearchMatch::ByCode, "O'BRIEN", {"X5%Y"}},
        {SearchMatch::ByCode, "5%", {"X5%Y"}},
        {SearchMatch::ByCode, "5_", {}},
        {SearchMatch::ByCode, "kur", {"X5%Y"}},                // style
        {SearchMatch::ByCode, "l2", {"X5AY"}},                 // barcode
        {SearchMatch::ByCode, "1", {"T1", "R1", "S1", "G1"}},  // anywhere in the batch number
        {SearchMatch::ByCode, "ASSAM", {}},                    // names are not matched by code
        {SearchMatch::ByName, "ASSAM", {"T1", "T2", "X5%Y", "X5AY"}},
        {SearchMatch::ByName, "TEA00", {}},
    };
    // In the "1" case X5%Y is absent although its LotNo is L1, so a barcode is matched from its
    // start, while the batch number is matched anywhere. T2 is absent too, though its item code
    // TEA001 ends in 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ItemListModel m(db, BatchSearchSpec(c.match, SearchRate::Purchase));
        m.setFilter(QString::fromUtf8(c.text));
        EXPECT_EQ(column(m, 0), c.batches);
    }
}

TEST_F(StockSearch, SheetCopyHoldsNineColumnsUnderTheHeadings) {
    ItemListModel m(db, BatchSearchSpec(SearchMatch::ByCode, SearchRate::Purchase));
    m.setPageSize(1);  // the copy reads the rest
    m.setFilter(QStringLiteral("T"));
    // One of the three matching batches is loaded at this point. The five rows are the headings,
    // an empty row and the three batches; the six columns after Colour are left out.
    const SheetRows rows = SearchSheetRows(m);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (QStringList{"Batch", "Name", "Cur Qty", "MRP", "SRate", "LotNo", "Company",
                                    "Style", "Colour"}));
    EXPECT_TRUE(rows[1].isEmpty());
    EXPECT_EQ(rows[2].first(), "T1");
    EXPECT_EQ(rows[4], (QStringList{"G1", "GREEN TEA 100G", "8.00", "100.00", "95.00", "B-G1",
                                    "LIPTON", "", ""}));

    ItemListModel none(db, ItemSearchSpec(SearchMatch::ByName));
    none.setFilter(QStringLiteral("zzz"));
    EXPECT_EQ(SearchSheetRows(none).size(), 2);  // headings and the empty row
}

// A keystroke reads one page and the caption's total: the same statements
// for 5 batches as for 50.
TEST_F(StockSearch, KeystrokeStatementsDoNotGrowWithTheBatches) {
    auto keystroke = [&] {
        int statements = 0;
        // The observer holds a reference to the local counter, so it must be cleared before the
        // lambda returns; a later statement would otherwise write to a variable that is gone.
        Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
        ItemListModel m(db, BatchSearchSpec(SearchMatch::ByName, SearchRate::Purchase));
        m.setFilter(QStringLiteral("a"));
        BatchStockValueTotal(m);
        ItemListModel items(db, ItemSearchSpec(SearchMatch::ByName));
        items.setFilter(QStringLiteral("a"));
        Db::setStatementObserver(nullptr);
        return statements;
    };
    const int five = keystroke();
    // The new batches carry a name beginning with "a", so they match the keystroke's filter and
    // would raise the count if rows were read one by one. The inserts run with no observer set and
    // are not counted.
    for (int i = 0; i < 45; ++i)
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, IName, CurQty, PRate) "
                               "VALUES ('TEA001', ?, 'ASSAM TEA 250G', 1, 1)"),
                {QStringLiteral("N%1").arg(i)});
    EXPECT_EQ(keystroke(), five);
    EXPECT_LE(five, 3);
}

}  // namespace
