/*
 * Checks how a bill's tax is worked out, first as pure arithmetic and then through the database.
 * The plain tests build lines with line(), hand them with a TaxBillIn and a rule set to
 * ComputeBill, and compare the returned totals and the per-line output with hand-worked figures.
 * The BillTaxesDb tests add lines through the model's entry line, run calcBillTaxes or
 * calcReturnTaxes, and read the columns back from tempSld. There the order matters: tax codes,
 * items and batches are set up before a line is added, and the taxes are run again after lines or
 * header change.
 */
#include "billing/bill_taxes.h"

#include <gtest/gtest.h>

#include <string>

#include "billing_fixture.h"
#include "masters/tax_types.h"

namespace {

// Builds a line of one piece, so its rate, its total and its price per piece coincide. share is
// the percentage of an inclusive price that is tax: 18 / 118 gives 15.254. disc is the line's own
// discount in percent; the bill's discount is set on TaxBillIn.
TaxLineIn line(double total, double rate, bool inclusive = false, double share = 0, double cess = 0,
               double disc = 0) {
    TaxLineIn l;
    l.srno = 1;
    l.qty = 1;
    l.rate = total;
    l.total = total;
    l.disc = disc;
    l.taxCode = QStringLiteral("G");
    l.tax = {true, rate, inclusive, share, cess};
    return l;
}

}  // namespace

