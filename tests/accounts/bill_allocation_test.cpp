/*
 * Checks how payments and receipts are set against open bills, from listing the bills to several
 * workstations allocating at once. Purchase bills are settled through Paym and sales through Recv.
 * An allocation is first made for a line not yet added and waits under the shown voucher and line
 * numbers with the workstation's name on it. Saving the voucher stores it under the numbers
 * finally given and takes the name off; leaving the line out drops it. Waiting and stored rows
 * both lower a bill's balance, but a working copy of a stored row must not lower it again.
 */
#include <atomic>

#include "common/prompts.h"
#include "voucher_fixture.h"
#include "workstations.h"

using namespace acc;

namespace {

// Sets up bills that are open, settled in cash or owed by other parties, so that each reason for
// leaving a bill out has an example.
struct BillAllocation : VoucherFixture {
    void SetUp() override {
        VoucherFixture::SetUp();
        // P1 to P3 are open for SUP1, since the payment types Credit and C both count as credit.
        // P4 was paid in cash and P9 belongs to another supplier.
        exec(
            "INSERT INTO Pur (Billno, SR, Vdate, Acno, Acname, Bamt, Pamt_Type, PBillno, PDate) "
            "VALUES ('P1', 'P', '2024-04-02', 'SUP1', 'SUPPLIER A', 700, 'Credit', 'INV-7', "
            "'2024-04-01'), ('P2', 'P', '2024-04-05', 'SUP1', 'SUPPLIER A', 600, 'Credit', NULL, "
            "NULL), ('P3', 'P', '2024-04-06', 'SUP1', 'SUPPLIER A', 400, 'C', NULL, NULL), "
            "('P4', 'P', '2024-04-07', 'SUP1', 'SUPPLIER A', 900, 'Cash', NULL, NULL), "
            "('P9', 'P', '2024-04-08', 'SUP2', 'SUPPLIER C', 500, 'Credit', NULL, NULL)");
        // LBill holds bills of both sides in one table, told apart by EntryType.
        exec(
            "INSERT INTO LBill (Billno, Vdate, Acno, Acname, Bamt, EntryType, PBILLNO) VALUES "
            "('OB1', '2024-03-31', 'SUP1', 'SUPPLIER A', 250, 'P', 'OLD-1'), "
            "('SB1', '2024-03-30', 'CUS1', 'CUSTOMER B', 100, 'S', NULL)");
        // The total and the credit part differ on purpose: S1 is open at 1180 of its 1500, and S2
        // has no credit part and so nothing open.
        exec(
            "INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt, CREDTAMT) VALUES "
            "('S1', 'S', '2024-04-03', 'CUS1', 'CUSTOMER B', 1500, 1180), "
            "('S2', 'S', '2024-04-04', 'CUS1', 'CUSTOMER B', 300, 0), "
            "('S3', 'S', '2024-04-04', 'CUS2', 'CUSTOMER D', 500, 500)");
    }
    // A new line of the payment screen: the numbers shown, not yet added.
    AllocationLine newLine(const char* party, double amount, const char* vno = "V0000001",
                           const char* voucher = "AAP0000001") const {
        // The last field says whether the line is already stored. False looks for the rows waiting
        // for this workstation.
        return AllocationLine{QString::fromUtf8(voucher),
                              QString::fromUtf8(vno),
                              today,
                              QString::fromUtf8(party),
                              QStringLiteral("PARTY"),
                              amount,
                              false};
    }
    // Gives the recorded amount as text, or the text of the refusal, so one comparison covers both
    // outcomes. The recorded amount may be less than the one asked for.
    QString allocate(const AllocationLine& line, const char* bill, double amount,
                     BillSide side = BillSide::Purchase, const QString& computer = {}) const {
        const auto r = AddAllocation(gCompanyConn, side, line, computer.isEmpty() ? me : computer,
                                     QString::fromUtf8(bill), amount);
        if (const auto* no = std::get_if<VoucherRefusal>(&r)) return no->text;
        return QString::number(std::get<double>(r));
    }
    // Lists each open bill as number=balance; a settled bill disappears from the list instead of
    // showing 0.
    static QStringList pending(const char* party, BillSide side = BillSide::Purchase) {
        QStringList out;
        for (const PendingBill& b : LoadPendingBills(gCompanyConn, party, side))
            out << b.billNo + u'=' + QString::number(b.bal);
        return out;
    }
};

}  // namespace

