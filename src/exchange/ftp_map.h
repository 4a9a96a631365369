#pragma once
// The map of the installation's companies to their local databases (FTPMAP
// of the main database), one row per installation code.
#include <QList>
#include <QString>

#include "db/database.h"

// One grid row: the company, its installation code, its server database, the
// local database typed, and its financial year as DateForSql text.
struct FtpMapRow {
    QString company, instDir, ftpDatabase, localDatabase, bookFrom, bookUpto;
};

struct FtpMapGrid {
    QList<FtpMapRow> rows;
    bool useLocalMasters = false;  // mActive of the last company with a map row
};

// One row per MComp company, in row order, with its map row's local database.
FtpMapGrid LoadFtpMapGrid(const Db& mainDb);

// In one action under the map's lock: per row, the map rows of its
// installation code rewritten, or one inserted; mActive "1" or "0" on each.
void SaveFtpMap(const Db& mainDb, const QList<FtpMapRow>& rows, bool useLocalMasters);
