/*
 * Exercises the paged item list model on a scratch company store: filtering, order, paging, cell
 * text and errors. A test adds items by SQL, describes columns, filter fields and order in an
 * ItemListSpec, and reads the rows back through the model. The model reads nothing until refresh,
 * setFilter or sort asks for the first page; fetchMore and fetchAll then append the rest. Row
 * counts therefore mean rows loaded so far, not rows that match.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "db/app_error.h"
#include "masters/item_list_model.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

struct ItemListModelFixture : ::testing::Test {
    TestInstallation inst;
    Db db;
    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
    }
    // An omitted rate is bound as a Null, which lets the tests tell an empty cell from a zero.
    void item(const QString& code, const QVariant& name, const QString& lot = QString(),
              const QVariant& srate = QVariant(), const QString& group = QString()) {
        db.exec(QStringLiteral("INSERT INTO Product (ICode, IName, Lotno, SRate, IGroup) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {code, name, lot, srate, group});
    }
    // A column is given as heading, field, number format and alignment. The filter fields name no
    // kind of match, so they use the default, which the first test shows to be the beginning of
    // the text.
    static ItemListSpec pickSpec() {
        ItemListSpec s;
        s.columns = {{QStringLiteral("ICode"), QStringLiteral("icode")},
                     {QStringLiteral("IName"), QStringLiteral("IName")},
                     {QStringLiteral("Rate"), QStringLiteral("SRate"), QStringLiteral("0.00"),
                      Qt::AlignRight | Qt::AlignVCenter}};
        s.filterFields = {{QStringLiteral("IName")}, {QStringLiteral("icode")},
                          {QStringLiteral("lotno")}};
        s.orderBy = QStringLiteral("INAME");
        return s;
    }
    // Sees only the rows already loaded; a test that wants every code calls fetchAll first.
    static QStringList codes(const ItemListModel& m) {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) out << m.codeAt(r);
        return out;
    }
};

}  // namespace

TEST_F(ItemListModelFixture, PrefixFilterMatchesNameCodeOrBarcodeInNameOrder) {
    item("C1", "Zinc abrasive", "AB900");  // barcode begins with AB
    item("AB7", "Mango pickle");           // code begins with AB
    item("C3", "abacus", QString(), 12.5);  // name, other letter case
    item("C4", "Absorbent cotton");
    item("C5", "Cab bag");  // AB inside only: not a match
    ItemListModel m(db, pickSpec());
    EXPECT_EQ(m.rowCount(), 0);  // nothing read yet
    m.refresh();
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Rate");

    m.setFilter(QStringLiteral("AB"));
    // The order is by name whatever field matched: abacus, Absorbent cotton, Mango pickle, Zinc
    // abrasive. Letter case plays no part in it.
    EXPECT_EQ(codes(m), (QStringList{"C3", "C4", "AB7", "C1"}));
    EXPECT_EQ(m.totalCount(), 4);
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), "12.50");
    EXPECT_EQ(m.data(m.index(1, 2)).toString(), "");  // Null rate: empty cell
    EXPECT_EQ(m.data(m.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    // Each keystroke refilters; a blank text lists every item again.
    m.setFilter(QStringLiteral("ABS"));
    EXPECT_EQ(codes(m), (QStringList{"C4"}));
    // With no match there is no next page either, so a view does not go on asking for one.
    m.setFilter(QStringLiteral("ABX"));
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.canFetchMore());
    m.setFilter(QStringLiteral("   "));
    EXPECT_EQ(m.rowCount(), 5);

    // A quote in the typed text is only text.
    m.setFilter(QStringLiteral("O'"));
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(ItemListModelFixture, PagesFollowOneAnotherWithoutGapsOrRepeats) {
    // Equal names page by the row order, Null names come first on both engines.
    for (int i = 0; i < 23; ++i)
        item(QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0')),
             i % 4 == 0 ? QStringLiteral("Same") : QStringLiteral("N%1").arg(22 - i, 2, 10, QLatin1Char('0')));
    // The 24th item, the only one without a name.
    item(QStringLiteral("NUL"), QVariant());
    ItemListModel m(db, pickSpec());
    // 24 items in pages of five make four full pages and a last one of four, so page borders fall
    // between differing names as well as among the equal ones.
    m.setPageSize(5);
    m.refresh();
    EXPECT_EQ(m.rowCount(), 5);
    ASSERT_TRUE(m.canFetchMore());

    QList<std::pair<int, int>> inserted;
    // Views learn of new rows through this signal, so its range has to be exactly the page added:
    // rows 5 to 9 after the first five.
    QObject::connect(&m, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted.append({first, last}); });
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), 10);
    EXPECT_EQ(inserted, (QList<std::pair<int, int>>{{5, 9}}));

    m.fetchAll();
    EXPECT_FALSE(m.canFetchMore());
    const QStringList got = codes(m);
    ASSERT_EQ(got.size(), 24);
    EXPECT_EQ(got.first(), "NUL");
    // 24 rows and 24 different codes together mean that no item was repeated and none was skipped.
    EXPECT_EQ(QSet<QString>(got.begin(), got.end()).size(), 24);
    // Names ascending, then the four "Same" items in the order they were added.
    for (int r = 2; r < 24; ++r)
        EXPECT_LE(m.textAt(r - 1, 1).compare(m.textAt(r, 1), Qt::CaseInsensitive), 0) << r;
    const qsizetype s = got.indexOf(QStringLiteral("I00"));
    // These are the items with i % 4 == 0. Their names are equal, so only the row order keeps them
    // in a fixed sequence from page to page.
    EXPECT_EQ(got.mid(s, 6), (QStringList{"I00", "I04", "I08", "I12", "I16", "I20"}));

    // A heading click orders by that column, descending on the second click.
    m.sort(0, Qt::DescendingOrder);
    // NUL leads here because its code is the highest in text order, N coming after I; I22 is the
    // next highest.
    EXPECT_EQ(m.codeAt(0), "NUL");
    EXPECT_EQ(m.codeAt(1), "I22");
    EXPECT_EQ(m.rowCount(), 5);  // back to the first page
    // Column -1 returns to the order of the spec, where NUL is first for another reason: its name
    // is Null.
    m.sort(-1);
    EXPECT_EQ(m.codeAt(0), "NUL");

    // A page that cannot be read (views fetch from their event handlers) is
    // shown, and the list stops where it is.
    ASSERT_TRUE(m.canFetchMore());
    // Renaming the table makes the next read fail while the rows already loaded stay in the model.
    db.execDdl(QStringLiteral("ALTER TABLE Product RENAME TO ProductGone"));
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_FALSE(m.canFetchMore());
    // fetchMore reports the failure through a prompt and does not throw, whereas refresh, called
    // directly by code, lets the AppError through.
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :"));
    EXPECT_THROW(m.refresh(), AppError);
}

TEST_F(ItemListModelFixture, OtherMatchesBatchSumsAndUnknownColumns) {
    // P2's barcode begins with the whole of P1's, so searching 8901 tells an equal match from one
    // on the beginning.
    item("P1", "Pen blue", "8901", 10, "STATIONERY");
    item("P2", "Blue ink", "89012", 20, "STATIONERY");
    item("P3", "Paper", "7000", 5, "PAPER");
    // P1 has two batches, so its sums are 4 + 1.5 = 5.5 opening and 3 + 1 = 4 current; P3 has none
    // and must show 0, not an empty cell.
    db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) VALUES "
                           "('P1', 'B1', 4, 3), ('P1', 'B2', 1.5, 1), ('P2', 'B1', NULL, 2)"));
    ItemListSpec s;
    s.columns = {{QStringLiteral("ICode"), QStringLiteral("ICode")},
                 {QStringLiteral("Opn Qty"), QString(), QString(), Qt::AlignRight,
                  ItemListColumn::Source::BatchOpeningSum},
                 {QStringLiteral("Current Qty"), QString(), QString(), Qt::AlignRight,
                  ItemListColumn::Source::BatchCurrentSum}};
    // Each field has its own kind of match and one hit is enough. "blue" is found inside both
    // names, and Blue ink sorts before Pen blue.
    s.filterFields = {{QStringLiteral("IName"), ItemMatch::Contains},
                      {QStringLiteral("IGroup"), ItemMatch::BeginsWith},
                      {QStringLiteral("Lotno"), ItemMatch::Equals}};
    s.orderBy = QStringLiteral("IName");
    ItemListModel m(db, s);
    m.setFilter(QStringLiteral("blue"));
    EXPECT_EQ(codes(m), (QStringList{"P2", "P1"}));
    m.setFilter(QStringLiteral(" 8901 "));  // a barcode matches whole, blanks aside
    EXPECT_EQ(codes(m), (QStringList{"P1"}));
    EXPECT_EQ(m.textAt(0, 1), "5.5");
    EXPECT_EQ(m.textAt(0, 2), "4");
    m.setFilter(QStringLiteral("PAP"));
    EXPECT_EQ(codes(m), (QStringList{"P3"}));
    EXPECT_EQ(m.textAt(0, 1), "0");  // no batches

    ItemListSpec bad = s;
    // An order column cannot be bound as a parameter, so setSpec has to refuse text that is not a
    // known column before it reaches a statement.
    bad.orderBy = QStringLiteral("IName; DROP TABLE Product");
    EXPECT_THROW(m.setSpec(bad), AppError);
    EXPECT_TRUE(db.tableExists(QStringLiteral("Product")));
}

// Percent and underscore typed in a filter are letters, not wildcards.
TEST_F(ItemListModelFixture, TypedWildcardsMatchThemselves) {
    // Each item with a special character has a near twin that a wildcard reading would match too:
    // "50%" would also find I2, and "A_1" would also find I4.
    item("I1", "50% OFF SOAP");
    item("I2", "50 SOAP");
    item("I3", "A_1");
    item("I4", "AB1");
    item("I5", "BACK\\SLASH");
    item("I6", "BACKXSLASH");
    ItemListModel m(db, pickSpec());
    const struct {
        const char* typed;
        QStringList want;
    } cases[] = {{"50%", {"I1"}}, {"A_1", {"I3"}}, {"a_", {"I3"}}, {"BACK\\", {"I5"}}, {"50", {"I2", "I1"}}};
    // "a_" shows that letter case is still ignored for such text. "50" matches both soaps, and I2
    // comes first because a space sorts before a percent sign.
    for (const auto& c : cases) {
        m.setFilter(QString::fromUtf8(c.typed));
        EXPECT_EQ(codes(m), c.want) << c.typed;
    }
}
