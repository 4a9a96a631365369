// The monthly GST report and its month by tax head, opened from the tax
// report menu and driven by keys as staff do.
#include "gst/frmMonthlyVATReport.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QFile>
#include <QMenu>
#include <QPointer>

#include "common/clock.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "gst/frmMonthlyHeadWiseVATReport.h"
#include "gst_april_fixture.h"
#include "layout_check.h"
#include "printing/report_stream.h"
#include "reports/report_chart_ui.h"
#include "reports/report_grid_view_ui.h"
#include "shell/gst_forms_ui.h"
#include "shell/menu_commands.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using namespace form_keys;

// Drives the monthly GST window and its by-head drill-down with key presses against the April
// fixture's data, then compares grid text, chart values, the print file and the exported workbook.
// SetUp points the global connection, folder, financial year and company lines at the fixture, and
// two hooks collect the paths of opened workbooks and viewed prints in lists. A test opens the
// month table through its menu item, waits until the table is built, and only then presses Enter
// on a row to bring up the heads. TearDown closes the windows before it clears the globals they
// were opened with.
struct MonthlyGstForm : GstAprilFixture {
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(18, 0))};
    QStringList opened, viewed;

    void SetUp() override {
        GstAprilFixture::SetUp();
        gCompanyConn = db;
        gAppFolder = inst.folder();
        // The year runs April to March, so grid row 1 is April, row 12 is March and row 13 is the
        // total.
        gFinYearFrom = QDate(2024, 4, 1);
        gFinYearUpto = QDate(2025, 3, 31);
        gCompanyName = QStringLiteral("VAV TEST STORES");
        gCompanyAdd1 = QStringLiteral("MAIN ROAD, PUNE");
        gLeftMargin = 0;
        RegisterGstForms();
        // The path is recorded and nothing is launched; tests read the workbook back from this
        // list.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        SetViewerHook([this](const QString& path) { viewed << path; });
    }
    void TearDown() override {
        // Reset first: a test stopped by a failed ASSERT may leave its observer or write fault in
        // place, and the next test would run into it.
        Db::setStatementObserver(nullptr);
        SetReportWriteFaultAfterLines(-1);
        // The heads window goes first, then the month table that opened it, then the menu.
        for (const char* name : {"frmMonthlyHeadWiseVATReport", "frmMonthlyVATReport", "frmTaxReport"})
            FormManager::instance().close(QLatin1String(name));
        FormManager::instance().unregisterForm(QStringLiteral("frmTaxReport"));
        SetOpenDocumentHook({});
        SetViewerHook(nullptr);
        gCompanyConn = Db();
        gAppFolder.clear();
        gFinYearFrom = gFinYearUpto = QDate();
        gCompanyName.clear();
        gCompanyAdd1.clear();
    }

    // The tax report menu: 2 sale, 4 purchase.
    static frmMonthlyVATReport* openFromMenu(int item) {
        // A missing menu item and a window of another class both end as nullptr, so the caller's
        // ASSERT_TRUE catches either.
        const MenuItem* m = FindMenuItem(QStringLiteral("MENU_REPORT_TAX"), item);
        return m ? qobject_cast<frmMonthlyVATReport*>(FormManager::instance().open(m->command.opening))
                 : nullptr;
    }
    static frmMonthlyHeadWiseVATReport* heads() {
        return qobject_cast<frmMonthlyHeadWiseVATReport*>(
            FormManager::instance().find(QStringLiteral("frmMonthlyHeadWiseVATReport")));
    }
    // A failed run leaves row 1 empty, so an ended run alone is not enough. On a window that
    // already holds a table this can be true at once; a rebuild needs a wait on something that
    // changes.
    static bool built(ReportScreen* f) {
        return waitUntil([&] { return !f->running() && !f->grid().text(1, 1).isEmpty(); });
    }
    // Columns 1 to 3 joined by bars; a row without figures reads "May||".
    static QString row(const ReportScreen& f, int r) {
        const ReportGrid& g = f.grid();
        return g.text(r, 1) + QLatin1Char('|') + g.text(r, 2) + QLatin1Char('|') + g.text(r, 3);
    }
    // Enter on grid row r (1..).
    static void enterOn(ReportScreen* f, int r) {
        into(f->MSGrid);
        // The grid counts its heading as row 0 but the model does not, hence r - 1. Column 1 is
        // used because column 0 is hidden.
        f->MSGrid->setCurrentIndex(f->MSGrid->model()->index(r - 1, 1));
        press(Qt::Key_Return);
    }
    // NULL is written as "-", so a NULL that became 0 shows up as a difference. The fixed order by
    // id lets two calls be compared as text.
    QString lineFigures() {
        QStringList out;
        for (const QVariantList& r : db.rows(QStringLiteral(
                 "SELECT TaxValue, TaxAmt, IGSTAMT, CGSTAMT, SGSTAMT FROM Sld ORDER BY id")))
            for (const QVariant& v : r) out << (v.isNull() ? QStringLiteral("-") : v.toString());
        return out.join(QLatin1Char(' '));
    }
};

}  // namespace

