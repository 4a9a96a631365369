/*
 * Checks the item list model and the rebuild of PRODUCT_BR directly on a scratch company store,
 * without a form. Both take the same filter text, so the rebuild works on the items the list would
 * show. Rows are put in by plain SQL, which allows blank and repeated barcodes.
 */
#include <gtest/gtest.h>

#include "masters/product_list.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

struct ProductListFixture : ::testing::Test {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
    }
    void item(const QString& code, const QString& name, const QString& lot,
              const QString& stax = QStringLiteral("G5"), const QString& ptax = QStringLiteral("G5")) {
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Lotno, STax, PTax, SRate, PRate, "
                               "Packing, IGroup, Company) VALUES (?, ?, ?, ?, ?, 10.5, 8, 'PCS', "
                               "'GENERAL', 'ACME')"),
                {code, name, lot, stax, ptax});
    }
    // Sorted by barcode, not by item, so expected lists follow that order.
    QStringList barcodes() {
        QStringList out;
        QSqlQuery q = db.exec(QStringLiteral("SELECT ICODE, LOTNO FROM PRODUCT_BR ORDER BY LOTNO"));
        while (q.next()) out << q.value(0).toString() + "=" + q.value(1).toString();
        return out;
    }
    static QStringList codes(const ItemListModel& m) {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) out << m.codeAt(r);
        return out;
    }
};

}  // namespace

TEST_F(ProductListFixture, FilterCoversCodeNameAndTaxCodesInCodeOrder) {
    ItemListModel m(db, ProductListSpec());
    m.refresh();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.totalCount(), 0);

    item("S2", "Soap", "1");
    item("S10", "Shampoo", "2");
    item("A1", "Apple", "3", QStringLiteral("S12%"));
    item("B1", "S1 cable", "4");
    item("C1", "Candle", "5", QStringLiteral("G5"), QStringLiteral("S18%"));
    // Each hit comes from another column: A1 by its sale tax S12%, B1 by its name, C1 by its
    // purchase tax S18% and S10 by its code. S2 has S1 nowhere.
    m.setFilter(QStringLiteral("S1"));
    EXPECT_EQ(codes(m), (QStringList{"A1", "B1", "C1", "S10"}));
    // A filter of blanks counts as none. Codes sort as text, so S10 comes before S2.
    m.setFilter(QStringLiteral("   "));
    EXPECT_EQ(codes(m), (QStringList{"A1", "B1", "C1", "S10", "S2"}));
    QStringList row;
    for (int c = 0; c < m.columnCount(); ++c)
        row << m.headerData(c, Qt::Horizontal).toString() + ":" + m.textAt(0, c);
    EXPECT_EQ(row, (QStringList{"ICode:A1", "IName:Apple", "Category:GENERAL", "Company:ACME",
                                "STax:S12%", "PTax:G5", "Unit:PCS", "SRate:10.50", "PRate:8.00",
                                "LotNo:3"}));
}

TEST_F(ProductListFixture, RebuildRegistersListedMainBarcodesOnce) {
    item("A1", "Apple", "111");      // already held by another item
    item("B1", "Banana", " 222 ");   // stored trimmed
    item("B2", "Blank", "  ");       // nothing to register
    item("D1", "Date", "333");
    item("D2", "Dates", "333");      // the first in the list keeps it
    item("E1", "Egg", "eggs");
    db.exec(QStringLiteral("INSERT INTO PRODUCT_BR (ICODE, LOTNO) VALUES ('GONE', '999'), "
                           "('E1', '111'), (NULL, '000'), ('E1', 'EGGS')"));

    // A list filtered to B: only B's barcodes, but every orphan goes.
    BarcodeRebuild r = RebuildProductBarcodes(db, QStringLiteral("B"));
    // The two orphans are the row of GONE, which has no item, and the one without a code. They go
    // although the filter does not cover them. B1 adds 222, while B2 has only blanks.
    EXPECT_EQ(r.removed, 2);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(barcodes(), (QStringList{"E1=111", "B1=222", "E1=EGGS"}));

    r = RebuildProductBarcodes(db, QString());
    EXPECT_EQ(r.removed, 0);
    // Only D1 is added: 111 is held by E1, D2 repeats the 333 of D1, and eggs is already there as
    // EGGS, since case is ignored.
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(barcodes(), (QStringList{"E1=111", "B1=222", "D1=333", "E1=EGGS"}));

    // Run again: nothing new.
    r = RebuildProductBarcodes(db, QString());
    EXPECT_EQ(r.added, 0);
}
