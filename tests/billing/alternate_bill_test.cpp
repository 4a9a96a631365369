// The alternate billing screen's bill model: numbering, look-ups, the Add,
// the grids, the stock check and the totals.
#include "billing/alternate_bill.h"

#include <gtest/gtest.h>

#include "billing_fixture.h"
#include "common/parameters.h"
#include "schema/schema_engine.h"
#include "shell/computer_series.h"

namespace {

// Fixture for the tests of the alternate bill model. GoogleTest builds a new object for each test,
// so no grid row or header value passes from one test to the next. A test fills tables, sets the
// line boxes, calls the model and reads back header, grid cells or the returned result.
struct AltBill : BillingFixture {
    // Parameter rows and the computer's series are written through this handle; items, batches,
    // bills and cash days go through db.
    Db main;
    std::unique_ptr<AlternateBillModel> a;

    void SetUp() override {
        // The base set-up has to run first: the model is built on db, and the tax codes below are
        // stored through it.
        BillingFixture::SetUp();
        main = openMain();
        // The name given here is the workstation: CloseGuard matches it against ComputerName in
        // Sld, and Numbering saves a series under it.
        a = std::make_unique<AlternateBillModel>(db, QStringLiteral("TILL-1"));
        a->header.billNo = QStringLiteral("S000000001");
        a->header.dateText = QStringLiteral("13/12/2026");
        a->header.billingRate = QStringLiteral("SRate");
        tax("G0", 0);
        tax("G18", 18);
        // A tax-inclusive code. The last argument is the tax's share of the inclusive price in
        // percent: 100 * 18 / 118 = 15.25, so a price of 118 holds 18 of tax and 100 of goods.
        tax("I18", 18, true, 100.0 * 18 / 118);
    }
    // A column name cannot be bound as a parameter, so it is joined into the SQL text, while the
    // value and the two keys are bound.
    void setBatch(const QString& icode, const QString& bhno, const QString& column,
                  const QVariant& v) {
        db.exec(QStringLiteral("UPDATE Batch SET ") + column +
                    QStringLiteral(" = ? WHERE ICode = ? AND Bhno = ?"),
                {v, icode, bhno});
    }
    // Fills seven line boxes and runs the Add without a look-up. The tax is therefore the
    // argument, G0 by default, and not the item's own code. Boxes not set here, such as the
    // colour, keep what an earlier step left in them.
    AltAdd put(const QString& icode, double qty, double rate, const QString& bhno = {},
               double free = 0, const QString& tax = "G0", double disc = 0) {
        a->line.icode = icode;
        a->line.qty = qty;
        a->line.rate = rate;
        a->line.bhno = bhno;
        a->line.free = free;
        a->line.tax = tax;
        a->line.disc = disc;
        return a->add();
    }
    // Totals and grid cells are held as text; this lets a test compare them as numbers, whatever
    // decimals the text shows.
    double num(const QString& t) { return LeadingNumber(t); }
};

TEST_F(AltBill, SettingsFromTheParameterRow) {
    struct Case {
        QString noOfCopy;
        int copies;
    };
    // An empty or zero number of copies still means one copy; 3 stays 3.
    for (const Case& c : {Case{"0", 1}, Case{"1", 1}, Case{"", 1}, Case{"3", 3}}) {
        Parameters p;
        p.NoofCopy = c.noOfCopy;
        p.ChangeSaleRate = "1";
        p.AllowModify = "1";
        p.STORED = "1";
        SaveParameters(main, "R1", p);
        const SaleSettings s = ReadSaleSettings(main, "R1");
        EXPECT_EQ(s.noOfCopy, c.copies) << c.noOfCopy.toStdString();
        EXPECT_EQ(s.changeSaleRate, 1);
        EXPECT_EQ(s.allowModify, 1);
        EXPECT_EQ(s.stored, 1);
    }
    // No row: everything empty or 0.
    const SaleSettings none = ReadSaleSettings(main, "NOROW");
    EXPECT_EQ(none.negative, 0);
    EXPECT_EQ(none.noOfCopy, 1);
    EXPECT_TRUE(none.saleRate.isEmpty());
}

TEST_F(AltBill, BillDateFromTheOpenCashDay) {
    Parameters p;
    // With day end on, the bill takes the date of the user's cash day still open (Dayend 0) and
    // not the date passed in: RAVI's day of the 12th wins over the 13th.
    p.DayEnd = 1;
    SaveParameters(main, "R1", p);
    db.exec(
        QStringLiteral("INSERT INTO DayStarandEnd (UserID, Startdate, Dayend) VALUES (?, ?, 0)"),
        {"RAVI", SqlDateParam(QDate(2026, 12, 12))});
    a->open(main, "R1", "RAVI", QDate(2026, 12, 13));
    EXPECT_EQ(a->header.dateText, "12/12/2026");
    // Starts as true so that the check below proves refresh writes the flag even when there are no
    // vouchers.
    bool vouchers = true;
    a->refresh(main, "RAVI", QDate(2026, 12, 13), &vouchers);
    EXPECT_EQ(a->header.dateText, "12/12/2026");
    EXPECT_FALSE(vouchers);
    // ASHA has no open cash day, so the date passed in is used.
    a->refresh(main, "ASHA", QDate(2026, 12, 13), &vouchers);
    EXPECT_EQ(a->header.dateText, "13/12/2026");
    // Vouchers stored under the new number: asked, then deleted.
    db.exec(QStringLiteral("INSERT INTO VOUCHERS (BILLNO, VOUCHERAMT) VALUES ('S000000001', 50)"));
    a->refresh(main, "ASHA", QDate(2026, 12, 13), &vouchers);
    EXPECT_TRUE(vouchers);
    a->deleteVouchers();
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS"), 0);
}

TEST_F(AltBill, Numbering) {
    // A small letter is typed on purpose: the number comes out with a capital S.
    a->header.series = "s";
    a->header.counter = "3";
    a->nextBillNo();
    EXPECT_EQ(a->header.billNo, "S000000001");
    EXPECT_EQ(a->header.counter, "3");  // no bill: the counter stays
    // The next number is the stored one plus one, 41 to 42, and finding a stored bill also puts
    // the counter back to 1.
    db.exec(QStringLiteral("INSERT INTO Sale (SR, Billno) VALUES ('S', 'S000000041')"));
    a->nextBillNo();
    EXPECT_EQ(a->header.billNo, "S000000042");
    EXPECT_EQ(a->header.counter, "1");
    // Numbers run separately for each series: K has no bill yet, so it starts at 1 although S has
    // reached 41, and its counter of 2 is left alone.
    a->header.series = "K";
    a->header.counter = "2";
    a->nextBillNo();
    EXPECT_EQ(a->header.billNo, "K000000001");
    EXPECT_EQ(a->header.counter, "2");
    SaveComputerSeries(main, "TILL-1", "k");
    // A caller with no interest in vouchers may pass a null pointer for the flag. The series saved
    // as a small k for this workstation comes back as K.
    a->refresh(main, "RAVI", QDate(2026, 12, 13), nullptr);
    EXPECT_EQ(a->header.series, "K");
    EXPECT_EQ(a->header.billNo, "K000000001");
}

TEST_F(AltBill, CloseGuard) {
    EXPECT_FALSE(a->closeRefusal());
    // Lines only in the grid do not stop the close.
    item("A1", "ALPHA", "G0", 10);
    batch("A1", "B1", "L1", 10);
    ASSERT_TRUE(put("A1", 1, 10).written);
    EXPECT_FALSE(a->closeRefusal());
    // Another workstation's lines under the same number neither.
    db.exec(
        QStringLiteral("INSERT INTO Sld (Billno, SR, COUNTERNO, ComputerName, ICode, Rec_Type) "
                       "VALUES ('S000000001', 'S', '1', 'TILL-2', 'A1', 'S')"));
    EXPECT_FALSE(a->closeRefusal());
    // The same row as before but for the workstation name, which is now the model's own, so these
    // stored lines block the close.
    db.exec(
        QStringLiteral("INSERT INTO Sld (Billno, SR, COUNTERNO, ComputerName, ICode, Rec_Type) "
                       "VALUES ('S000000001', 'S', '1', 'TILL-1', 'A1', 'S')"));
    ASSERT_TRUE(a->closeRefusal());
    EXPECT_EQ(a->closeRefusal()->text, "Please Save Data !!");
    // With the lines gone, the voucher has to block the close by itself, and the message says so.
    db.exec(QStringLiteral("DELETE FROM Sld"));
    db.exec(QStringLiteral("INSERT INTO VOUCHERS (BILLNO, VOUCHERAMT) VALUES ('S000000001', 50)"));
    ASSERT_TRUE(a->closeRefusal());
    EXPECT_EQ(a->closeRefusal()->text, "Please Save Data !! Vouchers exist");
    // A saved bill shown on the screen keeps its lines and vouchers: it closes.
    a->header.counter = "B";
    db.exec(
        QStringLiteral("INSERT INTO Sld (Billno, SR, COUNTERNO, ComputerName, ICode, Rec_Type) "
                       "VALUES ('S000000001', 'S', 'B', 'TILL-1', 'A1', 'S')"));
    // The voucher from the step above is still stored, and there is now a line of this workstation
    // too. Either would refuse the close of an unsaved bill.
    db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR) VALUES ('S000000001', 'S')"));
    EXPECT_FALSE(a->closeRefusal());
}

