// Item lists read a page after the last row shown, each match an index serves
// read on its own and merged; an export reads the rest with one statement.
// Either way the rows and their order are those of one read of the whole list.
#include <gtest/gtest.h>

#include <algorithm>

#include "masters/item_list_model.h"
#include "masters/item_stock_card.h"
#include "masters/product_list.h"
#include "masters/products.h"
#include "reports/stock_search.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

struct ItemListPaging : ::testing::Test {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
        // Names, codes and barcodes that begin with "a" in either case, equal
        // names in other letter cases, Null names and Null rates.
        const struct {
            const char* code;
            const char* name;
            const char* lot;
            QVariant rate;
        } items[] = {
            {"A10", "Zinc", "", 5},       {"B1", "apple", "A100", 7},  {"B2", "APPLE", "", QVariant()},
            {"C1", nullptr, "a200", 3},   {"A2", "Apple", "", 7},      {"C2", nullptr, "", 1},
            {"D1", "avocado", "9", 2},    {"a3", "banana", "", 7},     {"E1", "Apricot", "A1", 9},
            {"E2", "apple", "", QVariant()}, {"F1", "cherry", "", 4},  {"A1", "Almond", "a", 7},
        };
        for (const auto& i : items)
            db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Lotno, SRate, IGroup, Company) "
                                   "VALUES (?, ?, ?, ?, 'ACME', 'APEX')"),
                    {QString::fromUtf8(i.code), i.name ? QVariant(QString::fromUtf8(i.name)) : QVariant(),
                     QString::fromUtf8(i.lot), i.rate});
    }
    static QStringList codes(const ItemListModel& m) {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) out << m.codeAt(r);
        return out;
    }
};

}  // namespace

TEST_F(ItemListPaging, PageByPageGivesTheRowsOfOneRead) {
    const struct {
        const char* what;
        ItemListSpec spec;
        const char* typed;
        int sortColumn;  // -1: the list's own order
        Qt::SortOrder order;
    } cases[] = {
        {"pick list", ItemPickListSpec(), "a", -1, Qt::AscendingOrder},
        {"pick list, blank", ItemPickListSpec(), "", -1, Qt::AscendingOrder},
        {"pick list by name, descending", ItemPickListSpec(), "A", 1, Qt::DescendingOrder},
        {"pick list by rate", ItemPickListSpec(), "a", 5, Qt::AscendingOrder},
        {"pick list by rate, descending", ItemPickListSpec(), "", 5, Qt::DescendingOrder},
        {"item master by code", ItemMasterListSpec(false), "a", -1, Qt::AscendingOrder},
        {"item master by barcode", ItemMasterListSpec(false), "A1", -1, Qt::AscendingOrder},
        {"item master by name", ItemMasterListSpec(true), "p", -1, Qt::AscendingOrder},
        {"product list", ProductListSpec(), "A", -1, Qt::AscendingOrder},
        // Every item's category and company begin with "a": far more matches
        // than a page on each branch.
        {"stock search by name", ItemSearchSpec(SearchMatch::ByName), "a", -1, Qt::AscendingOrder},
        {"stock search by code", ItemSearchSpec(SearchMatch::ByCode), "ap", -1, Qt::AscendingOrder},
        {"stock search, company only", ItemSearchSpec(SearchMatch::ByName), "apex", -1,
         Qt::AscendingOrder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemListModel paged(db, c.spec), whole(db, c.spec);
        paged.setPageSize(2);
        whole.setPageSize(1000);
        for (ItemListModel* m : {&paged, &whole}) {
            m->setFilter(QString::fromUtf8(c.typed));
            if (c.sortColumn >= 0) m->sort(c.sortColumn, c.order);
        }
        int pages = 1;
        while (paged.canFetchMore()) {
            paged.fetchMore();
            ++pages;
        }
        EXPECT_FALSE(whole.canFetchMore());
        EXPECT_EQ(codes(paged), codes(whole));
        EXPECT_GE(pages, codes(whole).size() / 2);
        EXPECT_EQ(codes(whole).size(), whole.totalCount());
    }
}

TEST_F(ItemListPaging, OrderOfNamesTiesAndNulls) {
    ItemListModel m(db, ItemPickListSpec());
    m.setPageSize(3);
    m.setFilter(QStringLiteral("a"));
    m.fetchAll();
    // Names in any letter case begin with "a", or the code or the barcode
    // does; Null names first, equal names by the order they were added.
    EXPECT_EQ(codes(m), (QStringList{"C1", "A1", "B1", "B2", "A2", "E2", "E1", "D1", "a3", "A10"}));
    m.sort(1, Qt::DescendingOrder);
    m.fetchAll();
    EXPECT_EQ(codes(m), (QStringList{"A10", "a3", "D1", "E1", "E2", "A2", "B2", "B1", "A1", "C1"}));

    // The stock search: every item by its category, pages of three in the
    // same order of names, ties and Nulls.
    ItemListModel search(db, ItemSearchSpec(SearchMatch::ByName));
    search.setPageSize(3);
    search.setFilter(QStringLiteral("a"));
    EXPECT_EQ(codes(search), (QStringList{"C1", "C2", "A1"}));
    search.fetchMore();
    search.fetchMore();
    EXPECT_EQ(codes(search), (QStringList{"C1", "C2", "A1", "B1", "B2", "A2", "E2", "E1", "D1"}));
    search.fetchAll();
    EXPECT_EQ(codes(search), (QStringList{"C1", "C2", "A1", "B1", "B2", "A2", "E2", "E1", "D1",
                                          "a3", "F1", "A10"}));
}

// An export reads every row it has not shown yet with one statement.
TEST_F(ItemListPaging, ExportReadsTheRestWithOneStatement) {
    ItemListModel m(db, ItemMasterListSpec(false));
    m.setPageSize(2);
    m.setFilter(QStringLiteral("a"));
    ASSERT_EQ(m.rowCount(), 2);
    int statements = 0;
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    m.fetchAll();
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(m.rowCount(), m.totalCount());
    EXPECT_FALSE(m.canFetchMore());
}

// A merged page takes rows of every branch up to the first branch's last row:
// rows the other branches match before it, after it, with a Null key, or
// with a key lower than any the first branch holds, in either order.
TEST_F(ItemListPaging, MergedPagesKeepTheOtherBranchesRows) {
    // Matched by code or barcode alone: the lowest rate, and a Null rate.
    db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Lotno, SRate) VALUES "
                           "('A4', 'kiwi', '', 1), ('G1', 'grape', 'a9', NULL), ('G2', 'guava', 'A8', 8)"));
    const struct {
        int sortColumn;  // -1: the list's own order
        Qt::SortOrder order;
    } sorts[] = {{-1, Qt::AscendingOrder},  {1, Qt::DescendingOrder}, {5, Qt::AscendingOrder},
                 {5, Qt::DescendingOrder}, {0, Qt::DescendingOrder}};
    for (const auto& s : sorts) {
        for (int pageSize : {1, 2, 3}) {
            SCOPED_TRACE(QStringLiteral("column %1 %2, pages of %3")
                             .arg(s.sortColumn)
                             .arg(s.order == Qt::DescendingOrder ? "descending" : "ascending")
                             .arg(pageSize)
                             .toStdString());
            ItemListModel paged(db, ItemPickListSpec()), whole(db, ItemPickListSpec());
            paged.setPageSize(pageSize);
            for (ItemListModel* m : {&paged, &whole}) {
                m->setFilter(QStringLiteral("a"));
                if (s.sortColumn >= 0) m->sort(s.sortColumn, s.order);
            }
            whole.fetchAll();
            while (paged.canFetchMore()) paged.fetchMore();
            EXPECT_EQ(codes(paged), codes(whole));
            EXPECT_EQ(codes(whole).size(), 13);
        }
    }
}

