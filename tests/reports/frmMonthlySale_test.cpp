// The monthly sale and purchase summaries and their bill-wise lists, driven
// by keys as staff do.
#include "reports/frmMonthlySale.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "layout_check.h"
#include "reports/frmBillWisePurchase.h"
#include "reports/frmBillWiseSale.h"
#include "reports/frmMonthlyPurchase.h"
#include "reports/report_chart_ui.h"
#include "sales_analysis_screens.h"
#include "ui/entry_boxes_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

// Adds a chart reader to the shared sales fixture for the two monthly summaries, which are walked
// from month to bill list to bill. The sale summary waits for a year and a Show, while the
// purchase summary fills itself at load. Both lock the screen they came from and free it on
// closing, so the tests close the list before the summary.
struct MonthlySaleScreens : SalesAnalysisScreens {
    // Numbers are written in Qt's default form with up to six significant digits, so 1500.00 reads
    // 1500 and 750.25 stays whole. A value such as 1234567 would come out in exponent form.
    static QStringList chartValues(const ReportChart* c) {
        QStringList out;
        for (int i = 0; i < c->barSet()->count(); ++i) out << QString::number(c->barSet()->at(i));
        return out;
    }
};

// The year last shown decides which bills a month opens, so the test changes the year and changes
// it back before drilling down. April's 1500.00 is then followed into the bill list.
TEST_F(MonthlySaleScreens, AYearByKeysDrillsToItsMonthsBillsAndOpensThem) {
    QWidget* menu = FormManager::instance().open(QStringLiteral("frmMain"));
    ASSERT_TRUE(menu);
    const MenuItem* item = FindMenuItem(QStringLiteral("MENU_REPORT_SALE"), 2);
    ASSERT_TRUE(item);
    auto* f = qobject_cast<frmMonthlySale*>(FormManager::instance().open(item->command.opening));
    ASSERT_TRUE(f);
    QPointer<frmMonthlySale> alive(f);
    SHOW_OR_SKIP(*f);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(f->windowTitle(), "Monthly Sale");
    ASSERT_EQ(f->txtYear->count(), 3);
    EXPECT_EQ(f->txtYear->itemText(0), "2023");
    EXPECT_EQ(f->txtYear->itemText(2), "2025");
    EXPECT_EQ(f->txtYear->currentText(), "2024");
    EXPECT_EQ(f->grid().text(1, 1), "");  // nothing until Show

    // Show by keys: from the year, Enter to Show.
    into(f->txtYear);
    ASSERT_TRUE(enterUntil(f->cmdShow));
    press(Qt::Key_Return);
    ASSERT_TRUE(idle(f));
    // A month without sales keeps its row with an empty amount, and the chart gives it a bar of 0.
    EXPECT_EQ(rowsOf(f->grid(), 1, 2).mid(0, 3),
              (QStringList{"April|1500.00", "May|", "June|2000.00"}));
    // The three months with sales make the total: 1500.00 + 2000.00 + 750.25 = 4250.25.
    EXPECT_EQ(rowsOf(f->grid(), 1, 2).last(), "Total :|4250.25");
    EXPECT_EQ(chartValues(f->MSCHART),
              (QStringList{"1500", "0", "2000", "0", "0", "0", "0", "0", "0", "0", "0", "750.25"}));
    EXPECT_EQ(f->MSCHART->categoryAxis()->categories().first(), "April");
    EXPECT_EQ(f->MSGrid->font().pointSizeF(), 13);
    EXPECT_TRUE(f->MSGrid->font().bold());
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();

    // Its text report.
    f->mnuPrint->trigger();
    ASSERT_EQ(viewerShown, 1);
    const QStringList monthly = devLines();
    // The lines are padded to 70 characters, here 5 + 58 + 7. May has no amount, so blanks fill
    // its line to the same width.
    EXPECT_TRUE(monthly.contains("April" + QString(58, ' ') + "1500.00"));
    EXPECT_TRUE(monthly.contains("May" + QString(67, ' ')));
    EXPECT_TRUE(monthly.contains("Total :" + QString(56, ' ') + "4250.25"));

    // A year picked in the box is the year drilled into.
    into(f->txtYear);
    f->txtYear->setCurrentIndex(0);
    f->cmdShow->click();
    ASSERT_TRUE(idle(f));
    EXPECT_EQ(f->shownYear(), 2023);
    EXPECT_EQ(f->grid().text(1, 2), "111.00");
    // Index 1 is 2024. Without this second Show the drill below would open April 2023.
    f->txtYear->setCurrentIndex(1);
    f->cmdShow->click();
    ASSERT_TRUE(idle(f));

    // Enter on April 2024: its bills only, the monthly screen waiting.
    enterOn(f, 1);
    auto* list = find<frmBillWiseSale>("frmBillWiseSale");
    ASSERT_TRUE(list);
    QPointer<frmBillWiseSale> listAlive(list);
    SHOW_OR_SKIP(*list);
    ASSERT_TRUE(idle(list));
    EXPECT_FALSE(f->isEnabled());
    EXPECT_FALSE(list->F1->isVisible());
    // The mobile number has a column of its own in the month list, before the name. The period
    // list further down lacks it and names another customer for A00002, so the two lists do not
    // share their columns.
    EXPECT_EQ(rowsOf(list->grid(), 1, 4),
              (QStringList{"A00001|02-Apr-2024|9800000001|RAMESH TRADERS",
                           "A00002|30-Apr-2024|9800000002|PRIYA", "|||"}));
    // Columns 5 to 14 of the totals row. The amounts agree in two ways, 1350.00 + 150.00 and
    // 1000.50 + 499.50, both giving the 1500.00 of the April row.
    EXPECT_EQ(rowsOf(list->grid(), 5, 14).last(),
              "1350.00|0.00|150.00|1500.00|1000.50|499.50|0.00|0.00|0.00|0.00");
    EXPECT_TRUE(LayoutProblems(list).isEmpty()) << LayoutProblems(list).join('\n').toStdString();

    // A bill opens by its own series; the totals row and past it open nothing.
    enterOn(list, 2);
    enterOn(list, 3);
    // The grid ends at row 3, so there is no row 4 to press Enter on and the handler is called
    // directly with a row past the end.
    list->MSGrid_DblClick(4);
    EXPECT_EQ(saleBills, (QList<std::pair<QString, QString>>{{"A", "A00002"}}));

    // Print and export of the month list.
    list->mnuPrint->trigger();
    ASSERT_EQ(viewerShown, 2);
    const QStringList bills = devLines();
    // The date and the number touch because their fields have no gap between them.
    EXPECT_TRUE(bills.contains(
        "A00001      02-Apr-20249800000001                RAMESH TRADERS    900.00        0.00"))
        << bills.join('\n').toStdString();
    EXPECT_TRUE(bills.contains(QString(58, ' ') + "1350.00" + QString(8, ' ') + "0.00"));
    EXPECT_TRUE(bills.filter("Bill Wise Sale").size() == 1);
    list->mnuExport->trigger();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "Bill No");
    EXPECT_EQ(c.value("G1"), "Tax Amt");
    // The sheet stops after seven columns, though the grid behind it has many more.
    EXPECT_EQ(c.value("H1"), "");
    EXPECT_EQ(c.value("A3"), "A00001");
    EXPECT_EQ(c.value("C3"), "9800000001");
    // The total is in grid row 3 and so in sheet row 5, below the headings, an empty row and the
    // two bills. The cell holds 1350, without the grid's two decimals.
    EXPECT_EQ(c.value("E5"), "1350");

    // F2, a period by keys, Show: the period list, F1 hidden again, 17 columns kept.
    into(list->MSGrid);
    press(Qt::Key_F2);
    EXPECT_TRUE(list->F1->isVisible());
    EXPECT_EQ(focus(), list->txtFrom);
    ASSERT_TRUE(enterUntil(list->cmdShow, {{"txtFrom", "01/04/2024"}, {"txtUpto", "30/06/2024"}}));
    press(Qt::Key_Return);
    ASSERT_TRUE(idle(list));
    EXPECT_FALSE(list->F1->isVisible());
    EXPECT_EQ(list->grid().colCount(), 17);
    EXPECT_EQ(rowsOf(list->grid(), 1, 5),
              (QStringList{"A00001|02-Apr-2024|RAMESH TRADERS|Cash|1000.50",
                           "A00002|30-Apr-2024|D'SOUZA & SONS|Cash|499.50",
                           "B00001|15-Jun-2024|WALK IN|Credit|2000.00", "||||"}));
    enterOn(list, 3);
    EXPECT_EQ(saleBills.last(), (std::pair<QString, QString>{"B", "B00001"}));
    // From after Upto: the heading and the spare row.
    list->txtFrom->setText(QStringLiteral("01/07/2024"));
    list->cmdShow->click();
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(list->grid().rowCount(), 2);

    // Esc closes the list; the monthly screen works again.
    into(list->MSGrid);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return listAlive.isNull(); }));
    EXPECT_TRUE(f->isEnabled());

    // The totals row: the list with its zero totals row alone.
    enterOn(f, 13);
    // The first list was destroyed on closing and its pointer is stale, so the new one has to be
    // looked up.
    list = find<frmBillWiseSale>("frmBillWiseSale");
    ASSERT_TRUE(idle(list));
    EXPECT_EQ(list->grid().rowCount(), 2);
    // Column 8 held 1500.00 for April. With no bills to add, the total is still written, as 0.00.
    EXPECT_EQ(list->grid().text(1, 8), "0.00");
    list->mnuExit->trigger();
    ASSERT_TRUE(waitUntil([] { return !FormManager::instance().isOpen("frmBillWiseSale"); }));

    // The popup's Exit closes the summary and the button menu works again.
    f->mnuExit->trigger();
    ASSERT_TRUE(waitUntil([&] { return alive.isNull(); }));
    EXPECT_TRUE(menu->isEnabled());
}

