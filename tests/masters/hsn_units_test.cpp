#include <gtest/gtest.h>

#include "masters/hsn_codes.h"
#include "masters/master_code.h"
#include "masters/tax_types.h"
#include "masters/units.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db companyDb(TestInstallation& inst) {
    Db db = OpenScratchDatabase(inst, QStringLiteral("Lookups"), QStringLiteral("lookups"));
    schema::CreateCompanyTables(db);
    return db;
}

HsnEntry hsn(const char* code, const char* name) {
    HsnEntry e;
    e.code = QString::fromLatin1(code);
    e.shortName = QString::fromLatin1(name);
    e.unit = QStringLiteral("NOS");
    return e;
}

void addItem(const Db& db, const char* icode, const char* packing) {
    db.exec(QStringLiteral("INSERT INTO Product (ICode, Packing) VALUES (?, ?)"),
            {QString::fromLatin1(icode), QString::fromLatin1(packing)});
}

}  // namespace

TEST(HsnCodes, RefusalsAndSaveByCodeWhateverTheMode) {
    TestInstallation inst;
    Db db = companyDb(inst);
    auto r = SaveHsn(db, hsn("6109", "   "));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "Blank Name Not Allow Please Enterd   !!");
    EXPECT_EQ(r->field, int(HsnField::Name));
    r = SaveHsn(db, hsn("", "T-SHIRTS"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "Blank HSN CODE Not Allow Please Enterd   !!");
    EXPECT_EQ(HsnCount(db), 0);

    HsnEntry e = hsn("6109", "T-SHIRTS");
    e.multiTax = true;
    e.onValue = QStringLiteral("1000");
    e.stax1 = QStringLiteral("S5%");
    e.stax2 = QStringLiteral("S12%");
    ASSERT_FALSE(SaveHsn(db, e));
    // "New" with the same code overwrites the row; an empty slab value is 0.
    HsnEntry again = hsn("6109", "KNITTED SHIRTS");
    ASSERT_FALSE(SaveHsn(db, again));
    EXPECT_EQ(HsnCount(db), 1);
    const auto back = LoadHsn(db, QStringLiteral("6109"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shortName, "KNITTED SHIRTS");
    EXPECT_FALSE(back->multiTax);
    EXPECT_EQ(back->onValue, "0");
    EXPECT_EQ(back->stax1, "");

    ASSERT_FALSE(SaveHsn(db, hsn("4202", "BAGS")));
    const auto rows = HsnList(db);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], "4202");
    EXPECT_EQ(rows[1][1], "KNITTED SHIRTS");
}

TEST(HsnCodes, SlabBoxesOfferOnlySaleTypes) {
    TestInstallation inst;
    Db db = companyDb(inst);
    for (const char* c : {"S5%", "P5%", "S12%"}) {
        TaxTypeEntry t;
        t.code = QString::fromLatin1(c);
        t.name = t.code;
        t.rate = QStringLiteral("5");
        t.type = c[0] == 'S' ? QStringLiteral("Sale") : QStringLiteral("Purchase");
        ASSERT_FALSE(SaveTaxType(db, t, true, false));
    }
    EXPECT_EQ(SaleTaxCodes(db), (QStringList{QStringLiteral("S5%"), QStringLiteral("S12%")}));
}

TEST(HsnCodes, CodeCarriedByItemsIsNotDeleted) {
    TestInstallation inst;
    Db db = companyDb(inst);
    ASSERT_FALSE(SaveHsn(db, hsn("6109", "T-SHIRTS")));
    db.exec(QStringLiteral("INSERT INTO Product (ICode, HSNCODE) VALUES ('A1', '6109')"));
    const auto r = DeleteHsn(db, QStringLiteral("6109"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->contains("6109"));
    EXPECT_EQ(HsnCount(db), 1);
    db.exec(QStringLiteral("DELETE FROM Product"));
    EXPECT_FALSE(DeleteHsn(db, QStringLiteral("6109")));
    EXPECT_EQ(HsnCount(db), 0);
}

TEST(Units, RenameCarriesOverToEveryItem) {
    TestInstallation inst;
    Db db = companyDb(inst);
    QString code = QStringLiteral("PCS001");
    ASSERT_FALSE(AddUnit(db, code, QStringLiteral("pcs")));
    addItem(db, "A1", "PCS");
    addItem(db, "A2", "PCS");
    addItem(db, "A3", "KGS");
    ASSERT_FALSE(UpdateUnit(db, code, QStringLiteral("nos"), QStringLiteral("PCS")));
    EXPECT_EQ(AllUnits(db), (QList<QStringList>{{QStringLiteral("PCS001"), QStringLiteral("NOS")}}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE Packing = 'NOS'")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE Packing = 'KGS'")).toInt(), 1);
}

TEST(Units, RefusalsProposedCodeFilterAndDelete) {
    TestInstallation inst;
    Db db = companyDb(inst);
    QString none;
    EXPECT_EQ(AddUnit(db, none, QStringLiteral("KGS")).value_or(QString()),
              "Fill up all the required fields.");
    QString code = QStringLiteral("ZZZ");
    EXPECT_EQ(UpdateUnit(db, code, QString(), QString()).value_or(QString()),
              "Fill up all the required fields.");

    for (const char* name : {"KGS", "BOX", "KMS"}) {
        QString c = ProposeMasterCode(db, MasterCode::Unit, QString::fromLatin1(name));
        ASSERT_FALSE(AddUnit(db, c, QString::fromLatin1(name), true));
    }
    // Another workstation took KGS's code first: a proposed code is taken afresh.
    QString stale = QStringLiteral("KGS001");
    ASSERT_FALSE(AddUnit(db, stale, QStringLiteral("KGS"), true));
    EXPECT_EQ(stale, "KGS002");

    QStringList names;
    for (const auto& row : FilterUnits(db, QStringLiteral("K")))
        names << row[1];
    EXPECT_EQ(names, (QStringList{QStringLiteral("KGS"), QStringLiteral("KGS"), QStringLiteral("KMS")}));
    EXPECT_EQ(FilterUnits(db, QString()).size(), 4);
    EXPECT_EQ(FilterUnits(db, QString())[0][1], "BOX");

    addItem(db, "A1", "BOX");
    const auto r = DeleteUnit(db, QStringLiteral("BOX001"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->contains("BOX"));
    EXPECT_EQ(AllUnits(db).size(), 4);
    EXPECT_FALSE(DeleteUnit(db, QStringLiteral("KMS001")));
    EXPECT_EQ(AllUnits(db).size(), 3);
}
