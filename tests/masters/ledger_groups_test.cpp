#include "masters/ledger_groups.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTreeWidget>

#include "common/nulls.h"
#include "db/app_context.h"
#include "masters/frmAccountGroup.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db ledgerGroupsDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("Groups"), QStringLiteral("groups"), schema::Store::Company);
    return db;
}

// A company database whose groups were all deleted (an older database, or
// one after a failed reset).
Db noGroups(TestInstallation& inst) {
    Db db = ledgerGroupsDb(inst);
    db.exec(QStringLiteral("DELETE FROM Grp"));
    return db;
}

void addAccount(const Db& db, const QString& acno, const QString& group) {
    db.exec(QStringLiteral("INSERT INTO Head (Acno, AcName, GName) VALUES (?, ?, ?)"),
            {acno, acno, group});
}

QString groupOf(const Db& db, const QString& acno) {
    return NullText(db.scalar(QStringLiteral("SELECT GName FROM Head WHERE Acno = ?"), {acno}));
}

qint64 groupId(const Db& db, const QString& name) {
    return db.scalar(QStringLiteral("SELECT id FROM Grp WHERE GName = ?"), {name}).toLongLong();
}

GroupEntry group(const QString& name, const QString& parent, const QString& mainGroup = {},
                 const QString& acType = {}, const QString& acSide = {}, int index = 0) {
    GroupEntry e;
    e.name = name;
    e.parent = parent;
    e.mainGroup = mainGroup;
    e.acType = acType;
    e.acSide = acSide;
    e.index = index;
    return e;
}

}  // namespace

TEST(LedgerGroups, StandardGroupsInsertedOnceWithTheirColumns) {
    TestInstallation inst;
    Db db = ledgerGroupsDb(inst);
    // A new company database has them already.
    EXPECT_EQ(GroupCount(db), 28);
    EXPECT_EQ(InsertMissingStandardGroups(db), 0);
    db.exec(QStringLiteral("DELETE FROM Grp"));
    EXPECT_EQ(InsertMissingStandardGroups(db), 28);
    EXPECT_EQ(InsertMissingStandardGroups(db), 0);
    EXPECT_EQ(GroupCount(db), 28);

    QSqlQuery q =
        db.exec(QStringLiteral("SELECT GName, GCode, Gtype, MainGroup, AcType, AcSide, IndexId "
                               "FROM Grp ORDER BY IndexId"));
    int i = 0;
    while (q.next()) {
        const StandardGroup& g = StandardGroups().at(i++);
        SCOPED_TRACE(g.name);
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(g.name));
        EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(g.name));
        EXPECT_EQ(q.value(2).toString(), QString::fromUtf8(g.parent));
        EXPECT_EQ(q.value(3).toString(), QString::fromUtf8(g.mainGroup));
        EXPECT_EQ(q.value(4).toString(), QString::fromUtf8(g.acType));
        EXPECT_EQ(q.value(5).toString(), QString::fromUtf8(g.acSide));
        EXPECT_EQ(q.value(6).toInt(), i);
    }
    EXPECT_EQ(i, 28);
    // Spot checks against the table as the reports read it.
    const auto& g = StandardGroups();
    EXPECT_STREQ(g[6].name, "Bank OD A/c");
    EXPECT_STREQ(g[6].parent, "Loans (Liability)");
    EXPECT_STREQ(g[13].acSide, "CR");
    EXPECT_STREQ(g[14].mainGroup, "ASSETS");
    EXPECT_STREQ(g[26].acType, "PL");
    EXPECT_STREQ(g[27].name, "InDirect Incomes");
}

TEST(LedgerGroups, GroupIsRecognisedByCodeAndDeletedStandardGroupComesBack) {
    TestInstallation inst;
    Db db = noGroups(inst);
    // A user group coded "Provisions" stops row 5; one named so under another code does not.
    db.exec(QStringLiteral(
        "INSERT INTO Grp (GName, GCode, Gtype) VALUES ('Provisions', 'Provisions', 'Main')"));
    db.exec(QStringLiteral(
        "INSERT INTO Grp (GName, GCode, Gtype) VALUES ('Investments', 'INV', 'Main')"));
    EXPECT_EQ(InsertMissingStandardGroups(db), 27);
    EXPECT_EQ(
        NullText(db.scalar(QStringLiteral("SELECT Gtype FROM Grp WHERE GCode = 'Provisions'"))),
        "Main");

    ASSERT_FALSE(DeleteGroup(db, groupId(db, QStringLiteral("Fixed Assets"))).has_value());
    EXPECT_EQ(InsertMissingStandardGroups(db), 1);
}

