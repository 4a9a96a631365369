/*
 * Runs the stock adjustment functions against a scratch company and reads the outcome back from
 * Sld, Batch and Product. A test opens a session under a number, adds counted quantities, then
 * saves, leaves, deletes from or removes the document. Lines of a new document move the stock as
 * soon as they are added, while a stored document opened again is changed on a working copy and
 * moves the stock on its save. Several tests plant a wrong CurQty first, because the functions
 * must work out the stock from the opening quantity and the Sld rows rather than trust that
 * column.
 */
#include "inventory/stock_adjustment.h"

#include <QSqlDatabase>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

#include "db/app_error.h"
#include "inventory_fixture.h"
#include "posting/stored_batch.h"
#include "printing/report_template.h"
#include "table_rows.h"
#include "workstations.h"
#include "xlsx_cells.h"

namespace {

// Adds three batches of ABC001 with opening stocks 10, 5 and 4, and one batch of JNS001 with 3.
// The expected differences and product totals in the tests build on these figures, so changing one
// here changes many results. OpQty and CurQty start equal because no Sld row exists yet.
struct AdjustmentTest : InventoryFixture {
    void SetUp() override {
        InventoryFixture::SetUp();
        exec(
            "INSERT INTO Batch (ICode, Bhno, IName, OpQty, CurQty, PRate, SRate, MRP) VALUES "
            "('ABC001', 'B1', 'SHIRT', 10, 10, 20, 30, 35), "
            "('ABC001', 'B2', 'SHIRT', 5, 5, 20, 30, 35), "
            "('ABC001', 'B3', 'SHIRT', 4, 4, 20, 30, 35), "
            "('JNS001', 'J1', 'JEANS', 3, 3, 700, 900, 999)");
    }
    // The item is fixed to SHIRT, ABC001, whichever batch is named; a test that wants another item
    // overwrites both iname and icode. An actual of nullopt stands for a quantity box left blank,
    // which is different from a counted 0.
    static AdjLineEntry entry(const QString& bhno, std::optional<double> actual, double rate = 20) {
        AdjLineEntry e;
        e.iname = QStringLiteral("SHIRT");
        e.icode = QStringLiteral("ABC001");
        e.bhno = bhno;
        e.actual = actual;
        e.rate = rate;
        e.vdate = QDate(2026, 4, 5);
        return e;
    }
    // A document opened on a workstation under a number.
    static AdjSession session(const Db& db, const QString& number = QStringLiteral("A00001"),
                              const char* till = "TILL-1") {
        // The computer name is set before the document is opened, since drafts and working copies
        // belong to a workstation.
        AdjSession s;
        s.computer = QString::fromLatin1(till);
        OpenAdjDocument(db, s, number);
        return s;
    }
    static AdjLineResult add(AdjSession& s, const AdjLineEntry& e) {
        const AdjLineResult r = AddAdjLine(gCompanyConn, s, e);
        // AddAdjLine reports a refusal in its result and not by an exception. Throwing here stops
        // a test whose next steps rely on the line being stored; tests about refusals call
        // AddAdjLine directly.
        if (!r.error.isEmpty()) throw AppError(r.error);
        return r;
    }
    static double batchQty(const char* bhno) {
        return num("SELECT CurQty FROM Batch WHERE ICode = 'ABC001' AND Bhno = ?",
                   {QString::fromUtf8(bhno)});
    }
    // Joins the Sld rows in id order into one string, so two calls compare equal only if no row
    // was added, dropped, renumbered or changed in these columns. ComputerName and WorkCopy are
    // included, so a leftover working copy shows up as a difference too.
    static QString storedRows() {
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
                 "SELECT Billno, Bhno, Qnty, Extra2, Srno, ComputerName, WorkCopy FROM Sld "
                 "ORDER BY id")))
            out << QStringList{NullText(r[0]), NullText(r[1]), NullText(r[2]), NullText(r[3]),
                               NullText(r[4]), NullText(r[5]), NullText(r[6])}
                       .join(u':');
        return out.join(u' ');
    }
};

