#pragma once
// The journal voucher: any number of lines, each one ledger row debiting or
// crediting one account, all of a voucher under its voucher number and one
// line number (VNo). Lines added, changed and removed are the workstation's
// working rows (voucher_work.h); Save checks that the voucher balances and
// writes it. Debit lines are allocated against the account's purchase-side
// bills (Paym), credit lines against its sale-side bills (Recv).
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
    qint64 id = 0;  // of the working row
    QString acno, name;
    double drAmt = 0, crAmt = 0;
    QString narration, vno, billNo;
    QDate vdate;
};
struct JournalLines {
    QList<JournalLineItem> items;     // by VNo, then as written
    double drTotal = 0, crTotal = 0;  // on the paisa
};
// The lines of the journal voucher of that number as the workstation holds
// them (its working rows).
JournalLines LoadJournalLines(const Db& db, const QString& voucherNo, const QString& computer);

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
    QString voucherNo;  // txtSRNo as shown: the working voucher the line goes into
    QString vno;        // txtVoucherNo as shown (waiting allocations sit under it)
    QDate vdate;
    QString acno, acName;
    char side = 'D';
    double amount = 0;
    QString narration;
};

// The checks of "&Add", in order, nothing written: "Invalid Account Name !!"
// (blank, or no account has the code; kAppTitle, focus txtAccountName),
// "Invalid Amount !!" (0 or less, not a number; kAppTitle, focus txtAmount),
// "Invalid Date !!" (no date; no year check).
std::optional<VoucherRefusal> JournalLineRefusal(const Db& db, const JournalLineEntry& e);

// Adds the line: the checks above, then the working row of the voucher
// shown: the account may not stand in it yet ("Invalid Account Selected
// !!"); the line number its lines carry (JournalLineNumber), the one shown
// for its first line (a new proposal when none is shown); the line's waiting
// allocations follow its number.
std::variant<AddedLine, VoucherRefusal> AddJournalLine(const Db& db, const JournalLineEntry& e,
                                                       const QString& computer);

// "&Update" of the working row of that ID: the amount and date checks, then
// date, narration, the amount on the side given and 0 on the other, SYN 0;
// account, VMode, VNo and voucher number stay.
std::optional<VoucherRefusal> UpdateJournalLine(const Db& db, qint64 id, const QDate& vdate,
                                                const QString& narration, char side, double amount,
                                                const QString& computer);

// Removes the working row of that ID and its line's waiting allocations in
// Paym and Recv (voucher number, account, VNo); whether a row was removed.
bool DeleteJournalLine(const Db& db, qint64 id, const QString& computer);

// A line that takes a cash book below zero once the voucher is saved, as the
// cash vouchers ask it (CashBookBelowZero): the line's account when it is a
// cash book (the entry's code, else its name's), or the account of the
// working row rewriteId being changed, whose own amount then no longer
// counts; the rest of the workstation's working voucher counts as it would
// be saved. The balance it leaves and the account's name; nothing otherwise.
struct CashBelowZero {
    QString bookName;
    double balance = 0;
};
std::optional<CashBelowZero> JournalCashBelowZero(const Db& db, const JournalLineEntry& e,
                                                  const QString& computer, qint64 rewriteId = 0);

// Save: the totals compared on the paisa; different: "Debit and Credit
// Amount not match, Please check your entry !!" (CompanyTitle()).
std::optional<VoucherRefusal> JournalSaveRefusal(const JournalLines& lines);

}  // namespace acc