TEST_F(AltBill, ScaleBarcodes) {
    // With these lengths, 2X1234501250 is read as the prefix 2, one character that is skipped, the
    // item code 12345 and the weight 01250.
    a->settings.sPrefix = "2";
    a->settings.iCodeLength = 5;
    a->settings.weightLength = 5;
    a->settings.focusQty = 1;
    item("12345", "RICE", "G0", 40, 0, "KGS");
    batch("12345", "R1", "LR1", 100);
    item("12346", "SOAP", "G0", 40, 0, "PCS");
    batch("12346", "P1", "LP1", 5000);
    a->line.icode = "2X1234501250";
    AltLookup l = a->leaveCode();
    EXPECT_TRUE(l.runAdd);  // whatever FocusQty says
    EXPECT_EQ(a->line.icode, "12345");
    // The item is sold in KGS, so the five weight digits count thousandths: 1250 / 1000 = 1.25.
    EXPECT_DOUBLE_EQ(a->line.qty, 1.25);
    // The look-up just asks for the Add; the caller runs it. One row of 1.25 shows that leaveCode
    // had not already added the line itself.
    ASSERT_TRUE(a->add().written);
    EXPECT_EQ(a->sale.lineCount(), 1);
    EXPECT_DOUBLE_EQ(num(a->sale.cell(1, ColQty)), 1.25);
    a->line.icode = "2X1234601250";
    a->leaveCode();
    // For an item sold in PCS the same digits are a plain count, not divided by 1000.
    EXPECT_DOUBLE_EQ(a->line.qty, 1250);
    a->clearLineBoxes();
    // The code has the shape of a scale barcode, but item 99999 does not exist: nothing may be
    // added and the name stays empty.
    a->line.icode = "2X9999901250";
    l = a->leaveCode();
    EXPECT_FALSE(l.runAdd);
    EXPECT_TRUE(a->line.iname.isEmpty());
}

