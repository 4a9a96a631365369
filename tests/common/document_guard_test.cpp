#include "common/document_guard.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <thread>

#include "db/app_context.h"
#include "db/series_wait.h"
#include "lock_wait.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

struct GuardFixture : ::testing::Test {
    TestInstallation inst;
    Db co;
    void SetUp() override {
        co = OpenScratchStore(inst, "Co", kCompanyConnName, schema::Store::Company);
    }
    Db second(const QString& name) {
        return OpenDatabase(inst.settings(), co.recordedName(), name);
    }
    int claim(const Db& db, std::optional<int> loaded, const QString& no = "A00002",
              const QString& token = QString()) {
        return RunAction(db, [&](UnitOfWork&) {
            return ClaimDocument(db, guarded::purchaseBill(), "a", no, loaded, token);
        });
    }
};

struct SeriesLimit {
    int was = SeriesWaitLimitSeconds();
    explicit SeriesLimit(int s) { SetSeriesWaitLimitSeconds(s); }
    ~SeriesLimit() { SetSeriesWaitLimitSeconds(was); }
};

}  // namespace

TEST_F(GuardFixture, StampsRefuseEveryStaleSaveOrDelete) {
    const GuardedKind k = guarded::purchaseBill();
    EXPECT_EQ(ReadDocumentStamp(co, k, "A", "A00002"), 0);
    // Two workstations load the bill before it was ever stamped.
    const int one = ReadDocumentStamp(co, k, "A", "A00002"), two = one;
    EXPECT_EQ(claim(co, one), 1);
    EXPECT_THROW(claim(co, two), DocumentChangedElsewhere);
    // Read back in another letter case and with blanks: the same document.
    EXPECT_EQ(ReadDocumentStamp(co, k, " a ", "a00002 "), 1);
    // Saved again from the stamp it kept; the other's stale stamp stays refused.
    EXPECT_EQ(claim(co, 1), 2);
    EXPECT_THROW(claim(co, 1), DocumentChangedElsewhere);
    // Deleted (claimed) and made again as new under the number: one loaded
    // before either is still refused.
    EXPECT_EQ(claim(co, 2), 3);
    EXPECT_EQ(claim(co, std::nullopt), 4);
    EXPECT_THROW(claim(co, 2), DocumentChangedElsewhere);
    // Another kind or number is another document.
    EXPECT_EQ(ReadDocumentStamp(co, guarded::saleReturn(), "A", "A00002"), 0);
    EXPECT_EQ(claim(co, 0, "A00003"), 1);
    // A refusal wrote nothing.
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM DOCSTAMP").toInt(), 2);
    try {
        claim(co, 0);
        ADD_FAILURE() << "not refused";
    } catch (const DocumentChangedElsewhere& e) {
        EXPECT_EQ(e.number(), "A00002");
        EXPECT_TRUE(e.text().startsWith("Purchase bill A00002 was changed or deleted on another "
                                        "workstation after it was loaded. Nothing was saved."))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("No: keep your lines as a new purchase bill."));
    }
    EXPECT_TRUE(ChangedElsewhereText(guarded::item(), "P001").endsWith("The stored one is shown."));
}

TEST_F(GuardFixture, TwoSessionsClaimingAtOnceOneWins) {
    // The first claim's transaction is still open when the second asks: the
    // second waits for it and is then refused, never both through.
    const Db other = second("guard_other");
    const Db watcher = second("guard_watch");
    UnitOfWork first(co);
    EXPECT_EQ(ClaimDocument(co, guarded::saleOrder(), "", "7", 0), 1);
    LockWaitProbe probe;
    std::optional<bool> refused;
    std::thread t([&] {
        const Db mine = OpenDatabase(inst.settings(), co.recordedName(), "guard_thread");
        probe.watch(mine);
        try {
            RunAction(mine, [&](UnitOfWork&) {
                ClaimDocument(mine, guarded::saleOrder(), "", "7", 0);
            });
            refused = false;
        } catch (const DocumentChangedElsewhere&) {
            refused = true;
        }
    });
    ASSERT_TRUE(probe.waitUntilBlocked(watcher));
    first.commit();
    t.join();
    QSqlDatabase::removeDatabase("guard_thread");
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(*refused);
    EXPECT_EQ(ReadDocumentStamp(other, guarded::saleOrder(), "", "7"), 1);
}

TEST_F(GuardFixture, ASaveTokenTellsWhetherTheSaveWentThrough) {
    PendingSave pending;
    // A save rolled back left no token: nothing was saved.
    const QString lost = pending.begin();
    try {
        RunAction(co, [&](UnitOfWork&) {
            ClaimDocument(co, guarded::saleBill(), "A", "A000000014", std::nullopt, lost);
            throw AppError("connection lost");
        });
    } catch (const AppError&) {
    }
    EXPECT_TRUE(pending.unknown());
    EXPECT_FALSE(pending.resolve(co).has_value());
    EXPECT_FALSE(pending.unknown());
    // A save committed keeps its token with the document.
    const QString kept = pending.begin();
    EXPECT_NE(kept, lost);
    claim(co, std::nullopt, "A000000014", kept);
    const auto found = pending.resolve(co);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->kind, guarded::purchaseBill().kind);
    EXPECT_EQ(found->number, "A000000014");
    EXPECT_EQ(found->series, "A");
    EXPECT_EQ(SavedAfterAllText(guarded::saleBill(), found->number), "Bill No. A000000014 was saved.");
}

