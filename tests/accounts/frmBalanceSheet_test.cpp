// The balance sheet and its group detail driven by keys and the mouse as
// staff do: the drill-downs to the group and on to the ledger, refusals,
// failures and exports.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "accounts/frmBalanceSheet.h"
#include "accounts/frmGroupWiseDetail.h"
#include "accounts/frmLedSchreen.h"
#include "balance_sheet_fixture.h"
#include "common/grid_export.h"
#include "form_keys.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "shell/ledger_report_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/main_window_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

struct BalanceSheetForms : BalanceSheetFixture {
    QStringList opened;
    QWidget* mainWindow = nullptr;
    QWidget* buttonMenu = nullptr;

    void SetUp() override {
        BalanceSheetFixture::SetUp();
        RegisterLedgerReportForms();
        // Windows under the main window's and the button menu's names, as the
        // shell's would be.
        for (const char* name : {"frmmainho", "frmMain"})
            FormManager::instance().registerForm(
                QString::fromLatin1(name), [] { return new QWidget; }, FormPlacement::Independent);
        mainWindow = FormManager::instance().open(QStringLiteral("frmmainho"));
        buttonMenu = FormManager::instance().open(QStringLiteral("frmMain"));
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        Db::setStatementObserver({});
        // A test that stopped early leaves no screen for the next one.
        for (const char* name :
             {"frmLedSchreen", "frmGroupWiseDetail", "frmBalanceSheet", "frmMain", "frmmainho"})
            FormManager::instance().close(QString::fromLatin1(name));
        FormManager::instance().unregisterForm(QStringLiteral("frmmainho"));
        FormManager::instance().unregisterForm(QStringLiteral("frmMain"));
        SetOpenDocumentHook({});
    }

    static frmBalanceSheet* openSheet() {
        return qobject_cast<frmBalanceSheet*>(FormManager::instance().open(QStringLiteral("frmBalanceSheet")));
    }
    static frmGroupWiseDetail* detail() {
        return qobject_cast<frmGroupWiseDetail*>(
            FormManager::instance().find(QStringLiteral("frmGroupWiseDetail")));
    }
    static frmLedSchreen* ledger() {
        return qobject_cast<frmLedSchreen*>(FormManager::instance().find(QStringLiteral("frmLedSchreen")));
    }
    // Waits for the screen's reader to end with the grid at its rows.
    static bool drawn(ReportScreen* s, int rows) {
        return s && waitUntil([&] { return !s->running() && s->grid().rowCount() == rows; });
    }
    static bool ledgerDrawn() {
        return waitUntil([] {
            frmLedSchreen* l = ledger();
            return l && !l->running() && acc::LedgerGridClosingRow(l->grid()) > 0;
        });
    }
    static void doubleClick(ReportGridView* view, int gridRow) {
        const QRect cell = view->visualRect(view->model()->index(gridRow - 1, 1));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
    }
};

