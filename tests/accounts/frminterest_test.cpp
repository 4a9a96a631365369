// The interest screen driven by keys as staff do: the account list, the
// as-on date, rate and day basis, the statement, its refusals and the print
// of the last Show.
#include "accounts/frminterest.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTreeWidget>

#include "accounts/interest.h"
#include "form_keys.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "ledger_fixture.h"
#include "schema/staging_file.h"
#include "shell/ledger_report_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

// Drives the interest screen over the shared ledger data. Each test opens the form through the
// form manager, enters an account, date, rate and day basis, and reads back either the grid or the
// staging tables on the temporary connection. Print works from the last successful Show, not from
// what the boxes hold now, so the tests change the boxes between the two. The form pointer clears
// itself when the window goes, which lets the clean-up run after a test that stopped early.
struct InterestForm : LedgerFixture {
    QPointer<frminterest> form;

    void SetUp() override {
        LedgerFixture::SetUp();
        OpenTempConnection();
    }
    void TearDown() override {
        // The observer goes first, as those set in the tests capture locals by reference or throw,
        // and a failed ASSERT can leave one behind. The preview is reached through the form, so it
        // must be deleted before the form is.
        Db::setStatementObserver(nullptr);
        if (form && form->lastPrint().preview) delete form->lastPrint().preview.data();
        delete form.data();
    }

    frminterest* openForm() {
        // The names must be registered before the open, which finds the form by its name.
        RegisterLedgerReportForms();
        form = qobject_cast<frminterest*>(FormManager::instance().open(QStringLiteral("frminterest")));
        return form;
    }
    static QStringList listedCodes(const frminterest& f) {
        QStringList out;
        for (int i = 0; i < f.LV1->topLevelItemCount(); ++i) out << f.LV1->topLevelItem(i)->text(0);
        return out;
    }
    // A refused Show is not running either, so true means only that nothing is in progress.
    // Callers must still check the grid or the prompts to learn what happened.
    static bool showByKeys(frminterest& f) {
        altKey(&f, Qt::Key_S);
        return waitUntil([&] { return !f.running(); });
    }
    static QStringList gridRow(const frminterest& f, int r) {
        QStringList out;
        // Both end columns are included: nine texts, from the voucher number to the interest
        // payable.
        for (int c = acc::kIntVno; c <= acc::kIntPayable; ++c) out << f.grid().text(r, c);
        return out;
    }
    static QList<StagingRow> staged(const char* table) {
        return ReadStagingRows(gTempConn, QString::fromLatin1(table), {});
    }
};

