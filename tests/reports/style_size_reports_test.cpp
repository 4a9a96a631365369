// The style, size and colour lists: sale and purchase lines with their
// batch joined in the one statement, the stock of every batch by the stock
// rule, their filters, totals, text print and staging.
#include "reports/style_size_reports.h"

#include <gtest/gtest.h>

#include <QFile>

#include "batch_lists_fixture.h"
#include "common/dates.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "schema/staging_file.h"
#include "stock_truth.h"

namespace {

// Keeps the store, clock and company heading of the base fixture but swaps its lines, batches and
// items for the shop's own. The deletes must come before the new seed, or the tea, soap and rice
// rows would show up in the lists and totals.
struct StyleSizeReports : StockTruth {
    void SetUp() override {
        StockTruth::SetUp();
        db.exec(QStringLiteral("DELETE FROM Sld"));
        db.exec(QStringLiteral("DELETE FROM Batch"));
        db.exec(QStringLiteral("DELETE FROM Product"));
        SeedStyleSizeShop(db);
    }
    // Fills each date twice, as a date and as text. The text form is day/month/year, as in the "(
    // 01/03/2025 To 31/03/2025 )" that the staging test expects.
    static ReportCriteria period(const QDate& from, const QDate& upto, const QString& filter = {},
                                 const QString& company = {}) {
        ReportCriteria c;
        c.from = from;
        c.upto = upto;
        c.fromText = DateDMY(from);
        c.uptoText = DateDMY(upto);
        c.filter = filter;
        c.name = company;
        return c;
    }
    static ReportCriteria march(const QString& filter = {}, const QString& company = {}) {
        return period(QDate(2025, 3, 1), QDate(2025, 3, 31), filter, company);
    }
    // Rows after the headings, columns 1..last joined by "|".
    static QStringList rowsOf(const ReportGrid& g, int last) {
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= last; ++c) cells << g.text(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Reads whichever column is asked for and stops before the last two rows, the empty one and
    // the total. A grid without lines has three rows, so the loop does not run and the list is
    // empty.
    static QStringList firstColumn(const ReportGrid& g, int col) {
        QStringList out;
        for (int r = 1; r < g.rowCount() - 2; ++r) out << g.text(r, col);
        return out;
    }
};

// The first line finds its batch; the second, sold under B09, leaves category, brand and barcode
// empty but keeps its colour, size and rate and still counts in the totals: 3 + 1 = 4 pieces and
// 2397 + 799 = 3196.00.
TEST_F(StyleSizeReports, SaleLinesCarryTheirBatchAndItemOrEmptyCells) {
    const ReportGrid g = RunReportNow(LoadStyleSizeSale, march(), db);
    EXPECT_EQ(g.colCount(), 20);
    EXPECT_EQ(
        rowsOf(g, 19),
        (QStringList{"S000000020|10-Mar-2025|SHT001|COTTON SHIRT|GARMENTS|RAYMOND|7000001|ST-11|"
                     "RED|M|3|799.00|2397.00|||SUP01|P00020||",
                     "S000000021|12-Mar-2025|SHT001|COTTON SHIRT||||B09|RED|XL|1|799.00|799.00"
                     "||||||",
                     "||||||||||||||||||", "||Total||||||||4||3196.00||||||"}));
    QStringList headings;
    for (int c = 1; c < 20; ++c) headings << g.heading(c);
    EXPECT_EQ(headings, (QStringList{"BillNo", "Date", "ICODE", "IName", "Category", "Brand",
                                     "BarCode", "Batch/Style", "Colour", "Size", "Qty", "Rate",
                                     "Amount", "Mfg", "Exp", "PARTY CODE", "PUR BILLNO", "", ""}));
}

// ST-11 is the style of the first batch; the second shows its batch number B02 in the same column.
// The amounts are 10 x 450 = 4500 and 5 x 420 = 2100, together 6600.
TEST_F(StyleSizeReports, PurchaseLinesShowTheStyleOrTheBatchNumber) {
    const ReportGrid g = RunReportNow(LoadStyleSizePurchase, march(), db);
    EXPECT_EQ(g.colCount(), 15);
    EXPECT_EQ(rowsOf(g, 14),
              (QStringList{
                  "P00020|02-Mar-2025|SHT001|COTTON SHIRT|7000001|ST-11|RED|M|10|450.00|4500.00|||",
                  "P00021|05-Mar-2025|SHT001|COTTON SHIRT|7000002|B02|BLUE|L|5|420.00|2100.00|||",
                  "|||||||||||||", "||Total||||||15||6600.00|||"}));
}

// The same text can act differently on the two lists: the party and the category find sale lines
// but no purchase lines. "garm" finds S000000021 although its Category cell is empty in the grid.
// "02" does not find P00020, whose bill number and date both contain it, so neither is searched
// that way. "%" finds nothing because it is taken literally.
TEST_F(StyleSizeReports, LineFiltersAndPeriods) {
    const struct {
        bool sale;
        QDate from, upto;
        const char* filter;
        QStringList bills;
    } cases[] = {
        {true, {2025, 3, 10}, {2025, 3, 10}, "", {"S000000020"}},  // both days included
        {true, {2025, 3, 31}, {2025, 3, 1}, "", {}},               // From after Upto
        {true, {2025, 3, 1}, {2025, 3, 31}, "rahul", {"S000000020", "S000000021"}},  // the party
        {false, {2025, 3, 1}, {2025, 3, 31}, "rahul", {}},
        {true, {2025, 3, 1}, {2025, 3, 31}, "garm", {"S000000020", "S000000021"}},  // the category
        {false, {2025, 3, 1}, {2025, 3, 31}, "garm", {}},
        {true, {2025, 3, 1}, {2025, 3, 31}, "X", {"S000000021"}},     // the size
        {true, {2025, 3, 1}, {2025, 3, 31}, "0001", {"S000000020"}},  // barcode, anywhere
        {false, {2025, 3, 1}, {2025, 3, 31}, "02", {"P00021"}},       // batch number, anywhere
        {false, {2025, 3, 1}, {2025, 3, 31}, "blu", {"P00021"}},      // the colour
        {false, {2025, 3, 1}, {2025, 3, 31}, "  ", {"P00020", "P00021"}},
        {false, {2025, 3, 1}, {2025, 3, 31}, "%", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // The filter is passed on untrimmed, so the case of two blanks tests that the loader
        // itself treats blanks as no filter.
        const ReportGrid g =
            RunReportNow(c.sale ? LoadStyleSizeSale : LoadStyleSizePurchase,
                         period(c.from, c.upto, QString::fromLatin1(c.filter)), db);
        EXPECT_EQ(firstColumn(g, 1), c.bills);
        EXPECT_EQ(g.text(g.rowCount() - 1, 3), "Total");
    }
    // With no lines the closing row still shows figures: quantity "0" and amount "0.00", not empty
    // cells.
    const ReportGrid none =
        RunReportNow(LoadStyleSizeSale, period({2025, 3, 31}, {2025, 3, 1}), db);
    EXPECT_EQ(none.text(none.rowCount() - 1, 11), "0");
    EXPECT_EQ(none.text(none.rowCount() - 1, 13), "0.00");
}

TEST_F(StyleSizeReports, StockOfEveryBatchByTheStockRuleAndItsBrand) {
    // B02 shows its own brand ZODIAC although its item is RAYMOND's. The values are 10 x 450 =
    // 4500 and 5 x 420 = 2100.
    const ReportGrid g = RunReportNow(LoadStyleSizeStock, march(), db);
    EXPECT_EQ(g.colCount(), 14);
    EXPECT_EQ(
        rowsOf(g, 13),
        (QStringList{"SHT001|COTTON "
                     "SHIRT|GARMENTS|RAYMOND|ST-11|7000001|RED|M|10|4500.00|01/2025|12/2027|B01",
                     "SHT001|COTTON SHIRT|GARMENTS|ZODIAC|B02|7000002|BLUE|L|5|2100.00|||B02",
                     "||||||||||||", "||Total||||||15|6600.00|||"}));

    // The company choice and the typed filter treat brands differently: choosing "raymond" also
    // finds B02 through its item, while typing "RAY" finds just B01, whose shown brand begins with
    // it. The two conditions are combined: "ST-1" alone gives B01 and ZODIAC alone gives B02, so
    // together they give nothing.
    const struct {
        const char *filter, *company;
        QStringList batches;
    } cases[] = {
        {"", "ZODIAC", {"B02"}},
        {"", "zodiac", {"B02"}},
        {"", "raymond", {"B01", "B02"}},  // B02's item is RAYMOND's
        {"", "LEE", {}},
        {"ST-1", "", {"B01"}},          // style, anywhere
        {"000002", "", {"B02"}},        // barcode, anywhere
        {"shirt", "", {"B01", "B02"}},  // item name, anywhere
        {"849", "", {"B02"}},           // MRP 849.5 begins with it
        {"799", "", {"B01"}},
        {"799.0", "", {}},     // the MRP as a plain number
        {"RAY", "", {"B01"}},  // brand, at its start
        {"AYM", "", {}},
        {"ST-1", "ZODIAC", {}},
        {"   ", "", {"B01", "B02"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + "/" + c.company);
        const ReportGrid s =
            RunReportNow(LoadStyleSizeStock,
                         march(QString::fromLatin1(c.filter), QString::fromLatin1(c.company)), db);
        EXPECT_EQ(firstColumn(s, 13), c.batches);
    }
}

TEST_F(StyleSizeReports, OneStatementPerShowWhateverTheLines) {
    auto statements = [&] {
        int n = 0;
        // Counting is limited to statements that begin with SELECT. The lambda refers to the local
        // n, so the observer has to be cleared before this function returns.
        Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (sql.startsWith(QLatin1String("SELECT"))) ++n;
        });
        RunReportNow(LoadStyleSizeSale, march(), db);
        RunReportNow(LoadStyleSizePurchase, march(), db);
        RunReportNow(LoadStyleSizeStock, march(), db);
        Db::setStatementObserver(nullptr);
        return n;
    };
    const int few = statements();
    // Bill numbers are padded to nine digits, S000000100 to S000000144, clear of the two bills
    // already there. Each line is dated inside March and belongs to B01, so a loader that fetched
    // the batch line by line would run 45 more statements.
    for (int i = 0; i < 45; ++i) {
        const QString bill = QStringLiteral("S%1").arg(100 + i, 9, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, ICode, Bhno, Qnty, "
                               "COUNTERNO) VALUES ('S', ?, 'A', ?, 'SHT001', 'B01', 0.1, 'B')"),
                {bill, SqlDateParam(QDate(2025, 3, 20))});
        db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate) VALUES (?, 'A', ?)"),
                {bill, SqlDateParam(QDate(2025, 3, 20))});
    }
    EXPECT_EQ(statements(), few);
    // One statement for each of the three lists.
    EXPECT_EQ(few, 3);
}

