// Stock as on a day: the one stock rule read by every stock report, and the
// Re-Update that brings the stored stock up to date.
#include "reports/stock_figures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

#include "common/dates.h"
#include "common/text_format.h"
#include "masters/item_stock_card.h"
#include "posting/stock_recompute.h"
#include "printing/report_stream.h"
#include "reports/item_wise_stock.h"
#include "reports/stock_in_hand.h"
#include "stock_truth.h"

namespace {

// Reads on the caller's connection inside whatever unit of work is open (a
// report snapshot cannot open inside one).
class StockTestRead : public ReportRead {
public:
    explicit StockTestRead(const Db& db) : db_(db) {}
    const Db& db() const override { return db_; }
    QList<QVariantList> rows(const QString& sql, const QVariantList& params) override {
        return db_.rows(sql, params);
    }
    void writing(int, int) override {}
    bool cancelled() const override { return false; }

private:
    Db db_;
};

// Texts of columns from..to of every row after the headings.
QStringList stockGridRows(const ReportGrid& g, int from, int to) {
    // Row 0 holds the headings, so the loop starts at 1 and the totals row comes out as the last
    // entry. Both column bounds are inclusive. An empty cell still leaves its separator, which is
    // why expected totals rows look like "||46|45||".
    QStringList out;
    for (int r = 1; r < g.rowCount(); ++r) {
        QStringList cells;
        for (int c = from; c <= to; ++c) cells << g.text(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// CurQty of every batch, by "ICODE/BHNO".
QHash<QString, double> storedBatchStock(const Db& db) {
    // Codes and batch numbers are upper-cased for the key, so lookups have to be written in
    // capitals, as in "TEA002/G1". Two batches differing only in letter case would share one
    // entry, and the later one read would win.
    QHash<QString, double> out;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT ICode, Bhno, CurQty FROM Batch")))
        out[r[0].toString().toUpper() + QLatin1Char('/') + r[1].toString().toUpper()] =
            r[2].toDouble();
    return out;
}

// This has the same upper-case keying as storedBatchStock, by item code alone.
QHash<QString, double> storedItemStock(const Db& db) {
    QHash<QString, double> out;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT ICode, CurQty FROM Product")))
        out[r[0].toString().toUpper()] = r[1].toDouble();
    return out;
}

// A day later than the seeded dated lines, so an as-on figure for it counts all of them and can be
// compared with the stored current stock.
const QDate kStockFarDay(2099, 12, 31);

}  // namespace

TEST_F(StockTruth, BatchStockAsOnFollowsTheRecomputeOfTheLinesUpToTheDay) {
    // The order matters: each stock[d] below is the figure for days[d], and the last day is the
    // far one, so stock[5] doubles as the expected stored stock.
    const QDate days[] = {{2025, 1, 9},  {2025, 1, 31}, {2025, 2, 1},
                          {2025, 2, 28}, {2025, 3, 14}, kStockFarDay};
    const struct {
        const char *icode, *bhno;
        double stock[6];
    } expected[] = {{"TEA001", "T1", {10, 24, 23, 21, 21, 20}},
                    {"TEA001", "T2", {0, 0, 0, 2.5, 2.5, 2.5}},
                    {"TEA002", "G1", {5, 5, 5, 11, 8, 8}},
                    {"SOP001", "S1", {0, 0, 5, 5, 5, -5}},
                    {"RIC001", "R1", {12.5, 12.5, 12.5, 19.75, 19.75, 19.75}}};
    // Stored stock has to be recomputed before it is read, because the loop below compares it with
    // figures worked out from the lines.
    UpdateAllBatchStock(db);
    const QHash<QString, double> current = storedBatchStock(db);
    for (const auto& e : expected) {
        for (int d = 0; d < 6; ++d) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(e.bhno, DateDMY(days[d])).toStdString());
            EXPECT_DOUBLE_EQ(BatchStockAsOn(db, e.icode, e.bhno, days[d]), e.stock[d]);
        }
        // The stored figure and the as-on figure must agree once all dated lines are counted: T1
        // is 20 by both routes and S1 is -5, so negative stock is kept and not cut off at 0.
        EXPECT_DOUBLE_EQ(current.value(QStringLiteral("%1/%2").arg(e.icode, e.bhno)), e.stock[5]);
    }
    // A line without a date is current stock and in no as-on figure.
    db.exec(
        QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, ICode, Bhno, Qnty, Free) VALUES "
                       "('P', 'P00009', 'TEA002', 'G1', 3, 0)"));
    // Only this batch is recomputed, which is enough because the inserted line touches no other.
    UpdateBatchStock(db, QStringLiteral("TEA002"), QStringLiteral("G1"));
    EXPECT_DOUBLE_EQ(storedBatchStock(db).value(QStringLiteral("TEA002/G1")), 11);
    EXPECT_DOUBLE_EQ(
        BatchStockAsOn(db, QStringLiteral("TEA002"), QStringLiteral("G1"), kStockFarDay), 8);
}

