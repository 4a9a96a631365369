// The alternate billing screen's payment panel: account, shop customer,
// credit, tender, credit notes, paper vouchers and loyalty offers.
#include "billing/alternate_payment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

#include "billing_fixture.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "schema/schema_engine.h"

namespace {

// Runs the payment side of an alternate bill against a test database and checks both the figures
// the model shows and the rows left in the tables. The fixture gives each test a fresh model for
// workstation TILL-1, on bill S000000042 dated 13/12/2026, and its helpers insert accounts, sales,
// offers and a one-line bill. Tests fill the model's header or customer boxes, call the step the
// screen would call, then read captions, amounts or rows back. The model's steps build on one
// another: lines must be added before tender, and discounts or credit notes recompute the bill
// amount. Free functions for lists, vouchers and customers are called directly with the same
// database.
struct AltPay : BillingFixture {
    Db main;
    std::unique_ptr<AlternateBillModel> a;

    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
        a = std::make_unique<AlternateBillModel>(db, QStringLiteral("TILL-1"));
        a->header.billNo = QStringLiteral("S000000042");
        a->header.dateText = QStringLiteral("13/12/2026");
        a->header.billingRate = QStringLiteral("SRate");
        // A zero-rate tax keeps the bill amount equal to the line amount, so the expected sums
        // below need no tax in them.
        tax("G0", 0);
    }
    void head(const QString& acno, const QString& name, const QString& mno = {},
              const QString& add1 = {}) {
        db.exec(QStringLiteral("INSERT INTO Head (Acno, AcName, MNO, Add1) VALUES (?, ?, ?, ?)"),
                {acno, name, mno, add1});
    }
    // Names, values and marks grow in step, so every placeholder meets its own value whatever
    // order the map yields. The keys go into the statement as written and must therefore be real
    // Sale columns; the values are bound.
    void sale(const QString& billno, const QDate& d, const QVariantMap& cols) {
        QStringList names{"Billno", "SR", "Vdate"};
        QVariantList vals{billno, "S", SqlDateParam(d)};
        QStringList marks{"?", "?", "?"};
        for (auto it = cols.begin(); it != cols.end(); ++it) {
            names << it.key();
            vals << it.value();
            marks << "?";
        }
        db.exec("INSERT INTO Sale (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")",
                vals);
    }
    // The offer's name comes from its threshold, so 100 gives "P100", which a test can look for
    // without keeping an id.
    void loyalty(double onSale, int active, int isDefault = 0) {
        db.exec(
            "INSERT INTO Loyalty (LOYALTYNAME, LOYALTYOFFER, LOYALTYONSALE, EARNPOINT, "
            "ISDEFAULT, ISACTIVE) VALUES (?, ?, ?, 1, ?, ?)",
            {QStringLiteral("P%1").arg(onSale), "OFFER", onSale, isDefault, active});
    }
    // A bill of one line of the amount.
    void bill(double amount) {
        // The item and its batch go in first because the line refers to both by code. One piece at
        // the amount, with tax G0, makes the bill come to exactly that amount.
        item("A1", "SHIRT", "G0", amount);
        batch("A1", "B1", "L1", 50);
        a->line.icode = "A1";
        a->line.bhno = "B1";
        a->line.qty = 1;
        a->line.rate = amount;
        a->line.tax = "G0";
        a->add();
        a->calcBillTotals();
    }
    int voucherRows() { return db.scalar("SELECT COUNT(*) FROM VOUCHERS").toInt(); }
};

