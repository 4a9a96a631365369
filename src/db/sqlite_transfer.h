#pragma once
// Rows moved from one SQLite connection into another through the engine's
// own values: read by one statement, written by a one-row INSERT prepared
// once, no value turned into Qt's and back on the way. A copy of a year's
// masters spends most of its time there otherwise (and a statement of
// thousands of values costs the driver more per value than one of a row).
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

#include "db/database.h"

struct sqlite3_stmt;

// One row of the read, as the engine holds it.
class SqliteSourceRow {
public:
    enum class Kind { Null, Integer, Float, Text, Blob };
    explicit SqliteSourceRow(sqlite3_stmt* stmt) : stmt_(stmt) {}
    Kind kind(int column) const;
    // The value as the data layer reads it, but Null as an invalid QVariant.
    QVariant value(int column) const;
    // A Text value's UTF-8 bytes and their length.
    const char* utf8(int column, int* length) const;

private:
    sqlite3_stmt* stmt_;
};

struct SqliteTransfer {
    QString selectSql;
    QVariantList selectParams;
    // One row, one "?" per value; value i is the read's column firstValue + i
    // unless the row's fix replaces it.
    QString insertSql;
    int firstValue = 0;
    int values = 0;
    // May set replace[i] (its size is values) to a value bound instead of
    // the read's; a value it leaves invalid goes across as stored.
    std::function<void(const SqliteSourceRow& row, std::vector<QVariant>& replace,
                       std::vector<bool>& replaced)>
        fix;
};

// The data layer's bookkeeping for statements run on a connection's own
// engine handle: counted and shown to the statement observer as the others
// (TransferObserved: whether one looks, so that values are made only for
// it), and a failure dooms the action open on the connection.
bool TransferObserved();
void NoteTransferStatement(const Db& db, const QString& sql, const QVariantList& params);
DbError TransferFailed(const Db& db, const QString& text, const QString& code);

// Runs the transfer; both connections SQLite, inside the caller's
// transactions. Returns the rows written and, in lastKey, column 0 of the
// last row read (untouched when none). Throws DbError on a failed statement
// (the destination's action is doomed) and on a value that is not a number.
int RunSqliteTransfer(const Db& source, const Db& destination, const SqliteTransfer& t,
                      QVariant* lastKey);
