#pragma once
// The two copy routines over their fixed table lists, and the two connections
// the copy screen binds to a pair of databases.
#include <QDate>
#include <array>

#include "exchange/table_copy.h"

// The transaction tables, in their copy order.
extern const std::array<CopySpec, 23> kTransactionCopySpecs;
// The master tables, in their copy order.
extern const std::array<CopySpec, 24> kMasterCopySpecs;

// Copies the transaction tables from source into destination. Fills report
// (appends a step per table); stops when the operator cancels
// (report.cancelled); throws DbError on a failure, the tables before it kept.
void SyncTransactions(const Db& source, const Db& destination, CopyProgress& progress,
                      const QDate& from, const QDate& upto, CopyReport& report,
                      CopyObserver* observer = nullptr);
// Copies the master tables; From and Upto are accepted and not used.
void SyncMasters(const Db& source, const Db& destination, CopyProgress& progress, const QDate& from,
                 const QDate& upto, CopyReport& report, CopyObserver* observer = nullptr);

// --- The copy connections ----------------------------------------------------
// The two databases a copy runs between: the current company's database on the
// server of Sql.txt, and the local database of Sqllocal.txt.
enum class CopySide { None, Server, Local };

// A copy connection and the database it is bound to.
struct SyncConnection {
    Db db;
    CopySide side = CopySide::None;
    bool open() const { return db.valid() && side != CopySide::None && db.isOpen(); }
};

// The source and the destination of the copy screen's Start; they stay open
// when the screen closes.
extern SyncConnection gSyncSourceConn;
extern SyncConnection gSyncTargetConn;
inline const QString kSyncSourceConnName = QStringLiteral("gSyncSourceConn");
inline const QString kSyncTargetConnName = QStringLiteral("gSyncTargetConn");

// Opens the database of a side under connectionName: Server the company
// database (gCompanyConnStr) on the server of gSqlTxt, Local the database of
// gSqlLocalTxt. Throws DbError naming the settings file.
Db OpenCopyDatabase(CopySide side, const QString& connectionName);
// Binds a copy connection to a side: a closed one is opened, one open on the
// other side is closed and opened again, one open on that side is kept.
void BindSyncConnection(SyncConnection& conn, const QString& connectionName, CopySide side);
// Export: server to local. Import: local to server (the destination bound
// first). Throws DbError; a connection bound before the failing one stays.
void BindExportConnections();
void BindImportConnections();
// Without Sqllocal.txt in the application folder: does nothing. Otherwise
// reads it into gSqlLocalTxt and binds local as source, server as destination.
void OpenSyncConnections();
// Both copy connections are bound and open.
bool SyncConnectionsBound();
