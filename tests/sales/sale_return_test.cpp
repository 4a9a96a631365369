// The sale return's rules without a screen: numbering, lines that move stock
// at once, IRate, the totals, save, reading the credit-note refusals, delete,
// the sale reference look-up and workstations saving at once.

#include "billing/sale_finder.h"
#include "common/dates.h"
#include "common/grid_export.h"
#include "common/text_format.h"
#include "gst/gstr1_layout.h"
#include "gst/gstr1_workbook.h"
#include "printing/report_staging.h"
#include "printing/report_template.h"
#include "printing/text_document_frame.h"
#include "printing/text_documents.h"
#include "sale_return_fixture.h"
#include "schema/staging_file.h"
#include "workstations.h"

namespace {

struct SaleReturnRules : SaleReturnFixture {};

// Amounts are compared as two-decimal text, so binary fractions can't upset an equality check.
QString money(double v) { return FormatNumber(v, QStringLiteral("#0.00")); }

// The ledger rows of a return as "ACNO side amount", in the order written.
QStringList ledger(const Db& db, const QString& number) {
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT Acno, Vmode, DrAmt, CrAmt FROM LedTbl WHERE Billno = ? "
                                "AND Sts = 'X' ORDER BY id"),
                 {number})) {
        // Just the side named by Vmode is shown, so a debit row gives DrAmt and anything else
        // CrAmt.
        const bool debit = r[1].toString() == QLatin1String("D");
        out << QStringLiteral("%1 %2 %3")
                   .arg(r[0].toString(), r[1].toString(),
                        money(debit ? r[2].toDouble() : r[3].toDouble()));
    }
    return out;
}

// The day's one credit note in GSTR-1's cdnr sheet: its taxable value, central
// and state tax.
QStringList cdnrFigures(const Db& db, const QDate& day) {
    // The same day is given as start and end, so the workbook covers that day alone.
    const gst::Gstr1Workbook book =
        gst::BuildGstr1Workbook(db, day, day, QStringLiteral("27-Maharashtra"));
    const TypedSheet* cdnr = book.sheet("cdnr");
    // kGstr1TitleRow counts from 1: the titles are at index kGstr1TitleRow - 1 and the first note
    // at index kGstr1TitleRow, so this size means exactly one note. Otherwise a text comes back
    // that makes the caller's comparison fail readably.
    if (!cdnr || cdnr->rows.size() != gst::kGstr1TitleRow + 1)
        return {QStringLiteral("not one credit note")};
    const QList<SheetCell>& titles = cdnr->rows[gst::kGstr1TitleRow - 1];
    const QList<SheetCell>& row = cdnr->rows[gst::kGstr1TitleRow];
    QStringList shown;
    // Columns are found by title, so the figures come in the sheet's column order. Stopping at the
    // shorter of the two rows avoids reading past a row with fewer cells.
    for (qsizetype c = 0; c < titles.size() && c < row.size(); ++c)
        if (titles[c].text == "Taxable Value" || titles[c].text == "Central Tax Amount" ||
            titles[c].text == "State/UT Tax Amount")
            shown << money(row[c].number);
    return shown;
}

}  // namespace

TEST_F(SaleReturnRules, NumbersFollowTheSeriesWithSevenDigits) {
    EXPECT_EQ(SaleReturnSeries(gMainConn, "TILL-9"), "L") << "no ComputerSr row";
    EXPECT_EQ(NextSaleReturnNo(db, "L"), "L0000001");
    // A stored R0000009 makes the next number R0000010, so the digits are counted as a number.
    // "RT" still starts at 1, since the "R" rows belong to another series.
    db.exec("INSERT INTO SalR (Billno, SR) VALUES ('R0000009', 'R')");
    EXPECT_EQ(NextSaleReturnNo(db, "R"), "R0000010");
    EXPECT_EQ(NextSaleReturnNo(db, "RT"), "RT0000001");
}

TEST_F(SaleReturnRules, EachLineChangeMovesTheStockAtOnce) {
    auto e = entry();
    // B1 (5 in stock) returned 10.
    ASSERT_TRUE(addLine(*e, "A001", "10", "100", "B1").written);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 15);
    // The item's stock is the sum over its batches: B0 has 0 and B1 now 15.
    EXPECT_DOUBLE_EQ(itemQty("A001"), 15);
    const qint64 id = value("SELECT id FROM Sld WHERE Rec_Type = 'L'").toLongLong();
    // The answer is queued before the call, because remove() asks its question before it deletes.
    inst.prompts.answers = {Answer::Yes};
    ASSERT_TRUE(e->remove(id));
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to delete this entry ?");
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 5);
    EXPECT_DOUBLE_EQ(itemQty("A001"), 5);

    // Quantity and free goods add up in one line: stock + 7.
    ASSERT_TRUE(addLine(*e, "A001", "2", "100", "B1", "1").written);
    // Same item, batch and rate, so this merges into the line before: quantity 2 + 3 = 5 and free
    // 1 + 1 = 2. Seven pieces come in, but the total is 5 x 100 = 500, as free goods carry no
    // price.
    ASSERT_TRUE(addLine(*e, "A001", "3", "100", "B1", "1").written);
    // Goods that come back stand in STKIN.
    QList<QVariantList> rows = db.rows(
        "SELECT Qnty, Free, STKIN, Total, ACTYPE, LotNo, STYLE, STKOUT FROM Sld WHERE Rec_Type = "
        "'L'");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), 5);
    EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), 2);
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 7);
    EXPECT_DOUBLE_EQ(rows[0][7].toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows[0][3].toDouble(), 500);
    EXPECT_EQ(rows[0][4].toString(), "T-B1");
    EXPECT_EQ(rows[0][5].toString(), "7001");
    EXPECT_EQ(rows[0][6].toString(), "ST-B1");
    // The 5 in stock at the start plus the 7 returned.
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 12);

    // Another batch, a second line.
    ASSERT_TRUE(addLine(*e, "A001", "1", "100", "B0").written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'L'"), 2);
    EXPECT_DOUBLE_EQ(curQty("A001", "B0"), 1);

    // A Modify from B1 to B0 recomputes both batches.
    const qint64 b1 = value("SELECT id FROM Sld WHERE Bhno = 'B1'").toLongLong();
    // modify() takes the stored line back into the entry row, and the next add() writes to that
    // same row.
    ASSERT_TRUE(e->modify(b1));
    e->line.bhno = "B0";
    ASSERT_TRUE(e->add().written);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 5);
    // B0 gets the 7 pieces on top of its own 1, but the changed line isn't merged into the B0 line
    // that is already there: two lines remain.
    EXPECT_DOUBLE_EQ(curQty("A001", "B0"), 1 + 7);
    EXPECT_DOUBLE_EQ(itemQty("A001"), 13);
    // The row keeps its id, while the details copied from the batch now come from B0.
    EXPECT_EQ(value("SELECT ACTYPE FROM Sld WHERE id = ?", {b1}).toString(), "T-B0");
    // The new line and the changed one both stand in STKIN.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'L' AND STKIN = Qnty + Free AND "
                    "STKOUT = 0"),
              2);
}

