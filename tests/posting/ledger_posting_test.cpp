/*
 * Posts sales, purchases, returns and order advances to the ledger table LedTbl and checks the
 * rows they leave. A test stores a header row, and Sld lines where goods matter, runs the posting
 * inside a unit of work and reads the rows back as text in the order written. Reading them back
 * also checks that debits and credits agree to the paisa. Messages about accounts the parameters
 * do not name gather in the fixture's warnings, which start afresh with each post. Further tests
 * cover numbering, rollback after a failure and many connections posting at once.
 */
#include "posting/ledger_posting.h"

#include <stdexcept>
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariantMap>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "common/parameters.h"
#include "common/text_format.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with an empty ledger and the
// first voucher made by a posting is V0000001. The helpers share db, params and warnings: a header
// helper stores the document, post() writes its ledger rows, and rows() reads them back.
class LedgerPosting : public ::testing::Test {
protected:
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Ledger"), QStringLiteral("ledger"), schema::Store::Company);
        // rowFound says that a parameter row exists. A default Parameters object, as the tests
        // below pass it, plays the company without one: the purchase then gets no posting-account
        // rows and no messages, which differs from a row whose account codes are blank.
        params.rowFound = true;
        params.PDiscAcNo = QStringLiteral("PDISC");
        params.PDiscAcName = QStringLiteral("PURCHASE DISCOUNT");
        params.PROffAcNo = QStringLiteral("PROFF");
        params.PROffAcName = QStringLiteral("PURCHASE ROUND OFF");
        params.POtherAcNo = QStringLiteral("POTH");
        params.POtherAcName = QStringLiteral("PURCHASE OTHER");
        params.TaxAcNo = QStringLiteral("PTAX");
        params.TaxAcName = QStringLiteral("GST INPUT");
    }
    void TearDown() override { db.close(); }

    // A header row; the columns are the test's own.
    void insert(const char* table, const QVariantMap& values) {
        // The map is walked once for names, marks and values, so the three lists stay in step, in
        // the key order of the map. Values are bound, while table and column names go into the
        // statement as they are. The map must hold at least one column, or the statement has empty
        // brackets.
        QStringList cols, marks;
        QVariantList args;
        for (auto it = values.begin(); it != values.end(); ++it) {
            cols << it.key();
            marks << QStringLiteral("?");
            args << it.value();
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QLatin1String(table), cols.join(QLatin1Char(',')),
                         marks.join(QLatin1Char(','))),
                args);
    }
    // The map is taken by value so that defaults can be added to it. The date is set whatever the
    // test passed, while the party and the bill number are filled in just when they are absent. A
    // test that names its own Acno must give Acname as well, since the two defaults come together.
    void sale(QVariantMap v) {
        v.insert(QStringLiteral("Vdate"), QStringLiteral("2026-04-05"));
        if (!v.contains(QStringLiteral("Acno"))) {
            v.insert(QStringLiteral("Acno"), QStringLiteral("CSALE"));
            v.insert(QStringLiteral("Acname"), QStringLiteral("COUNTER SALE"));
        }
        if (!v.contains(QStringLiteral("Billno")))
            v.insert(QStringLiteral("Billno"), QStringLiteral("S000000001"));
        insert("Sale", v);
    }
    // Date, supplier and the supplier's bill number replace whatever the map holds; the document
    // number and the settlement can be chosen by the test. INV-77 differs from P1 on purpose of
    // the narration checks, which expect the supplier's number there, while the ledger rows are
    // found by P1.
    void purchase(QVariantMap v) {
        v.insert(QStringLiteral("Vdate"), QStringLiteral("2026-04-05"));
        v.insert(QStringLiteral("Acno"), QStringLiteral("SUP1"));
        v.insert(QStringLiteral("Acname"), QStringLiteral("SUPPLIER ONE"));
        v.insert(QStringLiteral("PBillno"), QStringLiteral("INV-77"));
        if (!v.contains(QStringLiteral("Billno")))
            v.insert(QStringLiteral("Billno"), QStringLiteral("P1"));
        if (!v.contains(QStringLiteral("Pamt_Type")))
            v.insert(QStringLiteral("Pamt_Type"), QStringLiteral("Credit"));
        insert("Pur", v);
    }

    // Runs a posting in a save's unit of work; its messages are kept.
    void post(const QString& status, const QString& number, const Parameters* p = nullptr) {
        // Cleared here, so that after the call the warnings belong to this posting alone. The
        // status picks the routine, and one that matches none of the four posts nothing. Without p
        // the fixture's params are used.
        warnings = Warnings();
        RunAction(db, [&](UnitOfWork& uow) {
            const Parameters& use = p ? *p : params;
            if (status == kSaleStatus) PostSaleLedger(db, uow, use, number, warnings);
            if (status == kSaleReturnStatus) PostSaleReturnLedger(db, uow, use, number, warnings);
            if (status == kPurchaseStatus) PostPurchaseLedger(db, uow, use, number, warnings);
            if (status == kPurReturnStatus) PostPurReturnLedger(db, uow, use, number, warnings);
        });
    }

    // The document's rows as "ACNO side amount", in the order written; every
    // document must balance to the paisa.
    QStringList rows(const QString& status, const QString& number) {
        // The id order is the order of writing, and the expected lists depend on it: the same rows
        // in another order fail. Status and number together pick the document, because documents
        // of different kinds may carry the same number.
        QSqlQuery q = db.exec(QStringLiteral("SELECT Acno, Vmode, DrAmt, CrAmt FROM LedTbl WHERE "
                                             "Billno = ? AND Sts = ? ORDER BY id"),
                              {number, status});
        QStringList out;
        qint64 dr = 0, cr = 0;
        while (q.next()) {
            const double d = q.value(2).toDouble(), c = q.value(3).toDouble();
            // Vmode decides which column is read as the amount; a mode other than "D" is taken as
            // a credit. The other column must then be zero, so a row with amounts on both sides is
            // reported.
            const bool debit = q.value(1).toString() == QLatin1String("D");
            EXPECT_EQ(debit ? c : d, 0.0) << "the other column of a row is 0";
            // Each amount becomes whole paisa before it is added, so the totals are compared as
            // integers: 76.95 counts as 7695. Sums of doubles could differ in the last digits
            // although the document balances.
            dr += std::llround(d * 100);
            cr += std::llround(c * 100);
            out << QStringLiteral("%1 %2 %3")
                       .arg(q.value(0).toString(), q.value(1).toString(),
                            FormatNumber(debit ? d : c, QStringLiteral("#0.00")));
        }
        // This runs on each read, so a test that compares rows checks the balance as well. A
        // document without rows passes, with 0 on both sides.
        EXPECT_EQ(dr, cr) << "debits and credits of " << number.toStdString() << ": "
                          << out.join(QStringLiteral("; ")).toStdString();
        return out;
    }
    // These two read the numbers that sale() and purchase() give by default. Rows posted under
    // another number need rows() itself.
    QStringList saleRows() { return rows(kSaleStatus, QStringLiteral("S000000001")); }
    QStringList purRows() { return rows(kPurchaseStatus, QStringLiteral("P1")); }

    // The bill S000000001 replaced by one of these columns, and posted.
    void postSale(const QVariantMap& v) {
        // The header goes but the old ledger rows stay, so when a test runs several cases, each
        // posting also has to replace the rows of the case before it. Sld lines are left alone
        // too; a test that stores lines clears them itself.
        db.exec(QStringLiteral("DELETE FROM Sale"));
        sale(v);
        post(kSaleStatus, QStringLiteral("S000000001"));
    }
    // The purchase P1 replaced by one of these columns, and posted.
    void postPurchase(const QVariantMap& v, const Parameters* p = nullptr) {
        // As with the sale, the ledger rows of the previous P1 remain until the posting replaces
        // them. The whole Pur table is emptied, so P1 is the one purchase stored when the posting
        // runs.
        db.exec(QStringLiteral("DELETE FROM Pur"));
        purchase(v);
        post(kPurchaseStatus, QStringLiteral("P1"), p);
    }
    // Every account's balance over the ledger, "ACNO debit-less-credit".
    QStringList balances() {
        // A positive figure is a debit balance and a negative one a credit balance, so sales of
        // 500 read "SALE -500.00". The sum covers the whole ledger, not one document, which is why
        // callers empty LedTbl first.
        QStringList out;
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT Acno, SUM(COALESCE(DrAmt, 0) - COALESCE(CrAmt, 0)) FROM LedTbl GROUP BY Acno "
            "ORDER BY Acno"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(' ') +
                       FormatNumber(q.value(1).toDouble(), QStringLiteral("#0.00"));
        return out;
    }

    // Declared before db, so it is destroyed after it: the connection goes first and the
    // installation it was opened from outlives it.
    TestInstallation inst;
    Db db;
    Parameters params;
    Warnings warnings;
};

// A line of a bill: kind, taxable value, IGST, CGST, SGST.
struct TaxedLine {
    // Stored as the line's Rec_Type. The cases below use S for goods sold and L for goods taken
    // back on a sale bill, P for goods bought and R for goods sent back on a purchase.
    const char* kind;
    double taxable, igst, cgst, sgst;
};

// Lets the expected rows be written as plain literals while comparing as a QStringList. The order
// of the items is kept, as the comparison goes by position.
QStringList L(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items) out << QString::fromUtf8(s);
    return out;
}

}  // namespace

