/*
 * Runs loaders through one ReportReader and checks what comes back to its owner. A test fills the
 * Sale table, calls start() with a loader and criteria, then runs its own event loop until one of
 * finished(), failed() or cancelled() has arrived in a ReaderRecord. The loader works away from
 * the test's thread on a connection of the reader's own, so flags shared with it are atomic or
 * guarded by a mutex. The record has to be reset between two runs of one reader, or the wait for
 * an ending would return at once on the old count.
 */
#include "reports/report_reader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "db/app_context.h"
#include "test_env.h"
#include "workstations.h"

namespace {

// Counts a billion generated rows inside one statement that needs no table, so a loader stays in a
// single database call for minutes and only an interrupted statement can end it early.
const QString kReaderSlowCount = QStringLiteral(
    "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 1000000000) "
    "SELECT COUNT(*) FROM c");

// What one reader told, as its owner received it.
struct ReaderRecord {
    // Counts rather than flags, so a run that told two endings, or one ending twice, shows up in
    // the checks.
    int finished = 0, failed = 0, cancelled = 0;
    ReportGrid grid;
    QString reason;
    QList<ReportProgress> progress;
    QElapsedTimer sinceCancel;
    qint64 cancelMs = -1;  // from cancel() to cancelled() delivered
    // The tests wait for this to pass 0 and only then ask which ending it was, so a wrong ending
    // fails the check at once instead of running into the timeout.
    int endings() const { return finished + failed + cancelled; }
    // Assigns over the same object, so the references held by the connected lambdas stay good. It
    // also makes sinceCancel invalid again, and a later run then measures nothing.
    void reset() { *this = ReaderRecord(); }
};

// The lambdas keep a reference to rec, so the record must outlive the reader: the tests declare it
// first, and the reader is then destroyed before it. With the reader as context object the slots
// run in its owner's thread, and rec needs no lock.
void RecordReader(ReportReader& r, ReaderRecord& rec) {
    QObject::connect(&r, &ReportReader::finished, &r, [&rec](const ReportGrid& g) {
        ++rec.finished;
        rec.grid = g;
    });
    QObject::connect(&r, &ReportReader::failed, &r, [&rec](const QString& reason) {
        ++rec.failed;
        rec.reason = reason;
    });
    QObject::connect(&r, &ReportReader::cancelled, &r, [&rec] {
        ++rec.cancelled;
        // The timer is valid only when a test started it just before cancel(); otherwise cancelMs
        // stays at -1.
        if (rec.sinceCancel.isValid()) rec.cancelMs = rec.sinceCancel.elapsed();
    });
    QObject::connect(&r, &ReportReader::progress, &r,
                     [&rec](ReportProgress p) { rec.progress << p; });
}

// Runs the owner's event loop until done() holds; false when it never did.
bool RunReaderEventsUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
    // Without this a condition that already holds would still cost one turn of the loop and the
    // first poll.
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The condition is asked every 5 ms instead of being tied to a signal, so it may be
        // anything, even a query on the server's activity.
        if (done()) loop.quit();
    });
    // The loop is the timer's context, so a timeout still pending when the loop is gone calls
    // nothing.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    // Asked once more, because the loop ends in the same way by success and by timeout.
    return done();
}

// SUM passes over bills without an amount, and over no bills at all gives NULL, which toInt()
// turns into 0.
int ReaderSaleSum(const ReportCriteria&, ReportRead& read) {
    return read.scalar(QStringLiteral("SELECT SUM(Bamt) FROM Sale")).toInt();
}

// A grid of one cell: the sum of every bill's amount.
ReportGrid ReaderSaleSumGrid(const ReportCriteria& c, ReportRead& read) {
    ReportGrid g;
    // The first value appended to a new grid lands in row 1, column 1, below the heading row; that
    // is where the tests read the sum.
    g.appendRow({QString::number(ReaderSaleSum(c, read))});
    return g;
}

