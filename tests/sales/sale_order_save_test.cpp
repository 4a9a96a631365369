// The sale order's save, reading and delete, read back from the stored rows.
#include "sales/sale_order_save.h"

#include <QUrl>
#include <cmath>

#include "../common/loopback_peers.h"
#include "billing/sale_bill.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "sale_order_fixture.h"
#include "sales/sale_order.h"
#include "sales/sale_order_list.h"
#include "shell/main_window_load.h"
#include "workstations.h"

namespace {

// Stores the rows a valid order refers to and hands out a complete entry, boxes and context. A
// test changes the one value it is about, saves, and reads the result back from the tables.
struct OrderSave : SaleOrderFixture {
    void SetUp() override {
        // The base set-up comes first because the inserts below use its database.
        SaleOrderFixture::SetUp();
        // The save looks up the account, the branch and the schedule, so boxes() and order() have
        // to name rows inserted here. The mobile of MAIN is also where the branch SMS goes.
        db.exec(
            "INSERT INTO Head (Acno, AcName, CType) VALUES ('CUST01', 'RAVI TRADERS', 'Local'), "
            "('CSALE', 'COUNTER SALE', 'Local')");
        db.exec("INSERT INTO GND (CODE, NAME, MOBILE) VALUES ('MAIN', 'MAIN STORE', '9000000001')");
        db.exec("INSERT INTO DELIVERYSCH (SCHNAME, SCHINDEX) VALUES ('MORNING', 0)");
    }
    // An entry with its header filled in but no lines. The advance of 100 is what the later ledger
    // checks look for.
    std::unique_ptr<SaleLineEntry> order(const QString& computer = QStringLiteral("TILL-1"),
                                         const QString& counter = QStringLiteral("1")) {
        auto e = entry(computer, counter);
        e->header.acNo = "CUST01";
        e->header.acName = "RAVI TRADERS";
        e->header.dateText = "10/06/2025";
        e->header.advance = 100;
        return e;
    }
    static SaleOrderBoxes boxes() {
        SaleOrderBoxes b;
        b.poNo = "WA-17";
        b.poBy = "Phone";
        b.poDate = "10/06/2025";
        b.dDate = "12/06/2025";
        b.branch = "MAIN";
        b.deliveryTime = "MORNING";
        b.payKind = "Credit";
        b.mobile = "9876543210";
        b.custName = "RAVI KUMAR";
        b.email = "ravi@x.in";
        b.add1 = "1 MG ROAD";
        b.area = "MG";
        b.city = "PUNE";
        b.pin = "411001";
        b.userName = "RAVI";
        return b;
    }
    // The fixed time makes stored times predictable: 14:05:09 is kept as 02:05:09 PM on the order
    // and 02:05 PM in the log. With no readKey set, the save treats the order as new.
    static SaleOrderSaveContext ctx() {
        SaleOrderSaveContext c;
        c.mainDb = gMainConn;
        c.now = QDateTime(QDate(2025, 6, 10), QTime(14, 5, 9));
        c.userName = "RAVI";
        return c;
    }
    // Two shirts at 105 with 5 % off come to 199.50; 18 % tax adds 35.91, and 235.41 is rounded to
    // 235, the bill amount many checks below expect.
    static void twoShirts(SaleLineEntry& e) {
        ASSERT_TRUE(addLine(e, "A001", "2", "105", "B1", "", "5").written);
    }
    // Everything a save may touch.
    QString snapshot() {
        // Joins the rows into one text, so that two snapshots compare equal when a refused or
        // failed save left orders, lines, customers and ledger alone. The log is in the main
        // database and is only counted.
        QStringList out;
        for (const char* sql :
             {"SELECT Billno, Sr, Bamt, InvTime FROM SORD ORDER BY id",
              "SELECT id, Billno, COUNTERNO, PONO, ComputerName FROM Sld ORDER BY id",
              "SELECT Mobile, CName, Disc FROM Customer ORDER BY id",
              "SELECT Acno, DrAmt, CrAmt FROM LedTbl ORDER BY id"})
            for (const QVariantList& r : db.rows(sql)) {
                QStringList cells;
                for (const QVariant& v : r) cells << v.toString();
                out << cells.join('|');
            }
        out << gMainConn.scalar("SELECT COUNT(*) FROM ViewLog").toString();
        return out.join('\n');
    }
    QString text(const char* sql, const QVariantList& p = {}) { return value(sql, p).toString(); }
    double num(const char* sql, const QVariantList& p = {}) { return value(sql, p).toDouble(); }
};

}  // namespace

