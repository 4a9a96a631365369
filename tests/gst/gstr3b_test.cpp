// The GSTR-3B summary and section grid over the April fixture: every row's
// cells, the styles, returns netted, lines of unknown codes, freight.
#include "gst/gstr3b.h"

#include <atomic>

#include "db/dialect.h"
#include "gst_april_fixture.h"

namespace {

// Columns 1 to 7 of rows 1 to 24 (9 for the section grid).
QList<QStringList> gstr3bTexts(const ReportGrid& g, int lastCol) {
    // Column 0 is left out, so cell i of a row here is grid column i + 1, while the list index
    // stays the grid row. With lastCol 7 each row has seven cells.
    QList<QStringList> out;
    for (int r = 0; r < g.rowCount(); ++r) {
        QStringList row;
        for (int c = 1; c <= lastCol; ++c) row << g.text(r, c);
        out << row;
    }
    return out;
}

// Puts the row number before each row, so a failed comparison of the whole grid can be matched to
// the row that differs.
std::string gstr3bShow(const QList<QStringList>& rows) {
    QStringList lines;
    for (int r = 0; r < rows.size(); ++r) lines << QString::number(r) + ": " + rows[r].join(" | ");
    return lines.join('\n').toStdString();
}

const QStringList kGstr3bTitles{"Nature of Supplies",   "Total Taxable value",
                                "Integrated Tax(IGST)", "Central Tax (CGST)",
                                "State / UT Tax(SGST)", "CESS",
                                "Total Tax Amount"};
// Seven blanks for columns 1 to 7. The count has to match the width gstr3bTexts reads, or the
// lists differ even where every cell is blank.
const QStringList kGstr3bEmpty{"", "", "", "", "", "", ""};

// The label fills column 1, so values must hold exactly six strings, for columns 2 to 7.
QStringList gstr3bRow(const char* label, const QStringList& values) {
    return QStringList{label} + values;
}

// The April summary, every row.
QList<QStringList> gstr3bApril() {
    // Local sales leave IGST blank and inter-state sales leave CGST and SGST blank, which is not
    // the same as "0.00". The last column drops trailing zeros: 13063.88 + 13063.88 shows as
    // 26127.76, but 12740.00 as 12740.
    const QStringList outLocal{"519995.24", "", "13063.88", "13063.88", "0", "26127.76"};
    const QStringList outInter{"252000.00", "12740.00", "", "", "0", "12740"};
    // 519995.24 + 252000.00 = 771995.24, and 26127.76 + 12740 = 38867.76. The 300.00 of row 9 is
    // not part of this total.
    const QStringList outTotal{"771995.24", "12740.00", "13063.88", "13063.88", "0", "38867.76"};
    // Unlike the sales side, the purchase rows show "0.00" for the tax that does not apply, so the
    // two sides need separate expectations when the period is empty.
    const QStringList inLocal{"900.00", "0.00", "54.00", "54.00", "0", "108"};
    const QStringList inInter{"1000.00", "120.00", "0.00", "0.00", "0", "120"};
    // 900.00 + 1000.00 = 1900.00 with tax 108 + 120 = 228. The 50.00 of row 20 stays outside, as
    // on the sales side.
    const QStringList inTotal{"1900.00", "120.00", "54.00", "54.00", "0", "228"};
    // The position in this list is the grid row, and the other tests index into it by number: 5 to
    // 11 are the sales rows, 16 to 22 the purchase rows. Adding or removing an entry shifts every
    // later index they use.
    return {
        kGstr3bEmpty,
        gstr3bRow("Details of Outward Supplies and inward supplies liable to reverse charge",
                  {"", "", "", "", "", ""}),
        kGstr3bEmpty,
        gstr3bRow("Outword Supplies", {"", "", "", "", "", ""}),
        kGstr3bTitles,
        gstr3bRow("(a) Local Sales", outLocal),
        gstr3bRow("(b) Taxable", outLocal),
        gstr3bRow("(c) Inter State Sales", outInter),
        gstr3bRow("(d) Taxable", outInter),
        gstr3bRow("(e) Outward taxable supplies (zero rated)",
                  {"300.00", "0.00", "0.00", "0.00", "0", ""}),
        gstr3bRow("Total Outword Supplies", outTotal),
        gstr3bRow("Total Liability", outTotal),
        kGstr3bEmpty,
        kGstr3bEmpty,
        gstr3bRow("Inword Supplies", {"", "", "", "", "", ""}),
        kGstr3bTitles,
        gstr3bRow("(a) Local Purchases", inLocal),
        gstr3bRow("(b) Taxable", inLocal),
        gstr3bRow("(c) Inter State Purchases", inInter),
        gstr3bRow("(d) Taxable", inInter),
        gstr3bRow("(e) Inward taxable supplies (zero rated)",
                  {"50.00", "0.00", "0.00", "0.00", "0", ""}),
        gstr3bRow("Total Inword Supplies", inTotal),
        gstr3bRow("Total Input Tax Credit", inTotal),
        kGstr3bEmpty,
        kGstr3bEmpty,
    };
}

// Runs the two fill functions through RunReportNow on the fixture's database. The criteria are
// passed empty and ignored by the lambdas, which take the period from the captured arguments
// instead.
struct Gstr3bFixture : GstAprilFixture {
    ReportGrid summary(const QDate& from, const QDate& upto) {
        return RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                return gst::FillGstr3bSummary(read, from, upto);
            },
            {}, db);
    }
    ReportGrid summary() { return summary(aprilFrom(), aprilUpto()); }
    ReportGrid month(int year, int m) {
        return RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                return gst::FillGstr3bMonthGrid(read, year, m);
            },
            {}, db);
    }
    // A saved line with its figures as given (Null where QVariant()).
    void rawLine(const char* kind, const char* billno, const char* sr, const QDate& day,
                 const char* tax, double taxable, const QVariant& igst, const QVariant& cgst,
                 const QVariant& sgst) {
        // Writes the line straight into Sld, with no calculation, so a test can store combinations
        // such as tax under an unknown code or Null amounts. Customer, item and counter are fixed.
        // No bill header is written: a test that uses a new bill number has to call header() as
        // well.
        db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, Vdate, Acno, ICode, Tax, "
                               "TaxValue, IGSTAMT, CGSTAMT, SGSTAMT, COUNTERNO) "
                               "VALUES (?, ?, ?, ?, 'C01', 'I1', ?, ?, ?, ?, ?, 'B')"),
                {QLatin1String(kind), QLatin1String(billno), QLatin1String(sr), SqlDateParam(day),
                 QLatin1String(tax), taxable, igst, cgst, sgst});
    }
};

