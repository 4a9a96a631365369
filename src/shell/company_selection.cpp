#include "shell/company_selection.h"

#include <QDir>
#include <QSqlQuery>

#include "common/nulls.h"
#include "shell/connection_settings.h"
#include "schema/staging_file.h"
#include "shell/company_load.h"

void NormaliseCompanyListFlags(const Db& main) {
    main.exec(QStringLiteral("UPDATE MComp SET Dir = ? WHERE Dir IS NULL"), {QStringLiteral("0")});
}

QList<CompanyListRow> LoadCompanyRows(const Db& main, bool all) {
    QList<CompanyListRow> out;
    QSqlQuery q = main.exec(
        QStringLiteral("SELECT COMPANYID, Company, INSTDIR, FromDate, UptoDate, TBL_STAR, Dir "
                       "FROM MComp ORDER BY COMPANYID"));
    while (NextRow(q)) {
        if (!all && NullText(q.value(6)).trimmed() == QLatin1String("*")) continue;
        out.append({NullText(q.value(0)), NullText(q.value(1)), NullText(q.value(2)),
                    NullText(q.value(3)).left(10), NullText(q.value(4)).left(10),
                    NullText(q.value(5))});
    }
    return out;
}

void HideCompany(const Db& main, const QString& instDir) {
    main.exec(QStringLiteral("UPDATE MComp SET Dir = ? WHERE INSTDIR = ?"),
              {QStringLiteral("*"), instDir});
}

void UnhideCompany(const Db& main, const QString& instDir) {
    main.exec(QStringLiteral("UPDATE MComp SET Dir = ? WHERE INSTDIR = ?"),
              {QStringLiteral("0"), instDir});
}

void DeleteCompanyRow(const Db& main, const QString& companyId) {
    bool ok = false;
    const qlonglong id = companyId.trimmed().toLongLong(&ok);
    if (!ok) return;
    main.exec(QStringLiteral("DELETE FROM MComp WHERE COMPANYID = ?"), {id});
}

QString DeleteCompanyQuestion(const QString& companyName) {
    return QStringLiteral("Are you sure Delete Company    :  ") + companyName + QLatin1Char('\r');
}

std::optional<NextWindow> SelectCompany(const CompanyListRow& row) {
    bool ok = false;
    const qlonglong id = row.id.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;  // the empty row of an empty list

    try {
        gInstDir = row.instDir;
        gCompanyDb = row.dbName;
        gCompanyId = row.id;
        CheckTempDb();
        ReadSqlTxt(QDir(gAppFolder).filePath(QStringLiteral("Sql.txt")));
        gCompanyConnStr = gCompanyDb;
        gCompanyConn.close();
        OpenCompanyDatabase(gCompanyDb);

        gUserCount =
            gMainConn
                .scalar(QStringLiteral("SELECT COUNT(*) FROM UserMaster WHERE INSTDIR = ?"),
                        {gInstDir})
                .toInt();
        if (!gMainConn.scalar(QStringLiteral("SELECT 1 FROM MComp WHERE COMPANYID = ?"), {id})
                 .isValid())
            return std::nullopt;
        return LoadSelectedCompany();
    } catch (...) {
        // Half of another company is worse than none: the list stays open.
        ForgetCompany();
        throw;
    }
}
