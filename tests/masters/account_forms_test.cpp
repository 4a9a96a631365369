#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <functional>

#include "gst/gst_codes.h"
#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "common/nulls.h"
#include "form_keys.h"
#include "layout_check.h"
#include "masters/account_heads.h"
#include "masters/frmAccount.h"
#include "masters/frmAccountGroup.h"
#include "accounts/frmgrouptrial.h"
#include "masters/frmheadlist.h"
#include "printing/report_stream.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

struct AccountFormsFixture : ::testing::Test {
    TestInstallation inst;
    void SetUp() override {
        gAppFolder = inst.folder();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
    }
    int count(const char* sql) { return gCompanyConn.scalar(QString::fromUtf8(sql)).toInt(); }
};

}  // namespace

TEST_F(AccountFormsFixture, GroupFormPutsStandardGroupsBackAndRefusesGroupInUse) {
    {
        frmAccountGroup f;
        EXPECT_EQ(f.windowTitle(), "Ledger Group Master");
        EXPECT_EQ(f.LV1->topLevelItemCount(), 28);
        EXPECT_EQ(f.lblCounts->text(), "28");
        EXPECT_EQ(f.txtType->itemText(0), "Main");
        EXPECT_EQ(f.OpPL->text(), "P&&L Account");
    }
    frmAccountGroup again;
    EXPECT_EQ(count("SELECT COUNT(*) FROM Grp"), 28);

    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, GName) VALUES ('R1', 'R', 'Bank Accounts')"));
    again.LV1->setCurrentItem(
        again.LV1->findItems(QStringLiteral("Bank Accounts"), Qt::MatchExactly).first());
    inst.prompts.answers = {Answer::Yes};
    again.cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Grp"), 28);
    ASSERT_EQ(inst.prompts.asked, (QStringList{"Are you sure to delete this Group "}));
    ASSERT_EQ(inst.prompts.told.size(), 1);

    // New group saved with the options chosen.
    again.agname->setText(QStringLiteral("Staff Advances"));
    again.txtType->setEditText(QStringLiteral("Current Assets"));
    again.OpBalanceSheet->setChecked(true);
    again.OpDr->setChecked(true);
    again.cmdSave->click();
    EXPECT_EQ(again.lblCounts->text(), "29");
    EXPECT_EQ(NullText(gCompanyConn.scalar(
                  QStringLiteral("SELECT AcType FROM Grp WHERE GName = 'Staff Advances'"))),
              "BL");
    EXPECT_TRUE(again.agname->text().isEmpty());
}

TEST_F(AccountFormsFixture, AccountFormSavesUpperCaseNameWithProposedCode) {
    frmAccount f;
    EXPECT_EQ(f.windowTitle(), "Account Entry");
    EXPECT_EQ(f.txtRegistationtype->currentText(), "Regular");
    EXPECT_EQ(f.txtCustType->currentText(), "Local");
    EXPECT_EQ(f.txtACType->currentText(), "A");
    EXPECT_EQ(f.txtCategory->count(), 39);

    f.cmdNew->click();
    EXPECT_EQ(f.entryMode(), "NEW");
    f.txtGroup->setEditText(QStringLiteral("Sundry Debtors"));
    f.txtName->setText(QStringLiteral("ravi stores"));
    form_keys::leave(f.txtName);  // leaving the name box proposes the code
    EXPECT_EQ(f.txtName->text(), "RAVI STORES");
    EXPECT_EQ(f.txtCode->text(), "RAV001");
    f.txtOpBalDr->setText(QStringLiteral("100"));
    f.txtOpBalCr->setText(QStringLiteral("40"));
    f.cmdAdd->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head WHERE Acno = 'RAV001' AND AcName = 'RAVI STORES'"),
              1);
    EXPECT_DOUBLE_EQ(NullVal(gCompanyConn.scalar(
                         QStringLiteral("SELECT CurBal FROM Head WHERE Acno = 'RAV001'"))),
                     60);
    EXPECT_TRUE(f.txtName->text().isEmpty());
    EXPECT_EQ(f.entryMode(), "NEW");
    EXPECT_EQ(f.Lv1->topLevelItemCount(), 1);

    // Editing loads the account and locks its code.
    f.Lv1->setCurrentItem(f.Lv1->topLevelItem(0));
    f.cmdEdit->click();
    EXPECT_EQ(f.entryMode(), "EDIT");
    EXPECT_EQ(f.txtName->text(), "RAVI STORES");
    EXPECT_EQ(f.txtOpBalDr->text(), "100");
    EXPECT_FALSE(f.txtCode->isEnabled());
    EXPECT_TRUE(f.OpCredit->isChecked());

    // An empty code is refused.
    f.txtCode->clear();
    f.cmdAdd->click();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Code!!");
}

