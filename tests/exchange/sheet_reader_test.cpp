// The workbook readers behind the import list: .xls and .xlsx give the same
// rows, cells read as text by position, and damaged or hostile files are
// refused with a reason before anything is listed.
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "common/xls_sheet.h"
#include "common/zip_members.h"
#include "db/app_error.h"
#include "exchange/sheet_layouts.h"
#include "test_env.h"

namespace {

QString sheetFixture(const char* name) {
    return TestSourcePath(QStringLiteral("exchange/data/") + QLatin1String(name));
}

// A cell of the .xlsx twin of stock_sheet.xls.
struct TwinCell {
    // The kind decides which field counts: Text uses text, Number uses number, and Date uses
    // neither because writeTwin puts in one fixed date. An empty text stands for a cell that is
    // not written.
    enum { Text, Number, Date } kind;
    const char* text;
    double number;
};

// The rows of make_stock_sheet.py, typed as it types them.
const QList<QList<TwinCell>>& twinRows() {
    // The rows are built once, on the first call, and shared by the tests. Callers that need other
    // rows copy a part with mid.
    static const QList<QList<TwinCell>> rows = [] {
        auto t = [](const char* s) { return TwinCell{TwinCell::Text, s, 0}; };
        auto n = [](double v) { return TwinCell{TwinCell::Number, "", v}; };
        const TwinCell e = t("");
        QList<QList<TwinCell>> out;
        QList<TwinCell> titles;
        for (const QString& s : SampleSheetTitles(SheetKind::BarcodeStock)) {
            // TwinCell holds a bare pointer, so the UTF-8 bytes of the titles must outlive this
            // function. The static list owns them, and growing it moves the QByteArray handles but
            // not the bytes they point to.
            static QList<QByteArray> keep;
            keep << s.toUtf8();
            titles << t(keep.last().constData());
        }
        // The titles take sheet row 1, so the four data rows below are sheet rows 2 to 5.
        out << titles;
        // Row 2 has a 13-digit barcode stored as a number, a fraction in column K and a date in
        // column S, the values whose conversion to text is checked. Its last cell is empty, so the
        // listing must fill up to the full width.
        out << QList<TwinCell>{n(8901234567890.0),
                               t("A1"),
                               t("SOAP"),
                               e,
                               t("SOAPS"),
                               t("3401"),
                               t("LUX"),
                               e,
                               e,
                               n(5),
                               n(12.5),
                               n(299),
                               n(40),
                               n(42),
                               n(18),
                               e,
                               t("R1"),
                               t("MAIN"),
                               TwinCell{TwinCell::Date, "", 0},
                               e,
                               t("SUP1"),
                               e};
        // Row 3 has an item code but no barcode: a layout keyed on the code keeps it, one keyed on
        // the first cell skips it.
        out << QList<TwinCell>{e,         t("A2"), t("SHAMPOO"), t("RED"), t("HAIR"), t("3305"),
                               t("DOVE"), t("S1"), t("M"),       n(3),     n(100),    n(120),
                               n(80),     n(80),   n(12),        e,        e,         t("MAIN"),
                               e,         e,       t("SUP1"),    t("note")};
        // Row 4 is the reverse, a barcode without an item code, so the two layouts leave out
        // different rows.
        out << QList<TwinCell>{n(123), e,    t("NO CODE"), e,    e, e, e, e, e, n(1), n(1),
                               n(1),   n(1), n(1),         n(0), e, e, e, e, e, e,    e};
        out << QList<TwinCell>{t("X9"), t("A3"), t("COMB"), e,     t("MISC"), e,    t("ACME"), e,
                               e,       n(2),    n(10),     n(15), n(5),      n(5), e,         e,
                               e,       e,       e,         e,     t("SUP2"), e};
        return out;
    }();
    return rows;
}

// Writes rows into a workbook through libxlsxwriter (shared strings, styled
// dates); sheetName names its only sheet.
void writeTwin(const QString& path, const QList<QList<TwinCell>>& rows,
               const char* sheetName = "Sheet1") {
    // libxlsxwriter takes the path as plain bytes, so it is converted to the encoding the file
    // system uses.
    const QByteArray p = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(p.constData());
    // An ASSERT returns from this helper alone and the calling test goes on. It also requires a
    // function returning void, as the writing helpers here are.
    ASSERT_NE(wb, nullptr);
    // The notes sheet comes first, so the sheet with the rows is stored as
    // xl/worksheets/sheet2.xml, the part the damage cases edit. It also makes a reader that takes
    // the first sheet instead of the named one fail.
    workbook_add_worksheet(wb, "Notes");
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName);
    lxw_format* date = workbook_add_format(wb);
    // A date cell stores a serial number, and its number format is what tells a reader that it is
    // a date.
    format_set_num_format(date, "dd/mm/yyyy");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const TwinCell& cell = rows[r][c];
            if (cell.kind == TwinCell::Number) {
                worksheet_write_number(ws, r, c, cell.number, nullptr);
            } else if (cell.kind == TwinCell::Date) {
                lxw_datetime d{2024, 4, 5, 0, 0, 0};
                worksheet_write_datetime(ws, r, c, &d, date);
            } else if (*cell.text) {
                // Empty texts reach none of the write calls, so their cells are absent from the
                // sheet XML and the reader has to fill the gaps by position.
                worksheet_write_string(ws, r, c, cell.text, nullptr);
            }
        }
    // The file is written and the workbook freed by this call, so a failure to write shows up
    // here.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// Appends the low bytes of v, lowest first, as zip headers need: v = 20 in 2 bytes gives 14 00 in
