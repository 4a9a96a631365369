// The touch billing screen's model: settings, buttons, lines in Sld with
// their stock, parked counters, the totals strategy, the tender and the save.
#include "billing/touch_bill.h"

#include <functional>
#include <limits>

#include "billing_fixture.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_error.h"
#include "db/database.h"
#include "shell/computer_series.h"
#include "workstations.h"

namespace {

// Each test starts with two items taxed at 18 %: TEA (A1) at 100 with 20 in batch B1, lot 8901,
// and COFFEE (B2) at 50 with 10 in batch C1, lot 8902. The expected totals and stock figures below
// are worked out from these, so a change here moves numbers throughout. The model under test is t,
// working as TILL-1 on bill S000000041.
struct TouchBill : BillSaveFixture {
    std::unique_ptr<TouchBillModel> t;

    void SetUp() override {
        BillSaveFixture::SetUp();
        tax("G18", 18);
        item("A1", "TEA", "G18", 100);
        item("B2", "COFFEE", "G18", 50);
        batch("A1", "B1", "8901", 20, 120, 100);
        batch("B2", "C1", "8902", 10, 60, 50);
        t = touch(QStringLiteral("TILL-1"));
    }
    // The bill number is set by hand, without open() or nextBillNo(). Two models made here
    // therefore share one number and differ only in the computer name, which is what the tests
    // with a second workstation rely on.
    std::unique_ptr<TouchBillModel> touch(const QString& computer) {
        auto x = std::make_unique<TouchBillModel>(db, computer);
        x->billNo = QStringLiteral("S000000041");
        x->dateText = QStringLiteral("13/12/2026");
        return x;
    }
    // Sets all four tenders on each call. A card left out goes back to 0, so nothing remains from
    // an earlier case.
    void pay(TouchBillModel& x, double cash, double c1 = 0, double c2 = 0, double c3 = 0) {
        x.cash = cash;
        x.card1 = c1;
        x.card2 = c2;
        x.card3 = c3;
    }
    // Turns every row of the five tables a save touches into text, in id order, so that two states
    // can be compared whole. ViewLog and CUSTOMER are not part of it.
    QStringList snapshot() {
        QStringList out;
        for (const char* tb : {"Sale", "Sld", "LedTbl", "Batch", "Product"})
            for (const QVariantList& r :
                 db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(tb)))) {
                QStringList cells;
                // Null gets a text of its own, otherwise a column changing from Null to an empty
                // string would go unnoticed.
                for (const QVariant& v : r) cells << (v.isNull() ? "<null>" : v.toString());
                out << QLatin1String(tb) + QStringLiteral(": ") + cells.join('|');
            }
        return out;
    }
    // Nets nothing: it sums just the one column asked for, over the bill's rows with Sts 'S' on
    // one account. The column name is put into the text because a name cannot be bound as a
    // parameter.
    double ledger(const QString& bill, const QString& acno, const char* col) {
        return NullVal(value(QStringLiteral("SELECT SUM(%1) FROM LedTbl WHERE Billno = ? AND Acno "
                                            "= ? AND Sts = 'S'")
                                 .arg(QLatin1String(col)),
                             {bill, acno}));
    }
    void balanced(const QString& bill) {
        const QList<QVariantList> r = db.rows(
            QStringLiteral("SELECT COUNT(*), SUM(DrAmt), SUM(CrAmt) FROM LedTbl WHERE Billno = ? "
                           "AND Sts = 'S'"),
            {bill});
        // The row count is checked first, because sums over no rows are Null on both sides and
        // would compare as equal. The sums are then compared as whole paise, so that floating
        // point dust does not count as a difference.
        ASSERT_GT(r[0][0].toInt(), 0) << bill.toStdString();
        EXPECT_EQ(std::llround(NullVal(r[0][1]) * 100), std::llround(NullVal(r[0][2]) * 100));
    }
};

// --- Opening and buttons ------------------------------------------------------------

TEST_F(TouchBill, SeriesAndNumber) {
    // open() settles the series, the bill number and the settings together. With no sale stored
    // yet, numbering starts at 1, padded to nine digits after the series.
    t->open(main, inst.folder(), QStringLiteral("RAVI"), QDate(2026, 12, 13));
    EXPECT_EQ(t->series, "S");  // no ComputerSr row
    EXPECT_EQ(t->billNo, "S000000001");
    EXPECT_EQ(t->settings.roundf, 1);
    // A stored sale is enough to move the numbering: after S000000041, nextBillNo() gives 42
    // without the screen being opened again.
    db.exec(QStringLiteral("INSERT INTO Sale (Billno, Sr) VALUES ('S000000041', 'S')"));
    t->nextBillNo();
    EXPECT_EQ(t->billNo, "S000000042");
}

TEST_F(TouchBill, SeriesOfTheWorkstationFromTheMainDatabase) {
    // An empty result means the series was stored. The sale numbers then start at 1 for T, as no
    // bill of that series exists.
    ASSERT_FALSE(SaveComputerSeries(main, "TILL-1", "T"));
    // A company copy of the table says otherwise and is not read.
    db.exec(QStringLiteral("INSERT INTO ComputerSr (ComputerName, Sr) VALUES ('TILL-1', 'Q')"));
    t->open(main, inst.folder(), QStringLiteral("RAVI"), QDate(2026, 12, 13));
    EXPECT_EQ(t->series, "T");
    EXPECT_EQ(t->billNo, "T000000001");
}

TEST_F(TouchBill, CategoryAndItemButtons) {
    // The number is padded to two digits, giving CAT00 to CAT13. The names then sort the same way
    // as text and as numbers.
    for (int i = 0; i < 14; ++i)
        db.exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES (?, ?)"),
                {QString::number(i), QStringLiteral("CAT%1").arg(i, 2, 10, QChar('0'))});
    const QStringList groups = LoadGroupButtons(db);
    EXPECT_EQ(groups.size() + 1, 15);  // one empty column after: pager 0..14
    for (int i = 0; i < 9; ++i)
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, IGroup) VALUES (?, ?, 'CAT00')"),
                {QStringLiteral("K%1").arg(i), QStringLiteral("ITEM%1").arg(i)});
    // Nine items fill columns of four: 4, 4 and a last one holding only ITEM8. The last column is
    // not padded out with empty buttons.
    const QList<QStringList> cols = ItemButtonColumns(LoadItemButtons(db, "CAT00"));
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[0].size(), 4);
    EXPECT_EQ(cols[1].size(), 4);
    EXPECT_EQ(cols[2], QStringList{"ITEM8"});
    // CAT05 exists as a category but has no products, which gives an empty list and no error.
    EXPECT_TRUE(LoadItemButtons(db, "CAT05").isEmpty());
}

TEST_F(TouchBill, Keypads) {
    // The flag says whether the key replaces the text or is added to it: true turns 118 and 5 into
    // 5, false turns 11 and 8 into 118.
    EXPECT_EQ(CLICKONTEXT("118", true, '5'), "5");
    EXPECT_EQ(CLICKONTEXT("11", false, '8'), "118");
    // The tender pad steps from one box to the next and stays on C4, with no wrap back to the
    // start.
    EXPECT_EQ(TenderPadNext("C1"), "C2");
    EXPECT_EQ(TenderPadNext("C3"), "C4");
    EXPECT_EQ(TenderPadNext("C4"), "C4");
}

