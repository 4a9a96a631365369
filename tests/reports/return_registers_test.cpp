// The sale-return and purchase-return registers and item views.
#include "reports/return_registers.h"

#include <gtest/gtest.h>

#include "document_registers_fixture.h"

namespace {

// The shop data and the helpers that read a grid come from the inherited fixture. SetUp must open
// the store before fillShop writes to it, and each test starts from that same data.
struct ReturnRegisters : ::testing::Test, DocumentRegistersData {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Returns"), kCompanyConnName,
                              schema::Store::Company);
        fillShop(db);
    }
    // Runs a loader over the April criteria. Setting lines adds the item detail option, which puts
    // each document's items beneath it.
    ReportGrid run(const ReportLoader& loader, const QString& filter = {}, bool lines = false) {
        ReportCriteria c = april(filter);
        if (lines) c.options << kReturnItemDetail;
        return RunReportNow(loader, c, db);
    }
};

// Row 0 is the heading, so the expected text starts at row 1: the document, the heading of its
// items, the item, then the total.
TEST_F(ReturnRegisters, SaleRegisterWithItsLines) {
    const ReportGrid g = run(LoadSaleReturnRegister, {}, true);
    EXPECT_EQ(g.colCount(), 11);
    EXPECT_EQ(rowsOf(g, 1, 10),
              (QStringList{"L|L00004|10-Apr-2024|9800000001|RAMESH TRADERS|100.00|0.00|0.00|100.00|ANIL",
                           "|||Code|Item Name|Qty|Free|Rate|Disc%|Amount",
                           "|||ITM01|SUGAR 1KG|2.000|0.000|50.00|0.00|100.00",
                           "||||Total|100.00|0.00|0.00|100.00|"}));
    // Row 2 is the item heading, row 3 the item and row 4 the total, each with its own look. The
    // item's font size is set relative to the grid's, one smaller.
    EXPECT_TRUE(g.cell(2, 1).italic);
    EXPECT_EQ(g.cell(2, 10).back, (CellColour{65, 175, 109}));
    EXPECT_EQ(g.cell(3, 1).back, (CellColour{206, 232, 216}));
    EXPECT_EQ(g.cell(3, 4).fontSize, g.fontSize - 1);
    EXPECT_EQ(g.cell(4, 10).back, (CellColour{255, 100, 100}));
    // Without detail, and a document without lines takes one row.
    EXPECT_EQ(run(LoadSaleReturnRegister).rowCount(), 3);
    // Without item lines the detail option adds no item heading either, leaving the heading, the
    // document and the total.
    db.exec("DELETE FROM Sld WHERE Rec_Type = 'L'");
    EXPECT_EQ(run(LoadSaleReturnRegister, {}, true).rowCount(), 3);
}

TEST_F(ReturnRegisters, PurchaseRegisterShowsTheSupplier) {
    const ReportGrid g = run(LoadPurReturnRegister, {}, true);
    // Column 4 holds the supplier's code here, where the sale register has the customer's mobile.
    EXPECT_EQ(g.heading(4), "Code");
    // The amounts tie up: 1000.00 less 20.00 plus 176.40 is 1156.40.
    EXPECT_EQ(rowsOf(g, 1, 10).first(),
              "R|R00001|12-Apr-2024|S001|KIRAN AGENCIES|1000.00|20.00|176.40|1156.40|");
    EXPECT_EQ(rowsOf(g, 4, 10, 3).first(), "ITM09|RICE 5KG|4.000|1.000|250.00|0.00|1000.00");
    EXPECT_EQ(g.rowCount(), 5);
}

