/*
 * Reads one worksheet of an .xls or .xlsx file into SheetCells, each cell as text. readSheetByKind
 * picks the reader by the file's first bytes. An .xls file is first parsed as a compound file to
 * add up the cells it claims, and only then opened with freexl. For .xlsx the workbook and styles
 * parts are read, then the sheet, and last the shared texts its cells name, which are merged back
 * in sheet order. Both readers fill a SheetBuilder, which needs rows and columns in ascending
 * order and enforces the cell limit; failures are thrown as AppError.
 */
#include "common/xls_sheet.h"

#include <freexl.h>

#include <QDate>
#include <QFile>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "common/member_xml.h"
#include "common/text_format.h"
#include "common/zip_members.h"
#include "db/app_error.h"

namespace {

// --- .xls --------------------------------------------------------------------

constexpr unsigned int kXlsMaxRows = 65536;
constexpr unsigned short kXlsMaxColumns = 256;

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

// freexl hands dates and times over as text, so they share the branch of the strings. Cell types
// not listed give an empty text, which SheetBuilder does not store.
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

AppError tooManyCells(const QString& sheetLabel) {
    return AppError(
        QStringLiteral("The workbook cannot be read: sheet %1 holds more than %2 cells, "
                       "more than the import reads.")
            .arg(sheetLabel)
            .arg(kMaxSheetCells));
}

// Gathers a sheet's filled cells, row by row and left to right, and refuses
// the sheet once its rows would keep more than kMaxSheetCells cells.
class SheetBuilder {
public:
    explicit SheetBuilder(QString sheetLabel) : label_(std::move(sheetLabel)) {}
    // A cell met at row (0-based) and column; empty text keeps nothing.
    void put(int row, int column, const QString& text) {
        // The width grows even for an empty text: a cell naming a shared text is put in empty at
        // first and still counts its column.
        sheet_.columns = std::max(sheet_.columns, column + 1);
        if (text.isEmpty()) return;
        // Only the last row is compared, so a row that came back after another had begun would be
        // stored twice and break the order SheetCells::row searches by.
        if (sheet_.rows.isEmpty() || sheet_.rows.last().index != row)
            sheet_.rows << SheetCells::Row{row, {}};
        QStringList& cells = sheet_.rows.last().cells;
        // Counts the blanks filled in on the left as well: with cells A and B held, a text at
        // column 5 (F) adds 5 + 1 - 2 = 4, three blanks and itself. The test comes before the
        // filling, so a refused cell never has its blanks allocated.
        kept_ += column + 1 - cells.size();
        if (kept_ > kMaxSheetCells) throw tooManyCells(label_);
        while (cells.size() < column) cells << QString();
        cells << text;
    }
    void widen(int columns) { sheet_.columns = std::max(sheet_.columns, columns); }
    // Moves the cells out, so the builder is not to be filled again afterwards.
    SheetCells take() { return std::move(sheet_); }

private:
    QString label_;
    SheetCells sheet_;
    qint64 kept_ = 0;
};

// --- What freexl will allocate ---------------------------------------------------
//
// freexl keeps every sheet as a full grid of the size its DIMENSION record
// claims, allocated while it opens the file: a few kilobytes claiming 65536
// rows by 256 columns take half a gigabyte. The claims are read first, from
// the workbook stream of the compound file, and a file claiming more than
// kMaxSheetCells cells in all is refused before freexl sees it.

constexpr qint64 kMaxXlsBytes = 64LL * 1024 * 1024;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// Sector numbers above this are markers, such as the end of a chain or a free sector, so every
// walk along a chain stops at them.
constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;

AppError unreadableXls() {
    return AppError(QStringLiteral("the file is not a readable .xls workbook"));
}

// Each number is read through this check or cfLe32's, so an offset that points outside the data
// ends in an AppError and not in a read past the buffer. The low byte comes first: 34 12 reads as
// 0x1234.
quint16 cfLe16(const QByteArray& b, qint64 at) {
    if (at < 0 || at + 2 > b.size()) throw unreadableXls();
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}
quint32 cfLe32(const QByteArray& b, qint64 at) {
    if (at < 0 || at + 4 > b.size()) throw unreadableXls();
    return quint32(cfLe16(b, at)) | quint32(cfLe16(b, at + 2)) << 16;
}

// The streams of a compound file (the container of .xls), read within the
// file's own bytes: a chain that loops or leaves the file ends there.
class CompoundStreams {
public:
    // The order of the steps matters: the FAT must be complete before chain can follow anything,
    // the directory comes next, and its first entry tells where the mini stream lies.
    explicit CompoundStreams(QByteArray bytes) : b_(std::move(bytes)) {
        // A shift of 9 means sectors of 512 bytes and 12 means 4096. The mini shift of 6 gives the
        // 64-byte mini sectors that streams passes to chain.
        const int shift = cfLe16(b_, 0x1E), miniShift = cfLe16(b_, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6) throw unreadableXls();
        sector_ = 1 << shift;
        miniCutoff_ = cfLe32(b_, 0x38);
        // The FAT's own sectors: 109 named in the header, the rest in the DIFAT chain.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i) fatSectors << cfLe32(b_, 0x4C + 4 * i);
        quint32 difat = cfLe32(b_, 0x44);
        // The count bounds a DIFAT chain that loops, since it cannot have more sectors than the
        // file.
        for (qint64 n = 0; difat <= kMaxRegularSector && n < sectorCount(); ++n) {
            const qint64 at = offsetOf(difat);
            // The last number of a DIFAT sector names the next one, so a 512-byte sector lists 127
            // FAT sectors and not 128.
            for (int i = 0; i < sector_ / 4 - 1; ++i) fatSectors << cfLe32(b_, at + 4 * i);
            difat = cfLe32(b_, at + sector_ - 4);
        }
        for (const quint32 s : fatSectors) {
            // Unused slots are passed over. Once the table has more entries than the file has
            // sectors, further FAT sectors are ignored, so a list naming the same sector again and
            // again cannot make it grow without end.
            if (s > kMaxRegularSector || fat_.size() > sectorCount()) continue;
            const qint64 at = offsetOf(s);
            for (int i = 0; i < sector_ / 4; ++i) fat_ << cfLe32(b_, at + 4 * i);
        }
        // The directory is read without a known size, to the end of its chain.
        const QByteArray dir = chain(fat_, cfLe32(b_, 0x30), -1, sector_, nullptr);
        for (qint64 at = 0; at + 128 <= dir.size(); at += 128) {
            Entry e;
            // The stored length is in bytes and may be wrong; 64 is the whole name field, so the
            // loop stays within the entry.
            const int nameBytes = std::min<int>(cfLe16(dir, at + 64), 64);
            for (int i = 0; i + 1 < nameBytes; i += 2) {
                const QChar c(cfLe16(dir, at + i));
                if (c.isNull()) break;
                e.name += c;
            }
            e.type = uchar(dir[at + 66]);
            e.start = cfLe32(dir, at + 116);
            // Version 3 files keep only the low half of a size.
            e.size = sector_ == 512 ? cfLe32(dir, at + 120)
                                    : qint64(cfLe32(dir, at + 120)) |
                                          qint64(cfLe32(dir, at + 124)) << 32;
            entries_ << e;
        }
        // The first entry must be the root storage (type 5), because its start and size are used
        // below as those of the mini stream.
        if (entries_.isEmpty() || entries_.first().type != 5) throw unreadableXls();
        // The header gives the mini FAT's length in sectors, so it is multiplied up to bytes for
        // chain.
        const QByteArray miniFatBytes =
            chain(fat_, cfLe32(b_, 0x3C), qint64(cfLe32(b_, 0x40)) * sector_, sector_, nullptr);
        for (qint64 at = 0; at + 4 <= miniFatBytes.size(); at += 4)
            miniFat_ << cfLe32(miniFatBytes, at);
        miniStream_ = chain(fat_, entries_.first().start, entries_.first().size, sector_, nullptr);
    }

