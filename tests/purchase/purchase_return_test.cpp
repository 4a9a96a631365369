/*
 * Exercises goods sent back to a supplier inside a purchase bill, against a real company database:
 * a line is added, its totals are worked out, and the bill's save turns it into stock, tax and
 * ledger entries. The fixture first buys 10 bags of RIC001, and the tests send some of them back
 * under the next bill numbers. Expected stock therefore starts from 10 less the pieces returned.
 * Rows are kept per workstation until the save, so several tests play a second till against the
 * same bill number. The return total reaches the bill only when the test copies it into the
 * header's drcr before saving.
 */
#include "purchase/purchase_return.h"

#include <cmath>

#include "common/document_guard.h"
#include "common/text_format.h"
#include "purchase_fixture.h"
#include "table_rows.h"

namespace {

// Builds on the purchase fixture with two extra tax codes, a stocked item to return and shortcuts
// for return lines. The bill P00001 is used up here, so the tests work with P00002 onwards.
struct PurchaseReturn : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        // GST18R is inclusive: Stax is the tax's share of a price that already contains it, 18 /
        // 118 = 15.254 %. MRP12 is charged on the MRP instead, and its return lines are expected
        // to carry no GST.
        exec(
            "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnMRP, OnInclusive, "
            "OnDiscount) VALUES ('GST18R', 'GST 18 R', 'Purchase', 18, 15.254, 0, '0', '1', "
            "'0'), ('MRP12', 'ON MRP', 'Purchase', 12, 0, 0, '1', '0', '0')");
        // Stock to send back: 10 bags of rice on an earlier bill.
        const PurchaseHeader earlier = header(QStringLiteral("P00001"));
        // The rate 40 and tax GST5 bought here are what the lookup by lot number is later expected
        // to give back.
        add(earlier, line("RIC001", 10, 40, 60, "GST5"));
        save(earlier);
        // Read only after the save, as a return must name a batch and lot that exist. The query
        // filters on the item alone, so it counts on RIC001 having a single batch.
        bhno = NullText(value("SELECT Bhno FROM Batch WHERE ICode = 'RIC001'"));
        lot = NullText(value("SELECT LotNo FROM Batch WHERE ICode = 'RIC001'"));
    }
    // Builds a return line that should be accepted as it stands: known item, its real batch and
    // lot, MRP 60. Free pieces, discounts and the edit flag keep their defaults, so a test sets
    // just the field it is about.
    ReturnLineEntry ret(double qty, double rate, const char* tax = "GST18R") const {
        ReturnLineEntry e;
        e.icode = QStringLiteral("RIC001");
        e.iname = QStringLiteral("RICE BAG");
        e.bhno = bhno;
        e.lotNo = lot;
        e.qty = qty;
        e.rate = rate;
        e.mrp = 60;
        e.tax = QString::fromUtf8(tax);
        return e;
    }
    // Gives the int alternative when the line was stored and a PurchaseRefusal when not. It adds
    // for this workstation and the fixture's params; a test acting as another till calls
    // AddReturnLine itself.
    std::variant<int, PurchaseRefusal> addReturn(const PurchaseHeader& h,
                                                 const ReturnLineEntry& e) {
        return AddReturnLine(gCompanyConn, h, params, me, e);
    }
    // Reads the table on each call, so a test can compare the stock before and after a step
    // without refreshing anything.
    double stock() const { return num("SELECT CurQty FROM Batch WHERE ICode = 'RIC001'"); }
    QString bhno, lot;
};

