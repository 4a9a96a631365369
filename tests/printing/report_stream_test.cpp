/*
 * Runs the plain-text report stream through whole documents and compares bytes. Lines written to
 * the global gReportStream become DEV.txt in a folder of the test's own, and from there go to a
 * viewer, a device, a queue or a command. The order is OpenReportStream, the writes, then close:
 * until the close succeeds, the file keeps its former content. The stream, gLineNo, gAppFolder,
 * the header and footer lines and the chosen code page are shared by the whole process, so the
 * fixture or the test itself has to put back what a later test relies on.
 */
#include "printing/report_stream.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "db/app_error.h"
#include "common/code_page.h"
#include "db/app_context.h"
#include "printing/printer.h"

namespace {

// An application folder of its own for each test.
class DevTxt : public ::testing::Test {
protected:
    void SetUp() override {
        // Googletest builds a new fixture object for each test, so dir is a new empty folder every
        // time, while gAppFolder outlives the object and has to be kept for TearDown.
        saved = gAppFolder;
        gAppFolder = dir.path();
    }
    void TearDown() override {
        // Closing comes before gAppFolder is put back, so a stream left open by a test that
        // stopped early is finished while its temporary folder is still the current one.
        if (gReportStream.isOpen()) gReportStream.close();
        SetViewerHook(nullptr);
        gAppFolder = saved;
    }
    QByteArray file(const QString& name = QStringLiteral("DEV.txt")) const {
        QFile f(QDir(dir.path()).filePath(name));
        // A file that is missing or cannot be opened reads as empty bytes, the same as an empty
        // file. Compare with real content where existence matters.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString& name, const QByteArray& bytes) const {
        QFile f(QDir(dir.path()).filePath(name));
        // A fatal assertion returns from this helper only, not from the test that called it.
        // Truncate matters when the new text is shorter than the old one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A report of n detail lines, paged as the stock reports page.
    QByteArray report(int n) {
        OpenReportStream();
        gLineNo = 0;
        for (int i = 1; i <= n; ++i) {
            gReportStream.writeLine(QStringLiteral("line %1").arg(i));
            ++gLineNo;
            // PageBreak returns the count to go on with: up to 64 it comes back unchanged, and at
            // 65 the page end is written and 0 comes back.
            gLineNo = PageBreak(gLineNo);
        }
        gReportStream.close();
        return file();
    }

    QTemporaryDir dir;
    QString saved;
};

// Undoes the write-failure hook even when an assertion ends the test.
struct WriteFaultReset {
    ~WriteFaultReset() { SetReportWriteFaultAfterLines(-1); }
};

// Writes document B, five lines; with failAt, the writer fails before that line.
void writeDocumentB(int failAt = 0) {
    OpenReportStream();
    for (int i = 1; i <= 5; ++i) {
        if (i == failAt) throw AppError(QStringLiteral("The query of the report failed"));
        gReportStream.writeLine(QStringLiteral("B line %1").arg(i));
    }
    gReportStream.close();
}

}  // namespace

TEST_F(DevTxt, AFailedDocumentLeavesTheLastWholeOne) {
    const QByteArray a("document A\r\n\x0c\r\n");
    OpenReportStream();
    gReportStream.writeLine("document A");
    gReportStream.writeLine(QString(QChar(12)));
    gReportStream.close();
    ASSERT_EQ(file(), a);

    // The writer fails after 3 lines; its clean-up closes the stream as the
    // writers do on their way out.
    try {
        writeDocumentB(4);
    } catch (const AppError&) {
        if (gReportStream.isOpen()) gReportStream.close();
    }
    EXPECT_EQ(file(), a);
    EXPECT_FALSE(gReportStream.isOpen());
    // One that leaves the stream open: the file is still A.
    EXPECT_THROW(writeDocumentB(4), AppError);
    EXPECT_EQ(file(), a);

    // Writing the file fails after 3 lines (a full disk): A stays, and no
    // temporary file is left beside it.
    {
        // The guard is made before the fault is set, so the setting is undone on every way out of
        // this block. The later, successful writeDocumentB depends on that.
        WriteFaultReset reset;
        SetReportWriteFaultAfterLines(3);
        EXPECT_THROW(writeDocumentB(), AppError);
    }
    EXPECT_EQ(file(), a);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"DEV.txt"});

    // A reader that opened A (another instance printing it) reads A whole
    // while B replaces it; B then holds B only, nothing of the failed tries.
    QFile reader(DevTxtPath());
    // The handle is opened before the replacement and read after it. It still yields A, so the new
    // document must take over the name rather than overwrite the old file's bytes in place.
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    writeDocumentB();
    EXPECT_EQ(reader.readAll(), a);
    EXPECT_EQ(file(), "B line 1\r\nB line 2\r\nB line 3\r\nB line 4\r\nB line 5\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"DEV.txt"});
}