TEST_F(MonthlyGstForm, SalesByKeysFromMonthToHeadsAndBack) {
    // A saved line kept without its own tax stays so: opening a report writes no saved line.
    db.exec(QStringLiteral("UPDATE Sld SET TaxAmt = NULL WHERE Billno = 'S000000005'"));
    // Taken after the UPDATE, so the baseline holds the missing tax as "-".
    const QString saved = lineFigures();
    frmMonthlyVATReport* f = openFromMenu(2);
    ASSERT_TRUE(f);
    // Turns null when the window is deleted, which the raw pointer could not show.
    QPointer<frmMonthlyVATReport> alive(f);
    SHOW_OR_SKIP(*f);
    ASSERT_TRUE(built(f));
    EXPECT_EQ(f->windowTitle(), "MONTHLY GST REPORT (SALE)");
    EXPECT_EQ(f->grid().heading(3), "GST Tax");
    EXPECT_EQ(f->MSGrid->model()->columnCount(), 12);
    EXPECT_TRUE(f->MSGrid->isColumnHidden(0));
    EXPECT_EQ(row(*f, 1), "April|772395.24|38879.76");
    // A month without bills keeps its row with empty figures, while the chart below plots it as 0.
    EXPECT_EQ(row(*f, 2), "May||");
    EXPECT_EQ(row(*f, 13), "Total :|772395.24|38879.76");
    EXPECT_EQ(lineFigures(), saved);
    // The chart: the twelve months' taxable values.
    ASSERT_EQ(f->MSCHART->barSet()->count(), 12);
    EXPECT_DOUBLE_EQ(f->MSCHART->barSet()->at(0), 772395.24);
    EXPECT_DOUBLE_EQ(f->MSCHART->barSet()->at(1), 0);
    EXPECT_EQ(f->MSCHART->categoryAxis()->categories().first(), "April");
    EXPECT_EQ(f->MSCHART->categoryAxis()->categories().last(), "March");
    EXPECT_EQ(f->Popup->actions().size(), 3);
    EXPECT_EQ(f->mnuPrint->text(), "&Print");
    EXPECT_EQ(f->mnuExport->text(), "&Export");
    EXPECT_EQ(f->mnuExit->text(), "E&xit");
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();

    // Enter on April: its heads.
    enterOn(f, 1);
    frmMonthlyHeadWiseVATReport* h = heads();
    ASSERT_TRUE(h);
    QPointer<frmMonthlyHeadWiseVATReport> headsAlive(h);
    SHOW_OR_SKIP(*h);
    ASSERT_TRUE(built(h));
    EXPECT_EQ(h->windowTitle(), "Monthly Head Wise GST Reports");
    // The calendar month, not the grid row: April is row 1 but month 4.
    EXPECT_EQ(h->month(), 4);
    EXPECT_EQ(h->kind(), gst::RegisterKind::Sale);
    EXPECT_EQ(row(*h, 1), "GST 0% Sale|300.00|0.00");
    EXPECT_EQ(row(*h, 2), "GST 5% Sale|768595.24|38429.76");
    // The two heads not checked singly make up the rest: 772395.24 - 300.00 - 768595.24 = 3500.00
    // taxable, and 38879.76 - 38429.76 = 450.00 tax.
    EXPECT_EQ(row(*h, 5), "Total :|772395.24|38879.76");
    // One bar for each head; the total in row 5 is not plotted.
    EXPECT_EQ(h->MSCHART->barSet()->count(), 4);
    EXPECT_TRUE(LayoutProblems(h).isEmpty()) << LayoutProblems(h).join('\n').toStdString();
    // Its print: its own caption, the month nowhere.
    h->mnuPrint->trigger();
    ASSERT_EQ(viewed.size(), 1);
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    const QList<QByteArray> printed = dev.readAll().split('\n');
    ASSERT_EQ(printed.size(), 7 + 4 + 3 + 1);  // heading, four heads, total, the end
    EXPECT_EQ(printed[2].trimmed(), "Monthly Head Wise GST Reports");
    EXPECT_EQ(printed[5].simplified(), "TAX HEAD Taxable Values GST Amt");
    // The seven heading lines are 0 to 6 and the heads start at 7, so index 8 is the second head.
    EXPECT_EQ(printed[8].simplified(), "GST 5% Sale 768595.24 38429.76");
    EXPECT_FALSE(printed.join().contains("April"));
    // Esc closes the heads, then the month table.
    into(h->MSGrid);
    press(Qt::Key_Escape);
    // The old window must be gone before the next Enter, or heads() could return it in place of
    // the new one.
    ASSERT_TRUE(waitUntil([&] { return headsAlive.isNull(); }));

    // The total row: month 0, every head without figures.
    enterOn(f, 13);
    h = heads();
    ASSERT_TRUE(h);
    ASSERT_TRUE(built(h));
    EXPECT_EQ(h->month(), 0);
    EXPECT_EQ(row(*h, 2), "GST 5% Sale||");
    // The head rows stay blank for month 0, but the total row is still written, as 0.00.
    EXPECT_EQ(row(*h, 5), "Total :|0.00|0.00");
    h->close();

    into(f->MSGrid);
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
}