using Gstr3bSummary = Gstr3bFixture;

TEST_F(Gstr3bSummary, AprilRowByRow) {
    // Checks the size first with ASSERT, because the later cell reads would make no sense on a
    // grid of another shape.
    const ReportGrid g = summary();
    ASSERT_EQ(g.rowCount(), 25);
    ASSERT_EQ(g.colCount(), 10);
    EXPECT_EQ(gstr3bTexts(g, 7), gstr3bApril()) << gstr3bShow(gstr3bTexts(g, 7));
    EXPECT_EQ(g.column(1).width, 7000);
    EXPECT_EQ(g.column(1).align, CellAlign::Left);
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(g.column(c).width, 2000) << c;
    EXPECT_EQ(g.column(7).width, 2500);
    // gstr3bTexts does not read column 0 or the columns after 7, so one filled row is sampled to
    // show that nothing spills into them.
    for (int c : {0, 8, 9}) EXPECT_EQ(g.text(5, c), "") << c;
}

TEST_F(Gstr3bSummary, Styles) {
    const ReportGrid g = summary();
    const CellColour blue{50, 100, 255}, yellow{255, 255, 100}, cyan{50, 255, 255};
    // One expectation for a run of cells on a row, both end columns included. Size 0 and an empty
    // back are what a cell without its own font size or fill must report.
    struct Want {
        int row, fromCol, toCol;
        bool bold, italic;
        double size;
        std::optional<CellColour> back;
    };
    // Rows 3 and 14 are split because only their label cell has the large bold italic font, while
    // the rest of the bar is just blue. In rows 5, 7, 16 and 18 the yellow likewise stops at the
    // label. Rows not listed, such as 8 and 12, are not checked here.
    const Want wants[] = {
        {1, 0, 9, false, false, 0, blue},   {3, 0, 0, false, false, 0, blue},
        {3, 1, 1, true, true, 13, blue},    {3, 2, 9, false, false, 0, blue},
        {14, 1, 1, true, true, 13, blue},   {14, 2, 9, false, false, 0, blue},
        {4, 0, 9, true, false, 0, blue},    {15, 0, 9, true, false, 0, blue},
        {5, 1, 1, true, true, 11, yellow},  {7, 1, 1, true, true, 11, yellow},
        {16, 1, 1, true, true, 11, yellow}, {18, 1, 1, true, true, 11, yellow},
        {5, 2, 9, false, false, 0, {}},     {6, 0, 9, false, false, 0, {}},
        {9, 0, 9, false, false, 0, {}},     {10, 0, 9, false, false, 0, {}},
        {11, 0, 9, true, true, 10, cyan},   {22, 0, 9, true, true, 10, cyan},
        {21, 0, 9, false, false, 0, {}},    {23, 0, 9, false, false, 0, {}},
    };
    for (const Want& w : wants)
        for (int c = w.fromCol; c <= w.toCol; ++c) {
            // The same four checks run for every cell, so the trace is what tells which cell
            // failed.
            SCOPED_TRACE(testing::Message() << "row " << w.row << " column " << c);
            const ReportCell& cell = g.cell(w.row, c);
            EXPECT_EQ(cell.bold, w.bold);
            EXPECT_EQ(cell.italic, w.italic);
            EXPECT_EQ(cell.fontSize, w.size);
            EXPECT_EQ(cell.back, w.back);
        }
}

