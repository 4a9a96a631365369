/*
 * Takes journal vouchers from their first working line to the stored ledger rows and back, against
 * a test database. Adding a line writes it to LedWork under the workstation's name and returns the
 * numbers that the next line must carry; the save then writes the voucher to LedTbl, where its
 * final numbers are checked. A stored voucher is opened with a hold, changed as a working copy and
 * saved with that same hold. Allocations against bills go the same way, waiting in Paym or Recv
 * under the computer's name until the save. The last test runs this cycle from several
 * workstations at once.
 */
#include "accounts/journal_voucher.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "common/prompts.h"
#include "table_rows.h"
#include "voucher_fixture.h"
#include "workstations.h"

using namespace acc;

namespace {

// The first line of a voucher comes from journalEntry and later ones from nextLine, fed with what
// addJournal returned. The readers below turn rows into text joined by bars, so one comparison
// covers a whole table.
struct JournalVouchers : VoucherFixture {
    void SetUp() override {
        VoucherFixture::SetUp();
        addBanksAndExpenses();
    }

    // A line as the screen shows it on a new voucher: the numbers proposed.
    static JournalLineEntry journalEntry(const char* acno, char side, double amount,
                                         const char* narration = "") {
        JournalLineEntry e;
        // Both numbers are proposals. The ones that count come back in AddedLine.
        e.voucherNo = NextVoucherNumber(gCompanyConn, kJournal);
        e.vno = ProposedLineNumber(gCompanyConn);
        e.vdate = QDate(2024, 4, 20);
        e.acno = QString::fromLatin1(acno);
        // An unknown code serves as its own name, so an entry can still be built for an account
        // that doesn't exist.
        e.acName = AccountNameOf(gCompanyConn, e.acno).value_or(e.acno);
        e.side = side;
        e.amount = amount;
        e.narration = QString::fromUtf8(narration);
        return e;
    }
    // The next line of the voucher a line was added to.
    static JournalLineEntry nextLine(const AddedLine& after, const char* acno, char side,
                                     double amount) {
        // Built like a first line, then both numbers are replaced by the returned ones. Fresh
        // proposals may have moved on, for example after another voucher was saved in between.
        JournalLineEntry e = journalEntry(acno, side, amount);
        e.voucherNo = after.voucherNo;
        e.vno = after.vno;
        return e;
    }
    // A refusal fails the test but yields an empty AddedLine, so the test goes on to its other
    // checks instead of throwing in std::get.
    AddedLine addJournal(const JournalLineEntry& e, const QString& computer = QString()) const {
        const auto r = AddJournalLine(gCompanyConn, e, computer.isEmpty() ? me : computer);
        if (const auto* no = std::get_if<VoucherRefusal>(&r))
            ADD_FAILURE() << "refused: " << no->text.toStdString();
        return std::get_if<AddedLine>(&r) ? std::get<AddedLine>(r) : AddedLine{};
    }
    // Save of the workstation's journal voucher shown under that number (a
    // stored one opened for change with hold, else a new one).
    SavedVoucher saveJournal(const QString& shown, DocumentHold* hold = nullptr) const {
        // A new voucher has no hold from an opening, so an unused one is supplied. After
        // openVoucher, the caller must pass the hold it got.
        DocumentHold fresh = VoucherHold(kJournal);
        return SaveWorkingVoucher(gCompanyConn, kJournal, shown, me, hold ? hold : &fresh);
    }
    // Reads the lines of TILL-1, the name under which the fixture's own workstation writes.
    static JournalLines workingLines(const QString& voucherNo) {
        return LoadJournalLines(gCompanyConn, voucherNo, QStringLiteral("TILL-1"));
    }
    // Folds text, title and focus into one string, and gives "added" on success, so an unexpected
    // success shows in the failure message.
    static QString journalRefusal(const std::variant<AddedLine, VoucherRefusal>& r) {
        const auto* no = std::get_if<VoucherRefusal>(&r);
        return no ? no->text + u'|' + no->title + u'|' + no->focus : QStringLiteral("added");
    }
    static QStringList journalRows() {
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
                 "SELECT Billno, VNO, Acno, Vmode, DrAmt, CrAmt, Narr1, SYN FROM LedTbl ORDER BY "
                 "id"))) {
            QStringList cells;
            // Columns 4 and 5 are the amounts. They are printed as plain numbers, so 100 reads as
            // "100" whatever type the database returns.
            for (int i = 0; i < r.size(); ++i)
                cells << (i == 4 || i == 5 ? QString::number(NullVal(r.at(i))) : NullText(r.at(i)));
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList allocations(const char* table) {
        QStringList out;
        // A table name can't be bound as a parameter, so it's put into the text. A stored row has
        // no computer and ends in a bare bar; a waiting one ends in the workstation's name.
        for (const QVariantList& r :
             gCompanyConn.rows(QStringLiteral("SELECT SRNo, Refno, ACNO, Billno, RECAMT, "
                                              "COALESCE(ComputerName, '') FROM %1 ORDER BY id")
                                   .arg(QString::fromLatin1(table)))) {
            QStringList cells;
            for (const QVariant& v : r) cells << NullText(v);
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList pendingOn(const char* acno, char side) {
        // The side of the line picks the kind of bill: a debit lists purchase bills, a credit
        // lists sale bills.
        QStringList out;
        for (const PendingBill& b : LoadPendingBills(gCompanyConn, acno, JournalBillSide(side)))
            out << b.billNo + u'=' + QString::number(b.bal);
        return out;
    }
};

}  // namespace

TEST_F(JournalVouchers, FirstLineIsOneRowOfItsOwnSide) {
    EXPECT_EQ(NextVoucherNumber(gCompanyConn, kJournal), "AAJ0000001");
    // The quote and the percent sign must come through the SQL and any text formatting unharmed.
    const AddedLine first = addJournal(journalEntry("DISC", 'D', 100, "O'Brien 100% off"));
    EXPECT_EQ(first.voucherNo, "AAJ0000001");
    EXPECT_EQ(first.vno, "V0000001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0) << "a working line until the save";
    EXPECT_EQ(saveJournal(first.voucherNo).voucherNo, "AAJ0000001");

    QStringList got;
    for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
             "SELECT VNO, Acno, Name, Vmode, BCode, Sts, DrAmt, CrAmt, Narr1, Vtype, Sacno, "
             "SAcName, Vdate, Refno, RefDate, Reco, VARIFYED, VID, Billno, SYN FROM LedTbl"))) {
        QStringList cells;
        for (int i = 0; i < r.size(); ++i) {
            // Columns 12 and 14 are dates, 6 and 7 amounts. Among the others a null is spelled
            // out, so the empty Sacno, SAcName and Refno are proved to be empty texts and not
            // nulls.
            if (i == 12 || i == 14)
                cells << SqlDate(StoredDate(r.at(i)));
            else if (i == 6 || i == 7)
                cells << QString::number(NullVal(r.at(i)));
            else
                cells << (r.at(i).isNull() ? QStringLiteral("<null>") : NullText(r.at(i)));
        }
        got << cells.join(u'|');
    }
    EXPECT_EQ(got, QStringList({"V0000001|DISC|DISCOUNT ALLOWED|D|JOUR|A|100|0|O'Brien 100% "
                                "off|Jounral|||2024-04-20||2024-04-20|N|N|0|AAJ0000001|0"}));

    // The numbers count on from the largest journal voucher.
    exec(
        "INSERT INTO LedTbl (VNO, Billno, Sts, Vtype) VALUES ('V0000009', 'AAJ0000041', 'A', "
        "'Jounral'), ('V0000010', 'AAJ0000077', 'S', 'Jounral'), ('V0000011', 'AAJ0000088', "
        "'A', 'Payment')");
    EXPECT_EQ(NextVoucherNumber(gCompanyConn, kJournal), "AAJ0000042");
}

