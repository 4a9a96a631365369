#pragma once
// What "Import" writes from a listed sheet: parties, items, and stock as
// opening stock or as working lines of the purchase bill being entered. One
// check of every ticked row that writes nothing, then one action for all of
// them; new rows go in by the chunk, never one statement per row.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "db/database.h"
#include "exchange/sheet_layouts.h"
#include "purchase/purchase_bill.h"

inline const QString kListOfAnotherKind =
    QStringLiteral("The list was read for another kind of sheet: press &View again.");
inline const QString kSheetImported = QStringLiteral("Data imported successfully");
// The most refusals one check lists.
inline constexpr int kMaxSheetRefusals = 20;

struct SheetImportContext {
    bool asPurchase = false;
    PurchaseHeader bill;  // the purchase screen's bill, when asPurchase
    QString computer;     // whose working lines they become
    QDate today;
};

// "Row 5, column I (QTY): "12a" is not a number", one line per fault of a
// ticked row, at most kMaxSheetRefusals; nothing is read or written.
QStringList CheckSheetRows(const SheetListing& list, const QList<bool>& ticked);

// The rows' tax codes: "S"/"P" + rate + "%".
QString SheetSaleTaxCode(double rate);
QString SheetPurchaseTaxCode(double rate);

inline const QString kSheetImportCancelled =
    QStringLiteral("The import was cancelled: nothing was written.");

// Checks, then writes every ticked row in one action. Refusals (nothing
// written) come back as text; a failed write is an AppError (nothing
// written). progress steps once per row as it is checked (rows + 1 once all
// are) and ends at rows + 2 when the write has committed; while the rows are
// checked it may answer false to stop before anything is written.
QStringList ImportSheet(const Db& db, SheetKind chosen, const SheetListing& list,
                        const QList<bool>& ticked, const SheetImportContext& context,
                        const std::function<bool(int)>& progress = {});
