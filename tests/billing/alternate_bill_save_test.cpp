// The save and delete of an alternate bill: what each writes and, for every
// refusal and failure, that nothing was written.
#include "billing/alternate_bill_save.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "billing_fixture.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "fake_coupon_service.h"
#include "masters/account_heads.h"
#include "schema/schema_engine.h"

namespace {

struct AltSave : BillingFixture {
    Db main;
    Parameters params;
    std::unique_ptr<AlternateBillModel> a;
    AltSaveInput in;

    void SetUp() override {
        BillingFixture::SetUp();
        main = OpenScratchDatabase(inst, QStringLiteral("Main"), kMainConnName);
        gMainConn = main;
        schema::CreateMainTables(main);
        EnsureCounterSaleAccount(db);
        params.rowFound = true;
        tax("G0", 0);
        item("A1", "SHIRT", "G0", 100);
        item("B2", "CAP", "G0", 50);
        batch("A1", "B1", "L1", 20);
        batch("B2", "C1", "L2", 10);
        a = fresh(QStringLiteral("TILL-1"));
    }
    std::unique_ptr<AlternateBillModel> fresh(const QString& computer) {
        auto x = std::make_unique<AlternateBillModel>(db, computer);
        x->header.billNo = QStringLiteral("S000000042");
        x->header.dateText = QStringLiteral("13/12/2026");
        x->header.billingRate = QStringLiteral("SRate");
        return x;
    }
    static void addLine(AlternateBillModel& x, const QString& code, const QString& bhno,
                        const QString& qty, const QString& rate, const QString& taxCode = "G0") {
        x.line.icode = code;
        x.line.bhno = bhno;
        x.line.qty = qty;
        x.line.rate = rate;
        x.line.tax = taxCode;
        ASSERT_TRUE(x.add().written);
        x.calcBillTotals();
    }
    void twoLines(AlternateBillModel& x) {
        addLine(x, "A1", "B1", "2", "100");
        addLine(x, "B2", "C1", "1", "50");
    }
    SaveContext ctx() const {
        SaveContext c;
        c.mainDb = main;
        c.params = &params;
        c.userName = QStringLiteral("RAVI");
        c.now = QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5));
        return c;
    }
    QStringList snapshot() {
        QStringList out;
        for (const char* t : {"Sale", "Sld", "VOUCHERS", "QPN", "LedTbl", "Batch", "Product"})
            for (const QVariantList& r :
                 db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(t)))) {
                QStringList cells;
                for (const QVariant& v : r) cells << (v.isNull() ? "<null>" : v.toString());
                out << QLatin1String(t) + QStringLiteral(": ") + cells.join('|');
            }
        return out;
    }
    void balanced(const QString& bill) {
        const QList<QVariantList> r = db.rows(
            "SELECT COUNT(*), SUM(DrAmt), SUM(CrAmt) FROM LedTbl WHERE Billno = ? AND Sts = 'S'",
            {bill});
        ASSERT_GT(r[0][0].toInt(), 0);
        EXPECT_EQ(std::llround(NullVal(r[0][1]) * 100), std::llround(NullVal(r[0][2]) * 100));
    }
    void voucher(const QString& billNo, const QString& computer, double amt) {
        db.exec("INSERT INTO VOUCHERS (VOUCHERNAME, VOUCHERTYPE, VDATE, VOUCHERNO, BILLNO, "
                "VOUCHERAMT, TRID, ComputerName) VALUES ('Sodexo vouchers', 'Sodexo vouchers', "
                "'13/12/2026', 'V1', ?, ?, '', ?)",
                {billNo, amt, computer});
    }
};