TEST_F(PurchaseReturn, AnInclusiveReturnLineIsTaxedAndSetOffAgainstTheBill) {
    PurchaseHeader h = header(QStringLiteral("P00002"));
    add(h, line("OIL001", 5, 80, 120));
    ASSERT_TRUE(std::holds_alternative<int>(addReturn(h, ret(1, 118))));
    EXPECT_EQ(NullText(value("SELECT Rec_Type FROM Sld WHERE Billno = 'P00002' AND ICode = "
                             "'RIC001'")),
              "R");
    EXPECT_DOUBLE_EQ(num("SELECT STKOut FROM Sld WHERE Rec_Type = 'R'"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT IDISC FROM Sld WHERE Rec_Type = 'R'"), 15.254);
    EXPECT_EQ(NullText(value("SELECT LotNo FROM Sld WHERE Rec_Type = 'R'")), lot);
    // Compared as two-decimal text because the stored Stax is itself rounded: 15.254 % of 118 is
    // 17.99972, not 18. After the save the same columns are compared as plain numbers.
    EXPECT_EQ(
        FormatNumber(num("SELECT TaxValue FROM Sld WHERE Rec_Type = 'R'"), QStringLiteral("#0.00")),
        "100.00");
    EXPECT_EQ(
        FormatNumber(num("SELECT SGSTAMT FROM Sld WHERE Rec_Type = 'R'"), QStringLiteral("#0.00")),
        "9.00");
    EXPECT_EQ(
        FormatNumber(num("SELECT CGSTAMT FROM Sld WHERE Rec_Type = 'R'"), QStringLiteral("#0.00")),
        "9.00");
    EXPECT_DOUBLE_EQ(num("SELECT IGSTAMT FROM Sld WHERE Rec_Type = 'R'"), 0);
    const ReturnTotals t = RecalcReturnTotalsAlone(gCompanyConn, h, me);
    EXPECT_DOUBLE_EQ(t.stotal, 118);
    EXPECT_DOUBLE_EQ(t.net, 118);
    EXPECT_DOUBLE_EQ(stock(), 9);

    // The amount set off lowers the bill by as much, and the ledger balances.
    const double before = RecalcPurchaseBillTotalsAlone(gCompanyConn, h, me).bamt;
    h.drcr = t.net;
    EXPECT_DOUBLE_EQ(RecalcPurchaseBillTotalsAlone(gCompanyConn, h, me).bamt, before - 118);
    save(h);
    EXPECT_DOUBLE_EQ(num("SELECT DRCR FROM Pur WHERE Billno = 'P00002'"), 118);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00002")), 0);
    // Rows with no ComputerName belong to the saved bill: here the purchase line and the return
    // line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND ComputerName IS NULL"),
              2);
    // The save holds the return line's GST to the paisa, and the posting
    // gives its taxable value back to purchases and its GST to the tax account.
    EXPECT_DOUBLE_EQ(num("SELECT TaxValue FROM Sld WHERE Rec_Type = 'R'"), 100);
    EXPECT_DOUBLE_EQ(num("SELECT SGSTAMT FROM Sld WHERE Rec_Type = 'R'"), 9);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(CrAmt) FROM LedTbl WHERE Billno = 'P00002' AND Sts = 'P' "
                         "AND Acno = 'PTAX'"),
                     18);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(CrAmt) FROM LedTbl WHERE Billno = 'P00002' AND Sts = 'P' "
                         "AND Acno = 'PUR'"),
                     100);
}

