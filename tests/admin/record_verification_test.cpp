/*
 * Checks the lists of doubtful sale lines and the repairs applied to them. The flow is to load a
 * list, set the ticks and apply them to the loaded rows; afterwards the tests count changed lines
 * and make sure that a purchase line with the same bill number was left alone.
 */
#include "admin/record_verification.h"

#include "admin_fixture.h"

namespace {
struct RecordVerification : AdminFixture {
    void SetUp() override {
        AdminFixture::SetUp();
        sale("S000000005", QDate(2024, 4, 10));
        line("S", "I1", "B1", 1, "S000000005", QDate(2024, 4, 10));
        // Dated one day after its bill of 10 April, which makes it the one line for the date list.
        line("S", "I1", "B1", 2, "S000000005", QDate(2024, 4, 11));
        // A purchase line that happens to carry the same number.
        line("P", "I1", "B1", 5, "S000000005", QDate(2024, 4, 1));
        // A sale line without a bill is never listed.
        line("S", "I2", "B1", 1, "S000000099", QDate(2024, 4, 12));
    }
};
}  // namespace

TEST_F(RecordVerification, TheDateListHoldsSaleLinesDatedOtherwiseThanTheirBill) {
    const QList<VerifyRow> rows = LoadVerifyList(gCompanyConn, VerifyList::Date);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].billno, "S000000005");
    EXPECT_DOUBLE_EQ(rows[0].qnty.toDouble(), 2);
    // Counts sale lines whether or not they have a bill: two of the bill and the one without.
    EXPECT_EQ(CountSaleLines(gCompanyConn), 3);

    VerifyTicks ticks;
    ticks.date = true;
    ApplyVerification(gCompanyConn, rows, ticks);
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000005' AND Rec_Type = 'S' AND Vdate = ?",
            {SqlDateParam(QDate(2024, 4, 10))}),
        2);
    // The purchase line keeps its own date.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'P' AND Vdate = ?",
                    {SqlDateParam(QDate(2024, 4, 1))}),
              1);
    EXPECT_TRUE(LoadVerifyList(gCompanyConn, VerifyList::Date).isEmpty());
}

TEST_F(RecordVerification, RepairsChangeOnlySaleLines) {
    // The 7 marks all four lines; a repair that touches a line overwrites it, so counting the
    // sevens shows which lines were left out.
    exec("UPDATE Sld SET NetPRate = 0, NetSRate = 0, NetPAmt = 7");
    const QList<VerifyRow> rows = LoadVerifyList(gCompanyConn, VerifyList::ZeroNetPurchase);
    // The three sale lines, including the one without a bill.
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(LoadVerifyList(gCompanyConn, VerifyList::ZeroNetSale).size(), 3);

    VerifyTicks net;
    net.netRate = true;  // without "Sale": nothing changes
    ApplyVerification(gCompanyConn, rows, net);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE NetPAmt = 7"), 4);
    // The net rate is repaired only with both ticks set; then the sevens drop from 4 to 1, the
    // purchase line.
    net.sale = true;
    ApplyVerification(gCompanyConn, rows, net);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE NetPAmt = 7"), 1);
    EXPECT_EQ(text("SELECT Rec_Type FROM Sld WHERE NetPAmt = 7"), "P");

    // No box: Rate and Total of the bill's sale lines of the item, not the purchase line.
    ApplyVerification(gCompanyConn, LoadVerifyList(gCompanyConn, VerifyList::ZeroNetSale),
                      VerifyTicks{});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000005' AND Rec_Type = 'S' AND "
                    "Rate = 0 AND Total = 0"),
              2);
    EXPECT_DOUBLE_EQ(num("SELECT Rate FROM Sld WHERE Rec_Type = 'P'"), 100);
    EXPECT_DOUBLE_EQ(num("SELECT Total FROM Sld WHERE Rec_Type = 'P'"), 1000);
}
