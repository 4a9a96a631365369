#include "schema/backuppro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>
#include <filesystem>

#include "db/dialect.h"
#include "db/owner_only.h"

namespace schema {

namespace {

QString uniqueConnectionName(const QString& stem) {
    return stem + QUuid::createUuid().toString(QUuid::Id128);
}

// The copy is written beside the target and put in its place only when
// complete and checked, so a failed backup never leaves a half-written file
// under the day's name (nor destroys the earlier backup of the day).
void replaceWith(const QString& partial, const QString& target) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(partial).toStdString(),
                            QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("Cannot write the backup file %1: %2")
                          .arg(target, QString::fromLocal8Bit(ec.message().c_str())));
    }
}

void backupSqlite(const ServerSettings& s, const QString& name, const QString& partial) {
    const QString cn = uniqueConnectionName(QStringLiteral("backup_"));
    try {
        Db db = OpenDatabase(s, name, cn);
        // A copy made inside one read transaction: writers of other
        // workstations neither wait for it nor show half in it.
        db.exec(QStringLiteral("VACUUM INTO ?"), {partial});
        db.close();
    } catch (...) {
        QSqlDatabase::removeDatabase(cn);
        throw;
    }
    QSqlDatabase::removeDatabase(cn);
}

// The copy opened for reading only must pass SQLite's own check.
QString sqliteCopyProblem(const QString& partial) {
    const QString cn = uniqueConnectionName(QStringLiteral("backupcheck_"));
    QString problem;
    try {
        Db copy = OpenSqliteFile(partial, cn, false, true);
        const QString answer = copy.scalar(QStringLiteral("PRAGMA quick_check")).toString();
        if (answer != QLatin1String("ok")) problem = answer.section(QLatin1Char('\n'), 0, 0);
        copy.close();
    } catch (const AppError& e) {
        problem = e.text();
    }
    QSqlDatabase::removeDatabase(cn);
    return problem;
}

QString tool(const QString& name) {
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        throw DbError(QStringLiteral("The backup program %1 was not found").arg(name));
    return program;
}

// Runs a client tool to its end; the exit code, or throws when it cannot start.
int runTool(const QString& program, const QStringList& args, const QProcessEnvironment& env,
            QString* errorText, QByteArray* output = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted())
        throw DbError(QStringLiteral("Cannot start %1: %2")
                          .arg(QFileInfo(program).fileName(), p.errorString()));
    p.waitForFinished(-1);
    if (output) *output = p.readAllStandardOutput();
    if (errorText) *errorText = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QProcessEnvironment toolEnvironment(const ServerSettings& s) {
    // The password goes through the environment: a command line is visible
    // to every user of the machine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!s.osLogin && !s.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), s.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    return env;
}

// The major version of a PostgreSQL number: 150018 -> 15, 90624 -> 9.
int majorOfVersionNum(int num) { return num >= 100000 ? num / 10000 : num / 100; }

// An older pg_dump refuses a newer server only after it has connected, with
// a message that does not say what to install: compare first.
void checkDumpVersion(const ServerSettings& s, const QString& program, const QString& database) {
    QByteArray out;
    QString err;
    const int rc = runTool(program, {QStringLiteral("--version")},
                           QProcessEnvironment::systemEnvironment(), &err, &out);
    const QString text = QString::fromLocal8Bit(out).trimmed();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(\\d+)(?:\\.(\\d+))?")).match(text);
    if (rc != 0 || !m.hasMatch())
        throw DbError(QStringLiteral("Cannot read the version of %1: %2")
                          .arg(program, err.isEmpty() ? text : err));
    int client = m.captured(1).toInt();
    if (client < 10 && m.hasCaptured(2))
        client = client * 100 + m.captured(2).toInt();  // 9.6 -> 906
    const QString cn = uniqueConnectionName(QStringLiteral("backupversion_"));
    int serverNum = 0;
    try {
        Db db = OpenDatabase(s, database, cn);
        QSqlQuery q = db.execPlain(QStringLiteral("SHOW server_version_num"));
        if (NextRow(q)) serverNum = q.value(0).toInt();
        db.close();
    } catch (...) {
        QSqlDatabase::removeDatabase(cn);
        throw;
    }
    QSqlDatabase::removeDatabase(cn);
    const int server = majorOfVersionNum(serverNum);
    const int serverComparable = server < 10 ? serverNum / 100 : server;
    if (client < serverComparable) {
        const QString clientText = m.captured(0);
        const QString serverText =
            server < 10 ? QStringLiteral("%1.%2").arg(serverNum / 10000).arg(serverNum / 100 % 100)
                        : QString::number(server);
        throw DbError(QStringLiteral("The backup program pg_dump %1 is older than the database "
                                     "server PostgreSQL %2: install the PostgreSQL %2 client tools")
                          .arg(clientText, serverText));
    }
}