TEST_F(OrderSave, RefusalsInTheirOrderWriteNothing) {
    // Leaves a line on counter 2 through all the cases. The case without lines of its own must
    // still be refused, so a save looks at its own counter.
    auto other = order("TILL-1", "2");
    ASSERT_TRUE(addLine(*other, "A001", "1", "105", "B1").written);
    // This bill uses 3000 of the account's credit. With the limit of 5000 set in the credit case,
    // 2000 is left, which is the figure in the refusal text.
    db.exec(
        "INSERT INTO Sale (Billno, Sr, Vdate, Acno, Bamt) VALUES ('S000000001', 'S', ?, "
        "'CUST01', 3000)",
        {SqlDateParam(QDate(2025, 6, 5))});
    // One fault per case: change spoils an otherwise valid order, and text and focus are the
    // message and the field the user must be sent to. With lines set to false no shirts are
    // entered first.
    struct Case {
        const char* name;
        std::function<void(SaleLineEntry&, SaleOrderBoxes&, SaleOrderSaveContext&)> change;
        QString text;
        OrderFocus focus;
        bool lines = true;
    };
    const QList<Case> cases = {
        {"blank reference", [](auto&, auto& b, auto&) { b.poNo = "  "; }, "INVALID P.O. NO.!!",
         OrderFocus::PoNo},
        {"branch", [](auto&, auto& b, auto&) { b.branch = "ZZ"; }, "INVALID ASSIGN TO.!!",
         OrderFocus::Branch},
        {"schedule", [](auto&, auto& b, auto&) { b.deliveryTime = "NIGHT"; },
         "INVALID DELIVERY SCHEDULE !!", OrderFocus::Time},
        {"account", [](auto& e, auto&, auto&) { e.header.acNo = "NOPE"; }, "Invalid Customer !!",
         OrderFocus::AcName},
        {"credit",
         [](auto& e, auto&, auto& c) {
             c.cLimit = 5000;
             // Ten pieces at 250 are 2500 before tax, more than the 2000 of credit left.
             ASSERT_TRUE(addLine(e, "A002", "10", "250", "C1").written);
         },
         "Bill Can't Accept !! Your Credit Balance Only  2000", OrderFocus::Lines},
        {"lines on another counter only", [](auto&, auto&, auto&) {}, "No Records For Save !! ",
         OrderFocus::None, false},
        {"mobile", [](auto&, auto& b, auto&) { b.mobile = "98765"; }, "Invalid Mobile No ",
         OrderFocus::Mobile},
        {"discount above 100 %", [](auto& e, auto&, auto&) { e.header.discRate = 150; },
         "Disc% must be from 0 to 100 % !!", OrderFocus::DiscRate},
        {"discount below 0", [](auto& e, auto&, auto&) { e.header.discRate = -1; },
         "Disc% must be from 0 to 100 % !!", OrderFocus::DiscRate},
        {"added charge", [](auto& e, auto&, auto&) { e.header.addCharge = 1e13; },
         "Add Charge is too large !!", OrderFocus::AddCharge},
        {"advance", [](auto& e, auto&, auto&) { e.header.advance = std::nan(""); },
         "Advance is not a number !!", OrderFocus::Advance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = order();
        if (c.lines) twoShirts(*e);
        SaleOrderBoxes b = boxes();
        SaleOrderSaveContext x = ctx();
        c.change(*e, b, x);
        // Taken after the change, because the credit case adds a line itself; from here on only
        // the save could alter the tables.
        const QString before = snapshot();
        const SaleOrderSaveOutcome o = SaveSaleOrder(*e, b, x);
        EXPECT_FALSE(o.saved);
        ASSERT_TRUE(o.refusal.has_value());
        EXPECT_EQ(o.refusal->text, c.text);
        EXPECT_EQ(o.focus, c.focus);
        // The caller adds this to its running day total, so a refused order must contribute
        // nothing.
        EXPECT_EQ(o.dayTotalAdd, 0);
        EXPECT_EQ(snapshot(), before);
        // Clears the lines of this case so that the next one starts with an empty counter 1; the
        // line on counter 2 stays.
        db.exec("DELETE FROM Sld WHERE COUNTERNO = '1'");
    }
    // The header checks are titled with the company name.
    auto e = order();
    SaleOrderBoxes b = boxes();
    b.poNo.clear();
    EXPECT_EQ(SaveSaleOrder(*e, b, ctx()).refusal->title, CompanyTitle());
}

TEST_F(OrderSave, ANewOrderIsStoredWhole) {
    auto e = order();
    twoShirts(*e);
    const SaleOrderSaveOutcome o = SaveSaleOrder(*e, boxes(), ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(o.savedNo, "SO00000001");
    // The entry's own number was still free, so the order keeps it.
    EXPECT_FALSE(o.renumbered);
    EXPECT_EQ(o.dayTotalAdd, 235);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 1);
    const QList<QVariantList> r = db.rows(
        "SELECT Sr, CounterNo, DELIVERYSTATUS, InvTime, SGSTAMT, CGSTAMT, Bamt, Roundoff, RecAmt, "
        "BalAmt, Pamt_Type, CREDTAMT, CASHAMT, CARDAMT, CHQAMT, PODATE, DDATE, GODOWN, "
        "DELIVERYTIME, PONO, POBY, Mobile, CustName FROM SORD");
    const QVariantList& s = r[0];
    EXPECT_EQ(s[0].toString(), "SO");
    EXPECT_EQ(s[1].toString(), "B");
    EXPECT_EQ(s[2].toString(), "Pending");
    EXPECT_EQ(s[3].toString(), "02:05:09 PM");
    // Half of the 18 % tax on 199.50: 35.91 / 2 = 17.955. It is stored unrounded, hence the
    // comparison with a tolerance.
    EXPECT_NEAR(s[4].toDouble(), 17.955, 1e-9);
    EXPECT_NEAR(s[5].toDouble(), 17.955, 1e-9);
    EXPECT_EQ(s[6].toDouble(), 235);
    // What the rounding took off: 235 - 235.41.
    EXPECT_EQ(s[7].toString(), "-0.41");
    EXPECT_EQ(s[8].toDouble(), 100);
    // The bill amount less the advance, 235 - 100.
    EXPECT_EQ(s[9].toDouble(), 135);
    EXPECT_EQ(s[10].toString(), "Credit");
    // A credit order books the whole 235 as credit, not the 135 left after the advance, and the
    // other kinds of payment stay at 0.
    EXPECT_EQ(s[11].toDouble(), 235);
    EXPECT_EQ(s[12].toDouble(), 0);
    EXPECT_EQ(s[13].toDouble(), 0);
    EXPECT_EQ(s[14].toDouble(), 0);
    EXPECT_EQ(s[15].toString(), "10/06/2025");
    EXPECT_EQ(s[16].toString(), "12/06/2025");
    EXPECT_EQ(s[17].toString(), "MAIN");
    EXPECT_EQ(s[18].toString(), "MORNING");
    EXPECT_EQ(s[19].toString(), "WA-17");
    EXPECT_EQ(s[20].toString(), "Phone");
    EXPECT_EQ(s[21].toString(), "9876543210");
    EXPECT_EQ(s[22].toString(), "RAVI KUMAR");
    // Saving moves the line from counter 1 to B and copies the order reference and the way it was
    // placed onto it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000001' AND COUNTERNO = 'B' AND "
                    "PONO = 'WA-17' AND ORDREFNO = 'WA-17' AND ORDBY = 'Phone'"),
              1);
    // An unknown mobile adds a customer, who starts with no discount and no points.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer WHERE Mobile = '9876543210' AND CName = 'RAVI "
                    "KUMAR' AND Disc = 0 AND OPPoint = 0 AND Pin = '411001'"),
              1);
    const QList<QVariantList> log =
        gMainConn.rows("SELECT Disc, Type, Timex, Remark, Billno, UserName FROM ViewLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][0].toString(), "Create");
    EXPECT_EQ(log[0][1].toString(), "Sale Order");
    EXPECT_EQ(log[0][2].toString(), "02:05 PM");
    EXPECT_EQ(log[0][3].toString(), "9876543210");
    EXPECT_EQ(log[0][4].toString(), "SO00000001");
    EXPECT_EQ(NextSaleOrderNo(db, "SO"), "SO00000002");
    // The advance is a receipt: party credited, cash debited.
    EXPECT_EQ(num("SELECT SUM(CrAmt) - SUM(DrAmt) FROM LedTbl WHERE Acno = 'CUST01'"), 100);
    EXPECT_EQ(num("SELECT SUM(DrAmt) - SUM(CrAmt) FROM LedTbl WHERE Acno = 'CASH'"), 100);

    // A known mobile keeps its discount and points and takes the rest.
    db.exec("UPDATE Customer SET Disc = 5, OPPoint = 40");
    auto f = order();
    // The entry would otherwise start with the number the first order has just taken.
    f->header.billNo = "SO00000002";
    ASSERT_TRUE(addLine(*f, "A001", "1", "105", "B1").written);
    SaleOrderBoxes b = boxes();
    b.custName = "RAVI K";
    b.email = "rk@x.in";
    b.add1 = "2 FC ROAD";
    b.area = "FC";
    b.city = "MUMBAI";
    b.pin = "400001";
    ASSERT_TRUE(SaveSaleOrder(*f, b, ctx()).saved);
    const QList<QVariantList> c =
        db.rows("SELECT Disc, OPPoint, CName, Email, Add1, Area, City, Pin FROM Customer");
    // Still one row: the customer is found by the mobile, although the name and address differ.
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0][0].toDouble(), 5);
    EXPECT_EQ(c[0][1].toDouble(), 40);
    EXPECT_EQ(c[0][2].toString(), "RAVI K");
    EXPECT_EQ(c[0][3].toString(), "rk@x.in");
    EXPECT_EQ(c[0][4].toString(), "2 FC ROAD");
    EXPECT_EQ(c[0][5].toString(), "FC");
    EXPECT_EQ(c[0][6].toString(), "MUMBAI");
    EXPECT_EQ(c[0][7].toString(), "400001");
}

