// Many tills saving 5-line sale bills at once, each a process of its own with
// its own machine name and connections (company and main database, the edit
// log forwarded as a till does), at three sizes of stored lines: none, a
// tenth and all of the fixture's (0, 100,000 and 1,000,000 at scale 1).
// The parent makes the stored bills (header, 5 lines, 3 ledger rows each) by
// set-based statements, starts the workers (each saves its first bills of
// the day before it says it is ready), lets them all go at once and counts
// the bills each saved in the window.
#include "tills_bench.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "billing/sale_bill.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/series_wait.h"
#include "report_bench.h"
#include "shell/company_load.h"
#include "shell/connection_settings.h"

namespace {

const QString kTillSeries = QStringLiteral("S");
// The tills' working day; the stored bills spread over the year before it.
const QDate kTillDay(2026, 4, 1);
// Bills each till saves before the window opens.
constexpr int kWarmBills = 6;

double tbMedian(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double tbPercentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::floor(p * double(v.size()))))];
}

struct Batch5 {
    QString icode, bhno;
    double rate = 1;
};

// A till's bill model as the screen opens it: the series, counter, date and
// the counter sale party, its first number taken once.
void tbOpen(SaleBillModel& m) {
    m.header.series = kTillSeries;
    m.header.counter = QStringLiteral("1");
    m.header.dateText = kTillDay.toString(QStringLiteral("dd/MM/yyyy"));
    m.header.acName = QStringLiteral("COUNTER SALE");
    m.billingRate = 1;
    m.nextBillNo();
}

// One bill as a till keys it: five lines added, the totals, the tender, a
// customer's mobile.
void tbKeyBill(SaleBillModel& m, const std::vector<Batch5>& batches, QRandomGenerator& rng,
               int mobiles) {
    for (int l = 0; l < 5; ++l) {
        const Batch5& b = batches[rng.bounded(int(batches.size()))];
        m.line = BillEntryLine{};
        m.line.icode = b.icode;
        m.line.bhno = b.bhno;
        m.line.qty = 1;
        m.line.rate = b.rate;
        if (!m.add().written) throw AppError(QStringLiteral("line refused"));
    }
    const BillTotals t = m.calcBillTaxes();
    m.header.billAmt = FormatNumber(t.billAmt, QStringLiteral("#0.00"));
    m.header.cash = t.due;
    m.header.mobile = QStringLiteral("98%1").arg(10000000 + rng.bounded(mobiles));
    m.header.custName = QStringLiteral("TILL CUSTOMER");
}

void tbWrite(QProcess& p, const QString& line) {
    p.write((line + QLatin1Char('\n')).toUtf8());
    p.waitForBytesWritten(5000);
}

struct RunResult {
    int tills = 0;
    qint64 stored = 0;
    double docsPerSecond = 0;
    int minBills = 0, maxBills = 0, errors = 0;
    double saveMedianMs = 0, saveP90Ms = 0;
};