TEST_F(AccountFormsFixture, HeadListMovesTickedAccounts) {
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Head (Acno, AcName, GName) VALUES ('A1', 'ALPHA', 'Misc')"));
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Head (Acno, AcName, GName) VALUES ('B1', 'BETA', 'Misc')"));
    frmheadlist f;
    EXPECT_EQ(f.windowTitle(), "Account Head List. . . .");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    f.ChkActive->click();
    EXPECT_TRUE(f.cmdUpdate->isEnabled());
    f.LV1->topLevelItem(1)->setCheckState(0, Qt::Checked);
    f.optGroupwise->setChecked(true);
    f.txtGroup->setEditText(QStringLiteral("Sundry Debtors"));
    f.cmdUpdate->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head WHERE GName = 'Sundry Debtors'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head WHERE Acno = 'B1' AND GName = 'Sundry Debtors'"), 1);
}

TEST_F(AccountFormsFixture, AccountFormTypeAndGroupFollowEachOtherAndNameCheckRunsOnlyWhenNew) {
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, Registationtype) VALUES ('OLD001', 'OLD PARTY', '')"));
    frmAccount f;
    EXPECT_EQ(NullText(gCompanyConn.scalar(QStringLiteral("SELECT Registationtype FROM Head"))),
              "Regular");

    // Just opened, nothing typed: leaving the name neither checks it nor
    // proposes a code.
    f.txtName->setText(QStringLiteral("old party"));
    form_keys::leave(f.txtName);
    EXPECT_TRUE(f.txtCode->text().isEmpty());
    EXPECT_TRUE(inst.prompts.told.isEmpty());
    f.txtName->clear();

    // A new company has the standard groups already; pick one as the operator does.
    if (f.txtGroup->findText(QStringLiteral("Sundry Debtors")) < 0)
        f.txtGroup->addItem(QStringLiteral("Sundry Debtors"));
    f.txtGroup->setCurrentIndex(f.txtGroup->findText(QStringLiteral("Sundry Debtors")));
    emit f.txtGroup->activated(f.txtGroup->currentIndex());
    EXPECT_EQ(f.txtACType->currentText(), "C");
    f.txtACType->setCurrentText(QStringLiteral("S"));
    form_keys::leave(f.txtACType);
    EXPECT_EQ(f.txtGroup->currentText(), "Sundry Creditors");

    // Choosing the group by hand started a new account: leaving the name
    // checks it.
    EXPECT_EQ(f.entryMode(), "NEW");
    f.txtName->setText(QStringLiteral("old party"));
    form_keys::leave(f.txtName);
    EXPECT_EQ(inst.prompts.told,
              (QStringList{"Customer Name already exist !!\nAccount OLD001 (OLD PARTY) already has "
                           "this name."}));
    EXPECT_TRUE(f.txtCode->text().isEmpty());
}

TEST_F(AccountFormsFixture, AccountWithLedgerRowsIsKeptByTheForm) {
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, GName) VALUES ('R1', 'R', 'Sundry Debtors')"));
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO LedTbl (VNO, Acno, DrAmt) VALUES ('1', 'R1', 10)"));
    frmAccount f;
    f.Lv1->setCurrentItem(f.Lv1->topLevelItem(0));
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked, (QStringList{" Are you want to Delete This Account ?        "}));
    EXPECT_EQ(inst.prompts.told.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 1);
    EXPECT_EQ(f.Lv1->topLevelItemCount(), 1);
}

// An account stored with the list's old spelling shows the state as the
// list now spells it, so a save keeps the state instead of losing it.
TEST_F(AccountFormsFixture, AnOldStateSpellingShowsAsTheListsEntry) {
    gCompanyConn.exec(QStringLiteral("INSERT INTO Head (Acno, AcName, GName, Fax) VALUES "
                                     "('T1', 'HYDERABAD MART', 'Sundry Debtors', '36-Telengana')"));
    frmAccount f;
    f.Lv1->setCurrentItem(f.Lv1->topLevelItem(0));
    f.LoadSelectedAccount();
    EXPECT_EQ(f.txtCategory->currentText(), "36-Telangana");
}

