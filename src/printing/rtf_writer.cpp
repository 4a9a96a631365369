#include "printing/rtf_writer.h"

namespace {

void appendText(QByteArray& out, const QString& text) {
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            // Printer control characters are kept as they are.
            out += "\\'" + QByteArray::number(c, 16).rightJustified(2, '0');
        } else {
            // Unicode with "?" for readers that cannot show it.
            out += "\\u" + QByteArray::number(static_cast<qint16>(c)) + '?';
        }
    }
}

QByteArray fontEntry(int i, const QString& name) {
    QByteArray out = "{\\f" + QByteArray::number(i) + "\\fnil ";
    appendText(out, name);
    out += ";}";
    return out;
}

}  // namespace

QByteArray RtfDocument(const QList<RtfParagraph>& paragraphs, const QString& defaultFont) {
    QStringList fonts{defaultFont};
    QList<std::array<int, 3>> colours{{0, 0, 0}};
    for (const RtfParagraph& p : paragraphs) {
        for (const RtfRun& r : p) {
            if (!fonts.contains(r.fontName)) fonts << r.fontName;
            const std::array<int, 3> c{r.red, r.green, r.blue};
            if (!colours.contains(c)) colours << c;
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i) out += fontEntry(i, fonts[i]);
    out += "}\n{\\colortbl;";
    for (const auto& c : colours)
        out += "\\red" + QByteArray::number(c[0]) + "\\green" + QByteArray::number(c[1]) +
               "\\blue" + QByteArray::number(c[2]) + ';';
    out += "}\n";
    for (int pi = 0; pi < paragraphs.size(); ++pi) {
        for (const RtfRun& r : paragraphs[pi]) {
            const std::array<int, 3> c{r.red, r.green, r.blue};
            out += "{\\f" + QByteArray::number(fonts.indexOf(r.fontName)) + "\\fs" +
                   QByteArray::number(qRound(r.pointSize * 2)) + "\\cf" +
                   QByteArray::number(colours.indexOf(c) + 1);
            if (r.bold) out += "\\b";
            if (r.italic) out += "\\i";
            out += ' ';
            appendText(out, r.text);
            out += '}';
        }
        if (pi + 1 < paragraphs.size()) out += "\\par\n";
    }
    out += "}\n";
    return out;
}
