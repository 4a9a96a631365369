#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>

#include "db/app_context.h"
#include "schema/catalogue.h"
#include "schema/frmReIndexingSql.h"
#include "schema/schema_engine.h"
#include "schema_snapshot.h"
#include "scoped_changes.h"
#include "shell/company_load.h"
#include "shell/startup.h"
#include "test_env.h"

namespace {

// An installation with one company open, as the start-up leaves it.
void openCompany(TestInstallation& inst) {
    inst.prompts.answers = {Answer::Yes};
    SetMachineNameOverride("TILL-1");
    ASSERT_EQ(RunStartup(inst.folder()), FirstWindow::ComputerForm);
    gMainConn.exec("INSERT INTO ComputerSr (ComputerName, Sr) VALUES (?, ?)", {"TILL-1", "S"});
    gMainConn.exec("INSERT INTO MComp (Company, INSTDIR, TBL_STAR) VALUES (?, ?, ?)",
                   {"Shop", "A24001", inst.dbName("Co1")});
    ShutdownConnections();
    inst.prompts.answers = {Answer::Yes};
    ASSERT_EQ(RunStartup(inst.folder()), FirstWindow::MainWindow);
    inst.prompts.told.clear();
}

struct RunResult {
    bool ended = false;
    int pb1 = -1, pb1Max = -1, pb2Max = -1;
};

RunResult clickOn(QPushButton* frmReIndexingSql::*button) {
    RunResult r;
    frmReIndexingSql f;
    f.endProgram = [&] { r.ended = true; };
    (f.*button)->click();
    r.pb1 = f.PB1->value();
    r.pb1Max = f.PB1->maximum();
    r.pb2Max = f.PB2->maximum();
    return r;
}

}  // namespace

TEST(ReIndex, StartBringsTheDatabasesUpToDateAndEndsTheProgram) {
    TestInstallation inst;
    openCompany(inst);
    // A company database and a main database that lack pieces.
    gCompanyConn.execDdl("DROP TABLE tempSld");
    gCompanyConn.execDdl("DROP INDEX UX_Batch_ICode_Bhno");
    gCompanyConn.execDdl("DROP VIEW vwBatch");
    gCompanyConn.exec("DELETE FROM Productfor WHERE Productfor = 'Kids'");
    const QString smsLast = schema::findTable(schema::Store::Main, "SMS")->columns.back().name;
    gMainConn.execDdl("ALTER TABLE SMS DROP COLUMN " + smsLast);

    const RunResult r = clickOn(&frmReIndexingSql::cmdStart);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(inst.prompts.told, QStringList{"Process Complete "});
    EXPECT_EQ(r.pb1, 3);
    EXPECT_EQ(r.pb1Max, 3);
    EXPECT_EQ(r.pb2Max, 50);

    EXPECT_TRUE(gCompanyConn.tableExists("tempSld"));
    EXPECT_TRUE(HasIndex(gCompanyConn, "UX_Batch_ICode_Bhno"));
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM vwBatch").toInt(), 0);
    EXPECT_EQ(
        gCompanyConn.scalar("SELECT COUNT(*) FROM Productfor WHERE Productfor = 'Kids'").toInt(),
        1);
    EXPECT_TRUE(gMainConn.fieldExists("SMS", smsLast));

    // A second run changes nothing that a database holds.
    const QStringList company = SchemaSnapshot(gCompanyConn);
    const QStringList mainDb = SchemaSnapshot(gMainConn);
    EXPECT_TRUE(clickOn(&frmReIndexingSql::cmdStart).ended);
    EXPECT_EQ(SchemaSnapshot(gCompanyConn), company);
    EXPECT_EQ(SchemaSnapshot(gMainConn), mainDb);
    EXPECT_EQ(inst.prompts.told, (QStringList{"Process Complete ", "Process Complete "}));
}

TEST(ReIndex, CancelClosesTheScreenOnlyWithoutTouchingAnything) {
    TestInstallation inst;
    openCompany(inst);
    gCompanyConn.execDdl("DROP TABLE tempSld");
    const QStringList before = SchemaSnapshot(gCompanyConn);
    Db::resetDdlCount();
    bool ended = false;
    frmReIndexingSql f;
    f.endProgram = [&] { ended = true; };
    f.show();
    f.cmdCancel->click();
    // The program goes on: only the screen is gone.
    EXPECT_FALSE(ended);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Db::ddlCount(), 0);
    EXPECT_EQ(SchemaSnapshot(gCompanyConn), before);
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

TEST(ReIndex, AFailureIsReportedAndLeavesThatDatabaseAsItWas) {
    TestInstallation inst;
    openCompany(inst);
    // A view holds the name of a table: columns cannot be added to it.
    gCompanyConn.execDdl("DROP TABLE HSN");
    gCompanyConn.execDdl("CREATE VIEW HSN AS SELECT UCode AS UNIT FROM UNIT");
    gCompanyConn.execDdl("DROP TABLE tempSld");
    const QStringList before = SchemaSnapshot(gCompanyConn);

    EXPECT_TRUE(clickOn(&frmReIndexingSql::cmdStart).ended);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_EQ(SchemaSnapshot(gCompanyConn), before);
}

TEST(ReIndex, WithoutACompanyTheMainDatabaseAndStagingFileAreDone) {
    TestInstallation inst;
    inst.prompts.answers = {Answer::Yes};
    const MachineNameGuard machine("TILL-1");
    ASSERT_EQ(RunStartup(inst.folder()), FirstWindow::ComputerForm);
    inst.prompts.told.clear();
    const QString smsLast = schema::findTable(schema::Store::Main, "SMS")->columns.back().name;
    gMainConn.execDdl("ALTER TABLE SMS DROP COLUMN " + smsLast);

    EXPECT_TRUE(clickOn(&frmReIndexingSql::cmdStart).ended);
    EXPECT_EQ(inst.prompts.told, QStringList{"Process Complete "});
    EXPECT_TRUE(gMainConn.fieldExists("SMS", smsLast));
}
