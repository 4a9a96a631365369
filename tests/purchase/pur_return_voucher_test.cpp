/*
 * Exercises purchase returns against a real database: numbering, line entry with its stock and tax
 * effects, set-offs against supplier bills, saving, deleting, printing and logging. Tests build a
 * header with rh and lines with rl, pass them through addLine and saveReturn, then read the tables
 * back. Until a save, lines and set-offs belong to a bill number and a computer name together,
 * which is how two workstations can work under one number. A saved return has to be opened with
 * shown, or with ReadPurReturn and OpenReturnCopy, before it is changed, because its save compares
 * the stamp taken then.
 */
#include "purchase/pur_return_voucher.h"

#include <cmath>
#include <functional>

#include "accounts/bill_allocation.h"
#include "accounts/ledger_figures.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "gst/gstr3b.h"
#include "purchase_fixture.h"
#include "reports/report_reader.h"
#include "table_rows.h"

// Named: purr's line and totals types share their names with the purchase
// return's, which other files of a batch declare.
namespace pur_return_voucher_tests {

using namespace purr;
using purr::ReturnLineEntry;
using purr::ReturnTotals;

// Adds the taxes, suppliers and stock these tests count on to the common purchase data. The
// expected figures below follow from these rows, so a changed rate or quantity here shifts them.
struct PurReturnVoucher : PurchaseFixture {
    void SetUp() override {
        PurchaseFixture::SetUp();
        // INC18 is included in the price: its Stax of 15.254 is the percentage taken out of the
        // price, so 118 holds 17.99972 of tax. CESS18 has 12 in Cst, which gives a cess of 120 on
        // 1000.
        exec(
            "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnMRP, OnInclusive, "
            "OnDiscount) VALUES ('GST12', 'GST 12', 'Purchase', 12, 0, 0, '0', '0', '0'), "
            "('INC18', 'GST 18 INC', 'Purchase', 18, 15.254, 0, '0', '1', '0'), "
            "('CESS18', 'GST 18 CESS', 'Purchase', 18, 0, 12, '0', '0', '0')");
        // SUP3 has its type in capitals and SUP4 a type other than local; the tax test uses them
        // to choose between SGST with CGST and IGST.
        exec(
            "INSERT INTO Head (AcNo, ACName, ACType, CType) VALUES ('SUP3', 'BOMBAY CO', 'S', "
            "'LOCAL'), ('SUP4', 'OUTSIDE CO', 'S', 'Central')");
        // A two-slab code: a rate below 1000 takes GST5, and 1000 itself already takes GST12.
        exec(
            "INSERT INTO HSN (HSNCODE, SHORTNAME, MULTITAX, ONVALUE, STAX1, STAX2) VALUES "
            "('6109', 'TSHIRT', 1, 1000, 'GST5', 'GST12')");
        // The HSN code puts this item under the two slabs above, so the tax typed on its line
        // gives way to the one its rate calls for.
        exec(
            "INSERT INTO Product (ICode, IName, PTax, SRate, MRP, Prate, HSNCODE) VALUES "
            "('TEE01', 'TSHIRT', 'GST12', 1500, 1500, 1000, '6109')");
        // Stock to send back: ten of each on an earlier purchase.
        const PurchaseHeader earlier = header(QStringLiteral("P00001"));
        // These three lines make one batch of ten for each item. The purchase is also an open
        // credit bill of SUP1 and the source of the lines offered for copying, so later tests
        // count it in.
        add(earlier, line("RIC001", 10, 40, 60, "GST5"));
        add(earlier, line("SOAP01", 10, 20, 30));
        add(earlier, line("TEE01", 10, 900, 1500, "GST12"));
        save(earlier);
    }
    // The item's oldest batch by id.
    static QString batchOf(const char* icode) {
        return NullText(value("SELECT Bhno FROM Batch WHERE ICode = ? ORDER BY id LIMIT 1",
                              {QString::fromUtf8(icode)}));
    }
    // No batch number is asked for, so this suits only items with a single batch, as all items
    // here have.
    static double batchQty(const char* icode) {
        return num("SELECT CurQty FROM Batch WHERE ICode = ?", {QString::fromUtf8(icode)});
    }
    // The item's own stock figure, kept beside the batch's; a stock change has to move both.
    static double itemQty(const char* icode) {
        return num("SELECT CurQty FROM Product WHERE ICode = ?", {QString::fromUtf8(icode)});
    }
    // A header as typed for a new return: not loaded and without a stamp. The name and type come
    // from the supplier's row, so the tax follows the account passed in.
    ReturnHeader rh(const QString& no = QStringLiteral("R00001"),
                    const QString& acno = QStringLiteral("SUP1")) const {
        ReturnHeader h;
        h.billNo = no;
        h.vdate = QDate(2026, 4, 5);
        h.vdateText = QStringLiteral("05/04/2026");
        h.acno = acno;
        h.acname = NullText(value("SELECT ACName FROM Head WHERE AcNo = ?", {acno}));
        h.custType = SupplierType(NullText(value("SELECT CType FROM Head WHERE AcNo = ?", {acno})));
        h.refNo = QStringLiteral("P00001");
        h.refDate = QDate(2026, 4, 1);
        return h;
    }
    // A saved return as its screen holds it once opened: with its stamp and
    // the workstation's working copy of its lines.
    ReturnHeader shown(const QString& no = QStringLiteral("R00001"),
                       const QString& computer = QString()) const {
        ReturnHeader h = rh(no);
        // Marks the header as a stored return opened for change, so its save replaces R00001
        // rather than looking for a number.
        h.loaded = true;
        // Taken at opening. If another workstation saves the return after this, the stamps differ
        // and the save throws DocumentChangedElsewhere.
        h.stamp = ReadDocumentStamp(gCompanyConn, guarded::purchaseReturn(), "R", no);
        // Copies the stored lines under this computer name; later edits touch the copy and leave
        // the stored lines as they are.
        OpenReturnCopy(gCompanyConn, h, computer.isEmpty() ? me : computer);
        return h;
    }
    // The batch is looked up when the entry is built, so the item must already have stock. Tests
    // that need a wrong or empty batch overwrite it afterwards.
    static ReturnLineEntry rl(const char* icode, double qty, double rate, const char* tax,
                              double disc = 0) {
        ReturnLineEntry e;
        e.icode = QString::fromUtf8(icode);
        e.bhno = batchOf(icode);
        e.qty = qty;
        e.rate = rate;
        e.disc = disc;
        e.tax = QString::fromUtf8(tax);
        return e;
    }
    // Gives the serial number of the line. A refusal is recorded as a test failure and gives 0,
    // and the test runs on.
    int addLine(const ReturnHeader& h, const ReturnLineEntry& e,
                const QString& computer = QString()) {
        auto r = AddReturnLine(gCompanyConn, params, h, computer.isEmpty() ? me : computer, e);
        if (auto* x = std::get_if<purr::Refusal>(&r)) {
            ADD_FAILURE() << x->text.toStdString();
            return 0;
        }
        return std::get<purr::AddedReturnLine>(r).srno;
    }
    // Gives the refusal text, BATCHES when the screen would offer the batch list, or an empty
    // string when the line was accepted. An accepted line has really been added and counts in what
    // follows.
    QString refused(const ReturnHeader& h, const ReturnLineEntry& e) {
        auto r = AddReturnLine(gCompanyConn, params, h, me, e);
        if (auto* x = std::get_if<purr::Refusal>(&r)) return x->showBatches ? "BATCHES" : x->text;
        return QString();
    }
    // For saves that are expected to succeed: a refusal fails the test and gives an empty result.
    // Tests that expect a refusal call SaveReturn themselves.
    SavedReturn saveReturn(const ReturnHeader& h, const QString& computer = QString()) {
        auto r = SaveReturn(gCompanyConn, gMainConn, params, h, computer.isEmpty() ? me : computer,
                            gUserName);
        if (auto* x = std::get_if<purr::Refusal>(&r)) {
            ADD_FAILURE() << x->text.toStdString();
            return {};
        }
        return std::move(std::get<SavedReturn>(r));
    }
    // Debits less credits of the return in whole paisa, so 0 means balanced without any tolerance.
    // A return with no ledger rows gives 0 too, so the tests check single accounts beside it.
    static qint64 imbalance(const QString& no) {
        return qRound64(100 * num("SELECT COALESCE(SUM(DrAmt), 0) - COALESCE(SUM(CrAmt), 0) FROM "
                                  "LedTbl WHERE Billno = ? AND Sts = 'U'",
                                  {no}));
    }
    // A column name cannot be bound as a parameter, so it is put into the text; only fixed names
    // such as DrAmt may be passed. The account and bill number are bound.
    static double ledger(const QString& no, const char* acno, const char* col) {
        return num(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM LedTbl WHERE Billno = ? AND "
                                  "Sts = 'U' AND Acno = ?")
                       .arg(QString::fromUtf8(col))
                       .toUtf8()
                       .constData(),
                   {no, QString::fromUtf8(acno)});
    }
};