TEST_F(StockTruth, ItemAndBatchWiseStocksGiveAsOnAndClosingWithValues) {
    // The last argument asks for the two value columns. With them the grid has eight columns, of
    // which column 0 is hidden, so the texts are compared from column 1.
    const ReportGrid items =
        RunReportNow(LoadItemWiseStocks, StockAsOnCriteria({2025, 2, 1}, QString(), true), db);
    EXPECT_EQ(items.colCount(), 8);
    EXPECT_TRUE(items.column(0).hidden());
    EXPECT_EQ(stockGridRows(items, 0, 0).size(), 5);
    EXPECT_EQ(items.heading(4), "As On 01/02/2025");
    EXPECT_EQ(items.heading(6), "Value As On 01/02/2025");
    EXPECT_EQ(items.heading(7), "Value Closing Qty");
    // Rows run by item name, which puts SOP001 (BATH SOAP) before TEA002 (GREEN TEA). TEA001 joins
    // its batches: 23 + 0 as on the day and 20 + 2.5 = 22.5 at closing. The totals row shows whole
    // numbers: 23 + 12.5 + 5 + 5 = 45.5 is printed as 46, and 22.5 + 19.75 - 5 + 8 = 45.25 as 45.
    // The value columns get no total.
    EXPECT_EQ(stockGridRows(items, 1, 7),
              (QStringList{"TEA001|ASSAM TEA 250G|LOT-TEA001|23|22.5|2300|2250",
                           "RIC001|BASMATI RICE 1KG|LOT-RIC001|12.5|19.75|1125|1777.5",
                           "SOP001|BATH SOAP 75G|LOT-SOP001|5|-5|100|-100",
                           "TEA002|GREEN TEA 100G|LOT-TEA002|5|8|400|640", "|Total :||46|45||"}));

    const ReportGrid batches =
        RunReportNow(LoadBatchWiseStocks, StockAsOnCriteria({2025, 2, 1}, QString(), true), db);
    EXPECT_EQ(batches.heading(3), "Batch");
    EXPECT_EQ(batches.heading(5), "As On 01/02/2025");
    // Each batch is valued at its own rate, so the closing values of T1 and T2 add up to 2000 +
    // 260 = 2260, whereas the item listing above values the same 22.5 at a single rate of 100 and
    // gives 2250. The two reports may therefore differ in value while agreeing in quantity.
    EXPECT_EQ(stockGridRows(batches, 3, 8),
              (QStringList{"T1|B-T1|23|20|2300|2000", "T2|B-T2|0|2.5|0|260",
                           "R1|B-R1|12.5|19.75|1125|1777.5", "S1|B-S1|5|-5|100|-100",
                           "G1|B-G1|5|8|400|640", "||46|45||"}));
    // The label sits in column 2, outside the range compared above, so it is checked separately.
    EXPECT_EQ(batches.text(batches.rowCount() - 1, 2), "Total :");

    // The category compares without letter case; without values two columns fewer.
    const ReportGrid teas =
        RunReportNow(LoadItemWiseStocks,
                     StockAsOnCriteria({2025, 2, 1}, QStringLiteral("beverages"), false), db);
    EXPECT_EQ(teas.colCount(), 6);
    // The totals cover only the rows listed: 23 + 5 = 28, and 22.5 + 8 = 30.5, which is shown as
    // 31. A half is rounded up here, not to the even number.
    EXPECT_EQ(stockGridRows(teas, 1, 5),
              (QStringList{"TEA001|ASSAM TEA 250G|LOT-TEA001|23|22.5",
                           "TEA002|GREEN TEA 100G|LOT-TEA002|5|8", "|Total :||28|31"}));

    // A row goes only when both figures are 0; SOP001 as on 09/01 (0, -5) stays.
    const ReportGrid early =
        RunReportNow(LoadItemWiseStocks, StockAsOnCriteria({2025, 1, 9}, QString(), false), db);
    // The empty last entry is the totals row, whose code cell is blank.
    EXPECT_EQ(stockGridRows(early, 1, 1),
              (QStringList{"TEA001", "RIC001", "SOP001", "TEA002", ""}));
    // An item with no batch and no lines has 0 in both figures. Its name would sort first, yet the
    // count must stay at four items plus the totals row.
    db.exec(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES ('NIL001', 'AAA NOTHING')"));
    EXPECT_EQ(stockGridRows(RunReportNow(LoadItemWiseStocks,
                                         StockAsOnCriteria({2025, 1, 9}, QString(), false), db),
                            1, 1)
                  .size(),
              5);
}

TEST_F(StockTruth, LedgerAsOnShowsEveryLineThatMovedTheStock) {
    // The kinds are set to Stock so that the card counts the same lines as the stock rule,
    // adjustments included. Without that its closing could not be compared with BatchStockAsOn
    // below.
    StockCardOptions options;
    options.kinds = StockCardKinds::Stock;
    options.asOn = QDate(2025, 2, 28);
    const StockCard card =
        LoadItemWiseStock(db, QStringLiteral("TEA001"), QString(), QString(), options);
    EXPECT_DOUBLE_EQ(card.opening, 10);
    QStringList rows;
    for (const StockCardLine& l : card.lines)
        rows << QStringList{l.billNo, l.vdate, l.type, l.inQty, l.outQty, l.closing}.join(
            QLatin1Char('|'));
    // Lines run by bill number, not by date, and the running balance follows that order: 10 - 2 =
    // 8, then + 4 = 12, + 2 = 14, and so on to 23.5. A balance in the middle is therefore not the
    // stock on that line's date; only the last one is a true as-on figure. R00001 carries the type
    // Purchase but takes 3 out of stock.
    EXPECT_EQ(
        rows,
        (QStringList{"A00001|20-Feb-2025|Stock Adj.||2|8", "K00001|10-Feb-2025|Performa Pur|4||12",
                     "L00001|01-Feb-2025|Sale Return|2||14",
                     "M00001|12-Feb-2025|Performa Sale||1.5|12.5",
                     "P00001|10-Jan-2025|Purchase|22||34.5", "R00001|01-Feb-2025|Purchase||3|31.5",
                     "S000000001|15-Jan-2025|Sale||8|23.5"}));
    // Totals are rounded to whole numbers while the lines are not: out is 2 + 1.5 + 3 + 8 = 14.5,
    // shown as 15, and closing 23.5 is shown as 24.
    EXPECT_EQ(card.totalCells(), (QStringList{"", "", "", "Total :", "28", "15", "24"}));
    // The unrounded closing is compared. The card joins both batches of the item, 21 + 2.5 = 23.5.
    EXPECT_DOUBLE_EQ(card.closing, BatchStockAsOn(db, "TEA001", "T1", {2025, 2, 28}) +
                                       BatchStockAsOn(db, "TEA001", "T2", {2025, 2, 28}));

    // The product query's card keeps its own kinds: no adjustment, every day.
    const StockCard plain = LoadItemWiseStock(db, QStringLiteral("TEA001"), QString(), QString());
    for (const StockCardLine& l : plain.lines) EXPECT_NE(l.billNo, "A00001");
    EXPECT_EQ(plain.lines.size(), 7);
}

TEST_F(StockTruth, StockInHandAsOnCountsTransfersAndTotalsTheRoundedAmounts) {
    // Only the upto date is set; the listing has no from date, since stock on a day counts all
    // that came before it.
    const auto asOn = [&](const QDate& day) {
        ReportCriteria c;
        c.upto = day;
        return RunReportNow(LoadStockInHandAsOn, c, db);
    };
    const ReportGrid feb = asOn({2025, 2, 28});
    EXPECT_EQ(feb.colCount(), 10);
    EXPECT_EQ(feb.heading(6), "Stock in Hand");
    // Amounts are quantity times the batch's own purchase and sale rates: T2 gives 2.5 x 104 =
    // 260.00 and 2.5 x 125 = 312.50. The total is the sum of the amounts as listed, 2100 + 260 +
    // 1777.50 + 100 + 880 = 5117.50. The trailing bar stands for an empty column 9.
    EXPECT_EQ(stockGridRows(feb, 1, 9),
              (QStringList{"T1|TEA001|ASSAM TEA 250G|BEVERAGES|TATA|21|2100.00|2520.00|",
                           "T2|TEA001|ASSAM TEA 250G|BEVERAGES|TATA|2.5|260.00|312.50|",
                           "R1|RIC001|BASMATI RICE 1KG|GRAINS|INDIA GATE|19.75|1777.50|2172.50|",
                           "S1|SOP001|BATH SOAP 75G|TOILETRIES|HUL|5|100.00|125.00|",
                           "G1|TEA002|GREEN TEA 100G|BEVERAGES|LIPTON|11|880.00|1045.00|",
                           "||Total :||||5117.50|6175.00|"}));
    const int totals = feb.rowCount() - 1;
    // The colour, bold and italic of the totals row stop at column 6, so the two amount cells in
    // columns 7 and 8 stay plain although they hold the totals.
    for (int c = 1; c <= 8; ++c) {
        SCOPED_TRACE(c);
        const bool styled = c <= 6;
        EXPECT_EQ(feb.cell(totals, c).back.has_value(), styled);
        EXPECT_EQ(feb.cell(totals, c).bold && feb.cell(totals, c).italic, styled);
    }
    const ReportGrid mar = asOn({2025, 3, 14});
    EXPECT_EQ(mar.text(5, 6), "8");
    // G1 fell from 11 to 8 since February, which lowers the totals by 3 x 80 = 240 and 3 x 95 =
    // 285.
    EXPECT_EQ(stockGridRows(mar, 7, 8).last(), "4877.50|5890.00");
    // Negative stock is listed and lowers the totals; a batch at 0 is not.
    const ReportGrid later = asOn({2025, 3, 20});
    EXPECT_EQ(stockGridRows(later, 1, 1), (QStringList{"T1", "T2", "R1", "S1", "G1", ""}));
    EXPECT_EQ(later.text(4, 6), "-5");
    // T2 and S1 both stand at 0 on this day and drop out of the listing.
    EXPECT_EQ(stockGridRows(asOn({2025, 1, 9}), 1, 1), (QStringList{"T1", "R1", "G1", ""}));
}

TEST_F(StockTruth, ReUpdateMendsEveryStoredStockThenTheListingShowsIt) {
    // Both tables are spoiled with figures that no recompute would give, so a row that was skipped
    // would show up in the listing or in the item checks below.
    db.exec(QStringLiteral("UPDATE Batch SET CurQty = 999"));
    db.exec(QStringLiteral("UPDATE Product SET CurQty = -7"));
    ASSERT_TRUE(ReUpdateStock(db));
    ReportCriteria all;
    const ReportGrid g = RunReportNow(LoadStockInHand, all, db);
    EXPECT_EQ(g.colCount(), 9);
    EXPECT_EQ(g.heading(6), "Stock In Hand");
    // The listing reads the stored CurQty and leaves out S1 at -5, unlike the as-on listing, which
    // shows negative stock. The totals follow from the four rows shown: 2000 + 260 + 1777.50 + 640
    // = 4677.50.
    EXPECT_EQ(stockGridRows(g, 1, 8),
              (QStringList{"T1|TEA001|ASSAM TEA 250G|BEVERAGES|TATA|20|2000.00|2400.00",
                           "T2|TEA001|ASSAM TEA 250G|BEVERAGES|TATA|2.5|260.00|312.50",
                           "R1|RIC001|BASMATI RICE 1KG|GRAINS|INDIA GATE|19.75|1777.50|2172.50",
                           "G1|TEA002|GREEN TEA 100G|BEVERAGES|LIPTON|8|640.00|760.00",
                           "||Total :||||4677.50|5645.00"}));
    const int totals = g.rowCount() - 1;
    EXPECT_EQ(g.cell(totals, 8).back, (CellColour{100, 255, 255}));
    const QHash<QString, double> items = storedItemStock(db);
    EXPECT_DOUBLE_EQ(items.value("TEA001"), 22.5);
    // The negative item is stored as well, even though the listing above has no row for it.
    EXPECT_DOUBLE_EQ(items.value("SOP001"), -5);
    EXPECT_DOUBLE_EQ(items.value("TEA002"), 8);
}

// Each slice is stored in a transaction of its own, told twice: a cancel or
// a failure rolls back the slice in flight and keeps the slices before.
TEST_F(StockTruth, ReUpdateCancelledOrFailingKeepsOnlyTheSlicesDone) {
    db.exec(QStringLiteral("UPDATE Batch SET CurQty = 999"));
    db.exec(QStringLiteral("UPDATE Product SET CurQty = -7"));
    // These copies of the spoiled figures are the yardstick for the rollbacks: a slice that was
    // undone must leave exactly 999 and -7 behind.
    const QHash<QString, double> batches = storedBatchStock(db), items = storedItemStock(db);
    int lastTotal = 0;
    // One code per slice: four slices, each told after its batches and its items.
    EXPECT_FALSE(ReUpdateStock(
        db,
        [&](int done, int total) {
            lastTotal = total;
            return done < total / 4;
        },
        1));
    EXPECT_EQ(lastTotal, 8);
    EXPECT_EQ(storedBatchStock(db), batches);
    EXPECT_EQ(storedItemStock(db), items);
    // A throw at the same point must reach the caller and undo the slice just as a cancel does.
    EXPECT_THROW(ReUpdateStock(
                     db,
                     [&](int done, int total) {
                         if (done == total / 4) throw AppError(QStringLiteral("disk full"));
                         return true;
                     },
                     1),
                 AppError);
    EXPECT_EQ(storedBatchStock(db), batches);
    EXPECT_EQ(storedItemStock(db), items);
    // Stopped in the second slice (after its batches): the first slice's
    // item (RIC001, the lowest code) and its batch are stored, nothing else.
    EXPECT_FALSE(ReUpdateStock(db, [&](int done, int) { return done < 3; }, 1));
    QHash<QString, double> firstSliceDone = batches;
    firstSliceDone[QStringLiteral("RIC001/R1")] = 19.75;
    QHash<QString, double> firstItemDone = items;
    firstItemDone[QStringLiteral("RIC001")] = 19.75;
    EXPECT_EQ(storedBatchStock(db), firstSliceDone);
    EXPECT_EQ(storedItemStock(db), firstItemDone);
    // Progress runs to the end when nothing stops it.
    int told = 0;
    EXPECT_TRUE(ReUpdateStock(
        db,
        [&](int done, int total) {
            told = done;
            return done <= total;
        },
        1));
    EXPECT_EQ(told, 8);
    EXPECT_DOUBLE_EQ(storedBatchStock(db).value("TEA002/G1"), 8);
}

TEST_F(StockTruth, NameSearchMatchesTheTypedTextLiterally) {
    // The names come in pairs that a wildcard search would confuse: "50%" read as a pattern also
    // finds 500G SALT, and "O_BRIEN" finds both BRIEN rows. The quote in O'BRIEN would break a
    // statement built by joining text.
    const char* names[] = {"O'BRIEN OATS", "50% EXTRA SALT", "500G SALT", "OXBRIEN OATS"};
    int n = 0;
    for (const char* name : names) {
        const QString code = QStringLiteral("LIT%1").arg(++n);
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, IName, CurQty, PRate, SRate) "
                               "VALUES (?, 'L', ?, 1, 1, 1)"),
                {code, name});
    }
    const struct {
        const char* typed;
        QStringList names;
    } cases[] = {
        {"O'BRIEN", {"O'BRIEN OATS", "Total :"}},
        {"50%", {"50% EXTRA SALT", "Total :"}},
        {"O_BRIEN", {"Total :"}},
        {"   ",
         {"50% EXTRA SALT", "500G SALT", "ASSAM TEA 250G", "ASSAM TEA 250G", "BASMATI RICE 1KG",
          "GREEN TEA 100G", "O'BRIEN OATS", "OXBRIEN OATS", "Total :"}}};
    UpdateAllBatchStock(db);
    // The recompute works from the lines, and these four batches have none, so their quantity is
    // put back afterwards. The other way round they would lose it and vanish from the listing,
    // which shows only stock above 0.
    db.exec(QStringLiteral("UPDATE Batch SET CurQty = 1 WHERE ICode LIKE 'LIT%'"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ReportCriteria criteria;
        criteria.filter = QString::fromLatin1(c.typed);
        EXPECT_EQ(stockGridRows(RunReportNow(LoadStockInHand, criteria, db), 3, 3), c.names);
    }
}

