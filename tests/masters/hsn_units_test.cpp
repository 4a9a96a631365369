/*
 * Exercises the saving, listing and deletion of HSN codes, sale tax codes and units against a
 * company store. Each test opens a scratch store of its own, so counts and proposed codes start
 * from what a new company holds. The save and delete calls return an empty optional on success and
 * the refusal otherwise, which is why ASSERT_FALSE marks a call that worked. Rows are addressed by
 * the id that idOf reads back from a code, and items are put straight into Product by SQL to give
 * a code or unit something that uses it.
 */
#include <gtest/gtest.h>

#include "masters/hsn_codes.h"
#include "masters/master_code.h"
#include "masters/tax_types.h"
#include "masters/units.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

// Callers declare the installation before the Db, so on leaving the test the Db is destroyed first
// and the installation it was opened from goes last.
Db hsnUnitsDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("Lookups"), QStringLiteral("lookups"), schema::Store::Company);
    return db;
}

// The id keeps its default, which SaveHsn takes as a new entry; a test that wants an edit sets the
// id afterwards.
HsnEntry hsn(const char* code, const char* name) {
    HsnEntry e;
    e.code = QString::fromLatin1(code);
    e.shortName = QString::fromLatin1(name);
    e.unit = QStringLiteral("NOS");
    return e;
}

// Table and column names cannot be bound as parameters, so they are put into the SQL text, while
// the value is bound. With duplicates the lowest id wins.
qint64 idOf(const Db& db, const char* table, const char* column, const char* value) {
    return db
        .scalar(QStringLiteral("SELECT id FROM %1 WHERE %2 = ? ORDER BY id LIMIT 1")
                    .arg(QLatin1String(table), QLatin1String(column)),
                {QString::fromLatin1(value)})
        .toLongLong();
}

// IName is left out, so a refusal that lists this item shows its code alone, as in "used by A1".
void addItem(const Db& db, const char* icode, const char* packing) {
    db.exec(QStringLiteral("INSERT INTO Product (ICode, Packing) VALUES (?, ?)"),
            {QString::fromLatin1(icode), QString::fromLatin1(packing)});
}

}  // namespace

TEST(HsnCodes, RefusalsNewCodeOnceAndEditByRow) {
    TestInstallation inst;
    Db db = hsnUnitsDb(inst);
    // A name made only of blanks counts as blank; the code is filled in, so the refusal points at
    // the name box.
    auto r = SaveHsn(db, hsn("6109", "   "));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "Blank Name Not Allow Please Enterd   !!");
    EXPECT_EQ(r->field, int(HsnField::Name));
    r = SaveHsn(db, hsn("", "T-SHIRTS"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "Blank HSN CODE Not Allow Please Enterd   !!");
    // Neither refused save left a row behind, and a new company starts with no HSN codes.
    EXPECT_EQ(HsnCount(db), 0);

    // The slab values are filled here so that the later edit, which leaves them unset, can show
    // that they are overwritten.
    HsnEntry e = hsn("6109", "T-SHIRTS");
    e.multiTax = true;
    e.onValue = 1000;
    e.stax1 = QStringLiteral("S5%");
    e.stax2 = QStringLiteral("S12%");
    ASSERT_FALSE(SaveHsn(db, e));
    // A new entry of a code or short name that exists is refused, naming the row.
    r = SaveHsn(db, hsn(" 6109 ", "KNITTED SHIRTS"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "HSN 6109 (T-SHIRTS) already has this code.");
    EXPECT_EQ(r->field, int(HsnField::Code));
    // The code is free this time, so only the short name can clash, and it does so although the
    // letter case differs.
    r = SaveHsn(db, hsn("6110", "t-shirts"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "HSN 6109 (T-SHIRTS) already has this short name.");
    EXPECT_EQ(r->field, int(HsnField::Name));
    // Edit updates the row loaded; an empty slab value is 0.
    HsnEntry again = hsn("6109", "KNITTED SHIRTS");
    // With the id set this is an edit: the row's own code 6109 no longer counts as a duplicate.
    again.id = idOf(db, "HSN", "HSNCODE", "6109");
    ASSERT_FALSE(SaveHsn(db, again));
    EXPECT_EQ(HsnCount(db), 1);
    const auto back = LoadHsn(db, again.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shortName, "KNITTED SHIRTS");
    EXPECT_FALSE(back->multiTax);
    EXPECT_EQ(back->onValue, 0);
    EXPECT_EQ(back->stax1, "");

    ASSERT_FALSE(SaveHsn(db, hsn("4202", "BAGS")));
    // Rows come in code order, not in the order of adding: 4202 was saved last and is listed
    // first. Column 0 is the code and column 1 the short name.
    const auto rows = HsnList(db);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], "4202");
    EXPECT_EQ(rows[1][1], "KNITTED SHIRTS");
}

