#include "posting/tax_recompute.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>

#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

class TaxRecompute : public ::testing::Test {
protected:
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("TaxRe"), QStringLiteral("taxre"), schema::Store::Company);
        db.exec(
            QStringLiteral("INSERT INTO Tax (TaxCode, taxRate, Stax, OnInclusive) VALUES "
                           "('G18', 18, 15.2542, '0'), ('I18', 18, 15.2542, '1')"));
    }
    void TearDown() override { db.close(); }

    void header(const char* table, const QString& bill, double discRate, const QString& sr = "A") {
        // Purr has no included-tax column.
        const bool purr = qstrcmp(table, "Purr") == 0;
        db.exec(QStringLiteral("INSERT INTO %1 (SR, Billno, DiscRate%2) VALUES (?, ?, ?%3)")
                    .arg(QLatin1String(table), purr ? QString() : QStringLiteral(", IDISCAMT"),
                         purr ? QString() : QStringLiteral(", 7")),
                {sr, bill, discRate});
    }
    qint64 line(const QString& bill, const char* kind, const QString& tax, double total,
                double disc, double rate = 0, double idisc = 0, double qty = 0,
                const QString& sr = "A") {
        return db.insertReturning(
            QStringLiteral(
                "INSERT INTO Sld (SR, Billno, Rec_Type, Tax, Total, Disc, Rate, IDISC, Qnty, "
                "COUNTERNO, Srno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'B', 1) RETURNING id"),
            {sr, bill, QString::fromLatin1(kind), tax, total, disc, rate, idisc, qty});
    }
    struct Line {
        double netRate, netAmt, taxValue, taxAmt;
    };
    Line read(qint64 id) {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT NetSRate, NetSAmt, TaxValue, TaxAmt FROM Sld WHERE id = ?"),
            {id});
        EXPECT_TRUE(q.next());
        return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                q.value(3).toDouble()};
    }
    double included(const char* table, const QString& bill) {
        return db
            .scalar(QStringLiteral("SELECT IDISCAMT FROM %1 WHERE Billno = ?")
                        .arg(QLatin1String(table)),
                    {bill})
            .toDouble();
    }

    TestInstallation inst;
    Db db;
};

}  // namespace

TEST_F(TaxRecompute, LinesGetTheFiguresOfTheLineRuleAndTheIncludedTaxMatchesThem) {
    header("Sale", "B1", 5);
    const qint64 onTop = line("B1", "S", "G18", 1000, 10);
    header("Sale", "B2", 0);
    const qint64 incl = line("B2", "S", "I18", 1180, 0);
    header("Sale", "B3", 10);
    const qint64 inclDisc = line("B3", "S", "I18", 1180, 0);
    const qint64 mixed = line("B3", "S", "G18", 100, 0);
    const qint64 noTax = line("B3", "S", "NONE", 200, 10);
    header("Sale", "B4", 0);
    const qint64 rated = line("B4", "S", "G18", 0, 10, 100, 5, 3);
    header("Sale", "B5", 3);  // no lines
    // A return line under a bill's number is not a sale line.
    const qint64 returned = line("B1", "L", "G18", 500, 0);

    RecalcSaleTax(db);

    // 1000 less 10 % and the bill's 5 % of the gross, as the bill takes them.
    EXPECT_DOUBLE_EQ(read(onTop).taxValue, 850);
    EXPECT_DOUBLE_EQ(read(onTop).taxAmt, 153);
    EXPECT_NEAR(read(incl).taxValue, 1000.00044, 1e-9);
    EXPECT_NEAR(read(incl).taxAmt, 180.0000792, 1e-9);
    EXPECT_NEAR(included("Sale", "B2"), 179.99956, 1e-9);
    // After a bill discount the included tax is taken on the same amount as
    // the taxable value.
    EXPECT_NEAR(read(inclDisc).taxValue, 900.000396, 1e-9);
    EXPECT_NEAR(read(inclDisc).taxAmt, 162.00007128, 1e-9);
    EXPECT_NEAR(included("Sale", "B3"), 161.999604, 1e-9) << "only inclusive lines count";
    EXPECT_NEAR(read(mixed).taxValue, 90, 1e-9);
    // A code without a Tax row: taxable at its discounted amount, no tax.
    EXPECT_NEAR(read(noTax).taxValue, 160, 1e-9);
    EXPECT_EQ(read(noTax).taxAmt, 0);
    EXPECT_DOUBLE_EQ(read(rated).netRate, 85);
    EXPECT_DOUBLE_EQ(read(rated).netAmt, 255);
    EXPECT_EQ(included("Sale", "B5"), 0);
    EXPECT_EQ(read(returned).taxValue, 0);

    // The same to the last bit as the per-line rule computed here.
    const double T = 1180.0, dr = 10;
    const double N = T - T * 0 * 0.01 - T * dr * 0.01;
    const double V = N - N * 15.2542 * 0.01;
    EXPECT_EQ(read(inclDisc).taxValue, V);
    EXPECT_EQ(read(inclDisc).taxAmt, V * 18 * 0.01);

    // A second run writes the same values.
    const Line first = read(inclDisc);
    RecalcSaleTax(db);
    const Line again = read(inclDisc);
    EXPECT_EQ(first.taxValue, again.taxValue);
    EXPECT_EQ(first.taxAmt, again.taxAmt);
    EXPECT_EQ(first.netRate, again.netRate);
}