// The bill is 1000 + 25 + 25 = 1050, paid 500 in cash and 550 by card. The party is debited with
// the whole bill and credited once per way of payment, with CASH or BANK debited against it, so
// the counter account ends at nil. Both sides come to 2100.
TEST_F(LedgerPosting, ASaleBillWritesItsRowsOnceUnderOneVoucherAndMakesItsAccounts) {
    postSale({{"Samt", 1000},
              {"SGSTAMT", 25},
              {"CGSTAMT", 25},
              {"Bamt", 1050},
              {"CASHAMT", 500},
              {"CARDAMT", 550}});
    const QStringList expected =
        L({"CSALE D 1050.00", "SALE C 1000.00", "SGSTS C 25.00", "CGSTS C 25.00", "CSALE C 500.00",
           "CASH D 500.00", "CSALE C 550.00", "BANK D 550.00"});
    EXPECT_EQ(saleRows(), expected);

    // DISTINCT brings the eight rows down to one line per BCode. Three lines with the same
    // voucher, serial, narration and date show that the whole bill sits under one voucher; a
    // second number would add a line.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT DISTINCT VNO, Srno, Narr1, Vdate, BCode FROM LedTbl WHERE "
                               "Sts = 'S' ORDER BY BCode"));
    QStringList seen;
    while (q.next())
        seen << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toDate().toString(Qt::ISODate).isEmpty()
                             ? q.value(3).toString()
                             : q.value(3).toDate().toString(Qt::ISODate),
                         q.value(4).toString());
    EXPECT_EQ(seen, L({"V0000001|1|To Bill No  S000000001|2026-04-05|BANK",
                       "V0000001|1|To Bill No  S000000001|2026-04-05|CASH",
                       "V0000001|1|To Bill No  S000000001|2026-04-05|SALE"}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Vtype FROM LedTbl WHERE Acno = 'CASH'")).toString(),
              "Received");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Vtype FROM LedTbl WHERE Acno = 'BANK'")).toString(),
              "Deposit");
    // Of the three CSALE rows just one is a debit, so the condition picks the row for the whole
    // bill. SAcName holds the name of the account on the other side.
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT SAcName FROM LedTbl WHERE Acno = 'CSALE' AND DrAmt > 0"))
            .toString(),
        "SALE ACCOUNT");

    // The fixed accounts, with their names, in groups that exist.
    const struct {
        const char *code, *name;
    } made[] = {{"SALE", "SALE ACCOUNT"},    {"CASH", "CASH IN HAND"},
                {"BANK", "BANK ACCOUNT"},    {"VID", "VOUCHER ACCOUNT"},
                {"SGSTS", "SGST SALE  A/C"}, {"CGSTS", "CGST SALE  A/C"}};
    // VID is made although the bill has no voucher part, while IGSTS, checked further down, is not
    // made for a bill without IGST. The count must be exactly 1, so both a missing group and a
    // doubled one fail.
    for (const auto& m : made) {
        QSqlQuery h =
            db.exec(QStringLiteral("SELECT AcName, GName, (SELECT COUNT(*) FROM Grp WHERE "
                                   "Grp.GName = Head.GName) FROM Head WHERE Acno = ?"),
                    {QString::fromLatin1(m.code)});
        ASSERT_TRUE(h.next()) << m.code;
        EXPECT_EQ(h.value(0).toString(), QString::fromLatin1(m.name));
        EXPECT_EQ(h.value(2).toInt(), 1) << m.code << " in " << h.value(1).toString().toStdString();
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT GName FROM Head WHERE Acno = 'SGSTS'")).toString(),
              "Current Liabilities");
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT 1 FROM Head WHERE Acno = 'IGSTS'")).isValid());

    // Posting again: the same rows under the same voucher.
    post(kSaleStatus, QStringLiteral("S000000001"));
    // The same list again proves that the old rows were replaced, since rows added to them would
    // double it. The voucher checks below show that the document kept its number and that no new
    // one was used up.
    EXPECT_EQ(saleRows(), expected);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT VNO) FROM LedTbl")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(VNO) FROM LedTbl")).toString(), "V0000001");

    // The bill deleted, then posted: its rows go.
    db.exec(QStringLiteral("DELETE FROM Sale"));
    // Posting a number whose header is gone is how a deletion reaches the ledger: the old rows are
    // removed and nothing is written in their place.
    post(kSaleStatus, QStringLiteral("S000000001"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'S'")).toInt(), 0);
}

TEST_F(LedgerPosting, AnAccountIsMadeInItsStandardGroupEvenWhenTheGroupWasDeleted) {
    db.exec(QStringLiteral("DELETE FROM Grp WHERE GName = 'Sales Accounts'"));
    postSale({{"Samt", 10}, {"Bamt", 10}});
    // The posting puts two accounts into this group, yet the group itself must come back just
    // once. Making it per account, without looking first, would leave two rows in Grp.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head WHERE GName = 'Sales Accounts'"))
                  .toInt(),
              2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Grp WHERE GName = 'Sales Accounts'"))
                  .toInt(),
              1);
    // An account that exists keeps its own name and group.
    db.exec(QStringLiteral(
        "UPDATE Head SET AcName = 'COUNTER SALES', GName = 'Direct Incomes' WHERE Acno = 'SALE'"));
    // The second posting has to take the name from Head rather than its built-in one. The new
    // ledger row therefore says COUNTER SALES, and the group chosen by the user stays as set.
    post(kSaleStatus, QStringLiteral("S000000001"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Name FROM LedTbl WHERE Acno = 'SALE'")).toString(),
              "COUNTER SALES");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT GName FROM Head WHERE Acno = 'SALE'")).toString(),
              "Direct Incomes");
}

TEST_F(LedgerPosting, SaleRoundOffAndReceiptRowsFollowTheStoredBill) {
    const struct {
        // gst is stored for both SGST and CGST. roundOff is text because the cases include an
        // empty value, which must act like "0.00" and give no round-off row.
        double samt, discount, gst;
        const char* roundOff;
        double bamt;
        QStringList expected;
    } cases[] = {
        // One local line of 1000 at 18 %, line discount 5 %, bill discount 10 %.
        {1000, 150, 76.95, "0.10", 1004,
         L({"CSALE D 1004.00", "SALE C 850.00", "SGSTS C 76.95", "CGSTS C 76.95", "ROFS C 0.10"})},
        {1000.40, 0, 0, "-0.40", 1000, L({"CSALE D 1000.00", "SALE C 1000.40", "ROFS D 0.40"})},
        {999.60, 0, 0, "0.40", 1000, L({"CSALE D 1000.00", "SALE C 999.60", "ROFS C 0.40"})},
        {1000, 0, 0, "0.00", 1000, L({"CSALE D 1000.00", "SALE C 1000.00"})},
        {1000, 0, 0, "", 1000, L({"CSALE D 1000.00", "SALE C 1000.00"})},
    };
    // The first case adds up as 1000 - 150 = 850, plus twice 76.95 makes 1003.90, and 0.10
    // credited to ROFS reaches the bill's 1004. A negative round-off turns into a debit: 1000.40
    // of sales less 0.40 is 1000. CREDTAMT brings no receipt rows, so each list ends with the
    // goods, tax and round-off.
    for (const auto& c : cases) {
        postSale({{"Samt", c.samt},
                  {"Discount", c.discount},
                  {"SGSTAMT", c.gst},
                  {"CGSTAMT", c.gst},
                  {"RoundOff", QString::fromLatin1(c.roundOff)},
                  {"Bamt", c.bamt},
                  {"CREDTAMT", c.bamt}});
        EXPECT_EQ(saleRows(), c.expected) << "round-off " << c.roundOff;
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT AcName FROM Head WHERE Acno = 'ROFS'")).toString(),
              "ROUNDOFF FOR SALE A/C");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT GName FROM Head WHERE Acno = 'ROFS'")).toString(),
              "Direct Incomes");
}

// A bill to the cash or bank account itself is received by its own row: no
// pair of that account with itself, which its day book would count twice.
// What is paid another way still settles with that way's account.
TEST_F(LedgerPosting, ASaleToTheCashOrBankAccountPostsNoPairWithItself) {
    // "bank " with a small letter and a trailing blank must be recognised as the bank account; its
    // row is written without the blank but in the letters typed. In the mixed case the 600 by card
    // is already in the bank's own row, so just the 400 in cash gets a pair, which leaves BANK at
    // 600 and CASH at 400.
    const struct {
        const char* party;
        double cash, card;
        QStringList expected;
    } cases[] = {
        {"CASH", 1000, 0, L({"CASH D 1000.00", "SALE C 1000.00"})},
        {"BANK", 0, 1000, L({"BANK D 1000.00", "SALE C 1000.00"})},
        {"bank ", 0, 1000, L({"bank D 1000.00", "SALE C 1000.00"})},
        {"BANK", 400, 600,
         L({"BANK D 1000.00", "SALE C 1000.00", "BANK C 400.00", "CASH D 400.00"})},
        {"CSALE", 1000, 0,
         L({"CSALE D 1000.00", "SALE C 1000.00", "CSALE C 1000.00", "CASH D 1000.00"})},
        {"CSALE", 0, 1000,
         L({"CSALE D 1000.00", "SALE C 1000.00", "CSALE C 1000.00", "BANK D 1000.00"})},
    };
    for (const auto& c : cases) {
        postSale({{"Acno", c.party},
                  {"Acname", c.party},
                  {"Samt", 1000},
                  {"Bamt", 1000},
                  {"CASHAMT", c.cash},
                  {"CARDAMT", c.card}});
        EXPECT_EQ(saleRows(), c.expected) << c.party << ' ' << c.cash << ' ' << c.card;
    }
}