TEST_F(BillAllocation, PendingBillsOfEachSide) {
    // The LBill entry comes before the purchases, and the cash purchase P4 is absent.
    EXPECT_EQ(pending("SUP1"), (QStringList{"OB1=250", "P1=700", "P2=600", "P3=400"}));
    // The party code is matched without regard to case.
    const QList<PendingBill> bills = LoadPendingBills(gCompanyConn, "sup1", BillSide::Purchase);
    ASSERT_EQ(bills.size(), 4);
    // Source 1 marks a bill from LBill and source 2 one from the purchases.
    EXPECT_EQ(bills[0].source, 1);
    EXPECT_EQ(bills[0].pbillNo, "OLD-1");
    EXPECT_EQ(bills[0].vdate, QDate(2024, 3, 31));
    // A supplier bill date that is not there comes back as an invalid date.
    EXPECT_FALSE(bills[0].pdate.isValid());
    EXPECT_EQ(bills[1].source, 2);
    EXPECT_EQ(bills[1].pbillNo, "INV-7");
    EXPECT_EQ(bills[1].pdate, QDate(2024, 4, 1));
    EXPECT_EQ(bills[1].bamt, 700);

    // Sale side: LBill 'S' at Bamt, then sales at their credit part, never a sale paid in full.
    EXPECT_EQ(pending("CUS1", BillSide::Sale), (QStringList{"SB1=100", "S1=1180"}));
    // Every party at once, by source, party and bill.
    QStringList all;
    // The LBill entry and the purchases of SUP1 come before the bill of SUP2.
    for (const PendingBill& b : LoadAllPendingBills(gCompanyConn, BillSide::Purchase))
        all << b.acno + u':' + b.billNo;
    EXPECT_EQ(all, (QStringList{"SUP1:OB1", "SUP1:P1", "SUP1:P2", "SUP1:P3", "SUP2:P9"}));
    all.clear();
    for (const PendingBill& b : LoadAllPendingBills(gCompanyConn, BillSide::Sale))
        all << b.acno + u':' + b.billNo;
    // Source goes before party here: SB1 from LBill leads, then the sales of CUS1 and CUS2. S2 is
    // missing because it has nothing open.
    EXPECT_EQ(all, (QStringList{"CUS1:SB1", "CUS1:S1", "CUS2:S3"}));
}

