/*
 * Drives the batch list screen and the rename and merge screen by keys and clicks, then compares
 * the grids, the stored rows and the messages with the figures expected. Each test stores its
 * batches first and opens the screen after them, because the screen lists what is stored when it
 * opens. Answers to questions are queued in inst.prompts.answers before the key that raises the
 * question, and what was asked or told is read back from the same prompts object. The batch grid
 * ends with a totals row, so its row count is one more than the number of batches listed.
 */
#include "inventory/frmBatch.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "batch_fixture.h"
#include "ui/entry_boxes_ui.h"
#include "ui/open_document_ui.h"
#include "form_keys.h"
#include "inventory/batch_rename.h"
#include "inventory/frmMargeBatch.h"
#include "layout_check.h"
#include "shell/first_window_ui.h"
#include "ui/form_manager_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using namespace form_keys;

// Both screens are opened through FormManager, so they must be registered before a test body runs.
// SetUp also stores a label format, which the barcode test later replaces.
struct BatchForms : BatchFixture {
    void SetUp() override {
        BatchFixture::SetUp();
        RegisterBatchForms();
        setFormat("Zebra1");
    }
    void TearDown() override {
        // A test's viewer hook may hold references to its local variables, which are gone by now,
        // so the hook is emptied before anything else runs.
        SetViewerHook({});
        // The rename screen goes first because it keeps the batch screen disabled while it is
        // open. Pending events are then run so that the closing is finished before the base
        // fixture is taken down.
        FormManager::instance().close(QStringLiteral("frmMargeBatch"));
        FormManager::instance().close(QStringLiteral("frmBatch"));
        QCoreApplication::processEvents();
        BatchFixture::TearDown();
    }
    // The stored parameters are loaded, two of them changed and the whole set saved back, so the
    // others keep their values.
    static void setFormat(const char* format) {
        Parameters p = LoadParameters(gMainConn, gInstDir);
        p.BarCodeFormat = QString::fromUtf8(format);
        p.BarLebal = QStringLiteral("SHOP");
        SaveParameters(gMainConn, gInstDir, p);
    }
    static frmBatch* openBatch() {
        // The cast gives null when the manager returns nothing or a form of another class, so
        // callers assert on the result before using it.
        return qobject_cast<frmBatch*>(FormManager::instance().open(QStringLiteral("frmBatch")));
    }
    static QString cellText(QTableWidget* g, int r, int c) {
        // A cell without an item reads as empty text, so a wrong row or column fails a comparison
        // instead of crashing the test.
        return g->item(r, c) ? g->item(r, c)->text() : QString();
    }
    static QString focusName() { return focus() ? focus()->objectName() : QString(); }
};

