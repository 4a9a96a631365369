// The proforma purchase: numbers, lines raising stock, totals, scheme, save,
// read, delete, workstations.
#include "purchase/proforma_purchase.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <cmath>
#include <functional>
#include <tuple>

#include "common/text_format.h"
#include "purchase_fixture.h"
#include "table_rows.h"
#include "workstations.h"

namespace {

// Common ground for the suites named below. Lines go in through addLine under a bill number and a
// workstation, and saveDoc turns them into a document. The global connections, params and the
// workstation name me come from PurchaseFixture.
struct ProformaFixture : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        // G18X has its tax inside the price: 18 / 118 = 15.2542372881356 %, which is the Stax
        // stored. M12 is charged on the MRP and has neither Stax nor Cst.
        exec(
            "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnMRP, OnInclusive, "
            "OnDiscount) VALUES ('G18X', 'GST 18 INC', 'Purchase', 18, 15.2542372881356, 0, "
            "'0', '1', '0'), ('M12', 'GST 12 MRP', 'Purchase', 12, 0, 0, '1', '0', '0')");
    }
    // Gives a fresh header on every call, so a change made to one copy does not reach the next
    // document. The region is left unset; the totals tests pass theirs as an argument.
    ProformaHeader head(const QString& bill = QStringLiteral("K00001")) const {
        ProformaHeader h;
        h.billNo = bill;
        h.vdate = QDate(2026, 4, 5);
        h.vdateText = QStringLiteral("05/04/2026");
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        h.add1 = QStringLiteral("MAIN ROAD");
        return h;
    }
    // MRP 120, sale rate 100 and GST18 are fixed. Later asserts lean on them: 120 is the old MRP
    // in the question about a changed one, 100 the value a missing MRP is filled with.
    static ProformaLineEntry entry(const char* code, const char* bhno, double qty, double rate,
                                   double free = 0) {
        ProformaLineEntry e;
        e.icode = QString::fromUtf8(code);
        e.bhno = QString::fromUtf8(bhno);
        e.qty = qty;
        e.free = free;
        e.rate = rate;
        e.mrp = 120;
        e.srate = 100;
        e.tax = QStringLiteral("GST18");
        return e;
    }
    // For lines that must be accepted. A refusal fails the test with its text and gives back an
    // empty line, so the test goes on to its next check. Tests that expect a refusal call
    // AddProformaLine themselves.
    ProformaAddedLine addLine(const ProformaHeader& h, const ProformaLineEntry& e,
                              const QString& computer = QString()) {
        auto r = AddProformaLine(gCompanyConn, h, params, computer.isEmpty() ? me : computer, e);
        if (auto* no = std::get_if<ProformaRefusal>(&r)) {
            ADD_FAILURE() << no->text.toStdString();
            return {};
        }
        return std::get<ProformaAddedLine>(r);
    }
    // Same contract as addLine: a refusal is a test failure and an empty result. An empty computer
    // name means this workstation.
    SavedProforma saveDoc(const ProformaHeader& h, const QString& computer = QString()) {
        auto r = SaveProformaPurchase(gCompanyConn, gMainConn, h, params,
                                      computer.isEmpty() ? me : computer, gUserName);
        if (auto* no = std::get_if<ProformaRefusal>(&r)) {
            ADD_FAILURE() << no->text.toStdString();
            return {};
        }
        return std::move(std::get<SavedProforma>(r));
    }
    // Stock of one batch. Together with itemQty it shows whether a change reached both the Batch
    // and the Product table, which hold the quantity separately.
    static double batchQty(const char* icode, const char* bhno) {
        return num("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?",
                   {QString::fromUtf8(icode), QString::fromUtf8(bhno)});
    }
    static double itemQty(const char* icode) {
        return num("SELECT CurQty FROM Product WHERE ICode = ?", {QString::fromUtf8(icode)});
    }
};

using ProformaNumbers = ProformaFixture;
using ProformaTotalsTest = ProformaFixture;
using ProformaLines = ProformaFixture;
using ProformaDocument = ProformaFixture;

TEST_F(ProformaNumbers, FirstNextAndFullSeries) {
    EXPECT_EQ(NextProformaPurchaseNo(gCompanyConn), "K00001");
    // Sale proformas and purchase lines of another kind do not count.
    exec("INSERT INTO PerForma (SR, Billno) VALUES ('S', 'M00007'), ('P', 'K00009')");
    // One above the highest number among SR 'P' rows: K00009 gives K00010, and the 'S' row M00007
    // is passed over.
    EXPECT_EQ(NextProformaPurchaseNo(gCompanyConn), "K00010");
    exec("INSERT INTO PerForma (SR, Billno) VALUES ('P', 'K99999')");
    // Caught by hand rather than with EXPECT_THROW because the text is checked too. K99999 is the
    // last number with five digits.
    try {
        NextProformaPurchaseNo(gCompanyConn);
        ADD_FAILURE() << "a full series gave a number";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("number series is full")));
    }
    // The save under a full series writes nothing.
    ProformaHeader h = head(QStringLiteral("K99999"));
    addLine(h, entry("RIC001", "B1", 2, 40));
    // The document's own number is already stored, so the save has to look for a new one, and
    // there is none.
    EXPECT_THROW(SaveProformaPurchase(gCompanyConn, gMainConn, h, params, me, gUserName), AppError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma WHERE SR = 'P'"), 2);
    // The typed line survives the failed save and still belongs to this workstation, so the work
    // is not lost.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'K99999' AND ComputerName = ?", {me}),
              1);
}