// Case is ignored, so both "k" and "K" find KIRAN AGENCIES. "a" finds nothing though RAMESH
// contains one, and "R" misses the purchase item RICE 5KG because item names are not searched. A
// single space does not narrow the list, and a quote is matched as ordinary text.
TEST_F(ReturnRegisters, FiltersMatchTheStartOfANameOrMobile) {
    const struct {
        ReportLoader loader;
        const char* filter;
        int documents;
    } cases[] = {
        {LoadSaleReturnRegister, "r", 1},  {LoadSaleReturnRegister, "x", 0},
        {LoadSaleReturnRegister, "a", 0},  {LoadSaleReturnRegister, " ", 1},
        {LoadPurReturnRegister, "k", 1},   {LoadPurReturnRegister, "'", 0},
        {LoadSaleReturnItems, "r", 1},     {LoadSaleReturnItems, "x", 0},
        {LoadPurReturnItems, "K", 1},      {LoadPurReturnItems, "R", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // The heading and the total are present even when nothing matches, hence the 2. Each
        // return in the shop has one line, so the same sum serves the item views.
        EXPECT_EQ(run(c.loader, QString::fromLatin1(c.filter)).rowCount(), c.documents + 2);
    }
}

TEST_F(ReturnRegisters, ItemViewsValueEachLine) {
    const ReportGrid s = run(LoadSaleReturnItems);
    EXPECT_EQ(s.colCount(), 16);
    // The tax is worked on the line's net value: 5% of 90.00 is 4.50, giving 94.50. The total row
    // drops trailing zeros, unlike the line above it.
    EXPECT_EQ(rowsOf(s, 1, 15),
              (QStringList{"L|L00004|10-Apr-2024|||ITM01|SUGAR 1KG|2.00|0.00|50.00|0|90.00|5|4.50|94.50",
                           "|||||||2|0|50|0|90|5|4.5|94.5"}));
    const ReportGrid p = run(LoadPurReturnItems);
    EXPECT_EQ(rowsOf(p, 4, 15, 1).first(),
              "S001|KIRAN AGENCIES|ITM09|RICE 5KG|4.00|1.00|250.00|0|980.00|18|176.40|1156.40");
    // A line taken back on a sale bill has no return document and keeps its value.
    put(db, "Sld", "SR, Billno, Vdate, ICode, Iname, Qnty, Rate, Total, Disc, Rec_Type, COUNTERNO",
        {"B", "B00002", day(2024, 4, 20), "ITM03", "SOAP", 1, 50, 50, QVariant(), "L", "B"});
    // The first cell is blank although the line's SR is B, and the null discount shows as 0,
    // leaving 1 x 50 at 50.00. This line comes ahead of L00004 despite its later date.
    EXPECT_EQ(rowsOf(run(LoadSaleReturnItems), 1, 12).first(),
              "|B00002|20-Apr-2024|||ITM03|SOAP|1.00|0.00|50.00|0|50.00");
}

TEST_F(ReturnRegisters, EachSideReadsOnlyItsOwnKind) {
    // A purchase return numbered as the sale return, and vice versa.
    put(db, "Purr", "SR, Billno, Vdate, Acno, Acname, Bamt", {"L", "L00004", day(2024, 4, 11), "S001", "KIRAN AGENCIES", 5});
    put(db, "SalR", "SR, Billno, Vdate, Acno, Acname, Bamt", {"R", "R00001", day(2024, 4, 11), "C001", "RAMESH TRADERS", 5});
    const ReportGrid s = run(LoadSaleReturnRegister, {}, true);
    // The added sale return R00001 takes one row. Had lines been matched by number alone, the
    // purchase return's ITM09 would have appeared under it.
    EXPECT_EQ(rowsOf(s, 4, 4), (QStringList{"9800000001", "Code", "ITM01", "9800000001", ""}));
    const ReportGrid p = run(LoadPurReturnRegister, {}, true);
    // L00004 comes first, being a day earlier, and likewise does not pick up the sale return's
    // ITM01.
    EXPECT_EQ(rowsOf(p, 4, 4), (QStringList{"S001", "S001", "Code", "ITM09", ""}));
    EXPECT_EQ(rowsOf(run(LoadSaleReturnItems), 6, 6), (QStringList{"ITM01", ""}));
    EXPECT_EQ(rowsOf(run(LoadPurReturnItems), 6, 6), (QStringList{"ITM09", ""}));
}

}  // namespace
