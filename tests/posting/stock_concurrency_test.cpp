// Stock stays the sum of its lines while workstations save at the same
// moment: a batch's CurQty and its item's, whatever commits in between.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <tuple>

#include "billing/sale_bill.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "posting/stock_recompute.h"
#include "purchase/purchase_bill.h"
#include "lock_wait.h"
#include "test_env.h"
#include "workstations.h"

namespace {

constexpr double kOpening = 100000;

// Batches whose stored quantity is not their opening plus their lines, and
// items whose stored quantity is not the sum of their batches; written here
// from the stock rule itself, not from the routine under test.
const char* kWrongBatches =
    "SELECT COUNT(*) FROM Batch b WHERE COALESCE(b.CurQty, 0) <> COALESCE(b.OpQty, 0) + "
    "COALESCE((SELECT SUM(CASE WHEN s.Rec_Type IN ('P', 'A', 'L', 'K', 'X') THEN "
    "COALESCE(s.Qnty, 0) + COALESCE(s.Free, 0) WHEN s.Rec_Type IN ('M', 'R', 'S', 'Y') THEN "
    "-(COALESCE(s.Qnty, 0) + COALESCE(s.Free, 0)) ELSE 0 END) FROM Sld s WHERE s.ICode = b.ICode "
    "AND s.Bhno = b.Bhno), 0)";
const char* kWrongItems =
    "SELECT COUNT(*) FROM Product p WHERE COALESCE(p.CurQty, 0) <> COALESCE((SELECT "
    "SUM(b.CurQty) FROM Batch b WHERE b.ICode = p.ICode), 0)";

QString amount(double v) { return FormatNumber(v, QStringLiteral("#0.00")); }

// A company with two items of two batches each, sold and bought by code.
class StockCompany : public ::testing::Test {
protected:
    void SetUp() override {
        OpenScratchCompany(inst);
        db = gCompanyConn;
        EnsureCounterSaleAccount(db);
        db.exec(QStringLiteral(
            "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnMRP, OnInclusive, "
            "OnDiscount) VALUES ('S5', 'GST 5', 'Sale', 5, 0, 0, '0', '0', '0'), "
            "('P5', 'GST 5', 'Purchase', 5, 0, 0, '0', '0', '0')"));
        db.exec(QStringLiteral("INSERT INTO Head (AcNo, ACName, ACType, CType) VALUES "
                               "('SUP1', 'LOCAL TRADERS', 'S', 'Local')"));
        for (const char* code : {"I1", "I2"}) {
            db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Stax, PTax, SRate, Prate) "
                                   "VALUES (?, ?, 'S5', 'P5', 100, 80)"),
                    {code, code});
            for (const char* bhno : {"B1", "B2"})
                db.exec(QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, Mrp, "
                                       "SRate, PRate, NRate) VALUES (?, ?, ?, ?, ?, 120, 100, 80, "
                                       "80)"),
                        {code, code, bhno, QString::fromUtf8(code) + QString::fromUtf8(bhno), kOpening});
        }
        UpdateAllBatchStock(db);
        for (const char* code : {"I1", "I2"}) UpdateProductStock(db, code);
        params.rowFound = true;
        // The typed batch number names the batch a purchase line goes to.
        params.BARGEN = QString();
        params.TaxAcNo = QStringLiteral("PTAX");
        params.TaxAcName = QStringLiteral("GST INPUT");
    }

    int wrong(const Db& c) const {
        return c.scalar(QString::fromUtf8(kWrongBatches)).toInt() +
               c.scalar(QString::fromUtf8(kWrongItems)).toInt();
    }
    double batchQty(const QString& icode, const QString& bhno) const {
        return NullVal(db.scalar(QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?"),
                                 {icode, bhno}));
    }
    double itemQty(const QString& icode) const {
        return NullVal(db.scalar(QStringLiteral("SELECT CurQty FROM Product WHERE ICode = ?"), {icode}));
    }

    // A sale line typed on a bill screen of the workstation (the line moves
    // stock as it is added).
    static void addSaleLine(SaleBillModel& x, const QString& icode, const QString& bhno, double qty) {
        x.line = BillEntryLine{};
        x.line.icode = icode;
        x.line.bhno = bhno;
        x.line.qty = qty;
        x.line.rate = 100;
        if (!x.add().written) throw AppError(QStringLiteral("sale line refused"));
    }
    static SaleBillModel saleScreen(const Db& c, const QString& computer) {
        SaleBillModel x(c, computer);
        x.header.billNo = QStringLiteral("S000000001");
        x.header.series = QStringLiteral("S");
        x.header.counter = QStringLiteral("1");
        x.header.dateText = QStringLiteral("13/12/2026");
        x.header.acName = QStringLiteral("COUNTER SALE");
        x.billingRate = 1;
        return x;
    }
    // The workstation's bill with the lines it holds, saved.
    void saveBill(const Db& c, const Db& main, const QString& computer) const {
        SaleBillModel x = saleScreen(c, computer);
        const BillTotals t = x.calcBillTaxes();
        x.header.billAmt = amount(t.billAmt);
        x.header.cash = t.due;
        SaveContext sc;
        sc.mainDb = main;
        sc.params = &params;
        sc.userName = QStringLiteral("RAVI");
        sc.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
        const SaveOutcome o = x.save(sc);
        if (!o.saved) throw AppError(QStringLiteral("sale refused: ") + (o.refusal ? o.refusal->text : QString()));
    }
    // A sale bill of the lines (item, batch, quantity), added and saved.
    void saveSale(const Db& c, const Db& main, const QString& computer,
                  const QList<std::tuple<QString, QString, double>>& lines) const {
        SaleBillModel x = saleScreen(c, computer);
        for (const auto& [icode, bhno, qty] : lines) addSaleLine(x, icode, bhno, qty);
        saveBill(c, main, computer);
    }

    PurchaseHeader purchaseHeader(const Db& c) const {
        PurchaseHeader h;
        h.sr = QStringLiteral("P");
        h.billNo = NextPurchaseBillNo(c, h.sr);
        h.vdate = QDate(2026, 12, 13);
        h.vdateText = QStringLiteral("13/12/2026");
        h.pdate = h.vdate;
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        h.custType = QStringLiteral("Local");
        h.pbillNo = QStringLiteral("INV-9");
        h.cash = false;
        return h;
    }
    void addPurchaseLine(const Db& c, const PurchaseHeader& h, const QString& computer,
                         const QString& icode, const QString& bhno, double qty) const {
        PurchaseLineEntry e;
        e.icode = icode;
        e.iname = icode;
        e.bhno = bhno;
        e.qty = qty;
        e.rate = 80;
        e.mrp = 120;
        e.srate = 100;
        e.tax = QStringLiteral("P5");
        const auto r = AddPurchaseLine(c, h, params, computer, e, LineAnswers{});
        if (const auto* no = std::get_if<PurchaseRefusal>(&r)) throw AppError(no->text);
    }
    // A purchase bill of the lines, added and saved.
    void savePurchase(const Db& c, const Db& main, const QString& computer,
                      const QList<std::tuple<QString, QString, double>>& lines) const {
        const PurchaseHeader h = purchaseHeader(c);
        for (const auto& [icode, bhno, qty] : lines) addPurchaseLine(c, h, computer, icode, bhno, qty);
        const auto r = SavePurchase(c, main, h, params, computer, QStringLiteral("RAVI"), false);
        if (const auto* no = std::get_if<PurchaseRefusal>(&r)) throw AppError(no->text);
    }

    TestInstallation inst;
    Db db;
    Parameters params;
};

