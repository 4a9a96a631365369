#include "common/xls_sheet.h"

#include <freexl.h>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>

#include "common/text_format.h"
#include "common/zip_members.h"
#include "db/app_error.h"

namespace {

// --- .xls --------------------------------------------------------------------

QString freexlReason(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            return QStringLiteral("the file cannot be found or opened");
        case FREEXL_INSUFFICIENT_MEMORY:
            return QStringLiteral("not enough memory");
        default:
            return QStringLiteral("the file is not a readable .xls workbook (%1)").arg(code);
    }
}

// Closes the handle on every way out.
struct FreexlHandle {
    const void* h = nullptr;
    ~FreexlHandle() {
        if (h) freexl_close(h);
    }
};

QString freexlCellText(const FreeXL_CellValue& v) {
    switch (v.type) {
        case FREEXL_CELL_INT:
            return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return PlainNumber(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
        default:
            return QString();
    }
}

QString noSheetText(const QString& name) {
    return QStringLiteral("The workbook has no sheet named %1.").arg(name);
}

QList<QStringList> readXlsSheet(const QString& file, const QString& sheetName) {
    FreexlHandle x;
    const QByteArray name = QFile::encodeName(file);
    int rc = freexl_open(name.constData(), &x.h);
    if (rc != FREEXL_OK) throw AppError(freexlReason(rc));
    unsigned int sheets = 0;
    rc = freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (rc != FREEXL_OK || sheets == 0)
        throw AppError(QStringLiteral("the workbook has no worksheet"));
    unsigned short index = 0;
    if (!sheetName.isEmpty()) {
        bool found = false;
        for (unsigned short i = 0; i < sheets && !found; ++i) {
            const char* n = nullptr;
            if (freexl_get_worksheet_name(x.h, i, &n) == FREEXL_OK && n &&
                QString::fromUtf8(n).compare(sheetName, Qt::CaseInsensitive) == 0) {
                index = i;
                found = true;
            }
        }
        if (!found) throw AppError(noSheetText(sheetName));
    }
    rc = freexl_select_active_worksheet(x.h, index);
    if (rc != FREEXL_OK) throw AppError(freexlReason(rc));
    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(x.h, &rows, &columns);
    if (rc != FREEXL_OK) throw AppError(freexlReason(rc));
    QList<QStringList> out;
    out.reserve(static_cast<qsizetype>(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(columns);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(x.h, r, c, &v);
            if (rc != FREEXL_OK) throw AppError(freexlReason(rc));
            row << freexlCellText(v);
        }
        out << row;
    }
    return out;
}

// --- .xlsx -------------------------------------------------------------------

constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxColumns = 16384;  // XFD
// A padded grid past this many cells is refused rather than built.
constexpr qint64 kXlsxMaxGridCells = 50'000'000;

class XlsxArchive {
public:
    explicit XlsxArchive(const QString& path) : zip_(path) {}
    bool has(const QString& member) const { return zip_.has(member); }
    QByteArray read(const QString& member) const { return zip_.read(member, kMaxXlsxMemberBytes); }

private:
    ZipMembers zip_;
};

QString xmlFault(const QXmlStreamReader& x, const QString& member) {
    return QStringLiteral("the workbook's part %1 is not valid XML (line %2: %3)")
        .arg(member)
        .arg(x.lineNumber())
        .arg(x.errorString());
}

// Text of the <t> elements inside the current element (rich runs joined,
// phonetic hints left out); the reader ends on the element's end.
QString xlsxInlineText(QXmlStreamReader& x) {
    QString out;
    int depth = 1;
    bool inPhonetic = false;
    while (depth > 0 && !x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (x.name() == QLatin1String("rPh"))
                inPhonetic = true;
            else if (x.name() == QLatin1String("t") && !inPhonetic) {
                out += x.readElementText();
                --depth;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
            if (x.name() == QLatin1String("rPh")) inPhonetic = false;
        }
    }
    return out;
}

bool isDateFormatCode(const QString& code) {
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) quoted = false;
            continue;
        }
        if (bracket) {
            if (c == QLatin1Char(']')) bracket = false;
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (c.toLower() == QLatin1Char('d') || c.toLower() == QLatin1Char('m') ||
                 c.toLower() == QLatin1Char('y'))
            return true;
    }
    return false;
}

struct XlsxBook {
    QString sheetMember;
    bool date1904 = false;
    QStringList shared;
    QList<bool> dateStyles;  // by cellXfs index
};

QString xlsxTarget(const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    QString t = target;
    while (t.startsWith(QLatin1String("./"))) t = t.mid(2);
    return QStringLiteral("xl/") + t;
}

