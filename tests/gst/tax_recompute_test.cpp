#include "gst/tax_recompute.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>

#include "plan_check.h"
#include "schema/schema_engine.h"
#include "table_rows.h"
#include "test_env.h"

namespace {

const QStringList kRecomputedTables = {QStringLiteral("Sld"), QStringLiteral("Sale"),
                                       QStringLiteral("SalR"), QStringLiteral("Pur"),
                                       QStringLiteral("Purr")};

// Documents as an import or an older save leaves them, beside saved ones.
class TaxRecompute : public ::testing::Test {
protected:
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("TaxRe"), QStringLiteral("taxre"),
                              schema::Store::Company);
        db.exec(
            QStringLiteral("INSERT INTO Tax (TaxCode, taxRate, Stax, OnInclusive, OnMRP) VALUES "
                           "('G18', 18, 15.2542, '0', '0'), ('I18', 18, 15.2542, '1', '0'), "
                           "('M12', 12, 10.7143, '0', '1')"));
        db.exec(
            QStringLiteral("INSERT INTO Head (Acno, Acname, CType) VALUES "
                           "('LOC', 'NEAR BY', 'Local'), ('OUT', 'FAR AWAY', 'Out of State')"));
    }
    void TearDown() override {
        Db::setStatementObserver(nullptr);
        db.close();
    }

    static bool keepsIncludedTax(const char* table) { return qstrcmp(table, "Purr") != 0; }
    // A header; included: its IDISCAMT (Null: none stored).
    void header(const char* table, const QString& bill, double discRate,
                const QVariant& included = 0, const QString& sr = QStringLiteral("A")) {
        if (!keepsIncludedTax(table)) {
            db.exec(QStringLiteral("INSERT INTO Purr (SR, Billno, DiscRate) VALUES (?, ?, ?)"),
                    {sr, bill, discRate});
            return;
        }
        db.exec(
            QStringLiteral("INSERT INTO %1 (SR, Billno, DiscRate, IDISCAMT) VALUES (?, ?, ?, ?)")
                .arg(QLatin1String(table)),
            {sr, bill, discRate, included});
    }
    struct In {
        const char* acno;
        const char* tax;
        double qty, rate, total, disc, lotDisc;
    };
    // A saved line without any of its figures (a sale's stamped counter "B").
    qint64 line(const QString& bill, const char* kind, const In& l,
                const QString& sr = QStringLiteral("A")) {
        return db.insertReturning(
            QStringLiteral(
                "INSERT INTO Sld (SR, Billno, Rec_Type, Acno, Tax, Qnty, Rate, Total, Disc, "
                "LotDisc, COUNTERNO, Srno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'B', 1) "
                "RETURNING id"),
            {sr, bill, QLatin1String(kind), QLatin1String(l.acno), QLatin1String(l.tax), l.qty,
             l.rate, l.total, l.disc, l.lotDisc});
    }
    // TaxValue TaxAmt IGSTRATE IGSTAMT CGSTRATE CGSTAMT SGSTRATE SGSTAMT NetSRate NetSAmt
    // ("-" for Null: a purchase's save keeps no TaxAmt).
    QString figures(qint64 id) {
        const QList<QVariantList> r =
            db.rows(QStringLiteral("SELECT TaxValue, TaxAmt, IGSTRATE, IGSTAMT, CGSTRATE, CGSTAMT, "
                                   "SGSTRATE, SGSTAMT, NetSRate, NetSAmt FROM Sld WHERE id = ?"),
                    {id});
        QStringList out;
        for (const QVariant& v : r.value(0))
            out << (v.isNull() ? QStringLiteral("-")
                               : QString::number(std::round(v.toDouble() * 1e6) / 1e6, 'g', 12));
        return out.join(QLatin1Char(' '));
    }
    QVariant included(const char* table, const QString& bill) {
        return db.scalar(
            QStringLiteral("SELECT IDISCAMT FROM %1 WHERE Billno = ?").arg(QLatin1String(table)),
            {bill});
    }

    TestInstallation inst;
    Db db;
};

}  // namespace