class StockConcurrency : public StockCompany {
protected:
    void SetUp() override {
        if (TestEngine() != Engine::PostgreSQL)
            GTEST_SKIP() << "SQLite lets one workstation write at a time";
        StockCompany::SetUp();
    }
};

// Whether the backend waits for a lock of any kind.
bool waitsForALock(const Db& observer, qint64 pid) {
    return observer.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted"), {pid})
               .toInt() > 0;
}

// One step of a workstation on its own connections (company, main).
using Step = std::function<void(const Db&, const Db&)>;

// Workstation A does its step in a transaction held open before its commit;
// B does its own (committing as it goes) and, once B waits for a lock A
// holds, A commits. The errors of both, empty when both went through.
QStringList HeldWhileAnotherSaves(const TestInstallation& inst, const Db& observer, const Step& a,
                                  const Step& b) {
    const ServerSettings s = inst.settings();
    const QString company = gCompanyConn.recordedName(), main = gMainConn.recordedName();
    std::mutex m;
    std::condition_variable cv;
    bool aHolds = false, aCommits = false;
    std::atomic<qint64> bPid{0};
    std::atomic<bool> bDone{false};
    QStringList errors;
    auto fail = [&](const char* who, const std::exception& e) {
        std::lock_guard<std::mutex> l(m);
        errors << QString::fromUtf8(who) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    };
    auto connect = [&](const QString& tag, auto work) {
        const QString cn = QStringLiteral("held_co_") + tag, mn = QStringLiteral("held_main_") + tag;
        auto drop = [&] {
            QSqlDatabase::removeDatabase(cn);
            QSqlDatabase::removeDatabase(mn);
        };
        try {
            Db c = OpenDatabase(s, company, cn);
            Db mdb = OpenDatabase(s, main, mn);
            work(c, mdb);
            c.close();
            mdb.close();
        } catch (...) {
            drop();
            throw;
        }
        drop();
    };
    std::thread ta([&] {
        try {
            connect(QStringLiteral("a"), [&](const Db& c, const Db& mdb) {
                UnitOfWork uow(c);
                a(c, mdb);
                std::unique_lock<std::mutex> l(m);
                aHolds = true;
                cv.notify_all();
                cv.wait(l, [&] { return aCommits; });
                l.unlock();
                uow.commit();
            });
        } catch (const std::exception& e) {
            fail("A", e);
        }
        std::lock_guard<std::mutex> l(m);
        aHolds = true;  // B goes on even when A failed
        cv.notify_all();
    });
    std::thread tb([&] {
        try {
            connect(QStringLiteral("b"), [&](const Db& c, const Db& mdb) {
                bPid = c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
                {
                    std::unique_lock<std::mutex> l(m);
                    cv.wait(l, [&] { return aHolds; });
                }
                b(c, mdb);
            });
        } catch (const std::exception& e) {
            fail("B", e);
        }
        bDone = true;
    });
    // A commits only once B waits for it (or B is done without waiting).
    QDeadlineTimer deadline(30000);
    bool waited = false;
    while (!deadline.hasExpired() && !bDone) {
        bool holds;
        {
            std::lock_guard<std::mutex> l(m);
            holds = aHolds;
        }
        if (holds && bPid && waitsForALock(observer, bPid)) {
            waited = true;
            break;
        }
        QThread::msleep(5);
    }
    {
        std::lock_guard<std::mutex> l(m);
        aCommits = true;
        cv.notify_all();
    }
    ta.join();
    tb.join();
    if (!waited) errors << QStringLiteral("B never waited for A");
    return errors;
}

}  // namespace

