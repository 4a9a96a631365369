/*
 * Tests the batch screen's functions against a real scratch database: listing, rate changes,
 * deletion, lot numbering, net rates of sale lines and label printing. A test stores its rows
 * through the fixture's helpers, calls the function on the company connection and reads the tables
 * or DEV.txt back. Failures are forced through the global statement observer, which throws at a
 * chosen UPDATE; it has to be cleared again before the counters it refers to go out of scope.
 */
#include "inventory/batch_maintenance.h"

#include "batch_fixture.h"
#include "common/entry_values.h"
#include "printing/labels/label_writers.h"

#include <functional>

namespace {

struct BatchMaintenance : BatchFixture {
    // Keeps the rows in the order they were listed, so one comparison checks both which batches
    // were found and how they were sorted.
    static QStringList bhnos(const BatchScreenList& l) {
        QStringList out;
        for (const auto& r : l.rows) out << r.bhno;
        return out;
    }
};

TEST_F(BatchMaintenance, FilterFindsByOrderAndTotalsTheListedStock) {
    batch("RIC001", "R1", "90000001", 60, 10, 45);
    batch("SOAP01", "S1", "AB", 35, 4, 25);
    // Each batch is given the text "ab" in a different place: here inside the name and as the lot,
    // further down in the style and the bill number. One filter then shows which columns are
    // searched.
    exec("UPDATE Batch SET IName = 'CRAB STICKS', COMPANY = 'ZED' WHERE Bhno = 'S1'");
    batch("OIL001", "O1", "90000003", 120, 2, 90);
    exec("UPDATE Batch SET STYLE = 'ABSTRACT', COMPANY = 'ZED' WHERE Bhno = 'O1'");
    batch("RIC001", "R2", "90000004", 70, 1, 50);
    exec("UPDATE Batch SET BILLNO = 'AB0001', COMPANY = 'ZED', IName = 'X' WHERE Bhno = 'R2'");
    batch("RIC001", "R3", "90000005", 70, 1, 50);
    exec(
        "UPDATE Batch SET BILLNO = 'X-AB', COMPANY = 'ZED', IName = 'X', STYLE = 'XAB' WHERE "
        "Bhno = 'R3'");
    // The category is read from the item, not the batch, so this one change makes R1, R2 and R3
    // all match "ab".
    exec("UPDATE Product SET IGroup = 'ABRASIVES' WHERE ICode = 'RIC001'");

    struct Case {
        const char* filter;
        const char* order;
        QStringList found;
    };
    // The order also picks the search: with Lotno the filter must equal the lot, though without
    // regard to case ("ab" finds "AB"), while the other orders look for it inside the texts.
    // "rice" finds R1 alone because R2 and R3 were renamed to X. The name with an apostrophe must
    // simply find nothing and not break the statement. An empty filter lists every batch, here by
    // MRP from 35 up to 120.
    const Case cases[] = {
        {"90000003", "Lotno", {"O1"}},
        {"9000000", "Lotno", {}},                        // a lot equals the filter, no more
        {"ab", "BHNO", {"O1", "R1", "R2", "R3", "S1"}},  // name, category (R*), style, bill
        {"ab", "Lotno", {"S1"}},
        {"rice", "ICODE", {"R1"}},
        {"o'brien", "INAME", {}},
        {"", "MRP", {"S1", "R1", "R2", "R3", "O1"}},
    };
    for (const Case& c : cases) {
        const auto l =
            ReadBatchList(gCompanyConn, QString::fromUtf8(c.filter), QString::fromUtf8(c.order));
        EXPECT_EQ(bhnos(l), c.found) << c.filter << " / " << c.order;
    }
    // Only the category matches "abr": the item's batches, not the others.
    EXPECT_EQ(bhnos(ReadBatchList(gCompanyConn, "abr", "BHNO")), QStringList({"R1", "R2", "R3"}));

    const auto all = ReadBatchList(gCompanyConn, "rice", "ICODE");
    ASSERT_EQ(all.rows.size(), 1);
    EXPECT_EQ(all.rows[0].igroup, "ABRASIVES");
    // R1 holds 10 pieces, so each total is ten times its rate: 60, 50, 40 and 45.
    EXPECT_DOUBLE_EQ(all.totals.atMrp, 600);
    EXPECT_DOUBLE_EQ(all.totals.atSrate, 500);
    EXPECT_DOUBLE_EQ(all.totals.atPrate, 400);
    EXPECT_DOUBLE_EQ(all.totals.atNrate, 450);
    EXPECT_DOUBLE_EQ(all.totals.qty, 10);
    const auto every = ReadBatchList(gCompanyConn, "", "ICODE");
    // The stock listed is 10 + 4 + 2 + 1 + 1. Totals cover the rows the filter found, which is why
    // "rice" gave 10 and this gives 18.
    EXPECT_DOUBLE_EQ(every.totals.qty, 18);
    EXPECT_DOUBLE_EQ(every.totals.atMrp, 600 + 140 + 240 + 70 + 70);
}

TEST_F(BatchMaintenance, UpdateWritesTheStoredRatesAndTheItemOnlyWhenAsked) {
    const qint64 id = batch("RIC001", "R1", "90000001", 60.125);
    // Rates with three decimals show whether loading and saving a batch rounds figures the user
    // never touched.
    exec("UPDATE Batch SET PRate = 123.456, NRate = 99.999 WHERE id = ?", {id});
    auto r = LoadBatchRates(gCompanyConn, id);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->prate, 123.456);
    // The blanks around the lot are there to be trimmed on saving.
    r->lotNo = QStringLiteral(" 8901 ");
    r->srate = 55;
    UpdateBatchRates(gCompanyConn, *r, false);
    EXPECT_DOUBLE_EQ(num("SELECT PRate FROM Batch WHERE id = ?", {id}), 123.456);
    EXPECT_DOUBLE_EQ(num("SELECT Mrp FROM Batch WHERE id = ?", {id}), 60.125);
    EXPECT_DOUBLE_EQ(num("SELECT NRate FROM Batch WHERE id = ?", {id}), 99.999);
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Batch WHERE id = ?", {id}), 55);
    EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE id = ?", {id}), "8901");
    // Without the flag the item keeps its old selling rate of 50, although the batch now has 55.
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Product WHERE ICode = 'RIC001'"), 50);