TEST_F(BalanceSheetForms, KeysFromTheSheetToTheGroupAndItsLedgerAndBack) {
    frmBalanceSheet* f = openSheet();
    ASSERT_TRUE(f);
    QPointer<frmBalanceSheet> sheet(f);
    EXPECT_EQ(f->windowTitle(), "Balance Sheet");
    EXPECT_EQ(f->txtUpto->text(), "31/03/2025") << "today";
    // Only the older button menu waits for the sheet; the main window never does.
    EXPECT_FALSE(buttonMenu->isEnabled());
    EXPECT_TRUE(mainWindow->isEnabled());
    SHOW_OR_SKIP(*f);

    ASSERT_EQ(focus(), f->txtUpto);
    press(Qt::Key_A, Qt::ControlModifier);
    type("30/04/2024");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->txtOpeningStock);
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(drawn(f, 12));
    EXPECT_EQ(f->grid().text(1, 2), "1250.00");
    EXPECT_EQ(f->grid().text(11, 2), "70410.00");

    // Down the rows to Cash-in-Hand and Enter: its group on the sheet's day.
    into(f->MSGrid);
    for (int i = 0; i < 12 && f->MSGrid->currentGridRow() != 6; ++i) press(Qt::Key_Down);
    ASSERT_EQ(f->grid().text(f->MSGrid->currentGridRow(), 3), "Cash-in-Hand");
    press(Qt::Key_Return);
    frmGroupWiseDetail* d = detail();
    ASSERT_TRUE(drawn(d, 5));
    QPointer<frmGroupWiseDetail> detailAlive(d);
    EXPECT_EQ(d->windowTitle(), "Group Heads");
    EXPECT_EQ(d->txtGroup->text(), "Cash-in-Hand");
    EXPECT_EQ(d->txtVdate->text(), "30/04/2024");
    EXPECT_EQ(shownRows(d->grid(), 6)[0], "CASH|CASH IN HAND|12000.00 Dr|1390.00|1500.00|11890.00 Dr");
    EXPECT_TRUE(f->isEnabled()) << "the sheet stays open and enabled";

    // Enter on the account: its ledger to the same day, closing as the row.
    show(*d);
    into(d->MSGrid);
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    ASSERT_EQ(d->MSGrid->currentGridRow(), 1);
    press(Qt::Key_Return);
    ASSERT_TRUE(ledgerDrawn());
    frmLedSchreen* l = ledger();
    EXPECT_EQ(l->Label1->text(), "CASH");
    EXPECT_EQ(l->txtAccount->text(), "CASH IN HAND");
    EXPECT_EQ(l->aFrom->text(), "01/04/2024");
    EXPECT_EQ(l->aUpto->text(), "30/04/2024");
    EXPECT_EQ(acc::MoneyBalanceText(acc::LedgerGridClosing(l->grid())), "11890.00 Dr");

    // Esc back through the three screens; the main window comes back last.
    QPointer<frmLedSchreen> ledgerAlive(l);
    show(*l);
    into(l->MSGrid);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return ledgerAlive.isNull(); }));
    show(*d);
    into(d->MSGrid);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return detailAlive.isNull(); }));
    EXPECT_FALSE(buttonMenu->isEnabled());
    EXPECT_TRUE(mainWindow->isEnabled());
    show(*f);
    into(f->txtUpto);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_TRUE(buttonMenu->isEnabled());
    EXPECT_TRUE(mainWindow->isEnabled());
}

TEST_F(BalanceSheetForms, OnlyAGroupsRowOpensItsDetail) {
    frmBalanceSheet* f = openSheet();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    f->cmdShow->click();
    ASSERT_TRUE(drawn(f, 12));
    // The profit, the closing stock, the balancing, the empty and the total rows.
    for (int row : {1, 8, 9, 10, 11}) {
        doubleClick(f->MSGrid, row);
        EXPECT_EQ(detail(), nullptr) << row;
    }
    doubleClick(f->MSGrid, 7);
    frmGroupWiseDetail* d = detail();
    ASSERT_TRUE(drawn(d, 6));
    EXPECT_EQ(d->txtGroup->text(), "Sundry Debtors");
    EXPECT_EQ(shownRows(d->grid(), 6),
              QStringList({"C001|RAVI TRADERS|5000.00 Dr|4720.00|1000.00|8720.00 Dr",
                           "C002|MEHTA & SONS|1200.00 Cr|690.00|590.00|1100.00 Cr",
                           "Total ||3800.00|5410.00|1590.00|7620.00 Dr", "|||||", "|||||"}));
    show(*d);
    for (int row : {3, 4, 5}) {
        doubleClick(d->MSGrid, row);
        EXPECT_EQ(ledger(), nullptr) << row;
    }
    doubleClick(d->MSGrid, 1);
    ASSERT_TRUE(ledgerDrawn());
    EXPECT_EQ(ledger()->aUpto->text(), "31/03/2025");
    EXPECT_EQ(acc::MoneyBalanceText(acc::LedgerGridClosing(ledger()->grid())), "8720.00 Dr");

    // A second group refills the same detail with nothing of the first.
    show(*f);
    doubleClick(f->MSGrid, 5);
    ASSERT_TRUE(drawn(d, 5));
    EXPECT_EQ(detail(), d);
    EXPECT_EQ(d->txtGroup->text(), "Bank Accounts");
    EXPECT_EQ(d->grid().text(1, 1), "BANK");
}

