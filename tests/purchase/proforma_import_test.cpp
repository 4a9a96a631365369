// Proforma purchase lines from a supplier's .xls sheet: the first-sheet
// reader, the preview, the pass that asks first and the one action that
// writes every kept row or none.
#include "purchase/proforma_import.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/text_format.h"
#include "common/xls_sheet.h"
#include "purchase_fixture.h"
#include "test_env.h"

namespace {

QString dataPath(const char* name) {
    return TestSourcePath(QStringLiteral("purchase/data/") + QLatin1String(name));
}

// Both batches start with no stock and the item rows set no CurQty, so a quantity found after an
// import came from that import. E1 and E2 already hold barcodes EX1 and EX2, which is what makes a
// sheet row with one of those barcodes raise the question.
struct ProformaImport : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        // PTax and STax differ: every imported line takes PTax.
        exec(
            "INSERT INTO Product (ICode, IName, PTax, STax, SRate, MRP, Prate, Lotno) VALUES "
            "('I1', 'ITEM ONE', 'GST5', 'GST18', 55, 60, 40, ''), "
            "('I2', 'ITEM TWO', 'GST5', 'GST18', 28, 30, 20, '')");
        exec(
            "INSERT INTO Batch (ICode, IName, Bhno, LotNo, MRP, SRate, CurQty, OpQty) VALUES "
            "('I1', 'ITEM ONE', 'E1', 'EX1', 60, 55, 0, 0), "
            "('I1', 'ITEM ONE', 'E2', 'EX2', 60, 55, 0, 0)");
        // The tests compare the told and asked lists whole, so whatever was recorded during the
        // set-up has to go first.
        inst.prompts.told.clear();
        inst.prompts.asked.clear();
    }
    // The bill number and date come back in the asserts: K00001 as the batch's BILLNO, 5 April
    // 2026 as the line's Vdate, and its month as the batch's Mfg, 04/2026.
    ProformaHeader head() const {
        ProformaHeader h;
        h.billNo = QStringLiteral("K00001");
        h.vdate = QDate(2026, 4, 5);
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        return h;
    }
    // Builds the fourteen cells in sheet order, since the import finds its figures by position:
    // quantity at index 3, rate at 4, amount at 5, barcode at 9, batch number at 10 and NRATE last
    // at 13. The amount is worked out here, so quantity 2 at rate 10 gives 20.
    static QStringList sheetRow(const char* icode, const char* lot, const char* bhno, double qty,
                                double rate) {
        return {QStringLiteral("1"),    QString::fromUtf8(icode), QStringLiteral("ITEM"),
                PlainNumber(qty),       PlainNumber(rate),        PlainNumber(qty * rate),
                QStringLiteral("PCS"),  QStringLiteral("5"),      QStringLiteral("1"),
                QString::fromUtf8(lot), QString::fromUtf8(bhno),  QStringLiteral("60"),
                QStringLiteral("55"),   QStringLiteral("42")};
    }
    // Reads params at the moment of the call, so a test can change a setting such as AllowModify
    // first and then import under it.
    ImportResult import(const QList<QStringList>& rows) {
        return ImportProformaRows(gCompanyConn, head(), params, me, rows, inst.prompts);
    }
    // Counts over the whole table, whatever the bill or workstation, so a line written under a
    // wrong number would still show.
    static int lines() { return count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'K'"); }
    static int batches() { return count("SELECT COUNT(*) FROM Batch"); }
};

