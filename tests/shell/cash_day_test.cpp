#include "shell/cash_day.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "common/nulls.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "shell/frmStartdays.h"
#include "shell/menu_commands.h"
#include "test_env.h"

namespace {

CashCount count(std::initializer_list<std::pair<int, int>> indexAndCount, double other = 0) {
    CashCount c;
    for (auto [i, n] : indexAndCount) c.counts[i] = n;
    c.other = other;
    return c;
}

TEST(CashTotalTest, ValuesEveryDenominationAndTheOtherAmount) {
    CashCount everyOne;
    everyOne.counts.fill(1);
    const struct {
        CashCount count;
        double total;
    } cases[] = {
        {CashCount{}, 0},
        {count({{1, 3}, {10, 7}}, 12.5), 1547.5},  // 3 of 500, 7 coins of 5
        {everyOne, 2880 + 168},
        {count({{0, 2}, {7, 1}}), 4100},  // the 100 coin is not the 100 note's slot
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(CashTotal(c.count), c.total);
    EXPECT_EQ(kCashDenominations[10], 5);
    EXPECT_DOUBLE_EQ(CashRowValue(1, 3), 1500);
    EXPECT_DOUBLE_EQ(CashRowValue(7, 2), 200);
}

class CashDayDb : public ::testing::Test {
protected:
    void SetUp() override {
        OpenScratchCompany(inst);
        gInstDir = "A24001";
        gComputerName = "TILL-1";
    }
    void TearDown() override {
        gUserName.clear();
        gUserType.clear();
        gInstDir.clear();
        gComputerName.clear();
    }
    QSqlQuery row(const QString& user, const QString& cols) {
        QSqlQuery q = gCompanyConn.exec(
            "SELECT " + cols + " FROM DayStarandEnd WHERE UserID = ? ORDER BY id DESC", {user});
        EXPECT_TRUE(q.next());
        return q;
    }
    int rows(const QString& user) {
        return gCompanyConn.scalar("SELECT COUNT(*) FROM DayStarandEnd WHERE UserID = ?", {user})
            .toInt();
    }
    void addUser(const QString& name, const QString& type) {
        gMainConn.exec(
            "INSERT INTO UserMaster (INSTDIR, UserName1, UserCode, UserType) VALUES (?, ?, ?, ?)",
            {gInstDir, name, name, type});
    }
    TestInstallation inst;
    const QDateTime morning{QDate(2024, 5, 6), QTime(9, 5, 7)};
    const QDateTime evening{QDate(2024, 5, 6), QTime(21, 30, 0)};
};

TEST_F(CashDayDb, StartUpdateAndCloseWriteTheDayRow) {
    const CashCount start = count({{1, 3}, {10, 7}}, 12.5);
    EXPECT_EQ(SaveCashDay(gCompanyConn, "Ravi", "B", start, {}, "float", morning),
              CashDaySaved::Started);
    QSqlQuery q =
        row("Ravi",
            "ComputerSR, Startdate, StartTime, StartwithAmount, Dayend, Enddate, endTime, "
            "start_500, start_Coin_5, start_Coin_Other, Remark, EndwithAmount");
    EXPECT_EQ(q.value(0).toString(), "B");
    EXPECT_EQ(NullText(q.value(1)), "2024-05-06");
    EXPECT_EQ(q.value(2).toString(), "09:05:07");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1547.5);
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_TRUE(q.value(6).isNull());
    EXPECT_EQ(q.value(7).toInt(), 3);
    EXPECT_EQ(q.value(8).toInt(), 7);
    EXPECT_DOUBLE_EQ(q.value(9).toDouble(), 12.5);
    EXPECT_EQ(q.value(10).toString(), "float");
    EXPECT_TRUE(q.value(11).isNull());

    // An update rewrites both counts and stamps the end moment; the day stays open.
    const CashCount start2 = count({{1, 4}});
    const CashCount end = count({{0, 1}, {12, 3}}, 2);
    EXPECT_EQ(SaveCashDay(gCompanyConn, "RAVI", "B", start2, end, "counted", evening),
              CashDaySaved::Updated);
    EXPECT_EQ(rows("Ravi"), 1);
    q = row("Ravi",
            "StartwithAmount, Dayend, Enddate, endTime, EndwithAmount, end_2000, end_Coin_1, "
            "end_Coin_Other, start_500, start_Coin_5, Remark, Startdate");
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 2000);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(NullText(q.value(2)), "2024-05-06");
    EXPECT_EQ(q.value(3).toString(), "21:30:00");
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 2005);
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 3);
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 2);
    EXPECT_EQ(q.value(8).toInt(), 4);
    EXPECT_EQ(q.value(9).toInt(), 0);
    EXPECT_EQ(q.value(10).toString(), "counted");
    EXPECT_EQ(NullText(q.value(11)), "2024-05-06");

    const std::optional<CashDay> open = OpenCashDay(gCompanyConn, " ravi ");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->startDate, QDate(2024, 5, 6));
    EXPECT_EQ(open->start, start2);
    EXPECT_EQ(open->end, end);
    EXPECT_EQ(open->endTime, "21:30:00");

    // The close records who and when, and keeps the figures of the last update.
    const QDateTime next{QDate(2024, 5, 7), QTime(8, 0, 1)};
    CloseCashDay(gCompanyConn, "Ravi", "ADMIN", "checked", next);
    q = row("Ravi", "Dayend, Enddate, endTime, Remark, AdminID, EndwithAmount, end_2000");
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(NullText(q.value(1)), "2024-05-07");
    EXPECT_EQ(q.value(2).toString(), "08:00:01");
    EXPECT_EQ(q.value(3).toString(), "checked");
    EXPECT_EQ(q.value(4).toString(), "ADMIN");
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 2005);
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_FALSE(OpenCashDay(gCompanyConn, "Ravi"));

    // The next update starts a new day; the closed row is left as it is.
    EXPECT_EQ(SaveCashDay(gCompanyConn, "Ravi", "B", {}, {}, "", next), CashDaySaved::Started);
    EXPECT_EQ(rows("Ravi"), 2);
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM DayStarandEnd WHERE Dayend = 1").toInt(),
              1);
}

