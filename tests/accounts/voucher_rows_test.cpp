/*
 * Follows voucher lines from a typed entry to the ledger and back. AddVoucherLine checks an entry
 * and keeps it among the workstation's working rows; SaveWorkingVoucher then posts the voucher to
 * LedTbl, two rows for each line, and clears the working rows. A stored voucher is first opened as
 * a working copy, so updates and deletes reach the ledger and the allocations only at the next
 * save, and a save that fails must leave all tables as they were. Around that path the tests pin
 * down numbering, balances, slips, the search for accounts and the warning about cash below zero.
 */
#include <cmath>
#include <limits>
#include <optional>

#include "common/prompts.h"
#include "printing/text_documents.h"
#include "table_rows.h"
#include "voucher_fixture.h"

using namespace acc;

using CashVouchers = VoucherFixture;

// A series is told apart by more than its prefix: deposits and withdrawals both number as AAD but
// count separately by kind. With no rows at all, each series starts at 1.
TEST_F(CashVouchers, NumbersFollowTheirOwnSeries) {
    EXPECT_EQ(NextVoucherNumber(gCompanyConn, kCashPayment), "AAP0000001");
    EXPECT_EQ(NextVoucherNumber(gCompanyConn, kCashReceipt), "AAR0000001");
    EXPECT_EQ(NextVoucherNumber(gCompanyConn, kJournal), "AAJ0000001");
    EXPECT_EQ(ProposedVno(gCompanyConn), "V0000001");

    // Posted bills share the line series; a deposit does not count as a withdrawal.
    exec(
        "INSERT INTO LedTbl (VNO, Billno, Sts, Vtype) VALUES ('V0000041', 'S000000001', 'S', "
        "'SALE'), ('V0000007', 'AAP0000009', 'A', 'Payment'), ('V0000008', 'AAD0000004', 'A', "
        "'Deposit'), ('V0000009', 'AAP0000031', 'S', 'Payment')");
    // The highest payment with status A is AAP0000009. AAP0000031 has status S and does not count,
    // or the answer would be AAP0000032.
    EXPECT_EQ(NextVoucherNumber(gCompanyConn, kCashPayment), "AAP0000010");
    EXPECT_EQ(NextVoucherNumber(gCompanyConn, kBankDeposit), "AAD0000005");
    EXPECT_EQ(NextVoucherNumber(gCompanyConn, kBankWithdrawal), "AAD0000001");
    // Line numbers run over all rows whatever their status, so the posted sale's V0000041 is the
    // one to follow.
    EXPECT_EQ(ProposedVno(gCompanyConn), "V0000042");

    // A full series is an error, and a voucher saved under it is not written.
    exec(
        "INSERT INTO LedTbl (VNO, Billno, Sts, Vtype) VALUES ('V0000050', 'AAR9999999', 'A', "
        "'Received')");
    // AAR9999999 uses up the seven digits, and the next number must not grow an eighth or start
    // again at 1.
    EXPECT_THROW(NextVoucherNumber(gCompanyConn, kCashReceipt), AppError);
    VoucherLineEntry e = entry(kCashPayment, "CUS1", 10);
    // This number is put into the ledger just below, as if another voucher had taken it meanwhile.
    // The save can't use it, and the series has no number left after AAR9999999.
    e.voucherNo = QStringLiteral("AAR9999998");
    exec(
        "INSERT INTO LedTbl (VNO, Billno, Sts, Vtype) VALUES ('V0000051', 'AAR9999998', 'A', "
        "'Received')");
    const QStringList before = TableRows(gCompanyConn, {"LedTbl"});
    // Adding the line still succeeds, since it writes working rows only; the full series stops the
    // voucher at the save.
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddVoucherLine(gCompanyConn, kCashReceipt, e, me)));
    DocumentHold fresh = VoucherHold(kCashReceipt);
    EXPECT_THROW(SaveWorkingVoucher(gCompanyConn, kCashReceipt, e.voucherNo, me, &fresh), AppError);
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl"}), before);
}

