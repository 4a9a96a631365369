#include "masters/manufacturers.h"

#include <gtest/gtest.h>

#include "masters/master_code.h"
#include "masters/tax_types.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db manufacturersDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("Makers"), QStringLiteral("makers"), schema::Store::Company);
    return db;
}

}  // namespace

TEST(Manufacturers, SaveMarginAccountAndModifyWithoutSecondRow) {
    TestInstallation inst;
    Db db = manufacturersDb(inst);
    EXPECT_EQ(SaveManufacturer(db, ManufacturerEntry{})->message, "Invalid Company !!");
    db.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, AcType) VALUES ('RAY001', 'RAYMOND LTD', 'S')"));
    db.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, AcType) VALUES ('CUS001', 'CUSTOMER', 'C')"));
    EXPECT_EQ(SupplierAccountNames(db), QStringList{QStringLiteral("RAYMOND LTD")});
    EXPECT_EQ(SupplierAccountNumbers(db), QStringList{QStringLiteral("RAY001")});

    ManufacturerEntry e;
    e.name = QStringLiteral("Raymond");
    e.code = ProposeMasterCode(db, MasterCode::Manufacturer, e.name);
    EXPECT_EQ(e.code, "Ray001");
    e.state = kManufacturerDefaultState;
    e.margin = 10;
    e.acname = QStringLiteral("RAYMOND LTD");
    e.acno = AccountCodeOfName(db, e.acname);
    ASSERT_FALSE(SaveManufacturer(db, e));
    const qint64 id =
        db.scalar(QStringLiteral("SELECT id FROM Company WHERE CompCode = ?"), {e.code})
            .toLongLong();
    auto back = LoadManufacturer(db, id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->margin, 10);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Margen FROM Company")).toString(), "10");
    EXPECT_EQ(back->state, " MAHARASTRA");
    EXPECT_EQ(back->acno, "RAY001");

    db.exec(QStringLiteral("INSERT INTO Product (ICode, Company) VALUES ('A1', 'Raymond')"));
    ManufacturerEntry m = *back;
    m.name = QStringLiteral("Raymond Brands");
    m.margin = 12.5;
    ASSERT_FALSE(SaveManufacturer(db, m, QStringLiteral("Raymond")));
    EXPECT_EQ(ManufacturerList(db).size(), 1);
    EXPECT_EQ(LoadManufacturer(db, id)->margin, 12.5);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Company FROM Product")).toString(),
              "Raymond Brands");

    const auto r = DeleteManufacturer(db, id);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "Company Raymond Brands is used by A1; it cannot be deleted.");
    db.exec(QStringLiteral("DELETE FROM Product"));
    EXPECT_FALSE(DeleteManufacturer(db, id));
    EXPECT_TRUE(ManufacturerList(db).isEmpty());
}

TEST(Manufacturers, CodeAndNameOnceWithoutLetterCaseAndOldMarginsRead) {
    TestInstallation inst;
    Db db = manufacturersDb(inst);
    ManufacturerEntry e;
    e.name = QStringLiteral("Raymond");
    e.code = QStringLiteral("Ray001");
    ASSERT_FALSE(SaveManufacturer(db, e));
    struct Case {
        const char *code, *name, *message;
        ManufacturerField field;
    } refused[] = {
        {"RAY001", "Bata", "Company Ray001 (Raymond) already has this code.",
         ManufacturerField::Code},
        {"BAT001", " RAYMOND ", "Company Ray001 (Raymond) already has this name.",
         ManufacturerField::Name},
    };
    for (const Case& c : refused) {
        ManufacturerEntry other;
        other.code = QString::fromLatin1(c.code);
        other.name = QString::fromLatin1(c.name);
        const auto r = SaveManufacturer(db, other);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->field, c.field);
    }
    // An empty code, as the form allows, is taken once too.
    ManufacturerEntry blank;
    blank.name = QStringLiteral("Bata");
    ASSERT_FALSE(SaveManufacturer(db, blank));
    blank.name = QStringLiteral("Lakhani");
    EXPECT_EQ(SaveManufacturer(db, blank)->message, "Company (Bata) already has this code.");
    EXPECT_EQ(ManufacturerList(db).size(), 2);

    db.exec(QStringLiteral("UPDATE Company SET Margen = '7.5%' WHERE CompCode = 'Ray001'"));
    const qint64 id =
        db.scalar(QStringLiteral("SELECT id FROM Company WHERE CompCode = 'Ray001'")).toLongLong();
    EXPECT_EQ(LoadManufacturer(db, id)->margin, 7.5);
}
