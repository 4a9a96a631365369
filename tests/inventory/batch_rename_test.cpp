/*
 * Exercises giving an item's batch another number, either as a plain rename or as a merge into a
 * batch the item already has. PlanBatchChange classifies the request, and the caller hands that
 * plan to ChangeBatchNumber, which throws and changes nothing when the plan no longer fits the
 * tables. Most tests set up batches and lines, run the change, then compare row counts per table
 * and the recomputed stock. The last one covers the filter of the batch list.
 */
#include "inventory/batch_rename.h"

#include "batch_fixture.h"

namespace {

struct BatchRename : BatchFixture {
    // A line of the batch in every table that names one.
    static void linesEverywhere(const QString& icode, const QString& bhno) {
        // Three Sld rows of different types, so rowsOf finds 3 there and 1 in each other line
        // table. No Batch row is made here; the caller adds it with batch().
        line("P", icode, bhno, 10, "P1", 1);
        line("S", icode, bhno, 3, "S1", 1);
        line("O", icode, bhno, 1, "O1", 1);
        // This sale of 1 has to follow the batch to its new number, yet it is not part of the
        // stock totals expected later, which count the Sld lines only.
        gCompanyConn.exec(QStringLiteral("INSERT INTO tempSld (Sr, BillNo, ICODE, BHNO, QNTY, "
                                         "REC_TYPE) VALUES ('S', 'S2', ?, ?, 1, 'S')"),
                          {icode, bhno});
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO RSld (Billno, ICODE, BHNO, QNTY) VALUES ('PO1', ?, ?, 4)"),
            {icode, bhno});
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Scheme (ICode, Bhno, SQty, OnQty) VALUES (?, ?, 1, 10)"),
            {icode, bhno});
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO PSLIP (BILLNO, ICODE, BHNO, QNTY) VALUES ('S1', ?, ?, 3)"),
            {icode, bhno});
    }
    // Rows naming the item's batch of that number, table by table.
    static QList<int> rowsOf(const char* bhno) {
        QList<int> out;
        // The order of this list gives the six counts their meaning: {3, 1, 1, 1, 1, 1} is three
        // Sld lines, one row in each of the next four tables, and the batch itself. The item is
        // fixed to RIC001, so rows of another item do not enter.
        for (const char* t : {"Sld", "tempSld", "RSld", "Scheme", "PSLIP", "Batch"})
            out << gCompanyConn
                       .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ICode = 'RIC001' AND "
                                              "Bhno = ?")
                                   .arg(QLatin1String(t)),
                               {QString::fromLatin1(bhno)})
                       .toInt();
        return out;
    }
};

TEST_F(BatchRename, PlansRefuseTheSameNumberInAnyCase) {
    batch("RIC001", "B1", "1");
    batch("RIC001", "B2", "2");
    struct Case {
        const char *icode, *from, *to;
        BatchChange plan;
    };
    // Numbers are compared trimmed and without regard to case, so "B1 " to " B1" is no change at
    // all. Whether the target exists is asked per item: SOAP01 may take B2 as a rename although
    // RIC001 already holds a B2, and SOAP01 needs no B1 of its own to be planned.
    const Case cases[] = {
        {"RIC001", "B1", "B1", BatchChange::Invalid},
        {"RIC001", "B1", "b1", BatchChange::Invalid},
        {"RIC001", "B1 ", " B1", BatchChange::Invalid},
        {"RIC001", "B1", "  ", BatchChange::Invalid},
        {"", "B1", "B3", BatchChange::Invalid},
        {"RIC001", "B1", "b2", BatchChange::Merge},
        {"ric001", "B1", "B2", BatchChange::Merge},
        {"RIC001", "B1", "b3", BatchChange::Rename},
        {"SOAP01", "B1", "B2", BatchChange::Rename},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanBatchChange(gCompanyConn, c.icode, c.from, c.to), c.plan)
            << c.icode << " " << c.from << " -> " << c.to;
    EXPECT_EQ(NewBatchNumber(" b2 "), "B2");

    // ChangeBatchNumber repeats the check itself: handed Rename for B1 to b1 it still throws, and
    // the counts taken here show that no row moved.
    const QList<int> before = rowsOf("B1");
    EXPECT_THROW(ChangeBatchNumber(gCompanyConn, "RIC001", "B1", "b1", BatchChange::Rename, true),
                 AppError);
    EXPECT_EQ(rowsOf("B1"), before);
    EXPECT_DOUBLE_EQ(num("SELECT OpQty FROM Batch WHERE Bhno = 'B1'"), 0);
}

