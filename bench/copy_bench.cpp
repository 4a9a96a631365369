/*
 * Times the program's copy of a company into an empty local database against a bulk copy written
 * directly in SQL. A table list is built from the same copy specs the routines use, so the
 * reference selects by the same columns and date window. Each round makes the local database
 * afresh twice, once for SyncMasters followed by SyncTransactions and once for the reference, and
 * each copy is followed by a pass over what it has just filled. The SQL reference is chosen by
 * engine: an attached file for SQLite, paged reads and multi-row INSERTs for PostgreSQL.
 */
#include "copy_bench.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <sys/resource.h>

#include "common/clock.h"
#include "exchange/copy_tables.h"
#include "schema/catalogue.h"
#include "schema/schema_engine.h"

namespace {

// Wall-clock time in milliseconds with its fraction: 2,500,000 ns gives 2.5. An exception from fn
// passes straight through, so a failed run adds no figure.
double cbTimeMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

// The process's high-water mark, in kilobytes on Linux. It does not fall again, so a later round
// shows growth only when it needs more memory than the earlier ones did.
long cbPeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Both ends are included. The same two dates go to the Sync routines and to the reference's WHERE,
// so both sides choose from the same rows.
const QDate kCopyBenchFrom(2000, 1, 1);
const QDate kCopyBenchUpto(2099, 12, 31);

// The tables a copy writes, as the lists give them.
struct CbTable {
    QString name;
    QStringList columns;
    QString window;  // date column, empty for none
};

// Masters come before transactions, in the order of the spec lists. A spec is passed over when it
// is flagged kCountOnly or its table is not in the company catalogue.
std::vector<CbTable> cbTables() {
    std::vector<CbTable> out;
    auto add = [&](const CopySpec& s) {
        if (s.flags & kCountOnly) return;
        if (!schema::findTable(schema::Store::Company, QString::fromLatin1(s.table))) return;
        CbTable t{QString::fromLatin1(s.table), QString::fromLatin1(s.columns).split(QLatin1Char(',')),
                  s.rows == CopyRows::DateWindow ? QString::fromLatin1(s.dateColumn) : QString()};
        // SBATCH's key is its listed ID; the fixture has none of its rows.
        if (s.flags & kKeyIsListedId) return;
        out.push_back(t);
    };
    for (const CopySpec& s : kMasterCopySpecs) add(s);
    for (const CopySpec& s : kTransactionCopySpecs) add(s);
    return out;
}

// The alias brings its own dot: "s." gives "s.SYNID IS NULL", an empty one gives the bare column.
// Both references store the source row's id in SYNID, so rows that carry one, having come by a
// copy themselves, are left out.
QString cbWhere(const CbTable& t, const QString& alias) {
    QString w = alias + QStringLiteral("SYNID IS NULL");
    if (!t.window.isEmpty()) w += QStringLiteral(" AND %1%2 >= ? AND %1%2 <= ?").arg(alias, t.window);
    return w;
}

// Must give as many values as cbWhere writes question marks, in the same order: two with a window,
// none without.
QVariantList cbWindowParams(const CbTable& t) {
    if (t.window.isEmpty()) return {};
    return {SqlDateParam(kCopyBenchFrom), SqlDateParam(kCopyBenchUpto)};
}

// Binds by position and turns a failed prepare or execute into a DbError with the first 200
// characters of the statement. The result is forward-only, so it can be walked once.
QSqlQuery cbRaw(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < params.size(); ++i) q.bindValue(i, params[i]);
    ok = ok && q.exec();
    if (!ok) throw DbError(q.lastError().text() + QStringLiteral(" [") + sql.left(200) + QLatin1Char(']'));
    return q;
}

// The connection name is fixed, so the caller closes one local database before asking for the
// next.
Db cbFreshLocal(const ServerSettings& s, const QString& name) {
    if (DatabaseExists(s, name)) DropDatabase(s, name);
    CreateDatabase(s, name);
    const Db db = OpenDatabase(s, name, QStringLiteral("bench_copy_local"));
    schema::CreateCompanyTables(db);
    return db;
}

