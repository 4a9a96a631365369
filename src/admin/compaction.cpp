/*
 * Shrinks a SQLite file or a PostgreSQL database with VACUUM and lists the databases that can be
 * picked. Each piece of work runs on a short-lived connection that withConnection opens under a
 * fresh name and unregisters afterwards, whether the work ends or throws. For a SQLite file the
 * integrity check has to pass on a first, read-only connection before a second one that can write
 * is opened. Failures leave as exceptions, so progress reaches 100 only on success.
 */
#include "admin/compaction.h"

#include <QFileInfo>
#include <QUuid>

#include "db/app_context.h"
#include "db/database.h"
#include "shell/connection_settings.h"

namespace admin {

namespace {

void tell(const CompactionProgress& progress, int percent) {
    if (progress) progress(percent);
}

// A connection of its own, removed again however the work ends.
template <typename Fn>
void withConnection(const std::function<Db(const QString&)>& open, Fn fn) {
    // Qt keeps connections in one registry by name, and adding a name twice replaces the earlier
    // connection; the UUID keeps two runs apart.
    const QString cn = QStringLiteral("compact_") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        // The Db lives inside the try block so that it is gone before removeDatabase runs; Qt
        // warns and breaks open queries when a connection is removed while still in use.
        Db db = open(cn);
        fn(db);
        db.close();
    } catch (...) {
        QSqlDatabase::removeDatabase(cn);
        throw;
    }
    QSqlDatabase::removeDatabase(cn);
}

}  // namespace

void CompactSqliteFile(const QString& path, const CompactionProgress& progress) {
    const QFileInfo file(path);
    if (path.trimmed().isEmpty()) throw AppError(QStringLiteral("No database chosen"));
    if (!file.isFile()) throw AppError(QStringLiteral("The file %1 does not exist").arg(path));
    tell(progress, 10);
    // Checked through a read-only connection first: a file that is not a
    // database (or a damaged one) is never written to.
    withConnection(
        [&](const QString& cn) { return OpenSqliteFile(file.absoluteFilePath(), cn, false, true); },
        [&](const Db& db) {
            QString first;
            try {
                const QList<QVariantList> rows = db.rows(QStringLiteral("PRAGMA integrity_check"));
                first = rows.isEmpty() ? QString() : rows.first().value(0).toString();
            } catch (const DbError& e) {
                first = e.text().section(QLatin1Char('\n'), 0, 0);
            }
            if (first != QLatin1String("ok"))
                throw AppError(
                    first.isEmpty() ? QStringLiteral("The integrity check gave no answer") : first);
        });
    tell(progress, 40);
    withConnection(
        [&](const QString& cn) { return OpenSqliteFile(file.absoluteFilePath(), cn, false); },
        [&](const Db& db) {
            // VACUUM cannot run inside a transaction, hence a plain statement with no action
            // around it.
            db.execPlain(QStringLiteral("VACUUM"));
            tell(progress, 90);
            // The WAL file is folded back so the file on disk is the small one.
            db.execPlain(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        });
    tell(progress, 100);
}

void VacuumDatabase(const QString& recordedName, const CompactionProgress& progress) {
    if (recordedName.trimmed().isEmpty()) throw AppError(QStringLiteral("No database chosen"));
    const ServerSettings s = CurrentServerSettings();
    tell(progress, 10);
    withConnection([&](const QString& cn) { return OpenDatabase(s, recordedName, cn); },
                   [&](const Db& db) {
                       tell(progress, 30);
                       RunMaintenance(db, QStringLiteral("VACUUM (ANALYZE)"));
                   });
    tell(progress, 100);
}

QStringList InstallationDatabases() {
    QStringList out;
    const QString main = CurrentServerSettings().mainDb;
    if (!main.isEmpty()) out << main;
    for (const QVariantList& r : gMainConn.rows(QStringLiteral(
             "SELECT TBL_STAR FROM MComp WHERE TBL_STAR IS NOT NULL ORDER BY COMPANYID"))) {
        // With the main database "Main" and companies "main", "A" and "a ", the list is Main, A:
        // names are trimmed and compared without letter case.
        const QString name = r.value(0).toString().trimmed();
        if (!name.isEmpty() && !out.contains(name, Qt::CaseInsensitive)) out << name;
    }
    return out;
}

}  // namespace admin