// Two workstations touch one item's stock; A's transaction is held open just
// before its commit while B saves. Whichever commits last, the stored figures
// are the sums of the lines both wrote.
TEST_F(StockConcurrency, AFigureHeldBeforeItsCommitIsNotLostByAnotherSave) {
    const auto saleLine = [&](const char* computer, const char* bhno, double qty) -> Step {
        return [=](const Db& c, const Db&) {
            SaleBillModel x = saleScreen(c, QString::fromUtf8(computer));
            addSaleLine(x, QStringLiteral("I1"), QString::fromUtf8(bhno), qty);
        };
    };
    const struct {
        const char* name;
        std::function<void()> before;  // committed before A begins
        Step a, b;
        double b1, b2;  // I1's batches afterwards
    } cases[] = {
        {"two sale lines of one batch", [] {}, saleLine("TILL-A", "B1", 3), saleLine("TILL-B", "B1", 4),
         kOpening - 7, kOpening},
        {"a purchase line held while a sale of the batch is saved",
         [&] { saleLine("TILL-B", "B1", 7)(db, gMainConn); },
         [&](const Db& c, const Db&) {
             addPurchaseLine(c, purchaseHeader(c), QStringLiteral("TILL-A"), "I1", "B1", 5);
         },
         [&](const Db& c, const Db& m) { saveBill(c, m, QStringLiteral("TILL-B")); }, kOpening - 2,
         kOpening},
        {"a sale held while another batch of the item is sold", [] {}, saleLine("TILL-A", "B1", 3),
         saleLine("TILL-B", "B2", 4), kOpening - 3, kOpening - 4},
        {"a sale held while the whole stock is recomputed",
         // A figure off its lines, for the full recompute to mend.
         [&] { db.exec(QStringLiteral("UPDATE Batch SET CurQty = 0 WHERE ICode = 'I1' AND Bhno = 'B1'")); },
         saleLine("TILL-A", "B1", 3),
         [&](const Db& c, const Db&) { RunAction(c, [&](UnitOfWork&) { UpdateAllBatchStock(c); }); },
         kOpening - 3, kOpening},
        {"a sale held while Re-Update mends its batch and item",
         [&] {
             db.exec(QStringLiteral("UPDATE Batch SET CurQty = 0 WHERE ICode = 'I1' AND Bhno = 'B1'"));
             db.exec(QStringLiteral("UPDATE Product SET CurQty = 0 WHERE ICode = 'I1'"));
         },
         saleLine("TILL-A", "B1", 3),
         [&](const Db& c, const Db&) {
             if (!ReUpdateStock(c, {}, 1)) throw AppError(QStringLiteral("Re-Update stopped"));
         },
         kOpening - 3, kOpening},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        db.exec(QStringLiteral("DELETE FROM Sld"));
        db.exec(QStringLiteral("DELETE FROM tempSld"));
        UpdateDocumentStock(db, {{"I1", "B1"}, {"I1", "B2"}});
        t.before();

        const QStringList errors = HeldWhileAnotherSaves(inst, db, t.a, t.b);
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(batchQty("I1", "B1"), t.b1);
        EXPECT_EQ(batchQty("I1", "B2"), t.b2);
        EXPECT_EQ(itemQty("I1"), t.b1 + t.b2);
        EXPECT_EQ(wrong(db), 0);
    }
}

