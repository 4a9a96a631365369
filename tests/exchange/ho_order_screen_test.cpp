// The head office's order list driven by keys: its own connection to the
// head office, the day's orders, the status switch, print with no order.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTreeWidget>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "exchange/frmftpBranchwiseorderlist.h"
#include "form_keys.h"
#include "layout_check.h"
#include "test_env.h"
#include "ui/entry_boxes_ui.h"

namespace {

// Drives the order list form by focus and key presses, plus one direct click, against a scratch
// company database and a second scratch store playing the head office. SetUp writes the settings
// file, the stores and the orders before it builds the form, since the tests then use the form as
// it stands. The first test goes through Connect, Show and the status button in that order and
// reads the outcome from the widgets and from the second store. The second test swaps in a
// database name that does not exist. Both share the global gCompanyConn and look at it after the
// connect attempt.
class HoOrderScreen : public ::testing::Test {
protected:
    void SetUp() override {
        OpenScratchCompany(inst);
        ho = OpenScratchStore(inst, QStringLiteral("Ho"), QStringLiteral("hoOrderScreen"),
                              schema::Store::Company);
        QStringList lines = inst.defaultSqlTxt();
        // Entry 1 of the settings is the database name; naming the Ho store here is what makes
        // Connect reach it.
        lines[1] = inst.dbName(QStringLiteral("Ho"));
        QFile f(gAppFolder + QStringLiteral("/sqlftp.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
        f.close();
        // BR2 goes in before BR1, so a box starting with BR1 shows sorting and not insertion
        // order.
        gCompanyConn.exec(QStringLiteral("DELETE FROM GND"));
        gCompanyConn.exec(QStringLiteral("INSERT INTO GND (CODE) VALUES ('BR2'), ('BR1')"));
        // Two orders with the same number and day that differ in series, so a status change made
        // by number alone would show on the other one.
        for (const char* sr : {"A", "B"})
            ho.exec(QStringLiteral("INSERT INTO SORD (Sr, BillNo, VDate, GODOWN, DELIVERYSTATUS) "
                                   "VALUES (?, 'O0001', ?, 'BR1', 'Pending')"),
                    {sr, SqlDateParam(QDate(2024, 4, 10))});
        form = new frmftpBranchwiseorderlist;
        form->resize(1300, 700);
        ASSERT_TRUE(form_keys::show(*form));
    }
    void TearDown() override {
        // The QPointer is null if SetUp stopped before building the form, and deleting null does
        // nothing.
        delete form.data();
        ho.close();
    }
    QString status(const char* sr) const {
        return NullText(ho.scalar(
            QStringLiteral("SELECT DELIVERYSTATUS FROM SORD WHERE Sr = ? AND BillNo = 'O0001'"),
            {sr}));
    }

    // Declared first, so the fixed time is in place before the other members and the form exist;
    // the date box is expected to open on this day.
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    TestInstallation inst;
    Db ho;
    QPointer<frmftpBranchwiseorderlist> form;
};

}  // namespace

TEST_F(HoOrderScreen, ConnectShowAndSwitchByKeysLeavingTheCompanyConnection) {
    using namespace form_keys;
    EXPECT_EQ(form->txtBranch->count(), 2);
    EXPECT_EQ(form->txtBranch->itemText(0), "BR1");
    EXPECT_EQ(form->txtVdate->date(), QDate(2024, 4, 30));
    EXPECT_TRUE(LayoutProblems(form).isEmpty()) << LayoutProblems(form).join('\n').toStdString();

    // Before Connect: the branch's own orders, none here; print does nothing.
    fill(form->txtVdate, QStringLiteral("10/04/2024"));
    into(form->Command1);
    enterOnButton();
    EXPECT_EQ(form->LV1->topLevelItemCount(), 0);
    into(form->Command4);
    enterOnButton();
    EXPECT_TRUE(inst.prompts.told.isEmpty());

    const QString company = gCompanyConn.connectionName();
    into(form->cmdConnect);
    enterOnButton();
    ASSERT_EQ(form->txtStatus->text(), "Connected") << inst.prompts.told.join('\n').toStdString();
    EXPECT_EQ(gCompanyConn.connectionName(), company);
    into(form->Command1);
    enterOnButton();
    ASSERT_EQ(form->LV1->topLevelItemCount(), 2);
    form->LV1->setFocus();
    form->LV1->setCurrentItem(form->LV1->topLevelItem(0));
    settle();
    // The caption shows the selected order's present status, not the next one: it reads Pending,
    // and the press stores Dispatch.
    EXPECT_EQ(form->cmdUpdate->text(), "Pending");
    into(form->cmdUpdate);
    enterOnButton();
    EXPECT_EQ(status("A"), "Dispatch");
    EXPECT_EQ(status("B"), "Pending");
    // The dispatched order stays in the list, so the list is not limited to pending ones.
    EXPECT_EQ(form->LV1->topLevelItemCount(), 2);

    // A sale saved meanwhile goes to the branch's books.
    gCompanyConn.exec(QStringLiteral("INSERT INTO Sale (SR, Billno) VALUES ('S', 'S0001')"));
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt(), 1);
    EXPECT_EQ(ho.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt(), 0);
}

TEST_F(HoOrderScreen, FailedConnectKeepsTheBranchDatabase) {
    QFile::remove(gAppFolder + QStringLiteral("/sqlftp.txt"));
    // The form was built while the file was still good, so this relies on the settings being read
    // when Connect is pressed.
    QStringList lines = inst.defaultSqlTxt();
    lines[1] = QStringLiteral("no_such_db_here");
    QFile f(gAppFolder + QStringLiteral("/sqlftp.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    f.close();
    form->cmdConnect->click();
    EXPECT_EQ(form->txtStatus->text(), "Disconnected");
    // An ASSERT, because last() below must not be called on an empty list.
    ASSERT_FALSE(inst.prompts.told.isEmpty());
    // A fault, or the plain answer that the server cannot be reached.
    EXPECT_TRUE(inst.prompts.told.last().contains(QStringLiteral("Error :")) ||
                inst.prompts.told.last().startsWith(kServerUnreachableText))
        << inst.prompts.told.last().toStdString();
    EXPECT_TRUE(gCompanyConn.isOpen());
    EXPECT_EQ(form->orders().connectionName(), gCompanyConn.connectionName());
}
