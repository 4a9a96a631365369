#pragma once
// Stock adjustment (frmAdjment): a document is the set of Sld lines of kind
// "A" under one number ("A" and five digits), shared with the account
// settlement's carry lines. Each line sets one batch to a counted quantity by
// storing the signed difference from the stock as it stood when the line was
// added.
//
// A new document's lines are the workstation's working lines (its draft,
// counted in stock as they are added) until "&Yes" saves them. A stored
// document opened again is changed on a working copy of its lines, which no
// stock figure counts; only its save (one action that claims the stamp,
// guarded::stockAdjustment(), and puts the copy in the stored lines' place)
// or its delete changes it.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/working_lines.h"
#include "db/database.h"

struct LockKey;

inline const QString kAdjInvalidProduct = QStringLiteral("Invalid Product !! ");
inline const QString kAdjInvalidEntry = QStringLiteral("Invalid Entry !!");
inline const QString kAdjInvalidDate = QStringLiteral("Invalid Date !!");
inline const QString kAdjStockName = QStringLiteral("Adj Stock");

// The "A" series (AdjustmentNumbering, NextAdjustmentNumber,
// TakeAdjustmentNumber) is in common/document_number.h: the account
// settlement takes its carry numbers from it too.

// The stamp key's series of every adjustment document.
inline const QString kAdjStampSeries = QStringLiteral("A");

// The kind's working lines (no series: the lines carry none) and the lock of
// its number series.
const WorkingLineKind& AdjustmentWorkingLines();
LockKey AdjustmentSeriesLock();

// The document on screen.
struct AdjSession {
    QString billno;            // txtSrNo
    QString computer;          // the workstation, whose working lines these are
    bool stored = false;       // a stored document: lines go to its working copy
    bool started = false;      // working lines hold the number (the draft, or the copy)
    std::optional<int> stamp;  // the stored document's stamp as opened
};
// Opens the number: a stored document's stamp is read, then its working copy
// made; a new number is started when the workstation's own draft holds it.
void OpenAdjDocument(const Db& db, AdjSession& s, const QString& number);
// New: the proposal, with the workstation's drafts left under other numbers
// gathered under it (the caller asked about them first).
QString NewAdjNumber(const Db& db, const QString& computer);

// One line in the boxes.
struct AdjLineEntry {
    QString iname, icode, bhno;
    std::optional<double> actual;  // txtActQty; nothing when empty or no number
    double rate = 0;               // aRate
    QDate vdate;                   // invalid: "Invalid Date !!"
    QString remark;
};

struct AdjLineResult {
    QString error;        // a message to show; nothing was stored
    QString focus;        // with a figure refused: the box that takes the cursor
    QString billno;       // the number the line went to
    double current = 0;   // the stock it was counted against
    double qnty = 0, total = 0;
    int srno = 0;
};

// Add: the checks (a counted quantity below 0 or too large, a rate no shop
// means, a figure that is not a number among them), then one action taking
// the number (a new document's first line), recomputing the batch and
// writing the difference from its stock as a working line of the session:
// into a new document's draft (its stock moved at once), or into a stored
// document's working copy (counted against the stock the document would
// leave once saved; no stock moves, nothing stored changes, no claim).
AdjLineResult AddAdjLine(const Db& db, AdjSession& s, const AdjLineEntry& e);
// ASrNo_Call: the largest SRNO of the session's lines + 1.
int NextAdjustmentLineNo(const Db& db, const AdjSession& s);

// One line of a document or of the list of all adjustment lines.
struct AdjLine {
    QString billno;
    QVariant vdate;
    QString iname, icode, bhno, extra2;
    QVariant qnty, rate, total, srno;
    QString remark;
};
// A stored document's lines.
QList<AdjLine> LoadAdjDocument(const Db& db, const QString& billno);
// The lines the screen shows: its own working lines (the draft or the copy).
QList<AdjLine> AdjSessionLines(const Db& db, const AdjSession& s);
double AdjDocumentTotal(const QList<AdjLine>& lines);
// Every stored adjustment line.
QList<AdjLine> LoadAdjList(const Db& db);
QStringList AdjDocumentHeadings();
QStringList AdjDocumentCells(const AdjLine& l);
QStringList AdjListHeadings();
QStringList AdjListCells(const AdjLine& l);

// "&Delete": the item's lines of the session's working lines, their batches
// recomputed (a copy's lines move no stock). Gives the lines taken.
int DeleteAdjItemLines(const Db& db, AdjSession& s, const QString& icode);

// Whether the session holds a change: a new document's draft lines, or a
// working copy that differs from the stored lines.
bool AdjDocumentChanged(const Db& db, const AdjSession& s);
// Leaving the document unsaved: a draft's lines go (their stock put back), a
// copy is dropped; the stored document is as stored.
void LeaveAdjDocument(const Db& db, AdjSession& s);

// "&Yes": one action that claims the stamp (DocumentChangedElsewhere when
// the stored document changed since it was opened; token kept with it) and
// makes the working lines the stored document (a copy put in the stored
// lines' place, their stock summed again). Nothing held: nothing written.
// Gives the stamp after, when something was saved.
std::optional<int> SaveAdjDocument(const Db& db, AdjSession& s, const QString& token = QString());
// "No" after a refused save: the copy's lines become this workstation's new
// document under the next free number (counted in stock from now on).
void KeepAdjAsNew(const Db& db, AdjSession& s);

// "Remove": a stored document deleted in one action that claims its stamp
// (as shown or listed: `stamp`; token kept with it), its lines and the
// workstation's copy of them gone, every batch they named recomputed.
struct AdjDeleted {
    int lines = 0;
    int stamp = 0;  // the document's stamp after the delete
};
AdjDeleted RemoveAdjDocument(const Db& db, const QString& billno, std::optional<int> stamp,
                             const QString& computer, const QString& token = QString());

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
