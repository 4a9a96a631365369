#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <thread>

#include "company_test_support.h"
#include "lock_wait.h"
#include "masters/master_code.h"
#include "schema/catalogue.h"
#include "schema/staging_file.h"
#include "schema_snapshot.h"
#include "shell/company_load.h"
#include "shell/connection_settings.h"

namespace {

int companyRows() { return gMainConn.scalar("SELECT COUNT(*) FROM MComp").toInt(); }

bool companyFolder(const QString& code) {
    return QFileInfo(QDir(gAppFolder).filePath(code)).isDir();
}

CompanyWriteOptions proposalOptions(int year) {
    CompanyWriteOptions o;
    o.codeIsProposal = true;
    o.year = year;
    o.createMissingDatabase = true;
    return o;
}

}  // namespace

TEST(CompanyMaster, SaveRefusalsInOrder) {
    CompanyRecord r;
    r.fromDate = "  /  /    ";
    r.uptoDate = "31/03/2030";
    const QString fromInvalid = "Invalid date in Financial year From: type it as dd/mm/yyyy";
    const QString uptoInvalid = "Invalid date in Financial year Upto: type it as dd/mm/yyyy";
    struct Step {
        std::function<void(CompanyRecord&)> fill;  // what the operator types before the next save
        QString title;
        QString message;
        const char* control;
    };
    const Step steps[] = {
        {[](CompanyRecord&) {}, "Vav Verovud", "Please Select Org Name !!", "txtOrg"},
        {[](CompanyRecord& c) { c.orgName = "  "; }, "Vav Verovud", "Please Select Org Name !!",
         "txtOrg"},
        // A date that cannot be read is refused, never replaced by another year.
        {[](CompanyRecord& c) { c.orgName = "Vir Idu"; }, "Vav Verovud", fromInvalid, "FromDate"},
        {[](CompanyRecord& c) { c.fromDate = "31/02/2026"; }, "Vav Verovud", fromInvalid,
         "FromDate"},
        {[](CompanyRecord& c) {
             c.fromDate = "1/4/26";
             c.uptoDate = "abc";
         },
         "Vav Verovud", uptoInvalid, "UpToDate"},
        {[](CompanyRecord& c) { c.uptoDate = "31/03/2026"; }, "Vav Verovud",
         "Financial year Upto cannot be before Financial year From", "UpToDate"},
        {[](CompanyRecord& c) { c.uptoDate = "31-3-2027"; }, "Company Creation",
         "Invalid Company Name", "acompany"},
        {[](CompanyRecord& c) { c.company = "RAM'S SHOP"; }, "Company Creation",
         "Invalid City Name", "acity"},
        {[](CompanyRecord& c) { c.city = "SURAT"; }, "Company Creation", "Invalid Country Name",
         "acountry"},
        {[](CompanyRecord& c) { c.country = "INDIA"; }, "Company Creation",
         "Invalid Director / Prop Name", "RegName"},
    };
    for (const Step& s : steps) {
        s.fill(r);
        SCOPED_TRACE(s.message.toStdString());
        const auto refusal = CheckCompanyForSave(r);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->title, s.title);
        EXPECT_EQ(refusal->message, s.message);
        EXPECT_EQ(refusal->control, s.control);
        if (s.control == QLatin1String("UpToDate")) {
            EXPECT_EQ(r.fromDate, "1/4/26");  // untouched
        }
    }
    r.director = "R PATEL";
    EXPECT_FALSE(CheckCompanyForSave(r).has_value());
    // The year typed short is the year meant, shown back in full.
    EXPECT_EQ(r.fromDate, "01/04/2026");
    EXPECT_EQ(r.uptoDate, "31/03/2027");
}

