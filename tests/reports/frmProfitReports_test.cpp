// The profit screens and the trading account driven by keys as staff do,
// their prints against golden files and their sheets.
#include <QAction>
#include <QApplication>
#include <QBarSet>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTimer>

#include "common/clock.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_stream.h"
#include "printing/report_template.h"
#include "profit_shop_fixture.h"
#include "reports/frmBillWiseProfit.h"
#include "reports/frmDateWiseProfit.h"
#include "reports/frmMonthlyProfit.h"
#include "reports/frmPurchaseSaleReport.h"
#include "reports/report_chart_ui.h"
#include "reports/report_grid_view_ui.h"
#include "schema/staging_file.h"
#include "shell/report_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using namespace form_keys;

// Every screen the tests here may leave open; TearDown closes them by name, the main window last.
const char* const kProfitScreens[] = {"frmBillWiseProfit", "frmMonthlyProfit", "frmDateWiseProfit",
                                      "frmPurchaseSaleReport", "frmMain"};

// Adds the screens' surroundings to the shop data: connections, company heading, a main window and
// hooks that record what would be opened or viewed.
struct ProfitScreens : ProfitShop {
    // Gives the date boxes their opening day, 20/06/2024.
    ScopedClock clock{QDateTime(QDate(2024, 6, 20), QTime(11, 0))};
    QStringList opened;
    int viewerShown = 0;
    // Not owned through this pointer: the widget deletes itself when closed, which TearDown does
    // by name.
    QWidget* menu = nullptr;

