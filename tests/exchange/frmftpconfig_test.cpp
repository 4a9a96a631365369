// The copy screen driven by keys: what Load shows, Export and Import binding
// the pair, Start's checks, a run read back from the databases, and Cancel.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTableWidget>
#include <functional>

#include "common/clock.h"
#include "db/app_context.h"
#include "exchange/copy_tables.h"
#include "exchange/frmftpconfigrationforlocaldatabase.h"
#include "form_keys.h"
#include "layout_check.h"
#include "schema/schema_engine.h"
#include "shell/connection_settings.h"
#include "test_env.h"
#include "ui/entry_boxes_ui.h"

namespace {

using form_keys::altKey;

// Shown at load when there are no local settings, and again by Start when no pair is bound. The
// tests compare it letter for letter, double space included.
const QString kFtpNotFoundText = QStringLiteral("Ftp Server  not found !!");

// Runs the screen on a scratch company and a second store, with a fixed clock so that offered
// dates and log times can be checked exactly. Tests press keys and then read the results through
// server and local; local has a connection name of its own, apart from the pair the screen binds.
class FtpConfigScreenTest : public ::testing::Test {
protected:
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0, 0))};
    Db server;  // the company database, as the shop's screens see it
    Db local;
    // The content for Sqllocal.txt that leads to the scratch local database. Tests write it as it
    // is or change a line first.
    QStringList localLines;
    // Becomes null when the form is deleted, so a test may delete its form and the delete in
    // TearDown then does nothing.
    QPointer<frmftpconfigrationforlocaldatabase> form;

    void SetUp() override {
        OpenScratchCompany(inst);
        server = gCompanyConn;
        gSqlTxt = inst.defaultSqlTxt();
        // Lines left by an earlier test must not stand in for a missing Sqllocal.txt.
        gSqlLocalTxt.clear();
        gCompanyConnStr = inst.dbName(QStringLiteral("Co"));
        local = OpenScratchStore(inst, QStringLiteral("Local"), QStringLiteral("ftpLocalCheck"),
                                 schema::Store::Company);
        localLines = inst.defaultSqlTxt();
        localLines[1] = inst.dbName(QStringLiteral("Local"));
    }

    void TearDown() override {
        // The screen goes first, while the connections it works with are still there.
        delete form.data();
        // The pair outlives screens; it must let go of the databases the
        // installation drops.
        for (SyncConnection* c : {&gSyncSourceConn, &gSyncTargetConn}) {
            // The name is read before the reset wipes it, and the removal from Qt comes last, when
            // the pair no longer holds the connection.
            const QString name = c->db.connectionName();
            c->db.close();
            *c = SyncConnection{};
            if (!name.isEmpty()) QSqlDatabase::removeDatabase(name);
        }
        local.close();
    }

    // Truncate matters where a test writes the file a second time with other lines. A failed
    // ASSERT_TRUE leaves only this helper, while the test itself runs on.
    void writeSqlLocalTxt(const QStringList& lines) const {
        QFile f(inst.folder() + QStringLiteral("/Sqllocal.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    // The form has no parent and only the latest is remembered, so a test that opens several must
    // delete each before the next.
    frmftpconfigrationforlocaldatabase* openForm() {
        form = new frmftpconfigrationforlocaldatabase;
        form->resize(kSmallScreen);
        return form;
    }

    // Without synId the column is Null, which is how a bill entered on that side looks. Passing an
    // id makes the row look like a copy of the other side's bill with that id.
    static qint64 addSale(const Db& db, const QString& billNo, const QDate& day,
                          const QVariant& synId = QVariant()) {
        return db.insertReturning(
            QStringLiteral(
                "INSERT INTO Sale (Billno, SR, Vdate, SYNID) VALUES (?, ?, ?, ?) RETURNING id"),
            {billNo, QStringLiteral("S"), SqlDateParam(day), synId});
    }
    // Bills with a Null SYNID are left out, so on the receiving side the list holds just the rows
    // tied to a bill of the other side.
    static QList<qint64> saleSynIds(const Db& db) {
        QList<qint64> ids;
        for (const QVariantList& r : db.rows(
                 QStringLiteral("SELECT SYNID FROM Sale WHERE SYNID IS NOT NULL ORDER BY SYNID")))
            ids << r.at(0).toLongLong();
        return ids;
    }
    static int count(const Db& db, const QString& sql, const QVariantList& params = {}) {
        return db.scalar(sql, params).toInt();
    }
    bool told(const QString& text) const { return inst.prompts.told.contains(text); }
    bool toldStarting(const QString& prefix) const {
        for (const QString& t : inst.prompts.told)
            if (t.startsWith(prefix)) return true;
        return false;
    }
};

// Every text the screen shows: labels, boxes and the window title.
QStringList ShownTexts(QWidget* form) {
    QStringList texts{form->windowTitle()};
    // findChildren goes through the whole tree, hidden widgets included, so a text in a frame not
    // yet shown is collected as well.
    for (auto* l : form->findChildren<QLabel*>()) texts << l->text();
    for (auto* b : form->findChildren<QLineEdit*>()) texts << b->text();
    for (auto* g : form->findChildren<QGroupBox*>()) texts << g->title();
    return texts;
}

// Load is tried without and with Sqllocal.txt. Both passwords contain "Secret", so one search
// through the shown texts catches either of them.
TEST_F(FtpConfigScreenTest, LoadShowsTheSettingsAndNeverAPassword) {
    // The lines are server, database, user and password. The screen must show the open company as
    // its database, not the MAINDB given here.
    gSqlTxt = {QStringLiteral("dbhost:5433"), QStringLiteral("MAINDB"), QStringLiteral("clerk"),
               QStringLiteral("Srv#Secret1")};
    for (const bool withLocal : {false, true}) {
        SCOPED_TRACE(withLocal ? "with Sqllocal.txt" : "without Sqllocal.txt");
        inst.prompts.shown.clear();
        inst.prompts.told.clear();
        gSqlLocalTxt.clear();
        if (withLocal)
            writeSqlLocalTxt({QStringLiteral("shophost"), QStringLiteral("SHOPDB"),
                              QStringLiteral("counter"), QStringLiteral("Loc#Secret2")});
        auto* f = openForm();
        EXPECT_EQ(f->txtftpServerName->text(), QStringLiteral("dbhost:5433"));
        EXPECT_EQ(f->txtftpUserID->text(), QStringLiteral("clerk"));
        EXPECT_EQ(f->txtftpDatabase->text(), gCompanyConnStr);
        // The form itself is not shown in this test, so isVisible would be false for each of its
        // children. isVisibleTo tells whether the frame would appear together with the form.
        EXPECT_FALSE(f->Frame5->isVisibleTo(f));
        // A style sheet reaches the palette only when the widget is polished, which otherwise
        // waits until it is shown. The colour is therefore read after asking for it.
        f->txtNote->ensurePolished();
        EXPECT_EQ(f->txtNote->palette().color(QPalette::WindowText), QColor(Qt::red));
        if (withLocal) {
            EXPECT_TRUE(inst.prompts.shown.empty());
            EXPECT_EQ(f->txtLocalServer->text(), QStringLiteral("shophost"));
            EXPECT_EQ(f->txtLocalDatabase->text(), QStringLiteral("SHOPDB"));
            EXPECT_EQ(f->txtLocalUserID->text(), QStringLiteral("counter"));
        } else {
            ASSERT_EQ(inst.prompts.shown.size(), 1u);
            EXPECT_EQ(inst.prompts.shown[0].text, kFtpNotFoundText);
            EXPECT_EQ(inst.prompts.shown[0].title, kAppTitle);
            EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
            for (QLabel* l : {f->txtLocalServer, f->txtLocalUserID, f->txtLocalDatabase})
                EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
        }
        const QString all = ShownTexts(f).join(QLatin1Char('|'));
        EXPECT_FALSE(all.contains(QStringLiteral("Secret"))) << all.toStdString();
        delete f;
    }
}

// The layout is checked before and after Alt+E, because the export frame adds to what has to fit
// into the small window.
TEST_F(FtpConfigScreenTest, FitsTheSmallScreenWithTheExportFrameShownOrNot) {
    writeSqlLocalTxt(localLines);
    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(LayoutProblems(f).join('\n').toStdString(), "");
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->Frame5->isVisible());
    EXPECT_EQ(LayoutProblems(f).join('\n').toStdString(), "");
    // Opening the export frame must not hide the other frames or this button.
    for (QWidget* w : std::initializer_list<QWidget*>{f->Frame3, f->Frame4, f->Command2})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
}

// The first Alt+E binds the pair and shows the frame, with the day of the fixed clock in both
// boxes and the cursor in From. The second one hides the frame and leaves the pair bound as it
// was.
TEST_F(FtpConfigScreenTest, ExportShowsTheFrameAndASecondClickOnlyHidesIt) {
    writeSqlLocalTxt(localLines);
    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->Frame5->isVisible());
    EXPECT_EQ(f->txtFrom->date(), QDate(2024, 4, 30));
    EXPECT_EQ(f->txtUpto->date(), QDate(2024, 4, 30));
    // Source and destination show the first settings line of each side, in the same direction as
    // the sides checked below.
    EXPECT_EQ(f->txtSources->text(), gSqlTxt.at(0));
    EXPECT_EQ(f->txtDestination->text(), localLines.at(0));
    EXPECT_EQ(form_keys::focus(), f->txtFrom);
    ASSERT_TRUE(SyncConnectionsBound());
    EXPECT_EQ(gSyncSourceConn.side, CopySide::Server);
    EXPECT_EQ(gSyncTargetConn.side, CopySide::Local);

    // Taken after the first click, so an equal count afterwards shows that the second click opened
    // no connection.
    const int opened = Db::connectionCount();
    altKey(f, Qt::Key_E);
    EXPECT_FALSE(f->Frame5->isVisible());
    EXPECT_EQ(Db::connectionCount(), opened);
    EXPECT_TRUE(SyncConnectionsBound());
    EXPECT_EQ(gSyncSourceConn.side, CopySide::Server);
}

