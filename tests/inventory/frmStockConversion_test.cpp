// The stock conversion screen driven by keys: two loose lines typed, the
// conversion saved and read back, Escape, the list of packed products.
#include "inventory/frmStockConversion.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>

#include "form_keys.h"
#include "inventory_fixture.h"
#include "layout_check.h"
#include "posting/working_drafts.h"
#include "ui/entry_boxes_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

// Adds a packed product that has no batch yet and three loose batches to the inventory fixture.
// The paths of documents the screen wants opened are collected in opened.
struct ConversionForm : InventoryFixture {
    QStringList opened;
    void SetUp() override {
        InventoryFixture::SetUp();
        exec("INSERT INTO Product (ICode, IName, STax, MRP, SRate) VALUES "
             "('PK01', 'RICE PACKET', 'GST5', 30, 28)");
        // B0 has no stock, so the batch list has something to leave out. Rice at 40 with 8 in
        // stock and soap at 3 with 50 are the figures behind the sums in the tests.
        exec(
            "INSERT INTO Batch (ICode, Bhno, IName, OpQty, CurQty, PRate, SRate, MRP, LotNo) "
            "VALUES ('RIC001', 'B1', 'RICE BAG', 8, 8, 40, 50, 45, '701'), "
            "('SOAP01', 'B2', 'SOAP', 50, 50, 3, 5, 6, '702'), "
            "('SOAP01', 'B0', 'SOAP', 0, 0, 3, 5, 6, '703')");
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        // The hook holds this fixture's address, so it must be gone before the fixture is.
        SetOpenDocumentHook(nullptr);
        InventoryFixture::TearDown();
    }
    static double batchQty(const char* icode, const char* bhno) {
        return num("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?",
                   {QString::fromUtf8(icode), QString::fromUtf8(bhno)});
    }
    static QString cell(const QTableWidget* g, int row, int col) {
        const QTableWidgetItem* i = g->item(row, col);
        return i ? i->text() : QString();
    }
    // The packed item, units and rates by keys from the packed name box.
    static void typeOutput(frmStockConversion& f, const char* units) {
        // A failed ASSERT leaves just this helper and not the test that called it, so the test
        // goes on with a half-filled form. ASSERT also requires the function to return void. The
        // same holds for typeLoose.
        into(f.txtFIName);
        // Long enough to choose RICE PACKET and not RICE BAG.
        type(QStringLiteral("RICE P"));
        ASSERT_TRUE(f.ListofItemF->isVisible());
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtFQty);
        EXPECT_EQ(f.txtFICode->text(), "PK01");
        type(QString::fromUtf8(units));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtFBhno);
        press(Qt::Key_Return);  // "Auto": a new batch
        ASSERT_EQ(focus(), f.txtFMRP);
        type(QStringLiteral("30"));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtFSRATE);
        type(QStringLiteral("28"));
        press(Qt::Key_Return);
    }
    // One loose line by keys from the barcode box, then "&Add".
    static void typeLoose(frmStockConversion& f, const char* name, const char* batch,
                          const char* q) {
        into(f.txtBarcode);
        // Return in the barcode box with nothing scanned moves on to choosing the item by name.
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.aIName);
        type(QString::fromUtf8(name));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.aBHNo);
        type(QString::fromUtf8(batch));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtPRate);
        // The rate is accepted as it stands, so the sums use the batch's own purchase rate.
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtQty);
        type(QString::fromUtf8(q));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.cmdAdd);
        enterOnButton();
    }
};

