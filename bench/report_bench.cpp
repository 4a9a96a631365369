// The report benchmarks. Each runs a report's loader as a screen's Show does
// (RunReportNow: one read snapshot) and, in the same run, a hand-written
// set-based statement that reads the same figures, read raw.
#include "report_bench.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <memory>

#include "masters/item_stock_card.h"
#include "posting/stock_recompute.h"
#include "reports/date_wise_sale.h"
#include "reports/item_wise_stock.h"
#include "reports/stock_in_hand.h"
#include "reports/report_reader.h"

// A raw statement on the connection's handle, read forward only.
QSqlQuery RawBenchQuery(const Db& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    bool ok = false;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (int i = 0; ok && i < params.size(); ++i) q.bindValue(i, params[i]);
        ok = ok && q.exec();
    }
    if (!ok) throw DbError(q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']'));
    return q;
}

namespace {

// PostgreSQL prepares no EXPLAIN: the values go in as quoted literals (the
// plan alone, never run; these statements hold no "?" of their own).
QString rbInlined(const QString& sql, const QVariantList& params) {
    QString out;
    int next = 0;
    for (const QChar ch : sql) {
        if (ch == QLatin1Char('?') && next < params.size()) {
            const QVariant& v = params[next++];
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
    for (const auto& [sql, params] : statements) {
        if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
            !sql.trimmed().startsWith(QLatin1String("WITH"), Qt::CaseInsensitive))
            continue;
        say(QStringLiteral("  statement: %1").arg(sql));
        QSqlQuery q =
            db.isPg() ? RawBenchQuery(db, QStringLiteral("EXPLAIN ") + rbInlined(sql, params), {})
                      : RawBenchQuery(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        // SQLite: id, parent, notused, detail; PostgreSQL: one line a row.
        while (q.next()) say(QStringLiteral("    ") + q.value(db.isPg() ? 0 : 3).toString());
    }
}

namespace {

double rbTimeMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1.0e6;
}

// The "Total " row's amount.
std::optional<double> rbGridTotal(const ReportGrid& g) {
    for (int r = g.rowCount() - 1; r >= 1; --r)
        for (int c = 0; c < g.colCount(); ++c)
            if (g.text(r, c) == QLatin1String("Total "))
                for (int k = c + 1; k < g.colCount(); ++k)
                    if (g.cell(r, k).value) return g.cell(r, k).value;
    return std::nullopt;
}

ReportTiming rbDateWise(const Db& co, int repeat, const std::function<void(const QString&)>& say) {
    const QList<QVariantList> span =
        co.rows(QStringLiteral("SELECT MIN(Vdate), MAX(Vdate) FROM Sale"));
    const QDate from = QDate::fromString(span[0][0].toString().left(10), Qt::ISODate);
    const QDate upto = QDate::fromString(span[0][1].toString().left(10), Qt::ISODate);
    ReportCriteria criteria;
    criteria.from = from;
    criteria.upto = upto;
    criteria.fromText = from.toString(QStringLiteral("dd/MM/yyyy"));
    criteria.uptoText = upto.toString(QStringLiteral("dd/MM/yyyy"));
    criteria.options = {kPrintNillDate};
    const qint64 days = from.daysTo(upto) + 1;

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
    const int before = Db::statementCount();
    try {
        grid = RunReportNow(LoadDateWise, criteria, co);
    } catch (...) {
        Db::setStatementObserver(nullptr);
        throw;
    }
    const int statements = Db::statementCount() - before;
    Db::setStatementObserver(nullptr);

    const QString sql = QStringLiteral(
        "SELECT Vdate, SUM(COALESCE(Bamt,0)) FROM Sale WHERE Vdate >= ? AND Vdate <= ? GROUP BY "
        "Vdate");
    const QVariantList params{SqlDateParam(from), SqlDateParam(upto)};
    double rawTotal = 0;
    int rawRows = 0;
    // Prepared once, as the program's connection keeps its statements (on
    // PostgreSQL both sides then move from custom plans to the generic plan
    // after the same number of runs).
    QSqlQuery q(co.handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(q.lastError().text());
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
        q.finish();
    };
    reference();

    // The loader's figures are the statement's: every day listed, the same total.
    const std::optional<double> total = rbGridTotal(grid);
    if (!total || std::abs(*total - rawTotal) > 0.005 * std::max<qint64>(1, rawRows))
        throw AppError(QStringLiteral("date-wise total %1, the statement's %2")
                           .arg(total ? *total : -1, 0, 'f', 2)
                           .arg(rawTotal, 0, 'f', 2));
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
    PrintStatementPlans(co, sent, say);
    say(QStringLiteral("  plan of the hand-written statement:"));
    PrintStatementPlans(co, {{sql, params}}, say);

    // Alternated, so neither side has the cache to itself.
    for (int i = 0; i < repeat; ++i) {
        t.program.push_back(rbTimeMs([&] { grid = RunReportNow(LoadDateWise, criteria, co); }));
        t.reference.push_back(rbTimeMs(reference));
    }
    return t;
}

// The lines' day 365 of the fixture: the first line's day plus 364.
QDate rbStockDay(const Db& co) {
    const QVariant first = co.scalar(QStringLiteral("SELECT MIN(Vdate) FROM Sld"));
    const QDate d = QDate::fromString(first.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.addDays(364) : QDate(2025, 3, 31);
}

// A raw statement read whole, prepared once.
std::function<void()> rbRawReader(const Db& co, const QString& sql, const QVariantList& params) {
    auto q = std::make_shared<QSqlQuery>(co.handle());
    q->setForwardOnly(true);
    if (!q->prepare(sql)) throw DbError(q->lastError().text());
    return [q, params] {
        for (int i = 0; i < params.size(); ++i) q->bindValue(i, params[i]);
        if (!q->exec()) throw DbError(q->lastError().text());
        const int cols = q->record().count();
        while (q->next())
            for (int c = 0; c < cols; ++c) (void)q->value(c).toString();
        q->finish();
    };
}

std::vector<ReportTiming> rbStock(const Db& co, int repeat, const std::function<void(const QString&)>& say) {
    std::vector<ReportTiming> out;
    const QDate day = rbStockDay(co);
    const ReportCriteria c = StockAsOnCriteria(day, QString(), true);
    // One statement: batches, their items and their lines up to the day grouped.
    const QString ref = QStringLiteral(
        "SELECT b.Bhno, b.ICode, b.IName, p.IGroup, p.Company, COALESCE(b.OpQty, 0) + COALESCE(s.q, 0), b.PRate, "
        "b.SRate FROM Batch b LEFT JOIN Product p ON p.ICode = b.ICode LEFT JOIN (SELECT ICode, Bhno, SUM(%1) AS q "
        "FROM Sld WHERE Vdate < ? GROUP BY ICode, Bhno) s ON s.ICode = b.ICode AND s.Bhno = b.Bhno ORDER BY b.IName")
                            .arg(StockLineQtySql(co.engine()));
    const auto reference = rbRawReader(co, ref, {SqlDateParam(day.addDays(1))});
    const struct {
        const char* name;
        ReportLoader loader;
    } loaders[] = {{"stock in hand as on day 365 (LoadStockInHandAsOn)", LoadStockInHandAsOn},
                   {"batch-wise stocks as on day 365 (LoadBatchWiseStocks)", LoadBatchWiseStocks},
                   {"item-wise stocks as on day 365 (LoadItemWiseStocks)", LoadItemWiseStocks}};
    for (const auto& l : loaders) {
        ReportTiming t;
        t.name = QString::fromLatin1(l.name);
        t.referenceWhat = QStringLiteral("Batch, Product, lines <= day grouped by batch, one statement read raw");
        QList<QPair<QString, QVariantList>> sent;
        Db::setStatementObserver([&](const QString& sql, const QVariantList& params) { sent.append({sql, params}); });
        RunReportNow(l.loader, c, co);
        Db::setStatementObserver(nullptr);
        say(QStringLiteral("  %1: %2 statements; plans:").arg(t.name).arg(sent.size()));
        PrintStatementPlans(co, sent, say);
        for (int i = 0; i < repeat; ++i) {
            t.program.push_back(rbTimeMs([&] { RunReportNow(l.loader, c, co); }));
            t.reference.push_back(rbTimeMs(reference));
        }
        out.push_back(t);
    }
    say(QStringLiteral("  plan of the hand-written stock statement:"));
    PrintStatementPlans(co, {{ref, {SqlDateParam(day.addDays(1))}}}, say);

    // The busiest item's ledger against its lines read raw.
    const QString busiest = co.scalar(QStringLiteral("SELECT ICode FROM Sld GROUP BY ICode ORDER BY COUNT(*) DESC "
                                                     "LIMIT 1"))
                                .toString();
    {
        ReportTiming t;
        t.name = QStringLiteral("item ledger of the busiest item %1 as on day 365").arg(busiest);
        t.referenceWhat = QStringLiteral("the item's lines <= day by kind, read raw");
        const auto lines = rbRawReader(co,
                                       QStringLiteral("SELECT Billno, Vdate, Rec_Type, Acname, Qnty, Free, Bhno FROM "
                                                      "Sld WHERE ICode = ? AND Vdate < ? ORDER BY Rec_Type, id"),
                                       {busiest, SqlDateParam(day.addDays(1))});
        StockCardOptions o;
        o.kinds = StockCardKinds::Stock;
        o.asOn = day;
        for (int i = 0; i < repeat; ++i) {
            t.program.push_back(rbTimeMs([&] { LoadItemWiseStock(co, busiest, QString(), QString(), o); }));
            t.reference.push_back(rbTimeMs(lines));
        }
        out.push_back(t);
    }
    // Re-Update against the one-statement recompute, each from wrong figures.
    {
        ReportTiming t;
        t.name = QStringLiteral("Re-Update of every batch and item (ReUpdateStock)");
        t.referenceWhat = QStringLiteral("UpdateAllBatchStock, one statement");
        const auto spoil = [&] { co.execCount(QStringLiteral("UPDATE Batch SET CurQty = -1")); };
        for (int i = 0; i < repeat; ++i) {
            spoil();
            t.program.push_back(rbTimeMs([&] { ReUpdateStock(co); }));
            spoil();
            t.reference.push_back(rbTimeMs([&] { UpdateAllBatchStock(co); }));
        }
        out.push_back(t);
    }
    return out;
}

}  // namespace

std::vector<ReportTiming> RunReportBenches(const Db& co, int repeat,
                                           const std::function<void(const QString&)>& say) {
    std::vector<ReportTiming> out;
    out.push_back(rbDateWise(co, repeat, say));
    for (ReportTiming& t : rbStock(co, repeat, say)) out.push_back(std::move(t));
    return out;
}