TEST_F(TaxRecompute, ALineWithoutItsFiguresGetsWhatItsSaveStores) {
    const struct {
        const char* what;
        const char* header;
        const char* kind;
        double billDisc;
        In in;
        const char* figures;
    } cases[] = {
        // 4 x 200 less 5 % and the bill's 12.5 %, both of the gross: 660, as
        // the bill screen stores it (not 665 by taking one after the other).
        {"sale, line and bill discount",
         "Sale",
         "S",
         12.5,
         {"LOC", "G18", 4, 200, 800, 5, 0},
         "660 118.8 0 0 9 59.4 9 59.4 165 660"},
        // 1180 holding 15.2542 % tax: 1000.00 taxable, its 18 % to the paisa.
        {"sale, inclusive, outside the state",
         "Sale",
         "S",
         0,
         {"OUT", "I18", 1, 1180, 1180, 0, 0},
         "1000 180 18 180 0 0 0 0 1000.00044 1000.00044"},
        {"sale, a code without a Tax row",
         "Sale",
         "S",
         5,
         {"LOC", "NONE", 2, 100, 200, 10, 0},
         "170 0 0 0 0 0 0 0 85 170"},
        {"credit note, line and document discount",
         "SalR",
         "L",
         12.5,
         {"LOC", "G18", 4, 200, 800, 5, 0},
         "660 118.8 0 0 9 59.4 9 59.4 165 660"},
        {"credit note, a code without a Tax row",
         "SalR",
         "L",
         5,
         {"LOC", "NONE", 2, 100, 200, 10, 0},
         "- - - - - - - - - -"},
        // 1000 less 10 %, less 5 % of that, less the lot's 50.
        {"purchase, line, bill and lot discount",
         "Pur",
         "P",
         5,
         {"LOC", "G18", 10, 100, 1000, 10, 50},
         "805 - 0 0 9 72.45 9 72.45 85.5 855"},
        // (1180 - 70) less 5 % is 1054.5, less the 15.2542 % of it that is tax.
        {"purchase, inclusive, outside the state",
         "Pur",
         "P",
         5,
         {"OUT", "I18", 1, 1180, 1180, 0, 70},
         "893.64 - 18 160.86 0 0 0 0 1121 1121"},
        {"purchase, a code taxed on MRP",
         "Pur",
         "P",
         5,
         {"LOC", "M12", 10, 100, 1000, 10, 0},
         "- - - - - - - - 85.5 855"},
        {"debit note, line and bill discount",
         "Purr",
         "R",
         5,
         {"OUT", "G18", 10, 100, 1000, 10, 0},
         "855 153.9 18 153.9 0 0 0 0 - -"},
        {"debit note, a code without a Tax row",
         "Purr",
         "R",
         5,
         {"LOC", "NONE", 10, 100, 1000, 10, 0},
         "- - - - - - - - - -"},
    };
    QList<qint64> ids;
    int n = 0;
    for (const auto& c : cases) {
        const QString bill = QStringLiteral("D%1").arg(++n);
        header(c.header, bill, c.billDisc);
        ids << line(bill, c.kind, c.in);
    }

    RecalcAllTax(db);

    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(figures(ids[i]).toStdString(), cases[i].figures) << cases[i].what;
    // What was filled is then stored: a second run writes nothing.
    const QString once = TableRows(db, kRecomputedTables).join(QLatin1Char('\n'));
    RecalcAllTax(db);
    EXPECT_EQ(TableRows(db, kRecomputedTables).join(QLatin1Char('\n')).toStdString(),
              once.toStdString());
}