TEST_F(Gstr3bSummary, AnEmptyPeriodKeepsItsRowsWithZeros) {
    // Two ways to match no bill: a month outside the fixture's data, and April with its ends
    // swapped. The reversed range must give the same zero rows, not an error or a shorter grid.
    for (const auto& [from, upto] :
         {std::pair{QDate(2025, 1, 1), QDate(2025, 1, 31)}, std::pair{aprilUpto(), aprilFrom()}}) {
        const ReportGrid g = summary(from, upto);
        // Starting from the April rows keeps the headings, column titles and blank rows in the
        // comparison. Only the rows that hold figures are replaced below.
        QList<QStringList> want = gstr3bApril();
        // The IGST cell stays blank even without sales, so a blank marks a tax that does not
        // belong to the row, not a zero amount.
        const QStringList local{"0.00", "", "0.00", "0.00", "0", "0"};
        const QStringList inter{"0.00", "0.00", "", "", "0", "0"};
        const QStringList zero{"0.00", "0.00", "0.00", "0.00", "0", "0"};
        // The zero rated rows 9 and 20 leave the last column blank in every period, which sets
        // them apart from the zero rows above.
        const QStringList other{"0.00", "0.00", "0.00", "0.00", "0", ""};
        for (int r : {5, 6}) want[r] = gstr3bRow("", local);
        for (int r : {7, 8}) want[r] = gstr3bRow("", inter);
        // The purchase rows 16 to 19 take the full zeros, not the blanks of rows 5 to 8.
        for (int r : {10, 11, 16, 17, 18, 19, 21, 22}) want[r] = gstr3bRow("", zero);
        for (int r : {9, 20}) want[r] = gstr3bRow("", other);
        const QList<QStringList> april = gstr3bApril();
        // The rows above were built with an empty label, and this puts the real labels back in
        // column 1.
        for (int r : {5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22}) want[r][0] = april[r][0];
        EXPECT_EQ(gstr3bTexts(g, 7), want) << gstr3bShow(gstr3bTexts(g, 7));
        // A sample of the styles: they must not depend on there being any figures.
        EXPECT_TRUE(g.cell(11, 1).bold && g.cell(5, 1).italic);
    }
}