TEST_F(BatchForms, FitTheSmallScreen) {
    batch("RIC001", "R1", "90000001", 60, 10);
    frmBatch* f = openBatch();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Batch");
    EXPECT_EQ(f->MsGrid->columnCount(), 21);
    EXPECT_EQ(LayoutProblems(f, kSmallScreen), QStringList());
    // The edit frame and the progress bar are shown by hand, so the layout is checked once more
    // with both taking up room on the small screen.
    f->fraEdit->show();
    f->PB1->show();
    EXPECT_EQ(LayoutProblems(f, kSmallScreen), QStringList());
    f->cmdChangeBatch->click();
    auto* m = qobject_cast<frmMargeBatch*>(FormManager::instance().find("frmMargeBatch"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->windowTitle(), "Change & Marge Batch");
    EXPECT_EQ(LayoutProblems(m, kSmallScreen), QStringList());
}

TEST_F(BatchForms, FilterAndOrderTypedByKeysListTheBatchesAndTheirTotals) {
    batch("RIC001", "R1", "90000001", 60, 10, 45);
    batch("SOAP01", "S1", "90000002", 35, 4, 25);
    batch("OIL001", "O1", "90000003", 120, 2, 90);
    frmBatch* f = openBatch();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Three batches and the totals row.
    EXPECT_EQ(f->MsGrid->rowCount(), 4);
    const int last = 3;
    EXPECT_EQ(cellText(f->MsGrid, last, frmBatch::ColIName), "Values");
    // The totals row adds each rate multiplied by the batch's current quantity, not the bare
    // rates: SOAP01 gives 35 x 4 = 140. The purchase rate was not passed to batch(), so the
    // default of 40 applies to all 16 pieces.
    EXPECT_EQ(cellText(f->MsGrid, last, frmBatch::ColMrp), "980.00");    // 600 + 140 + 240
    EXPECT_EQ(cellText(f->MsGrid, last, frmBatch::ColPRate), "640.00");  // 16 x 40
    EXPECT_EQ(cellText(f->MsGrid, last, frmBatch::ColNRate), "730.00");  // 450 + 100 + 180
    EXPECT_EQ(cellText(f->MsGrid, last, frmBatch::ColCurQty), "16");
    EXPECT_TRUE(f->MsGrid->item(last, frmBatch::ColMrp)->font().bold());
    EXPECT_EQ(f->MsGrid->item(last, 1)->background().color(), QColor(128, 128, 0));
    EXPECT_EQ(cellText(f->MsGrid, 0, frmBatch::ColCategory), "OILS");  // by item code
    EXPECT_EQ(cellText(f->MsGrid, 0, frmBatch::ColMrp), "120.00");

    QString exported;
    // The hook takes the path instead of letting a spreadsheet program open, and returns true to
    // report success. It captures a local by reference, so it is removed as soon as the export is
    // over.
    SetOpenDocumentHook([&exported](const QString& t) {
        exported = t;
        return true;
    });
    altKey(f, Qt::Key_X);
    SetOpenDocumentHook(nullptr);
    ASSERT_TRUE(exported.endsWith(".xlsx"));
    EXPECT_EQ(inst.prompts.told, SavedTold({exported}));
    // Emptied here so that the check at the end of the test sees just the messages that come after
    // the export.
    inst.prompts.told.clear();
    const QStringList sheet = cells(exported).values();
    for (const char* t : {"BhNO", "STyle", "O1", "Values", "980"})
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(t))) << t;

    // A heading click orders by that column.
    QHeaderView* head = f->MsGrid->horizontalHeader();
    // The click goes to the header's viewport, which is the widget that receives mouse events, and
    // lands five pixels inside the section, away from the edge where a press could start resizing
    // the column.
    QTest::mouseClick(
        head->viewport(), Qt::LeftButton, {},
        QPoint(head->sectionViewportPosition(frmBatch::ColMrp) + 5, head->height() / 2));
    EXPECT_EQ(f->aOrderBY->currentText(), "MRP");
    // Ascending by MRP gives 35, 60, 120, so the soap batch moves from last place to first.
    EXPECT_EQ(cellText(f->MsGrid, 0, frmBatch::ColBhno), "S1");

    fill(f->txtFilter, QStringLiteral("soa"));  // the category's start
    altKey(f, Qt::Key_F);
    ASSERT_EQ(f->MsGrid->rowCount(), 2);
    EXPECT_EQ(cellText(f->MsGrid, 0, frmBatch::ColBhno), "S1");
    EXPECT_EQ(cellText(f->MsGrid, 1, frmBatch::ColCurQty), "4");

    // Alt+F is not pressed this time: the list must pick up the new filter, a lot number, when the
    // order is changed.
    fill(f->txtFilter, QStringLiteral("90000003"));
    into(f->aOrderBY);
    press(Qt::Key_L);  // "Lotno"
    EXPECT_EQ(f->aOrderBY->currentText(), "Lotno");
    ASSERT_EQ(f->MsGrid->rowCount(), 2);
    EXPECT_EQ(cellText(f->MsGrid, 0, frmBatch::ColBhno), "O1");

    // An apostrophe would end a quoted SQL text early if the filter were pasted into the statement
    // as typed. The expected outcome is an empty list and no error message.
    fill(f->txtFilter, QStringLiteral("it's"));
    altKey(f, Qt::Key_F);
    EXPECT_EQ(f->MsGrid->rowCount(), 1);  // only the totals
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

TEST_F(BatchForms, UpdateWritesTheBatchEditLoadedWithItsStoredRates) {
    const qint64 r1 = batch("RIC001", "R1", "90000001", 60);
    // Three decimals on purpose: the grid rounds 123.456 to 123.46, so an update that took its
    // rates from the grid would change the stored values.
    exec("UPDATE Batch SET PRate = 123.456, NRate = 99.995 WHERE id = ?", {r1});
    batch("RIC001", "R2", "90000002", 70);
    frmBatch* f = openBatch();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(cellText(f->MsGrid, 0, frmBatch::ColPRate), "123.46");
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->fraEdit->isVisible());
    EXPECT_EQ(f->aprate->text(), "123.456");
    EXPECT_EQ(focusName(), "amrp");
    fill(f->asrate, QStringLiteral("55"));
    // No declines just the copy to the product. The batch itself is still written, so its rate
    // becomes 55 while the product stays at 50.
    inst.prompts.answers = {Answer::No};
    altKey(f, Qt::Key_U);
    EXPECT_EQ(inst.prompts.asked.last(), kBatchProductRateQuestion);
    EXPECT_DOUBLE_EQ(num("SELECT PRate FROM Batch WHERE id = ?", {r1}), 123.456);
    EXPECT_DOUBLE_EQ(num("SELECT NRate FROM Batch WHERE id = ?", {r1}), 99.995);
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Batch WHERE id = ?", {r1}), 55);
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Product WHERE ICode = 'RIC001'"), 50);

    // Another row selected: Update still writes the batch Edit loaded.
    into(f->MsGrid);
    press(Qt::Key_Down);
    EXPECT_EQ(f->MsGrid->currentRow(), 1);
    fill(f->asrate, QStringLiteral("56"));
    // With Yes the loaded batch's rates go to the product too, the untouched purchase rate
    // included, again with its three decimals.
    inst.prompts.answers = {Answer::Yes};
    altKey(f, Qt::Key_U);
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Batch WHERE id = ?", {r1}), 56);
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Batch WHERE Bhno = 'R2'"), 50);
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Product WHERE ICode = 'RIC001'"), 56);
    EXPECT_DOUBLE_EQ(num("SELECT PRate FROM Product WHERE ICode = 'RIC001'"), 123.456);

    // The same key that opened the edit frame closes it.
    altKey(f, Qt::Key_E);
    EXPECT_FALSE(f->fraEdit->isVisible());
}

