// Two workstations on one saved purchase bill, a save whose reply was lost,
// and a bill whose goods later documents took.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <functional>

#include "common/document_guard.h"
#include "posting/stock_recompute.h"
#include "purchase_fixture.h"
#include "table_rows.h"

namespace {

const QStringList kTables{"Pur", "Sld", "Batch", "Product", "LedTbl", "DOCSTAMP"};

struct PurchaseGuard : PurchaseFixture {
    const QString two = QStringLiteral("TILL-2");
    Db second;
    void SetUp() override {
        PurchaseFixture::SetUp();
        second = OpenDatabase(inst.settings(), gCompanyConn.recordedName(), "purchase_till2");
    }
    void TearDown() override {
        second.close();
        second = Db();
        QSqlDatabase::removeDatabase("purchase_till2");
        PurchaseFixture::TearDown();
    }
    static std::string rows() { return TableRows(gCompanyConn, kTables).join('\n').toStdString(); }

    // A saved bill as a screen loads it on a connection: the stamp first.
    static PurchaseHeader load(const Db& db, const QString& bill) {
        const int stamp = ReadDocumentStamp(db, guarded::purchaseBill(), "P", bill);
        const auto rec = ReadPurchase(db, "P", bill);
        EXPECT_TRUE(rec.has_value()) << bill.toStdString();
        PurchaseHeader h = rec ? rec->header : PurchaseHeader();
        h.vdateText = QStringLiteral("05/04/2026");
        h.stamp = stamp;
        return h;
    }
    // Bill of RIC001 x 10 at 40, saved by this workstation.
    QString savedBill() {
        PurchaseHeader h = header(NextPurchaseBillNo(gCompanyConn, "P"));
        add(h, line("RIC001", 10, 40, 60));
        save(h);
        return h.billNo;
    }
    // Session one adds a line to its loaded bill and saves it.
    void oneAddsAndSaves(const QString& bill) {
        PurchaseHeader h = load(gCompanyConn, bill);
        const AddedLine a = add(h, line("OIL001", 5, 50, 120));
        ASSERT_TRUE(a.stamp.has_value());
        h.stamp = a.stamp;
        auto r = SavePurchase(gCompanyConn, gMainConn, h, params, me, gUserName, true);
        ASSERT_TRUE(std::holds_alternative<SavedPurchase>(r));
    }
    void oneDeletes(const QString& bill) {
        auto r = DeletePurchase(gCompanyConn, gMainConn, load(gCompanyConn, bill), params, me,
                                gUserName);
        ASSERT_TRUE(std::holds_alternative<Warnings>(r));
    }
    static void insertLine(const char* rec, const char* bill, const char* sr, double qty) {
        exec(
            "INSERT INTO Sld (SR, Billno, Rec_Type, ICode, Bhno, Qnty, Free, Vdate) VALUES (?, ?, "
            "?, 'RIC001', 'RIC00160.00', ?, 0, '2026-04-06')",
            {sr, bill, rec, qty});
        UpdateDocumentStock(gCompanyConn,
                            QList<QPair<QString, QString>>{{"RIC001", "RIC00160.00"}});
    }
};

// Both sessions load the same saved bill; the first changes (or deletes) it.
// Every write of the second is then refused and writes nothing; the bill
// stays the first one's (or gone).
TEST_F(PurchaseGuard, AWriteIntoABillChangedOrDeletedElsewhereIsRefusedWhole) {
    struct Case {
        const char* name;
        bool firstDeletes;
        std::function<void(const Db&, const PurchaseHeader&)> second;
    };
    const QList<Case> cases{
        {"adds a line", false,
         [&](const Db& db, const PurchaseHeader& h) {
             AddPurchaseLine(db, h, params, two, line("SOAP01", 5, 20, 30), {});
         }},
        {"removes a line", false,
         [&](const Db& db, const PurchaseHeader& h) { RemovePurchaseLine(db, h, params, two, 1); }},
        {"changes a line", false,
         [&](const Db& db, const PurchaseHeader& h) {
             PurchaseLineEntry e = line("RIC001", 12, 40, 60);
             e.edit = true;
             e.srno = 1;
             AddPurchaseLine(db, h, params, two, e, {});
         }},
        {"saves", false,
         [&](const Db& db, const PurchaseHeader& h) {
             SavePurchase(db, gMainConn, h, params, two, gUserName, true);
         }},
        {"deletes", false,
         [&](const Db& db, const PurchaseHeader& h) {
             DeletePurchase(db, gMainConn, h, params, two, gUserName);
         }},
        {"saves a deleted bill", true,
         [&](const Db& db, const PurchaseHeader& h) {
             SavePurchase(db, gMainConn, h, params, two, gUserName, true);
         }},
        {"adds to a deleted bill", true,
         [&](const Db& db, const PurchaseHeader& h) {
             AddPurchaseLine(db, h, params, two, line("SOAP01", 5, 20, 30), {});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bill = savedBill();
        const PurchaseHeader stale = load(second, bill);
        if (c.firstDeletes)
            oneDeletes(bill);
        else
            oneAddsAndSaves(bill);
        const std::string before = rows();
        EXPECT_THROW(c.second(second, stale), DocumentChangedElsewhere);
        EXPECT_EQ(rows(), before);
        if (c.firstDeletes) {
            EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = ?", {bill}), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ?", {bill}), 0);
        } else {
            EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = ?", {bill}), 650);
            EXPECT_EQ(ListPurchaseLines(second, "P", bill, two, true).size(), 2);
        }
    }
}

// The user's case: both tills hold A bill of 400; till one adds and saves
// (650); till two's add is refused. Loading the stored bill shows 650; kept
// as new, till two's screen makes a bill of its own with the lines it showed.
TEST_F(PurchaseGuard, TheRefusedTillLoadsTheStoredBillOrKeepsItsLinesAsANewOne) {
    const QString bill = savedBill();
    PurchaseHeader stale = load(second, bill);
    const QList<PurchaseListLine> shown = ListPurchaseLines(second, "P", bill, two, true);
    oneAddsAndSaves(bill);
    EXPECT_THROW(AddPurchaseLine(second, stale, params, two, line("SOAP01", 5, 20, 30), {}),
                 DocumentChangedElsewhere);

    // Load stored: the first till's bill.
    const PurchaseHeader fresh = load(second, bill);
    EXPECT_GT(*fresh.stamp, *stale.stamp);
    EXPECT_EQ(ListPurchaseLines(second, "P", bill, two, true).size(), 2);
    EXPECT_DOUBLE_EQ(ReadPurchase(second, "P", bill)->totals.samt, 650);

    // Kept as new: the line it showed under the next number, moving stock
    // as its add does; the stored bill stays as it was. Its own line goes
    // into the new bill.
    const QString next = KeepPurchaseAsNew(second, stale, params, two, shown);
    EXPECT_EQ(next, "P00002");
    PurchaseHeader h = stale;
    h.billNo = next;
    h.saved = false;
    h.stamp.reset();
    const AddedLine added = add(h, line("SOAP01", 5, 20, 30), {}, two);
    EXPECT_FALSE(added.stamp.has_value());
    EXPECT_EQ(ListPurchaseLines(second, "P", next, two, false).size(), 2);
    auto r = SavePurchase(second, gMainConn, h, params, two, gUserName, false);
    ASSERT_TRUE(std::holds_alternative<SavedPurchase>(r));
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = ?", {next}), 400 + 100);
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = ?", {bill}), 650);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = ?", {bill}), 2);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'RIC00160.00'"), 20);
    EXPECT_EQ(ledgerImbalance(next), 0);
    EXPECT_EQ(ledgerImbalance(bill), 0);
}