TEST(StandardSaleTaxes, TableOfBills) {
    struct Case {
        const char* name;
        QList<TaxLineIn> lines;
        TaxBillIn bill;
        // discAmt is the line and bill discounts together. roundOff is signed, the amount added to
        // reach the whole rupee: 1180.003304 billed as 1180 gives -0.003304.
        double sgst, cgst, igst, cess, included, discAmt, bill_, roundOff;
    };
    TaxBillIn local;
    TaxBillIn other;
    other.local = false;
    TaxBillIn rounded;
    rounded.roundf = true;
    TaxBillIn disc = local;
    disc.discRate = 10;
    TaxBillIn discRounded = disc;
    discRounded.roundf = true;
    TaxBillIn half = rounded;
    half.addCharge = 0.5;
    // Inclusive row: 1180 x 15.254 % = 179.9972 comes out, 1000.0028 is left, 9 % of it is
    // 90.000252 twice, and value plus tax is 1180.003304; the share is a rounded percentage, so
    // the sum misses 1180 slightly. Discount rows: 1000 - 50 - 100 = 850, tax 76.5 twice, total
    // 1003, already whole, so rounding changes nothing. Cess row: 1120 + 100.8 + 100.8 + 134.4 =
    // 1456.
    const QList<Case> cases = {
        {"local exclusive", {line(1000, 18)}, local, 90, 90, 0, 0, 0, 0, 1180, 0},
        {"other state", {line(1000, 18)}, other, 0, 0, 180, 0, 0, 0, 1180, 0},
        {"inclusive unrounded",
         {line(1180, 18, true, 15.254)},
         local,
         90.000252,
         90.000252,
         0,
         0,
         179.9972,
         0,
         1180.003304,
         0},
        {"inclusive rounded",
         {line(1180, 18, true, 15.254)},
         rounded,
         90.000252,
         90.000252,
         0,
         0,
         179.9972,
         0,
         1180,
         -0.003304},
        // Both discounts of the gross 1000: taxed on the 850 the bill charges.
        {"discounts rounded",
         {line(1000, 18, false, 0, 0, 5)},
         discRounded,
         76.5,
         76.5,
         0,
         0,
         0,
         150,
         1003,
         0},
        {"discounts unrounded",
         {line(1000, 18, false, 0, 0, 5)},
         disc,
         76.5,
         76.5,
         0,
         0,
         0,
         150,
         1003,
         0},
        {"half to even down", {line(1000, 18)}, half, 90, 90, 0, 0, 0, 0, 1180, -0.5},
        // Cess once: on top of an exclusive price (not also taken out of it).
        {"cess exclusive",
         {line(1120, 18, false, 0, 12)},
         local,
         100.8,
         100.8,
         0,
         134.4,
         0,
         0,
         1456,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TaxLineOut> out;
        const BillTotals t = ComputeBill(StandardSaleTaxRules(), c.lines, c.bill, &out);
        // The tolerance has to stay far below a paisa, because the round-off expected in one row
        // is as small as 0.003304.
        EXPECT_NEAR(t.sgst, c.sgst, 1e-6);
        EXPECT_NEAR(t.cgst, c.cgst, 1e-6);
        EXPECT_NEAR(t.igst, c.igst, 1e-6);
        EXPECT_NEAR(t.cess, c.cess, 1e-6);
        EXPECT_NEAR(t.included, c.included, 1e-6);
        EXPECT_NEAR(t.discAmt, c.discAmt, 1e-6);
        EXPECT_NEAR(t.billAmt, c.bill_, 1e-6);
        EXPECT_NEAR(t.roundOff, c.roundOff, 1e-6);
    }
    // 1181.50 rounds up to the even rupee.
    TaxBillIn up = rounded;
    // Rounding halves upwards would also pass here, but would fail the row above that charges 0.5
    // and expects 1180.
    up.addCharge = 1.5;
    EXPECT_DOUBLE_EQ(ComputeBill(StandardSaleTaxRules(), {line(1000, 18)}, up).billAmt, 1182);
}

TEST(StandardSaleTaxes, LineValues) {
    QList<TaxLineOut> out;
    TaxBillIn b;
    b.discRate = 10;
    ComputeBill(StandardSaleTaxRules(), {line(1000, 18, false, 0, 0, 5)}, b, &out);
    // 50 off for the line and 100 off for the bill leave 850, and with one piece the net rate is
    // the same figure. sgstRate is half of the 18 %.
    EXPECT_NEAR(out[0].taxValue, 850, 1e-9);
    EXPECT_NEAR(out[0].netSRate, 850, 1e-9);
    EXPECT_NEAR(out[0].sgstRate, 9, 1e-9);
    ComputeBill(StandardSaleTaxRules(), {line(1180, 18, true, 15.254)}, TaxBillIn{}, &out);
    // The same list is passed again, so index 0 must now be the new line: ComputeBill has to
    // replace the old contents, not append to them.
    EXPECT_NEAR(out[0].taxValue, 1000.0028, 1e-9);
    EXPECT_NEAR(out[0].sgstAmt + out[0].cgstAmt, 180.000504, 1e-9);
    // An inclusive line with cess has the contained cess taken out once.
    ComputeBill(StandardSaleTaxRules(), {line(1120, 0, true, 0, 12)}, TaxBillIn{}, &out);
    // 1120 is 112 % of the value, so 1120 x 12 / 112 = 120 comes out, and 12 % of the remaining
    // 1000 is the cess of 120.
    EXPECT_NEAR(out[0].included, 120, 1e-9);
    EXPECT_NEAR(out[0].cess, 120, 1e-9);
}

// Every sale-side screen takes its bill discount of the gross sub total, so
// a line's tax is its rate on what is left after both discounts: 20 towels
// at 500, 10 % off the line and 5 % off the bill, at 12 %, are taxed on
// 8500.00 (510.00 + 510.00), not on 8550.00; an inclusive price gives up its
// share of that same value. What the bill charges for its goods is the lines'
// taxable value.
TEST(SaleSideTaxes, TaxIsTheRateOfTheValueAfterBothDiscounts) {
    // The table below refers to these objects instead of copying them, so they must outlive it,
    // and each rule set keeps its own type behind the common base.
    const StandardSaleTaxRules standard;
    const AlternateTaxRules alternate;
    const TouchTaxRules touch;
    const SaleReturnTaxRules saleReturn;
    const struct {
        const char* name;
        const TaxRules& rules;
    } screens[] = {{"standard", standard},
                   {"alternate", alternate},
                   {"touch", touch},
                   {"sale return", saleReturn}};
    // Inclusive case: 11200 less 1120 and 560 is 9520; 10.714 % of that, 1019.9728, is contained
    // tax, which leaves 8500.0272.
    const struct {
        const char* name;
        TaxLineIn line;
        double taxable;
    } cases[] = {
        {"towels", line(10000, 12, false, 0, 0, 10), 8500},
        {"inclusive", line(11200, 12, true, 10.714, 0, 10), 9520 - 9520 * 0.10714},
        {"no line discount", line(1000, 18, false, 0, 0, 0), 950},
    };
    TaxBillIn bill;
    bill.discRate = 5;
    for (const auto& screen : screens)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(screen.name) + ", " + c.name);
            QList<TaxLineOut> out;
            const BillTotals t = ComputeBill(screen.rules, {c.line}, bill, &out);
            EXPECT_NEAR(out[0].taxValue, c.taxable, 1e-6);
            // Adding the three heads makes the check independent of how a rule set splits the tax
            // between them.
            EXPECT_NEAR(out[0].sgstAmt + out[0].cgstAmt + out[0].igstAmt,
                        c.taxable * c.line.tax.rate * 0.01, 1e-6);
            // The same value reached from the bill's totals, for the towels 10000 - 1500 - 0 =
            // 8500. It fails if the totals and the line values drift apart.
            EXPECT_NEAR(t.subTotal - t.discAmt - t.included, c.taxable, 1e-6);
        }
}

