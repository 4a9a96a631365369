#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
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
        {"A1", "Code"},          {"B1", "Name"},  {"C1", "Qty"}, {"A2", "0012"},
        {"B2", "Soap & Co <1>"}, {"C2", "12.50"}, {"A3", "A2"},  {"C3", "-3"}};
    EXPECT_EQ(cells(path), expected);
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
    EXPECT_EQ(got.value("D3"), "5.00");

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

    // No program to open it: the user learns where it is.
    desktopAnswers = false;
    prompts.told.clear();
    ExportGridToExcel(&grid);
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].contains(".xlsx"));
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
