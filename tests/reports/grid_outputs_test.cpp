#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QSqlDatabase>
#include <latch>
#include <thread>
#include <vector>

#include "common/grid_export.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_stream.h"
#include "printing/report_template.h"
#include "printing/text_document_frame.h"
#include "reports/grid_sheet.h"
#include "reports/grid_staging.h"
#include "reports/grid_template_print_ui.h"
#include "reports/grid_text_report.h"
#include "schema/schema_engine.h"
#include "schema/staging_file.h"
#include "test_env.h"
#include "xlsx_cells.h"

namespace {

// The company heading every output carries.
struct GridOutputsCompany {
    QString name = gCompanyName, add1 = gCompanyAdd1, add2 = gCompanyAdd2;
    int margin = gLeftMargin;
    GridOutputsCompany() {
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gCompanyAdd1 = QStringLiteral("MG ROAD, PUNE");
        gCompanyAdd2 = QStringLiteral("MAHARASHTRA");
        gLeftMargin = 0;
    }
    ~GridOutputsCompany() {
        gCompanyName = name;
        gCompanyAdd1 = add1;
        gCompanyAdd2 = add2;
        gLeftMargin = margin;
    }
};

// The bill list of three bills with its totals row in the spare row.
ReportGrid gridOutBillList() {
    ReportGrid g(2, 7);
    g.setHeadings({QString(), "Bill No", "Date", "Customer", "Items", "Rate", "Amount"});
    g.appendRow(
        {"S000000012", "15-Apr-2024", "D'SOUZA GENERAL STORES AND SONS", "2", "118.00", "1180.00"});
    g.appendRow({"S000000013", "15-Apr-2024", "CASH", "1", "0012", "-200.01"});
    g.appendRow({"S000000014", "16-Apr-2024", "RAO", "3", "10.5", "31.50"});
    g.appendRow({"Total :", "", "", "6", "", "1011.49"});
    g.setRows(g.rowCount() - 1);  // the totals row is the last row
    return g;
}

QStringList gridOutReportLines(const std::function<void()>& write) {
    const QByteArray bytes = RenderTextDocument(write);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

QString gridOutputsRule(int w) { return QString(w, u'='); }

TEST(GridTextReport, FieldsOfTheBillListAndTheTwoColumns) {
    struct Case {
        const char* what;
        QStringList cells;
        QList<GridTextField> fields;
        QString line;
    };
    const QStringList bill{"S000000012", "15-Apr-2024", "D'SOUZA GENERAL STORES AND SONS",
                           "2",          "118.00",      "1180.00"};
    QStringList longFirst = bill;
    longFirst[0] = QStringLiteral("S0000000120001");
    const Case cases[] = {
        {"bill list", bill, BillListFields(),
         "S000000012  15-Apr-2024D'SOUZA GENERAL STORES AN      2    118.00     1180.00"},
        {"a cell longer than its field is written whole", longFirst, BillListFields(),
         "S0000000120001"
         "15-Apr-2024D'SOUZA GENERAL STORES AN      2    118.00     1180.00"},
        {"two columns of 30",
         {"02-Apr-2024", "3540.50"},
         TwoColumnFields(30),
         "02-Apr-2024" + QString(42, u' ') + "3540.50"},
        {"trimmed and cut",
         {"  AB  ", "xyz"},
         {{1, 4, false, 0, true, 0}, {2, 3, true, 2, false, 0}},
         "AB   xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportGrid g(3, 7);
        for (int i = 0; i < c.cells.size(); ++i) g.setText(1, i + 1, c.cells[i]);
        GridTextLayout layout;
        layout.fields = c.fields;
        EXPECT_EQ(GridTextLine(g, 1, layout), c.line);
    }
    GridTextLayout layout;
    layout.fields = BillListFields();
    ReportGrid g(3, 7);
    for (int i = 0; i < bill.size(); ++i) g.setText(1, i + 1, bill[i]);
    EXPECT_EQ(GridTextLine(g, 1, layout).size(), 77);
    g.setText(1, 1, longFirst[0]);
    EXPECT_EQ(GridTextLine(g, 1, layout).size(), 79);
}

TEST(GridTextReport, CenterStrPadsBothSidesAndLeavesALongTextAlone) {
    const QString eighty(80, u'x');
    struct Case {
        QString text;
        int width;
        QString written;
    } cases[] = {
        {"ABC", 10, "   ABC   "},
        {"ABC", 11, "    ABC    "},
        {eighty, 77, eighty},
        {"ABC", 3, "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(gridOutReportLines([&] {
                      EXPECT_EQ(CenterStr(c.text, c.width), "");
                      gReportStream.writeLine();
                  }),
                  QStringList{c.written});
    }
}

TEST(GridTextReport, DateWiseReportLaidOutLineByLine) {
    GridOutputsCompany company;
    ReportGrid g(2, 4);
    g.setHeadings({QString(), "Date", "Amount", QString()});
    g.appendRow({"02-Apr-2024", "3540.50"});
    g.appendRow({"09-Apr-2024", "500.00"});
    g.appendRow({"10-Apr-2024", "250.25"});
    g.appendRow({"Total ", "4290.75"});
    g.setRows(g.rowCount() - 1);
    GridTextLayout layout;
    layout.width = 67;
    layout.title = QStringLiteral("Date Wise Sale");
    layout.periodLine = PeriodLine(QStringLiteral("01/04/2024"), QStringLiteral("10/04/2024"));
    QString date = QStringLiteral("Date"), amount = QStringLiteral("Amount");
    layout.headingLine = PadRight(date, 30) + PadLeft(amount, 30);
    layout.fields = TwoColumnFields(30);
    const QString sp24(24, u' '), sp27(27, u' '), sp26(26, u' '), sp19(19, u' ');
    const QStringList expected{
        sp24 + "SHREE GANESH STORES" + sp24,
        sp27 + "MG ROAD, PUNE" + sp27,
        sp26 + "Date Wise Sale" + sp26,
        sp19 + "( 01/04/2024 To 10/04/2024 )" + sp19,
        "",
        gridOutputsRule(67),
        "Date" + QString(50, u' ') + "Amount",
        gridOutputsRule(67),
        "02-Apr-2024" + QString(42, u' ') + "3540.50",
        "09-Apr-2024" + QString(43, u' ') + "500.00",
        "10-Apr-2024" + QString(43, u' ') + "250.25",
        gridOutputsRule(67),
        "Total " + QString(47, u' ') + "4290.75",
        gridOutputsRule(67),
    };
    EXPECT_EQ(gridOutReportLines([&] { WriteGridReportLines(g, layout); }), expected);
}

TEST(GridTextReport, EmptyGridAndTheMargin) {
    GridOutputsCompany company;
    ReportGrid g(2, 7);
    g.setHeadings({QString(), "Bill No", "Date", "Customer", "Items", "Rate", "Amount"});
    GridTextLayout layout;
    layout.title = QStringLiteral("Bill Wise Sale");
    layout.fields = BillListFields();
    const QString heading = GridTextLine(g, 0, layout);
    EXPECT_EQ(heading.left(23), "Bill No     Date       ");

    struct Case {
        int margin;
        QString pad;
    } cases[] = {{-2, ""}, {0, ""}, {3, "   "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        gLeftMargin = c.margin;
        const QStringList lines = gridOutReportLines([&] { WriteGridReportLines(g, layout); });
        const QStringList expected{
            QString(29, u' ') + "SHREE GANESH STORES" + QString(29, u' '),
            QString(32, u' ') + "MG ROAD, PUNE" + QString(32, u' '),
            QString(31, u' ') + "Bill Wise Sale" + QString(31, u' '),
            "",
            c.pad + gridOutputsRule(77),
            c.pad + heading,
            c.pad + gridOutputsRule(77),
            c.pad + gridOutputsRule(77),
            c.pad + QString(77, u' '),
            c.pad + gridOutputsRule(77),
        };
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(gLeftMargin, std::max(0, c.margin));
    }
}

TEST(GridTextReport, PagingBreaksOnlyWhenAsked) {
    GridOutputsCompany company;
    ReportGrid g(2, 3);
    for (int i = 0; i < 80; ++i) g.appendRow({QString::number(i), "1.00"});
    GridTextLayout layout;
    layout.title = QStringLiteral("Long");
    layout.fields = TwoColumnFields(30);
    for (bool paging : {false, true}) {
        SCOPED_TRACE(paging);
        layout.paging = paging;
        const QString text =
            gridOutReportLines([&] { WriteGridReportLines(g, layout); }).join('\n');
        EXPECT_EQ(text.contains("End Page... "), paging);
        EXPECT_EQ(text.contains("\n79"), true);  // every body row written
    }
}

TEST(GridTextReport, WritesDevTxtWhole) {
    TestInstallation inst;
    gAppFolder = inst.folder();
    GridOutputsCompany company;
    GridTextLayout layout;
    layout.title = QStringLiteral("Bill Wise Sale");
    layout.fields = BillListFields();
    const ReportGrid g = gridOutBillList();
    WriteGridReport(g, layout);
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    EXPECT_EQ(dev.readAll(), RenderTextDocument([&] { WriteGridReportLines(g, layout); }));
}

// --- Staging --------------------------------------------------------------

struct GridStagingTest : ::testing::Test {
    TestInstallation inst;
    GridOutputsCompany company;
    void SetUp() override {
        gAppFolder = inst.folder();
        OpenTempConnection();
    }
    void TearDown() override { gTempConn.close(); }
    static QList<StagingRow> staged(const Db& db = gTempConn) {
        return ReadStagingRows(db, QStringLiteral("TEMPREP"), {});
    }
    static GridStageSpec gridOutBillSpec() {
        GridStageSpec spec;
        spec.datePeriod = QStringLiteral("( 01/04/2024 To 30/04/2024 )");
        spec.cols = {1, 2, 3, 6, QStringLiteral("FIXED"), 12};
        return spec;
    }
};

TEST_F(GridStagingTest, DataRowsThenTheClosingRowValuesAsTyped) {
    GridStageSpec spec = gridOutBillSpec();
    spec.account = QStringLiteral("CASH A/C");
    StageGridRows(gTempConn, gridOutBillList(), spec);
    const QList<StagingRow> rows = staged();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]["COMPANY"], "SHREE GANESH STORES");
    EXPECT_EQ(rows[0]["ADD2"], "MAHARASHTRA");
    EXPECT_EQ(rows[0]["DATEPERIOD"], "( 01/04/2024 To 30/04/2024 )");
    EXPECT_EQ(rows[0]["ACCOUNT"], "CASH A/C");
    EXPECT_EQ(rows[0]["COL1"], "S000000012");
    EXPECT_EQ(rows[0]["COL3"], "D'SOUZA GENERAL STORES AND SONS");
    EXPECT_EQ(rows[0]["COL4"], "1180.00");
    EXPECT_EQ(rows[1]["COL4"], "-200.01");
    EXPECT_EQ(rows[2]["COL5"], "FIXED");
    // A column the grid does not have is staged empty, not Null.
    EXPECT_EQ(gTempConn.scalar("SELECT COUNT(*) FROM TEMPREP WHERE COL6 = ''").toInt(), 3);
    // The closing row: the company only.
    EXPECT_EQ(rows[3]["COMPANY"], "SHREE GANESH STORES");
    EXPECT_EQ(rows[3]["ADD1"], "MG ROAD, PUNE");
    EXPECT_EQ(rows[3]["COL1"], "");
    EXPECT_EQ(rows[3]["DATEPERIOD"], "");

