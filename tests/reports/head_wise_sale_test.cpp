// The head-wise sale register and item totals.
#include "reports/head_wise_sale.h"

#include <gtest/gtest.h>

#include "document_registers_fixture.h"
#include "printing/report_template.h"
#include "schema/staging_file.h"

namespace {

// The fixture gives each test its own scratch company store, filled with the shop and its sale
// lines, and run() sends a loader over the April criteria. inst is declared before db, so db is
// destroyed first, while the installation it was opened in still exists.
struct HeadWiseSale : ::testing::Test, DocumentRegistersData {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("HeadWise"), kCompanyConnName,
                              schema::Store::Company);
        fillShop(db);
        saleLines(db);
    }
    // The observer, the staging connection and the company name are globals that outlive a test.
    // The observer set by a test captures that test's locals by reference, so it must be gone
    // before another test sends a statement.
    void TearDown() override {
        Db::setStatementObserver(nullptr);
        gTempConn.close();
        gCompanyName.clear();
    }
    ReportGrid run(const ReportLoader& loader, const QString& head, const QString& filter = {},
                   bool lines = false) {
        ReportCriteria c = april(filter);
        c.name = head;
        if (lines) c.options << kHeadWiseBillLines;
        return RunReportNow(loader, c, db);
    }
};

// The head is typed in lower case and still finds RAMESH TRADERS. In the totals, 225.00 is the tax
// of both bills: 54.00 from B00002 (27.00 + 27.00) and 171.00 from A00001, twice its 85.50.
TEST_F(HeadWiseSale, OneHeadsBillsAndTheirTotals) {
    const ReportGrid g = run(LoadHeadWiseSaleRegister, QStringLiteral("ramesh traders"));
    EXPECT_EQ(g.colCount(), 22);
    EXPECT_EQ(rowsOf(g, 2, 2), (QStringList{"A00001", "B00002", ""}));
    EXPECT_EQ(rowsOf(g, 4, 5, 1).first(), "9800000001|RAMESH TRADERS");
    EXPECT_EQ(rowsOf(g, 5, 20).last(),
              "Total|1300.00|50.00||||225.00|1375.00|1375.00|0.00|0.00|0.00|0.00|100.00||");
    EXPECT_EQ(g.cell(g.rowCount() - 1, 20).back, (CellColour{255, 100, 100}));
    EXPECT_EQ(rowsOf(g, 8, 11, 2).first(), "27.00|27.00|0.00|54.00");
}

// With the option set, a bill row is followed by a heading row, its lines and a count row. For
// A00001 that count row reads 2 lines, 10 + 5 = 15 pieces and 500 + 500 = 1000. FREE BAG counts as
// a line although its quantity is 0.
TEST_F(HeadWiseSale, BillLinesFollowEachBillInOneStatement) {
    QStringList seen;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) { seen << sql; });
    const ReportGrid g = run(LoadHeadWiseSaleRegister, QStringLiteral("RAMESH TRADERS"), {}, true);
    EXPECT_EQ(seen.size(), 2);  // the head's code, then the register
    EXPECT_EQ(rowsOf(g, 2, 8),
              (QStringList{"A00001|01-Apr-2024|9800000001|RAMESH TRADERS|1000.00|50.00|85.50",
                           "||ICODE|INAME|QTY|RATE|TOTAL", "||ITM01|SUGAR 1KG|10|50|500",
                           "||ITM02|TEA 250G|5|100|500", "||2|TOTAL|15||1000",
                           "B00002|20-Apr-2024|9800000001|RAMESH TRADERS|300.00|0.00|27.00",
                           "||ICODE|INAME|QTY|RATE|TOTAL", "||ITM03|SOAP|6|50|300",
                           "||ITM04|FREE BAG|0|0|0", "||2|TOTAL|6||300",
                           "|||Total|1300.00|50.00|"}));
    // Row 2 is the line heading under the first bill, rows 3 and 4 are its lines and row 5 its
    // count row, which is the bold one.
    EXPECT_EQ(g.cell(2, 9).back, (CellColour{246, 38, 239}));
    EXPECT_TRUE(g.cell(5, 4).bold);
    EXPECT_FALSE(g.cell(3, 4).bold);
    // The totals count the bills alone.
    EXPECT_EQ(g.text(g.rowCount() - 1, 12), "1375.00");
}

