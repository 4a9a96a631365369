// The voucher list and the help list of the voucher screens, driven by keys
// as staff do, with the rows they leave read back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include "accounts/cash_voucher_screen_ui.h"
#include "accounts/journal_voucher_screen_ui.h"
#include "accounts/voucher_list_screen_ui.h"
#include "export_told.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_stream.h"
#include "scoped_changes.h"
#include "shell/voucher_forms_ui.h"
#include "table_rows.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "voucher_list_fixture.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

// Drives the two voucher lists through the form manager and compares what they show, open, print,
// export and delete with the fixture's vouchers. Filtering may still be running when a key press
// returns, so the helpers wait for it before the model is read. Messages are answered from a queue
// filled beforehand and recorded for checking. Hooks stand in for the viewer and the program that
// opens workbooks. Forms belong to the shared form manager and outlive a test's body, so TearDown
// closes those named here and then clears viewer hook and observer.
const char* const kListForms[] = {"frmAccountList",  "frmAccountlisthelp", "frmCashPayment",
                                  "frmCashReceived", "frmBankPayment",     "frmBankRecive",
                                  "frmjounral"};

struct AccountListForm : VoucherListFixture {
    // The text of each file handed to the viewer. One that can't be read still adds an empty
    // string, so the size equals the number of calls.
    QStringList viewed;

    void SetUp() override {
        VoucherListFixture::SetUp();
        // The tests open forms by name, so the names have to be registered before the first open.
        RegisterVoucherForms();
        // The hook holds this fixture's address, which is why TearDown must clear it before the
        // fixture goes.
        SetViewerHook([this](const QString& path) {
            QFile f(path);
            viewed << (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString());
        });
    }
    void TearDown() override {
        // A voucher screen holding lines not saved asks before dropping them.
        inst.prompts.answers = {Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes};
        // A form a test leaves open and that is not in kListForms would still be there for the
        // next test, so add new screens to that list. Five of the seven are voucher screens,
        // matching the five answers above.
        for (const char* name : kListForms)
            FormManager::instance().close(QString::fromLatin1(name));
        // Qt holds back deferred deletions until an event loop runs. Sending them here destroys
        // the closed forms while the fixture and its hooks still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetViewerHook(nullptr);
        // A test's observer may refer to that test's local variables, while the form manager lives
        // on.
        FormManager::instance().setObserver(nullptr);
    }

    template <typename Form>
    Form* openList(const char* name) {
        // Gives nullptr when the form is missing or of another class, so callers assert on it
        // first.
        auto* f = qobject_cast<Form*>(FormManager::instance().open(QString::fromLatin1(name)));
        // Forgets what was said while opening, so that later counts cover the test's own actions.
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
        return f;
    }
    // The help list as a voucher screen opens it: its kind chosen and listed.
    frmAccountlisthelp* openHelp(int kind) {
        // kind is the index in the kinds' box: 0 Received, 1 Payment, 2 Deposit, 3 Withdrawal and
        // 6 Jounral. The preset makes the form list at once, without Filter, hence the wait below.
        // Messages recorded earlier are kept, unlike in openList.
        FormOpening o;
        o.form = QStringLiteral("frmAccountlisthelp");
        o.presets << FormPreset{FormPreset::Kind::SelectEntry, QStringLiteral("txtAccount"),
                                QString(), kind};
        auto* f = qobject_cast<frmAccountlisthelp*>(FormManager::instance().open(o));
        if (f) {
            EXPECT_TRUE(done(*f));
        }
        return f;
    }
    // Tells whether the read ended while waiting. Reading the model before that could find the old
    // rows or none.
    static bool done(const VoucherListScreen& f) {
        return waitUntil([&] { return !f.running(); });
    }
    // Alt+F, then the read waited for.
    static void filterByKeys(VoucherListScreen& f) {
        altKey(&f, Qt::Key_F);
        EXPECT_TRUE(done(f));
    }
    // The display texts from top to bottom as the model now stands, so after a sort they follow
    // the sorted order.
    static QStringList column(const VoucherListScreen& f, int c) {
        QStringList out;
        for (int r = 0; r < f.model()->rowCount(); ++r)
            out << f.model()->index(r, c).data().toString();
        return out;
    }
    // The cursor on the list's row r.
    static void toRow(VoucherListScreen& f, int r) {
        // Goes by real keys, so the form must be shown and r must be below the row count; pressing
        // Down on the last row would stay there unnoticed.
        into(f.LV1);
        press(Qt::Key_Home);
        for (int i = 0; i < r; ++i) press(Qt::Key_Down);
    }
    static bool closed(const char* name) {
        return waitUntil([&] {
            // A closed form may still await its deletion, so each round of the wait delivers
            // pending deletions before asking the manager again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !FormManager::instance().isOpen(QString::fromLatin1(name));
        });
    }
};