// --- Lines --------------------------------------------------------------------------

TEST_F(TouchBill, SameButtonTwiceCountsUpAndStockFollows) {
    // PickItemButton() hands back a message only when it refuses, so an empty result means the
    // line was written.
    ASSERT_FALSE(t->PickItemButton("TEA"));
    ASSERT_FALSE(t->PickItemButton("TEA"));
    // LOADSLD() does more than read the grid. It also refreshes the totals, which is why totalBill
    // can be checked below with no call to RecalcTouchBill(): 200 plus 18 % is 236.00.
    const QList<TouchLine> l = t->LOADSLD();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].qty, 2);
    EXPECT_EQ(l[0].total, 200);
    EXPECT_EQ(curQty("A1", "B1"), 18);
    // The stock is kept in two places, on the batch and on the product, and both must come down by
    // the two pieces.
    EXPECT_EQ(NullVal(value("SELECT CurQty FROM Product WHERE ICode = 'A1'")), 18);
    EXPECT_EQ(NullText(value("SELECT ComputerName FROM Sld")), "TILL-1");
    EXPECT_EQ(t->totalBill, "236.00");
}

// With negative stock not allowed, every way a touch line is made or grows
// is weighed against its batch: a line of 21 against 20 is refused with the
// stock message and nothing moves; 20 goes in.
TEST_F(TouchBill, EachWayALineGrowsIsRefusedPastTheStock) {
    // The check on stock is switched on here for this model. The other tests leave the setting as
    // it stands.
    t->settings.negative = 1;
    const QString shortOf =
        QStringLiteral("Not sufficient stock for sale !!\rCurrent Qty :20\rSale Qty    :21");
    // The item button finds no batch left in stock: the piece it adds is
    // weighed against none.
    const QString noneLeft =
        QStringLiteral("Not sufficient stock for sale !!\rCurrent Qty :0\rSale Qty    :1");
    // Each case builds its lines on a cleared counter and returns the text of the last refusal, or
    // nothing when the line was accepted. The expected texts are held by pointer, so both strings
    // above must outlive the table.
    struct Case {
        const char* name;
        std::function<std::optional<QString>(TouchBillModel&)> make;
        const QString* told;  // nullptr: the line is written
    } cases[] = {
        {"the pad's quantity",
         [](TouchBillModel& x) {
             // Scanning an item code only gets the item ready on the pad. Nothing is written until
             // add(), so the quantity can still be changed in between.
             x.scan(QStringLiteral("A1"));
             x.qty = 21;
             const auto m = x.add();
             return m ? std::optional(m->text) : std::nullopt;
         },
         &shortOf},
        {"the pad's quantity within the stock",
         [](TouchBillModel& x) {
             x.scan(QStringLiteral("A1"));
             x.qty = 20;
             const auto m = x.add();
             return m ? std::optional(m->text) : std::nullopt;
         },
         nullptr},
        {"the item button onto a line holding the stock",
         [](TouchBillModel& x) {
             x.scan(QStringLiteral("A1"));
             x.qty = 20;
             // A refusal while the case is being set up returns a text that matches no expected
             // message. It therefore fails the case and cannot pass for the refusal being tested.
             if (x.add()) return std::optional<QString>(QStringLiteral("first line refused"));
             // The button looks for a batch with stock left. The first line took all 20, so it
             // finds none and the message speaks of 0 and 1, not of 20 and 21.
             const auto m = x.PickItemButton(QStringLiteral("TEA"));
             return m ? std::optional(m->text) : std::nullopt;
         },
         &noneLeft},
        {"a barcode scanned onto a line holding the stock",
         [](TouchBillModel& x) {
             x.scan(QStringLiteral("A1"));
             x.qty = 20;
             if (x.add()) return std::optional<QString>(QStringLiteral("first line refused"));
             // A lot number names its batch outright, so the scan is weighed as the grown line: 20
             // already there plus 1 makes 21 against the batch's 20.
             const TouchScan s = x.scan(QStringLiteral("8901"));
             if (s.added) return std::optional<QString>(QStringLiteral("added"));
             return s.message ? std::optional(s.message->text) : std::nullopt;
         },
         &shortOf},
        {"the line's quantity changed in the grid",
         [](TouchBillModel& x) {
             x.scan(QStringLiteral("A1"));
             x.qty = 5;
             if (x.add()) return std::optional<QString>(QStringLiteral("first line refused"));
             // The new quantity is weighed as a whole and the line's own 5 count as available
             // again. The batch shows 15 at this moment, yet the message says 20.
             const auto f = x.UpdateSLD(x.lines().first().id, 21, 100);
             return f ? std::optional(f->message.text) : std::nullopt;
         },
         &shortOf},
        {"the line's quantity changed within the stock",
         [](TouchBillModel& x) {
             x.scan(QStringLiteral("A1"));
             x.qty = 5;
             if (x.add()) return std::optional<QString>(QStringLiteral("first line refused"));
             // Twenty is accepted although only 15 are left on the batch, because the 5 already on
             // this line are part of the 20.
             const auto f = x.UpdateSLD(x.lines().first().id, 20, 100);
             return f ? std::optional(f->message.text) : std::nullopt;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the rows with plain SQL does not give their stock back. UpdateBatchStock() then
        // works the batch out afresh, so each case starts from 20 again.
        db.exec(QStringLiteral("DELETE FROM Sld"));
        UpdateBatchStock(db, "A1", "B1");
        const std::optional<QString> told = c.make(*t);
        if (c.told) {
            ASSERT_TRUE(told);
            EXPECT_EQ(told->toStdString(), c.told->toStdString());
        } else {
            // The streamed text is evaluated only when the expectation fails, which is when told
            // holds a value. On the passing path the empty optional is not read.
            EXPECT_FALSE(told) << told->toStdString();
        }
        // Refused or not, the batch holds 20 less what the lines took.
        EXPECT_DOUBLE_EQ(curQty("A1", "B1"),
                         20 - NullVal(value("SELECT SUM(Qnty) FROM Sld WHERE ICode = 'A1'")));
        EXPECT_GE(curQty("A1", "B1"), 0);
    }
}

TEST_F(TouchBill, UnknownItemWritesNothing) {
    // The name is typed without a button or a scan before it, so add() has to look the item up
    // itself and refuse before any row is made.
    t->iname = QStringLiteral("NOTHING");
    const auto m = t->add();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, "INVALID ITEM !!");
    EXPECT_TRUE(m->companyTitle);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
}

TEST_F(TouchBill, ItemWithoutBatchDoesNotTakeThePreviousBatch) {
    item("N1", "WATER", "G18", 10);
    // TEA goes first on purpose: it leaves batch B1 and lot 8901 in the model. WATER has no batch,
    // and its line must have both fields empty, not TEA's values.
    ASSERT_FALSE(t->PickItemButton("TEA"));
    ASSERT_FALSE(t->PickItemButton("WATER"));
    EXPECT_EQ(NullText(value("SELECT Bhno FROM Sld WHERE ICode = 'N1'")), "");
    EXPECT_EQ(NullText(value("SELECT LotNo FROM Sld WHERE ICode = 'N1'")), "");
}

TEST_F(TouchBill, WeighingCodes) {
    // The item number inside a weighing code is matched with PDID, not with ICode: 00012 in the
    // code finds the product with PDID 12.
    item("W1", "SUGAR", "G18", 200);
    db.exec(QStringLiteral("UPDATE Product SET PDID = 12 WHERE ICode = 'W1'"));
    batch("W1", "WB", "", 50, 0, 200);
    t->settings.wPrefix = "27";
    t->settings.wPrefixSize = 2;
    t->settings.itemLength = 5;
    t->settings.qtyLength = 6;
    // The code splits by the lengths above into 27, 00012 and 001250. The last part counts
    // thousandths, so 1250 is 1.25, and at a rate of 200 the line comes to 250.
    EXPECT_TRUE(t->scan("2700012001250").added);
    QList<TouchLine> l = t->lines();
    ASSERT_EQ(l.size(), 1);
    EXPECT_DOUBLE_EQ(l[0].qty, 1.25);
    EXPECT_DOUBLE_EQ(l[0].total, 250);
    // Scanning the same label again adds its weight to the line that is there: 1.25 + 1.25 = 2.5,
    // with the total doubled to 500.
    EXPECT_TRUE(t->scan("2700012001250").added);
    l = t->lines();
    ASSERT_EQ(l.size(), 1);
    EXPECT_DOUBLE_EQ(l[0].qty, 2.5);
    EXPECT_DOUBLE_EQ(l[0].total, 500);
    // A shorter quantity field still reads three decimals.
    t->cancelBill();
    // Now the code splits into 27, 00012 and 01250. The divisor stays 1000 whatever the length of
    // the field, so the result is again 1.25.
    t->settings.qtyLength = 5;
    EXPECT_TRUE(t->scan("270001201250").added);
    EXPECT_DOUBLE_EQ(t->lines()[0].qty, 1.25);
    // No such item number: nothing.
    EXPECT_FALSE(t->scan("2799999001000").added);
}

TEST_F(TouchBill, ScannedCodeAndLotNumber) {
    // An item code opens the pad with a quantity of 1 and waits for add(), whereas a lot number,
    // as in the second scan below, writes its line at once.
    TouchScan s = t->scan("A1");
    EXPECT_TRUE(s.showPad);
    EXPECT_FALSE(s.added);
    EXPECT_EQ(t->qty, 1);
    EXPECT_EQ(t->pending.bhno, "B1");  // the item's own batch
    ASSERT_FALSE(t->add());
    EXPECT_EQ(NullText(value("SELECT Bhno FROM Sld WHERE ICode = 'A1'")), "B1");
    s = t->scan("8902");
    EXPECT_TRUE(s.added);
    // The lot number is stored on the line along with the item it was found under, so a scan of
    // 8902 ends up as COFFEE.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'B2' AND LotNo = '8902'"), 1);
    EXPECT_FALSE(t->scan("NOPE").added);
}

TEST_F(TouchBill, CellEditsAndDeletes) {
    ASSERT_FALSE(t->PickItemButton("TEA"));
    const qint64 id = t->lines()[0].id;
    // An edit rewrites quantity, rate and total together and moves the stock by the difference: 3
    // at 12.5 is 37.5, and the batch goes from 19 to 17.
    t->UpdateSLD(id, 3, 12.5);
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT Qnty, Rate, Total FROM Sld WHERE id = ?"), {id});
    EXPECT_EQ(NullVal(r[0][0]), 3);
    EXPECT_EQ(NullVal(r[0][1]), 12.5);
    EXPECT_EQ(NullVal(r[0][2]), 37.5);
    EXPECT_EQ(curQty("A1", "B1"), 17);
    // The quantity cell has no trailing zeros, so a whole number is shown as 3 and not as 3.00.
    EXPECT_EQ(t->lines()[0].cells()[3], "3");
    t->UpdateSLD(id, 1.25, 12.4);
    EXPECT_EQ(t->lines()[0].cells()[3], "1.25");  // the editor opens on the stored number
    // Counter 2 of the same number keeps its lines when counter 1 is cancelled.
    t->counter = "2";
    ASSERT_FALSE(t->PickItemButton("COFFEE"));
    t->counter = "1";
    // Cancelling removes the lines of the current counter only and gives their stock back, here
    // bringing TEA to the full 20.
    t->cancelBill();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = '1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = '2'"), 1);
    EXPECT_EQ(curQty("A1", "B1"), 20);
    EXPECT_FALSE(t->closeRefusal());  // a counter-2 line does not stop the close
    t->counter = "2";
    // The check follows the current counter. The same COFFEE line that was passed over from
    // counter 1 stops the close once counter 2 is the current one.
    EXPECT_EQ(t->closeRefusal()->text, "Please Save Data !!");
    // The zeros match no line and change nothing. The one real id is deleted and its piece goes
    // back to the batch, which returns to 10.
    t->deleteLines({0, t->lines()[0].id, 0});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(curQty("B2", "C1"), 10);
}

TEST_F(TouchBill, HoldReleaseAndOtherWorkstations) {
    t->counter = "5";
    // Counter 5 has no lines, so there is nothing to park and the counter stays where it was.
    t->hold();
    EXPECT_EQ(t->counter, "5");
    t->counter = "1";
    t->PickItemButton("TEA");
    // The rates are changed so that the two counters end up with different sums: 80 over two lines
    // on counter 1, and 25 over one line on counter 3.
    t->UpdateSLD(t->lines()[0].id, 1, 50);
    t->PickItemButton("COFFEE");
    t->UpdateSLD(t->lines()[0].id, 1, 30);
    t->counter = "3";
    t->PickItemButton("TEA");
    t->UpdateSLD(t->lines()[0].id, 1, 25);
    // Another workstation on the same number and series.
    auto other = touch(QStringLiteral("TILL-2"));
    // TILL-2 writes its line under the same bill number and series. Only the computer name keeps
    // it out of the list of held counters read next.
    other->PickItemButton("TEA");
    const QList<HeldCounter> h = t->LoadHeldCounters();
    ASSERT_EQ(h.size(), 2);
    // The cells are the counter, its number of lines and the sum of the line totals. The sum is
    // before tax: 50 + 30 shows as 80.00.
    EXPECT_EQ(h[0].cells(), (QStringList{"1", "2", "80.00"}));
    EXPECT_EQ(h[1].cells(), (QStringList{"3", "1", "25.00"}));
    // Counter 3 is current here, so only its line goes. Counter 1 of the same workstation and the
    // line of TILL-2 both have to survive.
    t->cancelBill();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-2'"), 1);
    t->counter = "1";
    EXPECT_EQ(t->lines().size(), 2);
    EXPECT_EQ(other->lines().size(), 1);
}

// --- Totals -------------------------------------------------------------------------

TEST_F(TouchBill, TotalsTable) {
    // The inclusive code carries a second 18, which is taken off the amount before tax: 100
    // becomes 82, 18 % of that is 14.76, and 96.76 is rounded to 97.
    tax("INC", 18, true, 18);
    db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxRate, OnMRP) VALUES ('MRP12', 12, 1)"));
    tax("NIL", 0);
    item("I1", "INCL", "INC", 100);
    item("M1", "ONMRP", "MRP12", 40);
    // Tax on MRP is worked out on the batch's MRP of 50, not on the rate of 40. Two pieces give 12
    // % of 100, which is 12.00, on top of a line total of 80.
    batch("M1", "MB", "", 10, 50, 40);
    item("Z1", "ZERO", "NIL", 99.5);
    item("Z2", "ZERO2", "NIL", 98.5);
    // One row is one bill of a single line. The discount texts may be empty, which reads as 0, and
    // an empty total means that the total is not compared in that case.
    struct Case {
        const char* name;
        const char* item;
        double qty;
        const char* discRate;
        const char* lineDisc;
        const char* taxes;
        const char* total;
        const char* inc;
        double taxValue;  // the line's stored taxable value; below 0: not looked at
        double gstRate;   // the line's SGST and CGST rates are halves of it
    };
    // With a bill discount of 10, tax is charged on what remains: 90 plus 16.20 is 106.20, rounded
    // to 106. The MRP case keeps its 12.00 of tax under both discounts, because they do not lower
    // the MRP.
    const Case cases[] = {
        {"exclusive", "TEA", 1, "", "0", "18.00", "118.00", "0", 100, 18},
        {"exclusive, rate 10", "TEA", 1, "10", "0", "16.20", "106.00", "0", 90, 18},
        {"inclusive", "INCL", 1, "", "0", "14.76", "97.00", "18", 82, 18},
        {"on MRP", "ONMRP", 2, "", "0", "12.00", "92.00", "0", -1, 12},
        {"on MRP, discounts", "ONMRP", 2, "10", "5", "12.00", "", "0", -1, 12},
        {"half up to even", "ZERO", 1, "", "0", "0.00", "100.00", "0", 99.5, 0},
        {"half down to even", "ZERO2", 1, "", "0", "0.00", "98.00", "0", 98.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->cancelBill();
        ASSERT_FALSE(t->PickItemButton(c.item));
        const qint64 id = t->lines()[0].id;
        // The line's stored rate is passed back in, so that this edit changes the quantity and
        // leaves the price alone.
        t->UpdateSLD(id, c.qty, NullVal(value("SELECT Rate FROM Sld WHERE id = ?", {id})));
        // The line's discount is written straight to the table. RecalcTouchBill() has to read the
        // lines from there again for it to count.
        db.exec(QStringLiteral("UPDATE Sld SET Disc = ? WHERE id = ?"), {QString(c.lineDisc), id});
        t->discRate = QString::fromUtf8(c.discRate).toDouble();
        t->RecalcTouchBill();
        EXPECT_EQ(t->taxAmt, c.taxes);
        if (*c.total) {
            EXPECT_EQ(t->totalBill, c.total);
        }
        EXPECT_EQ(t->incDiscount, c.inc);
        // The line keeps its GST figures, which make up the taxes shown.
        const QList<QVariantList> l = db.rows(
            "SELECT TaxValue, SGSTRATE, SGSTAMT, CGSTRATE, CGSTAMT, IGSTAMT FROM Sld WHERE id = ?",
            {id});
        ASSERT_EQ(l.size(), 1);
        if (c.taxValue >= 0) {
            EXPECT_DOUBLE_EQ(NullVal(l[0][0]), c.taxValue);
        }
        // The rate is split evenly: 18 is stored as 9 for SGST and 9 for CGST, and IGST stays 0 in
        // all of these cases.
        EXPECT_DOUBLE_EQ(NullVal(l[0][1]), c.gstRate / 2);
        EXPECT_DOUBLE_EQ(NullVal(l[0][3]), c.gstRate / 2);
        // The two halves are added before formatting and must give the very text shown as tax.
        // This ties the stored line to the figure on the screen.
        EXPECT_EQ(Money(NullVal(l[0][2]) + NullVal(l[0][4])), c.taxes);
        EXPECT_DOUBLE_EQ(NullVal(l[0][5]), 0);
    }
    // No lines: the added charge, rounded.
    t->cancelBill();
    // A half is rounded to the even number here as well, so a charge of 10.5 alone gives 10.00.
    // With no lines the sub total is an empty text, not 0.00.
    t->discRate = 0;
    t->addCharge = 10.5;
    t->RecalcTouchBill();
    EXPECT_EQ(t->subTotal, "");
    EXPECT_EQ(t->totalBill, "10.00");
    // A discount amount of 20 on 200: rate 10, amount 20.00.
    t->addCharge = 0;
    t->PickItemButton("TEA");
    t->PickItemButton("TEA");
    // The totals are brought up to date first, so that a sub total of 200 is in place when the
    // amount is turned into a rate.
    t->RecalcTouchBill();
    t->discAmt = 20;
    EXPECT_FALSE(t->discountAmountLeft());
    EXPECT_DOUBLE_EQ(t->discRate, 10);
    EXPECT_DOUBLE_EQ(t->discAmt, 20);
}

TEST_F(TouchBill, NetRatesWrittenBack) {
    t->PickItemButton("TEA");
    t->discRate = 10;
    // Recalculating also writes to Sld: each line gets its rate and amount after the bill
    // discount. For one TEA at 100 less 10 % both are 90.
    t->RecalcTouchBill();
    EXPECT_EQ(NullVal(value("SELECT NetSRate FROM Sld")), 90);
    EXPECT_EQ(NullVal(value("SELECT NetSAmt FROM Sld")), 90);
}

// Cotton towels from two batches, 250 (MRP 299, opening stock) and 260 (MRP
// 319, purchased), the item's own sale rate 260: a press charges 260 and
// cuts the first batch in stock; the line stores its GST figures and the
// saved bill's tax is theirs.
TEST_F(TouchBill, TwoBatchesOfOneItem) {
    tax("G5", 5);
    item("T1", "COTTON TOWEL", "G5", 260, 319);
    batch("T1", "OPN", "L1", 10, 299, 250);
    batch("T1", "P1", "L2", 5, 319, 260);
    // The flag comes back true when the press has filled batchList, here with both batches of the
    // towel. The line is written all the same, with no choice needed first.
    bool listed = false;
    ASSERT_FALSE(t->PickItemButton("COTTON TOWEL", &listed));
    EXPECT_TRUE(listed);
    ASSERT_EQ(t->batchList.size(), 2);
    // The second press lands on the same line and the same batch, giving one line of 2 at the
    // item's rate of 260, so 520.
    ASSERT_FALSE(t->PickItemButton("COTTON TOWEL", &listed));
    t->discRate = 10;
    // The discount was set after the presses. This call is what brings it into the line's GST
    // figures before they are read.
    t->LOADSLD();
    // The query runs anew on each call, so the same columns can be compared before and after the
    // save. Index 10 is COUNTERNO, which the save changes.
    auto line = [&] {
        return db.rows("SELECT Bhno, Qnty, Rate, Total, TaxValue, SGSTRATE, SGSTAMT, CGSTRATE, "
                       "CGSTAMT, IGSTAMT, COUNTERNO FROM Sld");
    };
    QList<QVariantList> l = line();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(NullText(l[0][0]), "OPN");
    EXPECT_DOUBLE_EQ(NullVal(l[0][1]), 2);
    EXPECT_DOUBLE_EQ(NullVal(l[0][2]), 260);
    EXPECT_DOUBLE_EQ(NullVal(l[0][3]), 520);
    // 520 less the bill's 10 %: 468 taxable, 23.40 of GST in two halves.
    const double want[] = {468, 2.5, 11.7, 2.5, 11.7, 0};
    // The six wanted values line up with columns 4 to 9, from TaxValue to IGSTAMT. Reordering the
    // SELECT would break this pairing.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(NullVal(l[0][4 + i]), want[i], 1e-9) << i;
    EXPECT_EQ(t->taxAmt, "23.40");
    EXPECT_DOUBLE_EQ(curQty("T1", "OPN"), 8);
    EXPECT_DOUBLE_EQ(curQty("T1", "P1"), 5);

    // 520 + 23.40 - 52 = 491.40, a bill of 491 paid with 500 in cash.
    pay(*t, 500);
    const TouchSaveOutcome o = t->save(ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : o.error.toStdString());
    const QList<QVariantList> s =
        db.rows("SELECT Bamt, TaxAmt, SGSTAMT, CGSTAMT, CASHAMT FROM Sale");
    ASSERT_EQ(s.size(), 1);
    EXPECT_DOUBLE_EQ(NullVal(s[0][0]), 491);
    EXPECT_DOUBLE_EQ(NullVal(s[0][1]), 23.4);
    l = line();
    EXPECT_EQ(NullText(l[0][10]), "B");
    // The bill's tax must be that of its lines. The tolerance is half a paisa, which leaves room
    // for rounding to money but for no real difference.
    EXPECT_NEAR(NullVal(s[0][2]), NullVal(l[0][6]), 0.005);
    EXPECT_NEAR(NullVal(s[0][3]), NullVal(l[0][8]), 0.005);
    // The drawer keeps the bill; the rest went back as change.
    EXPECT_DOUBLE_EQ(NullVal(s[0][4]), 491);
    // The stock came down when the buttons were pressed. The save must not take the two pieces a
    // second time, so the batch still holds 8.
    EXPECT_DOUBLE_EQ(curQty("T1", "OPN"), 8);
    balanced("S000000041");
}

// Cash at or above the bill is taken and the change is what the tenders pass
// it by; cards pay no more than the bill; a short tender is refused.
TEST_F(TouchBill, TenderAndChange) {
    // Change can only come out of cash. With 50 in cash and 100 on a card the excess of 32 is
    // given back and the drawer keeps 18. With 150 on cards and no cash the excess is also 32, but
    // the bill is refused.
    const struct {
        const char* what;
        double cash, card1, card2;
        const char* balance;
        bool saved;
        double cashAmt;  // stored: what the drawer keeps
    } cases[] = {
        {"exact cash", 118, 0, 0, "0", true, 118},
        {"cash above the bill", 500, 0, 0, "382", true, 118},
        {"cash and card", 100, 18, 0, "0", true, 100},
        {"change out of the cash", 50, 100, 0, "32", true, 18},
        {"short", 100, 10, 0, "-8", false, 0},
        {"cards above the bill", 0, 100, 50, "32", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused case leaves its line on the counter. Cancelling first makes each case a bill
        // of one TEA, 118 with tax.
        t->cancelBill();
        ASSERT_FALSE(t->PickItemButton("TEA"));
        t->LOADSLD();
        pay(*t, c.cash, c.card1, c.card2);
        // The balance is what was received less the bill, and it goes below zero when the tender
        // is short: 110 - 118 is -8.
        t->ShowTenderBalance();
        EXPECT_EQ(t->balance, c.balance);
        // Earlier cases have already saved bills, so a refusal is checked against the count just
        // before it and not against 0.
        const int before = count("SELECT COUNT(*) FROM Sale");
        const TouchSaveOutcome o = t->save(ctx());
        EXPECT_EQ(o.saved, c.saved);
        if (!c.saved) {
            ASSERT_TRUE(o.refusal);
            EXPECT_TRUE(o.refusal->text.startsWith("Received  amount not match with bill amount"));
            EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), before);
            continue;
        }
        // The row is looked up by the number the save reports, because the model has already moved
        // on to the next number.
        EXPECT_DOUBLE_EQ(
            NullVal(value("SELECT CASHAMT FROM Sale WHERE Billno = ?", {o.savedNo})), c.cashAmt);
        balanced(o.savedNo);
    }
}

