// Utilities that write stored documents' and masters' rows claim their
// stamps: a screen that loaded one before the utility ran is refused at its
// save, and nothing it holds is written over the utility's work.
#include <QRegularExpression>
#include <functional>

#include "accounts/account_settlement.h"
#include "accounts/bank_reco.h"
#include "admin/category_delete.h"
#include "admin/delete_utility.h"
#include "admin/record_verification.h"
#include "admin_fixture.h"
#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/parameters.h"
#include "exchange/ho_orders.h"
#include "exchange/source_import.h"
#include "gst/tax_recompute.h"
#include "inventory/batch_maintenance.h"
#include "inventory/batch_rename.h"
#include "masters/account_heads.h"
#include "masters/product_list.h"
#include "purchase/purchase_series_change.h"
#include "table_rows.h"

namespace {

struct HeldDocument {
    GuardedKind (*kind)();
    QString series, number;
};

struct WriterCase {
    const char* name;
    std::function<void(AdminFixture&)> arrange;
    // The documents screens loaded before the utility ran.
    QList<HeldDocument> held;
    std::function<void(AdminFixture&)> run;
    // What the utility did, so the refusal is not of a utility that did nothing.
    std::function<void(AdminFixture&)> check;
    // What the stale save writes once its claim went through.
    std::function<void()> staleWrite;
    QStringList tables;
};

// Named by the case in failures, not dumped as bytes.
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

struct WriterClaims : AdminFixture {
    Db source;
    ~WriterClaims() override { source.close(); }

