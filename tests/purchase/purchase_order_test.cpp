/*
 * Checks the purchase order from its number to its deletion against a test database. Lines are
 * first written to RSld under the workstation's name in ComputerName, where another workstation's
 * lines on the same number stay apart. Saving writes the header to PORD, clears that name and logs
 * to ViewLog in the main database. To change a saved order, a test reads it, opens a working copy
 * with OpenOrderCopy and saves it as loaded; the stamp read with the header decides whether
 * someone else changed it. Refusals come back as values, while a full series or a changed document
 * throws.
 */
#include "purchase/purchase_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/dates.h"
#include "common/document_guard.h"
#include "printing/report_template.h"
#include "purchase_fixture.h"
#include "table_rows.h"

namespace {

// Builds on the shared fixture with a tax charged on MRP and a shorter batch scheme. The helpers
// wrap the service calls for steps that a test expects to succeed; a test that expects a refusal
// calls the service itself and inspects the variant.
struct PurchaseOrder : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        exec(
            "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnMRP, OnInclusive, "
            "OnDiscount) VALUES ('GST12M', 'GST 12 MRP', 'Purchase', 12, 0, 0, '1', '0', '0')");
        params.BARGEN = QStringLiteral("ICODE+MRP");
    }
    OrderHeader order(const QString& no = QStringLiteral("P00001")) const {
        OrderHeader h;
        h.sr = QStringLiteral("P");
        h.billNo = no;
        h.vdate = QDate(2026, 4, 5);
        h.vdateText = QStringLiteral("05/04/2026");
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        h.pbillNo = QStringLiteral("REF-1");
        h.pdate = QDate(2026, 4, 3);
        return h;
    }
    static OrderLineEntry entry(const char* code, double qty, double rate, double mrp,
                                const char* tax = "GST18") {
        OrderLineEntry e;
        e.icode = QString::fromUtf8(code);
        e.qty = qty;
        e.rate = rate;
        e.mrp = mrp;
        e.srate = mrp;
        e.tax = QString::fromUtf8(tax);
        return e;
    }
    // An empty computer stands for me, the fixture's own workstation. A refusal is recorded as a
    // failure and an empty line returned, so the test runs on and later checks may fail as a
    // consequence.
    AddedOrderLine addLine(const OrderHeader& h, const OrderLineEntry& e,
                           const QString& computer = QString()) {
        auto r = AddOrderLine(gCompanyConn, h, params, computer.isEmpty() ? me : computer, e);
        if (auto* x = std::get_if<OrderRefusal>(&r)) {
            ADD_FAILURE() << x->text.toStdString();
            return {};
        }
        return std::get<AddedOrderLine>(r);
    }
    // loaded tells the save whether the order came from file: false lets it create the order and
    // pick another number if this one is taken, true changes the saved one.
    SavedOrder saveOrder(const OrderHeader& h, bool loaded = false,
                         const QString& computer = QString()) {
        auto r = SavePurchaseOrder(gCompanyConn, gMainConn, h, params,
                                   computer.isEmpty() ? me : computer, gUserName, loaded);
        if (auto* x = std::get_if<OrderRefusal>(&r)) {
            ADD_FAILURE() << x->text.toStdString();
            return {};
        }
        return std::move(std::get<SavedOrder>(r));
    }
    static int logRows(const char* action) {
        return gMainConn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog WHERE Disc = ? AND Type = "
                                   "'Purchase Order'"),
                    {QString::fromUtf8(action)})
            .toInt();
    }
};

// The next number is the highest saved one of the series plus one: P00009 gives P00010 and, in its
// own count, B00042 gives B00043. The working line on P00010 changes nothing, so two workstations
// can be shown the same number and the save has to settle it. After P99999 the five digits are
// used up and the call throws.
TEST_F(PurchaseOrder, NumbersCountHeadersOfTheSeriesAndStopWhenFull) {
    EXPECT_EQ(PurchaseSeriesFor(QString()), QStringLiteral("P"));
    EXPECT_EQ(PurchaseSeriesFor(QStringLiteral("S")), QStringLiteral("P"));
    EXPECT_EQ(PurchaseSeriesFor(QStringLiteral("B")), QStringLiteral("B"));
    EXPECT_EQ(NextOrderNo(gCompanyConn, QStringLiteral("P")), QStringLiteral("P00001"));
    exec("INSERT INTO PORD (Billno, Sr) VALUES ('P00009', 'P'), ('B00042', 'B')");
    // Lines of an unsaved order reserve nothing.
    exec("INSERT INTO RSld (Billno, SR, Rec_Type, SrNo) VALUES ('P00010', 'P', 'P', '1')");
    EXPECT_EQ(NextOrderNo(gCompanyConn, QStringLiteral("P")), QStringLiteral("P00010"));
    EXPECT_EQ(NextOrderNo(gCompanyConn, QStringLiteral("B")), QStringLiteral("B00043"));
    exec("INSERT INTO PORD (Billno, Sr) VALUES ('P99999', 'P')");
    EXPECT_THROW(NextOrderNo(gCompanyConn, QStringLiteral("P")), AppError);
}

