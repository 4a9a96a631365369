// The GST final summary over the April fixture.
#include "gst/gst_final_summary.h"

#include "gst/tax_recompute.h"
#include "gst_april_fixture.h"

namespace {

struct FinalSummary : GstAprilFixture {
    ReportGrid load(const QDate& from, const QDate& upto) {
        RecalcAllTax(db);
        return RunReportNow(gst::LoadFinalVATReport, NamedPeriodCriteria(QString(), from, upto),
                            db);
    }
    // "name|taxable|gst" of each row below the headings, the spare row left out.
    static QStringList rows(const ReportGrid& g) {
        QStringList out;
        for (int r = 1; r < g.spareRow(); ++r)
            out << g.text(r, 1) + QLatin1Char('|') + g.text(r, 2) + QLatin1Char('|') + g.text(r, 3);
        return out;
    }
    static int rowOf(const ReportGrid& g, const QString& col1, const QString& col2 = QString()) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.text(r, 1) == col1 && (col2.isNull() || g.text(r, 2) == col2)) return r;
        return -1;
    }
};

const QString kFinalSummaryPeriod = QStringLiteral("01/04/2024-30/04/2024)");

QStringList finalSummaryApril(const QStringList& saleRows, const QString& saleTotal,
                              const QString& finalTotal) {
    const QString p = kFinalSummaryPeriod;
    QStringList out{"|Purchase (" + p + "|",
                    "GST 0% Purchase|50.00|0.00",
                    "GST 12% Purchase|2700.00|324.00",
                    "Total :|2750.00|324.00",
                    "||",
                    "|Purchase Return (" + p + "|",
                    "GST 0% Purchase|0.00|0.00",
                    "GST 12% Purchase|100.00|12.00",
                    "Total :|100.00|12.00",
                    "||",
                    "|Sale  (" + p + "|"};
    out << saleRows << "Total :|" + saleTotal << "||"
        << "|Sale Return  (" + p + "|"
        << "GST 0% Sale|0.00|0.00"
        << "GST 5% Sale|0.00|0.00"
        << "GST 12% Sale|100.00|12.00"
        << "GST 18% Sale|0.00|0.00"
        << "Total :|100.00|12.00"
        << "|Final GSTR 3B summary (" + p + "|"
        << "Total Purchase|2750.00|324.00"
        << "Total Purchase Return|100.00|12.00"
        << "Total Sale|" + saleTotal << "Total Sale Return|100.00|12.00"
        << "Final Total |" + finalTotal;
    return out;
}

const QStringList kFinalSummarySaleHeads = {
    "GST 0% Sale|300.00|0.00", "GST 5% Sale|768595.24|38429.76", "GST 12% Sale|3000.00|360.00",
    "GST 18% Sale|500.00|90.00"};

}  // namespace

TEST_F(FinalSummary, AprilSectionsTotalsAndTheirLooks) {
    const ReportGrid g = load(aprilFrom(), aprilUpto());
    EXPECT_EQ(rows(g), finalSummaryApril(kFinalSummarySaleHeads, "772395.24|38879.76",
                                         "769645.24|38555.76"));
    EXPECT_EQ(g.colCount(), 5);
    EXPECT_EQ(g.heading(1), "GST HEAD");
    EXPECT_EQ(g.heading(2), "Taxable Values");
    EXPECT_EQ(g.heading(3), "GST Amt");
    EXPECT_TRUE(g.column(0).hidden());
    EXPECT_EQ(g.column(1).width, 4050);
    EXPECT_EQ(g.column(3).width, 4000);

    const struct {
        const char* what;
        int row, col;
        bool bold, italic;
        double size;
        CellColour back;
    } looks[] = {
        {"section title", 1, 2, true, false, 10, {100, 255, 255}},
        {"total label", rowOf(g, "Total :"), 1, true, false, 0, {255, 100, 255}},
        {"total's last column", rowOf(g, "Total :"), 4, true, false, 0, {255, 100, 255}},
        {"final block title",
         rowOf(g, QString(), "Final GSTR 3B summary (" + kFinalSummaryPeriod),
         2,
         true,
         false,
         9,
         {255, 255, 100}},
        {"final total", rowOf(g, "Final Total "), 3, true, true, 11, {255, 100, 100}},
    };
    for (const auto& l : looks) {
        const ReportCell& c = g.cell(l.row, l.col);
        EXPECT_EQ(c.bold, l.bold) << l.what;
        EXPECT_EQ(c.italic, l.italic) << l.what;
        EXPECT_EQ(c.fontSize, l.size) << l.what;
        EXPECT_EQ(c.back, std::optional<CellColour>(l.back)) << l.what;
    }
    EXPECT_EQ(g.cell(1, 2).align, CellAlign::Centre);
    // Head rows keep the grid's looks.
    EXPECT_FALSE(g.cell(2, 1).bold);
    EXPECT_FALSE(g.cell(2, 1).back);
}

