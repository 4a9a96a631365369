/*
 * Drives the administration windows by clicks and keys over a scratch company, and checks what
 * they tell, ask, list and leave in the tables. A window test seeds rows, shows its form, queues
 * the answers to coming questions in inst.prompts, clicks, then reads the outcome from lastTold(),
 * the widgets or SQL. Answers must be queued before the click that asks. Typed queries finish
 * after the click has returned, so those tests poll with waitUntil, while the verify, delete and
 * change tools are checked straight after the click.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>

#include "admin/delete_utility.h"
#include "admin/frmDeleteUtility.h"
#include "admin/frmDeleterecordwithcategory.h"
#include "admin/frmVerifyRecords.h"
#include "admin/frmqueryAnalyzer.h"
#include "admin/query_window.h"
#include "admin_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "reader_login.h"
#include "reports/guarded_run_ui.h"
#include "ui/entry_boxes_ui.h"

using namespace form_keys;

namespace {
// The base SetUp goes first because the sales need the open company. Tests start with two sales of
// 100 in cash, which is where the counts of 2 in Sale come from.
struct AdminForms : AdminFixture {
    void SetUp() override {
        AdminFixture::SetUp();
        sale("S1", QDate(2024, 4, 1));
        sale("S2", QDate(2024, 4, 2));
    }
    // Empty when nothing has been told, since last() may not be called on an empty list and the
    // waiting tests poll this before the first message arrives.
    QString lastTold() const {
        return inst.prompts.told.isEmpty() ? QString() : inst.prompts.told.last();
    }
};
}  // namespace

TEST(QueryWindowCheck, NamesDeleteTruncateAndOtherRefusals) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Leading blanks, a comment in front and the letter case must not hide the first keyword, so
    // the first three texts vary these.
    const Case cases[] = {
        {"  DELETE FROM Sale", "INVALID QUERY !! DELETE QUERY NOT ALLOWED"},
        {"/* x */ delete from Sale", "INVALID QUERY !! DELETE QUERY NOT ALLOWED"},
        {"Truncate table Sale", "INVALID QUERY!! TRUNCATE QUERY NOT ALLOWED"},
        {"UPDATE Sale SET BAMT = 0", "INVALID QUERY !! ONLY SELECT QUERY ALLOWED"},
        // The other refusals say what was refused.
        {"SELECT 1; DROP TABLE Sale",
         "INVALID QUERY !! Only one statement may run, and the text holds another after \";\""},
        {"SELECT set_config('role', 'boss', true)",
         "INVALID QUERY !! set_config is not allowed in typed SQL"},
        {"SELECT 'open", "INVALID QUERY !! A quote or comment is not closed"},
    };
    for (const Case& c : cases) {
        const QueryWindowCheck r = CheckQueryWindowText(QString::fromUtf8(c.text), Engine::SQLite);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.text;
    }
    const QueryWindowCheck script =
        CheckQueryWindowText(QueryWindowMaintenanceScript(), Engine::PostgreSQL);
    EXPECT_EQ(script.message, "INVALID QUERY !! ONLY SELECT QUERY ALLOWED");
    // Split at the script's own CRLF line ends with blank lines dropped, which leaves 34
    // statements. Entries are compared to the letter, including whether a semicolon ends them.
    const QStringList lines =
        QueryWindowMaintenanceScript().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 34);
    EXPECT_EQ(lines[0], "ALTER TABLE PUR ALTER COLUMN VDATE DATE;");
    EXPECT_EQ(lines[25], "ALTER TABLE SLD ALTER COLUMN ICOMM FLOAT");
    EXPECT_EQ(lines[33], "ALTER TABLE tempSLD ALTER COLUMN VDATE DATE;");
}

