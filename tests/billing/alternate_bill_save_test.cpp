// The save and delete of an alternate bill: what each writes and, for every
// refusal and failure, that nothing was written.
#include "billing/alternate_bill_save.h"

#include <gtest/gtest.h>

#include <QSqlRecord>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "billing_fixture.h"
#include "common/amount_words.h"
#include "common/dates.h"
#include "common/document_guard.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "fake_coupon_service.h"
#include "masters/account_heads.h"
#include "schema/schema_engine.h"
#include "schema/staging_file.h"
#include "scoped_changes.h"
#include "workstations.h"

namespace {

// Fixture of the save and delete tests. The model in a stands for the bill on the screen of
// workstation TILL-1, and in holds what the screen hands to the save besides the model. The tests
// fill both, call the save or delete, then read the tables back. The bill tables are read through
// db and the ViewLog through main, so a check that nothing was written has to look at both.
struct AltSave : BillSaveFixture {
    std::unique_ptr<AlternateBillModel> a;
    AltSaveInput in;

    // The base set-up runs first, as the helpers below it and the new model work on what it
    // prepares. Each test starts with two untaxed items and 20 pieces of A1 in batch B1 and 10 of
    // B2 in batch C1; the stock figures expected further down count from these.
    void SetUp() override {
        BillSaveFixture::SetUp();
        tax("G0", 0);
        item("A1", "SHIRT", "G0", 100);
        item("B2", "CAP", "G0", 50);
        batch("A1", "B1", "L1", 20);
        batch("B2", "C1", "L2", 10);
        a = fresh(QStringLiteral("TILL-1"));
    }
    // The model holds a heading but no lines, and nothing is read from the database into it. The
    // number is the same on each call, so a test that saves a second bill sets its own billNo
    // first; otherwise the save finds S000000042 taken and moves on to the next free number.
    std::unique_ptr<AlternateBillModel> fresh(const QString& computer) {
        auto x = std::make_unique<AlternateBillModel>(db, computer);
        x->header.billNo = QStringLiteral("S000000042");
        x->header.dateText = QStringLiteral("13/12/2026");
        x->header.billingRate = QStringLiteral("SRate");
        return x;
    }
    // Fills the entry line, adds it to the grid and works out the totals again. Item name, lot
    // number and discount are not touched here, so a test that needs them sets them on the model
    // before the call. While header.returnMode is on, the line goes in as a return. The ASSERT
    // ends only this helper on a failure, not the test that called it.
    static void addLine(AlternateBillModel& x, const QString& code, const QString& bhno, double qty,
                        double rate, const QString& taxCode = "G0") {
        x.line.icode = code;
        x.line.bhno = bhno;
        x.line.qty = qty;
        x.line.rate = rate;
        x.line.tax = taxCode;
        ASSERT_TRUE(x.add().written);
        x.calcBillTotals();
    }
    // 2 x 100 and 1 x 50 without tax, so the bill comes to 250. Many tests below rest on that
    // figure.
    void twoLines(AlternateBillModel& x) {
        addLine(x, "A1", "B1", 2, 100);
        addLine(x, "B2", "C1", 1, 50);
    }
    // All rows of seven bill tables as text, identities included, so even a row deleted and
    // written again with the same content shows as a difference. Batch and Product are there to
    // catch a stock change that outlives a refused save. ViewLog is not among them and is checked
    // on its own.
    QStringList snapshot() {
        QStringList out;
        for (const char* t : {"Sale", "Sld", "VOUCHERS", "QPN", "LedTbl", "Batch", "Product"})
            for (const QVariantList& r :
                 db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(t)))) {
                QStringList cells;
                // Null gets its own mark, or a column changed from Null to an empty text would go
                // unnoticed.
                for (const QVariant& v : r) cells << (v.isNull() ? "<null>" : v.toString());
                out << QLatin1String(t) + QStringLiteral(": ") + cells.join('|');
            }
        return out;
    }
    // Debits and credits of one bill must agree to the paisa. Both sums are turned into whole
    // paise first, as sums of doubles may differ in their last digits: 353.9999999 and 354 both
    // give 35400.
    void balanced(const QString& bill) {
        const QList<QVariantList> r = db.rows(
            "SELECT COUNT(*), SUM(DrAmt), SUM(CrAmt) FROM LedTbl WHERE Billno = ? AND Sts = 'S'",
            {bill});
        // Without this check a bill with no posting at all would pass, its two empty sums being
        // equal.
        ASSERT_GT(r[0][0].toInt(), 0);
        EXPECT_EQ(std::llround(NullVal(r[0][1]) * 100), std::llround(NullVal(r[0][2]) * 100));
    }
    // Some tests open the staging connection, which is a global like the installation folder. Both
    // are put back here so that the next test does not start with the staging of the last one.
    void TearDown() override {
        if (gTempConn.valid()) gTempConn.close();
        gInstDir.clear();
    }
    // Every row of a table but its identity, in the order written.
    QStringList tableRows(const char* table) {
        // Unlike snapshot(), this leaves out the id, so a bill deleted and saved again can be
        // compared with its first version although its rows got new identities. Each cell carries
        // its column name in lower case, so a difference shows which column it is in, whatever
        // case the engine reports names in.
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)));
        QStringList out;
        while (q.next()) {
            const QSqlRecord rec = q.record();
            QStringList cells;
            for (int i = 0; i < rec.count(); ++i)
                if (rec.fieldName(i).compare("id", Qt::CaseInsensitive) != 0)
                    cells << rec.fieldName(i).toLower() + "=" +
                                 (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            out << QLatin1String(table) + QStringLiteral(": ") + cells.join('|');
        }
        return out;
    }
    // Item X1 2 x 100 with 18 % on top, item I1 1 x 118 with 18 % inside:
    // 354, paid 300 in cash and 54 by card.
    void gstItems() {
        tax("G18", 18);
        // The last figure is the share of the inclusive price that is tax: 100 x 18 / 118 =
        // 15.254... %. Of a price of 118 that is 18, which leaves 100 as the taxable value.
        tax("I18", 18, true, 100.0 * 18 / 118);
        item("X1", "EXCL", "G18", 100);
        batch("X1", "B1", "LX", 50);
        item("I1", "INCL", "I18", 118);
        batch("I1", "B1", "LI", 50);
    }
    void gstBill(AlternateBillModel& x) {
        // Name and lot number are set before each addLine, which adds the line at once and would
        // otherwise take whatever the entry line held.
        x.line.iname = "EXCL";
        x.lineLotNo = "LX";
        addLine(x, "X1", "B1", 2, 100, "G18");
        x.line.iname = "INCL";
        x.lineLotNo = "LI";
        addLine(x, "I1", "B1", 1, 118, "I18");
        // The two amounts together must meet the bill: 200 + 36 of tax on top + 118 with its tax
        // inside = 354 = 300 + 54.
        x.header.cash = 300;
        x.header.card = 54;
    }
    // A voucher row as the voucher screen leaves it before the bill is saved: ComputerName tells
    // which workstation typed it. Saving the bill sets that column to Null, which is how the tests
    // tell a voucher that belongs to a saved bill from one still waiting.
    void voucher(const QString& billNo, const QString& computer, double amt) {
        db.exec("INSERT INTO VOUCHERS (VOUCHERNAME, VOUCHERTYPE, VDATE, VOUCHERNO, BILLNO, "
                "VOUCHERAMT, TRID, ComputerName) VALUES ('Sodexo vouchers', 'Sodexo vouchers', "
                "'13/12/2026', 'V1', ?, ?, '', ?)",
                {billNo, amt, computer});
    }
};

