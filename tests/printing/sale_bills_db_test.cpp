// The text sale bills printed from a saved bill, and the sale-bill print
// dispatch, on the engine under test.
#include <gtest/gtest.h>

#include "common/parameters.h"
#include "db/app_error.h"
#include "printing/report_staging.h"
#include "printing/sale_bill_print_ui.h"
#include "printing/sale_bill_texts.h"
#include "sale_bills_db_fixture.h"

namespace {

using StoredSaleBills = SaleBillsDb;

// Keeps the order of the document and gives an empty list when nothing matches, so a size of 0
// proves that a text was not printed.
QList<QByteArray> linesWith(const QList<QByteArray>& lines, const QByteArray& text) {
    QList<QByteArray> out;
    for (const QByteArray& l : lines)
        if (l.contains(text)) out << l;
    return out;
}

// Starts each dispatch test with the fixture bill already saved. The tests then differ only in the
// PMeter settings, the destination and the table that is asked.
class SaleBillDispatchTest : public SaleBillsDb {
protected:
    void SetUp() override {
        // The base class opens the connections that storing the bill needs, so it has to run
        // first.
        SaleBillsDb::SetUp();
        storeFixtureBill();
    }
    // Must stay the number of the bill that storeFixtureBill() saves, or the dispatch finds
    // nothing to print.
    static QString bill() { return QStringLiteral("S000000042"); }
};

}  // namespace

TEST_F(StoredSaleBills, PrintedBillsMatchTheGoldenFiles) {
    storeFixtureBill();
    storeBill(QStringLiteral("S000000043"), QDate(2026, 12, 5), 10);  // lines of another bill
    for (int i = 1; i <= 9; ++i) {
        // The blanks around the number are deliberate: the stored number has none, so the bill is
        // found only if the routine trims what it is given.
        PrintSaleBillText(QStringLiteral("SFormat%1").arg(i), QStringLiteral(" S000000042 "));
        EXPECT_EQ(devTxt(), ReadGolden(QStringLiteral("sale_bill_sf%1.txt").arg(i))) << i;
    }
    // This layout has no SFormat number and is not reached by the loop, so it is called by its own
    // name.
    PrintSaleBillIncTax(QStringLiteral("S000000042"));
    EXPECT_EQ(devTxt(), ReadGolden(QStringLiteral("sale_bill_inctax.txt")));
}

TEST_F(StoredSaleBills, MissingBillIsAnErrorOnlyForTheFirstAndSeventhFormat) {
    // The second format does not check that the bill exists: it writes its fixed parts, 11 lines,
    // without an error.
    PrintSaleBillSF2(QStringLiteral("S000000099"));
    const QList<QByteArray> headings = DocLines(devTxt());
    EXPECT_EQ(headings.size(), 11);
    // Keeps the bytes of the document just written, to prove that the two failing formats below
    // leave DEV.txt as it was.
    const QByteArray before = devTxt();
    EXPECT_THROW(PrintSaleBillSF1(QStringLiteral("S000000099")), AppError);
    EXPECT_EQ(devTxt(), before);
    EXPECT_THROW(PrintSaleBillSF7(QStringLiteral("S000000099")), AppError);
    EXPECT_EQ(devTxt(), before);
    // After the two refused prints a format without the check replaces DEV.txt again, here with 7
    // lines.
    PrintSaleBillSF6(QStringLiteral("S000000099"));
    EXPECT_EQ(DocLines(devTxt()).size(), 7);
}

