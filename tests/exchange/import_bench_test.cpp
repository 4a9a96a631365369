// Timings, not a test (run with --gtest_also_run_disabled_tests): a large item
// sheet and a large opening-stock sheet, read and written apart, the write
// set against the same rows put in by hand-written multi-row statements in one
// transaction. RETAIL_IMPORT_BENCH_ROWS sets the rows (100000).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>

#include "common/grid_export.h"
#include "db/app_context.h"
#include "exchange/sheet_import.h"
#include "test_env.h"

namespace {

// Measures how long a generated item or opening-stock sheet takes to read, check and import, and
// sets the import against plain inserts. The row builders make the same cells for the same index,
// so runs can be compared. The run method writes them to a workbook, times the three steps on the
// company connection, then times the caller's inserts on a second store. The statement counter and
// the observer belong to Db as a whole, so run resets the one and removes the other. Figures are
// printed; the checks cover row counts and reported errors, not speed.
int benchRows() {
    const int n = qEnvironmentVariableIntValue("RETAIL_IMPORT_BENCH_ROWS");
    // An unset or non-numeric variable reads as 0 and so gets the default, as do negative values.
    return n > 0 ? n : 100000;
}

// Cells are placed by the item sheet's column positions, and those not set stay empty. Row 7 gives
// code I000007, CAT7, MAKER7, tax rate 12 (7 % 5 = 2) and prices 107, 97 and 77. Codes are unique
// while categories, makers and rates repeat.
QStringList benchItemRow(int i) {
    QStringList r(19);
    r[0] = QStringLiteral("I%1").arg(i, 6, 10, QLatin1Char('0'));
    r[1] = QStringLiteral("ITEM NUMBER %1").arg(i);
    r[2] = QStringLiteral("CAT%1").arg(i % 50);
    // The same remainder in the three prices keeps their gaps fixed: the selling rate is 10 below
    // the MRP and the purchase rate 20 below that.
    r[3] = QStringLiteral("MAKER%1").arg(i % 20);
    r[4] = QString::number(QList<int>{0, 5, 12, 18, 28}.at(i % 5));
    r[7] = QStringLiteral("PCS");
    r[8] = QString::number(100 + i % 900);
    r[9] = QString::number(90 + i % 900);
    r[10] = QString::number(70 + i % 900);
    r[11] = QStringLiteral("3401");
    // Two digits plus eleven padded ones make a thirteen-digit barcode, different for each row.
    r[13] = QStringLiteral("89%1").arg(i, 11, 10, QLatin1Char('0'));
    return r;
}

// The stock sheet has its own column order: quantity in 8, selling rate in 9, MRP in 10, purchase
// rate in 11, tax rate in 13, supplier in 19. It is not that of the item sheet, so positions
// cannot be carried over.
QStringList benchStockRow(int i) {
    QStringList r(21);
    r[0] = QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0'));
    r[1] = QStringLiteral("STOCK ITEM %1").arg(i);
    r[3] = QStringLiteral("CAT%1").arg(i % 50);
    r[5] = QStringLiteral("MAKER%1").arg(i % 20);
    // Runs from 1 to 40, so no row comes without stock.
    r[8] = QString::number(1 + i % 40);
    r[9] = QString::number(90 + i % 900);
    r[10] = QString::number(100 + i % 900);
    r[11] = QString::number(70 + i % 900);
    r[13] = QString::number(QList<int>{0, 5, 12, 18, 28}.at(i % 5));
    r[19] = QStringLiteral("SUP1");
    return r;
}

// Rows put in by hand: multi-row statements of 200 rows, one transaction.
void handInsert(const Db& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows) {
    // One mark per column: three columns give (?, ?, ?). The values are bound by position, so a
    // row must have as many values as there are columns, in the same order.
    const QString one = QStringLiteral("(") + QStringLiteral("?, ").repeated(columns.size() - 1) +
                        QStringLiteral("?)");
    for (qsizetype from = 0; from < rows.size(); from += 200) {
        // The last group may be shorter: 450 rows go in as 200, 200 and 50. An empty list runs no
        // statement.
        const qsizetype n = std::min<qsizetype>(200, rows.size() - from);
        QStringList marks(n, one);
        QVariantList v;
        // Appending a list to a QVariantList adds its elements, so v becomes one flat run of
        // values: 200 rows of two columns give 400.
        for (qsizetype i = from; i < from + n; ++i) v << rows[i];
        db.execCount(
            QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            v);
    }
}

class SheetImportBench : public ::testing::Test {
protected:
    TestInstallation inst;
    QTemporaryDir dir;
    void SetUp() override { OpenScratchCompany(inst); }

