#pragma once
// Goods sent back to the supplier inside a purchase bill: return lines of
// kind "R" under the bill's number, written as they are added, taking their
// pieces (quantity and free) out of their batches, with their own GST; their
// rounded net amount is set off against the bill.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "common/parameters.h"
#include "db/database.h"
#include "purchase/purchase_bill.h"

// The return boxes at Add.
struct ReturnLineEntry {
    bool edit = false;  // the return list's own line mode
    int srno = 0;
    QString icode, iname, bhno, lotNo;
    double qty = 0, free = 0, rate = 0, disc = 0;
    QString tax;
    QString size, colour, exp, mfg;
    double mrp = 0, lotDisc = 0;
};

// The add's refusals in their order; a rate not above 0 only warns
// (kInvalidRate).
std::optional<PurchaseRefusal> CheckReturnLine(const PurchaseHeader& h, const ReturnLineEntry& e);
// The figure checks alone (the bill's and the line's), for a line handed
// over without the screen's other checks: a return goes out by a quantity
// above 0.
std::optional<PurchaseRefusal> ReturnLineFigures(const PurchaseHeader& h, const ReturnLineEntry& e);

struct ReturnStockCheck {
    bool shortOf = false;  // not enough stock
    double current = 0;
};
// The stock of the item's batches of that number (the item's first batch when
// blank) against qty; a batch that does not exist is short.
ReturnStockCheck CheckStk(const Db& db, const QString& icode, const QString& bhno, double qty);
// The same check for a return line going out under a document: a changed
// line's own pieces (its STKOut) are back in the batch first. seenSql is the
// condition (one value: the workstation) of the document's lines it sees.
struct ReturnLineAt {
    QString billNo, sr;
    int srno = 0;
    bool edit = false;
};
ReturnStockCheck ReturnLineStock(const Db& db, const ReturnLineAt& at, const QString& icode,
                                 const QString& bhno, double out, const QString& seenSql,
                                 const QString& computer);
// The refusal of a return short of stock, for a return inside a purchase bill
// and for the return voucher alike: it names the return quantity typed (free
// pieces, which a bill's check counts too, are not part of it). The voucher
// breaks its lines with carriage returns.
QString ReturnStockMessage(double current, double returnQty, QChar lineBreak = u'\n');

// Writes the line (new or changed) among the workstation's working lines,
// recomputes its batch and item (and the former ones of a changed line) and
// the return lines' tax: one action. With Negative 1 the pieces going out
// (quantity and free) must be in stock. A stored bill's (h.saved) line goes
// to its working copy and moves no stock before the save.
std::variant<int, PurchaseRefusal> AddReturnLine(const Db& db, const PurchaseHeader& h,
                                                 const Parameters& p, const QString& computer,
                                                 const ReturnLineEntry& e);
// Removes the working line and recomputes exactly its batch and item: one
// action.
void RemoveReturnLine(const Db& db, const PurchaseHeader& h, const QString& computer, int srno);

struct ReturnListLine : PurchaseLineFields {
    double netAmt = 0;
    bool own = false;  // a working line of this workstation, not saved yet
};
// The bill's return lines the workstation sees, newest first.
QList<ReturnListLine> ListReturnLines(const Db& db, const PurchaseHeader& h,
                                      const QString& computer);

// IGST, CGST and SGST are the lines' to the paisa, as the bill's save stores them.
struct ReturnTotals {
    double stotal = 0, discount = 0, igst = 0, sgst = 0, cgst = 0, cess = 0, incl = 0;
    double net = 0;  // rounded to the rupee, halves to even
};
// Writes each taxed return line's tax columns and gives the totals; inside the
// caller's action.
ReturnTotals RecalcReturnTotals(const Db& db, const PurchaseHeader& h, const QString& computer);
ReturnTotals RecalcReturnTotalsAlone(const Db& db, const PurchaseHeader& h,
                                     const QString& computer);
// The same totals read alone: nothing is written (a stored bill's copy as
// loaded stays as stored).
ReturnTotals ReturnBillTotals(const Db& db, const PurchaseHeader& h, const QString& computer);

// A lot number scanned into the return: its first batch (with stock when
// Negative is 1), the rate from the item when the batch has none.
struct ReturnLot {
    QString icode, iname, bhno, lotNo, colour, tax;
    double rate = 0, mrp = 0;
};
std::optional<ReturnLot> FindReturnItemByLotNo(const Db& db, const QString& lot, bool negative);

// The item names of the pick list.
QStringList ReturnItemNames(const Db& db);
