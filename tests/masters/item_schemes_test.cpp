#include "masters/item_schemes.h"

#include <gtest/gtest.h>

#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db schemeDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("Schemes"), QStringLiteral("schemes"), schema::Store::Company);
    return db;
}

void addItem(const Db& db, const QString& code, const QString& name, const QStringList& batches) {
    db.exec(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES (?, ?)"), {code, name});
    for (const QString& b : batches)
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno) VALUES (?, ?, ?)"),
                {code, name, b});
}

SchemeTerms terms(QDate from, QDate upto, double onQty, double sQty, double onQty1, double disc) {
    SchemeTerms t;
    t.from = from;
    t.upto = upto;
    t.onQty = onQty;
    t.sQty = sQty;
    t.onQty1 = onQty1;
    t.disc = disc;
    return t;
}

// The writers below work inside a caller's action; each call here is one.
SchemeBatchSave saveForBatch(const Db& db, const char* code, const char* name, const char* bhno,
                             const SchemeTerms& t) {
    return RunAction(db, [&](UnitOfWork& uow) {
        return SaveSchemeForBatch(db, uow, QString::fromUtf8(code), QString::fromUtf8(name),
                                  QString::fromUtf8(bhno), t);
    });
}

int saveAllBatches(const Db& db, const char* code, const char* name, const SchemeTerms& t) {
    return RunAction(db, [&](UnitOfWork& uow) {
        return SaveSchemeAllBatches(db, uow, QString::fromUtf8(code), QString::fromUtf8(name), t);
    });
}

int schemeCount(const Db& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Scheme WHERE ICode = ?"), {code}).toInt();
}

}  // namespace

TEST(SchemeRule, FreeGoodsDiscountAndPeriod) {
    const QDate from(2026, 5, 1), upto(2026, 5, 10);
    const SchemeTerms t = terms(from, upto, 10, 2, 20, 5);
    struct Case {
        QDate date;
        double qty;
        bool free;
        double freeQty;
        bool disc;
        double discPct;
    } cases[] = {
        {QDate(2026, 5, 5), 25, true, 4, true, 5},
        {QDate(2026, 5, 5), 8, false, 0, false, 0},
        {QDate(2026, 5, 5), 10, true, 2, false, 0},
        {QDate(2026, 5, 5), 20, true, 4, true, 5},
        {QDate(2026, 5, 1), 25, true, 4, true, 5},   // first day included
        {QDate(2026, 5, 10), 25, true, 4, true, 5},  // last day included
        {QDate(2026, 5, 11), 25, false, 0, false, 0},
        {QDate(2026, 4, 30), 25, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.date.toString(Qt::ISODate) + QStringLiteral(" qty ") + QString::number(c.qty)).toStdString());
        const SchemeEffect e = ApplyScheme(t, c.date, c.qty);
        EXPECT_EQ(e.freeApplies, c.free);
        EXPECT_DOUBLE_EQ(e.freeQty, c.freeQty);
        EXPECT_EQ(e.discApplies, c.disc);
        EXPECT_DOUBLE_EQ(e.discPercent, c.discPct);
    }
    // No free goods when OnQty is 0, however much is bought.
    const SchemeEffect noFree = ApplyScheme(terms(from, upto, 0, 2, 5, 3), QDate(2026, 5, 2), 50);
    EXPECT_FALSE(noFree.freeApplies);
    EXPECT_TRUE(noFree.discApplies);
    EXPECT_EQ(SchemeCaption(t), QStringLiteral("Scheme :  On Qty  10 -  2   Scheme Discount  20 - 5"));
}

TEST(SchemeRule, EntryRefusals) {
    EXPECT_EQ(SchemeEntryRefusal(terms(QDate(2026, 4, 1), QDate(2026, 3, 31), 10, 2, 0, 0)),
              QStringLiteral("INVALID DATE !!"));
    EXPECT_EQ(SchemeEntryRefusal(terms(QDate(2026, 4, 1), QDate(2026, 4, 30), 0, 2, 0, 5)),
              QStringLiteral("Invalid Scheme "));
    EXPECT_EQ(SchemeEntryRefusal(terms(QDate(2026, 4, 1), QDate(2026, 4, 1), 0, 0, 3, 5)), QString());
}

