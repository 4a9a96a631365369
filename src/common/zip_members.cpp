#include "common/zip_members.h"

#include <zlib.h>

#include <optional>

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

namespace {

constexpr qsizetype kPiece = 64 * 1024;

}  // namespace

struct ZipMembers::Reader::State {
    const ZipMembers* zip = nullptr;
    Entry e;
    QString name;
    qint64 maxBytes = 0;
    qint64 at = 0;  // where the next packed byte is in the file
    quint64 packedLeft = 0;
    QByteArray in;  // packed bytes not inflated yet
    z_stream z{};
    bool inflating = false;
    quint64 total = 0;
    uLong crc = 0;
    bool done = false;
    std::optional<AppError> fault;

    AppError damaged() const {
        return AppError(QStringLiteral("the workbook's part %1 is damaged").arg(name));
    }
    AppError tooLarge() const {
        return AppError(QStringLiteral("the workbook's part %1 is larger than %2 MiB unpacked")
                            .arg(name)
                            .arg(maxBytes / (1024 * 1024)));
    }
    // Up to n packed bytes from the file into to.
    void readPacked(char* to, qint64 n) {
        QFile& f = zip->file_;
        if (!f.seek(at) || f.read(to, n) != n) throw damaged();
        at += n;
        packedLeft -= static_cast<quint64>(n);
    }
};

ZipMembers::Reader::Reader(const ZipMembers& zip, const QString& name, qint64 maxBytes)
    : s_(std::make_unique<State>()) {
    State& s = *s_;
    const auto it = zip.entries_.constFind(name.toLower());
    if (it == zip.entries_.cend())
        throw AppError(QStringLiteral("the workbook has no part %1").arg(name));
    s.zip = &zip;
    s.e = *it;
    s.name = name;
    s.maxBytes = maxBytes;
    const Entry& e = s.e;
    // Sizes of 0xFFFFFFFF mean a zip64 record, which no sheet of this size needs.
    if (e.unpacked > static_cast<quint64>(maxBytes)) throw s.tooLarge();
    if (e.flags & 1)
        throw AppError(QStringLiteral("the workbook's part %1 is encrypted").arg(name));
    if (e.method != 0 && e.method != 8)
        throw AppError(
            QStringLiteral("the workbook's part %1 is packed in a way not read here").arg(name));
    QFile& f = zip.file_;
    if (e.packed > static_cast<quint64>(f.size()) || !f.seek(static_cast<qint64>(e.offset)))
        throw s.damaged();
    const QByteArray local = f.read(30);
    if (local.size() != 30 || local.left(4) != QByteArray("PK\x03\x04", 4)) throw s.damaged();
    s.at = static_cast<qint64>(e.offset) + 30 + zipLe(local, 26, 2) + zipLe(local, 28, 2);
    s.packedLeft = e.packed;
    if (s.at + static_cast<qint64>(e.packed) > f.size()) throw s.damaged();
    if (e.method == 0 && e.packed != e.unpacked) throw s.damaged();
    if (e.method == 8) {
        if (inflateInit2(&s.z, -MAX_WBITS) != Z_OK) throw s.damaged();
        s.inflating = true;
    }
}

ZipMembers::Reader::~Reader() {
    if (s_->inflating) inflateEnd(&s_->z);
}

qsizetype ZipMembers::Reader::pull(char* to, qsizetype room) {
    State& s = *s_;
    if (s.fault) throw *s.fault;
    if (s.done) return 0;
    try {
        qsizetype got = 0;
        bool ended = false;
        if (s.e.method == 0) {
            const qint64 n = static_cast<qint64>(std::min<quint64>(room, s.packedLeft));
            s.readPacked(to, n);
            got = n;
            ended = s.packedLeft == 0;
        } else {
            int rc = Z_OK;
            while (got == 0 && !ended) {
                if (s.z.avail_in == 0 && s.packedLeft > 0) {
                    s.in.resize(static_cast<qsizetype>(std::min<quint64>(kPiece, s.packedLeft)));
                    s.readPacked(s.in.data(), s.in.size());
                    s.z.next_in = reinterpret_cast<Bytef*>(s.in.data());
                    s.z.avail_in = static_cast<uInt>(s.in.size());
                }
                s.z.next_out = reinterpret_cast<Bytef*>(to);
                s.z.avail_out = static_cast<uInt>(room);
                rc = inflate(&s.z, Z_NO_FLUSH);
                got = room - s.z.avail_out;
                ended = rc == Z_STREAM_END;
                // No way on: bad data, or the packed bytes ran out before the end.
                if (!ended && got == 0 &&
                    (rc == Z_BUF_ERROR ? s.z.avail_in == 0 && s.packedLeft == 0 : rc != Z_OK))
                    throw s.damaged();
            }
        }
        s.total += static_cast<quint64>(got);
        // What it really inflates to, whatever its directory entry says.
        if (s.total > static_cast<quint64>(s.maxBytes)) throw s.tooLarge();
        s.crc = crc32(s.crc, reinterpret_cast<const Bytef*>(to), static_cast<uInt>(got));
        if (ended) {
            if (s.total != s.e.unpacked || s.crc != s.e.crc) throw s.damaged();
            s.done = true;
        }
        return got;
    } catch (const AppError& e) {
        s.fault = e;
        throw;
    }
}

QByteArray ZipMembers::Reader::next() {
    QByteArray piece(kPiece, Qt::Uninitialized);
    qsizetype got = 0;
    // A stored member ends on a piece of its own; an inflated one may give
    // nothing for a while.
    do got = pull(piece.data(), piece.size());
    while (got == 0 && !s_->done);
    piece.truncate(got);
    return piece;
}

void ZipMembers::Reader::skipRest() {
    QByteArray scratch(kPiece, Qt::Uninitialized);
    while (!s_->done) pull(scratch.data(), scratch.size());
}

QByteArray ZipMembers::read(const QString& name, qint64 maxBytes) const {
    Reader r(*this, name, maxBytes);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(entries_.value(name.toLower()).unpacked));
    for (QByteArray piece = r.next(); !piece.isEmpty(); piece = r.next()) out += piece;
    return out;
}
