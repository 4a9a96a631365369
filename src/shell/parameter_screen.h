#pragma once
// Rules of the system parameter screen that need no widgets: its fixed lists,
// the mail presets, the account look-ups and the checks of Apply and OK.
#include <QString>
#include <QStringList>
#include <optional>

#include "common/parameters.h"
#include "db/database.h"

namespace param_lists {
QStringList SaleBillFormats();
QStringList PurchaseFormats();
QStringList SaleReturnFormats();
QStringList PurchaseReturnFormats();
QStringList PerformaFormats();
QStringList LabelFormats();  // the 20 label formats, "BRCD" last
QStringList StockRates();
QStringList BarcodeDigits();
QStringList AutoBarcodes();
// "MRP", "SRate", "NRate": the start of the "Billing Rate" list.
QStringList BillingRateBase();
// The four "Account Type:" entries: Gmail, Yahoo, Rediffmail, "other".
QStringList MailAccountTypes();
}  // namespace param_lists

// What choosing an "Account Type:" entry fills in; nothing for Yahoo and
// "other".
struct MailPreset {
    QString incomingServer, outgoingServer, smtpPort, popPort;
};
std::optional<MailPreset> MailPresetFor(const QString& accountType);

// Every account name of the company's Head, in name order.
QStringList AccountNames(const Db& companyDb);
// The name of the account with that number; "" when there is none.
QString AccountNameOfNo(const Db& companyDb, const QString& acNo);

// "Default backup drives" names a folder that does not exist.
bool BackupFolderMissing(const QString& path);

// Where "Check email Configration" sends its test mail: the installation's
// own saved sender address.
QString TestMailRecipient(const Parameters& saved);