// P99999 is taken, so the save has to look for a fresh number and finds none. The throw must leave
// things as they were: one header, no log entry, and the line still under the workstation's name.
TEST_F(PurchaseOrder, AFullSeriesSavesNothing) {
    exec("INSERT INTO PORD (Billno, Sr) VALUES ('P99999', 'P')");
    const OrderHeader h = order(QStringLiteral("P99999"));
    addLine(h, entry("RIC001", 1, 40, 60));
    try {
        SavePurchaseOrder(gCompanyConn, gMainConn, h, params, me, gUserName, false);
        ADD_FAILURE() << "saved past the series";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QLatin1String("number series is full")));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P99999' AND ComputerName = ?", {me}),
              1);
    EXPECT_EQ(logRows("Create"), 0);
}

// Each case can be followed by hand. Plain: 1000 less 10 % is 900, less 5 % is 855, and 18 % of
// that is 153.90 tax. The discount shown takes both percentages from the full 1000, so 100 + 50 =
// 150. Net is 1000 - 150 + 153.90 = 1003.90, rounded to 1004.
TEST_F(PurchaseOrder, TotalsFollowTheirSteps) {
    OrderTotalsLine plain;
    plain.total = 1000;
    plain.disc = 10;
    plain.hasTax = true;
    plain.taxRate = 18;
    OrderTotalsLine inclusive = plain;
    // With tax inside the price, 15.25 % of the discounted 900, or 137.25, is taken out first.
    // That leaves 762.75, less 5 % 724.6125, and 18 % of it is 130.43 tax; 1000 - 150 - 137.25 +
    // 130.43 = 843.18 gives 843.
    inclusive.onInclusive = true;
    inclusive.stax = 15.25;
    OrderTotalsLine onMrp;
    onMrp.total = 160;
    onMrp.disc = 5;
    onMrp.qty = 4;
    onMrp.hasTax = true;
    // The tax base is quantity times the batch's MRP, whatever was paid: 4 x 50 = 200, 12 % is 24,
    // and 160 - 8 + 24 = 176.
    onMrp.onMrp = true;
    onMrp.taxRate = 12;
    onMrp.batchMrp = 50;
    OrderTotalsLine noTax;
    noTax.total = 200;
    noTax.disc = 10;
    OrderTotalsLine goneBatch = onMrp;
    // An MRP tax has no base once the batch is gone, so the tax is 0 and the line still counts:
    // 160 - 8 = 152.
    goneBatch.batchMrp.reset();

    struct Case {
        const char* name;
        QList<OrderTotalsLine> lines;
        double rate, other, drcr;
        double tax, disc, inc, net;
    } cases[] = {
        {"plain", {plain}, 5, 0, 0, 153.9, 150, 0, 1004},
        // The tax to the paisa (130.43025 worked out).
        {"inclusive", {inclusive}, 5, 0, 0, 130.43, 150, 137.25, 843},
        {"on MRP", {onMrp}, 0, 0, 0, 24, 8, 0, 176},
        {"no tax row", {noTax}, 0, 0, 0, 0, 20, 0, 180},
        {"batch gone", {goneBatch}, 0, 0, 0, 0, 8, 0, 152},
        {"no line, half down", {}, 0, 1002.5, 0, 0, 0, 0, 1002},
        {"no line, half up", {}, 0, 1003.5, 0, 0, 0, 0, 1004},
        {"debit note", {plain}, 5, 0, 200, 153.9, 150, 0, 804},
    };
    // A net amount ending in exactly half a rupee goes to the even rupee: 1002.50 gives 1002 and
    // 1003.50 gives 1004. Rounding half up would turn the first into 1003.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OrderTotals t = ComputeOrderTotals(c.lines, c.rate, c.other, c.drcr);
        EXPECT_NEAR(t.taxAmt, c.tax, 1e-9);
        EXPECT_NEAR(t.discAmt, c.disc, 1e-9);
        EXPECT_NEAR(t.incDiscount, c.inc, 1e-9);
        EXPECT_DOUBLE_EQ(t.bamt, c.net);
        EXPECT_EQ(t.hasLines, !c.lines.isEmpty());
    }
}