// hex. At most 4 bytes may be asked for, since a wider shift of a 32-bit value is undefined.
void putLe(QByteArray& b, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Writes a zip of the members, stored unpacked.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& members) {
    // The local headers with their data and the central directory grow side by side in one pass,
    // and the directory is appended once the members are complete.
    QByteArray zip, dir;
    for (const auto& [name, data] : members) {
        const QByteArray n = name.toUtf8();
        const quint32 crc =
            crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), data.size());
        // Taken before the local header is appended, because the directory entry must point to the
        // start of that header.
        const quint32 offset = zip.size();
        zip.append("PK\x03\x04", 4);
        // Version 2.0, no flags, method 0 for stored data and no time stamp. As nothing is packed,
        // the packed and unpacked sizes that follow the checksum are equal.
        putLe(zip, 20, 2), putLe(zip, 0, 2), putLe(zip, 0, 2), putLe(zip, 0, 4);
        putLe(zip, crc, 4), putLe(zip, data.size(), 4), putLe(zip, data.size(), 4);
        putLe(zip, n.size(), 2), putLe(zip, 0, 2);
        zip.append(n).append(data);
        // The fixed part of a directory entry is 46 bytes, with the unpacked size at 24, the name
        // length at 28 and the name after the fixed part. declareHuge relies on these positions.
        dir.append("PK\x01\x02", 4);
        putLe(dir, 20, 2), putLe(dir, 20, 2), putLe(dir, 0, 2), putLe(dir, 0, 2), putLe(dir, 0, 4);
        putLe(dir, crc, 4), putLe(dir, data.size(), 4), putLe(dir, data.size(), 4);
        putLe(dir, n.size(), 2), putLe(dir, 0, 2), putLe(dir, 0, 2), putLe(dir, 0, 2),
            putLe(dir, 0, 2);
        putLe(dir, 0, 4), putLe(dir, offset, 4);
        dir.append(n);
    }
    // The end record needs the place where the directory begins, so the size is taken before the
    // directory is appended.
    const quint32 dirOffset = zip.size();
    zip.append(dir);
    zip.append("PK\x05\x06", 4);
    // The member count is written twice, for this disk and for the whole archive, in 2 bytes each,
    // which bounds the members at 65535.
    putLe(zip, 0, 2), putLe(zip, 0, 2), putLe(zip, members.size(), 2),
        putLe(zip, members.size(), 2);
    putLe(zip, dir.size(), 4), putLe(zip, dirOffset, 4), putLe(zip, 0, 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(zip);
}

// Copies the zip at path, passing every member through edit (name, data);
// the copy stores its members unpacked.
void rewriteZip(const QString& path, const std::function<void(const QString&, QByteArray&)>& edit) {
    // The result replaces the file at path. Sizes and checksums are computed anew from the edited
    // data, so an edit damages the XML without damaging the zip around it.
    QList<QPair<QString, QByteArray>> members;
    {
        // The inner block ends the reader's life before writeZip truncates the same file.
        const ZipMembers in(path);
        for (const QString& name : in.names()) {
            QByteArray data = in.read(name, kMaxXlsxMemberBytes);
            edit(name, data);
            members.append({name, data});
        }
    }
    writeZip(path, members);
}