    // An empty grid: the closing row alone, the earlier rows gone.
    ReportGrid empty(2, 7);
    StageGridRows(gTempConn, empty, gridOutBillSpec());
    ASSERT_EQ(staged().size(), 1);
    EXPECT_EQ(staged()[0]["COMPANY"], "SHREE GANESH STORES");
}

TEST_F(GridStagingTest, RowsAndColumnsPastFourteen) {
    ReportGrid g = gridOutBillList();
    GridStageSpec spec;
    spec.firstRow = 2;
    spec.lastRow = 4;  // the totals row too
    for (int n = 1; n <= 18; ++n) spec.cols << (n - 1) % 6 + 1;
    spec.cols << QStringLiteral("LAST");
    StageGridRows(gTempConn, g, spec);
    const QList<StagingRow> rows = staged();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]["COL1"], "S000000013");
    EXPECT_EQ(rows[2]["COL13"], "Total :");
    EXPECT_EQ(rows[2]["COL16"], "6");
    EXPECT_EQ(rows[2]["COL19"], "LAST");
}

TEST_F(GridStagingTest, FailureAtTheThirdInsertLeavesTheRowsBefore) {
    StageGridRows(gTempConn, gridOutBillList(), gridOutBillSpec());
    const QList<StagingRow> before = staged();
    ASSERT_EQ(before.size(), 4);
    // The third insert of the next staging fails (the table holds two rows then).
    gTempConn.exec(QStringLiteral(
        "CREATE TRIGGER GridStagingFault BEFORE INSERT ON TEMPREP "
        "WHEN (SELECT COUNT(*) FROM TEMPREP) >= 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    ReportGrid other(2, 7);
    for (int i = 0; i < 5; ++i) other.appendRow({QString("OTHER%1").arg(i)});
    EXPECT_THROW(StageGridRows(gTempConn, other, gridOutBillSpec()), AppError);
    EXPECT_EQ(staged(), before);
}

TEST_F(GridStagingTest, WorkstationsStageIntoTheirOwnFilesAtOnce) {
    const int workers = 8;
    std::latch start(workers);
    std::vector<std::thread> threads;
    std::vector<QString> errors(workers);
    std::vector<QList<StagingRow>> read(workers);
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            const QString cn = QStringLiteral("grid_staging_ws_%1").arg(w);
            try {
                Db db = OpenSqliteFile(QDir(inst.folder()).filePath(QString("ws%1.sqlite").arg(w)),
                                       cn, true);
                schema::EnsureTables(
                    db, {*schema::findTable(schema::Store::Staging, QStringLiteral("TEMPREP"))});
                ReportGrid g(2, 3);
                for (int r = 0; r <= w; ++r)
                    g.appendRow({QString("W%1-R%2").arg(w).arg(r), QString::number(w)});
                g.appendRow({"Total :"});
                g.setRows(g.rowCount() - 1);
                GridStageSpec spec;
                spec.datePeriod = QString("PERIOD %1").arg(w);
                spec.cols = {1, 2};
                start.arrive_and_wait();
                StageGridRows(db, g, spec);
                read[w] = ReadStagingRows(db, QStringLiteral("TEMPREP"), {});
                db.close();
            } catch (const std::exception& e) {
                errors[w] = QString::fromUtf8(e.what());
            }
            QSqlDatabase::removeDatabase(cn);
        });
    }
    for (std::thread& t : threads) t.join();
    for (int w = 0; w < workers; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(errors[w], "");
        ASSERT_EQ(read[w].size(), w + 2);
        for (int r = 0; r <= w; ++r) {
            EXPECT_EQ(read[w][r]["COL1"], QString("W%1-R%2").arg(w).arg(r));
            EXPECT_EQ(read[w][r]["DATEPERIOD"], QString("PERIOD %1").arg(w));
        }
        EXPECT_EQ(read[w][w + 1]["COL1"], "");
    }
}

