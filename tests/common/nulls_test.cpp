#include <gtest/gtest.h>

#include <QDate>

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
