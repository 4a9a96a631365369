#pragma once
// The text report of a grid: heading block, column headings, body lines of
// fixed-width fields, totals line, written whole into DEV.txt.
#include <QList>
#include <QString>
#include <optional>

#include "reports/report_grid.h"

struct GridTextField {
    int col = 1;
    int width = 10;
    bool right = false;  // PadLeft instead of PadRight
    int firstChars = 0;  // > 0: only the first k characters of the cell
    bool trimmed = false;
    // Heading line only: the first k characters of the heading (0: as the field).
    int headingChars = 0;
};

struct GridTextLayout {
    int width = 77;      // the heading lines are centred in it
    int ruleWidth = 0;   // the rules' length; 0: width
    QString title;
    std::optional<QString> periodLine;  // "( from To upto )" when given
    QList<GridTextField> fields;
    // Heading line written as it stands instead of row 0 through the fields.
    std::optional<QString> headingLine;
    bool paging = false;  // PageBreak after each body line
    int firstRow = 1;     // body rows firstRow .. rowCount()-2
};

// "( from To upto )".
QString PeriodLine(const QString& fromText, const QString& uptoText);
// The bill-list layout: columns 1..6 as 12, 11, 26 (first 25), 6 r, 10 r, 12 r.
QList<GridTextField> BillListFields();
// Two columns: column 1 left n, column 2 right n.
QList<GridTextField> TwoColumnFields(int n);
// One laid-out line (without margin) of a grid row.
QString GridTextLine(const ReportGrid& grid, int row, const GridTextLayout& layout);
// Writes the report into the open gReportStream (the body of WriteGridReport).
void WriteGridReportLines(const ReportGrid& grid, const GridTextLayout& layout);
// Writes the report into DEV.txt (whole or unchanged) with the company
// heading (gCompanyName, gCompanyAdd1). A negative gLeftMargin is taken as
// 0 and set to 0. The caller shows it (ShowReportInViewer).
void WriteGridReport(const ReportGrid& grid, const GridTextLayout& layout);
