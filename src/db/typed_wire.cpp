/*
 * Encodes and decodes both directions of the exchange with the typed reader. The request goes
 * through QDataStream as one block; the reply is a run of tagged parts, appended to a byte array
 * on one side and pulled from a Source on the other. Each Append function and its Read counterpart
 * must keep the same order and number widths, since nothing in the bytes describes the layout
 * beyond the tags.
 */
#include "db/typed_wire.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>

namespace typed_wire {

namespace {

constexpr quint32 kRequestStamp = 0x54525131;  // a request of this format
// Fixed on both ends, so the encoding does not follow the default of the Qt library in use.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

template <typename T>
void appendNumber(QByteArray& out, T n) {
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
}

// The length is in bytes, not characters: "abc" is written as 6 and then 6 bytes of UTF-16.
void appendText(QByteArray& out, const QString& s) {
    appendNumber(out, quint32(s.size() * sizeof(QChar)));
    out.append(reinterpret_cast<const char*>(s.utf16()), s.size() * qsizetype(sizeof(QChar)));
}

// Copied with memcpy because the bytes may lie at any address, not only at one aligned for T.
template <typename T>
T readNumber(Source& in) {
    T n;
    std::memcpy(&n, in.take(sizeof n), sizeof n);
    return n;
}

QString readText(Source& in) {
    const quint32 bytes = readNumber<quint32>(in);
    // Never a null text: a text the engine gave, even empty, is not Null.
    if (bytes == 0) return QString(QLatin1String(""));
    const char* p = in.take(bytes);
    return QString(reinterpret_cast<const QChar*>(p), qsizetype(bytes / sizeof(QChar)));
}

}  // namespace

QByteArray EncodeRequest(const Request& r) {
    QVariantList params;
    params.reserve(r.params.size());
    for (QVariant v : r.params) {
        // A value QDataStream cannot carry goes as BindSqliteValue binds it: its text.
        if (v.isValid() && !v.metaType().hasRegisteredDataStreamOperators())
            v = v.isNull() ? QVariant() : QVariant(v.toString());
        params << v;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kRequestStamp << r.parent << r.file << r.statement << params;
    return bytes;
}

// False when the bytes are cut short, carry another stamp or have something left over. r may be
// partly filled by then, so it is of use only after true.
bool DecodeRequest(const QByteArray& bytes, Request& r) {
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint32 stamp = 0;
    in >> stamp >> r.parent >> r.file >> r.statement >> r.params;
    return in.status() == QDataStream::Ok && stamp == kRequestStamp && in.atEnd();
}

void AppendColumns(QByteArray& out, const QStringList& names) {
    out.append(char(kColumns));
    appendNumber(out, quint32(names.size()));
    for (const QString& n : names) appendText(out, n);
}

// Bytes are handled ahead of the null test: a null QByteArray goes as a blob of length 0, which
// ReadValue gives back as a null QByteArray.
void AppendValue(QByteArray& out, const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::LongLong:
            out.append(char(kInteger));
            appendNumber(out, qint64(v.toLongLong()));
            return;
        case QMetaType::Double:
            out.append(char(kReal));
            appendNumber(out, v.toDouble());
            return;
        case QMetaType::QByteArray: {
            // Refers to the bytes inside the variant, so that a large blob is not converted or
            // copied before it is appended.
            const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
            out.append(char(kBlob));
            appendNumber(out, quint32(b.size()));
            out.append(b);
            return;
        }
        default:
            break;
    }
    if (!v.isValid() || v.isNull()) {
        out.append(char(kNull));
        return;
    }
    out.append(char(kText));
    appendText(out, v.toString());
}

void AppendFailure(QByteArray& out, int code, const QString& text) {
    out.append(char(kFailure));
    appendNumber(out, qint32(code));
    appendText(out, text);
}

quint8 ReadPart(Source& in) { return readNumber<quint8>(in); }

QStringList ReadColumns(Source& in) {
    const quint32 n = readNumber<quint32>(in);
    QStringList names;
    for (quint32 i = 0; i < n; ++i) names << readText(in);
    return names;
}

QVariant ReadValue(Source& in) {
    switch (readNumber<quint8>(in)) {
        case kNull:
            // A null that still has the type QString, unlike an invalid QVariant.
            return QVariant(QMetaType::fromType<QString>());
        case kInteger:
            return QVariant(qlonglong(readNumber<qint64>(in)));
        case kReal:
            return QVariant(readNumber<double>(in));
        case kText:
            return QVariant(readText(in));
        case kBlob: {
            const quint32 bytes = readNumber<quint32>(in);
            // Empty bytes are SQLite's null pointer, as the driver reads them.
            if (bytes == 0) return QVariant(QByteArray());
            return QVariant(QByteArray(in.take(bytes), qsizetype(bytes)));
        }
        default:
            // broken does not return, so no value is needed after an unknown tag.
            in.broken();
    }
}

void ReadFailure(Source& in, int* code, QString* text) {
    *code = readNumber<qint32>(in);
    *text = readText(in);
}

}  // namespace typed_wire
