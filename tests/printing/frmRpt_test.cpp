/*
 * Drives the text viewer window through its own methods and buttons, and checks the RTF writer by
 * itself. A viewer test writes DEV.txt into a temporary folder that gAppFolder points to, opens it
 * and looks at what is shown or sent. The tests hold two kinds of output apart: PrnRTB, the print
 * button and saveAs work on the text in the view, while PrnButt and mailTo work on the file.
 * Prompts, printer, mailer and file dialogs are replaced through global hooks, so they have to be
 * in place before the call that uses them.
 */
#include "printing/frmRpt.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include "ui/file_dialogs_ui.h"
#include "common/prompts.h"
#include "printing/printer.h"
#include "printing/report_stream.h"
#include "printing/rtf_writer.h"
#include "db/app_context.h"
#include "ui/form_manager_ui.h"

namespace {

// A bill as the writers leave it: condensed print, a form feed, a rupee
// amount with a code-page character, CR LF line ends.
const QByteArray kBill(
    "\x0f"
    "ANAND STORES\r\nTea 1 x 10.00  \xa3 10.00\r\n\x12\x0c\r\n");

// What SetUp changes is global: the application folder, the prompts and the registered form.
// TearDown puts the folder back and clears the hooks, so that one test does not see the state of
// another.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary folder is deleted with the fixture. Without the old value put back,
        // gAppFolder would go on naming a folder that is gone.
        saved = gAppFolder;
        gAppFolder = dir.path();
        setPrompts(&prompts);
        RegisterTextViewer();
    }
    void TearDown() override {
        // The window is closed and deleted first, while the folder and the prompts are still in
        // place. After that the hooks can be cleared.
        FormManager::instance().close("frmRpt");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetViewerHook(nullptr);
        SetViewerMailer(nullptr);
        setPrompts(nullptr);
        gAppFolder = saved;
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Opened without text mode, so CR LF and control bytes reach the disk as given. A second put
    // under the same name replaces the content. The ASSERT leaves only this helper, not the test
    // that called it.
    void put(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        // A missing file reads as empty, so a comparison with real content fails without a
        // separate check.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Selects characters [from, to) of the view.
    void select(frmRpt* v, int from, int to) {
        // textCursor() returns a copy, so the selection takes effect only when the cursor is set
        // back on the view.
        QTextCursor c = v->rtb()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        v->rtb()->setTextCursor(c);
    }
    QTextCharFormat formatAt(frmRpt* v, int pos) {
        QTextCursor c(v->rtb()->document());
        // A cursor reports the format of the character before it, so the character at pos is read
        // from pos + 1.
        c.setPosition(pos + 1);
        return c.charFormat();
    }

    QTemporaryDir dir;
    QString saved;
    ScriptedPrompts prompts;
};

}  // namespace

TEST_F(Viewer, ShowsTheFileAsWrittenAndSendsItUnchanged) {
    put("DEV.txt", kBill);
    ShowReportInViewer();
    auto* v = qobject_cast<frmRpt*>(FormManager::instance().find("frmRpt"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "..\\\\Text . . . ");
    // CR LF becomes a single line end and the byte a3 becomes the pound sign, while the control
    // characters stay in the text. The literal is split after \x0f because the A of ANAND is a hex
    // digit and would be read as part of the escape.
    EXPECT_EQ(v->text(), QString::fromUtf8("\x0f"
                                           "ANAND STORES\nTea 1 x 10.00  £ 10.00\n\x12\x0c\n"));
    EXPECT_EQ(v->rtb()->document()->defaultFont().family(), "Courier New");
    EXPECT_EQ(v->rtb()->document()->defaultFont().pointSize(), 14);

    // Edits live in the view only; "&Print" sends the file byte for byte.
    v->refreshFont();
    // Makes the view differ from the file. If PrnButt sent the view, the comparison with kBill
    // below would fail.
    v->rtb()->insertPlainText("typed");
    // Points the printer port at a file in the temporary folder, so that the bytes sent can be
    // read back.
    put("Printer.txt", ("LPT1=" + path("lpt1.out") + "\n").toUtf8());
    v->PrnButt();
    EXPECT_TRUE(prompts.told.isEmpty()) << prompts.told.join('|').toStdString();
    EXPECT_EQ(read("lpt1.out"), kBill);
    EXPECT_EQ(read("DEV.txt"), kBill);

    // A printer that cannot take it is reported, not passed over.
    put("Printer.txt", "LPT1=/no/such/dir/lpt\n");
    v->PrnButt();
    // The good print before left no message, so this single one belongs to the port in the missing
    // folder.
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].startsWith("Error :"));
}

