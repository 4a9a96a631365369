#include "common/zip_members.h"

#include <zlib.h>

#include "db/app_error.h"

namespace {

quint32 zipLe(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uchar>(b.at(at + i));
    return v;
}

AppError notAZip() { return AppError(QStringLiteral("the file is not a readable .xlsx workbook")); }

}  // namespace

ZipMembers::ZipMembers(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly)) throw notAZip();
    const qint64 size = file_.size();
    // The end record sits in the last 22 bytes plus a comment of up to 64 KiB.
    const qint64 tail = std::min<qint64>(size, 22 + 65535);
    file_.seek(size - tail);
    const QByteArray end = file_.read(tail);
    const qsizetype at = end.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (at < 0 || at + 22 > end.size()) throw notAZip();
    const quint32 count = zipLe(end, at + 10, 2);
    const quint32 dirSize = zipLe(end, at + 12, 4);
    const quint32 dirOffset = zipLe(end, at + 16, 4);
    if (static_cast<qint64>(dirOffset) + dirSize > size) throw notAZip();
    file_.seek(dirOffset);
    const QByteArray dir = file_.read(dirSize);
    if (dir.size() != static_cast<qsizetype>(dirSize)) throw notAZip();
    qsizetype p = 0;
    for (quint32 i = 0; i < count; ++i) {
        if (p + 46 > dir.size() || dir.mid(p, 4) != QByteArray("PK\x01\x02", 4)) throw notAZip();
        Entry e;
        e.flags = static_cast<quint16>(zipLe(dir, p + 8, 2));
        e.method = static_cast<quint16>(zipLe(dir, p + 10, 2));
        e.crc = zipLe(dir, p + 16, 4);
        e.packed = zipLe(dir, p + 20, 4);
        e.unpacked = zipLe(dir, p + 24, 4);
        const quint32 nameLen = zipLe(dir, p + 28, 2);
        const quint32 extraLen = zipLe(dir, p + 30, 2);
        const quint32 commentLen = zipLe(dir, p + 32, 2);
        e.offset = zipLe(dir, p + 42, 4);
        if (p + 46 + nameLen > dir.size()) throw notAZip();
        e.name = QString::fromUtf8(dir.mid(p + 46, nameLen));
        entries_.insert(e.name.toLower(), e);
        order_ << e.name;
        p += 46 + nameLen + extraLen + commentLen;
    }
}

bool ZipMembers::has(const QString& name) const { return entries_.contains(name.toLower()); }

QByteArray ZipMembers::read(const QString& name, qint64 maxBytes) const {
    const auto it = entries_.constFind(name.toLower());
    if (it == entries_.cend())
        throw AppError(QStringLiteral("the workbook has no part %1").arg(name));
    const Entry& e = *it;
    const auto damaged = [&] {
        return AppError(QStringLiteral("the workbook's part %1 is damaged").arg(name));
    };
    const auto tooLarge = [&] {
        return AppError(QStringLiteral("the workbook's part %1 is larger than %2 MiB unpacked")
                            .arg(name)
                            .arg(maxBytes / (1024 * 1024)));
    };
    // Sizes of 0xFFFFFFFF mean a zip64 record, which no sheet of this size needs.
    if (e.unpacked > static_cast<quint64>(maxBytes)) throw tooLarge();
    if (e.flags & 1)
        throw AppError(QStringLiteral("the workbook's part %1 is encrypted").arg(name));
    if (e.method != 0 && e.method != 8)
        throw AppError(
            QStringLiteral("the workbook's part %1 is packed in a way not read here").arg(name));
    if (e.packed > static_cast<quint64>(file_.size()) || !file_.seek(static_cast<qint64>(e.offset)))
        throw damaged();
    const QByteArray local = file_.read(30);
    if (local.size() != 30 || local.left(4) != QByteArray("PK\x03\x04", 4)) throw damaged();
    if (!file_.seek(static_cast<qint64>(e.offset) + 30 + zipLe(local, 26, 2) + zipLe(local, 28, 2)))
        throw damaged();
    const QByteArray packed = file_.read(static_cast<qint64>(e.packed));
    if (packed.size() != static_cast<qsizetype>(e.packed)) throw damaged();
    QByteArray out;
    if (e.method == 0) {
        out = packed;
    } else {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw damaged();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        z.avail_in = static_cast<uInt>(packed.size());
        out.resize(
            static_cast<qsizetype>(std::min<quint64>(e.unpacked, static_cast<quint64>(maxBytes))) +
            1);
        int rc = Z_OK;
        qsizetype have = 0;
        while (rc == Z_OK) {
            if (have == out.size()) {
                // Grows only while within the limit: a member that lies
                // about its size still stops there.
                if (out.size() > maxBytes) break;
                out.resize(std::min<qsizetype>(out.size() * 2, maxBytes + 1));
            }
            z.next_out = reinterpret_cast<Bytef*>(out.data() + have);
            z.avail_out = static_cast<uInt>(out.size() - have);
            rc = inflate(&z, Z_NO_FLUSH);
            have = out.size() - z.avail_out;
        }
        inflateEnd(&z);
        if (have > maxBytes) throw tooLarge();
        if (rc != Z_STREAM_END) throw damaged();
        out.resize(have);
    }
    if (out.size() != static_cast<qsizetype>(e.unpacked)) throw damaged();
    if (crc32(0L, reinterpret_cast<const Bytef*>(out.constData()), static_cast<uInt>(out.size())) !=
        e.crc)
        throw damaged();
    return out;
}
