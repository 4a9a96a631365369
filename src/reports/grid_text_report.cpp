#include "reports/grid_text_report.h"

#include <algorithm>

#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "printing/text_document_frame.h"

namespace {

QString gridTextFieldCell(const ReportGrid& grid, int row, const GridTextField& f) {
    QString t = grid.text(row, f.col);
    if (f.trimmed) t = t.trimmed();
    const int first = row == 0 && f.headingChars > 0 ? f.headingChars : f.firstChars;
    if (first > 0) t = t.left(first);
    return f.right ? PadLeft(t, f.width) : PadRight(t, f.width);
}

void gridTextRule(int width) {
    SpaceWrite(gLeftMargin);
    gReportStream.writeLine(Replicate(QStringLiteral("="), width));
}

void gridTextRow(const ReportGrid& grid, int row, const GridTextLayout& layout) {
    SpaceWrite(gLeftMargin);
    gReportStream.writeLine(GridTextLine(grid, row, layout));
}

}  // namespace

QString PeriodLine(const QString& fromText, const QString& uptoText) {
    return QStringLiteral("( ") + fromText + QStringLiteral(" To ") + uptoText +
           QStringLiteral(" )");
}

QList<GridTextField> BillListFields() {
    return {
        {1, 12, false, 0, false, 0}, {2, 11, false, 0, false, 0}, {3, 26, false, 25, false, 0},
        {4, 6, true, 0, false, 0},   {5, 10, true, 0, false, 0},  {6, 12, true, 0, false, 0},
    };
}

QList<GridTextField> TwoColumnFields(int n) {
    return {{1, n, false, 0, false, 0}, {2, n, true, 0, false, 0}};
}

QString GridTextLine(const ReportGrid& grid, int row, const GridTextLayout& layout) {
    QString line;
    for (const GridTextField& f : layout.fields) line += gridTextFieldCell(grid, row, f);
    return line;
}

void WriteGridReportLines(const ReportGrid& grid, const GridTextLayout& layout) {
    // A negative margin is a bad setting: no blanks, and 0 for the reports after.
    if (gLeftMargin < 0) gLeftMargin = 0;
    const int w = layout.width;
    const int rule = layout.ruleWidth > 0 ? layout.ruleWidth : w;
    CenterStr(gCompanyName, w);
    gReportStream.writeLine();
    CenterStr(gCompanyAdd1, w);
    gReportStream.writeLine();
    CenterStr(layout.title, w);
    gReportStream.writeLine();
    if (layout.periodLine) {
        CenterStr(*layout.periodLine, w);
        gReportStream.writeLine();
    }
    gReportStream.writeLine();
    gridTextRule(rule);
    SpaceWrite(gLeftMargin);
    gReportStream.writeLine(layout.headingLine ? *layout.headingLine
                                               : GridTextLine(grid, 0, layout));
    gridTextRule(rule);
    gLineNo = gReportStream.line() - 1;
    const int lastRow = std::max(1, grid.rowCount() - 1);
    for (int r = std::max(1, layout.firstRow); r < lastRow; ++r) {
        gridTextRow(grid, r, layout);
        if (layout.paging) {
            ++gLineNo;
            PageBreak(gLineNo);
        }
    }
    gridTextRule(rule);
    gridTextRow(grid, lastRow, layout);
    gridTextRule(rule);
}

void WriteGridReport(const ReportGrid& grid, const GridTextLayout& layout) {
    ReplaceDevTxt([&] { WriteGridReportLines(grid, layout); });
}