// A stale screen's own lines added before the other change: kept as new they
// go with it; the stored bill loaded, they are discarded with their stock.
TEST_F(PurchaseGuard, AStaleScreensOwnLinesGoWithItOrAreDiscarded) {
    for (const bool keepAsNew : {true, false}) {
        SCOPED_TRACE(keepAsNew ? "kept as new" : "stored loaded");
        const QString bill = savedBill();
        PurchaseHeader mine = load(gCompanyConn, bill);
        mine.stamp = add(mine, line("SOAP01", 4, 20, 30)).stamp;
        const QList<PurchaseListLine> shown = ListPurchaseLines(gCompanyConn, "P", bill, me, true);
        ASSERT_EQ(shown.size(), 2);
        // The other till loads after that add and removes the rice line.
        const PurchaseHeader theirs = load(second, bill);
        ASSERT_TRUE(std::holds_alternative<RemovedLine>(
            RemovePurchaseLine(second, theirs, params, two, 1)));
        EXPECT_THROW(SavePurchase(gCompanyConn, gMainConn, mine, params, me, gUserName, true),
                     DocumentChangedElsewhere);
        if (keepAsNew) {
            const QString next = KeepPurchaseAsNew(gCompanyConn, mine, params, me, shown);
            EXPECT_EQ(ListPurchaseLines(gCompanyConn, "P", next, me, false).size(), 2);
            EXPECT_TRUE(ListPurchaseLines(gCompanyConn, "P", bill, me, true).isEmpty());
            EXPECT_TRUE(HasPurchaseDraft(gCompanyConn, "P", me, next));
            EXPECT_EQ(DiscardPurchaseDraft(gCompanyConn, "P", me), 2);
        } else {
            EXPECT_EQ(DiscardPurchaseDraft(gCompanyConn, "P", me, bill), 1);
            EXPECT_TRUE(ListPurchaseLines(gCompanyConn, "P", bill, me, true).isEmpty());
        }
        EXPECT_DOUBLE_EQ(num("SELECT COALESCE(SUM(CurQty), 0) FROM Batch"), 0);
        EXPECT_FALSE(HasPurchaseDraft(gCompanyConn, "P", me));
    }
}