// A change to the books and the rows of the summary it changes.
struct Gstr3bEdge {
    // Also becomes the test's name, so it may hold only letters, digits and underscores, and must
    // be unique among the edges.
    const char* what;
    // Runs on top of the April books, before the summary is filled.
    std::function<void(Gstr3bFixture&)> apply;
    // Each value holds six strings. Rows left out are expected to stay as in April. For 5, 7, 10,
    // 16, 18 and 21 the row below is filled in by the test, so it is not listed.
    QMap<int, QStringList> rows;  // columns 2 to 7, by row
};

struct Gstr3bSummaryEdge : Gstr3bFixture, testing::WithParamInterface<Gstr3bEdge> {};

TEST_P(Gstr3bSummaryEdge, Rows) {
    GetParam().apply(*this);
    const QList<QStringList> got = gstr3bTexts(summary(), 7);
    QList<QStringList> want = gstr3bApril();
    const QMap<int, QStringList>& rows = GetParam().rows;
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        // Keeps the April label and swaps only the figures.
        want[it.key()] = QStringList{want[it.key()][0]} + it.value();
        // "(b)", "(d)" and the repeated total follow their row.
        if (it.key() == 5 || it.key() == 7 || it.key() == 10 || it.key() == 16 || it.key() == 18 ||
            it.key() == 21)
            want[it.key() + 1] = QStringList{want[it.key() + 1][0]} + it.value();
    }
    // Compares the whole grid, so a change that leaks into a row the edge does not name fails too.
    EXPECT_EQ(got, want) << gstr3bShow(got);
}

