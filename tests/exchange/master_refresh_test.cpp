// The master refresh: the server's masters written into the local database
// by key, rows found updated and the others inserted.
#include "exchange/master_refresh.h"

#include <gtest/gtest.h>

#include "common/nulls.h"
#include "db/app_context.h"
#include "test_env.h"
#include "workstations.h"

namespace {

// Fixture with two company stores, server and local, whose rows overlap in part. Each master
// therefore has a key to update, and heads and items also have one to insert.
class MasterRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        OpenScratchCompany(inst);
        // gCompanyConn is read after OpenScratchCompany, so the order of these lines matters. The
        // local store is opened with the same company schema.
        server = gCompanyConn;
        local = OpenScratchStore(inst, QStringLiteral("Lo"), QStringLiteral("refreshLocal"),
                                 schema::Store::Company);
        // Both stores are emptied first, so the exact lists and counts below depend only on the
        // rows inserted here.
        for (const Db* db : {&server, &local}) {
            db->exec(QStringLiteral("DELETE FROM Head"));
            db->exec(QStringLiteral("DELETE FROM Product"));
            db->exec(QStringLiteral("DELETE FROM CUSTOMER"));
        }
        // A01 is the only head of type S, which the supplier test relies on. The head with a blank
        // code must never reach the local store.
        server.exec(
            QStringLiteral("INSERT INTO Head (Acno, Acname, Dr, ACType) VALUES "
                           "('A01', 'RAM TRADERS', 100, 'S'), ('A03', 'NEW HEAD', 0, 'D'), "
                           "('  ', 'NO CODE', 0, 'D')"));
        // 'a01 ' differs from the server's A01 in case and trailing space but must be matched as
        // the same key. A02 exists only here and has to survive a refresh.
        local.exec(
            QStringLiteral("INSERT INTO Head (Acno, Acname, Dr, Remark) VALUES "
                           "('a01 ', 'RAM TRADER', 0, 'KEEP'), ('A02', 'OLD', 5, NULL)"));
        server.exec(
            QStringLiteral("INSERT INTO Product (ICode, IName, SRate) VALUES "
                           "('I1', 'SOAP', 120), ('I2', 'OIL', 50)"));
        // CurQty 7 is the local value to watch: an item refresh may change SRate from 100 to 120
        // but not this.
        local.exec(
            QStringLiteral("INSERT INTO Product (ICode, IName, SRate, CurQty) VALUES "
                           "('I1', 'SOAP', 100, 7)"));
        server.exec(
            QStringLiteral("INSERT INTO CUSTOMER (MOBILE, NAME, ADD1) VALUES "
                           "('9820012345', 'ASHA', 'NEW ROAD')"));
        local.exec(
            QStringLiteral("INSERT INTO CUSTOMER (MOBILE, NAME, ADD1, CTYPE) VALUES "
                           "('9820012345', 'ASHA', 'OLD ROAD', 'GOLD')"));
    }
    void TearDown() override { local.close(); }
    // Codes are trimmed but their case is kept, so A01 in the expected lists shows that the local
    // 'a01 ' was rewritten in upper case. A null Remark reads as empty text.
    QStringList heads() const {
        QStringList out;
        for (const QVariantList& r :
             local.rows(QStringLiteral("SELECT Acno, Acname, Dr, Remark FROM Head ORDER BY Acno")))
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(NullText(r[0]).trimmed(), NullText(r[1]))
                       .arg(NullVal(r[2]))
                       .arg(NullText(r[3]));
        return out;
    }
    QStringList items() const {
        QStringList out;
        for (const QVariantList& r :
             local.rows(QStringLiteral("SELECT ICode, SRate, CurQty FROM Product ORDER BY ICode")))
            out << QStringLiteral("%1|%2|%3")
                       .arg(NullText(r[0]))
                       .arg(NullVal(r[1]))
                       .arg(NullVal(r[2]));
        return out;
    }

    // Members are destroyed in reverse order, so inst outlives both database handles.
    TestInstallation inst;
    Db server, local;
};

}  // namespace

TEST_F(MasterRefresh, AccountHeadsAloneUpdateByKeyAndInsertTheRest) {
    // The server holds three heads, but the one with a blank code is not counted.
    EXPECT_EQ(CountRefreshMaster(server, local, RefreshMaster::AccountHeads).server, 2);
    EXPECT_EQ(CountRefreshMaster(server, local, RefreshMaster::Items).server, 2);
    QList<std::pair<int, int>> bars;
    RefreshMasters(server, local, {RefreshMaster::AccountHeads},
                   {[&](RefreshMaster, int v, int max) {
                        bars.append({v, max});
                    },
                    {}});
    // A full head refresh also copies the server's empty Remark, so KEEP is gone from A01. A02 is
    // left alone and A03 is inserted.
    EXPECT_EQ(heads(), QStringList({"A01|RAM TRADERS|100|", "A02|OLD|5|", "A03|NEW HEAD|0|"}));
    // Only the requested master is written: I1 keeps its rate of 100 although the server has 120.
    EXPECT_EQ(items(), QStringList({"I1|100|7"}));
    // This has to stop the test when no progress was reported, because last() must not be called
    // on an empty list.
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_EQ(bars.last(), std::make_pair(2, 3));
}

// I1 takes the new rate and keeps its quantity, while I2 is inserted. The customer is matched by
// mobile number, so ADD1 changes, CTYPE stays GOLD and the table still has one row.
TEST_F(MasterRefresh, ItemsAndCustomersKeepColumnsTheListDoesNotName) {
    RefreshMasters(server, local, {RefreshMaster::Items, RefreshMaster::Customers});
    EXPECT_EQ(items(), QStringList({"I1|120|7", "I2|50|0"}));
    const QVariantList c = local.rows(QStringLiteral("SELECT ADD1, CTYPE FROM CUSTOMER")).value(0);
    EXPECT_EQ(NullText(c.value(0)), "NEW ROAD");
    EXPECT_EQ(NullText(c.value(1)), "GOLD");
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 1);
}

TEST_F(MasterRefresh, SuppliersComeWithTheirType) {
    RefreshMasters(server, local, {RefreshMaster::Suppliers});
    // A01 takes the server's name but keeps its own Dr of 0 and its Remark, unlike in the full
    // head refresh. A03 is of type D and is not brought in.
    EXPECT_EQ(heads(), QStringList({"A01|RAM TRADERS|0|KEEP", "A02|OLD|5|"}));
}

TEST_F(MasterRefresh, WorkstationsRefreshingAtOnceWriteEachCodeOnce) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite lets one writer at a time";
    // The workers receive the local handle first, while RefreshMasters takes the server first,
    // hence the swap in the lambda.
    const QStringList errors = RunWorkstations(
        inst.settings(), local.recordedName(), server.recordedName(), 8,
        [&](int, const Db& l, const Db& s) { RefreshMasters(s, l, RefreshMasterOrder()); });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The totals equal those of a single refresh: A01, A02 and A03, then I1 and I2, then one
    // customer. A code inserted twice by competing workers would raise them.
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(*) FROM Head")).toInt(), 3);
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(*) FROM Product")).toInt(), 2);
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 1);
}
