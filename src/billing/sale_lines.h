#pragma once
// The look-ups every sale document's entry line makes (standard, alternate
// and touch bills, sale order, sale return, proforma invoice): the item by
// code or name, the batches of a code or barcode, the weighing-scale read,
// and the batch figures a line holds. Each screen keeps only what it does
// with the answer.
#include <QList>
#include <QString>
#include <optional>

#include "billing/sale_bill.h"
#include "db/database.h"

// An item's name and sale tax code, by its code.
struct SaleItemOfCode {
    QString iname, tax;
};
std::optional<SaleItemOfCode> SaleItemByCode(const Db& db, const QString& icode);

// The item of a name: the first entered of the name.
struct SaleItemOfName {
    QString icode, tax;
    double icomm = 0, srate = 0, prate = 0;
};
std::optional<SaleItemOfName> SaleItemByName(const Db& db, const QString& iname);

// How many batches carry the barcode (lot number); with inStock, only those
// holding stock.
int LotBatchCount(const Db& db, const QString& lotNo, bool inStock);

// The batches of an item code or of a barcode, by entry; with inStock, only
// those holding stock. stockFirst (a sale's list): those holding stock come
// first, an empty one is never the one proposed.
QList<BatchRow> BatchesOfCodeOrLot(const Db& db, const QString& codeOrLot, bool inStock,
                                   bool stockFirst = false);
// The order of a sale's batch list: batches with stock first, then as made.
inline const QString kSaleBatchListOrder =
    QStringLiteral("CASE WHEN CurQty > 0 THEN 0 ELSE 1 END, id");

// The item's first batch by entry, whatever its stock.
std::optional<BatchRow> FirstBatchOfItem(const Db& db, const QString& icode);

// A sale line against its batch's stock, the one check of every sale screen:
// the quantity and the free pieces both leave the batch, so both count. back
// is what the line's own stored rows already took out of the stock and may
// take again. A batch without a row holds no stock.
struct SaleStock {
    bool shortOf = false;
    double stock = 0;      // the batch's CurQty (0 without a row)
    double available = 0;  // stock and back together
};
SaleStock SaleLineStock(const Db& db, const QString& icode, const QString& bhno, double qty,
                        double free, double back = 0);

// A weighing-scale barcode read as a line: the item, its tax code and rate,
// and the weight as the quantity (0 when the weight field is no number,
// which the add refuses). Nothing when the text is no scale read.
struct ScaleLine {
    QString icode, iname, tax;
    double rate = 0, qty = 0;
};
std::optional<ScaleLine> ReadScaleLine(const Db& db, const QString& text, const QString& prefix,
                                       int iCodeLength, int weightLength);

// What the code box of a sale line names, tried in this order: a
// weighing-scale read, an item code, a barcode that more than one batch
// carries (the batch list to show), else a barcode of one batch or none.
enum class SaleCodeKind { Unreadable, Scale, Item, SharedBarcode, Barcode };
struct SaleCodeOptions {
    QString scalePrefix;
    int iCodeLength = 0, weightLength = 0;
    bool readsScale = true;       // the document takes scale reads
    bool countsBarcode = true;    // a shared barcode shows the batch list
    bool barcodeInStock = false;  // only batches holding stock count
};
struct SaleCode {
    SaleCodeKind kind = SaleCodeKind::Barcode;
    ScaleLine scale;               // Scale
    std::optional<BatchRow> batch; // Scale: the item's first batch
    SaleItemOfCode item;           // Item
};
// The code as typed, trimmed and not empty.
SaleCode ReadSaleCode(const Db& db, const QString& code, const SaleCodeOptions& o);

// The scale read as the entry line: its item, tax code, rate, quantity and
// total. The line names its tax box.
template <class Line>
void TakeScaleLine(Line& line, QString Line::*tax, const ScaleLine& s) {
    line.iname = s.iname;
    line.*tax = s.tax;
    line.rate = s.rate;
    line.qty = s.qty;
    line.icode = s.icode;
    line.total = line.qty * line.rate;
}

// The first figure of a sale line that no shop means, and its box. Goods
// going out take the sale's quantity rule, goods taken back a quantity not
// below 0. The discount box's caption is the screen's.
enum class SaleFigure { Qty, Free, Rate, Disc, Total };
struct SaleFigureRefused {
    QString text;
    SaleFigure box = SaleFigure::Qty;
};
std::optional<SaleFigureRefused> SaleLineFigureRefusal(bool goodsGoOut, double qty, double free,
                                                       double rate, double disc, double total,
                                                       const QString& discCaption);

// The item of the name box: its code and tax code; a name other than the
// line's last starts from one piece at the item's rate.
template <class Line>
void TakeItemOfName(Line& line, QString Line::*tax, const SaleItemOfName& i, bool otherName) {
    line.icode = i.icode;
    line.*tax = i.tax;
    if (otherName) {
        line.qty = 1;
        line.rate = 0;
    }
    if (line.rate <= 0) line.rate = i.srate;
}

// The item named by the code box: its name and tax code.
template <class Line>
void TakeItemOfCode(Line& line, QString Line::*tax, const SaleItemOfCode& i) {
    line.iname = i.iname;
    line.*tax = i.tax;
}

// The figures an entry line holds from its batch.
template <class Line>
void TakeBatchFigures(Line& line, const BatchRow& b) {
    line.pnRate = b.nRate;
    line.mrp = b.mrp;
    line.lotNo = b.lotNo;
    line.size = b.size;
    line.colour = b.colour;
    line.exp = b.exp;
    line.mfg = b.mfg;
}
