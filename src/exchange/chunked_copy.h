#pragma once
// The one routine that moves rows of a table from one database into another
// of the same layout, for every copy between databases.
//
// Shape: the source is read in keyset chunks (WHERE key > last ORDER BY key
// LIMIT n, never OFFSET), one chunk in memory at a time. For each chunk the
// destination rows that match it are found in one query, and the rows the
// plan writes are sent as multi-row INSERT ... ON CONFLICT DO NOTHING
// RETURNING statements, values bound and typed after the catalogue. Two
// things are parameters of a plan:
//   - the match rule: how a destination row stands for a source row. Built:
//     BySynid, the destination's SYNID equals the source's key, rows found are
//     left as they are and the others inserted with SYNID = key.
//     ByKey, the destination row whose matchColumns hold the source row's
//     values (trimmed, without letter case) stands for it: rows found get the
//     updateColumns in one UPDATE per chunk, the others are inserted with the
//     columns (SYNID untouched: the databases are not copies of each other).
//     Append, every source row is inserted as it stands into a destination
//     the caller emptied: the columns (SYNID among them when listed) go
//     across, the identity is the destination's own, and a row the
//     destination refuses fails the copy rather than being left out.
//   - the written columns: the list of columns copied, by the catalogue's
//     names, the same on both sides.
// Transactions and locks belong to the caller: run it inside the caller's
// unit of work on the destination.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "db/database.h"

struct ChunkedCopyPlan {
    enum class Match { BySynid, ByKey, Append };

    QString table;        // catalogue name, the same in both databases
    QStringList columns;  // columns written, in order (SYNID not among them)
    Match match = Match::BySynid;
    // Source rows considered: a condition over the table's columns with its
    // bound values (empty: every row).
    QString sourceWhere;
    QVariantList sourceParams;
    // Keyset order of the source: the key (its value is the row's SYNID in the
    // destination) and an optional tie column for keys that repeat.
    QString keyColumn = QStringLiteral("id");
    QString tieColumn;
    // Columns read with each row to name a row the destination refused.
    QStringList describeColumns;
    // A code column of a table without a unique index on it: a row whose code
    // a destination row holds (trimmed, any letter case) is refused like a row
    // a unique index refuses. Empty: none.
    QString heldKeyColumn;
    int chunkRows = 1000;  // rows read per chunk

    // ByKey only. keyColumn is then the source's row identity ("id").
    QStringList matchColumns;   // e.g. {ICode} or {ICode, Bhno}
    QStringList updateColumns;  // set on a found row from the source row (empty: left as it is)
    // Values every inserted row gets for columns not copied (OpQty 0, ...).
    QList<QPair<QString, QVariant>> insertValues;
    QString destinationIdColumn = QStringLiteral("id");
    bool keepInsertedKeys = false;  // fill ChunkedCopyResult::insertedKeys

    // Append only: may change a source row before it is written. The row
    // holds the key first, then the columns in order.
    std::function<void(QVariantList& row)> adjustRow;
    // The columns adjustRow reads or sets besides the key; the others may
    // be left out of the row it is given. Empty: every column.
    QStringList adjustColumns;
};

struct ChunkedCopyResult {
    int read = 0;
    int inserted = 0;
    int matched = 0;          // found in the destination by the match rule
    int refused = 0;          // not inserted: a unique key of the destination holds it
    QStringList refusedRows;  // describeColumns of each refused row, "/" between
    int chunks = 0;
    bool stopped = false;  // the hooks asked to stop
    int updated = 0;       // ByKey: found rows written
    // ByKey with keepInsertedKeys: the matchColumns of each inserted row, as the source holds them.
    QList<QStringList> insertedKeys;
};

struct ChunkedCopyHooks {
    // After each chunk is written, with the rows read so far and the chunk's
    // number (1 first); may throw. Returns false to stop before the next chunk.
    std::function<bool(int rowsRead, int chunkNo)> afterChunk;
};

// Runs the plan. Throws DbError on a failed statement and when a column of the
// plan is not in the catalogue's table.
ChunkedCopyResult CopyChunked(const Db& source, const Db& destination, const ChunkedCopyPlan& plan,
                              const ChunkedCopyHooks& hooks = {});

// Rows per INSERT statement for a number of bound values per row, so that one
// statement stays within what the engine takes (dialect::valuesPerStatement).
int RowsPerInsert(Engine e, int valuesPerRow, int wanted);