// Two items of one name: the first entered is taken, as on the standard
// screen, whatever order the engine returns equal names in.
TEST_F(AltBill, NameLookUpTakesTheFirstItemOfTheName) {
    // B7 is entered first though A7 sorts before it, so a look-up that went by code order would
    // return the wrong item and a rate of 35.
    item("B7", "SOAP", "G0", 30);
    item("A7", "SOAP", "G0", 35);
    a->line.iname = QStringLiteral("SOAP");
    a->leaveName();
    EXPECT_EQ(a->line.icode, "B7");
    EXPECT_DOUBLE_EQ(a->line.qty, 1);
    EXPECT_DOUBLE_EQ(a->line.rate, 30);
}

TEST_F(AltBill, LotNumberLookups) {
    item("P1", "PEN", "G18", 99);
    batch("P1", "B1", "LOT1", 5, 120, 100, 90);
    setBatch("P1", "B1", "PRate", 80);
    // The billing rate SRate2 is read from the SSize column, which holds text; the case below
    // expects 95 from it.
    setBatch("P1", "B1", "SSize", "95");
    item("Q1", "QUILL", "G18", 99);
    batch("Q1", "C1", "TWIN", 5);
    batch("Q1", "C2", "TWIN", 5);
    item("Z1", "ZERO", "G18", 99);
    batch("Z1", "Z1", "LOTZ", 5, 0, 0, 0);
    // Both values of the stored setting must give the same look-up results.
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        a->settings.stored = stored;
        a->settings.negative = 1;
        struct Case {
            QString text;
            double rate;
        };
        // Each billing rate text picks its own column of the batch. Net Rate picks none, so the 77
        // already in the rate box stays.
        for (const Case& c : {Case{"MRP", 120}, Case{"SRate", 100}, Case{"NRate", 90},
                              Case{"PRate", 80}, Case{"SRate2", 95}, Case{"Net Rate", 77}}) {
            a->clearLineBoxes();
            a->header.billingRate = c.text;
            a->settings.focusQty = 1;
            // Set after the boxes are cleared and before the look-up, so that a rate left
            // untouched can be told from one filled in.
            a->line.rate = 77;
            a->line.icode = "LOT1";
            const AltLookup l = a->leaveCode();
            EXPECT_TRUE(l.focusQty) << c.text.toStdString();
            EXPECT_EQ(a->line.icode, "P1");
            EXPECT_EQ(a->line.bhno, "B1");
            EXPECT_DOUBLE_EQ(a->line.qty, 1);
            EXPECT_EQ(a->line.tax, "G18");
            EXPECT_DOUBLE_EQ(a->line.rate, c.rate) << c.text.toStdString();
            EXPECT_EQ(a->lineLotNo, "LOT1");
        }
        // A zero rate falls back to the item's.
        a->clearLineBoxes();
        a->header.billingRate = "SRate";
        // The batch has 0 as its SRate, so the item's rate of 99 is taken.
        a->line.icode = "LOTZ";
        a->leaveCode();
        EXPECT_DOUBLE_EQ(a->line.rate, 99);
        // Two batches in stock: the list.
        a->clearLineBoxes();
        a->line.icode = "TWIN";
        const AltLookup two = a->leaveCode();
        // With two batches the lot number settles the item, Q1, but not the batch, so the user has
        // to choose.
        EXPECT_TRUE(two.showBatchList);
        EXPECT_EQ(a->batchList.size(), 2);
        EXPECT_EQ(a->batchList[0].cells().size(), 11);
        EXPECT_EQ(a->line.icode, "Q1");
        // Unknown code.
        a->clearLineBoxes();
        a->line.icode = "NOSUCH";
        const AltLookup bad = a->leaveCode();
        ASSERT_TRUE(bad.message);
        EXPECT_EQ(bad.message->text, "Invalid Entry !!");
        EXPECT_TRUE(bad.message->companyTitle);
        // The refused code is cleared from the box, so the next entry starts empty.
        EXPECT_TRUE(a->line.icode.isEmpty());
    }
    // FocusQty 0 adds at once.
    a->clearLineBoxes();
    a->settings.focusQty = 0;
    a->line.icode = "LOT1";
    EXPECT_TRUE(a->leaveCode().runAdd);
}

