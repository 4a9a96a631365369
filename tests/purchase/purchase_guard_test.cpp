// Two workstations on one stored purchase bill, each changing its own working
// copy; saves and deletes whose reply was lost; a bill whose goods later
// documents took; what a discarded draft or copy wrote into batches.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <functional>
#include <memory>

#include "common/document_guard.h"
#include "posting/stock_recompute.h"
#include "purchase_fixture.h"
#include "table_rows.h"

namespace {

// What a stored bill is: its header, lines, ledger, batches and items.
const QStringList kStored{"Pur", "LedTbl", "Batch", "Product"};

struct PurchaseGuard : PurchaseFixture {
    const QString two = QStringLiteral("TILL-2");
    Db second;
    void SetUp() override {
        PurchaseFixture::SetUp();
        second = OpenDatabase(inst.settings(), gCompanyConn.recordedName(), "purchase_till2");
    }
    void TearDown() override {
        UnitOfWork::setCommitHook(nullptr);
        second.close();
        second = Db();
        QSqlDatabase::removeDatabase("purchase_till2");
        PurchaseFixture::TearDown();
    }
    // The stored bill, and every line of any workstation, as text.
    static QStringList stored() {
        QStringList rows = TableRows(gCompanyConn, kStored);
        for (const QVariantList& r :
             gCompanyConn.rows(QStringLiteral("SELECT * FROM Sld WHERE ComputerName IS NULL ORDER "
                                              "BY id")))
            rows << QStringLiteral("Sld: ") + QVariant(r).toStringList().join('|');
        return rows;
    }
    static std::string text(const QStringList& rows) { return rows.join('\n').toStdString(); }

    // A stored bill as a screen opens it on a connection: the stamp first,
    // then the header, then the workstation's copy of its lines.
    static PurchaseHeader load(const Db& db, const QString& bill, const QString& computer,
                               const QString& sr = QStringLiteral("P")) {
        const int stamp = ReadDocumentStamp(db, guarded::purchaseBill(), sr, bill);
        const auto rec = ReadPurchase(db, sr, bill);
        EXPECT_TRUE(rec.has_value()) << bill.toStdString();
        PurchaseHeader h = rec ? rec->header : PurchaseHeader();
        h.vdateText = QStringLiteral("05/04/2026");
        h.stamp = stamp;
        OpenPurchaseCopy(db, sr, bill, computer);
        return h;
    }
    // A batch's row as text, every column but its stock (which its lines give).
    static QStringList batchRow(const char* icode, const char* bhno) {
        QStringList columns = gCompanyConn.columns(QStringLiteral("Batch"));
        columns.removeIf([](const QString& c) {
            return c.compare(QLatin1String("CurQty"), Qt::CaseInsensitive) == 0;
        });
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral("SELECT %1 FROM Batch WHERE ICode = ? AND Bhno = ? ORDER BY id")
                     .arg(columns.join(QStringLiteral(", "))),
                 {QString::fromLatin1(icode), QString::fromLatin1(bhno)}))
            out << QVariant(r).toStringList().join('|');
        return out;
    }
    // A bill of RIC001 x 13 at 40 and OIL001 x 20 at 80, saved by this workstation.
    QString savedBill() {
        PurchaseHeader h = header(NextPurchaseBillNo(gCompanyConn, "P"));
        add(h, line("RIC001", 13, 40, 60));
        add(h, line("OIL001", 20, 80, 120));
        save(h);
        return h.billNo;
    }
    // A copy's line changed to qty pieces, on the connection of its till.
    void change(const Db& db, const PurchaseHeader& h, const QString& computer, int srno,
                const char* code, double qty, double rate, double mrp) {
        PurchaseLineEntry e = line(code, qty, rate, mrp);
        e.edit = true;
        e.srno = srno;
        ASSERT_TRUE(std::holds_alternative<AddedLine>(
            AddPurchaseLine(db, h, params, computer, e, LineAnswers{})));
    }
    // Header, lines and ledger of a stored bill tell the same amount.
    void agrees(const QString& bill) {
        const double samt = num("SELECT Samt FROM Pur WHERE Billno = ?", {bill});
        EXPECT_DOUBLE_EQ(samt, num("SELECT SUM(Total) FROM Sld WHERE Billno = ? AND Rec_Type = "
                                   "'P' AND ComputerName IS NULL",
                                   {bill}));
        EXPECT_DOUBLE_EQ(num("SELECT Bamt FROM Pur WHERE Billno = ?", {bill}),
                         num("SELECT COALESCE(SUM(CrAmt), 0) - COALESCE(SUM(DrAmt), 0) FROM "
                             "LedTbl WHERE Billno = ? AND Sts = 'P' AND Acno = 'SUP1'",
                             {bill}));
        EXPECT_EQ(ledgerImbalance(bill), 0);
    }
    static void insertLine(const char* rec, const char* bill, const char* sr, double qty) {
        exec(
            "INSERT INTO Sld (SR, Billno, Rec_Type, ICode, Bhno, Qnty, Free, Vdate) VALUES (?, ?, "
            "?, 'RIC001', 'RIC00160.00', ?, 0, '2026-04-06')",
            {sr, bill, rec, qty});
        UpdateDocumentStock(gCompanyConn,
                            QList<QPair<QString, QString>>{{"RIC001", "RIC00160.00"}});
    }
    // The next commit that the check picks, lost on its way back: the
    // transaction went through, the till hears that the server went away.
    // Before it is told, then runs (another till's work, say).
    static void loseReply(std::function<bool(const Db&)> check, std::function<void()> then = {}) {
        auto done = std::make_shared<bool>(false);
        UnitOfWork::setCommitHook([=](const Db& d, bool committed) {
            if (*done || !committed || !check(d)) return;
            *done = true;
            if (then) then();
            throw DbError(QStringLiteral("server closed the connection unexpectedly"),
                          QStringLiteral("08006"));
        });
    }
};

