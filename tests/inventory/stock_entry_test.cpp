/*
 * Drives the opening stock functions against the fixture's databases and reads the result back
 * with plain SQL. An entry is built in memory, priced, checked and saved, and the tests then
 * compare the batch row and the item's stock with figures worked out by hand. Label tests follow
 * another path: the request stages its rows in a table of the temporary database, while a
 * recording object stands in for printer, viewer and designer. The connections and the queued
 * prompt answers are shared state, so an answer must be queued before the call that asks for it.
 * The last test opens connections of its own, one for each thread.
 */
#include "inventory/stock_entry.h"

#include <QSqlDatabase>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "common/prompts.h"
#include "inventory/stock_entry_labels.h"
#include "inventory_fixture.h"
#include "schema/staging_file.h"

namespace {

using StockEntry = InventoryFixture;

// Gives an entry that a test can spoil one field at a time. The batch number is left empty because
// "ICODE+MRP" makes it from the item code and the MRP, so two calls with different quantities name
// the same batch. The net rate is left unset too, and a test that needs it fills it in.
OpeningStockBatch rice(double opQty = 12) {
    OpeningStockBatch e;
    e.bargen = QStringLiteral("ICODE+MRP");
    e.icode = QStringLiteral("RIC001");
    e.iname = QStringLiteral("RICE BAG");
    e.mrp = 45;
    e.opQty = opQty;
    e.prate = 40;
    e.tax = QStringLiteral("GST5");
    e.pcode = QStringLiteral("S001");
    e.style = QStringLiteral("X");
    e.today = Today();
    return e;
}

TEST_F(StockEntry, SaveWritesTheBatchAndRecomputesBatchAndItem) {
    OpeningStockBatch e = rice();
    // No batch number is passed, as the batch does not exist yet. The tax goes on the purchase
    // rate: 40 plus 5 percent of 40 is 42.
    e.nrate = OpeningNetRate(gCompanyConn, e.tax, e.prate, e.icode, QString());
    EXPECT_DOUBLE_EQ(e.nrate, 42);
    ASSERT_FALSE(CheckOpeningStock(gCompanyConn, e));
    const SavedOpeningStock s = SaveOpeningStock(gCompanyConn, e);
    // The item code RIC001 followed by the MRP with two decimals, 45.00.
    EXPECT_EQ(s.bhno, "RIC00145.00");
    // The lot number is a 9 and the row id padded with zeros to seven digits, so id 12 would give
    // 90000012.
    EXPECT_EQ(s.lotNo, QStringLiteral("9%1").arg(s.id, 7, 10, QLatin1Char('0')));
    const QList<QVariantList> rows = gCompanyConn.rows(QStringLiteral(
        "SELECT Bhno, BILLNO, PURDATE, PCode, GODOWN, SR, OpQty, OPRATE, NRate, CurQty, SSize, "
        "Colour, STax FROM Batch"));
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& r = rows.first();
    EXPECT_EQ(NullText(r[0]), "RIC00145.00");
    EXPECT_EQ(NullText(r[1]), "OPN");
    // Cut to ten characters so that a time stored after the date does not matter.
    EXPECT_EQ(NullText(r[2]).left(10), "2026-04-05");
    EXPECT_EQ(NullText(r[3]), "S001");
    EXPECT_EQ(NullText(r[4]), "MAIN");
    EXPECT_EQ(NullText(r[5]), "P");
    EXPECT_EQ(NullVal(r[6]), 12);
    EXPECT_EQ(NullVal(r[7]), 40);
    EXPECT_EQ(NullVal(r[8]), 42);
    EXPECT_EQ(NullVal(r[9]), 12);
    // rice() sets neither size nor colour, and both are stored as the word NILL, not as blanks.
    EXPECT_EQ(NullText(r[10]), "NILL");
    EXPECT_EQ(NullText(r[11]), "NILL");
    EXPECT_EQ(NullText(r[12]), "GST5");
    EXPECT_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 12);

