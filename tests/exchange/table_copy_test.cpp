// The copy rule between two company databases, on the engine under test.
#include <gtest/gtest.h>

#include "copy_fixture.h"
#include "exchange/chunked_copy.h"
#include "schema/catalogue.h"

namespace {

// Runs the copy between the fixture's server and local databases, as whole runs or one table at a
// time, and compares the rows, the copy log and the report's counts. A copied row keeps its source
// id in SYNID, by which a later run recognises it and by which it is kept from travelling back.
// Most tests seed one side, run the copy and then look at the other; several run it again to see
// that nothing doubles. The last two check the table lists against catalogue and database, and the
// size of a multi-row insert.
const CopySpec& copyTestSpec(const char* table) {
    for (const CopySpec& s : kTransactionCopySpecs)
        if (qstrcmp(s.table, table) == 0) return s;
    for (const CopySpec& s : kMasterCopySpecs)
        if (qstrcmp(s.table, table) == 0) return s;
    // A name in neither list ends the test at once, so a mistyped table cannot pass as one with
    // nothing to copy.
    throw std::runtime_error(table);
}

// Fails the run after the given chunk of one table.
class FailingCopyObserver : public CopyObserver {
public:
    FailingCopyObserver(QString table, int chunk) : table_(std::move(table)), chunk_(chunk) {}
    // Called by the copy after each chunk. Throwing from here leaves the copy in the middle of a
    // table, with the same exception type as a database failure.
    void afterChunk(const QString& table, int chunkNo) override {
        if (table == table_ && chunkNo == chunk_)
            throw DbError(QStringLiteral("the line to the server broke"));
    }

private:
    QString table_;
    int chunk_;
};

}  // namespace

TEST_F(CopyFixture, WindowOnlyRowsEnteredHereAndALogRowPerRun) {
    // The day before the window, its first day, its last day and the day after; both end days
    // belong to it.
    const QList<QDate> days{QDate(2024, 3, 31), QDate(2024, 4, 1), QDate(2024, 4, 30),
                            QDate(2024, 5, 1)};
    for (int i = 0; i < days.size(); ++i) {
        const QString bill = QStringLiteral("S%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        // The ids must come out as 1 to 4, because the SYNID values below are written as plain
        // numbers.
        ASSERT_EQ(CopyAddSale(server, QStringLiteral("S"), bill, days[i]), i + 1);
        // Bill 1 gets one line, bill 2 two, bill 3 one and bill 4 none, so the window holds three
        // of the four lines.
        if (i == 1) CopyAddLine(server, bill, days[i], QStringLiteral("I1"));
        if (i == 1 || i == 2) CopyAddLine(server, bill, days[i], QStringLiteral("I2"));
        if (i == 0) CopyAddLine(server, bill, days[i], QStringLiteral("I3"));
    }
    // The destination has bill 2 already, from an earlier copy.
    local.execCount(
        QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, SYNID) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("S"), QStringLiteral("S00002"), SqlDateParam(days[1]), 2});

    CopyReport first = transactions(server, local);
    // Bill 3 was added and bill 2, recognised by its SYNID, was not doubled.
    EXPECT_EQ(CopySynids(local, QStringLiteral("Sale")), (QList<qlonglong>{2, 3}));
    // A log row shows the day of the run, the table name in capitals and the time of the run, both
    // times from the fixture's clock.
    EXPECT_EQ(CopyLogRows(server, QStringLiteral("SALE")),
              QStringList{QStringLiteral("2024-04-30|SALE|30/04/2024 10:00:00")});
    const QList<QVariantList> lines =
        local.rows(QStringLiteral("SELECT Billno, SYNID FROM Sld ORDER BY SYNID"));
    ASSERT_EQ(lines.size(), 3);
    // SYNID must lead back to a source line of the same bill; a mere count would not notice ids
    // given to the wrong rows.
    for (const QVariantList& l : lines)
        EXPECT_EQ(server.scalar(QStringLiteral("SELECT Billno FROM Sld WHERE id = ?"), {l.at(1)})
                      .toString(),
                  l.at(0).toString());
    const TableCopyResult* sale = first.find(QStringLiteral("Sale"));
    ASSERT_NE(sale, nullptr);
    // The two rows read split into one copied and one already there.
    EXPECT_EQ(sale->read, 2);
    EXPECT_EQ(sale->copied, 1);
    EXPECT_EQ(sale->alreadyThere, 1);

    transactions(server, local);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sale")), 2);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sld")), 3);
    // A run that copies nothing still logs the table, because there were rows in the window to
    // look at.
    EXPECT_EQ(CopyLogRows(server, QStringLiteral("SALE")).size(), 2);
    // Tables without rows in the window are not logged.
    EXPECT_TRUE(CopyLogRows(server, QStringLiteral("PUR")).isEmpty());
}

