#pragma once
// A company database with items, batches and tax codes for the billing
// screen, and a bill model of the workstation "TILL-1".
#include <gtest/gtest.h>

#include <memory>

#include "billing/sale_bill.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "posting/stock_recompute.h"
#include "schema/schema_engine.h"
#include "table_rows.h"
#include "test_env.h"

struct BillingFixture : ::testing::Test {
    TestInstallation inst;
    Db db;
    std::unique_ptr<SaleBillModel> m;

    void SetUp() override {
        gAppFolder = inst.folder();
        db = OpenScratchStore(inst, QStringLiteral("Bill"), kCompanyConnName, schema::Store::Company);
        gCompanyConn = db;
        m = model(QStringLiteral("TILL-1"));
    }

    // The main database with every table, as gMainConn.
    Db openMain() {
        Db x = OpenScratchStore(inst, QStringLiteral("Main"), kMainConnName, schema::Store::Main);
        gMainConn = x;
        return x;
    }
    // A screen's workstation: installation "R1", till "TILL-1", user "RAVI".
    static void atTill() {
        gInstDir = QStringLiteral("R1");
        gComputerName = QStringLiteral("TILL-1");
        gUserName = QStringLiteral("RAVI");
    }

    std::unique_ptr<SaleBillModel> model(const QString& computer, const QString& counter = "1") {
        auto x = std::make_unique<SaleBillModel>(db, computer);
        x->header.billNo = QStringLiteral("S000000001");
        x->header.series = QStringLiteral("S");
        x->header.counter = counter;
        x->header.dateText = QStringLiteral("13/12/2026");
        x->header.acName = QStringLiteral("COUNTER SALE");
        x->billingRate = 1;  // SRate
        return x;
    }

    void tax(const QString& code, double rate, bool inclusive = false, double share = 0,
             double cess = 0) {
        db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, "
                               "OnInclusive) VALUES (?, ?, 'Sale', ?, ?, ?, ?)"),
                {code, code, rate, share, cess, inclusive ? "1" : "0"});
    }
    void item(const QString& code, const QString& name, const QString& stax, double srate,
              double mrp = 0, const QString& packing = QStringLiteral("PCS")) {
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Stax, SRate, MRP, Packing, "
                               "ICOMM) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                {code, name, stax, srate, mrp, packing});
    }
    void batch(const QString& code, const QString& bhno, const QString& lot, double opQty,
               double mrp = 0, double srate = 0, double nrate = 0,
               const QString& billno = QString(), const QString& style = QString()) {
        db.exec(
            QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, Mrp, "
                           "SRate, NRate, BILLNO, STYLE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {code, code, bhno, lot, opQty, opQty, mrp, srate, nrate, billno, style});
        UpdateBatchStock(db, code, bhno);
    }
    double curQty(const QString& code, const QString& bhno) {
        return NullVal(db.scalar(
            QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?"), {code, bhno}));
    }
    int count(const QString& sql, const QVariantList& p = {}) { return db.scalar(sql, p).toInt(); }
    // Every row of the tables as text: what a refused figure leaves as it was.
    QStringList rowsOf(std::initializer_list<const char*> tables) {
        QStringList names;
        for (const char* t : tables) names << QLatin1String(t);
        return TableRows(db, names);
    }
    QVariant value(const QString& sql, const QVariantList& p = {}) { return db.scalar(sql, p); }

    // Fills the entry line as the operator would and presses Add.
    static AddOutcome addLine(SaleBillModel& x, const QString& code, double qty, double rate,
                              const QString& bhno = QString(), double free = 0) {
        x.line.icode = code;
        x.line.qty = qty;
        x.line.rate = rate;
        x.line.bhno = bhno;
        x.line.free = free;
        return x.add();
    }
};

// A billing fixture whose tests save: the main database, the parameters row
// found, the counter sale account, and the save context of user "RAVI".
struct BillSaveFixture : BillingFixture {
    Db main;
    Parameters params;

    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        EnsureCounterSaleAccount(db);
        params.rowFound = true;
    }
    SaveContext ctx() const {
        SaveContext c;
        c.mainDb = main;
        c.params = &params;
        c.userName = QStringLiteral("RAVI");
        c.now = QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5));
        return c;
    }
};
