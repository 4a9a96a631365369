// Stock imported from the purchase screen: the rows become lines of the bill
// being entered, after its own, and the bill is saved there as typed ones are.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "../purchase/purchase_fixture.h"
#include "common/grid_export.h"
#include "exchange/frmImportData.h"
#include "exchange/sheet_import.h"
#include "form_keys.h"
#include "purchase/frmPurchase.h"
#include "ui/form_manager_ui.h"

using namespace form_keys;

namespace {

// Adds the import screen, a sheet on disk and keyboard entry to the purchase fixture, whose
// helpers and lookups the test uses for the bill.
struct ImportAsPurchase : PurchaseFixture {
    QTemporaryDir dir;

    // The base set-up runs first, because the parameters, the main connection and the prompts used
    // below belong to it.
    void SetUp() override {
        PurchaseFixture::SetUp();
        // The format is stored before either form is opened, so no form starts with another one.
        params.PurBillFormat = QStringLiteral("PFormat1");
        SaveParameters(gMainConn, gInstDir, params);
        // Drops whatever the set-up told, so that the messages checked later come from the test
        // alone.
        inst.prompts.told.clear();
        RegisterPurchaseForms();
        FormManager::instance().registerForm(
            QStringLiteral("frmImportData"), [] { return new frmImportData; },
            FormPlacement::Owned);
    }
    // The import screen is closed before the purchase screen it was opened from, and both before
    // the base fixture is torn down.
    void TearDown() override {
        FormManager::instance().close(QStringLiteral("frmImportData"));
        FormManager::instance().close(QStringLiteral("frmPurchase"));
        FormManager::instance().unregisterForm(QStringLiteral("frmImportData"));
        PurchaseFixture::TearDown();
    }
    // Ctrl+A selects what the box holds, so the typed text replaces it; an empty text leaves the
    // box alone and only presses Return.
    static void enterText(const QString& text = QString()) {
        if (!text.isEmpty()) {
            press(Qt::Key_A, Qt::ControlModifier);
            type(text);
        }
        press(Qt::Key_Return);
    }
    // A barcode stock sheet: one row without barcode, one with.
    QString sheet() {
        // The barcode takes index 0, so each cell stands one place further right than in the
        // 21-column stock sheet: quantity 9, MRP 11, the rates 40 and 42 at 12 and 13, GST 14.
        QStringList a1(22), b1(22);
        a1[1] = QStringLiteral("A1"), a1[2] = QStringLiteral("SOAP"),
        a1[4] = QStringLiteral("SOAPS"), a1[6] = QStringLiteral("LUX"), a1[9] = QStringLiteral("5"),
        a1[11] = QStringLiteral("299"), a1[12] = QStringLiteral("40"),
        a1[13] = QStringLiteral("42"), a1[14] = QStringLiteral("18");
        // The second row differs from the first in barcode, item code and quantity only.
        b1 = a1;
        b1[0] = QStringLiteral("8901234567890");
        b1[1] = QStringLiteral("B1");
        b1[9] = QStringLiteral("2");
        const QString path = dir.filePath(QStringLiteral("stock.xlsx"));
        WriteXlsxWorkbook(path, {SampleSheetTitles(SheetKind::BarcodeStock), a1, b1});
        return path;
    }
};

TEST_F(ImportAsPurchase, RowsJoinTheBillOnScreenAndCountOnceWhenSaved) {
    auto* f =
        qobject_cast<frmPurchase*>(FormManager::instance().open(QStringLiteral("frmPurchase")));
    ASSERT_TRUE(f);
    // Key presses need a window with the focus; without one the test is skipped, not failed.
    if (!form_keys::show(*f)) GTEST_SKIP() << "no active window on this platform";
    into(f->cmdnew);
    enterOnButton();
    // The next texts go to whichever box has the focus, so a wrong start would type the supplier
    // into another field.
    ASSERT_EQ(focusName(), "txtAcName");
    enterText(QStringLiteral("LOCAL TRADERS"));
    enterText(QStringLiteral("INV-1"));
    const PurchaseHeader h = f->header();
    // The bill's own two lines are written straight to the tables, so ReadPurchase has to load
    // them into the list.
    add(h, line("RIC001", 10, 40, 60));
    add(h, line("SOAP01", 4, 20, 30));
    f->ReadPurchase();
    ASSERT_EQ(f->LV1->topLevelItemCount(), 2);

    f->cmdimportExcel_Click();
    auto* imp =
        qobject_cast<frmImportData*>(FormManager::instance().find(QStringLiteral("frmImportData")));
    ASSERT_TRUE(imp);
    // The purchase screen must open the import with the purchase option already ticked.
    ASSERT_TRUE(imp->chkPurchase->isChecked());
    imp->txtExcelFile->setText(sheet());
    into(imp->Command4);
    enterOnButton();
    // The title row is not listed, so three sheet rows give two.
    ASSERT_EQ(imp->Lv1->topLevelItemCount(), 2);
    into(imp->cmdSelectAll);
    enterOnButton();
    into(imp->cmdImport);
    enterOnButton();

    EXPECT_EQ(inst.prompts.told.value(inst.prompts.told.size() - 1), kSheetImported);
    // The closing may take effect only after pending events are handled, so it is waited for.
    EXPECT_TRUE(
        waitUntil([] { return !FormManager::instance().isOpen(QStringLiteral("frmImportData")); }));
    // Two lines of the bill plus two imported ones.
    EXPECT_EQ(f->LV1->topLevelItemCount(), 4);
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == f->aVdate; }))
        << focusName().toStdString();
    const QString bill = h.billNo;
    // The imported lines continue the numbering after 1 and 2 and carry this workstation's name,
    // as the bill is not saved yet.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND Srno IN (3, 4) AND ComputerName "
                    "= 'TILL-1'",
                    {bill}),
              2);
    // 5 pieces at 40 make 200; the net amount below is 5 at 42, 210.
    EXPECT_EQ(num("SELECT Total FROM Sld WHERE Billno = ? AND ICode = 'A1'", {bill}), 200);
    EXPECT_EQ(num("SELECT NetPAmt FROM Sld WHERE Billno = ? AND ICode = 'A1'", {bill}), 210);
    EXPECT_EQ(NullText(value("SELECT LotNo FROM Sld WHERE Billno = ? AND ICode = 'B1'", {bill})),
              "8901234567890");
    // Bought stock is not opening stock: the new batch has 0 opening and 5 current. Its number is
    // the item code followed by the MRP with two decimals.
    EXPECT_EQ(num("SELECT OpQty FROM Batch WHERE Bhno = 'A1299.00'"), 0);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'A1299.00'"), 5);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = '8901234567890'"), 2);

    inst.prompts.told.clear();
    altKey(f, Qt::Key_S);
    // An empty list means that saving raised no message at all.
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = ?", {bill}), 1);
    // The import had already counted the stock; counting it again on saving would give 10 and 4.
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'A1299.00'"), 5);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = '8901234567890'"), 2);
}

}  // namespace