// The net rate spreads what is paid over all pieces received, free ones included: 10 x 50 less 10
// % is 450, over 12 pieces 37.50. The margin is 60 - 37.50 = 22.50, and its percentage is of the
// sale rate, 22.50 / 60 = 37.5 %, not of the cost.
TEST_F(PurchaseOrder, MarginTable) {
    exec("INSERT INTO Batch (ICode, Bhno, MRP, CurQty) VALUES ('RIC001', 'B50', 50, 0)");
    OrderLineEntry a = entry("RIC001", 10, 50, 60, "NOSUCH");
    a.free = 2;
    a.disc = 10;
    a.srate = 60;
    LineMargin m = CalcLineMargin(gCompanyConn, a, 0);
    EXPECT_DOUBLE_EQ(m.total, 500);
    EXPECT_DOUBLE_EQ(m.netRate, 37.5);
    EXPECT_EQ(m.margin, QStringLiteral("Margin :22.500"));
    EXPECT_EQ(m.marginPct, QStringLiteral("Margin % :37.50"));

    OrderLineEntry b = entry("RIC001", 4, 40, 50, "GST12M");
    b.free = 2;
    b.bhno = QStringLiteral("B50");
    // 160 plus MRP tax on the 4 paid pieces, 4 x 50 x 12 % = 24, is 184, and 184 / 6 gives the
    // figure. Comparing 15 digits shows that the net rate is not rounded to the paisa.
    EXPECT_EQ(QString::number(CalcLineMargin(gCompanyConn, b, 0).netRate, 'g', 15),
              QStringLiteral("30.6666666666667"));
    b.bhno = QStringLiteral("NEW");  // not on file yet: no tax
    EXPECT_DOUBLE_EQ(CalcLineMargin(gCompanyConn, b, 0).netRate, 160.0 / 6);

    OrderLineEntry c = entry("RIC001", 1, 100, 120, "NOSUCH");
    // The last argument makes the sale rate from the purchase rate, 10 on 100 giving 110, and the
    // 120 entered gives way.
    EXPECT_DOUBLE_EQ(CalcLineMargin(gCompanyConn, c, 10).saleRate, 110);
}

// As text, 9 would sort above 11, so going past ten lines shows that the list and the next number
// go by value. The total counts free pieces too: 11 x (1 + 1) = 22.
TEST_F(PurchaseOrder, LinesListNewestFirstAndNumberPastTheLargest) {
    const OrderHeader h = order();
    for (int i = 0; i < 11; ++i) {
        OrderLineEntry e = entry("RIC001", 1, 40, 60);
        e.free = 1;
        EXPECT_EQ(addLine(h, e).srno, i + 1);
    }
    const OrderLines l = LoadOrderLines(gCompanyConn, h.sr, h.billNo, me);
    ASSERT_EQ(l.rows.size(), 11);
    EXPECT_EQ(l.rows.at(0).srno, 11);
    EXPECT_EQ(l.rows.at(1).srno, 10);
    EXPECT_EQ(l.rows.at(2).srno, 9);
    EXPECT_EQ(l.totalQty, QStringLiteral("Total Qty: 22"));
    EXPECT_EQ(NextLineSrNo(gCompanyConn, h.billNo), 12);

    const OrderHeader h2 = order(QStringLiteral("P00002"));
    for (int i = 0; i < 3; ++i) addLine(h2, entry("RIC001", 1, 40, 60));
    EXPECT_TRUE(
        std::holds_alternative<RemovedLine>(RemoveOrderLine(gCompanyConn, h2, params, me, 2)));
    // Two lines are left, numbered 1 and 3. Counting them would give 3 again, so the next number
    // goes by the largest and is 4.
    EXPECT_EQ(NextLineSrNo(gCompanyConn, h2.billNo), 4);
    EXPECT_EQ(LoadOrderLines(gCompanyConn, h2.sr, QStringLiteral("P00099"), me).totalQty,
              QStringLiteral("Total Qty: "));
}

