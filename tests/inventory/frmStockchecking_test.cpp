// The stock taking screen driven by keys, the counts read back from SBATCH.
#include "inventory/frmStockchecking.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/open_document_ui.h"
#include "form_keys.h"
#include "inventory_fixture.h"
#include "layout_check.h"
#include "shell/main_window_load.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

// Fixture for the stock taking screen: it seeds batches, records the documents the screen opens
// and puts the shared maintenance flag back afterwards. Tests set gMaintFlag before constructing
// the form, then drive it through the focus-based helpers.
struct StockTakingForm : InventoryFixture {
    int savedFlag = 0;
    QStringList opened;
    void SetUp() override {
        InventoryFixture::SetUp();
        savedFlag = gMaintFlag;
        // The hook captures this, so it must not outlive the fixture; TearDown clears it first.
        // Each target lands in opened, which the export check counts.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        // S3 and S4 share LotNo 333, so one scan matches two batches. J1 is the only batch of
        // another item, used for the category refusal.
        exec(
            "INSERT INTO Batch (ICode, IName, Bhno, LotNo, CurQty, PRate, SRate) VALUES "
            "('ABC001', 'SHIRT', 'S1', '111', 7, 10, 240), "
            "('ABC001', 'SHIRT', 'S2', '222', 5, 4.5, 90), "
            "('ABC001', 'SHIRT', 'S3', '333', 2, 8, 70), "
            "('ABC001', 'SHIRT', 'S4', '333', 3, 9, 80), "
            "('JNS001', 'JEANS', 'J1', '444', 1, 700, 900)");
    }
    void TearDown() override {
        SetOpenDocumentHook({});
        gMaintFlag = savedFlag;
        InventoryFixture::TearDown();
    }
    static void scan(frmStockchecking& f, const char* code) {
        fill(f.txtBarCode, QString::fromUtf8(code));
        press(Qt::Key_Return);
    }
    // Starts from the top row and presses Down row times, so the list's own key handling moves the
    // selection. The list must already hold more than row rows.
    static void select(QTreeWidget* l, int row) {
        into(l);
        l->setCurrentItem(l->topLevelItem(0));
        for (int i = 0; i < row; ++i) press(Qt::Key_Down);
    }
    static void click(QPushButton* b) {
        into(b);
        enterOnButton();
    }
};