// Builds an expected print line from ten fields whose widths add up to 130. leftJustified pads but
// does not cut, so longer text moves the rest to the right, and value() gives an empty field where
// the list is short, as in the total line with nine cells.
QString printLine(const QStringList& cells) {
    const int widths[] = {10, 12, 26, 10, 12, 12, 12, 12, 12, 12};
    QString line;
    for (int i = 0; i < 10; ++i) line += cells.value(i).leftJustified(widths[i]);
    return line;
}

TEST_F(StyleSizeReports, PurchasePrintIs130WideUnderRulesOf77) {
    // The expected lines have no indent, so the global margin is set to zero before printing.
    gLeftMargin = 0;
    const ReportGrid g = RunReportNow(LoadStyleSizePurchase, march(), db);
    WriteGridReport(g, StyleSizeTextLayout(StyleSizeList::Purchase));
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(dev.readAll()).split(QStringLiteral("\r\n"));
    const QString rule(77, u'=');
    const auto sp = [](int n) { return QString(n, u' '); };
    // Headings are centred on the 77 of the rule, with the same whole number of blanks on both
    // sides. The 19 letters of the name get 29 + 29 and fill 77; the address has 10, gets 33 + 33
    // and ends at 76. The last empty string stands for the line end that closes the file.
    const QStringList expected = {sp(29) + "SHREE GANESH STORES" + sp(29),
                                  sp(33) + "14 MG ROAD" + sp(33),
                                  sp(29) + "Item Wise Purchase" + sp(29),
                                  "",
                                  rule,
                                  printLine({"BillNo", "Date", "ICODE", "IName", "BarCode",
                                             "Batch/Style", "Colour", "Size", "Qty", "Rate"}),
                                  rule,
                                  printLine({"P00020", "02-Mar-2025", "SHT001", "COTTON SHIRT",
                                             "7000001", "ST-11", "RED", "M", "10", "450.00"}),
                                  printLine({"P00021", "05-Mar-2025", "SHT001", "COTTON SHIRT",
                                             "7000002", "B02", "BLUE", "L", "5", "420.00"}),
                                  QString(130, u' '),
                                  rule,
                                  printLine({"", "", "Total", "", "", "", "", "", "15"}),
                                  rule,
                                  ""};
    // 130 wide; a name longer than its field pushes the line on.
    EXPECT_EQ(expected[5].size(), 130);
    EXPECT_EQ(expected[7].size(), 132);
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(StyleSizePrintTitle(StyleSizeList::Sale), "Item Wise Sale");
    EXPECT_EQ(StyleSizePrintTitle(StyleSizeList::Stock), "Style / Size / Colour Wise Reports");
}

