// Every report screen opened from the main window as staff open it (the menus
// by keys, the button menu, the drill-downs) and closed by keys: the main
// window, its menus and the screen itself stay usable throughout, and nothing
// is left disabled once the screen is gone.
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>

#include "accounts/frmBalanceSheet.h"
#include "accounts/frmGroupWiseDetail.h"
#include "accounts/frmLedger1.h"
#include "common/clock.h"
#include "common/xlsx_numbers.h"
#include "db/database.h"
#include "form_keys.h"
#include "main_window_test_support.h"
#include "reports/report_grid_view_ui.h"
#include "reports/report_screen_ui.h"
#include "shell/first_window_ui.h"
#include "shell/frmMain.h"
#include "shell/menu_commands.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

class ReportScreensWalk : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        RegisterAllForms();
        w = openMain();
        ASSERT_TRUE(w);
        w->setWindowState(Qt::WindowNoState);
        w->resize(1366, 768);
        if (!show(*w)) GTEST_SKIP() << "no active window on this platform";
    }

    // The menu items from the top menu down to the item.
    static QList<const MenuItem*> pathTo(const QString& array, int index) {
        for (const MenuArray& parent : MenuArrays())
            for (const MenuItem& item : parent.items)
                if (item.command.kind == CommandKind::Submenu && item.command.submenu == array)
                    return pathTo(parent.name, item.index) << FindMenuItem(array, index);
        return {FindMenuItem(array, index)};
    }

    // Alt and the top menu's letter, the arrows down to each step (Right into
    // a submenu) and Enter on the item.
    void chooseByKeys(const QString& array, int index) {
        const QList<const MenuItem*> path = pathTo(array, index);
        QMenu* menu = nullptr;
        reactivate();
        for (const TopMenu& top : TopMenus())
            if (top.arrays.contains(path.first()->array)) {
                const QKeyCombination key = QKeySequence::mnemonic(top.caption)[0];
                QTest::keyClick(w, key.key(), key.keyboardModifiers());
                menu = w->topMenu(top.name);
            }
        ASSERT_TRUE(menu);
        for (int step = 0; step < path.size(); ++step) {
            ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
            QAction* target = w->menuItem(path[step]->array, path[step]->index);
            for (int i = 0; i < 60 && menu->activeAction() != target; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            ASSERT_EQ(menu->activeAction(), target) << path[step]->caption.toStdString();
            if (step + 1 < path.size()) {
                QTest::keyClick(menu, Qt::Key_Right);
                menu = target->menu();
            } else {
                QTest::keyClick(menu, Qt::Key_Return);
            }
        }
        settle();
        reactivate();
    }

    // The desktop gives the main window back its activation when a popup or
    // a closed screen leaves it; the offscreen platform does not.
    void reactivate() {
        if (w->isActiveWindow()) return;
        QApplication::setActiveWindow(w);
        waitUntil([this] { return w->isActiveWindow(); });
        settle();
    }

    // The window and its menus take keys: Alt+A opens the Account menu and
    // Escape leaves it again.
    void expectMainWindowUsable() {
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(w->menuBar()->isEnabled());
        EXPECT_TRUE(w->mdiArea()->isEnabled());
        QMenu* account = w->topMenu(QStringLiteral("Account"));
        QApplication::setActiveWindow(w);
        QTest::keyClick(w, Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(waitUntil([account] { return account->isVisible(); }));
        QTest::keyClick(account, Qt::Key_Escape);
        QTest::keyClick(w->menuBar(), Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([account] { return !account->isVisible(); }));
        settle();
        reactivate();
    }

    // The screen is open inside the main window, takes the cursor and is not
    // held disabled by anything around it.
    void expectUsableInside(QWidget* screen) {
        ASSERT_TRUE(screen);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(w->menuBar()->isEnabled());
        EXPECT_TRUE(screen->isEnabled());
        EXPECT_TRUE(screen->isVisible());
        EXPECT_TRUE(w->isAncestorOf(screen));
        waitUntil([screen] { return focus() && (focus() == screen || screen->isAncestorOf(focus())); });
        EXPECT_TRUE(focus() && (focus() == screen || screen->isAncestorOf(focus())))
            << "the cursor is in " << focusName().toStdString();
    }

    // Escape, or the document window's close key where Escape is not the
    // screen's way out; false when the screen is still open. A screen that
    // closes does so at once.
    bool closeByKeys(const QString& form) {
        FormManager& forms = FormManager::instance();
        QWidget* screen = forms.find(form);
        if (!screen) return true;
        const auto inside = [screen] { return focus() && (focus() == screen || screen->isAncestorOf(focus())); };
        if (!inside()) into(screen);
        inst->prompts.answers.assign(3, Answer::Yes);
        press(Qt::Key_Escape);
        if (!forms.find(form)) {
            reactivate();
            return true;
        }
        if (!inside()) into(screen);
        press(Qt::Key_F4, Qt::ControlModifier);
        if (!forms.find(form)) {
            reactivate();
            return true;
        }
        return false;
    }

    frmmainho* w = nullptr;
};

// The report items of the menus: the Account menu's reports and everything
// under Report, and the HO menu's reports over all companies.
QList<const MenuItem*> reportItems() {
    QStringList arrays = {"REPORT_MENU"};
    for (int i = 0; i < arrays.size(); ++i)
        for (const MenuItem& item : FindMenuArray(arrays[i])->items)
            if (item.command.kind == CommandKind::Submenu) arrays << item.command.submenu;
    QList<const MenuItem*> items;
    for (const MenuItem& item : FindMenuArray("ACCOUNT_MENU")->items)
        if (item.index >= 7) items << &item;
    for (const QString& a : arrays)
        for (const MenuItem& item : FindMenuArray(a)->items)
            if (item.command.kind == CommandKind::OpenForm) items << &item;
    for (const MenuItem& item : FindMenuArray("HO_MENU")->items)
        if (item.index >= 8) items << &item;
    return items;
}

}  // namespace

