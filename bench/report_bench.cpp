// The report benchmarks. Each runs a report's loader as a screen's Show does
// (RunReportNow: one read snapshot) and, in the same run, a hand-written
// set-based statement that reads the same figures, read raw.
#include "report_bench.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <memory>

#include "db/app_context.h"
#include "db/dialect.h"
#include "masters/item_list_model.h"
#include "masters/item_stock_card.h"
#include "posting/stock_recompute.h"
#include "peak_memory.h"
#include "purchase_analysis_bench.h"
#include "reports/company_wise_sale.h"
#include "reports/customer_wise_sales.h"
#include "reports/daily_sale_purchase.h"
#include "reports/date_wise_sale.h"
#include "reports/dump_fast_reports.h"
#include "reports/expiry_lists.h"
#include "reports/guarded_query.h"
#include "reports/head_wise_sale.h"
#include "reports/item_bill_wise_sale.h"
#include "reports/item_wise_lines.h"
#include "reports/item_wise_stock.h"
#include "reports/monthly_bills.h"
#include "reports/order_level.h"
#include "reports/profit_reports.h"
#include "reports/proforma_register.h"
#include "reports/report_reader.h"
#include "reports/report_sql.h"
#include "reports/return_registers.h"
#include "reports/sale_purchase_details.h"
#include "reports/salesman_wise_sale.h"
#include "reports/stock_in_hand.h"
#include "reports/stock_movement.h"
#include "reports/stock_search.h"
#include "reports/style_size_reports.h"
#include "reports/trading_account.h"
#include "reports/value_movement.h"
#include "schema/company_views.h"

// A raw statement on the connection's handle, read forward only.
QSqlQuery RawBenchQuery(const Db& db, const QString& sql, const QVariantList& params) {
    // The query works on the connection's own handle, so it runs beside the program's statements
    // on the same connection and sees the same data.
    QSqlQuery q(db.handle());
    // Has to be set before the statement runs. The driver then need not keep rows already passed,
    // which would add memory and time to the reference side.
    q.setForwardOnly(true);
    bool ok = false;
    // Without values the text goes to the engine unprepared. PrintStatementPlans depends on this
    // for PostgreSQL's EXPLAIN, whose values are already written into the text.
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        // Positions count from 0 in the order of the question marks. A failed prepare skips both
        // the binding and the run, so the error told below is the prepare's.
        for (int i = 0; ok && i < params.size(); ++i) q.bindValue(i, params[i]);
        ok = ok && q.exec();
    }
    // The statement's text goes into the message, since a benchmark run sends many statements and
    // the driver's text alone may not tell which one failed.
    if (!ok) throw DbError(q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']'));
    // The query is handed back before its first row, so the caller starts with next().
    return q;
}

