#include "shell/company_load.h"

#include <QHostInfo>
#include <QSqlRecord>
#include <optional>

#include "common/dates.h"
#include "common/nulls.h"
#include "db/series_wait.h"

namespace {
QString gMachineOverride;

// FromDate/UPTODate count only when they hold a date.
// The company fields shared by both loaders, from one MComp row.
void fillCompany(const QSqlRecord& r) {
    gOrgName = NullText(r.value(QStringLiteral("OrgName")));
    gCompanyName = NullText(r.value(QStringLiteral("COMPANY")));
    gCompanyAdd1 = NullText(r.value(QStringLiteral("ADD1")));
    gCompanyAdd2 = NullText(r.value(QStringLiteral("Add2")));
    gCompanyPhones = NullText(r.value(QStringLiteral("Phone1"))) + QLatin1Char(',') +
                     NullText(r.value(QStringLiteral("Phone2")));
    gCompanyMobile = NullText(r.value(QStringLiteral("MOBILE")));
    gCompanyTinNo = NullText(r.value(QStringLiteral("Tinno")));
    gCompanyVatNo = NullText(r.value(QStringLiteral("VATNO")));
    gCompanyCstNo = NullText(r.value(QStringLiteral("CSTNO")));
    gStoreId = NullText(r.value(QStringLiteral("STOREID")));
    gDeviceId = NullText(r.value(QStringLiteral("DEVICEID")));
    gFinYearFrom = StoredDate(r.value(QStringLiteral("FromDate")));
    gDateFormat = NullText(r.value(QStringLiteral("DateFormat")));
    gFinYearUpto = StoredDate(r.value(QStringLiteral("UPTODate")));
}

int countUsers() {
    return gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM UserMaster WHERE INSTDIR = ?"),
                            {gInstDir})
        .toInt();
}

std::optional<QSqlRecord> companyRow() {
    bool ok = false;
    const qlonglong id = gCompanyId.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    QSqlQuery q = gMainConn.exec(QStringLiteral("SELECT * FROM MComp WHERE COMPANYID = ?"), {id});
    if (!NextRow(q)) return std::nullopt;
    return q.record();
}
}  // namespace

NextWindow LoadCompany() {
    const auto row = companyRow();
    if (row) {
        // A company replaces the whole company part of the context: a year the
        // row does not hold stays unset instead of keeping another company's.
        ResetCompanyContext();
        fillCompany(*row);
        gInstDir = NullText(row->value(QStringLiteral("INSTDIR")));
    }
    gUserCount = countUsers();
    return gUserCount < 2 ? NextWindow::MainWindow : NextWindow::Login;
}

NextWindow LoadSelectedCompany() {
    const auto row = companyRow();
    if (row) {
        // The year end comes from the chosen row too: one the row does not
        // hold stays unset, never the previous company's.
        const int users = gUserCount;
        ResetCompanyContext();
        fillCompany(*row);
        gUserCount = users;
    }
    return gUserCount < 2 ? NextWindow::MainWindow : NextWindow::Login;
}

void ForgetCompany() {
    const QString name = gCompanyConn.connectionName();
    gCompanyConn.close();
    gCompanyConn = Db();
    if (!name.isEmpty()) QSqlDatabase::removeDatabase(name);
    gCompanyConnStr.clear();
    gCompanyId.clear();
    gInstDir.clear();
    gCompanyDb.clear();
    ResetCompanyContext();
}

QString GetMachineNames() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    gWinUserName = user;
    gComputerName = gMachineOverride.isEmpty() ? QHostInfo::localHostName() : gMachineOverride;
    SetWorkstationName(gComputerName);
    return gComputerName;
}

void SetMachineNameOverride(const QString& name) { gMachineOverride = name; }
