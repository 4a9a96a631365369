// Bank deposits and withdrawals: their rows, checks, listing, rewrite,
// removal, allocations and workstations adding at once.
#include "accounts/bank_voucher.h"

#include <atomic>

#include "db/app_error.h"
#include "table_rows.h"
#include "voucher_fixture.h"
#include "workstations.h"

using namespace acc;

namespace {

// A line is first added to the workstation's working copy and reaches LedTbl when its voucher is
// saved. Most tests go through addBank, which does both; those about the time in between call the
// steps themselves.
struct BankVouchers : VoucherFixture {
    void SetUp() override {
        VoucherFixture::SetUp();
        // The banks and expense accounts go in after the base set-up, which provides the company
        // they are added to.
        addBanksAndExpenses();
    }

    // A new bank line as the screen shows it: the proposed numbers, BANK1.
    VoucherLineEntry bankEntry(const VoucherKind& k, const QString& party, double amount,
                               const QString& cheque = QStringLiteral("123456"),
                               const QDate& chequeDate = QDate()) const {
        // The base entry supplies the proposed numbers and the date; the bank fields are then set
        // over it. An entry left without a cheque date is stored with the voucher date.
        VoucherLineEntry e = entry(k, party, amount);
        e.bookCode = QStringLiteral("BANK1");
        e.bookName = QStringLiteral("STATE BANK");
        e.refNo = cheque;
        e.refDate = chequeDate;
        return e;
    }
    // A line added and its voucher saved, as the screen's Add then Save.
    SavedLine addBank(const VoucherKind& k, const VoucherLineEntry& e) const {
        // The hold is taken before the line is added and handed on to the save, so the same hold
        // covers the voucher through both steps.
        DocumentHold hold = openVoucher(k, e.voucherNo, me);
        const auto r = AddBankLine(gCompanyConn, k, e, me);
        // A refusal is recorded as a test failure and an empty SavedLine is returned, so the
        // calling test goes on and its number checks fail too.
        if (const auto* no = std::get_if<VoucherRefusal>(&r)) {
            ADD_FAILURE() << "refused: " << no->text.toStdString();
            return {};
        }
        return save(k, e.voucherNo, me, hold);
    }
    // Gives each ledger row as one string, in the order the rows were written, so that a test can
    // compare whole rows and notice a change in any selected column.
    static QStringList ledger() {
        QStringList got;
        for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
                 "SELECT VNO, Billno, Acno, Name, Vmode, BCode, Sts, DrAmt, CrAmt, Narr1, Refno, "
                 "RefDate, Vdate, Vtype, Sacno, SAcName, Reco, VARIFYED, VID, SYN, TallyIndex "
                 "FROM LedTbl ORDER BY id"))) {
            QStringList cells;
            for (int i = 0; i < r.size(); ++i) {
                const QVariant& v = r.at(i);
                // The cells are told apart by their position in the SELECT: 11 and 12 are dates, 7
                // and 8 amounts. Moving a column there means changing these numbers. Null text is
                // written as <null> so that it cannot pass for an empty string.
                if (i == 11 || i == 12)
                    cells << SqlDate(StoredDate(v));
                else if (i == 7 || i == 8)
                    cells << QString::number(NullVal(v));
                else
                    cells << (v.isNull() ? QStringLiteral("<null>") : NullText(v).trimmed());
            }
            got << cells.join(u'|');
        }
        return got;
    }
};