TEST_F(OrderSave, AReadOrderIsSavedAgainInPlace) {
    auto e = order();
    e->header.salesman = "S1";
    twoShirts(*e);
    SaleOrderBoxes b = boxes();
    b.cardNo = "4111";
    b.cardExpiry = "12/30";
    ASSERT_TRUE(SaveSaleOrder(*e, b, ctx()).saved);
    // Sets a status that the later save must keep, and a NULL that reading must turn into an empty
    // text.
    db.exec("UPDATE SORD SET DELIVERYSTATUS = 'Dispatched', EMAIL = NULL");

    const auto r = ReadSaleOrder(db, "SO", "SO00000001");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->salesman, "S1");
    // The number read back has twelve X before the last four digits.
    EXPECT_EQ(r->cardNo, "XXXXXXXXXXXX4111");
    EXPECT_EQ(r->cardExpiry, "12/30");
    EXPECT_EQ(r->email, "");
    EXPECT_EQ(r->counter, "B");
    EXPECT_EQ(r->dateText, "10/06/2025");
    EXPECT_EQ(r->poNo, "WA-17");
    // An unknown number gives an empty result and does not throw.
    EXPECT_FALSE(ReadSaleOrder(db, "SO", "SO00000009").has_value());

    // Another workstation opens the saved order on counter B. documentLoaded(true) starts the
    // working copy, so the lines added next do not reach the stored order.
    auto x = order("TILL-2", "B");
    x->header.billNo = "SO00000001";
    x->documentLoaded(true);
    ASSERT_TRUE(addLine(*x, "A003", "1", "50").written);  // on the working copy
    // The added line is not among the stored ones before the save; the same count gives 2
    // afterwards.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000001' AND COUNTERNO = 'B'"), 1);
    SaleOrderSaveContext c = ctx();
    // Tells the save which stored order it replaces. Without it a taken number is treated as a new
    // order's, which gets the next free number instead.
    c.readKey = SaleOrderKey("SO", "SO00000001");
    // An hour later, so that the unchanged InvTime below shows the first save's time being kept.
    c.now = c.now.addSecs(3600);
    const SaleOrderSaveOutcome o = SaveSaleOrder(*x, b, c);
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.action, "Modify");
    EXPECT_EQ(o.savedNo, "SO00000001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 1);
    EXPECT_EQ(text("SELECT InvTime FROM SORD"), "02:05:09 PM");
    EXPECT_EQ(text("SELECT DELIVERYSTATUS FROM SORD"), "Dispatched");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000001' AND COUNTERNO = 'B'"), 2);
    const double bamt = num("SELECT Bamt FROM SORD");
    // The first save already added 235 to the day total, so this one reports just the difference.
    EXPECT_EQ(o.dayTotalAdd, bamt - 235);
    EXPECT_GT(o.dayTotalAdd, 0);
    // The entry for a change has a colon after the type, unlike those for creating and removing an
    // order.
    EXPECT_EQ(gMainConn.scalar("SELECT Type FROM ViewLog WHERE Disc = 'Modify'").toString(),
              "Sale Order:");
    // One advance receipt still.
    EXPECT_EQ(num("SELECT SUM(CrAmt) - SUM(DrAmt) FROM LedTbl WHERE Acno = 'CUST01'"), 100);

    // AllowModify 1: a saved order can be neither saved again nor deleted.
    c.allowModify = 1;
    const QString before = snapshot();
    const SaleOrderSaveOutcome locked = SaveSaleOrder(*x, b, c);
    EXPECT_FALSE(locked.saved);
    ASSERT_TRUE(locked.refusal.has_value());
    EXPECT_FALSE(SaleOrderLockedText(*x, 1).isEmpty());
    EXPECT_TRUE(DeleteSaleOrder(*x, c, bamt, "RAVI TRADERS", "9876543210").refusal.has_value());
    EXPECT_EQ(snapshot(), before);
}

