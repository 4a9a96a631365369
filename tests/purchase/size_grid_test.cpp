/*
 * Checks buying one item in several sizes through a grid. BuildSizeGrid gives a row for each size
 * of a category, the steps and RecomputeSizeGrid fill in rates and totals, CheckSizeSet judges the
 * set, SizeSetLines turns rows into purchase lines and AddSizeSet writes them. The tests follow
 * that order and look at the tables after refusals as well as after successful writes. The batch
 * scheme in the shared parameters decides whether sizes stay apart, so tests that depend on it set
 * it before adding lines. The last test covers the update of an item's barcode and rates.
 */
#include "purchase/size_grid.h"

#include <cmath>

#include "masters/product_barcodes.h"
#include "purchase_fixture.h"
#include "table_rows.h"

namespace {

struct SizeGrid : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        // A scheme that names none: the grid's batch numbers stand.
        params.BARGEN = QStringLiteral("MANUAL");
        // The sizes are stored out of order, and JEANS has a size of its own, so the grid must
        // sort by SRNO and keep to the category asked for.
        exec(
            "INSERT INTO SSize (SRNO, SSize, CCode) VALUES (3, 'L', 'SHIRT'), (1, 'S', 'SHIRT'), "
            "(4, 'XL', 'SHIRT'), (2, 'M', 'SHIRT'), (1, '28', 'JEANS')");
    }
    // Takes a pointer to a member, so one helper can compare any numeric column of the grid as a
    // list.
    static QList<double> column(const QList<SizeGridRow>& rows, double SizeGridRow::*field) {
        QList<double> out;
        for (const SizeGridRow& r : rows) out << r.*field;
        return out;
    }
};

TEST_F(SizeGrid, RowsComeInSizeOrderAndRatesStepUp) {
    // The category is stored as SHIRT and asked for in lower case, so the lookup must ignore case.
    QList<SizeGridRow> rows = BuildSizeGrid(gCompanyConn, QStringLiteral("shirt"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].size, "S");
    EXPECT_EQ(rows[3].size, "XL");
    EXPECT_EQ(rows[3].index, 4);
    const SizeGridCommon common{500, 300, 400};
    for (SizeGridRow& r : rows) {
        r.qty = 1;
        r.mrp = common.mrp;
        r.prate = common.prate;
        r.srate = common.srate;
    }
    // The steps are for MRP, sale rate and purchase rate, in that order, while the common rates
    // are MRP, purchase rate, sale rate. Each row adds its step once more than the row before: the
    // fourth MRP is 500 + 3 x 50 = 650 and the fourth purchase rate 300 + 3 x 20 = 360.
    SetSizeGridSteps(rows, 50, 0, 20);
    const SizeGridTotals t = RecomputeSizeGrid(rows, common, false, 5);
    EXPECT_EQ(column(rows, &SizeGridRow::mrp), (QList<double>{500, 550, 600, 650}));
    EXPECT_EQ(column(rows, &SizeGridRow::prate), (QList<double>{300, 320, 340, 360}));
    EXPECT_EQ(column(rows, &SizeGridRow::srate), (QList<double>{400, 400, 400, 400}));
    // One pass gives each row the total of its stepped rate.
    EXPECT_EQ(column(rows, &SizeGridRow::total), (QList<double>{300, 320, 340, 360}));
    EXPECT_DOUBLE_EQ(t.qty, 4);
    // With one piece a size the amount is 300 + 320 + 340 + 360 = 1320, and the average 1320 / 4 =
    // 330.
    EXPECT_DOUBLE_EQ(t.amount, 1320);
    EXPECT_EQ(t.avgRate, "330.00");
}

TEST_F(SizeGrid, MarkupRoundsToTheStep) {
    struct Case {
        double x;
        int step;
        double want;
    };
    // Despite its name the function can go down. What is left over a multiple of the step decides:
    // 2 goes down and 3 goes up, even for a step of 10, so 22 gives 20 and 23 gives 30. With step
    // 1 it rounds to a whole number, and 12.5 gives 12.
    for (const Case& c : {Case{12.4, 5, 10}, Case{13, 5, 15}, Case{23, 10, 30}, Case{22, 10, 20},
                          Case{484.8, 5, 485}, Case{483.2, 5, 485}, Case{480, 5, 480},
                          Case{12.5, 1, 12}, Case{7.6, 1, 8}})
        EXPECT_DOUBLE_EQ(RoundUp(c.x, c.step), c.want) << c.x << " step " << c.step;
    // A step of zero or less becomes 1, so the rounding is not asked to work with a zero step.
    EXPECT_EQ(RoundUpStep(0), 1);
    EXPECT_EQ(RoundUpStep(-5), 1);
    EXPECT_EQ(RoundUpStep(10), 10);

    QList<SizeGridRow> rows(3);
    const double rates[] = {300, 303, 302};
    for (int i = 0; i < 3; ++i) {
        rows[i].index = i + 1;
        rows[i].size = QString::number(i);
        rows[i].prate = rates[i];
        rows[i].mrpUp = 60;
    }
    // With the flag on, the MRP comes from the purchase rate plus the markup, then goes through
    // the rounding. 60 % on 303 is 484.8 and on 302 is 483.2, and both end at 485. The common
    // rates of 0 leave the rates of the rows alone.
    RecomputeSizeGrid(rows, {0, 0, 0}, true, 5);
    EXPECT_EQ(column(rows, &SizeGridRow::mrp), (QList<double>{480, 485, 485}));
}

