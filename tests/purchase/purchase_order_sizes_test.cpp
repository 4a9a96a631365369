// The purchase order's size set: the grid of all sizes, its totals, the set
// checked whole, questions first and one action; the grid's order layout
// driven by keys.
#include "purchase/purchase_order_sizes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

#include "ui/entry_boxes_ui.h"
#include "form_keys.h"
#include "masters/batch_service.h"
#include "purchase/size_grid_ui.h"
#include "purchase_fixture.h"

namespace {

using namespace form_keys;

// Sets up one article, ABC001, in three sizes, with Auto Barcode built from item, MRP, size,
// colour and style, so each size gets a batch of its own. A test takes grid(), changes or spoils
// some rows and hands them to add(), which runs the whole set through AddOrderSizeSet with a fixed
// order, line and panel.
struct OrderSizes : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        params.BARGEN = QStringLiteral("ICODE+MRP+SSIZE+COLOUR+STYLE");
        exec(
            "INSERT INTO Product (ICode, IName, PTax, SRate, MRP, Prate, Lotno) VALUES "
            "('ABC001', 'SHIRT', 'GST5', 450, 500, 100, '')");
        // Two categories: the order's grid lists every size by SRNO.
        exec(
            "INSERT INTO SSize (SRNO, SSize, CCode) VALUES (3, 'L', 'SHIRT'), (1, 'S', 'SHIRT'), "
            "(2, 'M', 'JEANS')");
        inst.prompts.told.clear();
        inst.prompts.asked.clear();
    }
    OrderHeader order() const {
        OrderHeader h;
        h.sr = QStringLiteral("P");
        h.billNo = QStringLiteral("P00001");
        h.vdate = QDate(2026, 4, 5);
        h.acno = QStringLiteral("SUP1");
        h.acname = QStringLiteral("LOCAL TRADERS");
        return h;
    }
    // The MRP stays unset here since the grid rows carry it: the 500 in batch ABC001500SREDX1
    // comes from the row.
    static OrderLineEntry line(double qty) {
        OrderLineEntry e;
        e.icode = QStringLiteral("ABC001");
        e.iname = QStringLiteral("SHIRT");
        e.tax = QStringLiteral("GST5");
        e.qty = qty;
        return e;
    }
    static SizeSetEntry panel(const char* colour) {
        SizeSetEntry s;
        s.style = QStringLiteral("X1");
        s.colour = QString::fromUtf8(colour);
        return s;
    }
    // S 2, M 0, L emptied, each at MRP 500, purchase rate 100, sale rate 450.
    static QList<SizeGridRow> grid() {
        QList<SizeGridRow> rows = SizeGridLayout(gCompanyConn);
        // The 0 and the empty quantity are different cases: M with 0 becomes a line that is
        // refused on its own, L without one becomes no line. value(i) gives an empty quantity past
        // the third entry, so a longer grid would not read out of range.
        const QList<std::optional<double>> qty{2, 0, std::nullopt};
        for (int i = 0; i < rows.size(); ++i) {
            rows[i].qty = qty.value(i);
            rows[i].mrp = 500;
            rows[i].prate = 100;
            rows[i].srate = 450;
        }
        return rows;
    }
    OrderSizeSetResult add(const QList<SizeGridRow>& rows, std::optional<double> total,
                           double lineQty, const char* colour = "RED") {
        return AddOrderSizeSet(gCompanyConn, order(), params, me, rows, total, line(lineQty),
                               panel(colour), inst.prompts);
    }
};