TEST_F(AltSave, ANewBillWritesItsLinesHeaderLedgerStockAndLog) {
    twoLines(*a);
    a->header.returnMode = true;
    addLine(*a, "B2", "C1", "1", "50");  // a return line
    a->header.returnMode = false;
    a->calcReturnTotals();
    a->balanceCash();
    in.salesman = "SM1";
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
    const auto lines = db.rows(
        "SELECT Rec_type, Srno, ICode, STKOut, CounterNo, Sman, ComputerName FROM Sld ORDER BY "
        "Rec_type DESC, Srno");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0][0].toString() + lines[0][1].toString() + lines[0][2].toString(), "S1A1");
    EXPECT_EQ(lines[1][0].toString() + lines[1][1].toString() + lines[1][2].toString(), "S2B2");
    EXPECT_EQ(lines[2][0].toString() + lines[2][1].toString() + lines[2][2].toString(), "L1B2");
    EXPECT_DOUBLE_EQ(NullVal(lines[0][3]), 2);
    for (const auto& l : lines) {
        EXPECT_EQ(l[4].toString(), "B");
        EXPECT_EQ(l[5].toString(), "SM1");
    }
    EXPECT_DOUBLE_EQ(curQty("A1", "B1"), 18);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 10);  // one sold, one returned
    balanced("S000000042");
    const auto log = main.rows("SELECT Billno, Disc, Type, UserName, AcName FROM ViewLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][1].toString(), "Create");
    EXPECT_EQ(log[0][3].toString(), "RAVI");
    EXPECT_EQ(log[0][4].toString(), "COUNTER SALE");
    EXPECT_EQ(a->header.entryMode, "NEW");
}

// Exclusive and inclusive GST lines paid by cash and card.
TEST_F(AltSave, ABillWithGstLinesStoresItsTotalsAndLines) {
    tax("G18", 18);
    tax("I18", 18, true, 100.0 * 18 / 118);
    item("X1", "EXCL", "G18", 100);
    batch("X1", "B1", "LX", 50);
    item("I1", "INCL", "I18", 118);
    batch("I1", "B1", "LI", 50);
    addLine(*a, "X1", "B1", "2", "100", "G18");
    addLine(*a, "I1", "B1", "1", "118", "I18");
    a->header.cash = "300";
    a->header.card = "54";
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    const auto r = db.rows("SELECT Samt, TaxAmt, SGSTAMT, CGSTAMT, IDiscamt, Bamt, CASHAMT, "
                           "CARDAMT FROM Sale");
    ASSERT_EQ(r.size(), 1);
    const double want[] = {318, 54, 27, 27, 18, 354, 300, 54};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(NullVal(r[0][i]), want[i]) << i;
    const auto l = db.rows("SELECT Srno, STKOut, IRate, IDISC FROM Sld WHERE ICode = 'I1'");
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0][0].toInt(), 2);
    EXPECT_DOUBLE_EQ(NullVal(l[0][1]), 1);
    EXPECT_DOUBLE_EQ(NullVal(l[0][2]), 100);
    EXPECT_DOUBLE_EQ(NullVal(l[0][3]), 15.25);
    EXPECT_DOUBLE_EQ(curQty("X1", "B1"), 48);
    EXPECT_DOUBLE_EQ(curQty("I1", "B1"), 49);
    balanced("S000000042");
}

