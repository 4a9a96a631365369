// The creditors' and debtors' lists over a period and the customers' list,
// read on the ledger fixture, with the statements they cost.
#include <gtest/gtest.h>

#include <QMap>

#include "accounts/ledger_figures.h"
#include "accounts/outstanding.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "ledger_fixture.h"

namespace {

// Runs the two outstanding loaders on the fixture's company and turns their grids into lines of
// text, so that a whole list can be compared at once. The helpers that add rows write straight to
// the tables and post nothing to the ledger.
struct OutstandingTest : LedgerFixture {
    static ReportGrid groupList(const QString& mode, const QDate& from, const QDate& upto,
                                const QString& filter = QString()) {
        ReportCriteria c;
        // The mode is turned into an account group's name, and that name is what the loader
        // selects by; the filter narrows the list further by account name.
        c.name = acc::OutstandingGroupFor(mode);
        c.from = from;
        c.upto = upto;
        c.filter = filter;
        return RunReportNow(acc::LoadGroupOutstanding, c, gCompanyConn);
    }
    static ReportGrid customerList() {
        return RunReportNow(acc::LoadCustomerOutstanding, ReportCriteria{}, gCompanyConn);
    }
    static QStringList rowsOf(const ReportGrid& g, int lastCol) {
        QStringList out;
        // Starts below the headings in row 0 and skips column 0. Empty cells stay as empty fields,
        // so "|||" in an expected line tells a blank amount from one of 0.00.
        for (int r = 1; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= lastCol; ++c) cells << g.text(r, c);
            out << cells.join('|');
        }
        return out;
    }
    static void addCustomer(const QString& mobile, const QString& name, double points,
                            const QString& add1 = QString()) {
        // An address left out is stored as NULL rather than as empty text.
        exec("INSERT INTO CUSTOMER (MOBILE, CNAME, ADD1, OPPOINT) VALUES (?, ?, ?, ?)",
             {mobile, name, add1.isEmpty() ? QVariant() : QVariant(add1), points});
    }
    static void addBill(const QString& billno, const QString& mobile, const QVariant& credit,
                        const QVariant& received) {
        // Only Sale gets a row, without an Acno and without a LedTbl posting, so the bill alone
        // changes no account's balance.
        exec("INSERT INTO Sale (Billno, Vdate, Mobile, CREDTAMT, DRAMT) VALUES (?, ?, ?, ?, ?)",
             {billno, SqlDateParam(QDate(2024, 4, 5)), mobile, credit, received});
    }
    static int statementsOf(const std::function<void()>& run) {
        // Counts the statements of every connection while run is working. It replaces any observer
        // already set and leaves none behind, so calls can't be nested.
        int n = 0;
        Db::setStatementObserver([&](const QString&, const QVariantList&) { ++n; });
        run();
        Db::setStatementObserver(nullptr);
        return n;
    }
};