// The smallest workbook the reader takes: one sheet, Sheet1, of the XML
// given, with the shared texts given (none when empty).
void writeBareSheet(const QString& path, const QByteArray& sheet, const QByteArray& sst = {}) {
    // The reader gets from name to part in two steps: the workbook gives Sheet1 the id rId1, and
    // the relationships map rId1 to worksheets/sheet1.xml, relative to xl.
    const QByteArray workbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\"/>"
        "</Relationships>";
    QList<QPair<QString, QByteArray>> members{{"xl/workbook.xml", workbook},
                                              {"xl/_rels/workbook.xml.rels", rels},
                                              {"xl/worksheets/sheet1.xml", sheet}};
    // Without shared texts the part is left out altogether, not written empty.
    if (!sst.isEmpty()) members.append({"xl/sharedStrings.xml", sst});
    writeZip(path, members);
}

// The sheet's XML around the rows of its sheetData.
QByteArray sheetXml(const QByteArray& rows) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

void writeBareWorkbook(const QString& path, const QByteArray& rows) {
    writeBareSheet(path, sheetXml(rows));
}

QByteArray sstXml(const QByteArray& items) {
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items +
           "</sst>";
}

// Says in the zip's central directory that the member unpacks to 2 GiB.
void declareHuge(const QString& path, const QByteArray& member) {
    // Opened without truncation: the file is read whole, changed in memory and written back at the
    // same length.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray z = f.readAll();
    bool patched = false;
    for (qsizetype at = z.indexOf("PK\x01\x02"); at >= 0; at = z.indexOf("PK\x01\x02", at + 4)) {
        // The length is little-endian, low byte first, and the shift binds tighter than the or.
        // The casts keep bytes above 127 from turning negative.
        const int nameLen = uchar(z[at + 28]) | uchar(z[at + 29]) << 8;
        if (z.mid(at + 46, nameLen) != member) continue;
        // The four bytes become 00 00 00 80, which reads as 0x80000000 or 2147483648. The member's
        // data stays small, so the declared size alone is what the reader can object to.
        z[at + 24] = 0;
        z[at + 25] = 0;
        z[at + 26] = 0;
        z[at + 27] = char(0x80);
        patched = true;
    }
    // Without this check a misspelt member name would leave the file intact and the case would
    // test nothing.
    ASSERT_TRUE(patched);
    // Reading left the position at the end, so without the seek the changed copy would be
    // appended.
    f.seek(0);
    f.write(z);
}

// GoogleTest builds a new fixture for each test, so each has its own temporary directory, removed
// together with the files in it.
class SheetReader : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Writes the workbook anew on each call, so a case that damages it does not affect the next
    // one.
    QString twin() {
        const QString p = path("stock_sheet.xlsx");
        writeTwin(p, twinRows());
        return p;
    }
};

TEST_F(SheetReader, XlsAndXlsxListTheSameRowsByPosition) {
    const QString xls = sheetFixture("stock_sheet.xls");
    const QString xlsx = twin();
    for (const QString& file : {xls, xlsx}) {
        SCOPED_TRACE(file.toStdString());
        // The barcode layout lists by the item code: the row without one is left
        // out, the row without a barcode is kept with an empty text.
        const SheetListing barcode = ViewImportSheet(SheetKind::BarcodeStock, file);
        ASSERT_EQ(barcode.rows.size(), 3);
        const QStringList& a1 = barcode.rows[0].cells;
        // sheetRow counts from 1 as a spreadsheet shows it, titles included, so the first data row
        // is 2.
        EXPECT_EQ(barcode.rows[0].sheetRow, 2);
        EXPECT_EQ(a1.size(), 22);
        // The numeric barcode must come out with all its digits, neither in exponent form nor with
        // decimals.
        EXPECT_EQ(a1[0], "8901234567890");
        EXPECT_EQ(a1[10], "12.5");
        EXPECT_EQ(a1[11], "299");
        // Both formats store the date as a serial number. The listing gives it in ISO form, not in
        // the dd/mm/yyyy of the cell.
        EXPECT_EQ(a1[18], "2024-04-05");
        EXPECT_EQ(a1[3], "");
        EXPECT_EQ(barcode.rows[1].cells[0], "");
        EXPECT_EQ(barcode.rows[1].cells[1], "A2");
        EXPECT_EQ(barcode.rows[1].cells[21], "note");
        // Sheet row 4 has no item code, so the third listed row is sheet row 5: a listed row keeps
        // its place in the sheet, not in the list.
        EXPECT_EQ(barcode.rows[2].sheetRow, 5);
        // The same sheet read by a layout keyed on the first cell skips the row
        // whose first cell is empty.
        const SheetListing first = ViewImportSheet(SheetKind::OpeningStock, file);
        QList<int> rows;
        for (const SheetRow& r : first.rows) rows << r.sheetRow;
        EXPECT_EQ(rows, (QList<int>{2, 4, 5}));
        // This layout has 21 columns, so the 22nd cell of the sheet is not listed.
        EXPECT_EQ(first.rows[0].cells.size(), 21);
    }
    // The two spellings of the name also check that a sheet is found regardless of case. The
    // comparison covers the whole content, including rows that a listing leaves out.
    EXPECT_EQ(ReadWorkbookSheet(xls, "Sheet1"), ReadWorkbookSheet(xlsx, "sheet1"));
    // The first sheet is the notes sheet.
    EXPECT_EQ(ReadFirstSheet(xls).cell(0, 0), "Fill Sheet1");
}

