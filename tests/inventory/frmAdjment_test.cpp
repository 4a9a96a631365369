// The stock adjustment screen driven by keys: lines typed and read back from
// Sld, Escape, delete and remove, print and export.
#include "inventory/frmAdjment.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include "form_keys.h"
#include "inventory_fixture.h"
#include "layout_check.h"
#include "posting/stock_recompute.h"
#include "ui/entry_boxes_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

struct AdjmentForm : InventoryFixture {
    QStringList opened;
    void SetUp() override {
        InventoryFixture::SetUp();
        gComputerName = QStringLiteral("TILL-1");
        exec(
            "INSERT INTO Batch (ICode, Bhno, IName, OpQty, CurQty, PRate, SRate, MRP, LotNo) "
            "VALUES ('ABC001', 'B1', 'SHIRT', 10, 10, 20, 30, 35, '555'), "
            "('ABC001', 'B2', 'SHIRT', 5, 5, 20, 30, 35, '556'), "
            "('JNS001', 'J1', 'JEANS', 3, 3, 700, 900, 999, '557')");
        ReUpdateStock(gCompanyConn);
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        SetOpenDocumentHook(nullptr);
        gComputerName.clear();
        InventoryFixture::TearDown();
    }
    // Every column of the lines, batches and items.
    static std::string dump() {
        QStringList out;
        for (const char* sql : {"SELECT * FROM Sld ORDER BY id", "SELECT * FROM Batch ORDER BY id",
                                "SELECT * FROM Product ORDER BY id"}) {
            QStringList rows;
            for (const QVariantList& r : gCompanyConn.rows(QString::fromLatin1(sql))) {
                QStringList cells;
                for (const QVariant& v : r) cells << NullText(v);
                rows << cells.join(u':');
            }
            out << rows.join(u'\n');
        }
        return out.join(u'\n').toStdString();
    }
    // A stored document of two lines, saved on another workstation.
    static QString stored() {
        AdjSession s;
        s.computer = QStringLiteral("TILL-9");
        OpenAdjDocument(gCompanyConn, s, NextAdjustmentNumber(gCompanyConn));
        for (const auto& [bhno, actual] : {std::pair{"B1", 8.0}, std::pair{"B2", 4.0}}) {
            AdjLineEntry e;
            e.iname = QStringLiteral("SHIRT");
            e.icode = QStringLiteral("ABC001");
            e.bhno = QString::fromLatin1(bhno);
            e.actual = actual;
            e.rate = 20;
            e.vdate = QDate(2026, 4, 5);
            EXPECT_EQ(AddAdjLine(gCompanyConn, s, e).error, "");
        }
        SaveAdjDocument(gCompanyConn, s);
        return s.billno;
    }
    static double batchQty(const char* bhno) {
        return num("SELECT CurQty FROM Batch WHERE Bhno = ?", {QString::fromUtf8(bhno)});
    }
    // From the item name box: name, batch, counted quantity and remark by keys.
    static void typeLine(frmAdjment& f, const char* name, const char* batch, const char* actual,
                         const char* remark) {
        ASSERT_EQ(focus(), f.aIName);
        type(QString::fromUtf8(name));
        press(Qt::Key_Return);  // the list's item, then the batch box
        ASSERT_EQ(focus(), f.aBHNo);
        type(QString::fromUtf8(batch));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtActQty);
        type(QString::fromUtf8(actual));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtRemark);
        type(QString::fromUtf8(remark));
        press(Qt::Key_Return);  // stores the line
    }
};