TEST_F(BatchRename, RenameCarriesTheNumberIntoEveryTableAndRecomputes) {
    batch("RIC001", "B1", "90000001", 60, 0, 0, 5);
    // A second item with the same batch number; its three Sld lines must still say B1 after the
    // change to RIC001.
    batch("SOAP01", "B1", "AB");
    linesEverywhere("RIC001", "B1");
    linesEverywhere("SOAP01", "B1");
    EXPECT_EQ(ChangeBatchNumber(gCompanyConn, "RIC001", "B1", "b2", BatchChange::Rename, true),
              BatchChange::Rename);
    EXPECT_EQ(rowsOf("B1"), QList<int>({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rowsOf("B2"), QList<int>({3, 1, 1, 1, 1, 1}));
    // Typed as b2 but stored as B2, the form NewBatchNumber gives.
    EXPECT_EQ(text("SELECT Bhno FROM Batch WHERE ICode = 'RIC001'"), "B2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'SOAP01' AND Bhno = 'B1'"), 3);
    // 5 opening + 10 bought - 3 sold; the order line moves no stock.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'RIC001'"), 12);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 12);
}

TEST_F(BatchRename, MergeAddsTheOpeningStockAndRemovesTheOldBatch) {
    batch("RIC001", "B1", "90000001", 60, 0, 0, 5);
    batch("RIC001", "B2", "90000002", 70, 0, 0, 3);
    // B3 takes no part in the merge, and its opening 1 does not appear in the item total of 14
    // expected below.
    batch("RIC001", "B3", "90000003", 70, 0, 0, 1);
    linesEverywhere("RIC001", "B1");
    // B2 already has a line of its own, so the merged batch ends with 3 + 1 = 4 Sld rows.
    line("S", "RIC001", "B2", 1, "S9", 1);
    EXPECT_EQ(ChangeBatchNumber(gCompanyConn, "RIC001", "B1", "b2", BatchChange::Merge, true),
              BatchChange::Merge);
    EXPECT_EQ(rowsOf("B1"), QList<int>({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rowsOf("B2"), QList<int>({4, 1, 1, 1, 1, 1}));
    // Opening stock is summed, 5 + 3 = 8, while lot number and Mrp stay those of the surviving
    // batch.
    EXPECT_DOUBLE_EQ(num("SELECT OpQty FROM Batch WHERE Bhno = 'B2'"), 8);
    EXPECT_EQ(text("SELECT LotNo FROM Batch WHERE Bhno = 'B2'"), "90000002");
    EXPECT_DOUBLE_EQ(num("SELECT Mrp FROM Batch WHERE Bhno = 'B2'"), 70);
    // 8 opening + 10 bought - 3 - 1 sold.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'B2'"), 14);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 14);
}

TEST_F(BatchRename, ARenameThatBecameAMergeMeanwhileChangesNothing) {
    batch("RIC001", "B1", "1", 60, 0, 0, 5);
    line("S", "RIC001", "B1", 1);
    // The plan is made while B2 does not exist yet. The batch added next turns the same request
    // into a merge, so the Rename passed below is out of date.
    ASSERT_EQ(PlanBatchChange(gCompanyConn, "RIC001", "B1", "B2"), BatchChange::Rename);
    batch("RIC001", "B2", "2", 60, 0, 0, 3);  // another workstation's purchase
    // Caught by hand because the message matters, not just the type; ADD_FAILURE is reached only
    // when nothing was thrown.
    try {
        ChangeBatchNumber(gCompanyConn, "RIC001", "B1", "B2", BatchChange::Rename, true);
        ADD_FAILURE() << "merged without being asked";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), kBatchChangedMeanwhile);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Bhno = 'B1'"), 1);
}

TEST_F(BatchRename, NoStillRecomputesTheNewBatch) {
    batch("RIC001", "B1", "1", 60, 0, 0, 5);
    batch("RIC001", "B2", "2", 60, 99, 0, 3);
    line("P", "RIC001", "B2", 2, "P1", 1);
    // The false is the "No" answer: the plan is still returned, but B1 keeps its row and B2 its
    // opening 3. Only the stock of B2 is worked out again, 3 opening + 2 bought = 5.
    EXPECT_EQ(ChangeBatchNumber(gCompanyConn, "RIC001", "B1", "B2", BatchChange::Merge, false),
              BatchChange::Merge);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = 'B1'"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT OpQty FROM Batch WHERE Bhno = 'B2'"), 3);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'B2'"), 5);
}

TEST_F(BatchRename, AFailureLeavesEveryTableAsItWas) {
    batch("RIC001", "B1", "1", 60, 0, 0, 5);
    batch("RIC001", "B2", "2", 60, 0, 0, 3);
    linesEverywhere("RIC001", "B1");
    const QList<int> b1 = rowsOf("B1"), b2 = rowsOf("B2");
    // The last statement of the merge fails, after the lines have moved.
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        // Throwing from the observer stands in for a database error at this one statement; the
        // statements before it have run, so the test needs them undone.
        if (sql.startsWith(QLatin1String("DELETE FROM Batch WHERE ICode")))
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(ChangeBatchNumber(gCompanyConn, "RIC001", "B1", "B2", BatchChange::Merge, true),
                 DbError);
    // The observer is set through a static call and would go on failing such deletes in later
    // tests. EXPECT_THROW does not end the test, so this line is reached even if the expectation
    // fails.
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(rowsOf("B1"), b1);
    EXPECT_EQ(rowsOf("B2"), b2);
    // Still 3, not 5 + 3 = 8: the added opening stock is undone along with the moved lines.
    EXPECT_DOUBLE_EQ(num("SELECT OpQty FROM Batch WHERE Bhno = 'B2'"), 3);
}

TEST_F(BatchRename, ListFiltersNameOrBatchAtTheStart) {
    batch("RIC001", "XB1", "1");
    batch("SOAP01", "B1", "2");
    batch("OIL001", "O'1", "3");
    // Returns batch numbers in the order the list gives them, so the expectations check sorting as
    // well as matching.
    const auto codes = [](const QString& filter) {
        QStringList out;
        for (const MergeListRow& r : ReadMergeBatchList(gCompanyConn, filter)) out << r.bhno;
        return out;
    };
    EXPECT_EQ(codes(""), QStringList({"XB1", "B1", "O'1"}));  // by item name
    // XB1 is found through its item's name, B1 through its own number; a "B" inside a number would
    // not count.
    EXPECT_EQ(codes("b"), QStringList({"XB1", "B1"}));        // BASMATI, B1
    EXPECT_EQ(codes("o'"), QStringList({"O'1"}));
    // A typed % is an ordinary character, not a wildcard, so it matches nothing here. The quote in
    // "o'" above must likewise reach the query as plain text.
    EXPECT_EQ(codes("%"), QStringList());
}

}  // namespace