TEST_F(InterestForm, ShowsByKeysAndPrintsTheLastShow) {
    frminterest* f = openForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "INTEREST CALCULATION");
    EXPECT_EQ(f->txtVdate->text(), "31/03/2025");
    EXPECT_EQ(f->txtintRate->text(), "");
    EXPECT_EQ(f->txtDays->currentText(), "");
    EXPECT_TRUE(f->txtDays->isEditable());
    EXPECT_EQ(f->txtDays->count(), 2);
    QStringList labels;
    for (QLabel* l : {f->lblVdate, f->lblintRate, f->lblDays}) labels << l->text();
    EXPECT_EQ(labels, QStringList({"As On Date", "INSEREST @", "INTREST AS PER"}));
    QStringList captions;
    for (QPushButton* b : {f->cmdShow, f->cmdPrint, f->cmdClose}) captions << b->text();
    EXPECT_EQ(captions, QStringList({"&Show", "Print", "Close"}));
    EXPECT_EQ(f->LV1->topLevelItemCount(), accounts().size());
    EXPECT_EQ(f->MSGRID->objectName(), "MSGRID");
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(focus(), f->txtFilter);

    fill(f->txtFilter, "ravi");
    EXPECT_EQ(listedCodes(*f), QStringList{"C001"});
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->LV1);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtVdate);
    // Selects the date already in the box, so that the typing replaces it instead of adding to it.
    press(Qt::Key_A, Qt::ControlModifier);
    type("30/04/2024");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtintRate);
    type("18");
    press(Qt::Key_Return);
    // An editable combo box may hand the focus to its inner line edit, so either widget counts as
    // arrival.
    ASSERT_TRUE(f->txtDays->isAncestorOf(focus()) || focus() == f->txtDays);
    type("365");
    ASSERT_TRUE(showByKeys(*f));
    EXPECT_TRUE(inst.prompts.shown.empty());

    // 1 to 30 April counts as 30 days, both ends included: 5000.00 x 18 / 100 x 30 / 365 = 73.97.
    EXPECT_EQ(gridRow(*f, 1), QStringList({"OPENING", "01-Apr-2024", "OPN",
                                           "LAST YEAR OPENING BALANCE", "5000.00", "", "30",
                                           "73.97", "0.00"}));
    EXPECT_EQ(gridRow(*f, 6), QStringList({"BALANCE", "", "", "", "", "8720.00 DR", "",
                                           "INTEREST PAYABLE", "-130.54"}));
    EXPECT_EQ(LayoutProblems(f), QStringList());

    // Another account and date after Show: the print is still C001's, as shown.
    fill(f->txtFilter, "meh");
    EXPECT_EQ(listedCodes(*f), QStringList{"C002"});
    f->txtVdate->setText(QStringLiteral("31/03/2025"));
    into(f->cmdPrint);
    enterOnButton();
    EXPECT_TRUE(inst.prompts.shown.empty());
    const QList<StagingRow> sale = staged("LOCALSALE");
    ASSERT_EQ(sale.size(), 1);
    EXPECT_EQ(sale[0].value("ACNO"), "C001");
    EXPECT_EQ(sale[0].value("ACNAME"), "RAVI TRADERS");
    EXPECT_EQ(sale[0].value("QTERM1"), "01/04/2024");
    EXPECT_EQ(sale[0].value("QTERM2"), "30/04/2024");
    EXPECT_EQ(sale[0].value("QTERM3"), "5000");
    const QList<StagingRow> sld = staged("LOCALSLD");
    // Grid rows 1 to 6 are staged as 0 to 5, so the closing row is sld[5]. SSIZE4, SSIZE5 and
    // SSIZE7 carry the balance, the days and the interest payable.
    ASSERT_EQ(sld.size(), 7) << "six grid rows and the account's row";
    EXPECT_EQ(sld[1].value("BILLNO"), "V0000001");
    EXPECT_EQ(sld[1].value("SSIZE5"), "26");
    EXPECT_EQ(sld[5].value("BILLNO"), "BALANCE");
    EXPECT_EQ(sld[5].value("SSIZE4"), "8720.00 DR");
    EXPECT_EQ(sld[5].value("SSIZE7"), "-130.54");
    EXPECT_EQ(sld[6].value("ACNO"), "C001");
    EXPECT_EQ(sld[6].value("BILLNO"), "");
    QPrintPreviewDialog* d = f->lastPrint().preview;
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "PARTY LEDGER");
}