// A read order is changed on a working copy that nothing stored follows;
// its save writes each changed line back under the line's own id (a sale
// line names the order line it bills by id), drops a removed line and keeps
// a new one.
TEST_F(OrderSave, ALineChangedOnAReadOrderKeepsItsId) {
    auto e = order();
    // Two lines with different fates: the shirt is changed and must keep its id, the second item
    // is removed.
    ASSERT_TRUE(addLine(*e, "A001", "2", "105", "B1").written);
    ASSERT_TRUE(addLine(*e, "A002", "1", "200", "C1").written);
    ASSERT_TRUE(SaveSaleOrder(*e, boxes(), ctx()).saved);
    // The id a sale line refers to through POID. If the save wrote the line under a new id, the
    // sale would no longer count against the order.
    const qint64 shirt =
        value("SELECT id FROM Sld WHERE ICode = 'A001' AND Rec_Type = 'O'").toLongLong();
    // A saved bill sold one shirt of the order.
    db.exec(
        "INSERT INTO Sld (SR, Billno, Rec_Type, ICode, Qnty, COUNTERNO, POID) VALUES ('S', "
        "'S000000001', 'S', 'A001', 1, 'B', ?)",
        {shirt});
    // Takes whole rows, so a change in any column shows. Rows of the working copy are left out,
    // and COALESCE keeps those whose WorkCopy is NULL.
    auto stored = [&] {
        QStringList out;
        for (const char* sql :
             {"SELECT * FROM Sld WHERE COALESCE(WorkCopy, 0) <> 1 ORDER BY id",
              "SELECT * FROM SORD ORDER BY id", "SELECT * FROM LedTbl ORDER BY id"})
            for (const QVariantList& r : db.rows(sql)) {
                QStringList cells;
                for (const QVariant& v : r) cells << NullText(v);
                out << cells.join('|');
            }
        return out.join('\n');
    };
    const QString before = stored();

    auto x = order("TILL-2", "B");
    x->documentLoaded(true);
    // The copy's lines are addressed by ids of their own, so a line is found by its item code.
    // Gives 0 when the item is not on the copy.
    auto copyOf = [&](const char* icode) {
        for (const SaleDocLine& l : x->listDocumentLines().lines)
            if (l.icode == QLatin1String(icode)) return l.id;
        return qint64(0);
    };
    // modify brings the line into x->line, the quantity is changed there, and add writes it back.
    // The quantity has to be set between the two calls.
    ASSERT_TRUE(x->modify(copyOf("A001")));
    x->line.qty = 3;
    ASSERT_TRUE(x->add().written);
    // Removing a line asks for confirmation, so the answer must be queued before the call.
    inst.prompts.answers = {Answer::Yes};
    ASSERT_TRUE(x->remove(copyOf("A002")));
    ASSERT_TRUE(addLine(*x, "A003", "1", "50").written);
    EXPECT_TRUE(x->copyChanged());
    EXPECT_EQ(stored(), before) << "the stored order waits for the save";

    SaleOrderSaveContext c = ctx();
    c.readKey = SaleOrderKey("SO", "SO00000001");
    ASSERT_TRUE(SaveSaleOrder(*x, boxes(), c).saved);
    const QList<QVariantList> lines =
        db.rows("SELECT id, ICode, Qnty, COUNTERNO FROM Sld WHERE Rec_Type = 'O' ORDER BY id");
    // The changed shirt and the new item; the removed one is gone.
    ASSERT_EQ(lines.size(), 2);
    // The shirt is still under its first id although it was edited as a copy.
    EXPECT_EQ(lines[0][0].toLongLong(), shirt);
    EXPECT_EQ(lines[0][1].toString(), "A001");
    EXPECT_DOUBLE_EQ(lines[0][2].toDouble(), 3);
    EXPECT_EQ(lines[1][1].toString(), "A003");
    EXPECT_EQ(lines[1][3].toString(), "B");
    // The save clears the working copy, so none of its rows are left beside the stored ones.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE WorkCopy = 1"), 0);
    // The shirts still to bill: three ordered, one sold.
    bool found = false;
    // The listing joins sales to order lines by id, so a balance of 3 - 1 = 2 shows the link
    // survived the save.
    for (const PendingOrderLine& l : ListAllPendingLines(db, "TILL-1", QString()))
        if (l.id == shirt) {
            found = true;
            EXPECT_DOUBLE_EQ(l.balance, 2);
        }
    EXPECT_TRUE(found);
}