TEST_F(AccountFormsFixture, GroupResetFromTheFormKeepsAccountsGrouped) {
    frmAccountGroup f;
    gCompanyConn.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, GName) VALUES ('A1', 'A', 'SUNDRY DEBTORS')"));
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Head (Acno, AcName, GName) VALUES ('A2', 'B', 'Staff')"));
    inst.prompts.answers = {Answer::No};
    f.Command2->click();
    EXPECT_EQ(
        NullText(gCompanyConn.scalar(QStringLiteral("SELECT GName FROM Head WHERE Acno = 'A1'"))),
        "SUNDRY DEBTORS");
    inst.prompts.answers = {Answer::Yes};
    f.Command2->click();
    EXPECT_EQ(
        NullText(gCompanyConn.scalar(QStringLiteral("SELECT GName FROM Head WHERE Acno = 'A1'"))),
        "Sundry Debtors");
    EXPECT_EQ(f.lblCounts->text(), "29");
    EXPECT_EQ(f.LV1->findItems(QStringLiteral("Staff"), Qt::MatchExactly).size(), 1);
}

TEST_F(AccountFormsFixture, HeadListPrintShowsTheFileOrTellsWhyNot) {
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Head (Acno, AcName, GName) VALUES ('A1', 'ALPHA', 'Misc')"));
    QString shown;
    SetViewerHook([&shown](const QString& path) { shown = path; });
    frmheadlist f;
    f.optGroupwise->setChecked(true);  // no group chosen: nothing to print
    f.cmdprint->click();
    EXPECT_TRUE(shown.isEmpty());
    f.optAll->setChecked(true);
    f.cmdprint->click();
    EXPECT_EQ(shown, DevTxtPath());
    SetViewerHook({});
}

// An account that cannot be read is told, and the form does not go into Edit
// with the boxes of whatever it showed before.
TEST_F(AccountFormsFixture, AccountThatCannotBeReadIsToldAndNotEdited) {
    gCompanyConn.exec(
        QStringLiteral("INSERT INTO Head (Acno, AcName, GName) VALUES ('A1', 'ALPHA', 'Misc')"));
    frmAccount f;
    ASSERT_EQ(f.Lv1->topLevelItemCount(), 1);
    const QString modeBefore = f.entryMode();
    f.Lv1->setCurrentItem(f.Lv1->topLevelItem(0));
    gCompanyConn.execDdl(QStringLiteral("ALTER TABLE Head RENAME TO Head_gone"));
    f.cmdEdit->click();
    gCompanyConn.execDdl(QStringLiteral("ALTER TABLE Head_gone RENAME TO Head"));
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();
    EXPECT_EQ(f.entryMode(), modeBefore);
    EXPECT_NE(f.entryMode(), "EDIT");
    EXPECT_TRUE(f.txtCode->isEnabled());
}

namespace {
void addAccount(const QString& acno, const QString& name, const QString& group) {
    gCompanyConn.exec(QStringLiteral("INSERT INTO Head (Acno, AcName, GName) VALUES (?, ?, ?)"),
                      {acno, name, group});
}
}  // namespace

// The duplicate-name warning comes once per change of the name, never traps
// the cursor, and never stands between the operator and Exit.
TEST_F(AccountFormsFixture, NameWarningOncePerChangeAndExitAlwaysWorks) {
    using namespace form_keys;
    addAccount(QStringLiteral("RAV001"), QStringLiteral("RAVI STORES"), QStringLiteral("Sundry Debtors"));
    auto* f = new frmAccount;
    QPointer<frmAccount> alive(f);
    if (!show(*f)) {
        delete f;
        GTEST_SKIP() << "no active window on this platform";
    }
    const QString warning =
        QStringLiteral("Customer Name already exist !!\nAccount RAV001 (RAVI STORES) already has this name.");
    f->cmdNew->click();
    fill(f->txtName, QStringLiteral("ravi stores"));
    press(Qt::Key_Tab);
    EXPECT_EQ(inst.prompts.told, QStringList{warning});
    EXPECT_EQ(focus(), f->txtAdd1);  // the cursor went on

    // Back and out again without a change: no second warning.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), f->txtName);
    press(Qt::Key_Tab);
    into(f->txtPHNo);
    EXPECT_EQ(inst.prompts.told.size(), 1);

    // A change of the name is checked again.
    into(f->txtName);
    type(QStringLiteral(" 2"));
    press(Qt::Key_Tab);
    EXPECT_EQ(inst.prompts.told.size(), 1);
    EXPECT_EQ(f->txtCode->text(), "RAV002");
    into(f->txtName);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Tab);
    EXPECT_EQ(inst.prompts.told, (QStringList{warning, warning}));

    // Exit with the duplicate name still in the box: no warning, one question.
    into(f->txtName);
    type(QStringLiteral("X"));
    press(Qt::Key_Backspace);
    inst.prompts.answers = {Answer::Yes};
    QTest::mouseClick(f->CMDEXIT, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(inst.prompts.told.size(), 2);
    EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to cancel  & Exit ?"});
    EXPECT_FALSE(alive);
    delete alive.data();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 1);
}