// The month is taken from the bill's own date, December 2026. X1 and X2 count, 4000 + 3000 = 7000,
// with X2 on the month's last day; X3 is a day too early and X4 belongs to another account. The
// limit of 10000 leaves 3000.
TEST_F(AltPay, CreditSummaryCountsTheBillMonthOnly) {
    a->settings.cLimit = 10000;
    a->header.acNo = "P1";
    sale("X1", QDate(2026, 12, 2), {{"Acno", "P1"}, {"Bamt", 4000}});
    sale("X2", QDate(2026, 12, 31), {{"Acno", "P1"}, {"Bamt", 3000}});
    sale("X3", QDate(2026, 11, 30), {{"Acno", "P1"}, {"Bamt", 5000}});
    sale("X4", QDate(2026, 12, 5), {{"Acno", "P2"}, {"Bamt", 800}});
    a->showCreditSummary();
    EXPECT_EQ(a->credit.limitCaption(), "C.Limit : 10000");
    EXPECT_EQ(a->credit.totalCaption(), "Purchase : 7000");
    EXPECT_EQ(a->credit.balanceCaption(), "Balance  : 3000");
    EXPECT_DOUBLE_EQ(a->creditBalance, 3000);
}

// Each of the three hits matches "ra" through a different column: A1 by name, A2 by address, A3 by
// mobile. A4 has RA inside its name and at the end of its address, which is not a prefix, so it
// stays out. The list comes back in name order and ignores case.
TEST_F(AltPay, AccountListByNameMobileOrAddressPrefix) {
    head("A3", "ZED STORES", "RA99", "");
    head("A1", "RAMAN", "", "");
    head("A2", "BETA", "", "RAJ NAGAR");
    head("A4", "ARAVIND", "9900", "MG RA");
    head("A5", "50% OFF", "", "");
    head("A6", "O'NEIL", "", "");
    head("A7", "50X OFF", "", "");
    QStringList names;
    for (const QStringList& r : FillAccountList(db, "ra")) names << r[1];
    EXPECT_EQ(names, QStringList({"BETA", "RAMAN", "ZED STORES"}));
    // The percent sign must be matched as a plain character. As a wildcard it would let "50X OFF"
    // in as well.
    const QList<QStringList> pct = FillAccountList(db, "50%");
    ASSERT_EQ(pct.size(), 1);
    EXPECT_EQ(pct[0][1], "50% OFF");
    // An apostrophe in the search text has to reach the query as data, not end a string in it.
    const QList<QStringList> apo = FillAccountList(db, "O'N");
    ASSERT_EQ(apo.size(), 1);
    EXPECT_EQ(apo[0][0], "A6");
    // Blank text is no filter: all seven accounts come back.
    EXPECT_EQ(FillAccountList(db, "  ").size(), 7);
    EXPECT_EQ(AltAccountListHeadings().size(), 6);
}

