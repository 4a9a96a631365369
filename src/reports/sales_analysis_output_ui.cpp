/*
 * Shows a filled grid as a text report in the viewer or copies its columns to a sheet, and tells
 * an AppError to the user instead of passing it on to the calling screen.
 */
#include "reports/sales_analysis_output_ui.h"

#include "common/prompts.h"
#include "printing/report_stream.h"
#include "reports/grid_sheet.h"
#include "ui/grid_export_ui.h"

void PrintSalesAnalysis(const ReportGrid& grid, const GridTextLayout& layout) {
    try {
        WriteGridReport(grid, layout);
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void ExportSalesAnalysis(QWidget* owner, const QString& stem, const ReportGrid& grid, int lastCol,
                         const QList<int>& numberCols) {
    GridSheetSpec spec;
    spec.whole = false;
    // Starting at 1 leaves the grid's column 0 out of the sheet.
    spec.firstCol = 1;
    spec.lastCol = lastCol;
    spec.numberCols = numberCols;
    try {
        TypedSheetToExcel(owner, stem, GridSheet(grid, spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
