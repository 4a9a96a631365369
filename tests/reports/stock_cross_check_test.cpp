// Every stock report agrees with the recompute: for each day, the stored
// stock the recompute gives once the later lines are gone (rolled back) is
// what each report shows as on that day.
#include <gtest/gtest.h>

#include <QHash>
#include <QRandomGenerator>

#include "common/nulls.h"
#include "common/text_format.h"
#include "masters/item_stock_card.h"
#include "posting/stock_recompute.h"
#include "reports/dump_fast_reports.h"
#include "reports/expiry_lists.h"
#include "reports/item_wise_stock.h"
#include "reports/order_level.h"
#include "reports/stock_in_hand.h"
#include "reports/stock_movement.h"
#include "reports/stock_search.h"
#include "reports/style_size_reports.h"
#include "stock_truth.h"

namespace {

class CrossCheckRead : public ReportRead {
public:
    explicit CrossCheckRead(const Db& db) : db_(db) {}
    const Db& db() const override { return db_; }
    QList<QVariantList> rows(const QString& sql, const QVariantList& params) override {
        return db_.rows(sql, params);
    }
    void writing(int, int) override {}
    bool cancelled() const override { return false; }

private:
    Db db_;
};

QString crossKey(const QString& icode, const QString& bhno) {
    return icode.toUpper() + QLatin1Char('/') + bhno.toUpper();
}

QHash<QString, double> crossStoredBatches(const Db& db) {
    QHash<QString, double> out;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT ICode, Bhno, CurQty FROM Batch")))
        out[crossKey(r[0].toString(), r[1].toString())] = r[2].toDouble();
    return out;
}

double crossCellValue(const ReportGrid& g, int row, int col) {
    const ReportCell& c = g.cell(row, col);
    return c.value ? *c.value : NullVal(c.text);
}

// The batches' stock after the lines later than day (and those without a
// date) are deleted and the recompute run, and the current listing after a
// Re-Update of that state; all rolled back.
struct CrossTruth {
    QHash<QString, double> batches;
    QHash<QString, double> listed;  // the current listing's column 6
    // By item code: the stock the dump report reads (every item a dump item
    // in an empty window) and the order level's "Cur. Qty." (items with batches).
    QHash<QString, double> dumped, orderLevel;
};
CrossTruth crossTruthOn(const Db& db, const QDate& day) {
    CrossTruth t;
    UnitOfWork uow(db);
    if (day.isValid())
        db.exec(QStringLiteral("DELETE FROM Sld WHERE Vdate >= ? OR Vdate IS NULL"),
                {SqlDateParam(day.addDays(1))});
    UpdateAllBatchStock(db);
    t.batches = crossStoredBatches(db);
    db.exec(QStringLiteral("UPDATE Batch SET CurQty = -1234"));
    EXPECT_TRUE(ReUpdateStock(db));
    CrossCheckRead read(db);
    const ReportGrid current = LoadStockInHand(ReportCriteria(), read);
    for (int r = 1; r < current.rowCount() - 1; ++r)
        t.listed[crossKey(current.text(r, 2), current.text(r, 1))] = crossCellValue(current, r, 6);
    DumpFastSettings none;
    none.daysText = QStringLiteral("-1");
    none.nillStock = true;
    for (const DumpFastRow& r : ReadDumpFast(read, DumpFastKind::Dump, none, day).rows)
        t.dumped[r.icode.toUpper()] = r.curQty;
    const ReportGrid level = LoadOrderLevel(ReportCriteria(), read);
    for (int r = 1; r < level.rowCount() - 1; ++r)
        if (!level.text(r, 7).isEmpty())
            t.orderLevel[level.text(r, 1).toUpper()] = crossCellValue(level, r, 7);
    return t;  // not committed: rolled back
}

void crossCheckDay(const Db& db, const QDate& day, const QHash<QString, double>& closing) {
    SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
    const CrossTruth truth = crossTruthOn(db, day);
    QHash<QString, double> items, itemClosing;
    for (auto it = truth.batches.cbegin(); it != truth.batches.cend(); ++it)
        items[it.key().section(QLatin1Char('/'), 0, 0)] += it.value();
    for (auto it = closing.cbegin(); it != closing.cend(); ++it)
        itemClosing[it.key().section(QLatin1Char('/'), 0, 0)] += it.value();

    // The current listing after Re-Update: the batches above 0.
    QHash<QString, double> positive;
    for (auto it = truth.batches.cbegin(); it != truth.batches.cend(); ++it)
        if (it.value() > 0) positive[it.key()] = it.value();
    EXPECT_EQ(truth.listed, positive);
    // The dump and the order level read the stored stock the Re-Update left.
    for (auto it = truth.dumped.cbegin(); it != truth.dumped.cend(); ++it)
        EXPECT_NEAR(it.value(), items.value(it.key()), 1e-9) << it.key().toStdString();
    EXPECT_EQ(truth.orderLevel.size(), items.size());
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        EXPECT_NEAR(truth.orderLevel.value(it.key(), -99999), it.value(), 5e-4)
            << it.key().toStdString();

    ReportCriteria c = StockAsOnCriteria(day, QString(), false);
    // Stock in hand as on the day: a row exactly for the batches not at 0.
    const ReportGrid hand = RunReportNow(LoadStockInHandAsOn, c, db);
    QHash<QString, double> handRows;
    for (int r = 1; r < hand.rowCount() - 1; ++r)
        handRows[crossKey(hand.text(r, 2), hand.text(r, 1))] = crossCellValue(hand, r, 6);
    QHash<QString, double> nonZero;
    for (auto it = truth.batches.cbegin(); it != truth.batches.cend(); ++it)
        if (it.value() != 0) nonZero[it.key()] = it.value();
    EXPECT_EQ(handRows, nonZero);

    // Batch-wise as on and closing.
    const ReportGrid batches = RunReportNow(LoadBatchWiseStocks, c, db);
    int listed = 0;
    for (int r = 1; r < batches.rowCount() - 1; ++r, ++listed) {
        const QString k = crossKey(batches.text(r, 1), batches.text(r, 3));
        EXPECT_EQ(crossCellValue(batches, r, 5), truth.batches.value(k)) << k.toStdString();
        EXPECT_EQ(crossCellValue(batches, r, 6), closing.value(k)) << k.toStdString();
    }
    int expectListed = 0;
    for (auto it = truth.batches.cbegin(); it != truth.batches.cend(); ++it)
        expectListed += (it.value() != 0 || closing.value(it.key()) != 0) ? 1 : 0;
    EXPECT_EQ(listed, expectListed);

    // Item-wise: the sums over the items' batches; the ledger's closing too.
    const ReportGrid itemGrid = RunReportNow(LoadItemWiseStocks, c, db);
    QHash<QString, double> itemRows;
    for (int r = 1; r < itemGrid.rowCount() - 1; ++r) {
        const QString code = itemGrid.text(r, 1).toUpper();
        itemRows[code] = crossCellValue(itemGrid, r, 4);
        EXPECT_EQ(crossCellValue(itemGrid, r, 5), itemClosing.value(code)) << code.toStdString();
    }
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it.value() != 0 || itemClosing.value(it.key()) != 0) {
            EXPECT_EQ(itemRows.value(it.key(), -99999), it.value()) << it.key().toStdString();
        }
        StockCardOptions o;
        o.kinds = StockCardKinds::Stock;
        o.asOn = day;
        const StockCard card = LoadItemWiseStock(db, it.key(), QString(), QString(), o);
        EXPECT_EQ(card.totalCells().value(6), FormatNumber(it.value(), QStringLiteral("#0")))
            << it.key().toStdString();
        EXPECT_NEAR(card.closing, it.value(), 1e-9) << it.key().toStdString();
    }

    // Stock movement: the opening of a period that starts the next day, the
    // closing of one that ends on the day, summed over the item's batches.
    ReportCriteria after, upto;
    after.from = day.addDays(1);
    after.upto = QDate(2099, 12, 31);
    upto.from = QDate(2000, 1, 1);
    upto.upto = day;
    const ReportGrid opening = RunReportNow(LoadStockDetail, after, db);
    const ReportGrid closingGrid = RunReportNow(LoadStockDetail, upto, db);
    ASSERT_EQ(opening.rowCount(), closingGrid.rowCount());
    for (int r = 1; r < opening.rowCount() - 1; ++r) {
        const QString code = opening.text(r, 1).toUpper();
        EXPECT_DOUBLE_EQ(crossCellValue(opening, r, 5), items.value(code)) << code.toStdString();
        EXPECT_DOUBLE_EQ(crossCellValue(closingGrid, r, 20), items.value(code))
            << code.toStdString();
    }
}

