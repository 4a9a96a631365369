// The report screens' widgets: the grid model and view, the chart, the
// opener guard and the screen frame with its loader run on the reader.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QDeadlineTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>

#include "common/clock.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "printing/report_stream.h"
#include "reports/report_chart_ui.h"
#include "reports/report_grid_view_ui.h"
#include "reports/report_screen_ui.h"
#include "schema/schema_engine.h"
#include "test_env.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"

namespace {

// Three rows and a totals row, as a loader leaves them.
ReportGrid screenTestGrid(const QString& first = QStringLiteral("ALPHA")) {
    // Row 0 holds the headings and column 0 is hidden. clear() leaves one blank row below the
    // headings, which the first appendRow() fills, so the names stand in rows 1 to 3 and the
    // totals in row 4.
    ReportGrid g;
    g.clear(2, 4);
    g.hideColumn(0);
    g.column(1).width = 1500;
    g.column(2).width = 1200;
    g.column(3).width = 900;
    g.column(3).align = CellAlign::Centre;
    g.setHeadings({QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Mark")}, 1);
    for (const auto& [name, amount] : {std::pair{first, 10.5}, {QStringLiteral("BETA"), 20.0},
                                       {QStringLiteral("GAMMA"), 30.25}}) {
        const int r = g.appendRow({name});
        g.setNumber(r, 2, amount);
        g.setText(r, 3, QStringLiteral("x"));
    }
    TotalsSpec t;
    t.label = QStringLiteral("Total ");
    // Adds up column 2 only: 10.50 + 20.00 + 30.25 = 60.75.
    t.sums = {{2, TotalRule::Money}};
    // The style covers columns 1 to 3, so the totals row is coloured throughout, also where
    // nothing is summed.
    t.styleFrom = 1;
    t.styleTo = 3;
    t.italic = true;
    t.back = CellColour{100, 255, 255};
    AddTotalsRow(g, t);
    return g;
}

// The model leaves out the heading row, so row r of the grid is row r - 1 of the model. The cells
// are read through the model's roles, as the view reads them.
TEST(ReportGridView, ShowsRowZeroAsHeadingsAndEachCellsFormat) {
    ReportGridView view;
    ReportGrid g = screenTestGrid();
    // Only the font size of row 2, column 1 changes; its neighbour in column 2 stays plain and is
    // checked for that below.
    g.styleRow(2, 1, 1, false, false, std::nullopt, 14);
    g.setAlign(1, 1, CellAlign::Right);
    view.setGrid(g);
    const ReportGridModel* m = view.reportModel();

    ASSERT_EQ(m->rowCount(), 4);  // three rows and the totals row
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Amount");
    EXPECT_TRUE(view.isColumnHidden(0));
    // The grid keeps widths in twips and the view in pixels, so the loader's width is divided on
    // the way.
    EXPECT_EQ(view.columnWidth(1), 1500 / kTwipsPerPixel);
    EXPECT_EQ(view.columnWidth(3), 900 / kTwipsPerPixel);

    const auto at = [&](int gridRow, int col, int role) { return m->data(m->index(gridRow - 1, col), role); };
    EXPECT_EQ(at(1, 1, Qt::DisplayRole).toString(), "ALPHA");
    EXPECT_EQ(at(1, 2, Qt::DisplayRole).toString(), "10.50");
    EXPECT_EQ(at(4, 1, Qt::DisplayRole).toString(), "Total ");
    EXPECT_EQ(at(4, 2, Qt::DisplayRole).toString(), "60.75");

    const auto align = [&](int gridRow, int col) {
        // The role also carries vertical flags; masked off, only left, right or centre is
        // compared.
        return Qt::Alignment(at(gridRow, col, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    };
    // A cell's or a column's own alignment goes before the default, which is left for a text and
    // right for a number.
    struct AlignCase {
        int row, col;
        Qt::Alignment expected;
    } aligns[] = {{1, 1, Qt::AlignRight},     // the cell's own
                  {2, 1, Qt::AlignLeft},      // a text
                  {2, 2, Qt::AlignRight},     // a number
                  {2, 3, Qt::AlignHCenter}};  // the column's
    for (const AlignCase& c : aligns) EXPECT_EQ(align(c.row, c.col), c.expected) << c.row << "," << c.col;

    // Plain cells take the view's font and background.
    EXPECT_FALSE(at(2, 2, Qt::FontRole).isValid());
    // An invalid value makes Qt fall back on the view's own setting, so plain cells need no font
    // or brush of their own.
    EXPECT_FALSE(at(2, 2, Qt::BackgroundRole).isValid());
    EXPECT_DOUBLE_EQ(at(2, 1, Qt::FontRole).value<QFont>().pointSizeF(), 14);
    for (int col = 1; col <= 3; ++col) {
        const QFont f = at(4, col, Qt::FontRole).value<QFont>();
        EXPECT_TRUE(f.bold() && f.italic()) << col;
        EXPECT_EQ(at(4, col, Qt::BackgroundRole).value<QBrush>().color(), QColor(100, 255, 255)) << col;
    }
    EXPECT_DOUBLE_EQ(view.font().pointSizeF(), g.fontSize);
}

// ZETA stands first although it sorts last by name, so a click on the heading that sorted the rows
// would put BETA on top.
TEST(ReportGridView, KeepsTheLoadersOrder) {
    ReportGridView view;
    view.setGrid(screenTestGrid(QStringLiteral("ZETA")));
    view.resize(600, 300);
    view.show();
    // Column 0 is hidden, so the click goes to column 1, the first one that can be seen.
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(view.horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_FALSE(view.isSortingEnabled());
    EXPECT_EQ(view.model()->index(0, 1).data().toString(), "ZETA");
    EXPECT_EQ(view.model()->index(1, 1).data().toString(), "BETA");
}

// The signals speak in rows of the grid, not of the model: Enter on model row 1 has to tell 2, and
// a double click on model row 2 has to tell 3.
TEST(ReportGridView, EnterAndDoubleClickActivateTheRowRightButtonAsksForThePopup) {
    ReportGridView view;
    view.setGrid(screenTestGrid());
    view.resize(600, 300);
    SHOW_OR_SKIP(view);
    QSignalSpy activated(&view, &ReportGridView::rowActivated);
    QSignalSpy popup(&view, &ReportGridView::popupRequested);
    QSignalSpy escape(&view, &ReportGridView::escapePressed);

    view.setFocus();
    view.setCurrentIndex(view.model()->index(1, 1));
    form_keys::press(Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    // takeFirst() also empties the spy, so the next size check counts the double click alone.
    EXPECT_EQ(activated.takeFirst().at(0).toInt(), 2);

    const QRect third = view.visualRect(view.model()->index(2, 1));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, third.center());
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.takeFirst().at(0).toInt(), 3);
    // Below the last row: nothing to open.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, view.viewport()->height() - 2));
    EXPECT_EQ(activated.size(), 0);

    // Pressing the button is enough; the popup does not wait for its release.
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, third.center());
    EXPECT_EQ(popup.size(), 1);
    form_keys::press(Qt::Key_Escape);
    EXPECT_EQ(escape.size(), 1);
}

// A large grid must open and scroll to its end without losing rows to a limit on the way.
TEST(ReportGridView, AHundredThousandRowsShowWhole) {
    ReportGrid g(2, 3);
    g.setHeadings({QStringLiteral("No"), QStringLiteral("Amount")}, 1);
    constexpr int kRows = 100000;
    // One heading row, 100000 filled rows and a blank last one. The model leaves out the heading
    // and so has 100001.
    g.setRows(kRows + 2);
    for (int r = 1; r <= kRows; ++r) {
        g.setText(r, 1, QString::number(r));
        g.setNumber(r, 2, r * 0.5);
    }
    ReportGridView view;
    view.resize(600, 400);
    view.setGrid(std::move(g));
    view.show();
    view.scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.model()->rowCount(), kRows + 1);
    const QModelIndex last = view.indexAt(QPoint(5, view.viewport()->height() - 2));
    ASSERT_TRUE(last.isValid());
    // The bottom line on show is either the last filled row, 99999 in the model, or the blank one
    // after it.
    EXPECT_GE(last.row(), kRows - 1);
    // Model row 99999 is grid row 100000, and 100000 * 0.5 gives 50000.00.
    EXPECT_EQ(view.model()->index(kRows - 1, 2).data().toString(), "50000.00");
}

TEST(ReportChart, OneBarPerPointAndNoneLeavesItEmpty) {
    ReportChart chart;
    // A negative amount and a zero each keep a bar, so the bars stay in step with the month names
    // below them.
    chart.setPoints({QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun")}, {1180, -200.01, 0});
    ASSERT_EQ(chart.barSet()->count(), 3);
    EXPECT_DOUBLE_EQ(chart.barSet()->at(1), -200.01);
    EXPECT_EQ(chart.categoryAxis()->categories(), QStringList({"Apr", "May", "Jun"}));

    // A report without rows has to clear the old bars and their names together, or the last report
    // would seem to be still there.
    chart.setPoints({}, {});
    EXPECT_EQ(chart.barSet()->count(), 0);
    EXPECT_TRUE(chart.categoryAxis()->categories().isEmpty());

    chart.resize(300, 200);
    chart.show();
    QSignalSpy popup(&chart, &ReportChart::popupRequested);
    QTest::mousePress(chart.viewport(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(popup.size(), 1);
}

// A screen with every part, running whatever loader the test gives it.
class ProbeReportScreen : public ReportScreen {
public:
    explicit ProbeReportScreen(ReportScreenControls parts = {})
        : ReportScreen(QStringLiteral("frmProbeReport"), QStringLiteral("Probe report")) {
        // Most tests keep the screen on the stack, where deleting it on close would be an error.
        // The tests that create it with new for closing switch the attribute on again.
        setAttribute(Qt::WA_DeleteOnClose, false);
        buildControls(parts);
        cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
        // Registered as an output control, the button is disabled while a loader runs, as Show is.
        addOutputControls({cmdPrint});
        auto* v = new QVBoxLayout(this);
        // F1 exists only when the parts ask for it and then already holds the dates and the Show
        // button; otherwise they are laid out here one by one.
        if (F1) {
            v->addWidget(F1);
        } else {
            auto* top = new QHBoxLayout;
            for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto, cmdShow})
                top->addWidget(w);
            v->addLayout(top);
        }
        v->addWidget(cmdPrint);
        v->addWidget(progressRow);
        v->addWidget(MSGrid, 1);
        resize(600, 400);
        SetFormStyle(this);
    }
    // Tests set this before each Show that should read something else; a run uses the one it was
    // started with.
    ReportLoader loader;
    QPushButton* cmdPrint = nullptr;
    int shows = 0;
    ReportCriteria lastCriteria;
    using ReportScreen::openerGuard;

protected:
    // The screen calls this only when both dates can be read, so shows counts accepted Shows, and
    // a refused date leaves it as it was.
    void loadReport() override {
        ++shows;
        lastCriteria = periodCriteria();
        runLoader(loader, lastCriteria);
    }
};

// A window registered under the button menu's name, as the shell's would be.
struct OpenerGuardTest : ::testing::Test {
    void SetUp() override {
        FormManager::instance().registerForm(
            QStringLiteral("frmMain"), [] { return new QWidget; }, FormPlacement::Independent);
        buttons = FormManager::instance().open(QStringLiteral("frmMain"));
    }
    // The window is closed and its name given back, so that the next test can register frmMain
    // afresh.
    void TearDown() override {
        FormManager::instance().close(QStringLiteral("frmMain"));
        FormManager::instance().unregisterForm(QStringLiteral("frmMain"));
    }
    QWidget* buttons = nullptr;
};

// Two guards share one window here. The first close must leave it disabled for the second screen,
// and only the last guard to go enables it.
TEST_F(OpenerGuardTest, DisablesTheButtonMenuUntilTheLastScreenCloses) {
    auto* first = new ProbeReportScreen;
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->openerGuard.emplace(OpenerGuard::buttonMenu());
    EXPECT_FALSE(buttons->isEnabled());
    auto* second = new ProbeReportScreen;
    second->setAttribute(Qt::WA_DeleteOnClose);
    second->openerGuard.emplace(OpenerGuard::buttonMenu());
    // The check follows without any events handled, so the guard has to end in close() itself and
    // not with the later deletion of the screen.
    first->close();
    EXPECT_FALSE(buttons->isEnabled());
    second->close();
    EXPECT_TRUE(buttons->isEnabled());

    // A window disabled by someone else stays so.
    buttons->setEnabled(false);
    { OpenerGuard g = OpenerGuard::buttonMenu(); }
    // A guard that finds its window already disabled must not enable it at its own end.
    EXPECT_FALSE(buttons->isEnabled());
    buttons->setEnabled(true);

    // The screen a drill-down list was opened from.
    QWidget opener;
    {
        // A guard may name any widget; the button menu is then left alone.
        OpenerGuard g(&opener);
        EXPECT_FALSE(opener.isEnabled());
        EXPECT_TRUE(buttons->isEnabled());
    }
    EXPECT_TRUE(opener.isEnabled());
}

// A screen shown inside the window it guards would be disabled with it and
// lock the program: the guard ends as the screen is shown there.
TEST_F(OpenerGuardTest, AScreenNeverDisablesTheWindowItIsShownIn) {
    QWidget holder;
    auto* inside = new ProbeReportScreen;
    inside->openerGuard.emplace(OpenerGuard(&holder));
    EXPECT_FALSE(holder.isEnabled());
    // As a child of the guarded window the screen is disabled along with it, so nobody could close
    // it to end the guard. Showing it there has to drop the guard first.
    inside->setParent(&holder, Qt::Widget);
    holder.show();
    EXPECT_TRUE(holder.isEnabled());
    EXPECT_TRUE(inside->isEnabled());
    EXPECT_FALSE(inside->openerGuard.has_value());

    // A screen beside its opener keeps the guard.
    QWidget beside;
    // Counter-case: this screen is a window of its own, so its guard holds until it closes.
    auto* other = new ProbeReportScreen;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->openerGuard.emplace(OpenerGuard(&beside));
    other->show();
    EXPECT_FALSE(beside.isEnabled());
    other->close();
    EXPECT_TRUE(beside.isEnabled());
}

// Opens a scratch company for each test and stops the clock at 12 April 2024, 10:00, so the dates
// a screen fills in by itself are known.
struct ReportScreenTest : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 12), QTime(10, 0))};
    void SetUp() override {
        gAppFolder = inst.folder();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
    }
    // An observer set by a test refers to that test's locals. Taking it off here covers a test
    // that an ASSERT ended early.
    void TearDown() override { Db::setStatementObserver(nullptr); }

    // Runs one real statement, then builds the three-row grid. The first name goes to row 1 and
    // further names overwrite rows 2 and 3; with one name BETA and GAMMA stay. A fourth would land
    // on the totals row.
    static ReportLoader rowsLoader(QStringList names) {
        return [names](const ReportCriteria&, ReportRead& read) {
            read.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale"));
            ReportGrid g = screenTestGrid(names.value(0));
            for (int i = 1; i < names.size(); ++i) g.setText(i + 1, 1, names[i]);
            return g;
        };
    }
    // Handles events until the run has ended, whichever way; false when that took too long.
    static bool finish(ProbeReportScreen& f) { return form_keys::waitUntil([&] { return !f.running(); }); }
};

TEST_F(ReportScreenTest, DatesFromTodayOrTheScreensDefaultAndFocusSelectsThem) {
    ProbeReportScreen today;
    EXPECT_EQ(today.txtFrom->text(), "12/04/2024");
    EXPECT_EQ(today.txtUpto->text(), "12/04/2024");
    EXPECT_EQ(today.lblFrom->text(), "From");
    EXPECT_EQ(today.findChild<QProgressBar*>(QStringLiteral("PB1")), today.PB1);
    EXPECT_TRUE(today.progressRow->isHidden());

    ReportScreenControls parts;
    // Replaces only the From date; Upto still comes from the clock.
    parts.from = QDate(2024, 4, 1);
    parts.progressName = QStringLiteral("pb1");
    ProbeReportScreen own(parts);
    EXPECT_EQ(own.txtFrom->text(), "01/04/2024");
    EXPECT_EQ(own.PB1->objectName(), "pb1");
    SHOW_OR_SKIP(own);
    // A click would normally just place the cursor in the text. The selection may come after the
    // click has been handled, so it is waited for.
    QTest::mouseClick(own.txtUpto, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(form_keys::waitUntil([&] { return own.txtUpto->selectedText() == "12/04/2024"; }));
}

TEST_F(ReportScreenTest, ShowRunsTheLoaderOffTheScreenAndShowsItsGrid) {
    ProbeReportScreen f;
    f.loader = rowsLoader({QStringLiteral("FIRST")});
    SHOW_OR_SKIP(f);
    // The short form is typed on purpose: the criteria must hold it written out as 01/04/2024 and
    // as the date of 1 April, not 4 January.
    form_keys::fill(f.txtFrom, QStringLiteral("1/4/2024"));
    form_keys::press(Qt::Key_Tab);
    f.cmdShow->click();
    ASSERT_TRUE(finish(f));
    EXPECT_EQ(f.lastCriteria.fromText, "01/04/2024");
    EXPECT_EQ(f.lastCriteria.from, QDate(2024, 4, 1));
    EXPECT_EQ(f.lastCriteria.upto, QDate(2024, 4, 12));
    EXPECT_EQ(f.grid().text(1, 1), "FIRST");
    EXPECT_TRUE(f.progressRow->isHidden());
    EXPECT_TRUE(f.cmdShow->isEnabled());
    EXPECT_TRUE(f.cmdPrint->isEnabled());
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

TEST_F(ReportScreenTest, ABadDateRunsNothingAndKeepsTheGrid) {
    ProbeReportScreen f;
    f.loader = rowsLoader({QStringLiteral("KEPT")});
    SHOW_OR_SKIP(f);
    f.cmdShow->click();
    ASSERT_TRUE(finish(f));
    ASSERT_EQ(f.grid().text(1, 1), "KEPT");

    // A loader with another name, so a run that wrongly went ahead would show NEW in the grid.
    f.loader = rowsLoader({QStringLiteral("NEW")});
    int statements = 0;
    // Set after the first Show has finished, so from here even a single statement means that a bad
    // date reached the database.
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    struct Case {
        DateBox* box;
        const char* typed;
        const char* told;
    } cases[] = {{f.txtFrom, "31/02/2024", "Invalid date in From: type it as dd/mm/yyyy"},
                 {f.txtUpto, "", "Invalid date in Upto: type it as dd/mm/yyyy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        form_keys::fill(c.box, QString::fromUtf8(c.typed));
        inst.prompts.told.clear();
        f.cmdShow->click();
        // Read directly after the click: the refusal is told within the click itself, before any
        // run starts.
        EXPECT_EQ(inst.prompts.told, QStringList{QString::fromUtf8(c.told)});
        EXPECT_FALSE(f.running());
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.typed));  // never replaced by another date
        // The cursor goes back to the box that was wrong, so the user can type over it.
        EXPECT_EQ(form_keys::focus(), c.box);
        // Puts a good date back, so the next case can fail only for its own box.
        form_keys::fill(c.box, QStringLiteral("10/04/2024"));
    }
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(statements, 0);
    // Only the first, good Show reached loadReport().
    EXPECT_EQ(f.shows, 1);
    EXPECT_EQ(f.grid().text(1, 1), "KEPT");
}

// Cancel is no error: nothing is told, the rows shown before stay, and the controls come back for
// the next Show.
TEST_F(ReportScreenTest, CancelStopsASlowLoaderKeepsTheGridAndTheNextShowRuns) {
    ProbeReportScreen f;
    f.loader = rowsLoader({QStringLiteral("KEPT")});
    SHOW_OR_SKIP(f);
    f.cmdShow->click();
    ASSERT_TRUE(finish(f));

    std::atomic<bool> reading{false};
    f.loader = [&reading](const ReportCriteria&, ReportRead& read) {
        reading = true;
        read.rows(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                 "WHERE n < 1000000000) SELECT COUNT(*) FROM c"));
        return ReportGrid();
    };
    f.cmdShow->click();
    // click() returns with the run still going, so the state during a run can be checked from here
    // on.
    ASSERT_TRUE(f.running());
    EXPECT_TRUE(f.progressRow->isVisible());
    EXPECT_EQ(f.PB1->maximum(), 0);  // busy while the statement runs
    EXPECT_FALSE(f.cmdShow->isEnabled());
    EXPECT_FALSE(f.cmdPrint->isEnabled());
    EXPECT_EQ(f.cmdCancel->text(), "&Cancel");
    // The loader has begun by now, so Cancel meets a run at work and not one still about to start.
    ASSERT_TRUE(form_keys::waitUntil([&] { return reading.load(); }));
    // By keys: the cursor waits on Cancel.
    EXPECT_EQ(form_keys::focus(), f.cmdCancel);
    // Space presses the button that has the focus, so this also proves that the focus was moved to
    // Cancel.
    form_keys::press(Qt::Key_Space);
    ASSERT_TRUE(finish(f));
    EXPECT_EQ(f.grid().text(1, 1), "KEPT");
    EXPECT_TRUE(inst.prompts.told.isEmpty());
    EXPECT_TRUE(f.progressRow->isHidden());
    EXPECT_TRUE(f.cmdShow->isEnabled());

    f.loader = rowsLoader({QStringLiteral("NEXT")});
    f.cmdShow->click();
    ASSERT_TRUE(finish(f));
    EXPECT_EQ(f.grid().text(1, 1), "NEXT");
}

// A reload never holds the old grid beside the new one: the shown rows go
// once the new grid is being written (its statement has run), the headings
// stay meanwhile, and the new grid keeps nothing of the old.
TEST_F(ReportScreenTest, AReloadFreesTheShownRowsWhileTheNewGridIsWritten) {
    ProbeReportScreen f;
    f.loader = rowsLoader({QStringLiteral("OLD")});
    SHOW_OR_SKIP(f);
    f.cmdShow->click();
    ASSERT_TRUE(finish(f));
    ASSERT_EQ(f.grid().rowCount(), 5);
    // The old totals row is styled, so there is something that could wrongly show through in the
    // new grid.
    ASSERT_TRUE(f.grid().cell(4, 1).italic);

    // The screen's side: the rows gone while the loader still writes.
    std::atomic<bool> released{false};
    // Looks at the grid at each model reset and notes the wanted state: run still going, only the
    // heading row and one blank row left, headings unchanged.
    QObject::connect(f.MSGrid->reportModel(), &QAbstractItemModel::modelReset, &f, [&] {
        const ReportGrid& g = f.grid();
        if (f.running() && g.rowCount() == 2 && g.text(1, 1).isEmpty() &&
            g.heading(1) == QStringLiteral("Name"))
            released = true;
    });
    bool sawRelease = false;
    f.loader = [&](const ReportCriteria&, ReportRead& read) {
        read.rows(QStringLiteral("SELECT COUNT(*) FROM Sale"));
        // Writing: the screen has been told and lets its rows go.
        const QDeadlineTimer bound(10000);
        while (!released && !bound.hasExpired()) QThread::yieldCurrentThread();
        // Noted before the loader returns, so rows let go only after its end do not count. If the
        // ten seconds passed first, this stays false and the test fails instead of hanging.
        sawRelease = released;
        // The new grid is narrower and has no headings or styles, so whatever the old one left
        // behind would be seen.
        ReportGrid g;
        g.clear(2, 2);
        g.appendRow({QStringLiteral("NEW")});
        return g;
    };
    f.cmdShow->click();
    ASSERT_TRUE(finish(f));
    EXPECT_TRUE(sawRelease);
    const ReportGrid& g = f.grid();
    // The heading row, NEW and the blank row after it.
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.colCount(), 2);
    EXPECT_EQ(g.text(1, 1), "NEW");
    EXPECT_EQ(g.text(0, 1), "");
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) EXPECT_EQ(g.style(r, c), CellStyle()) << r << "," << c;
}

