/*
 * Exercises item categories and their membership in group categories against a scratch company
 * store. Categories are added through addCategory, which proposes a code and saves under it; idOf
 * then turns the code into the row id that edits and deletions need. Items and memberships refer
 * to a category by name, so the tests follow a rename into both and check that a deletion is
 * refused while either still uses the name. As elsewhere, an empty result means success.
 */
#include "masters/item_categories.h"

#include <gtest/gtest.h>

#include "masters/master_code.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db itemCategoriesDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("Categories"), QStringLiteral("categories"), schema::Store::Company);
    return db;
}

// The name is put in capitals before the code is proposed from it, so "shirts" gives SHI001. The
// code returned is the one AddCategory left in the variable.
QString addCategory(const Db& db, const char* typed) {
    const QString name = QString::fromLatin1(typed).toUpper();
    QString code = ProposeMasterCode(db, MasterCode::Category, name);
    EXPECT_FALSE(AddCategory(db, code, name, QStringLiteral("ICODE+MRP"), true));
    return code;
}

qint64 idOf(const Db& db, const QString& code) {
    return db
        .scalar(QStringLiteral("SELECT id FROM IGroup WHERE GCode = ? ORDER BY id LIMIT 1"), {code})
        .toLongLong();
}

}  // namespace

TEST(ItemCategories, LowerCaseNameStoredUpperWithProposedCode) {
    TestInstallation inst;
    Db db = itemCategoriesDb(inst);
    const QString code = addCategory(db, "shirts");
    EXPECT_EQ(code, "SHI001");
    EXPECT_EQ(CategoryList(db, QString()),
              (QList<QStringList>{{QStringLiteral("SHI001"), QStringLiteral("SHIRTS"),
                                   QStringLiteral("ICODE+MRP")}}));
    QString empty;
    EXPECT_EQ(AddCategory(db, empty, QStringLiteral("X"), QString()).value_or(QString()),
              "Fill up all the required fields.");
}

TEST(ItemCategories, MembershipHidesFromFreeListAndRenameFollows) {
    TestInstallation inst;
    Db db = itemCategoriesDb(inst);
    const QString shi = addCategory(db, "shirts");
    addCategory(db, "jeans");
    // The item carries the category by name, which is what the rename and the deletion below have
    // to reckon with.
    db.exec(QStringLiteral("INSERT INTO Product (ICode, IGroup) VALUES ('A1', 'SHIRTS')"));
    EXPECT_EQ(AddMembership(db, QStringLiteral("MENS"), QString()).value_or(QString()),
              "Invalid Category !!");
    EXPECT_EQ(AddMembership(db, QString(), QStringLiteral("SHIRTS")).value_or(QString()),
              "Invalid Category !!");
    ASSERT_FALSE(AddMembership(db, QStringLiteral("MENS"), QStringLiteral("SHIRTS")));
    // A category is free while it belongs to no group, so SHIRTS leaves the list as soon as it
    // joins MENS.
    EXPECT_EQ(FreeCategories(db), QStringList{QStringLiteral("JEANS")});
    EXPECT_EQ(GroupCategoryCounts(db),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("MENS")}}));

    // The old name comes last and tells which items and memberships to carry over; without that
    // step they would still point at SHIRTS. The new name is stored in capitals.
    ASSERT_FALSE(UpdateCategory(db, idOf(db, shi), shi, QStringLiteral("t-shirts"),
                                QStringLiteral("LOTNO"), QStringLiteral("SHIRTS")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT IGroup FROM Product")).toString(), "T-SHIRTS");
    EXPECT_EQ(GroupCategoryMembers(db, QStringLiteral("MENS")),
              QStringList{QStringLiteral("T-SHIRTS")});
    EXPECT_EQ(FreeCategories(db), QStringList{QStringLiteral("JEANS")});

    // In use: refused, naming what uses it.
    const auto r = DeleteCategory(db, idOf(db, shi));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, "Category T-SHIRTS is used by A1, group category MENS; it cannot be deleted.");

    // MENS had this one member, so removing it also takes the group out of the counts.
    DeleteMembership(db, QStringLiteral("MENS"), QStringLiteral("T-SHIRTS"));
    EXPECT_EQ(FreeCategories(db),
              (QStringList{QStringLiteral("JEANS"), QStringLiteral("T-SHIRTS")}));
    EXPECT_TRUE(GroupCategoryCounts(db).isEmpty());
    // The membership is already gone; the item was the last use, so the deletion now succeeds.
    db.exec(QStringLiteral("DELETE FROM Product"));
    EXPECT_FALSE(DeleteCategory(db, idOf(db, shi)));
    // The filter goes by the beginning: T finds nothing once T-SHIRTS is deleted, J still finds
    // JEANS.
    EXPECT_EQ(CategoryList(db, QStringLiteral("T")).size(), 0);
    EXPECT_EQ(CategoryList(db, QStringLiteral("J")).size(), 1);
}

TEST(ItemCategories, NameOnceWithoutLetterCaseAndUseCheckedForTheRowDeleted) {
    TestInstallation inst;
    Db db = itemCategoriesDb(inst);
    EXPECT_EQ(addCategory(db, "biscuits"), "BIS001");
    // This code is free, so the refusal can come only from the name, compared without outer blanks
    // and letter case.
    QString code = QStringLiteral("BIS002");
    EXPECT_EQ(AddCategory(db, code, QStringLiteral(" Biscuits "), QString()).value_or(QString()),
              "Category BIS001 (BISCUITS) already has this name.");
    code = QStringLiteral("bis001");
    EXPECT_EQ(AddCategory(db, code, QStringLiteral("COOKIES"), QString()).value_or(QString()),
              "Category BIS001 (BISCUITS) already has this code.");
    code = QStringLiteral("COO001");
    // 51 characters, one past the limit.
    EXPECT_EQ(AddCategory(db, code, QString(51, QLatin1Char('C')), QString()).value_or(QString()),
              "Name is too long: at most 50 characters.");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM IGroup")).toInt(), 1);

    // Older data holds the name twice: items carrying it still have the
    // other row, so either row may go, but not the last one.
    db.exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES ('BIS002', 'BISCUITS')"));
    // MARIE names BISCUITS, which fits both rows, so neither row alone is what the item depends
    // on.
    db.exec(QStringLiteral(
        "INSERT INTO Product (ICode, IName, IGroup) VALUES ('MAR001', 'MARIE', 'BISCUITS')"));
    // BIS002 may go because BIS001 still holds the name. After that BIS001 is the last row with
    // it, and the next deletion is refused.
    EXPECT_FALSE(DeleteCategory(db, idOf(db, QStringLiteral("BIS002"))));
    EXPECT_EQ(CategoryList(db, QString()).size(), 1);
    EXPECT_EQ(DeleteCategory(db, idOf(db, QStringLiteral("BIS001"))).value_or(QString()),
              "Category BISCUITS is used by MAR001 MARIE; it cannot be deleted.");
    EXPECT_EQ(CategoryList(db, QString()).size(), 1);
}
