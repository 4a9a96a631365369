/*
 * Calls BATCHPRO on a scratch company database and reads the Batch table back, to fix what an
 * insert writes, what an update changes and what it leaves alone. The tests start from the same
 * purchase line and alter a few fields. The return value tells the two outcomes apart: a new row's
 * id after an insert, 0 after an update. The later tests cover a caller's statement run before the
 * write, the caller's transaction, and repeated batches that keep the unique index from being
 * made.
 */
#include "schema/batchpro.h"

#include <gtest/gtest.h>

#include "schema/schema_engine.h"
#include "schema_snapshot.h"
#include "test_env.h"

using namespace schema;

namespace {

// OPQTY, LOTNO and before keep their defaults; the first test's expected row shows them stored as
// 0 and NULL.
BatchProArgs purchaseLine() {
    BatchProArgs a;
    a.BHNO = "B120.00";
    a.ICODE = "SHIRT";
    a.INAME = "Shirt";
    a.MRP = 120;
    a.SRATE = 110;
    a.NRATE = 80;
    a.PRATE = 75;
    a.TAX = "G12";
    a.BatchType = "P";
    a.PURDATE = QDate(2024, 5, 2);
    a.PBILLNO = "17";
    a.ACNO = "S1";
    a.SSIZE = "M";
    a.COLOUR = "RED";
    a.MFG = "01/2024";
    a.GODOWN = "MAIN";
    a.EXP = "12/2026";
    a.COMPANY = "Acme";
    a.FIT = "Slim";
    a.STYLE = "Casual";
    return a;
}

// The expected strings follow this column order, and the loop's 26 must match the number of
// columns selected. NULL is written as <null> to keep it apart from an empty text, such as REMARK
// after an insert.
QString batchRow(const Db& db) {
    QSqlQuery q = db.exec(
        "SELECT BHNO, ICODE, INAME, MRP, SRATE, NRATE, PRATE, STAX, SR, PURDATE, BILLNO, PCODE, "
        "SSIZE, COLOUR, "
        "MFG, GODOWN, EXP, COMPANY, FIT, STYLE, OPQTY, OPRATE, REMARK, CURQTY, LOTNO, AVGRATE FROM "
        "Batch");
    QStringList out;
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < 26; ++i) r << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
        out << r.join('|');
    }
    return out.join('\n');
}

}  // namespace

TEST(BatchPro, InsertsANewBatchThenUpdatesItKeepingWhatOthersWrite) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "Bp", "bpconn");
    CreateCompanyTables(db);

    const qint64 id = BATCHPRO(db, purchaseLine());
    EXPECT_GT(id, 0);
    // OPRATE has no argument of its own in this line: it takes PRATE, 75. CURQTY, LOTNO and
    // AVGRATE stay NULL after an insert without a lot.
    EXPECT_EQ(batchRow(db),
              "B120.00|SHIRT|Shirt|120|110|80|75|G12|P|2024-05-02|17|S1|M|RED|01/2024|MAIN|12/2026|"
              "Acme|Slim|Casual|0|75||<null>|<null>|<null>");

    // What the callers and the stock recompute write is theirs.
    db.exec(
        "UPDATE Batch SET REMARK = 'checked', LOTNO = '90000001', CURQTY = 4, AVGRATE = 70 WHERE "
        "id = ?",
        {id});

    BatchProArgs again = purchaseLine();
    again.ICODE = " shirt ";  // the same batch: trimmed, any letter case
    again.BHNO = "b120.00";
    again.SRATE = 115;
    again.PRATE = 76;
    again.NRATE = 81;
    again.OPQTY = 12;
    again.TAX = "GST18X";  // the procedure takes 5 characters
    again.PURDATE = QDate();
    again.LOTNO = QStringLiteral("8900000000017");  // an insert's only: the stored lot stays
    EXPECT_EQ(BATCHPRO(db, again), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Batch").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT id FROM Batch").toLongLong(), id);
    // The key is stored as this call gave it, trimmed but in lower case. GST18X is cut to GST18,
    // the null date clears PURDATE, and OPRATE follows PRATE from 75 to 76. The remark, stock, lot
    // and average rate set by the UPDATE above survive.
    EXPECT_EQ(batchRow(db),
              "b120.00|shirt|Shirt|120|115|81|76|GST18|P|<null>|17|S1|M|RED|01/2024|MAIN|12/2026|"
              "Acme|Slim|Casual|12|76|checked|4|90000001|70");

    // Another batch of the item is a new row with a new id, with the lot given.
    BatchProArgs other = purchaseLine();
    other.BHNO = "B130.00";
    other.LOTNO = QStringLiteral("8900000000017");
    const qint64 second = BATCHPRO(db, other);
    EXPECT_GT(second, id);
    EXPECT_EQ(db.scalar("SELECT LOTNO FROM Batch WHERE id = ?", {second}).toString(),
              "8900000000017");
    EXPECT_TRUE(db.scalar("SELECT CURQTY FROM Batch WHERE id = ?", {second}).isNull());
    db.close();
}

