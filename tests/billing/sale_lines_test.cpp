// Line entry of the standard billing screen: the Add, the stock check, the
// serials, removals and the workstation's own working lines.
#include <gtest/gtest.h>

#include <limits>

#include "billing_fixture.h"

using SaleLines = BillingFixture;

TEST_F(SaleLines, AddRefusalsAndWarnings) {
    tax("G18", 18);
    item("A1", "SHIRT", "G18", 100);
    batch("A1", "B1", "L1", 4);
    struct Case {
        const char* name;
        const char* date;
        const char* code;
        double qty, free, rate, disc;
        int negative;
        const char* message;  // "" when written
        BillBox focus;
    } cases[] = {
        {"date", "31/02/2026", "A1", 1, 0, 100, 0, 0, "Invalid Date !!", BillBox::Date},
        {"code", "13/12/2026", "ZZ", 1, 0, 100, 0, 0, "Invalid Item Code !!", BillBox::ICode},
        {"quantity", "13/12/2026", "A1", 0, 0, 100, 0, 0, "Invalid Qty !!", BillBox::Qty},
        {"stock", "13/12/2026", "A1", 5, 0, 100, 0, 1,
         "Not sufficient stock for sale !!\rCurrent Qty :4\rSale Qty    :5", BillBox::Qty},
        // Free pieces leave the batch too: told as the 5 pieces going out.
        {"stock with free", "13/12/2026", "A1", 1, 4, 100, 0, 1,
         "Not sufficient stock for sale !!\rCurrent Qty :4\rSale Qty    :5", BillBox::Qty},
        // Figures no shop means, though quantity and free together are above 0.
        {"negative with free", "13/12/2026", "A1", -1, 2, 100, 0, 0, "Qty must be more than 0 !!",
         BillBox::Qty},
        {"free below 0", "13/12/2026", "A1", 3, -1, 100, 0, 0, "Free cannot be below 0 !!",
         BillBox::Free},
        {"discount above 100", "13/12/2026", "A1", 1, 0, 100, 150, 0,
         "Dis% must be from 0 to 100 % !!", BillBox::Disc},
        {"discount below 0", "13/12/2026", "A1", 1, 0, 100, -5, 0,
         "Dis% must be from 0 to 100 % !!", BillBox::Disc},
        {"quantity too large", "13/12/2026", "A1", 1e10, 0, 100, 0, 0,
         "Qty is too large (above 1,00,00,00,000) !!", BillBox::Qty},
        {"rate too large", "13/12/2026", "A1", 1, 0, 1e10, 0, 0,
         "Rate is too large (above 1,00,00,00,000) !!", BillBox::Rate},
        {"rate below 0", "13/12/2026", "A1", 1, 0, -100, 0, 0, "Rate cannot be below 0 !!",
         BillBox::Rate},
        {"total too large", "13/12/2026", "A1", 1e6, 0, 1e8, 0, 0, "Total is too large !!",
         BillBox::Qty},
        {"not a number", "13/12/2026", "A1", 1, 0, std::numeric_limits<double>::infinity(), 0, 0,
         "Rate is not a number !!", BillBox::Rate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->header.dateText = QString::fromUtf8(c.date);
        m->settings.negative = c.negative;
        m->line.disc = c.disc;
        const AddOutcome o = addLine(*m, c.code, c.qty, c.rate, "B1", c.free);
        if (*c.message) {
            ASSERT_TRUE(o.refusal);
            EXPECT_EQ(o.refusal->text, QString::fromUtf8(c.message));
            EXPECT_FALSE(o.written);
        } else {
            EXPECT_TRUE(o.written);
        }
        EXPECT_EQ(o.focus, c.focus);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    m->settings.negative = 0;
    m->line.disc = 0;
    // Rate 0 warns and writes the line with IRate, ITotal and IDISC 0.
    const AddOutcome zero = addLine(*m, "A1", 2, 0, "B1");
    EXPECT_TRUE(zero.written);
    ASSERT_EQ(zero.warnings.size(), 1);
    EXPECT_EQ(zero.warnings[0].text, "Zero Rate !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE RATE = 0 AND IRATE = 0 AND ITOTAL = 0 "
                    "AND IDISC = 0"),
              1);
    // Free goods alone make a line.
    EXPECT_TRUE(addLine(*m, "A1", 0, 100, "B1", 2).written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE QNTY = 0 AND FREE = 2"), 1);
}

TEST_F(SaleLines, BatchMergeReturnAndStock) {
    tax("G18", 18);
    item("A1", "SHIRT", "G18", 100);
    batch("A1", "B2", "L2", 50, 0, 0, 0, "P0002");
    batch("A1", "B1", "L1", 50, 0, 0, 0, "P0001");
    item("N1", "LOOSE", "G18", 10);
    // An empty batch box takes the first batch by bill number, or "*".
    ASSERT_TRUE(addLine(*m, "A1", 2, 100, "", 1).written);
    ASSERT_TRUE(addLine(*m, "N1", 1, 10).written);
    EXPECT_EQ(value("SELECT BHNO FROM tempSld WHERE ICODE = 'A1'").toString(), "B1");
    EXPECT_EQ(value("SELECT BHNO FROM tempSld WHERE ICODE = 'N1'").toString(), "*");
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 47);
    // The same item, batch, rate, size and colour again: one line, free goods summed.
    ASSERT_TRUE(addLine(*m, "A1", 3, 100, "B1", 2).written);
    for (const char* table : {"tempSld", "Sld"}) {
        SCOPED_TRACE(table);
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT QNTY, FREE, TOTAL, STKOUT FROM %1 WHERE ICODE = 'A1'")
                        .arg(table));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), 5);
        EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), 3);
        EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 500);
        EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 8);
    }
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 42);
    // "Check total" ticked: the stock is recomputed all the same.
    m->header.checkTotal = true;
    ASSERT_TRUE(addLine(*m, "A1", 1, 100, "B1").written);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 41);
    m->header.checkTotal = false;
    // Another rate: a second line.
    ASSERT_TRUE(addLine(*m, "A1", 1, 90, "B1").written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE ICODE = 'A1' AND REC_TYPE = 'S'"), 2);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 40);
    // A return line: kind "L", its own serial 1, stock back at once.
    m->header.returnMode = true;
    ASSERT_TRUE(addLine(*m, "A1", 1, 100, "B1").written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE REC_TYPE = 'L' AND SRNO = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE REC_TYPE = 'L' AND ComputerName = 'TILL-1'"),
              1);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 41);
    // Goods that come back stand in STKIN, merged or not; sold goods in STKOUT.
    ASSERT_TRUE(addLine(*m, "A1", 2, 100, "B1", 1).written);
    for (const char* table : {"tempSld", "Sld"}) {
        SCOPED_TRACE(table);
        const QList<QVariantList> rows = db.rows(
            QStringLiteral("SELECT REC_TYPE, STKIN, STKOUT FROM %1 WHERE ICODE = 'A1' AND "
                           "RATE = 100 ORDER BY REC_TYPE")
                .arg(table));
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0][0].toString(), "L");
        EXPECT_DOUBLE_EQ(NullVal(rows[0][1]), 4);
        EXPECT_DOUBLE_EQ(NullVal(rows[0][2]), 0);
        EXPECT_EQ(rows[1][0].toString(), "S");
        EXPECT_DOUBLE_EQ(NullVal(rows[1][1]), 0);
        EXPECT_DOUBLE_EQ(NullVal(rows[1][2]), 9);
    }
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 44);
}