TEST_F(SheetReader, TitlesOnlyListsNothing) {
    const QString p = path("titles.xlsx");
    // Row 1 holds titles and is not listed as data, so a sheet with nothing below it gives an
    // empty list and no error.
    writeTwin(p, twinRows().mid(0, 1));
    EXPECT_TRUE(ViewImportSheet(SheetKind::BarcodeStock, p).rows.isEmpty());
}

TEST_F(SheetReader, DamagedOrHostileFilesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        // Builds the file when its case runs and returns the path. These functions return a value,
        // so they use EXPECT, as ASSERT works only where void is returned.
        std::function<QString()> make;
        const char* said;
    };
    const QList<Case> cases{
        {"truncated .xls",
         [&] {
             QFile in(sheetFixture("stock_sheet.xls"));
             EXPECT_TRUE(in.open(QIODevice::ReadOnly));
             QFile out(path("cut.xls"));
             EXPECT_TRUE(out.open(QIODevice::WriteOnly));
             // The first 1500 bytes keep the start of the file, so the expected reason is an
             // unreadable .xls and not an unknown kind of file.
             out.write(in.readAll().left(1500));
             return out.fileName();
         },
         "not a readable .xls"},
        {".xls whose sheet claims 65536 rows by 256 columns",
         [&] {
             QFile in(sheetFixture("stock_sheet.xls"));
             EXPECT_TRUE(in.open(QIODevice::ReadOnly));
             QByteArray b = in.readAll();
             // Sheet1's DIMENSION record (the last): rows and columns past the last.
             const qsizetype at = b.lastIndexOf(QByteArray("\x00\x02\x0e\x00", 4));
             EXPECT_GT(at, 0);
             // The row bound sits 8 bytes into the record and the column bound 14, each one past
             // the last: 00 00 01 00 is 65536 and 00 01 is 256. Together they claim 16777216
             // cells.
             b.replace(at + 8, 4, QByteArray("\x00\x00\x01\x00", 4));
             b.replace(at + 14, 2, QByteArray("\x00\x01", 2));
             QFile out(path("claims.xls"));
             EXPECT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(b);
             return out.fileName();
         },
         "more than the 2000000 the import reads"},
        {"sheet XML stopping inside row 3",
         [&] {
             const QString p = twin();
             rewriteZip(p, [](const QString& name, QByteArray& data) {
                 if (name != "xl/worksheets/sheet2.xml") return;
                 // The cut falls 40 bytes into the first cell of row 3. The rewritten zip is
                 // intact, so the fault can show only while the XML is read, and the message must
                 // tell where.
                 const qsizetype row3 = data.indexOf("<row r=\"3\"");
                 data = data.left(data.indexOf("<c ", row3) + 40);
             });
             return p;
         },
         "row 3"},
        {"cell reference past XFD1048576",
         [&] {
             const QString p = twin();
             rewriteZip(p, [](const QString& name, QByteArray& data) {
                 // XFD is the last column a sheet can have, so XFE is the first one past it.
                 if (name == "xl/worksheets/sheet2.xml") data.replace("r=\"B2\"", "r=\"XFE2\"");
             });
             return p;
         },
         "row 2"},
        {"cell of another row",
         [&] {
             const QString p = twin();
             rewriteZip(p, [](const QString& name, QByteArray& data) {
                 // The altered cell claims row 1 inside row 3. It follows B3, and the expected
                 // message names that last good cell.
                 if (name == "xl/worksheets/sheet2.xml") data.replace("r=\"C3\"", "r=\"C1\"");
             });
             return p;
         },
         "row 3, column B"},
        {"entities expanding without end",
         [&] {
             const QString p = twin();
             rewriteZip(p, [](const QString& name, QByteArray& data) {
                 if (name != "xl/worksheets/sheet2.xml") return;
                 // Each entity repeats the previous one ten times, so e11 stands for 8 x 10^11
                 // characters from a few hundred bytes of text. The reader has to refuse instead
                 // of expanding it.
                 QByteArray dtd = "<!DOCTYPE worksheet [<!ENTITY e0 \"laughter\">";
                 for (int i = 1; i < 12; ++i)
                     dtd += QStringLiteral("<!ENTITY e%1 \"%2\">")
                                .arg(i)
                                .arg(QStringLiteral("&e%1;").arg(i - 1).repeated(10))
                                .toUtf8();
                 dtd += "]>";
                 // A document type is allowed only before the root element, hence the place of
                 // insertion.
                 data.insert(data.indexOf("<worksheet"), dtd);
                 const qsizetype row3 = data.indexOf("<row r=\"3\"");
                 const qsizetype cell = data.indexOf("<c ", row3);
                 // Row 3 has no A3 of its own, since its barcode is empty. Putting the new cell
                 // before B3 keeps the columns in order, so the entity is the one thing wrong.
                 data.insert(cell, "<c r=\"A3\" t=\"inlineStr\"><is><t>&e11;</t></is></c>");
             });
             return p;
         },
         "row 3, column A"},
        {"member declared 2 GiB unpacked",
         [&] {
             const QString p = twin();
             declareHuge(p, "xl/worksheets/sheet2.xml");
             return p;
         },
         "larger than 64 MiB"},
        {"shared texts damaged past the last one named",
         [&] {
             const QString p = twin();
             // The edit changes nothing, but the rewrite stores the members unpacked, which lets
             // the closing tag be found as plain text below.
             rewriteZip(p, [](const QString&, QByteArray&) {});
             QFile f(p);
             EXPECT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray z = f.readAll();
             const qsizetype end = z.indexOf("</sst>");
             EXPECT_GT(end, 0);
             // Turns </sst> into </sSt> after the last text. The length stays the same, so the
             // zip's offsets still hold, while the tag and the recorded checksum no longer fit.
             z[end + 3] = 'S';
             f.seek(0);
             f.write(z);
             return p;
         },
         "the workbook's part xl/sharedStrings.xml is damaged"},
        {"text file named .xls",
         [&] {
             QFile f(path("notes.xls"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             // Plain text under an .xls name: the content has to decide the kind of file, not the
             // extension.
             f.write("ICODE,INAME\nA1,SOAP\n");
             return f.fileName();
         },
         "not an .xls or .xlsx workbook"},
        {"workbook without Sheet1",
         [&] {
             const QString p = path("data.xlsx");
             writeTwin(p, twinRows(), "Data");
             return p;
         },
         "The workbook has no sheet named Sheet1."},
        {"sheet narrower than its layout",
         [&] {
             const QString p = path("narrow.xlsx");
             QList<QList<TwinCell>> rows;
             // Ten cells are columns A to J, so K is the first one missing and the message must
             // name it with its title.
             for (const auto& r : twinRows()) rows << r.mid(0, 10);
             writeTwin(p, rows);
             return p;
         },
         "The sheet has 10 columns: column K \"SRATE\" and the ones after it are missing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = c.make();
        try {
            ViewImportSheet(SheetKind::BarcodeStock, file);
            // Reached only when nothing was thrown. Without it a file that is wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << "listed";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String(c.said))) << e.text().toStdString();
        }
    }
}

TEST_F(SheetReader, AFarCellKeepsOnlyItsOwnRowAndTooManyCellsAreRefused) {
    // One cell at AU1048576 in a file of about a kilobyte: the sheet spans 49
    // million cells, of which its one row keeps 47.
    const QString far = path("far.xlsx");
    // AU is column 26 + 21 = 47, and 47 x 1048576 rows is 49283072 cells. Storage by sheet area
    // would need them all.
    writeBareWorkbook(far, "<row r=\"1048576\"><c r=\"AU1048576\" t=\"inlineStr\"><is><t>x</t>"
                           "</is></c></row>");
    ASSERT_LT(QFileInfo(far).size(), 2048);
    const SheetCells s = ReadWorkbookSheet(far, "Sheet1");
    EXPECT_EQ(s.rowCount(), 1048576);
    EXPECT_EQ(s.columns, 47);
    // rows holds just the rows with cells, while rowCount comes from the last row's position. That
    // is why one is 1 and the other 1048576.
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_EQ(s.rows[0].cells.size(), 47);
    // cell counts rows and columns from 0, so AU1048576 is (1048575, 46). A place with no stored
    // row gives an empty text.
    EXPECT_EQ(s.cell(1048575, 46), "x");
    EXPECT_EQ(s.cell(5, 0), "");
    // The layout is keyed on the first cell, and A1048576 is empty.
    EXPECT_TRUE(ViewImportSheet(SheetKind::OpeningStock, far).rows.isEmpty());

    // Rows filled at A and XFD keep 16384 cells each: past the budget, refused.
    QByteArray wide;
    // With a budget of 2000000, 2000000 / 16384 is 122, and one more row makes 123 x 16384 =
    // 2015232 cells. 122 rows would still fit with 1998848.
    for (int r = 1; r <= kMaxSheetCells / 16384 + 1; ++r)
        wide += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>1</v></c><c r=\"XFD%1\"><v>2</v></c>"
                               "</row>")
                    .arg(r)
                    .toUtf8();
    const QString widePath = path("wide.xlsx");
    writeBareWorkbook(widePath, wide);
    try {
        ReadWorkbookSheet(widePath, "Sheet1");
        ADD_FAILURE() << "read";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("holds more than 2000000 cells")) << e.text().toStdString();
    }
}