TEST_F(SizeGrid, TheSetIsCheckedWholeBeforeAnyLineIsWritten) {
    const PurchaseHeader h = header();
    QList<SizeGridRow> rows = BuildSizeGrid(gCompanyConn, QStringLiteral("SHIRT"));
    // A quantity of 0 and an empty one are different cases: the 0 still becomes a line and is
    // refused on writing, the empty one makes no line.
    const std::optional<double> qtys[] = {2, 3, 0, std::nullopt};
    for (int i = 0; i < 4; ++i) {
        rows[i].qty = qtys[i];
        rows[i].mrp = 500;
        rows[i].prate = 300;
        rows[i].srate = 450;
    }
    const SizeGridTotals t = RecomputeSizeGrid(rows, {500, 300, 450}, false, 5);
    SizeSetEntry s;
    s.icode = QStringLiteral("OIL001");
    s.iname = QStringLiteral("OIL");
    s.style = QStringLiteral("ST9");
    s.colour = QStringLiteral("RED");
    s.lineQty = 5;
    EXPECT_EQ(CheckSizeSet(rows, s, t.qty)->text, "Invalid GST !!");
    s.gst = QStringLiteral("GST18");
    // The grid adds up to 2 + 3 + 0 = 5, so a line quantity of 6 must be refused.
    s.lineQty = 6;
    EXPECT_EQ(CheckSizeSet(rows, s, t.qty)->text, "Qty Not Match !!");
    s.lineQty = 5;

    // A later size without MRP refuses the set: nothing is written.
    QList<SizeGridRow> bad = rows;
    bad[1].mrp = 0;
    const auto no = CheckSizeSet(bad, s, t.qty);
    ASSERT_TRUE(no);
    EXPECT_EQ(no->text, "Invalid MRP !!");
    EXPECT_EQ(no->focus, "txttempmrp");
    bad = rows;
    // The third size has quantity 0, yet its rates are checked as well.
    bad[2].prate = 0;
    EXPECT_EQ(CheckSizeSet(bad, s, t.qty)->text, "Invalid Pur Rate !!");
    // The purchase rate is still 0 from the step before, so this also shows that the sale rate is
    // checked first.
    bad[2].srate = 0;
    EXPECT_EQ(CheckSizeSet(bad, s, t.qty)->text, "Invalid Sale Rate !!");

    // Figures no shop means, in a size or the set's discount, refuse the set.
    struct Case {
        std::function<void(QList<SizeGridRow>&, SizeSetEntry&)> spoil;
        const char *text, *focus;
    };
    // The limit is 1,000,000,000, written with Indian digit grouping in the messages. In the last
    // case quantity and rate each stay within it, and only their product of 1e15 is too large. The
    // grid total passed to the check stays 5, so a quantity mismatch can't hide the message
    // wanted.
    for (const Case& c : QList<Case>{
             {[](auto&, auto&x) { x.disc = 150; }, "Disc % must be from 0 to 100 % !!", "txtDisc1"},
             {[](auto&r, auto&) { r[1].qty = 1e10; }, "Qty is too large (above 1,00,00,00,000) !!",
              "MSGrid"},
             {[](auto&r, auto&) { r[1].qty = std::nan(""); }, "Qty is not a number !!", "MSGrid"},
             {[](auto&r, auto&) { r[0].mrp = 2e9; }, "MRP is too large (above 1,00,00,00,000) !!",
              "txttempmrp"},
             {[](auto&r, auto&) { r[0].qty = 1e6, r[0].prate = 1e9; }, "Total is too large !!",
              "MSGrid"}}) {
        QList<SizeGridRow> spoilt = rows;
        SizeSetEntry x = s;
        c.spoil(spoilt, x);
        const auto refused = CheckSizeSet(spoilt, x, t.qty);
        ASSERT_TRUE(refused) << c.text;
        EXPECT_EQ(refused->text, c.text);
        EXPECT_EQ(refused->focus, c.focus) << c.text;
    }
    // Handed to the model, one such size refuses the set before any is written.
    QList<PurchaseLineEntry> spoilt = SizeSetLines(rows, s);
    spoilt[1].qty = std::nan("");
    // The rows of the three tables are taken before the call and compared whole afterwards, which
    // would also show a changed stock figure that a row count misses.
    const QStringList before = TableRows(gCompanyConn, {"Sld", "Batch", "Product"});
    const SizeSetResult none = AddSizeSet(gCompanyConn, h, params, me, spoilt, {});
    // The refusal field stands for the set turned away as a whole; the refused list further down
    // holds messages for single lines.
    ASSERT_TRUE(none.refusal);
    EXPECT_EQ(none.refusal->text, "Qty is not a number !!");
    EXPECT_EQ(none.added, 0);
    EXPECT_EQ(TableRows(gCompanyConn, {"Sld", "Batch", "Product"}), before);

    ASSERT_FALSE(CheckSizeSet(rows, s, t.qty));
    const QList<PurchaseLineEntry> lines = SizeSetLines(rows, s);
    ASSERT_EQ(lines.size(), 3);  // the empty quantity is skipped
    const SizeSetResult r = AddSizeSet(gCompanyConn, h, params, me, lines, {});
    // S and M are written, while L with 0 pieces is refused by itself and does not undo them.
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.refused.texts(), QStringList{QStringLiteral("Invalid Qty !!")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00001' AND Rec_Type = 'P'"), 2);
    // Under the MANUAL scheme the batch number is built from style, size and colour.
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Bhno = 'ST9-S-RED'"), 2);
    EXPECT_DOUBLE_EQ(num("SELECT Qnty FROM Sld WHERE Bhno = 'ST9-M-RED'"), 3);
    EXPECT_EQ(NullText(value("SELECT SSize FROM Sld WHERE Bhno = 'ST9-M-RED'")), "M");
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'ST9-M-RED'"), 3);
    // The item's stock takes both sizes together, 2 + 3 = 5.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'OIL001'"), 5);
}

// Under a scheme without the size, sizes at one MRP would share a batch and
// lose their sizes: the set is refused whole. Sizes the scheme tells apart,
// and schemes that ask for one batch an item, go in.
TEST_F(SizeGrid, SizesTheSchemeWouldPutInOneBatchRefuseTheSet) {
    // Equal MRPs clash under ICODE+MRP, but a step of 50 gives 500, 550 and 600 and so three
    // batches. The second case differs only in letter case and a trailing space, which must not
    // matter.
    const struct {
        const char* scheme;
        double mrpUp;
        int batches;  // 0: refused
    } cases[] = {
        {"ICODE+MRP", 0, 0},
        {"icode+mrp ", 0, 0},
        {"ICODE+MRP", 50, 3},
        {"ICODE+MRP+SSIZE+COLOUR+STYLE", 0, 3},
        {"ICODE+MRP+SRNO+SSIZE+COLOUR", 0, 3},
        {"LOTNO", 0, 3},
        {"SINGLE-BATCH", 0, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " MRP up " + std::to_string(c.mrpUp));
        params.BARGEN = QString::fromLatin1(c.scheme);
        // Each case gets its own bill, P00010 to P00016, because the rows of earlier cases stay in
        // the tables.
        const QString bill = QStringLiteral("P0001%1").arg(n++);
        const PurchaseHeader h = header(bill);
        QList<SizeGridRow> rows = BuildSizeGrid(gCompanyConn, QStringLiteral("SHIRT"));
        for (SizeGridRow& r : rows) {
            // XL is left empty, so three sizes go on and the message names S, M and L only.
            r.qty = r.size == QLatin1String("XL") ? std::optional<double>() : std::optional<double>(1);
            r.mrp = 500;
            r.prate = 300;
            r.srate = 450;
        }
        SetSizeGridSteps(rows, c.mrpUp, 0, 0);
        RecomputeSizeGrid(rows, {500, 300, 450}, false, 5);
        SizeSetEntry s;
        s.icode = QStringLiteral("OIL001");
        s.iname = QStringLiteral("OIL");
        s.style = QStringLiteral("ST9");
        s.gst = QStringLiteral("GST18");
        const QList<PurchaseLineEntry> lines = SizeSetLines(rows, s);
        ASSERT_EQ(lines.size(), 3);
        // Batches of earlier cases remain, so a refused set is checked against this count and not
        // against 0.
        const int batchesBefore = count("SELECT COUNT(*) FROM Batch");
        const auto shared = SizeSetSharedBatch(gCompanyConn, h, params, lines);
        const SizeSetResult r = AddSizeSet(gCompanyConn, h, params, me, lines, {});
        if (c.batches == 0) {
            ASSERT_TRUE(shared);
            // The batch number in the message is the item code followed by the MRP with two
            // decimals.
            EXPECT_EQ(shared->toStdString(),
                      "Sizes S, M, L would go into one batch (OIL001500.00) under Auto Barcode "
                      "ICODE+MRP !!\nChoose an Auto Barcode with SSIZE in System Parameter, or "
                      "give each size its own MRP.");
            EXPECT_EQ(r.added, 0);
            // Adding the set makes the same check itself, so a caller that skips
            // SizeSetSharedBatch is still refused with the same text.
            EXPECT_EQ(r.refused.texts(), QStringList{*shared});
            EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ?", {bill}), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Batch"), batchesBefore);
            continue;
        }
        EXPECT_FALSE(shared);
        EXPECT_EQ(r.added, 3);
        EXPECT_EQ(count("SELECT COUNT(DISTINCT Bhno) FROM Sld WHERE Billno = ?", {bill}),
                  c.batches);
        // Under SINGLE-BATCH the sizes share a batch by design, so only the cases with three
        // batches must keep three sizes.
        if (c.batches == 3) {
            EXPECT_EQ(count("SELECT COUNT(DISTINCT SSize) FROM Batch WHERE Bhno IN (SELECT Bhno "
                            "FROM Sld WHERE Billno = ?)",
                            {bill}),
                      3);
        }
    }
    // A size of 0 pieces makes no batch (the line entry refuses it): no clash.
    params.BARGEN = QStringLiteral("ICODE+MRP");
    PurchaseLineEntry s, m;
    s.icode = m.icode = QStringLiteral("OIL001");
    s.mrp = m.mrp = 500;
    s.size = QStringLiteral("S");
    m.size = QStringLiteral("M");
    s.qty = 1;
    EXPECT_FALSE(SizeSetSharedBatch(gCompanyConn, header(), params, {s, m}));
    // Free pieces go into a batch too, so one free piece is enough to bring the clash back.
    m.free = 1;
    EXPECT_TRUE(SizeSetSharedBatch(gCompanyConn, header(), params, {s, m}));
}