TEST_F(HeadWiseSale, FilterUnknownHeadAndQuotes) {
    // An empty head means the bills of all heads. A00001 prints 9800000001 yet is not found by 98,
    // so a match on the number shown in column 4 is not enough.
    EXPECT_EQ(rowsOf(run(LoadHeadWiseSaleRegister, {}, QStringLiteral("98")), 2, 2),
              (QStringList{"A00002", "B00001", ""}));
    // Prefix only, and a wildcard typed is a letter.
    EXPECT_EQ(run(LoadHeadWiseSaleRegister, {}, QStringLiteral("11")).rowCount(), 2);
    EXPECT_EQ(run(LoadHeadWiseSaleRegister, {}, QStringLiteral("%")).rowCount(), 2);
    // A head that is not found gives a lone totals row; it must not fall back to all heads as an
    // empty name does.
    EXPECT_EQ(rowsOf(run(LoadHeadWiseSaleRegister, QStringLiteral("NOBODY")), 5, 6),
              QStringList{"Total|0.00"});
    EXPECT_EQ(rowsOf(run(LoadHeadWiseSaleRegister, QStringLiteral("D'SOUZA & SONS")), 2, 2),
              (QStringList{"A00002", ""}));
    // The head's code is looked up before the register is read, so O'BRIEN needs a Head row as
    // well as a bill.
    put(db, "Head", "Acno, Acname, ACType", {"C003", "O'BRIEN", "C"});
    put(db, "Sale", "SR, Billno, Vdate, Acno, Acname, CUSTNAME, Bamt",
        {"A", "A00009", day(2024, 4, 5), "C003", "O'BRIEN", "O'BRIEN", 10});
    EXPECT_EQ(rowsOf(run(LoadHeadWiseSaleRegister, QStringLiteral("O'BRIEN")), 2, 2),
              (QStringList{"A00009", ""}));
    EXPECT_EQ(rowsOf(run(LoadHeadWiseSaleRegister, {}, QStringLiteral("o'b")), 2, 2),
              (QStringList{"A00009", ""}));
}

TEST_F(HeadWiseSale, ItemTotalsOfAHead) {
    // Items come in order of name, not code. FREE BAG has quantity 0, so its rate cell stays empty
    // instead of dividing by nil.
    const ReportGrid g = run(LoadDateWiseDateTotalSale, QStringLiteral("RAMESH TRADERS"));
    EXPECT_EQ(rowsOf(g, 1, 5),
              (QStringList{"ITM04|FREE BAG|0||0.00", "ITM03|SOAP|6|50.00|300.00",
                           "ITM01|SUGAR 1KG|10|50.00|500.00", "ITM02|TEA 250G|5|100.00|500.00",
                           "|Total|21||1300.00"}));
    EXPECT_FALSE(g.cell(g.rowCount() - 1, 2).back.has_value());
    EXPECT_EQ(rowsOf(run(LoadDateWiseDateTotalSale, QStringLiteral("NOBODY")), 2, 3),
              QStringList{"Total|0"});

    // The staging file of this installation.
    gAppFolder = inst.folder();
    // The application folder has to be set before this call, so that the staging file opens in the
    // test's own folder.
    OpenTempConnection();
    const Db staging = StagingConnection();
    StageGridRows(staging, g,
                  HeadWiseItemStageSpec("01/04/2024", "30/04/2024", QStringLiteral("RAMESH TRADERS")));
    const QList<StagingRow> rows = ReadStagingRows(staging, QStringLiteral("TEMPREP"), {});
    ASSERT_EQ(rows.size(), 5);  // four items and the closing row
    // Staged rows count from 0 and leave out the grid's heading, so rows[1] is grid row 2, the
    // SOAP item.
    EXPECT_EQ(rows[1]["COL1"], "ITM03");
    EXPECT_EQ(rows[1]["COL6"], "");
    EXPECT_EQ(rows[1]["COL7"], "Item wise Sale");
    EXPECT_EQ(rows[1]["ACCOUNT"], "Customer :RAMESH TRADERS");
}

}  // namespace