TEST_F(BankVouchers, NumbersBankListAndAccountLookUp) {
    // Each kind has its own number series although both use the prefix AAD, so both start at the
    // same number and saving a withdrawal moves the withdrawal series alone.
    for (const VoucherKind* k : {&kBankWithdrawal, &kBankDeposit})
        EXPECT_EQ(NextVoucherNumber(gCompanyConn, *k), "AAD0000001");
    addBank(kBankWithdrawal, bankEntry(kBankWithdrawal, "RENT", 100));
    EXPECT_EQ(NextVoucherNumber(gCompanyConn, kBankWithdrawal), "AAD0000002");
    EXPECT_EQ(NextVoucherNumber(gCompanyConn, kBankDeposit), "AAD0000001");

    const CashBooks banks = LoadBankBooks(gCompanyConn);
    // Names and codes are parallel lists: the code at an index belongs to the name at that index.
    EXPECT_EQ(banks.names, QStringList({"HDFC BANK", "STATE BANK"}));
    EXPECT_EQ(banks.codes, QStringList({"HDFC", "BANK1"}));

    // Every account but the bank, cash books and other banks included.
    const auto codes = [](const QString& typed, const QString& bank) {
        // The search gets the bank by name, not by code, and leaves that account out, since a
        // voucher cannot have the bank on both sides.
        QStringList out;
        for (const AccountItem& a :
             SearchAccounts(gCompanyConn, typed,
                            {.withoutCashBooks = false, .byCode = true, .exceptName = bank}))
            out << a.acno;
        return out;
    };
    // The bank's name is matched without regard to case or trailing spaces.
    EXPECT_EQ(codes("", "state bank "),
              QStringList({"CASH", "CUS1", "CUS2", "DISC", "HDFC", "RENT", "SUP1", "SUP2"}));
    EXPECT_EQ(codes("S", "STATE BANK"), QStringList({"SUP1", "SUP2"}));
    // Without a bank to leave out, BANK1 is found too: the typed S matches the start of its name,
    // STATE BANK, although its code begins with B.
    EXPECT_EQ(codes("S", ""), QStringList({"BANK1", "SUP1", "SUP2"}));
    // The look-up by name also ignores case and outer spaces, and an unknown name gives no code.
    EXPECT_EQ(AccountCodeOf(gCompanyConn, " hdfc bank"), "HDFC");
    EXPECT_FALSE(AccountCodeOf(gCompanyConn, "NO BANK"));
}

TEST_F(BankVouchers, WithdrawalAndDepositRowsColumnByColumn) {
    // The cheque date differs from the voucher date here, so the expected rows show that each goes
    // to its own column.
    const auto w = addBank(kBankWithdrawal,
                           bankEntry(kBankWithdrawal, "RENT", 1500, "123456", QDate(2024, 4, 18)));
    EXPECT_EQ(w.voucherNo, "AAD0000001");
    EXPECT_EQ(w.vno, "V0000001");
    VoucherLineEntry dep = bankEntry(kBankDeposit, "CUS1", 1500, "777");
    dep.partyName = QStringLiteral("typed");  // the names are the accounts' own
    // The quote and the percent sign have to reach both rows unchanged.
    dep.narration = QStringLiteral("O'Brien 50%");
    const auto d = addBank(kBankDeposit, dep);
    // The voucher number starts again for the other kind, while the line number V0000002 goes on
    // from the withdrawal: line numbers are shared by both kinds.
    EXPECT_EQ(d.voucherNo, "AAD0000001");
    EXPECT_EQ(d.vno, "V0000002");

    // The party row is written first and the bank row second, each naming the other account as its
    // counterpart. A withdrawal debits the party and credits the bank, a deposit the reverse. The
    // last column is 1 on a debit row and 2 on a credit row, whichever account it belongs to. The
    // deposit was entered without a cheque date, so its RefDate is the voucher date.
    EXPECT_EQ(ledger(),
              QStringList({
                  "V0000001|AAD0000001|RENT|RENT|D|BANK|A|1500|0||123456|2024-04-18|2024-04-20|"
                  "Withdrawal|BANK1|STATE BANK|N|N|0|0|1",
                  "V0000001|AAD0000001|BANK1|STATE BANK|C|BANK|A|0|1500||123456|2024-04-18|"
                  "2024-04-20|Withdrawal|RENT|RENT|N|N|0|0|2",
                  "V0000002|AAD0000001|CUS1|CUSTOMER B|C|BANK|A|0|1500|O'Brien 50%|777|"
                  "2024-04-20|2024-04-20|Deposit|BANK1|STATE BANK|N|N|0|0|2",
                  "V0000002|AAD0000001|BANK1|STATE BANK|D|BANK|A|1500|0|O'Brien 50%|777|"
                  "2024-04-20|2024-04-20|Deposit|CUS1|CUSTOMER B|N|N|0|0|1",
              }));
    // The two vouchers of 1500 cancel out and leave the bank at its opening 50000.
    EXPECT_EQ(BalanceText(*AccountBalance(gCompanyConn, "BANK1")), "50000 Dr");
}

