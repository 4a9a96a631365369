// The GST registers by day and by bill over the April month: stored figures,
// head columns, codes outside the heads, series filter, empty periods.
#include "gst/gst_registers.h"

#include "gst_april_fixture.h"

namespace {

using gst::RegisterKind;

// Runs the four register loaders, sale and purchase by day and by bill, over chosen periods and
// compares headings, rows and totals as exact text. The columns depend on the data: the tax heads
// come from the Tax table, and codes found on the lines but not among the heads add their own
// pairs. Tests therefore change the Tax rows or save further bills first, then load, and look
// columns up by heading where positions shift. The last tests check that the number of SQL
// statements stays the same for longer periods and how a mode text selects the register.
struct GstRegisters : GstAprilFixture {
    ReportGrid run(const ReportLoader& loader, const QDate& from, const QDate& upto,
                   const QString& series = QString()) {
        ReportCriteria c;
        c.from = from;
        c.upto = upto;
        c.filter = series;
        // An empty series, the default, asks for every series.
        return RunReportNow(loader, c, db);
    }
    // This name hides the fixture's own april(day), which is why the tests write
    // GstAprilFixture::april for a date.
    ReportGrid april(const ReportLoader& loader, const QString& series = QString()) {
        return run(loader, aprilFrom(), aprilUpto(), series);
    }
    // Starts at column 1 to leave out the hidden first column. A negative upto means through the
    // last column, whose number varies with the tax heads.
    static QStringList row(const ReportGrid& g, int r, int from = 1, int upto = -1) {
        QStringList cells;
        for (int c = from; c <= (upto < 0 ? g.colCount() - 1 : upto); ++c) cells << g.text(r, c);
        return cells;
    }
    static QStringList headings(const ReportGrid& g) { return row(g, 0); }
    // Leaves out the heading row but keeps the totals row, so the lists compared with it end with
    // the total's cell, often an empty one.
    static QStringList column(const ReportGrid& g, int c) {
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) out << g.text(r, c);
        return out;
    }
    static int col(const ReportGrid& g, const QString& heading) {
        // The text must match exactly: a head has two spaces before its rate, as in "Taxable  18
        // %", while a code outside the heads has one, as in "Taxable OLD5".
        for (int c = 0; c < g.colCount(); ++c)
            if (g.text(0, c) == heading) return c;
        return -1;
    }
    // A saved sale bill of one line with the figures its save stored.
    void storedSale(const char* billno, int day, const char* tax, double total, double taxable,
                    double cgst, double sgst) {
        header("Sale", billno, "S", GstAprilFixture::april(day), "R01", taxable + cgst + sgst);
        // Total and TaxValue are given separately, so a line can hold a price that includes tax,
        // such as 1180, beside its taxable 1000.
        db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, Acno, ICode, Qnty, "
                               "Total, Tax, TaxValue, CGSTAMT, SGSTAMT, COUNTERNO) "
                               "VALUES ('S', ?, 'S', ?, 'R01', 'I1', 1, ?, ?, ?, ?, ?, 'B')"),
                {QLatin1String(billno), SqlDateParam(GstAprilFixture::april(day)), total,
                 QLatin1String(tax), taxable, cgst, sgst});
    }
};

