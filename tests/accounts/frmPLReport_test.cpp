// The trading and profit and loss account of the test company: the grid
// row by row from the ledger and the batches, its edges, and the screen
// driven by keys with its export, cancel and failures.
#include "accounts/frmPLReport.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <atomic>

#include "accounts/profit_loss.h"
#include "common/grid_export.h"
#include "final_accounts_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "shell/ledger_report_forms_ui.h"
#include "shell/menu_commands.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using namespace form_keys;

// Columns 1 to 4 of every row.
QList<QStringList> plTexts(const ReportGrid& g) {
    QList<QStringList> out;
    for (int r = 0; r < g.rowCount(); ++r)
        out << QStringList{g.text(r, 1), g.text(r, 2), g.text(r, 3), g.text(r, 4)};
    return out;
}

QStringList plLeft(const char* label, const char* amount) { return {label, amount, "", ""}; }
QStringList plRight(const char* label, const char* amount) { return {"", "", label, amount}; }
const QStringList kPlEmptyRow{"", "", "", ""};

// The statement of the test company with its batches, every row.
const QList<QStringList> kPlYear{
    {"Particulars", "Amount", "Particulars", "Amount"},
    plRight("By Total Sale  (+)", "4500.00"),
    plRight("By Total Sale Return  (-)", "200.00"),
    kPlEmptyRow,
    plLeft("To, Opening  Stock (+)", "12200.00"),
    plLeft("To, Total Purchase(+)", "2000.00"),
    plLeft("To, Total Purchase Return(-)", "300.00"),
    plLeft("Gross Value for  Sale", "13900.00"),
    plLeft("By Closing Stock (-)", "12400.00"),
    plRight("By Cost of Goods Sold (-)", "1500.00"),
    plRight("Gross Profit", "2800.00"),
    plLeft("Direct Expenses", "150.00"),
    plLeft("FREIGHT INWARD", "150.00"),
    plLeft("Indirect Expenses", "1900.00"),
    plLeft("SHOP RENT", "1500.00"),
    plLeft("ELECTRICITY", "400.00"),
    plRight("InDirect Incomes", "100.00"),
    plRight("COMMISSION RECEIVED", "100.00"),
    kPlEmptyRow,
    plLeft("Total Expenses (-)", "2050.00"),
    plLeft("Total Income (+)", "100.00"),
    plRight("Net Profit", "850.00"),
    kPlEmptyRow,
};

std::string plShow(const QList<QStringList>& rows) {
    QStringList lines;
    for (int r = 0; r < rows.size(); ++r) lines << QString::number(r) + ": " + rows[r].join(" | ");
    return lines.join('\n').toStdString();
}

ReportGrid plGridNow(double typedOpening = 0, double typedClosing = 0) {
    return RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            return acc::LoadProfitAndLoss(read, typedOpening, typedClosing);
        },
        {}, gCompanyConn);
}

using ProfitLossGrid = FinalAccountsFixture;

TEST_F(ProfitLossGrid, TheYearRowByRowWithItsStyles) {
    const ReportGrid g = plGridNow();
    EXPECT_EQ(plTexts(g), kPlYear) << plShow(plTexts(g));
    EXPECT_TRUE(g.column(0).hidden());
    EXPECT_EQ(g.column(1).width, 5000);
    EXPECT_EQ(g.column(2).width, 2500);
    EXPECT_EQ(g.column(3).width, 5000);
    EXPECT_EQ(g.column(4).width, 2500);
    struct Style {
        int row, col;
        double size;
        bool magenta;
    };
    const Style bold[] = {{7, 1, 10, false},  {7, 2, 10, false},  {10, 3, 11, false},
                          {10, 4, 12, true},  {11, 1, 12, false}, {11, 2, 12, false},
                          {13, 1, 12, false}, {16, 3, 12, false}, {16, 4, 12, false},
                          {21, 3, 12, false}, {21, 4, 12, false}};
    for (const Style& s : bold) {
        SCOPED_TRACE(testing::Message() << "row " << s.row << " column " << s.col);
        const ReportCell& c = g.cell(s.row, s.col);
        EXPECT_TRUE(c.bold);
        EXPECT_EQ(c.fontSize, s.size);
        EXPECT_EQ(c.fore.has_value(), s.magenta);
        if (s.magenta) {
            EXPECT_EQ(*c.fore, (CellColour{128, 0, 128}));
        }
    }
    for (int plain : {12, 14, 17, 19, 20})
        EXPECT_FALSE(g.cell(plain, 1).bold || g.cell(plain, 3).bold);
}