    // Saved again with 5 while a sale line of 3 names it: the new opening quantity.
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty, Free) VALUES "
        "('S00001', 'S', 'RIC001', 'RIC00145.00', 3, 0)");
    // The same item and MRP give RIC00145.00 again, so the row is updated and the count stays 1.
    // Current stock is the new opening quantity less the sale: 5 - 3 = 2, for the batch and for
    // the item.
    SaveOpeningStock(gCompanyConn, rice(5));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 1);
    EXPECT_EQ(num("SELECT OpQty FROM Batch"), 5);
    EXPECT_EQ(num("SELECT CurQty FROM Batch"), 2);
    EXPECT_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 2);
}

// A tax on MRP is worked out on the MRP of the stored batch, not on the purchase rate: 40 plus 12
// percent of 50 is 46. A batch number that is not stored gives no MRP to tax, so the rate stays
// 40, and the code NONE adds nothing even for a stored batch.
TEST_F(StockEntry, NetRateOnMrpTakesTheStoredBatchMrp) {
    exec("INSERT INTO Batch (ICode, Bhno, Mrp) VALUES ('RIC001', 'B1', 50)");
    EXPECT_DOUBLE_EQ(OpeningNetRate(gCompanyConn, QStringLiteral("MRP12"), 40,
                                    QStringLiteral("RIC001"), QStringLiteral("B1")),
                     46);
    EXPECT_DOUBLE_EQ(OpeningNetRate(gCompanyConn, QStringLiteral("MRP12"), 40,
                                    QStringLiteral("RIC001"), QStringLiteral("NEW")),
                     40);
    EXPECT_DOUBLE_EQ(OpeningNetRate(gCompanyConn, QStringLiteral("NONE"), 40,
                                    QStringLiteral("RIC001"), QStringLiteral("B1")),
                     40);
}