TEST_F(AltBill, SchemeOfTheLine) {
    item("S1", "SUGAR", "G0", 10);
    batch("S1", "B1", "LS1", 100);
    // The scheme gives 1 free piece on every 10 and a 10 % discount from 5 pieces on, from 1 to 31
    // December 2026.
    db.exec(QStringLiteral("INSERT INTO Scheme (ICode, Bhno, SFrom, SUpto, OnQty, SQty, OnQty1, "
                           "Disc) VALUES ('S1', 'B1', ?, ?, 10, 1, 5, 10)"),
            {SqlDateParam(QDate(2026, 12, 1)), SqlDateParam(QDate(2026, 12, 31))});
    // Pieces already in the grid count towards the scheme: these 15 and the 10 typed next make 25,
    // which holds two full tens, hence 2 free. The 10 alone would earn 1.
    ASSERT_TRUE(put("S1", 15, 10, "B1").written);
    a->line.icode = "S1";
    a->line.bhno = "B1";
    a->line.qty = 10;
    a->applyScheme();
    EXPECT_DOUBLE_EQ(a->line.free, 2);
    // The prompt is compared letter by letter, its spelling and double spaces included.
    EXPECT_EQ(a->qtyPrompt(), "Entre Qnty Scheme :  On Qty  10 -  1   Scheme Discount  5 - 10");
    a->sale.reset();
    // With the grid emptied, 9 pieces miss the ten, and the 2 free pieces left in the box are
    // overwritten with 0. They still pass 5, so the discount is given.
    a->line.qty = 9;
    a->line.disc = 0;
    a->applyScheme();
    EXPECT_DOUBLE_EQ(a->line.free, 0);
    EXPECT_DOUBLE_EQ(a->line.disc, 10);
    // After the period: the discount only.
    a->header.dateText = "05/01/2027";
    // A free quantity of 7 could not come from this scheme, so finding it afterwards proves the
    // box was not touched. A quantity of 5 also shows that the discount starts at 5 itself, not
    // above it.
    a->line.free = 7;
    a->line.disc = 0;
    a->line.qty = 5;
    a->applyScheme();
    EXPECT_DOUBLE_EQ(a->line.disc, 10);
    EXPECT_DOUBLE_EQ(a->line.free, 7);
    // Before it: neither.
    a->header.dateText = "30/11/2026";
    a->line.disc = 0;
    a->applyScheme();
    EXPECT_DOUBLE_EQ(a->line.disc, 0);
    EXPECT_DOUBLE_EQ(a->line.free, 7);
}