// The checks come before the transaction; a refused bill writes nothing.
TEST_F(AltSave, ChecksRefuseAndWriteNothingAmountsInPaise) {
    twoLines(*a);  // 250
    a->balanceCash();
    const QStringList before = snapshot();
    struct Case {
        const char* what;
        QString cash, card, acno;
        double cLimit;
        QString refusal;
    } cases[] = {
        {"short by a paisa", "200", "49.99", "CSALE", 0,
         "Please Check , Invalid Recived Amount !!"},
        {"unknown account", "250", "", "NOBODY", 0, "Invalid Customer !!"},
        {"over the credit", "250", "", "CSALE", 200,
         "Bill Can't Accept !! Your Credit Balance Only  Balance  : 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->header.cash = c.cash;
        a->header.card = c.card;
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
    a->header.cash = "231.70";
    a->header.card = "18.30";
    EXPECT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
}

TEST_F(AltSave, AVoucherAboveTheBillIsCappedAndPaysIt) {
    twoLines(*a);  // 250
    a->header.voucher = "400";
    a->header.cash = "0";
    in.voucherKind = VoucherKind::Sodexo;
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT VDISC FROM Sale")), 250);
    EXPECT_EQ(value("SELECT VOUCHERTYPE FROM Sale").toString(), "S");
}

// Credit is worked out at the save, the re-saved bill left out of the month.
TEST_F(AltSave, CreditIsCountedAtTheSaveWithoutTheBillReSaved) {
    addLine(*a, "A1", "B1", "8", "100");  // 800
    a->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    db.exec("INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt) VALUES ('S000000001', 'S', ?, "
            "'CSALE', 3200)",
            {SqlDateParam(QDate(2026, 12, 2))});
    // A new bill of 1500 against the 1000 left; the account box never touched.
    auto x = fresh("TILL-1");
    x->header.billNo = "S000000043";
    x->settings.cLimit = 5000;
    addLine(*x, "A1", "B1", "15", "100");
    x->balanceCash();
    const AltSaveOutcome o = SaveAlternateBill(*x, in, ctx());
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(o.refusal ? o.refusal->text : QString(),
              "Bill Can't Accept !! Your Credit Balance Only  Balance  : 1000");
    EXPECT_EQ(o.focus, AltSaveFocus::Lines);
    // A new bill of 900 passes.
    x->sale.reset();
    addLine(*x, "A1", "B1", "9", "100");
    x->balanceCash();
    EXPECT_TRUE(SaveAlternateBill(*x, in, ctx()).saved);
    db.exec("DELETE FROM Sale WHERE Billno = 'S000000043'");
    // The 800 bill raised to 1500: only its rise counts.
    a->header.billNo = "S000000042";
    ASSERT_TRUE(ReadAlternateBill(*a));
    a->settings.cLimit = 5000;
    a->sale.reset();
    addLine(*a, "A1", "B1", "15", "100");
    a->balanceCash();
    const AltSaveOutcome r = SaveAlternateBill(*a, in, ctx());
    EXPECT_TRUE(r.saved) << (r.refusal ? r.refusal->text.toStdString() : "");
}

// Another workstation saved the shown number first: the next free number,
// this workstation's unsaved voucher moving with the bill.
TEST_F(AltSave, ATakenNumberMovesOnWithThisWorkstationsVoucher) {
    auto other = fresh("TILL-2");
    addLine(*other, "B2", "C1", "1", "50");
    other->balanceCash();
    voucher("S000000042", "TILL-1", 20);
    voucher("S000000042", "TILL-3", 30);  // another till's, unsaved: stays
    ASSERT_TRUE(SaveAlternateBill(*other, in, ctx()).saved);
    twoLines(*a);
    a->header.voucher = "20";
    a->balanceCash();
    const AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
    ASSERT_TRUE(o.saved);
    EXPECT_EQ(o.savedNo, "S000000043");
    EXPECT_TRUE(o.renumbered);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000042'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S000000043'"), 2);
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
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    const QString invTime = value("SELECT InvTime FROM Sale").toString();
    // Another screen's parked line under the same number stays.
    db.exec("INSERT INTO Sld (Billno, Sr, CounterNo, ICode, Bhno, Rec_type, Qnty) VALUES "
            "('S000000042', 'S', '2', 'A1', 'B1', 'S', 1)");
    a->header.entryMode = "EDIT";
    a->sale.reset();
    addLine(*a, "A1", "B1", "5", "100");
    a->balanceCash();
    SaveContext later = ctx();
    later.now = later.now.addSecs(3600);
    const AltSaveOutcome o = SaveAlternateBill(*a, in, later);
    ASSERT_TRUE(o.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
    EXPECT_EQ(o.action, "Modify");
    EXPECT_DOUBLE_EQ(o.dayTotalAdd, 250);  // 500 - 250
    EXPECT_EQ(value("SELECT InvTime FROM Sale").toString(), invTime);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE CounterNo = 'B'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE CounterNo = '2'"), 1);
    EXPECT_DOUBLE_EQ(curQty("B2", "C1"), 10) << "the dropped line's batch is recomputed";
    balanced("S000000042");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'S000000042' AND DrAmt = 250"), 0)
        << "the old posting is gone";
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT Bamt FROM Sale")), 500);
    EXPECT_EQ(main.scalar("SELECT COUNT(*) FROM ViewLog").toInt(), 2);
    const auto log = main.rows("SELECT Disc, AcName FROM ViewLog WHERE Disc = 'Modify'");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0][1].isNull()) << "the short form has nine columns";
}

TEST_F(AltSave, AFailedPostingLeavesEverythingAsItWas) {
    twoLines(*a);
    voucher("S000000042", "TILL-1", 10);
    a->header.voucher = "10";
    a->balanceCash();
    const QStringList before = snapshot();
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
    EXPECT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
}

TEST_F(AltSave, DeleteRemovesTheWholeBillInOneGo) {
    twoLines(*a);
    a->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    db.exec("INSERT INTO QPN (BILLNO, ENCODE, DAMT) VALUES ('S000000042', 'X', 5), "
            "('S000000042', 'Y', 6)");
    voucher("S000000042", "", 10);
    voucher("S000000042", "TILL-3", 30);  // another till's unsaved voucher stays
    a->header.entryMode = "EDIT";
    // A failure half-way leaves the whole bill.
    {
        const QStringList before = snapshot();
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
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'S000000042'"), 0);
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

TEST_F(AltSave, AllowModifyRefusesReSaveAndDelete) {
    twoLines(*a);
    a->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    a->header.entryMode = "EDIT";
    a->settings.allowModify = 1;
    const QStringList before = snapshot();
    const AltSaveOutcome s = SaveAlternateBill(*a, in, ctx());
    EXPECT_FALSE(s.saved);
    EXPECT_TRUE(s.refusal);
    const DeleteOutcome d = DeleteAlternateBill(*a, ctx());
    EXPECT_FALSE(d.deleted);
    EXPECT_TRUE(d.refusal);
    a->header.entryMode = "NEW";  // the number typed, not loaded
    EXPECT_TRUE(DeleteAlternateBill(*a, ctx()).refusal);
    EXPECT_EQ(snapshot(), before);
}

// A new wallet bill: "success" after the checks, then its voucher and
// coupon rows in the bill's transaction; "cancel" when that fails.
TEST_F(AltSave, AWalletBillIsConfirmedAfterTheChecksAndCancelledOnFailure) {
    FakeCouponService svc;
    twoLines(*a);  // 250
    a->coupons = {{"SHIRT", 30}, {"CAP", 15.5}, {"NONE", 0}};
    a->header.voucher = "45.5";
    a->balanceCash();
    in.voucherKind = VoucherKind::Quopn;
    in.wallet = true;
    in.coupons = &svc;
    in.techTrId = "TX00000001";
    in.techDiscount = "45.5";
    const QStringList before = snapshot();

    // A tender refusal posts nothing.
    a->header.cash = "1";
    EXPECT_FALSE(SaveAlternateBill(*a, in, ctx()).saved);
    EXPECT_TRUE(svc.posts.isEmpty());
    a->balanceCash();

    // A refused confirmation shows the reply and writes nothing.
    svc.confirm = false;
    AltSaveOutcome o = SaveAlternateBill(*a, in, ctx());
    EXPECT_FALSE(o.saved);
    ASSERT_TRUE(o.refusal);
    EXPECT_TRUE(o.refusal->text.contains("{\"status\":\"0\"}"));
    EXPECT_EQ(snapshot(), before);

    // A failure after the confirmation gives the coupons back.
    svc.confirm = true;
    svc.posts.clear();
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains("INSERT INTO LedTbl", Qt::CaseInsensitive))
            throw DbError(QStringLiteral("forced failure"));
    });
    o = SaveAlternateBill(*a, in, ctx());
    Db::setStatementObserver(nullptr);
    EXPECT_FALSE(o.saved);
    EXPECT_TRUE(o.couponCancelled);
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
    EXPECT_EQ(v[0][0].toString() + v[0][1].toString() + v[0][2].toString(),
              "QuopnQuopnTX00000001");
    EXPECT_DOUBLE_EQ(NullVal(v[0][3]), 45.5);
    EXPECT_EQ(v[0][4].toString(), "00000042");
    EXPECT_EQ(count("SELECT COUNT(*) FROM QPN WHERE BILLNO = 'S000000042'"), 2);
    EXPECT_EQ(value("SELECT TECHID FROM Sale").toString(), "TX00000001");
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT TECHDISC FROM Sale")), 45.5);
    EXPECT_EQ(value("SELECT VOUCHERTYPE FROM Sale").toString(), "Q");

    // A loaded bill posts nothing and leaves its coupon rows as they are.
    svc.posts.clear();
    a->header.entryMode = "EDIT";
    a->balanceCash();
    EXPECT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    EXPECT_TRUE(svc.posts.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM QPN"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS"), 1);
}

