// The GSTR-1 workbook: its sheets as the offline tool reads them, the routing
// of each line to one sheet, and the file written or refused.
#include "gst/gstr1_workbook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "../shell/company_test_support.h"
#include "billing/sale_bill.h"
#include "billing/sale_finder.h"
#include "billing/touch_bill.h"
#include "common/clock.h"
#include "common/grid_export.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/database.h"
#include "db/dialect.h"
#include "gst/gst_codes.h"
#include "gst/gstr1_layout.h"
#include "gst/gstr1_workbook_ui.h"
#include "gst_april_fixture.h"
#include "masters/account_heads.h"
#include "posting/stock_recompute.h"
#include "sales/sale_document_kinds.h"
#include "sales/sale_line_entry.h"
#include "sales/sale_return.h"
#include "ui/file_dialogs_ui.h"
#include "ui/open_document_ui.h"
#include "workstations.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

// Checks the GSTR-1 workbook from the database to the saved file. The helpers turn a written sheet
// back into lines of text, or sum columns of the workbook in memory, so tests can compare exact
// rows or check that the sheets agree with hsn and with the lines put in. Most tests start from a
// company with a known April, add documents and build the workbook directly; others go through the
// screen's save with scripted dialogs, a failing write or a cancel. A separate fixture makes a new
// company and bills its first month through the real saves. The last test reads the return while
// several tills are saving.
QString gstr1ColumnRef(int column, int row) {
    return QString(QChar(u'A' + column)) + QString::number(row);
}

// A cell as the sheet shows it: "0.00" numbers with two decimals, dates by
// their format, other numbers as stored.
QString gstr1Shown(const XlsxCell& c) {
    // Text is returned as it is, and so is an empty cell, which would otherwise turn into 0.
    if (c.type == "s" || c.value.isEmpty()) return c.value;
    const double v = c.value.toDouble();
    if (c.format == "0.00") return QString::number(v, 'f', 2);
    if (c.format.startsWith("dd-mmm-")) {
        // A date is stored as days since 30 December 1899: 45387 is 5 April 2024.
        const QDate d = QDate(1899, 12, 30).addDays(qint64(v));
        return d.toString(c.format == "dd-mmm-yy" ? "dd-MMM-yy" : "dd-MMM-yyyy");
    }
    // Fifteen digits show 250000.01 as written and 262500 without decimals, free of binary
    // rounding tails.
    return QString::number(v, 'g', 15);
}

// Rows from row 5 down, cells joined by " | ", columns up to the titles'.
QStringList gstr1DataRows(const XlsxSheet& s) {
    // The titles in row 4 set the width, counted up to the first gap. A reference is one letter
    // and a row, A4 for column 0, which serves sheets of up to 26 columns.
    int columns = 0;
    while (s.cells.contains(gstr1ColumnRef(columns, 4))) ++columns;
    QStringList out;
    for (int r = 5;; ++r) {
        QStringList cells;
        bool any = false;
        for (int c = 0; c < columns; ++c) {
            // An absent cell reads as empty text, so the values after it keep their position
            // between the separators.
            const XlsxCell cell = s.cells.value(gstr1ColumnRef(c, r));
            any = any || s.cells.contains(gstr1ColumnRef(c, r));
            cells << gstr1Shown(cell);
        }
        // The first row with no cell at all ends the sheet. A row that has cells but no figures
        // still counts, as for a line with an unknown tax code.
        if (!any) break;
        out << cells.join(" | ");
    }
    return out;
}

// Reads row 4 up to the first missing cell, the same rule gstr1DataRows uses for its width, so
// titles and rows always have as many columns.
QStringList gstr1Titles(const XlsxSheet& s) {
    QStringList out;
    for (int c = 0; s.cells.contains(gstr1ColumnRef(c, 4)); ++c)
        out << s.cells.value(gstr1ColumnRef(c, 4)).value;
    return out;
}

// Sum of a model sheet's number cells in one column (1-based) over its data rows.
double gstr1ColumnSum(const gst::Gstr1Workbook& book, const char* sheet, int column) {
    // A missing sheet gives 0 rather than a crash. The title row counts from 1 and the rows from
    // 0, so the same number is the index of the first data row.
    const TypedSheet* s = book.sheet(QLatin1String(sheet));
    double sum = 0;
    for (qsizetype r = gst::kGstr1TitleRow; s && r < s->rows.size(); ++r)
        if (s->rows[r].size() >= column && s->rows[r][column - 1].kind == SheetCell::Kind::Number)
            sum += s->rows[r][column - 1].number;
    return sum;
}

// Each sheet starts with three empty rows and its titles, so 4 are taken off; a shorter sheet
// counts as none rather than as a negative number.
qsizetype gstr1DataRowCount(const gst::Gstr1Workbook& book) {
    qsizetype n = 0;
    for (const TypedSheet& s : book.sheets) n += std::max<qsizetype>(0, s.rows.size() - 4);
    return n;
}

// Tax is IGST, CGST and SGST together, so a line counts the same whether it is sold inside or
// outside the state.
struct Gstr1Sums {
    double taxable = 0, tax = 0;
};

// b2b + b2cl + b2cs against the counted sale lines; less the credit notes
// (cdnr, cdnur) against hsn, taxable value and tax.
void gstr1ExpectInvariant(const gst::Gstr1Workbook& book, const Gstr1Sums& counted,
                          double tolerance) {
    // The sheets place their figures differently: taxable value is column 10 in b2b, 6 in b2cl and
    // 4 in b2cs, each followed by its three tax columns. Moving a column in the layout means
    // changing these numbers too.
    const double taxable = gstr1ColumnSum(book, "b2b", 10) + gstr1ColumnSum(book, "b2cl", 6) +
                           gstr1ColumnSum(book, "b2cs", 4);
    double tax = 0;
    for (int c = 11; c <= 13; ++c) tax += gstr1ColumnSum(book, "b2b", c);
    for (int c = 7; c <= 9; ++c) tax += gstr1ColumnSum(book, "b2cl", c);
    for (int c = 5; c <= 7; ++c) tax += gstr1ColumnSum(book, "b2cs", c);
    const double notes = gstr1ColumnSum(book, "cdnr", 11) + gstr1ColumnSum(book, "cdnur", 11);
    // The notes' tax is taken from cdnr alone, as cdnur has a rate and a taxable value but no tax
    // columns. The tax check therefore suits data that puts no note in cdnur.
    double noteTax = 0;
    for (int c = 12; c <= 14; ++c) noteTax += gstr1ColumnSum(book, "cdnr", c);
    double hsnTax = 0;
    for (int c = 8; c <= 10; ++c) hsnTax += gstr1ColumnSum(book, "hsn", c);
    // Two separate checks: the sheets against hsn, which is already net of credit notes, and then
    // the sales before notes against what the test counted. An error made alike in the sheets and
    // in hsn is caught only by the second.
    EXPECT_NEAR(taxable - notes, gstr1ColumnSum(book, "hsn", 7), tolerance);
    EXPECT_NEAR(tax - noteTax, hsnTax, tolerance);
    EXPECT_NEAR(taxable, counted.taxable, tolerance);
    EXPECT_NEAR(tax, counted.tax, tolerance);
}

// The April company's own state: walk-in buyers' place of supply.
const QString kGstr1Home = QStringLiteral("27-Maharashtra");

struct Gstr1Book : GstAprilFixture {
    // The paths the screen asked to open, in order; an empty list means no workbook was shown.
    QStringList opened;