TEST_F(ConversionForm, TwoLinesTypedSavedAndReadBack) {
    frmStockConversion f;
    // The form lives on the stack. If closing it also deleted it, the object would be destroyed
    // twice.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join("; ").toStdString();
    EXPECT_EQ(f.txtSRNo->text(), "PKT00001");
    EXPECT_EQ(f.txtFBhno->text(), "Auto");
    // A new conversion starts with one blank row, so later row counts are the lines plus one.
    EXPECT_EQ(f.MSGrid->rowCount(), 1);

    typeOutput(f, "10");
    typeLoose(f, "RICE B", "B1", "0.5");
    ASSERT_EQ(focus(), f.txtBarcode);
    EXPECT_EQ(cell(f.MSGrid, 0, 10), "701");  // the batch's barcode
    // SOAP is typed in full while its list shows: the list's row is taken.
    into(f.aIName);
    type(QStringLiteral("SOAP"));
    ASSERT_TRUE(f.ListofItem->isVisible());
    into(f.aBHNo);
    EXPECT_EQ(f.lVBatch->topLevelItemCount(), 1);  // the empty batch is left out
    // Emptied so that typeLoose starts the name afresh and does not depend on the text left by the
    // list check.
    f.aIName->clear();
    typeLoose(f, "SOAP", "B2", "2");

    ASSERT_EQ(f.MSGrid->rowCount(), 3);  // one blank row kept
    EXPECT_EQ(cell(f.MSGrid, 2, 0), "3");
    // Columns 6, 7 and 8 hold the cost for one packet, the quantity used and its amount. Rice: 0.5
    // x 40 = 20.00, 0.5 x 10 packets = 5, 5 x 40 = 200.00. Soap: 2 x 3 = 6.00, 2 x 10 = 20, 20 x 3
    // = 60.00. The packet's cost rate is 20 + 6 = 26.
    EXPECT_EQ(cell(f.MSGrid, 0, 6), "20.00");
    EXPECT_EQ(cell(f.MSGrid, 1, 6), "6.00");
    EXPECT_EQ(cell(f.MSGrid, 0, 7), "5");
    EXPECT_EQ(cell(f.MSGrid, 1, 7), "20");
    EXPECT_EQ(cell(f.MSGrid, 0, 8), "200.00");
    EXPECT_EQ(cell(f.MSGrid, 1, 8), "60.00");
    EXPECT_EQ(f.txtFPRate->text(), "26");

    // Twelve units for a moment: totals follow, the cost rate stays.
    fill(f.txtFQty, QStringLiteral("12"));
    press(Qt::Key_Return);
    EXPECT_EQ(cell(f.MSGrid, 0, 7), "6");
    EXPECT_EQ(cell(f.MSGrid, 1, 7), "24");
    // 6 x 40. Amounts worked out again after a change of units are shown without decimals, unlike
    // the 200.00 written by Add.
    EXPECT_EQ(cell(f.MSGrid, 0, 8), "240");
    EXPECT_EQ(cell(f.MSGrid, 1, 8), "72");
    EXPECT_EQ(f.txtFPRate->text(), "26");
    // Back to ten, since the figures checked after the save are for ten packets.
    fill(f.txtFQty, QStringLiteral("10"));
    press(Qt::Key_Return);

    // Escape keeps the entry and stores nothing.
    for (QWidget* w : std::initializer_list<QWidget*>{f.txtFQty, f.aIName, f.txtQty, f.MSGrid}) {
        into(w);
        press(Qt::Key_Escape);
    }
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.document().lines.size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);

    altKey(&f, Qt::Key_Y);
    // A refusal would show up as a message, so an empty list means the save went through. If not,
    // the messages are printed with the failure.
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('\n').toStdString();
    // A saved conversion is one K row for the packed product, which takes stock in, and one M row
    // for each loose line. Here the K row is worth 10 x 26 = 260.
    const auto k = gCompanyConn.rows(QStringLiteral(
        "SELECT Billno, Srno, ICode, Qnty, Rate, Total, STKIN, STKOUT, Bhno, SR, Acname FROM Sld "
        "WHERE Rec_Type = 'K'"));
    ASSERT_EQ(k.size(), 1);
    EXPECT_EQ(k[0][0].toString(), "PKT00001");
    EXPECT_EQ(k[0][1].toInt(), 1);
    EXPECT_EQ(k[0][2].toString(), "PK01");
    EXPECT_DOUBLE_EQ(k[0][3].toDouble(), 10);
    EXPECT_DOUBLE_EQ(k[0][4].toDouble(), 26);
    EXPECT_DOUBLE_EQ(k[0][5].toDouble(), 260);
    EXPECT_DOUBLE_EQ(k[0][6].toDouble(), 10);
    EXPECT_DOUBLE_EQ(k[0][7].toDouble(), 0);
    // The box said "Auto", and the batch number made for it is the item code followed by the MRP
    // with two decimals: PK01 and 30.00.
    EXPECT_EQ(k[0][8].toString(), "PK0130.00");
    EXPECT_EQ(k[0][9].toString(), "K");
    EXPECT_EQ(k[0][10].toString(), "PACKING");
    const auto m = gCompanyConn.rows(QStringLiteral(
        "SELECT Srno, ICode, Bhno, Qnty, Extra1, Extra2, Total, LotNo FROM Sld "
        "WHERE Rec_Type = 'M' ORDER BY Srno"));
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0][1].toString(), "RIC001");
    EXPECT_EQ(m[1][2].toString(), "B2");
    // Qnty is what the whole conversion used, 0.5 x 10 = 5, while Extra1 keeps the quantity for
    // one packet and Extra2 its cost, both as text.
    EXPECT_DOUBLE_EQ(m[0][3].toDouble(), 5);
    EXPECT_DOUBLE_EQ(m[1][3].toDouble(), 20);
    EXPECT_EQ(m[0][4].toString(), "0.5");
    EXPECT_EQ(m[1][5].toString(), "6.00");
    EXPECT_DOUBLE_EQ(m[0][6].toDouble(), 200);
    EXPECT_EQ(m[1][7].toString(), "702");
    // 8 - 5 = 3 and 50 - 20 = 30, with the ten packets standing as stock in their new batch.
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), 3);
    EXPECT_DOUBLE_EQ(batchQty("SOAP01", "B2"), 30);
    EXPECT_DOUBLE_EQ(batchQty("PK01", "PK0130.00"), 10);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'PK01'"), 10);

    // Ready for the next conversion.
    EXPECT_EQ(f.txtSRNo->text(), "PKT00002");
    EXPECT_EQ(f.MSGrid->rowCount(), 1);
    EXPECT_TRUE(f.txtFIName->text().isEmpty());
    // After a save the batch box is empty and does not return to "Auto", while the units typed
    // last stay in place.
    EXPECT_TRUE(f.txtFBhno->text().isEmpty());
    EXPECT_EQ(f.txtFQty->text(), "10");
    EXPECT_EQ(focus(), f.txtFIName);

    // The saved number typed back: its lines return; the output boxes refilled
    // by keys (the packed batch from its list) and the first line changed.
    fill(f.txtSRNo, QStringLiteral("PKT00001"));
    ASSERT_EQ(f.MSGrid->rowCount(), 3);
    EXPECT_EQ(cell(f.MSGrid, 1, 6), "6.00");
    EXPECT_EQ(f.txtFPRate->text(), "26");
    into(f.txtFIName);
    type(QStringLiteral("RICE P"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtFQty);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtFBhno);
    press(Qt::Key_Return);  // an empty box shows the packed item's batches
    ASSERT_TRUE(f.LvBatchF->isVisible());
    ASSERT_EQ(f.LvBatchF->topLevelItemCount(), 1);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtFBhno);
    EXPECT_EQ(f.txtFBhno->text(), "PK0130.00");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtFMRP);
    // Both prices are filled in from the chosen batch, without being typed.
    EXPECT_EQ(f.txtFMRP->text(), "30");
    EXPECT_EQ(f.txtFSRATE->text(), "28");
    f.MSGrid->setCurrentCell(0, 1);
    f.Command1->click();
    fill(f.txtQty, QStringLiteral("0.4"));
    into(f.cmdAdd);
    enterOnButton();
    // 0.4 x 40 = 16 for rice and 6 for soap.
    EXPECT_EQ(f.txtFPRate->text(), "22");
    altKey(&f, Qt::Key_Y);
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('\n').toStdString();
    // Still three rows under the same number: saving a loaded conversion replaces its rows and
    // does not add a second set.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'PKT00001'"), 3);
    EXPECT_EQ(text("SELECT Extra1 FROM Sld WHERE Rec_Type = 'M' AND Srno = 1"), "0.4");
    // The 5 taken by the first save are given back before 0.4 x 10 = 4 are taken: 8 - 4 = 4.
    // Without the return it would be -1.
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), 4);
    EXPECT_DOUBLE_EQ(batchQty("PK01", "PK0130.00"), 10);
    EXPECT_EQ(f.txtSRNo->text(), "PKT00002");

    // The list of packed products: today's conversion, deleted from there.
    f.cmdRemove->click();
    ASSERT_TRUE(f.Frame1->isVisible());
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join("; ").toStdString();
    // The conversion and one more row, which is still there after the conversion is deleted. The
    // amount in column 8 is 22 x 10 packets.
    ASSERT_EQ(f.MSGRID1->rowCount(), 2);
    EXPECT_EQ(cell(f.MSGRID1, 0, 1), "PKT00001");
    EXPECT_EQ(cell(f.MSGRID1, 0, 8), "220.00");
    f.Command3->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(cells(opened[0]).value("B1"), "SRNO");
    EXPECT_EQ(cells(opened[0]).value("B2"), "PKT00001");
    f.MSGRID1->setCurrentCell(0, 1);
    inst.prompts.answers.push_back(Answer::Yes);
    f.Command4->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to delete this entry ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    // Deleting undoes both sides of the stock: 4 + 4 = 8 for rice, 30 + 20 = 50 for soap, and 10 -
    // 10 = 0 for the packets.
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), 8);
    EXPECT_DOUBLE_EQ(batchQty("SOAP01", "B2"), 50);
    EXPECT_DOUBLE_EQ(batchQty("PK01", "PK0130.00"), 0);
    EXPECT_EQ(f.MSGRID1->rowCount(), 1);
    f.Command2->click();
    EXPECT_FALSE(f.Frame1->isVisible());
}