TEST_F(JournalVouchers, LinesOfAVoucherShareItsNumbersAndAnAccountStandsOnce) {
    const AddedLine first = addJournal(journalEntry("DISC", 'D', 100));
    // A cash voucher saved between them takes a line number of its own.
    add(kCashPayment, entry(kCashPayment, "SUP1", 1500));

    JournalLines lines = workingLines(first.voucherNo);
    // With 100 in debit and nothing in credit, the line that would balance the voucher is
    // proposed: a credit of 100.
    const JournalProposal p = ProposeJournalLine(lines);
    EXPECT_EQ(p.side, 'C');
    EXPECT_EQ(p.amount, 100);
    EXPECT_FALSE(JournalAccountTaken(gCompanyConn, lines, "CUS1"));
    // The code matches despite its small letters and trailing space, so an account can't slip in
    // twice by being typed differently.
    const auto taken = JournalAccountTaken(gCompanyConn, lines, "disc ");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->text, "Invalid Account Selected !!");
    EXPECT_EQ(taken->title, CompanyTitle());
    EXPECT_EQ(taken->focus, "txtAccountName");

    const AddedLine second = addJournal(nextLine(first, "CUS1", 'C', 100));
    EXPECT_EQ(second.voucherNo, first.voucherNo);
    EXPECT_EQ(second.vno, first.vno);
    // Added again, the account is refused and nothing is written.
    const int before = count("SELECT COUNT(*) FROM LedWork");
    EXPECT_EQ(journalRefusal(AddJournalLine(gCompanyConn, nextLine(first, "DISC", 'D', 5), me)),
              "Invalid Account Selected !!|" + CompanyTitle() + "|txtAccountName");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedWork"), before);

    lines = workingLines(first.voucherNo);
    ASSERT_EQ(lines.items.size(), 2);
    EXPECT_EQ(lines.items[1].acno, "CUS1");
    EXPECT_EQ(lines.items[1].name, "CUSTOMER B");
    EXPECT_EQ(lines.items[1].crAmt, 100);
    EXPECT_EQ(lines.items[1].billNo, "AAJ0000001");
    EXPECT_EQ(lines.drTotal, 100);
    EXPECT_EQ(lines.crTotal, 100);
    // A voucher that has lines keeps their number whatever is passed in; one without lines yields
    // an empty text, not the number passed.
    EXPECT_EQ(JournalLineNumber(lines, "V0000099"), first.vno);
    EXPECT_EQ(JournalLineNumber(JournalLines{}, "V0000099"), "");
    // With the debit total at 0, the credit total is proposed as a debit.
    JournalLines credits;
    credits.crTotal = 40;
    EXPECT_EQ(ProposeJournalLine(credits).side, 'D');
    EXPECT_EQ(ProposeJournalLine(credits).amount, 40);

    // Saved, both rows share one line number of the ledger's, after the cash line's.
    saveJournal(first.voucherNo);
    // The voucher worked under V0000001, but the cash line was saved first and took that number.
    // The save therefore gives both journal rows V0000002, so a working line number must not be
    // relied on afterwards.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'AAJ0000001' AND VNO = "
                    "'V0000002'"),
              2);
}

