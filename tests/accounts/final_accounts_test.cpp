// The trading figures the profit and loss account and the balance sheet
// share, read from the test company's ledger and batches.
#include "accounts/final_accounts.h"

#include <functional>

#include "accounts/ledger_figures.h"
#include "final_accounts_fixture.h"

namespace {

// Checks the shared trading figures against sums worked by hand. Stock, sales, purchases and
// groups come from the fixture's helpers, which run a report read on the company connection, and
// the net profit then joins figures and stock. The plain tests pin absolute values, while the
// parameterised test reads the figures, applies one change to the ledger and reads again, so its
// table holds differences. A statement observer counts the reads, to show that typed stock skips
// the batches and that more accounts do not mean more statements.
const QDate kFaAprilEnd(2024, 4, 30);

using FinalFigures = FinalAccountsFixture;

// Statements the figures' reading ran, by what they read.
struct FaStatementCount {
    // Matched on the text of the SQL, so one statement that names both tables adds to both counts.
    int batch = 0, ledger = 0;
    FaStatementCount() {
        // The observer keeps this object's address, so the counter must not be copied or outlive
        // its block. Its destructor clears the observer whoever set it last, so two counters must
        // not overlap.
        Db::setStatementObserver([this](const QString& sql, const QVariantList&) {
            if (sql.contains(QLatin1String("FROM Batch"))) ++batch;
            if (sql.contains(QLatin1String("LedTbl"))) ++ledger;
        });
    }
    ~FaStatementCount() { Db::setStatementObserver(nullptr); }
};

// The result points into f.groups and is valid as long as f is left alone. Names are compared with
// their case, and a group that is not listed gives nullptr.
const acc::TradingGroup* faGroup(const acc::TradingFigures& f, const QString& name) {
    for (const acc::TradingGroup& g : f.groups)
        if (g.name == name) return &g;
    return nullptr;
}

TEST_F(FinalFigures, StockIsTheTypedPairWhenItsSumIsAboveZeroElseTheBatches) {
    struct Case {
        double typedOpening, typedClosing, opening, closing;
        bool batchesRead;
    };
    // The sum decides, not each value. 0 and 5000 add up to 5000, so both are taken as typed and
    // the opening stays 0. -100 + 50 = -50 and 12000 - 12000 = 0 are not above zero, so the
    // batches give 12200 and 12400.
    const Case cases[] = {
        {0, 0, 12200, 12400, true},     {0, 5000, 0, 5000, false},
        {5000, 0, 5000, 0, false},      {1, 2, 1, 2, false},
        {-100, 50, 12200, 12400, true}, {12000, -12000, 12200, 12400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typedOpening << " / " << c.typedClosing);
        // Made anew for each case, so the count below belongs to the single stockValues call that
        // follows.
        FaStatementCount count;
        const acc::StockValues s = stockValues(c.typedOpening, c.typedClosing);
        EXPECT_DOUBLE_EQ(s.opening, c.opening);
        EXPECT_DOUBLE_EQ(s.closing, c.closing);
        EXPECT_EQ(count.batch, c.batchesRead ? 1 : 0);
    }
}

TEST_F(FinalFigures, BatchValuationTakesTheFirstRateAboveZero) {
    struct Case {
        const char* what;
        std::optional<double> opQty;
        double opRate;
        std::optional<double> curQty;
        double avgRate, pRate, addsOpening, addsClosing;
    };
    // Opening stock tries OPRATE, then AvgRate, then PRate; closing stock tries AvgRate, then
    // PRate. With neither OPRATE nor AvgRate, 10 at PRate 12 adds 120. Negative stock keeps its
    // sign, -3 * 10 = -30, and passes over the OPRATE of 9, which has no part in the closing
    // value. A Null quantity adds 0.
    const Case cases[] = {
        {"no rates but PRate", 10, 0, std::nullopt, 0, 12, 120, 0},
        {"AvgRate before PRate", 2, 0, 2, 15, 12, 30, 30},
        {"OPRate before the others", 2, 9, 0, 15, 12, 18, 0},
        {"no opening quantity", std::nullopt, 9, 5, 20, 12, 0, 100},
        {"negative stock", 0, 9, -3, 0, 10, 0, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addBatch("TEA001999.00", c.opQty, c.opRate, c.curQty, c.avgRate, c.pRate);
        const acc::StockValues s = stockValues();
        EXPECT_NEAR(s.opening, 12200 + c.addsOpening, 1e-9);
        EXPECT_NEAR(s.closing, 12400 + c.addsClosing, 1e-9);
        // Each case adds the same batch number, so it has to go before the next case or its value
        // would stay in the sums.
        exec("DELETE FROM Batch WHERE Bhno = ?", {QStringLiteral("TEA001999.00")});
    }
}

TEST_F(FinalFigures, NoBatchesValueNothing) {
    // An empty table has to come back as exact zeros, not as a failed read.
    exec("DELETE FROM Batch");
    const acc::StockValues s = stockValues();
    EXPECT_EQ(s.opening, 0);
    EXPECT_EQ(s.closing, 0);
}

TEST_F(FinalFigures, TradingFiguresOfTheYearAndOfApril) {
    struct Case {
        QDate upto;
        double expense, net;
        QList<std::pair<QString, double>> groupTotals;
    };
    // A null date means the whole year. Expense is 150 + 1900 = 2050 for the year and 150 + 1500 =
    // 1650 up to the end of April; the 400 between them is dated later. Direct Incomes is absent
    // because it holds no account. Totals are debit less credit, so an income group is negative.
    const Case cases[] = {
        {QDate(),
         2050,
         850,
         {{"Sales Accounts", 0},
          {"Purchase Accounts", 0},
          {"Direct Expenses", 150},
          {"Indirect Expenses", 1900},
          {"InDirect Incomes", -100}}},
        {kFaAprilEnd,
         1650,
         1250,
         {{"Sales Accounts", 0},
          {"Purchase Accounts", 0},
          {"Direct Expenses", 150},
          {"Indirect Expenses", 1500},
          {"InDirect Incomes", -100}}},
    };
    const acc::StockValues stock = stockValues();
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.upto.toString()));
        const acc::TradingFigures f = tradingFigures(c.upto);
        EXPECT_DOUBLE_EQ(f.sales, 4500);
        EXPECT_DOUBLE_EQ(f.saleReturns, 200);
        EXPECT_DOUBLE_EQ(f.purchases, 2000);
        EXPECT_DOUBLE_EQ(f.purchaseReturns, 300);
        // Opening 12200 + purchases 2000 - returns 300 - closing 12400 = 1500.
        EXPECT_DOUBLE_EQ(f.costOfGoodsSold(stock), 1500);
        // Sales 4500 - returns 200 - cost 1500 = 2800.
        EXPECT_DOUBLE_EQ(f.grossProfit(stock), 2800);
        EXPECT_DOUBLE_EQ(f.expense(), c.expense);
        EXPECT_DOUBLE_EQ(f.income(), 100);
        // For the year 2800 - 2050 + 100 = 850, and for April 2800 - 1650 + 100 = 1250.
        EXPECT_DOUBLE_EQ(f.netProfit(stock), c.net);
        ASSERT_EQ(f.groups.size(), c.groupTotals.size())
            << "groups holding an account, in the order made";
        for (int i = 0; i < f.groups.size(); ++i) {
            EXPECT_EQ(f.groups[i].name, c.groupTotals[i].first);
            EXPECT_NEAR(f.groups[i].total, c.groupTotals[i].second, 1e-9);
        }
    }
    const acc::TradingFigures f = tradingFigures();
    const acc::TradingGroup* indirect = faGroup(f, "Indirect Expenses");
    ASSERT_TRUE(indirect);
    EXPECT_EQ(indirect->acType, "PL");
    EXPECT_EQ(indirect->acSide, "DR");
    ASSERT_EQ(indirect->accounts.size(), 2);
    EXPECT_EQ(indirect->accounts[0].acno, "RENT");
    EXPECT_EQ(indirect->accounts[0].name, "SHOP RENT");
    EXPECT_DOUBLE_EQ(indirect->accounts[0].balance, 1500);
    EXPECT_EQ(indirect->accounts[1].acno, "ELEC");
    EXPECT_EQ(faGroup(f, "InDirect Incomes")->acSide, "CR");
    EXPECT_EQ(faGroup(f, "Direct Expenses")->acType, "TR");
}

