/*
 * Fills a store with a small set of linked documents whose amounts add up, then helps a test ask
 * for the month and compare the result. The helpers are static and keep no state, so the caller
 * passes the store each time. fillShop writes the accounts, bills, purchases and returns;
 * saleLines adds the item lines of two of its sale bills and is called separately by tests that
 * need them. april gives the criteria for the period, and rowsOf flattens the loaded grid into
 * strings.
 */
#pragma once
// A shop's April 2024: sale bills, purchases, returns, proformas and their
// lines, as the registers of documents read them.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QVariantList>

#include "db/app_context.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"
#include "test_env.h"

struct DocumentRegistersData {
    // Writes one row: columns "A, B, C" and their values.
    static void put(const Db& db, const char* table, const char* columns, const QVariantList& v) {
        // One marker is made per value, so v must hold as many values as columns names, in the
        // same order. The values are bound, which lets the apostrophe in D'SOUZA through, but the
        // table and column names go into the SQL as they are.
        QStringList marks;
        for (int i = 0; i < v.size(); ++i) marks << QStringLiteral("?");
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QLatin1String(table), QLatin1String(columns), marks.join(", ")),
                v);
    }
    static QVariant day(int y, int m, int d) { return SqlDateParam(QDate(y, m, d)); }

    static void fillShop(const Db& db) {
        put(db, "Head", "Acno, Acname, MNo, ACType",
            {"C001", "RAMESH TRADERS", "9800000001", "C"});
        put(db, "Head", "Acno, Acname, MNo, ACType", {"C002", "D'SOUZA & SONS", "9800000002", "C"});
        put(db, "Head", "Acno, Acname, MNo, ACType", {"S001", "KIRAN AGENCIES", "9700000001", "S"});
        // Each bill's parts agree with its Bamt, so a changed figure needs its partners changed
        // too. A00001 is 1000 - 50 + 85.5 + 85.5 = 1121, all in cash.
        const char* sale =
            "SR, Billno, Vdate, Acno, Acname, Mobile, CUSTNAME, Samt, Discount, CGSTAMT, SGSTAMT, "
            "IGSTAMT, Bamt, CASHAMT, CARDAMT, CREDTAMT, VDISC, DrCr, DRCRNO, InvUser";
        put(db, "Sale", sale,
            {"A", "A00001", day(2024, 4, 1), "C001", "RAMESH TRADERS", "", " ", 1000, 50, 85.5,
             85.5, 0, 1121, 1121, 0, 0, 0, 0, QVariant(), "ANIL"});
        // Paid two ways, 1000 + 1360 = 2360, with a mobile number that differs from the one in
        // Head.
        put(db, "Sale", sale,
            {"A", "A00002", day(2024, 4, 15), "C002", "D'SOUZA & SONS", "9811111111", "PRIYA",
             2000, 0, 0, 0, 360, 2360, 1000, 1360, 0, 0, 0, QVariant(), "SUNITA"});
        // Account C999 has no row in Head, so its name can come only from the bill. The date is
        // the last day of the period, and 400 + 125 = 525 covers the amount.
        put(db, "Sale", sale,
            {"B", "B00001", day(2024, 4, 30), "C999", "WALK IN", "9822222222", QVariant(), 500, 0,
             12.5, 12.5, 0, 525, 0, 0, 400, 125, 0, QVariant(), "SUNITA"});
        // 300 + 27 + 27 = 354, less the 100 of return L00004 written further down, leaves 254.
        put(db, "Sale", sale,
            {"B", "B00002", day(2024, 4, 20), "C001", "RAMESH TRADERS", QVariant(), "", 300, 0, 27,
             27, 0, 254, 254, 0, 0, 0, 100, "L00004", "ANIL"});
        // One day past the end of april(), so the period must leave it out.
        put(db, "Sale", sale,
            {"A", "A00003", day(2024, 5, 1), "C001", "RAMESH TRADERS", "", "", 700, 0, 0, 0, 0,
             700, 700, 0, 0, 0, 0, QVariant(), "ANIL"});

        const char* pur = "SR, Billno, Vdate, PBillno, PDate, Acno, Acname, Samt, DiscAmt, TaxAmt, Other, Bamt";
        // 5000 - 100 + 882 + 18 = 5800.
        put(db, "Pur", pur,
            {"P", "P00001", day(2024, 4, 3), "K-101", day(2024, 3, 28), "S001", "KIRAN AGENCIES",
             5000, 100, 882, 18, 5800});
        // The name and Samt are NULL and the whole amount comes from Other. It is written before
        // P00002, so entry order and number order differ.
        put(db, "Pur", pur,
            {"P", "P00003", day(2024, 4, 30), "K-150", day(2024, 4, 29), "S001", QVariant(),
             QVariant(), 0, 0, 200, 200});
        put(db, "Pur", pur,
            {"P", "P00002", day(2024, 5, 2), "K-120", day(2024, 5, 1), "S001", "KIRAN AGENCIES",
             900, 0, 0, 0, 900});

        // The return lines below name these codes in their Tax column, which is how a line leads
        // to its rate.
        put(db, "Tax", "TaxCode, taxRate", {"S5%", 5});
        put(db, "Tax", "TaxCode, taxRate", {"P18", 18});
        put(db, "SalR",
            "SR, Billno, Vdate, Acno, Acname, Mobile, CUSTNAME, Samt, Discount, TaxAmt, Bamt, "
            "InvUser, DiscRate",
            {"L", "L00004", day(2024, 4, 10), "C001", "RAMESH TRADERS", "", "", 100, 0, 0, 100,
             "ANIL", 10});
        put(db, "Sld",
            "SR, Billno, Vdate, Acno, ICode, Iname, Qnty, Free, Rate, Total, Disc, IDISC, Tax, "
            "Rec_Type, COUNTERNO",
            {"L", "L00004", day(2024, 4, 10), "C001", "ITM01", "SUGAR 1KG", 2, 0, 50, 100, 0,
             QVariant(), "S5%", "L", "B"});
        // 2% of 1000 is 20, and 18% of the remaining 980 is 176.4, giving 1156.4. Its line is 4 x
        // 250 = 1000, the free unit adding nothing.
        put(db, "Purr", "SR, Billno, Vdate, Acno, Acname, Samt, DiscAmt, TaxAmt, Bamt, DiscRate",
            {"R", "R00001", day(2024, 4, 12), "S001", "KIRAN AGENCIES", 1000, 20, 176.4, 1156.4,
             2});
        put(db, "Sld",
            "SR, Billno, Vdate, Acno, ICode, Iname, Qnty, Free, Rate, Total, Disc, Tax, Rec_Type",
            {"R", "R00001", day(2024, 4, 12), "S001", "ITM09", "RICE 5KG", 4, 1, 250, 1000, 0,
             "P18", "R"});
    }

    // The lines of A00001 and B00002.
    static void saleLines(const Db& db) {
        // The two lines of A00001 add up to its Samt of 1000.
        const char* cols =
            "SR, Billno, Vdate, Acno, ICode, Iname, Qnty, Free, Rate, Total, Rec_Type, COUNTERNO";
        put(db, "Sld", cols,
            {"A", "A00001", day(2024, 4, 1), "C001", "ITM01", "SUGAR 1KG", 10, 0, 50, 500, "S", "B"});
        put(db, "Sld", cols,
            {"A", "A00001", day(2024, 4, 1), "C001", "ITM02", "TEA 250G", 5, 0, 100, 500, "S", "B"});
        put(db, "Sld", cols,
            {"B", "B00002", day(2024, 4, 20), "C001", "ITM03", "SOAP", 6, 0, 50, 300, "S", "B"});
        // A line with no quantity and no value: it changes a count of lines but no sum.
        put(db, "Sld", cols,
            {"B", "B00002", day(2024, 4, 20), "C001", "ITM04", "FREE BAG", 0, 0, 0, 0, "S", "B"});
        // Still being typed at counter 2 under A00001's number: never counted.
        put(db, "Sld", cols,
            {"A", "A00001", day(2024, 4, 1), "C001", "ITM05", "TYPING", 99, 0, 1, 99, "S", "2"});
    }

    static ReportCriteria april(const QString& filter = {}) {
        ReportCriteria c = NamedPeriodCriteria(QString(), QDate(2024, 4, 1), QDate(2024, 4, 30));
        c.filter = filter;
        return c;
    }

    // Columns from..to of every row from 1, joined by "|".
    static QStringList rowsOf(const ReportGrid& g, int from, int to, int firstRow = 1) {
        // Both from and to are included, and a firstRow past the last row gives an empty list.
        QStringList out;
        for (int r = firstRow; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = from; c <= to; ++c) cells << g.text(r, c);
            out << cells.join('|');
        }
        return out;
    }
};