// --- Save ---------------------------------------------------------------------------

TEST_F(TouchBill, SaveStoresTenderAndGstSplit) {
    // One TEA at 18 % is a bill of 118, paid here with 100 in cash and 18 on the first card.
    t->PickItemButton("TEA");
    pay(*t, 100, 18);
    // Text after the card number is refused, nothing written.
    for (const char* typed : {"4111 1111 1111 1111 exp 12/29", "4111111111111111 CVV 123"}) {
        t->cardTid1 = QString::fromLatin1(typed);
        // The refusal comes before anything is written and leaves the line and the tender in
        // place. The save further down succeeds with only the card text changed.
        const TouchSaveOutcome no = t->save(ctx());
        EXPECT_FALSE(no.saved) << typed;
        ASSERT_TRUE(no.refusal) << typed;
        EXPECT_TRUE(no.refusal->text.startsWith("Invalid Card -1 TID !!")) << typed;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    }
    // A card number typed into the first card's box: its last four digits.
    t->cardTid1 = QStringLiteral("4111 1111 1111 1234");
    const TouchSaveOutcome o = t->save(ctx());
    ASSERT_TRUE(o.saved) << o.error.toStdString();
    EXPECT_EQ(o.savedNo, "S000000041");
    // The tender lands in separate columns, the tax of 18 is split into 9 and 9, and an unnamed
    // customer is stored as a dash. Of the sixteen digits only the last four are kept.
    const QList<QVariantList> s = db.rows(QStringLiteral(
        "SELECT CASHAMT, CARDAMT, CHQAMT, CREDTAMT, SGSTAMT, CGSTAMT, CustName, CounterNo, Bamt, "
        "Pamt_Type, Drcr, CardNo FROM Sale"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(NullVal(s[0][0]), 100);
    EXPECT_EQ(NullVal(s[0][1]), 18);
    EXPECT_EQ(NullVal(s[0][2]), 0);
    EXPECT_EQ(NullVal(s[0][3]), 0);
    EXPECT_EQ(NullVal(s[0][4]), 9);
    EXPECT_EQ(NullVal(s[0][5]), 9);
    EXPECT_EQ(NullText(s[0][6]), "-");
    EXPECT_EQ(NullText(s[0][7]), "B");
    EXPECT_EQ(NullVal(s[0][8]), 118);
    EXPECT_EQ(NullText(s[0][9]), "Cash");
    EXPECT_EQ(NullText(s[0][11]), "XXXXXXXXXXXX1234");
    // The save turns the counter's line into a line of the bill: COUNTERNO becomes 'B', and the
    // account and the bill date are filled in.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = 'B' AND Billno = 'S000000041' AND "
                    "Acno = 'CSALE' AND Vdate = ?",
                    {SqlDateParam(QDate(2026, 12, 13))}),
              1);
    // Straight after a save the model stands on the next number and on counter 1, ready for the
    // next bill.
    EXPECT_EQ(t->billNo, "S000000042");
    EXPECT_EQ(t->counter, "1");
    // The log entry goes to the main database, not to the company's, and carries the user name
    // given in the save context.
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT UserName FROM ViewLog")).toString(), "RAVI");
    balanced("S000000041");
}

