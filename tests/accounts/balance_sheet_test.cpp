// The balance sheet and its group detail of the test company, read through a
// report's snapshot as the screens read them, and their agreement with the
// trial balance and the profit and loss account.
#include "accounts/balance_sheet.h"

#include <atomic>
#include <functional>

#include "accounts/final_accounts.h"
#include "accounts/trial_balance.h"
#include "balance_sheet_fixture.h"
#include "common/text_format.h"
#include "workstations.h"

namespace {

const QDate kSheetYearEnd(2025, 3, 31);
const QDate kSheetAprilEnd(2024, 4, 30);

using BalanceSheetTest = BalanceSheetFixture;

// Liabilities at the year's end are 850 + 60000 + 810 + 8350 = 70010, and assets are 38500 + 11490
// + 7620 + 12400 = 70010. Between the two days profit, cash and total each fall by 400 while the
// other rows stay, so a posting counted on the wrong day shows up here.
TEST_F(BalanceSheetTest, SheetAtTheEndOfAprilAndOfTheYear) {
    struct Case {
        QDate day;
        const char *profit, *cash, *total;
    };
    for (const Case& c : {Case{kSheetAprilEnd, "1250.00", "11890.00Dr", "70410.00"},
                          Case{kSheetYearEnd, "850.00", "11490.00Dr", "70010.00"}}) {
        SCOPED_TRACE(c.day.toString().toStdString());
        const ReportGrid g = sheetOn(c.day);
        EXPECT_EQ(g.text(0, 1), "LIABILITIES");
        EXPECT_EQ(g.text(0, 3), "ASSETS");
        const QString total = QString::fromLatin1(c.total);
        // The list starts at grid row 1, since shownRows skips the heading row. A liability fills
        // columns 1 and 2 and an asset columns 3 and 4, so the empty cells show which side a row
        // stands on.
        EXPECT_EQ(shownRows(g, 4),
                  QStringList({"Profit & Losss A/c |" + QString::fromLatin1(c.profit) + "||",
                               "Capital Account|60000.00Cr||", "Current Liabilities|810.00Cr||",
                               "Sundry Creditors|8350.00Cr||", "||Bank Accounts|38500.00Dr",
                               "||Cash-in-Hand|" + QString::fromLatin1(c.cash),
                               "||Sundry Debtors|7620.00Dr", "||CLOSING STOCKS|12400.00",
                               "NET Deference|0.00||", "|||", "Total|" + total + "||" + total}));
        // One heading row and the eleven rows above, which makes row 11 the total.
        EXPECT_EQ(g.rowCount(), 12);
        for (int col = 1; col <= 4; ++col) {
            EXPECT_TRUE(g.cell(0, col).bold);
            EXPECT_EQ(g.cell(0, col).back, (CellColour{100, 255, 100}));
            EXPECT_TRUE(g.cell(11, col).bold);
            EXPECT_EQ(g.cell(11, col).back, (CellColour{255, 255, 100}));
        }
        EXPECT_TRUE(g.column(0).hidden());
        EXPECT_EQ(g.column(1).width, 4600);
        EXPECT_EQ(g.column(2).width, 1800);
    }
}

TEST_F(BalanceSheetTest, GroupDetailOfTheDebtors) {
    // Opening 500 Dr taken back in full: no row and nothing in the totals.
    addAccount("C003", "NIL TRADERS", "Sundry Debtors", 500);
    // Both legs of the voucher are posted, C003 in credit and CASH in debit, so the books stay
    // balanced.
    post(QDate(2024, 6, 1), "V0000012", "AAR0000002", "A", "Received", "C003", 'C', 500, "CASH");
    post(QDate(2024, 6, 1), "V0000012", "AAR0000002", "A", "Received", "CASH", 'D', 500, "C003");
    // Closing is opening plus debit less credit: 5000 + 4720 - 1000 = 8720 Dr for C001, and -1200
    // + 690 - 590 = -1100, or 1100 Cr, for C002. The total is 3800 + 5410 - 1590 = 7620 Dr, the
    // debtors' figure on the sheet. Were C003 counted, opening would read 4300 and credit 2090
    // with the closing unchanged.
    const QStringList want{"C001|RAVI TRADERS|5000.00 Dr|4720.00|1000.00|8720.00 Dr|",
                           "C002|MEHTA & SONS|1200.00 Cr|690.00|590.00|1100.00 Cr|",
                           "Total ||3800.00|5410.00|1590.00|7620.00 Dr|", "||||||", "||||||"};
    // The second spelling must give the same grid, so the group is matched without regard to
    // letter case or outer blanks.
    for (const char* name : {"Sundry Debtors", "  sundry debtors "}) {
        SCOPED_TRACE(name);
        const ReportGrid g = detailOf(QString::fromLatin1(name), kSheetYearEnd);
        EXPECT_EQ(shownRows(g, 7), want);
        EXPECT_EQ(g.colCount(), 8);
        EXPECT_EQ(QStringList({g.text(0, 1), g.text(0, 2), g.text(0, 3), g.text(0, 4),
                               g.text(0, 5), g.text(0, 6)}),
                  QStringList({"A/c No", "A/c Name", "Opening", "Debit", "Credit", "Closing"}));
        for (int col = 1; col <= 7; ++col) {
            EXPECT_EQ(g.cell(0, col).back, (CellColour{255, 100, 255}));
            EXPECT_EQ(g.cell(3, col).back, (CellColour{255, 100, 100}));
            EXPECT_TRUE(g.cell(3, col).bold);
            EXPECT_EQ(g.cell(4, col).back, (CellColour{100, 255, 100}));
        }
        EXPECT_TRUE(acc::IsGroupDetailAccountRow(g, 1));
        EXPECT_TRUE(acc::IsGroupDetailAccountRow(g, 2));
        // The heading, the total and the two blank rows after it must not pass for accounts.
        for (int r : {0, 3, 4, 5}) EXPECT_FALSE(acc::IsGroupDetailAccountRow(g, r)) << r;
    }
    // Rows after the day count nowhere: C002's journal of 30/04 is its last.
    EXPECT_EQ(detailOf("Sundry Debtors", QDate(2024, 4, 29)).text(2, 6), "1200.00 Cr");
    // A group without accounts: the headings alone.
    const ReportGrid none = detailOf("Bank OD A/c", kSheetYearEnd);
    EXPECT_EQ(none.rowCount(), 1);
    EXPECT_EQ(none.text(0, 1), "A/c No");
}

TEST_F(BalanceSheetTest, AgreesWithTheTrialBalanceAndTheProfitAndLoss) {
    const ReportGrid sheet = sheetOn(kSheetYearEnd);
    acc::TrialSummary trial;
    QList<acc::SheetGroup> groups;
    double tradingBalances = 0;
    RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            // The trial figures, the sheet's groups and the trading balances are taken inside one
            // report run and handed out through the captured variables. The grid returned is empty
            // because nothing reads it.
            trial = acc::SummarizeTrial(
                acc::ReadTrialFigures(read, acc::TrialKind::Summary, kSheetYearEnd));
            groups = acc::ReadSheetGroups(read, kSheetYearEnd);
            const QList<QVariantList> types = read.rows(
                "SELECT GName FROM Grp WHERE UPPER(TRIM(AcType)) IN ('TR', 'PL')");
            QStringList trading;
            // Group names are case-folded here and again at the lookup below, so a difference in
            // letter case between Grp and the accounts does not drop a balance.
            for (const QVariantList& t : types) trading << t.at(0).toString().toCaseFolded();
            for (const acc::AccountFigure& a : acc::AccountFiguresAsOn(read, QDate()))
                if (trading.contains(a.group.toCaseFolded())) tradingBalances += a.balance();
            return ReportGrid();
        },
        {}, gCompanyConn);
    const acc::StockValues stock = stockValues();
    const double netProfit = tradingFigures().netProfit(stock);
    const double opening = stock.opening, closing = stock.closing;

    // The profit row is the P&L's Net Profit, and that is what the trading
    // and profit and loss accounts hold with the stock's change.
    EXPECT_EQ(sheet.text(1, 2), "850.00");
    EXPECT_EQ(Money(netProfit), "850.00");
    // Balances are debit less credit, so a net income is negative and has its sign turned. The
    // closing stock is then added and the opening stock taken off, which must give the same 850.00
    // as the profit and loss account.
    EXPECT_EQ(Money(-tradingBalances + closing - opening), "850.00");

    int groupRows = 0;
    for (const acc::SheetGroup& grp : groups) {
        SCOPED_TRACE(grp.name.toStdString());
        const int row = rowOf(sheet, grp.name);
        const acc::TrialGroupLine* line = nullptr;
        for (const acc::TrialGroupLine& l : trial.lines)
            if (l.group == grp.name) line = &l;
        // A group without a trial line must be missing from the sheet too, so rowOf finds its name
        // in neither label column.
        if (!line) {
            EXPECT_EQ(row, -1) << "a nil group has no row";
            continue;
        }
        ++groupRows;
        // Stops before a row of -1 is used as an index into the grid.
        ASSERT_GT(row, 0);
        // The amount stands one column right of the label: column 2 for liabilities, column 4 for
        // assets.
        const int amountCol = grp.liabilities ? 2 : 4;
        // The sheet writes a balance without a blank, as in 7620.00Dr, while the group detail
        // below writes 7620.00 Dr, hence the two text functions.
        EXPECT_EQ(sheet.text(row, amountCol), acc::TightBalanceText(line->dr - line->cr));
        const ReportGrid detail = detailOf(grp.name, kSheetYearEnd);
        // The detail ends with its total and two blank rows, so the total is third from the end;
        // for the debtors' six rows that is row 3.
        EXPECT_EQ(detail.text(detail.rowCount() - 3, 6), acc::MoneyBalanceText(line->dr - line->cr));
    }
    // Guards the loop against passing with groups skipped: three liability and three asset groups
    // have a balance.
    EXPECT_EQ(groupRows, 6);
    // The balancing row is the openings' difference with the opening stock.
    EXPECT_EQ(Money(trial.openingDiff + opening), "0.00");
    EXPECT_EQ(sheet.text(rowOf(sheet, acc::kSheetBalancingLabel), 2), "0.00");
}

