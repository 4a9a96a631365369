#pragma once
// Statements recorded while a path runs, and the lines of their plans that
// read a big table whole (no index the engine can use), on either engine.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QStringList>

#include "db/database.h"

namespace plan_check {

struct Ran {
    QString sql;
    QVariantList params;
};

// Records what runs while it lives.
struct StatementLog {
    QList<Ran> ran;
    StatementLog() {
        Db::setStatementObserver(
            [this](const QString& sql, const QVariantList& params) { ran.append({sql, params}); });
    }
    ~StatementLog() { Db::setStatementObserver(nullptr); }
    QList<Ran> stop() {
        Db::setStatementObserver(nullptr);
        return ran;
    }
};

// SQLite: the plan's lines that read one of the big tables without an index
// ("SCAN Product", where an index read says "USING ... INDEX").
inline QStringList sqliteFullScans(const Db& db, const Ran& r, const QRegularExpression& big) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + r.sql, r.params);
    static const QRegularExpression scan(QStringLiteral("^SCAN (TABLE )?(\\w+)"));
    while (q.next()) {
        const QString detail = q.value(3).toString();
        const auto m = scan.match(detail);
        if (m.hasMatch() && big.match(m.captured(2)).hasMatch() &&
            !detail.contains(QLatin1String("USING")))
            out << detail;
    }
    return out;
}

// The statement with PostgreSQL's numbered parameters ($1 ...).
inline QString numbered(const QString& sql) {
    QString out;
    int n = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            out += QStringLiteral("$%1").arg(++n);
        else
            out += c;
    }
    return out;
}

// PostgreSQL, with sequential scans priced out: a plan that still reads a big
// table sequentially has no index it can use. The values go to EXECUTE as the
// driver formats them for its own prepared statements.
inline QStringList pgFullScans(const Db& db, const Ran& r, const QRegularExpression& big) {
    QSqlDatabase h = db.handle();
    QSqlQuery q(h);
    EXPECT_TRUE(q.exec(QStringLiteral("PREPARE plan_check AS ") + numbered(r.sql)))
        << q.lastError().text().toStdString() << " " << r.sql.toStdString();
    QStringList values;
    for (const QVariant& v : r.params) {
        QSqlField f(QString(), v.metaType());
        f.setValue(v);
        values << h.driver()->formatValue(f);
    }
    QStringList out;
    const QString explain = values.isEmpty()
                                ? QStringLiteral("EXPLAIN EXECUTE plan_check")
                                : QStringLiteral("EXPLAIN EXECUTE plan_check(%1)").arg(values.join(QLatin1Char(',')));
    EXPECT_TRUE(q.exec(explain)) << q.lastError().text().toStdString();
    static const QRegularExpression scan(QStringLiteral("Seq Scan on (\\w+)"));
    while (q.next()) {
        const QString line = q.value(0).toString();
        const auto m = scan.match(line);
        if (m.hasMatch() && big.match(m.captured(1)).hasMatch()) out << line.trimmed();
    }
    q.exec(QStringLiteral("DEALLOCATE plan_check"));
    return out;
}

// Every recorded statement on a big table, with the lines of its plan that
// read such a table whole; `explained` counts the statements looked at.
inline QStringList fullScans(const Db& db, const QList<Ran>& ran, const QRegularExpression& big,
                             int& explained) {
    QStringList out;
    if (db.isPg()) QSqlQuery(db.handle()).exec(QStringLiteral("SET enable_seqscan = off"));
    for (const Ran& r : ran) {
        if (!big.match(r.sql).hasMatch()) continue;
        ++explained;
        for (const QString& line : db.isPg() ? pgFullScans(db, r, big) : sqliteFullScans(db, r, big))
            out << line + QStringLiteral("  <- ") + r.sql;
    }
    if (db.isPg()) QSqlQuery(db.handle()).exec(QStringLiteral("RESET enable_seqscan"));
    return out;
}

}  // namespace plan_check
