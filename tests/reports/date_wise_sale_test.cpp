// The date-wise sale's loader and its layouts, run as a screen runs it.
#include "reports/date_wise_sale.h"

#include <gtest/gtest.h>

#include "db/app_context.h"
#include "test_env.h"

namespace {

// Every test gets its own store, filled with the same nine bills before its body runs. inst is
// declared before db, so db is destroyed first.
struct DateWiseSale : ::testing::Test {
    TestInstallation inst;
    Db db;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("DateWise"), kCompanyConnName,
                              schema::Store::Company);
        int n = 0;
        // The first and last bills fall just outside 1 to 10 April, and their large amounts would
        // spoil any total that let them in. Inside, 2 April adds up to 1180 + 2360.50 = 3540.50, 5
        // April to 999.99 - 1200 = -200.01, and 9 April pairs 500 with a NULL amount that must
        // count as nothing.
        const struct {
            QDate day;
            QVariant bamt;
        } bills[] = {
            {{2024, 3, 31}, 7777},      {{2024, 4, 2}, 1180},    {{2024, 4, 2}, 2360.50},
            {{2024, 4, 5}, 999.99},     {{2024, 4, 5}, -1200},   {{2024, 4, 9}, 500},
            {{2024, 4, 9}, QVariant()}, {{2024, 4, 10}, 250.25}, {{2024, 4, 11}, 9999},
        };
        for (const auto& b : bills)
            db.exec(
                QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Bamt) VALUES (?, 'A', ?, ?)"),
                {QStringLiteral("A%1").arg(++n, 9, 10, QLatin1Char('0')), SqlDateParam(b.day),
                 b.bamt});
    }
    // The observer is static and one test's observer refers to a local list, so it is cleared here
    // even when an ASSERT leaves that test early.
    void TearDown() override { Db::setStatementObserver(nullptr); }

    static ReportCriteria period(const QDate& from, const QDate& upto, bool nilDays = false) {
        ReportCriteria c;
        c.from = from;
        c.upto = upto;
        c.fromText = from.toString(QStringLiteral("dd/MM/yyyy"));
        c.uptoText = upto.toString(QStringLiteral("dd/MM/yyyy"));
        if (nilDays) c.options << kPrintNillDate;
        return c;
    }
    ReportGrid load(const ReportCriteria& c) { return RunReportNow(LoadDateWise, c, db); }
    // Columns 1 and 2 of rows 1 on.
    static QStringList body(const ReportGrid& g) {
        // Row 0 holds the headings, so the list starts at row 1 and ends with the totals row.
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r)
            out << g.text(r, 1) + QLatin1Char('|') + g.text(r, 2);
        return out;
    }
};

TEST_F(DateWiseSale, ListsTheDaysAboveNilAndTheirTotal) {
    // 5 April is left out of the total as well as the rows: 3540.50 + 500.00 + 250.25 = 4290.75.
    const ReportGrid g = load(period({2024, 4, 1}, {2024, 4, 10}));
    EXPECT_EQ(body(g), (QStringList{"02-Apr-2024|3540.50", "09-Apr-2024|500.00",
                                    "10-Apr-2024|250.25", "Total |4290.75"}));
    // The grid: four columns, the first hidden, the headings, the totals' style.
    EXPECT_EQ(g.colCount(), 4);
    EXPECT_TRUE(g.column(0).hidden());
    EXPECT_FALSE(g.column(1).hidden());
    EXPECT_EQ(g.heading(1), "Date");
    EXPECT_EQ(g.heading(2), "Amount");
    EXPECT_EQ(g.cell(0, 1).align, CellAlign::Left);
    EXPECT_EQ(g.column(1).align, CellAlign::Left);
    const int totals = g.rowCount() - 1;
    for (int c = 1; c <= 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(g.cell(totals, c).bold);
        EXPECT_TRUE(g.cell(totals, c).italic);
        EXPECT_EQ(g.cell(totals, c).back, (CellColour{100, 255, 255}));
    }
    EXPECT_FALSE(g.cell(1, 1).bold);
    // The cell keeps the amount as a number; only its text has the two fixed decimals.
    EXPECT_EQ(g.cell(1, 2).value, 3540.5);
    // The dates are nine days apart and give 11. Gaps of 0 and 1 both give 2 and a gap of 2 gives
    // 4, so this is not simply the gap plus a constant.
    EXPECT_EQ(DateWiseProgressMax({2024, 4, 1}, {2024, 4, 10}), 11);
}

