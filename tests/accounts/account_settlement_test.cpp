/*
 * Tests the settlement of customer accounts, which records the totals in SETTTBL, deletes the
 * settled sales with their receipts and ledger rows, and carries the net stock forward as Sld
 * lines with Rec_Type 'A'. For a single customer a positive closing balance is carried as well, as
 * one LBill row. customerEntry and dayEntry build an entry from the figures in the database and
 * RunSettlement acts on it, so an entry has to be built after the rows it should cover. Where
 * nothing may be written, everything() is compared before and after.
 */
#include "accounts/account_settlement.h"

#include <QSet>

#include "common/document_number.h"
#include "inventory/stock_adjustment.h"
#include "repost_fixture.h"
#include "scoped_changes.h"
#include "settlement_fixture.h"
#include "workstations.h"

using namespace acc;

namespace {

struct AccountSettlementTest : SettlementFixture {};

// The refusal RunSettlement throws, "" when it ran.
QString settleRefusal(const SettlementEntry& e) {
    try {
        RunSettlement(gCompanyConn, e);
    } catch (const AppError& err) {
        return err.text();
    }
    return QString();
}

}  // namespace

TEST_F(AccountSettlementTest, CustomerFiguresCountWhatWasReceived) {
    const SettleBills b = CustOutstanding(gCompanyConn, "CUS2", today);
    ASSERT_EQ(b.rows.size(), 2);
    EXPECT_EQ(b.rows[0].billno, "OB-CUS2");
    EXPECT_EQ(b.rows[0].days, 19);
    EXPECT_EQ(b.rows[1].mBillno, "S000000005");
    EXPECT_DOUBLE_EQ(b.bamt, 1500);
    EXPECT_DOUBLE_EQ(b.receipt(), 500);
    // The closing is the sales less receipts and adjustment: 1500 - (500 + 100) = 900.
    EXPECT_DOUBLE_EQ(CalcClosing(b.bamt, b.receipt(), 100), 900);

    const SettleLedger l = CustLedger(gCompanyConn, "CUS2");
    ASSERT_EQ(l.rows.size(), 2);
    // The balance runs from row to row: 1200 debited, then 300 credited, leaves 900.
    EXPECT_DOUBLE_EQ(l.rows[0].balance, 1200);
    EXPECT_DOUBLE_EQ(l.rows[1].balance, 900);
    EXPECT_DOUBLE_EQ(l.dr, 1200);
    EXPECT_DOUBLE_EQ(l.cr, 300);

    // Every kind of the customer's lines, free goods left out.
    const QList<SettleItemRow> items = CustItemSummary(gCompanyConn, "CUS2");
    ASSERT_EQ(items.size(), 1);
    EXPECT_DOUBLE_EQ(items[0].qty, 18);
    EXPECT_DOUBLE_EQ(items[0].rate, 50);

    QStringList names;
    for (const SettleCustomer& c : SettlementCustomers(gCompanyConn, "")) names << c.code;
    // The order follows the names, not the codes: CUS2 comes last because RAVI TRADERS sorts after
    // the customers named CUSTOMER.
    EXPECT_EQ(names, QStringList({"CUS1", "CUS3", "CUS4", "CUS2"}));
    EXPECT_EQ(SettlementCustomers(gCompanyConn, "ravi").size(), 1);
}

