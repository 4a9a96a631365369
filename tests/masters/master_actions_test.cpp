// The masters' saves inside one action of a later document: a customer, an
// account and an item with its opening stock are written together or not at
// all, and each save called alone is still an action that commits.
#include <QSqlDatabase>
#include <array>

#include "db/app_error.h"
#include "masters/account_heads.h"
#include "masters/customers.h"
#include "product_fixture.h"

namespace {

using Counts = std::array<int, 5>;  // CUSTOMER, Head, Product, PRODUCT_BR, Batch

struct MasterActions : ProductFixture {
    CustomerEntry customer;
    AccountEntry account;
    ProductEntry item;
    ProductSaveOptions options;

    void SetUp() override {
        ProductFixture::SetUp();
        customer.mobile = QStringLiteral("9800000001");
        customer.name = QStringLiteral("ASHA");
        account.code = QStringLiteral("RAM001");
        account.name = QStringLiteral("ram traders");
        account.group = QStringLiteral("Sundry Debtors");
        item = entry("RIC001", "RICE BAG");
        item.barcode = QStringLiteral("8901");
        item.addStock = true;
        item.opQty = 10;
        options.newMode = true;
        options.today = today;
    }

    // The three saves of a document's action, inside the caller's unit of work.
    void saveAll(UnitOfWork& uow) {
        SaveCustomer(gCompanyConn, uow, customer, CustomerKind::Customer);
        AccountEntry a = account;
        ASSERT_FALSE(SaveAccount(gCompanyConn, uow, a, true));
        ProductEntry i = item;
        ASSERT_FALSE(SaveProduct(gCompanyConn, uow, i, options));
    }

    static Counts counts(const Db& db) {
        Counts c{};
        int n = 0;
        for (const char* table : {"CUSTOMER", "Head", "Product", "PRODUCT_BR", "Batch"})
            c[n++] = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
                         .toInt();
        return c;
    }
};

}  // namespace

TEST_F(MasterActions, OneActionSavesCustomerAccountAndItemWholeOrNotAtAll) {
    struct Case {
        const char* what;
        bool fails;
        Counts after;
    };
    const Case cases[] = {
        {"the action fails after the saves", true, {0, 0, 0, 0, 0}},
        {"the same action without the failure", false, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto action = [&](UnitOfWork& uow) {
            saveAll(uow);
            if (c.fails) throw AppError(QStringLiteral("the document refuses"));
        };
        if (c.fails)
            EXPECT_THROW(RunAction(gCompanyConn, action), AppError);
        else
            RunAction(gCompanyConn, action);
        EXPECT_FALSE(UnitOfWork::openOn(kCompanyConnName));
        EXPECT_EQ(counts(gCompanyConn), c.after);
    }
    EXPECT_EQ(NullText(value("SELECT AcName FROM Head")), "RAM TRADERS");
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT CurQty FROM Product")), 10);
}

// A form's save (its own action) called while a document's action is open
// joins that action: the document's failure takes it back too.
TEST_F(MasterActions, SavesCalledAloneInsideAnActionJoinIt) {
    {
        UnitOfWork document(gCompanyConn);
        SaveCustomer(gCompanyConn, customer, CustomerKind::Customer);
        ASSERT_FALSE(SaveAccount(gCompanyConn, account, true));
        ASSERT_FALSE(SaveProduct(gCompanyConn, item, options));
        EXPECT_EQ(counts(gCompanyConn), (Counts{1, 1, 1, 1, 1}));
        EXPECT_TRUE(UnitOfWork::openOn(kCompanyConnName));
    }  // never committed
    EXPECT_EQ(counts(gCompanyConn), (Counts{0, 0, 0, 0, 0}));
}

TEST_F(MasterActions, SaveCalledAloneCommits) {
    SaveCustomer(gCompanyConn, customer, CustomerKind::Customer);
    ASSERT_FALSE(SaveAccount(gCompanyConn, account, true));
    ASSERT_FALSE(SaveProduct(gCompanyConn, item, options));
    EXPECT_FALSE(UnitOfWork::openOn(kCompanyConnName));
    // Another workstation sees every row: each save has committed.
    const QString other = QStringLiteral("masters_other");
    {
        Db db = OpenDatabase(inst.settings(), inst.dbName(QStringLiteral("Company")), other);
        EXPECT_EQ(counts(db), (Counts{1, 1, 1, 1, 1}));
        db.close();
    }
    QSqlDatabase::removeDatabase(other);
}
