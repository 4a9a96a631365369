/*
 * Times the program's own backup and compaction beside the engine's plain tool doing the same work
 * on the same databases. Each repeat adds one program figure and one reference figure, in
 * milliseconds, so the two lists of a ReportTiming pair up by index. Backups go to numbered
 * folders that are deleted after each run. SQLite compaction works on throwaway copies, while
 * PostgreSQL compaction works on the company database itself. A failing pg_dump or VACUUM INTO
 * throws AppError, which ends the whole run.
 */
#include "backup_bench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include "admin/compaction.h"
#include "db/app_context.h"
#include "db/dialect.h"
#include "schema/backuppro.h"

namespace {

// Nanoseconds divided by 1e6 give milliseconds: 2,500,000 ns returns 2.5. If fn throws, no figure
// is returned.
double timed(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

void pgDump(const ServerSettings& s, const QString& name, const QString& file) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passed through the environment, the password stays out of the argument list that process
    // listings show. With --no-password below, pg_dump fails instead of waiting at a prompt nobody
    // would answer.
    if (!s.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), s.password);
    p.setProcessEnvironment(env);
    QStringList args{QStringLiteral("--format=custom"),
                     QStringLiteral("--no-password"),
                     QStringLiteral("--file=") + file,
                     QStringLiteral("--host=") + s.host,
                     QStringLiteral("--port=") + QString::number(s.port),
                     QStringLiteral("--dbname=") + dialect::serverName(Engine::PostgreSQL, name)};
    // Without the option pg_dump picks its own default user.
    if (!s.user.isEmpty()) args << QStringLiteral("--username=") + s.user;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pg_dump")), args);
    // -1 lifts the 30-second default limit of QProcess, which a large dump could exceed.
    p.waitForFinished(-1);
    if (p.exitCode() != 0) throw AppError(QString::fromLocal8Bit(p.readAllStandardError()));
}

void vacuumInto(const ServerSettings& s, const QString& name, const QString& file) {
    // The connection name is reused by each call, so it has to be removed at the end. The inner
    // block destroys the query and the Db first, since Qt warns when a connection is removed while
    // still in use.
    const QString cn = QStringLiteral("bench_vacuum_into");
    {
        Db db = OpenDatabase(s, name, cn);
        QSqlQuery q(db.handle());
        // SQLite refuses a target that already exists with content, so callers must pass a fresh
        // path.
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(file);
        if (!q.exec()) throw AppError(QStringLiteral("VACUUM INTO failed"));
        db.close();
    }
    QSqlDatabase::removeDatabase(cn);
}

}  // namespace

// Returns two entries, the backup first and then the compaction.
std::vector<ReportTiming> RunBackupBenches(const ServerSettings& s, const QStringList& sqlTxt,
                                           const QString& companyDb, const QString& folder,
                                           int repeat,
                                           const std::function<void(const QString&)>& say) {
    std::vector<ReportTiming> out;
    // A fixed date gives every run the same input.
    const QDate day(2025, 4, 2);
    ReportTiming backup{QStringLiteral("backup of main and company (BACKUPPRO, checked)"),
                        {},
                        {},
                        s.engine == Engine::SQLite
                            ? QStringLiteral("VACUUM INTO of both")
                            : QStringLiteral("pg_dump --format=custom of both")};
    for (int i = 0; i < repeat; ++i) {
        // Run 0 writes to bk0 and ref0, so the program's files and the reference's never meet.
        const QString dir = QDir(folder).filePath(QStringLiteral("bk%1").arg(i));
        const QString ref = QDir(folder).filePath(QStringLiteral("ref%1").arg(i));
        QDir().mkpath(dir);
        QDir().mkpath(ref);
        backup.program.push_back(
            timed([&] { schema::BACKUPPRO(s, s.mainDb, companyDb, dir, day); }));
        backup.reference.push_back(timed([&] {
            // One reference figure covers both databases, one after the other, to match the single
            // BACKUPPRO call.
            for (const QString& name : {s.mainDb, companyDb}) {
                const QString file = QDir(ref).filePath(name + QStringLiteral(".BAK"));
                if (s.engine == Engine::SQLite)
                    vacuumInto(s, name, file);
                else
                    pgDump(s, name, file);
            }
        }));
        say(QStringLiteral("  backup run %1: %2 ms, reference %3 ms")
                .arg(i + 1)
                .arg(backup.program.back(), 0, 'f', 1)
                .arg(backup.reference.back(), 0, 'f', 1));
        // Deleted outside the timing; only one run's backups occupy the disk at a time.
        QDir(dir).removeRecursively();
        QDir(ref).removeRecursively();
    }
    out.push_back(backup);

    // The compaction: the routine of the form against the bare statement, each
    // on its own copy of the company database (SQLite) or on the database itself.
    const QString savedFolder = gAppFolder;
    const QStringList savedSql = gSqlTxt;
    // VacuumDatabase is handed only a database name, so the installation's folder and settings
    // lines are put in the globals for the loop.
    gAppFolder = s.appFolder;
    gSqlTxt = sqlTxt;
    ReportTiming compact{QStringLiteral("compaction of the company database"),
                         {},
                         {},
                         s.engine == Engine::SQLite ? QStringLiteral("VACUUM alone")
                                                    : QStringLiteral("VACUUM (ANALYZE) alone")};
    for (int i = 0; i < repeat; ++i) {
        if (s.engine == Engine::SQLite) {
            const QString a = QDir(folder).filePath(QStringLiteral("compact_a.sqlite"));
            const QString b = QDir(folder).filePath(QStringLiteral("compact_b.sqlite"));
            // Taken once and then copied, so both sides start from identical files. VACUUM INTO
            // writes a file already free of unused pages, so both timings measure the rewrite
            // rather than reclaimed space.
            vacuumInto(s, companyDb, a);
            QFile::copy(a, b);
            compact.program.push_back(timed([&] { admin::CompactSqliteFile(a); }));
            compact.reference.push_back(timed([&] {
                const QString cn = QStringLiteral("bench_vacuum");
                {
                    Db db = OpenSqliteFile(b, cn, false);
                    db.execPlain(QStringLiteral("VACUUM"));
                    db.close();
                }
                QSqlDatabase::removeDatabase(cn);
            }));
            // The next repeat uses the same two names: VACUUM INTO would refuse a leftover file
            // and QFile::copy does not overwrite. The -wal and -shm companions go too, as a stale
            // log must not meet a new database.
            for (const QString& f : {a, b})
                for (const char* tail : {"", "-wal", "-shm"})
                    QFile::remove(f + QLatin1String(tail));
        } else {
            // No copy is made here, so the reference runs on tables the program has just vacuumed.
            compact.program.push_back(timed([&] { admin::VacuumDatabase(companyDb); }));
            compact.reference.push_back(timed([&] {
                const QString cn = QStringLiteral("bench_vacuum");
                {
                    Db db = OpenDatabase(s, companyDb, cn);
                    db.execPlain(QStringLiteral("VACUUM (ANALYZE)"));
                    db.close();
                }
                QSqlDatabase::removeDatabase(cn);
            }));
        }
    }
    // Gives later benchmarks the globals as the caller had them.
    gAppFolder = savedFolder;
    gSqlTxt = savedSql;
    out.push_back(compact);
    return out;
}
