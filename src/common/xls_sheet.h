#pragma once
// Worksheets of a workbook read as text: .xls (the BIFF format) through
// freexl, .xlsx through its zip members; the kind is told by the file's first
// bytes, not its name. Numbers come in their plain form, so a 13-digit barcode
// typed as a number reads whole ("8901234567890", not "8.9E+12"); a number
// styled as a date reads yyyy-MM-dd.
#include <QList>
#include <QString>
#include <QStringList>

// A worksheet as read, kept sparse so that a small file never takes a large
// memory: only the rows that hold a filled cell, each with its cells up to
// its last filled one ("" for the empty ones between).
struct SheetCells {
    struct Row {
        int index = 0;  // 0: the sheet's first row
        QStringList cells;
        bool operator==(const Row&) const = default;
    };
    QList<Row> rows;  // in sheet order
    int columns = 0;  // the sheet's columns (its cells' furthest column)
    // Rows up to the last one with a filled cell.
    int rowCount() const { return rows.isEmpty() ? 0 : rows.last().index + 1; }
    // The cells of a row (0-based); none when it holds no filled cell.
    QStringList row(int index) const;
    QString cell(int row, int column) const { return this->row(row).value(column); }
    bool operator==(const SheetCells&) const = default;
};

// The most cells the rows of a sheet may keep (filled ones and the empty ones
// between them); a sheet needing more is refused.
inline constexpr qint64 kMaxSheetCells = 2'000'000;

// The longest text a cell may hold (the spreadsheet's own limit), and the
// most shared texts of an .xlsx the reader goes through to reach those its
// cells name (far more than any list imported here holds, and few enough to
// pass in a fraction of a second); a cell past either is refused.
inline constexpr int kMaxCellChars = 32767;
inline constexpr int kMaxSharedStrings = 1'000'000;

// A file that cannot be opened or read, has no sheet of that name (compared
// without letter case), or needs more than kMaxSheetCells cells, is an
// AppError whose text says why; an .xlsx fault names the sheet row and column.
// An .xlsx is read as it unpacks, in time and memory that follow its size
// and the cells kept, not what its XML could make a parser build.
SheetCells ReadWorkbookSheet(const QString& path, const QString& sheetName);
// The same for the workbook's first sheet.
SheetCells ReadFirstSheet(const QString& path);

// The spreadsheet's letters of a column counted from 0 (0 "A", 26 "AA").
QString SheetColumnLetters(int column);

// The largest member of an .xlsx the reader unpacks.
inline constexpr qint64 kMaxXlsxMemberBytes = 64LL * 1024 * 1024;
