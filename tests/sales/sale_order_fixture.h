/*
 * Seeds a scratch company database before each test and gives tests short helpers to add more
 * rows, open line entries and read results back by SQL. Entries made in one test work on the same
 * database, so what one workstation writes can be checked against another. Items must be seeded
 * before their batches, because a batch copies its item's name from the stored row.
 */
#pragma once
// A company with the tax codes, items and batches of the sale order checks,
// and line entries of the workstations "TILL-1" and "TILL-2" on SO00000001.
#include <gtest/gtest.h>

#include <memory>

#include "common/nulls.h"
#include "db/app_context.h"
#include "entry_figures.h"
#include "sales/sale_line_entry.h"
#include "test_env.h"

struct SaleOrderFixture : ::testing::Test {
    TestInstallation inst;
    // Declared after inst, so it is destroyed before it.
    Db db;

    void SetUp() override {
        OpenScratchCompany(inst);
        // Taken only once the scratch company is open; the seeding helpers below write through db.
        db = gCompanyConn;
        tax("G18", 18);
        // The share is the tax part of an inclusive price: 18 / 118 = 15.2542372881356 %, so a
        // rate of 118 holds 18 tax and leaves 100.
        tax("I18", 18, true, 15.2542372881356);
        tax("M12", 12, false, 0, true);
        tax("S0%", 0);
        item("A001", "BLUE SHIRT", "G18", 105);
        // No stock and no rates, but the lowest bill number: an empty batch box picks B0, and its
        // rate falls back to the item's 105.
        batch("A001", "B0", "7000", 0, 0, 0, 0, 0, "P00001");
        batch("A001", "B1", "7001", 5, 120, 100, 80, 90, "P00002", "42");
        item("A002", "RED SHIRT", "G18", 200);
        // C1 and C2 share lot 7777, so that barcode opens the batch list instead of settling on
        // one batch.
        batch("A002", "C1", "7777", 3, 250, 200, 150, 160, "P00003");
        batch("A002", "C2", "7777", 4, 250, 210, 150, 160, "P00004");
        item("A003", "GIFT BOX", "G18", 50);
        item("I001", "SOAP", "I18", 118);
        item("M001", "TEA", "M12", 40);
        batch("M001", "T1", "8000", 10, 50, 40, 30, 35, "P00005");
    }

    std::unique_ptr<SaleLineEntry> entry(const QString& computer = QStringLiteral("TILL-1"),
                                         const QString& counter = QStringLiteral("1")) {
        auto e = std::make_unique<SaleLineEntry>(db, computer, SaleOrderKind());
        e->header.billNo = QStringLiteral("SO00000001");
        e->header.series = QStringLiteral("SO");
        e->header.counter = counter;
        e->header.dateText = QStringLiteral("13/12/2026");
        e->header.acNo = QStringLiteral("CSALE");
        e->header.acName = QStringLiteral("COUNTER SALE");
        e->billingRate = QStringLiteral("SRate");
        e->settings.roundf = 1;
        e->settings.focusQty = 1;
        return e;
    }

    void tax(const QString& code, double rate, bool inclusive = false, double share = 0,
             bool onMrp = false) {
        db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, "
                               "OnInclusive, OnMRP) VALUES (?, ?, 'Sale', ?, ?, 0, ?, ?)"),
                {code, code, rate, share, inclusive ? "1" : "0", onMrp ? "1" : "0"});
    }
    void item(const QString& code, const QString& name, const QString& stax, double srate) {
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Stax, SRate, Packing) "
                               "VALUES (?, ?, ?, ?, 'PCS')"),
                {code, name, stax, srate});
    }
    void batch(const QString& code, const QString& bhno, const QString& lot, double qty,
               double mrp, double srate, double prate, double nrate, const QString& billno,
               const QString& size = QString()) {
        // The quantity fills both opening and current stock.
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, Mrp, "
                               "SRate, PRate, NRate, BILLNO, SSize) VALUES (?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?)"),
                {code, db.scalar(QStringLiteral("SELECT IName FROM Product WHERE ICode = ?"), {code}),
                 bhno, lot, qty, qty, mrp, srate, prate, nrate, billno, size});
    }
    QVariant value(const QString& sql, const QVariantList& p = {}) { return db.scalar(sql, p); }
    // A NULL result reads as 0, as MAX over an empty table does.
    int count(const QString& sql, const QVariantList& p = {}) { return value(sql, p).toInt(); }

    // Fills the entry row as the operator would and presses Add.
    static AddResult addLine(SaleLineEntry& e, const QString& code, const QString& qty,
                             const QString& rate, const QString& bhno = QString(),
                             const QString& free = QString(), const QString& disc = QString()) {
        e.line.icode = code;
        // The look-up runs first because it can fill the rate, quantity and batch itself; the
        // assignments after it replace those, so an omitted batch reaches add() empty.
        e.leaveCode();
        e.line.qty = TypedFigure(qty);
        e.line.rate = TypedFigure(rate);
        e.line.bhno = bhno;
        e.line.free = TypedFigure(free);
        e.line.disc = TypedFigure(disc);
        return e.add();
    }
};