// The company's own GSTIN is checked as a party's, once everything before it
// passes: its pattern, its check character and a state code of the list.
TEST(CompanyMaster, OwnGstinIsCheckedAsAPartys) {
    const struct {
        const char* gstin;
        const char* refusal;  // a part of it; nullptr: saved as kept
        const char* kept;
    } cases[] = {
        {"", nullptr, ""},
        {"27AAPFU0939F1ZV", nullptr, "27AAPFU0939F1ZV"},
        {" 29aagcb7383j1z4 ", nullptr, "29AAGCB7383J1Z4"},
        {"27AAPFU0939F1Z", "15 characters", ""},
        {"27AAPFU0939F1ZW", "check character", ""},
        {"00AAPFU0939F1ZB", "first two digits, 00,", ""},
        {"39AAPFU0939F1ZQ", "first two digits, 39,", ""},
        {"98AAPFU0939F1ZM", "first two digits, 98,", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gstin);
        CompanyRecord r;
        r.orgName = "Vir Idu";
        r.fromDate = "01/04/2026";
        r.uptoDate = "31/03/2027";
        r.company = "ANAND STORES";
        r.city = "SURAT";
        r.country = "INDIA";
        r.director = "R PATEL";
        r.gstNo = QString::fromLatin1(c.gstin);
        const auto refusal = CheckCompanyForSave(r);
        if (!c.refusal) {
            EXPECT_FALSE(refusal) << refusal->message.toStdString();
            EXPECT_EQ(r.gstNo, c.kept);
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_TRUE(refusal->message.contains(QLatin1String(c.refusal)))
                << refusal->message.toStdString();
            EXPECT_EQ(refusal->control, "avat");
        }
    }
}

TEST(CompanyMaster, EmailShapes) {
    const struct {
        const char* email;
        bool valid;
    } cases[] = {
        {"", true},
        {"shop@example.com", true},
        {"Ram.Shop@Mail.Co.In", true},
        {"shop@", false},
        {"@example.com", false},
        {"shop.example.com", false},
        {"shop@example", false},
        {"shop@example.", false},
        {".shop@example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        EXPECT_EQ(IsValidEmail(c.email), c.valid);
    }
}

TEST(CompanyMaster, NewCompaniesTakeInstallationCodes) {
    TestInstallation inst;
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    const ServerSettings s = CurrentServerSettings();
    gInstDir = "KEEP";  // the current company's context is left alone

    EXPECT_EQ(ProposeInstallationCode(gMainConn, "ANAND STORES", 2024), "A24001");
    CompanyRecord first = NewCompany("ANAND STORES", "A24001");
    first.email = "anand@shop.in";
    const CompanyWriteResult a = WriteCompany(gMainConn, s, first, proposalOptions(2024));
    EXPECT_EQ(a.outcome, CompanyWrite::Inserted);
    EXPECT_EQ(a.instDir, "A24001");
    EXPECT_EQ(a.dbName, CompanyDbPrefix() + "A24001");
    EXPECT_TRUE(a.folderMade);
    EXPECT_TRUE(a.databaseMade);

    // A second "A" company the same year, a stale proposal in its boxes.
    const CompanyWriteResult b =
        WriteCompany(gMainConn, s, NewCompany("ACME'S MART", "A24001"), proposalOptions(2024));
    EXPECT_EQ(b.instDir, "A24002");
    EXPECT_EQ(b.dbName, CompanyDbPrefix() + "A24002");
    const CompanyWriteResult c =
        WriteCompany(gMainConn, s, NewCompany("ACME", "A25001"), proposalOptions(2025));
    EXPECT_EQ(c.instDir, "A25001");

    EXPECT_EQ(gInstDir, "KEEP");
    EXPECT_FALSE(gCompanyConn.valid());
    EXPECT_EQ(companyRows(), 3);
    // The row as written, the apostrophe and the dates included.
    const auto row = ReadCompany(gMainConn, b.companyId);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->company, "ACME'S MART");
    EXPECT_EQ(row->fromDate, "01/04/2024");
    EXPECT_EQ(row->uptoDate, "31/03/2025");
    EXPECT_EQ(row->instDir, "A24002");
    EXPECT_EQ(
        gMainConn.scalar("SELECT Dir FROM MComp WHERE COMPANYID = ?", {a.companyId}).toString(),
        "0");
    EXPECT_EQ(
        gMainConn.scalar("SELECT EMail FROM MComp WHERE COMPANYID = ?", {a.companyId}).toString(),
        "anand@shop.in");

    // Folder with its staging copy, and a complete company database.
    EXPECT_TRUE(companyFolder("A24001"));
    gInstDir = "A24001";
    EXPECT_TRUE(QFileInfo::exists(InstStagingFilePath()));
    {
        Db company = OpenDatabase(s, a.dbName, "checkCompany");
        for (const schema::Table& t : schema::tablesOf(schema::Store::Company))
            EXPECT_TRUE(company.tableExists(t.name)) << t.name.toStdString();
        company.close();
    }
    QSqlDatabase::removeDatabase("checkCompany");
}

