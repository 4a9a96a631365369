/*
 * Runs company listing, hiding, deleting and selecting against a main database and reads the
 * outcome back from stored rows and from the globals that describe the current company.
 * MakeMainDatabase has to come before CreateCompany, because it runs the start-up and sets the
 * prefix that goes into the company database names. A CompanyListRow from LoadCompanyRows is then
 * handed to SelectCompany, which fills gInstDir, gCompanyName, the financial year and
 * gCompanyConn. Those globals outlive a single choice, so the order of choices within a test
 * matters: later checks ask what the next choice replaced, kept or cleared.
 */
#include "shell/company_selection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "common/dates.h"
#include "company_test_support.h"
#include "schema/schema_engine.h"
#include "schema_snapshot.h"
#include "scoped_changes.h"
#include "shell/company_forms_ui.h"
#include "shell/company_load.h"
#include "shell/frmCompanyList.h"

namespace {
// Keeps the order LoadCompanyRows gives; with all set to true hidden companies are listed too,
// with false they are left out.
QStringList names(bool all) {
    QStringList out;
    for (const CompanyListRow& r : LoadCompanyRows(gMainConn, all)) out << r.company;
    return out;
}

// Adds users u0 to u(n-1) to one company. The number matters to SelectCompany: with one user it
// leads to the main window, with two to the login.
void addUsers(const QString& instDir, int n) {
    for (int i = 0; i < n; ++i)
        gMainConn.exec("INSERT INTO UserMaster (INSTDIR, UserName1) VALUES (?, ?)",
                       {instDir, QString("u%1").arg(i)});
}
}  // namespace

TEST(CompanySelection, HideShowAndDelete) {
    TestInstallation inst;
    // Declared after inst and therefore destroyed before it, so the prefix is cleared while the
    // installation still exists.
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    CreateCompany("ANAND", "SHOP1");
    CreateCompany("BHARAT", "SHOP2");
    // A bare row without Dir and UptoDate, and with no company database created for it; it feeds
    // the flag check and the empty year end below.
    gMainConn.exec("INSERT INTO MComp (Company, INSTDIR, FromDate) VALUES (?, ?, ?)",
                   {"OLD", "OLD1", SqlDateParam(QDate(2019, 4, 1))});

    NormaliseCompanyListFlags(gMainConn);
    EXPECT_EQ(gMainConn.scalar("SELECT Dir FROM MComp WHERE INSTDIR = ?", {"OLD1"}).toString(),
              "0");
    const QList<CompanyListRow> rows = LoadCompanyRows(gMainConn, false);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].instDir, "SHOP1");
    // NewCompany writes the date day first, 01/04/2024; the list gives it back year first.
    EXPECT_EQ(rows[0].fromDate, "2024-04-01");
    EXPECT_EQ(rows[0].uptoDate, "2025-03-31");
    EXPECT_EQ(rows[0].dbName, CompanyDbPrefix() + "SHOP1");
    // A Null year end becomes an empty string and does not keep the row out of the list.
    EXPECT_EQ(rows[2].uptoDate, "");

    HideCompany(gMainConn, "SHOP2");
    EXPECT_EQ(names(false), QStringList({"ANAND", "OLD"}));
    EXPECT_EQ(names(true), QStringList({"ANAND", "BHARAT", "OLD"}));
    UnhideCompany(gMainConn, "SHOP2");
    EXPECT_EQ(names(false), QStringList({"ANAND", "BHARAT", "OLD"}));

    EXPECT_EQ(DeleteCompanyQuestion("ANAND"), "Are you sure Delete Company    :  ANAND\r");
    // Deletion goes by the row's id, which was read before the hiding and unhiding and still names
    // the same company.
    DeleteCompanyRow(gMainConn, rows[0].id);
    EXPECT_EQ(names(true), QStringList({"BHARAT", "OLD"}));
    // Only the row goes: the database stays.
    EXPECT_TRUE(DatabaseExists(CurrentServerSettings(), CompanyDbPrefix() + "SHOP1"));
}