TEST_F(AltSave, ANewBillWritesItsLinesHeaderLedgerStockAndLog) {
    twoLines(*a);
    // The mode is read when the line is added, so it is switched on for this one line and off
    // again before the totals and the save.
    a->header.returnMode = true;
    addLine(*a, "B2", "C1", 1, 50);  // a return line
    a->header.returnMode = false;
    // Return totals come first and the cash is balanced last, so that the cash agrees with the
    // final bill; the save is expected to store the same figure in Bamt and CASHAMT.
    a->calcReturnTotals();
    a->balanceCash();
    in.salesman = "SM1";
    // Taken before the save, so the expected amount is what the bill showed and not what the save
    // may leave in the model. It is a text, hence LeadingNumber wherever it is compared.
    const QString bamt = a->header.billAmt;
    const AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(o.savedNo, "S000000042");
    EXPECT_FALSE(o.renumbered);
    EXPECT_EQ(o.action, "Create");
    EXPECT_DOUBLE_EQ(o.dayTotalAdd, LeadingNumber(bamt));
    const auto sale = db.rows(
        "SELECT Billno, Sr, CounterNo, Pamt_Type, VOUCHERTYPE, Bamt, CASHAMT, InvUser, QTYPE, "
        "CREDITACNO FROM Sale");
    ASSERT_EQ(sale.size(), 1);
    EXPECT_EQ(sale[0][0].toString(), "S000000042");
    EXPECT_EQ(sale[0][2].toString(), "B");
    EXPECT_EQ(sale[0][3].toString(), "Cash");
    EXPECT_EQ(sale[0][4].toString(), "N");
    EXPECT_DOUBLE_EQ(NullVal(sale[0][5]), LeadingNumber(bamt));
    EXPECT_DOUBLE_EQ(NullVal(sale[0][6]), LeadingNumber(bamt));
    EXPECT_EQ(sale[0][7].toString(), "RAVI");
    EXPECT_EQ(sale[0][8].toString(), "Quopn");
    EXPECT_EQ(sale[0][9].toString(), "CSALE");
    // Descending Rec_type puts the sold lines, S, before the returned ones, L.
    const auto lines = db.rows(
        "SELECT Rec_type, Srno, ICode, STKOut, CounterNo, Sman, ComputerName, STKIn FROM Sld "
        "ORDER BY Rec_type DESC, Srno");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0][0].toString() + lines[0][1].toString() + lines[0][2].toString(), "S1A1");
    EXPECT_EQ(lines[1][0].toString() + lines[1][1].toString() + lines[1][2].toString(), "S2B2");
    EXPECT_EQ(lines[2][0].toString() + lines[2][1].toString() + lines[2][2].toString(), "L1B2");
    // Sold goods stand in STKOUT, goods that come back in STKIN.
    EXPECT_DOUBLE_EQ(NullVal(lines[0][3]), 2);
    EXPECT_DOUBLE_EQ(NullVal(lines[0][7]), 0);
    EXPECT_DOUBLE_EQ(NullVal(lines[2][3]), 0);
    EXPECT_DOUBLE_EQ(NullVal(lines[2][7]), 1);
    for (const auto& l : lines) {
        EXPECT_EQ(l[4].toString(), "B");
        EXPECT_EQ(l[5].toString(), "SM1");
    }
    // 20 in the batch less the 2 sold.
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 18);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 10);  // one sold, one returned
    balanced("S000000042");
    // The log is written to the main database, apart from the bill's own tables.
    const auto log = main.rows("SELECT Billno, Disc, Type, UserName, AcName FROM ViewLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][1].toString(), "Create");
    EXPECT_EQ(log[0][3].toString(), "RAVI");
    EXPECT_EQ(log[0][4].toString(), "COUNTER SALE");
    // The save does not turn the model into a loaded bill. Tests that save the same model again as
    // a change set EDIT themselves.
    EXPECT_EQ(a->header.entryMode, "NEW");
}

TEST_F(AltSave, ACardSaleIsStoredAndPostedAsCard) {
    db.exec("INSERT INTO Head (Acno, AcName, GName) VALUES ('HDFC', 'HDFC BANK', 'Bank Accounts')");
    // Two ways to pay by card that must store the same amounts but post to different accounts.
    // With a bank account as the party, tender() itself puts the whole bill in the card box; with
    // the counter sale party, the card amount is typed and the money goes to BANK.
    const struct {
        const char* way;
        const char* acNo;
        const char* acName;
        bool cardTyped;
        const char* bank;  // the account the card's money lands in
    } ways[] = {
        {"a bank account as the party", "HDFC", "HDFC BANK", false, "HDFC"},
        {"the card box", "CSALE", "COUNTER SALE", true, "BANK"},
    };
    // Each way needs its own bill number. The number is padded to nine digits after the S, so 42
    // gives S000000042 and the next turn S000000043.
    int n = 42;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        auto x = fresh(QStringLiteral("TILL-1"));
        x->header.billNo = QStringLiteral("S%1").arg(n++, 9, 10, QLatin1Char('0'));
        x->header.acNo = QLatin1String(w.acNo);
        x->header.acName = QLatin1String(w.acName);
        twoLines(*x);
        ASSERT_TRUE(x->tender(QDate(2026, 12, 13)));
        // For the counter sale the card box is filled by hand. balanceCash then has to bring the
        // cash down to what the card leaves open, which is 0 of 250.
        if (w.cardTyped) {
            x->header.card = 250;
            x->balanceCash();
        }
        EXPECT_DOUBLE_EQ(x->header.card, 250);
        EXPECT_DOUBLE_EQ(x->header.cash, 0);
        const AltSaveOutcome o = SaveAlternateBill(*x, in, ctx());
        ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
        const auto sale =
            db.rows("SELECT CASHAMT, CARDAMT FROM Sale WHERE Billno = ?", {o.savedNo});
        ASSERT_EQ(sale.size(), 1);
        EXPECT_DOUBLE_EQ(NullVal(sale[0][0]), 0);
        EXPECT_DOUBLE_EQ(NullVal(sale[0][1]), 250);
        // Both accounts are checked on each turn, the one not meant having to stand at 0, so money
        // posted to the wrong bank account is caught as well as money not posted.
        for (const char* acno : {"BANK", "HDFC"})
            EXPECT_DOUBLE_EQ(NullVal(value("SELECT SUM(DrAmt - CrAmt) FROM LedTbl WHERE Billno "
                                           "= ? AND Acno = ?",
                                           {o.savedNo, QLatin1String(acno)})),
                             qstrcmp(acno, w.bank) == 0 ? 250 : 0)
                << acno;
        // Counts rows instead of adding amounts: a cash posting of 0 would be wrong too.
        EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = ? AND Acno = 'CASH'",
                        {o.savedNo}),
                  0);
        balanced(o.savedNo);
    }
}

// Exclusive and inclusive GST lines paid by cash and card; the STORED
// setting writes the very same rows.
TEST_F(AltSave, ABillWithGstLinesStoresItsTotalsAndLines) {
    gstItems();
    gstBill(*a);
    a->header.mobile = "9876543210";
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    const auto r = db.rows("SELECT Samt, TaxAmt, SGSTAMT, CGSTAMT, IDiscamt, Bamt, CASHAMT, "
                           "CARDAMT FROM Sale");
    ASSERT_EQ(r.size(), 1);
    // Gross 318 = 200 + 118. Tax 54 = 36 on top of X1 + 18 inside I1, in two halves of 27. The 18
    // already inside I1's price is taken off as IDiscamt, so the bill is 318 + 54 - 18 = 354, paid
    // as 300 and 54.
    const double want[] = {318, 54, 27, 27, 18, 354, 300, 54};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(NullVal(r[0][i]), want[i]) << i;
    EXPECT_EQ(value("SELECT CounterNo || '/' || Pamt_Type || '/' || VOUCHERTYPE FROM Sale")
                  .toString(),
              "B/Cash/N");
    const auto l = db.rows("SELECT Srno, STKOut, IRate, IDISC FROM Sld WHERE ICode = 'I1'");
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][0].toInt(), 2);
    EXPECT_DOUBLE_EQ(NullVal(l[0][1]), 1);
    // The stored rate of the inclusive item is the one without tax, 118 - 18 = 100, and IDISC is
    // the inside share of 15.254... % kept to two decimals.
    EXPECT_DOUBLE_EQ(NullVal(l[0][2]), 100);
    EXPECT_DOUBLE_EQ(NullVal(l[0][3]), 15.25);
    const auto lines =
        db.rows("SELECT ICode, Srno, STKOut, Rec_type, CounterNo FROM Sld ORDER BY Srno");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0][0].toString() + lines[0][1].toString() + lines[0][3].toString() +
                  lines[0][4].toString(),
              "X11SB");
    EXPECT_DOUBLE_EQ(NullVal(lines[0][2]), 2);
    EXPECT_EQ(lines[1][0].toString() + lines[1][1].toString() + lines[1][3].toString() +
                  lines[1][4].toString(),
              "I12SB");
    EXPECT_DOUBLE_EQ(curQty("X1", "B1"), 48);
    EXPECT_DOUBLE_EQ(curQty("I1", "B1"), 49);
    // Each line keeps its GST figures, which make up the bill's; the net
    // rates stay as the grid worked them out.
    const auto gst = db.rows("SELECT TaxValue, SGSTRATE, SGSTAMT, CGSTRATE, CGSTAMT, IGSTAMT, "
                             "NetSRate FROM Sld ORDER BY Srno");
    ASSERT_EQ(gst.size(), 2);
    // One row per line: taxable value, then rate and amount of each half, IGST, and net rate. X1
    // has 9 % of 200 = 18 twice, I1 has 9 % of 100 = 9 twice; 18 + 9 = 27 is the figure in the
    // Sale row. The net rate of I1 remains 118, tax included.
    const double lineWant[2][7] = {{200, 9, 18, 9, 18, 0, 100}, {100, 9, 9, 9, 9, 0, 118}};
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(NullVal(gst[r][i]), lineWant[r][i], 1e-9) << r << " " << i;
    QStringList ledger;
    for (const auto& x : db.rows("SELECT Acno, Vmode, DrAmt + CrAmt FROM LedTbl WHERE Billno = "
                                 "'S000000042' ORDER BY id"))
        ledger << x[0].toString() + " " + x[1].toString() + " " + PlainNumber(NullVal(x[2]));
    // The sale debits the party with 354 against 300 of sales and 27 + 27 of tax. The receipts
    // then credit the party with 300 and 54 against cash and bank, so it ends at 0. The two
    // amounts of 300 are unrelated: one is the taxable value 200 + 100, the other the cash paid.
    // The order of the rows is part of the check.
    EXPECT_EQ(ledger, QStringList({"CSALE D 354", "SALE C 300", "SGSTS C 27", "CGSTS C 27",
                                   "CSALE C 300", "CASH D 300", "CSALE C 54", "BANK D 54"}));
    const auto log = main.rows("SELECT Disc, AcName, Remark, BillAmt FROM ViewLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][0].toString(), "Create");
    EXPECT_EQ(log[0][1].toString(), "COUNTER SALE");
    EXPECT_EQ(log[0][2].toString(), "9876543210") << "the full form has eleven columns";
    EXPECT_DOUBLE_EQ(NullVal(log[0][3]), 354);

    // The same bill saved again from nothing with STORED 1.
    const QStringList plain = tableRows("Sale") + tableRows("Sld") + tableRows("LedTbl");
    for (const char* t : {"Sale", "Sld", "LedTbl"})
        db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    // The plain deletes above do not go through DeleteAlternateBill, so the stock of both batches
    // is brought up to date by hand before the bill is saved again.
    UpdateBatchStock(db, "X1", "B1");
    UpdateBatchStock(db, "I1", "B1");
    a->settings.stored = 1;
    const AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(o.savedNo, "S000000042");
    // The rows must match column by column; only the identities differ, and tableRows leaves those
    // out.
    EXPECT_EQ(tableRows("Sale") + tableRows("Sld") + tableRows("LedTbl"), plain);
    EXPECT_DOUBLE_EQ(curQty("X1", "B1"), 48);
    EXPECT_DOUBLE_EQ(curQty("I1", "B1"), 49);
}