// The testers' case: till A changes line 1 of the stored bill, till B line 2
// and saves first. A's save is refused and writes nothing: the stored bill
// is B's, whole. A leaves: nothing of its copy is left, and the bill's
// header, lines and ledger agree.
TEST_F(PurchaseGuard, TwoTillsChangeOneStoredBillAndTheOneRefusedWritesNothing) {
    const QString bill = savedBill();
    const QStringList asSaved = stored();
    const PurchaseHeader a = load(gCompanyConn, bill, me);
    change(gCompanyConn, a, me, 1, "RIC001", 113, 40, 60);
    // A's change is its copy's alone: the stored bill, its stock and ledger stay.
    EXPECT_EQ(text(stored()), text(asSaved));
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'RIC001'"), 13);
    EXPECT_EQ(ListPurchaseLines(gCompanyConn, "P", bill, me, true).size(), 2);

    const PurchaseHeader b = load(second, bill, two);
    EXPECT_DOUBLE_EQ(ListPurchaseLines(second, "P", bill, two, true).last().qty, 13)
        << "another till's copy is its own";
    change(second, b, two, 2, "OIL001", 30, 80, 120);
    ASSERT_TRUE(std::holds_alternative<SavedPurchase>(
        SavePurchase(second, gMainConn, b, params, two, gUserName, true)));
    const QStringList bSaved = stored();
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'OIL001'"), 30);

    EXPECT_THROW(SavePurchase(gCompanyConn, gMainConn, a, params, me, gUserName, true),
                 DocumentChangedElsewhere);
    EXPECT_EQ(text(stored()), text(bSaved));
    // A leaves its copy (the screen's Yes to "load the stored bill").
    EXPECT_EQ(DropPurchaseCopy(gCompanyConn, "P", bill, me), 2);
    EXPECT_EQ(text(stored()), text(bSaved));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'RIC001'"), 13);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'OIL001'"), 30);
    agrees(bill);
}

// Saves and deletes of a bill changed or deleted elsewhere since it was
// loaded are refused whole; changing the copy is never refused.
// A stored bill's screen writes no line when its bill discount changes: the
// copy's lines take it at the next Add.
TEST_F(PurchaseGuard, AStoredBillsCopyTakesAChangedBillDiscountAtItsNextAdd) {
    const QString bill = savedBill();
    PurchaseHeader h = load(gCompanyConn, bill, me);
    ASSERT_TRUE(h.saved);
    h.discRate = 10;
    add(h, line("SOAP01", 1, 20, 30));
    EXPECT_NEAR(num("SELECT TaxValue FROM Sld WHERE Billno = ? AND ICode = 'RIC001' AND "
                    "ComputerName = ?",
                    {bill, me}),
                13 * 40 * 0.9, 1e-9);
}

