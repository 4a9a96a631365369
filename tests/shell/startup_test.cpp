#include "shell/startup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/dates.h"
#include "db/app_context.h"
#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "schema/staging_file.h"
#include "scoped_changes.h"
#include "shell/company_load.h"
#include "shell/connection_settings.h"
#include "test_env.h"

namespace {

// A main database made by the program, with the workstation "TILL-1" defined.
void prepareMain(TestInstallation& inst) {
    inst.prompts.answers = {Answer::Yes};
    SetMachineNameOverride("TILL-1");
    ASSERT_EQ(RunStartup(inst.folder()), FirstWindow::ComputerForm);
    gMainConn.exec("INSERT INTO ComputerSr (ComputerName, Sr) VALUES (?, ?)", {"TILL-1", "S"});
}

void addCompany(const QString& instDir, const QVariant& tblStar, const QVariant& from = QVariant(),
                const QVariant& upto = QVariant()) {
    gMainConn.exec("INSERT INTO MComp (Company, INSTDIR, TBL_STAR, FromDate, UptoDate, Phone1) "
                   "VALUES (?, ?, ?, ?, ?, ?)",
                   {"Shop " + instDir, instDir, tblStar, from, upto, "22"});
}

void addStartupUsers(const QString& instDir, int n) {
    for (int i = 0; i < n; ++i)
        gMainConn.exec("INSERT INTO UserMaster (INSTDIR, UserName1) VALUES (?, ?)",
                       {instDir, QString("user%1").arg(i)});
}

FirstWindow restart(TestInstallation& inst) {
    ShutdownConnections();
    inst.prompts.answers = {Answer::Yes};
    return RunStartup(inst.folder());
}

}  // namespace

TEST(Startup, NewInstallationThenNoSchemaWorkOnSecondStart) {
    TestInstallation inst;
    prepareMain(inst);
    EXPECT_EQ(inst.prompts.told, QStringList{"Please Define computer Name !!"});
    EXPECT_TRUE(QFileInfo::exists(StagingFilePath()));
    EXPECT_EQ(TempTableExists("localsale"), "True");
    EXPECT_EQ(TempTableExists("TEMPREP"), "True");

    ShutdownConnections();
    Db::resetDdlCount();
    inst.prompts.asked.clear();
    EXPECT_EQ(RunStartup(inst.folder()), FirstWindow::CompanyCreation);
    EXPECT_EQ(Db::ddlCount(), 0);
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
}

