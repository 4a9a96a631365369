#pragma once
// The copy rule between two databases of the company layout: each table step
// inserts the source rows that the destination lacks (matched by SYNID) in one
// transaction, then logs the step in the source's SYNCTBL. The routines that
// run the steps over the fixed table lists are in copy_tables.h.
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

#include "db/database.h"

// The two bars and the cancel flag of the screen that runs a copy. The engine
// calls it between chunks; it never sees a widget.
class CopyProgress {
public:
    virtual ~CopyProgress() = default;
    // Table bar: one step per table of a routine, out of max.
    virtual void tableBar(int value, int max) = 0;
    // Row bar: source rows read of the table in hand, out of max.
    virtual void rowBar(int value, int max) = 0;
    // Read between chunks: true stops the run after the chunk in hand, whose
    // table then keeps nothing of this run.
    virtual bool cancelled() { return false; }
};

// A progress that shows nothing and never cancels.
class NoCopyProgress : public CopyProgress {
public:
    void tableBar(int, int) override {}
    void rowBar(int, int) override {}
};

// Called after every chunk written to the destination, inside the step's
// transaction; it may throw (the step then rolls back) or end the process.
class CopyObserver {
public:
    virtual ~CopyObserver() = default;
    virtual void afterChunk(const QString& table, int chunkNo) = 0;
};

// What one table step did.
struct TableCopyResult {
    QString table;
    QString logName;
    int read = 0;               // candidate rows read from the source
    int copied = 0;             // rows inserted into the destination
    int alreadyThere = 0;       // rows the destination had (by SYNID)
    int heldByKey = 0;          // rows refused: another destination row holds their key
    QStringList heldDocuments;  // "Sale S/S00009": document numbers among them
    QString missingIn;          // "source" or "destination": the table does not exist there
    bool logged = false;        // a SYNCTBL row was written for it
    bool skipped = false;       // the step ended before reading rows (log of today, no table)
};

struct CopyReport {
    std::vector<TableCopyResult> tables;
    bool cancelled = false;  // the run stopped at the operator's Cancel
    // The step of that table, or nullptr.
    const TableCopyResult* find(const QString& table) const;
    // Lines for the operator: tables not in a database, rows held by key (with
    // their document numbers). Empty when there is nothing to tell.
    QStringList lines() const;
};

// Which source rows a table step considers.
enum class CopyRows {
    DateWindow,  // dateColumn from From to Upto, both included
    OnceADay,    // every row, unless the source logged the table today
    WholeTable,  // every row
};

// Particulars of a step.
enum CopyFlag : unsigned {
    kCopyPlain = 0,
    // Rows are counted for the row bar only: never read, inserted or logged.
    kCountOnly = 1u << 0,
    // The list's first column ID is the row's key: SYNID takes it, and rows
    // are read by (ID, IID), so rows sharing an ID give one copy.
    kKeyIsListedId = 1u << 1,
    // Logged at every run, also without rows, after the table bar moved.
    kLogEveryRun = 1u << 2,
    // The destination's card numbers are masked in the step's transaction:
    // a source of an older layout holds them whole.
    kMasksCardNumbers = 1u << 3,
    // A workstation's working copy of a stored document's rows (WorkCopy) is
    // not copied: the copy's columns leave its workstation behind, and the
    // destination would hold the document's rows twice.
    kLeavesWorkCopies = 1u << 4,
};

// One table of a copy list. Names are the catalogue's (case does not matter);
// columns are comma separated, in the list's order, SYNID not among them.
struct CopySpec {
    const char* table;
    const char* logName;  // SYNCTBL.TBLNAME; empty for a step never logged
    CopyRows rows;
    const char* dateColumn;  // DateWindow only
    const char* columns;
    unsigned flags = kCopyPlain;
    // Columns that make a document number in the report ("SR,Billno" gives
    // "S/S00009"); empty: rows held by key are counted only.
    const char* documentColumns = "";
    // The code column of a master without a unique index on it: a row whose
    // code the destination holds is counted as held by key, not copied.
    const char* heldKey = "";
};

// The state of a routine's run that its steps share.
struct CopyRun {
    CopyRun(CopyProgress& p, CopyReport& r) : progress(p), report(r) {}
    CopyProgress& progress;
    CopyReport& report;
    CopyObserver* observer = nullptr;
    // Today's date for the log and the once-a-day test.
    QDate today;
    int tableValue = 0;     // the table bar
    int rowMax = 0;         // the row bar's maximum, kept by a step without rows
    bool lastStep = false;  // the row bar keeps its value after the last step
    // Tables of each side (lower case), read once per routine; empty: asked per step.
    QSet<QString> sourceTables;
    QSet<QString> destinationTables;
};

// The table bar's fixed maximum, whatever the number of steps.
inline constexpr int kCopyTableBarMax = 65;

// One table step: adds the missing rows of spec.table from source to
// destination (one transaction on the destination, under the step's lock),
// then logs the step in the source. Records the step in run.report and moves
// the table bar. Sets run.report.cancelled and writes nothing of the table when
// the operator cancels. Throws DbError on a failure; the table then keeps
// nothing of this run and gets no log row.
void CopyTableStep(const Db& source, const Db& destination, const CopySpec& spec, const QDate& from,
                   const QDate& upto, CopyRun& run);

// Short date form of the log's SYNDT: "dd/MM/yyyy HH:mm:ss".
QString CopyLogMoment(const QDateTime& moment);
