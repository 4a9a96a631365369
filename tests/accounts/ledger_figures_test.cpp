// Balances of the ledger reports by the one balance rule, read set-based.
#include "accounts/ledger_figures.h"

#include <QMap>

#include "accounts/account_balance.h"
#include "common/text_format.h"
#include "ledger_fixture.h"

namespace {

using acc::AccountFigure;

// The figures through a report's snapshot, as a report reads them.
QList<AccountFigure> figuresAsOn(const QDate& upto, const std::optional<QString>& group = {}) {
    QList<AccountFigure> out;
    RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            out = acc::AccountFiguresAsOn(read, upto, group);
            return ReportGrid();
        },
        {}, gCompanyConn);
    return out;
}

QMap<QString, QString> balanceTexts(const QList<AccountFigure>& f) {
    QMap<QString, QString> out;
    for (const AccountFigure& a : f)
        out[a.acno] = acc::IsNilBalance(a.balance()) ? QStringLiteral("none")
                                                     : acc::MoneyBalanceText(a.balance());
    return out;
}

struct LedgerRead {
    double opening = 0;
    QStringList rows;  // "VNO net"
};
LedgerRead ledgerOf(const QString& acno, const QDate& from, const QDate& upto,
                    acc::LedgerOrder order = acc::LedgerOrder::ByVno) {
    LedgerRead out;
    RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            out.opening = acc::BroughtForward(read, acno, from);
            acc::VisitLedgerRows(read, acno, from, upto, order, [&](const acc::LedgerRow& r) {
                out.rows << r.vno + u' ' + Money(r.net());
            });
            return ReportGrid();
        },
        {}, gCompanyConn);
    return out;
}

using LedgerFiguresTest = LedgerFixture;

TEST_F(LedgerFiguresTest, BalancesOfEveryAccountAgreeWithTheOneAccountRule) {
    const QList<AccountFigure> yearEnd = figuresAsOn(QDate(2025, 3, 31));
    ASSERT_EQ(yearEnd.size(), accounts().size());
    EXPECT_EQ(yearEnd.first().acno, "CASH") << "the order the accounts were made in";
    EXPECT_EQ(yearEnd.last().acno, "FRT");
    const QMap<QString, QString> want{
        {"CASH", "11490.00 Dr"}, {"BANK", "38500.00 Dr"}, {"C001", "8720.00 Dr"},
        {"C002", "1100.00 Cr"},  {"S001", "8350.00 Cr"},  {"CAP", "60000.00 Cr"},
        {"SALE", "4300.00 Cr"},  {"PUR", "1700.00 Dr"},   {"SGSTS", "405.00 Cr"},
        {"CGSTS", "405.00 Cr"},  {"RENT", "1500.00 Dr"},  {"ELEC", "400.00 Dr"},
        {"COMM", "100.00 Cr"},   {"FRT", "150.00 Dr"}};
    EXPECT_EQ(balanceTexts(yearEnd), want);
    for (const AccountFigure& a : yearEnd)
        EXPECT_EQ(Paise(a.balance()), Paise(*acc::AccountBalanceUpTo(gCompanyConn, a.acno,
                                                                      QDate(2025, 3, 31))))
            << a.acno.toStdString();

    const QMap<QString, QString> april = balanceTexts(figuresAsOn(QDate(2024, 4, 30)));
    EXPECT_EQ(april["CASH"], "11890.00 Dr");
    EXPECT_EQ(april["ELEC"], "none");

    const QList<AccountFigure> debtors = figuresAsOn(QDate(2025, 3, 31), QStringLiteral("Sundry Debtors"));
    ASSERT_EQ(debtors.size(), 2);
    EXPECT_EQ(debtors[0].acno, "C001");
    EXPECT_EQ(debtors[1].acno, "C002");
    EXPECT_TRUE(figuresAsOn(QDate(2025, 3, 31), QStringLiteral("Bank OD A/c")).isEmpty());
}

TEST_F(LedgerFiguresTest, EveryRowCountsByItsAmountsAndTheSideIsDecidedOnThePaisa) {
    // A note row of CrAmt -100 with Vmode "C" raises C001; a row of Vmode "X" counts too.
    post(QDate(2024, 5, 1), "V0000012", "N1", "C", "Jounral", "C001", 'C', -100);
    EXPECT_EQ(balanceTexts(figuresAsOn(QDate(2025, 3, 31)))["C001"], "8820.00 Dr");
    exec("UPDATE LedTbl SET Vmode = 'X' WHERE VNO = 'V0000012'");
    EXPECT_EQ(balanceTexts(figuresAsOn(QDate(2025, 3, 31)))["C001"], "8820.00 Dr");

    // 0.10 + 0.20 - 0.30 in doubles is not zero; on the paisa it is nil.
    post(QDate(2024, 5, 2), "V0000013", "J1", "A", "Jounral", "FRT", 'D', 0.10);
    post(QDate(2024, 5, 2), "V0000013", "J1", "A", "Jounral", "FRT", 'D', 0.20);
    post(QDate(2024, 5, 2), "V0000013", "J1", "A", "Jounral", "FRT", 'C', 150.30);
    for (const AccountFigure& a : figuresAsOn(QDate(2025, 3, 31)))
        if (a.acno == QLatin1String("FRT")) {
            EXPECT_TRUE(acc::IsNilBalance(a.balance()));
            EXPECT_FALSE(acc::IsCreditBalance(a.balance()));
            EXPECT_EQ(acc::MoneyBalanceText(a.balance()), "0.00 Dr");
        }
}