TEST_F(AdjmentForm, LinesByKeysAreStoredAndReadBack) {
    frmAdjment f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join("; ").toStdString();
    EXPECT_EQ(f.txtSrNo->text(), "A00001");
    EXPECT_EQ(f.txtONRate->currentText(), "PRate");
    EXPECT_EQ(f.txtVdate->text(), "05/04/2026");
    EXPECT_FALSE(f.ListofItem->isVisible());

    into(f.aIName);
    type(QStringLiteral("SHI"));
    ASSERT_TRUE(f.ListofItem->isVisible());
    EXPECT_EQ(f.ListofItem->model()->headerData(4, Qt::Horizontal).toString(), "STax ");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.aBHNo);
    EXPECT_EQ(f.aIName->text(), "SHIRT");
    EXPECT_EQ(f.aICode->text(), "ABC001");
    EXPECT_EQ(f.lVBatch->topLevelItemCount(), 2);  // every batch of the item
    type(QStringLiteral("B1"));
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtCQty->text(), "10");
    EXPECT_EQ(f.aRate->text(), "20");
    type(QStringLiteral("7"));
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtAdjStk->text(), "-3");
    EXPECT_EQ(f.txtValues->text(), "-60");
    type(QStringLiteral("COUNTED"));
    press(Qt::Key_Return);

    const auto row = gCompanyConn.rows(QStringLiteral(
        "SELECT Billno, ICode, Bhno, Qnty, Rate, Total, Extra2, Acname, Srno, REMARK, Tax "
        "FROM Sld WHERE Rec_Type = 'A'"));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0][0].toString(), "A00001");
    EXPECT_EQ(row[0][1].toString(), "ABC001");
    EXPECT_EQ(row[0][2].toString(), "B1");
    EXPECT_DOUBLE_EQ(row[0][3].toDouble(), -3);
    EXPECT_DOUBLE_EQ(row[0][4].toDouble(), 20);
    EXPECT_DOUBLE_EQ(row[0][5].toDouble(), -60);
    EXPECT_EQ(row[0][6].toString(), "10");
    EXPECT_EQ(row[0][7].toString(), "Adj Stock");
    EXPECT_EQ(row[0][8].toInt(), 1);
    EXPECT_EQ(row[0][9].toString(), "COUNTED");
    EXPECT_EQ(row[0][10].toString(), "GST5");
    EXPECT_DOUBLE_EQ(batchQty("B1"), 7);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'ABC001'"), 7 + 5);
    // Cleared for the next line, the number kept.
    EXPECT_EQ(focus(), f.aIName);
    EXPECT_TRUE(f.aIName->text().isEmpty());
    EXPECT_TRUE(f.txtActQty->text().isEmpty());
    EXPECT_FALSE(f.enterAsTab());
    EXPECT_EQ(f.txtSrNo->text(), "A00001");
    EXPECT_EQ(f.Lv1->topLevelItemCount(), 1);
    EXPECT_EQ(f.txtTotalValue->text(), "-60");

    // By barcode: item, batch and stock come from the batch; another
    // workstation's sale of 2 lands before the count is stored.
    into(f.txtBarcode);
    type(QStringLiteral("556"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.aIName);
    EXPECT_EQ(f.aBHNo->text(), "B2");
    EXPECT_EQ(f.txtCQty->text(), "5");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.aBHNo);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtActQty);
    exec("INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty, Free) VALUES "
         "('S1', 'S', 'ABC001', 'B2', 2, 0)");
    type(QStringLiteral("6"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Srno = 2 AND Rec_Type = 'A'"), 3);
    EXPECT_EQ(text("SELECT Extra2 FROM Sld WHERE Srno = 2 AND Rec_Type = 'A'"), "3");
    EXPECT_EQ(f.txtCQty->text(), "3");
    EXPECT_DOUBLE_EQ(batchQty("B2"), 6);
    EXPECT_EQ(f.txtTotalValue->text(), "0");  // -60 + 60

    // Refusals by keys: nothing stored, the cursor where the fault is.
    typeLine(f, "SHIRT", "B1", "", "");
    EXPECT_EQ(inst.prompts.told.last(), kAdjInvalidEntry);
    EXPECT_EQ(focus(), f.txtActQty);
    into(f.aIName);
    f.aIName->clear();
    f.aBHNo->clear();
    f.txtActQty->clear();
    typeLine(f, "SHIRT", "J1", "4", "");
    EXPECT_EQ(inst.prompts.told.last(), "Batch J1 of item ABC001 does not exist.");
    EXPECT_EQ(focus(), f.aBHNo);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A'"), 2);
    EXPECT_EQ(inst.prompts.shown.back().title, kAppTitle);
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);

    // Escape anywhere closes nothing and stores or deletes nothing.
    for (QWidget* w : std::initializer_list<QWidget*>{f.aIName, f.aBHNo, f.txtActQty, f.txtSrNo}) {
        into(w);
        press(Qt::Key_Escape);
    }
    into(f.aIName);
    f.aIName->clear();
    type(QStringLiteral("J"));
    ASSERT_TRUE(f.ListofItem->isVisible());
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), f.ListofItem);
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.ListofItem->isVisible());
    EXPECT_EQ(focus(), f.aIName);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A'"), 2);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 7);
}

