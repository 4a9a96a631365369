#pragma once
// The print and export every sales analysis screen offers: the grid as a
// text report shown in the viewer, and columns of the grid copied to a
// sheet; a failure is told as "Error :" and its reason.
#include <QList>
#include <QString>

#include "reports/grid_text_report.h"
#include "reports/report_grid.h"

class QWidget;

void PrintSalesAnalysis(const ReportGrid& grid, const GridTextLayout& layout);
// Row 0 of columns 1..lastCol, an empty row, then the rows; numberCols as numbers.
void ExportSalesAnalysis(QWidget* owner, const QString& stem, const ReportGrid& grid, int lastCol,
                         const QList<int>& numberCols);
