// The final GST summary screen, driven by keys as staff do.
#include "gst/frmVATfinalReport.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <atomic>

#include "common/clock.h"
#include "common/grid_export.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "export_told.h"
#include "form_keys.h"
#include "gst/frmVATfinalReport.h"
#include "gst_april_fixture.h"
#include "layout_check.h"
#include "reports/report_grid_view_ui.h"
#include "shell/gst_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

// Runs the final GST summary screen from typed period to grid, export and close, and checks what
// the recompute before the load does to the saved lines. SetUp strips one sale bill of its tax
// figures, so each run over April has something to recompute. The tests compare the grid by row
// name and the saved lines as text, after a full run, after a statement that is forced to fail,
// and after a cancel between the recompute and the summary. A statement observer provides the last
// two cases.
struct FinalSummaryForm : GstAprilFixture {
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    QStringList opened;

    void SetUp() override {
        GstAprilFixture::SetUp();
        gAppFolder = inst.folder();
        gCompanyConn = db;
        SetOpenDocumentHook([this](const QString& path) {
            opened << path;
            return true;
        });
        // Copied in without its GST, as an import leaves a line.
        db.exec(
            QStringLiteral("UPDATE Sld SET TaxAmt = NULL, IGSTAMT = NULL, CGSTAMT = NULL, "
                           "SGSTAMT = NULL, IGSTRATE = NULL, CGSTRATE = NULL, SGSTRATE = NULL "
                           "WHERE Billno = 'S000000005'"));
    }
    void TearDown() override {
        // Cleared first, since a test's observer refers to locals that no longer exist here.
        Db::setStatementObserver(nullptr);
        SetOpenDocumentHook(nullptr);
        gCompanyConn = Db();
        gAppFolder.clear();
    }

    // TaxValue, TaxAmt, CGSTAMT, SGSTAMT, CGSTRATE of the lines, in one text.
    QString lineFigures(const QString& billno = QString()) {
        // NULL is written as "-", so a tax never worked out differs from a tax of 0.
        QStringList out;
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT TaxValue, TaxAmt, CGSTAMT, SGSTAMT, CGSTRATE FROM Sld "
                                    "WHERE Billno = ? OR ? = '' ORDER BY id"),
                     {billno, billno}))
            for (const QVariant& v : r)
                out << (v.isNull() ? QStringLiteral("-") : PlainNumber(v.toDouble()));
        return out.join(QLatin1Char(' '));
    }
    // Finds the row by its name, so a test need not know how many heads come before it. The match
    // is exact, down to the trailing space in "Final Total ", and "(none)" means the grid has no
    // such row.
    static QString row(const frmVATfinalReport& f, const QString& name) {
        const ReportGrid& g = f.grid();
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.text(r, 1) == name) return g.text(r, 2) + QLatin1Char('|') + g.text(r, 3);
        return QStringLiteral("(none)");
    }
    // The period typed, Enter through to Show; true once the run has ended.
    static bool showByKeys(frmVATfinalReport& f, const QString& from, const QString& upto) {
        using namespace form_keys;
        fill(f.txtFrom, from);
        press(Qt::Key_Return);
        // Each Enter has to move the focus on; otherwise the next keys would go into the wrong
        // box, so the helper gives up with false.
        if (focus() != f.txtUpto) return false;
        type(upto);
        press(Qt::Key_Return);
        if (focus() != f.cmdShow) return false;
        press(Qt::Key_Return);
        return waitUntil([&] { return !f.running(); });
    }
};

}  // namespace