const Gstr3bEdge kGstr3bEdges[] = {
    // Every counted sale line in exactly one of rows 5, 7 and 9.
    {"UnknownCodesAndNullIgstCountOnce",
     [](Gstr3bFixture& f) {
         // The unknown code goes to row 9: 300.00 + 100 = 400.00. Its 2.50 of CGST and SGST shows
         // there but enters neither the total row nor the last column.
         f.rawLine("S", "S000000005", "S", f.april(20), "OLD5", 100, 0, 2.5, 2.5);
         // With IGST Null the line still counts as local: row 5 grows by 100 + 10 to 520105.24,
         // and CGST by 6 to 13069.88.
         f.rawLine("S", "S000000005", "S", f.april(20), "S12%", 100, QVariant(), 6, 6);
         // With all three taxes Null the line must still add its 10 of taxable value, and the
         // Nulls must not blank the sums.
         f.rawLine("S", "S000000005", "S", f.april(20), "S12%", 10, QVariant(), QVariant(),
                   QVariant());
     },
     {{5, {"520105.24", "", "13069.88", "13069.88", "0", "26139.76"}},
      {9, {"400.00", "0.00", "2.50", "2.50", "0", ""}},
      {10, {"772105.24", "12740.00", "13069.88", "13069.88", "0", "38879.76"}}}},
    {"ACreditNoteAcrossTheStateNetsTheInterStateRow",
     [](Gstr3bFixture& f) {
         f.header("SalR", "L0000002", "L", f.april(23), "R02", 1120);
         // Stored with positive figures and subtracted by the summary: 252000.00 - 1000 =
         // 251000.00 and 12740.00 - 120 = 12620.00. The local row does not move.
         f.rawLine("L", "L0000002", "L", f.april(23), "S12%", 1000, 120, 0, 0);
     },
     {{7, {"251000.00", "12620.00", "", "", "0", "12620"}},
      {10, {"770995.24", "12620.00", "13063.88", "13063.88", "0", "38747.76"}}}},
    // The debit note's own IGST places its lines.
    {"ADebitNoteWithIgstNetsTheInterStatePurchases",
     [](Gstr3bFixture& f) {
         f.header("Purr", "R00002", "R", f.april(10), "R02", 224);
         // The IGST is set on the header apart from the line, because the header's amount decides
         // the row. The line then nets 1000.00 - 200 = 800.00 and 120.00 - 24 = 96.00.
         f.db.exec(QStringLiteral("UPDATE Purr SET IGSTAMT = 24 WHERE Billno = 'R00002'"));
         f.rawLine("R", "R00002", "R", f.april(10), "P12%", 200, 24, 0, 0);
     },
     {{18, {"800.00", "96.00", "0.00", "0.00", "0", "96"}},
      {21, {"1700.00", "96.00", "54.00", "54.00", "0", "204"}}}},
    // A bill with IGST takes all its taxed lines, whatever each line holds;
    // the inter-state row's CGST stays out of the totals.
    {"APurchaseBillWithIgstTakesAllItsLines",
     [](Gstr3bFixture& f) {
         // This line has CGST and SGST but no IGST, yet follows its bill to row 18: 1000.00 + 500
         // = 1500.00. Its 30.00 shows in that row, while row 21 keeps 54.00 and the last column
         // counts IGST alone, 120.
         f.rawLine("P", "P00003", "P", f.april(8), "P12%", 500, 0, 30, 30);
         // An unknown code goes to row 20 even on a bill with IGST: 50.00 + 40 = 90.00, outside
         // the total.
         f.rawLine("P", "P00003", "P", f.april(8), "NOPE", 40, 0, 0, 0);
     },
     {{18, {"1500.00", "120.00", "30.00", "30.00", "0", "120"}},
      {20, {"90.00", "0.00", "0.00", "0.00", "0", ""}},
      {21, {"2400.00", "120.00", "54.00", "54.00", "0", "228"}}}},
    // By the supplier's date: the March bill in April, the April one out.
    {"PurchasesByTheSupplierBillDate",
     [](Gstr3bFixture& f) {
         // Brings this bill's 700.00 and its 42.00 each of CGST and SGST into April: 900.00 +
         // 700.00 = 1600.00 and 54.00 + 42.00 = 96.00.
         f.db.exec(QStringLiteral("UPDATE Pur SET PDate = ? WHERE Billno = 'P00002'"),
                   {SqlDateParam(f.april(30))});
         // Moves the only inter-state purchase to May, which empties row 18.
         f.db.exec(QStringLiteral("UPDATE Pur SET PDate = ? WHERE Billno = 'P00003'"),
                   {SqlDateParam(QDate(2024, 5, 1))});
     },
     {{16, {"1600.00", "0.00", "96.00", "96.00", "0", "192"}},
      {18, {"0.00", "0.00", "0.00", "0.00", "0", "0"}},
      {21, {"1600.00", "0.00", "96.00", "96.00", "0", "192"}}}},
};

INSTANTIATE_TEST_SUITE_P(Books, Gstr3bSummaryEdge, testing::ValuesIn(kGstr3bEdges),
                         [](const testing::TestParamInfo<Gstr3bEdge>& i) {
                             // Names each case after its edge, so a failure shows the edge and not
                             // just an index.
                             return std::string(i.param.what);
                         });

// One grouped statement per side, whatever the number of bills.
TEST_F(Gstr3bSummary, StatementsDoNotGrowWithTheBills) {
    // Counts the statements sent while both reports run once. The observer is global and refers to
    // the local n, so it has to be removed before the lambda returns.
    auto statements = [this] {
        std::atomic<int> n{0};
        Db::setStatementObserver([&](const QString&, const QVariantList&) { ++n; });
        summary();
        month(2024, 4);
        Db::setStatementObserver(nullptr);
        return n.load();
    };
    // Taken on the plain April books, as the baseline for the same two reports after forty more
    // bills.
    const int before = statements();
    for (int i = 0; i < 40; ++i) {
        // Pads to nine digits, from S000000100 to S000000139, which keeps clear of the low numbers
        // of the fixture's own bills.
        const QByteArray no = QStringLiteral("S%1").arg(100 + i, 9, 10, QChar(u'0')).toLatin1();
        // Odd bills are local with 6 + 6 and even ones inter-state with 12, all within days 1 to
        // 28 of the month, so both kinds of row get more bills to group.
        saleBill(no.constData(), 1 + i % 28, i % 2 ? "R01" : "R02", 112,
                 {{"I1", "PCS", 1, "S12%", 100, i % 2 ? 0.0 : 12.0, i % 2 ? 6.0 : 0.0,
                   i % 2 ? 6.0 : 0.0}});
    }
    EXPECT_EQ(statements(), before);
}

