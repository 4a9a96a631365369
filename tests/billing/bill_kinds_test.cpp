// What every bill screen keeps of its party and its tender: a party of
// another state taxed as IGST whenever it is chosen (stored, posted and in
// GSTR-1), the payment kind the tender says, and each sale line's TaxAmt by
// the one rule of the saved sale line.
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <cmath>
#include <functional>

#include "alt_screen_keys.h"
#include "billing/alternate_bill_save.h"
#include "billing/bill_customer.h"
#include "billing/touch_bill.h"
#include "billing_fixture.h"
#include "common/grid_export.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "form_keys.h"
#include "gst/gstr1_layout.h"
#include "gst/gstr1_workbook.h"
#include "gst/tax_recompute.h"
#include "ui/form_manager_ui.h"

using namespace form_keys;

namespace {

// The sum of a column of that title over the sale sheets' data rows.
double saleSheetsSum(const gst::Gstr1Workbook& book, const char* title) {
    double sum = 0;
    for (const char* name : {"b2b", "b2cl", "b2cs"}) {
        const TypedSheet* s = book.sheet(QLatin1String(name));
        if (!s || s->rows.size() < gst::kGstr1TitleRow) continue;
        const QList<SheetCell>& titles = s->rows[gst::kGstr1TitleRow - 1];
        for (qsizetype c = 0; c < titles.size(); ++c) {
            if (titles[c].text != QLatin1String(title)) continue;
            for (qsizetype r = gst::kGstr1TitleRow; r < s->rows.size(); ++r)
                if (s->rows[r].size() > c && s->rows[r][c].kind == SheetCell::Kind::Number)
                    sum += s->rows[r][c].number;
        }
    }
    return sum;
}

struct BillKinds : BillSaveFixture {
    void SetUp() override {
        BillSaveFixture::SetUp();
        tax("G18", 18);
        item("A1", "BLUE SHIRT", "G18", 100);
        batch("A1", "B1", "8901", 50, 300, 100, 80);
        // A Karnataka buyer of a Maharashtra shop, and a local one on credit.
        db.exec(
            "INSERT INTO Head (Acno, AcName, CType, MNO, Add1) VALUES ('KA1', 'KARNATAKA "
            "TRADERS', 'Central', '', ''), ('LOC1', 'LOCAL STORES', 'Local', '', '')");
    }
    qint64 paise(const QString& sql, const QVariantList& p = {}) {
        return std::llround(NullVal(db.scalar(sql, p)) * 100);
    }
    qint64 posted(const QString& bill, const char* acno) {
        return paise(QStringLiteral("SELECT SUM(CrAmt) - SUM(DrAmt) FROM LedTbl WHERE Billno = ? "
                                    "AND Acno = ? AND Sts = 'S'"),
                     {bill, QLatin1String(acno)});
    }
    // Two shirts at 100 with 18 %: 36.00 of tax, all of it IGST for KA1.
    void expectIgstBill(const QString& bill) {
        const QList<QVariantList> s = db.rows(
            "SELECT IGSTAMT, SGSTAMT, CGSTAMT, TAXAMT, CUSTTYPE, Acno FROM Sale WHERE Billno = ?",
            {bill});
        ASSERT_EQ(s.size(), 1) << bill.toStdString();
        EXPECT_DOUBLE_EQ(NullVal(s[0][0]), 36);
        EXPECT_DOUBLE_EQ(NullVal(s[0][1]), 0);
        EXPECT_DOUBLE_EQ(NullVal(s[0][2]), 0);
        EXPECT_DOUBLE_EQ(NullVal(s[0][3]), 36);
        EXPECT_EQ(NullText(s[0][4]), "Central");
        EXPECT_EQ(NullText(s[0][5]), "KA1");
        EXPECT_EQ(paise("SELECT SUM(IGSTAMT) FROM Sld WHERE Billno = ? AND Rec_Type = 'S'", {bill}),
                  3600);
        EXPECT_EQ(paise("SELECT SUM(COALESCE(CGSTAMT, 0) + COALESCE(SGSTAMT, 0)) FROM Sld WHERE "
                        "Billno = ?",
                        {bill}),
                  0);
        EXPECT_EQ(posted(bill, "IGSTS"), 3600);
        EXPECT_EQ(posted(bill, "CGSTS"), 0);
        EXPECT_EQ(posted(bill, "SGSTS"), 0);
        const QDate day = db.scalar("SELECT Vdate FROM Sale WHERE Billno = ?", {bill}).toDate();
        const gst::Gstr1Workbook book =
            gst::BuildGstr1Workbook(db, day, day, QStringLiteral("27-Maharashtra"));
        EXPECT_EQ(std::llround(saleSheetsSum(book, "Integrated Tax Amount") * 100), 3600);
        EXPECT_EQ(std::llround(saleSheetsSum(book, "Central Tax Amount") * 100), 0);
        EXPECT_EQ(std::llround(saleSheetsSum(book, "State/UT Tax Amount") * 100), 0);
    }
};

}  // namespace

