/*
 * Remembers the settings each copy connection was opened with, closes one whose settings have
 * changed since, lets the import or export binding reopen it, and notes what is open afterwards.
 */
#include "exchange/copy_pair_binding.h"

#include <QHash>

#include "db/app_context.h"

namespace {

// The settings each copy connection was opened with, by connection name.
QHash<QString, QStringList>& BoundCopySettings() {
    static QHash<QString, QStringList> bound;
    return bound;
}

void ForgetStaleCopyConnection(SyncConnection& conn) {
    if (!conn.open()) return;
    const QString name = conn.db.connectionName();
    // A connection never noted compares as an empty list, so it is closed unless its side's
    // settings are empty too.
    if (BoundCopySettings().value(name) == CopySideSettings(conn.side)) return;
    conn.db.close();
    conn.side = CopySide::None;
}

void NoteCopyConnection(const SyncConnection& conn) {
    if (conn.open())
        BoundCopySettings().insert(conn.db.connectionName(), CopySideSettings(conn.side));
}

}  // namespace

QStringList CopySideSettings(CopySide side) {
    switch (side) {
        case CopySide::Server:
            return QStringList(gSqlTxt) << gCompanyConnStr;
        case CopySide::Local:
            return gSqlLocalTxt;
        case CopySide::None:
            break;
    }
    return {};
}

void BindCopyPair(bool exportToLocal) {
    for (SyncConnection* c : {&gSyncSourceConn, &gSyncTargetConn}) ForgetStaleCopyConnection(*c);
    try {
        if (exportToLocal)
            BindExportConnections();
        else
            BindImportConnections();
    } catch (...) {
        // One connection may be bound before the other throws; noting it lets the next call keep
        // it instead of reopening it.
        for (SyncConnection* c : {&gSyncSourceConn, &gSyncTargetConn}) NoteCopyConnection(*c);
        throw;
    }
    for (SyncConnection* c : {&gSyncSourceConn, &gSyncTargetConn}) NoteCopyConnection(*c);
}
