// The two GSTR-3B screens driven by keys as staff do: the period or the
// month chosen, Show, the grid read back, Export, a refused date, Esc.
#include "gst/frmGSTR3B.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "common/clock.h"
#include "common/grid_export.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "gst/frmGSTR3BII.h"
#include "gst_april_fixture.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "shell/gst_forms_ui.h"
#include "shell/menu_commands.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using namespace form_keys;

struct Gstr3bScreens : GstAprilFixture {
    ScopedClock clock{QDateTime(QDate(2025, 1, 10), QTime(10, 0))};
    QStringList opened;
    QPointer<QWidget> form;

    void SetUp() override {
        GstAprilFixture::SetUp();
        gCompanyConn = db;
        gAppFolder = inst.folder();
        gFinYearFrom = QDate(2024, 4, 1);
        RegisterGstForms();
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        delete form.data();
        SetOpenDocumentHook({});
        gFinYearFrom = QDate();
        gCompanyConn = Db();
    }

    frmGSTR3BII* summaryFromMenu() {
        const MenuItem* m = FindMenuItem(QStringLiteral("MENU_REPORT_TAX"), 6);
        if (!m) return nullptr;
        EXPECT_EQ(m->caption, "GSTR-3B");
        auto* f = qobject_cast<frmGSTR3BII*>(FormManager::instance().open(m->command.opening));
        form = f;
        return f;
    }
    frmGSTR3B* monthGrid() {
        auto* f =
            qobject_cast<frmGSTR3B*>(FormManager::instance().open(QStringLiteral("frmGSTR3B")));
        form = f;
        return f;
    }
    // Enter on the focused button; waits for the grid.
    static bool showByEnter(ReportScreen& f) {
        bool shown = false;
        auto c = QObject::connect(&f, &ReportScreen::reportShown, [&] { shown = true; });
        press(Qt::Key_Return);
        const bool ok = waitUntil([&] { return shown; });
        QObject::disconnect(c);
        return ok;
    }
    // The export folder's name taken by a file: the next export fails.
    static void blockExports() {
        QDir(ExportFolder()).removeRecursively();
        QFile blocker(ExportFolder());
        blocker.open(QIODevice::WriteOnly);
    }
};

TEST_F(Gstr3bScreens, SummaryByKeysThenARefusedDateThenEscape) {
    frmGSTR3BII* f = summaryFromMenu();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "frmGSTR3B (format-2)");
    EXPECT_EQ(f->txtFrom->text(), "01/04/2024");
    EXPECT_EQ(f->txtUpto->text(), "10/01/2025");
    EXPECT_EQ(f->Command1->text().remove(u'&'), "Show");
    EXPECT_EQ(f->Command2->text().remove(u'&'), "Export");
    EXPECT_EQ(f->Command3->text().remove(u'&'), "Exit");
    EXPECT_EQ(f->pb1->objectName(), "pb1");
    EXPECT_EQ(f->Frame2->objectName(), "Frame2");
    EXPECT_EQ(f->MSGrid->objectName(), "MSGRID");
    EXPECT_EQ(f->grid().text(5, 1), "") << "empty until Show";
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(focus(), f->txtFrom);

    ASSERT_TRUE(enterUntil(f->Command1, {{"txtFrom", "01/04/2024"}, {"txtUpto", "30/04/2024"}}));
    ASSERT_TRUE(showByEnter(*f));
    EXPECT_EQ(f->txtUpto->text(), "30/04/2024");
    const ReportGrid& g = f->grid();
    ASSERT_EQ(g.rowCount(), 25);
    EXPECT_EQ(g.text(5, 2), "519995.24");
    EXPECT_EQ(g.text(7, 7), "12740");
    EXPECT_EQ(g.text(11, 7), "38867.76");
    EXPECT_EQ(g.text(22, 7), "228");
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();

    // A date that is none is refused, naming the box; the grid stays.
    fill(f->txtUpto, "31/02/2024");
    into(f->Command1);
    enterOnButton();
    EXPECT_FALSE(f->running());
    EXPECT_FALSE(inst.prompts.shown.empty()) << "the box says why";
    EXPECT_EQ(f->grid().text(5, 2), "519995.24");

    fill(f->txtUpto, "30/04/2024");
    into(f->MSGrid);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return form.isNull(); })) << "Esc leaves the screen";
}

TEST_F(Gstr3bScreens, SummaryExportWritesTheShownGridOrTellsWhy) {
    frmGSTR3BII* f = summaryFromMenu();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(enterUntil(f->Command1, {{"txtFrom", "01/04/2024"}, {"txtUpto", "30/04/2024"}}));
    ASSERT_TRUE(showByEnter(*f));
    into(f->Command2);
    enterOnButton();
    ASSERT_EQ(opened.size(), 1);
    // Grid row r, column c in sheet row r + 1, column c + 1.
    const QMap<QString, QString> c = cells(opened[0]);
    const QMap<QString, QString> want{{"B2",
                                       "Details of Outward Supplies and inward supplies "
                                       "liable to reverse charge"},
                                      {"B5", "Nature of Supplies"},
                                      {"H5", "Total Tax Amount"},
                                      {"B6", "(a) Local Sales"},
                                      {"C6", "519995.24"},
                                      {"G6", "0"},
                                      {"H6", "26127.76"},
                                      {"D8", "12740"},
                                      {"C10", "300"},
                                      {"B23", "Total Input Tax Credit"},
                                      {"H23", "228"}};
    for (auto it = want.begin(); it != want.end(); ++it)
        EXPECT_EQ(c.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_FALSE(c.contains("D6")) << "the local row shows no IGST";
    // Amounts are numbers shown as the grid shows them.
    const XlsxCell amount = xlsxSheet(opened[0], "Sheet1").cells.value("D8");
    EXPECT_EQ(amount.type, "n");
    EXPECT_EQ(amount.format, "0.00");

    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));
    inst.prompts.told.clear();
    blockExports();
    into(f->Command2);
    enterOnButton();
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_EQ(f->grid().text(5, 2), "519995.24") << "the screen stays as it was";
}