TEST_F(TouchBill, RefusalsWriteNothing) {
    t->PickItemButton("TEA");
    // Taken after the press, so the line and its stock movement belong to the starting state. Only
    // what the save itself does would show up as a difference.
    const QStringList before = snapshot();
    pay(*t, 100, 10);
    TouchSaveOutcome o = t->save(ctx());
    ASSERT_TRUE(o.refusal);
    // The two amounts are written differently: the bill as money with two decimals, the received
    // sum as a plain number.
    EXPECT_EQ(o.refusal->text, QStringLiteral("Received  amount not match with bill amount \n"
                                              "BILL AMT  : 118.00\nRECEIVED AMT : 110"));
    EXPECT_EQ(snapshot(), before);
    t->cancelBill();
    // A tender of 0 matches an empty bill, so the comparison of amounts alone would let it
    // through. The bill amount itself has to be refused.
    pay(*t, 0);
    o = t->save(ctx());
    ASSERT_TRUE(o.refusal);
    EXPECT_EQ(o.refusal->text, "Invalid Bill amount !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
}

// Figures no shop means, on every way into the bill: refused naming the box,
// nothing written, the totals as they were.
TEST_F(TouchBill, FiguresNoShopMeansWriteNothing) {
    ASSERT_FALSE(t->PickItemButton("TEA"));
    t->LOADSLD();
    const qint64 id = t->lines()[0].id;
    const QString total = t->totalBill;
    ASSERT_EQ(total, "118.00");
    const QStringList before = snapshot();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case leads to a refusal that names both the message and the box at fault. The cases
    // share one bill, so each one has to put back what it changed in the discount and the tender.
    struct Case {
        const char* what;
        std::function<std::optional<TouchFigureRefused>()> run;
        const char* told;
        TouchBox box;
    } cases[] = {
        {"pad quantity below 0",
         [&] {
             // With the code cleared, add() finds the item by its name. The quantity is set on the
             // model and on the pending line alike, so neither can supply a good value in place of
             // the bad one.
             t->icode.clear();
             t->iname = "TEA";
             t->qty = t->pending.qty = -1;  // it would merge into the tea line
             auto m = t->add();
             // add() returns a message without a box, so the Qty box is put in here to give all
             // cases the same type of result.
             return m ? std::optional(TouchFigureRefused{*m, TouchBox::Qty}) : std::nullopt;
         },
         "Qty must be more than 0 !!", TouchBox::Qty},
        {"pad quantity too large",
         [&] {
             t->icode.clear();
             t->iname = "COFFEE";
             t->qty = t->pending.qty = 1e10;
             auto m = t->add();
             return m ? std::optional(TouchFigureRefused{*m, TouchBox::Qty}) : std::nullopt;
         },
         "Qty is too large (above 1,00,00,00,000) !!", TouchBox::Qty},
        {"cell quantity below 0", [&] { return t->UpdateSLD(id, -1, 100); },
         "Qty must be more than 0 !!", TouchBox::Qty},
        {"cell rate too large", [&] { return t->UpdateSLD(id, 1, 1e10); },
         "Rate is too large (above 1,00,00,00,000) !!", TouchBox::Rate},
        {"cell total too large", [&] { return t->UpdateSLD(id, 1e6, 1e8); },
         "Total is too large !!", TouchBox::Qty},
        {"discount above 100 %",
         [&] {
             // The totals are recalculated with the bad rate on purpose. They have to stay at
             // 118.00, which the loop checks after every case.
             t->discRate = 150;
             t->RecalcTouchBill();
             auto f = t->billFigureRefusal();
             t->discRate = 0;
             return f;
         },
         "Discount % must be from 0 to 100 % !!", TouchBox::DiscRate},
        {"discount amount above the sub total",
         [&] {
             // 500 on a sub total of 100 would be a rate of 500 %. It is refused and the rate
             // stays at 0, so the bad amount does not get into the bill by way of the rate.
             t->discAmt = 500;
             auto f = t->discountAmountLeft();
             EXPECT_DOUBLE_EQ(t->discRate, 0);
             return f;
         },
         "Discount % must be from 0 to 100 % !!", TouchBox::DiscAmt},
        {"cash not a number at the save",
         [&] {
             pay(*t, inf);
             // An infinite sum is greater than any bill and would count as enough cash. It has to
             // be caught as a figure before the tender is compared.
             const TouchSaveOutcome o = t->save(ctx());
             pay(*t, 0);
             return o.refusal ? std::optional(TouchFigureRefused{*o.refusal, o.figureBox})
                              : std::nullopt;
         },
         "Cash is not a number !!", TouchBox::Cash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TouchFigureRefused> f = c.run();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->message.text, c.told);
        EXPECT_EQ(f->box, c.box);
        // Both are compared after every case: the tables, for anything written, and the total
        // shown, for anything changed only in memory.
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(t->totalBill, total);
    }
}

TEST_F(TouchBill, TenderComparedInPaise) {
    t->PickItemButton("TEA");
    // In paise the tender is 6401 + 4 + 5395 = 11800, exactly the bill.
    pay(*t, 64.01, 0.04, 53.95);  // as doubles these add up to 118.00000000000001
    const TouchSaveOutcome o = t->save(ctx());
    EXPECT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : std::string());
}

