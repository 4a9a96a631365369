// The entry line's look-ups, rates and scheme, and the screen's opening.
#include <gtest/gtest.h>

#include <functional>

#include "billing/alternate_bill.h"
#include "billing/sale_lines.h"
#include "billing_fixture.h"
#include "common/parameters.h"
#include "masters/item_schemes.h"
#include "sales/sale_document_kinds.h"
#include "sales/sale_line_entry.h"
#include "shell/computer_series.h"

using SaleLookup = BillingFixture;

TEST_F(SaleLookup, WeighingScaleBarcode) {
    item("10025", "RICE", "", 60, 0, "KGS");
    item("10026", "BAGS", "", 2, 0, "PCS");
    m->settings.sPrefix = QStringLiteral("2");
    m->settings.iCodeLength = 5;
    m->settings.weightLength = 5;
    m->line.icode = QStringLiteral("21002501250");
    LookupOutcome o = m->leaveCode();
    EXPECT_TRUE(o.runAdd);
    EXPECT_EQ(m->line.icode, "10025");
    EXPECT_DOUBLE_EQ(m->line.qty, 1.25);
    EXPECT_DOUBLE_EQ(m->line.rate, 60);
    EXPECT_TRUE(m->add().written);
    EXPECT_DOUBLE_EQ(value("SELECT QNTY FROM tempSld").toDouble(), 1.25);
    m->line.icode = QStringLiteral("21002601250");
    m->leaveCode();
    EXPECT_DOUBLE_EQ(m->line.qty, 1250);
}

TEST_F(SaleLookup, CodesAndBarcodes) {
    item("A1", "SHIRT", "", 100);
    item("777", "CAP", "", 50);
    batch("A1", "B1", "777", 5);  // a barcode that is also an item code
    batch("A1", "B2", "888", 5);
    batch("A1", "B3", "888", 5);  // two batches with stock
    batch("A1", "B4", "999", 0);  // one batch without stock
    m->settings.negative = 1;
    m->line.icode = QStringLiteral("777");
    m->leaveCode();
    EXPECT_EQ(m->line.iname, "CAP");
    m->line = {};
    m->line.icode = QStringLiteral("888");
    EXPECT_TRUE(m->leaveCode().showBatchList);
    EXPECT_EQ(m->batchList.size(), 2);
    EXPECT_EQ(m->line.icode, "A1");
    // A barcode whose batch holds no stock still makes its line, so that the
    // add tells why it is refused rather than the scan passing without a word.
    m->line = {};
    m->line.icode = QStringLiteral("999");
    const LookupOutcome none = m->leaveCode();
    EXPECT_TRUE(none.runAdd);
    EXPECT_EQ(m->line.bhno, "B4");
    const AddOutcome refused = m->add();
    EXPECT_FALSE(refused.written);
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->text,
              "Not sufficient stock for sale !!\rCurrent Qty :0\rSale Qty    :1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tempSld"), 0);
    m->line = {};
    m->line.icode = QStringLiteral("999");
    m->header.returnMode = true;
    EXPECT_TRUE(m->leaveCode().runAdd);  // FocusQty 0: added at once
    EXPECT_EQ(m->line.bhno, "B4");
    EXPECT_DOUBLE_EQ(m->line.qty, 1);
    m->settings.focusQty = 1;
    m->line.icode = QStringLiteral("999");
    EXPECT_TRUE(m->leaveCode().focusQty);
}

TEST_F(SaleLookup, NameLookUpTakesTheFirstItemOfTheName) {
    item("B7", "SOAP", "", 30);
    item("A7", "SOAP", "", 35);
    m->line.icode = QStringLiteral("A7");
    m->line.iname = QStringLiteral("soap");
    m->leaveName();
    EXPECT_EQ(m->line.icode, "B7");
    EXPECT_DOUBLE_EQ(m->line.qty, 1);
    EXPECT_DOUBLE_EQ(m->line.rate, 30);
}

