// The bill save, recall and delete of the standard billing screen, on the
// model: what each writes and, for every refusal and failure, that nothing
// was written.
#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <vector>

#include "billing/bill_customer.h"
#include "billing/vendor_purchase.h"
#include "billing_fixture.h"
#include "common/entry_values.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "common/view_log.h"
#include "db/database.h"
#include "db/series_wait.h"
#include "masters/account_heads.h"
#include "posting/ledger_posting.h"
#include "purchase/purchase_bill.h"
#include "queued_schema_change.h"
#include "reader_login.h"
#include "schema/schema_engine.h"
#include "scoped_changes.h"
#include "server_sessions.h"
#include "workstations.h"

namespace {

// The header keeps the bill amount as text, so totals go into it through this two-decimal form,
// 262.5 becoming "262.50". The tests turn it back into a number with LeadingNumber before they do
// sums with it.
QString amount(double v) { return FormatNumber(v, QStringLiteral("#0.00")); }

// Each test starts with two items taxed at 5 %, one batch of each, holding 20 pieces of A1 in B1
// and 10 of B2 in C1. The stock figures expected further down are all counted from these two
// quantities, so changing one here moves the expectations of many tests. The model, the databases
// and the save context come from the base fixture.
struct SaleSave : BillSaveFixture {
    void SetUp() override {
        BillSaveFixture::SetUp();
        tax("S5%", 5);
        item("A1", "BLUE SHIRT", "S5%", 100);
        item("B2", "RED CAP", "S5%", 50);
        batch("A1", "B1", "8901", 20, 120, 100);
        batch("B2", "C1", "8902", 10, 60, 50);
    }

    // The totals and the proposed cash as the screen shows them.
    static void prime(SaleBillModel& x) {
        // Call this after the lines, the advance, the added charge and the bill discount are set,
        // since the totals are worked out from them here. It puts the whole amount less the
        // advance into cash and knows nothing of card, credit or wallet. A test that pays another
        // way must therefore move the money out of cash afterwards, or the tender no longer adds
        // up to the bill.
        const BillTotals t = x.calcBillTaxes();
        x.header.billAmt = amount(t.billAmt);
        x.header.cash = RoundHalfAway(t.billAmt - x.header.advance, 2);
    }
    // An item at 18 % whose price leaves paise to settle.
    void greenBag() {
        // Three bags at 33.33 come to 99.99, and one half of the 18 % on that is 8.9991. Such a
        // figure is not a whole number of paise, which is what the posting and line tests need in
        // order to see where the rounding happens.
        tax("S18%", 18);
        item("C3", "GREEN BAG", "S18%", 33.33);
        batch("C3", "D1", "8903", 10, 40, 33.33);
    }
    // Two A1 at 100 and one B2 at 50 make 250, or 262.50 with 5 % added, before any rounding to
    // the rupee. The helper returns nothing because the ASSERT macros need a void function. A
    // failure inside it ends the helper, while the calling test runs on.
    void twoLines(SaleBillModel& x) {
        ASSERT_TRUE(addLine(x, "A1", 2, 100, "B1").written);
        ASSERT_TRUE(addLine(x, "B2", 1, 50, "C1").written);
    }
    // Every row of the tables a save touches, as text.
    QStringList snapshot() {
        // Rows are read in id order and prefixed with their table, so two snapshots can be
        // compared as plain lists and a changed row shows up by name. Purchases, document stamps,
        // the log and the rows waiting for it are not among these tables. Tests that care about
        // those count them separately.
        QStringList out;
        for (const char* t : {"Sale", "Sld", "tempSld", "LedTbl", "Batch", "Product", "CUSTOMER"}) {
            for (const QVariantList& r :
                 db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(t)))) {
                QStringList cells;
                // Null gets a mark of its own because toString would turn it into empty text, and
                // a column changed from Null to empty would then pass as unchanged.
                for (const QVariant& v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                out << QLatin1String(t) + QStringLiteral(": ") + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }
    // The row count is asserted first because a bill with no ledger rows has two Null sums, which
    // would compare as equal. Both sides are turned into whole paise before the comparison, so the
    // binary remainders of summed doubles cannot make a balanced bill look unbalanced.
    void balanced(const QString& bill) {
        const QList<QVariantList> r = db.rows(
            QStringLiteral("SELECT COUNT(*), SUM(DrAmt), SUM(CrAmt) FROM LedTbl WHERE Billno = ? "
                           "AND Sts = 'S'"),
            {bill});
        ASSERT_GT(r[0][0].toInt(), 0) << bill.toStdString();
        EXPECT_EQ(std::llround(NullVal(r[0][1]) * 100), std::llround(NullVal(r[0][2]) * 100))
            << bill.toStdString();
    }
    // The type is left out for a plain party, while the vendor tests pass "Local" or "Central",
    // which decides whether the purchase carries SGST and CGST or IGST. Bank accounts are inserted
    // by their own tests, because they need a GName that this helper does not set.
    void account(const QString& code, const QString& name, const QString& ctype = QString()) {
        db.exec(QStringLiteral("INSERT INTO Head (Acno, AcName, CType, PaymentType) VALUES (?, ?, ?, 'C')"),
                {code, name, ctype});
    }
};

}  // namespace

// The steps build on one another: each clears the cause of the last refusal and brings in the next
// one, so they cannot be reordered freely. The first step holds two faults at once, a short tender
// and an unknown party, and shows by the reported focus which of them is checked first.
TEST_F(SaleSave, ChecksInOrderAndEachRefusalWritesNothing) {
    twoLines(*m);
    prime(*m);
    const QStringList before = snapshot();
    // The comparison is with the snapshot taken before any refusal, so this helper serves only
    // until another line is added. Adding a line writes working rows and takes stock at once, and
    // the later steps compare with a snapshot of their own.
    auto refused = [&](const QString& text, SaveFocus focus) {
        const SaveOutcome o = m->save(ctx());
        EXPECT_FALSE(o.saved);
        EXPECT_EQ(o.refusal ? o.refusal->text : QString(), text);
        EXPECT_EQ(o.focus, focus);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 0);
    };
    // Tender short by 0.01, and an unknown party: the tender first.
    m->header.acNo = QStringLiteral("NOBODY");
    // One paisa is the smallest shortfall there is, so this shows that the tender check has no
    // tolerance.
    m->header.cash = LeadingNumber(m->header.billAmt) - 0.01;
    refused(TenderRefusalText(LeadingNumber(m->header.billAmt)), SaveFocus::Cash);
    prime(*m);
    refused("Invalid Customer !!", SaveFocus::AcName);
    // 3000 billed this month, limit 5000, a bill of 2500.
    account("P1", "PARTY ONE");
    m->header.acNo = QStringLiteral("P1");
    m->settings.cLimit = 5000;
    // Only bills of the bill's own month count against the limit. The fixture's bill is dated 13
    // December 2026, so X1 counts and X2 of 30 November does not: 5000 - 3000 leaves 2000. Had
    // November been included, the refusal would name 1100 instead.
    db.exec("INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt) VALUES ('X1', 'X', '2026-12-01', 'P1', 3000)");
    db.exec("INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt) VALUES ('X2', 'X', '2026-11-30', 'P1', 900)");
    // The goods now come to 200 + 50 + 2100 = 2350, which is 2467.50 with 5 % and so above the
    // 2000 still open to the party.
    ASSERT_TRUE(addLine(*m, "A1", 21, 100, "B1").written);  // 2500 with the cap and GST
    m->header.payType = "P";
    prime(*m);
    ASSERT_GT(LeadingNumber(m->header.billAmt), 2000);
    const QStringList withLine = snapshot();
    {
        const SaveOutcome o = m->save(ctx());
        ASSERT_TRUE(o.refusal);
        EXPECT_EQ(o.refusal->text, "Bill Can't Accept !! Your Credit Balance Only  Balance  : 2000");
        EXPECT_EQ(snapshot(), withLine);
    }
    // A limit of 0 switches the credit check off. Left at 5000, it would go on refusing this
    // party's bill and the steps below would not be reached.
    m->settings.cLimit = 0;
    // No lines: this counter is empty.
    m->header.counter = "2";
    // The amount and the tender are both set to nothing so that they agree with each other.
    // Otherwise the tender check, which comes earlier, would answer in place of the check for
    // lines.
    m->header.billAmt = "0.00";
    m->header.cash = 0;
    {
        const SaveOutcome o = m->save(ctx());
        ASSERT_TRUE(o.refusal);
        EXPECT_EQ(o.refusal->text, "No Records For Save !! ");
    }
    m->header.counter = "1";
    prime(*m);
    // This has nine digits, one fewer than the mobile numbers that the other tests save. The
    // counter was set back and the totals primed first, so the number is the one thing left to
    // refuse.
    m->header.mobile = QStringLiteral("987654321");
    {
        const SaveOutcome o = m->save(ctx());
        ASSERT_TRUE(o.refusal);
        EXPECT_EQ(o.refusal->text, "Invalid Mobile No ");
        EXPECT_EQ(o.focus, SaveFocus::Mobile);
        EXPECT_EQ(snapshot(), withLine);
    }
    // A bill date that is no date.
    m->header.mobile.clear();
    // The text has the right shape but names a day that does not exist, so a check of the pattern
    // alone would let it through. The mobile was emptied just before, which leaves the date as the
    // only fault.
    m->header.dateText = QStringLiteral("31/02/2026");
    {
        const SaveOutcome o = m->save(ctx());
        ASSERT_TRUE(o.refusal);
        EXPECT_EQ(o.refusal->text, "Invalid Date !!");
    }
}

// A bill figure no shop means is refused at the save naming its box, and the
// totals are not worked out from it: nothing is written either way.
TEST_F(SaleSave, BillFiguresNoShopMeansWriteNothing) {
    twoLines(*m);
    prime(*m);
    // These are the totals of the sound bill, kept for the last part of the test, where a
    // calculation asked for with a bad discount has to hand back exactly these.
    const BillTotals shown = m->totals;
    const BillHeader good = m->header;
    const QStringList before = snapshot();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case spoils one box of the header and gives the text and the box that the refusal must
    // name. The limit on size goes by magnitude, as the card case shows with a negative figure,
    // and the discount is tried on both sides of its range of 0 to 100.
    struct Case {
        const char* name;
        std::function<void(BillHeader&)> set;
        const char* told;
        BillBox box;
    } cases[] = {
        {"discount above 100 %", [](BillHeader& h) { h.discRate = 150; },
         "Discount @ must be from 0 to 100 % !!", BillBox::DiscRate},
        {"discount below 0", [](BillHeader& h) { h.discRate = -5; },
         "Discount @ must be from 0 to 100 % !!", BillBox::DiscRate},
        {"added charge too large", [](BillHeader& h) { h.addCharge = 1e13; },
         "Add Amt is too large !!", BillBox::AddCharge},
        {"advance not a number", [](BillHeader& h) { h.advance = std::nan(""); },
         "Advance is not a number !!", BillBox::Advance},
        {"cash not a number", [&](BillHeader& h) { h.cash = inf; },
         "Cash Amount is not a number !!", BillBox::Cash},
        {"card too large", [](BillHeader& h) { h.card = -1e14; }, "Card (D/C) is too large !!",
         BillBox::Card},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same sound header. Without this the figure spoiled by the
        // case before would still be there, and the refusal might name that box instead.
        m->header = good;
        c.set(m->header);
        const SaveOutcome o = m->save(ctx());
        EXPECT_FALSE(o.saved);
        EXPECT_EQ(o.refusal ? o.refusal->text : QString(), c.told);
        // The focus says no more than that some figure is wrong, and figureBox tells which one. A
        // screen needs both to put the cursor in the right place.
        EXPECT_EQ(o.focus, SaveFocus::Figure);
        EXPECT_EQ(o.figureBox, c.box);
        EXPECT_EQ(snapshot(), before);
    }
    // The totals stay as shown and the lines' taxes are not rewritten.
    m->header = good;
    m->header.discRate = 150;
    // At 150 % the discount would be larger than the goods. The calculation hands back the last
    // good totals instead, and since it normally writes the tax figures into the working lines as
    // well, the snapshot is compared to show that those were left alone too.
    const BillTotals t = m->calcBillTaxes();
    EXPECT_DOUBLE_EQ(t.billAmt, shown.billAmt);
    EXPECT_EQ(snapshot(), before);
}

