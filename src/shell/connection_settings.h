#pragma once
// The settings files of the application folder and the databases they name.
#include <QString>
#include <QStringList>

#include "db/database.h"

// Reads a settings file into holder (line 1 in holder[0]); lines already read
// stay when a later line fails. Throws when the file cannot be read.
int ReadSettingsLines(const QString& path, QStringList& holder);  // lines read
// Sql.txt into gSqlTxt; sets gSqlTxtRead to "YES" once a line was read.
void ReadSqlTxt(const QString& path);
// Reads lines 6 and 7 of Sql.txt (the login typed SQL runs as, and its
// password) into gSqlTxt again when the file last read by ReadSqlTxt has
// changed since, so that a reader login set up while the program runs is
// used without a restart; the other lines need one. True when it read them.
bool RereadSqlTxtReaderLines();
void ReadSqlLocalTxt(const QString& path);
void ReadFtpTxt(const QString& path);

// The engine and server named by Sql.txt lines: line 1 "sqlite" or empty for
// the embedded engine, else a PostgreSQL host[:port] ("[::1]:5433" for an
// IPv6 address with a port, "::1" alone for the default port); line 2 the
// main database; lines 3 and 4 user and password; line 5 exactly "Local" for
// the operating-system login. A line 1 that cannot be read so is refused.
ServerSettings SettingsFromLines(const QString& appFolder, const QStringList& lines);
// The same from gSqlTxt and gAppFolder.
ServerSettings CurrentServerSettings();

// Makes sure the main database exists, asking before creating it, and leaves
// gMainConn open on it when it exists or was created with its tables; a
// failed creation leaves nothing behind. Returns true when it created the
// database.
bool CheckMainDatabase(const QString& name);
// Opens gMainConn on the main database (after CheckMainDatabase).
void OpenMainConnection();
// Makes sure a company database exists (asking before creating it), opens
// gCompanyConn on it and brings its tables up to date. Throws when the
// database is missing after the question.
void OpenCompanyDatabase(const QString& name);

// Existence tests on the main database, answering "True" or "False".
QString TableExists(const QString& table);
QString FieldExists(const QString& table, const QString& column);

// The question asked before a database is created.
QString CreateDatabaseQuestion(const QString& name);

// The settings lines of a mapped database (MAPDATABASE): server ("sqlite":
// Data/<database>.sqlite of the application folder, else a PostgreSQL
// host[:port]), database, user, password, server type ("Local": the
// operating-system login), as Sql.txt holds them.
QStringList MappedSettingsLines(const QString& server, const QString& database, const QString& user,
                                const QString& password, const QString& serverType);
// Opens the database of such lines; a missing database is refused.
Db OpenMappedDatabase(const QStringList& lines, const QString& connectionName);
// Slot k (1..3) of the mapped databases: its connection, settings and short name.
Db& MappedSlotConn(int k);
QStringList& MappedSlotSettings(int k);
// Fills the three slots from MAPDATABASE (gMainConn), in database name order;
// a slot without a row is cleared and its connection closed.
void ConnectMappedDatabases();
// Opens gMapConn1 on the master database (MASTERSERVER 1). Throws DbError when
// there is none or it cannot be reached.
void ConnectMasterServer();
// The connection of a slot in use, opened on first use. Throws DbError.
Db OpenMappedSlot(int k);
