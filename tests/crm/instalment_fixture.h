/*
 * Extends the CRM test company with data for the instalment screens and builds ready-to-write
 * series for them. SetUp runs the base set-up first, because the lead sources and bills are then
 * written through gCompanyConn into the company it prepares. Tests start from these known parties
 * and bills, pass the result of series() to the code under test and read the stored rows back with
 * amountsOf().
 */
#pragma once
// The CRM company with a fourth prospect, lead sources and four sale bills:
// two credit bills of known parties, one of a mobile without a party and a
// cash bill.
#include "crm/instalments.h"
#include "crm_fixture.h"

// These repeat literals used in SetUp, so a change on one side must be made on the other.
inline const QString kBill1 = QStringLiteral("S000000101");
inline const QString kBill4 = QStringLiteral("S000000104");
inline const QString kAnil = QStringLiteral("9876543210");

struct InstalmentFixture : CrmFixture {
    void SetUp() override {
        CrmFixture::SetUp();
        addParty(QStringLiteral("9612345678"), QStringLiteral("ZOYA"), CustomerKind::Prospect);
        setLead(QStringLiteral("9812345678"), QStringLiteral("WALK-IN"));
        setLead(QStringLiteral("9712345678"), QStringLiteral("FACEBOOK"));
        // A null QVariant stores NULL, so ZOYA is the prospect without a lead source.
        setLead(QStringLiteral("9612345678"), QVariant());
        addBill(QStringLiteral("S000000101"), QDate(2025, 4, 3), QStringLiteral("9876543210"),
                QStringLiteral("ANIL KUMAR"), 1000, 0, 1000);
        addBill(QStringLiteral("S000000102"), QDate(2025, 4, 5), QStringLiteral("9999999999"),
                QStringLiteral("WALK IN"), 1500, 900, 600);
        // Paid fully in cash with credit 0: credit lists must leave it out although its date falls
        // among the others.
        addBill(QStringLiteral("S000000103"), QDate(2025, 4, 6), QStringLiteral("9876543210"),
                QStringLiteral("ANIL KUMAR"), 700, 700, 0);
        addBill(QStringLiteral("S000000104"), QDate(2025, 4, 7), QStringLiteral("9812345678"),
                QStringLiteral("O'NEIL"), 450.50, 0, 450.50);
    }
    void setLead(const QString& mobile, const QVariant& lead) {
        gCompanyConn.exec(QStringLiteral("UPDATE CUSTOMER SET LEADBY = ? WHERE MOBILE = ?"),
                          {lead, mobile});
    }
    // The amount goes into both Samt and Bamt, with no discount or tax. The caller keeps cash plus
    // credit equal to it, as in 900 + 600 = 1500.
    void addBill(const QString& bill, const QDate& day, const QString& mobile, const QString& name,
                 double amount, double cash, double credit) {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, Mobile, CUSTNAME, Samt, Discount, "
                           "TaxAmt, Bamt, CASHAMT, CARDAMT, CHQAMT, CREDTAMT, VDISC, DrCr, DRCRNO, "
                           "InvUser) VALUES ('S', ?, ?, ?, ?, ?, 0, 0, ?, ?, 0, 0, ?, 0, 0, NULL, "
                           "'ASHA')"),
            {bill, SqlDateParam(day), mobile, name, amount, amount, cash, credit});
    }
    // A series as the create panel fills it for the bill of the mobile.
    static InstalmentSeries series(const QString& bill, const QString& mobile, double total,
                                   double count) {
        InstalmentSeries s;
        s.bill = bill;
        s.mobile = mobile;
        s.name = QStringLiteral("PARTY ") + mobile;
        s.email = QStringLiteral("party@shop.in");
        s.total = total;
        s.count = count;
        // The 31st makes the next month clamp to 28 February, which the date checks rely on.
        s.firstDate = QDate(2025, 1, 31);
        s.contactPerson = QStringLiteral("MR SHARMA");
        s.details = QStringLiteral("Monthly due of the bill");
        s.handleBy = QStringLiteral("RAVI");
        s.time = QStringLiteral("10:20:00");
        return s;
    }
    // Ordering by id gives the amounts in the order the rows were written, so a rounding remainder
    // shows up last.
    QList<double> amountsOf(const QString& bill) {
        QList<double> out;
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral("SELECT INSTAMT FROM CRMACTIVITY WHERE BILLNO = ? ORDER BY id"),
                 {bill}))
            out << r[0].toDouble();
        return out;
    }
};