    // The streams of these names (compared without letter case), each once.
    // In a sound file no sector belongs to two streams, so all of them
    // together hold no more than the file (the mini stream): a directory
    // whose entries share their sectors is refused once they pass that,
    // which keeps the time and the memory within the file's size.
    QList<QByteArray> streams(const QStringList& names) const {
        QList<QByteArray> out;
        qint64 regular = 0, mini = 0;
        for (const Entry& e : entries_) {
            // Type 2 is a stream; storages and unused entries have no content to read.
            if (e.type != 2) continue;
            bool named = false;
            for (const QString& n : names) named = named || e.name.compare(n, Qt::CaseInsensitive) == 0;
            if (!named) continue;
            // Streams shorter than the header's cutoff lie in 64-byte pieces within the mini
            // stream and are followed through the mini FAT. The others lie in the file's own
            // sectors.
            const bool small = e.size < miniCutoff_;
            qint64& used = small ? mini : regular;
            // What is left of the source after the streams already taken. A claimed size beyond it
            // is refused before anything is copied.
            const qint64 room = (small ? miniStream_.size() : b_.size()) - used;
            if (e.size > room) throw unreadableXls();
            out << (small ? chain(miniFat_, e.start, e.size, 64, &miniStream_)
                          : chain(fat_, e.start, e.size, sector_, nullptr));
            // Adds the bytes really read, which are fewer than the claimed size when a chain ends
            // early.
            used += out.last().size();
        }
        return out;
    }

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 start = 0;
        qint64 size = 0;
    };

