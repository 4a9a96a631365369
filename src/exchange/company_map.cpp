/*
 * Keeps the MAPDATABASE table, which ties a company to the server and database that hold its
 * books, and reads the companies of MComp. Reads turn result rows into structs by column position,
 * while saving checks the fields first and then the table before it inserts or updates. Saving and
 * deleting each run in their own unit of work and take the same MAPDATABASE lock, so the caller
 * passes only the main database. A refused save comes back as a message with the field to focus.
 */
#include "exchange/company_map.h"

#include "common/dates.h"
#include "db/series_locks.h"
#include "shell/connection_settings.h"

namespace {

// The order is a contract with mapRowFrom, which reads by index: id is 0 and MASTERSERVER is 10. A
// column added anywhere but at the end shifts the indexes after it.
const QString kMapColumns = QStringLiteral(
    "id, COMPANYNAME, INSTDIR, DATABASENAME, SERVERNAME, USERID, PASSWORD, SERVERTYPE, FY, "
    "SNAME, MASTERSERVER");

MapRow mapRowFrom(const QVariantList& r) {
    MapRow m;
    m.id = r.at(0).toLongLong();
    m.company = r.at(1).toString();
    m.instDir = r.at(2).toString();
    m.database = r.at(3).toString();
    m.server = r.at(4).toString();
    m.user = r.at(5).toString();
    m.password = r.at(6).toString();
    m.serverType = r.at(7).toString();
    m.fy = r.at(8).toString();
    m.shortName = r.at(9).toString();
    // Only the value 1 marks a master; NULL converts to 0 and so reads as not master.
    m.master = r.at(10).toInt() == 1;
    return m;
}

// Spaces around the name and letter case do not matter, so " SQLite " counts as embedded.
bool mapIsEmbedded(const QString& server) {
    return server.trimmed().compare(QStringLiteral("sqlite"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QList<MapRow> ReadMappedRows(const Db& main, MapRowOrder order) {
    // The id after DATABASENAME keeps the order stable when one database name is mapped on several
    // servers.
    const QString sql =
        QStringLiteral("SELECT %1 FROM MAPDATABASE ORDER BY %2")
            .arg(kMapColumns, order == MapRowOrder::ByDatabase ? QStringLiteral("DATABASENAME, id")
                                                               : QStringLiteral("id"));
    QList<MapRow> out;
    for (const QVariantList& r : main.rows(sql)) out << mapRowFrom(r);
    return out;
}

QStringList MapSettingsLines(const MapRow& row) {
    return MappedSettingsLines(row.server, row.database, row.user, row.password, row.serverType);
}

QList<MapCompany> ReadMapCompanies(const Db& main) {
    QList<MapCompany> out;
    for (const QVariantList& r :
         main.rows(QStringLiteral("SELECT Company, UserName, FromDate, UptoDate, Mobile, "
                                  "INSTDIR, TBL_STAR FROM MComp ORDER BY COMPANYID"))) {
        MapCompany c;
        c.company = r.at(0).toString();
        c.contact = r.at(1).toString();
        // A date that is not valid becomes empty text, which MapFinancialYear accepts as a missing
        // year.
        const QDate f = StoredDate(r.at(2)), u = StoredDate(r.at(3));
        c.bookFrom = f.isValid() ? SqlDate(f) : QString();
        c.bookUpto = u.isValid() ? SqlDate(u) : QString();
        c.mobile = r.at(4).toString();
        c.instDir = r.at(5).toString();
        c.database = r.at(6).toString();
        out << c;
    }
    return out;
}

// Joins the two calendar years: "2023-04-01" and "2024-03-31" give "2023-2024". A date that does
// not parse leaves its side empty, so two empty texts give "-".
QString MapFinancialYear(const QString& bookFrom, const QString& bookUpto) {
    const QDate f = QDate::fromString(bookFrom, QStringLiteral("yyyy-MM-dd"));
    const QDate u = QDate::fromString(bookUpto, QStringLiteral("yyyy-MM-dd"));
    return (f.isValid() ? QString::number(f.year()) : QString()) + QLatin1Char('-') +
           (u.isValid() ? QString::number(u.year()) : QString());
}

// An editId of 0 inserts a new row; any other value updates that row. The checks run in order and
// the first that fails decides the message.
MapSaveResult SaveMapping(const Db& main, const MapRow& row, qlonglong editId, bool keepPassword) {
    const auto refuse = [](const QString& text, MapField f) {
        MapSaveResult r;
        r.message = text;
        r.focus = f;
        return r;
    };
    const bool embedded = mapIsEmbedded(row.server);
    if (row.server.trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid Server  !!"), MapField::Server);
    if (row.database.trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid Database  !!"), MapField::Database);
    // The embedded engine has no login to ask for.
    if (!embedded && row.user.trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid User ID !!"), MapField::User);
    // A blank password passes on an edit with keepPassword, because that UPDATE leaves PASSWORD
    // alone. A new row has no stored one to keep, so the flag does not help there.
    if (!embedded && row.password.isEmpty() && !(editId && keepPassword))
        return refuse(QStringLiteral("Invalid Password !!"), MapField::Password);
    if (row.serverType.trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid Server Mode !!"), MapField::ServerMode);
    if (row.shortName.trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid Company Short Name!!"), MapField::ShortName);

    // Trimmed once here so that the duplicate checks compare the same text that is stored.
    const QString server = row.server.trimmed(), database = row.database.trimmed();
    UnitOfWork uow(main);
    // Taken before the counts below, so that two saves cannot both pass them and then both write.
    // The refusals after this point return before anything is written.
    uow.lock({locks::other(QStringLiteral("MAPDATABASE"))});
    // One master per server: with database A already master on a server, B cannot be saved as
    // master there. The row being edited is left out by its id.
    if (row.master &&
        main.scalar(QStringLiteral("SELECT COUNT(*) FROM MAPDATABASE WHERE DATABASENAME <> ? "
                                   "AND SERVERNAME = ? AND MASTERSERVER = 1 AND id <> ?"),
                    {database, server, editId})
                .toInt() > 0)
        return refuse(QStringLiteral("DUPLICATE MASTER SERVER NOT ALLOWED !!"), MapField::None);
    // Only a new row is counted against the limit, so with three rows stored a fourth is refused
    // while the three can still be edited.
    if (!editId && main.scalar(QStringLiteral("SELECT COUNT(*) FROM MAPDATABASE")).toInt() >= 3)
        return refuse(QStringLiteral("Maximum three server u can configure!!"), MapField::None);
    // A database and server pair may be mapped once; leaving out editId lets a row be saved again
    // under its own names.
    if (main.scalar(QStringLiteral("SELECT COUNT(*) FROM MAPDATABASE WHERE DATABASENAME = ? "
                                   "AND SERVERNAME = ? AND id <> ?"),
                    {database, server, editId})
            .toInt() > 0)
        return refuse(
            QStringLiteral(" Database  : ") + database + QStringLiteral(" already mapped  !!!"),
            MapField::None);
    const int master = row.master ? 1 : 0;
    if (!editId) {
        main.execCount(
            QStringLiteral("INSERT INTO MAPDATABASE (COMPANYNAME, INSTDIR, DATABASENAME, "
                           "SERVERNAME, USERID, PASSWORD, SERVERTYPE, FY, SNAME, "
                           "MASTERSERVER) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {row.company, row.instDir, database, server, row.user, row.password,
             row.serverType.trimmed(), row.fy, row.shortName.trimmed(), master});
    } else if (keepPassword) {
        // INSTDIR is in neither UPDATE, so an edit keeps the directory stored at the insert.
        main.execCount(QStringLiteral("UPDATE MAPDATABASE SET COMPANYNAME = ?, DATABASENAME = ?, "
                                      "SERVERNAME = ?, USERID = ?, SERVERTYPE = ?, FY = ?, "
                                      "SNAME = ?, MASTERSERVER = ? WHERE id = ?"),
                       {row.company, database, server, row.user, row.serverType.trimmed(), row.fy,
                        row.shortName.trimmed(), master, editId});
    } else {
        main.execCount(QStringLiteral("UPDATE MAPDATABASE SET COMPANYNAME = ?, DATABASENAME = ?, "
                                      "SERVERNAME = ?, USERID = ?, PASSWORD = ?, SERVERTYPE = ?, "
                                      "FY = ?, SNAME = ?, MASTERSERVER = ? WHERE id = ?"),
                       {row.company, database, server, row.user, row.password,
                        row.serverType.trimmed(), row.fy, row.shortName.trimmed(), master, editId});
    }
    uow.commit();
    MapSaveResult ok;
    ok.saved = true;
    return ok;
}

// Takes the lock SaveMapping takes, so a delete cannot fall between its counts and its write. An
// id that matches no row deletes nothing.
void DeleteMapping(const Db& main, qlonglong id) {
    UnitOfWork uow(main);
    uow.lock({locks::other(QStringLiteral("MAPDATABASE"))});
    main.execCount(QStringLiteral("DELETE FROM MAPDATABASE WHERE id = ?"), {id});
    uow.commit();
}
