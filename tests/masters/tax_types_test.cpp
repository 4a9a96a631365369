#include "masters/tax_types.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db companyDb(TestInstallation& inst) {
    Db db = OpenScratchDatabase(inst, QStringLiteral("TaxTypes"), QStringLiteral("taxtypes"));
    schema::CreateCompanyTables(db);
    return db;
}

TaxTypeEntry inclusive(const QString& code, double rate) {
    TaxTypeEntry e;
    e.code = code;
    e.name = QStringLiteral("GST ") + QString::number(rate);
    e.rate = QString::number(rate);
    e.onInclusive = true;
    e.onDiscount = true;
    e.inclusiveShare = InclusiveTaxShare(rate);
    return e;
}

void addLine(const Db& db, const QString& bill, const QString& icode, const QString& tax,
             double rate) {
    db.exec(QStringLiteral("INSERT INTO Sld (Billno, ICode, Tax, Rate, IRATE, IDISC) "
                           "VALUES (?, ?, ?, ?, 0, 0)"),
            {bill, icode, tax, rate});
}

}  // namespace

TEST(TaxTypes, InclusiveSaleTypeStoresShareAndFlags) {
    TestInstallation inst;
    Db db = companyDb(inst);
    ASSERT_FALSE(SaveTaxType(db, inclusive(QStringLiteral("S18%"), 18), true, false));
    const auto t = LoadTaxType(db, QStringLiteral("S18%"));
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->inclusiveShare, 1800.0 / 118.0, 1e-9);
    EXPECT_NEAR(t->inclusiveShare, 15.2542, 1e-4);
    EXPECT_EQ(t->type, "Sale");
    EXPECT_TRUE(t->onInclusive);
    EXPECT_TRUE(t->onDiscount);
    EXPECT_FALSE(t->onMrp);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT OnInclusive FROM Tax WHERE TaxCode = ?"),
                        {QStringLiteral("S18%")})
                  .toString(),
              "1");
    EXPECT_EQ(InclusiveTaxShare(0), 0);
}

TEST(TaxTypes, RefusalsInOrderAndZeroRateAccepted) {
    TestInstallation inst;
    Db db = companyDb(inst);
    struct Case {
        const char *name, *code, *rate, *message;
        TaxTypeField field;
    };
    const Case cases[] = {
        {"", "", "", "Invalid Tax  Name ", TaxTypeField::Name},
        {"GST", "", "", "Invalid tax Code", TaxTypeField::Code},
        {"GST", "S5%", "", "Invalid Rate", TaxTypeField::Rate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TaxTypeEntry e;
        e.name = QString::fromLatin1(c.name);
        e.code = QString::fromLatin1(c.code);
        e.rate = QString::fromLatin1(c.rate);
        const auto r = SaveTaxType(db, e, true, false);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, QString::fromLatin1(c.message));
        EXPECT_EQ(r->field, int(c.field));
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax")).toInt(), 0);

    TaxTypeEntry zero;
    zero.name = QStringLiteral("Nil");
    zero.code = QStringLiteral("S0%");
    zero.rate = QStringLiteral("0");
    ASSERT_FALSE(SaveTaxType(db, zero, true, false));
    EXPECT_EQ(LoadTaxType(db, QStringLiteral("S0%"))->rate, "0");
    EXPECT_EQ(SaleTaxCodes(db), QStringList{QStringLiteral("S0%")});
}

TEST(TaxTypes, RateChangeReRatesEachLineOfTheType) {
    TestInstallation inst;
    Db db = companyDb(inst);
    ASSERT_FALSE(SaveTaxType(db, inclusive(QStringLiteral("S12%"), 12), true, false));
    addLine(db, QStringLiteral("1"), QStringLiteral("A001"), QStringLiteral("S12%"), 118);
    // Same bill, item and code but another rate: each line from its own rate.
    addLine(db, QStringLiteral("1"), QStringLiteral("A001"), QStringLiteral("S12%"), 236);
    addLine(db, QStringLiteral("2"), QStringLiteral("B001"), QStringLiteral("S12%"), 0);
    addLine(db, QStringLiteral("3"), QStringLiteral("C001"), QStringLiteral("S5%"), 118);

    TaxTypeEntry e = inclusive(QStringLiteral("S12%"), 18);
    ASSERT_FALSE(SaveTaxType(db, e, false, true));

    QSqlQuery q = db.exec(QStringLiteral("SELECT Rate, IRATE, IDISC, Tax FROM Sld ORDER BY Billno, Rate"));
    struct Want {
        double rate, irate, idisc;
    };
    const double share = 1800.0 / 118.0;
    const Want want[] = {{118, 100, share}, {236, 200, share}, {0, 0, 0}, {118, 0, 0}};
    for (const Want& w : want) {
        ASSERT_TRUE(q.next());
        EXPECT_NEAR(q.value(0).toDouble(), w.rate, 1e-9);
        EXPECT_NEAR(q.value(1).toDouble(), w.irate, 1e-9);
        EXPECT_NEAR(q.value(2).toDouble(), w.idisc, 1e-9);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax")).toInt(), 1);

    // Without "UpdateTax Rate" the lines stay as they are.
    db.exec(QStringLiteral("UPDATE Sld SET IRATE = 7"));
    ASSERT_FALSE(SaveTaxType(db, inclusive(QStringLiteral("S12%"), 12), false, false));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE IRATE = 7")).toInt(), 4);
}

TEST(TaxTypes, TypeInUseIsNotDeleted) {
    TestInstallation inst;
    Db db = companyDb(inst);
    ASSERT_FALSE(SaveTaxType(db, inclusive(QStringLiteral("S5%"), 5), true, false));
    db.exec(QStringLiteral("INSERT INTO Product (ICode, Stax, PTax) VALUES ('A1', ?, 'P0%')"),
            {QStringLiteral("S5%")});
    db.exec(QStringLiteral("INSERT INTO HSN (HSNCODE, STAX2) VALUES ('6109', ?)"),
            {QStringLiteral("S5%")});
    const auto r = DeleteTaxType(db, QStringLiteral("S5%"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->contains("1 items")) << r->toStdString();
    EXPECT_TRUE(r->contains("1 HSN codes")) << r->toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax")).toInt(), 1);

    db.exec(QStringLiteral("DELETE FROM Product"));
    db.exec(QStringLiteral("DELETE FROM HSN"));
    EXPECT_FALSE(DeleteTaxType(db, QStringLiteral("S5%")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax")).toInt(), 0);
}