TEST_F(JournalVouchers, BalanceLabelIsComputedNotStored) {
    // A false stored balance is planted; a label that read CurBal would show 999.
    exec("UPDATE Head SET CurBal = 999 WHERE Acno IN ('DISC', 'SUP1')");
    saveJournal(addJournal(journalEntry("DISC", 'D', 100)).voucherNo);
    EXPECT_EQ(*JournalBalanceLabel(gCompanyConn, "DISC"), "Cur Bal  : 100.00 Dr");
    add(kCashPayment, entry(kCashPayment, "SUP1", 1500));
    // The payment of 1500 debits the supplier, taking 5000 Cr down to 3500 Cr, and credits cash,
    // taking 10000 down to 8500.
    EXPECT_EQ(*JournalBalanceLabel(gCompanyConn, "SUP1"), "Cur Bal  : 3500.00 Cr");
    EXPECT_EQ(*JournalBalanceLabel(gCompanyConn, "CASH"), "Cur Bal  : 8500.00 Dr");
    // An unknown or empty code gives no label at all, as opposed to a balance of 0.
    EXPECT_FALSE(JournalBalanceLabel(gCompanyConn, "NOBODY"));
    EXPECT_FALSE(JournalBalanceLabel(gCompanyConn, ""));
    // The side is chosen after rounding: -0.004 becomes 0.00 and reads Dr, while -0.005 becomes
    // 0.01 Cr. As a double, 2.675 lies slightly below its written value, so simple rounding could
    // give 2.67 where 2.68 is wanted.
    const struct {
        double balance;
        const char* text;
    } cases[] = {{0, "Cur Bal  : 0.00 Dr"},
                 {-0.004, "Cur Bal  : 0.00 Dr"},
                 {-0.005, "Cur Bal  : 0.01 Cr"},
                 {2.675, "Cur Bal  : 2.68 Dr"},
                 {-1234.5, "Cur Bal  : 1234.50 Cr"}};
    for (const auto& c : cases) EXPECT_EQ(JournalBalanceText(c.balance), c.text) << c.balance;
}