// What the sheet must show after a change to the books: one row's texts,
// where "NET Deference" stands with its amount, and the total of each side.
struct SheetCase {
    const char* what;
    std::function<void()> change;
    // Zero leaves the value from the batches in force, which is why the cases with 0, 0 still
    // balance with the closing stock of 12400.00.
    double typedOpening, typedClosing;
    const char *label, *row;
    // Label column of the balancing row, 1 or 3, with its amount in the next one. With the bank at
    // 300 Cr the assets come to 11490 + 7620 + 12400 - 300 = 31210, so 38800 is added in column 3
    // to reach 70010.
    int netCol;
    // A null net skips the checks of the balancing row and the totals.
    const char *net, *total;
};

TEST_F(BalanceSheetTest, SidesFollowTheBalancesNotTheGroupsSides) {
    const SheetCase cases[] = {
        {"a credit-side group in debit lowers the liabilities",
         [] {
             // Capital rises by the same 300 that the new account holds in debit, so the
             // liabilities are 850 + 60300 + 810 + 8350 - 300 = 70010, as before.
             addAccount("STK", "STOCK LEDGER", "Stock-in-Hand", 300);
             exec("UPDATE Head SET Cr = 60300 WHERE Acno = 'CAP'");
         },
         0, 0, "Stock-in-Hand", "Stock-in-Hand|300.00Dr||", 1, "0.00", "70010.00"},
        {"a profit withdrawal counts once, in its accounts",
         [] {
             // Capital falls to 59500 and cash to 10990 while the profit row stays at 850, so both
             // sides drop by 500 to 69510. Taking the withdrawal off the profit as well would
             // break the balance.
             post(kSheetYearEnd, "V0000012", "AAW0000001", "A", "ProfitWith", "CAP", 'D', 500, "CASH");
             post(kSheetYearEnd, "V0000012", "AAW0000001", "A", "ProfitWith", "CASH", 'C', 500, "CAP");
         },
         0, 0, "Capital Account", "Capital Account|59500.00Cr||", 1, "0.00", "69510.00"},
        {"an asset group in credit lowers the assets",
         [] { exec("UPDATE Head SET Dr = 1200 WHERE Acno = 'BANK'"); }, 0, 0, "Bank Accounts",
         "||Bank Accounts|300.00Cr", 3, "38800.00", "70010.00"},
        {"a loss stands on the assets side",
         [] {
             // The rent turns the profit into 850 - 5000 = -4150, shown without a sign among the
             // assets. With the bank down to 33500 both sides come to 69160.
             post(kSheetYearEnd, "V0000012", "AAD0000002", "A", "Withdrawal", "RENT", 'D', 5000, "BANK");
             post(kSheetYearEnd, "V0000012", "AAD0000002", "A", "Withdrawal", "BANK", 'C', 5000, "RENT");
         },
         0, 0, "Profit & Losss A/c ", "||Profit & Losss A/c |4150.00", 1, "0.00", "69160.00"},
        {"the side compares without letter case or blanks",
         [] { exec("UPDATE Grp SET AcSide = ' cr ' WHERE GName = 'Sundry Creditors'"); }, 0, 0,
         "Sundry Creditors", "Sundry Creditors|8350.00Cr||", 1, "0.00", "70010.00"},
        {"typed stock values stand for the batches",
         [] {}, 0, 5000, "CLOSING STOCKS", "||CLOSING STOCKS|5000.00", 3, nullptr, nullptr},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits accounts, postings or a group's side, so the books are rebuilt first;
        // otherwise one case's change would carry into the next one's figures.
        restoreBooks();
        c.change();
        const ReportGrid g = sheetOn(kSheetYearEnd, c.typedOpening, c.typedClosing);
        const int row = rowOf(g, QString::fromLatin1(c.label));
        ASSERT_GT(row, 0);
        // Grid row 1 is entry 0 of the list, hence row - 1.
        EXPECT_EQ(shownRows(g, 4).value(row - 1), c.row);
        if (!c.net) continue;
        const int net = rowOf(g, acc::kSheetBalancingLabel);
        EXPECT_EQ(g.text(net, c.netCol), acc::kSheetBalancingLabel);
        EXPECT_EQ(g.text(net, c.netCol + 1), c.net);
        const int total = g.rowCount() - 1;
        EXPECT_EQ(g.text(total, 2), c.total);
        EXPECT_EQ(g.text(total, 4), c.total);
    }
}

