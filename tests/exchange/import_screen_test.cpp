// The import screen by keys as shop staff use it: pick a sheet, view it,
// tick rows and import; its openers, and its fit on a 1366x768 screen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "common/clock.h"
#include "common/form_opening.h"
#include "common/grid_export.h"
#include "common/nulls.h"
#include "common/xls_sheet.h"
#include "db/app_context.h"
#include "exchange/frmImportData.h"
#include "exchange/sheet_import.h"
#include "form_keys.h"
#include "layout_check.h"
#include "test_env.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"

using namespace form_keys;

namespace {

// dialogs is declared before scopedDialogs, so the scoped object that refers to it is destroyed
// first.
class ImportScreen : public ::testing::Test {
protected:
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    QTemporaryDir dir;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<ScopedFileDialogs> scopedDialogs;

    void SetUp() override {
        OpenScratchCompany(inst);
        // With no tax rows to begin with, any that are there after an import were made by it.
        gCompanyConn.exec(QStringLiteral("DELETE FROM Tax"));
        gComputerName = QStringLiteral("TILL-1");
        // From here on the file dialogs take their replies from dialogs.answers and record each
        // request in dialogs.asked.
        scopedDialogs = std::make_unique<ScopedFileDialogs>(dialogs);
    }
    // An opening-stock sheet of two rows, written as staff would save it.
    QString stockSheet() {
        // The file lies in the temporary directory and is removed with it; its 21 columns match
        // the opening-stock layout, titles first.
        const QString path = dir.filePath(QStringLiteral("stock.xlsx"));
        QStringList a1(21), b1(21);
        a1[0] = QStringLiteral("A1"), a1[1] = QStringLiteral("SOAP"),
        a1[3] = QStringLiteral("SOAPS"), a1[5] = QStringLiteral("LUX"), a1[8] = QStringLiteral("5"),
        a1[10] = QStringLiteral("299"), a1[13] = QStringLiteral("18");
        // The second row differs in its item code only, so the two can be told apart by code after
        // an import.
        b1 = a1;
        b1[0] = QStringLiteral("B1");
        WriteXlsxWorkbook(path, {SampleSheetTitles(SheetKind::OpeningStock), a1, b1});
        return path;
    }
    static int count(const char* sql) {
        return gCompanyConn.scalar(QString::fromUtf8(sql)).toInt();
    }
};

// One pass through the screen: its starting state, choosing and viewing a sheet, ticking, a
// refused import and then a good one. Each part relies on the list left by the part before.
TEST_F(ImportScreen, ViewTickAndImportByKeys) {
    frmImportData f;
    f.resize(kSmallScreen);
    SHOW_OR_SKIP(f);
    // The box starts with the day of the fixed clock.
    EXPECT_EQ(f.txtFrom->text(), "30/04/2024");
    EXPECT_TRUE(f.OpPM->isChecked());
    // This option depends on the engine; the other database option is open on either.
    EXPECT_EQ(f.OpSql->isEnabled(), TestEngine() == Engine::PostgreSQL);
    EXPECT_TRUE(f.opdatabase->isEnabled());
    // F1 stays hidden until a database is chosen as the source.
    EXPECT_FALSE(f.F1->isVisible());
    EXPECT_FALSE(f.chkPurchase->isEnabled());

    // The reply has to be queued before the button is pressed, because the dialog asks for it
    // during the click.
    dialogs.answers.push_back(stockSheet());
    into(f.OpOpeningStock);
    press(Qt::Key_Space);
    EXPECT_TRUE(f.OpOpeningStock->isChecked());
    into(f.Command2);
    enterOnButton();
    EXPECT_EQ(dialogs.asked.at(0).filter, "Spreadsheets (*.xls *.xlsx)");
    into(f.Command4);
    enterOnButton();
    ASSERT_EQ(f.Lv1->topLevelItemCount(), 2);
    EXPECT_EQ(f.txtRecords->text(), "2");
    // Column 8 is where stockSheet puts the quantity, so the headings line up with the sheet's
    // cells.
    EXPECT_EQ(f.Lv1->headerItem()->text(8), "QTY");
    // Rows are listed unticked, so nothing is imported unless staff choose it.
    EXPECT_EQ(f.Lv1->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join("\n").toStdString();

    // Invert All clears every tick, whatever was ticked.
    f.Lv1->topLevelItem(1)->setCheckState(0, Qt::Checked);
    into(f.cmdInvertAll);
    enterOnButton();
    EXPECT_EQ(f.Lv1->topLevelItem(1)->checkState(0), Qt::Unchecked);

    // Rows read as stock are not imported as parties.
    into(f.cmdSelectAll);
    enterOnButton();
    // Changing the option does not read the sheet again: the list keeps the kind it was read for,
    // and Import compares the two.
    into(f.OpCM);
    press(Qt::Key_Space);
    into(f.cmdImport);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.value(inst.prompts.told.size() - 1), kListOfAnotherKind);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head WHERE Acno = 'A1'"), 0);

    // Going back to the right kind makes the same list usable again, without another View.
    into(f.OpOpeningStock);
    press(Qt::Key_Space);
    // B1 loses its tick, so that only A1 may be written.
    f.Lv1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    into(f.cmdImport);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.value(inst.prompts.told.size() - 1), kSheetImported);
    // The batch number is the item code plus the MRP with two decimals: A1 and 299 give A1299.00.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Batch WHERE ICode = 'A1' AND Bhno = 'A1299.00' AND OpQty = 5"),
        1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product WHERE ICode = 'B1'"), 0);
    EXPECT_EQ(f.PB1->value(), f.PB1->maximum());
    // Two steps for each listed row, ticked or not: 2 rows give 4, although one was imported.
    EXPECT_EQ(f.PB1->maximum(), 4);
    EXPECT_TRUE(f.isVisible());  // the list stays for more
}

