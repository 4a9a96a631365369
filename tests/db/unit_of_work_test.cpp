#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>
#include <QSqlDatabase>
#include <QThread>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "common/prompts.h"
#include "db/app_context.h"
#include "db/database.h"
#include "db/series_wait.h"
#include "scoped_changes.h"
#include "series_lock_table.h"
#include "test_env.h"

namespace {

struct UnitOfWorkFixture : ::testing::Test {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchDatabase(inst, QStringLiteral("Uow"), kCompanyConnName);
        db.execDdl(QStringLiteral("CREATE TABLE T (n INTEGER, tag TEXT)"));
        AddSeriesLockTable(db);
    }
    void TearDown() override { db.close(); }
    int rows() const { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); }
    void add(int n, const QString& tag = QString()) {
        db.exec(QStringLiteral("INSERT INTO T (n, tag) VALUES (?, ?)"), {n, tag});
    }
};

// A routine that saves alone: its own unit of work, committed.
void saveAlone(const Db& db, int n) {
    UnitOfWork uow(db);
    db.exec(QStringLiteral("INSERT INTO T (n) VALUES (?)"), {n});
    uow.commit();
}

}  // namespace

TEST_F(UnitOfWorkFixture, InnerCommitsJoinTheOuterActionOnBothEngines) {
    {
        UnitOfWork outer(db);
        add(1);
        saveAlone(db, 2);
        saveAlone(db, 3);
        // The outer action fails: nothing of it stays, the inner commits included.
    }
    EXPECT_EQ(rows(), 0);

    {
        UnitOfWork outer(db);
        add(1);
        saveAlone(db, 2);
        outer.commit();
    }
    EXPECT_EQ(rows(), 2);

    saveAlone(db, 4);  // alone it still commits
    EXPECT_EQ(rows(), 3);
}

// A failure caught on the way still fails the whole action, alike on both
// engines, and its commit tells the first failure.
TEST_F(UnitOfWorkFixture, ACaughtFailureDoomsTheWholeAction) {
    const struct {
        const char* name;
        std::function<void(const Db&)> fail;
        const char* told;  // part of the first failure's text
    } cases[] = {
        {"failed statement in a joined part",
         [](const Db& d) {
             UnitOfWork inner(d);
             d.exec(QStringLiteral("INSERT INTO T (n) VALUES (2)"));
             d.exec(QStringLiteral("INSERT INTO NoSuchTable (x) VALUES (1)"));
             inner.commit();
         },
         "nosuchtable"},
        {"failed statement", [](const Db& d) { d.exec(QStringLiteral("INSERT INTO NoSuchTable (x) VALUES (1)")); },
         "nosuchtable"},
        {"thrown rule", [](const Db&) { throw AppError(QStringLiteral("Code exists !!")); }, "Code exists !!"},
        {"rule thrown through RunAction",
         [](const Db& d) {
             RunAction(d, [&](UnitOfWork&) {
                 d.exec(QStringLiteral("INSERT INTO T (n) VALUES (2)"));
                 throw AppError(QStringLiteral("Invalid Customer !!"));
             });
         },
         "Invalid Customer !!"},
        {"figure that is not a number",
         [](const Db& d) { d.exec(QStringLiteral("INSERT INTO T (n) VALUES (?)"), {std::nan("")}); },
         "not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            UnitOfWork outer(db);
            add(1);
            try {
                c.fail(db);
            } catch (const AppError&) {
            }
            EXPECT_FALSE(UnitOfWork::failureOn(db.connectionName()).isEmpty());
            try {
                add(3);  // PostgreSQL refuses it after a failed statement: no matter
            } catch (const DbError&) {
            }
            try {
                outer.commit();
                ADD_FAILURE() << "the doomed action committed";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.text().contains(QLatin1String(c.told), Qt::CaseInsensitive)) << e.what();
            }
        }
        EXPECT_EQ(rows(), 0);
        EXPECT_FALSE(UnitOfWork::openOn(db.connectionName()));
    }
    // The next action starts clean.
    RunAction(db, [&](UnitOfWork&) { add(5); });
    EXPECT_EQ(rows(), 1);
    // A joined part that ends without an error or a commit (nothing to do)
    // fails nothing.
    {
        UnitOfWork outer(db);
        { UnitOfWork nothing(db); }
        add(6);
        outer.commit();
    }
    EXPECT_EQ(rows(), 2);
    // An error with no action open fails nothing later.
    try {
        throw AppError(QStringLiteral("alone"));
    } catch (const AppError&) {
    }
    RunAction(db, [&](UnitOfWork&) { add(7); });
    EXPECT_EQ(rows(), 3);
}

