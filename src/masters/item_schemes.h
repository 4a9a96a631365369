#pragma once
// Item schemes: free goods for every full multiple of a quantity bought and a
// discount percent from a quantity on, for a period. One row of Scheme per
// item and batch; the billing screens look a scheme up by item only.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"

struct SchemeTerms {
    QDate from;
    QDate upto;
    double onQty = 0;   // bought for the free goods (0: no free goods)
    double sQty = 0;    // free for every onQty
    double onQty1 = 0;  // bought for the discount
    double disc = 0;    // discount percent
};

struct SchemeRow {
    qint64 id = 0;
    QString icode;
    QString iname;
    QString bhno;
    SchemeTerms terms;
};

struct SchemeEffect {
    bool inPeriod = false;
    double freeQty = 0;  // valid when freeApplies
    bool freeApplies = false;
    double discPercent = 0;  // valid when discApplies
    bool discApplies = false;
};

// The scheme of an item: the first row for its code, whatever the batch.
std::optional<SchemeRow> FindItemScheme(const Db& db, const QString& icode);

// How a screen reads a scheme (the defaults: both parts only inside the
// period, free goods only from onQty on).
struct SchemeOptions {
    bool discountAfterEnd = false;  // the discount also holds after upto (never before from)
    bool freeBelowOnQty = false;    // free worked out (0) below onQty too, inside the period
    std::optional<double> discQty;  // the quantity the discount is measured on (default qty)
};

// What the scheme gives a line of qty on a document dated docDate.
SchemeEffect ApplyScheme(const SchemeTerms& terms, const QDate& docDate, double qty,
                         const SchemeOptions& options = {});

// "Scheme :  On Qty  10 -  2   Scheme Discount  20 - 5"
QString SchemeCaption(const SchemeTerms& terms);

// The checks made before a save writes anything; empty when the entry is fine.
QString SchemeEntryRefusal(const SchemeTerms& terms);

// The scheme rows of an item are looked up, then written, under the item's
// look-up key. The writers below run inside the caller's action and take it;
// a caller that holds later locks takes SchemeItemLock at its start.
LockKey SchemeItemLock(const QString& icode);

// Replaces the item's schemes by one row per batch of the item ("On All
// Batch"); an item without batches is left with none. Gives the rows written.
int SaveSchemeAllBatches(const Db& db, UnitOfWork& uow, const QString& icode, const QString& iname,
                         const SchemeTerms& terms);

enum class SchemeBatchSave { Inserted, Updated, InvalidProduct, InvalidBatch };
// One batch: inserts, or updates the item and batch's row when it has one. A
// refusal writes nothing.
SchemeBatchSave SaveSchemeForBatch(const Db& db, UnitOfWork& uow, const QString& icode,
                                   const QString& iname, const QString& bhno,
                                   const SchemeTerms& terms);

// The edit save: rewrites the scheme of the item and batch.
int UpdateScheme(const Db& db, UnitOfWork& uow, const QString& icode, const QString& bhno,
                 const QString& iname, const SchemeTerms& terms);

bool ProductExists(const Db& db, const QString& icode);

// Every scheme in item name order (the scheme list).
QList<SchemeRow> LoadSchemes(const Db& db);

int DeleteSchemes(const Db& db, UnitOfWork& uow, const QList<qint64>& ids);
int DeleteSchemes(const Db& db, const QList<qint64>& ids);

// Removes every scheme of each item and batch that has a row ended before today.
int DeleteExpiredSchemes(const Db& db, UnitOfWork& uow, const QDate& today);
int DeleteExpiredSchemes(const Db& db, const QDate& today);

// One row of the scheme screen's item list.
struct SchemeItem {
    QString icode;
    QString iname;
    QString group;
    QString company;
    QString stax;
    double srate = 0;
};

// The items in name order: every item for an empty filter (blanks ignored),
// else those whose name contains it or whose category or manufacturer begins
// with it.
QList<SchemeItem> SchemeItemList(const Db& db, const QString& filter);

// The code of the item of that name ("" when none).
QString ItemCodeByName(const Db& db, const QString& iname);

bool ItemBatchExists(const Db& db, const QString& icode, const QString& bhno);

// What the scheme screen's save works on.
struct SchemeEntry {
    bool editing = false;  // mode "EDIT": rewrite the scheme of code and batch
    QString icode;         // the item chosen by name (or loaded by Edit)
    QString iname;
    QString bhno;
    bool allBatches = false;  // "On All Batch"
    SchemeTerms terms;
    // Ticked rows of the item list, in list order (mode "NEW").
    QList<QPair<QString, QString>> ticked;  // code, name
};

enum class SchemeFocus { None, OnQty, ItemName };

struct SchemeSaveResult {
    QString refusal;  // empty when saved
    SchemeFocus focus = SchemeFocus::None;
    // The item the save stopped at (refusals of an item).
    QString icode;
    QString iname;
};

// The save of the scheme screen. Mode "NEW" writes the item chosen by name
// and then every ticked item; only the first item written takes the batch of
// the batch box. All or nothing: every item is checked before anything is
// written, so a refused item leaves every scheme as it was. The first form
// works inside the caller's action (taking the items' look-up keys at its
// start); the second is an action of its own.
SchemeSaveResult SaveSchemeEntry(const Db& db, UnitOfWork& uow, const SchemeEntry& entry);
SchemeSaveResult SaveSchemeEntry(const Db& db, const SchemeEntry& entry);

inline const QString kSchemeInvalidDate = QStringLiteral("INVALID DATE !!");
inline const QString kSchemeInvalid = QStringLiteral("Invalid Scheme ");
inline const QString kSchemeInvalidProduct = QStringLiteral("Invalid Product Selected!!");
inline const QString kSchemeInvalidBatch = QStringLiteral("INVALID BATCH !!");
