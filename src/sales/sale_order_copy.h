#pragma once
// A stored sale order opened for change. Its saved lines (counter "B") are
// copied as this workstation's working copy (its own lines, marked WorkCopy,
// on a counter of their own), which no list, print or other workstation
// counts; adds, changes and removals work on the copy, and the stored order
// stays as it is until its save puts the copy in place. Sale lines name the
// order line they bill by its id, so a copied line remembers the stored line
// it copies and the save writes it back into that line.
#include <QHash>
#include <QString>

#include "db/database.h"

struct LockKey;

// The counter of a working copy's lines.
inline const QString kOrderCopyCounter = QStringLiteral("W");

// The copy's line (its id) -> the stored line it copies.
using OrderCopySources = QHash<qint64, qint64>;

// Inside the caller's action: the order's saved lines copied as the
// workstation's working copy; a copy it held before goes first.
OrderCopySources MakeOrderCopy(const Db& db, const QString& series, const QString& number,
                               const QString& computer);
// The same as an action of its own under the series lock (a load; the stamp
// is read before it).
OrderCopySources OpenOrderCopy(const Db& db, const LockKey& seriesLock, const QString& series,
                               const QString& number, const QString& computer);

// Whether the copy's lines differ from the stored lines: a line added,
// removed or changed in any column but the workstation's marks.
bool OrderCopyDiffers(const Db& db, const QString& series, const QString& number,
                      const QString& computer);

// Inside the save's action, once the stamp is claimed: each stored line takes
// its copy's columns (keeping its id), a stored line whose copy was removed
// goes, and the lines added become the order's (counter "B").
void PutOrderCopyInPlace(const Db& db, const QString& series, const QString& number,
                         const QString& computer, const OrderCopySources& sources);

// Inside the caller's action: the copy's lines go (what they wrote into
// batches put back). Gives the lines dropped.
int DropOrderCopyLines(const Db& db, const QString& series, const QString& number,
                       const QString& computer);
// The same as an action of its own under the series lock (leaving the order).
int DropOrderCopy(const Db& db, const LockKey& seriesLock, const QString& series,
                  const QString& number, const QString& computer);

// Inside the caller's action, under the series lock: the copy's lines become
// the workstation's working lines of a new order numbered to, on counter.
void OrderCopyAsNew(const Db& db, const QString& series, const QString& from, const QString& to,
                    const QString& counter, const QString& computer);
