#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "common/nulls.h"
#include "masters/frmAccount.h"
#include "masters/frmAccountGroup.h"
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
        gCompanyConn = OpenScratchDatabase(inst, QStringLiteral("Company"), kCompanyConnName);
        schema::CreateCompanyTables(gCompanyConn);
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
    EXPECT_EQ(f.txtCategory->count(), 37);

    f.cmdNew->click();
    EXPECT_EQ(f.entryMode(), "NEW");
    f.txtGroup->setEditText(QStringLiteral("Sundry Debtors"));
    f.txtName->setText(QStringLiteral("ravi stores"));
    QFocusEvent leave(QEvent::FocusOut);  // leaving the name box proposes the code
    QCoreApplication::sendEvent(f.txtName, &leave);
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

    // A new company has the standard groups already; pick one as the operator does.
    if (f.txtGroup->findText(QStringLiteral("Sundry Debtors")) < 0)
        f.txtGroup->addItem(QStringLiteral("Sundry Debtors"));
    f.txtGroup->setCurrentIndex(f.txtGroup->findText(QStringLiteral("Sundry Debtors")));
    emit f.txtGroup->activated(f.txtGroup->currentIndex());
    EXPECT_EQ(f.txtACType->currentText(), "C");
    f.txtACType->setCurrentText(QStringLiteral("S"));
    QFocusEvent leaveType(QEvent::FocusOut);
    QCoreApplication::sendEvent(f.txtACType, &leaveType);
    EXPECT_EQ(f.txtGroup->currentText(), "Sundry Creditors");

    // Just opened: leaving the name neither checks it nor proposes a code.
    f.txtName->setText(QStringLiteral("old party"));
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(f.txtName, &leave);
    EXPECT_TRUE(f.txtCode->text().isEmpty());
    EXPECT_TRUE(inst.prompts.told.isEmpty());
    f.cmdNew->click();
    QCoreApplication::sendEvent(f.txtName, &leave);
    EXPECT_EQ(inst.prompts.told, (QStringList{"Customer Name already exist !!"}));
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