// The balance sheet from the Account menu by keys closes by Escape and leaves
// the main window as usable as before.
TEST_F(ReportScreensWalk, BalanceSheetByKeysClosesByEscapeLeavingTheMainWindowUsable) {
    chooseByKeys("ACCOUNT_MENU", 14);
    auto* sheet = qobject_cast<frmBalanceSheet*>(FormManager::instance().find("frmBalanceSheet"));
    ASSERT_TRUE(sheet);
    expectUsableInside(sheet);
    EXPECT_TRUE(sheet->cmdClose->isEnabled());
    EXPECT_EQ(focus(), sheet->txtUpto);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([] { return !FormManager::instance().find("frmBalanceSheet"); }));
    expectMainWindowUsable();
}

TEST_F(ReportScreensWalk, EveryReportScreenFromTheMenusByKeys) {
    QStringList notClosed;
    int walked = 0;
    for (const MenuItem* item : reportItems()) {
        const QString form = item->command.opening.form;
        SCOPED_TRACE(QStringLiteral("%1(%2) %3").arg(item->array).arg(item->index).arg(form).toStdString());
        inst->prompts.answers.clear();
        chooseByKeys(item->array, item->index);
        QWidget* screen = FormManager::instance().find(form);
        ASSERT_TRUE(screen);
        expectUsableInside(screen);
        if (!closeByKeys(form)) {
            notClosed << form;
            FormManager::instance().close(form);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(FormManager::instance().openForms() == QStringList{"frmmainho"})
            << FormManager::instance().openForms().join(' ').toStdString();
        ++walked;
    }
    EXPECT_GE(walked, 60);
    EXPECT_TRUE(notClosed.isEmpty()) << notClosed.join(' ').toStdString();
    expectMainWindowUsable();
}

// The button menu's report buttons, each pressed by keys: the older button
// menu may wait for the screen (the monthly sheets hold it), the main window
// never does, and the button menu is usable again once the screen is closed.
TEST_F(ReportScreensWalk, EveryReportScreenFromTheButtonMenu) {
    chooseByKeys(kButtonMenuArray, 0);
    auto* buttons = qobject_cast<frmMain*>(FormManager::instance().find("frmMain"));
    ASSERT_TRUE(buttons);
    expectUsableInside(buttons);
    const struct {
        const char* frame;  // the frame button that shows the report's frame, or ""
        const char* button;
    } kReports[] = {
        {"cmdAccount", "cmdGroupTrialBalance"},  {"cmdAccount", "cmdTrialBalance"},
        {"cmdAccount", "cmdLeger"},              {"cmdReport", "Command12"},
        {"cmdReport", "frmLoyalityReport"},      {"cmdReport", "cmdCustomizeReports"},
        {"cmdReport", "cmdProductQuery"},        {"cmdReport", "Command1"},
        {"cmdReport", "cmdDatewiseSale"},        {"cmdReport", "cmdCustomerwiseSale"},
        {"cmdReport", "cmdStockInHand"},         {"cmdReport", "cmdPurSaleReport"},
        {"cmdReport", "cmdCompanywiseSale"},     {"cmdReport", "cmdSalemanWiseSale"},
        {"cmdReport", "cmdItemDatewiseSale"},    {"cmdReport", "Command4"},
        {"cmdReport", "cmdBillWiseProfit"},      {"", "cmdPerformaSale"},
        {"", "cmdPurPerforma"},                  {"", "cmdDailySalePurchase"},
        {"", "cmdDumpItems"},                    {"", "cmdFastMoving"},
        {"", "cmdItemWisePurchase"},             {"", "cmdItemWiseSale"},
        {"", "cmdProfitReport"},                 {"", "cmdPurchasesheet"},
        {"", "cmdSaleSheet"},                    {"", "cmdTaxReport"},
        {"", "cmdStkSearch"},                    {"", "cmdMonthlyStock"},
        {"", "cmdStock"},                        {"", "Command3"},
    };
    QStringList notClosed;
    for (const auto& r : kReports) {
        SCOPED_TRACE(r.button);
        const MenuButton* def = nullptr;
        for (const MenuButton& b : ButtonMenuButtons())
            if (b.name == QLatin1String(r.button)) def = &b;
        ASSERT_TRUE(def);
        const QString form = def->command.opening.form;
        // Back to the first frame, then on to the report's frame.
        for (const char* back : {"cmdBack", "Command2"})
            if (buttons->button(back)->isVisible()) {
                into(buttons->button(back));
                press(Qt::Key_Space);
            }
        if (*r.frame) {
            into(buttons->button(r.frame));
            press(Qt::Key_Space);
        }
        QPushButton* b = buttons->button(r.button);
        ASSERT_TRUE(b->isVisible() && b->isEnabled());
        into(b);
        press(Qt::Key_Space);
        QWidget* screen = FormManager::instance().find(form);
        ASSERT_TRUE(screen) << form.toStdString();
        expectUsableInside(screen);
        if (!closeByKeys(form)) {
            notClosed << form;
            FormManager::instance().close(form);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(buttons->isEnabled()) << "the button menu stays held after " << form.toStdString();
    }
    EXPECT_TRUE(notClosed.isEmpty()) << notClosed.join(' ').toStdString();
    expectMainWindowUsable();
}

// The balance sheet's drill-down to a group and on to an account's ledger,
// and the button menu's ledger to the same ledger screen, all by keys: every
// screen on the way stays usable and Escape leads back to a usable window.
TEST_F(ReportScreensWalk, DrillDownsFromTheBalanceSheetAndTheLedger) {
    gCompanyConn.exec("DELETE FROM Head WHERE AcNo = ?", {"WALK01"});
    gCompanyConn.exec("INSERT INTO Head (AcNo, AcName, GName, Dr, Cr) VALUES (?, ?, ?, ?, ?)",
                      {"WALK01", "WALK CASH", "Cash-in-Hand", 500, 0});

    chooseByKeys("ACCOUNT_MENU", 14);
    auto* sheet = qobject_cast<frmBalanceSheet*>(FormManager::instance().find("frmBalanceSheet"));
    ASSERT_TRUE(sheet);
    expectUsableInside(sheet);
    into(sheet->cmdShow);
    press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([sheet] { return !sheet->running() && sheet->grid().rowCount() > 4; }));
    into(sheet->MSGrid);
    for (int i = 0; i < 20 && sheet->grid().text(sheet->MSGrid->currentGridRow(), 3) != "Cash-in-Hand"; ++i)
        press(Qt::Key_Down);
    ASSERT_EQ(sheet->grid().text(sheet->MSGrid->currentGridRow(), 3), "Cash-in-Hand");
    press(Qt::Key_Return);
    auto* detail = qobject_cast<frmGroupWiseDetail*>(FormManager::instance().find("frmGroupWiseDetail"));
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([detail] { return !detail->running() && detail->grid().rowCount() > 2; }));
    expectUsableInside(detail);
    EXPECT_TRUE(sheet->isEnabled()) << "the sheet stays open and enabled";
    into(detail->MSGrid);
    for (int i = 0; i < 10 && detail->grid().text(detail->MSGrid->currentGridRow(), 1) != "WALK01"; ++i)
        press(Qt::Key_Down);
    ASSERT_EQ(detail->grid().text(detail->MSGrid->currentGridRow(), 1), "WALK01");
    press(Qt::Key_Return);
    QWidget* ledger = FormManager::instance().find("frmLedSchreen");
    expectUsableInside(ledger);
    for (const char* form : {"frmLedSchreen", "frmGroupWiseDetail", "frmBalanceSheet"})
        EXPECT_TRUE(closeByKeys(form)) << form;
    expectMainWindowUsable();

    // The button menu's Party Ledger: the account by name, Ok, its ledger.
    chooseByKeys(kButtonMenuArray, 0);
    auto* buttons = qobject_cast<frmMain*>(FormManager::instance().find("frmMain"));
    ASSERT_TRUE(buttons);
    into(buttons->button("cmdAccount"));
    press(Qt::Key_Space);
    into(buttons->button("cmdLeger"));
    press(Qt::Key_Space);
    auto* pick = qobject_cast<frmLedger1*>(FormManager::instance().find("frmLedger1"));
    ASSERT_TRUE(pick);
    expectUsableInside(pick);
    fill(pick->aAcName, "WALK CASH");
    into(pick->cmdOk);
    press(Qt::Key_Space);
    ledger = FormManager::instance().find("frmLedSchreen");
    expectUsableInside(ledger);
    for (const char* form : {"frmLedSchreen", "frmLedger1"}) EXPECT_TRUE(closeByKeys(form)) << form;
    EXPECT_TRUE(buttons->isEnabled());
    expectMainWindowUsable();
}

