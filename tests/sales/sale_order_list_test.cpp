// The pending order lines and their import into a bill being entered.
#include "sales/sale_order_list.h"

#include "sale_order_fixture.h"

namespace {

// Builds saved orders and the sale lines that bill them straight in the tables, so that a listing
// can be checked against known quantities without going through a save.
struct OrderListing : SaleOrderFixture {
    // A saved order with one line of the item and quantity; gives the line's id.
    qint64 savedOrder(const QString& no, const QString& acno, const QString& mobile,
                      const QString& name, const QString& email, double qty, double advance,
                      const QString& computer = QStringLiteral("TILL-1")) {
        db.exec(
            "INSERT INTO SORD (Billno, Sr, CounterNo, Acno, PONO, Mobile, CustName, EMAIL, "
            "RecAmt, Add1) VALUES (?, 'SO', 'B', ?, 'WA-17', ?, ?, ?, ?, 'MG ROAD')",
            {no, acno, mobile, name, email, advance});
        // Counter 'B' is what marks the line as saved. The free piece matters to the stock check
        // of the import, which counts it beside the quantity.
        db.exec(
            "INSERT INTO Sld (Billno, SR, Rec_Type, COUNTERNO, Acno, ICode, Iname, Bhno, Qnty, "
            "Free, Rate, Total, Tax, ComputerName) VALUES (?, 'SO', 'O', 'B', ?, 'A001', "
            "'BLUE SHIRT', 'B1', ?, 1, 100, ?, 'G18', ?)",
            {no, acno, qty, qty * 100, computer});
        // The highest id is the line just inserted, since nothing else writes between the two
        // statements.
        return value("SELECT MAX(id) FROM Sld").toLongLong();
    }
    // Bills part of an order line by naming its id in POID. With the default counter 'B' the sale
    // line counts as saved; another counter makes it part of a bill still being entered.
    void sold(qint64 poid, double qty, const QString& counter = QStringLiteral("B")) {
        db.exec(
            "INSERT INTO Sld (Billno, SR, Rec_Type, COUNTERNO, ICode, Qnty, POID) VALUES "
            "('S000000001', 'S', 'S', ?, 'A001', ?, ?)",
            {counter, qty, poid});
    }
    // Gives -1 when the line is not listed. That cannot be mistaken for a balance, because a line
    // billed in full or beyond is left out of the list.
    static double balanceOf(const QList<PendingOrderLine>& l, qint64 id) {
        for (const PendingOrderLine& p : l)
            if (p.id == id) return p.balance;
        return -1;
    }
};

}  // namespace

TEST_F(OrderListing, TheBalanceCountsSavedSaleLinesOnly) {
    const qint64 a =
        savedOrder("SO00000001", "CUST01", "9876543210", "RAVI KUMAR", "r@x.in", 10, 0);
    sold(a, 4);
    sold(a, 3);
    sold(a, 5, "1");  // a bill still being entered: not yet
    QList<PendingOrderLine> l = ListAllPendingLines(db, "TILL-1", "");
    ASSERT_EQ(l.size(), 1);
    // 10 ordered less the saved 4 and 3; the 5 on counter 1 would otherwise have taken the balance
    // to -2.
    EXPECT_EQ(l[0].balance, 3);
    EXPECT_EQ(l[0].poNo, "WA-17");
    EXPECT_EQ(PendingOrderCells(l[0]).size(), 16);
    EXPECT_EQ(PendingOrderHeadings(true).last(), "Advance");
    EXPECT_EQ(PendingOrderHeadings(false).last(), "Advance amt");
    // Brings the saved sales to exactly 10, so the balance is 0 and the line leaves the list.
    sold(a, 3);
    EXPECT_TRUE(ListAllPendingLines(db, "TILL-1", "").isEmpty());
    sold(a, 2);  // 12 sold of 10
    EXPECT_TRUE(ListAllPendingLines(db, "TILL-1", "").isEmpty());

    // Unsaved order lines: this workstation's only, with the order's columns empty.
    auto mine = entry("TILL-1"), theirs = entry("TILL-2");
    // Both entries carry the same order number, so the workstation name is what has to tell their
    // lines apart.
    mine->header.billNo = theirs->header.billNo = "SO00000002";
    ASSERT_TRUE(addLine(*mine, "A003", "2", "50").written);
    ASSERT_TRUE(addLine(*theirs, "A003", "2", "50").written);
    l = ListAllPendingLines(db, "TILL-1", "");
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].icode, "A003");
    // No SORD row exists for an unsaved order, and the line must still be listed, with an empty
    // name.
    EXPECT_EQ(l[0].custName, "");
}

