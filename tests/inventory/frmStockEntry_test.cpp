// The opening stock screen driven by keys, the batches read back, the labels
// through the real template writer and a recording printer.
#include "inventory/frmStockEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>

#include "common/document_guard.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "inventory_fixture.h"
#include "layout_check.h"
#include "printing/printer.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

struct StockEntryForm : InventoryFixture {
    RecordingPrinter printer;
    std::optional<ScopedPrinter> recording{std::in_place, printer};

    void SetUp() override {
        InventoryFixture::SetUp();
        gMainConn.exec(
            QStringLiteral("INSERT INTO MComp (Company, INSTDIR) VALUES ('ARVIND', 'A26001')"));
        Parameters p;
        p.rowFound = true;
        p.BARGEN = QStringLiteral("ICODE+MRP");
        p.BarCodeFormat = QStringLiteral("BRCD");
        p.CAP_COLOUR = QStringLiteral("Shade");
        SaveParameters(gMainConn, gInstDir, p);
        writeAppFile("Printer.txt", "COMMAND=lblprint\n");
        writeAppFile("BRCD.txt", "N\r\n<ICODE>|<LOTNO>|<QTY>\r\nP1");
    }
    void writeAppFile(const QString& name, const QByteArray& bytes) const {
        QFile f(QDir(inst.folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static void click(QPushButton* b) {
        into(b);
        enterOnButton();
    }
    static void select(QTreeWidget* l, int row) {
        into(l);
        l->setCurrentItem(l->topLevelItem(0));
        for (int i = 0; i < row; ++i) press(Qt::Key_Down);
    }
    // The rice entry by keys, from the barcode box on.
    static void enterRice(frmStockEntry& f, const char* opQty) {
        into(f.aBarCode);
        press(Qt::Key_Return);
        type(QStringLiteral("RICE B"));
        ASSERT_TRUE(f.ListofItem->isVisible());
        press(Qt::Key_Return);  // the highlighted item, then the style box
        ASSERT_EQ(focus(), f.txtBatchStyle);
        type(QStringLiteral("X"));
        press(Qt::Key_Return);  // colour
        press(Qt::Key_Return);  // size
        press(Qt::Key_Return);  // opening quantity
        fill(f.txtOpQty, QString::fromUtf8(opQty));
        press(Qt::Key_Return);
        fill(f.txtMRP, QStringLiteral("45"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);  // sale rate
        fill(f.txtPRate, QStringLiteral("40"));
        press(Qt::Key_Return);
        f.txtTax->lineEdit()->selectAll();
        type(QStringLiteral("GST5"));
        press(Qt::Key_Return);  // the net rate is worked out on leaving
        EXPECT_EQ(f.txtNRate->number(), 42);
        press(Qt::Key_Return);  // mfg
        press(Qt::Key_Return);  // exp
        press(Qt::Key_Return);  // supplier code
        fill(f.txtPCode, QStringLiteral("S001"));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.cmdAddSave);
        enterOnButton();
    }
};

TEST_F(StockEntryForm, SaveByKeysThenLabelsEditAndDelete) {
    frmStockEntry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(show(f));
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join("; ").toStdString();
    EXPECT_EQ(f.txtColourcap1->text(), "Shade");

    enterRice(f, "12");
    ASSERT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
    EXPECT_EQ(text("SELECT Bhno FROM Batch"), "RIC00145.00");
    EXPECT_EQ(num("SELECT OpQty FROM Batch"), 12);
    EXPECT_EQ(num("SELECT NRate FROM Batch"), 42);
    EXPECT_EQ(num("SELECT CurQty FROM Batch"), 12);
    EXPECT_EQ(text("SELECT BILLNO || '/' || PCode || '/' || Colour FROM Batch"), "OPN/S001/NILL");
    EXPECT_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 12);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV1->headerItem()->text(10), "Shade");
    EXPECT_TRUE(f.txtBHNo->text().isEmpty());
    EXPECT_EQ(f.mode(), kLineModeNew);

    // A refusal: the message, the focus, nothing written.
    f.txtPCode->clear();
    fill(f.txtOpQty, QStringLiteral("7"));
    click(f.cmdAddSave);
    EXPECT_EQ(inst.prompts.told.last(), kInvalidEntry);
    EXPECT_EQ(focus(), f.txtPCode);
    EXPECT_EQ(num("SELECT OpQty FROM Batch"), 12);

    // Labels from the list carry the stored barcode.
    exec("UPDATE Batch SET LotNo = '00123'");
    into(f.txtIName);
    press(Qt::Key_Tab);  // leaving the name refills the list
    select(f.LV1, 0);
    EXPECT_EQ(f.LV1->currentItem()->text(8), "00123");
    click(f.cmdBarCode);
    ASSERT_TRUE(f.PtBarcode->isVisible());
    EXPECT_EQ(f.txtQty->number(), 12);
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join("; ").toStdString();
    fill(f.txtQty, QStringLiteral("2"));
    into(f.OpPrinter);
    press(Qt::Key_Space);
    click(f.cmdPrint);
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed[0].target, "lblprint");
    EXPECT_EQ(printer.printed[0].bytes, QByteArray("N\r\nRIC001|00123|2\r\nP1\r\n"));
    EXPECT_FALSE(f.PtBarcode->isVisible());

