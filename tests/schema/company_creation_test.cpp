// A new company database is complete however it is made; on PostgreSQL the
// later ones are copies of the installation's template.
#include <gtest/gtest.h>

#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "schema_snapshot.h"
#include "test_env.h"

using namespace schema;

namespace {

bool onServer() { return TestEngine() == Engine::PostgreSQL; }

// The database's tables, indexes and rows, and whether it records this
// program's catalogue; asserts that the open finds nothing to do.
QStringList madeDatabase(const ServerSettings& s, const QString& name) {
    QStringList out;
    {
        Db db = OpenDatabase(s, name, "madeconn");
        Db::resetDdlCount();
        CreateCompanyTables(db);
        EXPECT_EQ(Db::ddlCount(), 0) << name.toStdString();
        EXPECT_EQ(StoredCatalogueStamp(db), CatalogueStamp(Store::Company, db.engine()));
        out = SchemaSnapshot(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("madeconn");
    return out;
}

}  // namespace

TEST(CompanyCreation, EveryNewCompanyIsCompleteAndLaterOnesAreCopies) {
    TestInstallation inst;
    const ServerSettings s = inst.settings();
    CreateCompanyDatabase(s, inst.dbName("First"));
    const QStringList first = madeDatabase(s, inst.dbName("First"));

    Db::resetCounts();
    CreateCompanyDatabase(s, inst.dbName("Second"));
    // On a server the copy is one statement; the embedded engine makes the tables.
    if (onServer()) {
        EXPECT_EQ(Db::ddlCount(), 1);
    } else {
        EXPECT_GT(Db::ddlCount(), 70);
    }
    EXPECT_EQ(madeDatabase(s, inst.dbName("Second")), first);

    if (onServer()) {
        // The template takes no connection, so nothing changes it or holds up a copy.
        try {
            OpenDatabase(s, CompanyTemplateName(s), "sealed");
            ADD_FAILURE() << "the template let a connection in";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.missingDatabase()) << e.text().toStdString();
        }
        QSqlDatabase::removeDatabase("sealed");
    }
}

// A template left by a program of another catalogue gives a copy that is
// brought up to date, and is replaced by that copy.
TEST(CompanyCreation, ATemplateOfAnotherCatalogueIsBroughtUpToDateAndReplaced) {
    if (!onServer()) GTEST_SKIP() << "a database server's template only";
    TestInstallation inst;
    const ServerSettings s = inst.settings();
    {
        Db older = OpenScratchDatabase(inst, "Older", "olderconn");
        CreateCompanyTables(older);
        older.exec("UPDATE SCHEMAINFO SET CATALOGUE = NULL");
        older.execDdl("DROP TABLE HSN");
        older.close();
    }
    QSqlDatabase::removeDatabase("olderconn");
    KeepSealedCopy(s, inst.dbName("Older"), CompanyTemplateName(s), false);

    CreateCompanyDatabase(s, inst.dbName("A"));
    const QStringList a = madeDatabase(s, inst.dbName("A"));
    EXPECT_TRUE(a.join('\n').contains("hsn("));

    Db::resetCounts();
    CreateCompanyDatabase(s, inst.dbName("B"));
    EXPECT_EQ(Db::ddlCount(), 1);
    EXPECT_EQ(madeDatabase(s, inst.dbName("B")), a);
}

// A name that is taken is refused, and the database holding it is left as it is.
TEST(CompanyCreation, AnExistingDatabaseIsNeitherTakenNorDropped) {
    TestInstallation inst;
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName("Taken");
    CreateCompanyDatabase(s, name);
    {
        Db db = OpenDatabase(s, name, "takenconn");
        db.exec("INSERT INTO Color (ColourName) VALUES ('Ochre')");
        db.close();
    }
    QSqlDatabase::removeDatabase("takenconn");

    EXPECT_THROW(CreateCompanyDatabase(s, name), DbError);
    {
        Db db = OpenDatabase(s, name, "takenconn");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Color WHERE ColourName = 'ochre'").toInt(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase("takenconn");
}