    void SetUp() override {
        GstAprilFixture::SetUp();
        gAppFolder = inst.folder();
        // Takes the place of opening the file in a program and answers that it worked. The hook
        // holds this fixture, so TearDown must take it away.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        // Cleared here as well as in the test that sets it: an assertion may leave that test
        // early, and the observer refers to its local variables.
        Db::setStatementObserver(nullptr);
        SetOpenDocumentHook(nullptr);
    }

    // Goes round the screen: no dialog, no progress window, and the home state is given instead of
    // being looked up.
    QString written(const QDate& from, const QDate& upto) {
        const QString path = QDir(inst.folder()).filePath(gst::Gstr1FileName(from, upto));
        gst::WriteGstr1Workbook(path, gst::BuildGstr1Workbook(db, from, upto, kGstr1Home));
        return path;
    }
    QStringList rows(const QString& path, const char* sheet) {
        return gstr1DataRows(xlsxSheet(path, QLatin1String(sheet)));
    }
    // The April company's Sale table starts without these columns, and the other tests build their
    // workbooks that way, so the return must work with and without them. Column types come from
    // the engine in use.
    void addSaleColumns() {
        const Engine e = db.engine();
        db.execDdlScript(
            {QStringLiteral("ALTER TABLE Sale ADD COLUMN FTAX %1").arg(dialect::textType(e)),
             QStringLiteral("ALTER TABLE Sale ADD COLUMN Fright %1").arg(dialect::floatType(e)),
             QStringLiteral("ALTER TABLE Sale ADD COLUMN ReverseCharge %1")
                 .arg(dialect::intType(e))});
    }
};

TEST_F(Gstr1Book, AprilReturnSheetBySheet) {
    const QString path = written(aprilFrom(), aprilUpto());
    const XlsxBook book = xlsxBook(path);
    EXPECT_EQ(book.sheets, (QStringList{"b2b", "cdnr", "cdnur", "exemp", "hsn", "b2cs", "b2cl"}));
    // The tab index counts from 0, so the workbook opens on b2b.
    EXPECT_EQ(book.activeTab, 0);

    const struct {
        const char* sheet;
        QStringList titles, rows;
        // Whether the sheet carries column widths; b2b and b2cs are expected to have none.
        bool fitted;
    } expected[] = {
        {"b2b",
         {"GSTIN/UIN of Recipient", "Invoice Number", "Invoice date", "Invoice Value",
          "Place Of Supply", "Reverse Charge", "Invoice Type", "E-Commerce GSTIN", "Rate",
          "Taxable Value", "Integrated Tax Amount", "Central Tax Amount", "State/UT Tax Amount",
          "Cess Amount"},
         {"27AAACR1234A1Z1 | S000000001 | 05-Apr-24 | 1910 | 27-Maharashtra | N | Regular |  | "
          "12.00 | 1000.00 | 0.00 | 60.00 | 60.00 | 0.00",
          "27AAACR1234A1Z1 | S000000001 | 05-Apr-24 | 1910 | 27-Maharashtra | N | Regular |  | "
          "18.00 | 500.00 | 0.00 | 45.00 | 45.00 | 0.00",
          "29AAACR5678B1Z2 | S000000002 | 10-Apr-24 | 2240 | 29-Karnataka | N | Regular |  | "
          "12.00 | 2000.00 | 240.00 | 0.00 | 0.00 | 0.00"},
         false},
        {"cdnr",
         {"GSTIN/UIN of Recipient", "Invoice/Advance Number", "Invoice/Advance date",
          "Credit note/Refund No.", "Credit note/Refund date", "Document Type",
          "Reason For Issuing document", "Place Of Supply", "Note/Refund Voucher Value", "Rate",
          "Taxable Value", "Integrated Tax Amount", "Central Tax Amount", "State/UT Tax Amount",
          "Cess Amount", "Pre GST"},
         {"27AAACR1234A1Z1 |  |  | L0000001 | 22-Apr-2024 | Credit note |  | 27-Maharashtra | "
          "112 | 12 | 100.00 | 0.00 | 6.00 | 6.00 | 0.00 | "},
         true},
        {"exemp",
         {"Description", "Nil Rated Supplies", "Exempted (other than nil rated/non GST supply )",
          "Non-GST supplies"},
         {"Intra-State supplies to registered persons | 200.00 |  | ",
          "Intra-State supplies to unregistered persons | 100.00 |  | "},
         true},
        {"hsn",
         {"HSN", "Description", "UQC", "Total Quantity", "Total Value", "Rate", "Taxable Value",
          "Integrated Tax Amount", "Central Tax Amount", "State/UT Tax Amount", "Cess Amount"},
         {" | BAG | NOS-NUMBERS | 100 | 250000.00 | 5 | 238095.24 | 0.00 | 5952.38 | 5952.38 | ",
          // One row per HSN, unit and rate: the shirts and the T-shirts at 5 %
          // share one, named after the first of them.
          "6109 | SHIRT | PCS-PIECES | 1062 | 557025.00 | 5 | 530500.00 | 12500.00 | 7012.50 | "
          "7012.50 | ",
          // Net of the credit note's T-shirt.
          "6109 | T-SHIRT | PCS-PIECES | 29 | 3248.00 | 12 | 2900.00 | 240.00 | 54.00 | 54.00 | ",
          "6109 | SHIRT | PCS-PIECES | 2 | 590.00 | 18 | 500.00 | 0.00 | 45.00 | 45.00 | "},
         true},
        {"b2cs",
         {"Type", "Place Of Supply", "Rate", "Taxable Value", "Integrated Tax Amount",
          "Central Tax Amount", "State/UT Tax Amount", "Cess Amount", "E-Commerce GSTIN"},
         {"OE | 27-Maharashtra | 5.00 | 518595.24 | 0.00 | 12964.88 | 12964.88 |  | "},
         false},
        {"b2cl",
         {"Invoice Number", "Invoice date", "Invoice Value", "Place Of Supply", "Rate",
          "Taxable Value", "Integrated Tax Amount", "Central Tax Amount", "State/UT Tax Amount",
          "Cess Amount", "E-Commerce GSTIN"},
         {"S000000003 | 12-Apr-2024 | 262500 | 24-Gujarat | 5 | 250000.00 | 12500.00 | 0.00 | "
          "0.00 | 0.00 | "},
         true},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.sheet);
        const XlsxSheet s = xlsxSheet(path, e.sheet);
        ASSERT_TRUE(s.found);
        // References have a single column letter, so what follows the first character is the row
        // number.
        for (const QString& ref : s.cells.keys())
            EXPECT_GE(ref.mid(1).toInt(), 4) << ref.toStdString();  // rows 1-3 empty
        EXPECT_EQ(gstr1Titles(s), e.titles);
        // The 12 % row shows the netting: 1000 + 2000 sold less the note's 100 is 2900; with 240
        // IGST and 60 - 6 = 54 each of CGST and SGST the total value is 3248.
        EXPECT_EQ(gstr1DataRows(s), e.rows);
        EXPECT_EQ(!s.widths.isEmpty(), e.fitted);
    }

    // Cell types: the date a date, the bill's value a number, its number text.
    const XlsxSheet b2b = xlsxSheet(path, "b2b");
    EXPECT_EQ(b2b.cells.value("C5").value, "45387");
    EXPECT_EQ(b2b.cells.value("C5").format, "dd-mmm-yy");
    EXPECT_EQ(b2b.cells.value("D5").type, "n");
    // No format of its own, so the bill's value shows as 1910 and not 1910.00.
    EXPECT_EQ(b2b.cells.value("D5").format, "");
    EXPECT_EQ(b2b.cells.value("B5").type, "s");
    EXPECT_EQ(b2b.cells.value("J5").format, "0.00");
    // b2cl writes the year with four digits where b2b uses two, so the two sheets cannot share one
    // date format.
    EXPECT_EQ(xlsxSheet(path, "b2cl").cells.value("B5").format, "dd-mmm-yyyy");
    EXPECT_EQ(xlsxSheet(path, "hsn").cells.value("D5").type, "n");
}