// Checks the stored rows cell by cell, then the balances they lead to.
TEST_F(CashVouchers, PaymentAndReceiptRowsColumnByColumn) {
    VoucherLineEntry payment = entry(kCashPayment, "SUP1", 1500);
    payment.partyName = QStringLiteral("supplier");  // the names are the accounts' own
    payment.bookName = QStringLiteral("cash");
    const auto pay = add(kCashPayment, payment);
    EXPECT_EQ(pay.voucherNo, "AAP0000001");
    EXPECT_EQ(pay.vno, "V0000001");
    EXPECT_TRUE(pay.shownVoucherNo.isEmpty());
    const auto rec = add(kCashReceipt, entry(kCashReceipt, "CUS1", 800));
    EXPECT_EQ(rec.voucherNo, "AAR0000001");
    EXPECT_EQ(rec.vno, "V0000002");

    QStringList got;
    for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
             "SELECT VNO, Billno, Acno, Name, Vmode, BCode, Sts, DrAmt, CrAmt, Narr1, Refno, "
             "RefDate, Vdate, Vtype, Sacno, SAcName, Reco, VARIFYED, VID, SYN, FREZ, TallyIndex "
             "FROM LedTbl ORDER BY id"))) {
        QStringList cells;
        for (int i = 0; i < r.size(); ++i) {
            const QVariant& v = r.at(i);
            // Places in the SELECT above: 11 and 12 are RefDate and Vdate, 7 and 8 are DrAmt and
            // CrAmt. They are turned to text by value, so the comparison does not hang on how the
            // driver hands them over. A column put in before them shifts these numbers.
            if (i == 11 || i == 12)
                cells << SqlDate(StoredDate(v));
            else if (i == 7 || i == 8)
                cells << QString::number(NullVal(v));
            else
                cells << (v.isNull() ? QStringLiteral("<null>") : NullText(v));
        }
        got << cells.join(u'|');
    }
    // The two rows of a line mirror each other: Acno of one is Sacno of the other, and the amount
    // changes sides. A payment credits the cash book and a receipt debits it, while BCode names
    // the book on both rows.
    const QStringList want{
        "V0000001|AAP0000001|CASH|CASH IN HAND|C|CASH|A|0|1500||"
        "|2024-04-20|2024-04-20|Payment|SUP1|SUPPLIER A|N|N|0|0|0|<null>",
        "V0000001|AAP0000001|SUP1|SUPPLIER A|D|CASH|A|1500|0||"
        "|2024-04-20|2024-04-20|Payment|CASH|CASH IN HAND|N|N|0|0|0|<null>",
        "V0000002|AAR0000001|CASH|CASH IN HAND|D|CASH|A|800|0||"
        "|2024-04-20|2024-04-20|Received|CUS1|CUSTOMER B|N|N|0|0|0|<null>",
        "V0000002|AAR0000001|CUS1|CUSTOMER B|C|CASH|A|0|800||"
        "|2024-04-20|2024-04-20|Received|CASH|CASH IN HAND|N|N|0|0|0|<null>",
    };
    EXPECT_EQ(got, want);

    // Balances: one sign, the side.
    EXPECT_EQ(BalanceText(*AccountBalance(gCompanyConn, "CASH")), "9300 Dr");
    // Cash starts at 10000, and 10000 - 1500 + 800 gives 9300 Dr. The payment brings SUP1 from
    // 5000 Cr to 3500 Cr, and the receipt brings CUS1 from 3000 Dr to 2200 Dr.
    EXPECT_EQ(BalanceText(*AccountBalance(gCompanyConn, "SUP1")), "3500 Cr");
    // Letter case and a trailing blank in the code make no difference.
    EXPECT_EQ(BalanceText(*AccountBalance(gCompanyConn, "cus1 ")), "2200 Dr");
    EXPECT_EQ(BalanceText(*AccountBalanceByName(gCompanyConn, "CUSTOMER B")), "2200 Dr");
    // Both vouchers are dated 20/04, so the balance up to the day before is the opening amount
    // alone.
    EXPECT_EQ(*AccountBalanceUpTo(gCompanyConn, "CASH", QDate(2024, 4, 19)), 10000);
    // An unknown account gives no balance at all, which a caller can tell from a balance of zero.
    EXPECT_FALSE(AccountBalance(gCompanyConn, "NOBODY"));
}

TEST_F(CashVouchers, BalanceRuleAndTexts) {
    // Opening Dr 100, rows D 50 and C 400 (a Null amount counts as 0, whatever the mode).
    exec("INSERT INTO Head (Acno, AcName, Dr) VALUES ('EXP1', 'SHOP EXPENSES', 100)");
    exec(
        "INSERT INTO LedTbl (Acno, Vdate, Vmode, DrAmt, CrAmt, Sts) VALUES "
        "('EXP1', '2024-04-10', 'D', 50, NULL, 'A'), ('EXP1', '2024-04-25', 'D', NULL, 400, 'S')");
    // 100 + 50 - 400 = -250. The row with status S counts like the other.
    EXPECT_EQ(BalanceText(*AccountBalance(gCompanyConn, "EXP1")), "250 Cr");
    // The row of 25/04 lies after the date asked for, which leaves 100 + 50.
    EXPECT_EQ(*AccountBalanceUpTo(gCompanyConn, "EXP1", QDate(2024, 4, 20)), 150);
    // A credit balance shows its side, never a minus as well.
    const struct {
        double balance;
        const char* text;
        const char* money;
    } cases[] = {{1234.5, "1234.5 Dr", "1234.50 Dr"}, {0, "0 Dr", "0.00 Dr"},
                 {-0.004, "0 Dr", "0.00 Dr"},         {-0.005, "0.01 Cr", "0.01 Cr"},
                 {2.675, "2.68 Dr", "2.68 Dr"},       {-11877, "11877 Cr", "11877.00 Cr"}};
    // The balance is rounded to the paisa before its side is chosen: -0.004 becomes 0 and shows
    // Dr, while -0.005 rounds away from zero to 0.01 Cr. 2.675 has no exact binary form and lies a
    // little below, yet must still give 2.68.
    for (const auto& c : cases) {
        EXPECT_EQ(BalanceText(c.balance), c.text) << c.balance;
        EXPECT_EQ(MoneyBalanceText(c.balance), c.money) << c.balance;
    }
}

