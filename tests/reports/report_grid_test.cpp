// The report grid's store: numbers kept as values and formatted when read,
// looks kept only where a cell has one, copies shared until written, and a
// cleared or shrunk grid keeping nothing of what it held.
#include <gtest/gtest.h>

#include "common/text_format.h"
#include "reports/report_grid.h"

namespace {

const CellColour kGridTestPink{246, 38, 239};
const CellColour kGridTestRed{255, 100, 100};

// Rows past the first block of rows the grid stores together.
constexpr int kGridTestRows = 700;

}  // namespace

TEST(ReportGridStore, NumbersReadAsTheirPatternWritesThemAndKeepTheirValue) {
    ReportGrid g;
    struct Case {
        int col;
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {{1, 1234.5, "#0.00", "1234.50"},  {2, 1234.5, "#0", "1235"},
                 {3, 1234.5, "", "1234.5"},        {4, -0.004, "#0.00", "0.00"},
                 {5, 1234567.891, "#,##0.00", "1,234,567.89"}};
    for (const Case& c : cases) g.setNumber(500, c.col, c.value, QString::fromLatin1(c.pattern));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(g.text(500, c.col), QString::fromLatin1(c.text));
        EXPECT_EQ(g.cell(500, c.col).text, QString::fromLatin1(c.text));
        ASSERT_TRUE(g.value(500, c.col));
        EXPECT_DOUBLE_EQ(*g.value(500, c.col), c.value);
    }
    EXPECT_EQ(g.rowCount(), 501);
    EXPECT_EQ(g.colCount(), 6);

    // A text names no number; a text given one keeps its own words.
    g.setText(500, 1, QStringLiteral("N.A."));
    EXPECT_FALSE(g.value(500, 1));
    g.setText(1, 1, QStringLiteral("1,250.00 Dr"));
    g.setValue(1, 1, 1250);
    EXPECT_EQ(g.text(1, 1), "1,250.00 Dr");
    EXPECT_EQ(g.value(1, 1), 1250);
    g.setValue(1, 1, std::nullopt);
    EXPECT_EQ(g.text(1, 1), "1,250.00 Dr");
    EXPECT_FALSE(g.value(1, 1));
    // A value behind an empty text (a hidden opening balance).
    g.setValue(0, 0, -75.25);
    EXPECT_EQ(g.text(0, 0), "");
    EXPECT_EQ(g.value(0, 0), -75.25);
    // A new value of a number whose pattern writes it otherwise keeps the text shown.
    g.setNumber(2, 2, 10.004);
    g.setValue(2, 2, 10.5);
    EXPECT_EQ(g.text(2, 2), "10.00");
    EXPECT_EQ(g.value(2, 2), 10.5);

    // Out of range: an empty cell.
    for (const auto& [r, c] : {std::pair{-1, 0}, {0, -1}, {501, 0}, {0, 6}}) {
        EXPECT_EQ(g.text(r, c), "");
        EXPECT_FALSE(g.value(r, c));
    }
}

// A money cell reads as setNumber then setValue of the rounded figure leave
// it: the same text, value and look, on the edges of rounding and size too.
TEST(ReportGridStore, AMoneyCellIsTheNumberWithItsFigureAsShown) {
    const double figures[] = {0,       -0.0,           -0.004,         0.005,
                              1.005,   2.675,          -2.675,         1234.5,
                              0.125,   -1234.5678,     999999999999.995, -999999999999.994,
                              1e12,    -123456789012345.67, 1e300, 12.3456789012345678};
    ReportGrid fast, plain;
    int col = 0;
    for (const double v : figures) {
        SCOPED_TRACE(v);
        ++col;
        fast.setMoney(300, col, v);
        plain.setNumber(300, col, v);
        plain.setValue(300, col, RoundHalfAway(v, 2));
        EXPECT_EQ(fast.text(300, col), plain.text(300, col));
        EXPECT_EQ(fast.value(300, col), plain.value(300, col));
        EXPECT_EQ(fast.text(300, col), FormatNumber(v, QStringLiteral("#0.00")));
    }
    EXPECT_EQ(fast.rowCount(), plain.rowCount());
    EXPECT_EQ(fast.colCount(), plain.colCount());
    // A money cell keeps the look a cell had.
    fast.setBack(1, 1, kGridTestRed);
    fast.setMoney(1, 1, 3.333);
    EXPECT_EQ(fast.text(1, 1), "3.33");
    EXPECT_EQ(fast.style(1, 1).back, kGridTestRed);
}