// Each case adds one kind of amount to a plain bill. If a column were read but not posted, or
// posted on the wrong side, the balance check in rows() would fail along with the list.
TEST_F(LedgerPosting, EverySaleAmountTheBillCarriesIsPostedAndTheBillBalances) {
    const struct {
        QVariantMap bill;
        QStringList expected;
    } cases[] = {
        // The additional charge is a sales credit of its own.
        {{{"Samt", 1000}, {"SGSTAMT", 90}, {"CGSTAMT", 90}, {"AddAmt", 50}, {"Bamt", 1230}},
         L({"CSALE D 1230.00", "SALE C 1000.00", "SALE C 50.00", "SGSTS C 90.00",
            "CGSTS C 90.00"})},
        // A credit note used up on the bill.
        {{{"Samt", 1000},
          {"SGSTAMT", 90},
          {"CGSTAMT", 90},
          {"DrCr", 180},
          {"DRCRNO", "X0001"},
          {"Bamt", 1000}},
         L({"CSALE D 1000.00", "SALE C 1000.00", "CSALE D 180.00", "SGSTS C 90.00",
            "CGSTS C 90.00"})},
        // A row of 0.00 is not written; amounts go to the paisa.
        {{{"Samt", 10.004}, {"IGSTAMT", 0.004}, {"Bamt", 10}, {"CHQAMT", 10}, {"VDISC", 0.001}},
         L({"CSALE D 10.00", "SALE C 10.00", "CSALE C 10.00", "BANK D 10.00"})},
        // A vouchers part settles with the voucher account.
        {{{"Samt", 500}, {"Bamt", 500}, {"VDISC", 100}, {"SCHARGE", 0}},
         L({"CSALE D 500.00", "SALE C 500.00", "CSALE C 100.00", "VID D 100.00"})},
    };
    // The credit note case balances as 1000 + 180 debited to the party against 1000 + 90 + 90
    // credited. In the rounding case 10.004 becomes 10.00, while 0.004 and 0.001 become 0.00 and
    // give no row; CHQAMT settles with BANK just as CARDAMT does. The voucher part credits the
    // party with 100 of its 500 and leaves 400 owing.
    for (const auto& c : cases) {
        postSale(c.bill);
        EXPECT_EQ(saleRows(), c.expected);
    }
}

TEST_F(LedgerPosting, GoodsTakenBackOnABillGiveBackTheirValueAndTheirGst) {
    using Line = TaxedLine;
    const struct {
        const char* what;
        QList<Line> lines;
        QVariantMap bill;
        QStringList expected;
    } cases[] = {
        {"local: a sale of 1000 and a return of 500, at 5 %, cash",
         {{"S", 1000, 0, 25, 25}, {"L", 500, 0, 12.5, 12.5}},
         {{"Samt", 1000}, {"SGSTAMT", 25}, {"CGSTAMT", 25}, {"DrCr", 525}, {"Bamt", 525},
          {"CASHAMT", 525}},
         L({"CSALE D 525.00", "SALE C 1000.00", "SALE D 500.00", "SGSTS D 12.50",
            "CGSTS D 12.50", "SGSTS C 25.00", "CGSTS C 25.00", "CSALE C 525.00",
            "CASH D 525.00"})},
        {"inter-state: the same with IGST",
         {{"S", 1000, 50, 0, 0}, {"L", 500, 25, 0, 0}},
         {{"Samt", 1000}, {"IGSTAMT", 50}, {"DrCr", 525}, {"Bamt", 525}, {"CASHAMT", 525}},
         L({"CSALE D 525.00", "SALE C 1000.00", "SALE D 500.00", "IGSTS D 25.00",
            "IGSTS C 50.00", "CSALE C 525.00", "CASH D 525.00"})},
        {"at 18 %, on credit",
         {{"S", 1000, 0, 90, 90}, {"L", 100, 0, 9, 9}},
         {{"Samt", 1000}, {"SGSTAMT", 90}, {"CGSTAMT", 90}, {"DrCr", 118}, {"Bamt", 1062}},
         L({"CSALE D 1062.00", "SALE C 1000.00", "SALE D 100.00", "SGSTS D 9.00",
            "CGSTS D 9.00", "SGSTS C 90.00", "CGSTS C 90.00"})},
        {"the return amount rounded to the rupee: the paisa to round-off",
         {{"S", 1000, 0, 25, 25}, {"L", 476.19, 0, 11.90, 11.90}},
         {{"Samt", 1000}, {"SGSTAMT", 25}, {"CGSTAMT", 25}, {"DrCr", 500}, {"Bamt", 550},
          {"CASHAMT", 550}},
         L({"CSALE D 550.00", "SALE C 1000.00", "SALE D 476.19", "SGSTS D 11.90",
            "CGSTS D 11.90", "SGSTS C 25.00", "CGSTS C 25.00", "ROFS D 0.01", "CSALE C 550.00",
            "CASH D 550.00"})},
        {"returns above the sales: the customer is paid back in cash",
         {{"S", 100, 0, 0, 0}, {"L", 300, 0, 0, 0}},
         {{"Samt", 100}, {"DrCr", 300}, {"Bamt", -200}, {"CASHAMT", -200}},
         L({"CSALE C 200.00", "SALE C 100.00", "SALE D 300.00", "CSALE D 200.00",
            "CASH C 200.00"})},
    };
    // When more comes back than is sold, the bill is -200. The amount keeps its positive form and
    // changes sides instead: CSALE is credited, and the cash pair turns round to a debit of CSALE
    // and a credit of CASH.
    for (const auto& c : cases) {
        db.exec(QStringLiteral("DELETE FROM Sld"));
        int srno = 0;
        for (const Line& l : c.lines)
            db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, COUNTERNO, Srno, "
                                   "TaxValue, IGSTAMT, CGSTAMT, SGSTAMT) VALUES (?, 'S000000001', "
                                   "'A', 'B', ?, ?, ?, ?, ?)"),
                    {QLatin1String(l.kind), ++srno, l.taxable, l.igst, l.cgst, l.sgst});
        // Another counter's return line typed under the number counts nowhere.
        db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, COUNTERNO, TaxValue, "
                               "CGSTAMT, SGSTAMT) VALUES ('L', 'S000000001', 'A', '2', 700, 35, "
                               "35)"));
        // The header must carry the same SR as the lines, as number and series together tie them
        // to the bill. The extra line has that series as well and differs in COUNTERNO, 2 instead
        // of B; if it were counted, 700 more would be debited to SALE.
        QVariantMap bill = c.bill;
        bill.insert(QStringLiteral("SR"), QStringLiteral("A"));
        postSale(bill);
        EXPECT_EQ(saleRows(), c.expected) << c.what;
    }

    // The accounts over the first case alone: the shop owes the tax of what it
    // kept, sales hold what it kept.
    db.exec(QStringLiteral("DELETE FROM Sld"));
    // balances() adds up the whole ledger, so the rows of the earlier cases must go first. What
    // remains is SALE 1000 - 500 = 500 in credit, each half of the tax 25 - 12.50 = 12.50 in
    // credit, CSALE at nil and CASH holding 525.
    db.exec(QStringLiteral("DELETE FROM LedTbl"));
    for (const Line& l : cases[0].lines)
        db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, COUNTERNO, TaxValue, "
                               "IGSTAMT, CGSTAMT, SGSTAMT) VALUES (?, 'S000000001', 'A', 'B', ?, ?, "
                               "?, ?)"),
                {QLatin1String(l.kind), l.taxable, l.igst, l.cgst, l.sgst});
    QVariantMap bill = cases[0].bill;
    bill.insert(QStringLiteral("SR"), QStringLiteral("A"));
    postSale(bill);
    EXPECT_EQ(balances(), L({"CASH 525.00", "CGSTS -12.50", "CSALE 0.00", "SALE -500.00",
                           "SGSTS -12.50"}));
}

