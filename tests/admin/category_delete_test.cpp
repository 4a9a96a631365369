/*
 * Checks which stock lines a category and date range select for deletion, and what stock remains
 * once they are gone. The fixture mixes lines that must be picked with lines that each miss one
 * condition, so a dropped condition shows up as an extra bill number. The deletion test takes its
 * ids from the same LoadCategoryLines query that the listing test checks.
 */
#include "admin/category_delete.h"

#include "admin_fixture.h"

namespace {
struct CategoryDelete : AdminFixture {
    void SetUp() override {
        AdminFixture::SetUp();
        exec("INSERT INTO IGroup (GCode, GName) VALUES ('G1', 'GROCERY'), ('G2', 'SOAPS')");
        item("I1", "RICE", "GROCERY");
        item("I2", "SOAP", "SOAPS");
        batch("I1", "B1", 10);
        sale("S1", QDate(2024, 4, 5), 100, 0);  // cash only
        sale("S2", QDate(2024, 4, 6), 50, 50);  // part card
        line("P", "I1", "B1", 5, "P1", QDate(2024, 4, 2));
        line("S", "I1", "B1", 2, "S1", QDate(2024, 4, 5));
        line("S", "I1", "B1", 1, "S2", QDate(2024, 4, 6));
        line("S", "I1", "B1", 1, "S9", QDate(2024, 4, 7));  // no bill
        line("P", "I1", "B1", 9, "P2", QDate(2024, 5, 2));  // outside the range
        line("P", "I2", "B1", 9, "P3", QDate(2024, 4, 2));  // another category
        // The lines add up to 10 + 5 + 9 - 2 - 1 - 1 = 20, so the stored 13 is deliberately
        // different. Adjusting it for the two deleted lines would give 13 - 5 + 2 = 10, while
        // recomputing from the remaining lines gives 17.
        exec("UPDATE Batch SET CurQty = 13");
    }
    // Keeps the order in which the lines are loaded, so the expected lists depend on it.
    QStringList bills(CategoryLineKinds kinds) const {
        QStringList out;
        for (const CategoryLine& l :
             LoadCategoryLines(gCompanyConn, CategoryBy::Category, "GROCERY", QDate(2024, 4, 1),
                               QDate(2024, 4, 30), kinds))
            out << l.billno;
        return out;
    }
};
}  // namespace

// S2 drops out for its card part, S9 for having no bill, P2 for its date and P3 for its category.
TEST_F(CategoryDelete, ListsPurchaseLinesAndCashOnlySaleLines) {
    EXPECT_EQ(bills(CategoryLineKinds::All), (QStringList{"P1", "S1"}));
    EXPECT_EQ(bills(CategoryLineKinds::Sale), QStringList{"S1"});
    EXPECT_EQ(bills(CategoryLineKinds::Purchase), QStringList{"P1"});
    EXPECT_TRUE(bills(CategoryLineKinds::None).isEmpty());
    // The last ticked kind wins.
    EXPECT_EQ(CategoryKindsOf(true, true, false), CategoryLineKinds::Sale);
    EXPECT_EQ(CategoryKindsOf(true, true, true), CategoryLineKinds::Purchase);
    EXPECT_EQ(CategoryKindsOf(false, false, false), CategoryLineKinds::None);
    EXPECT_EQ(CategoryNames(gCompanyConn, CategoryBy::Category), (QStringList{"GROCERY", "SOAPS"}));
}

TEST_F(CategoryDelete, DeletingLinesBringsTheStockBack) {
    QList<qint64> ids;
    for (const CategoryLine& l :
         LoadCategoryLines(gCompanyConn, CategoryBy::Category, "GROCERY", QDate(2024, 4, 1),
                           QDate(2024, 4, 30), CategoryLineKinds::All))
        ids << l.id;
    ASSERT_EQ(ids.size(), 2);
    DeleteCategoryLines(gCompanyConn, ids);
    // Opening 10, the May purchase of 9, the card bill's 1 and the unbilled 1 remain.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'I1'"), 10 + 9 - 1 - 1);
    // I1 has a single batch, so the product's stock must equal that batch's 17.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'I1'"), 17);
    // Of the five I1 lines, S2, S9 and P2 stay.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ICode = 'I1'"), 3);
}
