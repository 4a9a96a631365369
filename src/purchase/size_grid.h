#pragma once
// The size grid: one article bought in several sizes of a size category,
// its rates stepped up from size to size or marked up on the purchase rate,
// added as one purchase line per size. Also the barcode update of the item
// in the line entry. The purchase screen and the purchase order screen share
// it; the widgets are in size_grid_ui.h.
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "common/prompts.h"
#include "db/database.h"
#include "purchase/purchase_bill.h"

// One size row of the grid (the heading row is not one).
struct SizeGridRow {
    int index = 0;  // the size's SRNO
    QString size;
    std::optional<double> qty;  // none (an empty cell) skips the size
    double mrp = 0, prate = 0, srate = 0, total = 0;
    double mrpUp = 0, srateUp = 0, prateUp = 0;  // steps (markup per cent)
};

// The common values the steps start from.
struct SizeGridCommon {
    double mrp = 0, prate = 0, srate = 0;
};

struct SizeGridTotals {
    double qty = 0, amount = 0;
    QString avgRate;  // "#0.00", empty unless both totals are above 0
};

// The sizes of the category in SRNO order, nothing else filled.
QList<SizeGridRow> BuildSizeGrid(const Db& db, const QString& category);

// The rounding step of the markup: a step not above 0 is 1.
int RoundUpStep(double typed);
// x to a whole number (halves to even), then to a multiple of the step: up
// when the remainder is 3 or more, else down.
double RoundUp(double x, int step);

// Writes the three steps into every row.
void SetSizeGridSteps(QList<SizeGridRow>& rows, double mrpUp, double srateUp, double prateUp);
// Steps or marks up the rates row by row, then the totals. A row's total is
// its quantity times its purchase rate after the step.
SizeGridTotals RecomputeSizeGrid(QList<SizeGridRow>& rows, const SizeGridCommon& common,
                                 bool markup, int roundStep);

// What the frame holds besides the grid when the set is added.
struct SizeSetEntry {
    QString icode, iname;
    QString style, colour, brand, fit, mfg, exp;
    double disc = 0;
    QString gst;         // the tax code
    double lineQty = 0;  // the line entry's quantity
};

// A refusal of the set: the message and the box that gets the cursor.
struct SizeSetRefusal {
    QString text, focus;
};

// The set's discount (txtDisc1) outside 0-100 %.
std::optional<SizeSetRefusal> SizeSetDiscountRefusal(const SizeSetEntry& s);
// A size of the set: a row whose size and quantity are both filled.
bool SizeRowFilled(const SizeGridRow& r);
// Each size of the set in turn: MRP, sale rate, then purchase rate above 0
// (the purchase rate's refusal is the screen's own text), then its quantity,
// rates and total within what a shop can mean.
std::optional<SizeSetRefusal> CheckSizeRowRates(const QList<SizeGridRow>& rows,
                                                const QString& noPurchaseRate);

// Every check of the set before anything is written: the GST, the quantity
// against the grid's total, the discount, then each filled size's MRP, sale
// and purchase rate. A refused set writes nothing.
std::optional<SizeSetRefusal> CheckSizeSet(const QList<SizeGridRow>& rows, const SizeSetEntry& s,
                                           double gridQty);
// One purchase line per size whose size and quantity are filled, batch
// number style-size-colour ("NILL" for no colour).
QList<PurchaseLineEntry> SizeSetLines(const QList<SizeGridRow>& rows, const SizeSetEntry& s);

struct SizeSetResult {
    int added = 0;
    Warnings refused;                        // sizes the line entry refused, with its messages
    std::optional<PurchaseRefusal> refusal;  // a figure refused: nothing written
};
// Adds the lines in one action: each goes through the line entry's checks
// and add; a size the line entry refuses (a quantity of 0) is left out and
// its message collected, the others go in. A figure no shop means in any
// line, or sizes the batch number scheme would put into one batch
// (SizeSetSharedBatch), refuse the whole set first, with nothing written.
// answers: one per line.
SizeSetResult AddSizeSet(const Db& db, const PurchaseHeader& h, const Parameters& p,
                         const QString& computer, const QList<PurchaseLineEntry>& lines,
                         const QList<LineAnswers>& answers);

// --- Barcode update -------------------------------------------------------------

inline const QString kBarcodeUpdateNoItem =
    QStringLiteral("Invalid Product Name, Please Select  Product !!");
inline const QString kBarcodeUpdated = QStringLiteral("Your Barcode Updated Successfully ");
inline const QString kBarcodeBlank = QStringLiteral("Invalid Barcode !!");

// An MRP or sale rate of the barcode update no shop means, naming its box.
std::optional<SizeSetRefusal> BarcodeUpdateFigureRefusal(double mrp, double srate);
// Gives the item a new main barcode, sale rate and MRP, and adds the barcode
// to its PRODUCT_BR rows: one action. Refused (nothing written) for a blank
// barcode, rates no shop means, an item that does not exist, and a barcode
// another item holds.
std::optional<QString> UpdateItemBarcode(const Db& db, const QString& icode, const QString& barcode,
                                         double mrp, double srate);