TEST(LedgerGroups, UnderGroupListAndGroupListFilter) {
    TestInstallation inst;
    Db db = noGroups(inst);
    EXPECT_TRUE(UnderGroupList(db).isEmpty());
    InsertMissingStandardGroups(db);
    const QStringList under = UnderGroupList(db);
    ASSERT_EQ(under.size(), 29);
    EXPECT_EQ(under.first(), "Main");
    EXPECT_EQ(under.at(1), "Bank Accounts");

    EXPECT_EQ(GroupList(db, QString()).size(), 28);
    EXPECT_EQ(GroupList(db, kGroupFilterHint).size(), 28);
    db.exec(
        QStringLiteral("INSERT INTO Grp (GName, GCode, Gtype, MainGroup) VALUES ('Staff', 'Staff', "
                       "'Sundry Debtors', 'Assets')"));
    QStringList names;
    for (const GroupListRow& r : GroupList(db, QStringLiteral("Sun"))) names << r.name;
    EXPECT_EQ(names, (QStringList{"Staff", "Sundry Creditors", "Sundry Debtors"}));

    const GroupListRow staff = GroupList(db, QStringLiteral("Staff")).first();
    EXPECT_EQ(staff.statement, "");  // Null AcType
    EXPECT_EQ(StatementCaption(QStringLiteral("BL")), "Balance Sheet");
    EXPECT_EQ(StatementCaption(QStringLiteral("TR")), "Trading Account");
    EXPECT_EQ(StatementCaption(QStringLiteral("")), "P&L Account");
    EXPECT_EQ(SideCaption(QStringLiteral("DR")), "Debit");
    EXPECT_EQ(SideCaption(QStringLiteral("XX")), "Credit");
}