TEST_F(AltBill, AddAndMerge) {
    item("A1", "ALPHA", "G0", 100);
    batch("A1", "B1", "L1", 50);
    batch("A1", "B2", "L2", 50);
    item("E1", "EMPTY", "G0", 100);
    item("I1", "INCL", "I18", 118);
    batch("I1", "B1", "LI", 50);
    a->header.discRate = 5;
    a->line.icode = "A1";
    a->line.qty = 2;
    a->line.rate = 100;
    a->line.disc = 10;
    a->line.tax = "G0";
    a->line.bhno = "B1";
    ASSERT_TRUE(a->add().written);
    // The discounts follow one another: 100 less 10 % is 90, and 90 less the bill's 5 % is 85.50.
    // Taking 15 % at once would give 85. The row's total stays gross, 2 * 100.
    EXPECT_DOUBLE_EQ(a->line.nRate, 85.5);  // kept after the add
    EXPECT_EQ(a->sale.cell(1, ColRate), "100.00");
    EXPECT_EQ(a->sale.cell(1, ColTotal), "200.00");
    EXPECT_EQ(a->sale.cell(1, ColNetSRate), "85.50");
    EXPECT_EQ(a->sale.cell(2, ColSr), "2");  // the empty row shows the next number
    a->header.discRate = 0;

    // Quantity 0 with free 1 is a line (free goods alone); 0 with 0 is not,
    // and a quantity below 0 is refused naming the box.
    EXPECT_TRUE(put("A1", 0, 100, "B2", 1).written);
    const AltAdd zero = put("A1", 0, 100, "B2", 0);
    ASSERT_TRUE(zero.refusal);
    EXPECT_EQ(zero.refusal->text, "Invalid Qty !!");
    // The free pieces do not make up for the negative quantity, although -1 and 2 together are
    // above 0.
    const AltAdd below = put("A1", -1, 100, "B2", 2);
    ASSERT_TRUE(below.refusal);
    EXPECT_EQ(below.refusal->text, "Qty must be more than 0 !!");
    EXPECT_EQ(a->sale.lineCount(), 2);
    // The first batch with stock, or none.
    a->sale.reset();
    ASSERT_TRUE(put("A1", 1, 100).written);
    EXPECT_EQ(a->sale.cell(1, ColBatch), "B1");
    // E1 has no batch at all, so there is nothing to pick and the line is refused.
    const AltAdd none = put("E1", 1, 100);
    ASSERT_TRUE(none.refusal);
    EXPECT_EQ(none.refusal->text, "Please Chk Stock No Record Found !!");
    // Merge: quantities summed, the second free quantity.
    a->sale.reset();
    // Same item, batch, rate and colour, so the second Add goes into the first row: 2 + 3 = 5
    // pieces at 100 make 500, while the free quantity becomes 2, not 1 + 2.
    put("A1", 2, 100, "B1", 1);
    put("A1", 3, 100, "B1", 2);
    ASSERT_EQ(a->sale.lineCount(), 1);
    EXPECT_EQ(a->sale.cell(1, ColQty), "5");
    EXPECT_EQ(a->sale.cell(1, ColFree), "2");
    EXPECT_EQ(a->sale.cell(1, ColTotal), "500.00");
    // Another colour: a second row.
    a->lineColour = "RED";
    put("A1", 1, 100, "B1");
    EXPECT_EQ(a->sale.lineCount(), 2);
    // Return rows: both free quantities summed.
    a->setReturnMode(true);
    // The same two Adds as on the sale side, but here free is 1 + 2 = 3. The two grids follow
    // different merge rules, so sharing one merge routine would change one of them.
    put("A1", 2, 100, "B1", 1);
    put("A1", 3, 100, "B1", 2);
    ASSERT_EQ(a->ret.lineCount(), 1);
    EXPECT_EQ(a->ret.cell(1, ColQty), "5");
    EXPECT_EQ(a->ret.cell(1, ColFree), "3");
    a->setReturnMode(false);
    // Inclusive rate.
    a->sale.reset();
    ASSERT_TRUE(put("I1", 1, 118, "B1", 0, "I18").written);
    // 118 less its 15.25 % share of tax leaves 100.
    EXPECT_EQ(a->sale.cell(1, ColIRate), "100.00");
    EXPECT_EQ(a->sale.cell(1, ColIDisc), "15.25");
    // Zero rate: warned and added.
    const AltAdd zr = put("A1", 1, 0, "B2");
    EXPECT_TRUE(zr.written);
    ASSERT_TRUE(zr.warning);
    EXPECT_EQ(zr.warning->text, "Zero Rate !!");
    // Refusals of the table.
    EXPECT_EQ(put("NOPE", 1, 10).refusal->text, "Invalid Item Code !!");
    EXPECT_EQ(put("A1", 1, 10, "B1", 0, "XX").refusal->text, "Invalid tax Code !!");
    // A day that does not exist: the header's date is checked at the Add too, even when item,
    // batch and tax are good.
    a->header.dateText = "31/02/2026";
    EXPECT_EQ(put("A1", 1, 10, "B1").refusal->text, "Invalid Date !!");
}

TEST_F(AltBill, StockCheck) {
    item("A1", "ALPHA", "G0", 100);
    batch("A1", "B1", "L1", 10);
    batch("A1", "B2", "L2", 2);
    a->settings.negative = 1;
    ASSERT_TRUE(put("A1", 6, 100, "B1").written);
    // The 6 in the grid and these 5 make 11 against a stock of 10. The message names just the 5 of
    // the line, not the 11.
    const AltAdd shortOf = put("A1", 5, 100, "B1");
    ASSERT_TRUE(shortOf.refusal);
    EXPECT_EQ(shortOf.refusal->text, QStringLiteral("Not sufficient stock for sale !!\rCurrent "
                                                    "Qty :10\rSale Qty    :5"));
    EXPECT_EQ(shortOf.focus, AltBox::Qty);
    // A loaded bill: Modify its row of 6 and add it back; the old quantity
    // must not be held against the next line.
    a->header.entryMode = "EDIT";
    // On a loaded bill the row's 6 pieces have already left the stock, so Modify remembers them as
    // a credit for the check. The Add uses the credit up and sets it back to 0.
    ASSERT_TRUE(a->modify(1));
    EXPECT_EQ(a->editOldQty, 6);
    ASSERT_TRUE(a->add().written);
    EXPECT_EQ(a->editOldQty, 0);
    EXPECT_EQ(a->sale.lineCount(), 1);
    // B2 holds 2. If the credit of 6 were still there, 3 would pass against 8.
    EXPECT_TRUE(put("A1", 3, 100, "B2").refusal);
    // A batch the item does not have is refused, the stock checked or not.
    for (int negative : {1, 0}) {
        a->settings.negative = negative;
        const AltAdd no = put("A1", 1, 100, "NOPE");
        ASSERT_TRUE(no.refusal);
        EXPECT_EQ(no.refusal->text, "Batch NOPE of item A1 does not exist.");
        EXPECT_EQ(no.focus, AltBox::Batch);
    }
    // Return lines are not checked.
    a->settings.negative = 1;
    a->setReturnMode(true);
    // Far more than the 2 pieces in B2.
    EXPECT_TRUE(put("A1", 50, 100, "B2").written);
}