TEST_F(AdminForms, QueryWindowRunsSelectsAndRefusesTheRest) {
    const ScopedReaderLogin reader(inst);
    auto* f = new frmqueryAnalyzer;
    ASSERT_TRUE(show(*f));
    f->txtQuery->setPlainText("  DELETE FROM Sale");
    f->cmdExecute->click();
    EXPECT_EQ(lastTold(), "INVALID QUERY !! DELETE QUERY NOT ALLOWED");
    f->Command1->click();
    // The text box gives its lines back with a bare line feed, so the script's CRLF ends are
    // converted before comparing.
    EXPECT_EQ(f->txtQuery->toPlainText(), QueryWindowMaintenanceScript().replace("\r\n", "\n"));
    f->cmdExecute->click();
    EXPECT_EQ(lastTold(), "INVALID QUERY !! ONLY SELECT QUERY ALLOWED");
    // Both refused texts would have changed the database; the two seeded sales are still there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 2);

    f->Command2->click();
    EXPECT_TRUE(f->txtQuery->toPlainText().isEmpty());
    into(f->txtQuery);
    type("SELECT COUNT(*) FROM Sale");
    f->cmdExecute->click();
    ASSERT_TRUE(waitUntil([&] { return lastTold() == "Query Executed "; }));
    EXPECT_EQ(f->result()->rowCount(), 1);
    EXPECT_EQ(f->result()->data(f->result()->index(0, 0)).toString(), "2");

    // An engine error keeps the text and the grid.
    f->txtQuery->setPlainText("SELECT nothere FROM Sale");
    f->cmdExecute->click();
    // The last message is still the success of the query before, so this wait cannot end until the
    // new run has failed. The one row checked below is that earlier result.
    ASSERT_TRUE(waitUntil([&] { return lastTold().startsWith("Error : "); }));
    EXPECT_EQ(f->txtQuery->toPlainText(), "SELECT nothere FROM Sale");
    EXPECT_EQ(f->result()->rowCount(), 1);
    EXPECT_TRUE(LayoutProblems(f, CutText::Ignored).isEmpty())
        << LayoutProblems(f, CutText::Ignored).join("\n").toStdString();
    f->close();
}

TEST_F(AdminForms, QueryWindowOnASuperuserLoginSaysWhichSettingEnablesIt) {
    // SQLite has no logins, so there is nothing to refuse there. No ScopedReaderLogin is made in
    // this test: the query is meant to meet the superuser login and be turned down.
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "a database server's login";
    auto* f = new frmqueryAnalyzer;
    ASSERT_TRUE(show(*f));
    f->txtQuery->setPlainText("SELECT COUNT(*) FROM Sale");
    f->cmdExecute->click();
    ASSERT_TRUE(waitUntil([&] { return lastTold().startsWith("Error : "); }));
    EXPECT_TRUE(lastTold().contains("is a superuser")) << lastTold().toStdString();
    EXPECT_TRUE(lastTold().contains("lines 6 (login) and 7 (password) of Sql.txt"))
        << lastTold().toStdString();
    EXPECT_EQ(f->result()->rowCount(), 0);
    f->close();
}

TEST_F(AdminForms, QueryWindowStopsAnEndlessQueryAtTheLimit) {
    const int saved = GuardedTimeLimitSeconds();
    // The limit is a global setting, so the old value is put back once the run has ended. The wait
    // is an EXPECT and not an ASSERT, so that a failed wait still reaches that line.
    SetGuardedTimeLimitSeconds(1);
    const ScopedReaderLogin reader(inst);
    auto* f = new frmqueryAnalyzer;
    ASSERT_TRUE(show(*f));
    // The recursion has no end condition, so nothing but the time limit brings this query to a
    // stop.
    f->txtQuery->setPlainText(
        "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT COUNT(*) FROM c");
    f->cmdExecute->click();
    EXPECT_TRUE(waitUntil([&] { return lastTold().startsWith("Error : "); }));
    SetGuardedTimeLimitSeconds(saved);
    // Still usable.
    f->txtQuery->setPlainText("SELECT 7");
    f->cmdExecute->click();
    EXPECT_TRUE(waitUntil([&] { return lastTold() == "Query Executed "; }));
    f->close();
}

// Closing the window while its statement runs leaves at once: the run is let
// go (its session or process ended elsewhere) and the user told.
TEST_F(AdminForms, QueryWindowClosedWhileARunGoesOnLeavesAtOnce) {
    const ScopedReaderLogin reader(inst);
    auto* f = new frmqueryAnalyzer;
    ASSERT_TRUE(show(*f));
    // Both statements far outlast the test. The sleep is used on PostgreSQL because the server
    // reports it as a wait event, which the test can look for from its own connection.
    f->txtQuery->setPlainText(
        TestEngine() == Engine::PostgreSQL
            ? "SELECT pg_sleep(60)"
            : "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT COUNT(*) "
              "FROM c");
    f->cmdExecute->click();
    ASSERT_TRUE(f->run()->running());
    // Waits until the server shows the reader's session asleep in the statement, so that the close
    // below meets a query that is really running and not one still connecting.
    if (TestEngine() == Engine::PostgreSQL)
        ASSERT_TRUE(waitUntil([&] {
            return count(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = ? "
                                        "AND wait_event = 'PgSleep'"),
                         {reader.name()}) > 0;
        }));
    // Hides the fixture's fixed clock inside this test; real elapsed time is needed here. A close
    // that waited for the statement would take far more than the 1000 ms allowed.
    QElapsedTimer clock;
    clock.start();
    f->close();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(lastTold(), kTypedRunStoppedText);
    // The close returns before the abandoned run is gone, so its end is waited for here, and on
    // PostgreSQL the reader's sessions must vanish from the server too.
    EXPECT_TRUE(waitUntil([] { return LetGoRunsLeft() == 0; }));
    if (TestEngine() == Engine::PostgreSQL)
        EXPECT_TRUE(waitUntil([&] {
            return count(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = ?"),
                         {reader.name()}) == 0;
        }));
}