// A line at 10 % discount under a bill discount of 5 %: the bill takes 5 %
// of the gross 318.00 (20.00 + 15.90 of discount), so it charges 265.00 for
// its goods after the 17.10 of tax inside the inclusive line; the discounted
// line's taxable value is 170.00 of them. Its GST is each line's rate on its
// taxable value (18 % of 170.00 and of 95.00). Sales and the lines give the
// same figure.
TEST_F(AltSave, BothDiscountsPostWhatTheBillCharged) {
    gstItems();
    // Set before addLine, which does not touch the discount. For the second line it is set back to
    // 0 explicitly, so that only X1 has a discount of its own.
    a->line.disc = 10;
    a->line.iname = "EXCL";
    a->lineLotNo = "LX";
    addLine(*a, "X1", "B1", 2, 100, "G18");
    a->line.disc = 0;
    a->line.iname = "INCL";
    a->lineLotNo = "LI";
    addLine(*a, "I1", "B1", 1, 118, "I18");
    a->header.discRate = 5;
    a->calcBillTotals();
    // The cash comes straight from the bill amount. Before any round-off that is 318.00 - 35.90 -
    // 17.10 + 47.70 of tax = 312.70.
    a->header.cash = LeadingNumber(a->header.billAmt);
    const AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    const QString b = o.savedNo;
    const auto r = db.rows("SELECT Samt, Discount, IDiscamt, SGSTAMT, CGSTAMT FROM Sale");
    ASSERT_EQ(r.size(), 1);
    // X1: 200 less 20 of its own discount and 10 of the bill's leaves 170, whose 18 % is 30.60, or
    // 15.30 in each half. I1: 118 less 5.90 leaves 112.10, of which 17.10 is tax and 95 taxable,
    // so 8.55 in each half. Discount 35.90 = 20.00 + 15.90.
    const double want[] = {318, 35.9, 17.1, 15.3 + 8.55, 15.3 + 8.55};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(NullVal(r[0][i]), want[i], 1e-9) << i;
    EXPECT_NEAR(NullVal(value("SELECT TaxValue FROM Sld WHERE ICode = 'X1'")), 170, 1e-9);
    EXPECT_NEAR(NullVal(value("SELECT TaxValue FROM Sld WHERE ICode = 'I1'")), 95, 1e-9);
    // Net credit of one account in this bill. Debits are taken off, so the result stays right if
    // an amount is posted on both sides.
    auto credit = [&](const char* acno) {
        return NullVal(value(QStringLiteral("SELECT SUM(CrAmt) - SUM(DrAmt) FROM LedTbl WHERE "
                                            "Billno = ? AND Acno = ?"),
                             {b, QLatin1String(acno)}));
    };
    // 170 + 95 from the lines, and the same by way of the header: 318 - 35.90 - 17.10.
    EXPECT_NEAR(credit("SALE"), 265, 1e-9);
    EXPECT_NEAR(credit("SGSTS"), 23.85, 1e-9);
    EXPECT_NEAR(credit("CGSTS"), 23.85, 1e-9);
    balanced(b);
}