TEST_F(CashVouchers, TwoLinesTheirTotalAndTheirRewrite) {
    // Two lines typed into a voucher shown as AAP0000012: working rows only,
    // each with its own line number, until the save takes that number.
    VoucherLineEntry e = entry(kCashPayment, "SUP1", 500, "first");
    // The voucher number is the one shown on the screen. It leaves a gap in an empty series, and
    // the save keeps it because nobody else has taken it.
    e.voucherNo = QStringLiteral("AAP0000012");
    const auto r1 = AddVoucherLine(gCompanyConn, kCashPayment, e, me);
    ASSERT_TRUE(std::holds_alternative<AddedLine>(r1));
    EXPECT_EQ(std::get<AddedLine>(r1).vno, "V0000001");
    e = entry(kCashPayment, "SUP2", 250, "second");
    e.voucherNo = QStringLiteral("AAP0000012");
    // The first line is not in the ledger yet, so a proposal made from the ledger alone would give
    // V0000001 twice.
    e.vno = ProposedLineNumber(gCompanyConn);
    EXPECT_EQ(e.vno, "V0000002") << "working lines count in the proposal";
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddVoucherLine(gCompanyConn, kCashPayment, e, me)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);

    // Working rows belong to a workstation. The same voucher number read for TILL-2 below must
    // show nothing.
    VoucherLines lines = LoadVoucherLines(gCompanyConn, kCashPayment, "AAP0000012", me);
    ASSERT_EQ(lines.items.size(), 2);
    EXPECT_EQ(lines.items[0].acno, "SUP1");
    EXPECT_EQ(lines.items[0].name, "SUPPLIER A");
    EXPECT_EQ(lines.items[0].amount, 500);
    EXPECT_EQ(lines.items[0].narration, "first");
    EXPECT_EQ(lines.items[0].vno, "V0000001");
    EXPECT_EQ(lines.items[0].vdate, today);
    EXPECT_EQ(lines.items[1].acno, "SUP2");
    EXPECT_EQ(lines.bookCode, "CASH");
    EXPECT_EQ(lines.bookName, "CASH IN HAND");
    // The heading of the amount column carries the total: 500 + 250 on the credit side, the side
    // on which a payment posts the cash book.
    EXPECT_EQ(lines.totalColumn, 3);
    EXPECT_EQ(lines.totalHeading, "750 Cr");
    EXPECT_TRUE(
        LoadVoucherLines(gCompanyConn, kCashPayment, "AAP0000012", "TILL-2").items.isEmpty())
        << "another workstation's";

    DocumentHold hold = VoucherHold(kCashPayment);
    const auto saved = save(kCashPayment, "AAP0000012", me, hold);
    EXPECT_EQ(saved.voucherNo, "AAP0000012");
    // Two lines of two rows each, all under one voucher number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'AAP0000012'"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedWork"), 0);

    // Save shows the next number and an empty list.
    const QString next = NextVoucherNumber(gCompanyConn, kCashPayment);
    EXPECT_EQ(next, "AAP0000013");
    const VoucherLines empty = LoadVoucherLines(gCompanyConn, kCashPayment, next, me);
    EXPECT_TRUE(empty.items.isEmpty());
    // With no lines a payment's heading falls back to its plain text; for a receipt, further down,
    // the plain text is empty.
    EXPECT_EQ(empty.totalHeading, "Cr Amt");

    // The receipt's total stands in its third heading.
    VoucherLineEntry r = entry(kCashReceipt, "CUS1", 500);
    AddVoucherLine(gCompanyConn, kCashReceipt, r, me);
    r = entry(kCashReceipt, "CUS2", 250);
    // Sets a line number by hand, so that this line stands beside the first receipt line.
    r.vno = QStringLiteral("V0000004");
    AddVoucherLine(gCompanyConn, kCashReceipt, r, me);
    lines = LoadVoucherLines(gCompanyConn, kCashReceipt, "AAR0000001", me);
    EXPECT_EQ(lines.items.size(), 2);
    EXPECT_EQ(lines.totalColumn, 2);
    EXPECT_EQ(lines.totalHeading, "750 Dr");
    EXPECT_EQ(LoadVoucherLines(gCompanyConn, kCashReceipt, "AAR0000002", me).totalHeading, "");

    // Update of the 500 line to 650 on the voucher opened for change:
    // amounts and SYN change, the accounts never; the ledger only at the save.
    exec("UPDATE LedTbl SET SYN = 1");
    // Fills the working rows with a copy of the stored voucher; the update below changes that
    // copy.
    hold = openVoucher(kCashPayment, "AAP0000012", me);
    VoucherLineEntry u;
    u.voucherNo = QStringLiteral("AAP0000012");
    u.vno = QStringLiteral("V0000001");
    u.vdate = QDate(2024, 4, 21);
    u.bookCode = QStringLiteral("CASH");
    u.partyCode = QStringLiteral("SUP2");  // other text in the disabled boxes
    u.partyName = QStringLiteral("SOMEONE ELSE");
    u.amount = 650;
    u.narration = QStringLiteral("changed");
    const QStringList stored = TableRows(gCompanyConn, {"LedTbl"});
    // The return value is a refusal, so an empty one means that the line was changed.
    EXPECT_FALSE(UpdateVoucherLine(gCompanyConn, kCashPayment, u, me));
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl"}), stored);
    // 650 + 250: the working copy already shows the new amount while the ledger still holds the
    // old one.
    EXPECT_EQ(LoadVoucherLines(gCompanyConn, kCashPayment, "AAP0000012", me).totalHeading,
              "900 Cr");
    save(kCashPayment, "AAP0000012", me, hold);
    QStringList rows;
    for (const QVariantList& x :
         gCompanyConn.rows(QStringLiteral("SELECT Acno, Name, Sacno, DrAmt, CrAmt, Narr1, SYN, "
                                          "Vdate FROM LedTbl WHERE VNO = 'V0000001' ORDER BY id")))
        rows << QStringList{NullText(x[0]),
                            NullText(x[1]),
                            NullText(x[2]),
                            QString::number(NullVal(x[3])),
                            QString::number(NullVal(x[4])),
                            NullText(x[5]),
                            NullText(x[6]),
                            SqlDate(StoredDate(x[7]))}
                    .join(u'|');
    // Both rows take the new amount, narration and date. SUP2 and the other name typed into the
    // entry have no effect: a line keeps the accounts it was stored with.
    EXPECT_EQ(rows, (QStringList{"CASH|CASH IN HAND|SUP1|0|650|changed|0|2024-04-21",
                                 "SUP1|SUPPLIER A|CASH|650|0|changed|0|2024-04-21"}));
    // Saving the whole voucher again must leave the two rows of the 250 line as they were, with
    // SYN still 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE SYN = 1"), 2) << "other lines untouched";

    // The amount is checked on a rewrite just as on a new line.
    u.amount = 0;
    const auto no = UpdateVoucherLine(gCompanyConn, kCashPayment, u, me);
    ASSERT_TRUE(no);
    EXPECT_EQ(no->text, "Invalid Amount !! ");
}

