#include "shell/parameter_screen.h"

#include <QDir>

#include "common/nulls.h"

namespace param_lists {
QStringList SaleBillFormats() {
    return {"SFormat1", "Quopn",    "QuopnMRP", "SFormat4", "SFormat5",
            "SFormat6", "SFormat7", "SFormat8", "SFormat9", "RPTFormat"};
}
QStringList PurchaseFormats() {
    return {"PFormat1", "PFormat2", "PFormat3", "PFormat4", "RPTFormat"};
}
QStringList SaleReturnFormats() {
    return {"SRFormat1", "SRFormat2", "SRFormat3", "SRFormat4", "RPTFormat"};
}
QStringList PurchaseReturnFormats() {
    return {"PRFormat1", "PRFormat2", "PRFormat3", "PRFormat4", "RPTFormat"};
}
QStringList PerformaFormats() { return {"PerForma1", "PerForma2", "RPTFormat"}; }
QStringList LabelFormats() {
    return {"RPTBarCode",     "Argox",  "DataMax", "Intermac", "Intermac_Tarn",
            "Intermac_Tarn2", "Argox1", "Argox2",  "Argox3",   "Argox4",
            "Argox5",         "Argox6", "Zebra",   "Zebra1",   "Zebra2",
            "Zebra3",         "TSC1",   "TSC2",    "DATABASE", "BRCD"};
}
QStringList StockRates() { return {"Sale Rate", "Pur Rate", "Net Rate", "Sale Rate +Tax"}; }
QStringList BarcodeDigits() { return {"8", "13"}; }
QStringList AutoBarcodes() {
    return {"ICODE+MRP",
            "ICODE+MRP+SRNO+SSIZE+COLOUR",
            "ICODE+MRP+SRNO+SSIZE+COLOUR+EXP",
            "ICODE+MRP+PCODE+SSIZE+COLOUR",
            "ICODE+MRP+SSIZE+COLOUR+STYLE",
            "SINGLE-BATCH",
            "LOTNO"};
}
QStringList BillingRateBase() { return {"MRP", "SRate", "NRate"}; }
QStringList MailAccountTypes() {
    return {"www.gmail.com", "www.yahoo.com", "www.rediffmail.com", "other"};
}
}  // namespace param_lists

std::optional<MailPreset> MailPresetFor(const QString& accountType) {
    const QStringList types = param_lists::MailAccountTypes();
    if (accountType == types.at(0))
        return MailPreset{QStringLiteral("pop.gmail.com"), QStringLiteral("smtp.gmail.com"),
                          QStringLiteral("587"), QStringLiteral("995")};
    if (accountType == types.at(2))
        return MailPreset{QStringLiteral("pop.rediffmail.com"),
                          QStringLiteral("smtp.rediffmail.com"), QStringLiteral("25"),
                          QStringLiteral("995")};
    return std::nullopt;
}

QStringList AccountNames(const Db& companyDb) {
    QStringList names;
    QSqlQuery q = companyDb.exec(QStringLiteral("SELECT ACNAME FROM Head ORDER BY ACNAME"));
    while (NextRow(q)) names << NullText(q.value(0));
    return names;
}

QString AccountNameOfNo(const Db& companyDb, const QString& acNo) {
    return NullText(companyDb.scalar(
        QStringLiteral("SELECT ACNAME FROM Head WHERE AcNo = ? ORDER BY id LIMIT 1"),
        {acNo.trimmed()}));
}

bool BackupFolderMissing(const QString& path) { return !path.isEmpty() && !QDir(path).exists(); }

QString TestMailRecipient(const Parameters& saved) { return saved.Email_Id.trimmed(); }