    // byHand has to write the same rows to the connection it is given; it is called once, inside a
    // single action, after the import has been timed.
    void run(SheetKind kind, const QList<QStringList>& sheetRows,
             const std::function<void(const Db&)>& byHand) {
        const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
        // The titles go in as the first row and must not count as data: the listing is expected to
        // be as long as sheetRows.
        QList<QStringList> all{SampleSheetTitles(kind)};
        all << sheetRows;
        WriteXlsxWorkbook(path, all);
        QElapsedTimer t;
        // Started after the workbook is written, so making the file is not part of the read time.
        t.start();
        const SheetListing l = ViewImportSheet(kind, path);
        const qint64 readMs = t.elapsed();
        ASSERT_EQ(l.rows.size(), sheetRows.size());
        SheetImportContext c{false, {}, QStringLiteral("BENCH"), QDate(2024, 4, 30)};
        t.restart();
        // Run once by itself to get its own time; the import's figure below includes a check as
        // well.
        EXPECT_EQ(CheckSheetRows(l, QList<bool>(l.rows.size(), true)), QStringList());
        const qint64 checkMs = t.elapsed();
        // Reset after the check and read right after the import, so the count leaves out both the
        // separate check and the inserts by hand.
        Db::resetCounts();
        QHash<QString, qint64> spent;
        QString last;
        QElapsedTimer gap;
        gap.start();
        const bool profile = qEnvironmentVariableIsSet("RETAIL_IMPORT_BENCH_PROFILE");
        if (profile)
            Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
                // The time since the previous call is booked, in whole milliseconds, to the
                // statement seen then, so it also holds the program's own work after that
                // statement. What passes before the first statement falls under an empty name.
                spent[last] += gap.nsecsElapsed() / 1000000;
                gap.restart();
                last = sql.left(60);
            });
        t.restart();
        ASSERT_EQ(ImportSheet(gCompanyConn, kind, l, QList<bool>(l.rows.size(), true), c),
                  QStringList());
        const qint64 writeMs = t.elapsed();
        const int statements = Db::statementCount();
        if (profile) {
            // No further call follows the last statement, so its time is added here, before the
            // observer goes.
            spent[last] += gap.nsecsElapsed() / 1000000;
            Db::setStatementObserver(nullptr);
            for (auto it = spent.cbegin(); it != spent.cend(); ++it)
                if (it.value() > 50)
                    std::printf("  %6lld ms after %s\n", static_cast<long long>(it.value()),
                                qPrintable(it.key()));
        }
        // A second store, so the inserts by hand do not meet the rows just imported. It is opened
        // before the timer restarts and is not counted.
        const Db base = OpenScratchStore(inst, QStringLiteral("Base"), QStringLiteral("bench_base"),
                                         schema::Store::Company);
        t.restart();
        RunAction(base, [&](UnitOfWork&) { byHand(base); });
        const qint64 handMs = t.elapsed();
        // The factor is import time over hand time: 3000 ms against 1500 ms prints 2.00x. A hand
        // time of 0 ms prints 0.00 to avoid dividing by zero.
        std::printf(
            "%s %s: %lld rows, read %lld ms, check %lld ms, write (check included) %lld ms in %d "
            "statements, by hand %lld ms (%.2fx)\n",
            TestEngineName(), kind == SheetKind::Products ? "items" : "opening stock",
            static_cast<long long>(l.rows.size()), static_cast<long long>(readMs),
            static_cast<long long>(checkMs), static_cast<long long>(writeMs), statements,
            static_cast<long long>(handMs), handMs > 0 ? double(writeMs) / double(handMs) : 0.0);
        base.close();
    }
};