// Export still shows its frame but leaves the pair unbound. The refusal comes from Start, and
// neither the bills nor the copy log may have been written by then.
TEST_F(FtpConfigScreenTest, WithoutSqlLocalTxtExportOpensNothingAndStartRefuses) {
    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    // The bill lies on the offered day, so an empty local table is due to the refusal and not to a
    // lack of rows.
    addSale(server, QStringLiteral("S00001"), QDate(2024, 4, 30));
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->Frame5->isVisible());
    EXPECT_EQ(f->txtFrom->date(), QDate(2024, 4, 30));
    EXPECT_FALSE(SyncConnectionsBound());
    // Load has already shown the same text once. Clearing the list leaves only what Start shows.
    inst.prompts.shown.clear();
    altKey(f, Qt::Key_S);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].text, kFtpNotFoundText);
    EXPECT_EQ(count(local, QStringLiteral("SELECT COUNT(*) FROM Sale")), 0);
    EXPECT_EQ(count(server, QStringLiteral("SELECT COUNT(*) FROM SYNCTBL")), 0);
}

// Each date box is emptied in turn while the other keeps a good date. Start must refuse, put the
// cursor back into the empty box and copy nothing.
TEST_F(FtpConfigScreenTest, StartRefusesABoxWithoutADateAndCopiesNothing) {
    writeSqlLocalTxt(localLines);
    addSale(server, QStringLiteral("S00001"), QDate(2024, 4, 30));
    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    struct Case {
        const char* name;
        DateBox* emptied;
    } cases[] = {{"From empty", f->txtFrom}, {"Upto empty", f->txtUpto}};
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->Frame5->isVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both boxes are set again for each case, since the case before left one of them empty.
        f->txtFrom->setDate(QDate(2024, 4, 1));
        f->txtUpto->setDate(QDate(2024, 4, 30));
        form_keys::fill(c.emptied, QString());
        // Enter through the boxes to Start and press it.
        ASSERT_TRUE(form_keys::enterUntil(f->Command7));
        // Cleared only after the walk through the boxes, so the one message expected is Start's
        // own.
        inst.prompts.shown.clear();
        form_keys::enterOnButton();
        ASSERT_EQ(inst.prompts.shown.size(), 1u);
        EXPECT_EQ(inst.prompts.shown[0].text, QStringLiteral("Invalid Date !!"));
        EXPECT_EQ(inst.prompts.shown[0].title, kAppTitle);
        EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
        EXPECT_EQ(form_keys::focus(), c.emptied);
    }
    EXPECT_EQ(count(local, QStringLiteral("SELECT COUNT(*) FROM Sale")), 0);
    EXPECT_EQ(count(server, QStringLiteral("SELECT COUNT(*) FROM SYNCTBL")), 0);
}