TEST_F(OrderListing, TheFilterAndTheAccount) {
    const qint64 a = savedOrder("SO00000001", "CUST01", "9876543210", "RAVI", "r@x.in", 10, 0);
    const qint64 b = savedOrder("SO00000002", "CUST02", "7000000000", "98 STORES", "z@x.in", 5, 0);
    const qint64 c = savedOrder("SO00000003", "CUST02", "7100000000", "O'BRIEN", "98@x.in", 5, 0);
    savedOrder("SO00000004", "CUST02", "7200000000", "X98", "y@x.in", 5, 0);
    QList<qint64> ids;
    for (const PendingOrderLine& p : ListAllPendingLines(db, "TILL-1", "98")) ids << p.id;
    // The filter matches the start of a field: the mobile of a, the name of b, the email of c. X98
    // has the digits further in and is left out. The list also comes in id order.
    EXPECT_EQ(ids, (QList<qint64>{a, b, c}));
    // An apostrophe in the filter is plain text and must not end the SQL string.
    EXPECT_EQ(ListAllPendingLines(db, "TILL-1", "O'BRIEN").size(), 1);
    // The percent sign is taken literally; as a wildcard it would have found the mobile
    // 9876543210.
    EXPECT_TRUE(ListAllPendingLines(db, "TILL-1", "9%").isEmpty());
    ids.clear();
    for (const PendingOrderLine& p : ListCustomerPendingLines(db, "TILL-1", "CUST02", "98"))
        ids << p.id;
    // Line a matches the filter too but belongs to CUST01, so both conditions have to hold.
    EXPECT_EQ(ids, (QList<qint64>{b, c}));
}

TEST_F(OrderListing, ImportedLinesJoinTheBill) {
    const qint64 a = savedOrder("SO00000001", "CUST01", "9876543210", "RAVI", "r@x.in", 10, 200);
    const qint64 b = savedOrder("SO00000002", "CUST02", "7000000000", "ANU", "a@x.in", 4, 300);
    // Leaves a balance of 3 on the first order, so that the full quantity and the balance can be
    // told apart in the imported line.
    sold(a, 7);
    // The bill S000000007 holds two lines on counter 1.
    for (int srno : {1, 2})
        db.exec(
            "INSERT INTO tempSld (Billno, Sr, COUNTERNO, ComputerName, Rec_Type, Srno, ICode, "
            "Qnty) VALUES ('S000000007', 'S', '1', 'TILL-1', 'S', ?, 'A003', 1)",
            {srno});
    const OrderImportTarget bill{"S000000007", "S", "1", "10/06/2025"};
    QList<PendingOrderLine> l = ListAllPendingLines(db, "TILL-1", "");
    ASSERT_EQ(l.size(), 2);
    const double stockBefore =
        value("SELECT CurQty FROM Batch WHERE ICode = 'A001' AND Bhno = 'B1'").toDouble();
    // The order of the list matters: b comes last, so its customer and advance are the ones handed
    // to the bill.
    OrderImportResult r = ImportOrderLines(db, "TILL-1", bill, l);
    EXPECT_EQ(r.imported, 2);
    // The last checked row's customer and advance, not a sum.
    EXPECT_EQ(r.advance, 300);
    EXPECT_EQ(r.custName, "ANU");
    EXPECT_EQ(r.mobile, "7000000000");
    const QList<QVariantList> rows = db.rows(
        "SELECT Srno, Qnty, Free, POID, PONO, Rec_Type, Vdate FROM tempSld WHERE POID IS NOT NULL "
        "ORDER BY Srno");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toInt(), 3);
    EXPECT_EQ(rows[0][1].toDouble(), 10);  // the full quantity, not the balance
    EXPECT_EQ(rows[0][2].toDouble(), 1);
    EXPECT_EQ(rows[0][3].toLongLong(), a);
    EXPECT_EQ(rows[0][4].toString(), "WA-17");
    // The copy becomes a sale line; the order line it came from is of type O.
    EXPECT_EQ(rows[0][5].toString(), "S");
    EXPECT_EQ(rows[1][0].toInt(), 4);
    EXPECT_EQ(rows[1][3].toLongLong(), b);
    // Copies in Sld under the bill's counter: the stock counts them, the balance not yet.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000007' AND COUNTERNO = '1'"), 2);
    // Free pieces leave the stock as well: 10 + 1 for the first order and 4 + 1 for the second
    // make 16.
    EXPECT_EQ(value("SELECT CurQty FROM Batch WHERE ICode = 'A001' AND Bhno = 'B1'").toDouble(),
              stockBefore - 16);
    EXPECT_EQ(balanceOf(ListAllPendingLines(db, "TILL-1", ""), a), 3);
    // Once the bill's lines are saved the balance is gone.
    db.exec("UPDATE Sld SET COUNTERNO = 'B' WHERE Billno = 'S000000007'");
    // The saved sales are now 7 + 10 against 10 ordered, so the line is no longer listed and
    // balanceOf gives -1.
    EXPECT_EQ(balanceOf(ListAllPendingLines(db, "TILL-1", ""), a), -1);

    // Nothing checked: empty customer, advance 0. A line gone meanwhile is
    // skipped, its customer kept.
    r = ImportOrderLines(db, "TILL-1", bill, {});
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(r.advance, 0);
    EXPECT_EQ(r.custName, "");
    PendingOrderLine gone;
    // No Sld row has this id, so there is nothing to copy, while the customer is taken from the
    // list entry itself.
    gone.id = 999999;
    gone.custName = "GONE";
    r = ImportOrderLines(db, "TILL-1", bill, {gone});
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(r.custName, "GONE");

    // A recalled bill (counter "B") takes working lines only.
    const int copies = count("SELECT COUNT(*) FROM Sld");
    // Counter B in the target is what makes this a recalled bill: the line goes to tempSld and the
    // number of Sld rows stays as it was.
    r = ImportOrderLines(db, "TILL-1", {"S000000001", "S", "B", "10/06/2025"}, {l[1]});
    EXPECT_EQ(r.imported, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), copies);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE Billno = 'S000000001' AND COUNTERNO = 'B'"),
              1);
}
