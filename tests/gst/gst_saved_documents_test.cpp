// The GST line rule over documents saved through each save the program has,
// with lines still being typed beside them that must not count: every saved
// line comes out with the taxable value and tax its save stored.
#include <gtest/gtest.h>

#include "../billing/billing_fixture.h"
#include "../purchase/debit_note_fixture.h"
#include "../sales/sale_return_fixture.h"
#include "billing/alternate_bill_save.h"
#include "billing/touch_bill.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "gst/gst_lines.h"
#include "purchase/pur_return_voucher.h"

namespace {

// "Billno ICode taxable tax" of a kind's lines over any date, in that order.
QStringList SavesGstLines(const Db& db, gst::GstDocs docs) {
    const SqlPart f = gst::GstLinesFrom(docs, QDate(2000, 1, 1), QDate(2099, 12, 31));
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT l.Billno, l.ICode, %1, %2 ")
                         .arg(gst::GstTaxableSql(), gst::GstTotalTaxSql()) +
                     f.sql + QStringLiteral(" ORDER BY l.Billno, l.ICode"),
                 f.params))
        out << QStringList{NullText(r[0]), NullText(r[1]),
                           FormatNumber(NullVal(r[2]), QStringLiteral("#0.00")),
                           FormatNumber(NullVal(r[3]), QStringLiteral("#0.00"))}
                   .join(QLatin1Char(' '));
    return out;
}

struct SavesGstBills : BillSaveFixture {
    void SetUp() override {
        BillSaveFixture::SetUp();
        tax("S5%", 5);
        tax("P12%", 12);
        item("A1", "SHIRT", "S5%", 100);
        item("B2", "CAP", "S5%", 50);
        batch("A1", "B1", "8901", 50);
        batch("B2", "C1", "8902", 50);
        db.exec("UPDATE Product SET Prate = 80, PTax = 'P12%'");
        db.exec("INSERT INTO Head (Acno, AcName, CType) VALUES ('V1', 'VENDOR ONE', 'Local')");
    }
    static void priceBill(SaleBillModel& x) {
        const BillTotals t = x.calcBillTaxes();
        x.header.billAmt = FormatNumber(t.billAmt, QStringLiteral("#0.00"));
        x.header.cash = RoundHalfAway(t.billAmt, 2);
    }
    std::unique_ptr<AlternateBillModel> alternate(const QString& billNo) {
        auto x = std::make_unique<AlternateBillModel>(db, QStringLiteral("TILL-4"));
        x->header.billNo = billNo;
        x->header.dateText = QStringLiteral("13/12/2026");
        x->header.billingRate = QStringLiteral("SRate");
        return x;
    }
    static void altLine(AlternateBillModel& x, const QString& code, const QString& bhno,
                        double qty) {
        x.line.icode = code;
        x.line.bhno = bhno;
        x.line.qty = qty;
        x.line.rate = 100;
        x.line.tax = QStringLiteral("S5%");
        ASSERT_TRUE(x.add().written);
        x.calcBillTotals();
    }
};