TEST_F(PurchaseOrder, AddWritesTheLineWithItsBatchAndMovesNoStock) {
    exec("INSERT INTO Batch (ICode, Bhno, MRP, CurQty) VALUES ('RIC001', 'RIC00160', 60, 7)");
    const OrderHeader h = order();
    OrderLineEntry e = entry("RIC001", 3, 0, 60);  // rate 0 only warns
    e.free = 1;
    const AddedOrderLine a = addLine(h, e);
    // One row answers all the conditions: the rate of 0 is let through, the blank size and colour
    // become NILL, and STKIn is 3 bought plus 1 free.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Rate = 0 AND Total = 0 AND SSize = 'NILL' "
                    "AND Colour = 'NILL' AND STKIn = 4 AND NetSRate = 0 AND Rec_Type = 'P'"),
              1);
    EXPECT_FALSE(a.bhno.isEmpty());
    EXPECT_DOUBLE_EQ(num("SELECT SUM(CurQty) FROM Batch"), 7);

    // Refusals in order, nothing written.
    struct Case {
        const char* name;
        OrderHeader h;
        OrderLineEntry e;
        const char* text;
    };
    OrderHeader noNumber = h;
    noNumber.billNo.clear();
    OrderHeader noParty = h;
    noParty.acno.clear();
    // All but the last break more than one rule, and the message shows which check comes first. In
    // the first case number, item, MRP and quantity are all bad, yet only the number is named;
    // each next case mends the fault before it.
    const Case cases[] = {
        {"number", noNumber, entry("XXX", 0, 0, 0), "Invalid Bill No. !!"},
        {"party", noParty, entry("XXX", 0, 0, 0), "Invalid Party Code !!"},
        {"item", h, entry("XXX", 0, 0, 0), "Invalid Item Code !!"},
        {"mrp", h, entry("RIC001", 0, 0, 0), "Invalid MRP !!"},
        {"qty", h, entry("RIC001", 0, 0, 60), "Invalid Qty !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = AddOrderLine(gCompanyConn, c.h, params, me, c.e);
        ASSERT_TRUE(std::holds_alternative<OrderRefusal>(r));
        EXPECT_EQ(std::get<OrderRefusal>(r).text, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 1);

    // The MRP question names the old and new MRP.
    OrderLineEntry changed = entry("RIC001", 2, 40, 65);
    changed.bhno = QStringLiteral("RIC00160");
    changed.edit = true;
    changed.srno = a.srno;
    const auto q = OrderLineMrpQuestion(gCompanyConn, h, params, changed);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->startsWith(QStringLiteral("Do you want to Change Mrp !!     \rOld MRP : 60")));
    EXPECT_TRUE(q->contains(QStringLiteral("New MRP : 65")));

    // The take-back keeps the line number, date and series.
    exec("UPDATE RSld SET Vdate = '2026-04-01'");
    // Add itself does not ask: the caller puts OrderLineMrpQuestion to the user first, and the Add
    // then writes MRP 65 into the batch.
    addLine(h, changed);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Batch WHERE Bhno = 'RIC00160'"), 65);
    EXPECT_EQ(value("SELECT SrNo FROM RSld").toString(), QString::number(a.srno));
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Qnty = 2 AND Rate = 40 AND SR = 'P' AND "
                    "Vdate = '2026-04-01'"),
              1);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(CurQty) FROM Batch"), 7);
}

// A refused figure must leave all three tables as they were, so they are compared whole against a
// snapshot that already holds one good line; a comparison of empty tables would miss a changed
// row.
TEST_F(PurchaseOrder, FiguresNoShopMeansAreRefusedNamingTheirBoxAndWriteNothing) {
    const OrderHeader h = order();
    addLine(h, entry("RIC001", 2, 40, 60));
    const QStringList tables{"RSld", "Batch", "PORD"};
    const QStringList before = TableRows(gCompanyConn, tables);
    struct Case {
        std::function<void(OrderHeader&, OrderLineEntry&)> spoil;
        const char *text, *focus;
    };
    // Quantity -1 with 3 free adds up to 2, so a test of the sum would let it by. The limit reads
    // 1,00,00,00,000 in Indian grouping, that is 10^9, and 1e10 is above it. Rs 200 off is held
    // against 4 x 20 = 80.00. discRate and other are header figures, yet adding a line checks them
    // too.
    const QList<Case> cases{
        {[](auto&, auto& e) { e.qty = std::nan(""); }, "Qty is not a number !!", "txtQty"},
        {[](auto&, auto& e) { e.qty = -1, e.free = 3; }, "Qty cannot be below 0 !!", "txtQty"},
        {[](auto&, auto& e) { e.qty = 1e10; }, "Qty is too large (above 1,00,00,00,000) !!",
         "txtQty"},
        {[](auto&, auto& e) { e.disc = 150; }, "Disc % must be from 0 to 100 % !!", "txtDisc"},
        {[](auto&, auto& e) { e.srate = -1; }, "Last Pur. Rate cannot be below 0 !!", "txtSRate"},
        {[](auto&, auto& e) { e.lotDisc = 200; },
         "Disc Rs cannot be more than the amount (80.00) !!", "txtLotDisc"},
        {[](auto& x, auto&) { x.discRate = 150; }, "Disc @ must be from 0 to 100 % !!",
         "txtDiscRate"},
        {[](auto& x, auto&) { x.other = INFINITY; }, "Other(+/-) is not a number !!", "txtOther"}};
    for (const Case& c : cases) {
        OrderHeader x = h;
        OrderLineEntry e = entry("SOAP01", 4, 20, 30);
        c.spoil(x, e);
        const auto r = AddOrderLine(gCompanyConn, x, params, me, e);
        ASSERT_TRUE(std::holds_alternative<OrderRefusal>(r)) << c.text;
        EXPECT_EQ(std::get<OrderRefusal>(r).text, c.text);
        EXPECT_EQ(std::get<OrderRefusal>(r).focus, c.focus) << c.text;
    }
    OrderHeader x = h;
    x.discRate = 150;
    // The order has a line, a reference and a valid party, so the discount is all that can stop
    // this save; the check is made again here because a header can change after its last Add.
    const auto saved = SavePurchaseOrder(gCompanyConn, gMainConn, x, params, me, gUserName, false);
    ASSERT_TRUE(std::holds_alternative<OrderRefusal>(saved));
    EXPECT_EQ(std::get<OrderRefusal>(saved).focus, "txtDiscRate");
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
    EXPECT_EQ(logRows("Create"), 0);
}

