// A till's bill, from its number through its lines to its save, reads the
// tables that grow all year (bills, lines, ledger, customers, stock) through
// an index, never whole: every statement it runs is explained by the engine
// under test. A whole read there would hold every other till's save up.
#include <QRegularExpression>

#include "billing_fixture.h"
#include "common/text_format.h"
#include "plan_check.h"

namespace {

const QRegularExpression kGrowingTable(
    QStringLiteral("\\b(Sale|Sld|LedTbl|CUSTOMER|Batch|Product)\\b"),
    QRegularExpression::CaseInsensitiveOption);

struct SaleSavePlans : BillSaveFixture {
    void SetUp() override {
        BillSaveFixture::SetUp();
        tax("S5%", 5);
        for (int i = 1; i <= 30; ++i) {
            const QString code = QStringLiteral("I%1").arg(i, 3, 10, QLatin1Char('0'));
            item(code, QStringLiteral("ITEM %1").arg(i), QStringLiteral("S5%"), 10 + i);
            batch(code, QStringLiteral("B1"), QStringLiteral("89%1").arg(i), 100, 20 + i, 10 + i);
        }
        // A year's bills of the series before this one: each with two lines,
        // three ledger rows and its customer, made set-based.
        db.exec(QStringLiteral(
            "INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt, Mobile, CounterNo) WITH RECURSIVE "
            "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) SELECT 'S' || "
            "substr(CAST(1000000000 + i AS TEXT), 2, 9), 'S', '2026-01-01', 'CSALE', i, '98' || "
            "CAST(10000000 + i AS TEXT), 'B' FROM n"));
        db.exec(QStringLiteral(
            "INSERT INTO Sld (Billno, SR, Vdate, Acno, ICode, Bhno, Qnty, Rec_Type, COUNTERNO, "
            "Srno) SELECT s.Billno, s.SR, s.Vdate, s.Acno, p.ICode, 'B1', 1, 'S', 'B', 1 FROM Sale "
            "s JOIN Product p ON p.ICode IN ('I001', 'I002')"));
        db.exec(QStringLiteral(
            "INSERT INTO LedTbl (VNO, Vdate, Acno, Sts, Vtype, Srno, Billno, DrAmt, CrAmt) SELECT "
            "'V' || s.Billno, s.Vdate, k.a, 'S', 'SALE', s.Bamt, s.Billno, 0, 0 FROM Sale s CROSS "
            "JOIN (SELECT 'CSALE' AS a UNION ALL SELECT 'SALE' UNION ALL SELECT 'SGSTS') k"));
        db.exec(QStringLiteral("INSERT INTO CUSTOMER (MOBILE, CNAME) SELECT Mobile, 'C' || Billno "
                               "FROM Sale"));
        db.execPlain(QStringLiteral("ANALYZE"));
    }
};

}  // namespace

TEST_F(SaleSavePlans, ABillReadsTheGrowingTablesThroughIndexes) {
    plan_check::StatementLog log;
    m->nextBillNo();
    for (const char* code : {"I003", "I004", "I005"})
        ASSERT_TRUE(addLine(*m, QString::fromLatin1(code), 1, 20, QStringLiteral("B1")).written);
    const BillTotals t = m->calcBillTaxes();
    m->header.billAmt = FormatNumber(t.billAmt, QStringLiteral("#0.00"));
    m->header.cash = t.due;
    // A customer known before, whose row the save reads and updates.
    m->header.mobile = QStringLiteral("9810000200");
    m->header.custName = QStringLiteral("ASHA");
    const SaveOutcome o = m->save(ctx());
    const QList<plan_check::Ran> ran = log.stop();
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(o.savedNo, "S000000401");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER WHERE MOBILE = '9810000200' AND CNAME = 'ASHA'"), 1);

    int explained = 0;
    EXPECT_EQ(plan_check::fullScans(db, ran, kGrowingTable, explained), QStringList());
    EXPECT_GE(explained, 20);
}
