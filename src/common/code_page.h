#pragma once
// The one 8-bit code page of raw print files (DEV.txt, label commands, the
// heading and footing files) and of URL encoding. Windows-1252 unless the
// installation names another iconv code page.
#include <QByteArray>
#include <QString>

// Selects the code page by its iconv name; throws AppError when iconv does not
// know it or it is not a single-byte code page.
void SetTextCodePage(const QString& iconvName);
QString TextCodePage();

// Text to bytes of the code page; a character outside it becomes "?".
// Control characters (12, 14, 15, 18, 27) pass unchanged.
QByteArray ToCodePage(const QString& text);
// Bytes of the code page to text; a byte the code page leaves undefined
// becomes U+FFFD.
QString FromCodePage(const QByteArray& bytes);