TEST_F(TouchBill, EveryCardIsStoredAndPostedAsCard) {
    // Card 1, 2 or 3: each is a card payment, received into the bank.
    const struct {
        double cash, card1, card2, card3;
    } cases[] = {{0, 118, 0, 0}, {0, 0, 118, 0}, {0, 0, 0, 118}, {100, 10, 0, 8}};
    for (const auto& c : cases) {
        // There is no cancel between the cases: every save succeeds and leaves an empty counter
        // under the next number.
        t->PickItemButton("TEA");
        pay(*t, c.cash, c.card1, c.card2, c.card3);
        const TouchSaveOutcome o = t->save(ctx());
        ASSERT_TRUE(o.saved) << o.error.toStdString();
        // The three cards share one column. In the last case 10 on the first and 8 on the third
        // are stored as 18, beside 100 in cash.
        const double cards = c.card1 + c.card2 + c.card3;
        const QList<QVariantList> s = db.rows(
            QStringLiteral("SELECT CASHAMT, CARDAMT, CHQAMT, CREDTAMT FROM Sale WHERE Billno = ?"),
            {o.savedNo});
        ASSERT_EQ(s.size(), 1);
        EXPECT_EQ(NullVal(s[0][0]), c.cash);
        EXPECT_EQ(NullVal(s[0][1]), cards);
        EXPECT_EQ(NullVal(s[0][2]), 0);
        EXPECT_EQ(NullVal(s[0][3]), 0);
        // Debit less credit on the bank account has to equal the card total, so a card posted as
        // cash, or posted twice, would show here.
        EXPECT_EQ(NullVal(value("SELECT SUM(DrAmt - CrAmt) FROM LedTbl WHERE Billno = ? AND "
                                "Acno = 'BANK' AND Vtype = 'Deposit'",
                                {o.savedNo})),
                  cards);
        balanced(o.savedNo);
    }
}