TEST_F(SaleReturnRules, FindingItemsByBatchListLotAndScale) {
    auto e = entry();
    // An empty batch box lists every batch, B0 (no stock) too, and writes nothing.
    e->line.icode = "A001";
    e->leaveCode();
    e->line.qty = 1;
    e->line.rate = 100;
    // Without a batch number the add can't know whose stock to move, so it hands back the list and
    // leaves Sld empty.
    const AddResult listed = e->add();
    EXPECT_FALSE(listed.written);
    EXPECT_TRUE(listed.showBatchList);
    ASSERT_EQ(e->batchList.size(), 2);
    EXPECT_EQ(e->batchList[0].bhno, "B0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    // Choosing a batch waits for the quantity.
    const EntryStep chosen = e->loadBatchDetails("B1");
    EXPECT_FALSE(chosen.added);
    EXPECT_EQ(chosen.focus, EntryBox::Qty);
    // The quantity and rate typed before the list appeared survive the choice.
    EXPECT_EQ(e->line.qty, 1);
    EXPECT_EQ(e->line.rate, 100);

    // Lot "7000" (no stock) adds 1 at once at the batch's SRate.
    e->clearLineEntry();
    // A lot number typed in the code box finds item and batch together, so leaveCode() adds the
    // line itself and no add() follows.
    e->line.icode = "7000";
    EXPECT_TRUE(e->leaveCode().added);
    EXPECT_DOUBLE_EQ(curQty("A001", "B0"), 1);
    // The tax code is the item's; the batch has none of its own.
    EXPECT_EQ(value("SELECT Tax FROM Sld WHERE Bhno = 'B0'").toString(), "G18");

    // Weighing-scale code: prefix "2", 5 digits of item, 5 of weight.
    item("10025", "LOOSE RICE", "S0%", 40, "KGS");
    // This is the item's one batch, so the scale code, which names no batch, can still end up on
    // R1.
    batch("10025", "R1", "", 0, 40, 40, 30, 30, "P00009");
    // These settings must be in place before leaveCode() splits the code: 2 | 10025 | 01250.
    e->settings.sPrefix = "2";
    e->settings.iCodeLength = 5;
    e->settings.weightLength = 5;
    e->line.icode = "21002501250";
    EXPECT_TRUE(e->leaveCode().added);
    // For an item packed in KGS the five weight digits are grams: 01250 becomes 1.25.
    EXPECT_DOUBLE_EQ(value("SELECT Qnty FROM Sld WHERE ICode = '10025'").toDouble(), 1.25);
    // Packed in PCS, the same digits are taken as a plain quantity, 1250. The earlier line is
    // deleted so that the new one is read alone.
    db.exec("UPDATE Product SET Packing = 'PCS' WHERE ICode = '10025'");
    db.exec("DELETE FROM Sld WHERE ICode = '10025'");
    e->line.icode = "21002501250";
    EXPECT_TRUE(e->leaveCode().added);
    EXPECT_DOUBLE_EQ(value("SELECT Qnty FROM Sld WHERE ICode = '10025'").toDouble(), 1250);
    EXPECT_EQ(value("SELECT Bhno FROM Sld WHERE ICode = '10025'").toString(), "R1");
}

// The rate setting picks the batch's rate by its text; the "+Tax" texts add
// the item's tax and carry the tax-free code.
TEST_F(SaleReturnRules, TheRateSettingTakesTheBatchRateItNames) {
    struct Case {
        const char* setting;
        double rate;
        const char* tax;
    };
    // MRP+Tax is 120 x 1.18 = 141.6 and SRate+Tax is 100 x 1.18 = 118. The tax is then inside the
    // rate, so the line carries S0% and isn't taxed again.
    for (const Case& c : {Case{"MRP", 120, "G18"}, Case{"PRate", 80, "G18"},
                          Case{"MRP+Tax", 141.6, "S0%"}, Case{"SRate+Tax", 118, "S0%"}}) {
        // A new entry for each case, so a tax code changed by one setting can't reach the next.
        auto e = entry();
        e->line.icode = "A001";
        e->leaveCode();
        // The batch is named before the setting is applied, because the rate comes from the batch:
        // MRP gives B1's 120.
        e->line.bhno = "B1";
        e->billingRate = c.setting;
        e->applyBillingRate();
        EXPECT_DOUBLE_EQ(e->line.rate, c.rate) << c.setting;
        EXPECT_EQ(e->line.taxCode, c.tax) << c.setting;
    }
}

TEST_F(SaleReturnRules, EachLineTakesItsOwnIRate) {
    // IRATE is the rate without its included tax, rounded to a whole rupee with halves to even:
    // 105.5 gives 106, 104.5 gives 104, and 119 less 15.254 % is 100.85, which gives 101.
    const struct {
        const char* code;
        const char* rate;
        const char* bhno;
        double irate, idisc;
    } cases[] = {
        {"A001", "105.5", "B1", 106, 0},
        {"A002", "104.5", "C1", 104, 0},
        {"I001", "119", "S1", 101, 15.2542372881356},
        {"A001", "0", "B0", 0, 0},  // after an inclusive line
    };
    // One entry serves the four lines on purpose: the last line would show an inclusive share left
    // over from the SOAP line before it.
    auto e = entry();
    for (const auto& c : cases) {
        ASSERT_TRUE(addLine(*e, c.code, "1", c.rate, c.bhno).written) << c.code;
        // A001 is added twice, under B1 and B0, so the batch is needed to pick the right line.
        const QList<QVariantList> r = db.rows(
            "SELECT IRATE, IDISC FROM Sld WHERE ICode = ? AND "
            "Bhno = ?",
            {c.code, c.bhno});
        ASSERT_EQ(r.size(), 1);
        EXPECT_DOUBLE_EQ(r[0][0].toDouble(), c.irate) << c.rate;
        EXPECT_NEAR(r[0][1].toDouble(), c.idisc, 1e-9) << c.rate;
    }
    // A zero rate brings a message but doesn't stop the line, which was written above.
    EXPECT_EQ(inst.prompts.told.last(), "Zero Rate !!");
}

TEST_F(SaleReturnRules, TotalsOfTheReturn) {
    struct Line {
        const char* code;
        const char* qty;
        const char* rate;
        const char* bhno;
        const char* disc;
    };
    // The sgst figure is checked for cgst as well. Examples: cess is 100 + 18 + 12 = 130, and the
    // inclusive 118 already holds its 18, so nothing is added to it.
    const struct {
        const char* name;
        std::vector<Line> lines;
        const char* type;
        double discRate;
        int roundf;
        double sgst, igst, cess, discAmt, included, net;
    } cases[] = {
        {"G18 local", {{"A001", "10", "100", "B1", ""}}, "Local", 0, 1, 90, 0, 0, 0, 0, 1180},
        {"G18 LOCAL", {{"A001", "10", "100", "B1", ""}}, "LOCAL", 0, 1, 90, 0, 0, 0, 0, 1180},
        {"G18 other state",
         {{"A001", "10", "100", "B1", ""}},
         "Central",
         0,
         1,
         0,
         180,
         0,
         0,
         0,
         1180},
        {"cess", {{"C001", "1", "100", "K1", ""}}, "Central", 0, 1, 0, 18, 12, 0, 0, 130},
        {"inclusive", {{"I001", "1", "118", "S1", ""}}, "Central", 0, 1, 0, 18, 0, 0, 18, 118},
        // Both discounts of the gross 1000: taxed on the 850 the return gives back.
        {"discounts",
         {{"A001", "10", "100", "B1", "5"}},
         "Central",
         10,
         1,
         0,
         153,
         0,
         150,
         0,
         1003},
        {"discounts unrounded",
         {{"A001", "10", "100", "B1", "5"}},
         "Central",
         10,
         0,
         0,
         153,
         0,
         150,
         0,
         1003},
        {"half down to even",
         {{"A002", "1", "100.5", "C1", ""}},
         "Local",
         0,
         1,
         0,
         0,
         0,
         0,
         0,
         100},
        {"half up to even", {{"A002", "1", "101.5", "C1", ""}}, "Local", 0, 1, 0, 0, 0, 0, 0, 102},
    };
    for (const auto& c : cases) {
        db.exec("DELETE FROM Sld");
        auto e = entry();
        // The rounding cases need a net equal to the typed rate, so the products get the zero-rate
        // code before the line is added.
        if (std::string(c.name).rfind("half", 0) == 0) db.exec("UPDATE Product SET STax = 'S0%'");
        e->header.customerType = c.type;
        e->header.discRate = c.discRate;
        e->settings.roundf = c.roundf;
        for (const Line& l : c.lines)
            ASSERT_TRUE(addLine(*e, l.code, l.qty, l.rate, l.bhno, "", l.disc).written) << c.name;
        const BillTotals t = e->calcDocumentTaxes().bill;
        EXPECT_NEAR(t.sgst, c.sgst, 1e-9) << c.name;
        EXPECT_NEAR(t.cgst, c.sgst, 1e-9) << c.name;
        EXPECT_NEAR(t.igst, c.igst, 1e-9) << c.name;
        EXPECT_NEAR(t.cess, c.cess, 1e-9) << c.name;
        EXPECT_NEAR(t.discAmt, c.discAmt, 1e-9) << c.name;
        EXPECT_NEAR(t.included, c.included, 1e-9) << c.name;
        EXPECT_NEAR(t.billAmt, c.net, 1e-9) << c.name;
        // Puts back just A001 and A002. C001 and I001 keep S0% after a "half" case, so the cess
        // and inclusive cases must stay ahead of those in the table.
        db.exec("UPDATE Product SET STax = 'G18' WHERE ICode IN ('A001', 'A002')");
    }
    // 150 of 1000 is 15 %. A gross of 0 has no percentage, so the result is empty rather than a
    // division by zero.
    EXPECT_DOUBLE_EQ(*ReturnDiscountPercent(150, 1000), 15);
    EXPECT_FALSE(ReturnDiscountPercent(150, 0));

    // A code without a Tax row counts in the sub total only.
    db.exec("DELETE FROM Sld");
    // The code is looked up when the totals are made: A002's 200 enters the sub total untaxed,
    // A001's 100 bears 18, and 300 + 18 = 318.
    db.exec("UPDATE Product SET STax = 'NONE' WHERE ICode = 'A002'");
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A002", "1", "200", "C1").written);
    ASSERT_TRUE(addLine(*e, "A001", "1", "100", "B1").written);
    const BillTotals t = e->calcDocumentTaxes().bill;
    EXPECT_DOUBLE_EQ(t.subTotal, 300);
    EXPECT_DOUBLE_EQ(t.sgst + t.cgst, 18);
    EXPECT_DOUBLE_EQ(t.billAmt, 318);
}

TEST_F(SaleReturnRules, ASavedReturnRewritesEveryLineWhenReopened) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "10", "100", "B1", "", "5").written);
    SaleReturnOutcome o = SaveSaleReturn(*e, {}, ctx());
    ASSERT_TRUE(o.done) << o.refusal.toStdString();
    // With the line's own 5 % alone, the taxable value is 1000 - 50 = 950.
    EXPECT_DOUBLE_EQ(value("SELECT TaxValue FROM Sld").toDouble(), 950);
    // Reopened (counter "B" on the screen), 10 % and saved again.
    auto r = entry();
    // Number and counter identify the stored return, so both are set before documentLoaded()
    // brings its lines in as this workstation's working copy.
    r->header.billNo = "L0000001";
    r->header.counter = "B";
    r->documentLoaded(true);
    // Set after loading, with no line touched, so the new taxable value can come only from the
    // save recalculating the stored line.
    r->header.discRate = 10;
    o = SaveSaleReturn(*r, {}, ctx());
    ASSERT_TRUE(o.done) << o.refusal.toStdString();
    EXPECT_EQ(o.action, "Modify");
    // 1000 less its 50 and 10 % of the gross 1000, as the return takes it,
    // and 18 % of that.
    EXPECT_DOUBLE_EQ(value("SELECT TaxValue FROM Sld").toDouble(), 850);
    EXPECT_DOUBLE_EQ(value("SELECT Bamt FROM SalR").toDouble(), 1003);
    EXPECT_DOUBLE_EQ(value("SELECT TaxAmt FROM SalR").toDouble(), 153);
}

