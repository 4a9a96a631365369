// The dump, fast-moving and order-level screens driven by keys as staff do:
// picking from their lists, the three outputs, a failed read, the layout.
#include "reports/frmDumpItem.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeView>
#include <optional>

#include "common/clock.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "dump_fast_fixture.h"
#include "form_keys.h"
#include "inventory/stock_pick_lists_ui.h"
#include "layout_check.h"
#include "printing/frmRpt.h"
#include "printing/printer.h"
#include "printing/report_stream.h"
#include "reports/frmFastMoving.h"
#include "reports/frmMonthlyStock.h"
#include "reports/report_grid_view_ui.h"
#include "shell/report_forms_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using namespace form_keys;

// Written to the text report file before each test, so that a test can tell a new report from an
// untouched file. The tests here work three stock screens by keys: they open a form, walk its
// boxes with Enter, pick from its lists and start a run. The result is then read from the report
// file, the viewer, the recording printer, the scripted save dialog or the exported sheet. A run
// is over when the form signals runEnded or, on the order-level screen, when running() turns
// false.
const QByteArray kEarlierDevTxt("earlier report\r\n");

// Shared set-up for the three screens. SetUp seeds the stock and company names, registers the
// viewer and the forms, and puts the recording printer and scripted dialogs in place before any
// form is opened.
struct DumpFastScreens : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 0))};
    RecordingPrinter printer;
    // Declared after the printer it refers to, so it is destroyed first and never outlasts it; the
    // dialogs below follow the same order. It is optional so that SetUp can choose the moment of
    // installing.
    std::optional<ScopedPrinter> printerInstalled;
    ScriptedFileDialogs dialogs;
    std::optional<ScopedFileDialogs> dialogsInstalled;
    // A form that closed itself leaves a null pointer here, and deleting null does nothing, so
    // TearDown need not know which forms are still alive.
    QList<QPointer<QWidget>> opened;

    void SetUp() override {
        OpenScratchCompany(inst);
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gCompanyAdd1 = QStringLiteral("14 MG ROAD");
        gLeftMargin = 0;
        SeedStockTruth(gCompanyConn);
        SeedDumpFastExtras(gCompanyConn);
        for (const char* c : {"TATA", "LIPTON", "HUL", "INDIA GATE", "O'BRIEN"})
            gCompanyConn.exec(QStringLiteral("INSERT INTO Company (CompName) VALUES (?)"),
                              {QString::fromLatin1(c)});
        RegisterTextViewer();
        RegisterReportForms();
        printerInstalled.emplace(printer);
        dialogsInstalled.emplace(dialogs);
        QFile f(DevTxtPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kEarlierDevTxt);
    }
    void TearDown() override {
        FormManager::instance().close(QStringLiteral("frmRpt"));
        for (const QPointer<QWidget>& w : opened) delete w.data();
        SetOpenDocumentHook(nullptr);
        gCompanyName.clear();
        gCompanyAdd1.clear();
    }

    template <typename Form>
    Form* open(const char* name) {
        auto* f = qobject_cast<Form*>(FormManager::instance().open(QString::fromLatin1(name)));
        opened << f;
        return f;
    }
    static QByteArray devTxt() {
        QFile f(DevTxtPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Splits the report into lines. As the text ends in CR LF, the split yields an empty last
    // piece, which is dropped: two lines with their endings split into three pieces and come back
    // as two.
    static QStringList devLines() {
        QStringList l = QString::fromLatin1(devTxt()).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
        return l;
    }
    // Gives null as long as the viewer has not been opened, which the tests use to show that no
    // report was displayed.
    static frmRpt* viewer() {
        return qobject_cast<frmRpt*>(FormManager::instance().find(QStringLiteral("frmRpt")));
    }
    // Enter on Ok, as the cursor stands there, and the run waited for.
    static bool enterOnOk(DumpFastScreen& f) {
        if (focus() != f.cmdOk) return false;
        bool ended = false;
        // Connected before the key press, since the run may end while the key is still being
        // handled and the signal would be missed. The slot writes to a local variable, so it is
        // disconnected before returning.
        auto c = QObject::connect(&f, &DumpFastScreen::runEnded, [&] { ended = true; });
        press(Qt::Key_Return);
        const bool ok = waitUntil([&] { return ended; });
        QObject::disconnect(c);
        settle();
        return ok;
    }
    // Enter through the boxes from the days box to Ok, then Ok.
    static bool okByKeys(DumpFastScreen& f, const QMap<QString, QString>& typed = {}) {
        // A form may have gone behind the viewer after an earlier report, so it is shown again
        // before keys are sent to it.
        show(f);
        into(f.txtLDays);
        return enterUntil(f.cmdOk, typed) && enterOnOk(f);
    }
};

QString blanks(int n) { return QString(n, u' '); }

}  // namespace

