// A company made by the company form posts and prints its first documents
// without any setting made first: its accounts, its parameters, a purchase
// and a sale bill by keys, read back from the stored rows and the printer.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include "billing/frmSale2.h"
#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "company_test_support.h"
#include "form_keys.h"
#include "ledger_rows.h"
#include "posting/posting_accounts.h"
#include "printing/frmViewer.h"
#include "printing/printer.h"
#include "purchase/frmPurchase.h"
#include "schema/staging_file.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

struct NewCompanyBooks : ::testing::Test {
    TestInstallation inst;
    CompanyPrefixReset reset;
    ScopedClock clock{QDateTime(QDate(2024, 6, 15), QTime(11, 0))};
    CompanyWriteResult company;

    void SetUp() override {
        MakeMainDatabase(inst);
        company = CreateCompany(QStringLiteral("ANAND STORES"), QStringLiteral("A24001"));
        ASSERT_EQ(LoadSavedCompany(company), NextWindow::MainWindow);
        gComputerName = QStringLiteral("TILL-1");
        gUserName = QStringLiteral("ADMIN");
        OpenTempConnection();
        inst.prompts.told.clear();
        inst.prompts.asked.clear();
    }
    void TearDown() override {
        gTempConn.close();
        ForgetCompany();
    }

    static void exec(const QString& sql, const QVariantList& v = {}) { gCompanyConn.exec(sql, v); }
    QStringList notDefineMessages() const {
        return inst.prompts.told.filter(QStringLiteral("not Define")) +
               inst.prompts.asked.filter(QStringLiteral("not Define"));
    }
};


}  // namespace

TEST_F(NewCompanyBooks, ItStartsWithItsPostingAccountsAndABillFormatForEachDocument) {
    const struct {
        const char* code;
        const char* name;
        const char* group;
    } accounts[] = {
        {"SALE", "SALE ACCOUNT", "Sales Accounts"},
        {"PUR", "PURCHASE A/C", "Purchase Accounts"},
        {"CASH", "CASH IN HAND", "Cash-in-Hand"},
        {"IGSTS", "IGST SALE  A/C", "Current Liabilities"},
        {"SGSTS", "SGST SALE  A/C", "Current Liabilities"},
        {"CGSTS", "CGST SALE  A/C", "Current Liabilities"},
        {"ROFS", "ROUNDOFF FOR SALE A/C", "Direct Incomes"},
        {"GSTP", "INPUT GST A/C", "Duties & Taxes"},
        {"PDISC", "DISCOUNT ON PURCHASE A/C", "InDirect Incomes"},
        {"ROFP", "ROUNDOFF FOR PURCHASE A/C", "Direct Expenses"},
        {"POTH", "OTHER CHARGES ON PURCHASE A/C", "Direct Expenses"},
    };
    for (const auto& a : accounts) {
        SCOPED_TRACE(a.code);
        const QList<QVariantList> r = gCompanyConn.rows(
            QStringLiteral("SELECT AcName, GName FROM Head WHERE Acno = ?"), {a.code});
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0][0].toString(), a.name);
        EXPECT_EQ(r[0][1].toString(), a.group);
        EXPECT_TRUE(
            gCompanyConn.scalar(QStringLiteral("SELECT 1 FROM Grp WHERE GName = ?"), {a.group})
                .isValid());
    }

    const Parameters p = LoadParameters(gMainConn, QStringLiteral("A24001"));
    ASSERT_TRUE(p.rowFound);
    EXPECT_EQ(p.SaleBillFormat, "SFormat1");
    EXPECT_EQ(p.PurBillFormat, "PFormat1");
    EXPECT_EQ(p.SaleReturnFormat, "SRFormat1");
    EXPECT_EQ(p.PurReturnFormat, "PRFormat1");
    EXPECT_EQ(p.PerForma, "PerForma1");
    EXPECT_EQ(QStringList({p.TaxAcNo, p.TaxAcName}), QStringList({"GSTP", "INPUT GST A/C"}));
    EXPECT_EQ(QStringList({p.PDiscAcNo, p.PDiscAcName}),
              QStringList({"PDISC", "DISCOUNT ON PURCHASE A/C"}));
    EXPECT_EQ(QStringList({p.PROffAcNo, p.PROffAcName}),
              QStringList({"ROFP", "ROUNDOFF FOR PURCHASE A/C"}));
    EXPECT_EQ(QStringList({p.POtherAcNo, p.POtherAcName}),
              QStringList({"POTH", "OTHER CHARGES ON PURCHASE A/C"}));
    // Everything else as a first save of the parameter screen writes it.
    EXPECT_EQ(p.AllowModify, "0");
    EXPECT_EQ(p.Rate1, "Zomato");
    EXPECT_EQ(p.BARGEN, "ICODE+MRP");
    EXPECT_TRUE(p.SDiscAcNo.isEmpty());

    // An edit of the company keeps what the operator has set since.
    Parameters changed = p;
    changed.SaleBillFormat = QStringLiteral("SFormat7");
    changed.TaxAcNo.clear();
    SaveParameters(gMainConn, QStringLiteral("A24001"), changed);
    CompanyRecord edit = *ReadCompany(gMainConn, company.companyId);
    edit.city = QStringLiteral("VAPI");
    CompanyWriteOptions o;
    ASSERT_EQ(WriteCompany(gMainConn, CurrentServerSettings(), edit, o).outcome,
              CompanyWrite::Updated);
    const Parameters after = LoadParameters(gMainConn, QStringLiteral("A24001"));
    EXPECT_EQ(after.SaleBillFormat, "SFormat7");
    EXPECT_TRUE(after.TaxAcNo.isEmpty());

    // Starting values fill only what is empty.
    Parameters own;
    own.PurBillFormat = QStringLiteral("RPTFormat");
    own.TaxAcNo = QStringLiteral("MYGST");
    own.TaxAcName = QStringLiteral("MY GST");
    FillStartingParameters(own);
    EXPECT_EQ(own.PurBillFormat, "RPTFormat");
    EXPECT_EQ(own.TaxAcNo, "MYGST");
    EXPECT_EQ(own.TaxAcName, "MY GST");
    EXPECT_EQ(own.SaleBillFormat, "SFormat1");
    EXPECT_EQ(own.PDiscAcNo, "PDISC");
}