// Two items under one code, as an older company's database may hold (its
// unique code index is then kept out): every sale line takes the first
// entered, its name and tax code, though a later change may leave its row
// behind the other's on disk and the other's name sorts first.
TEST_F(SaleLookup, ACodeOfTwoItemsGivesTheFirstEntered) {
    db.execDdl(QStringLiteral("DROP INDEX UX_Product_ICode"));
    item("DUP", "ZINC TUB", "G18", 100);
    item("DUP", "ALOE GEL", "G5", 50);
    db.exec(QStringLiteral("UPDATE Product SET SRate = 110 WHERE IName = 'ZINC TUB'"));
    AlternateBillModel alt(db, QStringLiteral("TILL-1"));
    SaleLineEntry order(db, QStringLiteral("TILL-1"), SaleOrderKind());
    using Read = std::function<QStringList()>;
    const std::pair<const char*, Read> readers[] = {
        {"the item by code",
         [&] {
             const std::optional<SaleItemOfCode> i = SaleItemByCode(db, QStringLiteral("DUP"));
             return i ? QStringList{i->iname, i->tax} : QStringList();
         }},
        {"the code read",
         [&] {
             const SaleCode c = ReadSaleCode(db, QStringLiteral("DUP"), {});
             EXPECT_EQ(c.kind, SaleCodeKind::Item);
             return QStringList{c.item.iname, c.item.tax};
         }},
        {"the standard bill",
         [&] {
             m->line.icode = QStringLiteral("DUP");
             m->leaveCode();
             return QStringList{m->line.iname, m->line.taxCode};
         }},
        {"the alternate bill",
         [&] {
             alt.line.icode = QStringLiteral("DUP");
             alt.leaveCode();
             return QStringList{alt.line.iname, alt.line.tax};
         }},
        {"the sale documents' line",
         [&] {
             order.line.icode = QStringLiteral("DUP");
             order.leaveCode();
             return QStringList{order.line.iname, order.line.taxCode};
         }},
    };
    for (const auto& [who, read] : readers) {
        SCOPED_TRACE(who);
        EXPECT_EQ(read().join(QLatin1Char('/')).toStdString(), "ZINC TUB/G18");
    }
}

TEST_F(SaleLookup, RatesByBillingRate) {
    item("A1", "SHIRT", "", 100, 120);
    db.exec(QStringLiteral("UPDATE Product SET Rate1 = 80 WHERE ICode = 'A1'"));
    batch("A1", "B1", "L1", 5, 0, 90, 70);
    batch("A1", "B2", "L2", 5, 150, 0, 65);
    struct Case {
        int billingRate;
        const char* bhno;
        double rate;
    } cases[] = {{0, "B1", 120}, {0, "B2", 150}, {1, "B1", 90}, {1, "B2", 100},
                 {2, "B2", 65},  {3, "B1", 80},  {4, "B1", 0}};
    for (const Case& c : cases) {
        m->billingRate = c.billingRate;
        m->line.icode = QStringLiteral("A1");
        m->line.bhno = QString::fromUtf8(c.bhno);
        m->readBatchRate();
        EXPECT_DOUBLE_EQ(m->line.rate, c.rate) << c.billingRate << c.bhno;
    }
    // NRate before a batch is chosen: the NRATE held from the last batch read.
    m->billingRate = 2;
    m->line.pnRate = 70;
    m->line.bhno.clear();
    m->readBatchRate();
    EXPECT_DOUBLE_EQ(m->line.rate, 70);
    // Leaving the quantity box replaces a rate typed before it.
    m->billingRate = 1;
    m->line.bhno = QStringLiteral("B1");
    m->line.rate = 55;
    m->line.qty = 2;
    m->leaveQty();
    EXPECT_DOUBLE_EQ(m->line.rate, 90);
    EXPECT_DOUBLE_EQ(m->line.total, 180);
}

