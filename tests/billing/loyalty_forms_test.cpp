#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "billing/frmLoyaltyReport.h"
#include "billing/frmLoyaltyprograms.h"
#include "billing/frmLoyaltypointscustomer.h"
#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "schema/schema_engine.h"
#include "ui/form_manager_ui.h"
#include "test_env.h"

namespace {

struct LoyaltyForms : ::testing::Test {
    TestInstallation inst;
    void SetUp() override {
        gAppFolder = inst.folder();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return gCompanyConn.scalar(sql, params).toInt();
    }
    void sql(const QString& text, const QVariantList& params = {}) {
        gCompanyConn.exec(text, params);
    }
    static QString cell(QTableWidget* g, int r, int c) {
        const QTableWidgetItem* i = g->item(r, c);
        return i ? i->text() : QString();
    }
};

using namespace form_keys;

}  // namespace

TEST_F(LoyaltyForms, ProgrammesAreEnteredEditedAndDeletedByKeys) {
    frmLoyaltyprograms f;
    ASSERT_TRUE(show(f));
    EXPECT_EQ(f.windowTitle(), "Loyalty Programs");
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join('\n').toStdString();

    // A short name is refused and nothing is written.
    fill(f.txtLoyaltyProgram, "Fest");
    press(Qt::Key_Return);
    type("Flat 50 off on 2000");
    press(Qt::Key_Return);
    type("2000");
    press(Qt::Key_Return);
    type("50");
    altKey(&f, Qt::Key_S);
    ASSERT_FALSE(inst.prompts.shown.empty());
    EXPECT_EQ(inst.prompts.shown.back().text,
              "Invalid Loyalty Program Name, Please Define Maximum 10 Character !!");
    EXPECT_EQ(inst.prompts.shown.back().title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_EQ(focus(), f.txtLoyaltyProgram);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Loyalty"), 0);

    fill(f.txtLoyaltyProgram, "Festive Offer 2025");
    into(f.ChkIsActive);
    press(Qt::Key_Space);
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Loyalty WHERE LOYALTYNAME = 'Festive Offer 2025' AND "
                    "LOYALTYOFFER = 'Flat 50 off on 2000' AND LOYALTYONSALE = 2000 AND "
                    "EARNPOINT = 50 AND ISDEFAULT = 0 AND ISACTIVE = 1"),
              1);
    EXPECT_TRUE(f.txtLoyaltyProgram->text().isEmpty());
    EXPECT_TRUE(f.ChkIsActive->isChecked()) << "the check boxes keep their state";
    ASSERT_EQ(f.MSGRID->rowCount(), 2);
    EXPECT_EQ(cell(f.MSGRID, 0, 1), "Festive Offer 2025");
    EXPECT_EQ(cell(f.MSGRID, 0, 5), "true");
    EXPECT_EQ(cell(f.MSGRID, 0, 6), "false");

    // Edit, change the name with an apostrophe, update.
    f.MSGRID->setCurrentCell(0, 1);
    altKey(&f, Qt::Key_E);
    EXPECT_EQ(f.Command1->text(), "&Update");
    fill(f.txtLoyaltyProgram, "Shop's Festive Offer");
    altKey(&f, Qt::Key_U);
    EXPECT_EQ(f.Command1->text(), "&Save");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Loyalty"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Loyalty WHERE LOYALTYNAME = ?", {"Shop's Festive Offer"}), 1);

    // A programme a bill carries stays.
    const int id = cell(f.MSGRID, 0, 0).toInt();
    sql("INSERT INTO Sale (SR, Billno, LoyaltyID) VALUES ('S', 'S1', ?)", {id});
    f.MSGRID->setCurrentCell(0, 1);
    inst.prompts.answers.push_back(Answer::Yes);
    altKey(&f, Qt::Key_D);
    EXPECT_EQ(inst.prompts.shown.back().text, "transition exist cannot delete record");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Loyalty"), 1);
    sql("DELETE FROM Sale");
    f.MSGRID->setCurrentCell(0, 1);
    inst.prompts.answers.push_back(Answer::Yes);
    altKey(&f, Qt::Key_D);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Loyalty"), 0);
    EXPECT_EQ(f.MSGRID->rowCount(), 1);
}

TEST_F(LoyaltyForms, VoucherReportShowsRowsAndTotal) {
    ScopedClock clock(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
    sql("INSERT INTO VOUCHERS (BILLNO, VDATE, VOUCHERTYPE, VOUCHERAMT) VALUES ('S1', '01/03/2025', 'Quopn', 45.5)");
    sql("INSERT INTO VOUCHERS (BILLNO, VDATE, VOUCHERTYPE, VOUCHERAMT) VALUES ('S2', '05/03/2025', 'Sodexo', 250)");
    sql("INSERT INTO Sale (SR, Billno, Bamt) VALUES ('S', 'S1', 500)");
    sql("INSERT INTO Sale (SR, Billno, Bamt) VALUES ('S', 'S2', 1000)");
    frmLoyaltyReport f;
    ASSERT_TRUE(show(f));
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join('\n').toStdString();
    EXPECT_EQ(f.txtUpto->date(), QDate(2025, 3, 5));
    fill(f.txtFrom, "01/03/2025");
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(cell(f.MSGrid, 0, 1), "S1");
    EXPECT_EQ(cell(f.MSGrid, 1, 2), "05-Mar-2025");
    EXPECT_EQ(cell(f.MSGrid, 2, 5), "TOTAL");
    EXPECT_EQ(cell(f.MSGrid, 2, 6), "295.50");
    EXPECT_EQ(cell(f.MSGrid, 2, 10), "1500.00");

    fill(f.txtFilter, "Q");
    altKey(&f, Qt::Key_S);
    EXPECT_EQ(cell(f.MSGrid, 1, 5), "TOTAL");
    EXPECT_TRUE(cell(f.MSGrid, 2, 5).isEmpty()) << "the longer list's rows are emptied";

    fill(f.txtFrom, "xx");
    f.txtUpto->setFocus();  // leaving may refuse the text itself
    f.LoadLoyaltyVouchers();
    EXPECT_EQ(inst.prompts.shown.back().text, "Invalid Date !!");
    EXPECT_TRUE(cell(f.MSGrid, 0, 5).isEmpty());
}

TEST_F(LoyaltyForms, PointBalancesAndRegisteredNames) {
    sql("INSERT INTO CUSTOMER (MOBILE, CNAME, OPPOINT) VALUES ('9000000002', 'B', 50)");
    sql("INSERT INTO CUSTOMER (MOBILE, CNAME, OPPOINT) VALUES ('9000000003', 'C', 10)");
    sql("INSERT INTO Sale (SR, Billno, Mobile, POINTCR, POINTDR) VALUES ('S', 'S1', '9000000003', 5, 15)");
    frmLoyaltypointscustomer f;
    ASSERT_TRUE(show(f));
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join('\n').toStdString();
    altKey(&f, Qt::Key_S);
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(cell(f.MSGrid, 0, 1), "B");
    EXPECT_EQ(cell(f.MSGrid, 0, 9), "50");

    RegisterLoyaltyForms();
    for (const char* name : {"frmLoyaltyprograms", "frmLoyaltyReport", "frmLoyaltypointscustomer"})
        EXPECT_TRUE(FormManager::instance().isRegistered(name)) << name;
}