// The next number is one above the highest saved in the same series: R00041 gives R00042, while
// X00090 moves only the X series.
TEST_F(PurReturnVoucher, NumbersBySeries) {
    EXPECT_EQ(NextReturnNumber(gCompanyConn, "R"), "R00001");
    exec(
        "INSERT INTO Purr (Billno, SR, Acno) VALUES ('R00041', 'R', 'SUP1'), ('X00090', 'X', "
        "'SUP1')");
    EXPECT_EQ(NextReturnNumber(gCompanyConn, "R"), "R00042");
    EXPECT_EQ(NextReturnNumber(gCompanyConn, "X"), "X00091");
    EXPECT_EQ(NextReturnNumber(gCompanyConn, "r"), "R00042") << "the series in upper case";

    // Abandoned lines of this workstation do not move the counter and show again.
    ReturnHeader h = rh(QStringLiteral("R00042"));
    // The line is only entered, not saved. The number offered stays R00042, so the same
    // workstation comes back to its abandoned lines.
    addLine(h, rl("RIC001", 2, 40, "GST5"));
    EXPECT_EQ(NextReturnNumber(gCompanyConn, "R"), "R00042");
    EXPECT_EQ(LoadReturnLines(gCompanyConn, h, me).size(), 1);
    // The series is passed in lower case on purpose and must still find the line.
    EXPECT_TRUE(HasUnsavedLines(gCompanyConn, "R00042", "r", me));
    EXPECT_TRUE(LoadReturnLines(gCompanyConn, h, "TILL-2").isEmpty()) << "not another's lines";
}