// A set can be refused in two ways. refusal turns the whole set down and nothing is written;
// refused collects the messages of single sizes while the others go in. Here the quantity mismatch
// is of the first kind and M's zero of the second.
TEST_F(OrderSizes, GridRowsTotalsAndTheSetWrittenInOneAction) {
    QList<SizeGridRow> rows = grid();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].size, "S");
    EXPECT_EQ(rows[1].size, "M");
    EXPECT_EQ(rows[2].size, "L");
    EXPECT_EQ(rows[2].index, 3);
    // Besides returning the sums, this writes each row's total into rows, by purchase rate and not
    // by MRP: S gives 2 x 100 = 200, M and L give 0. The average is 200 / 2 = 100.00.
    const SizeGridTotals t = OrderSizeGridTotals(rows);
    EXPECT_EQ(rows[0].total, 200);
    EXPECT_EQ(rows[1].total, 0);
    EXPECT_EQ(rows[2].total, 0);
    EXPECT_EQ(t.qty, 2);
    EXPECT_EQ(t.amount, 200);
    EXPECT_EQ(t.avgRate, "100.00");

    // The line's quantity against the total box, empty until a cell is confirmed.
    EXPECT_EQ(add(rows, std::nullopt, 6).refusal->text, kOrderSetQtyMismatch);
    EXPECT_EQ(add(rows, 2, 6).refusal->text, kOrderSetQtyMismatch);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);

    const OrderSizeSetResult r = add(rows, 2, 2);
    ASSERT_FALSE(r.refusal);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.refused.texts(), QStringList{QStringLiteral("Invalid Qty !!")});  // M, after
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 1);
    // The number strings together the scheme's parts in order: ABC001, 500, S, RED, X1.
    EXPECT_EQ(NullText(value("SELECT BHNO FROM RSld")), "ABC001500SREDX1");
    EXPECT_EQ(NullText(value("SELECT SSize FROM RSld")), "S");
    EXPECT_EQ(NullText(value("SELECT Colour FROM RSld")), "RED");
    EXPECT_EQ(NullText(value("SELECT STYLE FROM RSld")), "X1");
    EXPECT_EQ(num("SELECT Qnty FROM RSld"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = 'ABC001500SREDX1'"), 1);
    EXPECT_TRUE(inst.prompts.told.isEmpty());  // the refusals are the caller's to show
}

// Without SSIZE in the scheme, S and M at MRP 500 both come out as ABC001500.00, and one batch
// would have to stand for two sizes. The set is therefore refused before the prompts and before
// any write. Moving M to 550 gives each size its own batch, so the same quantities go in.
TEST_F(OrderSizes, SizesTheSchemeWouldPutInOneBatchRefuseTheSet) {
    params.BARGEN = QStringLiteral("ICODE+MRP");
    QList<SizeGridRow> rows = grid();
    rows[1].qty = 1;
    OrderSizeGridTotals(rows);
    const OrderSizeSetResult r = add(rows, 3, 3);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->text.toStdString(),
              "Sizes S, M would go into one batch (ABC001500.00) under Auto Barcode ICODE+MRP "
              "!!\nChoose an Auto Barcode with SSIZE in System Parameter, or give each size its "
              "own MRP.");
    EXPECT_EQ(r.refusal->focus, "txttempmrp");
    EXPECT_TRUE(inst.prompts.asked.isEmpty()) << "refused before any question";
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
    // One MRP a size: a batch each.
    rows[1].mrp = 550;
    const OrderSizeSetResult ok = add(rows, 3, 3);
    ASSERT_FALSE(ok.refusal);
    EXPECT_EQ(ok.added, 2);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT BHNO) FROM RSld"), 2);
}

