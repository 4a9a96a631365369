/*
 * Checks the log viewer against the ViewLog table: which rows it lists, how it sorts and filters
 * them, and who may empty the table. Rows get there in two ways, either inserted directly by add()
 * or queued in the company store with QueueViewLog and moved over when the list is shown. The list
 * starts empty and is filled by Show, by typing a filter or after the removal question, so a test
 * must trigger one of these before reading it.
 */
#include "shell/frmViewLog.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTreeWidget>

#include "common/view_log.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

// The start of the financial year and the user type are globals that the form depends on, the
// first for its From date and the second for the right to remove. Type T may empty the log and F
// may not.
struct ViewerFixture : ::testing::Test {
    TestInstallation inst;
    void SetUp() override {
        gMainConn = OpenScratchStore(inst, "Main", kMainConnName, schema::Store::Main);
        gFinYearFrom = QDate(2024, 4, 1);
        gUserType = "T";
    }
    void TearDown() override {
        gFinYearFrom = QDate();
        gUserType.clear();
    }
    // Dates are passed as text, the bill date as day/month/year. The fixed words matter to the
    // filter test, where "Cre" can only match Create.
    void add(const QString& billNo, const QString& billDate, double amt, const QString& editDate) {
        gMainConn.exec(
            "INSERT INTO ViewLog (Billno, BillDate, BillAmt, Disc, Type, UserName, EditDate, "
            "AcName) "
            "VALUES (?, ?, ?, 'Create', 'Sale', 'RAVI', ?, 'Party')",
            {billNo, billDate, amt, editDate});
    }
    // Returns one column from top to bottom as displayed, so comparing it checks the order of the
    // rows as well as their content.
    static QStringList column(QTreeWidget* lv, int c) {
        QStringList out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i) out << lv->topLevelItem(i)->text(c);
        return out;
    }
    int rowsInTable() { return gMainConn.scalar("SELECT COUNT(*) FROM ViewLog").toInt(); }
};

}  // namespace

TEST_F(ViewerFixture, ListsUpToTheUptoDayAndSortsAsText) {
    // With the upto date set to 10 April, bill 1 falls on the last day and is kept, while bill 2
    // is one day late and drops out.
    add("1", "10/04/2024", 90, "1");
    add("2", "11/04/2024", 5, "2");
    add("3", "01/04/2024", 100, "3");
    frmViewLog f;
    EXPECT_EQ(f.windowTitle(), "View Log.");
    EXPECT_EQ(f.txtFrom->date(), QDate(2024, 4, 1));
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);  // empty until asked
    f.txtUpto->setDate(QDate(2024, 4, 10));
    f.cmdShow->click();
    EXPECT_EQ(column(f.LV1, 1), (QStringList{"1", "3"}));
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(4), "90.00");
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(9), "Party");

    // Compared as text, 100.00 comes before 90.00 because 1 sorts before 9. A second click on the
    // same column reverses the order, and a click on another column starts ascending again.
    f.LV1_ColumnClick(4);
    EXPECT_EQ(column(f.LV1, 4), (QStringList{"100.00", "90.00"}));
    f.LV1_ColumnClick(4);
    EXPECT_EQ(column(f.LV1, 4), (QStringList{"90.00", "100.00"}));
    f.LV1_ColumnClick(1);
    EXPECT_EQ(column(f.LV1, 1), (QStringList{"1", "3"}));

    // Typing a filter refills at once; a quote is just text.
    f.txtFilter->setText("Cre");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);
    // Without the quote this could match RAVI. Finding nothing, and showing no error, means the
    // quote was searched for as an ordinary character.
    f.txtFilter->setText("Ra'");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_TRUE(inst.prompts.told.isEmpty());
}

