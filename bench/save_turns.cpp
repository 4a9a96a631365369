#include "save_turns.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>

namespace {

double turnMs(const std::function<void(const SaveTurn&)>& step, const SaveTurn& turn) {
    QElapsedTimer t;
    t.start();
    step(turn);
    return double(t.nsecsElapsed()) / 1.0e6;
}

}  // namespace

SaveTurnTimes TimeSavesInTurns(const Db& db, const SaveTurnSteps& steps) {
    // SQLite's log emptied once, so that each section starts alike. Not between
    // the steps: a checkpoint there sets where the log restarts (a sync) and
    // where it next fills to an automatic checkpoint, and with a document's
    // writes near the limit that came on the same side every time; left alone,
    // the automatic checkpoints fall on either side as they do in a shop.
    if (!db.isPg()) QSqlQuery(db.handle()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    SaveTurnTimes out;
    const int total = steps.warmUps + steps.documents;
    for (int i = 0; i < total; ++i) {
        const bool warmUp = i < steps.warmUps;
        const SaveTurn turn{warmUp ? steps.documents + i : i - steps.warmUps, warmUp,
                            i == total - 1};
        if (steps.prepare) steps.prepare(turn);
        const double program = turnMs(steps.save, turn);
        steps.takeBack(turn);
        const double reference = turnMs(steps.writeAgain, turn);
        if (turn.warmUp) {
            if (steps.forget) steps.forget(turn);
            continue;
        }
        out.program.push_back(program);
        out.reference.push_back(reference);
    }
    return out;
}