TEST_F(TaxRecompute, EachMemberWorksOnItsOwnKindOfLines) {
    header("SalR", "R1", 0);
    const qint64 sr = line("R1", "L", "I18", 1180, 0);
    header("Pur", "P1", 10, "B");
    const qint64 p = line("P1", "P", "I18", 1180, 0, 0, 0, 0, "B");
    header("Purr", "U1", 0);
    const qint64 u = line("U1", "R", "G18", 1000, 0);
    const qint64 otherKind = line("U1", "S", "G18", 1000, 0);

    RecalcSaleReturnTax(db);
    RecalcPurchaseTax(db);
    RecalcPurReturnTax(db);
    EXPECT_NEAR(read(sr).taxAmt, 180.0000792, 1e-9);
    EXPECT_NEAR(included("SalR", "R1"), 179.99956, 1e-9);
    EXPECT_NEAR(read(p).taxValue, 900.000396, 1e-9);
    EXPECT_NEAR(included("Pur", "P1"), 161.999604, 1e-9);
    EXPECT_DOUBLE_EQ(read(u).taxAmt, 180);
    EXPECT_EQ(read(otherKind).taxValue, 0);

    // Several series under one number: each line takes its own series' discount.
    header("Pur", "P2", 10, "A");
    header("Pur", "P2", 50, "B");
    const qint64 a = line("P2", "P", "G18", 100, 0, 0, 0, 0, "A");
    const qint64 b = line("P2", "P", "G18", 100, 0, 0, 0, 0, "B");
    RecalcPurchaseTax(db);
    EXPECT_DOUBLE_EQ(read(a).taxValue, 90);
    EXPECT_DOUBLE_EQ(read(b).taxValue, 50);
}

TEST_F(TaxRecompute, AnotherTillsUnsavedLinesUnderASavedNumberAreLeftAlone) {
    // Till 1 saved each document under number 5 (a sale's lines stamped
    // counter "B", every other kind's without a workstation); till 2 still
    // types its own document under the same number it was shown.
    const struct {
        const char* header;
        const char* kind;
    } members[] = {{"Sale", "S"}, {"SalR", "L"}, {"Pur", "P"}, {"Purr", "R"}};
    for (const auto& m : members) {
        SCOPED_TRACE(m.header);
        const QString no = QStringLiteral("%1-5").arg(QLatin1String(m.header));
        header(m.header, no, 10);
        const qint64 saved = line(no, m.kind, "I18", 1180, 0);
        const qint64 unsaved = db.insertReturning(
            QStringLiteral("INSERT INTO Sld (SR, Billno, Rec_Type, Tax, Total, Disc, Qnty, "
                           "COUNTERNO, ComputerName, Srno) VALUES ('A', ?, ?, 'I18', 1180, 0, 1, "
                           "'1', 'TILL-2', 1) RETURNING id"),
            {no, QString::fromLatin1(m.kind)});

        RecalcAllTax(db);

        // The saved line takes its bill's 10 % discount.
        EXPECT_NEAR(read(saved).taxValue, 900.000396, 1e-9);
        // Till 2's line keeps what its own screen wrote: its bill's discount
        // is not known until it saves.
        const QList<QVariantList> u = db.rows(
            QStringLiteral("SELECT NetSRate, NetSAmt, TaxValue, TaxAmt, IGSTAMT, CGSTAMT, SGSTAMT "
                           "FROM Sld WHERE id = ?"),
            {unsaved});
        ASSERT_EQ(u.size(), 1);
        for (const QVariant& v : u[0]) EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        if (qstrcmp(m.header, "Purr") != 0) {
            EXPECT_NEAR(included(m.header, no), 161.999604, 1e-9) << "the saved line alone";
        }
    }
}