TEST_F(BankVouchers, ChecksRefuseInOrderAndWriteNothing) {
    // One entry and the refusal expected for it. A null focus stands for the amount box, whose
    // name depends on the kind.
    struct Refused {
        const char* bank;
        const char* party;
        double amount;
        const char* cheque;
        QDate date;
        const char* text;
        // Of the refusals listed, the one about the cheque number carries the company's title; the
        // others carry the application's.
        bool companyTitle;
        const char* focus;
    };
    const QDate d = today;
    // Every ordered comparison with NaN is false, so a check written as amount <= 0 alone would
    // let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const VoucherKind* k : {&kBankWithdrawal, &kBankDeposit}) {
        // The rows are listed in the order of the checks: bank, account, both the same, amount,
        // cheque, date. Several entries break more than one rule to pin that order. The first has
        // no bank, an unknown account, no amount and no cheque, yet the bank is reported.
        const QString amountBox = BankAmountBox(*k);
        for (const Refused& r : {
                 Refused{"", "NOBODY", 0, "", d, "Invalid Bank Code !!", false, "txtBankName"},
                 Refused{"NOBANK", "RENT", 100, "1", d, "Invalid Bank Code !!", false,
                         "txtBankName"},
                 Refused{"BANK1", "", 0, "", d, "Invalid Account Code !!", false, "txtAccountName"},
                 Refused{"BANK1", "NOBODY", 100, "1", d, "Invalid Account Code !!", false,
                         "txtAccountName"},
                 Refused{"BANK1", "bank1", 0, "", d, "Invalid Account !!", false, "txtAccountName"},
                 Refused{"BANK1", "RENT", 0, "", d, "Invalid Amount !!", false, nullptr},
                 Refused{"BANK1", "RENT", -5, "1", d, "Invalid Amount !!", false, nullptr},
                 Refused{"BANK1", "RENT", nan, "1", d, "Invalid Amount !!", false, nullptr},
                 Refused{"BANK1", "RENT", 100, "  ", d, "Invalid Cheque No !!", true, "txtRefno"},
                 Refused{"BANK1", "RENT", 100, "1", QDate(2025, 4, 1),
                         "Invalid Date !! Valid Date Between ( 01/04/2024 To 31/03/2025)", false,
                         "aVdate"},
                 Refused{"BANK1", "RENT", 100, "1", QDate(), "Invalid Date !!", false, "aVdate"},
             }) {
            SCOPED_TRACE(std::string(k->vtype) + " " + r.text + " " + r.party);
            VoucherLineEntry e = bankEntry(*k, r.party, r.amount, r.cheque);
            // The bank and the date are set after bankEntry, which would otherwise fill in BANK1
            // and leave the usual date.
            e.bookCode = QString::fromLatin1(r.bank);
            e.vdate = r.date;
            const auto got = AddBankLine(gCompanyConn, *k, e, me);
            // The result holds either the added line or a refusal; the assertion stops here
            // because the checks below read through the pointer.
            const auto* no = std::get_if<VoucherRefusal>(&got);
            ASSERT_TRUE(no);
            EXPECT_EQ(no->text, r.text);
            EXPECT_EQ(no->title, r.companyTitle ? CompanyTitle() : kAppTitle);
            EXPECT_EQ(no->focus, r.focus ? QString::fromLatin1(r.focus) : amountBox);
            EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);
        }
    }
    EXPECT_EQ(BankAmountBox(kBankWithdrawal), "txtDrAmt");
    EXPECT_EQ(BankAmountBox(kBankDeposit), "txtCrAmt");
}

