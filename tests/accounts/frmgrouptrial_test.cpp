// The trial balance screen driven by keys as staff do, in both of its menu
// modes, with what it writes to DEV.txt and sends to the viewer, the printer
// and a file read back.
#include "accounts/frmgrouptrial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <atomic>
#include <thread>

#include "form_keys.h"
#include "layout_check.h"
#include "ledger_fixture.h"
#include "printing/frmRpt.h"
#include "printing/printer.h"
#include "printing/report_stream.h"
#include "shell/ledger_report_forms_ui.h"
#include "shell/menu_commands.h"
#include "ui/entry_boxes_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

const QByteArray kTrialEarlierDevTxt("earlier report\r\n");

struct GroupTrialForm : LedgerFixture {
    QPointer<frmgrouptrial> form;
    RecordingPrinter printer;
    std::optional<ScopedPrinter> printerInstalled;
    ScriptedFileDialogs dialogs;
    std::optional<ScopedFileDialogs> dialogsInstalled;

    void SetUp() override {
        LedgerFixture::SetUp();
        RegisterTextViewer();
        RegisterLedgerReportForms();
        printerInstalled.emplace(printer);
        dialogsInstalled.emplace(dialogs);
        putDevTxt(kTrialEarlierDevTxt);
    }
    void TearDown() override {
        SetReportWriteFaultAfterLines(-1);
        FormManager::instance().close(QStringLiteral("frmRpt"));
        delete form.data();
    }