// A database is opened directly: its absence is told from the refused
// connection, without another connection made only to look; other refusals
// stay errors and lead to no question.
TEST(Startup, AMissingDatabaseIsToldFromTheRefusedConnection) {
    TestInstallation inst;
    struct Case {
        const char* name;
        ServerSettings settings;
        bool missing;
    };
    std::vector<Case> cases = {{"no such database", inst.settings(), true}};
    if (TestEngine() == Engine::PostgreSQL) {
        ServerSettings unknownLogin = inst.settings();
        unknownLogin.user = inst.dbName("nobody").toLower();
        ServerSettings noServer = inst.settings();
        noServer.host = "127.0.0.1";
        noServer.port = 1;
        cases.push_back({"unknown login", unknownLogin, false});
        cases.push_back({"no server there", noServer, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db::resetCounts();
        try {
            OpenDatabase(c.settings, inst.dbName("Nowhere"), "probe");
            ADD_FAILURE() << "a missing database was opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.missingDatabase(), c.missing) << e.text().toStdString();
        }
        if (c.missing) {
            EXPECT_LE(Db::connectionCount(), 1);
        }
        QSqlDatabase::removeDatabase("probe");
    }
}

// A start on a current installation opens the main database, the staging
// file and the company database, and nothing else; no schema statement runs.
TEST(Startup, ACurrentInstallationOpensItsThreeConnectionsAndNoMore) {
    TestInstallation inst;
    prepareMain(inst);
    addCompany("A24001", inst.dbName("Co1"));
    inst.prompts.asked.clear();
    ASSERT_EQ(restart(inst), FirstWindow::MainWindow);
    EXPECT_EQ(inst.prompts.asked,
              QStringList{"DATABASE  (" + inst.dbName("Co1") +
                          ") NOT EXIST , DO YOU WANT TO CREATE NEW DATABASE ?"});

    ShutdownConnections();
    inst.prompts.asked.clear();
    Db::resetCounts();
    EXPECT_EQ(RunStartup(inst.folder()), FirstWindow::MainWindow);
    EXPECT_EQ(Db::connectionCount(), 3);
    EXPECT_EQ(Db::ddlCount(), 0);
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(schema::StoredCatalogueStamp(gMainConn),
              schema::CatalogueStamp(schema::Store::Main, gMainConn.engine()));
    EXPECT_EQ(schema::StoredCatalogueStamp(gCompanyConn),
              schema::CatalogueStamp(schema::Store::Company, gCompanyConn.engine()));
}

// A main database whose record is not this program's is looked at in full
// at the start: what it lacks is added, then recorded.
TEST(Startup, AMainDatabaseOfAnotherCatalogueIsBroughtUpToDate) {
    TestInstallation inst;
    prepareMain(inst);
    gMainConn.exec("UPDATE SCHEMAINFO SET CATALOGUE = NULL");
    gMainConn.execDdl("DROP TABLE FTPMAP");
    ShutdownConnections();
    EXPECT_EQ(RunStartup(inst.folder()), FirstWindow::CompanyCreation);
    EXPECT_TRUE(gMainConn.tableExists("FTPMAP"));
    EXPECT_EQ(schema::StoredCatalogueStamp(gMainConn),
              schema::CatalogueStamp(schema::Store::Main, gMainConn.engine()));
}

TEST(Startup, RoutingByCompaniesAndUsers) {
    struct Case {
        const char* name;
        int companies;
        bool withDb;
        int users;
        FirstWindow expected;
    };
    const Case cases[] = {
        {"no company", 0, true, 0, FirstWindow::CompanyCreation},
        {"one company, no user", 1, true, 0, FirstWindow::MainWindow},
        {"one company, one user", 1, true, 1, FirstWindow::MainWindow},
        {"one company, two users", 1, true, 2, FirstWindow::Login},
        {"one company without database", 1, false, 0, FirstWindow::CompanyList},
        {"two companies", 2, true, 0, FirstWindow::MainWindowAndCompanyList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestInstallation inst;
        prepareMain(inst);
        const QString coDb = inst.dbName("Co1");
        for (int i = 0; i < c.companies; ++i)
            addCompany(QString("A24%1").arg(i + 1, 3, 10, QChar('0')),
                       c.withDb ? QVariant(i == 0 ? coDb : inst.dbName("Co2")) : QVariant(""));
        addStartupUsers("A24001", c.users);
        EXPECT_EQ(restart(inst), c.expected);
        if (c.expected == FirstWindow::MainWindow || c.expected == FirstWindow::Login) {
            EXPECT_TRUE(DatabaseExists(inst.settings(), coDb));
            EXPECT_TRUE(gCompanyConn.isOpen());
            EXPECT_EQ(gInstDir, "A24001");
            EXPECT_EQ(gCompanyId, "1");
            EXPECT_EQ(gCompanyName, "Shop A24001");
            EXPECT_EQ(gCompanyPhones, "22,");
            EXPECT_EQ(gUserCount, c.users);
            EXPECT_TRUE(QFileInfo::exists(InstStagingFilePath()));
        } else {
            EXPECT_FALSE(gCompanyConn.valid());
        }
    }
}

TEST(Startup, WorkstationFoundWhateverTheLetterCase) {
    TestInstallation inst;
    prepareMain(inst);
    const MachineNameGuard machine("till-1");
    EXPECT_EQ(restart(inst), FirstWindow::CompanyCreation);
    EXPECT_EQ(gComputerName, "till-1");
}

TEST(Startup, FailuresNameTheirCause) {
    TestInstallation inst;
    QFile::remove(inst.folder() + "/Sql.txt");
    try {
        RunStartup(inst.folder());
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("Sql.txt")) << e.text().toStdString();
    }
    // The main database declined: the open fails and nothing is created.
    ShutdownConnections();
    inst.writeSqlTxt(inst.defaultSqlTxt());
    inst.prompts.answers = {Answer::No};
    EXPECT_THROW(RunStartup(inst.folder()), DbError);
    EXPECT_FALSE(DatabaseExists(inst.settings(), inst.mainDb()));
    // A company database the user declines to create stops the start-up.
    ShutdownConnections();
    prepareMain(inst);
    addCompany("A24001", inst.dbName("Co1"));
    ShutdownConnections();
    inst.prompts.answers = {Answer::No};
    EXPECT_THROW(RunStartup(inst.folder()), DbError);
    EXPECT_FALSE(DatabaseExists(inst.settings(), inst.dbName("Co1")));
}

// An embedded main database file of no bytes is a damaged one: the start-up
// says so and leaves it, instead of taking it for a new, empty installation.
TEST(Startup, EmptyMainDatabaseFileIsReportedDamaged) {
    if (TestEngine() != Engine::SQLite) GTEST_SKIP() << "an embedded database file only";
    TestInstallation inst;
    const QString path = SqliteDatabasePath(inst.settings(), inst.mainDb());
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    try {
        RunStartup(inst.folder());
        FAIL() << "the empty file was taken for a database";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("damaged")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(path))) << e.text().toStdString();
    }
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_FALSE(gMainConn.valid());
}