TEST_F(PurReturnVoucher, GstAndTotals) {
    struct Case {
        // One line and one bill each: the input first, then the expected totals, then what the
        // line itself must hold in Sld.
        const char* name;
        const char* acno;
        const char* icode;
        double qty, rate;
        const char* tax;
        double disc, billDisc;
        double sgst, cgst, igst, cess, included, discount, grand;
        // The tax code expected on the stored line, which for a two-slab item differs from the
        // code typed.
        const char* storedTax;
        double taxValue, taxAmt;
    };
    // In the discounts case 1000 less 5 % is 950, less 10 % of that is 855, so the discount is 50
    // + 95 = 145. Tax at 18 % is 153.90, split into 76.95 twice, and 1008.90 rounds to 1009. In
    // the lower slab 2 * 999.99 = 1999.98 bears 99.999 at 5 %, and each half of 49.9995 becomes
    // 50.00 in the totals.
    const Case cases[] = {
        {"local 12%", "SUP1", "SOAP01", 10, 100, "GST12", 0, 0, 60, 60, 0, 0, 0, 0, 1120, "GST12",
         1000, 120},
        {"other type", "SUP4", "SOAP01", 10, 100, "GST12", 0, 0, 0, 0, 120, 0, 0, 0, 1120, "GST12",
         1000, 120},
        {"empty type", "SUP2", "SOAP01", 10, 100, "GST12", 0, 0, 60, 60, 0, 0, 0, 0, 1120, "GST12",
         1000, 120},
        {"LOCAL", "SUP3", "SOAP01", 10, 100, "GST12", 0, 0, 60, 60, 0, 0, 0, 0, 1120, "GST12", 1000,
         120},
        {"two-slab upper", "SUP1", "TEE01", 2, 1000, "GST5", 0, 0, 120, 120, 0, 0, 0, 0, 2240,
         "GST12", 2000, 240},
        // The totals' GST is the lines' to the paisa, as the save stores it
        // (49.9995 and 9.0000252 worked out); the lines hold it as worked out
        // until then.
        {"two-slab lower", "SUP1", "TEE01", 2, 999.99, "GST12", 0, 0, 50, 50, 0, 0, 0, 0, 2100,
         "GST5", 1999.98, 99.999},
        {"inclusive", "SUP1", "SOAP01", 1, 118, "INC18", 0, 0, 9, 9, 0, 0, 17.99972, 0, 118,
         "INC18", 100.00028, 18.0000504},
        {"discounts", "SUP1", "SOAP01", 1, 1000, "GST18", 5, 10, 76.95, 76.95, 0, 0, 0, 145, 1009,
         "GST18", 855, 153.9},
        {"cess once", "SUP1", "SOAP01", 1, 1000, "CESS18", 0, 0, 90, 90, 0, 120, 0, 0, 1180,
         "CESS18", 1000, 180},
        {"no tax row", "SUP1", "SOAP01", 1, 1000, "NONE", 0, 0, 0, 0, 0, 0, 0, 0, 1000, "NONE",
         1000, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes a number of its own. The lines stay unsaved under one workstation, and
        // under a shared number the totals would run together.
        ReturnHeader h =
            rh(QStringLiteral("R%1").arg(++n, 5, 10, QChar('0')), QString::fromUtf8(c.acno));
        h.discRate = c.billDisc;
        addLine(h, rl(c.icode, c.qty, c.rate, c.tax, c.disc));
        const ReturnTotals t = CalcReturnTaxesAlone(gCompanyConn, h, me);
        EXPECT_NEAR(t.sgst, c.sgst, 1e-6);
        EXPECT_NEAR(t.cgst, c.cgst, 1e-6);
        EXPECT_NEAR(t.igst, c.igst, 1e-6);
        EXPECT_NEAR(t.cess, c.cess, 1e-6);
        EXPECT_NEAR(t.included, c.included, 1e-6);
        EXPECT_NEAR(t.discount, c.discount, 1e-6);
        EXPECT_DOUBLE_EQ(t.grand, c.grand);
        const QVariantList key{h.billNo};
        EXPECT_EQ(NullText(value("SELECT Tax FROM Sld WHERE Billno = ?", key)), c.storedTax);
        // The line keeps its tax unrounded until the save, hence a narrow tolerance here and not a
        // comparison in paisa.
        EXPECT_NEAR(num("SELECT TaxValue FROM Sld WHERE Billno = ?", key), c.taxValue, 1e-6);
        EXPECT_NEAR(num("SELECT TaxAmt FROM Sld WHERE Billno = ?", key), c.taxAmt, 1e-6);
    }

    // The grand total goes to the even rupee on a half.
    for (const auto& [other, grand] : {std::pair{0.50, 100.0}, std::pair{1.50, 102.0}}) {
        ReturnHeader h = rh(QStringLiteral("R00099"));
        h.other = other;
        // The second round finds the line of the first. Adding it again would merge the two into
        // 200 and spoil the expected total.
        if (LoadReturnLines(gCompanyConn, h, me).isEmpty())
            addLine(h, rl("RIC001", 1, 100, "NONE"));
        EXPECT_DOUBLE_EQ(CalcReturnTaxesAlone(gCompanyConn, h, me).grand, grand);
    }
}

// A saved return opened for change moves no stock until its save: its
// working copy's lines are checked against the batch as it would stand with
// the copy saved in the stored lines' place (Negative 1).
TEST_F(PurReturnVoucher, AWorkingCopysLinesMoveNoStockAndAreCheckedAsSaved) {
    ReturnHeader h = rh();
    addLine(h, rl("SOAP01", 8, 20, "GST18"));
    saveReturn(h);
    ASSERT_EQ(batchQty("SOAP01"), 2);
    // Switched on only now, so the check is tried on the working copy and not on the first entry.
    params.Negative = QStringLiteral("1");
    ReturnHeader mine = shown();
    // The batch shows 2, but saving the copy would first give back the stored 8, so 10 can be sent
    // and 11 cannot.
    ReturnLineEntry e = rl("SOAP01", 10, 20, "GST18");
    e.edit = true;
    e.srno = 1;
    EXPECT_EQ(refused(mine, e), QString()) << "the stored line's eight come back first";
    EXPECT_EQ(batchQty("SOAP01"), 2) << "the copy moves no stock";
    e.qty = 11;
    // The message gives 10 as the current quantity, the stock as it would stand with the stored
    // line taken back, and not the 2 in the batch table.
    EXPECT_EQ(refused(mine, e),
              "Not sufficient stock for purchase return !!\rCurrent Qty :10\rPurchase return Qty "
              "   :11");
    // A line merged into the copy's ten: nothing is left to send back.
    EXPECT_EQ(refused(mine, rl("SOAP01", 1, 20, "GST18")),
              "Not sufficient stock for purchase return !!\rCurrent Qty :0\rPurchase return Qty "
              "   :1");
    EXPECT_EQ(saveReturn(mine).billNo, "R00001");
    // The save takes the ten in place of the eight: 10 - 10 = 0. Taking them on top of the eight
    // would leave -8.
    EXPECT_EQ(batchQty("SOAP01"), 0);
    EXPECT_EQ(itemQty("SOAP01"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R'"), 1);
}

// Follows two unsaved returns, R00001 and R00002, through one set of batches. Each stock figure
// builds on the steps before it, so the order of the steps matters.
TEST_F(PurReturnVoucher, LinesMergeCheckStockAndRestore) {
    ReturnHeader h = rh();
    addLine(h, rl("SOAP01", 3, 20, "GST18"));
    EXPECT_EQ(batchQty("SOAP01"), 7) << "a line lowers stock at once";
    addLine(h, rl("SOAP01", 2, 20, "GST18"));
    // Same item, batch, rate and tax: the second entry joins the first, giving one line of 3 + 2 =
    // 5 pieces and a total of 5 * 20 = 100.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'R00001'"), 1);
    EXPECT_EQ(num("SELECT Qnty FROM Sld WHERE Billno = 'R00001'"), 5);
    EXPECT_EQ(num("SELECT Total FROM Sld WHERE Billno = 'R00001'"), 100);
    EXPECT_EQ(num("SELECT STKOut FROM Sld WHERE Billno = 'R00001'"), 5);
    EXPECT_EQ(NullText(value("SELECT ACType FROM Sld WHERE Billno = 'R00001'")), "R");
    EXPECT_EQ(batchQty("SOAP01"), 5);
    EXPECT_EQ(itemQty("SOAP01"), 5);

    // The stock check with Negative 1: the exact stock passes, one more is refused.
    params.Negative = QStringLiteral("1");
    // The five already on this return have left the batch, so 5 remain and 6 are refused. Nothing
    // is written, and the next return can still take all five.
    EXPECT_EQ(refused(h, rl("SOAP01", 6, 20, "GST18")),
              "Not sufficient stock for purchase return !!\rCurrent Qty :5\rPurchase return Qty "
              "   :6");
    ReturnHeader h2 = rh(QStringLiteral("R00002"));
    addLine(h2, rl("SOAP01", 5, 20, "GST18"));
    EXPECT_EQ(batchQty("SOAP01"), 0);
    params.Negative = QStringLiteral("0");
    // Ten in stock less eleven gives -1, which the last steps of this test count on.
    addLine(h2, rl("RIC001", 11, 40, "GST5"));
    EXPECT_EQ(batchQty("RIC001"), -1) << "without the check the batch goes below zero";

    // Refusals in order.
    ReturnLineEntry e = rl("SOAP01", 1, 20, "GST18");
    // Each entry from here on has one thing wrong, so the text shows which check answered. The
    // party is tested first, with a line that is otherwise good.
    ReturnHeader noParty = rh(QStringLiteral("R00003"));
    noParty.acno = QStringLiteral("NOPE");
    EXPECT_EQ(refused(noParty, e), "Invalid Party Code !!");
    e.icode = QStringLiteral("NOITEM");
    EXPECT_EQ(refused(h, e), "Invalid Item !!");
    e = rl("SOAP01", 1, 20, "GST18");
    // An empty batch number is answered by asking the screen to show the item's batches, not by a
    // message.
    e.bhno.clear();
    EXPECT_EQ(refused(h, e), "BATCHES");
    e = rl("SOAP01", 0, 20, "GST18");
    EXPECT_EQ(refused(h, e), "Invalid Qty !!");
    e = rl("SOAP01", 1, 0, "GST18");
    EXPECT_EQ(refused(h, e), "Invalid Rate !!");

    // Changing a line to another item takes that item's batch; both are recomputed.
    const int srno = LoadReturnLines(gCompanyConn, h, me).first().srno;
    ReturnLineEntry ed = rl("RIC001", 2, 40, "GST5");
    ed.edit = true;
    ed.srno = srno;
    // The five soaps go back, so that batch rises from 0 to 5, and two rice go out, so the other
    // falls from -1 to -3.
    addLine(h, ed);
    EXPECT_EQ(NullText(value("SELECT Bhno FROM Sld WHERE Billno = 'R00001'")), batchOf("RIC001"));
    EXPECT_EQ(NullText(value("SELECT LotNo FROM Sld WHERE Billno = 'R00001'")),
              NullText(value("SELECT LotNo FROM Batch WHERE ICode = 'RIC001'")));
    EXPECT_EQ(batchQty("SOAP01"), 5) << "the old batch gets its pieces back";
    EXPECT_EQ(batchQty("RIC001"), -3);

    // Remove restores the batch and the item.
    ASSERT_TRUE(std::holds_alternative<RemovedLine>(RemoveReturnLine(gCompanyConn, h, me, srno)));
    EXPECT_EQ(batchQty("RIC001"), -1);
    EXPECT_EQ(itemQty("RIC001"), -1);
}

// Walks one return through its whole life: refused, saved on credit, saved again as cash, then
// deleted, with the ledger, stock, set-offs and log looked at on the way.
TEST_F(PurReturnVoucher, SaveRefusalsPostingAndLog) {
    ReturnHeader h = rh();
    h.refNo.clear();
    auto r = SaveReturn(gCompanyConn, gMainConn, params, h, me, gUserName);
    ASSERT_TRUE(std::holds_alternative<purr::Refusal>(r));
    EXPECT_EQ(std::get<purr::Refusal>(r).text, "Invalid Ref No. !!");
    h = rh();
    h.acno = QStringLiteral("NOPE");
    r = SaveReturn(gCompanyConn, gMainConn, params, h, me, gUserName);
    EXPECT_EQ(std::get<purr::Refusal>(r).text, "Invalid Supp Name !!");
    h = rh();
    // The header is good now, but no line has been entered under this number and computer, so
    // there is nothing to save.
    r = SaveReturn(gCompanyConn, gMainConn, params, h, me, gUserName);
    EXPECT_EQ(std::get<purr::Refusal>(r).text, "No Records For Save !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 0);

    // 1000 at 18 % on credit.
    addLine(h, rl("SOAP01", 1, 1000, "GST18"));
    SavedReturn s = saveReturn(h);
    EXPECT_EQ(s.billNo, "R00001");
    EXPECT_TRUE(s.created);
    // 1000 and 180 of tax make 1180. On credit nothing is received and the whole amount stays as
    // balance.
    EXPECT_EQ(num("SELECT Bamt FROM Purr"), 1180);
    EXPECT_EQ(num("SELECT TaxAmt FROM Purr"), 180);
    EXPECT_EQ(num("SELECT RecAmt FROM Purr"), 0);
    EXPECT_EQ(num("SELECT BalAmt FROM Purr"), 1180);
    EXPECT_EQ(NullText(value("SELECT InvUser FROM Purr")), "ADMIN");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'R00001' AND ComputerName IS NULL"),
              1);
    // A return runs opposite to a purchase: the supplier is debited 1180, while purchases get 1000
    // and purchase tax 180 back on the credit side.
    EXPECT_EQ(ledger("R00001", "PTAX", "CrAmt"), 180);
    EXPECT_EQ(ledger("R00001", "SUP1", "DrAmt"), 1180);
    EXPECT_EQ(ledger("R00001", "PUR", "CrAmt"), 1000);
    EXPECT_EQ(imbalance("R00001"), 0);
    const QString invTime = NullText(value("SELECT InvTime FROM Purr"));

    // Re-saved as cash: the time stays, supplier C and cash D are added.
    ScopedClock later(QDateTime(QDate(2026, 4, 5), QTime(15, 0)));
    auto read = ReadPurReturn(gCompanyConn, "R00001");
    ASSERT_TRUE(std::holds_alternative<ReadReturn>(read));
    h = std::get<ReadReturn>(read).header;
    EXPECT_TRUE(h.loaded);
    EXPECT_EQ(h.refNo, "P00001");
    // The count of lines copied; without this step the second save would have no lines of its own
    // to store.
    EXPECT_EQ(OpenReturnCopy(gCompanyConn, h, me), 1);
    h.cash = true;
    s = saveReturn(h);
    EXPECT_FALSE(s.created);
    EXPECT_EQ(NullText(value("SELECT InvTime FROM Purr")), invTime);
    EXPECT_EQ(num("SELECT RecAmt FROM Purr"), 1180);
    EXPECT_EQ(num("SELECT BalAmt FROM Purr"), 0);
    // In cash the supplier keeps the debit of 1180 and gets an equal credit, so nothing stays
    // owing, and the cash account takes the debit.
    EXPECT_EQ(ledger("R00001", "SUP1", "CrAmt"), 1180);
    EXPECT_EQ(ledger("R00001", "CASH", "DrAmt"), 1180);
    EXPECT_EQ(imbalance("R00001"), 0);
    // Still one piece sent back: saving again must not lower the stock a second time.
    EXPECT_EQ(batchQty("SOAP01"), 9);

    // Both rows carry the number R00001 and differ only in Refno, which holds the series. Deleting
    // the R return may take only the first.
    exec(
        "INSERT INTO Paym (SRNo, Acno, Refno, Billno, RECAMT) VALUES ('R00001', 'SUP1', 'R', "
        "'P00001', 100), ('R00001', 'SUP1', 'Q', 'P00001', 5)");
    // An empty result means the delete went through. The return is opened anew because the second
    // save moved its stamp.
    ASSERT_FALSE(DeleteReturn(gCompanyConn, gMainConn, params, shown(), gUserName, me));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 1) << "another series' set-off stays";
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'U'"), 0);
    EXPECT_EQ(batchQty("SOAP01"), 10);
    QStringList log;
    // Sorting by Disc is alphabetical; Create, Modify and Remove happen to fall in the order in
    // which they were done.
    for (const QVariantList& row : gMainConn.rows(
             QStringLiteral("SELECT Disc, Type, Remark, Billno FROM ViewLog ORDER BY Disc")))
        if (NullText(row.at(1)) == "Pur Return")
            log << NullText(row.at(0)) + "/" + NullText(row.at(2)) + "/" + NullText(row.at(3));
    EXPECT_EQ(
        log, (QStringList{"Create/P00001/R00001", "Modify/P00001/R00001", "Remove/P00001/R00001"}));
}

// Seven soaps at 20.00 sent back at 18 %: 140.00 and 25.20 of tax, 165.00
// to the rupee. Purchases give back the 140.00 and the round-off account
// takes the 0.20, so the books' purchases are GSTR-3B's inward supplies.
TEST_F(PurReturnVoucher, TheRoundOffGoesToItsAccountAndTheBooksAreGstr3b) {
    // The line and the save are given separate headers: what joins them is the bill number and the
    // computer name, not the object.
    addLine(rh(), rl("SOAP01", 7, 20, "GST18"));
    const SavedReturn s = saveReturn(rh());
    ASSERT_EQ(s.billNo, "R00001");
    EXPECT_EQ(num("SELECT Bamt FROM Purr"), 165);
    EXPECT_EQ(ledger("R00001", "PUR", "CrAmt"), 140);
    EXPECT_EQ(ledger("R00001", "PTAX", "CrAmt"), 25.2);
    // The debits are 165.00 to the supplier and 0.20 here, the credits 140.00 and 25.20, so both
    // sides come to 165.20.
    EXPECT_EQ(Money(ledger("R00001", "PROFF", "DrAmt")), "0.20");
    EXPECT_EQ(imbalance("R00001"), 0);
    EXPECT_TRUE(s.warnings.texts().isEmpty());

    const QDate from(2026, 4, 1), upto(2026, 4, 30);
    double purchases = 0;
    QString inward;
    // The report runner is used only for the reader it hands to the function. Both figures leave
    // through captured variables, and the empty grid is not looked at.
    RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            for (const acc::AccountFigure& a : acc::AccountFiguresAsOn(read, upto))
                if (a.acno == "PUR") purchases = a.balance();
            inward = gst::FillGstr3bSummary(read, from, upto).text(gst::kGstr3bInTotalRow, 2);
            return ReportGrid();
        },
        {}, gCompanyConn);
    EXPECT_EQ(Money(purchases), inward);
    // Guards the comparison above, which two zeros would also pass.
    EXPECT_GT(purchases, 0);
}

