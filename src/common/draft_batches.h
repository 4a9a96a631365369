#pragma once
// The journal of what a workstation's working lines wrote into batches.
//
// An Add writes its batch at once (a batch made, its bill number, rates,
// expiry), for a new document and for a working copy of a stored one alike.
// Before the first such write the batch is kept as it stood (image "B", or
// that it did not exist), and after each write as the lines left it ("A").
// Dropping the lines (Discard, a refused or abandoned edit) puts back every
// column that still holds what they wrote; a column another workstation has
// written since keeps its value. Saving the document keeps what they wrote
// and forgets the journal. The rows follow the lines when they move to
// another number.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

#include "common/working_lines.h"
#include "db/database.h"

// Whose lines wrote the batch: the kind, the document's series and number,
// the workstation.
struct DraftOwner {
    const WorkingLineKind* kind = nullptr;
    QString series, number, computer;
};

// The key the journal keeps a kind's drafts under: its line table and kinds.
QString DraftKindKey(const WorkingLineKind& k);

// Inside the action, around a write of a draft's (or working copy's) line
// into a batch: the batch as it stood is kept before the first write, and
// as the write left it after each. Names are trimmed.
// Before: whether the batch was noted now (the journal held no image of it
// for the owner). After, told so: no image "A" can stand yet to be replaced.
bool NoteDraftBatchBefore(const Db& db, const DraftOwner& o, const QString& icode,
                          const QString& bhno);
void NoteDraftBatchAfter(const Db& db, const DraftOwner& o, const QString& icode,
                         const QString& bhno, bool notedNow = false);
// The two as statements for a caller that sends them inside statements of
// its own (a WITH, where the engine writes in one): the image "B" as
// NoteDraftBatchBefore writes it (the rows it wrote say whether the batch was
// noted now), the image "A" as NoteDraftBatchAfter(.., true) writes it. None
// for an owner the journal does not keep.
std::optional<BoundStatement> DraftBatchBeforeInsert(const Db& db, const DraftOwner& o,
                                                     const QString& icode, const QString& bhno);
std::optional<BoundStatement> DraftBatchAfterInsert(const Db& db, const DraftOwner& o,
                                                    const QString& icode, const QString& bhno);
// The same for many batches written together (a sheet's rows), a few
// statements for each chunk of them. Pairs of (ICode, Bhno).
using DraftBatchKeys = QList<QPair<QString, QString>>;
void NoteDraftBatchesBefore(const Db& db, const DraftOwner& o, const DraftBatchKeys& batches);
void NoteDraftBatchesAfter(const Db& db, const DraftOwner& o, const DraftBatchKeys& batches);
// After a write that made the batch under a number known only once it was
// made (a lot-number scheme names a batch after its identity): kept as made
// by the draft, and as the write left it. A batch the draft noted before
// keeps that first image.
void NoteDraftBatchMade(const Db& db, const DraftOwner& o, const QString& icode,
                        const QString& bhno);
// The two around write.
template <typename Fn>
auto JournalDraftBatchWrite(const Db& db, const DraftOwner& o, const QString& icode,
                            const QString& bhno, Fn write) {
    const bool notedNow = NoteDraftBatchBefore(db, o, icode, bhno);
    if constexpr (std::is_void_v<decltype(write())>) {
        write();
        NoteDraftBatchAfter(db, o, icode, bhno, notedNow);
    } else {
        auto r = write();
        NoteDraftBatchAfter(db, o, icode, bhno, notedNow);
        return r;
    }
}

// One journalled batch of a draft.
struct DraftBatchImage {
    QString icode, bhno;
    bool existed = true;         // the batch stood before the draft wrote it
    QStringList columns;         // Batch's columns the images hold
    QVariantList before, after;  // in that order
    // Where a column is in columns, its name in any letter case (the
    // engines spell them differently); -1 when it is not there.
    int column(const QString& name) const;
};
// Two stored values alike: Nulls, numbers by value, anything else by its text.
bool SameBatchValue(const QVariant& a, const QVariant& b);
// The journal of the owner's drafts (number empty: every number of the series).
QList<DraftBatchImage> ReadDraftBatches(const Db& db, const DraftOwner& o);
// The journal of one batch (codes compared without letter case) under the
// owner's number; nothing when its lines never wrote it.
std::optional<DraftBatchImage> ReadDraftBatch(const Db& db, const DraftOwner& o,
                                              const QString& icode, const QString& bhno);
// Forgets the journal of the owner's drafts (the document was saved, or the
// batches were put back). number empty: every number of the series.
void ForgetDraftBatches(const Db& db, const DraftOwner& o);
// Forgets the journal of one batch under the owner's number.
void ForgetDraftBatch(const Db& db, const DraftOwner& o, const QString& icode, const QString& bhno);
// When a draft's lines go while another draft's lines still use a batch
// they wrote (the other wrote it after them: the other's image of the batch
// as it stood holds the bill number this one wrote), the other's journal
// takes over what only this one knew, so that the last of them dropped
// leaves the batch as no draft wrote it:
// - the batch this owner made stays for the others' lines: to their journal
//   it did not stand before the drafts either;
void PassDraftBatchMade(const Db& db, const DraftOwner& o, const DraftBatchImage& img);
// - what the others took for the batch as it stood (this owner's writes)
//   becomes what stood before this owner wrote it.
void PassDraftBatchBefore(const Db& db, const DraftOwner& o, const DraftBatchImage& img);
// The journal of lines that moved from one number to another.
void MoveDraftBatches(const Db& db, const WorkingLineKind& k, const QString& series,
                      const QString& computer, const QString& from, const QString& to);
// The journal of lines under number that moved from one series to another.
void MoveDraftBatchesToSeries(const Db& db, const WorkingLineKind& k, const QString& computer,
                              const QString& number, const QString& from, const QString& to);