TEST_F(AdjustmentTest, NumbersFollowTheLargestALineSettlementsIncluded) {
    EXPECT_EQ(NextAdjustmentNumber(gCompanyConn), "A00001");
    // A00099 is larger but has Rec_Type P, so it does not count. The largest A line is A00041,
    // whatever its Acname, and the next number is A00042.
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, ICode, Qnty, Acname) VALUES "
        "('A00041', 'A', 'ABC001', -2, 'Account Sattlement'), ('A00099', 'P', 'ABC001', 1, 'X')");
    EXPECT_EQ(NextAdjustmentNumber(gCompanyConn), "A00042");

    // Adding lines does not move the number of the document being entered.
    AdjSession s = session(gCompanyConn, QStringLiteral("A00042"));
    EXPECT_EQ(add(s, entry("B1", 7)).billno, "A00042");
    EXPECT_EQ(add(s, entry("B2", 4)).billno, "A00042");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'A00042'"), 2);
    EXPECT_EQ(NextAdjustmentNumber(gCompanyConn), "A00043");

    // A proposal another workstation (or a settlement) took meanwhile: the next.
    AdjSession late = session(gCompanyConn, QStringLiteral("A00042"), "TILL-2");
    // Opening under a number that another workstation is drafting does not start the document. The
    // number is settled by the first add, which finds A00042 taken and moves on to A00043.
    EXPECT_FALSE(late.started);
    EXPECT_EQ(add(late, entry("B3", 1)).billno, "A00043");
}

// With A99999 in use the five digits are exhausted. The add must throw instead of wrapping round
// or reusing a number, and the one row left in Sld is the seeded one.
TEST_F(AdjustmentTest, FullSeriesWritesNothing) {
    exec("INSERT INTO Sld (Billno, Rec_Type, ICode, Qnty) VALUES ('A99999', 'A', 'ABC001', 1)");
    AdjSession s;
    s.computer = QStringLiteral("TILL-1");
    s.billno = QStringLiteral("A99999");
    EXPECT_THROW(AddAdjLine(gCompanyConn, s, entry("B1", 7)), AppError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
}

TEST_F(AdjustmentTest, LineStoresTheSignedDifferenceAndSetsTheStock) {
    struct Case {
        // The stock before each line is 10, so a count of 7 stores 7 - 10 = -3, and at rate 20 the
        // total is -60. A count of 12 gives +2 and 40. A count equal to the stock still stores a
        // line, with quantity and total 0.
        double actual, rate, qnty, total;
    } cases[] = {{7, 20, -3, -60}, {7, 30, -3, -90}, {12, 20, 2, 40}, {10, 20, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actual);
        // Clearing the earlier case's line brings the stock back to the opening 10 and frees
        // number A00001, so the cases do not build on each other.
        exec("DELETE FROM Sld");
        exec("UPDATE Batch SET CurQty = 99 WHERE Bhno = 'B1'");  // stale: recomputed first
        AdjSession s = session(gCompanyConn);
        const AdjLineResult r = AddAdjLine(gCompanyConn, s, entry("B1", c.actual, c.rate));
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        // Extra2 keeps the stock found before the line. It reads 10 and not the planted 99, which
        // proves the recount came before the difference was taken.
        EXPECT_EQ(text("SELECT Extra2 FROM Sld"), "10");
        EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld"), c.qnty);
        EXPECT_DOUBLE_EQ(num("SELECT Rate FROM Sld"), c.rate);
        EXPECT_DOUBLE_EQ(num("SELECT Total FROM Sld"), c.total);
        EXPECT_EQ(text("SELECT Acname FROM Sld"), "Adj Stock");
        EXPECT_EQ(text("SELECT Acno FROM Sld"), "");
        EXPECT_EQ(text("SELECT Tax FROM Sld"), "GST5");
        EXPECT_EQ(count("SELECT Srno FROM Sld"), 1);
        // A new document's line moves the stock at once, as the workstation's own.
        EXPECT_EQ(text("SELECT ComputerName FROM Sld"), "TILL-1");
        EXPECT_DOUBLE_EQ(batchQty("B1"), c.actual);
        // The product's stock is the sum over its batches: for a count of 7 that is 7 + 5 + 4 =
        // 16.
        EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'ABC001'"),
                         c.actual + 5 + 4);
        // Saved: the lines are the document's, the stock stays.
        ASSERT_TRUE(SaveAdjDocument(gCompanyConn, s));
        // A null ComputerName marks a line as saved; until then the name ties it to the
        // workstation that is drafting it.
        EXPECT_TRUE(value("SELECT ComputerName FROM Sld").isNull());
        EXPECT_DOUBLE_EQ(batchQty("B1"), c.actual);
    }
}