// The net profit is what the trading and profit and loss accounts hold,
// with the stock's change: the same rows, whatever the date.
TEST_F(FinalFigures, NetProfitAgreesWithTheAccountsBalances) {
    // The stock is read once and serves all three dates, since stockValues takes no date.
    const acc::StockValues stock = stockValues();
    for (const QDate& upto : {QDate(), kFaAprilEnd, QDate(2024, 4, 11)}) {
        SCOPED_TRACE(qPrintable(upto.toString()));
        QList<acc::AccountFigure> accounts;
        RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                accounts = acc::AccountFiguresAsOn(read, upto);
                return ReportGrid();
            },
            {}, gCompanyConn);
        const QStringList trading{"Sales Accounts",  "Purchase Accounts", "Direct Incomes",
                                  "Direct Expenses", "Indirect Expenses", "InDirect Incomes"};
        // Balances are debit less credit, so a profit makes this sum negative. For the whole year
        // it is -4500 + 200 + 2000 - 300 + 2050 - 100 = -650.
        double held = 0;
        for (const acc::AccountFigure& a : accounts)
            if (trading.contains(a.group)) held += a.balance();
        // With the stock's rise of 12400 - 12200 = 200 the whole year gives 650 + 200 = 850, the
        // net profit pinned in the test above.
        EXPECT_NEAR(tradingFigures(upto).netProfit(stock), -held + stock.closing - stock.opening,
                    1e-6);
    }
}

