/*
 * Builds a small set of books by direct inserts, without any posting code, and then the entries a
 * settlement screen would hand over. SetUp writes bills, lines, receipt and order so that stock
 * and ledger agree with them; customerEntry and dayEntry read their totals back from those tables,
 * so they have to be called after it. The last helpers read tables, stock and ledger balance, for
 * comparing the state before and after a settlement.
 */
#pragma once
// Credit customers with sales, a return, a receipt allocation, an order and
// their ledger rows, over the stock of one item (T1) in two batches.
#include "accounts/account_settlement.h"
#include "table_rows.h"
#include "voucher_fixture.h"

struct SettlementFixture : VoucherFixture {
    void SetUp() override {
        VoucherFixture::SetUp();
        // The bills and ledger rows below carry this name for CUS2, so the account has to carry it
        // too.
        exec("UPDATE Head SET AcName = 'RAVI TRADERS' WHERE Acno = 'CUS2'");
        exec(
            "INSERT INTO Head (Acno, AcName, GName, ACType) VALUES "
            "('CUS3', 'CUSTOMER E', 'Sundry Debtors', 'C'), "
            "('CUS4', 'CUSTOMER F', 'Sundry Debtors', 'C'), "
            "('SALE', 'SALES', 'Sales Accounts', NULL)");
        exec("INSERT INTO Product (ICode, IName, STax, CurQty) VALUES ('T1', 'TEA', 'S0', 0)");
        // CurQty is written by hand to fit the lines below: B1 is 100 - 12 sold and free + 3
        // returned = 91, B2 is 50 - 2 = 48, and B3 is never touched. A line added or changed below
        // needs its batch changed here.
        exec(
            "INSERT INTO Batch (ICode, Bhno, IName, OpQty, CurQty, PRate, SRate) VALUES "
            "('T1', 'B1', 'TEA', 100, 91, 40, 50), ('T1', 'B2', 'TEA', 50, 48, 40, 50), "
            "('T1', 'B3', 'TEA', 30, 30, 40, 50)");
        exec(
            "INSERT INTO LBill (Billno, Vdate, Acno, Acname, Bamt, RecAmt, BalAmt, EntryType) "
            "VALUES "
            "('OB-CUS2', '2024-04-01', 'CUS2', 'RAVI TRADERS', 300, 0, 300, 'S')");
        // CUS2: S000000005, 10 + 2 free sold and 3 returned on it, 300 received against it.
        sale("S", "S000000005", "2024-04-10", "CUS2", "RAVI TRADERS", 1200, 200);
        line("S", "S000000005", "2024-04-10", "CUS2", "B1", "S", 10, 2);
        // The return stands under the sale's own SR and bill number; only the kind, L instead of
        // S, tells it from the sold line.
        line("S", "S000000005", "2024-04-10", "CUS2", "B1", "L", 3, 0);
        exec(
            "INSERT INTO LedTbl (VNO, Vdate, Acno, Name, Vmode, BCode, Sts, CrAmt, DrAmt, Vtype, "
            "Sacno, SAcName, Billno) VALUES "
            "('V0000011', '2024-04-15', 'CASH', 'CASH IN HAND', 'D', 'CASH', 'A', 0, 300, "
            "'Received', 'CUS2', 'RAVI TRADERS', 'AAR0000001'), "
            "('V0000011', '2024-04-15', 'CUS2', 'RAVI TRADERS', 'C', 'CASH', 'A', 300, 0, "
            "'Received', 'CASH', 'CASH IN HAND', 'AAR0000001')");
        // Billno names the sale bill being paid, while SrNo and RefNo repeat the Billno and VNO of
        // the two receipt rows above. Those three values tie the allocation to its voucher, so
        // change them together.
        exec(
            "INSERT INTO Recv (Billno, VDate, ACNO, ACNAME, RECAMT, SrNo, RefNo) VALUES "
            "('S000000005', '2024-04-15', 'CUS2', 'RAVI TRADERS', 300, 'AAR0000001', 'V0000011')");
        // An order of CUS2 (its line moves no stock).
        exec(
            "INSERT INTO SORD (Sr, BillNo, VDate, AcNo, AcName, BAmt) VALUES "
            "('O', 'O000000001', '2024-04-16', 'CUS2', 'RAVI TRADERS', 250)");
        line("O", "O000000001", "2024-04-16", "CUS2", "B1", "O", 5, 0);
        // CUS1 keeps its bill.
        sale("S", "S000000006", "2024-04-12", "CUS1", "CUSTOMER B", 100, 0);
        line("S", "S000000006", "2024-04-12", "CUS1", "B2", "S", 2, 0);
    }

