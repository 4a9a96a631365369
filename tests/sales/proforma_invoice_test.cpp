// Proforma invoices without the screen: numbering, lines that take stock out,
// totals, save and reading, delete, the close guard and AllowModify, the
// export sheet, the colours of TblColour, and workstations saving at once.
#include <gtest/gtest.h>

#include "common/form_colours.h"
#include "common/view_log.h"
#include "posting/stock_recompute.h"
#include "proforma_invoice_fixture.h"
#include "workstations.h"

namespace {

using ProformaInvoiceTest = ProformaFixture;

// Occupies a number by writing a bare header straight into the table, without lines, log or stock.
// SR tells a sale proforma ('S') from a proforma purchase ('P').
void storeHeader(const Db& db, const QString& billNo, const QString& sr) {
    db.exec(QStringLiteral("INSERT INTO PerForma (SR, Billno, Vdate, Acname) VALUES (?, ?, ?, "
                           "'X')"),
            {sr, billNo, SqlDateParam(QDate(2026, 12, 1))});
}

// The next number is the highest stored sale proforma plus one, as M and five digits. An empty
// table gives M00001, and after M00041 comes M00042 although 1 to 40 were never used.
TEST_F(ProformaInvoiceTest, NumbersRunOverSaleProformasOnly) {
    EXPECT_EQ(NextProformaInvoiceNo(db), "M00001");
    storeHeader(db, QStringLiteral("M00041"), QStringLiteral("S"));
    EXPECT_EQ(NextProformaInvoiceNo(db), "M00042");
    storeHeader(db, QStringLiteral("K00050"), QStringLiteral("P"));
    EXPECT_EQ(NextProformaInvoiceNo(db), "M00042") << "a proforma purchase changes nothing";
    EXPECT_FALSE(ReadStoredProforma(db, QStringLiteral("K00050"))) << "nor is it read";
}

TEST_F(ProformaInvoiceTest, PastTheLastNumberTheSeriesIsFullAndNothingIsWritten) {
    auto p = proforma();
    // The line is added while M00001 is still free, so the object already holds a number and a
    // line when the series fills up below.
    ASSERT_TRUE(addLine(*p, "A001", "1", "100", "B1").written);
    storeHeader(db, QStringLiteral("M99999"), QStringLiteral("S"));
    try {
        NextProformaInvoiceNo(db);
        FAIL() << "a number past M99999";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains("number series is full")) << e.text().toStdString();
    }
    // The shown number was taken meanwhile: the next one does not exist.
    storeHeader(db, QStringLiteral("M00001"), QStringLiteral("S"));
    // save() finds its shown number stored, asks for the next one and meets the full series. The
    // throw has to leave the header table, the line and the log as they were.
    EXPECT_THROW(p->save(), AppError);
    // The two headers are the ones storeHeader() put there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'M00001' AND ComputerName = "
                    "'TILL-1'"),
              1)
        << "the line stays this workstation's";
    EXPECT_EQ(gMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ViewLog")).toInt(), 0);
}

// A shown number is not reserved. Both screens show M00001, the first to save keeps it, and the
// other is moved to the next number together with its own lines.
TEST_F(ProformaInvoiceTest, ANumberAnotherWorkstationSavedIsNotTakenOver) {
    auto a = proforma();
    auto b = proforma(QStringLiteral("TILL-2"));
    ASSERT_EQ(a->entry.header.billNo, "M00001");
    ASSERT_EQ(b->entry.header.billNo, "M00001");
    ASSERT_TRUE(addLine(*a, "G001", "1", "100", "G1").written);
    ASSERT_TRUE(addLine(*b, "A001", "2", "100", "B1").written);
    ASSERT_TRUE(std::holds_alternative<SavedProforma>(b->save()));
    // The first workstation still sees only its own lines and goes on.
    a->showLines();
    // Both workstations have a line under M00001 now, one of them already saved, so the list has
    // to be picked by workstation and not by number alone.
    ASSERT_EQ(a->lines.size(), 1);
    ASSERT_TRUE(addLine(*a, "G001", "2", "100", "G1").written);
    // The serial follows this workstation's own first line. The saved line of TILL-2 under the
    // same number does not push it to 3.
    EXPECT_EQ(a->lines.last().srno, 2);
    EXPECT_TRUE(a->closeRefused());
    const auto r = a->save();
    ASSERT_TRUE(std::holds_alternative<SavedProforma>(r));
    EXPECT_EQ(std::get<SavedProforma>(r).billNo, "M00002");
    EXPECT_EQ(std::get<SavedProforma>(r).shownNo, "M00001") << "the screen says so";
    // The renumbering may carry along just the lines of the saving workstation: A001 stays under
    // M00001 while both G001 lines go to M00002.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'M00001' AND ICode = 'A001'"), 1);
    EXPECT_EQ(lines("M00001"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'M00002' AND ICode = 'G001'"), 2);
    // 2 pieces at 100 plus 18 % tax make 236. The other proforma has 1 + 2 pieces at 100 plus 5 %,
    // which is 315. A line under the wrong number would shift both amounts.
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM PerForma WHERE Billno = 'M00001'")), 236);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM PerForma WHERE Billno = 'M00002'")), 315);
    // New on that screen passes over the saved numbers.
    EXPECT_EQ(b->startNew(), "M00003");
    EXPECT_FALSE(b->documentRead);
}