// The first purchase of the new company: 1650 of goods at 12 % GST from a
// local supplier, typed by keys, posts purchases, input GST and the
// supplier to their own accounts, says nothing about accounts, and prints.
TEST_F(NewCompanyBooks, TheFirstPurchasePostsItsInputGstAndPrints) {
    exec(
        QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, Stax, Cst, OnMRP, "
                       "OnInclusive, OnDiscount) VALUES ('P12', 'GST 12', 'Purchase', 12, 0, 0, "
                       "'0', '0', '0')"));
    exec(
        QStringLiteral("INSERT INTO Head (AcNo, ACName, ACType, CType, GName) VALUES ('SUP1', "
                       "'LOCAL TRADERS', 'S', 'Local', 'Sundry Creditors')"));
    exec(
        QStringLiteral("INSERT INTO Product (ICode, IName, PTax, SRate, MRP, Lotno) VALUES "
                       "('SHIRT1', 'COTTON SHIRT', 'P12', 2000, 2200, '')"));

    // The shop types its purchase rates.
    Parameters p = LoadParameters(gMainConn, gInstDir);
    p.ChangePurRate = QStringLiteral("1");
    SaveParameters(gMainConn, gInstDir, p);

    frmPurchase f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    enterOnButton();
    ASSERT_EQ(focusName(), "txtAcName");
    type(QStringLiteral("LOCAL TRADERS"));
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "txtBillno");
    type(QStringLiteral("INV-1"));
    into(f.txtICode);
    type(QStringLiteral("SHIRT1"));
    press(Qt::Key_Return);
    ASSERT_TRUE(
        enterUntil(f.cmdAdd, {{"txtQty", "1"}, {"txtMRP", "2200"}, {"txtRate", "1650"}}))
        << focusName().toStdString();
    enterOnButton();
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.txtBamt->text(), "1848");
    altKey(&f, Qt::Key_S);
    ASSERT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Pur")).toInt(), 1);
    const QString bill = f.lastSavedPurchaseNo();

    EXPECT_EQ(notDefineMessages(), QStringList());
    EXPECT_EQ(LedgerRows(bill, QStringLiteral("P"), QStringLiteral("PUR")),
              QStringList({"GSTP D 99.00", "GSTP D 99.00", "SUP1 C 1848.00", "PUR D 1650.00"}));

    // Print on the screen the save left idle: the bill just saved, in the
    // purchase invoice layout ("PFormat1").
    altKey(&f, Qt::Key_P);
    QPrintPreviewDialog* preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) preview = d;
        return preview != nullptr;
    })) << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(preview->windowTitle(), "Purchase Invoice");
    EXPECT_EQ(NullText(gTempConn.scalar(QStringLiteral("SELECT BILLNO FROM LOCALSALE"))), bill);
    preview->close();
}