// A batch chosen from the list stops at the quantity, whatever FocusQty
// says: a piece proposed, a quantity and free pieces typed kept.
TEST_F(AltBill, APickedBatchStopsAtTheQuantity) {
    item("Q1", "QUILL", "G18", 99);
    batch("Q1", "C1", "TWIN", 5);
    batch("Q1", "C2", "TWIN", 5);
    for (int focusQty : {0, 1}) {
        SCOPED_TRACE(focusQty);
        a->settings.focusQty = focusQty;
        a->clearLineBoxes();
        a->line.icode = "TWIN";
        ASSERT_TRUE(a->leaveCode().showBatchList);
        // A lot number with a single batch adds at once when FocusQty is 0; a batch picked from
        // the list must not.
        const AltLookup first = a->chooseBatch("C2");
        EXPECT_TRUE(first.focusQty);
        EXPECT_FALSE(first.runAdd);
        EXPECT_EQ(a->line.bhno, "C2");
        EXPECT_DOUBLE_EQ(a->line.qty, 1);
        a->line.qty = 3;
        a->line.free = 1;
        // Choosing again needs no new look-up. The quantity of 1 is a proposal for an empty box
        // and must not replace the 3 already there.
        EXPECT_TRUE(a->chooseBatch("C1").focusQty);
        EXPECT_DOUBLE_EQ(a->line.qty, 3);
        EXPECT_DOUBLE_EQ(a->line.free, 1);
        EXPECT_EQ(a->sale.lineCount(), 0);
    }
}

// Free pieces leave the batch as sold ones do, on the line and in what the
// grid already holds of the batch.
TEST_F(AltBill, FreePiecesCountAgainstTheStock) {
    item("A1", "ALPHA", "G0", 100);
    batch("A1", "B1", "L1", 16);
    a->settings.negative = 1;
    const QString told153 =
        QStringLiteral("Not sufficient stock for sale !!\rCurrent Qty :16\rSale Qty    :153");
    // The same 153 pieces, once as 3 sold and 150 free and once as 153 sold, must give the same
    // message.
    for (const auto& [qty, free] : {std::pair{3.0, 150.0}, std::pair{153.0, 0.0}}) {
        const AltAdd r = put("A1", qty, 100, "B1", free);
        ASSERT_TRUE(r.refusal);
        EXPECT_EQ(r.refusal->text, told153);
        EXPECT_EQ(r.focus, AltBox::Qty);
    }
    ASSERT_TRUE(put("A1", 10, 100, "B1", 4).written);
    // Added to that row, a line's free pieces take the place of the row's:
    // 15 with 2 free is one too many, 15 with 1 free fits.
    const AltAdd over = put("A1", 5, 100, "B1", 2);
    ASSERT_TRUE(over.refusal);
    EXPECT_EQ(over.refusal->text,
              QStringLiteral("Not sufficient stock for sale !!\rCurrent Qty :16\rSale Qty    :7"));
    ASSERT_TRUE(put("A1", 5, 100, "B1", 1).written);
    EXPECT_EQ(a->sale.cell(1, ColQty), "15");
    EXPECT_EQ(a->sale.cell(1, ColFree), "1");
    // Entering the free box of two more pieces tells the shortage at once.
    a->line.icode = "A1";
    a->line.bhno = "B1";
    a->line.qty = 2;
    a->line.free = 0;
    // The row's 15 and these 2 already make 17 against 16, with no free piece on the line.
    EXPECT_TRUE(a->enterFree());
    // A loaded bill's row taken by Modify gives back its quantity and free pieces.
    a->clearLineBoxes();
    a->header.entryMode = "EDIT";
    ASSERT_TRUE(a->modify(1));
    EXPECT_EQ(a->editOldQty, 15);
    EXPECT_EQ(a->editOldFree, 1);
    // The quantity box still holds the row's 15, so 18 free makes 33, one above the limit of 32.
    a->line.free = 18;  // 33 against 16 and the row's 16
    EXPECT_TRUE(a->add().refusal);
    // The refused Add left the boxes and the remembered old quantities in place, so changing the
    // free box is enough: 15 + 17 = 32 just fits.
    a->line.free = 17;
    EXPECT_TRUE(a->add().written);
}

