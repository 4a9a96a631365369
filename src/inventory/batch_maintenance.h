#pragma once
// The batch screen's rules: the batch list with its stock values, the rate
// and lot corrections of one batch, deleting a batch no document uses,
// removing duplicate batch rows, giving lot numbers to batches without one,
// the net purchase cost of the sale lines, and the label print of one batch.
// Each writing rule is one action: it happens whole or not at all; the two
// that walk every batch or every sale line (lot numbers, net rates) work in
// slices, each an action of its own, so that no till waits for the whole run.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "db/database.h"

inline const QString kBatchTransactionExist = QStringLiteral("Transaction Exist! Can't Delete ");
inline const QString kBatchDeleteQuestion = QStringLiteral("Are You Sure To Delete This Entry ?");
inline const QString kBatchProductRateQuestion =
    QStringLiteral("Do you want to Update Rate in Product master ?");
inline const QString kBatchDuplicateQuestion =
    QStringLiteral("do you want to remove duplicate records ?");
inline const QString kBatchLotExists = QStringLiteral("Bar Code Allredy Exist ");

// One listed batch with its item's category.
struct BatchScreenRow {
    qint64 id = 0;
    QString bhno, icode, iname, lotNo, igroup, company, colour, ssize, billNo, pcode, style;
    double mrp = 0, srate = 0, prate = 0, nrate = 0, curQty = 0, opQty = 0;
};

// Stock values of the listed batches.
struct BatchScreenTotals {
    double atMrp = 0, atSrate = 0, atPrate = 0, atNrate = 0, qty = 0;
};

struct BatchScreenList {
    QList<BatchScreenRow> rows;
    BatchScreenTotals totals;
};

// The order choices, as the list shows them.
const QStringList& BatchOrderChoices();

// The batches in the chosen order (an unknown choice orders by item code).
// With the order "Lotno" a filter finds the lot number equal to it; with any
// other the name anywhere, category, style, brand and purchase number at
// their start. A blank filter lists every batch.
BatchScreenList ReadBatchList(const Db& db, const QString& filter, const QString& order);

// The stored values of one batch row, as Edit loads them.
struct BatchRates {
    qint64 id = 0;
    QString icode, bhno;
    double mrp = 0, srate = 0, prate = 0, nrate = 0;
    QString lotNo;
};
std::optional<BatchRates> LoadBatchRates(const Db& db, qint64 id);

// Writes the rates and lot number to every row of the batch (item, batch
// number) and, when asked, the purchase and sale rates to the item.
void UpdateBatchRates(const Db& db, const BatchRates& r, bool alsoProduct);

enum class BatchDeleteCase {
    Free,        // one row, no document line: may be deleted after the question
    InUse,       // one row that document lines use: refused
    Duplicated,  // the pair has more rows: one may go, the others serve the lines
};
BatchDeleteCase CheckBatchDelete(const Db& db, const QString& icode, const QString& bhno);
// Deletes the batch row by its id, looking again at the rule inside the
// action: a batch that became used meanwhile is an AppError with
// kBatchTransactionExist. A row already gone changes nothing.
void DeleteBatchRow(const Db& db, qint64 id);

// Keeps the lowest id of every group of rows with the same item, batch and
// lot number and deletes the others; then makes the one-batch-per-item index
// when nothing repeats its key any more. Gives the rows deleted.
int DeleteDuplicateBatches(const Db& db);

struct LotGeneration {
    int given = 0;    // batches that got a lot number
    int skipped = 0;  // batches whose item is not in the item master
};
// Every batch without lot number gets the item's main barcode (two
// characters or more) or a "9" lot (the batch service's rule); a batch whose
// item has no Product row is left without one and counted. A few hundred
// batches an action: a failure keeps the slices done before it.
LotGeneration GenerateBatchLots(const Db& db);
// The closing message of the lot generation.
QString LotGenerationMessage(const LotGeneration& g);

// The next free "9" lot number for the edit box, when some batch lacks a
// lot number; nothing otherwise. Nothing is written.
std::optional<QString> ProposeLotNo(const Db& db);

// Every sale line takes the net rate of its batch (of the item's first batch
// when its own is gone) as NetPRate and that times Qnty as NetPAmt; lines
// whose rate comes out 0 keep theirs. Progress is told as lines done of all,
// after each slice's action; a failure keeps the slices done before it.
// Gives the number of sale lines looked at.
int UpdateSaleNetRates(const Db& db, const std::function<void(int done, int total)>& progress = {});

// What "Print Barcode" did.
enum class LabelPrint {
    Written,   // DEV.txt holds the labels: show them
    Nothing,   // no label asked for
    NoLayout,  // the format has no label layout on this screen
};
// The label dispatch of the batch screen on the format name (exact). The
// label count is the whole part of the number typed (nothing: the box is
// empty or holds no number); for the formats that need one, nothing is an
// AppError.
LabelPrint PrintBatchLabels(const QString& format, const QString& caption,
                            std::optional<double> typed, const QString& icode, const QString& bhno,
                            const QString& lotNo);
QString NoLabelLayoutMessage(const QString& format);
