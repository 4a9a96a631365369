#include "masters/customers.h"

#include <gtest/gtest.h>

#include "db/app_error.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db custDb(TestInstallation& inst) {
    Db db = OpenScratchDatabase(inst, QStringLiteral("Customers"), QStringLiteral("customers"));
    schema::CreateCompanyTables(db);
    return db;
}

CustomerEntry customer(const QString& mobile, const QString& name) {
    CustomerEntry e;
    e.mobile = mobile;
    e.name = name;
    return e;
}

QString refusalOfSave(const Db& db, const CustomerEntry& e) {
    try {
        SaveCustomer(db, e, CustomerKind::Customer);
    } catch (const AppError& err) {
        return err.text();
    }
    return {};
}

}  // namespace

TEST(Customers, MobileAndNameRefusals) {
    TestInstallation inst;
    Db db = custDb(inst);
    struct Case {
        QString mobile, name, refusal;
    } cases[] = {
        {QStringLiteral("987654321"), QStringLiteral("ASHA"), QStringLiteral("Invalid Mobile No ")},
        {QString(), QStringLiteral("ASHA"), QStringLiteral("Invalid Mobile No ")},
        {QStringLiteral("9876543210"), QStringLiteral("   "), QStringLiteral("Invalid Customer Name")},
        {QStringLiteral("9876543210"), QStringLiteral("ASHA"), QString()},
        {QStringLiteral("ABCDEFGHIJ"), QStringLiteral("LETTERS"), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(refusalOfSave(db, customer(c.mobile, c.name)), c.refusal) << c.mobile.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 2);
    EXPECT_FALSE(FamilyMobileAccepted(QStringLiteral("987654321")));
    EXPECT_TRUE(FamilyMobileAccepted(QStringLiteral("9876543210")));
}

TEST(Customers, KindsAndUpdateByMobile) {
    TestInstallation inst;
    Db db = custDb(inst);
    EXPECT_EQ(CustomerKindForMode(QStringLiteral("CUSTOMER")), CustomerKind::Customer);
    EXPECT_EQ(CustomerKindForMode(QStringLiteral("PROSPECT")), CustomerKind::Prospect);

    CustomerEntry a = customer(QStringLiteral("9000000001"), QStringLiteral("ASHA"));
    a.dob = QStringLiteral("1990-04-12");
    a.doa = QStringLiteral("2015-12-01");
    a.disc = 5;
    a.leadBy = QStringLiteral("WALK IN");
    EXPECT_TRUE(SaveCustomer(db, a, CustomerKind::Customer));
    CustomerEntry p = customer(QStringLiteral("9000000002"), QStringLiteral("BINA"));
    p.prospectType = QStringLiteral("HOT");
    p.leadBy = QStringLiteral("ADVERT");
    EXPECT_TRUE(SaveCustomer(db, p, CustomerKind::Prospect));

    auto stored = LoadCustomer(db, a.mobile);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->dob, a.dob);
    EXPECT_EQ(stored->doa, a.doa);
    EXPECT_DOUBLE_EQ(stored->disc, 5);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CUSTOMERTYPE FROM CUSTOMER WHERE MOBILE = ?"), {a.mobile}).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CUSTOMERTYPE FROM CUSTOMER WHERE MOBILE = ?"), {p.mobile}).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ProspectType FROM CUSTOMER WHERE MOBILE = ?"), {p.mobile}).toString(),
              QStringLiteral("HOT"));

    ASSERT_EQ(ListCustomers(db, CustomerKind::Customer, {}).size(), 1);
    ASSERT_EQ(ListCustomers(db, CustomerKind::Prospect, {}).size(), 1);
    EXPECT_EQ(ListCustomers(db, CustomerKind::Customer, QStringLiteral("asp")).size(), 0);
    EXPECT_EQ(ListCustomers(db, CustomerKind::Customer, QStringLiteral("as")).size(), 1);

    // Saving the customer's mobile from the prospect screen makes it a prospect.
    a.name = QStringLiteral("ASHA K");
    EXPECT_FALSE(SaveCustomer(db, a, CustomerKind::Prospect));
    EXPECT_EQ(ListCustomers(db, CustomerKind::Customer, {}).size(), 0);
    EXPECT_EQ(ListCustomers(db, CustomerKind::Prospect, {}).size(), 2);
    EXPECT_EQ(LoadCustomer(db, a.mobile)->name, QStringLiteral("ASHA K"));
    EXPECT_EQ(LeadSources(db), (QStringList{QStringLiteral("ADVERT"), QStringLiteral("WALK IN")}));
}

TEST(Customers, FamilyAddUpdateDelete) {
    TestInstallation inst;
    Db db = custDb(inst);
    const QString mobile = QStringLiteral("9000000001");
    SaveCustomer(db, customer(mobile, QStringLiteral("ASHA")), CustomerKind::Customer);
    EXPECT_TRUE(LoadFamily(db, mobile).isEmpty());

    FamilyMember m;
    m.name = QStringLiteral("RAVI");
    m.relation = QStringLiteral("Son");
    m.dob = QStringLiteral("2010-01-02");
    const qint64 id1 = SaveFamilyMember(db, mobile, QStringLiteral("a@x.in"), m);
    // Id 0 again: a second member, even with the same name.
    const qint64 id2 = SaveFamilyMember(db, mobile, QStringLiteral("a@x.in"), m);
    EXPECT_NE(id1, id2);
    ASSERT_EQ(LoadFamily(db, mobile).size(), 2);

    m.id = id1;
    m.name = QStringLiteral("RAVI K");
    EXPECT_EQ(SaveFamilyMember(db, mobile, QString(), m), id1);
    auto family = LoadFamily(db, mobile);
    ASSERT_EQ(family.size(), 2);
    EXPECT_EQ(family[0].name, QStringLiteral("RAVI K"));
    EXPECT_EQ(family[0].dob, QStringLiteral("2010-01-02"));

    EXPECT_EQ(DeleteFamilyMember(db, id2), 1);
    EXPECT_EQ(LoadFamily(db, mobile).size(), 1);
    // Deleting the customer leaves its family rows.
    EXPECT_EQ(DeleteCustomer(db, mobile), 1);
    EXPECT_EQ(LoadFamily(db, mobile).size(), 1);
}