TEST_F(BankVouchers, TwoLinesListedByBothRowsOpenedRewrittenAndRemoved) {
    // With nothing opened, the heading is the bare column title. Once rows are loaded it carries
    // the total instead.
    EXPECT_EQ(LoadBankVoucher(gCompanyConn, kBankWithdrawal, "AAD0000001", me).totalHeading,
              "Cr Amt");
    exec(
        "INSERT INTO Pur (Billno, SR, Vdate, Acno, Bamt, Pamt_Type) VALUES ('P1', 'P', "
        "'2024-04-02', 'SUP1', 700, 'Credit')");
    // The cheque date is five days before the voucher date, so the line read back later must give
    // the stored cheque date.
    VoucherLineEntry first = bankEntry(kBankWithdrawal, "SUP1", 1000, "111", QDate(2024, 4, 15));
    first.narration = QStringLiteral("first");
    // An allocation waiting under the shown numbers is stored with the line.
    AllocationLine waiting{first.voucherNo, first.vno, today, "SUP1", "SUPPLIER A", 1000, false};
    // The allocation is made before its line exists. The two are tied by the voucher and line
    // numbers, which is why the waiting line copies them from the entry.
    ASSERT_TRUE(std::holds_alternative<double>(
        AddAllocation(gCompanyConn, BillSide::Purchase, waiting, me, "P1", 300)));
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddBankLine(gCompanyConn, kBankWithdrawal, first, me)));
    VoucherLineEntry second = bankEntry(kBankWithdrawal, "RENT", 500, "222");
    // The second number is asked for after the first line was added, so that it comes out as
    // V0000002. The voucher number stays the same, which makes these two lines of one voucher.
    second.vno = ProposedLineNumber(gCompanyConn);
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddBankLine(gCompanyConn, kBankWithdrawal, second, me)));
    // This voucher is new, so a plain hold is created instead of opening a stored voucher.
    DocumentHold hold = VoucherHold(kBankWithdrawal);
    const auto a = save(kBankWithdrawal, first.voucherNo, me, hold);
    // A deposit under the same number is another voucher.
    addBank(kBankDeposit, bankEntry(kBankDeposit, "CUS1", 70));

    // Opened for change, both rows of every line are listed from the copy.
    hold = openVoucher(kBankWithdrawal, a.voucherNo, me);
    // Loading for this workstation reads the copy that opening made. Two lines give four rows,
    // each party row followed by its bank row.
    const BankVoucher v = LoadBankVoucher(gCompanyConn, kBankWithdrawal, a.voucherNo, me);
    ASSERT_EQ(v.rows.size(), 4);
    QStringList rows;
    for (const BankVoucherRow& r : v.rows)
        rows << QStringList{r.acno, QString::number(r.crAmt), QString::number(r.drAmt), r.narration,
                            r.vno,  QString::number(r.vid),   SqlDate(r.vdate)}
                    .join(u'|');
    EXPECT_EQ(rows, QStringList({"SUP1|0|1000|first|V0000001|0|2024-04-20",
                                 "BANK1|1000|0|first|V0000001|0|2024-04-20",
                                 "RENT|0|500||V0000002|0|2024-04-20",
                                 "BANK1|500|0||V0000002|0|2024-04-20"}));
    // The total is taken from the bank's credit side: 1000 + 500 = 1500.
    EXPECT_EQ(v.totalHeading, "1500 Cr");
    EXPECT_EQ(LoadBankVoucher(gCompanyConn, kBankDeposit, a.voucherNo, me).totalHeading, "Cr Amt")
        << "the deposit is not opened";

    // The line of a row: its party row's values, the bank beside them.
    const auto line = LoadBankLine(gCompanyConn, kBankWithdrawal, a.voucherNo, "V0000001", me);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->voucherNo, a.voucherNo);
    EXPECT_EQ(line->partyCode, "SUP1");
    EXPECT_EQ(line->partyName, "SUPPLIER A");
    EXPECT_EQ(line->bookCode, "BANK1");
    EXPECT_EQ(line->bookName, "STATE BANK");
    EXPECT_EQ(line->amount, 1000);
    EXPECT_EQ(line->refNo, "111");
    EXPECT_EQ(line->refDate, QDate(2024, 4, 15));
    EXPECT_EQ(line->narration, "first");
    EXPECT_EQ(line->vdate, today);
    // The deposit has the same voucher number, but this line is not one of its own.
    EXPECT_FALSE(LoadBankLine(gCompanyConn, kBankDeposit, a.voucherNo, "V0000001", me));

    // The rewrite: both rows, SYN 0, accounts and allocations as they were,
    // in the ledger once saved.
    exec("UPDATE LedTbl SET SYN = 1");
    // The voucher is opened again after SYN was set to 1, so that the copy holds that value and a
    // later 0 can come only from the rewrite.
    hold = openVoucher(kBankWithdrawal, a.voucherNo, me);
    const QStringList stored = ledger();
    VoucherLineEntry change = *line;
    change.amount = 1200;
    change.partyCode = QStringLiteral("RENT");  // the accounts are never rewritten
    change.refDate = QDate();
    change.narration = QStringLiteral("changed");
    change.refNo = QString();
    // UpdateBankLine returns the refusal, so a true result means refused and a false one means the
    // change was taken.
    ASSERT_TRUE(UpdateBankLine(gCompanyConn, kBankWithdrawal, change, me)) << "no cheque: refused";
    change.refNo = QStringLiteral("999");
    EXPECT_FALSE(UpdateBankLine(gCompanyConn, kBankWithdrawal, change, me));
    // The change is in the working copy; the ledger stays as it was until the save.
    EXPECT_EQ(ledger(), stored);
    save(kBankWithdrawal, a.voucherNo, me, hold);
    QStringList want = stored;
    // The amount, narration and cheque are the new ones, and the cleared cheque date falls back to
    // the voucher date. The party is still SUP1 although RENT was given.
    want[0] =
        "V0000001|AAD0000001|SUP1|SUPPLIER A|D|BANK|A|1200|0|changed|999|2024-04-20|"
        "2024-04-20|Withdrawal|BANK1|STATE BANK|N|N|0|0|1";
    want[1] =
        "V0000001|AAD0000001|BANK1|STATE BANK|C|BANK|A|0|1200|changed|999|2024-04-20|"
        "2024-04-20|Withdrawal|SUP1|SUPPLIER A|N|N|0|0|2";
    EXPECT_EQ(ledger(), want);
    // The changed line's two rows are back at SYN 0. The other line of the same voucher and the
    // deposit keep 1, so the save leaves unchanged rows alone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE SYN = 0"), 2);
    // The allocation still belongs to the line after the rewrite, and it is a stored row: no
    // workstation's name on it and not a working copy.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE SRNo = ? AND Refno = 'V0000001' AND "
                    "ComputerName IS NULL AND WorkCopy = 0",
                    {a.voucherNo}),
              1);

    // Removing a line: its two rows and its allocations at the save; the other line stays.
    hold = openVoucher(kBankWithdrawal, a.voucherNo, me);
    // Deletion works on the copy as well, so the ledger still has both rows of the line until the
    // save.
    EXPECT_TRUE(DeleteVoucherLine(gCompanyConn, kBankWithdrawal, a.voucherNo, "V0000001", me));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE VNO = 'V0000001'"), 2);
    save(kBankWithdrawal, a.voucherNo, me, hold);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE VNO = 'V0000001'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 0);
    // What remains is the RENT line. The deposit under the same voucher number is untouched, since
    // the kind is part of a voucher's identity.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Vtype = 'Withdrawal'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Vtype = 'Deposit'"), 2);
}

