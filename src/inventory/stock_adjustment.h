#pragma once
// Stock adjustment (frmAdjment): a document is the set of Sld lines of kind
// "A" under one number ("A" and five digits), shared with the account
// settlement's carry lines. Each line sets one batch to a counted quantity by
// storing the signed difference from the stock recomputed in its own
// transaction.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "common/document_guard.h"
#include "common/document_number.h"
#include "db/database.h"

inline const QString kAdjInvalidProduct = QStringLiteral("Invalid Product !! ");
inline const QString kAdjInvalidBatch = QStringLiteral("Invalid Batch !!");
inline const QString kAdjInvalidEntry = QStringLiteral("Invalid Entry !!");
inline const QString kAdjInvalidDate = QStringLiteral("Invalid Date !!");
inline const QString kAdjStockName = QStringLiteral("Adj Stock");

// The "A" series (AdjustmentNumbering, NextAdjustmentNumber,
// TakeAdjustmentNumber) is in common/document_number.h: the account
// settlement takes its carry numbers from it too.
// ASrNo_Call: the document's largest SRNO + 1.
int NextAdjustmentLineNo(const Db& db, const QString& billno);

// The stamp key's series of every adjustment document.
inline const QString kAdjStampSeries = QStringLiteral("A");

struct AdjLineEntry {
    QString billno;       // txtSrNo
    bool numberTaken = false;  // the document already holds lines stored from this screen
    std::optional<int> stamp;  // the shown document's stamp (nothing: a new document)
    QString token;             // the save token kept with the stamp
    QString iname, icode, bhno;
    std::optional<double> actual;  // txtActQty; nothing when empty or no number
    double rate = 0;      // aRate
    QDate vdate;          // invalid: "Invalid Date !!"
    QString remark;
};

struct AdjLineResult {
    QString error;        // a message to show; nothing was stored
    QString focus;        // with a figure refused: the box that takes the cursor
    QString billno;       // the number the line went to
    double current = 0;   // the stock it was counted against
    double qnty = 0, total = 0;
    int srno = 0;
    int stamp = 0;  // the document's stamp after the line
};

// SaveAdjLine: the checks (a counted quantity below 0 or too large, a rate
// no shop means, a figure that is not a number among them), then one
// transaction taking the number (first line), claiming the stamp
// (DocumentChangedElsewhere when the document changed since it was shown),
// recomputing the batch, storing the difference and recomputing the batch
// and the item.
AdjLineResult SaveAdjLine(const Db& db, const AdjLineEntry& e);

// One stored line of a document or of the list of all adjustment lines.
struct AdjLine {
    QString billno;
    QVariant vdate;
    QString iname, icode, bhno, extra2;
    QVariant qnty, rate, total, srno;
    QString remark;
};
QList<AdjLine> LoadAdjDocument(const Db& db, const QString& billno);
// The document as a screen shows it: its stamp read before its lines, and
// the stamp kept only when lines hold the number.
struct AdjShown {
    QList<AdjLine> lines;
    std::optional<int> stamp;
};
AdjShown ShowAdjDocument(const Db& db, const QString& billno);
double AdjDocumentTotal(const QList<AdjLine>& lines);
QList<AdjLine> LoadAdjList(const Db& db);
QStringList AdjDocumentHeadings();
QStringList AdjDocumentCells(const AdjLine& l);
QStringList AdjListHeadings();
QStringList AdjListCells(const AdjLine& l);

// "&Delete": the item's "A" lines of the document, every batch they named
// recomputed with the item; one transaction that claims the document's stamp
// (as shown: `stamp`) first.
struct AdjDeleted {
    int lines = 0;
    int stamp = 0;  // the document's stamp after the delete
};
AdjDeleted DeleteAdjItemLines(const Db& db, const QString& billno, const QString& icode,
                              std::optional<int> stamp);
// "Remove": every "A" line of the document, their batches and items recomputed.
AdjDeleted RemoveAdjDocument(const Db& db, const QString& billno, std::optional<int> stamp);

// FillAdjReport: TEMPREP of the staging file emptied, one row per shown line
// of the document (cells as AdjDocumentCells), then the company row; one
// transaction on `staging`.
void FillAdjReport(const Db& staging, const QList<QStringList>& shownLines,
                   const QString& vdateText, const QString& billno);
inline const QString kAdjReportTemplate = QStringLiteral("StockAdj.rpt");
inline const QString kAdjReportQuery = QStringLiteral("Select * from TempRep ");
inline const QString kAdjReportTitle = QStringLiteral("Stock Adjestment");

// ExportAdjList: the first nine captions of the list, an empty row, then the
// first nine cells of each shown row (cells as AdjListCells).
void ExportAdjList(const QString& path, const QList<QStringList>& shownRows);

// Leaving the batch box: the batch recomputed, then its stock and the rate of
// the basis ("PRate" or "SRate"); found false when no such batch.
struct AdjBatchStock {
    bool found = false;
    double curQty = 0, rate = 0;
};
AdjBatchStock LeaveAdjBatch(const Db& db, const QString& icode, const QString& bhno,
                            const QString& basis);
// The barcode box: the first batch carrying the barcode.
struct AdjBarcodeHit {
    bool found = false;
    QString iname, icode, bhno;
    double curQty = 0;
};
AdjBarcodeHit AdjBatchOfBarcode(const Db& db, const QString& barcode);
