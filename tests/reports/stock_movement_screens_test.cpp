// The stock movement screens and the value screen, driven by keys as staff do.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "common/form_opening.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "reports/frmGroupCateegorywiseSaleCompany.h"
#include "reports/frmGroupCateegorywiseSaleLevel2.h"
#include "reports/frmStoctReportDetail.h"
#include "reports/report_grid_view_ui.h"
#include "schema/staging_file.h"
#include "shell/report_forms_ui.h"
#include "stock_truth.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

namespace {

struct StockMovementScreens : ::testing::Test {
    // Prompts are recorded in inst.prompts instead of waiting for an answer, so the tests can
    // check what the user was told.
    TestInstallation inst;
    // A fixed clock keeps defaults taken from today's date the same on each run.
    ScopedClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 0))};

    void SetUp() override {
        OpenScratchCompany(inst);
        OpenTempConnection();
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        // Seeding writes through gCompanyConn, so the scratch company has to be open first. The
        // two statements after it build on the seeded rows.
        SeedStockTruth(gCompanyConn);
        // This purchase rate differs from the batch's own rate of 100, so the average rate of
        // 95.00 on the screen shows that the line's rate was read.
        gCompanyConn.exec(QStringLiteral("UPDATE Sld SET Rate = 95 WHERE Billno = 'P00001'"));
        gCompanyConn.exec(QStringLiteral(
            "INSERT INTO GCategory (GCode, MGName) VALUES ('BEVERAGES', 'FMCG'), "
            "('TOILETRIES', 'FMCG'), ('GRAINS', 'STAPLES')"));
    }
    void TearDown() override {
        // The observer goes first. A failed ASSERT leaves a test at once, and a lambda counting
        // into that test's local variable would otherwise stay installed after the variable is
        // gone.
        Db::setStatementObserver(nullptr);
        gTempConn.close();
        gCompanyName.clear();
    }

    // Types the period and presses Show by keys; waits for the grid.
    template <typename Screen>
    static bool showPeriod(Screen& f, const QString& from, const QString& upto) {
        using namespace form_keys;
        fill(f.txtFrom, from);
        fill(f.txtUpto, upto);
        into(f.cmdShow);
        enterOnButton();
        // It waits for the screen to stop running, not for new data. A refused period therefore
        // also returns true, and callers have to check the grid or the prompts to tell the cases
        // apart.
        return waitUntil([&] { return !f.running(); });
    }
    static QStringList column(const ReportGrid& g, int col) {
        QStringList out;
        // The totals row is included as the last entry, usually an empty text in a name or code
        // column.
        for (int r = 1; r < g.rowCount(); ++r) out << g.text(r, col);
        return out;
    }
    static QStringList staged() {
        QStringList out;
        // Rows come in the order they were staged, and those without a period are left out. Only
        // the first seven columns are read, enough to tell the rows apart.
        for (const QVariantList& r : gTempConn.rows(QStringLiteral(
                 "SELECT DATEPERIOD, COL1, COL2, COL3, COL4, COL5, COL6, COL7 FROM TEMPREP "
                 "WHERE DATEPERIOD IS NOT NULL ORDER BY rowid"))) {
            QStringList cells;
            for (const QVariant& v : r) cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static void closePreviews(QWidget* except) {
        // The dialog is recognised by its class name, and the screen under test is passed as the
        // exception so that it stays open.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != except && w->inherits("QPrintPreviewDialog")) w->close();
    }
};

}  // namespace