// April's sales are 772095.24 with 38879.76 tax. Less the credit note's 100 that is 771995.24, the
// sum of the four hsn rows: 238095.24 + 530500 + 2900 + 500.
TEST_F(Gstr1Book, AprilSheetsAddUpToTheCountedLines) {
    gstr1ExpectInvariant(gst::BuildGstr1Workbook(db, aprilFrom(), aprilUpto(), kGstr1Home),
                         {772095.24, 38879.76}, 0.001);
}

// Bills of random parties, codes and figures to the paisa, saved in one go;
// some lines still being typed at a counter. What the sheets list adds up to
// what was saved under known, non-zero codes.
TEST_F(Gstr1Book, GeneratedBillsAddUpToTheCountedLines) {
    // The fixed seed gives the same bills in each run, so a failure can be repeated. Adding or
    // moving a draw changes all the figures after it.
    QRandomGenerator rnd(65);
    db.exec(
        QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate) "
                       "VALUES ('S28%', 'GST 28%', 'Sale', 28)"));
    const char* parties[] = {"R01", "R02", "C01", "C02", "U01", "X99"};  // X99: no Head row
    // The position decides what is counted: 0 is nil-rated, 1 to 4 have a rate, and 5 is unknown
    // to the Tax table.
    const char* codes[] = {"S0%", "S5%", "S12%", "S18%", "S28%", "ZZ"};  // ZZ: no Tax row
    const char* items[] = {"I1", "I2", "I3", "I4", "I5"};
    Gstr1Sums counted;
    QVariantList heads, lines;
    // A random amount in whole paise below upto / 100: 5000000 gives at most 49999.99.
    const auto paise = [&rnd](int upto) { return rnd.bounded(upto) / 100.0; };
    for (int b = 1; b <= 2000; ++b) {
        const QString billno = QStringLiteral("G%1").arg(b, 9, 10, QLatin1Char('0'));
        const QString acno = QLatin1String(parties[rnd.bounded(6)]);
        const QVariant day = SqlDateParam(april(1 + rnd.bounded(30)));
        const bool large = rnd.bounded(10) == 0;
        // The bill's amount is drawn apart from its lines, because it is what decides between b2cl
        // and b2cs. About one bill in ten is 250000 or more, the rest stay under 50000.
        heads << billno << day << acno << (large ? 250000.0 + paise(10000000) : paise(5000000));
        for (int n = 1 + rnd.bounded(3); n > 0; --n) {
            const int code = rnd.bounded(6);
            // Drawn without regard to the party, so local parties also get IGST lines. The sums
            // must follow the tax stored on the line.
            const bool inter = rnd.bounded(2) == 0;
            // Even paise: the halves stay whole paise, so no row's rounding moves a sum.
            const double tv = paise(10000000), t = 2 * paise(500000);
            // About one line in twenty carries counter "2" in place of the "B" of a saved bill,
            // and must reach no sheet.
            const bool typing = rnd.bounded(20) == 0;
            lines << billno << day << acno << QLatin1String(items[rnd.bounded(5)])
                  << QLatin1String(codes[code]) << tv << (inter ? t : 0.0) << (inter ? 0.0 : t / 2)
                  << (inter ? 0.0 : t / 2) << (typing ? QStringLiteral("2") : QStringLiteral("B"));
            // Nil-rated lines belong to exemp and unknown codes show no figures, so neither is in
            // the sums that b2b, b2cl and b2cs are held against.
            if (!typing && code > 0 && code < 5) {
                counted.taxable += tv;
                counted.tax += t;
            }
        }
    }
    // Inserts up to 50 rows with one statement, since thousands of single inserts would be slow.
    // The width must equal the number of question marks in a tuple, or values slip into the wrong
    // columns.
    const auto insertAll = [this](const QString& head, const QString& one, int width,
                                  const QVariantList& values) {
        const int per = 50;
        for (qsizetype at = 0; at < values.size(); at += qsizetype(per) * width) {
            // The last statement takes only what is left, so the values bound always match the
            // tuples written.
            const qsizetype n = std::min<qsizetype>(per, (values.size() - at) / width);
            QStringList tuples;
            for (qsizetype k = 0; k < n; ++k) tuples << one;
            db.exec(head + tuples.join(", "), values.mid(at, n * width));
        }
    };
    {
        // One transaction for heads and lines together, which also spares a commit per statement.
        UnitOfWork uow(db);
        insertAll(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt) VALUES "),
                  QStringLiteral("(?, 'G', ?, ?, ?)"), 4, heads);
        insertAll(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, Acno, ICode, Tax, "
                                 "TaxValue, IGSTAMT, CGSTAMT, SGSTAMT, COUNTERNO, Unit, Qnty, "
                                 "Iname) VALUES "),
                  QStringLiteral("('S', ?, 'G', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'PCS', 1, 'GEN')"), 10,
                  lines);
        uow.commit();
    }
    // The April fixture's own bills count as well.
    counted.taxable += 772095.24;
    // The tax of the fixture's own April bills, which lie in the same period as the generated
    // ones.
    counted.tax += 38879.76;
    const gst::Gstr1Workbook book =
        gst::BuildGstr1Workbook(db, aprilFrom(), aprilUpto(), kGstr1Home);
    // Guards against an empty workbook, or one with few rows, in which errors could go unseen.
    ASSERT_GT(gstr1DataRowCount(book), 500);
    gstr1ExpectInvariant(book, counted, 0.001);
}

TEST_F(Gstr1Book, CessOnTheFirstRowAndFreightWithItsCode) {
    // Must come before the updates, which name the new columns.
    addSaleColumns();
    // S000000001 (local, two rates): freight of 100 at 12 %, cess 30, reverse charge.
    db.exec(
        QStringLiteral("UPDATE Sale SET SCHARGE = 30, FTAX = 'S12%', Fright = 100, "
                       "ReverseCharge = 1 WHERE Billno = 'S000000001'"));
    // S000000002 (inter-state): freight on its IGST; S000000003: a code it has no lines of.
    db.exec(
        QStringLiteral("UPDATE Sale SET FTAX = 'S12%', Fright = 100 WHERE Billno = "
                       "'S000000002'"));
    // S000000003 sold only at 5 %, so there is no 18 % row for its freight of 50 to join: the
    // expected row keeps 250000.00 and gains only the cess of 10.
    db.exec(
        QStringLiteral("UPDATE Sale SET SCHARGE = 10, FTAX = 'S18%', Fright = 50 WHERE Billno "
                       "= 'S000000003'"));
    db.exec(QStringLiteral("UPDATE SalR SET SCHARGE = 5"));
    const QString path = written(aprilFrom(), aprilUpto());
    // The freight joins the row of its code: 1000 + 100 = 1100, and half of 12 % of it is 66 on
    // each side. The 18 % row stays as it was, and the cess of 30 stands only on the bill's first
    // row. The changed tax cells do not have the two-decimal format, hence 66 beside 45.00.
    EXPECT_EQ(rows(path, "b2b"),
              (QStringList{"27AAACR1234A1Z1 | S000000001 | 05-Apr-24 | 1910 | 27-Maharashtra | Y | "
                           "Regular |  | 12.00 | 1100.00 | 0 | 66 | 66 | 30.00",
                           "27AAACR1234A1Z1 | S000000001 | 05-Apr-24 | 1910 | 27-Maharashtra | Y | "
                           "Regular |  | 18.00 | 500.00 | 0.00 | 45.00 | 45.00 | 0.00",
                           "29AAACR5678B1Z2 | S000000002 | 10-Apr-24 | 2240 | 29-Karnataka | N | "
                           "Regular |  | 12.00 | 2100.00 | 252 | 0 | 0 | 0.00"}));
    EXPECT_EQ(rows(path, "b2cl"),
              QStringList{"S000000003 | 12-Apr-2024 | 262500 | 24-Gujarat | 5 | 250000.00 | "
                          "12500.00 | 0.00 | 0.00 | 10.00 | "});
    // Counting from 0, part 14 is the Cess Amount column.
    EXPECT_EQ(rows(path, "cdnr").value(0).section(" | ", 14, 14), "5.00");
}

