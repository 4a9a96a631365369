// The sale order's line entry: look-ups, working lines, stock check and
// scheme, on the engine under test.
#include "masters/item_list_model.h"
#include "sale_order_fixture.h"
#include "sales/sale_order.h"

namespace {

using SaleLineEntryTest = SaleOrderFixture;

QVariant col(Db& db, const QString& column, qint64 id) {
    return db.scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Sld WHERE id = ?"),
                     {id});
}

qint64 onlyLine(Db& db) {
    return db.scalar(QStringLiteral("SELECT MAX(id) FROM Sld")).toLongLong();
}

}  // namespace

TEST_F(SaleLineEntryTest, ItemByCodeOrLotBarcode) {
    auto e = entry();
    e->line.icode = "A001";
    e->leaveCode();
    EXPECT_EQ(e->line.iname, "BLUE SHIRT");
    EXPECT_EQ(e->line.taxCode, "G18");

    // A lot of one batch: with FocusQty 1 the line waits in the quantity.
    e->cancelLine();
    e->line.icode = "7001";
    EntryStep step = e->leaveCode();
    EXPECT_EQ(step.focus, EntryBox::Qty);
    EXPECT_FALSE(step.added);
    EXPECT_EQ(e->line.qty, 1);
    EXPECT_EQ(e->line.bhno, "B1");
    EXPECT_EQ(e->line.rate, 100);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);

    // With FocusQty 0 it is added at once with quantity 1.
    e->cancelLine();
    e->settings.focusQty = 0;
    e->line.icode = "7001";
    step = e->leaveCode();
    EXPECT_TRUE(step.added);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Bhno = 'B1' AND Qnty = 1 AND Rate = 100"), 1);
    e->settings.focusQty = 1;

    // A lot of two batches opens the batch list.
    e->line.icode = "7777";
    step = e->leaveCode();
    EXPECT_TRUE(step.showBatchList);
    EXPECT_EQ(e->batchList.size(), 2);
    EXPECT_EQ(e->line.iname, "RED SHIRT");

    // A batch chosen from that list stops at the quantity whatever FocusQty
    // says: a piece proposed, a quantity and free pieces typed kept.
    for (int focusQty : {0, 1}) {
        e->settings.focusQty = focusQty;
        e->line.qty = 0;
        step = e->loadBatchDetails(e->batchList[1].bhno);
        EXPECT_EQ(step.focus, EntryBox::Qty);
        EXPECT_FALSE(step.added);
        EXPECT_EQ(e->line.qty, 1);
        e->line.qty = 4;
        e->line.free = 2;
        e->loadBatchDetails(e->batchList[0].bhno);
        EXPECT_EQ(e->line.qty, 4);
        EXPECT_EQ(e->line.free, 2);
    }
    e->settings.focusQty = 1;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Bhno <> 'B1'"), 0);

    // A lot without stock is not found while Negative is 1.
    e->cancelLine();
    e->settings.negative = 1;
    e->line.icode = "7000";
    e->leaveCode();
    EXPECT_TRUE(e->line.bhno.isEmpty());
    EXPECT_TRUE(e->line.iname.isEmpty());
    e->settings.negative = 0;
    e->leaveCode();
    EXPECT_EQ(e->line.bhno, "B0");
    EXPECT_EQ(e->line.rate, 105);  // the batch has no rate: the item's

    // A code that is nothing changes nothing until Add.
    e->cancelLine();
    e->line.icode = "XYZ";
    e->leaveCode();
    EXPECT_TRUE(e->line.iname.isEmpty());
    e->line.qty = 1;
    e->line.rate = 10;
    const AddResult r = e->add();
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.focus, EntryBox::ICode);
    ASSERT_FALSE(inst.prompts.shown.empty());
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Item Code !!");
    EXPECT_EQ(inst.prompts.shown.back().title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
}

TEST_F(SaleLineEntryTest, NamesAreSearchedLiterally) {
    item("Q001", "O'NEIL 100%", "G18", 10);
    item("Q002", "ONEIL 1000", "G18", 10);
    ItemListModel list(db, SaleOrderItemPickSpec());
    list.setFilter("O'NEIL");
    list.fetchAll();
    EXPECT_EQ(list.rowCount(), 1);
    list.setFilter("100%");
    list.fetchAll();
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.codeAt(0), "Q001");

    auto e = entry();
    e->line.iname = "O'NEIL 100%";
    e->leaveName();
    EXPECT_EQ(e->line.icode, "Q001");
    EXPECT_EQ(e->line.qty, 1);
    EXPECT_EQ(e->line.rate, 10);
}