// Typed straight away, without New: the code is proposed and the account
// saves; opening balances are read whole, wrong ones refused.
TEST_F(AccountFormsFixture, TypedWithoutNewTheAccountSavesWithItsBalance) {
    using namespace form_keys;
    frmAccount f;
    SHOW_OR_SKIP(f);
    EXPECT_EQ(f.entryMode(), "");
    into(f.txtGroup);
    type(QStringLiteral("Sundry Debtors"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtName);
    type(QStringLiteral("asha traders"));
    press(Qt::Key_Return);
    EXPECT_EQ(f.entryMode(), "NEW");
    EXPECT_EQ(f.txtCode->text(), "ASH001");

    // Each balance box refuses what is no number.
    struct Refused {
        QLineEdit* box;
        const char* typed;
    } refused[] = {{f.txtOpBalDr, "15o00"}, {f.txtOpBalDr, "1.2.3"}, {f.txtOpBalCr, "-5"}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.typed);
        inst.prompts.told.clear();
        fill(r.box, QString::fromUtf8(r.typed));
        press(Qt::Key_Tab);
        EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Data"});
        EXPECT_TRUE(r.box->text().isEmpty());
        EXPECT_EQ(focus(), r.box);
    }
    inst.prompts.told.clear();
    fill(f.txtOpBalDr, QStringLiteral("15,000"));
    fill(f.txtOpBalCr, QStringLiteral("1,500.50"));
    press(Qt::Key_Return);  // Enter in the credit box goes to Save
    EXPECT_EQ(focus(), f.cmdAdd);
    f.cmdAdd->click();
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    QSqlQuery q = gCompanyConn.exec(
        QStringLiteral("SELECT AcName, GName, DR, CR, CurBal FROM Head WHERE Acno = 'ASH001'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "ASHA TRADERS");
    EXPECT_EQ(q.value(1).toString(), "Sundry Debtors");
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 15000);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1500.5);
    EXPECT_DOUBLE_EQ(NullVal(q.value(4)), 13499.5);
}

// Saved at once after typing the name (the cursor never left the box): the
// code is proposed at the save.
TEST_F(AccountFormsFixture, SaveRightAfterTheNameProposesTheCode) {
    using namespace form_keys;
    frmAccount f;
    SHOW_OR_SKIP(f);
    into(f.txtGroup);
    type(QStringLiteral("Cash-in-Hand"));
    into(f.txtName);
    type(QStringLiteral("petty cash"));
    f.cmdAdd->animateClick();  // a click by key leaves the focus where it is
    settle();
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head WHERE Acno = 'PET001' AND AcName = 'PETTY CASH'"), 1);
}

// Birth and anniversary dates are date boxes that take no future date.
TEST_F(AccountFormsFixture, AccountDatesAreReadAndFutureOnesRefused) {
    using namespace form_keys;
    ScopedClock clock(QDateTime(QDate(2026, 5, 10), QTime(10, 0)));
    frmAccount f;
    SHOW_OR_SKIP(f);
    f.cmdNew->click();
    fill(f.txtGroup, QStringLiteral("Sundry Debtors"));
    fill(f.txtName, QStringLiteral("meena"));
    fill(f.txtDOb, QStringLiteral("1/1/2099"));
    press(Qt::Key_Tab);
    EXPECT_EQ(inst.prompts.told, QStringList{"DOB cannot be after today"});
    EXPECT_EQ(focus(), f.txtDOb);
    fill(f.txtDOb, QStringLiteral("5/6/90"));
    press(Qt::Key_Tab);
    EXPECT_EQ(f.txtDOb->text(), "05/06/1990");
    fill(f.txtDOA, QStringLiteral("1/4/26"));
    press(Qt::Key_Tab);
    f.cmdAdd->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head WHERE AcName = 'MEENA' AND DOB = '1990-06-05' "
                    "AND DOA = '2026-04-01'"),
              1);
    // Loaded again, the dates show as typed.
    f.Lv1->setCurrentItem(f.Lv1->topLevelItem(0));
    f.cmdEdit->click();
    EXPECT_EQ(f.txtDOb->text(), "05/06/1990");
    EXPECT_EQ(f.txtDOA->text(), "01/04/2026");
}