TEST_F(Gstr1Book, RoutingAtTheEdges) {
    // The doubled apostrophe is SQL for one, so the code stored is O'5%. A query that pasted the
    // code into its own text would break on it.
    db.exec(
        QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate) "
                       "VALUES ('O''5%', 'odd', 'Sale', 5)"));
    party("K01", "ODD PARTY", "Unknown", "", "27-Maharashtra", "Local");
    // C02 is a consumer outside the state: 250000 stays in b2cs, 250000.01 goes to b2cl.
    saleBill("S000000011", 26, "C02", 250000, {{"I2", "PCS", 1, "S5%", 1000, 50, 0, 0}});
    // The bill's amount decides, not the line, which is only 2000, and the limit itself still
    // belongs to b2cs.
    saleBill("S000000012", 26, "C02", 250000.01, {{"I2", "PCS", 1, "S5%", 2000, 100, 0, 0}});
    // A code with an apostrophe, and one without a Tax row (cess 7 stays on its row).
    saleBill("S000000013", 27, "R02", 900,
             {{"I1", "PCS", 3, "O'5%", 300, 15, 0, 0}, {"I1", "PCS", 1, "ZZ", 80, 0, 0, 0}});
    // The bill has two rows, and its cess goes once, on the first of them, the 5 % row.
    db.exec(QStringLiteral("UPDATE Sale SET SCHARGE = 7 WHERE Billno = 'S000000013'"));
    // Nil-rated: to a registered party outside the state, to an "Unknown" one,
    // and an unknown code to a consumer (b2cs: type and place only).
    saleBill("S000000014", 27, "R02", 40, {{"I3", "LTR", 1, "S0%", 40, 0, 0, 0}});
    // The Unknown party has no GSTIN, so its 60 joins the supplies to unregistered persons in
    // exemp.
    saleBill("S000000015", 27, "K01", 60, {{"I3", "LTR", 1, "S0%", 60, 0, 0, 0}});
    saleBill("S000000016", 27, "C02", 90, {{"I3", "LTR", 1, "ZZ", 90, 0, 0, 0}});
    const QString path = written(aprilFrom(), aprilUpto());

    const QStringList b2b = rows(path, "b2b");
    // Three rows of April's own and two of S000000013. The nil-rated bill to R02 is listed in
    // exemp and adds none here.
    ASSERT_EQ(b2b.size(), 5);
    EXPECT_EQ(b2b[3],
              "29AAACR5678B1Z2 | S000000013 | 27-Apr-24 | 900 | 29-Karnataka | N | "
              "Regular |  | 5.00 | 300.00 | 15.00 | 0.00 | 0.00 | 7.00");
    // A line whose code has no Tax row keeps its place on the sheet with rate and amounts left
    // blank, so the bill is still seen; only the cess cell holds 0.00.
    EXPECT_EQ(b2b[4],
              "29AAACR5678B1Z2 | S000000013 | 27-Apr-24 | 900 | 29-Karnataka | N | "
              "Regular |  |  |  |  |  |  | 0.00");
    const QStringList b2cl = rows(path, "b2cl");
    ASSERT_EQ(b2cl.size(), 2);
    EXPECT_TRUE(b2cl[1].startsWith("S000000012 | 26-Apr-2024 | 250000.01 |"));
    EXPECT_EQ(rows(path, "b2cs"),
              (QStringList{"OE | 24-Gujarat | 5.00 | 1000.00 | 50.00 | 0.00 | 0.00 |  | ",
                           "OE | 24-Gujarat |  |  |  |  |  |  | ",
                           "OE | 27-Maharashtra | 5.00 | 518595.24 | 0.00 | 12964.88 | 12964.88 "
                           "|  | "}));
    // Unregistered persons come to 160: April's 100 and the 60 of the Unknown party.
    EXPECT_EQ(rows(path, "exemp"),
              (QStringList{"Inter-State supplies to registered persons | 40.00 |  | ",
                           "Intra-State supplies to registered persons | 200.00 |  | ",
                           "Intra-State supplies to unregistered persons | 160.00 |  | "}));
    // hsn: the odd code's 300 and the two shirts join 6109 at 5 %, whatever
    // the code; neither the unknown code nor nil rates.
    const QStringList hsn = rows(path, "hsn");
    ASSERT_EQ(hsn.size(), 4) << hsn.join('\n').toStdString();
    // Taxable 530500 grows by 1000 + 2000 + 300 to 533800, and the quantity 1062 by 1 + 1 + 3 to
    // 1067.
    EXPECT_EQ(hsn[1],
              "6109 | SHIRT | PCS-PIECES | 1067 | 560490.00 | 5 | 533800.00 | 12665.00 | 7012.50 | "
              "7012.50 | ");
}

// Walk-in buyers and accounts without a state take the company's state, a
// registered party without one its GSTIN's; b2cs keeps one row per place
// and rate. A credit note names the invoice it refers to.
TEST_F(Gstr1Book, EveryRowHasAPlaceOfSupply) {
    // Four ways to lack a proper state: a word that is not a state, a blank with no GSTIN, a blank
    // beside a GSTIN starting with 24, and a state's name in small letters without its code.
    party("W01", "COUNTER SALE", "Consumer", "", "Consumer", "Local");
    party("N01", "NO STATE", "", "", "", "");
    party("R03", "SURAT SILK", "Regular", "24AAACS1111C1Z3", "", "Out of State");
    party("C03", "NAME ONLY", "Consumer", "", "gujarat", "Out of State");
    saleBill("S000000021", 16, "W01", 105, {{"I1", "PCS", 1, "S5%", 100, 0, 2.5, 2.5}});
    saleBill("S000000022", 16, "N01", 210, {{"I1", "PCS", 2, "S5%", 200, 0, 5, 5}});
    // X99 has no account at all, yet its sale must not drop out. The three walk-in bills make 100
    // + 200 + 300 = 600, and 518595.24 becomes 519195.24.
    saleBill("S000000023", 16, "X99", 315, {{"I1", "PCS", 3, "S5%", 300, 0, 7.5, 7.5}});
    saleBill("S000000024", 16, "R03", 112, {{"I1", "PCS", 1, "S12%", 100, 12, 0, 0}});
    saleBill("S000000025", 16, "C03", 105, {{"I1", "PCS", 1, "S5%", 100, 5, 0, 0}});
    // In the plain April data the note refers to no invoice, and its invoice number and date cells
    // are blank; this fills both.
    db.exec(QStringLiteral("UPDATE SalR SET REFNO = 'S000000001', REFDATE = ? WHERE Billno = "
                           "'L0000001'"),
            {SqlDateParam(april(5))});
    const QString path = written(aprilFrom(), aprilUpto());

    // C01's own 518595.24 and the three walk-ins' 600 under the company's state.
    EXPECT_EQ(rows(path, "b2cs"),
              (QStringList{"OE | 24-Gujarat | 5.00 | 100.00 | 5.00 | 0.00 | 0.00 |  | ",
                           "OE | 27-Maharashtra | 5.00 | 519195.24 | 0.00 | 12979.88 | 12979.88 "
                           "|  | "}));
    // Part 4, counting from 0, is the place of supply. R03 has no state, so it can only come from
    // the 24 its GSTIN starts with.
    EXPECT_EQ(rows(path, "b2b").filter("S000000024").value(0).section(" | ", 4, 4), "24-Gujarat");
    EXPECT_EQ(rows(path, "cdnr"),
              QStringList{"27AAACR1234A1Z1 | S000000001 | 05-Apr-2024 | L0000001 | 22-Apr-2024 | "
                          "Credit note |  | 27-Maharashtra | 112 | 12 | 100.00 | 0.00 | 6.00 | "
                          "6.00 | 0.00 | "});
    // Every row's place of supply is a state of the list.
    const struct {
        // These columns count from 0, as section does, unlike the 1-based columns of
        // gstr1ColumnSum.
        const char* sheet;
        int column;
    } places[] = {{"b2b", 4}, {"b2cl", 3}, {"b2cs", 1}, {"cdnr", 7}};
    for (const auto& p : places)
        for (const QString& row : rows(path, p.sheet)) {
            const QString place = row.section(" | ", p.column, p.column);
            EXPECT_FALSE(place.isEmpty()) << p.sheet << ": " << row.toStdString();
            // A name that comes back unchanged is already in the list's own form; "gujarat" or
            // "Gujarat" alone would not pass.
            EXPECT_EQ(gst::GstStateName(place), place) << p.sheet << ": " << row.toStdString();
        }
}