TEST_F(GridStagingTest, TemplateRunnerGetsTitleAndStagedHeadings) {
    const ReportGrid g = gridOutBillList();
    GridStageSpec spec =
        gridOutBillSpec();  // COL1..COL4 from grid columns, COL5 fixed, COL6 missing
    const ReportRunner runner = GridTemplateRunner(g, spec, QStringLiteral("ItemWiseSale.rpt"),
                                                   QStringLiteral("Sale Report"), gTempConn);
    EXPECT_EQ(runner.reportFile, "ItemWiseSale.rpt");
    EXPECT_EQ(runner.query, "Select * from TempRep ");
    EXPECT_EQ(runner.windowTitle, "Sale Report");
    EXPECT_EQ(runner.destination, ReportDestination::Preview);
    EXPECT_EQ(runner.dataFile.connectionName(), gTempConn.connectionName());
    const QHash<QString, QString> expected{{"$TITLE", "Sale Report"},
                                           {"$H1", "Bill No"},
                                           {"$H2", "Date"},
                                           {"$H3", "Customer"},
                                           {"$H4", "Amount"}};
    ASSERT_EQ(runner.parameters.size(), 20);
    for (int n = 1; n <= 19; ++n) {
        const QString key = QStringLiteral("$H%1").arg(n);
        EXPECT_EQ(runner.parameters.value(key), expected.value(key)) << key.toStdString();
    }
    EXPECT_EQ(runner.parameters.value("$TITLE"), "Sale Report");
}