TEST_F(SheetImportBench, DISABLED_ItemSheet) {
    QList<QStringList> rows;
    // Built before run is called, so making the rows is not timed.
    for (int i = 0; i < benchRows(); ++i) rows << benchItemRow(i);
    run(SheetKind::Products, rows, [&](const Db& db) {
        // These lists are filled inside the timed action, so the time by hand includes turning the
        // cells into values.
        QList<QVariantList> items, barcodes;
        for (const QStringList& r : rows) {
            // The order follows the column names given to handInsert below. The tax rate becomes
            // two names: 12 gives S12% and P12%.
            items << QVariantList{r[0],
                                  r[1],
                                  r[2],
                                  r[7],
                                  QStringLiteral("S") + r[4] + QStringLiteral("%"),
                                  QStringLiteral("P") + r[4] + QStringLiteral("%"),
                                  0,
                                  0,
                                  r[8].toDouble(),
                                  r[9].toDouble(),
                                  r[10].toDouble(),
                                  1,
                                  r[13],
                                  0.0,
                                  0.0,
                                  QStringLiteral("0"),
                                  r[3],
                                  QString(),
                                  r[11]};
            // The barcode is stored twice, as the product's LotNo and as a row of PRODUCT_BR.
            barcodes << QVariantList{r[0], r[13]};
        }
        handInsert(db, QStringLiteral("Product"),
                   {"ICode", "IName", "IGroup", "Packing", "Stax", "Ptax", "MinQty", "MaxQty",
                    "MRP", "SRate", "PRate", "BoxSize", "LotNo", "OpQty", "CurQty", "IType",
                    "Company", "ItemDisc", "HSNCODE"},
                   items);
        handInsert(db, QStringLiteral("PRODUCT_BR"), {"ICODE", "LOTNO"}, barcodes);
    });
}

TEST_F(SheetImportBench, DISABLED_OpeningStockSheet) {
    QList<QStringList> rows;
    for (int i = 0; i < benchRows(); ++i) rows << benchStockRow(i);
    run(SheetKind::OpeningStock, rows, [&](const Db& db) {
        QList<QVariantList> items, batches;
        // Counts the batches for their barcodes: the first is 90000001, and the width holds up to
        // 9999999 rows.
        int id = 0;
        for (const QStringList& r : rows) {
            // The product's OpQty stays 0 while CurQty takes the sheet's quantity; the opening
            // figure goes into the batch row.
            items << QVariantList{r[0],
                                  r[1],
                                  r[3],
                                  QStringLiteral("PCS"),
                                  QStringLiteral("S") + r[13] + QStringLiteral("%"),
                                  QStringLiteral("P") + r[13] + QStringLiteral("%"),
                                  r[9].toDouble(),
                                  r[11].toDouble(),
                                  1,
                                  0.0,
                                  r[8].toDouble(),
                                  QStringLiteral("0"),
                                  r[5]};
            // The batch number is the item code followed by the MRP with two decimals: row 7 gives
            // S000007107.00.
            batches << QVariantList{r[0] + r[10] + QStringLiteral(".00"),
                                    r[0],
                                    r[1],
                                    r[10].toDouble(),
                                    r[9].toDouble(),
                                    r[11].toDouble(),
                                    r[11].toDouble(),
                                    QStringLiteral("S") + r[13] + QStringLiteral("%"),
                                    QStringLiteral("I"),
                                    QStringLiteral("2024-04-30"),
                                    QStringLiteral("IMPORT"),
                                    r[19],
                                    r[8].toDouble(),
                                    r[8].toDouble(),
                                    QStringLiteral("9%1").arg(++id, 7, 10, QLatin1Char('0'))};
        }
        handInsert(db, QStringLiteral("Product"),
                   {"ICode", "IName", "IGroup", "Packing", "Stax", "Ptax", "SRate", "PRate",
                    "BoxSize", "OpQty", "CurQty", "IType", "Company"},
                   items);
        // NRATE and PRATE both take the purchase rate, and OPQTY and CURQTY both take the sheet's
        // quantity, since nothing has moved yet.
        handInsert(db, QStringLiteral("Batch"),
                   {"BHNO", "ICODE", "INAME", "MRP", "SRATE", "NRATE", "PRATE", "STAX", "SR",
                    "PURDATE", "BILLNO", "PCODE", "OPQTY", "CURQTY", "LOTNO"},
                   batches);
    });
}

}  // namespace