    void SetUp() override {
        // Must come first, because the lines below use the db and inst that the base fixture
        // prepares.
        ProfitShop::SetUp();
        gCompanyConn = db;
        gAppFolder = inst.folder();
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gCompanyAdd1 = QStringLiteral("MG ROAD, PUNE");
        gCompanyAdd2 = QStringLiteral("MAHARASHTRA");
        gLeftMargin = 0;
        OpenTempConnection();
        RegisterReportForms();
        // A plain widget takes the main window's name, so the tests can see whether a report
        // screen disables it and enables it again.
        FormManager::instance().registerForm(QStringLiteral("frmMain"), [] {
            auto* w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
        menu = FormManager::instance().open(QStringLiteral("frmMain"));
        // Keeps the path of each exported sheet, so the test can read its cells instead of
        // starting another program.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        SetViewerHook([this](const QString&) { ++viewerShown; });
    }
    // Screens go first, while their connections and the main window's registration still exist;
    // then the hooks, which point into this fixture, and the globals are reset.
    void TearDown() override {
        for (const char* name : kProfitScreens) FormManager::instance().close(QLatin1String(name));
        settle();
        FormManager::instance().unregisterForm(QStringLiteral("frmMain"));
        SetOpenDocumentHook({});
        SetViewerHook({});
        gCompanyConn = Db();
        gTempConn.close();
        gAppFolder.clear();
        gCompanyName.clear();
        gCompanyAdd1.clear();
        gCompanyAdd2.clear();
        gLeftMargin = 0;
    }

    // Null when the form opened is not of the asked class; the tests assert on it before use.
    template <class Screen>
    static Screen* open(const char* name) {
        return qobject_cast<Screen*>(FormManager::instance().open(QLatin1String(name)));
    }
    // Looks a screen up without opening it, which lets a test prove that a drill-down opened it.
    template <class Screen>
    static Screen* find(const char* name) {
        return qobject_cast<Screen*>(FormManager::instance().find(QLatin1String(name)));
    }
    // False for a null screen as well as for one that does not finish, so a failed find() stops at
    // the assertion instead of crashing.
    static bool idle(ReportScreen* f) {
        return f && waitUntil([f] { return !f->running(); });
    }
    // The heading is grid row 0 and has no model row, hence r - 1: grid row 10 is model row 9.
    static void onRow(ReportGridView* grid, int r) {
        into(grid);
        grid->setCurrentIndex(grid->model()->index(r - 1, 1));
    }
    static QByteArray devBytes() {
        QFile dev(DevTxtPath());
        return dev.open(QIODevice::ReadOnly) ? dev.readAll() : QByteArray();
    }
    static QByteArray golden(const char* name) {
        QFile f(TestSourcePath(QStringLiteral("reports/golden/") + QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The popup's item by its letter, opened from the grid by the menu key.
    static void popupItem(ReportScreen* f, Qt::Key letter) {
        into(f->MSGrid);
        // exec() blocks until the menu closes, so the key press is queued beforehand and runs
        // inside the menu's own event loop. Queued after exec(), it would never reach the open
        // menu.
        QTimer::singleShot(0, [f, letter] {
            // The timer may fire before the popup is on screen, and the letter must reach a
            // visible menu.
            waitUntil([f] { return f->Popup->isVisible(); });
            QTest::keyClick(f->Popup, letter);
        });
        f->Popup->exec(f->MSGrid->mapToGlobal(QPoint(10, 10)));
        settle();
    }
};

// Goes from the range to its bills, to one bill's lines, through a refused date, and then to the
// item totals and their sheet.
TEST_F(ProfitScreens, BillWiseProfitByKeysWithItsLinesAndItems) {
    auto* f = open<frmBillWiseProfit>("frmBillWiseProfit");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(f->windowTitle(), "Bill Wise Profit");
    EXPECT_EQ(f->txtFrom->text(), "20/06/2024");
    into(f->txtFrom);
    // Enter is pressed from box to box, filling in the two named dates on the way, until the focus
    // reaches Show.
    ASSERT_TRUE(enterUntil(f->cmdShow, {{"txtFrom", "01/04/2024"}, {"txtUpto", "31/03/2025"}}));
    press(Qt::Key_Return);
    ASSERT_TRUE(idle(f));
    // Sale 1000.00 less cost 800.00 leaves 200.00, which is 20.00 per cent of the sale.
    EXPECT_EQ(row(f->grid(), 2, 1, 7),
              "S000000002|15-May-2024|RAMESH TRADERS|1000.00|800.00|200.00|20.00");
    EXPECT_TRUE(f->MsGrid->font().bold());
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();

    // A bill selected by the cursor shows its lines; the totals row keeps them.
    onRow(f->MsGrid, 1);
    // The lines load apart from the main listing and have their own running flag; the row count is
    // checked too, so that a load not yet begun is not taken for a finished one.
    ASSERT_TRUE(
        waitUntil([f] { return !f->detailRunning() && f->MsGrid2->grid().rowCount() == 4; }));
    EXPECT_EQ(f->selectedBill(), "S000000001");
    // 5 at 100.00 is 500.00, 5 at the cost of 80.00 is 400.00, and the 100.00 left is 20.00 per
    // cent.
    EXPECT_EQ(row(f->MsGrid2->grid(), 2, 1, 10),
              "S000000001|10/04/2024|ITEM I2|5|100.00|500.00|80.00|400.00|100.00|20.00");
    // The first Down selects the second bill and the next reaches the totals row, which has no
    // bill of its own, so the selection stays on S000000002.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    settle();
    EXPECT_EQ(f->selectedBill(), "S000000002");
    ASSERT_TRUE(waitUntil([f] { return !f->detailRunning(); }));
    EXPECT_EQ(f->MsGrid2->grid().text(1, 1), "S000000002");

    // A date box that is not a date: told, the grid as it was.
    f->txtFrom->setText(QStringLiteral("31/02/2024"));
    f->cmdShow->click();
    settle();
    EXPECT_FALSE(inst.prompts.told.isEmpty());
    EXPECT_EQ(f->grid().text(2, 1), "S000000002");
    // Cleared so that the comparison after the export sees nothing but the export's own message.
    inst.prompts.told.clear();

    // The items of the range.
    f->txtFrom->setText(QStringLiteral("01/04/2024"));
    into(f->ChkItemWiseTotal);
    press(Qt::Key_Space);
    EXPECT_TRUE(f->ChkItemWiseTotal->isChecked());
    f->cmdShow->click();
    ASSERT_TRUE(idle(f));
    // 15 pieces at 100.00 and at 80.00 give 1500.00 and 1200.00, a profit of 300.00 or 20.00 per
    // cent.
    EXPECT_EQ(row(f->grid(), 2, 1, 9), "I2|ITEM I2|15|100.00|1500.00|80.00|1200.00|300.00|20.00");
    EXPECT_EQ(row(f->grid(), 3, 2, 8), "Total|19||1780.00||1400.00|380.00");

    f->cmdExport->click();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("B1"), "Code");
    EXPECT_EQ(c.value("B2"), "I1");
    // Grid column 1 lands in sheet column B and the headings take sheet row 1, so F3 is grid row
    // 2, column 5: the 1500.00 of I2, written as a number without its decimals.
    EXPECT_EQ(c.value("F3"), "1500");
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));
}

// Follows one year from the months to the days of April and back, with the chart, the popup's
// print and export, and the rule that the main window waits while the monthly screen is open.
TEST_F(ProfitScreens, MonthlyProfitDrillsToItsDaysAndPrintsAndExports) {
    auto* f = open<frmMonthlyProfit>("frmMonthlyProfit");
    ASSERT_TRUE(f);
    // Turns null when the screen is deleted, which is how the end of the test sees that Esc really
    // closed it.
    QPointer<frmMonthlyProfit> alive(f);
    SHOW_OR_SKIP(*f);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(f->txtYear->count(), 3);
    EXPECT_EQ(f->txtYear->itemText(0), "2023");
    EXPECT_EQ(f->txtYear->currentText(), "2024");
    into(f->txtYear);
    ASSERT_TRUE(enterUntil(f->cmdShow));
    press(Qt::Key_Return);
    ASSERT_TRUE(idle(f));
    // Row 13 follows the twelve months. 380.00 of 1780.00 is 21.348 per cent, shown as 21.35.
    EXPECT_EQ(row(f->grid(), 13, 1, 5), "Total :|1780.00|1400.00|380.00|21.35");
    EXPECT_EQ(f->MSCHART->barSet()->count(), 12);
    // Bars count from 0 and the year from April, so bar 1 is May, with its profit of 200.
    EXPECT_EQ(f->MSCHART->barSet()->at(1), 200);
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();

    // Print and Export from the popup, by keys.
    popupItem(f, Qt::Key_P);
    ASSERT_EQ(viewerShown, 1);
    EXPECT_EQ(devBytes(), golden("monthly_profit.txt"));
    popupItem(f, Qt::Key_E);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));
    inst.prompts.told.clear();
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "Month");
    EXPECT_EQ(c.value("E1"), "Net Margin%");
    // The sheet has an empty row under the headings, so April is in row 3 and the total in row 3 +
    // 12 = 15.
    EXPECT_EQ(c.value("A2"), "");
    EXPECT_EQ(c.value("A3"), "April - 2024");
    EXPECT_EQ(c.value("B3"), "780");
    EXPECT_EQ(c.value("A15"), "Total :");

    // Enter on April: its days beside the months; the main window still waits.
    onRow(f->MSGrid, 1);
    press(Qt::Key_Return);
    auto* days = find<frmDateWiseProfit>("frmDateWiseProfit");
    ASSERT_TRUE(days);
    // Watched separately, since the days must close while the monthly screen stays.
    QPointer<frmDateWiseProfit> daysAlive(days);
    ASSERT_TRUE(idle(days));
    EXPECT_EQ(days->windowTitle(), "Date Wise Profit (April)");
    // April's whole sale falls on the 10th: 180.00 of 780.00 is 23.08 per cent.
    EXPECT_EQ(row(days->grid(), 10, 1, 5), "10|780.00|600.00|180.00|23.08");
    // The days always get 31 bars, even for April with its 30 days; the totals row is therefore
    // row 32.
    EXPECT_EQ(days->MSCHART->barSet()->count(), 31);
    SHOW_OR_SKIP(*days);
    EXPECT_TRUE(LayoutProblems(days).isEmpty()) << LayoutProblems(days).join('\n').toStdString();
    // Enter and Exit on the days do nothing; Esc closes them.
    onRow(days->MSGrid, 10);
    press(Qt::Key_Return);
    days->mnuExit->trigger();
    settle();
    EXPECT_TRUE(daysAlive);
    into(days->MSGrid);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return daysAlive.isNull(); }));
    // Closing the days must not wake the main window while the monthly screen is still open.
    EXPECT_FALSE(menu->isEnabled());

    // The totals row opens month 0.
    f->MSGrid_DblClick(13);
    days = find<frmDateWiseProfit>("frmDateWiseProfit");
    ASSERT_TRUE(idle(days));
    EXPECT_EQ(days->windowTitle(), "Date Wise Profit ()");
    // No day belongs to month 0, so the sums are zero, and the margin is shown as 0.00 although
    // there is no sale to divide by.
    EXPECT_EQ(row(days->grid(), 32, 1, 5), "Total :|0.00|0.00|0.00|0.00");
    FormManager::instance().close(QStringLiteral("frmDateWiseProfit"));
    settle();

    // A year that is not a number: told, the headings only.
    f->txtYear->setEditText(QStringLiteral("20x4"));
    f->cmdShow->click();
    settle();
    // Exactly one message, which works because the export's message was cleared earlier.
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :"));
    EXPECT_EQ(f->grid().rowCount(), 2);
    EXPECT_EQ(f->grid().text(0, 1), "Month");

    into(f->MSGrid);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
    // With the last report screen gone the main window takes input again.
    EXPECT_TRUE(menu->isEnabled());
}