// Stock moves when a line is added or removed, not when the proforma is saved: nothing is saved in
// this test, yet batch and item both go from 8 to 3 and back.
TEST_F(ProformaInvoiceTest, LinesTakeStockOutAndRemoveBringsItBack) {
    auto p = proforma();
    const ProformaStep s = addLine(*p, "A001", "5", "100", "B1");
    EXPECT_TRUE(s.written);
    EXPECT_EQ(s.focus, ProformaBox::ICode);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 3);
    EXPECT_DOUBLE_EQ(itemQty("A001"), 3);
    ASSERT_EQ(p->lines.size(), 1);
    // This refers into p->lines, so it must not be read once remove() has changed the list.
    const ProformaInvoiceLine& l = p->lines.first();
    EXPECT_EQ(l.srno, 1);
    EXPECT_DOUBLE_EQ(l.mrp, 120) << "the batch's rates come with the line";
    EXPECT_DOUBLE_EQ(l.batchSRate, 100);
    EXPECT_DOUBLE_EQ(l.batchNRate, 90);
    // The line's own columns: SR, COUNTERNO and the net columns stay empty.
    EXPECT_TRUE(value("SELECT SR FROM Sld WHERE Rec_Type = 'M'").isNull());
    EXPECT_TRUE(value("SELECT NetSAmt FROM Sld WHERE Rec_Type = 'M'").isNull());
    EXPECT_EQ(NullText(value("SELECT Tax FROM Sld WHERE Rec_Type = 'M'")), "G18");
    // Total is quantity times rate, 5 x 100, without the 18 % tax.
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Total FROM Sld WHERE Rec_Type = 'M'")), 500);

    // The answer must be queued before the call, because remove() asks before it deletes.
    inst.prompts.answers = {Answer::Yes};
    const auto r = p->remove(l.id);
    // The result is either a bool or a refusal. The kind is tested first, as std::get throws when
    // the variant holds the other one.
    ASSERT_TRUE(std::holds_alternative<bool>(r) && std::get<bool>(r));
    EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to delete this entry ?"});
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 8);
    EXPECT_DOUBLE_EQ(itemQty("A001"), 8);
    EXPECT_EQ(lines("M00001"), 0);
}

// With Negative 1 a line may take no more than the batch still holds. For a changed line just the
// increase counts, since its old pieces have already left the stock, and free pieces count like
// sold ones.
TEST_F(ProformaInvoiceTest, StockCheckCountsTheIncreaseAndFreePieces) {
    auto p = proforma(QStringLiteral("TILL-1"), with(1));
    ASSERT_TRUE(addLine(*p, "A001", "5", "100", "B1").written);
    const qint64 id = p->lines.first().id;

    // Changing 5 to 9 needs 4 more against 3.
    ASSERT_TRUE(p->modify(id));
    // modify() has put the stored line into the entry row, so add() now changes that line and does
    // not insert one.
    p->entry.line.qty = 9;
    ProformaStep s = p->add();
    EXPECT_FALSE(s.written);
    EXPECT_EQ(s.focus, ProformaBox::Qty);
    ASSERT_FALSE(inst.prompts.told.isEmpty());
    // The message names the whole typed quantity, 9, although the check compared the increase of 4
    // with the 3 in stock.
    EXPECT_EQ(inst.prompts.told.last(), QStringLiteral("Not sufficient stock for sale!!\r"
                                                       "Current Qty :3\rSale Qty    :9"));
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Qnty FROM Sld WHERE Rec_Type = 'M'")), 5);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 3);

    // To 7 needs 2.
    p->entry.line.qty = 7;
    // The refused Add left the row in change mode, so this still changes the same line: 7 - 5 = 2
    // fits into 3 and leaves 1.
    EXPECT_TRUE(p->add().written);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 1);
    EXPECT_EQ(p->entry.mode, "New");

    // 2 + 2 free against 3 (the check left free pieces out).
    inst.prompts.told.clear();
    auto q = proforma(QStringLiteral("TILL-2"), with(1));
    // Nothing is stored under M00009. Reading it gives this workstation a number apart from the
    // M00001 that TILL-1 is working on.
    q->read(QStringLiteral("M00009"));
    db.exec(QStringLiteral("UPDATE Batch SET OpQty = 10 WHERE ICode = 'A001' AND Bhno = 'B1'"));
    // Plain SQL on OpQty does not touch CurQty, so the batch is recomputed: 10 opening less the 7
    // on TILL-1's line leaves 3.
    UpdateBatchStock(db, QStringLiteral("A001"), QStringLiteral("B1"));
    ASSERT_DOUBLE_EQ(curQty("A001", "B1"), 3);
    // The 2 sold pieces alone would fit into 3. It is the 2 free ones that bring the need to 4.
    s = addLine(*q, "A001", "2", "100", "B1", "2");
    EXPECT_FALSE(s.written);
    EXPECT_EQ(inst.prompts.told, QStringList{"Not sufficient stock for sale!!\r"
                                             "Current Qty :3\rSale Qty    :4"});
    EXPECT_EQ(lines("M00009"), 0);
    // Without Negative the same line goes through.
    auto r = proforma(QStringLiteral("TILL-2"));
    r->read(QStringLiteral("M00009"));
    EXPECT_TRUE(addLine(*r, "A001", "2", "100", "B1", "2").written);
    // Free pieces leave the stock as well: 3 - 2 - 2 = -1. Without the check a batch may go below
    // zero.
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), -1);
}

