#pragma once
// The declarative table catalogue: the single source for creating databases,
// adding missing tables and columns on every open, the staging files, the
// re-index run and the schema tests. Columns are listed in table order.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "db/database.h"
#include "db/dialect.h"

namespace schema {

enum class Store { Main, Company, Staging };

enum class ColType {
    Text,      // case-insensitive text; length kept for reference (0 = max)
    Int,
    Float,     // float and money alike: amounts are doubles
    Date,      // calendar date, yyyy-MM-dd
    DateTime,  // moment, yyyy-MM-dd HH:mm:ss
    Blob,
    Identity,  // never reused
};

struct Column {
    Column() = default;
    Column(QString n, ColType t, int len, bool nn = false, QString def = QString())
        : name(std::move(n)), type(t), length(len), notNull(nn), defaultValue(std::move(def)) {}
    QString name;
    ColType type = ColType::Text;
    int length = 50;
    bool notNull = false;
    QString defaultValue;  // SQL literal, e.g. "0" or "'Local'"
};

struct Table {
    Table() = default;
    Table(QString n, Store s, std::vector<Column> c, bool identity = true)
        : name(std::move(n)), store(s), columns(std::move(c)), rowIdentity(identity) {}
    QString name;
    Store store = Store::Company;
    std::vector<Column> columns;
    // Company tables get id (identity) and SYNID appended unless the table
    // lists its own identity (SBATCH: IID).
    bool rowIdentity = true;
    // Percent of each page filled, below 100 for rows rewritten often; 0: the
    // engine's own (see dialect::fillFactorClause).
    int fillFactor = 0;
};

// An index the catalogue keeps on a table. A unique index on text columns
// ignores letter case, as the columns themselves do. The form says what else
// it serves; an engine may make it as more than one index (indexStatements).
struct Index {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
    dialect::IndexForm form = dialect::IndexForm::Plain;
    // A partial index: the rows it holds (the program's own condition).
    QString where = {};
};

// A view kept in SQL both engines accept. Views are created after every table
// and in list order, so a view may read the views listed before it.
struct View {
    QString name;
    QString select;  // the SELECT that defines it
};

// Starting rows of a look-up table: each row is inserted only when no row
// with its key text (first column) exists, compared without case and
// surrounding blanks.
struct SeedRows {
    QString table;
    QStringList columns;  // the key column first
    std::vector<QVariantList> rows;
    // Columns of a unique index: a row whose value there is held already (a
    // unit renamed but keeping its code) is not added again.
    QStringList uniqueColumns = {};
};

// Column builders, to keep the table lists short and readable.
Column T(const char* name, int length = 50);  // text(n); 0 = max
Column I(const char* name);                   // int NULL
Column I0(const char* name);                  // int NOT NULL DEFAULT 0
Column F(const char* name);                   // float / money
Column F0(const char* name);                  // float NOT NULL DEFAULT 0
Column D(const char* name);                   // date
Column DT(const char* name);                  // datetime
Column B(const char* name);                   // binary
Column ID(const char* name);                  // identity
Column WithDefault(Column c, const char* sqlDefault, bool notNull = false);

// All tables of one store, in creation order, with the row-identity columns
// of company tables already appended.
const std::vector<Table>& tablesOf(Store store);
const Table* findTable(Store store, const QString& name);
// Indexes, views and starting rows of one store, in creation order.
const std::vector<Index>& indexesOf(Store store);
const std::vector<View>& viewsOf(Store store);
const std::vector<SeedRows>& seedsOf(Store store);
// Rows a database of the store gets only when it is made (a removed one stays
// removed), in the same transaction as its tables.
const std::vector<SeedRows>& newDatabaseSeedsOf(Store store);

// Per-store lists, each defined beside its tables.
std::vector<Table> mainTables();
std::vector<Index> mainIndexes();
std::vector<Table> stagingTables();
std::vector<Table> companyTables();
std::vector<Index> companyIndexes();
std::vector<Index> accountIndexes();  // the ledger's, beside its tables
std::vector<View> companyViews();
std::vector<SeedRows> companySeeds();
std::vector<SeedRows> newCompanySeeds();

// A saved document line of a GST kind (S, L, P, R) whose save stored no GST
// split (imported, or saved before the split was kept), and a document header
// without its included tax (IDISCAMT); columns under the alias, none for the
// table's own. Partial indexes hold just these rows, so a statement that
// names the same condition finds them without reading the others.
QString LineWithoutGstSplitSql(const QString& alias = QString());
QString HeaderWithoutIncludedTaxSql(const QString& alias = QString());

// The statements that make an index on an engine, each with the name of the
// index it makes.
QList<dialect::IndexStatement> indexStatements(const Index& ix, Engine e);

// SQL type text of a column on an engine.
QString columnDdl(const Column& c, Engine e);
QString createTableDdl(const Table& t, Engine e);

}  // namespace schema