// A connection that cannot be opened: the reason is told, the frame stays
// hidden and one bound before it stays open.
TEST_F(FtpConfigScreenTest, ALocalDatabaseThatCannotBeOpenedIsToldAndTheFrameStaysHidden) {
    struct Case {
        const char* name;
        int line;  // of Sqllocal.txt, from 0
        QString value;
        // Marks a case that needs a server with users, which a SQLite file does not have.
        bool pgOnly;
    } cases[] = {
        {"missing database", 1, inst.dbName(QStringLiteral("Nowhere")), false},
        // The test server trusts every login: a user it does not know is what it refuses.
        {"unknown user", 2, QStringLiteral("nosuchclerk"), true},
    };
    for (const Case& c : cases) {
        if (c.pgOnly && TestEngine() != Engine::PostgreSQL) continue;
        for (const Qt::Key button : {Qt::Key_E, Qt::Key_I}) {
            SCOPED_TRACE(std::string(c.name) + (button == Qt::Key_E ? " on Export" : " on Import"));
            // Filled up to four lines so that index 2, the user, exists even where the engine's
            // own settings have fewer.
            QStringList lines = localLines;
            while (lines.size() < 4) lines << QString();
            lines[c.line] = c.value;
            writeSqlLocalTxt(lines);
            // Cleared before the form opens, so the single message expected below also shows that
            // Load had nothing to tell.
            inst.prompts.told.clear();
            auto* f = openForm();
            SHOW_OR_SKIP(*f);
            altKey(f, button);
            EXPECT_FALSE(f->Frame5->isVisible());
            ASSERT_EQ(inst.prompts.told.size(), 1);
            const QString text = inst.prompts.told.at(0);
            // A fault, or the plain answer that the server cannot be reached.
            EXPECT_TRUE(text.startsWith(QStringLiteral("Error :")) ||
                        text.startsWith(kServerUnreachableText))
                << text.toStdString();
            // The prefix alone is not enough: more than five characters of reason have to follow
            // it.
            EXPECT_GT(text.size(), QStringLiteral("Error :").size() + 5) << text.toStdString();
            // The server side is bound first on Import and stays.
            EXPECT_EQ(gSyncTargetConn.open(), button == Qt::Key_I);
            delete f;
        }
    }
}