TEST_F(SaleLookup, BatchListFilterAndChoice) {
    item("A1", "SHIRT", "", 100);
    batch("A1", "B1", "L1", 5, 120, 0, 0, "", "XLONG");
    batch("A1", "B2", "L2", 5, 12.5, 0, 0, "", "SLIM");
    batch("A1", "B3", "L3", 0, 99, 0, 0, "", "REG");
    db.exec(QStringLiteral("UPDATE Batch SET SSize = 'xl' WHERE Bhno = 'B3'"));
    m->line.icode = QStringLiteral("A1");
    m->loadBatchList(QStringLiteral("XL"));
    ASSERT_EQ(m->batchList.size(), 2);
    EXPECT_EQ(m->batchList[0].bhno, "B1");
    EXPECT_EQ(m->batchList[1].bhno, "B3");
    m->line.bhno.clear();
    m->loadBatchList(QStringLiteral("12.5"));
    ASSERT_EQ(m->batchList.size(), 1);
    EXPECT_EQ(m->line.bhno, "B2");  // one batch fills the box
    m->loadBatchList(QStringLiteral("120"));
    EXPECT_EQ(m->line.bhno, "B1");
    // A batch without stock fills only the batch box.
    m->line.rate = 0;
    m->line.qty = 0;
    EXPECT_FALSE(m->chooseBatch(QStringLiteral("B3")).runAdd);
    EXPECT_EQ(m->line.bhno, "B3");
    EXPECT_DOUBLE_EQ(m->line.rate, 0);
    // A batch in stock fills the line and stops at the quantity, whatever
    // FocusQty says: a piece proposed, a quantity typed kept.
    for (int focusQty : {0, 1}) {
        m->settings.focusQty = focusQty;
        m->line.qty = 0;
        const LookupOutcome b2 = m->chooseBatch(QStringLiteral("B2"));
        EXPECT_TRUE(b2.focusQty);
        EXPECT_FALSE(b2.runAdd);
        EXPECT_DOUBLE_EQ(m->line.qty, 1);
        m->line.qty = 7;
        m->line.free = 2;
        m->chooseBatch(QStringLiteral("B1"));
        EXPECT_EQ(m->line.bhno, "B1");
        EXPECT_DOUBLE_EQ(m->line.qty, 7);
        EXPECT_DOUBLE_EQ(m->line.free, 2);
    }
    // The batch box of another item is no choice in this item's list.
    m->line.bhno = QStringLiteral("Z9");
    m->loadBatchList();
    EXPECT_TRUE(m->line.bhno.isEmpty());
}

// A batch of no stock made before the others (a purchase line taken off
// before its bill was saved, goods sold out) was proposed first, so Enter
// took it: the sale screens list the batches holding stock first.
TEST_F(SaleLookup, AnEmptyBatchIsNeverProposedFirst) {
    item("A1", "SHIRT", "", 100);
    batch("A1", "B0", "L0", 0);
    batch("A1", "B1", "L1", 5);
    batch("A1", "B2", "L2", 3);
    m->settings.negative = 0;  // every batch listed, as a new company has it
    m->line.icode = QStringLiteral("A1");
    m->loadBatchList();
    QStringList order;
    for (const BatchRow& b : m->batchList) order << b.bhno;
    EXPECT_EQ(order, QStringList({"B1", "B2", "B0"}));
    m->loadBatchList(QStringLiteral("0"));  // a filter typed (the MRP) keeps the order
    ASSERT_FALSE(m->batchList.isEmpty());
    EXPECT_EQ(m->batchList.first().bhno, "B1");
    // The alternate and touch screens read the same list.
    EXPECT_EQ(BatchesOfCodeOrLot(db, QStringLiteral("A1"), false, true).first().bhno, "B1");
    // Other documents keep the order the batches were made in.
    EXPECT_EQ(BatchesOfCodeOrLot(db, QStringLiteral("A1"), false).first().bhno, "B0");
}