// The hsn sheet has one row per HSN code, the portal's unit code and rate,
// whatever the items, their parties or how a unit is written; each row is
// net of the credit notes of its code, unit and rate.
TEST_F(Gstr1Book, HsnOneRowPerCodeUnitAndRate) {
    // One line makes one document here: a bill for the account, or a credit note when note is set.
    struct HsnLine {
        const char* acno;
        GstAprilLine line;
        bool note = false;  // a credit note's line
    };
    // In the first case the quantity is 2 + 3 - 1 = 4 and the taxable value 200 + 300 - 100 = 400.
    // IGST and CGST meet in one row, since the party's state does not split hsn.
    const struct {
        const char* name;
        QList<HsnLine> lines;
        QStringList rows;
    } cases[] = {
        {"two items of one code and rate, a credit note of one",
         {{"C01", {"I1", "PCS", 2, "S5%", 200, 0, 5, 5}},
          {"C02", {"I2", "PCS", 3, "S5%", 300, 15, 0, 0}},
          {"C01", {"I1", "PCS", 1, "S5%", 100, 0, 2.5, 2.5}, true}},
         {"6109 | SHIRT | PCS-PIECES | 4 | 420.00 | 5 | 400.00 | 15.00 | 2.50 | 2.50 | "}},
        {"two rates",
         {{"C01", {"I1", "PCS", 2, "S5%", 200, 0, 5, 5}},
          {"R01", {"I2", "PCS", 3, "S12%", 300, 0, 18, 18}}},
         {"6109 | T-SHIRT | PCS-PIECES | 2 | 210.00 | 5 | 200.00 | 0.00 | 5.00 | 5.00 | ",
          "6109 | SHIRT | PCS-PIECES | 3 | 336.00 | 12 | 300.00 | 0.00 | 18.00 | 18.00 | "}},
        {"one unit written two ways",
         {{"C01", {"I1", "PCS", 2, "S5%", 200, 0, 5, 5}},
          {"C01", {"I2", "pcs.", 3, "S5%", 300, 0, 7.5, 7.5}}},
         {"6109 | SHIRT | PCS-PIECES | 5 | 525.00 | 5 | 500.00 | 0.00 | 12.50 | 12.50 | "}},
        {"two units",
         {{"C01", {"I1", "PCS", 2, "S5%", 200, 0, 5, 5}},
          {"C01", {"I2", "NOS", 3, "S5%", 300, 0, 7.5, 7.5}}},
         {"6109 | SHIRT | NOS-NUMBERS | 3 | 315.00 | 5 | 300.00 | 0.00 | 7.50 | 7.50 | ",
          "6109 | T-SHIRT | PCS-PIECES | 2 | 210.00 | 5 | 200.00 | 0.00 | 5.00 | 5.00 | "}},
    };
    // Runs on across the cases, so neither document numbers nor file names repeat: the files are
    // hsn3, hsn5, hsn7 and hsn9.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no documents, so its expected rows are the whole sheet.
        clearDocuments();
        for (const HsnLine& l : c.lines) {
            // The helpers take a plain character pointer, so the bytes must be held in a variable
            // that lives until the document is written.
            const QByteArray no = QStringLiteral("X%1").arg(++n, 9, 10, QLatin1Char('0')).toLatin1();
            const double amount = l.line.taxable + l.line.igst + l.line.cgst + l.line.sgst;
            if (!l.note) {
                saleBill(no.constData(), 10, l.acno, amount, {l.line});
                continue;
            }
            // A credit note needs its SalR header as well as its Sld line, both with kind L, and
            // the line with counter B to count as saved.
            header("SalR", no.constData(), "L", april(20), l.acno, amount);
            line("L", no.constData(), "L", april(20), l.acno, l.line, QStringLiteral("B"),
                 QVariant());
        }
        const QString path = QDir(inst.folder()).filePath(QStringLiteral("hsn%1.xlsx").arg(n));
        gst::WriteGstr1Workbook(path,
                                gst::BuildGstr1Workbook(db, aprilFrom(), aprilUpto(), kGstr1Home));
        EXPECT_EQ(rows(path, "hsn"), c.rows);
    }
}

TEST_F(Gstr1Book, APeriodWithoutLinesGivesTitlesOnly) {
    // Two ways to have nothing: a period that ends before it begins, and a month without
    // documents. Neither is an error.
    for (const auto& [from, upto] :
         {std::pair{aprilUpto(), aprilFrom()}, std::pair{QDate(2024, 5, 1), QDate(2024, 5, 31)}}) {
        const gst::Gstr1Workbook book = gst::BuildGstr1Workbook(db, from, upto, kGstr1Home);
        // The seven sheets are there even when empty, each with its three blank rows and the
        // titles.
        ASSERT_EQ(book.sheets.size(), 7);
        for (qsizetype s = 0; s < book.sheets.size(); ++s)
            EXPECT_EQ(book.sheets[s].rows.size(), 4) << book.sheets[s].name.toStdString();
    }
    // A one-day period holds that day's bills.
    EXPECT_EQ(
        gst::BuildGstr1Workbook(db, april(28), april(28), kGstr1Home).sheet("b2cs")->rows.size(),
        5);
}

// --- Saving from the screen --------------------------------------------------------