TEST_F(SaleLines, StockCheckCountsOtherCountersOnceAndTheLineItself) {
    item("A1", "SHIRT", "", 100);
    batch("A1", "B1", "L1", 10);
    m->settings.negative = 1;
    ASSERT_TRUE(addLine(*m, "A1", 6, 100, "B1").written);
    auto other = model(QStringLiteral("TILL-1"), QStringLiteral("2"));
    other->settings.negative = 1;
    const AddOutcome refused = addLine(*other, "A1", 5, 100, "B1");
    ASSERT_TRUE(refused.refusal);
    EXPECT_TRUE(refused.refusal->text.contains("Current Qty :4\r"));
    // The first line edited from 6 to 10 fits: its own copy gives its 6 back.
    const qint64 id = m->lines("S").first().id;
    ASSERT_TRUE(m->loadLine(id, "S"));
    m->line.qty = 10;
    EXPECT_TRUE(m->add().written);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 0);
    // A merge counts the line's own quantity as well: 10 + 1 is more than 10.
    const AddOutcome merge = addLine(*m, "A1", 1, 100, "B1");
    ASSERT_TRUE(merge.refusal);
    EXPECT_TRUE(merge.refusal->text.contains("Current Qty :10\r"));
    // A batch without a row has no stock.
    EXPECT_TRUE(m->checkStk("A1", "NOPE", 1).refused);
}

TEST_F(SaleLines, SerialsRemovalsAndAbandonedEdit) {
    item("A1", "SHIRT", "", 100);
    batch("A1", "B1", "L1", 100);
    for (double rate : {10, 20, 30}) ASSERT_TRUE(addLine(*m, "A1", 1, rate, "B1").written);
    const QList<WorkLine> listed = m->lines("S");
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].srno, 3);  // newest first
    ASSERT_TRUE(m->removeLine(listed[1].id, "S"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE SRNO = 2"), 0);
    ASSERT_TRUE(addLine(*m, "A1", 1, 40, "B1").written);
    EXPECT_EQ(m->lines("S").first().srno, 4);
    // Esc after loading a line back ends the edit: the next Add inserts.
    ASSERT_TRUE(m->loadLine(m->lines("S").first().id, "S"));
    m->clearItemLine();
    ASSERT_TRUE(addLine(*m, "A1", 1, 50, "B1").written);
    EXPECT_EQ(m->lines("S").size(), 4);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 96);
}

