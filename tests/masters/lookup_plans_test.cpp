// The item save's look-ups and the item list's keystroke read the big tables
// (items, barcodes, batches, lines) through an index, never whole: every
// statement they run is explained by the engine under test.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "masters/item_list_model.h"
#include "masters/item_stock_card.h"
#include "plan_check.h"
#include "product_fixture.h"

namespace {

using plan_check::Ran;
using plan_check::StatementLog;

const QRegularExpression kBigTable(QStringLiteral("\\b(Product|PRODUCT_BR|Batch|Sld)\\b"),
                                   QRegularExpression::CaseInsensitiveOption);

QStringList fullScans(const Db& db, const QList<Ran>& ran, int& explained) {
    return plan_check::fullScans(db, ran, kBigTable, explained);
}

struct LookupPlans : ProductFixture {
    void SetUp() override {
        ProductFixture::SetUp();
        // Some rows, so that an empty table is not what decides the plan.
        for (int i = 1; i <= 40; ++i) {
            ProductEntry e = entry("", "");
            e.name = QStringLiteral("RICE BAG %1").arg(i);
            e.code = QStringLiteral("RIC%1").arg(i, 3, 10, QLatin1Char('0'));
            e.barcode = QStringLiteral("890%1").arg(i, 6, 10, QLatin1Char('0'));
            e.addStock = i % 2 == 0;
            e.opQty = 5;
            ASSERT_FALSE(save(e));
        }
    }
};

}  // namespace

TEST_F(LookupPlans, ItemSaveLooksUpThroughIndexes) {
    StatementLog log;
    // A new item with the proposed code, a barcode and opening stock, then an
    // edit of it with a new name and an extra barcode of its own.
    ProductEntry e = entry("X", "RICE BASMATI");
    e.barcode = QStringLiteral("8905550001");
    e.addStock = true;
    e.opQty = 12;
    ProductSaveOptions o;
    o.newMode = true;
    o.codeProposed = true;
    o.today = today;
    ASSERT_FALSE(SaveProduct(gCompanyConn, e, o));
    EXPECT_EQ(e.code, "RIC041");
    e.name = QStringLiteral("RICE BASMATI 5KG");
    o.newMode = false;
    o.codeProposed = false;
    o.editedCode = e.code;
    ASSERT_FALSE(SaveProduct(gCompanyConn, e, o));
    const QList<Ran> ran = log.stop();

    int explained = 0;
    EXPECT_EQ(fullScans(gCompanyConn, ran, explained), QStringList());
    EXPECT_GE(explained, 12);
}

TEST_F(LookupPlans, ItemListKeystrokeReadsThroughIndexes) {
    StatementLog log;
    ItemListModel pick(gCompanyConn, ItemPickListSpec());
    pick.setPageSize(10);
    for (const char* typed : {"R", "RI", "RIC02", "890000003", "ZZ"}) {
        pick.setFilter(QString::fromUtf8(typed));
        pick.fetchMore();  // the page after the last row shown
    }
    pick.setFilter(QString());
    EXPECT_EQ(pick.rowCount(), 10);
    pick.fetchMore();
    EXPECT_EQ(pick.rowCount(), 20);
    ItemListModel master(gCompanyConn, ItemMasterListSpec(false));
    master.setPageSize(10);
    for (const char* typed : {"ric0", "890000007"}) {
        master.setFilter(QString::fromUtf8(typed));
        master.fetchMore();
    }
    EXPECT_EQ(master.rowCount(), 1);
    const QList<Ran> ran = log.stop();

    int explained = 0;
    EXPECT_EQ(fullScans(gCompanyConn, ran, explained), QStringList());
    EXPECT_GE(explained, 10);
}