void readWorkbookPart(XlsxArchive& a, const QString& sheetName, XlsxBook& book) {
    const QString member = QStringLiteral("xl/workbook.xml");
    const QByteArray xml = a.read(member);
    QXmlStreamReader x(xml);
    QString relId;
    bool first = true;
    bool found = false;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("workbookPr")) {
            const auto v = x.attributes().value(QLatin1String("date1904"));
            book.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (x.name() == QLatin1String("sheet") && !found) {
            const QString name = x.attributes().value(QLatin1String("name")).toString();
            QString id;
            for (const auto& at : x.attributes())
                if (at.name() == QLatin1String("id")) id = at.value().toString();
            if (sheetName.isEmpty() ? first : name.compare(sheetName, Qt::CaseInsensitive) == 0) {
                relId = id;
                found = true;
            }
            first = false;
        }
    }
    if (x.hasError()) throw AppError(xmlFault(x, member));
    if (!found) {
        if (sheetName.isEmpty()) throw AppError(QStringLiteral("the workbook has no worksheet"));
        throw AppError(noSheetText(sheetName));
    }
    const QString relsMember = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QByteArray rels = a.read(relsMember);
    QXmlStreamReader r(rels);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        if (r.name() == QLatin1String("Relationship") &&
            r.attributes().value(QLatin1String("Id")) == relId)
            book.sheetMember = xlsxTarget(r.attributes().value(QLatin1String("Target")).toString());
    }
    if (r.hasError()) throw AppError(xmlFault(r, relsMember));
    if (book.sheetMember.isEmpty())
        throw AppError(
            QStringLiteral("the workbook does not say where its sheet %1 is").arg(sheetName));
}

void readSharedStrings(XlsxArchive& a, XlsxBook& book) {
    const QString member = QStringLiteral("xl/sharedStrings.xml");
    if (!a.has(member)) return;
    const QByteArray xml = a.read(member);
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
            book.shared << xlsxInlineText(x);
    }
    if (x.hasError()) throw AppError(xmlFault(x, member));
}

void readStyles(XlsxArchive& a, XlsxBook& book) {
    const QString member = QStringLiteral("xl/styles.xml");
    if (!a.has(member)) return;
    const QByteArray xml = a.read(member);
    QXmlStreamReader x(xml);
    QHash<int, bool> customDate;
    bool inCellXfs = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (t != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("numFmt")) {
            const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
            customDate.insert(
                id, isDateFormatCode(x.attributes().value(QLatin1String("formatCode")).toString()));
        } else if (x.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && x.name() == QLatin1String("xf")) {
            const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
            book.dateStyles << ((id >= 14 && id <= 22) || customDate.value(id, false));
        }
    }
    if (x.hasError()) throw AppError(xmlFault(x, member));
}

QString serialDateText(double serial, bool date1904) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) return PlainNumber(serial);
    const qint64 days = static_cast<qint64>(std::floor(serial));
    QDate d;
    if (date1904) d = QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was.
    else if (days < 61)
        d = QDate(1899, 12, 31).addDays(days);
    else
        d = QDate(1899, 12, 30).addDays(days);
    const qint64 secs = std::llround((serial - static_cast<double>(days)) * 86400.0);
    if (secs == 0 || secs >= 86400) return d.toString(QStringLiteral("yyyy-MM-dd"));
    const QTime tm = QTime(0, 0).addSecs(static_cast<int>(secs));
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           tm.toString(QStringLiteral("HH:mm:ss"));
}

// "B12" to column 1, row 12; false when it is not a reference in range.
bool parseCellRef(QStringView ref, int* column, int* row) {
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > kXlsxMaxColumns) return false;
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit()) return false;
        r = r * 10 + ref[i].digitValue();
        if (r > kXlsxMaxRows) return false;
    }
    if (r < 1) return false;
    *column = static_cast<int>(col - 1);
    *row = static_cast<int>(r);
    return true;
}

