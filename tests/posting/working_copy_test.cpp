// A stored document opened for change on one till: its working copy is the
// till's alone and moves no stock; the save puts it in place; dropping it
// leaves the stored lines and every batch column as stored.
#include "posting/working_copy.h"

#include <gtest/gtest.h>

#include "common/draft_batches.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "db/series_locks.h"
#include "posting/stock_recompute.h"
#include "reports/report_sql.h"
#include "test_env.h"

namespace {

const QString kTillA = QStringLiteral("TILL-A");
const QString kTillB = QStringLiteral("TILL-B");

const WorkingLineKind& purchaseLines() {
    static const WorkingLineKind k = [] {
        WorkingLineKind w;
        w.recTypes = {QStringLiteral("P"), QStringLiteral("R")};
        w.headerTable = QStringLiteral("Pur");
        return w;
    }();
    return k;
}

LockKey seriesLock() { return locks::documentSeries(QStringLiteral("Pur"), QStringLiteral("P")); }

struct WorkingCopy : ::testing::Test {
    TestInstallation inst;
    Db co;
    void SetUp() override {
        co = OpenScratchStore(inst, "Co", kCompanyConnName, schema::Store::Company);
        for (const char* b : {"C1", "C2"})
            co.execCount(
                "INSERT INTO Batch (ICode, Bhno, IName, OpQty, CurQty, NRate, SRate, "
                "BILLNO) VALUES ('I1', ?, 'RICE', 10, 10, 100, 120, 'P00000')",
                {QString::fromLatin1(b)});
        co.execCount(
            "INSERT INTO Product (ICode, IName, OpQty, CurQty) VALUES ('I1', 'RICE', 0, 20)");
        // The stored bill P00001: 5 of C1 and 7 of C2.
        co.execCount("INSERT INTO Pur (Billno, SR, Bamt) VALUES ('P00001', 'P', 1200)");
        line("P00001", "C1", 5, QVariant(), 1);
        line("P00001", "C2", 7, QVariant(), 2);
        UpdateDocumentStock(co, QList<QPair<QString, QString>>{{"I1", "C1"}, {"I1", "C2"}});
    }
    void line(const QString& no, const QString& bhno, double qty, const QVariant& computer,
              int srno) {
        co.execCount(
            "INSERT INTO Sld (SR, Billno, ICode, Iname, Bhno, Qnty, Free, Rate, Total, "
            "Rec_Type, Srno, ComputerName) VALUES ('P', ?, 'I1', 'RICE', ?, ?, 0, 100, ?, "
            "'P', ?, ?)",
            {no, bhno, qty, qty * 100, srno, computer});
    }
    double stock(const QString& bhno) {
        return NullVal(
            co.scalar("SELECT CurQty FROM Batch WHERE ICode = 'I1' AND Bhno = ?", {bhno}));
    }
    // The stored lines: (Bhno, Qnty) of lines of no workstation, in line order.
    QList<QVariantList> stored(const QString& no = "P00001") {
        return co.rows(
            "SELECT Bhno, Qnty, Srno FROM Sld WHERE Billno = ? AND ComputerName IS NULL "
            "ORDER BY Srno",
            {no});
    }
    int copy() {
        return RunAction(co, [&](UnitOfWork& uow) {
            uow.lock({seriesLock()});
            return MakeWorkingCopy(co, purchaseLines(), "P", "P00001", kTillA);
        });
    }
};

}  // namespace

TEST_F(WorkingCopy, ACopyIsTheTillsAloneMovesNoStockAndLeavesTheStoredLines) {
    const QList<QVariantList> before = stored();
    EXPECT_EQ(copy(), 2);
    EXPECT_TRUE(HasWorkingCopy(co, purchaseLines(), "P", "P00001", kTillA));
    EXPECT_FALSE(HasWorkingCopy(co, purchaseLines(), "P", "P00001", kTillB));
    EXPECT_FALSE(WorkingCopyDiffers(co, purchaseLines(), "P", "P00001", kTillA));
    // The till changes a line and adds one on its copy; stock is summed again.
    co.execCount(
        "UPDATE Sld SET Qnty = 105 WHERE Billno = 'P00001' AND ComputerName = ? AND "
        "Bhno = 'C1'",
        {kTillA});
    co.execCount(
        "INSERT INTO Sld (SR, Billno, ICode, Bhno, Qnty, Rec_Type, Srno, ComputerName, "
        "WorkCopy) VALUES ('P', 'P00001', 'I1', 'C2', 3, 'P', 3, ?, 1)",
        {kTillA});
    UpdateAllBatchStock(co);
    EXPECT_TRUE(WorkingCopyDiffers(co, purchaseLines(), "P", "P00001", kTillA));
    EXPECT_EQ(stock("C1"), 15);
    EXPECT_EQ(stock("C2"), 17);
    EXPECT_EQ(stored(), before);
    // The reports count the stored lines only.
    const SqlPart counted = CountedLinesSql(LineKind::Purchase, "l");
    EXPECT_EQ(NullVal(co.scalar(
                  "SELECT SUM(l.Qnty) FROM Sld l WHERE l.Billno = 'P00001' AND " + counted.sql,
                  counted.params)),
              12);
    // New on another number never gathers the copy.
    RunAction(co,
              [&](UnitOfWork&) { GatherWorkingLines(co, purchaseLines(), "P", kTillA, "P00002"); });
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002'").toInt(), 0);

    // Dropped: the stored bill as it was, nothing of the copy left.
    EXPECT_EQ(DropWorkingCopy(co, seriesLock(), purchaseLines(), "P", "P00001", kTillA), 3);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM Sld WHERE ComputerName IS NOT NULL").toInt(), 0);
    EXPECT_EQ(stock("C1"), 15);
    EXPECT_EQ(stock("C2"), 17);
}

