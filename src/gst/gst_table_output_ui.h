#pragma once
// The popup's print and export of the monthly GST windows and their lines
// window: "Error :" and the reason when one fails.
#include <QList>
#include <QString>

#include "reports/grid_text_report.h"
#include "reports/report_grid.h"

class QWidget;

// The text print through gst::WriteGstGridPrint, then the viewer.
void PrintGstTable(const ReportGrid& grid, const QString& caption,
                   const QList<GridTextField>& fields, int ruleWidth = 77);
// The screens' sheet copy: titles of columns 1-7 in row 1, row 2 empty,
// the rows from row 3; numberCols become numbers.
void ExportVATGrid(QWidget* owner, const ReportGrid& grid, const QList<int>& numberCols);