TEST_F(BillAllocation, ALineOf1000AgainstTwoBills) {
    const AllocationLine line = newLine("SUP1", 1000);
    EXPECT_EQ(allocate(line, "P1", 700), "700");
    // P2 could take the 600 asked for, but P1 has used 700 of the line's 1000, so 300 is recorded.
    EXPECT_EQ(allocate(line, "P2", 600), "300");
    Allocations a = LoadAdjustments(gCompanyConn, BillSide::Purchase, line, me);
    ASSERT_EQ(a.rows.size(), 2);
    EXPECT_EQ(a.total, 1000);
    EXPECT_EQ(a.rows[1].billNo, "P2");
    EXPECT_EQ(a.rows[1].bamt, 600);
    EXPECT_EQ(a.rows[1].adjAmt, 600);
    EXPECT_EQ(a.rows[1].recAmt, 300);
    EXPECT_EQ(a.rows[1].refNo, "V0000001");
    // The row shows the bill's own date, 5 April, whereas Rdate checked below is the day of the
    // payment line.
    EXPECT_EQ(a.rows[1].vdate, QDate(2024, 4, 5));
    // The two allocations have used up the line, so a further one is refused although OB1 is open.
    EXPECT_EQ(allocate(line, "OB1", 250), "No. amount for adjustment!!");
    EXPECT_EQ(pending("SUP1"), (QStringList{"OB1=250", "P2=300", "P3=400"}));
    EXPECT_EQ(NullText(value("SELECT Rdate FROM Paym WHERE Billno = 'P1'")), "2024-04-20");

    // Removing the 300 row brings P2 back to 600; an empty row removes nothing.
    EXPECT_FALSE(DeleteAllocation(gCompanyConn, BillSide::Purchase, line, me, 0));
    // The id belongs to a real row, yet nothing is removed: the row must also belong to the line
    // given.
    EXPECT_FALSE(DeleteAllocation(gCompanyConn, BillSide::Purchase,
                                  newLine("SUP1", 1000, "V0000002"), me, a.rows[1].id))
        << "a row of another line";
    EXPECT_TRUE(DeleteAllocation(gCompanyConn, BillSide::Purchase, line, me, a.rows[1].id));
    EXPECT_EQ(pending("SUP1"), (QStringList{"OB1=250", "P2=600", "P3=400"}));
    a = LoadAdjustments(gCompanyConn, BillSide::Purchase, line, me);
    EXPECT_EQ(a.rows.size(), 1);
    // What is left is the 700 against P1, so 300 of the line can be allocated again.
    EXPECT_EQ(a.total, 700);
}

TEST_F(BillAllocation, TheAmountTheBillAndItsOwnValues) {
    // 900 typed against a bill of 700 records 700.
    EXPECT_EQ(allocate(newLine("SUP1", 1000), "P1", 900), "700");
    // A second line is used because the first has just settled P1, which lets the cases below try
    // a settled bill.
    const AllocationLine line = newLine("SUP1", 1000, "V0000002");
    const struct {
        const char* bill;
        double amount;
        const char* result;
    } cases[] = {
        {"P9", 10, "Invalid Billno !!"},  // another supplier's bill
        {"P4", 10, "Invalid Billno !!"},  // a cash purchase is not open
        {"P1", 10, "Invalid Billno !!"},  // settled
        {"NOBILL", 10, "Invalid Billno !!"},
        {"", 10, "Invalid Billno !!"},
        {"P2", 0, "Invalid Amount !!"},
        {"P2", -5, "Invalid Amount !!"},
        {" p2 ", 600, "600"},  // typed, not picked: P2's own values
    };
    // The refused cases come before the accepted one and must leave P2 fully open for it.
    for (const auto& c : cases) EXPECT_EQ(allocate(line, c.bill, c.amount), c.result) << c.bill;
    const auto r = AddAllocation(gCompanyConn, BillSide::Purchase, line, me, "P9", 10);
    EXPECT_EQ(std::get<VoucherRefusal>(r).title, CompanyTitle());
    EXPECT_EQ(std::get<VoucherRefusal>(r).focus, "txtBillno");
    const Allocations a = LoadAdjustments(gCompanyConn, BillSide::Purchase, line, me);
    ASSERT_EQ(a.rows.size(), 1);
    EXPECT_EQ(a.rows[0].billNo, "P2");
    EXPECT_EQ(a.rows[0].vdate, QDate(2024, 4, 5));
    EXPECT_EQ(a.rows[0].bamt, 600);
    EXPECT_EQ(a.rows[0].adjAmt, 600);
    // One row for each of the two lines: the refusals wrote nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 2);

    // The receipt side, through Recv.
    const AllocationLine rec = newLine("CUS1", 2000, "V0000003", "AAR0000001");
    // S3 is another customer's sale and S2 has no credit part; both give the same refusal.
    EXPECT_EQ(allocate(rec, "S3", 100, BillSide::Sale), "Invalid Billno !!");
    EXPECT_EQ(allocate(rec, "S2", 100, BillSide::Sale), "Invalid Billno !!");
    // The limit is the credit part, 1180, not the sale's total of 1500.
    EXPECT_EQ(allocate(rec, "S1", 1500, BillSide::Sale), "1180");
    EXPECT_EQ(num("SELECT RECAMT FROM Recv WHERE Billno = 'S1'"), 1180);
    // The workstation's name marks the row as waiting for its line to be saved.
    EXPECT_EQ(NullText(value("SELECT ComputerName FROM Recv")), me);
    EXPECT_EQ(SqlDate(StoredDate(value("SELECT RDate FROM Recv"))), "2024-04-20");
    EXPECT_EQ(pending("CUS1", BillSide::Sale), (QStringList{"SB1=100"}));
}