TEST_F(ProformaInvoiceTest, AddRefusesInTheOrderOfItsChecks) {
    // Each case spoils one box and keeps the others good, so the message and the focus can come
    // from that one check.
    struct Case {
        const char* what;
        QString date, customer, code, qty, rate, bhno;
        QString told;
        ProformaBox focus;
    };
    // 31/02/2026 has the right form but is no calendar day, and a customer name of blanks counts
    // as no customer.
    const QList<Case> cases{
        {"no date", "31/02/2026", "GOOD CUSTOMER", "A001", "1", "100", "B1", "Invalid Date !!",
         ProformaBox::Date},
        {"no customer", "13/12/2026", "  ", "A001", "1", "100", "B1", "Invalid Customer !!",
         ProformaBox::AcName},
        {"no item", "13/12/2026", "GOOD CUSTOMER", "NOPE", "1", "100", "B1", "Invalid Item Code !!",
         ProformaBox::ICode},
        {"no quantity", "13/12/2026", "GOOD CUSTOMER", "A001", "0", "100", "B1", "Invalid Qty !!",
         ProformaBox::Qty},
        {"zero rate", "13/12/2026", "GOOD CUSTOMER", "A001", "1", "0", "B1", "Zero Rate !!",
         ProformaBox::Rate},
    };
    for (const Case& c : cases) {
        // A new object per case keeps one refusal from colouring the next. As nothing is ever
        // written, each of them starts on the same number without lines.
        auto p = proforma();
        inst.prompts.told.clear();
        p->entry.header.dateText = c.date;
        p->entry.header.acName = c.customer;
        p->entry.line.icode = c.code;
        p->leaveCode();
        p->entry.line.qty = TypedFigure(c.qty);
        p->entry.line.rate = TypedFigure(c.rate);
        p->entry.line.bhno = c.bhno;
        const ProformaStep s = p->add();
        EXPECT_FALSE(s.written) << c.what;
        EXPECT_EQ(s.focus, c.focus) << c.what;
        // Comparing the whole list also proves that add() stops at the first failed check and
        // gives a single message.
        EXPECT_EQ(inst.prompts.told, QStringList{c.told}) << c.what;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'M'"), 0);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 8);
}

TEST_F(ProformaInvoiceTest, AnEmptyBatchBoxListsOnlyBatchesWithStock) {
    auto p = proforma();
    inst.prompts.told.clear();
    // A missing batch is not treated as an error: add() writes nothing, gives no message and sends
    // the operator to the batch list.
    const ProformaStep s = addLine(*p, "A001", "1", "100", QString());
    EXPECT_FALSE(s.written);
    EXPECT_TRUE(s.showBatchList);
    EXPECT_EQ(s.focus, ProformaBox::BatchList);
    EXPECT_TRUE(inst.prompts.told.isEmpty());
    ASSERT_EQ(p->entry.batchList.size(), 1) << "B0 holds nothing";
    EXPECT_EQ(p->entry.batchList.first().bhno, "B1");
    // Choosing it takes the batch and its details, not its rate.
    EXPECT_EQ(p->chooseBatch(0).focus, ProformaBox::Qty);
    EXPECT_EQ(p->entry.line.bhno, "B1");
    EXPECT_EQ(p->entry.line.lotNo, "7001");
    EXPECT_EQ(p->entry.line.size, "42");
    EXPECT_EQ(p->entry.line.rate, 100);
    // Quantity and rate typed before the list opened are still in the row, so a second Add is
    // enough. The batch goes from 8 to 7.
    EXPECT_TRUE(p->add().written);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 7);
}

// The code box takes a lot number as well as an item code. leaveCode() finds the batch of that
// lot, fills the row from it and, with FocusQty 0, goes on to add the line itself.
TEST_F(ProformaInvoiceTest, LotScansAddOnePieceAtTheBatchSaleRate) {
    auto p = proforma(QStringLiteral("TILL-1"), with(0, 0));
    p->entry.line.icode = QStringLiteral("7001");
    const ProformaStep s = p->leaveCode();
    EXPECT_TRUE(s.written);
    ASSERT_EQ(p->lines.size(), 1);
    EXPECT_EQ(p->lines.first().icode, "A001");
    EXPECT_EQ(p->lines.first().bhno, "B1");
    EXPECT_DOUBLE_EQ(p->lines.first().qty, 1);
    // This is B1's own sale rate. The item's rate is 105, so a lookup by item would show here.
    EXPECT_DOUBLE_EQ(p->lines.first().rate, 100);
    EXPECT_EQ(p->lines.first().lotNo, "7001");
    EXPECT_EQ(p->lines.first().tax, "G18");

    // With FocusQty 1 the cursor waits in the quantity box.
    auto q = proforma(QStringLiteral("TILL-2"));
    q->entry.line.icode = QStringLiteral("7001");
    EXPECT_EQ(q->leaveCode().focus, ProformaBox::Qty);
    EXPECT_EQ(q->entry.line.qty, 1);
    // The row is filled with a quantity of 1 but nothing is written until the operator presses
    // Add.
    EXPECT_TRUE(q->lines.isEmpty());

    // With Negative 1 a lot without stock finds nothing; with 0 it does.
    auto r = proforma(QStringLiteral("TILL-2"), with(1, 0));
    r->entry.line.icode = QStringLiteral("7000");
    // Lot 7000 belongs to B0, which holds nothing. The scan would have added a line under FocusQty
    // 0 had the lot been found.
    EXPECT_FALSE(r->leaveCode().written);
    EXPECT_EQ(r->entry.line.iname, "");
    auto t = proforma(QStringLiteral("TILL-2"), with(0, 1));
    t->entry.line.icode = QStringLiteral("7000");
    t->leaveCode();
    EXPECT_EQ(t->entry.line.bhno, "B0");
}

// leaveCode() and leaveName() do different work: the first looks the item up, the second settles
// the rate from the SaleRate setting, the batch in the row and, failing a sale rate, the purchase
// rate.
TEST_F(ProformaInvoiceTest, RatesTakenByCodeNameAndTheSaleRateSetting) {
    // An item without sale rate, its batch box empty, gets its purchase rate.
    auto p = proforma();
    p->entry.line.icode = QStringLiteral("Z001");
    p->leaveCode();
    EXPECT_EQ(p->entry.line.rate, 0);
    p->leaveName();
    EXPECT_EQ(p->entry.line.rate, 30);
    EXPECT_EQ(p->entry.batchList.size(), 1) << "the batch list is filled, not shown";

    // B1 has MRP 120, sale rate 100, net rate 90 and purchase rate 80. The rate 105 is the item's
    // own and also comes out when MRP is asked for without a batch. MRP+Tax gives 120 x 1.18 =
    // 141.6.
    struct Case {
        const char* saleRate;
        QString bhno;
        double rate;
    };
    for (const Case& c :
         {Case{"SRate", "B1", 105}, Case{"NRate", "B1", 105}, Case{"MRP", "B1", 120},
          Case{"MRP", "", 105}, Case{"Sale Rate", "B1", 100}, Case{"Pur Rate", "B1", 80},
          Case{"Net Rate", "B1", 90}, Case{"MRP+Tax", "B1", 141.6}}) {
        ProformaSettings s = defaults();
        s.saleRate = QString::fromUtf8(c.saleRate);
        auto q = proforma(QStringLiteral("TILL-2"), s);
        q->entry.line.icode = QStringLiteral("A001");
        q->leaveCode();
        // The batch goes in between the two calls because leaveName() reads it to decide whose
        // rate to take.
        q->entry.line.bhno = c.bhno;
        q->leaveName();
        EXPECT_DOUBLE_EQ(q->entry.line.rate, c.rate) << c.saleRate << " " << c.bhno.toStdString();
        EXPECT_EQ(q->entry.line.qty, 1);
        // With MRP+Tax the tax is already inside the rate, so the line gets the code S0% in place
        // of the item's G18.
        EXPECT_EQ(q->entry.line.taxCode,
                  QString::fromUtf8(c.saleRate) == "MRP+Tax" ? "S0%" : "G18");
    }
}

