#pragma once
// The head office's map of company databases (MAPDATABASE on the main
// database): at most three rows, one of them the master of the item copy.
#include <QList>
#include <QString>
#include <QStringList>

#include "db/database.h"

struct MapRow {
    qlonglong id = 0;
    QString company, instDir, database, server, user, password, serverType, fy, shortName;
    bool master = false;
};

enum class MapRowOrder { AsStored, ByDatabase };
QList<MapRow> ReadMappedRows(const Db& main, MapRowOrder order);

// The settings lines OpenExchangeDatabase takes for a row: server ("sqlite":
// Data/<database>.sqlite of the application folder), database, user,
// password, server type ("Local": the operating-system login).
QStringList MapSettingsLines(const MapRow& row);

// Shown for a stored password in lists.
inline const QString kMaskedPassword = QStringLiteral("****");

// A company of the installation, as the map's Select takes it.
struct MapCompany {
    QString company, contact, bookFrom, bookUpto, mobile;  // dates "yyyy-MM-dd"
    QString instDir, database;
};
QList<MapCompany> ReadMapCompanies(const Db& main);
// "2024-2025" from the book dates as the list shows them.
QString MapFinancialYear(const QString& bookFrom, const QString& bookUpto);

enum class MapField { None, Server, Database, User, Password, ServerMode, ShortName };
struct MapSaveResult {
    bool saved = false;
    QString message;  // the refusal
    MapField focus = MapField::None;
};
// Inserts the row (editId 0) or updates the row of that id: the checks in
// order, then the write, in one transaction under the map's lock. An update
// keeps the row's INSTDIR, and its password when keepPassword.
MapSaveResult SaveMapping(const Db& main, const MapRow& row, qlonglong editId, bool keepPassword);
void DeleteMapping(const Db& main, qlonglong id);
