#include "shell/company_selection.h"

#include <gtest/gtest.h>

#include "company_test_support.h"
#include "shell/company_load.h"

namespace {
QStringList names(bool all) {
    QStringList out;
    for (const CompanyListRow& r : LoadCompanyRows(gMainConn, all)) out << r.company;
    return out;
}

void addUsers(const QString& instDir, int n) {
    for (int i = 0; i < n; ++i)
        gMainConn.exec("INSERT INTO UserMaster (INSTDIR, UserName1) VALUES (?, ?)",
                       {instDir, QString("u%1").arg(i)});
}
}  // namespace

TEST(CompanySelection, HideShowAndDelete) {
    TestInstallation inst;
    CompanyPrefixReset reset;
    MakeMainDatabase(inst);
    CreateCompany("ANAND", "SHOP1");
    CreateCompany("BHARAT", "SHOP2");
    gMainConn.exec("INSERT INTO MComp (Company, INSTDIR, FromDate) VALUES (?, ?, ?)",
                   {"OLD", "OLD1", SqlDateParam(QDate(2019, 4, 1))});

    NormaliseCompanyListFlags(gMainConn);
    EXPECT_EQ(gMainConn.scalar("SELECT Dir FROM MComp WHERE INSTDIR = ?", {"OLD1"}).toString(),
              "0");
    const QList<CompanyListRow> rows = LoadCompanyRows(gMainConn, false);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].instDir, "SHOP1");
    EXPECT_EQ(rows[0].fromDate, "2024-04-01");
    EXPECT_EQ(rows[0].uptoDate, "2025-03-31");
    EXPECT_EQ(rows[0].dbName, CompanyDbPrefix() + "SHOP1");
    EXPECT_EQ(rows[2].uptoDate, "");

    HideCompany(gMainConn, "SHOP2");
    EXPECT_EQ(names(false), QStringList({"ANAND", "OLD"}));
    EXPECT_EQ(names(true), QStringList({"ANAND", "BHARAT", "OLD"}));
    UnhideCompany(gMainConn, "SHOP2");
    EXPECT_EQ(names(false), QStringList({"ANAND", "BHARAT", "OLD"}));

    EXPECT_EQ(DeleteCompanyQuestion("ANAND"), "Are you sure Delete Company    :  ANAND\r");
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
    gCompanyConn.exec("INSERT INTO UNIT (UCode, UName) VALUES (?, ?)", {"U1", "ONLY IN SHOP1"});

    // Another company replaces the connection and the company globals; the user stays.
    EXPECT_EQ(SelectCompany(rows[1]), NextWindow::Login);
    EXPECT_EQ(gInstDir, "SHOP2");
    EXPECT_EQ(gCompanyName, "BHARAT");
    EXPECT_EQ(gUserCount, 2);
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM UNIT").toInt(), 0);
    EXPECT_EQ(gUserName, "RAVI");

    // The empty row of an empty list selects nothing.
    EXPECT_EQ(SelectCompany(CompanyListRow{}), std::nullopt);
    EXPECT_EQ(gInstDir, "SHOP2");
}