// Starts `tills` workers, waits until each has said it is ready, lets them
// go for `seconds` and reads what each saved.
RunResult tbRun(const Db& co, const TillsBenchSetup& s, int tills, int seconds, int mobiles,
                bool statements, const std::function<void(const QString&)>& say) {
    if (statements) RawBenchQuery(co, QStringLiteral("SELECT pg_stat_statements_reset()"), {});
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < tills; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(s.program, {QStringLiteral("--till-worker"), s.folder, s.mainDb, s.companyDb,
                             QStringLiteral("TILL-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                             QString::number(i + 1), QString::number(mobiles)});
        if (!p->waitForStarted(30000)) throw AppError(QStringLiteral("a till did not start"));
        workers.push_back(std::move(p));
    }
    const auto readLine = [&](QProcess& p, int limitMs) {
        QElapsedTimer t;
        t.start();
        while (!p.canReadLine()) {
            if (p.state() == QProcess::NotRunning && !p.canReadLine())
                throw AppError(QStringLiteral("a till stopped early"));
            if (t.elapsed() > limitMs) throw AppError(QStringLiteral("a till did not answer"));
            p.waitForReadyRead(200);
        }
        return QString::fromUtf8(p.readLine()).trimmed();
    };
    for (auto& p : workers)
        if (readLine(*p, 120000) != QLatin1String("ready"))
            throw AppError(QStringLiteral("a till did not get ready"));
    for (auto& p : workers) tbWrite(*p, QStringLiteral("go %1").arg(seconds));
    RunResult r;
    r.tills = tills;
    std::vector<double> medians, p90s;
    int total = 0;
    r.minBills = INT32_MAX;
    for (auto& p : workers) {
        const QStringList f = readLine(*p, (seconds + 120) * 1000).split(QLatin1Char(' '));
        if (f.size() < 6 || f[0] != QLatin1String("done"))
            throw AppError(QStringLiteral("a till gave no count"));
        const int bills = f[1].toInt();
        total += bills;
        r.minBills = std::min(r.minBills, bills);
        r.maxBills = std::max(r.maxBills, bills);
        r.errors += f[2].toInt();
        medians.push_back(f[4].toDouble());
        p90s.push_back(f[5].toDouble());
        p->waitForFinished(30000);
    }
    r.docsPerSecond = total / double(seconds);
    if (statements) {
        // What the server spent its time on, per statement, over the run.
        QSqlQuery q = RawBenchQuery(
            co, QStringLiteral("SELECT calls, total_exec_time, mean_exec_time, (shared_blks_hit + "
                               "shared_blks_read) / GREATEST(calls, 1), rows / GREATEST(calls, 1), "
                               "left(regexp_replace(query, '\\s+', ' ', 'g'), 160) FROM "
                               "pg_stat_statements ORDER BY total_exec_time DESC LIMIT 25"),
            {});
        while (q.next())
            say(QStringLiteral("    %1 calls %2 ms total %3 ms mean %4 blocks %5 rows | %6")
                    .arg(q.value(0).toLongLong(), 7)
                    .arg(q.value(1).toDouble(), 9, 'f', 0)
                    .arg(q.value(2).toDouble(), 7, 'f', 2)
                    .arg(q.value(3).toLongLong(), 6)
                    .arg(q.value(4).toLongLong(), 5)
                    .arg(q.value(5).toString()));
    }
    r.saveMedianMs = tbMedian(medians);
    r.saveP90Ms = tbMedian(p90s);
    say(QStringLiteral("  %1 tills: %2 bills in %3 s, %4 documents/s, per till %5-%6 bills, save "
                       "median %7 ms, p90 %8 ms, %9 errors")
            .arg(tills)
            .arg(total)
            .arg(seconds)
            .arg(r.docsPerSecond, 0, 'f', 1)
            .arg(r.minBills)
            .arg(r.maxBills)
            .arg(r.saveMedianMs, 0, 'f', 1)
            .arg(r.saveP90Ms, 0, 'f', 1)
            .arg(r.errors));
    return r;
}

// Stored bills up to `target` lines: Sale headers, five Sld lines and three
// LedTbl rows a bill, numbered on from the series' last bill, dated over the
// year up to the tills' day.
void tbGrow(const Db& co, const TillsBenchSetup& s, qint64 target, int mobiles) {
    const qint64 have = co.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld")).toLongLong();
    const qint64 bills = std::max<qint64>(0, (target - have) / 5);
    if (bills == 0) return;
    const QString last =
        co.scalar(QStringLiteral("SELECT MAX(Billno) FROM Sale WHERE SR = ?"), {kTillSeries}).toString();
    const qint64 first = (last.isEmpty() ? 0 : last.mid(kTillSeries.size()).toLongLong()) + 1;
    const qint64 vFirst =
        co.scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl")).toLongLong() / 3 + 1000000;
    const qint64 firstBatch = co.scalar(QStringLiteral("SELECT MIN(id) FROM Batch")).toLongLong();
    const int batches = co.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch")).toInt();
    const bool pg = co.engine() == Engine::PostgreSQL;
    // The day of bill n (1-based) of the batch made now: spread over the year.
    const auto day = [&](const QString& n) {
        const QString back = QStringLiteral("(364 - ((%1) * 365) / (? + 1))").arg(n);
        return pg ? QStringLiteral("CAST('2026-04-01' AS date) - (%1)").arg(back)
                  : QStringLiteral("date('2026-04-01', '-' || (%1) || ' days')").arg(back);
    };
    const QString billNo = QStringLiteral("'%1' || substr(CAST(1000000000 + ? + %2 AS TEXT), 2, 9)")
                               .arg(kTillSeries);
    UnitOfWork uow(co);
    co.exec(s.series + QStringLiteral(
                           "INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, Samt, Bamt, CASHAMT, "
                           "CounterNo, Mobile, POINTCR, POINTDR, ChangeNo, Pamt_Type) SELECT ?, %1, "
                           "%2, 'CSALE', 'COUNTER SALE', 500, 500, 500, 'B', "
                           "'98' || CAST(10000000 + (n * 7919) % ? AS TEXT), 0, 0, 0, 'Cash' FROM s")
                           .arg(billNo.arg(QStringLiteral("n - 1")), day(QStringLiteral("n"))),
            {bills, kTillSeries, first, bills, mobiles});
    // The customers those bills' mobiles name, as the saves would have made them.
    co.exec(QStringLiteral("INSERT INTO CUSTOMER (MOBILE, CNAME) SELECT DISTINCT Mobile, 'TILL "
                           "CUSTOMER' FROM Sale WHERE Mobile IS NOT NULL AND NOT EXISTS (SELECT 1 "
                           "FROM CUSTOMER c WHERE c.MOBILE = Sale.Mobile)"));
    co.exec(s.series + QStringLiteral(
                           "INSERT INTO Sld (SR, Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, "
                           "Qnty, Free, Rate, Total, Tax, Rec_Type, Srno, COUNTERNO, LotNo, MRP, "
                           "GODOWN) SELECT ?, %1, %2, 'CSALE', 'COUNTER SALE', b.ICode, b.IName, "
                           "b.Bhno, 1, 0, b.SRate, b.SRate, b.STax, 'S', x.k % 5 + 1, 'B', b.LotNo, "
                           "b.Mrp, 'MAIN' FROM (SELECT n - 1 AS k, CASE WHEN n % 2 = 0 THEN "
                           "(CAST(n / 2 AS BIGINT) * 7919) % ? ELSE (CAST(n / 2 AS BIGINT) * 7919) "
                           "% ? END AS j FROM s) x JOIN Batch b ON b.id = x.j + ?")
                           .arg(billNo.arg(QStringLiteral("x.k / 5")), day(QStringLiteral("x.k / 5 + 1"))),
            {bills * 5, kTillSeries, first, bills, batches, std::max(1, batches / 10), firstBatch});
    co.exec(s.series + QStringLiteral(
                           "INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, BCode, Sts, CrAmt, DrAmt, "
                           "Vtype, Srno, Billno, SYN, FREZ) SELECT 'V' || CAST(? + (n + 2) / 3 AS "
                           "TEXT), %1, CASE n % 3 WHEN 1 THEN 'CSALE' ELSE 'SALE' END, CASE n % 3 "
                           "WHEN 1 THEN 'D' ELSE 'C' END, 'SALE', 'S', CASE n % 3 WHEN 1 THEN 0 ELSE "
                           "250 END, CASE n % 3 WHEN 1 THEN 500 ELSE 0 END, 'Sale', ? + (n + 2) / 3, "
                           "%2, 0, 0 FROM s")
                           .arg(day(QStringLiteral("(n + 2) / 3")),
                                billNo.arg(QStringLiteral("(n + 2) / 3 - 1"))),
            {bills * 3, vFirst, bills, vFirst, first});
    uow.commit();
}

}  // namespace

ServerSettings BenchInstallationSettings(const QString& folder) {
    QFile f(folder + QStringLiteral("/Sql.txt"));
    if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("no Sql.txt in ") + folder);
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    return SettingsFromLines(folder, lines);
}