// Each action keeps its own token: another till's save of the same document
// before the look-up does not turn "saved" into "nothing"; a delete found
// done is told as deleted.
TEST_F(GuardFixture, EveryActionKeepsItsOwnTokenWhateverOthersClaimAfter) {
    const GuardedKind k = guarded::purchaseBill();
    PendingSave mine;
    const QString token = mine.begin();
    const int stamp = claim(co, std::nullopt, "A00009", token);
    // Another till loads and saves the bill before this one looks its reply up.
    claim(co, stamp, "A00009", NewSaveToken());
    const auto found = mine.resolve(co);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->number, "A00009");
    EXPECT_EQ(found->action, GuardedAction::Save);

    // A delete whose reply was lost: found done, told as deleted, and the
    // next action of the screen is not run.
    PendingSave del;
    bool second = false;
    const GuardedSave lost = RunGuardedDelete(co, k, del, [&](const QString& t) {
        RunAction(co, [&](UnitOfWork&) {
            ClaimDocument(co, k, "A", "A00009", stamp + 1, t, GuardedAction::Delete);
        });
        throw DbError(kServerUnreachableText);
    });
    EXPECT_EQ(lost.kind, GuardedSave::SavedBefore);
    EXPECT_EQ(lost.message, "Purchase bill A00009 was deleted.");
    ASSERT_TRUE(lost.saved.has_value());
    EXPECT_EQ(lost.saved->action, GuardedAction::Delete);
    // Nothing committed: told "nothing was deleted".
    PendingSave none;
    const GuardedSave notDone = RunGuardedDelete(co, k, none, [&](const QString&) {
        throw DbError(kServerUnreachableText);
    });
    EXPECT_EQ(notDone.kind, GuardedSave::NotSaved);
    EXPECT_EQ(notDone.message, "Nothing was deleted.");
    // An action left pending is looked up before the next one runs.
    PendingSave pending;
    RunGuardedDelete(co, k, pending, [&](const QString& t) {
        RunAction(co, [&](UnitOfWork&) {
            ClaimDocument(co, k, "A", "A00010", std::nullopt, t, GuardedAction::Delete);
        });
        throw DbError(kServerUnreachableText);
    });
    EXPECT_FALSE(pending.unknown());
    PendingSave again;
    again.begin(GuardedAction::Delete);
    const QString stale = again.token();
    RunAction(co, [&](UnitOfWork&) {
        ClaimDocument(co, k, "A", "A00011", std::nullopt, stale, GuardedAction::Delete);
    });
    const GuardedSave before = RunGuardedSave(co, k, again, [&](const QString&) { second = true; });
    EXPECT_EQ(before.kind, GuardedSave::SavedBefore);
    EXPECT_FALSE(second);
    // Tokens are let go by age.
    EXPECT_GT(ForgetDocumentTokensBefore(co, QDate(2100, 1, 1)), 0);
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM DOCTOKEN").toInt(), 0);
}

// PostgreSQL: a save that meets a row another session holds waits a second,
// tells the screen who holds it, runs again, and past the limit gives up
// with nothing written; the wait ends as soon as the row is let go.
TEST_F(GuardFixture, AnyLockASaveMeetsIsWaitedForWithinTheLimitAndNamed) {
    if (!co.isPg()) GTEST_SKIP() << "one writer at a time: the busy handler bounds SQLite's waits";
    co.exec("INSERT INTO Batch (ICode, Bhno, CurQty) VALUES ('G001', 'B1', 5)");
    const Db holder = second("guard_holder");
    holder.execPlain("SET application_name = 'TILL-NINE'");
    holder.execPlain("BEGIN");
    holder.exec("UPDATE Batch SET CurQty = 6 WHERE ICode = 'G001'");

    std::vector<SeriesWait> told;
    SetSeriesWaitObserver([&](const SeriesWait& w) { told.push_back(w); });
    const SeriesLimit limit(3);
    QElapsedTimer clock;
    clock.start();
    try {
        RunAction(co, [&](UnitOfWork&) {
            co.exec("UPDATE Batch SET CurQty = 7 WHERE ICode = 'G001'");
        });
        ADD_FAILURE() << "did not give up";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "Another workstation (TILL-NINE) holds what this needs; try again");
    }
    const qint64 waited = clock.elapsed();
    std::cout << "gave up after " << waited << " ms\n";
    EXPECT_GE(waited, 3000);
    EXPECT_LT(waited, 8000);
    ASSERT_GE(told.size(), 2u);
    EXPECT_TRUE(told.front().waiting);
    EXPECT_GE(told.front().waitedMs, 900);
    EXPECT_EQ(told.front().holder, "TILL-NINE");
    EXPECT_FALSE(told.back().waiting);

    // Let go while the save waits: it goes through on its next run.
    told.clear();
    SetSeriesWaitObserver([&](const SeriesWait& w) {
        told.push_back(w);
        if (w.waiting && told.size() == 1) holder.execPlain("COMMIT");
    });
    const SeriesLimit longer(60);
    RunAction(co, [&](UnitOfWork&) { co.exec("UPDATE Batch SET CurQty = 8 WHERE ICode = 'G001'"); });
    SetSeriesWaitObserver(nullptr);
    EXPECT_EQ(co.scalar("SELECT CurQty FROM Batch WHERE ICode = 'G001'").toDouble(), 8);
    ASSERT_FALSE(told.empty());
    EXPECT_FALSE(told.back().waiting);
}