TEST_F(ProformaImport, TheSheetIsReadToTheFirstRowWithoutColumnN) {
    const SheetCells raw = ReadFirstSheet(dataPath("proforma_import.xls"));
    ASSERT_EQ(raw.rowCount(), 8);  // headings and seven rows, the other sheet not read
    EXPECT_EQ(raw.cell(0, 13), "NRATE");
    // The barcode is the key a batch is looked up by; a numeric cell turned into exponent form
    // would match nothing.
    EXPECT_EQ(raw.cell(3, 9), "8901234567890");  // a 13-digit number stays whole
    EXPECT_EQ(raw.cell(1, 3), "10");

    const ImportSheet s = ReadImportSheet(dataPath("proforma_import.xls"));
    // Seven data rows were read raw but five are kept: reading ends at the first row whose column
    // N, index 13, is empty, and what stands below it is left out.
    ASSERT_EQ(s.rows.size(), 5);
    EXPECT_EQ(s.rows[4].value(kImpLotNo), "EX2");
    // The total is taken before a row is judged. The three rows the next test writes hold 10 + 5 +
    // 2 = 17; the other 4 belong to rows it skips.
    EXPECT_EQ(s.totalQty, 21);
    EXPECT_EQ(s.totals, "Total Qty :21    Total Items : 5");
    EXPECT_EQ(ImportPreviewHeadings().size(), kImportColumns);
    EXPECT_EQ(ImportPreviewHeadings().at(kImpSRate), "SRATE");
    EXPECT_EQ(ImportPreviewHeadings().at(kImpNRate), "NRATE");
    const QStringList shown = ImportPreviewRow(s.rows[0]);
    // Quantity, rate and amount get two decimals in the preview only; the raw cell above is still
    // "10".
    EXPECT_EQ(shown.mid(3, 3), (QStringList{"10.00", "40.00", "400.00"}));
    EXPECT_EQ(shown.at(kImpLotNo), "7701");

    // A file that cannot be read imports nothing and says why.
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.xls"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    // One path exists but is no workbook, the other does not exist. For both, the reader throws
    // while ImportProformaFile turns the failure into a returned error and one message.
    for (const QString& path : {bad, dir.filePath(QStringLiteral("none.xls"))}) {
        EXPECT_THROW(ReadImportSheet(path), AppError);
        // Cleared on each pass, or the second path would find two messages.
        inst.prompts.told.clear();
        const ImportResult r =
            ImportProformaFile(gCompanyConn, head(), params, me, path, inst.prompts);
        EXPECT_FALSE(r.error.isEmpty());
        ASSERT_EQ(inst.prompts.told.size(), 1);
        EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :"));
    }
    EXPECT_EQ(lines(), 0);
}