TEST_F(AltPay, ShopCustomerLoadAndSave) {
    bill(1000);
    db.exec(
        "INSERT INTO CUSTOMER (MOBILE, EMAIL, CNAME, AREA, DISC, OPPOINT, FMPER1) VALUES "
        "('9876543210', NULL, 'ASHA', 'MG Road', 5, 100, '9000000001')");
    sale("X1", QDate(2026, 12, 1), {{"Mobile", "9876543210"}, {"POINTCR", 30}, {"POINTDR", 10}});

    a->customer.mobile = "9876543210";
    a->loadShopCustomer();
    // Opening points plus credits less debits from the sales: 100 + 30 - 10 = 120.
    EXPECT_EQ(a->pointsCaption, "Point: 120");
    // The row's email is NULL and must show as an empty box.
    EXPECT_EQ(a->customer.email, "");
    EXPECT_EQ(a->customer.name, "ASHA");
    EXPECT_EQ(a->customer.area, "MG Road");
    EXPECT_DOUBLE_EQ(a->header.discRate, 5);
    // 5 % off 1000 leaves 950, with no separate call to total the bill.
    EXPECT_EQ(a->header.billAmt, "950");  // recomputed with the customer's discount
    ASSERT_TRUE(ReadShopCustomer(db, "+91 98765 43210"));  // the key the upsert stores

    // A mobile without a row does not keep the previous customer's boxes.
    a->customer.mobile = "9123456780";
    a->loadShopCustomer();
    EXPECT_EQ(a->customer.area, "");
    EXPECT_EQ(a->customer.fmobile1, "");
    EXPECT_DOUBLE_EQ(a->customer.disc, 0);
    EXPECT_EQ(a->customer.mobile, "9123456780");

    ShopCustomer c;
    // Nine digits, one short, so the save is refused and the table keeps just the row inserted
    // above.
    c.mobile = "912345678";
    const AltMessage bad = SaveShopCustomer(db, c);
    EXPECT_EQ(bad.text, "Invalid Mobile No ");
    EXPECT_EQ(bad.icon, AltMessage::Critical);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CUSTOMER").toInt(), 1);

    c.mobile = "9123456780";
    c.name = "RAVI";
    c.area = "Park St";
    c.disc = 2.5;
    c.opPoint = 10;
    c.regType = "Consumer";
    EXPECT_EQ(SaveShopCustomer(db, c).text, "your record updated !!");
    // The dates are put straight into the table because this test never sets them on the customer.
    // The second save must change the name and leave both dates as they are.
    db.exec(
        "UPDATE CUSTOMER SET DOB = '01/01/1990', DOA = '02/02/2012' WHERE MOBILE = "
        "'9123456780'");
    c.name = "RAVI K";
    EXPECT_EQ(SaveShopCustomer(db, c).text, "your record updated !!");
    const QList<QVariantList> r = db.rows(
        "SELECT CNAME, AREA, DISC, OPPOINT, REGISTATIONTYPE, DOB, DOA FROM CUSTOMER "
        "WHERE MOBILE = '9123456780'");
    // The same mobile saved twice is still one row: the second save updates it.
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0][0].toString(), "RAVI K");
    EXPECT_EQ(r[0][1].toString(), "Park St");
    EXPECT_DOUBLE_EQ(r[0][2].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(r[0][3].toDouble(), 10);
    EXPECT_EQ(r[0][4].toString(), "Consumer");
    EXPECT_EQ(r[0][5].toString(), "01/01/1990");
    EXPECT_EQ(r[0][6].toString(), "02/02/2012");
}

// The shop customer's GSTIN on "Update" is held to the bill's party's state,
// else the shop's: refused, nothing written, until it is right for it.
TEST_F(AltPay, TheShopCustomersGstinIsHeldToTheBillsPartysState) {
    // The shop's number is a global that outlives the test, so it is kept here and put back at the
    // end. The checks in between are EXPECTs, which carry on after a failure and so still reach
    // the restore.
    const QString shopWas = gCompanyVatNo;
    gCompanyVatNo = QStringLiteral("29AAGCB7383J1Z4");
    // The party's state is held in Head's Fax column, as code and name.
    db.exec("INSERT INTO Head (Acno, AcName, CType, Fax) VALUES ('MUM1', 'SHAH AND SONS', "
            "'Out of State', '27-Maharashtra')");
    ShopCustomer c;
    c.mobile = "9123456780";
    c.name = "RAVI";
    c.gstNo = "27AAPFU0939F1ZV";
    // An empty account number means no party, so the shop's state applies. The shop's number
    // starts with 29 and the customer's with 27, hence the refusal; with MUM1 as the party the
    // same customer is accepted.
    const AltMessage refused = SaveShopCustomer(db, c, QString());
    EXPECT_EQ(refused.text,
              "GSTIN 27AAPFU0939F1ZV is of 27-Maharashtra, but the state chosen is 29-Karnataka "
              "!!");
    EXPECT_EQ(refused.icon, AltMessage::Critical);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM CUSTOMER").toInt(), 0);
    EXPECT_EQ(SaveShopCustomer(db, c, QStringLiteral("MUM1")).text, "your record updated !!");
    EXPECT_EQ(db.scalar("SELECT GSTNO FROM CUSTOMER WHERE MOBILE = '9123456780'").toString(),
              "27AAPFU0939F1ZV");
    gCompanyVatNo = shopWas;
}