TEST_F(CashVouchers, ChecksRefuseInOrderAndWriteNothing) {
    // Comparisons with NaN are false, so a check written only as amount <= 0 would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* book;
        const char* party;
        double amount;
        QDate date;
        const char* text;
        QString title;
        const char* focus;
    };
    const QDate day{2024, 4, 20};
    // The order of the checks shows where an entry has two faults: book and party are the same and
    // the amount is 0, and the account is what gets refused. "cash" against CASH counts as the
    // same account. 0.004 is above zero but rounds to 0.00, so it is no amount. Each refusal names
    // the box that gets the focus.
    const Case cases[] = {
        {"SUP1", "SUP1", 100, day, "Invalid Account !!", kAppTitle, "txtAccountName"},
        {"CASH", "cash", 0, day, "Invalid Account !!", kAppTitle, "txtAccountName"},
        {"CASH", "NOBODY", 100, day, "Account not exist in Recordset ", CompanyTitle(),
         "txtAccountName"},
        {"CASH", "", 100, day, "Account not exist in Recordset ", CompanyTitle(), "txtAccountName"},
        {"CASH", "SUP1", 0, day, "Invalid Amount !! ", CompanyTitle(), "txtAmount"},
        {"CASH", "SUP1", -5, day, "Invalid Amount !! ", CompanyTitle(), "txtAmount"},
        {"CASH", "SUP1", nan, day, "Invalid Amount !! ", CompanyTitle(), "txtAmount"},
        {"CASH", "SUP1", 0.004, day, "Invalid Amount !! ", CompanyTitle(), "txtAmount"},
        {"CASH", "SUP1", 100, QDate(2025, 4, 1),
         "Invalid Date !! Valid Date Between ( 01/04/2024 To 31/03/2025)", kAppTitle, "aVdate"},
        {"CASH", "SUP1", 100, QDate(), "Invalid Date !!", kAppTitle, "aVdate"},
    };
    for (const Case& c : cases) {
        VoucherLineEntry e = entry(kCashPayment, QString::fromUtf8(c.party), c.amount);
        e.bookCode = QString::fromUtf8(c.book);
        e.vdate = c.date;
        const auto r = AddVoucherLine(gCompanyConn, kCashPayment, e, me);
        // Gives null when the line was accepted, so the assertion stops the test before the
        // refusal is read.
        const auto* no = std::get_if<VoucherRefusal>(&r);
        ASSERT_TRUE(no) << c.text;
        EXPECT_EQ(no->text, c.text);
        EXPECT_EQ(no->title, c.title) << c.text;
        EXPECT_EQ(no->focus, c.focus) << c.text;
    }
    // Neither the ledger nor the working rows may hold anything after the refusals.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedWork"), 0);

    // The date box's own check, on its text.
    EXPECT_EQ(VoucherDateRefusal(QStringLiteral("01/04/2025"))->text,
              "Invalid Date !! Valid Date Between ( 01/04/2024 To 31/03/2025)");
    // An empty date mask and a day that does not exist, such as 31/02/2025, get the short message.
    // The text with the range is for real dates outside the year, like 01/04/2025.
    EXPECT_EQ(VoucherDateRefusal(QStringLiteral("__/__/____"))->text, "Invalid Date !!");
    EXPECT_EQ(VoucherDateRefusal(QStringLiteral("31/02/2025"))->text, "Invalid Date !!");
    EXPECT_EQ(VoucherDateRefusal(QStringLiteral("31/03/2024"))->title, kAppTitle);
    EXPECT_FALSE(VoucherDateRefusal(QStringLiteral("01/04/2024")));
    EXPECT_FALSE(VoucherDateRefusal(QStringLiteral("31/03/2025")));

    // The first and last day pass, and a narration is stored as typed.
    const QString narration = QStringLiteral("O'Brien's 100% -- paid");
    // Both ends of the year belong to it. Two lines of two rows, each with the narration, make the
    // 4 counted below.
    for (const QDate& d : {QDate(2024, 4, 1), QDate(2025, 3, 31)}) {
        VoucherLineEntry e = entry(kCashPayment, "SUP1", 10, narration);
        e.vdate = d;
        add(kCashPayment, e);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Narr1 = ?", {narration}), 4);
}