// The amount is a QVariant so that a bill can also be saved with NULL; the date is the same for
// every bill because no test here selects by it.
void AddReaderSale(const Db& db, const QString& sr, const QString& billno, const QVariant& bamt) {
    db.exec(QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, Bamt) VALUES (?, ?, ?, ?)"),
            {sr, billno, SqlDateParam(QDate(2024, 4, 2)), bamt});
}

// Each test gets a company of its own, so the sums and counts expected below hold only the bills
// that test saved.
struct ReportReaderFixture : ::testing::Test {
    TestInstallation inst;
    void SetUp() override { OpenScratchCompany(inst); }
};

}  // namespace

// Follows one run from start to end: the criteria reach the loader, a second start is refused, the
// grid arrives whole, and a million progress calls shrink to a few signals.
TEST_F(ReportReaderFixture, ARunHandsBackTheLoadersGridWithThrottledProgress) {
    AddReaderSale(gCompanyConn, QStringLiteral("A"), QStringLiteral("1"), 1180.0);
    AddReaderSale(gCompanyConn, QStringLiteral("A"), QStringLiteral("2"), 2360.5);
    // A bill without an amount: the loader's COALESCE makes it 0, shown as 0.00 in row 3.
    AddReaderSale(gCompanyConn, QStringLiteral("A"), QStringLiteral("3"), QVariant());
    constexpr int kWritten = 1000000;
    const ReportLoader loader = [](const ReportCriteria& c, ReportRead& read) {
        ReportGrid g;
        g.setHeadings({QString(), QStringLiteral("Bill"), QStringLiteral("Amount")});
        const auto rows = read.rows(QStringLiteral("SELECT Billno, COALESCE(Bamt, 0) FROM Sale "
                                                   "WHERE SR = ? ORDER BY Billno"),
                                    {c.filter});
        for (const QVariantList& r : rows) {
            const int row = g.appendRow({r.at(0).toString()});
            g.setNumber(row, 2, r.at(1).toDouble());
        }
        // As a report of a million rows tells them.
        for (int i = 1; i <= kWritten; ++i) read.writing(i, kWritten);
        return g;
    };
    ReaderRecord rec;
    ReportReader reader;
    RecordReader(reader, rec);
    ReportCriteria criteria;
    criteria.filter = QStringLiteral("A");
    ASSERT_TRUE(reader.start(loader, criteria));
    EXPECT_TRUE(reader.running());
    // start() answers false and leaves the first run alone: exactly one finished() is counted
    // below.
    EXPECT_FALSE(reader.start(loader, criteria)) << "a second run while one runs";
    ASSERT_TRUE(RunReaderEventsUntil([&] { return rec.endings() > 0; }));
    EXPECT_FALSE(reader.running());

    EXPECT_EQ(rec.finished, 1);
    EXPECT_EQ(rec.failed + rec.cancelled, 0);
    // The heading row, three bills and the blank row that stays after the last appended one: 1 + 3
    // + 1 = 5.
    ASSERT_EQ(rec.grid.rowCount(), 5);
    EXPECT_EQ(rec.grid.text(0, 2), QStringLiteral("Amount"));
    EXPECT_EQ(rec.grid.text(1, 1), QStringLiteral("1"));
    EXPECT_EQ(rec.grid.text(2, 2), QStringLiteral("2360.50"));
    EXPECT_EQ(rec.grid.text(3, 2), QStringLiteral("0.00"));

    ASSERT_FALSE(rec.progress.isEmpty());
    EXPECT_EQ(rec.progress.first().phase, ReportProgress::Phase::Statement);
    const ReportProgress last = rec.progress.last();
    EXPECT_EQ(last.phase, ReportProgress::Phase::Writing);
    // Throttling may drop steps on the way but not the last one, or a progress bar would stop
    // short of its end.
    EXPECT_EQ(last.done, kWritten);
    EXPECT_EQ(last.total, kWritten);
    EXPECT_LT(rec.progress.size(), 1000) << "progress is told per row";
    // Before anything is written the reader tells how many rows the statement gave: 0 done of 3,
    // one for each bill.
    EXPECT_TRUE(std::any_of(rec.progress.cbegin(), rec.progress.cend(),
                            [](const ReportProgress& p) {
                                return p.phase == ReportProgress::Phase::Writing && p.done == 0 &&
                                       p.total == 3;
                            }))
        << "rows read are told";
}

