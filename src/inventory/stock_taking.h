#pragma once
// Stock taking by barcode scans (frmStockchecking): each scan of a batch's
// barcode raises its count in SBATCH by one; the first copies the batch row
// with the count 1. The counted lists, the stock value, the maintenance
// deletes and the export. Nothing is written back to the book stock.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/database.h"

inline const QString kInvalidCategory =
    QStringLiteral("INVALID CATEGORY !! PLEASE SELECT PROPER CATEGORY  : ");
inline const QString kDeleteAllQuestion = QStringLiteral("DO YOU WANT TO DELETE ALL RECORDS  ?");
inline const QString kDeleteAllSure = QStringLiteral("ARE YOU SURE TO DELETE ALL RECORDS  ?");
inline const QString kTakedStockCaption = QStringLiteral("Taked Stock");

// One batch of a barcode, for the pick list LVBatch.
struct BarcodeBatch {
    qint64 id = 0;
    QString icode, bhno, category;
    QVariant curQty, srate, mrp, prate, nrate;
    QString size, colour, mfg, exp, lotNo;
};
QStringList BarcodeBatchHeadings();
QStringList BarcodeBatchCells(const BarcodeBatch& b);

// What a scan came to.
struct ScanOutcome {
    enum Kind { Nothing, Counted, WrongCategory, PickBatch } kind = Nothing;
    QString message;      // WrongCategory: the message to show
    QString icode, bhno;  // the batch to count (PickBatch: the first)
    qint64 id = 0;
    QList<BarcodeBatch> batches;  // PickBatch: every batch of the barcode
};

// The batches a barcode names, with their item's category, in id order.
QList<BarcodeBatch> BatchesOfBarcode(const Db& db, const QString& barcode);
// A barcode on one batch: the category test, then one count.
ScanOutcome CountSingleBatch(const Db& db, const QString& barcode, const QString& category);
// A barcode on several: the category test on the first, then the pick list.
ScanOutcome LoadBarcodeBatches(const Db& db, const QString& barcode, const QString& category);
// Enter in (or leaving) the barcode box; an empty box looks nothing up.
ScanOutcome ScanStockBarcode(const Db& db, const QString& barcode, const QString& category);

// "&Add": one count of the batch, in one action; two workstations counting
// a batch's first scan at once make one row with the count 2.
void CountBatch(const Db& db, const QString& icode, const QString& bhno);

// One row of the counted list LV1.
struct CountRow {
    qint64 iid = 0;
    QVariant batchId;
    QString icode, iname, bhno, category;
    QVariant count, prate, mrp, srate, nrate;
    QString size, colour, mfg, exp, lotNo;
};
QStringList CountHeadings();
QStringList CountCells(const CountRow& r);
// The counted rows of a category, and all of them, newest first.
QList<CountRow> LoadCategoryCount(const Db& db, const QString& category);
QList<CountRow> LoadAllCount(const Db& db);
// Count x purchase rate summed, "#0.00".
QString CountStockValue(const QList<CountRow>& rows);
// "Un Taked Stocks": the category's batches with book stock above 0 that have
// no count yet (CountRow with the book stock as its count).
QList<CountRow> UncountedStock(const Db& db, const QString& category);

// "-": the count less one, only when above 1 (false: nothing changed).
bool LowerCount(const Db& db, qint64 iid);
// "Delete Record": any counted row.
void DeleteCountRow(const Db& db, qint64 iid);
// "Truncate Tables": every row, numbering from 1 again.
void TruncateCounts(const Db& db);

// The first fifteen columns: captions in row 1, row 2 empty, data from row 3.
void ExportCountList(const QString& path, const QList<CountRow>& rows);