// Takes one window from sale to purchase, then opens a fresh one with "Sale" in mixed case, and
// checks that the heads window gets the kind of the month table it came from.
TEST_F(MonthlyGstForm, TheKindFollowsTheOpenerInAnyLetterCase) {
    frmMonthlyVATReport* f = openFromMenu(2);
    ASSERT_TRUE(f);
    ASSERT_TRUE(built(f));
    ASSERT_EQ(row(*f, 1), "April|772395.24|38879.76");
    // Shown again with the other kind: built again for it.
    db.exec(QStringLiteral("UPDATE Sld SET TaxAmt = NULL WHERE Billno = 'P00003'"));
    const QString saved = lineFigures();
    ASSERT_EQ(openFromMenu(4), f);
    // The sale table is already there, so built() could pass before the rebuild. The heading
    // differs by kind, "GST Tax" for sale and "GST Amt" for purchase, and so marks the new table.
    ASSERT_TRUE(waitUntil([&] { return !f->running() && f->grid().heading(3) == "GST Amt"; }));
    EXPECT_EQ(f->windowTitle(), "MONTHLY GST REPORT (PURCHASE)");
    EXPECT_EQ(row(*f, 1), "April|2750.00|324.00");
    // 2700.00 at 12% gives 324.00 and 50.00 at 0% adds nothing, which makes 2750.00 and 324.00.
    EXPECT_EQ(row(*f, 13), "Total :|2750.00|324.00");
    EXPECT_EQ(lineFigures(), saved);
    enterOn(f, 1);
    frmMonthlyHeadWiseVATReport* h = heads();
    ASSERT_TRUE(h);
    ASSERT_TRUE(built(h));
    EXPECT_EQ(h->kind(), gst::RegisterKind::Purchase);
    EXPECT_EQ(row(*h, 1), "GST 0% Purchase|50.00|0.00");
    EXPECT_EQ(row(*h, 2), "GST 12% Purchase|2700.00|324.00");
    h->close();
    f->close();
    // With the old window still open, the next opening would bring it forward and not start from
    // the given mode.
    ASSERT_TRUE(waitUntil([] { return !FormManager::instance().isOpen("frmMonthlyVATReport"); }));

    FormOpening small;
    small.form = QStringLiteral("frmMonthlyVATReport");
    small.formMode = QStringLiteral("Sale");
    f = qobject_cast<frmMonthlyVATReport*>(FormManager::instance().open(small));
    ASSERT_TRUE(f);
    ASSERT_TRUE(built(f));
    EXPECT_EQ(f->windowTitle(), "MONTHLY GST REPORT (SALE)");
    // Another window's mode later changes nothing of this one's drill-down.
    gFormMode = QStringLiteral("PURCHASE");
    enterOn(f, 1);
    h = heads();
    ASSERT_TRUE(h);
    ASSERT_TRUE(built(h));
    EXPECT_EQ(h->kind(), gst::RegisterKind::Sale);
}

