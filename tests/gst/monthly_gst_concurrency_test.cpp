// The monthly purchase report loaded on two workstations while the others
// save purchase bills.
#include <QThread>
#include <atomic>

#include "../purchase/purchase_fixture.h"
#include "common/text_format.h"
#include "gst/gst_lines.h"
#include "gst/gst_monthly.h"
#include "gst/tax_recompute.h"
#include "workstations.h"

namespace {

using MonthlyGstWhileSaving = PurchaseFixture;

}  // namespace

// Reports and saves run at the same time first, and only their finishing without error is checked.
// The figures are compared afterwards, when nothing is being written any more.
TEST_F(MonthlyGstWhileSaving, LoadsFinishAndALaterLoadAddsUpEveryLine) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    // With PostgreSQL 6 savers make 36 bills, otherwise 2 savers make 12.
    const int savers = pg ? 6 : 2, readers = 2, bills = 6, loads = 4;
    const QDate yearStart(2026, 4, 1);
    ReportCriteria year;
    year.from = yearStart;
    std::atomic<int> saved{0}, loaded{0}, saversDone{0};
    const PurchaseHeader base = header(QString(), QStringLiteral("SUP1"));
    // Workers numbered below savers save bills and the last two load the report. Whatever goes
    // wrong in a worker comes back as text in errors.
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), savers + readers,
        [&](int w, const Db& c, const Db& mdb) {
            if (w >= savers) {
                // Once the bills are being saved (or every saver has stopped).
                while (saved.load() == 0 && saversDone.load() < savers)
                    QThread::yieldCurrentThread();
                // The load as the window runs it: the recompute, then the table.
                for (int l = 0; l < loads; ++l) {
                    RecalcPurchaseTax(c);
                    RunReportNow(gst::LoadMonthlyPurGST, year, c);
                    ++loaded;
                }
                return;
            }
            // Counts the saver as done even when it leaves by an exception. Without this, readers
            // would wait forever if every saver failed before its first bill.
            struct SaverEnd {
                std::atomic<int>& done;
                ~SaverEnd() { ++done; }
            } end{saversDone};
            const QString computer = QStringLiteral("WS-%1").arg(w);
            for (int b = 0; b < bills; ++b) {
                PurchaseHeader h = base;
                h.billNo = NextPurchaseBillNo(c, QStringLiteral("P"));
                for (int l = 0; l < 3; ++l) {
                    PurchaseLineEntry e;
                    e.icode = QStringList{"RIC001", "SOAP01", "OIL001"}.at(l);
                    e.iname = e.icode;
                    e.qty = b + 1;
                    // Quantity varies by bill and rate by saver, so lost or doubled lines change
                    // the sums: saver 2 on its third bill enters 3 x 12 = 36 per line.
                    e.rate = 10 + w;
                    e.mrp = 100 + l;
                    e.srate = 50;
                    e.tax = l == 0 ? QStringLiteral("GST5") : QStringLiteral("GST18");
                    LineAnswers a;
                    // A refusal is a returned value, not an exception, so it is thrown here to
                    // reach errors.
                    auto r = AddPurchaseLine(c, h, params, computer, e, a);
                    if (std::holds_alternative<PurchaseRefusal>(r))
                        throw AppError(std::get<PurchaseRefusal>(r).text);
                }
                auto r = SavePurchase(c, mdb, h, params, computer, QStringLiteral("ADMIN"), false);
                if (std::holds_alternative<PurchaseRefusal>(r))
                    throw AppError(std::get<PurchaseRefusal>(r).text);
                ++saved;
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(saved.load(), savers * bills);
    ASSERT_EQ(loaded.load(), readers * loads);

    // Recomputes once more after all workers have ended, so the report and the direct sum below
    // read the same settled lines.
    RecalcPurchaseTax(gCompanyConn);
    const ReportGrid g = RunReportNow(gst::LoadMonthlyPurGST, year, gCompanyConn);
    // The full year, 1 April 2026 to 31 March 2027.
    const SqlPart counted = gst::GstLinesFrom(gst::GstDocs::Purchases, yearStart,
                                              yearStart.addYears(1).addDays(-1));
    const QList<QVariantList> sums = gCompanyConn.rows(
        QStringLiteral("SELECT SUM(%1), SUM(%2), COUNT(*) ")
                .arg(gst::GstTaxableSql(), gst::GstTotalTaxSql()) +
            counted.sql,
        counted.params);
    // Three lines per bill: 108 with PostgreSQL, otherwise 36.
    ASSERT_EQ(sums[0][2].toInt(), savers * bills * 3);
    const QString expected = Money(sums[0][0].toDouble()) + QLatin1Char('|') +
                             Money(sums[0][1].toDouble());
    EXPECT_EQ(g.text(1, 2) + QLatin1Char('|') + g.text(1, 3), expected);  // April
    // The row after the twelve months is the total, equal to April because all bills fall in that
    // month.
    EXPECT_EQ(g.text(13, 2) + QLatin1Char('|') + g.text(13, 3), expected);
    // Keeps the comparison from passing on zero tax.
    EXPECT_GT(sums[0][1].toDouble(), 0);
}
