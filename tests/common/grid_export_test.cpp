#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QPdfWriter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/open_document_ui.h"
#include "printing/pdf_export_ui.h"
#include "common/grid_export.h"
#include "common/xlsx_numbers.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "file_mode.h"
#include "xlsx_cells.h"

namespace {

class Exports : public ::testing::Test {
protected:
    void SetUp() override {
        gAppFolder = dir.path();
        setPrompts(&prompts);
        SetOpenDocumentHook([this](const QString& t) {
            openedDocs << t;
            return desktopAnswers;
        });
    }
    void TearDown() override {
        SetOpenDocumentHook(nullptr);
        setPrompts(nullptr);
        gAppFolder.clear();
    }
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    QStringList openedDocs;
    bool desktopAnswers = true;
};

}  // namespace

TEST_F(Exports, GridGoesToANewWorkbookWithHeadingsFirst) {
    QWidget screen;
    screen.setObjectName("frmStockInHand");
    auto* grid = new QTableWidget(3, 4, &screen);
    grid->setHorizontalHeaderLabels({"Code", "Name", "Qty", "Secret"});
    const char* rows[3][4] = {
        {"0012", "Soap & Co <1>", "12.50", "x"}, {"A2", "", "-3", "y"}, {"A3", "Dal", "0", "z"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    grid->setColumnHidden(3, true);
    grid->setRowHidden(2, true);

    const QString path = GridToExcel(grid);
    EXPECT_EQ(openedDocs, QStringList{path});
    EXPECT_TRUE(path.startsWith(QDir(dir.path()).filePath("Export/frmStockInHand_")));
    EXPECT_TRUE(path.endsWith(".xlsx"));
    const QMap<QString, QString> expected{
        {"A1", "Code"},          {"B1", "Name"}, {"C1", "Qty"}, {"A2", "0012"},
        {"B2", "Soap & Co <1>"}, {"C2", "12.5"}, {"A3", "A2"},  {"C3", "-3"}};
    EXPECT_EQ(cells(path), expected);
    // Figures are numbers, shown as the grid showed them; codes stay text.
    const XlsxSheet typed = xlsxSheet(path, "Sheet1");
    EXPECT_EQ(typed.cells.value("C2").type, "n");
    EXPECT_EQ(typed.cells.value("C2").format, "0.00");
    EXPECT_EQ(typed.cells.value("C3").type, "n");
    EXPECT_EQ(typed.cells.value("A2").type, "s");
    // No partial file is left beside it; the file and the folder made for it
    // are the owner's alone.
    EXPECT_EQ(QDir(dir.path() + "/Export").entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(FileMode(path), 0600);
    EXPECT_EQ(FileMode(dir.path() + "/Export"), 0700);

    // A second export is a new workbook.
    const QString second = GridToExcel(grid);
    EXPECT_NE(second, path);
    EXPECT_TRUE(QFile::exists(path));
}

// Which shown texts are figures: numbers where the grid shows a figure,
// text for codes that only look like one.
TEST_F(Exports, FiguresBecomeNumbersCodesStayText) {
    const struct {
        const char* shown;
        const char* type;
        const char* value;
        const char* format;
    } cases[] = {
        {"1180.00", "n", "1180", "0.00"},
        {"-4150.00", "n", "-4150", "0.00"},
        {"0", "n", "0", ""},
        {"0.5", "n", "0.5", ""},
        {"2.125", "n", "2.125", "0.000"},
        {"22.500", "n", "22.5", "0.000"},
        // Written as the figure, never with the binary tail of its double.
        {"99.93", "n", "99.93", "0.00"},
        {"0.3", "n", "0.3", ""},
        {"123456789", "n", "123456789", ""},
        {"12,500.00", "n", "12500", "#,##0.00"},
        {"1,234,567", "n", "1234567", "#,##0"},
        {"1,234.5", "n", "1234.5", "#,##0.0"},
        {"0012", "s", "0012", ""},                    // a code
        {"9876543210", "s", "9876543210", ""},        // a mobile
        {"8901234567890", "s", "8901234567890", ""},  // a barcode
        {"12,50", "s", "12,50", ""},
        {"100 Dr", "s", "100 Dr", ""},
        {"01/04/2024", "s", "01/04/2024", ""},
        {"S000000012", "s", "S000000012", ""},
        {"1e5", "s", "1e5", ""},
        {"-", "s", "-", ""},
        {".5", "s", ".5", ""},
    };
    SheetRows rows;
    for (const auto& c : cases) rows << QStringList{QString::fromLatin1(c.shown)};
    const QString path = QDir(dir.path()).filePath("figures.xlsx");
    WriteXlsxWorkbook(path, rows);
    const XlsxSheet sheet = xlsxSheet(path, "Sheet1");
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const XlsxCell cell = sheet.cells.value(QStringLiteral("A%1").arg(++row));
        EXPECT_EQ(cell.type, c.type);
        EXPECT_EQ(cell.value, c.value);
        EXPECT_EQ(cell.format, c.format);
    }
}

// A screen inside the main window's workspace: its export is named after
// the screen, not after the main window that holds every screen.
TEST_F(Exports, NamedAfterTheScreenInsideTheMainWindow) {
    QMainWindow mainWindow;
    mainWindow.setObjectName("frmmainho");
    auto* area = new QMdiArea(&mainWindow);
    mainWindow.setCentralWidget(area);
    auto* screen = new QWidget;
    screen->setObjectName("frmPLReport");
    auto* grid = new QTableWidget(1, 1, screen);
    grid->setItem(0, 0, new QTableWidgetItem("850.00"));
    QTreeWidget* list = new QTreeWidget(screen);
    list->setHeaderLabels({"Amount"});
    area->addSubWindow(screen);
    EXPECT_EQ(ExportStemOf(grid), "frmPLReport");
    EXPECT_TRUE(QFileInfo(GridToExcel(grid)).fileName().startsWith("frmPLReport_"));
    EXPECT_TRUE(QFileInfo(ExportListViewToExcel(list)).fileName().startsWith("frmPLReport_"));
    // A screen of its own window, and one without a name: its caption.
    QWidget own;
    own.setWindowTitle("Stock In Hand");
    auto* ownGrid = new QTableWidget(1, 1, &own);
    EXPECT_EQ(ExportStemOf(ownGrid), "Stock In Hand");
    EXPECT_TRUE(QFileInfo(GridToExcel(ownGrid)).fileName().startsWith("StockInHand_"));
}

TEST_F(Exports, ListViewAndSmallestGrid) {
    QTreeWidget list;
    list.setColumnCount(4);
    list.setHeaderLabels({"Code", "Name", "Group", "Rate"});
    new QTreeWidgetItem(&list, QStringList{"P1", "Tea", "FOOD", "10.00"});
    new QTreeWidgetItem(&list, QStringList{"P2", "Salt", "FOOD", "5.00"});
    const QMap<QString, QString> got = cells(ExportListViewToExcel(&list));
    EXPECT_EQ(got.size(), 12);
    EXPECT_EQ(got.value("A1"), "Code");
    EXPECT_EQ(got.value("D1"), "Rate");
    EXPECT_EQ(got.value("B3"), "Salt");
    EXPECT_EQ(got.value("D3"), "5");

    QTreeWidget empty;
    empty.setHeaderLabels({"Code", "Name"});
    EXPECT_EQ(cells(ExportListViewToExcel(&empty)),
              (QMap<QString, QString>{{"A1", "Code"}, {"B1", "Name"}}));

    // A grid that keeps its heading in its first row: one cell, A1.
    QTableWidget one(1, 1);
    one.horizontalHeader()->hide();
    one.setItem(0, 0, new QTableWidgetItem("Total"));
    EXPECT_EQ(cells(GridToExcel(&one)), (QMap<QString, QString>{{"A1", "Total"}}));
}

TEST_F(Exports, FailuresAreReportedAndLeaveNoFile) {
    QTableWidget grid(1, 1);
    grid.setItem(0, 0, new QTableWidgetItem("x"));
    // The export folder cannot be made (a file stands in its place).
    QFile blocker(QDir(dir.path()).filePath("Export"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(GridToExcel(&grid), AppError);
    ExportGridToExcel(&grid);
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].startsWith("Error :"));
    EXPECT_TRUE(openedDocs.isEmpty());
    QFile::remove(blocker.fileName());

    // A cell the workbook refuses: the older file of that name goes too.
    const QString target = QDir(dir.path()).filePath("old.xlsx");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older export");
    old.close();
    EXPECT_THROW(WriteXlsxWorkbook(target, {{QString(40000, 'x')}}), AppError);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

}

// A written export is told by its full path, opened or not; a desktop without
// a program for it is part of that information, never an error.
TEST_F(Exports, SavedFileIsToldWhetherOrNotItOpens) {
    QWidget screen;
    screen.setObjectName("frmDaybook");
    auto* grid = new QTableWidget(1, 1, &screen);
    grid->setItem(0, 0, new QTableWidgetItem("x"));
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "no program");
        desktopAnswers = opens;
        prompts.shown.clear();
        openedDocs.clear();
        ExportGridToExcel(grid);
        ASSERT_EQ(openedDocs.size(), 1);
        const QString path = openedDocs[0];
        EXPECT_TRUE(QFileInfo(path).isAbsolute());
        EXPECT_TRUE(QFile::exists(path));
        ASSERT_EQ(prompts.shown.size(), 1u);
        const ScriptedPrompts::Shown& box = prompts.shown[0];
        EXPECT_EQ(box.kind, ScriptedPrompts::Shown::Tell);
        EXPECT_EQ(box.icon, Icon::Information);
        EXPECT_FALSE(box.text.contains("Error"));
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(path))) << box.text.toStdString();
        EXPECT_EQ(box.text.contains("No program"), !opens);
        EXPECT_EQ(box.text, ExportSavedText(path, opens));
    }
    // A file saved where the user chose and not to be opened: told, not opened.
    prompts.shown.clear();
    openedDocs.clear();
    const QString pdf = QDir(dir.path()).filePath("Report.pdf");
    ShowExportedFile(&screen, pdf, OpenExport::No);
    EXPECT_TRUE(openedDocs.isEmpty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Information);
    EXPECT_EQ(prompts.shown[0].text, ExportSavedText(pdf, true));
}