TEST_F(UnitOfWorkFixture, RunActionCommitsAndGivesTheResult) {
    const int n = RunAction(db, [&](UnitOfWork&) {
        add(7);
        return 7;
    });
    EXPECT_EQ(n, 7);
    EXPECT_EQ(rows(), 1);
    EXPECT_THROW(RunAction(db,
                           [&](UnitOfWork&) {
                               add(8);
                               throw AppError(QStringLiteral("refused"));
                           }),
                 AppError);
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(UnitOfWork::openOn(db.connectionName()));
}

TEST_F(UnitOfWorkFixture, NoMessageBoxWhileATransactionIsOpen) {
    {
        UnitOfWork uow(db);
        EXPECT_THROW(prompts().ask(kAppTitle, QStringLiteral("Replace?")), MessageInTransaction);
        EXPECT_THROW(prompts().tell(kAppTitle, QStringLiteral("Saved")), MessageInTransaction);
        EXPECT_THROW(prompts().input(kAppTitle, QStringLiteral("Label Start From :")), MessageInTransaction);
    }
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    inst.prompts.inputs.push_back(QStringLiteral("3"));
    EXPECT_EQ(prompts().input(QStringLiteral("Labels"), QStringLiteral("Label Start From :")), QStringLiteral("3"));
    prompts().tell(QStringLiteral("T"), QStringLiteral("done"), Icon::Warning);
    ASSERT_EQ(inst.prompts.shown.size(), 2u);
    EXPECT_EQ(inst.prompts.shown[0].title, QStringLiteral("Labels"));
    EXPECT_EQ(inst.prompts.shown[1].icon, Icon::Warning);

    // Warnings collected inside are shown after the action.
    Warnings w;
    RunAction(db, [&](UnitOfWork&) { w.add(QStringLiteral("Account not defined")); });
    w.show();
    EXPECT_EQ(inst.prompts.told.last(), QStringLiteral("Account not defined"));
}

TEST_F(UnitOfWorkFixture, ALostConnectionFailsTheActionInsteadOfGoingOnInAutocommit) {
    UnitOfWork uow(db);
    add(1);
    QSqlDatabase::database(db.connectionName(), false).close();
    EXPECT_THROW(add(2), DbError);
}

// Many workstations numbering "largest + 1" under the named locks: every
// number distinct, no deadlock, whatever order the keys are listed in.
TEST_F(UnitOfWorkFixture, NamedLocksInOneOrderGiveDistinctNumbersWithoutDeadlock) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite's write lock serialises every action";
    constexpr int kWorkers = 8, kActions = 50;
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Uow"));
    std::atomic<int> failures{0}, retries{0};
    std::mutex m;
    QStringList errors;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            const QString cn = QStringLiteral("uow_worker_%1").arg(w);
            try {
                Db c = OpenDatabase(s, name, cn);
                for (int a = 0; a < kActions; ++a) {
                    int attempts = 0;
                    RunAction(c, [&](UnitOfWork& uow) {
                        ++attempts;
                        // Half the workers list the keys backwards.
                        if (w % 2)
                            uow.lock({locks::masterCode(QStringLiteral("Product"), QStringLiteral("ICode")),
                                      locks::voucherNumber(), locks::documentSeries(QStringLiteral("T"))});
                        else
                            uow.lock({locks::documentSeries(QStringLiteral("T")), locks::voucherNumber(),
                                      locks::masterCode(QStringLiteral("Product"), QStringLiteral("ICode"))});
                        const int next = c.scalar(QStringLiteral("SELECT COALESCE(MAX(n), 0) + 1 FROM T")).toInt();
                        c.exec(QStringLiteral("INSERT INTO T (n, tag) VALUES (?, ?)"), {next, cn});
                    });
                    if (attempts > 1) ++retries;
                }
                c.close();
            } catch (const std::exception& e) {
                ++failures;
                std::lock_guard<std::mutex> l(m);
                errors << QString::fromUtf8(e.what());
            }
            QSqlDatabase::removeDatabase(cn);
        });
    }
    for (auto& t : workers) t.join();
    EXPECT_EQ(failures.load(), 0) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(retries.load(), 0);
    EXPECT_EQ(rows(), kWorkers * kActions);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT n) FROM T")).toInt(), kWorkers * kActions);
}