TEST_F(StyleSizeReports, StagedRowsHoldTheEmptyRowBeforeTheClosingRow) {
    // The folder is set before the temporary connection is opened, so that the staging store
    // belongs to this test's installation.
    gAppFolder = inst.folder();
    OpenTempConnection();
    const Db staging = StagingConnection();
    const ReportCriteria c = march(QStringLiteral("COT"));
    const ReportGrid g = RunReportNow(LoadStyleSizeStock, c, db);
    StageGridRows(staging, g, StyleSizeStageSpec(StyleSizeList::Stock, c));
    // Sorting by rowid returns the rows in the order they were staged, which the checks by index
    // depend on. COL1, COL4, COL9 and COL10 hold the grid columns of the same number, while COL11
    // holds the report title instead of the grid's eleventh column.
    const QList<QVariantList> rows = staging.rows(QStringLiteral(
        "SELECT COL1, COL4, COL9, COL10, COL11, ACCOUNT, DATEPERIOD FROM TEMPREP ORDER BY rowid"));
    // The rows are already copied out, so the connection is closed before the ASSERT below, which
    // would leave the test on failure with it still open.
    gTempConn.close();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].value(1).toString(), "RAYMOND");
    EXPECT_EQ(rows[0].value(2).toString(), "10");
    EXPECT_EQ(rows[0].value(3).toString(), "4500.00");
    EXPECT_EQ(rows[0].value(4).toString(), "Style / Size / Colour Wise Reports");
    EXPECT_EQ(rows[0].value(5).toString(), "Product :COT");
    EXPECT_EQ(rows[0].value(6).toString(), "( 01/03/2025 To 31/03/2025 )");
    EXPECT_EQ(rows[2].value(0).toString(), "");  // the empty row
    EXPECT_EQ(rows[2].value(4).toString(), "Style / Size / Colour Wise Reports");
    EXPECT_EQ(rows[3].value(4).toString(), "");  // the closing row
    // The last entry of the column list is a fixed text; std::get throws if it holds another kind.
    // The staged titles write "wise" in small letters, unlike the printed "Item Wise Sale", so the
    // two cannot share one string.
    EXPECT_EQ(std::get<QString>(StyleSizeStageSpec(StyleSizeList::Sale, c).cols.last()),
              "Item wise Sale");
    EXPECT_EQ(std::get<QString>(StyleSizeStageSpec(StyleSizeList::Purchase, c).cols.last()),
              "Item wise Purchase");
}

}  // namespace
