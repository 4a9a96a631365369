#pragma once
// A draft: the lines a workstation has written for a document it has not
// saved (its own working lines of the kind, under any number of the series).
// Every document screen offers to discard one on Refresh, Escape, Exit and
// the window's close, and shows one left from before on New, through these
// routines: one for all kinds, each kind declared by its WorkingLineKind.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

#include "common/working_lines.h"
#include "db/database.h"

inline const QString kDiscardDraftQuestion = QStringLiteral("Discard this document's lines?");
// Asked on New when the workstation left lines unsaved: Yes continues with
// them, No discards them.
QString LeftDraftQuestion();

// Whether the workstation holds working lines of the kind in the series
// (under any number; number, when given, only under that one; counter, when
// given, only on that counter, for kinds whose counters keep drafts apart).
bool HasWorkingDraft(const Db& db, const WorkingLineKind& k, const QString& series,
                     const QString& computer, const QString& number = QString(),
                     const QString& counter = QString());

// Removes the workstation's working lines of the kind in the series (and
// their copies; number, when given, only under that one) and puts back the
// stock they moved, in one action under the series lock. Lines of saved
// documents and other workstations' lines are never touched. Gives the lines
// removed. alsoDo, when given, runs inside the same action with the batches
// the lines named (a kind's own clean-up, such as batches its lines made).
// counter, when given, keeps to the lines of that counter.
using DraftBatches = QList<QPair<QString, QString>>;
// The same inside the caller's action (which holds the series lock): the
// lines go, what they wrote into batches is put back, the stock of their
// batches is summed again. touched, when given, gets the batches.
int DropWorkingLines(const Db& db, const WorkingLineKind& k, const QString& series,
                     const QString& computer, const QString& number = QString(),
                     const QString& counter = QString(), DraftBatches* touched = nullptr);
int DiscardWorkingDraft(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                        const QString& series, const QString& computer,
                        const QString& number = QString(),
                        const std::function<void(const DraftBatches&)>& alsoDo = {},
                        const QString& counter = QString());

// Company tables other than Batch (and the draft journal) whose rows name a
// batch by item and number.
const QStringList& BatchNamingTables();

// Inside the caller's action: the batch of (icode, bhno) removed when the
// document docNo made or last wrote it, it holds no opening quantity and no
// row of any other table names it (a line taken off before its bill was
// saved leaves nothing the sale's batch list could offer). Whether it went.
bool DropUnusedBatch(const Db& db, const QString& icode, const QString& bhno,
                     const QString& docNo);

// Inside the caller's action, once the draft's lines are gone: every batch
// its lines wrote (draft_batches.h) is put back column by column where it
// still holds what they wrote, and a batch they made goes when nothing names
// it any more; the journal is forgotten. number empty: every number of the
// series. Gives the batches (ICode, Bhno) put back or dropped.
DraftBatches PutBackDraftBatches(const Db& db, const WorkingLineKind& k, const QString& series,
                                 const QString& computer, const QString& number);

// Inside the caller's action, once a line of the workstation's draft (or
// working copy) under number is gone or names another batch: when none of
// its lines there names the batch any more, what they wrote into it is put
// back as PutBackDraftBatches does (a batch they made goes when nothing
// names it) and the batch's rows of the journal are forgotten. Whether it
// was put back: false when the journal holds nothing of it, or a line still
// names it.
bool PutBackDraftBatch(const Db& db, const WorkingLineKind& k, const QString& series,
                       const QString& computer, const QString& number, const QString& icode,
                       const QString& bhno);
