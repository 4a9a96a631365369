#pragma once
// Stock conversion (frmStockConversion): loose stock packed into a packed
// item. A conversion is stored only as Sld lines under "PKT" and five digits:
// one output line "K" and one consumed line "M" per grid row. The screen's
// boxes and grid live here as a plain document model: the grid is the
// screen's own copy of the lines, written only by the save, so the screen
// holds no working lines and a stored conversion changes only in its save
// or delete, each claiming its change stamp (guarded::stockConversion(),
// series "K").
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "common/document_guard.h"
#include "common/document_number.h"
#include "db/database.h"

inline const QString kConvInvalidProduct = QStringLiteral("Invalid Product !! ");
inline const QString kConvInvalidQty = QStringLiteral("Invalid Qty !!");
inline const QString kConvInvalidItemCode = QStringLiteral("INVALID ITEM CODE !!");
inline const QString kConvStockShort = QStringLiteral("INVALID QTY  !!  CURRENT STOCK ");
inline const QString kConvInvalidLineQty = QStringLiteral("INVALID QTY !!");
inline const QString kConvInvalidMrp = QStringLiteral("Invalid MRP !!");
inline const QString kConvInvalidSaleRate = QStringLiteral("Invalid SALE RATE !!");
inline const QString kConvInvalidCostRate = QStringLiteral("Invalid COST RATE !!");

// The screen's own line mode (the shared one is the salesman master's too).
enum class ConvLineMode { New, Edit };

// One consumed line: a grid row.
struct ConvLine {
    QString icode, iname, bhno;
    double q = 0;     // quantity per packed unit (column 4)
    double rate = 0;  // the loose batch's rate (column 5)
    double mrp = 0;
    QString lotNo, size, colour, mfg, exp;
    QString totalQty;    // column 7
    QString totalValue;  // column 8: "0.00" when added, plain after a change of N
};
// Column 6: q x r as "0.00".
QString ConvAmountPerUnit(const ConvLine& l);
// Cells of one grid row (16 columns, the row number first).
QStringList ConvGridCells(const ConvLine& l, int rowNo);
QStringList ConvGridHeadings();

// The stamp key's series of every conversion (the lines' SR).
inline const QString kConvStampSeries = QStringLiteral("K");

struct ConvDocument {
    QString srNo;  // txtSRNo
    bool loaded = false;  // the number is a saved conversion (re-saved under it)
    std::optional<int> stamp;  // its change stamp as loaded (nothing: a new conversion)
    QDate vdate;
    QString ficode, finame, fbhno = QStringLiteral("Auto"), fbarcode;
    double fqty = 0, fmrp = 0, fsrate = 0, fprate = 0;  // as their boxes read them
    QString fexp, fmfg, fsize, fcolour, fstyle, fbrand, ffit, remark;
    QList<ConvLine> lines;
    // The lines as loaded or last saved (none for a new conversion).
    QList<ConvLine> storedLines;
    ConvLineMode mode = ConvLineMode::New;
    int editedRow = -1;
};

DocumentNumbering ConversionNumbering();
QString NextConversionNumber(const Db& db);

// LineTotals: q x N and its value, as put in columns 7 and 8.
void ConvLineTotals(ConvLine& l, double units);
// RecalcGridTotals: every row again for N, as plain numbers.
void RecalcGridTotals(ConvDocument& d);
// SumCostRate: the sum of column 6 into txtFPRate.
void SumCostRate(ConvDocument& d);

// The packed item named in the box is the one whose code the box holds.
bool PackedItemNamed(const Db& db, const ConvDocument& d);

// The stock "&Add" checks a line against: the batch's current stock, and for
// a saved conversion being changed what its stored lines took from the batch,
// which its re-save gives back.
double ConvStockForLine(const Db& db, const ConvDocument& d, const QString& icode,
                        const QString& bhno, double currentStock);

// A figure no shop means (too large, not a number): the packed quantity,
// then a line's quantity per unit, rate, MRP and value when one is given,
// else the packed unit's rates.
struct ConvRefusal {
    QString text, box;
};
std::optional<ConvRefusal> ConvFigureRefusal(const ConvDocument& d, const ConvLine* line = nullptr);

// "&Add": the seven checks in order, each figure's bounds after its own
// check (an empty text: accepted), then the line put in the grid (rewriting
// the edited row in Edit mode).
QString AddConvLine(const Db& db, ConvDocument& d, ConvLine line, double currentStock);
void TakeBackConvLine(ConvDocument& d, int row);
void DeleteConvLine(ConvDocument& d, int row);

// The number's consumed lines into the grid; `loaded` tells whether it holds
// any line, and its stamp is read before them.
void LoadConversionLines(const Db& db, ConvDocument& d);
// Whether lines hold the conversion's number.
bool ConversionExists(const Db& db, const QString& billno);
// Whether the grid holds a change: a line added, taken out or changed since
// the conversion was loaded or saved (figures compared by value).
bool ConversionChanged(const ConvDocument& d);
// A save refused by the stamp, kept as a new conversion: the next number,
// no stamp; the boxes and grid stay.
void KeepConversionAsNew(const Db& db, ConvDocument& d);

struct ConvSaveResult {
    QString error;   // shown; nothing written
    QString billno;  // the number saved under
    int stamp = 0;   // its stamp after the save
};
// cmdYes: the checks, then one transaction: the number, the stamp claimed
// (DocumentChangedElsewhere when the loaded conversion changed since; token
// kept with it), the old lines gone, the output batch, the lines, every
// stock check again for N, and the recompute of every batch touched and its
// item.
ConvSaveResult SaveConversion(const Db& db, ConvDocument& d, const QString& token = QString());
// Every line of a conversion and the recompute of its batches, one
// transaction that claims its stamp (as loaded or listed; token kept with
// it) first; gives the stamp after.
int DeleteConversion(const Db& db, const QString& billno, std::optional<int> stamp,
                     const QString& token = QString());

// "List of Packed Products": the output lines of the conversions dated from
// `from` to `upto` (both included), as the list's cells (ID, SRNO, DATE,
// CODE, NAME, BATCH, QTY, RATE, TOTAL, MRP, LOTNO and the empty twelfth).
QStringList PackingListHeadings();
QList<QStringList> FillPackingList(const Db& db, const QDate& from, const QDate& upto);

// The batch pick lists of the adjustment (every batch of the item) and of the
// conversion (those in stock), by batch number: Batch, CQty, MRP, SRate,
// LOTNO, PRate, NRate, PCode.
QStringList ItemBatchHeadings();
QList<QStringList> ItemBatchRows(const Db& db, const QString& icode, bool inStockOnly);
