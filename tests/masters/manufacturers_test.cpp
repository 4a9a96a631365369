#include "masters/manufacturers.h"

#include <gtest/gtest.h>

#include "masters/master_code.h"
#include "masters/tax_types.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db companyDb(TestInstallation& inst) {
    Db db = OpenScratchDatabase(inst, QStringLiteral("Makers"), QStringLiteral("makers"));
    schema::CreateCompanyTables(db);
    return db;
}

}  // namespace

TEST(Manufacturers, SaveMarginAccountAndModifyWithoutSecondRow) {
    TestInstallation inst;
    Db db = companyDb(inst);
    EXPECT_EQ(SaveManufacturer(db, ManufacturerEntry{}).value_or(QString()), "Invalid Company !!");
    db.exec(QStringLiteral("INSERT INTO Head (Acno, AcName, AcType) VALUES ('RAY001', 'RAYMOND LTD', 'S')"));
    db.exec(QStringLiteral("INSERT INTO Head (Acno, AcName, AcType) VALUES ('CUS001', 'CUSTOMER', 'C')"));
    EXPECT_EQ(SupplierAccountNames(db), QStringList{QStringLiteral("RAYMOND LTD")});
    EXPECT_EQ(SupplierAccountNumbers(db), QStringList{QStringLiteral("RAY001")});

    ManufacturerEntry e;
    e.name = QStringLiteral("Raymond");
    e.code = ProposeMasterCode(db, MasterCode::Manufacturer, e.name);
    EXPECT_EQ(e.code, "Ray001");
    e.state = kManufacturerDefaultState;
    e.margin = QStringLiteral("10%");
    e.acname = QStringLiteral("RAYMOND LTD");
    e.acno = AccountCodeOfName(db, e.acname);
    ASSERT_FALSE(SaveManufacturer(db, e));
    auto back = LoadManufacturer(db, e.code);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->margin, "10");
    EXPECT_EQ(back->state, " MAHARASTRA");
    EXPECT_EQ(back->acno, "RAY001");

    db.exec(QStringLiteral("INSERT INTO Product (ICode, Company) VALUES ('A1', 'Raymond')"));
    ManufacturerEntry m = *back;
    m.name = QStringLiteral("Raymond Brands");
    m.margin = QStringLiteral("12.5");
    ASSERT_FALSE(SaveManufacturer(db, m, QStringLiteral("Raymond")));
    EXPECT_EQ(ManufacturerList(db).size(), 1);
    EXPECT_EQ(LoadManufacturer(db, m.code)->margin, "12.5");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Company FROM Product")).toString(), "Raymond Brands");

    const auto r = DeleteManufacturer(db, m.code);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->contains("Raymond Brands"));
    db.exec(QStringLiteral("DELETE FROM Product"));
    EXPECT_FALSE(DeleteManufacturer(db, m.code));
    EXPECT_TRUE(ManufacturerList(db).isEmpty());
}
