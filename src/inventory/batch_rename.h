#pragma once
// Renaming a batch of an item, or merging it into another batch of the same
// item when the new number is already there. Every table that names the
// batch follows it (document lines, working lines, purchase-order lines,
// schemes, packing-slip lines) in the one action that also recomputes the
// stock of the surviving batch and of the item.
#include <QList>
#include <QString>

#include "db/database.h"

inline const QString kBatchChangeInvalid = QStringLiteral("Invalid entry !!!");
inline const QString kBatchRenameQuestion =
    QStringLiteral("New Batch No. !!  Do you want to Change Your Batch No  ?");
inline const QString kBatchMergeQuestion =
    QStringLiteral("Batch No. found!!  Do you want to Marge Batch No  ?");
inline const QString kBatchChangeDone = QStringLiteral("Process Complete !!");

// One row of the rename screen's list.
struct MergeListRow {
    QString bhno, icode, iname, lotNo, colour, ssize;
    double mrp = 0, srate = 0, prate = 0, curQty = 0, nrate = 0;
};
// Every batch by item name; with a filter, those whose name or batch number
// begins with it.
QList<MergeListRow> ReadMergeBatchList(const Db& db, const QString& filter);

enum class BatchChange {
    Invalid,  // no item or new number, or the same number (letter case aside)
    Rename,   // the item has no batch of the new number
    Merge,    // it has: the old batch goes into it
};
// The new number as it is stored: trimmed and in capitals.
QString NewBatchNumber(const QString& typed);
BatchChange PlanBatchChange(const Db& db, const QString& icode, const QString& oldBhno,
                            const QString& newBhno);

// Carries out the plan the user was asked about in one action when apply is
// set (the answer) and, in every case, recomputes the new batch's and the
// item's stock. An invalid plan is an AppError with kBatchChangeInvalid, a
// plan that another workstation changed since the question (a rename that
// became a merge) is one with kBatchChangedMeanwhile; neither changes
// anything.
BatchChange ChangeBatchNumber(const Db& db, const QString& icode, const QString& oldBhno,
                              const QString& newBhno, BatchChange asked, bool apply);
// Merges the batch (fromItem, fromBhno) into the stored batch (toItem,
// toBhno) inside the caller's action: its opening quantity is added, the
// lines that name it move, its row is deleted. The stock is the caller's to
// recompute. The batch screens merge two batches of one item; the item merge
// of the change utility two items' batches of one number.
void MergeBatchInto(const Db& db, const QString& fromItem, const QString& fromBhno,
                    const QString& toItem, const QString& toBhno);
// Inside the caller's action, before a batch moves (renamed or merged): the
// opening stock of both batches and every document whose lines name the
// old one are claimed, so a screen holding one is refused at its save.
void ClaimBatchMove(const Db& db, const QString& fromItem, const QString& fromBhno,
                    const QString& toItem, const QString& toBhno);
inline const QString kBatchChangedMeanwhile =
    QStringLiteral("The batches of this item were changed meanwhile; nothing was changed.");