TEST_F(SaleReturnRules, SaveWritesTheHeaderPostsAndLogs) {
    auto e = entry();
    // Refusals write nothing.
    SaleReturnOutcome o = SaveSaleReturn(*e, {}, ctx());
    // An entry without lines is refused before anything else is looked at.
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.refusal, "No Records For Save !! ");
    EXPECT_EQ(o.refusalIcon, Icon::Information);
    ASSERT_TRUE(addLine(*e, "A001", "10", "100", "B1").written);
    // The account number is still C1, so this shows that the name is checked too, and the outcome
    // sends the cursor back to it.
    e->header.acName = "NOBODY";
    o = SaveSaleReturn(*e, {}, ctx());
    EXPECT_EQ(o.refusal, "Invalid Customer !!");
    EXPECT_TRUE(o.focusAcName);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl"), 0);

    e->header.acName = "RAM TRADERS";
    SaleReturnSaveInput in;
    in.payType = "Credit";
    // Received money lowers the balance, not the bill: BalAmt is 1180 - 180 = 1000 while Bamt
    // stays 1180.
    in.recAmt = 180;
    in.refNo = "BILL S12";
    in.customer.mobile = "9876543210";
    in.customer.name = "ASHA";
    in.customer.email = "asha@example.com";
    o = SaveSaleReturn(*e, in, ctx());
    ASSERT_TRUE(o.done) << o.refusal.toStdString();
    EXPECT_EQ(o.number, "L0000001");
    EXPECT_EQ(o.action, "Create");
    EXPECT_DOUBLE_EQ(o.dayTotalAdd, 1180);
    const QList<QVariantList> h = db.rows(
        "SELECT Billno, SR, COUNTERNO, CUSTTYPE, Bamt, RecAmt, BalAmt, InvUser, Acno, Pamt_type, "
        "Mobile, CUSTNAME, Samt, SGSTAMT, CGSTAMT, InvTime FROM SalR");
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0][0].toString(), "L0000001");
    EXPECT_EQ(h[0][1].toString(), "L");
    // The entry's counter was null; the save stored "B".
    EXPECT_EQ(h[0][2].toString(), "B");
    EXPECT_EQ(h[0][3].toString(), "Local");
    EXPECT_DOUBLE_EQ(h[0][4].toDouble(), 1180);
    EXPECT_DOUBLE_EQ(h[0][5].toDouble(), 180);
    EXPECT_DOUBLE_EQ(h[0][6].toDouble(), 1000);
    EXPECT_EQ(h[0][7].toString(), "RAVI");
    EXPECT_EQ(h[0][8].toString(), "C1");
    EXPECT_EQ(h[0][9].toString(), "Credit");
    EXPECT_EQ(h[0][10].toString(), "9876543210");
    EXPECT_EQ(h[0][11].toString(), "ASHA");
    EXPECT_DOUBLE_EQ(h[0][12].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(h[0][13].toDouble(), 90);
    // A return posts the other way round from a sale: the tax accounts and SALE are debited with
    // 90 + 90 + 1000, and the customer is credited with 1180. On credit there is no cash row.
    EXPECT_EQ(ledger(db, "L0000001"),
              QStringList({"SGSTS D 90.00", "CGSTS D 90.00", "C1 C 1180.00", "SALE D 1000.00"}));
    // The log is kept in the main database, not in the company's.
    const QList<QVariantList> log =
        gMainConn.rows("SELECT Billno, Disc, Type, Remark, UserName, AcName FROM ViewLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][0].toString(), "L0000001");
    EXPECT_EQ(log[0][1].toString(), "Create");
    EXPECT_EQ(log[0][2].toString(), "Sale Return");
    EXPECT_EQ(log[0][3].toString(), "BILL S12");
    EXPECT_EQ(log[0][4].toString(), "RAVI");
    // Kept for comparison, since saving again must leave the invoice time and the voucher number
    // as they were.
    const QString invTime = h[0][15].toString();
    const QString vno = value("SELECT MAX(VNo) FROM LedTbl").toString();

    // Saved again as cash: "Modify", InvTime and voucher kept, refund rows.
    auto r = entry();
    r->header.billNo = "L0000001";
    r->header.counter = "B";
    r->documentLoaded(true);
    in.payType = "Cash";
    SaleReturnContext later = ctx();
    // An hour later, so that an InvTime written afresh would differ from the first.
    later.now = later.now.addSecs(3600);
    o = SaveSaleReturn(*r, in, later);
    ASSERT_TRUE(o.done) << o.refusal.toStdString();
    EXPECT_EQ(o.action, "Modify");
    EXPECT_DOUBLE_EQ(o.dayTotalAdd, 0) << "a re-save adds only the difference";
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR"), 1);
    EXPECT_EQ(value("SELECT InvTime FROM SalR").toString(), invTime);
    EXPECT_EQ(value("SELECT MAX(VNo) FROM LedTbl").toString(), vno);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT VNo) FROM LedTbl"), 1);
    // The cash refund adds a pair of rows: C1 is debited with the 1180 it was credited, which
    // clears the account, and CASH is credited.
    EXPECT_EQ(ledger(db, "L0000001"),
              QStringList({"SGSTS D 90.00", "CGSTS D 90.00", "C1 C 1180.00", "SALE D 1000.00",
                           "C1 D 1180.00", "CASH C 1180.00"}));
    EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Modify'").toInt(), 1);
    // Stock moved when the line was added; neither of the two saves moves it again.
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 15);
}