TEST(Startup, OldMainLayoutGetsExactlyTheMissingColumns) {
    TestInstallation inst;
    const ServerSettings s = inst.settings();
    CreateDatabase(s, inst.mainDb());
    {
        Db db = OpenDatabase(s, inst.mainDb(), "oldlayout");
        const QString text = s.engine == Engine::SQLite ? "TEXT COLLATE NOCASE" : "citext";
        db.execDdl(QString("CREATE TABLE MComp (Company %1, INSTDIR %1, TBL_STAR %1)").arg(text));
        db.execDdl(QString("CREATE TABLE SMS (SMSAPI %1, SMSSALESORDBRANCH %1)").arg(text));
        db.execDdl(QString("CREATE TABLE ComputerSr (ComputerName %1, Sr %1)").arg(text));
        db.exec("INSERT INTO MComp (Company, INSTDIR, TBL_STAR) VALUES ('First', 'F24001', '')");
        db.exec("INSERT INTO MComp (Company, INSTDIR, TBL_STAR) VALUES ('Second', 'S24001', '')");
        db.exec("INSERT INTO ComputerSr (ComputerName, Sr) VALUES ('TILL-1', 'S')");
        db.close();
    }
    QSqlDatabase::removeDatabase("oldlayout");
    const MachineNameGuard machine("TILL-1");
    EXPECT_EQ(RunStartup(inst.folder()), FirstWindow::MainWindowAndCompanyList);

    // Old columns stay first, in place; the missing ones follow in catalogue order.
    const QStringList sms = gMainConn.columns("SMS");
    EXPECT_EQ(sms.mid(0, 2).join(',').toLower(), "smsapi,smssalesordbranch");
    EXPECT_TRUE(sms.contains("SMSSALESORD", Qt::CaseInsensitive));
    const schema::Table* catalogueSms = schema::findTable(schema::Store::Main, "SMS");
    EXPECT_EQ(sms.size(), int(catalogueSms->columns.size()));

    QSqlQuery q = gMainConn.exec("SELECT Company, COMPANYID FROM MComp ORDER BY COMPANYID");
    QStringList ids;
    while (q.next()) ids << q.value(0).toString() + "=" + q.value(1).toString();
    EXPECT_EQ(ids, (QStringList{"First=1", "Second=2"}));
    // A new company continues the numbering.
    gMainConn.exec("INSERT INTO MComp (Company) VALUES ('Third')");
    EXPECT_EQ(gMainConn.scalar("SELECT COMPANYID FROM MComp WHERE Company = 'third'").toInt(), 3);
}

TEST(Context, SwitchingCompanyReplacesTheWholeCompanyPart) {
    TestInstallation inst;
    prepareMain(inst);
    addCompany("A24001", inst.dbName("Co1"), SqlDateParam(QDate(2024, 4, 1)), SqlDateParam(QDate(2025, 3, 31)));
    addCompany("B24001", inst.dbName("Co2"));
    gMainConn.exec("UPDATE MComp SET Phone1 = NULL, Phone2 = NULL WHERE INSTDIR = 'B24001'");

    gCompanyId = "1";
    LoadCompany();
    EXPECT_EQ(gFinYearFrom, QDate(2024, 4, 1));
    EXPECT_EQ(gFinYearUpto, QDate(2025, 3, 31));
    EXPECT_TRUE(IsInFinYear(QDate(2024, 4, 1)));
    EXPECT_TRUE(IsInFinYear(QDate(2025, 3, 31)));
    EXPECT_FALSE(IsInFinYear(QDate(2025, 4, 1)));

    gCompanyId = "2";
    LoadCompany();
    EXPECT_EQ(gCompanyName, "Shop B24001");
    EXPECT_EQ(gCompanyPhones, ",");
    EXPECT_FALSE(gFinYearFrom.isValid());
    EXPECT_FALSE(gFinYearUpto.isValid());
    EXPECT_THROW(IsInFinYear(QDate(2024, 6, 1)), AppError);

    // An unknown company changes nothing but still counts users.
    gCompanyId = "99";
    addStartupUsers("B24001", 2);
    EXPECT_EQ(LoadCompany(), NextWindow::Login);
    EXPECT_EQ(gCompanyName, "Shop B24001");
}

TEST(Context, NullInstallationCodeCountsUsersWithoutOne) {
    TestInstallation inst;
    prepareMain(inst);
    addCompany("X", inst.dbName("Co1"));
    gMainConn.exec("UPDATE MComp SET INSTDIR = NULL");
    gMainConn.exec("INSERT INTO UserMaster (INSTDIR, UserName1) VALUES ('', 'a')");
    gMainConn.exec("INSERT INTO UserMaster (INSTDIR, UserName1) VALUES (NULL, 'b')");
    gMainConn.exec("INSERT INTO UserMaster (INSTDIR, UserName1) VALUES ('', 'c')");
    gCompanyId = "1";
    // Users recorded with an empty code count; a Null code is no code at all.
    EXPECT_EQ(LoadCompany(), NextWindow::Login);
    EXPECT_EQ(gUserCount, 2);
    EXPECT_EQ(gInstDir, "");
}