void backupPg(const ServerSettings& s, const QString& program, const QString& name,
              const QString& partial) {
    QStringList args{QStringLiteral("--format=custom"),
                     QStringLiteral("--no-password"),
                     QStringLiteral("--file=") + partial,
                     QStringLiteral("--host=") + s.host,
                     QStringLiteral("--port=") + QString::number(s.port),
                     QStringLiteral("--dbname=") + dialect::serverName(Engine::PostgreSQL, name)};
    if (!s.osLogin && !s.user.isEmpty()) args << QStringLiteral("--username=") + s.user;
    QString why;
    if (runTool(program, args, toolEnvironment(s), &why) != 0) {
        QFile::remove(partial);
        if (why.isEmpty()) why = QStringLiteral("pg_dump failed");
        throw DbError(why);
    }
}

QString pgCopyProblem(const QString& partial) {
    QString why;
    QByteArray out;
    if (runTool(tool(QStringLiteral("pg_restore")), {QStringLiteral("--list"), partial},
                QProcessEnvironment::systemEnvironment(), &why, &out) == 0)
        return QString();
    return why.isEmpty() ? QStringLiteral("pg_restore cannot read it") : why;
}

QString backupOne(const ServerSettings& s, const QString& pgDump, const QString& name,
                  const QString& folder, const QDate& today) {
    // The name becomes a file name: it must not lead out of the folder.
    if (!IsSafeDatabaseName(name))
        throw DbError(
            QStringLiteral("Invalid database name \"%1\": only letters, digits and _ are allowed")
                .arg(name));
    const QString target = BackupFileName(folder, name, today);
    // Unique per copy: workstations backing up into one folder at the same
    // moment each write their own file and replace the day's file whole.
    const QString partial = target + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) +
                            QStringLiteral(".part");
    try {
        // The backup holds every row of the shop, its users' password hashes
        // and the mapped servers' passwords: the owner's alone from the start
        // (VACUUM INTO takes an empty file, pg_dump keeps the mode of the
        // file it overwrites).
        CreateOwnerOnlyFile(partial);
        if (s.engine == Engine::SQLite)
            backupSqlite(s, name, partial);
        else
            backupPg(s, pgDump, name, partial);
    } catch (...) {
        QFile::remove(partial);  // nothing half-written stays behind
        throw;
    }
    const QString problem =
        s.engine == Engine::SQLite ? sqliteCopyProblem(partial) : pgCopyProblem(partial);
    if (!problem.isEmpty()) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("The backup file %1 failed its check: %2")
                          .arg(QDir::toNativeSeparators(target), problem));
    }
    try {
        MakeOwnerOnly(partial);
    } catch (const AppError& e) {
        QFile::remove(partial);
        throw DbError(e.text(), QString());
    }
    replaceWith(partial, target);
    return target;
}

}  // namespace

QString BackupFileName(const QString& folder, const QString& databaseName, const QDate& day) {
    return QDir(folder).filePath(databaseName + QLatin1Char('_') +
                                 day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".BAK"));
}

QStringList BACKUPPRO(const ServerSettings& server, const QString& nameMComp,
                      const QString& nameStar, const QString& folder, const QDate& today) {
    if (!QFileInfo(folder).isDir())
        throw DbError(QStringLiteral("The backup folder %1 does not exist")
                          .arg(QDir::toNativeSeparators(folder)));
    if (!today.isValid()) throw DbError(QStringLiteral("The backup needs today's date"));
    QString pgDump;
    if (server.engine == Engine::PostgreSQL) {
        pgDump = tool(QStringLiteral("pg_dump"));
        if (IsSafeDatabaseName(nameMComp)) checkDumpVersion(server, pgDump, nameMComp);
    }
    return {backupOne(server, pgDump, nameMComp, folder, today),
            backupOne(server, pgDump, nameStar, folder, today)};
}

}  // namespace schema