TEST_F(BillAllocation, WaitingAllocationsMoveWithTheLineOrAreDropped) {
    // Made, then Save without adding: nothing stays, P1 is open at 700 again.
    EXPECT_EQ(allocate(newLine("SUP1", 700), "P1", 700), "700");
    exec(
        "INSERT INTO Paym (SRNo, Billno, ACNO, Refno, RECAMT, ComputerName) VALUES "
        "('AAP0000001', 'P2', 'SUP1', 'V0000001', 50, 'TILL-2'), "
        "('R00001', 'P2', 'SUP1', 'R', 20, 'TILL-1')");
    // P2 stands at 600 - 50 - 20 = 530: the rows of other workstations and vouchers hold a bill as
    // well.
    EXPECT_EQ(pending("SUP1"), (QStringList{"OB1=250", "P2=530", "P3=400"}))
        << "waiting rows hold the bill";
    // Both the voucher number and the workstation must match. One of the inserted rows has another
    // workstation and the other another voucher number, so they stay.
    DropWaitingAllocations(gCompanyConn, BillSide::Purchase, "AAP0000001", me);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE Billno = 'P1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 2)
        << "another workstation's and a purchase return's rows stay";
    EXPECT_EQ(pending("SUP1"), (QStringList{"OB1=250", "P1=700", "P2=530", "P3=400"}));
    // The second half needs the bills fully open again.
    exec("DELETE FROM Paym");

    // Another workstation took the numbers shown: the line and its rows go
    // under the numbers given.
    exec(
        "INSERT INTO LedTbl (VNO, Billno, Sts, Vtype, Acno) VALUES ('V0000005', 'AAP0000001', "
        "'A', 'Payment', 'SUP2')");
    // The ledger now has AAP0000001 and V0000005 in use, while this entry still shows AAP0000001
    // and V0000003.
    VoucherLineEntry e = entry(kCashPayment, "SUP1", 500);
    e.voucherNo = QStringLiteral("AAP0000001");
    e.vno = QStringLiteral("V0000003");
    const AllocationLine line{e.voucherNo, e.vno, today, "SUP1", "SUPPLIER A", 500, false};
    EXPECT_EQ(allocate(line, "P1", 500), "500");
    ASSERT_TRUE(
        std::holds_alternative<AddedLine>(AddVoucherLine(gCompanyConn, kCashPayment, e, me)));
    DocumentHold hold = VoucherHold(kCashPayment);
    // The save gives the next free numbers, AAP0000002 and V0000006, and reports the number shown
    // before beside them.
    const auto added = save(kCashPayment, e.voucherNo, me, hold);
    EXPECT_EQ(added.voucherNo, "AAP0000002");
    EXPECT_EQ(added.shownVoucherNo, "AAP0000001");
    EXPECT_EQ(added.vno, "V0000006");
    // The allocation must take both new numbers and lose the workstation's name; otherwise the
    // saved line would have no allocation and P1 would be held by a row without a line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE SRNo = 'AAP0000002' AND Refno = 'V0000006' "
                    "AND ACNO = 'SUP1' AND ComputerName IS NULL"),
              1);
    // Under the old numbers nothing is waiting any more. The same allocation is found through a
    // line marked as stored.
    EXPECT_TRUE(LoadAdjustments(gCompanyConn, BillSide::Purchase, line, me).rows.isEmpty());
    AllocationLine stored{added.voucherNo, added.vno, today, "SUP1", "SUPPLIER A", 500, true};
    EXPECT_EQ(LoadAdjustments(gCompanyConn, BillSide::Purchase, stored, me).total, 500);
    DropWaitingAllocations(gCompanyConn, BillSide::Purchase, added.voucherNo, me);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 1) << "stored rows are not waiting ones";
}