// Escape in the account and group forms: asks when something typed would be
// lost (No keeps it, Yes empties the boxes), closes at once otherwise.
TEST_F(AccountFormsFixture, EscapeAsksOnlyWhenSomethingTypedWouldBeLost) {
    using namespace form_keys;
    struct Form {
        QWidget* form;
        QLineEdit* name;
    };
    auto* account = new frmAccount;
    auto* group = new frmAccountGroup;
    for (const Form& c : {Form{account, account->txtName}, Form{group, group->agname}}) {
        SCOPED_TRACE(c.form->objectName().toStdString());
        QPointer<QWidget> alive(c.form);
        if (!show(*c.form)) {
            delete c.form;
            continue;
        }
        inst.prompts.asked.clear();
        into(c.name);
        type(QStringLiteral("STAFF"));
        inst.prompts.answers = {Answer::No};
        press(Qt::Key_Escape);
        ASSERT_TRUE(alive);
        EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to Cancel operation ?"});
        EXPECT_EQ(c.name->text(), "STAFF");
        inst.prompts.answers = {Answer::Yes};
        press(Qt::Key_Escape);
        ASSERT_TRUE(alive);
        EXPECT_TRUE(c.name->text().isEmpty());
        press(Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(inst.prompts.asked.size(), 2);
        EXPECT_FALSE(alive);
        delete alive.data();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Grp"), 28);
}

// A new group typed under a standard group's name in another letter case is
// refused naming it, and the standard group keeps its place in the reports.
TEST_F(AccountFormsFixture, GroupFormRefusesANameHeldInAnotherCase) {
    using namespace form_keys;
    frmAccountGroup f;
    SHOW_OR_SKIP(f);
    into(f.agname);
    type(QStringLiteral("sundry debtors"));
    press(Qt::Key_Return);
    type(QStringLiteral("Main"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    type(QStringLiteral("1O"));
    press(Qt::Key_Tab);
    EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Data"});
    EXPECT_EQ(focus(), f.txtIndex);
    type(QStringLiteral("5"));
    inst.prompts.told.clear();
    f.cmdSave->click();
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Group Sundry Debtors already exists"))
        << inst.prompts.told[0].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Grp"), 28);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Grp WHERE GName = 'Sundry Debtors' AND Gtype = "
                    "'Current Assets' AND AcType = 'BL'"),
              1);

    // A new name with its index typed by keys.
    fill(f.agname, QStringLiteral("Staff Advances"));
    fill(f.txtType->lineEdit(), QStringLiteral("Current Assets"));
    fill(f.txtIndex, QStringLiteral("1,0"));  // not a number
    press(Qt::Key_Tab);
    fill(f.txtIndex, QStringLiteral("40"));
    inst.prompts.told.clear();
    f.cmdSave->click();
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(count("SELECT IndexId FROM Grp WHERE GName = 'Staff Advances'"), 40);
}

// The row clicked is the row deleted; a group in use is kept and its first
// accounts named.
TEST_F(AccountFormsFixture, GroupDeleteTakesTheClickedRowAndNamesItsAccounts) {
    for (int i = 1; i <= 5; ++i)
        addAccount(QStringLiteral("ST%1").arg(i), QStringLiteral("STAFF %1").arg(i),
                   QStringLiteral("Provisions"));
    frmAccountGroup f;
    f.LV1->setCurrentItem(f.LV1->findItems(QStringLiteral("Provisions"), Qt::MatchExactly).first());
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.told,
              QStringList{"Group Provisions is used by ST1 STAFF 1, ST2 STAFF 2, ST3 STAFF 3 and 2 "
                          "more; it cannot be deleted. Move those accounts to another group first."});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Grp"), 28);
    f.LV1->setCurrentItem(f.LV1->findItems(QStringLiteral("Investments"), Qt::MatchExactly).first());
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Grp"), 27);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Grp WHERE GName = 'Investments'"), 0);
}

// The account forms fit a 1366x768 screen with nothing cut; the name boxes
// show 40 characters.
TEST_F(AccountFormsFixture, AccountFormsFitTheSmallScreen) {
    addAccount(QStringLiteral("A1"), QStringLiteral("ALPHA"), QStringLiteral("Misc"));
    frmAccount account;
    EXPECT_EQ(LayoutProblems(&account), QStringList());
    EXPECT_GE(account.txtName->width(),
              account.txtName->fontMetrics().horizontalAdvance(QString(40, u'X')));
    frmAccountGroup group;
    EXPECT_EQ(LayoutProblems(&group), QStringList());
    EXPECT_GE(group.agname->width(), group.agname->fontMetrics().horizontalAdvance(QString(40, u'X')));
    frmheadlist heads;
    EXPECT_EQ(LayoutProblems(&heads), QStringList());
}