TEST_F(PurchaseReturn, AReturnInsideABillWhoseNumberAnotherSavedComesBackWithIt) {
    // This workstation's unsaved bill holds the number P00002 when the other till saves it. Its
    // lines must neither join the other's bill nor be lost.
    PurchaseHeader h = header(QStringLiteral("P00002"));
    add(h, line("OIL001", 5, 80, 120));
    ASSERT_TRUE(std::holds_alternative<int>(addReturn(h, ret(1, 118))));
    // TILL-2 saves P00002 first, with a return of its own.
    const QString other = QStringLiteral("TILL-2");
    PurchaseHeader theirs = header(QStringLiteral("P00002"), QStringLiteral("SUP2"));
    add(theirs, line("SOAP01", 2, 20, 30), {}, other);
    ASSERT_TRUE(std::holds_alternative<int>(
        AddReturnLine(gCompanyConn, theirs, params, other, ret(2, 40, "GST5"))));
    // GST5 is added on top of the rate: 2 x 40 = 80, plus 5 % makes 84. The header has to carry
    // this total before the save, which stores it in Pur as DRCR.
    theirs.drcr = RecalcReturnTotalsAlone(gCompanyConn, theirs, other).net;
    EXPECT_DOUBLE_EQ(theirs.drcr, 84);
    save(theirs, false, other);
    EXPECT_DOUBLE_EQ(num("SELECT DRCR FROM Pur WHERE Billno = 'P00002'"), 84);
    PurchaseHeader saved = theirs;
    saved.saved = true;
    // Return lines of a stored bill are listed from a workstation's own copy, so a third till
    // opens one first and drops it afterwards. It must see the one return of TILL-2 and not the
    // unsaved one of this workstation.
    OpenPurchaseCopy(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00002"),
                     QStringLiteral("TILL-3"));
    EXPECT_EQ(ListReturnLines(gCompanyConn, saved, QStringLiteral("TILL-3")).size(), 1);
    DropPurchaseCopy(gCompanyConn, QStringLiteral("P"), QStringLiteral("P00002"),
                     QStringLiteral("TILL-3"));

    // This workstation's New: its line and its return under the next number.
    h.billNo = NewPurchaseBillNo(gCompanyConn, QStringLiteral("P"), me);
    EXPECT_EQ(h.billNo, "P00003");
    const QList<ReturnListLine> back = ListReturnLines(gCompanyConn, h, me);
    ASSERT_EQ(back.size(), 1);
    EXPECT_DOUBLE_EQ(back[0].qty, 1);
    h.drcr = RecalcReturnTotalsAlone(gCompanyConn, h, me).net;
    EXPECT_DOUBLE_EQ(h.drcr, 118);
    save(h);
    EXPECT_DOUBLE_EQ(num("SELECT DRCR FROM Pur WHERE Billno = 'P00003'"), 118);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00003' AND ComputerName IS NULL"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND Rec_Type = 'R'"), 1);
    EXPECT_EQ(ledgerImbalance(QStringLiteral("P00003")), 0);
    // Both returns count: 10 - 2 from TILL-2 - 1 from here = 7.
    EXPECT_DOUBLE_EQ(stock(), 7);
}

TEST_F(PurchaseReturn, FreePiecesLeaveTheStockAndAreChecked) {
    // With this setting the Add refuses to take out more than the batch holds. The test needs it
    // for the refusal of 6 + 2 against a stock of 7.
    params.Negative = QStringLiteral("1");
    const PurchaseHeader h = header(QStringLiteral("P00002"));
    ReturnLineEntry e = ret(2, 40, "GST5");
    e.free = 1;
    ASSERT_TRUE(std::holds_alternative<int>(addReturn(h, e)));
    // Free pieces leave with the charged ones: 10 - (2 + 1) = 7.
    EXPECT_DOUBLE_EQ(stock(), 7);
    // 7 left: 6 + 2 free is refused; the message names the return quantity.
    e.qty = 6;
    e.free = 2;
    const auto r = addReturn(h, e);
    ASSERT_TRUE(std::holds_alternative<PurchaseRefusal>(r));
    EXPECT_EQ(std::get<PurchaseRefusal>(r).text.toStdString(),
              "Not sufficient stock for purchase return !!\nCurrent Qty :7\nPurchase return Qty   "
              " :6");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R'"), 1);
    EXPECT_DOUBLE_EQ(stock(), 7);
    // A changed line counts its own pieces as back in the batch.
    e.edit = true;
    e.srno = 1;
    e.qty = 8;
    e.free = 1;
    ASSERT_TRUE(std::holds_alternative<int>(addReturn(h, e)));
    EXPECT_DOUBLE_EQ(stock(), 1);

    // A lot whose batch has no stock is not found while stock may not go below 0.
    e.qty = 1;
    e.free = 0;
    ASSERT_TRUE(std::holds_alternative<int>(addReturn(h, e)));
    EXPECT_DOUBLE_EQ(stock(), 9);
    // Empties the batch directly in the table, so the two lookups differ only in their last
    // argument: true hides a lot without stock, false still finds it.
    exec("UPDATE Batch SET CurQty = 0");
    EXPECT_FALSE(FindReturnItemByLotNo(gCompanyConn, lot, true));
    const auto found = FindReturnItemByLotNo(gCompanyConn, lot, false);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->icode, "RIC001");
    EXPECT_EQ(found->bhno, bhno);
    EXPECT_DOUBLE_EQ(found->rate, 40);
    EXPECT_EQ(found->tax, "GST5");
}