TEST_F(PurchaseOrder, LookUpsFindABatchByItsBarcodeAndItemsByTheStartOfTheName) {
    // A batch's own barcode brings the batch with its item's purchase tax.
    exec(
        "INSERT INTO Batch (ICode, IName, Bhno, MRP, SRate, PRate, NRate, SSize, Colour, Exp, "
        "Mfg, LotNo, Style, Fit, Company) VALUES ('SOAP01', 'SOAP', 'S-1', 35, 32, 21, 24, "
        "'L', 'BLUE', '2027-01-31', '2026-01-01', '90000077', 'ST', 'SLIM', 'LUX')");
    const auto hit = BatchByBarcode(gCompanyConn, QStringLiteral(" 90000077 "));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->icode, "SOAP01");
    EXPECT_EQ(hit->iname, "SOAP");
    EXPECT_EQ(hit->ptax, "GST18");
    EXPECT_EQ(hit->batch.bhno, "S-1");
    EXPECT_DOUBLE_EQ(hit->batch.mrp, 35);
    EXPECT_DOUBLE_EQ(hit->batch.prate, 21);
    EXPECT_DOUBLE_EQ(hit->batch.nrate, 24);
    EXPECT_EQ(hit->batch.size, "L");
    EXPECT_EQ(hit->batch.colour, "BLUE");
    EXPECT_EQ(hit->batch.exp, "2027-01-31");
    EXPECT_EQ(hit->batch.mfg, "2026-01-01");
    EXPECT_EQ(hit->batch.style, "ST");
    EXPECT_EQ(hit->batch.fit, "SLIM");
    EXPECT_EQ(hit->batch.company, "LUX");
    // An item's extra barcode is no batch: the purchase look-up takes it.
    exec("INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES ('RIC001', 'EXTRA-1')");
    EXPECT_FALSE(BatchByBarcode(gCompanyConn, QStringLiteral("EXTRA-1")));
    EXPECT_FALSE(BatchByBarcode(gCompanyConn, QString()));
    ASSERT_TRUE(ItemByBarcode(gCompanyConn, QStringLiteral("EXTRA-1")));

    // The pick list: names that begin with the text, in name order; a text
    // quote stays text.
    ItemListModel items(gCompanyConn, PurchaseOrderItemPickSpec());
    items.setFilter(QStringLiteral("so"));
    ASSERT_EQ(items.rowCount(), 1);
    EXPECT_EQ(items.textAt(0, 0), "SOAP");
    EXPECT_EQ(items.codeAt(0), "SOAP01");
    items.setFilter(QStringLiteral("ICE"));
    EXPECT_EQ(items.rowCount(), 0);
    items.setFilter(QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(items.rowCount(), 0);
    items.setFilter(QString());
    ASSERT_EQ(items.rowCount(), 3);
    EXPECT_EQ(items.textAt(0, 0), "OIL");
    EXPECT_EQ(items.textAt(2, 0), "SOAP");
}

// What is left of a debit note is the return's amount less what orders naming it took: 1180 - 100
// - 80 = 1000. It is open only to the party it was made for and only for a credit return, so the
// cash R00004 and SUP2's R00005 give no value, which differs from a value of 0.
TEST_F(PurchaseOrder, DebitNoteIsTheCreditReturnLessWhatOrdersTook) {
    exec(
        "INSERT INTO Purr (Billno, Acno, Pamt_type, Bamt) VALUES ('R00003', 'SUP1', 'Credit', "
        "1180), ('R00004', 'SUP1', 'Cash', 500), ('R00005', 'SUP2', 'Credit', 900)");
    exec(
        "INSERT INTO PORD (Billno, Sr, DRCRNO, DRCR) VALUES ('P00001', 'P', 'R00003', 100), "
        "('P00002', 'P', 'R00003', 80)");
    EXPECT_EQ(OrderDebitNote(gCompanyConn, QStringLiteral("SUP1"), QStringLiteral("R00003")),
              std::optional<double>(1000));
    // A saved order on screen has back what it took itself.
    EXPECT_EQ(OrderDebitNote(gCompanyConn, "SUP1", "R00003", {"P00002", "P"}),
              std::optional<double>(1080));
    // The order to leave out is matched by number and series together; P00002 of series Q is not
    // the one on file, so both amounts stay deducted.
    EXPECT_EQ(OrderDebitNote(gCompanyConn, "SUP1", "R00003", {"P00002", "Q"}),
              std::optional<double>(1000));
    EXPECT_FALSE(OrderDebitNote(gCompanyConn, QStringLiteral("SUP1"), QStringLiteral("R00004")));
    EXPECT_FALSE(OrderDebitNote(gCompanyConn, QStringLiteral("SUP1"), QStringLiteral("R00005")));
}