// A new party starts in the company's own state as "Local", whatever the last
// one saved chose; picking a state by keys sets the category, "Out of State"
// for another state and "Local" again for the company's own. Escape on a
// half-typed party asks before it drops anything.
TEST_F(AccountFormsFixture, ANewPartyStartsAtHomeAndItsStateSetsItsCategory) {
    using namespace form_keys;
    struct OwnGstin {
        QString was = gCompanyVatNo;
        OwnGstin() { gCompanyVatNo = QStringLiteral("24AAACB1234C1Z5"); }
        ~OwnGstin() { gCompanyVatNo = was; }
    } own;
    EXPECT_EQ(gst::GstStateOfGstin(QStringLiteral("27AAACM0000A1Z1")), "27-Maharashtra");
    EXPECT_EQ(gst::GstStateOfGstin(QStringLiteral("28AAACM0000A1Z1")), "");  // no entry 28
    EXPECT_EQ(gst::GstStateOfGstin(QString()), "");

    frmAccount f;
    SHOW_OR_SKIP(f);
    auto choices = [&] {
        return QStringList{f.txtCategory->currentText(), f.txtCustType->currentText(),
                           f.OpCredit->isChecked() ? "Credit" : "Cash"};
    };
    const QStringList home{"24-Gujarat", "Local", "Credit"};
    EXPECT_EQ(choices(), home);

    into(f.cmdNew);
    press(Qt::Key_Space);
    ASSERT_EQ(focus(), f.txtGroup);
    type(QStringLiteral("Sundry Creditors"));
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtName);
    type(QStringLiteral("deccan suppliers"));
    press(Qt::Key_Return);
    into(f.txtCategory);
    const struct {
        Qt::Key key;
        const char* state;
        const char* category;
    } picks[] = {{Qt::Key_Down, "25-Daman & Diu", "Out of State"},
                 {Qt::Key_Up, "24-Gujarat", "Local"},
                 {Qt::Key_Down, "25-Daman & Diu", "Out of State"},
                 {Qt::Key_Down, "26-Dadra & Nagar Haveli", "Out of State"},
                 {Qt::Key_Down, "27-Maharashtra", "Out of State"}};
    for (const auto& p : picks) {
        press(p.key);
        EXPECT_EQ(f.txtCategory->currentText(), p.state);
        EXPECT_EQ(f.txtCustType->currentText(), p.category) << p.state;
    }
    into(f.OpCash);
    press(Qt::Key_Space);
    into(f.cmdAdd);
    press(Qt::Key_Space);
    EXPECT_EQ(inst.prompts.told, QStringList());
    const auto stored = [&](const char* name) {
        return gCompanyConn
            .rows(QStringLiteral("SELECT Fax, CType, PaymentType FROM Head WHERE AcName = ?"),
                  {QString::fromUtf8(name)})
            .value(0);
    };
    EXPECT_EQ(stored("DECCAN SUPPLIERS"),
              (QVariantList{"27-Maharashtra", "Out of State", "P"}));

    // The next party starts at home again and is saved so when left alone.
    EXPECT_EQ(choices(), home);
    into(f.txtGroup);
    type(QStringLiteral("Sundry Debtors"));
    press(Qt::Key_Return);
    type(QStringLiteral("meena stores"));
    press(Qt::Key_Return);
    into(f.cmdAdd);
    press(Qt::Key_Space);
    EXPECT_EQ(stored("MEENA STORES"), (QVariantList{"24-Gujarat", "Local", "C"}));

    // New after an account shown for editing starts empty and at home.
    f.Lv1->setCurrentItem(f.Lv1->findItems(QStringLiteral("DEC001"), Qt::MatchExactly).value(0));
    f.cmdEdit->click();
    ASSERT_EQ(f.txtName->text(), "DECCAN SUPPLIERS");
    into(f.cmdNew);  // the cursor leaves the group box: still nothing typed
    press(Qt::Key_Space);
    EXPECT_TRUE(f.txtName->text().isEmpty());
    EXPECT_EQ(choices(), home);

    // Escape on a half-typed party: No keeps it, Yes drops it; nothing is saved.
    into(f.txtName);
    type(QStringLiteral("half typed"));
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked, QStringList{kCancelOperation});
    EXPECT_EQ(f.txtName->text(), "half typed");
    EXPECT_TRUE(f.isVisible());
    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_TRUE(f.txtName->text().isEmpty());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 2);
}