TEST_F(GridStagingTest, PrintStagesOnTheStagingFileThenPreviews) {
    ASSERT_TRUE(PrintGridTemplate(gridOutBillList(), gridOutBillSpec(),
                                  QStringLiteral("stockadj.rpt"), QStringLiteral("Sale Report")));
    EXPECT_EQ(staged().size(), 4);
    QList<QPointer<QPrintPreviewDialog>> previews;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w)) previews << d;
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0]->windowTitle(), "Sale Report");
    delete previews[0].data();

    // A template found nowhere is told; the rows stay staged.
    EXPECT_FALSE(PrintGridTemplate(ReportGrid(2, 7), gridOutBillSpec(),
                                   QStringLiteral("NoSuch.rpt"), QStringLiteral("Sale Report")));
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].contains("NoSuch.rpt")) << inst.prompts.told[0].toStdString();
    EXPECT_EQ(staged().size(), 1);

    // A staging that fails is told and nothing is previewed.
    gTempConn.exec(
        QStringLiteral("CREATE TRIGGER GridPrintFault BEFORE INSERT ON TEMPREP BEGIN SELECT "
                       "RAISE(ABORT, 'disk full'); END"));
    EXPECT_FALSE(PrintGridTemplate(gridOutBillList(), gridOutBillSpec(),
                                   QStringLiteral("stockadj.rpt"), QStringLiteral("Sale Report")));
    ASSERT_EQ(inst.prompts.told.size(), 2);
    EXPECT_TRUE(inst.prompts.told[1].contains("disk full")) << inst.prompts.told[1].toStdString();
    EXPECT_EQ(staged().size(), 1);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QPrintPreviewDialog*>(w), nullptr);
}