TEST_F(AccountListForm, FiltersByDateKindAndAccountByKeys) {
    auto* f = openList<frmAccountList>("frmAccountList");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(f->windowTitle(), "Account List");
    EXPECT_EQ(f->model()->rowCount(), 0);  // nothing until Filter
    EXPECT_EQ(focus(), f->txtFilter);
    EXPECT_TRUE(f->aVdate->isVisible());
    EXPECT_FALSE(f->txtAccount->isVisible());
    EXPECT_EQ(f->aVdate->text(), "20/04/2024");

    // Today's date: Enter through the date to Filter.
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->aVdate);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->cmdFilter);
    press(Qt::Key_Return);
    ASSERT_TRUE(done(*f));
    // Six vouchers of two rows each, in line order; the tests below pick their rows by this order.
    EXPECT_EQ(
        column(*f, acc::kVlVno),
        QStringList({"V0000001", "V0000001", "V0000002", "V0000002", "V0000003", "V0000003",
                     "V0000004", "V0000004", "V0000005", "V0000005", "V0000006", "V0000006"}));

    fill(f->aVdate, QStringLiteral("21/04/2024"));
    filterByKeys(*f);
    // A day without vouchers empties the list rather than leaving the former twelve rows.
    EXPECT_EQ(f->model()->rowCount(), 0);

    // No date: refused, the cursor back in the date box.
    fill(f->aVdate, QString());
    filterByKeys(*f);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].text, "Invalid Date !!");
    EXPECT_EQ(inst.prompts.shown[0].title, kAppTitle);
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
    EXPECT_EQ(focus(), f->aVdate);
    fill(f->aVdate, QStringLiteral("20/04/2024"));

    // A kind, picked from the kinds by its first letter.
    into(f->txtFilter);
    press(Qt::Key_Down);
    EXPECT_EQ(f->txtFilter->currentText(), "Voucher Type");
    // The date box and the choice box take turns: which one shows depends on what txtFilter
    // filters by.
    EXPECT_FALSE(f->aVdate->isVisible());
    ASSERT_TRUE(f->txtAccount->isVisible());
    EXPECT_EQ(f->txtAccount->count(), 7);
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), f->txtAccount);
    type(QStringLiteral("J"));
    EXPECT_EQ(f->txtAccount->currentText(), "Jounral");
    filterByKeys(*f);
    // The kind Jounral covers rows of both Sts A and Sts C. The C rows, from row 2 on, are the
    // ones the next test finds refused.
    EXPECT_EQ(column(*f, acc::kVlSts), QStringList({"A", "A", "C", "C"}));

    // An account, by its name.
    into(f->txtFilter);
    press(Qt::Key_Down);
    EXPECT_EQ(f->txtFilter->currentText(), "Account");
    // The same box has been filled again, now with account names in place of the seven kinds.
    EXPECT_EQ(f->txtAccount->itemText(0), "CASH IN HAND");
    press(Qt::Key_Tab);
    press(Qt::Key_Down);
    EXPECT_EQ(f->txtAccount->currentText(), "CUSTOMER B");
    filterByKeys(*f);
    // One row for each voucher: filtering by account lists that account's own rows without the
    // other side of the voucher.
    EXPECT_EQ(column(*f, acc::kVlVno),
              QStringList({"V0000002", "V0000004", "V0000005", "V0000006"}));
    // Still the one message about the date, so none of the later filters complained.
    EXPECT_TRUE(inst.prompts.shown.size() == 1u) << inst.prompts.told.join("\n").toStdString();
}

TEST_F(AccountListForm, NoteAndSaleRowsAreRefusedAndLeftAlone) {
    auto* f = openList<frmAccountList>("frmAccountList");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    QList<FormOpening> openings;
    // Set after the list itself is open, so whatever lands in openings was opened by a refused
    // Edit.
    FormManager::instance().setObserver(
        [&](const FormOpening& o, QWidget*, bool) { openings << o; });
    const QStringList before = TableRows(gCompanyConn, {"LedTbl", "Paym", "Recv"});
    f->txtFilter->setCurrentIndex(1);
    // Row 2 of Jounral is its first C row; row 1 of Sale is the second row of that list.
    for (const auto& [kind, row] : {std::pair{"Jounral", 2}, std::pair{"Sale", 1}}) {
        SCOPED_TRACE(kind);
        f->txtAccount->setCurrentText(QString::fromLatin1(kind));
        filterByKeys(*f);
        toRow(*f, row);
        for (const Qt::Key k : {Qt::Key_E, Qt::Key_D}) {
            inst.prompts.shown.clear();
            // A Yes lies ready, so if the list asked to delete instead of refusing, the deletion
            // would go through and the table comparison at the end would show it.
            inst.prompts.answers = {Answer::Yes};
            altKey(f, k);
            ASSERT_EQ(inst.prompts.shown.size(), 1u);
            EXPECT_EQ(inst.prompts.shown[0].text,
                      "You can't Edit Or delete this entry for here Please go origin of entry  !!");
            EXPECT_EQ(inst.prompts.shown[0].title, kAppTitle);
            EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
        }
    }
    EXPECT_TRUE(openings.isEmpty());
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl", "Paym", "Recv"}), before);
}