TEST_F(DevTxt, DeliveryGoesThroughThePrinter) {
    RecordingPrinter printer;
    ScopedPrinter installed(printer);
    OpenReportStream();
    gReportStream.writeLine(QString(QChar(15)) + "Bill" + QChar(18));
    gReportStream.close();
    const QByteArray doc = file();
    // LPT1 has no line here and still prints, to a queue with an empty name, while COM3 without a
    // line is refused. A value under /dev is routed as a device, another name as a queue.
    put("Printer.txt", "LPT2=/dev/usb/lp0\nLPT3=Counter_Epson\nCOMMAND=/usr/bin/print-bill\n");

    SendReportToPrinter();
    SendReportToPrinter("lpt2:");
    SendReportToPrinter("LPT3");
    RunPrintCommand();
    EXPECT_THROW(SendReportToPrinter("COM3"), AppError);
    const struct {
        PrintRoute route;
        QString target;
    } expected[] = {
        {PrintRoute::Queue, ""},  // LPT1 without a line: the default queue
        {PrintRoute::Device, "/dev/usb/lp0"},
        {PrintRoute::Queue, "Counter_Epson"},
        {PrintRoute::Command, "/usr/bin/print-bill"},
    };
    // Five calls leave four jobs, since COM3 throws before it reaches the printer. The jobs stand
    // in the order of the calls, which the expected table follows.
    ASSERT_EQ(printer.printed.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const RecordingPrinter::Printed& p = printer.printed[i];
        EXPECT_EQ(p.route, expected[i].route) << i;
        EXPECT_EQ(p.target, expected[i].target) << i;
        EXPECT_EQ(p.document, DevTxtPath()) << i;
        EXPECT_EQ(p.bytes, doc) << i;
        EXPECT_EQ(p.copies, 1) << i;
    }
}

TEST_F(DevTxt, EachDocumentReplacesTheFileWholeWithCrLfAndControlBytes) {
    ASSERT_FALSE(QFile::exists(DevTxtPath()));  // a missing file is made
    OpenReportStream();
    gReportStream.writeLine("A long first document");
    gReportStream.writeLine("with two lines");
    gReportStream.close();
    EXPECT_EQ(file(), "A long first document\r\nwith two lines\r\n");

    // The first document takes 39 bytes and this one 25, so a file that was overwritten without
    // being cut would show a tail of the old text.
    OpenReportStream();
    const QString si(QChar(15)), dc2(QChar(18)), ff(QChar(12));
    gReportStream.write(si + "BILL" + dc2);
    gReportStream.writeLine(QString::fromUtf8(" \u20ac5 caf\u00e9 \u20b9"));
    gReportStream.writeBlankLines(2);
    gReportStream.writeLine(ff);
    gReportStream.close();
    // The literals are split because a hex escape takes in every hex digit after it: the B of BILL
    // and the 5 would become part of the code. In Windows-1252 the euro is 80 and the accented e
    // is E9; the rupee sign has no byte and becomes a question mark.
    EXPECT_EQ(file(), QByteArray("\x0f"
                                 "BILL\x12 \x80"
                                 "5 caf\xe9 ?\r\n\r\n\r\n\x0c\r\n"));
    EXPECT_EQ(gReportStream.line(), 5);
}

TEST_F(DevTxt, WritingWithoutAnOpenStreamIsAnError) {
    EXPECT_THROW(gReportStream.writeLine("x"), AppError);
    // 70 is past the limit of 64, so PageBreak has to write and meets the closed stream. A count
    // within the limit would return without touching it.
    int count = 70;
    EXPECT_THROW(PageBreak(count), AppError);
}