// Another workstation holding the saved payment open for change copies its
// allocations beside the stored ones: the bill is lowered once, by the
// stored row. A row an older program wrote ('' where the mark now is, which
// only SQLite can hold) is a stored one.
TEST_F(BillAllocation, AStoredVouchersAllocationCountsOnceWhileItIsOpenForChange) {
    VoucherLineEntry e = entry(kCashPayment, "SUP1", 500);
    const AllocationLine line{e.voucherNo, e.vno, today, "SUP1", "SUPPLIER A", 500, false};
    EXPECT_EQ(allocate(line, "P1", 500), "500");
    const auto saved = add(kCashPayment, e);
    const QStringList stored{"OB1=250", "P1=200", "P2=600", "P3=400"};
    // The saved payment has brought P1 from 700 to 200, which is the state that opening and
    // dropping a copy must not alter.
    ASSERT_EQ(pending("SUP1"), stored);

    // The other workstation's copy includes the allocation. Counting both rows would take 1000
    // from a bill of 700.
    ASSERT_GT(OpenVoucherCopy(gCompanyConn, kCashPayment, saved.voucherNo, "TILL-2"), 0);
    ASSERT_EQ(count("SELECT COUNT(*) FROM Paym WHERE WorkCopy = 1"), 1);
    EXPECT_EQ(pending("SUP1"), stored);
    QStringList all;
    for (const PendingBill& b : LoadAllPendingBills(gCompanyConn, BillSide::Purchase))
        if (b.acno == "SUP1") all << b.billNo + u'=' + QString::number(b.bal);
    // The list for every party is a separate load and must leave the copy out as well.
    EXPECT_EQ(all, stored);
    // Dropping the copy must not take the stored allocation with it, or P1 would go back to 700.
    DropWorkingVoucher(gCompanyConn, kCashPayment, saved.voucherNo, "TILL-2");
    EXPECT_EQ(pending("SUP1"), stored);

    if (TestEngine() == Engine::SQLite) {
        exec(
            "INSERT INTO Paym (SRNo, Billno, ACNO, Refno, RECAMT, WorkCopy) VALUES "
            "('AAP0000009', 'P2', 'SUP1', 'V0000009', 100, '')");
        // The row with the empty mark counts: P2 falls from 600 to 500.
        EXPECT_EQ(pending("SUP1"), (QStringList{"OB1=250", "P1=200", "P2=500", "P3=400"}));
    }
}

