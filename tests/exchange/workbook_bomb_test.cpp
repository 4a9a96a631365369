// Small hostile workbooks are read, or refused, in time and memory of what
// the reader keeps: the .xls pre-check whatever a compound file's directory
// claims, the .xlsx reader whatever its members' XML is made of.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <zlib.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <iostream>

#include "common/xls_sheet.h"
#include "db/app_error.h"

namespace {

// Writes the low byte first over bytes that are already there: 0xFFFE becomes FE FF. The array
// must already reach past at + 1, which is why compoundBomb sizes its file before filling it in.
void bombLe16(QByteArray& b, int at, quint16 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void bombLe32(QByteArray& b, int at, quint32 v) {
    bombLe16(b, at, quint16(v & 0xFFFF));
    bombLe16(b, at + 2, quint16(v >> 16));
}

// The field must include its colon. From a line such as "VmRSS:   5120 kB" the name is cut, the
// padding trimmed and the first word taken, giving 5120. A file that does not open or a field that
// is not found gives -1.
qint64 statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The CPU time and the growth of the peak resident memory of work, the peak
// reset first and the heap's free pages given back, so that work cannot grow
// into memory the process already holds (CPU time rather than the clock's,
// so that a loaded machine does not fail it).
struct Cost {
    qint64 cpuMs = 0;
    qint64 peakMb = 0;
};

// User and system time are added up over all threads of the process, so work handed to another
// thread is counted too.
qint64 cpuMsNow() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

Cost costOf(const std::function<void()>& work) {
    // Must come before VmRSS is read: free pages still counted as resident would raise the
    // starting point and hide growth that reuses them.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 makes the kernel set VmHWM back to the current resident size; without it a peak
    // left by an earlier test or case would be charged to this work.
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) ADD_FAILURE() << "clear_refs";
    // QFile buffers the single byte, so it is the close that hands it to the kernel. It has to
    // happen before the readings below.
    clear.close();
    const qint64 rss = statusKb("VmRSS:");
    const qint64 cpu = cpuMsNow();
    work();
    // Braced values are evaluated left to right, so the CPU time is taken before /proc is read
    // again. Both readings are in kB, hence the division for MB, which drops the fraction.
    return {cpuMsNow() - cpu, (statusKb("VmHWM:") - rss) / 1024};
}

// A compound file of about 1 MB (512-byte sectors): 16 FAT sectors, a
// directory of 1000 sectors whose 3999 entries are all streams named
// Workbook starting at one chain of 1024 sectors (512 KB). Read entry by
// entry, it holds 2 GB of streams.
QByteArray compoundBomb() {
    constexpr quint32 kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kFree = 0xFFFFFFFF;
    constexpr int kFat = 16, kDir = 1000, kData = 1024, kSectors = kFat + kDir + kData;
    // One header sector and 2040 others make 1,044,992 bytes. The zero fill also serves as the
    // content of the data sectors and as the terminators of the entry names.
    QByteArray b(512 * (1 + kSectors), '\0');
    const char magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    for (int i = 0; i < 8; ++i) b[i] = magic[i];
    bombLe16(b, 0x18, 0x3E);
    bombLe16(b, 0x1A, 3);
    bombLe16(b, 0x1C, 0xFFFE);
    bombLe16(b, 0x1E, 9);
    bombLe16(b, 0x20, 6);
    // The header has to agree with the layout: FAT sectors are numbered 0 to 15, so the directory
    // starts at sector 16, the same number as their count.
    bombLe32(b, 0x2C, kFat);
    bombLe32(b, 0x30, kFat);  // the directory's first sector
    // Streams below this size would belong to the mini stream. The 512 KB streams are far above
    // it, so they are followed through the FAT, and no mini FAT is given.
    bombLe32(b, 0x38, 4096);
    bombLe32(b, 0x3C, kEnd);
    bombLe32(b, 0x44, kEnd);
    // The header has room for 109 FAT sector numbers and only 16 are used, so no further list of
    // them is needed; the unused places are marked free.
    for (int i = 0; i < 109; ++i) bombLe32(b, 0x4C + 4 * i, i < kFat ? quint32(i) : kFree);
    // The header takes the first 512 bytes, so sector 0 starts at 512 and sector 16 at 8704.
    auto sector = [](int s) { return 512 * (s + 1); };
    // The FAT: its own sectors, then the directory's chain, then the data's.
    auto fat = [&](int s, quint32 next) { bombLe32(b, sector(s / 128) + 4 * (s % 128), next); };
    for (int s = 0; s < kFat; ++s) fat(s, kFatSect);
    // Each sector links to the next and the last one to the end mark, here 16 to 17 and so on up
    // to 1015.
    for (int s = kFat; s < kFat + kDir; ++s) fat(s, s + 1 < kFat + kDir ? quint32(s + 1) : kEnd);
    for (int s = kFat + kDir; s < kSectors; ++s) fat(s, s + 1 < kSectors ? quint32(s + 1) : kEnd);
    // Entries are 128 bytes, four to a sector, and can be addressed straight through since the
    // directory's sectors lie side by side: entry 1 is at 8704 + 128 = 8832.
    auto entry = [&](int i, const QString& name, int type, quint32 start, quint32 size) {
        const int at = sector(kFat) + 128 * i;
        for (int c = 0; c < name.size(); ++c) bombLe16(b, at + 2 * c, name.at(c).unicode());
        // The length is in bytes and includes the terminator: "Workbook" gives 2 * 9 = 18.
        bombLe16(b, at + 64, quint16(2 * (name.size() + 1)));
        b[at + 66] = char(type);
        // The left, right and child links all lead nowhere, the root's included, so the streams
        // are found only by going through the directory in order.
        bombLe32(b, at + 68, kFree);
        bombLe32(b, at + 72, kFree);
        bombLe32(b, at + 76, kFree);
        bombLe32(b, at + 116, start);
        bombLe32(b, at + 120, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, kEnd, 0);
    // Entry 0 is the root, so these are 1 to 3999. They all start at sector 1016 and claim 524,288
    // bytes each, the whole length of the shared chain.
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
        // The inner scope closes the file, so all its bytes are on disk before its size is checked
        // and the reader opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(compoundBomb());
    }
    // Keeps the test honest: the limits below mean something only while the file itself stays
    // small.
    EXPECT_LT(QFile(path).size(), 1100 * 1024);
    const Cost cost = costOf([&] {
        try {
            ReadFirstSheet(path);
            // Reached only if the reader returns normally, which would mean it had accepted the
            // bomb.
            ADD_FAILURE() << "read";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("not a readable .xls workbook")))
                << e.text().toStdString();
        }
    });
    std::cout << "[ bomb     ] refused in " << cost.cpuMs << " ms of CPU, peak grew " << cost.peakMb
              << " MB" << std::endl;
    EXPECT_LT(cost.cpuMs, 1000);
    EXPECT_LT(cost.peakMb, 100);
}

