/*
 * Compacts real databases and checks that the file shrinks, or that the server records a vacuum,
 * while the rows stay as they were. Two tests call the compaction function directly; the others go
 * through the form, with scripted prompt answers and, where a file is chosen, scripted dialogs.
 * The form asks its backup question while it is being constructed, so an answer must be queued
 * before the form is created. Two of the form tests each apply to one engine and skip on others.
 */
#include "admin/compaction.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "admin/frmCompactAndRepairDatabase.h"
#include "backup_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "shell/admin_forms_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"

using namespace form_keys;

namespace {

// A file of 20,000 rows of which 19,000 were deleted.
QString swollenFile(const QString& folder) {
    const QString path = folder + "/Data/shop_2024.sqlite";
    QDir().mkpath(folder + "/Data");
    {
        // The inner block ends the life of the Db before removeDatabase drops its connection.
        Db db = OpenSqliteFile(path, "swollen", true);
        db.exec("CREATE TABLE Items (id INTEGER PRIMARY KEY, name TEXT)");
        // One transaction for all rows; otherwise each of the 20,000 inserts would commit by
        // itself and make the test slow.
        db.exec("BEGIN");
        for (int i = 1; i <= 20000; ++i)
            db.exec("INSERT INTO Items (name) VALUES (?)",
                    {QString("item %1 ").arg(i) + QString(80, 'x')});
        db.exec("COMMIT");
        // By default SQLite keeps the pages freed by a delete inside the file, so the file stays
        // large until it is vacuumed. Ids 1 to 1000 survive.
        db.exec("DELETE FROM Items WHERE id > 1000");
        // Moves what is still in the write-ahead log into the main file, so the size measured
        // later covers all the data.
        db.execPlain("PRAGMA wal_checkpoint(TRUNCATE)");
        db.close();
    }
    QSqlDatabase::removeDatabase("swollen");
    return path;
}

// Sorting by id gives a fixed order, so lists read before and after compaction can be compared
// directly.
QStringList itemNames(const QString& path) {
    QStringList out;
    {
        Db db = OpenSqliteFile(path, "readback", false, true);
        for (const QVariantList& r : db.rows("SELECT name FROM Items ORDER BY id"))
            out << r[0].toString();
        db.close();
    }
    QSqlDatabase::removeDatabase("readback");
    return out;
}

// The button menu as a plain window of that name.
struct ButtonMenu {
    // The form finds the button menu through FormManager by the name frmMain, so an empty widget
    // registered under that name is enough to watch it being enabled and disabled.
    ButtonMenu() {
        RegisterAdminForms();
        FormManager::instance().registerForm(
            "frmMain", [] { return new QWidget; }, FormPlacement::Independent);
        menu = FormManager::instance().open("frmMain");
    }
    // FormManager is shared by the tests in the process. Closing both windows and unregistering
    // frmMain keeps this plain widget, and a backup form opened by a Yes answer, out of the next
    // test.
    ~ButtonMenu() {
        FormManager::instance().close("frmBackup");
        FormManager::instance().close("frmMain");
        FormManager::instance().unregisterForm("frmMain");
    }
    // Turns null if the window is destroyed, which is how a test sees that the menu outlived the
    // form.
    QPointer<QWidget> menu;
};

}  // namespace

TEST(Compaction, SqliteFileShrinksInPlaceKeepingItsRows) {
    TestInstallation inst;
    const QString path = swollenFile(inst.folder());
    const QStringList before = itemNames(path);
    const qint64 size = QFileInfo(path).size();
    QList<int> steps;
    admin::CompactSqliteFile(path, [&](int p) { steps << p; });
    // Only 1,000 of 20,000 rows remain, so half the old size is a wide margin that does not depend
    // on the exact page layout.
    EXPECT_LT(QFileInfo(path).size(), size / 2);
    EXPECT_EQ(itemNames(path), before);
    EXPECT_EQ(before.size(), 1000);
    EXPECT_EQ(steps.last(), 100);
    // Progress may repeat a value but must not go backwards.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // No copy under another name (SQLite's own -wal and -shm files aside).
    EXPECT_EQ(QDir(inst.folder() + "/Data").entryList({"*.sqlite", "*.mdb", "*.tmp"}, QDir::Files),
              QStringList{"shop_2024.sqlite"});
}

TEST(Compaction, FileThatIsNotADatabaseIsRefusedUntouched) {
    TestInstallation inst;
    const QString text = inst.folder() + "/notes.txt";
    const QByteArray bytes = "Stock count on Monday\r\nshelf 4\r\n";
    ASSERT_TRUE(WriteFile(text, bytes));
    // A try block rather than EXPECT_THROW, because the message is checked as well: it must have
    // text and fit on one line.
    try {
        admin::CompactSqliteFile(text);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_FALSE(e.text().isEmpty());
        EXPECT_FALSE(e.text().contains('\n'));
    }
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // SQLite normally creates a missing file when it opens one, so a mistyped path could leave an
    // empty database behind; the next check rules that out.
    EXPECT_THROW(admin::CompactSqliteFile(inst.folder() + "/missing.sqlite"), AppError);
    EXPECT_FALSE(QFileInfo::exists(inst.folder() + "/missing.sqlite")) << "never created";
}