// Prints the days of April at two left margins and compares each print byte by byte with its own
// golden file.
TEST_F(ProfitScreens, DateWisePrintHasOnlyTheDaysWithASale) {
    // With the shop's own bill on the 10th, April now has sales on the 2nd, the 10th and the 20th;
    // the other days have none.
    for (const auto& [bill, day] : {std::pair{"S000000040", QDate(2024, 4, 2)},
                                    std::pair{"S000000041", QDate(2024, 4, 20)}}) {
        sale(bill, day, 70);
        line("S", "A", bill, day, "I1", "B1", 1, 0, 70);
    }
    for (int margin : {0, 4}) {
        // Set before the screen is opened and printed, so that each round prints with its own
        // margin; TearDown puts it back to 0.
        gLeftMargin = margin;
        auto* days = open<frmDateWiseProfit>("frmDateWiseProfit");
        ASSERT_TRUE(days);
        // Loads April directly, with no monthly screen behind it; 4 is the calendar month.
        days->LoadMonthlyDateWise(4);
        ASSERT_TRUE(idle(days));
        days->mnuPrint->trigger();
        EXPECT_EQ(devBytes(), golden(margin ? "date_wise_profit_4.txt" : "date_wise_profit_0.txt"))
            << devBytes().toStdString();
        FormManager::instance().close(QStringLiteral("frmDateWiseProfit"));
        settle();
    }
    EXPECT_EQ(viewerShown, 2);
    EXPECT_TRUE(menu->isEnabled());
}

