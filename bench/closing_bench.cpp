/*
 * Times the year-end closing of one company against a reference that does the work in direct SQL.
 * Each round runs the program's closing, summarises the database it made, removes that company
 * again, then builds a fresh company database and fills it through the SQLite or the PostgreSQL
 * reference. On SQLite the two summaries are compared and a difference beyond rounding throws, so
 * a timing is returned only when the results agree; on PostgreSQL the reference copies rows and is
 * timed without a comparison. Named connections are opened in inner blocks, because Qt wants every
 * handle gone before a connection is removed by name.
 */
#include "closing_bench.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

#include "accounts/bill_allocation.h"
#include "admin/year_end_closing.h"
#include "db/dialect.h"
#include "reports/stock_figures.h"
#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "shell/company_master.h"

namespace {

// Wall-clock time, taken in nanoseconds and divided down to milliseconds. If fn throws, the
// exception passes through and no time is recorded.
double clTimeMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

// Runs one statement on the Qt connection itself, with params bound by position from 0. A failed
// prepare skips the binding and the exec, so lastError still tells of the prepare. The query is
// forward-only: callers may step through it with next() but not go back.
QSqlQuery clRaw(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < params.size(); ++i) q.bindValue(i, params[i]);
    ok = ok && q.exec();
    if (!ok)
        throw DbError(q.lastError().text() + QStringLiteral(" [") + sql.left(200) +
                      QLatin1Char(']'));
    return q;
}

// Every column of a master but its identity, as the closing copies them.
QStringList clColumns(const QString& table) {
    QStringList out;
    // The table must be in the company catalogue, as the result is dereferenced at once. Identity
    // columns are left out so that the target database numbers the copied rows itself.
    for (const schema::Column& c : schema::findTable(schema::Store::Company, table)->columns)
        if (c.type != schema::ColType::Identity) out << c.name;
    return out;
}

// What a new year's database holds, to tell the reference did the closing's
// work: each table's rows and the carried figures' sums.
QList<QPair<QString, double>> clSummary(const ServerSettings& s, const QString& name) {
    // The order of the entries is part of the contract: the caller pairs two summaries by index.
    // Row counts go under the bare table name, sums under "Table.Column", and the dot later tells
    // the two apart.
    QList<QPair<QString, double>> out;
    const QString cn = QStringLiteral("bench_closing_check");
    {
        // The Db lives in this inner block so that it is destroyed before removeDatabase runs; Qt
        // warns of a connection still in use otherwise.
        const Db db = OpenDatabase(s, name, cn);
        QStringList tables = ClosingMasterTables();
        tables << QStringLiteral("LBill");
        for (const QString& t : tables)
            out << qMakePair(t, db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toDouble());
        const char* sums[][2] = {{"Head", "Dr"},       {"Head", "Cr"},         {"Batch", "OpQty"},
                                 {"Batch", "CurQty"},  {"Product", "OpQty"},   {"LBill", "BalAmt"},
                                 {"LBill", "BillAmt"}, {"LBill", "LRecAmt"}};
        for (const auto& p : sums)
            out << qMakePair(QStringLiteral("%1.%2").arg(QLatin1String(p[0]), QLatin1String(p[1])),
                             db.scalar(QStringLiteral("SELECT COALESCE(SUM(%2), 0) FROM %1")
                                           .arg(QLatin1String(p[0]), QLatin1String(p[1])))
                                 .toDouble());
        db.close();
    }
    QSqlDatabase::removeDatabase(cn);
    return out;
}

// Removes the company a closing made: its main rows, database and folder.
void clForget(const Db& main, const ServerSettings& s, const ClosingResult& r) {
    // The three main tables are all keyed by the company's INSTDIR, so one loop clears them.
    for (const char* t : {"MComp", "PMeter", "SMS"})
        main.exec(QStringLiteral("DELETE FROM %1 WHERE INSTDIR = ?").arg(QLatin1String(t)),
                  {r.instDir});
    DropDatabase(s, r.dbName);
    QDir(QDir(s.appFolder).filePath(r.instDir)).removeRecursively();
}

// The select list of a master's copy, alias a, with the named columns
// replaced by expressions.
QString clSelectList(const QString& table, const QHash<QString, QString>& replaced) {
    // Keys in replaced must be lower case, since the column name is lowered before the lookup; a
    // key matching no column is silently ignored. The order is that of clColumns, so the list
    // lines up with an INSERT naming the same columns. With "dr" replaced by X, a column Dr yields
    // X and Acno yields a.Acno.
    QStringList out;
    for (const QString& c : clColumns(table))
        out << replaced.value(c.toLower(), QStringLiteral("a.") + c);
    return out.join(QStringLiteral(", "));
}