TEST_F(ProfitLossGrid, TypedStockIsTakenWithoutValuingTheBatches) {
    std::atomic<int> batchReads{0};
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("Batch"))) ++batchReads;
    });
    const ReportGrid g = plGridNow(0, 5000);
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(batchReads, 0);
    EXPECT_EQ(g.text(acc::kPlOpeningStockRow, 2), "0.00");
    EXPECT_EQ(g.text(acc::kPlGrossValueRow, 2), "1700.00");
    EXPECT_EQ(g.text(acc::kPlClosingStockRow, 2), "5000.00");
    EXPECT_EQ(g.text(acc::kPlCostRow, 4), "-3300.00");
    EXPECT_EQ(g.text(acc::kPlGrossProfitRow, 4), "7600.00");
    EXPECT_EQ(g.text(21, 4), "5650.00");
}

// An empty book still gives the trading rows and the totals, all 0.00.
TEST_F(ProfitLossGrid, AnEmptyBook) {
    exec("DELETE FROM LedTbl");
    exec("DELETE FROM Head");
    exec("DELETE FROM Batch");
    const ReportGrid g = plGridNow();
    ASSERT_EQ(g.rowCount(), 16);
    for (int r : {1, 2, 9, 10}) EXPECT_EQ(g.text(r, 4), "0.00") << r;
    for (int r : {4, 5, 6, 7, 8, 12, 13}) EXPECT_EQ(g.text(r, 2), "0.00") << r;
    EXPECT_EQ(plTexts(g)[11], kPlEmptyRow);
    EXPECT_EQ(plTexts(g)[14], plRight("Net Profit", "0.00"));
}

// A change to the books and the rows it makes differ from the year's.
struct PlEdge {
    const char* what;
    std::function<void()> apply;
    QMap<int, QStringList> rows;  // rows that differ, by number
    int rowCount = 23;
};

struct ProfitLossEdge : FinalAccountsFixture, testing::WithParamInterface<PlEdge> {};

TEST_P(ProfitLossEdge, Rows) {
    const PlEdge& e = GetParam();
    e.apply();
    const QList<QStringList> got = plTexts(plGridNow());
    QList<QStringList> want = kPlYear;
    while (want.size() < e.rowCount) want.insert(want.size() - 1, kPlEmptyRow);
    while (want.size() > e.rowCount) want.removeAt(want.size() - 2);
    for (auto it = e.rows.begin(); it != e.rows.end(); ++it) want[it.key()] = it.value();
    EXPECT_EQ(got, want) << plShow(got);
}