// Lines of different workstations can share bill number and serial while unsaved, so a change or
// removal must find its line by id. Serials are given once and stay.
TEST_F(ProformaInvoiceTest, SerialsChangesAndRemovalsKeepToTheirLine) {
    auto p = proforma();
    // These lines get the serials 1, 2 and 3.
    for (const auto& [code, bhno] : {std::pair{"A001", "B1"}, {"A002", "C1"}, {"G001", "G1"}})
        ASSERT_TRUE(addLine(*p, code, "1", "10", bhno).written);
    inst.prompts.answers = {Answer::Yes};
    p->remove(p->lines.at(1).id);
    // The next serial is the highest one plus one. Counting the two lines left would give 3, which
    // is still in use.
    EXPECT_EQ(p->nextLineSrno(), 4) << "nothing is renumbered";

    // Another workstation's line of the same serial on the same number stays.
    auto other = proforma(QStringLiteral("TILL-2"));
    ASSERT_EQ(other->entry.header.billNo, "M00001");
    ASSERT_TRUE(addLine(*other, "G001", "2", "10", "G1").written);
    // Serials are counted per workstation: TILL-2 starts at 1 although TILL-1 already uses 1 and
    // 3.
    EXPECT_EQ(other->lines.first().srno, 1);
    inst.prompts.answers = {Answer::Yes};
    // TILL-1 removes its serial 1 while TILL-2 has a serial 1 under the same number. A delete by
    // number and serial would take both.
    p->remove(p->lines.at(0).id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'M00001' AND ComputerName = 'TILL-2'"),
              1);
    EXPECT_EQ(p->lines.size(), 1);

    // A line moved from B1 to B0 gives B1 its pieces back and takes them from B0.
    p->entry.line.icode = QStringLiteral("7001");  // scanned: the lot comes with it
    EXPECT_EQ(p->leaveCode().focus, ProformaBox::Qty);
    // B1 is back at 8 after the removal above, so 5 pieces leave 3.
    p->entry.line.qty = 5;
    ASSERT_TRUE(p->add().written);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 3);
    ASSERT_TRUE(p->modify(p->lines.last().id));
    EXPECT_EQ(p->entry.line.lotNo, "7001");
    p->entry.line.bhno = QStringLiteral("B0");
    ASSERT_TRUE(p->add().written);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 8);
    // B0 held nothing and the stock check is off, so it goes to -5. The item total stays at 8 - 5
    // = 3, because the move changes just the batches.
    EXPECT_DOUBLE_EQ(curQty("A001", "B0"), -5);
    EXPECT_DOUBLE_EQ(itemQty("A001"), 3);
    EXPECT_EQ(NullText(value("SELECT LotNo FROM Sld WHERE Bhno = 'B0'")), "7001")
        << "the changed line keeps its lot and serial";
    // The serial is 4 because the line left from the first three has serial 3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Bhno = 'B0' AND Srno = 4"), 1);

    // Esc after taking a line for change ends the edit: the next Add inserts.
    const int before = p->lines.size();
    ASSERT_TRUE(p->modify(p->lines.first().id));
    // Without this the row would stay in change mode, and the Add below would overwrite the G001
    // line instead of inserting A002.
    p->cancelLine();
    EXPECT_EQ(p->entry.mode, "New");
    EXPECT_EQ(p->entry.line.icode, "");
    ASSERT_TRUE(addLine(*p, "A002", "1", "10", "C2").written);
    EXPECT_EQ(p->lines.size(), before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'G001' AND ComputerName = 'TILL-1'"), 1)
        << "the line taken for change is untouched";
}

TEST_F(ProformaInvoiceTest, TotalsAreTheProformaPurchaseComputation) {
    struct LineIn {
        QString code, bhno, qty, rate, disc;
    };
    struct Case {
        const char* what;
        QList<LineIn> in;
        QString discRate;
        double tax, disc, bill;
    };
    // In the first case tax and bill discount are both taken on the full 150, before the line
    // discount: tax is 5 % = 7.5, discount is 10 on the first line plus 2 % of 150 = 3, and the
    // bill is 150 + 7.5 - 13 = 144.5. Inclusive tax is taken out of the price, 1180 x 18 / 118 =
    // 180, and the bill stays 1180. In the last case 2 x 40 = 80 plus 12 tax makes 92.
    const QList<Case> cases{
        {"two lines, bill discount",
         {{"G001", "G1", "1", "100", "10"}, {"G001", "G1", "1", "50", "0"}},
         "2",
         7.5,
         13,
         144.5},
        {"inclusive: the tax it holds", {{"I001", "S1", "1", "1180", ""}}, "", 180, 0, 1180},
        {"on MRP", {{"M001", "T1", "2", "40", ""}}, "", 12, 0, 92},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own workstation and its own number, M00011 to M00013, because its
        // lines are never saved or removed and would otherwise enter the next case's totals.
        auto p = proforma(QStringLiteral("TILL-%1").arg(++n));
        p->read(QStringLiteral("M0001%1").arg(n));
        // The discount is set before the lines, since the totals are read straight after the last
        // Add with no other call in between.
        p->entry.header.discRate = TypedFigure(c.discRate);
        for (const LineIn& l : c.in)
            ASSERT_TRUE(addLine(*p, l.code, l.qty, l.rate, l.bhno, QString(), l.disc).written)
                << c.what;
        EXPECT_NEAR(p->totals.taxAmt, c.tax, 1e-6) << c.what;
        EXPECT_NEAR(p->totals.discAmt, c.disc, 1e-6) << c.what;
        EXPECT_NEAR(p->totals.billAmt, c.bill, 1e-6) << c.what;
        EXPECT_TRUE(p->totals.anyLine && p->totals.anyTax) << c.what;
    }
    auto empty = proforma(QStringLiteral("TILL-9"));
    // The two flags tell a proforma without lines from one whose amounts happen to be 0.
    EXPECT_FALSE(empty->totals.anyLine);
    EXPECT_FALSE(empty->totals.anyTax);
    EXPECT_DOUBLE_EQ(empty->totals.billAmt, 0);
}