    qint64 sectorCount() const { return b_.size() / sector_; }
    // The header fills the place of one sector, so sector 0 starts at byte 512 in a file of
    // 512-byte sectors.
    qint64 offsetOf(quint32 s) const { return (qint64(s) + 1) * sector_; }

    // The sectors of a chain joined, cut to size (-1: to the chain's end).
    // Mini sectors are read from the mini stream, the others from the file.
    QByteArray chain(const QList<quint32>& table, quint32 start, qint64 size, int unit,
                     const QByteArray* mini) const {
        QByteArray out;
        const QByteArray& from = mini ? *mini : b_;
        quint32 s = start;
        // A chain never holds more than its source: one that loops stops there.
        for (qint64 n = 0; s <= kMaxRegularSector && s < quint32(table.size()) &&
                           n <= table.size() && out.size() < from.size() &&
                           (size < 0 || out.size() < size);
             ++n) {
            const qint64 at = mini ? qint64(s) * unit : offsetOf(s);
            // A sector that is not wholly inside the source ends the chain, and the caller gets
            // what was read so far.
            if (at + unit > from.size()) break;
            out.append(from.constData() + at, unit);
            s = table.at(s);
        }
        // Whole sectors are read: a size of 5000 takes ten sectors of 512, 5120 bytes, and is cut
        // back here. A chain that ends too soon gives fewer bytes without an error.
        if (size >= 0 && out.size() > size) out.truncate(size);
        return out;
    }

    QByteArray b_;
    int sector_ = 512;
    quint32 miniCutoff_ = 4096;
    QList<quint32> fat_, miniFat_;
    QByteArray miniStream_;
    QList<Entry> entries_;
};

// The cells the DIMENSION records of a workbook stream claim, all sheets
// together, read as freexl reads them (its version from the first BOF).
qint64 claimedCells(const QByteArray& wb) {
    qint64 total = 0;
    int version = 0;
    // Each record is a type and a length of two bytes each, then its data. The position moves by
    // at least 4 every round, so records of length 0 cannot stall the loop.
    for (qint64 at = 0; at + 4 <= wb.size();) {
        const quint16 type = cfLe16(wb, at), length = cfLe16(wb, at + 2);
        const qint64 data = at + 4;
        // A record cut off by the stream's end stops the walk, and the sum so far stands.
        if (data + length > wb.size()) break;
        // Only the first BOF sets the version; those that open the sheets after it are passed
        // over.
        if (type == 0x0809 && version == 0 && length >= 2) version = cfLe16(wb, data);
        if (type == 0x0200) {
            // The row end and column end are multiplied: 100 rows and 8 columns add 800 cells. The
            // BIFF8 record (0x0600) has four-byte rows and the BIFF5 one (0x0500) two-byte rows,
            // hence the different offsets.
            if (version == 0x0600 && length >= 14)
                total += qint64(cfLe32(wb, data + 4)) * cfLe16(wb, data + 10);
            else if (version == 0x0500 && length >= 10)
                total += qint64(cfLe16(wb, data + 2)) * cfLe16(wb, data + 6);
            else if (version == 0x0500 || version == 0x0600)
                throw unreadableXls();  // freexl would read past the record
        }
        at = data + length;
    }
    return total;
}