// The header still shows the total of 250 worth of goods when a third A1 brings them to 350, or
// 367.50 with GST. The save works the totals out afresh, finds that the shown amount no longer
// holds, and refuses once so that the operator sees the new amount before taking the money.
TEST_F(SaleSave, TotalsAreRecomputedBeforeTheChecks) {
    twoLines(*m);
    prime(*m);
    // A line added without the totals being refreshed ("Check total" off).
    ASSERT_TRUE(addLine(*m, "A1", 1, 100, "B1").written);
    // This is kept because the refused save itself rewrites the amount in the header, even though
    // it stores nothing.
    const QString stale = m->header.billAmt;
    const SaveOutcome o = m->save(ctx());
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(o.totalsChanged);
    // The refusal names the amount the tender must now reach.
    EXPECT_EQ(o.refusal->text, "Please Check , Invalid Recived Amount !!\nAmount to receive : " +
                                   m->header.billAmt);
    EXPECT_NE(m->header.billAmt, stale);
    EXPECT_DOUBLE_EQ(m->header.cash, LeadingNumber(m->header.billAmt))
        << "the proposed tender follows";
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    // The refusal has already put the new amount and a matching tender in the header, so the same
    // call now passes with nothing else changed.
    EXPECT_TRUE(m->save(ctx()).saved);
}

// This follows one plain bill through everything a save writes: the Sale row, the saved lines, the
// ledger, the stock, the customer and the log in the main database. The bill number, the time and
// the user are fixed by the fixture, so the stored text can be compared exactly.
TEST_F(SaleSave, ANewTwoLineBill) {
    twoLines(*m);
    prime(*m);
    // More is handed over than the bill comes to, so BalAmt, the bill less what was received, is
    // stored as a negative figure of about -37.50.
    m->header.received = 300;
    // The country code and the blanks are dropped before storing. The Sale row and the CUSTOMER
    // row must both hold the bare ten digits, because the points of a customer are later looked up
    // by that number.
    m->header.mobile = "+91 98765 43210";
    m->header.custName = "ASHA";
    m->header.email = "asha@example.com";
    // The programme gives 2 points for each 100 billed. A bill of 262.50 works out at 5.25 and the
    // fraction is cut off, so 5 points are stored. No programme is chosen on the bill, which is
    // why LoyaltyID stays 0.
    db.exec("INSERT INTO Loyalty (LOYALTYNAME, LOYALTYONSALE, EARNPOINT, ISDEFAULT, ISACTIVE) VALUES ('D', 100, 2, 1, 1)");
    const double bamt = LeadingNumber(m->header.billAmt);
    const SaveOutcome o = m->save(ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(o.savedNo, "S000000001");
    EXPECT_FALSE(o.renumbered);
    EXPECT_EQ(o.action, "Create");
    EXPECT_DOUBLE_EQ(o.dayTotalAdd, bamt);
    // After a save the header already shows the number proposed for the next bill. The number just
    // stored has to be taken from savedNo, not read from the header.
    EXPECT_EQ(m->header.billNo, "S000000002");
    const QList<QVariantList> s = db.rows(
        "SELECT CounterNo, CHQAMT, Pamt_Type, BalAmt, InvTime, Mobile, Bamt, POINTCR, POINTDR, "
        "LoyaltyID, VOUCHERTYPE, CUSTTYPE, InvUser FROM Sale");
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0][0].toString(), "B");
    EXPECT_DOUBLE_EQ(s[0][1].toDouble(), 0);
    EXPECT_EQ(s[0][2].toString(), "Cash");
    EXPECT_DOUBLE_EQ(s[0][3].toDouble(), bamt - 300);
    EXPECT_EQ(s[0][4].toString(), "03:04:05 PM");
    EXPECT_EQ(s[0][5].toString(), "9876543210");
    EXPECT_EQ(s[0][7].toInt(), int(bamt / 100 * 2));
    EXPECT_EQ(s[0][8].toInt(), 0);
    EXPECT_EQ(s[0][9].toInt(), 0);
    EXPECT_EQ(s[0][10].toString(), "M");
    EXPECT_EQ(s[0][12].toString(), "RAVI");
    // While a bill is being typed its lines sit under the number of the counter. Saving puts them
    // under 'B' and gives them the party and the bill date, and the count of all rows that follows
    // shows that the typed copies were replaced, not added to.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000001' AND COUNTERNO = 'B' AND "
                    "Acno = 'CSALE' AND Vdate = '2026-12-13'"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 2) << "no copy left under the counter";
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    balanced("S000000001");
    // Stock is taken when a line is added, not when the bill is saved. The save must not take it a
    // second time: 20 - 2 leaves 18 and 10 - 1 leaves 9, and the quantity on the product moves
    // along with that of the batch.
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 18);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 9);
    EXPECT_DOUBLE_EQ(value("SELECT CurQty FROM Product WHERE ICode = 'A1'").toDouble(), 18);
    const QList<QVariantList> c = db.rows("SELECT MOBILE, CNAME, EMAIL FROM CUSTOMER");
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0][0].toString(), "9876543210");
    EXPECT_EQ(c[0][1].toString(), "ASHA");
    const QList<QVariantList> log =
        main.rows("SELECT Billno, Disc, Type, UserName, Remark FROM ViewLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][0].toString(), "S000000001");
    EXPECT_EQ(log[0][1].toString(), "Create");
    EXPECT_EQ(log[0][2].toString(), "Sale");
    EXPECT_EQ(log[0][3].toString(), "RAVI");
}