// Export then Start copies the window into the local database; Import
// chosen by two clicks (the first hides the frame) sends a bill entered
// locally back once, and nothing exported returns.
TEST_F(FtpConfigScreenTest, StartCopiesTheWindowAndImportSendsOnlyLocalRowsBack) {
    writeSqlLocalTxt(localLines);
    QList<qint64> ids;
    // S00001 to S00004 lie on the day before the window, its first day, its last day and the day
    // after it. Only ids[1] and ids[2] may come across.
    for (const QDate& d :
         {QDate(2024, 3, 31), QDate(2024, 4, 1), QDate(2024, 4, 30), QDate(2024, 5, 1)})
        ids << addSale(server, QStringLiteral("S%1").arg(ids.size() + 1, 5, 10, QLatin1Char('0')),
                       d);
    // This bill counts as copied already, because the local row has ids[1] as its SYNID. The run
    // must not add a second one.
    addSale(local, QStringLiteral("S00002"), QDate(2024, 4, 1), ids[1]);
    // The same bill number entered on both sides: kept apart and named.
    addSale(server, QStringLiteral("S00009"), QDate(2024, 4, 30));
    addSale(local, QStringLiteral("S00009"), QDate(2024, 4, 30));

    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->Frame5->isVisible());
    // Upto keeps the offered 30/04/2024, so the window is now the whole of April.
    form_keys::fill(f->txtFrom, QStringLiteral("01/04/2024"));
    form_keys::press(Qt::Key_Return);
    altKey(f, Qt::Key_S);
    const QStringList& shown = inst.prompts.told;
    ASSERT_EQ(shown.size(), 2) << shown.join('\n').toStdString();
    EXPECT_EQ(shown.at(0), QStringLiteral("Process done"));
    // The report follows: tables no database has, rows another row's key holds.
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("MRech: not in the source database")))
        << shown.at(1).toStdString();
    EXPECT_TRUE(shown.at(1).contains(QStringLiteral("Sale S/S00009"))) << shown.at(1).toStdString();
    // S00009 is missing here because its two rows are not joined: the local one keeps a Null
    // SYNID, and saleSynIds passes over it.
    EXPECT_EQ(saleSynIds(local), (QList<qint64>{ids[1], ids[2]}));
    // SYNDT can be compared as a full text only because the clock stands at 10:00:00.
    EXPECT_EQ(
        count(server,
              QStringLiteral(
                  "SELECT COUNT(*) FROM SYNCTBL WHERE TBLNAME = ? AND VDATE = ? AND SYNDT = ?"),
              {QStringLiteral("SALE"), SqlDateParam(QDate(2024, 4, 30)),
               QStringLiteral("30/04/2024 10:00:00")}),
        1);
    EXPECT_EQ(f->PB2->value(), 23);

    // Counted before the import, so the later check can ask for exactly one bill more.
    const int serverBills = count(server, QStringLiteral("SELECT COUNT(*) FROM Sale"));
    const qint64 localBill = addSale(local, QStringLiteral("L00001"), QDate(2024, 4, 30));
    altKey(f, Qt::Key_I);
    EXPECT_FALSE(f->Frame5->isVisible());
    altKey(f, Qt::Key_I);
    ASSERT_TRUE(f->Frame5->isVisible());
    EXPECT_EQ(gSyncSourceConn.side, CopySide::Local);
    EXPECT_EQ(gSyncTargetConn.side, CopySide::Server);
    EXPECT_EQ(f->txtSources->text(), localLines.at(0));
    // With From at 1 April the exported bills lie in the window too, so their dates are not what
    // keeps them from going back.
    form_keys::fill(f->txtFrom, QStringLiteral("01/04/2024"));
    inst.prompts.told.clear();
    altKey(f, Qt::Key_S);
    EXPECT_TRUE(told(QStringLiteral("Process done"))) << inst.prompts.told.join('\n').toStdString();
    // One more bill, L00001. The local S00009 is in the window as well, but its number is already
    // taken on the server.
    EXPECT_EQ(count(server, QStringLiteral("SELECT COUNT(*) FROM Sale")), serverBills + 1);
    EXPECT_EQ(
        count(server, QStringLiteral("SELECT COUNT(*) FROM Sale WHERE Billno = ? AND SYNID = ?"),
              {QStringLiteral("L00001"), localBill}),
        1);
}