    UpdateBatchRates(gCompanyConn, *r, true);
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Product WHERE ICode = 'RIC001'"), 55);
    EXPECT_DOUBLE_EQ(num("SELECT PRate FROM Product WHERE ICode = 'RIC001'"), 123.456);
    // The item's MRP still reads 60 here, while the batch holds 60.125.
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Product WHERE ICode = 'RIC001'"), 60);
}

TEST_F(BatchMaintenance, DeleteRefusesAUsedBatchUnlessItsPairIsDuplicated) {
    const qint64 used = batch("RIC001", "R1", "90000001");
    const qint64 free = batch("RIC001", "R2", "90000002");
    line("S", "RIC001", "r1", 2);  // codes compare without case
    // The sale line names the batch "r1", so a comparison that minded case would report R1 as
    // free.
    EXPECT_EQ(CheckBatchDelete(gCompanyConn, "RIC001", "R1"), BatchDeleteCase::InUse);
    EXPECT_EQ(CheckBatchDelete(gCompanyConn, "RIC001", "R2"), BatchDeleteCase::Free);
    // The exception's text is checked as well as its type, so EXPECT_THROW would not be enough;
    // ADD_FAILURE is reached only if the delete goes through.
    try {
        DeleteBatchRow(gCompanyConn, used);
        ADD_FAILURE() << "a used batch was deleted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), kBatchTransactionExist);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE id = ?", {used}), 1);
    // The item's stock loses what the deleted batch held.
    exec("UPDATE Batch SET OpQty = 5, CurQty = 5 WHERE id = ?", {free});
    exec("UPDATE Batch SET CurQty = 3 WHERE id = ?", {used});
    exec("UPDATE Product SET CurQty = 8 WHERE ICode = 'RIC001'");
    DeleteBatchRow(gCompanyConn, free);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE id = ?", {free}), 0);
    // The item had 8 and the deleted batch held 5, which leaves the 3 of the batch that remains.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 3);
    DeleteBatchRow(gCompanyConn, free);  // already gone: nothing

    dropBatchKey();
    const qint64 twin = batch("RIC001", "R1", "90000009");
    // R1 is still used by the sale line, but with two rows for the pair one can go and the line
    // keeps a batch. Duplicated therefore wins over InUse, and the delete removes the row of the
    // given id, not its twin.
    EXPECT_EQ(CheckBatchDelete(gCompanyConn, "RIC001", "R1"), BatchDeleteCase::Duplicated);
    DeleteBatchRow(gCompanyConn, twin);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = 'R1'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE id = ?", {used}), 1);
}