// The save posts with the GST it has just settled on the lines; posting the
// stored bill again from its lines writes the very same rows, goods taken
// back included (a rate that leaves paise to settle on both kinds).
// The save posts from the bill's figures as it has just written them; a
// posting that reads the stored bill back writes the very same rows, for
// every way a bill is settled.
TEST_F(SaleSave, TheSavesPostingIsTheStoredBillsPosting) {
    greenBag();
    account("P1", "PARTY ONE");
    db.exec("INSERT INTO Head (Acno, AcName, GName) VALUES ('HDFC', 'HDFC BANK', 'Bank Accounts')");
    // The columns are listed by name so that the id can be left out of the text. It gives the
    // order of the rows but is not compared, since posting a bill again may well give its rows new
    // ids.
    const auto ledger = [&](const QString& bill) {
        QStringList out;
        for (const QVariantList& r :
             db.rows("SELECT BCode, Vdate, Acno, Vmode, CrAmt, DrAmt, Narr1, Vtype, Name, Sacno, "
                     "Billno, Sts, SAcName, Srno, VNO, SYN FROM LedTbl WHERE Billno = ? AND Sts = "
                     "'S' ORDER BY id",
                     {bill})) {
            QStringList cells;
            for (const QVariant& v : r) cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    // A case is set up in two steps because prime comes between them. What changes the total has
    // to be in place before it, and how the money is split has to come after it, since prime puts
    // the whole amount into cash.
    const struct {
        const char* name;
        std::function<void(SaleBillModel&)> bill;  // lines and figures, before the tender
        std::function<void(SaleBillModel&)> tender;
    } cases[] = {
        {"goods taken back, paise to settle",
         [](SaleBillModel& x) {
             ASSERT_TRUE(addLine(x, "C3", 3, 33.33, "D1").written);
             ASSERT_TRUE(addLine(x, "A1", 1, 100, "B1").written);
             // The return mode applies to the lines added while it is on. It is switched off again
             // straight after the one returned bag, so the bill itself goes on as a sale.
             x.header.returnMode = true;
             ASSERT_TRUE(addLine(x, "C3", 1, 33.33, "D1").written);
             x.header.returnMode = false;
         },
         [](SaleBillModel&) {}},
        {"cash and card, an added charge and a bill discount",
         [](SaleBillModel& x) {
             ASSERT_TRUE(addLine(x, "C3", 2, 33.33, "D1").written);
             ASSERT_TRUE(addLine(x, "B2", 1, 50, "C1").written);
             x.header.addCharge = 10;
             x.header.discRate = 5;
         },
         [](SaleBillModel& x) {
             // The 40 put on the card is taken off the cash, which keeps the sum of the tenders
             // equal to the bill.
             x.header.card = 40;
             x.header.cash -= 40;
         }},
        {"a credit party",
         [](SaleBillModel& x) {
             x.header.acNo = QStringLiteral("P1");
             x.header.acName = QStringLiteral("PARTY ONE");
             ASSERT_TRUE(addLine(x, "A1", 2, 100, "B1").written);
         },
         [](SaleBillModel& x) {
             x.header.credit = x.header.cash;
             x.header.cash = 0;
         }},
        {"a bank account as the party, paid by card",
         [](SaleBillModel& x) {
             x.header.acNo = QStringLiteral("HDFC");
             x.header.acName = QStringLiteral("HDFC BANK");
             ASSERT_TRUE(addLine(x, "B2", 3, 50, "C1").written);
         },
         [](SaleBillModel& x) {
             x.header.card = x.header.cash;
             x.header.cash = 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case keeps the party, the charge and the discount of one case from
        // reaching the next.
        auto x = model(QStringLiteral("TILL-1"));
        c.bill(*x);
        prime(*x);
        c.tender(*x);
        // The posting does not read the Sale row back.
        int readBack = 0;
        // The read is recognised by a piece of its SQL text. If that statement is reworded in the
        // posting, the text here has to follow, because the count is expected to be 0 and would
        // stay 0 when nothing matches.
        Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (sql.contains(QLatin1String("DRCRNO FROM Sale WHERE Billno"))) ++readBack;
        });
        const SaveOutcome o = x->save(ctx());
        // The observer holds a reference to a counter local to this loop, so it is taken off
        // before the first ASSERT that could leave the test.
        Db::setStatementObserver(nullptr);
        ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
        EXPECT_EQ(readBack, 0);
        const QStringList saved = ledger(o.savedNo);
        ASSERT_GE(saved.size(), 4);
        balanced(o.savedNo);
        Warnings w;
        // The stored bill is posted a second time from the database alone. The comparison covers
        // all rows of the bill, so it also shows that posting again replaces the earlier rows:
        // rows added beside them would make the second list longer than the first.
        RunAction(db, [&](UnitOfWork& uow) { PostSaleLedger(db, uow, params, o.savedNo, w); });
        EXPECT_EQ(ledger(o.savedNo).join(QLatin1Char('\n')).toStdString(),
                  saved.join(QLatin1Char('\n')).toStdString());
    }
}

// Two different figures are checked for each bill. The Sale row holds what the rounding to the
// rupee changed, while the ROFS account takes what is needed to balance the ledger, and there the
// two GST halves have already been rounded one by one. The two can therefore differ by a paisa.
TEST_F(SaleSave, RoundOffIsStoredInPaise) {
    // What the rupee rounding changed, as the bill shows it; a difference of
    // doubles (104.79 gives 0.20999999999999375) never reaches the row.
    struct Case {
        double rate;
        int roundf;
        const char* stored;
        // The round-off row of the posting: the rupee rounding, less what
        // the halves of the GST gained or lost on their way to the paisa
        // (99.80 at 5 % has halves of 2.495 each, posted as 2.50).
        double rofsCredit;
    } cases[] = {
        {99.8, 1, "0.21", 0.20}, {20.1, 1, "-0.11", -0.10}, {19.05, 1, "0.00", -0.01},
        {95.238, 1, "0.00", 0},  {99.8, 0, "0.00", -0.01},
    };
    // Take 20.10 at 5 %: the bill is 21.105 and rounds to 21, a change of -0.105 that is stored as
    // -0.11. The halves of 0.5025 are posted as 0.50 each, so the ledger holds 21.10 against 21
    // and needs -0.10. With 19.05 the bill of 20.0025 stores 0.00, but halves of 0.47625 posted as
    // 0.48 leave -0.01 to settle.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " roundf " + std::to_string(c.roundf));
        m->settings.roundf = c.roundf;
        ASSERT_TRUE(addLine(*m, "A1", 1, c.rate, "B1").written);
        prime(*m);
        const SaveOutcome o = m->save(ctx());
        ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
        EXPECT_EQ(NullText(value("SELECT Roundoff FROM Sale WHERE Billno = ?", {o.savedNo}))
                      .toStdString(),
                  c.stored);
        // Credit less debit is positive when the rounding raised the bill. A bill that needs no
        // settling may have no ROFS row at all, and COALESCE makes that count as 0.
        EXPECT_NEAR(NullVal(value("SELECT COALESCE(SUM(CrAmt - DrAmt), 0) FROM LedTbl WHERE "
                                  "Billno = ? AND Acno = 'ROFS'",
                                  {o.savedNo})),
                    c.rofsCredit, 1e-9);
        balanced(o.savedNo);
    }
    // Saved again after a recall, the bill keeps its round-off in paise.
    auto x = model("TILL-1");
    // The rounding is a setting of the model and is not brought back by the recall, so it has to
    // be the one the bill was first saved with. The bill is the first case of the table, 104.79
    // rounded up to 105.
    x->settings.roundf = 1;
    x->header.billNo = "S000000001";
    ASSERT_TRUE(x->readSale());
    x->header.cash = ParseNumberEntry(x->header.billAmt).value_or(0);
    ASSERT_TRUE(x->save(ctx()).saved);
    EXPECT_EQ(
        NullText(value("SELECT Roundoff FROM Sale WHERE Billno = 'S000000001'")).toStdString(),
        "0.21");
}

TEST_F(SaleSave, LoyaltyPoints) {
    db.exec("INSERT INTO Loyalty (LOYALTYNAME, LOYALTYONSALE, EARNPOINT, ISDEFAULT, ISACTIVE) VALUES ('D', 100, 2, 1, 1)");
    db.exec("INSERT INTO Loyalty (LOYALTYNAME, LOYALTYONSALE, EARNPOINT, ISDEFAULT, ISACTIVE) VALUES ('OFF', 500, 50, 0, 0)");
    db.exec("INSERT INTO Loyalty (LOYALTYNAME, LOYALTYONSALE, EARNPOINT, ISDEFAULT, ISACTIVE) VALUES ('ON', 500, 50, 0, 1)");
    const int inactive = value("SELECT id FROM Loyalty WHERE LOYALTYNAME = 'OFF'").toInt();
    const int offer = value("SELECT id FROM Loyalty WHERE LOYALTYNAME = 'ON'").toInt();
    // The fields are the chosen programme, with 0 for none, the bill amount, the points paid with,
    // and then the points expected as earned and as redeemed. For 1099 at 2 points per 100 the sum
    // is 21.98, recorded as 21, and 12.7 points paid with are recorded as 12.
    struct Case { int id; double amt, wallet; int cr, dr; };
    for (const Case& c : {Case{0, 1250, 0, 25, 0}, Case{0, 1099, 12.7, 21, 12},
                          Case{inactive, 1250, 0, 0, 0}, Case{0, 0, 5, 0, 0},
                          Case{offer, 600, 0, 50, 50}}) {
        const LoyaltyPoints p = ComputeLoyaltyPoints(db, c.id, c.amt, c.wallet);
        EXPECT_EQ(p.earned, c.cr) << c.amt;
        EXPECT_EQ(p.redeemed, c.dr) << c.amt;
    }
    // A default programme without an amount per unit earns nothing.
    db.exec("UPDATE Loyalty SET LOYALTYONSALE = 0 WHERE LOYALTYNAME = 'D'");
    // Points are worked out by dividing by the amount per unit, so an amount of 0 has to be caught
    // beforehand. The answer is no points, not an error.
    EXPECT_EQ(ComputeLoyaltyPoints(db, 0, 1250, 0).earned, 0);
}

TEST_F(SaleSave, LoyaltyPointsRuleTable) {
    // Each case: the programmes present, the chosen id (an index into them, -1
    // for none), bill amount, redeemed points, and the points recorded.
    struct Prog { double onSale, earn; int isDefault, isActive; };
    struct Case {
        const char* what;
        std::vector<Prog> progs;
        int chosen;
        double amt, wallet;
        int cr, dr;
    };
    const Prog def{100, 2, 1, 1};
    // A default programme counts by amount and cuts fractions off: 1299.50 at 1 point per 100
    // gives 12. A chosen offer records its fixed points as both earned and redeemed, rounding
    // halves to the even number, so 2.5 gives 2 and 3.5 gives 4. Being inactive stops a chosen
    // programme but not the default used as a fallback. With no default, even the points paid with
    // are recorded as 0.
    const std::vector<Case> cases = {
        {"default 1000", {def}, -1, 1000, 0, 20, 0},
        {"default 1099", {def}, -1, 1099, 0, 21, 0},
        {"default 1250 with voucher", {def}, -1, 1250, 30, 25, 30},
        {"chosen default", {{100, 1, 1, 1}}, 0, 1299.50, 30.7, 12, 30},
        {"offer 50", {def, {500, 50, 0, 1}}, 1, 600, 0, 50, 50},
        {"offer 2.5 half to even", {def, {500, 2.5, 0, 1}}, 1, 600, 0, 2, 2},
        {"offer 3.5 half to even", {def, {500, 3.5, 0, 1}}, 1, 600, 0, 4, 4},
        {"chosen inactive", {def, {500, 50, 0, 0}}, 1, 600, 0, 0, 0},
        {"inactive default by fallback", {{100, 2, 1, 0}}, -1, 1000, 0, 20, 0},
        {"bill 0", {def}, -1, 0, 5, 0, 0},
        {"on sale 0", {{0, 2, 1, 1}}, -1, 1000, 0, 0, 0},
        {"no default", {{500, 50, 0, 1}}, -1, 1000, 10, 0, 0},
        {"two defaults: the lower id", {{100, 2, 1, 1}, {100, 5, 1, 1}}, -1, 1000, 0, 20, 0},
    };
    for (const Case& c : cases) {
        // The table is emptied for each case because the fallback searches all programmes, and a
        // default left from the case before would be found. The new ids are collected in order, so
        // that the index in a case can be turned into the id the database gave.
        db.exec("DELETE FROM Loyalty");
        QList<int> ids;
        for (const Prog& p : c.progs)
            ids << int(db.insertReturning(
                "INSERT INTO Loyalty (LOYALTYNAME, LOYALTYONSALE, EARNPOINT, ISDEFAULT, ISACTIVE) "
                "VALUES ('P', ?, ?, ?, ?) RETURNING id",
                {p.onSale, p.earn, p.isDefault, p.isActive}));
        const LoyaltyPoints p =
            ComputeLoyaltyPoints(db, c.chosen < 0 ? 0 : ids[c.chosen], c.amt, c.wallet);
        EXPECT_EQ(p.earned, c.cr) << c.what;
        EXPECT_EQ(p.redeemed, c.dr) << c.what;
    }
}

// The balance is the opening points plus those earned less those redeemed on bills: 100 + 30 - 10
// = 120. Naming a bill and its series leaves that bill out, which gives 130 without X2, as is
// needed when a bill is saved again. The leading zero shows that the number is normalised before
// the lookup.
TEST_F(SaleSave, CustomerPointsAndTheWalletRule) {
    db.exec("INSERT INTO CUSTOMER (MOBILE, CNAME, OPPOINT) VALUES ('9876543210', 'ASHA', 100)");
    db.exec("INSERT INTO Sale (Billno, SR, Mobile, POINTCR, POINTDR) VALUES ('X1', 'X', '9876543210', 30, 0)");
    db.exec("INSERT INTO Sale (Billno, SR, Mobile, POINTCR, POINTDR) VALUES ('X2', 'X', '9876543210', 0, 10)");
    EXPECT_DOUBLE_EQ(CustomerPointsBalance(db, "09876543210"), 120);
    EXPECT_DOUBLE_EQ(CustomerPointsBalance(db, "9876543210", "X2", "X"), 130);
    EXPECT_TRUE(WalletRefusal(db, "9876543210", 120, 0).isEmpty());
    EXPECT_FALSE(WalletRefusal(db, "9876543210", 120.5, 0).isEmpty());
    // Without a mobile number there is no customer and so no balance, which means even one point
    // is refused.
    EXPECT_FALSE(WalletRefusal(db, "", 1, 0).isEmpty());
    db.exec("INSERT INTO Loyalty (LOYALTYNAME, LOYALTYONSALE, EARNPOINT, ISDEFAULT, ISACTIVE) VALUES ('ON', 500, 50, 0, 1)");
    EXPECT_TRUE(WalletRefusal(db, "", 50, value("SELECT id FROM Loyalty").toInt()).isEmpty())
        << "a chosen offer always passes";

    // On the save: a wallet above the balance is refused, nothing written.
    twoLines(*m);
    prime(*m);
    m->header.mobile = "9876543210";
    // This is one point more than the balance of 120. Cash is lowered by the same 121 so that the
    // tender still adds up, and the refusal can come from nothing but the wallet.
    m->header.wallet = 121;
    m->header.cash = LeadingNumber(m->header.billAmt) - 121;
    const SaveOutcome o = m->save(ctx());
    ASSERT_TRUE(o.refusal);
    EXPECT_EQ(o.focus, SaveFocus::Wallet);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE SR = 'S'"), 0);
}

TEST_F(SaleSave, CreditCheckComparesPaise) {
    // 0.1 billed this month: 0.3 - 0.1 falls just below 0.2 in doubles.
    db.exec("INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt) VALUES ('X1', 'X', '2026-12-01', 'P1', 0.1)");
    const QDate day(2026, 12, 15);
    struct Case {
        double limit, bill;
        const char* except;  // the bill being saved again
        const char* refusal;
    };
    // The second case is the one that fails when doubles are compared directly, because what is
    // left of the limit comes out as 0.19999999999999998. The last case saves X1 again: its own
    // earlier 0.1 is not counted, so the full 0.3 is open to it.
    const Case cases[] = {
        {0, 1e9, "", ""},
        {0.3, 0.2, "", ""},
        {0.3, 0.21, "", "Bill Can't Accept !! Your Credit Balance Only  Balance  : 0.2"},
        {0.3, 0.3, "X1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bill);
        EXPECT_EQ(CreditRefusal(db, "P1", day, c.limit, c.bill, c.except, "X"), c.refusal);
    }
}

TEST_F(SaleSave, TenderRules) {
    // Cash is what the other tenders leave: 1000 - 200 - 300 - 100 - 50 = 350. The two functions
    // take the tenders in a different order, and in TenderMatches the cash stands third.
    EXPECT_DOUBLE_EQ(CashRemainder(1000, 200, 300, 100, 50), 350);
    EXPECT_TRUE(TenderMatches(1000, 200, 350, 100, 300, 50));
    EXPECT_TRUE(TenderMatches(999.50, 0, 999.5, 0, 0, 0));
    EXPECT_FALSE(TenderMatches(999.50, 0, 999.49, 0, 0, 0));
    EXPECT_DOUBLE_EQ(*DiscountPercent(400, 50), 12.5);
    // There is no percentage of a zero amount, so the result is empty, and a caller has to test it
    // before using the value.
    EXPECT_FALSE(DiscountPercent(0, 50));
    // The change to give back shows as a positive amount; a short payment below 0.
    EXPECT_DOUBLE_EQ(ChangeDue(450, 0, 500), 50);
    EXPECT_DOUBLE_EQ(ChangeDue(1000, 200, 700), -100);
    EXPECT_DOUBLE_EQ(ChangeDue(0.3, 0, 0.4), 0.1);
    // A new bill's tender goes to card on a card bill (the card option, or a
    // bank account as the party), to credit for a credit party, else to cash.
    db.exec("INSERT INTO Head (Acno, AcName, GName) VALUES ('HDFC', 'HDFC BANK', 'Bank Accounts')");
    EXPECT_TRUE(IsCardBill(db, "CreditCard", "CSALE"));
    EXPECT_TRUE(IsCardBill(db, "Cash", "BANK"));
    // The account is found whatever the case it is typed in. What makes it a bank is the group
    // stored with it in Head, not its name.
    EXPECT_TRUE(IsCardBill(db, "Cash", "hdfc"));
    EXPECT_FALSE(IsCardBill(db, "Cash", "CSALE"));
    EXPECT_FALSE(IsCardBill(db, "Credit", ""));
    // Card comes before credit, so a party that is both a bank account and a credit party has its
    // tender proposed on the card.
    EXPECT_EQ(ProposedTenderBox(true, true), TenderBox::Card);
    EXPECT_EQ(ProposedTenderBox(false, true), TenderBox::Credit);
    EXPECT_EQ(ProposedTenderBox(false, false), TenderBox::Cash);
    // R1 was given for 300 and a sale has since used 120 of it, which leaves 180. R2 was paid out
    // in cash, so it is nothing the party can still spend and must not be listed. An unknown
    // number gives no balance at all, which is different from a balance of 0.
    db.exec("INSERT INTO SalR (Billno, SR, Acno, Pamt_type, BAMT) VALUES ('R1', 'R', 'P1', 'Credit', 300)");
    db.exec("INSERT INTO SalR (Billno, SR, Acno, Pamt_type, BAMT) VALUES ('R2', 'R', 'P1', 'Cash', 300)");
    db.exec("INSERT INTO Sale (Billno, SR, DRCRNO, DrCr) VALUES ('X1', 'X', 'R1', 120)");
    EXPECT_DOUBLE_EQ(*CreditNoteBalance(db, "R1"), 180);
    EXPECT_FALSE(CreditNoteBalance(db, "R9"));
    const QList<CreditNote> notes = CreditNotesOf(db, "P1");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].number, "R1");
    EXPECT_EQ(DayTotalText("1000.00", 250.5), "1250.50");
    EXPECT_EQ(InvoiceTimeText(QDateTime(QDate(2026, 1, 1), QTime(9, 5, 7))), "09:05:07 AM");
}