// One good line is entered first, so the tables hold figures that a half-done entry would disturb.
// Then each bad figure is tried and the tables must read the same at the end.
TEST_F(PurReturnVoucher, FiguresNoShopMeansAreRefusedNamingTheirBoxAndWriteNothing) {
    const ReturnHeader h = rh();
    addLine(h, rl("RIC001", 2, 40, "GST5"));
    const QStringList tables{"Sld", "Batch", "Product", "Purr", "LedTbl"};
    const QStringList before = TableRows(gCompanyConn, tables);
    // A function that puts one bad figure into the header or the line, and the message and input
    // box expected for it.
    struct Case {
        std::function<void(ReturnHeader&, ReturnLineEntry&)> spoil;
        const char *text, *focus;
    };
    // Limits are written with Indian digit grouping: 1,00,00,00,000 is 1e9, so 1e10 and 2e9 are
    // both above it. Not-a-number and infinity need cases of their own, because a comparison with
    // NaN is false whichever way it is put.
    const QList<Case> cases{
        {[](auto&, auto& e) { e.qty = -1; }, "Invalid Qty !!", "txtQty"},
        {[](auto&, auto& e) { e.qty = std::nan(""); }, "Qnty is not a number !!", "txtQty"},
        {[](auto&, auto& e) { e.qty = 1e10; }, "Qnty is too large (above 1,00,00,00,000) !!",
         "txtQty"},
        {[](auto&, auto& e) { e.rate = 2e9; }, "Rate is too large (above 1,00,00,00,000) !!",
         "txtRate"},
        {[](auto&, auto& e) { e.disc = 150; }, "Disc must be from 0 to 100 % !!", "txtDisc"},
        {[](auto&, auto& e) { e.total = INFINITY; }, "Total is not a number !!", "txtTotal"},
        {[](auto& x, auto&) { x.discRate = 150; }, "Disc @ must be from 0 to 100 % !!",
         "txtDiscRate"}};
    for (const Case& c : cases) {
        // A fresh copy for every case, so that a figure spoiled in one does not cause the refusal
        // in the next.
        ReturnHeader x = h;
        ReturnLineEntry e = rl("SOAP01", 1, 20, "GST18");
        c.spoil(x, e);
        const auto r = AddReturnLine(gCompanyConn, params, x, me, e);
        ASSERT_TRUE(std::holds_alternative<purr::Refusal>(r)) << c.text;
        EXPECT_EQ(std::get<purr::Refusal>(r).text, c.text);
        EXPECT_EQ(std::get<purr::Refusal>(r).focus, c.focus) << c.text;
    }
    ReturnHeader x = h;
    // The save checks the header again by itself, since a discount may be typed after the last
    // line was added.
    x.discRate = 150;
    const auto saved = SaveReturn(gCompanyConn, gMainConn, params, x, me, gUserName);
    ASSERT_TRUE(std::holds_alternative<purr::Refusal>(saved));
    EXPECT_EQ(std::get<purr::Refusal>(saved).focus, "txtDiscRate");
    // The tax calculation gives back totals and has no refusal to return, so a bad rate comes out
    // as an exception.
    EXPECT_THROW(CalcReturnTaxesAlone(gCompanyConn, x, me), AppError);
    // A set-off of an amount that is not a number.
    const auto setOff =
        AddSetOff(gCompanyConn, h, me, 1000, QStringLiteral("P00001"), std::nan(""));
    ASSERT_TRUE(std::holds_alternative<purr::Refusal>(setOff));
    EXPECT_EQ(std::get<purr::Refusal>(setOff).text, "Amount. is not a number !!");
    EXPECT_EQ(std::get<purr::Refusal>(setOff).focus, "txtRecAmt");
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 0);
}

