// The bank statement by either date, its balances, and the clearing marks.
#include "accounts/bank_reco.h"

#include <gtest/gtest.h>

#include "accounts/account_balance.h"
#include "reco_fixture.h"
#include "table_rows.h"

namespace {

using acc::BankStatement;
using acc::StatementOrder;

// BANK1 has two rows of voucher date 20/04, V0000003 and V0000004, and one of 22/04, V0000008. By
// voucher date, a period up to 21/04 therefore leaves the last one out and a period up to 30/04
// takes it in. 25/04 serves as a clearing day later than the voucher dates of these rows.
const QDate kRecoApr1(2024, 4, 1), kRecoApr21(2024, 4, 21), kRecoApr25(2024, 4, 25),
    kRecoApr30(2024, 4, 30);

// The grids checked here have their headings in row 0, the opening amount in row 1, then the
// listed rows, the two balances and one spare row. Two listed rows thus put spareRow() at 6, and
// an account without rows puts it at 4.
struct BankReco : RecoFixture {
    static ReportGrid statement(const QDate& from, const QDate& upto,
                                StatementOrder order = StatementOrder::VoucherDate,
                                const char* acno = "BANK1") {
        return BankStatement(gCompanyConn, QString::fromLatin1(acno), from, upto, order);
    }
    // The last two rows before the spare one: the ledger and available balances.
    static int ledgerRow(const ReportGrid& g) { return g.spareRow() - 2; }
    // Both balance rows are found by counting back from the spare row, so the tests hold for any
    // number of listed rows.
    static int availRow(const ReportGrid& g) { return g.spareRow() - 1; }
    // The background of the voucher number cell stands for the whole row; a listed row is orange
    // until it is cleared.
    static bool orange(const ReportGrid& g, int row) {
        return g.cell(row, acc::kStmtVno).back == CellColour{255, 160, 50};
    }
};

// Neither row is cleared yet, so the two balances differ: the books give 50000 - 2000 + 1000 =
// 49000, while the available balance stays at the opening 50000.
TEST_F(BankReco, StatementByVoucherDateShowsRowsRunningBalanceAndBothBalances) {
    const ReportGrid g = statement(kRecoApr1, kRecoApr21);
    ASSERT_EQ(g.spareRow(), 6) << "opening, two rows, two balances";
    // Columns are read from 1 to 11, which gives the eleven visible headings; the row id has a
    // hidden column of its own.
    EXPECT_EQ(cols(g, 0, 1, 11),
              QStringList({"VNo", "RefNo", "Date ", "ClrDate", "Type", "Account", "Dr Amount",
                           "Cr Amount", "Bal Amount", "Narration", "Reco"}));
    EXPECT_TRUE(g.column(acc::kStmtId).hidden());
    EXPECT_EQ(g.text(1, acc::kStmtAccount), "OPENING AMOUNT ");
    EXPECT_EQ(g.text(1, acc::kStmtDr), "50000.00 Dr");
    EXPECT_EQ(cols(g, 2, 1, 11),
              QStringList({"V0000003", "AAD0000001", "20-Apr-2024", "18-Apr-2024", "Withdrawal",
                           "RENT", "0.00", "2000.00", "48000.00 Dr", "APRIL RENT", "N"}));
    EXPECT_EQ(cols(g, 3, 1, 9),
              QStringList({"V0000004", "AAD0000001", "20-Apr-2024", "20-Apr-2024", "Deposit",
                           "CUSTOMER B", "1000.00", "0.00", "49000.00 Dr"}));
    EXPECT_TRUE(orange(g, 2) && orange(g, 3));
    // The debit total includes the opening amount: 50000 + 1000 = 51000 against 2000 of credits
    // leaves 49000.
    EXPECT_EQ(cols(g, ledgerRow(g), 6, 9),
              QStringList({"Ledger Balance", "51000.00", "2000.00", "49000.00 Dr"}));
    EXPECT_EQ(cols(g, availRow(g), 6, 9), QStringList({"Avlable Balance", "", "", "50000.00 Dr"}));
    // Each listed row keeps its ledger row; the others stand for none.
    EXPECT_EQ(acc::StatementRowId(g, 2), rowId("V0000003", "BANK1"));
    // Headings, opening amount, both balances, the spare row and a row past the end must give no
    // id, so that a press on them cannot mark a ledger row.
    for (int row : {0, 1, ledgerRow(g), availRow(g), g.spareRow(), 99})
        EXPECT_FALSE(acc::StatementRowId(g, row).has_value()) << row;
}

TEST_F(BankReco, MarkingClearsTheBankRowAloneAndUnmarkingKeepsItsDate) {
    // A voucher has one row for the bank and one for the other account, so the id is looked up by
    // voucher number and account together.
    const qint64 id = rowId("V0000003", "BANK1");
    EXPECT_EQ(acc::ToggleReco(gCompanyConn, id, kRecoApr25), acc::RecoChange::Cleared);
    EXPECT_EQ(mark("V0000003", "BANK1"), "Y 2024-04-25");
    // The RENT row of the same voucher keeps its N and its own date, as does the bank row of the
    // other voucher.
    EXPECT_EQ(mark("V0000003", "RENT"), "N 2024-04-18");
    EXPECT_EQ(mark("V0000004", "BANK1"), "N 2024-04-20");
    ReportGrid g = statement(kRecoApr1, kRecoApr21);
    // Once cleared, the withdrawal counts as available: 50000 - 2000 = 48000. The ledger balance
    // does not depend on the mark and stays at 49000.
    EXPECT_EQ(g.text(availRow(g), acc::kStmtBalance), "48000.00 Dr");
    EXPECT_EQ(g.text(ledgerRow(g), acc::kStmtBalance), "49000.00 Dr");
    EXPECT_FALSE(orange(g, rowOf(g, "V0000003")));

    // The day passed in is ignored when a mark is taken off: the row keeps 25/04 although 28/04 is
    // given.
    EXPECT_EQ(acc::ToggleReco(gCompanyConn, id, QDate(2024, 4, 28)), acc::RecoChange::Uncleared);
    EXPECT_EQ(mark("V0000003", "BANK1"), "N 2024-04-25");
    g = statement(kRecoApr1, kRecoApr21);
    EXPECT_EQ(g.text(availRow(g), acc::kStmtBalance), "50000.00 Dr");
    // Marking again takes the new clearing day.
    acc::ToggleReco(gCompanyConn, id, QDate(2024, 4, 28));
    EXPECT_EQ(mark("V0000003", "BANK1"), "Y 2024-04-28");
}

TEST_F(BankReco, PostedRowWithoutMarkClearsInOnePress) {
    // Both the mark and the date are null here. Such a row counts as uncleared, so the first press
    // must give Y and not first turn the null into N.
    EXPECT_EQ(mark("V0000008", "BANK1"), "<none> <none>");
    EXPECT_EQ(acc::ToggleReco(gCompanyConn, rowId("V0000008", "BANK1"), kRecoApr25),
              acc::RecoChange::Cleared);
    EXPECT_EQ(mark("V0000008", "BANK1"), "Y 2024-04-25");
    EXPECT_EQ(mark("V0000008", "SALE"), "<none> <none>");
    // An id without a row is reported as NoRow instead of as a change.
    EXPECT_EQ(acc::ToggleReco(gCompanyConn, 999999, kRecoApr25), acc::RecoChange::NoRow);
}

TEST_F(BankReco, StatementByClearingDatePlacesRowsWithoutDateAtTheirVoucherDate) {
    // V0000008 has no clearing date and is placed by its voucher date, 22/04, after the rows of
    // 18/04 and 20/04. Its date cell stays blank, and it still moves the balance from 49000 to
    // 49500.
    ReportGrid g = statement(kRecoApr1, kRecoApr30, StatementOrder::ClearingDate);
    ASSERT_EQ(g.spareRow(), 7);
    EXPECT_EQ(QStringList({g.text(2, 1), g.text(3, 1), g.text(4, 1)}),
              QStringList({"V0000003", "V0000004", "V0000008"}));
    EXPECT_EQ(g.text(4, acc::kStmtClrDate), "");
    EXPECT_EQ(g.text(4, acc::kStmtBalance), "49500.00 Dr");
    EXPECT_EQ(g.text(ledgerRow(g), acc::kStmtBalance), "49500.00 Dr");

    // The cheque dated 18/04 falls before a period from 19/04, the sale after one up to 21/04.
    g = statement(QDate(2024, 4, 19), kRecoApr21, StatementOrder::ClearingDate);
    // The withdrawal has moved into the opening amount: 50000 - 2000 = 48000.
    EXPECT_EQ(g.text(1, acc::kStmtDr), "48000.00 Dr");
    // One row is listed, so grid row 3 is already the ledger balance, which has no voucher number.
    EXPECT_EQ(QStringList({g.text(2, 1), g.text(3, 1)}), QStringList({"V0000004", ""}));
    EXPECT_EQ(g.text(ledgerRow(g), acc::kStmtBalance), "49000.00 Dr");
}

TEST_F(BankReco, AvailableBalanceCountsClearedRowsUpToTheLastDayOnly) {
    // Cleared before the period (V0000004) and inside it (the sale) count;
    // the uncleared withdrawal before it does not.
    acc::ToggleReco(gCompanyConn, rowId("V0000004", "BANK1"), kRecoApr25);
    // Marking moves the clearing date of V0000004 from 20/04 to 25/04 and gives V0000008 its first
    // one, so the order chosen decides whether a period up to 21/04 contains them.
    acc::ToggleReco(gCompanyConn, rowId("V0000008", "BANK1"), kRecoApr25);
    // The available balance starts from the account's 50000 and adds cleared rows up to the last
    // day, even those before the first day. From 21/04 to 30/04 by voucher date that is 50000 +
    // 1000 + 500 = 51500, while the opening of 49000 already holds both rows of 20/04. Up to 21/04
    // by clearing date neither marked row counts, which leaves 50000.
    const struct {
        QDate from, upto;
        StatementOrder order;
        const char *opening, *ledger, *avail;
    } cases[] = {
        {kRecoApr21, kRecoApr30, StatementOrder::VoucherDate, "49000.00 Dr", "49500.00 Dr",
         "51500.00 Dr"},
        {kRecoApr1, kRecoApr21, StatementOrder::VoucherDate, "50000.00 Dr", "49000.00 Dr",
         "51000.00 Dr"},
        // By clearing date both marked rows stand at 25/04.
        {kRecoApr1, kRecoApr21, StatementOrder::ClearingDate, "50000.00 Dr", "48000.00 Dr",
         "50000.00 Dr"},
        {kRecoApr1, kRecoApr30, StatementOrder::ClearingDate, "50000.00 Dr", "49500.00 Dr",
         "51500.00 Dr"},
    };
    for (const auto& c : cases) {
        const ReportGrid g = statement(c.from, c.upto, c.order);
        SCOPED_TRACE(
            (c.from.toString(Qt::ISODate) + u' ' + c.upto.toString(Qt::ISODate)).toStdString());
        EXPECT_EQ(g.text(1, acc::kStmtDr), c.opening);
        EXPECT_EQ(g.text(ledgerRow(g), acc::kStmtBalance), c.ledger);
        EXPECT_EQ(g.text(availRow(g), acc::kStmtBalance), c.avail);
    }
}

// The balance is worked out from debit less credit, not from the mode. From 49000, a credit of
// -100 gives 49100 and a debit of 30 in mode X gives 49130.
TEST_F(BankReco, BalanceFollowsTheBooksWhateverTheRowsMode) {
    // A note row with a negative credit raises the balance; a row of another
    // mode moves it too, as in every ledger.
    exec(
        "INSERT INTO LedTbl (VNo, Vdate, AcNo, VMode, DrAmt, CrAmt, Vtype, Reco) VALUES "
        "('V0000009', ?, 'BANK1', 'C', 0, -100, 'Jounral', 'Y'), "
        "('V0000010', ?, 'BANK1', 'X', 30, NULL, 'Jounral', 'N')",
        {SqlDateParam(kRecoApr21), SqlDateParam(kRecoApr21)});
    const ReportGrid g = statement(kRecoApr1, kRecoApr21);
    EXPECT_EQ(g.text(rowOf(g, "V0000009"), acc::kStmtBalance), "49100.00 Dr");
    // The credit column shows the amount without its sign, and a null credit shows as blank
    // instead of 0.00.
    EXPECT_EQ(g.text(rowOf(g, "V0000009"), acc::kStmtCr), "100.00");
    EXPECT_EQ(g.text(rowOf(g, "V0000010"), acc::kStmtCr), "");
    EXPECT_EQ(g.text(rowOf(g, "V0000010"), acc::kStmtBalance), "49130.00 Dr");
    // The statement must agree with the account balance worked out elsewhere for the same day.
    EXPECT_EQ(
        g.text(ledgerRow(g), acc::kStmtBalance),
        acc::MoneyBalanceText(*acc::AccountBalanceUpTo(gCompanyConn, "BANK1", kRecoApr21)));
    // Only the row marked Y counts: 50000 + 100 = 50100. It has no clearing date, so its voucher
    // date places it in the period.
    EXPECT_EQ(g.text(availRow(g), acc::kStmtBalance), "50100.00 Dr");
}

TEST_F(BankReco, AccountWithoutRowsShowsZeroThreeTimes) {
    // A known account without rows and an unknown account give the same statement, with zero
    // written as a debit.
    for (const char* acno : {"HDFC", "NO-SUCH"}) {
        const ReportGrid g = statement(kRecoApr1, kRecoApr30, StatementOrder::VoucherDate, acno);
        SCOPED_TRACE(acno);
        ASSERT_EQ(g.spareRow(), 4);
        EXPECT_EQ(g.text(1, acc::kStmtDr), "0.00 Dr");
        EXPECT_EQ(cols(g, 2, 6, 9), QStringList({"Ledger Balance", "0.00", "0.00", "0.00 Dr"}));
        EXPECT_EQ(g.text(3, acc::kStmtBalance), "0.00 Dr");
    }
    // A credit opening.
    exec("UPDATE Head SET Cr = 250.5 WHERE Acno = 'HDFC'");
    const ReportGrid g = statement(kRecoApr1, kRecoApr30, StatementOrder::VoucherDate, "HDFC");
    // The opening amount stands in the debit column even when it is a credit; the suffix tells the
    // side. In the ledger balance row the same 250.50 counts in the credit total.
    EXPECT_EQ(g.text(1, acc::kStmtDr), "250.50 Cr");
    EXPECT_EQ(cols(g, 2, 7, 9), QStringList({"0.00", "250.50", "250.50 Cr"}));
}

TEST_F(BankReco, FillMissingRefDateGivesTheAccountsRowsTheirVoucherDate) {
    const QStringList before = TableRows(gCompanyConn, {"LedTbl"});
    // The code is given with spaces around it and still finds the account.
    EXPECT_EQ(acc::FillMissingRefDate(gCompanyConn, " BANK1 "), 1);
    EXPECT_EQ(mark("V0000008", "BANK1"), "<none> 2024-04-22");
    EXPECT_EQ(mark("V0000008", "SALE"), "<none> <none>");
    EXPECT_EQ(mark("V0000003", "BANK1"), "N 2024-04-18");
    const QStringList after = TableRows(gCompanyConn, {"LedTbl"});
    int changed = 0;
    // Rows are compared by position over the whole table, so a change to another account or to
    // another column of a second row would raise the count.
    for (int i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    EXPECT_EQ(changed, 1);
}

TEST_F(BankReco, PeriodChecksInOrder) {
    // A null message means the period is accepted. With both dates missing the From message wins,
    // and a period of a single day is valid.
    const struct {
        std::optional<QDate> from, upto;
        const char* message;
    } cases[] = {
        {std::nullopt, kRecoApr1, "Invalid From Date !!"},
        {std::nullopt, std::nullopt, "Invalid From Date !!"},
        {kRecoApr1, std::nullopt, "Invalid Upto Date !!"},
        {kRecoApr21, kRecoApr1, "From Date can't Be Greater Than Upto Date !!"},
        {kRecoApr1, kRecoApr1, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(acc::StatementPeriodRefusal(c.from, c.upto).value_or(QString()),
                  c.message ? QString::fromLatin1(c.message) : QString());
}

TEST_F(BankReco, SheetHasHeadingsAnEmptyRowThenTheRowsWithoutReco) {
    const ReportGrid g = statement(kRecoApr1, kRecoApr21);
    const SheetRows s = acc::StatementSheet(g);
    // Two leading rows, then the opening amount, two vouchers and two balances. Grid row n, from 1
    // on, is therefore sheet row n + 1.
    ASSERT_EQ(s.size(), 2 + 5);
    // Ten columns remain of the eleven visible ones because Reco, the last, is left out.
    EXPECT_EQ(s[0].size(), 10);
    EXPECT_EQ(s[0].first(), "VNo");
    EXPECT_EQ(s[0].last(), "Narration");
    EXPECT_TRUE(s[1].isEmpty());
    EXPECT_EQ(s[2][5], "OPENING AMOUNT ");
    EXPECT_EQ(s[3], cols(g, 2, 1, 10));
    EXPECT_EQ(s[6][5], "Avlable Balance");
}

}  // namespace
