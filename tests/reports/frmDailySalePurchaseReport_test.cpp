// The daily sale and purchase screen, driven by keys as staff do.
#include "reports/frmDailySalePurchaseReport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>

#include "common/clock.h"
#include "document_registers_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_template.h"
#include "reports/report_grid_view_ui.h"
#include "schema/staging_file.h"
#include "shell/report_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

// Drives the sale and purchase screen against a scratch company filled by fillShop, with the clock
// held at 30 April 2024. A test opens the form through the form manager, picks a view, lets
// showApril type the period and wait for the run, then compares grid rows. Printing is checked in
// the TEMPREP staging table on gTempConn, and exporting through the file paths that the
// open-document hook collects in opened. SetUp must open the company before it is filled and
// register the forms before open() is called.
struct DailySalePurchaseForm : ::testing::Test, DocumentRegistersData {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    QStringList opened;

    void SetUp() override {
        OpenScratchCompany(inst);
        OpenTempConnection();
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        fillShop(gCompanyConn);
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        RegisterReportForms();
    }
    void TearDown() override {
        // The manager outlives the fixture and hands back a form that is already open, so one left
        // over would reach the next test with its old state. The hook captures this and has to go
        // as well.
        FormManager::instance().close(QStringLiteral("frmDailySalePurchaseReport"));
        SetOpenDocumentHook(nullptr);
        gTempConn.close();
        gCompanyName.clear();
    }
    frmDailySalePurchaseReport* open(const QList<FormPreset>& presets = {}) {
        FormOpening o;
        o.form = QStringLiteral("frmDailySalePurchaseReport");
        o.presets = presets;
        return qobject_cast<frmDailySalePurchaseReport*>(FormManager::instance().open(o));
    }
    // April typed by keys, then Alt+S; true once the grid is shown.
    static bool showApril(frmDailySalePurchaseReport& f) {
        using namespace form_keys;
        fill(f.txtFrom, QStringLiteral("01/04/2024"));
        press(Qt::Key_Tab);
        // type() sends its keys to whatever has the focus, so the end date would land in the wrong
        // box if Tab had not reached txtUpto.
        if (focus() != f.txtUpto) return false;
        type(QStringLiteral("30/04/2024"));
        altKey(&f, Qt::Key_S);
        // The grid is filled by a run that may outlast the key press, so its rows may be read
        // after running() turns false, not before.
        return waitUntil([&] { return !f.running(); });
    }
};

TEST_F(DailySalePurchaseForm, EveryViewByKeys) {
    frmDailySalePurchaseReport* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Daily Sale Purchase Report");
    EXPECT_TRUE(f->OpSale->isChecked());
    EXPECT_TRUE(f->OpBillwise->isChecked());
    // The tool tip carries the template file of the chosen view, which lets the test follow a
    // change of view without printing.
    EXPECT_EQ(f->cmdPrint1->toolTip(), "Billwisesale_II.rpt");
    EXPECT_EQ(f->txtSr->maxLength(), 1);
    EXPECT_EQ(f->cmdShow->objectName(), "CMDSHOW1");
    QStringList popup;
    for (QAction* a : f->Popup->actions()) popup << a->objectName() + "=" + a->text();
    EXPECT_EQ(popup, (QStringList{"cmdPrint=&Print", "cmdExport1=&Export", "cmdExit=E&xit"}));
    SHOW_OR_SKIP(*f);
    EXPECT_TRUE(f->Frame3->isVisible());

    // One series, typed into its box.
    form_keys::fill(f->txtSr, QStringLiteral("b"));
    ASSERT_TRUE(showApril(*f));
    // A lower-case b finds the B series. The empty last entry is the closing row, which has no
    // bill number.
    EXPECT_EQ(rowsOf(f->grid(), 2, 2), (QStringList{"B00001", "B00002", ""}));
    form_keys::fill(f->txtSr, QString());
    ASSERT_TRUE(showApril(*f));
    EXPECT_EQ(rowsOf(f->grid(), 9, 9).last(), "4260.00");

    // Users wise: the arrow keys move within the options.
    form_keys::into(f->OpBillwise);
    form_keys::press(Qt::Key_Right);
    form_keys::press(Qt::Key_Right);
    EXPECT_TRUE(f->opuserwise->isChecked());
    EXPECT_EQ(f->cmdPrint1->toolTip(), "UserwiseRep.rpt");
    ASSERT_TRUE(showApril(*f));
    // Two bills each, 1375 + 2885 = 4260.00, the same total that the bill-wise view gave above.
    EXPECT_EQ(rowsOf(f->grid(), 1, 3),
              (QStringList{"ANIL|2|1375", "SUNITA|2|2885", "Total|4|4260.00"}));

    // Purchase hides the sale options.
    form_keys::into(f->OpSale);
    form_keys::press(Qt::Key_Right);
    EXPECT_TRUE(f->OpPurchase->isChecked());
    EXPECT_FALSE(f->Frame3->isVisible());
    EXPECT_EQ(f->cmdPrint1->toolTip(), "DailyPurchaseReport.rpt");
    ASSERT_TRUE(showApril(*f));
    EXPECT_EQ(rowsOf(f->grid(), 1, 1), (QStringList{"P00001", "P00003", ""}));

    form_keys::into(f->OpPurchase);
    form_keys::press(Qt::Key_Right);
    EXPECT_TRUE(f->OpBoth->isChecked());
    ASSERT_TRUE(showApril(*f));
    EXPECT_EQ(f->grid().text(1, 3), "6000.00");
    // Rows count from 0, so rowCount() - 2 is the row just before the last one.
    EXPECT_EQ(f->grid().text(f->grid().rowCount() - 2, 3), "100.00");
    EXPECT_EQ(LayoutProblems(f).join("\n").toStdString(), "");
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join("\n").toStdString();

    // The popup's Exit closes the screen.
    QPointer<frmDailySalePurchaseReport> alive(f);
    f->mnuExit->trigger();
    // Closing deletes the form, so the wait goes through the QPointer; f must not be used from
    // here on.
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(DailySalePurchaseForm, PrintStagesTheBillsAndKeepsTheGrid) {
    frmDailySalePurchaseReport* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(showApril(*f));
    form_keys::altKey(f, Qt::Key_P);
    const QList<StagingRow> rows = ReadStagingRows(gTempConn, QStringLiteral("TEMPREP"), {});
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0]["COL10"], "1121.00");
    EXPECT_EQ(rows[0]["ACCOUNT"], "Date wise Computer Sale");
    EXPECT_EQ(rows[0]["DATEPERIOD"], "( 01/04/2024 To 30/04/2024 )");
    // Print stages its rows from a finished show. Both the grid and the model behind the view must
    // still have their 18 columns afterwards, or a later export would work on a changed grid.
    EXPECT_EQ(f->grid().colCount(), 18);
    EXPECT_EQ(f->MSGrid->model()->columnCount(), 18);
    // The preview is a window of its own, so it is looked for among the top-level widgets. The key
    // press has returned while it is still visible, so it does not block the test.
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) preview = d;
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), "Sale Invoice");
    preview->close();
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join("\n").toStdString();

    // The popup's copy: columns 1 to 7 only; the Users view has three.
    f->mnuExport->trigger();
    ASSERT_EQ(opened.size(), 1);
    QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "SR ");
    EXPECT_EQ(c.value("G1"), "Discount");
    EXPECT_FALSE(c.contains("H1"));
    EXPECT_EQ(c.value("D3"), "9800000001");
    f->opuserwise->setChecked(true);
    ASSERT_TRUE(showApril(*f));
    f->mnuExport->trigger();
    ASSERT_EQ(opened.size(), 2);
    c = cells(opened[1]);
    EXPECT_EQ(c.value("C1"), "Sale Amount");
    EXPECT_DOUBLE_EQ(c.value("C5").toDouble(), 4260);
    // The expected messages are built from both exported paths, so a missing or an extra message
    // fails here.
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));
}