// Two actions that lock in opposite orders deadlock once; the one the server
// picks is run again from the start and both end done, once each.
TEST_F(UnitOfWorkFixture, ADeadlockedActionRunsAgainOnce) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "advisory locks exist on PostgreSQL only";
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Uow"));
    std::atomic<int> bothHoldFirst{0};
    std::atomic<int> attempts{0}, failures{0}, done{0};
    auto worker = [&](int w) {
        const QString cn = QStringLiteral("uow_dead_%1").arg(w);
        try {
            Db c = OpenDatabase(s, name, cn);
            c.execDdl(QStringLiteral("SET deadlock_timeout = '50ms'"));
            RunAction(c, [&](UnitOfWork& uow) {
                const int attempt = ++attempts;
                // The rerun starts once the other has saved: on a loaded
                // machine the other may still be between wait steps, and the
                // two would meet again.
                if (attempt > 2)
                    while (done.load() < 1) std::this_thread::yield();
                uow.lockSeries(w ? QStringLiteral("B") : QStringLiteral("A"));
                if (attempt <= 2) {
                    // The first two attempts meet: each holds its first lock.
                    ++bothHoldFirst;
                    while (bothHoldFirst.load() < 2) std::this_thread::yield();
                }
                uow.lockSeries(w ? QStringLiteral("A") : QStringLiteral("B"));
                c.exec(QStringLiteral("INSERT INTO T (n, tag) VALUES (?, ?)"), {w, cn});
            });
            c.close();
        } catch (const std::exception& e) {
            ++failures;
            ADD_FAILURE() << e.what();
        }
        ++done;
        QSqlDatabase::removeDatabase(cn);
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(attempts.load(), 3);  // one of them ran twice
    EXPECT_EQ(rows(), 2);
}

