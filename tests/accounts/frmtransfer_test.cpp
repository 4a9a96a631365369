// The re-posting screen driven by keys as staff do, the ledger read back.
#include "accounts/frmtransfer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "form_keys.h"
#include "layout_check.h"
#include "repost_fixture.h"
#include "shell/account_tool_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

// What the screen shows at the moment it closes.
struct TransferClosingView : QObject {
    bool closed = false;
    QString t1, txtC;
    // The -1 shows that no close has been seen, so it can't be mistaken for a bar standing at 0.
    int maximum = -1, value = -1;
    // The view outlives a single screen. A test that opens the screen more than once must reset it
    // first, or closes() would return at once on the flag left by the last round.
    void reset() {
        closed = false;
        t1.clear();
        txtC.clear();
        maximum = value = -1;
    }
    // Copies the widgets' texts and bar figures while the Close event is being delivered, since
    // the form may be gone by the time a test looks. The cast holds because open() installs the
    // filter on a frmtransfer and on nothing else.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            auto* f = static_cast<frmtransfer*>(watched);
            closed = true;
            t1 = f->T1->text();
            txtC = f->txtC->text();
            maximum = f->PBar1->maximum();
            value = f->PBar1->value();
        }
        // False passes the event on to the form; true would swallow the Close and keep the screen
        // open.
        return false;
    }
};

// A test spoils ledger rows, calls open() and choose(), starts the run by key, waits in closes(),
// then compares the ledger and the view with what it noted beforehand.
struct FrmTransfer : RepostFixture {
    // Turns null by itself when the form is destroyed, so a callback that fires late can test it
    // before use.
    QPointer<frmtransfer> f;
    TransferClosingView view;