TEST(SchemeStore, SaveLookUpAndDelete) {
    TestInstallation inst;
    Db db = schemeDb(inst);
    addItem(db, QStringLiteral("SHI001"), QStringLiteral("SHIRT"), {QStringLiteral("B1"), QStringLiteral("B2")});
    addItem(db, QStringLiteral("PAN001"), QStringLiteral("PANT"), {});
    const SchemeTerms t = terms(QDate(2026, 5, 1), QDate(2026, 5, 10), 10, 2, 20, 5);

    // One batch: inserted, then updated in place; the other batch untouched.
    EXPECT_EQ(saveForBatch(db, "SHI001", "SHIRT", "B1", t), SchemeBatchSave::Inserted);
    SchemeTerms t2 = t;
    t2.disc = 7;
    EXPECT_EQ(saveForBatch(db, "SHI001", "SHIRT", "B1", t2), SchemeBatchSave::Updated);
    EXPECT_EQ(schemeCount(db, QStringLiteral("SHI001")), 1);
    EXPECT_EQ(saveForBatch(db, "SHI001", "SHIRT", "B9", t), SchemeBatchSave::InvalidBatch);
    EXPECT_EQ(saveForBatch(db, "NOPE", "X", "B1", t), SchemeBatchSave::InvalidProduct);

    // The look-up ignores the batch and gives the stored terms back.
    auto found = FindItemScheme(db, QStringLiteral("shi001"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->terms.from, QDate(2026, 5, 1));
    EXPECT_EQ(found->terms.upto, QDate(2026, 5, 10));
    EXPECT_DOUBLE_EQ(found->terms.disc, 7);
    EXPECT_FALSE(FindItemScheme(db, QStringLiteral("PAN001")).has_value());

    // All batches replaces the item's rows; an item without batches gets none.
    EXPECT_EQ(saveAllBatches(db, "SHI001", "SHIRT", t), 2);
    EXPECT_EQ(schemeCount(db, QStringLiteral("SHI001")), 2);
    EXPECT_EQ(saveAllBatches(db, "PAN001", "PANT", t), 0);

    // Edit rewrites the row of the code and batch.
    SchemeTerms t3 = t;
    t3.onQty = 12;
    EXPECT_EQ(RunAction(db,
                        [&](UnitOfWork& uow) {
                            return UpdateScheme(db, uow, QStringLiteral("SHI001"),
                                                QStringLiteral("B2"), QStringLiteral("SHIRT"), t3);
                        }),
              1);

    // Ticked rows only are deleted.
    QList<SchemeRow> rows = LoadSchemes(db);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(DeleteSchemes(db, {rows[0].id}), 1);
    EXPECT_EQ(schemeCount(db, QStringLiteral("SHI001")), 1);
}

TEST(SchemeStore, ExpiredDeleteTakesEveryRowOfTheItemAndBatch) {
    TestInstallation inst;
    Db db = schemeDb(inst);
    addItem(db, QStringLiteral("SHI001"), QStringLiteral("SHIRT"), {QStringLiteral("B1"), QStringLiteral("B2")});
    const QDate today(2026, 6, 15);
    // Two rows for B1 (one expired, one current), one current row for B2.
    for (const auto& [b, upto] : {std::pair{QStringLiteral("B1"), QDate(2026, 6, 14)},
                                  std::pair{QStringLiteral("B1"), QDate(2026, 7, 1)},
                                  std::pair{QStringLiteral("B2"), QDate(2026, 6, 15)}})
        db.exec(QStringLiteral("INSERT INTO Scheme (ICode, IName, Bhno, SFrom, SUpto, OnQty, SQty, "
                               "OnQty1, Disc) VALUES ('SHI001', 'SHIRT', ?, ?, ?, 1, 1, 0, 0)"),
                {b, SqlDateParam(QDate(2026, 6, 1)), SqlDateParam(upto)});
    EXPECT_EQ(DeleteExpiredSchemes(db, today), 2);
    const QList<SchemeRow> left = LoadSchemes(db);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].bhno, QStringLiteral("B2"));
}