TEST_F(BatchMaintenance, DeleteDuplicatesKeepsTheLowestIdThenMakesTheBatchKey) {
    dropBatchKey();
    // The three rows differ in MRP (60, 61, 62), so the MRP left afterwards tells which one was
    // kept. The second is written "r1" and still counts as a repeat.
    const qint64 first = batch("RIC001", "R1", "90000001", 60, 0, 0, 4);
    batch("RIC001", "r1", "90000001", 61, 0, 0, 4);
    batch("RIC001", "R1", "90000001", 62, 0, 0, 4);
    // Same item and batch number but different lots: these are not duplicates for the clean-up,
    // yet they do break the unique key.
    const qint64 otherLot = batch("SOAP01", "S1", "AB");
    const qint64 otherLot2 = batch("SOAP01", "S1", "AC");
    EXPECT_EQ(DeleteDuplicateBatches(gCompanyConn), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'RIC001'"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT Mrp FROM Batch WHERE id = ?", {first}), 60);
    // The twins' opening stock counts once.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE id IN (?, ?)", {otherLot, otherLot2}), 2);
    // S1 still repeats (two lots): the key cannot be made yet.
    EXPECT_TRUE(schema::PlanStore(gCompanyConn, schema::Store::Company)
                    .skippedIndexes.contains("UX_Batch_ICode_Bhno"));

    exec("DELETE FROM Batch WHERE id = ?", {otherLot2});
    // Nothing is left to delete, but the run still makes the key. The plan then has no index to
    // create, and a second R1 is refused.
    EXPECT_EQ(DeleteDuplicateBatches(gCompanyConn), 0);
    EXPECT_TRUE(schema::PlanStore(gCompanyConn, schema::Store::Company).createdIndexes.isEmpty());
    EXPECT_THROW(batch("RIC001", "R1", "X"), AppError);
}

TEST_F(BatchMaintenance, GenerateLotsFollowsTheBatchServiceAndSkipsUnknownItems) {
    // The ids are given by hand because a new lot is built from the id: 42 becomes 90000042. Null
    // and an empty text both count as lacking a lot.
    exec("INSERT INTO Batch (id, Bhno, ICode, LotNo) VALUES (42, 'R1', 'RIC001', NULL)");
    exec("INSERT INTO Batch (id, Bhno, ICode, LotNo) VALUES (43, 'S1', 'SOAP01', '')");
    exec("INSERT INTO Batch (id, Bhno, ICode, LotNo) VALUES (44, 'S2', 'SOAP01', NULL)");
    exec("INSERT INTO Batch (id, Bhno, ICode, LotNo) VALUES (45, 'O1', 'OIL001', NULL)");
    exec("INSERT INTO Batch (id, Bhno, ICode, LotNo) VALUES (46, 'G1', 'GONE01', NULL)");
    exec("INSERT INTO Batch (id, Bhno, ICode, LotNo) VALUES (47, 'R2', 'RIC001', '91234567')");
    // 90000000 plus this id would be 102345678, nine digits long. The batch instead gets the
    // number after the highest lot in use, 91234567, and so 91234568.
    exec("INSERT INTO Batch (id, Bhno, ICode, LotNo) VALUES (12345678, 'R3', 'RIC001', NULL)");
    const LotGeneration g = GenerateBatchLots(gCompanyConn);
    // Batches 42, 43, 44, 45 and 12345678 get a lot. GONE01 has no product, so batch 46 is skipped
    // and keeps its Null, and batch 47 already had a lot and is in neither count.
    EXPECT_EQ(g.given, 5);
    EXPECT_EQ(g.skipped, 1);
    EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE id = 42"), "90000042");
    EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE id = 43"), "AB");
    EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE id = 44"), "AB");
    EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE id = 45"), "90000045");  // "X" is not lent
    EXPECT_TRUE(value("SELECT LotNo FROM Batch WHERE id = 46").isNull());
    EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE id = 47"), "91234567");
    EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE id = 12345678"), "91234568");  // the lot series
    EXPECT_EQ(LotGenerationMessage(g).left(12), "Process Done");
    EXPECT_TRUE(LotGenerationMessage(g).contains("1 batch"));
    // With none skipped the message is the bare text, without a count of batches.
    EXPECT_EQ(LotGenerationMessage({3, 0}), "Process Done");
}

