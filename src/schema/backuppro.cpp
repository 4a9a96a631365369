#include "schema/backuppro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <filesystem>

#include "db/dialect.h"

namespace schema {

namespace {

// The copy is written beside the target and put in its place only when
// complete, so a failed backup never leaves a half-written file under the
// day's name (nor destroys the earlier backup of the day).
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
    const QString cn = QStringLiteral("backup_") + QUuid::createUuid().toString(QUuid::Id128);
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

void backupPg(const ServerSettings& s, const QString& name, const QString& partial) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (program.isEmpty())
        throw DbError(QStringLiteral("The backup program pg_dump was not found"));
    QStringList args{QStringLiteral("--format=plain"),
                     QStringLiteral("--no-password"),
                     QStringLiteral("--file=") + partial,
                     QStringLiteral("--host=") + s.host,
                     QStringLiteral("--port=") + QString::number(s.port),
                     QStringLiteral("--dbname=") + dialect::serverName(Engine::PostgreSQL, name)};
    // The password goes through the environment: a command line is visible
    // to every user of the machine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!s.osLogin) {
        if (!s.user.isEmpty()) args << QStringLiteral("--username=") + s.user;
        if (!s.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), s.password);
    }
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));

    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted())
        throw DbError(QStringLiteral("Cannot start pg_dump: ") + p.errorString());
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QFile::remove(partial);
        QString why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (why.isEmpty()) why = QStringLiteral("pg_dump ended with code %1").arg(p.exitCode());
        throw DbError(why);
    }
}

QString backupOne(const ServerSettings& s, const QString& name, const QString& folder,
                  const QDate& today) {
    // The name becomes a file name: it must not lead out of the folder.
    if (!IsSafeDatabaseName(name))
        throw DbError(
            QStringLiteral("Invalid database name \"%1\": only letters, digits and _ are allowed")
                .arg(name));
    const QString target = BackupFileName(folder, name, today);
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (s.engine == Engine::SQLite)
        backupSqlite(s, name, partial);
    else
        backupPg(s, name, partial);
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
    return {backupOne(server, nameMComp, folder, today),
            backupOne(server, nameStar, folder, today)};
}

}  // namespace schema
