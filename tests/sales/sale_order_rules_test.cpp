// The sale order screen's rules without widgets: series, numbers, accounts,
// customers, schedules and counters.
#include "sale_order_fixture.h"
#include "sales/sale_order.h"
#include "shell/computer_series.h"
#include "shell/parameter_screen.h"

using SaleOrderRulesTest = SaleOrderFixture;

TEST_F(SaleOrderRulesTest, SeriesAndNextNumber) {
    // A workstation with no series of its own falls back to SO.
    EXPECT_EQ(SaleOrderSeries(gMainConn, "TILL-9"), "SO");
    SaveComputerSeries(gMainConn, "TILL-1", "S1");
    SaveComputerSeries(gMainConn, "TILL-2", "K");
    // The order series is the workstation's own series with an O added: S1 gives S1O.
    EXPECT_EQ(SaleOrderSeries(gMainConn, "TILL-1"), "S1O");
    // The workstation name is matched without regard to case.
    EXPECT_EQ(SaleOrderSeries(gMainConn, "till-2"), "KO");

    // An empty series starts at 1, and the number is padded to eight digits after the series.
    EXPECT_EQ(NextSaleOrderNo(db, "SO"), "SO00000001");
    db.exec("INSERT INTO SORD (Sr, BillNo) VALUES ('SO', 'SO00000041'), ('SO', 'SO00000009'), "
            "('S1O', 'S1O00000007')");
    // The highest number counts, not the row added last: 41 gives 42 although 9 was inserted after
    // it.
    EXPECT_EQ(NextSaleOrderNo(db, "SO"), "SO00000042");
    // Each series counts by itself. The digit in S1O belongs to the series, so the number after it
    // is 7 and the next is 8.
    EXPECT_EQ(NextSaleOrderNo(db, "S1O"), "S1O00000008");
    // The series is turned to capitals before the number is built.
    EXPECT_EQ(NextSaleOrderNo(db, "ko"), "KO00000001");
}

TEST_F(SaleOrderRulesTest, AccountsAndCustomers) {
    db.exec("INSERT INTO Head (Acno, AcName, MNo, Add1, CType, Status) VALUES "
            "('A1', 'RAM STORES', '9800000001', 'MAIN ROAD', '', '0'), "
            "('A2', 'SHAM TRADERS', '9800000002', '', 'Interstate', '1')");
    std::optional<OrderAccount> a = OrderAccountByName(db, "ram stores");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->acNo, "A1");
    // The empty CType of the row is read as Local.
    EXPECT_EQ(a->customerType, "Local");
    EXPECT_FALSE(a->blocked);
    a = OrderAccountByNumber(db, "A2");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->acName, "SHAM TRADERS");
    EXPECT_EQ(a->customerType, "Interstate");
    // Status '1' marks a blocked account; the look-up still returns it and leaves the refusal to
    // the caller.
    EXPECT_TRUE(a->blocked);
    EXPECT_EQ(BlockedCustomerText("SHAM TRADERS"), "SHAM TRADERS is a blocked customer ");
    EXPECT_FALSE(OrderAccountByName(db, "NOBODY"));

    const QStringList names = AccountNames(db);
    // Gives the position in the list of the first name with that start, ignoring case, or -1 when
    // there is none.
    EXPECT_EQ(FirstNameStartingWith(names, "sh"), names.indexOf("SHAM TRADERS"));
    EXPECT_EQ(FirstNameStartingWith(names, "x"), -1);

    db.exec("INSERT INTO Customer (Mobile, CName, Email) VALUES ('9811111111', 'ANU', "
            "'anu@x.in'), ('9822222222', 'BEENA', 'b_1@x.in'), ('7000000000', 'AB%C', '')");
    // An empty filter lists everyone. Otherwise it may match the mobile, as 98 does, the name, as
    // be does for BEENA, or the email, as b_ does.
    EXPECT_EQ(OrderCustomerList(db, "").size(), 3);
    EXPECT_EQ(OrderCustomerList(db, "98").size(), 2);
    EXPECT_EQ(OrderCustomerList(db, "be").size(), 1);
    EXPECT_EQ(OrderCustomerList(db, "b_").size(), 1);  // "_" is a letter here
    EXPECT_EQ(OrderCustomerList(db, "AB%").size(), 1);
}

// The return's save refuses a blank account name through the same look-up:
// an account row left without a name must not be taken for it.
TEST_F(SaleOrderRulesTest, ABlankNameOrNumberNamesNoAccount) {
    // A plain comparison would find this row for an empty name or number, so the look-ups must
    // turn blanks away first. Spaces alone count as blank.
    db.exec("INSERT INTO Head (Acno, AcName) VALUES ('', '')");
    EXPECT_FALSE(OrderAccountByName(db, "  "));
    EXPECT_FALSE(OrderAccountByNumber(db, ""));
}

TEST_F(SaleOrderRulesTest, SchedulesAndCounters) {
    // With no schedules the first index is 0; after index 0 is taken the next is 1.
    EXPECT_EQ(NextScheduleIndex(LoadDeliverySchedules(db)), 0);
    // A name of spaces is refused and stores nothing, as the single row checked below shows.
    EXPECT_FALSE(SaveDeliverySchedule(db, "  ", 0));
    EXPECT_TRUE(SaveDeliverySchedule(db, "MORNING", 0));
    QList<DeliverySchedule> list = LoadDeliverySchedules(db);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, "MORNING");
    EXPECT_EQ(NextScheduleIndex(list), 1);

    // The counters run from 1 to 5 and stop at both ends instead of wrapping round.
    EXPECT_EQ(PreviousCounter("1"), "1");
    EXPECT_EQ(PreviousCounter("3"), "2");
    EXPECT_EQ(NextCounter("5"), "5");
    EXPECT_EQ(NextCounter("4"), "5");
}