TEST_F(SizeGrid, ABarcodeUpdateKeepsOneBarcodeToOneItem) {
    // The barcode is stored in capitals and tried below in lower case, so the search for another
    // holder must ignore case.
    exec("INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES ('SOAP01', 'SB-77')");
    // Held by another item, in PRODUCT_BR or as its main barcode.
    EXPECT_EQ(UpdateItemBarcode(gCompanyConn, QStringLiteral("OIL001"), QStringLiteral("sb-77"),
                                130, 110),
              BarcodeAssignedMessage({QStringLiteral("SOAP01"), QStringLiteral("SOAP")}));
    EXPECT_EQ(
        UpdateItemBarcode(gCompanyConn, QStringLiteral("OIL001"), QStringLiteral("AB"), 130, 110),
        BarcodeAssignedMessage({QStringLiteral("SOAP01"), QStringLiteral("SOAP")}));
    EXPECT_EQ(
        UpdateItemBarcode(gCompanyConn, QStringLiteral("OIL001"), QStringLiteral("  "), 130, 110),
        kBarcodeBlank);
    EXPECT_EQ(UpdateItemBarcode(gCompanyConn, QStringLiteral("NOPE"), QStringLiteral("N1"), 1, 1),
              kBarcodeUpdateNoItem);
    // Rates no shop means.
    EXPECT_EQ(UpdateItemBarcode(gCompanyConn, QStringLiteral("OIL001"), QStringLiteral("OL-5"),
                                std::nan(""), 110),
              "MRP is not a number !!");
    EXPECT_EQ(
        UpdateItemBarcode(gCompanyConn, QStringLiteral("OIL001"), QStringLiteral("OL-5"), 130, 2e9),
        "Sale Rate is too large (above 1,00,00,00,000) !!");
    EXPECT_EQ(BarcodeUpdateFigureRefusal(130, 2e9)->focus, "txtUpdateSaleRate");
    // None of the refused updates may have written anything: there is still only the one row
    // inserted above, and the item keeps its old barcode.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR"), 1);
    EXPECT_EQ(NullText(value("SELECT Lotno FROM Product WHERE ICode = 'OIL001'")), "X");

    // An empty result means success. The barcode must then be in both PRODUCT_BR and the product
    // itself, along with the new MRP and sale rate.
    EXPECT_EQ(
        UpdateItemBarcode(gCompanyConn, QStringLiteral("OIL001"), QStringLiteral("OL-5"), 130, 110),
        std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PRODUCT_BR WHERE ICODE = 'OIL001' AND LOTNO = 'OL-5'"),
              1);
    EXPECT_EQ(NullText(value("SELECT Lotno FROM Product WHERE ICode = 'OIL001'")), "OL-5");
    EXPECT_DOUBLE_EQ(num("SELECT MRP FROM Product WHERE ICode = 'OIL001'"), 130);
    EXPECT_DOUBLE_EQ(num("SELECT SRate FROM Product WHERE ICode = 'OIL001'"), 110);
}

}  // namespace