TEST_F(CashDayDb, EachUserHasHisOwnDay) {
    SaveCashDay(gCompanyConn, "RAVI", "S", count({{0, 1}}), {}, "", morning);
    SaveCashDay(gCompanyConn, "SITA", "S", count({{1, 1}}), {}, "", morning);
    CloseCashDay(gCompanyConn, "RAVI", "ADMIN", "", evening);
    EXPECT_FALSE(OpenCashDay(gCompanyConn, "RAVI"));
    ASSERT_TRUE(OpenCashDay(gCompanyConn, "SITA"));
    EXPECT_EQ(OpenCashDay(gCompanyConn, "SITA")->start.counts[1], 1);
    // Closing a user with no open day changes nothing and says so.
    EXPECT_FALSE(CloseCashDay(gCompanyConn, "NOBODY", "ADMIN", "", evening));
    EXPECT_FALSE(CloseCashDay(gCompanyConn, "RAVI", "ADMIN", "", evening));
    EXPECT_TRUE(CloseCashDay(gCompanyConn, " sita ", "ADMIN", "", evening));
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM DayStarandEnd WHERE Dayend = 1").toInt(),
              2);
}

TEST_F(CashDayDb, NewestOpenRowIsTheDay) {
    for (const char* date : {"2024-05-01", "2024-05-03"})
        gCompanyConn.exec("INSERT INTO DayStarandEnd (UserID, Startdate, Dayend) VALUES (?, ?, 0)",
                          {"RAVI", SqlDateParam(QDate::fromString(date, "yyyy-MM-dd"))});
    ASSERT_TRUE(OpenCashDay(gCompanyConn, "RAVI"));
    EXPECT_EQ(OpenCashDay(gCompanyConn, "RAVI")->startDate, QDate(2024, 5, 3));
}