// Takes one trading account through four outputs: the grid, the plain print, the template print
// with its staged rows, and the sheet.
TEST_F(ProfitScreens, TradingAccountShowsPrintsStagesAndExports) {
    auto* f = open<frmPurchaseSaleReport>("frmPurchaseSaleReport");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(f->windowTitle(), "Purchase Sale Report");
    into(f->txtFrom);
    ASSERT_TRUE(enterUntil(f->cmdShow, {{"txtFrom", "01/04/2024"}, {"txtUpto", "31/03/2025"}}));
    press(Qt::Key_Return);
    ASSERT_TRUE(idle(f));
    // The same 380.00 that the bill-wise and monthly screens reach for this range; below it both
    // sides of the account must agree, at 2480.00.
    EXPECT_EQ(row(f->grid(), 5, 1, 4), "Gross Profit|380.00||");
    EXPECT_EQ(row(f->grid(), 6, 1, 4), "Total|2480.00|Total|2480.00");
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();

    f->cmdPrint->click();
    settle();
    ASSERT_EQ(viewerShown, 1);
    EXPECT_EQ(devBytes(), golden("trading_account.txt")) << devBytes().toStdString();

    // Through the template: the six rows and the company row on the staging file.
    f->ChkRPT->setChecked(true);
    f->cmdPrint->click();
    settle();
    // The template print is checked through the rows it leaves in the staging table, in the order
    // they are read back.
    const QList<StagingRow> staged = ReadStagingRows(gTempConn, QStringLiteral("TEMPREP"), {});
    ASSERT_EQ(staged.size(), 7);
    EXPECT_EQ(staged[0]["COMPANY"], "SHREE GANESH STORES");
    EXPECT_EQ(staged[0]["ADD2"], "MAHARASHTRA");
    EXPECT_EQ(staged[0]["DATEPERIOD"], "( 01/04/2024 To 31/03/2025 )");
    EXPECT_EQ(staged[0]["COL1"], "Opening Stock");
    EXPECT_EQ(staged[0]["COL2"], "500.00");
    // Index 5 is the sixth grid row, the totals.
    EXPECT_EQ(staged[5]["COL4"], "2480.00");
    EXPECT_EQ(staged[5]["COL6"], "Purchase & Sale Report");
    EXPECT_EQ(staged[5]["ACCOUNT"], "");
    EXPECT_EQ(staged[6]["COMPANY"], "SHREE GANESH STORES");
    EXPECT_EQ(staged[6]["COL1"], "");
    QList<QPrintPreviewDialog*> previews;
    // The preview is a window of its own and the screen hands out no pointer to it, so it is
    // searched for among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w)) previews << d;
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0]->windowTitle(), "Sale Invoice");
    // Deleted here so that no preview stays open behind the test.
    delete previews[0];
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('\n').toStdString();

    f->cmdExport->click();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("B1"), "Particulars");
    EXPECT_EQ(c.value("C2"), "500");
    // Grid column 3 is sheet column D, and grid row 6 is sheet row 7 below the headings.
    EXPECT_EQ(c.value("D7"), "Total");
}

}  // namespace
