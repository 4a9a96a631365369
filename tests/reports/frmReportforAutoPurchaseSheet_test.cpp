// The sale and purchase details screen, driven by keys.
#include "reports/frmReportforAutoPurchaseSheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/clock.h"
#include "document_registers_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

// Shop data plus one purchase entered after April. Two helpers do what staff do: list April, and
// move the sale grid's cursor until the lower grid has followed.
struct DetailsSheetForm : ::testing::Test, DocumentRegistersData {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    QStringList opened;

    void SetUp() override {
        OpenScratchCompany(inst);
        fillShop(gCompanyConn);
        saleLines(gCompanyConn);
        // Dated in May, so April's purchase register leaves it out, yet the first sale bill is
        // still compared with its line: 10 at 40.00 is 400.00.
        put(gCompanyConn, "Pur", "SR, Billno, Vdate, PBillno, Acname, Samt, Bamt",
            {"P", "P00004", day(2024, 5, 3), "A00001", "KIRAN AGENCIES", 400, 400});
        put(gCompanyConn, "Sld", "SR, Billno, Vdate, ICode, Iname, Qnty, Rate, Total, Rec_Type",
            {"P", "P00004", day(2024, 5, 3), "ITM01", "SUGAR 1KG", 10, 40, 400, "P"});
        // Collects the exported files' paths in the order they are opened.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override { SetOpenDocumentHook(nullptr); }
    static bool showApril(frmReportforAutoPurchaseSheet& f) {
        using namespace form_keys;
        fill(f.txtFrom, QStringLiteral("01/04/2024"));
        // Tab leaves From for Upto, so the second date can simply be typed into the box that now
        // has the focus.
        press(Qt::Key_Tab);
        type(QStringLiteral("30/04/2024"));
        altKey(&f, Qt::Key_S);
        return waitUntil([&] { return !f.running(); });
    }
    // Moves the sale grid's cursor to a row, as the arrow keys do.
    static bool moveTo(frmReportforAutoPurchaseSheet& f, int gridRow) {
        form_keys::into(f.MSGrid);
        // One arrow key per turn, so the screen gets each cursor change in between as it would
        // from the keyboard.
        while (f.MSGrid->currentGridRow() != gridRow) {
            const int before = f.MSGrid->currentGridRow();
            form_keys::press(before < gridRow ? Qt::Key_Down : Qt::Key_Up);
            // The key did not move the cursor, so the row cannot be reached; giving up here keeps
            // the loop from running for ever.
            if (f.MSGrid->currentGridRow() == before) return false;
        }
        // A move can start a comparison with the purchases; the lower grid is settled when that
        // ends.
        return form_keys::waitUntil([&] { return !f.comparing(); });
    }
};

// Lists bills with a purchase filter, then moves between bills to see the lower grid change from
// the register to one bill's comparison.
TEST_F(DetailsSheetForm, BillWiseThenABillBesideItsPurchase) {
    frmReportforAutoPurchaseSheet f;
    // The form lives on the stack, so closing it must not delete it.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(f.windowTitle(), "Sale & Purchase Details");
    EXPECT_TRUE(f.Option3->isChecked());
    SHOW_OR_SKIP(f);
    form_keys::fill(f.txtFilterP, QStringLiteral("kiran"));
    ASSERT_TRUE(showApril(f));
    EXPECT_EQ(rowsOf(f.grid(), 2, 3).last(), "Total Records|4");
    EXPECT_EQ(rowsOf(f.MSGridPur->grid(), 1, 1), (QStringList{"P00001", ""}));
    EXPECT_EQ(LayoutProblems(&f).join("\n").toStdString(), "");

    // The cursor's first place chooses nothing: the register stays.
    form_keys::into(f.MSGrid);
    EXPECT_FALSE(f.comparing());
    EXPECT_EQ(f.MSGridPur->grid().text(1, 1), "P00001");
    // Row 2 comes first because the cursor already stands on row 1, and a bill is chosen by a
    // move. This bill gives no lines, just zero totals.
    ASSERT_TRUE(moveTo(f, 2));
    EXPECT_EQ(rowsOf(f.MSGridPur->grid(), 3, 8), QStringList{"Total|0||0.00|0|0.00"});
    ASSERT_TRUE(moveTo(f, 1));
    // The tea has no purchase beside it, so its last two cells stay empty and the purchase total
    // is the sugar's 10 for 400.00.
    EXPECT_EQ(rowsOf(f.MSGridPur->grid(), 3, 8),
              (QStringList{"SUGAR 1KG|10|50.00|500.00|40.00|400.00", "TEA 250G|5|100.00|500.00||",
                           "Total|15||1000.00|10|400.00"}));
    // The heading of the column names no bill: the totals alone.
    f.LoadDateWiseItemSaleandPurchase(f.grid().text(0, 2));
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f.comparing(); }));
    EXPECT_EQ(rowsOf(f.MSGridPur->grid(), 3, 8), QStringList{"Total|0||0.00|0|0.00"});

    form_keys::altKey(&f, Qt::Key_E);
    // One sheet for each of the two grids.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));
}

// With item lines listed, moving in the sale grid must leave the lower grid alone; grouping by
// bill brings the comparison back.
TEST_F(DetailsSheetForm, ItemLinesIgnoreTheSaleGridsCursor) {
    frmReportforAutoPurchaseSheet f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    form_keys::into(f.Option3);
    // Arrow keys move the choice within the radio group: two steps left lead from Option3 to
    // Option1.
    form_keys::press(Qt::Key_Left);
    form_keys::press(Qt::Key_Left);
    ASSERT_TRUE(f.Option1->isChecked());
    ASSERT_TRUE(showApril(f));
    EXPECT_EQ(rowsOf(f.grid(), 3, 6).last(), "Total|21||1300.00");
    // No purchase line was entered in April: the totals alone.
    EXPECT_EQ(rowsOf(f.MSGridPur->grid(), 3, 3), QStringList{"Total"});
    // A copy, not a reference, so it keeps the state from before the cursor moves.
    const ReportGrid lower = f.MSGridPur->grid();
    ASSERT_TRUE(moveTo(f, 2));
    EXPECT_EQ(f.MSGridPur->grid().rowCount(), lower.rowCount());

    // Group: the purchase grid waits for a bill.
    f.Option2->setChecked(true);
    form_keys::altKey(&f, Qt::Key_S);
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f.running(); }));
    EXPECT_EQ(f.MSGridPur->grid().text(1, 1), "");
    // Away from row 1 and back again, so that its choice comes from a real change of row.
    ASSERT_TRUE(moveTo(f, 2));
    ASSERT_TRUE(moveTo(f, 1));
    EXPECT_EQ(f.MSGridPur->grid().text(1, 3), "SUGAR 1KG");
}

}  // namespace