TEST_F(AccountSettlementTest, CustomerWisePurgesAndCarriesTheNetStock) {
    // Rows are turned into text and filtered by the code, so the comparison at the end shows that
    // settling CUS2 left the sales and lines of CUS1 alone.
    const QStringList cus1Before = TableRows(gCompanyConn, {"Sale"}).filter("CUS1") +
                                   TableRows(gCompanyConn, {"Sld"}).filter("CUS1");
    const SettlementEntry e = customerEntry("CUS2", "RAVI TRADERS", 100);
    EXPECT_TRUE(SettlementQuestion(e).contains("RAVI TRADERS"));
    EXPECT_TRUE(SettlementQuestion(e).contains("cannot be undone"));
    const SettlementResult r = RunSettlement(gCompanyConn, e);
    EXPECT_EQ(r.srno, 1);
    EXPECT_EQ(r.carryNo, "A00001");

    const auto sett =
        gCompanyConn.rows(QStringLiteral("SELECT SRNo, AcNo, AcName, TOTALSALE, TOTALRECEIPT, "
                                         "TOTALADJ, TOTALCLOSING, REMARK FROM SETTTBL"));
    ASSERT_EQ(sett.size(), 1);
    EXPECT_EQ(sett[0][0].toInt(), 1);
    EXPECT_EQ(sett[0][1].toString(), "CUS2");
    EXPECT_EQ(sett[0][2].toString(), "RAVI TRADERS");
    EXPECT_DOUBLE_EQ(sett[0][3].toDouble(), 1500);
    EXPECT_DOUBLE_EQ(sett[0][4].toDouble(), 500);
    EXPECT_DOUBLE_EQ(sett[0][5].toDouble(), 100);
    // 1500 sold less 500 received and 100 adjusted. The same 900 must turn up as the carried bill
    // below.
    EXPECT_DOUBLE_EQ(sett[0][6].toDouble(), 900);

    const auto lbill = gCompanyConn.rows(QStringLiteral(
        "SELECT Billno, Bamt, RecAmt, BalAmt, EntryType FROM LBill WHERE Acno = 'CUS2'"));
    ASSERT_EQ(lbill.size(), 1);
    // The carried bill takes the account code as its number. It replaces the customer's earlier
    // open bills, so one row is left with the full 900 still to collect.
    EXPECT_EQ(lbill[0][0].toString(), "CUS2");
    EXPECT_DOUBLE_EQ(lbill[0][1].toDouble(), 900);
    EXPECT_DOUBLE_EQ(lbill[0][2].toDouble(), 0);
    EXPECT_DOUBLE_EQ(lbill[0][3].toDouble(), 900);
    EXPECT_EQ(lbill[0][4].toString(), "S");

    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Acno = 'CUS2'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SORD WHERE AcNo = 'CUS2'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Recv WHERE ACNO = 'CUS2'"), 0);
    // The carry line is itself stored under CUS2, so it has to be left out of this count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Acno = 'CUS2' AND Rec_Type <> 'A'"), 0);
    // Rows that name the customer as the opposite account must go too. Deleting one side alone
    // would leave the ledger out of balance.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Acno = 'CUS2' OR Sacno = 'CUS2'"), 0);

    const auto carry =
        gCompanyConn.rows(QStringLiteral("SELECT SR, Billno, ICode, Bhno, Qnty, Rate, Total, Srno, "
                                         "Acname, Acno, Free, Tax, Unit, Godown "
                                         "FROM Sld WHERE Rec_Type = 'A'"));
    ASSERT_EQ(carry.size(), 1);
    EXPECT_EQ(carry[0][0].toString(), "A");
    EXPECT_EQ(carry[0][1].toString(), "A00001");
    EXPECT_EQ(carry[0][2].toString() + "/" + carry[0][3].toString(), "T1/B1");
    // Goods that went out are carried as a minus quantity, while the total stays positive: 9 x 50
    // = 450. The line stands in for the deleted sale lines in the stock of the batch.
    EXPECT_DOUBLE_EQ(carry[0][4].toDouble(), -9);
    EXPECT_DOUBLE_EQ(carry[0][5].toDouble(), 50);
    EXPECT_DOUBLE_EQ(carry[0][6].toDouble(), 450);
    EXPECT_EQ(carry[0][7].toInt(), 1);
    EXPECT_EQ(carry[0][8].toString(), "Account Sattlement");
    EXPECT_EQ(carry[0][9].toString(), "CUS2");
    EXPECT_DOUBLE_EQ(carry[0][10].toDouble(), 0);
    EXPECT_EQ(carry[0][11].toString(), "S0");
    EXPECT_EQ(carry[0][12].toString(), "PCS");
    EXPECT_EQ(carry[0][13].toString(), "MAIN");

    // The sale lines are gone, but the carry line takes their place, so the batch quantities have
    // to stay as they were.
    EXPECT_DOUBLE_EQ(batchQty("B1"), 91);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 48);
    EXPECT_NEAR(ledgerDifference(), 0, 1e-9);
    EXPECT_EQ(TableRows(gCompanyConn, {"Sale"}).filter("CUS1") +
                  TableRows(gCompanyConn, {"Sld"}).filter("CUS1"),
              cus1Before);

    // Shown again: the carried balance is the only bill, earlier carries are not counted.
    const SettleBills again = CustOutstanding(gCompanyConn, "CUS2", today);
    ASSERT_EQ(again.rows.size(), 1);
    EXPECT_DOUBLE_EQ(again.bamt, 900);
    // The carry line is still in Sld but does not count as a sale. If it did, the next settlement
    // would carry the same goods twice.
    EXPECT_TRUE(CustItemSummary(gCompanyConn, "CUS2").isEmpty());
    ASSERT_EQ(SettlementList(gCompanyConn).size(), 1);
    EXPECT_EQ(SettlementList(gCompanyConn)[0].remark, "SETTLED");
}

