/*
 * Converts text to and from an 8-bit code page through one table shared by the whole process. The
 * table is built on first use as Windows-1252 and replaced when SetTextCodePage names another
 * page. iconv is needed only while a table is built; the conversions themselves are look-ups, by
 * byte in one direction and by code point in the other.
 */
#include "common/code_page.h"

#include <iconv.h>

#include <QHash>
#include <array>
#include <cerrno>

#include "db/app_error.h"

namespace {

struct Table {
    QString name;
    std::array<char32_t, 256> toUnicode{};
    QHash<char32_t, uchar> fromUnicode;
};

// Both directions of the code page, built once from iconv byte by byte.
Table buildTable(const QString& name) {
    iconv_t cd = iconv_open("UTF-32LE", name.toLatin1().constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw AppError(QStringLiteral("Unknown code page %1").arg(name));
    Table t;
    t.name = name;
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[8] = {};
        char* ip = &in;
        char* op = reinterpret_cast<char*>(out);
        size_t il = 1, ol = sizeof out;
        // Puts the converter back in its initial state, so a byte that failed cannot affect the
        // next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        // A byte counts as defined only when it yields exactly one UTF-32 unit. U+FFFD stays out
        // of the reverse map here, so text read from an undefined byte is written back as "?".
        if (r == static_cast<size_t>(-1) || sizeof out - ol != 4) {
            t.toUnicode[b] = 0xFFFD;
            continue;
        }
        const char32_t u = out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t(out[3]) << 24);
        t.toUnicode[b] = u;
        // When two bytes mean the same character, the lower byte is the one written.
        if (!t.fromUnicode.contains(u)) t.fromUnicode.insert(u, static_cast<uchar>(b));
        ++defined;
    }
    iconv_close(cd);
    // A multi-byte code page would leave most single bytes undefined.
    if (defined < 128) throw AppError(QStringLiteral("%1 is not an 8-bit code page").arg(name));
    return t;
}

Table& current() {
    static Table t = buildTable(QStringLiteral("WINDOWS-1252"));
    return t;
}

}  // namespace

void SetTextCodePage(const QString& iconvName) {
    const QString name =
        iconvName.trimmed().isEmpty() ? QStringLiteral("WINDOWS-1252") : iconvName.trimmed();
    if (name.compare(current().name, Qt::CaseInsensitive) == 0) return;
    // The new table is complete before it is assigned, so a name that throws leaves the previous
    // page in force.
    current() = buildTable(name);
}

QString TextCodePage() { return current().name; }

QByteArray ToCodePage(const QString& text) {
    const Table& t = current();
    QByteArray out;
    out.reserve(text.size());
    // Going by code points makes a character outside the BMP one "?" and not two.
    for (const char32_t u : text.toUcs4()) {
        const auto it = t.fromUnicode.constFind(u);
        out.append(it == t.fromUnicode.cend() ? '?' : static_cast<char>(it.value()));
    }
    return out;
}

QString FromCodePage(const QByteArray& bytes) {
    const Table& t = current();
    std::u32string s;
    s.reserve(bytes.size());
    for (const char c : bytes) s.push_back(t.toUnicode[static_cast<uchar>(c)]);
    return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
}
