/*
 * Fills a company store with a small fixed shop and supplies the April criteria and the grid
 * reader that go with it, so that a test can seed, run a loader and compare rows as text. Seeding
 * comes first and once per empty store, as it only inserts. Bills and lines go in separately and
 * are tied by bill number alone, which lets some lines stand without a bill. The figures depend on
 * one another: a changed quantity or amount here alters the totals expected by the tests that use
 * the shop.
 */
#pragma once
// The shop of the line analyses: three products of two companies, a
// category group, two tax codes (a third named on a line has no row), three
// sale bills with their lines, a line whose bill row is gone and lines
// outside the period or still being typed.
#include <QDate>
#include <QVariant>

#include "db/app_context.h"
#include "db/database.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

inline void SeedLineAnalysisShop(const Db& db) {
    const struct {
        const char *code, *name, *group, *company;
    } products[] = {{"ITM01", "SUGAR 1KG", "GROCERY", "TATA"},
                    {"ITM02", "TEA 250G", "BEVERAGES", "TATA"},
                    {"ITM03", "SOAP", "PERSONAL CARE", "HUL"}};
    for (const auto& p : products)
        db.exec(QStringLiteral(
                    "INSERT INTO Product (ICode, IName, IGroup, Company) VALUES (?, ?, ?, ?)"),
                {QString::fromUtf8(p.code), QString::fromUtf8(p.name), QString::fromUtf8(p.group),
                 QString::fromUtf8(p.company)});
    for (const char* c : {"TATA", "HUL"})
        db.exec(QStringLiteral("INSERT INTO Company (CompName) VALUES (?)"),
                {QString::fromUtf8(c)});
    // SNACKS is a group without products, and PERSONAL CARE is kept out of the FOOD category
    // below. Group and category views thus meet both an empty group and an uncategorised one.
    for (const char* g : {"GROCERY", "BEVERAGES", "PERSONAL CARE", "SNACKS"})
        db.exec(QStringLiteral("INSERT INTO IGroup (GName) VALUES (?)"), {QString::fromUtf8(g)});
    for (const char* g : {"GROCERY", "BEVERAGES", "SNACKS"})
        db.exec(QStringLiteral("INSERT INTO GCategory (GCode, MGName) VALUES (?, 'FOOD')"),
                {QString::fromUtf8(g)});
    db.exec(QStringLiteral("INSERT INTO Tax (TaxCode, TaxRate) VALUES ('S5%', 5), ('S18%', 18)"));

    // The amounts agree with the lines further down: A00001 has 500 + 500 = 1000, less 50 and plus
    // 171 makes 1121. QVariant() is stored as NULL, so A00006 has no discount or tax value where
    // A00002 has 0, and loaders must cope with both. A00009 falls in May to test the end of the
    // period.
    const struct {
        const char* bill;
        QDate day;
        const char *sman, *acname;
        QVariant custname, mobile, discRate, samt, discount, taxAmt, bamt;
    } bills[] = {
        {"A00001",
         {2024, 4, 2},
         "S01",
         "RAMESH TRADERS",
         QVariant(),
         QVariant(),
         10,
         1000,
         50,
         171,
         1121},
        {"A00002", {2024, 4, 30}, "S02", "CASH", "PRIYA", "9811111111", QVariant(), 400, 0, 0, 400},
        {"A00006",
         {2024, 4, 5},
         "S01",
         "WALK IN",
         QVariant(),
         QVariant(),
         QVariant(),
         400,
         QVariant(),
         QVariant(),
         400},
        {"A00009", {2024, 5, 2}, "S01", "LATE", QVariant(), QVariant(), QVariant(), 50, 0, 0, 50},
    };
    // Values are bound by position, so the order of this list must follow the column names.
    for (const auto& b : bills)
        db.exec(
            QStringLiteral(
                "INSERT INTO Sale (Billno, SR, Vdate, SMan, ACNAME, CUSTNAME, MOBILE, DiscRate, "
                "SAMT, Discount, TaxAmt, BAMT) VALUES (?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromUtf8(b.bill), SqlDateParam(b.day), QString::fromUtf8(b.sman),
             QString::fromUtf8(b.acname), b.custname, b.mobile, b.discRate, b.samt, b.discount,
             b.taxAmt, b.bamt});

    // Counter 'B' marks a saved line, while '3' is one still being typed. For ITM01 April counts
    // 10 + 2 + 1 = 13 pieces; the May line and the 99 at counter 3 are there to show up at once if
    // a loader lets them in. Z99999 and A00010 have no row among the bills. Discounts are partly
    // NULL and partly 0, as above.
    const struct {
        const char* bill;
        QDate day;
        const char *code, *name;
        double qty, free, rate, total;
        QVariant disc, idisc;
        const char *tax, *acno, *acname, *counter;
    } lines[] = {
        {"A00001",
         {2024, 4, 2},
         "ITM01",
         "SUGAR 1KG",
         10,
         0,
         50,
         500,
         0,
         QVariant(),
         "S5%",
         "C001",
         "RAMESH TRADERS",
         "B"},
        {"A00001",
         {2024, 4, 2},
         "ITM02",
         "TEA 250G",
         5,
         1,
         100,
         500,
         10,
         2,
         "S18%",
         "C001",
         "RAMESH TRADERS",
         "B"},
        {"A00002",
         {2024, 4, 30},
         "ITM03",
         "SOAP",
         6,
         0,
         50,
         300,
         QVariant(),
         QVariant(),
         "S12%",
         "C002",
         "PRIYA",
         "B"},
        {"A00002",
         {2024, 4, 30},
         "ITM01",
         "SUGAR 1KG",
         2,
         0,
         50,
         100,
         0,
         0,
         "S5%",
         "C002",
         "PRIYA",
         "B"},
        {"A00006",
         {2024, 4, 5},
         "ITM03",
         "SOAP",
         8,
         0,
         50,
         400,
         0,
         0,
         "S18%",
         "C003",
         "WALK IN",
         "B"},
        {"Z99999",
         {2024, 4, 15},
         "ITM01",
         "SUGAR 1KG",
         1,
         0,
         50,
         50,
         0,
         0,
         "S5%",
         "C001",
         "RAMESH TRADERS",
         "B"},
        {"A00009",
         {2024, 5, 2},
         "ITM01",
         "SUGAR 1KG",
         1,
         0,
         50,
         50,
         0,
         0,
         "S5%",
         "C001",
         "LATE",
         "B"},
        // Typed at a counter for the next bill: never counted.
        {"A00010",
         {2024, 4, 20},
         "ITM01",
         "SUGAR 1KG",
         99,
         0,
         50,
         4950,
         0,
         0,
         "S5%",
         "C001",
         "TYPING",
         "3"},
    };
    // Rec_Type is fixed to 'S', so a purchase view finds nothing in this shop until a test adds
    // its own lines.
    for (const auto& l : lines)
        db.exec(
            QStringLiteral(
                "INSERT INTO Sld (Billno, SR, Vdate, ICode, IName, Qnty, Free, Rate, Total, Disc, "
                "IDISC, Tax, Acno, AcName, Rec_Type, COUNTERNO) "
                "VALUES (?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', ?)"),
            {QString::fromUtf8(l.bill), SqlDateParam(l.day), QString::fromUtf8(l.code),
             QString::fromUtf8(l.name), l.qty, l.free, l.rate, l.total, l.disc, l.idisc,
             QString::fromUtf8(l.tax), QString::fromUtf8(l.acno), QString::fromUtf8(l.acname),
             QString::fromUtf8(l.counter)});
}

// The period includes 30 April, the day of A00002. The dates and their texts are set separately
// and must be changed together. Without a name the criteria hold an empty one, which the loaders
// treat each in their own way: item totals then cover all products, customer totals read nothing.
inline ReportCriteria AnalysisApril(const QString& name = {}) {
    ReportCriteria c;
    c.from = QDate(2024, 4, 1);
    c.upto = QDate(2024, 4, 30);
    c.fromText = QStringLiteral("01/04/2024");
    c.uptoText = QStringLiteral("30/04/2024");
    c.name = name;
    return c;
}

// Columns from..to of rows 1.. joined by "|".
inline QStringList AnalysisGridBody(const ReportGrid& g, int from, int to) {
    QStringList out;
    // Row 0 is the heading and is skipped. Blank and closing rows are kept, so expected lists must
    // include them.
    for (int r = 1; r < g.rowCount(); ++r) {
        QStringList cells;
        // Both ends are included, and an empty cell still adds its separator: four empty columns
        // give "|||".
        for (int c = from; c <= to; ++c) cells << g.text(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
