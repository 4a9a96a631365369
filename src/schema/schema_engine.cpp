#include "schema/schema_engine.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

#include "common/card_number.h"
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

ColumnMap readColumns(const Db& db) {
    ColumnMap out;
    QSqlQuery q = db.execPlain(dialect::allColumnsSql(db.engine()));
    while (NextRow(q)) out[q.value(0).toString().toLower()] << q.value(1).toString();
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
    QSqlQuery q = db.execPlain(sql);
    while (NextRow(q)) out.insert(q.value(0).toString().toLower());
    return out;
}

QSet<QString> readIndexNames(const Db& db) {
    return readLowerNames(db, dialect::indexListSql(db.engine()));
}

QSet<QString> readViewNames(const Db& db) {
    return readLowerNames(db, dialect::viewListSql(db.engine()));
}

bool containsCi(const QStringList& list, const QString& name) {
    for (const QString& s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// What the layout row records: the layout version and the stamp of the
// catalogue the database was last completed to (0: none).
struct LayoutRecord {
    int version = 0;
    int stamp = 0;
};

// The layout rows of "SELECT ITEM, VERSION[, CATALOGUE] FROM SCHEMAINFO";
// items compare as the column does, without case.
LayoutRecord readLayoutRows(QSqlQuery& q, bool withStamp) {
    LayoutRecord r;
    bool first = true;
    while (NextRow(q)) {
        if (q.value(0).toString().compare(kLayoutItem, Qt::CaseInsensitive) != 0) continue;
        r.version = std::max(r.version, q.value(1).toInt());
        const int stamp = withStamp ? q.value(2).toInt() : 0;
        // Rows that disagree record no catalogue.
        r.stamp = first || r.stamp == stamp ? stamp : 0;
        first = false;
    }
    return r;
}

// Reads the record with the columns the table has (an older one lacks CATALOGUE).
LayoutRecord readLayout(const Db& db, const ColumnMap& cols) {
    const QStringList have = cols.value(kLayoutTable.toLower());
    if (!containsCi(have, QStringLiteral("ITEM")) || !containsCi(have, QStringLiteral("VERSION")))
        return {};
    const bool withStamp = containsCi(have, QStringLiteral("CATALOGUE"));
    QSqlQuery q = db.execPlain(withStamp ? QStringLiteral("SELECT ITEM, VERSION, CATALOGUE FROM SCHEMAINFO")
                                         : QStringLiteral("SELECT ITEM, VERSION FROM SCHEMAINFO"));
    return readLayoutRows(q, withStamp);
}

// Later layout changes that adding columns cannot make go before this. The
// stamp is written only by an ensure that left nothing out, in its
// transaction; 0 is written as Null.
void writeLayout(const Db& db, int stamp) {
    const QVariant catalogue = stamp != 0 ? QVariant(stamp) : QVariant();
    if (db.execCount(QStringLiteral("UPDATE SCHEMAINFO SET VERSION = ?, CATALOGUE = ? WHERE ITEM = ?"),
                     {kLayoutVersion, catalogue, kLayoutItem}) == 0)
        db.execCount(QStringLiteral("INSERT INTO SCHEMAINFO (ITEM, VERSION, CATALOGUE) VALUES (?, ?, ?)"),
                     {kLayoutItem, kLayoutVersion, catalogue});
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
    while (NextRow(q)) {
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

bool needsRebuild(const Db& db, const std::vector<const Column*>& missing) {
    bool identity = false;
    for (const Column* c : missing) identity |= c->type == ColType::Identity;
    return identity && db.engine() == Engine::SQLite;
}

// The table step, sent after the statements already in script (one round
// trip on PostgreSQL). Returns whether a table was rebuilt.
bool applyTables(const Db& db, const Plan& p, QStringList script = {}) {
    for (const Table* t : p.create) script << createTableDdl(*t, db.engine());
    bool rebuilt = false;
    for (const auto& [t, missing] : p.extend) {
        if (needsRebuild(db, missing)) {
            // The rebuild reads the table as it stands.
            db.execDdlScript(script);
            script.clear();
            rebuildSqliteTable(db, *t, missing);
            rebuilt = true;
            continue;
        }
        for (const Column* c : missing) {
            const QString ddl =
                c->type == ColType::Identity
                    ? c->name + QLatin1Char(' ') + dialect::addedIdentityType(db.engine())
                    : columnDdl(*c, db.engine());
            script << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t->name, ddl);
        }
    }
    db.execDdlScript(script);
    return rebuilt;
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
    QSet<QString> existing;  // lower-case names of the indexes the database has
};

// Missing indexes of the store. A table about to be created, or one that
// still lacks a key column (added empty), cannot repeat a key.
IndexPlan planIndexes(const Db& db, const std::vector<Index>& indexes, const ColumnMap& cols,
                      const QSet<QString>& tableNames, const QSet<QString>& indexNames) {
    IndexPlan out;
    out.existing = indexNames;
    for (const Index& ix : indexes) {
        bool present = true;
        for (const dialect::IndexStatement& part : indexStatements(ix, db.engine()))
            present = present && indexNames.contains(part.name.toLower());
        if (present) continue;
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

// An index the engine makes as two keeps the one it has.
QStringList indexDdl(const Index& ix, Engine e, const QSet<QString>& indexNames = {}) {
    QStringList out;
    for (const dialect::IndexStatement& part : indexStatements(ix, e))
        if (!indexNames.contains(part.name.toLower())) out << part.sql;
    return out;
}

using SeedPlan = std::vector<std::pair<const SeedRows*, std::vector<const QVariantList*>>>;

QString seedKey(const QVariant& v) { return v.toString().trimmed().toLower(); }

// The values a seed list looks at: its key column and its unique columns.
QStringList seedColumns(const SeedRows& s) {
    QStringList out{s.columns.first()};
    for (const QString& u : s.uniqueColumns)
        if (s.columns.contains(u) && !containsCi(out, u)) out << u;
    return out;
}

// "table.column" (lower case) -> the values held there, as seed keys.
using SeedValues = QHash<QString, QSet<QString>>;

QString seedValuesKey(const QString& table, const QString& column) {
    return (table + QLatin1Char('.') + column).toLower();
}

// Reads every column the seed lists look at in one statement. With a column
// map, columns the database lacks are left out (they hold nothing); without
// one, all are read and a missing one fails the statement.
SeedValues readSeedValues(const Db& db, const std::vector<SeedRows>& seeds,
                          const ColumnMap* cols, const QSet<QString>* tableNames) {
    QStringList parts, keys;
    for (const SeedRows& s : seeds) {
        if (tableNames && !tableNames->contains(s.table.toLower())) continue;
        for (const QString& c : seedColumns(s)) {
            if (cols && !containsCi(cols->value(s.table.toLower()), c)) continue;
            parts << QStringLiteral("SELECT %1, %2 FROM %3")
                         .arg(keys.size())
                         .arg(dialect::asText(db.engine(), c), s.table);
            keys << seedValuesKey(s.table, c);
        }
    }
    SeedValues out;
    if (parts.isEmpty()) return out;
    QSqlQuery q = db.execPlain(parts.join(QStringLiteral(" UNION ALL ")));
    while (NextRow(q)) out[keys.value(q.value(0).toInt())].insert(seedKey(q.value(1)));
    return out;
}

SeedPlan planSeeds(const std::vector<SeedRows>& seeds, const SeedValues& values) {
    SeedPlan out;
    for (const SeedRows& s : seeds) {
        const QSet<QString> have = values.value(seedValuesKey(s.table, s.columns.first()));
        // Values held in the seed's unique columns, by column position.
        QHash<int, QSet<QString>> held;
        for (const QString& u : s.uniqueColumns) {
            const int at = s.columns.indexOf(u);
            if (at < 0) continue;
            held[at] = values.value(seedValuesKey(s.table, u));
        }
        std::vector<const QVariantList*> missing;
        for (const QVariantList& row : s.rows) {
            if (have.contains(seedKey(row.first()))) continue;
            bool free = true;
            for (auto it = held.cbegin(); it != held.cend(); ++it)
                free = free && !it.value().contains(seedKey(row.value(it.key())));
            if (free) missing.push_back(&row);
        }
        if (!missing.empty()) out.emplace_back(&s, std::move(missing));
    }
    return out;
}

void addSeedReport(EnsureReport& r, const SeedPlan& plan) {
    for (const auto& [s, rows] : plan)
        for (const QVariantList* row : rows)
            r.seededRows << s->table + QLatin1Char('.') + row->first().toString();
}

// One statement per seed list, all its rows at once.
void insertSeeds(const Db& db, const SeedPlan& plan) {
    for (const auto& [s, rows] : plan) {
        QStringList marks;
        for (int i = 0; i < s->columns.size(); ++i) marks << QStringLiteral("?");
        const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        QStringList tuples;
        QVariantList values;
        for (const QVariantList* r : rows) {
            tuples << row;
            values << *r;
        }
        db.execCount(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                         .arg(s->table, s->columns.join(QStringLiteral(", ")),
                              tuples.join(QStringLiteral(", "))),
                     values);
    }
}

// Drops the views that exist, the later ones first (they may read the earlier).
QStringList dropViewsDdl(const std::vector<View>& views, const QSet<QString>& viewNames) {
    QStringList out;
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (viewNames.contains(it->name.toLower()))
            out << QStringLiteral("DROP VIEW %1").arg(it->name);
    return out;
}

QString viewDdl(const View& v) { return QStringLiteral("CREATE VIEW %1 AS %2").arg(v.name, v.select); }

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
    while (NextRow(q))
        settings.insert(q.value(0).toString().toLower(),
                        q.value(1).toString().toLower().split(QLatin1Char(',')));
    std::vector<const Table*> out;
    for (const Table* t : wanted)
        if (!settings.value(t->name.toLower()).contains(QStringLiteral("fillfactor=%1").arg(t->fillFactor)))
            out.push_back(t);
    return out;
}

QStringList fillFactorDdl(Engine e, const std::vector<const Table*>& tables) {
    QStringList out;
    for (const Table* t : tables) out << dialect::setFillFactorSql(e, t->name, t->fillFactor);
    return out;
}

QString fillFactorReport(const Table& t) {
    return QStringLiteral("%1 fillfactor=%2").arg(t.name).arg(t.fillFactor);
}

struct StorePlan {
    Plan tables;
    std::vector<const Table*> fills;
    IndexPlan indexes;
    std::vector<const View*> views;
    QSet<QString> viewNames;     // catalogue views the database has
    QStringList blockedViews;    // catalogue views whose name another object holds
    // The database records another catalogue (or none): the views it has are
    // made again, as their text may differ from this catalogue's.
    bool viewsStale = false;
    SeedPlan seeds;
    LayoutRecord layout;
    std::optional<int> layoutFrom;
    // Nothing of the catalogue is left out when the plan is carried out.
    bool completes() const { return indexes.skipped.isEmpty() && blockedViews.isEmpty(); }
};

// made: the database was made for this run (its new-database rows too).
StorePlan planStore(const Db& db, Store store, bool made = false) {
    StorePlan p;
    const ColumnMap cols = readColumns(db);
    if (keepsLayout(store)) {
        // A newer program's database is refused before anything is planned.
        p.layout = readLayout(db, cols);
        if (p.layout.version > kLayoutVersion)
            throw LayoutTooNew(db.recordedName(), p.layout.version, kLayoutVersion);
        if (p.layout.version < kLayoutVersion) p.layoutFrom = p.layout.version;
        p.viewsStale = p.layout.stamp != CatalogueStamp(store, db.engine());
    }
    const QSet<QString> names = readTableNames(db);
    p.tables = makePlan(tablesOf(store), cols, names);
    p.fills = planFillFactors(db, tablesOf(store), names);
    if (!indexesOf(store).empty())
        p.indexes = planIndexes(db, indexesOf(store), cols, names, readIndexNames(db));
    bool anyNamed = false;
    for (const View& v : viewsOf(store)) {
        if (!names.contains(v.name.toLower()))
            p.views.push_back(&v);
        else
            anyNamed = true;
    }
    if (anyNamed) {
        const QSet<QString> views = readViewNames(db);
        for (const View& v : viewsOf(store)) {
            const QString key = v.name.toLower();
            if (views.contains(key))
                p.viewNames.insert(key);
            else if (names.contains(key))
                p.blockedViews << v.name;
        }
    }
    p.seeds = planSeeds(seedsOf(store), readSeedValues(db, seedsOf(store), &cols, &names));
    if (made) {
        const std::vector<SeedRows>& fresh = newDatabaseSeedsOf(store);
        for (auto& entry : planSeeds(fresh, readSeedValues(db, fresh, &cols, &names)))
            p.seeds.push_back(std::move(entry));
    }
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

// --- the catalogue stamp ----------------------------------------------------------

// Everything of the catalogue a database is made of, as the engine is given it.
QByteArray catalogueText(Store store, Engine e) {
    QStringList out;
    out << QStringLiteral("layout %1").arg(kLayoutVersion);
    for (const Table& t : tablesOf(store)) out << createTableDdl(t, e);
    for (const Index& ix : indexesOf(store)) out << indexDdl(ix, e);
    for (const View& v : viewsOf(store)) out << viewDdl(v);
    std::vector<std::pair<const char*, const SeedRows*>> seeds;
    for (const SeedRows& s : seedsOf(store)) seeds.emplace_back("seed", &s);
    for (const SeedRows& s : newDatabaseSeedsOf(store)) seeds.emplace_back("new seed", &s);
    for (const auto& [kind, seed] : seeds) {
        const SeedRows& s = *seed;
        out << QStringLiteral("%1 %2 (%3) unique (%4)")
                   .arg(QString::fromLatin1(kind))
                   .arg(s.table, s.columns.join(QLatin1Char(',')),
                        s.uniqueColumns.join(QLatin1Char(',')));
        for (const QVariantList& row : s.rows) {
            QStringList values;
            for (const QVariant& v : row)
                values << QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
            out << values.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n')).toUtf8();
}

// Nothing to write: the layout is current and the recorded stamp says what
// the plan's outcome would ("complete" exactly when it is).
bool layoutSettled(const StorePlan& p, Store store, Engine e) {
    if (!keepsLayout(store)) return true;
    if (p.layoutFrom) return false;
    const bool current = p.layout.stamp == CatalogueStamp(store, e);
    return p.completes() == current;
}

// Does the database record this program's layout and catalogue, and hold the
// starting rows? Two statements, each sent as it stands; anything missing or
// failing says no.
bool storeSettled(const Db& db, Store store) {
    // A failed statement would spoil an open PostgreSQL transaction.
    if (!keepsLayout(store) || UnitOfWork::openOn(db.connectionName())) return false;
    LayoutRecord layout;
    try {
        QSqlQuery q = db.execPlain(QStringLiteral("SELECT ITEM, VERSION, CATALOGUE FROM SCHEMAINFO"));
        layout = readLayoutRows(q, true);
    } catch (const DbError&) {
        return false;  // an older database: no SCHEMAINFO or no CATALOGUE
    }
    if (layout.version > kLayoutVersion)
        throw LayoutTooNew(db.recordedName(), layout.version, kLayoutVersion);
    if (layout.version != kLayoutVersion || layout.stamp != CatalogueStamp(store, db.engine()))
        return false;
    // Starting rows a user removed come back on the next open.
    if (seedsOf(store).empty()) return true;
    try {
        return planSeeds(seedsOf(store), readSeedValues(db, seedsOf(store), nullptr, nullptr))
            .empty();
    } catch (const DbError&) {
        return false;
    }
}

// The row changes of the layouts after the one a database had, once its
// tables are complete (inside the same transaction).
void applyLayoutSteps(const Db& db, Store store, int from) {
    if (store != Store::Company) return;
    if (from < 2) {
        // From layout 2 a sale return's save clears its lines' workstation,
        // as every other document's does; before it, each line under a saved
        // return was the return's.
        db.execCount(QStringLiteral(
            "UPDATE Sld SET ComputerName = NULL WHERE Rec_Type = 'L' AND ComputerName IS NOT NULL "
            "AND EXISTS (SELECT 1 FROM SalR r WHERE r.Billno = Sld.Billno AND r.SR = Sld.SR)"));
    }
    if (from < 3) {
        // From layout 3 a sale bill's save clears its return lines'
        // workstation too; before it, a saved bill's "L" lines kept theirs
        // and a return screen took them for its own working lines.
        db.execCount(QStringLiteral(
            "UPDATE Sld SET ComputerName = NULL WHERE Rec_Type = 'L' AND COUNTERNO = 'B' AND "
            "ComputerName IS NOT NULL AND EXISTS (SELECT 1 FROM Sale s WHERE s.Billno = "
            "Sld.Billno AND s.SR = Sld.SR)"));
    }
    if (from < 4) {
        // From layout 4 goods that come back stand in STKIN, as on every
        // line that brings goods in; before it a return line held them in
        // STKOUT. The stock goes by the kind and never read either column.
        for (const char* table : {"Sld", "tempSld"})
            db.execCount(QStringLiteral("UPDATE %1 SET STKIN = STKOUT, STKOUT = 0 WHERE Rec_Type = "
                                        "'L' AND COALESCE(STKIN, 0) = 0 AND STKOUT <> 0")
                             .arg(QLatin1String(table)));
    }
    if (from < 5) {
        // From layout 5 a document keeps a card number as its last four
        // digits; before it the whole number typed stood in clear.
        for (const char* table : {"Sale", "SORD", "SalR"})
            MaskStoredCardNumbers(db, QLatin1String(table));
    }
    if (from < 6) {
        // From layout 6 a batch's lines are summed without a working copy's
        // lines, so the stock index holds WorkCopy too; an index is only
        // ever added by name, so the older one is made again here.
        const auto ix = std::find_if(indexesOf(store).begin(), indexesOf(store).end(),
                                     [](const Index& i) { return i.name == QLatin1String("IX_Sld_Batch_Stock"); });
        if (ix != indexesOf(store).end()) {
            QStringList script{QStringLiteral("DROP INDEX IF EXISTS IX_Sld_Batch_Stock")};
            script << indexDdl(*ix, db.engine());
            db.execDdlScript(script);
        }
        // A save's token was kept with the document's stamp, where the next
        // save replaced it; from layout 6 each save keeps its own.
        db.execCount(QStringLiteral(
            "INSERT INTO DOCTOKEN (Token, Kind, SR, DocNo, Action) SELECT SaveToken, Kind, SR, "
            "DocNo, 'SAVE' FROM DOCSTAMP WHERE SaveToken IS NOT NULL"));
    }
}

// Carries out a plan inside the caller's transaction; the schema statements
// of each step go as one script.
EnsureReport applyStore(const Db& db, Store store, const StorePlan& p) {
    EnsureReport r = reportOf(p);
    QStringList script = fillFactorDdl(db.engine(), p.fills);
    IndexPlan indexes = p.indexes;
    if (p.tables.tablesChange()) {
        // Views read the tables: SQLite refuses to rebuild a table a view
        // reads, so they are dropped first and made again at the end.
        if (applyTables(db, p.tables, dropViewsDdl(viewsOf(store), p.viewNames))) {
            // A rebuilt table lost its indexes: look again.
            indexes = planIndexes(db, indexesOf(store), readColumns(db), readTableNames(db),
                                  readIndexNames(db));
            r.createdIndexes.clear();
            for (const Index* ix : indexes.create) r.createdIndexes << ix->name;
            r.skippedIndexes = indexes.skipped;
        }
        for (const Index* ix : indexes.create) script << indexDdl(*ix, db.engine(), indexes.existing);
        for (const View& v : viewsOf(store))
            if (!p.blockedViews.contains(v.name)) script << viewDdl(v);
    } else {
        for (const Index* ix : indexes.create) script << indexDdl(*ix, db.engine(), indexes.existing);
        if (p.viewsStale) {
            script << dropViewsDdl(viewsOf(store), p.viewNames);
            for (const View& v : viewsOf(store))
                if (!p.blockedViews.contains(v.name)) script << viewDdl(v);
        } else {
            for (const View* v : p.views) script << viewDdl(*v);
        }
    }
    db.execDdlScript(script);
    insertSeeds(db, p.seeds);
    if (p.layoutFrom) applyLayoutSteps(db, store, *p.layoutFrom);
    if (keepsLayout(store)) {
        // This catalogue's stamp when nothing is left out, else none, so that
        // the next open looks again (a unique index kept out by repeated keys
        // is tried again).
        const int stamp = indexes.skipped.isEmpty() && p.blockedViews.isEmpty()
                              ? CatalogueStamp(store, db.engine())
                              : 0;
        if (p.layoutFrom || p.layout.stamp != stamp) writeLayout(db, stamp);
    }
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

namespace {
// Schema changes of a database one at a time. The layout table's write lock
// where it exists: a login that may only read cannot take one that stands in
// its way (an advisory lock it could). A database without it is one being
// made, which no reader knows yet.
void lockSchemaChange(const Db& db) {
    if (!db.isPg()) return;  // SQLite: the write transaction is the lock
    if (db.tableExists(kLayoutTable))
        db.execPlain(dialect::tableWriteLockSql(db.engine(), kLayoutTable));
    else
        db.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {kSchemaLock});
}
}  // namespace

EnsureReport PlanTables(const Db& db, const std::vector<Table>& tables) {
    EnsureReport r;
    addTableReport(r, makePlan(db, tables));
    return r;
}

EnsureReport EnsureTables(const Db& db, const std::vector<Table>& tables) {
    if (!PlanTables(db, tables).changed()) return {};
    return RunSchemaChange(db, [&](UnitOfWork&) {
        // Another workstation may have done it meanwhile: look again under the lock.
        lockSchemaChange(db);
        const Plan p = makePlan(db, tables);
        EnsureReport r;
        addTableReport(r, p);
        applyTables(db, p);
        return r;
    });
}

EnsureReport PlanStore(const Db& db, Store store) { return reportOf(planStore(db, store)); }

namespace {
EnsureReport ensureStore(const Db& db, Store store, bool made) {
    {
        const StorePlan planned = planStore(db, store, made);
        const EnsureReport r = reportOf(planned);
        if (!r.changed() && layoutSettled(planned, store, db.engine())) return r;
    }
    return RunSchemaChange(db, [&](UnitOfWork&) {
        // Another workstation may have done it meanwhile: look again under the lock.
        lockSchemaChange(db);
        return applyStore(db, store, planStore(db, store, made));
    });
}
}  // namespace

EnsureReport EnsureStore(const Db& db, Store store) { return ensureStore(db, store, false); }

EnsureReport EnsureStoreOnOpen(const Db& db, Store store) {
    if (storeSettled(db, store)) return {};
    return EnsureStore(db, store);
}

int CatalogueStamp(Store store, Engine engine) {
    static QMutex mutex;
    static QHash<int, int> stamps;
    const int key = int(store) * 2 + int(engine);
    QMutexLocker lock(&mutex);
    if (const auto it = stamps.constFind(key); it != stamps.cend()) return it.value();
    const QByteArray digest =
        QCryptographicHash::hash(catalogueText(store, engine), QCryptographicHash::Sha1);
    int stamp = int(((quint32(quint8(digest[0])) << 24) | (quint32(quint8(digest[1])) << 16) |
                     (quint32(quint8(digest[2])) << 8) | quint32(quint8(digest[3]))) &
                    0x7fffffffu);
    if (stamp == 0) stamp = 1;  // 0 is "none"
    stamps.insert(key, stamp);
    return stamp;
}

int StoredCatalogueStamp(const Db& db) {
    return readLayout(db, readColumns(db)).stamp;
}

void RecreateViews(const Db& db, Store store) {
    const std::vector<View>& views = viewsOf(store);
    if (views.empty()) return;
    checkedLayout(db, store);
    RunSchemaChange(db, [&](UnitOfWork&) {
        const QSet<QString> viewNames = readViewNames(db);
        const QSet<QString> names = readTableNames(db);
        QStringList script = dropViewsDdl(views, viewNames);
        // A view dropped here is made again; a name another object holds is left.
        for (const View& v : views)
            if (viewNames.contains(v.name.toLower()) || !names.contains(v.name.toLower()))
                script << viewDdl(v);
        db.execDdlScript(script);
    });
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
    const SeedPlan plan = planSeeds(list, readSeedValues(db, list, &cols, &names));
    insertSeeds(db, plan);
    int added = 0;
    for (const auto& entry : plan) added += static_cast<int>(entry.second.size());
    return added;
}

void CreateMainTables(const Db& db) {
    RunSchemaChange(db, [&](UnitOfWork&) {
        QStringList script;
        for (const Table& t : tablesOf(Store::Main)) script << createTableDdl(t, db.engine());
        for (const Index& ix : indexesOf(Store::Main)) script << indexDdl(ix, db.engine());
        db.execDdlScript(script);
        writeLayout(db, CatalogueStamp(Store::Main, db.engine()));
    });
}

void CreateCompanyTables(const Db& db) { EnsureStoreOnOpen(db, Store::Company); }

QString CompanyTemplateName(const ServerSettings& s) {
    return s.mainDb.left(52) + QStringLiteral("_cotemplate");
}

namespace {
// Opens a database of its own for fn, whatever fn does.
template <typename Fn>
void onOwnConnection(const ServerSettings& s, const QString& name, Fn fn) {
    const QString cn = QStringLiteral("companyCreate_") + name;
    try {
        Db db = OpenDatabase(s, name, cn);
        fn(db);
        db.close();
    } catch (...) {
        QSqlDatabase::removeDatabase(cn);
        throw;
    }
    QSqlDatabase::removeDatabase(cn);
}

// Leaves nothing of a database this creation made.
void dropMade(const ServerSettings& s, const QString& name) {
    try {
        DropDatabase(s, name);
    } catch (const DbError&) {
    }
}

// Another workstation's connection to the source may refuse the copy; the
// next creation tries again.
void keepAsTemplate(const ServerSettings& s, const QString& name, bool replace) {
    try {
        KeepSealedCopy(s, name, CompanyTemplateName(s), replace);
    } catch (const DbError&) {
    }
}
}  // namespace

void CreateCompanyDatabase(const ServerSettings& s, const QString& name) {
    const bool server = s.engine == Engine::PostgreSQL;
    bool keep = server, replace = false;
    if (server) {
        bool copied = false;
        try {
            CopyDatabase(s, name, CompanyTemplateName(s));
            copied = true;
            // The copy is checked as any database is at its open; one of
            // another catalogue is brought up to date and becomes the template.
            bool current = false;
            onOwnConnection(s, name, [&](const Db& db) {
                current = storeSettled(db, Store::Company);
                // A template of another catalogue may lack the new-database rows.
                if (!current) ensureStore(db, Store::Company, true);
            });
            if (!current) keepAsTemplate(s, name, true);
            return;
        } catch (const LayoutTooNew&) {
            // A newer program's template: this one makes its own database
            // and leaves the template to that program.
            if (copied) dropMade(s, name);
            keep = false;
        } catch (const DbError& e) {
            // No template yet, or none this login may copy, or a copy that
            // could not be brought up to date: the database is made afresh.
            if (copied) dropMade(s, name);
            replace = copied || !e.missingDatabase();
        }
    }
    CreateDatabase(s, name);
    try {
        onOwnConnection(s, name, [&](const Db& db) { ensureStore(db, Store::Company, true); });
    } catch (...) {
        dropMade(s, name);
        throw;
    }
    // The first company: the new, untouched database becomes the template.
    if (keep) keepAsTemplate(s, name, replace);
}

}  // namespace schema
