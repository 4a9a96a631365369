#pragma once
// The program's "today" and "now". Every date and moment the program stamps on
// a row or puts into a box as its default comes from here, never from the
// machine clock directly, so that tests can set the day.
#include <QDate>
#include <QDateTime>

QDate Today();
QDateTime Now();

// Tests: stops the clock at a moment; an invalid moment gives the machine's
// clock back.
void SetClock(const QDateTime& moment);

// Sets the clock for a scope and puts the previous setting back when the scope
// ends, also when a failed assertion ends it early.
class ScopedClock {
public:
    explicit ScopedClock(const QDateTime& moment);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    QDateTime previous_;
};