TEST_F(AccountSettlementTest, RefusalsNameTheBoxAndWriteNothing) {
    // Gives CUS1 a ledger row with Sts 'A' from a journal voucher. It matters to the last case
    // alone; the earlier ones are refused for other reasons.
    exec(
        "INSERT INTO LedTbl (VNO, Vdate, Acno, Sts, CrAmt, DrAmt, Vtype, BCode, Billno) VALUES "
        "('V0000020', '2024-04-18', 'CUS1', 'A', 0, 50, 'Jounral', 'JOUR', 'AAJ0000002')");
    struct Case {
        const char* name;
        // Spoils one thing in an entry for CUS2 that would otherwise pass, so the text and the box
        // to focus can be traced to that change.
        std::function<void(SettlementEntry&)> change;
        QString text, focus;
    };
    const QList<Case> cases{
        {"no account", [](SettlementEntry& e) { e.acno.clear(); }, kSettleInvalidEntry,
         "txtCustomer"},
        {"empty box", [](SettlementEntry& e) { e.customer = "  "; }, kSettleInvalidEntry,
         "txtCustomer"},
        {"picked after Show",
         [](SettlementEntry& e) {
             // shownAcno still says CUS2, so the totals in the entry belong to another customer
             // than the one now picked.
             e.acno = "CUS1";
             e.customer = "CUSTOMER B";
         },
         kSettleInvalidEntry, "txtCustomer"},
        {"no remark", [](SettlementEntry& e) { e.remark = " "; }, kSettleInvalidRemark,
         "txtRemark"},
        {"in a journal",
         [](SettlementEntry& e) {
             // Both codes are changed, so the entry passes the check on the account shown and gets
             // as far as the journal check.
             e.acno = e.shownAcno = "CUS1";
             e.customer = "CUSTOMER B";
         },
         "CUSTOMER B is used in Journal Voucher AAJ0000002; alter that voucher first !!",
         "txtCustomer"},
    };
    const QStringList before = everything();
    for (const Case& c : cases) {
        SettlementEntry e = customerEntry("CUS2", "RAVI TRADERS", 100);
        c.change(e);
        const auto no = CheckSettlement(gCompanyConn, e);
        ASSERT_TRUE(no.has_value()) << c.name;
        EXPECT_EQ(no->text, c.text) << c.name;
        EXPECT_EQ(no->focus, c.focus) << c.name;
        // RunSettlement must refuse by the same rule as CheckSettlement, so a caller that skips
        // the check still writes nothing.
        EXPECT_EQ(settleRefusal(e), c.text) << c.name;
        EXPECT_EQ(everything(), before) << c.name;
    }
    // Date-wise needs no account, but the day and series shown.
    EXPECT_FALSE(CheckSettlement(gCompanyConn, dayEntry("S", QDate(2024, 4, 15))).has_value());
    // The day or the series is changed after the figures were gathered, so they no longer belong
    // to the entry. Both changes are refused with the focus on the date box.
    for (const auto& change : QList<std::function<void(SettlementEntry&)>>{
             [](SettlementEntry& e) { e.vdate = QDate(2024, 4, 16); },
             [](SettlementEntry& e) { e.series = "M1"; }}) {
        SettlementEntry e = dayEntry("S", QDate(2024, 4, 15));
        change(e);
        const auto no = CheckSettlement(gCompanyConn, e);
        ASSERT_TRUE(no.has_value());
        EXPECT_EQ(no->text, kSettleInvalidEntry);
        EXPECT_EQ(no->focus, "txtVDate");
        EXPECT_EQ(settleRefusal(e), kSettleInvalidEntry);
    }
    EXPECT_EQ(everything(), before);
}

