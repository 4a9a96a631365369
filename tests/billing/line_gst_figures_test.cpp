// The GST figures the touch, alternate and vendor purchase saves leave on
// each line, which the GST returns read: they add up to the header's.
#include <gtest/gtest.h>

#include "billing/alternate_bill_save.h"
#include "billing/touch_bill.h"
#include "billing_fixture.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/database.h"

namespace {

struct LineGstFigures : BillSaveFixture {
    // TaxValue, TaxAmt, IGST, CGST and SGST rates and amounts of a document's lines.
    QList<QVariantList> figures(const QString& billNo, const char* recType) {
        return db.rows(QStringLiteral("SELECT TaxValue, TaxAmt, IGSTRATE, IGSTAMT, CGSTRATE, "
                                      "CGSTAMT, SGSTRATE, SGSTAMT FROM Sld WHERE Billno = ? AND "
                                      "Rec_Type = ? ORDER BY Srno"),
                       {billNo, QLatin1String(recType)});
    }
    void expectFigures(const QList<QVariantList>& rows, const std::vector<double>& want) {
        ASSERT_EQ(rows.size(), 1);
        for (int c = 0; c < int(want.size()); ++c)
            EXPECT_NEAR(NullVal(rows[0][c]), want[size_t(c)], 1e-9) << "column " << c;
    }
    // The lines' IGST, CGST and SGST, each summed and shown, are the header's.
    void expectLinesMakeHeader(const char* table, const QString& billNo, const char* recType) {
        const QList<QVariantList> lines = db.rows(
            QStringLiteral("SELECT SUM(IGSTAMT), SUM(CGSTAMT), SUM(SGSTAMT) FROM Sld WHERE "
                           "Billno = ? AND Rec_Type = ?"),
            {billNo, QLatin1String(recType)});
        const QList<QVariantList> head = db.rows(
            QStringLiteral("SELECT IGSTAMT, CGSTAMT, SGSTAMT FROM %1 WHERE Billno = ?")
                .arg(QLatin1String(table)),
            {billNo});
        ASSERT_EQ(head.size(), 1);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(FormatNumber(NullVal(lines[0][c]), QStringLiteral("#0.00")),
                      FormatNumber(NullVal(head[0][c]), QStringLiteral("#0.00")))
                << table << " column " << c;
    }
};

TEST_F(LineGstFigures, ATouchBillsLine) {
    tax("S5%", 5);
    item("T1", "TEA", "S5%", 1000);
    batch("T1", "B1", "L1", 20);
    TouchBillModel t(db, QStringLiteral("TILL-1"));
    t.billNo = QStringLiteral("S000000001");
    t.dateText = QStringLiteral("13/12/2026");
    ASSERT_FALSE(t.PickItemButton(QStringLiteral("TEA")));
    t.LOADSLD();
    t.cash = 1050;
    const TouchSaveOutcome o = t.save(ctx());
    ASSERT_TRUE(o.saved) << o.error.toStdString();
    expectFigures(figures(o.savedNo, "S"), {1000, 50, 0, 0, 2.5, 25, 2.5, 25});
    expectLinesMakeHeader("Sale", o.savedNo, "S");
}

TEST_F(LineGstFigures, AnAlternateBillsInclusiveLine) {
    tax("S18I", 18, true, 15.2542);
    item("I1", "INCL", "S18I", 1180);
    batch("I1", "B1", "L1", 20);
    AlternateBillModel a(db, QStringLiteral("TILL-1"));
    a.header.billNo = QStringLiteral("S000000001");
    a.header.dateText = QStringLiteral("13/12/2026");
    a.header.billingRate = QStringLiteral("SRate");
    a.line.icode = QStringLiteral("I1");
    a.line.bhno = QStringLiteral("B1");
    a.line.qty = 1;
    a.line.rate = 1180;
    a.line.tax = QStringLiteral("S18I");
    ASSERT_TRUE(a.add().written);
    a.calcBillTotals();
    a.balanceCash();
    const AltSaveOutcome o = SaveAlternateBill(a, AltSaveInput{}, ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    // 1180 holds 15.2542 % of tax: 1000.00044 taxable, 18 % of it in halves,
    // each kept to the paisa.
    expectFigures(figures(o.savedNo, "S"), {1000, 180, 0, 0, 9, 90, 9, 90});
    expectLinesMakeHeader("Sale", o.savedNo, "S");
}

// The purchase a sale raises from its vendor: CGST and SGST halves from a
// vendor inside the state, IGST whole from one outside it.
TEST_F(LineGstFigures, AVendorPurchasesLinesByTheVendorsPlace) {
    tax("S5%", 5);
    tax("P12%", 12);
    item("A1", "SHIRT", "S5%", 150);
    batch("A1", "B1", "L1", 100);
    db.exec("UPDATE Product SET Prate = 100, PTax = 'P12%'");
    const struct {
        const char* vendor;
        const char* ctype;
        std::vector<double> want;  // TaxValue, TaxAmt, IGST, CGST, SGST rates and amounts
    } cases[] = {
        {"V1", "Local", {1000, 120, 0, 0, 6, 60, 6, 60}},
        {"V2", "Out of State", {1000, 120, 12, 120, 0, 0, 0, 0}},
    };
    int bill = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ctype);
        db.exec("INSERT INTO Head (Acno, AcName, CType) VALUES (?, ?, ?)",
                {QLatin1String(c.vendor), QLatin1String(c.vendor), QLatin1String(c.ctype)});
        auto x = model(QStringLiteral("TILL-1"));
        x->header.billNo = QStringLiteral("S%1").arg(++bill, 9, 10, QLatin1Char('0'));
        x->settings.autoPurchase = 1;
        x->header.vendor = QLatin1String(c.vendor);
        ASSERT_TRUE(addLine(*x, "A1", 10, 150, "B1").written);
        const BillTotals t = x->calcBillTaxes();
        x->header.billAmt = FormatNumber(t.billAmt, QStringLiteral("#0.00"));
        x->header.cash = RoundHalfAway(t.billAmt, 2);
        const SaveOutcome o = x->save(ctx());
        ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
        expectFigures(figures(o.purBillNo, "P"), c.want);
        expectLinesMakeHeader("Pur", o.purBillNo, "P");
    }
}

