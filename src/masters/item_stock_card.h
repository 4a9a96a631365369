#pragma once
// "Product Query": the stock card of one item (opening quantity, every line
// that moved it in or out with the running closing quantity, a total row), its
// item pick list and batch list, and the card's text report in DEV.txt.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "db/database.h"
#include "masters/item_list_model.h"

// The pick list under the name box: code, name, category, company, sale tax
// and sale rate ("0.00"); the items whose name, code or main barcode begins
// with the typed text, in name order.
ItemListSpec ItemPickListSpec();

// Batch numbers of the item, each once, in the order the batches were made.
QStringList ItemBatchNumbers(const Db& db, const QString& icode);

// One row of the card, as its grid shows it (columns 1 to 13).
struct StockCardLine {
    QString billNo, vdate, type, party, inQty, outQty, closing;
    QString batch, lotNo, style, colour, size, company;
    QStringList cells() const;
};

struct StockCard {
    double opening = 0;
    QList<StockCardLine> lines;
    double totalIn = 0;
    double totalOut = 0;
    // The running quantity after the last line.
    double closing = 0;
    // Columns 1 to 7 of the total row: "", "", "", "Total :", in, out, closing ("#0").
    QStringList totalCells() const;
};

// Headings of grid columns 1 to 13 ("Entry/BillNo" ... "Company").
QStringList StockCardHeadings();

// Type text of a line kind and the side it moves; false for the kinds the
// card leaves out (adjustments, orders, ...).
struct StockCardKind {
    QString text;
    bool in = false;
};
bool StockCardKindOf(const QString& recType, StockCardKind& kind);

// Which lines a card takes: the stock card's kinds, or every kind the stock
// counts (adds the stock adjustments, "Stock Adj.", in or out by their sign),
// so that the closing is the item's stock.
enum class StockCardKinds { Card, Stock };
struct StockCardOptions {
    StockCardKinds kinds = StockCardKinds::Card;
    QDate asOn;  // valid: only the lines dated on or before it
};

// The stock card of the item: with a batch number only that batch (opening and
// lines); with a filter text only the lines whose batch style, colour, size or
// company begins with it (the opening stays whole). Lines come grouped by
// their kind letter, in the order they were written within a kind.
StockCard LoadItemWiseStock(const Db& db, const QString& icode, const QString& batch,
                            const QString& filter, const StockCardOptions& options = {});

// Writes the card as a text report into DEV.txt of the application folder:
// company name, first address line and the caption centred in 89 columns,
// then the heading, the lines and the total row between rules, each row
// indented by the left margin. Without a card only the heading and rules.
void WriteStockCardReport(const StockCard* card, const QString& caption);
