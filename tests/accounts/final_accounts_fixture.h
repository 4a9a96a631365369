#pragma once
// The ledger test company with its stock: two batches of TEA001, valued at
// 12200.00 opening and 12400.00 closing (the second has no AvgRate and so
// stands at its PRate). The openings of the accounts are short on the debit
// side by exactly the opening stock.
#include "accounts/final_accounts.h"
#include "ledger_fixture.h"
#include "reports/report_reader.h"

struct FinalAccountsFixture : LedgerFixture {
    void SetUp() override {
        LedgerFixture::SetUp();
        addBatch("TEA001100.00", 100, 80, 110, 80, 80);
        addBatch("TEA001120.00", 60, 70, 50, 0, 72);
    }

    // A batch of TEA001; a Null quantity or rate as std::nullopt.
    static void addBatch(const char* bhno, std::optional<double> opQty, double opRate,
                         std::optional<double> curQty, double avgRate, double pRate) {
        exec(
            "INSERT INTO Batch (Bhno, ICode, IName, OpQty, OPRATE, CurQty, AVGRate, PRate) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {QString::fromLatin1(bhno), QStringLiteral("TEA001"), QStringLiteral("ASSAM TEA"),
             opQty ? QVariant(*opQty) : QVariant(), opRate, curQty ? QVariant(*curQty) : QVariant(),
             avgRate, pRate});
    }

    // An account of the test company; openings 0 stay Null.
    static void addAccount(const QString& acno, const QString& name, const QString& group,
                           double dr = 0, double cr = 0) {
        exec("INSERT INTO Head (Acno, AcName, GName, Dr, Cr) VALUES (?, ?, ?, ?, ?)",
             {acno, name, group, dr == 0 ? QVariant() : QVariant(dr),
              cr == 0 ? QVariant() : QVariant(cr)});
    }

    static acc::StockValues stockValues(double typedOpening = 0, double typedClosing = 0) {
        acc::StockValues s;
        RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                s = acc::ReadStockValues(read, typedOpening, typedClosing);
                return ReportGrid();
            },
            {}, gCompanyConn);
        return s;
    }

    static acc::TradingFigures tradingFigures(const QDate& upto = QDate()) {
        acc::TradingFigures f;
        RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                f = acc::ReadTradingFigures(read, upto);
                return ReportGrid();
            },
            {}, gCompanyConn);
        return f;
    }
};