// The print staging is emptied by every save; with STORED 1 and the report
// format it holds the bill just saved.
TEST_F(AltSave, TheStagingHoldsTheBillOnlyWithStoredAndTheReportFormat) {
    // The company loaded: its name, address and phones as the company row gave them.
    const ScopeGuard company([] {
        // The guard runs on each way out of the test, a failed ASSERT included; these globals
        // would otherwise carry the company into later tests.
        gCompanyName.clear();
        gCompanyAdd1.clear();
        gCompanyPhones.clear();
    });
    gCompanyName = "RAJ STORES";
    gCompanyAdd1 = "MG ROAD";
    gCompanyPhones = "020-1234,020-5678";
    OpenTempConnection();
    // The save writes its print rows to the connection given here, so it has to be open before the
    // handle is copied.
    in.staging = gTempConn;
    gstItems();
    // Both conditions are needed, the STORED setting and the report format. The second and third
    // case each drop one of them.
    const struct {
        const char* what;
        int stored;
        QString format;
        bool staged;
    } cases[] = {
        {"stored, report format", 1, "RPTFormat", true},
        {"not stored", 0, "RPTFormat", false},
        {"stored, a text format", 1, "SFormat1", false},
    };
    int n = 42;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows of an earlier bill are planted in both tables on each turn. Without them the empty
        // tables expected below would prove nothing, and a save that adds to old rows instead of
        // replacing them would go unseen.
        gTempConn.exec("INSERT INTO LOCALSALE (Billno) VALUES ('LAST')");
        gTempConn.exec("INSERT INTO LOCALSLD (Billno) VALUES ('LAST')");
        auto x = fresh("TILL-1");
        const QString bill = QStringLiteral("S%1").arg(n++, 9, 10, QChar('0'));
        x->header.billNo = bill;
        x->settings.stored = c.stored;
        x->settings.saleBillFormat = c.format;
        gstBill(*x);
        const AltSaveOutcome o = SaveAlternateBill(*x, in, ctx());
        ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
        EXPECT_TRUE(o.warnings.isEmpty()) << o.warnings.join('\n').toStdString();
        if (!c.staged) {
            EXPECT_EQ(gTempConn.scalar("SELECT COUNT(*) FROM LOCALSALE").toInt(), 0);
            EXPECT_EQ(gTempConn.scalar("SELECT COUNT(*) FROM LOCALSLD").toInt(), 0);
            continue;
        }
        QStringList rows;
        // Ordered by rowid, the order in which the rows were written.
        for (const auto& r : gTempConn.rows(
                 "SELECT Billno, Vdate, Icode, Iname, Rate, Qnty, Total, srno, PAGENO, REC_TYPE, "
                 "CHNO, Lotno FROM LOCALSLD ORDER BY rowid")) {
            QStringList cells;
            for (const QVariant& v : r) cells << (v.isNull() ? "<null>" : v.toString());
            rows << cells.join('|');
        }
        // The row without an item after the two lines carries the date of the save, not the bill's
        // 13/12/2026, so its expected text is made from the context's clock.
        const QString today = DateForSql(ctx().now.date());
        EXPECT_EQ(rows.join('\n').toStdString(),
                  QStringList({bill + "|13/12/2026|X1|EXCL|100.00|2|200.00|1|1|S|PCS|LX",
                               bill + "|13/12/2026|I1|INCL|118.00|1|118.00|2|2|S|PCS|LI",
                               bill + "|" + today + "|||<null>|<null>|<null>|<null>|3|<null>|"
                                      "<null>|<null>"})
                      .join('\n')
                      .toStdString());
        const auto h = gTempConn.rows("SELECT Company, Add1, Phone1, Billno, VDate, AcName, Bamt, "
                                      "InWord, MCompany, InvUser, City FROM LOCALSALE");
        ASSERT_EQ(h.size(), 1);
        QStringList head;
        for (const QVariant& v : h[0]) head << v.toString();
        // Amounts are staged as text with two decimals. City was not given to the globals above
        // and has to come out empty, not with something left from elsewhere.
        const QStringList wantHead{"RAJ STORES",   "MG ROAD",          "020-1234,020-5678",
                                   bill,           "13/12/2026",       "COUNTER SALE",
                                   "354.00",       AmountInWords(354), "For  RAJ STORES",
                                   "RAVI",         ""};
        EXPECT_EQ(head.join('|').toStdString(), wantHead.join('|').toStdString());
    }

    // A staging that fails leaves the bill saved, says so and stages nothing.
    auto x = fresh("TILL-1");
    x->header.billNo = QStringLiteral("S%1").arg(n, 9, 10, QChar('0'));
    x->settings.stored = 1;
    x->settings.saleBillFormat = "RPTFormat";
    gstBill(*x);
    // Makes the staging fail at its header row and leaves all other statements alone. The observer
    // is static and sees the test's own queries too, so it is taken off right after the save,
    // before anything is asserted.
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains("INSERT INTO LOCALSALE", Qt::CaseInsensitive))
            throw DbError(QStringLiteral("forced failure"));
    });
    const AltSaveOutcome o = SaveAlternateBill(*x, in, ctx());
    Db::setStatementObserver(nullptr);
    ASSERT_TRUE(o.saved);
    // The bill counts as saved although its print copy failed, so the error comes back as a
    // warning and not as a refusal.
    ASSERT_EQ(o.warnings.size(), 1);
    EXPECT_TRUE(o.warnings[0].contains("forced failure"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Billno = ?", {o.savedNo}), 1);
    EXPECT_EQ(gTempConn.scalar("SELECT COUNT(*) FROM LOCALSALE").toInt(), 0);
    EXPECT_EQ(gTempConn.scalar("SELECT COUNT(*) FROM LOCALSLD").toInt(), 0);
}

// 99.80 rounded to 100: the bill and its printed copy carry 0.20, not the
// difference of the doubles.
TEST_F(AltSave, TheRoundOffIsStoredAndStagedInPaise) {
    OpenTempConnection();
    in.staging = gTempConn;
    a->settings.roundf = 1;
    a->settings.stored = 1;
    a->settings.saleBillFormat = "RPTFormat";
    // In doubles 100 - 99.8 gives 0.20000000000000284. That is why both stored values are compared
    // as text below; a comparison of numbers with a tolerance would hide those digits.
    addLine(*a, "A1", "B1", 1, 99.8);
    ASSERT_EQ(a->header.billAmt, "100");
    const AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(value("SELECT Roundoff FROM Sale").toString().toStdString(), "0.20");
    EXPECT_EQ(gTempConn.scalar("SELECT Roundoff FROM LOCALSALE").toString().toStdString(), "0.20");
    balanced(o.savedNo);
}

// The checks come before the transaction; a refused bill writes nothing.
TEST_F(AltSave, ChecksRefuseAndWriteNothingAmountsInPaise) {
    twoLines(*a);  // 250
    a->balanceCash();
    const QStringList before = snapshot();
    // One reason for refusal per case: 200 + 49.99 = 249.99 is a paisa short of 250, the second
    // names an account that does not exist, and the third has a credit limit of 200 below the
    // bill. A limit of 0 means that credit is not checked.
    struct Case {
        const char* what;
        QString cash, card, acno;
        double cLimit;
        QString refusal;
    } cases[] = {
        {"short by a paisa", "200", "49.99", "CSALE", 0,
         "Please Check , Invalid Recived Amount !!\nAmount to receive : 250.00"},
        {"unknown account", "250", "", "NOBODY", 0, "Invalid Customer !!"},
        {"over the credit", "250", "", "CSALE", 200,
         "Bill Can't Accept !! Your Credit Balance Only  Balance  : 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four fields are set on each turn, since the same model is used throughout and would
        // keep the values of the case before. An empty text converts to 0.
        a->header.cash = c.cash.toDouble();
        a->header.card = c.card.toDouble();
        a->header.acNo = c.acno;
        a->settings.cLimit = c.cLimit;
        const AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
        EXPECT_FALSE(o.saved);
        EXPECT_EQ(o.refusal ? o.refusal->text : QString(), c.refusal);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 0);
    }
    // Cash and card that add up only in paise: 250 = 231.70 + 18.30.
    a->settings.cLimit = 0;
    a->header.acNo = "CSALE";
    // In paise 23170 + 1830 = 25000, exactly the bill, so the save accepts it. It also shows that
    // the refusals above left the model fit to be saved.
    a->header.cash = 231.70;
    a->header.card = 18.30;
    EXPECT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
}

// A bill figure no shop means is refused at the save naming its box, and the
// totals are not worked out from it; nothing is written.
TEST_F(AltSave, BillFiguresNoShopMeansWriteNothing) {
    twoLines(*a);  // 250
    a->balanceCash();
    // A copy of the header with only sound figures. Each case starts from it, so exactly one box
    // is wrong at a time and the box named in the refusal can only be that one.
    const AltHeader good = a->header;
    const QStringList before = snapshot();
    struct Case {
        const char* what;
        std::function<void(AltHeader&)> set;
        const char* refusal;
        AltBox box;
    } cases[] = {
        {"discount above 100 %", [](AltHeader& h) { h.discRate = 150; },
         "Discount @ must be from 0 to 100 % !!", AltBox::DiscRate},
        {"added charge too large", [](AltHeader& h) { h.addCharge = 1e13; },
         "Add Amt is too large !!", AltBox::AddCharge},
        {"cheque not a number", [](AltHeader& h) { h.cheque = std::nan(""); },
         "Cheque / DD is not a number !!", AltBox::Cheque},
        {"voucher too large", [](AltHeader& h) { h.voucher = 1e15; }, "Vouchers is too large !!",
         AltBox::Voucher},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->header = good;
        c.set(a->header);
        const AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
        EXPECT_FALSE(o.saved);
        EXPECT_EQ(o.refusal ? o.refusal->text : QString(), c.refusal);
        // The outcome tells the screen where to put the cursor: the focus says that it is a figure
        // of the bill, and figureBox says which one.
        EXPECT_EQ(o.focus, AltSaveFocus::Figure);
        EXPECT_EQ(o.figureBox, c.box);
        EXPECT_EQ(snapshot(), before);
    }
    // The totals stay as they were.
    a->header = good;
    a->header.discRate = 150;
    // The totals refuse the figure as well as the save does. With 150 % of discount in the box
    // they keep the last good amount, so no negative bill appears on the screen.
    a->calcBillTotals();
    EXPECT_EQ(a->header.billAmt, good.billAmt);
}

TEST_F(AltSave, AVoucherAboveTheBillIsCappedAndPaysIt) {
    twoLines(*a);  // 250
    // 400 against a bill of 250: the save takes only 250 of the voucher. That covers the bill, so
    // no cash is needed and the tender check passes with 0.
    a->header.voucher = 400;
    a->header.cash = 0;
    in.voucherKind = VoucherKind::Sodexo;
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT VDISC FROM Sale")), 250);
    EXPECT_EQ(value("SELECT VOUCHERTYPE FROM Sale").toString(), "S");
}

// Credit is worked out at the save, the re-saved bill left out of the month.
TEST_F(AltSave, CreditIsCountedAtTheSaveWithoutTheBillReSaved) {
    addLine(*a, "A1", "B1", 8, 100);  // 800
    a->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    // A second bill of the same month, written straight to the table. Together with the 800 just
    // saved, 4000 of the customer's credit is used.
    db.exec("INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt) VALUES ('S000000001', 'S', ?, "
            "'CSALE', 3200)",
            {SqlDateParam(QDate(2026, 12, 2))});
    // A new bill of 1500 against the 1000 left; the account box never touched.
    auto x = fresh("TILL-1");
    x->header.billNo = "S000000043";
    // The limit is set only on this model, after the first bill was saved without one: 5000 - 800
    // - 3200 leaves 1000.
    x->settings.cLimit = 5000;
    addLine(*x, "A1", "B1", 15, 100);
    x->balanceCash();
    const AltSaveOutcome o = SaveAlternateBill(*x, in, ctx());
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(o.refusal ? o.refusal->text : QString(),
              "Bill Can't Accept !! Your Credit Balance Only  Balance  : 1000");
    EXPECT_EQ(o.focus, AltSaveFocus::Lines);
    // A new bill of 900 passes.
    x->sale.reset();
    // The grid was emptied first, so the bill is 900 and not 1500 + 900. It fits in the 1000 left.
    addLine(*x, "A1", "B1", 9, 100);
    x->balanceCash();
    EXPECT_TRUE(SaveAlternateBill(*x, in, ctx()).saved);
    // Taken away again so that the 900 does not count in the last part, where just the 800 and the
    // 3200 are meant to be stored.
    db.exec("DELETE FROM Sale WHERE Billno = 'S000000043'");
    // The 800 bill raised to 1500: only its rise counts.
    a->header.billNo = "S000000042";
    // Loading puts the model in EDIT mode, which makes the next save a change of this bill.
    // Without the stored 800 there is 5000 - 3200 = 1800 left, enough for 1500; with it only 1000
    // would be left and the save would be refused.
    ASSERT_TRUE(ReadAlternateBill(*a));
    a->settings.cLimit = 5000;
    a->sale.reset();
    addLine(*a, "A1", "B1", 15, 100);
    a->balanceCash();
    const AltSaveOutcome r = SaveAlternateBill(*a, in, ctx());
    EXPECT_TRUE(r.saved) << (r.refusal ? r.refusal->text.toStdString() : "");
}

// Another workstation saved the shown number first: the next free number,
// this workstation's unsaved voucher moving with the bill.
TEST_F(AltSave, ATakenNumberMovesOnWithThisWorkstationsVoucher) {
    // This workstation saves first and takes S000000042, the number that the model in a also
    // shows. It typed no voucher, so its save has to leave both vouchers waiting under that number
    // alone.
    auto other = fresh("TILL-2");
    addLine(*other, "B2", "C1", 1, 50);
    other->balanceCash();
    voucher("S000000042", "TILL-1", 20);
    voucher("S000000042", "TILL-3", 30);  // another till's, unsaved: stays
    ASSERT_TRUE(SaveAlternateBill(*other, in, ctx()).saved);
    twoLines(*a);
    a->header.voucher = 20;
    a->balanceCash();
    const AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.savedNo, "S000000043");
    EXPECT_TRUE(o.renumbered);
    // The first bill keeps its single line and the second has its two: the lines of the two
    // workstations are neither mixed nor replaced.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000042'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000043'"), 2);
    // TILL-1's voucher has moved to the new number, and its ComputerName is Null because it now
    // belongs to a saved bill.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS WHERE BILLNO = 'S000000043' AND "
                    "ComputerName IS NULL AND VOUCHERAMT = 20"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS WHERE BILLNO = 'S000000042' AND "
                    "ComputerName = 'TILL-3'"),
              1);
    balanced("S000000042");
    balanced("S000000043");
}

