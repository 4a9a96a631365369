// Both ledger layouts close on the balance every other report shows, for
// every account and day, also with rows whose Vmode is not their side.
#include "accounts/account_balance.h"
#include "accounts/ledger_figures.h"
#include "common/text_format.h"
#include "ledger_fixture.h"

namespace {

using LedgerClosingAgreement = LedgerFixture;

QList<acc::AccountFigure> agreementFiguresAsOn(const QDate& upto) {
    QList<acc::AccountFigure> out;
    RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            out = acc::AccountFiguresAsOn(read, upto);
            return ReportGrid();
        },
        {}, gCompanyConn);
    return out;
}

TEST_F(LedgerClosingAgreement, BothLayoutsCloseOnTheAccountsBalance) {
    // A note row of CrAmt -100 marked "C", and a row of Vmode "X": counted by their amounts.
    post(QDate(2024, 4, 26), "V0000012", "N1", "C", "Jounral", "C001", 'C', -100);
    post(QDate(2024, 4, 27), "V0000013", "N2", "X", "Jounral", "C002", 'D', 40);
    exec("UPDATE LedTbl SET Vmode = 'X' WHERE VNO = 'V0000013'");
    const QDate from(2024, 4, 1);
    for (const QDate& upto : {QDate(2024, 4, 30), QDate(2025, 3, 31)}) {
        const QList<acc::AccountFigure> figures = agreementFiguresAsOn(upto);
        ASSERT_EQ(figures.size(), accounts().size());
        for (const acc::AccountFigure& a : figures) {
            const QString want = acc::MoneyBalanceText(a.balance());
            for (acc::LedgerLayout layout : {acc::LedgerLayout::Screen, acc::LedgerLayout::Party}) {
                const ReportGrid grid = acc::LedgerGrid(gCompanyConn, a.acno, from, upto, layout);
                const int closing = acc::LedgerGridClosingRow(grid);
                EXPECT_EQ(Paise(acc::LedgerGridClosing(grid)), Paise(a.balance()))
                    << a.acno.toStdString() << " " << DateDMY(upto).toStdString();
                EXPECT_EQ(grid.text(closing, acc::kLedBalance), want)
                    << a.acno.toStdString() << " " << DateDMY(upto).toStdString();
            }
        }
    }
    EXPECT_EQ(acc::MoneyBalanceText(acc::LedgerGridClosing(
                  acc::LedgerGrid(gCompanyConn, QStringLiteral("C001"), from, QDate(2025, 3, 31),
                                  acc::LedgerLayout::Party))),
              "8820.00 Dr");
}

}  // namespace