TEST_F(AdjmentForm, ACountNoShopMeansIsRefusedAndAGroupedCountIsReadWhole) {
    frmAdjment f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    into(f.aIName);
    typeLine(f, "SHIRT", "B1", "10000000000", "");
    EXPECT_EQ(inst.prompts.told.last(), "Actual qty is too large (above 1,00,00,00,000) !!");
    EXPECT_EQ(focus(), f.txtActQty);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A'"), 0);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
    // "1,200" is twelve hundred, not 1.
    fill(f.txtActQty, QStringLiteral("1,200"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtRemark);
    press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Rec_Type = 'A'"), 1190);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 1200);
}

TEST_F(AdjmentForm, DeleteRemovePrintAndExport) {
    frmAdjment f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    into(f.aIName);
    typeLine(f, "SHIRT", "B1", "8", "");
    typeLine(f, "JEANS", "J1", "1", "");
    ASSERT_EQ(f.Lv1->topLevelItemCount(), 2);
    // A purchase numbered in its own "A" series stays.
    exec("INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty, Free) VALUES "
         "('A00001', 'P', 'ABC001', 'B2', 1, 0)");

    // Printed: the shown lines and the company row staged, then the preview.
    f.cmdPrint->click();
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPREP")).toInt(), 3);
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) preview = d;
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), "Stock Adjestment");
    preview->close();

    // "&Delete" answered No keeps the line; Yes takes the item's "A" lines.
    f.Lv1->setCurrentItem(f.Lv1->topLevelItem(0));
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to delete this entry ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A'"), 2);
    inst.prompts.answers.push_back(Answer::Yes);
    f.cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'P'"), 1);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
    EXPECT_EQ(f.Lv1->topLevelItemCount(), 1);

    // "&Yes" refreshes the list of all lines, which is exported: captions, an
    // empty row, the lines.
    f.cmdYes->click();
    EXPECT_EQ(f.txtSrNo->text(), "A00002");
    ASSERT_EQ(f.LV2->topLevelItemCount(), 1);
    f.cmdExport->click();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "SrNo");
    EXPECT_EQ(c.value("I1"), "TOTAL");
    EXPECT_FALSE(c.contains("A2"));
    EXPECT_EQ(c.value("A3"), "A00001");
    EXPECT_EQ(c.value("C3"), "JEANS");
    EXPECT_EQ(c.value("I3"), "-1400");
    EXPECT_EQ(xlsxSheet(opened[0], "Sheet1").cells.value("I3").type, "n");
    EXPECT_FALSE(c.contains("J3"));

    // "Remove" of the document from the list of all lines.
    f.LV2->setCurrentItem(f.LV2->topLevelItem(0));
    inst.prompts.answers.push_back(Answer::Yes);
    f.cmdRemove->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to Delete This entry  ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A'"), 0);
    EXPECT_DOUBLE_EQ(batchQty("J1"), 3);
    EXPECT_EQ(f.LV2->topLevelItemCount(), 0);
    EXPECT_EQ(f.txtSrNo->text(), "A00001");
}

// The counted quantity reaches the line as the number typed: grouped digits
// are read whole, a comma that groups nothing is refused by the box and no
// line is stored.
TEST_F(AdjmentForm, TheCountedQuantityIsReadAsTyped) {
    struct Case {
        const char* actual;
        QString told;  // "" : stored
        double qnty;   // against the 10 of B1
    };
    const Case cases[] = {
        {"1,200", "", 1190}, {"1,50,000", "", 149990}, {"12,34", "Invalid Data", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actual);
        exec("DELETE FROM Sld");
        exec("UPDATE Batch SET CurQty = OpQty");
        frmAdjment f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        inst.prompts.told.clear();
        into(f.aIName);
        type(QStringLiteral("SHIRT"));
        press(Qt::Key_Return);
        type(QStringLiteral("B1"));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtActQty);
        type(QString::fromUtf8(c.actual));
        press(Qt::Key_Return);
        if (c.told.isEmpty()) {
            ASSERT_EQ(focus(), f.txtRemark);
            press(Qt::Key_Return);  // stores the line
            EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join("; ").toStdString();
            EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Rec_Type = 'A'"), c.qnty);
            EXPECT_DOUBLE_EQ(batchQty("B1"), c.qnty + 10);
            continue;
        }
        EXPECT_EQ(inst.prompts.told.value(0), c.told);
        EXPECT_EQ(focus(), f.txtActQty);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
        EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
    }
}