TEST_F(SaleReturnRules, AShownNumberTakenElsewhereMovesThisWorkstationsLines) {
    // Neither entry has saved yet, so both show L0000001 while their lines are kept apart by
    // workstation name.
    auto a = entry("TILL-1");
    auto b = entry("TILL-2");
    ASSERT_TRUE(addLine(*a, "A001", "1", "100", "B1").written);
    ASSERT_TRUE(addLine(*b, "A001", "2", "100", "B1").written);
    EXPECT_EQ(b->listDocumentLines().lines.size(), 1) << "unsaved lines are the workstation's";
    // TILL-2 saves first and takes L0000001, although TILL-1 added its line earlier: the number
    // goes to the first save, not the first line.
    ASSERT_TRUE(SaveSaleReturn(*b, {}, ctx()).done);
    // TILL-1 still shows L0000001 and adds a line of the same batch: no merge
    // into TILL-2's saved return.
    ASSERT_TRUE(addLine(*a, "A001", "3", "100", "B1").written);
    const SaleReturnOutcome o = SaveSaleReturn(*a, {}, ctx());
    ASSERT_TRUE(o.done);
    // The save finds the number taken, moves on to the next one and tells the caller, so the
    // screen can show the new number.
    EXPECT_TRUE(o.renumbered);
    EXPECT_EQ(o.number, "L0000002");
    EXPECT_DOUBLE_EQ(value("SELECT SUM(Qnty) FROM Sld WHERE Billno = 'L0000001'").toDouble(), 2);
    // TILL-1's lines from before and after the other save move together: 1 + 3 = 4.
    EXPECT_DOUBLE_EQ(value("SELECT SUM(Qnty) FROM Sld WHERE Billno = 'L0000002'").toDouble(), 4);
    // 4 x 100 plus 18 % is 472, so TILL-2's 2 pieces are not in the amount.
    EXPECT_DOUBLE_EQ(value("SELECT Bamt FROM SalR WHERE Billno = 'L0000002'").toDouble(), 472);
}

TEST_F(SaleReturnRules, AReturnASaleAdjustedIsNeitherOpenedChangedNorDeleted) {
    auto e = entry();
    for (int i = 0; i < 3; ++i) {
        // The entry still shows the number it has just saved, so a new one is read for each of
        // L0000001 to L0000003.
        e->header.billNo = NextSaleReturnNo(db, "L");
        ASSERT_TRUE(addLine(*e, "A001", "1", "100", "B1").written);
        ASSERT_TRUE(SaveSaleReturn(*e, {}, ctx()).done);
    }
    // Two sales take amounts from the same return, since the list names both while the refusals
    // name just the first.
    db.exec(
        "INSERT INTO Sale (Billno, SR, DRCRNo, DrCr) VALUES ('S000000007', 'S', 'L0000003', 300)");
    db.exec(
        "INSERT INTO Sale (Billno, SR, DRCRNo, DrCr) VALUES ('S000000009', 'S', 'L0000003', 200)");
    const QList<AdjustingSale> sales = SalesAdjustingReturn(db, "L0000003");
    ASSERT_EQ(sales.size(), 2);
    const QString text = AdjustedReturnText(sales);
    EXPECT_TRUE(text.startsWith("Credit note adjusted in sale no.     :     "));
    EXPECT_TRUE(text.contains("\n S000000007 - 300 | \n"));
    EXPECT_TRUE(text.contains("\n S000000009 - 200 | \n"));
    EXPECT_TRUE(text.endsWith("    "));

    auto r = entry();
    r->header.billNo = "L0000003";
    r->header.counter = "B";
    r->documentLoaded(true);
    // The guard runs at each line change. It reads the number through r when it is called, so it
    // follows the header when another return is opened below.
    r->lineGuard = [&] { GuardSaleReturn(db, r->header.billNo, r->header.series, 0); };
    // Delete names the first sale and deletes nothing; no question is asked.
    SaleReturnOutcome d = DeleteSaleReturn(*r, ctx());
    EXPECT_FALSE(d.done);
    EXPECT_EQ(d.refusal, "Credit note adjusted in sale no.     :     S000000007    ");
    // The check comes before the question, so the operator isn't asked to confirm a delete that
    // can't happen.
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    // A line change and a save are refused inside their transactions.
    EXPECT_FALSE(addLine(*r, "A002", "1", "200", "C1").written);
    EXPECT_EQ(inst.prompts.told.last(),
              "Credit note adjusted in sale no.     :     S000000007    ");
    const SaleReturnOutcome s = SaveSaleReturn(*r, {}, ctx());
    EXPECT_FALSE(s.done);
    // The stored line, and its working copy unchanged.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'L0000003' AND ComputerName IS NULL"),
              1);
    // The refused add was rolled back, so the working copy still equals the stored return. Rows
    // with a null ComputerName are the stored ones.
    EXPECT_FALSE(r->copyChanged());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR"), 3);

    // Another return: No changes nothing, Yes removes it whole.
    r->header.billNo = "L0000002";
    // Loads the other return's lines in place of L0000003's, which the delete below depends on.
    r->documentLoaded(true);
    const QStringList before = ledger(db, "L0000002");
    inst.prompts.answers = {Answer::No};
    d = DeleteSaleReturn(*r, ctx());
    EXPECT_FALSE(d.done);
    EXPECT_EQ(inst.prompts.asked.last(), "Are you sure to delete    \nThis Entry  L0000002");
    EXPECT_EQ(ledger(db, "L0000002"), before);
    // The 5 in stock plus one piece from each of the three returns; answering No leaves it at 8.
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 8);
    inst.prompts.answers = {Answer::Yes};
    d = DeleteSaleReturn(*r, ctx());
    ASSERT_TRUE(d.done) << d.refusal.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR WHERE Billno = 'L0000002'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'L0000002'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'L0000002' AND Sts = 'X'"), 0);
    // Deleting takes the returned piece out of stock again, 8 - 1 = 7, together with the header,
    // the lines and the ledger rows.
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 7);
    EXPECT_EQ(gMainConn
                  .scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Remove' AND Billno = "
                          "'L0000002'")
                  .toInt(),
              1);
}

