/*
 * Checks two tools that rewrite many tables of a company database: one deletes the data of ticked
 * groups, the other gives an account, item or company a new code or merges it into an existing
 * one. The tests seed rows through the AdminFixture helpers, run the tool and then look at the
 * rows with plain SQL. ChangeCode takes the expected outcome as an argument, so a plan that no
 * longer fits can be refused. The last test runs a merge against stock saves from other
 * workstations.
 */
#include "admin/delete_utility.h"

#include "admin_fixture.h"
#include "posting/stock_recompute.h"
#include "workstations.h"

namespace {
// The order counts as well as the names, because the test compares this list element by element
// with the one from DeleteUtilityTables.
const QStringList kInventory{"Sld",    "Pur",    "Sale",   "Purr",     "SalR",  "Paym",     "Recv",
                             "RSld",   "ROrder", "Scheme", "PerForma", "Salea", "Pura",     "Ord",
                             "PayRev", "Batch",  "SBATCH", "SORD",     "QPN",   "VOUCHERS", "PORD"};

// Every table that the test expects to find empty starts with at least one row, so a count of 0
// afterwards comes from the deletion.
struct DeleteUtility : AdminFixture {
    void SetUp() override {
        AdminFixture::SetUp();
        item("I1", "RICE");
        // A stock of 12 makes the reset to 0 visible when the inventory is deleted.
        exec("UPDATE Product SET CurQty = 12");
        exec("INSERT INTO Product_BR (ICODE, LOTNO) VALUES ('I1', '890001')");
        exec("INSERT INTO Company (CompCode, CompName) VALUES ('C1', 'SHREE')");
        exec("INSERT INTO IGroup (GCode, GName) VALUES ('G1', 'GROCERY')");
        // Three heads of three types, so the customer box can be shown to take C0001 and leave the
        // other two.
        head("C0001", "RAM", "C", 0, 0);
        head("S0001", "SUPPLIER", "S", 0, 0);
        head("L0001", "CASH", "L", 0, 0);
        // One row in every inventory table and the ledger.
        for (const QString& t : kInventory)
            exec(QStringLiteral("INSERT INTO %1 (SYNID) VALUES (1)").arg(t));
        exec("INSERT INTO LedTbl (Acno) VALUES ('C0001')");
    }
    // A table name cannot be a bound parameter, so it is put into the SQL text; the callers pass
    // fixed names.
    static int rows(const QString& table) {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    }
};
}  // namespace