TEST_F(PurchaseReturn, RefusalsComeInOrderAndWriteNothing) {
    PurchaseHeader h = header(QStringLiteral("P00002"));
    ReturnLineEntry e = ret(1, 40);
    // Pairs a change that makes one field of a good bill or line invalid with the message expected
    // for it.
    struct Case {
        std::function<void(PurchaseHeader&, ReturnLineEntry&)> spoil;
        const char* text;
    };
    const QList<Case> cases{
        {[](PurchaseHeader& x, ReturnLineEntry&) { x.billNo.clear(); }, "Invalid Bill No. !!"},
        {[](PurchaseHeader& x, ReturnLineEntry&) { x.acno.clear(); }, "Invalid Party Code !!"},
        {[](PurchaseHeader&, ReturnLineEntry& y) { y.icode.clear(); }, "Invalid Item Code !!"},
        {[](PurchaseHeader&, ReturnLineEntry& y) { y.iname.clear(); }, "Invalid Item Name !!"},
        {[](PurchaseHeader&, ReturnLineEntry& y) { y.mrp = 0; }, "Invalid MRP !!"},
        {[](PurchaseHeader&, ReturnLineEntry& y) { y.qty = 0; }, "Invalid Qty !!"}};
    for (const Case& c : cases) {
        // Fresh copies for each case keep one spoiled field from causing the refusal of the next.
        PurchaseHeader hh = h;
        ReturnLineEntry ee = e;
        c.spoil(hh, ee);
        const auto no = CheckReturnLine(hh, ee);
        ASSERT_TRUE(no) << c.text;
        EXPECT_EQ(no->text, c.text);
    }
    // The unspoiled pair passes, which shows that each refusal above came from its own spoiled
    // field.
    EXPECT_FALSE(CheckReturnLine(h, e));
}

TEST_F(PurchaseReturn, FiguresNoShopMeansAreRefusedNamingTheirBoxAndWriteNothing) {
    PurchaseHeader h = header(QStringLiteral("P00002"));
    // A stored line gives the snapshot a return row and a changed stock, so a refused Add that
    // altered either would show up as a difference.
    ASSERT_TRUE(std::holds_alternative<int>(addReturn(h, ret(1, 40))));
    const QStringList tables{"Sld", "Batch", "Product"};
    const QStringList before = TableRows(gCompanyConn, tables);
    // Holds the change to make, the message expected and the name of the input box the refusal
    // should point to.
    struct Case {
        std::function<void(PurchaseHeader&, ReturnLineEntry&)> spoil;
        const char *text, *focus;
    };
    // Each figure lies just outside a rule or far beyond it: 1e10 against a limit of 1e9, 150
    // against 100 %, and a discount of 41 against an amount of 1 x 40. The last case spoils the
    // bill's header, so header figures are checked at the Add as well.
    const QList<Case> cases{
        {[](auto&, auto& y) { y.qty = std::nan(""); }, "Qty is not a number !!", "TXTRQTY"},
        {[](auto&, auto& y) { y.qty = -1; }, "Qty must be more than 0 !!", "TXTRQTY"},
        {[](auto&, auto& y) { y.qty = 1e10; }, "Qty is too large (above 1,00,00,00,000) !!",
         "TXTRQTY"},
        {[](auto&, auto& y) { y.free = -1; }, "Free cannot be below 0 !!", "TXTRFREE"},
        {[](auto&, auto& y) { y.rate = INFINITY; }, "Rate is not a number !!", "TXTRRATE"},
        {[](auto&, auto& y) { y.disc = 150; }, "Disc % must be from 0 to 100 % !!", "txtRDisc"},
        {[](auto&, auto& y) { y.lotDisc = 41; },
         "Disc Rs cannot be more than the amount (40.00) !!", "txtLotDisc"},
        {[](auto& x, auto&) { x.discRate = 150; }, "Disc % must be from 0 to 100 % !!",
         "txtDiscRate"}};
    for (const Case& c : cases) {
        PurchaseHeader hh = h;
        ReturnLineEntry ee = ret(1, 40);
        c.spoil(hh, ee);
        const auto r = addReturn(hh, ee);
        ASSERT_TRUE(std::holds_alternative<PurchaseRefusal>(r)) << c.text;
        EXPECT_EQ(std::get<PurchaseRefusal>(r).text, c.text);
        EXPECT_EQ(std::get<PurchaseRefusal>(r).focus, c.focus) << c.text;
        // The screen's own order keeps its message for a quantity not above 0.
        const auto checked = CheckReturnLine(hh, ee);
        ASSERT_TRUE(checked) << c.text;
        // Only the quantity -1 gets the other message. NaN is not below 0 in a comparison, so that
        // case expects its own text from both checks.
        EXPECT_EQ(checked->text, ee.qty < 0 ? QStringLiteral("Invalid Qty !!") : c.text);
    }
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
}

