#include "gst/gst_table_output_ui.h"

#include "common/prompts.h"
#include "gst/gst_monthly.h"
#include "printing/report_stream.h"
#include "reports/grid_sheet.h"
#include "ui/grid_export_ui.h"

void PrintGstTable(const ReportGrid& grid, const QString& caption,
                   const QList<GridTextField>& fields, int ruleWidth) {
    try {
        gst::WriteGstGridPrint(grid, caption, fields, ruleWidth);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    ShowReportInViewer();
}

void ExportVATGrid(QWidget* owner, const ReportGrid& grid) {
    GridSheetSpec spec;
    spec.whole = false;
    spec.firstCol = 1;
    spec.lastCol = 7;
    // Amount columns are the right- or centre-aligned ones.
    for (int c = 2; c <= 7 && c < grid.colCount(); ++c)
        if (grid.column(c).align == CellAlign::Centre || grid.column(c).align == CellAlign::Right)
            spec.numberCols << c;
    try {
        TypedSheetToExcel(owner, QStringLiteral("VATReport"), GridSheet(grid, spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
