// The label frame of the purchase screen, driven by keys over a saved bill
// of three lines, with the real label writers and outputs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "../printing/text_doc_support.h"
#include "ui/entry_boxes_ui.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/labels/label_rows.h"
#include "printing/printer.h"
#include "printing/report_stream.h"
#include "printing/report_template.h"
#include "purchase/frmPurchase.h"
#include "purchase/purchase_labels_ui.h"
#include "purchase_fixture.h"

namespace {

using namespace form_keys;

// A saved bill with four lines, and a printer that records jobs instead of printing them. The
// recorder is declared before the scope that installs it, so it is destroyed after that scope. The
// scope is optional so that a test can drop it and print through the system's own route.
struct LabelFrame : PurchaseFixture {
    RecordingPrinter printer;
    std::optional<ScopedPrinter> recording{std::in_place, printer};

    void SetUp() override {
        PurchaseFixture::SetUp();
        params.BarCode = QStringLiteral("1");
        params.PrinterPort = QStringLiteral("LPT2");
        params.BarLebal = QStringLiteral("ARVIND");
        // Listed newest first: soap at 31, oil, soap at 30, rice.
        const PurchaseHeader h = header();
        // The arguments run item, quantity, purchase rate and MRP. SOAP01 comes twice with
        // different MRPs, so it gets two batches and the tests must tell them apart by price. The
        // list shows the lines in reverse: row 0 is soap at 31 and row 3 is rice.
        add(h, line("RIC001", 3, 40, 60, "GST5"));
        add(h, line("SOAP01", 2, 20, 30));
        add(h, line("OIL001", 4, 80, 120));
        add(h, line("SOAP01", 5, 21, 31));
        save(h);
        // The port LPT2 is mapped to a file in the test's folder, so bytes sent to the port can be
        // read back.
        writeAppFile("Printer.txt", "COMMAND=lblprint\nLABELCOMMAND=glabels-batch-print\nLPT2=" +
                                        device().toUtf8() + "\n");
        writeAppFile("DATABASE.BTW", "label document");
        // The placeholders are filled in for each line. The template ends at P1 without a line
        // end, which matters for the bytes expected later.
        writeAppFile("BRCD.txt", "N\r\n<ICODE>|<LOTNO>|<QTY>\r\nP1");
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
    }