TEST_F(DumpFastScreens, DumpByKeysPicksACompanyFromTheListAndShowsTheReport) {
    auto* f = open<frmDumpItem>("frmDumpItem");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Dump Item");
    QStringList captions;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             f->chkCompany, f->chkNillStock, f->chkPrintDetail, f->Screen, f->Printer, f->File,
             f->cmdOk, f->cmdCancel})
        captions << b->text();
    EXPECT_EQ(captions,
              (QStringList{"Select Compay", "Nill Stock Product", "Print Detail Of Product",
                           "Screen", "Printer", "File", "&Ok", "&Cancel"}));
    EXPECT_EQ(f->lblDays->text(), "Not Sold  Since Last Days");
    EXPECT_EQ(f->txtLDays->text(), "30");
    EXPECT_TRUE(f->Screen->isChecked());
    EXPECT_FALSE(f->txtCompany->isEnabled());
    EXPECT_EQ(f->ListofCompany->count(), 5);
    // HUL was inserted third, so its first place shows that the list is sorted by name.
    EXPECT_EQ(f->ListofCompany->item(0)->text(), "HUL");
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();
    SHOW_OR_SKIP(*f);

    into(f->chkNillStock);
    press(Qt::Key_Space);
    ASSERT_TRUE(f->chkNillStock->isChecked());
    fill(f->txtLDays, QStringLiteral("30"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->chkCompany);
    press(Qt::Key_Space);
    ASSERT_TRUE(f->txtCompany->isEnabled());
    // Ticking the box enables the company field and moves the cursor into it in one step.
    ASSERT_EQ(focus(), f->txtCompany);
    // Enter in the empty box shows the list; Down goes into it, Enter takes.
    press(Qt::Key_Return);
    ASSERT_TRUE(f->ListofCompany->isVisible());
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), f->ListofCompany);
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtCompany->text(), "HUL");
    EXPECT_FALSE(f->ListofCompany->isVisible());
    ASSERT_EQ(focus(), f->txtCompany);
    press(Qt::Key_Return);
    ASSERT_TRUE(enterOnOk(*f));
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    const QStringList lines = devLines();
    // A report with no items has 12 lines, so 13 means that one item is printed.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[5], QChar(14) + QStringLiteral("HUL") + QChar(18));
    // Minus 5.00 at 25.00 gives -125.00: negative stock is listed and valued below zero.
    EXPECT_EQ(lines[9], "BATH SOAP 75G" + blanks(25) + "       -5.00       25.00     -125.00");
    ASSERT_TRUE(viewer());
    EXPECT_TRUE(viewer()->text().contains(QStringLiteral("BATH SOAP 75G")));
    EXPECT_TRUE(f->isVisible()) << "the screen stays for the next report";

    // The detail by the same keys, the company box left as it is.
    show(*f);
    into(f->chkPrintDetail);
    press(Qt::Key_Space);
    into(f->cmdOk);
    ASSERT_TRUE(enterOnOk(*f));
    // The detail line values the same -5.00 at 19.00, which makes -95.00. The nill-stock tick and
    // the company HUL still hold from the run before.
    EXPECT_TRUE(devLines().contains(QChar(15) + QStringLiteral("S1") + blanks(10) +
                                    "     30.00     25.00     20.00     -5.00     19.00    -95.00" +
                                    QChar(18)));
}

TEST_F(DumpFastScreens, CompanyBoxShowsTheListAtTheFirstNameThatBeginsWithTheText) {
    auto* f = open<frmDumpItem>("frmDumpItem");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    into(f->chkCompany);
    press(Qt::Key_Space);
    ASSERT_EQ(focus(), f->txtCompany);
    // Small letters find LIPTON, so the match ignores case.
    type(QStringLiteral("li"));
    ASSERT_TRUE(f->ListofCompany->isVisible());
    ASSERT_TRUE(f->ListofCompany->currentItem());
    EXPECT_EQ(f->ListofCompany->currentItem()->text(), "LIPTON");
    press(Qt::Key_Escape);
    EXPECT_FALSE(f->ListofCompany->isVisible());
    // An exact name leaves the list as it was.
    fill(f->txtCompany, QStringLiteral("tata"));
    // Kept in a variable because Escape on the next line hides the list. It was opened by the
    // first letter t, and completing the name to tata did not close it.
    const bool shownWhileTyping = f->ListofCompany->isVisible();
    press(Qt::Key_Escape);
    // Set in one step, the text passes through no partial name, so the list, hidden by Escape, has
    // no cause to open.
    f->txtCompany->setText(QStringLiteral("o'brien"));
    EXPECT_FALSE(f->ListofCompany->isVisible());
    EXPECT_TRUE(shownWhileTyping) << "\"t\" is no company";
    fill(f->txtCompany, QStringLiteral("zz"));
    EXPECT_TRUE(f->ListofCompany->isVisible());
    // Where no name begins with the text, the list is shown without a selected entry, so Enter has
    // nothing to take.
    EXPECT_FALSE(f->ListofCompany->currentItem() && f->ListofCompany->currentItem()->isSelected());
    // Enter with no entry chosen keeps the typed text and goes to Ok.
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtCompany->text(), "zz");
    EXPECT_FALSE(f->ListofCompany->isVisible());
    EXPECT_EQ(focus(), f->cmdOk);
    // Clearing the tick disables the box; its text still filters.
    into(f->chkCompany);
    press(Qt::Key_Space);
    EXPECT_FALSE(f->txtCompany->isEnabled());
    // The disabled box must differ in colour from an ordinary entry box, so that staff can see it
    // is out of use.
    EXPECT_NE(f->txtCompany->palette().color(QPalette::Disabled, QPalette::Base),
              QApplication::palette().color(QPalette::Active, QPalette::Base));
    into(f->cmdOk);
    ASSERT_TRUE(enterOnOk(*f));
    EXPECT_EQ(devLines().size(), 12) << "no item of company zz";
}

