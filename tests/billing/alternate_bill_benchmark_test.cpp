// Timings, not a check: run with
//   --gtest_also_run_disabled_tests --gtest_filter='*AlternateBillBenchmark*'
// on each engine. 100,000 items with three batches each; times leaving the
// code box with a lot number until the line stands in the grid with the
// bill's totals, for 50 lines; and, over years of bills as well, the save of
// a bill against writing the same rows with plain prepared statements.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "billing/alternate_bill.h"
#include "billing/alternate_bill_save.h"
#include "billing/sale_bill.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

constexpr int kItems = 100000;
constexpr int kBatches = 300000;

void fillAlternateBill(const Db& db) {
    UnitOfWork uow(db);
    db.exec(
        QStringLiteral("INSERT INTO Tax (TaxCode, taxname, TaxType, taxRate, Stax, Cst, "
                       "OnInclusive) VALUES ('G18', 'G18', 'Sale', 18, 0, 0, '0')"));
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Product (ICode, IName, STax, SRate, Packing) SELECT 'I' || CAST(n AS "
                "TEXT), 'ITEM ' || CAST(n AS TEXT), 'G18', 100, 'PCS' FROM s"),
            {kItems});
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, SRate, MRP) SELECT "
                "'I' || CAST((n - 1) / 3 + 1 AS TEXT), 'ITEM', 'B' || CAST(n % 3 AS TEXT), 'L' || "
                "CAST(n AS TEXT), 100, 100, 100, 120 FROM s"),
            {kBatches});
    uow.commit();
    db.execPlain(QStringLiteral("ANALYZE"));
}

TEST(AlternateBillBenchmark, DISABLED_LotNumberToTheGrid) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    QElapsedTimer load;
    load.start();
    fillAlternateBill(gCompanyConn);
    std::printf("[%s] filled in %lld ms\n", TestEngineName(),
                static_cast<long long>(load.elapsed()));
    AlternateBillModel m(gCompanyConn, QStringLiteral("TILL-1"));
    m.header.dateText = QStringLiteral("13/12/2026");
    m.header.billingRate = QStringLiteral("SRate");
    m.settings.negative = 1;
    QList<double> times;
    for (int i = 1; i <= 50; ++i) {
        m.line.icode = QStringLiteral("L%1").arg(i * 5987);
        QElapsedTimer t;
        t.start();
        const AltLookup l = m.leaveCode();
        ASSERT_TRUE(l.runAdd);
        ASSERT_TRUE(m.add().written);
        times << t.nsecsElapsed() / 1e6;
    }
    ASSERT_EQ(m.sale.lineCount(), 50);
    QList<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "[%s] lot number to grid and totals: first %.2f ms, median %.2f ms, 50th %.2f ms, "
        "max %.2f ms\n",
        TestEngineName(), times.first(), sorted[25], times.last(), sorted.last());
}

// --- The save against plain inserts --------------------------------------------------

constexpr int kBills = 100000;  // 100 a day over 1,000 days
constexpr int kBillsPerDay = 100;
constexpr int kLinesPerBill = 10;  // 1,000,000 saved lines
constexpr int kLedgerRowsPerBill = 4;
constexpr int kParties = 20000;  // credit customers' accounts
constexpr int kRounds = 15;