TEST_F(GstRegisters, DateWiseSaleByTheStoredFigures) {
    const ReportGrid g = april(gst::LoadDateWiseSaleGST);
    EXPECT_TRUE(g.column(0).hidden());
    // The 0 % head has a taxable column but no GST column. The other heads have a pair each.
    EXPECT_EQ(headings(g), (QStringList{"Date", "", "Taxable  0 %", "Taxable  5 %", "GST of  5 %",
                                        "Taxable  12 %", "GST of  12 %", "Taxable  18 %",
                                        "GST of  18 %", "Total"}));
    // Seven days with sales, then the totals.
    ASSERT_EQ(g.rowCount(), 9);
    EXPECT_EQ(column(g, 1), (QStringList{"05-Apr-2024", "10-Apr-2024", "12-Apr-2024", "15-Apr-2024",
                                         "20-Apr-2024", "25-Apr-2024", "28-Apr-2024", ""}));
    // The row's total is taxable and tax together: 200 + 1000 + 120 + 500 + 90 = 1910. It has a
    // leading space and no fixed decimals, unlike the cells before it.
    EXPECT_EQ(row(g, 1, 3), (QStringList{"200.00", "0.00", "0.00", "1000.00", "120.00", "500.00",
                                         "90.00", " 1910"}));
    EXPECT_EQ(row(g, 4, 3), (QStringList{"0.00", "238095.24", "11904.76", "0.00", "0.00", "0.00",
                                         "0.00", " 250000"}));
    // Adds up across as well as down: 300 + 768595.24 + 38429.76 + 3000 + 360 + 500 + 90 = 811275.
    EXPECT_EQ(row(g, 8, 1), (QStringList{"", "Total:", " 300", " 768595.24", " 38429.76", " 3000",
                                         " 360", " 500", " 90", " 811275"}));
    for (int c = 3; c <= 10; ++c) {
        EXPECT_TRUE(g.cell(8, c).bold) << c;
        EXPECT_EQ(g.cell(8, c).back, (CellColour{255, 100, 255})) << c;
    }
    // The colour starts at the figures, so the cell with the "Total:" label has none.
    EXPECT_FALSE(g.cell(8, 2).back.has_value());
}

TEST_F(GstRegisters, BillWiseSaleOneRowPerBill) {
    const ReportGrid g = april(gst::LoadBillWiseSaleGST);
    EXPECT_EQ(headings(g), (QStringList{"Billno", "Vdate", "Customer", "Bill Amt", "Taxable  0 %",
                                        "Taxable  5 %", "GST of  5 %", "Taxable  12 %",
                                        "GST of  12 %", "Taxable  18 %", "GST of  18 %", "Dr/CR",
                                        "Discount", "Inc Discount", "Round Off"}));
    ASSERT_EQ(g.rowCount(), 9);
    EXPECT_EQ(column(g, 1), (QStringList{"S000000001", "S000000002", "S000000003", "S000000004",
                                         "S000000005", "S000000006", "S000000007", ""}));
    EXPECT_EQ(row(g, 1), (QStringList{"S000000001", "05-Apr-2024", "RAJ TRADERS", "1910.00",
                                      "200.00", "0.00", "0.00", "1000.00", "120.00", "500.00",
                                      "90.00", "0.00", "0.00", "0.00", ""}));
    // The totals here have two decimals and no leading space, unlike those of the register by day.
    EXPECT_EQ(row(g, 8, 1, 4), (QStringList{"", "", "Total", "811275.00"}));
    // A bill without a round off shows a blank cell, yet the column's total is still written as
    // 0.00.
    EXPECT_EQ(g.text(8, 15), "0.00") << "Round Off totalled";
    EXPECT_EQ(g.text(8, 6), "768595.24");
}

