// Two screens holding one item or account: the later save of a stale copy
// is refused and writes nothing, and a delete against an edit either way.
#include <gtest/gtest.h>

#include "common/document_guard.h"
#include "masters/account_heads.h"
#include "product_fixture.h"

namespace {

struct MasterGuard : ProductFixture {
    ProductSaveOptions editOf(const QString& code) {
        ProductSaveOptions o;
        o.today = today;
        o.editedCode = code;
        o.loadedStamp = ReadDocumentStamp(gCompanyConn, guarded::item(), QString(), code);
        return o;
    }
};

}  // namespace

TEST_F(MasterGuard, AStaleItemOrAccountIsRefusedAndNothingWritten) {
    ProductEntry rice = entry("RIC001", "RICE BAG");
    ASSERT_FALSE(save(rice));
    // Two screens load the item.
    const ProductSaveOptions one = editOf("RIC001"), two = editOf("RIC001");
    ProductEntry first = rice, second = rice;
    first.saleRate = 460;
    second.saleRate = 470;
    ASSERT_FALSE(SaveProduct(gCompanyConn, first, one));
    EXPECT_THROW(SaveProduct(gCompanyConn, second, two), DocumentChangedElsewhere);
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT SRate FROM Product WHERE ICode = 'RIC001'")), 460);
    // Loaded again, it saves.
    ASSERT_FALSE(SaveProduct(gCompanyConn, second, editOf("RIC001")));
    EXPECT_DOUBLE_EQ(NullVal(value("SELECT SRate FROM Product WHERE ICode = 'RIC001'")), 470);
    // Deleted on one screen: the other's save does not bring it back.
    const ProductSaveOptions held = editOf("RIC001");
    ASSERT_FALSE(DeleteProduct(gCompanyConn, "RIC001"));
    EXPECT_THROW(SaveProduct(gCompanyConn, second, held), DocumentChangedElsewhere);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product WHERE ICode = 'RIC001'"), 0);

    // Accounts, the same way.
    AccountEntry a;
    a.code = QStringLiteral("RAM001");
    a.name = QStringLiteral("RAM TRADERS");
    a.group = QStringLiteral("Sundry Debtors");
    a.acType = QStringLiteral("C");
    ASSERT_FALSE(SaveAccount(gCompanyConn, a));
    AccountEntry x = a, y = a;
    x.loadedCode = y.loadedCode = QStringLiteral("RAM001");
    x.loadedStamp = y.loadedStamp =
        ReadDocumentStamp(gCompanyConn, guarded::account(), QString(), QStringLiteral("RAM001"));
    x.add1 = QStringLiteral("MG ROAD");
    y.add1 = QStringLiteral("FC ROAD");
    ASSERT_FALSE(SaveAccount(gCompanyConn, x));
    EXPECT_THROW(SaveAccount(gCompanyConn, y), DocumentChangedElsewhere);
    EXPECT_EQ(value("SELECT Add1 FROM Head WHERE Acno = 'RAM001'").toString(), "MG ROAD");
    y.loadedStamp =
        ReadDocumentStamp(gCompanyConn, guarded::account(), QString(), QStringLiteral("RAM001"));
    ASSERT_FALSE(DeleteAccount(gCompanyConn, "RAM001"));
    EXPECT_THROW(SaveAccount(gCompanyConn, y), DocumentChangedElsewhere);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head WHERE Acno = 'RAM001'"), 0);
}
