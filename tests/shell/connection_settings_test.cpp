/*
 * Follows the connection settings from the lines of Sql.txt to a main database that can be opened
 * and queried. SettingsFromLines is tried on plain lists of lines, with no file or server
 * involved. The main database tests first set gAppFolder and call ReadSqlTxt, which fills gSqlTxt,
 * and only then CheckMainDatabase, whose question is answered from the queued prompts. The last
 * test runs the shell script that writes a new Sql.txt and reads its result with
 * ReadSettingsLines.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "db/app_context.h"
#include "file_mode.h"
#include "shell/connection_settings.h"
#include "test_env.h"

TEST(SqlTxt, EngineAndLoginFromLines) {
    struct Case {
        QStringList lines;
        Engine engine;
        QString host;
        int port;
        bool osLogin;
        QString user, password;
    };
    // The lines are server, database, user, password and login mark. An empty server line or
    // "sqlite" in any tested letter case means SQLite; a server without a port gets 5432. The mark
    // counts only when spelt "Local": it then drops user and password, while "local" leaves the
    // password login in force.
    const Case cases[] = {
        {{"sqlite", "Main"}, Engine::SQLite, "", 5432, false, "", ""},
        {{"", "Main"}, Engine::SQLite, "", 5432, false, "", ""},
        {{"SQLite", "Main"}, Engine::SQLite, "", 5432, false, "", ""},
        {{"db.local:5433", "Main", "sa", "pw", "Local"},
         Engine::PostgreSQL,
         "db.local",
         5433,
         true,
         "",
         ""},
        {{"db.local", "Main", "sa", "pw", "local"},
         Engine::PostgreSQL,
         "db.local",
         5432,
         false,
         "sa",
         "pw"},
        {{"db.local", "Main", "sa", "pw"}, Engine::PostgreSQL, "db.local", 5432, false, "sa", "pw"},
        {{"db.local", "Main", "sa", "pw", ""},
         Engine::PostgreSQL,
         "db.local",
         5432,
         false,
         "sa",
         "pw"},
        // IPv6: bracketed with a port, bracketed alone, bare (the default port).
        {{"[::1]:5433", "Main", "sa", "pw"}, Engine::PostgreSQL, "::1", 5433, false, "sa", "pw"},
        {{"[fe80::1%eth0]", "Main", "sa", "pw"},
         Engine::PostgreSQL,
         "fe80::1%eth0",
         5432,
         false,
         "sa",
         "pw"},
        {{"::1", "Main", "sa", "pw"}, Engine::PostgreSQL, "::1", 5432, false, "sa", "pw"},
        {{"2001:db8::5", "Main", "sa", "pw"},
         Engine::PostgreSQL,
         "2001:db8::5",
         5432,
         false,
         "sa",
         "pw"},
        {{"/var/run/postgresql", "Main", "", "", "Local"},
         Engine::PostgreSQL,
         "/var/run/postgresql",
         5432,
         true,
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        const ServerSettings s = SettingsFromLines("/app", c.lines);
        EXPECT_EQ(s.engine, c.engine);
        EXPECT_EQ(s.mainDb, "Main");
        // For SQLite only the engine and the database name are compared; host, port and login
        // matter for a server.
        if (c.engine == Engine::PostgreSQL) {
            EXPECT_EQ(s.host, c.host);
            EXPECT_EQ(s.port, c.port);
            EXPECT_EQ(s.osLogin, c.osLogin);
            EXPECT_EQ(s.user, c.user);
            EXPECT_EQ(s.password, c.password);
        }
    }
    // A single line names no database, which is an error and not a default.
    EXPECT_THROW(SettingsFromLines("/app", {"sqlite"}), DbError);
}

// A first line that cannot be read as a server is refused with its reason,
// never taken for some other host.
TEST(SqlTxt, UnreadableServerLineIsRefused) {
    // Each reason is a fragment of the expected message. For example, 99999 is refused as a port
    // because ports end at 65535, and "[::1]5433" because the colon after the bracket is absent.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"[::1", "does not close it"}, {"[::1]5433", "only have \":port\""},
        {"[::1]:", "no valid port"},   {"[::1]:99999", "no valid port"},
        {"[]:5432", "no host"},        {"postgres@db.local:5432", "lines 3 and 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            SettingsFromLines("/app", {c.line, "Main"});
            ADD_FAILURE() << "taken";
        } catch (const DbError& e) {
            // The message must quote the line as it was written, besides giving the reason.
            EXPECT_TRUE(e.text().contains(c.line)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(c.reason)) << e.text().toStdString();
        }
    }
}

TEST(SqlTxt, ReaderFillsHolderAndFlag) {
    TestInstallation inst;
    inst.writeSqlTxt({"sqlite", "Shop", "user", "pa'ss", "Local"});
    // Both globals are emptied first, so the values checked below can only come from this read.
    gSqlTxt.clear();
    gSqlTxtRead.clear();
    ReadSqlTxt(inst.folder() + "/Sql.txt");
    ASSERT_EQ(gSqlTxt.size(), 5);
    EXPECT_EQ(gSqlTxt[1], "Shop");
    EXPECT_EQ(gSqlTxt[3], "pa'ss");
    EXPECT_EQ(gSqlTxtRead, "YES");
    EXPECT_THROW(ReadSqlTxt(inst.folder() + "/missing.txt"), DbError);
}

TEST(MainDatabase, DecliningCreationLeavesNothing) {
    TestInstallation inst;
    // CheckMainDatabase is given only a name, so the folder and the settings lines have to be in
    // place before the call.
    gAppFolder = inst.folder();
    ReadSqlTxt(inst.folder() + "/Sql.txt");
    inst.prompts.answers = {Answer::No};
    EXPECT_FALSE(CheckMainDatabase(inst.mainDb()));
    ASSERT_EQ(inst.prompts.asked.size(), 1);
    EXPECT_EQ(inst.prompts.asked[0],
              "DATABASE  (" + inst.mainDb() + ") NOT EXIST , DO YOU WANT TO CREATE NEW DATABASE ?");
    EXPECT_FALSE(DatabaseExists(inst.settings(), inst.mainDb()));
    // Opening must fail as well: a plain SQLite open would create the missing file and so undo the
    // refusal.
    EXPECT_THROW(OpenMainConnection(), DbError);
}

TEST(MainDatabase, ExistenceTestsIgnoreCaseAndFailOnMissingTable) {
    TestInstallation inst;
    gAppFolder = inst.folder();
    ReadSqlTxt(inst.folder() + "/Sql.txt");
    inst.prompts.answers = {Answer::Yes};
    ASSERT_TRUE(CheckMainDatabase(inst.mainDb()));
    // The answers are the words "True" and "False", not booleans, so they have to be compared as
    // text.
    EXPECT_EQ(TableExists("sms"), "True");
    EXPECT_EQ(TableExists("NoSuchTable"), "False");
    EXPECT_EQ(FieldExists("mcomp", "companyid"), "True");
    EXPECT_EQ(FieldExists("MCOMP", "NoSuchColumn"), "False");
    // A missing table throws instead of answering "False", so a wrong table name cannot pass for a
    // missing column.
    EXPECT_THROW(FieldExists("NoSuchTable", "x"), DbError);
    // A view counts as a table here, and its name is found in another letter case too.
    gMainConn.execDdl("CREATE VIEW vwUsers AS SELECT UserName1 FROM UserMaster");
    EXPECT_EQ(TableExists("VWUSERS"), "True");
    // A closed connection is opened again when next used.
    gMainConn.close();
    EXPECT_EQ(TableExists("UserMaster"), "True");
    // The same name in another letter case is the same database.
    EXPECT_TRUE(DatabaseExists(inst.settings(), inst.mainDb().toUpper()));
}

TEST(SqlTxt, TheRunCommandWritesItForTheOwnerAlone) {
    // The part of scripts/run.sh that gives a new application folder its Sql.txt.
    const QString script = TestSourcePath(QStringLiteral("../scripts/new-sql-txt.sh"));
    QTemporaryDir dir;
    // Waits without a time limit and shows the script's error output if the exit code is not 0.
    auto run = [&] {
        QProcess p;
        p.start(QStringLiteral("bash"), {script, dir.path()});
        EXPECT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    run();
    const QString path = dir.filePath(QStringLiteral("Sql.txt"));
    // Read and write for the owner, nothing for others; the fourth line of this file can hold a
    // password.
    EXPECT_EQ(FileMode(path), 0600);
    QStringList lines;
    ReadSettingsLines(path, lines);
    EXPECT_EQ(lines, (QStringList{"sqlite", "VavRetailMain"}));
    // A folder that has one keeps it as it is.
    {
        // The block closes the file, which writes it out before the script runs again. The lines
        // end in CR LF, and the reader has to drop both characters.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("db.local\r\nShop\r\n");
    }
    run();
    // Emptied so that the lines of the first read cannot mix with those of the second.
    lines.clear();
    ReadSettingsLines(path, lines);
    EXPECT_EQ(lines, (QStringList{"db.local", "Shop"}));
}