// Cancel during a run (Space on the Cancel button that has the cursor, Escape,
// closing the window) stops it after the chunk in hand: the sale bills of this
// run are neither kept nor logged, the tables before them are, and the screen
// answers again without "Process done".
TEST_F(FtpConfigScreenTest, CancelDuringARunKeepsNothingOfTheTableInHand) {
    writeSqlLocalTxt(localLines);
    // The bills give the run an insert into Sale, which the observer below waits for.
    for (int i = 1; i <= 3; ++i) addSale(server, QStringLiteral("S%1").arg(i), QDate(2024, 4, 30));
    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->Frame5->isVisible());

    // The word boundary keeps out tables whose names merely go on after "Sale" with more letters.
    const QRegularExpression saleInsert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+Sale\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    struct Case {
        const char* name;
        std::function<void()> cancel;  // queued: it reaches the screen between chunks
    } cases[] = {
        {"Space on Cancel",
         [f] {
             // Posted events wait in the queue, and Qt deletes them after delivery, hence the
             // plain new. A button acts on the release of Space, so both halves of the key are
             // needed.
             QCoreApplication::postEvent(
                 f->Command8, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));
             QCoreApplication::postEvent(
                 f->Command8, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));
         }},
        {"Escape",
         [f] {
             QCoreApplication::postEvent(
                 f->Command8, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         }},
        {"closing the window",
         [f] { QMetaObject::invokeMethod(f, &QWidget::close, Qt::QueuedConnection); }},
    };
    // The cases share one form and one pair of databases. That works because a cancelled run keeps
    // no sale bill, so each pass again finds the same three to insert.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inst.prompts.told.clear();
        bool posted = false;
        // This and the next flag start at the value that fails the test, so an observer that was
        // not reached cannot pass for a good result.
        bool othersAnswerMidRun = true;
        bool cancelHasTheCursor = false;
        // Called from within the run, so it sees the buttons and the focus as they are while
        // copying. posted lets only the first insert into Sale through, which queues a single
        // cancel.
        Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (posted || !saleInsert.match(sql).hasMatch()) return;
            posted = true;
            othersAnswerMidRun = f->Command5->isEnabled() || f->Command6->isEnabled() ||
                                 f->Command7->isEnabled() || f->Command3->isEnabled();
            cancelHasTheCursor = form_keys::focus() == f->Command8;
            c.cancel();
        });
        f->Command7->setFocus();
        form_keys::enterOnButton();
        // The run must be over before the observer is taken off, and the observer must be off
        // before this pass ends, as it refers to the pass's variables.
        form_keys::waitUntil([&] { return !f->running(); });
        Db::setStatementObserver(nullptr);

        ASSERT_TRUE(posted);
        // Nothing could bind the pair again or start a second run meanwhile.
        EXPECT_FALSE(othersAnswerMidRun);
        EXPECT_TRUE(cancelHasTheCursor);
        EXPECT_FALSE(f->running());
        EXPECT_FALSE(told(QStringLiteral("Process done")))
            << inst.prompts.told.join('\n').toStdString();
        // An insert into Sale had been reached, so a count of 0 shows that the work on this table
        // was undone as a whole.
        EXPECT_EQ(count(local, QStringLiteral("SELECT COUNT(*) FROM Sale")), 0);
        EXPECT_EQ(count(server, QStringLiteral("SELECT COUNT(*) FROM SYNCTBL WHERE TBLNAME = ?"),
                        {QStringLiteral("SALE")}),
                  0);
        EXPECT_GT(count(server, QStringLiteral("SELECT COUNT(*) FROM SYNCTBL")), 0);
        // In the third case this shows that closing the window during a run cancels the run and
        // leaves the window open. The earlier cases need the form for the next pass.
        ASSERT_TRUE(f->isVisible());
        EXPECT_TRUE(f->Command7->isEnabled());
        EXPECT_TRUE(f->Command5->isEnabled());
    }
}