TEST_F(DailySalePurchaseForm, EveryViewHasItsShippedTemplate) {
    // The views are listed by hand: a view added to DailyView is not covered until it is added
    // here. The trace names the file that failed to load.
    for (DailyView v : {DailyView::SaleBills, DailyView::SaleSeries, DailyView::SaleUsers,
                        DailyView::Purchase, DailyView::Both}) {
        SCOPED_TRACE(DailyReportFile(v).toStdString());
        EXPECT_NO_THROW(LoadTemplate(DailyReportFile(v)));
    }
    EXPECT_NO_THROW(LoadTemplate(QStringLiteral("CustBillwiseSale.rpt")));
    EXPECT_NO_THROW(LoadTemplate(QStringLiteral("ITemwiseSale.rpt")));
}

TEST_F(DailySalePurchaseForm, TheDailyPurchaseSheetOpensOnPurchase) {
    FormPreset purchase;
    purchase.kind = FormPreset::Kind::CheckOn;
    purchase.control = QStringLiteral("OpPurchase");
    frmDailySalePurchaseReport* f = open({purchase});
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->OpPurchase->isChecked());
    // isHidden() is asked instead of isVisible() because the form need not be on screen here, and
    // a child of an unshown window is not visible whether it was hidden or not.
    EXPECT_TRUE(f->Frame3->isHidden());
    EXPECT_EQ(f->cmdPrint1->toolTip(), "DailyPurchaseReport.rpt");
    // Open on Sale: switched again, nothing read.
    f->OpSale->setChecked(true);
    int statements = 0;
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    // The second opening returns the same form and applies the preset to it again. The statement
    // count stays at 0, so switching the view by itself reads no data.
    EXPECT_EQ(open({purchase}), f);
    Db::setStatementObserver(nullptr);
    EXPECT_TRUE(f->OpPurchase->isChecked());
    EXPECT_EQ(statements, 0);
}

TEST_F(DailySalePurchaseForm, ARefusedDateRunsNothing) {
    frmDailySalePurchaseReport* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    int statements = 0;
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    form_keys::fill(f->txtFrom, QStringLiteral("31/02/2024"));
    form_keys::altKey(f, Qt::Key_S);
    // The observer refers to a local counter, so it is removed before the test ends. A count of 0
    // shows that 31 February is refused before any statement is run.
    Db::setStatementObserver(nullptr);
    EXPECT_FALSE(f->running());
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(inst.prompts.told, QStringList{"Invalid date in From: type it as dd/mm/yyyy"});
}

}  // namespace
