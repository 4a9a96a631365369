// Goods taken back on a bill: the finder of sold lines and the discount a
// returned batch carries from the customer's earlier purchase.
#include "billing/sale_finder.h"
#include "billing_fixture.h"

namespace {

struct SaleFinder : BillingFixture {
    void SetUp() override {
        BillingFixture::SetUp();
        tax("S5%", 5);
        item("A1", "BLUE SHIRT", "S5%", 100);
        item("B2", "RED CAP", "S5%", 50);
        batch("A1", "B1", "8901", 20, 120, 100);
        batch("B2", "C1", "8902", 10, 60, 50);
        db.exec("UPDATE Batch SET IName = (SELECT IName FROM Product WHERE Product.ICode = "
                "Batch.ICode)");
        bill("S000000012", "S", "9876543210", 5);
        line("S000000012", "A1", "BLUE SHIRT", "B1", "8901", 3, 1, 100, 10);
        line("S000000012", "A1", "BLUE SHIRT", "B1", "8901", 1, 0, 100, 0, "L");
        bill("S000000020", "S", "9876543210", 0);
        line("S000000020", "A1", "BLUE SHIRT", "B1", "8901", 1, 0, 100, 2);
        bill("X000000112", "X", "9999999999", 0);
        line("X000000112", "B2", "RED CAP", "C1", "8902", 2, 0, 50, 0);
    }
    void bill(const QString& no, const QString& sr, const QString& mobile, double discRate) {
        db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Mobile, CustName, DiscRate) "
                               "VALUES (?, ?, '2026-11-02', ?, 'ASHA', ?)"),
                {no, sr, mobile, discRate});
    }
    // A saved bill's line (counter "B"), or a workstation's unsaved copy.
    void line(const QString& no, const QString& code, const QString& name, const QString& bhno,
              const QString& lot, double qty, double free, double rate, double disc,
              const QString& kind = QStringLiteral("S"), const QString& counter = "B",
              const QVariant& computer = QStringLiteral("TILL-1")) {
        db.exec(QStringLiteral("INSERT INTO Sld (Billno, Vdate, ICode, IName, Bhno, LotNo, Qnty, "
                               "Free, Rate, Total, Disc, Rec_Type, SR, COUNTERNO, ComputerName) "
                               "VALUES (?, '2026-11-02', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', ?, ?)"),
                {no, code, name, bhno, lot, qty, free, rate, qty * rate, disc, kind, counter,
                 computer});
    }
    static QStringList bills(const QList<QStringList>& grid) {
        QStringList out;
        for (qsizetype i = 1; i + 2 < grid.size(); ++i) out << grid[i][FinderBillNo];
        return out;
    }
};

}  // namespace

TEST_F(SaleFinder, SearchesByBillMobileAndItem) {
    const QList<QStringList> g = LoadSaledetails(db, "12", SaleFinderBy::Billno);
    EXPECT_EQ(g[0], SaleFinderHeadings());
    EXPECT_EQ(bills(g), QStringList({"S000000012", "X000000112"})) << "sale lines of every series";
    const QStringList& first = g[1];
    EXPECT_EQ(first[FinderDate], "02/11/2026");
    EXPECT_EQ(first[FinderBarcode], "8901");
    EXPECT_EQ(first[FinderQty], "3");
    EXPECT_EQ(first[FinderFree], "1");
    EXPECT_EQ(first[FinderRate], "100.00");
    EXPECT_EQ(first[FinderItemDisc], "10");
    EXPECT_EQ(first[FinderBillDisc], "5");
    EXPECT_EQ(first[FinderAmount], "300.00");
    EXPECT_EQ(first[FinderMobile], "9876543210");
    // An empty row, then "Total" and each sum under its own heading; the
    // free quantity is not counted.
    ASSERT_EQ(g.size(), 5);
    EXPECT_EQ(g[3], QStringList(kSaleFinderColumns));
    QStringList total(kSaleFinderColumns);
    total[FinderBarcode] = "Total";
    total[FinderQty] = "5";
    total[FinderAmount] = "400.00";
    EXPECT_EQ(g[4], total);

    EXPECT_TRUE(bills(LoadSaledetails(db, "987654321", SaleFinderBy::Mobile)).isEmpty());
    EXPECT_EQ(bills(LoadSaledetails(db, "9876543210", SaleFinderBy::Mobile)),
              QStringList({"S000000012", "S000000020"}));
    EXPECT_EQ(bills(LoadSaledetails(db, "cap", SaleFinderBy::Item)), QStringList({"X000000112"}));
    // By barcode the line's own lot; the grid shows the batch's lot of today.
    db.exec("UPDATE Batch SET LotNo = '7777' WHERE Bhno = 'B1'");
    const QList<QStringList> byLot = LoadSaledetails(db, "8901", SaleFinderBy::Item);
    EXPECT_EQ(bills(byLot), QStringList({"S000000012", "S000000020"}));
    EXPECT_EQ(byLot[1][FinderBarcode], "7777");
    EXPECT_TRUE(bills(LoadSaledetails(db, "890", SaleFinderBy::Item)).isEmpty());
}