    static void putDevTxt(const QByteArray& bytes) {
        QFile f(DevTxtPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray devTxt() {
        QFile f(DevTxtPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static frmRpt* viewer() {
        return qobject_cast<frmRpt*>(FormManager::instance().find(QStringLiteral("frmRpt")));
    }

    // Opened from the Account menu as the shop owner does: 11 "Trail
    // Balance", 12 "Group Trail Balance".
    frmgrouptrial* openFromMenu(int item) {
        const MenuItem* m = FindMenuItem(QStringLiteral("ACCOUNT_MENU"), item);
        if (!m) return nullptr;
        form = qobject_cast<frmgrouptrial*>(FormManager::instance().open(m->command.opening));
        return form;
    }

    // "&Ok" by Enter through the boxes, typing where named; waits for the run.
    bool okByKeys(frmgrouptrial& f, const QMap<QString, QString>& typed = {}) {
        into(f.agroup);
        if (!enterUntil(f.cmdOk, typed)) return false;
        bool ended = false;
        auto c = QObject::connect(&f, &frmgrouptrial::runEnded, [&] { ended = true; });
        press(Qt::Key_Return);
        const bool ok = waitUntil([&] { return ended; });
        QObject::disconnect(c);
        settle();
        return ok;
    }
};

TEST_F(GroupTrialForm, OneGroupAndSummaryToTheScreenByKeys) {
    frmgrouptrial* f = openFromMenu(11);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Trial Balance");
    EXPECT_EQ(f->formMode(), "TRIALBAL");
    EXPECT_EQ(f->UPTO->text(), "31/03/2025");
    EXPECT_EQ(f->agroup->count(), 28);
    EXPECT_EQ(f->agroup->itemText(0), "Bank Accounts");
    EXPECT_TRUE(f->screen->isChecked());
    EXPECT_TRUE(f->Frame1_0->isEnabled());
    EXPECT_EQ(f->Frame1_0->objectName(), "Frame1(0)");
    EXPECT_EQ(f->aSummary->text(), "Only Group Summary");
    EXPECT_EQ(f->Check1->text(), "Nil Account Balance Skip");
    EXPECT_EQ(f->file->text(), "File");
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();
    SHOW_OR_SKIP(*f);

    // The group typed, the date taken as it stands.
    fill(f->agroup->lineEdit(), "Sundry Debtors");
    ASSERT_TRUE(okByKeys(*f));
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    const QByteArray one = devTxt();
    EXPECT_TRUE(one.contains("Balances As On 31/03/2025"));
    EXPECT_TRUE(one.contains(" C001      RAVI TRADERS                                8720.00\r\n"));
    EXPECT_TRUE(one.endsWith("\r\n\x0c\r\n"));
    ASSERT_TRUE(viewer());
    EXPECT_TRUE(viewer()->text().contains("Balance                          7620.00 Dr"));
    EXPECT_TRUE(f->isVisible()) << "the screen stays for the next report";

    // A group of credit balances: Cr.
    show(*f);
    fill(f->agroup->lineEdit(), "Sundry Creditors");
    ASSERT_TRUE(okByKeys(*f));
    EXPECT_TRUE(viewer()->text().contains("Balance                          8350.00 Cr"));

    // The summary on the end of April, ticked by Space.
    show(*f);
    into(f->aSummary);
    press(Qt::Key_Space);
    ASSERT_TRUE(f->aSummary->isChecked());
    ASSERT_TRUE(okByKeys(*f, {{"UPTO", "30/04/2024"}}));
    const QByteArray summary = devTxt();
    EXPECT_TRUE(summary.contains("Group Trial Balance"));
    EXPECT_TRUE(summary.contains("    Cash-in-Hand" + QByteArray(31, ' ') + "11890.00"));
    EXPECT_TRUE(
        summary.contains("    Total :                                   74,660.00      74,660.00"));
    EXPECT_TRUE(viewer()->text().contains("74,660.00"));
    EXPECT_EQ(printer.printed.size(), 0);
}

TEST_F(GroupTrialForm, PrinterAndFileTakeTheNewReportAndCancelDoesNothing) {
    frmgrouptrial* f = openFromMenu(11);
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    fill(f->agroup->lineEdit(), "Sundry Debtors");

    into(f->printer);
    press(Qt::Key_Space);
    ASSERT_TRUE(f->printer->isChecked());
    printer.dialogAnswers = {RecordingPrinter::Choice{"Office_Laser", 1}, std::nullopt};
    ASSERT_TRUE(okByKeys(*f));
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_TRUE(printer.printed[0].text.contains("MEHTA & SONS"));
    EXPECT_TRUE(printer.printed[0].text.contains("Balance                          7620.00 Dr"));
    EXPECT_EQ(printer.printed[0].target, "Office_Laser");
    // The dialog closed: nothing printed, no message.
    show(*f);
    ASSERT_TRUE(okByKeys(*f));
    EXPECT_EQ(printer.dialogsShown, 2);
    EXPECT_EQ(printer.printed.size(), 1);

    show(*f);
    into(f->file);
    press(Qt::Key_Space);
    ASSERT_TRUE(f->file->isChecked());
    const QString saved = inst.folder() + "/trial.rtf";
    dialogs.answers = {saved, QString()};
    ASSERT_TRUE(okByKeys(*f, {{"UPTO", "30/04/2024"}}));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].caption, "Save As");
    EXPECT_EQ(dialogs.asked[0].filter, "All Files (*.*)");
    QFile out(saved);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray rtf = out.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Balances As On 30/04/2024"));
    out.close();
    QFile::remove(saved);
    show(*f);
    ASSERT_TRUE(okByKeys(*f));
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_FALSE(QFile::exists(saved)) << "no name chosen: nothing saved";
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
}

TEST_F(GroupTrialForm, GroupModeThenTrialModeGivesTheSummaryFrameBack) {
    frmgrouptrial* f = openFromMenu(12);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Group Trial Balance . . .");
    EXPECT_FALSE(f->Frame1_0->isEnabled());
    EXPECT_FALSE(f->aSummary->isEnabled());
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(okByKeys(*f));
    const QByteArray all = devTxt();
    EXPECT_TRUE(all.contains("Group Trial Balances As On 31/03/2025"));
    EXPECT_EQ(all.count("******************************"), 11);
    EXPECT_TRUE(all.contains("Total :                                    74660.00       74660.00"));

    // The same window, opened again as the trial balance.
    EXPECT_EQ(openFromMenu(11), f);
    EXPECT_EQ(f->windowTitle(), "Trial Balance");
    EXPECT_TRUE(f->Frame1_0->isEnabled());
    EXPECT_TRUE(f->aSummary->isEnabled());
    EXPECT_EQ(openFromMenu(12), f);
    EXPECT_FALSE(f->Frame1_0->isEnabled());
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();
}

// With the group box emptied the trial balance said there was no entry: the
// whole trial balance lived only on the group menu item. It is the trial
// balance of every group, as that item gives it.
TEST_F(GroupTrialForm, TrialBalanceWithNoGroupChosenGivesEveryGroup) {
    frmgrouptrial* f = openFromMenu(12);
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(okByKeys(*f));
    const QByteArray fromGroupItem = devTxt();
    ASSERT_TRUE(fromGroupItem.contains("Group Trial Balances As On 31/03/2025"));

    // Opened afresh as the trial balance, no group is chosen: Ok at once
    // gives every group, not the first of the list.
    delete form.data();
    ASSERT_TRUE(openFromMenu(11));
    f = form;
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(f->agroup->currentIndex(), -1);
    EXPECT_EQ(f->agroup->currentText(), "");
    ASSERT_TRUE(okByKeys(*f));
    EXPECT_EQ(devTxt(), fromGroupItem);

    ASSERT_EQ(openFromMenu(11), f);
    show(*f);
    fill(f->agroup->lineEdit(), QString());
    ASSERT_TRUE(okByKeys(*f));
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.shown[0].text.toStdString();
    EXPECT_EQ(devTxt(), fromGroupItem);
    EXPECT_TRUE(devTxt().contains(" C001      RAVI TRADERS"));
    ASSERT_TRUE(viewer());

    // A group chosen still gives that group alone.
    show(*f);
    fill(f->agroup->lineEdit(), "Sundry Debtors");
    ASSERT_TRUE(okByKeys(*f));
    EXPECT_FALSE(devTxt().contains("Group Trial Balances"));
    EXPECT_TRUE(devTxt().contains(" C001      RAVI TRADERS"));
}

TEST_F(GroupTrialForm, RefusalsLeaveDevTxtAsItWas) {
    frmgrouptrial* f = openFromMenu(11);
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);

    // A group without accounts: the message, nothing written or shown.
    fill(f->agroup->lineEdit(), "Bank OD A/c");
    ASSERT_TRUE(okByKeys(*f));
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].title, "Message");
    EXPECT_EQ(inst.prompts.shown[0].text, "There is no Entry in that date !!");
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Information);
    EXPECT_EQ(devTxt(), kTrialEarlierDevTxt);
    EXPECT_FALSE(viewer());

    // A write failing after five lines: the reason told, DEV.txt whole.
    show(*f);
    fill(f->agroup->lineEdit(), "Sundry Debtors");
    SetReportWriteFaultAfterLines(5);
    ASSERT_TRUE(okByKeys(*f));
    SetReportWriteFaultAfterLines(-1);
    ASSERT_EQ(inst.prompts.told.size(), 2);
    EXPECT_TRUE(inst.prompts.told[1].startsWith("Error :")) << inst.prompts.told[1].toStdString();
    EXPECT_GT(inst.prompts.told[1].size(), 8) << "with the reason";
    EXPECT_EQ(devTxt(), kTrialEarlierDevTxt);
    EXPECT_FALSE(viewer());

    // A date that is none is refused at the box.
    show(*f);
    fill(f->UPTO, "31/02/2025");
    press(Qt::Key_Return);
    settle();
    EXPECT_EQ(inst.prompts.told.size(), 3) << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(focus(), f->UPTO);
    f->cmdOk->click();
    EXPECT_EQ(inst.prompts.told.size(), 4);
    EXPECT_TRUE(inst.prompts.told[3].startsWith("Invalid date in AS On Date"));
    EXPECT_FALSE(f->running());
    EXPECT_EQ(devTxt(), kTrialEarlierDevTxt);

    // Escape closes the screen.
    show(*f);
    into(f->agroup);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return form.isNull(); }));
}