TEST_F(ProformaInvoiceTest, SaveWritesTheHeaderLogsAndResetsTheScreen) {
    // The clock is held at a fixed time so that InvTime can be compared: 15:04:05 is stored on the
    // 12-hour clock as 03:04:05 PM.
    ScopedClock clock(QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5)));
    auto p = proforma();
    p->address = QStringLiteral("12 MG ROAD");
    p->recAmt = 100;
    p->remark = QStringLiteral("CALL FIRST");
    p->entry.header.salesman = QStringLiteral("S1");
    ASSERT_TRUE(addLine(*p, "G001", "2", "100", "G1").written);
    // A customer changed after the lines changes the header only.
    p->entry.header.acName = QStringLiteral("WALK IN");
    const auto r = p->save();
    ASSERT_TRUE(std::holds_alternative<SavedProforma>(r));
    const SavedProforma& s = std::get<SavedProforma>(r);
    EXPECT_EQ(s.billNo, "M00001");
    EXPECT_TRUE(s.created);
    // shownNo is filled only when the document was saved under another number than the one on the
    // screen.
    EXPECT_TRUE(s.shownNo.isEmpty());
    // The number box is emptied by the save, so this field is where the number just saved can
    // still be read.
    EXPECT_EQ(p->savedBillNo, "M00001");
    // The amounts follow from one line: 2 x 100 = 200 Samt, 5 % tax = 10, Bamt 210, and less the
    // 100 received BalAmt 110.
    const QList<QVariantList> h = db.rows(QStringLiteral(
        "SELECT SR, Acname, Add1, Samt, TaxAmt, Bamt, RecAmt, BalAmt, DrCr, InvTime, InvUser, "
        "SMAN, REMARK FROM PerForma WHERE Billno = 'M00001'"));
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(NullText(h[0][0]), "S");
    EXPECT_EQ(NullText(h[0][1]), "WALK IN");
    EXPECT_EQ(NullText(h[0][2]), "12 MG ROAD");
    EXPECT_DOUBLE_EQ(NullVal(h[0][3]), 200);
    EXPECT_DOUBLE_EQ(NullVal(h[0][4]), 10);
    EXPECT_DOUBLE_EQ(NullVal(h[0][5]), 210);
    EXPECT_DOUBLE_EQ(NullVal(h[0][6]), 100);
    EXPECT_DOUBLE_EQ(NullVal(h[0][7]), 110);
    EXPECT_DOUBLE_EQ(NullVal(h[0][8]), 0);
    EXPECT_EQ(NullText(h[0][9]), "03:04:05 PM");
    EXPECT_EQ(NullText(h[0][10]), "ADMIN");
    EXPECT_EQ(NullText(h[0][11]), "S1");
    EXPECT_EQ(NullText(h[0][12]), "CALL FIRST");
    EXPECT_EQ(NullText(value("SELECT Acname FROM Sld WHERE Rec_Type = 'M'")), "GOOD CUSTOMER");
    // While ComputerName is set, a line is a workstation's open work. Saving clears it, and that
    // is what hands the line to the document.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'M' AND ComputerName IS NULL"), 1)
        << "the lines belong to the document";
    const QList<QVariantList> log = gMainConn.rows(
        QStringLiteral("SELECT Disc, Type, BillAmt, COALESCE(AcName, ''), COALESCE(Remark, '') "
                       "FROM ViewLog WHERE Billno = 'M00001'"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(NullText(log[0][0]), "Create");
    // A creation is logged as "PerForma", while changes and removals are logged as "Performa". A
    // search of the log by Type has to know both spellings.
    EXPECT_EQ(NullText(log[0][1]), "PerForma");
    EXPECT_DOUBLE_EQ(NullVal(log[0][2]), 210);
    EXPECT_EQ(NullText(log[0][3]), "");
    EXPECT_EQ(NullText(log[0][4]), "");
    // The screen after it.
    EXPECT_EQ(p->entry.header.billNo, "");
    EXPECT_EQ(p->entry.header.acName, "");
    EXPECT_EQ(p->entry.header.acNo, "");
    EXPECT_FALSE(p->totals.anyLine);
    EXPECT_TRUE(p->lines.isEmpty());
    // The remark goes back to a single blank, not to an empty text.
    EXPECT_EQ(p->remark, " ");
    // Date, address, salesman and received amount stay for the next proforma, while number,
    // customer, lines and remark are cleared.
    EXPECT_EQ(p->entry.header.dateText, "13/12/2026");
    EXPECT_EQ(p->address, "12 MG ROAD");
    EXPECT_EQ(p->entry.header.salesman, "S1");
    EXPECT_EQ(p->recAmt, 100);

    // Nothing to save.
    auto e = proforma();
    const auto none = e->save();
    ASSERT_TRUE(std::holds_alternative<ProformaRefusal>(none));
    // The text is compared exactly, including its last blank.
    EXPECT_EQ(std::get<ProformaRefusal>(none).text, "No Records For Save !! ");
    EXPECT_EQ(std::get<ProformaRefusal>(none).icon, Icon::Information);
    // A date box without a date.
    ASSERT_TRUE(addLine(*e, "G001", "1", "100", "G1").written);
    // The date is emptied after the line went in, because add() refuses a missing date too and
    // save() would then find no lines.
    e->entry.header.dateText = QStringLiteral("  /  /    ");
    const auto nodate = e->save();
    ASSERT_TRUE(std::holds_alternative<ProformaRefusal>(nodate));
    EXPECT_EQ(std::get<ProformaRefusal>(nodate).text, "Invalid Date !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 1);
}

// Two proformas with different address and received amount are saved. Reading the first must
// replace what the second left in the boxes, and saving it again must store the values read.
TEST_F(ProformaInvoiceTest, ReadingBringsBackAddressAndReceivedAndReSaveKeepsThem) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 13), QTime(9, 0, 0)));
    auto p = proforma();
    p->address = QStringLiteral("5 PARK ST");
    p->recAmt = 0;
    ASSERT_TRUE(addLine(*p, "G001", "1", "100", "G1").written);
    ASSERT_TRUE(std::holds_alternative<SavedProforma>(p->save()));
    // Another one with other boxes.
    p->startNew();
    // The customer has to be typed again because the save before emptied it.
    p->entry.header.acName = QStringLiteral("GOOD CUSTOMER");
    p->address = QStringLiteral("12 MG ROAD");
    p->recAmt = 500;
    ASSERT_TRUE(addLine(*p, "G001", "1", "100", "G1").written);
    ASSERT_TRUE(std::holds_alternative<SavedProforma>(p->save()));
    EXPECT_EQ(p->address, "12 MG ROAD");

    // The second clock stands a day and two hours later, so a save that stamped the time anew
    // would be seen: the invoice time has to remain 09:00:00 AM.
    ScopedClock later(QDateTime(QDate(2026, 12, 14), QTime(11, 0, 0)));
    ASSERT_TRUE(p->read(QStringLiteral("M00001")));
    EXPECT_TRUE(p->documentRead);
    EXPECT_EQ(p->address, "5 PARK ST");
    // A stored 0 must replace the 500 still in the box and must not be taken for a missing value.
    EXPECT_EQ(p->recAmt, 0);
    EXPECT_EQ(p->entry.header.acName, "GOOD CUSTOMER");
    EXPECT_EQ(p->entry.header.dateText, "13/12/2026");
    EXPECT_EQ(p->lines.size(), 1);
    EXPECT_TRUE(p->closeRefused()) << "a proforma read is left by saving, Refresh or Delete";
    const auto r = p->save();
    ASSERT_TRUE(std::holds_alternative<SavedProforma>(r));
    // The number is already stored by this document itself, so the save updates its header and
    // does not look for a new number.
    EXPECT_FALSE(std::get<SavedProforma>(r).created);
    EXPECT_EQ(NullText(value("SELECT Add1 FROM PerForma WHERE Billno = 'M00001'")), "5 PARK ST");
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT RecAmt FROM PerForma WHERE Billno = 'M00001'")), 0);
    EXPECT_EQ(NullText(value("SELECT InvTime FROM PerForma WHERE Billno = 'M00001'")),
              "09:00:00 AM");
    EXPECT_EQ(logRows("M00001", "Modify", "Performa"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 2);
}

