// A till waiting for a series another workstation holds: while it waits the
// screen shows a busy cursor and the word on the main window's status line;
// both are gone when the wait ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QStatusBar>
#include <optional>

#include "db/database.h"
#include "ui/series_wait_ui.h"
#include "scoped_changes.h"
#include "series_lock_table.h"
#include "test_env.h"

TEST(SeriesWaitDisplay, ABusyCursorAndTheWordWhileATillWaitsThenNeither) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, QStringLiteral("Wait"), QStringLiteral("wait_till"));
    AddSeriesLockTable(db);
    const QString cn = QStringLiteral("wait_holder");
    const ScopeGuard dropHolder([cn] { QSqlDatabase::removeDatabase(cn); });
    Db other = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Wait")), cn);
    if (other.isPg())
        other.scalar(QStringLiteral("SELECT set_config('application_name', ?, false)"),
                     {QStringLiteral("COUNTER-B")});
    QMainWindow window;
    window.statusBar();
    window.show();

    const LockKey series = locks::documentSeries(QStringLiteral("Sale"), QStringLiteral("A"));
    std::optional<UnitOfWork> hold;
    hold.emplace(other);
    hold->lock({series});
    int shownCursor = -1;
    QString shownWord;
    const auto watch = ScopedHook(SetSeriesWaitObserver, [&](const SeriesWait& w) {
        ShowSeriesWait(w);
        if (!w.waiting || !hold) return;
        // What the user sees while the till waits; then the other one saves.
        shownCursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
        shownWord = window.statusBar()->currentMessage();
        hold->commit();
        hold.reset();
    });
    RunAction(db, [&](UnitOfWork& uow) { uow.lock({series}); });
    EXPECT_EQ(shownCursor, int(Qt::WaitCursor));
    EXPECT_EQ(shownWord, db.isPg() ? QStringLiteral("Waiting for another workstation (COUNTER-B)...")
                                   : QStringLiteral("Waiting for another workstation..."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window.statusBar()->currentMessage(), QString());
    other.close();
    db.close();
}