const PlEdge kPlEdges[] = {
    {"PlusAndMinusFiftyLeaveNoTrace",
     [] {
         LedgerFixture::exec(
             "INSERT INTO Grp (GCode, GName, ACType, ACSide) VALUES ('Office', 'Office', 'PL', "
             "'DR')");
         FinalAccountsFixture::addAccount("OFF1", "STATIONERY", "Office", 50);
         FinalAccountsFixture::addAccount("OFF2", "STATIONERY RETURN", "Office", 0, 50);
     },
     {}},
    {"ACreditInAnExpenseGroupIsIncome",
     [] {
         FinalAccountsFixture::addAccount("DISC", "DISCOUNT RECEIVED", "Indirect Expenses", 0, 75);
     },
     {{13, plLeft("Indirect Expenses", "1825.00")},
      {16, plRight("DISCOUNT RECEIVED", "75.00")},
      {17, plRight("InDirect Incomes", "100.00")},
      {18, plRight("COMMISSION RECEIVED", "100.00")},
      {19, kPlEmptyRow},
      {20, plLeft("Total Expenses (-)", "2050.00")},
      {21, plLeft("Total Income (+)", "175.00")},
      {22, plRight("Net Profit", "925.00")}},
     24},
    // An income group shows its credit total without a minus; only a
    // balance against its side does.
    {"AnIncomeGroupOverspentShowsAMinus",
     [] {
         LedgerFixture::post(QDate(2024, 6, 1), "V0000012", "AAJ0000003", "A", "Jounral", "COMM",
                             'D', 349.50);
     },
     {{16, plRight("InDirect Incomes", "-249.50")},
      {17, plLeft("COMMISSION RECEIVED", "249.50")},
      {19, plLeft("Total Expenses (-)", "2299.50")},
      {20, plLeft("Total Income (+)", "0.00")},
      {21, plRight("Net Profit", "500.50")}}},
    {"SideDrInSmallLettersIsTheLeft",
     [] { LedgerFixture::exec("UPDATE Grp SET ACSide = 'Dr' WHERE GName = 'InDirect Incomes'"); },
     {{16, plLeft("InDirect Incomes", "-100.00")}}},
    {"ALossIsANegativeNetProfit",
     [] {
         LedgerFixture::post(QDate(2024, 6, 1), "V0000012", "AAJ0000003", "A", "Jounral", "RENT",
                             'D', 5000);
     },
     {{13, plLeft("Indirect Expenses", "6900.00")},
      {14, plLeft("SHOP RENT", "6500.00")},
      {19, plLeft("Total Expenses (-)", "7050.00")},
      {21, plRight("Net Profit", "-4150.00")}}},
    // A voucher on the sale account is no sale: its group shows it.
    {"AVoucherOnTheSaleAccount",
     [] {
         LedgerFixture::post(QDate(2024, 6, 1), "V0000012", "AAJ0000003", "A", "Jounral", "SALE",
                             'C', 30);
     },
     {{11, plRight("Sales Accounts", "30.00")},
      {12, plRight("SALE ACCOUNT", "30.00")},
      {13, plLeft("Direct Expenses", "150.00")},
      {14, plLeft("FREIGHT INWARD", "150.00")},
      {15, plLeft("Indirect Expenses", "1900.00")},
      {16, plLeft("SHOP RENT", "1500.00")},
      {17, plLeft("ELECTRICITY", "400.00")},
      {18, plRight("InDirect Incomes", "100.00")},
      {19, plRight("COMMISSION RECEIVED", "100.00")},
      {20, kPlEmptyRow},
      {21, plLeft("Total Expenses (-)", "2050.00")},
      {22, plLeft("Total Income (+)", "130.00")},
      {23, plRight("Net Profit", "880.00")}},
     25},
};

INSTANTIATE_TEST_SUITE_P(Books, ProfitLossEdge, testing::ValuesIn(kPlEdges),
                         [](const testing::TestParamInfo<PlEdge>& i) {
                             return std::string(i.param.what);
                         });

// The screen, opened from the Account menu.
struct PlReportForm : FinalAccountsFixture {
    QPointer<frmPLReport> form;
    QStringList opened;

    void SetUp() override {
        FinalAccountsFixture::SetUp();
        RegisterLedgerReportForms();
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        Db::setStatementObserver(nullptr);
        delete form.data();
        SetOpenDocumentHook({});
    }

    frmPLReport* openFromMenu() {
        const MenuItem* m = FindMenuItem(QStringLiteral("ACCOUNT_MENU"), 15);
        if (!m) return nullptr;
        EXPECT_EQ(m->caption, "PL Sheet");
        form = qobject_cast<frmPLReport*>(FormManager::instance().open(m->command.opening));
        return form;
    }
    // "&Ok" by Enter through the boxes, typing where named; waits for the grid.
    static bool okByKeys(frmPLReport& f, const QMap<QString, QString>& typed = {}) {
        into(f.txtOpeningStock);
        if (!enterUntil(f.cmdOk, typed)) return false;
        bool shown = false;
        auto c = QObject::connect(&f, &ReportScreen::reportShown, [&] { shown = true; });
        press(Qt::Key_Return);
        const bool ok = waitUntil([&] { return shown; });
        QObject::disconnect(c);
        return ok;
    }
};

