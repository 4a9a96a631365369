#include "common/clock.h"

#include <gtest/gtest.h>

#include <QThread>

TEST(Clock, SetForAScopeAndPutBack) {
    const QDateTime june(QDate(2025, 6, 10), QTime(10, 15, 30));
    const QDateTime march(QDate(2026, 3, 31), QTime(23, 59, 59));
    {
        ScopedClock outer(june);
        EXPECT_EQ(Now(), june);
        EXPECT_EQ(Today(), QDate(2025, 6, 10));
        {
            ScopedClock inner(march);
            EXPECT_EQ(Today(), QDate(2026, 3, 31));
        }
        EXPECT_EQ(Now(), june);  // the outer setting, not the machine's clock
        // A set clock stands still: two readings a moment apart agree.
        QThread::msleep(5);
        EXPECT_EQ(Now(), june);
    }
    // The machine's clock again.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime());
}
