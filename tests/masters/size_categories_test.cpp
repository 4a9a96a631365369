/*
 * Checks how size categories and price markups are saved and read back, using a scratch company
 * store opened afresh in each test. The size tests fill a grid of numbered cells, save it under a
 * category name and compare what the load and name functions return. A save answers refused input
 * through its result, and an empty result means success; a failing database statement arrives as
 * an AppError instead. A save replaces the category's rows that lie within the grid.
 */
#include "masters/size_categories.h"

#include <gtest/gtest.h>

#include "db/app_error.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db sizeCategoriesDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("Sizes"), QStringLiteral("sizes"), schema::Store::Company);
    return db;
}

// Builds a full grid of kSizeRows cells from a few pairs of row and text, leaving the rest empty.
// Rows count from 1, so {5, "xl"} lands at index 4; a row must lie between 1 and kSizeRows.
QStringList grid(std::initializer_list<std::pair<int, const char*>> cells) {
    QStringList g;
    for (int i = 0; i < kSizeRows; ++i) g << QString();
    for (const auto& [row, text] : cells) g[row - 1] = QString::fromLatin1(text);
    return g;
}

}  // namespace

TEST(SizeCategories, RowsKeepTheirNumbersAndEmptyUpdateRemoves) {
    TestInstallation inst;
    Db db = sizeCategoriesDb(inst);
    EXPECT_EQ(SaveSizeCategory(db, QStringLiteral("  "), grid({{1, "S"}}), 0, 0)->message,
              "Invalid Category !!");
    // Rows 3 and 4 are left blank on purpose: blank cells are not stored, and "xl" must come back
    // with number 5, not 3.
    ASSERT_FALSE(SaveSizeCategory(db, QStringLiteral("SHIRT"),
                                  grid({{1, "s"}, {2, "M"}, {5, "xl"}}), 499, 450));
    // A second category shows at the end that emptying SHIRT leaves the others alone.
    ASSERT_FALSE(SaveSizeCategory(db, QStringLiteral("JEANS"), grid({{1, "30"}}), 0, 0));
    const SizeCategory c = LoadSizeCategory(db, QStringLiteral("SHIRT"));
    ASSERT_EQ(c.sizes.size(), 3);
    EXPECT_EQ(c.sizes[0].srno, 1);
    EXPECT_EQ(c.sizes[1].srno, 2);
    EXPECT_EQ(c.sizes[2].srno, 5);
    EXPECT_EQ(c.sizes[0].size, "S");
    EXPECT_EQ(c.sizes[2].size, "XL");
    EXPECT_EQ(c.mrp, 499);
    EXPECT_EQ(c.srate, 450);

    // Saving again replaces, never adds.
    ASSERT_FALSE(SaveSizeCategory(db, QStringLiteral("SHIRT"), grid({{3, "L"}}), 0, 0));
    EXPECT_EQ(LoadSizeCategory(db, QStringLiteral("SHIRT")).sizes.size(), 1);

    // A grid with no sizes is accepted and removes the category, so its name leaves the list.
    ASSERT_FALSE(SaveSizeCategory(db, QStringLiteral("SHIRT"), grid({}), 0, 0));
    EXPECT_EQ(SizeCategoryNames(db), QStringList{QStringLiteral("JEANS")});
}

TEST(SizeCategories, ASizeOnceInACategoryAndTheCategoryKeepsItsSpelling) {
    TestInstallation inst;
    Db db = sizeCategoriesDb(inst);
    ASSERT_FALSE(SaveSizeCategory(db, QStringLiteral("Shirt"), grid({{1, "S"}, {2, "M"}}), 0, 0));
    QStringList longSize = grid({});
    // Index 2 is row 3, the row the message must name; 51 characters is one over the limit.
    longSize[2] = QString(51, QLatin1Char('X'));
    struct Case {
        QString category;
        QStringList cells;
        const char* message;
        // For a repeated size this is the later of the two rows, 4 rather than 1; 0 means the
        // refusal concerns no grid row. The repeat is found although " S " and "s" differ in
        // spaces and letter case.
        int row;
    } refused[] = {
        {QStringLiteral("SHIRT"), grid({{1, "s"}, {2, "M"}, {4, " S "}}),
         "Size S is in rows 1 and 4.", 4},
        {QString(51, QLatin1Char('C')), grid({{1, "S"}}),
         "Category is too long: at most 50 characters.", 0},
        {QStringLiteral("SHIRT"), longSize, "The size in row 3 is too long: at most 50 characters.",
         3},
    };
    for (const Case& c : refused) {
        const auto r = SaveSizeCategory(db, c.category, c.cells, 0, 0);
        ASSERT_TRUE(r) << c.message;
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->row, c.row);
    }
    // "SHIRT" is the category "Shirt": its sizes are replaced, its name kept.
    ASSERT_FALSE(SaveSizeCategory(db, QStringLiteral("SHIRT"), grid({{1, "XL"}}), 0, 0));
    EXPECT_EQ(SizeCategoryNames(db), QStringList{QStringLiteral("Shirt")});
    EXPECT_EQ(LoadSizeCategory(db, QStringLiteral("shirt")).sizes.size(), 1);
}