// SQLite: the engine copies each table into the attached file itself.
void cbSqliteReference(const Db& co, const QString& path, const std::vector<CbTable>& tables) {
    const QSqlDatabase h = co.handle();
    cbRaw(h, QStringLiteral("ATTACH DATABASE ? AS dst"), {path});
    cbRaw(h, QStringLiteral("BEGIN"));
    for (const CbTable& t : tables) {
        const QString cols = t.columns.join(QStringLiteral(", "));
        // ON CONFLICT DO NOTHING passes over a row whose key the destination already holds, so
        // fewer rows may arrive than were read. cbIdReference shows that difference afterwards.
        cbRaw(h,
              QStringLiteral("INSERT INTO dst.%1 (%2, SYNID) SELECT %2, id FROM main.%1 s WHERE %3 "
                             "AND NOT EXISTS (SELECT 1 FROM dst.%1 d WHERE d.SYNID = s.id) ON CONFLICT DO NOTHING")
                  .arg(t.name, cols, cbWhere(t, QStringLiteral("s."))),
              cbWindowParams(t));
    }
    cbRaw(h, QStringLiteral("COMMIT"));
    // Comes after COMMIT, as SQLite refuses to detach a database that an open transaction is
    // using.
    cbRaw(h, QStringLiteral("DETACH DATABASE dst"));
}

// PostgreSQL: one keyset scan of each table, written in 1,000-row INSERTs in
// one transaction.
void cbPgReference(const Db& co, const Db& local, const std::vector<CbTable>& tables) {
    const QSqlDatabase src = co.handle();
    QSqlDatabase dst = local.handle();
    dst.transaction();
    for (const CbTable& t : tables) {
        const QString cols = t.columns.join(QStringLiteral(", "));
        // One more than the listed columns, for the id that is read last and written as SYNID.
        const int width = t.columns.size() + 1;
        const QString one = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) +
                            QLatin1Char(')');
        qlonglong last = 0;
        QSqlQuery full, part;
        bool fullReady = false;
        for (;;) {
            // The window's dates come first and the last id after them, as their question marks
            // stand in the SELECT.
            QVariantList p = cbWindowParams(t);
            p << last;
            QSqlQuery q = cbRaw(src,
                                QStringLiteral("SELECT %1, id FROM %2 WHERE %3 AND id > ? ORDER BY id LIMIT 1000")
                                    .arg(cols, t.name, cbWhere(t, QString())),
                                p);
            QVariantList values;
            int rows = 0;
            while (q.next()) {
                for (int i = 0; i < width; ++i) values << q.value(i);
                last = q.value(width - 1).toLongLong();
                ++rows;
            }
            // Reached when the table is empty or its rows are an exact multiple of 1,000: 2,000
            // rows take two full pages and this empty third one.
            if (rows == 0) break;
            // The full statement is prepared once per table and run again.
            QSqlQuery& ins = rows == 1000 ? full : part;
            // With 2,500 rows the full statement is prepared on the first page and run twice, then
            // a 500-row one is prepared for the rest.
            if (rows != 1000 || !fullReady) {
                ins = QSqlQuery(dst);
                if (!ins.prepare(QStringLiteral("INSERT INTO %1 (%2, SYNID) VALUES %3 ON CONFLICT DO NOTHING")
                                     .arg(t.name, cols, QStringList(rows, one).join(QLatin1Char(',')))))
                    throw DbError(ins.lastError().text());
                fullReady = fullReady || rows == 1000;
            }
            for (int i = 0; i < values.size(); ++i) ins.bindValue(i, values[i]);
            if (!ins.exec()) throw DbError(ins.lastError().text());
            if (rows < 1000) break;
        }
    }
    dst.commit();
}

