#pragma once
// Reading back workbooks the exports wrote: the first sheet as texts, or a
// named sheet with its cell types, number formats and widths.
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

// --- Typed reading of a workbook -------------------------------------------

struct XlsxCell {
    QString type;    // "s" text, "n" number (dates are numbers with a date format)
    QString value;   // the text, or the stored number as written
    QString format;  // the number format ("" general)
};

struct XlsxSheet {
    bool found = false;
    QMap<QString, XlsxCell> cells;  // by reference ("A1")
    QMap<int, double> widths;       // column (1..) to its stored width
};

struct XlsxBook {
    QStringList sheets;  // names in tab order
    int activeTab = 0;
    QHash<QString, QString> paths;  // sheet name to its member path
};

inline XlsxBook xlsxBook(const QHash<QString, QByteArray>& files) {
    XlsxBook book;
    QHash<QString, QString> targets;  // relation id to member path
    QXmlStreamReader rels(files.value("xl/_rels/workbook.xml.rels"));
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship")
            targets.insert(rels.attributes().value("Id").toString(),
                           "xl/" + rels.attributes().value("Target").toString());
    QXmlStreamReader wb(files.value("xl/workbook.xml"));
    while (!wb.atEnd()) {
        if (wb.readNext() != QXmlStreamReader::StartElement) continue;
        if (wb.name() == u"workbookView" && wb.attributes().hasAttribute("activeTab")) {
            book.activeTab = wb.attributes().value("activeTab").toInt();
        } else if (wb.name() == u"sheet") {
            const QString name = wb.attributes().value("name").toString();
            book.sheets << name;
            for (const QXmlStreamAttribute& a : wb.attributes())
                if (a.name() == u"id") book.paths.insert(name, targets.value(a.value().toString()));
        }
    }
    return book;
}

inline XlsxBook xlsxBook(const QString& xlsx) { return xlsxBook(unzip(xlsx)); }

// A named sheet's cells with their types and number formats, and its widths.
inline XlsxSheet xlsxSheet(const QString& xlsx, const QString& name) {
    const QHash<QString, QByteArray> files = unzip(xlsx);
    const XlsxBook book = xlsxBook(files);
    XlsxSheet out;
    if (!book.paths.contains(name)) return out;
    out.found = true;
    QStringList shared;
    QXmlStreamReader ss(files.value("xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
            shared << ss.readElementText();
    // Number formats: the built-in ones the writer may use, then the workbook's.
    QHash<int, QString> numFmts{{0, ""},      {1, "0"},        {2, "0.00"},
                                {3, "#,##0"}, {4, "#,##0.00"}, {14, "m/d/yy"}};
    QStringList xfFormats;  // cell style index to its number format
    QXmlStreamReader st(files.value("xl/styles.xml"));
    bool inCellXfs = false;
    while (!st.atEnd()) {
        const auto t = st.readNext();
        if (t == QXmlStreamReader::EndElement && st.name() == u"cellXfs") inCellXfs = false;
        if (t != QXmlStreamReader::StartElement) continue;
        if (st.name() == u"numFmt")
            numFmts.insert(st.attributes().value("numFmtId").toInt(),
                           st.attributes().value("formatCode").toString());
        else if (st.name() == u"cellXfs")
            inCellXfs = true;
        else if (inCellXfs && st.name() == u"xf")
            xfFormats << numFmts.value(st.attributes().value("numFmtId").toInt());
    }
    QXmlStreamReader sheet(files.value(book.paths.value(name)));
    QString ref;
    XlsxCell cell;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement) continue;
        if (sheet.name() == u"col") {
            const int min = sheet.attributes().value("min").toInt();
            const int max = sheet.attributes().value("max").toInt();
            for (int c = min; c <= max; ++c)
                out.widths.insert(c, sheet.attributes().value("width").toDouble());
        } else if (sheet.name() == u"c") {
            ref = sheet.attributes().value("r").toString();
            const QString t = sheet.attributes().value("t").toString();
            cell = XlsxCell{t.isEmpty() ? QStringLiteral("n") : t,
                            {},
                            xfFormats.value(sheet.attributes().value("s").toInt())};
        } else if (sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            cell.value = cell.type == "s" ? shared.value(v.toInt()) : v;
            out.cells.insert(ref, cell);
        }
    }
    return out;
}