TEST_F(ProformaNumbers, WorkstationsKeepTheirOwnLinesAndTakeTheNextFreeNumber) {
    const QString other = QStringLiteral("TILL-2");
    // Asking for the next number does not reserve it. Both workstations enter lines under K00001,
    // and only the ComputerName on each line keeps them apart.
    ProformaHeader h = head(NextProformaPurchaseNo(gCompanyConn));
    addLine(h, entry("RIC001", "B1", 2, 40));
    addLine(h, entry("SOAP01", "S1", 1, 20), other);
    // Abandoned with Refresh, listed again under the next New of that number.
    EXPECT_EQ(NextProformaPurchaseNo(gCompanyConn), "K00001");
    ASSERT_EQ(ListProformaLines(gCompanyConn, "K00001", me).size(), 1);
    EXPECT_EQ(ListProformaLines(gCompanyConn, "K00001", me).at(0).icode, "RIC001");
    EXPECT_TRUE(HasUnsavedProformaLines(gCompanyConn, "K00001", other));

    // The other workstation saves first: this one is given K00002, its line moves.
    const SavedProforma first = saveDoc(head(), other);
    EXPECT_EQ(first.billNo, "K00001");
    const SavedProforma second = saveDoc(h);
    EXPECT_EQ(second.billNo, "K00002");
    // billNo is the number the document was stored under, shownNo the one it was entered under. A
    // difference between them tells the caller the number changed.
    EXPECT_EQ(second.shownNo, "K00001");
    EXPECT_EQ(NullText(value("SELECT ICode FROM Sld WHERE Billno = 'K00002'")), "RIC001");
    // Only the other workstation's line is left under K00001, so the renumbering moved this
    // workstation's line and did not copy it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'K00001'"), 1);
    // The first document holds just the other workstation's line: 20 plus 18 % is 23.6. This
    // workstation's 80 is not in it.
    EXPECT_NEAR(num("SELECT Bamt FROM PerForma WHERE Billno = 'K00001'"), 23.6, 1e-9);
    // Saving releases the lines from the workstation, so the closing guard finds nothing pending.
    EXPECT_FALSE(HasUnsavedProformaLines(gCompanyConn, "K00002", me));
}

TEST_F(ProformaNumbers, ClosingGuardCountsOnlyThisDocumentsLines) {
    // A purchase line of series "K" under the same number is not the proforma's.
    exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, ComputerName, ICode) VALUES ('K00001', 'K', "
        "'P', ?, 'RIC001')",
        {me});
    // The inserted row agrees in number, SR and workstation. Only its Rec_Type, 'P' where a
    // proforma line has 'K', tells the two apart.
    EXPECT_FALSE(HasUnsavedProformaLines(gCompanyConn, "K00001", me));
    addLine(head(), entry("RIC001", "B1", 1, 40));
    EXPECT_TRUE(HasUnsavedProformaLines(gCompanyConn, "K00001", me));
    // A blank number means no document is open, so nothing can be unsaved.
    EXPECT_FALSE(HasUnsavedProformaLines(gCompanyConn, " ", me));
}

TEST(ProformaNetRates, BillAndLineDiscounts) {
    // The figures follow this path: 100 less 10 % is 90, less 20 spread over 4 pieces is 85, the
    // net sale rate; less the 5 % bill discount is 80.75, the net purchase rate. The amounts are
    // these rates times 4.
    const ProformaNetRates n = ProformaLineNetRates(100, 10, 20, 4, 5);
    EXPECT_DOUBLE_EQ(n.netSRate, 85);
    EXPECT_DOUBLE_EQ(n.netPRate, 80.75);
    EXPECT_DOUBLE_EQ(n.netPAmt, 323);
    EXPECT_DOUBLE_EQ(n.netSAmt, 340);
}

