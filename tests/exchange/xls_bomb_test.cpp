// The .xls pre-check reads a compound file in time and memory of the file's
// own size, however its directory is made.
#include "common/xls_sheet.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <iostream>

#include "db/app_error.h"

namespace {

void putLe16(QByteArray& b, int at, quint16 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void putLe32(QByteArray& b, int at, quint32 v) {
    putLe16(b, at, quint16(v & 0xFFFF));
    putLe16(b, at + 2, quint16(v >> 16));
}

qint64 statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A compound file of about 1 MB (512-byte sectors): 16 FAT sectors, a
// directory of 1000 sectors whose 3999 entries are all streams named
// Workbook starting at one chain of 1024 sectors (512 KB). Read entry by
// entry, it holds 2 GB of streams.
QByteArray compoundBomb() {
    constexpr quint32 kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kFree = 0xFFFFFFFF;
    constexpr int kFat = 16, kDir = 1000, kData = 1024, kSectors = kFat + kDir + kData;
    QByteArray b(512 * (1 + kSectors), '\0');
    const char magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    for (int i = 0; i < 8; ++i) b[i] = magic[i];
    putLe16(b, 0x18, 0x3E);
    putLe16(b, 0x1A, 3);
    putLe16(b, 0x1C, 0xFFFE);
    putLe16(b, 0x1E, 9);
    putLe16(b, 0x20, 6);
    putLe32(b, 0x2C, kFat);
    putLe32(b, 0x30, kFat);  // the directory's first sector
    putLe32(b, 0x38, 4096);
    putLe32(b, 0x3C, kEnd);
    putLe32(b, 0x44, kEnd);
    for (int i = 0; i < 109; ++i) putLe32(b, 0x4C + 4 * i, i < kFat ? quint32(i) : kFree);
    auto sector = [](int s) { return 512 * (s + 1); };
    // The FAT: its own sectors, then the directory's chain, then the data's.
    auto fat = [&](int s, quint32 next) { putLe32(b, sector(s / 128) + 4 * (s % 128), next); };
    for (int s = 0; s < kFat; ++s) fat(s, kFatSect);
    for (int s = kFat; s < kFat + kDir; ++s) fat(s, s + 1 < kFat + kDir ? quint32(s + 1) : kEnd);
    for (int s = kFat + kDir; s < kSectors; ++s) fat(s, s + 1 < kSectors ? quint32(s + 1) : kEnd);
    auto entry = [&](int i, const QString& name, int type, quint32 start, quint32 size) {
        const int at = sector(kFat) + 128 * i;
        for (int c = 0; c < name.size(); ++c) putLe16(b, at + 2 * c, name.at(c).unicode());
        putLe16(b, at + 64, quint16(2 * (name.size() + 1)));
        b[at + 66] = char(type);
        putLe32(b, at + 68, kFree);
        putLe32(b, at + 72, kFree);
        putLe32(b, at + 76, kFree);
        putLe32(b, at + 116, start);
        putLe32(b, at + 120, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, kEnd, 0);
    for (int i = 1; i < kDir * 4; ++i)
        entry(i, QStringLiteral("Workbook"), 2, kFat + kDir, 512 * kData);
    return b;
}

}  // namespace

TEST(XlsPreCheck, ACompoundFileBombIsRefusedQuicklyInLittleMemory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bomb.xls"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(compoundBomb());
    }
    EXPECT_LT(QFile(path).size(), 1100 * 1024);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1);
    clear.close();
    const qint64 before = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    try {
        ReadFirstSheet(path);
        ADD_FAILURE() << "read";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("not a readable .xls workbook")))
            << e.text().toStdString();
    }
    const qint64 ms = t.elapsed();
    const qint64 grew = statusKb("VmHWM:") - before;
    std::cout << "[ bomb     ] refused in " << ms << " ms, peak grew " << grew / 1024 << " MB"
              << std::endl;
    EXPECT_LT(ms, 1000);
    EXPECT_LT(grew, 100 * 1024);
}
