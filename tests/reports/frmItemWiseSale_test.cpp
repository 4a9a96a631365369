// The item-wise chain: items, an item's months, its lines, its bills,
// driven by keys as staff do.
#include "reports/frmItemWiseSale.h"

#include <QAction>
#include <QBarSet>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "layout_check.h"
#include "reports/frmBillItemWiseSale.h"
#include "reports/frmMonthlyItemWise.h"
#include "reports/report_chart_ui.h"
#include "sales_analysis_screens.h"
#include "ui/entry_boxes_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

// Adds one way in to the shared sales fixture: the item list is opened through its menu entry, as
// the sale or the purchase list. The tests then go down the chain of items, months, lines and bill
// with Enter, and come back up by closing the screens in reverse. The fixture's saleBills and
// asked record what the last step tried to open, and opened collects the exported sheets over a
// whole test.
struct ItemWiseScreens : SalesAnalysisScreens {
    // Gives null both when the menu has no such entry and when the entry opens a form of another
    // class, so callers assert on the result before using it.
    static frmItemWiseSale* openFromMenu(const char* menu, int index) {
        const MenuItem* m = FindMenuItem(QLatin1String(menu), index);
        return m ? qobject_cast<frmItemWiseSale*>(FormManager::instance().open(m->command.opening))
                 : nullptr;
    }
};