TEST_F(DevTxt, PageBreakAfterSixtyFourLines) {
    QByteArray expected;
    for (int i = 1; i <= 64; ++i) expected += "line " + QByteArray::number(i) + "\r\n";
    EXPECT_EQ(report(64), expected);
    EXPECT_EQ(gLineNo, 64);

    expected += "line 65\r\n";
    // Both page notes end in the same column: 66 blanks and 12 characters make 78, as do 61 blanks
    // and 17 characters below.
    expected += "\x0f" + QByteArray(66, ' ') + "End Page... \x12\r\n";
    expected += "\r\n\r\n\r\n\r\n\r\n";
    expected += "\x0f" + QByteArray(61, ' ') + "Continue Page... \x12\r\n";
    EXPECT_EQ(report(65), expected);
    EXPECT_EQ(gLineNo, 0);

    int count = 64;
    EXPECT_EQ(PageBreak(count), 64);
}

TEST_F(DevTxt, BlanksAndCentredText) {
    OpenReportStream();
    gReportStream.write(SpaceWrite(3));
    // Zero and negative widths give an empty string, so the first line holds just the three blanks
    // from the call above.
    gReportStream.write(SpaceWrite(0) + SpaceWrite(-2));
    gReportStream.writeLine("|");
    // The padding is half the spare width on each side, rounded down: 10 - 3 = 7 gives 3 and 3, a
    // result of 9 characters, not 10. A text wider than the field comes back uncut.
    gReportStream.writeLine(CenterStr("abc", 10) + "|");
    gReportStream.writeLine(CenterStr("abcdefghijkl", 10) + "|");
    gReportStream.writeLine(CenterStr(QChar(14) + QString("ab"), 9) + "|");
    gReportStream.close();
    EXPECT_EQ(file(), QByteArray("   |\r\n   abc   |\r\nabcdefghijkl|\r\n   \x0e"
                                 "ab   |\r\n"));
}

TEST_F(DevTxt, StreamPageBreakAndDraftMode) {
    OpenReportStream();
    int page = 1;
    gReportStream.writeLine("a");
    EXPECT_EQ(StreamPageBreak(page, 3, gReportStream), 1);  // on line 2
    gReportStream.writeLine("b");
    EXPECT_EQ(StreamPageBreak(page, 3, gReportStream), 2);  // on line 3
    DoDraft10Cpi(gReportStream);
    gReportStream.close();
    EXPECT_EQ(file(), QByteArray("a\r\nb\r\n\x0c\r\n\r\n\r\n\x1bP\r\n\x1bXO\r\n"));
}

TEST_F(DevTxt, HeaderAndFooterLinesKeepWhatAReadDoesNotReach) {
    // These arrays are global and a read changes just the entries it reaches, so they are emptied
    // first. Entry 1 holds the first line of the file, and an empty line takes an entry too.
    gHeaderLines.fill(QString());
    gFooterLines.fill(QString());
    put("Header.txt", "SIZE 12\r\nLINE Shop\r\n\r\nLINE Road\r\nLINE 5\r\n");
    put("footer.TXT", QByteArray("LINE Thank you \xe9\r\n"));
    ReadHeaderFooter();
    EXPECT_EQ(gHeaderLines[1], "SIZE 12");
    EXPECT_EQ(gHeaderLines[3], "");
    EXPECT_EQ(gHeaderLines[5], "LINE 5");
    EXPECT_EQ(gFooterLines[1], QString::fromUtf8("LINE Thank you \u00e9"));

    put("Header.txt", "one\ntwo\nthree");
    QByteArray many;
    for (int i = 1; i <= 25; ++i) many += "F" + QByteArray::number(i) + "\r\n";
    put("footer.TXT", many);
    ReadHeaderFooter();
    // The shorter file has three lines and no final line end. Entries 1 to 3 are replaced, and 4
    // and 5 still hold the text of the first read.
    EXPECT_EQ(gHeaderLines[3], "three");
    EXPECT_EQ(gHeaderLines[4], "LINE Road");
    EXPECT_EQ(gHeaderLines[5], "LINE 5");
    EXPECT_EQ(gFooterLines[20], "F20");

    QFile::remove(QDir(dir.path()).filePath("Header.txt"));
    ReadHeaderFooter();
    EXPECT_EQ(gHeaderLines[1], "one");
}