TEST_F(StockTakingForm, ScansCountsPicksAndLists) {
    gMaintFlag = 0;
    frmStockchecking f;
    // The form lives on the stack, so closing it must not delete it as well.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(show(f));
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join("; ").toStdString();
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_EQ(f.txtCategory->count(), 3);

    into(f.txtCategory);
    type(QStringLiteral("S"));
    EXPECT_EQ(f.txtCategory->currentText(), "SHIRTS");
    scan(f, "111");
    EXPECT_EQ(num("SELECT CurQty FROM SBATCH WHERE Bhno = 'S1'"), 1);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_TRUE(f.txtBarCode->text().isEmpty());
    EXPECT_EQ(f.txtBarCode, focus());
    // Typed without refocusing: this works only because the previous scan emptied the box and kept
    // the focus there.
    type(QStringLiteral("111"));
    press(Qt::Key_Return);
    type(QStringLiteral("222"));
    press(Qt::Key_Return);
    press(Qt::Key_Tab);  // leaving the emptied box looks nothing up
    EXPECT_EQ(num("SELECT CurQty FROM SBATCH WHERE Bhno = 'S1'"), 2);
    EXPECT_EQ(num("SELECT CurQty FROM SBATCH WHERE Bhno = 'S2'"), 1);
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    // The row added last comes first, and a repeated scan raises the count of its row instead of
    // adding another.
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(4), "S2");
    // Valued at PRate: 2 x 10 for S1 plus 1 x 4.5 for S2 gives 24.50.
    EXPECT_EQ(f.txtStockValue->text(), "24.50");

    // Another category's barcode.
    scan(f, "444");
    ASSERT_FALSE(inst.prompts.told.isEmpty());
    EXPECT_EQ(inst.prompts.told.last(), kInvalidCategory + QStringLiteral("JEANS"));
    EXPECT_TRUE(f.txtICODE->text().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH WHERE ICode = 'JNS001'"), 0);

    // Two batches: the pick list, the second chosen, then "&Add".
    scan(f, "333");
    // An ambiguous barcode writes nothing yet; the count is stored only after a batch is picked
    // and the add button pressed.
    ASSERT_TRUE(f.LVBatch->isVisible());
    EXPECT_EQ(f.LVBatch->topLevelItemCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH WHERE Bhno IN ('S3', 'S4')"), 0);
    ASSERT_EQ(focus(), f.LVBatch) << (focus() ? focus()->objectName().toStdString() : "none");
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(f.LVBatch->isVisible());
    EXPECT_EQ(f.txtBHNO->text(), "S4");
    EXPECT_EQ(focus(), f.cmdAdd);
    EXPECT_EQ(f.txtICODE->text(), "ABC001");
    enterOnButton();
    EXPECT_EQ(num("SELECT CurQty FROM SBATCH WHERE Bhno = 'S4'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH WHERE Bhno = 'S3'"), 0);

    // "-" asks for a count above 1 and lowers it; on a count of 1 nothing happens.
    ASSERT_EQ(f.LV1->topLevelItem(2)->text(4), "S1");
    select(f.LV1, 2);
    inst.prompts.answers.push_back(Answer::Yes);
    click(f.Command1);
    EXPECT_EQ(num("SELECT CurQty FROM SBATCH WHERE Bhno = 'S1'"), 1);
    // Taken after the first question, so an equal size later proves that the second press asked
    // nothing.
    const int asked = inst.prompts.asked.size();
    select(f.LV1, 2);
    click(f.Command1);
    EXPECT_EQ(inst.prompts.asked.size(), asked);
    EXPECT_EQ(num("SELECT CurQty FROM SBATCH WHERE Bhno = 'S1'"), 1);

    // Export of the list shown.
    click(f.cmdExport);
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(f.lastExport());
    EXPECT_EQ(c.value("A1"), "ID");
    // List column 4 is sheet column E, and the rows start at sheet row 3: S4, S2, S1 fall in E3,
    // E4 and E5.
    EXPECT_EQ(c.value("E3"), "S4");
    EXPECT_EQ(c.value("E5"), "S1");
    EXPECT_FALSE(c.contains("P1"));

    // "Taked Stock" lists every row; "Un Taked Stocks" the batches not counted yet.
    click(f.cmdCheckStock);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 3);
    into(f.chkUnstock);
    press(Qt::Key_Space);
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    // Of the four shirt batches S1, S2 and S4 are counted, leaving S3. J1 is uncounted too but
    // belongs to JEANS, so it is not listed.
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(4), "S3");
}

TEST_F(StockTakingForm, MaintenanceDeletesARowAndEmptiesTheTable) {
    gMaintFlag = 1;
    frmStockchecking f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(show(f));
    ASSERT_TRUE(f.Command2->isEnabled());
    into(f.txtCategory);
    type(QStringLiteral("S"));
    scan(f, "111");
    scan(f, "222");
    // A row counted once is deleted too.
    select(f.LV1, 0);
    inst.prompts.answers.push_back(Answer::Yes);
    click(f.Command2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH WHERE Bhno = 'S2'"), 0);

    // Emptying the table takes two confirmations; No to the second keeps the remaining row.
    inst.prompts.answers.push_back(Answer::Yes);
    inst.prompts.answers.push_back(Answer::No);
    click(f.Command3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH"), 1);
    inst.prompts.answers.push_back(Answer::Yes);
    inst.prompts.answers.push_back(Answer::Yes);
    click(f.Command3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SBATCH"), 0);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_EQ(inst.prompts.asked.mid(inst.prompts.asked.size() - 2),
              (QStringList{kDeleteAllQuestion, kDeleteAllSure}));
    scan(f, "222");
    // Row numbering starts again at 1 once the table has been emptied.
    EXPECT_EQ(value("SELECT IID FROM SBATCH").toLongLong(), 1);
}

}  // namespace