TEST_F(AltSave, AReSaveReplacesItsLinesAndKeepsInvTime) {
    twoLines(*a);
    a->balanceCash();
    // The redemption data loses its last two characters when it is stored, so FIRST is what the
    // Sale row holds. The second save brings other data, and the first text has to stay.
    in.redemptionData = "FIRST}]";
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    in.redemptionData = "SECOND}]";
    const QString invTime = value("SELECT InvTime FROM Sale").toString();
    // Another screen's parked line under the same number stays.
    db.exec("INSERT INTO Sld (Billno, Sr, CounterNo, ICode, Bhno, Rec_type, Qnty) VALUES "
            "('S000000042', 'S', '2', 'A1', 'B1', 'S', 1)");
    // The model was not loaded from the database, so its mode is set by hand. The grid is then
    // emptied and refilled with one line of 500 in place of the two that made 250.
    a->header.entryMode = "EDIT";
    a->sale.reset();
    addLine(*a, "A1", "B1", 5, 100);
    a->balanceCash();
    SaveContext later = ctx();
    // An hour later, so that an InvTime written anew by the second save would differ from the
    // first.
    later.now = later.now.addSecs(3600);
    const AltSaveOutcome o = SaveAlternateBill(*a, in, later);
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(o.action, "Modify");
    // A changed bill adds only its difference to the day's total, since the first amount was
    // counted at the first save.
    EXPECT_DOUBLE_EQ(o.dayTotalAdd, 250);  // 500 - 250
    EXPECT_EQ(value("SELECT InvTime FROM Sale").toString(), invTime);
    EXPECT_EQ(value("SELECT TECHREMARK FROM Sale").toString(), "FIRST");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    // Only this screen's lines, marked B, are replaced; the line parked with counter 2 under the
    // same number is counted apart.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE CounterNo = 'B'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE CounterNo = '2'"), 1);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 10) << "the dropped line's batch is recomputed";
    balanced("S000000042");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'S000000042' AND DrAmt = 250"), 0)
        << "the old posting is gone";
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Sale")), 500);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 2);
    const auto log = main.rows("SELECT Billno, BillDate, BillAmt, Type, UserName, AcName, Remark "
                               "FROM ViewLog WHERE Disc = 'Modify'");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][0].toString() + " " + log[0][1].toString() + " " + log[0][3].toString() +
                  " " + log[0][4].toString(),
              "S000000042 13/12/2026 Sale RAVI");
    EXPECT_DOUBLE_EQ(NullVal(log[0][2]), 500);
    EXPECT_TRUE(log[0][5].isNull()) << "the short form has nine columns";
    EXPECT_TRUE(log[0][6].isNull());
}

TEST_F(AltSave, AFailedPostingLeavesEverythingAsItWas) {
    twoLines(*a);
    voucher("S000000042", "TILL-1", 10);
    a->header.voucher = 10;
    a->balanceCash();
    const QStringList before = snapshot();
    // The ledger insert is made to fail, so whatever the save had written by then has to be rolled
    // back. The snapshot includes the voucher, which must still be waiting under its workstation's
    // name.
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains("INSERT INTO LedTbl", Qt::CaseInsensitive))
            throw DbError(QStringLiteral("forced failure"));
    });
    const AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
    Db::setStatementObserver(nullptr);
    EXPECT_FALSE(o.saved);
    ASSERT_TRUE(o.refusal);
    EXPECT_TRUE(o.refusal->text.startsWith("Error :"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(a->sale.lineCount(), 2) << "the bill stays on the screen";
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 0);
    // The same model saves without being filled again, so the failed attempt left nothing in it
    // that stands in the way.
    EXPECT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
}

TEST_F(AltSave, DeleteRemovesTheWholeBillInOneGo) {
    twoLines(*a);
    a->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    db.exec("INSERT INTO QPN (BILLNO, ENCODE, DAMT) VALUES ('S000000042', 'X', 5), "
            "('S000000042', 'Y', 6)");
    // An empty ComputerName marks this voucher as the bill's own, so it goes with the bill. The
    // one after it still carries a workstation's name and is left alone.
    voucher("S000000042", "", 10);
    voucher("S000000042", "TILL-3", 30);  // another till's unsaved voucher stays
    a->header.entryMode = "EDIT";
    // A failure half-way leaves the whole bill.
    {
        const QStringList before = snapshot();
        // The failure comes at the coupon rows, in the middle of the delete. What was removed by
        // then has to come back, and no Remove entry may be left in the log.
        Db::setStatementObserver([](const QString& sql, const QVariantList&) {
            if (sql.contains("DELETE FROM QPN", Qt::CaseInsensitive))
                throw DbError(QStringLiteral("forced failure"));
        });
        const DeleteOutcome f = DeleteAlternateBill(*a, ctx());
        Db::setStatementObserver(nullptr);
        EXPECT_FALSE(f.deleted);
        ASSERT_TRUE(f.refusal);
        EXPECT_TRUE(f.refusal->text.startsWith("Error :"));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Remove'").toInt(), 0);
    }
    const DeleteOutcome d = DeleteAlternateBill(*a, ctx());
    ASSERT_TRUE(d.deleted) << (d.refusal ? d.refusal->text.toStdString() : "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM QPN"), 0);
    // The one left is the 30 of TILL-3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'S000000042'"), 0);
    // The goods are back in stock: 18 + 2 = 20 and 9 + 1 = 10.
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 20);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 10);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Remove' AND UserName = "
                          "'RAVI'")
                  .toInt(),
              1);
    // A number without a Sale row: nothing goes and nothing is logged.
    const QStringList before = snapshot();
    EXPECT_FALSE(DeleteAlternateBill(*a, ctx()).deleted);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Remove'").toInt(), 1);
}

