#pragma once
// A save timed against the hand-written statements that write the same rows,
// in turns, document by document: the program saves document i (timed), the
// rows it wrote are read back and removed (untimed), the reference writes them
// again (timed), then document i+1. A burst of load on a shared machine thus
// falls on both sides, and each document sees the database as the program's
// saves alone would have left it.
//
// Each document is first saved once untimed and forgotten: the index pages it
// splits are split before either timed write. Without that the program's save,
// always the first to write a document's keys, paid every page split and the
// reference, writing the same keys into the room they left, none.
#include <functional>
#include <vector>

#include "db/database.h"

struct SaveTurn {
    // The timed documents are numbered 0 .. documents - 1 and the warm-ups
    // after them, though the warm-ups run first: the timed documents stay the
    // same whatever the warm-up.
    int document = 0;
    bool warmUp = false;  // untimed: the statements' first runs and plans
    bool last = false;    // the last timed document (the one whose statements are counted)
    // Untimed: the document's first save, forgotten after; the timed turn of
    // the same document follows and must write the same rows.
    bool room = false;
};

struct SaveTurnSteps {
    // PostgreSQL plans a prepared statement afresh for its first five runs,
    // and a save runs many of its statements once: the timed documents come
    // after that, on both sides.
    int warmUps = 5;
    int documents = 0;
    std::function<void(const SaveTurn&)> prepare;     // untimed: the document made ready (twice, see room)
    std::function<void(const SaveTurn&)> save;        // timed: the program's save
    std::function<void(const SaveTurn&)> takeBack;    // untimed: its rows read back and removed
    std::function<void(const SaveTurn&)> writeAgain;  // timed: the same rows by hand
    // Untimed, after a warm-up or a room turn (so every section gives one):
    // its document taken out again with the stock it moved, so that the timed
    // documents and the sections after see the database as they did without
    // either.
    std::function<void(const SaveTurn&)> forget;
};

struct SaveTurnTimes {
    std::vector<double> program, reference;  // ms, one a timed document
};

SaveTurnTimes TimeSavesInTurns(const Db& db, const SaveTurnSteps& steps);

// A room turn's document number is kept; the turn after it must have saved
// under the same number (the same rows, on the same pages), else AppError.
void MatchRoomTurn(const SaveTurn& turn, const QString& number, QString& roomNumber);