TEST_F(OrderSave, ParkedLinesOfThisWorkstationMoveOn) {
    // Makes 41 the next free number, so the entries below are up to date when they are filled.
    db.exec("INSERT INTO SORD (Billno, Sr, CounterNo) VALUES ('SO00000040', 'SO', 'B')");
    // Three counters of one workstation and one of another, all entering an order under the same
    // number.
    auto one = order("TILL-1", "1"), two = order("TILL-1", "2"), three = order("TILL-1", "3"),
         away = order("TILL-2", "1");
    for (auto* e : {one.get(), two.get(), three.get(), away.get()}) {
        e->header.billNo = "SO00000041";
        ASSERT_TRUE(addLine(*e, "A003", "1", "50").written);
    }
    // Another document's lines on a counter are not touched.
    db.exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, COUNTERNO, ComputerName) VALUES "
        "('SO00000041', 'SO', 'L', '2', 'TILL-1')");
    // Saving counter 1 uses up number 41, so the lines waiting on counters 2 and 3 of TILL-1 must
    // not keep it.
    const SaleOrderSaveOutcome o = SaveSaleOrder(*one, boxes(), ctx());
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.savedNo, "SO00000041");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000041' AND Rec_Type = 'O' AND "
                    "COUNTERNO = 'B'"),
              1);
    // Both parked counters now carry the next number, 42, one line each.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000042' AND ComputerName = "
                    "'TILL-1' AND COUNTERNO IN ('2', '3')"),
              2);
    // Lines of another workstation keep their number; it is settled when that workstation saves.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000041' AND ComputerName = "
                    "'TILL-2' AND COUNTERNO = '1'"),
              1);
    // This row shares number, series, counter and workstation with a parked line and differs in
    // its type, which the move has to respect.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000041' AND Rec_Type = 'L'"), 1);
}