// A statement slow on purpose stops soon after Cancel; the run tells only
// cancelled() and the next run on the same reader goes through.
TEST_F(ReportReaderFixture, CancelStopsASlowStatementAndTheNextRunWorks) {
    AddReaderSale(gCompanyConn, QStringLiteral("A"), QStringLiteral("1"), 100.0);
    // Set on the loader's side and read here, hence atomic. It turns true only if the slow
    // statement returns normally.
    std::atomic<bool> returned{false};
    const ReportLoader slow = [&returned](const ReportCriteria&, ReportRead& read) {
        read.scalar(kReaderSlowCount);
        returned = true;  // the statement ran to its end: Cancel did not stop it
        return ReportGrid();
    };
    ReaderRecord rec;
    ReportReader reader;
    RecordReader(reader, rec);
    ASSERT_TRUE(reader.start(slow, {}));
    // cancel() has to meet a running statement, so the test first waits until the latest progress
    // is of the Statement phase.
    ASSERT_TRUE(RunReaderEventsUntil([&] {
        return !rec.progress.isEmpty() &&
               rec.progress.last().phase == ReportProgress::Phase::Statement;
    }));
    if (gCompanyConn.isPg()) {
        // The server is running it (the reader's is the only other connection here).
        ASSERT_TRUE(RunReaderEventsUntil(
            [&] {
                // The progress signal alone does not prove that the server has begun, so its own
                // list of sessions is asked; pg_backend_pid() leaves out the session that asks.
                return gCompanyConn
                           .scalar(QStringLiteral(
                               "SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' "
                               "AND datname = current_database() AND pid <> pg_backend_pid()"))
                           .toInt() > 0;
            },
            60000));
    }
    // Started before cancel(), so the time spent inside that call counts too.
    rec.sinceCancel.start();
    reader.cancel();
    ASSERT_TRUE(RunReaderEventsUntil([&] { return rec.endings() > 0; }, 60000))
        << "the statement went on";
    std::cout << "[ latency  ] " << TestEngineName() << ": cancel to cancelled() " << rec.cancelMs
              << " ms" << std::endl;
    EXPECT_EQ(rec.cancelled, 1);
    EXPECT_EQ(rec.finished + rec.failed, 0) << rec.reason.toStdString();
    EXPECT_FALSE(returned);
    // Long before the count could end (minutes on either engine); the goal is under a second.
    EXPECT_LT(rec.cancelMs, 20000);

    // Clears the cancelled count; the wait below would otherwise end before the new run did.
    rec.reset();
    ASSERT_TRUE(reader.start(ReaderSaleSumGrid, {}));
    ASSERT_TRUE(RunReaderEventsUntil([&] { return rec.endings() > 0; }));
    EXPECT_EQ(rec.finished, 1);
    EXPECT_EQ(rec.grid.text(1, 1), QStringLiteral("100"));
}