// Typed % and _ are letters in the filter, not wildcards.
TEST(LedgerGroups, FilterMatchesTypedWildcardsAsLetters) {
    TestInstallation inst;
    Db db = noGroups(inst);
    for (const char* name : {"50% Staff", "50 Staff", "A_1 Loans", "AB1 Loans"})
        db.exec(QStringLiteral("INSERT INTO Grp (GName, GCode, Gtype) VALUES (?, ?, 'Main')"),
                {QString::fromUtf8(name), QString::fromUtf8(name)});
    const struct {
        const char* filter;
        QStringList names;
    } cases[] = {
        {"50%", {"50% Staff"}},
        {"A_1", {"A_1 Loans"}},
        {"50", {"50 Staff", "50% Staff"}},
        {"a", {"AB1 Loans", "A_1 Loans"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        QStringList names;
        for (const GroupListRow& r : GroupList(db, QString::fromUtf8(c.filter))) names << r.name;
        names.sort();  // the engines' collations order punctuation differently
        EXPECT_EQ(names, c.names);
    }
}

TEST(LedgerGroups, SaveRefusesAndInsertsOrUpdatesTheEditedGroup) {
    TestInstallation inst;
    Db db = noGroups(inst);
    GroupEntry e = group(QString(), QStringLiteral("Main"));
    auto r = SaveGroup(db, e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, " Invalid Group !!");
    e.name = QStringLiteral("Staff Advances");
    e.parent.clear();
    r = SaveGroup(db, e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, " Invalid Group Type!!");
    EXPECT_EQ(GroupCount(db), 0);

    e = group(QStringLiteral("Staff Advances"), QStringLiteral("Main"), QStringLiteral("Assets"),
              QStringLiteral("BL"), QStringLiteral("DR"), 7);
    EXPECT_FALSE(SaveGroup(db, e));
    // The group loaded by Edit is updated under its name.
    e.editing = groupId(db, QStringLiteral("Staff Advances"));
    e.parent = QStringLiteral("Current Assets");
    e.index = 0;  // Edit does not fill the index: 0 is stored
    EXPECT_FALSE(SaveGroup(db, e));
    EXPECT_EQ(GroupCount(db), 1);
    QSqlQuery q = db.exec(QStringLiteral("SELECT GCode, Gtype, IndexId FROM Grp"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Staff Advances");
    EXPECT_EQ(q.value(1).toString(), "Current Assets");
    EXPECT_EQ(q.value(2).toInt(), 0);
}

// A new group under a name another group holds, in any letter case, is
// refused naming that group; it no longer overwrites it.
TEST(LedgerGroups, NewGroupUnderAHeldNameIsRefusedNamingTheGroup) {
    TestInstallation inst;
    Db db = ledgerGroupsDb(inst);
    const char* const typed[] = {"Sundry Debtors", "sundry debtors", "  SUNDRY DEBTORS "};
    for (const char* name : typed) {
        SCOPED_TRACE(name);
        const auto r = SaveGroup(db, group(QString::fromUtf8(name), QStringLiteral("Main")));
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->message.contains(QStringLiteral("Group Sundry Debtors already exists")))
            << r->message.toStdString();
        EXPECT_EQ(r->field, int(GroupField::Name));
    }
    EXPECT_EQ(GroupCount(db), 28);
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT Gtype, AcType, AcSide FROM Grp WHERE GName = 'Sundry Debtors'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "CURRENT ASSETS");
    EXPECT_EQ(q.value(1).toString(), "BL");

    // Edit that group and save it under another letter case: the same row.
    GroupEntry edited = group(QStringLiteral("sundry debtors"), QStringLiteral("Current Assets"),
                              QStringLiteral("Assets"), QStringLiteral("BL"),
                              QStringLiteral("DR"), 15);
    edited.editing = groupId(db, QStringLiteral("Sundry Debtors"));
    EXPECT_FALSE(SaveGroup(db, edited));
    EXPECT_EQ(GroupCount(db), 28);
    EXPECT_EQ(NullText(db.scalar(QStringLiteral("SELECT GName FROM Grp WHERE id = ?"),
                                 {edited.editing})),
              "Sundry Debtors");
    // ... but renamed onto another group's name: refused.
    edited.name = QStringLiteral("SUNDRY CREDITORS");
    const auto r = SaveGroup(db, edited);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->message.contains(QStringLiteral("Sundry Creditors"))) << r->message.toStdString();
}

TEST(LedgerGroups, GroupHoldingAccountsIsNotDeleted) {
    TestInstallation inst;
    Db db = ledgerGroupsDb(inst);
    addAccount(db, QStringLiteral("RAM001"), QStringLiteral("Sundry Debtors"));
    auto refusal = DeleteGroup(db, groupId(db, QStringLiteral("Sundry Debtors")));
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->startsWith("Group Sundry Debtors is used by RAM001 RAM001; it cannot be "
                                    "deleted."))
        << refusal->toStdString();
    // With more users, the first three by name and how many more.
    for (const char* acno : {"A1", "A2", "A3", "A4"})
        addAccount(db, QString::fromUtf8(acno), QStringLiteral("sundry debtors"));
    refusal = DeleteGroup(db, groupId(db, QStringLiteral("Sundry Debtors")));
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->startsWith("Group Sundry Debtors is used by A1 A1, A2 A2, A3 A3 and 2 "
                                    "more; it cannot be deleted."))
        << refusal->toStdString();
    EXPECT_EQ(GroupCount(db), 28);
    EXPECT_FALSE(DeleteGroup(db, groupId(db, QStringLiteral("Sundry Creditors"))));
    EXPECT_EQ(GroupCount(db), 27);
}

