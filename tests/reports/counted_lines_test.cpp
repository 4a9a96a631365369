// The lines reports count: documents saved through each save the program has,
// with lines still being typed beside them (under the next number, and under
// a saved number at another workstation) that must not count.
#include <gtest/gtest.h>

#include "../billing/billing_fixture.h"
#include "../purchase/debit_note_fixture.h"
#include "../sales/sale_return_fixture.h"
#include "billing/alternate_bill_save.h"
#include "billing/touch_bill.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "purchase/pur_return_voucher.h"
#include "purchase/purchase_return.h"
#include "reports/report_sql.h"

namespace {

// "Billno ICode" of the counted lines of a kind, in that order.
QStringList CountedLineKeys(const Db& db, LineKind kind) {
    const SqlPart p = CountedLinesSql(kind, QStringLiteral("l"));
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT l.Billno, l.ICode FROM Sld l WHERE ") + p.sql +
                     QStringLiteral(" ORDER BY l.Billno, l.ICode"),
                 p.params))
        out << NullText(r[0]) + QLatin1Char(' ') + NullText(r[1]);
    return out;
}

int SldLinesOf(const Db& db, const char* recType) {
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Rec_Type = ?"),
                {QLatin1String(recType)})
        .toInt();
}

// --- The billing screens and the vendor's purchase ---------------------------------

struct CountedBillLines : BillSaveFixture {
    void SetUp() override {
        BillSaveFixture::SetUp();
        tax("G0", 0);
        tax("P5%", 5);
        item("A1", "SHIRT", "G0", 100);
        item("B2", "CAP", "G0", 50);
        batch("A1", "B1", "8901", 50);
        batch("B2", "C1", "8902", 50);
        db.exec("UPDATE Product SET Prate = 80, PTax = 'P5%'");
        db.exec("INSERT INTO Head (Acno, AcName) VALUES ('V1', 'VENDOR ONE')");
    }
    static void priceBill(SaleBillModel& x) {
        const BillTotals t = x.calcBillTaxes();
        x.header.billAmt = FormatNumber(t.billAmt, QStringLiteral("#0.00"));
        x.header.cash = RoundHalfAway(t.billAmt - x.header.advance, 2);
    }
    static void altLine(AlternateBillModel& x, const QString& code, const QString& bhno,
                        double qty) {
        x.line.icode = code;
        x.line.bhno = bhno;
        x.line.qty = qty;
        x.line.rate = 100;
        x.line.tax = QStringLiteral("G0");
        ASSERT_TRUE(x.add().written);
        x.calcBillTotals();
    }
};

TEST_F(CountedBillLines, OnlyTheLinesOfSavedBillsCount) {
    // Another till types a line under the number this till is about to save.
    auto other = model(QStringLiteral("TILL-2"));
    ASSERT_TRUE(addLine(*other, "B2", 3, 50, "C1").written);

    // The standard screen, with the vendor's purchase of the goods.
    m->settings.autoPurchase = 1;
    m->header.vendor = QStringLiteral("V1");
    ASSERT_TRUE(addLine(*m, "A1", 2, 100, "B1").written);
    ASSERT_TRUE(addLine(*m, "B2", 1, 50, "C1").written);
    priceBill(*m);
    const SaveOutcome saved = m->save(ctx());
    ASSERT_TRUE(saved.saved) << (saved.refusal ? saved.refusal->text.toStdString() : "");
    ASSERT_EQ(saved.savedNo, "S000000001");
    ASSERT_EQ(saved.purBillNo, "P00001");
    // This till goes on typing the next bill.
    auto next = model(QStringLiteral("TILL-1"));
    next->header.billNo = QStringLiteral("S000000002");
    ASSERT_TRUE(addLine(*next, "A1", 1, 100, "B1").written);

    // The touch screen: a saved bill, then a line of the next one.
    auto touch = std::make_unique<TouchBillModel>(db, QStringLiteral("TILL-3"));
    touch->billNo = QStringLiteral("S000000041");
    touch->dateText = QStringLiteral("13/12/2026");
    ASSERT_FALSE(touch->PickItemButton(QStringLiteral("SHIRT")));
    touch->LOADSLD();
    touch->cash = 100;
    const TouchSaveOutcome touched = touch->save(ctx());
    ASSERT_TRUE(touched.saved) << touched.error.toStdString();
    ASSERT_EQ(touched.savedNo, "S000000041");
    ASSERT_FALSE(touch->PickItemButton(QStringLiteral("CAP")));
    ASSERT_NE(touch->billNo, "S000000041");

    // The alternate screen, with goods taken back on the bill; then a line
    // typed on the next bill (the screen keeps it until its save).
    auto alt = std::make_unique<AlternateBillModel>(db, QStringLiteral("TILL-4"));
    alt->header.billNo = QStringLiteral("S000000042");
    alt->header.dateText = QStringLiteral("13/12/2026");
    alt->header.billingRate = QStringLiteral("SRate");
    altLine(*alt, "A1", "B1", 2);
    alt->header.returnMode = true;
    altLine(*alt, "B2", "C1", 1);
    alt->header.returnMode = false;
    alt->calcReturnTotals();
    alt->balanceCash();
    const AltSaveOutcome altSaved = SaveAlternateBill(*alt, AltSaveInput{}, ctx());
    ASSERT_TRUE(altSaved.saved) << (altSaved.refusal ? altSaved.refusal->text.toStdString() : "");
    ASSERT_EQ(altSaved.savedNo, "S000000042");
    auto altNext = std::make_unique<AlternateBillModel>(db, QStringLiteral("TILL-4"));
    altNext->header.billNo = QStringLiteral("S000000043");
    altNext->header.dateText = QStringLiteral("13/12/2026");
    altNext->header.billingRate = QStringLiteral("SRate");
    altLine(*altNext, "B2", "C1", 1);

    // The unsaved lines are there, beside the saved ones.
    EXPECT_EQ(SldLinesOf(db, "S"), 7);
    EXPECT_EQ(CountedLineKeys(db, LineKind::Sale),
              (QStringList{"S000000001 A1", "S000000001 B2", "S000000041 A1", "S000000042 A1"}));
    EXPECT_EQ(CountedLineKeys(db, LineKind::SaleReturn), QStringList{"S000000042 B2"});
    EXPECT_EQ(CountedLineKeys(db, LineKind::Purchase), (QStringList{"P00001 A1", "P00001 B2"}));
    EXPECT_TRUE(CountedLineKeys(db, LineKind::PurchaseReturn).isEmpty());

    // The other till saves its bill at last: under the next free number.
    priceBill(*other);
    const SaveOutcome late = other->save(ctx());
    ASSERT_TRUE(late.saved);
    EXPECT_TRUE(CountedLineKeys(db, LineKind::Sale).contains(late.savedNo + " B2"));
    EXPECT_EQ(CountedLineKeys(db, LineKind::Sale).size(), 5);
}

