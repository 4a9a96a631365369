/*
 * Checks the rules for saving, loading and deleting tax types, and how a rate change reaches sale
 * lines already stored. Each test opens a scratch company store, empties its Tax table and then
 * works through SaveTaxType, LoadTaxType and DeleteTaxType, with direct SQL to plant rows or
 * inspect columns. Saving and deleting return an empty result on success and a message on refusal.
 * The third argument of SaveTaxType is true when a type is added and false when one is edited; the
 * fourth asks for the sale lines to be re-rated.
 */
#include "masters/tax_types.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db taxTypesDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("TaxTypes"), QStringLiteral("taxtypes"), schema::Store::Company);
    // Without the company's starting 0% types: the counts below are of these tests' rows.
    db.exec(QStringLiteral("DELETE FROM Tax"));
    return db;
}

// Several rows can hold one code, so the lowest id is taken to make the answer definite.
qint64 taxTypeIdOf(const Db& db, const QString& code) {
    return db
        .scalar(QStringLiteral("SELECT id FROM Tax WHERE TaxCode = ? ORDER BY id LIMIT 1"), {code})
        .toLongLong();
}

// Builds an entry for a tax contained in the price. The name comes from the rate alone, so two
// entries of equal rate also share a name and a test of duplicates must set its own. The id is
// left unset, and the share is computed here by the caller.
TaxTypeEntry inclusive(const QString& code, double rate) {
    TaxTypeEntry e;
    e.code = code;
    e.name = QStringLiteral("GST ") + QString::number(rate);
    e.rate = rate;
    e.onInclusive = true;
    e.onDiscount = true;
    e.inclusiveShare = InclusiveTaxShare(rate);
    return e;
}

// IRATE and IDISC start at 0, so another value found later can only come from a later update.
void addLine(const Db& db, const QString& bill, const QString& icode, const QString& tax,
             double rate) {
    db.exec(QStringLiteral("INSERT INTO Sld (Billno, ICode, Tax, Rate, IRATE, IDISC) "
                           "VALUES (?, ?, ?, ?, 0, 0)"),
            {bill, icode, tax, rate});
}

}  // namespace

TEST(TaxTypes, InclusiveSaleTypeStoresShareAndFlags) {
    TestInstallation inst;
    Db db = taxTypesDb(inst);
    ASSERT_FALSE(SaveTaxType(db, inclusive(QStringLiteral("S18%"), 18), true, false));
    const auto t = LoadTaxType(db, taxTypeIdOf(db, QStringLiteral("S18%")));
    ASSERT_TRUE(t);
    // At 18% a price of 118 holds 18 of tax, so the tax share of the full price is 18 / 118, or
    // about 15.2542 percent.
    EXPECT_NEAR(t->inclusiveShare, 1800.0 / 118.0, 1e-9);
    EXPECT_NEAR(t->inclusiveShare, 15.2542, 1e-4);
    EXPECT_EQ(t->type, "Sale");
    EXPECT_TRUE(t->onInclusive);
    EXPECT_TRUE(t->onDiscount);
    EXPECT_FALSE(t->onMrp);
    // Reads the column directly, since a load alone would not show in what form the flag is
    // stored.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT OnInclusive FROM Tax WHERE TaxCode = ?"),
                        {QStringLiteral("S18%")})
                  .toString(),
              "1");
    EXPECT_EQ(InclusiveTaxShare(0), 0);
}

