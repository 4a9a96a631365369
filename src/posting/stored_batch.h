#pragma once
// A line that takes goods out or brings them back names a stored batch of
// its item: a batch number that names none would move money and no stock.
// One rule for every such document: its Add asks it of the batch typed, and
// its save asks it again inside the save's action of every line it holds
// (a batch deleted meanwhile on another workstation is caught there).
//
// Batch numbers compare trimmed and without letter case. A line that names
// no batch (an empty number) and the mark "*" of an item that has no batch
// at all (what an empty batch box gives such an item) pass.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <optional>

#include "db/app_error.h"
#include "db/database.h"

// "Batch ZZ9 of item I003 does not exist."
QString UnknownBatchText(const QString& icode, const QString& bhno);

// A line naming a batch its item does not have.
class UnknownBatch : public AppError {
public:
    UnknownBatch(const QString& icode, const QString& bhno);
    const QString& icode() const { return icode_; }
    const QString& bhno() const { return bhno_; }

private:
    QString icode_, bhno_;
};

// The stored number of the item's batch typed; nothing when the item has no
// batch of that number (an empty text names none).
std::optional<QString> StoredBatchNumber(const Db& db, const QString& icode, const QString& typed);
// The condition on Batch that finds the item's batch typed, with its values:
// for a statement that asks it beside other things.
QString StoredBatchCondition();
QVariantList StoredBatchValues(const QString& icode, const QString& typed);
// A scalar subquery giving one column (a name from the program) of the batch
// StoredBatchNumber finds, Null when there is none; its values after it.
QString StoredBatchColumnSql(const QString& column);
QVariantList StoredBatchColumnValues(const QString& icode, const QString& typed);
// The batch number as the line is to carry it: the stored batch's own
// number, the empty text of a line naming no batch, or "*" for an item
// without batches; nothing when the item has no batch of that number.
std::optional<QString> StoredBatchOf(const Db& db, const QString& icode, const QString& typed);
// The same, refused with UnknownBatch when it names nothing.
QString RequireStoredBatch(const Db& db, const QString& icode, const QString& typed);
// Every (item, batch) of the lines given (a document's own lines held in
// memory) passes, else UnknownBatch for the first that does not.
void RequireStoredBatches(const Db& db, const QList<QPair<QString, QString>>& lines);
// Every line of `table` (Sld, tempSld) the condition selects (unqualified
// columns, or qualified by the table's name) passes, else UnknownBatch for
// the first that does not, in line order.
// The statement that finds such lines: `columns` of the first (of table).
QString UnknownBatchLinesSql(const QString& table, const QString& condition,
                             const QString& columns);
void RequireStoredBatchesOfLines(const Db& db, const QString& table, const QString& condition,
                                 const QVariantList& params);