TEST_F(OrderSave, DeleteRemovesWhatTheScreenShows) {
    auto e = order();
    twoShirts(*e);
    ASSERT_TRUE(SaveSaleOrder(*e, boxes(), ctx()).saved);
    // A new number: only this workstation's current-counter lines, no log.
    auto n = order("TILL-1", "1"), away = order("TILL-2", "1");
    // Both workstations use the same unsaved number, which shows whether the delete is limited to
    // the one that asked.
    n->header.billNo = away->header.billNo = "SO00000002";
    ASSERT_TRUE(addLine(*n, "A003", "1", "50").written);
    ASSERT_TRUE(addLine(*away, "A003", "1", "50").written);
    SaleOrderDeleteOutcome d = DeleteSaleOrder(*n, ctx(), 59, "RAVI TRADERS", "");
    EXPECT_FALSE(d.headerDeleted);
    EXPECT_EQ(d.linesDeleted, 1);
    // The line left over is the one of TILL-2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000002'"), 1);
    EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Remove'").toInt(), 0);

    // The saved order: its lines, its header and its advance go, and it is logged.
    auto s = order("TILL-1", "B");
    s->documentLoaded(true);
    d = DeleteSaleOrder(*s, ctx(), 235, "RAVI TRADERS", "9876543210");
    EXPECT_TRUE(d.headerDeleted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000001'"), 0);
    // The advance receipt was the only posting, so the ledger ends up empty.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);
    EXPECT_EQ(gMainConn.scalar("SELECT Type FROM ViewLog WHERE Disc = 'Remove'").toString(),
              "Sale Order");
}

TEST_F(OrderSave, TheNumberIsTakenAtTheSave) {
    // Both entries start with SO00000001, as two workstations do that open the screen before
    // either has saved.
    auto a = order("TILL-1"), b = order("TILL-2");
    twoShirts(*a);
    ASSERT_TRUE(addLine(*b, "A003", "3", "50").written);
    ASSERT_TRUE(SaveSaleOrder(*a, boxes(), ctx()).saved);
    // AllowModify keeps saved orders, not a new one whose number was taken.
    SaleOrderSaveContext locked = ctx();
    // With this set, a saved order is refused. Here b is a new order and was not read, so it must
    // get through even though a stored order has its number.
    locked.allowModify = 1;
    EXPECT_TRUE(SaleOrderLockedText(*b, 1).isEmpty());
    const SaleOrderSaveOutcome o = SaveSaleOrder(*b, boxes(), locked);
    ASSERT_TRUE(o.saved);
    // The number was taken in the meantime, so the save moves on to the next free one and says so,
    // letting the screen show the change.
    EXPECT_TRUE(o.renumbered);
    EXPECT_EQ(o.savedNo, "SO00000002");
    // The line has to follow the new number, or it would end up on the order of the other
    // workstation.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000002' AND ICode = 'A003' AND "
                    "COUNTERNO = 'B'"),
              1);
    // The first order still has its one line and gained none from the second.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'SO00000001'"), 1);

    // A failure after the header is written leaves everything as it was.
    auto c = order("TILL-1");
    c->header.billNo = "SO00000003";
    twoShirts(*c);
    SaleOrderBoxes bx = boxes();
    // A mobile not seen before, so the save would add a customer; the snapshot shows whether that
    // row is undone as well.
    bx.mobile = "9811111111";
    const QString before = snapshot();
    // The trigger makes the posting of the advance fail. PostgreSQL needs a function for it, while
    // SQLite can raise the error in the trigger body.
    if (db.isPg()) {
        db.execDdl(QStringLiteral(
            "CREATE FUNCTION refuse_ledger() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
            "EXCEPTION 'disk full'; END $$"));
        db.execDdl(
            QStringLiteral("CREATE TRIGGER refuse_ledger BEFORE INSERT ON ledtbl FOR EACH "
                           "ROW EXECUTE FUNCTION refuse_ledger()"));
    } else {
        db.execDdl(
            QStringLiteral("CREATE TRIGGER refuse_ledger BEFORE INSERT ON LedTbl BEGIN "
                           "SELECT RAISE(ABORT, 'disk full'); END"));
    }
    // A database error is thrown and not returned as a refusal, and the transaction must be rolled
    // back as a whole.
    EXPECT_THROW(SaveSaleOrder(*c, bx, ctx()), AppError);
    // The entry keeps its number, so the same order can be saved again.
    EXPECT_EQ(c->header.billNo, "SO00000003");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OrderSave, AFullSeriesIsSaid) {
    // The eight digits are used up: after 99999999 the next number would need a ninth.
    db.exec("INSERT INTO SORD (Billno, Sr, CounterNo) VALUES ('SO99999999', 'SO', 'B')");
    auto e = order();
    e->header.billNo = "SO99999999";
    twoShirts(*e);
    const QString before = snapshot();
    try {
        // The entry's own number is taken, so the save has to look for the next one, and that
        // fails with an exception.
        SaveSaleOrder(*e, boxes(), ctx());
        ADD_FAILURE() << "saved past the last number";
    } catch (const AppError& x) {
        EXPECT_TRUE(x.text().contains("number series is full")) << x.text().toStdString();
    }
    // The failed search for a number must leave the order's lines where they were.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OrderSave, TheSmsOfTheSave) {
    auto e = order();
    ASSERT_TRUE(addLine(*e, "A001", "2", "105", "B1", "", "5").written);
    ASSERT_TRUE(addLine(*e, "A002", "1", "200", "C1").written);
    SaleOrderSaveOutcome o = SaveSaleOrder(*e, boxes(), ctx());
    ASSERT_TRUE(o.saved);
    gSmsSaleOrd = "Dear <CUSTOMER>, your order <BILLNO> dated <DATE> for Rs.<AMOUNT> is booked";
    gSmsSaleOrdBranch = "Order <BILLNO> for <CUSTOMER>:<INAME> Rs.<AMOUNT>";
    gSmsSaleOrdTemplateId = "T1";
    gSmsSaleOrdBranchTemplateId = "T2";
    QStringList sent;
    // Stands in for the gateway and records each message. A sender returns an empty text for
    // success and the error text otherwise.
    auto rec = [&](const QString& to, const QString& text, const QString& id) {
        sent << to + '|' + text + '|' + id;
        return QString();
    };
    // Default options send both messages, first to the customer and then to the store the order is
    // assigned to.
    EXPECT_TRUE(SendSaleOrderSms(db, o, {}, rec).isEmpty());
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].section('|', 0, 0), "9876543210");
    EXPECT_EQ(sent[0].section('|', 2, 2), "T1");
    // The branch text lists the items with their quantities, here the line entered last first. It
    // fills in no amount, so that placeholder stays as typed.
    EXPECT_EQ(sent[1],
              "9000000001|Order SO00000001 for RAVI KUMAR: RED SHIRT : 1, BLUE SHIRT : 2, "
              "Rs.<AMOUNT>|T2");
    EXPECT_TRUE(
        sent[0].contains("Dear RAVI KUMAR, your order SO00000001 dated 10/06/2025 for Rs."));
    // Switched off, blank template, store without mobile: nothing.
    sent.clear();
    // Both switches are off while the templates and the mobiles are still good, so the switches
    // alone stop the messages.
    SendSaleOrderSms(db, o, {false, false}, rec);
    gSmsSaleOrd = " ";
    // Now the switches are on again, but the customer template is blank and the store has no
    // mobile to send to.
    db.exec("UPDATE GND SET MOBILE = ''");
    SendSaleOrderSms(db, o, {}, rec);
    EXPECT_TRUE(sent.isEmpty());
    // A failure is given back.
    gSmsSaleOrd = "x";
    // The store still has no mobile, so just the customer message is tried and one error comes
    // back.
    EXPECT_EQ(
        SendSaleOrderSms(db, o, {}, [](auto&, auto&, auto&) { return QStringLiteral("down"); }),
        QStringList{"down"});
    // The templates are globals that outlive the test; left filled, they would reach the tests
    // that run after it.
    gSmsSaleOrd.clear();
    gSmsSaleOrdBranch.clear();
}