TEST_F(CashVouchers, DeleteRemovesTheLineAndItsAllocationsAtTheSave) {
    exec(
        "INSERT INTO Pur (Billno, SR, Vdate, Acno, Bamt, Pamt_Type) VALUES ('P1', 'P', "
        "'2024-04-02', 'SUP1', 700, 'Credit')");
    const VoucherLineEntry e1 = entry(kCashPayment, "SUP1", 300);
    // The allocation is tied to its line by voucher number and line number. The last field, added,
    // is false while the line is still being typed.
    AllocationLine line{e1.voucherNo, e1.vno, today, "SUP1", "SUPPLIER A", 300, false};
    // The allocation is made before its line is added, under the numbers the line is going to
    // have.
    ASSERT_TRUE(std::holds_alternative<double>(
        AddAllocation(gCompanyConn, BillSide::Purchase, line, me, "P1", 300)));
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddVoucherLine(gCompanyConn, kCashPayment, e1, me)));
    VoucherLineEntry e2 = entry(kCashPayment, "SUP1", 200);
    // The second line needs a line number of its own, or deleting the first by its VNo could not
    // leave this one standing.
    e2.vno = ProposedLineNumber(gCompanyConn);
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddVoucherLine(gCompanyConn, kCashPayment, e2, me)));
    DocumentHold hold = VoucherHold(kCashPayment);
    const auto a = save(kCashPayment, e1.voucherNo, me, hold);
    // The allocation stored with its line.
    line.added = true;
    EXPECT_EQ(LoadAdjustments(gCompanyConn, BillSide::Purchase, line, me).total, 300);

    // Opened again, the copy's allocation waits as the line's; the delete
    // takes line and allocation from the copy only.
    hold = openVoucher(kCashPayment, a.voucherNo, me);
    // With added false the lookup finds the allocations waiting in the copy; with true, above, it
    // found the stored ones.
    line.added = false;
    EXPECT_EQ(LoadAdjustments(gCompanyConn, BillSide::Purchase, line, me).total, 300);
    // The bill of 700 less the stored 300 leaves 400. Counting the copy's 300 as well would leave
    // only 100.
    EXPECT_EQ(LoadPendingBills(gCompanyConn, "SUP1", BillSide::Purchase).first().bal, 400)
        << "the copy counts against no bill";
    const QStringList stored = TableRows(gCompanyConn, {"LedTbl"});
    EXPECT_TRUE(DeleteVoucherLine(gCompanyConn, kCashPayment, a.voucherNo, e1.vno, me));
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl"}), stored);
    // The stored allocation has no ComputerName and is still there after the delete, since only
    // the copy has changed so far.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE ComputerName IS NULL"), 1);
    // The line is already gone from the copy. A delete that finds nothing answers false and does
    // not throw.
    EXPECT_FALSE(DeleteVoucherLine(gCompanyConn, kCashPayment, a.voucherNo, e1.vno, me));
    // A receipt's line of the same voucher number is another kind's.
    EXPECT_FALSE(DeleteVoucherLine(gCompanyConn, kCashReceipt, a.voucherNo, e2.vno, me));

    save(kCashPayment, a.voucherNo, me, hold);
    // Only now does the delete reach the ledger: the first line's two rows and its allocation go,
    // and the second line keeps its two.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE VNO = ?", {e1.vno}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE VNO = ?", {e2.vno}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 2);
}