// OrderSizeSetLines turns the rows into order lines and gives each a batch text of style, size and
// colour such as X1-S-RED. When the set is added under a scheme, the stored number is the scheme's
// instead: ABC001500SNILLX1.
TEST_F(OrderSizes, BatchBoxAndAnEmptyColourAsOnAPurchaseLine) {
    QList<SizeGridRow> rows = grid();
    OrderSizeGridTotals(rows);
    const QList<OrderLineEntry> red = OrderSizeSetLines(rows, line(2), panel("RED"));
    ASSERT_EQ(red.size(), 2);  // L has no quantity
    EXPECT_EQ(red[0].bhno, "X1-S-RED");
    EXPECT_EQ(red[1].bhno, "X1-M-RED");
    const QList<OrderLineEntry> none = OrderSizeSetLines(rows, line(2), panel(" "));
    EXPECT_EQ(none[0].bhno, "X1-S-NILL");
    EXPECT_EQ(none[0].colour, "NILL");

    // Under the scheme the batch is the one a purchase line of that article gets.
    PurchaseLineEntry p;
    p.icode = QStringLiteral("ABC001");
    p.mrp = 500;
    p.size = QStringLiteral("S");
    p.style = QStringLiteral("X1");
    ASSERT_FALSE(add(rows, 2, 2, "").refusal);
    EXPECT_EQ(NullText(value("SELECT BHNO FROM RSld")), "ABC001500SNILLX1");
    EXPECT_EQ(NullText(value("SELECT Colour FROM RSld")), "NILL");
    // The request is filled from the purchase line p and its number worked out separately, to show
    // that order and purchase name the same batch; if they differed, goods ordered under one batch
    // would arrive under another.
    BatchRequest purchase;
    purchase.scheme = params.BARGEN;
    purchase.icode = p.icode;
    purchase.mrp = p.mrp;
    purchase.size = p.size;
    purchase.colour = QStringLiteral("NILL");  // the purchase line's empty colour
    purchase.style = p.style;
    EXPECT_EQ(PlannedBatchNumber(gCompanyConn, purchase), "ABC001500SNILLX1");

    // Free quantity, rupee discount and the edited line go with the first size only.
    OrderLineEntry base = line(2);
    base.free = 1;
    base.lotDisc = 5;
    base.edit = true;
    base.srno = 4;
    const QList<OrderLineEntry> set = OrderSizeSetLines(rows, base, panel("RED"));
    EXPECT_TRUE(set[0].edit);
    EXPECT_EQ(set[0].srno, 4);
    EXPECT_EQ(set[0].free, 1);
    EXPECT_FALSE(set[1].edit);
    EXPECT_EQ(set[1].free, 0);
    EXPECT_EQ(set[1].lotDisc, 0);
}

// Each case spoils one row while S, the first, stays good, so writing row by row would leave S
// behind; the empty tables show that the check runs over the whole set first.
TEST_F(OrderSizes, EveryRowIsCheckedBeforeAnythingIsWritten) {
    struct Case {
        int row;
        double SizeGridRow::*field;
        const char *text, *focus;
    };
    for (const Case& c : {Case{2, &SizeGridRow::mrp, "Invalid MRP !!", "txttempmrp"},
                          Case{2, &SizeGridRow::srate, "Invalid Sale Rate !!", "txtTempSRate"},
                          Case{1, &SizeGridRow::prate, "Invalid PORD  Rate !!", "txttempPrate"}}) {
        QList<SizeGridRow> rows = grid();
        // S 2, M 0 and L 1 make the total 3 that add() is given. M is still checked with its 0, as
        // the purchase rate case on row 1 shows.
        rows[2].qty = 1;  // a third size ordered
        rows[c.row].*c.field = 0;
        const OrderSizeSetResult r = add(rows, 3, 3);
        ASSERT_TRUE(r.refusal) << c.text;
        EXPECT_EQ(r.refusal->text, c.text);
        EXPECT_EQ(r.refusal->focus, c.focus);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
    // A row without a size or a quantity is not checked.
    QList<SizeGridRow> rows = grid();
    // L has an MRP of 0 but no quantity, so it is passed over and the set of 2 against 2 has no
    // refusal.
    rows[2].mrp = 0;
    EXPECT_FALSE(CheckOrderSizeSet(rows, 2, 2));
}

TEST_F(OrderSizes, AFigureNoShopMeansRefusesTheWholeSet) {
    struct Case {
        std::function<void(QList<SizeGridRow>&, OrderLineEntry&, SizeSetEntry&)> spoil;
        const char *text, *focus;
    };
    // NaN needs its own check because comparisons such as below 0 or above a limit are false for
    // it. Its focus is the grid, MSGrid, as the figure sits in a row; the other two name a box.
    for (const Case& c : QList<Case>{
             {[](auto&, auto&, auto&s) { s.disc = 150; }, "Disc % must be from 0 to 100 % !!",
              "txtDisc1"},
             {[](auto&r, auto&, auto&) { r[1].qty = std::nan(""); }, "Qty is not a number !!",
              "MSGrid"},
             {[](auto&, auto&l, auto&) { l.free = -1; }, "Free cannot be below 0 !!", "txtFree"}}) {
        QList<SizeGridRow> rows = grid();
        OrderLineEntry l = line(2);
        SizeSetEntry s = panel("RED");
        c.spoil(rows, l, s);
        const OrderSizeSetResult r =
            AddOrderSizeSet(gCompanyConn, order(), params, me, rows, 2, l, s, inst.prompts);
        ASSERT_TRUE(r.refusal) << c.text;
        EXPECT_EQ(r.refusal->text, c.text);
        EXPECT_EQ(r.refusal->focus, c.focus) << c.text;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), 0);
}