// Shows that a failed run is told once, with the engine's reason after the prefix, and that the
// rows already shown stay.
TEST_F(ReportScreenTest, AFailingLoaderTellsWhyAndKeepsTheGrid) {
    ProbeReportScreen f;
    f.loader = rowsLoader({QStringLiteral("KEPT")});
    f.cmdShow->click();
    ASSERT_TRUE(finish(f));
    f.loader = [](const ReportCriteria&, ReportRead& read) {
        read.rows(QStringLiteral("SELECT NoSuchColumn FROM NoSuchTable"));
        return ReportGrid();
    };
    f.cmdShow->click();
    ASSERT_TRUE(finish(f));
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    // The prefix alone would not help the user; some reason has to follow it.
    EXPECT_GT(inst.prompts.told[0].size(), QStringLiteral("Error :").size());
    EXPECT_EQ(f.grid().text(1, 1), "KEPT");
    EXPECT_TRUE(f.cmdShow->isEnabled());
}

TEST_F(ReportScreenTest, ClosingWhileALoaderRunsStopsItFirst) {
    auto* f = new ProbeReportScreen;
    f->setAttribute(Qt::WA_DeleteOnClose);
    // Turns null by itself when the screen is deleted, which is how the test learns of it without
    // touching a dead object.
    QPointer<ProbeReportScreen> alive(f);
    std::atomic<bool> reading{false}, ended{false};
    f->loader = [&reading, &ended](const ReportCriteria&, ReportRead& read) {
        // Its destructor also runs when the stopped statement leaves the loader by an exception,
        // where a plain line after read.rows() would not be reached.
        struct EndMark {
            std::atomic<bool>& ended;
            ~EndMark() { ended = true; }
        } mark{ended};
        reading = true;
        read.rows(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                 "WHERE n < 1000000000) SELECT COUNT(*) FROM c"));
        return ReportGrid();
    };
    f->show();
    f->cmdShow->click();
    ASSERT_TRUE(f->running());
    ASSERT_TRUE(form_keys::waitUntil([&] { return reading.load(); }));
    // The loader refers to locals of this test and works for the screen, so close() has to stop it
    // and wait before the screen can go.
    f->close();
    // The loader has ended before close() returns.
    EXPECT_TRUE(ended.load());
    // Qt deletes a closed widget later, from the event loop, so events must be handled before the
    // pointer turns null.
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