TEST_F(OutstandingTest, GroupListsOverAPeriod) {
    const QDate apr1(2024, 4, 1), apr30(2024, 4, 30);
    // An expected line reads code, name, opening, debit, credit, closing and side. RAVI has 5000 +
    // 4720 - 1000 = 8720 DR. Accounts come in order of name, so C002 MEHTA stands before C001
    // RAVI. The totals net debit against credit but print without a side: openings of 5000 DR and
    // 1200 CR give 3800.00. An account with no rows in the period has blank debit and credit,
    // while one with movement on one side shows 0.00 on the other. Where no account matches, the
    // Total and Closing rows are missing too.
    const struct {
        const char *mode, *filter;
        QDate from, upto;
        QStringList rows;
    } cases[] = {
        {"C", "", QDate(2024, 5, 1), QDate(2025, 3, 31),
         {"S001|KISAN AGENCIES|8350.00|||8350.00|CR", "Total ||8350.00|0.00|0.00||",
          "|Closing ||||8350.00|CR", "||||||"}},
        {"D", "", apr1, apr30,
         {"C002|MEHTA & SONS|1200.00|690.00|590.00|1100.00|CR",
          "C001|RAVI TRADERS|5000.00|4720.00|1000.00|8720.00|DR", "Total ||3800.00|5410.00|1590.00||",
          "|Closing ||||7620.00|DR", "||||||"}},
        // Names containing the text, in any letter case; % and _ are letters.
        {"D", "AVI", apr1, apr30,
         {"C001|RAVI TRADERS|5000.00|4720.00|1000.00|8720.00|DR", "Total ||5000.00|4720.00|1000.00||",
          "|Closing ||||8720.00|DR", "||||||"}},
        {"D", "avi", apr1, apr30,
         {"C001|RAVI TRADERS|5000.00|4720.00|1000.00|8720.00|DR", "Total ||5000.00|4720.00|1000.00||",
          "|Closing ||||8720.00|DR", "||||||"}},
        {"D", " & ", apr1, apr30,
         {"C002|MEHTA & SONS|1200.00|690.00|590.00|1100.00|CR", "Total ||1200.00|690.00|590.00||",
          "|Closing ||||1100.00|CR", "||||||"}},
        {"D", "%", apr1, apr30, {}},
        {"D", "R_VI", apr1, apr30, {}},
        {"D", "O'BRIEN", apr1, apr30, {}},
        // Rows dated on From count in the period, not in the opening.
        {"D", "", QDate(2024, 4, 10), apr30,
         {"C002|MEHTA & SONS|1200.00|690.00|590.00|1100.00|CR",
          "C001|RAVI TRADERS|9720.00|0.00|1000.00|8720.00|DR", "Total ||8520.00|690.00|1590.00||",
          "|Closing ||||7620.00|DR", "||||||"}},
        // From after Upto: everything before From brought forward, no period.
        {"C", "", QDate(2024, 5, 10), QDate(2024, 5, 5),
         {"S001|KISAN AGENCIES|8350.00|||8350.00|CR", "Total ||8350.00|0.00|0.00||",
          "|Closing ||||8350.00|CR", "||||||"}},
        // Any mode but "D" lists the creditors.
        {"X", "", QDate(2024, 4, 12), QDate(2024, 4, 12),
         {"S001|KISAN AGENCIES|8000.00|0.00|2000.00|10000.00|CR", "Total ||8000.00|0.00|2000.00||",
          "|Closing ||||10000.00|CR", "||||||"}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.mode) + " '" + t.filter + "' " + t.from.toString().toStdString());
        const ReportGrid g = groupList(QString::fromLatin1(t.mode), t.from, t.upto, QString::fromLatin1(t.filter));
        // Column 0 and the seven that are checked below.
        ASSERT_EQ(g.colCount(), 8);
        EXPECT_EQ(QStringList({g.heading(1), g.heading(2), g.heading(3), g.heading(4), g.heading(5),
                               g.heading(6), g.heading(7)}),
                  QStringList({"A/c No", "A/c Name", "Opening", "Debit", "Credit", "Closing", ""}));
        EXPECT_EQ(rowsOf(g, 7), t.rows);
    }
}