TEST_F(GstRegisters, BillWisePurchaseBySeries) {
    // A bill header without lines, in a series of its own. It must be listed under its series even
    // though it adds nothing to the tax columns.
    header("Pur", "Q00001", "Q", GstAprilFixture::april(11), "R02", 55);
    db.exec(QStringLiteral(
        "UPDATE Pur SET DRCR = 1.5, DiscAmt = 20, Other = 7 WHERE Billno = 'P00003'"));
    // The party's CSTNo is what the register shows in the "ADHAR No" column.
    db.exec(QStringLiteral("UPDATE Head SET CSTNo = '1234 5678 9012' WHERE Acno = 'R02'"));

    // The small letter must find the bills of series P, and Q00001 must stay out.
    const ReportGrid p = april(gst::LoadBillWisePurGST, QStringLiteral("p"));
    EXPECT_EQ(headings(p), (QStringList{"Billno", "Vdate", "Customer", "Bill Amt", "Taxable  0 %",
                                        "Taxable  12 %", "GST of  12 %", "Dr/Cr", "Discount",
                                        "Other", "Round Off", "GSTIN No", "ADHAR No"}));
    ASSERT_EQ(column(p, 1), (QStringList{"P00001", "P00002", "P00003", ""}));
    EXPECT_EQ(row(p, 1),
              (QStringList{"P00001", "03-Apr-2024", "RAJ TRADERS", "1170.00", "50.00", "1000.00",
                           "120.00", "0.00", "0.00", "0.00", "", "27AAACR1234A1Z1", ""}));
    EXPECT_EQ(row(p, 3, 8),
              (QStringList{"1.50", "20.00", "7.00", "", "29AAACR5678B1Z2", "1234 5678 9012"}));
    // The bill amounts agree with the columns: 50 + 2700 + 324 = 3074. The party numbers have no
    // total and stay blank.
    EXPECT_EQ(row(p, 4, 3), (QStringList{"Total", "3074.00", "50.00", "2700.00", "324.00", "1.50",
                                         "20.00", "7.00", "0.00", "", ""}));

    // Every series when the box is empty.
    EXPECT_EQ(column(april(gst::LoadBillWisePurGST), 1),
              (QStringList{"P00001", "P00002", "P00003", "Q00001", ""}));
    EXPECT_EQ(column(april(gst::LoadBillWisePurGST, QStringLiteral("q")), 1),
              (QStringList{"Q00001", ""}));
}

TEST_F(GstRegisters, BothLayoutsShowWhatTheSavesStored) {
    // An inclusive price of 1180 at 18 % held as 1000 / 180 on its bill.
    storedSale("S000000011", 30, "S18%", 1180, 1000, 90, 90);
    // A purchase of 1000, 10 % off, lot discount 50 and 5 % off the bill: 805 / 96.60.
    header("Pur", "P00011", "P", GstAprilFixture::april(30), "R01", 901.6);
    // Of the 1000, 10 % off leaves 900; 5 % of that is 45, and the lot discount takes 50 more,
    // leaving 805. The line below stores that result, so a loader that applied the discounts again
    // would show less.
    db.exec(QStringLiteral("UPDATE Pur SET DiscRate = 5 WHERE Billno = 'P00011'"));
    // A code taxed on the MRP: the tax the purchase kept out stays out.
    db.exec(
        QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, OnMrp) "
                       "VALUES ('PM5', 'MRP 5', 'Purchase', 5, '1')"));
    // The second line stores 400 with no tax under a 5 % code. Working the tax out from the rate
    // would give 20 instead of the 0.00 expected below.
    db.exec(QStringLiteral(
                "INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, Acno, ICode, Qnty, Total, "
                "Disc, LotDisc, Tax, TaxValue, CGSTAMT, SGSTAMT) VALUES "
                "('P', 'P00011', 'P', ?, 'R01', 'I1', 10, 1000, 10, 50, 'P12%', 805, 48.3, 48.3), "
                "('P', 'P00011', 'P', ?, 'R01', 'I3', 4, 400, 0, 0, 'PM5', 400, 0, 0)"),
            {SqlDateParam(GstAprilFixture::april(30)), SqlDateParam(GstAprilFixture::april(30))});
    const QDate day = GstAprilFixture::april(30);

    const ReportGrid saleDays = run(gst::LoadDateWiseSaleGST, day, day);
    // Both ends of the period count, so a single day gives the headings, that day and the total.
    ASSERT_EQ(saleDays.rowCount(), 3);
    EXPECT_EQ(saleDays.text(1, col(saleDays, "Taxable  18 %")), "1000.00");
    EXPECT_EQ(saleDays.text(1, col(saleDays, "GST of  18 %")), "180.00");
    const ReportGrid saleBills = run(gst::LoadBillWiseSaleGST, day, day);
    EXPECT_EQ(saleBills.text(1, col(saleBills, "GST of  18 %")), "180.00");

    const ReportGrid purDays = run(gst::LoadDateWisePurGST, day, day);
    const ReportGrid purBills = run(gst::LoadBillWisePurGST, day, day);
    // The two layouts place the same heads in different columns, so each figure is found by its
    // heading and one set of checks serves both.
    for (const ReportGrid* g : {&purDays, &purBills}) {
        EXPECT_EQ(g->text(1, col(*g, "Taxable  12 %")), "805.00");
        EXPECT_EQ(g->text(1, col(*g, "GST of  12 %")), "96.60");
        EXPECT_EQ(g->text(1, col(*g, "Taxable  5 %")), "400.00");
        EXPECT_EQ(g->text(1, col(*g, "GST of  5 %")), "0.00");
    }
    // The day's total comes from the lines, 805 + 96.60 + 400 = 1301.6, and not from the bill
    // header, which holds 901.6.
    EXPECT_EQ(purDays.text(1, col(purDays, "Total")), " 1301.6");
}

