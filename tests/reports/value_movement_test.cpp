// Purchase, sale and return values with discounts and tax, per product and
// per day and category or company.
#include <gtest/gtest.h>

#include "db/app_context.h"
#include "reports/value_movement.h"
#include "test_env.h"

namespace {

struct ValueMovement : ::testing::Test {
    TestInstallation inst;
    Db db;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("ValueMovement"), kCompanyConnName,
                              schema::Store::Company);
        db.exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES ('BEV001', 'BEVERAGES'), "
                               "('TOI003', 'TOILETRIES')"));
        db.exec(QStringLiteral("INSERT INTO Company (CompName) VALUES ('TATA'), ('HUL')"));
        db.exec(QStringLiteral(
            "INSERT INTO Product (ICode, IName, IGroup, Company) VALUES "
            "('TEA001', 'ASSAM TEA 250G', 'BEVERAGES', 'TATA'), "
            "('SOP001', 'BATH SOAP 75G', 'TOILETRIES', 'HUL'), "
            "('RIC001', 'BASMATI RICE 1KG', 'GRAINS', 'INDIA GATE')"));
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, OpQty) VALUES ('TEA001', 'T1', "
                               "10), ('SOP001', 'S1', 20)"));
        db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxRate) VALUES ('P5%', 5), ('S5%', 5), "
                               "('S12%', 12)"));
        const struct {
            const char *table, *bill;
            double discRate;
        } headers[] = {{"Pur", "P00010", 2},        {"Sale", "S000000010", 10},
                       {"Sale", "S000000011", 0},   {"Sale", "S000000012", 0},
                       {"SalR", "L00010", 0},       {"Purr", "R00010", 0}};
        for (const auto& h : headers)
            db.exec(QStringLiteral("INSERT INTO %1 (SR, Billno, DiscRate) VALUES ('A', ?, ?)")
                        .arg(QLatin1String(h.table)),
                    {h.bill, h.discRate});
        const struct {
            const char *kind, *bill;
            int day;
            const char* item;
            double qnty, total, disc, idisc;
            const char* tax;
        } lines[] = {{"P", "P00010", 1, "TEA001", 10, 1000, 0, 0, "P5%"},
                     {"S", "S000000010", 1, "TEA001", 2, 240, 5, 0, "S12%"},
                     {"S", "S000000011", 2, "SOP001", 4, 100, 0, 10, "S5%"},
                     {"R", "R00010", 2, "TEA001", 1, 100, 0, 0, "P5%"},
                     {"L", "L00010", 3, "SOP001", 1, 25, 0, 0, "S5%"},
                     {"L", "S000000011", 2, "SOP001", 1, 25, 0, 0, "S5%"},
                     {"S", "S000000012", 3, "TEA001", 1, 120, 0, 0, "S9X"},
                     {"S", "S000000099", 3, "SOP001", 2, 50, 0, 0, "S5%"}};
        // Saved lines (a sale's stamped "B"); then another workstation's
        // unsaved lines under saved numbers, which count nowhere.
        for (const auto& l : lines)
            db.exec(QStringLiteral(
                        "INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, ICode, Bhno, Qnty, Total, "
                        "Disc, IDISC, Tax, COUNTERNO) VALUES (?, ?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, "
                        "'B')"),
                    {l.kind, l.bill, SqlDateParam(QDate(2025, 3, l.day)), l.item,
                     QLatin1String(l.item)[0] == 'T' ? "T1" : "S1", l.qnty, l.total, l.disc,
                     l.idisc, l.tax});
        for (const char* kind : {"S", "L", "P"})
            db.exec(QStringLiteral(
                        "INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, ICode, Bhno, Qnty, Total, "
                        "Tax, COUNTERNO, ComputerName) VALUES (?, ?, 'A', ?, 'TEA001', 'T1', 0, "
                        "999, 'S12%', '1', 'TILL-2')"),
                    {QString::fromLatin1(kind),
                     QString::fromLatin1(kind[0] == 'S'   ? "S000000010"
                                         : kind[0] == 'L' ? "L00010"
                                                          : "P00010"),
                     SqlDateParam(QDate(2025, 3, 1))});
        // Missing line discounts count 0.
        db.exec(QStringLiteral("UPDATE Sld SET Disc = NULL, IDISC = NULL WHERE Billno = "
                               "'S000000012'"));
    }
    void TearDown() override { Db::setStatementObserver(nullptr); }

    ReportGrid run(const ReportLoader& loader, QDate upto = {2025, 3, 3},
                   const QString& filter = {}) {
        ReportCriteria c;
        c.from = {2025, 3, 1};
        c.upto = upto;
        c.filter = filter;
        return RunReportNow(loader, c, db);
    }
};