// --- The sale return screen --------------------------------------------------------

struct CountedReturnLines : SaleReturnFixture {};

TEST_F(CountedReturnLines, OnlyTheLinesOfSavedReturnsCount) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "2", "100", "B1").written);
    ASSERT_TRUE(addLine(*e, "A002", "1", "200", "C1").written);
    const SaleReturnOutcome o = SaveSaleReturn(*e, {}, ctx());
    ASSERT_TRUE(o.done) << o.refusal.toStdString();
    // The next return, typed and not saved.
    auto next = entry();
    ASSERT_NE(next->header.billNo, o.number);
    ASSERT_TRUE(addLine(*next, "A002", "1", "200", "C1").written);

    EXPECT_EQ(SldLinesOf(db, "L"), 3);
    EXPECT_EQ(CountedLineKeys(db, LineKind::SaleReturn),
              (QStringList{o.number + " A001", o.number + " A002"}));
    EXPECT_TRUE(CountedLineKeys(db, LineKind::Sale).isEmpty());
}

// --- The purchase bill, its goods sent back, and the purchase return ---------------

struct CountedPurchaseLines : DebitNoteFixture {
    ::ReturnLineEntry sentBack(double qty) const {
        ::ReturnLineEntry e;
        e.icode = QStringLiteral("RIC001");
        e.iname = QStringLiteral("RICE BAG");
        e.bhno = ricBatch();
        e.lotNo = NullText(value("SELECT LotNo FROM Batch WHERE ICode = 'RIC001'"));
        e.qty = qty;
        e.rate = 40;
        e.mrp = 60;
        e.tax = QStringLiteral("GST5");
        return e;
    }
};

TEST_F(CountedPurchaseLines, OnlyTheLinesOfSavedDocumentsCount) {
    const PurchaseHeader first = header(QStringLiteral("P00001"));
    add(first, line("RIC001", 10, 40, 60, "GST5"));
    save(first);

    // A bill that sends two bags back; another workstation types a line
    // under its number before it is saved.
    const PurchaseHeader second = header(QStringLiteral("P00002"));
    add(second, line("OIL001", 5, 80, 120));
    ASSERT_TRUE(
        std::holds_alternative<int>(AddReturnLine(gCompanyConn, second, params, me, sentBack(2))));
    add(second, line("SOAP01", 4, 20, 30), {}, QStringLiteral("TILL-2"));
    save(second);
    // The next bill, typed and not saved.
    add(header(QStringLiteral("P00003")), line("SOAP01", 1, 20, 30));

    // A debit note saved, and the next one typed.
    const purr::ReturnHeader note = debitNote(QStringLiteral("R00001"));
    debitNoteLine(note, 3);
    auto saved = purr::SaveReturn(gCompanyConn, gMainConn, params, note, me, gUserName);
    ASSERT_TRUE(std::holds_alternative<purr::SavedReturn>(saved))
        << std::get<purr::Refusal>(saved).text.toStdString();
    debitNoteLine(debitNote(QStringLiteral("R00002")), 1);

    EXPECT_EQ(SldLinesOf(gCompanyConn, "P"), 4);
    EXPECT_EQ(SldLinesOf(gCompanyConn, "R"), 3);
    EXPECT_EQ(CountedLineKeys(gCompanyConn, LineKind::Purchase),
              (QStringList{"P00001 RIC001", "P00002 OIL001"}));
    EXPECT_EQ(CountedLineKeys(gCompanyConn, LineKind::PurchaseReturn),
              (QStringList{"P00002 RIC001", "R00001 RIC001"}));
    EXPECT_TRUE(CountedLineKeys(gCompanyConn, LineKind::Sale).isEmpty());
}

}  // namespace