TEST(StandardSaleTaxes, EmptyListAndDue) {
    TaxBillIn b;
    b.addCharge = 50;
    b.returnAmt = 20;
    // Charges and returns count even without goods: 50 - 20 = 30.
    const BillTotals t = ComputeBill(StandardSaleTaxRules(), {}, b);
    EXPECT_FALSE(t.anyLine);
    EXPECT_DOUBLE_EQ(t.billAmt, 30);
    b.advance = 10;
    // 100 + 50 - 20 = 130, less the advance of 10. With newBill off, the same figures leave
    // nothing due.
    EXPECT_DOUBLE_EQ(ComputeBill(StandardSaleTaxRules(), {line(100, 0)}, b).due, 120);
    b.newBill = false;
    EXPECT_DOUBLE_EQ(ComputeBill(StandardSaleTaxRules(), {line(100, 0)}, b).due, 0);
}

TEST(StandardSaleTaxes, TwoSlabPick) {
    // The limit is compared with the price of one piece: 1998 for 2 is 999 and takes the lower
    // code, while exactly 1000 takes the upper. A quantity of 0 must still pick a code.
    HsnSlabs s{1000, QStringLiteral("G5"), QStringLiteral("G12"), 5, 12};
    struct Case {
        double total, qty;
        const char* code;
    } cases[] = {{999, 1, "G5"}, {1000, 1, "G12"}, {1998, 2, "G5"}, {500, 0, "G5"}};
    for (const Case& c : cases) {
        TaxLineIn l = line(c.total, 18);
        l.qty = c.qty;
        l.slabs = s;
        QList<TaxLineOut> out;
        const BillTotals t = ComputeBill(StandardSaleTaxRules(), {l}, TaxBillIn{}, &out);
        EXPECT_EQ(out[0].taxCode, c.code) << c.total << " x " << c.qty;
        // line() starts with code G, so in each case the slab's code replaces it and relist must
        // report that.
        EXPECT_TRUE(t.relist);
    }
}

using BillTaxesDb = BillingFixture;