// A saved line keeps the figures the bill worked out for it, its GST to the
// paisa (each part its rate on the taxable value as rounded); the save
// writes them with the line, neither into the working line first nor over
// the saved one after. So it does again for a recalled bill, and for goods
// taken back.
TEST_F(SaleSave, SavedLinesKeepTheBillsFiguresToThePaisa) {
    greenBag();
    ASSERT_TRUE(addLine(*m, "C3", 3, 33.33, "D1").written);
    ASSERT_TRUE(addLine(*m, "A1", 1, 99.95, "B1").written);
    m->header.discRate = 7.5;
    prime(*m);
    // The checks below go by position in this list: 0 and 4 are text, 5 is the taxable value, and
    // each GST amount at 7, 9 and 11 stands right after its rate. A column added or moved here has
    // to be matched in those index lists.
    const char* kFigures =
        "SELECT ICODE, NETSRATE, NETSAMT, IDISC, TAX, TAXVALUE, SGSTRATE, SGSTAMT, CGSTRATE, "
        "CGSTAMT, IGSTRATE, IGSTAMT FROM %1 WHERE REC_TYPE = ? ORDER BY ICODE";
    const auto figures = [&](const char* table, const char* kind) {
        return db.rows(QString::fromLatin1(kFigures).arg(QLatin1String(table)), {kind});
    };
    // Each line as worked out, and as a saved line must hold it.
    const auto expectSettled = [&](const QList<QVariantList>& worked,
                                   const QList<QVariantList>& saved) {
        ASSERT_EQ(saved.size(), worked.size());
        for (qsizetype i = 0; i < saved.size(); ++i) {
            const QVariantList& w = worked[i];
            const QVariantList& s = saved[i];
            SCOPED_TRACE(s[0].toString().toStdString());
            for (int c : {0, 4}) EXPECT_EQ(s[c].toString(), w[c].toString());
            for (int c : {1, 2, 3, 6, 8, 10}) EXPECT_DOUBLE_EQ(NullVal(s[c]), NullVal(w[c]));
            const qint64 taxable = Paise(NullVal(w[5]));
            EXPECT_DOUBLE_EQ(NullVal(s[5]), double(taxable) / 100);
            for (int c : {7, 9, 11}) {
                // The taxable value is in paise and the rate in percent, so dividing by 10000
                // gives rupees. A taxable value of 9249 paise at 9 % gives 8.3241 and is stored as
                // 8.32. Where the rate, the value or the part is nil there is nothing to work out
                // again, and the part is just brought to whole paise.
                const double rate = NullVal(w[c - 1]);
                const double part = rate > 0 && taxable != 0 && Paise(NullVal(w[c])) != 0
                                        ? RoundHalfAway(double(taxable) * rate / 10000, 2)
                                        : double(Paise(NullVal(w[c]))) / 100;
                EXPECT_DOUBLE_EQ(NullVal(s[c]), part) << c;
            }
        }
    };
    const QList<QVariantList> worked = figures("tempSld", "S");
    ASSERT_EQ(worked.size(), 2);
    // This makes sure that the bill really has something to round, since with whole paise the test
    // would pass whatever the save did. Both sides are in hundredths of a paisa: a figure of
    // 2.3113 gives 23100 on the left and 23113 on the right.
    ASSERT_NE(Paise(NullVal(worked[0][7])) * 100, qint64(std::llround(NullVal(worked[0][7]) * 10000)))
        << "a figure with paise to settle";
    QStringList writes;
    // Any change to a typed or a saved line is noted, along with the read that begins with the id
    // and the taxable value. The list has to stay empty, which means that the settled figures go
    // in with the insert of the saved lines and are not corrected before or after it.
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("UPDATE tempSld")) ||
            sql.startsWith(QLatin1String("UPDATE Sld")) ||
            sql.startsWith(QLatin1String("SELECT id, TaxValue")))
            writes << sql.left(40);
    });
    SaveOutcome o = m->save(ctx());
    Db::setStatementObserver(nullptr);
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(writes.join(QLatin1Char('\n')).toStdString(), "") << "the lines are written once";
    const QList<QVariantList> first = figures("Sld", "S");
    expectSettled(worked, first);
    // The tax on the bill is the sum of the tax on its lines after each was rounded, not a
    // rounding of their unrounded sum. The two can differ by a paisa, and the bill would then
    // disagree with its own lines.
    EXPECT_EQ(Paise(NullVal(value("SELECT SGSTAMT FROM Sale WHERE Billno = ?", {o.savedNo}))),
              Paise(NullVal(first[0][7])) + Paise(NullVal(first[1][7])));

    // Recalled and saved again as it stands: the same figures.
    auto x = model("TILL-1");
    x->header.billNo = o.savedNo;
    ASSERT_TRUE(x->readSale());
    // The recalled lines already hold whole paise, and rounding them a second time must not move
    // them. If it did, a bill would drift a little with every save.
    prime(*x);
    o = x->save(ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(figures("Sld", "S"), first);

    // A bill that takes goods back: both kinds settled.
    ASSERT_TRUE(addLine(*m, "C3", 2, 33.33, "D1").written);
    m->header.returnMode = true;
    ASSERT_TRUE(addLine(*m, "C3", 1, 33.33, "D1").written);
    m->header.returnMode = false;
    prime(*m);
    // The working lines are read here because the save empties them. Sold lines have the kind 'S'
    // and returned ones 'L', and the two kinds are compared separately.
    const QList<QVariantList> sale = figures("tempSld", "S"), back = figures("tempSld", "L");
    ASSERT_EQ(back.size(), 1);
    o = m->save(ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    // The first bill's lines are still in the table, so the bill number is added to the condition.
    // The list of columns stays the same, which keeps the positions used by the checks.
    const auto savedOf = [&](const char* kind) {
        return db.rows(QString::fromLatin1(kFigures).arg(QStringLiteral("Sld")).replace(
                           QStringLiteral("WHERE"), QStringLiteral("WHERE Billno = ? AND")),
                       {o.savedNo, kind});
    };
    expectSettled(sale, savedOf("S"));
    expectSettled(back, savedOf("L"));
    balanced(o.savedNo);
}

TEST_F(SaleSave, RecallAndSaveAgain) {
    twoLines(*m);
    prime(*m);
    ASSERT_TRUE(m->save(ctx()).saved);
    // These are kept from the first save, because saving a bill again must leave its time and its
    // delivery time as they were.
    const QList<QVariantList> first = db.rows("SELECT InvTime, DELIVERYTIME, Bamt FROM Sale");
    const QString vno = value("SELECT MIN(VNO) FROM LedTbl WHERE Billno = 'S000000001'").toString();
    // A Null is put into the stored bill so that the recall has to empty the box. A recall that
    // skipped Null columns would leave the number of the bill shown before.
    db.exec("UPDATE Sale SET Mobile = NULL");

    auto x = model("TILL-1");
    // The previous bill's: none of it may linger on the recalled one.
    x->header.mobile = "1234567890";
    x->header.add3 = "NEAR TEMPLE";
    x->header.bank = "SBI";
    x->header.cess = "4.00";
    x->header.incDiscount = "2.00";
    x->header.wallet = 30;
    x->header.advance = 50;
    x->header.billNo = "S000000001";
    ASSERT_TRUE(x->readSale());
    // The bill is recalled twice on purpose. The second recall must replace the working lines of
    // the first, and the count of two further down would be four if it added to them.
    ASSERT_TRUE(x->readSale());
    EXPECT_EQ(x->header.counter, "B");
    EXPECT_EQ(x->header.billMode, "EDIT");
    EXPECT_TRUE(x->header.mobile.isEmpty()) << "a Null column empties its box";
    for (const QString* box :
         {&x->header.add3, &x->header.bank, &x->header.cess, &x->header.incDiscount})
        EXPECT_TRUE(box->isEmpty()) << box->toStdString();
    EXPECT_EQ(x->header.wallet, 0);
    EXPECT_EQ(x->header.advance, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE COUNTERNO = 'B'"), 2);
    // A number without a bill changes nothing.
    auto y = model("TILL-1");
    y->header.billNo = "S000000077";
    y->header.acNo = "KEEP";
    EXPECT_FALSE(y->readSale());
    EXPECT_EQ(y->header.acNo, "KEEP");
    EXPECT_EQ(y->header.counter, "1");

    // One more line, saved again.
    ASSERT_TRUE(addLine(*x, "B2", 2, 50, "C1").written);
    x->header.billAmt = "0";
    SaveOutcome o = x->save(ctx());  // the shown amount is stale: recomputed, refused
    ASSERT_TRUE(o.totalsChanged);
    x->header.cash = LeadingNumber(x->header.billAmt);
    o = x->save(ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(o.savedNo, "S000000001");
    EXPECT_EQ(o.action, "Modify");
    const QList<QVariantList> again = db.rows(
        "SELECT InvTime, DELIVERYTIME, Bamt, (SELECT ChangeNo FROM DOCSTAMP WHERE Kind = 'SALE' "
        "AND DocNo = Sale.Billno) FROM Sale");
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0][0], first[0][0]);
    EXPECT_EQ(again[0][1], first[0][1]);
    // The total of the day already contains the bill as first saved, so only the difference
    // between the two amounts is added.
    EXPECT_DOUBLE_EQ(o.dayTotalAdd, again[0][2].toDouble() - first[0][2].toDouble());
    EXPECT_EQ(again[0][3].toInt(), 2);  // made, then changed
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000001'"), 2);
    EXPECT_DOUBLE_EQ(value("SELECT Qnty FROM Sld WHERE ICode = 'B2'").toDouble(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    // The voucher number is kept when the bill is posted again. One distinct number over all its
    // rows shows that no row of the earlier posting was left behind under another.
    EXPECT_EQ(value("SELECT MIN(VNO) FROM LedTbl WHERE Billno = 'S000000001'").toString(), vno);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT VNO) FROM LedTbl WHERE Billno = 'S000000001'"), 1);
    balanced("S000000001");
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 7);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Modify' AND Billno = "
                          "'S000000001'").toInt(),
              1);
}

TEST_F(SaleSave, ABillChangedElsewhereOrLockedIsNotOverwritten) {
    twoLines(*m);
    prime(*m);
    ASSERT_TRUE(m->save(ctx()).saved);
    auto a = model("TILL-1");
    auto b = model("TILL-2");
    // Both workstations recall the bill in the same state, and that is what each of them later
    // saves against. Once the first has saved, the second is working from an outdated bill, so
    // both its save and its delete are refused, though it typed nothing wrong.
    ASSERT_TRUE(a->readSale());
    ASSERT_TRUE(b->readSale());
    prime(*a);
    prime(*b);
    ASSERT_TRUE(a->save(ctx()).saved);
    const QStringList before = snapshot();
    SaveOutcome o = b->save(ctx());
    EXPECT_FALSE(o.saved);
    ASSERT_TRUE(o.refusal);
    EXPECT_TRUE(o.refusal->text.contains("another workstation"));
    EXPECT_EQ(snapshot(), before);
    DeleteOutcome d = b->deleteBill(ctx());
    EXPECT_FALSE(d.deleted);
    EXPECT_TRUE(d.refusal);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);

    // AllowModify 1: a recalled bill is neither saved again nor deleted.
    auto c = model("TILL-3");
    ASSERT_TRUE(c->readSale());
    c->settings.allowModify = 1;
    prime(*c);
    EXPECT_FALSE(c->save(ctx()).saved);
    EXPECT_FALSE(c->deleteBill(ctx()).deleted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
}