TEST_F(AdjustmentTest, RefusalsStoreNothing) {
    struct Case {
        AdjLineEntry e;
        QString message, focus;
    };
    AdjLineEntry noItem = entry("B1", 7);
    noItem.iname = QStringLiteral("NO SUCH");
    // J1 is a real batch, but of JNS001. The entry carries ABC001, so the lookup has to use item
    // and batch together.
    AdjLineEntry otherItemsBatch = entry("J1", 7);
    AdjLineEntry blank = entry("B1", std::nullopt);
    AdjLineEntry badDate = entry("B1", 7);
    badDate.vdate = QDate();
    const QString noFocus;
    const Case cases[] = {
        {noItem, kAdjInvalidProduct, noFocus},
        {otherItemsBatch, "Batch J1 of item ABC001 does not exist.", "aBHNo"},
        {blank, kAdjInvalidEntry, noFocus},
        {badDate, kAdjInvalidDate, noFocus},
        // The counted quantity is not signed; it and the rate are figures a shop means.
        {entry("B1", -1), QStringLiteral("Actual qty cannot be below 0 !!"), "txtActQty"},
        {entry("B1", std::nan("")), QStringLiteral("Actual qty is not a number !!"), "txtActQty"},
        {entry("B1", 1e10), QStringLiteral("Actual qty is too large (above 1,00,00,00,000) !!"),
         "txtActQty"},
        {entry("B1", 7, INFINITY), QStringLiteral("Rate is not a number !!"), "aRate"}};
    // One session serves all the cases, so a refused line must leave it as it was: not started,
    // and with no number taken.
    AdjSession s = session(gCompanyConn);
    for (const Case& c : cases) {
        const AdjLineResult r = AddAdjLine(gCompanyConn, s, c.e);
        EXPECT_EQ(r.error, c.message);
        EXPECT_EQ(r.focus, c.focus) << c.message.toStdString();
    }
    EXPECT_FALSE(s.started);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
}

TEST_F(AdjustmentTest, SecondLineNumberedTwoAndTotalled) {
    AdjSession s = session(gCompanyConn);
    add(s, entry("B1", 7));
    EXPECT_EQ(add(s, entry("B2", 6)).srno, 2);
    EXPECT_EQ(NextAdjustmentLineNo(gCompanyConn, s), 3);
    const auto lines = AdjSessionLines(gCompanyConn, s);
    ASSERT_EQ(lines.size(), 2);
    // B1 goes from 10 to 7, which is -3 at 20, or -60. B2 goes from 5 to 6, which is +1 at 20, or
    // +20. The document comes to -40.
    EXPECT_DOUBLE_EQ(AdjDocumentTotal(lines), -60 + 20);
    // The cells run name, code, batch, stock before, signed difference, rate, total and line
    // number. The print and the export checks rely on this order as well.
    EXPECT_EQ(AdjDocumentCells(lines[0]),
              (QStringList{"SHIRT", "ABC001", "B1", "10", "-3", "20", "-60.00", "1", ""}));
    // Neither the list of stored lines nor another workstation sees a draft.
    EXPECT_TRUE(LoadAdjList(gCompanyConn).isEmpty());
    // The second session uses the same number from TILL-2 and still gets no lines, so session
    // lines are chosen by workstation as well as by number.
    EXPECT_TRUE(AdjSessionLines(gCompanyConn, session(gCompanyConn, s.billno, "TILL-2")).isEmpty());
    SaveAdjDocument(gCompanyConn, s);
    EXPECT_EQ(LoadAdjList(gCompanyConn).size(), 2);
    EXPECT_EQ(LoadAdjDocument(gCompanyConn, s.billno).size(), 2);
}

TEST_F(AdjustmentTest, StockMovedAfterItWasShownIsCountedInTheLine) {
    // The screen showed 10; a sale of 4 lands before the counted 7 is added.
    exec("INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty, Free) VALUES "
         "('S1', 'S', 'ABC001', 'B1', 4, 0)");
    // The sale was written straight into Sld, so Batch.CurQty still says 10. The add recounts 10 -
    // 4 = 6, and the counted 7 becomes +1 instead of -3.
    AdjSession s = session(gCompanyConn);
    const AdjLineResult r = add(s, entry("B1", 7));
    EXPECT_DOUBLE_EQ(r.current, 6);
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Rec_Type = 'A'"), 1);
    EXPECT_EQ(text("SELECT Extra2 FROM Sld WHERE Rec_Type = 'A'"), "6");
    EXPECT_DOUBLE_EQ(batchQty("B1"), 7);
}