// A save whose reply was lost: the token tells whether it went in, and the
// screen does not save the bill twice.
TEST_F(PurchaseGuard, ASaveTokenFoundMeansTheBillIsNotSavedTwice) {
    PurchaseHeader h = header(NextPurchaseBillNo(gCompanyConn, "P"));
    add(h, line("RIC001", 2, 40, 60));
    PendingSave pending;
    // Committed with the token; the screen never heard back.
    const QString token = pending.begin();
    ASSERT_TRUE(std::holds_alternative<SavedPurchase>(
        SavePurchase(gCompanyConn, gMainConn, h, params, me, gUserName, false, {}, token)));
    ASSERT_TRUE(pending.unknown());
    const auto after = SettlePendingPurchaseSave(gCompanyConn, pending);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->kind, PurchaseSaveOutcome::Kind::SavedAfterAll);
    EXPECT_EQ(after->savedNo, h.billNo);
    EXPECT_EQ(after->text, "Purchase bill P00001 was saved.");
    EXPECT_FALSE(pending.unknown());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 1);

    // A save rolled back left no token: the next save goes ahead, once.
    PurchaseHeader next = header(NextPurchaseBillNo(gCompanyConn, "P"));
    add(next, line("OIL001", 1, 80, 120));
    pending.begin();
    EXPECT_FALSE(SettlePendingPurchaseSave(gCompanyConn, pending).has_value());
    const PurchaseSaveOutcome o = SavePurchaseWithToken(gCompanyConn, gMainConn, next, params, me,
                                                        gUserName, false, {}, pending);
    EXPECT_EQ(o.kind, PurchaseSaveOutcome::Kind::Saved);
    EXPECT_EQ(o.saved.billNo, "P00002");
    EXPECT_FALSE(pending.unknown());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 2);
    EXPECT_EQ(ListPurchaseLines(gCompanyConn, "P", "P00002", me, true).size(), 1);

    // A stale loaded bill is refused through the same path, settled.
    PurchaseHeader stale = load(second, "P00002");
    oneAddsAndSaves("P00002");
    const PurchaseSaveOutcome refused =
        SavePurchaseWithToken(second, gMainConn, stale, params, two, gUserName, true, {}, pending);
    EXPECT_EQ(refused.kind, PurchaseSaveOutcome::Kind::ChangedElsewhere);
    EXPECT_TRUE(refused.text.startsWith("Purchase bill P00002 was changed or deleted"));
    EXPECT_FALSE(pending.unknown());
}