TEST_F(PurchaseGuard, ASaveOrDeleteOfABillChangedOrDeletedElsewhereIsRefusedWhole) {
    struct Case {
        const char* name;
        bool firstDeletes;
        std::function<void(const PurchaseHeader&)> second;
    };
    const QList<Case> cases{
        {"saves", false,
         [&](const PurchaseHeader& h) {
             SavePurchase(second, gMainConn, h, params, two, gUserName, true);
         }},
        {"deletes", false,
         [&](const PurchaseHeader& h) {
             DeletePurchase(second, gMainConn, h, params, two, gUserName);
         }},
        {"saves a deleted bill", true,
         [&](const PurchaseHeader& h) {
             SavePurchase(second, gMainConn, h, params, two, gUserName, true);
         }},
        {"deletes a deleted bill", true,
         [&](const PurchaseHeader& h) {
             DeletePurchase(second, gMainConn, h, params, two, gUserName);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bill = savedBill();
        const PurchaseHeader stale = load(second, bill, two);
        add(stale, line("SOAP01", 5, 20, 30), {}, two);
        const PurchaseHeader first = load(gCompanyConn, bill, me);
        if (c.firstDeletes) {
            ASSERT_TRUE(std::holds_alternative<Warnings>(
                DeletePurchase(gCompanyConn, gMainConn, first, params, me, gUserName)));
        } else {
            RemovePurchaseLine(gCompanyConn, first, me, 1);
            save(first, true);
        }
        const QStringList before =
            TableRows(gCompanyConn, {"Pur", "Sld", "Batch", "Product", "LedTbl", "DOCSTAMP"});
        EXPECT_THROW(c.second(stale), DocumentChangedElsewhere);
        EXPECT_EQ(TableRows(gCompanyConn, {"Pur", "Sld", "Batch", "Product", "LedTbl", "DOCSTAMP"}),
                  before);
        EXPECT_EQ(
            count("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND ComputerName IS NULL", {bill}),
            c.firstDeletes ? 0 : 1);
        DropPurchaseCopy(second, "P", bill, two);
    }
}

// Refused, till two loads the stored bill (its copy dropped) or keeps its
// own lines, its change included, as a new bill under a number no bill of
// the series ever had: never the deleted bill's.
TEST_F(PurchaseGuard, TheRefusedTillLoadsTheStoredBillOrKeepsItsOwnLinesUnderAFreshNumber) {
    const QString bill = savedBill();
    PurchaseHeader stale = load(second, bill, two);
    add(stale, line("SOAP01", 5, 20, 30), {}, two);
    PurchaseHeader first = load(gCompanyConn, bill, me);
    add(first, line("OIL001", 5, 50, 120));
    save(first, true);
    EXPECT_THROW(SavePurchase(second, gMainConn, stale, params, two, gUserName, true),
                 DocumentChangedElsewhere);

    // Loaded again: the first till's bill.
    DropPurchaseCopy(second, "P", bill, two);
    const PurchaseHeader fresh = load(second, bill, two);
    EXPECT_GT(*fresh.stamp, *stale.stamp);
    EXPECT_EQ(ListPurchaseLines(second, "P", bill, two, true).size(), 3);
    DropPurchaseCopy(second, "P", bill, two);

    // Kept as new instead: what till two showed, its soap line included.
    stale = load(second, bill, two);
    add(stale, line("SOAP01", 5, 20, 30), {}, two);
    first = load(gCompanyConn, bill, me);
    ASSERT_TRUE(std::holds_alternative<Warnings>(
        DeletePurchase(gCompanyConn, gMainConn, first, params, me, gUserName)));
    EXPECT_THROW(SavePurchase(second, gMainConn, stale, params, two, gUserName, true),
                 DocumentChangedElsewhere);
    const QString next = KeepPurchaseAsNew(second, gMainConn, stale, two).number;
    EXPECT_EQ(next, "P00002") << "the deleted bill's number is not taken again";
    EXPECT_EQ(ListPurchaseLines(second, "P", next, two, false).size(), 4);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 5);
    PurchaseHeader h = stale;
    h.billNo = next;
    h.saved = false;
    h.stamp.reset();
    ASSERT_TRUE(std::holds_alternative<SavedPurchase>(
        SavePurchase(second, gMainConn, h, params, two, gUserName, false)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur WHERE Billno = ?", {bill}), 0);
    EXPECT_DOUBLE_EQ(num("SELECT Samt FROM Pur WHERE Billno = ?", {next}),
                     13 * 40 + 20 * 80 + 5 * 50 + 5 * 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL OR WorkCopy IS NOT "
                    "NULL"),
              0);
    agrees(next);
}

// Till two opens a bill of another workstation's series; refused, it keeps
// its lines as a new bill of its own series under a fresh number, and what
// its Add wrote into a batch and the bill's header go with them: discarded,
// the kept bill leaves the batch as it stood.
TEST_F(PurchaseGuard, LinesKeptAsNewGoToTheWorkstationsOwnSeriesWithTheirBatchJournal) {
    gMainConn.exec(QStringLiteral("INSERT INTO ComputerSr (ComputerName, Sr) VALUES (?, ?)"),
                   {two, QStringLiteral("Q")});
    PurchaseHeader q = header(QStringLiteral("Q00001"));
    q.sr = QStringLiteral("Q");
    add(q, line("SOAP01", 1, 20, 30));
    save(q);
    PurchaseHeader x = header(QStringLiteral("X00001"));
    x.sr = QStringLiteral("X");
    add(x, line("RIC001", 13, 40, 60));
    add(x, line("OIL001", 20, 80, 120));
    save(x);
    const QStringList rice = batchRow("RIC001", "RIC00160.00");
    ASSERT_EQ(rice.size(), 1);

    PurchaseHeader stale = load(second, "X00001", two, "X");
    add(stale, line("RIC001", 5, 42, 60), {}, two);
    ASSERT_NE(batchRow("RIC001", "RIC00160.00"), rice) << "the Add rewrites the batch";
    PurchaseHeader first = load(gCompanyConn, "X00001", me, "X");
    change(gCompanyConn, first, me, 2, "OIL001", 25, 80, 120);
    save(first, true);
    EXPECT_THROW(SavePurchase(second, gMainConn, stale, params, two, gUserName, true),
                 DocumentChangedElsewhere);

    const KeptLines kept = KeepPurchaseAsNew(second, gMainConn, stale, two);
    EXPECT_EQ(kept.series, "Q");
    EXPECT_EQ(kept.number, "Q00002");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName = ? AND NOT (SR = 'Q' AND "
                    "Billno = 'Q00002')",
                    {two}),
              0);
    EXPECT_EQ(ListPurchaseLines(second, "Q", kept.number, two, false).size(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE WorkCopy IS NOT NULL"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'RIC001'"), 13 + 13 + 5);
    EXPECT_GT(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH WHERE NOT (WSR = 'Q' AND WDocNo = "
                    "'Q00002')"),
              0);
    const auto header = LeftPurchaseDraftHeader(second, "Q", two, kept.number);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->acno, "SUP1");
    EXPECT_EQ(header->refNo, "INV-9");
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTHEAD WHERE WSR <> 'Q'"), 0);
    EXPECT_EQ(NullText(value("SELECT SR FROM Pur WHERE Billno = 'X00001'")), "X");

    EXPECT_EQ(DiscardPurchaseDraft(second, "Q", two), 3);
    EXPECT_EQ(batchRow("RIC001", "RIC00160.00"), rice);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTHEAD"), 0);
}