// What the ledger holds beyond F, and what the figures make of it.
struct FaChange {
    const char* what;
    // Runs inside the test, between the two readings. The table is built before the tests start,
    // so database work belongs in here and not in the initialisers.
    std::function<void()> apply;
    // Differences made by the change, not totals; a case leaves out the trailing ones that stay 0.
    double sales = 0, saleReturns = 0, purchases = 0, purchaseReturns = 0, expense = 0, income = 0;
    // When empty, the group checks are skipped. Unlike the six figures, groupTotal is the full
    // total after the change.
    QString group = {};  // a group to look at, with its total and side after the change
    double groupTotal = 0;
    QString groupSide = {};
    bool groupShown = true;
};

// Every row carries the same voucher type text and a date after April. What tells a sale from a
// return or a voucher is the sts letter, together with the account.
void faPost(const char* vno, const char* sts, const char* acno, char side, double amount) {
    LedgerFixture::post(QDate(2024, 6, 1), vno, vno, sts, "Jounral", acno, side, amount);
}

struct FinalFiguresChange : FinalAccountsFixture, testing::WithParamInterface<FaChange> {};

TEST_P(FinalFiguresChange, CountsWhereTheLedgerSays) {
    const FaChange& c = GetParam();
    const acc::TradingFigures before = tradingFigures();
    c.apply();
    const acc::TradingFigures f = tradingFigures();
    EXPECT_NEAR(f.sales - before.sales, c.sales, 1e-9);
    EXPECT_NEAR(f.saleReturns - before.saleReturns, c.saleReturns, 1e-9);
    EXPECT_NEAR(f.purchases - before.purchases, c.purchases, 1e-9);
    EXPECT_NEAR(f.purchaseReturns - before.purchaseReturns, c.purchaseReturns, 1e-9);
    EXPECT_NEAR(f.expense() - before.expense(), c.expense, 1e-9);
    EXPECT_NEAR(f.income() - before.income(), c.income, 1e-9);
    // The same stock goes into both net profits, so it cancels out and their difference is that of
    // the ledger alone.
    const acc::StockValues stock = stockValues();
    EXPECT_NEAR(f.netProfit(stock) - before.netProfit(stock),
                c.sales - c.saleReturns - c.purchases + c.purchaseReturns + c.income - c.expense,
                1e-9);
    if (c.group.isEmpty()) return;
    const acc::TradingGroup* g = faGroup(f, c.group);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->total, c.groupTotal, 1e-9);
    EXPECT_EQ(g->acSide, c.groupSide);
    EXPECT_EQ(acc::GroupShown(*g), c.groupShown);
}