// Names in mixed case that begin with the text, names that sort just after
// it ("k" < "k-cup" < "ka"), an item found by its name and its code at once,
// and items found by code or barcode alone on either side of the names: every
// page size gives the one order, Null names first and equal names by id.
TEST_F(ItemListPaging, PrefixMatchesInMixedCaseAcrossPageEdges) {
    db.exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, Lotno) VALUES ('K0', NULL, ''), ('K7', 'Apple', ''), "
        "('N1', 'Kiwi', ''), ('N2', 'kale', ''), ('N3', 'KALE', ''), ('N4', 'Ketchup', ''), "
        "('N5', 'Ka', ''), ('N6', 'k', ''), ('N7', 'K-Cup', ''), ('K2', 'kale', ''), "
        "('N8', 'Mango', 'K55'), ('k9', 'Zucchini', ''), ('N9', 'Lemon', '')"));
    const QStringList ascending{"K0", "K7", "N6", "N7", "N5", "N2", "N3", "K2", "N4", "N1", "N8", "k9"};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    for (const char* typed : {"k", "K"}) {
        for (const bool down : {false, true}) {
            for (const int pageSize : {1, 2, 3, 5, 12, 200}) {
                SCOPED_TRACE(QStringLiteral("\"%1\" %2, pages of %3")
                                 .arg(QString::fromUtf8(typed), down ? "descending" : "ascending")
                                 .arg(pageSize)
                                 .toStdString());
                ItemListModel m(db, ItemPickListSpec());
                m.setPageSize(pageSize);
                m.setFilter(QString::fromUtf8(typed));
                if (down) m.sort(1, Qt::DescendingOrder);
                EXPECT_EQ(m.rowCount(), std::min<qsizetype>(pageSize, ascending.size()));
                while (m.canFetchMore()) m.fetchMore();
                EXPECT_EQ(codes(m), down ? descending : ascending);
                EXPECT_EQ(m.totalCount(), ascending.size());
            }
        }
    }
    // A longer text narrows every branch alike.
    ItemListModel m(db, ItemPickListSpec());
    m.setPageSize(2);
    m.setFilter(QStringLiteral("KA"));
    m.fetchAll();
    EXPECT_EQ(codes(m), (QStringList{"N5", "N2", "N3", "K2"}));
}