TEST_F(BillTaxesDb, WritesLineColumnsAndTotals) {
    tax("G18", 18);
    tax("G5", 5);
    tax("G12", 12);
    item("A1", "SHIRT", "G18", 1000);
    batch("A1", "B1", "L1", 100);
    item("H1", "SAREE", "G18", 999);
    batch("H1", "B1", "L2", 100);
    // H1 sells at 999, below the limit of 1000, so its own G18 has to give way to G5.
    db.exec(
        QStringLiteral("INSERT INTO HSN (HSNCODE, MULTITAX, ONVALUE, STAX1, STAX2) "
                       "VALUES ('6206', 1, 1000, 'G5', 'G12')"));
    db.exec(QStringLiteral("UPDATE Product SET HSNCODE = '6206' WHERE ICode = 'H1'"));
    ASSERT_TRUE(addLine(*m, "A1", 1, 1000, "B1").written);
    ASSERT_TRUE(addLine(*m, "H1", 1, 999, "B1").written);
    // A return line with the serial 1 as well.
    m->header.returnMode = true;
    ASSERT_TRUE(addLine(*m, "A1", 1, 118, "B1").written);
    m->header.returnMode = false;
    // The return line now has a code unlike the sale line with the same item and serial, so an
    // update that matched on the serial alone would show the wrong rate, 2.5 for 9 or the reverse.
    db.exec(QStringLiteral("UPDATE tempSld SET TAX = 'G5' WHERE REC_TYPE = 'L'"));

    const BillTotals t = m->calcBillTaxes();
    // 1000 + 999; the return of 118 stays out of the sale's sub total.
    EXPECT_NEAR(t.subTotal, 1999, 1e-9);
    // As the save stores it: each line's to the paisa (999 x 2.5 % = 24.975 is 24.98).
    EXPECT_NEAR(t.sgst, 90 + 24.98, 1e-6);
    EXPECT_TRUE(t.relist);
    EXPECT_EQ(value("SELECT TAX FROM tempSld WHERE ICODE = 'H1'").toString(), "G5");
    EXPECT_NEAR(
        value("SELECT TAXVALUE FROM tempSld WHERE ICODE = 'A1' AND REC_TYPE = 'S'").toDouble(),
        1000, 1e-9);
    EXPECT_NEAR(
        value("SELECT SGSTAMT FROM tempSld WHERE ICODE = 'A1' AND REC_TYPE = 'S'").toDouble(), 90,
        1e-9);
    // The return line of the same serial keeps its own columns.
    m->calcReturnTaxes();
    EXPECT_NEAR(value("SELECT SGSTRATE FROM tempSld WHERE REC_TYPE = 'L'").toDouble(), 2.5, 1e-9);
    EXPECT_EQ(value("SELECT TAX FROM tempSld WHERE REC_TYPE = 'L'").toString(), "G5");
    EXPECT_NEAR(
        value("SELECT SGSTRATE FROM tempSld WHERE ICODE = 'A1' AND REC_TYPE = 'S'").toDouble(), 9,
        1e-9);
    // Another customer type: IGST only.
    m->header.customerType = QStringLiteral("Out of State");
    // H1 keeps its slab rate here, 999 x 5 % = 49.95. The SGST of 90 stored by the earlier run
    // must go back to 0, so a new run has to overwrite the columns that no longer apply.
    EXPECT_NEAR(m->calcBillTaxes().igst, 180 + 999 * 0.05, 1e-6);
    EXPECT_NEAR(
        value("SELECT SGSTAMT FROM tempSld WHERE ICODE = 'A1' AND REC_TYPE = 'S'").toDouble(), 0,
        1e-9);
}

TEST_F(BillTaxesDb, ReturnAmount) {
    tax("I18", 18, true, InclusiveTaxShare(18));
    item("A1", "SHIRT", "I18", 118);
    batch("A1", "B1", "L1", 10);
    m->header.returnMode = true;
    ASSERT_TRUE(addLine(*m, "A1", 1, 118, "B1").written);
    m->calcReturnTaxes();
    // The 118 contains 100 of value and 18 of tax, and the customer is credited with both.
    EXPECT_NEAR(m->header.returnAmt, 118, 1e-9);
    // A chosen credit note keeps its balance.
    m->header.creditNote = QStringLiteral("R00001");
    m->header.returnAmt = 40;
    // NULL acts as a marker: if it survives the next call, that call left the line rows alone as
    // well as the amount.
    db.exec(QStringLiteral("UPDATE tempSld SET TAXVALUE = NULL"));
    m->calcReturnTaxes();
    EXPECT_DOUBLE_EQ(m->header.returnAmt, 40);
    EXPECT_TRUE(value("SELECT TAXVALUE FROM tempSld").isNull());
}