TEST_F(BalanceSheetTest, EmptyBooksGiveZerosOnBothSides) {
    exec("DELETE FROM Head");
    exec("DELETE FROM LedTbl");
    // The closing stock is worked out from the batches, so they must go too before its row can
    // read zero. That row and the profit row remain at nil, unlike groups, and a profit of exactly
    // zero stands on the assets side.
    exec("DELETE FROM Batch");
    EXPECT_EQ(shownRows(sheetOn(kSheetYearEnd), 4),
              QStringList({"||Profit & Losss A/c |0.00", "||CLOSING STOCKS|0.00",
                           "NET Deference|0.00||", "|||", "Total|0.00||0.00"}));
}

TEST_F(BalanceSheetTest, StatementsDoNotGrowWithTheAccounts) {
    auto statements = [] {
        std::atomic<int> n{0};
        // The observer holds a reference to the local counter, so it has to be replaced before
        // this lambda returns.
        Db::setStatementObserver([&n](const QString&, const QVariantList&) { ++n; });
        sheetOn(kSheetYearEnd);
        // Reads the sheet's count and sets the counter back to zero in one step, so the detail's
        // statements are counted on their own.
        const int sheet = n.exchange(0);
        detailOf("Sundry Debtors", kSheetYearEnd);
        Db::setStatementObserver({});
        return QList<int>{sheet, n.load()};
    };
    const QList<int> before = statements();
    // 300 more accounts in every group, each with a row.
    exec("INSERT INTO Head (Acno, AcName, GName, Dr) WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL "
         "SELECT k + 1 FROM n WHERE k < 300) SELECT 'Z' || CAST(Grp.id AS TEXT) || '-' || "
         "CAST(n.k AS TEXT), 'EXTRA', Grp.GName, 10 FROM Grp, n");
    // One debit of 5 for each added account, so the larger run has postings to sum as well as
    // openings.
    exec("INSERT INTO LedTbl (VNO, Vdate, Acno, DrAmt, CrAmt, Sts) SELECT 'V0000100', ?, Acno, "
         "5, 0, 'A' FROM Head WHERE AcName = 'EXTRA'",
         {SqlDateParam(QDate(2024, 5, 10))});
    // Proves that the accounts were really added; without them the equal counts below would say
    // nothing.
    ASSERT_GE(value("SELECT COUNT(*) FROM Head").toInt(), 300 * 28);
    EXPECT_EQ(statements(), before);
    // The heading, C001 and C002, 300 added accounts, the total and two blank rows make 306.
    EXPECT_EQ(detailOf("Sundry Debtors", kSheetYearEnd).rowCount(), 306);
}