// Points by the one points rule: the voucher is redeemed with "My Quopns"
// only, and never beyond the balance without this bill.
TEST_F(AltSave, PointsEarnedAndRedeemed) {
    struct Case {
        const char* what;
        double onSale, balance;
        bool myQuopns;
        bool saved;
        int cr, dr;
    } cases[] = {
        {"no programme picked", 100, 0, false, true, 12, 0},
        {"my quopns within the balance", 100, 45, true, true, 12, 30},
        {"my quopns beyond the balance", 100, 20, true, false, 0, 0},
        {"a programme without an amount", 0, 0, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM Loyalty");
        db.exec("DELETE FROM CUSTOMER");
        db.exec("INSERT INTO Loyalty (LOYALTYNAME, LOYALTYONSALE, EARNPOINT, ISDEFAULT, ISACTIVE) "
                "VALUES ('P', ?, 1, 1, 1)",
                {c.onSale});
        db.exec("INSERT INTO CUSTOMER (MOBILE, OPPOINT) VALUES ('9876543210', ?)", {c.balance});
        auto x = fresh("TILL-1");
        x->header.billNo = QStringLiteral("S%1").arg(count("SELECT COUNT(*) FROM Sale") + 1, 9,
                                                     10, QChar('0'));
        addLine(*x, "A1", "B1", "1", "1299.50");
        x->header.mobile = "9876543210";
        if (c.myQuopns) x->header.voucher = "30";
        x->balanceCash();
        in.voucherKind = c.myQuopns ? VoucherKind::MyQuopns : VoucherKind::Non;
        const AltSaveOutcome o = SaveAlternateBill(*x, in, ctx());
        EXPECT_EQ(o.saved, c.saved) << (o.refusal ? o.refusal->text.toStdString() : "");
        if (!o.saved) continue;
        const auto r = db.rows("SELECT POINTCR, POINTDR, LoyaltyID FROM Sale WHERE Billno = ?",
                               {o.savedNo});
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(int(NullVal(r[0][0])), c.cr);
        EXPECT_EQ(int(NullVal(r[0][1])), c.dr);
        EXPECT_EQ(int(NullVal(r[0][2])), 0);
    }
}

// Loading a saved bill: its own "B" lines only, Null columns emptied.
TEST_F(AltSave, LoadingABillTakesItsRowAndOwnLinesOnly) {
    twoLines(*a);
    a->customer.email = "a@b.in";
    a->customer.name = "ASHA";
    in.salesman = "SM1";
    a->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*a, in, ctx()).saved);
    auto other = fresh("TILL-1");
    other->header.billNo = "S000000043";
    addLine(*other, "B2", "C1", "1", "50");
    other->balanceCash();
    ASSERT_TRUE(SaveAlternateBill(*other, in, ctx()).saved);
    db.exec("UPDATE Sale SET Email = NULL, CustName = NULL WHERE Billno = 'S000000043'");
    // A parked line of another screen under a number without a Sale row.
    db.exec("INSERT INTO Sld (Billno, Sr, CounterNo, ICode, Bhno, Rec_type, Qnty) VALUES "
            "('S000000044', 'S', '2', 'A1', 'B1', 'S', 1)");

    auto x = fresh("TILL-1");
    const auto first = ReadAlternateBill(*x);
    ASSERT_TRUE(first);
    EXPECT_EQ(x->header.entryMode, "EDIT");
    EXPECT_EQ(x->header.counter, "B");
    EXPECT_EQ(x->sale.lineCount(), 2);
    EXPECT_EQ(x->customer.email, "a@b.in");
    EXPECT_EQ(first->input.salesman, "SM1");
    EXPECT_DOUBLE_EQ(first->billAmt, 250);
    x->header.billNo = "S000000043";
    ASSERT_TRUE(ReadAlternateBill(*x));
    EXPECT_EQ(x->sale.lineCount(), 1);
    EXPECT_EQ(x->customer.email, "") << "a Null column empties the box";
    EXPECT_EQ(x->customer.name, "");
    x->header.billNo = "S000000044";
    EXPECT_FALSE(ReadAlternateBill(*x));
    EXPECT_EQ(x->sale.lineCount(), 0);
}

