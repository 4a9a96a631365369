/*
 * Checks the wish list, bulk SMS, items bought, sales tables and customer deletion. Customers go
 * in through SaveCustomer, while bills and their lines are inserted straight into Sale and Sld, so
 * a test decides exactly which rows the reports find. Billno ties a line to its bill and Mobile
 * ties a bill to its customer, so these literals must agree across the helper calls. The SMS test
 * opens no store, because the sending itself is a callback it passes in.
 */
#include "masters/customer_lists.h"

#include <gtest/gtest.h>

#include <set>

#include "masters/customers.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db listDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("CustLists"), QStringLiteral("custlists"), schema::Store::Company);
    return db;
}

// Goes through SaveCustomer, so the rules for mobile, name and dates hold for test data too: a
// refused entry throws AppError and stops the test instead of leaving a customer out unnoticed.
void addCustomer(const Db& db, const QString& mobile, const QString& name, const QString& dob,
                 const QString& doa = {}) {
    CustomerEntry e;
    e.mobile = mobile;
    e.name = name;
    e.dob = dob;
    e.doa = doa;
    SaveCustomer(db, e, CustomerKind::Customer);
}

// The mobile is written exactly as given, without the reading a customer save applies, so pass the
// ten digits the customer is stored under.
void addBill(const Db& db, const QString& bill, const QString& mobile, QDate d, double bamt) {
    db.exec(QStringLiteral("INSERT INTO Sale (Billno, Mobile, Vdate, Bamt) VALUES (?, ?, ?, ?)"),
            {bill, mobile, SqlDateParam(d), bamt});
}

// COUNTERNO is fixed at 'B', the value of the lines that the items report below is expected to
// count.
void addLine(const Db& db, const QString& bill, const QString& icode, double qty, double free,
             const QString& recType) {
    db.exec(
        QStringLiteral("INSERT INTO Sld (Billno, ICode, Iname, Qnty, Free, Rec_Type, COUNTERNO) "
                       "VALUES (?, ?, ?, ?, ?, ?, 'B')"),
        {bill, icode, icode + QStringLiteral(" NAME"), qty, free, recType});
}

}  // namespace

TEST(CustomerLists, WishListMonthsAcrossTheYear) {
    TestInstallation inst;
    Db db = listDb(inst);
    // One birthday in each month, typed in the three accepted forms.
    const QStringList forms = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd-MM-yyyy"),
                               QStringLiteral("yyyy-MM-dd")};
    // Padding to two digits keeps each mobile at ten. The form rotates with m % 3: January is
    // typed 20-01-1990, February 1990-02-20 and March 20/03/1990.
    for (int m = 1; m <= 12; ++m)
        addCustomer(db, QStringLiteral("90000000%1").arg(m, 2, 10, QLatin1Char('0')),
                    QStringLiteral("C%1").arg(m), QDate(1990, m, 20).toString(forms[m % 3]));
    // The list covers two months and shifts after the 15th: 15 June gives May and June, 16 June
    // gives June and July. The January and December cases prove that the window wraps round the
    // year end.
    struct Case {
        QDate today;
        std::set<int> months;
    } cases[] = {
        {QDate(2026, 6, 15), {5, 6}},  {QDate(2026, 6, 16), {6, 7}},
        {QDate(2026, 1, 15), {12, 1}}, {QDate(2026, 1, 16), {1, 2}},
        {QDate(2026, 12, 15), {11, 12}}, {QDate(2026, 12, 16), {12, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        std::set<int> got;
        // A set drops order and duplicates, so only the months present are compared, not the order
        // of the list.
        for (const auto& r : CustomerWishList(db, c.today)) got.insert(r.WISHDATE.month());
        EXPECT_EQ(got, c.months);
    }
}

TEST(CustomerLists, BulkSmsCountsAndNames) {
    QStringList texts;
    // Stands in for the gateway: it records what would go out and reports failure for one number,
    // so a run has both outcomes to count.
    auto sender = [&](QString& mobile, const QString& text, const QString& tid) {
        EXPECT_EQ(tid, QStringLiteral("T1"));
        texts << mobile + QLatin1Char(':') + text;
        SmsResult r;
        r.ok = mobile != QStringLiteral("9000000003");
        return r;
    };
    // The middle recipient has a blank mobile. It never reaches the sender and counts neither as
    // sent nor as failed, which is why three recipients give 1 and 1.
    const QList<SmsRecipient> to = {{QStringLiteral("9000000001"), QStringLiteral("ASHA")},
                                    {QStringLiteral("  "), QStringLiteral("NOBODY")},
                                    {QStringLiteral("9000000003"), QStringLiteral("BINA")}};
    const SmsRunResult r = SendCustomerSms(to, QStringLiteral("Hi <Customer>, <customer>"),
                                           QStringLiteral("T1"), sender);
    EXPECT_EQ(r.sent, 1);
    EXPECT_EQ(r.failed, 1);
    // The placeholder is matched by case: <Customer> becomes the name, <customer> stays as typed.
    // BINA's text also shows that each recipient gets a fresh copy of the template.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("9000000001:Hi ASHA, <customer>"),
                                  QStringLiteral("9000000003:Hi BINA, <customer>")}));
    EXPECT_TRUE(SmsRunSummary(r).startsWith(QStringLiteral("SMS Process Done")));
    // The sender appends to this same list, so it must be emptied before the blank-text run can
    // show that nothing was sent.
    texts.clear();
    const SmsRunResult none = SendCustomerSms(to, QStringLiteral("  "), QStringLiteral("T1"), sender);
    EXPECT_EQ(none.sent + none.failed, 0);
    EXPECT_TRUE(texts.isEmpty());
}

