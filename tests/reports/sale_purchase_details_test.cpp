// The sale and purchase details sheet's registers and line views.
#include "reports/sale_purchase_details.h"

#include <gtest/gtest.h>

#include "document_registers_fixture.h"

namespace {

// Adds sale lines and a vendor purchase to the shared shop data, so that a sale bill can be set
// beside the purchase made from it.
struct SalePurchaseDetails : ::testing::Test, DocumentRegistersData {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Details"), kCompanyConnName,
                              schema::Store::Company);
        fillShop(db);
        saleLines(db);
        // The vendor purchase written from A00001, entered in May.
        put(db, "Pur", "SR, Billno, Vdate, PBillno, PDate, Acno, Acname, Samt, Bamt",
            {"P", "P00004", day(2024, 5, 3), "A00001", day(2024, 4, 1), "S001", "KIRAN AGENCIES", 400, 400});
        // The last column, ComputerName, separates saved lines from unsaved ones: null for a saved
        // line, a workstation's name for one still being typed.
        const char* line = "SR, Billno, Vdate, ICode, Iname, Qnty, Rate, Total, Rec_Type, ComputerName";
        put(db, "Sld", line, {"P", "P00004", day(2024, 5, 3), "ITM01", "SUGAR 1KG", 10, 40, 400, "P", QVariant()});
        // A second line for the same item at another rate, which the bill view must not add to the
        // first.
        put(db, "Sld", line, {"P", "P00004", day(2024, 5, 3), "ITM01", "SUGAR 1KG", 3, 45, 135, "P", QVariant()});
        // Typed at a workstation and not saved.
        put(db, "Sld", line, {"P", "P00004", day(2024, 5, 2), "ITM02", "TEA 250G", 1, 1, 1, "P", "PC7"});
        put(db, "Sld", line, {"P", "P00001", day(2024, 4, 3), "ITM07", "OIL 1L", 20, 120, 2400, "P", QVariant()});
    }
    ReportGrid run(const ReportLoader& loader, const QString& filter = {}) {
        return RunReportNow(loader, april(filter), db);
    }
    // The bill number travels in the criteria's name field. The period stays April, yet the view
    // still finds the vendor purchase entered in May.
    ReportGrid bill(const QString& number) {
        ReportCriteria c = april();
        c.name = number;
        return RunReportNow(LoadDateWiseItemSaleandPurchase, c, db);
    }
};

// Bills run by series and number, not by date: B00001 of 30 April precedes B00002 of 20 April.
TEST_F(SalePurchaseDetails, RegistersCountAndSum) {
    const ReportGrid s = run(LoadSaleInvoiceRegister);
    EXPECT_EQ(s.colCount(), 16);
    EXPECT_EQ(s.fontSize, 8);
    EXPECT_EQ(rowsOf(s, 1, 9),
              (QStringList{"A|A00001|01-Apr-2024|9800000001|RAMESH TRADERS|1000.00|50.00|0.00|1121.00",
                           "A|A00002|15-Apr-2024|9811111111|PRIYA|2000.00|0.00|0.00|2360.00",
                           "B|B00001|30-Apr-2024|9822222222|WALK IN|500.00|0.00|0.00|525.00",
                           "B|B00002|20-Apr-2024|9800000001|RAMESH TRADERS|300.00|0.00|0.00|254.00",
                           "|Total Records|4||Total|3800.00|50.00|0.00|4260.00"}));
    // The total row's colour reaches column 11 and stops before column 12.
    EXPECT_EQ(s.cell(5, 11).back, (CellColour{255, 100, 100}));
    EXPECT_FALSE(s.cell(5, 12).back.has_value());
    EXPECT_EQ(rowsOf(run(LoadSaleInvoiceRegister, QStringLiteral("w")), 2, 3),
              (QStringList{"B00001|30-Apr-2024", "Total Records|1"}));

    // The period goes by Vdate, not the supplier's bill date. P00001 is listed although its bill
    // is dated 28 March, while P00004, whose PDate is 1 April, is left out because it was entered
    // in May.
    const ReportGrid p = run(LoadPurchaseInvoiceRegister);
    EXPECT_EQ(rowsOf(p, 1, 9),
              (QStringList{"P00001|K-101|28-Mar-2024|KIRAN AGENCIES|5000.00|100.00|882.00|18.00|5800.00",
                           "P00003|K-150|29-Apr-2024|||0.00|0.00|200.00|200.00",
                           "|Total Records|2|Total|5000.00|100.00|882.00|218.00|6000.00"}));
    // The filter also matches the start of the supplier's bill number, so "k-15" finds K-150 but
    // not K-101.
    EXPECT_EQ(rowsOf(run(LoadPurchaseInvoiceRegister, QStringLiteral("k-15")), 1, 1),
              (QStringList{"P00003", ""}));
}

// A zero-quantity line such as FREE BAG is still listed. The quantities add up as 10 + 5 + 6 + 0 =
// 21.
TEST_F(SalePurchaseDetails, LineViewsOfThePeriod) {
    EXPECT_EQ(rowsOf(run(LoadDateWiseItemSale), 1, 6),
              (QStringList{"A00001|01-Apr-2024|SUGAR 1KG|10|50.00|500.00",
                           "A00001|01-Apr-2024|TEA 250G|5|100.00|500.00",
                           "B00002|20-Apr-2024|SOAP|6|50.00|300.00",
                           "B00002|20-Apr-2024|FREE BAG|0|0.00|0.00", "||Total|21||1300.00"}));
    EXPECT_EQ(rowsOf(run(LoadDateWiseItemPurchase), 1, 8),
              (QStringList{"P00001|03-Apr-2024|K-101|28/03/2024|OIL 1L|20|120.00|2400.00",
                           "||Total|||20||2400.00"}));
}

TEST_F(SalePurchaseDetails, ABillBesideItsVendorPurchase) {
    QStringList seen;
    // The observer is shared by all Db objects and captures seen by reference, so it must be
    // cleared before this test returns. It is set after SetUp, so the inserts there are not
    // counted.
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) { seen << sql; });
    const ReportGrid g = bill(QStringLiteral("A00001"));
    Db::setStatementObserver(nullptr);
    // The sale lines and their purchase counterparts must come from a single statement.
    EXPECT_EQ(seen.size(), 1);
    // SUGAR takes only the first purchase line, 10 at 40.00, and not the 3 at 45. TEA stays blank
    // because its only purchase line is unsaved.
    EXPECT_EQ(rowsOf(g, 1, 8),
              (QStringList{"A00001|01-Apr-2024|SUGAR 1KG|10|50.00|500.00|40.00|400.00",
                           "A00001|01-Apr-2024|TEA 250G|5|100.00|500.00||",
                           "||Total|15||1000.00|10|400.00"}));
    // No vendor purchase; the heading's text names no bill.
    EXPECT_EQ(rowsOf(bill(QStringLiteral("B00002")), 3, 8).last(), "Total|6||300.00|0|0.00");
    // An unmatched number still yields the total row, with zeros in it.
    EXPECT_EQ(rowsOf(bill(QStringLiteral("Bill No")), 3, 8), QStringList{"Total|0||0.00|0|0.00"});
}

}  // namespace
