#include "backup_restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "db/dialect.h"
#include "test_env.h"

namespace {

QString findTool(const QString& name) {
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        throw DbError(QStringLiteral("%1 not found on PATH").arg(name), QString());
    return program;
}

void runTool(const QString& program, const QStringList& args, const ServerSettings& s) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!s.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), s.password);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted())
        throw DbError(QStringLiteral("%1: %2").arg(program, p.errorString()), QString());
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw DbError(QStringLiteral("%1 failed: %2")
                          .arg(QFileInfo(program).fileName(),
                               QString::fromLocal8Bit(p.readAllStandardError()).trimmed()),
                      QString());
}

}  // namespace

Db RestoreBackup(TestInstallation& inst, const QString& backupFile, const QString& stem,
                 const QString& connectionName) {
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(stem);
    if (s.engine == Engine::SQLite) {
        // A copy, so that opening it never touches the backup itself.
        const QString path = SqliteDatabasePath(s, name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        if (!QFile::copy(backupFile, path))
            throw DbError(QStringLiteral("Cannot copy %1").arg(backupFile), QString());
        return OpenSqliteFile(path, connectionName, false);
    }
    CreateDatabase(s, name);
    QFile f(backupFile);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1").arg(backupFile), QString());
    const bool custom = f.read(5) == "PGDMP";
    f.close();
    QStringList conn{QStringLiteral("--host=") + s.host,
                     QStringLiteral("--port=") + QString::number(s.port),
                     QStringLiteral("--dbname=") + dialect::serverName(Engine::PostgreSQL, name)};
    if (!s.user.isEmpty()) conn << QStringLiteral("--username=") + s.user;
    if (custom)
        runTool(findTool(QStringLiteral("pg_restore")),
                conn + QStringList{QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"),
                                   backupFile},
                s);
    else
        runTool(
            findTool(QStringLiteral("psql")),
            conn + QStringList{QStringLiteral("-q"), QStringLiteral("-v"),
                               QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), backupFile},
            s);
    return OpenDatabase(s, name, connectionName);
}

QStringList TableCountDifferences(const Db& source, const Db& restored) {
    QStringList out;
    QStringList there;
    for (const QString& t : restored.tables()) there << t.toLower();
    for (const QString& t : source.tables()) {
        if (!there.contains(t.toLower())) {
            out << t + QStringLiteral(": missing");
            continue;
        }
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(t);
        const qint64 a = source.scalar(sql).toLongLong();
        const qint64 b = restored.scalar(sql).toLongLong();
        if (a != b) out << QStringLiteral("%1: %2 rows, restored %3").arg(t).arg(a).arg(b);
    }
    return out;
}

QStringList RowDifferences(const Db& source, const Db& restored, const QString& table) {
    const QStringList cols = source.columns(table);
    QStringList order;
    for (qsizetype c = 1; c <= cols.size(); ++c) order << QString::number(c);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                            .arg(cols.join(QLatin1Char(',')), table, order.join(QLatin1Char(',')));
    const QList<QVariantList> a = source.rows(sql);
    const QList<QVariantList> b = restored.rows(sql);
    QStringList out;
    if (a.size() != b.size())
        out << QStringLiteral("%1: %2 rows, restored %3").arg(table).arg(a.size()).arg(b.size());
    for (qsizetype r = 0; r < qMin(a.size(), b.size()); ++r)
        for (qsizetype c = 0; c < cols.size(); ++c)
            if (a[r][c].toString() != b[r][c].toString())
                out << QStringLiteral("%1 row %2 %3: %4, restored %5")
                           .arg(table)
                           .arg(r)
                           .arg(cols[c], a[r][c].toString(), b[r][c].toString());
    return out;
}