namespace {

// What a workbook does wrong with figures: a figure written as text, or a
// number written with a binary tail ("99.93000000000001").
QStringList figureFaults(const QString& path) {
    static const QRegularExpression figure(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
    QStringList faults;
    const XlsxBook book = xlsxBook(path);
    for (const QString& name : book.sheets) {
        const XlsxSheet sheet = xlsxSheet(path, name);
        for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
            const XlsxCell& c = it.value();
            if (c.type == QLatin1String("s") && figure.match(c.value).hasMatch())
                faults << QStringLiteral("%1!%2 \"%3\" as text").arg(name, it.key(), c.value);
            if (c.type == QLatin1String("n") &&
                ShortestNumberText(c.value.toLatin1()) != c.value.toLatin1())
                faults << QStringLiteral("%1!%2 %3").arg(name, it.key(), c.value);
        }
    }
    return faults;
}

// The export of a screen: its popup's Export, else a button that exports.
bool startExport(QWidget* screen) {
    if (auto* report = qobject_cast<ReportScreen*>(screen); report && report->mnuExport) {
        report->mnuExport->trigger();
        return true;
    }
    for (QPushButton* b : screen->findChildren<QPushButton*>()) {
        const QString caption = b->text().remove(QLatin1Char('&')).trimmed();
        if (b->isEnabled() && (caption.compare(QLatin1String("Export"), Qt::CaseInsensitive) == 0 ||
                               caption.contains(QLatin1String("Excel"), Qt::CaseInsensitive))) {
            b->click();
            return true;
        }
    }
    return false;
}

}  // namespace