// A delete whose reply was lost after its commit carries its own token: it
// is found and told as deleted, never taken for another's change.
TEST_F(AltSave, ALostDeleteReplyIsFoundDeleted) {
    twoLines(*a);
    a->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    // The bill is deleted from a freshly loaded model, as a user would open it first, and not from
    // the model that saved it.
    auto x = fresh("TILL-1");
    ASSERT_TRUE(ReadAlternateBill(*x));
    // Takes the hook off even if an ASSERT leaves the test early. The hook is static and would
    // otherwise fire in later tests, when the things it looks at are gone.
    struct Unhook {
        ~Unhook() { UnitOfWork::setCommitHook(nullptr); }
    } unhook;
    // Shared between the test and the copy of the lambda that the hook keeps, so the flag lives as
    // long as either of them.
    auto done = std::make_shared<bool>(false);
    UnitOfWork::setCommitHook([done](const Db& d, bool committed) {
        // Acts once, at the first commit that leaves no Sale row, which is the delete's. By
        // throwing after that commit it plays a server whose reply is lost although the work is
        // done. The flag is set before the throw, so later commits pass.
        if (*done || !committed || d.scalar("SELECT COUNT(*) FROM Sale").toInt() != 0) return;
        *done = true;
        throw DbError(kServerUnreachableText);
    });
    PendingSave pending;
    SaveContext c = ctx();
    // The guard hands its token to the work, which has to put it in the context before the delete.
    // By that token the guard can tell that the missing bill is its own doing, hence the result
    // SavedBefore.
    const GuardedSave g = RunGuardedDelete(db, guarded::saleBill(), pending, [&](const QString& t) {
        c.saveToken = t;
        DeleteAlternateBill(*x, c);
    });
    UnitOfWork::setCommitHook(nullptr);
    EXPECT_EQ(g.kind, GuardedSave::SavedBefore);
    EXPECT_EQ(g.message, "Bill No. S000000042 was deleted.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    // Nothing is left open: the outcome was found out, so the user need not be asked to try again.
    EXPECT_FALSE(pending.unknown());
}

TEST_F(AltSave, AllowModifyRefusesReSaveAndDelete) {
    twoLines(*a);
    a->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    a->header.entryMode = "EDIT";
    // Despite its name, the value 1 forbids changes. It is set after the first save, which only
    // has to create the bill.
    a->settings.allowModify = 1;
    const QStringList before = snapshot();
    const AltSaveOutcome s = SaveAlternateBill(*a, in, ctx());
    EXPECT_FALSE(s.saved);
    EXPECT_TRUE(s.refusal);
    const DeleteOutcome d = DeleteAlternateBill(*a, ctx());
    EXPECT_FALSE(d.deleted);
    EXPECT_TRUE(d.refusal);
    // The delete must not go by the mode alone: a stored bill is protected as well when only its
    // number was typed and the model still says NEW.
    a->header.entryMode = "NEW";  // the number typed, not loaded
    EXPECT_TRUE(DeleteAlternateBill(*a, ctx()).refusal);
    EXPECT_EQ(snapshot(), before);
}

// A new wallet bill: "success" after the checks, then its voucher and
// coupon rows in the bill's transaction; "cancel" when that fails.
TEST_F(AltSave, AWalletBillIsConfirmedAfterTheChecksAndCancelledOnFailure) {
    FakeCouponService svc;
    twoLines(*a);  // 250
    // 30 + 15.50 = 45.50, the voucher amount set next. The third coupon is worth nothing and must
    // get no row of its own.
    a->coupons = {{"SHIRT", 30}, {"CAP", 15.5}, {"NONE", 0}};
    a->header.voucher = 45.5;
    a->balanceCash();
    in.voucherKind = VoucherKind::Quopn;
    in.wallet = true;
    // Only a pointer is handed over; the service belongs to the test and notes each post, so the
    // posts can be counted after each save.
    in.coupons = &svc;
    in.techTrId = "TX00000001";
    in.techDiscount = 45.5;
    const QStringList before = snapshot();

    // A tender refusal posts nothing.
    a->header.cash = 1;
    EXPECT_FALSE(SaveAlternateBill(*a, in, ctx()).saved);
    EXPECT_TRUE(svc.posts.isEmpty());
    a->balanceCash();

    // A refused confirmation shows the reply and writes nothing.
    svc.confirm = false;
    AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
    EXPECT_FALSE(o.saved);
    ASSERT_TRUE(o.refusal);
    // The service's own reply is part of the message shown.
    EXPECT_TRUE(o.refusal->text.contains("{\"status\":\"0\"}"));
    EXPECT_EQ(snapshot(), before);

    // A failure after the confirmation gives the coupons back.
    svc.confirm = true;
    // Emptied so that only the posts of the next save are counted.
    svc.posts.clear();
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains("INSERT INTO LedTbl", Qt::CaseInsensitive))
            throw DbError(QStringLiteral("forced failure"));
    });
    o = SaveAlternateBill(*a, in, ctx());
    Db::setStatementObserver(nullptr);
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(o.couponCancelled);
    // The coupons were confirmed before the transaction, which a rollback cannot undo. The save
    // therefore sends a second post to give them back, and reports it in couponCancelled.
    ASSERT_EQ(svc.posts.size(), 2);
    EXPECT_EQ(svc.posts[0].status, "success");
    EXPECT_EQ(svc.posts[1].status, "cancel");
    EXPECT_EQ(snapshot(), before);

    svc.posts.clear();
    o = SaveAlternateBill(*a, in, ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    ASSERT_EQ(svc.posts.size(), 1);
    const auto v = db.rows("SELECT VOUCHERNAME, VOUCHERTYPE, VOUCHERNO, VOUCHERAMT, TRID FROM VOUCHERS");
    ASSERT_EQ(v.size(), 1);
    // Name and type are both Quopn, and the voucher number is the service's transaction number.
    EXPECT_EQ(v[0][0].toString() + v[0][1].toString() + v[0][2].toString(),
              "QuopnQuopnTX00000001");
    EXPECT_DOUBLE_EQ(NullVal(v[0][3]), 45.5);
    // The bill number S000000042 without its first two characters.
    EXPECT_EQ(v[0][4].toString(), "00000042");
    QStringList qpn;
    for (const auto& q : db.rows("SELECT BILLNO, ENCODE, DAMT FROM QPN ORDER BY ENCODE"))
        qpn << q[0].toString() + " " + q[1].toString() + " " + PlainNumber(NullVal(q[2]));
    // Sorted by name, so CAP comes before SHIRT. NONE is missing because of its amount of 0.
    EXPECT_EQ(qpn, QStringList({"S000000042 CAP 15.5", "S000000042 SHIRT 30"}));
    EXPECT_EQ(value("SELECT TECHID FROM Sale").toString(), "TX00000001");
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT TECHDISC FROM Sale")), 45.5);
    EXPECT_EQ(value("SELECT VOUCHERTYPE FROM Sale").toString(), "Q");
    EXPECT_EQ(value("SELECT QTYPE FROM Sale").toString(), "Quopn");

    // A loaded bill posts nothing and leaves its coupon rows as they are.
    const QStringList coupons = tableRows("QPN") + tableRows("VOUCHERS");
    svc.posts.clear();
    // The input still says wallet and still holds the service, so it is the mode alone that keeps
    // the save from posting a second time and from writing the coupon rows again.
    a->header.entryMode = "EDIT";
    a->balanceCash();
    EXPECT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    EXPECT_TRUE(svc.posts.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM QPN"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS"), 1);
    EXPECT_EQ(tableRows("QPN") + tableRows("VOUCHERS"), coupons);

    // A single coupon is no wallet bill: nothing posted, no coupon rows.
    auto single = fresh("TILL-1");
    single->header.billNo = "S000000043";
    twoLines(*single);
    single->header.voucher = 20;
    single->balanceCash();
    // A copy, so the service stays connected and a post made by mistake would be seen.
    AltSaveInput one = in;
    one.wallet = false;
    one.singleCoupon = true;
    const AltSaveOutcome s = SaveAlternateBill(*single, one, ctx());
    ASSERT_TRUE(s.saved) << (s.refusal ? s.refusal->text.toStdString() : "");
    EXPECT_TRUE(svc.posts.isEmpty());
    EXPECT_EQ(tableRows("QPN") + tableRows("VOUCHERS"), coupons);
    EXPECT_EQ(value("SELECT QTYPE FROM Sale WHERE Billno = 'S000000043'").toString(), "Single");
}