TEST_F(SaleLineEntryTest, ApplyBillingRateByChoice) {
    struct Case {
        QString choice, bhno;
        double rate;
        QString taxCode;
    };
    const Case cases[] = {
        {"MRP", "B1", 120, "G18"},       {"SRate", "B1", 100, "G18"},
        {"PRate", "B1", 80, "G18"},      {"NRate", "B1", 90, "G18"},
        {"SRate2", "B1", 42, "KEEP"},    {"MRP+Tax", "B1", 141.6, "S0%"},
        {"SRate+Tax", "B1", 118, "S0%"}, {"Cost", "B1", 7, "KEEP"},
        {"MRP", "", 7, "KEEP"},
    };
    for (const Case& c : cases) {
        auto e = entry();
        e->billingRate = c.choice;
        e->line.icode = "A001";
        e->line.bhno = c.bhno;
        e->line.rate = 7;
        e->line.taxCode = "KEEP";
        e->applyBillingRate();
        EXPECT_DOUBLE_EQ(e->line.rate, c.rate) << c.choice.toStdString();
        EXPECT_EQ(e->line.taxCode, c.taxCode) << c.choice.toStdString();
    }
}

TEST_F(SaleLineEntryTest, AddRefusesWarnsAndPicksTheBatch) {
    auto e = entry();
    // Free goods alone are a line; nothing at all is not.
    EXPECT_TRUE(addLine(*e, "A001", "0", "105", "B1", "2").written);
    EXPECT_FALSE(addLine(*e, "A001", "0", "105", "B1", "0").written);
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Qty !!");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    // A zero rate is told before the line is written, and the line is written.
    inst.prompts.shown.clear();
    EXPECT_TRUE(addLine(*e, "A003", "1", "0").written);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].text, "Zero Rate !!");
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Information);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'A003' AND Bhno = '*'"), 1);
    // An empty batch box takes the item's first batch by purchase bill.
    EXPECT_TRUE(addLine(*e, "A001", "1", "99").written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'A001' AND Bhno = 'B0' AND Rate = 99"),
              1);
    // A date that is none.
    e->header.dateText = "31/02/2026";
    EXPECT_FALSE(addLine(*e, "A001", "1", "99").written);
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Date !!");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::None);
    // Order lines move no stock.
    EXPECT_EQ(value("SELECT CurQty FROM Batch WHERE Bhno = 'B1'").toDouble(), 5);
    EXPECT_EQ(value("SELECT CurQty FROM Batch WHERE Bhno = 'B0'").toDouble(), 0);
}

TEST_F(SaleLineEntryTest, AnEqualLineIsMergedWithItsFreeGoods) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "2", "105", "B1", "1").written);
    ASSERT_TRUE(addLine(*e, "A001", "1", "105", "B1", "2").written);
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    const qint64 id = onlyLine(db);
    EXPECT_EQ(col(db, "Qnty", id).toDouble(), 3);
    EXPECT_EQ(col(db, "Free", id).toDouble(), 3);
    EXPECT_EQ(col(db, "Total", id).toDouble(), 315);
    EXPECT_EQ(col(db, "STKOut", id).toDouble(), 6);
    EXPECT_EQ(col(db, "ITotal", id).toDouble(), 315);
    EXPECT_EQ(col(db, "Srno", id).toInt(), 1);
    // Another rate is another line.
    ASSERT_TRUE(addLine(*e, "A001", "1", "110", "B1").written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 2);
    EXPECT_EQ(count("SELECT MAX(Srno) FROM Sld"), 2);
}

TEST_F(SaleLineEntryTest, IncludedTaxIsHeldOnInclusiveLinesOnly) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "I001", "2", "118").written);
    const qint64 inc = onlyLine(db);
    EXPECT_NEAR(col(db, "IDISC", inc).toDouble(), 15.2542372881356, 1e-12);
    EXPECT_NEAR(col(db, "IRATE", inc).toDouble(), 100, 1e-9);
    EXPECT_NEAR(col(db, "ITotal", inc).toDouble(), 200, 1e-9);
    ASSERT_TRUE(addLine(*e, "A001", "1", "105", "B1").written);
    const qint64 plain = onlyLine(db);
    EXPECT_EQ(col(db, "IDISC", plain).toDouble(), 0);
    EXPECT_EQ(col(db, "IRATE", plain).toDouble(), 105);
}