TEST_F(AdjustmentTest, DeleteTakesOnlyTheItemsALinesAndRecomputesTheirBatches) {
    AdjSession s = session(gCompanyConn);
    add(s, entry("B1", 8));  // -2
    add(s, entry("B2", 6));  // +1
    // This row shares the document's number and item but has Rec_Type P, so a delete that matched
    // on number and item alone would take it too.
    exec("INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty, Free) VALUES "
         "('A00001', 'P', 'ABC001', 'B3', 2, 0)");
    // Zeroing the stock shows which batches the delete recomputes.
    exec("UPDATE Batch SET CurQty = 0");

    EXPECT_EQ(DeleteAdjItemLines(gCompanyConn, s, QStringLiteral("ABC001")), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'A00001' AND Rec_Type = 'P'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A'"), 0);
    // Both lines are gone, so the document counts as not started again.
    EXPECT_FALSE(s.started);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 5);
    // Only B1 and B2 had adjustment lines and are recomputed to 10 and 5. B3 keeps the 0 planted
    // above, so the product comes to 15.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'ABC001'"), 10 + 5);
}

TEST_F(AdjustmentTest, RemoveDeletesTheDocumentAndRecomputesEveryBatch) {
    AdjSession s = session(gCompanyConn);
    for (const char* b : {"B1", "B2", "B3"}) add(s, entry(QString::fromUtf8(b), 1));
    SaveAdjDocument(gCompanyConn, s);
    EXPECT_DOUBLE_EQ(batchQty("B3"), 1);
    // With all stocks at 0, the opening figures checked below can come only from a recount made by
    // the removal.
    exec("UPDATE Batch SET CurQty = 0");
    // Opened on a workstation: its copy goes with the document.
    AdjSession shown = session(gCompanyConn);
    ASSERT_TRUE(shown.stored);
    // The call takes the stamp read when the document was opened, and the workstation whose
    // working copy has to go. The result counts the three stored lines and not the three rows of
    // the copy, though both sets leave Sld.
    EXPECT_EQ(RemoveAdjDocument(gCompanyConn, QStringLiteral("A00001"), shown.stamp, shown.computer)
                  .lines,
              3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 10);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 5);
    EXPECT_DOUBLE_EQ(batchQty("B3"), 4);
    // Numbers follow the rows that exist, so removing the last adjustment makes A00001 free again.
    EXPECT_EQ(NextAdjustmentNumber(gCompanyConn), "A00001");
}

// A stored document opened again is changed on its working copy: adds and
// deletes move no stock and leave every stored row; each line is counted
// against the stock the document leaves once saved; the save puts the copy
// in place, leaving drops it.
TEST_F(AdjustmentTest, AStoredDocumentChangesOnlyByItsSave) {
    AdjSession first = session(gCompanyConn);
    add(first, entry("B1", 8));  // 10 -> 8: -2
    SaveAdjDocument(gCompanyConn, first);
    // Taken after the save and before the document is opened again, to show later that leaving the
    // copy changed nothing stored.
    const QString stored = storedRows();

    AdjSession s = session(gCompanyConn);
    ASSERT_TRUE(s.stored);
    ASSERT_TRUE(s.stamp.has_value());
    // Opening makes the working copy, but a copy equal to the stored lines does not count as a
    // change.
    EXPECT_FALSE(AdjDocumentChanged(gCompanyConn, s));
    ASSERT_EQ(AdjSessionLines(gCompanyConn, s).size(), 1);
    // Counted 7 of B1: the copy's -2 stays, the new line takes one more.
    const AdjLineResult r = add(s, entry("B1", 7));
    // The stock the line is counted against is 8, the opening 10 with the copy's own -2 applied.
    // Counting 7 therefore adds -1, and the two B1 lines together make -3.
    EXPECT_DOUBLE_EQ(r.current, 8);
    EXPECT_DOUBLE_EQ(r.qnty, -1);
    EXPECT_EQ(r.srno, 2);
    add(s, entry("B2", 2));  // 5 -> 2
    EXPECT_TRUE(AdjDocumentChanged(gCompanyConn, s));
    // The batches still show the stored state, 8 and 5, because lines on a working copy do not
    // move the stock.
    EXPECT_DOUBLE_EQ(batchQty("B1"), 8);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 5);
    // The copy's B1 lines taken out: B1 counted afresh from its stock without them.
    EXPECT_EQ(DeleteAdjItemLines(gCompanyConn, s, QStringLiteral("ABC001")), 3);
    EXPECT_DOUBLE_EQ(add(s, entry("B1", 6)).qnty, -4);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 8);
    // LoadAdjDocument reads the stored lines and not the copy, so it still finds the single line
    // saved first.
    EXPECT_EQ(LoadAdjDocument(gCompanyConn, s.billno).size(), 1);

    // Left: the copy goes, nothing stored changed.
    AdjSession left = s;
    LeaveAdjDocument(gCompanyConn, left);
    EXPECT_EQ(storedRows(), stored);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 8);

    // Saved: the copy in the stored lines' place, the stock as its lines say.
    s = session(gCompanyConn);
    add(s, entry("B1", 7));
    add(s, entry("B2", 2));
    ASSERT_TRUE(SaveAdjDocument(gCompanyConn, s));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL OR WorkCopy IS NOT "
                    "NULL"),
              0);
    // The saved document has the lines -2, -1 and -3. B1 ends at 10 - 3 = 7 and B2 at 5 - 3 = 2,
    // and with the untouched 4 of B3 the product holds 13.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'A00001'"), 3);
    EXPECT_DOUBLE_EQ(batchQty("B1"), 7);
    EXPECT_DOUBLE_EQ(batchQty("B2"), 2);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'ABC001'"), 7 + 2 + 4);
}