void RunTillsBench(const Db& co, const TillsBenchSetup& s,
                   const std::function<void(const QString&)>& say) {
    if (co.engine() != Engine::PostgreSQL) {
        say(QStringLiteral("[SQLite] tills: skipped: one file has one writer at a time, so many "
                           "tills measure the file's lock, not the program"));
        return;
    }
    const qint64 full = std::max<qint64>(1000, std::llround(1000000 * s.scale));
    const int seconds = s.seconds > 0 ? s.seconds : (s.scale >= 1 ? 40 : 15);
    const int mobiles = std::max(1000, int(std::lround(50000 * std::min(1.0, s.scale))));
    const auto raw = [&](const QString& sql) { RawBenchQuery(co, sql, {}); };
    // The fixture's own lines and every document before go: each size is
    // made here, as bills of the tills' series.
    RunMaintenance(co, QStringLiteral("TRUNCATE Sld, tempSld, Sale, LedTbl, CUSTOMER"));
    EnsureCounterSaleAccount(co);
    std::vector<RunResult> results;
    // The server's statement figures, where it loads them (diagnosis only).
    bool statements = false;
    if (qEnvironmentVariableIsSet("RETAIL_BENCH_TILL_PLANS")) {
        try {
            raw(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
            raw(QStringLiteral("SELECT pg_stat_statements_reset()"));
            statements = true;
        } catch (const std::exception&) {
        }
    }
    for (const qint64 size : {qint64(0), full / 10, full}) {
        tbGrow(co, s, size, mobiles);
        RunMaintenance(co, QStringLiteral("VACUUM ANALYZE"));
        const qint64 stored = co.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld")).toLongLong();
        say(QStringLiteral("[PostgreSQL] tills at %1 stored lines (%2 bills):")
                .arg(stored)
                .arg(co.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toLongLong()));
        if (qEnvironmentVariableIsSet("RETAIL_BENCH_TILL_PLANS")) {
            QRandomGenerator rng(7);
            std::vector<Batch5> batches;
            for (const QVariantList& r :
                 co.rows(QStringLiteral("SELECT ICode, Bhno, SRate FROM Batch ORDER BY id LIMIT 50")))
                batches.push_back({r[0].toString(), r[1].toString(), std::max(1.0, r[2].toDouble())});
            Parameters params;
            params.rowFound = true;
            SaveContext ctx;
            ctx.params = &params;
            ctx.userName = QStringLiteral("BENCH");
            ctx.now = QDateTime(kTillDay, QTime(10, 0));
            SaleBillModel m(co, QStringLiteral("PLANS"));
            tbOpen(m);
            tbKeyBill(m, batches, rng, mobiles);
            rbPrintRunPlans(co, QStringLiteral("one bill save"), [&] { m.save(ctx); }, say);
        }
        for (const int tills : {8, 32}) {
            RunResult r = tbRun(co, s, tills, seconds, mobiles, statements, say);
            r.stored = stored;
            results.push_back(r);
        }
    }
    say(QStringLiteral("\nPostgreSQL tills, 5-line bills, %1 s a run (scale %2)").arg(seconds).arg(s.scale));
    say(QStringLiteral("| stored lines | tills | documents/s | of the empty | bills per till (min-max) | "
                       "save median | save p90 | errors |"));
    say(QStringLiteral("|---|---|---|---|---|---|---|---|"));
    for (const RunResult& r : results) {
        double empty = 0;
        for (const RunResult& e : results)
            if (e.tills == r.tills && empty == 0) empty = e.docsPerSecond;
        say(QStringLiteral("| %1 | %2 | %3 | %4 % | %5-%6 | %7 ms | %8 ms | %9 |")
                .arg(r.stored)
                .arg(r.tills)
                .arg(r.docsPerSecond, 0, 'f', 1)
                .arg(empty > 0 ? 100 * r.docsPerSecond / empty : 0, 0, 'f', 0)
                .arg(r.minBills)
                .arg(r.maxBills)
                .arg(r.saveMedianMs, 0, 'f', 1)
                .arg(r.saveP90Ms, 0, 'f', 1)
                .arg(r.errors));
    }
    // Many tills on one series must save at least as many bills as few, and
    // none may be refused.
    for (const RunResult& few : results) {
        if (few.tills != 8) continue;
        for (const RunResult& many : results) {
            if (many.tills != 32 || many.stored != few.stored) continue;
            say(QStringLiteral("at %1 stored lines: 32 tills / 8 tills = %2x, refused %3 of 32 "
                               "tills' bills and %4 of 8 tills'")
                    .arg(few.stored)
                    .arg(few.docsPerSecond > 0 ? many.docsPerSecond / few.docsPerSecond : 0, 0,
                         'f', 2)
                    .arg(many.errors)
                    .arg(few.errors));
        }
    }
}

int RunTillWorker(const QStringList& args) {
    if (args.size() < 6) return 2;
    const QString folder = args[0], mainName = args[1], companyName = args[2], machine = args[3];
    const int seed = args[4].toInt(), mobiles = std::max(1, args[5].toInt());
    QTextStream in(stdin);
    try {
        SetMachineNameOverride(machine);
        SetWorkstationName(machine);
        const ServerSettings settings = BenchInstallationSettings(folder);
        const Db co = OpenDatabase(settings, companyName, QStringLiteral("till_company"));
        const Db mainDb = OpenDatabase(settings, mainName, QStringLiteral("till_main"));
        QRandomGenerator rng(quint32(seed) * 7919u);
        std::vector<Batch5> batches;
        const int count = co.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch")).toInt();
        const qint64 firstBatch = co.scalar(QStringLiteral("SELECT MIN(id) FROM Batch")).toLongLong();
        for (int i = 0; i < 2000; ++i) {
            const QList<QVariantList> r = co.rows(
                QStringLiteral("SELECT ICode, Bhno, SRate FROM Batch WHERE id = ?"),
                {firstBatch + rng.bounded(std::max(1, count))});
            if (!r.isEmpty())
                batches.push_back({r[0][0].toString(), r[0][1].toString(), std::max(1.0, r[0][2].toDouble())});
        }
        if (batches.empty()) throw AppError(QStringLiteral("no batches"));
        Parameters params;
        params.rowFound = true;
        SaveContext ctx;
        ctx.mainDb = mainDb;
        ctx.params = &params;
        ctx.userName = machine;
        // The screen opens before the window: its first number taken, as
        // each till did when the shop opened.
        SaleBillModel m(co, machine);
        for (int attempt = 0;; ++attempt) {
            try {
                tbOpen(m);
                break;
            } catch (const AppError&) {
                if (attempt >= 5) throw;
            }
        }
        // Saves the keyed bill; the next goes under the number the save gave,
        // as on the counter. Gives whether it was saved and how long it took.
        const auto saveKeyed = [&](double& ms) {
            ctx.now = QDateTime(kTillDay, QTime(10, 0));
            QElapsedTimer t;
            t.start();
            const SaveOutcome out = m.save(ctx);
            ms = t.nsecsElapsed() / 1.0e6;
            if (!out.saved)
                return std::optional<QString>(out.refusal ? out.refusal->text : QString());
            const QString next = m.header.billNo;
            m.clearAfterSave(kTillDay);
            m.header.billNo = next;
            return std::optional<QString>();
        };
        // A bill given up: its lines dropped, the next number taken.
        const auto dropBill = [&] {
            try {
                m.discardLines();
                m.clearAfterSave(kTillDay);
                m.nextBillNo();
            } catch (const AppError&) {
            }
        };
        // Each till has saved its first bills of the day before the window:
        // a session's statements are planned for their values five times
        // before the server keeps one plan, and its first reads load what
        // the server knows of the tables. In a 15 s window each of 32 tills
        // saves some 25 bills, so that start would be a quarter of what is
        // counted; the window measures the shop in full swing.
        for (int saved = 0, attempt = 0; saved < kWarmBills;) {
            std::optional<QString> refused;
            try {
                tbKeyBill(m, batches, rng, mobiles);
                double ms = 0;
                refused = saveKeyed(ms);
            } catch (const AppError& e) {
                refused = e.text();
            }
            if (!refused) {
                ++saved;
                continue;
            }
            if (++attempt > 2 * kWarmBills) throw AppError(*refused);
            dropBill();
        }
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        const QStringList go = in.readLine().split(QLatin1Char(' '));
        if (go.size() < 2 || go[0] != QLatin1String("go")) return 2;
        const qint64 windowMs = go[1].toLongLong() * 1000;
        QElapsedTimer clock;
        clock.start();
        std::vector<double> saves;
        int bills = 0, errors = 0;
        while (clock.elapsed() < windowMs) {
            // A till that gives up waiting for the series (past the limit)
            // says so, drops the bill and starts the next, as the cashier would;
            // it is counted whenever it comes.
            std::optional<QString> refused;
            double ms = 0;
            try {
                tbKeyBill(m, batches, rng, mobiles);
                refused = saveKeyed(ms);
            } catch (const AppError& e) {
                refused = e.text();
            }
            if (!refused) {
                if (clock.elapsed() > windowMs) break;  // ended after the window: not counted
                saves.push_back(ms);
                ++bills;
                continue;
            }
            ++errors;
            std::fprintf(stderr, "till %s: %s\n", machine.toUtf8().constData(),
                         refused->toUtf8().constData());
            dropBill();
        }
        const QString done = QStringLiteral("done %1 %2 %3 %4 %5\n")
                                 .arg(bills)
                                 .arg(errors)
                                 .arg(clock.elapsed() / 1000.0, 0, 'f', 2)
                                 .arg(tbMedian(saves), 0, 'f', 2)
                                 .arg(tbPercentile(saves, 0.9), 0, 'f', 2);
        std::fputs(done.toUtf8().constData(), stdout);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "till %s failed: %s\n", machine.toUtf8().constData(), e.what());
        return 1;
    }
    return 0;
}