// The first sale bill: its tax goes to the output GST accounts, and F2, shown
// on the screen, prints it whole on the printer right after it is reopened
// from the list of bills.
TEST_F(NewCompanyBooks, TheFirstSaleBillPostsItsTaxAndPrintsOnF2AfterItIsReopened) {
    // S5% is one of the company's standard GST types.
    exec(
        QStringLiteral("INSERT INTO Product (ICode, IName, Stax, SRate, MRP, Packing, ICOMM) "
                       "VALUES ('A1', 'BLUE SHIRT', 'S5%', 100, 120, 'PCS', 0)"));
    exec(
        QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, Mrp, SRate) "
                       "VALUES ('A1', 'BLUE SHIRT', 'B1', '8901', 20, 20, 120, 100)"));
    // The printer port: a file standing for the device.
    const QString port = QDir(inst.folder()).filePath(QStringLiteral("lpt1.out"));
    {
        QFile f(QDir(inst.folder()).filePath(QStringLiteral("Printer.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("LPT1=%1\n").arg(port).toUtf8());
    }
    SystemPrinter raw;
    ScopedPrinter usePrinter(raw);

    RegisterDocumentFinder();
    RegisterBillingForms();
    auto* f = qobject_cast<frmSale2*>(FormManager::instance().open(QStringLiteral("frmSale2")));
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    settle();
    EXPECT_TRUE(f->lblPrintKeys->isVisible());
    EXPECT_TRUE(f->lblPrintKeys->text().contains("F2 Print(Printer)"));

    into(f->txtICode);
    type(QStringLiteral("A1"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    fill(f->txtQty, QStringLiteral("2"));
    for (int i = 0; i < 5; ++i) press(Qt::Key_Return);
    press(Qt::Key_F5);  // the totals and the tender they propose
    press(Qt::Key_F5);  // the save
    ASSERT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt(), 1)
        << inst.prompts.told.join('|').toStdString();
    const QString bill = QStringLiteral("S000000001");
    EXPECT_EQ(LedgerRows(bill, QStringLiteral("S"), QStringLiteral("SALE")).filter("GSTS"),
              QStringList({"SGSTS C 5.00", "CGSTS C 5.00"}));
    const QStringList rows = LedgerRows(bill, QStringLiteral("S"), QStringLiteral("SALE"));
    EXPECT_EQ(rows.filter(QRegularExpression("^SALE ")), QStringList({"SALE C 200.00"}));
    EXPECT_FALSE(QFile::exists(port));

    // The list of bills, Enter on the bill: reopened, then F2.
    into(f->cmdEdit);
    enterOnButton();
    auto* finder =
        qobject_cast<frmViewer*>(FormManager::instance().find(QStringLiteral("frmViewer")));
    ASSERT_TRUE(finder);
    into(finder->lv1);
    press(Qt::Key_Return);
    ASSERT_EQ(f->txtBillno->text(), bill);
    press(Qt::Key_F2);
    QFile printed(port);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly)) << inst.prompts.told.join('|').toStdString();
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.contains("Bill No.    S000000001")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("BLUE SHIRT"));
    EXPECT_TRUE(bytes.contains("210.00"));
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt(), 1);
    FormManager::instance().close(QStringLiteral("frmSale2"));
}