TEST_F(SaleLineEntryTest, ModifyRewritesTheLineAndEscEndsTheEdit) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "2", "105", "B1").written);
    const qint64 id = onlyLine(db);
    db.exec("UPDATE Sld SET LotNo = '7001', SSize = '42' WHERE id = ?", {id});
    ASSERT_TRUE(e->modify(id));
    EXPECT_EQ(e->mode, "Edit");
    EXPECT_EQ(e->line.qty, 2);
    e->line.qty = 4;
    ASSERT_TRUE(e->add().written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    EXPECT_EQ(col(db, "Qnty", id).toDouble(), 4);
    EXPECT_EQ(col(db, "Srno", id).toInt(), 1);
    EXPECT_EQ(col(db, "Total", id).toDouble(), 420);
    // The stored lot and size stay: no batch was chosen again.
    EXPECT_EQ(col(db, "LotNo", id).toString(), "7001");
    EXPECT_EQ(col(db, "SSize", id).toString(), "42");
    EXPECT_EQ(e->mode, "New");

    // Esc during a change ends it: the next Add is a new line.
    ASSERT_TRUE(e->modify(id));
    e->cancelLine();
    EXPECT_EQ(e->mode, "New");
    ASSERT_TRUE(addLine(*e, "A003", "1", "50").written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 2);
    EXPECT_EQ(col(db, "ICode", id).toString(), "A001");
    EXPECT_EQ(col(db, "Qnty", id).toDouble(), 4);
}

TEST_F(SaleLineEntryTest, ListRemoveAndSummaries) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "2", "105", "B1", "1").written);
    ASSERT_TRUE(addLine(*e, "A003", "1", "50").written);
    SaleDocLineList list = e->listDocumentLines();
    ASSERT_EQ(list.lines.size(), 2);
    EXPECT_EQ(list.lines[0].icode, "A003");  // latest first
    EXPECT_EQ(list.totalQty, 4);
    EXPECT_EQ(list.itemCodeSummary, " A003 : 1, A001 : 2,");
    EXPECT_EQ(list.itemNameSummary, " GIFT BOX : 1, BLUE SHIRT : 2,");

    inst.prompts.answers = {Answer::No};
    EXPECT_FALSE(e->remove(list.lines[0].id));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 2);
    EXPECT_EQ(inst.prompts.shown.back().text, "Do you want to delete this entry ?");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    inst.prompts.answers = {Answer::Yes};
    EXPECT_TRUE(e->remove(list.lines[0].id));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1);
    EXPECT_NEAR(e->totals.bill.subTotal, 210, 1e-9);
}

