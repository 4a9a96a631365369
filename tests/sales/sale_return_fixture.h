/*
 * Builds a fresh scratch company for each return test and supplies the helpers that act on it.
 * SetUp opens the company first, then takes its connection into db, through which the seeding and
 * look-up helpers run. A test usually gets a SaleLineEntry from entry(), fills it with addLine(),
 * which moves stock at once, and saves it with the context from ctx(). It then reads the stored
 * rows back with value(), count(), curQty() and itemQty().
 */
#pragma once
// A company for the sale return checks: the sale-document items and batches,
// the cess code "C18", accounts "CASH IN HAND" (CASH), "RAM TRADERS" (C1,
// local) and "DELHI MART" (C2, another state), and return entries of the
// workstations "TILL-1" and "TILL-2" in series "L".
#include <gtest/gtest.h>

#include <memory>

#include "common/nulls.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "entry_figures.h"
#include "sales/sale_line_entry.h"
#include "sales/sale_return.h"
#include "test_env.h"

struct SaleReturnFixture : ::testing::Test {
    // Declared before db and therefore destroyed after it, so the installation outlives the
    // fixture's connection.
    TestInstallation inst;
    Db db;
    Parameters params;

    void SetUp() override {
        OpenScratchCompany(inst);
        db = gCompanyConn;
        params.rowFound = true;
        tax("G18", 18);
        // The inclusive share is the tax as a percentage of the price with tax: 18 / 118 x 100 =
        // 15.2542372881356.
        tax("I18", 18, true, 15.2542372881356);
        tax("C18", 18, false, 0, 12);
        tax("S0%", 0);
        item("A001", "BLUE SHIRT", "G18", 105);
        // B0 has no stock and zero rates, for the checks that a return accepts a batch that has
        // run out.
        batch("A001", "B0", "7000", 0, 0, 0, 0, 0, "P00001");
        // The batch's four rates differ from each other and from the item's 105, so a test can
        // tell which one was taken.
        batch("A001", "B1", "7001", 5, 120, 100, 80, 90, "P00002", "42");
        item("A002", "RED SHIRT", "G18", 200);
        batch("A002", "C1", "7777", 3, 250, 200, 150, 160, "P00003");
        item("C001", "CIGAR", "C18", 100);
        batch("C001", "K1", "9000", 0, 100, 100, 80, 80, "P00006");
        item("I001", "SOAP", "I18", 118);
        batch("I001", "S1", "9100", 0, 118, 118, 90, 90, "P00007");
        account("CASH", "CASH IN HAND", "");
        account("C1", "RAM TRADERS", "");
        account("C2", "DELHI MART", "Central");
    }

    // The number is read, not reserved: two entries built before either is saved both show
    // L0000001.
    std::unique_ptr<SaleLineEntry> entry(const QString& computer = QStringLiteral("TILL-1"),
                                         const QString& series = QStringLiteral("L")) {
        auto e = std::make_unique<SaleLineEntry>(db, computer, SaleReturnKind());
        e->header.series = series;
        e->header.billNo = NextSaleReturnNo(db, series);
        // A new return has no counter yet. The save stores "B", which is why tests that reopen a
        // return set "B" themselves.
        e->header.counter = QString();
        e->header.dateText = QStringLiteral("13/12/2026");
        e->header.acNo = QStringLiteral("C1");
        e->header.acName = QStringLiteral("RAM TRADERS");
        e->header.customerType = QStringLiteral("Local");
        e->billingRate = QStringLiteral("SRate");
        e->settings.roundf = 1;
        return e;
    }

    // The context points at the fixture's params, so it must not outlive the test. The time is
    // fixed, which keeps stored times and dates repeatable.
    SaleReturnContext ctx() const {
        SaleReturnContext c;
        c.mainDb = gMainConn;
        c.params = &params;
        c.userName = QStringLiteral("RAVI");
        c.now = QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5));
        return c;
    }

    // The inclusive share is stored in Stax and the cess rate in Cst; the inclusive flag is stored
    // as the text "1" or "0".
    void tax(const QString& code, double rate, bool inclusive = false, double share = 0,
             double cess = 0) {
        db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, "
                               "OnInclusive, OnMRP) VALUES (?, ?, 'Sale', ?, ?, ?, ?, '0')"),
                {code, code, rate, share, cess, inclusive ? "1" : "0"});
    }
    void item(const QString& code, const QString& name, const QString& stax, double srate,
              const QString& unit = QStringLiteral("PCS")) {
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Stax, SRate, Packing) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {code, name, stax, srate, unit});
    }
    // Needs the item to exist, since the name is read from Product. The quantity is both opening
    // and current stock, and SR and Style are made from the batch number ("T-B1", "ST-B1") so that
    // a line shows which batch it was filled from.
    void batch(const QString& code, const QString& bhno, const QString& lot, double qty, double mrp,
               double srate, double prate, double nrate, const QString& billno,
               const QString& size = QString()) {
        db.exec(
            QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, Mrp, "
                           "SRate, PRate, NRate, BILLNO, SSize, SR, Style) VALUES (?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {code, db.scalar(QStringLiteral("SELECT IName FROM Product WHERE ICode = ?"), {code}),
             bhno, lot, qty, qty, mrp, srate, prate, nrate, billno, size,
             QStringLiteral("T-") + bhno, QStringLiteral("ST-") + bhno});
    }
    void account(const QString& acno, const QString& name, const QString& ctype) {
        db.exec(QStringLiteral("INSERT INTO Head (Acno, ACName, CType) VALUES (?, ?, ?)"),
                {acno, name, ctype});
    }
    QVariant value(const QString& sql, const QVariantList& p = {}) { return db.scalar(sql, p); }
    int count(const QString& sql, const QVariantList& p = {}) { return value(sql, p).toInt(); }
    double curQty(const QString& icode, const QString& bhno) {
        return NullVal(
            value(QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?"),
                  {icode, bhno}));
    }
    double itemQty(const QString& icode) {
        return NullVal(
            value(QStringLiteral("SELECT CurQty FROM Product WHERE ICode = ?"), {icode}));
    }

    // Fills the entry row as the operator would and presses Add.
    static AddResult addLine(SaleLineEntry& e, const QString& code, const QString& qty,
                             const QString& rate, const QString& bhno,
                             const QString& free = QString(), const QString& disc = QString()) {
        // The code is left before the other boxes are filled, so the typed figures replace
        // whatever the item look-up put there. With a batch given, add() writes the line instead
        // of listing batches.
        e.line.icode = code;
        e.leaveCode();
        e.line.qty = TypedFigure(qty);
        e.line.rate = TypedFigure(rate);
        e.line.bhno = bhno;
        e.line.free = TypedFigure(free);
        e.line.disc = TypedFigure(disc);
        return e.add();
    }
};