TEST_F(UnitOfWorkFixture, ANulInATextIsDroppedAlikeOnBothEngines) {
    add(1, QStringLiteral("A") + QChar(0) + QStringLiteral("B"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT tag FROM T")).toString(), QStringLiteral("AB"));
}

TEST_F(UnitOfWorkFixture, AUniqueIndexRefusalIsKnownAsSuch) {
    db.execDdl(QStringLiteral("CREATE UNIQUE INDEX T_n ON T (n)"));
    add(1);
    try {
        add(1);
        FAIL() << "the index let a second row in";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.uniqueViolation()) << e.sqlState().toStdString() << " " << e.what();
    }
    try {
        db.exec(QStringLiteral("INSERT INTO Nothing (n) VALUES (1)"));
    } catch (const DbError& e) {
        EXPECT_FALSE(e.uniqueViolation());
    }
}

TEST_F(UnitOfWorkFixture, ALockHeldIsNotAskedForAgain) {
    if (!db.isPg()) GTEST_SKIP() << "SQLite's write transaction is the lock";
    // The series' rows: on a fresh database each one this transaction made,
    // which no one else sees (or takes) before it commits.
    const auto taken = [&] {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM SERIESLOCK")).toInt();
    };
    UnitOfWork uow(db);
    uow.lock({locks::documentSeries("Sale", "S"), locks::voucherNumber()});
    Db::resetCounts();
    uow.lock({locks::documentSeries("Sale", "S")});
    uow.lockSeries(locks::voucherNumber().key);
    {
        UnitOfWork inner(db);
        inner.lock({locks::voucherNumber()});
        inner.commit();
    }
    EXPECT_EQ(Db::statementCount(), 2) << "the savepoint and its release only";
    uow.lock({locks::lotNumber()});
    EXPECT_EQ(taken(), 3);
    uow.commit();
    // A new transaction asks again.
    UnitOfWork next(db);
    Db::resetCounts();
    next.lock({locks::voucherNumber()});
    EXPECT_EQ(Db::statementCount(), 1);
    // A key never taken before is made in one more round trip, which leaves
    // the action's own lock time-out as it found it.
    const QString timeout = QStringLiteral("SELECT current_setting('lock_timeout')");
    const QString before = db.scalar(timeout).toString();
    Db::resetCounts();
    next.lock({locks::documentSeries("Sale", "NEW")});
    EXPECT_EQ(Db::statementCount(), 2);
    EXPECT_EQ(taken(), 4);
    EXPECT_EQ(db.scalar(timeout).toString(), before);
    next.commit();
}

// A series another workstation holds: the wait is told after a second, with
// the holder's name on PostgreSQL; a holder that lets go lets the action
// through, one that keeps it past the limit makes the action give up whole.
TEST_F(UnitOfWorkFixture, ASeriesHeldElsewhereIsShownAndGivenUpAtTheLimit) {
    const int savedLimit = SeriesWaitLimitSeconds();
    const ScopeGuard limit([savedLimit] { SetSeriesWaitLimitSeconds(savedLimit); });
    SetSeriesWaitLimitSeconds(3);
    const QString holderName = QStringLiteral("COUNTER-B");
    const QString expectedHolder = db.isPg() ? holderName : QString();
    const QString cn = QStringLiteral("uow_holder");
    const ScopeGuard dropHolder([cn] { QSqlDatabase::removeDatabase(cn); });
    Db other = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Uow")), cn);
    if (other.isPg())
        other.scalar(QStringLiteral("SELECT set_config('application_name', ?, false)"), {holderName});

    // The key's row is first made by the holder (and undone, then kept),
    // then stored beforehand and only held.
    const LockKey key = locks::documentSeries(QStringLiteral("Sale"), QStringLiteral("A"));
    struct Case {
        const char* name;
        bool letGo, stored;
    };
    for (const Case& c :
         {Case{"a new key kept", false, false}, Case{"a new key let go", true, false},
          Case{"a stored key kept", false, true}}) {
        SCOPED_TRACE(c.name);
        const bool letGo = c.letGo;
        const int rowsBefore = rows();
        if (c.stored) {
            UnitOfWork make(other);
            make.lock({key});
            make.commit();
        }
        std::optional<UnitOfWork> hold;
        hold.emplace(other);
        hold->lock({key});
        std::vector<SeriesWait> told;
        const auto watch = ScopedHook(SetSeriesWaitObserver, [&](const SeriesWait& w) {
            told.push_back(w);
            if (letGo && w.waiting && hold) {
                hold->commit();
                hold.reset();
            }
        });
        QString error;
        try {
            RunAction(db, [&](UnitOfWork& uow) {
                uow.lock({key});
                add(letGo ? 2 : 1);
            });
        } catch (const AppError& e) {
            error = e.text();
        }
        hold.reset();
        ASSERT_GE(told.size(), 2u);
        EXPECT_TRUE(told.front().waiting);
        EXPECT_GE(told.front().waitedMs, kSeriesWaitShownAfterMs);
        EXPECT_EQ(told.front().holder, expectedHolder);
        EXPECT_FALSE(told.back().waiting);
        if (letGo) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(rows(), rowsBefore + 1);
        } else {
            EXPECT_EQ(error, SeriesHeldText(expectedHolder));
            EXPECT_EQ(rows(), rowsBefore);
            EXPECT_GE(told.back().waitedMs, 2900);
        }
    }
    EXPECT_EQ(SeriesHeldText(holderName),
              QStringLiteral("Another workstation (COUNTER-B) holds this series; try again"));
    other.close();
}