// A set-off added to or taken from a saved return opened for change is a
// change the return takes at its save: until then the stored set-offs stand
// as stored, a workstation whose return moved meanwhile is refused at its
// save and none of its set-off changes goes in; the one that holds the
// return saves them.
TEST_F(PurReturnVoucher, ASetOffOfASavedReturnGoesInWithItsSave) {
    exec(
        "INSERT INTO Pur (Billno, SR, Vdate, Acno, Bamt, Pamt_Type) VALUES ('P00010', 'P', "
        "'2026-04-01', 'SUP1', 700, 'Credit'), ('P00011', 'P', '2026-04-02', 'SUP1', 300, "
        "'Credit')");
    ReturnHeader h = rh();
    addLine(h, rl("SOAP01", 1, 100, "GST18"));
    // 118 is the return's total, 100 with 18 %. The amount set off may not go beyond it.
    ASSERT_TRUE(std::holds_alternative<double>(
        AddSetOff(gCompanyConn, h, me, 118, QStringLiteral("P00010"), 50)));
    saveReturn(h);
    const QStringList stored = TableRows(gCompanyConn, {"Purr", "LedTbl", "DOCSTAMP"});
    // Both workstations open the return at the same stamp, so whichever saves first makes the
    // other's copy out of date.
    ReturnHeader mine = shown(), theirs = shown(QStringLiteral("R00001"), "TILL-2");
    const qint64 kept = LoadAdjustments(gCompanyConn, mine, me).rows.value(0).id;
    // Taking off a stored set-off and adding another write nothing stored.
    EXPECT_TRUE(DeleteSetOff(gCompanyConn, mine, me, kept));
    mine.droppedSetOffs << kept;
    EXPECT_EQ(LoadAdjustments(gCompanyConn, mine, me).adjusted, 0);
    ASSERT_TRUE(std::holds_alternative<double>(
        AddSetOff(gCompanyConn, mine, me, 118, QStringLiteral("P00011"), 30)));
    EXPECT_TRUE(ReturnLinesChanged(gCompanyConn, mine, me)) << "leaving asks";
    EXPECT_EQ(LoadAdjustments(gCompanyConn, theirs, "TILL-2").adjusted, 50)
        << "another workstation sees the stored set-off";
    // A stored set-off has no computer name and a pending one has. The 30 just added is therefore
    // not counted here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE ComputerName IS NULL"), 1);
    EXPECT_EQ(TableRows(gCompanyConn, {"Purr", "LedTbl", "DOCSTAMP"}), stored)
        << "no header, ledger row or stamp changed";

    // The other workstation saves first: this one is refused, nothing of it goes in.
    theirs.other = 5;
    saveReturn(theirs, "TILL-2");
    const QStringList theirsSaved = TableRows(gCompanyConn, {"Purr", "Sld", "LedTbl"});
    // The refusal comes as an exception, and the writes of this save, the dropped and the added
    // set-off among them, must not remain.
    EXPECT_THROW(SaveReturn(gCompanyConn, gMainConn, params, mine, me, gUserName),
                 DocumentChangedElsewhere);
    EXPECT_EQ(TableRows(gCompanyConn, {"Purr", "Sld", "LedTbl"}), theirsSaved);
    EXPECT_EQ(num("SELECT RECAMT FROM Paym WHERE ComputerName IS NULL AND Billno = 'P00010'"), 50);
    // Left: the stored set-offs as stored, this workstation's gone.
    DiscardReturnLines(gCompanyConn, mine, me);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 1);

    // Opened again and saved: both changes go in with the save.
    mine = shown();
    // shown does not read the header figures back from the table, so the other workstation's 5 is
    // entered again.
    mine.other = 5;
    EXPECT_TRUE(DeleteSetOff(gCompanyConn, mine, me, kept));
    mine.droppedSetOffs << kept;
    ASSERT_TRUE(std::holds_alternative<double>(
        AddSetOff(gCompanyConn, mine, me, 118, QStringLiteral("P00011"), 30)));
    EXPECT_EQ(saveReturn(mine).billNo, "R00001");
    // The dropped 50 on P00010 is gone and the 30 on P00011 is stored, so one row is left.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 1);
    EXPECT_EQ(num("SELECT RECAMT FROM Paym WHERE Billno = 'P00011' AND ComputerName IS NULL"), 30);
}