// A party's GSTIN typed in the account master: one of another state than
// the state chosen is refused naming both, one mistyped (its check
// character wrong) is refused, and nothing is saved until it is right.
TEST_F(AccountFormsFixture, APartysGstinIsRefusedUntilItIsRightForItsState) {
    using namespace form_keys;
    struct OwnGstin {
        QString was = gCompanyVatNo;
        OwnGstin() { gCompanyVatNo = QStringLiteral("29AAGCB7383J1Z4"); }
        ~OwnGstin() { gCompanyVatNo = was; }
    } own;
    frmAccount f;
    SHOW_OR_SKIP(f);
    into(f.cmdNew);
    press(Qt::Key_Space);
    type(QStringLiteral("Sundry Debtors"));
    press(Qt::Key_Return);
    type(QStringLiteral("shah and sons"));
    press(Qt::Key_Return);
    ASSERT_EQ(f.txtCategory->currentText(), "29-Karnataka");  // the shop's own
    struct Step {
        const char* how;
        const char* gstin;
        Qt::Key stateKey;  // Qt::Key_unknown: the state stays
        const char* told;  // nullptr: saved
    } steps[] = {
        {"of Maharashtra in Karnataka", "27AAPFU0939F1ZV", Qt::Key_unknown,
         "GSTIN 27AAPFU0939F1ZV is of 27-Maharashtra, but the state chosen is 29-Karnataka !!"},
        {"mistyped, its state chosen", "27AAPFU0939F1ZW", Qt::Key_Up,
         "Invalid GSTIN 27AAPFU0939F1ZW !!\nIts check character does not match the rest: a "
         "character was mistyped."},
        {"right", "27aapfu0939f1zv", Qt::Key_unknown, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.how);
        inst.prompts.told.clear();
        fill(f.txtVATNo, QString::fromLatin1(s.gstin));
        if (s.stateKey != Qt::Key_unknown) {
            into(f.txtCategory);
            press(s.stateKey);
        }
        into(f.cmdAdd);
        press(Qt::Key_Space);
        if (s.told) {
            EXPECT_EQ(inst.prompts.told, QStringList{QString::fromLatin1(s.told)});
            EXPECT_EQ(focus(), f.txtVATNo);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 0);
        } else {
            EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
        }
    }
    EXPECT_EQ(gCompanyConn.rows(QStringLiteral("SELECT VatNo, Fax FROM Head WHERE AcName = ?"),
                                {QStringLiteral("SHAH AND SONS")}),
              (QList<QVariantList>{{"27AAPFU0939F1ZV", "27-Maharashtra"}}));
}

// The code the form proposes is selected whenever it is put in the box and
// whenever the cursor comes back to it unchanged, by Tab or by a click: what
// the operator types replaces it ("RENT", never "SHO001RENT").
TEST_F(AccountFormsFixture, TypingOverTheProposedCodeReplacesIt) {
    using namespace form_keys;
    frmAccount f;
    SHOW_OR_SKIP(f);
    const struct {
        const char* name;
        bool click;  // into the code box by a click, else back by Shift+Tab
        const char* typed;
        const char* code;
    } cases[] = {{"shop rent", true, "RENT", "RENT"},
                 {"shop electricity", false, "ELEC", "ELEC"},
                 {"shop water", true, "", "SHO001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        into(f.txtGroup);
        type(QStringLiteral("Indirect Expenses"));
        press(Qt::Key_Return);
        ASSERT_EQ(focus(), f.txtName);
        type(QString::fromUtf8(c.name));
        press(Qt::Key_Return);  // leaving the name proposes the code
        EXPECT_EQ(f.txtCode->text(), "SHO001");
        if (c.click) {
            QTest::mouseClick(f.txtCode, Qt::LeftButton, Qt::NoModifier,
                              QPoint(f.txtCode->width() - 4, f.txtCode->height() / 2));
            settle();
        } else {
            into(f.chkBlocked);
            press(Qt::Key_Backtab, Qt::ShiftModifier);
        }
        ASSERT_EQ(focus(), f.txtCode);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(f.txtCode->text(), c.code);
        altKey(&f, Qt::Key_S);
        EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
        inst.prompts.told.clear();
        EXPECT_EQ(NullText(gCompanyConn.scalar(QStringLiteral("SELECT Acno FROM Head WHERE AcName = ?"),
                                               {QString::fromUtf8(c.name).toUpper()})),
                  c.code);
    }
}

// Escape on a new party asks whatever was entered, a choice alone included
// (a state picked by keys, Cash ticked, a date typed): No keeps it, Yes
// drops it and the form starts afresh; only then does Escape close.
TEST_F(AccountFormsFixture, PickingFromTheListAsksBeforeOverwritingAHalfTypedEntry) {
    using namespace form_keys;
    auto* f = new frmAccount;
    QPointer<frmAccount> alive(f);
    if (!show(*f)) {
        delete f;
        GTEST_SKIP() << "no active window on this platform";
    }
    f->cmdNew->click();
    f->txtGroup->setEditText(QStringLiteral("Sundry Debtors"));
    f->txtName->setText(QStringLiteral("ravi stores"));
    leave(f->txtName);
    f->cmdAdd->click();
    ASSERT_EQ(f->Lv1->topLevelItemCount(), 1);

    into(f->txtName);
    type(QStringLiteral("HALF TYPED"));
    inst.prompts.asked.clear();
    inst.prompts.answers = {Answer::No};
    into(f->Lv1);
    f->Lv1->setCurrentItem(f->Lv1->topLevelItem(0));
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.asked, QStringList{kCancelOperation});
    EXPECT_EQ(f->txtName->text(), "HALF TYPED");
    EXPECT_EQ(f->entryMode(), "NEW");

    inst.prompts.answers = {Answer::Yes};
    into(f->Lv1);
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_EQ(f->txtName->text(), "RAVI STORES");
    EXPECT_EQ(f->entryMode(), "EDIT");
    delete alive.data();
}