TEST_F(BillAllocation, WorkstationsAddingLinesAtOnce) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    // P1 has room for exactly thirty allocations of 100, fewer than the run asks for, so the
    // workstations compete for the last of it.
    exec("UPDATE Pur SET Bamt = 3000 WHERE Billno = 'P1'");
    // The counter is atomic because the workers raise it at the same time.
    std::atomic<int> refused{0};
    // Every workstation starts from the same shown numbers.
    const QString shownVoucher = NextVoucherNumber(gCompanyConn, kCashPayment);
    const QString shownVno = ProposedLineNumber(gCompanyConn);
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), workers,
        [&](int w, const Db& c, const Db&) {
            // The workers share the shown numbers at first, so the workstation's name is what
            // keeps their waiting lines and allocations apart.
            const QString ws = QStringLiteral("WS-%1").arg(w);
            QString voucher = shownVoucher;
            QString vno = shownVno;
            // Each worker saves two vouchers of five lines, so eight workers try 80 allocations
            // and four try 40.
            for (int round = 0; round < 2; ++round) {
                for (int i = 0; i < 5; ++i) {
                    const AllocationLine line{voucher,      vno, today, "SUP1",
                                              "SUPPLIER A", 100, false};
                    const auto a = AddAllocation(c, BillSide::Purchase, line, ws, "P1", 100);
                    // A refused allocation is expected once P1 is used up; the line is still
                    // added, without one. A refused line, by contrast, ends the worker with an
                    // error.
                    if (std::holds_alternative<VoucherRefusal>(a)) ++refused;
                    VoucherLineEntry e;
                    e.voucherNo = voucher;
                    e.vno = vno;
                    e.vdate = today;
                    e.bookCode = QStringLiteral("CASH");
                    e.bookName = QStringLiteral("CASH IN HAND");
                    e.partyCode = QStringLiteral("SUP1");
                    e.amount = 100;
                    const auto r = AddVoucherLine(c, kCashPayment, e, ws);
                    if (const auto* no = std::get_if<VoucherRefusal>(&r)) throw AppError(no->text);
                    // The voucher number stays for all five lines, and only the line number moves
                    // on.
                    vno = ProposedLineNumber(c);
                }
                // Save, then the next number is shown.
                DocumentHold hold = VoucherHold(kCashPayment);
                SaveWorkingVoucher(c, kCashPayment, voucher, ws, &hold);
                voucher = NextVoucherNumber(c, kCashPayment);
                vno = ProposedLineNumber(c);
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const int vouchers = 2 * workers;
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM LedTbl"), vouchers);
    EXPECT_EQ(NullText(value("SELECT MIN(Billno) FROM LedTbl")), "AAP0000001");
    EXPECT_EQ(NullText(value("SELECT MAX(Billno) FROM LedTbl")),
              QStringLiteral("AAP%1").arg(vouchers, 7, 10, QLatin1Char('0')));
    // Each voucher must have kept its five lines together, two rows to a line, which makes ten
    // rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM LedTbl GROUP BY Billno HAVING "
                    "COUNT(DISTINCT VNO) <> 5 OR COUNT(*) <> 10) x"),
              0);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT VNO) FROM LedTbl"), 5 * vouchers);
    EXPECT_EQ(NullText(value("SELECT MIN(VNO) FROM LedTbl")), "V0000001");
    // With eight workers there are 16 vouchers of five lines, so the numbers end at V0000080.
    EXPECT_EQ(NullText(value("SELECT MAX(VNO) FROM LedTbl")),
              QStringLiteral("V%1").arg(5 * vouchers, 7, 10, QLatin1Char('0')));
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM (SELECT VNO FROM LedTbl GROUP BY VNO HAVING COUNT(*) <> 2 "
              "OR COUNT(DISTINCT Billno) <> 1) x"),
        0);
    // The bill is settled to the last unit and not beyond, however the workers interleave.
    EXPECT_EQ(num("SELECT SUM(RECAMT) FROM Paym WHERE Billno = 'P1'"), 3000);
    // With eight workers 80 - 30 = 50 attempts are refused, with four 40 - 30 = 10.
    EXPECT_EQ(refused.load(), 5 * vouchers - 30);
    // No allocation is left waiting once every voucher has been saved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE ComputerName IS NOT NULL"), 0);
    // Each allocation belongs to a line of its own voucher and party.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE NOT EXISTS (SELECT 1 FROM LedTbl WHERE "
                    "LedTbl.Billno = Paym.SRNo AND LedTbl.VNO = Paym.Refno AND LedTbl.Acno = "
                    "Paym.ACNO AND LedTbl.Vmode = 'D')"),
              0);
    // Thirty rows of 100 make up the 3000, so none was recorded for a part of its amount.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 30);
}