// A line goes in only by Enter in its last box or by Add: leaving the
// remark box, No and the window's close store nothing, and closing with a
// line typed asks first.
TEST_F(AdjmentForm, ATypedLineIsEnteredOnlyByItsKeysOrAdd) {
    frmAdjment f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    const std::string before = dump();
    const auto typeUnentered = [&](const char* batch, const char* actual) {
        into(f.aIName);
        type(QStringLiteral("SHIRT"));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.aBHNo);
        type(QString::fromLatin1(batch));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtActQty);
        type(QString::fromLatin1(actual));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtRemark);
        type(QStringLiteral("NOT YET"));
    };
    typeUnentered("B1", "9");
    f.txtVdate->setFocus(Qt::MouseFocusReason);  // the remark box left by a click
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    for (const auto& leave : {std::function<void()>([&] { f.cmdNo->click(); }),
                              std::function<void()>([&] { f.close(); })}) {
        inst.prompts.asked.clear();
        inst.prompts.answers = {Answer::No};
        leave();
        EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
        EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
        EXPECT_EQ(f.txtActQty->text(), "9");
    }

    // Add enters it; a second line typed and the window closed with Yes:
    // nothing is left and the stock is as it was.
    f.cmdAdd->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A' AND Bhno = 'B1'"), 1);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 9);
    EXPECT_TRUE(f.txtActQty->text().isEmpty());
    // Tab out of the remark box, the line's last, enters it too.
    typeUnentered("B2", "50");
    press(Qt::Key_Tab);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A' AND Bhno = 'B2'"), 1);
    EXPECT_EQ(focus(), f.aIName);
    typeUnentered("B2", "40");
    inst.prompts.answers = {Answer::Yes};
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(dump(), before);
}

// A stored document opened again and changed (a line added, one deleted, one
// typed and not entered, a barcode left in its box) is left by No, the
// window's close or another number: asked, and on Yes every line, batch and
// item is as stored. Opened and left without a change, nothing is asked.
TEST_F(AdjmentForm, AStoredDocumentIsLeftAsStoredByEveryExit) {
    const QString number = stored();
    const std::string before = dump();
    const auto open = [&](frmAdjment& f) {
        f.LoadAdjList();
        ASSERT_GT(f.LV2->topLevelItemCount(), 0);
        f.LV2->setCurrentItem(f.LV2->topLevelItem(0));
        f.cmdModify->click();
        ASSERT_EQ(f.txtSrNo->text(), number);
        ASSERT_TRUE(f.session().stored);
        ASSERT_EQ(f.Lv1->topLevelItemCount(), 2);
    };
    struct Exit {
        const char* name;
        std::function<void(frmAdjment&)> leave;
    };
    const Exit exits[] = {
        {"No", [](frmAdjment& f) { f.cmdNo->click(); }},
        {"close", [](frmAdjment& f) { f.close(); }},
        {"another number", [](frmAdjment& f) { f.txtSrNo->setText(QStringLiteral("A00009")); }}};
    for (const Exit& x : exits) {
        SCOPED_TRACE(x.name);
        frmAdjment f;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        SHOW_OR_SKIP(f);
        open(f);
        // Opened and left unchanged: nothing asked, nothing left behind.
        inst.prompts.asked.clear();
        x.leave(f);
        EXPECT_TRUE(inst.prompts.asked.isEmpty()) << inst.prompts.asked.join("; ").toStdString();
        EXPECT_EQ(dump(), before);
        if (!f.isVisible()) SHOW_OR_SKIP(f);
        open(f);

        // A line deleted and one counted: nothing stored moves.
        // "&Delete" takes the item's lines: both.
        f.Lv1->setCurrentItem(f.Lv1->topLevelItem(0));
        inst.prompts.answers = {Answer::Yes};
        f.cmdDelete->click();
        EXPECT_EQ(f.Lv1->topLevelItemCount(), 0);
        into(f.aIName);
        typeLine(f, "SHIRT", "B1", "6", "RECOUNT");
        ASSERT_EQ(f.Lv1->topLevelItemCount(), 1);
        // Counted against what the document leaves once saved: 10 without its -2.
        EXPECT_EQ(f.Lv1->topLevelItem(0)->text(4), "-4");
        EXPECT_DOUBLE_EQ(batchQty("B1"), 8);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NULL"), 2);
        // A line typed and not entered, a barcode left in its box.
        into(f.aIName);
        type(QStringLiteral("SHIRT"));
        fill(f.txtBarcode, QStringLiteral("556"));
        press(Qt::Key_Tab);

        inst.prompts.asked.clear();
        inst.prompts.answers = {Answer::Yes};
        x.leave(f);
        EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
        EXPECT_EQ(dump(), before);
    }
}