TEST_F(BatchForms, DeleteRefusesAUsedBatchAndRefillsAfterTheQuestion) {
    batch("RIC001", "R1", "90000001");
    batch("RIC001", "R2", "90000002");
    // A sale line makes R1 a used batch, while R2 stays free to be deleted.
    line("S", "RIC001", "R1", 1);
    frmBatch* f = openBatch();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    into(f->MsGrid);
    altKey(f, Qt::Key_D);
    ASSERT_FALSE(inst.prompts.shown.empty());
    EXPECT_EQ(inst.prompts.shown.back().text, kBatchTransactionExist);
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 2);

    press(Qt::Key_Down);
    inst.prompts.answers = {Answer::No};
    altKey(f, Qt::Key_D);
    EXPECT_EQ(inst.prompts.asked.last(), kBatchDeleteQuestion);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 2);
    // The row is picked again rather than trusting the selection to outlive the refill that
    // follows the question.
    f->MsGrid->setCurrentCell(1, frmBatch::ColBhno);
    inst.prompts.answers = {Answer::Yes};
    altKey(f, Qt::Key_D);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
    EXPECT_EQ(f->MsGrid->rowCount(), 2);
}

TEST_F(BatchForms, PrintBarcodeShowsTheLabelsOrSaysTheFormatHasNone) {
    batch("RIC001", "R1", "90000001");
    QStringList viewed;
    // The hook records the path in place of opening a viewer, so the size of the list tells how
    // many times labels were shown.
    SetViewerHook([&](const QString& path) { viewed << path; });
    frmBatch* f = openBatch();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_E);
    fill(f->aNoLabel, QStringLiteral("2"));
    altKey(f, Qt::Key_P);
    EXPECT_EQ(viewed, QStringList{DevTxtPath()});
    EXPECT_TRUE(devTxt().contains("90000001"));

    fill(f->aNoLabel, QStringLiteral("two"));
    altKey(f, Qt::Key_P);
    // Still one, from the first print: a label count that is not a number ends in an error message
    // before anything is shown.
    EXPECT_EQ(viewed.size(), 1);
    EXPECT_TRUE(inst.prompts.told.last().startsWith("Error :"));

    // The format changes while the screen is open, so printing has to look at the stored
    // parameters when the key is pressed and not keep those from opening.
    setFormat("Zebra2");
    fill(f->aNoLabel, QStringLiteral("2"));
    altKey(f, Qt::Key_P);
    EXPECT_EQ(viewed.size(), 1);
    EXPECT_EQ(inst.prompts.told.last(), NoLabelLayoutMessage("Zebra2"));
}

TEST_F(BatchForms, LotButtonsAndToolsRunTheirActions) {
    batch("RIC001", "R1", QVariant(), 60, 0, 45);
    // This batch has no lot either, but its item code was given no product here.
    exec("INSERT INTO Batch (Bhno, ICode, LotNo) VALUES ('G1', 'GONE01', NULL)");
    line("S", "RIC001", "R1", 2);
    frmBatch* f = openBatch();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_E);  // R1, without a lot
    EXPECT_EQ(f->aLotno->text(), "");
    altKey(f, Qt::Key_G);
    EXPECT_EQ(f->aLotno->text(), "90000001");
    // A second press finds a lot already there and refuses, so a number once given is not
    // replaced.
    altKey(f, Qt::Key_G);
    EXPECT_EQ(inst.prompts.told.last(), kBatchLotExists);

    into(f->Command2);
    enterOnButton();
    EXPECT_TRUE(inst.prompts.told.last().startsWith("Process Done"));
    // Two rows were inserted without a lot, yet the message must count one batch, and R1 ends with
    // the number 90000001.
    EXPECT_TRUE(inst.prompts.told.last().contains("1 batch"));
    EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE Bhno = 'R1'"), "90000001");

    into(f->cmdUpdateNEtRate);
    enterOnButton();
    // Net rate 45 times the 2 pieces sold.
    EXPECT_DOUBLE_EQ(num("SELECT NetPAmt FROM Sld"), 90);
    EXPECT_FALSE(f->PB1->isVisible());

    // With the key in place the second G1 row could not be inserted. Once the question is answered
    // Yes, one of the two must remain.
    dropBatchKey();
    exec("INSERT INTO Batch (Bhno, ICode, LotNo) VALUES ('G1', 'GONE01', NULL)");
    inst.prompts.answers = {Answer::Yes};
    into(f->Command1);
    enterOnButton();
    EXPECT_EQ(inst.prompts.asked.last(), kBatchDuplicateQuestion);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = 'G1'"), 1);
}

