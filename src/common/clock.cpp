#include "common/clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
// Read from worker threads too (the concurrency tests stamp rows).
QMutex gClockMutex;
QDateTime gFixed;  // invalid: the machine's clock

QDateTime fixedMoment() {
    QMutexLocker lock(&gClockMutex);
    return gFixed;
}
}  // namespace

QDateTime Now() {
    const QDateTime fixed = fixedMoment();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate Today() { return Now().date(); }

void SetClock(const QDateTime& moment) {
    QMutexLocker lock(&gClockMutex);
    gFixed = moment;
}

ScopedClock::ScopedClock(const QDateTime& moment) : previous_(fixedMoment()) { SetClock(moment); }

ScopedClock::~ScopedClock() { SetClock(previous_); }