TEST_F(TouchBill, PostingWithDiscountAndRoundOff) {
    t->PickItemButton("TEA");
    t->discRate = 10;
    pay(*t, 100, 6);
    // The discount was set after the press and nothing was recalculated since. The save works the
    // totals out itself, otherwise a tender of 106 would not match.
    ASSERT_TRUE(t->save(ctx()).saved);
    EXPECT_EQ(NullVal(value("SELECT Bamt FROM Sale")), 106);
    EXPECT_EQ(value("SELECT Roundoff FROM Sale").toString().toStdString(), "-0.20");
    const QString b = "S000000041";
    // The bill is 100 - 10 + 16.20 = 106.20, rounded down to 106. The debits are 106 to the
    // customer account and 0.20 of round off, and the credits are 90 of sales and 8.10 for each
    // half of the tax, so both sides come to 106.20.
    EXPECT_NEAR(ledger(b, "CSALE", "DrAmt"), 106 + 0, 1e-6);
    EXPECT_NEAR(ledger(b, "SALE", "CrAmt"), 90, 1e-6);
    EXPECT_NEAR(ledger(b, "SGSTS", "CrAmt"), 8.1, 1e-6);
    EXPECT_NEAR(ledger(b, "CGSTS", "CrAmt"), 8.1, 1e-6);
    EXPECT_NEAR(ledger(b, "ROFS", "DrAmt"), 0.2, 1e-6);
    balanced(b);
    EXPECT_EQ(curQty("A1", "B1"), 19);
}