// Several counters of one workstation can hold bills under the same proposed number. When one of
// them saves and takes number 41, the lines of the others must follow to 42, both in tempSld and
// in their copies in Sld. Lines of another workstation, and lines of the same workstation under a
// different number, have to stay where they are.
TEST_F(SaleSave, ParkedCountersMoveOnWithTheirCopies) {
    auto c1 = model("TILL-1", "1"), c2 = model("TILL-1", "2"), c3 = model("TILL-1", "3");
    auto other = model("TILL-2", "1");
    for (auto* x : {c1.get(), c2.get(), c3.get(), other.get()}) x->header.billNo = "S000000041";
    ASSERT_TRUE(addLine(*c1, "A1", 1, 100, "B1").written);
    ASSERT_TRUE(addLine(*c2, "A1", 2, 100, "B1").written);
    ASSERT_TRUE(addLine(*c3, "B2", 3, 50, "C1").written);
    ASSERT_TRUE(addLine(*other, "B2", 1, 50, "C1").written);
    auto elsewhere = model("TILL-1", "1");
    elsewhere->header.billNo = "S000000099";
    ASSERT_TRUE(addLine(*elsewhere, "A1", 1, 100, "B1").written);
    const double a = curQty("A1", "B1"), b = curQty("B2", "C1");
    // Typing alone has taken 1 + 2 + 1 of the 20 pieces. Moving lines from one number to another
    // neither sells nor returns anything, so the same figures are expected after the save.
    ASSERT_DOUBLE_EQ(a, 16);
    // With 40 stored as the largest number, the 41 shown on the counters is the next one in the
    // series, so the save keeps it.
    db.exec("INSERT INTO Sale (Billno, SR, Bamt) VALUES ('S000000040', 'S', 0)");
    prime(*c2);
    const SaveOutcome o = c2->save(ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(o.savedNo, "S000000041");
    EXPECT_EQ(c2->header.billNo, "S000000042");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000041' AND COUNTERNO = 'B'"), 1);
    for (const char* t : {"tempSld", "Sld"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillNo = 'S000000042' AND "
                                       "ComputerName = 'TILL-1' AND COUNTERNO IN ('1', '3')")
                            .arg(QLatin1String(t))),
                  2)
            << t;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillNo = 'S000000041' AND "
                                       "ComputerName = 'TILL-2'")
                            .arg(QLatin1String(t))),
                  1)
            << t << ": another workstation's lines stay";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillNo = 'S000000099'")
                            .arg(QLatin1String(t))),
                  1)
            << t;
    }
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), a);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), b);
    // Saving the parked bill later counts its lines once.
    c1->header.billNo = "S000000042";
    prime(*c1);
    ASSERT_TRUE(c1->save(ctx()).saved);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), a);
}

// A free shown number below the series' largest is kept; the next one
// shown follows the largest, and a bill parked on another counter under the
// shown number moves on to it each time.
TEST_F(SaleSave, AFreeNumberBelowTheLargestIsKeptAndTheNextFollowsTheLargest) {
    auto c1 = model("TILL-1", "1"), c2 = model("TILL-1", "2");
    for (auto* x : {c1.get(), c2.get()}) x->header.billNo = "S000000041";
    ASSERT_TRUE(addLine(*c1, "A1", 1, 100, "B1").written);
    ASSERT_TRUE(addLine(*c2, "B2", 1, 50, "C1").written);
    db.exec("INSERT INTO Sale (Billno, SR, Bamt) VALUES ('S000000050', 'S', 0)");
    for (const char* next : {"S000000051", "S000000052"}) {
        SCOPED_TRACE(next);
        // The number is read before the save, which replaces it in the header. The first round
        // stores 41 and shows 51, and the second stores 51 and shows 52. The line parked on
        // counter 1 has to move both times.
        const QString shown = c2->header.billNo;
        prime(*c2);
        const SaveOutcome o = c2->save(ctx());
        ASSERT_TRUE(o.saved);
        EXPECT_EQ(o.savedNo, shown);
        EXPECT_EQ(c2->header.billNo, next);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tempSld WHERE BillNo = '%1' AND "
                                       "COUNTERNO = '1'")
                            .arg(QLatin1String(next))),
                  1);
        // The save has emptied the counter, and the next round needs something to bill.
        ASSERT_TRUE(addLine(*c2, "B2", 1, 50, "C1").written);
    }
}

// Both screens propose the first number and the second to save finds it taken. It is given the
// next one and told so through renumbered, while its lines, told apart by the workstation name, go
// with it. Mixing them up would give bill 1 three lines and leave bill 2 with none.
TEST_F(SaleSave, TwoWorkstationsShowingOneNumber) {
    auto a = model("TILL-1"), b = model("TILL-2");
    ASSERT_TRUE(addLine(*a, "A1", 1, 100, "B1").written);
    ASSERT_TRUE(addLine(*b, "B2", 2, 50, "C1").written);
    ASSERT_TRUE(addLine(*b, "A1", 1, 100, "B1").written);
    prime(*a);
    prime(*b);
    EXPECT_EQ(a->save(ctx()).savedNo, "S000000001");
    const SaveOutcome o = b->save(ctx());
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.savedNo, "S000000002");
    EXPECT_TRUE(o.renumbered);
    EXPECT_EQ(b->header.billNo, "S000000003");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000001'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000002'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000002' AND ComputerName = 'TILL-2'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld WHERE ComputerName = 'TILL-2'"), 0)
        << "no working line is left under either number";
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 18);
    balanced("S000000001");
    balanced("S000000002");
}

TEST_F(SaleSave, AFailedPostingLeavesEverythingAsItWas) {
    twoLines(*m);
    prime(*m);
    m->header.mobile = "9876543210";
    const QStringList before = snapshot();
    // The failure is forced at the first ledger row, in the middle of the save. A mobile number
    // was set beforehand so that the customer row belongs to the save as well, and the snapshot
    // shows that it is undone with all the rest.
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains("INSERT INTO LedTbl", Qt::CaseInsensitive))
            throw DbError(QStringLiteral("forced failure"));
    });
    EXPECT_THROW(m->save(ctx()), AppError);
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(m->header.billNo, "S000000001") << "the bill stays on the screen";
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 0);
    // With the observer gone the very same model saves, which shows that the failed attempt left
    // nothing half done in the model either.
    EXPECT_TRUE(m->save(ctx()).saved);
}

TEST_F(SaleSave, DeleteARecalledBillAndANeverSavedOne) {
    twoLines(*m);
    ASSERT_TRUE(addLine(*m, "B2", 1, 50, "C1").written);
    m->header.returnMode = true;
    ASSERT_TRUE(addLine(*m, "B2", 4, 50, "C1").written);  // a return line
    m->header.returnMode = false;
    prime(*m);
    m->header.cash = LeadingNumber(m->header.billAmt);
    // The two caps sold take 2 from the 10 and the four taken back add 4. Deleting the bill later
    // has to undo both, 12 + 2 - 4 = 10, so the returned line is what shows that the direction is
    // reversed for each kind.
    ASSERT_TRUE(m->save(ctx()).saved) ;
    ASSERT_DOUBLE_EQ(curQty("B2", "C1"), 12);  // 10 - 2 + 4

    auto x = model("TILL-1");
    ASSERT_TRUE(x->readSale());
    const QStringList before = snapshot();
    // The never-saved bill of another counter: only its own lines go.
    auto n = model("TILL-1", "3");
    n->header.billNo = "S000000002";
    ASSERT_TRUE(addLine(*n, "A1", 5, 100, "B1").written);
    ASSERT_DOUBLE_EQ(curQty("A1", "B1"), 13);
    // Nothing was stored for this bill, so deleted is false and no removal is logged. Its typed
    // lines still go and their 5 pieces return to stock, which brings the snapshot back to what it
    // was before they were added.
    DeleteOutcome d = n->deleteBill(ctx());
    EXPECT_FALSE(d.deleted);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Remove'").toInt(), 0);

    d = x->deleteBill(ctx());
    EXPECT_TRUE(d.deleted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'S' AND Billno = 'S000000001'"), 0);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 20);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 10);
    EXPECT_DOUBLE_EQ(value("SELECT CurQty FROM Product WHERE ICode = 'B2'").toDouble(), 10);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Disc = 'Remove'").toInt(), 1);
}

// Workstations saving three-line bills of one series as fast as they can.
TEST_F(SaleSave, WorkstationsSavingAtOnceNeverShareANumber) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    const int workers = pg ? 8 : 4, bills = 25;
    // All workstations sell from this one batch, so they compete for its row as well as for the
    // series. The quantity is large enough that stock does not run out.
    batch("A1", "COMMON", "", 100000);
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Bill"));
    QStringList errors =
        RunWorkstations(s, name, main.recordedName(), workers, [&](int w, const Db& c, const Db&) {
            // Each workstation builds its model on the connection handed to it and under a name of
            // its own. All begin with the same number on show, so from the first bill on most of
            // them have to be renumbered by the save.
            SaleBillModel x(c, QStringLiteral("W%1").arg(w));
            x.header.series = "S";
            x.header.counter = "1";
            x.header.dateText = "13/12/2026";
            x.header.acName = "COUNTER SALE";
            x.billingRate = 1;
            x.header.billNo = "S000000001";
            for (int b = 0; b < bills; ++b) {
                for (int l = 0; l < 3; ++l) {
                    x.line = BillEntryLine{};
                    x.line.icode = "A1";
                    x.line.bhno = "COMMON";
                    x.line.qty = l + 1;
                    x.line.free = l == 2 ? 1 : 0;
                    x.line.rate = 100 + l;  // three lines, not merged
                    // The remark carries the name of the workstation into the saved lines, where
                    // it later shows whether a bill picked up a line of another one.
                    x.line.remark = QStringLiteral("W%1").arg(w);
                    if (!x.add().written) throw AppError("line refused");
                }
                const BillTotals t = x.calcBillTaxes();
                x.header.billAmt = amount(t.billAmt);
                x.header.cash = RoundHalfAway(t.due, 2);
                SaveContext sc;
                sc.mainDb = main;
                sc.params = &params;
                sc.userName = "W";
                sc.now = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
                sc.mainDb = Db();  // the log is not under test here
                const SaveOutcome o = x.save(sc);
                // A refusal is thrown so that it ends this workstation's run and comes back in the
                // list of errors, which is checked once all have finished.
                if (!o.saved)
                    throw AppError("refused: " + (o.refusal ? o.refusal->text : QString()));
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const int total = workers * bills;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), total);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Sale"), total);
    // The lowest number, the highest and the count of distinct numbers together show that the
    // series has neither a double nor a gap. With 8 workstations and 25 bills each, the last
    // number is S000000200.
    EXPECT_EQ(value("SELECT MIN(Billno) FROM Sale").toString(), "S000000001");
    EXPECT_EQ(value("SELECT MAX(Billno) FROM Sale").toString(),
              QStringLiteral("S%1").arg(total, 9, 10, QLatin1Char('0')));
    // Each bill exactly its own three lines, of one workstation.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM Sld GROUP BY Billno HAVING COUNT(*) = 3 "
                    "AND COUNT(DISTINCT REMARK) = 1) x"),
              total);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), total * 3);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT VNO) FROM LedTbl WHERE Sts = 'S'"), total);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM LedTbl WHERE Sts = 'S' GROUP BY "
                    "Billno HAVING COUNT(DISTINCT VNO) = 1 AND ROUND(SUM(DrAmt) * 100) = "
                    "ROUND(SUM(CrAmt) * 100)) x"),
              total);
    // Each bill takes 1 + 2 + 3 pieces and one free piece, 7 in all. For 200 bills that is 1400,
    // leaving 98600; a smaller or larger figure would mean that two workstations had overwritten
    // each other's change.
    EXPECT_DOUBLE_EQ(curQty("A1", "COMMON"), 100000 - total * (1 + 2 + 3 + 1));
}