// The coupon service's texts are cut to their columns, so a long reply
// never fails the save; TECHREMARK is the redemption data less its closing
// two characters, or empty when that would not fit.
TEST_F(AltSave, LongCouponTextsAreCutToTheirColumns) {
    FakeCouponService svc;
    twoLines(*a);
    // 300 characters are longer than each of the columns. The transaction number goes to two of
    // them and is cut to 250 in Sale but to 50 in VOUCHERS.
    a->coupons = {{QString(300, 'N'), 10}};
    a->header.voucher = 10;
    a->balanceCash();
    in.voucherKind = VoucherKind::Quopn;
    in.wallet = true;
    in.coupons = &svc;
    in.techTrId = QString(300, 'T');
    in.techDiscount = 10;
    in.redemptionData = QString(300, 'R');
    const AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(value("SELECT TECHID FROM Sale").toString(), QString(250, 'T'));
    // 300 - 2 = 298 characters are more than the 250 that fit. This text is dropped as a whole and
    // not cut like the others.
    EXPECT_EQ(value("SELECT TECHREMARK FROM Sale").toString(), "");
    EXPECT_EQ(value("SELECT VOUCHERNO FROM VOUCHERS").toString(), QString(50, 'T'));
    EXPECT_EQ(value("SELECT ENCODE FROM QPN").toString(), QString(250, 'N'));

    // The limit from both sides: 252 characters less two are 250 and are kept whole, 253 less two
    // are 251 and are dropped. Empty data has no two characters to take off and stays empty.
    const struct {
        QString data, remark;
    } remarks[] = {
        {QString(250, 'R') + "}]", QString(250, 'R')},
        {QString(251, 'R') + "}]", ""},
        {"", ""},
    };
    int n = 43;
    for (const auto& c : remarks) {
        auto x = fresh("TILL-1");
        x->header.billNo = QStringLiteral("S%1").arg(n++, 9, 10, QChar('0'));
        twoLines(*x);
        x->balanceCash();
        // A fresh input, as the one above is set up for a wallet bill and would post to the
        // service.
        AltSaveInput plain;
        plain.redemptionData = c.data;
        const AltSaveOutcome p = SaveAlternateBill(*x, plain, ctx());
        ASSERT_TRUE(p.saved) << (p.refusal ? p.refusal->text.toStdString() : "");
        EXPECT_EQ(value("SELECT TECHREMARK FROM Sale WHERE Billno = ?", {p.savedNo}).toString(),
                  c.remark)
            << c.data.size();
    }
}

// Points by the one points rule: the voucher is redeemed with "My Quopns"
// only, then whichever programme, and never beyond the balance without this
// bill; a chosen offer credits what it redeems.
TEST_F(AltSave, PointsEarnedAndRedeemed) {
    enum Picked { None, Default, Offer };
    // One bill of 1299.50 per case. The default programme gives 1 point for each full 100, so 12
    // points. With a balance of 20 the voucher of 30 is refused, although 20 + 12 would cover it.
    // An offer credits 50 and redeems 50, and even a balance of 0 does not stop it. An amount of 0
    // in the programme earns nothing.
    struct Case {
        const char* what;
        double onSale;  // of the default programme; below 0: no programme at all
        Picked picked;
        double balance;
        VoucherKind kind;
        const char* voucher;
        bool saved;
        int cr, dr;
    } cases[] = {
        {"no programme picked", 100, None, 0, VoucherKind::Non, "", true, 12, 0},
        {"my quopns within the balance", 100, None, 45, VoucherKind::MyQuopns, "30", true, 12, 30},
        {"my quopns beyond the balance", 100, None, 20, VoucherKind::MyQuopns, "30", false, 0, 0},
        {"a programme without an amount", 0, None, 0, VoucherKind::Non, "", true, 0, 0},
        {"default picked, balance 45", 100, Default, 45, VoucherKind::MyQuopns, "30", true, 12,
         30},
        {"default picked, balance 10", 100, Default, 10, VoucherKind::MyQuopns, "30", false, 0, 0},
        {"default picked, balance 20: this bill's 12 do not count", 100, Default, 20,
         VoucherKind::MyQuopns, "30", false, 0, 0},
        {"default picked, a paper voucher redeems nothing", 100, Default, 0, VoucherKind::Sodexo,
         "30", true, 12, 0},
        {"an offer", 100, Offer, 45, VoucherKind::MyQuopns, "50", true, 50, 50},
        {"an offer with a balance of 0", 100, Offer, 0, VoucherKind::MyQuopns, "50", true, 50, 50},
        {"my quopns without any programme", -1, None, 45, VoucherKind::MyQuopns, "30", true, 0,
         30},
        {"my quopns without any programme, beyond the balance", -1, None, 20,
         VoucherKind::MyQuopns, "30", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Programmes and customer are written anew on each turn, so no case sees the settings of
        // the one before. The ids change each time, which is why they are taken from the insert.
        db.exec("DELETE FROM Loyalty");
        db.exec("DELETE FROM CUSTOMER");
        int picked = 0;
        if (c.onSale >= 0) {
            const int def = int(db.insertReturning(
                "INSERT INTO Loyalty (LOYALTYNAME, LOYALTYONSALE, EARNPOINT, ISDEFAULT, ISACTIVE) "
                "VALUES ('P', ?, 1, 1, 1) RETURNING id",
                {c.onSale}));
            const int offer = int(db.insertReturning(
                "INSERT INTO Loyalty (LOYALTYNAME, LOYALTYONSALE, EARNPOINT, ISDEFAULT, ISACTIVE) "
                "VALUES ('O', 500, 50, 0, 1) RETURNING id"));
            picked = c.picked == Default ? def : c.picked == Offer ? offer : 0;
        }
        db.exec("INSERT INTO CUSTOMER (MOBILE, OPPOINT) VALUES ('9876543210', ?)", {c.balance});
        auto x = fresh("TILL-1");
        // Counts on from the bills saved so far. A refused case leaves no Sale row and so uses up
        // no number.
        x->header.billNo = QStringLiteral("S%1").arg(count("SELECT COUNT(*) FROM Sale") + 1, 9,
                                                     10, QChar('0'));
        addLine(*x, "A1", "B1", 1, 1299.50);
        x->header.mobile = "9876543210";
        // An empty text gives 0, a bill without a voucher.
        x->header.voucher = QString::fromUtf8(c.voucher).toDouble();
        if (picked) x->header.loyaltyId = QString::number(picked);
        x->balanceCash();
        in.voucherKind = c.kind;
        const QStringList before = snapshot();
        const AltSaveOutcome o = SaveAlternateBill(*x, in, ctx());
        EXPECT_EQ(o.saved, c.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
        if (!o.saved) {
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        const auto r = db.rows("SELECT POINTCR, POINTDR, LoyaltyID FROM Sale WHERE Billno = ?",
                               {o.savedNo});
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(int(NullVal(r[0][0])), c.cr);
        EXPECT_EQ(int(NullVal(r[0][1])), c.dr);
        // Without a pick 0 is stored, even where the default programme has given the 12 points.
        EXPECT_EQ(int(NullVal(r[0][2])), picked);
    }
}

// Loading a saved bill: its own "B" lines only, Null columns emptied.
TEST_F(AltSave, LoadingABillTakesItsRowAndOwnLinesOnly) {
    twoLines(*a);
    a->customer.email = "a@b.in";
    a->customer.name = "ASHA";
    in.salesman = "SM1";
    in.cardNo = "4111 1111 1111 1234";
    a->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    auto other = fresh("TILL-1");
    other->header.billNo = "S000000043";
    addLine(*other, "B2", "C1", 1, 50);
    other->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*other, in, ctx()).saved);
    // The Nulls are written straight to the table, as a row could hold them that another program
    // wrote.
    db.exec("UPDATE Sale SET Email = NULL, CustName = NULL WHERE Billno = 'S000000043'");
    // A parked line of another screen under a number without a Sale row.
    db.exec("INSERT INTO Sld (Billno, Sr, CounterNo, ICode, Bhno, Rec_type, Qnty) VALUES "
            "('S000000044', 'S', '2', 'A1', 'B1', 'S', 1)");

    // This model shows S000000042, the number that fresh() gives it, so the first load needs no
    // billNo.
    auto x = fresh("TILL-1");
    const auto first = ReadAlternateBill(*x);
    ASSERT_TRUE(first);
    EXPECT_EQ(x->header.entryMode, "EDIT");
    EXPECT_EQ(x->header.counter, "B");
    EXPECT_EQ(x->sale.lineCount(), 2);
    EXPECT_EQ(x->customer.email, "a@b.in");
    EXPECT_EQ(first->input.salesman, "SM1");
    // Only the masked number was stored, so the full one cannot come back by loading the bill.
    EXPECT_EQ(first->input.cardNo, "XXXXXXXXXXXX1234");  // its last four digits only
    EXPECT_DOUBLE_EQ(first->billAmt, 250);
    x->header.billNo = "S000000043";
    // What the bill shown before held and the stored one does not set.
    x->customer.area = "MG ROAD";
    x->customer.gstNo = "27AAAPA1234A1Z5";
    x->header.discRs = 12;
    x->header.refund = "8";
    ASSERT_TRUE(ReadAlternateBill(*x));
    EXPECT_EQ(x->sale.lineCount(), 1);
    EXPECT_EQ(x->customer.email, "") << "a Null column empties the box";
    EXPECT_EQ(x->customer.name, "");
    EXPECT_EQ(x->customer.area, "");
    EXPECT_EQ(x->customer.gstNo, "");
    EXPECT_EQ(x->header.discRs, 0);
    EXPECT_EQ(x->header.refund, "");
    // This number has a line of another screen but no Sale row. It is not a bill to load, and the
    // grid, which held one line of the bill before, is emptied and does not keep showing it.
    x->header.billNo = "S000000044";
    EXPECT_FALSE(ReadAlternateBill(*x));
    EXPECT_EQ(x->sale.lineCount(), 0);
}

// Workstations saving at once, each showing the same number with a paper
// voucher typed under it: every bill its own number, lines and voucher.
TEST_F(AltSave, WorkstationsSavingAtOnceKeepTheirLinesAndVouchers) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    // More workstations on PostgreSQL than on the other engine: 8 x 25 = 200 bills against 4 x 25
    // = 100.
    const int workers = pg ? 8 : 4, bills = 25;
    batch("A1", "COMMON", "", 100000);
    batch("B2", "COMMON", "", 100000);
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Bill"));
    const QStringList errors =
        RunWorkstations(s, name, main.recordedName(), workers, [&](int w, const Db& c, const Db&) {
            const QString computer = QStringLiteral("W%1").arg(w);
            for (int b = 0; b < bills; ++b) {
                AlternateBillModel x(c, computer);
                // Each bill starts from the same number on purpose. Only one save can get it; the
                // others have to find the next free number while the rest are doing the same.
                x.header.billNo = "S000000001";
                x.header.dateText = "13/12/2026";
                x.header.billingRate = "SRate";
                for (int l = 0; l < 2; ++l) {
                    x.line.icode = l == 0 ? "A1" : "B2";
                    x.line.bhno = "COMMON";
                    // One piece of A1 and two of B2, all from the same two batches, so the
                    // workstations also compete for the stock rows. The two quantities differ so
                    // that a mix-up of the batches would show.
                    x.line.qty = l + 1;
                    x.line.rate = 100 + l;
                    x.line.tax = "G0";
                    // Failures are thrown here and not asserted: RunWorkstations returns them as a
                    // list, which the test's own thread checks after the run.
                    if (!x.add().written) throw AppError("line refused");
                }
                x.calcBillTotals();
                c.exec(
                    "INSERT INTO VOUCHERS (VOUCHERNAME, BILLNO, VOUCHERAMT, "
                    "ComputerName) VALUES ('Sodexo vouchers', 'S000000001', ?, ?)",
                    {w + 1, computer});
                // The amount tells the workstation, w + 1, so a voucher that ended up under
                // another workstation's bill can be recognised by it afterwards.
                x.header.voucher = w + 1;
                x.balanceCash();
                SaveContext sc;
                sc.params = &params;
                sc.userName = "W";
                sc.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
                AltSaveInput none;
                none.voucherKind = VoucherKind::Sodexo;
                const AltSaveOutcome o = SaveAlternateBill(x, none, sc);
                if (!o.saved)
                    throw AppError("refused: " + (o.refusal ? o.refusal->text : QString()));
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const int total = workers * bills;
    // As many different numbers as bills, and the highest equal to their count: no number was used
    // twice and none was skipped.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Sale"), total);
    EXPECT_EQ(value("SELECT MAX(Billno) FROM Sale").toString(),
              QStringLiteral("S%1").arg(total, 9, 10, QLatin1Char('0')));
    // Counts the bills that have exactly two lines, both from one workstation. If lines had been
    // lost or mixed, fewer bills would qualify.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM Sld GROUP BY Billno HAVING "
                    "COUNT(*) = 2 AND COUNT(DISTINCT ComputerName) = 1) x"),
              total);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS"), total);
    // Each bill is joined to its voucher by number, and the amounts must agree, so a voucher that
    // moved to the wrong bill is not counted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale s JOIN VOUCHERS v ON v.BILLNO = s.Billno WHERE "
                    "v.VOUCHERAMT = s.VDISC AND v.ComputerName IS NULL"),
              total);
    // One piece per bill. If two saves had worked from the same old stock figure, more than this
    // would be left.
    EXPECT_DOUBLE_EQ(curQty("A1", "COMMON"), 100000 - total);
    EXPECT_DOUBLE_EQ(curQty("B2", "COMMON"), 100000 - 2 * total);
    // Half a paisa of tolerance for the sums of doubles.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM LedTbl WHERE Sts = 'S' GROUP BY "
                    "Billno HAVING ABS(SUM(DrAmt) - SUM(CrAmt)) < 0.005) x"),
              total);
}

}  // namespace

