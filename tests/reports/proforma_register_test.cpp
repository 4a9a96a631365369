// The proforma sale and purchase registers.
#include "reports/proforma_register.h"

#include <gtest/gtest.h>

#include "document_registers_fixture.h"

namespace {

// Both registers read the same two tables. Headers are told apart by SR (S or P) and lines by
// Rec_Type (M or K), and the number 000001 is used on both sides, so a match on the bill number
// alone would mix them.
struct ProformaRegister : ::testing::Test, DocumentRegistersData {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Proforma"), kCompanyConnName,
                              schema::Store::Company);
        const char* doc = "SR, Billno, Vdate, Acno, Acname, Samt, Discount, TaxAmt, Bamt, InvUser";
        put(db, "PerForma", doc, {"S", "000001", day(2024, 4, 5), "C001", "RAMESH TRADERS", 590, 0, 0, 590, "ANIL"});
        put(db, "PerForma", doc, {"S", "000002", day(2024, 4, 8), "C002", "D'SOUZA & SONS", 1000, 100, 162, 1062, "ANIL"});
        // Dated outside April 2024, so it must stay out of the rows and the totals.
        put(db, "PerForma", doc, {"S", "000003", day(2023, 12, 1), "C001", "RAMESH TRADERS", 10, 0, 0, 10, "ANIL"});
        put(db, "PerForma", doc, {"P", "000001", day(2024, 4, 6), "S001", "KIRAN AGENCIES", 700, 0, 0, 700, "ANIL"});
        const char* line = "Billno, Vdate, ICode, Iname, Qnty, Free, Rate, Total, Disc, Rec_Type, ComputerName";
        put(db, "Sld", line, {"000001", day(2024, 4, 5), "ITM01", "SUGAR 1KG", 5, 1, 50, 250, 0, "M", QVariant()});
        put(db, "Sld", line, {"000001", day(2024, 4, 5), "ITM02", "TEA 250G", 3, 0, 113.333, 340, 0, "M", ""});
        // Still being typed at a workstation, and the purchase's own line.
        put(db, "Sld", line, {"000001", day(2024, 4, 5), "ITM05", "TYPING", 9, 0, 1, 9, 0, "M", "COUNTER2"});
        put(db, "Sld", line, {"000001", day(2024, 4, 6), "ITM09", "RICE 5KG", 7, 0, 100, 700, 0, "K", QVariant()});
    }
    ReportGrid run(const ReportLoader& loader, const QString& filter = {}, bool lines = false) {
        ReportCriteria c = april(filter);
        if (lines) c.options << kProformaItemDetail;
        return RunReportNow(loader, c, db);
    }
};

TEST_F(ProformaRegister, SaleRegisterWithLines) {
    QStringList seen;
    // The observer is set on the class, not on one connection, and it holds a reference to the
    // local list. It has to be taken off again before seen goes out of scope.
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) { seen << sql; });
    const ReportGrid g = run(LoadDateWiseDateSale, {}, true);
    Db::setStatementObserver(nullptr);
    // Headers and lines come from a single statement, not from a further query for each bill.
    EXPECT_EQ(seen.size(), 1);
    // The item heading row comes only under a bill that has lines, so 000002 shows none. The
    // totals add the headers: 590 + 1000 = 1590 and 590 + 1062 = 1652.
    EXPECT_EQ(rowsOf(g, 1, 10),
              (QStringList{"S|000001|05-Apr-2024|C001|RAMESH TRADERS|590.00|0.00|0.00|590.00|ANIL",
                           "|||Code|Item Name|Qty|Free|Rate|Disc%|Amount",
                           "|||ITM01|SUGAR 1KG|5.000|1.000|50.00|0.00|250.00",
                           "|||ITM02|TEA 250G|3.000|0.000|113.33|0.00|340.00",
                           "S|000002|08-Apr-2024|C002|D'SOUZA & SONS|1000.00|100.00|162.00|1062.00|ANIL",
                           "||||Total|1590.00|100.00|162.00|1652.00|"}));
    // The filter ignores case, and its apostrophe must reach the statement as a plain letter.
    EXPECT_EQ(rowsOf(run(LoadDateWiseDateSale, QStringLiteral("d'")), 5, 9).last(),
              "Total|1000.00|100.00|162.00|1062.00");
    // A filter of spaces alone filters nothing; the last entry is the total row, which has no bill
    // number.
    EXPECT_EQ(rowsOf(run(LoadDateWiseDateSale, QStringLiteral("  ")), 2, 2),
              (QStringList{"000001", "000002", ""}));
}

TEST_F(ProformaRegister, PurchaseRegisterReadsItsOwnSeriesAndKind) {
    const ReportGrid g = run(LoadPerformaPurRegister, {}, true);
    // The sale's SUGAR and TEA lines share the number 000001 and must not show here.
    EXPECT_EQ(rowsOf(g, 4, 5), (QStringList{"S001|KIRAN AGENCIES", "Code|Item Name",
                                            "ITM09|RICE 5KG", "|Total"}));
    ReportCriteria none = april();
    // No purchase is dated 7 April, the one seeded being of the 6th, so the total row stands alone
    // with zeros.
    none.from = none.upto = QDate(2024, 4, 7);
    EXPECT_EQ(rowsOf(RunReportNow(LoadPerformaPurRegister, none, db), 5, 9),
              QStringList{"Total|0.00|0.00|0.00|0.00"});
}

}  // namespace