TEST(TaxTypes, RefusalsInOrderAndZeroRateAccepted) {
    TestInstallation inst;
    Db db = taxTypesDb(inst);
    // The rate is optional so that a missing rate can be told apart from a rate of zero.
    struct Case {
        const char *name, *code;
        std::optional<double> rate;
        const char* message;
        TaxTypeField field;
    };
    // The cases fix the order of the checks. The first lacks name, code and rate, yet only the
    // name is reported; the second reports the code before the missing rate. The last is complete,
    // but its code has seven characters.
    const Case cases[] = {
        {"", "", {}, "Invalid Tax  Name ", TaxTypeField::Name},
        {"GST", "  ", {}, "Invalid tax Code", TaxTypeField::Code},
        {"GST", "S5%", {}, "Invalid Rate", TaxTypeField::Rate},
        // Tax.TaxCode holds six characters.
        {"GST", "SALE18%", 18.0, "Code is too long: at most 6 characters.", TaxTypeField::Code},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TaxTypeEntry e;
        e.name = QString::fromLatin1(c.name);
        e.code = QString::fromLatin1(c.code);
        e.rate = c.rate;
        const auto r = SaveTaxType(db, e, true, false);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, QString::fromLatin1(c.message));
        EXPECT_EQ(r->field, int(c.field));
    }
    // A refused save must not leave a row behind.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax")).toInt(), 0);

    TaxTypeEntry zero;
    zero.name = QStringLiteral("Nil");
    zero.code = QStringLiteral("S0%");
    // Zero is a rate that was given, so it passes the check that refused the empty one above.
    zero.rate = 0.0;
    ASSERT_FALSE(SaveTaxType(db, zero, true, false));
    EXPECT_EQ(LoadTaxType(db, taxTypeIdOf(db, QStringLiteral("S0%")))->rate, 0.0);
    EXPECT_EQ(SaleTaxCodes(db), QStringList{QStringLiteral("S0%")});
}

TEST(TaxTypes, RateChangeReRatesEachLineOfTheType) {
    TestInstallation inst;
    Db db = taxTypesDb(inst);
    ASSERT_FALSE(SaveTaxType(db, inclusive(QStringLiteral("S12%"), 12), true, false));
    addLine(db, QStringLiteral("1"), QStringLiteral("A001"), QStringLiteral("S12%"), 118);
    // Same bill, item and code but another rate: each line from its own rate.
    addLine(db, QStringLiteral("1"), QStringLiteral("A001"), QStringLiteral("S12%"), 236);
    // A line with a rate of zero must come out with zeros in both computed columns, while the S5%
    // line below belongs to another type and must not be touched.
    addLine(db, QStringLiteral("2"), QStringLiteral("B001"), QStringLiteral("S12%"), 0);
    addLine(db, QStringLiteral("3"), QStringLiteral("C001"), QStringLiteral("S5%"), 118);

    TaxTypeEntry e = inclusive(QStringLiteral("S12%"), 18);
    // The id ties the edit to the stored row; the count of 1 further down confirms that no second
    // row was added.
    e.id = taxTypeIdOf(db, QStringLiteral("S12%"));
    ASSERT_FALSE(SaveTaxType(db, e, false, true));

    // Bill 1 has two lines, so sorting by Rate as well puts 118 before 236, in the order of the
    // expected rows.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT Rate, IRATE, IDISC, Tax FROM Sld ORDER BY Billno, Rate"));
    struct Want {
        double rate, irate, idisc;
    };
    const double share = 1800.0 / 118.0;
    // At 18% the price without tax is Rate * 100 / 118: 118 gives 100 and 236 gives 200. IDISC is
    // the percentage share, so it is the same for both. The last row is the S5% line, still at its
    // starting zeros.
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
    // The marker 7 was written to all four lines, the S5% one included, and each must still hold
    // it.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE IRATE = 7")).toInt(), 4);
}