TEST_F(AdminForms, VerifyListsAndZeroesOnlyAfterTheQuestion) {
    sale("S000000005", QDate(2024, 4, 10));
    // The bill is dated 10/04. The first line agrees with it and the second, on 11/04, does not,
    // so the date check lists one row. The purchase line carries the same bill number and another
    // date, and must be neither listed nor changed.
    line("S", "I1", "B1", 1, "S000000005", QDate(2024, 4, 10));
    line("S", "I1", "B1", 2, "S000000005", QDate(2024, 4, 11));
    line("P", "I1", "B1", 5, "S000000005", QDate(2024, 4, 1));
    auto* f = new frmVerifyRecords;
    ASSERT_TRUE(show(*f));
    f->chkDate->setChecked(true);
    f->cmdShow->click();
    ASSERT_EQ(f->LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f->LV1->topLevelItem(0)->text(1), "11/04/2024");
    EXPECT_EQ(f->LV1->headerItem()->text(5), "Qty");
    // No box: the question, then only the sale lines of the listed bill and item.
    f->chkDate->setChecked(false);
    inst.prompts.answers = {Answer::Yes};
    f->cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(), kVerifyZeroQuestion);
    EXPECT_EQ(lastTold(), "Process done");
    // Two and not one: the line of 10/04 was not listed, but it shares bill and item with the
    // listed line and is zeroed as well. The rows stay, with Rate and Total at 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'S' AND Rate = 0 AND Total = 0"), 2);
    EXPECT_DOUBLE_EQ(num("SELECT Total FROM Sld WHERE Rec_Type = 'P'"), 1000);
    EXPECT_TRUE(LayoutProblems(f, CutText::Ignored).isEmpty())
        << LayoutProblems(f, CutText::Ignored).join("\n").toStdString();
    f->close();
}

TEST_F(AdminForms, DeleteModeTicksTheDataOfAMasterAndAsksTwice) {
    // The same form serves two tools and takes its mode from this global, so it is set before the
    // form is made and cleared at the end, or the next test would inherit it.
    gFormMode = QStringLiteral("Delete");
    auto* f = new frmDeleteUtility;
    ASSERT_TRUE(show(*f));
    EXPECT_EQ(f->windowTitle(), "Delete Records");
    EXPECT_FALSE(f->Change->isVisible());
    f->Item->setChecked(true);
    EXPECT_TRUE(f->Inventry->isChecked());
    EXPECT_TRUE(f->Account->isChecked());
    // The ticks go one way: ticking the master ticks its dependent data, but unticking it leaves
    // them on.
    f->Item->setChecked(false);
    EXPECT_TRUE(f->Inventry->isChecked());
    // Yes to the first question and No to the second must delete nothing; the sales go only when
    // both answers are Yes.
    inst.prompts.answers = {Answer::Yes, Answer::No};
    f->cmdok->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 2);
    inst.prompts.answers = {Answer::Yes, Answer::Yes};
    f->cmdok->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    EXPECT_TRUE(LayoutProblems(f, CutText::Ignored).isEmpty())
        << LayoutProblems(f, CutText::Ignored).join("\n").toStdString();
    f->close();
    gFormMode.clear();
}

