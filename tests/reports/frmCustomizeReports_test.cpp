#include "reports/frmCustomizeReports.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <optional>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "reader_login.h"
#include "printing/report_template.h"
#include "reports/guarded_run_ui.h"
#include "reports/user_reports.h"
#include "schema/staging_file.h"
#include "test_env.h"
#include "ui/entry_boxes_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

using namespace form_keys;

namespace {
struct CustomizeReports : ::testing::Test {
    TestInstallation inst;
    std::optional<ScopedReaderLogin> reader;  // typed SQL's login on PostgreSQL
    ScopedClock clock{QDateTime(QDate(2024, 4, 20), QTime(10, 0))};
    QStringList opened;

    void SetUp() override {
        OpenScratchCompany(inst);
        gInstDir = QStringLiteral("A24001");
        gUserName = QStringLiteral("ADMIN");
        gMainConn.exec(
            QStringLiteral(
                "INSERT INTO MComp (INSTDIR, Company, Add1, Add2, State, Phone1, Phone2, Fax, "
                "Mobile, Email, VatNo, CstNo, TinNo, DlNo) VALUES (?, 'SHOP', 'A1', 'A2', "
                "'GUJARAT', 'P1', 'P2', 'F1', 'M1', 'E1', 'V1', 'C1', 'T1', 'D1')"),
            {gInstDir});
        for (const auto& [bill, date, name] :
             {std::tuple{"S1", QDate(2024, 4, 1), "O'BRIEN TRADERS"},
              std::tuple{"S2", QDate(2024, 4, 15), "OBEROI"},
              std::tuple{"S3", QDate(2024, 5, 1), "O'BRIEN TRADERS"}})
            gCompanyConn.exec(
                QStringLiteral(
                    "INSERT INTO Sale (SR, Billno, Vdate, ACNAME, BAMT) VALUES ('S', ?, ?, ?, 10)"),
                {QString::fromUtf8(bill), SqlDateParam(date), QString::fromUtf8(name)});
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        reader.emplace(inst);
    }
    void TearDown() override {
        SetOpenDocumentHook(nullptr);
        reader.reset();
    }
    QString lastTold() const {
        return inst.prompts.told.isEmpty() ? QString() : inst.prompts.told.last();
    }
    int staged(const char* table) const {
        return StagingConnection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
            .toInt();
    }
    void runShow(frmCustomizeReports& f) {
        inst.prompts.told.clear();
        f.Command3->click();
        ASSERT_TRUE(waitUntil([&] { return !lastTold().isEmpty(); }));
    }
    // Create / Update: the guard runs the query first, then the screen saves.
    void runSave(frmCustomizeReports& f) {
        inst.prompts.told.clear();
        f.Command7->click();
        ASSERT_TRUE(waitUntil([&] { return !lastTold().isEmpty(); }));
    }
};
}  // namespace

TEST_F(CustomizeReports, SavesByNameAndRefusesABlankOne) {
    auto* f = new frmCustomizeReports;
    ASSERT_TRUE(show(*f));
    f->Command4->click();
    EXPECT_TRUE(f->Frame3->isVisible());
    EXPECT_FALSE(f->DG->isVisible());
    f->txtReportNamenew->setEditText("April bills");
    f->txtQuery->setPlainText("SELECT Billno FROM Sale WHERE $DATERANGE$");
    f->txtRPTName->setText("Bills.rpt");
    runSave(*f);
    EXPECT_EQ(lastTold(), "Record Saved !!");
    f->txtQuery->setPlainText("SELECT Billno, ACNAME FROM Sale WHERE $DATERANGE$");
    runSave(*f);
    EXPECT_EQ(lastTold(), "Record Updated !!");
    f->txtReportNamenew->setEditText("  ");
    f->Command7->click();
    EXPECT_EQ(lastTold(), "Invalid Report Name !!");
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM REPORTS").toInt(), 1);
    f->txtQuery->setPlainText("UPDATE Sale SET BAMT = 0");
    f->txtReportNamenew->setEditText("bad");
    f->Command7->click();
    EXPECT_EQ(lastTold(), "Restrict user-defined query to SELECT type only ");
    // Closing the designer lists the saved name in both boxes; leaving a box loads it.
    f->Command5->click();
    EXPECT_EQ(f->txtReportName->count(), 1);
    EXPECT_EQ(f->txtReportNamenew->count(), 1);
    f->txtQuery->clear();
    f->txtRPTName->clear();
    into(f->txtReportName->lineEdit());
    type("April bills");
    press(Qt::Key_Tab);
    EXPECT_NE(focusName(), "txtReportName");
    EXPECT_EQ(f->txtQuery->toPlainText(), "SELECT Billno, ACNAME FROM Sale WHERE $DATERANGE$");
    EXPECT_EQ(f->txtRPTName->text(), "Bills.rpt");
    EXPECT_TRUE(LayoutProblems(f, CutText::Ignored).isEmpty())
        << LayoutProblems(f, CutText::Ignored).join("\n").toStdString();
    f->Command4->click();
    EXPECT_TRUE(LayoutProblems(f, CutText::Ignored).isEmpty())
        << LayoutProblems(f, CutText::Ignored).join("\n").toStdString();
    f->close();
}

