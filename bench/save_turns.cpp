#include "save_turns.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/app_error.h"

namespace {

double turnMs(const std::function<void(const SaveTurn&)>& step, const SaveTurn& turn) {
    QElapsedTimer t;
    t.start();
    step(turn);
    return double(t.nsecsElapsed()) / 1.0e6;
}

// The series lock rows there are: a save makes a key's row the first time it
// takes it (PostgreSQL; the table stays empty on SQLite).
QStringList lockKeys(const Db& db) {
    QStringList keys;
    QSqlQuery q(db.handle());
    if (q.exec(QStringLiteral("SELECT LockKey FROM SERIESLOCK")))
        while (q.next()) keys << q.value(0).toString();
    return keys;
}

void dropLockKeysBut(const Db& db, const QStringList& kept) {
    QSqlQuery q(db.handle());
    q.prepare(QStringLiteral("DELETE FROM SERIESLOCK WHERE LockKey = ?"));
    for (const QString& key : lockKeys(db))
        if (!kept.contains(key)) {
            q.bindValue(0, key);
            q.exec();
        }
}

}  // namespace

SaveTurnTimes TimeSavesInTurns(const Db& db, const SaveTurnSteps& steps) {
    // SQLite's log emptied once, so that each section starts alike; then
    // checkpointed before each timed step, untimed, so that neither side
    // meets an automatic checkpoint. Left to fill, the log reached its limit
    // at the same step of every turn (a turn writes a document three times),
    // and the 50-line bill then paid a checkpoint at nearly every save, on
    // the program's side only. The first write after a checkpoint restarts
    // the log and syncs its header: a one-page write (the file's user
    // version, set to what it is) takes that, untimed too, so that no step
    // pays it. A timed step stays under the limit (1,000 pages): the 50-line
    // bill, its Adds and its save, writes about 780.
    if (!db.isPg()) QSqlQuery(db.handle()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QString restart;
    if (!db.isPg()) {
        QSqlQuery q(db.handle());
        if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
            restart = QStringLiteral("PRAGMA user_version = %1").arg(q.value(0).toLongLong());
    }
    const auto checkpoint = [&] {
        if (db.isPg()) return;
        QSqlQuery q(db.handle());
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        if (!restart.isEmpty()) q.exec(restart);
    };
    // The lock rows the warm-ups made go with them: the first timed
    // document's room turn makes them again, untimed.
    const QStringList keysBefore = lockKeys(db);
    SaveTurnTimes out;
    const int total = steps.warmUps + steps.documents;
    for (int i = 0; i < total; ++i) {
        const bool warmUp = i < steps.warmUps;
        const SaveTurn turn{warmUp ? steps.documents + i : i - steps.warmUps, warmUp,
                            i == total - 1};
        SaveTurn room = turn;
        room.last = false;
        room.room = true;
        if (steps.prepare) steps.prepare(room);
        steps.save(room);
        steps.forget(room);
        if (steps.prepare) steps.prepare(turn);
        checkpoint();
        const double program = turnMs(steps.save, turn);
        steps.takeBack(turn);
        checkpoint();
        const double reference = turnMs(steps.writeAgain, turn);
        if (turn.warmUp) {
            steps.forget(turn);
            if (i == steps.warmUps - 1) dropLockKeysBut(db, keysBefore);
            continue;
        }
        out.program.push_back(program);
        out.reference.push_back(reference);
    }
    return out;
}

void MatchRoomTurn(const SaveTurn& turn, const QString& number, QString& roomNumber) {
    if (turn.room) {
        roomNumber = number;
        return;
    }
    if (number != roomNumber)
        throw AppError(QStringLiteral("document %1 saved as %2, its room turn as %3")
                           .arg(turn.document)
                           .arg(number, roomNumber));
}