TEST_F(PlReportForm, TheStatementByKeysThenTypedStockThenEscape) {
    frmPLReport* f = openFromMenu();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "P&L Report");
    EXPECT_EQ(f->pb1->objectName(), "pb1");
    EXPECT_EQ(f->cmdOk->text(), "&Ok");
    EXPECT_EQ(f->Command1->text(), "&Export");
    EXPECT_EQ(f->cmdCancel->text(), "&Cancel");
    EXPECT_TRUE(f->cmdCancel->isVisibleTo(f));
    EXPECT_EQ(f->grid().colCount(), 5);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(focus(), f->txtOpeningStock);

    ASSERT_TRUE(okByKeys(*f));
    EXPECT_EQ(plTexts(f->grid()), kPlYear) << plShow(plTexts(f->grid()));
    EXPECT_TRUE(f->MSGrid->isColumnHidden(0));
    const QVariant grossColour =
        f->MSGrid->model()->index(acc::kPlGrossProfitRow - 1, 4).data(Qt::ForegroundRole);
    EXPECT_EQ(grossColour.value<QBrush>().color(), QColor(128, 0, 128));
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();

    std::atomic<int> batchReads{0};
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("Batch"))) ++batchReads;
    });
    ASSERT_TRUE(okByKeys(*f, {{"txtOpeningStock", "0"}, {"txtClosingStock", "5000"}}));
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(batchReads, 0);
    EXPECT_EQ(f->txtOpeningStock->text(), "0");
    EXPECT_EQ(f->grid().text(acc::kPlOpeningStockRow, 2), "0.00");
    EXPECT_EQ(f->grid().text(acc::kPlClosingStockRow, 2), "5000.00");
    EXPECT_EQ(f->grid().text(21, 4), "5650.00");

    // Emptied again, the batches count once more (Alt+O from the grid).
    fill(f->txtOpeningStock, "");
    fill(f->txtClosingStock, "");
    into(f->MSGrid);
    altKey(f, Qt::Key_O);
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    EXPECT_EQ(f->grid().text(21, 4), "850.00");

    into(f->MSGrid);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return form.isNull(); })) << "Esc closes the screen";
}

TEST_F(PlReportForm, AStockThatIsNoNumberIsRefusedAndNothingRuns) {
    frmPLReport* f = openFromMenu();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    fill(f->txtClosingStock, "12abc");
    into(f->cmdOk);
    enterOnButton();
    EXPECT_FALSE(f->running());
    EXPECT_FALSE(inst.prompts.shown.empty()) << "the box says why";
    EXPECT_EQ(f->grid().rowCount(), 2) << "nothing drawn";
}

// The rows shown went once the new grid was being written (never both
// grids whole at once); the headings stay.
TEST_F(PlReportForm, AFailingStatementTellsWhyAndLeavesTheHeadings) {
    frmPLReport* f = openFromMenu();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(okByKeys(*f));
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("LedTbl"))) throw DbError(QStringLiteral("disk on fire"));
    });
    altKey(f, Qt::Key_O);
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    Db::setStatementObserver(nullptr);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_TRUE(inst.prompts.told[0].contains("disk on fire"));
    EXPECT_EQ(plTexts(f->grid()), QList<QStringList>({kPlYear[0], QStringList(4, QString())}));
}