TEST_F(BatchMaintenance, AFailedRunLeavesEveryBatchAsItWas) {
    batch("RIC001", "R1", QVariant());
    batch("SOAP01", "S1", QVariant());
    line("S", "RIC001", "R1", 2);
    batch("RIC001", "R2", "1", 60, 0, 30);
    int updates = 0;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        // Only statements that begin with UPDATE are counted, so the first batch has its lot
        // before the failure comes at the second.
        if (sql.startsWith(QLatin1String("UPDATE")) && ++updates == 2)
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(GenerateBatchLots(gCompanyConn), DbError);
    Db::setStatementObserver(nullptr);
    // Both batches fall in one slice, so the lot already given to the first is rolled back too.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE LotNo IS NULL"), 2);
}

// The runs over every batch and every sale line store a slice at a time, each
// in an action of its own: a failure in the second slice keeps the first.
TEST_F(BatchMaintenance, TheRunsOverEveryRowKeepTheSlicesDoneBeforeAFailure) {
    const QString numbers = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
    // One row more than a full slice, here 501 and below 2001, so the second slice holds a single
    // row. The lines are spread over the batches by remainder, and each batch has the net rate 4,
    // which marks a line as stored.
    gCompanyConn.exec(numbers + "INSERT INTO Batch (id, ICode, Bhno, NRate) SELECT i, 'RIC001', "
                                "'N' || i, 4 FROM n",
                      {501});
    gCompanyConn.exec(numbers + "INSERT INTO Sld (Rec_Type, ICode, Bhno, Qnty) SELECT 'S', "
                                "'RIC001', 'N' || (1 + i % 501), 1 FROM n",
                      {2001});
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* update;  // its store statement, and the run of it that fails
        int failing;
        const char* stored;  // rows stored, then rows left
        const char* left;
        int storedBefore;  // the first slice
    };
    const Case cases[] = {
        // One statement a batch, five hundred batches a slice.
        {"lot numbers", [] { GenerateBatchLots(gCompanyConn); }, "UPDATE Batch SET LotNo", 501,
         "SELECT COUNT(*) FROM Batch WHERE LotNo IS NOT NULL",
         "SELECT COUNT(*) FROM Batch WHERE LotNo IS NULL", 500},
        // One statement a slice of two thousand lines.
        {"net rates", [] { UpdateSaleNetRates(gCompanyConn); }, "UPDATE Sld SET NetPRate", 2,
         "SELECT COUNT(*) FROM Sld WHERE NetPRate = 4",
         "SELECT COUNT(*) FROM Sld WHERE NetPRate IS NULL", 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
            // Matching the start of the run's own store statement keeps other updates from
            // shifting the count.
            if (sql.startsWith(QLatin1String(c.update)) && ++runs == c.failing)
                throw DbError(QStringLiteral("disk full"));
        });
        EXPECT_THROW(c.run(), DbError);
        Db::setStatementObserver(nullptr);
        EXPECT_EQ(count(c.stored), c.storedBefore);
        EXPECT_EQ(count(c.left), 1);
        // The same run without the failure picks up the one row left over, so an interrupted run
        // can just be started again.
        c.run();
        EXPECT_EQ(count(c.left), 0);
    }
}

TEST_F(BatchMaintenance, ProposedLotIsTheNextFreeOneWhenABatchLacksOne) {
    batch("RIC001", "R1", "90000007");
    // The only batch has a lot, so there is nothing to propose.
    EXPECT_FALSE(ProposeLotNo(gCompanyConn));
    batch("RIC001", "R2", QVariant());
    EXPECT_EQ(ProposeLotNo(gCompanyConn).value_or(""), "90000008");
    // The number is only proposed; the batch stays without a lot until something saves it.
    EXPECT_TRUE(value("SELECT LotNo FROM Batch WHERE Bhno = 'R2'").isNull());
}