TEST(HsnCodes, SlabBoxesOfferOnlySaleTypes) {
    TestInstallation inst;
    Db db = hsnUnitsDb(inst);
    // The expected list keeps S5% before S12%, as they are added here; plain text order would put
    // S12% first.
    for (const char* c : {"S5%", "P5%", "S12%"}) {
        TaxTypeEntry t;
        t.code = QString::fromLatin1(c);
        t.name = t.code;
        t.rate = 5.0;
        // The first letter decides the type, so P5% is the one purchase type that the sale list
        // has to leave out.
        t.type = c[0] == 'S' ? QStringLiteral("Sale") : QStringLiteral("Purchase");
        ASSERT_FALSE(SaveTaxType(db, t, true, false));
    }
    // After the company's own 0% type.
    EXPECT_EQ(SaleTaxCodes(db),
              (QStringList{QStringLiteral("S0%"), QStringLiteral("S5%"), QStringLiteral("S12%")}));
}

TEST(HsnCodes, CodeCarriedByItemsIsNotDeletedAndTheRefusalNamesThem) {
    TestInstallation inst;
    Db db = hsnUnitsDb(inst);
    ASSERT_FALSE(SaveHsn(db, hsn("6109", "T-SHIRTS")));
    const qint64 id = idOf(db, "HSN", "HSNCODE", "6109");
    // The item refers to the HSN code by its text, not by the row id.
    db.exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, HSNCODE) VALUES ('TSH001', 'POLO T-SHIRT', '6109')"));
    auto r = DeleteHsn(db, id);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "HSN code 6109 is used by TSH001 POLO T-SHIRT; it cannot be deleted.");
    // Added in falling order, so the message shows that items are named by rising code. Of the
    // four items three are named and the rest become "1 more".
    for (const char* code : {"TSH004", "TSH003", "TSH002"})
        db.exec(
            QStringLiteral("INSERT INTO Product (ICode, IName, HSNCODE) VALUES (?, 'TEE', '6109')"),
            {QString::fromLatin1(code)});
    r = DeleteHsn(db, id);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r,
              "HSN code 6109 is used by TSH001 POLO T-SHIRT, TSH002 TEE, TSH003 TEE and 1 more; "
              "it cannot be deleted.");
    EXPECT_EQ(HsnCount(db), 1);
    // Once no item carries the code, the same call on the same id goes through.
    db.exec(QStringLiteral("DELETE FROM Product"));
    EXPECT_FALSE(DeleteHsn(db, id));
    EXPECT_EQ(HsnCount(db), 0);
}

TEST(Units, RenameCarriesOverToEveryItem) {
    TestInstallation inst;
    Db db = hsnUnitsDb(inst);
    // A new company holds the unit PCS under PCS001.
    const QString code = QStringLiteral("PCS001");
    addItem(db, "A1", "PCS");
    addItem(db, "A2", "PCS");
    addItem(db, "A3", "KGS");
    // The last argument is the old name, by which the items are found: A1 and A2 move from PCS to
    // NOS, while A3 keeps KGS. The name typed as "nos" is stored in capitals.
    ASSERT_FALSE(UpdateUnit(db, idOf(db, "UNIT", "UCode", "PCS001"), code, QStringLiteral("nos"),
                            QStringLiteral("PCS")));
    EXPECT_EQ(AllUnits(db),
              (QList<QStringList>{{QStringLiteral("PCS001"), QStringLiteral("NOS")}}));
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE Packing = 'NOS'")).toInt(), 2);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE Packing = 'KGS'")).toInt(), 1);
}