// The form by keys: the question first (No keeps the button menu disabled),
// the file chosen, Start, the message; Close only closes the form.
TEST(Compaction, FormCompactsTheChosenFileAndCloseGivesTheMenuBack) {
    BackupCompany co;
    if (TestEngine() != Engine::SQLite) GTEST_SKIP() << "the file choice is the embedded engine's";
    ButtonMenu menu;
    const QString path = swollenFile(co.inst.folder());
    const qint64 size = QFileInfo(path).size();
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs useDialogs(dialogs);
    // Used up in order: the first Select gets the swollen database, the second the text file.
    dialogs.answers = {path, co.inst.folder() + "/notes.txt"};
    ASSERT_TRUE(WriteFile(co.inst.folder() + "/notes.txt", "plain text"));

    co.inst.prompts.answers = {Answer::No};
    QPointer<FrmCompactAndRepairDatabase> f = new FrmCompactAndRepairDatabase;
    EXPECT_EQ(co.inst.prompts.asked,
              QStringList{
                  "Software Hardly Recommended for Backup!!\rDo your want Continue for Backup ?"});
    EXPECT_FALSE(menu.menu->isEnabled());
    EXPECT_FALSE(FormManager::instance().isOpen("frmBackup"));
    // Before anything is chosen, the form proposes the current company's own database.
    EXPECT_TRUE(f->txtDataBase->text().endsWith(co.gCompanyDbName() + ".sqlite"));
    EXPECT_EQ(LayoutProblems(f, CutText::Ignored), QStringList());
    SHOW_OR_SKIP(*f);
    into(f->cmdSelect);
    press(Qt::Key_Return);
    EXPECT_EQ(dialogs.asked.at(0).dir, QDir(co.inst.folder()).filePath("Data"));
    EXPECT_EQ(dialogs.asked.at(0).filter, "*.*");
    EXPECT_EQ(QDir::fromNativeSeparators(f->txtDataBase->text()), path);
    into(f->Command2);
    press(Qt::Key_Return);
    EXPECT_EQ(co.inst.prompts.told, QStringList{"Process Complete Successfully .."});
    EXPECT_LT(QFileInfo(path).size(), size / 2);
    EXPECT_EQ(itemNames(path).size(), 1000);

    // A text file: "Error :" and its bytes kept.
    into(f->cmdSelect);
    press(Qt::Key_Return);
    into(f->Command2);
    press(Qt::Key_Return);
    EXPECT_TRUE(co.inst.prompts.told.last().startsWith("Error :"));
    QFile notes(co.inst.folder() + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "plain text");
    // No work file may be left, either beside the database or in the installation folder.
    for (const char* stray : {"star.mdb", "repairedDB.mdb"}) {
        EXPECT_FALSE(QFileInfo::exists(co.inst.folder() + "/Data/" + QString(stray)));
        EXPECT_FALSE(QFileInfo::exists(co.inst.folder() + "/" + QString(stray)));
    }

    into(f->Command1);
    press(Qt::Key_Return);
    // The QPointer turns null only when the form is really deleted, which may happen after the key
    // press returns, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return f.isNull(); }));
    EXPECT_TRUE(menu.menu->isEnabled());
    EXPECT_FALSE(menu.menu.isNull()) << "the program goes on";
}

TEST(Compaction, YesOpensTheBackupFormAndEnablesTheMenu) {
    BackupCompany co;
    ButtonMenu menu;
    co.inst.prompts.answers = {Answer::Yes};
    auto* f = new FrmCompactAndRepairDatabase;
    EXPECT_TRUE(FormManager::instance().isOpen("frmBackup"));
    EXPECT_TRUE(menu.menu->isEnabled());
    // The backup form is still open here; ButtonMenu's destructor closes it.
    delete f;
}

TEST(Compaction, ServerDatabaseIsVacuumedFromThePickList) {
    BackupCompany co;
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "the server's pick list";
    ButtonMenu menu;
    const QStringList names = admin::InstallationDatabases();
    EXPECT_EQ(names, (QStringList{co.inst.mainDb(), co.gCompanyDbName()}));
    // PostgreSQL folds unquoted names to lower case, hence 'sld' for Sld. last_vacuum is set by a
    // vacuum run on request and not by autovacuum, which has its own column, so background work on
    // the server cannot make the test pass.
    auto lastVacuum = [] {
        return gCompanyConn
            .scalar(
                "SELECT COUNT(*) FROM pg_stat_user_tables WHERE relname = 'sld' AND last_vacuum IS "
                "NOT NULL")
            .toInt();
    };
    // Shows that the table was not vacuumed before, so the 1 seen later comes from the form.
    ASSERT_EQ(lastVacuum(), 0);
    const QList<QVariantList> before =
        gCompanyConn.rows("SELECT Billno, Qnty FROM Sld ORDER BY id");
    QPointer<FrmCompactAndRepairDatabase> f = new FrmCompactAndRepairDatabase;
    EXPECT_EQ(f->txtDataBase->text(), co.gCompanyDbName());
    SHOW_OR_SKIP(*f);
    into(f->cmdSelect);
    press(Qt::Key_Return);
    EXPECT_TRUE(f->lstDatabases->isVisible());
    EXPECT_EQ(f->lstDatabases->currentItem()->text(), co.gCompanyDbName());
    // Enter in the list takes the selected database, hides the list and moves the focus to
    // Command2, so the next Enter starts the work.
    press(Qt::Key_Return);
    EXPECT_FALSE(f->lstDatabases->isVisible());
    EXPECT_EQ(focusName(), "Command2");
    press(Qt::Key_Return);
    EXPECT_EQ(co.inst.prompts.told, QStringList{"Process Complete Successfully .."});
    // The statistics reach other sessions with their next transaction.
    EXPECT_TRUE(waitUntil([&] { return lastVacuum() == 1; }));
    EXPECT_EQ(gCompanyConn.rows("SELECT Billno, Qnty FROM Sld ORDER BY id"), before);
    // The fixture's three lines; without this check two empty results would also count as equal.
    EXPECT_EQ(before.size(), 3);
    f->close();
}