TEST_F(Exports, PdfAppearsWholeOrNotAtAll) {
    const QString pdf = QDir(dir.path()).filePath("bill.PDF");
    WritePdf(pdf, [](QPdfWriter& w) {
        QPainter p(&w);
        p.drawText(100, 100, "Bill 12");
    });
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    f.close();
    EXPECT_EQ(FileMode(pdf), 0600);

    // A render that fails takes the older bill away.
    EXPECT_THROW(WritePdf(pdf, [](QPdfWriter&) { throw AppError("no data"); }), AppError);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

    // A report template that does not exist: no file, and the caller is told.
    WritePdf(pdf, [](QPdfWriter& w) { QPainter p(&w); });
    EXPECT_THROW(ExportReportToPdf("NoSuch.rpt", "bill.PDF"), AppError);
    EXPECT_FALSE(QFile::exists(pdf));

    // With a template of the templates folder and a renderer the PDF is the rendered report.
    ASSERT_TRUE(QDir(dir.path()).mkpath("templates"));
    QFile tpl(QDir(dir.path()).filePath("templates/Bill.rpt"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.close();
    QString rendered;
    SetReportRenderer([&rendered](const QString& t, QPagedPaintDevice& d) {
        rendered = t;
        QPainter p(&d);
        p.drawText(50, 50, "x");
    });
    ExportReportToPdf("BILL.RPT", "bill.PDF");
    EXPECT_EQ(rendered, tpl.fileName()) << "found without regard to letter case";
    EXPECT_TRUE(QFile::exists(pdf));
    SetReportRenderer(nullptr);
}

TEST_F(Exports, FormStyleColoursFontsRowsAndPicture) {
    QWidget form;
    form.setObjectName("frmUnitMaster");
    auto* grid = new QTableWidget(2, 2, &form);
    auto* bound = new QTableView(&form);
    new QLabel("Unit", &form);
    SetFormStyle(&form);
    const QString sheet = form.styleSheet();
    EXPECT_TRUE(sheet.contains("#frmUnitMaster { background-color: rgb(173, 216, 230);"));
    EXPECT_FALSE(sheet.contains("background-image"));
    EXPECT_TRUE(sheet.contains(FormStyleSheet()));
    EXPECT_GE(grid->verticalHeader()->minimumSectionSize(), 24);
    EXPECT_GE(bound->verticalHeader()->minimumSectionSize(), 20);
    EXPECT_LT(bound->verticalHeader()->minimumSectionSize(), 24);

    // Child.bmp becomes the picture; taking it away later keeps the picture.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(QDir(dir.path()).filePath("Child.bmp")));
    SetFormStyle(&form);
    EXPECT_TRUE(form.styleSheet().contains("Child.bmp"));
    QFile::remove(QDir(dir.path()).filePath("Child.bmp"));
    SetFormStyle(&form);
    EXPECT_TRUE(form.styleSheet().contains("Child.bmp"));
    QWidget other;
    other.setObjectName("frmCategories");
    SetFormStyle(&other);
    EXPECT_FALSE(other.styleSheet().contains("Child.bmp"));
}

// A number's text in the sheet: the shortest that reads back as the same
// double; what is no figure with a fraction stays as it is.
TEST(WorkbookNumbers, ShortestTextOfEachNumber) {
    const struct {
        const char* written;
        const char* shortest;
    } cases[] = {
        {"99.93000000000001", "99.93"},
        {"-0.07000000000000001", "-0.07"},
        {"1180", "1180"},        // a whole number or a shared string's index
        {"0.1", "0.1"},
        {"1.5E-05", "1.5E-05"},  // no shorter form
        {"1234567.5", "1234567.5"},
        {"abc", "abc"},
        {"12.5x", "12.5x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortestNumberText(QByteArray(c.written)), QByteArray(c.shortest)) << c.written;
}
