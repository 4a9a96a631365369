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

void ExportVATGrid(QWidget* owner, const ReportGrid& grid, const QList<int>& numberCols) {
    GridSheetSpec spec;
    spec.whole = false;
    spec.firstCol = 1;
    spec.lastCol = 7;
    spec.numberCols = numberCols;
    try {
        TypedSheetToExcel(owner, QStringLiteral("VATReport"), GridSheet(grid, spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