// Here the grid is grouped by year and month together, so the two Marches must stay apart in the
// rows, in the chart and in the lists they open.
TEST_F(MonthlySaleScreens, PurchaseSummaryFilledAtLoadDrillsToThatYearsMonth) {
    QWidget* menu = FormManager::instance().open(QStringLiteral("frmMain"));
    const MenuItem* item = FindMenuItem(QStringLiteral("MENU_REPORT_PUR"), 1);
    ASSERT_TRUE(item);
    auto* f =
        qobject_cast<frmMonthlyPurchase*>(FormManager::instance().open(item->command.opening));
    ASSERT_TRUE(f);
    QPointer<frmMonthlyPurchase> alive(f);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(idle(f));
    EXPECT_FALSE(menu->isEnabled());
    // Purchases without a month come first, with the year and month empty, and still count in the
    // total: 100.00 + 6000.00 + 1180.00 + 236.00 = 7516.00.
    EXPECT_EQ(rowsOf(f->grid(), 0, 2),
              (QStringList{"||100.00", "2024|March|6000.00", "2024|April|1180.00",
                           "2025|March|236.00", "|Total :|7516.00"}));
    // The chart has no room for a year column, so the year goes into the label, and the undated
    // group gets a dash.
    EXPECT_EQ(f->MSCHART->categoryAxis()->categories(),
              (QStringList{"-", "March-2024", "April-2024", "March-2025"}));
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();

    // The undated group opens nothing.
    enterOn(f, 1);
    EXPECT_FALSE(FormManager::instance().isOpen("frmBillWisePurchase"));

    // The text: month names without years.
    f->mnuPrint->trigger();
    EXPECT_TRUE(devLines().contains("March" + QString(58, ' ') + "6000.00"));
    EXPECT_TRUE(devLines().filter("2024").isEmpty());

    enterOn(f, 2);
    auto* list = find<frmBillWisePurchase>("frmBillWisePurchase");
    ASSERT_TRUE(idle(list));
    EXPECT_FALSE(f->isEnabled());
    // The bills add up to the March row, 5800.00 + 200.00 = 6000.00. P00001 shows a date in April
    // and is listed all the same, so the date on view is not what puts a bill in its month.
    EXPECT_EQ(rowsOf(list->grid(), 1, 6),
              (QStringList{"P00001|INV-77|03-Apr-2024|GOOD FOODS|Cash|5800.00",
                           "P00005|INV-12|05-Mar-2024|GOOD FOODS|Cash|200.00", "|||||"}));
    EXPECT_TRUE(LayoutProblems(list).isEmpty()) << LayoutProblems(list).join('\n').toStdString();
    enterOn(list, 2);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].form, "frmPurchase");
    EXPECT_EQ(asked[0].series, "P");
    EXPECT_EQ(asked[0].number, "P00005");
    list->PrintBillWisePur();
    EXPECT_EQ(devLines().filter("Bill Item Wise Purchase").size(), 1);
    // The popup opens on the right button.
    const QRect cell = list->MSGrid->visualRect(list->MSGrid->model()->index(0, 1));
    // The click goes to the viewport because visualRect gives its position in viewport
    // coordinates.
    QTest::mouseClick(list->MSGrid->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    EXPECT_TRUE(waitUntil([&] { return list->Popup->isVisible(); }));
    // An open popup takes the mouse and keys, so it is closed before the list is.
    list->Popup->close();

    list->close();
    EXPECT_TRUE(f->isEnabled());

    // March 2025 is its own month.
    enterOn(f, 4);
    list = find<frmBillWisePurchase>("frmBillWisePurchase");
    ASSERT_TRUE(idle(list));
    // P00003 alone makes up March 2025, and the two bills of March 2024 must not appear.
    EXPECT_EQ(rowsOf(list->grid(), 1, 1), (QStringList{"P00003", ""}));
    list->close();
    // The totals row: an empty list.
    enterOn(f, 5);
    list = find<frmBillWisePurchase>("frmBillWisePurchase");
    ASSERT_TRUE(idle(list));
    // The heading and the spare row remain. Unlike the sale list, this one has no row of zero
    // totals.
    EXPECT_EQ(list->grid().rowCount(), 2);
    list->close();

    into(f->MSGrid);
    press(Qt::Key_Escape);
    // The menu is freed when the summary goes away, so the test waits for the form to be destroyed
    // before looking at the menu.
    ASSERT_TRUE(waitUntil([&] { return alive.isNull(); }));
    EXPECT_TRUE(menu->isEnabled());
}

}  // namespace
