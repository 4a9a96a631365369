#pragma once
// The local staging files that report templates read: one in the application
// folder (gTempConn) and one per installation code in its company folder.
#include <QString>

#include "db/database.h"

// Path of the application folder's staging file.
QString StagingFilePath();
// Path of the per-installation copy of gInstDir.
QString InstStagingFilePath();
// Path of the per-installation copy of instDir under appFolder.
QString InstStagingFilePath(const QString& appFolder, const QString& instDir);

// Opens gTempConn on the application folder's staging file, making the file
// and its tables when missing (the program ships without one).
void OpenTempConnection();
// gTempConn, opened first when it never was; an invalid Db when the file
// cannot be opened, for a caller that can do without its staging.
Db StagingConnection();
// Makes sure the per-installation copy exists with LOCALSALE, LOCALSLD and
// SERV; an existing copy is left alone. gTempConn is not touched.
void CheckInstTempDb();
// The same for the given folder and code, leaving the open company's context
// alone (safe off the screen's thread).
void CheckInstTempDb(const QString& appFolder, const QString& instDir);
// CheckInstTempDb, then the application folder's staging tables.
void CheckTempDb();
// "True" when the file gTempConn points at has the table (any case).
QString TempTableExists(const QString& table);