TEST_F(FinalSummaryForm, ShowExportAndCloseByKeys) {
    RegisterGstForms();
    auto* f = qobject_cast<frmVATfinalReport*>(
        FormManager::instance().open(QStringLiteral("frmVATfinalReport")));
    ASSERT_TRUE(f);
    QPointer<frmVATfinalReport> alive(f);
    EXPECT_EQ(f->windowTitle(), "Final GSTR 3B summary");
    EXPECT_EQ(f->lblFrom->text(), "From :");
    EXPECT_EQ(f->lblUpto->text(), "Upto :");
    EXPECT_EQ(f->cmdShow->text(), "&Show");
    EXPECT_EQ(f->Command1->text(), "&Export");
    EXPECT_EQ(f->Command2->text(), "&Close");
    // Both boxes start on the day of the fixed clock.
    EXPECT_EQ(f->txtFrom->text(), "30/04/2024");
    EXPECT_EQ(f->txtUpto->text(), "30/04/2024");
    EXPECT_EQ(f->PB1->objectName(), "PB1");
    EXPECT_EQ(f->MSGrid->model()->columnCount(), 5);
    SHOW_OR_SKIP(*f);

    ASSERT_TRUE(showByKeys(*f, QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")));
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('\n').toStdString();
    EXPECT_EQ(row(*f, "Total Sale"), "772395.24|38879.76");
    // Sales less purchases: 772395.24 - 2750.00 = 769645.24 taxable, and 38879.76 - 324.00 =
    // 38555.76 tax.
    EXPECT_EQ(row(*f, "Final Total "), "769645.24|38555.76");
    EXPECT_TRUE(f->MSGrid->isColumnHidden(0));
    // The imported line got its GST and TaxAmt from the recompute before the
    // load, as a sale bill's save keeps them.
    EXPECT_EQ(lineFigures("S000000005"), "400 20 10 10 2.5");
    EXPECT_TRUE(LayoutProblems(f).isEmpty()) << LayoutProblems(f).join('\n').toStdString();

    // An export folder that cannot be made: told, nothing opened.
    QFile blocker(ExportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    form_keys::altKey(f, Qt::Key_E);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :"));
    EXPECT_TRUE(opened.isEmpty());
    // With the file gone and the messages cleared, the next export can succeed and its message
    // stands alone.
    QFile::remove(blocker.fileName());
    inst.prompts.told.clear();

    form_keys::altKey(f, Qt::Key_E);
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "GST HEAD");
    EXPECT_EQ(c.value("B2"), "Purchase (01/04/2024-30/04/2024)");
    EXPECT_EQ(c.value("A3"), "GST 0% Purchase");
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));

    form_keys::altKey(f, Qt::Key_C);
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(FinalSummaryForm, AFailedRecomputeChangesNothingAndShowsNoGrid) {
    frmVATfinalReport f;
    // The form lives on the stack, so it must not delete itself on close. That also lets the test
    // ask for its visibility after Esc.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(showByKeys(f, QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")));
    // The grid is filled once first, so the later "(none)" shows that the old table was removed
    // and not merely that none was built.
    ASSERT_EQ(row(f, "Total Sale"), "772395.24|38879.76");
    // A purchase and a bill brought in without their split: the purchase's
    // lines are written, then the bill's statement fails.
    db.exec(
        QStringLiteral("UPDATE Sld SET TaxAmt = NULL, IGSTAMT = NULL, CGSTAMT = NULL, "
                       "SGSTAMT = NULL WHERE Billno IN ('P00003', 'S000000002')"));
    // Taken after the figures were removed, so it is the state a failed recompute has to return
    // to.
    const QString before = lineFigures();

    int updates = 0;
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        // The first UPDATE goes through and the second throws, so the comparison below holds only
        // if the first is undone as well.
        if (sql.startsWith(QLatin1String("UPDATE")) && ++updates == 2)
            throw DbError(QStringLiteral("forced failure"), QString());
    });
    // The period from the first run is still in the boxes, so Show is pressed directly.
    form_keys::altKey(&f, Qt::Key_S);
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f.running(); }));
    Db::setStatementObserver(nullptr);
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_EQ(inst.prompts.told[0], "Error :forced failure");
    EXPECT_EQ(lineFigures(), before);
    EXPECT_EQ(row(f, "Total Sale"), "(none)");
    // No row is left with the figures of the earlier run.
    EXPECT_EQ(f.grid().text(1, 2), "");

    // Esc in the grid closes the screen.
    form_keys::into(f.MSGrid);
    form_keys::press(Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FinalSummaryForm, CancelAfterTheRecomputeKeepsItsFiguresAndShowsNoGrid) {
    frmVATfinalReport f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    // Cancel pressed while the summary's first statement is about to run.
    std::atomic<bool> cancelled{false};
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        // The recompute's UPDATE statements pass untouched; only the first statement starting with
        // WITH is held up.
        if (!sql.startsWith(QLatin1String("WITH")) || cancelled) return;
        // Called from another thread, this queues the cancel on the form's own thread. The loop
        // after it holds the statement back until the cancel has run, so the order does not depend
        // on timing.
        QMetaObject::invokeMethod(&f, [&] {
            f.Cancel();
            cancelled = true;
        });
        while (!cancelled) QThread::yieldCurrentThread();
    });
    // The wait inside showByKeys handles events, which lets the queued cancel run.
    ASSERT_TRUE(showByKeys(f, QStringLiteral("01/04/2024"), QStringLiteral("30/04/2024")));
    Db::setStatementObserver(nullptr);
    EXPECT_TRUE(cancelled);
    // A cancel is not reported as an error.
    EXPECT_TRUE(inst.prompts.told.isEmpty());
    EXPECT_EQ(row(f, "Total Sale"), "(none)");
    // The recompute was complete before the summary began, so its figures stay: 400 taxable with
    // 10 and 10 of tax.
    EXPECT_EQ(lineFigures("S000000005"), "400 20 10 10 2.5");
}