// The first bill is 1000 + 50 - 210 = 840. PTAX and PUR each get separate rows for the bill and
// for the goods sent back, and both sides come to 1050. With DRCRNO set, the same 210 is a debit
// note: the R line is then not posted, and the supplier is credited with 840 and 210.
TEST_F(LedgerPosting, GoodsSentBackOnAPurchaseBillGiveBackTheirValueAndTheirGst) {
    using Line = TaxedLine;
    const struct {
        const char* what;
        QList<Line> lines;
        QVariantMap bill;
        QStringList expected;
    } cases[] = {
        {"local: 10 x 100 at 5 % with 2 x 100 sent back, on credit",
         {{"P", 1000, 0, 25, 25}, {"R", 200, 0, 5, 5}},
         {{"Samt", 1000}, {"SGSTAMT", 25}, {"CGSTAMT", 25}, {"DRCR", 210}, {"Bamt", 840}},
         L({"PTAX D 25.00", "PTAX D 25.00", "PTAX C 5.00", "PTAX C 5.00", "SUP1 C 840.00",
            "PUR C 200.00", "PUR D 1000.00"})},
        {"inter-state: the same with IGST, paid in cash",
         {{"P", 1000, 50, 0, 0}, {"R", 200, 10, 0, 0}},
         {{"Samt", 1000}, {"IGSTAMT", 50}, {"DRCR", 210}, {"Bamt", 840}, {"Pamt_Type", "Cash"}},
         L({"PTAX D 50.00", "PTAX C 10.00", "SUP1 C 840.00", "PUR C 200.00", "PUR D 1000.00",
            "SUP1 D 840.00", "CASH C 840.00"})},
        {"the return amount rounded to the rupee: the paisa to round-off",
         {{"P", 1000, 0, 25, 25}, {"R", 476.19, 0, 11.90, 11.90}},
         {{"Samt", 1000}, {"SGSTAMT", 25}, {"CGSTAMT", 25}, {"DRCR", 500}, {"Bamt", 550}},
         L({"PROFF C 0.01", "PTAX D 25.00", "PTAX D 25.00", "PTAX C 11.90", "PTAX C 11.90",
            "SUP1 C 550.00", "PUR C 476.19", "PUR D 1000.00"})},
        {"the bill's rounding and the return's join in one round-off row",
         {{"P", 1000.40, 0, 0, 0}, {"R", 99.90, 0, 0, 0}},
         {{"Samt", 1000.40}, {"DRCR", 100}, {"Bamt", 900}},
         L({"PROFF C 0.50", "SUP1 C 900.00", "PUR C 99.90", "PUR D 1000.40"})},
        {"returns above the purchases: the supplier owes the shop",
         {{"P", 100, 0, 2.5, 2.5}, {"R", 300, 0, 7.5, 7.5}},
         {{"Samt", 100}, {"SGSTAMT", 2.5}, {"CGSTAMT", 2.5}, {"DRCR", 315}, {"Bamt", -210}},
         L({"PTAX D 2.50", "PTAX D 2.50", "PTAX C 7.50", "PTAX C 7.50", "SUP1 D 210.00",
            "PUR C 300.00", "PUR D 100.00"})},
        {"a debit note set off: the note is used up on the supplier, as before",
         {{"P", 1000, 0, 25, 25}, {"R", 200, 0, 5, 5}},
         {{"Samt", 1000}, {"SGSTAMT", 25}, {"CGSTAMT", 25}, {"DRCR", 210}, {"DRCRNO", "D0001"},
          {"Bamt", 840}},
         L({"PTAX D 25.00", "PTAX D 25.00", "SUP1 C 840.00", "SUP1 C 210.00", "PUR D 1000.00"})},
    };
    // Refills Sld with the given lines under series P, the series each header gets below. Two
    // stray lines are added with each call: if the 700 of TILL2 were counted, the first case would
    // credit PUR with 900 instead of 200, and the 600 of series Q would make it 800.
    auto typeLines = [&](const QList<Line>& lines) {
        db.exec(QStringLiteral("DELETE FROM Sld"));
        int srno = 0;
        for (const Line& l : lines)
            db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, Srno, TaxValue, "
                                   "IGSTAMT, CGSTAMT, SGSTAMT) VALUES (?, 'P1', 'P', ?, ?, ?, ?, "
                                   "?)"),
                    {QLatin1String(l.kind), ++srno, l.taxable, l.igst, l.cgst, l.sgst});
        // A return line another workstation is typing under the number, and
        // one of another series, count nowhere.
        db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, ComputerName, TaxValue, "
                               "CGSTAMT, SGSTAMT) VALUES ('R', 'P1', 'P', 'TILL2', 700, 35, 35)"));
        db.exec(QStringLiteral("INSERT INTO Sld (Rec_Type, Billno, SR, TaxValue, CGSTAMT, "
                               "SGSTAMT) VALUES ('R', 'P1', 'Q', 600, 30, 30)"));
    };
    // In the joined case the bill is 1000.40 - 100 = 900.40, stored as 900, which leaves 0.40. The
    // return's lines hold 99.90 against a DRCR of 100, which leaves 0.10. Both fall on the credit
    // side, so one PROFF row carries 0.50.
    for (const auto& c : cases) {
        typeLines(c.lines);
        QVariantMap bill = c.bill;
        bill.insert(QStringLiteral("SR"), QStringLiteral("P"));
        postPurchase(bill);
        EXPECT_EQ(purRows(), c.expected) << c.what;
        EXPECT_TRUE(warnings.empty()) << c.what;
    }

    // The accounts over the first case alone: purchases hold what the shop
    // kept, the input tax is the tax of what it kept, the supplier is owed 840.
    typeLines(cases[0].lines);
    // Emptied so that balances() sees the first case alone. Its rows give PTAX 50 - 10 = 40 and
    // PUR 1000 - 200 = 800, which together make the 840 owed to the supplier.
    db.exec(QStringLiteral("DELETE FROM LedTbl"));
    QVariantMap bill = cases[0].bill;
    bill.insert(QStringLiteral("SR"), QStringLiteral("P"));
    postPurchase(bill);
    EXPECT_EQ(balances(), L({"PTAX 40.00", "PUR 800.00", "SUP1 -840.00"}));

    // No parameter row: the purchase row keeps the tax, as it keeps the bill's.
    Parameters none;
    // Without tax rows the net tax of 50 - 10 = 40 has to go somewhere for the document to
    // balance. It joins the purchase debit, so 1040 stands against 840 + 200.
    postPurchase(bill, &none);
    EXPECT_EQ(purRows(), L({"SUP1 C 840.00", "PUR C 200.00", "PUR D 1040.00"}));
    // No tax account: told, even when only the goods sent back carry tax.
    Parameters noTax = params;
    noTax.TaxAcNo.clear();
    // The bill itself has no tax: 1000 - 210 = 790. The GST sits in sentBack alone, whose figures
    // 200 + 5 + 5 make up the 210. A check that looked at the bill's tax columns and no further
    // would miss the account.
    PurchasePostingFigures untaxedBill{/*bamt*/ 790, /*samt*/ 1000};
    untaxedBill.drcr = 210;
    untaxedBill.sentBack = {1, 200, 0, 5, 5};
    EXPECT_EQ(PurchasePostingGaps(noTax, untaxedBill),
              QStringList{PostingAccountMissingText(PurchasePostingAccount::Tax)});
}

TEST_F(LedgerPosting, ASaleReturnReversesTheSaleAndRefundsCashInAnyLetterCase) {
    // Replaces the return's header and does not post it, so a caller has to run post() afterwards.
    // The settlement goes in with the letters given, because the cases rely on "cash" being
    // treated like "Cash".
    auto ret = [&](const QString& settlement, const char* party = "C1") {
        db.exec(QStringLiteral("DELETE FROM SalR"));
        insert("SalR", {{"Billno", "R0001"},
                        {"Vdate", "2026-04-06"},
                        {"Acno", party},
                        {"Acname", "RAM"},
                        {"Bamt", 1180},
                        {"SGSTAMT", 90},
                        {"CGSTAMT", 90},
                        {"Pamt_type", settlement}});
    };
    const struct {
        const char* settlement;
        bool parameters;
        QStringList expected;
    } cases[] = {
        {"Credit", true, L({"SGSTS D 90.00", "CGSTS D 90.00", "C1 C 1180.00", "SALE D 1000.00"})},
        {"Cash", true,
         L({"SGSTS D 90.00", "CGSTS D 90.00", "C1 C 1180.00", "SALE D 1000.00", "C1 D 1180.00",
            "CASH C 1180.00"})},
        {"cash", true,
         L({"SGSTS D 90.00", "CGSTS D 90.00", "C1 C 1180.00", "SALE D 1000.00", "C1 D 1180.00",
            "CASH C 1180.00"})},
        {"Credit", false, L({"C1 C 1180.00", "SALE D 1180.00"})},
    };
    // A default Parameters object again stands for no parameter row. The return then writes no tax
    // rows and SALE takes the whole 1180; with parameters it takes 1180 - 90 - 90 = 1000.
    Parameters none;
    for (const auto& c : cases) {
        ret(QString::fromLatin1(c.settlement));
        post(kSaleReturnStatus, QStringLiteral("R0001"), c.parameters ? &params : &none);
        EXPECT_EQ(rows(kSaleReturnStatus, QStringLiteral("R0001")), c.expected) << c.settlement;
    }
    // The sales and cash accounts are only looked up by a return.
    EXPECT_FALSE(
        db.scalar(QStringLiteral("SELECT 1 FROM Head WHERE Acno IN ('SALE', 'CASH')")).isValid());
    // The cash account as the party is paid by the return itself: no pair
    // of cash to cash.
    ret(QStringLiteral("Cash"), "CASH");
    post(kSaleReturnStatus, QStringLiteral("R0001"));
    EXPECT_EQ(rows(kSaleReturnStatus, QStringLiteral("R0001")),
              L({"SGSTS D 90.00", "CGSTS D 90.00", "CASH C 1180.00", "SALE D 1000.00"}));
    // Back to party C1, so that the CASH row is the refund leg again. In the posting before it,
    // CASH was the party and its row was the return itself, not a payment.
    ret(QStringLiteral("Cash"));
    post(kSaleReturnStatus, QStringLiteral("R0001"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Vtype FROM LedTbl WHERE Acno = 'CASH'")).toString(),
              "PAYMENT");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Narr1 FROM LedTbl WHERE Acno = 'C1' AND CrAmt > 0"))
                  .toString(),
              "By Bill No  R0001");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Narr1 FROM LedTbl WHERE Acno = 'SALE'")).toString(),
              "To Bill No  R0001");
}

