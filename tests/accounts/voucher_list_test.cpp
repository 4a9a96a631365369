// The voucher list's rules: its filters as one statement, the cells, the
// refusal of rows that are not accounts vouchers, and Delete.
#include "accounts/voucher_list.h"

#include <gtest/gtest.h>

#include <numeric>

#include "reports/report_reader.h"
#include "table_rows.h"
#include "voucher_list_fixture.h"

namespace {

using VoucherList = VoucherListFixture;

// The VNo and account code of each row, as listed.
QStringList listedLines(const QList<acc::VoucherListRow>& rows) {
    // Rows keep the order they were loaded in, so each comparison with an expected list checks the
    // sort order as well as the choice of rows. An entry reads "V0000001 SUP1".
    QStringList out;
    for (const acc::VoucherListRow& r : rows)
        out << NullText(r.at(acc::kVlVno)) + u' ' + NullText(r.at(acc::kVlAcno));
    return out;
}

// The two day filters set only a date, so they rely on a fresh filter choosing by date. The order
// is by VNo and not by date: V0000007 is posted a day before the others and still comes last under
// Every. Within one VNo the rows stand as they were inserted, which puts the party before the bank
// for V0000003 and V0000004 but the cash book first for the cash vouchers.
TEST_F(VoucherList, FiltersListTheirRowsByLineNumber) {
    acc::VoucherListFilter onDay;
    onDay.date = today;
    acc::VoucherListFilter nextDay;
    nextDay.date = today.addDays(1);
    // Given as a name in small letters while the stored name is CUSTOMER B, so the match must
    // ignore letter case. The sale to CUS2 must stay out.
    acc::VoucherListFilter customer;
    customer.by = acc::VoucherListBy::Account;
    customer.value = QStringLiteral("customer b");
    acc::VoucherListFilter every;
    every.by = acc::VoucherListBy::Every;
    const struct {
        const char* what;
        acc::VoucherListFilter filter;
        QStringList lines;
    } cases[] = {
        {"day with rows",
         onDay,
         {"V0000001 CASH", "V0000001 SUP1", "V0000002 CASH", "V0000002 CUS1", "V0000003 RENT",
          "V0000003 BANK1", "V0000004 CUS1", "V0000004 BANK1", "V0000005 DISC", "V0000005 CUS1",
          "V0000006 DISC", "V0000006 CUS1"}},
        {"day without rows", nextDay, {}},
        {"journal kind, notes included",
         byKind("Jounral"),
         {"V0000005 DISC", "V0000005 CUS1", "V0000006 DISC", "V0000006 CUS1"}},
        {"journal kind, accounts vouchers",
         byKind("Jounral", true),
         {"V0000005 DISC", "V0000005 CUS1"}},
        {"sale kind", byKind("Sale"), {"V0000007 CUS2", "V0000007 SALE"}},
        {"sale kind, accounts vouchers", byKind("Sale", true), {}},
        {"account by name",
         customer,
         {"V0000002 CUS1", "V0000004 CUS1", "V0000005 CUS1", "V0000006 CUS1"}},
        {"every row",
         every,
         {"V0000001 CASH", "V0000001 SUP1", "V0000002 CASH", "V0000002 CUS1", "V0000003 RENT",
          "V0000003 BANK1", "V0000004 CUS1", "V0000004 BANK1", "V0000005 DISC", "V0000005 CUS1",
          "V0000006 DISC", "V0000006 CUS1", "V0000007 CUS2", "V0000007 SALE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listedLines(acc::LoadVoucherList(gCompanyConn, c.filter)), c.lines);
    }
}

// Only the two rows of V0000001 pass the kind filter, so each text can list two lines at most.
// 1500 finds both, since one row holds it as debit and the other as credit, while CASH finds only
// the row whose own name starts that way. Read as patterns, 1_00 would fit 1500 and % would fit
// everything; both must list nothing. A quote as in O'RE must not break the statement, and a bare
// year is no match for a date.
TEST_F(VoucherList, TextNarrowsByNameDateOrAmountAndTakesWildcardsAsLetters) {
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"SUP", {"V0000001 SUP1"}},
        {"sup", {"V0000001 SUP1"}},
        {"20/04", {"V0000001 CASH", "V0000001 SUP1"}},
        {"20/04/2024", {"V0000001 CASH", "V0000001 SUP1"}},
        {"1500", {"V0000001 CASH", "V0000001 SUP1"}},
        {"CASH", {"V0000001 CASH"}},
        {"O'RE", {}},
        {"50%", {}},
        {"1_00", {}},
        {"%", {}},
        {"2024", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(listedLines(acc::LoadVoucherList(
                      gCompanyConn, byKind("Payment", true, QString::fromUtf8(c.text)))),
                  c.lines);
    }
}

// The loader fills the shared list while the report runs, so the list is read only after
// RunReportNow returns. The second comparison takes whole rows, not just VNo and code, against the
// direct load.
TEST_F(VoucherList, ReaderGivesTheRowsOfTheOneStatement) {
    auto sink = std::make_shared<QList<acc::VoucherListRow>>();
    RunReportNow(acc::VoucherListLoader(byKind("Withdrawal"), sink), {}, gCompanyConn);
    EXPECT_EQ(listedLines(*sink), QStringList({"V0000003 RENT", "V0000003 BANK1"}));
    EXPECT_EQ(*sink, acc::LoadVoucherList(gCompanyConn, byKind("Withdrawal")));
}

TEST_F(VoucherList, CellsShowTheRowsAsStored) {
    // Empties one narration and one amount on the bank row, to tell a Null from a stored zero: the
    // party row's credit of 0 shows as "0.00", the bank row's Null debit as an empty cell.
    exec("UPDATE LedTbl SET Narr1 = NULL, DrAmt = NULL WHERE VNO = 'V0000003' AND Acno = 'BANK1'");
    const QList<acc::VoucherListRow> rows =
        acc::LoadVoucherList(gCompanyConn, byKind("Withdrawal"));
    ASSERT_EQ(rows.size(), 2);
    QStringList party, bank;
    // Walks every column by its index, so a column added, dropped or moved shows up in the lists
    // below.
    for (int c = 0; c < acc::kVoucherListColumns; ++c) {
        party << acc::VoucherListCellText(rows[0], c);
        bank << acc::VoucherListCellText(rows[1], c);
    }
    EXPECT_EQ(party, QStringList({"Withdrawal", "20/Apr/2024", "V0000003", "BANK", "RENT", "RENT",
                                  "2000.00", "0.00", "APRIL RENT", "A", "AAD0000001"}));
    EXPECT_EQ(bank, QStringList({"Withdrawal", "20/Apr/2024", "V0000003", "BANK", "BANK1",
                                 "STATE BANK", "", "2000.00", "", "A", "AAD0000001"}));
    // The grid needs one heading for each column, even for the status column, whose heading is
    // empty.
    EXPECT_EQ(acc::VoucherListHeadings().size(), acc::kVoucherListColumns);
    EXPECT_EQ(acc::VoucherListHeadings().at(acc::kVlSts), "");
}

TEST_F(VoucherList, SortsByDateAmountOrTextEitherWay) {
    // Moves both rows of the receipt to the start of the month, which is why 02/Apr/2024 is
    // expected twice before the sale's date.
    exec("UPDATE LedTbl SET Vdate = '2024-04-02' WHERE VNO = 'V0000002'");
    exec("UPDATE LedTbl SET DrAmt = NULL WHERE VNO = 'V0000006' AND Acno = 'CUS1'");
    acc::VoucherListFilter every;
    every.by = acc::VoucherListBy::Every;
    const QList<acc::VoucherListRow> rows = acc::LoadVoucherList(gCompanyConn, every);
    auto sorted = [&](int column, bool descending) {
        // Sorts a list of row indexes and leaves the rows where they are, so the cells are read
        // back through that order.
        QList<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        acc::SortVoucherListRows(rows, order, column, descending);
        QStringList out;
        for (int i : order) out << acc::VoucherListCellText(rows[i], column);
        return out;
    };
    // Amounts by value ("500.00" after "2000.00" as text), an empty cell first.
    EXPECT_EQ(sorted(acc::kVlDr, false).mid(0, 2), QStringList({"", "0.00"}));
    // Compared as text, "800.00" would come first here.
    EXPECT_EQ(sorted(acc::kVlDr, true).mid(0, 3), QStringList({"2000.00", "1500.00", "1000.00"}));
    // Dates by date, not by the month's name.
    EXPECT_EQ(sorted(acc::kVlDate, false).mid(0, 3),
              QStringList({"02/Apr/2024", "02/Apr/2024", "19/Apr/2024"}));
    // Texts without letter case.
    EXPECT_EQ(sorted(acc::kVlType, true).first(), "Withdrawal");
    // The kinds in the fixture run Deposit, Jounral, Payment, Received, Sale, Withdrawal.
    EXPECT_EQ(sorted(acc::kVlType, false).first(), "Deposit");
}

// The lookup ignores letter case, as "payment" shows. Kinds that no accounts screen owns give an
// empty name and not an error.
TEST_F(VoucherList, OwnerScreenOfEachKind) {
    const struct {
        const char* vtype;
        const char* screen;
    } cases[] = {{"Received", "frmCashReceived"},
                 {"Payment", "frmCashPayment"},
                 {"Deposit", "frmBankRecive"},
                 {"Withdrawal", "frmBankPayment"},
                 {"Jounral", "frmjounral"},
                 {"payment", "frmCashPayment"},
                 {"Sale", ""},
                 {"Purchase", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(acc::VoucherScreenOf(QString::fromLatin1(c.vtype)), c.screen) << c.vtype;
}

// The indexes are positions in the list's choice of kinds and have a gap: the journal stands at 6,
// so an index can't be worked out by counting these five kinds.
TEST_F(VoucherList, EachScreenKindPresetsItsOwnEntryOfTheKinds) {
    const struct {
        const acc::VoucherKind* kind;
        int index;
    } cases[] = {{&acc::kCashReceipt, 0},
                 {&acc::kCashPayment, 1},
                 {&acc::kBankDeposit, 2},
                 {&acc::kBankWithdrawal, 3},
                 {&acc::kJournal, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(acc::VoucherListIndexOf(*c.kind), c.index) << c.kind->vtype;
    // A copy of the journal kind with only its vtype changed is no longer found, so the lookup
    // goes by vtype and answers -1 for one it does not know.
    acc::VoucherKind other = acc::kJournal;
    other.vtype = "Contra";
    EXPECT_EQ(acc::VoucherListIndexOf(other), -1);
}

// A fresh filter chooses by date and has none set, so it is refused. The filter by kind has no
// date either but does not need one.
TEST_F(VoucherList, DateFilterWithoutADateIsRefused) {
    acc::VoucherListFilter f;
    const auto r = acc::VoucherListRefusal(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "Invalid Date !!");
    EXPECT_EQ(r->title, kAppTitle);
    EXPECT_FALSE(acc::VoucherListRefusal(byKind("Payment")));
}

TEST_F(VoucherList, RowsOfOtherStatusesAreNeitherDeletedNorOpened) {
    // Taken over the ledger and both allocation tables, so a refusal that had already removed
    // something would show at the end.
    const QStringList before = TableRows(gCompanyConn, {"LedTbl", "Paym", "Recv"});
    for (const char* kind : {"Jounral", "Sale"}) {
        for (const acc::VoucherListRow& row : acc::LoadVoucherList(gCompanyConn, byKind(kind))) {
            const acc::ListedVoucher v = acc::ListedVoucherOf(row);
            // The journal kind mixes V0000005 with status A and the credit note V0000006 with
            // status C. The A rows are skipped because deleting them is allowed and would change
            // the tables.
            if (v.sts == u"A") continue;
            const auto r = acc::DeleteListedVoucher(gCompanyConn, v);
            ASSERT_TRUE(std::holds_alternative<acc::VoucherRefusal>(r)) << kind;
            EXPECT_EQ(std::get<acc::VoucherRefusal>(r).text,
                      "You can't Edit Or delete this entry for here Please go origin of entry  !!");
            EXPECT_EQ(std::get<acc::VoucherRefusal>(r).title, kAppTitle);
        }
    }
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl", "Paym", "Recv"}), before);
}

struct ListedDeleteCase {
    const char* what;
    const char* kind;
    int row;           // of the kind's accounts rows
    const char* gone;  // rows that must be gone
    int paymLeft, recvLeft;
};
// Without this, GoogleTest would print the bytes of the struct as the parameter of a failed case.
void PrintTo(const ListedDeleteCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds GetParam to a fixture that is already a test class; TestWithParam would
// bring in testing::Test a second time.
struct VoucherListDelete : VoucherListFixture, ::testing::WithParamInterface<ListedDeleteCase> {};

// The fixture holds 14 ledger rows and each case removes a line of two, so 12 must be left
// whichever of its rows was picked. Paym starts with 3 rows and Recv with 2. Deleting the payment
// takes P1 and P2, whose ComputerName is Null or empty, and leaves P3 of TILL-9.
TEST_P(VoucherListDelete, RemovesTheLineOfItsKindWithItsAllocations) {
    const ListedDeleteCase& c = GetParam();
    const QList<acc::VoucherListRow> rows =
        acc::LoadVoucherList(gCompanyConn, byKind(c.kind, true));
    // Guards the index below; a kind that lists too few rows fails here and does not read past the
    // list.
    ASSERT_GT(rows.size(), c.row);
    const auto r = acc::DeleteListedVoucher(gCompanyConn, acc::ListedVoucherOf(rows[c.row]));
    ASSERT_TRUE(std::holds_alternative<int>(r));
    EXPECT_EQ(std::get<int>(r), 2);
    EXPECT_EQ(ledgerRows(c.gone), 0);
    EXPECT_EQ(ledgerRows(), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), c.paymLeft);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Recv"), c.recvLeft);
}

// The text in what becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VoucherListDelete,
    ::testing::Values(
        // The saved allocations go, a workstation's waiting one stays.
        ListedDeleteCase{"payment_party_row", "Payment", 1, "VNO = 'V0000001'", 1, 2},
        // One line of a journal removes every line of its VNo.
        ListedDeleteCase{"journal", "Jounral", 0, "VNO = 'V0000005'", 3, 2},
        // The deposit shares its number with the withdrawal: only its own rows go.
        ListedDeleteCase{"deposit", "Deposit", 1, "VNO = 'V0000004'", 3, 1},
        ListedDeleteCase{"receipt_book_row", "Received", 0, "VNO = 'V0000002'", 3, 1}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