TEST(CompanySelection, ChoosingACompanyMakesItCurrent) {
    TestInstallation inst;
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    CreateCompany("ANAND", "SHOP1");
    CreateCompany("BHARAT", "SHOP2");
    addUsers("SHOP1", 1);
    addUsers("SHOP2", 2);
    gUserName = "RAVI";

    QList<CompanyListRow> rows = LoadCompanyRows(gMainConn, false);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(SelectCompany(rows[0]), NextWindow::MainWindow);
    EXPECT_EQ(gInstDir, "SHOP1");
    EXPECT_EQ(gCompanyName, "ANAND");
    EXPECT_EQ(gCompanyConnStr, CompanyDbPrefix() + "SHOP1");
    EXPECT_EQ(gCompanyConn.recordedName(), CompanyDbPrefix() + "SHOP1");
    EXPECT_EQ(gFinYearUpto, QDate(2025, 3, 31));
    // A marker row that exists only in SHOP1. Counting it after the next choice shows whether
    // gCompanyConn really moved to another database or only the names changed.
    gCompanyConn.exec("INSERT INTO UNIT (UCode, UName) VALUES (?, ?)", {"U1", "ONLY IN SHOP1"});

    // Another company replaces the connection and the company globals; the user stays.
    EXPECT_EQ(SelectCompany(rows[1]), NextWindow::Login);
    EXPECT_EQ(gInstDir, "SHOP2");
    EXPECT_EQ(gCompanyName, "BHARAT");
    EXPECT_EQ(gUserCount, 2);
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM UNIT WHERE UCode = 'U1'").toInt(), 0);
    EXPECT_EQ(gUserName, "RAVI");

    // The empty row of an empty list selects nothing.
    EXPECT_EQ(SelectCompany(CompanyListRow{}), std::nullopt);
    // Choosing nothing also lets go of nothing: the company chosen before stays current.
    EXPECT_EQ(gInstDir, "SHOP2");
}

// Company A (2024-04-01 … 2025-03-31), then B, whose year end is Null, by each
// road that changes company: nothing of A's year may stay behind.
TEST(CompanySelection, EveryRoadToAnotherCompanyReplacesTheYearEnd) {
    TestInstallation inst;
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    const CompanyWriteResult a = CreateCompany("ANAND", "SHOP1");
    // B is saved with a complete year, and the Null is put in afterwards by a direct update, so
    // only the reading side meets a missing year end.
    CompanyRecord rb = NewCompany("BHARAT", "SHOP2");
    rb.fromDate = "01/04/2025";
    rb.uptoDate = "31/03/2026";
    CompanyWriteOptions create;
    create.createMissingDatabase = true;
    const CompanyWriteResult b = WriteCompany(gMainConn, CurrentServerSettings(), rb, create);
    gMainConn.exec("UPDATE MComp SET UptoDate = NULL WHERE COMPANYID = ?", {b.companyId});
    const QList<CompanyListRow> rows = LoadCompanyRows(gMainConn, false);
    ASSERT_EQ(rows.size(), 2);

    // The roads share one signature so that a single loop can drive them; each uses the argument
    // it needs, the list row or the result of the save.
    const struct {
        const char* road;
        std::function<void(const CompanyListRow&, const CompanyWriteResult&)> choose;
    } roads[] = {
        {"company list",
         [](const CompanyListRow& row, const CompanyWriteResult&) { SelectCompany(row); }},
        {"company form",
         [](const CompanyListRow&, const CompanyWriteResult& saved) { LoadSavedCompany(saved); }},
        {"start-up",
         [](const CompanyListRow& row, const CompanyWriteResult&) {
             // LoadCompany takes no arguments, so the id, the code and the open connection have to
             // be in place before it is called.
             gCompanyId = row.id;
             gInstDir = row.instDir;
             OpenCompanyDatabase(row.dbName);
             LoadCompany();
         }},
    };
    // The roads run in one process without a reset between them. From the second pass on, A is
    // chosen while B is still current, so the first assertions also prove that A's year end
    // returns after a Null one.
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        road.choose(rows[0], a);
        ASSERT_EQ(gFinYearUpto, QDate(2025, 3, 31));
        ASSERT_TRUE(IsInFinYear(QDate(2024, 5, 1)));

        road.choose(rows[1], b);
        EXPECT_EQ(gCompanyName, "BHARAT");
        EXPECT_EQ(gFinYearFrom, QDate(2025, 4, 1));
        EXPECT_FALSE(gFinYearUpto.isValid());
        // 1 May 2025 is after B's start and after A's end of 31 March 2025. Had A's end been kept,
        // IsInFinYear would have an end to compare with and would return an answer; with none it
        // must throw.
        try {
            IsInFinYear(QDate(2025, 5, 1));
            ADD_FAILURE() << "the previous company's year end was kept";
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), "The financial year of the company is not set");
        }
    }
}

