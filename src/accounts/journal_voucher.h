#pragma once
// The journal voucher: any number of lines, each one LedTbl row debiting or
// crediting one account, all of a voucher under its voucher number and one
// line number (VNo). A line is stored the moment it is added; Save only
// checks that the voucher balances. Debit lines are allocated against the
// account's purchase-side bills (Paym), credit lines against its sale-side
// bills (Recv).
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "accounts/cash_voucher.h"
#include "accounts/voucher_rows.h"
#include "db/database.h"

namespace acc {

// The side of a line: 'D' (Mode "Debit") or 'C' (Mode "Credit").
BillSide JournalBillSide(char side);

// One listed line (LV1).
struct JournalLineItem {
    qint64 id = 0;
    QString acno, name;
    double drAmt = 0, crAmt = 0;
    QString narration, vno, billNo;
    QDate vdate;
};
struct JournalLines {
    QList<JournalLineItem> items;     // by VNo, then as written
    double drTotal = 0, crTotal = 0;  // on the paisa
};
// The lines of the journal voucher of that number.
JournalLines LoadJournalLines(const Db& db, const QString& voucherNo);

// The line number new lines of the voucher carry: the shown one when a
// listed line has it, else the first line's; empty for a voucher without
// lines.
QString JournalLineNumber(const JournalLines& lines, const QString& shownVno);

// txtBal: "Cur Bal  : " + the balance without its sign "#0.00" + " Dr" (0 or
// more on the paisa) or " Cr".
QString JournalBalanceText(double balance);
// The same for an account by code; nothing when no account has it.
std::optional<QString> JournalBalanceLabel(const Db& db, const QString& acno);

// An account stands at most once in a voucher: "Invalid Account Selected !!"
// (CompanyTitle(), focus txtAccountName) when a listed line has the code and
// an account has it.
std::optional<VoucherRefusal> JournalAccountTaken(const Db& db, const JournalLines& lines,
                                                  const QString& acno);

// The side and amount proposed for the next line: Credit and the debit total
// when that is above 0, else Debit and the credit total.
struct JournalProposal {
    char side = 'D';
    double amount = 0;
};
JournalProposal ProposeJournalLine(const JournalLines& lines);

// A line as the screen holds it.
struct JournalLineEntry {
    QString voucherNo;        // txtSRNo as shown
    bool ownVoucher = false;  // a line of it was added here, or it was opened from a list
    QString vno;              // txtVoucherNo as shown (waiting allocations sit under it)
    QDate vdate;
    QString acno, acName;
    char side = 'D';
    double amount = 0;
    QString narration;
    // The screen's hold on the voucher shown (see VoucherLineEntry).
    DocumentHold* hold = nullptr;
};

// The checks of "&Add", in order, nothing written: "Invalid Account Name !!"
// (blank, or no account has the code; kAppTitle, focus txtAccountName),
// "Invalid Amount !!" (0 or less, not a number; kAppTitle, focus txtAmount),
// "Invalid Date !!" (no date; no year check).
std::optional<VoucherRefusal> JournalLineRefusal(const Db& db, const JournalLineEntry& e);

// Adds the line: the checks above, then one transaction under the journal's
// series lock and the line-number lock: the voucher kept when it is this
// workstation's own and has rows (the line number theirs; the account may
// not stand in it yet: "Invalid Account Selected !!"), else its number taken
// (the shown one when free, else the next) and the line number by NewVno;
// the voucher claimed with the entry's hold (a number taken as new); the
// row; this workstation's waiting allocations of the line (its side) moved
// to the numbers given.
std::variant<AddedLine, VoucherRefusal> AddJournalLine(const Db& db, const JournalLineEntry& e,
                                                       const QString& computer);

// "&Update" of the row of that ID (a journal row): the amount and date
// checks, then date, narration, the amount on the side given and 0 on the
// other, SYN 0; account, VMode, VNo and voucher number stay. One action,
// which claims the voucher shown (voucherNo) with the hold.
std::optional<VoucherRefusal> UpdateJournalLine(const Db& db, qint64 id, const QDate& vdate,
                                                const QString& narration, char side, double amount,
                                                const QString& voucherNo = QString(),
                                                DocumentHold* hold = nullptr);

// Removes the journal row of that ID and its line's stored allocations in
// Paym and Recv (voucher number, account, VNo). One action, which claims the
// voucher shown (voucherNo) with the hold; whether a row was removed.
bool DeleteJournalLine(const Db& db, qint64 id, const QString& voucherNo = QString(),
                       DocumentHold* hold = nullptr);

// A line that takes a cash book below zero, as the cash vouchers ask it
// (CashBookBelowZero): the line's account when it is a cash book (the entry's
// code, else its name's), or the account of the stored row rewriteId being
// changed, whose own amount then no longer counts. The balance it leaves
// and the account's name; nothing otherwise.
struct CashBelowZero {
    QString bookName;
    double balance = 0;
};
std::optional<CashBelowZero> JournalCashBelowZero(const Db& db, const JournalLineEntry& e,
                                                  qint64 rewriteId = 0);

// Save: the totals compared on the paisa; different: "Debit and Credit
// Amount not match, Please check your entry !!" (CompanyTitle()).
std::optional<VoucherRefusal> JournalSaveRefusal(const JournalLines& lines);

// Drops this workstation's waiting allocations of both sides under the
// voucher number.
void DropWaitingJournalAllocations(const Db& db, const QString& voucherNo, const QString& computer);

}  // namespace acc