namespace {

// Lines as the saves leave them: with or without their GST split.
class TaxRecomputeKeepsSaved : public ::testing::Test {
protected:
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("TaxKeep"), QStringLiteral("taxkeep"),
                              schema::Store::Company);
        db.exec(QStringLiteral(
            "INSERT INTO Tax (TaxCode, taxRate, Stax, OnInclusive, OnMRP) VALUES "
            "('S12%', 12, 10.7143, '0', '0'), ('P12%', 12, 10.7143, '0', '0'), "
            "('PI25', 25, 20, '1', '0'), ('M12', 12, 10.7143, '0', '1')"));
        db.exec(QStringLiteral("INSERT INTO Head (Acno, Acname, CType) VALUES "
                               "('LOC', 'NEAR BY', 'Local'), ('OUT', 'FAR AWAY', 'Out of State'), "
                               "('NOT', 'UNSAID', '')"));
    }
    void TearDown() override {
        Db::setStatementObserver(nullptr);
        db.close();
    }

    void header(const char* table, const char* bill, double discRate) {
        db.exec(QStringLiteral("INSERT INTO %1 (SR, Billno, DiscRate) VALUES ('A', ?, ?)")
                    .arg(QLatin1String(table)),
                {QLatin1String(bill), discRate});
    }
    struct Saved {
        QVariant taxValue, taxAmt, igst, cgst, sgst;
    };
    qint64 line(const char* bill, const char* kind, const char* acno, const char* tax,
                double total, double lotDisc, const Saved& s) {
        return db.insertReturning(
            QStringLiteral(
                "INSERT INTO Sld (SR, Billno, Rec_Type, Acno, Tax, Total, LotDisc, TaxValue, "
                "TaxAmt, IGSTRATE, IGSTAMT, CGSTRATE, CGSTAMT, SGSTRATE, SGSTAMT, Srno, "
                "COUNTERNO) VALUES ('A', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 'B') "
                "RETURNING id"),
            {QLatin1String(bill), QLatin1String(kind), QLatin1String(acno), QLatin1String(tax),
             total, lotDisc, s.taxValue, s.taxAmt, s.igst.isNull() ? QVariant() : QVariant(12),
             s.igst, s.cgst.isNull() ? QVariant() : QVariant(6), s.cgst,
             s.sgst.isNull() ? QVariant() : QVariant(6), s.sgst});
    }
    // TaxValue, TaxAmt, IGSTRATE, IGSTAMT, CGSTRATE, CGSTAMT, SGSTRATE, SGSTAMT as text.
    QString figures(qint64 id) {
        const QList<QVariantList> r = db.rows(
            QStringLiteral("SELECT TaxValue, TaxAmt, IGSTRATE, IGSTAMT, CGSTRATE, CGSTAMT, "
                           "SGSTRATE, SGSTAMT FROM Sld WHERE id = ?"),
            {id});
        QStringList out;
        for (const QVariant& v : r.value(0))
            out << (v.isNull() ? QStringLiteral("-")
                               : QString::number(std::round(v.toDouble() * 1e6) / 1e6, 'g', 12));
        return out.join(QLatin1Char(' '));
    }
    QString allLines() {
        QStringList out;
        for (const QVariantList& r : db.rows(QStringLiteral("SELECT id FROM Sld ORDER BY id")))
            out << figures(r.at(0).toLongLong());
        return out.join(QLatin1Char('\n'));
    }

    TestInstallation inst;
    Db db;
};

}  // namespace