// Opened in the main window's workspace as the menu opens it: the workbook is
// named after the report and holds its amounts as numbers.
TEST_F(PlReportForm, ExportWritesTheWholeGridOrTellsWhy) {
    QMainWindow mainWindow;
    mainWindow.setObjectName("frmmainho");
    auto* area = new QMdiArea(&mainWindow);
    mainWindow.setCentralWidget(area);
    mainWindow.resize(1366, 768);
    FormManager::instance().setMdiArea(area);
    struct AreaReset {
        ~AreaReset() { FormManager::instance().setMdiArea(nullptr); }
    } areaReset;
    SHOW_OR_SKIP(mainWindow);
    frmPLReport* f = openFromMenu();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->window(), &mainWindow);
    ASSERT_TRUE(okByKeys(*f));
    into(f->Command1);
    enterOnButton();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened[0]).fileName().startsWith("frmPLReport_"))
        << opened[0].toStdString();
    const QMap<QString, QString> c = cells(opened[0]);
    const QMap<QString, QString> want{{"A1", "Particulars"},
                                      {"D1", "Amount"},
                                      {"C2", "By Total Sale  (+)"},
                                      {"D2", "4500"},
                                      {"C17", "InDirect Incomes"},
                                      {"D17", "100"},
                                      {"A8", "Gross Value for  Sale"},
                                      {"C22", "Net Profit"},
                                      {"D22", "850"}};
    for (auto it = want.begin(); it != want.end(); ++it)
        EXPECT_EQ(c.value(it.key()), it.value()) << it.key().toStdString();
    const XlsxSheet sheet = xlsxSheet(opened[0], "Sheet1");
    for (const char* ref : {"D2", "D17", "D22"}) {
        EXPECT_EQ(sheet.cells.value(ref).type, "n") << ref;
        EXPECT_EQ(sheet.cells.value(ref).format, "0.00") << ref;
    }
    EXPECT_EQ(sheet.cells.value("C2").type, "s");

    EXPECT_EQ(inst.prompts.told, SavedTold(opened));
    inst.prompts.told.clear();

    // The export folder's name taken by a file.
    QFile blocker(ExportFolder());
    QDir(ExportFolder()).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    into(f->Command1);
    enterOnButton();
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_EQ(plTexts(f->grid()), kPlYear) << "the screen stays as it was";
}

// "&Cancel" stops a run and keeps the last statement; pressed again it closes.
TEST_F(PlReportForm, CancelStopsARunThenCloses) {
    frmPLReport* f = openFromMenu();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(okByKeys(*f));
    std::atomic<bool> held{false}, release{false};
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (!sql.contains(QLatin1String("LedTbl"))) return;
        held = true;
        while (!release) QThread::yieldCurrentThread();
    });
    fill(f->txtClosingStock, "5000");
    altKey(f, Qt::Key_O);
    ASSERT_TRUE(waitUntil([&] { return held.load(); }));
    EXPECT_TRUE(f->running());
    EXPECT_TRUE(f->pb1->isVisible());
    EXPECT_FALSE(f->Command1->isEnabled());
    altKey(f, Qt::Key_C);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    Db::setStatementObserver(nullptr);
    EXPECT_FALSE(form.isNull()) << "the first Cancel stops the run only";
    EXPECT_EQ(plTexts(f->grid()), kPlYear);
    altKey(f, Qt::Key_C);
    EXPECT_TRUE(waitUntil([&] { return form.isNull(); }));
}

// The same statements for a book with 300 more accounts in each group.
TEST_F(PlReportForm, StatementsDoNotGrowWithTheAccounts) {
    auto statements = [this] {
        frmPLReport* f = openFromMenu();
        if (!f) return -1;
        std::atomic<int> n{0};
        Db::setStatementObserver([&](const QString&, const QVariantList&) { ++n; });
        f->PLAcNameReport();
        waitUntil([&] { return !f->running(); });
        Db::setStatementObserver(nullptr);
        delete f;
        return n.load();
    };
    const int before = statements();
    EXPECT_GT(before, 0);
    int k = 0;
    for (const char* group : {"Sales Accounts", "Purchase Accounts", "Direct Incomes",
                              "Direct Expenses", "Indirect Expenses", "InDirect Incomes"})
        for (int i = 0; i < 300; ++i) {
            const QString acno = QStringLiteral("N%1").arg(++k, 4, 10, QChar(u'0'));
            addAccount(acno, acno, QString::fromLatin1(group), i % 2 ? 10 : 0);
            post(QDate(2024, 6, 1), "V0000099", "AAJ0000099", i % 3 ? "A" : "S", "Jounral",
                 qPrintable(acno), 'C', 1);
        }
    EXPECT_EQ(statements(), before);
}

TEST_F(PlReportForm, FitsASmallScreen) {
    frmPLReport* f = openFromMenu();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    fill(f->txtOpeningStock, "1234567.50");
    ASSERT_TRUE(okByKeys(*f));
    EXPECT_EQ(LayoutProblems(f), QStringList());
}

}  // namespace
