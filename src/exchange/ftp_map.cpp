/*
 * Fills a grid with one row per company, its local database looked up by installation code, and
 * writes the edited grid back. The installation code is the only link between the company list and
 * the map table, so both directions key on it.
 */
#include "exchange/ftp_map.h"

#include "common/dates.h"
#include "common/nulls.h"
#include "db/series_locks.h"

namespace {

// A value that does not convert to a date directly is retried on its first ten characters as
// yyyy-MM-dd. Text that still gives no date comes back as it is, and Null comes back empty.
QString ftpMapDate(const QVariant& v) {
    if (v.isNull()) return {};
    QDate d = v.toDate();
    if (!d.isValid()) d = QDate::fromString(NullText(v).left(10), Qt::ISODate);
    return d.isValid() ? DateForSql(d) : NullText(v);
}

}  // namespace

FtpMapGrid LoadFtpMapGrid(const Db& mainDb) {
    FtpMapGrid g;
    for (const QVariantList& r :
         mainDb.rows(QStringLiteral("SELECT Company, INSTDIR, TBL_STAR, FromDate, UptoDate FROM "
                                    "MComp ORDER BY COMPANYID"))) {
        FtpMapRow row{NullText(r[0]), NullText(r[1]),   NullText(r[2]),
                      QString(),      ftpMapDate(r[3]), ftpMapDate(r[4])};
        const QList<QVariantList> map = mainDb.rows(
            QStringLiteral("SELECT LOCALDATABASE, mActive FROM FTPMAP WHERE INSTDIR = ? LIMIT 1"),
            {row.instDir});
        if (!map.isEmpty()) {
            row.localDatabase = NullText(map[0][0]);
            // One flag serves the whole grid, so each mapped company overwrites it. Companies
            // without a map row leave it alone.
            g.useLocalMasters = NullVal(map[0][1]) != 0;
        }
        g.rows << row;
    }
    return g;
}

void SaveFtpMap(const Db& mainDb, const QList<FtpMapRow>& rows, bool useLocalMasters) {
    const QString active = useLocalMasters ? QStringLiteral("1") : QStringLiteral("0");
    RunAction(mainDb, [&](UnitOfWork& uow) {
        uow.lock({locks::other(QStringLiteral("FTPMAP"))});
        for (const FtpMapRow& r : rows) {
            // The installation code stands last because the UPDATE needs it in its WHERE. The
            // INSERT names its columns in the same order, so one list serves both.
            const QVariantList values{r.company,  r.ftpDatabase, r.localDatabase, r.bookFrom,
                                      r.bookUpto, active,        r.instDir};
            if (mainDb.execCount(
                    QStringLiteral("UPDATE FTPMAP SET COMPANYNAME = ?, FTPDATABASE = ?, "
                                   "LOCALDATABASE = ?, FYFROM = ?, FYUPTO = ?, "
                                   "mActive = ? WHERE INSTDIR = ?"),
                    values) == 0)
                mainDb.exec(QStringLiteral("INSERT INTO FTPMAP (COMPANYNAME, FTPDATABASE, "
                                           "LOCALDATABASE, FYFROM, FYUPTO, mActive, INSTDIR) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            values);
        }
    });
}