// The advance of a sale order is a cash receipt: the party credited, cash
// debited, re-posted under the order's voucher; no advance, no rows.
TEST_F(LedgerPosting, ASaleOrderAdvanceIsACashReceiptUnderTheOrdersVoucher) {
    const QString order = QStringLiteral("SO00000001");
    // Stores the order, posts its advance and returns the rows. An invalid QVariant leaves the
    // order out altogether, which plays a deleted order, while 0 stores an order without an
    // advance.
    const auto postAdvance = [&](const QVariant& amount) {
        db.exec(QStringLiteral("DELETE FROM SORD"));
        if (amount.isValid())
            insert("SORD", {{"Billno", order},
                            {"Vdate", "2026-04-05"},
                            {"Acno", "C1"},
                            {"Acname", "RAM"},
                            {"RecAmt", amount}});
        // The advance posting takes neither parameters nor warnings: the two accounts it needs are
        // the party and CASH, and no account set in the parameters is involved.
        RunAction(db, [&](UnitOfWork& uow) { PostSaleOrderAdvance(db, uow, order); });
        return rows(kSaleOrderAdvanceStatus, order);
    };
    const auto vouchers = [&] {
        QStringList out;
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT VNO FROM LedTbl WHERE Sts = ?"),
                              {kSaleOrderAdvanceStatus});
        while (q.next()) out << q.value(0).toString();
        return out;
    };

    EXPECT_TRUE(postAdvance(0).isEmpty());
    // An amount that rounds to 0.00 counts as no advance. Otherwise two empty rows would be
    // written and the cash account made for them.
    EXPECT_TRUE(postAdvance(0.004).isEmpty());
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT 1 FROM Head WHERE Acno = 'CASH'")).isValid())
        << "no cash account is made for an order without an advance";

    EXPECT_EQ(postAdvance(250), L({"C1 C 250.00", "CASH D 250.00"}));
    const QStringList first = vouchers();
    // One distinct voucher proves that both rows share it. ASSERT stops here because the
    // comparison further down would mean little with no number to compare.
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE Vtype = 'Received' AND "
                                       "Narr1 = 'Advance, Order No  SO00000001'"))
                  .toInt(),
              2);

    EXPECT_EQ(postAdvance(300), L({"C1 C 300.00", "CASH D 300.00"}));
    EXPECT_EQ(vouchers(), first) << "a changed advance keeps the order's voucher";
    EXPECT_TRUE(postAdvance(0).isEmpty()) << "an advance taken back leaves no rows";
    // Posted again so that there are rows to remove. After the zero advance the ledger is already
    // empty, and the deletion check would pass without proving anything.
    postAdvance(300);
    EXPECT_TRUE(postAdvance(QVariant()).isEmpty()) << "a deleted order leaves no rows";
}