    void SetUp() override {
        RepostFixture::SetUp();
        RegisterAccountToolForms();
        // Start with no recorded prompts, so that a later count covers the screen's own.
        inst.prompts.shown.clear();
        inst.prompts.told.clear();
    }
    void TearDown() override {
        FormManager::instance().close(QStringLiteral("frmtransfer"));
        // A deferred delete waits for an event loop that the test no longer runs, so it's
        // delivered here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // False means there is no form or it couldn't be shown. The tests then skip, as keys would go
    // nowhere.
    bool open() {
        f = qobject_cast<frmtransfer*>(FormManager::instance().open(QStringLiteral("frmtransfer")));
        if (!f || !show(*f)) return false;
        f->installEventFilter(&view);
        return true;
    }
    // The period typed and the kinds ticked, by Enter and Space.
    void choose(const QString& from, const QString& upto, const QStringList& ticked) {
        into(f->aFrom);
        // The box opens holding a date, so it's emptied before typing. With an empty argument it
        // stays empty, which the refusal cases rely on.
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
        type(from);
        press(Qt::Key_Return);
        // Enter moves on from an empty From as well; the refusal comes later, at the button.
        EXPECT_EQ(focusName(), "aUpto");
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
        type(upto);
        press(Qt::Key_Return);
        // Ten steps at most, so a focus order that misses cmdok fails the check below instead of
        // looping forever. Space ticks the box before Enter leaves it.
        for (int i = 0; i < 10 && focus() != f->cmdok; ++i) {
            if (ticked.contains(focusName())) press(Qt::Key_Space);
            press(Qt::Key_Return);
        }
        EXPECT_EQ(focusName(), "cmdok");
    }
    // Waits on the view and not on the form, which may already be deleted.
    bool closes() {
        return waitUntil([&] { return view.closed; });
    }
    // Takes one digit: 2 gives S000000002, while 10 would give a number one character too long.
    static QString sale(int i) { return QStringLiteral("S00000000%1").arg(i); }
};

TEST_F(FrmTransfer, OpensOnTodayWithReceiptsAndPaymentsClosedAndFitsTheScreen) {
    if (!open()) GTEST_SKIP() << "no active window on this platform";
    EXPECT_EQ(f->windowTitle(), "Transfer ");
    EXPECT_EQ(focusName(), "aFrom");
    EXPECT_EQ(f->aFrom->text(), "20/04/2024");
    EXPECT_EQ(f->aUpto->text(), "20/04/2024");
    EXPECT_FALSE(f->chkPaymentRecive->isEnabled());
    EXPECT_FALSE(f->ChkPayment->isEnabled());
    // A five-digit count is put in the label first, so the layout is checked with a long text.
    f->T1->setText(acc::ReturnsTransferText(99999));
    EXPECT_EQ(LayoutProblems(f), QStringList());
}

// Sale bills of 12/04 and every purchase, re-posted; the bills of 13/04 kept
// as they were; the screen closes.
TEST_F(FrmTransfer, SalesOfThePeriodAndEveryPurchaseAreRepostedByKeys) {
    // Slot 0 stays empty so that the index is the bill's number.
    QStringList before[4];
    for (int i = 1; i <= 3; ++i) before[i] = ledgerRows(kSaleStatus, sale(i));
    const QStringList p2 = ledgerRows(kPurchaseStatus, QStringLiteral("P2"));
    spoil(kSaleStatus, sale(2));
    // Bill 4 lies outside the period, so its spoiled rows must still be there after the run. A
    // repaired bill 4 would show that the dates were ignored.
    spoil(kSaleStatus, sale(4));
    spoil(kPurchaseStatus, QStringLiteral("P2"));
    const QStringList spoiled4 = ledgerRows(kSaleStatus, sale(4));
    if (!open()) GTEST_SKIP() << "no active window on this platform";

    choose(QStringLiteral("12/04/2024"), QStringLiteral("12/04/2024"),
           {QStringLiteral("chkSale"), QStringLiteral("chkPurchase")});
    enterOnButton();

    ASSERT_TRUE(closes());
    // Bills 1 and 3 were not spoiled; re-posting them must give back the same rows.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ledgerRows(kSaleStatus, sale(i)), before[i]) << i;
    EXPECT_EQ(ledgerRows(kSaleStatus, sale(4)), spoiled4);
    EXPECT_EQ(ledgerRows(kPurchaseStatus, QStringLiteral("P2")), p2);
    EXPECT_EQ(view.txtC, "0");
    EXPECT_EQ(view.maximum, 2);  // the purchases ran last
    EXPECT_EQ(view.value, 2);
    EXPECT_TRUE(inst.prompts.shown.empty());
}

TEST_F(FrmTransfer, SaleReturnsCountedAndRepostedByAltO) {
    QStringList before;
    for (int i = 1; i <= 12; ++i) {
        // The rows are noted before spoiling, return by return, so the final comparison is with
        // the good state.
        before << ledgerRows(kSaleReturnStatus, returnNo(i));
        spoil(kSaleReturnStatus, returnNo(i));
    }
    if (!open()) GTEST_SKIP() << "no active window on this platform";
    choose(QStringLiteral("20/04/2024"), QStringLiteral("20/04/2024"),
           {QStringLiteral("chkSaleReturn")});
    // Starts the run by the button's shortcut, where the test before pressed Enter on it.
    altKey(f, Qt::Key_O);

    ASSERT_TRUE(closes());
    EXPECT_EQ(view.t1, " 12  Records Transfer");
    EXPECT_EQ(view.maximum, 12);
    QStringList now;
    for (int i = 1; i <= 12; ++i) now << ledgerRows(kSaleReturnStatus, returnNo(i));
    EXPECT_EQ(now, before);
}

// Nothing ticked closes at once; a period box left empty is refused with the
// cursor back in it; Escape closes. None of them writes a row.
TEST_F(FrmTransfer, WhatRunsNothingWritesNothing) {
    // Re-posting an intact bill would leave the ledger looking the same. With this bill spoiled, a
    // run that shouldn't have happened would show as a repair.
    spoil(kSaleStatus, sale(1));
    const QStringList ledger = TableRows(gCompanyConn, {QStringLiteral("LedTbl")});
    const struct {
        const char* name;
        const char* from;
        const char* upto;
        QStringList ticked;
        bool closes;
        const char* focusAfter;
    } cases[] = {
        {"nothing ticked", "12/04/2024", "12/04/2024", {}, true, ""},
        {"no From", "", "12/04/2024", {"chkSale"}, false, "aFrom"},
        {"no UpTo", "12/04/2024", "", {"chkPurchase"}, false, "aUpto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.reset();
        inst.prompts.shown.clear();
        if (!open()) GTEST_SKIP() << "no active window on this platform";
        choose(QString::fromLatin1(c.from), QString::fromLatin1(c.upto), c.ticked);
        enterOnButton();
        if (c.closes) {
            EXPECT_TRUE(closes());
            EXPECT_TRUE(inst.prompts.shown.empty());
        } else {
            // An assert, because the next line reads the first prompt and would go out of bounds
            // without one.
            ASSERT_EQ(inst.prompts.shown.size(), 1u);
            EXPECT_EQ(inst.prompts.shown[0].text, "Invalid Date !!");
            EXPECT_FALSE(view.closed);
            EXPECT_EQ(focusName(), c.focusAfter);
            press(Qt::Key_Escape);
            EXPECT_TRUE(closes());
        }
        // Deletes the closed form before the next case opens the screen again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(TableRows(gCompanyConn, {QStringLiteral("LedTbl")}), ledger);
    }
}

// Exit or Escape while the bills run: the bill under way is finished, the
// others stay as they were, and the screen closes.
TEST_F(FrmTransfer, ExitDuringARunStopsAfterTheCurrentBill) {
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Exit");
        QStringList before[4];
        for (int i = 1; i <= 3; ++i) {
            // The first pass leaves bills 2 and 3 spoiled. Posting them again gives the second
            // pass good rows to note as its starting state.
            PostLedgerAlone(gCompanyConn, params, kSaleStatus, sale(i));
            before[i] = ledgerRows(kSaleStatus, sale(i));
            spoil(kSaleStatus, sale(i));
        }
        // Two empty lists pad the front so that the index is the bill's number.
        const QStringList spoiled[] = {
            {}, {}, ledgerRows(kSaleStatus, sale(2)), ledgerRows(kSaleStatus, sale(3))};
        view.reset();
        if (!open()) GTEST_SKIP() << "no active window on this platform";
        choose(QStringLiteral("12/04/2024"), QStringLiteral("12/04/2024"),
               {QStringLiteral("chkSale")});
        // Once the first bill is done, the stop is asked for as staff would.
        std::function<void()> stopAfterFirst = [&] {
            if (!f) return;
            // Until the bar reaches 1 the check queues itself again, so it gets its turn whenever
            // the run lets events through.
            if (f->PBar1->value() < 1) {
                QMetaObject::invokeMethod(f, stopAfterFirst, Qt::QueuedConnection);
                return;
            }
            if (byEscape)
                QTest::keyClick(f, Qt::Key_Escape);
            else
                f->Cmdcancel->click();
        };
        // Queued before the run is started, so it's already waiting when the first bill is posted.
        // It refers to locals of this pass, which is why the pass waits for the close before
        // ending.
        QMetaObject::invokeMethod(f, stopAfterFirst, Qt::QueuedConnection);
        altKey(f, Qt::Key_O);

        ASSERT_TRUE(closes());
        // One bill of three was done when the screen closed.
        EXPECT_EQ(view.value, 1);
        EXPECT_EQ(ledgerRows(kSaleStatus, sale(1)), before[1]);
        EXPECT_EQ(ledgerRows(kSaleStatus, sale(2)), spoiled[2]);
        EXPECT_EQ(ledgerRows(kSaleStatus, sale(3)), spoiled[3]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
