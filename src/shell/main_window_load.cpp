#include "shell/main_window_load.h"

#include <QSqlRecord>

#include "common/nulls.h"
#include "db/app_context.h"

QString gSmsSale, gSmsReceipt, gSmsBalance, gSmsRepair, gSmsSaleOrd, gSmsSaleOrdBranch;
QString gSmsSaleTemplateId, gSmsBalanceTemplateId, gSmsReceiptTemplateId, gSmsRepairTemplateId,
    gSmsSaleOrdTemplateId, gSmsSaleOrdBranchTemplateId;
int gMaintFlag = 0;

namespace {
// The program's version; revision is the build's count within minor.
constexpr int kVersionMajor = 0;
constexpr int kVersionMinor = 1;
constexpr int kVersionRevision = 0;
}  // namespace

void ReadSmsTemplates(const Db& mainDb, const QString& instDir, SmsFields fields) {
    // The current installation's row; several installations each keep one.
    QSqlQuery q =
        mainDb.exec(QStringLiteral("SELECT * FROM SMS WHERE INSTDIR = ? LIMIT 1"), {instDir});
    if (!NextRow(q)) return;
    const QSqlRecord r = q.record();
    auto text = [&r](const char* column) { return NullText(r.value(QLatin1String(column))); };
    gSmsSale = text("SMSSale");
    gSmsReceipt = text("SMSReceipt");
    gSmsBalance = text("SMSBALANCE");
    gSmsRepair = text("SMSRepair");
    gSmsSaleOrd = text("SMSSALESORD");
    gSmsSaleOrdBranch = text("SMSSALESORDBRANCH");
    if (fields == SmsFields::TextsOnly) return;
    gSmsSaleTemplateId = text("TEMPSMSSALE");
    gSmsBalanceTemplateId = text("TEMPSMSBALANCE");
    gSmsReceiptTemplateId = text("TEMPSMSRECEIPT");
    gSmsRepairTemplateId = text("TEMPSMSRepair");
    gSmsSaleOrdTemplateId = text("TEMPSMSSALESORD");
    gSmsSaleOrdBranchTemplateId = text("TEMPSMSSALESORDBRANCH");
}

void ReadDayEndFlag(const Db& mainDb, const QString& instDir) {
    QSqlQuery q = mainDb.exec(QStringLiteral("SELECT DayEnd FROM PMeter WHERE INSTDIR = ? LIMIT 1"),
                              {instDir});
    if (!NextRow(q)) return;
    gDayEndFlag = static_cast<int>(NullVal(q.value(0)));
}

QString ProgramVersion() {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}
