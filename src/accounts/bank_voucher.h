#pragma once
// The bank deposit and withdrawal vouchers: a line moves an amount between a
// bank book and a party under a cheque number; both rows of every line are
// listed. Numbering, writing and removing are the cash vouchers' own
// (cash_voucher.h); this adds the bank screens' checks and views.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "accounts/cash_voucher.h"
#include "accounts/voucher_rows.h"
#include "db/database.h"

namespace acc {

// The box a bank line's amount is typed into: "txtDrAmt" on withdrawals,
// "txtCrAmt" on deposits.
QString BankAmountBox(const VoucherKind& k);

// BOOKNAME of a bank line's allocation rows: 'BANK-RECEIPT' on deposits.
QString BankAllocationBook(const VoucherKind& k);

// The checks of "&Add" and "&Update", in order, nothing written: "Invalid
// Bank Code !!" (none, or no Head row; focus txtBankName), "Invalid Account
// Code !!" (none, or no Head row; focus txtAccountName), "Invalid Account !!"
// (party = bank; focus txtAccountName), "Invalid Amount !!" (focus the
// amount box), all titled kAppTitle; "Invalid Cheque No !!" (CompanyTitle(),
// focus txtRefno); then the date check. A cheque date that is no date is no
// refusal: the voucher date is written.
std::optional<VoucherRefusal> BankLineRefusal(const Db& db, const VoucherKind& k,
                                              const VoucherLineEntry& e);

// Adds the line: the checks above, then WriteVoucherLine (party row, then
// bank row, one transaction).
std::variant<AddedLine, VoucherRefusal> AddBankLine(const Db& db, const VoucherKind& k,
                                                    const VoucherLineEntry& e,
                                                    const QString& computer);

// "&Update": the checks above, then both working rows of the line
// (voucherNo, vno) rewritten: date, narration, cheque number and date,
// amount, SYN 0; accounts and allocations stay.
std::optional<VoucherRefusal> UpdateBankLine(const Db& db, const VoucherKind& k,
                                             const VoucherLineEntry& e, const QString& computer);

// One row of LV1: either row of a line.
struct BankVoucherRow {
    QString acno, name;
    double crAmt = 0, drAmt = 0;
    QString narration, vno;
    int vid = 0;
    QDate vdate;  // invalid when Null (shown "  /  /    ")
};
inline const QStringList kBankLineHeadings{
    QStringLiteral("Code"),   QStringLiteral("Account Name"), QStringLiteral("Cr Amt"),
    QStringLiteral("Dr Amt"), QStringLiteral("Narration"),    QStringLiteral("VNo"),
    QStringLiteral("VID"),    QStringLiteral("Date")};
struct BankVoucher {
    QList<BankVoucherRow> rows;  // both rows of every line, in the order written
    // The third heading: the debit rows' total + " Cr" ("1500 Cr"), each
    // line counted once; "Cr Amt" with no rows.
    QString totalHeading = QStringLiteral("Cr Amt");
};
// ReadLedTbl: the workstation's working rows of the voucher of the kind.
BankVoucher LoadBankVoucher(const Db& db, const VoucherKind& k, const QString& voucherNo,
                            const QString& computer);

// A working line opened for change from either of its rows: the values of
// its party row (the bank its SAcno/SAcName). Nothing when the line is gone.
std::optional<VoucherLineEntry> LoadBankLine(const Db& db, const VoucherKind& k,
                                             const QString& voucherNo, const QString& vno,
                                             const QString& computer);

}  // namespace acc