namespace {

// PostgreSQL prepares no EXPLAIN: the values go in as quoted literals (the
// plan alone, never run; these statements hold no "?" of their own).
QString rbInlined(const QString& sql, const QVariantList& params) {
    // Walks the text once and puts the next value in place of each question mark: "Vdate >= ?"
    // with 2025-04-01 becomes "Vdate >= '2025-04-01'".
    QString out;
    int next = 0;
    for (const QChar ch : sql) {
        // Once the values are used up, a further question mark is copied as it stands rather than
        // read past the list's end.
        if (ch == QLatin1Char('?') && next < params.size()) {
            const QVariant& v = params[next++];
            // NULL must stay without quotes or it would be the word. Other values, numbers too,
            // are quoted and PostgreSQL takes their type from the context; a quote inside is
            // doubled, so O'Neil becomes 'O''Neil'.
            out += v.isNull() ? QStringLiteral("NULL")
                              : QLatin1Char('\'') +
                                    v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                                    QLatin1Char('\'');
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

// The plan of each SELECT a run sent, as the engine gives it.
void PrintStatementPlans(const Db& db, const QList<QPair<QString, QVariantList>>& statements,
                         const std::function<void(const QString&)>& say) {
    // Walks the statements in the order they were sent; one sent twice is explained twice.
    for (const auto& [sql, params] : statements) {
        // Statements of other kinds are passed over, as a run may send more than reads. Leading
        // blanks are trimmed for the test alone; the text explained below is the one that was
        // sent.
        if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
            !sql.trimmed().startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
            continue;
        say(QStringLiteral("  statement: %1").arg(sql));
        // SQLite accepts bound values in its EXPLAIN QUERY PLAN, so there the statement keeps its
        // question marks; for PostgreSQL they are replaced first.
        QSqlQuery q =
            db.isPg() ? RawBenchQuery(db, QStringLiteral("EXPLAIN ") + rbInlined(sql, params), {})
                      : RawBenchQuery(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        // SQLite: id, parent, notused, detail; PostgreSQL: one line a row.
        while (q.next()) say(QStringLiteral("    ") + q.value(db.isPg() ? 0 : 3).toString());
    }
}

// Runs the given work once with an observer set, then prints the plans of what it sent. Callers
// use it ahead of their timed rounds, so it also serves as the program side's warm-up run.
void rbPrintRunPlans(const Db& co, const QString& name, const std::function<void()>& run,
                     const std::function<void(const QString&)>& say) {
    // Filled through a reference held by the observer, so it has to live until the observer is
    // cleared on both ways out below.
    QList<QPair<QString, QVariantList>> sent;
    Db::setStatementObserver([&](const QString& sql, const QVariantList& params) {
        sent.append({sql, params});
    });
    try {
        run();
    } catch (...) {
        // Without this a failing run would leave the observer writing to a list that no longer
        // exists.
        Db::setStatementObserver(nullptr);
        throw;
    }
    // Cleared before anything is printed, so the list is complete and the timed rounds that follow
    // are not recorded.
    Db::setStatementObserver(nullptr);
    say(QStringLiteral("  %1: %2 statements; plans:").arg(name).arg(sent.size()));
    PrintStatementPlans(co, sent, say);
}

namespace {

// The nanosecond reading is divided as a double, so runs well under a millisecond still give a
// figure: 250,000 ns are 0.25.
double rbTimeMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1.0e6;
}

// The "Total " row's amount.
std::optional<double> rbGridTotal(const ReportGrid& g) {
    // Searches from the last row upward, as the total stands near the end, and leaves row 0 out.
    // The text must match with its trailing blank; the amount is the first cell to the right of it
    // that holds a value.
    for (int r = g.rowCount() - 1; r >= 1; --r)
        for (int c = 0; c < g.colCount(); ++c)
            if (g.text(r, c) == QLatin1String("Total "))
                for (int k = c + 1; k < g.colCount(); ++k)
                    if (g.value(r, k)) return g.value(r, k);
    // No such row, or none with an amount beside it. rbDateWise treats this as a failed check
    // rather than as a total of zero.
    return std::nullopt;
}

// Times the date-wise sale over the whole span of sale dates. Unlike the other cases it first
// compares the loader's total with the statement's and throws when they differ, so no time is
// reported for wrong figures.
ReportTiming rbDateWise(const Db& co, int repeat, const std::function<void(const QString&)>& say) {
    const QList<QVariantList> span =
        co.rows(QStringLiteral("SELECT MIN(Vdate), MAX(Vdate) FROM Sale"));
    // Ten characters are the ISO date; a time behind it would make fromString fail and give an
    // invalid date.
    const QDate from = QDate::fromString(span[0][0].toString().left(10), Qt::ISODate);
    const QDate upto = QDate::fromString(span[0][1].toString().left(10), Qt::ISODate);
    // The criteria carry each date twice, as a date and as the dd/MM/yyyy text, and both forms are
    // filled from the same day so they cannot disagree.
    ReportCriteria criteria;
    criteria.from = from;
    criteria.upto = upto;
    criteria.fromText = from.toString(QStringLiteral("dd/MM/yyyy"));
    criteria.uptoText = upto.toString(QStringLiteral("dd/MM/yyyy"));
    criteria.options = {kPrintNillDate};
    // Both ends count: 1 April to 3 April is 2 days apart and 3 days long.
    const qint64 days = from.daysTo(upto) + 1;

    // Starting a meter resets the peak of the whole process, so two meters must not overlap. Each
    // case here makes its own and reads it before the next one starts.
    const PeakMemory memory;
    ReportTiming t;
    t.name = QStringLiteral("date-wise sale, %1 days with nil dates (LoadDateWise)").arg(days);
    t.referenceWhat =
        QStringLiteral("SELECT Vdate, SUM(COALESCE(Bamt,0)) ... GROUP BY Vdate, read raw");

    // The first run also gives the statements the loader sent and their count.
    QList<QPair<QString, QVariantList>> sent;
    Db::setStatementObserver([&](const QString& sql, const QVariantList& params) {
        sent.append({sql, params});
    });
    ReportGrid grid;
    // The counter runs on through the whole program, so a run's own number is the difference taken
    // around it.
    const int before = Db::statementCount();
    try {
        grid = RunReportNow(LoadDateWise, criteria, co);
    } catch (...) {
        Db::setStatementObserver(nullptr);
        throw;
    }
    // Taken straight after the load, before the reference or the plans can send anything that
    // might be counted too.
    const int statements = Db::statementCount() - before;
    Db::setStatementObserver(nullptr);

    const QString sql = QStringLiteral(
        "SELECT Vdate, SUM(COALESCE(Bamt,0)) FROM Sale WHERE Vdate >= ? AND Vdate <= ? GROUP BY "
        "Vdate");
    // Made once and used for both the timed reference and the printed plan, so the plan told is
    // that of the same range.
    const QVariantList params{SqlDateParam(from), SqlDateParam(upto)};
    double rawTotal = 0;
    int rawRows = 0;
    // Prepared once, as the program's connection keeps its statements (on
    // PostgreSQL both sides then move from custom plans to the generic plan
    // after the same number of runs).
    QSqlQuery q(co.handle());
    // Goes before prepare, as the driver may choose how it keeps the result when the statement is
    // prepared or run.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(q.lastError().text());
    // Binds and runs the prepared statement again on each call. The two sums start from zero each
    // time, so after any number of rounds they hold the figures of one run.
    const auto reference = [&] {
        rawTotal = 0;
        rawRows = 0;
        for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
        if (!q.exec()) throw DbError(q.lastError().text());
        while (q.next()) {
            (void)q.value(0).toString();
            rawTotal += q.value(1).toDouble();
            ++rawRows;
        }
        // Lets go of the result but keeps the prepared statement, so the next round can run it
        // again and no open read is left between rounds.
        q.finish();
    };
    // Run once before the check, which needs rawTotal and rawRows filled.
    reference();

    // The loader's figures are the statement's: every day listed, the same total.
    const std::optional<double> total = rbGridTotal(grid);
    // Allows half a hundredth for each day with sales, as the grid's figures may be rounded: 300
    // such days may differ by 1.50. The max keeps the allowance above zero when no day has sales.
    if (!total || std::abs(*total - rawTotal) > 0.005 * std::max<qint64>(1, rawRows))
        throw AppError(QStringLiteral("date-wise total %1, the statement's %2")
                           .arg(total ? *total : -1, 0, 'f', 2)
                           .arg(rawTotal, 0, 'f', 2));
    // Every day of the span must have its row, also those without sales, and at least two more
    // rows come with them: a span of 365 days needs 367.
    if (grid.rowCount() < days + 2)
        throw AppError(
            QStringLiteral("date-wise grid of %1 rows for %2 days").arg(grid.rowCount()).arg(days));
    say(QStringLiteral(
            "  date-wise: %1 days (%2 with sales), grid %3 rows, total %4, %5 statements a run")
            .arg(days)
            .arg(rawRows)
            .arg(grid.rowCount())
            .arg(*total, 0, 'f', 2)
            .arg(statements));
    say(QStringLiteral("  plans of the loader's statements:"));
    // Uses the list from the first run; the observer is off by now, so the timed rounds do not add
    // to it.
    PrintStatementPlans(co, sent, say);
    say(QStringLiteral("  plan of the hand-written statement:"));
    PrintStatementPlans(co, {{sql, params}}, say);

    // Alternated, so neither side has the cache to itself.
    for (int i = 0; i < repeat; ++i) {
        // Emptying grid inside the timed part frees the last result first. The memory peak then
        // holds one grid, and the time includes letting the old one go.
        t.program.push_back(rbTimeMs([&] { grid = ReportGrid(); grid = RunReportNow(LoadDateWise, criteria, co); }));
        t.reference.push_back(rbTimeMs(reference));
    }
    // Read after the last round, so the figure covers both sides, the plans and the first run, not
    // the loader alone.
    t.peakMb = memory.peakMb();
    return t;
}

// One sales analysis loader against its hand-written statement: the
// statements the loader sends (counted, planned) and both timed alternately.
ReportTiming rbSalesAnalysisCase(const Db& co, int repeat,
                                 const std::function<void(const QString&)>& say,
                                 const QString& name,
                                 const std::function<ReportGrid(ReportRead&)>& load,
                                 const QString& sql, const QVariantList& params) {
    const PeakMemory memory;
    // Wraps the one-argument loader in the form RunReportNow takes. The criteria passed in are
    // ignored, as the caller's lambda already holds its own; load is captured by reference and
    // used within this call only.
    const ReportLoader loader = [&](const ReportCriteria&, ReportRead& read) { return load(read); };
    QList<QPair<QString, QVariantList>> sent;
    // Records each statement with its values, for the count, for the limit of one statement below
    // and for the plans.
    Db::setStatementObserver([&](const QString& q, const QVariantList& p) { sent.append({q, p}); });
    ReportGrid grid;
    try {
        grid = RunReportNow(loader, {}, co);
    } catch (...) {
        Db::setStatementObserver(nullptr);
        throw;
    }
    Db::setStatementObserver(nullptr);

    QSqlQuery q(co.handle());
    q.setForwardOnly(true);
    // Prepared once outside the reference, so the timed rounds measure binding, running and
    // reading but not parsing.
    if (!q.prepare(sql)) throw DbError(q.lastError().text());
    int rawRows = 0;
    // Reads each column of each row without converting it, so the reference stands for the bare
    // cost of getting the same data out of the engine.
    const auto reference = [&] {
        rawRows = 0;
        for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
        if (!q.exec()) throw DbError(q.lastError().text());
        while (q.next()) {
            for (int c = 0; c < q.record().count(); ++c) (void)q.value(c);
            ++rawRows;
        }
        // Ends the read while keeping the statement prepared for the next round.
        q.finish();
    };
    // This first run sets rawRows for the line told below and warms the cache before timing.
    reference();
    say(QStringLiteral("  %1: grid %2 rows, the statement %3 rows, %4 statements a run")
            .arg(name)
            .arg(grid.rowCount())
            .arg(rawRows)
            .arg(sent.size()));
    // These loaders are held to one statement for the whole report. The count is told just above,
    // so the output shows it when this throws.
    if (sent.size() > 1) throw AppError(name + QStringLiteral(": more than one statement a run"));
    PrintStatementPlans(co, sent, say);
    say(QStringLiteral("  plan of the hand-written statement:"));
    // The same statement and values as the reference, so its plan can be laid beside the loader's.
    PrintStatementPlans(co, {{sql, params}}, say);

    ReportTiming t;
    t.name = name;
    // The first 90 characters are enough to tell the statement apart in the results; the whole
    // text is printed with its plan above.
    t.referenceWhat = sql.left(90) + QStringLiteral("..., read raw");
    // One round times the program and then the reference, so both lists end with repeat entries
    // and entry i of each comes from the same round.
    for (int i = 0; i < repeat; ++i) {
        t.program.push_back(rbTimeMs([&] { grid = ReportGrid(); grid = RunReportNow(loader, {}, co); }));
        t.reference.push_back(rbTimeMs(reference));
    }
    t.peakMb = memory.peakMb();
    return t;
}

// The monthly summaries, the busiest month's bill list and the item chain
// of the best-selling item.
std::vector<ReportTiming> rbSalesAnalysis(const Db& co, int repeat,
                                          const std::function<void(const QString&)>& say) {
    // The cases depend on each other's look-ups: the busiest month sets the year and the bill
    // list, the best-selling item sets the last two. Each missing look-up ends the list early with
    // what is there.
    std::vector<ReportTiming> out;
    const Engine e = co.engine();
    // The engines name the month and year of a date differently, so these expressions are built
    // for the engine and placed into the statements as text.
    const QString saleMonth = dialect::monthOf(e, QStringLiteral("Vdate"));
    const QString saleYear = dialect::yearOf(e, QStringLiteral("Vdate"));
    const QList<QVariantList> busiest = co.rows(
        QStringLiteral("SELECT %1, %2, COUNT(*) FROM Sale WHERE Vdate IS NOT NULL GROUP BY %1, %2 "
                       "ORDER BY COUNT(*) DESC LIMIT 1")
            .arg(saleYear, saleMonth));
    // No dated sale means there is no month to choose, so the whole group gives no timings instead
    // of failing.
    if (busiest.isEmpty()) return out;
    const int year = busiest[0][0].toInt(), month = busiest[0][1].toInt();
    // The financial year starts in April: a busiest month of February 2025 belongs to 2024, one of
    // April 2025 to 2025.
    const int finYear = month >= 4 ? year : year - 1;
    // The loader and the hand-written statement both take their range from these criteria, so they
    // cover the same months.
    const ReportCriteria fy = MonthlySaleCriteria(finYear);

    // Grouping by month alone is enough here, because the range is one financial year and no month
    // comes twice in it.
    out.push_back(rbSalesAnalysisCase(
        co, repeat, say,
        QStringLiteral("monthly sale of %1-%2 (LoadMonthlySale)").arg(finYear).arg(finYear + 1),
        [&](ReportRead& r) { return LoadMonthlySale(fy, r); },
        QStringLiteral("SELECT %1, SUM(Bamt) FROM Sale WHERE Vdate >= ? AND Vdate <= ? GROUP BY %1")
            .arg(saleMonth),
        {SqlDateParam(fy.from), SqlDateParam(fy.upto)}));

    // Purchases are grouped by PDate, not by the Vdate used for sales.
    const QString pYear = dialect::yearOf(e, QStringLiteral("PDate"));
    const QString pMonth = dialect::monthOf(e, QStringLiteral("PDate"));
    // No date range on either side: the whole purchase table is read, so year and month are both
    // needed to keep the same month of two years apart.
    out.push_back(rbSalesAnalysisCase(
        co, repeat, say, QStringLiteral("monthly purchase (LoadMonthlyPurchase)"),
        [](ReportRead& r) { return LoadMonthlyPurchase({}, r); },
        QStringLiteral("SELECT %1, %2, SUM(Bamt) FROM Pur GROUP BY %1, %2").arg(pYear, pMonth),
        {}));

    // The month's last day is found by going one month on and one day back, which suits any
    // length: 1 February 2025 goes to 1 March, then to 28 February.
    const QDate first(year, month, 1);
    out.push_back(rbSalesAnalysisCase(
        co, repeat, say,
        QStringLiteral("bill-wise sale of %1-%2, %3 bills (LoadSaleBillsOfMonth)")
            .arg(year)
            .arg(month)
            .arg(busiest[0][2].toInt()),
        [&](ReportRead& r) { return LoadSaleBillsOfMonth(year, month, r); },
        QStringLiteral(
            "SELECT s.SR, s.Billno, s.Vdate, s.Mobile, h.MNo, s.CUSTNAME, s.Acname, s.Samt, "
            "s.Discount, "
            "s.TaxAmt, s.Bamt, s.CASHAMT, s.CARDAMT, s.CHQAMT, s.CREDTAMT, s.VDISC, s.DrCr, "
            "s.DRCRNO, "
            "s.InvUser FROM Sale s LEFT JOIN Head h ON h.Acno = s.Acno WHERE s.Vdate >= ? AND "
            "s.Vdate <= ? ORDER BY s.id"),
        {SqlDateParam(first), SqlDateParam(first.addMonths(1).addDays(-1))}));

    // A line counts when it has the two marks and its bill exists. EXISTS tests for the bill
    // without joining it, so a line is never repeated in the sums.
    const QString savedSale = QStringLiteral(
        "l.Rec_Type = ? AND l.COUNTERNO = ? AND EXISTS (SELECT 1 FROM Sale h WHERE h.Billno = "
        "l.Billno "
        "AND h.SR = l.SR)");
    // Rec_Type comes first and COUNTERNO second, the order of the question marks in savedSale.
    // Statements with an item code in front put that value before these.
    const QVariantList savedParams{QStringLiteral("S"), QStringLiteral("B")};
    // The order uses the dialect's text key instead of the bare columns, so sorting by code and
    // name is part of the reference's work too.
    out.push_back(rbSalesAnalysisCase(
        co, repeat, say, QStringLiteral("item-wise sale quantities (LoadItemWiseQty)"),
        [](ReportRead& r) { return LoadItemWiseQty(ItemSide::Sale, QString(), r); },
        QStringLiteral("SELECT l.ICode, l.IName, p.IGroup, p.Company, SUM(l.Qnty) FROM Sld l LEFT "
                       "JOIN Product p "
                       "ON p.ICode = l.ICode WHERE %1 GROUP BY l.ICode, l.IName, p.IGroup, "
                       "p.Company ORDER BY %2, %3")
            .arg(savedSale, dialect::textKey(e, QStringLiteral("l.ICode")),
                 dialect::textKey(e, QStringLiteral("l.IName"))),
        savedParams));

    // The item with the largest summed quantity is taken to give the item chain plenty of lines to
    // read.
    const QList<QVariantList> best =
        co.rows(QStringLiteral("SELECT ICode FROM Sld WHERE Rec_Type = 'S' GROUP BY ICode ORDER BY "
                               "SUM(Qnty) DESC LIMIT 1"));
    // Without a sale line there is no item to ask for; the timings gathered so far are still
    // returned.
    if (best.isEmpty()) return out;
    const QString code = best[0][0].toString();
    const QString lineMonth = dialect::monthOf(e, QStringLiteral("l.Vdate"));
    // MATERIALIZED keeps the engine from folding the inner SELECT into the outer one, so the
    // item's lines are fetched first and the other tests run on those alone. The code is therefore
    // the first value bound.
    out.push_back(rbSalesAnalysisCase(
        co, repeat, say, QStringLiteral("monthly item-wise sale of %1 (LoadItemMonthly)").arg(code),
        [&](ReportRead& r) { return LoadItemMonthly(ItemSide::Sale, code, r); },
        QStringLiteral("WITH l AS MATERIALIZED (SELECT * FROM Sld WHERE ICode = ?) "
                       "SELECT %1, SUM(l.Qnty), SUM(l.NetSAmt) FROM l WHERE %2 GROUP BY %1")
            .arg(lineMonth, savedSale),
        QVariantList{code} + savedParams));
    // The month is compared as a number without a year, so lines of that month in any year are
    // read. The values go in as code, month, then the two of savedSale.
    out.push_back(rbSalesAnalysisCase(
        co, repeat, say,
        QStringLiteral("bill item-wise lines of %1 in month %2 (LoadItemLinesOfMonth)")
            .arg(code)
            .arg(month),
        [&](ReportRead& r) { return LoadItemLinesOfMonth(ItemSide::Sale, month, code, r); },
        QStringLiteral(
            "WITH l AS MATERIALIZED (SELECT * FROM Sld WHERE ICode = ?) "
            "SELECT l.SR, l.Billno, l.Vdate, l.Acname, l.Qnty, l.NetSRate, l.NetSAmt FROM l WHERE "
            "%1 = ? AND %2 ORDER BY l.Vdate, l.id")
            .arg(lineMonth, savedSale),
        QVariantList{code, month} + savedParams));
    return out;
}

// --- The registers of documents ------------------------------------------------

// One register's loader against a hand-written statement of the same rows,
// read raw; the loader's statement count is told (none per bill or line).
ReportTiming rbRegister(const Db& co, int repeat, const std::function<void(const QString&)>& say,
                        const QString& name, const ReportLoader& loader,
                        const ReportCriteria& criteria, const QString& refSql,
                        const QVariantList& refParams) {
    // Starts ahead of the first load, so the grid and whatever the loader keeps for it count
    // towards the peak.
    const PeakMemory memory;
    ReportTiming t;
    t.name = name;
    t.referenceWhat = QStringLiteral("the same rows by one statement, read raw");
    // The registers tell how many statements a run sends, not which ones, so the counter is enough
    // and no observer is set.
    const int before = Db::statementCount();
    ReportGrid grid = RunReportNow(loader, criteria, co);
    const int statements = Db::statementCount() - before;

    QSqlQuery q(co.handle());
    q.setForwardOnly(true);
    if (!q.prepare(refSql)) throw DbError(q.lastError().text());
    int rawRows = 0;
    // Converts each value to text, as a register's grid does show text, and counts the rows of the
    // last run.
    const auto reference = [&] {
        rawRows = 0;
        for (int i = 0; i < refParams.size(); ++i) q.bindValue(i, refParams[i]);
        if (!q.exec()) throw DbError(q.lastError().text());
        // Asked once a run, after exec, when the result's columns are known; building the record
        // for every row would weigh on the reference.
        const int cols = q.record().count();
        while (q.next()) {
            for (int c = 0; c < cols; ++c) (void)q.value(c).toString();
            ++rawRows;
        }
        q.finish();
    };
    // Needed before the line below, which compares the grid's size with the statement's; it also
    // keeps the first, colder run out of the timings.
    reference();
    say(QStringLiteral("  %1: grid %2 rows, statement %3 rows, %4 statements a run")
            .arg(name)
            .arg(grid.rowCount())
            .arg(rawRows)
            .arg(statements));
    for (int i = 0; i < repeat; ++i) {
        // The result is assigned to the outer grid, so it lives until the next round empties it
        // and not just to the end of the load.
        t.program.push_back(rbTimeMs([&] { grid = ReportGrid(); grid = RunReportNow(loader, criteria, co); }));
        t.reference.push_back(rbTimeMs(reference));
    }
    t.peakMb = memory.peakMb();
    return t;
}

// Sets up shared periods and statement templates, then runs each register through rbRegister.
// Loader and reference of one case must get the same period: a month's criteria go with monthDays,
// the year's with yearDays.
std::vector<ReportTiming> rbDocumentRegisters(const Db& co, int repeat,
                                              const std::function<void(const QString&)>& say) {
    const QList<QVariantList> span =
        co.rows(QStringLiteral("SELECT MIN(Vdate), MAX(Vdate) FROM Sale"));
    const QDate first = QDate::fromString(span[0][0].toString().left(10), Qt::ISODate);
    const QDate last = QDate::fromString(span[0][1].toString().left(10), Qt::ISODate);
    // The year here is the whole span from the first to the last sale date, whatever its length.
    const ReportCriteria year = NamedPeriodCriteria(QString(), first, last);
    // 29 days on with both ends included gives 30 days, counted from the first sale and not from
    // the first of a month.
    const ReportCriteria month = NamedPeriodCriteria(QString(), first, first.addDays(29));
    const QVariantList yearDays{SqlDateParam(first), SqlDateParam(last)};
    const QVariantList monthDays{SqlDateParam(first), SqlDateParam(first.addDays(29))};
    const QString bills = QStringLiteral(
        "SELECT s.SR, s.Billno, s.Vdate, s.Mobile, h.MNo, s.CUSTNAME, s.Acname, s.Samt, s.Discount, "
        "s.CGSTAMT, s.SGSTAMT, s.IGSTAMT, s.Bamt, s.CASHAMT, s.CARDAMT, s.CHQAMT, s.CREDTAMT, "
        "s.VDISC, s.DrCr, s.DRCRNO, s.InvUser FROM Sale s LEFT JOIN Head h ON h.Acno = s.Acno "
        "WHERE s.Vdate >= ? AND s.Vdate <= ? ORDER BY s.Billno, s.id");
    // %1 is filled with the column to group by, so one text serves both the bill series and the
    // users.
    const QString grouped = QStringLiteral(
        "SELECT %1, COUNT(*), SUM(Bamt), MIN(Billno), MAX(Billno) FROM Sale WHERE Vdate >= ? AND "
        "Vdate <= ? GROUP BY %1 ORDER BY %1");
    // The head with the most bills.
    const QList<QVariantList> busiest = co.rows(QStringLiteral(
        "SELECT h.Acno, h.Acname FROM Sale s JOIN Head h ON h.Acno = s.Acno GROUP BY h.Acno, "
        "h.Acname ORDER BY COUNT(*) DESC LIMIT 1"));
    // Copies of the year's criteria with one option or name added, so these cases differ from the
    // plain ones in nothing but that.
    ReportCriteria head = year;
    // The loader is given the head's name, while the reference below uses its number. With no bill
    // that has a head, the name stays empty and NULL is bound, which matches no row.
    if (!busiest.isEmpty()) head.name = busiest[0][1].toString();
    head.options << kHeadWiseBillLines;
    ReportCriteria returnLines = year;
    returnLines.options << kReturnItemDetail;
    ReportCriteria proformaLines = year;
    proformaLines.options << kProformaItemDetail;
    // %1 is the document's table, %2 the rest of the line join and %3 a further test on the
    // document. The LEFT JOIN keeps a document without lines as one row with empty line columns.
    const QString docWithLines = QStringLiteral(
        "SELECT d.SR, d.Billno, d.Vdate, d.Acno, d.Acname, d.Samt, d.TaxAmt, d.Bamt, d.InvUser, "
        "l.ICode, l.Iname, l.Qnty, l.Free, l.Rate, l.Disc, l.Total FROM %1 d LEFT JOIN Sld l ON "
        "l.Billno = d.Billno AND %2 WHERE d.Vdate >= ? AND d.Vdate <= ?%3 ORDER BY d.Billno, d.id, "
        "l.id");
    // Starts from the lines and takes the period from the line's own date. The inner join drops a
    // line whose document is missing, while a line without a known tax code stays.
    const QString lineItems = QStringLiteral(
        "SELECT d.SR, l.Billno, l.Vdate, l.ICode, l.Iname, l.Qnty, l.Free, l.Rate, l.Disc, l.Total, "
        "d.DiscRate, l.IDISC, t.taxRate FROM Sld l JOIN %1 d ON d.Billno = l.Billno AND d.SR = l.SR "
        "LEFT JOIN Tax t ON t.TaxCode = l.Tax WHERE l.Rec_Type = ? AND l.Vdate >= ? AND "
        "l.Vdate <= ? ORDER BY l.Billno, l.id");

    std::vector<ReportTiming> out;
    out.push_back(rbRegister(co, repeat, say, QStringLiteral("daily sale, bills wise, a month"),
                             LoadDailySaleBills, month, bills, monthDays));
    out.push_back(rbRegister(co, repeat, say, QStringLiteral("daily sale, bills wise, the year"),
                             LoadDailySaleBills, year, bills, yearDays));
    // A lambda fills the loader's third argument, which the two-argument form of ReportLoader has
    // no place for.
    out.push_back(rbRegister(
        co, repeat, say, QStringLiteral("daily sale, bill series, the year"),
        [](const ReportCriteria& c, ReportRead& r) { return LoadDailySaleSeries(c, r, {}); }, year,
        grouped.arg(QStringLiteral("SR")), yearDays));
    out.push_back(rbRegister(co, repeat, say, QStringLiteral("daily sale, users wise, the year"),
                             LoadDailySaleUsers, year, grouped.arg(QStringLiteral("InvUser")),
                             yearDays));
    // Three SELECTs share one statement, each with its own pair of dates, so the year's pair is
    // bound three times, six values in all.
    out.push_back(rbRegister(
        co, repeat, say, QStringLiteral("daily sale and purchase, both, the year"),
        LoadDailySalePurchase, year,
        QStringLiteral("SELECT SR, SUM(Bamt) FROM Sale WHERE Vdate >= ? AND Vdate <= ? GROUP BY "
                       "SR UNION ALL SELECT '', SUM(Bamt) FROM Pur WHERE Vdate >= ? AND Vdate <= ? "
                       "UNION ALL SELECT '', SUM(Bamt) FROM SalR WHERE Vdate >= ? AND Vdate <= ?"),
        yearDays + yearDays + yearDays));
    // The head's number is the first question mark, then the dates. Both joins are LEFT, so bills
    // of this head without lines are read as well.
    out.push_back(rbRegister(
        co, repeat, say, QStringLiteral("head-wise sale with lines, busiest head, the year"),
        LoadHeadWiseSaleRegister, head,
        QStringLiteral("SELECT s.SR, s.Billno, s.Vdate, s.Mobile, h.MNo, s.CUSTNAME, s.Acname, "
                       "s.Samt, s.Bamt, s.CASHAMT, s.InvUser, l.ICode, l.Iname, l.Qnty, l.Rate, "
                       "l.Total FROM Sale s LEFT JOIN Head h ON h.Acno = s.Acno LEFT JOIN Sld l ON "
                       "l.Billno = s.Billno AND l.SR = s.SR AND l.Rec_Type = 'S' WHERE s.Acno = ? "
                       "AND s.Vdate >= ? AND s.Vdate <= ? ORDER BY s.Billno, s.id, l.id"),
        QVariantList{busiest.isEmpty() ? QVariant() : busiest[0][0]} + yearDays));
    // Sale returns carry "L" on their lines and must match the document's SR too, since the bill
    // number alone may come again in another series.
    out.push_back(rbRegister(co, repeat, say,
                             QStringLiteral("sale returns with lines, the year"),
                             LoadSaleReturnRegister, returnLines,
                             docWithLines.arg(QStringLiteral("SalR"),
                                              QStringLiteral("l.SR = d.SR AND l.Rec_Type = 'L'"),
                                              QString()),
                             yearDays));
    out.push_back(rbRegister(co, repeat, say,
                             QStringLiteral("purchase returns with lines, the year"),
                             LoadPurReturnRegister, returnLines,
                             docWithLines.arg(QStringLiteral("Purr"),
                                              QStringLiteral("l.SR = d.SR AND l.Rec_Type = 'R'"),
                                              QString()),
                             yearDays));
    // The line kind is the first value here, as Rec_Type is tested ahead of the two dates.
    out.push_back(rbRegister(co, repeat, say, QStringLiteral("sale return items, the year"),
                             LoadSaleReturnItems, year, lineItems.arg(QStringLiteral("SalR")),
                             QVariantList{QStringLiteral("L")} + yearDays));
    out.push_back(rbRegister(co, repeat, say, QStringLiteral("purchase return items, the year"),
                             LoadPurReturnItems, year, lineItems.arg(QStringLiteral("Purr")),
                             QVariantList{QStringLiteral("R")} + yearDays));
    // These lines are joined by bill number and kind "M" without comparing SR; the series is
    // tested on the document instead, through the third placeholder.
    out.push_back(rbRegister(co, repeat, say,
                             QStringLiteral("proforma sale with lines, the year"),
                             LoadDateWiseDateSale, proformaLines,
                             docWithLines.arg(QStringLiteral("PerForma"),
                                              QStringLiteral("l.Rec_Type = 'M'"),
                                              QStringLiteral(" AND d.SR = 'S'")),
                             yearDays));
    // The period is tested on the document's date, while the line supplies the columns. The kind
    // is bound first because it stands in the join.
    const QString detailLines = QStringLiteral(
        "SELECT l.Billno, l.Vdate, l.Iname, l.Qnty, l.Rate, l.Total FROM %1 d JOIN Sld l ON "
        "l.Billno = d.Billno AND l.SR = d.SR AND l.Rec_Type = ? WHERE d.Vdate >= ? AND "
        "d.Vdate <= ? ORDER BY d.Vdate, d.Billno, d.id, l.Vdate, l.id");
    out.push_back(rbRegister(co, repeat, say, QStringLiteral("details sheet, sale lines, a month"),
                             LoadDateWiseItemSale, month, detailLines.arg(QStringLiteral("Sale")),
                             QVariantList{QStringLiteral("S")} + monthDays));
    out.push_back(rbRegister(co, repeat, say,
                             QStringLiteral("details sheet, purchase lines, a month"),
                             LoadDateWiseItemPurchase, month, detailLines.arg(QStringLiteral("Pur")),
                             QVariantList{QStringLiteral("P")} + monthDays));
    return out;
}

// The lines' day 365 of the fixture: the first line's day plus 364.
QDate rbStockDay(const Db& co) {
    // An empty Sld gives one NULL here, which turns into an invalid date below and so into the
    // fixed day.
    const QVariant first = co.scalar(QStringLiteral("SELECT MIN(Vdate) FROM Sld"));
    const QDate d = QDate::fromString(first.toString().left(10), Qt::ISODate);
    // 364 days on makes a full year with both ends: a first line on 1 April 2024 gives 31 March
    // 2025, the same day as the fallback.
    return d.isValid() ? d.addDays(364) : QDate(2025, 3, 31);
}

// A raw statement read whole, prepared once.
std::function<void()> rbRawReader(const Db& co, const QString& sql, const QVariantList& params) {
    // A std::function must be copyable, so the query is held by a shared pointer. All copies of
    // the function use the same prepared statement, which lives as long as the last copy; the
    // connection must still be open then.
    auto q = std::make_shared<QSqlQuery>(co.handle());
    q->setForwardOnly(true);
    // A mistake in the SQL shows up here, when the reader is made, and not in the middle of the
    // timed rounds.
    if (!q->prepare(sql)) throw DbError(q->lastError().text());
    // The values are copied into the function, so a caller may pass a temporary list. They are
    // bound anew for each run.
    return [q, params] {
        for (int i = 0; i < params.size(); ++i) q->bindValue(i, params[i]);
        if (!q->exec()) throw DbError(q->lastError().text());
        const int cols = q->record().count();
        while (q->next())
            for (int c = 0; c < cols; ++c) (void)q->value(c).toString();
        // The statement stays prepared for the next call, while its result and the read it holds
        // open are let go.
        q->finish();
    };
}

// Measures three as-on stock lists, one item's ledger and the stock recompute. The recompute comes
// last because it is the part that changes CurQty.
std::vector<ReportTiming> rbStock(const Db& co, int repeat,
                                  const std::function<void(const QString&)>& say) {
    std::vector<ReportTiming> out;
    const QDate day = rbStockDay(co);
    const ReportCriteria c = StockAsOnCriteria(day, QString(), true);
    // One statement: batches, their items and their lines up to the day grouped.
    const QString ref = QStringLiteral(
                            "SELECT b.Bhno, b.ICode, b.IName, p.IGroup, p.Company, "
                            "COALESCE(b.OpQty, 0) + COALESCE(s.q, 0), b.PRate, "
                            "b.SRate FROM Batch b LEFT JOIN Product p ON p.ICode = b.ICode LEFT "
                            "JOIN (SELECT ICode, Bhno, SUM(%1) AS q "
                            "FROM Sld WHERE Vdate < ? GROUP BY ICode, Bhno) s ON s.ICode = b.ICode "
                            "AND s.Bhno = b.Bhno ORDER BY b.IName")
                            .arg(StockLineQtySql(co.engine()));
    // The reference asks for dates before the next day instead of up to the day, so lines of the
    // day that carry a time are counted too.
    const auto reference = rbRawReader(co, ref, {SqlDateParam(day.addDays(1))});
    // The three lists answer the same question in a different layout, so they share one reference
    // and one set of criteria.
    const struct {
        const char* name;
        ReportLoader loader;
    } loaders[] = {{"stock in hand as on day 365 (LoadStockInHandAsOn)", LoadStockInHandAsOn},
                   {"batch-wise stocks as on day 365 (LoadBatchWiseStocks)", LoadBatchWiseStocks},
                   {"item-wise stocks as on day 365 (LoadItemWiseStocks)", LoadItemWiseStocks}};
    for (const auto& l : loaders) {
        const PeakMemory memory;
        ReportTiming t;
        t.name = QString::fromLatin1(l.name);
        t.referenceWhat =
            QStringLiteral("Batch, Product, lines <= day grouped by batch, one statement read raw");
        // Prints the plans and warms the cache in one go; its result is dropped, as the lists'
        // figures are not compared here.
        rbPrintRunPlans(
            co, t.name, [&] { RunReportNow(l.loader, c, co); }, say);
        for (int i = 0; i < repeat; ++i) {
            // The grid is not kept, so building it and freeing it both fall within the timed call.
            t.program.push_back(rbTimeMs([&] { RunReportNow(l.loader, c, co); }));
            t.reference.push_back(rbTimeMs(reference));
        }
        t.peakMb = memory.peakMb();
        out.push_back(t);
    }
    say(QStringLiteral("  plan of the hand-written stock statement:"));
    // Printed once after the loop, as the three lists share the statement.
    PrintStatementPlans(co, {{ref, {SqlDateParam(day.addDays(1))}}}, say);

    // The busiest item's ledger against its lines read raw.
    const QString busiest =
        co.scalar(QStringLiteral("SELECT ICode FROM Sld GROUP BY ICode ORDER BY COUNT(*) DESC "
                                 "LIMIT 1"))
            .toString();
    {
        // The braces end this meter and its readers before the recompute below makes its own.
        const PeakMemory memory;
        ReportTiming t;
        t.name = QStringLiteral("item ledger of the busiest item %1 as on day 365").arg(busiest);
        t.referenceWhat = QStringLiteral(
            "the item's batches' opening, its lines <= day by kind with their batch, read raw");
        // The card shows each line's batch style, colour, size and company.
        const auto opening = rbRawReader(co, QStringLiteral("SELECT SUM(OpQty) FROM Batch WHERE "
                                                            "ICode = ?"),
                                         {busiest});
        // A LEFT JOIN, so a line whose batch is not on file still counts as a line of the card,
        // with empty batch columns.
        const auto cardLines = rbRawReader(
            co,
            QStringLiteral("SELECT l.Billno, l.Vdate, l.Rec_Type, l.Acname, l.Qnty, l.Free, "
                           "l.Bhno, l.LotNo, b.STYLE, b.Colour, b.SSize, b.COMPANY FROM Sld l "
                           "LEFT JOIN Batch b ON b.ICode = l.ICode AND b.Bhno = l.Bhno WHERE "
                           "l.ICode = ? AND l.Vdate < ? ORDER BY l.Rec_Type, l.id"),
            {busiest, SqlDateParam(day.addDays(1))});
        // A card needs the opening and the lines, so one reference call runs both statements.
        const auto lines = [&] {
            opening();
            cardLines();
        };
        // Limits the card to the stock kinds up to the same day as the reference. o is captured by
        // reference in card, so it has to stay in this block.
        StockCardOptions o;
        o.kinds = StockCardKinds::Stock;
        o.asOn = day;
        const auto card = [&] { LoadItemWiseStock(co, busiest, QString(), QString(), o); };
        // A card takes a fraction of a millisecond: each figure is the mean
        // of a run of cards, after one of each that prepares its statements.
        const int calls = 200;
        card();
        lines();
        for (int i = 0; i < repeat; ++i) {
            // The division turns the time of 200 calls into that of one: 60 ms in all are reported
            // as 0.3 ms.
            t.program.push_back(rbTimeMs([&] {
                                    for (int k = 0; k < calls; ++k) card();
                                }) /
                                calls);
            // Uses the same number of calls as the card, so timer overhead and warm-up weigh
            // equally on the two sides.
            t.reference.push_back(rbTimeMs([&] {
                                      for (int k = 0; k < calls; ++k) lines();
                                  }) /
                                  calls);
        }
        t.peakMb = memory.peakMb();
        out.push_back(t);
    }
    // Re-Update against the one-statement recompute, each from wrong figures.
    {
        const PeakMemory memory;
        ReportTiming t;
        t.name = QStringLiteral("Re-Update of every batch and item (ReUpdateStock)");
        t.referenceWhat =
            QStringLiteral("UpdateAllBatchStock, then the items from their batches, one statement");
        // Sets each batch's stock to -1, so that the recompute has rows to write. It is called
        // outside the timed parts, so its cost is in neither figure.
        const auto spoil = [&] { co.execCount(QStringLiteral("UPDATE Batch SET CurQty = -1")); };
        // Re-Update also sets each item's stock to the sum of its batches.
        const QString itemSum =
            QStringLiteral("COALESCE((SELECT SUM(b.CurQty) FROM Batch b WHERE b.ICode = "
                           "Product.ICode), 0)");
        // Writes just the items whose stock differs. The IS NULL test is needed as well, since
        // comparing NULL with <> is never true and such items would be left out.
        const QString items = QStringLiteral("UPDATE Product SET CurQty = %1 WHERE CurQty IS NULL "
                                             "OR CurQty <> %1")
                                  .arg(itemSum);
        for (int i = 0; i < repeat; ++i) {
            spoil();
            t.program.push_back(rbTimeMs([&] { ReUpdateStock(co); }));
            // The program side has just put the batches right, so without a second spoiling the
            // reference would find its work already done.
            spoil();
            t.reference.push_back(rbTimeMs([&] {
                // The batches go first: the items statement adds up Batch.CurQty and would
                // otherwise sum the -1 values.
                UpdateAllBatchStock(co);
                co.execCount(items);
            }));
        }
        t.peakMb = memory.peakMb();
        out.push_back(t);
    }
    return out;
}

// --- The line analyses ---------------------------------------------------------------

struct LaBenchCase {
    // One line analysis: what to load, with which criteria, and the single statement to set
    // against it. Everything is held by value, so a case does not depend on the locals it was
    // built from.
    QString name;
    ReportLoader loader;
    ReportCriteria criteria;
    QString refSql;  // hand-written, one statement
    // In the order of the question marks in refSql, since they are bound by position.
    QVariantList refParams;
    QString refWhat;
};

// Builds criteria for a period with the dates given both as dates and as dd/MM/yyyy text. name is
// left empty unless the report is about one person or group, as for the salesman case.
ReportCriteria laBenchPeriod(const QDate& from, const QDate& upto, const QString& name = {}) {
    ReportCriteria c;
    c.from = from;
    c.upto = upto;
    c.fromText = from.toString(QStringLiteral("dd/MM/yyyy"));
    c.uptoText = upto.toString(QStringLiteral("dd/MM/yyyy"));
    c.name = name;
    return c;
}

// The loader as Show runs it against the statement read raw, alternated;
// the loader's statements are counted and their plans told once.
ReportTiming laBenchRun(const Db& co, int repeat, const std::function<void(const QString&)>& say,
                        const LaBenchCase& bc) {
    const PeakMemory memory;
    ReportTiming t;
    t.name = bc.name;
    t.referenceWhat = bc.refWhat;
    // Outlives the observer on both paths: cleared in the catch block on failure and right after
    // the load otherwise.
    QList<QPair<QString, QVariantList>> sent;
    Db::setStatementObserver([&](const QString& sql, const QVariantList& params) {
        sent.append({sql, params});
    });
    ReportGrid grid;
    try {
        // The grid of this untimed run stays until the first timed round, so its row count can be
        // told below.
        grid = RunReportNow(bc.loader, bc.criteria, co);
    } catch (...) {
        Db::setStatementObserver(nullptr);
        throw;
    }
    Db::setStatementObserver(nullptr);
    int rawRows = 0;
    // Goes through RawBenchQuery, so unlike rbRegister's reference it prepares the statement on
    // each run and the time includes that.
    const auto reference = [&] {
        rawRows = 0;
        QSqlQuery q = RawBenchQuery(co, bc.refSql, bc.refParams);
        const int cols = q.record().count();
        while (q.next()) {
            for (int c = 0; c < cols; ++c) (void)q.value(c);
            ++rawRows;
        }
    };
    reference();
    say(QStringLiteral("  %1: grid %2 rows, statement %3 rows, %4 statements a run")
            .arg(bc.name)
            .arg(grid.rowCount())
            .arg(rawRows)
            .arg(sent.size()));
    // Kept out of the timed rounds; each plan is asked for once, with the values of the first run.
    PrintStatementPlans(co, sent, say);
    for (int i = 0; i < repeat; ++i) {
        // The assignment to an empty grid comes first, so the report of the round before is freed
        // before a new one is built.
        t.program.push_back(rbTimeMs([&] { grid = ReportGrid(); grid = RunReportNow(bc.loader, bc.criteria, co); }));
        t.reference.push_back(rbTimeMs(reference));
    }
    t.peakMb = memory.peakMb();
    return t;
}

// Builds all periods and statement pieces first, then the list of cases, then runs them in order.
// The pieces are plain text, so the number of question marks in each decides which value lists can
// go with it.
std::vector<ReportTiming> rbLineAnalyses(const Db& co, int repeat,
                                         const std::function<void(const QString&)>& say) {
    const QList<QVariantList> span =
        co.rows(QStringLiteral("SELECT MIN(Vdate), MAX(Vdate) FROM Sale"));
    const QDate first = QDate::fromString(span[0][0].toString().left(10), Qt::ISODate);
    // A calendar month this time: with a first sale on 10 April the period still starts on 1
    // April.
    const QDate monthFrom(first.year(), first.month(), 1);
    const QDate monthUpto = monthFrom.addMonths(1).addDays(-1);
    // One year on and one day back from the month's start: 1 April 2024 gives 31 March 2025.
    const QDate yearUpto = monthFrom.addYears(1).addDays(-1);
    const QVariantList month{SqlDateParam(monthFrom), SqlDateParam(monthUpto)};
    const QVariantList year{SqlDateParam(monthFrom), SqlDateParam(yearUpto)};
    // The expression names the tables by the aliases l and h, so each statement that uses it has
    // to give the lines and the bills those aliases.
    const QString net = NetLineValueSql(QStringLiteral("l"), QStringLiteral("h"), NetNulls::AsZero);
    // The shared FROM and WHERE of the sale cases. It ends with the two dates, so what is added
    // behind it can be ORDER BY or GROUP BY, and the values are just the period.
    const QString saleLines = QStringLiteral(
        "FROM Sld l LEFT JOIN Sale h ON h.Billno = l.Billno LEFT JOIN Product p ON p.ICode = "
        "l.ICode "
        "LEFT JOIN Tax t ON t.TaxCode = l.Tax WHERE l.Rec_Type = 'S' AND l.COUNTERNO = 'B' AND "
        "l.Vdate >= ? AND l.Vdate <= ?");
    // Gives the totals statement for one grouping column, p.Company or p.IGroup. The column is
    // filled in twice, in the SELECT and in the GROUP BY, and must be the same in both or the
    // engine would refuse the statement.
    const auto itemTotalsBy = [&](const QString& col) {
        return QStringLiteral(
                   "SELECT %1, l.ICode, l.IName, t.TaxRate, SUM(l.Qnty), SUM(l.Free), SUM(%2) ")
                   .arg(col, net) +
               saleLines + QStringLiteral(" GROUP BY %1, l.ICode, l.IName, t.TaxRate").arg(col);
    };
    // Picks one of two loaders and returns it in the common form. by and totals are captured by
    // value, because the loader is run long after this call has ended.
    const auto byCompany = [](CompanyWiseBy by, bool totals) {
        return ReportLoader([by, totals](const ReportCriteria& c, ReportRead& r) {
            return totals ? LoadCompanyWiseItemTotals(by, c, r) : LoadCompanyWiseLines(by, c, r);
        });
    };
    // Splits each customer's points at From: a bill of 28 March goes to the opening sums of an
    // April report, one of 5 April to the period's. One pass over Sale does both, and the LEFT
    // JOIN keeps customers without bills.
    const QString points = QStringLiteral(
        "SELECT c.MOBILE, c.CNAME, c.ADD1, c.ADD2, c.ADD3, c.OPPOINT, s.OPCR, s.OPDR, s.CR, s.DR "
        "FROM CUSTOMER c "
        "LEFT JOIN (SELECT Mobile, SUM(CASE WHEN Vdate < ? THEN COALESCE(PointCr, 0) ELSE 0 END) "
        "AS OPCR, "
        "SUM(CASE WHEN Vdate < ? THEN COALESCE(PointDr, 0) ELSE 0 END) AS OPDR, "
        "SUM(CASE WHEN Vdate >= ? THEN COALESCE(PointCr, 0) ELSE 0 END) AS CR, "
        "SUM(CASE WHEN Vdate >= ? THEN COALESCE(PointDr, 0) ELSE 0 END) AS DR FROM Sale WHERE "
        "Vdate <= ? "
        "GROUP BY Mobile) s ON s.Mobile = c.MOBILE ORDER BY c.CNAME");
    // Bound four times for the points statement, once for each CASE, with the period's end as the
    // fifth value.
    const QVariant mf = SqlDateParam(monthFrom);

    const std::vector<LaBenchCase> cases = {
        {QStringLiteral("company listing, a month (LoadCompanyWiseLines)"),
         byCompany(CompanyWiseBy::Company, false), laBenchPeriod(monthFrom, monthUpto),
         QStringLiteral("SELECT p.Company, l.Billno, l.Vdate, l.ICode, l.IName, l.Qnty, l.Free, "
                        "l.Rate, l.Disc, %1, "
                        "COALESCE(t.TaxRate, 0) ")
                 .arg(net) +
             saleLines + QStringLiteral(" ORDER BY l.Billno, l.id"),
         month, QStringLiteral("the lines of the month joined and valued, read raw")},
        {QStringLiteral("item totals by company, a year (LoadCompanyWiseItemTotals)"),
         byCompany(CompanyWiseBy::Company, true), laBenchPeriod(monthFrom, yearUpto),
         itemTotalsBy(QStringLiteral("p.Company")), year,
         QStringLiteral("one GROUP BY company and item, read raw")},
        {QStringLiteral("item totals by category, a year (LoadCompanyWiseItemTotals)"),
         byCompany(CompanyWiseBy::Category, true), laBenchPeriod(monthFrom, yearUpto),
         itemTotalsBy(QStringLiteral("p.IGroup")), year,
         QStringLiteral("one GROUP BY category and item, read raw")},
        {QStringLiteral("salesman Item Wise, a month (LoadSalesmanItemWise)"),
         ReportLoader(LoadSalesmanItemWise),
         laBenchPeriod(monthFrom, monthUpto, QStringLiteral("SM03")),
         QStringLiteral(
             "SELECT l.Billno, l.Vdate, l.IName, l.Qnty, l.Rate, l.Total FROM Sale h JOIN Sld l ON "
             "l.Billno = h.Billno WHERE h.Vdate >= ? AND h.Vdate <= ? AND h.SMan = ? AND "
             "l.Rec_Type = 'S' AND l.COUNTERNO = 'B' ORDER BY h.Vdate, h.id, l.id"),
         month + QVariantList{QStringLiteral("SM03")},
         QStringLiteral("the salesman's bills' lines, read raw")},
        {QStringLiteral("item bill-wise purchase lines, a month (LoadItemBillWisePurchaseLines)"),
         ReportLoader(LoadItemBillWisePurchaseLines), laBenchPeriod(monthFrom, monthUpto),
         QStringLiteral(
             "SELECT l.Billno, l.Vdate, l.ICode, l.IName, l.LotNo, l.Qnty, l.Rate, l.Total, "
             "l.Disc, "
             "l.LOTDISC, h.DISCRATE, COALESCE(t.TaxRate, 0) FROM Sld l LEFT JOIN Pur h ON "
             "h.Billno = l.Billno LEFT JOIN Tax t ON t.TaxCode = l.Tax WHERE l.Rec_Type = 'P' AND "
             "(l.ComputerName IS NULL OR l.ComputerName = '') AND l.Vdate >= ? AND l.Vdate <= ? "
             "ORDER BY l.Billno, l.id"),
         month, QStringLiteral("the purchase lines with their bill and tax, read raw")},
        {QStringLiteral("item totals of all products, a year (LoadItemBillWiseItemTotals)"),
         ReportLoader([](const ReportCriteria& c, ReportRead& r) {
             return LoadItemBillWiseItemTotals(false, c, r);
         }),
         laBenchPeriod(monthFrom, yearUpto),
         QStringLiteral(
             "SELECT p.ICode, p.IName, s.QTY, s.AMT FROM Product p JOIN (SELECT l.ICode, "
             "SUM(l.Qnty) AS "
             "QTY, SUM(l.Total) AS AMT FROM Sld l WHERE l.Rec_Type = 'S' AND l.COUNTERNO = 'B' AND "
             "l.Vdate >= ? AND l.Vdate <= ? GROUP BY l.ICode) s ON s.ICode = p.ICode "
             "ORDER BY p.IName, p.ICode"),
         year, QStringLiteral("one GROUP BY item joined to the products, read raw")},
        {QStringLiteral("customer sales, a year (LoadCustomerSale)"),
         ReportLoader(LoadCustomerSale), laBenchPeriod(monthFrom, yearUpto),
         QStringLiteral(
             "SELECT c.MOBILE, c.CNAME, c.ADD1, c.ADD2, c.ADD3, s.BAMT, s.TBILL FROM CUSTOMER c "
             "LEFT JOIN "
             "(SELECT Mobile, SUM(Bamt) AS BAMT, COUNT(*) AS TBILL FROM Sale WHERE Vdate >= ? AND "
             "Vdate <= ? GROUP BY Mobile) s ON s.Mobile = c.MOBILE ORDER BY c.CNAME"),
         year, QStringLiteral("one GROUP BY mobile joined to the customers, read raw")},
        {QStringLiteral("customer points, a month (LoadCustomerPoints)"),
         ReportLoader(LoadCustomerPoints), laBenchPeriod(monthFrom, monthUpto), points,
         QVariantList{mf, mf, mf, mf, SqlDateParam(monthUpto)},
         QStringLiteral("one pass of the bills by mobile joined to the customers, read raw")},
    };
    std::vector<ReportTiming> out;
    // One case after another, so each gets its own memory meter and its own observer.
    for (const LaBenchCase& bc : cases) out.push_back(laBenchRun(co, repeat, say, bc));
    return out;
}

}  // namespace

// --- Stock and value movement ------------------------------------------------------------

std::vector<ReportTiming> rbMovement(const Db& co, int repeat,
                                     const std::function<void(const QString&)>& say) {
    // Compares stock and value reports with grouped statements. Three stock reports share one
    // reference, as they start from the same figures for each item.
    std::vector<ReportTiming> out;
    // Master categories over the fixture's categories, ten of them.
    if (co.scalar(QStringLiteral("SELECT COUNT(*) FROM GCategory")).toInt() == 0)
        co.execCount(QStringLiteral(
            "INSERT INTO GCategory (GCode, MGName) SELECT GName, 'MASTER ' || (id % 10) FROM "
            "IGroup"));
    // The periods are counted back from this day, so they lie within the first year of lines and
    // the stock before them is not just the batches' opening.
    const QDate upto = rbStockDay(co);
    ReportCriteria month;
    // With both ends this is 30 days; the matrix below goes back 30 days and so covers 31.
    month.from = upto.addDays(-29);
    month.upto = upto;
    ReportCriteria matrix;
    matrix.from = upto.addDays(-30);
    matrix.upto = upto;
    const Engine e = co.engine();
    // Per item what the movement reports show: the batches' opening and
    // average rates, the stock before From, each kind's quantity in the
    // period and the average purchase and sale rates of the lines, in one
    // grouped pass over the lines.
    const char* const kinds[] = {"L", "P", "K", "X", "S", "R", "M", "Y", "A"};
    // One SUM for each letter, in the order of kinds. The values are appended in the same loop, so
    // text and values cannot get out of step.
    QStringList kindSums;
    // The first value belongs to the stock before From, as that sum stands ahead of the kinds'
    // sums in the statement.
    QVariantList stockParams{SqlDateParam(month.from)};
    for (const char* k : kinds) {
        kindSums << QStringLiteral(
                        "SUM(CASE WHEN %1 AND Vdate >= ? AND Vdate <= ? THEN COALESCE(Qnty, 0) + "
                        "COALESCE(Free, 0) ELSE 0 END)")
                        .arg(dialect::letterIn(e, QStringLiteral("Rec_Type"), QLatin1String(k)));
        // Two dates for each of the nine kinds, which makes 19 values with the one in front.
        stockParams << SqlDateParam(month.from) << SqlDateParam(month.upto);
    }
    // The average rates take a CASE without ELSE: lines of other kinds give NULL, which AVG leaves
    // out. A zero there would pull the averages down.
    const QString stockRef =
        QStringLiteral(
            "SELECT p.ICode, p.IName, p.IGroup, p.Company, p.Prate, b.op, b.pr, b.sr, s.* FROM "
            "Product p LEFT JOIN (SELECT ICode, SUM(OpQty) AS op, AVG(PRate) AS pr, AVG(SRate) "
            "AS sr FROM Batch GROUP BY ICode) b ON b.ICode = p.ICode LEFT JOIN (SELECT ICode AS "
            "c, SUM(CASE WHEN Vdate < ? THEN %1 ELSE 0 END), %2, AVG(CASE WHEN %3 THEN "
            "COALESCE(Rate, 0) END), AVG(CASE WHEN %4 THEN COALESCE(Rate, 0) END) FROM Sld "
            "GROUP BY ICode) s ON s.c = p.ICode ORDER BY p.IName, p.id")
            .arg(StockLineQtySql(e), kindSums.join(QStringLiteral(", ")),
                 dialect::letterIn(e, QStringLiteral("Rec_Type"), QStringLiteral("P")),
                 dialect::letterIn(e, QStringLiteral("Rec_Type"), QStringLiteral("S")));
    // Per item: the batches' opening, the stock of every line, and the value
    // of each kind's lines with their header's discount and the tax, each
    // header joined only for its kinds, as the report values them.
    QStringList valueSums;
    // Each row makes one value sum: the line kind, the header table that holds its discount, and
    // the test for a saved line. "L" comes twice, because such a line may have its header in SalR
    // or in Sale.
    const struct {
        const char* kinds;
        const char* header;
        const char* saved;
    } values[] = {{"S", "Sale", "Sld.COUNTERNO = 'B'"},
                  {"P", "Pur", nullptr},
                  {"L", "SalR", nullptr},
                  {"R", "Purr", nullptr},
                  {"L", "Sale", "Sld.COUNTERNO = 'B'"}};
    // A null saved stands for the test on an empty ComputerName; the two rows that use Sale test
    // COUNTERNO instead.
    for (const auto& v : values) {
        const QString h = QLatin1String(v.header);
        // Three discounts one after another, each on what the last one left: 1000 with 10, 5 and 2
        // percent goes to 900, 855 and 837.90.
        const QString net = QStringLiteral(
                                "((Sld.Total - Sld.Total * COALESCE(Sld.Disc, 0) * 0.01) * (1 - "
                                "COALESCE(%1.DiscRate, 0) * 0.01) * (1 - COALESCE(Sld.IDISC, 0) * "
                                "0.01))")
                                .arg(h);
        // Adds the tax on top, so 837.90 at 18 percent becomes 988.72. The test on the header's id
        // lets a line count just where its header was found, which keeps the LEFT JOINs from
        // valuing it under the wrong table.
        valueSums << QStringLiteral(
                         "SUM(CASE WHEN %1 AND %2.id IS NOT NULL AND %3 THEN %4 * (1 + "
                         "COALESCE(Tax.taxRate, 0) * 0.01) ELSE 0 END)")
                         .arg(dialect::letterIn(e, QStringLiteral("Sld.Rec_Type"),
                                                QLatin1String(v.kinds)),
                              h,
                              v.saved ? QLatin1String(v.saved)
                                      : QStringLiteral("COALESCE(Sld.ComputerName, '') = ''"),
                              net);
    }
    // The kind is tested in the ON clause, not in WHERE. Lines of other kinds then stay in the
    // result with an empty header, which the sums above pass over.
    auto headerJoin = [&](const char* header, const char* kinds) {
        return QStringLiteral(" LEFT JOIN %1 ON %1.Billno = Sld.Billno AND %2")
            .arg(QLatin1String(header),
                 dialect::letterIn(e, QStringLiteral("Sld.Rec_Type"), QLatin1String(kinds)));
    };
    // Takes no dates, so its case has no values to bind. Openings, values and stock are each
    // grouped by item before they are joined; joining first would repeat the batches for every
    // line.
    const QString productRef =
        QStringLiteral(
            "SELECT p.ICode, p.IName, p.IGroup, p.Company, b.op, v.*, q.n FROM Product p "
            "LEFT JOIN (SELECT ICode, SUM(COALESCE(OpQty, 0)) AS op FROM Batch GROUP BY ICode) b "
            "ON b.ICode = p.ICode LEFT JOIN (SELECT Sld.ICode AS c, %1 FROM Sld%2%3%4%5 LEFT JOIN "
            "Tax ON Tax.TaxCode = Sld.Tax WHERE %6 GROUP BY Sld.ICode) v ON v.c = p.ICode "
            "LEFT JOIN (SELECT ICode, SUM(%7) AS n FROM Sld GROUP BY ICode) q ON q.ICode = "
            "p.ICode ORDER BY p.IName, p.id")
            .arg(valueSums.join(QStringLiteral(", ")), headerJoin("Sale", "SL"),
                 headerJoin("Pur", "P"), headerJoin("SalR", "L"), headerJoin("Purr", "R"),
                 dialect::letterIn(e, QStringLiteral("Sld.Rec_Type"), QStringLiteral("SPLR")),
                 StockLineQtySql(e));
    // Per day and category the same values of each kind, as the report
    // nets them into purchase and sale.
    const QString dayRef =
        QStringLiteral(
            "SELECT Sld.Vdate, Product.IGroup, %1 FROM Sld JOIN Product ON Product.ICode = "
            "Sld.ICode%2%3%4%5 LEFT JOIN Tax ON Tax.TaxCode = Sld.Tax WHERE Sld.Vdate >= ? AND "
            "Sld.Vdate <= ? AND Sld.Rec_Type IN ('S', 'P', 'L', 'R') GROUP BY Sld.Vdate, "
            "Product.IGroup")
            .arg(valueSums.join(QStringLiteral(", ")), headerJoin("Sale", "SL"),
                 headerJoin("Pur", "P"), headerJoin("SalR", "L"), headerJoin("Purr", "R"));
    // Keeps the criteria beside the reference's values, because the last case runs over the 31-day
    // matrix while the others use the month.
    const struct {
        const char* name;
        ReportLoader loader;
        ReportCriteria criteria;
        QString ref;
        QVariantList params;
        const char* what;
    } cases[] = {
        {"stock report detail over 30 days (LoadStockDetail)", LoadStockDetail, month, stockRef,
         stockParams,
         "Product, batches and lines grouped by item: opening, each kind's period sum, average "
         "rates, read raw"},
        {"stock movement per category (LoadStockByCategory)", LoadStockByCategory, month, stockRef,
         stockParams, "the same per-item statement read raw"},
        {"stock movement per master category (LoadStockByMasterCategory)",
         LoadStockByMasterCategory, month, stockRef, stockParams,
         "the same per-item statement read raw"},
        {"values product wise (LoadValueByProduct)", LoadValueByProduct, month, productRef, {},
         "Product, batches' opening, lines' stock and their values with headers and tax grouped "
         "by item, read raw"},
        {"values per day and category over 31 days (LoadValueByCategoryDays)",
         LoadValueByCategoryDays, matrix, dayRef,
         {SqlDateParam(matrix.from), SqlDateParam(matrix.upto)},
         "lines of the period valued by kind with their headers and tax, grouped by day and "
         "category, read raw"}};
    for (const auto& k : cases) {
        const PeakMemory memory;
        ReportTiming t;
        t.name = QString::fromLatin1(k.name);
        t.referenceWhat = QString::fromLatin1(k.what);
        // Needs to come before the timed rounds, as it is the one untimed run the loader gets
        // here.
        rbPrintRunPlans(
            co, t.name, [&] { RunReportNow(k.loader, k.criteria, co); }, say);
        // Made inside the loop, so every case prepares its own statement, once, ahead of its
        // rounds.
        const auto reference = rbRawReader(co, k.ref, k.params);
        for (int i = 0; i < repeat; ++i) {
            t.program.push_back(rbTimeMs([&] { RunReportNow(k.loader, k.criteria, co); }));
            t.reference.push_back(rbTimeMs(reference));
        }
        t.peakMb = memory.peakMb();
        out.push_back(t);
    }
    return out;
}

// --- Profit and the trading account ---------------------------------------------------

std::vector<ReportTiming> RunProfitBenches(const Db& co, int repeat,
                                           const std::function<void(const QString&)>& say) {
    // Each case is one year or one month of profit figures. The reference does the whole sum in
    // the engine, so the gap between the two times is what the loader adds.
    std::vector<ReportTiming> out;
    // rbStockDay is 364 days after the first line, so going back the same number gives the first
    // line's day, and the period is the 365 days from there.
    const QDate from = rbStockDay(co).addDays(-364), upto = from.addDays(364);
    const Engine e = co.engine();
    ReportCriteria year;
    year.from = from;
    year.upto = upto;
    const QString net = schema::SaleLineNetValueSql();
    // Ends inside the WHERE clause on purpose: the cases add " AND ..." with their own date test.
    // The LEFT JOIN to vwBatch keeps lines whose batch is not found; their cost is then NULL.
    const QString saleLines = QStringLiteral(
        "FROM Sld JOIN Sale ON Sale.Billno = Sld.Billno AND Sale.SR = Sld.SR LEFT JOIN vwBatch vb "
        "ON vb.ICode = Sld.ICode AND vb.Bhno = Sld.Bhno WHERE Sld.Rec_Type = 'S' AND "
        "Sld.COUNTERNO = 'B'");
    // Repeated as often as a statement asks for it. The bill-wise case needs it twice, inside and
    // outside its grouped part; the trading account needs it four times, then the two dates of the
    // stock sums.
    const QVariantList range{SqlDateParam(from), SqlDateParam(upto)};
    // The month's number alone is handed to the date-wise case, and its reference likewise
    // compares the month without a year.
    const int month = from.month();
    // The references hold three and more question marks in different orders, so each case brings
    // its own value list instead of sharing one.
    const struct {
        QString name;
        ReportLoader loader;
        ReportCriteria criteria;
        QString ref;
        QVariantList params;
    } cases[] = {
        {QStringLiteral("bill-wise profit of one year (LoadBillWiseProfit)"), LoadBillWiseProfit,
         year,
         QStringLiteral(
             "SELECT h.Billno, h.Vdate, h.Acname, t.n, t.c FROM Sale h LEFT JOIN (SELECT "
             "Sld.Billno AS b, Sld.SR AS sr, SUM(%1) AS n, SUM(vb.Nrate * Sld.Qnty) AS c %2 "
             "AND Sale.Vdate >= ? AND Sale.Vdate <= ? GROUP BY Sld.Billno, Sld.SR) t ON "
             "t.b = h.Billno AND t.sr = h.SR WHERE h.Vdate >= ? AND h.Vdate <= ? "
             "ORDER BY h.Billno")
             .arg(net, saleLines),
         range + range},
        {QStringLiteral("item-wise profit of one year (LoadDateWiseDateTotalSalePROFIT)"),
         LoadDateWiseDateTotalSalePROFIT, year,
         QStringLiteral(
             "SELECT Sld.ICode, Sld.IName, SUM(Sld.Qnty), SUM(%1), SUM(vb.Nrate * Sld.Qnty) "
             "%2 AND Sld.Vdate >= ? AND Sld.Vdate <= ? GROUP BY Sld.ICode, Sld.IName")
             .arg(net, saleLines),
         range},
        {QStringLiteral("monthly profit of one year (LoadMonthlyProfit)"),
         LoadMonthlyProfit,
         MonthlyProfitCriteria(from.year()),
         QStringLiteral(
             "SELECT %1, SUM(Sld.TaxValue), SUM(Sld.Qnty * b.PRate) FROM Sld JOIN Sale ON "
             "Sale.Billno = Sld.Billno AND Sale.SR = Sld.SR LEFT JOIN Batch b ON b.ICode = "
             "Sld.ICode AND b.Bhno = Sld.Bhno WHERE Sld.Rec_Type = 'S' AND Sld.COUNTERNO = "
             "'B' AND Sld.Vdate >= ? AND Sld.Vdate <= ? GROUP BY %1")
             .arg(dialect::monthOf(e, QStringLiteral("Sld.Vdate"))),
         {SqlDateParam(MonthlyProfitCriteria(from.year()).from),
          SqlDateParam(MonthlyProfitCriteria(from.year()).upto)}},
        {QStringLiteral("date-wise profit of one month (LoadMonthlyDateWise)"),
         [month](const ReportCriteria&, ReportRead& r) { return LoadMonthlyDateWise(month, r); },
         year,
         QStringLiteral(
             "SELECT %1, SUM(Sld.Qnty * Sld.Rate), SUM(Sld.Qnty * b.PRate) FROM Sld JOIN Sale "
             "ON Sale.Billno = Sld.Billno AND Sale.SR = Sld.SR LEFT JOIN Batch b ON b.ICode = "
             "Sld.ICode AND b.Bhno = Sld.Bhno WHERE Sld.Rec_Type = 'S' AND Sld.COUNTERNO = "
             "'B' AND %2 = ? GROUP BY %1")
             .arg(dialect::dayOf(e, QStringLiteral("Sld.Vdate")),
                  dialect::monthOf(e, QStringLiteral("Sld.Vdate"))),
         {month}},
        {QStringLiteral("trading account of one year (LoadTradingAccount)"), LoadTradingAccount,
         year,
         QStringLiteral(
             "SELECT SUM((COALESCE(b.OpQty, 0) + COALESCE(s.o, 0)) * b.PRate), "
             "SUM((COALESCE(b.OpQty, 0) + COALESCE(s.c, 0)) * b.PRate), "
             "(SELECT SUM(Bamt) FROM Sale WHERE Vdate >= ? AND Vdate <= ?), "
             "(SELECT SUM(Bamt) FROM SalR WHERE Vdate >= ? AND Vdate <= ?), "
             "(SELECT SUM(Bamt) FROM Pur WHERE Vdate >= ? AND Vdate <= ?), "
             "(SELECT SUM(Bamt) FROM Purr WHERE Vdate >= ? AND Vdate <= ?) FROM Batch b "
             "LEFT JOIN (SELECT ICode, Bhno, SUM(CASE WHEN Vdate < ? THEN %1 ELSE 0 END) AS "
             "o, SUM(CASE WHEN Vdate <= ? THEN %1 ELSE 0 END) AS c FROM Sld GROUP BY ICode, "
             "Bhno) s ON s.ICode = b.ICode AND s.Bhno = b.Bhno")
             .arg(StockLineQtySql(e)),
         range + range + range + range + QVariantList{SqlDateParam(from), SqlDateParam(upto)}},
    };
    for (const auto& c : cases) {
        const PeakMemory memory;
        ReportTiming t;
        t.name = c.name;
        t.referenceWhat = QStringLiteral("one hand-written grouped statement, read raw");
        // c is captured by reference, which is fine because the run ends within this round of the
        // loop.
        rbPrintRunPlans(
            co, t.name, [&] { RunReportNow(c.loader, c.criteria, co); }, say);
        const auto reference = rbRawReader(co, c.ref, c.params);
        for (int i = 0; i < repeat; ++i) {
            t.program.push_back(rbTimeMs([&] { RunReportNow(c.loader, c.criteria, co); }));
            t.reference.push_back(rbTimeMs(reference));
        }
        t.peakMb = memory.peakMb();
        // The peak has been read by now; the copy in out holds figures and names, not the grids.
        out.push_back(t);
    }
    return out;
}
namespace {
// On PostgreSQL typed SQL runs only as a login that can only read: one for
// the run, named as the settings name it, dropped after.
class BenchReaderLogin {
public:
    // Keeps the present settings before changing anything, so the destructor can put them back on
    // either engine.
    explicit BenchReaderLogin(const Db& co) : co_(co), saved_(gSqlTxt) {
        // On SQLite no login is needed. name_ stays empty, which tells the destructor that there
        // is no role to drop.
        if (!co.isPg()) return;
        // Built from the database's name, so benchmarks on two databases of one server do not ask
        // for the same role.
        name_ = co.handle().databaseName() + QStringLiteral("_reader");
        // As the README's recipe makes a shop's reader.
        co_.execDdl(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'reader'").arg(name_));
        // The two limits hold for sessions of this role: the memory one sort or hash may take
        // before it goes to disk, and the disk space a session may use for that.
        co_.execDdl(QStringLiteral("ALTER ROLE %1 SET work_mem = '16MB'").arg(name_));
        co_.execDdl(QStringLiteral("ALTER ROLE %1 SET temp_file_limit = '1GB'").arg(name_));
        // Covers the tables that exist at this moment; one created later in the run would not be
        // readable for this login.
        co_.execDdl(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(name_));
        QStringList lines = gSqlTxt;
        while (lines.size() < 5) lines << QString();
        // Takes exactly five lines, filled up with empty ones where there were fewer, so the
        // login's name always lands at index 5 and its password at index 6.
        gSqlTxt = lines.mid(0, 5) << name_ << QStringLiteral("reader");
    }
    ~BenchReaderLogin() {
        // Comes before the early return, so the settings are restored even when no role was made.
        gSqlTxt = saved_;
        if (name_.isEmpty()) return;
        // A destructor must not let an exception out: during the unwinding of another one it would
        // end the program.
        try {
            // Takes back the grants first. PostgreSQL refuses to drop a role while it still holds
            // privileges in the database.
            co_.execDdl(QStringLiteral("DROP OWNED BY %1").arg(name_));
            co_.execDdl(QStringLiteral("DROP ROLE %1").arg(name_));
        } catch (const DbError&) {
            // A role left on a scratch server.
        }
    }

private:
    // Held by value, so the destructor has its connection object whatever the caller does with its
    // own.
    Db co_;
    QStringList saved_;
    // Empty means that no role was created.
    QString name_;
};

// A user report (typed SQL through the read-only runner: a connection of its
// own for each run, the check, a read-only snapshot) against the same
// statement run directly.
ReportTiming rbUserReport(const Db& co, int repeat,
                          const std::function<void(const QString&)>& say) {
    // Groups by the expressions themselves and sorts by column position, so the text is valid on
    // both engines whatever yearOf and monthOf expand to.
    const QString sql =
        QStringLiteral(
            "SELECT %1 AS y, %2 AS m, COUNT(*) AS lines, SUM(COALESCE(Total, 0)) AS total "
            "FROM Sld GROUP BY %1, %2 ORDER BY 1, 2")
            .arg(dialect::yearOf(co.engine(), QStringLiteral("Vdate")),
                 dialect::monthOf(co.engine(), QStringLiteral("Vdate")));
    const PeakMemory memory;
    ReportTiming t;
    t.name = QStringLiteral("user report: Sld by month (runner)");
    t.referenceWhat = QStringLiteral("the same SELECT on the company connection, read raw");
    // Shared by the check and the timed rounds; each round overwrites it, so one result is kept at
    // a time.
    GuardedResult r;
    int rawRows = 0;
    // Only counts the rows and reads no values, as the report is a few rows of sums and the work
    // lies in the engine's grouping.
    const auto reference = [&] {
        rawRows = 0;
        QSqlQuery q = RawBenchQuery(co, sql, {});
        while (q.next()) ++rawRows;
    };
    // Must be made before the first guarded run and live until the last, since every run opens its
    // own connection with these settings. Making and dropping the role stays out of the timings.
    const BenchReaderLogin reader(co);
    r = RunGuardedNow(co, sql, {}, 0);
    reference();
    // The check comes before any timing: a runner that lost or cut rows would otherwise look fast.
    if (r.rows.size() != rawRows)
        throw AppError(QStringLiteral("user report: %1 months, the statement's %2")
                           .arg(r.rows.size())
                           .arg(rawRows));
    say(QStringLiteral("  user report: %1 months").arg(rawRows));
    for (int i = 0; i < repeat; ++i) {
        // Each round includes opening the connection and the check of the SQL, so it tells what a
        // user waits for and not the statement alone.
        t.program.push_back(rbTimeMs([&] { r = RunGuardedNow(co, sql, {}, 0); }));
        t.reference.push_back(rbTimeMs(reference));
    }
    t.peakMb = memory.peakMb();
    return t;
}
}  // namespace

// --- The batch lists -------------------------------------------------------------------

// Keystrokes of the stock search and the Shows of the expiry and style lists,
// each against a hand-written statement read raw. A third of the batches get
// an expiry text and a style, colour and size first.
std::vector<ReportTiming> rbBatchLists(const Db& co, int repeat,
                                       const std::function<void(const QString&)>& say) {
    // Changes Batch before it measures, so benchmarks run afterwards on the same database see
    // these expiry texts and styles too.
    std::vector<ReportTiming> out;
    const QDate day = rbStockDay(co);
    // Batches with ids 3, 6, 9 and so on are changed. Their expiry lies 40 days before the stock
    // day, inside the 90 days the expiry list looks back, so the list has rows to show.
    co.execCount(
        QStringLiteral("UPDATE Batch SET EXP = ?, STYLE = 'ST', Colour = 'RED', SSize = 'M' "
                       "WHERE id % 3 = 0"),
        {day.addDays(-40).toString(QStringLiteral("dd/MM/yyyy"))});
    const Engine e = co.engine();
    // Does one case from start to end and appends its timing to out. It takes the program side as
    // a plain function, because some cases drive a list model and others a report loader.
    auto run = [&](const QString& name, const std::function<void()>& program, const QString& refSql,
                   const QVariantList& refParams, const QString& what) {
        const PeakMemory memory;
        ReportTiming t;
        t.name = name;
        t.referenceWhat = what;
        // Runs program once with the observer set, so a model's statements are listed in the same
        // way as a loader's.
        rbPrintRunPlans(
            co, name, [&] { program(); }, say);
        say(QStringLiteral("  plan of the hand-written statement:"));
        PrintStatementPlans(co, {{refSql, refParams}}, say);
        // A new reader for each call; it holds its own copy of the values, so the caller's
        // temporaries may go.
        const auto reference = rbRawReader(co, refSql, refParams);
        for (int i = 0; i < repeat; ++i) {
            // A model case makes a new model in every round, so the time includes setting it up as
            // well as the search.
            t.program.push_back(rbTimeMs(program));
            t.reference.push_back(rbTimeMs(reference));
        }
        t.peakMb = memory.peakMb();
        out.push_back(t);
    };
    // The batch view: the first page and the caption's total.
    for (const QString& text : {QStringLiteral("a"), QString()}) {
        // For the empty text both stay empty: the statement then reads the table without a filter
        // and binds nothing.
        QString where;
        QVariantList params;
        if (!text.isEmpty()) {
            where =
                QStringLiteral(" WHERE %1 OR %2 OR %3 OR %4 OR lower(CAST(Bhno AS TEXT)) LIKE ?")
                    .arg(dialect::textRangeSql(e, QStringLiteral("IName")),
                         dialect::textRangeSql(e, QStringLiteral("COMPANY")),
                         dialect::textRangeSql(e, QStringLiteral("STYLE")),
                         dialect::textRangeSql(e, QStringLiteral("LotNo")));
            // The four prefix ranges get their values in the order the columns stand in the WHERE
            // clause; the batch number's LIKE comes last and takes one value.
            for (int i = 0; i < 4; ++i) params << dialect::textPrefixValues(text);
            params << QStringLiteral("%a%");
        }
        // The filter appears twice, once for the page and once for the sum, which is why the
        // values are passed doubled below. The sum's part has no LIMIT, as the caption counts all
        // matching batches.
        const QString ref =
            QStringLiteral(
                "SELECT b.*, s.t FROM (SELECT * FROM Batch%1 ORDER BY %2, id LIMIT 200) b, "
                "(SELECT SUM(PRate * CurQty) AS t FROM Batch%1) s")
                .arg(where, dialect::textKey(e, QStringLiteral("IName")));
        // Both parts come as one statement, so the reference makes one trip where the screen asks
        // for a page and a total.
        run(
            QStringLiteral("stock search batch keystroke \"%1\"").arg(text),
            [&co, text] {
                // A fresh model has no page from an earlier round, so each round has to fetch its
                // rows.
                ItemListModel m(co, BatchSearchSpec(SearchMatch::ByName, SearchRate::Purchase));
                m.setFilter(text);
                // The caption's total over the filter just set; the order matters, since it is
                // asked of the model after setFilter.
                BatchStockValueTotal(m);
            },
            ref, params + params,
            QStringLiteral("the filter's first 200 batches by (IName, id) and its SUM"));
    }
    // The same keystroke on items. Three columns are searched, so the prefix values are bound
    // three times.
    run(
        QStringLiteral("stock search item keystroke \"a\""),
        [&co] {
            ItemListModel m(co, ItemSearchSpec(SearchMatch::ByName));
            m.setFilter(QStringLiteral("a"));
        },
        QStringLiteral(
            "SELECT p.LOTNO, p.ICODE, p.INAME, p.IGROUP, p.COMPANY, p.SRATE, p.PRATE, p.MinQty, "
            "p.MaxQty, (SELECT SUM(CurQty) FROM Batch WHERE Batch.ICode = p.ICode) "
            "FROM Product p WHERE %1 OR %2 OR %3 ORDER BY %4, p.id LIMIT 200")
            .arg(dialect::textRangeSql(e, QStringLiteral("p.IName")),
                 dialect::textRangeSql(e, QStringLiteral("p.IGroup")),
                 dialect::textRangeSql(e, QStringLiteral("p.Company")),
                 dialect::textKey(e, QStringLiteral("p.IName"))),
        dialect::textPrefixValues(QStringLiteral("a")) +
            dialect::textPrefixValues(QStringLiteral("a")) +
            dialect::textPrefixValues(QStringLiteral("a")),
        QStringLiteral("the filter's first 200 items, the screen's columns with their batches' stock"));

    // Groups the lines by batch before joining, so each batch stays one row and its opening is
    // added once. The CASE sums have no ELSE and stay NULL for a batch without purchase lines.
    const QString batchRef =
        QStringLiteral(
            "SELECT b.*, COALESCE(b.OpQty, 0) + COALESCE(s.q, 0), s.pt, s.pq FROM Batch b "
            "LEFT JOIN (SELECT ICode, Bhno, SUM(%1) AS q, SUM(CASE WHEN Rec_Type = 'P' "
            "THEN Total END) AS pt, SUM(CASE WHEN Rec_Type = 'P' THEN Qnty END) AS pq "
            "FROM Sld GROUP BY ICode, Bhno) s ON s.ICode = b.ICode AND s.Bhno = b.Bhno "
            "ORDER BY b.ICode, b.Bhno")
            .arg(StockLineQtySql(e));
    // 90 days back with both ends is 91 days. The two unfiltered lists below get the same
    // criteria.
    ReportCriteria months;
    months.from = day.addDays(-90);
    months.upto = day;
    run(
        QStringLiteral("expiry list over three months (LoadExpiryReport)"),
        [&co, months] { RunReportNow(LoadExpiryReport, months, co); }, batchRef, {},
        QStringLiteral("Batch with its lines grouped, one statement read raw"));
    // Shares batchRef with the expiry list: it reads every batch, so the times of the three lists
    // can be compared with each other.
    run(
        QStringLiteral("batch stock, no filter (LoadBatchStock)"),
        [&co, months] { RunReportNow(LoadBatchStock, months, co); }, batchRef, {},
        QStringLiteral("Batch with its lines grouped, one statement read raw"));
    run(
        QStringLiteral("style stock view, no filter (LoadStyleSizeStock)"),
        [&co, months] { RunReportNow(LoadStyleSizeStock, months, co); }, batchRef, {},
        QStringLiteral("Batch with its lines grouped, one statement read raw"));
    // 30 days with both ends, as in the stock movement case.
    ReportCriteria days30;
    days30.from = day.addDays(-29);
    days30.upto = day;
    // Both joins are LEFT, and the item is found through the batch, so a line without a batch is
    // read with its item columns empty too.
    run(
        QStringLiteral("style sale list over 30 days (LoadStyleSizeSale)"),
        [&co, days30] { RunReportNow(LoadStyleSizeSale, days30, co); },
        QStringLiteral(
            "SELECT l.*, b.STYLE, b.PCode, p.IGroup FROM Sld l LEFT JOIN Batch b ON b.ICode = "
            "l.ICode AND b.Bhno = l.Bhno LEFT JOIN Product p ON p.ICode = b.ICode WHERE "
            "l.Rec_Type = 'S' AND l.Vdate >= ? AND l.Vdate <= ? ORDER BY l.Billno, l.id"),
        {SqlDateParam(days30.from), SqlDateParam(days30.upto)},
        QStringLiteral("the period's sale lines with batch and item joined, read raw"));
    return out;
}

// Runs all report groups in a fixed order and gathers their timings in one list. The order is part
// of the result: rbStock rewrites CurQty, rbMovement may fill GCategory and rbBatchLists changes
// Batch, and the groups after them read that state.
std::vector<ReportTiming> RunReportBenches(const Db& co, int repeat,
                                           const std::function<void(const QString&)>& say) {
    std::vector<ReportTiming> out;
    // Goes first, and throws when the loader's total is off, so a broken fixture stops the run
    // early.
    out.push_back(rbDateWise(co, repeat, say));
    // The returned vector lives until the loop ends, so its entries can be moved out instead of
    // copied with their lists of times.
    for (ReportTiming& t : rbSalesAnalysis(co, repeat, say)) out.push_back(std::move(t));
    for (ReportTiming& t : rbLineAnalyses(co, repeat, say)) out.push_back(std::move(t));
    for (ReportTiming& t : rbDocumentRegisters(co, repeat, say)) out.push_back(std::move(t));
    for (ReportTiming& t : rbStock(co, repeat, say)) out.push_back(std::move(t));
    for (ReportTiming& t : rbMovement(co, repeat, say)) out.push_back(std::move(t));
    for (ReportTiming& t : rbBatchLists(co, repeat, say)) out.push_back(std::move(t));
    for (ReportTiming& t : RunPurchaseAnalysisBenches(co, repeat, say)) out.push_back(std::move(t));
    for (ReportTiming& t : RunProfitBenches(co, repeat, say)) out.push_back(std::move(t));
    for (ReportTiming& t : RunDumpFastBenches(co, repeat, say)) out.push_back(std::move(t));
    return out;
}

// The stock part of the full run alone. rbStock goes before rbMovement as it does there, so the
// figures are taken from the same state.
std::vector<ReportTiming> RunStockReportBenches(const Db& co, int repeat,
                                                const std::function<void(const QString&)>& say) {
    std::vector<ReportTiming> out = rbStock(co, repeat, say);
    for (ReportTiming& t : rbMovement(co, repeat, say)) out.push_back(std::move(t));
    return out;
}

// Times one keystroke in the item pick list against one statement. It prints nothing and takes no
// memory figure, so peakMb keeps the value ReportTiming starts with.
ReportTiming RunItemPickSearchBench(const Db& co, const QString& typed, int repeat) {
    const Engine e = co.engine();
    ReportTiming t;
    t.name = QStringLiteral("keystroke \"%1\" + first page, the search itself").arg(typed);
    t.referenceWhat = QStringLiteral("name, code or barcode range, first 200 by name, one statement");
    // ICode is selected twice, so the reference returns seven columns. The id after the name
    // settles the order of items with equal names, which fixes the 200 that are returned.
    const QString sql =
        QStringLiteral(
            "SELECT ICode, ICode, IName, IGroup, Company, STax, SRate FROM Product WHERE %1 OR %2 "
            "OR %3 ORDER BY %4, id LIMIT 200")
            .arg(dialect::textRangeSql(e, QStringLiteral("IName")),
                 dialect::textRangeSql(e, QStringLiteral("ICode")),
                 dialect::textRangeSql(e, QStringLiteral("Lotno")),
                 dialect::textKey(e, QStringLiteral("IName")));
    // The same prefix is looked for in the name, the code and Lotno, so its values are bound three
    // times over.
    const QVariantList range = dialect::textPrefixValues(typed);
    const auto reference = rbRawReader(co, sql, range + range + range);
    // One model is kept for all rounds and the same text is set again, so setting up the model is
    // not in the times, unlike in the batch lists.
    ItemListModel model(co, ItemPickListSpec());
    model.setFilter(typed);  // warm
    reference();
    for (int i = 0; i < repeat; ++i) {
        t.program.push_back(rbTimeMs([&] { model.setFilter(typed); }));
        t.reference.push_back(rbTimeMs(reference));
    }
    return t;
}

// Returns the item codes of one page, for the caller to compare, and puts into run a reader that
// repeats the same statement for timing. run is written without a test, so it must point to a
// function.
QStringList ItemPickPageReference(const Db& co, const QString& typed, int page,
                                  std::function<void()>* run) {
    const Engine e = co.engine();
    // The inner parts hand this key up as k, so the outer levels can sort by it without working it
    // out again.
    const QString key = dialect::textKey(e, QStringLiteral("IName"));
    // A branch: the first page, in the list's order, of one column's prefix
    // range, read through that column's index; the name's range in the
    // order's own index where the database's order allows it. PostgreSQL is
    // kept from walking the name's index instead (its plan of a statement
    // prepared once does not know the text).
    auto branch = [&](const char* column) {
        // The name is treated apart, because the page is sorted by name and its index can then
        // give range and order at once.
        const bool name = qstrcmp(column, "IName") == 0;
        const QString range = name && dialect::orderedTextRange(co)
                                  ? dialect::orderedTextRangeSql(e, QLatin1String(column))
                                  : dialect::textRangeSql(e, QLatin1String(column));
        // Each branch stops after one page. That is enough: an item on the final page has fewer
        // than a page of items ahead of it, and so also within its own branch.
        return QStringLiteral("SELECT id, k FROM (SELECT id, k FROM (SELECT id, %1 AS k FROM Product "
                              "WHERE %2%3) m ORDER BY k NULLS FIRST, id LIMIT ?) b")
            .arg(key, range,
                 name && dialect::orderedTextRange(co) ? QString() : dialect::subqueryFence(e));
    };
    // An item two branches find comes once (grouped, so SQLite sorts rather
    // than build a temporary table for a UNION).
    const QString sql =
        QStringLiteral(
            "SELECT p.ICode, p.ICode, p.IName, p.IGroup, p.Company, p.STax, p.SRate FROM "
            "(SELECT id, k FROM (%1 UNION ALL %2 UNION ALL %3) a GROUP BY k, id "
            "ORDER BY k NULLS FIRST, id LIMIT ?) u JOIN Product p ON p.id = u.id "
            "ORDER BY u.k NULLS FIRST, u.id")
            .arg(branch("IName"), branch("ICode"), branch("Lotno"));
    const QVariantList range = dialect::textPrefixValues(typed);
    QVariantList params;
    // Each branch takes its range and then its LIMIT; the outer LIMIT comes after the three. For a
    // page of 200 the value 200 is bound four times.
    for (int i = 0; i < 3; ++i) params << range << page;
    params << page;
    QStringList codes;
    // Reads the codes once through its own query, apart from the prepared one handed back in run,
    // so the first timed call finds a reader that has not been used.
    QSqlQuery q = RawBenchQuery(co, sql, params);
    while (q.next()) codes << q.value(0).toString();
    *run = rbRawReader(co, sql, params);
    // In the order of the page and at most page entries, as the outer LIMIT sets the bound.
    return codes;
}

std::vector<ReportTiming> RunBatchListBenches(const Db& co, int repeat,
                                              const std::function<void(const QString&)>& say) {
    // Gives the batch lists an entry of their own, so they can be run without the rest. The expiry
    // texts and styles are written to Batch in this case too.
    return rbBatchLists(co, repeat, say);
}

// --- Dump, fast-moving and order level ---------------------------------------------------

std::vector<ReportTiming> RunDumpFastBenches(const Db& co, int repeat,
                                             const std::function<void(const QString&)>& say) {
    // Covers four dump and fast-moving reports, the order level list and the user report. The
    // first four also write a file, so they are timed from the read to the end of the writing.
    std::vector<ReportTiming> out;
    const QDate today = rbStockDay(co);
    // The line kind stands first in the statement, then the dates. From 30 days back up to today,
    // both included.
    const QVariantList window{QStringLiteral("S"), SqlDateParam(today.addDays(-30)),
                              SqlDateParam(today)};
    // Grouped by code and name, so an item sold under two names gives two rows; the joins below
    // compare both columns to take the matching one.
    const QString sums = QStringLiteral(
        "SELECT ICode, IName, SUM(Qnty) AS q, SUM(Rate * Qnty) AS a FROM Sld WHERE Rec_Type = ? "
        "AND Vdate >= ? AND Vdate <= ? GROUP BY ICode, IName");
    const QString itemsRef =
        QStringLiteral(
            "SELECT p.ICode, p.IName, p.LotNo, p.CurQty, p.SRate, s.q, s.a FROM Product p LEFT "
            "JOIN (%1) s ON s.ICode = p.ICode AND s.IName = p.IName ORDER BY p.IName, p.id")
            .arg(sums);
    // An item comes once for each of its batches with the window's sums repeated beside it, and
    // once with empty batch columns when it has none.
    const QString batchesRef =
        QStringLiteral(
            "SELECT p.ICode, p.IName, p.CurQty, s.q, b.Bhno, b.MRP, b.SRate, b.PRate, b.CurQty, "
            "b.NRate FROM Product p LEFT JOIN (%1) s ON s.ICode = p.ICode AND s.IName = p.IName "
            "LEFT JOIN Batch b ON b.ICode = p.ICode ORDER BY p.IName, p.id, b.id")
            .arg(sums);
    // Summary and detail have a reference each, shared by the dump and the fast-moving kind, as
    // both start from the same read.
    const struct {
        const char* name;
        DumpFastKind kind;
        bool detail;
        QString ref;
        const char* what;
    } cases[] = {
        {"dump summary, 30 days (DumpStock)", DumpFastKind::Dump, false, itemsRef,
         "Product with the window's sale sums by item, read raw"},
        {"dump detail, 30 days (DumpStockDetail)", DumpFastKind::Dump, true, batchesRef,
         "Product with the window's sale sums and every batch, read raw"},
        {"fast moving summary, 30 days, empty limits (FastMovingStock)", DumpFastKind::Fast, false,
         itemsRef, "Product with the window's sale sums by item, read raw"},
        {"fast moving detail, 30 days, empty limits (FastMovingDetail)", DumpFastKind::Fast, true,
         batchesRef, "Product with the window's sale sums and every batch, read raw"}};
    for (const auto& k : cases) {
        DumpFastSettings s;
        // Given as text, as the settings hold it. It has to agree with the 30 days of window, or
        // the two sides would read different periods.
        s.daysText = QStringLiteral("30");
        s.nillStock = true;
        s.detail = k.detail;
        // From Ok to DEV.txt closed: the read in one snapshot, then the writer.
        const auto run = [&] {
            // Declared outside the loader, because the data has to outlive the read: the writer
            // uses it after RunReportNow has returned.
            DumpFastData d;
            RunReportNow(
                [&](const ReportCriteria&, ReportRead& r) {
                    d = ReadDumpFast(r, k.kind, s, today);
                    // RunReportNow expects a grid. The figures leave through d instead, so an
                    // empty one is returned.
                    return ReportGrid();
                },
                ReportCriteria(), co);
            // After the read has ended, so the snapshot is not held open while the file is
            // written.
            WriteDumpFastReport(d);
        };
        const PeakMemory memory;
        ReportTiming t;
        t.name = QString::fromLatin1(k.name);
        t.referenceWhat = QString::fromLatin1(k.what);
        rbPrintRunPlans(
            co, t.name, [&] { run(); }, say);
        // Where a run's time goes: the read, then the writer alone.
        DumpFastData once;
        // Repeats the read into once, so the writer can be timed on the same data without reading
        // again. These two figures are told but not added to the timings.
        const double readMs = rbTimeMs([&] {
            RunReportNow(
                [&](const ReportCriteria&, ReportRead& r) {
                    once = ReadDumpFast(r, k.kind, s, today);
                    return ReportGrid();
                },
                ReportCriteria(), co);
        });
        // The data is already in memory, so this is the formatting and the file alone.
        const double writeMs = rbTimeMs([&] { WriteDumpFastReport(once); });
        say(QStringLiteral("  %1: read %2 ms (%3 rows), write %4 ms")
                .arg(t.name)
                .arg(readMs, 0, 'f', 1)
                .arg(once.rows.size())
                .arg(writeMs, 0, 'f', 1));
        const auto reference = rbRawReader(co, k.ref, window);
        for (int i = 0; i < repeat; ++i) {
            // The program side includes the writing and the reference does not; the split told
            // above shows how much of the gap that is.
            t.program.push_back(rbTimeMs(run));
            t.reference.push_back(rbTimeMs(reference));
        }
        t.peakMb = memory.peakMb();
        out.push_back(t);
    }
    {
        // In its own block, so this meter begins after the last dump case has been stored.
        const PeakMemory memory;
        ReportTiming t;
        t.name = QStringLiteral("order level, All (LoadOrderLevel)");
        t.referenceWhat =
            QStringLiteral("Product with the batches' stock summed by item, read raw");
        // The batches are summed by item before the join, and the LEFT JOIN keeps items without
        // batches, since the list is asked for with no filter.
        const QString ref = QStringLiteral(
            "SELECT p.LotNo, p.ICode, p.IName, p.IGroup, p.Company, p.SRate, p.PRate, p.MinQty, "
            "p.MaxQty, b.cq FROM Product p LEFT JOIN (SELECT ICode, SUM(CurQty) AS cq FROM Batch "
            "GROUP BY ICode) b ON b.ICode = p.ICode ORDER BY p.IName, p.id");
        rbPrintRunPlans(
            co, t.name, [&] { RunReportNow(LoadOrderLevel, ReportCriteria(), co); }, say);
        const auto reference = rbRawReader(co, ref, {});
        for (int i = 0; i < repeat; ++i) {
            // Criteria are left at their defaults, the same as in the plan run above, so the plans
            // shown are those of the timed statement.
            t.program.push_back(
                rbTimeMs([&] { RunReportNow(LoadOrderLevel, ReportCriteria(), co); }));
            t.reference.push_back(rbTimeMs(reference));
        }
        t.peakMb = memory.peakMb();
        out.push_back(t);
    }
    // Last in the list, because on PostgreSQL it changes the settings and makes a role for its
    // run; both are undone when it returns.
    out.push_back(rbUserReport(co, repeat, say));
    return out;
}