// Walks a drill-down screen by keys alone: F2 opens the hidden date frame, Enter steps through it
// to Show, Show hides it again, and Esc closes the screen.
TEST_F(ReportScreenTest, DrillDownFrameF2EnterToShowEscAndThePopup) {
    ReportScreenControls parts;
    parts.frameF1 = true;
    parts.enterToShow = true;
    parts.escCloses = true;
    parts.popup = true;
    ProbeReportScreen f(parts);
    f.loader = rowsLoader({QStringLiteral("ROW")});
    EXPECT_TRUE(f.F1->isHidden());
    EXPECT_TRUE(f.F1->isAncestorOf(f.txtFrom));
    EXPECT_TRUE(f.F1->isAncestorOf(f.cmdShow));
    SHOW_OR_SKIP(f);

    using namespace form_keys;
    into(f.MSGrid);
    press(Qt::Key_F2);
    EXPECT_TRUE(f.F1->isVisible());
    EXPECT_EQ(focus(), f.txtFrom);
    // Typed without clearing the box first: entering it selects the old date, and the new one
    // replaces it.
    type(QStringLiteral("05/04/2024"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtUpto);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.cmdShow);
    // On the button Enter no longer moves on but starts the report.
    press(Qt::Key_Return);
    ASSERT_TRUE(finish(f));
    EXPECT_EQ(f.lastCriteria.from, QDate(2024, 4, 5));
    EXPECT_TRUE(f.F1->isHidden());

    into(f.MSGrid);
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());

    // The popup's entries, opened where the grid asks; "E&xit" unloads.
    f.show();
    QStringList captions;
    for (QAction* a : f.Popup->actions()) captions << a->text();
    EXPECT_EQ(captions, QStringList({"&Print", "&Export", "E&xit"}));
    // The signal is sent by hand, so this checks the screen's answer to it; that a right click
    // sends it is the grid view's own test.
    emit f.MSGrid->popupRequested(f.MSGrid->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(waitUntil([&] { return f.Popup->isVisible(); }));
    f.Popup->hide();
    f.mnuExit->trigger();
    EXPECT_FALSE(f.isVisible());
}

}  // namespace