// Calls the click handlers directly on a form that is never shown, so no focus or active window is
// needed.
TEST_F(ImportScreen, AnUnreadableFileLeavesTheListAsItWas) {
    frmImportData f;
    f.OpOpeningStock->setChecked(true);
    f.txtExcelFile->setText(stockSheet());
    f.Command4_Click();
    ASSERT_EQ(f.Lv1->topLevelItemCount(), 2);
    f.OpBarcodeStock->setChecked(true);  // the sheet has 21 columns, the barcode layout 22
    f.Command4_Click();
    EXPECT_EQ(f.Lv1->topLevelItemCount(), 2);
    // With 21 cells present, the first one missing is the 22nd, which is column V.
    EXPECT_EQ(inst.prompts.told.value(0),
              "The sheet has 21 columns: column V \"REMARK\" and the ones after it are missing.");
    // A file that does not exist is the second kind of failure; the two rows read first must
    // survive it as well.
    f.txtExcelFile->setText(dir.filePath(QStringLiteral("none.xls")));
    f.Command4_Click();
    EXPECT_EQ(f.Lv1->topLevelItemCount(), 2);
    // One message for each failed read and none for the good one.
    EXPECT_EQ(inst.prompts.told.size(), 2);
}

TEST_F(ImportScreen, TheSampleSheetCarriesTheKindsTitles) {
    QStringList opened;
    // The hook keeps the path in place of opening the document, and returns true as if it had
    // opened. It refers to the local list, so it must be removed before the test ends.
    SetOpenDocumentHook([&](const QString& t) {
        opened << t;
        return true;
    });
    frmImportData f;
    f.OpCM->setChecked(true);
    f.Command5_Click();
    f.OpBarcodeStock->setChecked(true);
    f.Command5_Click();
    SetOpenDocumentHook(nullptr);
    // Both paths are indexed below, so the test stops here if either is missing.
    ASSERT_EQ(opened.size(), 2);
    // The titles are read back from the written file, so the writing is tested along with the list
    // of titles.
    const QStringList parties = ReadWorkbookSheet(opened[0], QStringLiteral("Sheet1")).row(0);
    EXPECT_EQ(parties.size(), 18);
    EXPECT_EQ(parties.value(12), "Op.Dr");
    EXPECT_EQ(parties.value(13), "Op.Cr");
    EXPECT_EQ(ReadWorkbookSheet(opened[1], QStringLiteral("Sheet1")).row(0),
              SampleSheetTitles(SheetKind::BarcodeStock));
    // The barcode layout is the opening-stock one with a single column more.
    EXPECT_EQ(SampleSheetTitles(SheetKind::BarcodeStock).size(), 22);
    EXPECT_EQ(SampleSheetTitles(SheetKind::OpeningStock).size(), 21);
    EXPECT_EQ(SampleSheetTitles(SheetKind::Products).size(), 19);
}