TEST_F(AccountSettlementTest, NegativeClosingCarriesNothingAndASecondSettlementCarriesAnew) {
    SettlementEntry e = customerEntry("CUS2", "RAVI TRADERS", 2000);
    EXPECT_DOUBLE_EQ(e.closing, -1000);  // 1500 - (500 + 2000)
    RunSettlement(gCompanyConn, e);
    EXPECT_DOUBLE_EQ(num("SELECT TOTALCLOSING FROM SETTTBL"), -1000);
    // With a closing below zero no bill is carried: the old ones are gone and the account starts
    // empty, while SETTTBL keeps the -1000.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LBill WHERE Acno = 'CUS2'"), 0);

    // A first positive carry, then a new bill: the second settlement replaces the carry.
    RunSettlement(gCompanyConn, customerEntry("CUS2", "RAVI TRADERS", 0));  // nothing left: 0
    // A carried bill written by hand in the form a settlement gives it, with the account code as
    // its number.
    exec(
        "INSERT INTO LBill (Billno, Vdate, Acno, Acname, Bamt, RecAmt, BalAmt, EntryType) VALUES "
        "('CUS2', '2024-04-19', 'CUS2', 'RAVI TRADERS', 900, 0, 900, 'S')");
    sale("S", "S000000009", "2024-04-19", "CUS2", "RAVI TRADERS", 400, 0);
    line("S", "S000000009", "2024-04-19", "CUS2", "B1", "S", 4, 0);
    // Keeps the batch in step with the new line: 91 less the 4 just sold is 87.
    exec("UPDATE Batch SET CurQty = 87 WHERE Bhno = 'B1'");
    // Built anew because the earlier entry holds the figures from before the new bill: the carried
    // 900 and the new 400 make 1300.
    e = customerEntry("CUS2", "RAVI TRADERS", 0);
    EXPECT_DOUBLE_EQ(e.totalSale, 1300);
    const SettlementResult r = RunSettlement(gCompanyConn, e);
    // The run with nothing left to settle also took a serial number, which makes this the third.
    // It had no goods to carry and used no carry number, so the carry below is the second.
    EXPECT_EQ(r.srno, 3);
    EXPECT_EQ(r.carryNo, "A00002");
    EXPECT_EQ(count("SELECT COUNT(DISTINCT SRNo) FROM SETTTBL"), 3);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(BalAmt) FROM LBill WHERE Acno = 'CUS2'"), 1300);
    // The old carried bill is itself settled and replaced, so the 1300 stands in one row and the
    // 900 is not counted twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LBill WHERE Acno = 'CUS2'"), 1);
    // Just the 4 units sold since the last settlement are carried. The first carry line stays in
    // place beside this one.
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Billno = 'A00002'"), -4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A' AND Acno = 'CUS2'"), 2);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 87);
}

TEST_F(AccountSettlementTest, AFailureAfterTheSaleDeletesLeavesEverythingAsBefore) {
    const QStringList before = everything();
    // The observer is static and would outlive the test. The guard removes it even if an assertion
    // or an exception ends the test early.
    ScopeGuard unhook([] { Db::setStatementObserver(nullptr); });
    // Fails the run at the first delete from LBill, at which point earlier statements of the
    // settlement have already run. They have to be rolled back with it.
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QStringLiteral("DELETE FROM LBill")))
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(RunSettlement(gCompanyConn, customerEntry("CUS2", "RAVI TRADERS", 100)), DbError);
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(everything(), before);
}