// The accounts of credit customers, and years of cash bills of the "S"
// series, each with its lines and ledger rows, written set-based: the lines
// and ledger rows are made from the bills.
void fillHistory(const Db& db) {
    UnitOfWork uow(db);
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Head (Acno, AcName, Add1, Add2, GName, Dr, Cr, CurBal) SELECT 'P' || "
                "CAST(n AS TEXT), 'PARTY ' || CAST(n AS TEXT), '', '', 'Sundry Debtors', 0, 0, '0' "
                "FROM s"),
            {kParties});
    db.exec(QStringLiteral(
                "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                "INSERT INTO Sale (SR, Billno, Acno, Acname, Samt, TaxAmt, SGSTAMT, CGSTAMT, "
                "Bamt, RecAmt, BalAmt, CASHAMT, Pamt_type, CounterNo, InvUser, InvTime) SELECT "
                "'S', 'S' || SUBSTR(CAST(1000000000 + n AS TEXT), 2), 'CSALE', 'COUNTER SALE', "
                "1000, 180, 90, 90, 1180, 1180, 0, 1180, 'Cash', 'B', 'B', '10:00:00' FROM s"),
            {kBills});
    // Bound where it meets the column, a date takes the column's type on both engines.
    const QDate first(2024, 1, 1);
    for (int d = 0; d * kBillsPerDay < kBills; ++d)
        db.execCount(QStringLiteral("UPDATE Sale SET Vdate = ? WHERE id > ? AND id <= ?"),
                     {SqlDateParam(first.addDays(d)), d * kBillsPerDay, (d + 1) * kBillsPerDay});
    // Ten lines a bill, spread over the items and their three batches.
    db.exec(QStringLiteral(
                "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < ?) "
                "INSERT INTO Sld (SR, Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, Free, "
                "Rate, Total, Disc, Tax, Rec_Type, Srno, STKIN, STKOUT, COUNTERNO, NetSRate, "
                "NetSAmt, IRATE, ITotal, MRP, ComputerName) SELECT 'S', x.Billno, x.Vdate, "
                "'CSALE', 'COUNTER SALE', 'I' || CAST(x.item AS TEXT), 'ITEM', 'B' || CAST(x.b AS "
                "TEXT), 1, 0, 100, 100, 0, 'G18', 'S', x.srno, 0, 1, 'B', 100, 100, 100, 100, 120, "
                "'' FROM (SELECT Sale.Billno, Sale.Vdate, (Sale.id * 37 + k.n * 9973) % ? + 1 AS "
                "item, (Sale.id + k.n) % 3 AS b, k.n AS srno FROM Sale CROSS JOIN k) x"),
            {kLinesPerBill, kItems});
    // The party debited with the bill, sales credited, the cash received.
    db.exec(QStringLiteral(
                "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < ?) "
                "INSERT INTO LedTbl (BCode, Vdate, Acno, Vmode, CrAmt, DrAmt, Narr1, Vtype, Name, "
                "Sacno, Billno, Sts, SAcName, Srno, VNO, SYN) SELECT CASE WHEN k.n < 3 THEN 'SALE' "
                "ELSE 'CASH' END, Sale.Vdate, CASE WHEN k.n = 2 THEN 'SALE' WHEN k.n = 4 THEN "
                "'CASH' ELSE 'CSALE' END, CASE WHEN k.n = 1 OR k.n = 4 THEN 'D' ELSE 'C' END, CASE "
                "WHEN k.n = 1 OR k.n = 4 THEN 0 ELSE 1180 END, CASE WHEN k.n = 1 OR k.n = 4 THEN "
                "1180 ELSE 0 END, 'To Bill No  ' || Sale.Billno, CASE WHEN k.n < 3 THEN 'Sale' "
                "ELSE 'Received' END, 'ACCOUNT', 'CONTRA', Sale.Billno, 'S', 'CONTRA', Sale.id, "
                "'V' || SUBSTR(CAST(10000000 + Sale.id AS TEXT), 2), 0 FROM Sale CROSS JOIN k"),
            {kLedgerRowsPerBill});
    uow.commit();
    db.execPlain(QStringLiteral("ANALYZE"));
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each line of every bill, saved or written plainly, takes an item no other
// line took: 'I' + a spread of the item numbers, its batch "B1".
int gNextItem = 0;
QPair<QString, QString> freshBatch() {
    const int n = (++gNextItem * 7919) % kItems + 1;
    return {QStringLiteral("I%1").arg(n), QStringLiteral("B1")};
}

// The rows of a table that match, as every column but id that holds a value
// in any of them; the same rows can then be written again.
struct StoredRows {
    QStringList columns;
    QList<QVariantList> rows;
    int column(const char* name) const {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return i;
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
};
StoredRows readRows(const Db& db, const QString& table, const QString& where,
                    const QVariantList& params) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY id").arg(table, where), params);
    QList<QSqlRecord> all;
    while (q.next()) all << q.record();
    StoredRows out;
    if (all.isEmpty()) return out;
    QList<int> keep;
    for (int c = 0; c < all[0].count(); ++c) {
        if (all[0].fieldName(c).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) continue;
        if (std::any_of(all.begin(), all.end(),
                        [&](const QSqlRecord& r) { return !r.isNull(c); })) {
            keep << c;
            out.columns << all[0].fieldName(c);
        }
    }
    for (const QSqlRecord& r : all) {
        QVariantList v;
        for (int c : keep) v << r.value(c);
        out.rows << v;
    }
    return out;
}

QString insertSql(const QString& table, const QStringList& columns) {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")),
             QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

void run(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// The rows one save wrote (its Sale row, lines and ledger rows), written
// again under another number of the "T" series, on fresh batches, with
// statements prepared once, in one transaction; each line takes its quantity
// off its batch and item. Gives the milliseconds from the begin to the commit.
class PlainInserts {
public:
    PlainInserts(const Db& db, const QString& savedNo)
        : db_(db),
          sale_(readRows(db, QStringLiteral("Sale"), QStringLiteral("Billno = ? AND SR = 'S'"),
                         {savedNo})),
          lines_(readRows(db, QStringLiteral("Sld"), QStringLiteral("Billno = ? AND SR = 'S'"),
                          {savedNo})),
          ledger_(readRows(db, QStringLiteral("LedTbl"), QStringLiteral("Billno = ?"), {savedNo})),
          saleQ_(db.handle()),
          lineQ_(db.handle()),
          ledgerQ_(db.handle()),
          batchQ_(db.handle()),
          productQ_(db.handle()) {
        prepare(saleQ_, insertSql(QStringLiteral("Sale"), sale_.columns));
        prepare(lineQ_, insertSql(QStringLiteral("Sld"), lines_.columns));
        prepare(ledgerQ_, insertSql(QStringLiteral("LedTbl"), ledger_.columns));
        prepare(batchQ_, QStringLiteral("UPDATE Batch SET CurQty = COALESCE(CurQty, 0) - ? "
                                        "WHERE ICode = ? AND Bhno = ?"));
        prepare(productQ_, QStringLiteral("UPDATE Product SET CurQty = COALESCE(CurQty, 0) - ? "
                                          "WHERE ICode = ?"));
    }
    int lineCount() const { return int(lines_.rows.size()); }
    int ledgerCount() const { return int(ledger_.rows.size()); }

    double write(const QString& billNo) {
        const int lineBill = lines_.column("Billno"), lineSr = lines_.column("SR");
        const int icode = lines_.column("ICode"), bhno = lines_.column("Bhno");
        const int out = lines_.column("STKOUT");
        QElapsedTimer t;
        t.start();
        UnitOfWork uow(db_);
        QVariantList sale = sale_.rows[0];
        sale[sale_.column("Billno")] = billNo;
        sale[sale_.column("SR")] = QStringLiteral("T");
        run(saleQ_, sale);
        for (QVariantList line : lines_.rows) {
            const auto [code, batch] = freshBatch();
            line[lineBill] = billNo;
            line[lineSr] = QStringLiteral("T");
            line[icode] = code;
            line[bhno] = batch;
            run(lineQ_, line);
            run(batchQ_, {line[out], code, batch});
            run(productQ_, {line[out], code});
        }
        for (QVariantList row : ledger_.rows) {
            row[ledger_.column("Billno")] = billNo;
            run(ledgerQ_, row);
        }
        uow.commit();
        return t.nsecsElapsed() / 1e6;
    }

private:
    static void prepare(QSqlQuery& q, const QString& sql) {
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    }
    Db db_;
    StoredRows sale_, lines_, ledger_;
    QSqlQuery saleQ_, lineQ_, ledgerQ_, batchQ_, productQ_;
};

// A cash bill of the given number of lines, one fresh batch each, under the
// next number of the "S" series.
void keyBill(AlternateBillModel& m, int lines) {
    m.header.dateText = QStringLiteral("13/12/2026");
    m.header.billingRate = QStringLiteral("SRate");
    m.nextBillNo();
    for (int i = 0; i < lines; ++i) {
        const auto [code, batch] = freshBatch();
        m.line.icode = code;
        m.line.bhno = batch;
        m.line.qty = 1;
        m.line.rate = 100;
        m.line.tax = QStringLiteral("G18");
        ASSERT_TRUE(m.add().written);
    }
    m.calcBillTotals();
    m.balanceCash();
}

struct Saved {
    QString billNo;
    double ms = 0;
};
Saved saveBill(int lines, const SaveContext& ctx) {
    AlternateBillModel m(gCompanyConn, QStringLiteral("TILL-1"));
    keyBill(m, lines);
    QElapsedTimer t;
    t.start();
    const AltSaveOutcome o = SaveAlternateBill(m, AltSaveInput{}, ctx);
    const double ms = t.nsecsElapsed() / 1e6;
    EXPECT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    return {o.savedNo, ms};
}

// Time between one statement's start and the next one's, by statement text;
// what follows the last statement (the commit) is left to the total.
void profileSave(int lines, const SaveContext& ctx) {
    struct Mark {
        QString sql;
        qint64 at;
    };
    QList<Mark> marks;
    QElapsedTimer clock;
    clock.start();
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        marks << Mark{sql, clock.nsecsElapsed()};
    });
    AlternateBillModel m(gCompanyConn, QStringLiteral("TILL-1"));
    keyBill(m, lines);
    marks.clear();
    const qint64 start = clock.nsecsElapsed();
    const AltSaveOutcome o = SaveAlternateBill(m, AltSaveInput{}, ctx);
    const qint64 end = clock.nsecsElapsed();
    Db::setStatementObserver(nullptr);
    ASSERT_TRUE(o.saved);
    struct Sum {
        int count = 0;
        qint64 ns = 0;
    };
    QHash<QString, Sum> sums;
    for (int i = 0; i + 1 < marks.size(); ++i) {
        Sum& s = sums[marks[i].sql];
        ++s.count;
        s.ns += marks[i + 1].at - marks[i].at;
    }
    QList<QPair<QString, Sum>> top;
    for (auto it = sums.begin(); it != sums.end(); ++it) top.append({it.key(), it.value()});
    std::sort(top.begin(), top.end(),
              [](const auto& a, const auto& b) { return a.second.ns > b.second.ns; });
    std::printf(
        "[%s] where a %d-line save goes: %.2f ms, %lld statements, %.2f ms before the "
        "first, %.2f ms after the last (the commit)\n",
        TestEngineName(), lines, (end - start) / 1e6, static_cast<long long>(marks.size()),
        marks.isEmpty() ? 0.0 : (marks.first().at - start) / 1e6,
        marks.isEmpty() ? 0.0 : (end - marks.last().at) / 1e6);
    for (int i = 0; i < std::min<int>(8, int(top.size())); ++i)
        std::printf("  %4d x %8.2f ms  %s\n", top[i].second.count, top[i].second.ns / 1e6,
                    top[i].first.left(110).toUtf8().constData());
}

TEST(AlternateBillBenchmark, DISABLED_SaveAgainstPlainInserts) {
    TestInstallation inst;
    OpenScratchCompany(inst);
    const Db& db = gCompanyConn;
    EnsureCounterSaleAccount(db);
    QElapsedTimer load;
    load.start();
    fillAlternateBill(db);
    const qint64 items = load.elapsed();
    fillHistory(db);
    std::printf(
        "[%s] filled in %lld ms (items and batches %lld ms; %d accounts, %d bills, %d "
        "lines, %d ledger rows %lld ms)\n",
        TestEngineName(), static_cast<long long>(load.elapsed()), static_cast<long long>(items),
        kParties, kBills, kBills * kLinesPerBill, kBills * kLedgerRowsPerBill,
        static_cast<long long>(load.elapsed() - items));
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld")).toInt(),
              kBills * kLinesPerBill);

    Parameters params;
    params.rowFound = true;
    SaveContext ctx;  // no main database: the edit log comes after the commit
    ctx.params = &params;
    ctx.userName = QStringLiteral("B");
    ctx.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0));

    // The first save makes the posting accounts and prepares its statements.
    const Saved first = saveBill(1, ctx);
    std::printf("[%s] first save after opening (1 line): %.2f ms\n", TestEngineName(), first.ms);

    int plainNo = 0;
    for (const int lines : {5, 50}) {
        QList<double> saves, plains;
        std::unique_ptr<PlainInserts> plain;
        for (int r = 0; r < kRounds; ++r) {
            const Saved s = saveBill(lines, ctx);
            ASSERT_FALSE(s.billNo.isEmpty());
            saves << s.ms;
            if (!plain) {
                plain = std::make_unique<PlainInserts>(db, s.billNo);
                ASSERT_EQ(plain->lineCount(), lines);
                ASSERT_GT(plain->ledgerCount(), 0);
            }
            plains << plain->write(QStringLiteral("T%1").arg(++plainNo, 9, 10, QLatin1Char('0')));
        }
        const double save = median(saves), bare = median(plains);
        std::printf(
            "[%s] %d-line bill (%d ledger rows): save median %.2f ms (first %.2f, max "
            "%.2f), plain inserts median %.2f ms (max %.2f), ratio %.2f\n",
            TestEngineName(), lines, plain->ledgerCount(), save, saves.first(),
            *std::max_element(saves.begin(), saves.end()), bare,
            *std::max_element(plains.begin(), plains.end()), save / bare);
    }
    profileSave(5, ctx);
    profileSave(50, ctx);
}

}  // namespace
