/*
 * Gives the finder tests a scratch company store, a fixed time of day and rows to list. SetUp
 * points the globals gAppFolder and gCompanyConn at the test installation, so the add helpers,
 * which write through gCompanyConn, work only after it has run. They insert straight into the
 * tables, so a row holds just what its test passed in and the constants written here. Dates hang
 * on today, which has to stay the day of the clock.
 */
#pragma once
// A company database with saved documents of every kind the finder lists.
#include <gtest/gtest.h>

#include <QDate>

#include "common/clock.h"
#include "db/app_context.h"
#include "schema/schema_engine.h"
#include "test_env.h"

struct FinderFixture : ::testing::Test {
    TestInstallation inst;
    // The same day as today below. The finder opens on the clock's day, so moving one without the
    // other would put addTodaysBills outside the range.
    ScopedClock clock{QDateTime(QDate(2024, 5, 10), QTime(11, 30))};
    const QDate today{2024, 5, 10};

    void SetUp() override {
        gAppFolder = inst.folder();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
    }
    void TearDown() override {
        // A test may set the shop name, and the global outlives the fixture, so it would leak into
        // the next test.
        gOrgName.clear();
        gAppFolder.clear();
    }

    // TaxAmt is the sum of the three taxes, so 617.25 + 617.25 + 0 is stored as 1234.5. With
    // taxAmtNull it is stored as NULL while the three parts keep their values.
    void addSale(const QString& sr, const QString& billno, const QDate& date, const QString& acname,
                 double samt, double bamt, double cgst, double sgst, double igst, double discount,
                 const QString& custname = {}, const QString& mobile = {},
                 const QString& email = {}, const QString& add1 = {}, const QString& invtime = {},
                 bool taxAmtNull = false) {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, Acname, Samt, Bamt, TaxAmt, "
                           "CGSTAMT, SGSTAMT, IGSTAMT, Discount, CUSTNAME, Mobile, email, Add1, "
                           "InvTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {sr, billno, SqlDateParam(date), acname, samt, bamt,
             taxAmtNull ? QVariant() : QVariant(cgst + sgst + igst), cgst, sgst, igst, discount,
             custname, mobile, email, add1, invtime});
    }
    // Three bills of series S today, one of yesterday, one of series T.
    void addTodaysBills() {
        // Number 2 goes in before number 1, so a list in number order cannot come from the order
        // of insertion.
        addSale("S", "S00000002", today, "COUNTER SALE", 2000, 2100, 50, 50, 0, 0, "RAVI KUMAR",
                "9812345678", "ravi@shop.in", "MG ROAD", "11:02");
        addSale("S", "S00000001", today, "COUNTER SALE", 10000, 12469.5, 617.25, 617.25, 0, 20,
                "ASHA", "7700000001", "asha@shop.in", "STATION ROAD", "10:15");
        // Ten characters long and beginning with the whole of S00000001, so a search for that
        // number finds this bill too. As text it sorts between S00000001 and S00000002. The
        // apostrophe in the name tries the quoting of the search text.
        addSale("S", "S000000015", today, "MEHTA TRADERS", 500, 525, 0, 0, 25, 0, "D'SOUZA",
                "9000000015", "", "", "11:20");
        addSale("S", "S00000003", today.addDays(-1), "COUNTER SALE", 100, 100, 0, 0, 0, 0);
        addSale("T", "T00000001", today, "COUNTER SALE", 100, 100, 0, 0, 0, 0);
    }
    void addPurchase(const QString& sr, const QString& billno, const QDate& d, const QString& party,
                     const QString& pbill, double bamt) {
        // The one amount fills Samt, Bamt and BalAmt, with tax and discount at zero.
        gCompanyConn.exec(QStringLiteral("INSERT INTO Pur (SR, Billno, Vdate, Acname, PBillno, "
                                         "Samt, Bamt, TaxAmt, DiscAmt, BalAmt) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {sr, billno, SqlDateParam(d), party, pbill, bamt, bamt, 0.0, 0.0, bamt});
    }
    void addOrder(const QString& sr, const QString& billno, const QDate& d, const QString& cust,
                  const QString& mobile) {
        gCompanyConn.exec(QStringLiteral("INSERT INTO SORD (Sr, BillNo, VDate, AcName, CustName, "
                                         "Mobile, SAmt, BAmt) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {sr, billno, SqlDateParam(d), QStringLiteral("COUNTER SALE"), cust,
                           mobile, 100.0, 100.0});
    }
    void addProforma(const QString& sr, const QString& billno, const QDate& d) {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO PerForma (SR, Billno, Vdate, Acname, Samt, "
                           "Bamt) VALUES (?, ?, ?, ?, ?, ?)"),
            {sr, billno, SqlDateParam(d), QStringLiteral("JAIN & CO"), 1000.0, 1050.0});
    }
};
