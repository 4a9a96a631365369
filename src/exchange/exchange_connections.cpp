/*
 * Turns the lines of a settings file into an open connection, and rewords a DbError on the way so
 * that the operator reads which file it concerns.
 */
#include "exchange/exchange_connections.h"

#include "db/app_context.h"
#include "shell/connection_settings.h"

Db OpenExchangeDatabase(const QStringList& lines, const QString& fileName, const QString& connectionName) {
    ServerSettings s;
    try {
        s = SettingsFromLines(gAppFolder, lines);
    } catch (const DbError& e) {
        // The settings reader speaks of Sql.txt; this file is another one.
        QString text = e.text();
        text.replace(QStringLiteral("Sql.txt"), fileName);
        throw DbError(text, e.sqlState());
    }
    try {
        return OpenDatabase(s, s.mainDb, connectionName);
    } catch (const DbError& e) {
        // The database name is known only once the lines are parsed; the SQL state passes through
        // unchanged.
        throw DbError(QStringLiteral("%1 (the database \"%2\" of %3)").arg(e.text(), s.mainDb, fileName),
                      e.sqlState());
    }
}