TEST_F(TouchBill, ParkedCountersMoveOn) {
    t->counter = "1";
    t->PickItemButton("TEA");
    t->counter = "3";
    t->PickItemButton("COFFEE");
    // Counter 2 is picked last and is therefore the one being saved. Counters 1 and 3 stay parked
    // around it.
    t->counter = "2";
    t->PickItemButton("TEA");
    auto other = touch(QStringLiteral("TILL-2"));
    other->counter = "1";
    other->PickItemButton("TEA");
    // This row shares the bill number, the counter and the computer with a parked line and differs
    // only in its series. It must not be moved along with them.
    db.exec(
        QStringLiteral("INSERT INTO Sld (Billno, Rec_Type, SR, COUNTERNO, ComputerName, ICode) "
                       "VALUES ('S000000041', 'S', 'T', '1', 'TILL-1', 'A1')"));
    pay(*t, 118);
    ASSERT_TRUE(t->save(ctx()).saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000041' AND COUNTERNO = 'B'"), 1);
    // The number 41 now belongs to the saved bill, so the parked lines of this workstation are
    // carried over to 42. Left behind, they would be out of reach of the model, which has moved
    // on.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000042' AND ComputerName = "
                    "'TILL-1' AND COUNTERNO IN ('1', '3')"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000041' AND ComputerName = "
                    "'TILL-2'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000041' AND SR = 'T'"), 1);
    EXPECT_EQ(t->billNo, "S000000042");
    EXPECT_EQ(t->counter, "1");
    // After the save the model goes to counter 1, where the parked TEA is waiting. The one line
    // seen here is that line under its new number.
    EXPECT_EQ(t->lines().size(), 1);
}

TEST_F(TouchBill, TakenNumberSavesUnderTheNext) {
    // The number is taken after the model was given it, as when another till saves first. The save
    // then uses 42, reports it as renumbered, and the next bill is 43.
    db.exec(QStringLiteral("INSERT INTO Sale (Billno, Sr, Bamt) VALUES ('S000000041', 'S', 5)"));
    t->PickItemButton("TEA");
    pay(*t, 118);
    const TouchSaveOutcome o = t->save(ctx());
    ASSERT_TRUE(o.saved);
    EXPECT_TRUE(o.renumbered);
    EXPECT_EQ(o.savedNo, "S000000042");
    // The bill already stored under 41 keeps its amount, so the save did not write over it.
    EXPECT_EQ(NullVal(value("SELECT Bamt FROM Sale WHERE Billno = 'S000000041'")), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000042' AND COUNTERNO = 'B'"), 1);
    EXPECT_EQ(t->billNo, "S000000043");
}

TEST_F(TouchBill, FailedPostingChangesNothing) {
    t->PickItemButton("TEA");
    pay(*t, 118);
    // The state before the save includes the line and the stock it took. A failed save must return
    // to this point, not to an empty bill.
    const QStringList before = snapshot();
    // A trigger stands in for a failure inside the posting.
    if (db.isPg()) {
        // PostgreSQL needs a function for the trigger to call, while SQLite takes the body inside
        // the trigger. In SQLite, ABORT undoes only the failing statement, so the equal snapshots
        // below depend on the save rolling back its earlier writes.
        db.execDdl(
            QStringLiteral("CREATE FUNCTION touch_fail() RETURNS trigger LANGUAGE plpgsql "
                           "AS $$ BEGIN RAISE EXCEPTION 'posting failed'; END $$"));
        db.execDdl(
            QStringLiteral("CREATE TRIGGER touch_fail BEFORE INSERT ON ledtbl FOR EACH ROW "
                           "EXECUTE FUNCTION touch_fail()"));
    } else {
        db.execDdl(
            QStringLiteral("CREATE TRIGGER touch_fail BEFORE INSERT ON LedTbl BEGIN SELECT "
                           "RAISE(ABORT, 'posting failed'); END"));
    }
    const QString shownNo = t->billNo;
    const TouchSaveOutcome o = t->save(ctx());
    EXPECT_FALSE(o.saved);
    EXPECT_FALSE(o.error.isEmpty());
    EXPECT_EQ(snapshot(), before);
    // The number, the tender and the lines on the screen stay as they were, so the same bill can
    // be saved again once the cause is gone.
    EXPECT_EQ(t->billNo, shownNo);
    EXPECT_DOUBLE_EQ(t->cash, 118);
    EXPECT_EQ(t->lines().size(), 1);
}

// --- Customer panel -----------------------------------------------------------------

TEST_F(TouchBill, CustomerChecksThenUpsert) {
    TouchCustomer c;
    const char* expected[] = {"Invalid Mobile !!", "Invalid first name !!", "Invalid last name !!",
                              "Invalid flat no. !!"};
    // The three arrays run in step, in the order the checks are made. Each turn fills one more
    // field, so the message moves on to the next one missing. A new check has to be entered in all
    // three at the same position.
    QString* fill[] = {&c.mobile, &c.fname, &c.lname, &c.flatNo};
    const char* values[] = {"9876543210", "Ravi", "Shah", "A-1"};
    for (int i = 0; i < 4; ++i) {
        const auto m = TouchCustomerRefusal(c);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->text, expected[i]);
        EXPECT_EQ(m->icon, TouchMessage::Critical);
        *fill[i] = values[i];
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), 0);
    // The four fields are enough. Area and city are still empty here and are not asked for.
    EXPECT_FALSE(TouchCustomerRefusal(c));
    c.city = "Pune";
    EXPECT_EQ(SaveTouchCustomer(db, c), "INSERT");
    TouchCustomer back;
    ASSERT_TRUE(LookupTouchCustomer(db, "9876543210", &back));
    EXPECT_EQ(back.fname, "Ravi");
    EXPECT_EQ(back.flatNo, "A-1");
    EXPECT_EQ(back.city, "Pune");
    // The mobile number decides between insert and update. The same number with another last name
    // changes the row that is there, and the count stays at 1.
    back.lname = "Mehta";
    back.mobile = "9876543210";
    EXPECT_EQ(SaveTouchCustomer(db, back), "UPDATE");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), 1);
    EXPECT_EQ(NullText(value("SELECT LNAME FROM CUSTOMER")), "Mehta");
    // A Null last name loads empty.
    db.exec(QStringLiteral("UPDATE CUSTOMER SET LNAME = NULL"));
    ASSERT_TRUE(LookupTouchCustomer(db, "9876543210", &back));
    EXPECT_EQ(back.lname, "");
    // A number that is not found must leave the passed customer alone, so that what was already
    // typed on the panel is not lost.
    TouchCustomer none;
    none.fname = "Typed";
    EXPECT_FALSE(LookupTouchCustomer(db, "9000000000", &none));
    EXPECT_EQ(none.fname, "Typed");
}

