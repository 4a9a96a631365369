#include "schema/schema_engine.h"

#include <QHash>
#include <QSet>

#include "shell/dialect.h"

namespace schema {

namespace {

using ColumnMap = QHash<QString, QStringList>;  // lower-case table -> columns

ColumnMap readColumns(const Db& db) {
    ColumnMap out;
    QSqlQuery q = db.exec(dialect::allColumnsSql(db.engine()));
    while (q.next()) out[q.value(0).toString().toLower()] << q.value(1).toString();
    return out;
}

// Tables and views without columns (an empty view list) still count as present.
QSet<QString> readTableNames(const Db& db) {
    QSet<QString> out;
    for (const QString& t : db.tables()) out.insert(t.toLower());
    return out;
}

bool containsCi(const QStringList& list, const QString& name) {
    for (const QString& s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

struct Plan {
    std::vector<const Table*> create;
    std::vector<std::pair<const Table*, std::vector<const Column*>>> extend;
};

Plan makePlan(const Db& db, const std::vector<Table>& tables) {
    Plan p;
    const ColumnMap cols = readColumns(db);
    const QSet<QString> names = readTableNames(db);
    for (const Table& t : tables) {
        const QString key = t.name.toLower();
        if (!names.contains(key)) {
            p.create.push_back(&t);
            continue;
        }
        std::vector<const Column*> missing;
        const QStringList have = cols.value(key);
        for (const Column& c : t.columns)
            if (!containsCi(have, c.name)) missing.push_back(&c);
        if (!missing.empty()) p.extend.emplace_back(&t, std::move(missing));
    }
    return p;
}

// SQLite cannot add an identity column: the table is rebuilt with its own
// columns kept as they are and the missing ones appended; existing rows are
// numbered in their stored order.
void rebuildSqliteTable(const Db& db, const Table& t, const std::vector<const Column*>& missing) {
    QStringList defs, names;
    QSqlQuery q = db.exec(QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?) "
                                         "ORDER BY cid"),
                          {t.name});
    while (q.next()) {
        const QString name = q.value(0).toString();
        QString type = q.value(1).toString();
        const QString upper = type.toUpper();
        if (upper.contains(QLatin1String("CHAR")) || upper.contains(QLatin1String("TEXT")) ||
            upper.contains(QLatin1String("CLOB")))
            type += QStringLiteral(" COLLATE NOCASE");
        QString def = name + QLatin1Char(' ') + type;
        if (q.value(2).toInt() != 0) def += QStringLiteral(" NOT NULL");
        if (!q.value(3).isNull()) def += QStringLiteral(" DEFAULT ") + q.value(3).toString();
        defs << def;
        names << name;
    }
    for (const Column* c : missing) defs << columnDdl(*c, db.engine());
    const QString tmp = t.name + QStringLiteral("_rebuild");
    db.execDdl(QStringLiteral("CREATE TABLE %1 (%2)").arg(tmp, defs.join(QStringLiteral(", "))));
    const QString list = names.join(QStringLiteral(", "));
    db.execDdl(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid").arg(tmp, list, t.name));
    db.execDdl(QStringLiteral("DROP TABLE %1").arg(t.name));
    db.execDdl(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tmp, t.name));
}

void addColumns(const Db& db, const Table& t, const std::vector<const Column*>& missing) {
    bool identity = false;
    for (const Column* c : missing) identity |= c->type == ColType::Identity;
    if (identity && db.engine() == Engine::SQLite) {
        rebuildSqliteTable(db, t, missing);
        return;
    }
    for (const Column* c : missing) {
        const QString ddl = c->type == ColType::Identity
                                ? c->name + QLatin1Char(' ') + dialect::addedIdentityType(db.engine())
                                : columnDdl(*c, db.engine());
        db.execDdl(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, ddl));
    }
}

EnsureReport reportOf(const Plan& p) {
    EnsureReport r;
    for (const Table* t : p.create) r.createdTables << t->name;
    for (const auto& [t, cols] : p.extend)
        for (const Column* c : cols) r.addedColumns << t->name + QLatin1Char('.') + c->name;
    return r;
}

}  // namespace

EnsureReport PlanTables(const Db& db, const std::vector<Table>& tables) {
    return reportOf(makePlan(db, tables));
}

EnsureReport EnsureTables(const Db& db, const std::vector<Table>& tables) {
    const Plan p = makePlan(db, tables);
    EnsureReport r = reportOf(p);
    if (!r.changed()) return r;
    UnitOfWork uow(db);
    for (const Table* t : p.create) db.execDdl(createTableDdl(*t, db.engine()));
    for (const auto& [t, cols] : p.extend) addColumns(db, *t, cols);
    uow.commit();
    return r;
}

EnsureReport EnsureStore(const Db& db, Store store) { return EnsureTables(db, tablesOf(store)); }

void CreateMainTables(const Db& db) {
    UnitOfWork uow(db);
    for (const Table& t : tablesOf(Store::Main)) db.execDdl(createTableDdl(t, db.engine()));
    db.exec(QStringLiteral("INSERT INTO SCHEMAINFO (ITEM, VERSION) VALUES (?, ?)"),
            {QStringLiteral("LAYOUT"), kLayoutVersion});
    uow.commit();
}

void CreateCompanyTables(const Db& db) { EnsureStore(db, Store::Company); }

}  // namespace schema
