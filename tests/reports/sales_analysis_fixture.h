/*
 * Fills a company store before each test from tables of literals in local structs. SetUp inserts
 * accounts, sale bills, purchase bills, one product and then the item lines through the one db
 * handle. Lines refer to bills and items only by text keys, so renaming a bill means editing both
 * tables, and changing an amount moves the monthly, yearly and item totals it belongs to. rowsOf
 * turns a loaded grid into strings that can be compared in one go.
 */
#pragma once
// A shop's bills and lines for the monthly summaries, the bill-wise lists
// and the item-wise chain: two accounts, six sale bills over three financial
// years, five purchase bills (one without a supplier date), an item with
// and an item without a Product row, and lines still being typed that no
// report may count.
#include <gtest/gtest.h>

#include "common/dates.h"
#include "db/app_context.h"
#include "test_env.h"

struct SalesAnalysisFixture : ::testing::Test {
    // Declared ahead of db because members are destroyed in reverse order: the handle goes first,
    // then the installation its store was opened in.
    TestInstallation inst;
    Db db;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("SalesAnalysis"), kCompanyConnName,
                              schema::Store::Company);
        for (const auto& [acno, name, mno] : {std::tuple{"C001", "RAMESH TRADERS", "9800000001"},
                                              {"C002", "D'SOUZA & SONS", "9800000002"}})
            db.exec(QStringLiteral("INSERT INTO Head (Acno, Acname, MNo) VALUES (?, ?, ?)"),
                    {QLatin1String(acno), QLatin1String(name), QLatin1String(mno)});
        const QVariant null;
        struct SaleBill {
            const char *sr, *billno;
            QDate day;
            const char* acno;
            const char* acname;
            // Variants, since the rows need both NULL and empty text: A00001 has a mobile of two
            // blanks and an empty customer name, A00003 has NULL in both.
            QVariant mobile, custname;
            double samt, tax, bamt, cash, card;
            const char* type;
        };
        // The dates sit on the edges of an April to March year: A00003 on 31/03/2025 closes
        // 2024-25, A00004 a day later opens the next. Bamt is samt plus tax, as 900 + 100.50 =
        // 1000.50. April 2024 totals 1000.50 + 499.50 = 1500.00, and the whole of 2024-25 adds
        // 2000 and 750.25 for 4250.25. The payment type also comes with blanks around it, in
        // A00002.
        const SaleBill sales[] = {
            {"A",
             "A00001",
             {2024, 4, 2},
             "C001",
             "RAMESH TRADERS",
             "  ",
             "",
             900,
             100.50,
             1000.50,
             1000.50,
             0,
             "P"},
            {"A",
             "A00002",
             {2024, 4, 30},
             "C002",
             "D'SOUZA & SONS",
             null,
             "PRIYA",
             450,
             49.50,
             499.50,
             0,
             499.50,
             " P "},
            {"B",
             "B00001",
             {2024, 6, 15},
             "",
             "WALK IN",
             null,
             null,
             2000,
             0,
             2000,
             0,
             0,
             "Credit"},
            {"A",
             "A00003",
             {2025, 3, 31},
             "C001",
             "RAMESH TRADERS",
             null,
             null,
             750.25,
             0,
             750.25,
             0,
             0,
             "P"},
            {"A",
             "A00004",
             {2025, 4, 1},
             "C001",
             "RAMESH TRADERS",
             null,
             null,
             300,
             0,
             300,
             0,
             0,
             "P"},
            {"A",
             "A00005",
             {2023, 4, 10},
             "C001",
             "RAMESH TRADERS",
             null,
             null,
             111,
             0,
             111,
             0,
             0,
             "P"},
        };
        // Zero cash or card is stored as NULL, not 0: A00001 gets CASHAMT 1000.50 and CARDAMT
        // NULL, and B00001 gets NULL in both.
        for (const SaleBill& b : sales)
            db.exec(
                QStringLiteral(
                    "INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, Mobile, CUSTNAME, Samt, "
                    "TaxAmt, Bamt, CASHAMT, CARDAMT, Pamt_type, InvUser) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'ADMIN')"),
                {QLatin1String(b.sr), QLatin1String(b.billno), SqlDateParam(b.day),
                 QLatin1String(b.acno), QLatin1String(b.acname), b.mobile, b.custname, b.samt,
                 b.tax, b.bamt, b.cash ? QVariant(b.cash) : null, b.card ? QVariant(b.card) : null,
                 QLatin1String(b.type)});
        struct PurBill {
            const char *billno, *pbillno;
            QDate day, pdate;
            double bamt;
        };
        // Vdate and PDate can fall in different years: P00001 has 03/04/2024 and 28/03/2024. By
        // Vdate, April 2024 totals 5800 + 1180 + 0 = 6980; by PDate, P00001 would drop out and
        // leave 1180. The {} of P00004 is an invalid QDate, which the insert turns into NULL.
        const PurBill purs[] = {
            {"P00001", "INV-77", {2024, 4, 3}, {2024, 3, 28}, 5800},
            {"P00002", "INV-80", {2024, 4, 29}, {2024, 4, 29}, 1180},
            {"P00003", "INV-91", {2025, 3, 5}, {2025, 3, 5}, 236},
            {"P00004", "", {2024, 5, 1}, {}, 100},
            {"P00005", "INV-12", {2024, 3, 5}, {2024, 3, 2}, 200},
            {"P00010", "INV-99", {2024, 4, 1}, {2024, 4, 1}, 0},
        };
        for (const PurBill& p : purs)
            db.exec(
                QStringLiteral(
                    "INSERT INTO Pur (SR, Billno, PBillno, Vdate, PDate, Acname, Pamt_Type, Bamt) "
                    "VALUES ('P', ?, ?, ?, ?, 'GOOD FOODS', 'P', ?)"),
                {QLatin1String(p.billno), QLatin1String(p.pbillno), SqlDateParam(p.day),
                 p.pdate.isValid() ? SqlDateParam(p.pdate) : null, p.bamt});
        db.exec(
            QStringLiteral("INSERT INTO Product (ICode, IName, IGroup, Company) VALUES "
                           "('ITM01', 'SUGAR 1KG', 'GROCERY', 'TATA')"));
        struct Line {
            const char *sr, *billno;
            QDate day;
            const char *acname, *icode, *iname;
            double qty, free;
            QVariant rate, amount;
            const char *type, *counter, *computer;
        };
        // The finished sale lines of ITM01 add up to 10 + 5 + 2 + 3 = 20; with the two lines of
        // counter 2 it would be 36. One of those reuses the series, number and date of the
        // finished bill A00001, so a match on these alone would count it. The second P00010 line
        // is marked by its ComputerName instead. Lines do not add up to their bills: A00001 has
        // 472.50 here against a samt of 900.
        const Line lines[] = {
            {"A",
             "A00001",
             {2024, 4, 2},
             "RAMESH TRADERS",
             "ITM01",
             "SUGAR 1KG",
             10,
             0,
             47.25,
             472.50,
             "S",
             "B",
             ""},
            {"A",
             "A00002",
             {2024, 4, 30},
             "D'SOUZA & SONS",
             "ITM01",
             "SUGAR 1KG",
             5,
             0,
             50,
             250,
             "S",
             "B",
             ""},
            {"A",
             "A00004",
             {2025, 4, 1},
             "RAMESH TRADERS",
             "ITM01",
             "SUGAR 1KG",
             2,
             0,
             50,
             100,
             "S",
             "B",
             ""},
            {"B",
             "B00001",
             {2024, 6, 15},
             "WALK IN",
             "ITM01",
             "SUGAR 1KG",
             3,
             1,
             50,
             150,
             "S",
             "B",
             ""},
            {"A",
             "A00003",
             {2025, 3, 31},
             "RAMESH TRADERS",
             "ITM09",
             "LOOSE TEA",
             4,
             0,
             null,
             null,
             "S",
             "B",
             ""},
            // Being typed at counter 2 under the next number, and at a workstation.
            {"A", "A00006", {2024, 4, 20}, "", "ITM01", "SUGAR 1KG", 7, 0, 50, 350, "S", "2", ""},
            {"A", "A00001", {2024, 4, 2}, "", "ITM01", "SUGAR 1KG", 9, 0, 50, 450, "S", "2", ""},
            {"P",
             "P00010",
             {2024, 4, 1},
             "GOOD FOODS",
             "ITM01",
             "SUGAR 1KG",
             100,
             0,
             40,
             4000,
             "P",
             "",
             ""},
            {"P",
             "P00010",
             {2024, 4, 1},
             "GOOD FOODS",
             "ITM01",
             "SUGAR 1KG",
             60,
             0,
             40,
             2400,
             "P",
             "",
             "WS2"},
        };
        for (const Line& l : lines) {
            // Compares the text; == on two plain const char* would compare addresses.
            const bool sale = QLatin1String(l.type) == QLatin1String("S");
            // A sale line fills NetSRate and NetSAmt and leaves Rate and Total NULL, a purchase
            // line the other way round: A00001 stores NetSAmt 472.50, P00010 stores Total 4000. An
            // empty computer becomes NULL, but an empty counter stays an empty string.
            db.exec(
                QStringLiteral(
                    "INSERT INTO Sld (SR, Billno, Vdate, Acname, ICode, IName, Qnty, Free, Rate, "
                    "Total, NetSRate, NetSAmt, Rec_Type, COUNTERNO, ComputerName) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QLatin1String(l.sr), QLatin1String(l.billno), SqlDateParam(l.day),
                 QLatin1String(l.acname), QLatin1String(l.icode), QLatin1String(l.iname), l.qty,
                 l.free, sale ? null : l.rate, sale ? null : l.amount, sale ? l.rate : null,
                 sale ? l.amount : null, QLatin1String(l.type), QLatin1String(l.counter),
                 *l.computer ? QVariant(QLatin1String(l.computer)) : null});
        }
    }
    // The observer is static, so one left set would still be called in later tests, even if it
    // refers to locals of a finished test.
    void TearDown() override { Db::setStatementObserver(nullptr); }

    // Columns from..to of each row from 1, joined by "|".
    static QStringList rowsOf(const ReportGrid& g, int from, int to) {
        // Both ends count, so 1 to 3 gives three cells, and an empty cell keeps its bar, as in
        // a||c. Total rows are included; a grid with just row 0 gives an empty list.
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = from; c <= to; ++c) cells << g.text(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};