// Workstations post balanced vouchers while another draws the sheet again
// and again: every sheet balances without a difference.
TEST_F(BalanceSheetTest, SheetsBalanceWhileWorkstationsPost) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    const int posters = pg ? 8 : 3, vouchers = pg ? 50 : 10, sheets = pg ? 20 : 5;
    QStringList seen;
    std::atomic<int> done{0};
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), posters + 1,
        [&](int w, const Db& c, const Db&) {
            // Workers are numbered from 0, so the extra last one is the reader and the others
            // post.
            if (w == posters) {
                // The reader goes on at least until every poster is done.
                for (int r = 0; r < sheets || done.load() < posters; ++r) {
                    // The reader draws through its own connection, not the shared one that sheetOn
                    // takes by default.
                    const ReportGrid g = sheetOn(kSheetYearEnd, 0, 0, c);
                    const int net = rowOf(g, acc::kSheetBalancingLabel);
                    const int total = g.rowCount() - 1;
                    // Only columns 1 and 2 of the balancing row are kept, so a difference standing
                    // on the assets side would leave this part without its label and fail the
                    // check below.
                    seen << g.text(net, 1) + g.text(net, 2) + "#" + g.text(total, 2) + "#" +
                                g.text(total, 4);
                    // A poster that throws never raises the done count, and without this limit the
                    // reader would then loop for good.
                    if (r > 1000) throw AppError("the posters never finished");
                }
                return;
            }
            postBalancedVouchers(c, w, vouchers);
            // Counted only after all of this poster's vouchers are in, so the reader keeps drawing
            // while any are still being posted.
            ++done;
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Makes sure that the loop below has sheets to check.
    ASSERT_GE(seen.size(), sheets);
    for (const QString& s : seen) {
        const QStringList parts = s.split('#');
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(parts[0], "NET Deference0.00") << s.toStdString();
        EXPECT_EQ(parts[1], parts[2]) << s.toStdString();
    }
}

}  // namespace
