#pragma once
// The size set of the purchase order: one article ordered in several sizes
// at once on the size grid (size_grid.h), each size with a quantity becoming
// one order line through the order's line Add (purchase_order.h).
//
// The set is checked whole before anything is written, the MRP questions are
// asked before the action (No leaves that size out), and the lines go in
// under one transaction; a size the line Add refuses (a quantity of 0) is
// left out and its message shown after the commit.
#include <QList>
#include <QString>
#include <optional>

#include "common/prompts.h"
#include "purchase/purchase_order.h"
#include "purchase/size_grid.h"

// One row per size of SSize, all categories, in SRNO order; row k is
// numbered k. No size: no row.
QList<SizeGridRow> SizeGridLayout(const Db& db);

// Column "Total" of every row with a size and the three totals: quantity,
// amount, average rate ("#0.00" when both are above 0, else empty).
SizeGridTotals OrderSizeGridTotals(QList<SizeGridRow>& rows);

inline const QString kOrderSetQtyMismatch = QStringLiteral("Qty Not Match !!");
// The line's quantity against the total box (none until a cell is
// confirmed), then every size with a quantity: MRP, sale rate, order rate.
std::optional<SizeSetRefusal> CheckOrderSizeSet(const QList<SizeGridRow>& rows, double lineQty,
                                                std::optional<double> totalQty);

// The order lines of the set. `line` holds the line boxes (item, tax,
// barcode, free quantity, rupee discount, mode): the first size takes them
// as they stand, the following ones are new lines without free quantity or
// rupee discount. Batch box: style + "-" + size + "-" + colour, an empty
// colour written as an empty colour of any purchase line ("NILL").
QList<OrderLineEntry> OrderSizeSetLines(const QList<SizeGridRow>& rows, const OrderLineEntry& line,
                                        const SizeSetEntry& panel);

struct OrderSizeSetResult {
    std::optional<SizeSetRefusal> refusal;  // the set was refused: nothing written
    int added = 0;
    Warnings refused;  // sizes the line Add refused, shown after the commit
};
// The whole Add of the set: checks (sizes the batch number scheme would put
// into one batch refuse the set), then the MRP questions through `ui` (No
// leaves the size out), then one action writing every kept size.
OrderSizeSetResult AddOrderSizeSet(const Db& db, const OrderHeader& h, const Parameters& p,
                                   const QString& computer, const QList<SizeGridRow>& rows,
                                   std::optional<double> totalQty, const OrderLineEntry& line,
                                   const SizeSetEntry& panel, Prompts& ui);