TEST(TaxTypes, ACodeOrNameHeldInAnyLetterCaseIsRefusedNamingTheRow) {
    TestInstallation inst;
    Db db = taxTypesDb(inst);
    TaxTypeEntry s5 = inclusive(QStringLiteral("S5%"), 5);
    s5.name = QStringLiteral("GST 5%");
    ASSERT_FALSE(SaveTaxType(db, s5, true, false));
    struct Case {
        const char *code, *name, *type, *message;
        TaxTypeField field;
    };
    // A code is compared without regard to letter case or outer spaces, and across types: the
    // Purchase entry is refused because of a Sale row. The message quotes the code and name as
    // stored, not as typed.
    const Case cases[] = {
        {"s5%", "GST 5% B", "Sale", "Tax type S5% (GST 5%) already has this code.",
         TaxTypeField::Code},
        {" S5% ", "GST 5% B", "Purchase", "Tax type S5% (GST 5%) already has this code.",
         TaxTypeField::Code},
        {"S5B", "gst 5%", "Sale", "Tax type S5% (GST 5%) already has this name.",
         TaxTypeField::Name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TaxTypeEntry e = inclusive(QString::fromLatin1(c.code), 5);
        e.name = QString::fromLatin1(c.name);
        e.type = QString::fromLatin1(c.type);
        const auto r = SaveTaxType(db, e, true, false);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, QString::fromLatin1(c.message));
        EXPECT_EQ(r->field, int(c.field));
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax")).toInt(), 1);

    // The same name as a purchase type is another type's name; editing a
    // type keeps its own name.
    TaxTypeEntry p5 = inclusive(QStringLiteral("P5%"), 5);
    p5.name = QStringLiteral("GST 5%");
    p5.type = QStringLiteral("Purchase");
    // Names only have to differ within one type, so a Purchase entry may repeat the name of a Sale
    // entry.
    EXPECT_FALSE(SaveTaxType(db, p5, true, false));
    // With its id set, the entry is not counted as a duplicate of its own row, although code and
    // name are unchanged.
    s5.id = taxTypeIdOf(db, QStringLiteral("S5%"));
    s5.rate = 6.0;
    EXPECT_FALSE(SaveTaxType(db, s5, false, false));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT taxRate FROM Tax WHERE id = ?"), {s5.id}).toDouble(),
              6);
}

TEST(TaxTypes, DeleteNamesTheFirstUsersAndRemovesOnlyTheRowGiven) {
    TestInstallation inst;
    Db db = taxTypesDb(inst);
    ASSERT_FALSE(SaveTaxType(db, inclusive(QStringLiteral("S5%"), 5), true, false));
    const qint64 s5 = taxTypeIdOf(db, QStringLiteral("S5%"));
    // The product stores the code in lower case and must still count as a user of S5%.
    db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Stax, PTax) VALUES ('TSH001', 'POLO "
                           "T-SHIRT', ?, 'P0%')"),
            {QStringLiteral("s5%")});
    auto r = DeleteTaxType(db, s5);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "Tax type S5% is used by TSH001 POLO T-SHIRT; it cannot be deleted.");

    db.exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, Stax) VALUES ('TSH002', 'V NECK', 'S5%')"));
    db.exec(QStringLiteral("INSERT INTO HSN (HSNCODE, STAX2) VALUES ('6109', 'S5%')"));
    // Bill 12 has two lines but counts once, so there are five users: two products, one HSN code
    // and two bills. The message names the first three and sums up the bills as "2 more".
    for (const char* bill : {"12", "12", "13"})
        db.exec(QStringLiteral(
                    "INSERT INTO Sld (Billno, ICode, Tax, Rate) VALUES (?, 'TSH001', 'S5%', 100)"),
                {QString::fromLatin1(bill)});
    r = DeleteTaxType(db, s5);
    ASSERT_TRUE(r);
    EXPECT_EQ(
        *r,
        "Tax type S5% is used by TSH001 POLO T-SHIRT, TSH002 V NECK, HSN code 6109 and 2 more; "
        "it cannot be deleted.");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax")).toInt(), 1);

    // Two rows of one code from older data: either goes alone, the other
    // still answers for the items; the last one is kept.
    db.exec(QStringLiteral(
        "INSERT INTO Tax (TaxCode, taxname, taxRate, taxtype) VALUES ('s5%', 'OLD', 5, 'Sale')"));
    // The row just inserted has the highest id, which tells it apart from the first one even
    // though their codes match.
    const qint64 twin = db.scalar(QStringLiteral("SELECT MAX(id) FROM Tax")).toLongLong();
    // Products, HSN and bills still use the code, but the remaining row answers for them, so this
    // delete is accepted.
    EXPECT_FALSE(DeleteTaxType(db, twin));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT id FROM Tax")).toLongLong(), s5);
    // Now this is the only row with the code, so its users block the delete again.
    EXPECT_TRUE(DeleteTaxType(db, s5));

    db.exec(QStringLiteral("DELETE FROM Product"));
    db.exec(QStringLiteral("DELETE FROM HSN"));
    db.exec(QStringLiteral("DELETE FROM Sld"));
    // With the product, HSN and bill rows gone, the same call succeeds and leaves the table empty.
    EXPECT_FALSE(DeleteTaxType(db, s5));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tax")).toInt(), 0);
}