// Each case spoils a good entry in one way and expects both the message and the box to which the
// screen should return.
TEST_F(StockEntry, RefusalsInOrderChangeNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert.
        void (*change)(OpeningStockBatch&);
        QString text;
        StockEntryBox box;
    };
    // The limit in the messages uses Indian digit groups: 1,00,00,00,000 is 1e9, so 1e10 and 2e9
    // are both above it. Infinity is reported as not a number, not as too large.
    const Case cases[] = {
        {"no product", [](OpeningStockBatch& e) { e.iname = QStringLiteral("NO SUCH"); },
         kInvalidProduct, StockEntryBox::Name},
        {"blank style",
         [](OpeningStockBatch& e) {
             // Two spaces count as blank. A batch number is filled in beside the style, and the
             // refusal still points to the style box.
             e.style = QStringLiteral("  ");
             e.bhno = QStringLiteral("B1");
         },
         kInvalidBatchStyle, StockEntryBox::Style},
        {"blank supplier", [](OpeningStockBatch& e) { e.pcode = QStringLiteral(" "); },
         kInvalidEntry, StockEntryBox::SupplierCode},
        {"unknown tax", [](OpeningStockBatch& e) { e.tax = QStringLiteral("GST99"); },
         kInvalidTaxCode, StockEntryBox::Tax},
        {"opening quantity below 0", [](OpeningStockBatch& e) { e.opQty = -1; },
         QStringLiteral("Op Qty cannot be below 0 !!"), StockEntryBox::OpQty},
        {"opening quantity not a number", [](OpeningStockBatch& e) { e.opQty = std::nan(""); },
         QStringLiteral("Op Qty is not a number !!"), StockEntryBox::OpQty},
        {"opening quantity 10000000000", [](OpeningStockBatch& e) { e.opQty = 1e10; },
         QStringLiteral("Op Qty is too large (above 1,00,00,00,000) !!"), StockEntryBox::OpQty},
        {"MRP too large", [](OpeningStockBatch& e) { e.mrp = 2e9; },
         QStringLiteral("Mrp is too large (above 1,00,00,00,000) !!"), StockEntryBox::Mrp},
        {"net rate infinite", [](OpeningStockBatch& e) { e.nrate = INFINITY; },
         QStringLiteral("Net Rate is not a number !!"), StockEntryBox::NetRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh entry for each case, so that one case's spoiled field does not carry over into
        // the next.
        OpeningStockBatch e = rice();
        c.change(e);
        const auto r = CheckOpeningStock(gCompanyConn, e);
        // Stops here when nothing was refused, since the lines below read through the optional.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->text, c.text);
        EXPECT_EQ(r->box, c.box);
    }
    // Handed to the save without the checks, a figure no shop means is refused too.
    OpeningStockBatch e = rice();
    e.opQty = std::nan("");
    // The save checks the figures itself and throws, where the check returns a message. The count
    // of 0 below covers the refused cases above as well.
    EXPECT_THROW(SaveOpeningStock(gCompanyConn, e), AppError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
}

TEST_F(StockEntry, DeleteRefusedWhileALineNamesTheBatchElseByIdentity) {
    exec(
        "INSERT INTO Batch (ICode, Bhno, PCode, OpQty, CurQty) VALUES "
        "('RIC001', 'USED', 'S001', 4, 4), ('RIC001', 'FREE', NULL, 6, 6)");
    // The rows were inserted by hand, so the item's stock is set by hand to match: 4 + 6 = 10.
    exec("UPDATE Product SET CurQty = 10 WHERE ICode = 'RIC001'");
    // One line is enough to hold the batch, whatever its quantity; this one has the type 'R', not
    // the 'S' of a sale.
    exec(
        "INSERT INTO Sld (Billno, Rec_Type, ICode, Bhno, Qnty) VALUES "
        "('R1', 'R', 'RIC001', 'USED', 1)");
    const qint64 used = value("SELECT id FROM Batch WHERE Bhno = 'USED'").toLongLong();
    const qint64 free = value("SELECT id FROM Batch WHERE Bhno = 'FREE'").toLongLong();
    EXPECT_TRUE(BatchHasLines(gCompanyConn, QStringLiteral("RIC001"), QStringLiteral("USED")));
    // The last argument is the change stamp the caller loaded; 0 fits a batch inserted by plain
    // SQL. A batch in use is refused by returning false, not by an exception.
    EXPECT_FALSE(DeleteOpeningBatch(gCompanyConn, used, 0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE id = ?", {used}), 1);
    // A batch without a supplier code goes too.
    EXPECT_TRUE(DeleteOpeningBatch(gCompanyConn, free, 0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE id = ?", {free}), 0);
    // With the 6 of FREE gone, the item is left with the 4 of USED.
    EXPECT_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), 4);
}

TEST_F(StockEntry, BatchListShowsTheStoredBarcode) {
    exec(
        "INSERT INTO Batch (ICode, Bhno, LotNo, Mrp, OpQty, CurQty) VALUES "
        "('RIC001', 'B2', '00123', 45.125, 3, 2), ('RIC001', 'B1', 'AB12', NULL, 1, 1)");
    // B2 was inserted first but B1 is expected first: the list comes in batch number order.
    const QList<StockBatchRow> rows = StockEntryBatches(gCompanyConn, QStringLiteral("RIC001"));
    ASSERT_EQ(rows.size(), 2);
    const QStringList first = StockBatchCells(rows[0]);
    const QStringList second = StockBatchCells(rows[1]);
    // The cell count must equal the heading count, or columns would stand under the wrong titles.
    // It is asserted before the cells are read by index.
    ASSERT_EQ(first.size(), 19);
    EXPECT_EQ(StockBatchHeadings(QStringLiteral("Shade"), QStringLiteral("Size")).size(), 19);
    EXPECT_EQ(first[0], "B1");
    EXPECT_EQ(first[8], "AB12");
    // The MRP of B1 is NULL, and this cell shows blank, not 0.00.
    EXPECT_EQ(first[3], "");
    // The barcode is text, so its leading zeros must survive.
    EXPECT_EQ(second[8], "00123");
    EXPECT_EQ(second[1], "3.00");
    // Cells are rounded for display, but the row keeps the third decimal of the MRP.
    EXPECT_DOUBLE_EQ(NullVal(rows[1].mrp), 45.125);
}

// Records what the label dispatch asked for; the label rows are the real ones.
struct RecordingLabels : LabelWriterRoutines {
    // One entry for each call, in the order made, so a comparison with the whole list also proves
    // that nothing else was called.
    QStringList calls;
    // Empty unless a test sets it, which is how the "DATABASE" format below finds no designer to
    // start.
    QString command;
    void fromTemplate(const QString& icode, const QString& lotNo, double labels) override {
        calls << QStringLiteral("template %1 %2 %3").arg(icode, lotNo).arg(labels);
    }
    void showViewer() override { calls << QStringLiteral("viewer"); }
    void runPrintCommand() override { calls << QStringLiteral("print command"); }
    void printLabelReport(const QString& file, bool preview) override {
        calls << QStringLiteral("report %1 %2").arg(file, preview ? "preview" : "printer");
    }
    QString labelDesignerCommand() override { return command; }
    void openLabelDocument(const QString& program, const QString& document) override {
        calls << QStringLiteral("designer %1 %2").arg(program, document);
    }
};

// Reads the staged labels in the order they were inserted, which is the order of the places on the
// sheet. Callers use index 0 for the running number, 1 for the item code and 2 for the batch
// number.
QList<QVariantList> labelRows() {
    return gTempConn.rows(QStringLiteral("SELECT SRNO, ICODE, BHNO FROM LOCALSLD ORDER BY rowid"));
}

// One request is reused and changed from step to step, so a later step inherits whatever the
// earlier ones left in it.
TEST_F(StockEntry, LabelsByFormat) {
    exec(
        "INSERT INTO Batch (ICode, IName, Bhno, LotNo, Mrp) VALUES "
        "('RIC001', 'RICE BAG', 'B1', '00123', 45.125)");
    const StockBatchRow row = StockEntryBatches(gCompanyConn, QStringLiteral("RIC001")).first();
    BatchLabelRequest r;
    r.format = QStringLiteral("RPTBarCode");
    r.reportFile = QStringLiteral("LABEL.rpt");
    r.icode = QStringLiteral("RIC001");
    r.bhno = row.bhno;
    r.lotNo = row.lotNo;
    r.mrp = NullVal(row.mrp);
    r.screen = true;

    // What is typed as the starting label, the count asked for, and the blank and real rows this
    // should stage.
    struct Case {
        const char* name;
        const char* start;
        double labels;
        int blanks, labelRows;
    };
    // Starting at label 3 puts 2 blank rows before the labels. An empty answer starts at the first
    // label, and 2.5 labels are cut to 2 rows. With 0 labels nothing is staged and no report is
    // opened.
    for (const Case& c : {Case{"start 3", "3", 2, 2, 2}, Case{"part label", "", 2.5, 0, 2},
                          Case{"none", "1", 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        // Emptied first so that rows of the case before are not counted in this one.
        gTempConn.exec(QStringLiteral("DELETE FROM LOCALSLD"));
        RecordingLabels rec;
        inst.prompts.inputs.push_back(QString::fromUtf8(c.start));
        r.labels = c.labels;
        PrintBatchLabels(r, rec);
        const QList<QVariantList> rows = labelRows();
        ASSERT_EQ(rows.size(), c.blanks + c.labelRows);
        // Blank places are numbered from 1 and carry no item code; they push the first real label
        // past the ones already used on the sheet.
        for (int i = 0; i < c.blanks; ++i) {
            EXPECT_EQ(NullText(rows[i][0]), QString::number(i + 1));
            EXPECT_TRUE(NullText(rows[i][1]).isEmpty());
        }
        for (int i = c.blanks; i < rows.size(); ++i) EXPECT_EQ(NullText(rows[i][2]), "B1");
        EXPECT_EQ(rec.calls, c.labelRows ? QStringList{"report LABEL.rpt preview"} : QStringList());
        EXPECT_EQ(inst.prompts.asked.last(), kStartLabelQuestion);
    }

    // No label report file: the message, nothing staged.
    gTempConn.exec(QStringLiteral("DELETE FROM LOCALSLD"));
    r.reportFile = QStringLiteral("  ");
    r.labels = 2;
    inst.prompts.inputs.push_back(std::nullopt);
    // This recorder serves all the remaining steps, so it is cleared wherever an earlier step has
    // left calls in it.
    RecordingLabels rec;
    PrintBatchLabels(r, rec);
    EXPECT_EQ(inst.prompts.told.last(), kLabelFileUndefined);
    EXPECT_TRUE(labelRows().isEmpty());
    EXPECT_TRUE(rec.calls.isEmpty());

    // "BRCD" from the list: the stored barcode and the whole count.
    r.format = QStringLiteral("BRCD");
    r.labels = 2.5;
    PrintBatchLabels(r, rec);
    // 2.5 is cut to 2 here too. The template is written first and the viewer opened after it,
    // because the request still asks for the screen.
    EXPECT_EQ(rec.calls, (QStringList{"template RIC001 00123 2", "viewer"}));

    // "Save and Print" goes to the printer whatever the panel showed.
    rec.calls.clear();
    const BatchLabelRequest after =
        LabelsAfterSave(QStringLiteral("BRCD"), QString(), QStringLiteral("RIC001"),
                        QStringLiteral("B1"), QStringLiteral("00123"), 3, 45.125);
    PrintBatchLabels(after, rec);
    EXPECT_EQ(rec.calls, (QStringList{"template RIC001 00123 3", "print command"}));

    // "DATABASE" without a command: its message and nothing else.
    rec.calls.clear();
    // Counting the messages before the call shows that exactly one was added; the last text alone
    // could be left from an earlier step.
    const int told = inst.prompts.told.size();
    r.format = QStringLiteral("DATABASE");
    PrintBatchLabels(r, rec);
    EXPECT_EQ(inst.prompts.told.size(), told + 1);
    EXPECT_EQ(inst.prompts.told.last(), kNoLabelDesigner);
    EXPECT_TRUE(rec.calls.isEmpty());

    // Any other format (and one in another letter case) does nothing.
    for (const char* f : {"Zebra1", "brcd"}) {
        r.format = QString::fromUtf8(f);
        PrintBatchLabels(r, rec);
    }
    EXPECT_TRUE(rec.calls.isEmpty());
    EXPECT_EQ(inst.prompts.told.size(), told + 1);
}

}  // namespace

namespace {

// Each lookup of the screen, by search text, name, barcode and batch number, with its rules on
// letter case and exact match.
TEST_F(StockEntry, LookUpsOfTheScreen) {
    QStringList codes;
    for (const ItemPick& p : ListofItem(gCompanyConn, QStringLiteral("s"))) codes << p.icode;
    // By name, category (ONE is a SOAP) or code, in name order.
    EXPECT_EQ(codes, (QStringList{"ONE001", "ABC001", "SOAP01", "SUG001"}));
    // An empty search lists all six items of the fixture, while a percent sign is looked for as a
    // plain character and finds none.
    EXPECT_EQ(ListofItem(gCompanyConn, QString()).size(), 6);
    EXPECT_TRUE(ListofItem(gCompanyConn, QStringLiteral("%")).isEmpty());
    EXPECT_EQ(ItemPickCells(ListofItem(gCompanyConn, QStringLiteral("RICE")).first()).last(),
              "50.00");

    // Sale and purchase tax are made to differ, so the lookups below show which of the two each
    // one gives.
    exec("UPDATE Product SET PTax = 'MRP12' WHERE ICode = 'RIC001'");
    const auto byName = OpeningItemByName(gCompanyConn, QStringLiteral("rice bag"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->icode, "RIC001");
    EXPECT_EQ(byName->tax, "GST5");  // the sale tax code
    EXPECT_FALSE(byName->batch);

    // An extra barcode belongs to the item, not to a batch, so looking it up fills the item but no
    // batch.
    exec("INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES ('RIC001', 'EXTRA1')");
    exec(
        "INSERT INTO Batch (ICode, IName, Bhno, LotNo, Mrp, OpQty, Mfg, Exp) VALUES "
        "('RIC001', 'RICE BAG', 'B1', '00123', 45, 3, '01/02/2026', 'SOON')");
    const auto extra = OpeningItemByBarcode(gCompanyConn, QStringLiteral("EXTRA1"));
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->tax, "MRP12");  // the purchase tax code
    EXPECT_FALSE(extra->batch);
    const auto batch = OpeningItemByBarcode(gCompanyConn, QStringLiteral("00123"));
    ASSERT_TRUE(batch);
    EXPECT_TRUE(batch->batch);
    EXPECT_EQ(batch->bhno, "B1");
    EXPECT_EQ(batch->mfg, "01/02/2026");
    // 'SOON' is not a date, so the expiry comes back empty, while the manufacturing date above
    // passes unchanged.
    EXPECT_EQ(batch->exp, "");
    // Barcodes are compared as text: 123 does not find 00123.
    EXPECT_FALSE(OpeningItemByBarcode(gCompanyConn, QStringLiteral("123")));
    // The letter case of a batch number does not matter, but the item does: B1 is not found under
    // SOAP01.
    EXPECT_TRUE(OpeningBatchByNumber(gCompanyConn, QStringLiteral("RIC001"), QStringLiteral("b1")));
    EXPECT_FALSE(
        OpeningBatchByNumber(gCompanyConn, QStringLiteral("SOAP01"), QStringLiteral("B1")));
}

// Several threads save new batches of one item at the same time. Two saves that drew the same
// number would show as a failure, a lower count of distinct numbers or a missing row.
TEST_F(StockEntry, WorkstationsSavingLotBatchesAtOnceNeverShareOne) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const int saves = 20;
    const ServerSettings s = inst.settings();
    const QString company = gCompanyConn.recordedName();
    std::atomic<int> failures{0};
    std::mutex m;
    QStringList errors;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        // The worker number is copied because the loop goes on changing it. Everything else is
        // taken by reference and outlives the threads, which are joined before the results are
        // read.
        threads.emplace_back([&, w] {
            // A Qt database connection may be used only in the thread that created it, so each
            // worker opens one under its own name.
            const QString cn = QStringLiteral("opening_ws_%1").arg(w);
            try {
                Db c = OpenDatabase(s, company, cn);
                for (int i = 0; i < saves; ++i) {
                    OpeningStockBatch e = rice(1);
                    // With "LOTNO" the batch number is the lot number, so every save makes a new
                    // batch. Under "ICODE+MRP" they would all update one row.
                    e.bargen = QStringLiteral("LOTNO");
                    SaveOpeningStock(c, e);
                }
                c.close();
            } catch (const std::exception& e) {
                // An exception leaving a thread ends the whole program, so it is counted and its
                // text kept for the main thread. The list of texts needs the lock; the atomic
                // counter does not.
                ++failures;
                std::lock_guard<std::mutex> l(m);
                errors << QString::fromUtf8(e.what());
            }
            // Comes after the try block, where the connection object has gone out of scope on both
            // paths; Qt wants no user left when a connection is removed.
            QSqlDatabase::removeDatabase(cn);
        });
    }
    for (std::thread& t : threads) t.join();
    ASSERT_EQ(failures.load(), 0) << errors.join(QLatin1Char('\n')).toStdString();
    const int total = workers * saves;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), total);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Bhno) FROM Batch"), total);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = LotNo"), total);
    // Each batch holds 1, so the item's stock equals the number of saves, 160 with eight workers
    // or 80 with four. An update lost between two threads would make it smaller.
    EXPECT_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'RIC001'"), total);
}

}  // namespace
