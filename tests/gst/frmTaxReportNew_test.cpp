// "GST Reports" opened from the tax report menu and driven by keys: the sale
// and purchase registers by its mode, both layouts, the series box, export.
#include "gst/frmTaxReportNew.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "common/clock.h"
#include "common/grid_export.h"
#include "form_keys.h"
#include "gst_april_fixture.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "shell/gst_forms_ui.h"
#include "shell/menu_commands.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using namespace form_keys;

struct TaxReportNewForm : GstAprilFixture {
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(18, 0))};
    QStringList opened;

    void SetUp() override {
        GstAprilFixture::SetUp();
        gCompanyConn = db;  // the screen's reader clones it
        RegisterGstForms();
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        FormManager::instance().close(QStringLiteral("frmTaxReportNew"));
        SetOpenDocumentHook({});
        gCompanyConn = Db();
    }

    // The tax report menu: 1 sale, 3 purchase.
    static frmTaxReportNew* openFromMenu(int item) {
        const MenuItem* m = FindMenuItem(QStringLiteral("MENU_REPORT_TAX"), item);
        return m ? qobject_cast<frmTaxReportNew*>(FormManager::instance().open(m->command.opening))
                 : nullptr;
    }
    static bool drawn(frmTaxReportNew* f, const QString& heading1) {
        return waitUntil([&] { return !f->running() && f->grid().text(0, 1) == heading1; });
    }
    static QStringList column1(const ReportGrid& g) {
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) out << g.text(r, 1);
        return out;
    }
    // The period typed, Enter on to Show and on it.
    static void showByKeys(frmTaxReportNew* f, const QMap<QString, QString>& typed) {
        into(f->txtFrom);
        ASSERT_TRUE(enterUntil(f->cmdShow, typed)) << focusName().toStdString();
        enterOnButton();
    }
};

TEST_F(TaxReportNewForm, SaleRegistersByKeys) {
    frmTaxReportNew* f = openFromMenu(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "GST Reports");
    EXPECT_EQ(f->kind(), gst::RegisterKind::Sale);
    EXPECT_EQ(f->txtFrom->text(), "30/04/2024");
    EXPECT_EQ(f->txtUpto->text(), "30/04/2024");
    EXPECT_FALSE(f->ChkDateWise->isChecked());
    EXPECT_EQ(f->ChkDateWise->text(), "Date Wise");
    EXPECT_EQ(f->PB1->objectName(), "PB1");
    SHOW_OR_SKIP(*f);
    EXPECT_FALSE(f->txtSR->isVisible());

    // Bill-wise: a row per bill, then the totals.
    showByKeys(f, {{"txtFrom", "01/04/2024"}});
    ASSERT_TRUE(drawn(f, "Billno"));
    EXPECT_EQ(column1(f->grid()).size(), 8);
    EXPECT_EQ(f->grid().text(1, 3), "RAJ TRADERS");
    EXPECT_EQ(f->grid().text(8, 3), "Total");
    EXPECT_EQ(f->grid().text(8, 4), "811275.00");
    EXPECT_EQ(f->L3->text(), " 7 /  7");

    // A mode set later by another window changes nothing; ticked by Space,
    // the same Show lists the days.
    gFormMode = QStringLiteral("Purchase");
    into(f->ChkDateWise);
    press(Qt::Key_Space);
    EXPECT_TRUE(f->ChkDateWise->isChecked());
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(drawn(f, "Date"));
    EXPECT_EQ(f->grid().text(0, 3), "Taxable  0 %");
    EXPECT_EQ(f->grid().text(1, 10), " 1910");
    EXPECT_EQ(f->grid().text(8, 10), " 811275");

    // Alt+O: the shown grid into a workbook, where it was saved, then "Process done".
    inst.prompts.shown.clear();
    altKey(f, Qt::Key_O);
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("B1"), "Date");
    EXPECT_EQ(c.value("E1"), "Taxable  5 %");
    EXPECT_EQ(c.value("B2"), "05-Apr-2024");
    EXPECT_EQ(c.value("D2"), "200");
    EXPECT_EQ(c.value("C9"), "Total:");
    ASSERT_EQ(inst.prompts.shown.size(), 2u);
    EXPECT_EQ(inst.prompts.shown[0].text, SavedTold({opened[0]}).value(0));
    EXPECT_EQ(inst.prompts.shown[1].text, "Process done");
    EXPECT_EQ(inst.prompts.shown[1].title, kAppTitle);

    // The export folder's name taken by a file: the reason, no "Process done".
    ASSERT_TRUE(QDir(ExportFolder()).removeRecursively());
    QFile blocker(ExportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    inst.prompts.told.clear();
    altKey(f, Qt::Key_O);
    QFile::remove(ExportFolder());
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :")) << inst.prompts.told[0].toStdString();

    EXPECT_EQ(LayoutProblems(f), QStringList());
    // Esc in the grid leaves.
    QPointer<frmTaxReportNew> alive(f);
    f->MSGrid->setFocus();
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
}

TEST_F(TaxReportNewForm, PurchaseRegistersAndTheModeInAnyLetterCase) {
    // "SALE", as the monthly report leaves it, is the sale registers.
    FormOpening upper;
    upper.form = QStringLiteral("frmTaxReportNew");
    upper.formMode = QStringLiteral("SALE");
    auto* f = qobject_cast<frmTaxReportNew*>(FormManager::instance().open(upper));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind(), gst::RegisterKind::Sale);
    SHOW_OR_SKIP(*f);
    EXPECT_FALSE(f->txtSR->isVisible());

    // The purchase item brings the same window up in its mode.
    ASSERT_EQ(openFromMenu(3), f);
    EXPECT_EQ(f->kind(), gst::RegisterKind::Purchase);
    ASSERT_TRUE(f->txtSR->isVisible());
    EXPECT_EQ(f->txtSR->text(), "P");
    header("Pur", "Q00001", "Q", april(11), "R02", 55);

    showByKeys(f, {{"txtFrom", "01/04/2024"}, {"txtUpto", "30/04/2024"}, {"txtSR", "p"}});
    ASSERT_TRUE(drawn(f, "Billno"));
    EXPECT_EQ(column1(f->grid()), (QStringList{"P00001", "P00002", "P00003", ""}));
    EXPECT_EQ(f->grid().heading(12), "GSTIN No");
    EXPECT_EQ(f->grid().text(1, 12), "27AAACR1234A1Z1");

    // An empty series box: every series.
    fill(f->txtSR, "");
    showByKeys(f, {});
    ASSERT_TRUE(waitUntil([&] { return !f->running() && f->grid().text(4, 1) == "Q00001"; }));

    // By day, the purchase heads.
    into(f->ChkDateWise);
    press(Qt::Key_Space);
    altKey(f, Qt::Key_S);
    ASSERT_TRUE(drawn(f, "Date"));
    EXPECT_EQ(f->grid().text(0, 4), "Taxable  12 %");
    EXPECT_EQ(column1(f->grid()), (QStringList{"02-Apr-2024", "03-Apr-2024", "08-Apr-2024", ""}));

    // A date the box cannot read runs nothing.
    const QStringList shown = column1(f->grid());
    fill(f->txtUpto, "31/02/2024");
    altKey(f, Qt::Key_S);
    EXPECT_FALSE(f->running());
    EXPECT_EQ(column1(f->grid()), shown);

    EXPECT_EQ(LayoutProblems(f), QStringList());
    QPointer<frmTaxReportNew> alive(f);
    altKey(f, Qt::Key_C);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
}

}  // namespace
