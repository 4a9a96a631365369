// The HSN-wise lists over the April fixture, run as the screen runs them.
#include "gst/gst_hsn_lists.h"

#include "gst_april_fixture.h"

namespace {

struct HsnLists : GstAprilFixture {
    void TearDown() override { Db::setStatementObserver(nullptr); }

    static ReportCriteria hsnPeriod(const QDate& from, const QDate& upto) {
        ReportCriteria c;
        c.from = from;
        c.upto = upto;
        c.fromText = from.toString(QStringLiteral("dd/MM/yyyy"));
        c.uptoText = upto.toString(QStringLiteral("dd/MM/yyyy"));
        return c;
    }
    ReportGrid sales(const QDate& from = aprilFrom(), const QDate& upto = aprilUpto()) {
        return RunReportNow(gst::LoadHsnSaleList, hsnPeriod(from, upto), db);
    }
    ReportGrid purchases(const QDate& from = aprilFrom(), const QDate& upto = aprilUpto()) {
        return RunReportNow(gst::LoadHsnPurchaseList, hsnPeriod(from, upto), db);
    }
    // Columns 0..13 of a row, '|' between.
    static QString hsnRowText(const ReportGrid& g, int row) {
        QStringList cells;
        for (int c = 0; c < 14; ++c) cells << g.text(row, c);
        return cells.join(QLatin1Char('|'));
    }
    // The list rows, without headings and totals.
    static QStringList hsnBody(const ReportGrid& g) {
        QStringList out;
        for (int r = 1; r < g.rowCount() - 1; ++r) out << hsnRowText(g, r);
        return out;
    }
    static QString hsnTotals(const ReportGrid& g) { return hsnRowText(g, g.rowCount() - 1); }
};

TEST_F(HsnLists, SaleLinesPerBillAndHsnWithTheirParty) {
    const ReportGrid g = sales();
    EXPECT_EQ(hsnBody(g),
              (QStringList{
                  "27AAACR1234A1Z1|RAJ TRADERS|27-Maharashtra|S000000001|05-Apr-2024|0401|"
                  "200.00|0|0.00|0|0.00|0|0.00|",
                  // Two items of one code: their sums and the larger rates.
                  "27AAACR1234A1Z1|RAJ TRADERS|27-Maharashtra|S000000001|05-Apr-2024|6109|"
                  "1500.00|0|0.00|9|105.00|9|105.00|",
                  "29AAACR5678B1Z2|KAVERI STORES|29-Karnataka|S000000002|10-Apr-2024|6109|"
                  "2000.00|12|240.00|0|0.00|0|0.00|",
                  "|GUJ BUYER|24-Gujarat|S000000003|12-Apr-2024|6109|250000.00|5|12500.00|0|0.00|"
                  "0|0.00|",
                  // BAG has no code.
                  "|WALKIN LOCAL|27-Maharashtra|S000000004|15-Apr-2024||238095.24|0|0.00|2.5|"
                  "5952.38|2.5|5952.38|",
                  "|WALKIN LOCAL|27-Maharashtra|S000000005|20-Apr-2024|6109|400.00|0|0.00|2.5|"
                  "10.00|2.5|10.00|",
                  "|NEW SHOP|27-Maharashtra|S000000006|25-Apr-2024|0401|100.00|0|0.00|0|0.00|0|"
                  "0.00|",
                  "|NEW SHOP|27-Maharashtra|S000000006|25-Apr-2024|6109|100.00|0|0.00|2.5|2.50|2.5|"
                  "2.50|",
                  "|WALKIN LOCAL|27-Maharashtra|S000000007|28-Apr-2024|6109|280000.00|0|0.00|2.5|"
                  "7000.00|2.5|7000.00|",
              }));
    EXPECT_EQ(hsnTotals(g), "||||Total||772395.24||12740.00||13069.88||13069.88|");
    // Amounts keep their numbers.
    EXPECT_EQ(g.cell(2, 6).value, 1500.0);
    EXPECT_NEAR(g.cell(g.rowCount() - 1, 12).value.value_or(0), 13069.88, 1e-6);
}

TEST_F(HsnLists, TheGridsShape) {
    for (const ReportGrid& g : {sales(), purchases()}) {
        EXPECT_EQ(g.colCount(), 14);
        EXPECT_EQ(hsnRowText(g, 0),
                  "GSTIN/ UIN|Customer Name|SateCode|Invoice No.|Date.|HSN/SAC|Taxable Value|"
                  "IGST(%)|IGST Amt|SGST(%)|SGST Amt|CGST(%)|CGST Amt|");
        const int widths[] = {2000, 4000, 1500, 1200, 1200, 1500, 1500,
                              1200, 1500, 1200, 1500, 1200, 1500};
        for (int c = 0; c < 13; ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(g.column(c).width, widths[c]);
            EXPECT_EQ(g.column(c).align, c == 1 || c == 5 ? CellAlign::Left : CellAlign::Default);
        }
        const int totals = g.rowCount() - 1;
        EXPECT_FALSE(g.cell(totals, 0).bold);
        for (int c = 1; c <= 13; ++c) {
            SCOPED_TRACE(c);
            EXPECT_TRUE(g.cell(totals, c).bold);
            EXPECT_EQ(g.cell(totals, c).back, (CellColour{255, 100, 100}));
        }
        EXPECT_FALSE(g.cell(1, 6).bold);
    }
}

TEST_F(HsnLists, OddLinesOfASavedBill) {
    item("I5", "TROUSER", QStringLiteral("6203"));
    db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt) VALUES "
                           "('S000000009', 'S', ?, 'X99', 'CASH PARTY', 300)"),
            {SqlDateParam(april(30))});
    const GstAprilLine lines[] = {
        {"I4", "NOS", 1, "S5%", 100, 0, 2.5, 2.5},  // item without a code
        {"I9", "NOS", 1, "S5%", 100, 0, 2.5, 2.5},  // no Product row at all
        {"I1", "PCS", 1, "S5%", 33.335, 0, 0, 0},  {"I3", "LTR", 1, "S5%", 33.335, 0, 0, 0},
        {"I5", "PCS", 1, "S5%", 33.335, 0, 0, 0},
    };
    for (const GstAprilLine& l : lines)
        line("S", "S000000009", "S", april(30), "X99", l, QStringLiteral("B"), QVariant());
    // Typed at a counter under saved bills, never saved.
    line("S", "S000000009", "S", april(30), "X99", {"I1", "PCS", 1, "S5%", 500, 0, 12.5, 12.5},
         QStringLiteral("1"), QVariant());
    line("S", "S000000001", "S", april(5), "R01", {"I1", "PCS", 1, "S12%", 500, 0, 30, 30},
         QStringLiteral("2"), QVariant());

    const ReportGrid g = sales(april(5), april(30));
    const QStringList body = hsnBody(g);
    ASSERT_EQ(body.size(), 13);
    EXPECT_EQ(body[1].section(QLatin1Char('|'), 5, 6), "6109|1500.00");
    // A party without a Head row: no GSTIN, name or state; both uncoded items in one row.
    EXPECT_EQ(body[9], "|||S000000009|30-Apr-2024||200.00|0|0.00|2.5|5.00|2.5|5.00|");
    for (int r = 10; r <= 12; ++r) EXPECT_EQ(body[r].section(QLatin1Char('|'), 6, 6), "33.34") << r;
    // The total is of the figures, not of the shown cells (which add to 100.02).
    EXPECT_EQ(hsnTotals(g).section(QLatin1Char('|'), 6, 6), "772695.25");
}

