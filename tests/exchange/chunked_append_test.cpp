// The copy that appends every source row into a table the caller emptied.
#include <gtest/gtest.h>

#include "copy_fixture.h"
#include "exchange/chunked_copy.h"

namespace {

// Puts one batch of item I1 into a database. The bound values follow the question marks, not the
// arguments, so Mrp comes second. Both quantities start at 1, which makes a copied row that missed
// the plan's adjustment easy to tell from an adjusted one.
void appendAddBatch(const Db& db, const QString& bhno, const QVariant& sfrom, const QVariant& supto,
                    double mrp) {
    db.execCount(QStringLiteral("INSERT INTO Batch (ICode, Bhno, IName, Mrp, OpQty, CurQty, SFROM, "
                                "SUPTO, PURDATE) VALUES ('I1', ?, 'SOAP', ?, 1, 1, ?, ?, ?)"),
                 {bhno, mrp, sfrom, supto, SqlDateParam(QDate(2025, 3, 31))});
}

ChunkedCopyPlan appendBatchPlan() {
    ChunkedCopyPlan p;
    p.table = QStringLiteral("Batch");
    p.match = ChunkedCopyPlan::Match::Append;
    p.columns = {QStringLiteral("ICode"), QStringLiteral("Bhno"),  QStringLiteral("IName"),
                 QStringLiteral("Mrp"),   QStringLiteral("OpQty"), QStringLiteral("CurQty"),
                 QStringLiteral("SFROM"), QStringLiteral("SUPTO"), QStringLiteral("PURDATE")};
    // Three source rows therefore make two chunks, one of two rows and one of a single row, so the
    // tests cross a chunk boundary.
    p.chunkRows = 2;
    // Each batch's stock from its key, as the year-end closing sets it.
    p.adjustColumns = {QStringLiteral("OpQty"), QStringLiteral("CurQty")};
    // The row carries the source key at 0 and the plan's columns from 1 on, hence the 1 +: OpQty
    // is columns[4] and so row[5], CurQty is row[6]. A source id of 7 puts 70 in both.
    p.adjustRow = [](QVariantList& row) {
        const double qty = row.at(0).toLongLong() * 10.0;
        row[1 + 4] = qty;
        row[1 + 5] = qty;
    };
    return p;
}

// A value as stored: a date as its text, Null as "null".
QString appendText(const QVariant& v) {
    // Null has to be tested first, since toString on a null value gives an empty string and would
    // hide it among blank texts.
    if (v.isNull()) return QStringLiteral("null");
    // The ISO form makes a value typed as a date equal to one read back as text, so one set of
    // expected strings serves both engines.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// "Bhno|IName|Mrp|OpQty|CurQty|SFROM|SUPTO|PURDATE" per row, in batch order.
QStringList appendBatches(const Db& db) {
    QStringList out;
    for (const QVariantList& r : db.rows(QStringLiteral(
             "SELECT Bhno, IName, Mrp, OpQty, CurQty, SFROM, SUPTO, PURDATE FROM Batch ORDER BY "
             "Bhno")))
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(r.at(0).toString(), r.at(1).toString())
                   .arg(r.at(2).toDouble())
                   .arg(r.at(3).toDouble())
                   .arg(r.at(4).toDouble())
                   .arg(appendText(r.at(5)), appendText(r.at(6)), appendText(r.at(7)));
    return out;
}

using ChunkedAppend = CopyFixture;

TEST_F(ChunkedAppend, CopiesEveryRowWithItsDatesBoundAndTheAdjustedColumnsAcrossChunks) {
    // A moment in a date column is written as its day; on SQLite a blank
    // date goes across as Null.
    const bool sqlite = server.engine() == Engine::SQLite;
    appendAddBatch(server, QStringLiteral("B1"),
                   sqlite ? QVariant(QStringLiteral("2024-04-01 10:30:00"))
                          : SqlDateParam(QDate(2024, 4, 1)),
                   QVariant(), 12.5);
    appendAddBatch(server, QStringLiteral("B2"), SqlDateParam(QDate(2024, 5, 2)),
                   sqlite ? QVariant(QStringLiteral(" ")) : QVariant(), 7);
    // B3 has its gap in SFROM and its date in SUPTO, the reverse of B1 and B2, so exchanged
    // columns would show.
    appendAddBatch(server, QStringLiteral("B3"), QVariant(), SqlDateParam(QDate(2026, 1, 1)), 0);
    // Append looks for no existing rows. Anything left here would stand beside the copies or, with
    // the same ICode and Bhno, make the insert fail.
    local.execCount(QStringLiteral("DELETE FROM Batch"));
    const QList<QVariantList> ids =
        server.rows(QStringLiteral("SELECT id FROM Batch ORDER BY Bhno"));
    ASSERT_EQ(ids.size(), 3);
    // Repeats the plan's rule of ten times the source id. It relies on ids being read in Bhno
    // order, so that index 0 is B1.
    const auto qty = [&](int i) { return QString::number(ids.at(i).at(0).toLongLong() * 10.0); };

    int chunksSeen = 0;
    ChunkedCopyHooks hooks;
    // Returning true lets the copy go on. Chunk numbers start at 1, so the last one kept is also
    // the number of chunks.
    hooks.afterChunk = [&](int, int no) {
        chunksSeen = no;
        return true;
    };
    const ChunkedCopyResult r = CopyChunked(server, local, appendBatchPlan(), hooks);
    EXPECT_EQ(r.read, 3);
    EXPECT_EQ(r.inserted, 3);
    EXPECT_EQ(chunksSeen, 2);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(appendBatches(local),
              QStringList({QStringLiteral("B1|SOAP|12.5|%1|%1|2024-04-01|null|2025-03-31").arg(qty(0)),
                           QStringLiteral("B2|SOAP|7|%1|%1|2024-05-02|null|2025-03-31").arg(qty(1)),
                           QStringLiteral("B3|SOAP|0|%1|%1|null|2026-01-01|2025-03-31").arg(qty(2))}));
}

TEST_F(ChunkedAppend, StopsWhenAskedAndFailsOnARowTheDestinationRefuses) {
    for (const char* b : {"B1", "B2", "B3"})
        appendAddBatch(server, QLatin1String(b), QVariant(), QVariant(), 1);
    local.execCount(QStringLiteral("DELETE FROM Batch"));
    ChunkedCopyHooks stop;
    // The stop takes effect after the chunk in hand: B1 and B2 stay in the table and the third row
    // is not written.
    stop.afterChunk = [](int, int) { return false; };
    const ChunkedCopyResult r = CopyChunked(server, local, appendBatchPlan(), stop);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch")).toInt(), 2);

    // (ICode, Bhno) is unique: the batches already there fail the copy, and
    // each row's statement was seen before it ran.
    int seen = 0;
    // The observer is set for Db as a whole and holds seen by reference, so it must be taken off
    // again before this test returns.
    Db::setStatementObserver([&](const QString& sql, const QVariantList& params) {
        if (sql.startsWith(QLatin1String("INSERT INTO Batch ("))) seen += params.isEmpty() ? 0 : 1;
    });
    EXPECT_THROW(CopyChunked(server, local, appendBatchPlan()), DbError);
    Db::setStatementObserver(nullptr);
    EXPECT_GE(seen, 1);
}

}  // namespace