TEST_F(SaleSave, TheVendorsPurchaseFollowsTheBill) {
    db.exec("INSERT INTO Head (Acno, AcName) VALUES ('V1', 'VENDOR ONE')");
    db.exec("UPDATE Product SET Prate = 80, PTax = 'P5%'");
    tax("P5%", 5);
    m->settings.autoPurchase = 1;
    m->header.vendor = "V1";
    twoLines(*m);
    prime(*m);
    SaveOutcome o = m->save(ctx());
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.purBillNo, "P00001");
    const QList<QVariantList> pur =
        db.rows("SELECT Billno, SBILLNO, Pamt_Type, RecAmt, BalAmt, Bamt, Acname FROM Pur");
    ASSERT_EQ(pur.size(), 1);
    EXPECT_EQ(pur[0][1].toString(), "S000000001");
    EXPECT_EQ(pur[0][2].toString(), "Credit");
    EXPECT_DOUBLE_EQ(pur[0][3].toDouble(), 0);
    EXPECT_DOUBLE_EQ(pur[0][5].toDouble(), 252);  // (160 + 80) + 5 %
    EXPECT_DOUBLE_EQ(pur[0][4].toDouble(), pur[0][5].toDouble());
    EXPECT_EQ(pur[0][6].toString(), "VENDOR ONE");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'P' AND Billno = 'P00001'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'P' AND Billno = 'P00001'") > 0, true);
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 20) << "bought as much as sold";
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Type = 'Purchase'").toInt(), 2);

    // Another workstation has the purchase open for change meanwhile.
    const int held = ReadDocumentStamp(db, guarded::purchaseBill(), "P", "P00001");
    // The copy consists of rows of its own under the same number, marked with the workstation's
    // name, while the saved lines have no name. Replacing the lines of the purchase must go by
    // that difference, or it would take the open copy away.
    OpenPurchaseCopy(db, "P", "P00001", "TILL-9");
    ASSERT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-9' AND WorkCopy = 1"), 2);

    // Saved again: the same purchase, its lines replaced.
    auto x = model("TILL-1");
    ASSERT_TRUE(x->readSale());
    x->settings.autoPurchase = 1;
    ASSERT_TRUE(addLine(*x, "B2", 1, 50, "C1").written);
    x->calcBillTaxes();
    x->header.billAmt = amount(x->totals.billAmt);
    x->header.cash = LeadingNumber(x->header.billAmt);
    o = x->save(ctx());
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.purBillNo, "P00001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 1);
    // The cap now counts 2 on its merged line, so the purchase still has two lines. More than two
    // would mean that the new lines were added beside the earlier ones.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'P' AND ComputerName IS NULL"), 2);
    EXPECT_DOUBLE_EQ(value("SELECT Qnty FROM Sld WHERE Rec_Type = 'P' AND ICode = 'B2' AND "
                           "ComputerName IS NULL").toDouble(), 2);
    // The other workstation's copy is still its own, and its save is refused.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName = 'TILL-9' AND WorkCopy = 1"), 2);
    EXPECT_THROW(RunAction(db, [&](UnitOfWork&) {
                     ClaimDocument(db, guarded::purchaseBill(), "P", "P00001", held);
                 }),
                 DocumentChangedElsewhere);
    DropPurchaseCopy(db, "P", "P00001", "TILL-9");

    // An unknown vendor: the sale is saved, the purchase is not.
    auto y = model("TILL-1");
    y->header.billNo = "S000000002";
    y->settings.autoPurchase = 1;
    y->header.vendor = "NOBODY";
    ASSERT_TRUE(addLine(*y, "A1", 1, 100, "B1").written);
    prime(*y);
    o = y->save(ctx());
    ASSERT_TRUE(o.saved);
    EXPECT_TRUE(o.vendorUnknown);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 1);
}

TEST_F(SaleSave, ALocalVendorsPurchaseCarriesItsGstAndIsOwed) {
    account("V1", "VENDOR ONE", "Local");
    db.exec("UPDATE Product SET Prate = 500, PTax = 'P5%' WHERE ICode = 'A1'");
    tax("P5%", 5);
    // Tax, discount and round-off are each given an account of their own, so that the sums by
    // account below do not run together.
    params.TaxAcNo = "TAX";
    params.TaxAcName = "TAX A/C";
    params.PDiscAcNo = "PDISC";
    params.PROffAcNo = "PROFF";
    m->settings.autoPurchase = 1;
    m->header.vendor = "V1";
    // A line parked on another counter under the same number is not bought,
    // nor another workstation's line typed under it.
    m->header.counter = "2";
    ASSERT_TRUE(addLine(*m, "B2", 1, 50, "C1").written);
    m->header.counter = "1";
    ASSERT_TRUE(addLine(*m, "A1", 2, 100, "B1").written);
    auto till2 = model("TILL-2");
    ASSERT_EQ(till2->header.billNo, m->header.billNo);
    ASSERT_TRUE(addLine(*till2, "B2", 3, 50, "C1").written);
    prime(*m);
    SaveOutcome o = m->save(ctx());
    ASSERT_TRUE(o.saved);
    // The vendor's message names the bill's own lines only.
    EXPECT_EQ(o.vendorCodes.toStdString(), " A1 : 2,");
    const QList<QVariantList> pur = db.rows(
        "SELECT Billno, SBILLNO, Samt, Bamt, Pamt_Type, RecAmt, BalAmt, SGSTAMT, CGSTAMT, "
        "COALESCE(IGSTAMT, 0), TaxAmt FROM Pur");
    ASSERT_EQ(pur.size(), 1);
    EXPECT_EQ(pur[0][0].toString(), "P00001");
    EXPECT_EQ(pur[0][1].toString(), o.savedNo);
    EXPECT_DOUBLE_EQ(pur[0][2].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(pur[0][3].toDouble(), 1050);
    EXPECT_EQ(pur[0][4].toString(), "Credit");
    EXPECT_DOUBLE_EQ(pur[0][5].toDouble(), 0);
    EXPECT_DOUBLE_EQ(pur[0][6].toDouble(), 1050);
    EXPECT_DOUBLE_EQ(pur[0][7].toDouble(), 25);
    EXPECT_DOUBLE_EQ(pur[0][8].toDouble(), 25);
    EXPECT_DOUBLE_EQ(pur[0][9].toDouble(), 0);
    const QList<QVariantList> lines =
        db.rows("SELECT ICode, Rate, Disc, Tax, Qnty FROM Sld WHERE Rec_Type = 'P'");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][0].toString(), "A1");
    EXPECT_DOUBLE_EQ(lines[0][1].toDouble(), 500);
    EXPECT_DOUBLE_EQ(lines[0][2].toDouble(), 0);
    EXPECT_EQ(lines[0][3].toString(), "P5%");
    // Posted as owed: purchase and both halves of the GST against the party, no cash.
    auto led = [&](const QString& acno, const char* side) {
        return NullVal(value(QStringLiteral("SELECT SUM(%1) FROM LedTbl WHERE Sts = 'P' AND "
                                            "Billno = 'P00001' AND Acno = ?")
                                 .arg(QLatin1String(side)),
                             {acno}));
    };
    EXPECT_DOUBLE_EQ(led("PUR", "DrAmt"), 1000);
    EXPECT_DOUBLE_EQ(led("TAX", "DrAmt"), 50);
    EXPECT_DOUBLE_EQ(led("V1", "CrAmt"), 1050);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'P' AND Billno = 'P00001' AND "
                    "Acno = 'CASH'"),
              0);
    EXPECT_EQ(std::llround(led("PUR", "DrAmt") + led("TAX", "DrAmt") + led("V1", "DrAmt") +
                           led("PDISC", "DrAmt") + led("PROFF", "DrAmt")),
              std::llround(NullVal(value("SELECT SUM(CrAmt) FROM LedTbl WHERE Sts = 'P'"))));

    // Saved again with a batch the stock has no row for: the same purchase,
    // one new batch under the sold number, its stock bought less sold.
    for (int round = 0; round < 2; ++round) {
        auto x = model("TILL-1");
        ASSERT_TRUE(x->readSale());
        x->settings.autoPurchase = 1;
        if (round == 0) {
            ASSERT_TRUE(addLine(*x, "A1", 1, 100, "NEWB").written);
        }
        prime(*x);
        o = x->save(ctx());
        ASSERT_TRUE(o.saved);
        EXPECT_EQ(o.purBillNo, "P00001");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'P'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'A1' AND Bhno = 'NEWB'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE Bhno = '*'"), 0);
    EXPECT_TRUE(value("SELECT LotNo FROM Batch WHERE Bhno = 'NEWB'").toString().startsWith('9'));
    EXPECT_DOUBLE_EQ(curQty("A1", "NEWB"), 0);
    // Three pieces at 500 make 1500, and 5 % brings that to 1575. The credit is the whole new
    // amount, so the 1050 posted at first was replaced, not added to.
    EXPECT_DOUBLE_EQ(led("V1", "CrAmt"), 1575);  // 3 x 500 + 5 %
    // "Create" and "Modify" for the first save, "Modify" twice for each later one.
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Type = 'Purchase' AND Disc = "
                          "'Create'").toInt(),
              1);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Type = 'Purchase' AND Disc = "
                          "'Modify'").toInt(),
              5);
}

TEST_F(SaleSave, AVendorPurchaseThatFailsTakesTheSaleWithIt) {
    account("V2", "OUTSTATION", "Central");
    db.exec("UPDATE Product SET Prate = 80, PTax = 'S5%'");
    // The purchase series is full: its number cannot be taken.
    db.exec("INSERT INTO Pur (Billno, SR, Vdate) VALUES ('P99999', 'P', '2026-12-01')");
    m->settings.autoPurchase = 1;
    m->header.vendor = "V2";
    twoLines(*m);
    prime(*m);
    const QStringList before = snapshot();
    EXPECT_THROW(m->save(ctx()), AppError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 1);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 0);
    // Room again: an outstation vendor's GST is IGST. An item gone from the
    // masters buys at 0 under no tax code, not at the line before's.
    db.exec("DELETE FROM Pur");
    db.exec("DELETE FROM Product WHERE ICode = 'A1'");
    const SaveOutcome o = m->save(ctx());
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.purBillNo, "P00001");
    const QList<QVariantList> a1 = db.rows(
        "SELECT Rate, COALESCE(Tax, '') FROM Sld WHERE Rec_Type = 'P' AND ICode = 'A1'");
    ASSERT_EQ(a1.size(), 1);
    EXPECT_DOUBLE_EQ(a1[0][0].toDouble(), 0);
    EXPECT_EQ(a1[0][1].toString(), "");
    const QList<QVariantList> pur =
        db.rows("SELECT IGSTAMT, COALESCE(SGSTAMT, 0), COALESCE(CGSTAMT, 0) FROM Pur");
    EXPECT_DOUBLE_EQ(pur[0][0].toDouble(), 4);  // 80 x 5 %, the cap alone
    EXPECT_DOUBLE_EQ(pur[0][1].toDouble() + pur[0][2].toDouble(), 0);
}

