// The sale order's GST and totals, and the tax columns its lines keep.
#include "sale_order_fixture.h"

namespace {

// Adds two items for the edge cases: Z001 has a zero-rate code, so its bill is just the rate, and
// N001 has a code with no Tax row.
struct SaleOrderTotalsTest : SaleOrderFixture {
    void SetUp() override {
        SaleOrderFixture::SetUp();
        item("Z001", "LOOSE RICE", "S0%", 0);
        item("N001", "NO CODE", "NOTAX", 0);
    }
    // The column name is joined into the SQL because an identifier can't be bound; the item code
    // is. It reads one value, so a test that adds the same item again empties Sld first.
    double line(const QString& column, const QString& icode) {
        return value(QStringLiteral("SELECT ") + column +
                         QStringLiteral(" FROM Sld WHERE ICode = ?"),
                     {icode})
            .toDouble();
    }
};

}  // namespace

TEST_F(SaleOrderTotalsTest, ALocalLineWithItsOwnDiscount) {
    auto e = entry();
    // Set before the line is added, because the totals read below are those the add leaves in
    // e->totals: 235 less 100 gives the due of 135.
    e->header.advance = 100;
    ASSERT_TRUE(addLine(*e, "A001", "2", "105", "B1", "", "5").written);
    const BillTotals& t = e->totals.bill;
    // 2 x 105 = 210, less 5 % (10.5) = 199.5; 18 % of that is 35.91, and 235.41 rounds to 235,
    // leaving a round-off of -0.41. The halves of 17.955 are not rounded to the paisa here.
    EXPECT_NEAR(t.subTotal, 210, 1e-9);
    EXPECT_NEAR(t.discAmt, 10.5, 1e-9);
    EXPECT_NEAR(t.taxAmt, 35.91, 1e-9);
    EXPECT_NEAR(t.sgst, 17.955, 1e-9);
    EXPECT_NEAR(t.cgst, 17.955, 1e-9);
    EXPECT_EQ(t.igst, 0);
    EXPECT_EQ(t.billAmt, 235);
    EXPECT_NEAR(t.roundOff, -0.41, 1e-9);
    EXPECT_NEAR(t.due, 135, 1e-9);
    EXPECT_NEAR(line("NetSRate", "A001"), 99.75, 1e-9);
    EXPECT_NEAR(line("NetSAmt", "A001"), 199.5, 1e-9);
    EXPECT_NEAR(line("TaxValue", "A001"), 199.5, 1e-9);
    EXPECT_NEAR(line("TaxAmt", "A001"), 35.91, 1e-9);
    EXPECT_EQ(line("SGSTRATE", "A001"), 9);
    EXPECT_EQ(line("CGSTRATE", "A001"), 9);
    EXPECT_EQ(line("IGSTRATE", "A001"), 0);
}

TEST_F(SaleOrderTotalsTest, TheCustomerKindChoosesTheSplit) {
    struct Case {
        QString kind;
        bool local;
    };
    // "LOCAL" and "local " must match in spite of case and the trailing space; "Interstate" puts
    // the whole 18 % in IGST.
    for (const Case& c : {Case{"Interstate", false}, Case{"LOCAL", true}, Case{"local ", true}}) {
        db.exec("DELETE FROM Sld");
        auto e = entry();
        e->header.customerType = c.kind;
        ASSERT_TRUE(addLine(*e, "A001", "2", "105", "B1", "", "5").written);
        const BillTotals& t = e->totals.bill;
        EXPECT_NEAR(c.local ? t.sgst + t.cgst : t.igst, 35.91, 1e-9) << c.kind.toStdString();
        EXPECT_NEAR(c.local ? t.igst : t.sgst + t.cgst, 0, 1e-12) << c.kind.toStdString();
        EXPECT_EQ(t.billAmt, 235);
        EXPECT_EQ(line("IGSTRATE", "A001"), c.local ? 0 : 18);
        EXPECT_EQ(line("SGSTRATE", "A001"), c.local ? 9 : 0);
        EXPECT_NEAR(line("IGSTAMT", "A001"), c.local ? 0 : 35.91, 1e-9);
    }
}