// Eight workstations save sale and purchase bills of the same four batches,
// each its own fixed share; a checker reads the stock in one snapshot after
// another while they work. No snapshot ever shows a batch or an item off its
// lines, nor does the end.
TEST_F(StockConcurrency, WorkstationsSavingTheSameBatchesNeverLeaveAFigureOffItsLines) {
    constexpr int kWorkers = 8, kBills = 6;
    const QList<std::pair<QString, QString>> batches = {{"I1", "B1"}, {"I1", "B2"}, {"I2", "B1"}, {"I2", "B2"}};
    // The checker looks again each time a bill has been saved, while the
    // other workstations are in the middle of theirs, and once after all.
    std::mutex m;
    std::condition_variable cv;
    int saved = 0;
    bool done = false;
    int checks = 0, offChecks = 0;
    QString checkerError;
    std::thread checker([&] {
        const QString cn = QStringLiteral("stock_checker");
        try {
            Db c = OpenDatabase(inst.settings(), gCompanyConn.recordedName(), cn);
            for (int seen = 0;;) {
                bool last;
                {
                    std::unique_lock<std::mutex> l(m);
                    cv.wait(l, [&] { return done || saved > seen; });
                    seen = saved;
                    last = done;
                }
                c.execPlain(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
                const int off = wrong(c);
                c.execPlain(QStringLiteral("COMMIT"));
                ++checks;
                if (off) ++offChecks;
                if (last) break;
            }
            c.close();
        } catch (const std::exception& e) {
            checkerError = QString::fromUtf8(e.what());
        }
        QSqlDatabase::removeDatabase(cn);
    });
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), kWorkers,
        [&](int w, const Db& c, const Db& mdb) {
            const QString computer = QStringLiteral("WS-%1").arg(w);
            for (int b = 0; b < kBills; ++b) {
                // Two batches a bill, listed in either order, so that bills
                // meet on every pair of batches and items.
                const auto& first = batches[(w + b) % 4];
                const auto& second = batches[(w + b + 1 + b % 3) % 4];
                const QList<std::tuple<QString, QString, double>> lines = {
                    {first.first, first.second, double(1 + w % 3)},
                    {second.first, second.second, double(1 + b % 2)}};
                if ((w + b) % 2)
                    savePurchase(c, mdb, computer, lines);
                else
                    saveSale(c, mdb, computer, lines);
                std::lock_guard<std::mutex> l(m);
                ++saved;
                cv.notify_all();
            }
        });
    {
        std::lock_guard<std::mutex> l(m);
        done = true;
        cv.notify_all();
    }
    checker.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_TRUE(checkerError.isEmpty()) << checkerError.toStdString();
    EXPECT_EQ(offChecks, 0) << "of " << checks << " looks";
    EXPECT_EQ(wrong(db), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Rec_Type IN ('S', 'P')")).toInt(),
              kWorkers * kBills * 2);
}