TEST_F(AccountListForm, ReopensACashVoucherAndStaysOpen) {
    auto* f = openList<frmAccountList>("frmAccountList");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Index 1 is Voucher Type, which fills txtAccount with the kinds.
    f->txtFilter->setCurrentIndex(1);
    f->txtAccount->setCurrentIndex(1);  // Payment
    filterByKeys(*f);
    toRow(*f, 1);
    // Enter on a row does what Edit does.
    press(Qt::Key_Return);
    auto* cash = qobject_cast<CashVoucherScreen*>(
        FormManager::instance().find(QStringLiteral("frmCashPayment")));
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->txtSRNo->text(), "AAP0000001");
    // The voucher has two ledger rows, CASH and SUP1, but the cash screen shows one line, that of
    // the party.
    ASSERT_EQ(cash->LV1->topLevelItemCount(), 1);
    EXPECT_EQ(cash->LV1->topLevelItem(0)->text(0), "SUP1");
    // Unlike the help list, which closes once it has handed over a voucher.
    EXPECT_TRUE(FormManager::instance().isOpen(QStringLiteral("frmAccountList")));
}

TEST_F(AccountListForm, HelpListOfAVoucherScreenNarrowsReopensAndCloses) {
    auto* cash = qobject_cast<CashVoucherScreen*>(
        FormManager::instance().open(QStringLiteral("frmCashPayment")));
    ASSERT_TRUE(cash);
    // The cash screen opens the help list already set to its own kind, so Payment is listed
    // without a key pressed.
    cash->Command3->click();
    auto* f = qobject_cast<frmAccountlisthelp*>(
        FormManager::instance().find(QStringLiteral("frmAccountlisthelp")));
    ASSERT_TRUE(f);
    ASSERT_TRUE(done(*f));
    EXPECT_EQ(f->txtAccount->currentText(), "Payment");
    EXPECT_EQ(column(*f, acc::kVlAcno), QStringList({"CASH", "SUP1"}));
    // The checks above need no visible window and so run even where the rest is skipped.
    SHOW_OR_SKIP(*f);

    fill(f->txtFilter, QStringLiteral("SUP"));
    filterByKeys(*f);
    EXPECT_EQ(column(*f, acc::kVlAcno), QStringList({"SUP1"}));
    // The percent sign has to be taken as plain text. As a wildcard, 50% would find the amount
    // 1500 and bring both rows back.
    fill(f->txtFilter, QStringLiteral("50%"));
    filterByKeys(*f);
    EXPECT_EQ(f->model()->rowCount(), 0);
    // The text is looked for in the amounts too, so both rows of the payment of 1500 match,
    // whereas SUP matched one.
    fill(f->txtFilter, QStringLiteral("1500"));
    filterByKeys(*f);
    EXPECT_EQ(f->model()->rowCount(), 2);

    toRow(*f, 1);
    press(Qt::Key_Return);
    // The voucher goes into the cash screen that was already open: this is the same pointer as at
    // the start.
    EXPECT_EQ(cash->txtSRNo->text(), "AAP0000001");
    EXPECT_EQ(cash->LV1->topLevelItemCount(), 1);
    EXPECT_TRUE(closed("frmAccountlisthelp"));
    EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.told.join("\n").toStdString();
}