TEST_F(ProformaInvoiceTest, DeleteRemovesHeaderAndLinesAndPutsStockBack) {
    auto p = proforma();
    ASSERT_TRUE(addLine(*p, "A001", "5", "100", "B1").written);
    ASSERT_TRUE(std::holds_alternative<SavedProforma>(p->save()));
    ASSERT_TRUE(p->read(QStringLiteral("M00001")));
    // Reading the proforma takes no stock a second time: the batch is still at 8 - 5 = 3.
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 3);

    Warnings w;
    // The deletion is tried with No first. It must return a plain false, not a refusal, and leave
    // header and lines alone, so that the second try starts from the same state.
    inst.prompts.answers = {Answer::No};
    auto r = p->deleteDocument(w);
    EXPECT_FALSE(std::get<bool>(r));
    EXPECT_EQ(inst.prompts.asked.last(), "Are you sure to delete    \nThis Entry  M00001");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_EQ(lines("M00001"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 1);

    inst.prompts.answers = {Answer::Yes};
    r = p->deleteDocument(w);
    EXPECT_TRUE(std::get<bool>(r));
    EXPECT_TRUE(w.empty());
    EXPECT_EQ(lines("M00001"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 0);
    // The lines' pieces go back to the batch and to the item total, 3 + 5 = 8 in both.
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 8);
    EXPECT_DOUBLE_EQ(itemQty("A001"), 8);
    EXPECT_EQ(logRows("M00001", "Remove", "Performa"), 1);
}

// Closing is refused while this workstation has unsaved lines on its screen. Refresh takes the
// screen off the number but deletes nothing, so the work can be found again later.
TEST_F(ProformaInvoiceTest, CloseGuardCountsThisWorkstationsLines) {
    auto p = proforma();
    EXPECT_FALSE(p->closeRefused());
    ASSERT_TRUE(addLine(*p, "G001", "1", "100", "G1").written);
    EXPECT_TRUE(p->closeRefused());
    p->refresh();
    EXPECT_FALSE(p->closeRefused());
    EXPECT_EQ(lines("M00001"), 1) << "Refresh leaves the lines";
    // New gives the same number back, with the lines.
    auto again = proforma();
    // No header was saved, so M00001 is still the next number, and starting on it brings TILL-1's
    // line back.
    EXPECT_EQ(again->entry.header.billNo, "M00001");
    EXPECT_EQ(again->lines.size(), 1);
    // Another workstation on that number sees none of them.
    auto other = proforma(QStringLiteral("TILL-2"));
    EXPECT_EQ(other->entry.header.billNo, "M00001");
    EXPECT_TRUE(other->lines.isEmpty());
    EXPECT_FALSE(other->closeRefused());
}

// With AllowModify 1 a proforma can be made and saved, but once stored it can be read and no
// longer changed. Adding, changing, removing, saving and deleting are each tried on it.
TEST_F(ProformaInvoiceTest, AllowModifyKeepsASavedProformaAsItIs) {
    auto p = proforma(QStringLiteral("TILL-1"), with(0, 1, 1));
    ASSERT_TRUE(addLine(*p, "A001", "5", "100", "B1").written);
    ASSERT_TRUE(std::holds_alternative<SavedProforma>(p->save()));
    ASSERT_TRUE(p->read(QStringLiteral("M00001")));
    const qint64 id = p->lines.first().id;
    inst.prompts.told.clear();
    EXPECT_FALSE(addLine(*p, "A001", "1", "100", "B1").written);
    EXPECT_EQ(inst.prompts.told, QStringList{kProformaLocked});
    // Taking a line into the entry row is still allowed, as it writes nothing. The refusal comes
    // when Add would store the change.
    ASSERT_TRUE(p->modify(id));
    p->entry.line.qty = 1;
    EXPECT_FALSE(p->add().written);
    // Yes is queued so that a deletion is stopped by the lock and not by the operator's answer.
    inst.prompts.answers = {Answer::Yes};
    EXPECT_TRUE(std::holds_alternative<ProformaRefusal>(p->remove(id)));
    const auto s = p->save();
    ASSERT_TRUE(std::holds_alternative<ProformaRefusal>(s));
    EXPECT_EQ(std::get<ProformaRefusal>(s).text, kProformaLocked);
    Warnings w;
    inst.prompts.answers = {Answer::Yes};
    EXPECT_TRUE(std::holds_alternative<ProformaRefusal>(p->deleteDocument(w)));
    EXPECT_EQ(lines("M00001"), 1);
    // ComputerName IS NULL picks the stored line and passes over rows that belong to a
    // workstation.
    EXPECT_DOUBLE_EQ(
        NullVal(value("SELECT Qnty FROM Sld WHERE Rec_Type = 'M' AND ComputerName IS NULL")), 5);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma"), 1);
    // The refused save must not leave a trace in the log either.
    EXPECT_EQ(logRows("M00001", "Modify", "Performa"), 0);
}

