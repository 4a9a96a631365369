#pragma once
// The first worksheet of an .xls workbook (the BIFF format) read through
// freexl: every cell as text, numbers in their plain form, so a 13-digit
// barcode typed as a number reads whole ("8901234567890", not "8.9E+12").
#include <QList>
#include <QString>
#include <QStringList>

// Row 0 is the sheet's first row; each row holds as many cells as the sheet
// has columns (an empty cell is ""). A file that cannot be opened or read is
// an AppError whose text says why.
QList<QStringList> ReadFirstSheet(const QString& path);
