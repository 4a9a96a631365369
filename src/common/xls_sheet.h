#pragma once
// Worksheets of a workbook read as text: .xls (the BIFF format) through
// freexl, .xlsx through its zip members; the kind is told by the file's first
// bytes, not its name. Numbers come in their plain form, so a 13-digit barcode
// typed as a number reads whole ("8901234567890", not "8.9E+12"); a number
// styled as a date reads yyyy-MM-dd.
#include <QList>
#include <QString>
#include <QStringList>

// Row 0 is the sheet's first row; each row holds as many cells as the sheet
// has columns (an empty cell is ""). A file that cannot be opened or read, or
// has no sheet of that name (compared without letter case), is an AppError
// whose text says why; an .xlsx fault names the sheet row and column.
QList<QStringList> ReadWorkbookSheet(const QString& path, const QString& sheetName);
// The same for the workbook's first sheet.
QList<QStringList> ReadFirstSheet(const QString& path);

// The spreadsheet's letters of a column counted from 0 (0 "A", 26 "AA").
QString SheetColumnLetters(int column);

// The largest member of an .xlsx the reader unpacks.
inline constexpr qint64 kMaxXlsxMemberBytes = 64LL * 1024 * 1024;
