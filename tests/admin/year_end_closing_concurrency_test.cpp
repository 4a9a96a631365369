#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "db/series_wait.h"
#include "closing_fixture.h"

namespace {

class ClosingConcurrency : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestEngine() != Engine::PostgreSQL)
            GTEST_SKIP() << "workstations at once are a server's case";
        MakeMainDatabase(inst);
        acme = MakeAcme();
        settings = CurrentServerSettings();
    }
    void TearDown() override {
        if (acme.db.valid()) ForgetConnection(acme.db);
    }

    TestInstallation inst;
    CompanyPrefixReset reset;
    AcmeCompany acme;
    ServerSettings settings;
};

}  // namespace

TEST_F(ClosingConcurrency, VouchersPostedMeanwhileCountWholeOrNotAtAll) {
    constexpr int kPosters = 7;
    std::atomic_bool closed{false}, closing{false};
    std::atomic_int posted{0}, postedDuring{0};
    std::mutex m;
    QStringList errors;
    std::vector<std::thread> posters;
    for (int w = 0; w < kPosters; ++w) {
        posters.emplace_back([&, w] {
            const QString cn = QStringLiteral("poster_%1").arg(w);
            try {
                Db db = OpenDatabase(settings, acme.dbName, cn);
                for (int n = 0; !closed; ++n) {
                    UnitOfWork uow(db);
                    AddLedger(db, "CASH", "SALE", 1 + (w * 31 + n) % 97,
                              QStringLiteral("W%1-%2").arg(w).arg(n));
                    uow.commit();
                    ++posted;
                    if (closing) ++postedDuring;
                }
                db.close();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> l(m);
                errors << QString::fromUtf8(e.what());
            }
            QSqlDatabase::removeDatabase(cn);
        });
    }
    // The closing starts once every workstation is posting.
    while (posted < kPosters * 3 && errors.isEmpty()) std::this_thread::yield();
    ClosingResult r;
    closing = true;
    try {
        r = CloseFinancialYear(settings, acme.companyId, kClosingToday);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    closing = false;
    // A few more pairs after the closing's snapshot, then stop.
    const int atEnd = posted;
    while (posted < atEnd + kPosters && errors.isEmpty()) std::this_thread::yield();
    closed = true;
    for (std::thread& t : posters) t.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_GT(postedDuring.load(), 0);

    Db db = OpenCompanyByName(r.dbName, "closedMeanwhile");
    const double dr = db.scalar("SELECT SUM(Dr) FROM Head").toDouble();
    const double cr = db.scalar("SELECT SUM(Cr) FROM Head").toDouble();
    EXPECT_GT(dr, 6200);
    EXPECT_DOUBLE_EQ(dr, cr);
    ForgetConnection(db);
}

TEST_F(ClosingConcurrency, EightWorkstationsClosingAtOnceGetTheirOwnCompanies) {
    constexpr int kStations = 8;
    // Each closing holds the installation codes for the whole of its run, so
    // the last of eight waits for seven closings: past the tills' wait limit
    // it would give up. This is about the codes, not the wait.
    struct WaitLimit {
        int was = SeriesWaitLimitSeconds();
        WaitLimit() { SetSeriesWaitLimitSeconds(1800); }
        ~WaitLimit() { SetSeriesWaitLimitSeconds(was); }
    } limit;
    std::mutex m;
    QStringList codes, errors;
    std::vector<std::thread> stations;
    for (int w = 0; w < kStations; ++w) {
        stations.emplace_back([&] {
            try {
                const ClosingResult r = CloseFinancialYear(settings, acme.companyId, kClosingToday);
                std::lock_guard<std::mutex> l(m);
                codes << r.instDir;
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> l(m);
                errors << QString::fromUtf8(e.what());
            }
        });
    }
    for (std::thread& t : stations) t.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    codes.sort();
    EXPECT_EQ(codes, QStringList({"A25001", "A25002", "A25003", "A25004", "A25005", "A25006",
                                  "A25007", "A25008"}));
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        Db db = OpenCompanyByName(CompanyDbPrefix() + code, "closedAtOnce");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Head").toInt(), 7);
        EXPECT_EQ(db.scalar("SELECT SUM(Dr) FROM Head").toDouble(), 6200);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Batch").toInt(), 2);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM LBill").toInt(), 3);
        ForgetConnection(db);
        EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM PMeter WHERE INSTDIR = ?", {code}).toInt(),
                  1);
    }
}