    // "Save and Print" prints the saved batch's labels on the printer.
    into(f.OpScreen);
    press(Qt::Key_Space);
    into(f.chksavenprint);
    press(Qt::Key_Space);
    enterRice(f, "3");
    ASSERT_EQ(printer.printed.size(), 2);
    EXPECT_EQ(printer.printed[1].bytes, QByteArray("N\r\nRIC001|00123|3\r\nP1\r\n"));
    EXPECT_EQ(num("SELECT OpQty FROM Batch"), 3);

    // Edit takes the batch back.
    select(f.LV1, 0);
    click(f.cmdEdit);
    EXPECT_EQ(f.mode(), "EDIT");
    EXPECT_EQ(f.txtBHNo->text(), "RIC00145.00");
    EXPECT_EQ(focus(), f.txtBatchStyle);

    // The spreadsheet import opens with its barcode-stock option.
    click(f.cmdImportStock);
    EXPECT_TRUE(FormManager::instance().isOpen(QStringLiteral("frmImportData")));
    FormManager::instance().close(QStringLiteral("frmImportData"));
    ASSERT_TRUE(show(f));

    // The name box's drop-down is the item pick list.
    f.txtIName->showPopup();
    EXPECT_TRUE(f.ListofItem->isVisible());
    EXPECT_EQ(focus(), f.ListofItem);
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.ListofItem->isVisible());

    // Escape in a batch box asks before the entry is dropped.
    fill(f.txtMRP, QStringLiteral("99"));
    inst.prompts.answers.push_back(Answer::No);
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.last(), kCancelEntryQuestion);
    EXPECT_EQ(f.txtMRP->text(), "99");
    inst.prompts.answers.push_back(Answer::Yes);
    press(Qt::Key_Escape);
    EXPECT_TRUE(f.txtMRP->text().isEmpty());
    EXPECT_EQ(f.mode(), kLineModeNew);
    EXPECT_EQ(focus(), f.txtBHNo);

    // Delete: refused while a line names the batch, else asked and done.
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty) VALUES "
        "('S1', 'S', 'RIC001', 'RIC00145.00', 1)");
    select(f.LV1, 0);
    click(f.cmdDelete);
    EXPECT_EQ(inst.prompts.told.last(), kBatchInUse);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
    exec("DELETE FROM Sld");
    exec("UPDATE Batch SET PCode = NULL");
    select(f.LV1, 0);
    inst.prompts.answers.push_back(Answer::Yes);
    click(f.cmdDelete);
    EXPECT_EQ(inst.prompts.asked.last(), kDeleteBatchQuestion);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
}

}  // namespace

