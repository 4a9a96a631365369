// A new company database is complete however it is made; on PostgreSQL the
// later ones are copies of the installation's template.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "billing/bill_taxes.h"
#include "masters/products.h"
#include "masters/tax_types.h"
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

namespace {

QStringList taxTypes(const Db& db) {
    QStringList out;
    QSqlQuery q =
        db.exec("SELECT TaxCode, taxtype, taxRate FROM Tax ORDER BY taxtype DESC, taxRate");
    while (q.next())
        out << QStringLiteral("%1|%2|%3")
                   .arg(q.value(0).toString(), q.value(1).toString())
                   .arg(q.value(2).toDouble());
    return out;
}

// Each standard sale type splits as a shop's bill does for a party of the
// company's state and for one of another state.
void expectGstSplits(const Db& db) {
    const struct {
        const char* code;
        double half, whole;
    } splits[] = {{"S5%", 2.5, 5}, {"S12%", 6, 12}, {"S18%", 9, 18}, {"S28%", 14, 28}};
    for (const auto& c : splits) {
        TaxLineIn line;
        line.qty = 1;
        line.rate = line.total = 1000;
        line.taxCode = c.code;
        line.tax = ReadTaxCode(db, c.code);
        ASSERT_TRUE(line.tax.found) << c.code;
        TaxBillIn bill;
        const TaxLineOut local = StandardSaleTaxRules().taxLine(line, bill);
        EXPECT_DOUBLE_EQ(local.cgstRate, c.half) << c.code;
        EXPECT_DOUBLE_EQ(local.sgstRate, c.half) << c.code;
        EXPECT_DOUBLE_EQ(local.cgstAmt, c.half * 10) << c.code;
        EXPECT_DOUBLE_EQ(local.sgstAmt, c.half * 10) << c.code;
        EXPECT_DOUBLE_EQ(local.igstAmt, 0) << c.code;
        bill.local = false;
        const TaxLineOut away = StandardSaleTaxRules().taxLine(line, bill);
        EXPECT_DOUBLE_EQ(away.igstRate, c.whole) << c.code;
        EXPECT_DOUBLE_EQ(away.igstAmt, c.whole * 10) << c.code;
        EXPECT_DOUBLE_EQ(away.cgstAmt + away.sgstAmt, 0) << c.code;
    }
}

}  // namespace

// A new company, made afresh or copied, can give its items 5, 12, 18 and 28%
// GST at once. A type the shop removes stays removed; a database made by an
// open, not as a new company, gets only the 0% types.
TEST(CompanyCreation, ANewCompanyHoldsTheStandardGstTypesUntilTheShopRemovesOne) {
    TestInstallation inst;
    const ServerSettings s = inst.settings();
    const QStringList standard{"S0%|Sale|0",       "S5%|Sale|5",       "S12%|Sale|12",
                               "S18%|Sale|18",     "S28%|Sale|28",     "P0%|Purchase|0",
                               "P5%|Purchase|5",   "P12%|Purchase|12", "P18%|Purchase|18",
                               "P28%|Purchase|28"};
    for (const char* name : {"First", "Second"}) {
        CreateCompanyDatabase(s, inst.dbName(name));
        {
            Db db = OpenDatabase(s, inst.dbName(name), "gstconn");
            EXPECT_EQ(taxTypes(db), standard) << name;
            // The item master's two tax boxes offer them.
            EXPECT_EQ(SaleTaxCodes(db).size(), 5);
            EXPECT_EQ(PurchaseTaxCodes(db).size(), 5);
            expectGstSplits(db);

            db.exec("DELETE FROM Tax WHERE TaxCode = 'S28%'");
            EXPECT_TRUE(EnsureStore(db, Store::Company).seededRows.isEmpty());
            EXPECT_FALSE(taxTypes(db).contains("S28%|Sale|28"));
            db.close();
        }
        QSqlDatabase::removeDatabase("gstconn");
    }
    {
        Db opened = OpenScratchDatabase(inst, "Opened", "openedconn");
        CreateCompanyTables(opened);
        EXPECT_EQ(taxTypes(opened), (QStringList{"S0%|Sale|0", "P0%|Purchase|0"}));
        opened.close();
    }
    QSqlDatabase::removeDatabase("openedconn");
}