TEST_F(WorkingCopy, TheSavePutsTheCopyInPlaceAndItsStockCounts) {
    copy();
    co.execCount(
        "UPDATE Sld SET Qnty = 8 WHERE Billno = 'P00001' AND ComputerName = ? AND "
        "Bhno = 'C1'",
        {kTillA});
    co.execCount("DELETE FROM Sld WHERE Billno = 'P00001' AND ComputerName = ? AND Bhno = 'C2'",
                 {kTillA});
    const DraftBatches touched = RunAction(co, [&](UnitOfWork& uow) {
        uow.lock({seriesLock()});
        return PutWorkingCopyInPlace(co, purchaseLines(), "P", "P00001", kTillA);
    });
    EXPECT_EQ(touched.size(), 2);  // C2 lost its line: summed again too
    const QList<QVariantList> now = stored();
    ASSERT_EQ(now.size(), 1);
    EXPECT_EQ(now[0][0].toString(), "C1");
    EXPECT_EQ(NullVal(now[0][1]), 8);
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM Sld WHERE WorkCopy IS NOT NULL OR ComputerName IS "
                        "NOT NULL")
                  .toInt(),
              0);
    EXPECT_EQ(stock("C1"), 18);
    EXPECT_EQ(stock("C2"), 10);
    EXPECT_EQ(NullVal(co.scalar("SELECT CurQty FROM Product WHERE ICode = 'I1'")), 28);
}

TEST_F(WorkingCopy, KeptAsNewTheCopysLinesCountUnderTheNewNumber) {
    copy();
    RunAction(co, [&](UnitOfWork& uow) {
        uow.lock({seriesLock()});
        WorkingCopyAsNew(co, purchaseLines(), "P", "P00001", "P00002", kTillA);
    });
    EXPECT_EQ(stored().size(), 2);
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00002' AND ComputerName = ? AND "
                        "WorkCopy IS NULL",
                        {kTillA})
                  .toInt(),
              2);
    EXPECT_EQ(stock("C1"), 20);  // 10 + 5 stored + 5 of the new bill's lines
    EXPECT_EQ(stock("C2"), 24);
}

// What a draft's Add wrote into a batch is put back when the draft goes,
// column by column where nobody wrote it since; a batch the draft made goes.
TEST_F(WorkingCopy, ADiscardPutsBackWhatItsLinesWroteIntoBatches) {
    const DraftOwner owner{&purchaseLines(), "P", "P00003", kTillA};
    auto add = [&](const QString& bhno, double nrate) {
        RunAction(co, [&](UnitOfWork&) {
            JournalDraftBatchWrite(co, owner, "I1", bhno, [&] {
                if (co.execCount("UPDATE Batch SET NRate = ?, SRate = 130, BILLNO = 'P00003' WHERE "
                                 "ICode = 'I1' AND Bhno = ?",
                                 {nrate, bhno}) == 0)
                    co.execCount(
                        "INSERT INTO Batch (ICode, Bhno, NRate, BILLNO, OpQty) VALUES "
                        "('I1', ?, ?, 'P00003', 0)",
                        {bhno, nrate});
            });
            line("P00003", bhno, 4, kTillA, 1);
            UpdateDocumentStock(co, QList<QPair<QString, QString>>{{"I1", bhno}});
        });
    };
    add("C1", 105);
    add("C1", 106);  // a second Add on the batch: the first image stands
    add("C2", 105);
    add("NEW", 90);
    add("NEW2", 90);
    add("NEW3", 90);
    // Meanwhile another till's save writes C2's sale rate; the opening stock
    // is given to a batch the draft made, and another bill takes a second.
    co.execCount("UPDATE Batch SET SRate = 140 WHERE ICode = 'I1' AND Bhno = 'C2'");
    co.execCount("UPDATE Batch SET OpQty = 3 WHERE ICode = 'I1' AND Bhno = 'NEW2'");
    co.execCount("UPDATE Batch SET BILLNO = 'P00009' WHERE ICode = 'I1' AND Bhno = 'NEW3'");
    EXPECT_EQ(stock("C1"), 23);

    EXPECT_EQ(DiscardWorkingDraft(co, seriesLock(), purchaseLines(), "P", kTillA, "P00003"), 6);
    const auto batch = [&](const QString& bhno) {
        return co.rows(
            "SELECT NRate, SRate, BILLNO, CurQty FROM Batch WHERE ICode = 'I1' AND Bhno = ?",
            {bhno});
    };
    EXPECT_EQ(batch("C1"), (QList<QVariantList>{{100.0, 120.0, "P00000", 15.0}}));
    // C2: its own columns back, the other till's sale rate kept.
    EXPECT_EQ(batch("C2"), (QList<QVariantList>{{100.0, 140.0, "P00000", 17.0}}));
    EXPECT_TRUE(batch("NEW").isEmpty());
    // Made by the draft but written since: they stay.
    EXPECT_EQ(batch("NEW2").size(), 1);
    EXPECT_EQ(batch("NEW3").size(), 1);
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM DRAFTBATCH").toInt(), 0);
}