TEST_F(AccountSettlementTest, DateWiseSettlesTheDaysBillsOnly) {
    // A bill of an earlier day. The receipt on it below is dated on the settled day, yet both must
    // stay: the date of the bill decides, not that of the receipt.
    sale("S", "S000000004", "2024-04-10", "CUS3", "CUSTOMER E", 250, 0);
    sale("S", "S000000007", "2024-04-15", "CUS3", "CUSTOMER E", 500, 0);
    line("S", "S000000007", "2024-04-15", "CUS3", "B3", "S", 4, 1);
    sale("S", "S000000008", "2024-04-15", "CUS4", "CUSTOMER F", 700, 0);
    line("S", "S000000008", "2024-04-15", "CUS4", "B3", "S", 6, 0);
    // Same day and same customer but another series, so a settlement of series S must pass it by.
    sale("M1", "M100000001", "2024-04-15", "CUS4", "CUSTOMER F", 80, 0);
    // The sales above take 4 + 1 free + 6 = 11 from batch B3, which leaves 19 of 30.
    exec("UPDATE Batch SET CurQty = 19 WHERE Bhno = 'B3'");
    exec(
        "INSERT INTO Recv (Billno, VDate, ACNO, RECAMT, SrNo) VALUES "
        "('S000000004', '2024-04-15', 'CUS3', 100, 'AAR0000002'), "
        "('S000000007', '2024-04-15', 'CUS3', 50, 'AAR0000002')");
    const QDate day(2024, 4, 15);

    const QList<SettleDayCustomer> days = DaySaleSummary(gCompanyConn, "S", day);
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].code, "CUS3");
    EXPECT_EQ(days[0].bills, 1);
    const QList<SettleItemRow> items = DayItemSummary(gCompanyConn, "S", day);
    ASSERT_EQ(items.size(), 1);
    // Free goods are counted here, 4 + 1 + 6 = 11, whereas the customer's summary leaves them out.
    EXPECT_DOUBLE_EQ(items[0].qty, 11);

    const SettlementEntry e = dayEntry("S", day);
    // 500 + 700; the 80 of series M1 is not in it.
    EXPECT_DOUBLE_EQ(e.totalSale, 1200);
    EXPECT_TRUE(SettlementQuestion(e).contains("15/04/2024"));
    const SettlementResult r = RunSettlement(gCompanyConn, e);
    EXPECT_EQ(r.customers, 2);
    const auto sett = gCompanyConn.rows(
        QStringLiteral("SELECT SRNo, AcNo, TOTALSALE FROM SETTTBL ORDER BY AcNo"));
    ASSERT_EQ(sett.size(), 2);
    for (const auto& row : sett) {
        EXPECT_EQ(row[0].toInt(), 1);
        // Each customer of the day gets a row under the same serial number, and both rows carry
        // the total of the whole day, not the customer's share. Adding up the rows would count the
        // day twice.
        EXPECT_DOUBLE_EQ(row[2].toDouble(), 1200);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Billno IN ('S000000007', 'S000000008')"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno IN ('S000000007', 'S000000008')"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno IN ('S000000007', 'S000000008')"), 0);
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM Sale WHERE Billno IN ('S000000004', 'S000000005', 'M100000001')"),
        3);
    // One receipt number covered two bills. The part on the settled bill goes and the part on the
    // older bill stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Recv WHERE Billno = 'S000000004'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Recv WHERE Billno = 'S000000007'"), 0);
    // A settlement by date carries stock but no balance: neither customer gets a bill under their
    // code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LBill WHERE Billno IN ('CUS3', 'CUS4')"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(Qnty) FROM Sld WHERE Rec_Type = 'A'"), -11);
    // The deleted lines had taken 11 and the carry lines take the same 11, so the batch still
    // reads 19.
    EXPECT_DOUBLE_EQ(batchQty("B3"), 19);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 91);
    EXPECT_NEAR(ledgerDifference(), 0, 1e-9);

    // The counter option: the bills of series "M1".
    EXPECT_EQ(SettlementSeriesFor(true), "M1");
    const SettlementEntry m1 = dayEntry(SettlementSeriesFor(true), day);
    ASSERT_EQ(m1.dayCustomers.size(), 1);
    EXPECT_EQ(RunSettlement(gCompanyConn, m1).srno, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE SR = 'M1'"), 0);

    // No sale that day: nothing written.
    const QStringList before = everything();
    // A day without sales is not refused. It runs with no customers and must not even leave a row
    // in SETTTBL.
    const SettlementEntry none = dayEntry("S", QDate(2024, 4, 16));
    EXPECT_TRUE(none.dayCustomers.isEmpty());
    EXPECT_EQ(RunSettlement(gCompanyConn, none).customers, 0);
    EXPECT_EQ(everything(), before);
}