TEST_F(HsnLists, PurchaseLinesByTheirOwnDate) {
    const ReportGrid g = purchases();
    // P00002 was entered on 2 April for a March bill; the return R00001 is not listed.
    EXPECT_EQ(hsnBody(g),
              (QStringList{
                  "27AAACR1234A1Z1|RAJ TRADERS|27-Maharashtra|P00001|03-Apr-2024|0401|50.00|0|"
                  "0.00|0|0.00|0|0.00|",
                  "27AAACR1234A1Z1|RAJ TRADERS|27-Maharashtra|P00001|03-Apr-2024|6109|1000.00|0|"
                  "0.00|6|60.00|6|60.00|",
                  "27AAACR1234A1Z1|RAJ TRADERS|27-Maharashtra|P00002|02-Apr-2024|6109|700.00|0|"
                  "0.00|6|42.00|6|42.00|",
                  "29AAACR5678B1Z2|KAVERI STORES|29-Karnataka|P00003|08-Apr-2024|6109|1000.00|12|"
                  "120.00|0|0.00|0|0.00|",
              }));
    EXPECT_EQ(hsnTotals(g), "||||Total||2750.00||120.00||102.00||102.00|");
    EXPECT_EQ(hsnBody(purchases(april(3), april(3))).size(), 2);
}

TEST_F(HsnLists, AnEmptyPeriodGivesTitlesAndABareTotalsRow) {
    for (const ReportGrid& g : {sales(april(30), april(1)), purchases(april(30), april(1)),
                                sales(QDate(2024, 5, 1), QDate(2024, 5, 31))}) {
        ASSERT_EQ(g.rowCount(), 2);
        EXPECT_EQ(g.heading(0), "GSTIN/ UIN");
        EXPECT_EQ(hsnTotals(g), "||||Total|||||||||");
        EXPECT_TRUE(g.cell(1, 13).bold);
    }
}

TEST_F(HsnLists, OneStatementPerList) {
    QStringList seen;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) seen << sql;
    });
    for (const bool sale : {true, false}) {
        seen.clear();
        const ReportGrid g = sale ? sales() : purchases();
        SCOPED_TRACE(sale);
        EXPECT_GT(g.rowCount(), 3);
        EXPECT_EQ(seen.size(), 1) << seen.join("\n").toStdString();
    }
}

}  // namespace
