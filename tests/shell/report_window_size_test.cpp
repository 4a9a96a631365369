// Report windows opened in the main window of a 1366x768 screen: each opens
// at a size that shows every column heading of its grid, and the text
// viewer scrolls to a line wider than the window.
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include "form_keys.h"
#include "main_window_test_support.h"
#include "printing/frmRpt.h"
#include "reports/frmItemWiseStocks.h"
#include "reports/report_grid_view_ui.h"
#include "reports/report_screen_ui.h"
#include "shell/first_window_ui.h"
#include "shell/gst_forms_ui.h"
#include "shell/report_forms_ui.h"

namespace {

using form_keys::waitUntil;

class ReportWindowSize : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        RegisterAllForms();
        ASSERT_TRUE(openMain());
        main->setWindowState(Qt::WindowNoState);
        main->setGeometry(QRect(0, 0, 1366, 768));
        main->show();
        QApplication::processEvents();
    }

    // The report windows of the report and GST menus, by name.
    static QStringList reportWindows() {
        FormManager& forms = FormManager::instance();
        const QStringList all = forms.registeredForms();
        for (const QString& n : all) forms.unregisterForm(n);
        RegisterReportForms();
        RegisterGstForms();
        const QStringList reports = forms.registeredForms();
        RegisterAllForms();
        return reports;
    }

    // The headings of the grid that the window does not show whole.
    static QStringList headingsCut(const QTableView* v) {
        QStringList cut;
        const QHeaderView* h = v->horizontalHeader();
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c)) continue;
            const QString heading = v->model()->headerData(c, Qt::Horizontal).toString();
            if (heading.trimmed().isEmpty()) continue;
            const int at = h->sectionViewportPosition(c);
            if (at < 0 || at + h->sectionSize(c) > v->viewport()->width()) cut << heading;
        }
        return cut;
    }
};

TEST_F(ReportWindowSize, EveryReportWindowShowsItsGridsHeadings) {
    FormManager& forms = FormManager::instance();
    const QSize room = forms.mdiArea()->viewport()->size();
    ASSERT_LE(room.width(), 1366);
    int checked = 0;
    for (const QString& name : reportWindows()) {
        SCOPED_TRACE(name.toStdString());
        auto* screen = qobject_cast<ReportScreen*>(forms.open(name));
        if (!screen) {
            forms.close(name);
            continue;
        }
        QApplication::processEvents();
        auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
        ASSERT_TRUE(sub);
        // Within the area, and no column heading cut.
        EXPECT_LE(sub->width(), room.width());
        EXPECT_LE(sub->height(), room.height());
        if (screen->MSGrid->isVisible())
            EXPECT_EQ(headingsCut(screen->MSGrid), QStringList()) << sub->size().width();
        ++checked;
        ASSERT_TRUE(waitUntil([&] { return !screen->running(); }));
        forms.close(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(checked, 30);
}

// The monthly GST windows and Item Wise Stocks, named, once their grid is
// filled: the item stock's columns come with its rows.
TEST_F(ReportWindowSize, TheMonthlyGstAndItemStockWindowsShowEveryColumn) {
    FormManager& forms = FormManager::instance();
    for (const char* name : {"frmMonthlyVATReport", "frmMonthlyHeadWiseVATReport"}) {
        SCOPED_TRACE(name);
        auto* screen = qobject_cast<ReportScreen*>(forms.open(QString::fromLatin1(name)));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitUntil([&] { return !screen->running(); }));
        QApplication::processEvents();
        EXPECT_GE(screen->MSGrid->horizontalHeader()->count(), 4);
        EXPECT_EQ(headingsCut(screen->MSGrid), QStringList());
        forms.close(QString::fromLatin1(name));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    auto* stocks =
        qobject_cast<frmItemWiseStocks*>(forms.open(QStringLiteral("frmItemWiseStocks")));
    ASSERT_TRUE(stocks);
    bool shown = false;
    QObject::connect(stocks, &ReportScreen::reportShown, [&] { shown = true; });
    stocks->LoadItemWiseStock(QDate(2026, 3, 31), QString(), QStringLiteral("Y"));
    ASSERT_TRUE(waitUntil([&] { return shown; }));
    QApplication::processEvents();
    EXPECT_GE(stocks->MSGrid->horizontalHeader()->count(), 5);
    EXPECT_EQ(headingsCut(stocks->MSGrid), QStringList());
}

// A report line wider than the screen: the viewer keeps it on one line and
// scrolls to its end, widened as far as the area allows.
TEST_F(ReportWindowSize, TheTextViewerScrollsToTheEndOfAWideLine) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("DEV.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray line = QByteArray(150, 'A') + "END\r\n";
    f.write(line + line);
    f.close();
    frmRpt* viewer = ShowTextViewer(f.fileName());
    ASSERT_TRUE(viewer);
    QApplication::processEvents();
    QTextEdit* text = viewer->rtb();
    EXPECT_EQ(text->lineWrapMode(), QTextEdit::NoWrap);
    auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->width(), FormManager::instance().mdiArea()->viewport()->width());
    QScrollBar* across = text->horizontalScrollBar();
    EXPECT_TRUE(across->isVisible());
    ASSERT_GT(across->maximum(), 0);
    // Scrolled to the right end, the line's end shows.
    across->setValue(across->maximum());
    const QRect end = text->cursorRect(text->document()->find(QStringLiteral("END")));
    EXPECT_GE(end.left(), 0);
    EXPECT_LE(end.right(), text->viewport()->width());
}

}  // namespace