TEST_F(SaleFinder, NoMatchAndTypedWildcards) {
    for (const QString& text : {QStringLiteral("O'Brien"), QStringLiteral("%"), QStringLiteral("_")}) {
        const QList<QStringList> g = LoadSaledetails(db, text, SaleFinderBy::Billno);
        ASSERT_EQ(g.size(), 3) << text.toStdString();
        EXPECT_EQ(g[1], QStringList(kSaleFinderColumns));
        EXPECT_EQ(g[2][FinderBarcode], "Total");
        EXPECT_EQ(g[2][FinderQty], "0");
        EXPECT_EQ(g[2][FinderAmount], "0.00");
        EXPECT_EQ(LoadSaledetails(db, text, SaleFinderBy::Item).size(), 3);
    }
}

TEST_F(SaleFinder, AReturnedBatchTakesTheDiscountOfTheEarliestBill) {
    m->header.returnMode = true;
    m->header.mobile = "9876543210";
    m->line.icode = "8901";
    m->leaveCode();
    EXPECT_DOUBLE_EQ(m->line.disc, 15) << "10 % on the line and 5 % on the bill S000000012";
    EXPECT_DOUBLE_EQ(m->line.qty, 1);
    // Without a mobile no earlier discount.
    m->line = {};
    m->header.mobile.clear();
    m->line.icode = "8901";
    m->leaveCode();
    EXPECT_EQ(m->line.icode, "A1");
    EXPECT_DOUBLE_EQ(m->line.disc, 0);
    // A batch without stock is found and taken back, as a return line.
    db.exec("UPDATE Batch SET OpQty = 0 WHERE Bhno = 'C1'");
    UpdateBatchStock(db, "B2", "C1");
    m->settings.negative = 1;
    m->line = {};
    m->line.icode = "8902";
    m->leaveCode();
    ASSERT_EQ(m->line.icode, "B2");
    EXPECT_TRUE(m->add().written);
    EXPECT_EQ(m->lines("L").size(), 1);
    EXPECT_TRUE(m->lines("S").isEmpty());
}

TEST_F(SaleFinder, AnotherTillsUnsavedLinesUnderASavedNumberWereNotSold) {
    // TILL-1 saved S000000010 for the customer; TILL-2, shown the same
    // number, still types a line of the batch under it.
    bill("S000000010", "S", "9876543210", 0);
    line("S000000010", "B2", "RED CAP", "C1", "8902", 1, 0, 50, 0);
    line("S000000010", "A1", "BLUE SHIRT", "B1", "8901", 1, 0, 100, 40, "S", "1", "TILL-2");
    EXPECT_EQ(bills(LoadSaledetails(db, "9876543210", SaleFinderBy::Mobile)),
              QStringList({"S000000010", "S000000012", "S000000020"}));
    EXPECT_EQ(LoadSaledetails(db, "S000000010", SaleFinderBy::Billno).size(), 1 + 1 + 2);
    EXPECT_EQ(EarlierPurchaseDiscount(db, "9876543210", "8901"), 15)
        << "the earliest saved sale of the batch, S000000012";
}

TEST_F(SaleFinder, TakingARowAsAReturnLine) {
    m->header.returnMode = true;
    const QStringList sold = LoadSaledetails(db, "S000000012", SaleFinderBy::Billno)[1];
    ASSERT_EQ(sold[FinderQty], "3");
    // By barcode: one piece whatever the row sold.
    LookupOutcome o = m->takeFinderRow(sold);
    EXPECT_TRUE(o.runAdd || o.focusQty);
    EXPECT_EQ(m->line.icode, "A1");
    EXPECT_DOUBLE_EQ(m->line.disc, 15);
    ASSERT_TRUE(m->add().written);
    QList<WorkLine> back = m->lines("L");
    ASSERT_EQ(back.size(), 1);
    EXPECT_DOUBLE_EQ(back[0].qty, 1);
    EXPECT_DOUBLE_EQ(back[0].disc, 15);
    m->removeLine(back[0].id, "L");
    // Without a barcode: the row's quantity, free quantity and rate, by code
    // and, without a code, by name.
    QStringList byCode = sold;
    byCode[FinderBarcode].clear();
    QStringList byName = byCode;
    byName[FinderICode].clear();
    for (const QStringList& row : {byCode, byName}) {
        o = m->takeFinderRow(row);
        EXPECT_TRUE(o.runAdd);
        EXPECT_EQ(m->line.icode, "A1");
        EXPECT_EQ(m->line.iname, "BLUE SHIRT");
        EXPECT_EQ(m->line.bhno, "B1");
        EXPECT_DOUBLE_EQ(m->line.qty, 3);
        EXPECT_DOUBLE_EQ(m->line.free, 1);
        EXPECT_DOUBLE_EQ(m->line.rate, 100);
        EXPECT_DOUBLE_EQ(m->line.disc, 15);
    }
    ASSERT_TRUE(m->add().written);
    back = m->lines("L");
    ASSERT_EQ(back.size(), 1);
    EXPECT_DOUBLE_EQ(back[0].qty, 3);
    EXPECT_DOUBLE_EQ(back[0].free, 1);
    EXPECT_DOUBLE_EQ(back[0].rate, 100);
    EXPECT_DOUBLE_EQ(back[0].disc, 15);
    EXPECT_TRUE(m->lines("S").isEmpty());
}