TEST_F(LedgerPosting, APurchasePostsToTheParameterAccountsAndSaysWhichAreMissing) {
    // The figures close as 1000 - 100 + 162 = 1062. Discount and supplier are credited, tax and
    // purchases debited, with 1162 on each side, so no round-off row is due.
    postPurchase({{"Samt", 1000}, {"DiscAmt", 100}, {"IGSTAMT", 162}, {"Bamt", 1062}});
    EXPECT_EQ(purRows(), L({"PDISC C 100.00", "PTAX D 162.00", "SUP1 C 1062.00", "PUR D 1000.00"}));
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Narr1 FROM LedTbl WHERE Acno = 'SUP1'")).toString(),
              "By Bill No  INV-77");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Narr1 FROM LedTbl WHERE Acno = 'PUR'")).toString(),
              "To Bill No  INV-77");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT GName FROM Head WHERE Acno = 'PUR'")).toString(),
              "Purchase Accounts");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT AcName FROM Head WHERE Acno = 'PUR'")).toString(),
              "PURCHASE A/C");
    // The purchase is on credit, yet the cash account is made already. Its name is written
    // CASH-IN-HAND here, whereas a sale that makes the same account calls it CASH IN HAND.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT GName FROM Head WHERE Acno = 'CASH'")).toString(),
              "Cash-in-Hand");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT AcName FROM Head WHERE Acno = 'CASH'")).toString(),
              "CASH-IN-HAND");

    // Just the settlement is changed on the stored purchase. The four rows stay as they were, and
    // a pair follows that debits the supplier with 1062 against CASH, which brings the supplier to
    // nil.
    db.exec(QStringLiteral("UPDATE Pur SET Pamt_Type = 'Cash'"));
    post(kPurchaseStatus, QStringLiteral("P1"));
    EXPECT_EQ(purRows(), L({"PDISC C 100.00", "PTAX D 162.00", "SUP1 C 1062.00", "PUR D 1000.00",
                            "SUP1 D 1062.00", "CASH C 1062.00"}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Vtype FROM LedTbl WHERE Acno = 'CASH'")).toString(),
              "PAYMENT");

    // 1000 + 25.60 is 1025.60 and the bill is 1026, so the missing 0.40 is a debit to the
    // round-off account.
    postPurchase({{"Samt", 1000}, {"Other", 25.60}, {"Bamt", 1026}});
    EXPECT_EQ(purRows(), L({"PROFF D 0.40", "POTH D 25.60", "SUP1 C 1026.00", "PUR D 1000.00"}));

    // No tax account: its message once however many taxes are due, naming
    // where the account is set; the purchase row keeps the tax.
    Parameters noTax = params;
    noTax.TaxAcNo.clear();
    // Two taxes of 81 are due and neither has an account. PUR takes both, 1000 + 162 = 1162, and
    // the message is expected once, not once per tax.
    postPurchase({{"Samt", 1000}, {"SGSTAMT", 81}, {"CGSTAMT", 81}, {"Bamt", 1162}}, &noTax);
    EXPECT_EQ(purRows(), L({"SUP1 C 1162.00", "PUR D 1162.00"}));
    EXPECT_EQ(warnings.texts(),
              L({"Tax  A/c not Define \nSet it in Utility > System parameters, tab \"Posting "
                 "A/c\", frame \"Sale\", box \"Tax A/c\"."}));
    // Told after the transaction, critical, under the program's title.
    TellPostingWarnings(warnings);
    // A count of one also shows that the postings before this call showed nothing themselves. They
    // collect their messages, and a prompt appears when TellPostingWarnings is called, outside the
    // transaction.
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);

    // No parameter row: no posting-account rows, no message, still balanced.
    Parameters none;
    // The bill is 1000 - 100 + 10 + 162 = 1072. With no accounts to post to, discount, charge and
    // tax all end up in PUR, which equals the supplier's credit.
    postPurchase(
        {{"Samt", 1000}, {"DiscAmt", 100}, {"Other", 10}, {"IGSTAMT", 162}, {"Bamt", 1072}}, &none);
    EXPECT_EQ(purRows(), L({"SUP1 C 1072.00", "PUR D 1072.00"}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(LedgerPosting, EveryPurchaseAmountIsPostedAndThePurchaseBalances) {
    // A local supplier, one line of 1000 at 18 % with 12 % cess, bill discount
    // 1.2 %, other 10, freight 50, packing 20.
    const QVariantMap bill{{"Samt", 1000},     {"DiscAmt", 12},      {"SGSTAMT", 88.92},
                           {"CGSTAMT", 88.92}, {"CESSAMT", 118.56},  {"Other", 10},
                           {"Fright", 50},     {"Packingcharge", 20}};
    // These rows are the same in each case. The bill adds up as 1000 - 12 + 88.92 + 88.92 + 118.56
    // + 10 + 50 + 20 = 1364.40, and the 0.40 above 1364 is credited to PROFF. Each charge keeps a
    // POTH row of its own.
    const QStringList charges =
        L({"PDISC C 12.00", "PROFF C 0.40", "POTH D 10.00", "POTH D 50.00", "POTH D 20.00",
           "PTAX D 88.92", "PTAX D 88.92", "PTAX D 118.56"});
    const struct {
        QVariantMap extra;
        QStringList tail;
    } cases[] = {
        {{{"Bamt", 1364}}, L({"SUP1 C 1364.00", "PUR D 1000.00"})},
        {{{"Bamt", 1164}, {"DRCR", 200}, {"DRCRNO", "D0001"}},
         L({"SUP1 C 1164.00", "SUP1 C 200.00", "PUR D 1000.00"})},
        {{{"Bamt", 1246}, {"DRCR", 118}}, L({"SUP1 C 1246.00", "PUR C 118.00", "PUR D 1000.00"})},
    };
    // The added columns set how 1364 is settled. 200 with a note number is a second credit to the
    // supplier beside 1164. 118 without a number, and with no lines stored, is credited to PUR
    // beside 1246.
    for (const auto& c : cases) {
        QVariantMap v = bill;
        v.insert(c.extra);
        postPurchase(v);
        EXPECT_EQ(purRows(), charges + c.tail);
    }
    // The debits of the last case are 80 for charges, 177.84 for GST, 118.56 for cess and 1000 for
    // goods, 1376.40 in all. The tolerance allows for the database adding doubles.
    EXPECT_NEAR(
        db.scalar(QStringLiteral("SELECT SUM(DrAmt) FROM LedTbl WHERE Sts = 'P'")).toDouble(),
        1376.40, 1e-9);

    // A remainder of a rupee or more is no rounding: the purchase row takes it.
    postPurchase({{"Samt", 1000}, {"Bamt", 1003}});
    EXPECT_EQ(purRows(), L({"SUP1 C 1003.00", "PUR D 1003.00"}));
    // A missing round-off account is told and its amount stays in balance.
    Parameters noRound = params;
    // A code of blanks counts as no account. The 0.40 left over from 1025.60 to 1026 then joins
    // the purchase debit, giving 1000.40, and the message is still due.
    noRound.PROffAcNo = QStringLiteral("  ");
    postPurchase({{"Samt", 1000}, {"Other", 25.60}, {"Bamt", 1026}}, &noRound);
    EXPECT_EQ(purRows(), L({"POTH D 25.60", "SUP1 C 1026.00", "PUR D 1000.40"}));
    EXPECT_EQ(warnings.texts(),
              QStringList{PostingAccountMissingText(PurchasePostingAccount::RoundOff)});
}

TEST_F(LedgerPosting, ARepostOfItsOwnTellsItsMessagesAfterItsTransaction) {
    purchase({{"Samt", 1000}, {"DiscAmt", 10}, {"Other", 5}, {"Bamt", 995}});
    // A copy of the fixture's parameters with two codes cleared. rowFound stays true, and that is
    // what makes the two messages due; a default Parameters object would give none.
    Parameters none = params;
    none.PDiscAcNo.clear();
    none.POtherAcNo.clear();
    // This call opens its own unit of work and takes no Warnings object, so it has to show its
    // messages itself. The bill of 1000 - 10 + 5 = 995 posts in full all the same, with discount
    // and charge kept in PUR.
    PostLedgerAlone(db, none, kPurchaseStatus, QStringLiteral("P1"));
    EXPECT_EQ(purRows(), L({"SUP1 C 995.00", "PUR D 995.00"}));
    ASSERT_EQ(inst.prompts.shown.size(), 2u);
    EXPECT_EQ(inst.prompts.shown[0].text,
              "Discount A/c not Define \nSet it in Utility > System parameters, tab \"Posting "
              "A/c\", frame \"Purchase\", box \"Discount\".");
    EXPECT_TRUE(inst.prompts.shown[1].text.startsWith("Other  A/c not Define \n"));
    EXPECT_TRUE(inst.prompts.shown[1].text.endsWith("frame \"Purchase\", box \"Other\"."));
    EXPECT_EQ(inst.prompts.shown[1].icon, Icon::Critical);
}

// What a save asks before it posts: exactly the messages its posting would
// give, from the same figures.
TEST_F(LedgerPosting, TheGapsOfAPurchaseAreWhatItsPostingWouldTell) {
    // The figures are positional, so their order must follow the struct. They add up to 1000 - 100
    // + 10 + 81 + 81 + 0.40 = 1072.40 against a bill of 1072; that 0.40 makes the round-off
    // account necessary too, so all four accounts are needed.
    const PurchasePostingFigures bill{
        /*bamt*/ 1072,  /*samt*/ 1000, /*discAmt*/ 100,
        /*idiscAmt*/ 0, /*other*/ 10,  /*fright*/ 0,    /*packing*/ 0,
        /*igst*/ 0,     /*sgst*/ 81,   /*cgst*/ 81,     /*cess*/ 0.4,
        /*drcr*/ 0};
    const QString tax = PostingAccountMissingText(PurchasePostingAccount::Tax);
    const QString disc = PostingAccountMissingText(PurchasePostingAccount::Discount);
    const QString other = PostingAccountMissingText(PurchasePostingAccount::Other);
    const QString round = PostingAccountMissingText(PurchasePostingAccount::RoundOff);
    Parameters none = params;
    // Clears the four codes through pointers and leaves the names and rowFound as they are, so
    // this is a company with a parameter row that names none of these accounts.
    for (QString* code : {&none.TaxAcNo, &none.PDiscAcNo, &none.POtherAcNo, &none.PROffAcNo})
        code->clear();
    const struct {
        const char* name;
        Parameters params;
        QStringList gaps;
    } cases[] = {
        {"every account named", params, {}},
        {"none named", none, {disc, round, other, tax}},
        {"no parameter row", Parameters(), {}},
    };
    // The gaps are first worked out from the figures and then compared with the messages of a real
    // posting of the same bill. The order counts as well: discount, round-off, other, tax, the
    // order in which a posting writes those rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PurchasePostingGaps(c.params, bill), c.gaps);
        postPurchase({{"Samt", 1000},
                      {"DiscAmt", 100},
                      {"Other", 10},
                      {"SGSTAMT", 81},
                      {"CGSTAMT", 81},
                      {"CESSAMT", 0.4},
                      {"Bamt", 1072}},
                     &c.params);
        EXPECT_EQ(warnings.texts(), c.gaps);
    }
    // A purchase without discount, charges or tax needs none of them.
    EXPECT_TRUE(PurchasePostingGaps(none, {1000, 1000}).isEmpty());
}

TEST_F(LedgerPosting, APurchaseReturnCreditsItsTaxAndPurchases) {
    insert("Purr", {{"Billno", "U1"},
                    {"Vdate", "2026-04-07"},
                    {"Acno", "SUP1"},
                    {"Acname", "SUPPLIER ONE"},
                    {"Bamt", 1180},
                    {"TaxAmt", 180},
                    {"Pamt_type", "Credit"}});
    // No lines are stored for U1, so the goods are what remains of the return: 1180 - 180 = 1000.
    // The supplier is debited, and the tax account and PUR are credited.
    post(kPurReturnStatus, QStringLiteral("U1"));
    EXPECT_EQ(rows(kPurReturnStatus, QStringLiteral("U1")),
              L({"PTAX C 180.00", "SUP1 D 1180.00", "PUR C 1000.00"}));
    db.exec(QStringLiteral("UPDATE Purr SET Pamt_type = 'Cash'"));
    post(kPurReturnStatus, QStringLiteral("U1"));
    EXPECT_EQ(rows(kPurReturnStatus, QStringLiteral("U1")),
              L({"PTAX C 180.00", "SUP1 D 1180.00", "PUR C 1000.00", "SUP1 C 1180.00",
                 "CASH D 1180.00"}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Vtype FROM LedTbl WHERE Acno = 'CASH'")).toString(),
              "Received");
    // The return is now settled in cash, so SUP1 has a credit row as well. Asking for the debit
    // with BCode PUR picks the return's own row instead of the cash pair.
    EXPECT_EQ(
        db
            .scalar(QStringLiteral(
                "SELECT Vtype FROM LedTbl WHERE Acno = 'SUP1' AND DrAmt > 0 AND BCode = 'PUR'"))
            .toString(),
        "PurReturn");
    // Only looked up: the return makes no account.
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT 1 FROM Head")).isValid());

    // A number no purchase has: its rows go, none are written.
    QString vno = QStringLiteral("V0000009");
    // Plants a single credit of 5 under a number that has no Pur row. It is one-sided, so calling
    // rows() before the posting would fail the balance check.
    InsertLedgerLine(db, "PUR", QDate(2026, 4, 1), "SUP1", 5, 0, "C", "x", kPurchaseStatus, vno, 0,
                     "PUR", "S", "P", "Purchase", 1, "ORD1");
    post(kPurchaseStatus, QStringLiteral("ORD1"));
    EXPECT_TRUE(rows(kPurchaseStatus, QStringLiteral("ORD1")).isEmpty());
}

// A purchase return whose lines hold a taxable value: purchases give back
// that value, as GSTR-3B nets it; the tax and other charges go to their
// accounts and what rounding the return to the rupee left to the purchase
// round-off account (told when the parameters name none).
TEST_F(LedgerPosting, APurchaseReturnsRoundingGoesToTheRoundOffNotPurchases) {
    // Differs from params just in the blank round-off code, so the fourth case can show where the
    // 0.20 goes when it has no account.
    Parameters noRoundOff = params;
    noRoundOff.PROffAcNo.clear();
    const struct {
        const char* what;
        double bamt, tax, other, linesTaxable;
        // A null pointer means the fixture's own params.
        const Parameters* p;
        QStringList expected;
        QStringList told;
    } cases[] = {
        // 140.00 at 18 %: 165.20 rounded down to 165.
        {"rounded down",
         165,
         25.2,
         0,
         140,
         nullptr,
         L({"PTAX C 25.20", "SUP1 D 165.00", "PUR C 140.00", "PROFF D 0.20"}),
         {}},
        {"rounded up",
         119,
         18.45,
         0,
         100.5,
         nullptr,
         L({"PTAX C 18.45", "SUP1 D 119.00", "PUR C 100.50", "PROFF C 0.05"}),
         {}},
        {"other charges to their account",
         190,
         25.2,
         25,
         140,
         nullptr,
         L({"PTAX C 25.20", "SUP1 D 190.00", "POTH C 25.00", "PUR C 140.00", "PROFF D 0.20"}),
         {}},
        {"no round-off account",
         165,
         25.2,
         0,
         140,
         &noRoundOff,
         L({"PTAX C 25.20", "SUP1 D 165.00", "PUR C 139.80"}),
         {PostingAccountMissingText(PurchasePostingAccount::RoundOff)}},
        {"figures a rupee or more apart",
         165,
         25.2,
         0,
         120,
         nullptr,
         L({"PTAX C 25.20", "SUP1 D 165.00", "PUR C 139.80"}),
         {}},
    };
    // The first return is 140 + 25.20 = 165.20 stored as 165, so 0.20 is debited to PROFF and PUR
    // keeps 140. Rounding up puts the difference on the other side: 118.95 to 119 credits 0.05. In
    // the last case the lines give 145.20 against 165, which is too far apart for rounding, so PUR
    // takes the remainder, 165 - 25.20 = 139.80, and no message is due.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(QStringLiteral("DELETE FROM Purr"));
        db.exec(QStringLiteral("DELETE FROM Sld"));
        insert("Purr", {{"Billno", "R00001"},
                        {"SR", "R"},
                        {"Vdate", "2026-04-07"},
                        {"Acno", "SUP1"},
                        {"Acname", "SUPPLIER ONE"},
                        {"Bamt", c.bamt},
                        {"TaxAmt", c.tax},
                        {"Other", c.other},
                        {"Pamt_type", "Credit"}});
        // The return's saved line; a workstation's unsaved line of the
        // number is none of its own.
        db.exec(QStringLiteral("INSERT INTO Sld (Billno, SR, Rec_Type, TaxValue) VALUES "
                               "('R00001', 'R', 'R', ?)"),
                {c.linesTaxable});
        // Number, series and kind match the return; ComputerName alone marks the line as unsaved.
        // If it were counted, the first case would hold 190 taxable, more than a rupee from the
        // bill, and PUR would get 139.80.
        db.exec(
            QStringLiteral("INSERT INTO Sld (Billno, SR, Rec_Type, TaxValue, ComputerName) "
                           "VALUES ('R00001', 'R', 'R', 50, 'TILL-2')"));
        post(kPurReturnStatus, QStringLiteral("R00001"), c.p);
        EXPECT_EQ(rows(kPurReturnStatus, QStringLiteral("R00001")), c.expected);
        EXPECT_EQ(warnings.texts(), c.told);
    }
}

// Two returns under one number (two series): both post, the settlement
// account look-ups between them lose neither row.
TEST_F(LedgerPosting, EveryHeaderRowOfOneNumberIsPosted) {
    for (const char* sr : {"A", "B"})
        insert("Purr", {{"Billno", "U2"},
                        {"SR", sr},
                        {"Vdate", "2026-04-07"},
                        {"Acno", "SUP1"},
                        {"Acname", "SUPPLIER ONE"},
                        {"Bamt", 118},
                        {"TaxAmt", 18},
                        {"Pamt_type", "Cash"}});
    // One call has to post both headers. The old rows must be cleared once before the first of
    // them: clearing per header would wipe the rows just written for series A, and five rows would
    // be left instead of ten.
    post(kPurReturnStatus, QStringLiteral("U2"));
    EXPECT_EQ(rows(kPurReturnStatus, QStringLiteral("U2")),
              L({"PTAX C 18.00", "SUP1 D 118.00", "PUR C 100.00", "SUP1 C 118.00", "CASH D 118.00",
                 "PTAX C 18.00", "SUP1 D 118.00", "PUR C 100.00", "SUP1 C 118.00",
                 "CASH D 118.00"}));
}

TEST_F(LedgerPosting, SerialNumbersCountTheirOwnTypeAndBlankVouchersBecome01) {
    // All steps run in one action, so each later number is worked out from lines this same
    // transaction has written and not yet committed.
    RunAction(db, [&](UnitOfWork& uow) {
        EXPECT_EQ(NextLedgerSrNo(db, uow, kSaleSerialType), 1);
        QString blank = QStringLiteral("  ");
        // The voucher is passed as a variable because the call can change it: the blanks come back
        // as "01", the value the stored line carries too.
        InsertLedgerLine(db, "SALE", QDate(2026, 4, 1), "A", 0, 10, "D", "n", "S", blank, 3, "B",
                         "AN", "BN", "Sale", 4, "B1");
        EXPECT_EQ(blank, "01");
        // The counter holds the 1 handed out above, although the line just written was stored with
        // serial 4.
        EXPECT_EQ(gLedgerSrNo, 1);
        QString v = QStringLiteral("V1");
        InsertLedgerLine(db, "CASH", QDate(2026, 4, 1), "A", 10, 0, "C", "n", "S", v, 0, "B", "AN",
                         "BN", "Received", 90, "B1");
        InsertLedgerLine(db, "PUR", QDate(2026, 4, 1), "A", 10, 0, "C", "n", "P", v, 0, "B", "AN",
                         "BN", "Purchase", 7, "B2");
        // The highest serial of type "Sale" is 4, so 5 is next. The 90 stored with "Received"
        // would have made it 91 had it been counted.
        EXPECT_EQ(NextLedgerSrNo(db, uow, kSaleSerialType), 5)
            << "\"Sale\" counts, \"Received\" does not";
        EXPECT_EQ(NextLedgerSrNo(db, uow, kPurchaseSerialType), 8);
    });
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT VNO FROM LedTbl WHERE Srno = 4")).toString(), "01");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SYN FROM LedTbl WHERE Srno = 4")).toInt(), 0);

    // Sale bills and sale returns share a counter.
    db.exec(QStringLiteral("DELETE FROM LedTbl"));
    // The ledger was emptied, so numbering starts again. The bill takes serial 1 and voucher
    // V0000001, and the return, although it is another kind of document, goes on with 2 and
    // V0000002.
    sale({{"Samt", 10}, {"Bamt", 10}});
    insert("SalR", {{"Billno", "R1"}, {"Vdate", "2026-04-06"}, {"Acno", "C1"}, {"Bamt", 5}});
    post(kSaleStatus, QStringLiteral("S000000001"));
    post(kSaleReturnStatus, QStringLiteral("R1"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(Srno) FROM LedTbl WHERE Sts = 'X'")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(VNO) FROM LedTbl WHERE Sts = 'X'")).toString(),
              "V0000002");
    // A document whose rows lost their voucher number gets a new one.
    db.exec(QStringLiteral("UPDATE LedTbl SET VNO = '' WHERE Sts = 'S'"));
    post(kSaleStatus, QStringLiteral("S000000001"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MIN(VNO) FROM LedTbl WHERE Sts = 'S'")).toString(),
              "V0000003");
}

