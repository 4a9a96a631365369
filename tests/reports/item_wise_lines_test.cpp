// The item-wise chain's loaders: quantities per item, an item's months and
// its lines, counting saved lines only.
#include "reports/item_wise_lines.h"

#include "sales_analysis_fixture.h"

namespace {

// These loaders take their arguments directly, so run() wraps them in a loader that ignores the
// criteria and passes empty ones. seen is cleared at the start of each run and therefore tells of
// the latest run only.
struct ItemWiseLines : SalesAnalysisFixture {
    QStringList seen;
    ReportGrid run(const std::function<ReportGrid(ReportRead&)>& load) {
        seen.clear();
        Db::setStatementObserver([this](const QString& sql, const QVariantList&) { seen << sql; });
        ReportGrid g = RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) { return load(read); }, {}, db);
        Db::setStatementObserver(nullptr);
        return g;
    }
};

// The sale quantity of ITM01, 20, is the sum of its bills: 10 + 5 + 2 in April and 3 in June.
// ITM09 is listed although its group and company are empty.
TEST_F(ItemWiseLines, QuantitiesPerItemFilteredByNamePrefix) {
    const ReportGrid g =
        run([](ReportRead& r) { return LoadItemWiseQty(ItemSide::Sale, QString(), r); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(g.colCount(), 6);
    EXPECT_EQ(g.heading(5), "Sale Qty");
    EXPECT_EQ(rowsOf(g, 1, 5), (QStringList{"ITM01|SUGAR 1KG|GROCERY|TATA|20",
                                            "ITM09|LOOSE TEA|||4", "|Total :|||24"}));
    // The closing row is painted white while the sale rows have no colour at all; in the purchase
    // mode the item rows get their own colour instead.
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(g.cell(3, c).back, (CellColour{255, 255, 255}));
    EXPECT_FALSE(g.cell(1, 1).back);

    // The filter ignores case and surrounding blanks, and one of blanks alone filters nothing. The
    // characters % and _ stand for themselves, and an apostrophe must not break the statement.
    const struct {
        const char* filter;
        QStringList rows;
    } filters[] = {
        {"su", {"ITM01", "Total :"}},
        {"  SUG ", {"ITM01", "Total :"}},
        {"   ", {"ITM01", "ITM09", "Total :"}},
        {"%", {"Total :"}},
        {"_", {"Total :"}},
        {"D'", {"Total :"}},
    };
    for (const auto& f : filters) {
        SCOPED_TRACE(f.filter);
        const ReportGrid h = run([&](ReportRead& r) {
            return LoadItemWiseQty(ItemSide::Sale, QLatin1String(f.filter), r);
        });
        QStringList firsts;
        for (int r = 1; r < h.rowCount(); ++r)
            firsts << (h.text(r, 1).isEmpty() ? h.text(r, 2) : h.text(r, 1));
        EXPECT_EQ(firsts, f.rows);
    }
    const ReportGrid none =
        run([](ReportRead& r) { return LoadItemWiseQty(ItemSide::Sale, "%", r); });
    EXPECT_EQ(rowsOf(none, 1, 5), QStringList{"|Total :|||0"});

    const ReportGrid p =
        run([](ReportRead& r) { return LoadItemWiseQty(ItemSide::Purchase, QString(), r); });
    EXPECT_EQ(rowsOf(p, 1, 5), (QStringList{"ITM01|SUGAR 1KG|GROCERY|TATA|100", "|Total :|||100"}));
    // The heading keeps this text in the purchase mode too.
    EXPECT_EQ(p.heading(5), "Sale Qty");
    EXPECT_EQ(p.cell(1, 3).back, (CellColour{200, 100, 255}));
    EXPECT_EQ(p.cell(2, 3).back, (CellColour{255, 255, 255}));
}

// Months run from April to March, and the same month of different years falls into one row. April
// is 10 + 5 of 2024 plus 2 of 1 April 2025, so 17, and 472.50 + 250 + 100 = 822.50. A month
// without lines stays blank rather than 0.
TEST_F(ItemWiseLines, AnItemsMonthsOfEveryYearInOneStatement) {
    const ReportGrid g =
        run([](ReportRead& r) { return LoadItemMonthly(ItemSide::Sale, "ITM01", r); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(rowsOf(g, 1, 3),
              (QStringList{"April|17|822.50", "May||", "June|3|150.00", "July||", "August||",
                           "September||", "October||", "November||", "December||", "January||",
                           "February||", "March||", "Total :|20|972.50"}));
    EXPECT_EQ(g.heading(3), "Net Amount");
    EXPECT_FALSE(g.cell(1, 1).back);
    EXPECT_EQ(g.cell(13, 1).back, (CellColour{255, 255, 255}));
    // The chart takes the twelve months without the total in row 13, and turns blank cells into 0.
    const ChartPoints c = ItemMonthlyChart(g);
    EXPECT_EQ(c.values, (QList<double>{17, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.labels.last(), "March");

    // The code is matched without regard to case.
    const ReportGrid p =
        run([](ReportRead& r) { return LoadItemMonthly(ItemSide::Purchase, "itm01", r); });
    EXPECT_EQ(p.text(1, 2), "100");
    EXPECT_EQ(p.text(1, 3), "4000.00");
    EXPECT_EQ(p.text(13, 3), "4000.00");
    EXPECT_EQ(p.cell(2, 1).back, (CellColour{200, 100, 255}));
    // Sold only: twelve empty months in the purchase mode.
    const ReportGrid tea =
        run([](ReportRead& r) { return LoadItemMonthly(ItemSide::Purchase, "ITM09", r); });
    EXPECT_EQ(rowsOf(tea, 1, 3).last(), "Total :|0|0.00");
    EXPECT_EQ(tea.text(12, 2), "");
}

// A month is given by number without a year, so April brings in A00004 of 2025 too. The net rate
// is amount over quantity, 472.50 / 10 = 47.25. The list closes with a blank row, not with totals.
TEST_F(ItemWiseLines, AnItemsLinesOfAMonthOrAPeriod) {
    const ReportGrid g =
        run([](ReportRead& r) { return LoadItemLinesOfMonth(ItemSide::Sale, 4, "ITM01", r); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(g.colCount(), 12);
    EXPECT_EQ(g.heading(5), "Net Rate");
    EXPECT_EQ(rowsOf(g, 0, 6),
              (QStringList{"A|A00001|02-Apr-2024|RAMESH TRADERS|10|47.25|472.50",
                           "A|A00002|30-Apr-2024|D'SOUZA & SONS|5|50.00|250.00",
                           "A|A00004|01-Apr-2025|RAMESH TRADERS|2|50.00|100.00", "||||||"}));
    const ReportGrid tea =
        run([](ReportRead& r) { return LoadItemLinesOfMonth(ItemSide::Sale, 3, "ITM09", r); });
    EXPECT_EQ(rowsOf(tea, 1, 6).first(), "A00003|31-Mar-2025|RAMESH TRADERS|4||");
    // Month 0 is no month: the loader returns the heading and the blank row without sending a
    // statement.
    const ReportGrid none =
        run([](ReportRead& r) { return LoadItemLinesOfMonth(ItemSide::Sale, 0, "ITM01", r); });
    EXPECT_EQ(none.rowCount(), 2);
    EXPECT_TRUE(seen.isEmpty());

    // Both limits belong to the period; A00001 and B00001 lie exactly on them.
    const ReportGrid period = run([](ReportRead& r) {
        return LoadItemLinesOfPeriod(ItemSide::Sale, "ITM01", {2024, 4, 2}, {2024, 6, 15}, r);
    });
    EXPECT_EQ(rowsOf(period, 1, 2),
              (QStringList{"A00001|02-Apr-2024", "A00002|30-Apr-2024", "B00001|15-Jun-2024", "|"}));
    // Limits in the wrong order give an empty list; they are not swapped.
    const ReportGrid reversed = run([](ReportRead& r) {
        return LoadItemLinesOfPeriod(ItemSide::Sale, "ITM01", {2024, 6, 30}, {2024, 4, 1}, r);
    });
    EXPECT_EQ(reversed.rowCount(), 2);
    const ReportGrid pur = run([](ReportRead& r) {
        return LoadItemLinesOfPeriod(ItemSide::Purchase, "ITM01", {2024, 4, 1}, {2024, 4, 1}, r);
    });
    EXPECT_EQ(rowsOf(pur, 0, 6),
              (QStringList{"P|P00010|01-Apr-2024|GOOD FOODS|100|40.00|4000.00", "||||||"}));

    EXPECT_EQ(ItemSideOf("sale"), ItemSide::Sale);
    EXPECT_EQ(ItemSideOf("PURCHASE"), ItemSide::Purchase);
    // An empty text falls to the purchase side, so a caller gets no error for a missing side.
    EXPECT_EQ(ItemSideOf(""), ItemSide::Purchase);
}

TEST_F(ItemWiseLines, AnItemsLinesAreFoundThroughTheIndexThatBeginsWithItsCode) {
    // SQLite without statistics would walk every line of the kind instead.
    if (db.isPg()) GTEST_SKIP() << "PostgreSQL plans by its statistics";
    // Statements are kept with their parameters so that they can be sent again under EXPLAIN QUERY
    // PLAN.
    QList<QPair<QString, QVariantList>> sent;
    Db::setStatementObserver([&](const QString& sql, const QVariantList& p) {
        sent.append({sql, p});
    });
    const ReportLoader loads[] = {
        [](const ReportCriteria&, ReportRead& r) {
            return LoadItemMonthly(ItemSide::Sale, "ITM01", r);
        },
        [](const ReportCriteria&, ReportRead& r) {
            return LoadItemLinesOfMonth(ItemSide::Purchase, 4, "ITM01", r);
        },
        [](const ReportCriteria&, ReportRead& r) {
            return LoadItemLinesOfPeriod(ItemSide::Sale, "ITM01", {2024, 4, 1}, {2024, 6, 30}, r);
        },
    };
    for (const ReportLoader& load : loads) RunReportNow(load, {}, db);
    // Must come before the loop below: the EXPLAIN statements would otherwise be appended to sent
    // while it is being walked.
    Db::setStatementObserver(nullptr);
    ASSERT_EQ(sent.size(), 3);
    for (const auto& [sql, params] : sent) {
        QString plan;
        // SQLite puts the readable step in the fourth column of the plan, hence value(3). The text
        // checked below names the index and the one column used, so renaming the index or changing
        // its first column fails here.
        for (const QVariantList& r : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
            plan += r.value(3).toString() + QLatin1Char('\n');
        EXPECT_TRUE(plan.contains("SEARCH Sld USING INDEX IX_Sld_Batch_Stock (ICode=?)"))
            << plan.toStdString();
    }
}

TEST_F(ItemWiseLines, TextLayouts) {
    const ReportGrid items =
        run([](ReportRead& r) { return LoadItemWiseQty(ItemSide::Sale, QString(), r); });
    const GridTextLayout t = ItemWiseTextLayout(QStringLiteral("Item Wise Sale"));
    EXPECT_EQ(t.width, 79);
    // Item lines end at 70 characters, short of the page's 79, and leave out the quantity, even in
    // the closing row.
    EXPECT_EQ(GridTextLine(items, 1, t),
              "ITM01" + QString(10, ' ') + "SUGAR 1KG" + QString(27 + 12, ' ') + "GROCERY");
    EXPECT_EQ(GridTextLine(items, 3, t), QString(15, ' ') + "Total :" + QString(48, ' '));
    EXPECT_EQ(GridTextLine(items, 0, t).left(15), "Item Code" + QString(6, ' '));

    const ReportGrid months =
        run([](ReportRead& r) { return LoadItemMonthly(ItemSide::Sale, "ITM01", r); });
    const GridTextLayout m = ItemMonthlyTextLayout(QStringLiteral("Monthly Item Wise Sale"));
    EXPECT_EQ(m.width, 79);
    EXPECT_EQ(GridTextLine(months, 1, m),
              "April" + QString(44, ' ') + "17" + QString(13, ' ') + "822.50");

    const ReportGrid lines =
        run([](ReportRead& r) { return LoadItemLinesOfMonth(ItemSide::Sale, 4, "ITM01", r); });
    // The date is exactly as wide as its column, 11 characters, so the name follows it without a
    // gap.
    EXPECT_EQ(GridTextLine(lines, 1, BillListTextLayout(QStringLiteral("Bill Item Wise Sale"))),
              "A00001      02-Apr-2024RAMESH TRADERS                10     47.25      472.50");
    // A row yields an item only if it stands for one: row 2 does, the closing row 3 does not. The
    // assertion guards the dereferences that follow.
    ASSERT_TRUE(ItemOfRow(items, 2));
    EXPECT_EQ(ItemOfRow(items, 2)->code, "ITM09");
    EXPECT_EQ(ItemOfRow(items, 2)->name, "LOOSE TEA");
    EXPECT_FALSE(ItemOfRow(items, 3));
}

}  // namespace
