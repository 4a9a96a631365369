#include <gtest/gtest.h>

#include "common/account_lookup.h"
#include "db/app_error.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

TEST(FieldReaders, NullValReadsTheNumberATextBeginsWith) {
    const struct {
        QVariant v;
        double val;
    } cases[] = {
        {QVariant(), 0},
        {QVariant(QStringLiteral("  7 5")), 75},
        {QVariant(QStringLiteral("12abc")), 12},
        {QVariant(QStringLiteral("1,234")), 1},
        {QVariant(QStringLiteral("abc")), 0},
        {QVariant(QStringLiteral("1e2")), 100},
        {QVariant(QStringLiteral("1e")), 1},
        {QVariant(QStringLiteral("-.5x")), -0.5},
        {QVariant(QStringLiteral("- 3")), -3},
        {QVariant(QStringLiteral("1.2.3")), 1.2},
        {QVariant(QStringLiteral("12.")), 12},
        {QVariant(QStringLiteral("")), 0},
        {QVariant(true), 0},
        {QVariant(qlonglong(9000000123LL)), 9000000123.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NullVal(c.v), c.val) << c.v.toString().toStdString();
    EXPECT_EQ(NullText(QVariant(12.5)), "12.5");
}

TEST(FieldReaders, NullDateTextIsTenCharactersForNull) {
    EXPECT_EQ(NullDateText(QVariant()), "  /  /    ");
    EXPECT_EQ(NullDateText(QVariant()).size(), 10);
    EXPECT_EQ(NullDateText(QVariant(QStringLiteral("05/03/2024"))), "05/03/2024");
}

TEST(Dates, SqlAndPrintForms) {
    const QString saved = gSqlTxtRead;
    gSqlTxtRead = " YES ";
    EXPECT_EQ(SqlDate(QDate(2024, 3, 5)), "2024-03-05");
    for (const char* fmt : {"DD/MM/YYYY", "YYYY-MM-DD"}) {
        gDateFormat = fmt;
        EXPECT_EQ(DateForSql(QDateTime(QDate(2024, 3, 5), QTime(14, 30)).date()), "2024-03-05");
    }
    gSqlTxtRead.clear();
    EXPECT_EQ(DateForSql(QDate(2024, 3, 5)), "05/03/2024");
    gSqlTxtRead = saved;
    gDateFormat.clear();
    EXPECT_EQ(DateDMY(QDate(2025, 1, 1)), "01/01/2025");
}

TEST(Dates, FinancialYearIncludesBothEndsButNotTheLastDaysHours) {
    gFinYearFrom = QDate(2024, 4, 1);
    gFinYearUpto = QDate(2025, 3, 31);
    EXPECT_TRUE(IsInFinYear(QDate(2024, 4, 1)));
    EXPECT_TRUE(IsInFinYear(QDate(2025, 3, 31)));
    EXPECT_FALSE(IsInFinYear(QDate(2024, 3, 31)));
    EXPECT_FALSE(IsInFinYear(QDate(2025, 4, 1)));
    EXPECT_TRUE(IsInFinYear(QDateTime(QDate(2024, 4, 1), QTime(0, 0))));
    EXPECT_TRUE(IsInFinYear(QDateTime(QDate(2025, 3, 31), QTime(0, 0))));
    EXPECT_FALSE(IsInFinYear(QDateTime(QDate(2025, 3, 31), QTime(10, 0))));
    EXPECT_FALSE(IsInFinYear(QDateTime(QDate(2025, 4, 1), QTime(0, 0))));
    gFinYearUpto = QDate();
    EXPECT_THROW(IsInFinYear(QDate(2024, 6, 1)), AppError);
    EXPECT_THROW(IsInFinYear(QDateTime(QDate(2024, 6, 1), QTime(0, 0))), AppError);
    gFinYearFrom = QDate();
}

TEST(Dates, MonthNamesAndNumbers) {
    EXPECT_EQ(MonthName(1), "January");
    EXPECT_EQ(MonthName(12), "December");
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");
    EXPECT_EQ(MonthNo("May"), 5);
    EXPECT_EQ(MonthNo("MAY"), 0);
    EXPECT_EQ(MonthNo("january"), 0);
    EXPECT_EQ(MonthNo("September"), 9);
}

TEST(AccountLookup, GetAcNoByName) {
    TestInstallation inst;
    Db db = OpenScratchStore(inst, "Co", "h2_acno", schema::Store::Company);
    db.exec("INSERT INTO Head (Acno, Acname) VALUES (?, ?)", {"A0001", "Ravi's Traders"});
    db.exec("INSERT INTO Head (Acno, Acname) VALUES (?, ?)", {QVariant(), "No Number"});
    EXPECT_EQ(GetAcNo(db, "Ravi's Traders"), "A0001");
    EXPECT_EQ(GetAcNo(db, "RAVI'S TRADERS "), "A0001");
    EXPECT_EQ(GetAcNo(db, "Nobody"), "");
    EXPECT_EQ(GetAcNo(db, "No Number"), "");
    db.close();
}
