#pragma once
// Number cells of a written workbook in their shortest exact form.
//
// The workbook library writes every number with 16 significant digits, so
// 99.93 reaches the sheet as "99.93000000000001": the same double, but a
// reader of the file (the GST offline tool, a script) sees the tail. The
// sheets' number texts are rewritten to the shortest text that reads back as
// the same double; nothing else in the archive changes.
#include <QByteArray>
#include <QString>

// The shortest text of the number a cell's value text holds, or the text
// itself when it is no number or already as short.
QByteArray ShortestNumberText(const QByteArray& text);

// Rewrites the workbook at path in place (its members packed again with
// deflate). An AppError when it cannot be read or written.
void TidyWorkbookNumbers(const QString& path);