// Lines first, the Karnataka party chosen afterwards in the tender panel:
// the screen shows IGST and the bill is stored, posted and returned as such.
TEST_F(BillKinds, AnAlternateBillTakesItsPartysStateWhenThePartyComesAfterTheLines) {
    atTill();
    Parameters p;
    p.SaleRate = QStringLiteral("SRate");
    SaveParameters(main, gInstDir, p);
    frmSale1 f;
    SHOW_OR_SKIP(f);
    settle();
    KeyAltLine(f, "A1", "2");
    settle();
    EXPECT_EQ(f.txtSGSTAmt->text(), "18");
    EXPECT_EQ(f.txtBamt->text(), "236");
    press(Qt::Key_F5);  // Tender
    settle();
    ASSERT_TRUE(f.Frame9->isVisible());
    fill(f.txtAcName, "kar");
    press(Qt::Key_F2);
    ASSERT_TRUE(f.ListofCustomer->isVisible());
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(f.txtAcNo->text(), "KA1");
    into(f.txtAcNo);  // leaving the name takes the party
    settle();
    EXPECT_EQ(f.txtIGSTAmt->text(), "36");
    EXPECT_EQ(f.txtSGSTAmt->text(), "0");
    EXPECT_EQ(f.txtCGSTAmt->text(), "0");
    EXPECT_EQ(f.txtTaxAmt->text(), "36");
    EXPECT_EQ(f.txtBamt->text(), "236");
    fill(f.txtCashAmt, "236");
    press(Qt::Key_F5);
    settle();
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sale"), 1) << inst.prompts.told.join(" / ").toStdString();
    expectIgstBill(db.scalar("SELECT Billno FROM Sale").toString());
}

// The touch screen keeps no party box of its own: its bill is the counter
// sale's unless a known account is set, and then that account's state taxes
// it, as on the other screens.
TEST_F(BillKinds, ATouchBillOfAPartyOfAnotherStateIsIgst) {
    TouchBillModel t(db, QStringLiteral("TILL-1"));
    t.billNo = QStringLiteral("S000000041");
    t.dateText = QStringLiteral("13/12/2026");
    t.PickItemButton(QStringLiteral("BLUE SHIRT"));
    t.PickItemButton(QStringLiteral("BLUE SHIRT"));
    t.acNo = QStringLiteral("KA1");
    t.acName = QStringLiteral("KARNATAKA TRADERS");
    t.cash = 236;
    const TouchSaveOutcome o = t.save(ctx());
    ASSERT_TRUE(o.saved) << o.error.toStdString();
    expectIgstBill(o.savedNo);
}

