#include "posting/document_gst.h"

#include <gtest/gtest.h>

#include "common/nulls.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

struct DocumentGstTest : ::testing::Test {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Gst"), QStringLiteral("gst"),
                              schema::Store::Company);
    }
    void TearDown() override { db.close(); }
    void line(const QString& bill, const QVariant& taxValue, const QVariant& igst,
              const QVariant& cgst, const QVariant& sgst, const QVariant& taxAmt) {
        db.exec(QStringLiteral("INSERT INTO Sld (Billno, SR, Rec_Type, TaxValue, IGSTAMT, CGSTAMT, "
                               "SGSTAMT, TaxAmt) VALUES (?, 'S', 'S', CAST(? AS DOUBLE "
                               "PRECISION), CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE "
                               "PRECISION), CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE "
                               "PRECISION))"),
                {bill, taxValue, igst, cgst, sgst, taxAmt});
    }
    // Every figure of the bill's lines as text, Null as "-".
    QStringList figures(const QString& bill) {
        QStringList out;
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT TaxValue, IGSTAMT, CGSTAMT, SGSTAMT, TaxAmt FROM Sld "
                                    "WHERE Billno = ? ORDER BY id"),
                     {bill})) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("-") : QString::number(NullVal(v), 'g', 15));
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
};

}  // namespace

TEST_F(DocumentGstTest, LinesAreTakenToThePaisaAndSummed) {
    // 89.955 taxable with 6 % halves; 549 with 2.5 % halves and no own tax;
    // an interstate line; a line of another bill stays as it is.
    line("S1", 89.955, QVariant(), 5.3973, 5.3973, 10.7946);
    line("S1", 549, 0, 13.725, 13.725, QVariant());
    line("S1", 100.004, 18.00072, 0, 0, 18.00072);
    line("S2", 1.005, 0, 0.0251, 0.0251, 0.0502);
    const DocumentGst g = SettleDocumentGst(db, QStringLiteral("Billno = ? AND SR = ?"),
                                            {QStringLiteral("S1"), QStringLiteral("S")});
    EXPECT_EQ(g.lines, 3);
    EXPECT_DOUBLE_EQ(g.taxable, 738.96);
    EXPECT_DOUBLE_EQ(g.igst, 18);
    EXPECT_DOUBLE_EQ(g.cgst, 19.13);
    EXPECT_DOUBLE_EQ(g.sgst, 19.13);
    EXPECT_DOUBLE_EQ(g.tax(), 56.26);
    EXPECT_EQ(figures(QStringLiteral("S1")),
              QStringList({"89.96 - 5.4 5.4 10.8", "549 0 13.73 13.73 -", "100 18 0 0 18"}));
    EXPECT_EQ(figures(QStringLiteral("S2")), QStringList({"1.005 0 0.0251 0.0251 0.0502"}));
    // Settled lines read back the same sums, and settling again writes nothing new.
    const DocumentGst again = DocumentGstOf(db, QStringLiteral("Billno = ?"), {QStringLiteral("S1")});
    EXPECT_DOUBLE_EQ(again.taxable, g.taxable);
    EXPECT_DOUBLE_EQ(again.tax(), g.tax());
    EXPECT_DOUBLE_EQ(SettleDocumentGst(db, QStringLiteral("Billno = ?"), {QStringLiteral("S1")}).tax(),
                     g.tax());
    EXPECT_EQ(DocumentGstOf(db, QStringLiteral("Billno = ?"), {QStringLiteral("S9")}).lines, 0);
}

// A sale-side line's tax is its rate on its taxable value as rounded: 9 % of
// 1000.06 is 90.0054, so 90.01 where the unrounded 90.00495 would give 90.00.
// A line taxed on MRP (no taxable value) and a purchase keep their figures.
TEST_F(DocumentGstTest, SaleLinesTakeTheirRateOfTheRoundedTaxableValue) {
    line("S1", 1000.055, 0, 90.00495, 90.00495, 180.0099);
    line("S1", 0, 0, 4.125, 4.125, 8.25);
    line("P1", 1000.055, 0, 90.00495, 90.00495, 180.0099);
    db.exec(QStringLiteral("UPDATE Sld SET CGSTRATE = 9, SGSTRATE = 9, IGSTRATE = 0"));
    const DocumentGst g = SettleDocumentGst(db, QStringLiteral("Billno = ?"),
                                            {QStringLiteral("S1")}, LineGstRule::RateOfTaxable);
    EXPECT_EQ(figures(QStringLiteral("S1")),
              QStringList({"1000.06 0 90.01 90.01 180.02", "0 0 4.13 4.13 8.26"}));
    EXPECT_DOUBLE_EQ(g.cgst, 94.14);
    SettleDocumentGst(db, QStringLiteral("Billno = ?"), {QStringLiteral("P1")});
    EXPECT_EQ(figures(QStringLiteral("P1")), QStringList({"1000.06 0 90 90 180"}));
}

// A document's lines as read settle by the kinds asked, each kind summed on
// its own whatever its letter case; a line of another kind is left alone.
TEST_F(DocumentGstTest, LinesOfSeveralKindsSettleInOneReadWithSumsPerKind) {
    const auto kindOfLast = [&](const char* kind) {
        db.exec(QStringLiteral("UPDATE Sld SET Rec_Type = ? WHERE id = (SELECT MAX(id) FROM Sld)"),
                {QString::fromLatin1(kind)});
    };
    line("S1", 89.955, QVariant(), 5.3973, 5.3973, 10.7946);
    line("S1", 549, 0, 13.725, 13.725, QVariant());
    kindOfLast("l");
    line("S1", 100.004, 18.00072, 0, 0, 18.00072);
    kindOfLast("R");
    const QList<DocumentGst> g = SettleDocumentGstRows(
        db,
        db.rows(QStringLiteral("SELECT ") + kSettleGstColumns +
                    QStringLiteral(" FROM Sld WHERE Billno = ? AND SR = ? ORDER BY id"),
                {QStringLiteral("S1"), QStringLiteral("S")}),
        {QStringLiteral("S"), QStringLiteral("L")}, LineGstRule::AsWorkedOut);
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[0].lines, 1);
    EXPECT_DOUBLE_EQ(g[0].taxable, 89.96);
    EXPECT_DOUBLE_EQ(g[0].tax(), 10.8);
    EXPECT_EQ(g[1].lines, 1);
    EXPECT_DOUBLE_EQ(g[1].taxable, 549);
    EXPECT_DOUBLE_EQ(g[1].tax(), 27.46);
    EXPECT_EQ(figures(QStringLiteral("S1")),
              QStringList({"89.96 - 5.4 5.4 10.8", "549 0 13.73 13.73 -",
                           "100.004 18.00072 0 0 18.00072"}));
}