// The failure comes in the middle of posting, so the test shows that the save is undone as a
// whole.
TEST_F(CashVouchers, AFailedSaveLeavesTheLedgerTheAllocationsAndTheLines) {
    const VoucherLineEntry e = entry(kCashPayment, "SUP1", 500);
    // A fatal failure inside a helper ends only the helper; this wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(allocateToPurchaseP1(e));
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddVoucherLine(gCompanyConn, kCashPayment, e, me)));
    // Taken after the line and its allocation are in place, because a failed save must keep the
    // typed work as well as the ledger.
    const QStringList before = TableRows(gCompanyConn, {"LedTbl", "LedWork", "Paym", "DOCSTAMP"});
    // In a payment the cash book's row is the credit and is written first; the supplier's row is
    // the debit. Refusing mode D therefore fails when the first row has already gone in.
    failLedgerRowsOfMode(QStringLiteral("refuse_party_row"), 'D');
    DocumentHold hold = VoucherHold(kCashPayment);
    EXPECT_THROW(SaveWorkingVoucher(gCompanyConn, kCashPayment, e.voucherNo, me, &hold), DbError);
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl", "LedWork", "Paym", "DOCSTAMP"}), before);
}

// A voucher number alone does not name a slip. The kind has to match too, first for a receipt
// asked for under a payment's number, then for two bank vouchers that share AAD0000001.
TEST_F(CashVouchers, SlipListsTheRowsOfItsKindOnly) {
    add(kCashPayment, entry(kCashPayment, "SUP1", 1500, "paid"));
    VoucherSlip slip = LoadVoucherSlip(gCompanyConn, gMainConn, kCashPayment, "AAP0000001");
    ASSERT_EQ(slip.rows.size(), 2);
    EXPECT_EQ(slip.rows[0].name, "CASH IN HAND");
    EXPECT_EQ(slip.rows[0].crAmt, 1500);
    EXPECT_EQ(slip.rows[1].name, "SUPPLIER A");
    EXPECT_EQ(slip.rows[1].drAmt, 1500);
    EXPECT_EQ(slip.narration, "paid");
    EXPECT_EQ(slip.company.name, "ARVIND STORES");
    EXPECT_TRUE(
        LoadVoucherSlip(gCompanyConn, gMainConn, kCashReceipt, "AAP0000001").rows.isEmpty());

    // A withdrawal and a deposit both numbered AAD0000001.
    exec("INSERT INTO Head (Acno, AcName, GName) VALUES ('SBI', 'STATE BANK', 'Bank Accounts')");
    // Writes its rows straight to the ledger, past the working rows and the save, so the test can
    // choose the number of both vouchers itself.
    auto bankLine = [&](const VoucherKind& k, const char* party, double amount, const char* vno) {
        VoucherLineValues v;
        v.voucherNo = QStringLiteral("AAD0000001");
        v.vno = QString::fromUtf8(vno);
        v.vdate = today;
        v.bookCode = QStringLiteral("SBI");
        v.bookName = QStringLiteral("STATE BANK");
        v.partyCode = QString::fromUtf8(party);
        v.partyName = QString::fromUtf8(party);
        v.amount = amount;
        v.refNo = QStringLiteral("CHQ 123");
        v.refDate = QDate(2024, 4, 22);
        const auto rows = LineRows(k, v);
        for (const VoucherRow& r : rows) InsertVoucherRow(gCompanyConn, r);
        return rows;
    };
    const auto w = bankLine(kBankWithdrawal, "SUP1", 100, "V0000010");
    const auto d = bankLine(kBankDeposit, "CUS1", 40, "V0000011");
    // The party row first, TallyIndex 1 on the debit row and 2 on the credit row.
    EXPECT_EQ(w[0].acno, "SUP1");
    // Money taken from the bank debits the party and credits the bank. A deposit turns the sides
    // round, and the index follows the side and not the row's place, so the deposit's party row
    // gets 2.
    EXPECT_EQ(w[0].vmode, "D");
    EXPECT_EQ(w[0].tallyIndex, 1);
    EXPECT_EQ(w[1].acno, "SBI");
    EXPECT_EQ(w[1].tallyIndex, 2);
    EXPECT_EQ(d[0].acno, "CUS1");
    EXPECT_EQ(d[0].vmode, "C");
    EXPECT_EQ(d[0].tallyIndex, 2);
    EXPECT_EQ(d[1].vmode, "D");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE TallyIndex = 1 AND Vmode = 'D'"), 2);
    // Both rows of both vouchers carry the cheque's reference and date.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Refno = 'CHQ 123' AND RefDate = ?",
                    {SqlDateParam(QDate(2024, 4, 22))}),
              4);
    slip = LoadVoucherSlip(gCompanyConn, gMainConn, kBankWithdrawal, "AAD0000001");
    ASSERT_EQ(slip.rows.size(), 2);
    // 100 debit and 100 credit of the withdrawal; a row of the 40 deposit would change the sum.
    EXPECT_EQ(slip.rows[0].drAmt + slip.rows[1].crAmt, 200);
}