TEST_F(GstRegisters, CodesOutsideTheHeadsFollowUnderTheirOwnCode) {
    // No Tax row, and a purchase code on a sale bill.
    storedSale("S000000012", 30, "OLD5", 100, 100, 2.5, 2.5);
    // P12% does have a Tax row, but one for purchases, so on the sale side it is treated like a
    // code without any.
    storedSale("S000000013", 30, "P12%", 50, 50, 3, 3);
    const ReportGrid days = april(gst::LoadDateWiseSaleGST);
    EXPECT_EQ(headings(days).mid(8), (QStringList{"GST of  18 %", "Taxable OLD5", "GST of OLD5",
                                                  "Taxable P12%", "GST of P12%", "Total"}));
    const int last = days.rowCount() - 1;
    // The added pairs count in the day's total: 100 + 5 + 50 + 6 = 161, which takes the month from
    // 811275 to 811436.
    EXPECT_EQ(row(days, last - 1, 1),
              (QStringList{"30-Apr-2024", "", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                           "0.00", "100.00", "5.00", "50.00", "6.00", " 161"}));
    EXPECT_EQ(days.text(last, col(days, "Total")), " 811436");

    const ReportGrid bills = april(gst::LoadBillWiseSaleGST);
    // By bill, the added pairs stand between the last head and the fixed columns, so Dr/CR and
    // what follows move four columns to the right.
    EXPECT_EQ(headings(bills).mid(10),
              (QStringList{"GST of  18 %", "Taxable OLD5", "GST of OLD5", "Taxable P12%",
                           "GST of P12%", "Dr/CR", "Discount", "Inc Discount", "Round Off"}));
    const int totals = bills.rowCount() - 1;
    EXPECT_EQ(row(bills, totals, 12, 15), (QStringList{"100.00", "5.00", "50.00", "6.00"}));
}

TEST_F(GstRegisters, TenHeadsGiveTwentyColumns) {
    db.exec(QStringLiteral("DELETE FROM Tax WHERE taxtype = 'Sale'"));
    // The codes run against the rates, T10 at 1.5 % down to T1 at 15 %, so columns sorted by code
    // would come out reversed. The type is written SALE to show that its letter case doesn't
    // matter.
    for (int rate = 1; rate <= 10; ++rate)
        db.exec(
            QStringLiteral(
                "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate) VALUES (?, ?, 'SALE', ?)"),
            {QStringLiteral("T%1").arg(11 - rate), QStringLiteral("rate %1").arg(rate),
             rate * 1.5});
    const ReportGrid bills = april(gst::LoadBillWiseSaleGST);
    const QStringList h = headings(bills);
    EXPECT_EQ(h.mid(4, 4),
              (QStringList{"Taxable  1.5 %", "GST of  1.5 %", "Taxable  3 %", "GST of  3 %"}));
    EXPECT_EQ(h.mid(22, 2), (QStringList{"Taxable  15 %", "GST of  15 %"}));
    // The April codes are no heads now: each follows with its pair.
    EXPECT_EQ(h.mid(24, 2), (QStringList{"Taxable S0%", "GST of S0%"}));
    // Four leading columns, ten heads with a pair each, the four April codes with a pair each and
    // four closing columns: 4 + 20 + 8 + 4 = 36.
    EXPECT_EQ(h.size(), 4 + 20 + 8 + 4);
    const ReportGrid days = april(gst::LoadDateWiseSaleGST);
    // Here three columns lead, the hidden one, the date and the unnamed one, and the total closes
    // the row: 3 + 20 + 8 + 1 = 32.
    EXPECT_EQ(days.colCount(), 3 + 20 + 8 + 1);
}