namespace {

TEST_F(StockEntryForm, AnOpeningQuantityNoShopMeansIsRefusedAtItsBoxByKeys) {
    frmStockEntry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(show(f));
    enterRice(f, "10000000000");
    EXPECT_EQ(inst.prompts.told.last(), "Op Qty is too large (above 1,00,00,00,000) !!");
    EXPECT_EQ(focus(), f.txtOpQty);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
    EXPECT_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 0);
}

TEST_F(StockEntryForm, ALabelFailureAfterTheSaveIsToldAndTheEntryClears) {
    Parameters p = LoadParameters(gMainConn, gInstDir);
    p.BarCodeFormat = QStringLiteral("DATABASE");
    SaveParameters(gMainConn, gInstDir, p);
    writeAppFile("Printer.txt", "LABELCOMMAND=glabels-batch-print\n");  // no DATABASE.BTW
    frmStockEntry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(show(f));
    into(f.chksavenprint);
    press(Qt::Key_Space);
    enterRice(f, "12");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
    ASSERT_FALSE(inst.prompts.told.isEmpty());
    EXPECT_TRUE(inst.prompts.told.last().startsWith(QStringLiteral("Error :")));
    EXPECT_TRUE(f.txtBHNo->text().isEmpty());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_TRUE(printer.printed.isEmpty());
}

}  // namespace

