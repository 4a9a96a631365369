#pragma once
// The cheque register: CHPrint rows of cheques to be written out, numbered
// "C" and five digits. Nothing here touches the ledger.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "accounts/voucher_rows.h"
#include "common/document_number.h"
#include "db/database.h"

namespace acc {

// CHPrint's serials: "C00001" first, one past the largest; the series lock
// is locks::documentSeries("CHPrint").
DocumentNumbering ChequeNumbering();
// The serial a screen shows before Add takes it. An AppError once C99999 is used.
QString NextChequeSerial(const Db& db);

// A cheque as typed; dates and amount already read by their boxes (nothing:
// the box holds no valid date or number).
struct ChequeEntry {
    QString serial;  // the serial shown
    QString bank;
    QString payee;
    std::optional<QDate> entryDate;
    std::optional<QDate> chequeDate;
    std::optional<double> amount;
    QString chequeNo;
    bool accountPayee = false;
};

// "Invalid Bank!!" (kAppTitle, focus txtBank) for an empty bank: Add and Print.
std::optional<VoucherRefusal> ChequeBankRefusal(const QString& bank);
// The checks of Add in their order: bank, payee, entry date, cheque date,
// amount (0 or less, or not a figure a column holds).
std::optional<VoucherRefusal> ChequeRefusal(const ChequeEntry& e);

// The words stored with a cheque: the amount to the paisa (AmountInWordsToPaisa).
QString ChequeWords(double amount);
// The mark stored for an account-payee cheque.
inline const QString kAccountPayee = QStringLiteral("A/C PAYEE");

struct AddedCheque {
    QString serial;
    bool renumbered = false;  // the shown serial was taken meanwhile
};
// Checks the entry, then in one transaction takes the serial (the shown one
// when free, else the next free one) and writes the row. A refusal or a
// failure is an AppError and writes nothing.
AddedCheque AddCheque(const Db& db, const ChequeEntry& e);

// One cheque as the register lists it.
struct ChequeRow {
    QString serial, payee, chequeNo, chequeDate, amount, accountPayee;
    QStringList cells() const {
        return {serial, payee, chequeNo, chequeDate, amount, accountPayee};
    }
};
inline const QStringList kChequeListHeadings{QStringLiteral("SrNo"),   QStringLiteral("Account"),
                                             QStringLiteral("CHNo"),   QStringLiteral("CH Date"),
                                             QStringLiteral("Amount"), QStringLiteral("A/c")};
// The register, newest serial first.
QList<ChequeRow> ListCheques(const Db& db);
// Deletes the cheque of the serial; an unknown serial changes nothing.
void DeleteCheque(const Db& db, const QString& serial);

// The template of a cheque format: "1" or nothing "Cheque.rpt", "2"
// "Cheque1.rpt", "3" "Cheque2.rpt", "4" "Cheque3.rpt"; nothing for another text.
std::optional<QString> ChequeTemplate(const QString& format);

}  // namespace acc