// The sheet has 14 columns of its own, fewer than the 19 of the screen list. The bill number is
// handed over separately and repeated on each line.
TEST_F(ProformaInvoiceTest, TheExportSheetHasHeadingsAnEmptyRowAndTheLines) {
    auto p = proforma();
    ASSERT_TRUE(addLine(*p, "A001", "2", "100", "B1").written);
    ASSERT_TRUE(addLine(*p, "G001", "1", "50.5", "G1").written);
    const SheetRows rows = ProformaExportSheet(p->entry.header.billNo, p->lines);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"BILLNO", "ICODE", "INAME", "QNTY", "RATE", "TOTAL", "UNIT",
                                    "TAX", "SRNO", "LOTNO", "BATCH", "MRP", "SRATE", "nRATE"}));
    EXPECT_TRUE(rows[1].isEmpty());
    // Quantity, rate and total get two decimals, while MRP, SRATE and nRATE are written without
    // padding. The lot is empty because the item was entered by its code and not by a lot scan.
    EXPECT_EQ(rows[2], (QStringList{"M00001", "A001", "BLUE SHIRT", "2.00", "100.00", "200.00",
                                    "NOS", "G18", "1", "", "B1", "120", "100", "90"}));
    EXPECT_EQ(rows[3], (QStringList{"M00001", "G001", "SUGAR", "1.00", "50.50", "50.50", "NOS",
                                    "G5", "2", "", "G1", "110", "100", "95"}));
    EXPECT_EQ(ProformaLineHeadings().size(), 19);
    // Headings and cells are built by separate functions, so a column added to one has to be added
    // to the other as well.
    EXPECT_EQ(ProformaLineCells(p->lines.first()).size(), 19);
}

TEST_F(ProformaInvoiceTest, ColoursComeFromTblColourWithRedInTheLowestByte) {
    // A form without a row in the table gives no result at all, which differs from a row with an
    // empty column.
    EXPECT_FALSE(ReadFormColours(gMainConn, QStringLiteral("Performa Inv")));
    gMainConn.exec(
        QStringLiteral("INSERT INTO TblColour (FormName, FormColor, ButtonColor) VALUES "
                       "('Performa Inv', '12640511', '255')"));
    const auto c = ReadFormColours(gMainConn, QStringLiteral("Performa Inv"));
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->form);
    // 12640511 is 192 x 65536 + 224 x 256 + 255. Read from the lowest byte up this gives red 255,
    // green 224 and blue 192.
    EXPECT_EQ(*c->form, (RgbColour{255, 224, 192}));
    EXPECT_EQ(*c->button, (RgbColour{255, 0, 0}));
    EXPECT_FALSE(c->frame) << "an empty column gives no colour";
    // Text that is no number and numbers below 0 give no colour, and nothing is thrown.
    EXPECT_FALSE(ColourFromNumber(QStringLiteral("ABC")));
    EXPECT_FALSE(ColourFromNumber(QStringLiteral("-1")));
    // 16777215 has all three bytes at 255, the highest value three bytes can hold.
    EXPECT_EQ(*ColourFromNumber(16777215), (RgbColour{255, 255, 255}));
}

// Several workstations add and save at the same moment. The numbers must come out without gap or
// double, each proforma must hold the lines of its own workstation, and no stock movement may be
// lost.
TEST_F(ProformaInvoiceTest, WorkstationsSavingAtOnceKeepTheirOwnLinesAndNumbers) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const int docs = 10;
    const QStringList codes{"A001", "A002", "G001"};
    const QStringList batches{"B1", "C1", "G1"};
    const ServerSettings s = inst.settings();
    const QStringList errors = RunWorkstations(
        s, gCompanyConn.recordedName(), gMainConn.recordedName(), workers,
        [&](int w, const Db& c, const Db& mdb) {
            // Each worker has its own object on the connections handed to it. Just the code and
            // batch lists are shared, and they are only read.
            ProformaInvoice p(c, mdb, QStringLiteral("WS-%1").arg(w), QStringLiteral("ADMIN"));
            p.applySettings(defaults());
            p.entry.header.dateText = QStringLiteral("13/12/2026");
            for (int d = 0; d < docs; ++d) {
                p.startNew();  // New, as the screen does
                p.entry.header.acNo = QStringLiteral("CUST01");
                // The customer name carries the worker's number, so that the header can be matched
                // with the rates of its lines further down.
                p.entry.header.acName = QStringLiteral("WS-%1").arg(w);
                for (int l = 0; l < 3; ++l) {
                    p.entry.line.icode = codes[l];
                    p.leaveCode();
                    p.entry.line.bhno = batches[l];
                    p.entry.line.qty = 1;
                    // The rate says whose line it is.
                    p.entry.line.rate = 10 + w;
                    // A failure is thrown, so that it comes back in the list RunWorkstations
                    // returns and is reported once after the run.
                    if (!p.add().written) throw AppError(QStringLiteral("a line was not added"));
                }
                const auto r = p.save();
                if (std::holds_alternative<ProformaRefusal>(r))
                    throw AppError(std::get<ProformaRefusal>(r).text);
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const int total = workers * docs;
    EXPECT_EQ(count("SELECT COUNT(*) FROM PerForma WHERE SR = 'S'"), total);
    // With as many headers as saves, a lowest number of 1 and a highest equal to the total, the
    // series runs without gaps: 4 workers with 10 documents end at M00040.
    EXPECT_EQ(NullText(value("SELECT MIN(Billno) FROM PerForma")), "M00001");
    EXPECT_EQ(NullText(value("SELECT MAX(Billno) FROM PerForma")),
              QStringLiteral("M%1").arg(total, 5, 10, QLatin1Char('0')));
    // Each proforma holds exactly three lines, all of its own workstation.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT p.Billno FROM PerForma p JOIN Sld s ON "
                    "s.Billno = p.Billno AND s.Rec_Type = 'M' GROUP BY p.Billno, p.Acname "
                    "HAVING COUNT(*) = 3 AND MIN(s.Rate) = MAX(s.Rate) AND "
                    "MIN(s.Rate) - 10 = CAST(SUBSTR(p.Acname, 4) AS INTEGER)) t"),
              total);
    // Together with the query above this leaves no line outside the proformas: three for each, and
    // none still marked with a workstation.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'M'"), total * 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'M' AND ComputerName IS NOT NULL"),
              0);
    // Each proforma takes one piece from each batch, so 40 of them bring B1 from 8 to -32. An
    // update lost between two workstations would leave the figure too high.
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 8 - total);
    EXPECT_DOUBLE_EQ(curQty("A002", "C1"), 3 - total);
    EXPECT_DOUBLE_EQ(curQty("G001", "G1"), 100 - total);
    // A002 has 4 pieces outside C1, and they must still be in the item total.
    EXPECT_DOUBLE_EQ(itemQty("A002"), 4 + 3 - total);
}

}  // namespace

