/*
 * Builds a company whose old year holds the cases a closing has to tell apart, with amounts small
 * enough to check by hand. The company is created through the program's own CreateCompany, then
 * its database is opened on a named connection and filled, while parameters and SMS settings go to
 * the main database. The caller receives the open connection and has to release it when done.
 */
#pragma once
// The closing's test company: "Acme Stores" (A24001, 01/04/2024 to
// 31/03/2025) with accounts and vouchers, an item with batches and lines,
// open and settled bills, parameters, SMS settings and a report file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

#include "../shell/company_test_support.h"
#include "admin/year_end_closing.h"
#include "table_rows.h"

// Two days after the old year ends on 31/03/2025, so the closing runs in the new year.
inline const QDate kClosingToday(2025, 4, 2);

// The tables whose rows must be as they were after a closing, of any outcome.
inline QStringList OldCompanyTables() {
    // MakeAcme puts rows into each of these tables, so a before and after comparison never matches
    // two empty tables.
    return {"Head", "LedTbl", "Product", "Batch",     "Sld",     "Sale",      "Pur",    "Recv",
            "Paym", "LBill",  "Scheme",  "CustPoint", "Loyalty", "GCategory", "Company"};
}

struct AcmeCompany {
    qint64 companyId = 0;
    QString dbName;
    Db db;  // the old company's database
};

// Books one voucher as two rows of the same amount, a debit and a credit, so the ledger stays
// balanced whatever is added. The fixed date lies inside the old year.
inline void AddLedger(const Db& db, const QString& debit, const QString& credit, double amount,
                      const QString& vno) {
    const QVariant day = SqlDateParam(QDate(2024, 10, 1));
    db.exec(
        "INSERT INTO LedTbl (Vno, Vdate, Acno, DrAmt, CrAmt, Vmode) VALUES (?, ?, ?, ?, 0, 'D')",
        {vno, day, debit, amount});
    db.exec(
        "INSERT INTO LedTbl (Vno, Vdate, Acno, DrAmt, CrAmt, Vmode) VALUES (?, ?, ?, 0, ?, 'C')",
        {vno, day, credit, amount});
}