TEST_F(StockTruth, AShowRunsAsManyStatementsForFourItemsAsForFifty) {
    // The counter is shared by all connections and only grows, so the cost of one round of the
    // four reports is taken as a difference.
    const auto count = [&] {
        const int before = Db::statementCount();
        ReportCriteria c = StockAsOnCriteria({2025, 2, 28}, QString(), true);
        RunReportNow(LoadItemWiseStocks, c, db);
        RunReportNow(LoadBatchWiseStocks, c, db);
        RunReportNow(LoadStockInHandAsOn, c, db);
        RunReportNow(LoadStockInHand, c, db);
        return Db::statementCount() - before;
    };
    const int four = count();
    for (int i = 0; i < 46; ++i) {
        const QString code = QStringLiteral("GEN%1").arg(i, 3, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES (?, ?)"), {code, code});
        db.exec(
            QStringLiteral(
                "INSERT INTO Batch (ICode, Bhno, IName, OpQty, CurQty) VALUES (?, 'B', ?, 2, 2)"),
            {code, code});
        // Each new batch gets a line, so the as-on reports have movement to sum for it: 2 opening
        // less 1 sold leaves 1, and no row drops out for being 0.
        db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, Vdate, ICode, Bhno, Qnty) "
                               "VALUES ('S', 'S1', ?, ?, 'B', 1)"),
                {SqlDateParam({2025, 2, 2}), code});
    }
    // A query run per item or per batch would raise the second count; equality means the reports
    // read in sets.
    EXPECT_EQ(count(), four);
}

