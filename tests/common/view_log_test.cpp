#include "common/view_log.h"

#include <gtest/gtest.h>

#include <functional>

#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "server_sessions.h"
#include "test_env.h"

namespace {

struct LogFixture : ::testing::Test {
    TestInstallation inst;
    Db main;
    void SetUp() override {
        main = OpenScratchStore(inst, "Main", kMainConnName, schema::Store::Main);
        gMainConn = main;
    }
    void add(const QString& billNo, const QString& billDate, const QString& action,
             const QString& type, const QString& user, const QString& editDate, double amt = 10) {
        main.exec(
            "INSERT INTO ViewLog (Billno, BillDate, BillAmt, Disc, Type, UserName, EditDate) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {billNo, billDate, amt, action, type, user, editDate});
    }
    QStringList billNos(const QString& filter, const QDate& from, const QDate& upto) {
        QStringList out;
        for (const ViewLogRow& r : ListViewLog(main, filter, from, upto)) out << r.billNo;
        return out;
    }
};

}  // namespace

TEST_F(LogFixture, WriterFillsFullAndShortRows) {
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    WriteViewLog(main,
                 {"S12", "05/03/2024", 150.5, "Create", "Sale", "Ravi's Store", "9876543210", true},
                 at, "ADMIN");
    WriteViewLog(main, {"P7", "05/03/2024", 99, "Modify", "Performa", "ignored", "ignored", false},
                 QDateTime(QDate(2024, 3, 5), QTime(9, 30)), "ADMIN");

    QSqlQuery q = main.exec(
        "SELECT Billno, Billdate, Timex, BillAmt, Disc, Type, EditDate, EditTime, UserName, "
        "ACNAME, REMARK FROM ViewLog ORDER BY Billno DESC");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "S12");
    EXPECT_EQ(q.value(1).toString(), "05/03/2024");
    EXPECT_EQ(q.value(2).toString(), "02:07 PM");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 150.5);
    EXPECT_EQ(q.value(4).toString(), "Create");
    EXPECT_EQ(q.value(5).toString(), "Sale");
    EXPECT_EQ(q.value(6).toString(), "05/03/2024 02:07:09 PM");
    EXPECT_EQ(q.value(7).toString(), "02:07 PM");
    EXPECT_EQ(q.value(8).toString(), "ADMIN");
    EXPECT_EQ(q.value(9).toString(), "Ravi's Store");
    EXPECT_EQ(q.value(10).toString(), "9876543210");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).toString(), "09:30 AM");
    EXPECT_TRUE(q.value(9).isNull());
    EXPECT_TRUE(q.value(10).isNull());

    // The listed short row leaves the tenth column empty.
    const auto rows = ListViewLog(main, "Modify", QDate(), QDate());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].acName, "");
    EXPECT_EQ(rows[0].amount, "99.00");
}

TEST_F(LogFixture, BillDateBoundsAreInclusiveAndUnreadableDatesStay) {
    add("on-from", "01/04/2024", "Create", "Sale", "A", "1");
    add("before", "31/03/2024", "Create", "Sale", "A", "2");
    add("on-upto", "10/04/2024", "Create", "Sale", "A", "3");
    add("day-after", "11/04/2024", "Create", "Sale", "A", "4");
    add("iso-inside", "2024-04-05", "Remove", "Purchase", "A", "5");
    add("iso-after", "2024-04-11", "Remove", "Purchase", "A", "6");
    add("empty", "", "Create", "Sale", "A", "7");
    add("junk", "not a date", "Create", "Sale", "A", "8");

    EXPECT_EQ(billNos("", QDate(2024, 4, 1), QDate(2024, 4, 10)),
              (QStringList{"on-from", "on-upto", "iso-inside", "empty", "junk"}));
    // A bound that holds no date bounds nothing.
    EXPECT_EQ(billNos("", QDate(), QDate(2024, 4, 10)).size(), 6);
    EXPECT_EQ(billNos("  ", QDate(), QDate()).size(), 8);
}

TEST_F(LogFixture, FilterMatchesBeginningsAndTakesAnyText) {
    add("1", "", "Modify", "Sale", "RAVI", "01/01/2024 10:00:00 AM");
    add("2", "", "Create", "Model Sale", "RAVI", "03/01/2024 10:00:00 AM");
    add("3", "", "Create", "Sale", "MODAK", "02/01/2024 10:00:00 AM");
    add("4", "", "Create", "Sale", "O'BRIEN", "04/01/2024 10:00:00 AM");
    add("5", "", "Create", "Sale", "RAMod", "05/01/2024 10:00:00 AM");

    // Text order of EditDate, letter case ignored.
    EXPECT_EQ(billNos("Mod", QDate(), QDate()), (QStringList{"1", "3", "2"}));
    EXPECT_EQ(billNos("mod", QDate(), QDate()), (QStringList{"1", "3", "2"}));
    EXPECT_EQ(billNos("O'B", QDate(), QDate()), QStringList{"4"});
    EXPECT_EQ(billNos("x') OR 1=1 --", QDate(), QDate()), QStringList{});
}

TEST_F(LogFixture, AmountsShowTwoDecimalsAndClearingEmptiesEveryCompany) {
    add("a", "", "Create", "Sale", "A", "1", 0.5);
    add("b", "", "Create", "Sale", "A", "2", 1234.567);
    main.exec("INSERT INTO ViewLog (Billno, EditDate) VALUES ('c', '3')");
    const auto rows = ListViewLog(main, "", QDate(), QDate());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].amount, "0.50");
    EXPECT_EQ(rows[1].amount, "1234.57");
    EXPECT_EQ(rows[2].amount, "");
    EXPECT_EQ(ClearViewLog(main), 3);
    EXPECT_TRUE(ListViewLog(main, "", QDate(), QDate()).empty());
}

TEST_F(LogFixture, AWriteAfterACommitThatFailsIsTriedOnceMoreOnARenewedConnection) {
    const ViewLogEntry e{"S9", "05/03/2024", 10, "Create", "Sale", "", "", true};
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Case {
        const char* name;
        int failures;       // log statements refused
        bool endsSession;   // the server ends the session after the check (PostgreSQL)
        bool written;
    };
    const QList<Case> cases{
        {"fails once", 1, false, true},
        {"the session ends after the check", 0, true, true},
        {"fails twice", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.endsSession && !main.isPg()) continue;
        ClearViewLog(main);
        int failures = c.failures;
        bool ending = c.endsSession;
        Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (!sql.startsWith(QLatin1String("INSERT INTO ViewLog"))) return;
            if (ending) {
                ending = false;
                EndServerSessions(inst.settings(), {main});
            }
            if (failures > 0) {
                --failures;
                throw DbError(QStringLiteral("refused, %1 to go").arg(failures), QString());
            }
        });
        const int opened = Db::connectionCount();
        const QString error = WriteViewLogAfterCommit(main, e, at, "ADMIN");
        Db::setStatementObserver(nullptr);
        // Renewed once (and the test's own connection that ended the session).
        EXPECT_EQ(Db::connectionCount(), opened + 1 + (c.endsSession ? 1 : 0));
        EXPECT_EQ(error, c.written ? QString() : QStringLiteral("refused, 0 to go"));
        EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), c.written ? 1 : 0);
    }
}

TEST(ViewLogRules, OnlyAnOrdinaryUserIsRefusedRemoval) {
    EXPECT_TRUE(CanClearViewLog("T"));
    EXPECT_TRUE(CanClearViewLog(""));  // no login: the installation's only user
    EXPECT_FALSE(CanClearViewLog("F"));
}
