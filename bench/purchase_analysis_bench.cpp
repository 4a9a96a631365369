/*
 * Times four purchase report loads against hand-written SQL over the same purchase bills and
 * lines, and returns one timing record for each. The dates and the item come from the data itself;
 * each case then pairs a loader with its reference statement, while temporary purchase tax rows
 * stand in the Tax table for as long as the cases run. A case is run once untimed with a statement
 * observer set, so that its statements and their plans can be told, before the two sides are timed
 * in turn. The observer is set on Db as a whole, so it has to be cleared before the list it fills
 * goes away.
 */
#include "purchase_analysis_bench.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlRecord>

#include "common/nulls.h"
#include "db/database.h"
#include "peak_memory.h"
#include "reports/purchase_analysis.h"

namespace {

// Runs fn once and gives the elapsed wall time in milliseconds with its fraction: 2,500,000 ns
// come back as 2.5.
double paTimeMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

// load brings its own criteria, so one loop can run loaders with different parameters. The lambdas
// stored here capture the caller's locals by reference and must not outlive them.
struct PaCase {
    QString name;
    std::function<ReportGrid(ReportRead&)> load;
    QString refSql;
    QVariantList refParams;
    QString refWhat;
};

}  // namespace

std::vector<ReportTiming> RunPurchaseAnalysisBenches(
    const Db& co, int repeat, const std::function<void(const QString&)>& say) {
    // Aggregates without GROUP BY give one row even from an empty table, so span[0] exists; both
    // of its values are then NULL.
    const QList<QVariantList> span =
        co.rows(QStringLiteral("SELECT MIN(Vdate), MAX(Vdate) FROM Pur"));
    // The first ten characters are the yyyy-MM-dd part, whether the column comes back as a date or
    // with a time behind it.
    const QDate first = QDate::fromString(span[0][0].toString().left(10), Qt::ISODate);
    const QDate last = QDate::fromString(span[0][1].toString().left(10), Qt::ISODate);
    PurchaseAnalysisCriteria month;
    month.from = first;
    // Both ends are included, so 29 days on makes 30 days: 1 April runs to 30 April.
    month.upto = first.addDays(29);
    PurchaseAnalysisCriteria year;
    year.from = first;
    // At most 365 days, cut at the last bill when the data covers less.
    year.upto = std::min(last, first.addDays(364));
    // The item bought most often in the month.
    const QString item = NullText(co.scalar(
        QStringLiteral("SELECT l.ICode FROM Sld l WHERE l.Rec_Type = ? AND l.Vdate >= ? AND "
                       "l.Vdate <= ? GROUP BY l.ICode ORDER BY COUNT(*) DESC, l.ICode LIMIT 1"),
        {QStringLiteral("P"), SqlDateParam(month.from), SqlDateParam(month.upto)}));
    PurchaseAnalysisCriteria monthItem = month;
    monthItem.lower = {item, item, item};
    // An item chosen by its code shows the chosen name; the look-up is skipped.

    const QString saved =
        QStringLiteral("l.Rec_Type = ? AND (l.ComputerName IS NULL OR l.ComputerName = '')");
    // Values are bound by position. The saved-line test stands before the dates in the statements
    // below, so its "P" goes in front of these pairs.
    const QVariantList monthDays{SqlDateParam(month.from), SqlDateParam(month.upto)};
    const QVariantList yearDays{SqlDateParam(year.from), SqlDateParam(year.upto)};
    const QString billCols = QStringLiteral(
        "p.Billno, p.Vdate, p.PBillno, p.Acname, p.Acno, p.PONO, p.Bamt, p.Samt, p.DiscAmt, "
        "p.Exciserate, p.ExciseAmt, p.Fright, p.TaxAmt, p.Other, l.SBILLNO, l.Iname, l.ICode, "
        "l.Bhno, l.Qnty, l.Free, l.Rate, l.Total, l.Disc, l.Tax");
    // The line's discount comes off first, then the bill's: Total 1000, Disc 10 and DiscRate 5
    // give 900, then 855. Without COALESCE a NULL discount would make the value NULL and SUM would
    // skip the line.
    const QString net = QStringLiteral(
        "(l.Total - l.Total * COALESCE(l.Disc, 0) * 0.01) * (1 - COALESCE(p.DiscRate, 0) * 0.01)");

    const QList<PaCase> cases = {
        {QStringLiteral("purchase register of a month (LoadItemWisePurchase)"),
         [&](ReportRead& r) { return LoadItemWisePurchase(month, r); },
         QStringLiteral(
             "SELECT %1 FROM Pur p LEFT JOIN Sld l ON l.Billno = p.Billno AND l.SR = p.SR "
             "AND %2 WHERE p.Vdate >= ? AND p.Vdate <= ? ORDER BY p.Billno, p.SR, l.id")
             .arg(billCols, saved),
         QVariantList{QStringLiteral("P")} + monthDays,
         QStringLiteral("bills of the month left-joined to their saved lines, read raw")},
        {QStringLiteral("purchase register of a month, one item (LoadItemWisePurchase)"),
         [&](ReportRead& r) { return LoadItemWisePurchase(monthItem, r); },
         QStringLiteral("SELECT %1 FROM Pur p JOIN Sld l ON l.Billno = p.Billno AND l.SR = p.SR "
                        "AND %2 AND l.ICode = ? WHERE p.Vdate >= ? AND p.Vdate <= ? "
                        "ORDER BY p.Billno, p.SR, l.id")
             .arg(billCols, saved),
         QVariantList{QStringLiteral("P"), item} + monthDays,
         QStringLiteral("the item's saved lines of the month with their bills, read raw")},
        {QStringLiteral("category purchases of a year (LoadGroupPurchaseDetail)"),
         [&](ReportRead& r) { return LoadGroupPurchaseDetail(PurchaseGroupBy::Category, year, r); },
         QStringLiteral(
             "SELECT g.GName, h.AcName, l.Acno, l.Iname, l.ICode, l.Bhno, SUM(l.Qnty), "
             "SUM(l.Free), "
             "SUM(l.Total), SUM(%1) FROM Sld l JOIN Pur p ON p.Billno = l.Billno AND p.SR = l.SR "
             "JOIN Product pr ON pr.ICode = l.ICode JOIN IGroup g ON g.GName = pr.IGroup "
             "LEFT JOIN Head h ON h.Acno = l.Acno WHERE %2 AND l.Vdate >= ? AND l.Vdate <= ? "
             "GROUP BY g.GName, h.AcName, l.Acno, l.Iname, l.ICode, l.Bhno "
             "ORDER BY g.GName, h.AcName, l.Acno, l.Iname, l.ICode, l.Bhno")
             .arg(net, saved),
         QVariantList{QStringLiteral("P")} + yearDays,
         QStringLiteral(
             "saved lines of the year grouped by category, supplier, item and batch, read raw")},
        {QStringLiteral("company purchases by tax rate of a year (LoadGroupPurchaseSummary)"),
         [&](ReportRead& r) { return LoadGroupPurchaseSummary(PurchaseGroupBy::Company, year, r); },
         QStringLiteral(
             "SELECT l.Acno, l.Acname, pr.Company, t.TaxCode, t.TaxRate, SUM(l.Qnty), SUM(l.Free), "
             "SUM(%1 * (1 - COALESCE(l.IDISC, 0) * 0.01)) FROM Sld l JOIN Pur p ON p.Billno = "
             "l.Billno AND p.SR = l.SR JOIN Product pr ON pr.ICode = l.ICode JOIN Tax t ON "
             "t.TaxCode = l.Tax AND t.TaxType = ? WHERE %2 AND p.PDate >= ? AND p.PDate <= ? "
             "GROUP BY l.Acno, l.Acname, pr.Company, t.TaxCode, t.TaxRate "
             "ORDER BY l.Acname, l.Acno, pr.Company, t.TaxCode")
             .arg(net, saved),
         QVariantList{QStringLiteral("Purchase"), QStringLiteral("P")} + yearDays,
         QStringLiteral("saved lines of the year by supplier, company and purchase tax, read raw")},
    };

    // The fixture's purchase lines carry the sale codes; while these run each
    // code is also a purchase tax, so the summary has rates to show.
    struct PurchaseCodes {
        const Db& co;
        // SYNID -83 marks the copied rows, so the destructor can remove them without touching the
        // sale rates they came from.
        explicit PurchaseCodes(const Db& db) : co(db) {
            co.exec(QStringLiteral(
                "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, SYNID) SELECT TaxCode, "
                "taxname, 'Purchase', taxRate, -83 FROM Tax WHERE taxtype = 'Sale'"));
        }
        // Runs when codes leaves scope, also when a case throws, so the copied rates do not stay
        // behind for later benchmarks.
        ~PurchaseCodes() { co.exec(QStringLiteral("DELETE FROM Tax WHERE SYNID = -83")); }
    } codes(co);

    std::vector<ReportTiming> out;
    for (const PaCase& k : cases) {
        // Made before the first load, so the start figure holds nothing of this case; the last use
        // of the case reads the peak.
        const PeakMemory memory;
        ReportTiming t;
        t.name = k.name;
        t.referenceWhat = k.refWhat;
        const auto loader = [&k](const ReportCriteria&, ReportRead& r) { return k.load(r); };
        QList<QPair<QString, QVariantList>> sent;
        Db::setStatementObserver([&](const QString& sql, const QVariantList& params) {
            sent.append({sql, params});
        });
        ReportGrid grid;
        try {
            grid = RunReportNow(loader, {}, co);
        } catch (...) {
            // The observer refers to sent, which is gone once the exception leaves this loop.
            Db::setStatementObserver(nullptr);
            throw;
        }
        Db::setStatementObserver(nullptr);
        int rawRows = 0;
        // Prepares and reads the whole statement on each call. Turning each value into text makes
        // the reference pay for fetching it, and rawRows restarts so it holds one run's count.
        const auto reference = [&] {
            rawRows = 0;
            QSqlQuery q = RawBenchQuery(co, k.refSql, k.refParams);
            const int cols = q.record().count();
            while (q.next()) {
                for (int c = 0; c < cols; ++c) (void)q.value(c).toString();
                ++rawRows;
            }
        };
        // An untimed run: it fills rawRows for the line below and warms the cache for the timed
        // rounds.
        reference();
        say(QStringLiteral("  %1: grid %2 rows, statement %3 rows, %4 statements a run")
                .arg(k.name)
                .arg(grid.rowCount())
                .arg(rawRows)
                .arg(sent.size()));
        PrintStatementPlans(co, sent, say);
        for (int i = 0; i < repeat; ++i) {
            // The old grid is emptied before the load, so the peak never counts two grids of the
            // same report at once.
            t.program.push_back(paTimeMs([&] { grid = ReportGrid(); grid = RunReportNow(loader, {}, co); }));
            t.reference.push_back(paTimeMs(reference));
        }
        t.peakMb = memory.peakMb();
        out.push_back(t);
    }
    return out;
}