// Workstations without a series of their own saving orders of one series at once.
TEST_F(OrderSave, WorkstationsSavingAtOnceNeverShareANumber) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    // Gives 8 x 25 = 200 orders on PostgreSQL and 4 x 25 = 100 on the other engine.
    const int workers = pg ? 8 : 4, orders = 25;
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Co"));
    QStringList errors = RunWorkstations(
        s, name, gMainConn.recordedName(), workers, [&](int w, const Db& c, const Db&) {
            SaleLineEntry x(c, QStringLiteral("W%1").arg(w), SaleOrderKind());
            x.header.series = "SO";
            x.header.counter = "1";
            x.header.dateText = "10/06/2025";
            x.header.acNo = "CUST01";
            x.header.acName = "RAVI TRADERS";
            x.billingRate = "SRate";
            x.settings.roundf = 1;
            SaleOrderBoxes b = boxes();
            b.mobile.clear();
            // The workstation's name goes on the order and, further down, on its lines, so that
            // lines landing on a foreign order can be found afterwards.
            b.remark = QStringLiteral("W%1").arg(w);
            SaleOrderSaveContext sc = ctx();
            sc.mainDb = Db();  // the log is not under test here
            for (int n = 0; n < orders; ++n) {
                // Read before the save and outside it, so two workstations can get the same number
                // here. Settling that is the job of SaveSaleOrder, which is what this test puts
                // under load.
                x.header.billNo = NextSaleOrderNo(c, "SO");
                for (int l = 0; l < 3; ++l) {
                    x.line = SaleEntryLine{};
                    x.line.icode = "A003";
                    x.leaveCode();
                    x.line.qty = 1;
                    x.line.rate = 50 + l;  // three lines, not merged
                    x.line.remark = QStringLiteral("W%1").arg(w);
                    // Throwing ends this workstation's run, and the message is expected among the
                    // errors gathered below.
                    if (!x.add().written) throw AppError("line refused");
                }
                const SaleOrderSaveOutcome o = SaveSaleOrder(x, b, sc);
                if (!o.saved)
                    throw AppError("refused: " + (o.refusal ? o.refusal->text : QString()));
            }
        });
    // A prompt counts as a failure too: nothing in this run should have to ask or tell the user
    // anything.
    for (const auto& sh : inst.prompts.shown) errors << sh.text;
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const int total = workers * orders;
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD"), total);
    // With as many different numbers as orders, a lowest of 1 and a highest equal to the total,
    // the series has neither repeats nor gaps. Equal padding makes the text order agree with the
    // number order.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM SORD"), total);
    EXPECT_EQ(value("SELECT MIN(Billno) FROM SORD").toString(), "SO00000001");
    EXPECT_EQ(value("SELECT MAX(Billno) FROM SORD").toString(),
              QStringLiteral("SO%1").arg(total, 8, 10, QLatin1Char('0')));
    // Each order exactly its own three lines, of the workstation that saved it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Sld.Billno FROM Sld JOIN SORD ON SORD.Billno = "
                    "Sld.Billno WHERE Sld.REMARK = SORD.Remark AND Sld.COUNTERNO = 'B' GROUP BY "
                    "Sld.Billno HAVING COUNT(*) = 3) x"),
              total);
    // No lines are left over from numbers that were tried and given up.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), total * 3);
}