TEST_F(AltPay, CustomerSearchByMobileOrEmailPrefix) {
    db.exec(
        "INSERT INTO CUSTOMER (MOBILE, EMAIL, CNAME) VALUES ('9876543210', 'a@x.in', 'A'), "
        "('9811111111', 'b%@x.in', 'B'), ('8800000000', 'a2@x.in', 'C')");
    // The last argument picks the column searched: false for mobile, true for email.
    EXPECT_EQ(FillCustomerSearchList(db, "98", false).size(), 2);
    EXPECT_EQ(FillCustomerSearchList(db, "a", true).size(), 2);
    const QList<QStringList> pct = FillCustomerSearchList(db, "b%", true);
    ASSERT_EQ(pct.size(), 1);
    EXPECT_EQ(pct[0], QStringList({"9811111111", "B", "b%@x.in", ""}));
    // A lone quote finds nothing, and must not break the statement.
    EXPECT_TRUE(FillCustomerSearchList(db, "'", false).isEmpty());
}

TEST_F(AltPay, SalesHistoryOfThePeriod) {
    const QString m = "9876543210";
    sale("S1", QDate(2026, 12, 5),
         {{"Mobile", m}, {"Bamt", 1000}, {"CASHAMT", 600}, {"CARDAMT", 400}});
    sale("S2", QDate(2026, 12, 6),
         {{"Mobile", m}, {"Bamt", 500}, {"CREDTAMT", 500}, {"DRAMT", 200}});
    sale("S0", QDate(2026, 3, 31), {{"Mobile", m}, {"Bamt", 300}, {"CREDTAMT", 300}});
    // With the year starting on 1 April, S0 of 31 March falls before the period. It gets no row,
    // yet its credit still counts in the outstanding amount below.
    gFinYearFrom = QDate(2026, 4, 1);
    // Tender refuses a bill without lines, so a blank row with just an item code stands in for
    // one.
    a->sale.rows.prepend(QStringList(kAltColumns));
    a->sale.rows[0][ColICode] = "A1";
    ASSERT_TRUE(a->tender(QDate(2026, 12, 13)));
    a->customer.mobile = m;
    a->loadShopCustomer();
    // Two bills of the period and the total row, which comes last.
    ASSERT_EQ(a->history.rows.size(), 3);
    EXPECT_EQ(a->history.rows[0].cells[2], "05-Dec-2026");
    const QStringList total = a->history.rows[2].cells;
    EXPECT_EQ(total[4], "Total");
    EXPECT_EQ(total.mid(5, 6),
              QStringList({"1500.00", "600.00", "400.00", "0.00", "500.00", "0.00"}));
    // Credit of 500 from S2 and 300 from the earlier S0, less the 200 in DRAMT, leaves 600.
    EXPECT_DOUBLE_EQ(a->history.outstanding, 600);
    gFinYearFrom = QDate();
}

TEST_F(AltPay, PaymentTable) {
    // Tender needs a line; a new bill takes the whole amount in cash, a loaded one keeps its split.
    EXPECT_FALSE(a->tender(QDate(2026, 12, 13)));
    bill(1850);
    // Cash is cleared so that the 1850 found afterwards can have come from tender alone.
    a->header.cash = 0;
    ASSERT_TRUE(a->tender(QDate(2026, 12, 13)));
    EXPECT_DOUBLE_EQ(a->header.cash, 1850);
    a->header.entryMode = "EDIT";
    a->header.cash = 1000;
    ASSERT_TRUE(a->tender(QDate(2026, 12, 13)));
    EXPECT_DOUBLE_EQ(a->header.cash, 1000);

    // The refund is worked from the bill amount, 2000 - 1850 = 150, not from the 1000 now in the
    // cash box.
    a->header.received = 2000;
    a->leaveReceived();
    EXPECT_EQ(a->header.refund, "150");

    // Cash is whatever the other tenders leave: 1250 - 500 - 250 = 500, and a voucher of 100.50
    // brings it down to 399.50.
    a->header.billAmt = "1250";
    a->header.card = 500;
    a->header.credit = 250;
    a->balanceCash();
    EXPECT_DOUBLE_EQ(a->header.cash, 500);
    a->header.voucher = 100.5;
    a->balanceCash();
    EXPECT_DOUBLE_EQ(a->header.cash, 399.5);
}