TEST_F(SaleSave, AVendorPurchaseLeavesAnotherWorkstationsUnsavedPurchaseAlone) {
    account("VEN01", "VENDOR ONE");
    account("SUP9", "MILLS");
    tax("P12", 12);
    db.exec("UPDATE Product SET Prate = 100, PTax = 'P12'");
    db.exec("INSERT INTO Pur (Billno, SR, Vdate) VALUES ('P00041', 'P', '2026-12-01')");
    // POS2's purchase screen holds one line of 800 under the next number.
    const QString pos2 = QStringLiteral("POS2");
    params.BARGEN = QStringLiteral("ICODE+MRP");
    PurchaseHeader ph;
    ph.sr = QStringLiteral("P");
    // The largest stored number is 41, so this screen is given 42. No purchase is stored under it
    // yet, and it is only the working line added below that shows others that the number is in
    // use.
    ph.billNo = NewPurchaseBillNo(db, ph.sr, pos2);
    ASSERT_EQ(ph.billNo, "P00042");
    ph.vdate = QDate(2026, 12, 13);
    ph.vdateText = QStringLiteral("13/12/2026");
    ph.pdate = ph.vdate;
    ph.acno = QStringLiteral("SUP9");
    ph.acname = QStringLiteral("MILLS");
    ph.pbillNo = QStringLiteral("M-7");
    ph.cash = false;
    PurchaseLineEntry e;
    e.icode = QStringLiteral("B2");
    e.iname = QStringLiteral("RED CAP");
    e.qty = 8;
    e.rate = 100;
    e.mrp = 120;
    e.srate = 120;
    e.tax = QStringLiteral("P12");
    ASSERT_TRUE(std::holds_alternative<AddedLine>(AddPurchaseLine(db, ph, params, pos2, e, {})));

    // The sale on TILL-1 buys its 4 pieces at 100 from the vendor.
    m->settings.autoPurchase = 1;
    m->header.vendor = "VEN01";
    ASSERT_TRUE(addLine(*m, "A1", 4, 100, "B1").written);
    prime(*m);
    const SaveOutcome o = m->save(ctx());
    ASSERT_TRUE(o.saved);
    // The sale's purchase passes over 42 and takes 43. Under 42 it would have bought the other
    // workstation's line as well, and its amount would be more than the 400 plus 12 %, 448, that
    // its own four pieces cost.
    EXPECT_EQ(o.purBillNo, "P00043");
    const QList<QVariantList> pur =
        db.rows("SELECT Samt, Bamt FROM Pur WHERE SBILLNO = ?", {o.savedNo});
    ASSERT_EQ(pur.size(), 1);
    EXPECT_DOUBLE_EQ(pur[0][0].toDouble(), 400);
    EXPECT_DOUBLE_EQ(pur[0][1].toDouble(), 448);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT SUM(CrAmt) FROM LedTbl WHERE Sts = 'P' AND Acno = "
                                   "'VEN01'")),
                     448);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00043'"), 1);
    // POS2's line is still its own, unsaved, under its number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00042' AND ComputerName = 'POS2'"),
              1);
    EXPECT_EQ(ListPurchaseLines(db, ph.sr, ph.billNo, pos2, false).size(), 1);

    // Its save keeps the number and the line.
    const auto r = SavePurchase(db, main, ph, params, pos2, QStringLiteral("ASHA"), false);
    ASSERT_TRUE(std::holds_alternative<SavedPurchase>(r));
    EXPECT_EQ(std::get<SavedPurchase>(r).billNo, "P00042");
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Samt FROM Pur WHERE Billno = 'P00042'")), 800);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Pur WHERE Billno = 'P00042'")), 896);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00042' AND ComputerName IS NULL"),
              1);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Pur WHERE Billno = 'P00043'")), 448);

    // Saved again, the sale's purchase counts no working line another
    // workstation has put under its number.
    PurchaseHeader open = ph;
    // The other workstation now adds its line of 800 to the sale's own purchase without saving it.
    // When the sale is saved again the purchase must still come to 448, since a line that is not
    // saved yet belongs to neither its total nor its ledger rows.
    open.billNo = o.purBillNo;
    open.saved = true;
    ASSERT_TRUE(std::holds_alternative<AddedLine>(AddPurchaseLine(db, open, params, pos2, e, {})));
    auto x = model("TILL-1");
    ASSERT_TRUE(x->readSale());
    x->settings.autoPurchase = 1;
    prime(*x);
    ASSERT_TRUE(x->save(ctx()).saved);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Pur WHERE Billno = 'P00043'")), 448);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT SUM(CrAmt) - SUM(COALESCE(DrAmt, 0)) FROM LedTbl "
                                   "WHERE Sts = 'P' AND Acno = 'VEN01'")),
                     448);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00043' AND ComputerName = 'POS2'"),
              1);
}

// The next number follows the largest of the series P, so the 90 stored under the series X is of
// no account. After 41 comes 42, and once a working line sits under 42 the answer is 43, though no
// purchase is stored there.
TEST_F(SaleSave, VendorPurchaseNumbers) {
    EXPECT_EQ(NextVendorPurchaseNo(db), "P00001");
    db.exec("INSERT INTO Pur (Billno, SR, Vdate) VALUES ('P00041', 'P', '2026-12-01')");
    db.exec("INSERT INTO Pur (Billno, SR, Vdate) VALUES ('X00090', 'X', '2026-12-01')");
    EXPECT_EQ(NextVendorPurchaseNo(db), "P00042");
    // A number holding a workstation's purchase not saved yet is passed over.
    db.exec(
        "INSERT INTO Sld (Billno, SR, Rec_Type, Srno, ComputerName) VALUES ('P00042', 'P', "
        "'P', 1, 'POS2')");
    EXPECT_EQ(NextVendorPurchaseNo(db), "P00043");
}

TEST_F(SaleSave, VendorPurchaseTotals) {
    tax("P5X", 5);
    tax("P5I", 5, true, 5);
    // Each line is worth 1000 less 10 %, so 900 is the figure that all the expected amounts below
    // start from.
    auto line = [&](const QString& bill, const QString& code) {
        db.exec("INSERT INTO Sld (Billno, Rec_Type, Total, Disc, LOTDISC, Qnty, Tax) VALUES (?, 'P', "
                "1000, 10, 0, 1, ?)",
                {bill, code});
    };
    line("P1", "P5X");
    line("P2", "P5I");
    line("P3", "NONE");
    // With the tax on top, 900 + 45 gives 945. With the tax included, 5 % of 900, 45, is first
    // taken out to leave 855, the GST on that is 42.75, and 897.75 rounds to 898. An unknown code
    // adds no tax, and a number without lines comes to 0.
    EXPECT_DOUBLE_EQ(CalcVendorPurchaseTotals(db, "P1", 0).billAmt, 945);
    EXPECT_DOUBLE_EQ(CalcVendorPurchaseTotals(db, "P2", 0).billAmt, 898);
    const VendorPurchaseTotals none = CalcVendorPurchaseTotals(db, "P3", 0);
    EXPECT_DOUBLE_EQ(none.gst, 0);
    EXPECT_DOUBLE_EQ(none.billAmt, 900);
    EXPECT_DOUBLE_EQ(CalcVendorPurchaseTotals(db, "P9", 0).billAmt, 0);
    const VendorPurchaseTotals inc = CalcVendorPurchaseTotals(db, "P2", 0);
    EXPECT_DOUBLE_EQ(inc.inclusiveGst, 45);
    EXPECT_DOUBLE_EQ(inc.gst, 42.75);
    EXPECT_DOUBLE_EQ(inc.discount, 100);
    // A workstation's working line under the number is not the purchase's.
    db.exec(
        "INSERT INTO Sld (Billno, Rec_Type, Total, Disc, LOTDISC, Qnty, Tax, ComputerName) "
        "VALUES ('P1', 'P', 500, 0, 0, 1, 'P5X', 'POS2')");
    EXPECT_DOUBLE_EQ(CalcVendorPurchaseTotals(db, "P1", 0).billAmt, 945);
    // Whole rupees, halves to the even rupee.
    for (const auto& [total, bill] : {std::pair{944.5, 944.0}, std::pair{945.5, 946.0}}) {
        db.exec("DELETE FROM Sld");
        db.exec("INSERT INTO Sld (Billno, Rec_Type, Total, Disc, LOTDISC, Qnty, Tax) VALUES "
                "('PR', 'P', ?, 0, 0, 1, 'NONE')",
                {total});
        EXPECT_DOUBLE_EQ(CalcVendorPurchaseTotals(db, "PR", 0).billAmt, bill) << total;
    }
}

// A main database that cannot take the row (here it has no log table) leaves
// it queued beside the bill; a later forward brings it in once.
TEST_F(SaleSave, ALogRowTheMainDatabaseCannotTakeWaitsBesideTheBill) {
    twoLines(*m);
    prime(*m);
    SaveContext c = ctx();
    // This database exists and can be reached but has no log table, so writing the row fails
    // there. The bill is committed by then and has to be reported as saved, with the log row kept
    // in the company database until it can be delivered.
    c.mainDb = OpenScratchDatabase(inst, QStringLiteral("Empty"), QStringLiteral("empty_main"));
    const SaveOutcome o = m->save(c);
    EXPECT_TRUE(o.saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VIEWLOGOUT"), 1);
    // An empty text means that the forward met no error. The row then has to be gone from the
    // waiting table and be present once in the main log.
    EXPECT_EQ(ForwardViewLog(db, main), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VIEWLOGOUT"), 0);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Billno = ?", {o.savedNo}).toInt(), 1);
}

// The vendor's purchase a bill raises (its own log rows) on every bill below.
struct VendorSale : SaleSave {
    void SetUp() override {
        SaleSave::SetUp();
        // The base has to be set up first, since the update below changes the products it
        // inserted.
        db.exec("INSERT INTO Head (Acno, AcName) VALUES ('V1', 'VENDOR ONE')");
        db.exec("UPDATE Product SET Prate = 80, PTax = 'P5%'");
        tax("P5%", 5);
    }
    // This returns a bill that is typed and primed but not saved, so a test can bring about a
    // failure between the typing and the save. EXPECT is used because ASSERT cannot leave a
    // function that returns a value.
    std::unique_ptr<SaleBillModel> bill(const QString& no) {
        auto x = model("TILL-1");
        x->header.billNo = no;
        x->settings.autoPurchase = 1;
        x->header.vendor = "V1";
        EXPECT_TRUE(addLine(*x, "A1", 1, 100, "B1").written);
        prime(*x);
        return x;
    }
    int logged(const QString& type, const QString& no) {
        return main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Type = ? AND Billno = ?", {type, no})
            .toInt();
    }
};

TEST_F(VendorSale, AfterTheServerEndsItsSessionsTheNextBillKeepsEveryLogRow) {
    if (!db.isPg()) GTEST_SKIP() << "only a server ends a session";
    SaveOutcome o = bill("S000000001")->save(ctx());
    ASSERT_TRUE(o.saved);
    // The next bill is typed, then the server restarts (every session of the
    // till ends), then the bill is saved.
    auto next = bill("S000000002");
    // Both connections are ended, the one to the company database and the one to the main
    // database. The model still holds a connection opened before that, and its save has to get
    // through all the same, with the bill, the purchase and the log rows of both.
    ASSERT_TRUE(EndServerSessions(inst.settings(), {db, main}));
    o = next->save(ctx());
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.purBillNo, "P00002");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 2);
    for (const auto& [type, no] : QList<std::pair<QString, QString>>{{"Sale", "S000000001"},
                                                                     {"Purchase", "P00001"},
                                                                     {"Sale", "S000000002"},
                                                                     {"Purchase", "P00002"}})
        EXPECT_GT(logged(type, no), 0) << type.toStdString() << " " << no.toStdString();
}

// The server's sessions end (a restart, a crash) after a bill commits, at
// each point of its log rows' way to the main database; the forward is broken
// off there. The next bill's save forwards what waits: every document has
// its row once.
TEST_F(VendorSale, SessionsEndedBetweenTheCommitAndTheLogLoseNoRowAndDoubleNone) {
    struct Case {
        const char* bill;
        ForwardStep step;
        int loggedAtOnce;  // the bill's sale rows in the log before the next save
    };
    // In the first two cases the forward stops before anything has reached the main log. In the
    // third the rows are already there but still wait in the company database, so the next forward
    // sees them a second time and must not write them again.
    const QList<Case> cases{{"S000000001", ForwardStep::Start, 0},
                            {"S000000002", ForwardStep::RowsRead, 0},
                            {"S000000003", ForwardStep::MainWritten, 1}};
    QStringList purchases;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bill);
        auto x = bill(c.bill);
        bool broke = false;
        // The hook breaks off the forward once for each bill. Where there is no server whose
        // sessions could be ended, the thrown error alone plays the lost connection, so the test
        // runs on both engines.
        SetViewLogForwardHook([&](ForwardStep step) {
            if (step != c.step || broke) return;
            broke = true;
            if (db.isPg()) {
                ASSERT_TRUE(EndServerSessions(inst.settings(), {db, main}));
            }
            throw DbError(QStringLiteral("server closed the connection unexpectedly"), QString());
        });
        const SaveOutcome o = x->save(ctx());
        SetViewLogForwardHook(nullptr);
        // The bill was committed before the forward began, so a lost connection at this point must
        // not be reported as a failed save.
        ASSERT_TRUE(o.saved);
        EXPECT_TRUE(broke);
        purchases << o.purBillNo;
        EXPECT_EQ(logged("Sale", c.bill), c.loggedAtOnce);
        EXPECT_GT(count("SELECT COUNT(*) FROM VIEWLOGOUT"), 0);
    }
    // The next action of the till.
    const SaveOutcome o = bill("S000000004")->save(ctx());
    ASSERT_TRUE(o.saved);
    purchases << o.purBillNo;
    EXPECT_EQ(count("SELECT COUNT(*) FROM VIEWLOGOUT"), 0);
    for (const char* no : {"S000000001", "S000000002", "S000000003", "S000000004"})
        EXPECT_EQ(logged("Sale", no), 1) << no;
    for (const QString& no : purchases)
        EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog WHERE Type = 'Purchase' AND Billno = ? "
                              "AND Disc = 'Create'",
                              {no})
                      .toInt(),
                  1)
            << no.toStdString();
    // No row twice (a purchase's Create and Modify are two rows of their own).
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM (SELECT Billno FROM ViewLog GROUP BY Billno, Type, "
                          "Disc HAVING COUNT(*) > 1) d")
                  .toInt(),
              0);
}