TEST_F(CashVouchers, CashBooksAccountListAndTheFixedCashAccount) {
    // Without the account, the first call has to create it. The second call must find it and not
    // add another.
    exec("DELETE FROM Head WHERE Acno = 'CASH'");
    EXPECT_EQ(EnsureCashBook(gCompanyConn), "CASH IN HAND");
    EXPECT_EQ(NullText(value("SELECT GName FROM Head WHERE Acno = 'CASH'")), "Cash-in-Hand");
    EXPECT_EQ(EnsureCashBook(gCompanyConn), "CASH IN HAND");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head WHERE Acno = 'CASH'"), 1);

    // PETTY and TILL carry two other spellings of the cash group beside Cash-in-Hand, and all
    // three must count as cash books. NOGRP has no group at all, to show that a Null does not drop
    // an account from the search.
    exec(
        "INSERT INTO Head (Acno, AcName, GName, Add1, Phno) VALUES "
        "('PETTY', 'PETTY CASH', 'CASH', NULL, NULL), ('TILL', 'A TILL', 'CASH IN HAND', NULL, "
        "NULL), ('OFF50', '50% OFF SALES', 'Sales Accounts', 'MAIN ROAD', '98450'), "
        "('NOGRP', 'SUPPLY_ROOM', NULL, NULL, NULL)");
    const CashBooks books = LoadCashBooks(gCompanyConn);
    // Codes and names are two lists in step, both in order of the names: A TILL, CASH IN HAND,
    // PETTY CASH.
    EXPECT_EQ(books.codes, (QStringList{"TILL", "CASH", "PETTY"}));
    EXPECT_EQ(books.names, (QStringList{"A TILL", "CASH IN HAND", "PETTY CASH"}));

    auto codes = [](const QString& typed) {
        QStringList out;
        for (const AccountItem& a : SearchVoucherAccounts(gCompanyConn, typed)) out << a.acno;
        return out;
    };
    // An empty text lists every party by name, which puts 50% OFF SALES first and SUPPLY_ROOM
    // last. The cash books are left out.
    EXPECT_EQ(codes(QString()), (QStringList{"OFF50", "CUS1", "CUS2", "SUP1", "SUP2", "NOGRP"}));
    EXPECT_EQ(codes(QStringLiteral("sup")), (QStringList{"SUP1", "SUP2", "NOGRP"}));
    // Here the code matches, not the name, which is CUSTOMER D.
    EXPECT_EQ(codes(QStringLiteral("cus2")), (QStringList{"CUS2"}));
    EXPECT_EQ(codes(QStringLiteral("50%")), (QStringList{"OFF50"}));
    // As a pattern % would list everything. As a letter it finds nothing, even though one name
    // holds it further on, so names are matched from their start.
    EXPECT_TRUE(codes(QStringLiteral("%")).isEmpty());
    EXPECT_EQ(codes(QStringLiteral("SUPPLY_")), (QStringList{"NOGRP"}));
    EXPECT_TRUE(codes(QStringLiteral("PETTY")).isEmpty()) << "cash books are not parties";
    const QList<AccountItem> off = SearchVoucherAccounts(gCompanyConn, "50");
    ASSERT_EQ(off.size(), 1);
    EXPECT_EQ(off[0].add1, "MAIN ROAD");
    EXPECT_EQ(off[0].phone, "98450");

    // A blank before the code and its letter case are ignored, while an empty code names no
    // account.
    EXPECT_EQ(AccountNameOf(gCompanyConn, " sup1"), "SUPPLIER A");
    EXPECT_FALSE(AccountNameOf(gCompanyConn, ""));
    EXPECT_TRUE(AccountNameExists(gCompanyConn, "supplier a"));
    // The whole name has to match, letter case aside; the beginning of one is not enough.
    EXPECT_FALSE(AccountNameExists(gCompanyConn, "SUPPLIER"));
}