// Two new returns are entered under R00001 on two computers. The first save keeps the number, and
// the second gets the next one and must carry its own line and set-off along.
TEST_F(PurReturnVoucher, AnotherWorkstationTookTheNumber) {
    ReturnHeader mine = rh();
    addLine(mine, rl("SOAP01", 1, 100, "GST18"));
    ReturnHeader theirs = rh();
    addLine(theirs, rl("RIC001", 1, 40, "GST5"), "TILL-2");
    exec(
        "INSERT INTO Pur (Billno, SR, Vdate, Acno, Bamt, Pamt_Type) VALUES ('P00010', 'P', "
        "'2026-04-01', 'SUP1', 700, 'Credit')");
    ASSERT_TRUE(std::holds_alternative<double>(
        AddSetOff(gCompanyConn, mine, me, 118, QStringLiteral("P00010"), 50)));
    // 42 is the other return's total, 40 with 5 %. Both set-offs name the same purchase and the
    // same return number, and only the computer name keeps them apart.
    ASSERT_TRUE(std::holds_alternative<double>(
        AddSetOff(gCompanyConn, theirs, "TILL-2", 42, QStringLiteral("P00010"), 30)));
    EXPECT_EQ(LoadAdjustments(gCompanyConn, mine, me).adjusted, 50) << "only its own";
    EXPECT_EQ(saveReturn(theirs, "TILL-2").billNo, "R00001");
    const SavedReturn s = saveReturn(mine);
    // billNo is the number the return was stored under and shownNo the one its screen showed, so
    // the user can be told of the change.
    EXPECT_EQ(s.billNo, "R00002");
    EXPECT_EQ(s.shownNo, "R00001");
    EXPECT_EQ(NullText(value("SELECT Billno FROM Sld WHERE ICode = 'SOAP01' AND Rec_Type = 'R'")),
              "R00002");
    // Line, amount and set-off are each checked under both numbers: a row moved by number alone
    // would also have taken the other workstation's.
    EXPECT_EQ(num("SELECT Bamt FROM Purr WHERE Billno = 'R00001'"), 42);
    EXPECT_EQ(num("SELECT Bamt FROM Purr WHERE Billno = 'R00002'"), 118);
    EXPECT_EQ(num("SELECT RECAMT FROM Paym WHERE SRNo = 'R00002'"), 50) << "its set-off moved";
    EXPECT_EQ(num("SELECT RECAMT FROM Paym WHERE SRNo = 'R00001'"), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE ComputerName IS NOT NULL"), 0);
}

// Once a purchase has taken the return as its credit note, opening, saving, adding, removing and
// deleting are all refused.
TEST_F(PurReturnVoucher, ReturnTakenByAPurchaseIsLocked) {
    ReturnHeader h = rh();
    addLine(h, rl("SOAP01", 1, 250, "NONE"));
    saveReturn(h);
    // DRCRNO names the return and DRCR the amount taken; the refusal text quotes this purchase and
    // its 250.
    exec(
        "INSERT INTO Pur (Billno, SR, Acno, DRCRNO, DRCR) VALUES ('P00003', 'P', 'SUP1', "
        "'R00001', 250)");
    auto read = ReadPurReturn(gCompanyConn, "R00001");
    ASSERT_TRUE(std::holds_alternative<purr::Refusal>(read));
    EXPECT_TRUE(std::get<purr::Refusal>(read).text.contains(" P00003 - 250 | "))
        << std::get<purr::Refusal>(read).text.toStdString();
    EXPECT_TRUE(
        std::get<purr::Refusal>(read).text.startsWith("Credit note adjusted in purchase no."));

    // Set by hand, since reading the return is refused. It makes the calls below treat the header
    // as the stored return and not as a new one.
    h.loaded = true;
    auto r = SaveReturn(gCompanyConn, gMainConn, params, h, me, gUserName);
    ASSERT_TRUE(std::holds_alternative<purr::Refusal>(r));
    EXPECT_TRUE(std::get<purr::Refusal>(r).text.contains(" P00003 - 250 | "));
    EXPECT_FALSE(refused(h, rl("SOAP01", 1, 250, "NONE")).isEmpty());
    EXPECT_TRUE(std::holds_alternative<purr::Refusal>(RemoveReturnLine(gCompanyConn, h, me, 1)));
    const auto d = DeleteReturn(gCompanyConn, gMainConn, params, h, gUserName, me);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->text, "Credit note adjusted in Purchase no.     :     P00003    ");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R'"), 1);
    // Without tax or round-off a credit return has two rows: 250 to the supplier's debit and 250
    // to the credit of purchases.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'U'"), 2);
    EXPECT_EQ(batchQty("SOAP01"), 9);
}