// SQL for the last n characters: a negative start in SQLite's substr counts from the end, so
// 'A0001234' with 6 gives '001234'. A text shorter than n comes back whole.
QString clRight(const QString& text, int n) {
    return QStringLiteral("substr(%1, -%2)").arg(text).arg(n);
}

// The closing's work in statements: the masters copied with each account's
// closing balance, each batch's and item's closing stock, and the bills
// still open carried, by the same rules.
void clSqliteReference(const Db& co, const ServerSettings& s, const QString& name) {
    const QSqlDatabase h = co.handle();
    // With the new database attached as dst, one connection can read main and write dst, and no
    // row passes through the program.
    clRaw(h, QStringLiteral("ATTACH DATABASE ? AS dst"), {SqliteDatabasePath(s, name)});
    // One transaction around all the writes spares a commit for each statement.
    clRaw(h, QStringLiteral("BEGIN"));
    // Rows the new database starts with would otherwise stay beside the copied ones and spoil the
    // counts.
    for (const QString& t : ClosingEmptiedTables())
        clRaw(h, QStringLiteral("DELETE FROM dst.%1").arg(t));
    clRaw(h, QStringLiteral("DELETE FROM dst.LBill"));
    const SqlPart figures = StockFiguresSql(Engine::SQLite, StockPer::Batch, QDate(2000, 1, 1));
    // The stock figures are worked out once and kept, because both the Batch and the Product
    // copies read them. The SQL is placed straight after FROM, so it has to be usable as a table
    // there.
    clRaw(h, QStringLiteral("CREATE TEMP TABLE clfig AS SELECT f.bid, f.ICode, f.closing FROM %1 f")
                 .arg(figures.sql),
          figures.params);
    // clbal is the rounded balance that the inner query of the HEAD copy works out.
    const QString bal = QStringLiteral("a.clbal");
    for (const QString& t : ClosingMasterTables()) {
        const QString cols = clColumns(t).join(QStringLiteral(", "));
        QString select;
        // The name is compared exactly, so the upper-case spelling matters: another one would fall
        // through to the plain copy.
        if (t == QLatin1String("HEAD")) {
            // The balance is opening Dr less Cr plus the ledger's debits less credits. The left
            // join keeps accounts without entries. A positive balance goes to Dr, a negative one
            // to Cr with its sign turned, and zero leaves both at 0. Opening Dr 500 with ledger
            // debits 200 and credits 900 gives -200, carried as Dr 0 and Cr 200.
            select = QStringLiteral(
                         "SELECT %1 FROM (SELECT h.*, ROUND(COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0) + "
                         "COALESCE(l.dr, 0) - COALESCE(l.cr, 0), 2) AS clbal FROM main.Head h "
                         "LEFT JOIN (SELECT Acno, SUM(COALESCE(DrAmt, 0)) AS dr, "
                         "SUM(COALESCE(CrAmt, 0)) AS cr FROM main.LedTbl GROUP BY Acno) l "
                         "ON l.Acno = h.Acno) a ORDER BY a.id")
                         .arg(clSelectList(
                             t, {{QStringLiteral("dr"),
                                  QStringLiteral("CASE WHEN %1 > 0 THEN %1 ELSE 0 END").arg(bal)},
                                 {QStringLiteral("cr"),
                                  QStringLiteral("CASE WHEN %1 < 0 THEN -%1 ELSE 0 END").arg(bal)}}));
        } else if (t == QLatin1String("BATCH")) {
            // The closing stock becomes both the opening and the current quantity of the new year;
            // a batch with no figure starts at 0.
            const QString q = QStringLiteral("COALESCE(f.closing, 0)");
            select = QStringLiteral(
                         "SELECT %1 FROM main.Batch a LEFT JOIN temp.clfig f ON f.bid = a.id "
                         "ORDER BY a.id")
                         .arg(clSelectList(t, {{QStringLiteral("opqty"), q},
                                               {QStringLiteral("curqty"), q}}));
        } else if (t == QLatin1String("PRODUCT")) {
            // An item's stock is the sum of its batches' closings. The grouping ignores case, so 4
            // under 'ab1' and 6 under 'AB1' make one sum of 10.
            const QString q = QStringLiteral("COALESCE(f.qty, 0)");
            select = QStringLiteral(
                         "SELECT %1 FROM main.Product a LEFT JOIN (SELECT ICode, SUM(closing) AS "
                         "qty FROM temp.clfig GROUP BY ICode COLLATE NOCASE) f "
                         "ON f.ICode = a.ICode ORDER BY a.id")
                         .arg(clSelectList(t, {{QStringLiteral("opqty"), q},
                                               {QStringLiteral("curqty"), q}}));
        } else {
            // The remaining masters are copied unchanged. Ordering by id, here as above, makes the
            // new identities follow the old sequence.
            select = QStringLiteral("SELECT %1 FROM main.%2 a ORDER BY a.id")
                         .arg(clSelectList(t, {}), t);
        }
        // All three parts go into a single arg call, so text inside select is not searched for
        // place markers again.
        clRaw(h, QStringLiteral("INSERT INTO dst.%1 (%2) %3").arg(t, cols, select));
    }
    // The trimmed number is both a sort key and the source of the carried BILLNO. For sales,
    // 'A0001234' becomes 'LA001234' when it comes from Sale (L, first character, last six) and
    // 'M0001234' when it comes from LBill (M, last seven).
    const QString bn = QStringLiteral("TRIM(x.Billno)");
    // What is still open on the bill. It is written as both Bamt and BalAmt with RecAmt 0, while
    // BillAmt and LRecAmt keep the earlier amounts: 1000 billed and 250 received is carried as 750
    // due, with 250 in LRecAmt.
    const QString due = QStringLiteral("ROUND(COALESCE(x.Amt, 0) - COALESCE(x.Rec, 0), 2)");
    // The four kinds in turn (sale, older sale side, purchase, older purchase
    // side), each by bill number, as the LBill columns below.
    const QStringList sale{
        QStringLiteral("CASE WHEN x.Src = 1 THEN 1 ELSE 0 END"), bn,
        QStringLiteral("CASE WHEN x.Src = 1 THEN 'M' || %2 ELSE 'L' || substr(%1, 1, 1) || %3 END")
            .arg(bn, clRight(bn, 7), clRight(bn, 6)),
        QStringLiteral("x.Vdate"), QStringLiteral("x.Acno"), QStringLiteral("x.Acname"), due,
        QStringLiteral("0"), due, QStringLiteral("'S'"),
        QStringLiteral("ROUND(COALESCE(CASE WHEN x.Src = 2 THEN s.BAmt ELSE l.Bamt END, 0), 2)"),
        QStringLiteral("ROUND(COALESCE(x.Rec, 0), 2)"),
        QStringLiteral("CASE WHEN x.Src = 2 THEN s.PONO ELSE l.PONO END"),
        QStringLiteral("CASE WHEN x.Src = 2 THEN s.SMan ELSE l.SMAN END"),
        QStringLiteral("CASE WHEN x.Src = 1 THEN l.PBILLNO END"),
        QStringLiteral("CASE WHEN x.Src = 1 THEN l.Remark END"),
        QStringLiteral("CASE WHEN x.Src = 1 THEN COALESCE(l.DrCr, 0) END"),
        QStringLiteral("CASE WHEN x.Src = 2 THEN s.DPNAME ELSE l.DPNAME END")};
    // This list must match the sale list position by position, as UNION ALL pairs columns by place
    // and takes their names from the first half. Hence the NULLs for salesman, remark, DrCr and
    // DPNAME. Here BillAmt comes from the pending bill itself, not from a joined table.
    const QStringList pur{QStringLiteral("CASE WHEN x.Src = 1 THEN 3 ELSE 2 END"),
                          bn,
                          QStringLiteral("CASE WHEN x.Src = 1 THEN 'M' ELSE 'L' END || ") +
                              clRight(bn, 7),
                          QStringLiteral("x.Vdate"),
                          QStringLiteral("x.Acno"),
                          QStringLiteral("x.Acname"),
                          due,
                          QStringLiteral("0"),
                          due,
                          QStringLiteral("'P'"),
                          QStringLiteral("ROUND(COALESCE(x.Amt, 0), 2)"),
                          QStringLiteral("ROUND(COALESCE(x.Rec, 0), 2)"),
                          QStringLiteral("CASE WHEN x.Src = 2 THEN p.PONO ELSE l.PONO END"),
                          QStringLiteral("NULL"),
                          QStringLiteral("x.PBillno"),
                          QStringLiteral("NULL"),
                          QStringLiteral("NULL"),
                          QStringLiteral("NULL")};
    // Names each expression by its position, so x.Acno at index 4 becomes "x.Acno AS b4".
    const auto aliased = [](const QStringList& exprs) {
        QStringList out;
        for (int i = 0; i < exprs.size(); ++i) out << QStringLiteral("%1 AS b%2").arg(exprs[i]).arg(i);
        return out.join(QStringLiteral(", "));
    };
    // b0 (the kind) and b1 (the bill number) serve only for sorting, so the insert starts at b2.
    // The 16 names left must match the 16 LBill columns listed below.
    QStringList written;
    for (int i = 2; i < sale.size(); ++i) written << QStringLiteral("b%1").arg(i);
    // Rid is an id in Sale or Pur when Src is 2 and in LBill when Src is 1. The Src test in each
    // join keeps equal ids apart: Rid 7 with Src 2 finds Sale 7 and never LBill 7. The outer
    // SELECT is there so the whole union can be sorted before ids are given out.
    clRaw(h, QStringLiteral(
                 "INSERT INTO dst.LBill (BILLNO, Vdate, Acno, Acname, Bamt, RecAmt, BalAmt, "
                 "EntryType, BillAmt, LRecAmt, PONO, SMAN, PBILLNO, REMARK, DrCr, DPNAME) "
                 "SELECT %1 FROM (SELECT %2 FROM (%3) x LEFT JOIN main.Sale s ON x.Src = 2 AND "
                 "s.id = x.Rid LEFT JOIN main.LBill l ON x.Src = 1 AND l.id = x.Rid UNION ALL "
                 "SELECT %4 FROM (%5) x LEFT JOIN main.Pur p ON x.Src = 2 AND p.id = x.Rid "
                 "LEFT JOIN main.LBill l ON x.Src = 1 AND l.id = x.Rid) "
                 "ORDER BY b0, b1 COLLATE NOCASE")
                 .arg(written.join(QStringLiteral(", ")), aliased(sale),
                      acc::PendingBillsSql(acc::BillSide::Sale, true), aliased(pur),
                      acc::PendingBillsSql(acc::BillSide::Purchase, true)));
    // The commit has to come before DETACH, which SQLite refuses while a transaction is open on
    // the attached database.
    clRaw(h, QStringLiteral("COMMIT"));
    // The temp table belongs to the company's connection, which outlives this call; left behind,
    // it would make the next round's CREATE fail.
    clRaw(h, QStringLiteral("DROP TABLE temp.clfig"));
    clRaw(h, QStringLiteral("DETACH DATABASE dst"));
}