TEST_F(MonthlyGstForm, PrintAndExportFromThePopup) {
    frmMonthlyVATReport* f = openFromMenu(2);
    ASSERT_TRUE(f);
    ASSERT_TRUE(built(f));
    f->mnuPrint->trigger();
    ASSERT_EQ(viewed.size(), 1);
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    // Kept in memory to compare with the file after the failed print.
    const QByteArray text = dev.readAll();
    dev.close();
    // The exact size catches a change in line count or column width that the text check below
    // would miss.
    EXPECT_EQ(text.size(), 1633);
    EXPECT_TRUE(text.contains("MONTHLY GST REPORT (SALE)"));

    // A write that fails: told, nothing shown, the previous print whole.
    SetReportWriteFaultAfterLines(3);
    f->mnuPrint->trigger();
    SetReportWriteFaultAfterLines(-1);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :"));
    EXPECT_EQ(viewed.size(), 1);
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    EXPECT_EQ(dev.readAll(), text);
    // Cleared so that the export's own message is the only one compared.
    inst.prompts.told.clear();

    f->mnuExport->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "Month");
    EXPECT_EQ(c.value("B1"), "Taxable Values");
    EXPECT_EQ(c.value("C1"), "GST Tax");
    // Workbook row 2 is blank, so grid row r lands on row r + 2: April on 3, March on 14, the
    // total on 15. Row 4 is May, without figures.
    for (const char* empty : {"D1", "E1", "F1", "G1", "A2", "B2", "C2", "B4", "C4", "H3"})
        EXPECT_EQ(c.value(empty), "") << empty;
    EXPECT_EQ(c.value("A3"), "April");
    EXPECT_EQ(c.value("B3"), "772395.24");
    EXPECT_EQ(c.value("C3"), "38879.76");
    EXPECT_EQ(c.value("A14"), "March");
    EXPECT_EQ(c.value("A15"), "Total :");
    EXPECT_EQ(c.value("B15"), "772395.24");
    EXPECT_EQ(c.value("A16"), "");
}

TEST_F(MonthlyGstForm, AFailedRecomputeIsToldAndBuildsNoTable) {
    // A bill brought in without its lines' GST split: the recompute writes the
    // split, then its next statement fails.
    db.exec(
        QStringLiteral("UPDATE Sld SET IGSTAMT = NULL, CGSTAMT = NULL, SGSTAMT = NULL WHERE "
                       "Billno = 'S000000002'"));
    const QString before = lineFigures();
    int updates = 0;
    // Set after the test's own UPDATE, so only the recompute's statements are counted. Throwing at
    // the second one means the first has already run and has to be undone.
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("UPDATE")) && ++updates == 2)
            throw DbError(QStringLiteral("forced failure"), QString());
    });
    frmMonthlyVATReport* f = openFromMenu(2);
    ASSERT_TRUE(f);
    // The observer holds references to locals of this test. The recompute runs within the opening,
    // so the message is checked next without a wait.
    Db::setStatementObserver(nullptr);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_EQ(inst.prompts.told[0], "Error :forced failure");
    EXPECT_FALSE(f->running());
    EXPECT_EQ(f->grid().text(1, 1), "");
    // The headings are set even though no rows were built.
    EXPECT_EQ(f->grid().heading(1), "Month");
    EXPECT_EQ(lineFigures(), before);
}

TEST_F(MonthlyGstForm, TheButtonMenuIsDisabledWhileAMonthlyWindowIsOpen) {
    // A bare widget stands for the button menu, since only its enabled state matters here.
    // TearDown unregisters it.
    FormManager::instance().registerForm(QStringLiteral("frmTaxReport"), [] {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    QWidget* menu = FormManager::instance().open(QStringLiteral("frmTaxReport"));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->isEnabled());
    frmMonthlyVATReport* f = openFromMenu(2);
    ASSERT_TRUE(built(f));
    EXPECT_FALSE(menu->isEnabled());
    enterOn(f, 1);
    frmMonthlyHeadWiseVATReport* h = heads();
    ASSERT_TRUE(h);
    ASSERT_TRUE(built(h));
    // Closing the month table leaves its heads window open, so a monthly window still remains.
    f->close();
    // Still disabled while the heads are open.
    EXPECT_FALSE(menu->isEnabled());
    h->close();
    EXPECT_TRUE(menu->isEnabled());
}