TEST_F(DumpFastScreens, PrinterAndFileTakeTheReportJustWritten) {
    auto* f = open<frmDumpItem>("frmDumpItem");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Starting without a viewer shows that the printer route does not depend on one being open
    // beforehand.
    ASSERT_FALSE(viewer()) << "the viewer was never opened";
    into(f->Printer);
    press(Qt::Key_Space);
    ASSERT_TRUE(f->Printer->isChecked());
    ASSERT_TRUE(okByKeys(*f));
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_TRUE(printer.printed[0].text.startsWith(blanks(29) + "SHREE GANESH STORES"))
        << printer.printed[0].text.left(80).toStdString();
    EXPECT_TRUE(printer.printed[0].text.contains(QStringLiteral("ASSAM TEA 250G")));

    // The viewer showing something else: File saves the new report.
    ASSERT_TRUE(viewer());
    // Replaces the viewer's text so that a save of stale contents would be noticed in the checks
    // below.
    viewer()->rtb()->setPlainText(QStringLiteral("something else"));
    show(*f);
    into(f->File);
    press(Qt::Key_Space);
    into(f->chkPrintDetail);
    press(Qt::Key_Space);
    const QString saved = inst.folder() + "/dump.rtf";
    // One answer for each save dialog in turn: the first run gets a path, the second an empty
    // string, which stands for a cancelled dialog.
    dialogs.answers = {saved, QString()};
    ASSERT_TRUE(okByKeys(*f));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].caption, "Save As");
    QFile out(saved);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray rtf = out.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("1900.00"));
    // After saving, the viewer takes the path of the file as its title.
    EXPECT_EQ(viewer()->windowTitle(), saved);
    out.close();
    // Removed so that the cancelled run below can be shown to write no file of this name.
    QFile::remove(saved);
    // A cancelled dialog writes nothing.
    ASSERT_TRUE(okByKeys(*f));
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_FALSE(QFile::exists(saved));
    // Still the one print of the first run: the File choice sends nothing to the printer.
    EXPECT_EQ(printer.printed.size(), 1);
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
}

TEST_F(DumpFastScreens, AFailedReadLeavesDevTxtAsItWas) {
    auto* f = open<frmDumpItem>("frmDumpItem");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Renaming the table makes the read fail in the middle of a normal run.
    gCompanyConn.execDdl(QStringLiteral("ALTER TABLE Sld RENAME TO Sld_away"));
    const bool ran = okByKeys(*f);
    // The name is put back before anything is asserted, so a failed check cannot leave the table
    // missing.
    gCompanyConn.execDdl(QStringLiteral("ALTER TABLE Sld_away RENAME TO Sld"));
    // True means that runEnded arrived, so a failed run also ends properly and does not leave the
    // screen waiting.
    ASSERT_TRUE(ran);
    EXPECT_EQ(inst.prompts.told.size(), 1);
    // The file still holds the text from SetUp, so the old report is not overwritten before the
    // data has been read.
    EXPECT_EQ(devTxt(), kEarlierDevTxt);
    EXPECT_FALSE(viewer());
}