// --- The section grid ---------------------------------------------------------

struct Gstr3bMonthText {
    int row;
    // Cell 0 is grid column 1. A row may list fewer cells than the grid has, and the remaining
    // ones are expected blank.
    QStringList cells;  // columns 1..
};

// The texts are compared exactly, including their spelling, leading and trailing spaces. Rows
// missing here, such as 0, 2, 10 and 49, must be blank.
const Gstr3bMonthText kGstr3bMonthTexts[] = {
    {1, {"3.1 Details of Outward Supplies and inward supplies liable to reverse charge"}},
    {3,
     {"Nature of Supplies", "Total Taxable value", "Integrated Tax(IGST)", "Central Tax (CGST)",
      "State / UT Tax(SGST)", "CESS"}},
    {4, {"( a) Outward taxable supplies (other than zero rated, nil rated and exempted)"}},
    {5, {"( b) Outward taxable supplies (zero rated)"}},
    {6, {"( c) Other outward supplies, (Nil rated, exempted)"}},
    {7, {"( d) Inward supplies (liable to reverse charge)"}},
    {8, {"( e) Non GST outward supplies"}},
    {9,
     {"3.2 Of the supplies shown in 3.1 (a) above, details of inter-State supplies made to "
      "unregistered persons,"}},
    {11, {"", "Place of Supply (State/UT)", "Total Taxable Value", "Amount of Integrated Tax"}},
    {12, {"Place of Supply (State/UT)"}},
    {13, {"Supplies made to Composition Taxable Persons"}},
    {14, {"Supplies made to UIN Holders)"}},
    {15, {"Eligible ITC"}},
    {17, {"Details", "Integrated Tax", "Central Tax", "State/ UT Tax ", "Cess"}},
    {18, {"(A) ITC Available (whether in full or part)"}},
    {19, {"(1) Import of goods"}},
    {20, {"(2) Import of services"}},
    {21, {"(3) Inward supplies liable to reverse charge (other"}},
    {22, {"Than 1 & 2 above)"}},
    {23, {"(4) Inward supplies from ISD"}},
    {24, {"(5) All other ITC"}},
    {25, {"(B) ITC Reversed"}},
    {26, {"(1) As per rules 42 & 43 of CGST Rules"}},
    {27, {"(2) Others"}},
    {28, {"(C) Net ITC Available (A) – (B)"}},
    {29, {"(D) Ineligible ITC"}},
    {30, {"(1) As per section 17(5)"}},
    {31, {"(2) Others"}},
    {32, {"Values of exempt, nil-rated and non-GST inward supplies"}},
    {34, {"Nature of supplies", "Inter-State supplies", " Intra-State supplies"}},
    {35, {"From a supplier under composition scheme, Exempt and Nil rated supplyt  "}},
    {36, {"Non GST supply  "}},
    {37, {"Payment of Tax"}},
    {39,
     {"Description", "Tax payable ", "Integrated Tax  ", "Central Tax ", "State/UT tax    ",
      "Tax Paid TDS/TCS    ", "Tax/Cess paid in cash", "Interest", "Late Fee"}},
    {40, {"Integrated Tax"}},
    {41, {"Central Tax"}},
    {42, {"State/UT Tax"}},
    {43, {"Cess"}},
    {44, {"TDS/TCS Credit"}},
    {46, {"Details", "Integrated Tax", "Central Tax ", "State/UT tax    "}},
    {47, {"TDS"}},
    {48, {"TSC"}},
};

