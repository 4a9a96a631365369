#pragma once
// The reorder list: the items below their minimum or maximum stock level with
// the quantity that brings them up to it, corrected by hand, saved as the
// rows of one "O" number in Ord and printed as a 77-column text document.
// It is not a purchase order: no PORD or RSld row, no stock moves.
//
// Rows are the grid's cells as text, as the screen shows them; numbers are
// read from them by their leading numeric part.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "common/document_number.h"
#include "db/database.h"
#include "purchase/purchase_document_guards.h"

struct ReorderRow {
    QString icode, iname, minQty, maxQty, curQty, ordQty, prate, values;
};

// Ord: one series, "O" and five digits.
DocumentNumbering ReorderNumbering();
// One past the largest saved list, "O00001" for the first; an AppError when
// the series is full.
QString NextReorderNo(const Db& db);

struct LoadedReorderList {
    bool found = false;  // the number has saved rows
    QString acno, acname;
    QList<ReorderRow> rows;
    int stamp = 0;  // the list's change stamp, read before its rows
};
LoadedReorderList LoadReorderList(const Db& db, const QString& orderNo);

// The screen's lists: manufacturers and categories by name, suppliers.
struct ReorderChoices {
    QStringList companies, categories, suppliers;
};
ReorderChoices LoadReorderChoices(const Db& db);
// The code of the supplier of that name; empty when there is none.
QString ReorderSupplierCode(const Db& db, const QString& name);

enum class ReorderLevel { None, Min, Max, LastSale };
enum class ReorderNarrow { None, Company, Category };
struct ReorderFilter {
    ReorderLevel level = ReorderLevel::None;
    ReorderNarrow narrow = ReorderNarrow::None;
    QString name;  // the manufacturer or category; empty narrows nothing
};
// By item code. Under a level, the items below it with Order Qty = level -
// stock; otherwise every item with Order Qty empty ("Last Sale" as well).
QList<ReorderRow> BuildReorderList(const Db& db, const ReorderFilter& f);

// "Values" of every row = Order Qty x PRate (an empty row gets "0").
void RecalcReorderValues(QList<ReorderRow>& rows);
// Whether an edited Order Qty or PRate cell takes the text.
bool ReorderCellAccepts(const QString& text);

struct ReorderRefusal {
    QString text, focus;
};
inline const QString kReorderBadSupplier = QStringLiteral("Invalid Supplier Code !!");
inline const QString kReorderBadDate = QStringLiteral("Invalid Date !!");

struct ReorderSave {
    QString orderNo;               // as shown
    bool loaded = false;           // the screen shows a saved list: its rows are replaced
    std::optional<int> stamp;      // the loaded list's change stamp
    QString token;                 // the save's (PendingSave)
    QString vdateText, ddateText;  // the date boxes
    QString acno, acname;
    QList<ReorderRow> rows;  // the item rows of the grid
};
struct SavedReorder {
    QString orderNo;
    QString shownNo;  // the number shown, when another workstation took it
    int saved = 0;    // rows written (Order Qty above 0)
    int stamp = 0;    // the list's change stamp after the save
};
// Checks first (nothing written), then one action under the series lock; a
// loaded list is claimed with its stamp first (DocumentChangedElsewhere when
// changed elsewhere since: nothing written).
std::variant<SavedReorder, ReorderRefusal> SaveReorderList(const Db& db, const ReorderSave& s);

// --- Print ---------------------------------------------------------------------

struct ReorderPrint {
    QString company, add1;
    int margin = 0;
    QString orderNo, vdate, acname, ddate;
    QList<ReorderRow> rows;
};
// The saved list as the screen shows it, with the company lines and the left
// margin of the application context.
ReorderPrint LoadReorderPrint(const ReorderSave& s, const QString& savedNo);
void WriteReorderPrint(const ReorderPrint& d);
// Replaces DEV.txt with the list whole.
void PrintOrder(const ReorderPrint& d);