TEST_F(DevTxt, DeliveryToViewerDeviceQueueAndCommand) {
    OpenReportStream();
    gReportStream.writeLine(QString(QChar(15)) + "Label" + QChar(18));
    // Delivery closes a stream still open.

    EXPECT_THROW(ShowReportInViewer(), AppError);
    QString shown;
    // The hook holds a reference to a local of this test, so it must not be called once the test
    // has returned; TearDown clears it.
    SetViewerHook([&shown](const QString& path) { shown = path; });
    ShowReportInViewer();
    EXPECT_EQ(shown, DevTxtPath());
    const QByteArray doc = file();
    EXPECT_EQ(doc, "\x0fLabel\x12\r\n");

    // A device file configured for a port; the port name may carry its ":".
    const QString device = QDir(dir.path()).filePath("lp0");
    put("lp0", "older and longer content");
    put("Printer.txt", ("LPT2=" + device + "\nCOMMAND=print.sh\n").toUtf8());
    SendReportToPrinter("lpt2:");
    EXPECT_EQ(file("lp0"), doc);
    EXPECT_THROW(SendReportToPrinter("COM3"), AppError);

    // A CUPS queue: lp is handed the file raw.
    QTemporaryDir bin;
    {
        QFile lp(QDir(bin.path()).filePath("lp"));
        ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
        lp.write(
            ("#!/bin/sh\necho \"$@\" > " + QDir(dir.path()).filePath("lp-args") + "\n").toUtf8());
        lp.setPermissions(lp.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);
    put("Printer.txt", ("LPT1=Counter_Epson\nLPT2=" + device + "\nCOMMAND=print.sh\n").toUtf8());
    SendReportToPrinter();
    EXPECT_EQ(file("lp-args"), ("-d Counter_Epson -o raw " + DevTxtPath() + "\n").toUtf8());
    qputenv("PATH", oldPath);

    // The print command gets the file's path as its one argument.
    const QString copy = QDir(dir.path()).filePath("printed");
    // The script copies to a temporary name and then renames, so the wait below, which looks just
    // for the file's existence, cannot catch a half-written copy.
    put("print.sh",
        ("#!/bin/sh\ncp \"$1\" " + copy + ".tmp && mv " + copy + ".tmp " + copy + "\n").toUtf8());
    QFile(QDir(dir.path()).filePath("print.sh"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    RunPrintCommand();
    QElapsedTimer t;
    // RunPrintCommand may return before the script has finished, so the result is polled for up to
    // 10 seconds. On a timeout the file reads as empty and the comparison fails.
    t.start();
    while (!QFile::exists(copy) && t.elapsed() < 10000) QThread::msleep(20);
    EXPECT_EQ(file("printed"), doc);

    put("Printer.txt", "COMMAND=no-such-print-command\n");
    EXPECT_THROW(RunPrintCommand(), AppError);
}

// The code page comes from Printer.txt; without the line it is Windows-1252.
TEST_F(DevTxt, CodePageSettingSelectsTheBytesWritten) {
    put("Printer.txt", "CODEPAGE=ISO-8859-7\r\n");
    ApplyCodePageSetting();
    EXPECT_EQ(ToCodePage(QStringLiteral("\u03b1")), QByteArray("\xe1"));
    put("Printer.txt", "PORT=/dev/null\r\n");
    ApplyCodePageSetting();
    EXPECT_EQ(ToCodePage(QStringLiteral("\u20ac")), QByteArray("\x80"));
    EXPECT_EQ(ToCodePage(QStringLiteral("\u03b1")), QByteArray("?"));
    put("Printer.txt", "CODEPAGE=NO-SUCH-PAGE\r\n");
    EXPECT_THROW(ApplyCodePageSetting(), AppError);
    // The code page outlives the test. This last call brings back the default that the byte
    // comparisons of other tests count on.
    put("Printer.txt", "");
    ApplyCodePageSetting();
}

TEST_F(DevTxt, SystemPrinterPrintsEachCopy) {
    const QString device = QDir(dir.path()).filePath("lp0");
    PrintJob job;
    job.route = PrintRoute::Device;
    job.bytes = "label\r\n";
    job.target = device;
    job.copies = 2;
    SystemPrinter printer;
    EXPECT_TRUE(printer.print(job));
    // Two copies are the same bytes twice in a row on the device; the second copy does not replace
    // the first.
    EXPECT_EQ(file("lp0"), "label\r\nlabel\r\n");
    job.route = PrintRoute::Pages;  // pages need the forms library's printer
    EXPECT_THROW(printer.print(job), AppError);
}