TEST_F(ViewerFixture, RemovalAsksAndIsRefusedToAnOrdinaryUser) {
    // Both rows have an empty bill date, and the count after No shows that such rows are listed
    // too.
    add("1", "", 1, "1");
    add("2", "", 2, "2");
    {
        frmViewLog f;
        inst.prompts.answers = {Answer::No};
        f.cmdremove->click();
        EXPECT_EQ(inst.prompts.asked, QStringList{"Do You Want to Delete\nAll ViewLog ?"});
        EXPECT_EQ(rowsInTable(), 2);
        EXPECT_EQ(f.LV1->topLevelItemCount(), 2);  // refreshed after No as well

        inst.prompts.answers = {Answer::Yes};
        f.cmdremove->click();
        EXPECT_EQ(rowsInTable(), 0);
        EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    }
    add("3", "", 3, "3");
    gUserType = "F";
    inst.prompts.asked.clear();
    // Made after the user type changes, because the button is already disabled when the form
    // opens.
    frmViewLog f;
    EXPECT_FALSE(f.cmdremove->isEnabled());
    inst.prompts.answers = {Answer::Yes};
    // A disabled button ignores click(), so the handler is called directly. It must refuse on its
    // own and before asking, even though a Yes is waiting.
    f.cmdremove_Click();
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    EXPECT_EQ(inst.prompts.told, QStringList{"Only a super user can remove the log."});
    EXPECT_EQ(rowsInTable(), 1);
}

// A document's row still waiting in the company's outbox is brought in before
// the list is read, and a second Show does not bring it twice.
TEST_F(ViewerFixture, ShowsRowsStillWaitingBesideTheirDocuments) {
    gCompanyConn = OpenScratchStore(inst, "Co", kCompanyConnName, schema::Store::Company);
    add("1", "", 1, "1");
    // Queues the row inside a unit of work on the company store, as a document's save does. It
    // stays in VIEWLOGOUT until a viewer fetches it.
    RunAction(gCompanyConn, [](UnitOfWork&) {
        QueueViewLog(gCompanyConn, {"S000000009", "", 250, "Create", "Sale", "Party", "", true},
                     QDateTime(QDate(2024, 4, 2), QTime(11, 0)), "RAVI");
    });
    frmViewLog f;
    f.cmdShow->click();
    f.cmdShow->click();
    EXPECT_EQ(column(f.LV1, 1), (QStringList{"S000000009", "1"}));  // EditDate text order
    EXPECT_EQ(rowsInTable(), 2);
    // The outbox must be empty after the move, otherwise the next Show would find the same row
    // again.
    EXPECT_EQ(gCompanyConn.scalar("SELECT COUNT(*) FROM VIEWLOGOUT").toInt(), 0);
}

// Each heading stands over its own value: a row written by a document's save
// read back through the screen, heading by heading.
TEST_F(ViewerFixture, EveryColumnHasItsHeadingOverItsValue) {
    gCompanyConn = OpenScratchStore(inst, "Co", kCompanyConnName, schema::Store::Company);
    const QDateTime at(QDate(2024, 4, 2), QTime(15, 5));
    RunAction(gCompanyConn, [&](UnitOfWork&) {
        QueueViewLog(gCompanyConn,
                     {"S000000009", "02/04/2024", 1250.5, "Modify", "Sale", "ASHA TRADERS",
                      "9876543210", true},
                     at, "MEENA");
    });
    frmViewLog f;
    f.cmdShow->click();
    // Stops the test if the row is missing, since topLevelItem(0) would then be null.
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = f.LV1->topLevelItem(0);
    const QTreeWidgetItem* head = f.LV1->headerItem();
    // Keyed by heading, so the columns may be reordered freely as long as each value moves with
    // its heading.
    QMap<QString, QString> shown;
    for (int c = 0; c < f.LV1->columnCount(); ++c) {
        EXPECT_FALSE(head->text(c).isEmpty()) << "column " << c;
        shown.insert(head->text(c), row->text(c));
    }
    // The times and the edit date come from the same helper functions the log uses, so this checks
    // where they are placed, not their format. The amount does fix a format: 1250.5 must show as
    // 1250.50.
    const QMap<QString, QString> expected{
        {"User", "MEENA"},
        {"Billno", "S000000009"},
        {"BillDate", "02/04/2024"},
        {"Time", ViewLogTime(at)},
        {"Amount", "1250.50"},
        {"E.Date", ViewLogEditDate(at)},
        {"E.Time", ViewLogTime(at)},
        {"Type", "Sale"},
        {"Description", "Modify"},
        {"Party", "ASHA TRADERS"},
    };
    // The loop below looks only at the expected headings, so an additional column would be noticed
    // only by this count.
    EXPECT_EQ(f.LV1->columnCount(), int(expected.size()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(shown.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
}