// A proforma sells: its quantity is above 0 (free goods alone aside). A
// figure no shop means names its box and leaves lines and stock untouched.
TEST_F(ProformaInvoiceTest, FiguresNoShopMeansAreRefusedNamingTheirBox) {
    // The free goods are a box of their own here, because a quantity of 0 is good with them and
    // refused without.
    struct Case {
        const char* what;
        QString qty, free, rate, disc;
        QString told;  // "" : the line is written
        ProformaBox box;
    };
    // The bound 1,00,00,00,000 is grouped the Indian way and equals 1000000000, so the refused
    // 10000000000 is ten times as much.
    const Case cases[] = {
        {"grouped digits", "1", "", "1,250", "", "", ProformaBox::None},
        {"free goods alone", "0", "2", "100", "", "", ProformaBox::None},
        {"a quantity below 0 with free goods", "-1", "2", "100", "", "Qty must be more than 0 !!",
         ProformaBox::Qty},
        {"free goods below 0", "2", "-1", "100", "", "Free cannot be below 0 !!",
         ProformaBox::Free},
        {"discount above 100 %", "1", "", "100", "150", "Disc% must be from 0 to 100 % !!",
         ProformaBox::Disc},
        {"a quantity past the bound", "10000000000", "", "100", "",
         "Qty is too large (above 1,00,00,00,000) !!", ProformaBox::Qty},
        {"a rate past the bound", "1", "", "10000000000", "",
         "Rate is too large (above 1,00,00,00,000) !!", ProformaBox::Rate},
    };
    const QStringList tables{"Sld", "Batch", "Product"};
    for (const Case& c : cases) {
        // Lines of a case that was written would otherwise come back with the next object, which
        // starts on the same number for the same workstation.
        db.exec("DELETE FROM Sld");
        auto p = proforma();
        // The picture is taken after the object is made and before Add, so a difference can come
        // from the Add alone. Stock taken by earlier cases is already in it.
        const QStringList before = TableRows(db, tables);
        inst.prompts.told.clear();
        const ProformaStep s = addLine(*p, "G001", c.qty, c.rate, "G1", c.free, c.disc);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(s.written) << c.what;
            // The query needs no condition, because the table was emptied and holds just this
            // line.
            EXPECT_DOUBLE_EQ(value("SELECT Rate FROM Sld").toDouble(), TypedFigure(c.rate))
                << c.what;
            continue;
        }
        EXPECT_FALSE(s.written) << c.what;
        EXPECT_EQ(s.focus, c.box) << c.what;
        EXPECT_EQ(inst.prompts.told, QStringList{c.told}) << c.what;
        EXPECT_EQ(TableRows(db, tables), before) << c.what;
    }
}

// The save refuses a discount or a received amount no shop means, naming
// the box, with nothing written.
TEST_F(ProformaInvoiceTest, TheSaveRefusesFiguresNoShopMeans) {
    struct Case {
        const char* what;
        // save() names the box to go to by a text, unlike add(), which returns a ProformaBox.
        double discRate, recAmt;
        QString text, focus;
    };
    const Case cases[] = {
        {"discount above 100 %", 150, 0, "Discount @ must be from 0 to 100 % !!", "txtDiscRate"},
        {"received amount no column holds", 0, 1e13, "Rec Amt is too large !!", "txtRecAmt"},
    };
    for (const Case& c : cases) {
        auto p = proforma();
        // Without a line save() would refuse for having no records and never reach these figures.
        ASSERT_TRUE(addLine(*p, "G001", "2", "100", "G1").written);
        // Both figures are set after the line went in, so that save() is the first to see them.
        p->entry.header.discRate = c.discRate;
        p->recAmt = c.recAmt;
        const QStringList before = TableRows(db, {"Sld", "PerForma", "Batch"});
        const auto r = p->save();
        ASSERT_TRUE(std::holds_alternative<ProformaRefusal>(r)) << c.what;
        EXPECT_EQ(std::get<ProformaRefusal>(r).text, c.text) << c.what;
        EXPECT_EQ(std::get<ProformaRefusal>(r).focus, c.focus) << c.what;
        EXPECT_EQ(TableRows(db, {"Sld", "PerForma", "Batch"}), before) << c.what;
        // A refused save leaves the number on the screen, while a successful one empties it, so
        // the operator can correct the box and save again.
        EXPECT_EQ(p->entry.header.billNo, "M00001") << c.what;
        // The unsaved line is cleared so that the next case starts empty. Its piece count stays
        // out of the batch, which does no harm as each case compares with its own picture.
        db.exec("DELETE FROM Sld");
    }
}