TEST_F(BankVouchers, AllocationsAreThePartysOwnBillsOfItsSide) {
    // A credit sale paid 600 at the counter owes its 400.
    exec(
        "INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt, CASHAMT, CREDTAMT, Pamt_Type) VALUES "
        "('S1', 'A', '2024-04-06', 'CUS1', 1000, 600, 400, 'C'), "
        "('S2', 'A', '2024-04-07', 'CUS2', 900, 0, 900, 'C')");
    exec(
        "INSERT INTO Pur (Billno, SR, Vdate, Acno, Bamt, Pamt_Type) VALUES ('P1', 'P', "
        "'2024-04-02', 'SUP1', 700, 'Credit')");
    // The open amount of a sale is its credit part, not its total: of 1000, 600 was paid in cash
    // and 400 is owed. The bill of CUS2 is not listed.
    const QList<PendingBill> owed = LoadPendingBills(gCompanyConn, "CUS1", BillSide::Sale);
    ASSERT_EQ(owed.size(), 1);
    EXPECT_EQ(owed[0].billNo, "S1");
    EXPECT_EQ(owed[0].bal, 400);

    const VoucherLineEntry dep = bankEntry(kBankDeposit, "CUS1", 1500, "777");
    const AllocationLine line{dep.voucherNo, dep.vno, today, "CUS1", "CUSTOMER B", 1500, false};
    // Asks for 1000 each time, so a smaller result shows which limit applied. It gives back the
    // recorded amount, or the text of the refusal.
    const auto allocate = [&](const AllocationLine& l, BillSide side, const char* bill) {
        const auto r = AddAllocation(
            gCompanyConn, side, l, me, bill, 1000,
            BankAllocationBook(side == BillSide::Sale ? kBankDeposit : kBankWithdrawal));
        const auto* no = std::get_if<VoucherRefusal>(&r);
        return no ? no->text : QString::number(std::get<double>(r));
    };
    // Another party's bill is no bill of this line.
    EXPECT_EQ(allocate(line, BillSide::Sale, "S2"), "Invalid Billno !!");
    EXPECT_EQ(allocate(line, BillSide::Sale, "S1"), "400");
    const auto added = addBank(kBankDeposit, dep);
    // After the save the row carries the numbers the voucher was given and no workstation name.
    // COALESCE is needed because joining a null into the text would make the whole result null.
    EXPECT_EQ(NullText(value("SELECT SRNo || '|' || Refno || '|' || ACNO || '|' || BOOKNAME || "
                             "'|' || COALESCE(ComputerName, '') FROM Recv")),
              added.voucherNo + "|" + added.vno + "|CUS1|BANK-RECEIPT|");

    // Withdrawals allocate purchase-side bills, with no book name.
    const VoucherLineEntry w = bankEntry(kBankWithdrawal, "SUP1", 200);
    const AllocationLine wl{w.voucherNo, w.vno, today, "SUP1", "SUPPLIER A", 200, false};
    // Here the line is the limit, not the bill: 1000 is asked for and P1 is open at 700, but the
    // line is worth 200.
    EXPECT_EQ(allocate(wl, BillSide::Purchase, "P1"), "200");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE BOOKNAME IS NULL"), 1);
}