// Follows ITM01 down the chain, and the figures must agree at every level: 20 sold in the item
// list, 17 of them in April, and the April lines adding up to that 17.
TEST_F(ItemWiseScreens, FromItemsToMonthsToLinesToTheBill) {
    QWidget* menu = FormManager::instance().open(QStringLiteral("frmMain"));
    frmItemWiseSale* f = openFromMenu("MENU_REPORT_SALE", 3);
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(idle(f));
    EXPECT_TRUE(menu->isEnabled());  // the item list leaves the button menu alone
    EXPECT_EQ(f->windowTitle(), "Item Wise Sale");
    // The totals row follows the last item directly, with no empty row between: 20 + 4 = 24. An
    // item without a group or company keeps its place with empty cells.
    EXPECT_EQ(rowsOf(f->grid(), 1, 5), (QStringList{"ITM01|SUGAR 1KG|GROCERY|TATA|20",
                                                    "ITM09|LOOSE TEA|||4", "|Total :|||24"}));
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();

    // Filter by keys.
    fill(f->txtSearch, QStringLiteral("su"));
    ASSERT_TRUE(enterUntil(f->Command1));
    press(Qt::Key_Return);
    ASSERT_TRUE(idle(f));
    // The second, empty entry is the totals row, which has no item code and stays whatever the
    // filter finds.
    EXPECT_EQ(rowsOf(f->grid(), 1, 1), (QStringList{"ITM01", ""}));
    // A percent sign is matched as a plain character. Taken as a wildcard it would bring back both
    // items, but the list comes out empty with a total of 0.
    fill(f->txtSearch, QStringLiteral("%"));
    f->Command1->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(rowsOf(f->grid(), 1, 5), QStringList{"|Total :|||0"});
    fill(f->txtSearch, QString());
    f->Command1->click();
    ASSERT_TRUE(idle(f));

    f->mnuPrint->trigger();
    ASSERT_EQ(viewerShown, 1);
    EXPECT_TRUE(devLines().contains("ITM01" + QString(10, ' ') + "SUGAR 1KG" + QString(39, ' ') +
                                    "GROCERY"));
    EXPECT_TRUE(devLines().contains(QString(15, ' ') + "Total :" + QString(48, ' ')));
    f->mnuExport->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(cells(opened[0]).value("E1"), "Sale Qty");
    // Grid row 3 lands in sheet row 5, two rows further down, because the headings and an empty
    // row come first.
    EXPECT_EQ(cells(opened[0]).value("E5"), "24");
    EXPECT_EQ(cells(opened[0]).value("F1"), "");

    // Enter on the totals row: nothing; on ITM01: its months.
    enterOn(f, 3);
    EXPECT_FALSE(FormManager::instance().isOpen("frmMonthlyItemWise"));
    enterOn(f, 1);
    auto* m = find<frmMonthlyItemWise>("frmMonthlyItemWise");
    ASSERT_TRUE(m);
    QPointer<frmMonthlyItemWise> monthsAlive(m);
    SHOW_OR_SKIP(*m);
    ASSERT_TRUE(idle(m));
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(m->windowTitle(), "Monthly Item Wise Sale");
    EXPECT_EQ(m->txtICode1->text(), "ITM01");
    EXPECT_EQ(m->txtIName->text(), "SUGAR 1KG");
    EXPECT_EQ(rowsOf(m->grid(), 1, 3).first(), "April|17|822.50");
    // The total is April plus June, 17 + 3 = 20, the same quantity the item list shows for ITM01.
    EXPECT_EQ(rowsOf(m->grid(), 1, 3).last(), "Total :|20|972.50");
    ASSERT_EQ(m->MSCHART->barSet()->count(), 12);
    // Bars count from 0 while grid rows count from 1, so April is bar 0 and June is bar 2. The
    // totals row gets no bar, which keeps the count at 12.
    EXPECT_EQ(m->MSCHART->barSet()->at(0), 17);
    EXPECT_EQ(m->MSCHART->barSet()->at(2), 3);
    EXPECT_TRUE(LayoutProblems(m).isEmpty()) << LayoutProblems(m).join('\n').toStdString();
    m->mnuPrint->trigger();
    EXPECT_TRUE(
        devLines().contains("April" + QString(44, ' ') + "17" + QString(13, ' ') + "822.50"));

    // Enter on April: the item's April lines of any year.
    enterOn(m, 1);
    auto* lines = find<frmBillItemWiseSale>("frmBillItemWiseSale");
    ASSERT_TRUE(lines);
    QPointer<frmBillItemWiseSale> linesAlive(lines);
    SHOW_OR_SKIP(*lines);
    ASSERT_TRUE(idle(lines));
    EXPECT_FALSE(m->isEnabled());
    EXPECT_EQ(lines->windowTitle(), "Bill Item Wise Sale");
    // April 2024 and April 2025 stand together, and they make up the month's row: 10 + 5 + 2 = 17
    // and 472.50 + 250.00 + 100.00 = 822.50. The last row is a spare, empty one.
    EXPECT_EQ(rowsOf(lines->grid(), 1, 6),
              (QStringList{"A00001|02-Apr-2024|RAMESH TRADERS|10|47.25|472.50",
                           "A00002|30-Apr-2024|D'SOUZA & SONS|5|50.00|250.00",
                           "A00004|01-Apr-2025|RAMESH TRADERS|2|50.00|100.00", "|||||"}));
    EXPECT_TRUE(LayoutProblems(lines).isEmpty()) << LayoutProblems(lines).join('\n').toStdString();
    enterOn(lines, 1);
    // Row 4 is the spare row and holds no bill, so the list of opened bills must still have the
    // one entry from row 1.
    enterOn(lines, 4);
    EXPECT_EQ(saleBills, (QList<std::pair<QString, QString>>{{"A", "A00001"}}));
    lines->mnuPrint->trigger();
    EXPECT_TRUE(devLines().contains(
        "A00001      02-Apr-2024RAMESH TRADERS                10     47.25      472.50"));

    // F2, a period by keys: the kept item's lines by bill number.
    into(lines->MSGrid);
    press(Qt::Key_F2);
    EXPECT_EQ(focus(), lines->txtFrom);
    ASSERT_TRUE(enterUntil(lines->cmdShow, {{"txtFrom", "01/04/2024"}, {"txtUpto", "30/06/2024"}}));
    press(Qt::Key_Return);
    ASSERT_TRUE(idle(lines));
    EXPECT_FALSE(lines->F1->isVisible());
    // The period replaces the month: B00001 from June comes in and A00004 from April 2025 drops
    // out.
    EXPECT_EQ(rowsOf(lines->grid(), 1, 1), (QStringList{"A00001", "A00002", "B00001", ""}));
    enterOn(lines, 3);
    EXPECT_EQ(saleBills.last(), (std::pair<QString, QString>{"B", "B00001"}));
    lines->mnuExport->trigger();
    // The count goes on from the item list's export earlier in this test, so this sheet is the
    // second one, at index 1.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(cells(opened[1]).value("F1"), "Net Amount");
    EXPECT_EQ(cells(opened[1]).value("A5"), "B00001");

    into(lines->MSGrid);
    press(Qt::Key_Escape);
    // Each screen disables the one it was opened from, so the months must come back to life once
    // the lines are gone, and the menu once the months are gone.
    ASSERT_TRUE(waitUntil([&] { return linesAlive.isNull(); }));
    EXPECT_TRUE(m->isEnabled());
    m->mnuExit->trigger();
    ASSERT_TRUE(waitUntil([&] { return monthsAlive.isNull(); }));
    EXPECT_TRUE(menu->isEnabled());
}