TEST(CustomerLists, ItemsBoughtTopCustomersAndSales) {
    TestInstallation inst;
    Db db = listDb(inst);
    addCustomer(db, QStringLiteral("9000000001"), QStringLiteral("ASHA"), {});
    addCustomer(db, QStringLiteral("9000000002"), QStringLiteral("BINA"), {});
    addCustomer(db, QStringLiteral("9000000003"), QStringLiteral("CHITRA"), {});
    addBill(db, QStringLiteral("1"), QStringLiteral("9000000001"), QDate(2026, 5, 3), 100);
    addBill(db, QStringLiteral("2"), QStringLiteral("9000000001"), QDate(2026, 5, 20), 250);
    addBill(db, QStringLiteral("3"), QStringLiteral("9000000002"), QDate(2026, 5, 10), 500);
    addBill(db, QStringLiteral("4"), QStringLiteral("9000000003"), QDate(2026, 4, 10), 900);
    addLine(db, QStringLiteral("1"), QStringLiteral("SHI001"), 2, 1, QStringLiteral("S"));
    addLine(db, QStringLiteral("2"), QStringLiteral("SHI001"), 1, 0, QStringLiteral("S"));
    addLine(db, QStringLiteral("2"), QStringLiteral("PAN001"), 1, 0, QStringLiteral("S"));
    addLine(db, QStringLiteral("2"), QStringLiteral("PAN001"), 5, 0, QStringLiteral("R"));  // not a sale line
    // Another workstation's line still being typed under a saved bill's number.
    db.exec(
        QStringLiteral("INSERT INTO Sld (Billno, ICode, Iname, Qnty, Rec_Type, COUNTERNO, "
                       "ComputerName) VALUES ('2', 'PAN001', 'PAN001 NAME', 7, 'S', '1', "
                       "'TILL-2')"));

    // SHI001 adds sold and free quantity over two bills: (2 + 1) + (1 + 0) = 4 in 2 lines. PAN001
    // stays at 1, because the 5 of type 'R' and the other workstation's 7 are left out.
    const QList<BoughtItem> items =
        ItemsBoughtByCustomer(db, QStringLiteral("9000000001"), QDate(2026, 5, 1), QDate(2026, 5, 31));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].icode, QStringLiteral("PAN001"));
    EXPECT_DOUBLE_EQ(items[0].qty, 1);
    EXPECT_EQ(items[1].icode, QStringLiteral("SHI001"));
    EXPECT_DOUBLE_EQ(items[1].qty, 4);
    EXPECT_EQ(items[1].lines, 2);

    // May ranks by value: BINA's 500 comes before ASHA's 100 + 250 = 350, making 850 over 3 bills.
    // CHITRA's 900 is an April bill and does not count.
    const CustomerSalesTable may = TopCustomers(db, 2026, 5);
    ASSERT_EQ(may.rows.size(), 2);
    EXPECT_EQ(may.rows[0].name, QStringLiteral("BINA"));
    EXPECT_DOUBLE_EQ(may.rows[1].saleValue, 350);
    EXPECT_EQ(may.rows[1].bills, 2);
    EXPECT_DOUBLE_EQ(may.totalValue, 850);
    EXPECT_EQ(may.totalBills, 3);
    // Without a month the whole year counts, so CHITRA's April bill now leads.
    const CustomerSalesTable year = TopCustomers(db, 2026, std::nullopt);
    ASSERT_EQ(year.rows.size(), 3);
    EXPECT_EQ(year.rows[0].name, QStringLiteral("CHITRA"));
    EXPECT_TRUE(TopCustomers(db, 2025, std::nullopt).rows.isEmpty());

    // The last day is included: BINA's bill of 10 May counts, ASHA's of 20 May does not. ASHA
    // comes first with 100 against 500, so this table is not ranked by value as TopCustomers is.
    const CustomerSalesTable sales =
        CustomerSales(db, QDate(2026, 5, 1), QDate(2026, 5, 10), QString());
    ASSERT_EQ(sales.rows.size(), 2);
    EXPECT_EQ(sales.rows[0].name, QStringLiteral("ASHA"));
    EXPECT_DOUBLE_EQ(sales.rows[0].saleValue, 100);
    // The name filter ignores case, so "bi" finds BINA; the empty filter above lets everyone
    // through.
    EXPECT_EQ(CustomerSales(db, QDate(2026, 5, 1), QDate(2026, 5, 31), QStringLiteral("bi")).rows.size(), 1);

    // Having bills does not keep a customer from being deleted. Only BINA is left, listed here
    // without regard to kind.
    EXPECT_EQ(DeleteCustomers(db, {QStringLiteral("9000000001"), QStringLiteral("9000000003")}), 2);
    EXPECT_EQ(ListCustomers(db, std::nullopt, {}).size(), 1);
}
