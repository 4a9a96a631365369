#pragma once
// A till that waits for a series another workstation holds says so: after a
// second the screen is told (a busy cursor and a word on the status line),
// and past the limit the action gives up, nothing saved, the lines kept.
// PostgreSQL names the holder by its session's application_name, which every
// connection of the program sets to the workstation's name.
#include <QString>
#include <functional>

// Seconds an action waits for a series before it gives up (15 unless set).
int SeriesWaitLimitSeconds();
void SetSeriesWaitLimitSeconds(int seconds);
// Milliseconds waited before the screen is told.
inline constexpr int kSeriesWaitShownAfterMs = 1000;

// The name this workstation's sessions carry on the server (empty: none).
QString WorkstationName();
void SetWorkstationName(const QString& name);
// The name as a connection option ("application_name='…'"), empty when none.
QString WorkstationConnectOption();

// What a waiting action tells the screen: once when the wait has lasted a
// second, again now and then while it goes on, and once when it ends.
struct SeriesWait {
    bool waiting = false;
    QString holder;  // the holder's workstation, empty when not known
    int waitedMs = 0;
};
using SeriesWaitObserver = std::function<void(const SeriesWait&)>;
// Set by the screens (or a test); nullptr: none.
void SetSeriesWaitObserver(SeriesWaitObserver observer);
void NoteSeriesWait(const SeriesWait& wait);

// "Another workstation (NAME) holds this series; try again", without the
// name when it is not known.
QString SeriesHeldText(const QString& holder);
// Whether a text begins with that answer, whichever holder it names.
bool StartsWithSeriesHeldText(const QString& text);
// The text the screens show while an action waits.
QString SeriesWaitingText(const QString& holder);

// The statements of a series lock on PostgreSQL: a row of SERIESLOCK, locked
// FOR UPDATE, which needs UPDATE on the table: a login that may only read
// can neither take nor hold one. Each binds the key.
namespace series_sql {
// Locks the rows of the keys, in their order, as far as they are there and
// free: gives how many of the first keys it holds.
QString tryLock(int keys);
// Sets the lock time-out of a wait (bound first), then makes the key's row
// unless it is there; a row comes back when this made it, and then the
// transaction's own time-out is set again (bound last).
QString makeKey();
// Waits for the first key's row, then locks the rows of the `then` keys after
// it as tryLock does and sets the transaction's lock time-out (bound last):
// gives 1 and how many of those it holds. The till that has waited holds the
// series from that moment, so nothing after the wait costs a round trip.
QString lockThenTry(int then);
// The workstation holding the key's row, asked from another session: each
// key is bound with the waiting session's process after it, and that
// process once more last.
QString holderOf();
}  // namespace series_sql
