/*
 * Builds a scratch company store with known stock and fixes the clock and company heading around
 * each test. SetUp opens the store, sets the time, swaps the global company name and address, and
 * then seeds; TearDown puts the globals back. Fixtures built on this one call its SetUp first and
 * then add to the rows or replace them. The seeding writes no CurQty, so a test that reads current
 * quantities has to have them worked out first.
 */
#pragma once
// A small stock of four items and five batches whose lines cover every kind
// of document line, a line of a kind that moves nothing (C), Null Free and a
// negative adjustment; today is 14/03/2025. The figures each stock report
// must give are worked out by hand from these lines.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>

#include "common/clock.h"
#include "db/app_context.h"
#include "db/database.h"
#include "test_env.h"

struct StockTruthBatch {
    const char* icode;
    const char* bhno;
};
// These are the same five pairs as in the batches array inside SeedStockTruth. The two lists are
// written separately, so a batch added to one must be added to the other.
inline const StockTruthBatch kStockTruthBatches[] = {
    {"TEA001", "T1"}, {"TEA001", "T2"}, {"TEA002", "G1"}, {"SOP001", "S1"}, {"RIC001", "R1"}};

// Writes the items, batches and lines (CurQty left as the lines give it).
inline void SeedStockTruth(const Db& db) {
    db.exec(QStringLiteral(
        "INSERT INTO IGroup (GCode, GName) VALUES ('G1', 'BEVERAGES'), ('G2', 'TOILETRIES'), "
        "('G3', 'GRAINS')"));
    const struct {
        const char *code, *name, *group, *company;
        double prate;
    } items[] = {{"TEA001", "ASSAM TEA 250G", "BEVERAGES", "TATA", 100},
                 {"TEA002", "GREEN TEA 100G", "BEVERAGES", "LIPTON", 80},
                 {"SOP001", "BATH SOAP 75G", "TOILETRIES", "HUL", 20},
                 {"RIC001", "BASMATI RICE 1KG", "GRAINS", "INDIA GATE", 90}};
    for (const auto& i : items)
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, IGroup, Company, Prate, Lotno) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {i.code, i.name, i.group, i.company, i.prate, QStringLiteral("LOT-") + i.code});
    const struct {
        const char *code, *bhno, *name;
        double op, prate, srate;
    } batches[] = {{"TEA001", "T1", "ASSAM TEA 250G", 10, 100, 120},
                   {"TEA001", "T2", "ASSAM TEA 250G", 0, 104, 125},
                   {"TEA002", "G1", "GREEN TEA 100G", 5, 80, 95},
                   {"SOP001", "S1", "BATH SOAP 75G", 0, 20, 25},
                   {"RIC001", "R1", "BASMATI RICE 1KG", 12.5, 90, 110}};
    for (const auto& b : batches)
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, IName, OpQty, PRate, SRate, LotNo) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {b.code, b.bhno, b.name, b.op, b.prate, b.srate, QStringLiteral("B-") + b.bhno});
    // Bill numbers do not follow the dates: S000000003 is from 28 February and S000000002 from 20
    // March. Two sales fall after the fixed day, and Y00001 falls on it. By these lines R1 ends at
    // 12.5 + 10 - 2.75 = 19.75, its Null Free adding nothing, and S1 at 5 - 10 = -5 once its later
    // sale is counted. Changing a figure here changes the results expected by the tests that use
    // this stock.
    const struct {
        const char *kind, *bill;
        int month, day;
        const char* bhno;
        double qnty;
        QVariant free;
    } lines[] = {
        {"P", "P00001", 1, 10, "T1", 20, 2},
        {"S", "S000000001", 1, 15, "T1", 7, 1},
        {"L", "L00001", 2, 1, "T1", 2, 0},
        {"R", "R00001", 2, 1, "T1", 3, 0},
        {"P", "P00003", 2, 1, "S1", 5, 0},
        {"P", "P00002", 2, 2, "R1", 10, 0},
        {"X", "X00001", 2, 5, "G1", 6, 0},
        {"K", "K00001", 2, 10, "T2", 4, 0},
        {"M", "M00001", 2, 12, "T2", 1.5, 0},
        {"O", "O00001", 2, 15, "G1", 9, 0},
        {"C", "C00001", 2, 15, "G1", 5, 0},
        {"A", "A00001", 2, 20, "T1", -2, QVariant()},
        {"S", "S000000003", 2, 28, "R1", 2.75, QVariant()},
        {"A", "A00002", 3, 1, "G1", 1, 0},
        {"Y", "Y00001", 3, 14, "G1", 4, 0},
        {"S", "S000000002", 3, 20, "T1", 1, 0},
        {"S", "S000000004", 3, 20, "S1", 10, 0},
    };
    for (const auto& l : lines) {
        // The item code is looked up from the batch number alone, so batch numbers must stay
        // unique across items; with a duplicate the last match would win. A line naming an unknown
        // batch would be written with no item code.
        QString icode;
        for (const auto& b : batches)
            if (QLatin1String(b.bhno) == QLatin1String(l.bhno)) icode = QString::fromLatin1(b.code);
        db.exec(
            QStringLiteral(
                "INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, ICode, Bhno, Qnty, Free, Acname) "
                "VALUES (?, ?, 'A', ?, ?, ?, ?, ?, 'CASH')"),
            {l.kind, l.bill, SqlDateParam(QDate(2025, l.month, l.day)), icode, l.bhno, l.qnty,
             l.free});
    }
}

// Members are destroyed in reverse order, so db goes before inst, the installation it was opened
// in. The clock is held by pointer because it is created in SetUp, and it lasts until after
// TearDown.
struct StockTruth : ::testing::Test {
    TestInstallation inst;
    Db db;
    std::unique_ptr<ScopedClock> clock;
    QString savedName, savedAdd1;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("StockTruth"), kCompanyConnName,
                              schema::Store::Company);
        clock = std::make_unique<ScopedClock>(QDateTime(QDate(2025, 3, 14), QTime(10, 0)));
        // The old values must be saved before they are overwritten, since TearDown writes back
        // whatever these members hold. A derived SetUp that skipped this one would have TearDown
        // blank both globals.
        savedName = gCompanyName;
        savedAdd1 = gCompanyAdd1;
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gCompanyAdd1 = QStringLiteral("14 MG ROAD");
        SeedStockTruth(db);
    }
    void TearDown() override {
        gCompanyName = savedName;
        gCompanyAdd1 = savedAdd1;
        // A test that ends early may leave its observer set, and such an observer can refer to
        // locals that no longer exist; clearing it here keeps it from reaching the next test.
        Db::setStatementObserver(nullptr);
    }
};