// Goods taken back on an alternate bill of that party are IGST as well.
TEST_F(BillKinds, AnAlternateBillsReturnLinesFollowItsParty) {
    AlternateBillModel a(db, QStringLiteral("TILL-1"));
    a.header.billNo = QStringLiteral("S000000042");
    a.header.dateText = QStringLiteral("13/12/2026");
    a.header.billingRate = QStringLiteral("SRate");
    for (bool back : {false, true}) {
        a.header.returnMode = back;
        a.line.icode = QStringLiteral("A1");
        a.line.bhno = QStringLiteral("B1");
        a.line.qty = back ? 1 : 3;
        a.line.rate = 100;
        a.line.tax = QStringLiteral("G18");
        ASSERT_TRUE(a.add().written);
    }
    a.header.returnMode = false;
    a.header.acNo = QStringLiteral("KA1");
    a.header.acName = QStringLiteral("KARNATAKA TRADERS");
    a.calcReturnTotals();
    // Three sold (354.00), one taken back (118.00).
    EXPECT_EQ(a.header.billAmt, "236");
    a.header.cash = 236;
    const AltSaveOutcome o = SaveAlternateBill(a, AltSaveInput{}, ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(paise("SELECT IGSTAMT FROM Sale WHERE Billno = ?", {o.savedNo}), 5400);
    EXPECT_EQ(
        paise("SELECT SUM(IGSTAMT) FROM Sld WHERE Billno = ? AND Rec_Type = 'L'", {o.savedNo}),
        1800);
    EXPECT_EQ(paise("SELECT SUM(COALESCE(CGSTAMT, 0) + COALESCE(SGSTAMT, 0)) FROM Sld WHERE "
                    "Billno = ?",
                    {o.savedNo}),
              0);
    // The IGST account carries the tax of the goods kept.
    EXPECT_EQ(posted(o.savedNo, "IGSTS"), 3600);
    EXPECT_EQ(posted(o.savedNo, "CGSTS") + posted(o.savedNo, "SGSTS"), 0);
}

// Cash, card and credit bills on each bill screen: the kind stored is the
// tender's, whatever the screen's option says (the touch screen takes no
// credit).
TEST_F(BillKinds, ThePaymentKindStoredIsTheTenders) {
    enum class Screen { Standard, Alternate, Touch };
    struct Case {
        Screen screen;
        const char* what;
        double cash, card, credit;
        const char* kind;
    } cases[] = {
        {Screen::Standard, "standard, cash", 118, 0, 0, "Cash"},
        {Screen::Standard, "standard, card", 0, 118, 0, "CreditCard"},
        {Screen::Standard, "standard, credit", 0, 0, 118, "Credit"},
        {Screen::Standard, "standard, part credit", 18, 0, 100, "Credit"},
        {Screen::Alternate, "alternate, cash", 118, 0, 0, "Cash"},
        {Screen::Alternate, "alternate, card", 0, 118, 0, "CreditCard"},
        {Screen::Alternate, "alternate, credit", 0, 0, 118, "Credit"},
        {Screen::Alternate, "alternate, mostly card", 18, 100, 0, "CreditCard"},
        {Screen::Touch, "touch, cash", 118, 0, 0, "Cash"},
        {Screen::Touch, "touch, card", 0, 118, 0, "CreditCard"},
        {Screen::Touch, "touch, mostly cash", 100, 18, 0, "Cash"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString no = QStringLiteral("S%1").arg(++n, 9, 10, QLatin1Char('0'));
        // A credit bill is left on a party's account.
        const QString acno = c.credit > 0 ? QStringLiteral("LOC1") : QStringLiteral("CSALE");
        const QString acname =
            c.credit > 0 ? QStringLiteral("LOCAL STORES") : QStringLiteral("COUNTER SALE");
        QString saved;
        if (c.screen == Screen::Standard) {
            auto x = model(QStringLiteral("TILL-1"));
            x->header.billNo = no;
            x->header.acNo = acno;
            x->header.acName = acname;
            // The screen's option stays "Cash": the tender decides.
            x->header.payKind = QStringLiteral("Cash");
            ASSERT_TRUE(addLine(*x, "A1", 1, 100, "B1").written);
            const BillTotals t = x->calcBillTaxes();
            x->header.billAmt = Money(t.billAmt);
            x->header.cash = c.cash;
            x->header.card = c.card;
            x->header.credit = c.credit;
            const SaveOutcome o = x->save(ctx());
            ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
            saved = o.savedNo;
        } else if (c.screen == Screen::Alternate) {
            AlternateBillModel a(db, QStringLiteral("TILL-1"));
            a.header.billNo = no;
            a.header.dateText = QStringLiteral("13/12/2026");
            a.header.billingRate = QStringLiteral("SRate");
            a.header.acNo = acno;
            a.header.acName = acname;
            a.line.icode = QStringLiteral("A1");
            a.line.bhno = QStringLiteral("B1");
            a.line.qty = 1;
            a.line.rate = 100;
            a.line.tax = QStringLiteral("G18");
            ASSERT_TRUE(a.add().written);
            a.calcBillTotals();
            a.header.cash = c.cash;
            a.header.card = c.card;
            a.header.credit = c.credit;
            const AltSaveOutcome o = SaveAlternateBill(a, AltSaveInput{}, ctx());
            ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
            saved = o.savedNo;
        } else {
            TouchBillModel t(db, QStringLiteral("TILL-1"));
            t.billNo = no;
            t.dateText = QStringLiteral("13/12/2026");
            t.PickItemButton(QStringLiteral("BLUE SHIRT"));
            t.cash = c.cash;
            t.card1 = c.card;
            const TouchSaveOutcome o = t.save(ctx());
            ASSERT_TRUE(o.saved) << o.error.toStdString();
            saved = o.savedNo;
        }
        EXPECT_EQ(db.scalar("SELECT Pamt_Type FROM Sale WHERE Billno = ?", {saved}).toString(),
                  QLatin1String(c.kind));
        EXPECT_EQ(SaleBillPaymentKind(db, saved).value_or(QString()), QLatin1String(c.kind));
    }
}

// A fully paid counter sale without a credit limit shows no balance; with a
// limit the balance is what the limit leaves of the month.
TEST_F(BillKinds, TheCreditBalanceShowsOnlyUnderALimit) {
    db.exec(
        "INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt, CASHAMT) VALUES ('S1', 'S', ?, "
        "'CSALE', 600.72, 600.72)",
        {SqlDateParam(QDate(2026, 12, 13))});
    const CreditInfo none = ReadCreditInfo(db, "CSALE", QDate(2026, 12, 13), 0);
    EXPECT_EQ(none.totalCaption(), "Purchase : 600.72");
    EXPECT_EQ(none.balanceCaption(), "Balance  : ");
    const CreditInfo limited = ReadCreditInfo(db, "CSALE", QDate(2026, 12, 13), 1000);
    EXPECT_EQ(limited.balanceCaption(), "Balance  : 399.28");
}

// The same line saved by each writer of sale lines, and a line that lost its
// figures filled again, keep the same TaxAmt: the sum of its GST as stored.
TEST_F(BillKinds, EveryWriterOfASaleLineKeepsTheSameTaxAmt) {
    // 3 x 48.49 at 18 %: 145.47 taxable, halves 13.0923 each, 13.09 stored,
    // so TaxAmt is 26.18 (not 26.18460 nor 26.19).
    item("W1", "MINERAL WATER", "G18", 48.49);
    batch("W1", "M1", "8921", 50, 60, 48.49);
    QStringList bills;
    {
        auto x = model(QStringLiteral("TILL-1"));
        x->header.billNo = QStringLiteral("S000000101");
        ASSERT_TRUE(addLine(*x, "W1", 3, 48.49, "M1").written);
        const BillTotals t = x->calcBillTaxes();
        x->header.billAmt = Money(t.billAmt);
        x->header.cash = RoundHalfAway(t.billAmt, 2);
        const SaveOutcome o = x->save(ctx());
        ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
        bills << o.savedNo;
    }
    {
        AlternateBillModel a(db, QStringLiteral("TILL-1"));
        a.header.billNo = QStringLiteral("S000000102");
        a.header.dateText = QStringLiteral("13/12/2026");
        a.header.billingRate = QStringLiteral("SRate");
        a.line.icode = QStringLiteral("W1");
        a.line.bhno = QStringLiteral("M1");
        a.line.qty = 3;
        a.line.rate = 48.49;
        a.line.tax = QStringLiteral("G18");
        ASSERT_TRUE(a.add().written);
        a.calcBillTotals();
        a.header.cash = LeadingNumber(a.header.billAmt);
        const AltSaveOutcome o = SaveAlternateBill(a, AltSaveInput{}, ctx());
        ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
        bills << o.savedNo;
    }
    {
        TouchBillModel t(db, QStringLiteral("TILL-1"));
        t.billNo = QStringLiteral("S000000103");
        t.dateText = QStringLiteral("13/12/2026");
        for (int k = 0; k < 3; ++k) t.PickItemButton(QStringLiteral("MINERAL WATER"));
        t.cash = LeadingNumber(Money(t.RecalcTouchBill().billAmt));
        const TouchSaveOutcome o = t.save(ctx());
        ASSERT_TRUE(o.saved) << o.error.toStdString();
        bills << o.savedNo;
    }
    for (const QString& b : bills)
        EXPECT_EQ(paise("SELECT TaxAmt FROM Sld WHERE Billno = ? AND ICode = 'W1'", {b}), 2618)
            << b.toStdString();
    // The first bill's line without its figures gets them back from the fill.
    db.exec(
        "UPDATE Sld SET TaxAmt = NULL, TaxValue = NULL, IGSTRATE = NULL, IGSTAMT = NULL, "
        "CGSTRATE = NULL, CGSTAMT = NULL, SGSTRATE = NULL, SGSTAMT = NULL WHERE Billno = ?",
        {bills.first()});
    RecalcAllTax(db);
    EXPECT_EQ(paise("SELECT TaxAmt FROM Sld WHERE Billno = ?", {bills.first()}), 2618);
}