TEST_F(OutstandingTest, ListStylesAndAZeroAccount) {
    exec("INSERT INTO Head (Acno, AcName, GName) VALUES ('S002', 'AMBER SUPPLY', 'SUNDRY CREDITORS')");
    ReportGrid g = groupList("C", QDate(2024, 4, 1), QDate(2025, 3, 31));
    // The headings, two accounts, Total, Closing and the blank row.
    ASSERT_EQ(g.rowCount(), 6) << "the account at 0.00 is listed too";
    // AMBER has the later code but sorts first by name. A zero balance is given the side DR.
    EXPECT_EQ(rowsOf(g, 7)[0], "S002|AMBER SUPPLY|0.00|||0.00|DR");
    for (int c = 1; c <= 7; ++c) {
        EXPECT_TRUE(g.cell(0, c).bold);
        EXPECT_EQ(g.cell(0, c).back, (CellColour{255, 100, 255}));
        // With two accounts listed, row 3 is Total and row 4 is Closing; another account in the
        // group would move both.
        EXPECT_EQ(g.cell(3, c).back, (CellColour{255, 100, 100}));
        EXPECT_EQ(g.cell(4, c).back, (CellColour{100, 255, 100}));
        EXPECT_TRUE(g.cell(3, c).bold && g.cell(4, c).bold);
    }
    for (int c = 3; c <= 6; ++c) EXPECT_EQ(g.cell(0, c).align, CellAlign::Left);
    EXPECT_TRUE(g.column(0).hidden());

    // A group without accounts: the headings alone.
    exec("UPDATE Head SET GName = 'Sundry Creditors (old)' WHERE GName = 'Sundry Creditors'");
    g = groupList("C", QDate(2024, 4, 1), QDate(2025, 3, 31));
    // The group's name must match as a whole, so accounts in "Sundry Creditors (old)" are not
    // picked up by the shorter name.
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.text(0, 1), "A/c No");
}

TEST_F(OutstandingTest, ClosingsAgreeWithTheBalancesAsOnUpto) {
    // Compares two separate ways to the same figures: the list, built from opening and movement,
    // and AccountFiguresAsOn, which gives each account's balance on one day.
    for (const QDate& upto : {QDate(2024, 4, 10), QDate(2024, 4, 30), QDate(2025, 3, 31)})
        for (const char* mode : {"C", "D"}) {
            SCOPED_TRACE(std::string(mode) + " " + upto.toString().toStdString());
            const QString group = acc::OutstandingGroupFor(QString::fromLatin1(mode));
            QList<acc::AccountFigure> figures;
            // RunReportNow is used here only to get a ReportRead. The figures leave through the
            // captured list, and the empty grid is thrown away.
            RunReportNow(
                [&](const ReportCriteria&, ReportRead& read) {
                    figures = acc::AccountFiguresAsOn(read, upto);
                    return ReportGrid();
                },
                {}, gCompanyConn);
            QMap<QString, double> balance;
            double groupSum = 0;
            for (const acc::AccountFigure& a : figures)
                if (a.group.compare(group, Qt::CaseInsensitive) == 0) {
                    balance[a.acno] = a.balance();
                    groupSum += a.balance();
                }
            const ReportGrid g = groupList(QString::fromLatin1(mode), QDate(2024, 4, 1), upto);
            int listed = 0;
            // Stops at the Total row, whose first column is not an account code, so listed ends as
            // the number of accounts. With two debtors these are rows 1 and 2, Total is row 3, and
            // Closing is row listed + 2 = 4.
            for (int r = 1; r < g.rowCount() && balance.contains(g.text(r, 1)); ++r, ++listed)
                EXPECT_EQ(g.text(r, 6) + g.text(r, 7),
                          acc::TightBalanceText(balance[g.text(r, 1)]).toUpper());
            // Without this an account missing from the list, or a loop that stopped early, would
            // go unnoticed.
            EXPECT_EQ(listed, balance.size());
            EXPECT_EQ(g.text(listed + 2, 6) + g.text(listed + 2, 7), acc::TightBalanceText(groupSum).toUpper());
        }
}

