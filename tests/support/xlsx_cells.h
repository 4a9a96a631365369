#pragma once
// Reading back the first sheet of a workbook the exports wrote.
#include <zlib.h>

#include <QFile>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// The members of a zip file by name (stored or deflated), enough to read back
// a workbook.
inline QHash<QString, QByteArray> unzip(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray z = f.readAll();
    auto u16 = [&z](qsizetype at) {
        return quint16(uchar(z[at])) | quint16(uchar(z[at + 1])) << 8;
    };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    QHash<QString, QByteArray> files;
    // The central directory gives sizes even where local headers defer them.
    const qsizetype end = z.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0) return {};
    qsizetype at = u32(end + 16);
    for (int n = u16(end + 10); n > 0; --n) {
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLen = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        const QString name = QString::fromUtf8(z.mid(at + 46, nameLen));
        const qsizetype local = u32(at + 42);
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray out(size, Qt::Uninitialized);
        if (method == 0) {
            out = z.mid(data, size);
        } else {
            z_stream s{};
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData() + data));
            s.avail_in = packed;
            s.next_out = reinterpret_cast<Bytef*>(out.data());
            s.avail_out = size;
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
        }
        files.insert(name, out);
        at += 46 + nameLen + extra + comment;
    }
    return files;
}

// The first sheet's cells by reference ("A1") as texts.
inline QMap<QString, QString> cells(const QString& xlsx) {
    const QHash<QString, QByteArray> files = unzip(xlsx);
    QStringList shared;
    QXmlStreamReader ss(files.value("xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
            shared << ss.readElementText();
    QMap<QString, QString> out;
    QXmlStreamReader sheet(files.value("xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement) continue;
        if (sheet.name() == u"c") {
            ref = sheet.attributes().value("r").toString();
            type = sheet.attributes().value("t").toString();
        } else if (sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            out.insert(ref, type == "s" ? shared.value(v.toInt()) : v);
        }
    }
    return out;
}