void refuseLargeXls(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw AppError(freexlReason(FREEXL_FILE_NOT_FOUND));
    // Tested before readAll, so an oversized file is never loaded into memory.
    if (f.size() > kMaxXlsBytes)
        throw AppError(QStringLiteral("The workbook cannot be read: the file is larger than %1 MiB.")
                           .arg(kMaxXlsBytes / (1024 * 1024)));
    const CompoundStreams cf(f.readAll());
    // BIFF8 files name the stream Workbook and BIFF5 files Book. When a file has both, their
    // claims are added together.
    const QList<QByteArray> books =
        cf.streams({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (books.isEmpty()) throw unreadableXls();
    qint64 claimed = 0;
    for (const QByteArray& wb : books) claimed += claimedCells(wb);
    if (claimed > kMaxSheetCells)
        throw AppError(QStringLiteral("The workbook cannot be read: its sheets span %1 cells, "
                                      "more than the %2 the import reads.")
                           .arg(claimed)
                           .arg(kMaxSheetCells));
}

// An empty sheetName means the first sheet; label only stands in for it in messages. The size test
// must stay ahead of freexl_open, which allocates the grids.
SheetCells readXlsSheet(const QString& file, const QString& sheetName) {
    const QString label = sheetName.isEmpty() ? QStringLiteral("the first sheet") : sheetName;
    refuseLargeXls(file);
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
            // A sheet whose name cannot be read is passed over and does not fail the search.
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
    // What a .xls sheet can hold (BIFF8: 65536 rows, 256 columns), and what
    // was checked before freexl opened it.
    if (rows > kXlsMaxRows || columns > kXlsMaxColumns ||
        qint64(rows) * columns > kMaxSheetCells)
        throw AppError(QStringLiteral("The workbook cannot be read: its sheet claims %1 rows and "
                                      "%2 columns, more than the import reads.")
                           .arg(rows)
                           .arg(columns));
    SheetBuilder out(label);
    // Keeps the width the sheet claims, even when its last columns hold no text.
    out.widen(columns);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(x.h, r, c, &v);
            if (rc != FREEXL_OK) throw AppError(freexlReason(rc));
            // The two loops run row by row and left to right, which is the order put depends on.
            if (v.type != FREEXL_CELL_NULL) out.put(int(r), c, freexlCellText(v));
        }
    }
    return out.take();
}

// --- .xlsx -------------------------------------------------------------------

constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxColumns = 16384;  // XFD

QString xmlFault(const MemberXml& x) {
    return QStringLiteral("the workbook's part %1 is not valid XML (%2)")
        .arg(x.member(), x.errorText());
}

// Reads a member's XML through body, which takes the tokens it needs; a fault
// of its XML is an AppError, as is the member's damage, which is told first.
template <typename Body>
void readMemberXml(const ZipMembers& zip, const QString& member, Body&& body) {
    // The body may stop before the member's end, as readSharedStrings does; finish is called on
    // that way out too.
    MemberXml x(zip, member, kMaxXlsxMemberBytes);
    try {
        body(x);
    } catch (const AppError&) {
        // Called before the error is passed on: if finish throws, its own error replaces the one
        // caught, so damage to the member is reported ahead of what it caused.
        x.finish();
        throw;
    }
    x.finish();
    if (x.hasError()) throw AppError(xmlFault(x));
}

// The text of a string item (a shared text's <si>, a cell's <is>) just
// started, read to the item's end: its <t> elements joined, phonetic hints
// (<rPh>) left out. Without out the item is only passed over. False, the
// reading stopped there, once the text passes cap characters.
bool stringItemText(MemberXml& x, QString* out, qsizetype cap) {
    if (!out) {
        x.skipElement();
        return true;
    }
    // The depth once the item's own end tag has been read: an item started at depth 2 is over when
    // an end tag brings the depth to 1.
    const int end = x.depth() - 1;
    int phonetic = 0;  // the depth of the <rPh> being passed over
    while (x.read()) {
        const auto t = x.at().tokenType();
        if (t == QXmlStreamReader::EndElement) {
            // An <rPh> begun at depth 3 is over only when the depth falls to 2. The end of a <t>
            // inside it brings the depth back to 3, so the hint is still being passed over.
            if (x.depth() < phonetic) phonetic = 0;
            if (x.depth() == end) break;
        }
        if (t != QXmlStreamReader::StartElement) continue;
        if (x.at().name() == u"rPh" && phonetic == 0) {
            phonetic = x.depth();
        } else if (x.at().name() == u"t" && phonetic == 0) {
            QString run;
            // The cap holds for the whole item, not for each run: with 30 characters gathered and
            // a cap of 100, the next run may bring 70.
            if (!x.elementText(run, cap - out->size())) return false;
            *out += run;
        }
    }
    return true;
}

// Looks for d, m or y outside quoted text, square brackets and backslash escapes. "dd/mm/yyyy" and
// "h:mm" are dates, while "[Red]0.00" is not, although its colour name has a d. A code with hours
// or seconds only, such as "hh", gives false.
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

// What the sheet reader needs from the other parts: readWorkbookPart fills the first two fields
// and readStyles the third, both before the first cell is read.
struct XlsxBook {
    QString sheetMember;
    bool date1904 = false;
    QList<bool> dateStyles;  // by cellXfs index
};

// A target is relative to the xl folder unless it starts with a slash: "worksheets/sheet1.xml"
// becomes "xl/worksheets/sheet1.xml". "/xl/worksheets/sheet1.xml" only loses its slash, since the
// zip's member names have none.
QString xlsxTarget(const QString& target) {
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    QString t = target;
    while (t.startsWith(QLatin1String("./"))) t = t.mid(2);
    return QStringLiteral("xl/") + t;
}

