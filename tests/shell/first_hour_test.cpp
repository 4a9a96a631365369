// A shop's first hour in one walk, by keys inside the main window: the first
// company and user, a tax type of its own, an item taking a standard one, a
// purchase of it from a supplier made on the spot, and a cash sale bill of it
// printed on F2; every step is read back from the stored rows.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QRadioButton>
#include <QTreeWidget>

#include "billing/frmSale2.h"
#include "first_run_support.h"
#include "ledger_rows.h"
#include "masters/frmAccount.h"
#include "masters/frmCategories.h"
#include "masters/frmProduct.h"
#include "masters/frmTexMaster.h"
#include "printing/printer.h"
#include "purchase/frmPurchase.h"

namespace {

using namespace form_keys;

struct FirstHour : first_run::FirstRunFixture {
    template <typename Form>
    Form* opened(const char* name) {
        Form* f = nullptr;
        waitUntil([&] {
            return (f = qobject_cast<Form*>(FormManager::instance().find(QLatin1String(name))));
        });
        if (f) first_run::activate(f);
        return f;
    }
    QString told() const { return inst.prompts.told.join('|'); }
};

}  // namespace

TEST_F(FirstHour, FromNoDatabaseToAPrintedSaleBillOfAPurchasedItem) {
    FormManager& forms = FormManager::instance();
    // The bill printer: a file standing for the device.
    const QString port = QDir(inst.folder()).filePath(QStringLiteral("lpt1.out"));
    {
        QFile f(QDir(inst.folder()).filePath(QStringLiteral("Printer.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("LPT1=%1\n").arg(port).toUtf8());
    }
    SystemPrinter raw;
    ScopedPrinter usePrinter(raw);

    // Company, first user, login.
    ASSERT_NO_FATAL_FAILURE(createFirstCompany());
    frmLoging* login = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLogin(login));
    ASSERT_NO_FATAL_FAILURE(
        createUserFromLogin(login, QStringLiteral("ravi"), QStringLiteral("Secret1")));
    ASSERT_NO_FATAL_FAILURE(logIn(login, QStringLiteral("Secret1")));
    const QString hash = gMainConn.scalar(QStringLiteral("SELECT Password1 FROM UserMaster WHERE "
                                                         "INSTDIR = ?"),
                                          {gInstDir})
                             .toString();
    EXPECT_TRUE(hash.startsWith("$argon2")) << hash.toStdString();
    EXPECT_FALSE(hash.contains("Secret1"));
    frmmainho* main = mainWindow();
    ASSERT_NE(main, nullptr);
    main->resize(1366, 768);

    // Master > Create Tax Masters: the standard GST types are there already
    // (the item below takes 12 %); the shop adds 3 % for sale and purchase.
    ASSERT_NO_FATAL_FAILURE(runMenuItem(main, Qt::Key_M, "Master", "MASTER_MENU", 7));
    auto* taxes = opened<frmTexMaster>("frmTexMaster");
    ASSERT_TRUE(taxes);
    settle();
    EXPECT_EQ(taxes->lv1->findItems(QStringLiteral("S12%"), Qt::MatchExactly).size(), 1);
    EXPECT_EQ(taxes->lv1->findItems(QStringLiteral("P12%"), Qt::MatchExactly).size(), 1);
    ASSERT_EQ(focus(), taxes->cmdNew);
    for (const bool purchase : {false, true}) {
        into(taxes->cmdNew);
        enterOnButton();
        ASSERT_EQ(focus(), taxes->txttaxCode)
            << "New left the cursor on " << focus()->metaObject()->className();
        type(purchase ? QStringLiteral("P3%") : QStringLiteral("S3%"));
        press(Qt::Key_Return);
        type(purchase ? QStringLiteral("GST 3 PURCHASE") : QStringLiteral("GST 3 SALE"));
        if (purchase) {
            into(taxes->txtOptionPurchase);
            press(Qt::Key_Space);
        }
        into(taxes->txtTaxRate);
        type(QStringLiteral("3"));
        into(taxes->cmdSave);
        enterOnButton();
        ASSERT_EQ(told(), QString());
    }
    EXPECT_EQ(gCompanyConn
                  .rows(QStringLiteral("SELECT TaxCode, taxtype, taxRate FROM Tax WHERE TaxCode "
                                       "LIKE '%3%' ORDER BY TaxCode"))
                  .size(),
              2);
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT taxtype FROM Tax WHERE TaxCode = 'P3%'"))
                  .toString(),
              "Purchase");
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return forms.find("frmTexMaster") == nullptr; })) << told().toStdString();

    // Master > Create Product Master: the category made with F10 on its box.
    ASSERT_NO_FATAL_FAILURE(runMenuItem(main, Qt::Key_M, "Master", "MASTER_MENU", 5));
    auto* item = opened<frmProduct>("frmProduct");
    ASSERT_TRUE(item);
    into(item->cmdNew);
    enterOnButton();
    ASSERT_EQ(focus(), item->txtName);
    type(QStringLiteral("POLO T-SHIRT"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), item->txtCode);
    type(QStringLiteral("TSH001"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), item->txtCategry) << focusName().toStdString();
    press(Qt::Key_F10);
    auto* categories = opened<frmCategories>("frmCategories");
    ASSERT_TRUE(categories);
    into(categories->txtCategoryName);
    type(QStringLiteral("t-shirts"));
    into(categories->cmdAdd);
    enterOnButton();
    // Enter through code and scheme to Add, which now saves.
    ASSERT_TRUE(enterUntil(categories->cmdAdd, {})) << focusName().toStdString();
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.value(0), "New category has been added.");
    inst.prompts.told.clear();
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return forms.find("frmCategories") == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return focus() == item->txtCategry; })) << focusName().toStdString();
    type(QStringLiteral("T-S"));
    press(Qt::Key_Return);
    EXPECT_EQ(item->txtCategry->currentText(), "T-SHIRTS");
    ASSERT_TRUE(enterUntil(item->txtSRate, {{"txtStax", "S12%"}, {"txtPTax", "P12%"}}))
        << focusName().toStdString();
    type(QStringLiteral("499"));
    into(item->cmdSave);
    enterOnButton();
    ASSERT_EQ(told(), QString());
    EXPECT_EQ(gCompanyConn
                  .rows(QStringLiteral("SELECT ICode, IGroup, Stax, PTax FROM Product"))
                  .value(0),
              (QVariantList{"TSH001", "T-SHIRTS", "S12%", "P12%"}));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return forms.find("frmProduct") == nullptr; })) << told().toStdString();

    // Purchase > Purchase Invoice: the supplier made with F10 and found at once.
    ASSERT_NO_FATAL_FAILURE(runMenuItem(main, Qt::Key_P, "Purchase", "MENU_PURCHASE_ID", 1));
    auto* purchase = opened<frmPurchase>("frmPurchase");
    ASSERT_TRUE(purchase);
    into(purchase->cmdnew);
    enterOnButton();
    ASSERT_EQ(focus(), purchase->txtAcName);
    press(Qt::Key_F10);
    auto* account = opened<frmAccount>("frmAccount");
    ASSERT_TRUE(account);
    into(account->txtGroup);
    type(QStringLiteral("Sundry Creditors"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), account->txtName);
    type(QStringLiteral("navkar textiles"));
    press(Qt::Key_Return);
    const QString supplier = account->txtCode->text();
    into(account->cmdAdd);
    enterOnButton();
    ASSERT_EQ(told(), QString());
    into(account->CMDEXIT);
    enterOnButton();
    ASSERT_TRUE(waitUntil([&] { return forms.find("frmAccount") == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return focus() == purchase->txtAcName; })) << focusName().toStdString();
    type(QStringLiteral("NAV"));
    press(Qt::Key_Return);
    EXPECT_EQ(purchase->txtAcName->text(), "NAVKAR TEXTILES");
    EXPECT_EQ(purchase->txtAcNo->text(), supplier);
    ASSERT_EQ(focusName(), "txtBillno");
    type(QStringLiteral("INV-1"));
    into(purchase->txtICode);
    type(QStringLiteral("TSH001"));
    press(Qt::Key_Return);
    ASSERT_TRUE(enterUntil(purchase->cmdAdd, {{"txtQty", "10"}, {"txtRate", "300"}}))
        << focusName().toStdString() << told().toStdString();
    enterOnButton();
    ASSERT_EQ(purchase->LV1->topLevelItemCount(), 1);
    into(purchase->cmdnew);
    enterOnButton();
    const QString purchaseNo = purchase->lastSavedPurchaseNo();
    ASSERT_FALSE(purchaseNo.isEmpty()) << told().toStdString();
    EXPECT_EQ(inst.prompts.told.filter("not Define") + inst.prompts.asked.filter("not Define"),
              QStringList());
    // 3000 of goods, 12 % GST halved into the two input shares.
    EXPECT_EQ(LedgerRows(purchaseNo, QStringLiteral("P")),
              QStringList({"GSTP D 180.00", "GSTP D 180.00",
                           // A supplier made on the spot is on credit, and so is
                           // its bill: nothing paid yet.
                           QStringLiteral("%1 C 3360.00").arg(supplier), "PUR D 3000.00"}));
    into(purchase->cmdLogOff);
    enterOnButton();
    ASSERT_TRUE(waitUntil([&] { return forms.find("frmPurchase") == nullptr; })) << told().toStdString();

    // Sale > Sale Invoice: two of the item for cash, saved on F5, printed on F2.
    inst.prompts.told.clear();
    inst.prompts.asked.clear();
    ASSERT_NO_FATAL_FAILURE(runMenuItem(main, Qt::Key_S, "sale", "MENU_SALE", 1));
    auto* sale = opened<frmSale2>("frmSale2");
    ASSERT_TRUE(sale) << told().toStdString();
    into(sale->txtICode);
    type(QStringLiteral("TSH001"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    fill(sale->txtQty, QStringLiteral("2"));
    for (int i = 0; i < 5; ++i) press(Qt::Key_Return);  // free, discount, remark, Add
    ASSERT_EQ(sale->LV1->topLevelItemCount(), 1) << told().toStdString();
    // The totals follow the line and propose the cash: F2 saves at once,
    // under the workstation's series, and prints.
    press(Qt::Key_F2);
    const QString bill = gCompanyConn.scalar(QStringLiteral("SELECT MAX(Billno) FROM Sale")).toString();
    ASSERT_FALSE(bill.isEmpty()) << told().toStdString();
    ASSERT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale WHERE Billno = ?"),
                                  {bill})
                  .toInt(),
              1)
        << told().toStdString();

    // 998 with 12 % GST on top: 6 % and 59.88 each to SGST and CGST.
    const QList<QVariantList> line = gCompanyConn.rows(
        QStringLiteral("SELECT ICode, Qnty, Rate, TaxValue, SGSTRATE, SGSTAMT, CGSTRATE, CGSTAMT, "
                       "IGSTAMT FROM Sld WHERE Billno = ?"),
        {bill});
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(line[0][0].toString(), "TSH001");
    const double expected[] = {2, 499, 998, 6, 59.88, 6, 59.88, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(line[0][i + 1].toDouble(), expected[i]) << "column " << i + 1;
    const QStringList saleRows = LedgerRows(bill, QStringLiteral("S"));
    EXPECT_TRUE(saleRows.contains("SALE C 998.00")) << saleRows.join('|').toStdString();
    EXPECT_TRUE(saleRows.contains("SGSTS C 59.88")) << saleRows.join('|').toStdString();
    EXPECT_TRUE(saleRows.contains("CGSTS C 59.88")) << saleRows.join('|').toStdString();
    EXPECT_DOUBLE_EQ(
        gCompanyConn.scalar(QStringLiteral("SELECT SUM(CurQty) FROM Batch WHERE ICode = 'TSH001'"))
            .toDouble(),
        8);

    QFile printed(port);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly)) << told().toStdString();
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.contains(bill.toUtf8())) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("POLO T-SHIRT")) << bytes.toStdString();
}