// 50 on 400 is 12.5 %. The totals are then worked again from that rate, which must give back the
// same 50 and a bill of 350.
TEST_F(AltPay, DiscountRupeesToRate) {
    bill(400);
    a->header.discRs = 50;
    a->discountRsToRate();
    EXPECT_DOUBLE_EQ(a->header.discRate, 12.5);
    EXPECT_EQ(a->header.discAmt, "50");
    EXPECT_EQ(a->header.billAmt, "350");
}

TEST_F(AltPay, CreditNotesWithABalanceLeft) {
    bill(1000);
    a->header.acNo = "P1";
    db.exec(
        "INSERT INTO SalR (Billno, SR, BAMT, Pamt_type, Acno) VALUES ('R1', 'R', 500, "
        "'CREDIT', 'P1'), ('R2', 'R', 300, 'Credit', 'P1'), ('R3', 'R', 400, 'Cash', 'P1')");
    sale("U1", QDate(2026, 12, 1), {{"DRCRNO", "R1"}, {"DrCr", 300}});
    sale("U2", QDate(2026, 12, 1), {{"DRCRNO", "R2"}, {"DrCr", 300}});
    // R1 has 500 - 300 = 200 left. R2 is used up by U2, and R3 was paid back in cash, so neither
    // is offered.
    const QList<CreditNote> notes = a->tickCreditNote(true);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].number, "R1");
    EXPECT_DOUBLE_EQ(notes[0].balance, 200);
    // The note's remaining balance is taken off the bill, not its original 500: 1000 - 200 = 800.
    a->chooseCreditNote("R1");
    EXPECT_DOUBLE_EQ(a->header.returnAmt, 200);
    EXPECT_EQ(a->header.billAmt, "800");
    // Unticking returns no notes and must undo the choice in full: return amount, note number and
    // bill amount.
    EXPECT_TRUE(a->tickCreditNote(false).isEmpty());
    EXPECT_DOUBLE_EQ(a->header.returnAmt, 0);
    EXPECT_EQ(a->header.creditNote, "");
    EXPECT_EQ(a->header.billAmt, "1000");
}