// Rows of shared, inline and number cells, with shared texts that are empty
// or rich, and a text past the last one named that the reader never reaches.
QByteArray mixedRows(const QByteArray& cafe = "caf\xC3\xA9") {
    // The text of B1 can be passed in, so that the same word can be given in another encoding or
    // partly as CDATA. Row 2 is missing, B3 and D4 name an empty shared text, and C3 names a rich
    // one.
    return "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>" +
           cafe +
           "</t></is></c><c r=\"C1\"><v>12.5</v></c></row>"
           "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>1</v></c><c r=\"C3\" t=\"s\"><v>2</v></c></row>"
           "<row r=\"4\"><c r=\"D4\" t=\"s\"><v>1</v></c></row>";
}
// The runs "th" and "ird" must join to "third" without the phonetic X. The last item is cut off,
// so a reader that went on past index 2, the highest one named, would meet broken XML.
const QByteArray kMixedTexts = sstXml(
    "<si><t>first</t></si><si><t></t></si>"
    "<si><r><t>th</t></r><r><rPr><b/></rPr><t>ird</t></r><rPh><t>X</t></rPh></si>"
    "<si><t>never named</t></si><si><t>not read</t");

SheetCells mixedCells() {
    SheetCells s;
    // Row indexes count from 0, so sheet row 3 is 2. Its A3 and B3 are empty texts that keep
    // "third" in the third place.
    s.rows = {{0, {"first", QString::fromUtf8("caf\xC3\xA9"), "12.5"}}, {2, {"", "", "third"}}};
    // Column D counts because of D4, although the row of that cell is not kept.
    s.columns = 4;
    return s;
}