TEST_F(ProformaImport, TheFixtureSheetImportsAsTheUserAnswers) {
    // The answers are used up in the order the questions come, which is the order of the sheet's
    // rows.
    inst.prompts.answers = {Answer::Yes, Answer::No};  // EX1 yes, EX2 no
    const ImportResult r = ImportProformaFile(gCompanyConn, head(), params, me,
                                              dataPath("proforma_import.xls"), inst.prompts);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.written, 3);
    // One row is skipped because its item is unknown, the other because EX2 was answered No; with
    // the three written that makes the five rows read.
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(inst.prompts.told, QStringList{kImportNoItem});  // and the next rows went in
    ASSERT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_EQ(
        inst.prompts.asked[0],
        ImportExistingQuestion(QStringLiteral("EX1"), QStringLiteral("E1"), QStringLiteral("E1")));
    // The status compares the sheet's batch number with the one on file for that barcode. EX1
    // comes with E1 and matches; EX2 is on file under E2 and the sheet gives another number.
    EXPECT_TRUE(inst.prompts.asked[0].endsWith("\rBATCH STATUS :MATCH"));
    EXPECT_TRUE(inst.prompts.asked[0].startsWith(
        "Stock no already exist in your stock do you want add this stock in your record ? EX1\r"
        "Your Batch:E1\rExist Batch:E1\r"));
    EXPECT_TRUE(inst.prompts.asked[1].endsWith("\rBATCH STATUS :NOT MATCH"));

    // The new barcode: its batch as the sheet gives it, stock from the line.
    const QList<QVariantList> b = gCompanyConn.rows(QStringLiteral(
        "SELECT SR, Lotno, SRate, NRate, PRate, Exp, CurQty, MRP, PCODE, BILLNO, SSize, Colour, "
        "Mfg, STax, Bhno FROM Batch WHERE LotNo = '7701'"));
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(NullText(b[0][0]), "P");
    EXPECT_EQ(NullText(b[0][1]), "7701");
    EXPECT_EQ(NullVal(b[0][2]), 55);
    EXPECT_EQ(NullVal(b[0][3]), 42);
    EXPECT_EQ(NullVal(b[0][4]), 40);
    EXPECT_EQ(NullText(b[0][5]), "");
    EXPECT_EQ(NullVal(b[0][6]), 10);
    EXPECT_EQ(NullVal(b[0][7]), 60);
    EXPECT_EQ(NullText(b[0][8]), "SUP1");
    EXPECT_EQ(NullText(b[0][9]), "K00001");
    EXPECT_EQ(NullText(b[0][10]), "NILL");
    EXPECT_EQ(NullText(b[0][11]), "NILL");
    EXPECT_EQ(NullText(b[0][12]), "04/2026");
    // The batch's STax column gets the item's PTax, GST5, and not the item's own STax, GST18.
    EXPECT_EQ(NullText(b[0][13]), "GST5");
    EXPECT_EQ(NullText(b[0][14]), "P1");
    const QList<QVariantList> k = gCompanyConn.rows(QStringLiteral(
        "SELECT Total, Tax, NetPRate, NetPAmt, Qnty, Rate, STKIn, SR, ACType, ComputerName, "
        "Vdate, Srno FROM Sld WHERE LotNo = '7701'"));
    ASSERT_EQ(k.size(), 1);
    EXPECT_EQ(NullVal(k[0][0]), 400);
    EXPECT_EQ(NullText(k[0][1]), "GST5");
    EXPECT_EQ(NullVal(k[0][2]), 42);
    // Quantity 10 times the net rate 42, where Total above is 10 times the plain rate 40.
    EXPECT_EQ(NullVal(k[0][3]), 420);
    EXPECT_EQ(NullVal(k[0][4]), 10);
    EXPECT_EQ(NullVal(k[0][5]), 40);
    EXPECT_EQ(NullVal(k[0][6]), 10);
    EXPECT_EQ(NullText(k[0][7]), "K");
    EXPECT_EQ(NullText(k[0][8]), "K");
    // The line still belongs to the workstation: an import only adds working lines, and the
    // proforma has yet to be saved.
    EXPECT_EQ(NullText(k[0][9]), me);
    EXPECT_EQ(NullText(k[0][10]), "2026-04-05");
    EXPECT_EQ(NullVal(k[0][11]), 1);
    EXPECT_EQ(NullText(value("SELECT Bhno FROM Batch WHERE LotNo = '8901234567890'")), "B2");
    EXPECT_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'I2'"), 5);

    // Yes went through the ordinary Add (its total, the item's PTax); No skipped.
    EXPECT_EQ(NullText(value("SELECT Tax FROM Sld WHERE Bhno = 'E1'")), "GST5");
    EXPECT_EQ(num("SELECT Total FROM Sld WHERE Bhno = 'E1'"), 80);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'E1'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Bhno = 'E9'"), 0);
    EXPECT_EQ(lines(), 3);
    // 10 from the new barcode 7701 and 2 from E1, so the item's stock sums both ways a row can be
    // written.
    EXPECT_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'I1'"), 12);
    EXPECT_EQ(ListProformaLines(gCompanyConn, QStringLiteral("K00001"), me).size(), 3);
}