// Free pieces leave the batch as sold ones do: a line of 3 with 150 free
// against 16 in stock is refused as a line of 153 is.
TEST_F(SaleLineEntryTest, FreePiecesCountAgainstTheBatchsStock) {
    db.exec("UPDATE Batch SET CurQty = 16 WHERE ICode = 'A001' AND Bhno = 'B1'");
    auto e = entry();
    struct Case {
        const char* name;
        const char* batch;
        double qty, free, back;
        int refused;
    } cases[] = {
        {"3 with 150 free", "B1", 3, 150, 0, 1},
        {"153 sold", "B1", 153, 0, 0, 1},
        {"all of it sold", "B1", 16, 0, 0, 0},
        {"all of it with free", "B1", 10, 6, 0, 0},
        {"one free piece too many", "B1", 10, 7, 0, 1},
        {"free pieces alone", "B1", 0, 17, 0, 1},
        {"the line's own row gives back", "B1", 3, 150, 137, 0},
        {"given back short by one", "B1", 3, 150, 136, 1},
        {"no such batch", "ZZ", 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString batch = QString::fromUtf8(c.batch);
        double stock = -1;
        EXPECT_EQ(e->checkStk("A001", batch, c.qty, c.free, c.back, &stock), c.refused);
        if (batch == "B1") {
            EXPECT_EQ(stock, 16);
        }
    }
}

TEST_F(SaleLineEntryTest, CheckStkAndScheme) {
    auto e = entry();
    QString b1 = "B1";
    EXPECT_EQ(e->checkStk("A001", b1, 5), 0);
    EXPECT_EQ(e->checkStk("A001", b1, 6), 1);
    QString missing = "ZZ";
    EXPECT_EQ(e->checkStk("A001", missing, 1), 1);
    QString empty;
    EXPECT_EQ(e->checkStk("A001", empty, 1), 1);
    EXPECT_EQ(empty, "B0");  // the first by purchase bill

    db.exec("INSERT INTO Scheme (ICode, IName, Bhno, SFrom, SUpto, OnQty, SQty, OnQty1, Disc) "
            "VALUES ('A001', 'BLUE SHIRT', 'B1', ?, ?, 10, 1, 5, 10)",
            {SqlDateParam(QDate(2026, 12, 1)), SqlDateParam(QDate(2026, 12, 10))});
    struct Case {
        QString date;
        double qty, free, disc;
    };
    const Case cases[] = {
        {"05/12/2026", 25, 2, 10}, {"05/12/2026", 4, 0, 0}, {"11/12/2026", 25, 0, 0}};
    for (const Case& c : cases) {
        e->cancelLine();
        e->header.dateText = c.date;
        e->line.icode = "A001";
        e->line.qty = c.qty;
        const QString caption = e->scheme();
        EXPECT_EQ(e->line.free, c.free) << c.date.toStdString() << " " << c.qty;
        EXPECT_EQ(e->line.disc, c.disc) << c.date.toStdString() << " " << c.qty;
        EXPECT_EQ(caption.isEmpty(), c.date.startsWith("11"));
    }
    db.exec("UPDATE Scheme SET OnQty = 0");
    e->cancelLine();
    e->header.dateText = "05/12/2026";
    e->line.icode = "A001";
    e->line.qty = 25;
    e->scheme();
    EXPECT_EQ(e->line.free, 0);
    EXPECT_EQ(e->line.disc, 10);
}

TEST_F(SaleLineEntryTest, WorkstationsKeepTheirOwnLines) {
    auto one = entry("TILL-1");
    auto two = entry("TILL-2");
    for (auto* e : {one.get(), two.get()}) {
        ASSERT_TRUE(addLine(*e, "A001", "1", "100", "B1").written);
        ASSERT_TRUE(addLine(*e, "A003", "2", "50").written);
        ASSERT_TRUE(addLine(*e, "I001", "1", "118").written);
    }
    ASSERT_TRUE(addLine(*one, "A001", "1", "100", "B1").written);  // merges into its own line
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 6);
    for (auto* e : {one.get(), two.get()}) {
        const SaleDocLineList list = e->listDocumentLines();
        ASSERT_EQ(list.lines.size(), 3);
        EXPECT_EQ(list.lines[0].srno, 3);
        EXPECT_EQ(list.lines[2].srno, 1);
    }
    EXPECT_NEAR(one->computeTotals().bill.subTotal, 200 + 100 + 118, 1e-9);
    EXPECT_NEAR(two->computeTotals().bill.subTotal, 100 + 100 + 118, 1e-9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-2' AND Srno IN (1, 2, 3)"),
              3);

    // Another workstation's line cannot be removed from here.
    const qint64 theirs =
        value("SELECT MIN(id) FROM Sld WHERE ComputerName = 'TILL-2'").toLongLong();
    inst.prompts.answers = {Answer::Yes};
    EXPECT_FALSE(one->remove(theirs));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-2'"), 3);

    // The close guard: this workstation's lines on the current counter only.
    EXPECT_TRUE(one->hasLinesOnCounter());
    auto other = entry("TILL-1", "2");
    EXPECT_FALSE(other->hasLinesOnCounter());
    auto third = entry("TILL-3");
    EXPECT_FALSE(third->hasLinesOnCounter());

    // A saved order's lines (counter "B") belong to the order, whoever
    // entered them, and are listed when it is read (counter "B") through the
    // reading workstation's working copy of them; working lines under its
    // number stay their workstation's, and a new order on the number another
    // workstation saved lists none of the order's.
    db.exec("INSERT INTO SORD (Sr, BillNo) VALUES ('SO', 'SO00000001')");
    EXPECT_EQ(third->listDocumentLines().lines.size(), 0);
    EXPECT_EQ(one->listDocumentLines().lines.size(), 3);
    db.exec("UPDATE Sld SET COUNTERNO = 'B'");
    EXPECT_EQ(third->listDocumentLines().lines.size(), 0);
    third->header.counter = "B";
    EXPECT_EQ(third->listDocumentLines().lines.size(), 0) << "not loaded: no copy";
    third->documentLoaded(true);
    EXPECT_EQ(third->listDocumentLines().lines.size(), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE COUNTERNO = 'B'"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-3' AND WorkCopy = 1"), 6);
    third->dropCopy();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 6);
}