TEST_F(JournalVouchers, RefusalsWriteNothing) {
    const QString t = kAppTitle;
    struct Refused {
        const char* acno;
        const char* name;
        double amount;
        QDate date;
        QString want;
    };
    const QDate d(2024, 4, 20);
    // Comparisons with NaN are false, so a test for an amount of zero or less would let it pass.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A blank name is refused even with a valid code beside it. An amount of 0.004 is above zero
    // but comes to 0.00 on the paisa, so it's refused like 0.
    for (const Refused& r : {
             Refused{"DISC", "  ", 100, d, "Invalid Account Name !!|" + t + "|txtAccountName"},
             Refused{"NOBODY", "NOBODY", 100, d,
                     "Invalid Account Name !!|" + t + "|txtAccountName"},
             Refused{"", "NOBODY", 100, d, "Invalid Account Name !!|" + t + "|txtAccountName"},
             Refused{"DISC", "DISCOUNT ALLOWED", 0, d, "Invalid Amount !!|" + t + "|txtAmount"},
             Refused{"DISC", "DISCOUNT ALLOWED", -5, d, "Invalid Amount !!|" + t + "|txtAmount"},
             Refused{"DISC", "DISCOUNT ALLOWED", 0.004, d, "Invalid Amount !!|" + t + "|txtAmount"},
             Refused{"DISC", "DISCOUNT ALLOWED", nan, d, "Invalid Amount !!|" + t + "|txtAmount"},
             Refused{"DISC", "DISCOUNT ALLOWED", 5, QDate(), "Invalid Date !!|" + t + "|aVdate"},
         }) {
        SCOPED_TRACE(r.want.toStdString());
        // Starts from a valid entry and then overwrites the fields under test.
        JournalLineEntry e = journalEntry("DISC", 'D', r.amount);
        e.acno = QString::fromLatin1(r.acno);
        e.acName = QString::fromLatin1(r.name);
        e.vdate = r.date;
        EXPECT_EQ(journalRefusal(AddJournalLine(gCompanyConn, e, me)), r.want);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedWork"), 0);

    // No year check; a name alone finds its account.
    JournalLineEntry e = journalEntry("", 'C', 25);
    // With no code given, the name finds the account despite its small letters, and the stored row
    // carries the account's own code and name.
    e.acName = QStringLiteral("rent");
    e.vdate = QDate(2025, 5, 1);
    saveJournal(addJournal(e).voucherNo);
    EXPECT_EQ(journalRows(), QStringList({"AAJ0000001|V0000001|RENT|C|0|25||0"}));
    EXPECT_EQ(NullText(value("SELECT Name FROM LedTbl")), "RENT");
}

TEST_F(JournalVouchers, UpdateRewritesOneRowByIdAndMarksItUnsynced) {
    const AddedLine first = addJournal(journalEntry("DISC", 'D', 100, "first"));
    addJournal(nextLine(first, "CUS1", 'C', 100));
    saveJournal(first.voucherNo);
    add(kCashPayment, entry(kCashPayment, "SUP1", 70));
    // Marks the stored rows as synced, so a 0 after the save shows which row was rewritten.
    exec("UPDATE LedTbl SET SYN = 1");
    // Opened for change: the copy's rows are rewritten, the ledger at the save.
    DocumentHold hold = openVoucher(kJournal, first.voucherNo, me);
    // Noted after the opening, to show that changing a working row leaves the ledger alone until
    // the save.
    const QStringList stored = journalRows();
    const JournalLines lines = workingLines(first.voucherNo);
    const qint64 disc = lines.items[0].id;

    // The function returns a refusal, so an empty result means there was none.
    EXPECT_FALSE(
        UpdateJournalLine(gCompanyConn, disc, QDate(2024, 4, 22), "changed", 'D', 150, me));
    EXPECT_EQ(journalRows(), stored);
    EXPECT_EQ(workingLines(first.voucherNo).drTotal, 150);
    saveJournal(first.voucherNo, &hold);
    const QStringList afterDebit = journalRows();
    EXPECT_EQ(afterDebit[0], "AAJ0000001|V0000001|DISC|D|150|0|changed|0");
    // The untouched credit line keeps its SYN of 1; the save must not mark it as changed.
    EXPECT_EQ(afterDebit[1], "AAJ0000001|V0000001|CUS1|C|0|100||1");
    EXPECT_EQ(SqlDate(StoredDate(value("SELECT Vdate FROM LedTbl WHERE Acno = 'DISC'"))),
              "2024-04-22");
    // The other side: the amount moves, account and VMode stay.
    hold = openVoucher(kJournal, first.voucherNo, me);
    // The voucher was opened anew, so the row's id is read from the new working copy and not
    // reused from the last one.
    const qint64 again = workingLines(first.voucherNo).items[0].id;
    EXPECT_FALSE(UpdateJournalLine(gCompanyConn, again, today, "changed", 'C', 40, me));
    saveJournal(first.voucherNo, &hold);
    // The row still says D although its 40 now stands in CrAmt, so code that reads Vmode alone
    // would take the wrong side.
    EXPECT_EQ(journalRows()[0], "AAJ0000001|V0000001|DISC|D|0|40|changed|0");

    // Refused, or another workstation's row: nothing changes.
    hold = openVoucher(kJournal, first.voucherNo, me);
    const qint64 row = workingLines(first.voucherNo).items[0].id;
    // The whole working table is compared, so a change to any other row would be seen too.
    const QStringList before = TableRows(gCompanyConn, {"LedWork"});
    EXPECT_EQ(UpdateJournalLine(gCompanyConn, row, today, "x", 'D', 0, me)->text,
              "Invalid Amount !!");
    EXPECT_EQ(UpdateJournalLine(gCompanyConn, row, QDate(), "x", 'D', 5, me)->text,
              "Invalid Date !!");
    // Another workstation's row is left alone without a refusal. An empty result therefore doesn't
    // prove that something was written.
    EXPECT_FALSE(UpdateJournalLine(gCompanyConn, row, today, "x", 'D', 5, "TILL-2"));
    EXPECT_EQ(TableRows(gCompanyConn, {"LedWork"}), before);
}

TEST_F(JournalVouchers, SaveComparesTheTotalsOnThePaisa) {
    JournalLines lines;
    EXPECT_FALSE(JournalSaveRefusal(lines)) << "an empty voucher balances";
    const struct {
        // In doubles 0.1 + 0.2 isn't quite 0.3, yet on the paisa both are 0.30. In the same way
        // 100.004 equals 100.00, while 99.99 is a whole paisa short.
        double dr, cr;
        bool balanced;
    } cases[] = {
        {100, 99.99, false}, {100, 100, true}, {0.1 + 0.2, 0.3, true}, {100.004, 100, true}};
    for (const auto& c : cases) {
        lines.drTotal = c.dr;
        lines.crTotal = c.cr;
        const auto no = JournalSaveRefusal(lines);
        EXPECT_EQ(!no, c.balanced) << c.dr << " " << c.cr;
        if (no) {
            EXPECT_EQ(no->text, "Debit and Credit Amount not match, Please check your entry !!");
            EXPECT_EQ(no->title, CompanyTitle());
        }
    }
    // The totals as loaded, on the paisa.
    const AddedLine first = addJournal(journalEntry("DISC", 'D', 100));
    addJournal(nextLine(first, "CUS1", 'C', 99.99));
    EXPECT_TRUE(JournalSaveRefusal(workingLines(first.voucherNo)));
    // The missing 0.01 goes to a third account, as CUS1 already stands in the voucher. 99.99 +
    // 0.01 then meets the debit of 100.
    addJournal(nextLine(first, "RENT", 'C', 0.01));
    EXPECT_FALSE(JournalSaveRefusal(workingLines(first.voucherNo)));
}

TEST_F(JournalVouchers, AllocationsFollowTheSideOfTheLine) {
    // P4 is the cash purchase and must stay off the pending list. P1 and P3 write their credit
    // type differently, and both must be found.
    exec(
        "INSERT INTO Pur (Billno, SR, Vdate, Acno, Acname, Bamt, Pamt_Type) VALUES "
        "('P1', 'P', '2024-04-02', 'SUP1', 'SUPPLIER A', 300, 'Credit'), "
        "('P3', 'P', '2024-04-06', 'SUP1', 'SUPPLIER A', 400, 'C'), "
        "('P4', 'P', '2024-04-07', 'SUP1', 'SUPPLIER A', 900, 'Cash')");
    // OB2 belongs to the customer but is of entry type P, so a credit line to CUS1 must not be
    // offered it.
    exec(
        "INSERT INTO LBill (Billno, Vdate, Acno, Acname, Bamt, EntryType) VALUES "
        "('OB1', '2024-03-31', 'SUP1', 'SUPPLIER A', 250, 'P'), "
        "('OB2', '2024-03-31', 'CUS1', 'CUSTOMER B', 150, 'P'), "
        "('SB1', '2024-03-30', 'CUS1', 'CUSTOMER B', 100, 'S')");
    exec(
        "INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt, CREDTAMT) VALUES "
        "('S1', 'S', '2024-04-03', 'CUS1', 'CUSTOMER B', 1000, 400)");
    EXPECT_EQ(pendingOn("SUP1", 'D'), QStringList({"OB1=250", "P1=300", "P3=400"}));
    // S1 is a bill of 1000 with 400 on credit, and just the 400 is pending.
    EXPECT_EQ(pendingOn("CUS1", 'C'), QStringList({"SB1=100", "S1=400"}));

    // A debit line of 500 to SUP1: 600 typed records 500, then nothing is left.
    JournalLineEntry e = journalEntry("SUP1", 'D', 500);
    // The allocation carries the numbers and the amount of a line that hasn't been added yet; the
    // line follows once its bills are chosen.
    AllocationLine line{e.voucherNo, e.vno, today, "SUP1", "SUPPLIER A", 500, false};
    // The amount recorded is the least of the sum typed, the bill's balance and what is left of
    // the line: 600, 400 and 500 give 400.
    auto a = AddAllocation(gCompanyConn, BillSide::Purchase, line, me, "P3", 600);
    ASSERT_TRUE(std::holds_alternative<double>(a));
    EXPECT_EQ(std::get<double>(a), 400);
    // 500 - 400 leaves 100 of the line, less than the 300 due on P1, so 100 is recorded.
    a = AddAllocation(gCompanyConn, BillSide::Purchase, line, me, "P1", 600);
    EXPECT_EQ(std::get<double>(a), 100);
    // Nothing of the line is left, so even 50 on an open bill is refused instead of being recorded
    // as 0.
    a = AddAllocation(gCompanyConn, BillSide::Purchase, line, me, "OB1", 50);
    ASSERT_TRUE(std::holds_alternative<VoucherRefusal>(a));
    EXPECT_EQ(std::get<VoucherRefusal>(a).text, "No. amount for adjustment!!");
    const AddedLine debit = addJournal(e);
    EXPECT_EQ(allocations("Paym"), QStringList({"AAJ0000001|V0000001|SUP1|P3|400|TILL-1",
                                                "AAJ0000001|V0000001|SUP1|P1|100|TILL-1"}));

    // The credit line to CUS1 of the same voucher: sale side only, in Recv.
    JournalLineEntry c = nextLine(debit, "CUS1", 'C', 500);
    AllocationLine credit{c.voucherNo, c.vno, today, "CUS1", "CUSTOMER B", 500, false};
    EXPECT_EQ(std::get<VoucherRefusal>(
                  AddAllocation(gCompanyConn, BillSide::Sale, credit, me, "OB2", 100))
                  .text,
              "Invalid Billno !!");
    // The line has 500 to give, but the credit part of S1 stops it at 400.
    EXPECT_EQ(std::get<double>(AddAllocation(gCompanyConn, BillSide::Sale, credit, me, "S1", 500)),
              400);
    addJournal(c);
    saveJournal(debit.voucherNo);
    // The save clears the computer name, which turns waiting allocations into stored ones.
    EXPECT_EQ(allocations("Paym"), QStringList({"AAJ0000001|V0000001|SUP1|P3|400|",
                                                "AAJ0000001|V0000001|SUP1|P1|100|"}));
    EXPECT_EQ(allocations("Recv"), QStringList({"AAJ0000001|V0000001|CUS1|S1|400|"}));

    // Opened for change, removing the debit line takes its copied Paym rows
    // and leaves the credit line's; the stored ones go at the save.
    DocumentHold hold = openVoucher(kJournal, debit.voucherNo, me);
    const JournalLines lines = workingLines(debit.voucherNo);
    ASSERT_EQ(lines.items.size(), 2);
    // The second call finds the row already gone and says so by returning false.
    EXPECT_TRUE(DeleteJournalLine(gCompanyConn, lines.items[0].id, me));
    EXPECT_FALSE(DeleteJournalLine(gCompanyConn, lines.items[0].id, me));
    // Rows without a computer name are the stored ones; both are still there, since just the
    // copies were removed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE ComputerName IS NULL"), 2);
    saveJournal(debit.voucherNo, &hold);
    EXPECT_EQ(allocations("Paym"), QStringList());
    EXPECT_EQ(allocations("Recv"), QStringList({"AAJ0000001|V0000001|CUS1|S1|400|"}));
    // The whole voucher removed: the credit line's Recv rows go too.
    hold = openVoucher(kJournal, debit.voucherNo, me);
    EXPECT_EQ(RunAction(gCompanyConn,
                        [&](UnitOfWork&) {
                            return RemoveVoucherRows(gCompanyConn, kJournal, debit.voucherNo,
                                                     debit.vno, me);
                        }),
              1);
    // Saving an opened voucher that has no working lines left deletes the stored one, and the
    // result reports it.
    EXPECT_TRUE(saveJournal(debit.voucherNo, &hold).deleted);
    EXPECT_EQ(allocations("Recv"), QStringList());
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);
}