TEST_F(CustomizeReports, ShowBindsTheFilterAndExportTakesHeadingsAndRowsOfOneRun) {
    auto* f = new frmCustomizeReports;
    ASSERT_TRUE(show(*f));
    f->txtQuery->setPlainText(
        "SELECT Billno FROM Sale WHERE $DATERANGE$ AND ACNAME LIKE $FILTER%$ ORDER BY Billno");
    f->txtFrom->setDate(QDate(2024, 4, 1));
    f->txtUpto->setDate(QDate(2024, 4, 30));
    f->txtFilter->setText("O'B");
    runShow(*f);
    EXPECT_EQ(lastTold(), "Query Excuteed !");
    EXPECT_EQ(f->txtTotalRecords->text(), "Records :1");
    EXPECT_EQ(f->txtSampleQuery->toPlainText(),
              "SELECT Billno FROM Sale WHERE VDATE >='2024-04-01' and VDATE <='2024-04-30' AND "
              "ACNAME LIKE 'O'B%' "
              "ORDER BY Billno");
    f->txtFilter->setText("x' OR '1'='1");
    runShow(*f);
    EXPECT_EQ(f->txtTotalRecords->text(), "Records :0");

    // The columns change after the Show: the sheet has the new headings with their rows.
    f->txtFilter->clear();
    f->txtQuery->setPlainText(
        "SELECT Billno, ACNAME AS Party FROM Sale WHERE $DATERANGE$ ORDER BY Billno");
    inst.prompts.told.clear();
    f->Command1->click();
    ASSERT_TRUE(waitUntil([&] { return !lastTold().isEmpty(); }));
    EXPECT_EQ(lastTold(), "Export Process Done");
    ASSERT_EQ(opened.size(), 1);
    const auto cells = xlsxSheet(opened.first(), "Sheet1").cells;
    EXPECT_EQ(cells.value("A1").value.toLower(), "billno");  // PostgreSQL folds unquoted names
    EXPECT_EQ(cells.value("B1").value.toLower(), "party");
    EXPECT_EQ(cells.value("B2").value, "O'BRIEN TRADERS");
    EXPECT_EQ(cells.value("A3").value, "S2");
    f->close();
}