// The rows shown went once the new grid was being written (never both
// grids whole at once); the headings stay.
TEST_F(Gstr3bScreens, AFailingStatementTellsWhyAndLeavesTheHeadings) {
    frmGSTR3BII* f = summaryFromMenu();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(enterUntil(f->Command1, {{"txtFrom", "01/04/2024"}, {"txtUpto", "30/04/2024"}}));
    ASSERT_TRUE(showByEnter(*f));
    ASSERT_EQ(f->grid().text(22, 7), "228");
    const ReportGrid before = f->grid();
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("Purr"))) throw DbError(QStringLiteral("disk on fire"));
    });
    into(f->Command1);
    press(Qt::Key_Return);
    const bool ended = waitUntil([&] { return !f->running(); });
    Db::setStatementObserver(nullptr);
    ASSERT_TRUE(ended);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_TRUE(inst.prompts.told[0].contains("disk on fire"));
    EXPECT_EQ(f->grid().rowCount(), 2);
    EXPECT_EQ(f->grid().text(1, 1), "");
    for (int c = 0; c < before.colCount(); ++c) EXPECT_EQ(f->grid().heading(c), before.heading(c)) << c;
}

TEST_F(Gstr3bScreens, MonthGridNothingChosenThenAprilByKeys) {
    frmGSTR3B* f = monthGrid();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "GSTR-3B");
    EXPECT_EQ(f->Command1->text(), "Show");
    EXPECT_EQ(f->Command2->text(), "Export");
    EXPECT_EQ(f->Command3->text(), "Exit");
    EXPECT_EQ(f->pb1->objectName(), "pb1");
    QStringList years, months;
    for (int i = 0; i < f->txtyear->count(); ++i) years << f->txtyear->itemText(i);
    for (int i = 0; i < f->txtMonth->count(); ++i) months << f->txtMonth->itemText(i);
    EXPECT_EQ(years, (QStringList{"2024", "2025"}));
    EXPECT_EQ(months, (QStringList{"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"}));
    EXPECT_EQ(f->txtyear->currentIndex(), -1);
    EXPECT_EQ(f->txtMonth->currentIndex(), -1);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(focus(), f->txtyear);

    // Nothing chosen: the rows with zeros.
    ASSERT_TRUE(enterUntil(f->Command1));
    ASSERT_TRUE(showByEnter(*f));
    ASSERT_EQ(f->grid().rowCount(), 50);
    EXPECT_EQ(f->grid().text(4, 2), "0.00");
    EXPECT_EQ(f->grid().text(6, 2), "0.00");
    EXPECT_EQ(f->grid().text(4, 6), "0");

    into(f->txtyear);
    type("2024");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->txtMonth);
    type("Apr");
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->Command1);
    EXPECT_EQ(f->txtyear->currentText(), "2024");
    EXPECT_EQ(f->txtMonth->currentText(), "April");
    ASSERT_TRUE(showByEnter(*f));
    const ReportGrid& g = f->grid();
    EXPECT_EQ((QStringList{g.text(4, 2), g.text(4, 3), g.text(4, 4), g.text(4, 5), g.text(4, 6)}),
              (QStringList{"771995.24", "12740.00", "13063.88", "13063.88", "0"}));
    EXPECT_EQ(g.text(5, 2), "0.00");
    EXPECT_EQ(g.text(6, 2), "300.00");
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();

    into(f->MSGrid);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return form.isNull(); })) << "Esc leaves the screen";
}

TEST_F(Gstr3bScreens, MonthGridExportWritesTheShownGridOrTellsWhy) {
    frmGSTR3B* f = monthGrid();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    f->txtyear->setCurrentText(QStringLiteral("2024"));
    f->txtMonth->setCurrentText(QStringLiteral("April"));
    into(f->Command1);
    ASSERT_TRUE(showByEnter(*f));
    into(f->Command2);
    enterOnButton();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    const QMap<QString, QString> want{
        {"B5", "( a) Outward taxable supplies (other than zero rated, nil rated and exempted)"},
        {"C5", "771995.24"},
        {"C7", "300"},
        {"G7", "0"},
        {"J40", "Late Fee"},
        {"B49", "TSC"}};
    for (auto it = want.begin(); it != want.end(); ++it)
        EXPECT_EQ(c.value(it.key()), it.value()) << it.key().toStdString();

    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));
    inst.prompts.told.clear();
    blockExports();
    into(f->Command2);
    enterOnButton();
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
}

TEST_F(Gstr3bScreens, BothFitASmallScreen) {
    frmGSTR3BII* s = summaryFromMenu();
    ASSERT_TRUE(s);
    SHOW_OR_SKIP(*s);
    ASSERT_TRUE(enterUntil(s->Command1, {{"txtFrom", "01/04/2024"}, {"txtUpto", "30/04/2024"}}));
    ASSERT_TRUE(showByEnter(*s));
    EXPECT_EQ(LayoutProblems(s), QStringList());
    delete s;

    frmGSTR3B* m = monthGrid();
    ASSERT_TRUE(m);
    SHOW_OR_SKIP(*m);
    m->txtMonth->setCurrentText(QStringLiteral("September"));
    into(m->Command1);
    ASSERT_TRUE(showByEnter(*m));
    EXPECT_EQ(LayoutProblems(m), QStringList());
}

}  // namespace