// The batch lists read the stock of every line: the search's stored stock
// after a Re-Update (batches and items), and the expiry, batch stock and
// style lists' figures (batches above 0); all rolled back.
void crossCheckBatchLists(const Db& db, const QHash<QString, double>& closing) {
    UnitOfWork uow(db);
    db.exec(QStringLiteral("UPDATE Batch SET CurQty = -1234, EXP = '15/06/2025'"));
    EXPECT_TRUE(ReUpdateStock(db));
    QHash<QString, double> positive, items;
    for (auto it = closing.cbegin(); it != closing.cend(); ++it) {
        if (it.value() > 0) positive[it.key()] = it.value();
        items[it.key().section(QLatin1Char('/'), 0, 0)] += it.value();
    }

    ItemListModel batches(db, BatchSearchSpec(SearchMatch::ByName, SearchRate::Purchase));
    batches.setFilter(QString());
    batches.fetchAll();
    QHash<QString, double> searched;
    for (int r = 0; r < batches.rowCount(); ++r)
        searched[crossKey(batches.codeAt(r), batches.textAt(r, 0))] =
            NullVal(batches.valueAt(r, 2));
    EXPECT_EQ(searched, closing);

    ItemListModel itemList(db, ItemSearchSpec(SearchMatch::ByName));
    itemList.setFilter(QString());
    itemList.fetchAll();
    QHash<QString, double> itemRows;
    for (int r = 0; r < itemList.rowCount(); ++r)
        if (!itemList.valueAt(r, 5).isNull())
            itemRows[itemList.codeAt(r).toUpper()] = NullVal(itemList.valueAt(r, 5));
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        EXPECT_NEAR(itemRows.value(it.key(), -99999), it.value(), 1e-9) << it.key().toStdString();
    EXPECT_EQ(itemRows.size(), items.size());

    ReportCriteria c;
    c.from = QDate(2025, 6, 1);
    c.upto = QDate(2025, 6, 30);
    CrossCheckRead read(db);
    const auto listed = [](const ReportGrid& g, int codeCol, int bhnoCol, int qtyCol) {
        QHash<QString, double> out;
        for (int r = 1; r < g.rowCount() - 2; ++r)
            out[crossKey(g.text(r, codeCol), g.text(r, bhnoCol))] = crossCellValue(g, r, qtyCol);
        return out;
    };
    EXPECT_EQ(listed(LoadExpiryReport(c, read), 1, 4, 7), positive);
    EXPECT_EQ(listed(LoadBatchStock(c, read), 1, 4, 7), positive);
    EXPECT_EQ(listed(LoadStyleSizeStock(c, read), 1, 13, 9), positive);
}  // not committed: rolled back

