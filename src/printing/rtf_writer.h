#pragma once
// Rich-text format for the text viewer's "save as": the text with its fonts,
// sizes, bold, italic and colours.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

struct RtfRun {
    QString text;  // no line breaks; a paragraph ends where its list ends
    QString fontName;
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    int red = 0, green = 0, blue = 0;
};
using RtfParagraph = QList<RtfRun>;

// The whole document, ready to be written to a file.
QByteArray RtfDocument(const QList<RtfParagraph>& paragraphs,
                       const QString& defaultFont = QStringLiteral("Courier New"));