TEST_F(CustomizeReports, PrintStagesTheShownRowsAndTellsMissingTemplates) {
    auto* f = new frmCustomizeReports;
    ASSERT_TRUE(show(*f));
    f->cmdPrint->click();
    EXPECT_EQ(lastTold(), "Please check your RPT file!!");
    f->txtRPTName->setText("Missing.rpt");
    f->cmdPrint->click();
    EXPECT_EQ(lastTold(),
              "Please check your RPT file in your folder :  \\VAV\\A24001\\Missing.rpt");

    QDir().mkpath(TemplatesFolder());
    QFile tpl(QDir(TemplatesFolder()).filePath("UserRep.rpt"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write(
        "page A4\nheader LOCALSALE\ndetail REPORTSLD\nband header 10\nfield 0 0 100 5 COMPANY\n"
        "band detail 5\nfield 0 0 40 5 COL1\n");
    tpl.close();
    f->txtRPTName->setText("UserRep.rpt");
    // Before any Show: the company row and the closing row.
    f->cmdPrint->click();
    EXPECT_EQ(staged("LOCALSALE"), 1);
    EXPECT_EQ(staged("REPORTSLD"), 1);
    if (f->printRun.preview) f->printRun.preview->close();

    f->txtQuery->setPlainText("SELECT Billno, ACNAME FROM Sale ORDER BY Billno");
    runShow(*f);
    f->cmdPrint->click();
    EXPECT_EQ(staged("LOCALSALE"), 1);
    EXPECT_EQ(staged("REPORTSLD"), 4);
    const Db s = StagingConnection();
    EXPECT_EQ(NullText(s.scalar("SELECT City FROM LOCALSALE")), "GUJARAT");
    EXPECT_EQ(NullText(s.scalar("SELECT Phone1 FROM LOCALSALE")), "P1,P2,F1,M1,E1");
    EXPECT_EQ(NullText(s.scalar("SELECT Fax FROM LOCALSALE")), "T1");
    EXPECT_EQ(NullText(s.scalar("SELECT TinNo FROM LOCALSALE")), "");
    EXPECT_EQ(NullText(s.scalar("SELECT Col2 FROM REPORTSLD WHERE Col1 = 'S1'")),
              "O'BRIEN TRADERS");
    if (f->printRun.preview) f->printRun.preview->close();
    f->close();
}

TEST_F(CustomizeReports, APlantedReportThatWritesIsRefusedAndWritesNothing) {
    // Saved behind the screen's back, as another till or a restored backup could.
    gCompanyConn.exec(
        "INSERT INTO REPORTS (REPORTNAME, REPORTQUERY, RPTFILE) VALUES ('Planted', ?, '')",
        {QString::fromUtf8("SELECT 1 AS \u20AC$a$; COMMIT; DELETE FROM Sale WHERE Billno = 'S1'; "
                           "SELECT 2 AS \u20AC$a$")});
    gCompanyConn.exec(
        "INSERT INTO REPORTS (REPORTNAME, REPORTQUERY, RPTFILE) VALUES ('Locks', ?, '')",
        {QStringLiteral("SELECT pg_advisory_lock(hashtext('S')) FROM Sale")});
    auto* f = new frmCustomizeReports;
    ASSERT_TRUE(show(*f));
    // Each refusal says what was refused.
    const std::pair<const char*, const char*> refusals[] = {
        {"Planted", "Only one statement may run, and the text holds another after \";\""},
        {"Locks", "pg_advisory_lock is not allowed in typed SQL"}};
    for (const auto& [name, said] : refusals) {
        SCOPED_TRACE(name);
        f->txtQuery->clear();
        into(f->txtReportName->lineEdit());
        f->txtReportName->lineEdit()->clear();
        type(name);
        press(Qt::Key_Tab);
        ASSERT_FALSE(f->txtQuery->toPlainText().isEmpty());
        inst.prompts.told.clear();
        f->Command3->click();
        EXPECT_EQ(lastTold(), QString::fromUtf8(said));
        EXPECT_FALSE(f->run()->running());
    }
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM Sale").toInt(), 3);
    f->close();
}

TEST_F(CustomizeReports, OnASuperuserLoginTheReportSaysWhichSettingEnablesIt) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "a database server's login";
    reader.reset();
    auto* f = new frmCustomizeReports;
    ASSERT_TRUE(show(*f));
    f->txtQuery->setPlainText("SELECT Billno FROM Sale");
    runShow(*f);
    EXPECT_TRUE(lastTold().contains("is a superuser")) << lastTold().toStdString();
    EXPECT_TRUE(lastTold().contains("lines 6 (login) and 7 (password) of Sql.txt"))
        << lastTold().toStdString();
    EXPECT_TRUE(f->shown().rows.isEmpty());
    f->close();
}

TEST_F(CustomizeReports, APrintTakesAtMostSixtyColumns) {
    GuardedResult wide;
    for (int i = 0; i < 61; ++i) wide.columns << QStringLiteral("c%1").arg(i);
    EXPECT_THROW(StageUserReport(gMainConn, StagingConnection(), gInstDir, wide), AppError);
}

TEST_F(CustomizeReports, RightsDisableExportAndPrint) {
    gMainConn.exec(
        QStringLiteral(
            "INSERT INTO USERRIGHTADDINAL (USERCODE, INSTDIR, DISABLEEXPORT, DISABLEPRINT) "
            "VALUES (?, ?, 1, 0)"),
        {gUserName, gInstDir});
    auto* f = new frmCustomizeReports;
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_TRUE(f->cmdPrint->isEnabled());
    // Checked again when it runs.
    f->Command1_Click();
    EXPECT_TRUE(opened.isEmpty());
    f->close();
}

TEST_F(CustomizeReports, AQueryTheGuardRefusesIsNotSaved) {
    auto* f = new frmCustomizeReports;
    ASSERT_TRUE(show(*f));
    f->Command4->click();
    struct Case {
        const char* query;
        const char* said;  // part of the refusal
    };
    std::vector<Case> cases{
        {"SELECT nothere FROM Sale", "The report was not saved: "},
        {"SELECT 1; DELETE FROM Sale", "Only one statement may run"},
    };
    // A write only the read-only transaction sees.
    if (gCompanyConn.isPg())
        cases.push_back({"WITH d AS (DELETE FROM Sale RETURNING *) SELECT * FROM d",
                         "The report was not saved: The query tries to change data"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        f->txtReportNamenew->setEditText("Refused");
        f->txtQuery->setPlainText(QString::fromUtf8(c.query));
        runSave(*f);
        EXPECT_TRUE(lastTold().contains(QString::fromUtf8(c.said))) << lastTold().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !f->run()->running(); }));
    }
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM REPORTS").toInt(), 0);
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM Sale").toInt(), 3);
    // A sound one is saved after its trial.
    f->txtQuery->setPlainText("SELECT Billno FROM Sale");
    runSave(*f);
    EXPECT_EQ(lastTold(), "Record Saved !!");
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM REPORTS").toInt(), 1);
    f->close();
}