TEST_F(BalanceSheetForms, BadDatesFailuresAndExports) {
    frmBalanceSheet* f = openSheet();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    f->cmdShow->click();
    ASSERT_TRUE(drawn(f, 12));
    const QStringList shown = shownRows(f->grid(), 4);

    for (const char* day : {"31/13/2024", ""}) {
        SCOPED_TRACE(day);
        inst.prompts.shown.clear();
        fill(f->txtUpto, QString::fromLatin1(day));
        altKey(f, Qt::Key_S);
        ASSERT_EQ(inst.prompts.shown.size(), 1u);
        EXPECT_EQ(inst.prompts.shown[0].text, "Invalid Date !!");
        EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
        EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
        EXPECT_FALSE(f->running());
        EXPECT_EQ(shownRows(f->grid(), 4), shown);
    }

    // Typed stock values: a text that is no number is refused, nothing runs;
    // a number stands for the batches.
    f->txtUpto->setText("31/03/2025");
    inst.prompts.shown.clear();
    fill(f->txtOpeningStock, "12abc");
    altKey(f, Qt::Key_S);
    EXPECT_FALSE(inst.prompts.shown.empty());
    EXPECT_FALSE(f->running());
    EXPECT_EQ(shownRows(f->grid(), 4), shown);
    fill(f->txtOpeningStock, "0");
    fill(f->txtClosingStock, "5,000");
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(waitUntil([&] { return !f->running() && f->grid().text(8, 4) == "5000.00"; }));
    fill(f->txtClosingStock, "");
    f->cmdShow->click();
    ASSERT_TRUE(waitUntil([&] { return !f->running() && shownRows(f->grid(), 4) == shown; }));

    // A statement failing on the reader: the reason told; the rows shown
    // went once the new grid was being written, the headings stay.
    const QString headings = f->grid().heading(1) + f->grid().heading(3);
    f->txtUpto->setText("30/04/2024");
    inst.prompts.told.clear();
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("FROM Grp"))) throw DbError(QStringLiteral("disk gone"));
    });
    f->cmdShow->click();
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    Db::setStatementObserver({});
    EXPECT_EQ(inst.prompts.told, QStringList({"Error :disk gone"}));
    EXPECT_EQ(shownRows(f->grid(), 4), QStringList({"|||"}));
    EXPECT_EQ(f->grid().heading(1) + f->grid().heading(3), headings);
    f->txtUpto->setText("31/03/2025");
    f->cmdShow->click();
    ASSERT_TRUE(waitUntil([&] { return !f->running() && shownRows(f->grid(), 4) == shown; }));

    // The whole grid to a workbook.
    into(f->cmdExport);
    enterOnButton();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("B1"), "LIABILITIES");
    EXPECT_EQ(c.value("D1"), "ASSETS");
    EXPECT_EQ(c.value("B2"), "Profit & Losss A/c ");
    EXPECT_EQ(c.value("E9"), "12400");
    EXPECT_EQ(c.value("B12"), "Total");

    // The export folder's name taken by a file.
    ASSERT_TRUE(QDir(ExportFolder()).removeRecursively());
    QFile blocker(ExportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    inst.prompts.told.clear();
    into(f->cmdExport);
    enterOnButton();
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_EQ(shownRows(f->grid(), 4), shown);

    // The detail's menu item writes its grid the same way and tells the same.
    f->openGroupDetail(7);
    frmGroupWiseDetail* d = detail();
    ASSERT_TRUE(drawn(d, 6));
    inst.prompts.told.clear();
    d->ExportinExcel->trigger();
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :"));
    QFile::remove(ExportFolder());
    d->ExportinExcel->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(cells(opened[1]).value("C2"), "RAVI TRADERS");
}

TEST_F(BalanceSheetForms, BothScreensFitASmallScreen) {
    frmBalanceSheet* f = openSheet();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    f->cmdShow->click();
    ASSERT_TRUE(drawn(f, 12));
    EXPECT_EQ(LayoutProblems(f), QStringList());
    f->openGroupDetail(7);
    frmGroupWiseDetail* d = detail();
    ASSERT_TRUE(drawn(d, 6));
    EXPECT_EQ(LayoutProblems(d), QStringList());
}

}  // namespace