TEST_F(ItemWiseScreens, TheModeFollowsTheOpenerAtFilterAndEachLoadSetsItsOwnLook) {
    frmItemWiseSale* f = openFromMenu("MENU_REPORT_SALE", 3);
    ASSERT_TRUE(f);
    ASSERT_TRUE(idle(f));
    ASSERT_EQ(f->grid().text(1, 5), "20");
    // Shown again from the purchase menu: unchanged until Filter.
    ASSERT_EQ(openFromMenu("MENU_REPORT_PUR", 3), f);
    EXPECT_EQ(f->grid().text(1, 5), "20");
    EXPECT_EQ(f->windowTitle(), "Item Wise Sale");
    f->Command1->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->windowTitle(), "Item Wise Purchase");
    // LOOSE TEA was in the sale list but is missing here. The headings do not change with the
    // mode, so column 5 still reads Sale Qty above purchased quantities.
    EXPECT_EQ(rowsOf(f->grid(), 1, 5),
              (QStringList{"ITM01|SUGAR 1KG|GROCERY|TATA|100", "|Total :|||100"}));
    EXPECT_EQ(f->grid().heading(5), "Sale Qty");
    EXPECT_EQ(f->grid().cell(1, 2).back, (CellColour{200, 100, 255}));

    // The drill opens purchase months, then purchase lines.
    enterOn(f, 1);
    auto* m = find<frmMonthlyItemWise>("frmMonthlyItemWise");
    ASSERT_TRUE(idle(m));
    EXPECT_EQ(m->windowTitle(), "Monthly Item Wise Purchase ");
    EXPECT_EQ(rowsOf(m->grid(), 1, 3).first(), "April|100|4000.00");
    EXPECT_EQ(m->grid().cell(2, 1).back, (CellColour{200, 100, 255}));
    enterOn(m, 1);
    auto* lines = find<frmBillItemWiseSale>("frmBillItemWiseSale");
    ASSERT_TRUE(idle(lines));
    EXPECT_EQ(lines->windowTitle(), "Bill Item Wise Purchase ");
    // One line makes up the whole month: 100 x 40.00 = 4000.00, as in the April row.
    EXPECT_EQ(rowsOf(lines->grid(), 1, 6).first(),
              "P00010|01-Apr-2024|GOOD FOODS|100|40.00|4000.00");
    enterOn(lines, 1);
    // A purchase bill goes out as a request naming the form, series and number, while sale bills
    // are recorded in saleBills, which has to stay empty here.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].form, "frmPurchase");
    EXPECT_EQ(asked[0].series, "P");
    EXPECT_EQ(asked[0].number, "P00010");
    EXPECT_TRUE(saleBills.isEmpty());
    lines->close();

    // A later sale load shows the sale caption and colour.
    m->LoadSaleMonthly(QStringLiteral("ITM01"));
    ASSERT_TRUE(idle(m));
    EXPECT_EQ(m->windowTitle(), "Monthly Item Wise Sale");
    EXPECT_FALSE(m->grid().cell(2, 1).back);
    EXPECT_EQ(m->grid().text(1, 2), "17");
    // The totals row opens the lines of no month.
    enterOn(m, 13);
    lines = find<frmBillItemWiseSale>("frmBillItemWiseSale");
    ASSERT_TRUE(idle(lines));
    EXPECT_EQ(lines->windowTitle(), "Bill Item Wise Sale");
    EXPECT_EQ(lines->grid().rowCount(), 2);
}

}  // namespace