TEST_F(AccountSettlementTest, SettlementsWhileWorkstationsAdjustStockUseEachNumberOnce) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "workstations at once on PostgreSQL";
    sale("S", "S000000007", "2024-04-15", "CUS3", "CUSTOMER E", 500, 0);
    line("S", "S000000007", "2024-04-15", "CUS3", "B3", "S", 4, 1);
    // 4 sold and 1 free out of 30 leave 25. The stock check at the end recomputes this from the
    // lines, so the two must agree from the start.
    exec("UPDATE Batch SET CurQty = 25 WHERE Bhno = 'B3'");
    const SettlementEntry cus2 = customerEntry("CUS2", "RAVI TRADERS", 100);
    const SettlementEntry cus3 = customerEntry("CUS3", "CUSTOMER E", 0);
    const QStringList errors =
        RunWorkstations(inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), 8,
                        [&](int w, const Db& c, const Db&) {
                            // Workers 0 and 1 settle one customer each while the other six save
                            // stock adjustments, which draw their numbers from the same series as
                            // the carries.
                            if (w < 2) {
                                RunSettlement(c, w == 0 ? cus2 : cus3);
                                return;
                            }
                            for (int i = 0; i < 3; ++i) {
                                AdjSession s;
                                s.computer = QStringLiteral("TILL-%1").arg(w);
                                // Another worker can take this number before the document is
                                // saved, so saving has to cope with a proposal that is no longer
                                // free.
                                s.billno = NextAdjustmentNumber(c);  // the proposal shown
                                AdjLineEntry a;
                                a.iname = QStringLiteral("TEA");
                                a.icode = QStringLiteral("T1");
                                a.bhno = QStringLiteral("B2");
                                // The counts run from 42 to 49 and all go to batch B2, so the
                                // workers keep changing the same stock row.
                                a.actual = 40 + w + i;
                                a.rate = 40;
                                a.vdate = QDate(2024, 4, 20);
                                const AdjLineResult r = AddAdjLine(c, s, a);
                                if (!r.error.isEmpty()) throw AppError(r.error);
                                SaveAdjDocument(c, s);
                            }
                        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // 6 x 3 adjustment documents and 2 carries, each under a number of its own.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Rec_Type = 'A'"), 20);
    // Carries are told from adjustment documents by their account name, since both kinds have
    // Rec_Type 'A'.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A' AND Acname = 'Account Sattlement'"),
        2);
    // Recomputes each batch from its opening quantity and its lines: P, A, L, K and X add, M, R, S
    // and Y take away, with free goods included. An update lost between two workers would make
    // CurQty differ from this sum.
    for (const auto& b : gCompanyConn.rows(QStringLiteral(
             "SELECT Bhno, CurQty, OpQty + COALESCE((SELECT "
             "SUM(CASE WHEN Rec_Type IN ('P','A','L','K','X') THEN "
             "COALESCE(Qnty,0)+COALESCE(Free,0) "
             "WHEN Rec_Type IN ('M','R','S','Y') THEN -(COALESCE(Qnty,0)+COALESCE(Free,0)) ELSE 0 "
             "END) "
             "FROM Sld WHERE Sld.ICode = Batch.ICode AND Sld.Bhno = Batch.Bhno), 0) FROM Batch")))
        EXPECT_DOUBLE_EQ(b[1].toDouble(), b[2].toDouble()) << b[0].toString().toStdString();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT SRNo) FROM SETTTBL"), 2);
}

// A note's negative credit raises the balance, as in every other ledger.
TEST_F(AccountSettlementTest, LedgerCountsANegativeAmountAsItStands) {
    exec(
        "INSERT INTO LedTbl (Acno, Name, Vdate, VNO, DrAmt, CrAmt, Vmode, Sts) VALUES "
        "('CUS9', 'X', '2024-04-10', 'V0000090', 500, 0, 'D', 'A'), "
        "('CUS9', 'X', '2024-04-11', 'V0000091', 0, -100, 'C', 'C')");
    const SettleLedger l = CustLedger(gCompanyConn, "CUS9");
    ASSERT_EQ(l.rows.size(), 2);
    // The row shows the credit as 100 without its sign, while the total keeps -100. The balance
    // follows the stored sign: 500 - (-100) = 600.
    EXPECT_DOUBLE_EQ(l.rows[1].cr, 100);
    EXPECT_DOUBLE_EQ(l.rows[1].balance, 600);
    EXPECT_DOUBLE_EQ(l.cr, -100);
    EXPECT_DOUBLE_EQ(l.balance, 600);
}

// Documents posted by the posting itself (not rows written by hand): the
// customer's rows go whole, both sides, and the ledger stays balanced.
struct SettlementOfPostedDocuments : RepostFixture {};

TEST_F(SettlementOfPostedDocuments, LeavesNoRowOfTheCustomerAndTheLedgerBalanced) {
    const char* const sums = "SELECT COALESCE(SUM(DrAmt), 0) - COALESCE(SUM(CrAmt), 0) FROM LedTbl";
    // The ledger must balance and hold rows of CUS1 before the run; otherwise the checks after it
    // would pass without proving anything.
    ASSERT_NEAR(num(sums), 0, 0.005);
    ASSERT_GT(count("SELECT COUNT(*) FROM LedTbl WHERE Acno = 'CUS1' OR Sacno = 'CUS1'"), 0);
    const SettlementEntry e =
        SettlementFixture::customerEntry(QStringLiteral("CUS1"), QStringLiteral("CUSTOMER B"), 0);
    RunSettlement(gCompanyConn, e);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Acno = 'CUS1' OR Sacno = 'CUS1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Acno = 'CUS1'"), 0);
    EXPECT_NEAR(num(sums), 0, 0.005);
    // The supplier's documents are not the customer's.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno IN ('P1', 'P2', 'U1')") > 0, true);
}