// A till queued for a series keeps its place however long it waits: one that
// began waiting first takes the series first, though the screen was told of
// its wait (and told again) while a later till queued behind it.
TEST_F(UnitOfWorkFixture, ATillWaitingForASeriesKeepsItsPlaceInTheQueue) {
    if (!db.isPg()) GTEST_SKIP() << "SQLite's write lock is the queue";
    const int savedLimit = SeriesWaitLimitSeconds();
    const ScopeGuard limit([savedLimit] { SetSeriesWaitLimitSeconds(savedLimit); });
    SetSeriesWaitLimitSeconds(30);
    const LockKey series = locks::documentSeries(QStringLiteral("Sale"), QStringLiteral("Q"));
    {
        UnitOfWork make(db);
        make.lock({series});
        make.commit();
    }
    const QString cn = QStringLiteral("uow_holder");
    const ScopeGuard dropHolder([cn] { QSqlDatabase::removeDatabase(cn); });
    Db other = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Uow")), cn);
    std::optional<UnitOfWork> hold;
    hold.emplace(other);
    hold->lock({series});

    std::mutex m;
    std::map<std::thread::id, int> told;  // waits told, by till
    const auto watch = ScopedHook(SetSeriesWaitObserver, [&](const SeriesWait& w) {
        std::lock_guard<std::mutex> l(m);
        if (w.waiting) ++told[std::this_thread::get_id()];
    });
    const auto toldOf = [&](std::thread::id id) {
        std::lock_guard<std::mutex> l(m);
        return told[id];
    };
    const auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer deadline;
        deadline.start();
        while (!done() && deadline.elapsed() < 60000) QThread::msleep(10);
        return done();
    };
    // Sessions of this database queued behind a lock (asked outside the
    // holder's transaction, which keeps one picture of the sessions).
    const auto queued = [&] {
        return db
            .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                   "current_database() AND wait_event_type = 'Lock'"))
            .toInt();
    };
    QStringList order;
    const auto till = [&](const QString& name) {
        const QString tcn = QStringLiteral("uow_till_") + name;
        try {
            Db c = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Uow")), tcn);
            RunAction(c, [&](UnitOfWork& uow) {
                uow.lock({series});
                std::lock_guard<std::mutex> l(m);
                order.push_back(name);
            });
            c.close();
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> l(m);
            order.push_back(name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
        QSqlDatabase::removeDatabase(tcn);
    };
    std::thread first(till, QStringLiteral("first"));
    // The first till has been told of its wait; the second queues behind it,
    // and the first is told again while both wait.
    ASSERT_TRUE(waitFor([&] { return toldOf(first.get_id()) >= 1; }));
    std::thread second(till, QStringLiteral("second"));
    ASSERT_TRUE(waitFor([&] { return queued() == 2; }));
    const int toldBefore = toldOf(first.get_id());
    ASSERT_TRUE(waitFor([&] { return toldOf(first.get_id()) > toldBefore; }));
    hold->commit();
    hold.reset();
    first.join();
    second.join();
    EXPECT_EQ(order.join(QLatin1Char(',')).toStdString(), "first,second");
    other.close();
}

// Each slice of a wait that runs out is rolled back to its savepoint; the
// statement that waited is freed only then, so a till that waits all day
// leaves no prepared statement behind on its session.
TEST_F(UnitOfWorkFixture, AWaitThatRunsOutLeavesNoStatementOnTheSession) {
    if (!db.isPg()) GTEST_SKIP() << "a server's prepared statements";
    const int savedLimit = SeriesWaitLimitSeconds();
    const ScopeGuard limit([savedLimit] { SetSeriesWaitLimitSeconds(savedLimit); });
    SetSeriesWaitLimitSeconds(2);  // two slices, each running out
    const QString cn = QStringLiteral("uow_holder");
    const ScopeGuard dropHolder([cn] { QSqlDatabase::removeDatabase(cn); });
    Db other = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Uow")), cn);
    std::optional<UnitOfWork> hold;
    hold.emplace(other);
    hold->lock({locks::documentSeries(QStringLiteral("Sale"), QStringLiteral("A"))});
    const auto preparedAfterAWait = [&] {
        QString error;
        try {
            RunAction(db, [&](UnitOfWork& uow) {
                uow.lock({locks::documentSeries(QStringLiteral("Sale"), QStringLiteral("A"))});
            });
        } catch (const AppError& e) {
            error = e.text();
        }
        EXPECT_FALSE(error.isEmpty()) << "the action gives up";
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt();
    };
    // The first wait also leaves the program's own cached statements.
    const int first = preparedAfterAWait();
    EXPECT_EQ(preparedAfterAWait(), first);
    hold.reset();
    other.close();
}

// PostgreSQL: a VACUUM meeting a table another session holds (autovacuum's
// own vacuum among them) waits as a schema change does, told to the screen,
// instead of failing at the session's one-second lock time-out; the session's
// own time-out is back after it.
TEST_F(UnitOfWorkFixture, AMaintenanceStatementWaitsForAHeldTableAsASchemaChangeDoes) {
    if (!db.isPg()) GTEST_SKIP() << "SQLite's VACUUM takes the write lock as any write";
    const QString cn = QStringLiteral("uow_holder");
    const ScopeGuard dropHolder([cn] { QSqlDatabase::removeDatabase(cn); });
    Db other = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Uow")), cn);
    other.execPlain(QStringLiteral("SET application_name = 'AUTOVACUUM-LIKE'"));
    other.execPlain(QStringLiteral("BEGIN"));
    other.execPlain(QStringLiteral("LOCK TABLE T IN SHARE UPDATE EXCLUSIVE MODE"));
    std::vector<SeriesWait> told;
    const auto watch = ScopedHook(SetSeriesWaitObserver, [&](const SeriesWait& w) {
        told.push_back(w);
        // The other session ends at the second time the wait is told: the
        // first attempt has run out by then.
        if (w.waiting && told.size() == 2) other.execPlain(QStringLiteral("COMMIT"));
    });
    RunMaintenance(db, QStringLiteral("VACUUM ANALYZE T"));
    ASSERT_GE(told.size(), 3u);
    EXPECT_TRUE(told.front().waiting);
    EXPECT_EQ(told.front().holder, "AUTOVACUUM-LIKE");
    EXPECT_FALSE(told.back().waiting);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(),
              QStringLiteral("1s"));
    other.close();
}