// "&Yes" saves the document in one action: refused when another workstation
// saved it since it was opened; No keeps the screen's lines as a new
// document, Yes shows the stored one.
TEST_F(AdjmentForm, ASaveRefusedByTheStampKeepsTheLinesAsNewOrShowsTheStoredOne) {
    const QString number = stored();
    frmAdjment f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_EQ(f.txtSrNo->text(), "A00002");
    const auto changedElsewhere = [&] {
        exec("UPDATE DOCSTAMP SET ChangeNo = ChangeNo + 1 WHERE DocNo = ?", {number});
    };

    fill(f.txtSrNo, number);
    ASSERT_TRUE(f.session().stored);
    into(f.aIName);
    typeLine(f, "JEANS", "J1", "1", "ONE");
    changedElsewhere();
    inst.prompts.answers = {Answer::No};
    f.cmdYes->click();
    EXPECT_EQ(inst.prompts.asked.last(), ChangedElsewhereText(guarded::stockAdjustment(), number));
    // The stored document as it was; the lines (the one being added too) a
    // new document of this workstation, counted in stock from now on.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND ComputerName IS NULL", {number}),
              2);
    EXPECT_EQ(f.txtSrNo->text(), "A00002");
    EXPECT_FALSE(f.session().stored);
    EXPECT_EQ(f.Lv1->topLevelItemCount(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'A00002' AND ComputerName = "
                    "'TILL-1' AND WorkCopy IS NULL"),
              3);
    EXPECT_DOUBLE_EQ(batchQty("J1"), 1);
    // A new draft: Modify and Remove would leave it.
    EXPECT_FALSE(f.cmdModify->isEnabled());
    EXPECT_FALSE(f.cmdRemove->isEnabled());
    f.cmdYes->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'A00002' AND ComputerName IS NULL"),
              3);
    EXPECT_EQ(f.txtSrNo->text(), "A00003");
    EXPECT_TRUE(f.cmdModify->isEnabled());

    // Yes: the stored one shown, the screen's change dropped.
    fill(f.txtSrNo, number);
    into(f.aIName);
    typeLine(f, "JEANS", "J1", "0", "ZERO");
    changedElsewhere();
    inst.prompts.answers = {Answer::Yes};
    f.cmdYes->click();
    EXPECT_EQ(f.txtSrNo->text(), number);
    EXPECT_TRUE(f.session().stored);
    EXPECT_EQ(f.Lv1->topLevelItemCount(), 2);
    EXPECT_EQ(f.stamp(), std::optional<int>(ReadDocumentStamp(
                             gCompanyConn, guarded::stockAdjustment(), "A", number)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND ComputerName IS NULL", {number}),
              2);
    EXPECT_DOUBLE_EQ(batchQty("J1"), 1);
}

// A delete refused by the stamp is only told (nothing typed is at stake),
// never offered as a new document; the stored one is shown. Removed from the
// screen that shows it, its working copy goes with it.
TEST_F(AdjmentForm, ARefusedRemoveIsOnlyToldAndAShownOneGoesWithItsCopy) {
    const QString number = stored();
    frmAdjment f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    fill(f.txtSrNo, number);
    ASSERT_TRUE(f.session().stored);
    f.LoadAdjList();
    f.LV2->setCurrentItem(f.LV2->topLevelItem(0));
    exec("UPDATE DOCSTAMP SET ChangeNo = ChangeNo + 1 WHERE DocNo = ?", {number});
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemove->click();
    EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to Delete This entry  ?"});
    EXPECT_EQ(inst.prompts.told.last(), DeleteRefusedText(guarded::stockAdjustment(), number));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND ComputerName IS NULL", {number}),
              2);
    EXPECT_EQ(f.txtSrNo->text(), number);
    EXPECT_EQ(f.Lv1->topLevelItemCount(), 2);

    f.LV2->setCurrentItem(f.LV2->topLevelItem(0));
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemove->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 5);
    EXPECT_EQ(f.txtSrNo->text(), "A00001");
    EXPECT_FALSE(f.session().stored);
    EXPECT_EQ(f.LV2->topLevelItemCount(), 0);
}

}  // namespace