TEST_F(BankVouchers, AFailedBankRowLeavesNoPartyRowAndTheAllocations) {
    const VoucherLineEntry e = bankEntry(kBankWithdrawal, "SUP1", 500);
    // The helper makes its own assertions, and a fatal one would return only from the helper; this
    // wrapper stops the test as well.
    ASSERT_NO_FATAL_FAILURE(allocateToPurchaseP1(e));
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddBankLine(gCompanyConn, kBankWithdrawal, e, me)));
    // The snapshot is taken once the line and its allocation are waiting, so it covers the ledger,
    // the working copy and the allocations as they stood just before the save.
    const QStringList before = TableRows(gCompanyConn, {"LedTbl", "LedWork", "Paym"});
    // The bank row of a withdrawal is its credit row, written second.
    failLedgerRowsOfMode(QStringLiteral("refuse_bank_row"), 'C');
    // By the time the credit row is refused, the party's debit row has already been written. The
    // save must therefore undo work done, not merely stop.
    DocumentHold hold = VoucherHold(kBankWithdrawal);
    EXPECT_THROW(SaveWorkingVoucher(gCompanyConn, kBankWithdrawal, e.voucherNo, me, &hold),
                 DbError);
    // The working line must survive too, so that the same voucher can be saved again after the
    // failure.
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl", "LedWork", "Paym"}), before);
}