TEST_F(SavesGstBills, OnlySavedBillsAndTheVendorsPurchaseCount) {
    // The standard screen with the vendor's purchase; another till types a
    // line under the same number, and this till the next bill's.
    auto other = model(QStringLiteral("TILL-2"));
    ASSERT_TRUE(addLine(*other, "B2", 3, 50, "C1").written);
    m->settings.autoPurchase = 1;
    m->header.vendor = QStringLiteral("V1");
    ASSERT_TRUE(addLine(*m, "A1", 2, 100, "B1").written);
    ASSERT_TRUE(addLine(*m, "B2", 1, 50, "C1").written);
    priceBill(*m);
    const SaveOutcome saved = m->save(ctx());
    ASSERT_TRUE(saved.saved) << (saved.refusal ? saved.refusal->text.toStdString() : "");
    ASSERT_EQ(saved.purBillNo, "P00001");
    auto next = model(QStringLiteral("TILL-1"));
    next->header.billNo = QStringLiteral("S000000002");
    ASSERT_TRUE(addLine(*next, "A1", 1, 100, "B1").written);

    // The touch screen: a saved bill, then a line of the next one.
    TouchBillModel touch(db, QStringLiteral("TILL-3"));
    touch.billNo = QStringLiteral("S000000041");
    touch.dateText = QStringLiteral("13/12/2026");
    ASSERT_FALSE(touch.PickItemButton(QStringLiteral("SHIRT")));
    touch.LOADSLD();
    touch.cash = 200;
    const TouchSaveOutcome touched = touch.save(ctx());
    ASSERT_TRUE(touched.saved) << touched.error.toStdString();
    ASSERT_FALSE(touch.PickItemButton(QStringLiteral("CAP")));

    // The alternate screen with goods taken back on the bill (no credit
    // note of its own), then a line of the next bill, kept until its save.
    auto alt = alternate(QStringLiteral("S000000042"));
    altLine(*alt, "A1", "B1", 2);
    alt->header.returnMode = true;
    altLine(*alt, "B2", "C1", 1);
    alt->header.returnMode = false;
    alt->calcReturnTotals();
    alt->balanceCash();
    const AltSaveOutcome altSaved = SaveAlternateBill(*alt, AltSaveInput{}, ctx());
    ASSERT_TRUE(altSaved.saved) << (altSaved.refusal ? altSaved.refusal->text.toStdString() : "");
    auto altNext = alternate(QStringLiteral("S000000043"));
    altLine(*altNext, "B2", "C1", 1);

    EXPECT_EQ(SavesGstLines(db, gst::GstDocs::Sales),
              (QStringList{"S000000001 A1 200.00 10.00", "S000000001 B2 50.00 2.50",
                           "S000000041 A1 100.00 5.00", "S000000042 A1 200.00 10.00"}));
    EXPECT_EQ(SavesGstLines(db, gst::GstDocs::Purchases),
              (QStringList{"P00001 A1 160.00 19.20", "P00001 B2 80.00 9.60"}));
    EXPECT_TRUE(SavesGstLines(db, gst::GstDocs::CreditNotes).isEmpty());
    EXPECT_TRUE(SavesGstLines(db, gst::GstDocs::DebitNotes).isEmpty());
}

struct SavesGstReturns : SaleReturnFixture {};

TEST_F(SavesGstReturns, OnlySavedCreditNotesCount) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "2", "100", "B1").written);
    ASSERT_TRUE(addLine(*e, "A002", "1", "200", "C1").written);
    const SaleReturnOutcome o = SaveSaleReturn(*e, {}, ctx());
    ASSERT_TRUE(o.done) << o.refusal.toStdString();
    auto next = entry();
    ASSERT_TRUE(addLine(*next, "A002", "1", "200", "C1").written);

    EXPECT_EQ(SavesGstLines(db, gst::GstDocs::CreditNotes),
              (QStringList{o.number + " A001 200.00 36.00", o.number + " A002 200.00 36.00"}));
    EXPECT_TRUE(SavesGstLines(db, gst::GstDocs::Sales).isEmpty());
}

struct SavesGstPurchases : DebitNoteFixture {};

TEST_F(SavesGstPurchases, OnlySavedPurchasesAndDebitNotesCount) {
    // A bill saved with a line another workstation typed under its number,
    // and the next bill typed.
    const PurchaseHeader first = header(QStringLiteral("P00001"));
    add(first, line("RIC001", 10, 40, 60, "GST5"));
    add(first, line("SOAP01", 4, 20, 30), {}, QStringLiteral("TILL-2"));
    save(first);
    add(header(QStringLiteral("P00002")), line("OIL001", 5, 80, 120));

    const purr::ReturnHeader note = debitNote(QStringLiteral("R00001"));
    debitNoteLine(note, 3);
    auto saved = purr::SaveReturn(gCompanyConn, gMainConn, params, note, me, gUserName);
    ASSERT_TRUE(std::holds_alternative<purr::SavedReturn>(saved))
        << std::get<purr::Refusal>(saved).text.toStdString();
    debitNoteLine(debitNote(QStringLiteral("R00002")), 1);

    EXPECT_EQ(SavesGstLines(gCompanyConn, gst::GstDocs::Purchases),
              QStringList{"P00001 RIC001 400.00 20.00"});
    EXPECT_EQ(SavesGstLines(gCompanyConn, gst::GstDocs::DebitNotes),
              QStringList{"R00001 RIC001 120.00 6.00"});
}

}  // namespace