TEST_F(DeleteUtility, EmptiesExactlyTheTickedGroupsInOneAction) {
    DeleteGroups g;
    g.inventory = true;
    g.account = true;
    g.customer = true;
    const QStringList tables = DeleteUtilityTables(gCompanyConn, g);
    // The tables this database lacks are left out.
    EXPECT_EQ(tables, kInventory + QStringList{"LedTbl"});

    // A failure at the tenth table leaves every table as it was.
    int seen = 0;
    // The callback throws on its tenth call, after nine calls have passed. All 21 inventory tables
    // and the ledger must still hold their row, and the stock its 12, which shows that the whole
    // run is undone together.
    EXPECT_THROW(RunDeleteUtility(gCompanyConn, g,
                                  [&](const QString&) {
                                      if (++seen == 10) throw AppError(QStringLiteral("forced"));
                                  }),
                 AppError);
    for (const QString& t : kInventory) EXPECT_EQ(rows(t), 1) << t.toStdString();
    EXPECT_EQ(rows("LedTbl"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product"), 12);

    // The same ticks without a callback now go through, so the failed run has left nothing behind
    // that blocks a second one.
    RunDeleteUtility(gCompanyConn, g);
    for (const QString& t : kInventory) EXPECT_EQ(rows(t), 0) << t.toStdString();
    EXPECT_EQ(rows("LedTbl"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product"), 0);
    // Masters not ticked stay; the customer box took the customers' heads only.
    EXPECT_EQ(rows("Product"), 1);
    EXPECT_EQ(rows("Product_BR"), 1);
    EXPECT_EQ(rows("Company"), 1);
    EXPECT_EQ(rows("IGroup"), 1);
    // Three heads were seeded and C0001 is the one of type C, so 3 - 1 = 2 remain.
    EXPECT_EQ(rows("Head"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head WHERE AcType = 'C'"), 0);

    // Every master group and the heads.
    DeleteGroups all;
    // The heads box takes the supplier and cash heads that the customer box left alone above.
    all.item = all.company = all.group = all.heads = true;
    RunDeleteUtility(gCompanyConn, all);
    for (const char* t : {"Product", "Product_BR", "Company", "IGroup", "Head"})
        EXPECT_EQ(rows(t), 0) << t;
}

namespace {
struct CodeChanges : AdminFixture {};
}  // namespace

// Goes through code pairs with the plan each must give, then makes two ChangeCode calls that have
// to be refused. C0001 and C0002 exist, so a move between them is a merge, while C0009 is free and
// gives a rename.
TEST_F(CodeChanges, PlansRefuseEmptySameAndUnknownCodes) {
    head("C0001", "RAM", "C", 0, 120);
    head("C0002", "SHYAM", "C", 300, 0);
    struct Case {
        const char *from, *to;
        CodeChange plan;
    };
    // c0001 and C0001 count as the same code, since they differ only in case. A target of one
    // blank is as empty as no text, and C0077 is refused because there is no such account to move.
    const Case cases[] = {
        {"C0002", "C0001", CodeChange::Merge},   {"C0002", "C0009", CodeChange::Rename},
        {"c0001", "C0001", CodeChange::Invalid}, {"", "C0001", CodeChange::Invalid},
        {"C0002", " ", CodeChange::Invalid},     {"C0077", "C0001", CodeChange::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanCodeChange(gCompanyConn, ChangeKind::Account, c.from, c.to), c.plan)
            << c.from << c.to;
    // Passing Merge does not get round the check: the pair is still one and the same code, so the
    // call throws and both heads stay.
    EXPECT_THROW(ChangeCode(gCompanyConn, ChangeKind::Account, "c0001", "C0001", CodeChange::Merge),
                 AppError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 2);
    // A plan changed since the question changes nothing.
    try {
        // Both codes exist, so the plan at this moment is Merge while the caller asks for Rename.
        // The mismatch must end in an AppError, with C0002 still in place.
        ChangeCode(gCompanyConn, ChangeKind::Account, "C0002", "C0001", CodeChange::Rename);
        // Reached only when ChangeCode returned without throwing.
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), kCodeChangedMeanwhile);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head WHERE Acno = 'C0002'"), 1);
}

// Seeds a C0002 row in each listed table, merges C0002 into C0001 and then renames the survivor to
// C0005, so both kinds of change are checked on the same references.
TEST_F(CodeChanges, AnAccountMergeKeepsTheOpeningAndMovesEveryReference) {
    // The two openings lie on opposite sides: C0002 has 300 debit and C0001 has 120 credit. The
    // merge has to net them, 300 - 120 = 180 debit, and leave the credit side at 0.
    head("C0001", "RAM", "C", 0, 120);
    head("C0002", "SHYAM", "C", 300, 0);
    const QStringList tables{"Sale",
                             "SalR",
                             "Sld",
                             "Recv",
                             "Paym",
                             "LedTbl",
                             "Pur",
                             "Purr",
                             "SORD",
                             "PerForma",
                             "PORD",
                             "LBill",
                             "RSld",
                             "tempSld",
                             "Ord",
                             "PSLIP",
                             "CustPoint",
                             "PayRev",
                             "Pura",
                             "Salea",
                             "ROrder",
                             "SETTTBL",
                             "ACCOUNTSETTLEMENT",
                             "Company",
                             "Tax"};
    for (const QString& t : tables)
        exec(QStringLiteral("INSERT INTO %1 (Acno) VALUES ('C0002')").arg(t));
    // A balanced pair of 50 that names C0002 once in Sacno and once in Acno, because the merge has
    // to follow both columns.
    exec(
        "INSERT INTO LedTbl (Acno, Sacno, DrAmt, CrAmt) VALUES ('L0001', 'C0002', 50, 0), "
        "('C0002', 'L0001', 0, 50)");
    // Taken before the merge, since moving references must not change the ledger totals.
    const double dr = num("SELECT SUM(DrAmt) FROM LedTbl"),
                 cr = num("SELECT SUM(CrAmt) FROM LedTbl");

    EXPECT_EQ(ChangeCode(gCompanyConn, ChangeKind::Account, "C0002", "C0001", CodeChange::Merge),
              CodeChange::Merge);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT DR FROM Head WHERE Acno = 'C0001'"), 180);
    EXPECT_DOUBLE_EQ(num("SELECT CR FROM Head WHERE Acno = 'C0001'"), 0);
    for (const QString& t : tables) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Acno = 'C0002'").arg(t)), 0)
            << t.toStdString();
        // At least one rather than exactly one, because LedTbl ends with two such rows: the one
        // from the loop and one of the balanced pair.
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Acno = 'C0001'").arg(t)), 1)
            << t.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sacno = 'C0002'"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(DrAmt) FROM LedTbl"), dr);
    EXPECT_DOUBLE_EQ(num("SELECT SUM(CrAmt) FROM LedTbl"), cr);

    // A rename moves the code and keeps the row.
    EXPECT_EQ(ChangeCode(gCompanyConn, ChangeKind::Account, "C0001", "C0005", CodeChange::Rename),
              CodeChange::Rename);
    // The merge left a single head, so the query needs no WHERE.
    EXPECT_EQ(text("SELECT Acno FROM Head"), "C0005");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Acno = 'C0005'"), 1);
}

TEST_F(CodeChanges, AnItemMergeCombinesBatchesAndRecomputesStock) {
    item("I1", "RICE");
    item("I9", "RICE LOOSE");
    // I1 B1 stands at 5 + 10 - 3 = 12 and I9 B1 at 4 - 1 = 3, so the merged batch must show 15,
    // with an opening of 5 + 4 = 9. B7 exists only under I9 and moves over with its 2, which makes
    // 15 + 2 = 17 for the item.
    batch("I1", "B1", 5);
    line("P", "I1", "B1", 10, "P1");
    line("S", "I1", "B1", 3, "S1");
    batch("I9", "B1", 4);
    line("S", "I9", "B1", 1, "S2");
    batch("I9", "B7", 2);
    exec("INSERT INTO Product_BR (ICODE, LOTNO) VALUES ('I9', '890009')");
    exec("INSERT INTO Scheme (ICode, Bhno, SQty, OnQty) VALUES ('I9', 'B7', 1, 10)");
    exec("INSERT INTO Ord (Ordno, ICode, OrdQty) VALUES ('O1', 'I9', 2)");

    EXPECT_EQ(PlanCodeChange(gCompanyConn, ChangeKind::Item, "I9", "I1"), CodeChange::Merge);
    ChangeCode(gCompanyConn, ChangeKind::Item, "I9", "I1", CodeChange::Merge);
    for (const char* t : {"Product", "Product_BR", "Batch", "Sld", "tempSld", "RSld", "SBATCH",
                          "Scheme", "Ord", "PSLIP", "PRICELOGIC"})
        EXPECT_EQ(
            count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ICode = 'I9'").arg(QLatin1String(t))),
            0)
            << t;
    // Both items had a B1, which must end as one row and not as two with the same batch number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'I1' AND Bhno = 'B1'"), 1);
    EXPECT_DOUBLE_EQ(num("SELECT OpQty FROM Batch WHERE ICode = 'I1' AND Bhno = 'B1'"), 9);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'I1' AND Bhno = 'B1'"), 15);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'I1' AND Bhno = 'B7'"), 2);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'I1'"), 17);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Product"), 1);
}