TEST_F(SaleReturnRules, WithAllowModifyASavedReturnStaysAsSaved) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "1", "100", "B1").written);
    ASSERT_TRUE(SaveSaleReturn(*e, {}, ctx()).done);
    SaleReturnContext c = ctx();
    // With the value 1 a return can't be changed once it is saved; the test above ran with 0,
    // where just an adjusted return is refused.
    c.allowModify = 1;
    auto r = entry();
    r->header.billNo = "L0000001";
    r->header.counter = "B";
    r->documentLoaded(true);
    // The guard gets the same value 1 as the context, so that line changes follow the same rule as
    // save and delete.
    r->lineGuard = [&] { GuardSaleReturn(db, r->header.billNo, r->header.series, 1); };
    EXPECT_EQ(SaveSaleReturn(*r, {}, c).refusal, kSavedReturnLocked);
    EXPECT_FALSE(addLine(*r, "A002", "1", "200", "C1").written);
    // A Yes is ready in case the delete asks, so the refusal can't be due to an unanswered or
    // declined question.
    inst.prompts.answers = {Answer::Yes};
    EXPECT_EQ(DeleteSaleReturn(*r, c).refusal, kSavedReturnLocked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NULL"), 1);
    EXPECT_FALSE(r->copyChanged());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR"), 1);
    // The one log row belongs to the first save; refused actions log nothing.
    EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 1);
}

TEST_F(SaleReturnRules, AFailedPostingLeavesEverythingAsBefore) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "10", "100", "B1").written);
    // Reads whole rows in id order, so a change in any column of these five tables shows up, stock
    // and working lines included.
    auto snapshot = [&] {
        QStringList out;
        for (const char* t : {"SalR", "Sld", "Batch", "Product", "LedTbl"})
            for (const QVariantList& r :
                 db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(t)))) {
                QStringList cells;
                for (const QVariant& v : r) cells << v.toString();
                out << QLatin1String(t) + QLatin1Char(':') + cells.join('|');
            }
        return out;
    };
    // The posting's table is missing for the length of one save.
    db.execPlain("ALTER TABLE LedTbl RENAME TO LedTblAway");
    // The table is renamed there and back once before the snapshot, so the snapshot is taken from
    // tables that have already been through it.
    db.execPlain("ALTER TABLE LedTblAway RENAME TO LedTbl");
    const QStringList before = snapshot();
    // The save reaches the ledger posting and fails there, with its earlier writes pending in the
    // same transaction.
    db.execPlain("ALTER TABLE LedTbl RENAME TO LedTblAway");
    const SaleReturnOutcome o = SaveSaleReturn(*e, {}, ctx());
    // Put back before the second snapshot, which reads LedTbl too.
    db.execPlain("ALTER TABLE LedTblAway RENAME TO LedTbl");
    EXPECT_FALSE(o.done);
    EXPECT_TRUE(o.refusal.startsWith("Error :"));
    EXPECT_EQ(snapshot(), before);
    // The log is in another database, outside the company's transaction, so it is checked
    // separately.
    EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 0);
    EXPECT_EQ(e->header.billNo, "L0000001");
}

TEST_F(SaleReturnRules, TheSaleReferenceAddsBySaleLine) {
    // The bill's 5 % comes on top of the line's own discount when a sale line is taken into the
    // return.
    db.exec(
        "INSERT INTO Sale (Billno, SR, DiscRate, Mobile) VALUES ('S000000001', 'S', 5, "
        "'9876543210')");
    db.exec(
        "INSERT INTO Sld (Billno, SR, COUNTERNO, Rec_Type, ICode, IName, Bhno, LotNo, Qnty, "
        "Free, Rate, Disc, Total, Vdate) VALUES ('S000000001', 'S', 'B', 'S', "
        "'A001', 'BLUE SHIRT', 'B1', '7001', 2, 0, 130, 10, 260, '2026-12-01')");
    db.exec(
        "INSERT INTO Sld (Billno, SR, COUNTERNO, Rec_Type, ICode, IName, Bhno, LotNo, Qnty, "
        "Free, Rate, Disc, Total, Vdate) VALUES ('S000000001', 'S', 'B', 'S', "
        "'A002', 'RED SHIRT', 'C1', '', 3, 1, 190, 0, 570, '2026-12-01')");
    // Empties C1's lot, so that RED SHIRT has no barcode and goes the second way, with the sale
    // line's own figures.
    db.exec("UPDATE Batch SET LotNo = '' WHERE Bhno = 'C1'");
    const QList<QStringList> grid = LoadSaledetails(db, "S000000001", SaleFinderBy::Billno);
    ASSERT_EQ(grid.size(), 5);  // headings, two lines, the empty row, the totals
    auto e = entry();
    // The headings, the empty and the totals rows add nothing.
    for (int i : {0, 3, 4}) EXPECT_FALSE(AddFromSaleReference(*e, grid[i]).added) << i;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'L'"), 0);

    // With a barcode: 1 at B1's SRate, discount 10 + 5.
    EXPECT_TRUE(AddFromSaleReference(*e, grid[1]).added);
    QList<QVariantList> r =
        db.rows("SELECT Qnty, Rate, Disc FROM Sld WHERE Rec_Type = 'L' AND Bhno = 'B1'");
    ASSERT_EQ(r.size(), 1);
    // The barcode way adds a single piece at the batch's 100, not the 2 pieces at 130 that the
    // sale line has.
    EXPECT_DOUBLE_EQ(r[0][0].toDouble(), 1);
    EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 100);
    EXPECT_DOUBLE_EQ(r[0][2].toDouble(), 15);
    // Without one: its own quantity, free, rate and batch.
    EXPECT_TRUE(AddFromSaleReference(*e, grid[2]).added);
    r = db.rows(
        "SELECT Qnty, Free, Rate, Disc, ACTYPE, STYLE FROM Sld WHERE Rec_Type = 'L' AND "
        "Bhno = 'C1'");
    ASSERT_EQ(r.size(), 1);
    // 3 pieces, 1 free and the sale's rate of 190 are taken over. The line had no discount, so the
    // 5 is the bill's alone.
    EXPECT_DOUBLE_EQ(r[0][0].toDouble(), 3);
    EXPECT_DOUBLE_EQ(r[0][1].toDouble(), 1);
    EXPECT_DOUBLE_EQ(r[0][2].toDouble(), 190);
    EXPECT_DOUBLE_EQ(r[0][3].toDouble(), 5);
    EXPECT_EQ(r[0][4].toString(), "T-C1") << "its own batch, not B1 loaded before";
    EXPECT_EQ(r[0][5].toString(), "ST-C1");
}