TEST_F(FinalSummary, CodesOutsideTheHeadsAndANegativeNet) {
    // A sale line of a code without a Tax row.
    saleBill("S000000009", 30, "C01", 105, {{"I1", "PCS", 1, "OLD5", 100, 0, 2.5, 2.5}});
    // A large purchase turns the net negative.
    purchase("P00009", april(30), april(30), "BIG-1", "R02", 120000,
             {{"I2", "PCS", 1000, "P12%", 1000000, 120000, 0, 0}});
    QStringList sales = kFinalSummarySaleHeads;
    sales << "OLD5|100.00|5.00";
    QStringList want = finalSummaryApril(sales, "772495.24|38884.76", "-230254.76|-81439.24");
    want[2] = "GST 12% Purchase|1002700.00|120324.00";
    want[3] = "Total :|1002750.00|120324.00";
    want[want.indexOf("Total Purchase|2750.00|324.00")] = "Total Purchase|1002750.00|120324.00";
    EXPECT_EQ(rows(load(aprilFrom(), aprilUpto())), want);

    // Without purchase heads the purchase lines stand under their codes.
    db.exec(QStringLiteral("DELETE FROM Tax WHERE taxtype = 'Purchase'"));
    const QStringList noHeads = rows(load(aprilFrom(), aprilUpto()));
    EXPECT_EQ(noHeads.mid(1, 3), (QStringList{"P0%|50.00|0.00", "P12%|1002700.00|120324.00",
                                              "Total :|1002750.00|120324.00"}));
    EXPECT_EQ(noHeads.mid(5, 3), (QStringList{"|Purchase Return (" + kFinalSummaryPeriod + "|",
                                              "P12%|100.00|12.00", "Total :|100.00|12.00"}));
}

TEST_F(FinalSummary, PeriodEnds) {
    // From after Upto: every head and total 0.00.
    for (const QString& r : rows(load(aprilUpto(), aprilFrom()))) {
        const QStringList cells = r.split(QLatin1Char('|'));
        if (!cells[0].isEmpty()) {
            EXPECT_EQ(cells.mid(1), (QStringList{"0.00", "0.00"})) << qPrintable(r);
        }
    }
    // A line dated on either end counts: 05-Apr holds S000000001 and 28-Apr S000000007.
    const ReportGrid five = load(april(5), april(5));
    EXPECT_EQ(five.text(rowOf(five, "Total Sale"), 2), "1700.00");
    const ReportGrid ends = load(april(5), april(28));
    EXPECT_EQ(ends.text(rowOf(ends, "GST 5% Sale"), 2), "768595.24");
}

TEST_F(FinalSummary, TheRecomputeLeavesEverySavedLineAsItIs) {
    // Saved lines whose own tax was never kept: their split stands, and so
    // does the missing TaxAmt.
    const QString lines = QStringLiteral(
        "SELECT id, TaxValue, TaxAmt, IGSTRATE, IGSTAMT, CGSTRATE, CGSTAMT, SGSTRATE, SGSTAMT, "
        "NetSRate, NetSAmt FROM Sld ORDER BY id");
    db.exec(QStringLiteral("UPDATE Sld SET TaxAmt = NULL"));
    const QList<QVariantList> before = db.rows(lines);
    RecalcAllTax(db);
    EXPECT_EQ(db.rows(lines), before);
}

TEST_F(FinalSummary, ALineOfTheOtherTypesCodeStandsUnderItsCode) {
    header("SalR", "L0000002", "L", april(23), "R01", 56);
    line("L", "L0000002", "L", april(23), "R01", {"I1", "PCS", 1, "P12%", 50, 0, 3, 3},
         QStringLiteral("B"), QVariant());
    const QStringList r = rows(load(aprilFrom(), aprilUpto()));
    const int title = r.indexOf("|Sale Return  (" + kFinalSummaryPeriod + "|");
    ASSERT_GE(title, 0);
    EXPECT_EQ(
        r.mid(title + 1, 6),
        (QStringList{"GST 0% Sale|0.00|0.00", "GST 5% Sale|0.00|0.00", "GST 12% Sale|100.00|12.00",
                     "GST 18% Sale|0.00|0.00", "P12%|50.00|6.00", "Total :|150.00|18.00"}));
}