TEST_F(ConversionForm, FiguresNoShopMeansAreRefusedAtTheirBoxByKeys) {
    {
        frmStockConversion f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        // Ten times the limit, which is written in Indian digit grouping and equals 1000000000.
        // The units box itself accepts the figure. The refusal comes when a loose line is added,
        // and it moves the focus back to the units.
        typeOutput(f, "10000000000");
        typeLoose(f, "RICE B", "B1", "1");
        EXPECT_EQ(inst.prompts.told.last(), "Qty is too large (above 1,00,00,00,000) !!");
        EXPECT_EQ(focus(), f.txtFQty);
        EXPECT_EQ(f.MSGrid->rowCount(), 1);
    }
    frmStockConversion f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    typeOutput(f, "2");
    typeLoose(f, "RICE B", "B1", "1");
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    // This price is changed after the line was added, so it has to be caught by the save. Neither
    // rows in Sld nor a batch for the packed product may be left behind.
    fill(f.txtFMRP, QStringLiteral("20,00,00,00,000"));
    f.cmdYes->click();
    EXPECT_EQ(inst.prompts.told.last(), "Mrp is too large (above 1,00,00,00,000) !!");
    EXPECT_EQ(focus(), f.txtFMRP);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'PK01'"), 0);
}

TEST_F(ConversionForm, AddRefusalsEditAndDeleteOfGridLines) {
    frmStockConversion f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    typeOutput(f, "5");
    // Stock 8 cannot give 2 for each of 5 packets.
    typeLoose(f, "RICE B", "B1", "2");
    // 2 x 5 = 10 is more than the 8 in stock, and the message ends with what is there. One for
    // each packet needs 5 and is accepted, at a cost rate of 1 x 40.
    EXPECT_EQ(inst.prompts.told.last(), kConvStockShort + "8");
    EXPECT_EQ(focus(), f.txtQty);
    EXPECT_EQ(f.MSGrid->rowCount(), 1);
    fill(f.txtQty, QStringLiteral("1"));
    into(f.cmdAdd);
    enterOnButton();
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(f.txtFPRate->text(), "40");

    // The packed item's name typed over without its list: its code no longer fits.
    f.txtFIName->setText(QStringLiteral("SOAP"));
    typeLoose(f, "SOAP", "B2", "1");
    EXPECT_EQ(inst.prompts.told.last(), kConvInvalidProduct);
    EXPECT_EQ(focus(), f.txtFIName);
    // The name is put back to match the code PK01, or the following Add would be refused as well.
    f.txtFIName->setText(QStringLiteral("RICE PACKET"));

    // "&Edit" takes the row back, "&Add" rewrites it in place.
    f.MSGrid->setCurrentCell(0, 1);
    f.Command1->click();
    EXPECT_EQ(f.aBHNo->text(), "B1");
    EXPECT_EQ(focus(), f.txtBarcode);
    fill(f.txtQty, QStringLiteral("0.5"));
    into(f.cmdAdd);
    enterOnButton();
    // The count stays at two because the edited line went back to its own row. The cost rate
    // follows: 0.5 x 40 = 20.
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(cell(f.MSGrid, 0, 4), "0.5");
    EXPECT_EQ(f.txtFPRate->text(), "20");

    // "&Delete": No keeps the row, Yes takes it.
    f.MSGrid->setCurrentCell(0, 1);
    // No answer is queued for this click, and it counts as No.
    f.cmdDelete->click();
    EXPECT_EQ(f.MSGrid->rowCount(), 2);
    inst.prompts.answers.push_back(Answer::Yes);
    f.MSGrid->setCurrentCell(0, 1);
    f.cmdDelete->click();
    EXPECT_EQ(f.MSGrid->rowCount(), 1);
    // With no lines left there is no cost to spread.
    EXPECT_EQ(f.txtFPRate->text(), "0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
}

// Figures with digit grouping reach the conversion as the numbers typed:
// a thousand packets are a thousand, not one.
TEST_F(ConversionForm, GroupedFiguresAreReadWhole) {
    frmStockConversion f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    // Read as 1 instead of 1000, the units would make the soap needed 0.05 and not 50, and the
    // stored quantity would be 1.
    typeOutput(f, "1,000");
    into(f.txtBarcode);
    press(Qt::Key_Return);
    type(QStringLiteral("SOAP"));
    press(Qt::Key_Return);
    type(QStringLiteral("B2"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtPRate);
    fill(f.txtPRate, QStringLiteral("1,250"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtQty);
    // 0.05 x 1000 = 50, exactly the stock of B2, so the line is allowed and leaves the batch at
    // zero. The cost rate is 0.05 x 1250 = 62.5.
    type(QStringLiteral("0.05"));
    into(f.cmdAdd);
    press(Qt::Key_Space);
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('\n').toStdString();
    EXPECT_EQ(cell(f.MSGrid, 0, 7), "50");
    EXPECT_EQ(f.txtFPRate->text(), "62.5");
    into(f.cmdYes);
    press(Qt::Key_Space);
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Rec_Type = 'K'"), 1000);
    EXPECT_DOUBLE_EQ(num("SELECT Rate FROM Sld WHERE Rec_Type = 'M'"), 1250);
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Rec_Type = 'M'"), 50);
    EXPECT_DOUBLE_EQ(batchQty("SOAP01", "B2"), 0);
}

// A saved conversion loaded again and changed on another workstation
// meanwhile: the save is refused, nothing written, and No keeps the grid as
// a new conversion under a number of its own.
TEST_F(ConversionForm, ASaveRefusedByTheStampKeepsTheGridAsANewConversion) {
    frmStockConversion f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    typeOutput(f, "10");
    typeLoose(f, "RICE B", "B1", "0.5");
    f.cmdYes->click();
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'PKT00001'"), 2);

    fill(f.txtSRNo, QStringLiteral("PKT00001"));
    // The loaded flag marks the grid as a stored conversion, which is what makes the save compare
    // its stamp. The refusal below has to clear it.
    ASSERT_TRUE(f.document().loaded);
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    // The load brings the lines back; the packed item's boxes are typed again.
    f.txtFICode->setText(QStringLiteral("PK01"));
    f.txtFIName->setText(QStringLiteral("RICE PACKET"));
    f.txtFQty->setText(QStringLiteral("4"));  // 2 of the 3 left in B1
    f.txtFMRP->setText(QStringLiteral("30"));
    f.txtFSRATE->setText(QStringLiteral("28"));
    // Raising the change number directly plays the part of the other workstation: the stamp no
    // longer matches the one read with the load.
    exec("UPDATE DOCSTAMP SET ChangeNo = ChangeNo + 1 WHERE DocNo = 'PKT00001'");
    // 8 - 5 = 3 at this point. It is read before the refused save so that the same figure can be
    // expected after it.
    const double stock = batchQty("RIC001", "B1");
    inst.prompts.answers = {Answer::No};
    f.cmdYes->click();
    ASSERT_FALSE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(inst.prompts.asked.last(),
              ChangedElsewhereText(guarded::stockConversion(), QStringLiteral("PKT00001")));
    // One K row and one M row, both from the first save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 2);
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), stock);
    EXPECT_EQ(f.txtSRNo->text(), "PKT00002");
    EXPECT_FALSE(f.document().loaded);
    EXPECT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(cell(f.MSGrid, 0, 3), "B1");

    f.cmdYes->click();
    // The second save needs no queued answer, because the grid is now a new conversion. It takes 4
    // x 0.5 = 2 from B1 and leaves the rows of PKT00001 as they were.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'PKT00002'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'PKT00001'"), 2);
    EXPECT_DOUBLE_EQ(batchQty("RIC001", "B1"), stock - 2);
}

// Every column of the lines, batches and items.
std::string conversionDump() {
    // The ids are part of the text, so rows deleted and written again with equal values would show
    // as a difference too. Ordering by id keeps two dumps comparable.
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

// No and the window's close ask before a conversion's lines are dropped, as
// every document does, and keep them on No; a stored conversion changed on
// the screen and left (No, the close, another number) is as stored, and one
// left unchanged asks nothing.
TEST_F(ConversionForm, ChangedLinesAreAskedAboutBeforeTheyAreDropped) {
    frmStockConversion f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    typeOutput(f, "10");
    typeLoose(f, "RICE B", "B1", "0.5");
    ASSERT_EQ(f.document().lines.size(), 1);
    // Each lambda has a type of its own, so both are wrapped in std::function to fit into one
    // list.
    for (const auto& leave : {std::function<void()>([&] { f.cmdNo->click(); }),
                              std::function<void()>([&] { f.close(); })}) {
        inst.prompts.asked.clear();
        inst.prompts.answers = {Answer::No};
        leave();
        // The whole list is compared, so a second question for the same exit would fail too.
        EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.document().lines.size(), 1);
        EXPECT_EQ(f.MSGrid->rowCount(), 2);
    }
    f.cmdYes->click();
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'PKT00001'"), 2);
    const std::string before = conversionDump();

    struct Exit {
        const char* name;
        std::function<void()> leave;
    };
    const Exit exits[] = {
        {"No", [&] { f.cmdNo->click(); }},
        {"close", [&] { f.close(); }},
        {"another number", [&] { f.txtSRNo->setText(QStringLiteral("PKT00009")); }}};
    for (const Exit& x : exits) {
        SCOPED_TRACE(x.name);
        // The close exit hides the window, and the key helpers need it on screen. Showing it again
        // works because closing does not delete the form.
        if (!f.isVisible()) SHOW_OR_SKIP(f);
        fill(f.txtSRNo, QStringLiteral("PKT00001"));
        ASSERT_TRUE(f.document().loaded);
        inst.prompts.asked.clear();
        x.leave();
        EXPECT_TRUE(inst.prompts.asked.isEmpty()) << inst.prompts.asked.join("; ").toStdString();
        if (!f.isVisible()) SHOW_OR_SKIP(f);
        fill(f.txtSRNo, QStringLiteral("PKT00001"));
        // The line is back from the database, whatever the exit before it did to the grid.
        ASSERT_EQ(f.document().lines.size(), 1);

        // The line deleted from the grid, a loose line typed and not added, a
        // barcode left in its box.
        f.MSGrid->setCurrentCell(0, 1);
        inst.prompts.answers = {Answer::Yes};
        f.cmdDelete->click();
        // The document now has no lines and still counts as changed, so the question cannot depend
        // on lines being present.
        EXPECT_TRUE(f.document().lines.isEmpty());
        into(f.aIName);
        type(QStringLiteral("SOAP"));
        fill(f.txtBarcode, QStringLiteral("702"));
        // This is the helper from form_keys, since the loop variable of the same name went out of
        // scope above. Barcode 702 belongs to soap batch B2, and leaving the box makes the form
        // deal with it.
        leave(f.txtBarcode);

        // Cleared after the deletion so that its own question is not counted with the one asked on
        // leaving.
        inst.prompts.asked.clear();
        inst.prompts.answers = {Answer::Yes};
        x.leave();
        EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
        // Yes drops the changes on screen. Neither the deleted line nor the half-typed one may
        // reach the stored rows or the stock.
        EXPECT_EQ(conversionDump(), before);
    }
}

}  // namespace