TEST_F(Gstr1Book, SavedUnderTheChosenNameAndOpened) {
    // Answers the file dialog from a list and records what was asked; it takes the real dialog's
    // place until the scoped object goes.
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs scoped(dialogs);
    const QString path = QDir(inst.folder()).filePath("april.xlsx");
    dialogs.answers = {path};
    SaveGstr1Workbook(nullptr, db, aprilFrom(), aprilUpto());
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, FileDialogs::Kind::Save);
    // The proposed name holds both ends of the period. The user may choose another, and the file
    // then goes to april.xlsx.
    EXPECT_EQ(dialogs.asked[0].dir, QDir(ExportFolder()).filePath("GSTR1_20240401_20240430.xlsx"));
    EXPECT_TRUE(QDir(ExportFolder()).exists());
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_EQ(rows(path, "b2cl").size(), 1);
    EXPECT_EQ(inst.prompts.told, SavedTold({path}));

    // Cancel in the dialog: nothing written, nothing opened, nothing told.
    opened.clear();
    inst.prompts.told.clear();
    // The only scripted answer was used by the first save, so this dialog returns nothing, which
    // is what Cancel looks like.
    SaveGstr1Workbook(nullptr, db, aprilFrom(), aprilUpto());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

TEST_F(Gstr1Book, AWriteThatFailsLeavesNoFileAndTellsWhy) {
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs scoped(dialogs);
    // A folder that is a file: no workbook can be made in it.
    const QString notAFolder = QDir(inst.folder()).filePath("blocked");
    // A plain file under that name makes any path below it impossible to create, whatever rights
    // the test runs with.
    QFile blocker(notAFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = QDir(notAFolder).filePath("GSTR1.xlsx");
    dialogs.answers = {target};
    SaveGstr1Workbook(nullptr, db, aprilFrom(), aprilUpto());
    // Exactly one message, beginning with the error mark: a message that the file was saved must
    // not follow it.
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(opened.isEmpty());
}

// Cancel while the return is read: no file, not even an older one of the
// chosen name, and the user is told.
TEST_F(Gstr1Book, CancelWhileReadingLeavesNoFile) {
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs scoped(dialogs);
    const QString target = QDir(inst.folder()).filePath("GSTR1.xlsx");
    // An older file under the chosen name shows that cancelling does not leave last time's return
    // behind to be taken for the new one.
    QFile older(target);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.close();
    dialogs.answers = {target};
    // The reader's first statement waits until Cancel has been pressed.
    std::mutex m;
    std::condition_variable pressed;
    bool cancelDone = false, seen = false;
    // The thread of the progress window, which must stay free to handle the press of Cancel.
    QThread* screen = QThread::currentThread();
    Db::setStatementObserver([&](const QString&, const QVariantList&) {
        // Statements on the screen's own thread pass straight through. Waiting there would block
        // the very event that ends the wait.
        if (QThread::currentThread() == screen) return;
        std::unique_lock<std::mutex> l(m);
        // Only the first statement waits; later ones find the flag set and go on.
        if (seen) return;
        seen = true;
        // The button is pressed on the screen's thread through its event queue, since widgets may
        // not be touched from the reader's thread.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* p = qobject_cast<QProgressDialog*>(w);
                        p && p->objectName() == "gstr1Progress")
                        p->findChild<QPushButton*>()->click();
                // The flag is set under the same lock the reader waits with, so the wake-up cannot
                // be missed. It is set even if no progress window was found: the test then fails
                // on the message instead of hanging.
                std::lock_guard<std::mutex> g(m);
                cancelDone = true;
                pressed.notify_all();
            },
            Qt::QueuedConnection);
        // Waiting gives up the lock, which lets the press take it; the condition guards against
        // waking too early.
        pressed.wait(l, [&] { return cancelDone; });
    });
    SaveGstr1Workbook(nullptr, db, aprilFrom(), aprilUpto());
    // Must go before the mutex and flags it refers to go out of scope.
    Db::setStatementObserver(nullptr);
    EXPECT_TRUE(seen);
    EXPECT_EQ(inst.prompts.told, QStringList{"Error :Cancelled"});
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(opened.isEmpty());
}

// --- A new company's first month -----------------------------------------------------

// A company made by the company form with its GSTIN (Maharashtra), its
// documents saved as the screens save them: three counter sales, a sale to
// an account without a state, a credit sale to a registered party of
// another state and a return of goods from that bill taken with "Get sale
// reference". The workbook the screen writes is the one the portal takes.
struct Gstr1NewCompany : ::testing::Test {
    TestInstallation inst;
    CompanyPrefixReset reset;
    // The clock stands on the day of the return, after the sales of 15 to 17 June, so the times
    // given to the saves fit the documents.
    ScopedClock clock{QDateTime(QDate(2024, 6, 20), QTime(11, 0))};
    Parameters params;
    QStringList opened;

    void SetUp() override {
        // Order matters: the main database must exist before the company is written to it, and the
        // company must be loaded before anything uses gCompanyConn.
        MakeMainDatabase(inst);
        CompanyRecord r = NewCompany(QStringLiteral("SAI STORES"), QStringLiteral("S24001"));
        // The GSTIN starts with 27; no state is typed, so the home state has to come from these
        // two digits.
        r.gstNo = QStringLiteral("27AAPFS1234K1Z5");
        CompanyWriteOptions o;
        o.createMissingDatabase = true;
        const CompanyWriteResult w = WriteCompany(gMainConn, CurrentServerSettings(), r, o);
        // If the company does not load, a fatal failure in SetUp keeps the test body from running
        // on a connection that is not there.
        ASSERT_EQ(LoadSavedCompany(w), NextWindow::MainWindow);
        gComputerName = QStringLiteral("TILL-1");
        gUserName = QStringLiteral("ADMIN");
        params = LoadParameters(gMainConn, gInstDir);
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        const Db& db = gCompanyConn;
        for (const auto& [code, rate] : {std::pair{"S5%", 5}, std::pair{"S12%", 12}})
            db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, "
                                   "Cst, OnInclusive, OnMRP) VALUES (?, ?, 'Sale', ?, 0, 0, "
                                   "'0', '0')"),
                    {QLatin1String(code), QLatin1String(code), rate});
        item("SOAP", "LUX SOAP", "S5%", 40, "PCS", "3401", "8901001");
        // Sold by KG so that hsn must turn the company's own unit into the portal's KGS-KILOGRAMS.
        item("SUGAR", "SUGAR LOOSE", "S12%", 50, "KG", "1701", "8901002");
        EnsureCounterSaleAccount(db);
        account("RAM001", "RAMESH", "Consumer", "", "", "Local");
        account("KUL001", "KULKARNI", "Regular", "29AAACK1234L1ZJ", "29-Karnataka", "Out of State");
    }
    void TearDown() override {
        SetOpenDocumentHook(nullptr);
        ForgetCompany();
    }

    // Adds the product and its only batch B1 with 100 in stock, enough for the 11 soaps and 12
    // kilos of sugar sold.
    static void item(const char* code, const char* name, const char* tax, double rate,
                     const char* unit, const char* hsn, const char* barcode) {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Product (ICode, IName, Stax, SRate, MRP, Packing, HSNCODE, "
                           "ICOMM) VALUES (?, ?, ?, ?, 0, ?, ?, 0)"),
            {QLatin1String(code), QLatin1String(name), QLatin1String(tax), rate,
             QLatin1String(unit), QLatin1String(hsn)});
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, SRate) "
                           "VALUES (?, ?, 'B1', ?, 100, 100, ?)"),
            {QLatin1String(code), QLatin1String(name), QLatin1String(barcode), rate});
        UpdateBatchStock(gCompanyConn, QLatin1String(code), QStringLiteral("B1"));
    }
    static void account(const char* code, const char* name, const char* regType, const char* gstin,
                        const char* state, const char* custType) {
        AccountEntry e;
        e.code = QLatin1String(code);
        e.name = QLatin1String(name);
        e.group = QStringLiteral("Sundry Debtors");
        e.acType = QStringLiteral("C");
        e.regType = QLatin1String(regType);
        e.gstin = QLatin1String(gstin);
        e.state = QLatin1String(state);
        e.custType = QLatin1String(custType);
        // SaveAccount returns something only when it refuses, so an empty result is success.
        ASSERT_FALSE(SaveAccount(gCompanyConn, e));
    }
    SaveContext saveContext() const {
        SaveContext c;
        c.mainDb = gMainConn;
        c.params = &params;
        c.userName = gUserName;
        c.now = Now();
        return c;
    }
    // A bill of one line saved as the standard screen saves it; its number.
    QString sale(const char* acno, const char* acname, const char* custType, bool credit,
                 const char* icode, double qty, int day) {
        SaleBillModel bill(gCompanyConn, gComputerName);
        bill.header.series = QStringLiteral("S");
        // Asked for afresh for each bill, after the one before is saved, so the numbers follow on.
        bill.header.billNo = NextBillNo(gCompanyConn, QStringLiteral("S"));
        bill.header.dateText = QDate(2024, 6, day).toString(QStringLiteral("dd/MM/yyyy"));
        bill.header.acNo = QLatin1String(acno);
        bill.header.acName = QLatin1String(acname);
        bill.header.customerType = QLatin1String(custType);
        // The pay type and the field that takes the amount further down go together: C with
        // credit, P with cash.
        bill.header.payType = credit ? QStringLiteral("C") : QStringLiteral("P");
        bill.billingRate = 1;  // SRate
        bill.line.icode = QLatin1String(icode);
        // Follows the screen's order: code, leaving the code, then the batch. Quantity, rate and
        // batch are set last, so they are what the line is added with.
        bill.leaveCode();
        bill.chooseBatch(QStringLiteral("B1"));
        bill.line.qty = qty;
        bill.line.rate = NullVal(gCompanyConn.scalar(
            QStringLiteral("SELECT SRate FROM Product WHERE ICode = ?"), {QLatin1String(icode)}));
        bill.line.bhno = QStringLiteral("B1");
        EXPECT_TRUE(bill.add().written) << icode;
        const BillTotals t = bill.calcBillTaxes();
        bill.header.billAmt = FormatNumber(t.billAmt, QStringLiteral("#0.00"));
        (credit ? bill.header.credit : bill.header.cash) = RoundHalfAway(t.billAmt, 2);
        const SaveOutcome o = bill.save(saveContext());
        EXPECT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : std::string());
        // The number the save reports, which the return refers to later. After a refusal the test
        // goes on, so a caller that needs the number checks that it is not empty.
        return o.savedNo;
    }
    static QStringList sheetRows(const QString& path, const char* sheet) {
        return gstr1DataRows(xlsxSheet(path, QLatin1String(sheet)));
    }
};