// Every text of the grid: the form's, and the value rows as given.
QList<QStringList> gstr3bMonthWant(const QStringList& row4, const QStringList& row5,
                                   const QStringList& row6) {
    // Fifty rows of nine empty strings, for grid columns 1 to 9, so any text the form should not
    // have shows up as a difference.
    QList<QStringList> want(50, QStringList(9));
    for (const Gstr3bMonthText& t : kGstr3bMonthTexts)
        for (int c = 0; c < t.cells.size(); ++c) want[t.row][c] = t.cells[c];
    // The values start at index 1, after the label. Five of them fill grid columns 2 to 6.
    for (const auto& [row, values] : {std::pair{4, row4}, std::pair{5, row5}, std::pair{6, row6}})
        for (int c = 0; c < values.size(); ++c) want[row][1 + c] = values[c];
    return want;
}

// Taxable value, the three taxes and CESS. This grid has no total tax column, so there is one
// value fewer than in the summary.
const QStringList kGstr3bMonthZero{"0.00", "0.00", "0.00", "0.00", "0"};

using Gstr3bMonthGrid = Gstr3bFixture;

TEST_F(Gstr3bMonthGrid, AprilTextByTextWithItsStyles) {
    const ReportGrid g = month(2024, 4);
    ASSERT_EQ(g.rowCount(), 50);
    ASSERT_EQ(g.colCount(), 10);
    // Row 4 carries the same figures as the summary's total of outward supplies. The 300.00 that
    // the summary shows in its zero rated row appears here in row 6, and row 5 stays at zero.
    const QList<QStringList> want =
        gstr3bMonthWant({"771995.24", "12740.00", "13063.88", "13063.88", "0"}, kGstr3bMonthZero,
                        {"300.00", "0.00", "0.00", "0.00", "0"});
    EXPECT_EQ(gstr3bTexts(g, 9), want) << gstr3bShow(gstr3bTexts(g, 9));
    EXPECT_EQ(
        g.text(35, 1).toUtf8(),
        QByteArray("From a supplier under composition scheme, Exempt and Nil rated supplyt  "));
    // Spells out the UTF-8 bytes of the dash, so a plain hyphen or a wrongly converted source file
    // cannot pass.
    EXPECT_EQ(g.text(28, 1).toUtf8(), QByteArray("(C) Net ITC Available (A) \xE2\x80\x93 (B)"));
    EXPECT_EQ(g.column(1).width, 9000);
    EXPECT_EQ(g.column(1).align, CellAlign::Left);
    for (int c = 2; c <= 5; ++c) EXPECT_EQ(g.column(c).width, 2000) << c;

    const CellColour blue{50, 100, 255};
    // Both lists are rows with a blue fill, but only the second is bold.
    const QList<int> titles{1, 9, 15, 32, 37, 44}, boldTitles{3, 11, 17, 34, 39, 46};
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c <= 9; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            const bool title = titles.contains(r) || boldTitles.contains(r);
            // Goes over every cell, column 0 included, so a fill must span the whole title row and
            // appear on no other row.
            EXPECT_EQ(g.cell(r, c).back, title ? std::optional(blue) : std::nullopt);
            EXPECT_EQ(g.cell(r, c).bold, boldTitles.contains(r));
        }
}

TEST_F(Gstr3bMonthGrid, NoChoiceOrAnEmptyMonthGivesZeros) {
    // A zero year or month stands for no choice made. The other two pairs each change one part of
    // April 2024, so both month and year must be taken into account.
    for (const auto& [year, m] :
         {std::pair{0, 4}, std::pair{2024, 0}, std::pair{2024, 5}, std::pair{2023, 4}}) {
        SCOPED_TRACE(testing::Message() << year << "-" << m);
        EXPECT_EQ(gstr3bTexts(month(year, m), 9),
                  gstr3bMonthWant(kGstr3bMonthZero, kGstr3bMonthZero, kGstr3bMonthZero));
    }
}