// Finds the sheet in two steps: workbook.xml gives the relationship id of the wanted sheet, and
// the relationships part turns that id into the member that holds it.
void readWorkbookPart(const ZipMembers& zip, const QString& sheetName, XlsxBook& book) {
    QString relId;
    bool first = true;
    bool found = false;
    readMemberXml(zip, QStringLiteral("xl/workbook.xml"), [&](MemberXml& x) {
        while (x.read()) {
            const QXmlStreamReader& r = x.at();
            if (r.tokenType() != QXmlStreamReader::StartElement) continue;
            if (r.name() == QLatin1String("workbookPr")) {
                const auto v = r.attributes().value(QLatin1String("date1904"));
                book.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (r.name() == QLatin1String("sheet") && !found) {
                const QString name = r.attributes().value(QLatin1String("name")).toString();
                QString id;
                // The attribute is written with a namespace prefix, usually r:id, so it is found
                // by its local name whatever the prefix; sheetId has another local name and does
                // not match.
                for (const auto& at : r.attributes())
                    if (at.name() == QLatin1String("id")) id = at.value().toString();
                if (sheetName.isEmpty() ? first
                                        : name.compare(sheetName, Qt::CaseInsensitive) == 0) {
                    relId = id;
                    found = true;
                }
                first = false;
            }
        }
    });
    if (!found) {
        if (sheetName.isEmpty()) throw AppError(QStringLiteral("the workbook has no worksheet"));
        throw AppError(noSheetText(sheetName));
    }
    readMemberXml(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), [&](MemberXml& x) {
        while (x.read()) {
            const QXmlStreamReader& r = x.at();
            if (r.tokenType() != QXmlStreamReader::StartElement) continue;
            if (r.name() == QLatin1String("Relationship") &&
                r.attributes().value(QLatin1String("Id")) == relId)
                book.sheetMember =
                    xlsxTarget(r.attributes().value(QLatin1String("Target")).toString());
        }
    });
    if (book.sheetMember.isEmpty())
        throw AppError(
            QStringLiteral("the workbook does not say where its sheet %1 is").arg(sheetName));
}

// The shared texts of the given indexes (ascending, each once), read up to the
// last of them and no further: their texts, and the count of items read
// (short of the last index when the member holds fewer); the reading stops
// at a text past kMaxCellChars, whose index is then tooLong.
struct SharedTexts {
    QStringList texts;
    int read = 0;
    int tooLong = -1;
};

SharedTexts readSharedStrings(const ZipMembers& zip, const QList<int>& wanted) {
    SharedTexts out;
    // One text for each entry of wanted, in the same order, not one for each shared text of the
    // workbook.
    out.texts.resize(wanted.size());
    const QString member = QStringLiteral("xl/sharedStrings.xml");
    // Without the member the count stays 0, so the caller reports each index asked for as not
    // held.
    if (!zip.has(member)) return out;
    readMemberXml(zip, member, [&](MemberXml& x) {
        qsizetype k = 0;
        // For wanted 2 and 5, items 0 and 1 are skipped, 2 is read, 3 and 4 are skipped and 5 is
        // read; the loop then ends with a count of 6 and the rest of the member is left alone.
        while (k < wanted.size() && x.read()) {
            if (x.at().tokenType() != QXmlStreamReader::StartElement ||
                x.at().name() != QLatin1String("si"))
                continue;
            if (out.read == wanted.at(k)) {
                if (!stringItemText(x, &out.texts[k], kMaxCellChars)) {
                    out.tooLong = out.read;
                    return;
                }
                ++k;
            } else {
                stringItemText(x, nullptr, 0);
            }
            ++out.read;
        }
    });
    return out;
}