const FaChange kFaChanges[] = {
    // A purchase of 1180 with 180 of tax inside its prices posts 1000 to
    // purchases; the bill tables count for nothing.
    {"InclusivePurchase",
     [] {
         LedgerFixture::exec(
             "INSERT INTO Pur (Billno, Vdate, Acno, Samt, DiscAmt, IDISCAMT) VALUES "
             "('P2', '2024-06-01', 'S001', 1180, 0, 180)");
         LedgerFixture::exec(
             "INSERT INTO Sale (Billno, Vdate, Acno, Samt, Discount, IDISCAMT) VALUES "
             "('S1', '2024-04-05', 'C001', 4000, 0, 0)");
         faPost("P2", "P", "PUR", 'D', 1000);
     },
     0, 0, 1000},
    {"InclusiveSaleReturn", [] { faPost("X2", "X", "SALE", 'D', 500); }, 0, 500},
    {"PurchaseReturn", [] { faPost("U2", "U", "PUR", 'C', 120); }, 0, 0, 0, 120},
    // A bill's round-off and additional charge rows are the bill's own.
    {"SaleRoundOffAndCharge",
     [] {
         // Both rows fall on the sale side with their signs: 50 - 0.4 = 49.6. The debit lowers
         // sales and is not taken for a return.
         faPost("S3", "S", "SALE", 'D', 0.4);
         faPost("S3", "S", "SALE", 'C', 50);
     },
     49.6},
    {"KindInSmallLetters", [] { faPost("X3", "x", "SALE", 'D', 70); }, 0, 70},
    // A voucher on a trading account is no sale: the group shows it.
    {"VoucherOnTheSaleAccount", [] { faPost("J1", "A", "SALE", 'C', 250); }, 0, 0, 0, 0, 0, 250,
     "Sales Accounts", -250, "CR"},
    {"OpeningOfThePurchaseAccount",
     [] { LedgerFixture::exec("UPDATE Head SET Dr = 700 WHERE Acno = 'PUR'"); }, 0, 0, 0, 0, 700, 0,
     "Purchase Accounts", 700, "DR"},
    // A document's rows on a profit and loss account stay in its group.
    {"DocumentRowOnAnExpense", [] { faPost("P3", "P", "RENT", 'D', 100); }, 0, 0, 0, 0, 100, 0,
     "Indirect Expenses", 2000, "DR"},
    // A credit in an expense group is income; the group heads the net.
    {"CreditInAnExpenseGroup",
     [] {
         // The 75 adds to income and leaves the expense figure as it was, while the group's total
         // falls from 1900 to 1825 and its side stays DR.
         FinalAccountsFixture::addAccount("DISC", "DISCOUNT ALLOWED", "Indirect Expenses");
         faPost("J2", "A", "DISC", 'C', 75);
     },
     0, 0, 0, 0, 0, 75, "Indirect Expenses", 1825, "DR"},
    {"GroupOfPlusAndMinusFifty",
     [] {
         LedgerFixture::exec(
             "INSERT INTO Grp (GCode, GName, ACType, ACSide) VALUES ('Office', 'Office', 'PL', "
             "'DR')");
         // The accounts spell the group in other cases than Grp does, yet both land under Grp's
         // own spelling. Their balances of 50 and -50 make 0, so the group is not shown and adds
         // to neither expense nor income.
         FinalAccountsFixture::addAccount("OFF1", "STATIONERY", "office", 50);
         FinalAccountsFixture::addAccount("OFF2", "STATIONERY RETURN", "OFFICE", 0, 50);
     },
     0, 0, 0, 0, 0, 0, "Office", 0, "DR", false},
    {"SideInSmallLetters",
     [] { LedgerFixture::exec("UPDATE Grp SET ACSide = ' Dr' WHERE GName = 'InDirect Incomes'"); },
     0, 0, 0, 0, 0, 0, "InDirect Incomes", -100, "DR"},
    {"TypeInSmallLetters",
     [] {
         LedgerFixture::exec("UPDATE Grp SET ACType = 'pl' WHERE GName = 'Direct Incomes'");
         // The row is of kind S, but once COMM sits in a group of type pl it counts as income, not
         // as a sale. Had the small letters not been read as PL, the 10 would be missing from
         // income. The total is -100 - 10 = -110.
         faPost("J3", "S", "COMM", 'C', 10);
         LedgerFixture::exec("UPDATE Head SET GName = 'Direct Incomes' WHERE Acno = 'COMM'");
     },
     0, 0, 0, 0, 0, 10, "Direct Incomes", -110, "CR"},
    // Accounts outside the trading and profit and loss groups count nowhere.
    {"BalanceSheetAccounts",
     [] {
         // Kind S alone makes no sale: the account must also belong to a trading group.
         faPost("S4", "S", "C001", 'C', 900);
         FinalAccountsFixture::addAccount("LOST", "NO GROUP", "Nowhere", 300);
     }},
};

INSTANTIATE_TEST_SUITE_P(Ledger, FinalFiguresChange, testing::ValuesIn(kFaChanges),
                         [](const testing::TestParamInfo<FaChange>& i) {
                             // GoogleTest puts this into the test's name, so each what must be
                             // unique and made of letters, digits or underscores, without blanks.
                             return std::string(i.param.what);
                         });

TEST_F(FinalFigures, OneStatementWhateverTheNumberOfAccounts) {
    auto statements = [] {
        // Lives for the two reads alone; the accounts and rows added further down are posted while
        // no counter is set.
        FaStatementCount count;
        tradingFigures();
        stockValues();
        return std::pair{count.ledger, count.batch};
    };
    EXPECT_EQ(statements(), std::pair(1, 1));
    int n = 0;
    for (const char* group : {"Sales Accounts", "Purchase Accounts", "Direct Incomes",
                              "Direct Expenses", "Indirect Expenses", "InDirect Incomes"})
        for (int i = 0; i < 300; ++i) {
            // n runs on across the groups, giving X0001 to X1800, so no code repeats. Openings
            // alternate between Null and 10, and each third row is of kind S, so the large read
            // meets both sorts of row.
            const QString acno = QStringLiteral("X%1").arg(++n, 4, 10, QChar(u'0'));
            addAccount(acno, acno, QString::fromLatin1(group), i % 2 ? 10 : 0);
            faPost("J9", i % 3 ? "A" : "S", qPrintable(acno), 'C', 1);
        }
    EXPECT_EQ(statements(), std::pair(1, 1));
}

}  // namespace