// Several workstations start from the same proposed number at once. Each must end with a number of
// its own and exactly one line, so a number may not be handed out twice between reading the
// largest one and writing the row.
TEST_F(AdjustmentTest, WorkstationsStartingOneNumberGetOneEach) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const QStringList errors =
        RunWorkstations(inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(),
                        workers, [](int w, const Db& c, const Db&) {
                            // The proposal each screen showed before any line was added.
                            AdjSession s;
                            s.computer = QStringLiteral("TILL-%1").arg(w);
                            // The session is filled by hand and not opened, so each worker begins
                            // from the same outdated proposal and the add has to resolve the
                            // clash.
                            s.billno = QStringLiteral("A00001");
                            const AdjLineResult r = AddAdjLine(c, s, entry("B1", 7));
                            if (!r.error.isEmpty()) throw AppError(r.error);
                            SaveAdjDocument(c, s);
                        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Rec_Type = 'A'"), workers);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'A'"), workers);
    // Each line sets the stock to the counted 7, so the result does not depend on the order of the
    // workers. The first line takes -3, and a later one finds 7 and stores 0.
    EXPECT_DOUBLE_EQ(batchQty("B1"), 7);
}

TEST_F(AdjustmentTest, PrintStagesTheShownLinesAndTheCompanyRowLast) {
    gCompanyName = QStringLiteral("MY SHOP");
    // Even with no lines the staging table gets one row, the company row.
    FillAdjReport(gTempConn, {}, QStringLiteral("05/04/2026"), QStringLiteral("A00001"));
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPREP")).toInt(), 1);

    AdjSession s = session(gCompanyConn);
    add(s, entry("B1", 7));
    AdjLineEntry e = entry("J1", 2, 700);
    e.iname = QStringLiteral("JEANS");
    e.icode = QStringLiteral("JNS001");
    ASSERT_EQ(AddAdjLine(gCompanyConn, s, e).error, "");
    SaveAdjDocument(gCompanyConn, s);
    QList<QStringList> shown;
    for (const AdjLine& l : LoadAdjDocument(gCompanyConn, QStringLiteral("A00001")))
        shown << AdjDocumentCells(l);
    FillAdjReport(gTempConn, shown, QStringLiteral("05/04/2026"), QStringLiteral("A00001"));
    const auto rows = gTempConn.rows(QStringLiteral(
        "SELECT COMPANY, DATEPERIOD, COL1, COL7, COL10, COL11 FROM TEMPREP"));
    // Two item rows and the company row make three. The row staged by the earlier call is not
    // among them, so each fill replaces the last one.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][1].toString(), "As On Date : 05/04/2026");
    EXPECT_EQ(rows[0][2].toString(), "SHIRT");
    EXPECT_EQ(rows[0][3].toString(), "-60.00");
    EXPECT_EQ(rows[1][5].toString(), "A00001");
    EXPECT_EQ(rows[2][0].toString(), "MY SHOP");
    // The company row fills COMPANY alone among the selected columns.
    for (int c = 1; c < 6; ++c) EXPECT_TRUE(rows[2][c].isNull()) << c;

    // The shipped template lays out a page with both items.
    const PreparedReport report =
        PrepareReport(LoadTemplate(kAdjReportTemplate), gTempConn, kAdjReportQuery);
    ASSERT_FALSE(report.pages.isEmpty());
    const QString page = PageText(report.pages[0]);
    EXPECT_TRUE(page.contains("SHIRT")) << page.toStdString();
    EXPECT_TRUE(page.contains("JEANS")) << page.toStdString();

    const QString path = inst.folder() + QStringLiteral("/adj.xlsx");
    QList<QStringList> list;
    for (const AdjLine& l : LoadAdjList(gCompanyConn)) list << AdjListCells(l);
    ExportAdjList(path, list);
    QMap<QString, QString> c = cells(path);
    // The sheet has nine headings in row 1, A to I, then an empty row 2, with the lines from row 3
    // on. The two lines are in rows 3 and 4, so A5 must not exist.
    EXPECT_EQ(c.value("A1"), "SrNo");
    EXPECT_EQ(c.value("I1"), "TOTAL");
    EXPECT_FALSE(c.contains("J1"));
    EXPECT_FALSE(c.contains("A2"));
    EXPECT_EQ(c.value("A3"), "A00001");
    EXPECT_EQ(c.value("E4"), "J1");
    EXPECT_FALSE(c.contains("J3"));
    EXPECT_FALSE(c.contains("A5"));

    // Writing to the same path again must leave nothing of the first export: the nine cells
    // counted are the headings.
    ExportAdjList(path, {});
    c = cells(path);
    EXPECT_EQ(c.value("A1"), "SrNo");
    EXPECT_EQ(c.size(), 9);
}