TEST_F(StoredSaleBills, LayoutsNoSettingSelects) {
    // The amounts tell which lines were summed: 1 x 2500 = 2500 and 2 x 150 = 300, so 2500.00
    // means the first line alone and 2800.00 both.
    const SaleBillLine a = BillLine(QStringLiteral("MIXER GRINDER"), 1, 2500, 2500, "M1", "", 1);
    const SaleBillLine b = BillLine(QStringLiteral("JAR"), 2, 150, 300, "M2", "", 2);
    storeLine(QStringLiteral("W0001"), "C", a);
    storeLine(QStringLiteral("W0001"), "C", b);
    // Moves the second line to the day before. Both lines share number and kind, so only the date
    // can keep it out of the memo. The update runs before the N lines are stored, and those keep 5
    // December.
    gCompanyConn.exec(QStringLiteral("UPDATE Sld SET Vdate = ? WHERE Iname = 'JAR'"),
                      {SqlDateParam(QDate(2026, 12, 4))});
    PrintWarrantyCashMemo(QStringLiteral("W0001"), QDate(2026, 12, 5));
    QList<QByteArray> l = DocLines(devTxt());
    EXPECT_EQ(linesWith(l, "MIXER").size(), 1);
    EXPECT_EQ(linesWith(l, "JAR").size(), 0);  // another day's line
    // The label takes 7 columns, the blanks 21 and the right-aligned amount 12, which makes a line
    // of 40.
    EXPECT_EQ(linesWith(l, "Total :").first(), "Total :" + QByteArray(21, ' ') + "     2500.00");

    // The next two layouts read lines of kind N and are asked by number alone.
    storeLine(QStringLiteral("N0001"), "N", a);
    storeLine(QStringLiteral("N0001"), "N", b);
    PrintCashMemoNLines(QStringLiteral("N0001"));
    l = DocLines(devTxt());
    EXPECT_EQ(linesWith(l, "Total :").first(), "Total :      2800.00");
    // The memo ends with a form feed as its last line, whereas the bill printed next ends with a
    // blank line.
    EXPECT_EQ(l.back(), QByteArray("\x0c"));
    PrintBillNLines(QStringLiteral("N0001"));
    l = DocLines(devTxt());
    EXPECT_EQ(linesWith(l, "Bill Amount:").size(), 1);
    // DocLines drops only the empty piece after the final line end, so an empty last entry is a
    // blank line that was really written.
    EXPECT_TRUE(l.back().isEmpty());
    // No line is stored under this number, and the memo refuses it instead of printing an empty
    // page.
    EXPECT_THROW(PrintCashMemoNLines(QStringLiteral("N0002")), AppError);
}

// --- The dispatch --------------------------------------------------------------------

TEST_F(SaleBillDispatchTest, TextFormatsGoToTheViewerOnTheScreen) {
    setting("SaleBillFormat", "SFormat9");
    EXPECT_EQ(PrintSaleBill("S", bill(), BillDestination::Screen), SaleBillPrinted::Printed);
    // An ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_EQ(viewed[0], ReadGolden("sale_bill_sf9.txt"));
    EXPECT_TRUE(printer.printed.isEmpty());
    // The bill is staged for every format.
    EXPECT_EQ(gTempConn.scalar("SELECT COUNT(*) FROM LocalSale").toInt(), 1);
    // On the printer "SFormat9" prints as the other text formats.
    EXPECT_EQ(PrintSaleBill("S", bill(), BillDestination::Printer), SaleBillPrinted::Printed);
    // The count is still 1 because the earlier print to the screen sent nothing to the printer.
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed[0].bytes, ReadGolden("sale_bill_sf9.txt"));
    EXPECT_TRUE(inst.prompts.shown.empty());
}

TEST_F(SaleBillDispatchTest, TextFormatReachesAFileBackedRawPrinterByteForByte) {
    // Takes the place of the recording printer for this test, so the bytes really go to the file
    // that Printer.txt names for LPT1.
    SystemPrinter raw;
    ScopedPrinter use(raw);
    setting("SaleBillFormat", "SFormat5");
    EXPECT_EQ(PrintSaleBill("S", bill(), BillDestination::Printer), SaleBillPrinted::Printed);
    // Compared with DEV.txt and with the golden file, so neither the layout nor the way to the
    // port may change a byte.
    EXPECT_EQ(contentOf(portFile()), devTxt());
    EXPECT_EQ(contentOf(portFile()), ReadGolden("sale_bill_sf5.txt"));
    EXPECT_TRUE(viewed.isEmpty());

    // A printer that fails is told, not passed over.
    writeFile("Printer.txt", "LPT1=/no/such/folder/lpt1\n");
    // The folder does not exist, so the port cannot be opened. The result is Stopped and the user
    // gets one message.
    EXPECT_EQ(PrintSaleBill("S", bill(), BillDestination::Printer), SaleBillPrinted::Stopped);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_TRUE(inst.prompts.shown[0].text.startsWith("Error :"));
}

TEST_F(SaleBillDispatchTest, ReportTemplateWithoutAFileNameShowsTheMessageAndPrintsNothing) {
    setting("SaleBillFormat", "RPTFormat");
    // Blanks alone count as no file name, the same as an empty setting.
    setting("RPTSale", "   ");
    EXPECT_EQ(PrintSaleBill("S", bill(), BillDestination::Printer), SaleBillPrinted::Stopped);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown[0].text,
              QStringLiteral("Invalid File Name!!\r Please Define File !! System Parameter"));
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
    EXPECT_TRUE(printer.printed.isEmpty());
    EXPECT_TRUE(viewed.isEmpty());
}