TEST_F(TaxRecompute, StoredFiguresStandAndOnlyTheMissingOnesAreFilled) {
    // Saved lines: a split with no TaxAmt kept, a net rate by another rule,
    // a split of one part only; saved headers with their included tax.
    header("Sale", "S1", 12.5, 3.5);
    db.exec(QStringLiteral(
        "INSERT INTO Sld (SR, Billno, Rec_Type, Acno, Tax, Qnty, Rate, Total, Disc, COUNTERNO, "
        "Srno, TaxValue, IGSTRATE, IGSTAMT, CGSTRATE, CGSTAMT, SGSTRATE, SGSTAMT, NetSRate, "
        "NetSAmt) VALUES ('A', 'S1', 'S', 'LOC', 'G18', 4, 200, 800, 5, 'B', 1, 660, 0, 0, 9, "
        "59.4, 9, 59.4, 166.25, 665), ('A', 'S1', 'S', 'OUT', 'I18', 1, 1180, 1180, 0, 'B', 2, "
        "1000, 18, 180, NULL, NULL, NULL, NULL, NULL, NULL)"));
    header("Pur", "P1", 5, 0);
    db.exec(QStringLiteral(
        "INSERT INTO Sld (SR, Billno, Rec_Type, Acno, Tax, Qnty, Rate, Total, Disc, LotDisc, "
        "Srno, TaxValue, TaxAmt, CGSTRATE, CGSTAMT, SGSTRATE, SGSTAMT, NetSRate, NetSAmt) VALUES "
        "('A', 'P1', 'P', 'LOC', 'G18', 10, 100, 1000, 10, 50, 1, 805, 144.9, 9, 72.45, 9, 72.45, "
        "85.5, 855)"));
    // The codes' rates change after the saves.
    db.exec(QStringLiteral("UPDATE Tax SET taxRate = 5"));
    const QString saved = TableRows(db, kRecomputedTables).join(QLatin1Char('\n'));
    // An imported line whose net rate came with it.
    header("Sale", "S2", 12.5);
    const qint64 withNet = line(QStringLiteral("S2"), "S", {"LOC", "G18", 4, 200, 800, 5, 0});
    db.exec(QStringLiteral("UPDATE Sld SET NetSRate = 166.25, NetSAmt = 665 WHERE id = ?"),
            {withNet});

    RecalcAllTax(db);

    EXPECT_EQ(figures(withNet).toStdString(), "660 33 0 0 2.5 16.5 2.5 16.5 166.25 665")
        << "the split at today's rate, the net rate as it came";
    db.exec(QStringLiteral("DELETE FROM Sld WHERE id = ?"), {withNet});
    db.exec(QStringLiteral("DELETE FROM Sale WHERE Billno = 'S2'"));
    EXPECT_EQ(TableRows(db, kRecomputedTables).join(QLatin1Char('\n')).toStdString(),
              saved.toStdString());

    // With nothing to fill, a member is one read through the indexes of what
    // lacks figures (a sale bill's goods taken back are a member of their
    // own), and nothing is written.
    plan_check::StatementLog log;
    RecalcAllTax(db);
    const QList<plan_check::Ran> ran = log.stop();
    QStringList sent;
    for (const plan_check::Ran& r : ran) sent << r.sql;
    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^\\s*SELECT"))).size(), 5)
        << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sent.filter(QRegularExpression(QStringLiteral("^\\s*(UPDATE|INSERT|DELETE)"),
                                               QRegularExpression::CaseInsensitiveOption))
                    .isEmpty())
        << sent.join(QLatin1Char('\n')).toStdString();
    int explained = 0;
    EXPECT_EQ(
        plan_check::fullScans(db, ran,
                              QRegularExpression(QStringLiteral("\\b(Sld|Sale|SalR|Pur|Purr)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption),
                              explained),
        QStringList());
    EXPECT_EQ(explained, 5);
}

TEST_F(TaxRecompute, AHeaderWithoutItsIncludedTaxGetsTheSavesFigure) {
    // 1180 inclusive holds 179.99956 of tax: the bill keeps it to the paisa
    // (as its save does), the credit note and the purchase as worked out.
    const struct {
        const char* header;
        const char* kind;
        double included;
    } cases[] = {{"Sale", "S", 180}, {"SalR", "L", 179.99956}, {"Pur", "P", 179.99956}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const QString no = QStringLiteral("%1-1").arg(QLatin1String(c.header));
        header(c.header, no, 0, QVariant());
        // Its lines keep their stored split: only the header is filled.
        const qint64 saved = line(no, c.kind, {"LOC", "I18", 1, 1180, 1180, 0, 0});
        db.exec(QStringLiteral("UPDATE Sld SET TaxValue = 1000, CGSTRATE = 9, CGSTAMT = 90, "
                               "SGSTRATE = 9, SGSTAMT = 90 WHERE id = ?"),
                {saved});
        line(no, c.kind, {"LOC", "G18", 1, 100, 100, 0, 0});
        const QString other = QStringLiteral("%1-2").arg(QLatin1String(c.header));
        header(c.header, other, 0, 7);
        line(other, c.kind, {"LOC", "I18", 1, 1180, 1180, 0, 0});
        const QString before = figures(saved);

        RecalcAllTax(db);

        EXPECT_NEAR(included(c.header, no).toDouble(), c.included, 1e-9);
        EXPECT_EQ(included(c.header, other).toDouble(), 7) << "a stored figure stands";
        EXPECT_EQ(figures(saved), before);
    }
}

TEST_F(TaxRecompute, EachLineTakesItsOwnDocumentsDiscountAndKind) {
    // Several series under one number: each line takes its own series'
    // discount; a number with no header of the line's series, any of its own.
    header("Pur", "P2", 10, 0, QStringLiteral("A"));
    header("Pur", "P2", 50, 0, QStringLiteral("B"));
    const qint64 a =
        line(QStringLiteral("P2"), "P", {"LOC", "G18", 1, 100, 100, 0, 0}, QStringLiteral("A"));
    const qint64 b =
        line(QStringLiteral("P2"), "P", {"LOC", "G18", 1, 100, 100, 0, 0}, QStringLiteral("B"));
    const qint64 c =
        line(QStringLiteral("P2"), "P", {"LOC", "G18", 1, 100, 100, 0, 0}, QStringLiteral("C"));
    // Another kind's line under the number, and a line of no document.
    const qint64 sale = line(QStringLiteral("P2"), "S", {"LOC", "G18", 1, 100, 100, 0, 0});
    const qint64 none = line(QStringLiteral("P9"), "P", {"LOC", "G18", 1, 100, 100, 0, 0});

    RecalcPurchaseTax(db);

    EXPECT_EQ(figures(a).toStdString(), "90 - 0 0 9 8.1 9 8.1 90 90");
    EXPECT_EQ(figures(b).toStdString(), "50 - 0 0 9 4.5 9 4.5 50 50");
    EXPECT_EQ(figures(c).toStdString(), "50 - 0 0 9 4.5 9 4.5 50 50");
    EXPECT_EQ(figures(sale).toStdString(), "- - - - - - - - - -");
    EXPECT_EQ(figures(none).toStdString(), "- - - - - - - - - -");
}

TEST_F(TaxRecompute, AnotherTillsUnsavedLinesUnderASavedNumberAreLeftAlone) {
    // Till 1 saved each document under number 5 (a sale's lines stamped
    // counter "B", every other kind's without a workstation); till 2 still
    // types its own document under the same number it was shown.
    const struct {
        const char* header;
        const char* kind;
        double included;  // of the saved line alone, as that kind's save keeps it
    } members[] = {
        {"Sale", "S", 162}, {"SalR", "L", 161.999604}, {"Pur", "P", 161.999604}, {"Purr", "R", 0}};
    for (const auto& m : members) {
        SCOPED_TRACE(m.header);
        const QString no = QStringLiteral("%1-5").arg(QLatin1String(m.header));
        header(m.header, no, 10, QVariant());
        const qint64 saved = line(no, m.kind, {"LOC", "I18", 1, 1180, 1180, 0, 0});
        const qint64 unsaved = db.insertReturning(
            QStringLiteral("INSERT INTO Sld (SR, Billno, Rec_Type, Tax, Total, Disc, Qnty, "
                           "COUNTERNO, ComputerName, Srno) VALUES ('A', ?, ?, 'I18', 1180, 0, 1, "
                           "'1', 'TILL-2', 1) RETURNING id"),
            {no, QLatin1String(m.kind)});

        RecalcAllTax(db);

        // The saved line takes its bill's 10 %.
        EXPECT_EQ(figures(saved).section(QLatin1Char(' '), 0, 0), "900");
        // Till 2's line keeps what its own screen wrote: its bill's discount
        // is not known until it saves.
        EXPECT_EQ(figures(unsaved).toStdString(), "- - - - - - - - - -");
        if (keepsIncludedTax(m.header))
            EXPECT_NEAR(included(m.header, no).toDouble(), m.included, 1e-9);
    }
}

TEST_F(TaxRecompute, AFailurePartWayLeavesEveryLineAsItWas) {
    header("Pur", "P1", 5);
    line(QStringLiteral("P1"), "P", {"LOC", "G18", 10, 100, 1000, 10, 50});
    header("Sale", "S1", 0);
    line(QStringLiteral("S1"), "S", {"OUT", "G18", 1, 1000, 1000, 0, 0});
    const QString before = TableRows(db, kRecomputedTables).join(QLatin1Char('\n'));

    int updates = 0;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("UPDATE")) && ++updates == 2)
            throw DbError(QStringLiteral("forced failure"), QString());
    });
    EXPECT_THROW(RecalcAllTax(db), DbError);
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(TableRows(db, kRecomputedTables).join(QLatin1Char('\n')).toStdString(),
              before.toStdString());
}