// Figures no shop means are refused before anything is written, the message
// naming the box and the cursor going back to it; the bounds themselves pass.
TEST_F(SaleLineEntryTest, FiguresNoShopMeansAreRefusedNamingTheirBox) {
    struct Case {
        const char* what;
        double qty, free, rate, disc, discRate;
        QString told;  // "" : the line is written
        EntryBox box;
    };
    const QString tooLarge = QStringLiteral(" is too large (above 1,00,00,00,000) !!");
    const Case cases[] = {
        {"a whole discount", 1, 0, 105, 100, 0, "", EntryBox::None},
        {"free goods alone", 0, 2, 105, 0, 0, "", EntryBox::None},
        {"the largest quantity", 1e9, 0, 1, 0, 0, "", EntryBox::None},
        {"discount above 100 %", 1, 0, 105, 150, 0, "Disc% must be from 0 to 100 % !!",
         EntryBox::Disc},
        {"discount below 0", 1, 0, 105, -5, 0, "Disc% must be from 0 to 100 % !!", EntryBox::Disc},
        {"a quantity below 0 with free goods", -1, 2, 105, 0, 0, "Qty must be more than 0 !!",
         EntryBox::Qty},
        {"free goods below 0", 2, -1, 105, 0, 0, "Free cannot be below 0 !!", EntryBox::Free},
        {"a quantity past the bound", 1e10, 0, 105, 0, 0, "Qty" + tooLarge, EntryBox::Qty},
        {"a rate past the bound", 1, 0, 1e10, 0, 0, "Rate" + tooLarge, EntryBox::Rate},
        {"a rate below 0", 1, 0, -1, 0, 0, "Rate cannot be below 0 !!", EntryBox::Rate},
        {"a total no column holds", 1e9, 0, 1e5, 0, 0, "Total is too large !!", EntryBox::Qty},
        {"a document discount above 100 %", 1, 0, 105, 0, 150, "Disc% must be from 0 to 100 % !!",
         EntryBox::DiscRate},
    };
    for (const Case& c : cases) {
        db.exec("DELETE FROM Sld");
        auto e = entry();
        e->header.discRate = c.discRate;
        inst.prompts.told.clear();
        e->line.icode = "A001";
        e->leaveCode();
        e->line.bhno = "B1";
        e->line.qty = c.qty;
        e->line.free = c.free;
        e->line.rate = c.rate;
        e->line.disc = c.disc;
        const AddResult r = e->add();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(r.written) << c.what;
            EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 1) << c.what;
            EXPECT_DOUBLE_EQ(value("SELECT Qnty FROM Sld").toDouble(), c.qty) << c.what;
            continue;
        }
        EXPECT_FALSE(r.written) << c.what;
        EXPECT_EQ(r.focus, c.box) << c.what;
        EXPECT_EQ(inst.prompts.told, QStringList{c.told}) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0) << c.what;
    }
}

// A line that would take the document's totals past what a column holds is
// undone whole; the lines before it keep what they had.
TEST_F(SaleLineEntryTest, ALineTakingTheTotalsPastTheColumnsIsUndone) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A003", "50,00,000", "10,00,000").written);
    const QStringList before = TableRows(db, {"Sld"});
    inst.prompts.told.clear();
    const AddResult r = addLine(*e, "A003", "50,00,000", "10,00,001");
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.focus, EntryBox::Qty);
    EXPECT_EQ(inst.prompts.told, QStringList{"Net is too large !!"});
    EXPECT_EQ(TableRows(db, {"Sld"}), before);
}

// A discount typed in rupees beyond the lines' worth is no percent a shop
// gives: refused, the percent kept.
TEST_F(SaleLineEntryTest, ARupeeDiscountBeyondTheLinesIsRefused) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "2", "100", "B1").written);
    e->header.discRate = 5;
    const QStringList before = TableRows(db, {"Sld"});
    const std::optional<EntryFigureRefused> r = e->discountFromRupees(201);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "Disc% must be from 0 to 100 % !!");
    EXPECT_EQ(r->box, EntryBox::DiscRs);
    EXPECT_EQ(e->header.discRate, 5);
    EXPECT_EQ(TableRows(db, {"Sld"}), before);
    EXPECT_FALSE(e->discountFromRupees(200));
    EXPECT_DOUBLE_EQ(e->header.discRate, 100);
    // A document discount no shop means is never written into the lines.
    e->header.discRate = 101;
    const QStringList whole = TableRows(db, {"Sld"});
    EXPECT_THROW(e->calcDocumentTaxes(), FigureRefusedError);
    EXPECT_EQ(TableRows(db, {"Sld"}), whole);
}