void readStyles(const ZipMembers& zip, XlsxBook& book) {
    const QString member = QStringLiteral("xl/styles.xml");
    // A workbook without styles leaves the list empty, and its numbers are then never taken for
    // dates.
    if (!zip.has(member)) return;
    readMemberXml(zip, member, [&](MemberXml& x) {
        // Number formats of the workbook's own, by id. In styles.xml they stand before cellXfs, so
        // they are known when the cell styles are read.
        QHash<int, bool> customDate;
        bool inCellXfs = false;
        while (x.read()) {
            const QXmlStreamReader& r = x.at();
            const auto t = r.tokenType();
            if (t == QXmlStreamReader::EndElement && r.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            if (t != QXmlStreamReader::StartElement) continue;
            if (r.name() == QLatin1String("numFmt")) {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                customDate.insert(
                    id,
                    isDateFormatCode(r.attributes().value(QLatin1String("formatCode")).toString()));
            } else if (r.name() == QLatin1String("cellXfs")) {
                // Other lists, such as cellStyleXfs, have <xf> elements too. Only those in cellXfs
                // are counted, because a cell's style number is a position in that list.
                inCellXfs = true;
            } else if (inCellXfs && r.name() == QLatin1String("xf")) {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                // Ids 14 to 22 are the built-in date and time formats and need no numFmt entry. An
                // id that is neither built-in nor listed as a date counts as a plain number.
                book.dateStyles << ((id >= 14 && id <= 22) || customDate.value(id, false));
            }
        }
    });
}

QString serialDateText(double serial, bool date1904) {
    // 2958465 is 31 December 9999 in the 1900 system. A serial outside the range is given as the
    // number it is, which also keeps the cast below within bounds.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) return PlainNumber(serial);
    const qint64 days = static_cast<qint64>(std::floor(serial));
    QDate d;
    // In the 1904 system serial 0 is 1 January 1904. In the 1900 system serial 59 is 28 February,
    // 61 is 1 March, and 60, the day that never was, comes out as 1 March too.
    if (date1904) d = QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was.
    else if (days < 61)
        d = QDate(1899, 12, 31).addDays(days);
    else
        d = QDate(1899, 12, 30).addDays(days);
    // For 45000.75 the fraction gives 64800 seconds, so the text is "2023-03-15 18:00:00".
    const qint64 secs = std::llround((serial - static_cast<double>(days)) * 86400.0);
    // Midnight is written as the date alone. A fraction that rounds up to a full 86400 seconds is
    // treated likewise and keeps its day, because QTime has no 24:00:00.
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
        // Letters count in base 26 with A as 1, so "AA" is 1 * 26 + 1 = 27, column 26 when counted
        // from 0. The limit is tested after every letter, so a long run of letters cannot
        // overflow.
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > kXlsxMaxColumns) return false;
        ++i;
    }
    // Refuses a text with letters only or with none at all.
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

// A cell that names a shared text, kept aside until the texts it names are
// read (after the sheet, so that only those are read).
struct SharedCell {
    int row = 0;  // 0-based
    int column = 0;
    int index = 0;
};