TEST_F(StockMovementScreens, StockReportShowsPrintsAndClosesByKeys) {
    // Forms are opened by name, so they must be registered before the manager is asked for one.
    RegisterReportForms();
    auto* f = qobject_cast<frmStoctReportDetail*>(
        FormManager::instance().open(QStringLiteral("frmStoctReportDetail")));
    ASSERT_TRUE(f);
    // The pointer turns null when the form is deleted, which lets the end of the test see that
    // Close really destroyed it. The plain pointer f must not be used after that.
    QPointer<frmStoctReportDetail> alive(f);
    EXPECT_EQ(f->windowTitle(), "Stock Report");
    EXPECT_EQ(f->txtRate->currentText(), "Avg Rate");
    EXPECT_EQ(f->PB1->objectName(), "pb1");
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(showPeriod(*f, QStringLiteral("01/02/2025"), QStringLiteral("28/02/2025")));
    // The last entry is the total of the closing column: 23.5 + 19.75 + 5 + 11 = 59.25.
    EXPECT_EQ(column(f->grid(), 20), (QStringList{"23.5", "19.75", "5", "11", "59.25"}));
    EXPECT_EQ(f->grid().text(1, 11), "95.00");

    // "Pur Rate" by keys: only the rates and values change.
    form_keys::into(f->txtRate);
    // One step down moves the list from "Avg Rate" to the purchase rate.
    form_keys::press(Qt::Key_Down);
    form_keys::fill(f->txtFilter, QStringLiteral("gr"));
    form_keys::into(f->cmdShow);
    form_keys::enterOnButton();
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    // The filter matches the start of a name or category without letter case: RIC001 comes in
    // through GRAINS and TEA002 through GREEN TEA.
    EXPECT_EQ(column(f->grid(), 1), (QStringList{"RIC001", "TEA002", ""}));
    EXPECT_EQ(f->grid().text(1, 11), "90.00");

    // "&Print" and "Ex&port" share Alt+P: the cursor goes to the button, Enter presses it.
    form_keys::into(f->cmdPrint);
    form_keys::enterOnButton();
    // The staged rows follow the filtered grid and carry the period on each row. The grid's totals
    // row is not among them.
    EXPECT_EQ(staged(), (QStringList{"( 01/02/2025 To 28/02/2025 )|RIC001|BASMATI RICE 1KG|GRAINS|"
                                     "INDIA GATE|12.5|0|10",
                                     "( 01/02/2025 To 28/02/2025 )|TEA002|GREEN TEA 100G|BEVERAGES|"
                                     "LIPTON|5|0|0"}));
    closePreviews(f);
    EXPECT_EQ(LayoutProblems(f).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join("\n").toStdString();
    form_keys::into(f->cmdClose);
    form_keys::enterOnButton();
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(StockMovementScreens, LevelsRefuseLongPeriodsAndRunOnlyTheirEntries) {
    frmGroupCateegorywiseSaleLevel2 f;
    // The form lives on the stack, so Qt must not delete it on close.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(f.MSGrid->objectName(), "MSGRID");
    SHOW_OR_SKIP(f);
    form_keys::into(f.txtCategory);
    form_keys::press(Qt::Key_Down);
    ASSERT_EQ(f.txtCategory->currentText(), "Level-2");
    // The limit is on the distance between the dates: 1 to 31 March is 30 days apart and passes,
    // while 1 April is 31 apart and is refused below.
    ASSERT_TRUE(showPeriod(f, QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025")));
    EXPECT_EQ(column(f.grid(), 3),
              (QStringList{"BEVERAGES", "GRAINS", "TOILETRIES", ""}));
    EXPECT_TRUE(inst.prompts.told.isEmpty());

    // A day more than 30: told, grid kept, nothing read.
    int statements = 0;
    // The observer is set only after the good run, so the count covers just the refused period and
    // the unknown level.
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    ASSERT_TRUE(showPeriod(f, QStringLiteral("01/03/2025"), QStringLiteral("01/04/2025")));
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown[0].text, "Please Select maximum 30 day period");
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
    EXPECT_EQ(column(f.grid(), 3).size(), 4);
    // A typed level that is none of the three does nothing.
    form_keys::fill(f.txtCategory, QStringLiteral("Level-9"));
    // The period is short on purpose, so that only the unknown level can be what stops the run.
    ASSERT_TRUE(showPeriod(f, QStringLiteral("01/03/2025"), QStringLiteral("02/03/2025")));
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(column(f.grid(), 3).size(), 4);
    // It is removed before the next runs, which do read the database.
    Db::setStatementObserver(nullptr);

    // Level-3 then Level-1: each level sets its own columns.
    form_keys::fill(f.txtCategory, QStringLiteral("Level-3"));
    ASSERT_TRUE(showPeriod(f, QStringLiteral("01/02/2025"), QStringLiteral("28/02/2025")));
    EXPECT_EQ(column(f.grid(), 3), (QStringList{"FMCG", "STAPLES", ""}));
    form_keys::fill(f.txtCategory, QStringLiteral("Level-1"));
    ASSERT_TRUE(showPeriod(f, QStringLiteral("01/02/2025"), QStringLiteral("28/02/2025")));
    // Level-3 hides these columns, so Level-1 run straight after it has to show them again.
    for (int c : {1, 11, 14, 21}) EXPECT_FALSE(f.grid().column(c).hidden()) << c;
    EXPECT_EQ(LayoutProblems(&f).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(StockMovementScreens, TheBiMenuOpensCategoryWiseAndLimitsThePeriod) {
    RegisterReportForms();
    FormOpening o;
    o.form = QStringLiteral("frmGroupCateegorywiseSaleCompany");
    FormPreset p;
    // The preset picks the entry while the form is being opened, so the choice is checked before
    // the form is shown.
    p.kind = FormPreset::Kind::SelectEntry;
    p.control = QStringLiteral("txtCategory");
    p.value = 1;
    o.presets << p;
    auto* f = qobject_cast<frmGroupCateegorywiseSaleCompany*>(FormManager::instance().open(o));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtCategory->currentText(), "Category wise");
    SHOW_OR_SKIP(*f);
    // These dates are 32 days apart, one over this screen's limit of 31, which is a day more than
    // the level screen allows.
    ASSERT_TRUE(showPeriod(*f, QStringLiteral("01/03/2025"), QStringLiteral("02/04/2025")));
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].text, "Please Select maximum 31 day period");
    ASSERT_TRUE(showPeriod(*f, QStringLiteral("01/03/2025"), QStringLiteral("01/04/2025")));
    // The count is still 1: the second period, 31 days apart, raised no new prompt.
    EXPECT_EQ(inst.prompts.shown.size(), 1u);
    // Two heading rows, one row for each of the 32 days with both ends counted, and one closing
    // row make 35.
    EXPECT_EQ(f->grid().rowCount(), 2 + 32 + 1);
    EXPECT_EQ(f->grid().text(0, 3), "BEVERAGES");
    // "&Print" and "Ex&port" share Alt+P: the cursor goes to the button, Enter presses it.
    form_keys::into(f->cmdPrint);
    form_keys::enterOnButton();
    const QStringList rows = staged();
    // The staged rows are the second heading row and the 32 days; the category names in row 0 and
    // the closing row are not staged.
    ASSERT_EQ(rows.size(), 33);
    EXPECT_EQ(rows[0], "( 01/03/2025 To 01/04/2025 )|||PURCHASE|SALE|PURCHASE|SALE|PURCHASE");
    EXPECT_TRUE(rows[1].startsWith("( 01/03/2025 To 01/04/2025 )|01-Mar-2025|Saturday|"));
    closePreviews(f);
    EXPECT_EQ(LayoutProblems(f).join(QLatin1Char('\n')).toStdString(), "");
    QPointer<frmGroupCateegorywiseSaleCompany> alive(f);
    f->close();
    // Gone with its reader's connection before the next test.
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}