// The set asks for 2 of S and 3 of M at MRP 500, while their batches stand at 480. The answers are
// used in order: No leaves S out, Yes lets M in. A No counts as the user's choice and not as a
// refusal, so refused stays empty.
TEST_F(OrderSizes, NoToAnMrpQuestionLeavesThatSizeOut) {
    // Batches of S and M at another MRP: each size asks before the action.
    QList<SizeGridRow> rows = grid();
    rows[1].qty = 3;
    for (const char* b : {"ABC001500SREDX1", "ABC001500MREDX1"})
        exec("INSERT INTO Batch (ICode, Bhno, MRP) VALUES ('ABC001', ?, 480)",
             {QString::fromUtf8(b)});
    inst.prompts.answers = {Answer::No, Answer::Yes};
    const OrderSizeSetResult r = add(rows, 5, 5);
    ASSERT_FALSE(r.refusal);
    EXPECT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_TRUE(inst.prompts.asked[0].startsWith("Do you want to Change Mrp !!"));
    EXPECT_EQ(r.added, 1);
    EXPECT_TRUE(r.refused.empty());
    EXPECT_EQ(NullText(value("SELECT SSize FROM RSld")), "M");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 1);
}

// --- The grid's order layout, by keys -------------------------------------------

TEST_F(OrderSizes, OrderLayoutOfTheGridByKeys) {
    QWidget host;
    auto* g = new SizeGridPanel(&host);
    g->setOrderLayout();
    ASSERT_TRUE(g->orderLayout());
    host.resize(1000, 500);
    SHOW_OR_SKIP(host);
    g->open();
    ASSERT_EQ(g->MSGrid->columnCount(), 7);
    EXPECT_TRUE(g->MSGrid->isColumnHidden(0));
    QStringList heads;
    for (int c = 1; c < 7; ++c) heads << g->MSGrid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(heads, (QStringList{"Size", "Qty", "MRP", "Pur Rate", "Sale Rate", "Total"}));
    // isVisible() is false for anything inside a hidden window, so these four checks mean
    // something only once host is shown and the panel open.
    EXPECT_FALSE(g->txtGST->isVisible());
    EXPECT_FALSE(g->chkMarkup->isVisible());
    EXPECT_FALSE(g->txtSizeCategory->isVisible());
    EXPECT_FALSE(g->Command4->isVisible());
    EXPECT_EQ(g->Label50->text(), "Add New Size");
    ASSERT_EQ(g->MSGrid->rowCount(), 3);
    EXPECT_EQ(g->MSGrid->item(1, 1)->text(), "M");

    // "Qty SET" fills every row; the totals wait for a confirmed cell.
    fill(g->txttempqty, QStringLiteral("2"));
    for (int r = 0; r < 3; ++r) EXPECT_EQ(g->MSGrid->item(r, 2)->text(), "2");
    // The total box stays empty until a cell is confirmed, which is the case add() stands for with
    // std::nullopt as its total.
    EXPECT_EQ(g->txtTotalQty->text(), "");
    fill(g->txttempPrate, QStringLiteral("100"));
    fill(g->txttempmrp, QStringLiteral("500"));
    fill(g->txtTempSRate, QStringLiteral("450"));
    EXPECT_EQ(g->MSGrid->item(2, 4)->text(), "100");

    // Enter in the discount goes to the grid's first quantity; unticked, Enter
    // moves right to "Sale Rate", then to "Qty" of the next row.
    into(g->txtDisc1);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), g->MSGrid);
    EXPECT_EQ(g->MSGrid->currentRow(), 0);
    EXPECT_EQ(g->MSGrid->currentColumn(), 2);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), g->Text1);
    // The first three Enters go through columns 3, 4 and 5; the fourth skips Total, column 6, and
    // wraps to Qty of row 1.
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Return);
        if (i < 3) {
            EXPECT_EQ(g->MSGrid->currentColumn(), 3 + i);
        }
    }
    EXPECT_EQ(g->MSGrid->currentRow(), 1);
    EXPECT_EQ(g->MSGrid->currentColumn(), 2);
    // Three rows of 2 at purchase rate 100: 6 pieces, 600 / 6 = 100.00.
    EXPECT_EQ(g->txtTotalQty->text(), "6");
    EXPECT_EQ(g->txtAvgRate->text(), "100.00");
    // Typed text is written upper-cased; the M row's quantity 0.
    fill(g->Text1, QStringLiteral("0"));
    press(Qt::Key_Return);
    EXPECT_EQ(g->MSGrid->item(1, 2)->text(), "0");
    EXPECT_EQ(g->MSGrid->item(1, 6)->text(), "0");

    // Ticked: down the column, staying on the last row.
    g->ChkbyRow->setChecked(true);
    g->MSGrid->setCurrentCell(1, 3);
    into(g->MSGrid);
    press(Qt::Key_Return);
    // The first Enter opens the cell for typing, the second confirms it and moves down from row 1
    // to row 2 in column 3.
    press(Qt::Key_Return);
    EXPECT_EQ(g->MSGrid->currentRow(), 2);
    EXPECT_EQ(g->MSGrid->currentColumn(), 3);
    g->MSGrid->setCurrentCell(2, 2);
    into(g->MSGrid);
    press(Qt::Key_Return);
    fill(g->Text1, QString());
    press(Qt::Key_Return);  // L emptied: the last row stays current
    EXPECT_EQ(g->MSGrid->currentRow(), 2);
    press(Qt::Key_Return);
    EXPECT_EQ(g->MSGrid->currentRow(), 2);
    EXPECT_EQ(g->MSGrid->currentColumn(), 2);
    press(Qt::Key_Escape);
    EXPECT_EQ(focus(), g->MSGrid);
    // S 2, M 0, L emptied: the acceptance's grid.
    EXPECT_EQ(g->txtTotalQty->text(), "2");
    EXPECT_EQ(g->txttotalAmount->text(), "200");
    EXPECT_EQ(g->txtAvgRate->text(), "100.00");
    EXPECT_EQ(g->MSGrid->item(0, 6)->text(), "200");
    EXPECT_EQ(g->MSGrid->item(2, 6)->text(), "0");

    // Its rows go to the set as they stand.
    const OrderSizeSetResult r =
        AddOrderSizeSet(gCompanyConn, order(), params, me, g->rows(), g->totalQty(), line(2),
                        panel("RED"), inst.prompts);
    // S goes in, M's 0 is refused as a single size, and the emptied L makes no line, as with the
    // hand-built grid.
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.refused.texts(), QStringList{QStringLiteral("Invalid Qty !!")});
}

// With no sizes the column heads remain, and QTableWidget does not count them as a row, so
// rowCount() is 0. An empty set adds nothing and does not fail on the missing rows.
TEST_F(OrderSizes, WithoutSizesOnlyTheHeadingRow) {
    exec("DELETE FROM SSize");
    EXPECT_TRUE(SizeGridLayout(gCompanyConn).isEmpty());
    QWidget host;
    auto* g = new SizeGridPanel(&host);
    g->setOrderLayout();
    EXPECT_EQ(g->MSGrid->rowCount(), 0);
    EXPECT_EQ(add({}, std::nullopt, 0).added, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RSld"), 0);
}

}  // namespace