TEST_F(Viewer, ASecondDocumentReplacesTheFirstInTheOneWindow) {
    put("DEV.txt", "first\r\n");
    ShowReportInViewer();
    QWidget* first = FormManager::instance().find("frmRpt");
    put("DEV.txt", "second\r\n");
    ShowReportInViewer();
    auto* v = qobject_cast<frmRpt*>(FormManager::instance().find("frmRpt"));
    // The same pointer shows that the open window was used again, and the text shows that it was
    // replaced and not added to.
    EXPECT_EQ(v, first);
    EXPECT_EQ(v->text(), "second\n");
}

TEST_F(Viewer, SearchMarksEachOccurrenceInTurn) {
    put("DEV.txt", "Tea 10\r\nSugar 5\r\nTea 20\r\n");
    frmRpt* v = ShowTextViewer(path("DEV.txt"));
    // Small letters find "Tea", so the search ignores case.
    ASSERT_TRUE(v->findText("tea"));
    EXPECT_EQ(v->rtb()->textCursor().selectedText(), "Tea");
    EXPECT_EQ(v->rtb()->textCursor().selectionStart(), 0);
    // A hit is also marked in the text itself, as bold at 12 points, and not only selected.
    EXPECT_EQ(formatAt(v, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(v, 0).fontPointSize(), 12);
    ASSERT_TRUE(v->findText("tea"));
    // "Tea 10" and its line end take positions 0 to 6 and "Sugar 5" with its own takes 7 to 14, so
    // the second hit starts at 15.
    EXPECT_EQ(v->rtb()->textCursor().selectionStart(), 15);
    // After the last hit the search does not start again from the top.
    EXPECT_FALSE(v->findText("tea"));
    EXPECT_FALSE(v->findText("coffee"));
}

TEST_F(Viewer, FontsSizesColoursAndBold) {
    put("DEV.txt", "abcdef\r\n");
    frmRpt* v = ShowTextViewer(path("DEV.txt"));
    // A mixed selection becomes all bold, then all normal.
    select(v, 0, 2);
    v->toggleBold();
    select(v, 0, 4);
    // The selection holds a bold "ab" and a normal "cd". A mixed one turns bold as a whole instead
    // of each character flipping.
    v->toggleBold();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(formatAt(v, i).fontWeight(), QFont::Bold) << i;
    // The same four characters are still selected and all bold now, so this call takes the bold
    // off.
    v->toggleBold();
    EXPECT_NE(formatAt(v, 1).fontWeight(), QFont::Bold);

    // Size 28 then red on "cd"; the rest keeps the base font.
    select(v, 2, 4);
    // findText gives -1 for an entry that is not in the list, which the choosers treat as nothing
    // chosen. A missing "28" would then show up as size 10 below.
    v->chooseSize(v->C2->findText("28"));
    v->chooseColour(v->C3->findText("Red"));
    EXPECT_EQ(formatAt(v, 2).fontPointSize(), 28);
    EXPECT_EQ(formatAt(v, 3).foreground().color(), QColor(255, 0, 0));
    // The character after the selection has no size of its own and goes on taking it from the
    // document's default font.
    EXPECT_FALSE(formatAt(v, 4).hasProperty(QTextFormat::FontPointSize));
    // Nothing chosen: the fall-backs, the installed stand-in behind the family.
    select(v, 4, 5);
    v->chooseFont(-1);
    v->chooseSize(-1);
    EXPECT_EQ(formatAt(v, 4).fontFamilies().toStringList(),
              (QStringList{"Courier", "Liberation Mono"}));
    select(v, 5, 6);
    v->chooseFont(v->C1->findText("Impact"));
    EXPECT_EQ(formatAt(v, 5).fontFamilies().toStringList(), (QStringList{"Impact", "DejaVu Sans"}));
    // The size set by chooseSize(-1) on this character. It is read after the next character was
    // changed, so it also shows that the change stayed within its selection.
    EXPECT_EQ(formatAt(v, 4).fontPointSize(), 10);
    EXPECT_EQ(v->C1->count(), 10);
    EXPECT_EQ(v->C3->itemText(8), "MenuBar");

    // Refresh on an empty view does no harm.
    v->rtb()->clear();
    v->refreshFont();
    EXPECT_TRUE(v->text().isEmpty());
}

TEST_F(Viewer, SaveAsWritesRichTextEvenUnderATxtName) {
    // Braces and the backslash are RTF syntax and have to be escaped on saving. The literal is
    // split after \x0c because the e of "end" would be read as a hex digit.
    put("DEV.txt", QByteArray("Total {x}\\\r\n\x0c"
                              "end\r\n"));
    frmRpt* v = ShowTextViewer(path("DEV.txt"));
    select(v, 0, 5);
    v->toggleBold();
    v->saveAs(path("copy.txt"));
    // The caption takes the new path, as later saves and tests rely on seeing where the text went.
    EXPECT_EQ(v->windowTitle(), path("copy.txt"));
    const QByteArray rtf = read("copy.txt");
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.contains("\\b Total"));
    EXPECT_TRUE(rtf.contains("\\{x\\}\\\\"));
    // The form feed has no place as a raw byte in the RTF text, so it is expected as a hex escape.
    EXPECT_TRUE(rtf.contains("\\'0cend"));
    EXPECT_TRUE(rtf.contains("Courier New"));
    // RTF gives sizes in half points, so the 14 points of the view become 28.
    EXPECT_TRUE(rtf.contains("\\fs28"));
    EXPECT_EQ(read("DEV.txt"), QByteArray("Total {x}\\\r\n\x0c"
                                          "end\r\n"));
}