TEST_F(SaleLines, RemovingTheOnlyLine) {
    item("A1", "SHIRT", "", 100);
    batch("A1", "B1", "L1", 10);
    ASSERT_TRUE(addLine(*m, "A1", 3, 100, "B1").written);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 7);
    ASSERT_TRUE(m->removeLine(m->lines("S").first().id, "S"));
    EXPECT_TRUE(m->lines("S").isEmpty());
    EXPECT_TRUE(m->lines("L").isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 10);
}

TEST_F(SaleLines, WorkstationsAndCountersKeepTheirOwnLines) {
    item("A1", "SHIRT", "", 100);
    batch("A1", "B1", "L1", 100);
    auto till2 = model(QStringLiteral("TILL-2"));
    ASSERT_TRUE(addLine(*m, "A1", 1, 100, "B1").written);
    ASSERT_TRUE(addLine(*till2, "A1", 2, 100, "B1").written);
    ASSERT_TRUE(addLine(*till2, "A1", 1, 50, "B1").written);
    auto counter3 = model(QStringLiteral("TILL-1"), QStringLiteral("3"));
    for (double r : {1, 2}) ASSERT_TRUE(addLine(*counter3, "A1", 1, r, "B1").written);
    counter3->header.returnMode = true;
    auto counter4 = model(QStringLiteral("TILL-1"), QStringLiteral("4"));
    counter4->header.returnMode = true;
    ASSERT_TRUE(addLine(*counter4, "A1", 1, 5, "B1").written);

    EXPECT_EQ(m->lines("S").size(), 1);
    EXPECT_EQ(till2->lines("S").size(), 2);
    const CounterCounts c = m->counterCounts();
    EXPECT_EQ(c.count[0], 1);
    EXPECT_EQ(c.count[2], 2);
    EXPECT_EQ(c.count[3], 0);  // return lines only
    EXPECT_EQ(till2->counterCounts().count[0], 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = '1' AND ComputerName = 'TILL-2'"),
              2);
    // Removing a line takes this workstation's copy only.
    ASSERT_TRUE(m->removeLine(m->lines("S").first().id, "S"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = '1'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = '3' AND SRNO = 1"), 1);
    EXPECT_EQ(till2->lines("S").size(), 2);
    // The unload guard looks at the current counter of this workstation.
    EXPECT_TRUE(m->mayClose());
    EXPECT_FALSE(till2->mayClose());
    m->header.counter = QStringLiteral("3");
    EXPECT_FALSE(m->mayClose());
}

TEST_F(SaleLines, RecalledBillChangesOnlyItsWorkingLines) {
    item("A1", "SHIRT", "", 100);
    batch("A1", "B1", "L1", 10);
    auto b = model(QStringLiteral("TILL-1"), QStringLiteral("B"));
    // The saved line of the bill and its working copy under counter "B".
    db.exec(
        QStringLiteral("INSERT INTO Sld (Billno, SR, COUNTERNO, Rec_Type, Srno, ICode, Bhno, "
                       "Qnty, Free, Rate, Total) VALUES ('S000000001', 'S', 'B', 'S', 1, 'A1', "
                       "'B1', 4, 0, 100, 400)"));
    db.exec(
        QStringLiteral("INSERT INTO tempSld (BillNo, Sr, COUNTERNO, ComputerName, REC_TYPE, SRNO, "
                       "ICODE, BHNO, QNTY, FREE, RATE, TOTAL) VALUES ('S000000001', 'S', 'B', "
                       "'TILL-1', 'S', 1, 'A1', 'B1', 4, 0, 100, 400)"));
    UpdateBatchStock(db, "A1", "B1");
    b->settings.negative = 1;
    // The saved line gives its 4 back to its own merge: 4 + 10 fits 6 + 4... not 10 more.
    EXPECT_TRUE(addLine(*b, "A1", 7, 100, "B1").refusal);
    ASSERT_TRUE(addLine(*b, "A1", 6, 100, "B1").written);
    EXPECT_DOUBLE_EQ(value("SELECT QNTY FROM Sld WHERE COUNTERNO = 'B'").toDouble(), 4);
    EXPECT_DOUBLE_EQ(value("SELECT QNTY FROM tempSld WHERE COUNTERNO = 'B'").toDouble(), 10);
    ASSERT_TRUE(b->removeLine(b->lines("S").first().id, "S"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = 'B'"), 1);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 6);
}