    // A posted sale bill: header, customer and sales rows.
    static void sale(const char* sr, const char* billno, const char* day, const char* acno,
                     const char* acname, double bamt, double rec) {
        // The balance is worked out here: 1200 billed with 200 received stores 1000.
        exec(
            "INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, Bamt, RecAmt, BalAmt) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?)",
            {sr, billno, day, acno, acname, bamt, rec, bamt - rec});
        // The customer is debited and SALE credited with the whole bill amount, whatever was
        // received, so each bill adds nothing to ledgerDifference. Both rows share the voucher
        // number, V put before the bill number.
        exec(
            "INSERT INTO LedTbl (VNO, Vdate, Acno, Name, Vmode, BCode, Sts, CrAmt, DrAmt, Vtype, "
            "Sacno, SAcName, Billno) VALUES (?, ?, ?, ?, 'D', 'SALE', 'S', 0, ?, 'SALE', 'SALE', "
            "'SALES', ?), (?, ?, 'SALE', 'SALES', 'C', 'SALE', 'S', ?, 0, 'SALE', ?, ?, ?)",
            {QString("V") + billno, day, acno, acname, bamt, billno, QString("V") + billno, day,
             bamt, acno, acname, billno});
    }
    static void line(const char* sr, const char* billno, const char* day, const char* acno,
                     const char* bhno, const char* kind, double qnty, double free) {
        // Total leaves the free quantity out: 10 sold with 2 free at 50 gives 500. Only Sld is
        // written, so Batch does not follow, and Srno is 1 on every line, even for two lines of
        // one bill.
        exec(
            "INSERT INTO Sld (SR, Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, Free, "
            "Rate, "
            "Total, Rec_Type, Srno) VALUES (?, ?, ?, ?, 'X', 'T1', 'TEA', ?, ?, ?, 50, ?, ?, 1)",
            {sr, billno, day, acno, bhno, qnty, free, qnty * 50, kind});
    }

    // The screen after Show of CUS2 with an adjustment.
    static acc::SettlementEntry customerEntry(const QString& acno, const QString& name, double adj,
                                              const QString& remark = QStringLiteral("SETTLED")) {
        acc::SettlementEntry e;
        e.acno = e.shownAcno = acno;
        e.customer = name;
        e.vdate = QDate(2024, 4, 20);
        e.remark = remark;
        // The bills are asked for as of the entry's date, so vdate has to be set first. The 20th
        // lies after every document of SetUp.
        const acc::SettleBills b = acc::CustOutstanding(gCompanyConn, acno, e.vdate);
        e.totalSale = b.bamt;
        e.receipt = b.receipt();
        e.adjustment = adj;
        e.closing = acc::CalcClosing(e.totalSale, e.receipt, adj);
        e.carryNo = NextAdjustmentNumber(gCompanyConn);
        return e;
    }
    // A whole day's entry for one series: the total is the sum over the day's customers, and with
    // no receipt or adjustment filled in, closing equals it.
    static acc::SettlementEntry dayEntry(const QString& series, const QDate& day) {
        acc::SettlementEntry e;
        e.dateWise = true;
        e.series = series;
        e.vdate = e.shownDate = day;
        e.shownSeries = series;
        e.remark = QStringLiteral("DAY CLOSED");
        e.dayCustomers = acc::DaySaleSummary(gCompanyConn, series, day);
        for (const auto& c : e.dayCustomers) e.totalSale += c.amount;
        e.closing = e.totalSale;
        e.carryNo = NextAdjustmentNumber(gCompanyConn);
        return e;
    }

    // Head is not in this list, so a change to an account would go unnoticed here.
    static QStringList everything() {
        return TableRows(gCompanyConn, {"Sale", "Sld", "LBill", "SORD", "Recv", "LedTbl", "SETTTBL",
                                        "Batch", "Product"});
    }
    static double batchQty(const char* bhno) {
        return num("SELECT CurQty FROM Batch WHERE ICode = 'T1' AND Bhno = ?", {QString(bhno)});
    }
    // Zero means the debits and credits agree over the whole table, not that each voucher balances
    // by itself. Null amounts count as 0.
    static double ledgerDifference() {
        return num("SELECT SUM(COALESCE(DrAmt, 0)) - SUM(COALESCE(CrAmt, 0)) FROM LedTbl");
    }
};