TEST_F(PurchaseOrder, SaveWritesHeaderLinesAndLog) {
    OrderHeader h = order();
    // Checks in order, nothing written.
    OrderHeader noRef = h;
    noRef.pbillNo.clear();
    auto r = SavePurchaseOrder(gCompanyConn, gMainConn, noRef, params, me, gUserName, false);
    ASSERT_TRUE(std::holds_alternative<OrderRefusal>(r));
    EXPECT_EQ(std::get<OrderRefusal>(r).text, QStringLiteral("Invalid refno !!"));
    OrderHeader badParty = h;
    badParty.acno = QStringLiteral("NONE");
    r = SavePurchaseOrder(gCompanyConn, gMainConn, badParty, params, me, gUserName, false);
    EXPECT_EQ(std::get<OrderRefusal>(r).text, QStringLiteral("Invalid Party Head !!"));
    r = SavePurchaseOrder(gCompanyConn, gMainConn, h, params, me, gUserName, false);
    EXPECT_EQ(std::get<OrderRefusal>(r).text, QStringLiteral("No Records For Save !!"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 0);

    addLine(h, entry("RIC001", 30, 50, 60, "NOSUCH"));
    // A cash order counts as paid at once, so RecAmt takes the whole 30 x 50 = 1500 and BalAmt is
    // 0. The unknown tax code adds nothing.
    h.cash = true;
    const SavedOrder s = saveOrder(h);
    EXPECT_EQ(s.billNo, QStringLiteral("P00001"));
    EXPECT_TRUE(s.created);
    EXPECT_DOUBLE_EQ(num("SELECT RecAmt FROM PORD"), 1500);
    EXPECT_DOUBLE_EQ(num("SELECT BalAmt FROM PORD"), 0);
    EXPECT_EQ(value("SELECT PDate FROM PORD").toString(), QStringLiteral("2026-04-03"));
    const QString time = value("SELECT InvTime FROM PORD").toString();
    EXPECT_TRUE(time.endsWith(QLatin1String("AM")) || time.endsWith(QLatin1String("PM")));
    EXPECT_EQ(value("SELECT InvUser FROM PORD").toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE ComputerName IS NULL"), 1);
    EXPECT_EQ(logRows("Create"), 1);

    auto read = ReadPurchaseOrder(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00001"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->header.pdate, QDate(2026, 4, 3));
    EXPECT_TRUE(read->header.cash);

    // A fixed time is put in the header so that a save which stamped the time anew would show; the
    // second save is to keep it.
    exec("UPDATE PORD SET InvTime = '09:00:00 AM'");
    OrderHeader again = read->header;
    again.cash = false;
    again.vdate = QDate(2026, 4, 6);
    again.acno = QStringLiteral("SUP2");
    again.acname = QStringLiteral("DELHI MILLS");
    again.vdateText = QStringLiteral("06/04/2026");
    // Opened for change on another workstation: its working copy is saved.
    again.saved = true;
    // The copy must be opened before the save: it gives TILL-9 working lines of its own, and those
    // are what the save takes.
    OpenOrderCopy(gCompanyConn, again, QStringLiteral("TILL-9"));
    const SavedOrder s2 = saveOrder(again, true, QStringLiteral("TILL-9"));
    EXPECT_FALSE(s2.created);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT RecAmt FROM PORD"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT BalAmt FROM PORD"), 1500);
    EXPECT_EQ(value("SELECT InvTime FROM PORD").toString(), QStringLiteral("09:00:00 AM"));
    EXPECT_EQ(value("SELECT PDate FROM PORD").toString(), QStringLiteral("2026-04-03"));
    EXPECT_EQ(value("SELECT AcNo FROM RSld").toString(), QStringLiteral("SUP2"));
    EXPECT_EQ(DateFromText(value("SELECT Vdate FROM RSld").toString()), QDate(2026, 4, 6));
    EXPECT_EQ(logRows("Modify"), 1);

    // Print: the saved order stages; nothing remembered gives the refusal.
    EXPECT_EQ(PrepareOrderPrint(gCompanyConn, params, QString()).refusal->text,
              QStringLiteral("Invalid Bill No !!"));

    // Delete (from the stamp the save left) removes lines and header and logs
    // once; a second delete of the same order is refused and logs nothing.
    again.stamp = s2.stamp;
    auto d = DeletePurchaseOrder(gCompanyConn, gMainConn, again, params, me, gUserName);
    ASSERT_TRUE(std::holds_alternative<Warnings>(d));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);
    // The stamp has no order to match any more. That is reported by a throw, as when another
    // workstation changed the order, and not as a refusal.
    EXPECT_THROW(DeletePurchaseOrder(gCompanyConn, gMainConn, again, params, me, gUserName),
                 DocumentChangedElsewhere);
    EXPECT_EQ(logRows("Remove"), 1);
}

