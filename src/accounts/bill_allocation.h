#pragma once
// Bill-by-bill allocation of a voucher line against the party's open bills:
// Paym rows on the purchase side, Recv rows on the sale side.
//
// A bill's pending amount is its amount less the sum of RECAMT of every
// allocation row naming its bill number, of any voucher, note or return,
// but a workstation's copy of a stored voucher's allocation (WorkCopy),
// whose stored row counts.
// Allocations of a line not yet added wait under the shown voucher and line
// numbers with this workstation in ComputerName; adding the line moves them
// to the numbers given and clears ComputerName; closing the screen, Save or
// moving to another voucher without adding drops them.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "accounts/voucher_rows.h"
#include "db/database.h"

namespace acc {

// "Paym" or "Recv".
QString AllocationTable(BillSide side);

// An open bill. Purchase side: LBill rows of EntryType 'P', then Pur bills
// of Pamt_Type 'Credit' or 'C', at Bamt. Sale side: LBill rows of 'S' at
// Bamt, then Sale bills with CREDTAMT above 0, at CREDTAMT. Each less the
// allocations of its side naming its number; a Sale bill also less its
// credit returns (SalR naming it as REFNO, of its party, not refunded in
// cash and not taken as a later bill's credit note).
struct PendingBill {
    int source = 0;  // 1 LBill, 2 Pur or Sale
    QString billNo;
    QDate vdate;
    double bamt = 0, rec = 0, bal = 0;
    QString pbillNo;  // LBill and Pur: the party's own bill number
    QDate pdate;      // Pur: its date
    QString acno, acname;
};
// The one statement of the pending-bill rule: the party's bills (acno
// bound once for each source) or, when forAllParties, every party's, each
// source by party then bill number, only those whose balance is above 0 on
// the paisa. Columns: source, Billno, Vdate, amount, allocated, PBillno,
// PDate, Acno, Acname, Rid (the bill row's id in its table). With oneBill only the bill whose
// number is bound after the party in each source (an allocation's check).
QString PendingBillsSql(BillSide side, bool forAllParties, bool oneBill = false);
// The party's pending bills (LV2): LBill first, then Pur or Sale, each by
// bill number.
QList<PendingBill> LoadPendingBills(const Db& db, const QString& acno, BillSide side);
// Every party's pending bills, in the same order by party.
QList<PendingBill> LoadAllPendingBills(const Db& db, BillSide side);

// The voucher line the allocations belong to, as the screen shows it.
struct AllocationLine {
    QString voucherNo;  // SRNO
    QString vno;        // RefNo: the line number
    QDate vdate;        // RDATE
    QString acno, acname;
    double lineAmount = 0;
    bool added = false;  // the line is stored (being rewritten): its rows are stored ones
    // A saved note's: its rows are the stored ones of its number with no
    // RefNo, whatever their account; vno is not used.
    bool note = false;
    // The screen's hold on the stored voucher or note: an allocation written
    // into its stored rows (added, note) claims it.
    DocumentHold* hold = nullptr;
};

// One allocation row (MSGrid1).
struct AllocationRow {
    qint64 id = 0;
    QString billNo;
    QDate vdate;
    double bamt = 0, adjAmt = 0, recAmt = 0;
    QString refNo;
};
struct Allocations {
    QList<AllocationRow> rows;  // by ID
    double total = 0;           // "Adj amt:"
};
// The line's allocations: of a new line this workstation's waiting rows,
// of an added line its stored rows.
Allocations LoadAdjustments(const Db& db, BillSide side, const AllocationLine& line,
                            const QString& computer);

// Adds one allocation: one transaction under locks::lookupKey("BILL",
// "<table>.<bill>"). Remainder = line amount - the line's allocations, 0 or
// less "No. amount for adjustment!!" (focus txtAmount); the bill must be one of the party's
// pending bills of the side, else "Invalid Billno !!" (focus txtBillno);
// amount = the smallest of typed, remainder and the bill's balance, 0 or
// less "Invalid Amount !!" (focus txtRecAmt); all titled CompanyTitle().
// The row carries the bill's own date, amount and balance (ADJAMT) and
// bookName as BOOKNAME (none when empty); the amount recorded is returned.
// A stored line's or note's allocation claims its document with the line's
// hold first (DocumentChangedElsewhere: nothing written).
std::variant<double, VoucherRefusal> AddAllocation(const Db& db, BillSide side,
                                                   const AllocationLine& line,
                                                   const QString& computer, const QString& billNo,
                                                   double amount,
                                                   const QString& bookName = QString());
// Removes the allocation of that ID when it is one of the line's (as
// LoadAdjustments lists them); 0 or an unknown ID removes nothing. One
// action, claiming a stored line's or note's document as an add does;
// whether a row was removed.
bool DeleteAllocation(const Db& db, BillSide side, const AllocationLine& line,
                      const QString& computer, qint64 id);

// Drops this workstation's waiting allocations under the voucher number
// (screen closed, Save, another voucher shown). One action.
void DropWaitingAllocations(const Db& db, BillSide side, const QString& voucherNo,
                            const QString& computer);

// Inside the caller's unit of work: this workstation's waiting allocations
// of the line shown (voucher, party, line number) moved to the numbers
// given and stored (ComputerName cleared, no longer a copy).
void MoveWaitingAllocations(const Db& db, BillSide side, const QString& shownVoucherNo,
                            const QString& shownVno, const QString& acno, const QString& voucherNo,
                            const QString& vno, const QString& computer);

// Inside the caller's unit of work: this workstation's waiting allocations
// under one voucher number moved to another, still waiting; the line numbers
// vnos names become theirs there.
void RenumberWaitingAllocations(const Db& db, BillSide side, const QString& from, const QString& to,
                                const QHash<QString, QString>& vnos, const QString& computer);

// Inside the caller's unit of work: this workstation's waiting allocations
// of a line (SRNO, ACNO, RefNo) dropped.
void DropLineWaitingAllocations(const Db& db, BillSide side, const QString& voucherNo,
                                const QString& acno, const QString& vno, const QString& computer);

// Inside the caller's unit of work: the stored allocations of an added line
// (SRNO, ACNO, RefNo) removed, never another workstation's waiting ones.
void RemoveLineAllocations(const Db& db, BillSide side, const QString& voucherNo,
                           const QString& acno, const QString& vno);

}  // namespace acc