TEST_F(BatchMaintenance, NetRatesComeFromTheLinesBatchOrTheItemsFirstBatch) {
    batch("RIC001", "R1", "1", 60, 0, 45.5);
    batch("RIC001", "R2", "2", 60, 0, 47);
    batch("SOAP01", "S1", "3", 35, 0, 0);
    batch("SOAP01", "S2", "4", 35, 0, 21);
    line("S", "RIC001", "R2", 3, "S1", 1);
    line("S", "RIC001", "GONE", 2, "S1", 2);
    line("S", "SOAP01", "S1", 5, "S1", 3);
    line("S", "OIL001", "O9", 5, "S1", 4);
    line("P", "RIC001", "R2", 9, "P1", 1);
    // Starting figures of 7 and 35 let an untouched line be told from one set to zero. The free
    // piece must not count in the amount: 3 at 47 is 141, not 188 for four.
    exec("UPDATE Sld SET NetPRate = 7, NetPAmt = 35, Free = 1");
    std::vector<std::pair<int, int>> told;
    // The result and the progress count the sale lines gone through, including the two whose
    // figures do not change; the purchase line is not among them.
    EXPECT_EQ(UpdateSaleNetRates(gCompanyConn, [&](int d, int t) { told.push_back({d, t}); }), 4);
    EXPECT_EQ(told.front(), std::make_pair(0, 4));
    EXPECT_EQ(told.back(), std::make_pair(4, 4));
    // Number 1 is used by both a sale and a purchase line, so the kind is needed to pick the row.
    const auto rate = [&](int srno, const char* kind = "S") {
        return std::make_pair(
            num("SELECT NetPRate FROM Sld WHERE SrNo = ? AND Rec_Type = ?", {srno, kind}),
            num("SELECT NetPAmt FROM Sld WHERE SrNo = ? AND Rec_Type = ?", {srno, kind}));
    };
    EXPECT_EQ(rate(1), std::make_pair(47.0, 141.0));
    EXPECT_EQ(rate(2), std::make_pair(45.5, 91.0));  // its batch is gone: the item's first
    // A rate of 0 in the line's own batch leaves the line alone; the 21 of the item's other batch
    // is not borrowed.
    EXPECT_EQ(rate(3), std::make_pair(7.0, 35.0));   // its batch's rate is 0
    EXPECT_EQ(rate(4), std::make_pair(7.0, 35.0));   // no batch at all
    EXPECT_EQ(rate(1, "P"), std::make_pair(7.0, 35.0));
}

TEST_F(BatchMaintenance, LabelsGoThroughTheWritersOfTheFormat) {
    batch("RIC001", "R1", "90000001", 60);
    const auto print = [](const char* format, const char* labels) {
        // As the box reads it: nothing for an empty box or one without a number.
        const QString text = QString::fromUtf8(labels);
        return PrintBatchLabels(QString::fromUtf8(format), "SHOP",
                                text.isEmpty() ? std::nullopt : ParseNumberEntry(text), "RIC001",
                                "R1", "90000001");
    };
    EXPECT_EQ(print("Zebra1", "4"), LabelPrint::Written);
    // The expected file is built by calling the layout's writer directly with the same batch,
    // count and caption, so this checks which writer the format leads to and what it is handed,
    // not the layout itself.
    LabelJob job;
    job.batch = FindBatchByLot(gCompanyConn, "90000001");
    job.labels = 4;
    job.caption = "SHOP";
    job.quote = "\"";
    EXPECT_EQ(devTxt(), LabelFileBytes(LotTwoUpCommands(job)));

    const QByteArray before = devTxt();
    // These two formats take a zero or unreadable count as nothing to print, while the formats in
    // the loop below raise an error for an unreadable or empty one.
    EXPECT_EQ(print("Intermac_Tarn", "0"), LabelPrint::Nothing);
    EXPECT_EQ(print("Intermac_Tarn2", "abc"), LabelPrint::Nothing);
    // Format names are matched with case: "zebra1" has no layout although "Zebra1" has.
    for (const char* format : {"Zebra", "Zebra2", "Zebra3", "zebra1", "NEWFMT"})
        EXPECT_EQ(print(format, "2"), LabelPrint::NoLayout) << format;
    for (const char* format : {"Intermac", "Zebra1", "Argox1", "BRCD"}) {
        EXPECT_THROW(print(format, "abc"), AppError) << format;
        EXPECT_THROW(print(format, ""), AppError) << format;
    }
    // None of the refused prints may touch the file left by the last good one.
    EXPECT_EQ(devTxt(), before);

    // The count is cut, not rounded: 2.9 prints 2 labels.
    EXPECT_EQ(print("Intermac_Tarn", "2.9"), LabelPrint::Written);
    job.batch = FindBatchByItem(gCompanyConn, "RIC001", "R1");
    job.labels = 2;
    EXPECT_EQ(devTxt(), LabelFileBytes(IntermacMrpCommands(job)));
    EXPECT_TRUE(NoLabelLayoutMessage("Zebra2").contains("\"Zebra2\""));
}

}  // namespace