TEST_F(Viewer, MailSendsTheFileAsWritten) {
    QStringList sent;
    SetViewerMailer([&sent](const QString& to, const QString& subject, const QString& attachment) {
        sent << to << subject << attachment;
        return true;
    });
    put("DEV.txt", "bill\r\n");
    frmRpt* v = ShowTextViewer(path("DEV.txt"));
    v->mailTo("shop@example.com");
    // The attachment is the path of DEV.txt, so the mail carries the file and not the text of the
    // view.
    EXPECT_EQ(sent, (QStringList{"shop@example.com", "Report", DevTxtPath()}));
}

TEST_F(Viewer, PrintsTheViewOrItsSelectionThroughThePrinter) {
    RecordingPrinter printer;
    ScopedPrinter installed(printer);
    put("DEV.txt", "Tea 10\r\nSugar 5\r\n");
    frmRpt* v = ShowTextViewer(path("DEV.txt"));
    auto* cmdPrint = v->findChild<QToolButton*>("cmdPrint");
    ASSERT_TRUE(cmdPrint);

    // The whole text on the default printer, asking nothing.
    v->PrnRTB();
    // The selection only, on the printer and with the copies chosen.
    select(v, 7, 12);
    // One answer for each click below: first a printer with two copies, then nullopt, which is a
    // dialog closed without a choice. Characters 7 to 12 are "Sugar", as "Tea 10" and its line end
    // fill the first seven.
    printer.dialogAnswers = {RecordingPrinter::Choice{"Office_Laser", 2}, std::nullopt};
    cmdPrint->click();
    // Closing the dialog prints nothing.
    cmdPrint->click();
    // Three print calls but two dialogs, since PrnRTB asks nothing. Two jobs result, because the
    // closed dialog gives none.
    EXPECT_EQ(printer.dialogsShown, 2);
    ASSERT_EQ(printer.printed.size(), 2);
    const RecordingPrinter::Printed& all = printer.printed[0];
    EXPECT_EQ(all.route, PrintRoute::Pages);
    EXPECT_EQ(all.document, path("DEV.txt"));
    EXPECT_EQ(all.text, "Tea 10\nSugar 5\n");
    // An empty target is the default printer.
    EXPECT_EQ(all.target, "");
    EXPECT_EQ(all.copies, 1);
    const RecordingPrinter::Printed& part = printer.printed[1];
    EXPECT_EQ(part.text, "Sugar");
    EXPECT_EQ(part.target, "Office_Laser");
    EXPECT_EQ(part.copies, 2);

    // "&Print" of the menu sends DEV.txt raw, as written.
    v->PrnButt();
    ASSERT_EQ(printer.printed.size(), 3);
    // Without a Printer.txt that names a port, the raw bytes go to the printer queue. They keep
    // their CR LF, unlike the pages above, which carry the text of the view.
    EXPECT_EQ(printer.printed[2].route, PrintRoute::Queue);
    EXPECT_EQ(printer.printed[2].bytes, "Tea 10\r\nSugar 5\r\n");
    EXPECT_TRUE(prompts.told.isEmpty());
}