TEST_F(AccountListForm, EditOpensEachKindOnItsOwnScreen) {
    const struct {
        int kind;
        const char* form;
        const char* vtype;
        const char* number;
        // Deposit and Withdrawal share the number AAD0000001, so the screen and its lines must
        // follow from the kind as well as the number.
        int listed;  // the screen's lines: a cash line once, a bank line by both rows
    } cases[] = {{0, "frmCashReceived", "Received", "AAR0000001", 1},
                 {1, "frmCashPayment", "Payment", "AAP0000001", 1},
                 {2, "frmBankRecive", "Deposit", "AAD0000001", 2},
                 {3, "frmBankPayment", "Withdrawal", "AAD0000001", 2},
                 {6, "frmjounral", "Jounral", "AAJ0000001", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vtype);
        frmAccountlisthelp* f = openHelp(c.kind);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->model()->rowCount(), 2);
        // Selected and clicked directly, without keys, so this test needs no shown window.
        f->LV1->setCurrentIndex(f->model()->index(1, 0));
        f->cmdEdit->click();
        QWidget* screen = FormManager::instance().find(QString::fromLatin1(c.form));
        ASSERT_TRUE(screen);
        // The screens are of different classes, so their boxes are found by object name.
        auto* number = screen->findChild<QLineEdit*>(QStringLiteral("txtSRNo"));
        auto* lines = screen->findChild<QTreeWidget*>(QStringLiteral("LV1"));
        ASSERT_TRUE(number && lines);
        EXPECT_EQ(number->text(), c.number);
        EXPECT_EQ(lines->topLevelItemCount(), c.listed);
        // The list must be gone before the next round opens it anew with another kind.
        EXPECT_TRUE(closed("frmAccountlisthelp"));
    }
}

TEST_F(AccountListForm, DeleteAsksThenRemovesTheLineAndListsAgain) {
    auto* f = openList<frmAccountList>("frmAccountList");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    filterByKeys(*f);
    ASSERT_EQ(f->model()->rowCount(), 12);
    // Taken before the first question, to prove that No leaves all three tables as they were.
    const QStringList before = TableRows(gCompanyConn, {"LedTbl", "Paym", "Recv"});

    toRow(*f, 1);  // the payment's party row
    inst.prompts.answers = {Answer::No};
    altKey(f, Qt::Key_D);
    ASSERT_TRUE(done(*f));
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].text, " Are you Sure to Delete This \rEntry ");
    EXPECT_EQ(inst.prompts.shown[0].title, kAppTitle);
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
    EXPECT_EQ(TableRows(gCompanyConn, {"LedTbl", "Paym", "Recv"}), before);
    EXPECT_EQ(f->model()->rowCount(), 12);

    toRow(*f, 1);
    inst.prompts.answers = {Answer::Yes};
    altKey(f, Qt::Key_D);
    ASSERT_TRUE(done(*f));
    // One row was picked, but both ledger rows of the voucher go, since a payment is deleted as a
    // whole.
    EXPECT_EQ(ledgerRows("VNO = 'V0000001'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Paym WHERE ComputerName IS NULL OR ComputerName = ''"),
              0);
    // 12 - 2 = 10 without Filter being pressed: the list reads itself again after a deletion.
    EXPECT_EQ(f->model()->rowCount(), 10);
    EXPECT_EQ(column(*f, acc::kVlVno).first(), "V0000002");

    // From the help list, a journal row takes the voucher's lines.
    frmAccountlisthelp* help = openHelp(6);
    ASSERT_TRUE(help);
    SHOW_OR_SKIP(*help);
    toRow(*help, 0);
    inst.prompts.answers = {Answer::Yes};
    altKey(help, Qt::Key_D);
    ASSERT_TRUE(done(*help));
    // The C rows have the same Vtype, so deletion has to go by Sts too; their two rows must
    // survive.
    EXPECT_EQ(ledgerRows("Vtype = 'Jounral' AND Sts = 'A'"), 0);
    EXPECT_EQ(ledgerRows("Vtype = 'Jounral' AND Sts = 'C'"), 2);
    // Empty although two C rows of the kind remain: the help list leaves them out, where the
    // account list shows them under Jounral.
    EXPECT_EQ(help->model()->rowCount(), 0);
}

TEST_F(AccountListForm, PrintsTheSlipOfTheRowsVoucherAndKind) {
    frmAccountlisthelp* f = openHelp(3);
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    toRow(*f, 0);
    altKey(f, Qt::Key_P);
    // Exactly one slip reaches the viewer; when none does, the messages told explain why.
    ASSERT_EQ(viewed.size(), 1) << inst.prompts.told.join("\n").toStdString();
    // The withdrawal shares AAD0000001 with the deposit: its rows only.
    EXPECT_TRUE(viewed[0].contains("RENT"));
    EXPECT_TRUE(viewed[0].contains("STATE BANK"));
    EXPECT_FALSE(viewed[0].contains("CUSTOMER B")) << viewed[0].toStdString();
}

