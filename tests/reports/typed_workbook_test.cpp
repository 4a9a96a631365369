#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/grid_export.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "test_env.h"
#include "ui/grid_export_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

TEST(TypedWorkbook, NamedSheetsTabOrderActiveSheetFormatsAndWidths) {
    TestInstallation inst;
    TypedSheet bills;
    bills.name = QStringLiteral("Bills");
    bills.rows = {
        {SheetCell::Text("Bill No"), SheetCell::Text("Date"), SheetCell::Text("Amount")},
        {SheetCell::Text("S000000012"), SheetCell::Date(QDate(2024, 4, 15)),
         SheetCell::Number(1180, "0.00")},
        {SheetCell::Text("D'SOUZA GENERAL STORES AND"), {}, SheetCell::Number(7)},
    };
    TypedSheet days;
    days.name = QStringLiteral("Days");
    days.rows = {{SheetCell::Text("Day")}, {SheetCell::Date(QDate(2024, 4, 2), "dd-mmm-yyyy")}};
    const QString path = QDir(inst.folder()).filePath("book.xlsx");
    WriteTypedWorkbook(path, {bills, days}, 1);

    const XlsxBook book = xlsxBook(path);
    EXPECT_EQ(book.sheets, (QStringList{"Bills", "Days"}));
    EXPECT_EQ(book.activeTab, 1);
    const XlsxSheet b = xlsxSheet(path, "Bills");
    ASSERT_TRUE(b.found);
    EXPECT_EQ(b.cells.value("A2").type, "s");
    EXPECT_EQ(b.cells.value("A2").value, "S000000012");
    EXPECT_EQ(b.cells.value("B2").type, "n");
    EXPECT_EQ(b.cells.value("B2").value, "45397");  // 15/04/2024 as a day number
    EXPECT_EQ(b.cells.value("B2").format, "dd/mm/yyyy");
    EXPECT_EQ(b.cells.value("C2").format, "0.00");
    EXPECT_EQ(b.cells.value("C3").format, "");
    EXPECT_EQ(b.cells.value("C3").value, "7");
    EXPECT_FALSE(b.cells.contains("B3"));
    // The longest text sets its column's width; short columns keep the default.
    EXPECT_NEAR(b.widths.value(1), 27, 1);
    EXPECT_NEAR(b.widths.value(3), 8.43, 1);
    const XlsxSheet d = xlsxSheet(path, "Days");
    EXPECT_EQ(d.cells.value("A2").format, "dd-mmm-yyyy");
    EXPECT_FALSE(xlsxSheet(path, "Sheet1").found);

    // The list writer is the one-sheet case of shown texts: figures as numbers.
    WriteXlsxWorkbook(path, {{"Code", "Qty"}, {}, {"0012", "5"}});
    EXPECT_EQ(xlsxBook(path).sheets, QStringList{"Sheet1"});
    const XlsxSheet s = xlsxSheet(path, "Sheet1");
    EXPECT_EQ(s.cells.value("A3").value, "0012");
    EXPECT_EQ(s.cells.value("A3").type, "s");
    EXPECT_EQ(s.cells.value("B3").type, "n");
    EXPECT_EQ(s.cells.size(), 4);
}

TEST(TypedWorkbook, FailuresAreToldAndLeaveNoFile) {
    TestInstallation inst;
    TypedSheet sheet;
    sheet.rows = {{SheetCell::Text("x")}};
    struct Case {
        const char* what;
        QString path;
        QList<TypedSheet> sheets;
        const char* reason;
    };
    TypedSheet badName = sheet;
    badName.name = QStringLiteral("Sale[1]");
    const QString ok = QDir(inst.folder()).filePath("named.xlsx");
    const Case cases[] = {
        {"unwritable folder",
         QDir(inst.folder()).filePath("missing/book.xlsx"),
         {sheet},
         "No such file or directory"},
        {"sheet name", ok, {badName}, "Sale[1]"},
        {"two sheets of one name", ok, {sheet, sheet}, "Sheet1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            WriteTypedWorkbook(c.path, c.sheets);
            ADD_FAILURE() << "written";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(c.reason)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QFileInfo(c.path).fileName())) << e.text().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(c.path));
        EXPECT_EQ(QDir(QFileInfo(c.path).path())
                      .entryList(QDir::Files | QDir::Hidden)
                      .filter(QFileInfo(c.path).fileName()),
                  QStringList());
    }
}

TEST(TypedWorkbook, ScreenExportWritesANewWorkbookAndOpensIt) {
    TestInstallation inst;
    gAppFolder = inst.folder();
    QStringList opened;
    SetOpenDocumentHook([&](const QString& target) {
        opened << target;
        return true;
    });
    TypedSheet sheet;
    sheet.rows = {{SheetCell::Text("Amount")}, {}, {SheetCell::Number(1180, "0.00")}};
    const QString path = TypedSheetToExcel(nullptr, QStringLiteral("frmDateWiseSale"), sheet);
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_TRUE(path.startsWith(ExportFolder()));
    EXPECT_EQ(xlsxSheet(path, "Sheet1").cells.value("A3").type, "n");

    // An export folder that cannot be made: the reason, no workbook, nothing opened.
    QFile blocker(QDir(inst.folder()).filePath("Export2"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    gAppFolder = QDir(inst.folder()).filePath("Export2");
    opened.clear();
    EXPECT_THROW(TypedSheetToExcel(nullptr, QStringLiteral("frmDateWiseSale"), sheet), AppError);
    EXPECT_TRUE(opened.isEmpty());
    SetOpenDocumentHook(nullptr);
}

}  // namespace