TEST_F(CashDayDb, SaleInvoiceGateFollowsTheDay) {
    const auto gate = [&](int flag) {
        return DecideBillingScreen(gCompanyConn, flag, "RAVI", "frmSale2");
    };
    EXPECT_EQ(gate(1).form, "frmStartdays");
    EXPECT_EQ(gate(1).message, "Please Start your Day !!");
    EXPECT_EQ(gate(0).form, "frmSale2");
    SaveCashDay(gCompanyConn, "RAVI", "S", {}, {}, "", morning);
    EXPECT_EQ(gate(1).form, "frmSale2");
    EXPECT_TRUE(gate(1).message.isEmpty());
    CloseCashDay(gCompanyConn, "RAVI", "ADMIN", "", evening);
    EXPECT_EQ(gate(1).form, "frmStartdays");
    EXPECT_EQ(gate(0).form, "frmSale2");
    EXPECT_TRUE(gate(0).message.isEmpty());
    SaveCashDay(gCompanyConn, "RAVI", "S", {}, {}, "", evening);
    EXPECT_EQ(gate(1).form, "frmSale2");
}

TEST_F(CashDayDb, OrdinaryUserWorksOnHisOwnDayOnly) {
    addUser("Ravi", "F");
    addUser("Sita", "F");
    gMainConn.exec("INSERT INTO ComputerSr (ComputerName, Sr) VALUES (?, ?)", {"TILL-1", "B"});
    gUserName = "RAVI";
    gUserType = "F";
    ScopedClock clock(QDateTime(QDate(2025, 6, 10), QTime(9, 41, 5)));
    {
        frmStartdays f;
        EXPECT_EQ(f.txtStartDatetime->text(), "10/06/2025 09:41:05");
        EXPECT_EQ(f.windowTitle(), "Start Day ");
        EXPECT_FALSE(f.txtUserId->isEnabled());
        EXPECT_FALSE(f.cmdvarifyDayend->isEnabled());
        EXPECT_EQ(f.txtUserId->currentText(), "Ravi");
        EXPECT_EQ(f.txtSR->text(), "B");
        EXPECT_FALSE(f.Frame2->isEnabled());
        EXPECT_EQ(f.txtStart_Total_value->text(), "0");
        EXPECT_EQ(f.txtEnd_Total_Value->text(), "0");
        ASSERT_EQ(f.txtStart.size(), 13);
        EXPECT_EQ(f.txtStart[1]->objectName(), "txtStart_500");
        EXPECT_EQ(f.txtEndValue[10]->objectName(), "txtEnd_Coine_5_Value");

        f.txtStart[1]->setText("3");
        f.txtStart[10]->setText("7");
        f.txtStartOther->setText("12.5");
        EXPECT_EQ(f.txtStartValue[1]->text(), "1500");
        EXPECT_EQ(f.txtStartValue[10]->text(), "35");
        EXPECT_EQ(f.txtStart_Total_value->text(), "1547.5");
        f.cmdUpdate->click();
        EXPECT_EQ(inst.prompts.told.value(0), "your record successfully updated !!");
    }
    QSqlQuery q = row("Ravi", "StartwithAmount, ComputerSR, Dayend, StartTime, Startdate");
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1547.5);
    EXPECT_EQ(q.value(1).toString(), "B");
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toString(), "09:41:05");
    EXPECT_EQ(NullText(q.value(4)), "2025-06-10");

    // Opened again, the day shows with its other amount; the ordinary user cannot close it.
    frmStartdays f;
    EXPECT_TRUE(f.Frame2->isEnabled());
    EXPECT_EQ(f.txtStartOther->text(), "12.5");
    EXPECT_EQ(f.txtStart[1]->text(), "3");
    EXPECT_EQ(f.txtEnd[0]->text(), "0");
    EXPECT_EQ(f.txtStart_Total_value->text(), "1547.5");
    f.cmdvarifyDayend_Click();
    EXPECT_TRUE(OpenCashDay(gCompanyConn, "Ravi"));
}

