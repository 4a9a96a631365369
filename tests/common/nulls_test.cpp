#include <gtest/gtest.h>

#include <QDate>

#include "common/dates.h"
#include "common/nulls.h"

TEST(FieldReaders, NullTextAndNullValByKind) {
    struct Case {
        QVariant v;
        QString text;
        double val;
    };
    const Case cases[] = {
        {QVariant(), "", 0},
        {QVariant(QMetaType(QMetaType::QString)), "", 0},
        {QVariant(QStringLiteral("Ravi's")), "Ravi's", 0},
        {QVariant(QStringLiteral(" 12.5 ")), " 12.5 ", 12.5},
        {QVariant(42), "42", 42},
        {QVariant(5.0), "5", 5},
        {QVariant(2.25), "2.25", 2.25},
        {QVariant(QDate(2024, 1, 31)), "2024-01-31", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NullText(c.v), c.text) << c.v.toString().toStdString();
        EXPECT_DOUBLE_EQ(NullVal(c.v), c.val) << c.v.toString().toStdString();
    }
}

TEST(FieldReaders, StoredDateOfEachForm) {
    struct Case {
        QVariant v;
        QDate date;
    };
    const Case cases[] = {
        {QVariant(), QDate()},
        {QVariant(QDate(2024, 4, 20)), QDate(2024, 4, 20)},
        {QVariant(QDateTime(QDate(2024, 4, 20), QTime(10, 5))), QDate(2024, 4, 20)},
        {QVariant(QStringLiteral("2024-04-20")), QDate(2024, 4, 20)},
        {QVariant(QStringLiteral("2024-04-20 10:05:00")), QDate(2024, 4, 20)},
        {QVariant(QStringLiteral("2024-02-30")), QDate()},
        {QVariant(QStringLiteral("0000-01-01")), QDate()},
        {QVariant(QStringLiteral("2024-13-01")), QDate()},
        {QVariant(QStringLiteral("20/04/2024")), QDate()},
        {QVariant(QStringLiteral("2024-4-20")), QDate()},
        {QVariant(QStringLiteral("2O24-04-20")), QDate()},
        {QVariant(QStringLiteral("")), QDate()},
    };
    for (const Case& c : cases) EXPECT_EQ(StoredDate(c.v), c.date) << c.v.toString().toStdString();
}

// A text's leading number, as the totals rows and typed boxes read it: blanks
// skipped anywhere, the number ending at the first character that cannot
// continue it, a figure beyond a double's range read as nothing.
TEST(FieldReaders, LeadingNumberOfAText) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"+5", 5},          {"5.", 5},
        {"-.5", -0.5},      {"1e", 1},
        {"1e+", 1},         {"1D-2", 0.01},
        {"1.2.3", 1.2},     {"12abc", 12},
        {"\t-3.5\n", -3.5}, {" 1 e 5", 100000},
        {"- 5", -5},        {"1,234", 1},
        {"1e400", 0},       {"-1e400", 0},
        {"1e-400", 0},      {"", 0},
        {"abc", 0},         {"1234.56", 1234.56},
        {"-0.01", -0.01},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    // A long run of digits is read whole.
    EXPECT_DOUBLE_EQ(LeadingNumber(QStringLiteral("1") + QString(80, u'0')), 1e80);
}