TEST_F(SheetReader, SharedTextsAreReadAsNamedAndKeptInSheetOrder) {
    // An empty shared text keeps no cell: row 4 is left out, its column
    // still counts; the texts after the last one named are never read.
    const QString p = path("mixed.xlsx");
    writeBareSheet(p, sheetXml(mixedRows()), kMixedTexts);
    // Equality covers the rows, their indexes and the column count.
    EXPECT_EQ(ReadWorkbookSheet(p, "Sheet1"), mixedCells());
}

TEST_F(SheetReader, WellFormedVariantsOfASheetReadAlike) {
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray plain = declaration + sheetXml(mixedRows());
    // The reader unpacks 64 KiB at a time: a construct cut by a piece's end.
    const auto cutAt = [&](const QByteArray& head, int before, const QByteArray& rest) {
        // The 7 is the length of "<!--" and "-->" together, so rest begins exactly before
        // characters ahead of offset 65536. With before = 1, its first character ends one piece
        // and the others open the next.
        const int pad = 65536 - before - int(declaration.size()) - int(head.size()) - 7;
        return declaration + head + "<!--" + QByteArray(pad, ' ') + "-->" + rest;
    };
    // Each declaration holds a trap: an apostrophe and a '>' inside a comment, "]>" inside an
    // entity and an instruction, and a default t="b" that would turn C1, which has no type, from
    // 12.5 into a boolean.
    const QByteArray doctype =
        "<!DOCTYPE worksheet [\n<!-- it's > there -->\n<!ATTLIST c t CDATA \"b\">\n"
        "<!ENTITY unused \"<c r='Z1'>]>\">\n<?note a=\"]>\"?>\n]>\n";
    struct Variant {
        QString what;
        QByteArray sheet;
    };
    // Each variant must give exactly mixedCells(). The commented-out tag has 100 attributes, past
    // the limit of 64, and must not be counted, and the '>' and quote in the note attribute must
    // not end the row's tag.
    QList<Variant> variants{
        {"plain", plain},
        {"a DOCTYPE whose attribute defaults and entities are not taken",
         declaration + doctype + sheetXml(mixedRows())},
        {"UTF-16 with a byte order mark",
         [&] {
             const QString text = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" +
                                                    sheetXml(mixedRows()));
             // FF FE is the byte order mark of little-endian UTF-16, so the loop writes the low
             // byte of each character first.
             QByteArray b("\xFF\xFE", 2);
             for (const QChar c : text)
                 b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
             return b;
         }()},
        {"ISO-8859-1 as its declaration says",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + sheetXml(mixedRows("caf\xE9"))},
        {"comments, CDATA, instructions and quoted '>'",
         declaration + "<?note a=\"1\"?>" +
             QByteArray(sheetXml(mixedRows("<![CDATA[caf]]>\xC3\xA9")))
                 .replace("<sheetData>",
                          "<!-- <c" + QByteArray(" a=\"\"").repeated(100) + "> --><sheetData>")
                 .replace("<row r=\"3\"", "<row note='a>\"b' r=\"3\"")},
    };
    // "<!DOCTYPE" has 9 characters, so k from 1 to 9 covers each split of it, up to the whole word
    // lying before the boundary.
    for (int k = 1; k <= 9; ++k)
        variants.append({QStringLiteral("a DOCTYPE begun %1 characters before a piece ends").arg(k),
                         cutAt({}, k, doctype + sheetXml(mixedRows()))});
    // Here rest follows the "-->", so before = k - 3 leaves k of its three characters in the first
    // piece. With k = 1 that is a single dash.
    for (int k = 1; k <= 3; ++k)
        variants.append(
            {QStringLiteral("a comment whose \"-->\" has %1 characters before a piece ends").arg(k),
             cutAt({}, k - 3, doctype + sheetXml(mixedRows()))});
    // The 21 is the length of "<!DOCTYPE worksheet [", so the comment begins k characters before
    // the boundary. If its "<!--" were missed there, the apostrophe in "it's" would look like an
    // opening quote.
    for (int k = 1; k <= 4; ++k)
        variants.append(
            {QStringLiteral("a DOCTYPE's comment begun %1 characters before a piece ends").arg(k),
             declaration + "<!DOCTYPE worksheet [" +
                 QByteArray(65536 - k - int(declaration.size()) - 21, ' ') +
                 "<!-- it's > --><!ATTLIST c t CDATA \"b\">]>" + sheetXml(mixedRows())});
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what.toStdString());
        const QString p = path("variant.xlsx");
        writeBareSheet(p, v.sheet, kMixedTexts);
        // The exception is caught for each variant, so one refusal is reported and the remaining
        // variants still run.
        try {
            EXPECT_EQ(ReadWorkbookSheet(p, "Sheet1"), mixedCells());
        } catch (const AppError& e) {
            ADD_FAILURE() << e.text().toStdString();
        }
    }
}