    static void purchase(const QString& sr, const QString& billno, const QString& acno) {
        exec(QStringLiteral("INSERT INTO Pur (SR, Billno, Vdate, Acno, Acname, Bamt) VALUES (?, ?, "
                            "?, ?, 'SUPPLIER', 500)"),
             {sr, billno, SqlDateParam(QDate(2024, 4, 5)), acno});
    }
    static void ledger(const QString& sts, const QString& billno, const QString& acno, double dr,
                       double cr) {
        exec(QStringLiteral("INSERT INTO LedTbl (VNO, Vdate, Acno, Sts, DrAmt, CrAmt, Vtype, "
                            "Billno) VALUES ('V1', ?, ?, ?, ?, ?, 'SALE', ?)"),
             {SqlDateParam(QDate(2024, 4, 10)), acno, sts, dr, cr, billno});
    }
};

QList<WriterCase> writerCases() {
    const QDate day(2024, 4, 10);
    return {
        {"record verification zeroes a bill's rates",
         [=](AdminFixture&) {
             AdminFixture::item("I1", "RICE");
             AdminFixture::batch("I1", "C1", 10);
             AdminFixture::sale("A1", day);
             AdminFixture::line("S", "I1", "C1", 2, "A1", day);
             AdminFixture::exec("UPDATE Sld SET NetSRate = 0, Total = 200");
         },
         {{&guarded::saleBill, "S", "A1"}},
         [](AdminFixture&) {
             ApplyVerification(gCompanyConn, LoadVerifyList(gCompanyConn, VerifyList::ZeroNetSale),
                               VerifyTicks{});
         },
         [](AdminFixture& f) {
             EXPECT_DOUBLE_EQ(f.num("SELECT Total FROM Sld WHERE Billno = 'A1'"), 0);
         },
         [] { AdminFixture::exec("UPDATE Sld SET Rate = 100, Total = 200 WHERE Billno = 'A1'"); },
         {"Sld"}},
        {"delete with category removes a bill's line",
         [=](AdminFixture&) {
             AdminFixture::item("I1", "RICE");
             AdminFixture::batch("I1", "C1", 10);
             AdminFixture::sale("A1", day);
             AdminFixture::line("S", "I1", "C1", 1, "A1", day);
             AdminFixture::line("S", "I1", "C1", 1, "A1", day);
         },
         {{&guarded::saleBill, "S", "A1"}},
         [=](AdminFixture& f) {
             const QList<CategoryLine> lines = LoadCategoryLines(
                 gCompanyConn, CategoryBy::Category, "GROCERY", day, day, CategoryLineKinds::Sale);
             ASSERT_EQ(lines.size(), 2);
             DeleteCategoryLines(gCompanyConn, {lines.last().id});
             EXPECT_EQ(f.count("SELECT COUNT(*) FROM Sld WHERE Billno = 'A1'"), 1);
         },
         [](AdminFixture& f) {
             EXPECT_DOUBLE_EQ(f.num("SELECT CurQty FROM Batch WHERE Bhno = 'C1'"), 9);
         },
         [=] { AdminFixture::line("S", "I1", "C1", 1, "A1", day); },
         {"Sld", "Batch"}},
        {"account settlement purges a customer's bill",
         [=](AdminFixture&) {
             AdminFixture::head("CUS1", "RAVI", "C", 0, 0);
             AdminFixture::item("I1", "RICE");
             AdminFixture::batch("I1", "C1", 10);
             AdminFixture::sale("A1", day, 0, 0, "CUS1");
             AdminFixture::exec("UPDATE Sale SET Bamt = 200, BalAmt = 200 WHERE Billno = 'A1'");
             AdminFixture::line("S", "I1", "C1", 2, "A1", day, "CUS1");
             WriterClaims::ledger("S", "A1", "CUS1", 200, 0);
         },
         {{&guarded::saleBill, "S", "A1"}},
         [](AdminFixture&) {
             acc::SettlementEntry e;
             e.acno = e.shownAcno = QStringLiteral("CUS1");
             e.customer = QStringLiteral("RAVI");
             e.vdate = QDate(2024, 4, 20);
             e.remark = QStringLiteral("SETTLED");
             e.totalSale = e.closing = 200;
             e.carryNo = NextAdjustmentNumber(gCompanyConn);
             acc::RunSettlement(gCompanyConn, e);
         },
         [](AdminFixture& f) {
             EXPECT_EQ(f.count("SELECT COUNT(*) FROM Sale WHERE Billno = 'A1'"), 0);
             EXPECT_EQ(f.count("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'A1'"), 0);
         },
         [=] { AdminFixture::line("S", "I1", "C1", 3, "A1", day, "CUS1"); },
         {"Sale", "Sld", "LedTbl"}},
        {"the code change merges an item into another",
         [=](AdminFixture&) {
             AdminFixture::item("RIC001", "RICE");
             AdminFixture::item("DAL001", "DAL");
             AdminFixture::batch("RIC001", "C1", 10);
             AdminFixture::batch("DAL001", "C1", 5);
             AdminFixture::sale("A1", day);
             AdminFixture::line("S", "RIC001", "C1", 1, "A1", day);
         },
         {{&guarded::item, "", "RIC001"},
          {&guarded::item, "", "DAL001"},
          {&guarded::saleBill, "S", "A1"},
          {&guarded::openingStock, "RIC001", "C1"},
          {&guarded::openingStock, "DAL001", "C1"}},
         [](AdminFixture&) {
             ASSERT_EQ(
                 ChangeCode(gCompanyConn, ChangeKind::Item, "RIC001", "DAL001", CodeChange::Merge),
                 CodeChange::Merge);
         },
         [](AdminFixture& f) {
             EXPECT_EQ(f.count("SELECT COUNT(*) FROM Product WHERE ICode = 'RIC001'"), 0);
             EXPECT_DOUBLE_EQ(f.num("SELECT OpQty FROM Batch WHERE ICode = 'DAL001'"), 15);
         },
         [] { AdminFixture::item("RIC001", "RICE"); },
         {"Product", "Batch", "Sld"}},
        {"the code change merges an account into another",
         [=](AdminFixture&) {
             AdminFixture::head("RAM001", "RAM", "S", 500, 0);
             AdminFixture::head("SHY001", "SHYAM", "S", 0, 0);
             WriterClaims::purchase("P", "P00001", "RAM001");
         },
         {{&guarded::account, "", "RAM001"},
          {&guarded::account, "", "SHY001"},
          {&guarded::purchaseBill, "P", "P00001"}},
         [](AdminFixture&) {
             ASSERT_EQ(ChangeCode(gCompanyConn, ChangeKind::Account, "RAM001", "SHY001",
                                  CodeChange::Merge),
                       CodeChange::Merge);
         },
         [](AdminFixture& f) {
             EXPECT_DOUBLE_EQ(f.num("SELECT DR FROM Head WHERE Acno = 'SHY001'"), 500);
         },
         [] { AdminFixture::head("RAM001", "RAM", "S", 500, 0); },
         {"Head", "Pur"}},
        {"the purchase series change moves a bill",
         [=](AdminFixture&) {
             AdminFixture::item("I1", "RICE");
             AdminFixture::batch("I1", "C1", 0);
             WriterClaims::purchase("P", "P00001", "SUP1");
             AdminFixture::line("P", "I1", "C1", 10, "P00001", QDate(2024, 4, 5));
         },
         {{&guarded::purchaseBill, "P", "P00001"}, {&guarded::purchaseBill, "B", "B00001"}},
         [](AdminFixture&) {
             const SeriesChange c = ChangePurchaseSeries(gCompanyConn, gMainConn, Parameters(),
                                                         "P00001", "B", "B00001", "ADMIN");
             ASSERT_TRUE(c.changed) << c.message.toStdString();
         },
         [](AdminFixture& f) {
             EXPECT_EQ(f.count("SELECT COUNT(*) FROM Sld WHERE Billno = 'B00001'"), 1);
         },
         [] { AdminFixture::line("P", "I1", "C1", 5, "P00001", QDate(2024, 4, 5)); },
         {"Pur", "Sld", "Batch"}},
    };
}

class WriterClaimsTable : public WriterClaims, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(WriterClaimsTable, AStaleScreenIsRefusedAndWritesNothing) {
    const WriterCase& c = GetParam();
    c.arrange(*this);
    QList<int> loaded;
    for (const HeldDocument& d : c.held)
        loaded << ReadDocumentStamp(gCompanyConn, d.kind(), d.series, d.number);
    c.run(*this);
    if (HasFatalFailure()) return;
    c.check(*this);
    const QStringList before = TableRows(gCompanyConn, c.tables);
    for (int i = 0; i < c.held.size(); ++i) {
        const HeldDocument& d = c.held[i];
        SCOPED_TRACE(d.kind().kind.toStdString() + " " + d.number.toStdString());
        EXPECT_THROW(RunAction(gCompanyConn,
                               [&](UnitOfWork&) {
                                   ClaimDocument(gCompanyConn, d.kind(), d.series, d.number,
                                                 loaded[i], NewSaveToken());
                                   c.staleWrite();
                               }),
                     DocumentChangedElsewhere);
    }
    EXPECT_EQ(TableRows(gCompanyConn, c.tables), before);
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterClaimsTable, ::testing::ValuesIn(writerCases()),
                         [](const ::testing::TestParamInfo<WriterCase>& i) {
                             QString n = QString::fromLatin1(i.param.name);
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")),
                                       QStringLiteral("_"));
                             return n.toStdString();
                         });