// Three ways to fail go through one reader in turn, so each start also proves that the failure
// before it left the reader usable. A good run closes the test.
TEST_F(ReportReaderFixture, AFailureTellsItsReasonAndHandsBackNothing) {
    const struct {
        const char* name;
        ReportLoader loader;
        const char* reason;  // part of the reason told
    } cases[] = {
        {"failing statement",
         [](const ReportCriteria&, ReportRead& read) {
             read.rows(QStringLiteral("SELECT Nosuch FROM NoSuchTable"));
             return ReportGrid();
         },
         "nosuchtable"},
        {"loader refusing",
         [](const ReportCriteria&, ReportRead&) -> ReportGrid {
             // The text of a loader's own AppError has to reach failed() readable, as the user
             // would be told it.
             throw AppError(QStringLiteral("Select a salesman !!"));
         },
         "Select a salesman !!"},
        {"write inside the snapshot",
         [](const ReportCriteria&, ReportRead& read) {
             read.rows(QStringLiteral("DELETE FROM Sale"));
             return ReportGrid();
         },
         ""},
    };
    AddReaderSale(gCompanyConn, QStringLiteral("A"), QStringLiteral("1"), 100.0);
    ReaderRecord rec;
    ReportReader reader;
    RecordReader(reader, rec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec.reset();
        ASSERT_TRUE(reader.start(c.loader, {}));
        ASSERT_TRUE(RunReaderEventsUntil([&] { return rec.endings() > 0; }));
        EXPECT_EQ(rec.failed, 1);
        EXPECT_EQ(rec.finished + rec.cancelled, 0);
        EXPECT_FALSE(rec.reason.isEmpty());
        // Compared without case, because PostgreSQL folds an unquoted table name to lower case in
        // its message while SQLite repeats it as typed.
        EXPECT_TRUE(rec.reason.contains(QLatin1String(c.reason), Qt::CaseInsensitive))
            << rec.reason.toStdString();
    }
    // The one bill is still there, so the DELETE sent through read.rows() changed nothing.
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt(), 1);
    rec.reset();
    ASSERT_TRUE(reader.start(ReaderSaleSumGrid, {}));
    ASSERT_TRUE(RunReaderEventsUntil([&] { return rec.endings() > 0; }));
    EXPECT_EQ(rec.finished, 1);
    EXPECT_EQ(rec.grid.text(1, 1), QStringLiteral("100"));
}

// While 8 workstations save bills (each save a header of 100 and a second
// row, in one transaction), a loader of two statements reads the same bills
// in both, even with saves committed between them.
TEST_F(ReportReaderFixture, TwoStatementsOfARunReadTheSameBillsWhileTillsSave) {
    constexpr int kTills = 8;
    std::mutex m;
    std::condition_variable saved;
    long saves = 0;
    std::atomic<bool> stop{false};
    const ServerSettings s = inst.settings();
    QStringList errors;
    // The workstations run behind a thread of their own because this thread must keep its event
    // loop going to receive the reader's signals.
    std::thread tills([&] {
        errors = RunWorkstations(
            s, gCompanyConn.recordedName(), gMainConn.recordedName(), kTills,
            [&](int w, const Db& company, const Db&) {
                for (int n = 1; !stop; ++n) {
                    // Workstation and turn together make the number unique, such as W3-7, so two
                    // workstations do not save the same bill.
                    const QString billno = QStringLiteral("W%1-%2").arg(w).arg(n);
                    RunAction(company, [&](UnitOfWork&) {
                        AddReaderSale(company, QStringLiteral("A"), billno, 100.0);
                        AddReaderSale(company, QStringLiteral("B"), billno, QVariant());
                    });
                    // Counted only after RunAction has returned, so a counted save is a finished
                    // one; the lock pairs with the loader's wait.
                    std::lock_guard<std::mutex> l(m);
                    ++saves;
                    saved.notify_all();
                }
            });
    });

    struct Seen {
        int sum = 0, count = 0;
    };
    // The sum over SR A and the count over SR B describe the same bills only if both statements
    // see one state. Were 8 bills to slip in after a sum of 500, the count would be 13 and 1300
    // would be expected.
    const ReportLoader twoStatements = [&](const ReportCriteria&, ReportRead& read) {
        const int sum =
            read.scalar(QStringLiteral("SELECT COALESCE(SUM(Bamt), 0) FROM Sale WHERE SR = ?"),
                        {QStringLiteral("A")})
                .toInt();
        {
            // Saves committed between the two statements.
            std::unique_lock<std::mutex> l(m);
            const long before = saves;
            // Waiting lets go of the mutex, so the workstations can go on counting. It ends after
            // 8 more saves, on stop, or after 60 seconds, so the loader cannot hang.
            saved.wait_for(l, std::chrono::seconds(60),
                           [&] { return saves >= before + kTills || stop; });
        }
        const int count = read.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale WHERE SR = ?"),
                                      {QStringLiteral("B")})
                              .toInt();
        ReportGrid g;
        g.appendRow({QString::number(sum), QString::number(count)});
        return g;
    };

    ReaderRecord rec;
    ReportReader reader;
    RecordReader(reader, rec);
    QList<Seen> seen;
    for (int run = 0; run < 12; ++run) {
        rec.reset();
        ASSERT_TRUE(reader.start(twoStatements, {}));
        if (!RunReaderEventsUntil([&] { return rec.endings() > 0; })) break;
        if (rec.finished != 1) break;
        seen << Seen{rec.grid.text(1, 1).toInt(), rec.grid.text(1, 2).toInt()};
    }
    stop = true;
    // errors is written by that thread, so it may be read only after join().
    tills.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // A run that timed out or did not finish leaves the loop early and shows here as a shorter
    // list.
    ASSERT_EQ(seen.size(), 12) << rec.reason.toStdString();
    for (const Seen& v : seen)
        EXPECT_EQ(v.sum, 100 * v.count) << v.sum << " of " << v.count << " bills";
    // Guards against an empty proof: with no new bills between the runs the sums would agree
    // whatever the reader did.
    EXPECT_GT(seen.last().count, seen.first().count) << "no bill was saved while the reader read";
    // Every save stored whole.
    EXPECT_EQ(
        gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale WHERE SR = 'A'")).toInt(),
        gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale WHERE SR = 'B'")).toInt());
}