// The ledger is made to fail in the middle of a save, and the unsaved return must then be as it
// was, ready to be saved again.
TEST_F(PurReturnVoucher, FailedPostingLeavesEverything) {
    ReturnHeader h = rh();
    addLine(h, rl("SOAP01", 2, 100, "GST18"));
    // Row counts alone would miss a changed row, so the soap stock and the line's computer name
    // are added. The name would be empty if the line had been turned into a saved one.
    const auto snapshot = [] {
        QStringList s;
        for (const char* t : {"Purr", "Sld", "Paym", "Batch", "Product", "LedTbl"})
            s << QString::number(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t).toUtf8()));
        s << QString::number(batchQty("SOAP01"))
          << NullText(value("SELECT ComputerName FROM Sld WHERE Billno = 'R00001'"));
        return s;
    };
    const QStringList before = snapshot();
    // PostgreSQL needs a trigger function to raise the error, while SQLite can raise it in the
    // trigger body. Either way the first insert into the ledger fails.
    if (gCompanyConn.isPg()) {
        gCompanyConn.execDdl(QStringLiteral(
            "CREATE FUNCTION refuse_ledger() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
            "EXCEPTION 'disk full'; END $$"));
        gCompanyConn.execDdl(QStringLiteral(
            "CREATE TRIGGER refuse_ledger BEFORE INSERT ON ledtbl FOR EACH ROW EXECUTE FUNCTION "
            "refuse_ledger()"));
    } else {
        gCompanyConn.execDdl(
            QStringLiteral("CREATE TRIGGER refuse_ledger BEFORE INSERT ON LedTbl "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }
    EXPECT_THROW(SaveReturn(gCompanyConn, gMainConn, params, h, me, gUserName), DbError);
    EXPECT_EQ(snapshot(), before);
}

// Which bills count as pending, and how far an amount is cut down: by what is left of the return
// and by what is left of the bill.
TEST_F(PurReturnVoucher, SetOffAgainstTheSuppliersBills) {
    // Only the credit bills of SUP1 may show: P00012 is cash and P00013 belongs to SUP2.
    exec(
        "INSERT INTO Pur (Billno, SR, Vdate, Acno, Bamt, Pamt_Type) VALUES ('P00010', 'P', "
        "'2026-04-01', 'SUP1', 700, 'Credit'), ('P00011', 'P', '2026-04-01', 'SUP1', 300, "
        "'Credit'), ('P00012', 'P', '2026-04-01', 'SUP1', 900, 'Cash'), ('P00013', 'P', "
        "'2026-04-01', 'SUP2', 800, 'Credit'), ('P00014', 'P', '2026-04-02', 'SUP1', 250, 'C')");
    // Opening bills count as well, but only on the purchase side: OB-1 has entry type P, and OB-2
    // with S stays out.
    exec(
        "INSERT INTO LBill (Billno, Vdate, Acno, Bamt, EntryType) VALUES ('OB-1', '2026-03-01', "
        "'SUP1', 600, 'P'), ('OB-2', '2026-03-01', 'SUP1', 50, 'S')");
    ReturnHeader h = rh();
    // Reads the pending bills afresh on each call, as number=balance, so set-offs made in between
    // show up.
    auto names = [&] {
        QStringList out;
        for (const acc::PendingBill& b :
             acc::LoadPendingBills(gCompanyConn, "SUP1", acc::BillSide::Purchase))
            out << b.billNo + "=" + QString::number(b.bal);
        return out;
    };
    // The saved P00001 of the fixture is a credit bill of SUP1 too.
    const QString p1 =
        "P00001=" + QString::number(num("SELECT Bamt FROM Pur WHERE Billno = 'P00001'"));
    // A vendor purchase (Pamt_Type 'C') is a credit bill too.
    EXPECT_EQ(names(), (QStringList{"OB-1=600", p1, "P00010=700", "P00011=300", "P00014=250"}));

    // Gives the amount really set off, or the refusal text. It holds h by reference, so it works
    // on R00002 once h is replaced below.
    auto add = [&](const char* bill, double amount, double grand = 1000) {
        auto r = AddSetOff(gCompanyConn, h, me, grand, QString::fromUtf8(bill), amount);
        if (auto* x = std::get_if<purr::Refusal>(&r)) return x->text;
        return QString::number(std::get<double>(r));
    };
    EXPECT_EQ(add("OB-1", 600), "600");
    // 600 of the 1000 is used, so the 500 asked for is cut to 400. The return is then used up, and
    // a further 10 is refused.
    EXPECT_EQ(add("P00010", 500), "400") << "capped by what is left of the return";
    EXPECT_EQ(LoadAdjustments(gCompanyConn, h, me).adjusted, 1000);
    EXPECT_EQ(add("P00011", 10), "Invalid Amount !!");
    // OB-1 is down to 0 and no longer listed, and P00010 keeps 700 - 400 = 300. Set-offs not yet
    // saved already count against a bill.
    EXPECT_EQ(names(), (QStringList{p1, "P00010=300", "P00011=300", "P00014=250"}))
        << "a settled bill leaves";

    h = rh(QStringLiteral("R00002"));
    EXPECT_EQ(add("P00011", 350), "300") << "capped by the bill's balance";
    EXPECT_EQ(add("P00013", 10), "Invalid Billno !!") << "another supplier's bill";
    EXPECT_EQ(add("P00012", 10), "Invalid Billno !!") << "a cash bill is not pending";
    // A return with a total of 0 has nothing to set off, whatever the bill still owes.
    EXPECT_EQ(add("P00010", 10, 0), "No. amount for adjustment!!");
    const SetOffs s = LoadAdjustments(gCompanyConn, h, me);
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_EQ(s.rows[0].billNo, "P00011");
    EXPECT_EQ(s.rows[0].bamt, 300);
    EXPECT_EQ(s.rows[0].adjAmt, 300);
    EXPECT_EQ(NullText(value("SELECT Refno FROM Paym WHERE id = ?", {s.rows[0].id})), "R");
    // False here: the row belongs to this unsaved return and is deleted straight away, so there is
    // nothing to note for a later save.
    EXPECT_FALSE(DeleteSetOff(gCompanyConn, h, me, s.rows[0].id)) << "its own goes at once";
    EXPECT_TRUE(LoadAdjustments(gCompanyConn, h, me).rows.isEmpty());
    // The two set-offs of R00001 are untouched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym"), 2);
}

// Preparing a print fills the temporary tables the report reads and names the report file. When it
// refuses, the refusal carries the message.
TEST_F(PurReturnVoucher, PrintStagesTheReturnSavedLast) {
    params.PurReturnFormat = QStringLiteral("RPTFormat");
    params.RPTPurR = QStringLiteral("PurchaseReturn.rpt");
    // No number yet, as on a screen where nothing was saved.
    ReturnPrint pr = PreparePurReturnPrint(gCompanyConn, params, QString());
    ASSERT_TRUE(pr.refusal);
    EXPECT_TRUE(pr.refusal->text.startsWith("Invalid Bill No !!\nNo return was saved"));

    ReturnHeader h = rh();
    addLine(h, rl("SOAP01", 1, 100, "GST18"));
    addLine(h, rl("RIC001", 2, 40, "GST5"));
    const QString no = saveReturn(h).billNo;
    pr = PreparePurReturnPrint(gCompanyConn, params, no);
    EXPECT_FALSE(pr.refusal);
    EXPECT_EQ(pr.reportFile, "PurchaseReturn.rpt");
    // One header row for the return just saved, and 2 lines + 1 closing row beside it.
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSALE")).toInt(), 1);
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT BILLNO FROM LOCALSALE")).toString(), no);
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD")).toInt(), 3)
        << "a row per line and the closing row";

    // The format still asks for a report file but none is named, so the print is refused.
    params.RPTPurR.clear();
    pr = PreparePurReturnPrint(gCompanyConn, params, no);
    ASSERT_TRUE(pr.refusal);
    EXPECT_EQ(pr.refusal->text, " Please Define File !! System Parameter\rInvalid File Name!!");
    EXPECT_TRUE(pr.reportFile.isEmpty()) << "nothing runs after the message";

    // "PRFormat1" prints the program's own return layout; a format without
    // a layout prints nothing and says where the format is chosen.
    params.PurReturnFormat = QStringLiteral("PRFormat1");
    // The file setting is still empty here: this format brings its own report name and does not
    // need the setting.
    pr = PreparePurReturnPrint(gCompanyConn, params, no);
    EXPECT_FALSE(pr.refusal);
    EXPECT_EQ(pr.reportFile, "PurchaseReturn.rpt");
    params.PurReturnFormat = QStringLiteral("Other");
    // The file is named again, so that the refusal below can come only from the unknown format.
    params.RPTPurR = QStringLiteral("PurchaseReturn.rpt");
    pr = PreparePurReturnPrint(gCompanyConn, params, no);
    ASSERT_TRUE(pr.refusal);
    EXPECT_EQ(pr.refusal->text, NoPrintLayoutText("Other", "Purchase Return"));
    EXPECT_TRUE(pr.reportFile.isEmpty());
}

// Lists a supplier's purchase lines to be copied into a return, narrowed by bill number and by a
// search text.
TEST_F(PurReturnVoucher, PurchaseLinesToCopy) {
    exec("UPDATE Pur SET DiscRate = 7.5 WHERE Billno = 'P00001'");
    // Two columns of one line contain the search text, and the line must still be listed once.
    exec(
        "UPDATE Sld SET Colour = 'REDDISH', LotNo = 'XREDX' WHERE Billno = 'P00001' AND ICode = "
        "'SOAP01'");
    // The style has RED inside it, yet the search for RED below must not bring this line: a match
    // in the middle of a style is not enough. The quote also tests a search text holding one.
    exec("UPDATE Sld SET Style = 'O''RED' WHERE Billno = 'P00001' AND ICode = 'RIC001'");
    const PurchaseHeader later = header(QStringLiteral("P00002"));
    add(later, line("OIL001", 1, 80, 120));
    save(later);
    auto codes = [](const QList<PurchaseLineRow>& rows) {
        QStringList out;
        for (const PurchaseLineRow& r : rows) out << r.billNo + ":" + r.icode;
        return out;
    };
    // Without a reference: every bill of the supplier, newest serial first.
    const auto all = LoadSupplierPurchaseLines(gCompanyConn, "SUP1", "", "");
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].srno, 3);
    EXPECT_EQ(codes(LoadSupplierPurchaseLines(gCompanyConn, "SUP1", "P00002", "")),
              QStringList{"P00002:OIL001"});
    EXPECT_TRUE(LoadSupplierPurchaseLines(gCompanyConn, "SUP2", "", "").isEmpty());
    EXPECT_EQ(codes(LoadSupplierPurchaseLines(gCompanyConn, "SUP1", "P00001", "RED")),
              QStringList{"P00001:SOAP01"});
    EXPECT_EQ(codes(LoadSupplierPurchaseLines(gCompanyConn, "SUP1", "", "O'RED")),
              QStringList{"P00001:RIC001"});
    // A percent sign is looked for as a character. Taken as a wildcard it would bring every line.
    EXPECT_EQ(codes(LoadSupplierPurchaseLines(gCompanyConn, "SUP1", "", "%")), QStringList{});
    EXPECT_EQ(PurchaseDiscRate(gCompanyConn, "P00001"), 7.5);
    // A bill that does not exist gives no value, which differs from a bill with a discount of 0.
    EXPECT_FALSE(PurchaseDiscRate(gCompanyConn, "P09999"));
}