// With AllowModify at 1 a saved order is closed to save, add, remove and delete. The first save
// passes because the order is new then; after it the four calls are made in turn, and line and
// header must still be there.
TEST_F(PurchaseOrder, AllowModifyKeepsASavedOrderAsSaved) {
    params.AllowModify = QStringLiteral("1");
    OrderHeader h = order();
    addLine(h, entry("RIC001", 2, 40, 60));
    saveOrder(h);    // a new order can be saved
    // Add, Remove and Delete take no loaded argument, so the header's saved flag is what tells
    // them the order is on file.
    h.saved = true;  // loaded by its number
    const QString locked = kSavedOrderLocked;
    auto s = SavePurchaseOrder(gCompanyConn, gMainConn, h, params, me, gUserName, true);
    ASSERT_TRUE(std::holds_alternative<OrderRefusal>(s));
    EXPECT_EQ(std::get<OrderRefusal>(s).text, locked);
    auto a = AddOrderLine(gCompanyConn, h, params, me, entry("RIC001", 1, 40, 60));
    ASSERT_TRUE(std::holds_alternative<OrderRefusal>(a));
    EXPECT_EQ(std::get<OrderRefusal>(a).text, locked);
    EXPECT_EQ(std::get<OrderRefusal>(RemoveOrderLine(gCompanyConn, h, params, me, 1)).text, locked);
    auto d = DeletePurchaseOrder(gCompanyConn, gMainConn, h, params, me, gUserName);
    ASSERT_TRUE(std::holds_alternative<OrderRefusal>(d));
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PORD"), 1);
}

// ComputerName keeps the two sets apart while both use P00001. The first to save gets the number;
// the second is moved to P00002, and its lines go with it: (2 + 4 + 8) x 40 = 560.
TEST_F(PurchaseOrder, TwoWorkstationsOnOneNumberKeepTheirOwnLines) {
    const OrderHeader h = order();
    const QString other = QStringLiteral("TILL-2");
    addLine(h, entry("RIC001", 1, 40, 60, "NOSUCH"), me);
    addLine(h, entry("RIC001", 2, 40, 60, "NOSUCH"), other);
    addLine(h, entry("RIC001", 4, 40, 60, "NOSUCH"), other);
    EXPECT_EQ(LoadOrderLines(gCompanyConn, h.sr, h.billNo, me).rows.size(), 1);
    EXPECT_DOUBLE_EQ(CalcOrderTotals(gCompanyConn, h, other).samt, 240);

    const SavedOrder first = saveOrder(h, false, me);
    EXPECT_EQ(first.billNo, QStringLiteral("P00001"));
    // P00001 is now a saved order, yet the other station is still working on its own lines under
    // that number, so the Add must not touch the saved one.
    addLine(h, entry("RIC001", 8, 40, 60, "NOSUCH"), other);
    EXPECT_EQ(LoadOrderLines(gCompanyConn, h.sr, h.billNo, other).rows.size(), 3);
    const SavedOrder second = saveOrder(h, false, other);
    EXPECT_EQ(second.billNo, QStringLiteral("P00002"));
    EXPECT_EQ(second.shownNo, QStringLiteral("P00001"));
    // A line added after the other saved P00001 stays with the new order.
    EXPECT_DOUBLE_EQ(num("SELECT SAmt FROM PORD WHERE Billno = 'P00001'"), 40);
    EXPECT_DOUBLE_EQ(num("SELECT SAmt FROM PORD WHERE Billno = 'P00002'"), 560);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P00002'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE Billno = 'P00001'"), 1);
}