// The return keeps the sale bill its goods come from and that bill's date:
// as "Get sale reference" gives them, as typed, or the date of the saved
// sale the typed number names.
TEST_F(SaleReturnRules, TheReturnKeepsTheBillItRefersTo) {
    db.exec(
        "INSERT INTO Sale (Billno, SR, Vdate, Acno) VALUES ('S000000001', 'S', '2026-12-01', "
        "'C1')");
    db.exec(
        "INSERT INTO Sld (Billno, SR, COUNTERNO, Rec_Type, ICode, IName, Bhno, LotNo, Qnty, "
        "Rate, Total, Vdate) VALUES ('S000000001', 'S', 'B', 'S', "
        "'A002', 'RED SHIRT', 'C1', '', 2, 200, 400, '2026-12-01')");
    const QList<QStringList> grid = LoadSaledetails(db, "S000000001", SaleFinderBy::Billno);
    ASSERT_EQ(grid.size(), 4);  // headings, the line, the empty row, the totals
    // The headings, the empty row and the totals name no sale, so they give no reference.
    for (int i : {0, 2, 3}) EXPECT_FALSE(SaleReferenceOf(grid[i])) << i;
    const std::optional<SaleReference> ref = SaleReferenceOf(grid[1]);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->billNo, "S000000001");
    EXPECT_EQ(ref->dateText, "01/12/2026");

    // The typed number is trimmed, and a typed date wins over the sale's. A blank date mask counts
    // as no date and takes the sale's own, 2026-12-01; OLD-77 has no sale to take one from, so its
    // date is Null.
    const struct {
        const char* what;
        const char* refNo;
        const char* refDate;
        const char* storedNo;  // nullptr: Null
        const char* storedDate;
    } cases[] = {
        {"from the sale reference", "S000000001", "01/12/2026", "S000000001", "2026-12-01"},
        {"typed, a date of its own", " S000000001 ", "30/11/2026", "S000000001", "2026-11-30"},
        {"typed without a date", "S000000001", "  /  /    ", "S000000001", "2026-12-01"},
        {"a bill of no sale here", "OLD-77", "", "OLD-77", nullptr},
        {"none", "", "", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = entry();
        ASSERT_TRUE(addLine(*e, "A002", "1", "200", "C1").written);
        SaleReturnSaveInput in;
        in.refNo = c.refNo;
        in.refDateText = c.refDate;
        const SaleReturnOutcome o = SaveSaleReturn(*e, in, ctx());
        ASSERT_TRUE(o.done) << o.refusal.toStdString();
        const QList<QVariantList> r =
            db.rows("SELECT REFNO, REFDATE FROM SalR WHERE Billno = ?", {o.number});
        ASSERT_EQ(r.size(), 1);
        // Null is turned into a visible word, so an empty text stored in place of Null would fail.
        EXPECT_EQ(r[0][0].isNull() ? "<null>" : r[0][0].toString(),
                  c.storedNo ? c.storedNo : "<null>");
        const QDate stored = StoredDate(r[0][1]);
        EXPECT_EQ(stored.isValid() ? stored.toString("yyyy-MM-dd") : "<null>",
                  c.storedDate ? c.storedDate : "<null>");
        // Read back for the screen's boxes.
        const std::optional<SaleReturnHeader> h = ReadSaleReturnHeader(db, o.number, "L");
        ASSERT_TRUE(h);
        // Null comes back as empty text, so the screen's boxes can take the value as it is.
        EXPECT_EQ(h->refNo, c.storedNo ? c.storedNo : "");
        EXPECT_EQ(h->refDateText, stored.isValid() ? stored.toString("dd/MM/yyyy") : "");
    }
}

TEST_F(SaleReturnRules, TheCustomerUpdateKeepsDiscountAndPoints) {
    ReturnCustomer c;
    c.mobile = "98765";
    // A five-digit mobile number is turned down, and the ten-digit one below is accepted.
    EXPECT_FALSE(UpdateReturnCustomer(db, c));
    c.mobile = "9876543210";
    c.name = "ASHA";
    ASSERT_TRUE(UpdateReturnCustomer(db, c));
    // A new customer starts with 0 rather than Null in the discount and the points.
    EXPECT_DOUBLE_EQ(value("SELECT Disc FROM CUSTOMER").toDouble(), 0);
    EXPECT_FALSE(value("SELECT OPPoint FROM CUSTOMER").isNull());
    // Figures the return screen has no fields for; the next update must leave them alone.
    db.exec("UPDATE CUSTOMER SET Disc = 5, OPPoint = 40, DOB = '01/01/1990'");
    c.name = "ASHA K";
    c.city = "PUNE";
    ASSERT_TRUE(UpdateReturnCustomer(db, c));
    const QList<QVariantList> r = db.rows("SELECT CName, City, Disc, OPPoint, DOB FROM CUSTOMER");
    // The same mobile number finds the existing customer, so the row is updated and no second one
    // appears.
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), "ASHA K");
    EXPECT_EQ(r[0][1].toString(), "PUNE");
    EXPECT_DOUBLE_EQ(r[0][2].toDouble(), 5);
    EXPECT_DOUBLE_EQ(r[0][3].toDouble(), 40);
    EXPECT_EQ(r[0][4].toString(), "01/01/1990");
}

// Workstations without ComputerSr rows saving three-line returns at once.
TEST_F(SaleReturnRules, WorkstationsSavingAtOnceNeverShareANumber) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    // PostgreSQL gets twice the workstations: 80 returns there, 40 elsewhere.
    const int workers = pg ? 8 : 4, returns = 10;
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Co"));
    const QString series = SaleReturnSeries(gMainConn, QStringLiteral("W0"));
    // Each worker uses the connection handed to it, so the transactions really compete instead of
    // sharing the fixture's connection.
    QStringList errors = RunWorkstations(
        s, name, gMainConn.recordedName(), workers, [&](int w, const Db& c, const Db&) {
            const QString computer = QStringLiteral("W%1").arg(w);
            SaleLineEntry x(c, computer, SaleReturnKind());
            x.header.series = series;
            x.header.counter = QString();
            x.header.dateText = "13/12/2026";
            x.header.acNo = "C1";
            x.header.acName = "RAM TRADERS";
            x.billingRate = "SRate";
            SaleReturnContext sc;
            sc.params = &params;
            sc.userName = computer;
            sc.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
            for (int n = 0; n < returns; ++n) {
                // Another workstation may take this number while the three lines are being added;
                // the save then has to move the return to a free one.
                x.header.billNo = NextSaleReturnNo(c, x.header.series);
                const char* batches[] = {"B0", "B1", "C1"};
                for (int l = 0; l < 3; ++l) {
                    x.line = SaleEntryLine{};
                    x.line.icode = l == 2 ? "A002" : "A001";
                    x.line.bhno = batches[l];
                    // Quantities 1, 2 and 3 at 100 make 600, and 18 % brings each return to 708.
                    // The tax code is set by hand because leaveCode() isn't called here.
                    x.line.qty = l + 1;
                    x.line.rate = 100;
                    x.line.taxCode = "G18";
                    // Marks the line with its workstation, so that the check below can see whether
                    // a return holds another one's lines.
                    x.line.remark = computer;
                    // Thrown rather than asserted: a fatal gtest assertion would just return from
                    // this lambda, and the failure would be missing from the list of errors.
                    if (!x.add().written) throw AppError("line refused");
                }
                const SaleReturnOutcome o = SaveSaleReturn(x, {}, sc);
                if (!o.done) throw AppError("refused: " + o.refusal);
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const int total = workers * returns;
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM SalR"), total);
    EXPECT_EQ(value("SELECT MIN(Billno) FROM SalR").toString(), "L0000001");
    // With the lowest number 1, the highest equal to the count and no number twice, the returns
    // are numbered without a gap: L0000040 for 40 of them.
    EXPECT_EQ(value("SELECT MAX(Billno) FROM SalR").toString(),
              QStringLiteral("L%1").arg(total, 7, 10, QLatin1Char('0')));
    // Each return exactly its own three lines, of one workstation, and its amount.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM Sld WHERE Rec_Type = 'L' GROUP BY "
                    "Billno HAVING COUNT(*) = 3 AND COUNT(DISTINCT REMARK) = 1) x"),
              total);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SalR WHERE Bamt = 708"), total);
    // Each return must have one voucher whose debits equal its credits, compared in whole paise so
    // that fractions in the sums don't matter.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM LedTbl WHERE Sts = 'X' GROUP BY "
                    "Billno HAVING COUNT(DISTINCT VNO) = 1 AND ROUND(SUM(DrAmt) * 100) = "
                    "ROUND(SUM(CrAmt) * 100)) x"),
              total);
    // Each return brings 1 piece to B0, 2 to B1 and 3 to C1. A lost update between workstations
    // would leave one of these short.
    EXPECT_DOUBLE_EQ(curQty("A001", "B0"), 0 + total * 1);
    EXPECT_DOUBLE_EQ(curQty("A001", "B1"), 5 + total * 2);
    EXPECT_DOUBLE_EQ(curQty("A002", "C1"), 3 + total * 3);
    EXPECT_DOUBLE_EQ(itemQty("A001"), 5 + total * 3);
}