TEST_F(StockConcurrency, ReUpdateAmongSavesAndOpeningEditsLeavesEveryFigureOnItsLines) {
    constexpr int kWorkers = 8, kRounds = 20;
    const QList<std::pair<QString, QString>> batches = {
        {"I1", "B1"}, {"I1", "B2"}, {"I2", "B1"}, {"I2", "B2"}};
    std::atomic<int> reUpdates{0}, openings{0};
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), kWorkers,
        [&](int w, const Db& c, const Db& mdb) {
            const QString computer = QStringLiteral("WS-%1").arg(w);
            for (int r = 0; r < kRounds; ++r) {
                if (w >= 6) {
                    // Two workstations press Re-Update, every other time after
                    // putting every figure off, as a writer that does not
                    // recompute leaves them: its slices then mend batches and
                    // items the others are saving.
                    if (r % 2 == 0) RunAction(c, [&](UnitOfWork&) {
                        // In the saves' lock order: batches, then items, by row.
                        for (const char* table : {"Batch", "Product"})
                            c.rows(QStringLiteral("SELECT id FROM %1 ORDER BY id FOR UPDATE")
                                       .arg(QLatin1String(table)));
                        c.execCount(QStringLiteral("UPDATE Batch SET CurQty = CurQty + 1000"));
                        c.execCount(QStringLiteral("UPDATE Product SET CurQty = -1"));
                    });
                    if (!ReUpdateStock(c, {}, 1))
                        throw AppError(QStringLiteral("Re-Update stopped"));
                    ++reUpdates;
                    continue;
                }
                const auto& one = batches[(w + r) % 4];
                switch ((w + r) % 3) {
                    case 0:
                        saveSale(c, mdb, computer, {{one.first, one.second, 1}});
                        break;
                    case 1:
                        // A purchase into batches of its own, made by the save (a
                        // purchase into a batch rewrites its opening as it read it).
                        savePurchase(c, mdb, computer,
                                     {{one.first, QStringLiteral("N%1R%2").arg(w).arg(r), 2},
                                      {batches[(w + r + 1) % 4].first,
                                       QStringLiteral("M%1R%2").arg(w).arg(r), 1}});
                        break;
                    default:
                        // An opening-stock edit as the item master makes it.
                        RunAction(c, [&](UnitOfWork&) {
                            c.execCount(QStringLiteral("UPDATE Batch SET OpQty = COALESCE(OpQty, "
                                                       "0) + 1 WHERE ICode = ? "
                                                       "AND Bhno = ?"),
                                        {one.first, one.second});
                            UpdateDocumentStock(c, {{one.first, one.second}});
                        });
                        ++openings;
                        break;
                }
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(reUpdates, 2 * kRounds);
    EXPECT_EQ(wrong(db), 0);
    // Every save is there: 6 workstations, 20 rounds, one kind in three each.
    const int sales =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'S'")).toInt();
    const int purchases =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'P'")).toInt();
    EXPECT_EQ(sales + purchases / 2 + openings, 6 * kRounds);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUM(OpQty) FROM Batch")).toDouble(),
              4 * kOpening + openings);
}

namespace {

// A year of a shop's stock beside the company's own items: items of ten
// batches, each batch ten purchase and sale lines, built by set statements,
// every figure left empty (as a sheet import leaves a new batch) for
// Re-Update to store. RETAIL_REUPDATE_TILL_BATCHES sets the batches; the
// suite takes a twentieth of a year (5,000 batches, 50,000 lines: PostgreSQL
// keeps eight indexes of Sld as the lines go in, several seconds a hundred
// thousand on a busy machine), a year being 100,000 and a million.
class ReUpdateBesideATill : public StockCompany {
protected:
    static int batchesWanted() {
        const int n = qEnvironmentVariableIntValue("RETAIL_REUPDATE_TILL_BATCHES");
        return n > 0 ? n : 5000;
    }
    // The lines made.
    qint64 buildYear(int batches) {
        const int items = std::max(1, batches / 10);
        db.exec(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO Product (ICode, IName) SELECT CASE WHEN i % 2 = 0 THEN 'P' "
                    "ELSE 'T' END || i, 'YEAR ITEM' FROM n"),
                {items});
        const QString tens = QStringLiteral(
            "WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 10) ");
        db.exec(tens + QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, OpQty) SELECT "
                                      "p.ICode, p.IName, 'B' || k.j, 50 FROM Product p, k WHERE "
                                      "p.IName = 'YEAR ITEM'"));
        db.exec(tens + QStringLiteral("INSERT INTO Sld (ICode, Bhno, Rec_Type, Qnty) SELECT "
                                      "b.ICode, b.Bhno, CASE WHEN k.j % 3 = 0 THEN 'P' ELSE 'S' "
                                      "END, k.j FROM Batch b, k WHERE b.IName = 'YEAR ITEM'"));
        // The till's item (its code sorts before the year's, in the first
        // slice) is off too, through the batch the till does not sell.
        db.exec(QStringLiteral("UPDATE Batch SET CurQty = NULL WHERE ICode = 'I1' AND Bhno = 'B2'"));
        db.exec(QStringLiteral("UPDATE Product SET CurQty = NULL WHERE ICode = 'I1'"));
        // A year-old database has its statistics.
        if (db.isPg())
            for (const char* t : {"Product", "Batch", "Sld"})
                db.execPlain(QStringLiteral("ANALYZE ") + QLatin1String(t));
        return qint64(items) * 100;
    }
};

}  // namespace