TEST_F(SaleBillDispatchTest, ReportTemplateOnThePrinterTakesTheCopiesOfTheParameters) {
    setting("SaleBillFormat", "RPTFormat");
    setting("RPTSale", "SaleInvoice.rpt");
    // The parameter is stored as text and must arrive at the printer as the number 3, in one print
    // job and not in three.
    setting("NoofCopy", "3");
    EXPECT_EQ(PrintSaleBill("S", bill(), BillDestination::Printer), SaleBillPrinted::Printed);
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed[0].route, PrintRoute::Pages);
    EXPECT_EQ(printer.printed[0].copies, 3);
    EXPECT_EQ(printer.printed[0].document, "Sale Invoice");
    // The bill number in the page text shows that the template was filled from this bill and not
    // merely opened.
    EXPECT_TRUE(printer.printed[0].text.contains("S000000042"));
    EXPECT_TRUE(inst.prompts.shown.empty());
}

TEST_F(SaleBillDispatchTest, FormatsThatPrintNothingHereSaySoAndWhereToChoose) {
    // The last name differs from a known format only in its case, which shows that format names
    // are compared exactly; the empty one stands for nothing chosen.
    for (const char* format : {"Quopn", "QuopnMRP", "", "sformat2"}) {
        SCOPED_TRACE(format);
        // Each pass expects exactly one message, so those of the pass before must go.
        inst.prompts.shown.clear();
        setting("SaleBillFormat", format);
        EXPECT_EQ(PrintSaleBill("S", bill(), BillDestination::Screen), SaleBillPrinted::NoLayout);
        ASSERT_EQ(inst.prompts.shown.size(), 1u);
        EXPECT_EQ(inst.prompts.shown[0].text,
                  NoPrintLayoutText(QString::fromLatin1(format), "Sale Bill Format"));
        EXPECT_TRUE(inst.prompts.shown[0].text.endsWith(
            "Utility > System parameters, tab \"Print\", box \"Sale Bill Format\"."));
    }
    EXPECT_TRUE(NoPrintLayoutText("", "Sale Bill Format").startsWith("No format is chosen"));
    EXPECT_TRUE(NoPrintLayoutText("Quopn", "Sale Bill Format").contains("\"Quopn\""));
    // The Windows-printer layouts this program lacks are named, not failed,
    // and told once.
    inst.prompts.shown.clear();
    setting("SaleBillFormat", "WFormat2");
    EXPECT_EQ(PrintSaleBill("S", bill(), BillDestination::Printer), SaleBillPrinted::NoLayout);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_TRUE(inst.prompts.shown[0].text.contains("WFormat2"));
    // The alternate and touch screens' table says so too.
    inst.prompts.shown.clear();
    // The main dispatch prints this format, as the first dispatch test shows, but the alternate
    // table has no entry for it.
    setting("SaleBillFormat", "SFormat9");
    EXPECT_EQ(PrintAlternateSaleBill("S", bill(), BillDestination::Screen, false),
              SaleBillPrinted::NoLayout);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_TRUE(inst.prompts.shown[0].text.contains("\"SFormat9\""));
    // A bill of another series, or one not saved, is not printed.
    inst.prompts.shown.clear();
    // Back to a format that has a layout, so that the result Nothing below comes from the bill and
    // not from the setting.
    setting("SaleBillFormat", "SFormat2");
    // The number exists, but under series S. Unlike a missing layout, a bill that is not found
    // shows no message.
    EXPECT_EQ(PrintSaleBill("T", bill(), BillDestination::Screen), SaleBillPrinted::Nothing);
    EXPECT_EQ(PrintSaleBill("S", "S000000099", BillDestination::Screen), SaleBillPrinted::Nothing);
    EXPECT_TRUE(inst.prompts.shown.empty());
    EXPECT_TRUE(printer.printed.isEmpty());
    EXPECT_TRUE(viewed.isEmpty());
}