TEST_F(AltBill, ModifyAndRemove) {
    item("A1", "ALPHA", "G0", 100);
    batch("A1", "B1", "L1", 10);
    batch("A1", "B2", "L2", 10);
    put("A1", 1, 100, "B1");
    put("A1", 2, 100, "B2");
    EXPECT_FALSE(a->modify(3));  // the empty row
    ASSERT_TRUE(a->modify(2));
    // This is the mode of the line, apart from header.entryMode, which tells a loaded bill from a
    // new one. On a new bill nothing has left the stock yet, so no old quantity is remembered.
    EXPECT_EQ(a->lineMode, "EDIT");
    EXPECT_EQ(a->editOldQty, 0);  // a new bill
    a->line.qty = 4;
    ASSERT_TRUE(a->add().written);
    EXPECT_EQ(a->sale.lineCount(), 2);
    // A modified line replaces its row: 4, not 2 + 4. The subtotal follows, 100 + 400 = 500.
    EXPECT_EQ(a->sale.cell(2, ColQty), "4");
    EXPECT_EQ(a->header.subTotal, "500");
    a->remove(3);  // the empty row: nothing
    EXPECT_EQ(a->sale.lineCount(), 2);
    // Removing row 1 moves the other line up, so the next free row is 2 and the subtotal drops to
    // 400.
    a->remove(1);
    EXPECT_EQ(a->sale.lineCount(), 1);
    EXPECT_EQ(a->nextSaleRow(), 2);
    EXPECT_EQ(a->header.subTotal, "400");
}

TEST_F(AltBill, Totals) {
    tax("M12", 12);
    // M12 is turned into a tax on the MRP here, directly in the table.
    db.exec(QStringLiteral("UPDATE Tax SET OnMRP = 1 WHERE TaxCode = 'M12'"));
    item("I1", "INCL", "I18", 118);
    batch("I1", "B1", "LI", 50);
    item("X1", "EXCL", "G18", 1000);
    batch("X1", "B1", "LX", 50);
    item("M1", "MRPT", "M12", 50);
    batch("M1", "B1", "LM", 50, 50);
    item("R1", "ROUND", "G0", 100);
    batch("R1", "B1", "LR", 50);

    put("I1", 1, 118, "B1", 0, "I18");
    // The tax inside the price is first taken off as a discount of 18 and then added as tax, so
    // the bill stays at 118. On a new bill the cash follows the bill amount.
    EXPECT_DOUBLE_EQ(num(a->header.incDiscount), 18);
    EXPECT_DOUBLE_EQ(num(a->header.taxAmt), 18);
    EXPECT_DOUBLE_EQ(num(a->header.billAmt), 118);
    EXPECT_DOUBLE_EQ(a->header.cash, 118);

    a->sale.reset();
    // 100 does not split evenly, into about 84.75 and 15.25, yet the two parts must add up to
    // exactly 100 with no round-off.
    put("I1", 1, 100, "B1", 0, "I18");
    EXPECT_DOUBLE_EQ(num(a->header.billAmt), 100);
    EXPECT_DOUBLE_EQ(a->billRoundOff, 0);

    for (int roundf : {0, 1}) {
        a->settings.roundf = roundf;
        a->sale.reset();
        // Set before the line is put, because the Add works out the totals with the rate it finds.
        a->header.discRate = 10;
        put("X1", 1, 1000, "B1", 0, "G18", 5);
        // Here both discounts are taken of the gross 1000: 50 + 100 = 150, where one after the
        // other would give 145. The bill is 850 + 153 = 1003, already whole, so rounding on or off
        // makes no difference.
        EXPECT_DOUBLE_EQ(num(a->header.discAmt), 150);
        // 18 % of the 850 both discounts leave of the gross 1000.
        EXPECT_NEAR(num(a->header.taxAmt), 153, 1e-9);
        EXPECT_NEAR(num(a->header.billAmt), 1003, 1e-9);
        EXPECT_NEAR(a->billRoundOff, 0, 1e-9);
    }
    a->header.discRate = 0;
    a->settings.roundf = 1;
    a->sale.reset();
    // A half goes to the even number: 100.5 gives 100 and 101.5 gives 102. Ordinary rounding up
    // would give 101 for the first.
    put("R1", 1, 100.5, "B1");
    EXPECT_EQ(a->header.billAmt, "100");
    a->sale.reset();
    put("R1", 1, 101.5, "B1");
    EXPECT_EQ(a->header.billAmt, "102");
    a->settings.roundf = 0;

    // Tax on the MRP whatever the discounts; a batch the item does not have
    // takes no line.
    a->sale.reset();
    a->header.discRate = 10;
    put("M1", 2, 80, "B1", 0, "M12", 5);
    // 2 pieces at the batch's MRP of 50 make 100, and 12 % of that is 12. The rate of 80 and the
    // discounts of 5 and 10 % play no part.
    EXPECT_DOUBLE_EQ(num(a->header.taxAmt), 12);
    a->header.discRate = 0;
    a->sale.reset();
    EXPECT_TRUE(put("M1", 2, 80, "GONE", 0, "M12").refusal);
    EXPECT_EQ(a->sale.lineCount(), 0);

    // SGST and CGST halves, unrounded.
    a->sale.reset();
    // The rate is chosen so that the tax comes to about 10.01, whose halves of 5.005 do not fit in
    // two decimals. Rounded separately they would no longer add up to the tax.
    put("X1", 1, 55.6111111111, "B1", 0, "G18");
    EXPECT_NEAR(num(a->header.sgst), num(a->header.taxAmt) / 2, 1e-12);
    TaxBillIn bill;
    TaxLineIn l;
    l.total = 100;
    l.tax.found = true;
    l.tax.rate = 10.01;
    // The same halves taken straight from the calculation, without grid or database: 10.01 % of
    // 100 is 10.01.
    const BillTotals t = ComputeBill(AlternateTaxRules{}, {l}, bill);
    EXPECT_DOUBLE_EQ(t.sgst, 5.005);
    EXPECT_DOUBLE_EQ(t.cgst, 5.005);

    // A return line, kept after the sale totals.
    a->sale.reset();
    a->setReturnMode(true);
    put("I1", 1, 118, "B1", 0, "I18");
    EXPECT_DOUBLE_EQ(a->header.returnAmt, 118);
    a->setReturnMode(false);
    // X1 is sold with G0 here, so its 200 carry no tax and the bill is 200 - 118 = 82.
    put("X1", 1, 200, "B1", 0, "G0");
    EXPECT_DOUBLE_EQ(a->header.returnAmt, 118);
    EXPECT_DOUBLE_EQ(num(a->header.billAmt), 82);

    // A loaded bill keeps its cash.
    a->header.entryMode = "EDIT";
    a->header.cash = 500;
    put("X1", 1, 10, "B1", 0, "G0");
    // On a new bill the cash would have followed the new amount; the 500 belongs to the loaded
    // bill and must survive an Add.
    EXPECT_DOUBLE_EQ(a->header.cash, 500);
}