TEST(CompanyMaster, TypedCodeAndEdits) {
    TestInstallation inst;
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    const ServerSettings s = CurrentServerSettings();
    const CompanyWriteResult a = CreateCompany("ANAND STORES", "SHOP1");
    CreateCompany("BHARAT", "SHOP2");

    // A typed code that another company holds (in any letter case) is refused; nothing is written.
    CompanyWriteOptions typed;
    typed.createMissingDatabase = true;
    EXPECT_EQ(WriteCompany(gMainConn, s, NewCompany("COPY", "shop1"), typed).outcome,
              CompanyWrite::InstDirExists);
    EXPECT_EQ(companyRows(), 2);

    // Editing keeps the code and database as they stand in the boxes.
    CompanyRecord edit = *ReadCompany(gMainConn, a.companyId);
    edit.city = "VAPI";
    const CompanyWriteResult e = WriteCompany(gMainConn, s, edit, typed);
    EXPECT_EQ(e.outcome, CompanyWrite::Updated);
    EXPECT_EQ(e.instDir, "SHOP1");
    EXPECT_FALSE(e.folderMade);
    EXPECT_FALSE(e.databaseMade);
    EXPECT_EQ(ReadCompany(gMainConn, a.companyId)->city, "VAPI");
    EXPECT_EQ(companyRows(), 2);

    // An edit may not give the company another company's code.
    edit.instDir = "SHOP2";
    EXPECT_EQ(WriteCompany(gMainConn, s, edit, typed).outcome, CompanyWrite::InstDirExists);
    EXPECT_EQ(ReadCompany(gMainConn, a.companyId)->instDir, "SHOP1");

    // Codes and database names that are not plain letters, digits and "_".
    for (const char* bad : {"../X", "A B", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(WriteCompany(gMainConn, s, NewCompany("BAD", bad), typed), AppError);
    }
    EXPECT_EQ(companyRows(), 2);
}

// When a part of the company cannot be made, nothing of it is left.
TEST(CompanyMaster, FailureLeavesNothing) {
    TestInstallation inst;
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    const ServerSettings s = CurrentServerSettings();

    // The operator declined to create the missing database.
    CompanyWriteOptions noCreate;
    EXPECT_THROW(WriteCompany(gMainConn, s, NewCompany("ANAND", "SHOP1"), noCreate), AppError);
    EXPECT_EQ(companyRows(), 0);
    EXPECT_FALSE(companyFolder("SHOP1"));
    EXPECT_FALSE(DatabaseExists(s, CompanyDbPrefix() + "SHOP1"));

    // An existing database that cannot be completed: it is kept, the rest goes.
    const QString name = CompanyDbPrefix() + "SHOP2";
    CreateDatabase(s, name);
    {
        Db broken = OpenDatabase(s, name, "broken");
        broken.execDdl("CREATE VIEW Product AS SELECT 1 AS x");
        broken.close();
    }
    QSqlDatabase::removeDatabase("broken");
    CompanyWriteOptions create;
    create.createMissingDatabase = true;
    EXPECT_THROW(WriteCompany(gMainConn, s, NewCompany("ANAND", "SHOP2"), create), DbError);
    EXPECT_EQ(companyRows(), 0);
    EXPECT_FALSE(companyFolder("SHOP2"));
    EXPECT_TRUE(DatabaseExists(s, name));
}

// The unique index on the installation code is left out only for the races
// it expects (codes repeated in older data, or another workstation making it
// at the same moment); any other failure to make it fails the save.
TEST(CompanyMaster, InstallationCodeIndexIgnoresOnlyItsRaces) {
    {
        TestInstallation inst;
        CompanyPrefixReset reset;
        MakeMainDatabase(inst);
        // Older data repeating a code: no index, and the save goes on.
        for (int i = 0; i < 2; ++i)
            gMainConn.exec("INSERT INTO MComp (Company, INSTDIR) VALUES ('OLD', 'OLD1')");
        CreateCompany("ANAND", "SHOP1");
        EXPECT_FALSE(HasIndex(gMainConn, "MComp_INSTDIR_key"));
        EXPECT_EQ(companyRows(), 3);
    }
    TestInstallation inst;
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    // A failure that is not the race: the index cannot be made at all.
    if (gMainConn.isPg()) {
        gMainConn.execDdl(
            "CREATE FUNCTION refuse_index() RETURNS event_trigger LANGUAGE plpgsql AS "
            "$$ BEGIN RAISE EXCEPTION 'indexes are refused here'; END $$");
        gMainConn.execDdl(
            "CREATE EVENT TRIGGER refuse_index ON ddl_command_start WHEN TAG IN ('CREATE INDEX') "
            "EXECUTE FUNCTION refuse_index()");
    } else {
        gMainConn.execDdl("CREATE TABLE MComp_INSTDIR_key (x INTEGER)");
    }
    EXPECT_THROW(CreateCompany("ANAND", "SHOP1"), DbError);
    EXPECT_EQ(companyRows(), 0);
    EXPECT_FALSE(companyFolder("SHOP1"));
    if (gMainConn.isPg()) gMainConn.execDdl("DROP EVENT TRIGGER refuse_index");
}

// Two workstations save a new "A" company at the same moment with the same
// proposal in their boxes: each gets its own code, row, folder and database.
TEST(CompanyMaster, TwoWorkstationsGetDifferentCodes) {
    TestInstallation inst;
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    const ServerSettings s = CurrentServerSettings();

    QString codes[2], errors[2];
    std::vector<std::thread> stations;
    LockWaitProbe probe;
    {
        // A third workstation holds the series while both start their save.
        UnitOfWork holder(gMainConn);
        LockMasterCodeSeries(holder, MasterCode::Installation);
        for (int i = 0; i < 2; ++i) {
            stations.emplace_back([&, i] {
                const QString cn = QStringLiteral("station%1").arg(i);
                try {
                    Db main = OpenDatabase(s, s.mainDb, cn);
                    probe.watch(main);
                    codes[i] = WriteCompany(main, s, NewCompany(i ? "AMBIKA" : "ANAND", "A24001"),
                                            proposalOptions(2024))
                                   .instDir;
                    main.close();
                } catch (const AppError& e) {
                    errors[i] = e.text();
                }
                QSqlDatabase::removeDatabase(cn);
            });
        }
        // Both really wait for the holder before it lets them go.
        EXPECT_TRUE(probe.waitUntilBlocked(gMainConn, 2));
        holder.commit();
    }
    for (std::thread& t : stations) t.join();
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    EXPECT_NE(codes[0], codes[1]);
    EXPECT_EQ(QStringList({codes[0], codes[1]}).filter("A24").size(), 2);
    EXPECT_EQ(gMainConn.scalar("SELECT COUNT(DISTINCT INSTDIR) FROM MComp").toInt(), 2);
    for (const QString& c : codes) {
        EXPECT_TRUE(companyFolder(c));
        EXPECT_TRUE(DatabaseExists(s, CompanyDbPrefix() + c));
    }
}

TEST(CompanyMaster, SavedCompanyBecomesCurrentOnTheStartupRoad) {
    TestInstallation inst;
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    const CompanyWriteResult a = CreateCompany("ANAND STORES", "A24001");
    EXPECT_EQ(LoadSavedCompany(a), NextWindow::MainWindow);
    EXPECT_EQ(gInstDir, "A24001");
    EXPECT_EQ(gCompanyName, "ANAND STORES");
    EXPECT_EQ(gCompanyConnStr, a.dbName);
    EXPECT_EQ(gFinYearFrom, QDate(2024, 4, 1));
    EXPECT_EQ(gFinYearUpto, QDate(2025, 3, 31));
    EXPECT_TRUE(gCompanyConn.tableExists("Product"));
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
}
