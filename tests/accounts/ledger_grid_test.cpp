// The ledger grid of one account, as the ledger screen and the party ledger show it.
#include <gtest/gtest.h>

#include "accounts/account_balance.h"
#include "accounts/ledger_figures.h"
#include "ledger_fixture.h"

namespace {

using acc::LedgerLayout;

// Columns 1..last of a grid row.
QStringList ledgerGridRow(const ReportGrid& g, int row, int last = acc::kLedReco) {
    QStringList out;
    for (int c = 1; c <= last; ++c) out << g.text(row, c);
    return out;
}

ReportGrid yearLedger(const char* acno, LedgerLayout layout = LedgerLayout::Screen) {
    return acc::LedgerGrid(gCompanyConn, QString::fromLatin1(acno), QDate(2024, 4, 1),
                           QDate(2025, 3, 31), layout);
}

using LedgerGridTest = LedgerFixture;

TEST_F(LedgerGridTest, ScreenLedgerOfADebtorForTheYear) {
    const ReportGrid g = yearLedger("C001");
    ASSERT_EQ(g.colCount(), 12);
    EXPECT_TRUE(g.column(0).hidden());
    EXPECT_EQ(ledgerGridRow(g, 0),
              QStringList({"VNo", "Date ", "Ref. Date ", "Ref/Bill No", "Type", "Account",
                           "Dr Amount", "Cr Amount", "Bal Amount", "Narration", "Reco"}));
    const int widths[] = {1200, 1400, 1400, 1400, 1400, 3500, 1700, 1700, 1900, 3500, 1000};
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(g.column(c).width, widths[c - 1]) << c;
    EXPECT_EQ(g.column(1).align, CellAlign::Left);
    for (int c : {acc::kLedDr, acc::kLedCr, acc::kLedBalance}) EXPECT_EQ(g.column(c).align, CellAlign::Right);

    EXPECT_DOUBLE_EQ(acc::LedgerGridOpening(g), 5000);
    EXPECT_EQ(ledgerGridRow(g, 1), QStringList({"V0000001", "05-Apr-2024", "", "S1", "Sale",
                                                "SALE ACCOUNT", "4720.00", "0.00", "9720.00 Dr",
                                                "", ""}));
    // A return is posted under the sale's type; the ledger names it a return.
    EXPECT_EQ(ledgerGridRow(g, 2), QStringList({"V0000004", "15-Apr-2024", "", "X1", "Sale Return",
                                                "SALE ACCOUNT", "0.00", "200.00", "9520.00 Dr",
                                                "", ""}));
    EXPECT_EQ(ledgerGridRow(g, 3), QStringList({"V0000008", "25-Apr-2024", "", "AAR0000001",
                                                "Received", "CASH IN HAND", "0.00", "800.00",
                                                "8720.00 Dr", "", ""}));
    EXPECT_EQ(ledgerGridRow(g, 4), QStringList({"", "", "", "", "", "Closing Balances", "9720.00",
                                                "1000.00", "8720.00 Dr", "", ""}));
    EXPECT_EQ(acc::LedgerGridClosingRow(g), 4);
    EXPECT_EQ(g.rowCount(), 6) << "the closing row, then the spare row";
    EXPECT_DOUBLE_EQ(acc::LedgerGridClosing(g), 8720);
    for (int c = 1; c <= 11; ++c) {
        const ReportCell& cell = g.cell(4, c);
        EXPECT_TRUE(cell.bold) << c;
        EXPECT_EQ(cell.fontSize, 11) << c;
        EXPECT_EQ(cell.back, (CellColour{100, 100, 200})) << c;
    }
    EXPECT_FALSE(g.cell(3, 6).bold);
}

TEST_F(LedgerGridTest, PartyLayoutOrdersADayByBillnoAndCarriesStsAndId) {
    // A row numbered before S2 but billed after it.
    post(QDate(2024, 4, 10), "V0000000", "S9", "S", "Sale", "C002", 'D', 10, "SALE");
    const QDate from(2024, 4, 1), upto(2024, 4, 30);
    const ReportGrid screen = acc::LedgerGrid(gCompanyConn, "C002", from, upto, LedgerLayout::Screen);
    EXPECT_EQ(screen.text(1, acc::kLedVno), "V0000000");

    const ReportGrid g = acc::LedgerGrid(gCompanyConn, "C002", from, upto, LedgerLayout::Party);
    ASSERT_EQ(g.colCount(), 14);
    EXPECT_TRUE(g.column(0).hidden());
    const int widths[] = {1200, 1200, 1200, 1200, 1200, 3500, 1700, 1700, 2000, 6500, 1000};
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(g.column(c).width, widths[c - 1]) << c;
    EXPECT_EQ(acc::MoneyBalanceText(acc::LedgerGridOpening(g)), "1200.00 Cr");
    QStringList order;
    for (int r = 1; r < acc::LedgerGridClosingRow(g); ++r)
        order << g.text(r, acc::kLedBillno) + u' ' + g.text(r, acc::kLedBalance);
    EXPECT_EQ(order, QStringList({"S2 610.00 Cr", "S2 1200.00 Cr", "S9 1190.00 Cr",
                                  "AAJ0000002 1090.00 Cr"}));
    EXPECT_EQ(g.text(4, acc::kLedAccount), " ") << "a journal row without the other account";
    EXPECT_EQ(g.text(1, acc::kLedSts), "S");
    EXPECT_EQ(g.text(4, acc::kLedSts), "A");
    EXPECT_EQ(g.text(1, acc::kLedRowId),
              value("SELECT id FROM LedTbl WHERE Acno = 'C002' AND DrAmt = 590").toString());
    EXPECT_EQ(ledgerGridRow(g, 5), QStringList({"", "", "", "", "", "Closing Balances", "700.00",
                                                "1790.00", "1090.00 Cr", "", ""}));
    EXPECT_EQ(g.cell(5, 1).fontSize, 9);
    EXPECT_TRUE(g.cell(5, 11).bold);
    EXPECT_DOUBLE_EQ(acc::LedgerGridClosing(g), -1090);
}

TEST_F(LedgerGridTest, OpeningBroughtForwardAndThePeriodsEdges) {
    exec("INSERT INTO Head (Acno, AcName, GName, Dr) VALUES ('T001', 'TEST PARTY', 'Sundry Debtors', 1000)");
    post(QDate(2024, 6, 9), "V0000020", "T1", "A", "Jounral", "T001", 'D', 200);
    post(QDate(2024, 6, 10), "V0000021", "T2", "A", "Jounral", "T001", 'C', 1500);
    post(QDate(2024, 6, 20), "V0000022", "T3", "A", "Jounral", "T001", 'D', 100);
    post(QDate(2024, 6, 21), "V0000023", "T4", "A", "Jounral", "T001", 'D', 999);

    struct Case {
        QDate from, upto;
        const char* opening;
        QStringList balances;  // the period's rows, then the closing row's Dr, Cr, balance
    } cases[] = {
        // The row before the first day is brought forward; those on the first
        // and last days are the period's.
        {QDate(2024, 6, 10), QDate(2024, 6, 20), "1200.00 Dr",
         {"300.00 Cr", "200.00 Cr", "1300.00", "1500.00", "200.00 Cr"}},
        // No row in the period: the closing row stands in row 1 and repeats the opening.
        {QDate(2024, 6, 11), QDate(2024, 6, 19), "300.00 Cr", {"0.00", "300.00", "300.00 Cr"}},
        {QDate(2024, 4, 1), QDate(2024, 6, 8), "1000.00 Dr", {"1000.00", "0.00", "1000.00 Dr"}},
    };
    for (const Case& c : cases) {
        const ReportGrid g = acc::LedgerGrid(gCompanyConn, "T001", c.from, c.upto, LedgerLayout::Screen);
        EXPECT_EQ(acc::MoneyBalanceText(acc::LedgerGridOpening(g)), c.opening) << c.from.toString().toStdString();
        QStringList got;
        const int closing = acc::LedgerGridClosingRow(g);
        for (int r = 1; r < closing; ++r) got << g.text(r, acc::kLedBalance);
        got << g.text(closing, acc::kLedDr) << g.text(closing, acc::kLedCr)
            << g.text(closing, acc::kLedBalance);
        EXPECT_EQ(got, c.balances) << c.from.toString().toStdString();
        EXPECT_EQ(closing, c.balances.size() - 2);
        EXPECT_EQ(g.text(closing, acc::kLedAccount), "Closing Balances");
    }
}

TEST_F(LedgerGridTest, EveryRowCountsByItsAmountsWhateverItsMode) {
    // A note row of CrAmt -100 with Vmode "C", and a row of Vmode "X".
    post(QDate(2024, 5, 1), "V0000012", "N1", "C", "Jounral", "C001", 'C', -100);
    post(QDate(2024, 5, 2), "V0000013", "N2", "X", "Jounral", "C001", 'D', 50);
    exec("UPDATE LedTbl SET Vmode = 'X' WHERE VNO = 'V0000013'");
    for (LedgerLayout layout : {LedgerLayout::Screen, LedgerLayout::Party}) {
        const ReportGrid g = yearLedger("C001", layout);
        const int closing = acc::LedgerGridClosingRow(g);
        ASSERT_EQ(closing, 6);
        EXPECT_EQ(g.text(4, acc::kLedCr), "-100.00") << "amounts as stored";
        EXPECT_EQ(g.text(4, acc::kLedBalance), "8820.00 Dr");
        EXPECT_EQ(g.text(5, acc::kLedBalance), "8870.00 Dr");
        EXPECT_EQ(ledgerGridRow(g, closing).mid(6, 3),
                  QStringList({"9770.00", "900.00", "8870.00 Dr"}));
    }
}

TEST_F(LedgerGridTest, EveryLedgerClosesAtTheBalanceOfEveryAccountsFigures) {
    // A note row of a negative credit, a row of another mode and paisa residues.
    post(QDate(2024, 4, 30), "V0000012", "N1", "C", "Jounral", "C001", 'C', -100);
    post(QDate(2024, 5, 2), "V0000013", "J1", "A", "Jounral", "FRT", 'D', 0.10);
    post(QDate(2024, 5, 2), "V0000013", "J1", "A", "Jounral", "FRT", 'D', 0.20);
    post(QDate(2024, 5, 2), "V0000013", "J1", "A", "Jounral", "FRT", 'C', 150.30);
    for (const QDate& upto : {QDate(2024, 4, 30), QDate(2025, 3, 31)}) {
        QList<acc::AccountFigure> figures;
        RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                figures = acc::AccountFiguresAsOn(read, upto);
                return ReportGrid();
            },
            {}, gCompanyConn);
        ASSERT_EQ(figures.size(), accounts().size());
        for (const acc::AccountFigure& a : figures)
            for (LedgerLayout layout : {LedgerLayout::Screen, LedgerLayout::Party}) {
                const ReportGrid g = acc::LedgerGrid(gCompanyConn, a.acno, QDate(2024, 4, 1), upto, layout);
                EXPECT_EQ(g.text(acc::LedgerGridClosingRow(g), acc::kLedBalance),
                          acc::MoneyBalanceText(a.balance()))
                    << a.acno.toStdString() << " " << upto.toString().toStdString();
            }
    }
}

TEST_F(LedgerGridTest, StatementsDoNotGrowWithTheRows) {
    int statements = 0;
    const auto count = [&] {
        statements = 0;
        Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
        const ReportGrid g = yearLedger("C001");
        Db::setStatementObserver(nullptr);
        return std::make_pair(statements, acc::LedgerGridClosingRow(g) - 1);
    };
    const auto few = count();
    ASSERT_EQ(few.second, 3);
    exec("INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, DrAmt, CrAmt) "
         "SELECT 'V0000099', Vdate, Acno, 'D', 1, 0 FROM LedTbl WHERE Acno = 'C001'");
    for (int i = 0; i < 10; ++i)
        exec("INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, DrAmt, CrAmt) "
             "SELECT 'V0000099', Vdate, Acno, 'D', 1, 0 FROM LedTbl WHERE Acno = 'C001' "
             "AND VNO = 'V0000099'");
    const auto many = count();
    EXPECT_EQ(many.second, 3 + 3 * 1024) << "each pass doubles the copies";
    EXPECT_EQ(many.first, few.first);
}

}  // namespace