TEST_F(InterestForm, RefusesBadTermsInOrderAndKeepsTheGrid) {
    frminterest* f = openForm();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);

    // Print before any Show: nothing staged, nothing shown.
    into(f->cmdPrint);
    enterOnButton();
    EXPECT_TRUE(staged("LOCALSALE").isEmpty());
    EXPECT_FALSE(f->lastPrint().preview);

    fill(f->txtFilter, "ravi");
    fill(f->txtVdate, "30/04/2024");
    fill(f->txtintRate, "18");
    fill(f->txtDays, "365");
    ASSERT_TRUE(showByKeys(*f));
    ASSERT_EQ(f->grid().text(6, acc::kIntPayable), "-130.54");
    // The row count and the payable of this good Show are the baseline that every refusal and
    // failure below must leave untouched.
    const int rows = f->grid().rowCount();

    struct Bad {
        const char *date, *rate, *days, *message;
    };
    // The date is checked first, then the days, then the rate. The first case has all three wrong
    // and is told only of the date; the third has a good date with days and rate both wrong, and
    // is told of the days.
    for (const Bad& c : {Bad{"31/04/2024", "0", "", "INVALID DATE !!"},
                         Bad{"", "18", "365", "INVALID DATE !!"},
                         Bad{"30/04/2024", "0", "", "INVALID DAYS !!"},
                         Bad{"30/04/2024", "18", "0", "INVALID DAYS !!"},
                         Bad{"30/04/2024", "18", "abc", "INVALID DAYS !!"},
                         Bad{"30/04/2024", "0", "360", "INVALID INTREST RATE. !!"},
                         Bad{"30/04/2024", "", "360", "INVALID INTREST RATE. !!"},
                         Bad{"30/04/2024", "-5", "360", "INVALID INTREST RATE. !!"}}) {
        SCOPED_TRACE(std::string(c.date) + " " + c.rate + " " + c.days);
        f->txtVdate->setText(QString::fromLatin1(c.date));
        f->txtintRate->setText(QString::fromLatin1(c.rate));
        f->txtDays->setEditText(QString::fromLatin1(c.days));
        // Emptied for each case, so that a count of one proves a single message for that Show.
        inst.prompts.shown.clear();
        ASSERT_TRUE(showByKeys(*f));
        ASSERT_EQ(inst.prompts.shown.size(), 1u);
        EXPECT_EQ(inst.prompts.shown.back().text, c.message);
        EXPECT_EQ(inst.prompts.shown.back().icon, Icon::None);
        EXPECT_EQ(f->grid().rowCount(), rows);
        EXPECT_EQ(f->grid().text(6, acc::kIntPayable), "-130.54");
    }

    // No account listed: nothing happens, the cursor goes to the list.
    f->txtintRate->setText(QStringLiteral("12"));
    fill(f->txtFilter, "zzz");
    EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
    inst.prompts.shown.clear();
    into(f->cmdShow);
    enterOnButton();
    EXPECT_TRUE(inst.prompts.shown.empty());
    EXPECT_FALSE(f->running());
    EXPECT_EQ(focus(), f->LV1);
    EXPECT_EQ(f->grid().text(6, acc::kIntPayable), "-130.54");

    // A statement failing on purpose is told; the last statement stays.
    fill(f->txtFilter, "ravi");
    // Throws on the statements that name LedTbl, so the terms pass and the failure comes from the
    // read itself.
    Db::setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.contains(QLatin1String("LedTbl"))) throw DbError(QStringLiteral("read failed"));
    });
    inst.prompts.shown.clear();
    ASSERT_TRUE(showByKeys(*f));
    Db::setStatementObserver(nullptr);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_TRUE(inst.prompts.shown.back().text.startsWith("Error :"))
        << inst.prompts.shown.back().text.toStdString();
    EXPECT_EQ(f->grid().rowCount(), rows);
    EXPECT_EQ(f->grid().text(6, acc::kIntPayable), "-130.54");

    // A staging that fails part way is told; nothing is staged or shown.
    int inserts = 0;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        // The prefix is tested first, so only LOCALSLD inserts are counted. The third one throws
        // after two have gone through, and both tables must still end up empty.
        if (sql.startsWith(QLatin1String("INSERT INTO LOCALSLD")) && ++inserts == 3)
            throw DbError(QStringLiteral("disk full"));
    });
    into(f->cmdPrint);
    enterOnButton();
    // Removed before the staging tables are read back, so the checks run without it.
    Db::setStatementObserver(nullptr);
    ASSERT_FALSE(inst.prompts.shown.empty());
    // The list still holds the earlier read failure, hence the look at the last message only.
    EXPECT_EQ(inst.prompts.shown.back().text, "Error :disk full");
    EXPECT_TRUE(staged("LOCALSALE").isEmpty());
    EXPECT_TRUE(staged("LOCALSLD").isEmpty());
    EXPECT_FALSE(f->lastPrint().preview);
}

}  // namespace