TEST_F(Gstr1NewCompany, TheWorkbookOfItsFirstMonth) {
    ASSERT_EQ(gst::CompanyGstState(), "27-Maharashtra");
    // Three counter bills of 1, 2 and 3 soaps, which must come together in one b2cs row with those
    // of RAMESH.
    for (int n = 0; n < 3; ++n) sale("CSALE", "COUNTER SALE", "Local", false, "SOAP", n + 1, 15);
    sale("CSALE", "COUNTER SALE", "Local", false, "SUGAR", 2, 15);
    sale("RAM001", "RAMESH", "Local", true, "SOAP", 5, 16);
    const QString kulBill = sale("KUL001", "KULKARNI", "Out of State", true, "SUGAR", 10, 17);
    ASSERT_FALSE(kulBill.isEmpty());

    // A kilo of that bill comes back, taken from the bill with "Get sale reference".
    SaleLineEntry ret(gCompanyConn, gComputerName, SaleReturnKind());
    // The series belongs to this till and is read from the main database; the note's number is
    // then taken within it.
    ret.header.series = SaleReturnSeries(gMainConn, gComputerName);
    ret.header.billNo = NextSaleReturnNo(gCompanyConn, ret.header.series);
    ret.header.dateText = QStringLiteral("20/06/2024");
    ret.header.acNo = QStringLiteral("KUL001");
    ret.header.acName = QStringLiteral("KULKARNI");
    ret.header.customerType = QStringLiteral("Out of State");
    ret.billingRate = QStringLiteral("SRate");
    const QList<QStringList> grid = LoadSaledetails(gCompanyConn, kulBill, SaleFinderBy::Billno);
    // The bill has one line and row 1 is the one used below, so there must be at least two rows.
    ASSERT_GE(grid.size(), 2);
    const std::optional<SaleReference> ref = SaleReferenceOf(grid[1]);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->billNo, kulBill);
    EXPECT_EQ(ref->dateText, "17/06/2024");
    ASSERT_TRUE(AddFromSaleReference(ret, grid[1]).added);
    SaleReturnSaveInput in;
    // The reference goes to the save apart from the line. It is what lets cdnr name the invoice
    // and its date.
    in.refNo = ref->billNo;
    in.refDateText = ref->dateText;
    SaleReturnContext rc;
    rc.mainDb = gMainConn;
    rc.params = &params;
    rc.userName = gUserName;
    rc.now = Now();
    const SaleReturnOutcome saved = SaveSaleReturn(ret, in, rc);
    ASSERT_TRUE(saved.done) << saved.refusal.toStdString();

    ScriptedFileDialogs dialogs;
    ScopedFileDialogs scoped(dialogs);
    const QString path = QDir(inst.folder()).filePath("june.xlsx");
    dialogs.answers = {path};
    // No home state is passed here, unlike in the tests that build the workbook directly, so the
    // screen has to find it itself.
    SaveGstr1Workbook(nullptr, gCompanyConn, QDate(2024, 6, 1), QDate(2024, 6, 30));
    ASSERT_EQ(opened, QStringList{path}) << inst.prompts.told.join('|').toStdString();

    EXPECT_EQ(xlsxBook(path).sheets, (QStringList{"b2b", "cdnr", "cdnur", "exemp", "hsn", "b2cs", "b2cl"}));
    // The counter sales and the account without a state: the company's state.
    const QStringList b2cs = sheetRows(path, "b2cs");
    // One row for each rate: the soaps at 5 %, to the counter and to RAMESH alike, and the
    // counter's sugar at 12 %.
    ASSERT_EQ(b2cs.size(), 2) << b2cs.join('\n').toStdString();
    EXPECT_TRUE(b2cs[0].startsWith("OE | 27-Maharashtra | 5.00 | ")) << b2cs[0].toStdString();
    EXPECT_TRUE(b2cs[1].startsWith("OE | 27-Maharashtra | 12.00 | ")) << b2cs[1].toStdString();
    const QStringList b2b = sheetRows(path, "b2b");
    ASSERT_EQ(b2b.size(), 1);
    // The invoice value is 10 kilos at 50, which is 500, plus 12 % = 560. The bill keeps it
    // although goods came back later.
    EXPECT_EQ(b2b[0].section(" | ", 0, 6),
              "29AAACK1234L1ZJ | " + kulBill + " | 17-Jun-24 | 560 | 29-Karnataka | N | Regular");
    // Every item's unit as the portal's code.
    QStringList uqc;
    for (const QString& r : sheetRows(path, "hsn")) uqc << r.section(" | ", 0, 2);
    EXPECT_EQ(uqc,
              (QStringList{"1701 | SUGAR LOOSE | KGS-KILOGRAMS", "3401 | LUX SOAP | PCS-PIECES"}));
    // The credit note names the bill it returns goods of.
    const QStringList cdnr = sheetRows(path, "cdnr");
    ASSERT_EQ(cdnr.size(), 1);
    EXPECT_EQ(cdnr[0].section(" | ", 0, 7), "29AAACK1234L1ZJ | " + kulBill + " | 17-Jun-2024 | " +
                                                saved.number +
                                                " | 20-Jun-2024 | Credit note |  | 29-Karnataka");
    const XlsxSheet sheet = xlsxSheet(path, "cdnr");
    // A date kept as text would look the same in the row above, so the cell's type is checked as
    // well.
    EXPECT_EQ(sheet.cells.value("C5").type, "n") << "the invoice date is a date";
}