TEST_F(DumpFastScreens, FastMovingByKeysPicksAnItemFromThePagedList) {
    auto* f = open<frmFastMoving>("frmFastMoving");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Fast Moving Item");
    EXPECT_EQ(f->lblDays->text(), "Sold  Since Last Days");
    EXPECT_EQ(f->lblQty->text(), "Sale Qty >=");
    EXPECT_EQ(f->lblAmount->text(), "Sale Amount  >=");
    EXPECT_EQ(f->ChkOr->text(), "Or");
    EXPECT_EQ(f->chkCompany->text(), "Select Product");
    EXPECT_EQ(f->ListofItem->list()->objectName(), "ListofItem");
    EXPECT_TRUE(f->txtQty->text().isEmpty());
    EXPECT_TRUE(f->txtAmount->text().isEmpty());
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();
    SHOW_OR_SKIP(*f);

    fill(f->txtLDays, QStringLiteral("30"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtQty);
    // The smallest quantity to list. The product picked below sold 2.75 and so passes.
    type(QStringLiteral("2"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->ChkOr);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtAmount);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->chkCompany);
    press(Qt::Key_Space);
    ASSERT_EQ(focus(), f->txtProduct);
    type(QStringLiteral("bas"));
    ASSERT_TRUE(f->ListofItem->shown());
    // The typed letters narrow the paged list to a single product, so Down and Enter can take no
    // other.
    EXPECT_EQ(f->ListofItem->rowCount(), 1);
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), f->ListofItem->list());
    press(Qt::Key_Return);
    EXPECT_EQ(f->txtProduct->text(), "BASMATI RICE 1KG");
    EXPECT_FALSE(f->ListofItem->shown());
    press(Qt::Key_Return);
    ASSERT_TRUE(enterOnOk(*f));
    const QStringList lines = devLines();
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[5], QChar(14) + QStringLiteral("BASMATI RICE 1KG") + QChar(18));
    EXPECT_EQ(lines[9], "8901000000042  RIC001      BASMATI RICE 1KG" + blanks(29) +
                            "        2.75      302.50");

    // "Or" with an amount above the sales: no line, the totals stay.
    show(*f);
    into(f->ChkOr);
    press(Qt::Key_Space);
    fill(f->txtAmount, QStringLiteral("303"));
    into(f->cmdOk);
    ASSERT_TRUE(enterOnOk(*f));
    // One line fewer than the 13 above, as 302.50 does not reach 303 and the item line goes. The
    // totals move up to index 10 and keep their 2.75 and 302.50.
    EXPECT_EQ(devLines().size(), 12);
    EXPECT_TRUE(devLines().value(10).endsWith(QStringLiteral("        2.75      302.50")));
}

TEST_F(DumpFastScreens, OrderLevelByKeysListsAndExports) {
    QStringList exported;
    // The hook refers to the local list of paths; TearDown takes it off before the next test.
    SetOpenDocumentHook([&](const QString& t) {
        exported << t;
        return true;
    });
    auto* f = open<frmMonthlyStock>("frmMonthlyStock");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Checking Order Level");
    QStringList captions;
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{f->OpMinlevel, f->OpMaxLevel, f->OpAll, f->cmdShow,
                                                 f->cmdExport, f->cmdPrint, f->cmdClose})
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{"Min Level", "Max Level", "All", "&Show", "&Export", "&Print",
                                     "&Close"}));
    EXPECT_TRUE(f->OpAll->isChecked());
    EXPECT_FALSE(f->cmdPrint->isEnabled());
    EXPECT_EQ(f->lblFilter->text(), "Filter");
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();
    SHOW_OR_SKIP(*f);

    into(f->OpMinlevel);
    press(Qt::Key_Space);
    ASSERT_TRUE(f->OpMinlevel->isChecked());
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    // Reads the names below the heading row. The empty entry at the end of each expected list is
    // the closing row, which has no name.
    const auto names = [&] {
        QStringList out;
        for (int r = 1; r < f->grid().rowCount(); ++r) out << f->grid().text(r, 2);
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"BATH SOAP 75G", "GREEN TEA 100G", ""}));

    into(f->OpAll);
    press(Qt::Key_Space);
    // The leading blanks and small letters do not matter to the filter. Neither tea has bev in its
    // name, so the filter looks at more than the name.
    fill(f->txtFilter, QStringLiteral("  bev"));
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    EXPECT_EQ(names(), (QStringList{"ASSAM TEA 250G", "GREEN TEA 100G", ""}));

    altKey(f, Qt::Key_E);
    ASSERT_EQ(exported.size(), 1);
    const QMap<QString, QString> c = cells(exported[0]);
    EXPECT_EQ(c.value("A1"), "Code");
    EXPECT_EQ(c.value("B2"), "ASSAM TEA 250G");
    EXPECT_EQ(c.value("G2"), "22.5");
    // The cell holds the plain number 22.5 and leaves the three decimals to its format, so the
    // sheet can calculate with it.
    EXPECT_EQ(xlsxSheet(exported[0], "Sheet1").cells.value("G2").format, "0.000");
    EXPECT_EQ(inst.prompts.told, SavedTold(exported));

    QPointer<frmMonthlyStock> alive(f);
    altKey(f, Qt::Key_C);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
}