TEST_F(AltPay, PaperVoucherRefusalsAndRows) {
    VoucherEntry e;
    e.billNo = "S000000042";
    e.dateText = "13/12/2026";
    db.exec(
        "INSERT INTO VOUCHERS (VOUCHERNO, BILLNO, VOUCHERAMT) VALUES ('OLD-1', 'S000000007', "
        "50)");
    struct Case {
        double bill;
        QString code;
        std::optional<double> amount;  // nothing: the amount box is empty
        QString message;
    };
    // Each case spoils one input and keeps the others good, so the message shows which check
    // answered. "old-1" is refused although OLD-1 is in capitals and on another bill, so a voucher
    // number is unique across bills and regardless of case.
    for (const Case& c : {Case{0, "V1", 250, "iNVALID aMOUNT !!"},
                          Case{900, " ", 250, "iNVALID vOUCHER !!  allredy exist"},
                          Case{900, "old-1", 250, "iNVALID Or eXIST vOUCHER !! "},
                          Case{900, "V1", std::nullopt, "iNVALID vOUCHER aMOUNT !!"},
                          Case{900, "V1", 1e13, "Voucher Amount is too large !!"},
                          Case{900, "V1", std::numeric_limits<double>::quiet_NaN(),
                               "Voucher Amount is not a number !!"}}) {
        e.billAmt = c.bill;
        e.code = c.code;
        e.amount = c.amount;
        const std::optional<AltMessage> m = TakePaperVoucher(db, "TILL-1", e);
        ASSERT_TRUE(m) << c.message.toStdString();
        EXPECT_EQ(m->text, c.message);
        EXPECT_EQ(m->icon, AltMessage::Critical);
        EXPECT_TRUE(m->companyTitle);
        // A refusal writes nothing; the one row is OLD-1.
        EXPECT_EQ(voucherRows(), 1);
    }
    e.billAmt = 900;
    for (const auto& [code, amt] : {std::pair{"V-250", 250.0}, std::pair{"V-100", 100.0}}) {
        e.code = code;
        e.amount = amt;
        // An empty result means there is nothing to tell the user.
        EXPECT_FALSE(TakePaperVoucher(db, "TILL-1", e));
    }
    // Not stored unless "Sodexo vouchers" is the chosen kind.
    e.code = "V-9";
    // The result is empty here too although no row is written, so a caller can't read an empty
    // result as proof of storing. The three rows are OLD-1, V-250 and V-100.
    e.sodexoChosen = false;
    EXPECT_FALSE(TakePaperVoucher(db, "TILL-1", e));
    EXPECT_EQ(voucherRows(), 3);

    QList<PaperVoucher> rows = BillVouchers(db, "S000000042", "TILL-1");
    // OLD-1 belongs to another bill, leaving 250 + 100 = 350.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(VoucherTotal(rows), 350);
    const QList<QVariantList> stored = db.rows(
        "SELECT TRID, VDATE, VOUCHERNAME, VOUCHERTYPE FROM VOUCHERS WHERE VOUCHERNO = "
        "'V-250'");
    // TRID holds the last eight characters of S000000042.
    EXPECT_EQ(stored[0][0].toString(), "00000042");
    EXPECT_EQ(stored[0][1].toString(), "13/12/2026");
    EXPECT_EQ(stored[0][2].toString(), "Sodexo vouchers");
    EXPECT_EQ(stored[0][3].toString(), "Sodexo vouchers");

    EXPECT_EQ(VoucherKindLetter(VoucherKind::Sodexo), "S");
    EXPECT_EQ(VoucherKindLetter(VoucherKind::Quopn), "Q");
    EXPECT_EQ(VoucherKindLetter(VoucherKind::Non), "N");
    EXPECT_EQ(VoucherKindLetter(VoucherKind::MyQuopns), "M");
    // Letter and kind must convert both ways without loss.
    for (VoucherKind k :
         {VoucherKind::Sodexo, VoucherKind::Quopn, VoucherKind::Non, VoucherKind::MyQuopns})
        EXPECT_EQ(VoucherKindOfLetter(VoucherKindLetter(k)), k);
}

TEST_F(AltPay, AnotherWorkstationsUnsavedVouchersStayOut) {
    db.exec(
        "INSERT INTO VOUCHERS (VOUCHERNO, BILLNO, VOUCHERAMT, ComputerName) VALUES "
        "('T2-1', 'S000000042', 70, 'TILL-2')");
    EXPECT_TRUE(BillVouchers(db, "S000000042", "TILL-1").isEmpty());
    // The voucher on this number is TILL-2's, so it must not keep TILL-1's screen from closing.
    EXPECT_FALSE(a->closeRefusal());
    // Refresh landing on the number does not ask about the other till's voucher.
    db.exec("INSERT INTO Sale (Billno, SR) VALUES ('S000000041', 'S')");
    // Starts as true so that the false checked below has to come from refresh, which moves on from
    // S000000041 to 42.
    bool stored = true;
    a->refresh(main, "U", QDate(2026, 12, 13), &stored);
    EXPECT_EQ(a->header.billNo, "S000000042");
    EXPECT_FALSE(stored);

    // A saved bill's row (no workstation) counts; the delete leaves the other till's.
    db.exec(
        "INSERT INTO VOUCHERS (VOUCHERNO, BILLNO, VOUCHERAMT) VALUES ('SV-1', 'S000000042', "
        "30)");
    db.exec(
        "INSERT INTO VOUCHERS (VOUCHERNO, BILLNO, VOUCHERAMT, ComputerName) VALUES "
        "('T1-1', 'S000000042', 20, 'TILL-1')");
    a->header.billNo = "S000000042";
    const QList<PaperVoucher> mine = BillVouchers(db, "S000000042", "TILL-1");
    // The row without a workstation and TILL-1's own row count; TILL-2's does not.
    ASSERT_EQ(mine.size(), 2);
    EXPECT_EQ(mine[0].number, "SV-1");
    EXPECT_TRUE(a->closeRefusal());
    a->deleteVouchers();
    EXPECT_EQ(voucherRows(), 1);  // the other till's stays
    EXPECT_EQ(db.scalar("SELECT VOUCHERNO FROM VOUCHERS").toString(), "T2-1");
}