TEST_F(StockTruth, TheTextPrintCarriesTheListingsDay) {
    gAppFolder = inst.folder();
    ReportCriteria c;
    c.upto = QDate(2025, 2, 28);
    const ReportGrid g = RunReportNow(LoadStockInHandAsOn, c, db);
    WriteGridReport(g, StockInHandTextLayout(c.upto));
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    // Either line ending is accepted. Blank lines are kept, so the fixed positions used below
    // count them too.
    const QStringList lines =
        QString::fromUtf8(dev.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    const QString rule = QString(98, QLatin1Char('='));
    ASSERT_GE(lines.size(), 16);
    EXPECT_EQ(lines[0].trimmed(), "SHREE GANESH STORES");
    EXPECT_EQ(lines[2].trimmed(), "Stock In Hand");
    EXPECT_EQ(lines[3].trimmed(), "As On Date 28/02/2025");
    EXPECT_TRUE(lines[5].trimmed().endsWith(rule));
    // Texts wider than their column are cut, not wrapped: "Stock in Hand" ends as "Stock in Han"
    // and, in the row below, BEVERAGES as BEVERAGE. Comparing with endsWith leaves the left margin
    // free.
    EXPECT_TRUE(
        lines[6].endsWith(QStringLiteral("Batch           ICode   IName                           "
                                         "Category     Company Stock in Han")))
        << lines[6].toStdString();
    EXPECT_TRUE(
        lines[8].endsWith(QStringLiteral("T1              TEA001  ASSAM TEA 250G                  "
                                         "BEVERAGE        TATA           21")))
        << lines[8].toStdString();
    EXPECT_TRUE(lines[14].contains(QStringLiteral("Total :")));
    // The staged print words the day with a colon, unlike the text print above, so the two strings
    // cannot be shared.
    EXPECT_EQ(StockInHandStageSpec(c.upto).datePeriod, "As On Date : 28/02/2025");
}

TEST_F(StockTruth, SqliteSumsEachBatchsLinesThroughTheBatchIndex) {
    if (db.isPg()) GTEST_SKIP() << "PostgreSQL chooses by its statistics";
    auto plan = [&](const QString& sql, const QVariantList& params) {
        QStringList out;
        QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        while (q.next()) out << q.value(3).toString();
        return out.join(QLatin1Char('\n'));
    };
    for (StockPer per : {StockPer::Batch, StockPer::Item}) {
        const SqlPart f = StockFiguresSql(Engine::SQLite, per, {2025, 2, 28});
        // The fragment is used as a derived table and needs an alias; its parameters travel with
        // it and must be bound in the same statement.
        const QString p = plan(QStringLiteral("SELECT * FROM %1 f").arg(f.sql), f.params);
        EXPECT_TRUE(p.contains(QStringLiteral("INDEX IX_Sld_Batch_Stock"))) << p.toStdString();
        // AUTOMATIC in a plan means that SQLite builds a temporary index for that one query, which
        // would cost time on each run and would show that a stored index does not fit.
        EXPECT_FALSE(p.contains(QStringLiteral("AUTOMATIC"))) << p.toStdString();
    }
}