TEST(ReportGridStore, AFormattedCellOverridesTheDefaultsAndNoOtherCell) {
    ReportGrid g;
    g.clear(kGridTestRows, 10);
    g.column(3).align = CellAlign::Centre;
    g.setNumber(400, 3, 5);
    g.styleRow(400, 4, 9, true, false, kGridTestPink);
    g.setBack(401, 2, kGridTestRed);
    g.setFore(401, 2, kGridTestPink);
    g.setAlign(402, 3, CellAlign::Right);
    g.styleRow(403, 1, 1, false, true, std::nullopt, 14);
    // A text written after the look keeps it.
    g.setText(400, 5, QStringLiteral("TOTAL"));

    struct Case {
        int row, col;
        bool bold, italic;
        double fontSize;
        std::optional<CellColour> back, fore;
        CellAlign align;
    } cases[] = {
        {400, 4, true, false, 0, kGridTestPink, std::nullopt, CellAlign::Default},
        {400, 5, true, false, 0, kGridTestPink, std::nullopt, CellAlign::Default},
        {400, 9, true, false, 0, kGridTestPink, std::nullopt, CellAlign::Default},
        {400, 3, false, false, 0, std::nullopt, std::nullopt, CellAlign::Default},  // before the run
        {401, 2, false, false, 0, kGridTestRed, kGridTestPink, CellAlign::Default},
        {401, 3, false, false, 0, std::nullopt, std::nullopt, CellAlign::Default},
        {402, 3, false, false, 0, std::nullopt, std::nullopt, CellAlign::Right},
        {403, 1, false, true, 14, std::nullopt, std::nullopt, CellAlign::Default},
        {144, 4, false, false, 0, std::nullopt, std::nullopt, CellAlign::Default},  // another block
        {656, 4, false, false, 0, std::nullopt, std::nullopt, CellAlign::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        const ReportCell cell = g.cell(c.row, c.col);
        EXPECT_EQ(cell.bold, c.bold);
        EXPECT_EQ(cell.italic, c.italic);
        EXPECT_EQ(cell.fontSize, c.fontSize);
        EXPECT_EQ(cell.back, c.back);
        EXPECT_EQ(cell.fore, c.fore);
        EXPECT_EQ(cell.align, c.align);
        const CellStyle s = g.style(c.row, c.col);
        EXPECT_EQ(s.bold, c.bold);
        EXPECT_EQ(s.back, c.back);
    }
    EXPECT_EQ(g.text(400, 5), "TOTAL");
    EXPECT_EQ(g.text(400, 3), "5.00");
    EXPECT_EQ(g.column(3).align, CellAlign::Centre);

    // Back to the defaults, and a whole cell written at once.
    g.setStyle(401, 2, CellStyle());
    EXPECT_EQ(g.style(401, 2), CellStyle());
    ReportCell copied = g.cell(400, 4);
    copied.text = QStringLiteral("12.50");
    copied.value = 12.5;
    g.setCell(650, 0, copied);
    EXPECT_EQ(g.text(650, 0), "12.50");
    EXPECT_EQ(g.value(650, 0), 12.5);
    EXPECT_TRUE(g.cell(650, 0).bold);
    EXPECT_EQ(g.cell(650, 0).back, kGridTestPink);
}

TEST(ReportGridStore, TotalsSumTheTypedColumnsAcrossBlocks) {
    ReportGrid g;
    g.clear(2, 8);
    double money = 0, rounded = 0, plain = 0, whole = 0;
    int counted = 0;
    for (int i = 1; i <= kGridTestRows; ++i) {
        const int row = g.appendRow({QStringLiteral("ITEM %1").arg(i)});
        const double amount = i * 1.005;
        g.setNumber(row, 2, amount);  // a money column
        g.setNumber(row, 3, amount);
        g.setPlainNumber(row, 4, i * 0.5);
        g.setNumber(row, 6, i, QStringLiteral("#0"));
        money += amount;
        rounded += RoundHalfAway(amount, 2);
        plain += i * 0.5;
        whole += i;
        // Every third row a text: counted, and read by the number it begins with.
        if (i % 3 == 0) {
            g.setText(row, 5, QStringLiteral("%1 PCS").arg(i));
            ++counted;
        }
    }
    // A text in a number column counts by the number it begins with.
    const int textRow = g.appendRow({QStringLiteral("LOOSE")});
    g.setText(textRow, 2, QStringLiteral("7.25 PCS"));
    money += 7.25;

    TotalsSpec spec;
    spec.label = QStringLiteral("Total :");
    spec.sums = {{2, TotalRule::Money},     {3, TotalRule::RoundedMoney},
                 {4, TotalRule::CellNumbers}, {5, TotalRule::Count},
                 {6, TotalRule::WholeNumber}};
    spec.styleFrom = 1;
    spec.styleTo = 6;
    spec.back = kGridTestRed;
    const int row = AddTotalsRow(g, spec);
    EXPECT_EQ(row, kGridTestRows + 2);
    EXPECT_EQ(g.text(row, 1), "Total :");
    EXPECT_EQ(g.text(row, 2), Money(money));
    EXPECT_EQ(g.text(row, 3), Money(rounded));
    EXPECT_EQ(g.text(row, 4), PlainNumber(plain));
    EXPECT_EQ(g.value(row, 4), plain);
    EXPECT_EQ(g.text(row, 5), QString::number(counted));
    EXPECT_EQ(g.value(row, 5), counted);
    EXPECT_EQ(g.text(row, 6), WholeMoney(whole));
    for (int c = 1; c <= 6; ++c) {
        EXPECT_TRUE(g.cell(row, c).bold) << c;
        EXPECT_EQ(g.cell(row, c).back, kGridTestRed) << c;
    }
    EXPECT_FALSE(g.cell(row - 1, 2).bold);
}

TEST(ReportGridStore, CopiesShareUntilOneIsWritten) {
    ReportGrid first;
    first.clear(kGridTestRows, 4);
    first.setText(600, 1, QStringLiteral("FIRST"));
    first.setNumber(600, 2, 10);
    first.column(1).width = 2500;

    ReportGrid second = first;
    second.setText(600, 1, QStringLiteral("SECOND"));
    second.setNumber(600, 2, 20);
    second.setBack(600, 3, kGridTestRed);
    second.column(1).width = 900;
    second.setRows(3);

    EXPECT_EQ(first.rowCount(), kGridTestRows);
    EXPECT_EQ(first.text(600, 1), "FIRST");
    EXPECT_EQ(first.value(600, 2), 10);
    EXPECT_FALSE(first.style(600, 3).back);
    EXPECT_EQ(first.column(1).width, 2500);
    EXPECT_EQ(second.rowCount(), 3);
    EXPECT_EQ(second.column(1).width, 900);
}

// A reload, a shrink or a clear leaves nothing of what the grid held.
TEST(ReportGridStore, ClearedAndShrunkCellsComeBackEmpty) {
    ReportGrid g;
    g.clear(kGridTestRows, 6);
    g.fontSize = 11;
    g.column(2).width = 3000;
    for (int r = 1; r < kGridTestRows; ++r) {
        g.setText(r, 1, QStringLiteral("ROW %1").arg(r));
        g.setNumber(r, 2, r);
        g.styleRow(r, 1, 5, true, false, kGridTestPink);
    }
    const ReportGrid kept = g;

    // Rows given up, inside a block and whole blocks, then grown again.
    g.setSize(300, 3);
    g.setSize(kGridTestRows, 6);
    for (const auto& [r, c] : {std::pair{300, 1}, {300, 2}, {511, 1}, {699, 2}, {10, 3}, {10, 4}}) {
        SCOPED_TRACE(testing::Message() << r << "," << c);
        EXPECT_EQ(g.text(r, c), "");
        EXPECT_FALSE(g.value(r, c));
        EXPECT_EQ(g.style(r, c), CellStyle());
    }
    EXPECT_EQ(g.text(299, 1), "ROW 299");
    EXPECT_EQ(g.value(299, 2), 299);
    EXPECT_TRUE(g.cell(299, 2).bold);

    g.clear(4);
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.colCount(), 6);
    EXPECT_EQ(g.column(2).width, ReportColumn().width);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(g.text(r, c), "");
            EXPECT_EQ(g.style(r, c), CellStyle());
        }
    // The copy taken before keeps its own.
    EXPECT_EQ(kept.text(650, 1), "ROW 650");
    EXPECT_EQ(kept.value(650, 2), 650);
    EXPECT_EQ(kept.cell(650, 5).back, kGridTestPink);

    // The headings and columns of a grid, none of its rows.
    ReportGrid shown = kept;
    shown.setHeadings({QStringLiteral("Name"), QStringLiteral("Amount")}, 1);
    shown.setBack(0, 2, kGridTestRed);
    const ReportGrid headings = GridHeadingsOf(shown);
    EXPECT_EQ(headings.rowCount(), 2);
    EXPECT_EQ(headings.colCount(), 6);
    EXPECT_EQ(headings.heading(1), "Name");
    EXPECT_EQ(headings.cell(0, 2).back, kGridTestRed);
    EXPECT_EQ(headings.column(2).width, 3000);
    EXPECT_EQ(headings.fontSize, 11);
    EXPECT_EQ(headings.text(1, 1), "");
}