// Reads the masters on one connection and writes them on the other, values unchanged. Closing
// balances, stock and open bills are not worked out here, so its time is that of moving the rows.
void clPgReference(const Db& co, const Db& dst) {
    const QSqlDatabase src = co.handle();
    QSqlDatabase out = dst.handle();
    out.transaction();
    for (const QString& t : ClosingEmptiedTables()) {
        QSqlQuery q(out);
        // RESTART IDENTITY sets the numbering of the emptied tables back to its start as well as
        // removing their rows.
        if (!q.exec(QStringLiteral("TRUNCATE TABLE %1 RESTART IDENTITY").arg(t)))
            throw DbError(q.lastError().text());
    }
    for (const QString& t : ClosingMasterTables()) {
        const QStringList cols = clColumns(t);
        const int width = cols.size();
        // Every row takes width placeholders, so the rows per INSERT are capped to keep a
        // statement at 30000 placeholders or fewer, below PostgreSQL's limit of 65535. A width of
        // 40 gives 750 rows; a width of 12 would give 2500 and is cut to 1000.
        const int perInsert = std::min(1000, 30000 / width);
        const QString one = QLatin1Char('(') +
                            QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) +
                            QLatin1Char(')');
        QSqlQuery q =
            clRaw(src, QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), t));
        // Kept for full-size inserts, so their statement is prepared once per table and then only
        // bound again.
        QSqlQuery full(out);
        bool fullReady = false;
        QVariantList values;
        int rows = 0;
        // Writes the gathered rows as one INSERT. With 750 rows per insert, 1600 rows go out as
        // two runs of full and one of part with 100.
        const auto flush = [&] {
            // Reached for an empty table, or when the row count is an exact multiple of perInsert
            // and the loop has already written everything.
            if (rows == 0) return;
            QSqlQuery part(out);
            QSqlQuery& ins = rows == perInsert ? full : part;
            if (rows != perInsert || !fullReady) {
                if (!ins.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                     .arg(t, cols.join(QLatin1Char(',')),
                                          QStringList(rows, one).join(QLatin1Char(',')))))
                    throw DbError(ins.lastError().text());
                fullReady = fullReady || rows == perInsert;
            }
            // Values lie row after row, the same order as the placeholders, so one running index
            // serves both.
            for (int i = 0; i < values.size(); ++i) ins.bindValue(i, values[i]);
            if (!ins.exec()) throw DbError(ins.lastError().text());
            values.clear();
            rows = 0;
        };
        while (q.next()) {
            for (int i = 0; i < width; ++i) values << q.value(i);
            if (++rows == perInsert) flush();
        }
        // Writes the last rows, too few to have triggered a flush in the loop.
        flush();
    }
    out.commit();
}

}  // namespace

