// The rule every GST report reads a line's figures by.
#include "gst/gst_lines.h"

#include "gst_april_fixture.h"

namespace {

struct GstLines : GstAprilFixture {
    // "billno icode registered interstate known zero taxable tax" per line.
    QStringList lines(gst::GstDocs docs, const QDate& from, const QDate& upto,
                      gst::GstPeriodOn on = gst::GstPeriodOn::LineDate) {
        const SqlPart f = gst::GstLinesFrom(docs, from, upto, on);
        QStringList out;
        for (const QVariantList& r : db.rows(
                 QStringLiteral("SELECT l.Billno, l.ICode, %1, %2, %3, %4, %5, %6 ")
                         .arg(gst::GstRegisteredSql(), gst::GstInterStateSql(),
                              gst::GstKnownCodeSql(), gst::GstZeroRatedSql(),
                              gst::GstTaxableSql(), gst::GstTotalTaxSql()) +
                     f.sql + QStringLiteral(" ORDER BY l.Billno, l.ICode, l.Tax"),
                 f.params)) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << r[c].toString();
            cells << QString::number(r[6].toDouble(), 'f', 2) << QString::number(r[7].toDouble(), 'f', 2);
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }
};

TEST_F(GstLines, SavedLinesOnlyWithTheirPartyAndCode) {
    // Unknown codes, Null figures and a party without a Head row.
    db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate) VALUES "
                           "('O''5%', 'odd', 'Sale', 5)"));
    db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt) VALUES "
                           "('S000000009', 'S', ?, 'X99', 50)"),
            {SqlDateParam(april(30))});
    db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, Acno, ICode, Tax, "
                           "TaxValue, COUNTERNO) VALUES ('S', 'S000000009', 'S', ?, 'X99', 'I9', "
                           "'O''5%', 40, 'B'), ('S', 'S000000009', 'S', ?, 'X99', 'I9', 'ZZ', "
                           "NULL, 'B')"),
            {SqlDateParam(april(30)), SqlDateParam(april(30))});
    EXPECT_EQ(lines(gst::GstDocs::Sales, aprilFrom(), aprilUpto()),
              (QStringList{"S000000001 I1 1 0 1 0 1000.00 120.00",
                           "S000000001 I2 1 0 1 0 500.00 90.00",
                           "S000000001 I3 1 0 1 1 200.00 0.00",
                           "S000000002 I1 1 1 1 0 2000.00 240.00",
                           "S000000003 I2 0 1 1 0 250000.00 12500.00",
                           "S000000004 I4 0 0 1 0 238095.24 11904.76",
                           "S000000005 I1 0 0 1 0 400.00 20.00",
                           "S000000006 I1 0 0 1 0 100.00 5.00",
                           "S000000006 I3 0 0 1 1 100.00 0.00",
                           "S000000007 I2 0 0 1 0 280000.00 14000.00",
                           "S000000009 I9 0 0 1 0 40.00 0.00",
                           "S000000009 I9 0 0 0 0 0.00 0.00"}));
    // Both ends of the period count.
    EXPECT_EQ(lines(gst::GstDocs::Sales, april(5), april(5)).size(), 3);
    EXPECT_EQ(lines(gst::GstDocs::Sales, april(6), april(9)), QStringList());
}

TEST_F(GstLines, ReturnsAndPurchasesByTheirOwnHeaders) {
    EXPECT_EQ(lines(gst::GstDocs::CreditNotes, aprilFrom(), aprilUpto()),
              QStringList{"L0000001 I1 1 0 1 0 100.00 12.00"});
    EXPECT_EQ(lines(gst::GstDocs::DebitNotes, aprilFrom(), aprilUpto()),
              QStringList{"R00001 I1 1 0 1 0 100.00 12.00"});
    // Entered in April for a March bill: in April by entry, in March by the bill.
    EXPECT_EQ(lines(gst::GstDocs::Purchases, aprilFrom(), aprilUpto()).size(), 4);
    EXPECT_EQ(lines(gst::GstDocs::Purchases, aprilFrom(), aprilUpto(),
                    gst::GstPeriodOn::SupplierBillDate),
              (QStringList{"P00001 I1 1 0 1 0 1000.00 120.00", "P00001 I3 1 0 1 1 50.00 0.00",
                           "P00003 I1 1 1 1 0 1000.00 120.00"}));
    EXPECT_EQ(lines(gst::GstDocs::Purchases, QDate(2024, 3, 1), QDate(2024, 3, 31),
                    gst::GstPeriodOn::SupplierBillDate),
              QStringList{"P00002 I2 1 0 1 0 700.00 84.00"});
    // A purchase line still open at a workstation does not count.
    db.exec(QStringLiteral("UPDATE Sld SET ComputerName = 'TILL2' WHERE Billno = 'P00003'"));
    EXPECT_EQ(lines(gst::GstDocs::Purchases, aprilFrom(), aprilUpto(),
                    gst::GstPeriodOn::SupplierBillDate)
                  .size(),
              2);
}

}  // namespace