// Two tills race for one voucher number. Exactly one may store it, and the loser must get the
// ordinary duplicate message instead of a database error.
TEST_F(AltPay, TwoConnectionsTakeOneVoucherOnce) {
    const ServerSettings s = inst.settings();
    const QString name = inst.dbName(QStringLiteral("Bill"));
    std::atomic<int> ready{0};
    std::atomic<int> stored{0}, refused{0}, other{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&, w] {
            // Qt ties a connection to the thread that opened it, so each worker opens its own
            // under its own name.
            const QString cn = QStringLiteral("voucher_worker_%1").arg(w);
            {
                Db c = OpenDatabase(s, name, cn);
                VoucherEntry e;
                e.billAmt = 500;
                e.billNo = "S000000042";
                e.dateText = "13/12/2026";
                e.code = "SX-1";
                e.amount = 100;
                // Both workers wait here until the other has connected, so that the two attempts
                // fall as close together as possible.
                ++ready;
                while (ready < 2) std::this_thread::yield();
                // An exception escaping a thread's function would end the whole process, so it is
                // counted as an unexpected result instead.
                try {
                    const std::optional<AltMessage> m =
                        TakePaperVoucher(c, QStringLiteral("W%1").arg(w), e);
                    if (!m)
                        ++stored;
                    else if (m->text == "iNVALID Or eXIST vOUCHER !! ")
                        ++refused;
                    else
                        ++other;
                } catch (...) {
                    ++other;
                }
            }
            // The inner block has already destroyed the Db, as Qt wants no connection object in
            // use when its name is removed.
            QSqlDatabase::removeDatabase(cn);
        });
    // The counters are final only once both threads have been joined.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VOUCHERS WHERE VOUCHERNO = 'SX-1'").toInt(), 1);
}

TEST_F(AltPay, OffersInReachAndMyQuopns) {
    loyalty(200, 1);
    loyalty(500, 1);
    loyalty(1200, 1);
    loyalty(1300, 1);
    loyalty(800, 0);
    // This offer is inactive but marked as default, which is what lets it into the second kind of
    // list and not the first.
    loyalty(100, 0, 1);
    auto onSale = [](const QList<LoyaltyOffer>& l) {
        QStringList s;
        for (const LoyaltyOffer& o : l) s << o.onSale;
        return s;
    };
    // A bill of exactly 200 gets no offers, while one of 200.01 does. The 1300 offer is too far
    // off at 200.01 and appears at 1500; the inactive 800 never does.
    EXPECT_TRUE(OffersInReach(db, 200).isEmpty());
    EXPECT_EQ(onSale(OffersInReach(db, 200.01)), QStringList({"500", "1200"}));
    EXPECT_EQ(onSale(OffersInReach(db, 1500)), QStringList({"500", "1200", "1300"}));
    EXPECT_TRUE(FillLoyaltyOffers(db, 10).isEmpty());
    const QList<LoyaltyOffer> mine = FillLoyaltyOffers(db, 600);
    // At 600 the list holds the offers whose threshold is already met. The default 100 comes first
    // although it was inserted last, and at 10 even that one is out of reach.
    EXPECT_EQ(onSale(mine), QStringList({"100", "200", "500"}));
    EXPECT_FALSE(mine[0].id.isEmpty());
    EXPECT_EQ(mine[0].name, "P100");
}

}  // namespace