// A caller's statement given to run before the write reads the batch as it
// stood, on an insert (none yet) and on an update (the stored rates), and
// is told how many rows it wrote.
TEST(BatchPro, TheCallersStatementBeforeReadsTheBatchAsItStood) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "BpBefore", "bpbeforeconn");
    CreateCompanyTables(db);
    db.execDdl("CREATE TABLE BEFOREIMG (Kept TEXT, Rate DOUBLE PRECISION)");
    // The last parameter switches the note on or off: with 0 the WHERE is false and no row is
    // written. The inner SELECT gives NULL while the batch does not exist.
    const BoundStatement note{
        "INSERT INTO BEFOREIMG (Kept, Rate) SELECT ?, (SELECT SRATE FROM Batch WHERE ICODE = ? "
        "AND BHNO = ?) WHERE ? = 1",
        {}};
    const auto run = [&](const QString& kept, double srate, int noting) {
        BatchProArgs a = purchaseLine();
        a.SRATE = srate;
        a.before = note;
        // The values must follow the order of the four question marks. Each run fills its own copy
        // of the statement.
        a.before->params = {kept, a.ICODE, a.BHNO, noting};
        // Starts at -1 because 0 is a real answer, so an untouched count would show.
        int wrote = -1;
        const qint64 id = BATCHPRO(db, a, &wrote);
        return std::make_pair(id, wrote);
    };
    const auto made = run("made", 110, 1);
    EXPECT_GT(made.first, 0);
    EXPECT_EQ(made.second, 1);
    const auto updated = run("updated", 115, 1);
    EXPECT_EQ(updated.first, 0);
    EXPECT_EQ(updated.second, 1);
    EXPECT_EQ(run("none", 120, 0).second, 0);
    // -1 stands for NULL, as no batch existed at the first run. The second run noted 110, the rate
    // before its own 115 was stored, and the run with 0 left no row.
    EXPECT_EQ(db.rows("SELECT Kept, COALESCE(Rate, -1.0) FROM BEFOREIMG ORDER BY Kept"),
              (QList<QVariantList>{{"made", -1.0}, {"updated", 110.0}}));
    EXPECT_EQ(db.scalar("SELECT SRATE FROM Batch").toDouble(), 120);
    db.close();
}

TEST(BatchPro, RunsInsideTheCallersUnitOfWork) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "BpUow", "bpuowconn");
    CreateCompanyTables(db);
    {
        UnitOfWork uow(db);
        EXPECT_GT(BATCHPRO(db, purchaseLine()), 0);
        // The second call finds the first one's uncommitted row and updates it. Leaving the block
        // without a commit then undoes both, so BATCHPRO must not commit by itself.
        EXPECT_EQ(BATCHPRO(db, purchaseLine()), 0);
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Batch").toInt(), 0);
    {
        UnitOfWork uow(db);
        BATCHPRO(db, purchaseLine());
        uow.commit();
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Batch").toInt(), 1);
    // The unique index: a second row of the same batch cannot be written, whatever the case.
    EXPECT_THROW(db.exec("INSERT INTO Batch (ICode, Bhno) VALUES ('shirt', 'B120.00')"), DbError);
    db.close();
}

TEST(BatchPro, RepeatedBatchesKeepTheUniqueIndexOutUntilTheyAreResolved) {
    TestInstallation inst;
    Db db = OpenScratchDatabase(inst, "BpDup", "bpdupconn");
    CreateCompanyTables(db);
    // The index has to go first, or the repeated rows below could not be inserted; it treats SHIRT
    // and shirt as one item.
    db.execDdl("DROP INDEX UX_Batch_ICode_Bhno");
    db.exec("INSERT INTO Batch (ICode, Bhno) VALUES ('SHIRT', 'B120.00')");
    db.exec("INSERT INTO Batch (ICode, Bhno) VALUES ('shirt', 'B120.00')");
    db.exec("INSERT INTO Batch (ICode, Bhno) VALUES ('SHIRT', NULL)");
    db.exec("INSERT INTO Batch (ICode, Bhno) VALUES ('SHIRT', NULL)");

    // The database still opens, without the index and without any schema statement.
    Db::resetDdlCount();
    const EnsureReport r = EnsureStore(db, Store::Company);
    EXPECT_EQ(r.skippedIndexes, QStringList{"UX_Batch_ICode_Bhno"});
    EXPECT_FALSE(r.changed());
    EXPECT_EQ(Db::ddlCount(), 0);
    EXPECT_FALSE(HasIndex(db, "UX_Batch_ICode_Bhno"));
    // BATCHPRO writes both rows of the batch, as an update.
    EXPECT_EQ(BATCHPRO(db, purchaseLine()), 0);
    // The inserted rows had no SRATE, so two rows at 110 means both repeats were written and the
    // rows without a batch were not.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Batch WHERE SRATE = 110").toInt(), 2);

    // The highest id among rows with a batch is the second repeat, so just one of the pair goes
    // even where the comparison ignores case.
    db.exec(
        "DELETE FROM Batch WHERE ICode = 'shirt' AND Bhno = 'B120.00' AND id = (SELECT MAX(id) "
        "FROM Batch "
        "WHERE Bhno IS NOT NULL)");
    // The two rows with a NULL Bhno are still there and do not count as repeats, so the index can
    // now be made.
    EXPECT_EQ(EnsureStore(db, Store::Company).createdIndexes, QStringList{"UX_Batch_ICode_Bhno"});
    EXPECT_TRUE(HasIndex(db, "UX_Batch_ICode_Bhno"));
    db.close();
}