TEST_F(LedgerPosting, QuotesInNumbersCodesAndNamesAreData) {
    sale({{"Billno", "O'1"},
          {"Acno", "D'SOUZA"},
          {"Acname", "D'SOUZA & CO"},
          {"Samt", 10},
          {"Bamt", 10}});
    // The number is passed with blanks around it and still finds the bill, whose rows are stored
    // under the trimmed number.
    post(kSaleStatus, QStringLiteral(" O'1 "));
    EXPECT_EQ(rows(kSaleStatus, QStringLiteral("O'1")), L({"D'SOUZA D 10.00", "SALE C 10.00"}));
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT Name FROM LedTbl WHERE Acno = ?"), {"D'SOUZA"}).toString(),
        "D'SOUZA & CO");
    // The small letter is deliberate: the older delete must find the bill whatever the letter
    // case, and with the quote inside. The empty ledger below shows that both rows went, not just
    // the SALE one.
    DeleteLedgerByBill(db, "S", "SALE", "o'1");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl")).toInt(), 0);
}

TEST_F(LedgerPosting, TheOlderRoutinesDoWhatTheySay) {
    // In these calls the credit amount comes before the debit, so A1 is debited with 100, credited
    // with 40 and debited with 5 in April. The dates 1, 30 and 15 April are chosen to sit on the
    // limits of the deletions below.
    QString v = QStringLiteral("V1");
    InsertLedgerLine(db, "SALE", QDate(2026, 4, 1), "A1", 0, 100, "D", "n", "S", v, 0, "B", "", "",
                     "Sale", 1, "B1");
    InsertLedgerLine(db, "SALE", QDate(2026, 4, 30), "A1", 40, 0, "C", "n", "S", v, 0, "B", "", "",
                     "Sale", 1, "B2");
    InsertLedgerLine(db, "CASH", QDate(2026, 4, 15), "A1", 0, 5, "D", "n", "S", v, 0, "B", "", "",
                     "Sale", 1, "B3");
    // This routine takes no voucher or serial. It gets both from the digits of the bill number:
    // S000123456 gives voucher "123456" and serial 123456. The quantity 6 goes to a column of its
    // own.
    InsertLedgerQtyLine(db, "SALE", QDate(2026, 5, 1), "A1", 0, 1, "D", "n", "S", 6, "B", "", "",
                        "Sale", "S000123456");
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT VNO, Srno, Qnty FROM LedTbl WHERE Billno = 'S000123456'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "123456");
    EXPECT_EQ(q.value(1).toInt(), 123456);
    EXPECT_EQ(q.value(2).toInt(), 6);

    db.exec(QStringLiteral("INSERT INTO Head (Acno, AcName, Dr, Cr) VALUES ('A1', 'ONE', 10, 3)"));
    // The balance is the opening 10 - 3 = 7 plus the debits 100 + 5 + 1 less the credit of 40,
    // which makes 73. The code is given in small letters and must still find A1.
    RefreshAccountBalance(db, "a1");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CurBal FROM Head WHERE Acno = 'A1'")).toString(),
              "73");
    RefreshAccountBalance(db, "NOBODY");  // nothing to write

    // Both limits belong to the period: the sale rows of 1 and 30 April go. Type counts too, as
    // the cash row of 15 April lies within the period and stays.
    DeleteLedgerByPeriod(db, QDate(2026, 4, 1), QDate(2026, 4, 30), "S", "SALE");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl")).toInt(), 2)
        << "the cash row and May stay";
    // The cash row is dated on the last day of this period and is deleted, which leaves the row of
    // May alone.
    DeleteLedgerForPeriod(db, QDate(2026, 4, 1), QDate(2026, 4, 15), "S", "CASH");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl")).toInt(), 1);
}

TEST_F(LedgerPosting, AFailedPostingLeavesTheDocumentsPreviousRows) {
    postSale({{"Samt", 1000}, {"Bamt", 1000}, {"CASHAMT", 1000}});
    const QStringList before = saleRows();
    // Runs outside the save below and is kept, so the header now says 2000 while the ledger still
    // says 1000. A posting that got through would show in the rows.
    db.exec(QStringLiteral("UPDATE Sale SET Samt = 2000, Bamt = 2000, CASHAMT = 2000"));
    // The first insert after the delete fails.
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        // By the time of the first insert the old rows have been deleted within the transaction.
        // That is the worst moment to fail: without a rollback the document would be left with no
        // rows.
        if (sql.startsWith(QLatin1String("INSERT INTO LedTbl")))
            throw DbError(QStringLiteral("disk full"));
    });
    bool failed = false;
    QString told;
    try {
        Warnings w;
        UnitOfWork save(db);
        try {
            PostSaleLedger(db, save, params, QStringLiteral("S000000001"), w);
        } catch (const DbError&) {
            // The error is swallowed here on purpose, as a careless caller might do, so that the
            // commit below is what has to refuse.
            failed = true;
        }
        // The observer is static and sees the statements of later code as well. It is removed on
        // the way through here and in the outer catch, as otherwise it would go on throwing in the
        // tests that follow.
        Db::setStatementObserver(nullptr);
        // A caller that catches the failure still cannot commit half a save.
        try {
            // The commit fails with the text of the first error, so the user is told the real
            // cause and not merely that the save could not be finished.
            save.commit();
        } catch (const DbError& e) {
            told = e.text();
        }
    } catch (...) {
        Db::setStatementObserver(nullptr);
        throw;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(told, QStringLiteral("disk full"));
    EXPECT_EQ(saleRows(), before);
}