TEST_F(GstRegisters, EmptyPeriodsAndNoHeads) {
    const QDate may = QDate(2024, 5, 1);
    const ReportGrid days = run(gst::LoadDateWiseSaleGST, may, may.addDays(30));
    ASSERT_EQ(days.rowCount(), 2);
    // Without any lines the register by day totals to " 0", while the register by bill below
    // leaves its total cells blank.
    EXPECT_EQ(row(days, 1, 1),
              (QStringList{"", "Total:", " 0", " 0", " 0", " 0", " 0", " 0", " 0", " 0"}));
    const ReportGrid bills = run(gst::LoadBillWiseSaleGST, may, may.addDays(30));
    ASSERT_EQ(bills.rowCount(), 2);
    EXPECT_EQ(row(bills, 1, 3),
              (QStringList{"Total", "", "", "", "", "", "", "", "", "", "", "", ""}));
    // From later than Upto lists nothing.
    EXPECT_EQ(run(gst::LoadDateWisePurGST, aprilUpto(), aprilFrom()).rowCount(), 2);

    db.exec(QStringLiteral("DELETE FROM Tax"));
    // May has no lines, so no codes from bills can add columns either, and only the fixed ones are
    // left.
    const ReportGrid bare = run(gst::LoadDateWisePurGST, may, may);
    EXPECT_EQ(headings(bare), (QStringList{"Date", "", "Total"}));
    EXPECT_EQ(headings(run(gst::LoadBillWisePurGST, may, may)),
              (QStringList{"Billno", "Vdate", "Customer", "Bill Amt", "Dr/Cr", "Discount", "Other",
                           "Round Off", "GSTIN No", "ADHAR No"}));
}

TEST_F(GstRegisters, StatementsDoNotGrowWithDaysOrBills) {
    int statements = 0;
    // The observer is shared by all of Db and refers to a local counter, so it has to be removed
    // before this test returns.
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    QList<int> counts;
    // Each loader runs over one day, a month and a year. Counts 0 to 2 belong to the first loader
    // and 3 to 5 to the second.
    for (const ReportLoader& loader :
         {ReportLoader(gst::LoadDateWiseSaleGST), ReportLoader(gst::LoadBillWisePurGST)})
        for (const QDate& upto : {aprilFrom(), aprilUpto(), QDate(2025, 3, 31)}) {
            statements = 0;
            run(loader, aprilFrom(), upto);
            counts << statements;
        }
    Db::setStatementObserver({});
    // A query made per day or per bill would raise the count with the longer periods.
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[1], counts[2]);
    EXPECT_EQ(counts[3], counts[4]);
    EXPECT_EQ(counts[4], counts[5]);
}

// Spaces around the word and its letter case are ignored, but the whole word must match. Anything
// else, an empty text or "Sale2" included, means purchase.
TEST(GstRegisterKind, SaleInAnyLetterCase) {
    const struct {
        const char* mode;
        RegisterKind kind;
    } cases[] = {{"Sale", RegisterKind::Sale},         {"SALE", RegisterKind::Sale},
                 {" sale ", RegisterKind::Sale},       {"Purchase", RegisterKind::Purchase},
                 {"PURCHASE", RegisterKind::Purchase}, {"", RegisterKind::Purchase},
                 {"Sale2", RegisterKind::Purchase}};
    for (const auto& c : cases)
        EXPECT_EQ(gst::RegisterKindOf(QLatin1String(c.mode)), c.kind) << c.mode;
}

}  // namespace