TEST_F(ProformaImport, AFailureOnTheThirdOfFiveRowsWritesNoRow) {
    QList<QStringList> rows;
    // The byte arrays behind constData() live until the end of the whole statement, and sheetRow
    // copies the text before that. Quantities run 1 to 5, so the item must end at 15.
    for (int i = 1; i <= 5; ++i)
        rows << sheetRow("I2", QStringLiteral("88%1").arg(i).toUtf8().constData(),
                         QStringLiteral("N%1").arg(i).toUtf8().constData(), i, 10);
    int inserts = 0;
    // Throws just before the third line is stored, when two rows have already been through their
    // writes. Those are what the import has to undo.
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QStringLiteral("INSERT INTO Sld")) && ++inserts == 3)
            throw DbError(QStringLiteral("disk full"));
    });
    const ImportResult r =
        ImportProformaSheet(gCompanyConn, head(), params, me, rows, inst.prompts);
    // The observer is shared by the whole Db class and refers to the local counter, so it must be
    // taken off before this test ends.
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(r.error, "disk full");
    EXPECT_EQ(inst.prompts.told, QStringList{QStringLiteral("Error :disk full")});
    // The count is of rows that stayed, not of rows tried: two went in and were rolled back.
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(batches(), 2);  // the two on file only
    EXPECT_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'I2'"), 0);

    // The same rows go in whole when nothing fails.
    const ImportResult ok = import(rows);
    EXPECT_EQ(ok.written, 5);
    EXPECT_EQ(lines(), 5);
    EXPECT_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'I2'"), 15);
}

TEST_F(ProformaImport, ANewBarcodeForABatchNumberOfAnotherBarcodeIsSkipped) {
    // E1 of I1 has barcode EX1; a new barcode under E1 would make a second
    // barcode for one batch number. Also two sheet rows that disagree.
    const ImportResult r =
        import({sheetRow("I1", "9911", "E1", 1, 10), sheetRow("I2", "9912", "N1", 1, 10),
                sheetRow("I2", "9913", "N1", 2, 10), sheetRow("I2", "9912", "N1", 3, 10)});
    // Row 1 clashes with EX1 on file. Row 2 creates N1 with 9912, so row 3, bringing 9913 for N1,
    // clashes with a batch made by this same import. Row 4 repeats 9912 and is accepted.
    EXPECT_EQ(inst.prompts.told, (QStringList{ImportOtherBarcodeMessage("E1", "I1"),
                                              ImportOtherBarcodeMessage("N1", "I2")}));
    EXPECT_EQ(inst.prompts.told[0], "Batch E1 of item I1 has another barcode: row skipped");
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE LotNo = '9912'"), 1);
    // Rows 2 and 4 share one batch: 1 + 3 = 4.
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE LotNo = '9912'"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE LotNo IN ('9911', '9913')"), 0);

    // No supplier: nothing read or written.
    ProformaHeader h = head();
    h.acno.clear();
    // Called directly because import() always builds its own header with a supplier.
    EXPECT_EQ(ImportProformaRows(gCompanyConn, h, params, me, {sheetRow("I2", "1", "Q", 1, 1)},
                                 inst.prompts)
                  .error,
              kImportNoParty);
    // A saved document under AllowModify 1 takes no imported line either.
    exec("INSERT INTO PerForma (Billno, SR) VALUES ('K00001', 'P')");
    params.AllowModify = QStringLiteral("1");
    EXPECT_EQ(import({sheetRow("I2", "1", "Q", 1, 1)}).error, kProformaLocked);
    // Both refused imports used barcode 1, so this one count covers the two.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE LotNo = '1'"), 0);
}

// Not a test: 500 new barcodes into one proforma.
TEST_F(ProformaImport, DISABLED_Benchmark500Rows) {
    // Barcodes run from 7700000 to 7700499 and batch numbers from BM0 to BM499, with no repeats,
    // so each row creates its own batch. The DISABLED_ prefix keeps googletest from running it
    // unless asked to.
    QList<QStringList> rows;
    for (int i = 0; i < 500; ++i)
        rows << sheetRow(
            i % 2 ? "I1" : "I2",
            QStringLiteral("77%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8().constData(),
            QStringLiteral("BM%1").arg(i).toUtf8().constData(), 1 + i % 7, 10);
    QElapsedTimer t;
    // Started after the rows are built, so only the import is timed. The time is printed and not
    // checked; the one requirement is that 500 rows are written.
    t.start();
    const ImportResult r = import(rows);
    const qint64 ms = t.elapsed();
    EXPECT_EQ(r.written, 500);
    std::printf("[ bench ] %s: 500 rows imported in %lld ms\n", TestEngineName(),
                static_cast<long long>(ms));
}

}  // namespace