TEST_F(TaxRecomputeKeepsSaved, SavedGstStandsAndLinesWithoutItGetTheRuleAndASplit) {
    header("Pur", "P1", 0);
    // Saved 950 after a lot discount of 50, CGST and SGST 57.
    const qint64 lot = line("P1", "P", "LOC", "P12%", 1000, 50, {950, 120, {}, 57, 57});
    header("Sale", "S1", 0);
    const qint64 rerated = line("S1", "S", "LOC", "S12%", 1000, 0, {1000, 120, {}, 60, 60});
    const qint64 local = line("S1", "S", "LOC", "S12%", 1000, 0, {});
    const qint64 outside = line("S1", "S", "OUT", "S12%", 1000, 0, {});
    const qint64 unsaid = line("S1", "S", "NOT", "S12%", 1000, 0, {});
    const qint64 noParty = line("S1", "S", "NONE", "S12%", 1000, 0, {});
    header("Pur", "P2", 5);
    const qint64 lotOnTop = line("P2", "P", "LOC", "P12%", 1000, 50, {});
    const qint64 lotInclusive = line("P2", "P", "OUT", "PI25", 1120, 70, {});
    const qint64 onMrp = line("P2", "P", "LOC", "M12", 1000, 0, {800, 33, {}, {}, {}});
    // The code's rate changes after the sale was saved.
    db.exec(QStringLiteral("UPDATE Tax SET taxRate = 18 WHERE TaxCode = 'S12%'"));

    RecalcAllTax(db);

    const struct {
        const char* what;
        qint64 id;
        const char* figures;
    } cases[] = {
        {"lot discount saved", lot, "950 114 - - 6 57 6 57"},
        {"re-rated code", rerated, "1000 120 - - 6 60 6 60"},
        {"local party", local, "1000 180 0 0 9 90 9 90"},
        {"party outside the state", outside, "1000 180 18 180 0 0 0 0"},
        {"party of no state", unsaid, "1000 180 0 0 9 90 9 90"},
        {"no party", noParty, "1000 180 0 0 9 90 9 90"},
        // 1000 less 5 % less 50.
        {"lot discount, tax on top", lotOnTop, "900 108 0 0 6 54 6 54"},
        // (1120 - 70) less 5 % is 997.5, less the 20 % of it that is tax.
        {"lot discount, inclusive", lotInclusive, "798 199.5 25 199.5 0 0 0 0"},
        {"taxed on MRP", onMrp, "800 0 - - - - - -"},
    };
    for (const auto& c : cases) EXPECT_EQ(figures(c.id).toStdString(), c.figures) << c.what;

    // Lines without stored GST now have it: a second run and a rate change
    // leave everything as it is.
    const QString once = allLines();
    // PostgreSQL tells a row written again by its new version.
    const bool pg = db.engine() == Engine::PostgreSQL;
    const QString versions = QStringLiteral(
        "SELECT id, xmin::text FROM Sld UNION ALL SELECT id, xmin::text FROM Pur "
        "UNION ALL SELECT id, xmin::text FROM Sale ORDER BY 1, 2");
    const QList<QVariantList> written = pg ? db.rows(versions) : QList<QVariantList>();
    db.exec(QStringLiteral("UPDATE Tax SET taxRate = 5"));
    RecalcAllTax(db);
    EXPECT_EQ(allLines().toStdString(), once.toStdString());
    if (pg) {
        EXPECT_EQ(db.rows(versions), written) << "rows whose figures stand are not written";
    }
}

TEST_F(TaxRecomputeKeepsSaved, AFailurePartWayLeavesEveryLineAsItWas) {
    header("Pur", "P1", 5);
    line("P1", "P", "LOC", "P12%", 1000, 50, {});
    header("Sale", "S1", 0);
    line("S1", "S", "OUT", "S12%", 1000, 0, {});
    line("S1", "S", "LOC", "S12%", 1000, 0, {1000, 0, {}, 60, 60});
    const QString before = allLines();

    int updates = 0;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("UPDATE")) && ++updates == 2)
            throw DbError(QStringLiteral("forced failure"), QString());
    });
    EXPECT_THROW(RecalcAllTax(db), DbError);
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(allLines().toStdString(), before.toStdString());
}