// A save committed on another workstation while this one loads the bill
// (between its stamp and its rows): the stamp was read first, so this
// workstation's save is refused and overwrites nothing.
TEST_F(AltSave, ASaveCommittedWhileTheBillLoadsIsNotOverwritten) {
    twoLines(*a);
    a->balanceCash();
    const AltSaveOutcome first = SaveAlternateBill(*a, in, ctx());
    ASSERT_TRUE(first.saved);
    auto here = fresh("TILL-1"), there = fresh("TILL-2");
    there->header.billNo = here->header.billNo = first.savedNo;
    ASSERT_TRUE(ReadAlternateBill(*there));
    bool armed = true;
    // Puts the other workstation's whole save in the middle of this one's load. The observer is
    // called with each statement and picks the one that reads the Sale row, by which time the
    // stamp has been read.
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (!armed || !sql.contains(QStringLiteral("FROM Sale WHERE Billno"))) return;
        // Switched off before the save inside, whose own statements pass through this same
        // observer and would otherwise start it again.
        armed = false;
        addLine(*there, "B2", "C1", 1, 50);
        there->balanceCash();
        ASSERT_TRUE(SaveAlternateBill(*there, in, ctx()).saved);
    });
    const bool loaded = ReadAlternateBill(*here).has_value();
    Db::setStatementObserver(nullptr);
    ASSERT_TRUE(loaded);
    // Shows that the other save did take place during the load. If the statement looked for were
    // worded differently, the observer would not act and the test would check nothing.
    ASSERT_FALSE(armed);
    // Taken after the other workstation's save, so it holds that version of the bill, and this is
    // what the refused save must leave as it is.
    const QStringList before = snapshot();
    addLine(*here, "A1", "B1", 1, 100);
    here->balanceCash();
    const AltSaveOutcome o = SaveAlternateBill(*here, in, ctx());
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(o.changedElsewhere);
    EXPECT_EQ(snapshot(), before);
}

// A bill saved again, or deleted, on another workstation since it was
// loaded: the stale grids are refused and overwrite nothing.
TEST_F(AltSave, ABillChangedElsewhereSinceItWasLoadedIsNotOverwritten) {
    twoLines(*a);
    a->balanceCash();
    const AltSaveOutcome first = SaveAlternateBill(*a, in, ctx());
    ASSERT_TRUE(first.saved);
    auto here = fresh("TILL-1"), there = fresh("TILL-2");
    // Both load the same version before either saves; the one that saves second then works from
    // rows that are out of date.
    for (auto* x : {here.get(), there.get()}) {
        x->header.billNo = first.savedNo;
        ASSERT_TRUE(ReadAlternateBill(*x));
    }
    addLine(*there, "B2", "C1", 1, 50);
    there->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*there, in, ctx()).saved);
    const QStringList before = snapshot();

    addLine(*here, "A1", "B1", 1, 100);
    here->balanceCash();
    AltSaveOutcome o = SaveAlternateBill(*here, in, ctx());
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(o.changedElsewhere);
    EXPECT_EQ(o.refusal ? o.refusal->text : QString(),
              "This bill was changed on another workstation after it was loaded. Nothing was "
              "saved !!");
    EXPECT_EQ(snapshot(), before);

    // Loaded afresh, the same change saves.
    here->header.billNo = first.savedNo;
    // Loading replaces the grid, the refused line included, and takes over the bill as it is
    // stored now. The line therefore has to be added again, and this time the save goes through.
    ASSERT_TRUE(ReadAlternateBill(*here));
    addLine(*here, "A1", "B1", 1, 100);
    here->balanceCash();
    EXPECT_TRUE(SaveAlternateBill(*here, in, ctx()).saved);

    // Deleted meanwhile: refused too.
    ASSERT_TRUE(ReadAlternateBill(*there));
    // Only the Sale row is removed; lines and ledger stay. Its absence is enough for the save to
    // see that the loaded bill is gone, and it must not create it again.
    db.exec("DELETE FROM Sale");
    there->balanceCash();
    o = SaveAlternateBill(*there, in, ctx());
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(o.changedElsewhere);
}