// A line taken off a new bill or a stored bill's copy puts back the batch
// its Add rewrote once no other line of the bill names it (while one does,
// what the lines wrote stands), and so does a line moved to another batch:
// the bill saved afterwards leaves the batch as it stood.
TEST_F(PurchaseGuard, ALineTakenOffPutsBackTheBatchItsAddRewroteOnceNoOtherLineNamesIt) {
    savedBill();  // P00001: RIC00160.00 and OIL001120.00
    PurchaseHeader soap = header(QStringLiteral("P00002"));
    add(soap, line("SOAP01", 2, 20, 30));
    save(soap);
    const QStringList rice = batchRow("RIC001", "RIC00160.00");
    ASSERT_EQ(rice.size(), 1);

    struct Case {
        const char* name;
        std::function<PurchaseHeader()> open;
        bool loaded;
    };
    const QList<Case> cases{
        {"a new bill",
         [&] {
             PurchaseHeader h = header(QStringLiteral("P00003"));
             add(h, line("SOAP01", 1, 20, 30));
             return h;
         },
         false},
        {"a stored bill's copy", [&] { return load(gCompanyConn, "P00002", me); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PurchaseHeader h = c.open();
        const int once = add(h, line("RIC001", 5, 42, 60)).srno;
        const int twice = add(h, line("RIC001", 2, 44, 60)).srno;
        const QStringList rewritten = batchRow("RIC001", "RIC00160.00");
        ASSERT_NE(rewritten, rice);
        RemovePurchaseLine(gCompanyConn, h, me, once);
        EXPECT_EQ(batchRow("RIC001", "RIC00160.00"), rewritten) << "the other line names it";
        RemovePurchaseLine(gCompanyConn, h, me, twice);
        EXPECT_EQ(batchRow("RIC001", "RIC00160.00"), rice);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH WHERE ICode = 'RIC001'"), 0);

        // Moved to a batch of its own, the line leaves its first one as it stood.
        const int moved = add(h, line("RIC001", 5, 42, 60)).srno;
        ASSERT_NE(batchRow("RIC001", "RIC00160.00"), rice);
        change(gCompanyConn, h, me, moved, "RIC001", 5, 42, 70);
        EXPECT_EQ(batchRow("RIC001", "RIC00160.00"), rice);
        EXPECT_EQ(batchRow("RIC001", "RIC00170.00").size(), 1);

        save(h, c.loaded);
        EXPECT_EQ(batchRow("RIC001", "RIC00160.00"), rice);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
    }
}

// A save whose reply was lost is found by its token and said saved, even
// when another till saved the bill again before the look-up; a delete whose
// reply was lost is said deleted, and the bill does not come back.
TEST_F(PurchaseGuard, ALostReplyIsFoundByItsTokenWhateverOtherTillsDidMeanwhile) {
    const QString bill = savedBill();
    const auto holds = [&](const QString& sql) {
        return [sql](const Db& d) { return d.scalar(sql).toInt() > 0; };
    };

    // The save of a changed copy: committed, its reply lost; before the till
    // looks it up, till two loads the bill and saves its own change.
    PurchaseHeader mine = load(gCompanyConn, bill, me);
    change(gCompanyConn, mine, me, 1, "RIC001", 14, 40, 60);
    loseReply(holds("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00001' AND Qnty = 14 AND "
                    "ComputerName IS NULL"),
              [&] {
                  const PurchaseHeader b = load(second, bill, two);
                  change(second, b, two, 2, "OIL001", 21, 80, 120);
                  ASSERT_TRUE(std::holds_alternative<SavedPurchase>(
                      SavePurchase(second, gMainConn, b, params, two, gUserName, true)));
              });
    PendingSave pending;
    const PurchaseSaveOutcome o = SavePurchaseWithToken(gCompanyConn, gMainConn, mine, params, me,
                                                        gUserName, true, {}, pending);
    EXPECT_EQ(o.kind, PurchaseSaveOutcome::Kind::SavedAfterAll);
    EXPECT_EQ(o.text, "Purchase bill P00001 was saved.");
    EXPECT_FALSE(pending.unknown());
    EXPECT_DOUBLE_EQ(num("SELECT SUM(Qnty) FROM Sld WHERE Billno = 'P00001'"), 14 + 21);
    agrees(bill);

    // A save lost before its commit: nothing saved, said so, the copy kept.
    mine = load(gCompanyConn, bill, me);
    change(gCompanyConn, mine, me, 1, "RIC001", 15, 40, 60);
    auto lost = std::make_shared<bool>(false);
    UnitOfWork::setCommitHook([lost](const Db& d, bool committed) {
        if (*lost || committed ||
            d.scalar("SELECT COUNT(*) FROM Sld WHERE Qnty = 15 AND ComputerName IS NULL").toInt() ==
                0)
            return;
        *lost = true;
        throw DbError(QStringLiteral("server closed the connection unexpectedly"),
                      QStringLiteral("08006"));
    });
    const PurchaseSaveOutcome notSaved = SavePurchaseWithToken(
        gCompanyConn, gMainConn, mine, params, me, gUserName, true, {}, pending);
    UnitOfWork::setCommitHook(nullptr);
    EXPECT_EQ(notSaved.kind, PurchaseSaveOutcome::Kind::NotSaved);
    EXPECT_EQ(notSaved.text, "Nothing was saved; your lines are kept.");
    EXPECT_TRUE(PurchaseCopyChanged(gCompanyConn, "P", bill, me));
    EXPECT_DOUBLE_EQ(num("SELECT SUM(Qnty) FROM Sld WHERE Billno = 'P00001' AND ComputerName "
                         "IS NULL"),
                     14 + 21);

    // The delete: committed, its reply lost. Told deleted; a save the screen
    // tried next would be told the same and write nothing.
    loseReply(holds("SELECT COUNT(*) FROM DOCTOKEN WHERE Action = 'DELETE'"));
    std::variant<Warnings, PurchaseRefusal> r;
    const GuardedSave g = RunGuardedDelete(
        gCompanyConn, guarded::purchaseBill(), pending,
        [&](const QString& token) {
            r = DeletePurchase(gCompanyConn, gMainConn, mine, params, me, gUserName, {}, token);
        },
        true);
    EXPECT_EQ(g.kind, GuardedSave::SavedBefore);
    EXPECT_EQ(g.message, "Purchase bill P00001 was deleted.");
    ASSERT_TRUE(g.saved.has_value());
    EXPECT_EQ(g.saved->action, GuardedAction::Delete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT COALESCE(SUM(CurQty), 0) FROM Batch"), 0);
    EXPECT_THROW(SavePurchase(gCompanyConn, gMainConn, mine, params, me, gUserName, true),
                 DocumentChangedElsewhere);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);

    // A delete left pending is looked up before the next save: told deleted.
    pending.begin(GuardedAction::Delete);
    RunAction(gCompanyConn, [&](UnitOfWork&) {
        ClaimDocument(gCompanyConn, guarded::purchaseBill(), "P", "P00001", std::nullopt,
                      pending.token(), GuardedAction::Delete);
    });
    const auto told = SettlePendingPurchaseSave(gCompanyConn, pending);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, PurchaseSaveOutcome::Kind::DeletedAfterAll);
    EXPECT_EQ(told->text, "Purchase bill P00001 was deleted.");
}

// Goods of the bill were sold and sent back: with negative stock not allowed
// the delete, or a save of the copy that takes its pieces below what later
// documents took, is refused naming the batch and the documents, nothing
// written; a purchase return made against the bill refuses the delete
// whatever the setting.
TEST_F(PurchaseGuard, ABillWhoseGoodsLaterDocumentsTookIsNotDeletedOrCut) {
    PurchaseHeader first = header(NextPurchaseBillNo(gCompanyConn, "P"));
    add(first, line("RIC001", 10, 40, 60));
    add(first, line("SOAP01", 2, 20, 30));
    save(first);
    const QString bill = first.billNo;
    insertLine("S", "A000003", "A", 7);
    insertLine("R", "R00001", "R", 1);
    ASSERT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'RIC00160.00'"), 2);
    params.Negative = QStringLiteral("1");
    const QStringList before = stored();

    struct Case {
        const char* name;
        std::function<void(const PurchaseHeader&)> change;  // to the copy, if any
        std::function<PurchaseCutCheck(const PurchaseHeader&)> check;
        std::function<std::optional<PurchaseRefusal>(const PurchaseHeader&)> act;
        const char* stock;  // the batch's stock the refusal names
    };
    const auto refusalOf = [](const auto& r) -> std::optional<PurchaseRefusal> {
        if (const auto* no = std::get_if<PurchaseRefusal>(&r)) return *no;
        return std::nullopt;
    };
    const auto saveCopy = [&](const PurchaseHeader& h) {
        return refusalOf(SavePurchase(gCompanyConn, gMainConn, h, params, me, gUserName, true));
    };
    const auto saveCheck = [&](const PurchaseHeader& h) {
        return PurchaseSaveCutCheck(gCompanyConn, h, params, me);
    };
    const QList<Case> cases{
        {"delete", [](const PurchaseHeader&) {},
         [&](const PurchaseHeader& h) { return PurchaseDeleteCheck(gCompanyConn, h, params); },
         [&](const PurchaseHeader& h) {
             return refusalOf(DeletePurchase(gCompanyConn, gMainConn, h, params, me, gUserName));
         },
         "stock -8"},
        {"line removed",
         [&](const PurchaseHeader& h) { RemovePurchaseLine(gCompanyConn, h, me, 1); }, saveCheck,
         saveCopy, "stock -8"},
        {"line lowered",
         [&](const PurchaseHeader& h) { change(gCompanyConn, h, me, 1, "RIC001", 4, 40, 60); },
         saveCheck, saveCopy, "stock -4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PurchaseHeader h = load(gCompanyConn, bill, me);
        c.change(h);
        const PurchaseCutCheck check = c.check(h);
        ASSERT_TRUE(check.refusal.has_value());
        EXPECT_TRUE(check.below.isEmpty());
        const QString& said = check.refusal->text;
        EXPECT_TRUE(said.contains(QStringLiteral("Item RIC001, batch RIC00160.00: ") + c.stock))
            << said.toStdString();
        EXPECT_TRUE(said.contains("taken by Sale bill A000003, Purchase return R00001"))
            << said.toStdString();
        // The action refuses the same under its locks, nothing written.
        const auto refused = c.act(h);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->text, said);
        EXPECT_EQ(text(stored()), text(before));
        DropPurchaseCopy(gCompanyConn, "P", bill, me);
    }
    // Lowered within what is left: allowed.
    const PurchaseHeader h = load(gCompanyConn, bill, me);
    change(gCompanyConn, h, me, 1, "RIC001", 9, 40, 60);
    EXPECT_FALSE(PurchaseSaveCutCheck(gCompanyConn, h, params, me).refusal);
    DropPurchaseCopy(gCompanyConn, "P", bill, me);

    // A return made against the bill: refused naming it, setting or not.
    exec("INSERT INTO Purr (SR, Billno, Acno, Refno) VALUES ('R', 'R00001', 'SUP1', ?)", {bill});
    for (const char* negative : {"1", "0"}) {
        params.Negative = QString::fromLatin1(negative);
        const PurchaseCutCheck check = PurchaseDeleteCheck(gCompanyConn, h, params);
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
// more is refused. So for a delete and for the save of a lowered copy.
TEST_F(PurchaseGuard, WithNegativeStockAllowedTheCutIsAskedAndCheckedAgain) {
    PurchaseHeader first = header(NextPurchaseBillNo(gCompanyConn, "P"));
    add(first, line("RIC001", 10, 40, 60));
    save(first);
    const QString bill = first.billNo;
    insertLine("S", "A000003", "A", 7);
    params.Negative = QStringLiteral("0");

    // The copy lowered to 2: 3 - 8 = -5 once saved.
    PurchaseHeader h = load(gCompanyConn, bill, me);
    change(gCompanyConn, h, me, 1, "RIC001", 2, 40, 60);
    PurchaseCutCheck check = PurchaseSaveCutCheck(gCompanyConn, h, params, me);
    EXPECT_FALSE(check.refusal);
    ASSERT_EQ(check.below.size(), 1);
    EXPECT_DOUBLE_EQ(check.below[0].after, -5);
    EXPECT_EQ(check.question,
              "Saving purchase bill P00001 as changed takes stock below zero:\nItem RIC001, batch "
              "RIC00160.00: stock -5, taken by Sale bill A000003\nSave it?");
    insertLine("S", "A000004", "A", 1);
    QStringList before = stored();
    auto saved =
        SavePurchase(gCompanyConn, gMainConn, h, params, me, gUserName, true, {}, {}, check.below);
    ASSERT_TRUE(std::holds_alternative<PurchaseRefusal>(saved));
    EXPECT_TRUE(std::get<PurchaseRefusal>(saved).text.startsWith(
        "Stock changed on another workstation since you were asked; nothing was saved."));
    EXPECT_EQ(text(stored()), text(before));
    check = PurchaseSaveCutCheck(gCompanyConn, h, params, me);
    ASSERT_TRUE(std::holds_alternative<SavedPurchase>(SavePurchase(
        gCompanyConn, gMainConn, h, params, me, gUserName, true, {}, {}, check.below)));
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'RIC00160.00'"), -6);
    agrees(bill);

    h = load(gCompanyConn, bill, me);
    check = PurchaseDeleteCheck(gCompanyConn, h, params);
    EXPECT_FALSE(check.refusal);
    ASSERT_EQ(check.below.size(), 1);
    EXPECT_DOUBLE_EQ(check.below[0].after, -8);
    EXPECT_EQ(check.question,
              "Deleting purchase bill P00001 takes stock below zero:\nItem RIC001, batch "
              "RIC00160.00: stock -8, taken by Sale bill A000003, Sale bill A000004\nDelete it?");
    // Not agreed (asked before another sale): refused, nothing written.
    insertLine("S", "A000005", "A", 1);
    before = stored();
    const auto changed =
        DeletePurchase(gCompanyConn, gMainConn, h, params, me, gUserName, check.below);
    ASSERT_TRUE(std::holds_alternative<PurchaseRefusal>(changed));
    EXPECT_TRUE(std::get<PurchaseRefusal>(changed).text.startsWith(
        "Stock changed on another workstation since you were asked; nothing was deleted."));
    EXPECT_EQ(text(stored()), text(before));
    // Asked again and agreed: deleted, the batch below zero.
    const PurchaseCutCheck again = PurchaseDeleteCheck(gCompanyConn, h, params);
    ASSERT_TRUE(std::holds_alternative<Warnings>(
        DeletePurchase(gCompanyConn, gMainConn, h, params, me, gUserName, again.below)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Pur"), 0);
    EXPECT_DOUBLE_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'RIC00160.00'"), -9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL"), 0);
}

// What a new bill's Adds, or a stored bill's copy's, wrote into a batch that
// stood before (its bill number, its rates) is put back when the lines are
// discarded; a batch they made goes. A later sale reads the batch as it was.
TEST_F(PurchaseGuard, ADiscardedDraftOrCopyPutsBackEveryBatchColumnItsAddsWrote) {
    exec("UPDATE Product SET CurQty = 0");  // as the first recompute leaves it
    const QString bill = savedBill();       // P00001: RIC00160.00 and OIL001120.00
    const QStringList before = TableRows(gCompanyConn, {"Batch", "Product", "Sld"});
    const auto batch = [](const char* code) {
        return gCompanyConn.rows(
            QStringLiteral("SELECT BILLNO, NRate, PRate, CurQty FROM Batch WHERE ICode = ?"),
            {QString::fromLatin1(code)});
    };
    const auto asSaved = batch("RIC001");
    ASSERT_EQ(asSaved.size(), 1);
    ASSERT_EQ(NullText(asSaved[0][0]), bill);

    // A new bill buys the same rice dearer, and a new item's batch.
    struct Case {
        const char* name;
        std::function<PurchaseHeader()> open;
        std::function<void()> leave;
    };
    const QList<Case> cases{
        {"a new bill discarded", [&] { return header(QStringLiteral("P00003")); },
         [&] { EXPECT_EQ(DiscardPurchaseDraft(gCompanyConn, "P", me, "P00003"), 2); }},
        {"a stored bill's copy dropped", [&] { return load(gCompanyConn, bill, me); },
         [&] { EXPECT_EQ(DropPurchaseCopy(gCompanyConn, "P", bill, me), 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PurchaseHeader h = c.open();
        add(h, line("RIC001", 5, 42, 60));
        add(h, line("SOAP01", 2, 20, 30));
        EXPECT_NE(batch("RIC001"), asSaved);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'SOAP01'"), 1);
        c.leave();
        EXPECT_EQ(batch("RIC001"), asSaved);
        EXPECT_EQ(TableRows(gCompanyConn, {"Batch", "Product", "Sld"}), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    }
}

}  // namespace
// Two workstations' drafts write one batch that stood before, one after the
// other; both discarded, in either order, the batch is as the stored bill
// left it, never as a discarded draft wrote it.
TEST_F(PurchaseGuard, TwoDraftsWritingOneBatchBothDiscardedLeaveItAsStored) {
    const QString bill = savedBill();  // P00001: RIC00160.00 at 40
    const auto batch = [] {
        QStringList out;
        for (const QVariantList& r : gCompanyConn.rows(QStringLiteral(
                 "SELECT BILLNO, NRate, PRate, CurQty FROM Batch WHERE ICode = 'RIC001'")))
            out << QVariant(r).toStringList().join(QLatin1Char('|'));
        return out.join(QLatin1Char('\n')).toStdString();
    };
    const std::string asSaved = batch();
    ASSERT_EQ(asSaved.substr(0, 6), bill.toStdString());
    for (const bool firstGoesFirst : {false, true}) {
        SCOPED_TRACE(firstGoesFirst ? "the first writer discarded first"
                                    : "the second writer discarded first");
        const PurchaseHeader first = header(QStringLiteral("P00003"));
        add(first, line("RIC001", 5, 42, 60));
        const PurchaseHeader after = header(QStringLiteral("P00004"));
        add(after, line("RIC001", 3, 44, 60), {}, two);
        if (firstGoesFirst) {
            DiscardPurchaseDraft(gCompanyConn, "P", me, "P00003");
            DiscardPurchaseDraft(second, "P", two, "P00004");
        } else {
            DiscardPurchaseDraft(second, "P", two, "P00004");
            DiscardPurchaseDraft(gCompanyConn, "P", me, "P00003");
        }
        EXPECT_EQ(batch(), asSaved);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    }
}

// A batch one workstation's draft made and another's draft came to use
// stands while either names it, and goes with the last of them discarded,
// whichever goes first; saved, it is the saving bill's, as it wrote it.
TEST_F(PurchaseGuard, ABatchOneDraftMadeAndAnotherUsedGoesWithTheLastDiscarded) {
    struct Case {
        const char* name;
        bool makerFirst;  // the draft that made the batch is discarded first
        bool userSaves;   // the other draft is saved instead of discarded
    };
    for (const Case& c : {Case{"the maker discarded first", true, false},
                          Case{"the user discarded first", false, false},
                          Case{"the maker discarded, the user saved", true, true}}) {
        SCOPED_TRACE(c.name);
        // Each case from a book without bills or batches.
        exec("DELETE FROM Sld");
        exec("DELETE FROM Pur");
        exec("DELETE FROM Batch");
        const PurchaseHeader maker = header(QStringLiteral("P00003"));
        add(maker, line("OIL001", 5, 80, 130));
        ASSERT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'OIL001'"), 1);
        const PurchaseHeader user = header(QStringLiteral("P00004"));
        add(user, line("OIL001", 3, 82, 130), {}, two);
        if (c.makerFirst) {
            DiscardPurchaseDraft(gCompanyConn, "P", me, "P00003");
            EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'OIL001'"), 1)
                << "the other draft's line names it";
            if (c.userSaves) {
                save(user, false, two);
            } else {
                DiscardPurchaseDraft(second, "P", two, "P00004");
            }
        } else {
            DiscardPurchaseDraft(second, "P", two, "P00004");
            DiscardPurchaseDraft(gCompanyConn, "P", me, "P00003");
        }
        if (c.userSaves) {
            EXPECT_EQ(gCompanyConn.rows(QStringLiteral(
                          "SELECT BILLNO, PRate, CurQty FROM Batch WHERE ICode = 'OIL001'")),
                      (QList<QVariantList>{{QStringLiteral("P00004"), 82.0, 3.0}}));
        } else {
            EXPECT_EQ(count("SELECT COUNT(*) FROM Batch WHERE ICode = 'OIL001'"), 0)
                << "no line names it";
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
    }
}

// A batch one draft made, a bill saved on it since, then another draft's
// line on it: the maker discarded, the bill saved stands, and the other
// draft discarded puts the batch back as that bill saved it.
TEST_F(PurchaseGuard, ABatchABillSavedOnSinceIsPutBackAsThatBillSavedIt) {
    exec("DELETE FROM Sld");
    exec("DELETE FROM Pur");
    exec("DELETE FROM Batch");
    const auto batch = [] {
        return gCompanyConn.rows(
            QStringLiteral("SELECT BILLNO, PRate, CurQty FROM Batch WHERE ICode = 'OIL001'"));
    };
    const PurchaseHeader maker = header(QStringLiteral("P00003"));
    add(maker, line("OIL001", 5, 80, 130));
    const PurchaseHeader saved = header(QStringLiteral("P00004"));
    add(saved, line("OIL001", 3, 82, 130), {}, two);
    save(saved, false, two);
    const PurchaseHeader other = header(QStringLiteral("P00005"));
    add(other, line("OIL001", 2, 84, 130), {}, two);
    DiscardPurchaseDraft(gCompanyConn, "P", me, "P00003");
    EXPECT_EQ(batch(), (QList<QVariantList>{{QStringLiteral("P00005"), 84.0, 5.0}}));
    DiscardPurchaseDraft(second, "P", two, "P00005");
    EXPECT_EQ(batch(), (QList<QVariantList>{{QStringLiteral("P00004"), 82.0, 3.0}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRAFTBATCH"), 0);
}
