#include "db/read_transaction.h"

#include <QSqlError>
#include <QSqlQuery>

ReadTransaction::ReadTransaction(const Db& db) : db_(db) {
    // SQLite's deferred BEGIN takes no lock: the first read fixes the snapshot.
    const QString begin = db_.isPg() ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                     : QStringLiteral("BEGIN");
    QSqlQuery q(db_.handle());
    if (!q.exec(begin)) throw DbError(q.lastError().text(), q.lastError().nativeErrorCode());
    open_ = true;
}

ReadTransaction::~ReadTransaction() {
    if (!open_) return;
    QSqlDatabase h = QSqlDatabase::database(db_.connectionName(), false);
    if (h.isOpen()) QSqlQuery(h).exec(QStringLiteral("ROLLBACK"));
}