TEST_F(SaleLookup, Scheme) {
    item("A1", "SHIRT", "", 100);
    batch("A1", "B1", "L1", 50);
    SchemeTerms t;
    t.from = QDate(2026, 12, 1);
    t.upto = QDate(2026, 12, 31);
    t.onQty = 10;
    t.sQty = 1;
    t.onQty1 = 5;
    t.disc = 10;
    ASSERT_EQ(RunAction(db,
                        [&](UnitOfWork& uow) {
                            return SaveSchemeForBatch(db, uow, "A1", "SHIRT", "B1", t);
                        }),
              SchemeBatchSave::Inserted);
    struct Case {
        const char* date;
        double qty, free, disc;
    } cases[] = {{"13/12/2026", 25, 2, 10},
                 {"13/12/2026", 9, 0, 10},
                 {"13/12/2026", 4, 0, 3},
                 {"01/01/2027", 25, 7, 3}};
    for (const Case& c : cases) {
        m->header.dateText = QString::fromUtf8(c.date);
        m->line.icode = QStringLiteral("A1");
        m->line.qty = c.qty;
        m->line.free = 7;
        m->line.disc = 3;
        m->applyScheme();
        EXPECT_DOUBLE_EQ(m->line.free, c.free) << c.date << " " << c.qty;
        EXPECT_DOUBLE_EQ(m->line.disc, c.disc) << c.date << " " << c.qty;
    }
    EXPECT_EQ(m->qtyPrompt(), "Entre Qnty ");
    m->header.dateText = QStringLiteral("13/12/2026");
    m->applyScheme();
    EXPECT_TRUE(m->qtyPrompt().startsWith("Entre Qnty Scheme :  On Qty  10"));
}

struct SaleOpening : BillingFixture {
    Db main;
    void SetUp() override {
        BillingFixture::SetUp();
        main = openMain();
    }
};

TEST_F(SaleOpening, NumberSeriesAccountAndSettings) {
    EXPECT_EQ(NextBillNo(db, "S"), "S000000001");
    db.exec(QStringLiteral("INSERT INTO Sale (SR, Billno) VALUES ('S', 'S000000041')"));
    EXPECT_EQ(NextBillNo(db, "S"), "S000000042");
    EXPECT_EQ(BillSeriesOf(main, "TILL-1"), "S");
    SaveComputerSeries(main, "TILL-1", "t");
    EXPECT_EQ(BillSeriesOf(main, "TILL-1"), "T");

    Parameters p;
    p.NoofCopy = QStringLiteral("0");
    p.SaleRate = QStringLiteral("MRP");
    p.Negative = QStringLiteral("1");
    p.AllowModify = QStringLiteral("1");
    SaveParameters(main, "R1", p);
    SaleBillModel x(db, "TILL-1");
    x.open(main, "R1", "RAVI", QDate(2026, 12, 13));
    EXPECT_EQ(x.header.series, "T");
    EXPECT_EQ(x.header.billNo, "T000000001");
    EXPECT_EQ(x.header.dateText, "13/12/2026");
    EXPECT_EQ(x.settings.noOfCopy, 1);
    EXPECT_EQ(x.settings.negative, 1);
    EXPECT_EQ(x.settings.allowModify, 1);
    EXPECT_EQ(x.billingRate, 0);
    const QList<QVariantList> head = db.rows(QStringLiteral(
        "SELECT ACname, Gname, AcType, PaymentType, CType, Registationtype, Fax, Status, CurBal "
        "FROM Head WHERE Acno = 'CSALE'"));
    ASSERT_EQ(head.size(), 1);
    const QStringList want{"COUNTER SALE", "Sundry Debtors", "C", "P", "Local",
                           "Consumer",     "Consumer",       "0", "0"};
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(NullText(head[0][i]), want[i]) << i;
    EXPECT_FALSE(EnsureCounterSaleAccount(db));
    // Another workstation's saved bill raises the next number.
    db.exec(QStringLiteral("INSERT INTO Sale (SR, Billno) VALUES ('T', 'T000000007')"));
    x.nextBillNo();
    EXPECT_EQ(x.header.billNo, "T000000008");
    for (const char* copies : {"1", ""}) {
        p.NoofCopy = QString::fromUtf8(copies);
        SaveParameters(main, "R1", p);
        x.refreshSettings(main, "R1");
        EXPECT_EQ(x.settings.noOfCopy, 1);
    }
}

TEST_F(SaleOpening, DateOfTheOpenCashDay) {
    db.exec(QStringLiteral(
                "INSERT INTO DayStarandEnd (UserID, StartDate, Dayend) VALUES ('RAVI', ?, 0)"),
            {SqlDateParam(QDate(2026, 12, 12))});
    EXPECT_EQ(OpeningBillDate(db, 1, "RAVI", QDate(2026, 12, 13)), QDate(2026, 12, 12));
    EXPECT_EQ(OpeningBillDate(db, 0, "RAVI", QDate(2026, 12, 13)), QDate(2026, 12, 13));
}
