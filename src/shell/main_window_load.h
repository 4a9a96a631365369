#pragma once
// What the main window and the button menu read into the application context
// when they load: the SMS message templates and the day-end switch.
#include <QString>

#include "db/database.h"

// SMS message texts and the gateway's template ids, with tags such as
// "<BILLNO>" that the sending screens replace.
extern QString gSmsSale, gSmsReceipt, gSmsBalance, gSmsRepair, gSmsSaleOrd, gSmsSaleOrdBranch;
extern QString gSmsSaleTemplateId, gSmsBalanceTemplateId, gSmsReceiptTemplateId,
    gSmsRepairTemplateId, gSmsSaleOrdTemplateId, gSmsSaleOrdBranchTemplateId;
// Set to 0 by the button menu and nowhere else; shows its "View Logs" at 1.
extern int gMaintFlag;

// Fills the SMS globals from the installation's SMS row (a Null field gives
// ""); with no row they keep their values. The button menu reads the six
// texts only.
enum class SmsFields { TextsAndTemplateIds, TextsOnly };
void ReadSmsTemplates(const Db& mainDb, const QString& instDir, SmsFields fields);

// gDayEndFlag from the installation's PMeter row (Null gives 0); with no row
// it keeps its value.
void ReadDayEndFlag(const Db& mainDb, const QString& instDir);

// The program's version as major.minor.revision, without leading zeros.
QString ProgramVersion();