// Seven tills save touch bills while an eighth workstation reads the return
// ten times: every reading is one snapshot, so its sheets agree with hsn.
TEST_F(Gstr1Book, ReadWhileTillsSave) {
    // The test needs several connections writing at once, so it runs only on PostgreSQL and is
    // skipped elsewhere.
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "workstations at once: PostgreSQL";
    EnsureCounterSaleAccount(db);
    db.exec(
        QStringLiteral("INSERT INTO Product (ICode, IName, Stax, SRate, MRP, Packing, ICOMM) "
                       "VALUES ('T1', 'TEA', 'S5%', 105, 0, 'PCS', 0)"));
    // A stock of 100000 for the 105 pieces sold, so no till is refused for want of goods.
    db.exec(
        QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, SRate) "
                       "VALUES ('T1', 'TEA', 'B1', '8901', 100000, 100000, 105)"));
    UpdateBatchStock(db, QStringLiteral("T1"), QStringLiteral("B1"));
    // Kept in a variable until the end, since the workstations are given this store by its
    // recorded name.
    const Db main =
        OpenScratchStore(inst, QStringLiteral("Main"), kMainConnName, schema::Store::Main);
    Parameters params;
    params.rowFound = true;
    const int tills = 7, bills = 15, readings = 10;
    // Counted on the reader's thread and checked on the test's, hence atomic; the list of
    // mismatches is guarded by the mutex instead.
    std::atomic<int> read{0};
    QStringList mismatches;
    std::mutex m;
    const QStringList errors = RunWorkstations(
        inst.settings(), inst.dbName(QStringLiteral("GstApril")), main.recordedName(), tills + 1,
        [&](int w, const Db& c, const Db&) {
            // Workstations 0 to 6 are tills and number 7 only reads; each works on the connection
            // handed to it.
            if (w == tills) {
                for (int n = 0; n < readings; ++n) {
                    const gst::Gstr1Workbook book =
                        gst::BuildGstr1Workbook(c, aprilFrom(), aprilUpto(), kGstr1Home);
                    // The sales less the credit notes, as hsn counts them.
                    double taxable = gstr1ColumnSum(book, "b2b", 10) +
                                     gstr1ColumnSum(book, "b2cl", 6) +
                                     gstr1ColumnSum(book, "b2cs", 4) -
                                     gstr1ColumnSum(book, "cdnr", 11);
                    // The credit notes' tax is taken off here, because hsn is net of them. A bill
                    // saved between the reading of two sheets would show as a difference.
                    double tax = 0, hsnTax = 0;
                    for (int k = 0; k < 3; ++k)
                        tax += gstr1ColumnSum(book, "b2b", 11 + k) +
                               gstr1ColumnSum(book, "b2cl", 7 + k) +
                               gstr1ColumnSum(book, "b2cs", 5 + k) -
                               gstr1ColumnSum(book, "cdnr", 12 + k);
                    for (int k = 8; k <= 10; ++k) hsnTax += gstr1ColumnSum(book, "hsn", k);
                    // Each shown figure is rounded once: half a paisa a row at most.
                    const double tolerance = 0.005 * double(gstr1DataRowCount(book)) + 1e-6;
                    // With 20 rows the sums may differ by 0.10. One tea bill is 105 and so far
                    // above that, and would be noticed if it were in one sheet and not in the
                    // other.
                    if (std::abs(taxable - gstr1ColumnSum(book, "hsn", 7)) > tolerance ||
                        std::abs(tax - hsnTax) > tolerance) {
                        std::lock_guard<std::mutex> g(m);
                        mismatches << QStringLiteral("reading %1: %2 / %3 against %4 / %5")
                                          .arg(n)
                                          .arg(taxable, 0, 'f', 4)
                                          .arg(tax, 0, 'f', 4)
                                          .arg(gstr1ColumnSum(book, "hsn", 7), 0, 'f', 4)
                                          .arg(hsnTax, 0, 'f', 4);
                    }
                    ++read;
                }
                return;
            }
            TouchBillModel till(c, QStringLiteral("W%1").arg(w));
            till.dateText = QStringLiteral("20/04/2024");
            // Called once for each till; after a save the same model goes on with its next bill.
            till.nextBillNo();
            SaveContext sc;
            sc.params = &params;
            sc.userName = QStringLiteral("W");
            sc.now = QDateTime(april(20), QTime(10, 0));
            for (int b = 0; b < bills; ++b) {
                // A refusal is thrown so that it ends up in the list RunWorkstations returns,
                // where the test's own thread checks it.
                if (till.PickItemButton(QStringLiteral("TEA"))) throw AppError("line refused");
                till.RecalcTouchBill();
                // The total is text on the touch screen, so its number is read out and paid in
                // full; the total must be worked out first.
                till.cash = LeadingNumber(till.totalBill);
                const TouchSaveOutcome o = till.save(sc);
                if (!o.saved) throw AppError("refused: " + (o.refusal ? o.refusal->text : o.error));
            }
        });
    // Checked first, because a till that stopped early would also upset the counts below.
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(read.load(), readings);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join('\n').toStdString();
    // The fixture has one bill of its own on 20 April, S000000005, so 1 + 7 x 15 = 106.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale WHERE Vdate = ?"),
                        {SqlDateParam(april(20))})
                  .toInt(),
              1 + tills * bills);
    // Every till's bills reach the return.
    const QStringList hsn = rows(written(aprilFrom(), aprilUpto()), "hsn");
    const QStringList tea = hsn.filter(" | TEA | ");
    ASSERT_EQ(tea.size(), 1) << hsn.join('\n').toStdString();
    // One tea a bill makes 105 pieces, so a bill missing from the return or counted twice would
    // show here.
    EXPECT_EQ(tea[0].section(" | ", 3, 3), QString::number(tills * bills));
    // Every till's bill: its lines' tax to the paisa is its header's.
    const QList<QVariantList> bills20 = db.rows(
        QStringLiteral(
            "SELECT s.Billno, s.TAXAMT, s.CGSTAMT, s.SGSTAMT, SUM(l.TaxAmt), SUM(l.CGSTAMT), "
            "SUM(l.SGSTAMT) FROM Sale s JOIN Sld l ON l.Billno = s.Billno AND l.SR = s.SR "
            "AND l.Rec_Type = 'S' AND l.COUNTERNO = 'B' WHERE s.Vdate = ? AND s.Billno <> "
            "'S000000005' "
            "GROUP BY s.Billno, s.TAXAMT, s.CGSTAMT, s.SGSTAMT"),
        {SqlDateParam(april(20))});
    int checked = 0;
    for (const QVariantList& r : bills20) {
        ++checked;
        // Columns 1 to 3 are the header's tax, CGST and SGST, and the three after them the sums of
        // the lines. Both are compared as text with two decimals, so binary rounding does not
        // count as a difference.
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(FormatNumber(r[k].toDouble(), QStringLiteral("#0.00")),
                      FormatNumber(r[k + 3].toDouble(), QStringLiteral("#0.00")))
                << r[0].toString().toStdString() << " column " << k;
    }
    // The join drops a bill that has no saved lines, so the count proves that each of the 105
    // bills was really compared.
    EXPECT_EQ(checked, tills * bills);
}

}  // namespace
