#include "common/xlsx_numbers.h"

#include <zlib.h>

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <charconv>
#include <limits>
#include <system_error>

#include "common/zip_members.h"
#include "db/app_error.h"

namespace {

// Bounds of what an export of this program can hold.
constexpr qint64 kLargestWorkbookPart = qint64(1) << 30;

void putLe16(QByteArray& out, quint32 v) {
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
void putLe32(QByteArray& out, quint32 v) {
    putLe16(out, v & 0xffff);
    putLe16(out, v >> 16);
}

QByteArray rawDeflate(const QByteArray& data) {
    z_stream s{};
    if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw AppError(QStringLiteral("cannot pack the workbook"));
    QByteArray out;
    out.resize(qsizetype(deflateBound(&s, uLong(data.size()))));
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int rc = deflate(&s, Z_FINISH);
    const uLong written = s.total_out;
    deflateEnd(&s);
    if (rc != Z_STREAM_END) throw AppError(QStringLiteral("cannot pack the workbook"));
    out.truncate(qsizetype(written));
    return out;
}

// A worksheet's XML with each cell value in its shortest form.
QByteArray tidySheet(const QByteArray& xml) {
    static const QRegularExpression value(QStringLiteral("<v>([^<]*)</v>"));
    const QString text = QString::fromUtf8(xml);
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    for (auto it = value.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(at, m.capturedStart(1) - at);
        out += QString::fromLatin1(ShortestNumberText(m.captured(1).toLatin1()));
        at = m.capturedEnd(1);
    }
    out += QStringView(text).mid(at);
    return out.toUtf8();
}

}  // namespace

QByteArray ShortestNumberText(const QByteArray& text) {
    // Only a figure with a fraction or an exponent can carry a tail.
    if (!text.contains('.') && !text.contains('E') && !text.contains('e')) return text;
    double v = 0;
    const char* end = text.constData() + text.size();
    const auto [p, ec] = std::from_chars(text.constData(), end, v);
    if (ec != std::errc() || p != end) return text;
    char buf[64];
    // Plain digits where they are the shorter form, else the exponent form.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (r.ec != std::errc()) return text;
    const QByteArray shortest(buf, r.ptr - buf);
    return shortest.size() < text.size() ? shortest : text;
}

void TidyWorkbookNumbers(const QString& path) {
    QByteArray archive, directory;
    quint16 count = 0;
    {
        const ZipMembers zip(path);
        static const QRegularExpression sheet(QStringLiteral("^xl/worksheets/sheet[0-9]+\\.xml$"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (const QString& name : zip.names()) {
            QByteArray data = zip.read(name, kLargestWorkbookPart);
            if (sheet.match(name).hasMatch()) data = tidySheet(data);
            const QByteArray packed = rawDeflate(data);
            const QByteArray n = name.toUtf8();
            const quint32 crc = quint32(
                crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
            if (archive.size() > std::numeric_limits<quint32>::max() - packed.size() - 1024)
                throw AppError(QStringLiteral("the workbook is too large"));
            const quint32 offset = quint32(archive.size());
            // 1 January 1980, 00:00, as the library dates its members.
            const quint32 dosTime = 0, dosDate = (1 << 5) | 1;
            putLe32(archive, 0x04034b50);
            putLe16(archive, 20);
            putLe16(archive, 0);
            putLe16(archive, 8);
            putLe16(archive, dosTime);
            putLe16(archive, dosDate);
            putLe32(archive, crc);
            putLe32(archive, quint32(packed.size()));
            putLe32(archive, quint32(data.size()));
            putLe16(archive, quint32(n.size()));
            putLe16(archive, 0);
            archive += n;
            archive += packed;

            putLe32(directory, 0x02014b50);
            putLe16(directory, 20);
            putLe16(directory, 20);
            putLe16(directory, 0);
            putLe16(directory, 8);
            putLe16(directory, dosTime);
            putLe16(directory, dosDate);
            putLe32(directory, crc);
            putLe32(directory, quint32(packed.size()));
            putLe32(directory, quint32(data.size()));
            putLe16(directory, quint32(n.size()));
            putLe16(directory, 0);
            putLe16(directory, 0);
            putLe16(directory, 0);
            putLe16(directory, 0);
            putLe32(directory, 0);
            putLe32(directory, offset);
            directory += n;
            ++count;
        }
    }
    const quint32 directoryAt = quint32(archive.size());
    archive += directory;
    putLe32(archive, 0x06054b50);
    putLe16(archive, 0);
    putLe16(archive, 0);
    putLe16(archive, count);
    putLe16(archive, count);
    putLe32(archive, quint32(directory.size()));
    putLe32(archive, directoryAt);
    putLe16(archive, 0);
    // The same file, so it stays its owner's alone.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(archive) != archive.size() ||
        !f.flush())
        throw AppError(QStringLiteral("cannot write the workbook"));
}