TEST_F(TouchBill, CustomerFilter) {
    // The text 98 stands in a different field in each row, and Dev has it nowhere. The last row
    // matches by its first name but has no mobile number, and such customers are not listed.
    const char* rows[][6] = {
        // mobile, first, last, flat, area, city
        {"9876543210", "Ravi", "", "", "", ""},
        {"9100000001", "Amit", "Patel98", "", "", ""},
        {"9100000002", "Bina", "", "B-198", "", ""},
        {"9100000003", "Chetan", "", "", "98 Colony", ""},
        {"9100000004", "Dev", "", "", "", "Pune"},
        {"", "98Shop", "", "", "", ""},
    };
    for (const auto& r : rows)
        db.exec(QStringLiteral("INSERT INTO CUSTOMER (MOBILE, FNAME, LNAME, FLATNO, AREA, CITY) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {QString(r[0]), QString(r[1]), QString(r[2]), QString(r[3]), QString(r[4]),
                 QString(r[5])});
    QStringList mobiles;
    for (const QStringList& r : SearchCustomers(db, "98")) mobiles << r[0];
    // The result is sorted by mobile number, which puts Ravi last although his row went in first.
    EXPECT_EQ(mobiles, (QStringList{"9100000001", "9100000002", "9100000003", "9876543210"}));
    // An empty filter lists everyone with a mobile number, five of the six rows. A percent sign is
    // searched for as a plain character and does not act as a wildcard.
    EXPECT_EQ(SearchCustomers(db, "").size(), 5);
    EXPECT_TRUE(SearchCustomers(db, "%").isEmpty());
}

TEST_F(TouchBill, HidingThePanelKeepsTheNames) {
    t->customer.fname = "Ravi";
    t->customer.lname = "Shah";
    t->customer.mobile = "9876543210";
    t->cash = 10;
    t->discRate = 5;
    // Hiding clears the mobile number, the cash and the discount, but leaves the first and last
    // name for the bill.
    t->hideCustomerPanel();
    EXPECT_EQ(t->customer.fname, "Ravi");
    EXPECT_EQ(t->customer.lname, "Shah");
    EXPECT_EQ(t->customer.mobile, "");
    EXPECT_DOUBLE_EQ(t->cash, 0);
    EXPECT_DOUBLE_EQ(t->discRate, 0);
}

// Workstations taking and saving touch bills of one series at once, each
// with a bill parked on its counter 2.
TEST_F(TouchBill, WorkstationsSavingAtOnce) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    const int workers = pg ? 8 : 4, bills = 25;
    // The fixture's 20 teas and 10 coffees would run out with up to 200 bills of one each. The
    // large batches keep the stock from being the reason for a refusal.
    batch("A1", "BIG", "", 100000);
    batch("B2", "BIG", "", 100000);
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Bill"));
    // Sized before the workers start, as each of them writes only to its own place in the list.
    QStringList current(workers);
    const QStringList errors =
        RunWorkstations(s, name, main.recordedName(), workers, [&](int w, const Db& c, const Db&) {
            TouchBillModel x(c, QStringLiteral("W%1").arg(w));
            x.dateText = "13/12/2026";
            // The number comes from the sales stored so far, so several workers may begin with the
            // same one. The save has to sort that out by renumbering.
            x.nextBillNo();
            x.counter = "2";
            // Failures inside a worker are thrown, and the list of errors is checked once all of
            // them are done.
            if (x.PickItemButton("COFFEE")) throw AppError("parked line refused");
            x.counter = "1";
            SaveContext sc;
            sc.params = &params;
            sc.userName = "W";
            sc.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
            for (int b = 0; b < bills; ++b) {
                // The second button is pressed only if the first was accepted, since a returned
                // message counts as true and ends the condition.
                if (x.PickItemButton("TEA") || x.PickItemButton("COFFEE"))
                    throw AppError("line refused");
                x.RecalcTouchBill();
                // One TEA and one COFFEE make 150, or 177.00 with tax, paid exactly in cash.
                x.cash = LeadingNumber(x.totalBill);
                const TouchSaveOutcome o = x.save(sc);
                if (!o.saved) throw AppError("refused: " + (o.refusal ? o.refusal->text : o.error));
            }
            // Noted after the last save, this is the number on which the worker's parked line
            // should now stand.
            current[w] = x.billNo;
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const int total = workers * bills;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), total);
    // Counting distinct numbers as well shows that no two workers saved under the same one.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Sale"), total);
    // Every bill must have its own two lines, both from one computer. A line that strayed to
    // another worker's bill would break either the count or the single name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM Sld WHERE COUNTERNO = 'B' GROUP BY "
                    "Billno HAVING COUNT(*) = 2 AND COUNT(DISTINCT ComputerName) = 1) x"),
              total);
    // Only bills whose debits and credits agree in paise are counted, so one unbalanced posting
    // makes the count fall short.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM LedTbl WHERE Sts = 'S' GROUP BY "
                    "Billno HAVING ROUND(SUM(DrAmt) * 100) = ROUND(SUM(CrAmt) * 100)) x"),
              total);
    // Each parked COFFEE has been carried through 25 saves and must have ended on its worker's
    // current number, exactly once.
    for (int w = 0; w < workers; ++w)
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = '2' AND ComputerName = ? AND "
                        "Billno = ?",
                        {QStringLiteral("W%1").arg(w), current[w]}),
                  1)
            << w;
    // The overall count rules out copies left behind under earlier numbers, which the check for
    // each worker would not see.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = '2'"), workers);
}

}  // namespace