// The advance taken with the order reaches the ledger once: the order posts it
// as a receipt, the bill that imports the order takes the rest in cash.
TEST_F(OrderSave, TheAdvanceAndTheBillSettleTheParty) {
    auto e = order();
    twoShirts(*e);
    ASSERT_TRUE(SaveSaleOrder(*e, boxes(), ctx()).saved);
    // The one order line comes back as pending with the order's advance, which the import then
    // hands to the bill.
    const QList<PendingOrderLine> pending = ListCustomerPendingLines(db, "TILL-1", "CUST01", "");
    ASSERT_EQ(pending.size(), 1);
    // Copies the line to the bill on counter 1, from where the bill model below works with it.
    const OrderImportResult r =
        ImportOrderLines(db, "TILL-1", {"S000000001", "S", "1", "10/06/2025"}, pending);
    EXPECT_EQ(r.advance, 100);

    SaleBillModel x(db, "TILL-1");
    x.settings.roundf = 1;
    x.header.series = "S";
    x.header.billNo = "S000000001";
    x.header.counter = "1";
    x.header.dateText = "10/06/2025";
    x.header.acNo = "CUST01";
    x.header.acName = "RAVI TRADERS";
    // Set by hand to the figure the import returned, because the import gives it back and does not
    // touch this model.
    x.header.advance = 100;
    const BillTotals t = x.calcBillTaxes();
    // The imported line keeps its price, discount and tax, so the bill comes to the same 235 as
    // the order.
    EXPECT_EQ(t.billAmt, 235);
    x.header.billAmt = FormatNumber(t.billAmt, "#0.00");
    // What is left to pay: 235 - 100. With the advance this covers the bill exactly.
    x.header.cash = 135;
    Parameters params;
    params.rowFound = true;
    SaveContext sc;
    sc.params = &params;
    sc.userName = "RAVI";
    sc.now = ctx().now;
    const SaveOutcome o = x.save(sc);
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    // The order left the party 100 in credit. The bill has to use that up, so the account ends at
    // 0.
    EXPECT_NEAR(num("SELECT SUM(DrAmt) - SUM(CrAmt) FROM LedTbl WHERE Acno = 'CUST01'"), 0, 1e-9);
    // 100 came in with the order and 135 with the bill; posting the advance a second time would
    // show 335.
    EXPECT_NEAR(num("SELECT SUM(DrAmt) - SUM(CrAmt) FROM LedTbl WHERE Acno = 'CASH'"), 235, 1e-9);
    // The order line is billed.
    EXPECT_TRUE(ListAllPendingLines(db, "TILL-1", "").isEmpty());
}

// The customer's SMS through the installation's gateway (a loopback peer).
TEST_F(OrderSave, TheCustomerSmsReachesTheGateway) {
    auto e = order();
    twoShirts(*e);
    const SaleOrderSaveOutcome o = SaveSaleOrder(*e, boxes(), ctx());
    ASSERT_TRUE(o.saved);
    // The gateway settings are stored under this name, so it must be set before the lambda below
    // saves them.
    gInstDir = "R01";
    gSmsSaleOrd = "Dear <CUSTOMER>, your order <BILLNO> dated <DATE> for Rs.<AMOUNT> is booked";
    gSmsSaleOrdTemplateId = "1107";
    auto gateway = [](const QString& api) {
        Parameters p;
        p.sms.SMSAPI = api;
        SaveParameters(gMainConn, gInstDir, p);
    };
    {
        // The peer is created before the settings are saved because the address needs the port it
        // listens on.
        peers::HttpPeer peer(200, "MSGID 1");
        gateway(
            QStringLiteral("http://127.0.0.1:%1/send?to=<Mobile>&msg=<Message>&tid=<TemplateId>")
                .arg(peer.port()));
        // The branch message is switched off, so the peer has a single request to answer.
        EXPECT_TRUE(SendSaleOrderSms(db, o, {true, false}, GatewaySmsSender()).isEmpty());
        // The request has to be complete before its target can be read.
        peer.wait();
        // The ten-digit mobile goes out with 91 in front, and the placeholders of both the address
        // and the message are filled in. The comparison is made on the decoded text.
        EXPECT_EQ(QUrl::fromPercentEncoding(peer.target),
                  "/send?to=919876543210&msg=Dear RAVI KUMAR, your order SO00000001 dated "
                  "10/06/2025 for Rs.235 is booked&tid=1107");
    }
    {
        // A gateway that answers with status 500 counts as a failure: one error comes back to the
        // caller and a prompt is shown as well.
        peers::HttpPeer peer(500, "down");
        gateway(QStringLiteral("http://127.0.0.1:%1/send?to=<Mobile>").arg(peer.port()));
        EXPECT_EQ(SendSaleOrderSms(db, o, {true, false}, GatewaySmsSender()).size(), 1);
        peer.wait();
        // Checked with an assertion first, since back() on an empty list is undefined.
        ASSERT_FALSE(inst.prompts.shown.empty());
        EXPECT_EQ(inst.prompts.shown.back().text, "ModuleName - SubmitSMSToGateway");
    }
    // These globals are shared with the tests that follow, so they are emptied again.
    gSmsSaleOrd.clear();
    gSmsSaleOrdTemplateId.clear();
    gInstDir.clear();
}