TEST_F(ImportScreen, TheButtonMenuWaitsWhileTheScreenIsOpen) {
    // A plain widget is enough here, as only its enabled state is looked at.
    FormManager::instance().registerForm(
        QStringLiteral("frmMain"), [] { return new QWidget; }, FormPlacement::Owned);
    QWidget* menu = FormManager::instance().open(QStringLiteral("frmMain"));
    ASSERT_TRUE(menu);
    {
        frmImportData f;
        // Building the screen already disables the menu, before show() is called.
        EXPECT_FALSE(menu->isEnabled());
        f.show();
        f.Command3_Click();
        // Checked inside the block, so it is the closing handler that enables the menu again and
        // not the form's destructor.
        EXPECT_TRUE(menu->isEnabled());
    }
    FormManager::instance().close(QStringLiteral("frmMain"));
    FormManager::instance().unregisterForm(QStringLiteral("frmMain"));
}

// The screen is reached in two ways: by presets handed to the form manager, and by takePurchase on
// a form already open.
TEST_F(ImportScreen, OpenersChooseTheKind) {
    FormManager::instance().registerForm(
        QStringLiteral("frmImportData"), [] { return new frmImportData; }, FormPlacement::Owned);
    {
        // The opening stock screen's opener.
        FormOpening o;
        // The preset names a control and what to do with it, and the form manager applies it while
        // opening, so the caller needs no access to the form's class.
        o.form = QStringLiteral("frmImportData");
        FormPreset p;
        p.kind = FormPreset::Kind::CheckOn;
        p.control = QStringLiteral("OpBarcodeStock");
        o.presets << p;
        auto* f = qobject_cast<frmImportData*>(FormManager::instance().open(o));
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->OpBarcodeStock->isChecked());
        // Barcode stock chosen by a preset alone stays opening stock; only a purchase request
        // ticks the purchase option.
        EXPECT_FALSE(f->chkPurchase->isChecked());
        EXPECT_FALSE(f->chkPurchase->isEnabled());
        // Closed so that the second half does not start with the preset's choice still in place.
        FormManager::instance().close(QStringLiteral("frmImportData"));
    }
    auto* f =
        qobject_cast<frmImportData*>(FormManager::instance().open(QStringLiteral("frmImportData")));
    ASSERT_TRUE(f);
    // The values are matched by position, so their order has to follow the fields of
    // PurchaseImportRequest.
    PurchaseImportRequest r{QStringLiteral("P"),      QStringLiteral("30/04/2024"),
                            QStringLiteral("SUP1"),   QStringLiteral("LOCAL TRADERS"),
                            QStringLiteral("P00012"), {}};
    f->takePurchase(r);
    EXPECT_TRUE(f->OpBarcodeStock->isChecked());
    EXPECT_TRUE(f->chkPurchase->isChecked());
    EXPECT_FALSE(f->chkPurchase->isEnabled());  // staff cannot untick it
    // With a bill waiting for stock, the other kinds are shut off so that the sheet cannot be read
    // as one of them.
    EXPECT_FALSE(f->OpCM->isEnabled());
    EXPECT_FALSE(f->OpPM->isEnabled());
    // The bill number is kept in a box that stays hidden.
    EXPECT_EQ(f->txtSRNo->text(), "P00012");
    EXPECT_FALSE(f->txtSRNo->isVisible());
    FormManager::instance().close(QStringLiteral("frmImportData"));
    FormManager::instance().unregisterForm(QStringLiteral("frmImportData"));
}

}  // namespace
