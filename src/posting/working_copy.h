#pragma once
// Working copies: a stored document opened for change is changed on a copy of
// its lines that is this workstation's own (its working lines, marked
// WorkCopy), which no stock figure, report or other workstation counts. Adds,
// changes and removals work on the copy as on a new document's lines; the save
// puts the copy in the stored lines' place inside its own action, which
// claims the document's stamp; a refused save, Discard, Refresh, Escape, the
// window's close or a crash leave the stored document, its ledger and its
// batches as they were stored (what the copy's Adds wrote into batches is
// put back as draft_batches.h says). One set of routines for every kind,
// each kind declared by its WorkingLineKind (its lines' table must hold
// WorkCopy: Sld or RSld).
#include <QString>

#include "common/working_lines.h"
#include "db/database.h"
#include "posting/working_drafts.h"

struct LockKey;

// "alias.WorkCopy = 1": a line of a working copy.
QString WorkCopyLineSql(const QString& alias);

// Whether the workstation holds working lines of the kind under the number
// that are a working copy of the stored document.
bool HasWorkingCopy(const Db& db, const WorkingLineKind& k, const QString& series,
                    const QString& number, const QString& computer);

// Inside the caller's action: the document's stored lines copied as the
// workstation's working copy. Working lines it held under the number before
// (a copy left by a crash, say) go first, with what they wrote into batches.
// Gives the lines copied.
int MakeWorkingCopy(const Db& db, const WorkingLineKind& k, const QString& series,
                    const QString& number, const QString& computer);
// The same as an action of its own under the series lock: a load. The stamp
// is read before it (a save committed in between is then refused).
int OpenWorkingCopy(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                    const QString& series, const QString& number, const QString& computer);

// Whether the copy's lines differ from the stored lines: a line added,
// removed or changed in any column but the workstation's marks.
bool WorkingCopyDiffers(const Db& db, const WorkingLineKind& k, const QString& series,
                        const QString& number, const QString& computer);

// Inside the save's action, once the stamp is claimed: the stored lines go
// and the copy's lines take their place (saved: their workstation and mark
// cleared, what they wrote into batches kept). Gives the batches (ICode,
// Bhno) of both, for their stock (only lines of Sld move stock).
DraftBatches PutWorkingCopyInPlace(const Db& db, const WorkingLineKind& k, const QString& series,
                                   const QString& number, const QString& computer);
// The same for a delete: the stored lines go, and the copy with them (what
// it wrote into batches put back). Gives the batches of both.
DraftBatches DeleteWithWorkingCopy(const Db& db, const WorkingLineKind& k, const QString& series,
                                   const QString& number, const QString& computer);

// Leaving a stored document opened for change: the copy is dropped and what
// it wrote into batches put back, in one action under the series lock; the
// stored document is as it was. Gives the lines dropped.
int DropWorkingCopy(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                    const QString& series, const QString& number, const QString& computer);

// Inside the caller's action, under the series lock: the copy's lines become
// the working lines of a new document numbered to (after the workstation's
// lines there), counted in stock from now on. Gives their batches, for
// their stock.
DraftBatches WorkingCopyAsNew(const Db& db, const WorkingLineKind& k, const QString& series,
                              const QString& from, const QString& to, const QString& computer);