TEST_F(GroupTrialForm, CancelWhileReadingLeavesDevTxtAsItWas) {
    frmgrouptrial* f = openFromMenu(11);
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // The figures' statement waits on the reader's thread until let go.
    std::atomic<bool> reached{false}, letGo{false};
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (!sql.contains(QLatin1String("LEFT JOIN"))) return;
        reached = true;
        while (!letGo) std::this_thread::yield();
    });
    fill(f->agroup->lineEdit(), "Sundry Debtors");
    into(f->cmdOk);
    bool ended = false;
    QObject::connect(f, &frmgrouptrial::runEnded, f, [&] { ended = true; });
    press(Qt::Key_Return);
    const bool wasReached = waitUntil([&] { return reached.load(); });
    EXPECT_TRUE(f->running());
    EXPECT_TRUE(f->PB1->isVisible());
    EXPECT_FALSE(f->cmdOk->isEnabled());
    EXPECT_EQ(focus(), f->cmdCancel);
    press(Qt::Key_Return);  // "&Cancel" stops the read, the screen stays
    letGo = true;
    ASSERT_TRUE(wasReached);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    Db::setStatementObserver({});
    settle();
    EXPECT_FALSE(form.isNull());
    EXPECT_FALSE(f->running());
    EXPECT_FALSE(f->PB1->isVisible());
    EXPECT_TRUE(f->cmdOk->isEnabled());
    EXPECT_EQ(devTxt(), kTrialEarlierDevTxt);
    EXPECT_FALSE(viewer());
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
}

}  // namespace
