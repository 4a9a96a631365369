#include "schema/catalogue.h"

#include "db/dialect.h"

namespace schema {

Column T(const char* name, int length) { return {QString::fromLatin1(name), ColType::Text, length}; }
Column I(const char* name) { return {QString::fromLatin1(name), ColType::Int, 0}; }
Column I0(const char* name) { return {QString::fromLatin1(name), ColType::Int, 0, true, QStringLiteral("0")}; }
Column F(const char* name) { return {QString::fromLatin1(name), ColType::Float, 0}; }
Column F0(const char* name) { return {QString::fromLatin1(name), ColType::Float, 0, true, QStringLiteral("0")}; }
Column D(const char* name) { return {QString::fromLatin1(name), ColType::Date, 0}; }
Column DT(const char* name) { return {QString::fromLatin1(name), ColType::DateTime, 0}; }
Column B(const char* name) { return {QString::fromLatin1(name), ColType::Blob, 0}; }
Column ID(const char* name) { return {QString::fromLatin1(name), ColType::Identity, 0, true}; }
Column WithDefault(Column c, const char* sqlDefault, bool notNull) {
    c.defaultValue = QString::fromLatin1(sqlDefault);
    c.notNull = notNull;
    return c;
}

namespace {
bool hasColumn(const Table& t, const QString& name) {
    for (const Column& c : t.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

std::vector<Table> withRowIdentity(std::vector<Table> tables) {
    for (Table& t : tables) {
        if (t.store != Store::Company) continue;
        if (t.rowIdentity && !hasColumn(t, QStringLiteral("id"))) t.columns.push_back(ID("id"));
        if (!hasColumn(t, QStringLiteral("SYNID"))) t.columns.push_back(I("SYNID"));
    }
    return tables;
}
}  // namespace

const std::vector<Table>& tablesOf(Store store) {
    static const std::vector<Table> mainT = mainTables();
    static const std::vector<Table> stagingT = stagingTables();
    static const std::vector<Table> companyT = withRowIdentity(companyTables());
    switch (store) {
        case Store::Main: return mainT;
        case Store::Staging: return stagingT;
        case Store::Company: break;
    }
    return companyT;
}

// SYNID of the tables copied between databases (copy_indexes.cpp).
std::vector<Index> copyIndexes();

namespace {
// One row per key: two saves taking a new key at once insert it once.
Index seriesLockIndex() {
    return Index{QStringLiteral("IX_SERIESLOCK_LockKey"), QStringLiteral("SERIESLOCK"),
                 {QStringLiteral("LockKey")}, true};
}
}  // namespace

const std::vector<Index>& indexesOf(Store store) {
    static const std::vector<Index> none;
    static const std::vector<Index> company = [] {
        std::vector<Index> all = companyIndexes();
        for (Index& ix : accountIndexes()) all.push_back(std::move(ix));
        for (Index& ix : copyIndexes()) all.push_back(std::move(ix));
        all.push_back(seriesLockIndex());
        // One stamp per document: two saves claiming it at once meet here.
        all.push_back(Index{QStringLiteral("IX_DOCSTAMP_Key"), QStringLiteral("DOCSTAMP"),
                            {QStringLiteral("Kind"), QStringLiteral("SR"), QStringLiteral("DocNo")},
                            true});
        // A lost reply's token looked up; old tokens let go by age.
        all.push_back(Index{QStringLiteral("UX_DOCTOKEN_Token"), QStringLiteral("DOCTOKEN"),
                            {QStringLiteral("Token")}, true});
        all.push_back(Index{QStringLiteral("IX_DOCTOKEN_Made"), QStringLiteral("DOCTOKEN"),
                            {QStringLiteral("Made")}});
        // A draft's batches, found by the draft.
        all.push_back(Index{QStringLiteral("IX_DRAFTBATCH_Draft"), QStringLiteral("DRAFTBATCH"),
                            {QStringLiteral("WComputer"), QStringLiteral("WKind"),
                             QStringLiteral("WSR"), QStringLiteral("WDocNo")}});
        return all;
    }();
    static const std::vector<Index> main = [] {
        std::vector<Index> all = mainIndexes();
        all.push_back(seriesLockIndex());
        return all;
    }();
    switch (store) {
        case Store::Company: return company;
        case Store::Main: return main;
        case Store::Staging: break;
    }
    return none;
}

const std::vector<View>& viewsOf(Store store) {
    static const std::vector<View> none;
    static const std::vector<View> company = companyViews();
    return store == Store::Company ? company : none;
}

const std::vector<SeedRows>& seedsOf(Store store) {
    static const std::vector<SeedRows> none;
    static const std::vector<SeedRows> company = companySeeds();
    return store == Store::Company ? company : none;
}

const std::vector<SeedRows>& newDatabaseSeedsOf(Store store) {
    static const std::vector<SeedRows> none;
    static const std::vector<SeedRows> company = newCompanySeeds();
    return store == Store::Company ? company : none;
}

const Table* findTable(Store store, const QString& name) {
    for (const Table& t : tablesOf(store))
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString columnDdl(const Column& c, Engine e) {
    QString type;
    switch (c.type) {
        case ColType::Text: type = dialect::textType(e); break;
        case ColType::Int: type = dialect::intType(e); break;
        case ColType::Float: type = dialect::floatType(e); break;
        case ColType::Date: type = dialect::dateType(e); break;
        case ColType::DateTime: type = dialect::dateTimeType(e); break;
        case ColType::Blob: type = dialect::blobType(e); break;
        case ColType::Identity: return c.name + QLatin1Char(' ') + dialect::identityType(e);
    }
    QString out = c.name + QLatin1Char(' ') + type;
    if (c.notNull) out += QStringLiteral(" NOT NULL");
    if (!c.defaultValue.isEmpty()) out += QStringLiteral(" DEFAULT ") + c.defaultValue;
    return out;
}

QList<dialect::IndexStatement> indexStatements(const Index& ix, Engine e) {
    return dialect::indexStatements(e, ix.name, ix.table, ix.columns, ix.unique, ix.form, ix.where);
}

QString createTableDdl(const Table& t, Engine e) {
    QStringList cols;
    for (const Column& c : t.columns) cols << columnDdl(c, e);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", "))) +
           dialect::fillFactorClause(e, t.fillFactor);
}

}  // namespace schema