// A return line counts the goods that come back: free goods alone are a
// return, a quantity below 0 is none. Refused figures name their box and
// leave the lines and the stock as they were.
TEST_F(SaleReturnRules, ReturnFiguresKeepTheReturnsOwnSignRule) {
    struct Case {
        const char* what;
        QString qty, free, disc;
        QString told;  // "" : the line is written
        EntryBox box;
    };
    // -1 with 2 free goods would still add up to one piece coming in, yet it is refused because
    // each figure is checked by itself. The bound is 1,00,00,00,000, and the case goes ten times
    // over it.
    const Case cases[] = {
        {"grouped digits", "1,50,000", "", "", "", EntryBox::None},
        {"free goods alone", "0", "2", "", "", EntryBox::None},
        {"a quantity below 0 with free goods", "-1", "2", "", "Qty cannot be below 0 !!",
         EntryBox::Qty},
        {"free goods below 0", "2", "-1", "", "Free cannot be below 0 !!", EntryBox::Free},
        {"discount above 100 %", "1", "", "150", "Disc% must be from 0 to 100 % !!",
         EntryBox::Disc},
        {"a quantity past the bound", "10000000000", "", "",
         "Qty is too large (above 1,00,00,00,000) !!", EntryBox::Qty},
        {"nothing at all", "0", "", "", "Invalid Qty !!", EntryBox::Qty},
    };
    const QStringList tables{"Sld", "Batch", "Product"};
    for (const Case& c : cases) {
        // Emptying Sld directly doesn't take the stock back, so each case compares with its own
        // snapshot and not with the starting stock.
        db.exec("DELETE FROM Sld");
        auto e = entry();
        const QStringList before = TableRows(db, tables);
        // Cleared so that the comparison below proves exactly one message was shown for this case.
        inst.prompts.told.clear();
        const AddResult r = addLine(*e, "A001", c.qty, "100", "B1", c.free, c.disc);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(r.written) << c.what;
            // The grouped 1,50,000 must be stored as 150000, and free goods alone as a quantity of
            // 0.
            EXPECT_DOUBLE_EQ(value("SELECT Qnty FROM Sld").toDouble(), TypedFigure(c.qty))
                << c.what;
            continue;
        }
        EXPECT_FALSE(r.written) << c.what;
        EXPECT_EQ(r.focus, c.box) << c.what;
        EXPECT_EQ(inst.prompts.told, QStringList{c.told}) << c.what;
        EXPECT_EQ(TableRows(db, tables), before) << c.what;
    }
}

// The save refuses a document discount or a received amount no shop means
// before anything is written.
TEST_F(SaleReturnRules, TheSaveRefusesFiguresNoShopMeans) {
    auto e = entry();
    ASSERT_TRUE(addLine(*e, "A001", "10", "100", "B1").written);
    struct Case {
        const char* what;
        double discRate, recAmt;
        QString refusal;
        EntryBox box;
    };
    // The last case has a discount of 0, which also clears the bad rate left in the shared entry,
    // so the received amount is what gets refused.
    const Case cases[] = {
        {"discount above 100 %", 150, 0, "Discount @ must be from 0 to 100 % !!",
         EntryBox::DiscRate},
        {"discount below 0", -10, 0, "Discount @ must be from 0 to 100 % !!", EntryBox::DiscRate},
        {"received amount no column holds", 0, 1e13, "Rec Amt is too large !!", EntryBox::Advance},
    };
    const QStringList tables{"Sld", "SalR", "LedTbl", "Batch"};
    for (const Case& c : cases) {
        e->header.discRate = c.discRate;
        SaleReturnSaveInput in;
        in.recAmt = c.recAmt;
        // Taken after the line was added, so the stock that line moved is part of the picture and
        // must stay.
        const QStringList before = TableRows(db, tables);
        const SaleReturnOutcome o = SaveSaleReturn(*e, in, ctx());
        EXPECT_FALSE(o.done) << c.what;
        EXPECT_EQ(o.refusal, c.refusal) << c.what;
        EXPECT_EQ(o.focus, c.box) << c.what;
        EXPECT_EQ(TableRows(db, tables), before) << c.what;
    }
    EXPECT_EQ(gMainConn.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 0);
}

TEST_F(SaleReturnRules, AReturnsGstIsItsLinesToThePaisaInTheBooksAndTheReturn) {
    // A registered customer: the return is a credit note of GSTR-1.
    db.exec("INSERT INTO Head (Acno, ACName, CType, VATNo, Registationtype) VALUES ('C3', "
            "'SHAH AND SONS', '', '27AAAPS1234A1Z5', 'Regular')");
    auto e = entry();
    e->header.acNo = "C3";
    e->header.acName = "SHAH AND SONS";
    // 54.50 at 18 %: halves of 4.905 each, 64.31 rounded to 64.
    ASSERT_TRUE(addLine(*e, "A001", "1", "54.5", "B1").written);
    SaleReturnSaveInput in;
    in.payType = "Credit";
    const SaleReturnOutcome o = SaveSaleReturn(*e, in, ctx());
    ASSERT_TRUE(o.done) << o.refusal.toStdString();
    const QList<QVariantList> h =
        db.rows("SELECT SGSTAMT, CGSTAMT, IGSTAMT, Bamt FROM SalR WHERE Billno = ?", {o.number});
    ASSERT_EQ(h.size(), 1);
    // 9 % of 54.50 is 4.905, stored as 4.91 for each half.
    EXPECT_EQ(money(NullVal(h[0][0])), "4.91");
    EXPECT_EQ(money(NullVal(h[0][1])), "4.91");
    EXPECT_EQ(money(NullVal(h[0][3])), "64.00");
    // The lines' tax columns add up to the header's two halves, 4.91 + 4.91 = 9.82, so line and
    // header figures can't drift apart.
    EXPECT_EQ(money(NullVal(value("SELECT SUM(SGSTAMT) + SUM(CGSTAMT) FROM Sld WHERE Billno = ? "
                                  "AND Rec_Type = 'L'",
                                  {o.number}))),
              "9.82");
    // The debits are 54.50 + 4.91 + 4.91 = 64.32 against 64.00 for the customer; ROFS takes the
    // 0.32 so that the voucher balances.
    EXPECT_EQ(ledger(db, o.number),
              QStringList({"SGSTS D 4.91", "CGSTS D 4.91", "C3 C 64.00", "SALE D 54.50",
                           "ROFS C 0.32"}));
    // The credit note's taxable value and tax in GSTR-1 are the books'.
    EXPECT_EQ(cdnrFigures(db, QDate(2026, 12, 13)), QStringList({"54.50", "4.91", "4.91"}));
}

// A line at 10 % discount and one without, under a return discount of 5 %:
// the return takes 5 % of the gross 1500.00, so it gives back 1325.00 for the
// goods, 850.00 of them the discounted line's; its GST is 18 % of each line's
// value (850.00 and 475.00), and the return stores it. The books and the
// credit note agree.
TEST_F(SaleReturnRules, BothDiscountsGiveBackWhatTheReturnCharged) {
    db.exec("INSERT INTO Head (Acno, ACName, CType, VATNo, Registationtype) VALUES ('C3', "
            "'SHAH AND SONS', '', '27AAAPS1234A1Z5', 'Regular')");
    auto e = entry();
    e->header.acNo = "C3";
    e->header.acName = "SHAH AND SONS";
    ASSERT_TRUE(addLine(*e, "A001", "1", "1000", "B1", QString(), "10").written);
    ASSERT_TRUE(addLine(*e, "A002", "1", "500", "C1").written);
    // Set after both lines were added, so the save has to spread it over them when it
    // recalculates.
    e->header.discRate = 5;
    SaleReturnSaveInput in;
    in.payType = "Credit";
    const SaleReturnOutcome o = SaveSaleReturn(*e, in, ctx());
    ASSERT_TRUE(o.done) << o.refusal.toStdString();
    // The line discount is 100 and 5 % of the gross 1500 is 75, together 175.
    EXPECT_EQ(money(NullVal(value("SELECT Discount FROM SalR WHERE Billno = ?", {o.number}))),
              "175.00");
    EXPECT_EQ(money(NullVal(value("SELECT SUM(TaxValue) FROM Sld WHERE Billno = ? AND "
                                  "Rec_Type = 'L'",
                                  {o.number}))),
              "1325.00");
    const QStringList rows = ledger(db, o.number);
    EXPECT_EQ(money(NullVal(value("SELECT TaxAmt FROM SalR WHERE Billno = ?", {o.number}))),
              "238.50");
    // Each half is 76.50 on the 850 plus 42.75 on the 475, which is 119.25. The customer's and the
    // rounding rows are not compared here.
    for (const char* want : {"SGSTS D 119.25", "CGSTS D 119.25", "SALE D 1325.00"})
        EXPECT_TRUE(rows.contains(QLatin1String(want))) << want << "\n"
                                                        << rows.join('\n').toStdString();
    EXPECT_EQ(cdnrFigures(db, QDate(2026, 12, 13)),
              QStringList({"1325.00", "119.25", "119.25"}));
}