namespace {

// A member as runs of repeated text, packed as it is made, so that a member
// of tens of megabytes is never held whole.
struct Run {
    QByteArray text;
    qint64 times = 1;
};
using Runs = QList<Run>;

void bombPutLe(QByteArray& b, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// Writes a zip of the members, deflated as hard as zlib packs.
void writeDeflatedZip(const QString& path, const QList<QPair<QString, Runs>>& members) {
    QByteArray zip, dir;
    for (const auto& [name, runs] : members) {
        z_stream z{};
        // Negative window bits give a raw deflate stream with no zlib header or checksum, which is
        // what a zip member holds.
        ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
        QByteArray packed;
        uLong crc = crc32(0, nullptr, 0);
        quint32 size = 0;
        // Feeds one block into the member's single stream. A full output buffer may mean more is
        // waiting, so deflate is called again until it leaves room; only then has all the input
        // been taken and may the caller's block go away.
        const auto pump = [&](const QByteArray& in, int flush) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
            z.avail_in = uInt(in.size());
            char out[1 << 16];
            do {
                z.next_out = reinterpret_cast<Bytef*>(out);
                z.avail_out = sizeof out;
                deflate(&z, flush);
                packed.append(out, qsizetype(sizeof out - z.avail_out));
            } while (z.avail_out == 0);
        };
        for (const Run& run : runs) {
            // Blocks are about 1 MiB, or one copy if the text is longer. For "<r>" 3,000,000
            // times, a block is 349,525 copies: eight whole blocks leave 203,800 copies, which the
            // last round makes separately.
            const qint64 perBlock = std::max<qint64>(1, (1 << 20) / run.text.size());
            const QByteArray block = run.text.repeated(std::min(perBlock, run.times));
            for (qint64 left = run.times; left > 0; left -= perBlock) {
                const QByteArray b = left >= perBlock ? block : run.text.repeated(qsizetype(left));
                crc = crc32(crc, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size()));
                size += quint32(b.size());
                pump(b, Z_NO_FLUSH);
            }
        }
        // Without the finishing call, data zlib still holds back would be missing from packed.
        pump(QByteArray(), Z_FINISH);
        deflateEnd(&z);
        const QByteArray n = name.toUtf8();
        // Taken before the local header is appended, since the central directory must point at the
        // start of that header.
        const quint32 offset = quint32(zip.size());
        zip.append("PK\x03\x04", 4);
        bombPutLe(zip, 20, 2), bombPutLe(zip, 0, 2), bombPutLe(zip, 8, 2), bombPutLe(zip, 0, 4);
        bombPutLe(zip, quint32(crc), 4), bombPutLe(zip, quint32(packed.size()), 4),
            bombPutLe(zip, size, 4);
        bombPutLe(zip, quint32(n.size()), 2), bombPutLe(zip, 0, 2);
        zip.append(n).append(packed);
        // The central entry repeats the local fields after one more version number. That puts the
        // unpacked size at byte 24 and the name at byte 46, which the test with the false size
        // relies on.
        dir.append("PK\x01\x02", 4);
        bombPutLe(dir, 20, 2), bombPutLe(dir, 20, 2), bombPutLe(dir, 0, 2), bombPutLe(dir, 8, 2),
            bombPutLe(dir, 0, 4);
        bombPutLe(dir, quint32(crc), 4), bombPutLe(dir, quint32(packed.size()), 4),
            bombPutLe(dir, size, 4);
        bombPutLe(dir, quint32(n.size()), 2), bombPutLe(dir, 0, 2), bombPutLe(dir, 0, 2),
            bombPutLe(dir, 0, 2), bombPutLe(dir, 0, 2);
        bombPutLe(dir, 0, 4), bombPutLe(dir, offset, 4);
        dir.append(n);
    }
    // Must be read before dir is appended, while the end of zip is still where the directory will
    // start.
    const quint32 dirOffset = quint32(zip.size());
    zip.append(dir);
    zip.append("PK\x05\x06", 4);
    bombPutLe(zip, 0, 2), bombPutLe(zip, 0, 2), bombPutLe(zip, quint32(members.size()), 2),
        bombPutLe(zip, quint32(members.size()), 2);
    bombPutLe(zip, quint32(dir.size()), 4), bombPutLe(zip, dirOffset, 4), bombPutLe(zip, 0, 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(zip);
}

// A workbook of one sheet, Sheet1, whose XML is prolog, then the worksheet
// with sheetData holding rows; with shared texts when sst is given.
void writeHostileBook(const QString& path, const Runs& rows, const Runs& sst = {},
                      const QByteArray& prolog = {}) {
    const QByteArray workbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\"/></Relationships>";
    // The prolog shares a run with the root tag, so a DOCTYPE comes before the root element as XML
    // requires, and an empty prolog does not make an empty run.
    Runs sheet{{prolog + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                         "2006/main\"><sheetData>"}};
    sheet << rows << Run{"</sheetData></worksheet>"};
    QList<QPair<QString, Runs>> members{{"xl/workbook.xml", {{workbook}}},
                                        {"xl/_rels/workbook.xml.rels", {{rels}}},
                                        {"xl/worksheets/sheet1.xml", sheet}};
    if (!sst.isEmpty()) members.append({"xl/sharedStrings.xml", sst});
    writeDeflatedZip(path, members);
}

// Twelve million empty shared texts, but for the first and the last one
// the reader goes to, in about 90 KB.
Runs emptySharedTexts() {
    // The counts place "far" at index kMaxSharedStrings - 1, after "first" and kMaxSharedStrings -
    // 2 empty ones. The whole list has 12,000,000 texts, so the last index is 11,999,999.
    return {{"<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"},
            {"<si><t>first</t></si>"},
            {"<si/>", kMaxSharedStrings - 2},
            {"<si><t>far</t></si>"},
            {"<si/>", 12'000'000 - kMaxSharedStrings},
            {"</sst>"}};
}

}  // namespace