// The server lists every session of the program under the workstation's
// name, the text made safe for the connection string.
TEST_F(UnitOfWorkFixture, EveryConnectionCarriesTheWorkstationsName) {
    if (!db.isPg()) GTEST_SKIP() << "a server's sessions";
    const QString saved = WorkstationName();
    const ScopeGuard restore([saved] { SetWorkstationName(saved); });
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"COUNTER 7", "COUNTER 7"}, {"o'neil;x=1 \\y", "o_neil_x_1 _y"}};
    for (const auto& c : cases) {
        SetWorkstationName(QString::fromUtf8(c.name));
        const QString cn = QStringLiteral("uow_named");
        {
            Db named = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Uow")), cn);
            EXPECT_EQ(named.scalar(QStringLiteral("SELECT current_setting('application_name')"))
                          .toString(),
                      QString::fromUtf8(c.shown));
            named.close();
        }
        QSqlDatabase::removeDatabase(cn);
    }
}

// PostgreSQL: a statement outside any transaction (a save's checks before its
// action) that meets a table another session holds waits as an action does:
// a second at a time, told to the screen with the holder, given up at the
// limit; once the holder lets go it runs, once. One inside a transaction
// block of the caller's own is not run again: its block has failed.
TEST_F(UnitOfWorkFixture, AStatementOutsideATransactionWaitsShownAndBounded) {
    if (!db.isPg()) GTEST_SKIP() << "SQLite's busy handler bounds and shows its waits";
    const int savedLimit = SeriesWaitLimitSeconds();
    const ScopeGuard limit([savedLimit] { SetSeriesWaitLimitSeconds(savedLimit); });
    SetSeriesWaitLimitSeconds(2);
    const QString cn = QStringLiteral("uow_holder");
    const ScopeGuard dropHolder([cn] { QSqlDatabase::removeDatabase(cn); });
    Db other = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Uow")), cn);
    other.execPlain(QStringLiteral("SET application_name = 'BACK-OFFICE'"));
    add(0);
    const auto n = [&] { return db.scalar(QStringLiteral("SELECT n FROM T")).toInt(); };
    const QString bump = QStringLiteral("UPDATE T SET n = n + 1");
    const struct {
        const char* way;
        bool letGo;
        std::function<void()> run;
    } cases[] = {
        {"a kept statement, held past the limit", false, [&] { db.execCount(bump); }},
        {"a kept statement", true, [&] { db.execCount(bump); }},
        {"a statement prepared anew", true, [&] { db.exec(bump); }},
        {"a statement sent as it stands", true, [&] { db.execPlain(bump); }},
    };
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        other.execPlain(QStringLiteral("BEGIN"));
        other.execPlain(QStringLiteral("LOCK TABLE T IN ACCESS EXCLUSIVE MODE"));
        std::vector<SeriesWait> told;
        const auto watch = ScopedHook(SetSeriesWaitObserver, [&](const SeriesWait& w) {
            told.push_back(w);
            if (c.letGo && w.waiting && told.size() == 1) other.execPlain(QStringLiteral("COMMIT"));
        });
        QString error;
        QElapsedTimer clock;
        clock.start();
        try {
            c.run();
        } catch (const AppError& e) {
            error = e.text();
        }
        const qint64 waited = clock.elapsed();
        if (!c.letGo) other.execPlain(QStringLiteral("ROLLBACK"));
        expected += c.letGo;
        EXPECT_EQ(n(), expected);
        EXPECT_EQ(error, c.letGo ? QString() : LockHeldText(QStringLiteral("BACK-OFFICE")));
        // Given up within a second of the limit.
        if (!c.letGo) EXPECT_LT(waited, 3000);
        ASSERT_GE(told.size(), 2u);
        EXPECT_TRUE(told.front().waiting);
        EXPECT_GE(told.front().waitedMs, 900);
        EXPECT_EQ(told.front().holder, "BACK-OFFICE");
        EXPECT_FALSE(told.back().waiting);
    }

    // The caller's own transaction block: the time-out comes back as it is.
    other.execPlain(QStringLiteral("BEGIN"));
    other.execPlain(QStringLiteral("LOCK TABLE T IN ACCESS EXCLUSIVE MODE"));
    int notes = 0;
    const auto watch = ScopedHook(SetSeriesWaitObserver, [&](const SeriesWait&) { ++notes; });
    db.execPlain(QStringLiteral("BEGIN"));
    try {
        db.execCount(bump);
        ADD_FAILURE() << "went through a held table";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.lockTimedOut()) << e.text().toStdString();
    }
    db.execPlain(QStringLiteral("ROLLBACK"));
    other.execPlain(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(n(), expected);
    other.close();
}

// A schema script that fails part-way fails its action with the server's
// words, whichever statement failed: nothing of it stays.
TEST_F(UnitOfWorkFixture, AScriptFailingPartWayFailsWhole) {
    try {
        UnitOfWork uow(db);
        db.execDdlScript({QStringLiteral("CREATE TABLE U1 (a INTEGER)"),
                          QStringLiteral("CREATE TABLE T (n INTEGER)")});
        uow.commit();
        ADD_FAILURE() << "a table made twice";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("already exists"))) << e.text().toStdString();
        if (db.isPg()) EXPECT_EQ(e.sqlState(), "42P07");
    }
    EXPECT_FALSE(db.tableExists(QStringLiteral("U1")));
}