TEST_F(BankVouchers, WithdrawalAndDepositWorkstationsSavingAtOnce) {
    // Half the workstations withdraw, half deposit, all from the shown numbers.
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const int vouchersEach = 5;
    // The number asked for withdrawals also serves the deposits, as both series are still at their
    // first number.
    const QString shown = NextVoucherNumber(gCompanyConn, kBankWithdrawal);
    const QString shownVno = ProposedLineNumber(gCompanyConn);
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), workers,
        [&](int w, const Db& c, const Db&) {
            // Even workers withdraw to RENT and odd ones deposit from CUS1, so the two series and
            // the shared line numbers are all drawn on at once.
            const VoucherKind& k = w % 2 == 0 ? kBankWithdrawal : kBankDeposit;
            const QString ws = QStringLiteral("WS-%1").arg(w);
            QString voucher = shown;
            QString vno = shownVno;
            for (int i = 0; i < vouchersEach; ++i) {
                VoucherLineEntry e;
                e.voucherNo = voucher;
                e.vno = vno;
                e.vdate = QDate(2024, 4, 20);
                e.bookCode = QStringLiteral("BANK1");
                e.partyCode = w % 2 == 0 ? QStringLiteral("RENT") : QStringLiteral("CUS1");
                e.amount = 100;
                e.refNo = QStringLiteral("CHQ%1").arg(i);
                const auto r = AddBankLine(c, k, e, ws);
                // A refusal is thrown instead of asserted, since this runs inside a worker; the
                // list of errors is checked after the run.
                if (const auto* no = std::get_if<VoucherRefusal>(&r)) throw AppError(no->text);
                // Save, then the next number is shown.
                DocumentHold hold = VoucherHold(k);
                // Workers start with the same shown numbers, so the save is where each voucher has
                // to get numbers of its own.
                SaveWorkingVoucher(c, k, voucher, ws, &hold);
                voucher = NextVoucherNumber(c, k);
                vno = ProposedLineNumber(c);
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // With eight workers this is 4 * 5 = 20 vouchers of each kind, with four it is 10.
    const int perKind = workers / 2 * vouchersEach;
    for (const char* vtype : {"Withdrawal", "Deposit"}) {
        SCOPED_TRACE(vtype);
        // The number of distinct vouchers together with the lowest and highest number shows a
        // series without gaps: 20 different numbers from AAD0000001 to AAD0000020.
        EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM LedTbl WHERE Vtype = ?", {vtype}),
                  perKind);
        EXPECT_EQ(NullText(value("SELECT MIN(Billno) FROM LedTbl WHERE Vtype = ?", {vtype})),
                  "AAD0000001");
        EXPECT_EQ(NullText(value("SELECT MAX(Billno) FROM LedTbl WHERE Vtype = ?", {vtype})),
                  QStringLiteral("AAD%1").arg(perKind, 7, 10, QLatin1Char('0')));
    }
    // Every line two rows of one voucher and kind, balanced, under a number of its own.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT VNO) FROM LedTbl"), 2 * perKind);
    // The inner query picks out the lines that break a rule, so the expected count is zero.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT VNO FROM LedTbl GROUP BY VNO HAVING COUNT(*) "
                    "<> 2 OR COUNT(DISTINCT Billno) <> 1 OR COUNT(DISTINCT Vtype) <> 1 OR "
                    "SUM(DrAmt) <> SUM(CrAmt)) x"),
              0);
    // Each voucher here was saved with one line, so more than two rows under a number would mean
    // that two workstations had shared it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Vtype, Billno FROM LedTbl GROUP BY Vtype, "
                    "Billno HAVING COUNT(*) <> 2) x"),
              0);
    // Line numbers run through both kinds: 2 * 20 vouchers end at V0000040.
    EXPECT_EQ(NullText(value("SELECT MAX(VNO) FROM LedTbl")),
              QStringLiteral("V%1").arg(2 * perKind, 7, 10, QLatin1Char('0')));
}

}  // namespace
