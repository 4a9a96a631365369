/*
 * Writes a fixed set of purchase data through the connection it is given, for tests that compare
 * reports with worked figures. The masters go in first, then the bill headers and item lines from
 * two local tables, one insert for each entry. Headers and lines are tied by bill number, while
 * products name their category and company by name, not by code. Amounts are typed in or worked
 * out here without any check between header and lines, so a changed number has to be followed
 * through to the expected results.
 */
#pragma once
// A shop of two suppliers, three items of two categories and two companies,
// two purchase tax codes and three purchase bills (April and May 2024), with
// a line still being typed at a workstation.
#include <QDate>
#include <QVariant>

#include "common/dates.h"
#include "db/database.h"

// The tables must already exist. The codes are fixed and the inserts plain, so call it once for a
// store.
inline void SeedPurchaseShop(const Db& db) {
    // The apostrophe is doubled because it stands inside an SQL literal; the bills and lines below
    // bind the same name with a single one.
    db.exec(
        QStringLiteral("INSERT INTO Head (Acno, AcName, AcType, Add1) VALUES ('SUP01', 'RAJ "
                       "TRADERS', 'S', 'MG ROAD'), "
                       "('SUP02', 'O''BRIEN & CO', 'S', NULL)"));
    // PEN has no purchase rate, which lets a test tell a missing rate from a zero one.
    db.exec(
        QStringLiteral("INSERT INTO Product (ICode, IName, IGroup, Company, Packing, PRate) VALUES "
                       "('I1', 'SOAP', 'GROCERY', 'SHREE', 'PCS', 95), ('I2', 'OIL', 'GROCERY', "
                       "'GANGA', 'LTR', 190), "
                       "('I3', 'PEN', 'STATIONERY', 'SHREE', 'PCS', NULL)"));
    db.exec(QStringLiteral(
        "INSERT INTO IGroup (GCode, GName) VALUES ('G1', 'GROCERY'), ('G2', 'STATIONERY')"));
    db.exec(QStringLiteral(
        "INSERT INTO Company (CompCode, CompName) VALUES ('C1', 'SHREE'), ('C2', 'GANGA')"));
    // S5% has the same rate as P5% and differs from it in type.
    db.exec(
        QStringLiteral("INSERT INTO Tax (TaxCode, taxtype, taxRate) VALUES ('P5%', 'Purchase', 5), "
                       "('P12%', 'Purchase', 12), ('S5%', 'Sale', 5)"));

    // P00002 is entered on 20 April but carries the supplier's date of 30 March, so a report for
    // April holds it or not depending on which date it goes by. The null discount rate of P00003
    // stands for a rate never entered, as against the 0 of P00002.
    const struct {
        const char *bill, *pbill;
        QDate day, pday;
        const char *acno, *acname;
        QVariant discRate;
        double bamt, samt;
    } bills[] = {
        {"P00001", "INV-1", {2024, 4, 5}, {2024, 4, 3}, "SUP01", "RAJ TRADERS", 10, 1890, 2000},
        {"P00002", "INV-2", {2024, 4, 20}, {2024, 3, 30}, "SUP01", "RAJ TRADERS", 0, 630, 600},
        {"P00003",
         "B-9",
         {2024, 5, 2},
         {2024, 5, 2},
         "SUP02",
         "O'BRIEN & CO",
         QVariant(),
         224,
         200},
    };
    // The discount of 110 and freight of 25.5 are the same on all three bills. They fit P00001,
    // where 2000 - 110 = 1890, but are not meant to add up on the others.
    for (const auto& b : bills)
        db.exec(QStringLiteral(
                    "INSERT INTO Pur (SR, Billno, PBillno, Vdate, PDate, Acno, Acname, DiscRate, "
                    "Bamt, Samt, DiscAmt, Exciserate, ExciseAmt, Fright, TaxAmt, Other, PONO) "
                    "VALUES ('P', ?, ?, ?, ?, ?, ?, ?, ?, ?, 110, NULL, 0, 25.5, 0, 0, 'PO-7')"),
                {QString::fromUtf8(b.bill), QString::fromUtf8(b.pbill), SqlDateParam(b.day),
                 SqlDateParam(b.pday), QString::fromUtf8(b.acno), QString::fromUtf8(b.acname),
                 b.discRate, b.bamt, b.samt});

    // P00002 has the same item and batch on two lines, 4 and 2, so that grouping and double
    // counting show up in the results.
    const struct {
        const char* bill;
        QDate day;
        const char *acno, *acname, *icode, *iname, *batch;
        double qty, free, rate;
        QVariant disc, idisc;
        const char *tax, *computer;
    } lines[] = {
        {"P00001",
         {2024, 4, 5},
         "SUP01",
         "RAJ TRADERS",
         "I1",
         "SOAP",
         "B1",
         10,
         0,
         100,
         QVariant(),
         QVariant(),
         "P5%",
         ""},
        {"P00001",
         {2024, 4, 5},
         "SUP01",
         "RAJ TRADERS",
         "I2",
         "OIL",
         "B2",
         5,
         0,
         200,
         10,
         QVariant(),
         "P12%",
         ""},
        {"P00002",
         {2024, 4, 20},
         "SUP01",
         "RAJ TRADERS",
         "I1",
         "SOAP",
         "B1",
         4,
         0,
         100,
         0,
         0,
         "P5%",
         ""},
        {"P00002",
         {2024, 4, 20},
         "SUP01",
         "RAJ TRADERS",
         "I1",
         "SOAP",
         "B1",
         2,
         0,
         100,
         0,
         0,
         "P5%",
         ""},
        {"P00003",
         {2024, 5, 2},
         "SUP02",
         "O'BRIEN & CO",
         "I3",
         "PEN",
         "B3",
         20,
         2,
         10,
         0,
         5,
         "P12%",
         ""},
        // Still being typed at a workstation under the first bill's number.
        {"P00001",
         {2024, 4, 5},
         "SUP01",
         "RAJ TRADERS",
         "I1",
         "SOAP",
         "B1",
         99,
         0,
         100,
         0,
         0,
         "P5%",
         "DESK2"},
    };
    // Total is quantity times rate before any discount: OIL is stored as 5 x 200 = 1000 although
    // its Disc is 10. SBILLNO is made from our bill number (S-P00001), so it differs from the
    // header's PBillno (INV-1).
    for (const auto& l : lines)
        db.exec(
            QStringLiteral(
                "INSERT INTO Sld (SR, Billno, Vdate, Rec_Type, Acno, Acname, ICode, Iname, Bhno, "
                "Qnty, Free, Rate, Total, Disc, IDISC, Tax, SBILLNO, ComputerName) "
                "VALUES ('P', ?, ?, 'P', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromUtf8(l.bill), SqlDateParam(l.day), QString::fromUtf8(l.acno),
             QString::fromUtf8(l.acname), QString::fromUtf8(l.icode), QString::fromUtf8(l.iname),
             QString::fromUtf8(l.batch), l.qty, l.free, l.rate, l.qty * l.rate, l.disc, l.idisc,
             QString::fromUtf8(l.tax), QStringLiteral("S-") + QString::fromUtf8(l.bill),
             QString::fromUtf8(l.computer)});
}