TEST_F(SaleSave, ANewNumberAfterARecallIsANewBill) {
    twoLines(*m);
    prime(*m);
    ASSERT_TRUE(m->save(ctx()).saved);
    auto x = model("TILL-1");
    ASSERT_TRUE(x->readSale());
    // The recall has put the model into the state of changing the first bill. Reading a number
    // that has no bill must end that state, or the save below would change the first bill instead
    // of making a second one.
    x->header.billNo = "S000000002";
    EXPECT_FALSE(x->readSale());
    ASSERT_TRUE(addLine(*x, "A1", 1, 100, "B1").written);
    prime(*x);
    const SaveOutcome o = x->save(ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(o.action, "Create");
    EXPECT_EQ(o.savedNo, "S000000002");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000001'"), 2);
}

// Another workstation holds the series past the limit: the save gives up
// naming it (by its session's name on PostgreSQL), nothing is saved, the
// lines stay, and they save once it lets go.
TEST_F(SaleSave, ASeriesHeldElsewhereGivesUpNamingItAndKeepsTheLines) {
    const int savedLimit = SeriesWaitLimitSeconds();
    // The limit holds for the whole process, so the guard puts it back even when an ASSERT leaves
    // the test early. Two seconds keep the wait short.
    const ScopeGuard limit([savedLimit] { SetSeriesWaitLimitSeconds(savedLimit); });
    SetSeriesWaitLimitSeconds(2);
    const bool pg = TestEngine() == Engine::PostgreSQL;
    twoLines(*m);
    prime(*m);
    const QString cn = QStringLiteral("counter_b");
    // This is declared before the connection it removes, so it runs after that one is gone. Qt
    // wants a connection to be out of use before it is removed.
    const ScopeGuard dropOther([cn] { QSqlDatabase::removeDatabase(cn); });
    Db other = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Bill")), cn);
    if (pg)
        other.scalar(QStringLiteral("SELECT set_config('application_name', ?, false)"),
                     {QStringLiteral("COUNTER-B")});
    const QStringList before = snapshot();
    QString error;
    {
        // The other session takes the very lock that the save asks for, and holds it until the end
        // of this block. The checks on the tables come after it, when the series is free again.
        UnitOfWork hold(other);
        hold.lock({locks::documentSeries(QStringLiteral("Sale"), m->header.series)});
        try {
            m->save(ctx());
            ADD_FAILURE() << "saved while the series was held";
        } catch (const AppError& e) {
            error = e.text();
        }
    }
    EXPECT_EQ(error, pg ? QStringLiteral("Another workstation (COUNTER-B) holds this series; try again")
                        : QStringLiteral("Another workstation holds this series; try again"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);

    prime(*m);
    const SaveOutcome o = m->save(ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ?", {o.savedNo}), 2);
    other.close();
}

// PostgreSQL: not only the series. A batch row another session holds, or the
// whole line table, is waited for within the limit, named, and given up with
// nothing saved and the lines kept. (SQLite has one writer: its wait is the
// series' wait above.)
TEST_F(SaleSave, ABatchRowOrTheLineTableHeldElsewhereGivesUpNamingTheHolder) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "one writer: the series' wait";
    const int savedLimit = SeriesWaitLimitSeconds();
    const ScopeGuard limit([savedLimit] { SetSeriesWaitLimitSeconds(savedLimit); });
    SetSeriesWaitLimitSeconds(2);
    twoLines(*m);
    const QString cn = QStringLiteral("counter_c");
    const ScopeGuard dropOther([cn] { QSqlDatabase::removeDatabase(cn); });
    Db other = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Bill")), cn);
    other.scalar(QStringLiteral("SELECT set_config('application_name', ?, false)"),
                 {QStringLiteral("BACK-OFFICE")});
    prime(*m);
    const QStringList before = snapshot();
    // The update leaves the values as they are but locks the batch rows until the rollback. The
    // table lock conflicts with the one that any insert or update needs, yet lets plain reads
    // through, so the save is stopped when it writes its lines and not before.
    for (const char* hold : {"UPDATE Batch SET CurQty = CurQty WHERE ICode = 'A1'",
                             "LOCK TABLE Sld IN SHARE ROW EXCLUSIVE MODE"}) {
        SCOPED_TRACE(hold);
        other.execPlain(QStringLiteral("BEGIN"));
        other.execPlain(QString::fromLatin1(hold));
        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            m->save(ctx());
            ADD_FAILURE() << "saved while held";
        } catch (const AppError& e) {
            error = e.text();
        }
        std::cout << hold << ": gave up after " << clock.elapsed() << " ms\n";
        // The hold is released before the checks, so that a failed one does not leave the other
        // session holding locks.
        other.execPlain(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(error, "Another workstation (BACK-OFFICE) holds what this needs; try again")
            << error.toStdString();
        EXPECT_LT(clock.elapsed(), 6000);
        EXPECT_EQ(snapshot(), before);
    }
    prime(*m);
    ASSERT_TRUE(m->save(ctx()).saved);
    other.close();
}

// PostgreSQL: a reader's long read of a table the save needs, with a schema
// change queued behind it, holds up every later lock on that table (the
// series' table, the line table, a table read before the save's transaction).
// The save waits within the limit, says so naming who holds it up, and gives
// up with nothing saved; once the read and the change have ended it saves.
TEST_F(SaleSave, AReadWithASchemaChangeQueuedBehindItHoldsNoSaveBeyondTheLimit) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "no reader login or queued table locks";
    const int savedLimit = SeriesWaitLimitSeconds();
    const ScopeGuard limit([savedLimit] { SetSeriesWaitLimitSeconds(savedLimit); });
    constexpr int kLimit = 2;
    SetSeriesWaitLimitSeconds(kLimit);
    std::vector<SeriesWait> told;
    const auto observer =
        ScopedHook(SetSeriesWaitObserver, [&](const SeriesWait& w) { told.push_back(w); });
    const ScopedReaderLogin reader(inst);
    twoLines(*m);
    prime(*m);
    const QStringList before = snapshot();
    const QStringList holders{QStringLiteral("READER"), QStringLiteral("UPGRADE")};
    for (const char* table : {"SERIESLOCK", "Sld", "Head"}) {
        SCOPED_TRACE(table);
        told.clear();
        QString error;
        qint64 waited = 0;
        {
            // The reader and the waiting change live as long as this block. They have ended by the
            // time the snapshot is compared, and the next table starts without them.
            QueuedSchemaChange change(reader.settings(inst), inst.settings(), db,
                                      QString::fromLatin1(table));
            ASSERT_TRUE(change.queued());
            QElapsedTimer clock;
            clock.start();
            try {
                m->save(ctx());
                ADD_FAILURE() << "saved past a queued change";
            } catch (const AppError& e) {
                error = e.text();
            }
            waited = clock.elapsed();
        }
        std::cout << table << ": gave up after " << waited << " ms\n";
        // The limit is for the save as a whole: with 2 seconds allowed it must be over within 3. A
        // wait that began anew for each lock could run well past that.
        EXPECT_LT(waited, (kLimit + 1) * 1000);
        bool named = false;
        // Either of the two sessions may be the one that is named, and the wording depends on
        // whether the save was stopped at the series or at another lock, so all four texts are
        // accepted.
        for (const QString& h : holders)
            named |= error == LockHeldText(h) || error == SeriesHeldText(h);
        EXPECT_TRUE(named) << error.toStdString();
        ASSERT_FALSE(told.empty());
        // The waiting is reported when it begins, with the name of the holder, and again when it
        // ends. A screen that shows the first message relies on the second to take it away.
        EXPECT_TRUE(told.front().waiting);
        EXPECT_TRUE(holders.contains(told.front().holder)) << told.front().holder.toStdString();
        EXPECT_FALSE(told.back().waiting);
        EXPECT_EQ(snapshot(), before);
    }
    const SaveOutcome o = m->save(ctx());
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ?", {o.savedNo}), 2);
}

// PostgreSQL: the program's own schema change that meets a reader's long read
// asks for its locks a short while at a time, so a till's save queued behind
// it goes through while it waits; the change is made once the read ends.
TEST_F(SaleSave, AProgramSchemaChangeBehindAReadLetsTheTillsSaveThrough) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "no reader login or queued table locks";
    // What the till was told, and what the changing workstation was told.
    std::mutex toldMutex;
    std::vector<SeriesWait> tillTold, changeTold;
    const std::thread::id till = std::this_thread::get_id();
    // The change runs on a thread of its own and reports its waits through the same observer. The
    // lock guards the two lists, and the thread id tells the till's messages from those of the
    // changing workstation.
    const auto observer = ScopedHook(SetSeriesWaitObserver, [&](const SeriesWait& w) {
        std::lock_guard<std::mutex> l(toldMutex);
        (std::this_thread::get_id() == till ? tillTold : changeTold).push_back(w);
    });
    const ScopedReaderLogin reader(inst);
    twoLines(*m);
    prime(*m);
    // The change adds a column to a copy of the real Sale definition, so it is an ordinary change
    // of a table that the save has to write to. The column is looked for at the end to show that
    // the change was made after all.
    schema::Table sale = *schema::findTable(schema::Store::Company, QStringLiteral("Sale"));
    sale.columns.emplace_back(QStringLiteral("lockprobe"), schema::ColType::Int, 0);
    QueuedSchemaChange change(reader.settings(inst), inst.settings(), db, QStringLiteral("Sale"),
                              [&](const Db& session) { schema::EnsureTables(session, {sale}); });
    ASSERT_TRUE(change.queued());
    QElapsedTimer clock;
    clock.start();
    const SaveOutcome o = m->save(ctx());
    const qint64 took = clock.elapsed();
    std::cout << "saved behind the change after " << took << " ms\n";
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    // Held up by one try of the change at most.
    EXPECT_LT(took, kSchemaLockWaitMs + 1000);
    // Without this the test could pass for the wrong reason: had the change finished first, the
    // save would have had nothing to get past.
    EXPECT_FALSE(change.done()) << "the change waits for the read";
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Billno = ?", {o.savedNo}), 1);

    change.endRead();
    EXPECT_EQ(change.error(), QString());
    EXPECT_TRUE(db.fieldExists(QStringLiteral("Sale"), QStringLiteral("lockprobe")));
    std::lock_guard<std::mutex> l(toldMutex);
    // The till may have been held up for a moment or not at all, so an empty list is fine. The
    // changing workstation, on the other hand, must have been told that it waits for the reader,
    // and at the end that the wait is over.
    for (const SeriesWait& w : tillTold)
        EXPECT_TRUE(!w.waiting || w.holder == "UPGRADE" || w.holder == "READER")
            << w.holder.toStdString();
    ASSERT_FALSE(changeTold.empty());
    EXPECT_TRUE(changeTold.front().waiting);
    EXPECT_EQ(changeTold.front().holder, "READER");
    EXPECT_FALSE(changeTold.back().waiting);
}