// Nothing to copy: the source's candidate ids and the destination's SYNIDs.
// Gives the sum of the ids less the SYNIDs, so that nothing read is left unused.
qlonglong cbIdReference(const Db& co, const Db& local, const std::vector<CbTable>& tables) {
    qlonglong total = 0;
    for (const CbTable& t : tables) {
        QSqlQuery a = cbRaw(co.handle(),
                            QStringLiteral("SELECT id FROM %1 WHERE %2 ORDER BY id").arg(t.name, cbWhere(t, QString())),
                            cbWindowParams(t));
        // With source ids 1, 2 and 3 and SYNIDs 1 and 3 the sum is 6 - 4 = 2, the id that was not
        // copied. Zero is what a complete copy leaves.
        qlonglong sum = 0;
        while (a.next()) sum += a.value(0).toLongLong();
        QSqlQuery b = cbRaw(local.handle(), QStringLiteral("SELECT SYNID FROM %1 ORDER BY SYNID").arg(t.name));
        while (b.next()) sum -= b.value(0).toLongLong();
        total += sum;
    }
    return total;
}

}  // namespace

std::vector<ReportTiming> RunCopyBenches(const Db& co, const ServerSettings& s, const QString& localName,
                                         int repeat, const std::function<void(const QString&)>& say) {
    ReportTiming full{QStringLiteral("copy into an empty local database (SyncMasters + SyncTransactions)"), {}, {},
                      co.isPg() ? QStringLiteral("keyset scan, 1,000-row INSERTs, one transaction")
                                : QStringLiteral("ATTACH, INSERT ... SELECT ... WHERE NOT EXISTS per table")};
    ReportTiming again{QStringLiteral("copy again, nothing to copy"), {}, {},
                       QStringLiteral("source ids and destination SYNIDs read")};
    const std::vector<CbTable> tables = cbTables();
    NoCopyProgress quiet;
    for (int r = 0; r < repeat; ++r) {
        // The once-a-day tables are read at every run of the bench.
        const auto forgetLog = [&] { co.execCount(QStringLiteral("DELETE FROM SYNCTBL")); };
        {
            Db local = cbFreshLocal(s, localName);
            forgetLog();
            const long before = cbPeakKb();
            int statements = 0;
            full.program.push_back(cbTimeMs([&] {
                // Reset inside the timed part, so the count covers the two routines and not the
                // making of the database.
                Db::resetCounts();
                CopyReport report;
                SyncMasters(co, local, quiet, kCopyBenchFrom, kCopyBenchUpto, report);
                SyncTransactions(co, local, quiet, kCopyBenchFrom, kCopyBenchUpto, report);
                statements = Db::statementCount();
            }));
            const int lines = local.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld")).toInt();
            say(QStringLiteral("  run %1: %2 lines copied in %3 statements; peak memory %4 -> %5 MB")
                    .arg(r + 1)
                    .arg(lines)
                    .arg(statements)
                    .arg(before / 1024)
                    .arg(cbPeakKb() / 1024));
            forgetLog();
            again.program.push_back(cbTimeMs([&] {
                CopyReport report;
                SyncMasters(co, local, quiet, kCopyBenchFrom, kCopyBenchUpto, report);
                SyncTransactions(co, local, quiet, kCopyBenchFrom, kCopyBenchUpto, report);
            }));
            local.close();
        }
        {
            Db local = cbFreshLocal(s, localName);
            const QString path = co.isPg() ? QString() : SqliteDatabasePath(s, localName);
            // The SQLite reference writes this file through co's connection, so the local
            // connection is closed before the file is attached.
            if (!co.isPg()) local.close();
            full.reference.push_back(cbTimeMs([&] {
                if (co.isPg())
                    cbPgReference(co, local, tables);
                else
                    cbSqliteReference(co, path, tables);
            }));
            qlonglong left = 0;
            again.reference.push_back(cbTimeMs([&] { left = cbIdReference(co, local, tables); }));
            say(QStringLiteral("  run %1: ids not copied by the reference (held by key): sum %2").arg(r + 1).arg(left));
            local.close();
        }
    }
    // By now the Db objects of the rounds are out of scope, so the named connection can be removed
    // before its database is dropped.
    QSqlDatabase::removeDatabase(QStringLiteral("bench_copy_local"));
    DropDatabase(s, localName);
    return {full, again};
}
