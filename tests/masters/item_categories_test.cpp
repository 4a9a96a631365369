#include "masters/item_categories.h"

#include <gtest/gtest.h>

#include "masters/master_code.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db companyDb(TestInstallation& inst) {
    Db db = OpenScratchDatabase(inst, QStringLiteral("Categories"), QStringLiteral("categories"));
    schema::CreateCompanyTables(db);
    return db;
}

QString addCategory(const Db& db, const char* typed) {
    const QString name = QString::fromLatin1(typed).toUpper();
    QString code = ProposeMasterCode(db, MasterCode::Category, name);
    EXPECT_FALSE(AddCategory(db, code, name, QStringLiteral("ICODE+MRP"), true));
    return code;
}

}  // namespace

TEST(ItemCategories, LowerCaseNameStoredUpperWithProposedCode) {
    TestInstallation inst;
    Db db = companyDb(inst);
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
    Db db = companyDb(inst);
    const QString shi = addCategory(db, "shirts");
    addCategory(db, "jeans");
    db.exec(QStringLiteral("INSERT INTO Product (ICode, IGroup) VALUES ('A1', 'SHIRTS')"));
    EXPECT_EQ(AddMembership(db, QStringLiteral("MENS"), QString()).value_or(QString()),
              "Invalid Category !!");
    EXPECT_EQ(AddMembership(db, QString(), QStringLiteral("SHIRTS")).value_or(QString()),
              "Invalid Category !!");
    ASSERT_FALSE(AddMembership(db, QStringLiteral("MENS"), QStringLiteral("SHIRTS")));
    EXPECT_EQ(FreeCategories(db), QStringList{QStringLiteral("JEANS")});
    EXPECT_EQ(GroupCategoryCounts(db),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("MENS")}}));

    ASSERT_FALSE(UpdateCategory(db, shi, QStringLiteral("t-shirts"), QStringLiteral("LOTNO"),
                                QStringLiteral("SHIRTS")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT IGroup FROM Product")).toString(), "T-SHIRTS");
    EXPECT_EQ(GroupCategoryMembers(db, QStringLiteral("MENS")), QStringList{QStringLiteral("T-SHIRTS")});
    EXPECT_EQ(FreeCategories(db), QStringList{QStringLiteral("JEANS")});

    // In use: refused, naming what uses it.
    const auto r = DeleteCategory(db, shi);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->contains("1 items") && r->contains("MENS")) << r->toStdString();

    DeleteMembership(db, QStringLiteral("MENS"), QStringLiteral("T-SHIRTS"));
    EXPECT_EQ(FreeCategories(db), (QStringList{QStringLiteral("JEANS"), QStringLiteral("T-SHIRTS")}));
    EXPECT_TRUE(GroupCategoryCounts(db).isEmpty());
    db.exec(QStringLiteral("DELETE FROM Product"));
    EXPECT_FALSE(DeleteCategory(db, shi));
    EXPECT_EQ(CategoryList(db, QStringLiteral("T")).size(), 0);
    EXPECT_EQ(CategoryList(db, QStringLiteral("J")).size(), 1);
}
