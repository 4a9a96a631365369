#pragma once
// Filling the plain lists of the master forms and fitting their headings.
#include <QList>
#include <QStringList>
#include <functional>

class QKeyEvent;
class QTableWidget;
class QTreeView;
class QTreeWidget;
class QWidget;

// A plain list of rows (no tree), whole rows focused.
QTreeWidget* NamedList(QWidget* parent, const char* name, const QStringList& headings);
// A named list of whole rows that keeps the order it was filled in until a
// heading is clicked, then sorts on that column.
QTreeWidget* SortableList(QWidget* parent, const char* name, const QStringList& headings);
// Places an overlay list under its box (above it when only there is room),
// inside the form, never over the box, and raises it; the list closes as
// CloseWhenLeft says.
void ShowListUnder(QWidget* list, QWidget* box, int width, int height);

// The keys of a pick list shown under its box: Enter or Tab picks (when
// pickable), Escape hides the list and returns to the box. True when the key
// was taken.
bool PickListKey(const QKeyEvent* key, QWidget* list, QWidget* box,
                 const std::function<void()>& pick, bool pickable = true);

// Empties the list and adds one item per row, with sorting held off while it
// fills (so rows keep their order and the fill stays fast); the first row
// becomes the current one. With ids (one per row) each item carries its row's
// id, read back by CurrentRowId. Columns widen to show their cells whole
// (FitCells).
void FillTreeRows(QTreeWidget* list, const QList<QStringList>& rows, const QList<qint64>& ids = {});
// The id of the list's current row; 0 when there is none.
qint64 CurrentRowId(const QTreeWidget* list);

// Widens every shown column whose heading would be cut (call after the form's
// style is set and the headings are in place).
void FitHeadings(QTreeView* list);

// Widens every shown column whose cells would be cut, never narrowing one
// (call after a fill).
void FitCells(QTreeView* list);

// Keeps room in the list for that many rows under its headings in the font
// it shows now (a horizontal scroll bar included), so that a window short of
// room grows rather than squeezing the list to a row or two.
void KeepRowsInSight(QTreeView* list, int rows);

// For a grid that keeps its headings in its first row and its sums in its
// last: widens each column whose heading, sum or other cell would be cut.
void FitHeadingRow(QTableWidget* grid);