// --- Sheets ---------------------------------------------------------------

TEST(GridSheetTest, CellsOfNumberColumnsThatReadAsPlainNumbers) {
    struct Case {
        QString text;
        bool numberCol;
        SheetCell::Kind kind;
        double number;
        QString format;
    } cases[] = {
        {"1180.00", true, SheetCell::Kind::Number, 1180, "0.00"},
        {"-200.01", true, SheetCell::Kind::Number, -200.01, "0.00"},
        {"0.50", true, SheetCell::Kind::Number, 0.5, "0.00"},
        {"12", true, SheetCell::Kind::Number, 12, ""},
        {"10.5", true, SheetCell::Kind::Number, 10.5, ""},
        {"0012", true, SheetCell::Kind::Text, 0, ""},
        {"1,180.00", true, SheetCell::Kind::Text, 0, ""},
        {"12 kg", true, SheetCell::Kind::Text, 0, ""},
        {"1180.00", false, SheetCell::Kind::Text, 0, ""},
        {"", true, SheetCell::Kind::Empty, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.numberCol ? " amount" : " text"));
        ReportGrid g(3, 3);
        g.setHeadings({"", "Amount", "Code"});
        g.setText(1, c.numberCol ? 1 : 2, c.text);
        GridSheetSpec spec;
        spec.numberCols = {1};
        const TypedSheet sheet = GridSheet(g, spec);
        const SheetCell cell = sheet.rows[1][c.numberCol ? 1 : 2];
        EXPECT_EQ(cell.kind, c.kind);
        if (c.kind == SheetCell::Kind::Number) {
            EXPECT_DOUBLE_EQ(cell.number, c.number);
            EXPECT_EQ(cell.format, c.format);
        } else if (c.kind == SheetCell::Kind::Text) {
            EXPECT_EQ(cell.text, c.text);
        }
        // The heading of a number column stays text.
        EXPECT_EQ(sheet.rows[0][1].kind, SheetCell::Kind::Text);
    }
}