namespace {

// Down in the name box opens the item pick list, as on the purchase screens;
// Enter there takes the item back into the box.
TEST_F(StockEntryForm, DownInTheNameBoxOpensTheItemList) {
    frmStockEntry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(show(f));
    into(f.txtIName);
    ASSERT_FALSE(f.ListofItem->isVisible());
    press(Qt::Key_Down);
    ASSERT_TRUE(f.ListofItem->isVisible());
    EXPECT_EQ(focus(), f.ListofItem);
    ASSERT_GT(f.ListofItem->topLevelItemCount(), 0);
    const QString first = f.ListofItem->topLevelItem(0)->text(1);
    press(Qt::Key_Return);
    EXPECT_FALSE(f.ListofItem->isVisible());
    EXPECT_EQ(f.txtIName->currentText(), first);
    EXPECT_EQ(focus(), f.txtIName);
}

// A batch taken back carries its stamp: changed on another workstation
// meanwhile, its save and its delete are refused with nothing written.
TEST_F(StockEntryForm, ABatchChangedElsewhereSinceItWasTakenBackIsRefused) {
    frmStockEntry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(show(f));
    enterRice(f, "12");
    ASSERT_EQ(text("SELECT Bhno FROM Batch"), "RIC00145.00");
    const auto changedElsewhere = [] {
        exec(
            "UPDATE DOCSTAMP SET ChangeNo = ChangeNo + 1 WHERE SR = 'RIC001' AND "
            "DocNo = 'RIC00145.00'");
    };
    const auto editWith = [&](const char* opQty) {
        select(f.LV1, 0);
        click(f.cmdEdit);
        ASSERT_EQ(f.mode(), "EDIT");
        fill(f.txtOpQty, QString::fromLatin1(opQty));
    };
    const QString refused =
        ChangedElsewhereText(guarded::openingStock(), QStringLiteral("RIC00145.00"));

    // Yes: the stored batch taken back again, and saved from it.
    editWith("20");
    changedElsewhere();
    inst.prompts.answers = {Answer::Yes};
    click(f.cmdAddSave);
    EXPECT_EQ(inst.prompts.asked.last(), refused);
    EXPECT_EQ(num("SELECT OpQty FROM Batch"), 12);
    EXPECT_EQ(f.txtOpQty->number(), 12);
    EXPECT_EQ(f.mode(), "EDIT");
    fill(f.txtOpQty, QStringLiteral("20"));
    click(f.cmdAddSave);
    EXPECT_EQ(num("SELECT OpQty FROM Batch"), 20);

    // No: the boxes kept as a new entry, saved by the scheme's number.
    editWith("25");
    changedElsewhere();
    inst.prompts.answers = {Answer::No};
    click(f.cmdAddSave);
    EXPECT_EQ(num("SELECT OpQty FROM Batch"), 20);
    EXPECT_EQ(f.mode(), kLineModeNew);
    EXPECT_EQ(f.txtOpQty->number(), 25);
    click(f.cmdAddSave);
    EXPECT_EQ(num("SELECT OpQty FROM Batch"), 25);

    // A delete from the list as it was listed: told, the batch stays.
    into(f.txtIName);
    press(Qt::Key_Tab);
    changedElsewhere();
    select(f.LV1, 0);
    inst.prompts.answers = {Answer::Yes};
    click(f.cmdDelete);
    EXPECT_TRUE(inst.prompts.told.last().endsWith(QStringLiteral("The stored one is shown.")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
    select(f.LV1, 0);
    inst.prompts.answers = {Answer::Yes};
    click(f.cmdDelete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
}

// Every column of the lines, batches and items.
std::string entryDump() {
    QStringList out;
    for (const char* sql : {"SELECT * FROM Sld ORDER BY id", "SELECT * FROM Batch ORDER BY id",
                            "SELECT * FROM Product ORDER BY id"})
        for (const QVariantList& r : gCompanyConn.rows(QString::fromLatin1(sql))) {
            QStringList cells;
            for (const QVariant& v : r) cells << NullText(v);
            out << cells.join(u':');
        }
    return out.join(u'\n').toStdString();
}

// A batch taken back and changed is left by Exit, the window's close or
// Escape only after the question, and then as stored; taken back and left
// unchanged, nothing is asked. A new entry kept on No stays, with Edit and
// Delete (which would drop it) shut until it is saved or cleared.
TEST_F(StockEntryForm, AnEntryIsDroppedOnlyAfterTheQuestion) {
    frmStockEntry f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(show(f));
    enterRice(f, "12");
    ASSERT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
    const std::string before = entryDump();
    struct Exit {
        const char* name;
        std::function<void()> leave;
    };
    const Exit exits[] = {{"Exit", [&] { f.cmdExit->click(); }},
                          {"close", [&] { f.close(); }},
                          {"Escape", [&] {
                               into(f.txtOpQty);
                               press(Qt::Key_Escape);
                           }}};
    for (const Exit& x : exits) {
        SCOPED_TRACE(x.name);
        if (!f.isVisible()) ASSERT_TRUE(show(f));
        select(f.LV1, 0);
        click(f.cmdEdit);
        ASSERT_EQ(f.mode(), "EDIT");
        inst.prompts.asked.clear();
        x.leave();
        EXPECT_TRUE(inst.prompts.asked.isEmpty()) << inst.prompts.asked.join("; ").toStdString();
        if (!f.isVisible()) ASSERT_TRUE(show(f));
        select(f.LV1, 0);
        click(f.cmdEdit);
        fill(f.txtOpQty, QStringLiteral("30"));
        fill(f.txtMRP, QStringLiteral("50"));
        inst.prompts.answers = {Answer::No};
        x.leave();
        EXPECT_EQ(inst.prompts.asked, QStringList{kCancelEntryQuestion});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.txtOpQty->text(), "30");
        EXPECT_TRUE(f.cmdEdit->isEnabled());
        inst.prompts.answers = {Answer::Yes};
        x.leave();
        EXPECT_EQ(entryDump(), before);
    }

    // A new entry kept on No: Edit and Delete shut until it is saved.
    if (!f.isVisible()) ASSERT_TRUE(show(f));
    click(f.cmdAdd);
    into(f.txtIName);
    type(QStringLiteral("SOAP"));
    inst.prompts.answers = {Answer::No};
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    inst.prompts.answers = {Answer::Yes};
    click(f.cmdAdd);
    EXPECT_TRUE(f.cmdEdit->isEnabled());
    EXPECT_TRUE(f.cmdDelete->isEnabled());
    EXPECT_EQ(entryDump(), before);
}

}  // namespace
