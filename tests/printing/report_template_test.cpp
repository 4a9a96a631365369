/*
 * Takes form reports from template text to finished pages. Tests stage rows in gTempConn, load or
 * write a template, and let PrepareReport fill it from a staging query and lay it out in
 * millimetres; the pages then go to an image, a PDF, a printer or a preview window. PageText gives
 * a page's texts in order, so most content is compared without drawing, and the drawing tests
 * count dark pixels. The renderer and the prompts are global hooks, set up and taken down around
 * each test, and staged rows stay until a test deletes them.
 */
#include "printing/report_template.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>

#include "printing/pdf_export_ui.h"
#include "printing/barcode.h"
#include "printing/barcode_ui.h"
#include "printing/printer.h"
#include "printing/report_render_ui.h"
#include "printing/report_staging.h"
#include "staging_fixture.h"

namespace {

// Names the table and order of the bill row. The item lines can come from another table, the one
// in the template's detail statement, as Short.rpt below does with LOCALSLD.
const QString kSaleQuery = QStringLiteral("Select * from LocalSale Order by PageNo");

class Reports : public StagingFixture {
protected:
    void SetUp() override {
        StagingFixture::SetUp();
        // Messages of a failed run are collected in inst.prompts.told, where the tests count and
        // read them. This follows the base SetUp, which prepares the instance.
        setPrompts(&inst.prompts);
    }
    void TearDown() override {
        // Takes out the renderer that a test may have installed, so the next test does not inherit
        // it.
        SetReportRenderer(nullptr);
        StagingFixture::TearDown();
    }
    // The fixture bill: three sale lines, two returns.
    void stageBill() const {
        exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxRate, Stax) VALUES ('G5', 5, 0)"));
        exec(QStringLiteral("INSERT INTO Sale (Billno, Vdate, Acno, Acname, Samt, Bamt) VALUES "
                            "('S00042', '2024-04-05', 'C001', 'RAJ TRADERS', 1300, 1234.5)"));
        // The names are in neither alphabetical nor reverse order and share one item code, so a
        // page that lists them in this order has kept the staged order and not sorted them.
        const char* sold[] = {"KURTA", "DUPATTA", "SAREE"};
        for (const char* name : sold)
            exec(QStringLiteral("INSERT INTO Sld (Billno, Vdate, ICode, Iname, Qnty, Rate, Total, "
                                "Tax, Rec_Type, "
                                "COUNTERNO) VALUES ('S00042', '2024-04-05', 'A1', ?, 1, 400, 400, "
                                "'G5', 'S', 'B')"),
                 {QString::fromLatin1(name)});
        for (const char* name : {"OLD SHIRT", "OLD CAP"})
            exec(QStringLiteral("INSERT INTO Sld (Billno, Vdate, ICode, Iname, Qnty, Rate, Total, "
                                "Tax, Rec_Type, "
                                "COUNTERNO) VALUES ('S00042', '2024-04-05', 'A2', ?, 1, 50, 50, "
                                "'G5', 'L', 'B')"),
                 {QString::fromLatin1(name)});
        // Runs last, as it builds the staging rows from the Sale, Sld and Tax rows inserted above.
        // Rec_Type tells sold lines (S) from returned ones (L).
        FillSaleBillReport(QStringLiteral("S00042"));
    }
    void writeTemplate(const QString& name, const QString& text) const {
        // The templates folder may not exist yet, and opening a file does not create its folder.
        // The file is closed when f goes out of scope, so the text is complete before a template
        // is loaded.
        QDir(inst.folder()).mkpath(QStringLiteral("templates"));
        QFile f(QDir(TemplatesFolder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    static qsizetype indexIn(const QString& text, const QString& what, qsizetype from) {
        return text.indexOf(what, from);
    }
};

// How much of an image is not white.
int inkedPixels(const QImage& img) {
    // Just pixels darker than mid-grey count, so the pale edges of smoothed text add nothing.
    // White paper gives exactly 0.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

}  // namespace

TEST_F(Reports, DefaultSaleInvoiceHoldsTheBillInStagedOrderOnOnePage) {
    stageBill();
    const PreparedReport r = PrepareReport(LoadTemplate(QStringLiteral("SaleInvoice.rpt")), gTempConn, kSaleQuery);
    ASSERT_EQ(r.pages.size(), 1);
    const QString text = PageText(r.pages.first());
    // Each search starts where the last text was found. A missing text gives -1, which fails the
    // comparison, and the max then keeps the old position so the texts after it are still checked
    // properly.
    qsizetype at = indexIn(text, QStringLiteral("S00042"), 0);
    EXPECT_GE(at, 0);
    for (const char* name : {"KURTA", "DUPATTA", "SAREE", "RETURN / REPLACEMENT NOTE", "OLD SHIRT", "OLD CAP"}) {
        const qsizetype next = indexIn(text, QString::fromLatin1(name), at);
        EXPECT_GT(next, at) << name << " out of order in:\n" << text.toStdString();
        at = std::max(at, next);
    }
    // The amount was stored as 1234.5 and is searched for from the last returned item on, so this
    // checks both the two decimals and the place after the item lines.
    EXPECT_GT(indexIn(text, QStringLiteral("1234.50"), at), at) << "the bill amount in the footer";
    EXPECT_TRUE(text.contains(QStringLiteral("ARVIND STORES")));

    // Drawn, the page carries ink.
    QImage img(QSize(827, 1170), QImage::Format_RGB32);  // A4 at 100 dpi
    // 100 dots per inch is 100 / 0.0254 = 3937 dots per metre. Fonts sized in points follow this
    // value, so without it the text would not match the scale given to PaintReportPage.
    img.setDotsPerMeterX(3937);
    img.setDotsPerMeterY(3937);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read. The scale is in pixels per
        // millimetre: 100 / 25.4 = 3.937, which makes the 210 mm of A4 827 pixels wide.
        QPainter p(&img);
        PaintReportPage(p, r.filled.tpl, r.pages.first(), 100 / 25.4);
    }
    EXPECT_GT(inkedPixels(img), 2000);
}

TEST_F(Reports, PdfPrinterAndPreview) {
    stageBill();
    InstallReportRenderer();
    const QString pdf = QDir(inst.folder()).filePath(QStringLiteral("bill.PDF"));
    // The template is found whatever the case of its name, and the relative output name is taken
    // from the instance's folder, where the test looks for it.
    ExportReportToPdf(QStringLiteral("saleinvoice.RPT"), QStringLiteral("bill.PDF"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(5), QByteArray("%PDF-"));
    f.close();

    // A failed export takes the older bill away and says why.
    try {
        ExportReportToPdf(QStringLiteral("NoSuch.rpt"), QStringLiteral("bill.PDF"));
        ADD_FAILURE() << "exported without a template";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NoSuch.rpt"))) << e.text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(pdf));
    // A good export comes first again, so that the failing one after it has an older file to
    // remove. Broken.rpt fails while it is parsed, because its field stands before any band.
    ExportReportToPdf(QStringLiteral("SaleInvoice.rpt"), QStringLiteral("bill.PDF"));
    writeTemplate(QStringLiteral("Broken.rpt"), QStringLiteral("page A4\nfield 0 0 1 1 BILLNO\n"));
    EXPECT_THROW(ExportReportToPdf(QStringLiteral("Broken.rpt"), QStringLiteral("bill.PDF")), AppError);
    EXPECT_FALSE(QFile::exists(pdf));
    // The trailing star and the Hidden flag widen the search to part-written files, such as one
    // with a further suffix or a leading dot.
    EXPECT_EQ(QDir(inst.folder()).entryList({QStringLiteral("*.PDF*"), QStringLiteral("*.pdf*")},
                                            QDir::Files | QDir::Hidden),
              QStringList());

    // Printed with three copies through the printer seam.
    RecordingPrinter printer;
    ScopedPrinter use(printer);
    ReportRunner run{QStringLiteral("SaleInvoice.rpt"), gTempConn, kSaleQuery, QStringLiteral("Sale Invoice"),
                     ReportDestination::Printer, 3, {}, {}, {}};
    EXPECT_TRUE(run.run());
    // Three copies are one job that carries the number 3, not three jobs. Who prints it has to
    // repeat the pages.
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed[0].copies, 3);
    EXPECT_EQ(printer.printed[0].route, PrintRoute::Pages);
    EXPECT_EQ(printer.printed[0].document, QStringLiteral("Sale Invoice"));
    EXPECT_TRUE(printer.printed[0].text.contains(QStringLiteral("OLD CAP")));

    // The preview window shows the report under the caller's title.
    ReportRunner show{QStringLiteral("SaleInvoice.rpt"), {}, kSaleQuery, QStringLiteral("Sale Invoice"),
                      ReportDestination::Preview, 1, {}, {}, {}};
    // run returns while the window is still open, so the caller can go on and reach it through
    // show.preview. The connection is left empty here, and the report still finds its staging
    // rows.
    ASSERT_TRUE(show.run());
    ASSERT_TRUE(show.preview);
    EXPECT_TRUE(show.preview->isVisible());
    EXPECT_EQ(show.preview->windowTitle(), QStringLiteral("Sale Invoice"));
    show.preview->close();
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('\n').toStdString();
}

TEST_F(Reports, TemplateNamesStayInTheTemplatesFolder) {
    writeTemplate(QStringLiteral("Mine.rpt"), QStringLiteral("page A5\n"));
    // The lookup ignores case but returns the name as it is spelled on disk, which a
    // case-sensitive file system needs to open it.
    EXPECT_EQ(TemplatePath(QStringLiteral("MINE.RPT")), QDir(TemplatesFolder()).filePath(QStringLiteral("Mine.rpt")));
    EXPECT_EQ(LoadTemplate(QStringLiteral("mine.rpt")).pageSize, QSizeF(148, 210));
    // A file of the templates folder stands before the shipped one.
    writeTemplate(QStringLiteral("Labels.rpt"), QStringLiteral("page A6\n"));
    EXPECT_EQ(LoadTemplate(QStringLiteral("LABELS.rpt")).pageSize, QSizeF(105, 148));
    // The test's folder holds no PurchaseInvoice.rpt, so this one is the shipped template. Table
    // names are kept in capitals.
    EXPECT_EQ(LoadTemplate(QStringLiteral("PurchaseInvoice.rpt")).headerTable, QStringLiteral("LOCALSALE"));
    // A real file is put where "../x" leads from the templates folder, so the refusal below cannot
    // come just from the file being absent.
    QFile outside(QDir(inst.folder()).filePath(QStringLiteral("x")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // Backslashes and drive prefixes are refused on every platform, even where they would be
    // ordinary characters of a file name.
    for (const char* name : {"../x", "/etc/x", "..", "sub\\x", "templates/../x", "C:x"})
        EXPECT_THROW(TemplatePath(QString::fromLatin1(name)), AppError) << name;

    RecordingPrinter printer;
    ScopedPrinter use(printer);
    for (const char* name : {"../x", "Missing.rpt"}) {
        // Messages pile up in the list, so it is emptied for each name to count the messages of
        // one run alone.
        inst.prompts.told.clear();
        ReportRunner run{QString::fromLatin1(name), {}, kSaleQuery, QStringLiteral("Sale Invoice"),
                         ReportDestination::Printer, 1, {}, {}, {}};
        // Unlike TemplatePath, run does not throw for a bad name: it returns false, tells the user
        // once with the name in the message, and sends nothing to the printer.
        EXPECT_FALSE(run.run());
        ASSERT_EQ(inst.prompts.told.size(), 1);
        EXPECT_TRUE(inst.prompts.told[0].contains(QString::fromLatin1(name))) << inst.prompts.told[0].toStdString();
    }
    EXPECT_TRUE(printer.printed.isEmpty());
}

TEST_F(Reports, TemplateStatementsAndQueriesAreChecked) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Each wrong template is paired with a part of the message it must cause: a line number, the
    // faulty word or the rule that was broken. The third one starts with an empty line, which is
    // accepted as such.
    const Case bad[] = {{"page B9", "line 1"},
                        {"margins 1 2 3", "line 1"},
                        {"\nfield 0 0 10 5 BILLNO", "before any band"},
                        {"detail NOSUCH", "staging table"},
                        {"detail LOCALSLD order NOSUCHCOL", "NOSUCHCOL"},
                        {"band detail 5\nbarcode 0 0 10 5 LOTNO ean13", "ean13"},
                        {"band detail 5\ntext 0 0 10 5 \"open", "quote"},
                        {"band detail 5\nfield 0 0 10 5 BILLNO shiny", "shiny"}};
    for (const Case& c : bad) {
        try {
            ParseTemplate(QString::fromLatin1(c.text), QStringLiteral("T.rpt"));
            ADD_FAILURE() << c.text;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromLatin1(c.says))) << e.text().toStdString();
            // The name passed to ParseTemplate must be in the message as well, so the user can
            // tell which file to correct.
            EXPECT_TRUE(e.text().contains(QStringLiteral("T.rpt")));
        }
    }
    // A line runs between its two points; a box spans its size.
    const ReportTemplate t = ParseTemplate(QStringLiteral("band footer 9\nline 10 1 190 1 width 0.5\nbox 5 2 20 3"),
                                           QStringLiteral("T.rpt"));
    ASSERT_EQ(t.footer.elements.size(), 2);
    // The same four numbers mean different things: "10 1 190 1" ends at (190, 1) and is 180 wide
    // with no height, while "5 2 20 3" is 20 wide and 3 high and so ends at (25, 5).
    EXPECT_EQ(t.footer.elements[0].rect.topLeft(), QPointF(10, 1));
    EXPECT_EQ(t.footer.elements[0].rect.bottomRight(), QPointF(190, 1));
    EXPECT_EQ(t.footer.elements[0].penWidth, 0.5);
    EXPECT_EQ(t.footer.elements[1].rect, QRectF(5, 2, 20, 3));

    // Keywords, table and columns are read in any case and stored in capitals. The flag of each
    // pair is true for descending order, and a column without a word sorts ascending.
    const StagingQuery q = ParseStagingQuery(QStringLiteral("select *  FROM LocalSLd order by PageNo desc, ICODE"));
    EXPECT_EQ(q.table, QStringLiteral("LOCALSLD"));
    ASSERT_EQ(q.order.size(), 2);
    EXPECT_EQ(q.order[0], qMakePair(QStringLiteral("PAGENO"), true));
    EXPECT_EQ(q.order[1], qMakePair(QStringLiteral("ICODE"), false));
    // One form is accepted: every column of one staging table, with an optional order by plain
    // column names. A second statement, a table outside staging, a column list and a stray quote
    // each throw.
    for (const char* sql : {"Select * from LocalSale; DROP TABLE LocalSld", "Select * from Sale",
                            "Select BillNo from LocalSale", "Select * from LocalSale Order by X'"})
        EXPECT_THROW(ParseStagingQuery(QString::fromLatin1(sql)), AppError) << sql;
}

TEST_F(Reports, NumberColumnsSortByValueAndAnyStagingTableCanBeBound) {
    for (const char* v : {"10", "9", "", "2.5", "100", "9"})
        gTempConn.exec(QStringLiteral("INSERT INTO TEMPREP (COL1, COL2) VALUES (?, ?)"),
                       {QString::fromLatin1(v), QStringLiteral("r%1").arg(gTempConn.scalar(
                                                    QStringLiteral("SELECT COUNT(*) FROM TEMPREP")).toInt())});
    // The marked row was inserted first but comes fifth once sorted. An empty COMPANY in the
    // header below therefore shows that the header takes the first row after sorting, not the
    // first one staged.
    gTempConn.exec(QStringLiteral("UPDATE TEMPREP SET COMPANY = 'ARVIND' WHERE COL1 = '10'"));
    writeTemplate(QStringLiteral("Grid.rpt"), QStringLiteral("page A4\nheader TEMPREP\ndetail TEMPREP\n"
                                                             "band header 10\nfield 0 0 50 5 COMPANY\n"
                                                             "band detail 5\nfield 0 0 20 5 COL1\n"
                                                             "field 20 0 20 5 COL2\n"));
    const PreparedReport r = PrepareReport(LoadTemplate(QStringLiteral("Grid.rpt")), gTempConn,
                                           QStringLiteral("Select * from TempRep Order by Col1"));
    QStringList order;
    // COL2 holds the number of rows present before each insert, so it tells the two 9s apart: r1
    // was staged before r5 and must stay before it.
    for (const StagingRow& row : r.filled.details) order << row.value(QStringLiteral("COL1")) + "/" + row.value("COL2");
    // Empty first, by value, equal values in the order staged.
    EXPECT_EQ(order, QStringList({"/r2", "2.5/r3", "9/r1", "9/r5", "10/r0", "100/r4"}));
    EXPECT_EQ(r.filled.header.value(QStringLiteral("COMPANY")), QString()) << "the first row of the order";

    // A column holding text sorts as text, without regard to case.
    gTempConn.exec(QStringLiteral("DELETE FROM TEMPREP"));
    for (const char* v : {"b", "A", "10", "9"})
        gTempConn.exec(QStringLiteral("INSERT INTO TEMPREP (COL1) VALUES (?)"), {QString::fromLatin1(v)});
    const QList<StagingRow> rows =
        ReadStagingRows(gTempConn, QStringLiteral("TEMPREP"), {qMakePair(QStringLiteral("COL1"), false)});
    EXPECT_EQ(column(rows, "COL1"), QStringList({"10", "9", "A", "b"}));
}

TEST_F(Reports, LongReportsBreakIntoPagesWithTheHeaderOnEach) {
    gTempConn.exec(QStringLiteral("INSERT INTO LOCALSALE (BILLNO, BAMT) VALUES ('S1', '99')"));
    for (int i = 1; i <= 25; ++i)
        gTempConn.exec(QStringLiteral("INSERT INTO LOCALSLD (SRNO, INAME) VALUES (?, ?)"),
                       {QString::number(i), QStringLiteral("ITEM%1").arg(i)});
    // 100 mm of page: 10 header, 10 detail rows of 7, 15 footer.
    writeTemplate(QStringLiteral("Short.rpt"),
                  QStringLiteral("page 100x100\nmargins 5 5 5 5\nheader LOCALSALE\ndetail LOCALSLD order SRNO\n"
                                 "band header 10\nfield 0 0 50 5 BILLNO\nband detail 7\nfield 0 0 50 7 INAME\n"
                                 "band footer 15\nfield 0 0 50 5 BAMT format \"#0.00\"\n"));
    const PreparedReport r = PrepareReport(LoadTemplate(QStringLiteral("Short.rpt")), gTempConn, kSaleQuery);
    // The margins leave 90 mm of height. After the 10 mm header, 80 / 7 gives 11 whole rows, so 25
    // rows split into 11, 11 and 3. The last page uses 10 + 21 + 15 = 46 mm, so the footer needs
    // no page of its own.
    ASSERT_EQ(r.pages.size(), 3);
    const QStringList first = PageText(r.pages[0]).split('\n');
    EXPECT_EQ(first.first(), QStringLiteral("S1"));
    EXPECT_EQ(first.size(), 1 + 11);  // 10 + 11 x 7 = 87 mm of 90
    EXPECT_EQ(first.last(), QStringLiteral("ITEM11"));
    // Page two repeats the header and goes on at item 12. This also shows SRNO sorting by value,
    // since as text 10 would come before 2.
    EXPECT_TRUE(PageText(r.pages[1]).startsWith(QStringLiteral("S1\nITEM12\n")));
    // The footer follows the last row, on the last page only.
    EXPECT_TRUE(PageText(r.pages[2]).endsWith(QStringLiteral("ITEM25\n99.00")));
    EXPECT_FALSE(PageText(r.pages[1]).contains(QStringLiteral("99.00")));
}

TEST_F(Reports, LabelSheetFillsCellsInRowOrderWithBarcodes) {
    // Two positions of the sheet already used, then four labels.
    for (int n = 1; n <= 2; ++n)
        gTempConn.exec(QStringLiteral("INSERT INTO LOCALSLD (BILLNO, SRNO) VALUES ('', ?)"), {QString::number(n)});
    for (int n = 3; n <= 6; ++n)
        gTempConn.exec(QStringLiteral("INSERT INTO LOCALSLD (ICODE, INAME, LOTNO, MRP, SRNO) VALUES "
                                      "('A1', 'SHIRT', '1000001', '1299', ?)"),
                       {QString::number(n)});
    const PreparedReport r = PrepareReport(LoadTemplate(QStringLiteral("Labels.rpt")), gTempConn,
                                           QStringLiteral("Select * from LocalSLd Order by ICODE"));
    ASSERT_EQ(r.pages.size(), 1);
    const ReportTemplate& t = r.filled.tpl;
    QList<QPointF> barcodeAt;
    // Taking the element's own offset away from its place on the page leaves the corner of its
    // cell, which the loop below compares with the grid.
    for (const PlacedElement& p : r.pages[0].items)
        if (p.element.kind == TemplateElement::Kind::Barcode) barcodeAt << p.rect.topLeft() - p.element.rect.topLeft();
    // The two used positions count too: their barcode elements are placed with nothing to show,
    // and that is what keeps the first label in the third cell. Their rows lack an ICODE, so they
    // sort to the front.
    ASSERT_EQ(barcodeAt.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Cells fill from left to right, then downwards: the remainder gives the column and the
        // quotient the row. Each step is the size of a cell plus the gap, counted from the margin.
        const int c = i % t.gridColumns, row = i / t.gridColumns;
        EXPECT_NEAR(barcodeAt[i].x(), t.margins.left() + c * (t.cell.width() + t.gapX), 1e-6);
        EXPECT_NEAR(barcodeAt[i].y(), t.margins.top() + row * (t.cell.height() + t.gapY), 1e-6);
    }
    // The blank positions print nothing; the labels their texts.
    const QString text = PageText(r.pages[0]);
    EXPECT_EQ(text.count(QStringLiteral("MRP Rs. 1299.00")), 4);

    // Drawn: bars in the label's cell, none in the blank first cell.
    const double dpm = 100 / 25.4;
    QImage img(QSize(827, 1170), QImage::Format_RGB32);
    img.setDotsPerMeterX(3937);
    img.setDotsPerMeterY(3937);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        PaintReportPage(p, t, r.pages[0], dpm);
    }
    // Cuts the cell out of the drawn page, turning millimetres into pixels with the scale used for
    // painting. Cell 0 is a used position and must stay white; cell 2 is the first label.
    auto cellInk = [&](int i) {
        const int c = i % t.gridColumns, row = i / t.gridColumns;
        const QRectF mm(t.margins.left() + c * (t.cell.width() + t.gapX),
                        t.margins.top() + row * (t.cell.height() + t.gapY), t.cell.width(), t.cell.height());
        return inkedPixels(img.copy(QRect(int(mm.x() * dpm), int(mm.y() * dpm), int(mm.width() * dpm),
                                          int(mm.height() * dpm))));
    };
    EXPECT_EQ(cellInk(0), 0);
    EXPECT_GT(cellInk(2), 300);
}

TEST_F(Reports, DollarFieldsPrintTheParametersOfTheRun) {
    gTempConn.exec(QStringLiteral(
        "INSERT INTO TEMPREP (COMPANY, COL1, COL2) VALUES ('ARVIND', '02-Apr-2024', '10')"));
    // "$h1" is read in any case; "$X" is given by nobody; "$H3" is given but empty.
    writeTemplate(
        QStringLiteral("Params.rpt"),
        QStringLiteral("page A4\nheader TEMPREP\ndetail TEMPREP\n"
                       "band header 20\nfield 0 0 90 5 $TITLE bold\nfield 0 5 40 5 $h1\n"
                       "field 40 5 40 5 $H2 align right\nfield 80 5 40 5 $X\nfield 120 5 40 5 $H3\n"
                       "band detail 5\nfield 0 0 40 5 COL1\nfield 40 0 40 5 COL2 format \"#0.00\"\n"
                       "band footer 5\nfield 0 0 90 5 $TITLE prefix \"End of \"\n"));
    const ReportParameters values{{QStringLiteral("$TITLE"), QStringLiteral("Daily Sale")},
                                  {QStringLiteral("$H1"), QStringLiteral("Date")},
                                  {QStringLiteral("$h2"), QStringLiteral("Amount")},
                                  {QStringLiteral("$H3"), QString()}};
    // Filling and layout are called one after the other here, where PrepareReport does both. The
    // parameters are handed over at the filling step, and the layout takes them from the filled
    // report.
    const FilledReport filled = FillReport(LoadTemplate(QStringLiteral("Params.rpt")), gTempConn,
                                           QStringLiteral("Select * from TempRep "), values);
    const QList<LaidOutPage> pages = LayoutReport(filled);
    ASSERT_EQ(pages.size(), 1);
    // "$X" and "$H3" leave no empty line in the text: an element without a value is left out,
    // whether its parameter is missing or empty.
    EXPECT_EQ(PageText(pages[0]),
              QStringLiteral("Daily Sale\nDate\nAmount\n02-Apr-2024\n10.00\nEnd of Daily Sale"));

    // Without parameters a "$" field prints nothing, never a staging column.
    TemplateElement title;
    title.kind = TemplateElement::Kind::Field;
    title.text = QStringLiteral("$COMPANY");
    // The header row does hold a COMPANY, so an empty result proves that the name after the "$" is
    // not looked up among the columns.
    EXPECT_EQ(ElementText(title, filled.header), QString());
    EXPECT_EQ(
        ElementText(title, filled.header, {{QStringLiteral("$COMPANY"), QStringLiteral("X")}}),
        QStringLiteral("X"));
    // The footer vanishes together with its prefix: "End of " is not printed alone when $TITLE has
    // no value. The detail fields are columns and print as before.
    EXPECT_EQ(PageText(PrepareReport(LoadTemplate(QStringLiteral("Params.rpt")), gTempConn,
                                     QStringLiteral("Select * from TempRep "))
                           .pages[0]),
              QStringLiteral("02-Apr-2024\n10.00"));
}

TEST_F(Reports, ShippedGridTemplatesPrintTheStagedRowsUnderTheScreensHeadings) {
    struct Case {
        const char* name;
        int columns;
        bool landscape;
        int firstAmount;  // the columns from here on are right-aligned
    };
    const Case cases[] = {{"DateWiseSale.rpt", 2, false, 2},
                          {"ItemWiseSale.rpt", 6, false, 3},
                          {"ItemBillWiseSale.rpt", 14, true, 8},
                          {"StkRepDetai.rpt", 7, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gTempConn.exec(QStringLiteral("DELETE FROM TEMPREP"));
        // Three grid rows, then the closing row with the company alone.
        for (int r = 1; r <= 3; ++r) {
            // The column list and its placeholders are built to the width of the template. A cell
            // such as "r2c3" names its row and column, so a swapped or missing cell is easy to
            // spot.
            QStringList cols, marks;
            QVariantList values{QStringLiteral("SHREE GANESH STORES"),
                                QStringLiteral("MG ROAD, PUNE"), QStringLiteral("PUNE"),
                                QStringLiteral("( 01/04/2024 To 10/04/2024 )")};
            for (int k = 1; k <= c.columns; ++k) {
                cols << QStringLiteral("COL%1").arg(k);
                marks << QStringLiteral("?");
                values << QStringLiteral("r%1c%2").arg(r).arg(k);
            }
            gTempConn.exec(
                QStringLiteral("INSERT INTO TEMPREP (COMPANY, ADD1, ADD2, DATEPERIOD, %1) VALUES "
                               "(?, ?, ?, ?, %2)")
                    .arg(cols.join(','), marks.join(',')),
                values);
        }
        gTempConn.exec(
            QStringLiteral("INSERT INTO TEMPREP (COMPANY, ADD1, ADD2) VALUES "
                           "('SHREE GANESH STORES', 'MG ROAD, PUNE', 'PUNE')"));
        ReportParameters values{{QStringLiteral("$TITLE"), QStringLiteral("Daily Sale")}};
        // More headings are given than any of these templates has columns. The check for the next
        // number further down, such as Head7 with six columns, shows that the surplus is not
        // printed.
        for (int k = 1; k <= 19; ++k)
            values.insert(QStringLiteral("$H%1").arg(k), QStringLiteral("Head%1").arg(k));

        const PreparedReport r = PrepareReport(LoadTemplate(QString::fromLatin1(c.name)), gTempConn,
                                               QStringLiteral("Select * from TempRep "), values);
        EXPECT_EQ(r.filled.tpl.landscape, c.landscape);
        ASSERT_EQ(r.pages.size(), 1);
        const QString text = PageText(r.pages[0]);
        qsizetype at = 0;
        QStringList expected{QStringLiteral("SHREE GANESH STORES"), QStringLiteral("MG ROAD, PUNE"),
                             QStringLiteral("Daily Sale"),
                             QStringLiteral("( 01/04/2024 To 10/04/2024 )")};
        // The two-column sheet has its headings, Date and Amount, written in the template; the
        // others print the ones passed in as parameters.
        for (int k = 1; k <= c.columns; ++k)
            expected << (c.columns == 2
                             ? QStringList{QStringLiteral("Date"), QStringLiteral("Amount")}[k - 1]
                             : QStringLiteral("Head%1").arg(k));
        for (int row = 1; row <= 3; ++row)
            for (int k = 1; k <= c.columns; ++k)
                expected << QStringLiteral("r%1c%2").arg(row).arg(k);
        for (const QString& e : expected) {
            // The position stays at the start of the last match, and a text may be found at that
            // same place again. A missing text gives -1 and fails, as the position is never below
            // 0.
            const qsizetype next = text.indexOf(e, at);
            EXPECT_GE(next, at) << e.toStdString() << " missing or out of order in:\n"
                                << text.toStdString();
            at = std::max(at, next);
        }
        EXPECT_FALSE(text.contains(QStringLiteral("Head%1").arg(c.columns + 1)));
        // Every column within the printable width; amounts right-aligned.
        const double right = r.filled.tpl.page().width() - r.filled.tpl.margins.right();
        for (const PlacedElement& p : r.pages[0].items) {
            EXPECT_LE(p.rect.right(), right + 1e-6) << p.element.text.toStdString();
            const QString col = p.element.text;
            // Headings and other elements are passed over here, and just the COL fields are
            // checked for alignment. In ItemBillWiseSale.rpt, for example, COL7 must not be
            // right-aligned and COL8 must be.
            if (p.element.kind != TemplateElement::Kind::Field ||
                !col.startsWith(QStringLiteral("COL")))
                continue;
            const bool amount = col.mid(3).toInt() >= c.firstAmount;
            EXPECT_EQ(p.element.align == Qt::AlignRight, amount) << col.toStdString();
        }
    }
}

TEST_F(Reports, TheClosingRowNeverOpensAPageOfItsOwn) {
    // The date-wise sheet holds 39 days on a page: 39 days and the closing
    // row stay on one, a 40th day (or an empty line amid them) takes a second.
    auto stage = [](int days, int emptyAt) {
        gTempConn.exec(QStringLiteral("DELETE FROM TEMPREP"));
        for (int d = 1; d <= days; ++d)
            gTempConn.exec(
                QStringLiteral("INSERT INTO TEMPREP (COMPANY, COL1, COL2) VALUES ('A', ?, ?)"),
                {d == emptyAt ? QString() : QStringLiteral("D%1").arg(d),
                 d == emptyAt ? QString() : QStringLiteral("1.00")});
        gTempConn.exec(QStringLiteral("INSERT INTO TEMPREP (COMPANY) VALUES ('A')"));
        return PrepareReport(LoadTemplate(QStringLiteral("DateWiseSale.rpt")), gTempConn,
                             QStringLiteral("Select * from TempRep "))
            .pages.size();
    };
    EXPECT_EQ(stage(39, 0), 1);
    EXPECT_EQ(stage(40, 0), 2);
    EXPECT_EQ(stage(40, 20), 2) << "an empty line within the days keeps its place";
}

TEST(Barcodes, EncodeCode128AndCode39AndRefuseWhatTheyCannotCarry) {
    const BarcodeBars a = EncodeBarcode(QStringLiteral("1000001"), BarcodeKind::Code128);
    EXPECT_GT(a.bars.size(), 10);
    EXPECT_GT(a.width, 0);
    // Bars are measured from the left in the same unit as the width, so a bar beyond it would be
    // drawn outside the symbol. The small allowance covers rounding.
    for (const QRectF& b : a.bars) EXPECT_LE(b.right(), a.width + 1e-6);
    const BarcodeBars b = EncodeBarcode(QStringLiteral("ABC-12"), BarcodeKind::Code39);
    EXPECT_GT(b.bars.size(), 10);
    EXPECT_NE(a.width, b.width);
    // An empty text is no error and gives no bars, which lets the used positions of a label sheet
    // stay blank. A character that Code 39 lacks, such as the tilde, throws instead.
    EXPECT_TRUE(EncodeBarcode(QString(), BarcodeKind::Code39).bars.isEmpty());
    EXPECT_THROW(EncodeBarcode(QStringLiteral("A~B"), BarcodeKind::Code39), AppError);
    EXPECT_EQ(BarcodeKindByName(QStringLiteral("CODE39")), BarcodeKind::Code39);
    // An unknown name gives an empty result and no exception, so the caller decides how to report
    // it; the template parser names it in its error.
    EXPECT_FALSE(BarcodeKindByName(QStringLiteral("ean13")));

    // Drawn with its text under the bars.
    QImage img(400, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        DrawBarcode(p, QRectF(10, 10, 380, 100), QStringLiteral("1000001"), BarcodeKind::Code128, true, QFont());
    }
    // Just the upper half of the 100 pixel high area is counted, so the ink comes from the bars
    // and not from the text beneath them.
    EXPECT_GT(inkedPixels(img.copy(10, 10, 380, 50)), 3000);
}