// Re-Update runs on its own connection. Inside its first slice, its batches
// stored and held (on SQLite, the write), it waits until a till has sold one
// line of an item of that slice and saved the bill, or waits for it. On
// PostgreSQL the till never waits: Re-Update holds only the rows it stores;
// on SQLite it waits for the rest of that slice. Either way the till is
// through within seconds, not after the whole run, and afterwards every
// batch and item is the sum of its lines.
TEST_F(ReUpdateBesideATill, ATillsBillIsSavedWithinSecondsWhileReUpdateRuns) {
    QElapsedTimer clock;
    clock.start();
    const qint64 lines = buildYear(batchesWanted());
    const qint64 builtMs = clock.elapsed();

    LockWaitProbe probe;
    ASSERT_TRUE(probe.watch(db));
    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    std::atomic<bool> tillDone{false}, tillWaited{false}, reUpdateDone{false};
    bool reUpdateRan = false;
    qint64 reUpdateMs = 0;
    QString reUpdateError;
    std::thread reUpdate([&] {
        const QString cn = QStringLiteral("reupdate_company");
        try {
            Db c = OpenDatabase(inst.settings(), gCompanyConn.recordedName(), cn);
            QElapsedTimer t;
            t.start();
            reUpdateRan = ReUpdateStock(c, [&](int done, int) {
                if (done != 1) return true;
                {
                    std::lock_guard<std::mutex> l(m);
                    held = true;
                    cv.notify_all();
                }
                QDeadlineTimer deadline(60000);
                while (!tillDone && !deadline.hasExpired())
                    if (probe.waitUntilBlocked(c, 1, 20)) {
                        tillWaited = true;
                        break;
                    }
                return true;
            });
            reUpdateMs = t.elapsed();
            c.close();
        } catch (const std::exception& e) {
            reUpdateError = QString::fromUtf8(e.what());
        }
        {
            std::lock_guard<std::mutex> l(m);
            held = true;
            reUpdateDone = true;
            cv.notify_all();
        }
        QSqlDatabase::removeDatabase(cn);
    });
    {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [&] { return held; });
    }
    const bool begunWhileItRan = !reUpdateDone;
    QElapsedTimer till;
    till.start();
    QString tillError;
    try {
        saveSale(db, gMainConn, QStringLiteral("TILL-1"), {{"I1", "B1", 1}});
    } catch (const std::exception& e) {
        tillError = QString::fromUtf8(e.what());
    }
    const qint64 tillMs = till.elapsed();
    tillDone = true;
    reUpdate.join();
    std::printf("[%s] %lld batches, %lld lines built in %lld ms; Re-Update ran %lld ms; the "
                "till's one-line sale bill, begun while it held its first slice, saved in %lld "
                "ms (%s)\n",
                TestEngineName(), lines / 10, lines, builtMs, reUpdateMs, tillMs,
                tillWaited ? "waited for the slice" : "never waited");
    ASSERT_TRUE(reUpdateError.isEmpty()) << reUpdateError.toStdString();
    ASSERT_TRUE(tillError.isEmpty()) << tillError.toStdString();
    EXPECT_TRUE(reUpdateRan);
    EXPECT_TRUE(begunWhileItRan);
    if (db.isPg()) EXPECT_FALSE(tillWaited);
    EXPECT_LT(tillMs, 3000);
    EXPECT_EQ(batchQty("I1", "B1"), kOpening - 1);
    EXPECT_EQ(itemQty("I1"), 2 * kOpening - 1);
    EXPECT_EQ(wrong(db), 0);
}