// Holds the main database's log table aside, so a log row cannot be written,
// and puts it back however the test ends.
struct LogTableAside {
    LogTableAside() {
        gMainConn.execPlain(QStringLiteral("ALTER TABLE ViewLog RENAME TO ViewLogAside"));
    }
    ~LogTableAside() {
        // A destructor that lets an exception out ends the whole program, so a failed rename is
        // reported as a test failure instead.
        try {
            gMainConn.execPlain(QStringLiteral("ALTER TABLE ViewLogAside RENAME TO ViewLog"));
        } catch (...) {
            ADD_FAILURE() << "the log table could not be put back";
        }
    }
};

// While the main database cannot take a row, the save and the delete stand
// and their rows wait beside them; the next forward brings both in once.
TEST_F(PurReturnVoucher, LogRowsTheMainDatabaseCannotTakeWaitForTheNextForward) {
    const ReturnHeader h = rh();
    addLine(h, rl("SOAP01", 1, 100, "GST18"));
    {
        // The block ends before the rows are forwarded, because the table gets its name back only
        // when this object goes out of scope.
        LogTableAside aside;
        auto s = SaveReturn(gCompanyConn, gMainConn, params, h, me, gUserName);
        ASSERT_TRUE(std::holds_alternative<SavedReturn>(s));
        // The save does not trouble the user with it: a log row that has to wait gives no warning.
        EXPECT_TRUE(std::get<SavedReturn>(s).warnings.texts().isEmpty());
        Warnings deleteWarnings;
        EXPECT_FALSE(DeleteReturn(gCompanyConn, gMainConn, params, shown(), gUserName, me,
                                  QString(), &deleteWarnings));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 0) << "the delete stands without its log row";
    // One row for the save and one for the delete, kept in the company database.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VIEWLOGOUT"), 2);
    // An empty text means that the forward met no error. The waiting rows must be gone afterwards,
    // or the next forward would log them twice.
    EXPECT_EQ(ForwardViewLog(gCompanyConn, gMainConn), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VIEWLOGOUT"), 0);
    const auto rows = gMainConn.rows(
        "SELECT Disc FROM ViewLog WHERE Billno = 'R00001' AND Type = 'Pur Return' ORDER BY Disc");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), "Create");
    EXPECT_EQ(rows[1][0].toString(), "Remove");
}

// A batch the item does not have: refused at Add naming it, and at the save
// when the batch went after the Add; nothing written either way.
TEST_F(PurReturnVoucher, ABatchTheItemDoesNotHaveIsRefusedAtAddAndAtTheSave) {
    // The stamp and token tables are included, so a refusal that used up a stamp or left a token
    // would show as well.
    const QStringList tables{"Sld", "Batch", "Product", "LedTbl", "Purr", "DOCSTAMP", "DOCTOKEN"};
    const ReturnHeader h = rh();
    QStringList before = TableRows(gCompanyConn, tables);
    ReturnLineEntry e = rl("RIC001", 1, 40, "GST5");
    e.bhno = QStringLiteral("ZZ9");
    EXPECT_EQ(refused(h, e), "Batch ZZ9 of item RIC001 does not exist.");
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);

    ASSERT_NE(addLine(h, rl("RIC001", 1, 40, "GST5")), 0);
    // The number is read before the batch is deleted, since the expected message names it.
    const QString gone = batchOf("RIC001");
    exec("DELETE FROM Batch WHERE ICode = 'RIC001'");
    // Taken again, because the added line and the deleted batch have both changed the tables since
    // the first copy.
    before = TableRows(gCompanyConn, tables);
    // The check made at Add is no longer true at this point, so the save has to look for the batch
    // itself.
    const auto r = SaveReturn(gCompanyConn, gMainConn, params, h, me, gUserName);
    ASSERT_TRUE(std::holds_alternative<purr::Refusal>(r));
    EXPECT_EQ(std::get<purr::Refusal>(r).text,
              QStringLiteral("Batch %1 of item RIC001 does not exist.").arg(gone));
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
}

}  // namespace pur_return_voucher_tests