std::vector<ReportTiming> RunClosingBenches(const Db& co, const ServerSettings& s,
                                            const QString& prefix, int repeat,
                                            const std::function<void(const QString&)>& say) {
    ReportTiming closing{
        QStringLiteral("year-end closing (CloseFinancialYear)"),
        {},
        {},
        co.isPg() ? QStringLiteral("new database, one SELECT per table, multi-row INSERTs")
                  : QStringLiteral("new database, ATTACH, INSERT ... SELECT per table with "
                                   "the carried figures and bills")};
    const QString cn = QStringLiteral("bench_closing_main");
    {
        // Open for all rounds, as clForget needs it after each closing.
        const Db main = OpenDatabase(s, s.mainDb, cn);
        const qint64 companyId =
            main.scalar(QStringLiteral("SELECT COMPANYID FROM MComp WHERE TBL_STAR = ?"),
                        {co.recordedName()})
                .toLongLong();
        // Stays set through all the rounds and is put back to empty after them.
        SetCompanyDbPrefix(prefix + QStringLiteral("_cl_"));
        const QString refName = prefix + QStringLiteral("_clref");
        for (int r = 0; r < repeat; ++r) {
            int steps = 0;
            ClosingHooks hooks;
            // Only the number of calls is counted; the value passed is ignored.
            hooks.progress = [&](int) { ++steps; };
            hooks.cancelled = [] { return false; };
            ClosingResult made;
            // Reset just before the closing and read just after it, so the summary's own
            // statements stay out of the count.
            Db::resetCounts();
            closing.program.push_back(clTimeMs(
                [&] { made = CloseFinancialYear(s, companyId, QDate(2026, 4, 2), hooks); }));
            say(QStringLiteral("closing %1: %2 statements, %3 progress steps")
                    .arg(made.instDir)
                    .arg(Db::statementCount())
                    .arg(steps));
            // The summary has to be read before clForget drops the database, and both stand
            // outside the timed part.
            const auto programMade = clSummary(s, made.dbName);
            clForget(main, s, made);

            // A reference database may be left over from a run that stopped midway.
            if (DatabaseExists(s, refName)) DropDatabase(s, refName);
            closing.reference.push_back(clTimeMs([&] {
                // Creating the database is timed too, since the program's closing also makes a new
                // one.
                schema::CreateCompanyDatabase(s, refName);
                if (co.isPg()) {
                    const QString dn = QStringLiteral("bench_closing_ref");
                    {
                        const Db dst = OpenDatabase(s, refName, dn);
                        clPgReference(co, dst);
                        // Closed and then removed by name, because PostgreSQL will not drop a
                        // database that still has connections, and it is dropped at the end of the
                        // round.
                        dst.close();
                    }
                    QSqlDatabase::removeDatabase(dn);
                } else {
                    clSqliteReference(co, s, refName);
                }
            }));
            if (!co.isPg()) {
                // Rows alike, sums within a paisa a row (the statements round halves on the
                // double, the program on the decimal value).
                const auto refMade = clSummary(s, refName);
                QHash<QString, double> rows;
                // Keys are lowered because the masters are listed as "HEAD" while the sums say
                // "Head.Dr".
                for (const auto& f : programMade) rows.insert(f.first.toLower(), f.second);
                for (int i = 0; i < programMade.size(); ++i) {
                    const QString what = programMade[i].first;
                    const double a = programMade[i].second, b = refMade.value(i).second;
                    // Counts must agree exactly, while a sum may differ by 0.01 per row of its
                    // table: 250 rows in Head allow 2.50 on Head.Dr. The small constant added
                    // below absorbs floating-point noise.
                    const double within =
                        what.contains(QLatin1Char('.'))
                            ? 0.01 * rows.value(what.section(QLatin1Char('.'), 0, 0).toLower())
                            : 0.0;
                    if (std::abs(a - b) > within + 1e-6)
                        throw AppError(QStringLiteral("closing reference: %1 %2, the program %3")
                                           .arg(programMade[i].first)
                                           .arg(b, 0, 'f', 2)
                                           .arg(a, 0, 'f', 2));
                }
            }
            // Dropped each round, so the next one times a creation from nothing.
            DropDatabase(s, refName);
        }
        SetCompanyDbPrefix(QString());
        main.close();
    }
    QSqlDatabase::removeDatabase(cn);
    return {closing};
}