// Goods of the bill were sold and sent back: with negative stock not allowed
// the delete (or a line taken off or lowered) is refused naming the batch and
// the documents; a purchase return made against the bill refuses the delete
// whatever the setting.
TEST_F(PurchaseGuard, ABillWhoseGoodsLaterDocumentsTookIsNotDeletedOrCut) {
    const QString bill = savedBill();
    insertLine("S", "A000003", "A", 7);
    insertLine("R", "R00001", "R", 1);
    ASSERT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'RIC00160.00'"), 2);
    params.Negative = QStringLiteral("1");
    const PurchaseHeader h = load(gCompanyConn, bill);
    const std::string before = rows();

    struct Case {
        const char* name;
        std::function<PurchaseCutCheck()> check;
        std::function<std::optional<PurchaseRefusal>()> act;
        const char* stock;  // the batch's stock the refusal names
    };
    PurchaseLineEntry lowered = line("RIC001", 4, 40, 60);
    lowered.edit = true;
    lowered.srno = 1;
    const auto refusalOf = [](const auto& r) -> std::optional<PurchaseRefusal> {
        if (const auto* no = std::get_if<PurchaseRefusal>(&r)) return *no;
        return std::nullopt;
    };
    const QList<Case> cases{
        {"delete", [&] { return PurchaseDeleteCheck(gCompanyConn, h, params, me); },
         [&] {
             return refusalOf(DeletePurchase(gCompanyConn, gMainConn, h, params, me, gUserName));
         },
         "stock -8"},
        {"remove", [&] { return PurchaseLineRemoveCheck(gCompanyConn, h, params, me, 1); },
         [&] { return refusalOf(RemovePurchaseLine(gCompanyConn, h, params, me, 1)); }, "stock -8"},
        {"lower", [&] { return PurchaseLineChangeCheck(gCompanyConn, h, params, me, lowered); },
         [&] { return refusalOf(AddPurchaseLine(gCompanyConn, h, params, me, lowered, {})); },
         "stock -4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PurchaseCutCheck check = c.check();
        ASSERT_TRUE(check.refusal.has_value());
        EXPECT_TRUE(check.below.isEmpty());
        const QString& text = check.refusal->text;
        EXPECT_TRUE(text.contains(QStringLiteral("Item RIC001, batch RIC00160.00: ") + c.stock))
            << text.toStdString();
        EXPECT_TRUE(text.contains("taken by Sale bill A000003, Purchase return R00001"))
            << text.toStdString();
        // The action refuses the same under its locks, nothing written.
        const auto refused = c.act();
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->text, text);
        EXPECT_EQ(rows(), before);
    }
    // Lowered within what is left: allowed.
    PurchaseLineEntry within = lowered;
    within.qty = 9;
    EXPECT_FALSE(PurchaseLineChangeCheck(gCompanyConn, h, params, me, within).refusal);

    // A return made against the bill: refused naming it, setting or not.
    exec("INSERT INTO Purr (SR, Billno, Acno, Refno) VALUES ('R', 'R00001', 'SUP1', ?)", {bill});
    for (const char* negative : {"1", "0"}) {
        params.Negative = QString::fromLatin1(negative);
        const PurchaseCutCheck check = PurchaseDeleteCheck(gCompanyConn, h, params, me);
        ASSERT_TRUE(check.refusal.has_value());
        EXPECT_EQ(check.refusal->text,
                  "Purchase bill P00001 is not deleted: purchase return R00001 was made against "
                  "it. Delete the return first.");
        EXPECT_TRUE(std::holds_alternative<PurchaseRefusal>(
            DeletePurchase(gCompanyConn, gMainConn, h, params, me, gUserName)));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 1);
}

// Negative stock allowed: the operator is asked first, naming what goes below
// zero; what was agreed goes through, and a change made meanwhile that takes
// more is refused.
TEST_F(PurchaseGuard, WithNegativeStockAllowedTheCutIsAskedAndCheckedAgain) {
    const QString bill = savedBill();
    insertLine("S", "A000003", "A", 7);
    params.Negative = QStringLiteral("0");
    const PurchaseHeader h = load(gCompanyConn, bill);
    const PurchaseCutCheck check = PurchaseDeleteCheck(gCompanyConn, h, params, me);
    EXPECT_FALSE(check.refusal);
    ASSERT_EQ(check.below.size(), 1);
    EXPECT_DOUBLE_EQ(check.below[0].after, -7);
    EXPECT_EQ(check.question,
              "Deleting purchase bill P00001 takes stock below zero:\nItem RIC001, batch "
              "RIC00160.00: stock -7, taken by Sale bill A000003\nDelete it?");
    // Not agreed (asked before another sale): refused, nothing written.
    insertLine("S", "A000004", "A", 1);
    const std::string before = rows();
    const auto changed =
        DeletePurchase(gCompanyConn, gMainConn, h, params, me, gUserName, check.below);
    ASSERT_TRUE(std::holds_alternative<PurchaseRefusal>(changed));
    EXPECT_TRUE(std::get<PurchaseRefusal>(changed).text.startsWith(
        "Stock changed on another workstation since you were asked; nothing was deleted."));
    EXPECT_EQ(rows(), before);
    // Asked again and agreed: deleted, the batch below zero.
    const PurchaseCutCheck again = PurchaseDeleteCheck(gCompanyConn, h, params, me);
    ASSERT_TRUE(std::holds_alternative<Warnings>(
        DeletePurchase(gCompanyConn, gMainConn, h, params, me, gUserName, again.below)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'RIC00160.00'"), -8);
}

}  // namespace