// The alternate and touch screens' table: "SFormat1" prints the "SFormat5"
// layout, the coupon formats go to the page printer, the formats the table
// lacks print nothing.
TEST_F(SaleBillDispatchTest, TheAlternateTable) {
    SaleBillDispatch how;
    // Chooses the alternate table; the same call without it would use the main one.
    how.alternate = true;
    struct Case {
        const char* format;
        SaleBillPrinted result;
        int viewed, pages;
    };
    // The last two figures are the documents expected in the viewer and on the page printer. A
    // text format gives 1 and 0, a coupon format 0 and 1, a format without a layout 0 and 0.
    const Case cases[] = {
        {"SFormat1", SaleBillPrinted::Printed, 1, 0},
        {"SFormat5", SaleBillPrinted::Printed, 1, 0},
        {"SFormat4", SaleBillPrinted::Printed, 1, 0},
        {"SFormat8", SaleBillPrinted::Printed, 1, 0},
        {"SFormat2", SaleBillPrinted::NoLayout, 0, 0},
        {"SFormat3", SaleBillPrinted::NoLayout, 0, 0},
        {"SFormat9", SaleBillPrinted::NoLayout, 0, 0},
        {"WFormat1", SaleBillPrinted::NoLayout, 0, 0},
        {"", SaleBillPrinted::NoLayout, 0, 0},
        {"Quopn", SaleBillPrinted::Printed, 0, 1},
        {"QuopnMRP", SaleBillPrinted::Printed, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        viewed.clear();
        printer.printed.clear();
        // The settings are built by hand and passed in, so the PMeter row plays no part here;
        // members not set keep their defaults.
        SaleBillPrintSettings s;
        s.format = QString::fromLatin1(c.format);
        EXPECT_EQ(DispatchSaleBill(s, "S", bill(), how), c.result);
        EXPECT_EQ(viewed.size(), c.viewed);
        EXPECT_EQ(printer.printed.size(), c.pages);
        // The expected bytes come from printing the layout directly, which rewrites DEV.txt. The
        // viewed document was copied by the hook before that, so the two are independent.
        if (c.viewed) {
            const QString layout = s.format == QLatin1String("SFormat1") ? "SFormat5" : s.format;
            PrintSaleBillText(layout, bill());
            EXPECT_EQ(viewed[0], devTxt());
        }
    }
    // DispatchSaleBill only returns NoLayout for the five formats it lacks; the message to the
    // user comes from the calls around it, such as PrintAlternateSaleBill.
    EXPECT_TRUE(inst.prompts.shown.empty());
}

// On the printer the alternate table hands a text bill to the print command,
// once; "RPTFormat" prints the staging the save left when it holds this bill,
// and stages the bill in every other case.
TEST_F(SaleBillDispatchTest, TheAlternateTableOnThePrinter) {
    setting("SaleBillFormat", "SFormat5");
    EXPECT_EQ(PrintAlternateSaleBill("S", bill(), BillDestination::Printer, false),
              SaleBillPrinted::Printed);
    ASSERT_EQ(printer.printed.size(), 1);
    // A text bill takes the command route, and its bytes are those left in DEV.txt.
    EXPECT_EQ(printer.printed[0].route, PrintRoute::Command);
    EXPECT_EQ(printer.printed[0].bytes, devTxt());
    EXPECT_TRUE(viewed.isEmpty());

    setting("SaleBillFormat", "RPTFormat");
    setting("RPTSale", "SaleInvoice.rpt");
    struct Case {
        const char* name;
        bool stagedBySave;
        const char* stagedBill;
        bool kept;  // the marked staging printed as it stood
    };
    // The staging is kept only when both conditions hold: the save staged something, and it is
    // this bill. The second case breaks the number, the third the flag.
    const Case cases[] = {
        {"the save staged this bill", true, "S000000042", true},
        {"the save staged nothing of it", true, "S000000007", false},
        {"the save stages nothing", false, "S000000042", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.printed.clear();
        FillSaleBillReport(bill());
        // MARK is a value that staging a bill does not write. If the print stages the bill again
        // the mark is gone and the count is 0; if it uses the rows as they stood the count is 1.
        gTempConn.exec("UPDATE LOCALSALE SET DiscRate = 'MARK', BillNo = ?", {c.stagedBill});
        EXPECT_EQ(PrintAlternateSaleBill("S", bill(), BillDestination::Printer, c.stagedBySave),
                  SaleBillPrinted::Printed);
        EXPECT_EQ(printer.printed.size(), 1);
        EXPECT_EQ(gTempConn.scalar("SELECT COUNT(*) FROM LOCALSALE WHERE DiscRate = 'MARK'").toInt(),
                  c.kept ? 1 : 0);
    }
}