// A bill replaced from another database: a screen holding the stored one is
// refused, and the imported lines stay.
TEST_F(WriterClaims, ASourceImportThatReplacesABillClaimsIt) {
    source = OpenScratchStore(inst, QStringLiteral("Src"), QStringLiteral("claimSource"),
                              schema::Store::Company);
    const QDate day(2024, 4, 10);
    for (const Db* db : {&gCompanyConn, &source}) {
        db->execCount(QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, Acno, Bamt) VALUES "
                                     "('S', 'S00005', ?, 'C01', 100)"),
                      {SqlDateParam(day)});
        db->execCount(
            QStringLiteral("INSERT INTO Head (Acno, AcName, AcType) VALUES ('C01', "
                           "'CUSTOMER', 'C')"));
        db->execCount(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES ('I1', 'RICE')"));
    }
    exec(
        "INSERT INTO Sld (SR, Billno, Vdate, ICode, Bhno, Qnty, Rate, Total, Rec_Type, Srno) "
        "VALUES ('S', 'S00005', ?, 'I1', 'B1', 1, 10, 10, 'S', 1)",
        {SqlDateParam(day)});
    source.execCount(
        QStringLiteral("INSERT INTO Sld (SR, Billno, Vdate, ICode, Bhno, Qnty, Rate, Total, "
                       "Rec_Type, Srno) VALUES ('S', 'S00005', ?, 'I1', 'B1', 4, 10, 40, 'S', 1)"),
        {SqlDateParam(day)});
    const int loaded = ReadDocumentStamp(gCompanyConn, guarded::saleBill(), "S", "S00005");

    ScriptedPrompts yes;
    yes.answers.push_back(Answer::Yes);
    const SourceImportReport r =
        ImportSourceSales(source, gCompanyConn, Parameters(), {{"S00005", true}}, yes);
    EXPECT_EQ(r.replaced, 1);
    const QStringList before = TableRows(gCompanyConn, {"Sale", "Sld"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'S00005' AND Qnty = 4"), 1);

    EXPECT_THROW(RunAction(gCompanyConn,
                           [&](UnitOfWork&) {
                               ClaimDocument(gCompanyConn, guarded::saleBill(), "S", "S00005",
                                             loaded, NewSaveToken());
                               exec("UPDATE Sld SET Qnty = 1 WHERE Billno = 'S00005'");
                           }),
                 DocumentChangedElsewhere);
    EXPECT_EQ(TableRows(gCompanyConn, {"Sale", "Sld"}), before);
}

// Every other writer of stored rows: what a screen held before it ran is
// refused at its save.
struct OtherWriter {
    const char* name;
    std::function<void()> arrange;
    QList<HeldDocument> held;
    std::function<void()> run;
};

void PrintTo(const OtherWriter& c, std::ostream* os) { *os << c.name; }

QList<OtherWriter> otherWriters() {
    const QDate day(2024, 4, 10);
    const auto stock = [=] {
        AdminFixture::item("I1", "RICE");
        AdminFixture::batch("I1", "C1", 10);
        AdminFixture::batch("I1", "C2", 4);
        AdminFixture::sale("A1", day);
        AdminFixture::line("S", "I1", "C1", 1, "A1", day);
    };
    return {
        {"batch rename",
         stock,
         {{&guarded::openingStock, "I1", "C1"}, {&guarded::saleBill, "S", "A1"}},
         [] { ChangeBatchNumber(gCompanyConn, "I1", "C1", "C9", BatchChange::Rename, true); }},
        {"batch merge",
         stock,
         {{&guarded::openingStock, "I1", "C1"},
          {&guarded::openingStock, "I1", "C2"},
          {&guarded::saleBill, "S", "A1"}},
         [] { ChangeBatchNumber(gCompanyConn, "I1", "C1", "C2", BatchChange::Merge, true); }},
        {"batch rates with the item's",
         stock,
         {{&guarded::openingStock, "I1", "C2"}, {&guarded::item, "", "I1"}},
         [] {
             BatchRates r;
             r.icode = QStringLiteral("I1");
             r.bhno = QStringLiteral("C2");
             r.mrp = 60;
             UpdateBatchRates(gCompanyConn, r, true);
         }},
        {"batch delete",
         stock,
         {{&guarded::openingStock, "I1", "C2"}},
         [] {
             DeleteBatchRow(
                 gCompanyConn,
                 AdminFixture::value("SELECT id FROM Batch WHERE Bhno = 'C2'").toLongLong());
         }},
        {"lot numbers for batches without one",
         stock,
         {{&guarded::openingStock, "I1", "C2"}},
         [] { EXPECT_GT(GenerateBatchLots(gCompanyConn).given, 0); }},
        {"net rates of sale lines",
         [=] {
             stock();
             AdminFixture::exec("UPDATE Batch SET NRate = 40");
         },
         {{&guarded::saleBill, "S", "A1"}},
         [] { UpdateSaleNetRates(gCompanyConn); }},
        {"the delete utility empties the inventory",
         stock,
         {{&guarded::saleBill, "S", "A1"}, {&guarded::openingStock, "I1", "C1"}},
         [] {
             DeleteGroups g;
             g.inventory = true;
             RunDeleteUtility(gCompanyConn, g);
         }},
        {"a manufacturer merged into another",
         [=] {
             stock();
             AdminFixture::exec(
                 "INSERT INTO Company (CompCode, CompName) VALUES ('M1', 'SHREE'), "
                 "('M2', 'OTHER')");
         },
         {{&guarded::item, "", "I1"}, {&guarded::openingStock, "I1", "C1"}},
         [] { ChangeCode(gCompanyConn, ChangeKind::Company, "M1", "M2", CodeChange::Merge); }},
        {"accounts moved to a group",
         [] { AdminFixture::head("CUS1", "RAVI", "C", 0, 0); },
         {{&guarded::account, "", "CUS1"}},
         [] { MoveAccountsToGroup(gCompanyConn, {"CUS1"}, "Sundry Debtors"); }},
        {"the barcode table rebuilt",
         [] {
             AdminFixture::item("I1", "RICE");
             AdminFixture::exec("UPDATE Product SET Lotno = '8901234'");
         },
         {{&guarded::item, "", "I1"}},
         [] { EXPECT_EQ(RebuildProductBarcodes(gCompanyConn, QString()).added, 1); }},
        {"a voucher row reconciled",
         [=] {
             AdminFixture::exec(
                 "INSERT INTO LedTbl (VNO, Vdate, Acno, Sts, DrAmt, CrAmt, Vtype, "
                 "Billno, Reco) VALUES ('V1', ?, 'BANK', 'A', 0, 50, 'Payment', "
                 "'BP0001', 'N')",
                 {SqlDateParam(day)});
         },
         {{&guarded::voucher, "Payment", "BP0001"}},
         [=] {
             acc::ToggleReco(gCompanyConn,
                             AdminFixture::value("SELECT id FROM LedTbl").toLongLong(), day);
         }},
        {"an order's delivery status switched",
         [=] {
             AdminFixture::exec(
                 "INSERT INTO SORD (Sr, BillNo, VDate, AcNo, DELIVERYSTATUS) VALUES "
                 "('O', 'O01', ?, 'CUS1', 'Pending')",
                 {SqlDateParam(day)});
         },
         {{&guarded::saleOrder, "O", "O01"}},
         [] { SwitchOrderStatus(gCompanyConn, "O", "O01", "Pending"); }},
        {"the tax a saved bill lacks filled",
         [=] {
             stock();
             // Saved by the counter, without its split or included tax.
             AdminFixture::exec("UPDATE Sld SET Tax = 'S0', COUNTERNO = 'B'");
         },
         {{&guarded::saleBill, "S", "A1"}},
         [] {
             RecalcSaleTax(gCompanyConn);
             EXPECT_FALSE(AdminFixture::value("SELECT IDISCAMT FROM Sale").isNull());
         }},
    };
}

class OtherWriterClaims : public WriterClaims, public ::testing::WithParamInterface<OtherWriter> {};

TEST_P(OtherWriterClaims, AScreenHoldingWhatItWroteIsRefused) {
    const OtherWriter& c = GetParam();
    c.arrange();
    QList<int> loaded;
    for (const HeldDocument& d : c.held)
        loaded << ReadDocumentStamp(gCompanyConn, d.kind(), d.series, d.number);
    c.run();
    for (int i = 0; i < c.held.size(); ++i) {
        const HeldDocument& d = c.held[i];
        SCOPED_TRACE(d.kind().kind.toStdString() + " " + d.series.toStdString() + " " +
                     d.number.toStdString());
        EXPECT_THROW(RunAction(gCompanyConn,
                               [&](UnitOfWork&) {
                                   ClaimDocument(gCompanyConn, d.kind(), d.series, d.number,
                                                 loaded[i]);
                               }),
                     DocumentChangedElsewhere);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, OtherWriterClaims, ::testing::ValuesIn(otherWriters()),
                         [](const ::testing::TestParamInfo<OtherWriter>& i) {
                             QString n = QString::fromLatin1(i.param.name);
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")),
                                       QStringLiteral("_"));
                             return n.toStdString();
                         });

}  // namespace
