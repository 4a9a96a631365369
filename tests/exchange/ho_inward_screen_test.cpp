// Stock inward from the head office driven by keys: connect, list, scan,
// import, and the list again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "exchange/frmStockInwordfromftp.h"
#include "form_keys.h"
#include "layout_check.h"
#include "test_env.h"

namespace {

// Plays both sides on one machine: the scratch company is the receiving branch and the store Ho is
// the head office that sent the goods. The form is built last, once the settings file and the data
// are in place.
class HoInwardScreen : public ::testing::Test {
protected:
    void SetUp() override {
        OpenScratchCompany(inst);
        ho = OpenScratchStore(inst, QStringLiteral("Ho"), QStringLiteral("hoInwardScreen"),
                              schema::Store::Company);
        QStringList lines = inst.defaultSqlTxt();
        lines[1] = inst.dbName(QStringLiteral("Ho"));
        QFile f(gAppFolder + QStringLiteral("/sqlftp.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
        f.close();
        // Ties company 77 to branch BR1. The head office lines below carry BR1 in GODOWN, which
        // addresses them to this branch.
        gMainConn.exec(
            QStringLiteral("INSERT INTO MComp (COMPANYID, BRANCHID) VALUES (77, 'BR1')"));
        gCompanyId = QStringLiteral("77");
        int srno = 0;
        // One document with two lines, of 2 pieces and 1 piece. The scan totals expected in the
        // test, 2 records and 3 pieces, come from here.
        for (const auto& [lot, icode, qty] :
             {std::tuple{"8901001", "A1", 2.0}, std::tuple{"8901002", "A2", 1.0}}) {
            ho.exec(QStringLiteral("INSERT INTO Sld (Billno, Rec_Type, SR, Vdate, LotNo, ICode, "
                                   "Bhno, Qnty, Rate, Total, GODOWN, Srno) VALUES ('Y0000005', "
                                   "'Y', 'Y', ?, ?, ?, 'B1', ?, 10, ?, 'BR1', ?)"),
                    {SqlDateParam(QDate(2024, 4, 10)), lot, icode, qty, qty * 10, ++srno});
            ho.exec(QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno, LotNo, BRAND) VALUES "
                                   "(?, ?, 'B1', ?, 'ACME')"),
                    {icode, icode, lot});
        }
        form = new frmStockInwordfromftp;
        form->resize(1300, 700);
        ASSERT_TRUE(form_keys::show(*form));
    }
    void TearDown() override {
        // The QPointer turns null if the form has already been destroyed, and deleting null does
        // nothing. The form goes before the head office connection is closed.
        delete form.data();
        ho.close();
        gCompanyId = savedCompanyId;
    }
    int ticked() const {
        int n = 0;
        for (int i = 0; i < form->Lv1->topLevelItemCount(); ++i)
            if (form->Lv1->topLevelItem(i)->checkState(0) == Qt::Checked) ++n;
        return n;
    }

    // Declared first, so the time is fixed before the installation is built and released after it
    // is gone.
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    TestInstallation inst;
    Db ho;
    QPointer<frmStockInwordfromftp> form;
    // Taken when the fixture is constructed, before SetUp changes the global.
    const QString savedCompanyId = gCompanyId;
};

}  // namespace

TEST_F(HoInwardScreen, ListScanAndImportByKeys) {
    using namespace form_keys;
    ASSERT_EQ(form->branchCode(), "BR1");
    EXPECT_TRUE(LayoutProblems(form).isEmpty()) << LayoutProblems(form).join('\n').toStdString();
    into(form->Command1);
    enterOnButton();
    ASSERT_EQ(form->txtStatus->text(), "Connected") << inst.prompts.told.join('\n').toStdString();
    fill(form->txtentryno, QStringLiteral("Y0000005"));
    press(Qt::Key_Return);
    // Enter in the number box moves on to Command2, so the button is pressed next without being
    // chosen.
    EXPECT_EQ(focus(), form->Command2);
    enterOnButton();
    ASSERT_EQ(form->Lv1->topLevelItemCount(), 2);
    EXPECT_EQ(ticked(), 0);
    EXPECT_TRUE(form->Command3->isEnabled());

    form->Check1->setChecked(true);
    EXPECT_TRUE(LayoutProblems(form).isEmpty()) << LayoutProblems(form).join('\n').toStdString();
    // The first code is scanned twice because its line holds 2 pieces; the second is scanned once.
    for (const char* code : {"8901001", "8901001", "8901002"}) {
        fill(form->txtBarcode, QString::fromLatin1(code));
        press(Qt::Key_Return);
    }
    EXPECT_EQ(form->MSGRID->rowCount(), 2);
    // Records and pieces both agree with the document. The labels are compared exactly as the
    // screen spells them.
    EXPECT_EQ(form->txtVerfyRecords->text(), "Varify Records :2 = 2");
    EXPECT_EQ(form->txtVerifyQty->text(), "Varify Qty :3 = 3");
    // One more than the document holds is refused and keeps the text.
    fill(form->txtBarcode, QStringLiteral("8901002"));
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told.last(), "access stock not acceptable ");
    EXPECT_EQ(form->txtBarcode->text(), "8901002");

    into(form->cmdInvertAll);
    enterOnButton();
    EXPECT_EQ(ticked(), 0);
    // The import is started with no row ticked and still takes both lines of the document.
    into(form->Command3);
    enterOnButton();
    EXPECT_EQ(inst.prompts.told.last(), "Import process done");
    // The received lines are stored in the branch's own Sld as type X, with the head office's
    // number in SBILLNO.
    EXPECT_EQ(gCompanyConn
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'X' "
                                         "AND SBILLNO = 'Y0000005'"))
                  .toInt(),
              2);
    // Listing the same document again finds it imported: both rows come ticked, and import and
    // scanning are switched off so it is not taken in twice.
    into(form->Command2);
    enterOnButton();
    EXPECT_EQ(ticked(), 2);
    EXPECT_EQ(inst.prompts.told.last(), "This transaction already imported ");
    EXPECT_FALSE(form->Command3->isEnabled());
    EXPECT_FALSE(form->Check1->isEnabled());
}