// Workstations saving at once, each showing the same number with a paper
// voucher typed under it: every bill its own number, lines and voucher.
TEST_F(AltSave, WorkstationsSavingAtOnceKeepTheirLinesAndVouchers) {
    const bool pg = TestEngine() == Engine::PostgreSQL;
    const int workers = pg ? 8 : 4, bills = 25;
    batch("A1", "COMMON", "", 100000);
    batch("B2", "COMMON", "", 100000);
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Bill"));
    std::atomic<int> failures{0};
    std::mutex mu;
    QStringList errors;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            const QString cn = QStringLiteral("alt_worker_%1").arg(w);
            try {
                Db c = OpenDatabase(s, name, cn);
                const QString computer = QStringLiteral("W%1").arg(w);
                for (int b = 0; b < bills; ++b) {
                    AlternateBillModel x(c, computer);
                    x.header.billNo = "S000000001";
                    x.header.dateText = "13/12/2026";
                    x.header.billingRate = "SRate";
                    for (int l = 0; l < 2; ++l) {
                        x.line.icode = l == 0 ? "A1" : "B2";
                        x.line.bhno = "COMMON";
                        x.line.qty = QString::number(l + 1);
                        x.line.rate = QString::number(100 + l);
                        x.line.tax = "G0";
                        if (!x.add().written) throw AppError("line refused");
                    }
                    x.calcBillTotals();
                    c.exec("INSERT INTO VOUCHERS (VOUCHERNAME, BILLNO, VOUCHERAMT, "
                           "ComputerName) VALUES ('Sodexo vouchers', 'S000000001', ?, ?)",
                           {w + 1, computer});
                    x.header.voucher = QString::number(w + 1);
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
                c.close();
            } catch (const std::exception& e) {
                ++failures;
                std::lock_guard<std::mutex> l(mu);
                errors << QString::fromUtf8(e.what());
            }
            QSqlDatabase::removeDatabase(cn);
        });
    }
    for (auto& t : threads) t.join();
    ASSERT_EQ(failures.load(), 0) << errors.join('\n').toStdString();
    const int total = workers * bills;
    EXPECT_EQ(count("SELECT COUNT(DISTINCT Billno) FROM Sale"), total);
    EXPECT_EQ(value("SELECT MAX(Billno) FROM Sale").toString(),
              QStringLiteral("S%1").arg(total, 9, 10, QLatin1Char('0')));
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM Sld GROUP BY Billno HAVING "
                    "COUNT(*) = 2 AND COUNT(DISTINCT ComputerName) = 1) x"),
              total);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VOUCHERS"), total);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale s JOIN VOUCHERS v ON v.BILLNO = s.Billno WHERE "
                    "v.VOUCHERAMT = s.VDISC AND v.ComputerName IS NULL"),
              total);
    EXPECT_DOUBLE_EQ(curQty("A1", "COMMON"), 100000 - total);
    EXPECT_DOUBLE_EQ(curQty("B2", "COMMON"), 100000 - 2 * total);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT Billno FROM LedTbl WHERE Sts = 'S' GROUP BY "
                    "Billno HAVING ABS(SUM(DrAmt) - SUM(CrAmt)) < 0.005) x"),
              total);
}

}  // namespace