// A failure in the middle of a run is told as "Error :" and its reason; the
// tables copied before it stay and the screen answers again.
TEST_F(FtpConfigScreenTest, AFailureDuringARunIsToldAndEarlierTablesStay) {
    writeSqlLocalTxt(localLines);
    addSale(server, QStringLiteral("S00001"), QDate(2024, 4, 30));
    // A local database whose bill table lacks a column the copy writes.
    local.execDdl(QStringLiteral("ALTER TABLE Sale RENAME COLUMN Billno TO BillnoOld"));
    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->Frame5->isVisible());
    altKey(f, Qt::Key_S);
    // Exactly one message, so neither "Process done" nor a report follows the error.
    ASSERT_EQ(inst.prompts.told.size(), 1) << inst.prompts.told.join('\n').toStdString();
    EXPECT_TRUE(inst.prompts.told.at(0).startsWith(QStringLiteral("Error :")));
    EXPECT_GT(inst.prompts.told.at(0).size(), QStringLiteral("Error :").size() + 5);
    // A log row stands for a copied table, so the one that failed must have none, while tables
    // finished before it have theirs.
    EXPECT_EQ(count(server, QStringLiteral("SELECT COUNT(*) FROM SYNCTBL WHERE TBLNAME = ?"),
                    {QStringLiteral("SALE")}),
              0);
    EXPECT_GT(count(server, QStringLiteral("SELECT COUNT(*) FROM SYNCTBL")), 0);
    // The failure has to end the running state too, otherwise Start would stay locked.
    EXPECT_FALSE(f->running());
    EXPECT_TRUE(f->Command7->isEnabled());
}

// The pair stays open after a run and the next Export keeps what is still on
// the chosen databases; one whose side now names another database (another
// company opened, Sqllocal.txt changed) is opened again on that one.
TEST_F(FtpConfigScreenTest, ExportKeepsThePairOnlyWhileItsDatabasesAreStillTheChosenOnes) {
    writeSqlLocalTxt(localLines);
    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(SyncConnectionsBound());
    altKey(f, Qt::Key_E);
    // Taken while the frame is hidden. The next Alt+E shows it again, and an equal count means
    // that both connections were kept.
    const int opened = Db::connectionCount();
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->Frame5->isVisible());
    EXPECT_EQ(Db::connectionCount(), opened);

    Db otherCompany = OpenScratchStore(inst, QStringLiteral("Co2"), QStringLiteral("ftpCo2Check"),
                                       schema::Store::Company);
    const qint64 bill = addSale(otherCompany, QStringLiteral("B00001"), QDate(2024, 4, 30));
    // From here on the chosen company differs from the one the pair is bound to. The local side
    // follows with the rewritten Sqllocal.txt.
    gCompanyConnStr = inst.dbName(QStringLiteral("Co2"));
    Db otherLocal = OpenScratchStore(inst, QStringLiteral("Local2"),
                                     QStringLiteral("ftpLocal2Check"), schema::Store::Company);
    QStringList otherLines = localLines;
    otherLines[1] = inst.dbName(QStringLiteral("Local2"));
    writeSqlLocalTxt(otherLines);

    // Pressed twice because the frame is open: the first press hides it, and the second shows it
    // and checks the pair against the new names.
    altKey(f, Qt::Key_E);
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->Frame5->isVisible());
    EXPECT_EQ(gSyncSourceConn.db.recordedName(), gCompanyConnStr);
    EXPECT_EQ(gSyncTargetConn.db.recordedName(), otherLines[1]);
    altKey(f, Qt::Key_S);
    EXPECT_TRUE(told(QStringLiteral("Process done"))) << inst.prompts.told.join('\n').toStdString();
    // The bill exists only in Co2, so finding it in Local2 shows that source and target have both
    // changed.
    EXPECT_EQ(saleSynIds(otherLocal), QList<qint64>{bill});
    EXPECT_EQ(count(local, QStringLiteral("SELECT COUNT(*) FROM Sale")), 0);
    // The copy connections let go of both before the installation drops them.
    for (SyncConnection* c : {&gSyncSourceConn, &gSyncTargetConn}) c->db.close();
    otherCompany.close();
    otherLocal.close();
}

