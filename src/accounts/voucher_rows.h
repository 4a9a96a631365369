#pragma once
// Account vouchers in LedTbl: the kinds, their two number series, the rows of
// a line and how a line is rewritten, removed and listed.
//
// A voucher is the set of LedTbl rows of Sts 'A' sharing a voucher number
// (Billno, "A" + kind + 7 digits, one series per VType) and of its kind; each
// line has its own line number (VNo, the one series of the whole ledger) and,
// on the cash and bank screens, two rows: the book's and the party's.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "common/document_guard.h"
#include "common/document_number.h"
#include "db/database.h"

namespace acc {

// Which bills a kind's lines are allocated against: purchase-side bills
// through Paym, sale-side bills through Recv.
enum class BillSide { Purchase, Sale };

// One voucher kind, as stored (texts byte for byte, 'Jounral' included).
struct VoucherKind {
    const char* vtype;   // LedTbl.VType
    const char* bcode;   // LedTbl.BCode: CASH, BANK, JOUR
    const char* prefix;  // voucher number prefix
    char bookSide;       // VMode of the book row ('C' pays out, 'D' takes in); 0: journal
    bool bookFirst;      // the book row is written before the party row
    bool tallyIndex;     // rows carry TallyIndex 1 (debit row) and 2 (credit row)
    BillSide billSide;   // allocation table of its lines
};

inline constexpr VoucherKind kCashPayment{"Payment",         "CASH", "AAP", 'C', true, false,
                                          BillSide::Purchase};
inline constexpr VoucherKind kCashReceipt{"Received", "CASH", "AAR",         'D',
                                          true,       false,  BillSide::Sale};
inline constexpr VoucherKind kBankDeposit{"Deposit", "BANK", "AAD",         'D',
                                          false,     true,   BillSide::Sale};
inline constexpr VoucherKind kBankWithdrawal{"Withdrawal",      "BANK", "AAD", 'C', false, true,
                                             BillSide::Purchase};
inline constexpr VoucherKind kJournal{"Jounral",         "JOUR", "AAJ", 0, false, false,
                                      BillSide::Purchase};
inline constexpr std::array<const VoucherKind*, 5> kVoucherKinds{
    &kCashPayment, &kCashReceipt, &kBankDeposit, &kBankWithdrawal, &kJournal};

// VMode of the party row ('D' on a payment, 'C' on a receipt).
char PartySide(const VoucherKind& k);

// The kind of that VType; nothing for one no voucher screen writes.
const VoucherKind* VoucherKindOf(const QString& vtype);

// A screen's hold on the document it shows: the change stamp read when it
// was loaded (common/document_guard.h), claimed by every write into it. A
// rule given a hold claims inside its unit of work before it writes and,
// once committed, keeps the stamp it left in loaded: it runs as the
// outermost action.
struct DocumentHold {
    GuardedKind kind;
    QString series;
    std::optional<int> loaded;                   // empty: not stored when the screen took it
    QString token;                               // the save token of the write being sent
    GuardedAction action = GuardedAction::Save;  // what the write being sent does
    // Inside the write's unit of work: the stamp claimed for that number;
    // asNew: a number the screen did not load (one taken for its write).
    int claim(const Db& db, const QString& number, bool asNew = false) const;
};
// Claims with the hold when there is one (0 without).
int ClaimHeld(const Db& db, const DocumentHold* hold, const QString& number, bool asNew = false);
// After the commit: the hold keeps the stamp claimed.
void KeepClaimed(DocumentHold* hold, int stamp);

// A voucher's guard: series its VType, number its voucher number.
DocumentHold VoucherHold(const VoucherKind& k);
int ReadVoucherStamp(const Db& db, const VoucherKind& k, const QString& voucherNo);

// The kind's numbering for NextDocumentNumber / TakeDocumentNumber: LedTbl
// Billno, the prefix and 7 digits, rows of Sts 'A' and the kind's VType
// (bound); its series lock is locks::documentSeries("LedTbl", VType).
DocumentNumbering VoucherNumbering(const VoucherKind& k);

// The proposal a screen shows (srno): one past the largest voucher number of
// the kind, "AAP0000001" on an empty ledger. Nothing reserved. Past 9999999
// an AppError (the series is full).
QString NextVoucherNumber(const Db& db, const VoucherKind& k);

// A refusal of the user's entry: the message, its title (kAppTitle or
// CompanyTitle()) and the box that takes the focus.
struct VoucherRefusal {
    QString text;
    QString title;
    QString focus;
};

// The date check on leaving aVdate, on its text (dd/MM/yyyy): "Invalid
// Date !!" when it is no date; outside the financial year "Invalid Date !!
// Valid Date Between ( 01/04/2024 To 31/03/2025)"; both titled kAppTitle,
// focus "aVdate". Nothing for a date of the year. Without yearCheck (the
// journal) any date is taken.
std::optional<VoucherRefusal> VoucherDateRefusal(const QString& text);
std::optional<VoucherRefusal> VoucherDateRefusal(const QDate& date, bool yearCheck = true);

// One LedTbl row of a voucher with the voucher screens' columns. SYN and
// FREZ are left to their defaults.
struct VoucherRow {
    qint64 id = 0;  // of the row read; not written
    QString vno, acno, name, vmode, bcode, sts = QStringLiteral("A");
    double drAmt = 0, crAmt = 0;
    QString narration, refNo;
    QDate vdate, refDate;
    QString vtype, sacno, sacName, billNo;
    QString reco = QStringLiteral("N"), varifyed = QStringLiteral("N");
    int vid = 0;
    std::optional<int> tallyIndex;
    std::optional<QString> chretNo;  // unset: Null
};
// Inserts the row into LedTbl, inside the caller's unit of work.
void InsertVoucherRow(const Db& db, const VoucherRow& r);

// Every stored row of the voucher of the kind (Sts 'A'), in the order written.
QList<VoucherRow> LoadVoucherRows(const Db& db, const VoucherKind& k, const QString& voucherNo);
// The rows of a table with LedTbl's columns (LedTbl, LedWork) that meet the
// condition (its values bound from params), by id; vtype as the kind's.
QList<VoucherRow> ReadLedgerRows(const Db& db, const VoucherKind& k, const QString& table,
                                 const QString& where, const QVariantList& params);

// The two rows of a cash or bank line in the kind's order: book and party
// swapped between Acno/Name and SAcno/SAcName, the same amount on opposite
// sides, RefNo/RefDate as given (cash: '' and the voucher date).
struct VoucherLineValues {
    QString voucherNo, vno;
    QDate vdate;
    QString bookCode, bookName, partyCode, partyName;
    double amount = 0;
    QString narration;
    QString refNo;  // cheque number; '' on cash
    QDate refDate;  // cheque date; invalid: the voucher date
};
std::array<VoucherRow, 2> LineRows(const VoucherKind& k, const VoucherLineValues& v);

// Rewrites both working rows of a line of the workstation (Billno, VNo,
// Sts 'A', VMode, VType): date, narration, amount, RefNo, RefDate and SYN 0;
// accounts never. Inside the caller's unit of work; the number of rows
// changed.
int RewriteVoucherRows(const Db& db, const VoucherKind& k, const VoucherLineValues& v,
                       const QString& computer);

// Removes both working rows of a line of the workstation (Billno, VNo,
// Sts 'A', VType) and its waiting allocations (SRNO, ACNO = the party of its
// rows, RefNo; a journal's accounts in Paym and Recv alike): inside the
// caller's unit of work; the number of rows removed.
int RemoveVoucherRows(const Db& db, const VoucherKind& k, const QString& voucherNo,
                      const QString& vno, const QString& computer);
// The allocation tables of the kind's lines: its side, a journal's both.
QList<BillSide> VoucherBillSides(const VoucherKind& k);

// One item of a cash screen's line list: a party row of the voucher.
struct VoucherLineItem {
    QString acno, name;
    double amount = 0;
    QString narration, vno;
    int vid = 0;
    QDate vdate;  // invalid when Null (shown "  /  /    ")
};
struct VoucherLines {
    QList<VoucherLineItem> items;  // party rows, in the order written
    QString bookCode, bookName;    // of the first line; empty when none
    double total = 0;              // of the amounts as shown (to the paisa)
    int totalColumn = 3;           // the book-side column (0-based, LV1 has 8)
    QString totalHeading;          // "750 Cr" / "750 Dr"; empty voucher: "Cr Amt" / ""
};
// The lines of a cash voucher of the kind as the workstation holds them
// (its working party rows: VMode the party side).
VoucherLines LoadVoucherLines(const Db& db, const VoucherKind& k, const QString& voucherNo,
                              const QString& computer);

}  // namespace acc