// Makes the company on the installation's main database (MakeMainDatabase first).
inline AcmeCompany MakeAcme(const QString& connectionName = QStringLiteral("acmeOld")) {
    // Qt's connection names are shared by the whole process, so a second company open at the same
    // time needs a name of its own.
    AcmeCompany acme;
    const CompanyWriteResult w = CreateCompany("Acme Stores", "A24001");
    acme.companyId = w.companyId;
    acme.dbName = w.dbName;
    acme.db = OpenDatabase(CurrentServerSettings(), w.dbName, connectionName);
    const Db& db = acme.db;

    // Leaves the seven accounts below as the only ones, so the totals depend on nothing
    // CreateCompany may have added.
    db.exec("DELETE FROM Head");
    const struct {
        const char* acno;
        const char* name;
        double dr, cr;
    } accounts[] = {{"CASH", "Cash", 1000, 0},    {"SALE", "Sales", 0, 0},
                    {"PUR", "Purchases", 0, 0},   {"SUP01", "Supplier One", 0, 0},
                    {"EXP", "Expenses", 0, 0},    {"X01", "Xavier", 100, 0},
                    {"CAP01", "Capital", 0, 1100}};
    // Incremented before use, so the accounts get SYNID 501 to 507. Their openings balance: 1000 +
    // 100 debit against 1100 credit.
    int synid = 500;
    for (const auto& a : accounts)
        db.exec("INSERT INTO Head (Acno, AcName, Dr, Cr, SYNID) VALUES (?, ?, ?, ?, ?)",
                {a.acno, a.name, a.dr, a.cr, ++synid});
    // After these five vouchers CASH stands at 1000 + 5000 - 1800 - 1400 = 2800 debit, SUP01 at
    // 200 credit, CAP01 at 1000 credit and X01 at exactly zero. Sales of 5000 less purchases of
    // 2000 and expenses of 1400 leave a profit of 1600.
    AddLedger(db, "CASH", "SALE", 5000, "1");
    AddLedger(db, "PUR", "SUP01", 2000, "2");
    AddLedger(db, "SUP01", "CASH", 1800, "3");
    AddLedger(db, "EXP", "CASH", 1400, "4");
    AddLedger(db, "CAP01", "X01", 100, "5");

    // An item with two batches and one without any.
    db.exec(
        "INSERT INTO Product (ICode, IName, OpQty, CurQty, HSNCODE, SYNID) VALUES "
        "('I1', 'O''Brien Tea', 7, 7, '0902', 71), ('I2', 'Empty Jar', 4, 4, '7010', 72)");
    // The stored figures disagree on purpose: B1 has 99 against an opening of 10, and the product
    // says 7 while its batches open at 15 together. A test can therefore tell which figure a
    // closing carried forward.
    db.exec(
        "INSERT INTO Batch (ICode, Bhno, OpQty, CurQty, Mrp, SYNID) VALUES "
        "('I1', 'B1', 10, 99, 120, 81), ('I1', 'B2', 5, 5, 125, 82)");
    // The quantities all differ, so a kind wrongly counted or left out shifts the stock by a
    // recognisable amount. All lines belong to B1; B2 has none and its stock stays at 5.
    const struct {
        const char* kind;
        double qty, free;
    } lines[] = {{"P", 20, 0}, {"A", -1, 0}, {"L", 2, 0}, {"X", 5, 0},
                 {"S", 7, 1},  {"Y", 3, 0},  {"O", 50, 0}};
    for (const auto& l : lines)
        db.exec(
            "INSERT INTO Sld (Billno, Vdate, ICode, Bhno, Rec_Type, Qnty, Free) VALUES "
            "('D1', ?, 'I1', 'B1', ?, ?, ?)",
            {SqlDateParam(QDate(2024, 6, 1)), l.kind, l.qty, l.free});

    // Bills: credit sales open and settled, a credit purchase, pending bills
    // carried from the year before.
    db.exec(
        "INSERT INTO Sale (Billno, Vdate, Acno, Acname, CREDTAMT, BAmt, PONO, SMan, DPNAME) "
        "VALUES ('S000000123', ?, 'X01', 'Xavier', 500, 1180, 'PO9', 'RAJ', 'Desk'), "
        "('S000000124', ?, 'X01', 'Xavier', 300, 300, NULL, NULL, NULL)",
        {SqlDateParam(QDate(2025, 1, 5)), SqlDateParam(QDate(2025, 1, 6))});
    // These leave 500 - 200 = 300 open on S000000123, nothing on S000000124, and 600 - 250 = 350
    // on LS000007, the bill carried from the year before.
    db.exec(
        "INSERT INTO Recv (Billno, RECAMT) VALUES ('S000000123', 200), ('S000000124', 300), "
        "('LS000007', 250)");
    db.exec(
        "INSERT INTO Pur (Billno, Vdate, Acno, Acname, Pamt_Type, Bamt, PBillno, PONO) VALUES "
        "('P00045', ?, 'SUP01', 'Supplier One', 'Credit', 2000, 'INV-7', 'PO4'), "
        "('P00046', ?, 'SUP01', 'Supplier One', 'Cash', 900, 'INV-8', NULL)",
        {SqlDateParam(QDate(2025, 2, 1)), SqlDateParam(QDate(2025, 2, 2))});
    // P00045 keeps 2000 - 1800 = 200 open, the same as SUP01's ledger balance, and LP000001 is
    // settled in full. P00046 has no payment row either, but it is a cash purchase.
    db.exec("INSERT INTO Paym (Billno, RECAMT) VALUES ('P00045', 1800), ('LP000001', 100)");
    // RecAmt is 0 on both bills although money came in or went out, so the open amount has to be
    // worked out from Recv and Paym. BillAmt 900 differs from Bamt 600 on the first bill, which
    // shows up a mix-up of the two columns.
    db.exec(
        "INSERT INTO LBill (Billno, Vdate, Acno, Acname, Bamt, RecAmt, BalAmt, EntryType, "
        "BillAmt, PBILLNO, Remark, SMAN, PONO, DPNAME, DrCr) VALUES "
        "('LS000007', ?, 'X01', 'Xavier', 600, 0, 600, 'S', 900, 'Q1', 'old one', 'RAJ', "
        "'PO1', 'Desk', 2), "
        "('LP000001', ?, 'SUP01', 'Supplier One', 100, 0, 100, 'P', 100, 'INV-1', NULL, NULL, "
        "NULL, NULL, NULL)",
        {SqlDateParam(QDate(2024, 3, 31)), SqlDateParam(QDate(2024, 3, 30))});

    // Masters that must start empty, and one that is copied.
    db.exec("INSERT INTO Scheme (SYNID) VALUES (1)");
    db.exec("INSERT INTO CustPoint (SYNID) VALUES (1)");
    db.exec("INSERT INTO GCategory (SYNID) VALUES (1)");
    db.exec("INSERT INTO Loyalty (SYNID) VALUES (1)");
    db.exec("DELETE FROM Company");
    // The doubled quote stores one apostrophe, which a copy of the row must keep.
    db.exec("INSERT INTO Company (CompName, CompCode, SYNID) VALUES ('Tata''s', 'TAT001', 91)");

    // Parameters and SMS settings of the old code.
    gMainConn.exec(
        "UPDATE PMeter SET BarCode = 'Y', BillMessage = 'Thank''s', NoofCopy = '2', "
        "LeftMargin = 3, WS = 'ws', BRCDPad = 'Z', DayEnd = 1, Rate1 = 'r1', "
        "Rate5 = 'r5', A5 = NULL WHERE INSTDIR = 'A24001'");
    // Leaves the row inserted next as the only SMS settings of this company.
    gMainConn.exec("DELETE FROM SMS WHERE INSTDIR = 'A24001'");
    gMainConn.exec(
        "INSERT INTO SMS (SMSAPI, SMSID, SMSPASSWORD, DIMID, SMSSALE, SMSBALANCE, "
        "SMSRECEIPT, SMSRepair, SMSSALESORD, SMSSALESORDBRANCH, INSTDIR, TEMPSMSSALE) "
        "VALUES ('http://x/?a=1', 'id', 'pw', 'dim', 'Dear O''Neil', 'b', 'r', 'rp', "
        "'so', 'sob', 'A24001', 'template')");

    // The old folder's report file.
    QFile f(QDir(gAppFolder).filePath("A24001/Bill.rpt"));
    // Opening a file does not create its folder, so A24001 must exist by now. EXPECT is used
    // because gtest's ASSERT macros cannot appear in a function that returns a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("report");
    f.close();
    return acme;
}

// The other company's database opened by name (closed by the caller).
inline Db OpenCompanyByName(const QString& dbName, const QString& connectionName) {
    return OpenDatabase(CurrentServerSettings(), dbName, connectionName);
}

// The order matters: the name is read while the handle still has it, and the handle is emptied
// before removeDatabase, because Qt warns that a connection is still in use while a copy of it
// exists.
inline void ForgetConnection(Db& db) {
    const QString name = db.connectionName();
    db.close();
    db = Db();
    QSqlDatabase::removeDatabase(name);
}
