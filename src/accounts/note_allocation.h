#pragma once
// A saved note set against the party's open bills ("Bill by Bill "): a
// credit note against a customer's sale-side bills (Recv), a debit note
// against a supplier's purchase-side bills (Paym). A note's allocations are
// the rows of its number with no RefNo, whatever their account.
#include <QList>
#include <QString>
#include <variant>

#include "accounts/account_notes.h"
#include "accounts/bill_allocation.h"
#include "db/database.h"

namespace acc {

// LV2: the party's pending bills of the kind's frame side; the typed bill
// number does not filter.
QList<PendingBill> NotePendingBills(const Db& db, const NoteKind& k, const QString& acno);

// The grid (ShowRecvAdjustments / ShowPaymAdjustments): the note's rows by
// ID, "Adjusted Amt:" their sum, "Balance  Amt:" the note amount less it.
struct NoteAdjustments {
    QList<AllocationRow> rows;
    double adjusted = 0;
    double balance = 0;
};
NoteAdjustments LoadNoteAdjustments(const Db& db, const NoteKind& k, const QString& noteNo,
                                    double noteAmount);

// "&Add": one transaction under the bill's lock. The stored note's remainder
// 0 or less "No. amount for adjustment!!"; the bill must be one of the
// party's pending bills, else "Invalid Billno !!"; the amount the smallest
// of typed, remainder and the bill's balance, 0 or less "Invalid Amount !!";
// all titled CompanyTitle(). The row carries the bill's date, amount and
// balance (ADJAMT), no RefNo. The note claimed with the hold first. The
// amount recorded.
std::variant<double, VoucherRefusal> AddNoteAllocation(const Db& db, const NoteKind& k,
                                                       const QString& noteNo, const QString& billNo,
                                                       double amount, DocumentHold* hold = nullptr);

// "Delete": the note's row of that ID; 0 (a heading or empty row) or
// another note's ID removes nothing. The note claimed with the hold. Whether
// a row was removed.
bool DeleteNoteAllocation(const Db& db, const NoteKind& k, const QString& noteNo, qint64 id,
                          DocumentHold* hold = nullptr);

}  // namespace acc