TEST_F(SaleOrderTotalsTest, DocumentDiscountAndRounding) {
    auto e = entry();
    e->header.discRate = 10;
    ASSERT_TRUE(addLine(*e, "A003", "10", "100", "", "", "5").written);
    BillTotals t = e->totals.bill;
    // The taxable value takes the 10 % off the line's 950, giving 855, while discAmt takes it off
    // the gross 1000: 50 + 100 = 150. The bill is 1000 - 150 + 153.9 = 1003.9, rounded to 1004.
    EXPECT_NEAR(line("TaxValue", "A003"), 855, 1e-9);
    EXPECT_NEAR(t.taxAmt, 153.9, 1e-9);
    EXPECT_NEAR(t.discAmt, 150, 1e-9);
    EXPECT_EQ(t.billAmt, 1004);
    EXPECT_NEAR(t.roundOff, 0.10, 1e-9);
    // Changing the setting recomputes nothing by itself, and t is a copy, so the totals are
    // calculated and read again.
    e->settings.roundf = 0;
    t = e->calcDocumentTaxes().bill;
    EXPECT_NEAR(t.billAmt, 1003.9, 1e-9);
    EXPECT_EQ(t.roundOff, 0);
    // 95 rupees off the lines' 950 is 10 %.
    e->header.discRate = 0;
    EXPECT_FALSE(e->discountFromRupees(95));
    EXPECT_NEAR(e->header.discRate, 10, 1e-9);
}

TEST_F(SaleOrderTotalsTest, IncludedAndMrpTax) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "I001", "1", "119").written);
    BillTotals t = e->totals.bill;
    // The tax is already inside the price: 119 x 18 / 118 = 18.1525, so the bill stays at 119.
    EXPECT_NEAR(t.included, 18.1525423728814, 1e-9);
    EXPECT_NEAR(t.taxAmt, 18.1525423728814, 1e-9);
    EXPECT_EQ(t.billAmt, 119);
    EXPECT_NEAR(t.roundOff, 0, 1e-9);

    db.exec("DELETE FROM Sld");
    ASSERT_TRUE(addLine(*e, "M001", "2", "40", "T1").written);
    t = e->totals.bill;
    EXPECT_NEAR(t.taxAmt, 12, 1e-9);
    // MRP tax is added to the bill (80 + 12 = 92) but stays out of the three GST columns, in the
    // totals and on the line.
    EXPECT_EQ(t.sgst + t.cgst + t.igst, 0);
    EXPECT_EQ(t.billAmt, 92);
    EXPECT_EQ(line("SGSTAMT", "M001") + line("CGSTAMT", "M001") + line("IGSTAMT", "M001"), 0);
    // Without its batch the MRP counts as 0.
    db.exec("UPDATE Sld SET Bhno = 'GONE'");
    EXPECT_EQ(e->calcDocumentTaxes().bill.taxAmt, 0);
}

TEST_F(SaleOrderTotalsTest, HalvesGoToTheEvenRupeeAndOddCasesCount) {
    struct Case {
        QString rate;
        double net;
    };
    // Z001 bears no tax, so the net is the rate alone and shows the rounding: 100.5 goes down to
    // 100 and 101.5 up to 102.
    for (const Case& c : {Case{"100.5", 100}, Case{"101.5", 102}}) {
        db.exec("DELETE FROM Sld");
        auto e = entry();
        ASSERT_TRUE(addLine(*e, "Z001", "1", c.rate).written);
        EXPECT_EQ(e->totals.bill.billAmt, c.net) << c.rate.toStdString();
    }
    // No lines: the added charge alone.
    db.exec("DELETE FROM Sld");
    auto e = entry();
    e->header.addCharge = 50;
    e->header.advance = 20;
    // No add has run on this entry, so the totals are calculated directly: 50 less the advance of
    // 20 leaves 30 due.
    const BillTotals t = e->calcDocumentTaxes().bill;
    EXPECT_FALSE(t.anyLine);
    EXPECT_EQ(t.billAmt, 50);
    EXPECT_EQ(t.due, 30);
    // A code without a Tax row counts without tax instead of stopping the totals.
    e->header.addCharge = 0;
    e->header.advance = 0;
    ASSERT_TRUE(addLine(*e, "N001", "1", "100").written);
    EXPECT_EQ(e->totals.bill.billAmt, 100);
    EXPECT_EQ(line("TaxAmt", "N001"), 0);
    EXPECT_EQ(line("TaxValue", "N001"), 100);
}