TEST_F(AccountFormsFixture, EscapeAsksBeforeDroppingAnyEntry) {
    using namespace form_keys;
    auto* f = new frmAccount;
    QPointer<frmAccount> alive(f);
    if (!show(*f)) {
        delete f;
        GTEST_SKIP() << "no active window on this platform";
    }
    const QString home = f->txtCategory->currentText();
    const struct {
        const char* what;
        std::function<void()> enter;
        std::function<bool()> kept;
    } cases[] = {
        {"state",
         [&] {
             into(f->txtCategory);
             press(Qt::Key_Down);
         },
         [&] { return f->txtCategory->currentText() != home; }},
        {"cash",
         [&] {
             into(f->OpCash);
             press(Qt::Key_Space);
         },
         [&] { return f->OpCash->isChecked(); }},
        {"date",
         [&] {
             into(f->txtDOb);
             type(QStringLiteral("05061990"));
         },
         [&] { return !f->txtDOb->text().isEmpty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        into(f->cmdNew);
        press(Qt::Key_Space);
        c.enter();
        ASSERT_TRUE(c.kept());
        inst.prompts.asked.clear();
        inst.prompts.answers = {Answer::No};
        press(Qt::Key_Escape);
        ASSERT_TRUE(alive);
        EXPECT_EQ(inst.prompts.asked, QStringList{kCancelOperation});
        EXPECT_TRUE(c.kept());
        inst.prompts.answers = {Answer::Yes};
        press(Qt::Key_Escape);
        ASSERT_TRUE(alive);
        EXPECT_EQ(inst.prompts.asked.size(), 2);
        EXPECT_FALSE(c.kept());
    }
    inst.prompts.asked.clear();
    press(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
    EXPECT_FALSE(alive);
    delete alive.data();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Head"), 0);
}

// Enter on a ledger group the box completed as it was typed appended the
// group's name to what was typed: the box holds the group's name alone, in
// the account master and in the group master alike.
TEST_F(AccountFormsFixture, EnterOnACompletedLedgerGroupKeepsTheGroupsName) {
    using namespace form_keys;
    frmAccount account;
    SHOW_OR_SKIP(account);
    frmAccountGroup group;
    group.show();
    frmgrouptrial trial;
    trial.show();
    const struct {
        const char* typed;
        const char* group;
    } cases[] = {{"sund", "Sundry Creditors"}, {"SUNDRY D", "Sundry Debtors"}, {"cash", "Cash-in-Hand"}};
    for (QComboBox* box : {account.txtGroup, group.txtType, trial.agroup})
        for (const auto& c : cases) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + c.typed);
            box->window()->activateWindow();
            into(box);
            box->setEditText(QString());
            type(QString::fromLatin1(c.typed));
            const QString shown = box->currentText();
            press(Qt::Key_Return);
            EXPECT_EQ(box->currentText(), QString::fromLatin1(c.group)) << shown.toStdString();
        }
}