void crossCheck(const Db& db, const QList<QDate>& days) {
    QHash<QString, double> closing;
    {
        UnitOfWork uow(db);
        UpdateAllBatchStock(db);
        closing = crossStoredBatches(db);
    }
    for (const QDate& d : days) crossCheckDay(db, d, closing);
    crossCheckBatchLists(db, closing);
    // Every dated line: the as-on figures equal the stock when no line lacks a date.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Vdate IS NULL")).toInt() == 0) {
        const CrossTruth all = crossTruthOn(db, QDate(2099, 12, 31));
        EXPECT_EQ(all.batches, closing);
    }
}

// 200 items of 10 batches, 20,000 lines of every kind (and a few without a
// date or Free), quantities in quarters so that every sum is exact.
void seedGeneratedStock(const Db& db) {
    QRandomGenerator rng(7601);
    RunAction(db, [&](UnitOfWork&) {
        for (int i = 0; i < 200; ++i) {
            const QString code = QStringLiteral("GEN%1").arg(i, 4, 10, QLatin1Char('0'));
            db.exec(QStringLiteral(
                        "INSERT INTO Product (ICode, IName, IGroup, Prate) VALUES (?, ?, ?, ?)"),
                    {code, QStringLiteral("ITEM %1").arg(rng.bounded(50)),
                     QStringLiteral("CAT%1").arg(i % 7), i % 9});
            QStringList values;
            QVariantList params;
            for (int b = 0; b < 10; ++b) {
                values << QStringLiteral("(?, ?, ?, ?, ?, ?)");
                params << code << QStringLiteral("B%1").arg(b) << code
                       << (b % 4 == 0 ? QVariant() : QVariant(rng.bounded(40) / 4.0)) << b + 1
                       << b + 2;
            }
            db.exec(QStringLiteral(
                        "INSERT INTO Batch (ICode, Bhno, IName, OpQty, PRate, SRate) VALUES ") +
                        values.join(QLatin1Char(',')),
                    params);
        }
        const QString kinds = QStringLiteral("PALKXMRSYCO");
        for (int chunk = 0; chunk < 100; ++chunk) {
            QStringList values;
            QVariantList params;
            for (int n = 0; n < 200; ++n) {
                values << QStringLiteral("(?, ?, ?, ?, ?, ?, ?)");
                const int day = rng.bounded(365);
                const QVariant vdate = rng.bounded(100) == 0
                                           ? QVariant()
                                           : SqlDateParam(QDate(2025, 1, 1).addDays(day));
                const double qty = (rng.bounded(80) - (rng.bounded(10) == 0 ? 40 : 0)) / 4.0;
                params << QString(kinds[rng.bounded(kinds.size())])
                       << QStringLiteral("G%1").arg(chunk * 200 + n) << vdate
                       << QStringLiteral("GEN%1").arg(rng.bounded(200), 4, 10, QLatin1Char('0'))
                       << QStringLiteral("B%1").arg(rng.bounded(10)) << qty
                       << (rng.bounded(5) == 0 ? QVariant() : QVariant(rng.bounded(4) / 4.0));
            }
            db.exec(
                QStringLiteral(
                    "INSERT INTO Sld (Rec_Type, Billno, Vdate, ICode, Bhno, Qnty, Free) VALUES ") +
                    values.join(QLatin1Char(',')),
                params);
        }
    });
}

}  // namespace

TEST_F(StockTruth, EveryStockReportAgreesWithTheRecomputeOnEachDay) {
    crossCheck(
        db,
        {{2025, 1, 9}, {2025, 1, 31}, {2025, 2, 1}, {2025, 2, 28}, {2025, 3, 14}, {2025, 3, 20}});
}

TEST_F(StockTruth, EveryStockReportAgreesWithTheRecomputeOnAGeneratedStock) {
    seedGeneratedStock(db);
    crossCheck(db, {{2024, 12, 31}, {2025, 3, 31}, {2025, 6, 30}, {2025, 12, 31}});
}