// A company laid out by a newer program is refused whole: its database is not
// touched and no half of it becomes current.
TEST(CompanySelection, ACompanyOfANewerLayoutIsRefusedAndNothingOfItStays) {
    TestInstallation inst;
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    CreateCompany("ANAND", "SHOP1");
    const CompanyWriteResult b = CreateCompany("BHARAT", "SHOP2");
    const ServerSettings s = CurrentServerSettings();
    QStringList before;
    {
        // The inner block ends the life of this second connection before removeDatabase, since Qt
        // wants no user of a connection left when its name is removed. The name can then be used
        // again below.
        Db other = OpenDatabase(s, b.dbName, "newer");
        other.exec("UPDATE SCHEMAINFO SET VERSION = ?", {schema::kLayoutVersion + 1});
        other.execDdl("DROP TABLE HSN");  // something this program would add
        // Taken after both changes. If a refused choice still brought the layout up to date, HSN
        // would come back and the later snapshot would differ.
        before = SchemaSnapshot(other);
        other.close();
    }
    QSqlDatabase::removeDatabase("newer");

    const QList<CompanyListRow> rows = LoadCompanyRows(gMainConn, false);
    // ANAND is made current first, so that the refusal has a loaded company to clear.
    ASSERT_EQ(SelectCompany(rows[0]), NextWindow::MainWindow);
    ASSERT_EQ(gCompanyName, "ANAND");
    try {
        SelectCompany(rows[1]);
        ADD_FAILURE() << "the newer company was opened";
    } catch (const schema::LayoutTooNew& e) {
        EXPECT_TRUE(
            e.text().contains(QString("layout version %1").arg(schema::kLayoutVersion + 1)));
        EXPECT_TRUE(e.text().contains(QString("up to %1").arg(schema::kLayoutVersion)));
    }
    // The refusal does not fall back to ANAND: the connection is closed and the globals are empty,
    // so no mix of two companies can remain.
    EXPECT_FALSE(gCompanyConn.valid());
    EXPECT_EQ(gInstDir, "");
    EXPECT_EQ(gCompanyName, "");
    EXPECT_FALSE(gFinYearFrom.isValid());
    {
        Db other = OpenDatabase(s, b.dbName, "newer");
        EXPECT_EQ(SchemaSnapshot(other), before);
        other.close();
    }
    QSqlDatabase::removeDatabase("newer");

    // The other company still opens.
    EXPECT_EQ(SelectCompany(rows[0]), NextWindow::MainWindow);
    EXPECT_EQ(gCompanyName, "ANAND");

    // Through the list: the refusal is told, and leaving the list with no
    // company loaded ends the program instead of going back to a window
    // whose company was let go.
    int ended = 0;
    // The hook counts the calls instead of ending the test program. The counter is declared before
    // it and so outlives the lambda that refers to it.
    const auto endHook = ScopedHook(SetEndProgramHook, [&ended] { ++ended; });
    // QPointer turns null when the form is deleted, which lets the test see the form go without
    // touching a dead pointer.
    QPointer<frmCompanyList> list = new frmCompanyList;
    list->show();
    // Rows count from 0, so this is the second company, BHARAT, the one with the newer layout.
    list->MSGrid->setCurrentCell(1, 1);
    inst.prompts.told.clear();
    list->cmdSelect->click();
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].contains("layout version"))
        << inst.prompts.told[0].toStdString();
    EXPECT_FALSE(gCompanyConn.valid());
    list->cmdExit->click();
    // No event loop runs here, so a deletion put off with deleteLater happens only when its event
    // is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(ended, 1);
}
