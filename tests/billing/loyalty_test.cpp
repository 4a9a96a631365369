#include "billing/loyalty.h"

#include <gtest/gtest.h>

#include "billing_fixture.h"

namespace {

struct Loyalty : BillingFixture {
    void voucher(const QString& bill, const QString& date, const QString& type, double amt) {
        db.exec("INSERT INTO VOUCHERS (BILLNO, VDATE, VOUCHERTYPE, VOUCHERNO, VOUCHERNAME, "
                "VOUCHERAMT) VALUES (?, ?, ?, 'N', 'V', ?)",
                {bill, date, type, amt});
    }
    void sale(const QString& bill, double bamt, const QString& mobile = QString(), int cr = 0,
              int dr = 0, int loyaltyId = 0) {
        db.exec("INSERT INTO Sale (SR, Billno, Acno, Acname, Mobile, Bamt, POINTCR, POINTDR, "
                "LoyaltyID) VALUES ('S', ?, 'A1', 'ASHA', ?, ?, ?, ?, ?)",
                {bill, mobile, bamt, cr, dr, loyaltyId});
    }
    void customer(const QString& mobile, const QString& name, const QVariant& op) {
        db.exec("INSERT INTO CUSTOMER (MOBILE, CNAME, ADD1, CITY, OPPOINT) VALUES (?, ?, 'X', 'Y', ?)",
                {mobile, name, op});
    }
};

LoyaltyEntry entry(const QString& name, const QString& offer, const QString& amt,
                   const QString& pts) {
    LoyaltyEntry e;
    e.name = name;
    e.offer = offer;
    e.amount = amt;
    e.points = pts;
    e.isActive = true;
    return e;
}

}  // namespace

TEST_F(Loyalty, ProgrammeChecksSaveEditAndDelete) {
    struct Case {
        LoyaltyEntry e;
        LoyaltyField field;
        const char* message;
    };
    for (const Case& c : {
             Case{entry("Fest", "Flat 50 off", "2000", "50"), LoyaltyField::Name,
                  "Invalid Loyalty Program Name, Please Define Maximum 10 Character !!"},
             Case{entry("Festive 25", "Flat 50 o", "2000", "50"), LoyaltyField::Offer,
                  "Invalid Loyalty Offer Name, Please Define Maximum 10 Character !!"},
             Case{entry("Festive 25", "Flat 50 off", "0", "50"), LoyaltyField::Amount,
                  "Invalid Amount !!"},
             Case{entry("Festive 25", "Flat 50 off", "2000", "0"), LoyaltyField::Points,
                  "Invalid Points !!"},
         }) {
        const LoyaltyCheck k = CheckLoyaltyEntry(c.e);
        EXPECT_EQ(k.field, c.field) << c.message;
        EXPECT_EQ(k.message, c.message);
    }

    const LoyaltyEntry e = entry("Festive Offer 2025", "Flat 50 off on 2000", "2000", "50");
    EXPECT_EQ(CheckLoyaltyEntry(e).field, LoyaltyField::None);
    SaveLoyaltyProgram(db, entry("Older programme", "Old offer text", "100", "1"));
    SaveLoyaltyProgram(db, e);
    QList<QStringList> list = LoadLoyaltyPrograms(db);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].mid(1), (QStringList{"Festive Offer 2025", "Flat 50 off on 2000", "2000",
                                           "50", "true", "false"}));
    const int id = list[0][0].toInt();

    LoyaltyEntry u = entry("Shop's Diwali offer", "It's 10% off!", "1500.5", "2.5");
    u.id = QString::number(id);
    u.isDefault = true;
    SaveLoyaltyProgram(db, u);
    const auto p = ReadLoyaltyProgram(db, id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "Shop's Diwali offer");
    EXPECT_EQ(p->offer, "It's 10% off!");
    EXPECT_DOUBLE_EQ(p->onSale, 1500.5);
    EXPECT_DOUBLE_EQ(p->earnPoint, 2.5);
    EXPECT_TRUE(p->isDefault);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Loyalty"), 2);

    sale("S1", 100, "9876543210", 0, 0, id);
    EXPECT_FALSE(DeleteLoyaltyProgram(db, id));
    EXPECT_TRUE(ReadLoyaltyProgram(db, id));
    // Bills that earned through the default fallback carry 0: no hold.
    const int older = list[1][0].toInt();
    EXPECT_TRUE(DeleteLoyaltyProgram(db, older));
    EXPECT_FALSE(ReadLoyaltyProgram(db, older));
}

TEST_F(Loyalty, VoucherReportFiltersByTypeAndDate) {
    voucher("S1", "01/03/2025", "Quopn", 45.5);
    voucher("S2", "05/03/2025", "Sodexo", 250);
    voucher("S2", "05/03/2025", "Sodexo", 100);
    voucher("S9", "02/03/2025", "Quopn", 20);
    voucher("S3", "10/03/2025", "Quopn", 30);
    sale("S1", 500);
    sale("S2", 1000);
    sale("S3", 700);
    const QDate d1(2025, 3, 1), d5(2025, 3, 5);

    LoyaltyVoucherReport r = LoadLoyaltyVouchers(db, d1, d5, "");
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows[0].mid(1, 3), (QStringList{"S1", "01-Mar-2025", "Quopn"}));
    EXPECT_EQ(r.rows[1][2], "05-Mar-2025");
    EXPECT_EQ(r.rows[2][1], "S2");
    EXPECT_EQ(r.rows[0][10], "500");
    EXPECT_EQ(r.totalRow(), (QStringList{"", "", "", "", "", "TOTAL", "395.50", "", "", "", "2500.00"}));

    r = LoadLoyaltyVouchers(db, d1, d5, "q");
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0][1], "S1");
    EXPECT_EQ(r.totalRow()[6], "45.50");
    EXPECT_EQ(r.totalRow()[10], "500.00");

    r = LoadLoyaltyVouchers(db, d5, d1, "");
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_EQ(r.totalRow()[6], "0.00");
    EXPECT_EQ(r.totalRow()[10], "0.00");

    // The user's % is a letter, not a wildcard.
    EXPECT_TRUE(LoadLoyaltyVouchers(db, d1, d5, "%").rows.isEmpty());
}

TEST_F(Loyalty, PointBalancesAboveZeroByName) {
    customer("9000000001", "A", 0);
    customer("9000000002", "B", 50);
    customer("9000000003", "C", 10);
    customer("9000000004", "D", QVariant());
    sale("S1", 100, "9000000001", 30, 0);
    sale("S2", 100, "9000000001", 0, 10);
    sale("S3", 100, "9000000003", 5, 15);
    const QList<QStringList> r = LoadPointBalances(db);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], (QStringList{"9000000001", "A", "X", "", "", "Y", "0", "30", "10", "20"}));
    EXPECT_EQ(r[1], (QStringList{"9000000002", "B", "X", "", "", "Y", "50", "0", "0", "50"}));
}