TEST_F(AltBill, OfferPick) {
    // The two bills leave this mobile number a balance of 30 - 10 = 20 points.
    db.exec(
        QStringLiteral("INSERT INTO Sale (SR, Billno, Mobile, POINTCR, POINTDR) VALUES "
                       "('S', 'S000000001', '98450', 30, 0)"));
    db.exec(
        QStringLiteral("INSERT INTO Sale (SR, Billno, Mobile, POINTCR, POINTDR) VALUES "
                       "('S', 'S000000002', '98450', 0, 10)"));
    a->pickOffer("7", "1");
    EXPECT_DOUBLE_EQ(a->header.voucher, 0);  // no mobile
    a->header.mobile = "98450";
    a->pickOffer("7", "1");
    // The offer with 1 gives the balance of 20, while the one with 50 below gives 50 although the
    // points are the same.
    EXPECT_DOUBLE_EQ(a->header.voucher, 20);
    EXPECT_EQ(a->header.loyaltyId, "7");
    a->pickOffer("8", "50");
    EXPECT_DOUBLE_EQ(a->header.voucher, 50);
}

TEST_F(AltBill, LoadedBillGrids) {
    // Sale and return lines share the Sld table and differ by Rec_Type: S goes to the sale grid,
    // the L row below to the return grid.
    db.exec(QStringLiteral(
        "INSERT INTO Sld (Billno, SR, COUNTERNO, Rec_Type, ICode, IName, Bhno, Rate, Qnty, Free, "
        "Total, Tax, NetSRate, NetPRate) VALUES ('S000000001', 'S', '1', 'S', 'A1', 'ALPHA', 'B1', "
        "100, 2, 0, 200, 'G0', 90, 50)"));
    db.exec(QStringLiteral(
        "INSERT INTO Sld (Billno, SR, COUNTERNO, Rec_Type, ICode, IName, Bhno, Rate, Qnty, Free, "
        "Total, Tax) VALUES ('S000000001', 'S', '1', 'L', 'A1', 'ALPHA', 'B1', 50, 1, 0, 50, "
        "'G0')"));
    db.exec(
        QStringLiteral("INSERT INTO QPN (ENCODE, BILLNO, DAMT) VALUES ('C1', 'S000000001', 5)"));
    a->header.entryMode = "EDIT";
    a->loadSaleGrid();
    a->loadReturnGrid();
    ASSERT_EQ(a->sale.lineCount(), 1);
    EXPECT_EQ(a->sale.cell(1, ColRate), "100.00");
    // The net amounts are worked out while loading, net rate times quantity: 90 * 2 = 180 for the
    // sale and 50 * 2 = 100 for the purchase side.
    EXPECT_EQ(a->sale.cell(1, ColNetSAmt), "180");
    EXPECT_EQ(a->sale.cell(1, ColNetPAmt), "100");
    EXPECT_EQ(a->ret.lineCount(), 1);
    EXPECT_DOUBLE_EQ(a->header.returnAmt, 50);
    // The sale of 200 less the return of 50, so the total takes in both grids.
    EXPECT_EQ(a->header.billAmt, "150");
    ASSERT_EQ(a->coupons.size(), 1);
    EXPECT_EQ(a->coupons[0].name, "C1");
}

}  // namespace