TEST_F(OutstandingTest, CustomersOweWhatTheirLedgersSay) {
    // A credit bill to an account whose bill names a shop customer's mobile,
    // and a receipt against it: the dues are the account's.
    exec("INSERT INTO Head (Acno, AcName, GName, MNo, Add1, AREA, CITY) VALUES ('KUL001', "
         "'KULKARNI', 'SUNDRY DEBTORS', '9820011111', '5 MG ROAD', 'KOTHRUD', 'PUNE')");
    // Shares its mobile number with KULKARNI's account. The list must still show the account's
    // name, not SUNIL, and the 250 points must not turn up as an opening balance.
    addCustomer("9820011111", "SUNIL", 250);
    addBill("A000000005", "9820011111", QVariant(), QVariant());
    exec("UPDATE Sale SET Acno = 'KUL001' WHERE Billno = 'A000000005'");
    // Each voucher is posted as a pair, a debit and a credit of the same amount. KUL001 is debited
    // 1174 and later credited 200, which leaves 974 owing.
    post(QDate(2024, 6, 1), "V0000012", "A000000005", "S", "Sale", "KUL001", 'D', 1174, "SALE");
    post(QDate(2024, 6, 1), "V0000012", "A000000005", "S", "Sale", "SALE", 'C', 1174, "KUL001");
    post(QDate(2024, 6, 9), "V0000013", "AAR0000002", "A", "Received", "KUL001", 'C', 200, "CASH");
    post(QDate(2024, 6, 9), "V0000013", "AAR0000002", "A", "Received", "CASH", 'D', 200, "KUL001");
    // A customer by the account master's category, in another group.
    exec("INSERT INTO Head (Acno, AcName, GName, ACType, Dr) VALUES ('K002', 'ASHA', "
         "'Current Assets', 'c', 50)");
    // Settled, a supplier in debit, and a credit bill by mobile alone that
    // was never posted: none of them owes as a customer.
    exec("INSERT INTO Head (Acno, AcName, GName, Dr, Cr) VALUES ('C003', 'BHARAT', "
         "'Sundry Debtors', 700, 700)");
    exec("INSERT INTO Head (Acno, AcName, GName, Dr) VALUES ('S009', 'OMKAR MILLS', "
         "'SUNDRY CREDITORS', 900)");
    // The bill of 1500 exists only in Sale, so a list that added up bills by mobile number would
    // wrongly show ANIL.
    addCustomer("9820022222", "ANIL", 0);
    addBill("B1", "9820022222", 1500, QVariant());

    const ReportGrid g = customerList();
    ASSERT_EQ(g.colCount(), 15);
    QStringList headings;
    for (int c = 1; c <= 14; ++c) headings << g.heading(c);
    EXPECT_EQ(headings.join('|'), "Mobile|Customer|Address1|Address2|Area|City|Opening|Debit|Credit|Balance ||||");
    // Amounts here have no padded decimals, unlike the group lists: 0 + 1174 - 200 is written 974.
    // ASHA is in Current Assets and is listed through her ACType 'c', in either letter case. The
    // last line is the grid's spare blank row.
    EXPECT_EQ(rowsOf(g, 14), QStringList({"|ASHA|||||50|0|0|50||||",
                                          "9820011111|KULKARNI|5 MG ROAD||KOTHRUD|PUNE|0|1174|200|974||||",
                                          "|RAVI TRADERS|||||5000|4720|1000|8720||||",
                                          "|||||||||||||"}))
        << "MEHTA & SONS is in credit";
    EXPECT_EQ(g.column(1).width, 2000);
    EXPECT_EQ(g.column(2).width, 4050);
    EXPECT_EQ(g.column(10).width, 1300);

    // Each balance is the party ledger's closing, and every customer account
    // the party ledger shows owing is listed.
    QMap<QString, QString> listed;
    // Leaves out the spare last row. The grid shows no account code, so balances are looked up by
    // name, and the accounts compared here need distinct names.
    for (int r = 1; r + 1 < g.rowCount(); ++r) listed[g.text(r, 2)] = g.text(r, 10);
    for (const char* acno : {"KUL001", "K002", "C001", "C002", "C003"}) {
        SCOPED_TRACE(acno);
        // The range is wide enough to take in all the fixture's postings, which makes the closing
        // comparable with a list that has no period. A positive closing is a debit, that is, money
        // owed.
        const double closing = acc::LedgerGridClosing(acc::LedgerGrid(
            gCompanyConn, QString::fromLatin1(acno), QDate(2000, 1, 1), QDate(2099, 12, 31),
            acc::LedgerLayout::Party));
        const QString name = NullText(
            gCompanyConn.scalar("SELECT AcName FROM Head WHERE Acno = ?", {QString::fromLatin1(acno)}));
        // Half of the smallest printed unit: anything below it would show as 0.00. C003 at 700 -
        // 700 = 0 and C002 at 1100 in credit both take the other branch.
        if (closing > 0.005)
            EXPECT_EQ(listed.value(name), PlainNumber(closing));
        else
            EXPECT_FALSE(listed.contains(name));
    }

    // Paid up: off the list.
    post(QDate(2024, 6, 20), "V0000014", "AAR0000003", "A", "Received", "KUL001", 'C', 974, "CASH");
    // 974 - 974 = 0, so KULKARNI drops out at once; the final "|" is the spare row cut to two
    // columns.
    EXPECT_EQ(rowsOf(customerList(), 2), QStringList({"|ASHA", "|RAVI TRADERS", "|"}));
    exec("DELETE FROM Head WHERE AcName IN ('ASHA', 'RAVI TRADERS')");
    // An empty customers' list keeps its spare row, whereas an empty group list has the headings
    // alone.
    EXPECT_EQ(customerList().rowCount(), 2) << "the headings and the spare row";
}