namespace {

// The screen keeps the report kind it was opened with. The global kind may change while it is
// open, and a report shown afterwards must still be the one the user chose.
TEST_F(ReportScreenTest, TakesItsModeAtLoadAndFromAnOpenerNeverLater) {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmProbeReport"), [] { return new ProbeReportScreen; });
    auto* f = dynamic_cast<ProbeReportScreen*>(
        forms.open(FormOpening{QStringLiteral("frmProbeReport"), QStringLiteral("SALE"), QStringLiteral("MONTH"), {}}));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->reportKind(), "MONTH");
    EXPECT_EQ(f->formMode(), "SALE");
    // Changes the global only; the next Show must still pass MONTH to its loader.
    gReportKind = QStringLiteral("YEAR");
    f->loader = rowsLoader({QStringLiteral("ROW")});
    f->cmdShow->click();
    ASSERT_TRUE(finish(*f));
    EXPECT_EQ(f->lastCriteria.mode, "MONTH");

    // Opening the same name again reaches the screen already open, and the kind given by this
    // opener does replace the old one.
    forms.open(FormOpening{QStringLiteral("frmProbeReport"), std::nullopt, QStringLiteral("DAY"), {}});
    EXPECT_EQ(f->reportKind(), "DAY");
    forms.close(QStringLiteral("frmProbeReport"));
    forms.unregisterForm(QStringLiteral("frmProbeReport"));
    // Both are globals, so what was set here would otherwise reach the tests that follow.
    gReportKind.clear();
    gFormMode.clear();
}

}  // namespace

namespace {

// Other screens' report writers call these on the screen.
TEST_F(ReportScreenTest, CenterStrAndSpaceWriteWriteIntoTheReportStream) {
    ProbeReportScreen f;
    gReportStream.openInMemory();
    // The margin is passed by reference: a negative one writes nothing and is set to 0, while 2
    // writes two spaces and stays 2.
    int margin = -2;
    EXPECT_EQ(f.SpaceWrite(margin), "");
    EXPECT_EQ(margin, 0);
    margin = 2;
    f.SpaceWrite(margin);
    EXPECT_EQ(margin, 2);
    // The text goes into the stream and the returned string is empty, so a caller that also writes
    // the result adds nothing twice.
    EXPECT_EQ(f.CenterStr(QStringLiteral("ABC"), 10), "");
    gReportStream.writeLine();
    f.CenterStr(QStringLiteral("ABC"), 11);
    // In a width of 10, ABC leaves 7 over, and halved without the rest that is 3 on each side, so
    // 9 characters after the margin of 2. In 11 it leaves 8, so 4 on each side.
    EXPECT_EQ(gReportStream.takeDocument(), QByteArray("     ABC   \r\n    ABC    "));
}

}  // namespace