// Every report screen of the menus that exports, shown over a day of figures
// (a bill, its ledger rows, a credit balance) and exported: each figure goes
// out as a number, written as the figure it is.
TEST_F(ReportScreensWalk, EveryReportsExportWritesFiguresAsNumbers) {
    const Db& db = gCompanyConn;
    const QVariant day = SqlDateParam(Today());
    db.exec(
        "INSERT INTO Head (AcNo, AcName, GName, Dr, Cr) VALUES ('WALK01', 'WALK CASH', "
        "'Cash-in-Hand', 500.25, 0), ('WALK02', 'WALK PARTY', 'Sundry Debtors', 0, 99.93)");
    db.exec(
        "INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Samt, Bamt, CGSTAMT, SGSTAMT, "
        "TaxAmt) VALUES ('S000000001', 'S', ?, 'WALK02', 'WALK PARTY', 999.3, 1119.22, 59.96, "
        "59.96, 119.92)",
        {day});
    db.exec(
        "INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, Acno, Acname, ICode, Iname, Qnty, Rate, "
        "Total, TaxValue, CGSTRATE, CGSTAMT, SGSTRATE, SGSTAMT, COUNTERNO) VALUES ('S', "
        "'S000000001', 'S', ?, 'WALK02', 'WALK PARTY', 'W1', 'WALK ITEM', 10, 99.93, 999.3, "
        "999.3, 6, 59.96, 6, 59.96, 'B')",
        {day});
    db.exec(
        "INSERT INTO LedTbl (Vno, Billno, Vdate, Acno, Name, Sacno, SAcName, DrAmt, CrAmt, "
        "Sts) VALUES ('S000000001', 'S000000001', ?, 'WALK02', 'WALK PARTY', 'WALK01', "
        "'WALK CASH', 1119.22, 0, 'S'), ('S000000001', 'S000000001', ?, 'WALK01', "
        "'WALK CASH', 'WALK02', 'WALK PARTY', 0, 1119.22, 'S')",
        {day, day});
    QStringList exported;
    SetOpenDocumentHook([&exported](const QString& target) {
        exported << target;
        return true;
    });
    QStringList faults, shown;
    for (const MenuItem* item : reportItems()) {
        const QString form = item->command.opening.form;
        inst->prompts.answers.assign(5, Answer::Yes);
        QWidget* screen = FormManager::instance().open(item->command.opening);
        if (!screen) continue;
        settle();
        if (auto* report = qobject_cast<ReportScreen*>(screen); report && report->cmdShow) {
            report->Show();
            waitUntil([report] { return !report->running(); });
        }
        const qsizetype before = exported.size();
        if (startExport(screen)) settle();
        if (exported.size() > before && exported.last().endsWith(QLatin1String(".xlsx"))) {
            shown << form;
            for (const QString& f : figureFaults(exported.last())) faults << form + ": " + f;
        }
        FormManager::instance().close(form);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SetOpenDocumentHook({});
    EXPECT_GE(shown.size(), 10) << shown.join(' ').toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}