// One kurta of a bill with a line discount of 10 % and a bill discount of
// 5 % comes back: 390.00 less 15 % is 331.50 taxable, 2.5 % of it 8.2875 each
// way, 8.29 to the paisa, and the return comes to 348.075, 348.08 to the
// paisa. The screen's figures, the stored return, its ledger and cash book,
// its printed note and staged rows and the cash given back are all 348.08.
TEST_F(SaleReturnRules, ACreditNoteIsOneTwoDecimalFigureEverywhere) {
    tax("G5", 5);
    item("G001", "COTTON KURTA", "G5", 390);
    // The lot is empty, so the sale line is taken over with its own quantity and rate; the MRP of
    // 399 serves the saving printed on the note.
    batch("G001", "K5", "", 0, 399, 390, 300, 320, "P00009");
    db.exec(
        "INSERT INTO Sale (Billno, SR, Vdate, Acno, DiscRate) VALUES ('S000000007', 'S', "
        "'2026-12-01', 'C1', 5)");
    db.exec(
        "INSERT INTO Sld (Billno, SR, COUNTERNO, Rec_Type, ICode, IName, Bhno, LotNo, Qnty, "
        "Free, Rate, Disc, Total, Vdate) VALUES ('S000000007', 'S', 'B', 'S', 'G001', "
        "'COTTON KURTA', 'K5', '', 1, 0, 390, 10, 390, '2026-12-01')");
    const QList<QStringList> grid = LoadSaledetails(db, "S000000007", SaleFinderBy::Billno);
    ASSERT_EQ(grid.size(), 4);
    auto e = entry();
    // Rounding to the rupee is turned off before the line is added, as it would hide the paise
    // this test is about.
    e->settings.roundf = 0;
    ASSERT_TRUE(AddFromSaleReference(*e, grid[1]).added);

    // What the screen shows before the save.
    const BillTotals shown = e->computeTotals().bill;
    EXPECT_DOUBLE_EQ(shown.sgst, 8.29);
    EXPECT_DOUBLE_EQ(shown.cgst, 8.29);
    // Made from the rounded halves: 331.50 + 8.29 + 8.29 = 348.08.
    EXPECT_DOUBLE_EQ(shown.billAmt, 348.08);

    SaleReturnSaveInput in;
    in.payType = "Cash";
    in.refNo = "S000000007";
    const SaleReturnOutcome o = SaveSaleReturn(*e, in, ctx());
    ASSERT_TRUE(o.done) << o.refusal.toStdString();
    EXPECT_DOUBLE_EQ(o.billAmt, 348.08);
    EXPECT_DOUBLE_EQ(o.dayTotalAdd, 348.08);
    const QList<QVariantList> h = db.rows(
        "SELECT Bamt, SGSTAMT, CGSTAMT, TaxAmt, BalAmt FROM SalR WHERE Billno = ?", {o.number});
    ASSERT_EQ(h.size(), 1);
    // Each pair is a column of the SELECT and its figure. TaxAmt is the sum of the rounded halves,
    // 16.58, and the balance is the whole amount because nothing was entered as received.
    for (const auto& [column, want] : {std::pair{0, 348.08}, std::pair{1, 8.29}, std::pair{2, 8.29},
                                       std::pair{3, 16.58}, std::pair{4, 348.08}})
        EXPECT_DOUBLE_EQ(NullVal(h[0][column]), want) << "column " << column;

    // The books, the cash book's refund with them: no rounding left over.
    EXPECT_EQ(ledger(db, o.number), QStringList({"SGSTS D 8.29", "CGSTS D 8.29", "C1 C 348.08",
                                                 "SALE D 331.50", "C1 D 348.08", "CASH C 348.08"}));
    EXPECT_EQ(money(NullVal(value("SELECT CrAmt FROM LedTbl WHERE Billno = ? AND Sts = 'X' AND "
                                  "BCode = 'CASH' AND Acno = 'CASH'",
                                  {o.number}))),
              "348.08");

    // The printed note: the amount and the saving against the MRP of 399.00.
    const QByteArray note = RenderTextDocument(
        [&] { WriteSaleReturnNote(LoadSaleReturnNote(db, gMainConn, o.number)); });
    EXPECT_TRUE(note.contains("Return Amt:       348.08")) << note.toStdString();
    // The MRP of 399.00 less the 348.08 given back, so the saving is worked out from the same
    // rounded amount.
    EXPECT_TRUE(note.contains("** Saved Rs 50.92 /- On M.R.P. **")) << note.toStdString();
    // The report's staged header, for the shop's installation.
    gInstDir = QStringLiteral("R1");
    gMainConn.exec("INSERT INTO MComp (INSTDIR, Company) VALUES ('R1', 'RAJ STORES')");
    // The report writes its rows through gTempConn, so that connection is opened before the fill
    // and read after it.
    OpenTempConnection();
    FillSaleReturnReport(o.number);
    const QList<StagingRow> staged = ReadStagingRows(gTempConn, QStringLiteral("LOCALSALE"), {});
    ASSERT_EQ(staged.size(), 1);
    // The staged amounts are text, so the two decimals are compared exactly as the report gets
    // them.
    EXPECT_EQ(staged[0].value("BAMT"), "348.08");
    EXPECT_EQ(staged[0].value("SGSTAMT"), "8.29");
    // The connection and the installation name are globals; left set, they would carry over into
    // the next test.
    gTempConn.close();
    gInstDir.clear();
}

// A return picked from a sale reference is settled as the bill was paid: a
// bill left on the party's account (even one stored as cash) goes back on
// credit, any other as cash.
TEST_F(SaleReturnRules, AReturnFromASaleTakesTheBillsPaymentKind) {
    // S1 says Cash but has 173.2 in CREDTAMT, which decides for Credit. S4 has no amounts split at
    // all, so its stored kind decides. S3 was paid by card and is refunded as cash.
    db.exec(
        "INSERT INTO Sale (Billno, SR, Acno, Bamt, CASHAMT, CARDAMT, CREDTAMT, Pamt_Type) VALUES "
        "('S1', 'S', 'P1', 173.2, 0, 0, 173.2, 'Cash'), ('S2', 'S', 'CSALE', 100, 100, 0, 0, "
        "'Cash'), ('S3', 'S', 'BANK', 100, 0, 100, 0, 'CreditCard'), ('S4', 'S', 'P1', 50, 0, 0, "
        "0, 'Credit')");
    const struct {
        const char* bill;
        const char* kind;
    } cases[] = {{"S1", "Credit"}, {"S2", "Cash"}, {"S3", "Cash"}, {"S4", "Credit"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReturnPayTypeOfSale(db, c.bill).value_or(QString()), QLatin1String(c.kind))
            << c.bill;
    // A bill that isn't stored gives no kind at all, leaving the choice to the caller.
    EXPECT_FALSE(ReturnPayTypeOfSale(db, "S9").has_value());
}