TEST_F(OutstandingTest, StatementsDoNotGrowWithAccountsOrCustomers) {
    const auto debtors = [] { groupList("D", QDate(2024, 4, 1), QDate(2025, 3, 31)); };
    const auto customers = [] { customerList(); };
    // Measured while the tables are still small; the same two calls are counted again once the
    // rows below are in.
    const int fewDebtors = statementsOf(debtors), fewCustomers = statementsOf(customers);
    ASSERT_EQ(customerList().rowCount(), 3);

    exec("INSERT INTO Head (Acno, AcName, GName, Dr) VALUES ('X000', 'X DEBTOR', 'Sundry Debtors', 10)");
    // Numbers 1 to 297, which with X000 above makes 298 new debtors. Every name starts with "X
    // DEBTOR", and the bulk inserts below select on that.
    for (int i = 1; i < 298; ++i)
        exec("INSERT INTO Head (Acno, AcName, GName, Dr) VALUES (?, ?, 'Sundry Debtors', 10)",
             {QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')),
              QStringLiteral("X DEBTOR %1").arg(i)});
    // One posting of 5 on top of the opening 10 leaves each new account owing 15, so all of them
    // belong in both lists.
    exec("INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, DrAmt, CrAmt) "
         "SELECT 'V0000099', '2024-06-01', Acno, 'D', 5, 0 FROM Head WHERE AcName LIKE 'X DEBTOR%'");
    // Ten customers for each new account, 2980 in all, with mobiles such as X001-1 to X001-10 so
    // that none repeats.
    exec("INSERT INTO CUSTOMER (MOBILE, CNAME, OPPOINT) SELECT Acno || '-' || CAST(n.k AS TEXT), AcName, 0 "
         "FROM Head, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL "
         "SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9 UNION ALL "
         "SELECT 10) n WHERE AcName LIKE 'X DEBTOR%'");
    // Gives every customer a credit bill, so a query run once per customer or per bill would raise
    // the count by thousands.
    exec("INSERT INTO Sale (Billno, Mobile, CREDTAMT) SELECT MOBILE, MOBILE, 10 FROM CUSTOMER");

    EXPECT_EQ(statementsOf(debtors), fewDebtors);
    EXPECT_EQ(statementsOf(customers), fewCustomers);
    // The headings, 298 new debtors with RAVI and MEHTA, then Total, Closing and the blank row.
    EXPECT_EQ(groupList("D", QDate(2024, 4, 1), QDate(2025, 3, 31)).rowCount(), 1 + 300 + 3);
    // The headings, RAVI, the 298 new accounts and the spare row; MEHTA is in credit and stays
    // off.
    EXPECT_EQ(customerList().rowCount(), 1 + 1 + 298 + 1);
}

}  // namespace