TEST_F(LedgerFiguresTest, BalanceTexts) {
    struct Case {
        double balance;
        const char *money, *tight, *word;
    } cases[] = {{1500, "1500.00 Dr", "1500.00Dr", "DR"},
                 {-1500, "1500.00 Cr", "1500.00Cr", "CR"},
                 {0, "0.00 Dr", "0.00Dr", "DR"},
                 {-0.004, "0.00 Dr", "0.00Dr", "DR"},
                 {-0.005, "0.01 Cr", "0.01Cr", "CR"}};
    for (const Case& c : cases) {
        EXPECT_EQ(acc::MoneyBalanceText(c.balance), c.money) << c.balance;
        EXPECT_EQ(acc::TightBalanceText(c.balance), c.tight) << c.balance;
        EXPECT_EQ(acc::BalanceWord(c.balance), c.word) << c.balance;
    }
}

TEST_F(LedgerFiguresTest, OneAccountsLedgerIsItsBroughtForwardAndThePeriodsRows) {
    const LedgerRead c001 = ledgerOf("C001", QDate(2024, 4, 1), QDate(2025, 3, 31));
    EXPECT_DOUBLE_EQ(c001.opening, 5000);
    EXPECT_EQ(c001.rows, QStringList({"V0000001 4720.00", "V0000004 -200.00", "V0000008 -800.00"}));

    // Rows before the first day are brought forward; those on it are the period's.
    const LedgerRead fromSale = ledgerOf("C001", QDate(2024, 4, 15), QDate(2024, 4, 25));
    EXPECT_DOUBLE_EQ(fromSale.opening, 9720);
    EXPECT_EQ(fromSale.rows, QStringList({"V0000004 -200.00", "V0000008 -800.00"}));

    // An account without a Head row: opening 0, its rows still read.
    post(QDate(2024, 4, 9), "V0000014", "J2", "A", "Jounral", "GONE", 'D', 75);
    const LedgerRead gone = ledgerOf("GONE", QDate(2024, 4, 10), QDate(2024, 4, 30));
    EXPECT_DOUBLE_EQ(gone.opening, 75);
    EXPECT_TRUE(gone.rows.isEmpty());

    // Within a day: by VNO for the ledger screen, by Billno for the party ledger.
    post(QDate(2024, 4, 10), "V0000000", "S9", "S", "Sale", "C002", 'D', 10, "SALE");
    EXPECT_EQ(ledgerOf("C002", QDate(2024, 4, 10), QDate(2024, 4, 10)).rows.first(),
              "V0000000 10.00");
    EXPECT_EQ(ledgerOf("C002", QDate(2024, 4, 10), QDate(2024, 4, 10), acc::LedgerOrder::ByBillno)
                  .rows.first(),
              "V0000002 590.00");
}

TEST_F(LedgerFiguresTest, StatementsDoNotGrowWithAccountsOrRows) {
    int statements = 0;
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    const auto count = [&](const std::function<void()>& fn) {
        statements = 0;
        fn();
        return statements;
    };
    const int few = count([] { figuresAsOn(QDate(2025, 3, 31)); });
    const int fewRows = count([] { ledgerOf("C001", QDate(2024, 4, 1), QDate(2025, 3, 31)); });
    Db::setStatementObserver(nullptr);
    for (int i = 0; i < 300; ++i)
        exec("INSERT INTO Head (Acno, AcName, GName, Dr) VALUES (?, ?, 'Sundry Debtors', 10)",
             {QStringLiteral("D%1").arg(i, 3, 10, QChar('0')), QStringLiteral("DEBTOR %1").arg(i)});
    for (int i = 0; i < 300; ++i)
        post(QDate(2024, 6, 1).addDays(i % 200), "V0000099", "J9", "A", "Jounral", "C001", 'D', 1);
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    EXPECT_EQ(count([] { figuresAsOn(QDate(2025, 3, 31)); }), few);
    EXPECT_EQ(count([] { ledgerOf("C001", QDate(2024, 4, 1), QDate(2025, 3, 31)); }), fewRows);
    Db::setStatementObserver(nullptr);
}

}  // namespace