// A cell the report wrote as a number is a number in the sheet whatever its
// column, as it shows it; a text the report keeps a value for (a date it
// sorts by) stays text.
TEST(GridSheetTest, CellsTheReportWroteAsNumbers) {
    ReportGrid g(2, 6);
    g.setHeadings({"", "Code", "Debit", "Balance", "Qty", "Date"});
    g.setText(1, 1, "0012");
    g.setNumber(1, 2, 99.93000000000001);
    g.setNumber(1, 3, 1234567.5, QStringLiteral("#,##0.00"));
    g.setPlainNumber(1, 4, 3);
    g.setText(1, 5, "01/04/2024");
    g.setValue(1, 5, 45383);
    const TypedSheet sheet = GridSheet(g, GridSheetSpec{});
    const QList<SheetCell>& row = sheet.rows[1];
    EXPECT_EQ(row[1].kind, SheetCell::Kind::Text);
    ASSERT_EQ(row[2].kind, SheetCell::Kind::Number);
    EXPECT_EQ(row[2].number, 99.93);
    EXPECT_EQ(row[2].format, "0.00");
    ASSERT_EQ(row[3].kind, SheetCell::Kind::Number);
    EXPECT_EQ(row[3].number, 1234567.5);
    EXPECT_EQ(row[3].format, "#,##0.00");
    ASSERT_EQ(row[4].kind, SheetCell::Kind::Number);
    EXPECT_EQ(row[4].number, 3);
    EXPECT_EQ(row[5].kind, SheetCell::Kind::Text);
    EXPECT_EQ(sheet.rows[0][2].kind, SheetCell::Kind::Text);
}

TEST(GridSheetTest, CopyAndWholeGridReadBackFromTheWorkbook) {
    TestInstallation inst;
    ReportGrid g(2, 4);
    g.setHeadings({"Series", "Bill No", "Qty", "Amount"});
    g.appendRow({"S000000012", "2", "1180.00"});
    g.appendRow({"0012", "1", "-200.01"});
    g.appendRow({"S000000014", "3", "31.50"});
    g.appendRow({"Total :", "6", "1011.49"});
    g.setRows(g.rowCount() - 1);  // grid rows 0 to 4
    g.setText(1, 0, QStringLiteral("A"));
    GridSheetSpec spec;
    spec.whole = false;
    spec.firstCol = 1;
    spec.lastCol = 7;  // wider than the grid: columns 1 to 3
    spec.numberCols = {2, 3};
    const TypedSheet copy = GridSheet(g, spec, QStringLiteral("Bills"));
    for (const QList<SheetCell>& row : copy.rows) EXPECT_LE(row.size(), 3);
    const QString path = QDir(inst.folder()).filePath("copy.xlsx");
    WriteTypedWorkbook(path, {copy});
    const XlsxSheet s = xlsxSheet(path, "Bills");
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.cells.value("A1").value, "Bill No");
    EXPECT_EQ(s.cells.value("C1").value, "Amount");
    for (const char* ref : {"A2", "B2", "C2", "D1", "D3"})
        EXPECT_FALSE(s.cells.contains(ref)) << ref;
    EXPECT_EQ(s.cells.value("A3").value, "S000000012");
    EXPECT_EQ(s.cells.value("A3").type, "s");
    EXPECT_EQ(s.cells.value("A4").value, "0012");
    EXPECT_EQ(s.cells.value("A4").type, "s");
    EXPECT_EQ(s.cells.value("C3").type, "n");
    EXPECT_DOUBLE_EQ(s.cells.value("C3").value.toDouble(), 1180);
    EXPECT_EQ(s.cells.value("C3").format, "0.00");
    EXPECT_DOUBLE_EQ(s.cells.value("C4").value.toDouble(), -200.01);
    EXPECT_EQ(s.cells.value("B3").format, "");
    EXPECT_EQ(s.cells.value("A6").value, "Total :");
    EXPECT_DOUBLE_EQ(s.cells.value("C6").value.toDouble(), 1011.49);
    EXPECT_FALSE(s.cells.contains("A7"));

    // The whole grid: row 0 and column 0 too.
    spec.whole = true;
    WriteTypedWorkbook(path, {GridSheet(g, spec)});
    const QMap<QString, QString> whole = cells(path);
    EXPECT_EQ(whole.value("A1"), "Series");
    EXPECT_EQ(whole.value("A2"), "A");
    EXPECT_EQ(whole.value("B2"), "S000000012");
    EXPECT_EQ(whole.value("D5"), "1011.49");
}

TEST(GridSheetTest, ScreensCopiesShareTheLayoutOfHeadingsGapRows) {
    const QList<QStringList> rows{{"a", "b"}, {"c"}};
    const SheetRows copy = HeadedRows(QStringList{"H1", "H2"}, rows);
    ASSERT_EQ(copy.size(), 4);
    EXPECT_EQ(copy[0], (QStringList{"H1", "H2"}));
    EXPECT_TRUE(copy[1].isEmpty());
    EXPECT_EQ(copy[3], QStringList{"c"});
}

}  // namespace