TEST_F(DateWiseSale, NilDatesListEveryDayAndANegativeDayCounts) {
    // SQLite keeps dates as text: one written with a time of day is no day's.
    if (!db.isPg())
        db.exec(
            QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Bamt) VALUES ('T1', 'A', "
                           "'2024-04-03 10:30:00', 5000)"));
    const ReportGrid g = load(period({2024, 4, 1}, {2024, 4, 10}, true));
    // The total now takes in the negative day: 4290.75 - 200.01 = 4090.74. On SQLite 3 April stays
    // at 0.00 and the 5000 is missing from the total too.
    EXPECT_EQ(body(g), (QStringList{"01-Apr-2024|0.00", "02-Apr-2024|3540.50", "03-Apr-2024|0.00",
                                    "04-Apr-2024|0.00", "05-Apr-2024|-200.01", "06-Apr-2024|0.00",
                                    "07-Apr-2024|0.00", "08-Apr-2024|0.00", "09-Apr-2024|500.00",
                                    "10-Apr-2024|250.25", "Total |4090.74"}));
}

TEST_F(DateWiseSale, OneDayAndAReversedPeriod) {
    ReportGrid g = load(period({2024, 4, 2}, {2024, 4, 2}));
    EXPECT_EQ(body(g), (QStringList{"02-Apr-2024|3540.50", "Total |3540.50"}));
    EXPECT_EQ(DateWiseProgressMax({2024, 4, 2}, {2024, 4, 2}), 2);
    EXPECT_EQ(DateWiseProgressMax({2024, 4, 2}, {2024, 4, 3}), 2);
    EXPECT_EQ(DateWiseProgressMax({2024, 4, 2}, {2024, 4, 4}), 4);

    // A reversed period leaves just the headings and a zero total, and asking for nil dates adds
    // no days to it.
    for (const bool nil : {false, true}) {
        g = load(period({2024, 4, 10}, {2024, 4, 1}, nil));
        EXPECT_EQ(g.rowCount(), 2);
        EXPECT_EQ(body(g), QStringList{"Total |0.00"});
    }
    EXPECT_EQ(DateWiseProgressMax({2024, 4, 10}, {2024, 4, 1}), 2);
}

TEST_F(DateWiseSale, OneStatementWhateverThePeriod) {
    QStringList seen;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) { seen << sql; });
    // Both ends count as days, so 1 April 2024 to 31 March 2026 is two spans of 365.
    for (const auto& [upto, days] :
         {std::pair{QDate(2024, 4, 10), 10}, {QDate(2026, 3, 31), 730}}) {
        seen.clear();
        const ReportGrid g = load(period({2024, 4, 1}, upto, true));
        SCOPED_TRACE(upto.toString().toStdString());
        EXPECT_EQ(g.rowCount(), days + 2);  // headings, the days, the totals
        // This has to be an ASSERT, because the next line reads seen[0].
        ASSERT_EQ(seen.size(), 1) << seen.join("\n").toStdString();
        EXPECT_TRUE(seen[0].contains("GROUP BY Vdate")) << seen[0].toStdString();
    }
}

TEST_F(DateWiseSale, TextLayoutAndStaging) {
    const GridTextLayout t = DateWiseTextLayout("01/04/2024", "10/04/2024");
    EXPECT_EQ(t.width, 67);
    EXPECT_EQ(t.title, "Date Wise Sale");
    EXPECT_EQ(t.periodLine.value_or(QString()), "( 01/04/2024 To 10/04/2024 )");
    // 4 + 50 + 6 characters make 60, the two 30-wide fields together, so "Amount" ends where the
    // right-aligned figures end.
    EXPECT_EQ(t.headingLine.value_or(QString()), "Date" + QString(50, ' ') + "Amount");
    EXPECT_FALSE(t.paging);
    ASSERT_EQ(t.fields.size(), 2);
    EXPECT_EQ(t.fields[0].col, 1);
    EXPECT_EQ(t.fields[0].width, 30);
    EXPECT_FALSE(t.fields[0].right);
    EXPECT_EQ(t.fields[1].col, 2);
    EXPECT_EQ(t.fields[1].width, 30);
    EXPECT_TRUE(t.fields[1].right);

    const GridStageSpec s = DateWiseStageSpec({2024, 4, 12});
    EXPECT_EQ(s.datePeriod, "As On Date : 12/04/2024");
    EXPECT_FALSE(s.account);
    // The hidden column 0 is not staged, and firstRow 1 skips the headings.
    EXPECT_EQ(s.cols, (QList<std::variant<int, QString>>{1, 2, 3}));
    EXPECT_EQ(s.firstRow, 1);
    EXPECT_EQ(s.lastRow, -1);
}

}  // namespace