TEST_F(BatchForms, RenameAndMergeScreenWorksByKeysAndHoldsTheBatchScreen) {
    batch("RIC001", "B1", "90000001", 60, 0, 0, 5);
    batch("RIC001", "B2", "90000002", 60, 0, 0, 3);
    line("S", "RIC001", "B1", 1);
    // The scheme row and the tempSld row also name B1, so the merge has to move them along with
    // the stored sale line.
    exec("INSERT INTO Scheme (ICode, Bhno, SQty) VALUES ('RIC001', 'B1', 1)");
    exec(
        "INSERT INTO tempSld (Sr, BillNo, ICODE, BHNO, QNTY) VALUES ('S', 'S9', 'RIC001', 'B1', "
        "1)");
    frmBatch* f = openBatch();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    into(f->cmdChangeBatch);
    enterOnButton();
    // The screen is deleted after it closes, so a plain pointer would dangle. QPointer turns null
    // instead, which the end of the test checks.
    QPointer<frmMargeBatch> m =
        qobject_cast<frmMargeBatch*>(FormManager::instance().find("frmMargeBatch"));
    ASSERT_TRUE(m);
    EXPECT_FALSE(f->isEnabled());
    ASSERT_TRUE(show(*m));
    ASSERT_EQ(m->MsGrid->rowCount(), 2);

    // The same number in other letters is refused and changes nothing.
    into(m->MsGrid);
    press(Qt::Key_Return);
    EXPECT_EQ(m->txtOldBatch->text(), "B1");
    EXPECT_EQ(m->txtICode->text(), "RIC001");
    EXPECT_EQ(focusName(), "txtNewBatch");
    type(QStringLiteral("b1"));
    altKey(m, Qt::Key_C);
    EXPECT_EQ(inst.prompts.told.last(), kBatchChangeInvalid);
    EXPECT_EQ(focusName(), "txtNewBatch");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 2);
    EXPECT_DOUBLE_EQ(num("SELECT OpQty FROM Batch WHERE Bhno = 'B1'"), 5);

    // B2 exists, whatever the case of the letters, so the question is about merging and not
    // renaming.
    fill(m->txtNewBatch, QStringLiteral("b2"));
    inst.prompts.answers = {Answer::Yes};
    altKey(m, Qt::Key_C);
    EXPECT_EQ(inst.prompts.asked.last(), kBatchMergeQuestion);
    EXPECT_EQ(inst.prompts.told.last(), kBatchChangeDone);
    EXPECT_EQ(m->txtNewBatch->text(), "");
    EXPECT_EQ(m->MsGrid->rowCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT OpQty FROM Batch WHERE Bhno = 'B2'"), 8);
    // Opening stock 5 + 3 = 8, less the one piece sold. The tempSld line does not count, or the
    // result would be 6.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'B2'"), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Bhno = 'B2'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Scheme WHERE Bhno = 'B2'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE BHNO = 'B2'"), 1);

    // A rename answered No still recomputes and completes.
    into(m->MsGrid);
    press(Qt::Key_Return);
    type(QStringLiteral("b3"));
    inst.prompts.answers = {Answer::No};
    altKey(m, Qt::Key_C);
    EXPECT_EQ(inst.prompts.asked.last(), kBatchRenameQuestion);
    EXPECT_EQ(inst.prompts.told.last(), kBatchChangeDone);
    EXPECT_EQ(text("SELECT Bhno FROM Batch"), "B2");

    m->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.isNull());
    // Closing the rename screen gives the batch screen back and refills its list.
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->MsGrid->rowCount(), 2);  // the merged batch and the totals
    EXPECT_EQ(cellText(f->MsGrid, 0, frmBatch::ColBhno), "B2");
}

TEST_F(BatchForms, TheMenuOpensTheBatchScreen) {
    // Registers the whole set of forms instead of the two from SetUp, to show that this name leads
    // to the same class there.
    RegisterAllForms();
    QWidget* w = FormManager::instance().open(QStringLiteral("frmBatch"));
    EXPECT_TRUE(qobject_cast<frmBatch*>(w));
}

}  // namespace