TEST(SizeCategories, FailedSaveKeepsOldSizes) {
    TestInstallation inst;
    Db db = sizeCategoriesDb(inst);
    ASSERT_FALSE(SaveSizeCategory(db, QStringLiteral("SHIRT"), grid({{1, "S"}, {2, "M"}}), 0, 0));
    // Sizes S, M and L are all different so far, so the unique index below can be created over the
    // existing rows.
    ASSERT_FALSE(SaveSizeCategory(db, QStringLiteral("JEANS"), grid({{1, "L"}}), 0, 0));
    // Each size in one category only: SHIRT's new "L" is refused by the insert
    // itself, after its old sizes were deleted.
    db.execDdl(QStringLiteral("CREATE UNIQUE INDEX test_one_category_per_size ON SSize (SSize)"));
    // "XL" is free and "L" belongs to JEANS, so the save fails partway. Getting S and M back
    // proves that the delete was rolled back too.
    EXPECT_THROW(SaveSizeCategory(db, QStringLiteral("SHIRT"), grid({{1, "XL"}, {2, "L"}}), 0, 0),
                 AppError);
    const SizeCategory shirt = LoadSizeCategory(db, QStringLiteral("SHIRT"));
    ASSERT_EQ(shirt.sizes.size(), 2);
    EXPECT_EQ(shirt.sizes[0].size, "S");
    EXPECT_EQ(shirt.sizes[1].size, "M");
    // The failed save must not leave its unit of work open on this connection.
    EXPECT_FALSE(UnitOfWork::openOn(db.connectionName()));
}

TEST(SizeCategories, SizesBeyondTheGridSurviveAnUpdate) {
    TestInstallation inst;
    Db db = sizeCategoriesDb(inst);
    // Inserted by SQL because a grid cannot reach the two rows past kSizeRows.
    for (int i = 1; i <= kSizeRows + 2; ++i)
        db.exec(QStringLiteral("INSERT INTO SSize (SRNO, SSize, CCODE) VALUES (?, ?, 'SHOES')"),
                {i, QStringLiteral("S%1").arg(i)});
    // Blank rows 2 to 40 are deleted with the old row 1, while 41 and 42 lie outside the grid and
    // stay: three sizes remain.
    ASSERT_FALSE(SaveSizeCategory(db, QStringLiteral("SHOES"), grid({{1, "uk6"}}), 0, 0));
    const SizeCategory c = LoadSizeCategory(db, QStringLiteral("SHOES"));
    ASSERT_EQ(c.sizes.size(), 3);
    EXPECT_EQ(c.sizes[0].size, "UK6");
    EXPECT_EQ(c.sizes[1].size, "S41");
    EXPECT_EQ(c.sizes[2].size, "S42");
}

TEST(PriceMarkup, UpdateChangesOnlyThatCategory) {
    TestInstallation inst;
    Db db = sizeCategoriesDb(inst);
    // The first number is read back as mrp and the third as prate.
    ASSERT_FALSE(SavePriceMarkup(db, QStringLiteral("A"), {100, 90, 70}));
    ASSERT_FALSE(SavePriceMarkup(db, QStringLiteral("B"), {200, 180, 140}));
    ASSERT_FALSE(SavePriceMarkup(db, QStringLiteral("A"), {110, 95, 75}));
    EXPECT_EQ(PriceCategoryNames(db), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(LoadPriceMarkup(db, QStringLiteral("A"))->mrp, 110);
    EXPECT_EQ(LoadPriceMarkup(db, QStringLiteral("B"))->prate, 140);
    // An unknown category gives an empty result, not a markup of zeros.
    EXPECT_FALSE(LoadPriceMarkup(db, QStringLiteral("C")));
}