    // Saves the settings with the label format and opens the bill.
    std::unique_ptr<frmPurchase> open(const char* format) {
        params.BarCodeFormat = QString::fromLatin1(format);
        // The settings must be stored before the form is built, because the form reads them while
        // it is constructed.
        SaveParameters(gMainConn, gInstDir, params);
        auto f = std::make_unique<frmPurchase>();
        // The unique_ptr owns the form; if closing also deleted it, it would be destroyed twice.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->openDocument({QStringLiteral("frmPurchase"), QStringLiteral("Purchase"),
                         QStringLiteral("P"), QStringLiteral("P00001"), QString()});
        return f;
    }
    // The line of the item selected by keys in the list.
    static void selectLine(frmPurchase& f, int row) {
        // Rows count from 0. The selection is first set to the top and then moved by Down, so the
        // result does not depend on where an earlier step left it.
        into(f.LV1);
        f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
        for (int i = 0; i < row; ++i) press(Qt::Key_Down);
    }
    static void print(frmPurchase& f) {
        into(f.fm5->cmdPrint);
        enterOnButton();
    }
    // Space toggles a check box, so a second call on the same box clears it; on a radio button it
    // selects.
    static void choose(QWidget* box) {
        into(box);
        press(Qt::Key_Space);
    }

    QString device() const { return QDir(inst.folder()).filePath(QStringLiteral("lpt2.prn")); }
    // An existing file is replaced as a whole, so rewriting Printer.txt also drops the entries
    // that are not repeated.
    void writeAppFile(const QString& name, const QByteArray& bytes) const {
        QFile f(QDir(inst.folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The item code alone would be ambiguous, since SOAP01 has a batch at 30 and another at 31.
    static QString lotOf(const char* icode, double mrp) {
        return NullText(value("SELECT LotNo FROM Batch WHERE ICode = ? AND MRP = ?",
                              {QString::fromLatin1(icode), mrp}));
    }
    static int labelRows() {
        return gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD")).toInt();
    }
    int nexts() const { return static_cast<int>(inst.prompts.told.count(QStringLiteral("NEXT"))); }
};

TEST_F(LabelFrame, FitsTheSmallScreenAndIsUsableOnlyWithTheBarcodeSetting) {
    auto f = open("BRCD");
    EXPECT_TRUE(f->fm5->isEnabled());
    EXPECT_EQ(f->fm5->cmdBarcode->text(), "&BarCode");
    EXPECT_EQ(f->fm5->chkall->text(), "Print Mulitple");
    EXPECT_EQ(f->fm5->Check5->text(), "Invert All");
    EXPECT_EQ(f->fm5->OpScreen->text(), "Screen");
    EXPECT_EQ(f->fm5->OpPrinter->text(), "Printer");
    EXPECT_EQ(f->fm5->cmdPrint->text(), "&Print");
    EXPECT_EQ(LayoutProblems(f.get(), kSmallScreen), QStringList());

    // The setting is changed and saved before a second form is built; that form starts with its
    // label frame disabled.
    params.BarCode = QStringLiteral("0");
    SaveParameters(gMainConn, gInstDir, params);
    frmPurchase off;
    EXPECT_FALSE(off.fm5->isEnabled());
}

// Selecting and ticking are separate: the request carries the selected row as an index from 0 and
// a tick on each line, and the steps below change them one after another.
TEST_F(LabelFrame, BarCodeTicksTheSelectedLineWithItsQuantityAndInvertAllClearsTheTicks) {
    auto f = open("BRCD");
    SHOW_OR_SKIP(*f);
    ASSERT_EQ(f->LV1->topLevelItemCount(), 4);
    selectLine(*f, 2);  // soap at 30
    altKey(f.get(), Qt::Key_B);
    // The number of labels is proposed from the quantity of the selected line, 2 for soap at 30.
    EXPECT_EQ(f->fm5->txtNoOfLabel->text(), "2");
    LabelPrintRequest r = f->fm5->request();
    EXPECT_EQ(r.selected, 2);
    EXPECT_EQ(r.lines[2].bhno, NullText(value("SELECT Bhno FROM Batch WHERE MRP = 30")));
    EXPECT_EQ(r.lines[2].lotNo, lotOf("SOAP01", 30));
    EXPECT_EQ(r.format, "BRCD");
    EXPECT_EQ(r.purchaseNo, "P00001");
    EXPECT_EQ(r.supplierCode, "SUP1");
    for (int i : {0, 1, 3}) EXPECT_FALSE(r.lines[i].ticked) << i;
    EXPECT_TRUE(r.lines[2].ticked);
    // Space on a listed line ticks it too.
    selectLine(*f, 3);
    press(Qt::Key_Space);
    EXPECT_TRUE(f->fm5->request().lines[3].ticked);
    choose(f->fm5->Check5);
    for (const LabelLine& l : f->fm5->request().lines) EXPECT_FALSE(l.ticked);
    choose(f->fm5->chkall);
    for (const LabelLine& l : f->fm5->request().lines) EXPECT_TRUE(l.ticked);
    // Clearing "Print Mulitple" leaves the ticks.
    choose(f->fm5->chkall);
    EXPECT_FALSE(f->fm5->chkall->isChecked());
    for (const LabelLine& l : f->fm5->request().lines) EXPECT_TRUE(l.ticked);
}

TEST_F(LabelFrame, BrcdForEachTickedLineFillsSendsAndSaysNext) {
    auto f = open("BRCD");
    SHOW_OR_SKIP(*f);
    ASSERT_EQ(f->LV1->topLevelItemCount(), 4);
    choose(f->fm5->OpScreen);  // "Print Mulitple" sends whatever the output
    choose(f->fm5->chkall);
    selectLine(*f, 2);  // soap at 30 stays unticked: three ticked lines
    // All four lines were just ticked, so Space takes the tick off this one.
    press(Qt::Key_Space);
    print(*f);
    ASSERT_EQ(printer.printed.size(), 3);
    EXPECT_EQ(nexts(), 3);
    struct Expected {
        const char* icode;
        double mrp;
        int qty;
    };
    // The jobs follow the list from the top, newest line first, with the soap at 30 skipped.
    const Expected expected[] = {{"SOAP01", 31, 5}, {"OIL001", 120, 4}, {"RIC001", 60, 3}};
    for (int i = 0; i < 3; ++i) {
        const auto& job = printer.printed[i];
        EXPECT_EQ(job.route, PrintRoute::Command);
        EXPECT_EQ(job.target, "lblprint");
        EXPECT_EQ(job.document, DevTxtPath());
        const Expected& e = expected[i];
        // Each label carries its own line's lot and quantity, and the output ends in a line end
        // that the template does not have. The jobs share one document path, so the recorded bytes
        // are what tells them apart.
        EXPECT_EQ(job.bytes, QStringLiteral("N\r\n%1|%2|%3\r\nP1\r\n")
                                 .arg(QString::fromLatin1(e.icode), lotOf(e.icode, e.mrp))
                                 .arg(e.qty)
                                 .toLatin1());
    }
    // NEXT follows each line's send.
    EXPECT_EQ(inst.prompts.shown.back().text, "NEXT");
}

// The last line in the list is easily lost at the end of a loop, so the test wants four jobs and
// checks the rice line like the others.
TEST_F(LabelFrame, Tsc2WithEveryLineTickedPrintsTheLastLineToo) {
    auto f = open("TSC2");
    SHOW_OR_SKIP(*f);
    choose(f->fm5->chkall);
    print(*f);
    ASSERT_EQ(printer.printed.size(), 4);
    struct Expected {
        const char* icode;
        double mrp;
        int qty;
    };
    const Expected expected[] = {
        {"SOAP01", 31, 5}, {"OIL001", 120, 4}, {"SOAP01", 30, 2}, {"RIC001", 60, 3}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QByteArray& bytes = printer.printed[i].bytes;
        EXPECT_EQ(printer.printed[i].route, PrintRoute::Command);
        const QString lot = lotOf(expected[i].icode, expected[i].mrp);
        // An empty lot would weaken the search for the quoted text below, so the test stops here
        // instead.
        ASSERT_FALSE(lot.isEmpty());
        EXPECT_TRUE(bytes.contains("\"!104" + lot.toLatin1() + "\"")) << bytes.toStdString();
        // The quantity goes into the PRINT command, so a line of 5 pieces makes one job and not
        // five.
        EXPECT_TRUE(bytes.contains("PRINT 1," + QByteArray::number(expected[i].qty) + "\r\n"));
    }
    // Unlike BRCD, this format shows no NEXT message between lines.
    EXPECT_EQ(nexts(), 0);
}

TEST_F(LabelFrame, DatabaseWritesOneMoreRowThanLabelsAndHandsTheDocumentToItsCommand) {
    auto f = open("DATABASE");
    SHOW_OR_SKIP(*f);
    selectLine(*f, 1);  // oil
    altKey(f.get(), Qt::Key_B);
    fill(f->fm5->txtNoOfLabel, QStringLiteral("4"));
    print(*f);
    // Four labels asked for give 4 + 1 = 5 rows, and the query below shows that the extra row
    // belongs to the same item.
    EXPECT_EQ(labelRows(), 5);
    EXPECT_EQ(
        gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD WHERE ICODE = 'OIL001'"))
            .toInt(),
        5);
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed[0].route, PrintRoute::Command);
    EXPECT_EQ(printer.printed[0].target, "glabels-batch-print");
    EXPECT_EQ(printer.printed[0].document, QDir(inst.folder()).filePath("DATABASE.BTW"));

    // No label-designer command: said, nothing run.
    writeAppFile("Printer.txt", "COMMAND=lblprint\n");
    // The rows of the first print are removed, so a count of 0 afterwards shows that the refused
    // print wrote none.
    gTempConn.exec(QStringLiteral("DELETE FROM LOCALSLD"));
    print(*f);
    EXPECT_EQ(inst.prompts.told.last(), kNoLabelDesigner);
    EXPECT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(labelRows(), 0);
}

TEST_F(LabelFrame, IntermacSendsTheExactBytesToThePrinterOfItsPort) {
    // Without the recorder the job takes the route of the configured port, which ends in the file
    // named for LPT2.
    recording.reset();  // the system's printer: the port's device file
    auto f = open("Intermac");
    SHOW_OR_SKIP(*f);
    selectLine(*f, 2);  // soap at 30
    altKey(f.get(), Qt::Key_B);
    choose(f->fm5->OpPrinter);
    print(*f);
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('\n').toStdString();
    QFile lpt2(device());
    ASSERT_TRUE(lpt2.open(QIODevice::ReadOnly));
    const QByteArray sent = lpt2.readAll();
    ExpectGolden(sent, QStringLiteral("labels/purchase_intermac_lpt2.txt"));
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    // The document kept on disk and the bytes at the port must be the same.
    EXPECT_EQ(dev.readAll(), sent);

    // A port without a printer is told; the frame stays usable.
    params.PrinterPort = QStringLiteral("LPT3");
    SaveParameters(gMainConn, gInstDir, params);
    f->LoadPurchaseSettings();
    print(*f);
    EXPECT_EQ(inst.prompts.told.last(), "Error :No printer is set up for the port LPT3");
    QString shown;
    // The hook writes to a local variable, so it is removed again before the test ends.
    SetViewerHook([&](const QString& path) { shown = path; });
    choose(f->fm5->OpScreen);
    print(*f);
    SetViewerHook(nullptr);
    EXPECT_EQ(shown, DevTxtPath());
}

TEST_F(LabelFrame, TheLabelReportStartsAtTheAskedPositionOfTheSheet) {
    params.RPTBarCode = QStringLiteral("Labels.rpt");
    auto f = open("RPTBarCode");
    SHOW_OR_SKIP(*f);
    selectLine(*f, 2);  // soap at 30
    altKey(f.get(), Qt::Key_B);
    fill(f->fm5->txtNoOfLabel, QStringLiteral("2"));
    choose(f->fm5->OpPrinter);
    // The answer to the question about the first free label. Two labels starting at 3 should fill
    // positions 3 and 4 and leave the first two blank.
    inst.prompts.inputs = {QStringLiteral("3")};
    print(*f);
    EXPECT_EQ(inst.prompts.asked.last(), "Label Start From :");
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed[0].route, PrintRoute::Pages);
    EXPECT_EQ(printer.printed[0].document, "Bar Code Printing");

    // The sheet as the renderer lays it out: three labels across.
    const PreparedReport report =
        PrepareReport(LoadTemplate(QStringLiteral("Labels.rpt")), gTempConn, kLabelReportQuery);
    const ReportTemplate& t = report.filled.tpl;
    ASSERT_EQ(report.pages.size(), 1);
    QMap<int, QStringList> cells;  // position on the sheet (from 1): the texts printed there
    for (const PlacedElement& p : report.pages[0].items) {
        // This reverses the layout: taking away the element's place in its cell and the margin
        // leaves a whole number of cell steps, and rounding absorbs small fractions. With three
        // columns, row 0 and column 2 give 0 x 3 + 2 + 1 = 3, and row 1 and column 0 give 1 x 3 +
        // 0 + 1 = 4.
        const int c = qRound((p.rect.left() - p.element.rect.left() - t.margins.left()) /
                             (t.cell.width() + t.gapX));
        const int r = qRound((p.rect.top() - p.element.rect.top() - t.margins.top()) /
                             (t.cell.height() + t.gapY));
        // Empty texts are ignored, so a skipped label does not count as a used position.
        if (!p.text.isEmpty()) cells[r * t.gridColumns + c + 1] << p.text;
    }
    const QString lot = lotOf("SOAP01", 30);
    EXPECT_EQ(cells.keys(), (QList<int>{3, 4}));
    for (int pos : {3, 4}) {
        EXPECT_TRUE(cells[pos].contains(lot)) << pos;
        EXPECT_TRUE(cells[pos].contains("SOAP")) << pos;
    }

    // No report file set: the message and nothing printed.
    params.RPTBarCode.clear();
    SaveParameters(gMainConn, gInstDir, params);
    f->LoadPurchaseSettings();
    inst.prompts.inputs = {QStringLiteral("1")};
    print(*f);
    EXPECT_EQ(inst.prompts.told.last(),
              " Please Define File !! System Parameter\nInvalid File Name!!");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_EQ(inst.prompts.shown.back().title, "Vav Verovud");
    // Still the one job from before: the refused print added none.
    EXPECT_EQ(printer.printed.size(), 1);
}

}  // namespace