SheetCells readXlsxSheet(const QString& file, const QString& sheetName) {
    const ZipMembers zip(file);
    XlsxBook book;
    readWorkbookPart(zip, sheetName, book);
    readStyles(zip, book);
    const QString sheetLabel = sheetName.isEmpty() ? QStringLiteral("the first sheet") : sheetName;

    SheetBuilder out(sheetLabel);
    QList<SharedCell> shared;
    int row = 0;      // 1-based sheet row being read
    int column = -1;  // 0-based column of the cell being read
    // Reads row and column when it is called, so a message names the cell reached at that moment;
    // the loops below must keep both up to date.
    const auto where = [&]() {
        QString w = QStringLiteral("sheet %1, row %2").arg(sheetLabel).arg(row);
        if (column >= 0) w += QStringLiteral(", column %1").arg(SheetColumnLetters(column));
        return w;
    };
    const auto tooLong = [&]() {
        return AppError(QStringLiteral("The workbook cannot be read: %1 holds a text longer than "
                                       "%2 characters.")
                            .arg(where())
                            .arg(kMaxCellChars));
    };
    // Read here and not through readMemberXml, so that an XML fault can be reported with the row
    // and column reached.
    MemberXml x(zip, book.sheetMember, kMaxXlsxMemberBytes);
    try {
        bool inData = false;
        while (x.read()) {
            const QXmlStreamReader& r = x.at();
            const auto t = r.tokenType();
            if (t == QXmlStreamReader::EndElement && r.name() == QLatin1String("sheetData"))
                inData = false;
            if (t != QXmlStreamReader::StartElement) continue;
            if (r.name() == QLatin1String("sheetData")) {
                inData = true;
                continue;
            }
            if (!inData) continue;
            if (r.name() == QLatin1String("row")) {
                const auto rowRef = r.attributes().value(QLatin1String("r"));
                // A row without a number follows the one before it. A number that does not rise is
                // refused, because SheetBuilder and the later merge both rely on ascending rows.
                int next = row + 1;
                if (!rowRef.isEmpty()) {
                    bool ok = false;
                    next = rowRef.toInt(&ok);
                    if (!ok || next < 1 || next > kXlsxMaxRows || next <= row) {
                        // Cleared so that the message names the last row and not a cell in it.
                        column = -1;
                        throw AppError(QStringLiteral("The workbook cannot be read: %1 is followed "
                                                      "by row \"%2\", out of order or past row %3.")
                                           .arg(where(), rowRef.toString())
                                           .arg(kXlsxMaxRows));
                    }
                }
                row = next;
                column = -1;
                continue;
            }
            if (r.name() != QLatin1String("c") || row == 0) continue;
            const QXmlStreamAttributes attrs = r.attributes();
            const auto ref = attrs.value(QLatin1String("r"));
            // A cell without a reference stands right of the one before it. That path needs the
            // limit test of its own below, while parseCellRef already refuses columns past XFD.
            int col = column + 1;
            if (!ref.isEmpty()) {
                int refRow = 0;
                // The reference must name the current row and lie right of the last cell, the
                // order put needs.
                if (!parseCellRef(ref, &col, &refRow) || refRow != row || col <= column)
                    throw AppError(
                        QStringLiteral(
                            "The workbook cannot be read: %1 holds the cell reference \"%2\", "
                            "out of order or past XFD1048576.")
                            .arg(where(), ref.toString()));
            } else if (col >= kXlsxMaxColumns) {
                throw AppError(
                    QStringLiteral("The workbook cannot be read: %1 goes past column XFD.")
                        .arg(where()));
            }
            column = col;
            const QStringView type = attrs.value(QLatin1String("t"));
            // A cell without a style gives 0, the first entry of the cell styles.
            const int style = attrs.value(QLatin1String("s")).toInt();
            QString value;
            QString inlineText;
            bool hasInline = false;
            // The depth once the cell's own end tag has been read; the inner loop stops there and
            // leaves the next cell to the outer one.
            const int cellEnd = x.depth() - 1;
            while (x.read()) {
                const auto ct = r.tokenType();
                if (ct == QXmlStreamReader::StartElement) {
                    if (r.name() == QLatin1String("v")) {
                        value.clear();
                        if (!x.elementText(value, kMaxCellChars)) throw tooLong();
                    } else if (r.name() == QLatin1String("is")) {
                        inlineText.clear();
                        hasInline = true;
                        if (!stringItemText(x, &inlineText, kMaxCellChars)) throw tooLong();
                    }
                } else if (ct == QXmlStreamReader::EndElement && x.depth() == cellEnd) {
                    break;
                }
            }
            // A cell broken off by an XML fault is not stored; the fault is raised after the loop.
            if (x.hasError()) break;
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = value.trimmed().toInt(&ok);
                if (!ok || i < 0)
                    throw AppError(
                        QStringLiteral(
                            "The workbook cannot be read: %1 names a shared text it does not hold.")
                            .arg(where()));
                if (i >= kMaxSharedStrings)
                    throw AppError(
                        QStringLiteral("The workbook cannot be read: %1 names shared text "
                                       "%2, past the %3 the import reads.")
                            .arg(where())
                            .arg(i)
                            .arg(kMaxSharedStrings));
                // These cells go into out as empty texts, which its count leaves aside, so their
                // list needs the limit tested here.
                if (shared.size() >= kMaxSheetCells) throw tooManyCells(sheetLabel);
                shared << SharedCell{row - 1, col, i};
            } else if (type == QLatin1String("inlineStr")) {
                // An inline cell without an <is> element falls back to its <v>.
                text = hasInline ? inlineText : value;
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                // Formula results of type text and error values such as #N/A are taken as written.
                text = value;
            } else if (type == QLatin1String("b")) {
                if (!value.isEmpty())
                    text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                                 : QStringLiteral("FALSE");
            } else if (type == QLatin1String("d")) {
                // An ISO date keeps its first ten characters: "2024-03-05T10:00:00" becomes
                // "2024-03-05".
                text = value.left(10);
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double v = value.trimmed().toDouble(&ok);
                if (!ok)
                    throw AppError(
                        QStringLiteral(
                            "The workbook cannot be read: %1 holds \"%2\", not a number.")
                            .arg(where(), value));
                // A style number outside the list counts as no date, so the value is shown as a
                // plain number.
                const bool isDate =
                    style >= 0 && style < book.dateStyles.size() && book.dateStyles.at(style);
                text = isDate ? serialDateText(v, book.date1904) : PlainNumber(v);
            }
            // A shared text's column counts now, its text once read.
            out.put(row - 1, col, text);
        }
        if (x.hasError())
            throw AppError(QStringLiteral("The workbook cannot be read: %1: %2.")
                               .arg(where(), x.at().errorString()));
    } catch (const AppError&) {
        x.finish();
        throw;
    }
    x.finish();
    if (shared.isEmpty()) return out.take();

    QList<int> wanted;
    wanted.reserve(shared.size());
    for (const SharedCell& s : shared) wanted << s.index;
    // Cells naming 7, 2 and 7 leave 2 and 7: the order readSharedStrings steps through, with each
    // text read once.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const SharedTexts texts = readSharedStrings(zip, wanted);
    // The place of an index in wanted, and so of its text in texts. Each index asked for came from
    // shared, so the search hits it exactly.
    const auto slot = [&](int index) {
        return std::lower_bound(wanted.cbegin(), wanted.cend(), index) - wanted.cbegin();
    };
    for (const SharedCell& s : shared) {
        // Set again for where(), since the main loop left both at the sheet's last cell.
        row = s.row + 1;
        column = s.column;
        // The reading stopped at this index, and at least one cell names it, so in that case this
        // loop always ends in the error.
        if (s.index == texts.tooLong) throw tooLong();
        // Valid only when no text was too long: the reading then ended at the last index wanted or
        // at the member's end, so an index at or past the count is missing.
        if (texts.tooLong < 0 && s.index >= texts.read)
            throw AppError(
                QStringLiteral(
                    "The workbook cannot be read: %1 names a shared text it does not hold.")
                    .arg(where()));
    }
    // The cells read and the shared ones, put together again in sheet order.
    SheetCells direct = out.take();
    // A second builder counts the cells afresh, so the limit now covers the shared texts together
    // with the direct ones.
    SheetBuilder merged(sheetLabel);
    merged.widen(direct.columns);
    qsizetype next = 0;
    // Puts in the shared texts that stand before the given cell. The position next only moves
    // forward, which works because both lists are in sheet order.
    const auto sharedBefore = [&](int r, int c) {
        for (; next < shared.size() &&
               (shared[next].row < r || (shared[next].row == r && shared[next].column < c));
             ++next)
            merged.put(shared[next].row, shared[next].column,
                       texts.texts.at(slot(shared[next].index)));
    };
    for (const SheetCells::Row& r : direct.rows)
        for (int c = 0; c < r.cells.size(); ++c)
            if (!r.cells.at(c).isEmpty()) {
                // Empty cells in a direct row are only filling, possibly in the place of a shared
                // text, so they are passed over and never put.
                sharedBefore(r.index, c);
                merged.put(r.index, c, r.cells.at(c));
            }
    // No row number reaches this one, so all shared texts after the last direct cell are put in
    // here.
    sharedBefore(std::numeric_limits<int>::max(), 0);
    return merged.take();
}

