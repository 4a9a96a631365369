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
        {"MRP", "B1", 120, "G18"},         {"SRate", "B1", 100, "G18"},
        {"PRate", "B1", 80, "G18"},        {"NRate", "B1", 90, "G18"},
        {"SRate2", "B1", 42, "KEEP"},      {"MRP+Tax", "B1", 141.6, "S0%"},
        {"SRate+Tax", "B1", 118, "S0%"},   {"Cost", "B1", 7, "KEEP"},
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
    // entered them; working lines under its number stay their workstation's.
    db.exec("INSERT INTO SORD (Sr, BillNo) VALUES ('SO', 'SO00000001')");
    EXPECT_EQ(third->listDocumentLines().lines.size(), 0);
    EXPECT_EQ(one->listDocumentLines().lines.size(), 3);
    db.exec("UPDATE Sld SET COUNTERNO = 'B'");
    EXPECT_EQ(third->listDocumentLines().lines.size(), 6);
}
