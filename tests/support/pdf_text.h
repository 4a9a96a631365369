#pragma once
// Reading back what a PDF written by the program shows (a preview's "PDF"
// button, a report to a file), for tests that check a print's text.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <utility>

// The text the pages of a PDF written by the program show, a text block
// (BT ... ET) a line: the glyphs read back through each font's ToUnicode map.
inline QString PdfPageText(const QByteArray& pdf) {
    const QString all = QString::fromLatin1(pdf);  // one character a byte
    static const QRegularExpression objectStart(QStringLiteral(R"((\d+) 0 obj\b)"));
    QList<std::pair<int, qsizetype>> starts;
    for (auto it = objectStart.globalMatch(all); it.hasNext();) {
        const auto m = it.next();
        starts.append({m.captured(1).toInt(), m.capturedStart()});
    }
    QHash<int, QString> bodies;
    for (int i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1].second : all.size();
        bodies[starts[i].first] = all.mid(starts[i].second, end - starts[i].second);
    }
    const auto streamOf = [&](int n) {
        const QString body = bodies.value(n);
        const qsizetype at = body.indexOf(QStringLiteral("stream"));
        if (at < 0) return QString();
        qsizetype from = at + 6;
        while (from < body.size() && (body[from] == '\r' || body[from] == '\n')) ++from;
        const QByteArray data =
            body.mid(from, body.indexOf(QStringLiteral("endstream"), from) - from).toLatin1();
        if (!body.left(at).contains(QStringLiteral("FlateDecode")))
            return QString::fromLatin1(data);
        // qUncompress wants the size first: a generous one, it grows as needed.
        return QString::fromLatin1(qUncompress(QByteArray::fromHex("00400000") + data));
    };
    // Each font's glyphs to characters.
    QHash<int, QHash<uint, QString>> glyphs;
    static const QRegularExpression toUnicode(QStringLiteral(R"(/ToUnicode (\d+) 0 R)"));
    static const QRegularExpression range(
        QStringLiteral(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(<[0-9A-Fa-f]+>|\[[^\]]*\]))"));
    static const QRegularExpression hexCode(QStringLiteral(R"(<([0-9A-Fa-f]+)>)"));
    static const QRegularExpression pair(QStringLiteral(R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>)"));
    // The font's space glyph is also its tab's, and the map may name the tab.
    const auto unicode = [](const QString& hex) {
        const QChar c(hex.toUInt(nullptr, 16));
        return QString(c == '\t' ? QChar(' ') : c);
    };
    for (auto b = bodies.cbegin(); b != bodies.cend(); ++b) {
        const auto m = toUnicode.match(b.value());
        if (!m.hasMatch()) continue;
        const QString cmap = streamOf(m.captured(1).toInt());
        QHash<uint, QString>& map = glyphs[b.key()];
        for (qsizetype at = 0; (at = cmap.indexOf(QStringLiteral("beginbfrange"), at)) >= 0;) {
            const qsizetype end = cmap.indexOf(QStringLiteral("endbfrange"), at);
            for (auto it = range.globalMatch(cmap.mid(at, end - at)); it.hasNext();) {
                const auto r = it.next();
                const uint first = r.captured(1).toUInt(nullptr, 16);
                const uint last = r.captured(2).toUInt(nullptr, 16);
                if (r.captured(3).startsWith('[')) {
                    uint g = first;
                    for (auto c = hexCode.globalMatch(r.captured(3)); c.hasNext() && g <= last; ++g)
                        map[g] = unicode(c.next().captured(1));
                } else {
                    const uint u =
                        r.captured(3).mid(1, r.captured(3).size() - 2).toUInt(nullptr, 16);
                    for (uint g = first; g <= last; ++g)
                        map[g] = unicode(QString::number(u + g - first, 16));
                }
            }
            at = end;
        }
        for (qsizetype at = 0; (at = cmap.indexOf(QStringLiteral("beginbfchar"), at)) >= 0;) {
            const qsizetype end = cmap.indexOf(QStringLiteral("endbfchar"), at);
            for (auto it = pair.globalMatch(cmap.mid(at, end - at)); it.hasNext();) {
                const auto c = it.next();
                map[c.captured(1).toUInt(nullptr, 16)] = unicode(c.captured(2));
            }
            at = end;
        }
    }
    // Font names of the pages' resources to their objects.
    QHash<QString, int> fonts;
    static const QRegularExpression fontRef(QStringLiteral(R"(/(F\d+) (\d+) 0 R)"));
    for (auto it = fontRef.globalMatch(all); it.hasNext();) {
        const auto m = it.next();
        fonts[m.captured(1)] = m.captured(2).toInt();
    }
    QString text;
    static const QRegularExpression contents(QStringLiteral(R"(/Contents (\d+) 0 R)"));
    static const QRegularExpression op(
        QStringLiteral(R"(/(F\d+)\s+[-\d.]+\s+Tf|<([0-9A-Fa-f]*)>\s*Tj|\bET\b)"));
    for (auto page = contents.globalMatch(all); page.hasNext();) {
        const QString content = streamOf(page.next().captured(1).toInt());
        int font = 0;
        for (auto it = op.globalMatch(content); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                font = fonts.value(m.captured(1));
            } else if (m.captured(0) == QLatin1String("ET")) {
                text += '\n';
            } else {
                const QString hex = m.captured(2);
                for (qsizetype g = 0; g + 4 <= hex.size(); g += 4)
                    text += glyphs.value(font).value(hex.mid(g, 4).toUInt(nullptr, 16));
            }
        }
    }
    return text;
}