// Save and delete work inside a caller's action: it commits or undoes them
// with the rest of its work.
TEST(LedgerGroups, SaveAndDeleteJoinTheCallersAction) {
    TestInstallation inst;
    Db db = ledgerGroupsDb(inst);
    const GroupEntry staff = group(QStringLiteral("Staff Advances"),
                                   QStringLiteral("Current Assets"), QStringLiteral("Assets"),
                                   QStringLiteral("BL"), QStringLiteral("DR"), 40);
    const qint64 provisions = groupId(db, QStringLiteral("Provisions"));
    EXPECT_THROW(RunAction(db,
                           [&](UnitOfWork& uow) {
                               EXPECT_FALSE(SaveGroup(db, uow, staff));
                               EXPECT_FALSE(DeleteGroup(db, uow, provisions));
                               throw AppError(QStringLiteral("the account save failed"));
                           }),
                 AppError);
    EXPECT_EQ(GroupCount(db), 28);
    EXPECT_EQ(GroupList(db, QStringLiteral("Staff")).size(), 0);

    RunAction(db, [&](UnitOfWork& uow) {
        EXPECT_FALSE(SaveGroup(db, uow, staff));
        EXPECT_FALSE(DeleteGroup(db, uow, provisions));
    });
    EXPECT_EQ(GroupList(db, QStringLiteral("Staff")).size(), 1);
    EXPECT_EQ(GroupList(db, QStringLiteral("Provisions")).size(), 0);
    EXPECT_EQ(GroupCount(db), 28);
}

// The group master's load finds the standard groups in place: it adds none.
TEST(LedgerGroups, GroupFormOnANewCompanyAddsNoGroup) {
    TestInstallation inst;
    gCompanyConn = OpenScratchStore(inst, QStringLiteral("Form"), kCompanyConnName, schema::Store::Company);
    const QString rows = QStringLiteral("SELECT COUNT(*), MAX(id) FROM Grp");
    QSqlQuery q = gCompanyConn.exec(rows);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 28);
    const qint64 lastId = q.value(1).toLongLong();
    q = QSqlQuery();
    {
        frmAccountGroup form;
        EXPECT_EQ(form.LV1->topLevelItemCount(), 28);
    }
    q = gCompanyConn.exec(rows);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 28);
    EXPECT_EQ(q.value(1).toLongLong(), lastId);
}

TEST(LedgerGroups, ResetRenamesOldNamesAndKeepsCustomGroupsInUse) {
    TestInstallation inst;
    Db db = ledgerGroupsDb(inst);
    db.exec(QStringLiteral(
        "INSERT INTO Grp (GName, GCode, Gtype, MainGroup, AcType, AcSide, IndexId) "
        "VALUES ('Staff Advances', 'STF', 'Current Assets', 'Assets', 'BL', 'DR', 40)"));
    db.exec(QStringLiteral(
        "INSERT INTO Grp (GName, GCode, Gtype) VALUES ('Unused', 'Unused', 'Main')"));
    struct Case {
        const char* acno;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"A1", "SUNDRY DEBTORS", "Sundry Debtors"},
        {"A2", "CASH IN HAND", "Cash-in-Hand"},
        {"A3", "BANK", "Bank Accounts"},
        {"A4", "CURRENT LIABILITES", "Current Liabilities"},
        {"A5", "DIRECT INCOME", "Direct Incomes"},
        {"A6", "SALE ACCOUNT", "Sales Accounts"},
        {"A7", "LOAN & ADV", "Loans & Advances (Asset)"},
        {"A8", "Staff Advances", "Staff Advances"},
        {"A9", "Typed By Hand", "Typed By Hand"},
    };
    for (const Case& c : cases) addAccount(db, c.acno, c.before);

    ResetGroupsToStandard(db);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.acno);
        EXPECT_EQ(groupOf(db, c.acno), QString::fromUtf8(c.after));
    }
    // Every account's group has its row; the unused custom group is gone.
    EXPECT_EQ(db.scalar(QStringLiteral(
                            "SELECT COUNT(*) FROM Head WHERE GName NOT IN (SELECT GName FROM Grp)"))
                  .toInt(),
              0);
    EXPECT_EQ(GroupCount(db), 30);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Grp WHERE GName = 'Unused'")).toInt(),
              0);
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT GCode, AcType, AcSide, IndexId FROM Grp WHERE GName = 'Staff Advances'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "STF");
    EXPECT_EQ(q.value(1).toString(), "BL");
    EXPECT_EQ(q.value(3).toInt(), 40);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Grp WHERE GCode = 'Sundry Debtors'"))
                  .toInt(),
              1);
}