TEST_F(JournalVouchers, WaitingAllocationsOfBothSidesAreDropped) {
    exec(
        "INSERT INTO Pur (Billno, SR, Vdate, Acno, Acname, Bamt, Pamt_Type) VALUES "
        "('P1', 'P', '2024-04-02', 'SUP1', 'SUPPLIER A', 300, 'Credit')");
    exec(
        "INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt, CREDTAMT) VALUES "
        "('S1', 'S', '2024-04-03', 'CUS1', 'CUSTOMER B', 1000, 400)");
    const QString shown = NextVoucherNumber(gCompanyConn, kJournal);
    // These allocations are recorded without any voucher line being added, as when staff pick
    // bills and then give up the entry.
    AllocationLine sup{shown, "V0000001", today, "SUP1", "SUPPLIER A", 50, false};
    AllocationLine cus{shown, "V0000001", today, "CUS1", "CUSTOMER B", 50, false};
    AddAllocation(gCompanyConn, BillSide::Purchase, sup, me, "P1", 50);
    AddAllocation(gCompanyConn, BillSide::Sale, cus, me, "S1", 50);
    // Another workstation waits under the same voucher and line number. The drop must go by
    // computer name too, or it would take this row as well.
    AddAllocation(gCompanyConn, BillSide::Sale, cus, QStringLiteral("TILL-2"), "S1", 50);
    DropWorkingVoucher(gCompanyConn, kJournal, shown, me);
    EXPECT_EQ(allocations("Paym"), QStringList());
    EXPECT_EQ(allocations("Recv"), QStringList({"AAJ0000001|V0000001|CUS1|S1|50|TILL-2"}));
}