TEST_F(ProformaTotalsTest, TableOfCases) {
    // Gives the "on mrp" case its MRP: the tax is worked from the batch, found by item code and
    // batch number, and not from the line.
    exec("INSERT INTO Batch (ICode, Bhno, MRP) VALUES ('OIL001', 'M1', 60)");
    // The defaults fit the cases that need only a tax code and an amount. Here disc is the line's
    // own percentage; the bill's percentage is the case's discRate.
    auto line = [](const char* tax, double total, double disc = 0, double qty = 1,
                   const char* icode = "RIC001", const char* bhno = "B1") {
        ProformaListLine l;
        l.icode = QString::fromUtf8(icode);
        l.bhno = QString::fromUtf8(bhno);
        l.tax = QString::fromUtf8(tax);
        l.total = total;
        l.disc = disc;
        l.qty = qty;
        return l;
    };
    // sub is the sum of the line totals before tax and discount; disc joins the line discounts and
    // the bill discount in one figure.
    struct Case {
        const char* name;
        QList<ProformaListLine> lines;
        QString region;
        double discRate;
        double gst, cgst, sgst, igst, disc, bill, sub;
    };
    // Discounts: 10 % of 1000 plus 5 % of the full 1500 is 175, while GST stays 18 % of 1500 =
    // 270, so the bill is 1500 + 270 - 175 = 1595. On MRP: 4 x 60 x 12 % = 28.8, with no split
    // into halves. Inclusive: the tax is reported but the bill stays 1000. The region is matched
    // without regard to case.
    const QList<Case> cases{
        {"local", {line("GST18", 1000)}, "Local", 0, 180, 90, 90, 0, 0, 1180, 1000},
        {"interstate", {line("GST18", 1000)}, "Interstate", 0, 180, 0, 0, 180, 0, 1180, 1000},
        {"upper case local", {line("GST18", 1000)}, "LOCAL", 0, 180, 90, 90, 0, 0, 1180, 1000},
        {"inclusive",
         {line("G18X", 1000)},
         "Local",
         0,
         152.542372881356,
         76.271186440678,
         76.271186440678,
         0,
         0,
         1000,
         1000},
        {"discounts",
         {line("GST18", 1000, 10), line("GST18", 500)},
         "Local",
         5,
         270,
         135,
         135,
         0,
         175,
         1595,
         1500},
        {"on mrp",
         {line("M12", 200, 0, 4, "OIL001", "M1")},
         "Local",
         0,
         28.8,
         0,
         0,
         0,
         0,
         228.8,
         200},
        {"no tax row", {line("NOSUCH", 300, 10)}, "Local", 0, 0, 0, 0, 0, 30, 270, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked with a tolerance because these totals are not rounded; the halves of
        // 152.542372881356 carry their full decimals.
        const BillTotals t = CalcPerformaTotals(gCompanyConn, c.lines, c.region, c.discRate);
        EXPECT_NEAR(t.taxAmt, c.gst, 1e-9);
        EXPECT_NEAR(t.cgst, c.cgst, 1e-9);
        EXPECT_NEAR(t.sgst, c.sgst, 1e-9);
        EXPECT_NEAR(t.igst, c.igst, 1e-9);
        EXPECT_NEAR(t.discAmt, c.disc, 1e-9);
        EXPECT_NEAR(t.billAmt, c.bill, 1e-9);
        EXPECT_NEAR(t.subTotal, c.sub, 1e-9);
        // Only the line whose tax code has no Tax row leaves anyTax false. Its discount still
        // counts: 300 - 30 = 270.
        EXPECT_EQ(t.anyTax, QString::fromUtf8(c.name) != "no tax row");
        // The purchase's own figures: each line's GST to the paisa, the same amount.
        const BillTotals p = ProformaPurchaseTotals(gCompanyConn, c.lines, c.region, c.discRate);
        // Compared as text, so binary noise behind the second decimal cannot decide the result.
        // The inclusive case gives 152.54 here against 152.542372881356 above.
        EXPECT_EQ(PlainNumber(p.taxAmt), PlainNumber(RoundHalfAway(c.gst, 2)));
        EXPECT_EQ(PlainNumber(p.cgst), PlainNumber(RoundHalfAway(c.cgst, 2)));
        EXPECT_EQ(PlainNumber(p.sgst), PlainNumber(RoundHalfAway(c.sgst, 2)));
        EXPECT_EQ(PlainNumber(p.igst), PlainNumber(RoundHalfAway(c.igst, 2)));
        // The amount is its figures as shown, to the paisa.
        EXPECT_EQ(PlainNumber(p.billAmt),
                  PlainNumber(RoundHalfAway(p.subTotal + p.taxAmt - p.included - p.discAmt, 2)));
        EXPECT_EQ(p.discAmt, t.discAmt);
        EXPECT_EQ(p.anyTax, t.anyTax);
    }
    // Lines held to the paisa one by one, not their sum: 83.7625 a half is
    // 83.76, twice; 0.5025 IGST a line is 0.50, twice.
    for (const auto& [region, lines, cgst, igst, tax, bill] :
         {std::tuple{"Local", QList{line("GST5", 3350.5)}, "83.76", "0", "167.52", "3518.02"},
          std::tuple{"Interstate", QList{line("GST5", 10.05), line("GST5", 10.05)}, "0", "1",
                     "1", "21.1"}}) {
        SCOPED_TRACE(region);
        // GST5 on 3350.5 is 167.525 in one piece, but two halves of 83.76 make 167.52, so the bill
        // is 3518.02. For the two interstate lines, 0.50 + 0.50 is 1, where rounding the sum 1.005
        // could give 1.01.
        const BillTotals p = ProformaPurchaseTotals(gCompanyConn, lines, region, 0);
        EXPECT_EQ(PlainNumber(p.cgst), cgst);
        EXPECT_EQ(PlainNumber(p.sgst), cgst);
        EXPECT_EQ(PlainNumber(p.igst), igst);
        EXPECT_EQ(PlainNumber(p.taxAmt), tax);
        EXPECT_EQ(PlainNumber(p.billAmt), bill);
    }
    // With no lines the 5 % discount has nothing to act on. The two flags let a caller tell an
    // empty document from one whose amounts happen to be 0.
    const BillTotals empty = CalcPerformaTotals(gCompanyConn, {}, "Local", 5);
    EXPECT_FALSE(empty.anyLine);
    EXPECT_FALSE(empty.anyTax);
    EXPECT_EQ(empty.discAmt, 0);
    EXPECT_EQ(empty.billAmt, 0);
    // Shows that CalcPerformaTotals keeps the unrounded tax, so the rounding to the paisa must
    // stay in ProformaPurchaseTotals.
    EXPECT_EQ(PlainNumber(CalcPerformaTotals(gCompanyConn, cases[3].lines, "Local", 0).taxAmt),
              "152.542372881356");
}

TEST_F(ProformaTotalsTest, SchemeProposals) {
    // Two rules per row: SQty free for each full OnQty, and Disc once OnQty1 is reached. The
    // SOAP01 row has an OnQty of 0, which must not be divided by.
    exec(
        "INSERT INTO Scheme (ICode, Bhno, SFrom, SUpto, OnQty, SQty, OnQty1, Disc) VALUES "
        "('RIC001', 'B1', ?, ?, 10, 2, 20, 5), ('SOAP01', 'S1', ?, ?, 0, 2, 20, 5)",
        {SqlDateParam(QDate(2026, 4, 1)), SqlDateParam(QDate(2026, 4, 10)),
         SqlDateParam(QDate(2026, 4, 1)), SqlDateParam(QDate(2026, 4, 10))});
    ProformaSchemeProposal s = ProformaScheme(gCompanyConn, "RIC001", QDate(2026, 4, 5), 25);
    // 25 holds two full tens, so 2 x 2 = 4 free. The discount is not multiplied: reaching 20 gives
    // a flat 5 %.
    EXPECT_EQ(s.free, 4);
    EXPECT_EQ(s.disc, 5);
    EXPECT_TRUE(s.hint.startsWith(QStringLiteral("Scheme :  On Qty ")));
    // 9 is below both thresholds, so neither proposal is made although the scheme is running.
    s = ProformaScheme(gCompanyConn, "RIC001", QDate(2026, 4, 5), 9);
    EXPECT_FALSE(s.free);
    EXPECT_FALSE(s.disc);
    // The day after SUpto: the date alone switches the scheme off, for the same quantity that
    // earned both benefits above.
    s = ProformaScheme(gCompanyConn, "RIC001", QDate(2026, 4, 11), 25);
    EXPECT_FALSE(s.free);
    EXPECT_TRUE(s.hint.isEmpty());
    // The two rules work apart: without an OnQty there are no free pieces, but the discount still
    // applies.
    s = ProformaScheme(gCompanyConn, "SOAP01", QDate(2026, 4, 5), 25);
    EXPECT_FALSE(s.free);
    EXPECT_EQ(s.disc, 5);
    EXPECT_TRUE(ProformaScheme(gCompanyConn, "OIL001", QDate(2026, 4, 5), 25).hint.isEmpty());
}

TEST_F(ProformaLines, AddRaisesStockRemoveLowersAndRetargetRecomputesBoth) {
    const ProformaHeader h = head();
    const ProformaAddedLine a = addLine(h, entry("RIC001", "B1", 5, 40, 1));
    EXPECT_EQ(a.srno, 1);
    // Free pieces count as stock: 5 bought + 1 free = 6, the same figure the line stores in STKIn.
    EXPECT_EQ(batchQty("RIC001", "B1"), 6);
    EXPECT_EQ(itemQty("RIC001"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'K00001' AND SR = 'K' AND "
                    "Rec_Type = 'K' AND ACType = 'K' AND STKIn = 6 AND IDISC = 0 AND "
                    "SSize = 'NILL' AND Colour = 'NILL'"),
              1);

    // Taken back and moved to B2: B1 loses the line's quantity.
    ProformaLineEntry moved = entry("RIC001", "B2", 5, 40, 1);
    // With edit set, srno names the stored line to be replaced. Its old quantity is taken off the
    // old batch before the new one is added.
    moved.edit = true;
    moved.srno = a.srno;
    addLine(h, moved);
    EXPECT_EQ(batchQty("RIC001", "B1"), 0);
    EXPECT_EQ(batchQty("RIC001", "B2"), 6);
    // The item's total does not move when a line changes batch; 12 here would mean the old line
    // was never taken back.
    EXPECT_EQ(itemQty("RIC001"), 6);

    EXPECT_TRUE(std::holds_alternative<RemovedLine>(
        RemoveProformaLine(gCompanyConn, h, params, me, a.srno)));
    EXPECT_EQ(batchQty("RIC001", "B2"), 0);
    EXPECT_EQ(itemQty("RIC001"), 0);
}

TEST_F(ProformaLines, ChecksQuestionsAndDefaults) {
    ProformaHeader h = head();
    // Each change spoils one value of an otherwise valid header and line, so the text that comes
    // back shows which check refused it.
    struct Case {
        const char* name;
        std::function<void(ProformaHeader&, ProformaLineEntry&)> change;
        const char* text;
    };
    const QList<Case> cases{
        {"date", [](ProformaHeader& x, ProformaLineEntry&) { x.vdate = QDate(); },
         "Invalid Date !!"},
        {"party", [](ProformaHeader& x, ProformaLineEntry&) { x.acno.clear(); },
         "Invalid Party Code !!"},
        {"item", [](ProformaHeader&, ProformaLineEntry& e) { e.icode = "NOPE"; },
         "Invalid Item Code !!"},
        {"mrp", [](ProformaHeader&, ProformaLineEntry& e) { e.mrp = 0; }, "Invalid MRP !!"},
        {"qty", [](ProformaHeader&, ProformaLineEntry& e) { e.qty = 0; }, "Invalid Qty !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies on each pass, or the spoiled date of the first case would also refuse the
        // later ones.
        ProformaHeader x = h;
        ProformaLineEntry e = entry("RIC001", "B1", 1, 40);
        c.change(x, e);
        auto r = AddProformaLine(gCompanyConn, x, params, me, e);
        ASSERT_TRUE(std::holds_alternative<ProformaRefusal>(r));
        EXPECT_EQ(std::get<ProformaRefusal>(r).text, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);

    // Rate 0 warns and still adds.
    ProformaLineEntry zero = entry("RIC001", "B1", 1, 0);
    // The warning is a separate call for the screen to make; AddProformaLine accepts a rate of 0
    // without asking.
    EXPECT_TRUE(ProformaRateWarns(zero));
    addLine(h, zero);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rate = 0"), 1);
    // Another MRP on the existing batch is asked for first.
    ProformaLineEntry mrp = entry("RIC001", "B1", 1, 40);
    mrp.mrp = 130;
    const auto q = ProformaMrpQuestion(gCompanyConn, mrp);
    ASSERT_TRUE(q);
    EXPECT_EQ(*q, "Do you want to Change Mrp !!     \rOld MRP : 120\rNew MRP : 130\r");
    EXPECT_FALSE(ProformaMrpQuestion(gCompanyConn, entry("RIC001", "B1", 1, 40)));

    // A blank batch takes the expiry date; an MRP of 0 the sale rate.
    ProformaLineEntry ex = entry("RIC001", "", 1, 40);
    ex.exp = QStringLiteral("31/12/2026");
    ex.mrp = 0;
    // Fills the entry in place and must run before the add, which refuses an MRP of 0. The batch
    // number becomes the expiry text, and the MRP the sale rate 100.
    ProformaExpiryDefaults(ex);
    EXPECT_EQ(ex.bhno, "31/12/2026");
    EXPECT_EQ(ex.mrp, 100);
    addLine(h, ex);
    EXPECT_EQ(batchQty("RIC001", "31/12/2026"), 1);
}

TEST_F(ProformaLines, FiguresNoShopMeansAreRefusedNamingTheirBoxAndWriteNothing) {
    const ProformaHeader h = head();
    // One accepted line first, so the snapshot holds real rows and a refusal that altered or
    // removed them would show.
    addLine(h, entry("RIC001", "B1", 2, 40));
    const QStringList tables{"Sld", "Batch", "Product", "PerForma"};
    // One snapshot serves the whole test: it is compared once at the end, after the refused adds
    // and the refused save.
    const QStringList before = TableRows(gCompanyConn, tables);
    struct Case {
        std::function<void(ProformaHeader&, ProformaLineEntry&)> change;
        const char *text, *focus;
    };
    // NaN compares false with both ends of a range, so it needs its own check. The limit is 1e9
    // and the case uses 1e10. Qty 3 with free -1 still sums to 2, so checking the sum would miss
    // it. One piece at 40 allows at most 40 rupees off, hence 41.
    const QList<Case> cases{
        {[](auto&, auto& e) { e.qty = std::nan(""); }, "Qty is not a number !!", "txtQty"},
        {[](auto&, auto& e) { e.qty = 1e10; }, "Qty is too large (above 1,00,00,00,000) !!",
         "txtQty"},
        {[](auto&, auto& e) { e.qty = 3, e.free = -1; }, "Free cannot be below 0 !!", "txtFree"},
        {[](auto&, auto& e) { e.rate = INFINITY; }, "Rate is not a number !!", "txtRate"},
        {[](auto&, auto& e) { e.disc = 150; }, "Disc % must be from 0 to 100 % !!", "txtDisc"},
        {[](auto&, auto& e) { e.lotDisc = 41; },
         "Disc Rs cannot be more than the amount (40.00) !!", "txtLotDisc"},
        {[](auto& x, auto&) { x.discRate = 150; }, "Discount @ must be from 0 to 100 % !!",
         "txtDiscRate"},
        {[](auto& x, auto&) { x.recAmt = std::nan(""); }, "Rec Amt is not a number !!",
         "txtRecAmt"}};
    for (const Case& c : cases) {
        ProformaHeader x = h;
        ProformaLineEntry e = entry("SOAP01", "S1", 1, 40);
        c.change(x, e);
        const auto r = AddProformaLine(gCompanyConn, x, params, me, e);
        ASSERT_TRUE(std::holds_alternative<ProformaRefusal>(r)) << c.text;
        EXPECT_EQ(std::get<ProformaRefusal>(r).text, c.text);
        // focus names the input box the message is about, so the screen can put the cursor there.
        EXPECT_EQ(std::get<ProformaRefusal>(r).focus, c.focus) << c.text;
    }
    // The save checks the header again for itself and does not rely on the add having done so, as
    // the discount can be typed after the last line.
    ProformaHeader x = h;
    x.discRate = 150;
    const auto saved = SaveProformaPurchase(gCompanyConn, gMainConn, x, params, me, gUserName);
    ASSERT_TRUE(std::holds_alternative<ProformaRefusal>(saved));
    EXPECT_EQ(std::get<ProformaRefusal>(saved).focus, "txtDiscRate");
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
}

TEST_F(ProformaLines, ItemCodeWinsOverBarcodeAndABarcodeFillsFromItsBatch) {
    exec(
        "INSERT INTO Batch (ICode, IName, Bhno, SRate, Colour, LotNo) VALUES ('OIL001', 'OIL', "
        "'O1', 95, 'RED', 'SOAP01'), ('OIL001', 'OIL', 'O2', 97, 'GOLD', '8901')");
    // SOAP01 is both an item code and the barcode of OIL001's batch O1. The item code is tried
    // first, so the batch is not looked at.
    auto byCode = ProformaItemByCode(gCompanyConn, "SOAP01");
    ASSERT_TRUE(byCode);
    EXPECT_EQ(byCode->icode, "SOAP01");
    EXPECT_FALSE(byCode->byBarcode);
    auto scan = ProformaItemByCode(gCompanyConn, "8901");
    ASSERT_TRUE(scan);
    EXPECT_TRUE(scan->byBarcode);
    EXPECT_EQ(scan->icode, "OIL001");
    EXPECT_EQ(scan->bhno, "O2");
    // The scan takes rate and colour from the batch it hit; 97 is that batch's SRate. The inserted
    // batch has no tax, so GST18 comes from the item.
    EXPECT_EQ(scan->rate, 97);
    EXPECT_EQ(scan->colour, "GOLD");
    EXPECT_EQ(scan->tax, "GST18");
    EXPECT_FALSE(ProformaItemByCode(gCompanyConn, "NOTHING"));
}

TEST_F(ProformaLines, AnItemByNameTakesItsBatchRateElseTheRateTypedElseItsOwn) {
    // Only O1 is on file; O9 in the cases below is a batch number that finds nothing.
    exec("INSERT INTO Batch (ICode, IName, Bhno, PRate) VALUES ('OIL001', 'OIL', 'O1', 77)");
    struct Case {
        const char* bhno;
        double typed;
        double rate;
    } cases[] = {{"O1", 50, 77}, {"O9", 50, 50}, {"O9", 0, 80}, {"", -1, 80}};
    // The order is batch, typed, item. O1 gives 77 even though 50 was typed; O9 leaves the typed
    // 50; a typed rate of 0 or -1 counts as not typed and gives the item's 80. The name is given
    // in lower case and still finds the item.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bhno);
        const auto f = ProformaItemByName(gCompanyConn, "oil", c.bhno, c.typed);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->icode, "OIL001");
        EXPECT_EQ(f->tax, "GST18");
        EXPECT_EQ(f->rate, c.rate);
    }
    EXPECT_FALSE(ProformaItemByName(gCompanyConn, "NO SUCH ITEM", "O1", 5));
}

TEST_F(ProformaDocument, SaveLoadResaveDeleteAndLog) {
    ProformaHeader h = head();
    // Saving needs at least one line of this workstation under the number. std::get throws if the
    // save was accepted, so the test cannot pass by accident.
    EXPECT_EQ(std::get<ProformaRefusal>(
                  SaveProformaPurchase(gCompanyConn, gMainConn, h, params, me, gUserName))
                  .text,
              "No Records For Save !! ");
    addLine(h, entry("RIC001", "B1", 5, 100));
    addLine(h, entry("SOAP01", "S1", 2, 250));
    h.recAmt = 100;
    h.discRate = 0;
    const SavedProforma s = saveDoc(h);
    EXPECT_EQ(s.billNo, "K00001");
    EXPECT_TRUE(s.created);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma WHERE Billno = 'K00001' AND SR = 'P'"), 1);
    // 5 x 100 + 2 x 250 = 1000, plus 18 % is 1180. With 100 received, 1080 stays as the balance.
    EXPECT_NEAR(num("SELECT Bamt FROM PerForma"), 1180, 1e-9);
    EXPECT_NEAR(num("SELECT BalAmt FROM PerForma"), 1080, 1e-9);
    const QString invTime = NullText(value("SELECT InvTime FROM PerForma"));
    EXPECT_EQ(invTime, "10:30:00 AM");
    EXPECT_EQ(NullText(value("SELECT InvUser FROM PerForma")), "ADMIN");

    // Loaded: amounts from the lines and the stored discount.
    exec("UPDATE PerForma SET Bamt = 1, DiscRate = 10");
    // The stored amount was just set to 1, so a right total can only have been worked out from the
    // lines: 1180 less 10 % of 1000.
    auto rec = ReadPerformaPurchase(gCompanyConn, "K00001");
    ASSERT_TRUE(rec);
    EXPECT_NEAR(rec->totals.billAmt, 1180 - 100, 1e-9);
    EXPECT_EQ(rec->header.region, "Local");

    // Re-save: InvTime stays, the boxes as they stand are written.
    SetClock(QDateTime(QDate(2026, 4, 6), QTime(15, 0)));
    ProformaHeader again = rec->header;
    again.add1 = QStringLiteral("NEW ROAD");
    again.recAmt = 50;
    // Opened for change on another workstation: its working copy is saved.
    OpenProformaCopy(gCompanyConn, again, QStringLiteral("TILL-9"));
    const SavedProforma s2 = saveDoc(again, QStringLiteral("TILL-9"));
    EXPECT_FALSE(s2.created);
    // InvTime records the first save; a later one changes the address and the amounts but not
    // this.
    EXPECT_EQ(NullText(value("SELECT InvTime FROM PerForma")), invTime);
    EXPECT_EQ(NullText(value("SELECT Add1 FROM PerForma")), "NEW ROAD");
    EXPECT_EQ(num("SELECT RecAmt FROM PerForma"), 50);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 1);

    // Stock moves when a line is entered, not when a document is saved, so opening a copy and
    // saving it again must leave 5 and not 10.
    EXPECT_EQ(batchQty("RIC001", "B1"), 5);
    EXPECT_EQ(ProformaDeleteQuestion("K00001"), "Are you sure to delete    \nThis Entry  K00001");
    // The header in again was read before the second save, so its stamp is older than the stored
    // document.
    again.stamp = s2.stamp;  // the stamp the save left
    // Removes the header row and the lines, and takes their quantities back out of the batch and
    // the item.
    auto del = DeleteProformaPurchase(gCompanyConn, gMainConn, again, params, me, gUserName);
    ASSERT_TRUE(std::holds_alternative<Warnings>(del));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(batchQty("RIC001", "B1"), 0);
    EXPECT_EQ(itemQty("SOAP01"), 0);

    // The log is in the main database, not the company's, so it outlives the deleted document.
    const QList<QVariantList> log =
        gMainConn.rows(QStringLiteral("SELECT Disc, Type FROM ViewLog WHERE Billno = 'K00001'"));
    QStringList kinds;
    for (const QVariantList& r : log) kinds << r[0].toString() + "/" + r[1].toString();
    // The query asks for no order, so the entries are sorted before the comparison. The type texts
    // are compared exactly, capitals included.
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({"Create/PerForma", "Modify/Performa", "Remove/Performa"}));
}