// A code without a Tax row is no taxable supply: it goes with the nil-rated.
TEST_F(Gstr3bMonthGrid, UnknownCodesWithTheNilRated) {
    // Only row 6 may move: 300.00 + 100 = 400.00, and its CGST from 0.00 to 2.50.
    rawLine("S", "S000000005", "S", april(20), "OLD5", 100, 0, 2.5, 2.5);
    const ReportGrid g = month(2024, 4);
    // Index 4 is the grid row. The three blanks at the end are columns 7 to 9, which this row does
    // not use.
    EXPECT_EQ(gstr3bTexts(g, 9)[4],
              (QStringList{"( a) Outward taxable supplies (other than zero "
                           "rated, nil rated and exempted)",
                           "771995.24", "12740.00", "13063.88", "13063.88", "0", "", "", ""}));
    EXPECT_EQ(g.text(5, 2), "0.00");
    EXPECT_EQ(g.text(6, 2), "400.00");
    EXPECT_EQ(g.text(6, 4), "2.50");
}

struct Gstr3bFreight : Gstr3bFixture {
    // Adds the given columns to Sale, so a test can choose which of them exist. Fright holds an
    // amount and gets the engine's float type; the others are text.
    void addFreightColumns(std::initializer_list<const char*> columns) {
        const Engine e = db.engine();
        for (const char* c : columns)
            db.execDdl(QStringLiteral("ALTER TABLE Sale ADD COLUMN %1 %2")
                           .arg(QLatin1String(c), QLatin1String(c) == QLatin1String("Fright")
                                                      ? dialect::floatType(e)
                                                      : dialect::textType(e)));
    }
    // Sets all three columns on an existing bill, so they must have been added first. An empty
    // QVariant stores Null.
    void freight(const char* billno, const QVariant& billType, const QVariant& ftax,
                 double amount) {
        db.exec(
            QStringLiteral("UPDATE Sale SET BILLTYPE = ?, FTAX = ?, Fright = ? WHERE Billno = ?"),
            {billType, ftax, amount, QLatin1String(billno)});
    }
};

TEST_F(Gstr3bFreight, TaxedFreightWithTheTaxableNilFreightWithTheNilRated) {
    addFreightColumns({"FTAX", "Fright", "BILLTYPE"});
    // Local freight at 18% splits into 9.00 CGST and 9.00 SGST: 13063.88 + 9.00 = 13072.88. The
    // lower case bill type counts as local too.
    freight("S000000001", QStringLiteral("local"), QStringLiteral("S18%"), 100);
    // Inter-state freight at 12% of 50 adds 6.00 of IGST: 12740.00 + 6.00 = 12746.00. With the 100
    // above, the taxable value becomes 771995.24 + 150 = 772145.24.
    freight("S000000002", QStringLiteral("Out of State"), QStringLiteral("S12%"), 50);
    // Freight with no tax code, at 0% or with an unknown code goes with the nil-rated: 300.00 + 20
    // + 30 + 5 = 355.00, with no tax.
    freight("S000000003", QVariant(), QVariant(), 20);
    freight("S000000004", QStringLiteral("Local"), QStringLiteral("S0%"), 30);
    freight("S000000005", QStringLiteral("Local"), QStringLiteral("ZZ"), 5);
    EXPECT_EQ(gstr3bTexts(month(2024, 4), 9),
              gstr3bMonthWant({"772145.24", "12746.00", "13072.88", "13072.88", "0"},
                              kGstr3bMonthZero, {"355.00", "0.00", "0.00", "0.00", "0"}));
    // Another month's bills keep their freight.
    EXPECT_EQ(gstr3bTexts(month(2024, 5), 9),
              gstr3bMonthWant(kGstr3bMonthZero, kGstr3bMonthZero, kGstr3bMonthZero));
}

// Without all three columns Sale keeps no freight the grid could read.
TEST_F(Gstr3bFreight, NoneWithoutTheBillType) {
    addFreightColumns({"FTAX", "Fright"});
    // Every bill gets taxable freight, so reading it without the bill type would raise row 4 above
    // its plain April figure.
    db.exec(QStringLiteral("UPDATE Sale SET FTAX = 'S18%', Fright = 100"));
    const ReportGrid g = month(2024, 4);
    EXPECT_EQ(g.text(4, 2), "771995.24");
    EXPECT_EQ(g.text(6, 2), "300.00");
}

}  // namespace