TEST_F(LedgerPosting, AnyExceptionLeavingAPostingFailsTheSaveItRunsIn) {
    postSale({{"Samt", 1000}, {"Bamt", 1000}, {"CASHAMT", 1000}});
    const QStringList before = saleRows();
    db.exec(QStringLiteral("UPDATE Sale SET Samt = 2000, Bamt = 2000, CASHAMT = 2000"));
    // Not an error of the data layer: nothing marks the action but the posting.
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        // A std::runtime_error does not come from the database code, so a unit of work that noted
        // just DbError would miss it and commit the deletion of the old rows.
        if (sql.startsWith(QLatin1String("INSERT INTO LedTbl"))) throw std::runtime_error("stopped");
    });
    // committed starts as true, and just an error thrown by commit() turns it false. A commit that
    // went through quietly would therefore fail the test.
    bool failed = false, committed = true;
    {
        // The block ends the unit of work before the rows are read again, so the comparison sees
        // the ledger after the rollback.
        UnitOfWork save(db);
        try {
            Warnings w;
            PostSaleLedger(db, save, params, QStringLiteral("S000000001"), w);
        } catch (const std::runtime_error&) {
            failed = true;
        }
        Db::setStatementObserver(nullptr);
        try {
            save.commit();
        } catch (const DbError&) {
            committed = false;
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(committed);
    EXPECT_EQ(saleRows(), before);
}

TEST_F(LedgerPosting, VoucherNumbersPastTheLastOneFailTheSave) {
    // Voucher numbers are a V and seven digits, and this row holds the highest. The next one would
    // need an eighth digit, so the posting has to stop instead of starting over or using a number
    // twice.
    QString v = QStringLiteral("V9999999");
    InsertLedgerLine(db, "SALE", QDate(2026, 4, 1), "A", 0, 1, "D", "n", "S", v, 0, "B", "", "",
                     "Sale", 1, "OLD");
    EXPECT_THROW(RunAction(db,
                           [&](UnitOfWork& uow) {
                               // The bill is stored inside the action, on the same connection, so
                               // it has to disappear together with the posting that failed. The
                               // planted row was written before the action and stays, which is why
                               // the ledger count below is 1.
                               sale({{"Samt", 10}, {"Bamt", 10}});
                               Warnings w;
                               PostSaleLedger(db, uow, params, QStringLiteral("S000000001"), w);
                           }),
                 AppError);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt(), 0)
        << "the save rolled back";
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl")).toInt(), 1);
}

// Eight workstations saving and posting bills at once: every bill its own
// voucher number and serial number, no deadlock.
TEST_F(LedgerPosting, WorkstationsPostingAtOnceNeverShareANumber) {
    if (TestEngine() != Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite's write lock serialises every action";
    constexpr int kWorkers = 8, kBills = 50;
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Ledger"));
    std::atomic<int> failures{0};
    std::mutex m;
    QStringList errors;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        // w is captured by value, since the loop changes it while the threads run. The rest is
        // shared by reference: params is read and not written, failures is atomic, and errors is
        // written under the mutex.
        workers.emplace_back([&, w] {
            const QString cn = QStringLiteral("ledger_worker_%1").arg(w);
            try {
                // Each thread opens a connection of its own under its own name, because Qt allows
                // a database connection to be used just from the thread that created it. The
                // fixture's db stays with the main thread.
                Db c = OpenDatabase(s, name, cn);
                for (int b = 0; b < kBills; ++b) {
                    const QString bill = QStringLiteral("W%1B%2").arg(w).arg(b);
                    Warnings warn;
                    RunAction(c, [&](UnitOfWork& uow) {
                        // Each worker takes the lock on the sale series first, before it touches
                        // Sale or the ledger. Workers that took their locks in different orders
                        // could wait for each other.
                        uow.lock({locks::documentSeries(QStringLiteral("Sale"))});
                        c.exec(QStringLiteral("DELETE FROM Sale WHERE Billno = ?"), {bill});
                        c.exec(QStringLiteral(
                                   "INSERT INTO Sale (Billno, Vdate, Acno, Samt, Bamt, CASHAMT) "
                                   "VALUES (?, '2026-04-05', 'CSALE', 100, 100, 100)"),
                               {bill});
                        PostSaleLedger(c, uow, params, bill, warn);
                    });
                }
                c.close();
            } catch (const std::exception& e) {
                ++failures;
                std::lock_guard<std::mutex> l(m);
                errors << QString::fromUtf8(e.what());
            }
            // Placed after the try block, where c has already been destroyed, because Qt warns
            // when a connection is removed while an object still uses it. It also runs after a
            // failure.
            QSqlDatabase::removeDatabase(cn);
        });
    }
    // The threads hold references to locals of this test, so all must have ended before the
    // results are read or the test returns.
    for (auto& t : workers) t.join();
    EXPECT_EQ(failures.load(), 0) << errors.join(QLatin1Char('\n')).toStdString();
    const int bills = kWorkers * kBills;
    // 8 workers with 50 bills each make 400. That many distinct vouchers and serials, together
    // with the next check that no bill has two, give each bill one number of its own.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT VNO) FROM LedTbl")).toInt(), bills);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT Srno) FROM LedTbl")).toInt(), bills);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT Billno FROM LedTbl GROUP BY Billno "
                                 "HAVING COUNT(DISTINCT VNO) = 1 AND COUNT(DISTINCT Srno) = 1) x"))
            .toInt(),
        bills);
    // At the start no SALE account exists, so several workers may find it missing at the same
    // moment. One of them must make it and the others must use it.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head WHERE Acno = 'SALE'")).toInt(),
              1);
}

TEST_F(LedgerPosting, GoodsTakeTheLinesTaxableValueAndRoundingGoesToTheRoundOff) {
    // A bill (S) or return (X) of series "S" whose lines hold 549.00 taxable
    // (and 0.00 of another line), its halves 13.73 each as stored.
    const struct {
        const char* what;
        const char* status;
        QVariantMap header;
        double linesTaxable;
        QStringList expected;
    } cases[] = {
        {"the halves a paisa above the bill",
         "S",
         {{"Bamt", 576.45}, {"CASHAMT", 576.45}},
         549,
         L({"CSALE D 576.45", "SALE C 549.00", "SGSTS C 13.73", "CGSTS C 13.73", "ROFS D 0.01",
            "CSALE C 576.45", "CASH D 576.45"})},
        {"the rupee rounding joined by it",
         "S",
         {{"Bamt", 577}, {"RoundOff", "0.55"}},
         549,
         L({"CSALE D 577.00", "SALE C 549.00", "SGSTS C 13.73", "CGSTS C 13.73", "ROFS C 0.54"})},
        {"figures a rupee or more apart",
         "S",
         {{"Bamt", 576.45}},
         500,
         L({"CSALE D 576.45", "SALE C 548.99", "SGSTS C 13.73", "CGSTS C 13.73"})},
        {"a return",
         "X",
         {{"Bamt", 576.45}, {"Pamt_type", "Credit"}},
         549,
         L({"SGSTS D 13.73", "CGSTS D 13.73", "C1 C 576.45", "SALE D 549.00", "ROFS C 0.01"})},
    };
    // Lines and tax give 549 + 13.73 + 13.73 = 576.46 against a bill of 576.45, so 0.01 is debited
    // to ROFS. With the bill at 577 the stored round-off of 0.55 becomes 0.54. With 500 on the
    // lines the gap is 48.99, too much for rounding, and SALE takes 576.45 - 27.46 = 548.99. A
    // return reverses the sides.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Chooses between the two kinds of document for the rest of the pass: header table,
        // number, party and line kind, S for a bill and L for a return. Within the loop the name
        // hides the fixture's sale().
        const bool sale = QLatin1String(c.status) == kSaleStatus;
        const QString number = sale ? QStringLiteral("S000000001") : QStringLiteral("R0001");
        db.exec(QStringLiteral("DELETE FROM Sale"));
        db.exec(QStringLiteral("DELETE FROM SalR"));
        db.exec(QStringLiteral("DELETE FROM Sld"));
        QVariantMap h = c.header;
        h.insert(QStringLiteral("Billno"), number);
        h.insert(QStringLiteral("SR"), QStringLiteral("S"));
        h.insert(QStringLiteral("Vdate"), QStringLiteral("2026-04-05"));
        h.insert(QStringLiteral("Acno"), sale ? QStringLiteral("CSALE") : QStringLiteral("C1"));
        h.insert(QStringLiteral("SGSTAMT"), 13.73);
        h.insert(QStringLiteral("CGSTAMT"), 13.73);
        insert(sale ? "Sale" : "SalR", h);
        // The second line holds 0.00, as a line without a taxable value does, and must not change
        // the sum or stop it from being used.
        for (double taxable : {c.linesTaxable, 0.0})
            db.exec(QStringLiteral("INSERT INTO Sld (Billno, SR, Rec_Type, COUNTERNO, TaxValue) "
                                   "VALUES (?, 'S', ?, 'B', ?)"),
                    {number, sale ? QStringLiteral("S") : QStringLiteral("L"), taxable});
        // A working line of the bill's number is none of its own.
        if (sale)
            db.exec(QStringLiteral("INSERT INTO Sld (Billno, SR, Rec_Type, COUNTERNO, TaxValue) "
                                   "VALUES (?, 'S', 'S', '1', 100)"),
                    {number});
        post(QLatin1String(c.status), number);
        EXPECT_EQ(rows(QLatin1String(c.status), number), c.expected);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT AcName FROM Head WHERE Acno = 'ROFS'")).toString(),
              "ROUNDOFF FOR SALE A/C");
}