TEST_F(AdminForms, ChangeModeMergesAccountsByKeys) {
    head("C0001", "RAM", "C", 0, 120);
    head("C0002", "SHYAM", "C", 300, 0);
    exec("UPDATE Sale SET Acno = 'C0002'");
    gFormMode = QStringLiteral("Item");
    auto* f = new frmDeleteUtility;
    ASSERT_TRUE(show(*f));
    EXPECT_EQ(f->windowTitle(), "Change Utility");
    f->txtSelect->setCurrentText("Customer");
    // Qt emits activated only for a choice made by the user, not for setCurrentText, so the signal
    // is sent by hand to fill the list. Both accounts are of type C, hence two names.
    emit f->txtSelect->activated(0);
    EXPECT_EQ(f->ListofItem->count(), 2);
    into(f->aName->lineEdit());
    type("SHY");
    EXPECT_TRUE(f->ListofItem->isVisible());
    EXPECT_EQ(f->ListofItem->currentItem()->text(), "SHYAM");
    press(Qt::Key_Return);
    EXPECT_EQ(f->aName->currentText(), "SHYAM");
    EXPECT_EQ(f->aOldCode->text(), "C0002");
    // Enter has filled in the old code and moved on to the new code box, which is why the next
    // typed text lands there.
    EXPECT_EQ(focusName(), "aNewCode");
    // The same code in another letter case is no code to merge into.
    type("c0002");
    inst.prompts.answers = {Answer::Yes};
    f->cmdChange->click();
    EXPECT_EQ(lastTold(), kInvalidCode);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 2);
    // The frame is reset: pick again and merge.
    f->aName->setEditText("SHYAM");
    f->aNewCode->setText("C0001");
    inst.prompts.answers = {Answer::Yes};
    f->cmdChange->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Code Alredy Exist ! Do you want to Mearge ?");
    // One account row is left of the two, and both sales, moved to C0002 at the start, now carry
    // C0001.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Acno = 'C0001'"), 2);
    EXPECT_TRUE(f->aOldCode->text().isEmpty());
    EXPECT_EQ(f->PBar->value(), 0);
    EXPECT_TRUE(LayoutProblems(f, CutText::Ignored).isEmpty())
        << LayoutProblems(f, CutText::Ignored).join("\n").toStdString();
    f->close();
    gFormMode.clear();
}

TEST_F(AdminForms, CategoryDeleteShowsTicksInvertsAndDeletes) {
    exec("INSERT INTO IGroup (GCode, GName) VALUES ('G1', 'GROCERY')");
    item("I1", "RICE", "GROCERY");
    batch("I1", "B1", 10);
    sale("S3", QDate(2024, 4, 5), 100, 0);
    sale("S4", QDate(2024, 4, 6), 0, 100);
    line("P", "I1", "B1", 5, "P1", QDate(2024, 4, 2));
    line("S", "I1", "B1", 2, "S3", QDate(2024, 4, 5));
    line("S", "I1", "B1", 1, "S4", QDate(2024, 4, 6));
    // The line helper does not touch stock, so it is set by hand to match the lines that remain:
    // 10 opening + 5 bought - 2 sold = 13. The line of S4 is removed next, leaving that sale
    // without any.
    exec("UPDATE Batch SET CurQty = 13");
    exec("DELETE FROM Sld WHERE Billno = 'S4'");
    auto* f = new frmDeleterecordwithcategory;
    ASSERT_TRUE(show(*f));
    EXPECT_TRUE(f->OpCategory->isChecked());
    EXPECT_TRUE(f->chkdeleteall->isChecked());
    f->txtCategory->setCurrentText("GROCERY");
    f->txtFrom->setDate(QDate(2024, 4, 1));
    f->txtUpto->setDate(QDate(2024, 4, 30));
    f->cmdShow->click();
    // The purchase of 02/04 comes first and the sale line of S3 second; S4 has no line to show.
    ASSERT_EQ(f->LV1->topLevelItemCount(), 2);
    EXPECT_EQ(f->LV1->headerItem()->text(16), "CUST NAME");
    EXPECT_EQ(f->LV1->topLevelItem(0)->text(2), "2024-Apr-02");
    // Invert All inverts each tick.
    f->LV1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    f->Command2->click();
    EXPECT_EQ(f->LV1->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f->LV1->topLevelItem(1)->checkState(0), Qt::Checked);
    f->Command1->click();
    inst.prompts.answers = {Answer::Yes, Answer::Yes};
    f->cmdDelete->click();
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    // Proves that both lines were undone: 13 - 5 + 2 = 10. Undoing the sale line alone would have
    // given 15, the purchase alone 8.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'I1'"), 10);
    // No kind ticked: an empty list, no failure.
    f->chkdeleteall->setChecked(false);
    f->cmdShow->click();
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    EXPECT_TRUE(LayoutProblems(f, CutText::Ignored).isEmpty())
        << LayoutProblems(f, CutText::Ignored).join("\n").toStdString();
    f->close();
}