SheetCells readSheetByKind(const QString& path, const QString& sheetName) {
    const QString file = path.trimmed();
    if (file.isEmpty() || !QFile::exists(file))
        throw AppError(QStringLiteral("The file %1 cannot be found.").arg(file));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("The file %1 cannot be opened: %2").arg(file, f.errorString()));
    const QByteArray head = f.read(4);
    f.close();
    // The contents decide, not the file's extension. These bytes mark any compound file; one
    // without a workbook stream is refused later by refuseLargeXls.
    if (head == QByteArray("\xD0\xCF\x11\xE0", 4)) return readXlsSheet(file, sheetName);
    if (head == QByteArray("PK\x03\x04", 4)) return readXlsxSheet(file, sheetName);
    throw AppError(QStringLiteral("The file %1 is not an .xls or .xlsx workbook.").arg(file));
}

}  // namespace

// A blank name stands for "Sheet1" here, not for the first sheet; ReadFirstSheet is the call for
// that.
SheetCells ReadWorkbookSheet(const QString& path, const QString& sheetName) {
    return readSheetByKind(
        path, sheetName.trimmed().isEmpty() ? QStringLiteral("Sheet1") : sheetName.trimmed());
}

SheetCells ReadFirstSheet(const QString& path) { return readSheetByKind(path, QString()); }

// A binary search, which relies on the rows being stored in ascending order. Rows without text are
// not stored, so a missing row and an empty one both give an empty list.
QStringList SheetCells::row(int index) const {
    const auto at = std::lower_bound(rows.cbegin(), rows.cend(), index,
                                     [](const Row& r, int i) { return r.index < i; });
    return at != rows.cend() && at->index == index ? at->cells : QStringList();
}

QString SheetColumnLetters(int column) {
    QString out;
    // There is no zero digit, hence the c - 1: column 26 starts as 27, gives A and leaves 26 / 26
    // = 1, which gives the second A of "AA".
    for (int c = column + 1; c > 0; c = (c - 1) / 26) out.prepend(QChar(u'A' + (c - 1) % 26));
    return out;
}