// On a PostgreSQL installation the local database may be a SQLite file:
// Export and Import run between the two engines as between two servers.
TEST_F(FtpConfigScreenTest, ExportAndImportRunBetweenAServerAndALocalSqliteFile) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "the server side is PostgreSQL";
    // Two lines are enough for a SQLite database: the engine and the name of the database.
    const QStringList fileLines{QStringLiteral("sqlite"), inst.dbName(QStringLiteral("ShopFile"))};
    const ServerSettings fileSettings = SettingsFromLines(inst.folder(), fileLines);
    // The file and its tables must be there before Export, which refuses a database that does not
    // exist.
    CreateDatabase(fileSettings, fileLines[1]);
    Db file = OpenDatabase(fileSettings, fileLines[1], QStringLiteral("ftpFileCheck"));
    schema::CreateCompanyTables(file);
    writeSqlLocalTxt(fileLines);
    QList<qint64> ids;
    // Two bills within the window and one on the day after it, so only the first two ids may reach
    // the file.
    for (const QDate& d : {QDate(2024, 4, 1), QDate(2024, 4, 30), QDate(2024, 5, 1)})
        ids << addSale(server, QStringLiteral("S%1").arg(ids.size() + 1, 5, 10, QLatin1Char('0')),
                       d);

    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    altKey(f, Qt::Key_E);
    ASSERT_TRUE(f->Frame5->isVisible());
    form_keys::fill(f->txtFrom, QStringLiteral("01/04/2024"));
    altKey(f, Qt::Key_S);
    EXPECT_TRUE(told(QStringLiteral("Process done"))) << inst.prompts.told.join('\n').toStdString();
    EXPECT_EQ(saleSynIds(file), (QList<qint64>{ids[0], ids[1]}));

    const qint64 fileBill = addSale(file, QStringLiteral("L00001"), QDate(2024, 4, 30));
    altKey(f, Qt::Key_N);  // Cancel hides the frame
    ASSERT_FALSE(f->Frame5->isVisible());
    altKey(f, Qt::Key_I);
    ASSERT_TRUE(f->Frame5->isVisible());
    form_keys::fill(f->txtFrom, QStringLiteral("01/04/2024"));
    inst.prompts.told.clear();
    altKey(f, Qt::Key_S);
    EXPECT_TRUE(told(QStringLiteral("Process done"))) << inst.prompts.told.join('\n').toStdString();
    // The three bills entered on the server and L00001 make four; the two that were exported are
    // not added again.
    EXPECT_EQ(count(server, QStringLiteral("SELECT COUNT(*) FROM Sale")), 4);
    EXPECT_EQ(
        count(server, QStringLiteral("SELECT COUNT(*) FROM Sale WHERE Billno = ? AND SYNID = ?"),
              {QStringLiteral("L00001"), fileBill}),
        1);
    file.close();
    QSqlDatabase::removeDatabase(QStringLiteral("ftpFileCheck"));
}

}  // namespace