TEST_F(WorkingCopy, ASavedDraftKeepsWhatItWroteAndForgetsTheJournal) {
    const DraftOwner owner{&purchaseLines(), "P", "P00003", kTillA};
    RunAction(co, [&](UnitOfWork&) {
        JournalDraftBatchWrite(co, owner, "I1", "C1", [&] {
            co.execCount("UPDATE Batch SET NRate = 105 WHERE ICode = 'I1' AND Bhno = 'C1'");
        });
        line("P00003", "C1", 4, kTillA, 1);
    });
    // Renumbered at its save: the journal follows the lines.
    RunAction(co, [&](UnitOfWork&) {
        MoveWorkingLines(co, purchaseLines(), "P", kTillA, "P00003", "P00004");
    });
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM DRAFTBATCH WHERE WDocNo = 'P00004'").toInt(), 2);
    RunAction(co, [&](UnitOfWork&) {
        MarkWorkingLinesSaved(co, purchaseLines(), "P", "P00004", kTillA);
    });
    EXPECT_EQ(co.scalar("SELECT COUNT(*) FROM DRAFTBATCH").toInt(), 0);
    // A later discard of the till's drafts puts nothing back.
    DiscardWorkingDraft(co, seriesLock(), purchaseLines(), "P", kTillA);
    EXPECT_EQ(NullVal(co.scalar("SELECT NRate FROM Batch WHERE ICode = 'I1' AND Bhno = 'C1'")),
              105);
}

// Marking a till's lines saved clears a copy's mark on its lines only; a
// line that was never a copy is written without it, and another till's
// lines under the number keep theirs.
TEST_F(WorkingCopy, MarkingLinesSavedClearsTheCopyMarkOfTheTillsOwnLinesOnly) {
    line("P00005", "C1", 2, kTillA, 1);
    line("P00005", "C2", 3, kTillA, 2);
    line("P00005", "C1", 4, kTillB, 1);
    co.execCount(
        "UPDATE Sld SET WorkCopy = 1 WHERE Billno = 'P00005' AND (Srno = 2 OR "
        "ComputerName = ?)",
        {kTillB});
    EXPECT_EQ(RunAction(co,
                        [&](UnitOfWork&) {
                            return MarkWorkingLinesSaved(co, purchaseLines(), "P", "P00005",
                                                         kTillA);
                        }),
              2);
    EXPECT_EQ(co.rows("SELECT Srno, COALESCE(ComputerName, '-'), COALESCE(WorkCopy, 0) FROM Sld "
                      "WHERE Billno = 'P00005' ORDER BY ComputerName IS NULL, Srno"),
              (QList<QVariantList>{{1, kTillB, 1}, {1, "-", 0}, {2, "-", 0}}));
}

// A batch keyed in other letters is the stored one: its image is kept, never
// a mark that the draft made it (a discard would then remove it).
TEST_F(WorkingCopy, ABatchKeyedInOtherLettersIsNotedAsItStood) {
    const DraftOwner owner{&purchaseLines(), "P", "P00003", kTillA};
    RunAction(co, [&](UnitOfWork&) {
        EXPECT_TRUE(NoteDraftBatchBefore(co, owner, "i1", "c1"));
        EXPECT_FALSE(NoteDraftBatchBefore(co, owner, "i1", "c1"));
        NoteDraftBatchesBefore(co, owner, {{"I1", "C1"}, {"i1", "c2"}, {"I1", "NEWX"}});
    });
    EXPECT_EQ(co.rows("SELECT ICode, Bhno, WExisted, COALESCE(NRate, -1) FROM DRAFTBATCH WHERE "
                      "WImage = 'B' "
                      "ORDER BY Bhno"),
              (QList<QVariantList>{
                  {"I1", "C1", 1, 100.0}, {"I1", "C2", 1, 100.0}, {"I1", "NEWX", 0, -1.0}}));
}