TEST_F(AccountListForm, ExportWritesTheHeadingsAndTheListedRows) {
    QStringList opened;
    auto* f = openList<frmAccountList>("frmAccountList");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    filterByKeys(*f);
    {
        // Answers true, as if a program had opened the workbook. The block ends the hook before
        // the second one is set further down.
        const auto hook = ScopedHook(SetOpenDocumentHook, [&](const QString& target) {
            opened << target;
            return true;
        });
        f->cmdExport->click();
    }
    ASSERT_EQ(opened.size(), 1);
    // Exactly the saved message is expected for the path the hook received, so an extra message
    // fails as well.
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));
    inst.prompts.told.clear();
    inst.prompts.shown.clear();
    const QMap<QString, QString> got = cells(opened[0]);
    QStringList headings;
    // J is left out because its heading is empty, as checked below, though the column does hold
    // the row's Sts.
    for (const char c : QByteArrayLiteral("ABCDEFGHIK"))
        headings << got.value(QString(QChar(c)) + u'1');
    EXPECT_EQ(headings,
              QStringList({"Voucher Type", "Date", "Voucher No", "Book", "Account Code",
                           "Account Name", "Dr Amount", "Cr Amount", "Naration", "Srno/Billno"}));
    EXPECT_EQ(got.value("J1"), "");
    // Row 1 holds the headings, so row 2 is the first listed row. Amounts are written as plain
    // numbers, 1500 and 0, without the two decimals the list shows.
    QStringList second{got.value("A2"), got.value("B2"), got.value("E2"), got.value("G2"),
                       got.value("H2"), got.value("J2"), got.value("K2")};
    EXPECT_EQ(second,
              QStringList({"Payment", "20/Apr/2024", "CASH", "0", "1500", "A", "AAP0000001"}));
    // One heading row and twelve listed rows end at row 13, so row 14 must not exist.
    EXPECT_EQ(got.value("C13"), "V0000006");
    EXPECT_FALSE(got.contains("A14"));

    // A workbook nobody opens: where it was saved, as information.
    const auto refuse = ScopedHook(SetOpenDocumentHook, [](const QString&) { return false; });
    f->cmdExport->click();
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Information);
    EXPECT_TRUE(inst.prompts.shown[0].text.contains("No program"));
}

TEST_F(AccountListForm, HeadingSortsAndReversesKeepingTheRowInView) {
    auto* f = openList<frmAccountList>("frmAccountList");
    ASSERT_TRUE(f);
    // On a small window the row can fall out of view, which is what keeping it in view is about.
    f->resize(kSmallScreen);
    SHOW_OR_SKIP(*f);
    filterByKeys(*f);
    toRow(*f, 5);  // BANK1's withdrawal row, Cr 2000
    QHeaderView* header = f->LV1->header();
    auto clickHeading = [&](int col) {
        // The position is within the visible part of the header and moves as the list scrolls
        // sideways, so the heading clicked must be in view. Five pixels in from the left edge
        // keeps the click within the section.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
        QCoreApplication::processEvents();
    };
    // The first click sorts upwards, with the largest credit last; the second turns the order
    // round and brings it to the top.
    clickHeading(acc::kVlCr);
    EXPECT_EQ(column(*f, acc::kVlCr).last(), "2000.00");
    clickHeading(acc::kVlCr);
    EXPECT_EQ(column(*f, acc::kVlCr).first(), "2000.00");
    // The cursor belongs to the voucher's row and not to its position, so it has moved from row 5
    // to row 0 along with BANK1.
    const QModelIndex current = f->LV1->currentIndex();
    EXPECT_EQ(f->model()->index(current.row(), acc::kVlAcno).data().toString(), "BANK1");
    EXPECT_EQ(current.row(), 0);
    // A new Filter lists in line order again.
    filterByKeys(*f);
    // Filtering drops the sort; otherwise the 2000.00 row would still come first.
    EXPECT_EQ(column(*f, acc::kVlVno).first(), "V0000001");
}

TEST_F(AccountListForm, BothListsFitTheSmallScreen) {
    auto* list = openList<frmAccountList>("frmAccountList");
    ASSERT_TRUE(list);
    // Index 2 is Account, so the layout is measured with the choice box showing and holding
    // account names.
    list->txtFilter->setCurrentIndex(2);
    // Compared as joined text, so a failure prints the problems themselves rather than a count.
    EXPECT_EQ(LayoutProblems(list, kSmallScreen).join("\n").toStdString(), "");
    frmAccountlisthelp* help = openHelp(1);
    ASSERT_TRUE(help);
    // Measured with a text typed into the box, not with an empty one.
    help->txtFilter->setText(QStringLiteral("SUPPLIER A"));
    EXPECT_EQ(LayoutProblems(help, kSmallScreen).join("\n").toStdString(), "");
}

}  // namespace