// A touch save that fails once its lines' figures are written leaves the
// counter's lines, the bills, the ledger and the stock as they were.
TEST_F(LineGstFigures, AFailedTouchSaveLeavesItsLinesAsTheyWere) {
    tax("S5%", 5);
    item("T1", "TEA", "S5%", 1000);
    batch("T1", "B1", "L1", 20);
    TouchBillModel t(db, QStringLiteral("TILL-1"));
    t.billNo = QStringLiteral("S000000001");
    t.dateText = QStringLiteral("13/12/2026");
    ASSERT_FALSE(t.PickItemButton(QStringLiteral("TEA")));
    t.LOADSLD();
    // A discount the lines' stored figures do not hold yet: the save writes them.
    t.discRate = 10;
    t.cash = 1000;
    const QStringList tables{"Sale", "Sld", "LedTbl", "Batch", "Product"};
    const QStringList before = TableRows(db, tables);
    bool figuresWritten = false;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("UPDATE Sld SET"), Qt::CaseInsensitive) &&
            sql.contains(QLatin1String("TAXAMT"), Qt::CaseInsensitive))
            figuresWritten = true;
        if (sql.startsWith(QLatin1String("INSERT INTO Sale "), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("forced failure"));
    });
    const TouchSaveOutcome failed = t.save(ctx());
    Db::setStatementObserver(nullptr);
    EXPECT_TRUE(figuresWritten);
    EXPECT_FALSE(failed.saved);
    EXPECT_TRUE(failed.error.contains(QLatin1String("forced failure")))
        << failed.error.toStdString();
    EXPECT_EQ(TableRows(db, tables), before);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 0);

    // Saved again, the line carries the discounted figures.
    const TouchSaveOutcome o = t.save(ctx());
    ASSERT_TRUE(o.saved) << o.error.toStdString();
    expectFigures(figures(o.savedNo, "S"), {900, 45, 0, 0, 2.5, 22.5, 2.5, 22.5});
    expectLinesMakeHeader("Sale", o.savedNo, "S");
}

}  // namespace
