#include "schema/schema_engine.h"

#include <QHash>
#include <QSet>

#include "db/dialect.h"

namespace schema {

namespace {

using ColumnMap = QHash<QString, QStringList>;  // lower-case table -> columns

// Held while a database's schema is brought up to date, so that two
// workstations opening an older database at once do not both change it.
const QString kSchemaLock = QStringLiteral("schema");

const QString kLayoutTable = QStringLiteral("SCHEMAINFO");
const QString kLayoutItem = QStringLiteral("LAYOUT");

bool keepsLayout(Store store) { return findTable(store, kLayoutTable) != nullptr; }

// Refuses a database that a newer program has laid out; gives the version.
int checkedLayout(const Db& db, Store store) {
    if (!keepsLayout(store)) return kLayoutVersion;
    const int stored = StoredLayoutVersion(db);
    if (stored > kLayoutVersion) throw LayoutTooNew(db.recordedName(), stored, kLayoutVersion);
    return stored;
}

// Later layout changes that adding columns cannot make go before this.
void writeLayout(const Db& db) {
    if (db.execCount(QStringLiteral("UPDATE SCHEMAINFO SET VERSION = ? WHERE ITEM = ?"),
                     {kLayoutVersion, kLayoutItem}) == 0)
        db.exec(QStringLiteral("INSERT INTO SCHEMAINFO (ITEM, VERSION) VALUES (?, ?)"),
                {kLayoutItem, kLayoutVersion});
}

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

QSet<QString> readLowerNames(const Db& db, const QString& sql) {
    QSet<QString> out;
    QSqlQuery q = db.exec(sql);
    while (q.next()) out.insert(q.value(0).toString().toLower());
    return out;
}

QSet<QString> readIndexNames(const Db& db) {
    return readLowerNames(
        db, db.isPg() ? QStringLiteral("SELECT indexname FROM pg_indexes "
                                       "WHERE schemaname = current_schema()")
                      : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
}

QSet<QString> readViewNames(const Db& db) {
    return readLowerNames(
        db, db.isPg() ? QStringLiteral("SELECT table_name FROM information_schema.views "
                                       "WHERE table_schema = current_schema()")
                      : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
}

bool containsCi(const QStringList& list, const QString& name) {
    for (const QString& s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

struct Plan {
    std::vector<const Table*> create;
    std::vector<std::pair<const Table*, std::vector<const Column*>>> extend;
    bool tablesChange() const { return !create.empty() || !extend.empty(); }
};

Plan makePlan(const std::vector<Table>& tables, const ColumnMap& cols, const QSet<QString>& names) {
    Plan p;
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

Plan makePlan(const Db& db, const std::vector<Table>& tables) {
    return makePlan(tables, readColumns(db), readTableNames(db));
}

// SQLite cannot add an identity column: the table is rebuilt with its own
// columns kept as they are and the missing ones appended; existing rows are
// numbered in their stored order. The table's indexes go with it; the caller
// makes the catalogue's again.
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

void applyTables(const Db& db, const Plan& p) {
    for (const Table* t : p.create) db.execDdl(createTableDdl(*t, db.engine()));
    for (const auto& [t, cols] : p.extend) addColumns(db, *t, cols);
}

void addTableReport(EnsureReport& r, const Plan& p) {
    for (const Table* t : p.create) r.createdTables << t->name;
    for (const auto& [t, cols] : p.extend)
        for (const Column* c : cols) r.addedColumns << t->name + QLatin1Char('.') + c->name;
}

// --- indexes, views and starting rows -----------------------------------------

// Does a unique index's key repeat among the rows? Rows with a Null part
// never clash.
bool keyRepeats(const Db& db, const Index& ix) {
    const QString cols = ix.columns.join(QStringLiteral(", "));
    QStringList notNull;
    for (const QString& c : ix.columns) notNull << c + QStringLiteral(" IS NOT NULL");
    return db
        .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 GROUP BY %3 HAVING COUNT(*) > 1 LIMIT 1")
                    .arg(ix.table, notNull.join(QStringLiteral(" AND ")), cols))
        .isValid();
}

struct IndexPlan {
    std::vector<const Index*> create;
    QStringList skipped;
};

// Missing indexes of the store. A table about to be created, or one that
// still lacks a key column (added empty), cannot repeat a key.
IndexPlan planIndexes(const Db& db, const std::vector<Index>& indexes, const ColumnMap& cols,
                      const QSet<QString>& tableNames, const QSet<QString>& indexNames) {
    IndexPlan out;
    for (const Index& ix : indexes) {
        if (indexNames.contains(ix.name.toLower())) continue;
        bool filled = tableNames.contains(ix.table.toLower());
        for (const QString& c : ix.columns)
            filled = filled && containsCi(cols.value(ix.table.toLower()), c);
        if (ix.unique && filled && keyRepeats(db, ix))
            out.skipped << ix.name;
        else
            out.create.push_back(&ix);
    }
    return out;
}

void createIndex(const Db& db, const Index& ix) { db.execDdl(createIndexDdl(ix)); }

using SeedPlan = std::vector<std::pair<const SeedRows*, std::vector<const QVariantList*>>>;

QString seedKey(const QVariant& v) { return v.toString().trimmed().toLower(); }

SeedPlan planSeeds(const Db& db, const std::vector<SeedRows>& seeds, const ColumnMap& cols,
                   const QSet<QString>& tableNames) {
    SeedPlan out;
    for (const SeedRows& s : seeds) {
        QSet<QString> have;
        if (tableNames.contains(s.table.toLower()) &&
            containsCi(cols.value(s.table.toLower()), s.columns.first())) {
            QSqlQuery q =
                db.exec(QStringLiteral("SELECT %1 FROM %2").arg(s.columns.first(), s.table));
            while (q.next()) have.insert(seedKey(q.value(0)));
        }
        std::vector<const QVariantList*> missing;
        for (const QVariantList& row : s.rows)
            if (!have.contains(seedKey(row.first()))) missing.push_back(&row);
        if (!missing.empty()) out.emplace_back(&s, std::move(missing));
    }
    return out;
}

void addSeedReport(EnsureReport& r, const SeedPlan& plan) {
    for (const auto& [s, rows] : plan)
        for (const QVariantList* row : rows)
            r.seededRows << s->table + QLatin1Char('.') + row->first().toString();
}

void insertSeeds(const Db& db, const SeedPlan& plan) {
    for (const auto& [s, rows] : plan) {
        QStringList marks;
        for (int i = 0; i < s->columns.size(); ++i) marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(s->table, s->columns.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", ")));
        for (const QVariantList* row : rows) db.exec(sql, *row);
    }
}

// Drops the views that exist, the later ones first (they may read the earlier).
void dropViews(const Db& db, const std::vector<View>& views, const QSet<QString>& viewNames) {
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (viewNames.contains(it->name.toLower()))
            db.execDdl(QStringLiteral("DROP VIEW %1").arg(it->name));
}

void createView(const Db& db, const View& v) {
    db.execDdl(QStringLiteral("CREATE VIEW %1 AS %2").arg(v.name, v.select));
}

// Existing tables without the page fill the catalogue gives them (a table
// made now gets it in its CREATE TABLE). Only read where the engine has the
// setting and the store asks for it.
std::vector<const Table*> planFillFactors(const Db& db, const std::vector<Table>& tables,
                                          const QSet<QString>& names) {
    std::vector<const Table*> wanted;
    for (const Table& t : tables)
        if (names.contains(t.name.toLower()) &&
            !dialect::setFillFactorSql(db.engine(), t.name, t.fillFactor).isEmpty())
            wanted.push_back(&t);
    if (wanted.empty()) return {};
    QHash<QString, QStringList> settings;
    QSqlQuery q = db.exec(dialect::storageSettingsSql(db.engine()));
    while (q.next())
        settings.insert(q.value(0).toString().toLower(),
                        q.value(1).toString().toLower().split(QLatin1Char(',')));
    std::vector<const Table*> out;
    for (const Table* t : wanted)
        if (!settings.value(t->name.toLower()).contains(QStringLiteral("fillfactor=%1").arg(t->fillFactor)))
            out.push_back(t);
    return out;
}

void applyFillFactors(const Db& db, const std::vector<const Table*>& tables) {
    for (const Table* t : tables) db.execDdl(dialect::setFillFactorSql(db.engine(), t->name, t->fillFactor));
}

QString fillFactorReport(const Table& t) {
    return QStringLiteral("%1 fillfactor=%2").arg(t.name).arg(t.fillFactor);
}

struct StorePlan {
    Plan tables;
    std::vector<const Table*> fills;
    IndexPlan indexes;
    std::vector<const View*> views;
    SeedPlan seeds;
    std::optional<int> layoutFrom;
};

StorePlan planStore(const Db& db, Store store) {
    StorePlan p;
    if (const int stored = checkedLayout(db, store); stored < kLayoutVersion) p.layoutFrom = stored;
    const ColumnMap cols = readColumns(db);
    const QSet<QString> names = readTableNames(db);
    p.tables = makePlan(tablesOf(store), cols, names);
    p.fills = planFillFactors(db, tablesOf(store), names);
    if (!indexesOf(store).empty())
        p.indexes = planIndexes(db, indexesOf(store), cols, names, readIndexNames(db));
    for (const View& v : viewsOf(store))
        if (!names.contains(v.name.toLower())) p.views.push_back(&v);
    p.seeds = planSeeds(db, seedsOf(store), cols, names);
    return p;
}

EnsureReport reportOf(const StorePlan& p) {
    EnsureReport r;
    addTableReport(r, p.tables);
    for (const Table* t : p.fills) r.storageSet << fillFactorReport(*t);
    for (const Index* ix : p.indexes.create) r.createdIndexes << ix->name;
    r.skippedIndexes = p.indexes.skipped;
    for (const View* v : p.views) r.createdViews << v->name;
    addSeedReport(r, p.seeds);
    r.layoutFrom = p.layoutFrom;
    return r;
}

}  // namespace

LayoutTooNew::LayoutTooNew(const QString& database, int stored, int known)
    : AppError(QStringLiteral("The database \"%1\" has layout version %2, but this program knows "
                              "layout versions up to %3: it was made or updated by a newer "
                              "version of the program. Open it with that version; nothing was "
                              "changed.")
                   .arg(database)
                   .arg(stored)
                   .arg(known)),
      stored_(stored) {}

int StoredLayoutVersion(const Db& db) {
    if (!db.tableExists(kLayoutTable)) return 0;
    const QStringList cols = db.columns(kLayoutTable);
    if (!containsCi(cols, QStringLiteral("ITEM")) || !containsCi(cols, QStringLiteral("VERSION")))
        return 0;
    const QVariant v = db.scalar(
        QStringLiteral("SELECT MAX(VERSION) FROM SCHEMAINFO WHERE ITEM = ?"), {kLayoutItem});
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

EnsureReport PlanTables(const Db& db, const std::vector<Table>& tables) {
    EnsureReport r;
    addTableReport(r, makePlan(db, tables));
    return r;
}

EnsureReport EnsureTables(const Db& db, const std::vector<Table>& tables) {
    if (!PlanTables(db, tables).changed()) return {};
    UnitOfWork uow(db);
    // Another workstation may have done it meanwhile: look again under the lock.
    uow.lockSeries(kSchemaLock);
    const Plan p = makePlan(db, tables);
    EnsureReport r;
    addTableReport(r, p);
    applyTables(db, p);
    uow.commit();
    return r;
}

EnsureReport PlanStore(const Db& db, Store store) { return reportOf(planStore(db, store)); }

EnsureReport EnsureStore(const Db& db, Store store) {
    if (const EnsureReport planned = PlanStore(db, store); !planned.changed()) return planned;

    UnitOfWork uow(db);
    uow.lockSeries(kSchemaLock);
    const StorePlan p = planStore(db, store);
    EnsureReport r;
    const std::vector<View>& views = viewsOf(store);
    if (!p.tables.tablesChange()) {
        r = reportOf(p);
        applyFillFactors(db, p.fills);
        for (const Index* ix : p.indexes.create) createIndex(db, *ix);
        for (const View* v : p.views) createView(db, *v);
    } else {
        // Views read the tables: SQLite refuses to rebuild a table a view
        // reads, so they are dropped first and made again at the end.
        const QSet<QString> viewNames = readViewNames(db);
        dropViews(db, views, viewNames);
        applyTables(db, p.tables);
        addTableReport(r, p.tables);
        applyFillFactors(db, p.fills);
        for (const Table* t : p.fills) r.storageSet << fillFactorReport(*t);
        // A rebuilt table lost its indexes: look again.
        const ColumnMap cols = readColumns(db);
        const QSet<QString> names = readTableNames(db);
        const IndexPlan ixPlan = planIndexes(db, indexesOf(store), cols, names, readIndexNames(db));
        for (const Index* ix : ixPlan.create) {
            createIndex(db, *ix);
            r.createdIndexes << ix->name;
        }
        r.skippedIndexes = ixPlan.skipped;
        for (const View& v : views) {
            if (names.contains(v.name.toLower())) continue;  // another object has the name
            createView(db, v);
            if (!viewNames.contains(v.name.toLower())) r.createdViews << v.name;
        }
        addSeedReport(r, p.seeds);
        r.layoutFrom = p.layoutFrom;
    }
    insertSeeds(db, p.seeds);
    if (p.layoutFrom) writeLayout(db);
    uow.commit();
    return r;
}

void RecreateViews(const Db& db, Store store) {
    const std::vector<View>& views = viewsOf(store);
    if (views.empty()) return;
    checkedLayout(db, store);
    UnitOfWork uow(db);
    const QSet<QString> viewNames = readViewNames(db);
    dropViews(db, views, viewNames);
    const QSet<QString> names = readTableNames(db);
    for (const View& v : views)
        if (!names.contains(v.name.toLower())) createView(db, v);
    uow.commit();
}

int InsertMissingRows(const Db& db, const SeedRows& seeds) {
    ColumnMap cols;
    QSet<QString> names;
    const QString key = seeds.table.toLower();
    if (db.tableExists(seeds.table)) {
        names.insert(key);
        cols.insert(key, db.columns(seeds.table));
    }
    const std::vector<SeedRows> list{seeds};
    const SeedPlan plan = planSeeds(db, list, cols, names);
    insertSeeds(db, plan);
    int added = 0;
    for (const auto& entry : plan) added += static_cast<int>(entry.second.size());
    return added;
}

void CreateMainTables(const Db& db) {
    UnitOfWork uow(db);
    for (const Table& t : tablesOf(Store::Main)) db.execDdl(createTableDdl(t, db.engine()));
    writeLayout(db);
    uow.commit();
}

void CreateCompanyTables(const Db& db) { EnsureStore(db, Store::Company); }

}  // namespace schema