std::string valueRows(const ReportGrid& g, int fromCol, int toCol) {
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r) {
        QStringList cells;
        for (int c = fromCol; c <= toCol; ++c) cells << g.text(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

TEST_F(ValueMovement, ProductWiseValuesWithDiscountsTaxAndStock) {
    const ReportGrid g = run(LoadValueByProduct);
    ASSERT_EQ(g.colCount(), 12);
    EXPECT_EQ(valueRows(g, 1, 11),
              (QStringList{"PRODUCT CODE|PRODUCT NAME|CATEGORY|COMPANY|OPQTY|PURCHASE|PURCHASE "
                           "RETURN|SALE|SALE  RETURN|CLOSING|",
                           "TEA001|ASSAM TEA 250G|BEVERAGES|TATA|10|1029.00|105.00|349.82|0.00|16|",
                           "SOP001|BATH SOAP 75G|TOILETRIES|HUL|20|0.00|0.00|94.50|52.50|16|",
                           "||||30|1029|105|444.32|52.5|32|"}).join(QLatin1Char('\n')).toStdString());
    for (int c = 1; c <= 11; ++c) {
        EXPECT_TRUE(g.cell(3, c).bold) << c;
        EXPECT_EQ(g.cell(3, c).back, (CellColour{255, 255, 100})) << c;
    }
}

TEST_F(ValueMovement, CategoryDaysNetEachDaysValues) {
    const ReportGrid g = run(LoadValueByCategoryDays);
    ASSERT_EQ(g.colCount(), 8);
    EXPECT_EQ(valueRows(g, 1, 6),
              (QStringList{"DATE|DAYS|BEVERAGES||TOILETRIES|",
                           "||PURCHASE|SALE|PURCHASE|SALE",
                           "01-Mar-2025|Saturday|1029.00|229.82||",
                           "02-Mar-2025|Sunday|-105.00|||68.25",
                           "03-Mar-2025|Monday||120.00||-26.25",
                           "||924|349.82|0|42"}).join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(g.cell(0, 3).back, (CellColour{255, 100, 255}));
    EXPECT_EQ(g.cell(1, 4).back, (CellColour{100, 100, 255}));
    EXPECT_TRUE(g.cell(5, 6).bold);

    const ReportGrid hul = run(LoadValueByCompanyDays, {2025, 3, 3}, QStringLiteral("H"));
    ASSERT_EQ(hul.colCount(), 6);
    EXPECT_EQ(valueRows(hul, 3, 4),
              (QStringList{"HUL|", "PURCHASE|SALE", "|", "|68.25", "|-26.25", "0|42"}).join(QLatin1Char('\n')).toStdString());
    // No group: 12 columns, the days alone.
    const ReportGrid none = run(LoadValueByCategoryDays, {2025, 3, 3}, QStringLiteral("O'B"));
    EXPECT_EQ(none.colCount(), 12);
    EXPECT_EQ(none.text(2, 1), QStringLiteral("01-Mar-2025"));
}

TEST_F(ValueMovement, PeriodLimitsAndStatementCount) {
    const struct {
        QDate from, upto;
        int max;
        bool tooLong;
    } cases[] = {{{2025, 3, 1}, {2025, 4, 1}, kValueMatrixMaxDays, false},
                 {{2025, 3, 1}, {2025, 4, 2}, kValueMatrixMaxDays, true},
                 {{2025, 3, 1}, {2025, 3, 31}, kStockLevelMaxDays, false},
                 {{2025, 3, 1}, {2025, 4, 1}, kStockLevelMaxDays, true},
                 {{2025, 3, 5}, {2025, 3, 1}, kStockLevelMaxDays, false}};
    for (const auto& k : cases)
        EXPECT_EQ(PeriodLongerThan(k.from, k.upto, k.max), k.tooLong) << k.upto.day();

    auto count = [&](QDate upto) {
        int n = 0;
        Db::setStatementObserver([&](const QString&, const QVariantList&) { ++n; });
        const ReportGrid g = run(LoadValueByCategoryDays, upto);
        Db::setStatementObserver(nullptr);
        EXPECT_EQ(g.rowCount(), 3 + QDate(2025, 3, 1).daysTo(upto) + 1);
        return n;
    };
    EXPECT_EQ(count({2025, 3, 31}), count({2025, 3, 3}));
}