TEST_F(ProformaDocument, AllowModifyRefusesChangesToASavedDocument) {
    ProformaHeader h = head();
    const ProformaAddedLine a = addLine(h, entry("RIC001", "B1", 5, 100));
    saveDoc(h);
    // Set only after the first save. The four calls below, save, add, remove and delete, must each
    // refuse by themselves.
    params.AllowModify = QStringLiteral("1");
    auto rec = ReadPerformaPurchase(gCompanyConn, "K00001");
    ASSERT_TRUE(rec);
    EXPECT_EQ(std::get<ProformaRefusal>(
                  SaveProformaPurchase(gCompanyConn, gMainConn, rec->header, params, me, gUserName))
                  .text,
              kProformaLocked);
    EXPECT_TRUE(std::holds_alternative<ProformaRefusal>(
        AddProformaLine(gCompanyConn, rec->header, params, me, entry("RIC001", "B1", 1, 1))));
    EXPECT_TRUE(std::holds_alternative<ProformaRefusal>(
        RemoveProformaLine(gCompanyConn, rec->header, params, me, a.srno)));
    EXPECT_TRUE(std::holds_alternative<ProformaRefusal>(
        DeleteProformaPurchase(gCompanyConn, gMainConn, rec->header, params, me, gUserName)));
    // The refused calls left the line and the header where they were.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 1);
    // A new document is still entered and saved.
    ProformaHeader n = head(NextProformaPurchaseNo(gCompanyConn));
    addLine(n, entry("SOAP01", "S1", 1, 10));
    EXPECT_EQ(saveDoc(n).billNo, "K00002");
}