TEST_F(AdjustmentTest, BatchBoxRecomputesAndTakesTheBasisRate) {
    // The wrong 99 checks the recount; the LotNo is the code that the barcode lookup below
    // searches for.
    exec("UPDATE Batch SET CurQty = 99, LotNo = '555' WHERE Bhno = 'B1'");
    AdjBatchStock p = LeaveAdjBatch(gCompanyConn, QStringLiteral("ABC001"), QStringLiteral("B1"),
                                    QStringLiteral("PRate"));
    EXPECT_TRUE(p.found);
    EXPECT_DOUBLE_EQ(p.curQty, 10);
    EXPECT_DOUBLE_EQ(p.rate, 20);
    // The last argument names the Batch column the rate comes from: PRate gives 20 and SRate gives
    // 30 for the same batch.
    EXPECT_DOUBLE_EQ(LeaveAdjBatch(gCompanyConn, QStringLiteral("ABC001"), QStringLiteral("B1"),
                                   QStringLiteral("SRate"))
                         .rate,
                     30);
    EXPECT_FALSE(LeaveAdjBatch(gCompanyConn, QStringLiteral("ABC001"), QStringLiteral("J1"),
                               QStringLiteral("PRate"))
                     .found);
    const AdjBarcodeHit h = AdjBatchOfBarcode(gCompanyConn, QStringLiteral("555"));
    EXPECT_TRUE(h.found);
    EXPECT_EQ(h.iname, "SHIRT");
    EXPECT_EQ(h.bhno, "B1");
    // The stock is 10 and no longer the planted 99.
    EXPECT_DOUBLE_EQ(h.curQty, 10);
    EXPECT_FALSE(AdjBatchOfBarcode(gCompanyConn, QStringLiteral("556")).found);
}

}  // namespace

// A batch removed after its line was added refuses the save naming it;
// nothing is written.
TEST_F(AdjustmentTest, ABatchGoneSinceItsLineRefusesTheSave) {
    AdjSession s = session(gCompanyConn);
    add(s, entry("B1", 7));
    // The draft line stays in Sld while its batch disappears, so the save meets a line that points
    // at nothing.
    exec("DELETE FROM Batch WHERE ICode = 'ABC001' AND Bhno = 'B1'");
    const QStringList tables{"Sld", "Batch", "Product", "DOCSTAMP", "DOCTOKEN", "DRAFTBATCH"};
    // Read after the batch is deleted, so the comparison covers the save alone. The stamp, token
    // and draft tables are included because a refused save must leave those as they were too.
    const QStringList before = TableRows(gCompanyConn, tables);
    try {
        SaveAdjDocument(gCompanyConn, s);
        // Reaching this line means the save raised nothing, which would otherwise let the test
        // pass unnoticed.
        ADD_FAILURE() << "saved";
    } catch (const UnknownBatch& e) {
        EXPECT_EQ(e.text(), "Batch B1 of item ABC001 does not exist.");
    }
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
}
