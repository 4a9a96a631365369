// The copy that refreshes rows found by a key and adds the others.
#include <gtest/gtest.h>

#include "copy_fixture.h"
#include "exchange/chunked_copy.h"

namespace {

// OpQty and CurQty both take opqty, which sets a row added here apart from one the copy inserts
// with 0. A null image is bound as Null; an empty one that is not null would be bound as a value.
void byKeyAddItem(const Db& db, const QString& icode, const QString& name, double srate,
                  double opqty, const QByteArray& image = QByteArray()) {
    db.execCount(QStringLiteral("INSERT INTO Product (ICode, IName, SRate, OpQty, CurQty, IMAGES) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {icode, name, srate, opqty, opqty, image.isNull() ? QVariant() : QVariant(image)});
}

void byKeyAddBatch(const Db& db, const QString& icode, const QString& bhno, double srate,
                   double opqty) {
    db.execCount(QStringLiteral("INSERT INTO Batch (ICode, Bhno, SRate, OpQty, CurQty) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {icode, bhno, srate, opqty, opqty});
}

// "ICode|IName|SRate|OpQty" per row, in code order.
QStringList byKeyItems(const Db& db) {
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ICode, IName, SRate, OpQty FROM Product ORDER BY ICode")))
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.at(0).toString(), r.at(1).toString())
                   .arg(r.at(2).toDouble())
                   .arg(r.at(3).toDouble());
    return out;
}

// matchColumns find the target row, updateColumns are overwritten in it, and columns with
// insertValues make up a new row. ICode is copied but not updated, which is why a found row keeps
// its own spelling of the code.
ChunkedCopyPlan byKeyItemPlan() {
    ChunkedCopyPlan p;
    p.table = QStringLiteral("Product");
    p.match = ChunkedCopyPlan::Match::ByKey;
    p.columns = {QStringLiteral("ICode"), QStringLiteral("IName"), QStringLiteral("SRate"),
                 QStringLiteral("IMAGES")};
    p.updateColumns = {QStringLiteral("IName"), QStringLiteral("SRate"), QStringLiteral("IMAGES")};
    p.matchColumns = {QStringLiteral("ICode")};
    // These apply to inserted rows only. A2 has 4 in the source and arrives with 0, while the
    // found A1 keeps the 3 it had.
    p.insertValues = {{QStringLiteral("OpQty"), 0.0}, {QStringLiteral("CurQty"), 0.0}};
    p.describeColumns = {QStringLiteral("ICode")};
    p.keepInsertedKeys = true;
    p.chunkRows = 2;
    return p;
}

using ChunkedByKey = CopyFixture;

// Without ZZ the source gives four rows. A1 updates the local " a1 ", A2 and A3 are inserted, and
// " a3 " falls on the A3 of the same run and changes nothing: SALT at 5 stays, not SALT 2 at 6.
TEST_F(ChunkedByKey, UpdatesFoundRowsInsertsOthersAcrossChunks) {
    // The length is passed because the first byte is zero and would end a C string at once. The 8
    // covers the seven bytes written and the closing zero of the literal.
    const QByteArray image("\x00\x01\xff img", 8);
    byKeyAddItem(server, QStringLiteral("A1"), QStringLiteral("SOAP"), 30, 10, image);
    byKeyAddItem(server, QStringLiteral("A2"), QStringLiteral("OIL"), 12, 4);
    byKeyAddItem(server, QStringLiteral("A3"), QStringLiteral("SALT"), 5, 1);
    // The same code again with spaces and another case: one row in the target.
    byKeyAddItem(server, QStringLiteral(" a3 "), QStringLiteral("SALT 2"), 6, 1);
    byKeyAddItem(server, QStringLiteral("ZZ"), QStringLiteral("LEFT OUT"), 1, 1);
    // Stored with spaces and in lower case: still the master's A1.
    byKeyAddItem(local, QStringLiteral(" a1 "), QStringLiteral("SOAP OLD"), 25, 3);
    byKeyAddItem(local, QStringLiteral("T9"), QStringLiteral("TARGET ONLY"), 9, 2);

    ChunkedCopyPlan plan = byKeyItemPlan();
    // The filter works on the source side, so ZZ is not even read: r.read is 4 of the five items.
    plan.sourceWhere = QStringLiteral("ICode <> ?");
    plan.sourceParams = {QStringLiteral("ZZ")};
    int chunksSeen = 0;
    ChunkedCopyHooks hooks;
    hooks.afterChunk = [&](int, int no) {
        chunksSeen = no;
        return true;
    };
    const ChunkedCopyResult r = CopyChunked(server, local, plan, hooks);

    EXPECT_EQ(r.read, 4);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(r.matched, 2);  // A1 found, " a3 " a repeat of A3
    EXPECT_EQ(r.refused, 0);
    EXPECT_EQ(chunksSeen, 2);
    EXPECT_EQ(r.insertedKeys, (QList<QStringList>{{QStringLiteral("A2")}, {QStringLiteral("A3")}}));
    // Found rows keep their quantities and their own code text; new ones start at 0.
    EXPECT_EQ(byKeyItems(local),
              (QStringList{QStringLiteral(" a1 |SOAP|30|3"), QStringLiteral("A2|OIL|12|0"),
                           QStringLiteral("A3|SALT|5|0"), QStringLiteral("T9|TARGET ONLY|9|2")}));
    EXPECT_EQ(local
                  .scalar(QStringLiteral("SELECT IMAGES FROM Product WHERE IName = ?"),
                          {QStringLiteral("SOAP")})
                  .toByteArray(),
              image);

    // Run again: everything found, nothing added.
    const ChunkedCopyResult again = CopyChunked(server, local, plan);
    EXPECT_EQ(again.inserted, 0);
    // Four rows are read again but the repeat of A3 does not count as an update, which leaves A1,
    // A2 and A3. The table still holds those three and T9.
    EXPECT_EQ(again.updated, 3);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Product")), 4);
}

// Neither column is enough by itself: A1/B2 shares its item with a local row and A2/B1 its batch
// number, yet both must be inserted. Only A1/B1 has a counterpart, stored as "a1" and "b1 ".
TEST_F(ChunkedByKey, MatchesOnEveryKeyColumn) {
    byKeyAddBatch(server, QStringLiteral("A1"), QStringLiteral("B1"), 30, 10);
    byKeyAddBatch(server, QStringLiteral("A1"), QStringLiteral("B2"), 31, 5);
    byKeyAddBatch(server, QStringLiteral("A2"), QStringLiteral("B1"), 40, 4);
    byKeyAddBatch(local, QStringLiteral("a1"), QStringLiteral("b1 "), 25, 3);
    byKeyAddBatch(local, QStringLiteral("A3"), QStringLiteral("B1"), 7, 1);

    ChunkedCopyPlan plan;
    plan.table = QStringLiteral("Batch");
    plan.match = ChunkedCopyPlan::Match::ByKey;
    plan.columns = {QStringLiteral("ICode"), QStringLiteral("Bhno"), QStringLiteral("SRate")};
    plan.updateColumns = {QStringLiteral("SRate")};
    plan.matchColumns = {QStringLiteral("ICode"), QStringLiteral("Bhno")};
    plan.insertValues = {{QStringLiteral("OpQty"), 0.0}};
    const ChunkedCopyResult r = CopyChunked(server, local, plan);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.inserted, 2);

    // The codes are trimmed for the comparison because the found row keeps its trailing space.
    // OpQty tells old rows from new: 3 and 1 were there before, and the two inserted rows have 0.
    QStringList got;
    for (const QVariantList& row : local.rows(
             QStringLiteral("SELECT ICode, Bhno, SRate, OpQty FROM Batch ORDER BY ICode, Bhno")))
        got << QStringLiteral("%1|%2|%3|%4")
                   .arg(row.at(0).toString().trimmed(), row.at(1).toString().trimmed())
                   .arg(row.at(2).toDouble())
                   .arg(row.at(3).toDouble());
    EXPECT_EQ(got, (QStringList{QStringLiteral("a1|b1|30|3"), QStringLiteral("A1|B2|31|0"),
                                QStringLiteral("A2|B1|40|0"), QStringLiteral("A3|B1|7|1")}));
}

// A column that the table lacks and an empty key each end in DbError. The plan is built afresh for
// the second half, so NoSuchColumn cannot be what fails there.
TEST_F(ChunkedByKey, RefusesAnUnknownColumnOrNoKey) {
    ChunkedCopyPlan plan = byKeyItemPlan();
    plan.updateColumns << QStringLiteral("NoSuchColumn");
    EXPECT_THROW(CopyChunked(server, local, plan), DbError);
    plan = byKeyItemPlan();
    plan.matchColumns.clear();
    EXPECT_THROW(CopyChunked(server, local, plan), DbError);
}

}  // namespace