// Product and Batch hold the company by name and not by code, so merging M2 into M1 has to rewrite
// SHREE to GANGA in both tables.
TEST_F(CodeChanges, ACompanyMergeMovesItemsToTheSurvivingName) {
    exec("INSERT INTO Company (CompCode, CompName) VALUES ('M1', 'GANGA'), ('M2', 'SHREE')");
    item("I1", "RICE", "GROCERY", "SHREE");
    batch("I1", "B1", 1, "SHREE");
    // ChangeCode works on codes, so a name has to be turned into its code first: SHREE belongs to
    // M2.
    EXPECT_EQ(ChangeCodeOf(gCompanyConn, "Company", "SHREE"), "M2");
    EXPECT_EQ(ChangeNames(gCompanyConn, "Company"), (QStringList{"GANGA", "SHREE"}));
    ChangeCode(gCompanyConn, ChangeKind::Company, "M2", "M1", CodeChange::Merge);
    EXPECT_EQ(text("SELECT Company FROM Product WHERE ICode = 'I1'"), "GANGA");
    EXPECT_EQ(text("SELECT Company FROM Batch WHERE ICode = 'I1'"), "GANGA");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Company"), 1);
    ChangeCode(gCompanyConn, ChangeKind::Company, "M1", "M3", CodeChange::Rename);
    EXPECT_EQ(text("SELECT CompCode FROM Company"), "M3");
}

// Merges I9 into I1 while seven workstations book purchases on I1. Whether a save lands before or
// after the merge, the stock must come out the same.
TEST_F(CodeChanges, AnItemMergeAndStockSavesAtTheSameMomentAgree) {
    item("I1", "RICE");
    item("I9", "RICE LOOSE");
    batch("I1", "B1", 5);
    batch("I9", "B1", 4);
    batch("I9", "B7", 2);
    line("S", "I9", "B1", 1, "S2");
    // Workstation 0 merges; the others each save stock lines of I1 as a document save does.
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), 8,
        [](int w, const Db& co, const Db&) {
            if (w == 0) {
                ChangeCode(co, ChangeKind::Item, "I9", "I1", CodeChange::Merge);
                return;
            }
            for (int i = 0; i < 3; ++i)
                RunAction(co, [&](UnitOfWork&) {
                    // Bills W1 to W7 with serials 1 to 3 keep the lines apart. Each line adds 1 to
                    // batch B1, 7 * 3 = 21 in all.
                    co.exec(
                        QStringLiteral(
                            "INSERT INTO Sld (SR, Billno, SrNo, Rec_Type, ICode, Bhno, Qnty, Free) "
                            "VALUES ('P', ?, ?, 'P', 'I1', 'B1', 1, 0)"),
                        {QStringLiteral("W%1").arg(w), i + 1});
                    // Runs in the same action as the insert, so a line and the stock it changes
                    // are saved together.
                    UpdateDocumentStock(co, QList<QPair<QString, QString>>{
                                                {QStringLiteral("I1"), QStringLiteral("B1")}});
                });
        });
    // Neither the merge nor a save may fail because of the other.
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    for (const char* t : {"Product", "Batch", "Sld"})
        EXPECT_EQ(
            count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ICode = 'I9'").arg(QLatin1String(t))),
            0)
            << t;
    // Every batch holds what its opening and lines say: 5 + 4 + 21 purchases - 1 sale.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'I1' AND Bhno = 'B1'"), 29);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'I1' AND Bhno = 'B7'"), 2);
    // 29 in B1 plus 2 in B7.
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Product WHERE ICode = 'I1'"), 31);
}