TEST_F(JournalVouchers, WorkstationsEnteringVouchersAtOnce) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    // Every workstation starts from the same shown numbers.
    const QString shownVoucher = NextVoucherNumber(gCompanyConn, kJournal);
    const QString shownVno = ProposedLineNumber(gCompanyConn);
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), workers,
        [&](int w, const Db& c, const Db&) {
            const QString ws = QStringLiteral("WS-%1").arg(w);
            QString voucher = shownVoucher;
            QString vno = shownVno;
            for (int i = 0; i < 5; ++i) {
                for (const auto& [acno, side] : {std::pair{"DISC", 'D'}, std::pair{"CUS1", 'C'}}) {
                    JournalLineEntry e;
                    e.voucherNo = voucher;
                    e.vno = vno;
                    e.vdate = today;
                    e.acno = QString::fromLatin1(acno);
                    // The code is given as the name. Next to a valid code, a name that differs
                    // from the account's own is accepted.
                    e.acName = e.acno;
                    e.side = side;
                    e.amount = 100;
                    const auto r = AddJournalLine(c, e, ws);
                    // Thrown, so that a refusal inside a workstation reaches the list of errors
                    // asserted empty below.
                    if (const auto* no = std::get_if<VoucherRefusal>(&r)) throw AppError(no->text);
                    // The returned numbers are carried into the credit line; without them the two
                    // halves could end up in different vouchers.
                    voucher = std::get<AddedLine>(r).voucherNo;
                    vno = std::get<AddedLine>(r).vno;
                }
                // Save: the totals checked, the voucher written, the next number shown.
                if (JournalSaveRefusal(LoadJournalLines(c, voucher, ws)))
                    throw AppError(QStringLiteral("unbalanced ") + voucher);
                DocumentHold hold = VoucherHold(kJournal);
                SaveWorkingVoucher(c, kJournal, voucher, ws, &hold);
                // Other workstations may be shown this same number; it isn't reserved by being
                // read.
                voucher = NextVoucherNumber(c, kJournal);
                vno = ProposedLineNumber(c);
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const int vouchers = 5 * workers;
    // Together with the smallest and largest number below, this shows there are no gaps: 8
    // workstations make 40 vouchers, from AAJ0000001 to AAJ0000040.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM LedTbl"), vouchers);
    EXPECT_EQ(NullText(value("SELECT MIN(Billno) FROM LedTbl")), "AAJ0000001");
    EXPECT_EQ(NullText(value("SELECT MAX(Billno) FROM LedTbl")),
              QStringLiteral("AAJ%1").arg(vouchers, 7, 10, QLatin1Char('0')));
    // Each voucher: two rows under one line number of its own, balanced.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM LedTbl GROUP BY Billno HAVING "
                    "COUNT(*) <> 2 OR COUNT(DISTINCT VNO) <> 1 OR SUM(DrAmt) <> 100 OR "
                    "SUM(CrAmt) <> 100) x"),
              0);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT VNO) FROM LedTbl"), vouchers);
    // The converse of the check above: no line number is shared by two vouchers. Equal totals
    // alone wouldn't prove that.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT VNO FROM LedTbl GROUP BY VNO HAVING "
                    "COUNT(DISTINCT Billno) <> 1) x"),
              0);
}