TEST_F(ProformaDocument, PrintNeedsASavedNumber) {
    // The result is empty when the print is staged and holds the refusal otherwise, which is why
    // it is dereferenced here and expected false below.
    EXPECT_EQ(StageProformaPurchasePrint(gCompanyConn, QString())->text, "Invalid Billno !!");
    ProformaHeader h = head();
    addLine(h, entry("RIC001", "B1", 5, 100));
    const SavedProforma s = saveDoc(h);
    EXPECT_FALSE(StageProformaPurchasePrint(gCompanyConn, s.billNo));
    // The staged rows go to LocalSld in the temp database, so the print does not read the
    // company's tables directly.
    EXPECT_GE(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LocalSld")).toInt(), 1);
}

TEST_F(ProformaDocument, WorkstationsSavingAtOnceKeepNumbersAndLinesApart) {
    // 8 x 10 = 80 documents on PostgreSQL and 3 x 4 = 12 on another engine.
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 3;
    const int docs = TestEngine() == Engine::PostgreSQL ? 10 : 4;
    const ServerSettings s = inst.settings();
    const QString company = gCompanyConn.recordedName();
    const QString main = gMainConn.recordedName();
    // Different opening quantities, so the final stock must be the opening plus the lines; a batch
    // overwritten rather than raised would show.
    exec(
        "INSERT INTO Batch (ICode, Bhno, OpQty, CurQty, MRP) VALUES ('RIC001', 'B1', 7, 7, "
        "120), ('SOAP01', 'S1', 3, 3, 120), ('OIL001', 'O1', 0, 0, 120)");
    // Each worker is handed its own two connections, c and mdb. addLine and saveDoc are not used
    // inside because they go through the global ones.
    const QStringList errors =
        RunWorkstations(s, company, main, workers, [&](int w, const Db& c, const Db& mdb) {
            const QString computer = QStringLiteral("WS-%1").arg(w);
            {
                for (int d = 0; d < docs; ++d) {
                    // Two workers can get the same number here; it is settled in the save, which
                    // gives the later one the next free number.
                    ProformaHeader h = head(NextProformaPurchaseNo(c));
                    const char* codes[] = {"RIC001", "SOAP01", "OIL001"};
                    const char* batches[] = {"B1", "S1", "O1"};
                    for (int l = 0; l < 3; ++l) {
                        // The rate says whose document a line belongs to.
                        ProformaLineEntry e = entry(codes[l], batches[l], 1, 10 + w);
                        auto r = AddProformaLine(c, h, params, computer, e);
                        // Thrown so that a refusal ends up in the list of errors the main thread
                        // checks after the run.
                        if (auto* no = std::get_if<ProformaRefusal>(&r)) throw AppError(no->text);
                    }
                    auto r = SaveProformaPurchase(c, mdb, h, params, computer, "ADMIN");
                    if (auto* no = std::get_if<ProformaRefusal>(&r)) throw AppError(no->text);
                }
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const int total = workers * docs;
    // As many different numbers as documents, the lowest K00001 and the highest equal to the
    // total, K00080 for 80: together these prove there is neither a gap nor a double.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM PerForma WHERE SR = 'P'"), total);
    EXPECT_EQ(NullText(value("SELECT MIN(Billno) FROM PerForma")), "K00001");
    EXPECT_EQ(NullText(value("SELECT MAX(Billno) FROM PerForma")),
              QStringLiteral("K%1").arg(total, 5, 10, QLatin1Char('0')));
    // Every document holds exactly three lines, all of one workstation's rate.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM Sld GROUP BY Billno HAVING "
                    "COUNT(*) = 3 AND MIN(Rate) = MAX(Rate)) x"),
              total);
    // A line that still named a workstation would have been left behind by a save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
    // Each document adds one piece to each of the three batches, so 80 documents take 7 to 87. Two
    // workers reading the same old quantity and writing it back would leave less.
    EXPECT_EQ(batchQty("RIC001", "B1"), 7 + total);
    EXPECT_EQ(batchQty("SOAP01", "S1"), 3 + total);
    EXPECT_EQ(batchQty("OIL001", "O1"), total);
}

}  // namespace