// Counts and amounts as the cashier types them: grouped digits are read, a
// wrong letter or half a note is refused and nothing is saved, never a number
// cut short.
TEST_F(CashDayDb, CountsAreReadAsTypedOrRefused) {
    addUser("Ravi", "F");
    gUserName = "RAVI";
    gUserType = "F";
    frmStartdays f;
    f.show();
    QApplication::setActiveWindow(&f);
    NumberBox* notes500 = f.txtStart[1];
    NumberBox* notes2000 = f.txtStart[0];
    NumberBox* coins5 = f.txtStart[10];
    notes500->setFocus();
    QTest::keyClicks(notes500, "1,000");
    EXPECT_EQ(f.txtStartValue[1]->text(), "500000");

    notes2000->setFocus();
    QTest::keyClicks(notes2000, "5o");
    QTest::keyClick(notes2000, Qt::Key_Tab);
    EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Data"});
    EXPECT_EQ(notes2000->text(), "");
    EXPECT_TRUE(notes2000->hasFocus());

    const struct {
        NumberBox* box;
        const char* typed;
    } wrong[] = {{coins5, "2.5"}, {f.txtStartOther, "1O"}, {coins5, "-3"}};
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.typed);
        inst.prompts.told.clear();
        w.box->clear();
        QTest::keyClicks(w.box, w.typed);
        QTest::keyClick(f.cmdUpdate, Qt::Key_Space);
        EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Data"});
        EXPECT_EQ(w.box->text(), "");
        EXPECT_EQ(rows("Ravi"), 0);
    }
    inst.prompts.told.clear();
    QTest::keyClicks(coins5, "7");
    QTest::keyClicks(f.txtStartOther, "12.50");
    QTest::keyClick(f.cmdUpdate, Qt::Key_Space);
    EXPECT_EQ(inst.prompts.told, QStringList{"your record successfully updated !!"});
    QSqlQuery q =
        row("Ravi", "start_500, start_2000, start_Coin_5, start_Coin_Other, StartwithAmount");
    EXPECT_EQ(q.value(0).toInt(), 1000);
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toInt(), 7);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 500047.5);
}

TEST_F(CashDayDb, SuperUserClosesAnotherUsersDay) {
    addUser("Admin", "T");
    addUser("Sita", "F");
    SaveCashDay(gCompanyConn, "Sita", "S", count({{2, 5}}), {}, "", morning);
    SaveCashDay(gCompanyConn, "Sita", "S", count({{2, 5}}), count({{2, 4}}), "", evening);
    gUserName = "ADMIN";
    gUserType = "T";
    frmStartdays f;
    EXPECT_TRUE(f.txtUserId->isEnabled());
    EXPECT_TRUE(f.cmdvarifyDayend->isEnabled());
    EXPECT_EQ(f.txtSR->text(), "S");  // this computer has no series row
    EXPECT_FALSE(f.Frame2->isEnabled());
    f.txtUserId->setCurrentText("Sita");
    EXPECT_TRUE(f.Frame2->isEnabled());
    EXPECT_EQ(f.txtStart[2]->text(), "5");
    EXPECT_EQ(f.txtEnd_Total_Value->text(), "800");
    f.txtRemarks->setText("short by 10");
    f.cmdvarifyDayend->click();
    EXPECT_EQ(inst.prompts.told.value(0), "your record successfully day end !!");
    QSqlQuery q = row("Sita", "Dayend, AdminID, Remark");
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), "ADMIN");
    EXPECT_EQ(q.value(2).toString(), "short by 10");
    EXPECT_TRUE(f.txtStart[2]->text().isEmpty());
    EXPECT_FALSE(f.Frame2->isEnabled());

    // Sita has no open day now: a second closing is not told as done.
    f.cmdvarifyDayend->click();
    EXPECT_EQ(inst.prompts.told, (QStringList{"your record successfully day end !!",
                                              "Sita has no open day to close."}));
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM DayStarandEnd WHERE Dayend = 1").toInt(),
              1);
}

TEST_F(CashDayDb, WithoutLoginTheShopClosesItsOwnDay) {
    addUser("Ravi", "F");
    gUserName.clear();
    gUserType.clear();
    SaveCashDay(gCompanyConn, "", "S", count({{0, 1}}), {}, "", morning);
    frmStartdays f;
    EXPECT_FALSE(f.txtUserId->isEnabled());
    EXPECT_TRUE(f.cmdvarifyDayend->isEnabled());
    EXPECT_EQ(f.txtUserId->currentText(), "");
    EXPECT_EQ(f.txtStart[0]->text(), "1");
    f.cmdvarifyDayend->click();
    EXPECT_FALSE(OpenCashDay(gCompanyConn, ""));
    EXPECT_EQ(
        gCompanyConn.scalar("SELECT COUNT(*) FROM DayStarandEnd WHERE Dayend = 1 AND UserID = ''")
            .toInt(),
        1);
}

}  // namespace