TEST_F(PurchaseReturn, MrpTaxedLinesCountButGetNoGstAndRemovalRecomputesTheirBatch) {
    PurchaseHeader h = header(QStringLiteral("P00002"), QStringLiteral("SUP2"));
    // 2 x 50 = 100 less 10 % leaves 90, with no GST because the tax is on the MRP. The second line
    // is 100 plus 18 IGST, so the net is 200 - 10 + 18 = 208.
    ReturnLineEntry e = ret(2, 50, "MRP12");
    e.disc = 10;
    ASSERT_TRUE(std::holds_alternative<int>(addReturn(h, e)));
    ReturnLineEntry f = ret(1, 100, "GST18");
    ASSERT_TRUE(std::holds_alternative<int>(addReturn(h, f)));
    const ReturnTotals t = RecalcReturnTotalsAlone(gCompanyConn, h, me);
    EXPECT_DOUBLE_EQ(t.stotal, 200);
    EXPECT_DOUBLE_EQ(t.discount, 10);
    EXPECT_DOUBLE_EQ(t.igst, 18);  // the other supplier: IGST on the second only
    EXPECT_DOUBLE_EQ(t.net, 208);
    // The tax column stays NULL for the MRP-taxed line rather than 0, so code reading it must cope
    // with both.
    EXPECT_TRUE(value("SELECT IGSTAMT FROM Sld WHERE Rec_Type = 'R' AND Srno = 1").isNull());
    const auto lines = ListReturnLines(gCompanyConn, h, me);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].srno, 2);  // newest first
    EXPECT_DOUBLE_EQ(lines[1].netAmt, 90);
    EXPECT_DOUBLE_EQ(stock(), 7);

    RemoveReturnLine(gCompanyConn, h, me, 1);
    EXPECT_DOUBLE_EQ(stock(), 9);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 9);
    EXPECT_DOUBLE_EQ(RecalcReturnTotalsAlone(gCompanyConn, h, me).net, 118);
    // No return lines: nothing to set off.
    RemoveReturnLine(gCompanyConn, h, me, 2);
    EXPECT_DOUBLE_EQ(RecalcReturnTotalsAlone(gCompanyConn, h, me).net, 0);
    // The item is still offered by name after its last return line is gone.
    EXPECT_TRUE(ReturnItemNames(gCompanyConn).contains(QStringLiteral("RICE BAG")));
}

}  // namespace