TEST_F(CopyFixture, OnceADayTablesWaitForTheNextDay) {
    for (const char* bhno : {"B1", "B2", "B3"})
        server.execCount(QStringLiteral("INSERT INTO Batch (ICode, Bhno) VALUES (?, ?)"),
                         {QStringLiteral("I1"), QString::fromLatin1(bhno)});
    transactions(server, local);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Batch")), 3);
    EXPECT_EQ(CopyLogRows(server, QStringLiteral("BATCH")).size(), 1);

    // Entered after today's copy, so it has to wait although it is missing on the other side.
    server.execCount(QStringLiteral("INSERT INTO Batch (ICode, Bhno) VALUES (?, ?)"),
                     {QStringLiteral("I1"), QStringLiteral("B4")});
    CopyReport again = transactions(server, local);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Batch")), 3);
    // skipped tells a table passed over for the day from one that was read and had nothing new.
    EXPECT_TRUE(again.find(QStringLiteral("Batch"))->skipped);

    // Moves the clock to the next morning for the rest of this scope, after which Batch is due
    // again.
    ScopedClock nextDay{QDateTime(QDate(2024, 5, 1), QTime(9, 0))};
    transactions(server, local);
    // Only B4 is added: 3 + 1 = 4, with the three earlier ones recognised.
    EXPECT_EQ(CopyCount(local, QStringLiteral("Batch")), 4);
    EXPECT_EQ(CopyLogRows(server, QStringLiteral("BATCH")).last(),
              QStringLiteral("2024-05-01|BATCH|01/05/2024 09:00:00"));
}

TEST_F(CopyFixture, ParticularsOfTheLists) {
    // Both rows share ID 7, and only one of them is expected to arrive.
    for (const char* bhno : {"B1", "B2"})
        server.execCount(QStringLiteral("INSERT INTO SBATCH (ID, ICode, Bhno) VALUES (?, ?, ?)"),
                         {7, QStringLiteral("I1"), QString::fromLatin1(bhno)});
    for (const char* name : {"P1", "P2"})
        server.execCount(QStringLiteral("INSERT INTO Pict (Name) VALUES (?)"),
                         {QString::fromLatin1(name)});
    server.execCount(QStringLiteral("INSERT INTO ROrder (OrderNo, OrderDate) VALUES (?, ?)"),
                     {QStringLiteral("R1"), SqlDateParam(QDate(2024, 4, 15))});
    // The order of 2 May lies outside the window and must stay behind.
    server.execCount(QStringLiteral("INSERT INTO ROrder (OrderNo, OrderDate) VALUES (?, ?)"),
                     {QStringLiteral("R2"), SqlDateParam(QDate(2024, 5, 2))});
    server.execCount(
        QStringLiteral("INSERT INTO PayRev (BillNo, VDate, Made) VALUES (?, ?, ?)"),
        {QStringLiteral("C1"), SqlDateParam(QDate(2024, 4, 10)), QStringLiteral("CHQ")});
    server.execCount(QStringLiteral("INSERT INTO Dairy (datetime, Remark) VALUES (?, ?)"),
                     {SqlDateParam(QDate(2024, 4, 10)), QStringLiteral("call back")});
    // The destination numbers its own rows.
    CopyAddSale(local, QStringLiteral("S"), QStringLiteral("L00001"), QDate(2024, 4, 2));
    // These two take ids 1 and 2 in the destination, so the copied sale has to get 3 there and
    // keep its source id in SYNID only.
    CopyAddSale(local, QStringLiteral("S"), QStringLiteral("L00002"), QDate(2024, 4, 2));
    const qint64 sold =
        CopyAddSale(server, QStringLiteral("S"), QStringLiteral("S00001"), QDate(2024, 4, 2));

    start(server, local);

    struct Case {
        const char* what;
        QString sql;
        // One text for each row expected, its cells joined by a bar: 7|7 is ID 7 with SYNID 7.
        QStringList want;
    } cases[] = {
        {"SBATCH: one row per counted batch",
         QStringLiteral("SELECT ID, SYNID FROM SBATCH"),
         {"7|7"}},
        {"Pict: never copied", QStringLiteral("SELECT Name FROM Pict"), {}},
        {"ROrder: by OrderDate", QStringLiteral("SELECT OrderNo FROM ROrder"), {"R1"}},
        {"PayRev: Made", QStringLiteral("SELECT Made FROM PayRev"), {"CHQ"}},
        {"Dairy: datetime", QStringLiteral("SELECT datetime FROM Dairy"), {"2024-04-10"}},
        {"Sale: own id",
         QStringLiteral("SELECT id, SYNID FROM Sale WHERE SYNID IS NOT NULL"),
         {QStringLiteral("3|%1").arg(sold)}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const QVariantList& r : local.rows(c.sql)) {
            QStringList cells;
            for (const QVariant& v : r) cells << NullText(v);
            got << cells.join(QLatin1Char('|'));
        }
        EXPECT_EQ(got, c.want) << c.what;
    }
    EXPECT_TRUE(CopyLogRows(server, QStringLiteral("PICT")).isEmpty());
    EXPECT_EQ(CopyLogRows(server, QStringLiteral("COLOUR")).size(), 0);  // Color has no rows
    EXPECT_EQ(progress.table, 23);
    EXPECT_EQ(progress.tableMax, 65);
}

