/*
 * Gives the profit and trading account tests a scratch company store and the means to read it
 * back. SetUp opens the store and fills it through the same insert helpers a test can call for
 * further rows. The reading helpers pass a loader to RunReportNow on the fixture's db, so rows
 * have to be inserted before a report is run. Bill headers and item lines go in separately, and
 * nothing but the numbers given keeps their amounts in step.
 */
#pragma once
// One shop's purchases and sales for the profit reports and the trading
// account: two batches (one with its purchase line), a purchase and two
// sale bills in April and May 2024.
#include <gtest/gtest.h>

#include "common/dates.h"
#include "db/app_context.h"
#include "reports/profit_reports.h"
#include "reports/trading_account.h"
#include "test_env.h"

struct ProfitShop : ::testing::Test {
    TestInstallation inst;
    // Declared after inst so that it is destroyed first: members go in reverse order, and this
    // handle is let go before the installation it was opened in.
    Db db;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Profit"), kCompanyConnName,
                              schema::Store::Company);
        // By plain count the lines below leave 10 - 4 = 6 of I1 and 0 + 20 - 5 - 10 = 5 of I2.
        batch("I1", "B1", 10, 50, QVariant(), QVariant());
        batch("I2", "B2", 0, 80, QVariant(), QStringLiteral("P00001"));
        pur("P00001", {2024, 4, 5}, 1600);
        line("P", "P", "P00001", {2024, 4, 5}, "I2", "B2", 20, 0, 80);
        // The bill amount is the sum of its two lines, 4 x 70 + 5 x 100 = 780; a change to one has
        // to be carried to the other by hand.
        sale("S000000001", {2024, 4, 10}, 780);
        line("S", "A", "S000000001", {2024, 4, 10}, "I1", "B1", 4, 0, 70);
        line("S", "A", "S000000001", {2024, 4, 10}, "I2", "B2", 5, 0, 100);
        sale("S000000002", {2024, 5, 15}, 1000);
        line("S", "A", "S000000002", {2024, 5, 15}, "I2", "B2", 10, 0, 100);
    }

    void batch(const char* icode, const char* bhno, double opQty, double pRate, QVariant nRate,
               QVariant billno) {
        db.exec(
            QStringLiteral("INSERT INTO Batch (ICode, Bhno, IName, OpQty, PRate, NRate, BILLNO) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QLatin1String(icode), QLatin1String(bhno), QStringLiteral("ITEM ") + icode, opQty,
             pRate, nRate, billno});
    }
    void pur(const char* billno, QDate day, double bamt, double discRate = 0) {
        db.exec(QStringLiteral("INSERT INTO Pur (SR, Billno, Vdate, Acname, Bamt, DiscRate) "
                               "VALUES ('P', ?, ?, 'GOOD FOODS', ?, ?)"),
                {QLatin1String(billno), SqlDateParam(day), bamt, discRate});
    }
    void sale(const char* billno, QDate day, double bamt, double discRate = 0) {
        db.exec(QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, Acname, Bamt, DiscRate) "
                               "VALUES ('A', ?, ?, 'RAMESH TRADERS', ?, ?)"),
                {QLatin1String(billno), SqlDateParam(day), bamt, discRate});
    }
    // The table name is put into the text because a placeholder can stand for a value but not for
    // a table. The table must have the five columns named here.
    void doc(const char* table, const char* billno, QDate day, double bamt) {
        db.exec(QStringLiteral(
                    "INSERT INTO %1 (SR, Billno, Vdate, Acname, Bamt) VALUES ('A', ?, ?, 'X', ?)")
                    .arg(QLatin1String(table)),
                {QLatin1String(billno), SqlDateParam(day), bamt});
    }
    // A line with Total = TaxValue = qty x rate; counter "B" for sales.
    void line(const char* kind, const char* sr, const char* billno, QDate day, const char* icode,
              const char* bhno, double qty, double free, double rate, double disc = 0,
              double lotDisc = 0, double idisc = 0, const char* counter = "B") {
        const bool saleSide = QLatin1String(kind) == QLatin1String("S");
        // Discounts are stored beside the amounts and never taken off them: 4 at 70 with disc 10
        // still gives Total and TaxValue 280.
        db.exec(QStringLiteral(
                    "INSERT INTO Sld (SR, Billno, Vdate, Acname, ICode, IName, Bhno, "
                    "Qnty, Free, Rate, Total, TaxValue, Disc, LotDisc, IDISC, Rec_Type, "
                    "COUNTERNO) VALUES (?, ?, ?, 'X', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QLatin1String(sr), QLatin1String(billno), SqlDateParam(day), QLatin1String(icode),
                 QStringLiteral("ITEM ") + icode, QLatin1String(bhno), qty, free, rate, qty * rate,
                 qty * rate, disc, lotDisc, idisc, QLatin1String(kind),
                 saleSide ? QVariant(QLatin1String(counter)) : QVariant()});
    }

    static ReportCriteria period(QDate from, QDate upto) {
        ReportCriteria c;
        c.from = from;
        c.upto = upto;
        c.fromText = DateDMY(from);
        c.uptoText = DateDMY(upto);
        return c;
    }
    ReportGrid run(const ReportLoader& loader, const ReportCriteria& c) const {
        return RunReportNow(loader, c, db);
    }
    ReportGrid days(int month) const {
        return run(
            [month](const ReportCriteria&, ReportRead& r) { return LoadMonthlyDateWise(month, r); },
            {});
    }
    ReportGrid billLines(const QString& bill) const {
        return run(
            [bill](const ReportCriteria&, ReportRead& r) { return LoadBillProfitDetail(bill, r); },
            {});
    }
    // A loader has to return a grid, so the figures leave through the captured f and the grid
    // returned is a blank one. This relies on the loader having run by the time RunReportNow
    // returns.
    TradingAccountFigures trading(QDate from, QDate upto) const {
        TradingAccountFigures f;
        RunReportNow(
            [&](const ReportCriteria&, ReportRead& r) {
                f = LoadTradingFigures(from, upto, r);
                return ReportGrid();
            },
            {}, db);
        return f;
    }
    // Both end columns are included, so from 1 to 3 gives three cells.
    static QString row(const ReportGrid& g, int r, int from, int to) {
        QStringList cells;
        for (int c = from; c <= to; ++c) cells << g.text(r, c);
        return cells.join(QLatin1Char('|'));
    }
};