TEST(XlsxBombs, SmallHostileWorkbooksAreReadOrRefusedQuicklyInLittleMemory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray row1 = "<row r=\"1\">";
    const QByteArray inlineA1 = "<c r=\"A1\" t=\"inlineStr\"><is>";
    QByteArray attributes;
    // The names are all different because XML forbids repeating an attribute in a tag; the refusal
    // should be for their number, not for malformed XML.
    for (int i = 0; i < 3000; ++i) attributes += " a" + QByteArray::number(i) + "=\"\"";
    QByteArray defaults;
    for (int i = 0; i < 1000; ++i) defaults += " a" + QByteArray::number(i) + " CDATA \"x\"";
    // A case fills in either said or check. With check the workbook must read, and a refusal fails
    // on the empty said; without it, reading is the failure.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        QStringList said;  // the refusal's words; none when it reads
        std::function<void(const SheetCells&)> check;
    };
    const QList<Case> cases{
        {"an inline string nested 3 million elements deep",
         [&](const QString& p) {
             // The tags unpack to about 21 MB, well under the 64 MiB limit on a sheet, so it is
             // the depth that has to stop the reader.
             writeHostileBook(p, {{row1 + inlineA1},
                                  {"<r>", 3'000'000},
                                  {"<t>x</t>"},
                                  {"</r>", 3'000'000},
                                  {"</is></c></row>"}});
         },
         {"row 1, column A", "nested more than 64 deep"},
         {}},
        {"an inline string of 1.4 million runs",
         [&](const QString& p) {
             // Each run adds a single character, so the limit of 32767 applies to the text of all
             // runs together.
             writeHostileBook(
                 p, {{row1 + inlineA1}, {"<r><t>x</t></r>", 1'400'000}, {"</is></c></row>"}});
         },
         {"row 1, column A", "holds a text longer than 32767 characters"},
         {}},
        {"12 million empty shared texts, the cells naming the first and the millionth",
         [&](const QString& p) {
             writeHostileBook(p,
                              {{row1 + "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>" +
                                QByteArray::number(kMaxSharedStrings - 1) + "</v></c></row>"}},
                              emptySharedTexts());
         },
         {},
         [](const SheetCells& s) {
             EXPECT_EQ(s.rows.size(), 1);
             EXPECT_EQ(s.row(0), (QStringList{"first", "far"}));
         }},
        {"12 million empty shared texts, a cell naming the last",
         [&](const QString& p) {
             // Index 0 is fine; only C1 goes past the limit, so the refusal has to name column C.
             writeHostileBook(p,
                              {{row1 + "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\">"
                                       "<v>11999999</v></c></row>"}},
                              emptySharedTexts());
         },
         {"row 1, column C", "names shared text 11999999, past the 1000000"},
         {}},
        {"tags of 3,000 attributes each",
         [&](const QString& p) {
             writeHostileBook(p, {{row1}, {"<c" + attributes + "/>", 400}, {"</row>"}});
         },
         {"row 1", "more than 64 attributes"},
         {}},
        {"a DOCTYPE's entity of 4,000 characters, named 4 million times in a cell",
         [&](const QString& p) {
             // The sheet itself is about 20 MB, but expanding every reference would give 4,000 *
             // 4,000,000 characters, or 16 GB.
             writeHostileBook(
                 p, {{row1 + inlineA1 + "<t>"}, {"&big;", 4'000'000}, {"</t></is></c></row>"}}, {},
                 "<!DOCTYPE worksheet [<!ENTITY big \"" + QByteArray(4000, 'x') + "\">]>");
         },
         {"row 1, column A", "big"},
         {}},
        {"a sheet said to unpack to 1 KB that inflates past 64 MiB (a comment of 70 MB)",
         [&](const QString& p) {
             // The padding is one XML comment, so there is no row or cell to refuse first:
             // 70,000,000 bytes against a limit of 67,108,864.
             writeHostileBook(p, {{"<!--"}, {"x", 70'000'000}, {"-->"}});
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray z = f.readAll();
             const QByteArray name = "xl/worksheets/sheet1.xml";
             qsizetype entry = z.indexOf("PK\x01\x02");
             // Goes from one central directory entry to the next until the name at byte 46 is the
             // sheet's.
             while (entry >= 0 && z.mid(entry + 46, name.size()) != name)
                 entry = z.indexOf("PK\x01\x02", entry + 4);
             ASSERT_GT(entry, 0);
             // Sets the unpacked size in the central directory to 1024, low byte first. The length
             // is given because the bytes include zeros, and replacing four by four keeps every
             // offset in the zip valid.
             z.replace(entry + 24, 4, QByteArray("\x00\x04\x00\x00", 4));
             // Reading left the position at the end, where writing would append a second copy.
             f.seek(0);
             f.write(z);
         },
         {"part xl/worksheets/sheet1.xml is larger than 64 MiB unpacked"},
         {}},
        {"a DOCTYPE giving each cell 1,000 default attributes",
         [&](const QString& p) {
             // Applied to every cell, the defaults would come to 50 million attributes. The
             // workbook must still read, so they may not count towards the limit of 64 that
             // refuses written attributes.
             writeHostileBook(p, {{"<row><c><v>1</v></c></row>", 50'000}}, {},
                              "<!DOCTYPE worksheet [<!ATTLIST c" + defaults + ">]>");
         },
         {},
         [](const SheetCells& s) {
             EXPECT_EQ(s.rows.size(), 50000);
             EXPECT_EQ(s.cell(49999, 0), "1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
        // Building the workbook stays outside costOf, so only the reader is measured. Each case
        // overwrites the same file.
        c.make(path);
        const qint64 bytes = QFileInfo(path).size();
        EXPECT_LT(bytes, 100 * 1024);
        const Cost cost = costOf([&] {
            try {
                const SheetCells s = ReadWorkbookSheet(path, QStringLiteral("Sheet1"));
                if (c.check)
                    c.check(s);
                else
                    ADD_FAILURE() << "read";
            } catch (const AppError& e) {
                // Every listed phrase must appear in the message, so a refusal for some other
                // reason, or at another cell, fails the case.
                for (const QString& words : c.said)
                    EXPECT_TRUE(e.text().contains(words)) << e.text().toStdString();
                EXPECT_FALSE(c.said.isEmpty()) << e.text().toStdString();
            }
        });
        std::cout << "[ xlsx     ] " << c.what << " (" << bytes / 1024 << " KB): " << cost.cpuMs
                  << " ms of CPU, peak grew " << cost.peakMb << " MB" << std::endl;
        EXPECT_LT(cost.cpuMs, 1000);
        EXPECT_LT(cost.peakMb, 100);
    }
}