TEST(Units, RefusalsProposedCodeFilterAndDelete) {
    TestInstallation inst;
    Db db = hsnUnitsDb(inst);
    QString none;
    // AddUnit can write to its code argument, so the code has to be a variable even when it is
    // empty.
    EXPECT_EQ(AddUnit(db, none, QStringLiteral("KGS")).value_or(QString()),
              "Fill up all the required fields.");
    QString code = QStringLiteral("ZZZ");
    // Here the code is present and the name is empty, so an edit is held to the same required
    // fields as a new unit.
    EXPECT_EQ(UpdateUnit(db, 0, code, QString(), QString()).value_or(QString()),
              "Fill up all the required fields.");

    for (const char* name : {"KGS", "BOX", "KMS"}) {
        QString c = ProposeMasterCode(db, MasterCode::Unit, QString::fromLatin1(name));
        // The final true marks the code as proposed, not typed, which lets AddUnit replace it if
        // it has been taken meanwhile.
        ASSERT_FALSE(AddUnit(db, c, QString::fromLatin1(name), true));
    }
    // KGMS was proposed KGM001, then another workstation saved KGM under it:
    // a proposed code is taken afresh.
    QString stale = ProposeMasterCode(db, MasterCode::Unit, QStringLiteral("KGMS"));
    // Proposing reserves nothing: KGMS and KGM both lead to KGM001, and the first one saved gets
    // it.
    QString theirs = ProposeMasterCode(db, MasterCode::Unit, QStringLiteral("KGM"));
    ASSERT_FALSE(AddUnit(db, theirs, QStringLiteral("KGM"), true));
    // AddUnit writes the code it really used back into the variable, so stale changes from KGM001
    // to KGM002.
    ASSERT_FALSE(AddUnit(db, stale, QStringLiteral("KGMS"), true));
    EXPECT_EQ(theirs, "KGM001");
    EXPECT_EQ(stale, "KGM002");

    // A code or name another unit holds, in any letter case; a name wider
    // than the items' packing.
    struct Case {
        const char *code, *name, *message;
    } refused[] = {
        {"kgs001", "LTR", "Unit KGS001 (KGS) already has this code."},
        {"LTR001", " kgs ", "Unit KGS001 (KGS) already has this name."},
        {"LTR001", "LITRES OF LIQUID", "Name is too long: at most 15 characters."},
    };
    // Without the final true the code counts as typed and is refused when taken, not replaced.
    // "LITRES OF LIQUID" has 16 characters, one more than allowed.
    for (const Case& c : refused) {
        QString typed = QString::fromLatin1(c.code);
        EXPECT_EQ(AddUnit(db, typed, QString::fromLatin1(c.name)).value_or(QString()), c.message);
    }
    // An edit compares the new name with the other units too, again without regard to letter case.
    EXPECT_EQ(UpdateUnit(db, idOf(db, "UNIT", "UCode", "BOX001"), QStringLiteral("BOX001"),
                         QStringLiteral("Kms"), QString())
                  .value_or(QString()),
              "Unit KMS001 (KMS) already has this name.");

    QStringList names;
    // The filter matches the beginning of the name and the result is in name order; BOX and PCS
    // drop out.
    for (const auto& row : FilterUnits(db, QStringLiteral("K"))) names << row[1];
    EXPECT_EQ(names, (QStringList{QStringLiteral("KGM"), QStringLiteral("KGMS"),
                                  QStringLiteral("KGS"), QStringLiteral("KMS")}));
    EXPECT_EQ(FilterUnits(db, QString()).size(), 6);  // with the company's PCS
    EXPECT_EQ(FilterUnits(db, QString())[0][1], "BOX");

    // Items refer to a unit by its name in Packing, so it is BOX and not BOX001 that makes the
    // unit used.
    addItem(db, "A1", "BOX");
    const auto r = DeleteUnit(db, idOf(db, "UNIT", "UCode", "BOX001"));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "Unit BOX is used by A1; it cannot be deleted.");
    EXPECT_EQ(AllUnits(db).size(), 6);
    // No item is packed in KMS, so this one goes and five of the six units stay.
    EXPECT_FALSE(DeleteUnit(db, idOf(db, "UNIT", "UCode", "KMS001")));
    EXPECT_EQ(AllUnits(db).size(), 5);
}