QList<QStringList> readXlsxSheet(const QString& file, const QString& sheetName) {
    XlsxArchive a(file);
    XlsxBook book;
    readWorkbookPart(a, sheetName, book);
    readSharedStrings(a, book);
    readStyles(a, book);
    const QString sheetLabel = sheetName.isEmpty() ? QStringLiteral("the first sheet") : sheetName;
    const QByteArray xml = a.read(book.sheetMember);

    QList<QStringList> out;  // rows as met, padded below
    QList<int> rowNumbers;
    int columns = 0;
    int row = 0;      // 1-based sheet row being read
    int column = -1;  // 0-based column of the cell being read
    const auto where = [&]() {
        QString w = QStringLiteral("sheet %1, row %2").arg(sheetLabel).arg(row);
        if (column >= 0) w += QStringLiteral(", column %1").arg(SheetColumnLetters(column));
        return w;
    };
    QXmlStreamReader x(xml);
    bool inData = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("sheetData"))
            inData = false;
        if (t != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("sheetData")) {
            inData = true;
            continue;
        }
        if (!inData) continue;
        if (x.name() == QLatin1String("row")) {
            const auto r = x.attributes().value(QLatin1String("r"));
            int next = row + 1;
            if (!r.isEmpty()) {
                bool ok = false;
                next = r.toInt(&ok);
                if (!ok || next < 1 || next > kXlsxMaxRows || next <= row) {
                    column = -1;
                    throw AppError(
                        QStringLiteral("The workbook cannot be read: %1 is followed by row \"%2\", "
                                       "out of order or past row %3.")
                            .arg(where(), r.toString())
                            .arg(kXlsxMaxRows));
                }
            }
            row = next;
            column = -1;
            out << QStringList();
            rowNumbers << row;
            continue;
        }
        if (x.name() != QLatin1String("c") || out.isEmpty()) continue;
        const auto attrs = x.attributes();
        const auto ref = attrs.value(QLatin1String("r"));
        int col = column + 1;
        if (!ref.isEmpty()) {
            int refRow = 0;
            if (!parseCellRef(ref, &col, &refRow) || refRow != row || col <= column)
                throw AppError(
                    QStringLiteral(
                        "The workbook cannot be read: %1 holds the cell reference \"%2\", "
                        "out of order or past XFD1048576.")
                        .arg(where(), ref.toString()));
        } else if (col >= kXlsxMaxColumns) {
            throw AppError(QStringLiteral("The workbook cannot be read: %1 goes past column XFD.")
                               .arg(where()));
        }
        column = col;
        const QString type = attrs.value(QLatin1String("t")).toString();
        const int style = attrs.value(QLatin1String("s")).toInt();
        QString value;
        QString inlineText;
        bool hasInline = false;
        int depth = 1;
        while (depth > 0 && !x.atEnd()) {
            const auto ct = x.readNext();
            if (ct == QXmlStreamReader::StartElement) {
                if (x.name() == QLatin1String("v")) {
                    value = x.readElementText();
                } else if (x.name() == QLatin1String("is")) {
                    inlineText = xlsxInlineText(x);
                    hasInline = true;
                } else {
                    ++depth;
                }
            } else if (ct == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (x.hasError()) break;
        QString text;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= book.shared.size())
                throw AppError(
                    QStringLiteral(
                        "The workbook cannot be read: %1 names a shared text it does not hold.")
                        .arg(where()));
            text = book.shared.at(i);
        } else if (type == QLatin1String("inlineStr")) {
            text = hasInline ? inlineText : value;
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            text = value;
        } else if (type == QLatin1String("b")) {
            if (!value.isEmpty())
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                             : QStringLiteral("FALSE");
        } else if (type == QLatin1String("d")) {
            text = value.left(10);
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double v = value.trimmed().toDouble(&ok);
            if (!ok)
                throw AppError(
                    QStringLiteral("The workbook cannot be read: %1 holds \"%2\", not a number.")
                        .arg(where(), value));
            const bool isDate =
                style >= 0 && style < book.dateStyles.size() && book.dateStyles.at(style);
            text = isDate ? serialDateText(v, book.date1904) : PlainNumber(v);
        }
        QStringList& cells = out.last();
        while (cells.size() < col) cells << QString();
        cells << text;
        columns = std::max(columns, col + 1);
    }
    if (x.hasError())
        throw AppError(
            QStringLiteral("The workbook cannot be read: %1: %2.").arg(where(), x.errorString()));

    const int rows = rowNumbers.isEmpty() ? 0 : rowNumbers.last();
    if (static_cast<qint64>(rows) * std::max(columns, 1) > kXlsxMaxGridCells)
        throw AppError(
            QStringLiteral("The workbook cannot be read: sheet %1 spans %2 rows and %3 columns, "
                           "more than the import reads.")
                .arg(sheetLabel)
                .arg(rows)
                .arg(columns));
    QList<QStringList> grid;
    grid.reserve(rows);
    qsizetype k = 0;
    for (int r = 1; r <= rows; ++r) {
        QStringList cells;
        if (k < rowNumbers.size() && rowNumbers.at(k) == r) cells = out.at(k++);
        while (cells.size() < columns) cells << QString();
        grid << cells;
    }
    return grid;
}

QList<QStringList> readSheetByKind(const QString& path, const QString& sheetName) {
    const QString file = path.trimmed();
    if (file.isEmpty() || !QFile::exists(file))
        throw AppError(QStringLiteral("The file %1 cannot be found.").arg(file));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("The file %1 cannot be opened: %2").arg(file, f.errorString()));
    const QByteArray head = f.read(4);
    f.close();
    if (head == QByteArray("\xD0\xCF\x11\xE0", 4)) return readXlsSheet(file, sheetName);
    if (head == QByteArray("PK\x03\x04", 4)) return readXlsxSheet(file, sheetName);
    throw AppError(QStringLiteral("The file %1 is not an .xls or .xlsx workbook.").arg(file));
}

}  // namespace

QList<QStringList> ReadWorkbookSheet(const QString& path, const QString& sheetName) {
    return readSheetByKind(
        path, sheetName.trimmed().isEmpty() ? QStringLiteral("Sheet1") : sheetName.trimmed());
}

QList<QStringList> ReadFirstSheet(const QString& path) { return readSheetByKind(path, QString()); }

QString SheetColumnLetters(int column) {
    QString out;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) out.prepend(QChar(u'A' + (c - 1) % 26));
    return out;
}