// An order of another workstation's series opened here and refused at its
// save is kept in this workstation's own series under a fresh number, with
// what its Add wrote into a batch: discarded, the batch is as it stood.
TEST_F(PurchaseOrder, LinesKeptAsNewGoToTheWorkstationsOwnSeries) {
    gMainConn.exec(QStringLiteral("INSERT INTO ComputerSr (ComputerName, Sr) VALUES (?, ?)"),
                   {me, QStringLiteral("Q")});
    OrderHeader x = order(QStringLiteral("X00001"));
    x.sr = QStringLiteral("X");
    addLine(x, entry("RIC001", 2, 40, 60));
    saveOrder(x);
    const QStringList rice = TableRows(gCompanyConn, {"Batch"});

    // Opened for change as the screen does it: stamp and header, then the copy.
    auto rec = ReadPurchaseOrder(gCompanyConn, QStringLiteral("X"), QStringLiteral("X00001"));
    ASSERT_TRUE(rec.has_value());
    OrderHeader held = rec->header;
    held.saved = true;
    OpenOrderCopy(gCompanyConn, held, me);
    addLine(held, entry("RIC001", 3, 44, 60));
    ASSERT_NE(TableRows(gCompanyConn, {"Batch"}), rice) << "the Add rewrites the batch";
    // Claiming the order stands for a save by someone else: it moves the stamp on, so held carries
    // an old one and its save throws.
    RunAction(gCompanyConn, [&](UnitOfWork&) {
        ClaimForWriter(gCompanyConn, guarded::purchaseOrder(), QStringLiteral("X"),
                       QStringLiteral("X00001"));
    });
    EXPECT_THROW(SavePurchaseOrder(gCompanyConn, gMainConn, held, params, me, gUserName, true),
                 DocumentChangedElsewhere);

    // The lines cannot go back to X00001, so they are filed under this workstation's own series Q.
    // It has no orders yet, hence Q00001.
    const KeptLines kept = KeepOrderLinesAsNew(gCompanyConn, gMainConn, held, me);
    EXPECT_EQ(kept.series, "Q");
    EXPECT_EQ(kept.number, "Q00001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE ComputerName = ? AND NOT (SR = 'Q' AND "
                    "Billno = 'Q00001')",
                    {me}),
              0);
    EXPECT_EQ(LoadOrderLines(gCompanyConn, QStringLiteral("Q"), kept.number, me).rows.size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE WorkCopy IS NOT NULL"), 0);
    // DRAFTBATCH holds what is needed to put the batch back. Its rows have to move to Q00001 too,
    // or the discard of that number would not find them.
    EXPECT_GT(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH WHERE NOT (WSR = 'Q' AND WDocNo = "
                    "'Q00001')"),
              0);
    DiscardOrderLines(gCompanyConn, QStringLiteral("Q"), kept.number, me);
    EXPECT_EQ(TableRows(gCompanyConn, {"Batch"}), rice);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld WHERE ComputerName IS NOT NULL"), 0);
}

// Printing copies the saved order into the temporary database, and the report is filled from
// there. PFormat2 has no layout and is refused without a file name; PFormat1 and RPTFormat both
// lead to the order's own template.
TEST_F(PurchaseOrder, PrintStagesTheSavedOrderAndRendersItsTemplate) {
    EXPECT_EQ(PrepareOrderPrint(gCompanyConn, params, QString()).refusal->text,
              QStringLiteral("Invalid Bill No !!"));
    const OrderHeader h = order();
    addLine(h, entry("RIC001", 2, 40, 60));
    addLine(h, entry("SOAP01", 1, 20, 30));
    const SavedOrder s = saveOrder(h);
    params.PurBillFormat = QStringLiteral("PFormat2");
    OrderPrint p = PrepareOrderPrint(gCompanyConn, params, s.billNo);
    ASSERT_TRUE(p.refusal);
    EXPECT_EQ(p.refusal->text, NoPrintLayoutText("PFormat2", "Purchase Format"));
    EXPECT_TRUE(p.reportFile.isEmpty());
    params.PurBillFormat = QStringLiteral("PFormat1");
    EXPECT_EQ(PrepareOrderPrint(gCompanyConn, params, s.billNo).reportFile, kOrderTemplate);
    params.PurBillFormat = QStringLiteral("RPTFormat");
    p = PrepareOrderPrint(gCompanyConn, params, s.billNo);
    EXPECT_EQ(p.reportFile, kOrderTemplate);
    // The order was prepared under PFormat1 and then RPTFormat, and there is still just one
    // header, so a new preparation clears what the last one staged.
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSALE")).toInt(), 1);
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD")).toInt(), 3);
    const FilledReport r = FillReport(LoadTemplate(p.reportFile), gTempConn,
                                      QStringLiteral("Select * from LocalSale Order by PageNo"));
    EXPECT_EQ(r.header.value(QStringLiteral("BILLNO")), QStringLiteral("P00001"));
    EXPECT_FALSE(LayoutReport(r).isEmpty());
}

}  // namespace

namespace {

// A saved order reads back as cash or credit as a saved bill does: the kind
// in any letter case.
TEST_F(PurchaseOrder, ASavedOrderReadsItsCashKindInAnyLetterCase) {
    OrderHeader h = order();
    addLine(h, entry("RIC001", 2, 50, 60));
    h.cash = false;
    saveOrder(h);
    // CASH with a blank behind it counts as cash, so the text is trimmed as well as compared
    // without case. An empty kind reads as credit.
    const struct {
        const char* stored;
        bool cash;
    } cases[] = {{"Cash", true}, {"cash", true}, {"CASH ", true}, {"Credit", false}, {"", false}};
    for (const auto& c : cases) {
        gCompanyConn.exec(QStringLiteral("UPDATE PORD SET Pamt_Type = ?"),
                          {QString::fromUtf8(c.stored)});
        const auto read =
            ReadPurchaseOrder(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00001"));
        ASSERT_TRUE(read) << c.stored;
        EXPECT_EQ(read->header.cash, c.cash) << c.stored;
    }
}

}  // namespace