TEST_F(SheetReader, XmlBoundsHoldAtTheirLimits) {
    // worksheet, sheetData, row and c already make four levels, so 60 wrappers reach 64 and 61
    // reach 65. The value comes after the wrappers are closed and stays within the limit.
    const auto nested = [](int wrappers) {
        return "<row r=\"1\"><c r=\"A1\">" + QByteArray("<x>").repeated(wrappers) +
               QByteArray("</x>").repeated(wrappers) + "<v>1</v></c></row>";
    };
    // The r attribute is the first of the n, so the loop adds n - 1 more.
    const auto attributes = [](int n) {
        QByteArray tag = "<row r=\"1\"><c r=\"A1\"";
        for (int i = 1; i < n; ++i) tag += " a" + QByteArray::number(i) + "=\"\"";
        return tag + "><v>1</v></c></row>";
    };
    const auto inlineText = [](qsizetype n) {
        return "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(n, 'x') +
               "</t></is></c></row>";
    };
    // Two cells name shared text 1, so a fault in that text must be reported at B2, the first cell
    // in sheet order to use it, and not at C3.
    const QByteArray named =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"C3\" t=\"s\"><v>1</v></c></row>";
    // A case either reads, with said null and a1 checked, or is refused with a message containing
    // said, and then a1 stays empty.
    struct Case {
        const char* what;
        QByteArray rows;
        QByteArray sst;
        const char* said;  // nullptr: it reads
        QString a1;        // what A1 then holds
    };
    // Depth, attributes and inline text length are each tried at the limit and one past it. The
    // text of 1200000 characters breaks the length limit too, but must be stopped by the bound on
    // one piece of XML. Shared texts count from 0, so 1000000 is one past the last index allowed.
    const QList<Case> cases{
        {"elements nested 64 deep", nested(60), {}, nullptr, "1"},
        {"elements nested 65 deep",
         nested(61),
         {},
         "row 1, column A: elements nested more than 64 deep",
         {}},
        {"a tag of 64 attributes", attributes(64), {}, nullptr, "1"},
        {"a tag of 65 attributes",
         attributes(65),
         {},
         "row 1: a tag carries more than 64 attributes",
         {}},
        {"an inline text of 32767 characters", inlineText(32767), {}, nullptr, QString(32767, 'x')},
        {"an inline text of 32768 characters",
         inlineText(32768),
         {},
         "row 1, column A holds a text longer than 32767 characters",
         {}},
        {"a text of over a million characters",
         inlineText(1200000),
         {},
         "row 1, column A: a text or tag runs past 1048576 characters",
         {}},
        {"a shared text of 32768 characters, named from B2 and C3",
         named,
         sstXml("<si><t>ok</t></si><si><t>" + QByteArray(32768, 'x') + "</t></si>"),
         "row 2, column B holds a text longer than 32767 characters",
         {}},
        {"a cell naming a shared text not held",
         named,
         sstXml("<si><t>ok</t></si>"),
         "row 2, column B names a shared text it does not hold",
         {}},
        {"a cell naming shared text 1000000",
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1000000</v></c></row>",
         sstXml("<si/>"),
         "row 1, column A names shared text 1000000, past the 1000000 the import reads",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = path("bounds.xlsx");
        writeBareSheet(p, sheetXml(c.rows), c.sst);
        try {
            const SheetCells s = ReadWorkbookSheet(p, "Sheet1");
            // Fails when a case that should be refused was read. The comparison is of pointers,
            // not of text.
            EXPECT_EQ(c.said, nullptr) << "read";
            EXPECT_EQ(s.cell(0, 0), c.a1);
        } catch (const AppError& e) {
            EXPECT_NE(c.said, nullptr) << e.text().toStdString();
            // A null said has already been reported as a failure above and must not be turned into
            // a string.
            if (c.said)
                EXPECT_TRUE(e.text().contains(QLatin1String(c.said))) << e.text().toStdString();
        }
    }
}

TEST(SheetColumnNames, LettersAndCellNames) {
    // Columns count from 0 and there is no letter for zero, so Z at 25 is followed by AA. XFD is
    // 24 x 676 + 6 x 26 + 4 = 16384 counted from 1, hence 16383 here.
    EXPECT_EQ(SheetColumnLetters(0), "A");
    EXPECT_EQ(SheetColumnLetters(25), "Z");
    EXPECT_EQ(SheetColumnLetters(26), "AA");
    EXPECT_EQ(SheetColumnLetters(16383), "XFD");
    // The row is given as the sheet shows it, from 1, but the column from 0, so 8 is I. The title
    // in brackets depends on the layout passed.
    EXPECT_EQ(SheetCellName(SheetKind::OpeningStock, 5, 8), "Row 5, column I (QTY)");
    EXPECT_EQ(SheetCellName(SheetKind::Products, 3, 10), "Row 3, column K (PUR RATE)");
}

}  // namespace