// Cash in hand below zero is found before a line is written: a payment, or a
// rewrite raising one, that takes the cash book under zero on the paisa;
// never a receipt, nor a line that leaves the book at zero or above.
TEST_F(CashVouchers, CashBelowZeroIsFoundBeforeTheLineIsWritten) {
    // Read from the ledger, so the cases below follow whatever opening balance the fixture gives.
    const double cash = *AccountBalance(gCompanyConn, "CASH");
    ASSERT_GT(cash, 0);
    const struct {
        const VoucherKind* kind;
        double amount;
        std::optional<double> after;
    } cases[] = {{&kCashPayment, cash, std::nullopt},
                 {&kCashPayment, cash + 0.01, -0.01},
                 {&kCashPayment, cash + 1591.55, -1591.55},
                 {&kCashPayment, 0, std::nullopt},
                 {&kCashReceipt, cash + 5000, std::nullopt}};
    // The answer is the balance to warn about, or nothing when there is no need to ask. Spending
    // exactly the whole cash leaves 0 and passes, one paisa more gives -0.01. The false marks a
    // new line, not a rewrite.
    for (const auto& c : cases)
        EXPECT_EQ(
            CashBelowZeroAfter(gCompanyConn, *c.kind, entry(*c.kind, "SUP1", c.amount), false, me),
            c.after)
            << c.kind->vtype << " " << c.amount;

    // A stored payment of the whole cash opened for change: only what a
    // rewrite changes counts.
    VoucherLineEntry e = entry(kCashPayment, "SUP1", cash);
    // This brings the stored cash balance to 0. A check that forgot to take the line's old amount
    // out would then warn even when the amount stays the same.
    const auto stored = add(kCashPayment, e);
    openVoucher(kCashPayment, stored.voucherNo, me);
    e.voucherNo = stored.voucherNo;
    e.vno = stored.vno;
    for (const auto& [amount, after] :
         std::initializer_list<std::pair<double, std::optional<double>>>{
             {cash, std::nullopt}, {cash - 100, std::nullopt}, {cash + 100, -100.0}}) {
        // Only the difference from the stored amount counts: the same amount changes nothing, 100
        // less frees cash, and 100 more gives 0 - 100 = -100.
        e.amount = amount;
        EXPECT_EQ(CashBelowZeroAfter(gCompanyConn, kCashPayment, e, true, me), after) << amount;
    }
    // A second line of the voucher not saved yet counts as well.
    VoucherLineEntry more = entry(kCashPayment, "SUP2", 100);
    more.voucherNo = stored.voucherNo;
    // A number of its own, so that adding this line does not touch the stored payment's line.
    more.vno = ProposedLineNumber(gCompanyConn);
    e.amount = cash;
    // Checked once before the second line is added, so the -100 that follows can come only from
    // that line.
    EXPECT_FALSE(CashBelowZeroAfter(gCompanyConn, kCashPayment, e, true, me));
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddVoucherLine(gCompanyConn, kCashPayment, more, me)));
    EXPECT_EQ(CashBelowZeroAfter(gCompanyConn, kCashPayment, e, true, me), -100.0);
    // The question drops the trailing blank of the name and shows the amount without a minus,
    // since Cr already tells the side.
    EXPECT_EQ(CashBelowZeroQuestion(QStringLiteral("CASH IN HAND "), -1591.55),
              "This entry takes CASH IN HAND below zero: its balance will be 1591.55 Cr.\n"
              "Do you want to save it anyway ?");
}
