#pragma once
// Grid and list exports from the screens: the texts a view shows go into a new
// workbook, which is then opened with the desktop's spreadsheet program and
// its path told (ShowExportedFile).
#include <QString>

#include "common/grid_export.h"

class QAbstractItemView;
class QWidget;

// The headings and the shown rows and columns of a grid or list, as texts.
// Hidden rows and columns stay out; a view whose header is hidden keeps its
// headings in its first row and gets no heading row of its own.
SheetRows SheetFromView(const QAbstractItemView* view);

// What an export from widget is named after: the screen it lives on (its
// object name, else its caption), not the main window holding the screen.
QString ExportStemOf(const QWidget* widget);

// Writes rows laid out by the caller into a new workbook in the export folder,
// named after stem, and opens it. Returns the workbook's path; throws AppError
// on failure.
QString SheetToExcel(QWidget* owner, const QString& stem, const SheetRows& rows);

// The same for a typed sheet (numbers stay numbers, codes keep their zeros).
QString TypedSheetToExcel(QWidget* owner, const QString& stem, const TypedSheet& sheet);

// Writes the view into a new workbook in the export folder and opens it.
// Returns the workbook's path; throws AppError on failure.
QString GridToExcel(const QAbstractItemView* grid);
// The same; a failure is shown as "Error :" and its reason.
void ExportGridToExcel(const QAbstractItemView* grid);
// A list in report view: headings, then the items in list order. Throws
// AppError on failure (the screens show it).
QString ExportListViewToExcel(const QAbstractItemView* list);