TEST_F(Viewer, SaveAsAsksForTheNameThroughTheFileDialogs) {
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs installed(dialogs);
    put("DEV.txt", "Total 10\r\n");
    frmRpt* v = ShowTextViewer(path("DEV.txt"));
    auto* save = v->findChild<QToolButton*>("Save");
    ASSERT_TRUE(save);
    // One answer, used up by the first click. The second click finds none left, which counts as a
    // cancelled dialog.
    dialogs.answers = {path("bill.rtf")};
    save->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, FileDialogs::Kind::Save);
    EXPECT_EQ(dialogs.asked[0].caption, "Save As");
    EXPECT_EQ(dialogs.asked[0].filter, "All Files (*.*)");
    EXPECT_TRUE(read("bill.rtf").startsWith("{\\rtf1"));
    EXPECT_EQ(v->windowTitle(), path("bill.rtf"));

    // Cancelled: nothing is written, the caption stays.
    save->click();
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(v->windowTitle(), path("bill.rtf"));
    // DEV.txt and bill.rtf, so the cancelled save left no third file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    // A name that cannot be written is told.
    dialogs.answers = {path("no/such/dir/bill.rtf")};
    save->click();
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].startsWith("Error :"));
}

TEST(RtfWriter, FontsColoursAndEscapes) {
    RtfRun plain{"a{b}\\", "Courier New", 14, false, false, 0, 0, 0};
    RtfRun red{"\xe2\x82\xb9 5\t", "Arial", 28, true, true, 255, 0, 0};
    red.text = QString::fromUtf8("\xe2\x82\xb9 5\t");
    // Two paragraphs: the first holds both runs and the second is empty.
    const QByteArray rtf = RtfDocument({{plain, red}, {}});
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil Courier New;}{\\f1\\fnil Arial;}}"));
    // The colour table opens with an empty entry, so black is number 1 and red number 2, which the
    // runs below call cf1 and cf2.
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"));
    EXPECT_TRUE(rtf.contains("{\\f0\\fs28\\cf1 a\\{b\\}\\\\}"));
    // The rupee sign is U+20B9, which is 8377 in decimal, and the question mark after it is for
    // readers without Unicode. 28 points become fs56 in half points.
    EXPECT_TRUE(rtf.contains("{\\f1\\fs56\\cf2\\b\\i \\u8377? 5\\tab }"));
    EXPECT_TRUE(rtf.contains("\\par\n"));
    EXPECT_TRUE(rtf.endsWith("}\n"));
}