namespace {

// Goods sent back inside a stored bill go to the workstation's copy of it:
// they leave no stock before the save. Its save refused (another saved the
// bill first), the stored bill is the other's; kept as a new bill, this
// workstation's copy (its return too) goes with it and counts from then on.
TEST_F(PurchaseReturn, GoodsSentBackInsideAStoredBillGoToItsCopyAndGoWithItKeptAsNew) {
    PurchaseHeader h = header(QStringLiteral("P00002"));
    add(h, line("OIL001", 5, 80, 120));
    ASSERT_TRUE(std::holds_alternative<int>(addReturn(h, ret(1, 40, "GST5"))));
    save(h);
    ASSERT_DOUBLE_EQ(stock(), 9);
    // Opens the stored bill as a workstation would: its header, the stamp that identifies the
    // state read, a date text, and a copy of the lines under that computer's name. Both tills load
    // before either saves, so they start from the same state.
    const auto load = [](const QString& computer) {
        PurchaseHeader l = ReadPurchase(gCompanyConn, "P", "P00002")->header;
        l.stamp = ReadDocumentStamp(gCompanyConn, guarded::purchaseBill(), "P", "P00002");
        l.vdateText = QStringLiteral("05/04/2026");
        OpenPurchaseCopy(gCompanyConn, "P", "P00002", computer);
        return l;
    };
    const PurchaseHeader mine = load(me);
    const PurchaseHeader theirs = load("TILL-2");
    // The stored return of 1 is already out of stock; these 2 more go to this workstation's copy
    // alone. Hence stock stays 9, this copy lists two returns and the one of TILL-2 still lists
    // one.
    ASSERT_TRUE(std::holds_alternative<int>(addReturn(mine, ret(2, 40, "GST5"))));
    EXPECT_DOUBLE_EQ(stock(), 9);
    EXPECT_EQ(ListReturnLines(gCompanyConn, mine, me).size(), 2);
    EXPECT_EQ(ListReturnLines(gCompanyConn, theirs, "TILL-2").size(), 1);
    RemoveReturnLine(gCompanyConn, theirs, "TILL-2", 1);
    // Saving the copy without its return puts the piece back, 9 + 1 = 10, and makes the stamp held
    // by this workstation out of date. That is why the next save throws instead of returning a
    // refusal.
    ASSERT_TRUE(std::holds_alternative<SavedPurchase>(
        SavePurchase(gCompanyConn, gMainConn, theirs, params, "TILL-2", gUserName, true)));
    EXPECT_DOUBLE_EQ(stock(), 10);
    EXPECT_THROW(SavePurchase(gCompanyConn, gMainConn, mine, params, me, gUserName, true),
                 DocumentChangedElsewhere);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND Rec_Type = 'R' AND "
                    "ComputerName IS NULL"),
              0);

    const QString next = KeepPurchaseAsNew(gCompanyConn, gMainConn, mine, me).number;
    EXPECT_EQ(next, "P00003");
    // The kept bill is handled as an unsaved one: new number, saved off, and no stamp, since that
    // described the stored P00002.
    PurchaseHeader kept = mine;
    kept.billNo = next;
    kept.saved = false;
    kept.stamp.reset();
    EXPECT_EQ(ListPurchaseLines(gCompanyConn, "P", next, me, false).size(), 1);
    EXPECT_EQ(ListReturnLines(gCompanyConn, kept, me).size(), 2);
    EXPECT_FALSE(HasPurchaseDraft(gCompanyConn, "P", "TILL-2"));
    // Both returns of the copy now count: the one it was loaded with and the 2 added to it.
    EXPECT_DOUBLE_EQ(stock(), 10 - 1 - 2);
}

}  // namespace

// A goods-back line naming a batch the item does not have: refused at Add
// naming it, and at the bill's save when the batch went after the Add;
// nothing written either way.
TEST_F(PurchaseReturn, ABatchTheItemDoesNotHaveIsRefusedAtAddAndAtTheSave) {
    // Covers every table a save could touch here, ledger and document stamps included, so that a
    // partly done save would be noticed.
    const QStringList tables{"Sld", "Batch", "Product", "LedTbl", "Pur", "DOCSTAMP", "DOCTOKEN"};
    PurchaseHeader h = header(QStringLiteral("P00002"));
    add(h, line("OIL001", 5, 80, 120));
    QStringList before = TableRows(gCompanyConn, tables);
    ReturnLineEntry e = ret(1, 118);
    e.bhno = QStringLiteral("ZZ9");
    const auto r = addReturn(h, e);
    ASSERT_TRUE(std::holds_alternative<PurchaseRefusal>(r));
    EXPECT_EQ(std::get<PurchaseRefusal>(r).text, "Batch ZZ9 of item RIC001 does not exist.");
    EXPECT_EQ(std::get<PurchaseRefusal>(r).focus, "TXTRBhno");
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);

    ASSERT_TRUE(std::holds_alternative<int>(addReturn(h, ret(1, 118))));
    // Takes the batch away after a valid Add, so the save has to check it again and cannot rely on
    // the earlier acceptance.
    exec("DELETE FROM Batch WHERE ICode = 'RIC001'");
    // Taken again because the accepted line and the deleted batch have changed the tables since
    // the first snapshot.
    before = TableRows(gCompanyConn, tables);
    // Called directly because the test needs the refusal itself. Unlike a bill changed elsewhere,
    // which throws, a missing batch comes back as a PurchaseRefusal.
    const auto saved = SavePurchase(gCompanyConn, gMainConn, h, params, me, gUserName, false);
    ASSERT_TRUE(std::holds_alternative<PurchaseRefusal>(saved));
    EXPECT_EQ(std::get<PurchaseRefusal>(saved).text,
              QStringLiteral("Batch %1 of item RIC001 does not exist.").arg(bhno));
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
}