// A workstation holding a stored document open for change keeps a copy of
// its lines and allocations beside the stored ones; the copy's columns carry
// no workstation, so it would arrive as the document's rows a second time.
TEST_F(CopyFixture, AWorkingCopyOfAStoredDocumentStaysBehind) {
    const QVariant day = SqlDateParam(QDate(2024, 4, 10));
    // Each table gets a stored line of 5 and a working copy of 9 with the same keys, so the
    // quantity tells which one arrived.
    for (const char* table : {"Sld", "RSld"})
        server.execCount(
            QStringLiteral("INSERT INTO %1 (SR, Billno, Vdate, Rec_Type, ICode, Qnty, "
                           "ComputerName, WorkCopy) VALUES ('P', 'P00001', ?, 'P', 'I1', 5, NULL, "
                           "NULL), ('P', 'P00001', ?, 'P', 'I1', 9, 'TILL-2', 1)")
                .arg(QLatin1String(table)),
            {day, day});
    // Here the stored row has WorkCopy 0, while the lines above have it null: both have to count
    // as stored.
    for (const char* table : {"Paym", "Recv"})
        server.execCount(QStringLiteral("INSERT INTO %1 (SRNo, Billno, VDate, RECAMT, "
                                        "ComputerName, WorkCopy) VALUES ('AAP0000001', 'P1', ?, "
                                        "100, NULL, 0), ('AAP0000001', 'P1', ?, 100, 'TILL-2', 1)")
                             .arg(QLatin1String(table)),
                         {day, day});

    const CopyReport report = transactions(server, local);
    for (const char* table : {"Sld", "RSld"}) {
        SCOPED_TRACE(table);
        // One row read, not two: the working copy is left out when the source is read and never
        // reaches the count.
        EXPECT_EQ(report.find(QLatin1String(table))->read, 1);
        EXPECT_EQ(local.rows(QStringLiteral("SELECT Qnty FROM %1").arg(QLatin1String(table))),
                  (QList<QVariantList>{{5.0}}));
    }
    for (const char* table : {"Paym", "Recv"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(CopyCount(local, QLatin1String(table)), 1);
    }
}

TEST_F(CopyFixture, ValuesArriveAsTheyAre) {
    // The apostrophe would end a quoted SQL text, so it arrives whole only if values are bound or
    // escaped.
    server.execCount(QStringLiteral("INSERT INTO Head (Acno, Acname) VALUES (?, ?)"),
                     {QStringLiteral("A900"), QStringLiteral("D'SOUZA")});
    server.execCount(
        QStringLiteral(
            "INSERT INTO Sale (SR, Billno, Vdate, Discount, Bamt) VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("S"), QStringLiteral("S00001"), SqlDateParam(QDate(2024, 4, 3)), QVariant(),
         118.5});
    server.execCount(
        QStringLiteral("INSERT INTO Batch (ICode, Bhno, PURDATE, Mrp) VALUES (?, ?, ?, ?)"),
        {QStringLiteral("I1"), QStringLiteral("B1"), QVariant(), 12.25});
    // The length is given because the first byte is zero, where a plain C string would end.
    const QByteArray bytes("\x00\xff\x10", 3);
    server.execCount(QStringLiteral("INSERT INTO Product (ICode, IName, IMAGES) VALUES (?, ?, ?)"),
                     {QStringLiteral("P1"), QStringLiteral("Soap"), bytes});

    start(server, local);

    EXPECT_EQ(local.scalar(QStringLiteral("SELECT Acname FROM Head WHERE Acno = ?"),
                           {QStringLiteral("A900")}),
              QStringLiteral("D'SOUZA"));
    const QList<QVariantList> sale =
        local.rows(QStringLiteral("SELECT Discount, Bamt, Vdate FROM Sale"));
    ASSERT_EQ(sale.size(), 1);
    // An empty value has to stay null and not turn into 0.
    EXPECT_TRUE(sale[0].at(0).isNull());
    EXPECT_DOUBLE_EQ(sale[0].at(1).toDouble(), 118.5);
    EXPECT_EQ(NullText(sale[0].at(2)), QStringLiteral("2024-04-03"));
    const QList<QVariantList> batch = local.rows(QStringLiteral("SELECT PURDATE, Mrp FROM Batch"));
    ASSERT_EQ(batch.size(), 1);
    EXPECT_TRUE(batch[0].at(0).isNull());
    EXPECT_DOUBLE_EQ(batch[0].at(1).toDouble(), 12.25);
    EXPECT_EQ(local
                  .scalar(QStringLiteral("SELECT IMAGES FROM Product WHERE ICode = ?"),
                          {QStringLiteral("P1")})
                  .toByteArray(),
              bytes);
}

// A database of an older layout holds card numbers whole: the copy keeps
// their last four digits, on every table that has one.
TEST_F(CopyFixture, ACardNumberHeldWholeArrivesAsItsLastFourDigits) {
    // The number is stored with spaces, while the copy must show twelve X and 1234, so the spaces
    // go as well.
    for (const char* table : {"Sale", "SalR", "SORD"})
        server.execCount(QStringLiteral("INSERT INTO %1 (SR, Billno, Vdate, CardNo) VALUES ('S', "
                                        "'S00001', ?, '4111 1111 1111 1234')")
                             .arg(QLatin1String(table)),
                         {SqlDateParam(QDate(2024, 4, 3))});
    start(server, local);
    for (const char* table : {"Sale", "SalR", "SORD"})
        EXPECT_EQ(local.scalar(QStringLiteral("SELECT CardNo FROM %1").arg(QLatin1String(table))),
                  QStringLiteral("XXXXXXXXXXXX1234"))
            << table;
}

TEST_F(CopyFixture, ReturnTripBringsOnlyWhatWasEnteredOnEachSide) {
    // Four bills dated 1 to 4 April, which the first run takes across.
    for (int i = 1; i <= 4; ++i)
        CopyAddSale(server, QStringLiteral("S"),
                    QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')), QDate(2024, 4, i));
    transactions(server, local);  // Export
    // A bill entered on the local side has no SYNID, which marks it as made there.
    const qint64 localBill =
        CopyAddSale(local, QStringLiteral("L"), QStringLiteral("L00001"), QDate(2024, 4, 20));
    // Run twice on purpose: the second pass must find L00001 by its SYNID and add nothing.
    transactions(local, server);  // Import
    transactions(local, server);
    // Four own bills plus L00001 make 5. The four that came back as candidates in the local
    // database carry a SYNID and stay there.
    EXPECT_EQ(CopyCount(server, QStringLiteral("Sale")), 5);
    // On the server the bill's SYNID is the id it has in the local database.
    EXPECT_EQ(server.rows(QStringLiteral("SELECT SYNID FROM Sale WHERE Billno = ?"),
                          {QStringLiteral("L00001")}),
              (QList<QVariantList>{{QVariant(localBill)}}));
    // And nothing goes back out again.
    transactions(server, local);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sale")), 5);
}

TEST_F(CopyFixture, EqualCountsDoNotHideMissingRows) {
    for (int i = 1; i <= 5; ++i)
        server.execCount(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES (?, ?)"),
                         {QStringLiteral("P%1").arg(i), QStringLiteral("Item %1").arg(i)});
    const QList<QVariantList> ids =
        server.rows(QStringLiteral("SELECT id, ICode FROM Product ORDER BY id"));
    // Three of the five items are in the destination as earlier copies, tied to their source by
    // SYNID; P4 and P5 are missing.
    for (int i = 0; i < 3; ++i)
        local.execCount(
            QStringLiteral("INSERT INTO Product (ICode, IName, SYNID) VALUES (?, ?, ?)"),
            {ids[i].at(1), QStringLiteral("copy"), ids[i].at(0)});
    // Two items of its own bring the destination to 5 as well.
    for (const char* own : {"Q1", "Q2"})
        local.execCount(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES (?, ?)"),
                        {QString::fromLatin1(own), QStringLiteral("own")});
    // The test rests on equal counts: a copy that only compared totals would stop here and leave
    // P4 and P5 out.
    ASSERT_EQ(CopyCount(local, QStringLiteral("Product")),
              CopyCount(server, QStringLiteral("Product")));

    CopyReport report;
    SyncMasters(server, local, progress, from, upto, report);
    // Five rows plus the two missing ones give 7; the destination's own items stay.
    EXPECT_EQ(CopyCount(local, QStringLiteral("Product")), 7);
    EXPECT_EQ(report.find(QStringLiteral("Product"))->copied, 2);
    EXPECT_EQ(report.find(QStringLiteral("Product"))->alreadyThere, 3);
}

TEST_F(CopyFixture, RowsWhoseKeyIsTakenAreCountedAndNamed) {
    // Counts the tables whose rows both databases have from the start or are given alike below.
    const auto seedCount = [](const Db& db) {
        return QList<int>{CopyCount(db, QStringLiteral("Tax")),
                          CopyCount(db, QStringLiteral("UNIT")),
                          CopyCount(db, QStringLiteral("Head"))};
    };
    // The fixed accounts, made alike in both databases.
    for (const Db* db : {&server, &local})
        for (const char* acno : {"1", "2"})
            db->execCount(QStringLiteral("INSERT INTO Head (Acno, Acname) VALUES (?, ?)"),
                          {QString::fromLatin1(acno), QStringLiteral("Account %1").arg(acno)});
    // Taken after the accounts are added and before the copy, which must leave these numbers as
    // they are.
    const QList<int> before = seedCount(local);
    // If Tax or UNIT were empty, the checks on rows held by key would pass with 0 and show
    // nothing.
    ASSERT_GT(before.at(0), 0);
    ASSERT_GT(before.at(1), 0);
    // The same series and number on both sides but on different days: two separate bills, of which
    // the destination's must stay.
    CopyAddSale(local, QStringLiteral("S"), QStringLiteral("S00009"), QDate(2024, 4, 5));
    CopyAddSale(server, QStringLiteral("S"), QStringLiteral("S00009"), QDate(2024, 4, 6));

    const CopyReport report = start(server, local);
    EXPECT_EQ(seedCount(local), before);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sale")), 1);
    // heldByKey counts source rows whose key a destination row has without being a copy of them.
    // They are neither copied nor counted as already there.
    EXPECT_EQ(report.find(QStringLiteral("Head"))->heldByKey, 2);
    EXPECT_EQ(report.find(QStringLiteral("Tax"))->heldByKey, before.at(0));
    EXPECT_EQ(report.find(QStringLiteral("UNIT"))->heldByKey, before.at(1));
    EXPECT_EQ(report.find(QStringLiteral("Sale"))->heldByKey, 1);
    // The report names the row by table and key, so the operator can find the bill that did not
    // come over.
    EXPECT_TRUE(report.lines().contains(QStringLiteral("Sale S/S00009")))
        << report.lines().join('\n').toStdString();
    // Logged all the same: the rows were looked at.
    EXPECT_EQ(CopyLogRows(server, QStringLiteral("SALE")).size(), 1);
}

TEST_F(CopyFixture, TablesNoDatabaseHasAreReportedAndTheRunGoesOn) {
    CopyAddSale(server, QStringLiteral("S"), QStringLiteral("S00001"), QDate(2024, 4, 6));
    const CopyReport report = start(server, local);
    // A listed table that the source lacks becomes a line in the report, and the sales after it
    // are still copied.
    EXPECT_TRUE(report.lines().contains(QStringLiteral("MRech: not in the source database")));
    EXPECT_TRUE(report.lines().contains(QStringLiteral("MSale: not in the source database")));
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sale")), 1);
    EXPECT_TRUE(CopyLogRows(server, QStringLiteral("MRECH")).isEmpty());

    // A legacy database with an empty MRech on both sides logs it at every run.
    for (const Db* db : {&server, &local})
        db->execDdl(QStringLiteral(
                        "CREATE TABLE MRech (id %1, SrNo %2, Vdate %3, Company %2, Account %2, "
                        "Amount %4, MobileNo %2, Remark %2, RecAmount %4, PamtType %2, SYNID %5)")
                        .arg(dialect::identityType(db->engine()), dialect::textType(db->engine()),
                             dialect::dateType(db->engine()), dialect::floatType(db->engine()),
                             dialect::intType(db->engine())));
    start(server, local);
    start(server, local);
    // One log row for each of the two runs although the table is empty; other tables without rows
    // in the window are not logged.
    EXPECT_EQ(CopyLogRows(server, QStringLiteral("MRECH")).size(), 2);
}

TEST_F(CopyFixture, ManyLinesGoInFewStatements) {
    CopyAddLines(server, 5000, QDate(2024, 4, 10));
    CopyReport report;
    // CopyTableStep is called directly here, so the test sets the run's day and last-step mark
    // itself.
    CopyRun run(progress, report);
    run.today = Today();
    run.lastStep = true;
    Db::resetCounts();
    CopyTableStep(server, local, copyTestSpec("Sld"), from, upto, run);
    // Inserting one line at a time would take 5000 statements, so this limit fails as soon as rows
    // stop going in groups.
    EXPECT_LT(Db::statementCount(), 100);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sld")), 5000);
    // As many different SYNID values as rows: no line was copied twice and none lost its source
    // id.
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(DISTINCT SYNID) FROM Sld")).toInt(), 5000);
    EXPECT_EQ(progress.row, 5000);
    EXPECT_EQ(progress.rowMax, 5000);
    // Nothing missing: two reads per chunk, no write.
    Db::resetCounts();
    CopyTableStep(server, local, copyTestSpec("Sld"), from, upto, run);
    // Recognising rows already there has to work by chunk as well, not with a query for each line.
    EXPECT_LT(Db::statementCount(), 40);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sld")), 5000);
}

TEST_F(CopyFixture, AFailureHalfWayLeavesNothingOfThatTable) {
    CopyAddSale(server, QStringLiteral("S"), QStringLiteral("S00001"), QDate(2024, 4, 10));
    CopyAddLines(server, 2500, QDate(2024, 4, 10));
    // Breaks the run after chunk 2 of the lines, when part of the table has already been through
    // the copy.
    FailingCopyObserver failing(QStringLiteral("Sld"), 2);
    CopyReport report;
    EXPECT_THROW(SyncTransactions(server, local, progress, from, upto, report, &failing), DbError);
    // The chunks already done are undone with the rest, and there is no log row either, so the log
    // does not claim a table that is not there.
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sld")), 0);
    EXPECT_TRUE(CopyLogRows(server, QStringLiteral("SLD")).isEmpty());
    // Sale was finished before the failure and stays, with its log row: each table stands or falls
    // by itself.
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sale")), 1);
    EXPECT_EQ(CopyLogRows(server, QStringLiteral("SALE")).size(), 1);

    transactions(server, local);
    // The next run brings all lines, since nothing half done was left to be mistaken for an
    // earlier copy.
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sld")), 2500);
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(DISTINCT SYNID) FROM Sld")).toInt(), 2500);
    EXPECT_EQ(CopyLogRows(server, QStringLiteral("SLD")).size(), 1);
}

TEST_F(CopyFixture, CancelStopsAfterTheChunkInHand) {
    CopyAddSale(server, QStringLiteral("S"), QStringLiteral("S00001"), QDate(2024, 4, 10));
    CopyAddLines(server, 2500, QDate(2024, 4, 10));
    // The operator presses Cancel while the lines are read.
    progress.cancelWhen = [this] { return progress.rowMax == 2500 && progress.row > 0; };
    const CopyReport report = transactions(server, local);
    EXPECT_TRUE(report.cancelled);
    // A cancel undoes the table in hand as a failure does, but the run returns a report instead of
    // throwing.
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sld")), 0);
    EXPECT_TRUE(CopyLogRows(server, QStringLiteral("SLD")).isEmpty());
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sale")), 1);
    // A table that was not finished has no entry at all, so find gives a null pointer that callers
    // must check for.
    EXPECT_EQ(report.find(QStringLiteral("Sld")), nullptr);
    EXPECT_EQ(report.find(QStringLiteral("SMan")), nullptr);  // the tables after it are not visited
}

TEST(CopyLists, EveryListedColumnIsInTheCatalogueAndTheDatabase) {
    TestInstallation inst;
    const Db db = OpenScratchStore(inst, QStringLiteral("Li"), QStringLiteral("copyLists"),
                                   schema::Store::Company);
    QStringList names;
    int specs = 0;
    auto walk = [&](const CopySpec& s) {
        ++specs;
        names << QString::fromLatin1(s.table);
        const schema::Table* t =
            schema::findTable(schema::Store::Company, QString::fromLatin1(s.table));
        if (!t) {
            // A listed table may be absent from the catalogue only if it is logged at every run or
            // is MSale; such a table has no columns to check.
            EXPECT_TRUE(s.flags & kLogEveryRun || qstrcmp(s.table, "MSale") == 0) << s.table;
            return;
        }
        const QStringList have = db.columns(t->name);
        QStringList cols = QString::fromLatin1(s.columns).split(',', Qt::SkipEmptyParts);
        // removeDuplicates returns how many entries it took out, so 0 means that no column is
        // listed twice.
        EXPECT_EQ(cols.removeDuplicates(), 0) << s.table;
        for (const QString& c : cols) {
            EXPECT_TRUE(have.contains(c, Qt::CaseInsensitive)) << s.table << "." << c.toStdString();
            // The copy fills SYNID itself with the source row's id; listed as a column, it would
            // clash with that.
            EXPECT_NE(c.compare(QStringLiteral("SYNID"), Qt::CaseInsensitive), 0) << s.table;
        }
        if (s.rows == CopyRows::DateWindow) {
            EXPECT_TRUE(have.contains(QString::fromLatin1(s.dateColumn), Qt::CaseInsensitive))
                << s.table;
        }
        // The copy finds a row's earlier copy through an index that starts with SYNID.
        bool indexed = false;
        // Only the first column of an index counts, because a lookup by SYNID alone cannot seek in
        // an index where it stands later.
        for (const schema::Index& ix : schema::indexesOf(schema::Store::Company))
            indexed |=
                ix.table.compare(t->name, Qt::CaseInsensitive) == 0 && !ix.columns.isEmpty() &&
                ix.columns.first().compare(QStringLiteral("SYNID"), Qt::CaseInsensitive) == 0;
        EXPECT_TRUE(indexed) << s.table;
    };
    for (const CopySpec& s : kTransactionCopySpecs) walk(s);
    for (const CopySpec& s : kMasterCopySpecs) walk(s);
    // A fixed total over both lists: adding or removing a table there means changing this number
    // too.
    EXPECT_EQ(specs, 47);
    // No table may stand in both lists or twice in one, or a full run would visit it twice.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

TEST(CopyChunks, OneStatementStaysUnderTheBoundValueLimit) {
    for (Engine e : {Engine::SQLite, Engine::PostgreSQL})
        for (int values : {1, 53, 66, 30000, 70000}) {
            // With 66 values a row, SQLite can take at most 496 rows (32736 values) and PostgreSQL
            // 992 (65472), so the cap of 1000 is not reached on either.
            const int rows = RowsPerInsert(e, values, 1000);
            EXPECT_GE(rows, 1);
            EXPECT_LE(rows, 1000);
            // A row of 70000 values is over both limits by itself. The answer is still 1 and not
            // 0, which would keep a loop that steps by it from moving on.
            EXPECT_TRUE(rows == 1 || rows * values <= (e == Engine::SQLite ? 32766 : 65535))
                << values;
        }
}