// The same reader object is used on both sides of the change. The bill has the same number in both
// companies but another amount, so a reader holding on to its first connection would give 111
// again.
TEST_F(ReportReaderFixture, AfterACompanyChangeTheReaderReadsTheNewCompany) {
    AddReaderSale(gCompanyConn, QStringLiteral("A"), QStringLiteral("1"), 111.0);
    ReaderRecord rec;
    ReportReader reader;
    RecordReader(reader, rec);
    ASSERT_TRUE(reader.start(ReaderSaleSumGrid, {}));
    ASSERT_TRUE(RunReaderEventsUntil([&] { return rec.endings() > 0; }));
    EXPECT_EQ(rec.grid.text(1, 1), QStringLiteral("111"));

    gCompanyConn =
        OpenScratchStore(inst, QStringLiteral("Co2"), kCompanyConnName, schema::Store::Company);
    AddReaderSale(gCompanyConn, QStringLiteral("A"), QStringLiteral("1"), 222.0);
    rec.reset();
    ASSERT_TRUE(reader.start(ReaderSaleSumGrid, {}));
    ASSERT_TRUE(RunReaderEventsUntil([&] { return rec.endings() > 0; }));
    EXPECT_EQ(rec.finished, 1) << rec.reason.toStdString();
    EXPECT_EQ(rec.grid.text(1, 1), QStringLiteral("222"));
}

// A screen closed while its report reads: the run is cancelled, the thread
// waited for, and its connection gone.
TEST_F(ReportReaderFixture, DestroyingTheReaderStopsItsRunAndRemovesItsConnection) {
    // Counts the reader's connections by the prefix of their names in Qt's list, since the reader
    // is gone when the last count is taken.
    const auto readerConnections = [] {
        int n = 0;
        for (const QString& c : QSqlDatabase::connectionNames())
            n += c.startsWith(QLatin1String("report_reader_"));
        return n;
    };
    std::atomic<bool> returned{false};
    {
        // The inner block ends the reader's life while its statement still runs; its destructor
        // has to stop the run and wait for it.
        ReaderRecord rec;
        ReportReader reader;
        RecordReader(reader, rec);
        ASSERT_TRUE(reader.start(
            [&returned](const ReportCriteria&, ReportRead& read) {
                read.scalar(kReaderSlowCount);
                returned = true;
                return ReportGrid();
            },
            {}));
        ASSERT_TRUE(RunReaderEventsUntil([&] {
            return !rec.progress.isEmpty() &&
                   rec.progress.last().phase == ReportProgress::Phase::Statement;
        }));
        EXPECT_EQ(readerConnections(), 1);
    }
    // The loader holds a reference to this flag, so the run must be over by now; false says that
    // it was interrupted, not waited out.
    EXPECT_FALSE(returned);
    EXPECT_EQ(readerConnections(), 0);
    QCoreApplication::processEvents();  // nothing delivered to the reader that is gone
}
