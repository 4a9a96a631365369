// The final summary's Show while the tills save sale bills.
#include <QThread>
#include <atomic>

#include "billing/sale_bill.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "gst/gst_final_summary.h"
#include "gst/gst_lines.h"
#include "gst/tax_recompute.h"
#include "gst_april_fixture.h"
#include "masters/account_heads.h"
#include "posting/stock_recompute.h"
#include "workstations.h"

namespace {

struct FinalSummaryWhileSaving : GstAprilFixture {
    static QString finalSummarySaleTotal(const ReportGrid& g) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.text(r, 1) == QLatin1String("Total Sale"))
                return g.text(r, 2) + QLatin1Char('|') + g.text(r, 3);
        return QString();
    }
};

}  // namespace

TEST_F(FinalSummaryWhileSaving, SavedFiguresStandAndNoErrorReachesTheUser) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    const int tills = pg ? 7 : 3, bills = 8, shows = 5;
    EnsureCounterSaleAccount(db);
    db.exec(
        QStringLiteral("INSERT INTO Product (ICode, IName, Stax, SRate, MRP, Packing, ICOMM) "
                       "VALUES ('W1', 'WHITE SHIRT', 'S12%', 100, 0, 'PCS', 0)"));
    db.exec(
        QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, Mrp, "
                       "SRate, NRate) VALUES ('W1', 'W1', 'WB', '8903', 100000, 100000, 0, "
                       "100, 0)"));
    UpdateBatchStock(db, QStringLiteral("W1"), QStringLiteral("WB"));
    const QDate from = aprilFrom(), upto(2026, 12, 31);
    std::atomic<int> saved{0};
    Parameters params;
    params.rowFound = true;

    const QStringList errors = RunWorkstations(
        inst.settings(), db.recordedName(), db.recordedName(), tills + 1,
        [&](int w, const Db& c, const Db&) {
            if (w == tills) {
                // The eighth: Show as the screen runs it, once the tills are saving.
                while (saved.load() == 0) QThread::yieldCurrentThread();
                for (int s = 0; s < shows; ++s) {
                    RecalcAllTax(c);
                    RunReportNow(gst::LoadFinalVATReport,
                                 NamedPeriodCriteria(QString(), from, upto), c);
                }
                return;
            }
            SaleBillModel x(c, QStringLiteral("W%1").arg(w));
            x.header.series = QStringLiteral("S");
            x.header.counter = QStringLiteral("1");
            x.header.dateText = QStringLiteral("13/12/2026");
            x.header.acName = QStringLiteral("COUNTER SALE");
            x.billingRate = 1;
            x.header.billNo = QStringLiteral("S000000009");
            for (int b = 0; b < bills; ++b) {
                for (int l = 0; l < 3; ++l) {
                    x.line = BillEntryLine{};
                    x.line.icode = QStringLiteral("W1");
                    x.line.bhno = QStringLiteral("WB");
                    x.line.qty = l + 1;
                    x.line.rate = 100 + l;
                    if (!x.add().written) throw AppError(QStringLiteral("line refused"));
                }
                const BillTotals t = x.calcBillTaxes();
                x.header.billAmt = FormatNumber(t.billAmt, QStringLiteral("#0.00"));
                x.header.cash = RoundHalfAway(t.due, 2);
                SaveContext sc;
                sc.params = &params;
                sc.userName = QStringLiteral("W");
                sc.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
                const SaveOutcome o = x.save(sc);
                if (!o.saved)
                    throw AppError("refused: " + (o.refusal ? o.refusal->text : QString()));
                ++saved;
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(saved.load(), tills * bills);

    // Every saved line as its save stored it: the same figures for the same
    // quantity, 12 % split in halves, TaxAmt the sum of the split.
    const QList<QVariantList> lines = db.rows(QStringLiteral(
        "SELECT Qnty, COUNT(*), MIN(TaxValue), MAX(TaxValue), MIN(CGSTAMT), MAX(CGSTAMT), "
        "MIN(SGSTAMT), MAX(SGSTAMT), MAX(ABS(TaxAmt - (COALESCE(IGSTAMT, 0) + CGSTAMT + "
        "SGSTAMT))) FROM Sld WHERE ICode = 'W1' AND Rec_Type = 'S' GROUP BY Qnty ORDER BY Qnty"));
    ASSERT_EQ(lines.size(), 3);
    for (const QVariantList& r : lines) {
        const double qty = r[0].toDouble(), taxable = qty * (99 + qty);
        EXPECT_EQ(r[1].toInt(), tills * bills);
        for (int c : {2, 3}) EXPECT_NEAR(r[c].toDouble(), taxable, 1e-9) << qty;
        for (int c : {4, 5, 6, 7}) EXPECT_NEAR(r[c].toDouble(), taxable * 0.06, 1e-9) << qty;
        EXPECT_LE(r[8].toDouble(), 1e-9) << qty;
    }

    // A last Show adds up every counted sale line.
    RecalcAllTax(db);
    const ReportGrid last =
        RunReportNow(gst::LoadFinalVATReport, NamedPeriodCriteria(QString(), from, upto), db);
    const SqlPart counted = gst::GstLinesFrom(gst::GstDocs::Sales, from, upto);
    const QList<QVariantList> sums =
        db.rows(QStringLiteral("SELECT SUM(%1), SUM(%2) ")
                        .arg(gst::GstTaxableSql(), gst::GstTotalTaxSql()) +
                    counted.sql,
                counted.params);
    EXPECT_EQ(finalSummarySaleTotal(last),
              Money(sums[0][0].toDouble()) + QLatin1Char('|') + Money(sums[0][1].toDouble()));
}
