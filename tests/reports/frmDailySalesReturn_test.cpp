// The return registers' screen on both kinds, driven by keys.
#include "reports/frmDailySalesReturn.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "common/clock.h"
#include "document_registers_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "shell/report_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

// Checks one form class under two registered names, sale returns and purchase returns, each in a
// BILL and an ITEM mode. The tests open it through the form manager, type April and a one-letter
// filter by keys, wait for the run and compare grid rows. Opening the same name again in the other
// mode must return the same form, switched over, so both modes are tested on one instance.
struct ReturnRegistersForm : ::testing::Test, DocumentRegistersData {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    QStringList opened;

    void SetUp() override {
        OpenScratchCompany(inst);
        fillShop(gCompanyConn);
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        RegisterReportForms();
    }
    void TearDown() override {
        // A test opens one of the two names, so both are closed here; a form left open would be
        // handed to the next test.
        FormManager::instance().close(QStringLiteral("frmDailySalesReturn"));
        FormManager::instance().close(QStringLiteral("frmDailyPurchaseReturn"));
        SetOpenDocumentHook(nullptr);
    }
    static frmDailySalesReturn* open(const char* form, const char* mode) {
        FormOpening o;
        o.form = QLatin1String(form);
        o.formMode = QLatin1String(mode);
        return qobject_cast<frmDailySalesReturn*>(FormManager::instance().open(o));
    }
    static bool showApril(frmDailySalesReturn& f, const QString& filter = {}) {
        using namespace form_keys;
        fill(f.txtFrom, QStringLiteral("01/04/2024"));
        press(Qt::Key_Tab);
        type(QStringLiteral("30/04/2024"));
        press(Qt::Key_Tab);
        if (focus() != f.txtFilter) return false;
        // The box may still hold the letter of an earlier run, and typing an empty filter sends no
        // keys, so the old text is deleted first.
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
        type(filter);
        altKey(&f, Qt::Key_S);
        return waitUntil([&] { return !f.running(); });
    }
};

TEST_F(ReturnRegistersForm, SaleReturnsByBillThenByItem) {
    frmDailySalesReturn* f = open("frmDailySalesReturn", "BILL");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Daily sales Return");
    EXPECT_EQ(f->PB1->objectName(), "pb1");
    EXPECT_FALSE(f->cmdPrint1->isEnabled());
    EXPECT_EQ(f->txtFilter->maxLength(), 1);
    SHOW_OR_SKIP(*f);
    EXPECT_TRUE(f->chkItemWise->isVisible());
    form_keys::into(f->chkItemWise);
    form_keys::press(Qt::Key_Space);
    ASSERT_TRUE(showApril(*f));
    // With the item-wise tick a bill takes its own row, a heading row for its items and the item
    // rows: 2.000 at 50.00 makes the 100.00 of the bill.
    EXPECT_EQ(rowsOf(f->grid(), 4, 10),
              (QStringList{"9800000001|RAMESH TRADERS|100.00|0.00|0.00|100.00|ANIL",
                           "Code|Item Name|Qty|Free|Rate|Disc%|Amount",
                           "ITM01|SUGAR 1KG|2.000|0.000|50.00|0.00|100.00",
                           "|Total|100.00|0.00|0.00|100.00|"}));
    EXPECT_EQ(LayoutProblems(f).join("\n").toStdString(), "");

    // The second menu entry: the lines, valued with tax.
    EXPECT_EQ(open("frmDailySalesReturn", "ITEM"), f);
    EXPECT_FALSE(f->chkItemWise->isVisible());
    ASSERT_TRUE(showApril(*f, QStringLiteral("r")));
    // 5 percent of 90.00 is 4.50, giving 94.50 with tax; the total row shows the same sums without
    // fixed decimals.
    EXPECT_EQ(rowsOf(f->grid(), 12, 15), (QStringList{"90.00|5|4.50|94.50", "90|5|4.5|94.5"}));
    ASSERT_TRUE(showApril(*f, QStringLiteral("x")));
    // No party matches x, which leaves the heading row and the total row.
    EXPECT_EQ(f->grid().rowCount(), 2);

    form_keys::altKey(f, Qt::Key_S);  // nothing else bears S: Show again
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    f->cmdExport->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(cells(opened[0]).value("M1"), "Net Total");
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));
}

TEST_F(ReturnRegistersForm, PurchaseReturnsFilterOnTheSupplier) {
    frmDailySalesReturn* f = open("frmDailyPurchaseReturn", "ITEM");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Purchase Return");
    EXPECT_EQ(f->objectName(), "frmDailyPurchaseReturn");
    SHOW_OR_SKIP(*f);
    EXPECT_FALSE(f->chkItemWise->isVisible());
    ASSERT_TRUE(showApril(*f, QStringLiteral("k")));
    EXPECT_EQ(rowsOf(f->grid(), 4, 5, 1).first(), "S001|KIRAN AGENCIES");
    // 18 percent of 980.00 is 176.40, and together they make 1156.40.
    EXPECT_EQ(rowsOf(f->grid(), 12, 15, 1).first(), "980.00|18|176.40|1156.40");
    EXPECT_EQ(open("frmDailyPurchaseReturn", "BILL"), f);
    EXPECT_TRUE(f->chkItemWise->isVisible());
    // An apostrophe is taken as plain filter text: it matches no supplier, and the total row
    // stands alone with zeros.
    ASSERT_TRUE(showApril(*f, QStringLiteral("'")));
    EXPECT_EQ(rowsOf(f->grid(), 5, 9), QStringList{"Total|0.00|0.00|0.00|0.00"});
}

}  // namespace