// Return opens the edit box on a cell, and a second Return stores the text and moves one row down,
// while Escape drops what was typed. Saving twice must still leave one FTPMAP row per company.
TEST_F(FtpConfigScreenTest, MapEditedByKeysIsStoredOneRowPerCode) {
    writeSqlLocalTxt(localLines);
    // Companies made by the set-up are removed, so the grid holds just the two rows inserted
    // below.
    gMainConn.exec(QStringLiteral("DELETE FROM MComp"));
    gMainConn.exec(
        QStringLiteral("INSERT INTO MComp (COMPANYID, Company, INSTDIR, TBL_STAR) "
                       "VALUES (1, 'ACME STORES', 'A', 'ACME2024'), "
                       "(2, 'D''SOUZA & SONS', 'D', NULL)"));
    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    ASSERT_EQ(f->MSGrid->rowCount(), 2);
    EXPECT_TRUE(f->MSGrid->isColumnHidden(0));
    form_keys::into(f->MSGrid);
    // Column 4 takes the name of the local database, which is read back from LOCALDATABASE at the
    // end.
    f->MSGrid->setCurrentCell(0, 4);
    form_keys::press(Qt::Key_Return);
    ASSERT_TRUE(f->Text1->isVisible());
    form_keys::type(QStringLiteral("acme_local"));
    form_keys::press(Qt::Key_Return);
    EXPECT_EQ(f->MSGrid->item(0, 4)->text(), "ACME_LOCAL");
    EXPECT_EQ(f->MSGrid->currentRow(), 1);
    form_keys::type(QStringLiteral("lost"));
    form_keys::press(Qt::Key_Escape);
    EXPECT_EQ(f->MSGrid->item(1, 4)->text(), "");
    // Column 1 is the company name, and Delete must leave it as it is.
    f->MSGrid->setCurrentCell(1, 1);
    form_keys::press(Qt::Key_Delete);
    EXPECT_EQ(f->MSGrid->item(1, 1)->text(), "D'SOUZA & SONS");
    f->chkMactive->setChecked(true);
    // The second run finds the rows of the first already there; adding them once more would make
    // four.
    for (int run = 0; run < 2; ++run) {
        form_keys::into(f->Command1);
        form_keys::enterOnButton();
        EXPECT_EQ(inst.prompts.told.last(), "Your records Updated !!");
    }
    // Sorted by INSTDIR, "A" comes before "D", so rows[0] is ACME STORES and rows[1] is D'SOUZA &
    // SONS.
    const QList<QVariantList> rows = gMainConn.rows(
        QStringLiteral("SELECT COMPANYNAME, LOCALDATABASE, mActive FROM FTPMAP ORDER BY INSTDIR"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toString(), "ACME_LOCAL");
    EXPECT_EQ(rows[1][0].toString(), "D'SOUZA & SONS");
    EXPECT_EQ(rows[0][2].toString(), "1");
    EXPECT_EQ(rows[1][2].toString(), "1");
}

// Only the account heads are ticked. A01 takes the server's name, A03 is added, and A02, which
// only the local side has, stays: three heads in the end.
TEST_F(FtpConfigScreenTest, SelectCountsEveryMasterAndSyncRefreshesTheTickedOnes) {
    writeSqlLocalTxt(localLines);
    // Both sides begin without heads, so the counts shown are exactly the rows inserted here.
    for (const Db* db : {&server, &local}) db->exec(QStringLiteral("DELETE FROM Head"));
    server.exec(
        QStringLiteral("INSERT INTO Head (Acno, Acname, Dr) VALUES "
                       "('A01', 'RAM TRADERS', 100), ('A03', 'NEW', 0)"));
    local.exec(
        QStringLiteral("INSERT INTO Head (Acno, Acname, Dr) VALUES "
                       "('A01', 'RAM TRADER', 0), ('A02', 'OLD', 5)"));
    // I9 exists on the server side alone and its master is not ticked, so it must still be missing
    // locally after the run.
    server.exec(QStringLiteral("INSERT INTO Product (ICode, IName, SRate) VALUES ('I9', 'X', 1)"));
    auto* f = openForm();
    SHOW_OR_SKIP(*f);
    form_keys::into(f->Command4);
    form_keys::enterOnButton();
    // Two on each side, though not the same two. The told messages are printed with a failure, as
    // an error would explain a missing count.
    ASSERT_EQ(f->txtFtpHead->text(), "2") << inst.prompts.told.join('\n').toStdString();
    EXPECT_EQ(f->txtLocalHead->text(), "2");
    EXPECT_FALSE(f->txtFtpItems->text().isEmpty());
    f->chkHead->setChecked(true);
    form_keys::into(f->Command2);
    form_keys::enterOnButton();
    EXPECT_EQ(f->l4->text(), "Done");
    EXPECT_EQ(f->l1->text(), "");
    EXPECT_EQ(f->PBHEAD->maximum(), 3);
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT Acname FROM Head WHERE Acno = 'A01'")).toString(),
              "RAM TRADERS");
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(*) FROM Head")).toInt(), 3);
    EXPECT_EQ(
        local.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE ICode = 'I9'")).toInt(), 0);
}
