#include "common/view_log.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "workstations.h"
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

TEST_F(LogFixture, QueuedRowsReachTheLogFullAndShort) {
    const Db co = OpenScratchStore(inst, "Co", kCompanyConnName, schema::Store::Company);
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    {
        UnitOfWork w(co);
        QueueViewLog(co, {"S12", "05/03/2024", 150.5, "Create", "Sale", "Ravi's Store", "9876543210", true},
                     at, "ADMIN");
        QueueViewLog(co, {"P7", "05/03/2024", 99, "Modify", "Performa", "ignored", "ignored", false},
                     QDateTime(QDate(2024, 3, 5), QTime(9, 30)), "ADMIN");
        // Not inside the document's action: the rows are not committed yet.
        EXPECT_EQ(ForwardViewLog(co, main), "");
        EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 0);
        w.commit();
    }
    EXPECT_EQ(ForwardViewLog(co, main), "");
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM VIEWLOGOUT").toInt(), 0);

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
    EXPECT_FALSE(q.next());

    // The listed short row leaves the tenth column empty.
    const auto rows = ListViewLog(main, "Modify", QDate(), QDate());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].acName, "");
    EXPECT_EQ(rows[0].amount, "99.00");

    // A document's action that fails takes its row with it.
    try {
        RunAction(co, [&](UnitOfWork&) {
            QueueViewLog(co, {"S13", "", 1, "Create", "Sale", "", "", true}, at, "ADMIN");
            throw AppError(QStringLiteral("the bill was refused"));
        });
    } catch (const AppError&) {
    }
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM VIEWLOGOUT").toInt(), 0);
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

// Workstations forwarding the same outbox at once, each on its own
// connections, all reading the rows before any writes them: every row lands
// once and the outbox ends empty.
TEST_F(LogFixture, WorkstationsForwardingAtOnceWriteEachRowOnce) {
    const Db co = OpenScratchStore(inst, "Co", kCompanyConnName, schema::Store::Company);
    constexpr int kRows = 30, kWorkers = 3;
    {
        UnitOfWork w(co);
        for (int i = 0; i < kRows; ++i)
            QueueViewLog(co, {QString::number(i), "", double(i), "Create", "Sale", "", "", true},
                         QDateTime(QDate(2024, 3, 5), QTime(10, 0)), "ADMIN");
        w.commit();
    }
    std::mutex m;
    std::condition_variable cv;
    int read = 0;
    SetViewLogForwardHook([&](ForwardStep step) {
        if (step != ForwardStep::RowsRead) return;
        std::unique_lock<std::mutex> l(m);
        ++read;
        cv.notify_all();
        cv.wait(l, [&] { return read >= kWorkers; });
    });
    const QString coName = co.recordedName();
    const QStringList errors =
        RunWorkstations(inst.settings(), coName, main.recordedName(), kWorkers,
                        [&](int, const Db& c, const Db& mdb) {
                            const QString err = ForwardViewLog(c, mdb);
                            if (!err.isEmpty()) throw AppError(err);
                        });
    SetViewLogForwardHook(nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    EXPECT_EQ(read, kWorkers);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), kRows);
    EXPECT_EQ(main.scalar("SELECT COUNT(DISTINCT Billno) FROM ViewLog").toInt(), kRows);
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM VIEWLOGOUT").toInt(), 0);
}

TEST(ViewLogRules, OnlyAnOrdinaryUserIsRefusedRemoval) {
    EXPECT_TRUE(CanClearViewLog("T"));
    EXPECT_TRUE(CanClearViewLog(""));  // no login: the installation's only user
    EXPECT_FALSE(CanClearViewLog("F"));
}
