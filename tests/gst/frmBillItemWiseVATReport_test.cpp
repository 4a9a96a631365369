// The lines window of the monthly GST drill-down driven by keys: a month's
// lines of a head, the date range by F2, each line opening in its own
// screen, the text print and the sheet.
#include "gst/frmBillItemWiseVATReport.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "common/clock.h"
#include "common/parameters.h"
#include "form_keys.h"
#include "gst/gst_monthly_ui.h"
#include "gst_april_fixture.h"
#include "layout_check.h"
#include "printing/report_stream.h"
#include "reports/report_grid_view_ui.h"
#include "scoped_changes.h"
#include "shell/gst_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/main_window_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

// A document screen that records what it is asked to show.
class LinesTestScreen : public QWidget, public DocumentScreen {
public:
    explicit LinesTestScreen(QList<DocumentRequest>* asked) : asked_(asked) {}
    void openDocument(const DocumentRequest& request) override { asked_->push_back(request); }

private:
    QList<DocumentRequest>* asked_;
};

const char* const kLinesTestScreens[] = {"frmSaleReturn", "frmPurchase", "frmpurreturn",
                                         "frmMonthlySale"};

struct LinesWindow : GstAprilFixture {
    ScopedClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 0))};
    QDate savedFinYear = gFinYearFrom;
    QList<DocumentRequest> asked;
    QList<std::pair<QString, QString>> saleBills;  // series, number
    QStringList opened;
    int viewerShown = 0;

    void SetUp() override {
        GstAprilFixture::SetUp();
        gAppFolder = inst.folder();
        gCompanyConn = db;
        gFinYearFrom = aprilFrom();
        gCompanyName = QStringLiteral("VAV TEST STORES");
        gCompanyAdd1 = QStringLiteral("MAIN ROAD, PUNE");
        gLeftMargin = 0;
        RegisterGstForms();
        for (const char* name : kLinesTestScreens)
            FormManager::instance().registerForm(QLatin1String(name),
                                                 [this] { return new LinesTestScreen(&asked); });
        SetSaleBillOpener([this](const QString& series, const QString& number) {
            saleBills.push_back({series, number});
            return true;
        });
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        SetViewerHook([this](const QString&) { ++viewerShown; });
    }
    void TearDown() override {
        FormManager& forms = FormManager::instance();
        forms.close(QStringLiteral("frmBillItemWiseVATReport"));
        for (const char* name : kLinesTestScreens) {
            forms.close(QLatin1String(name));
            forms.unregisterForm(QLatin1String(name));
        }
        settle();
        SetSaleBillOpener({});
        SetOpenDocumentHook({});
        SetViewerHook({});
        gFinYearFrom = savedFinYear;
        gCompanyConn = Db();
    }

    frmBillItemWiseVATReport* drill(bool sales, int month, const QString& code) {
        OpenGstMonthLines(nullptr, sales, month, code);
        auto* f = qobject_cast<frmBillItemWiseVATReport*>(
            FormManager::instance().find(QStringLiteral("frmBillItemWiseVATReport")));
        if (f) waitUntil([f] { return !f->running(); });
        return f;
    }
    static QStringList bills(const frmBillItemWiseVATReport* f) {
        QStringList out;
        for (int r = 1; r < f->grid().rowCount(); ++r) out << f->grid().text(r, 1);
        return out;
    }
    // Enter on the grid row (the window active again after a document came up).
    static void enterOnRow(frmBillItemWiseVATReport* f, int gridRow) {
        show(*f);
        f->MSGrid->setFocus();
        f->MSGrid->setCurrentIndex(f->MSGrid->model()->index(gridRow - 1, 1));
        press(Qt::Key_Return);
    }
};

TEST_F(LinesWindow, MonthThenRangeByKeysAndEachLineOpensItsDocument) {
    frmBillItemWiseVATReport* f = drill(true, 4, QStringLiteral("S12%"));
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(f->windowTitle(), "VAT Report");
    EXPECT_FALSE(f->F1->isVisible());
    EXPECT_EQ(f->txtFrom->text(), "06/05/2024");
    EXPECT_EQ(f->txtUpto->text(), "06/05/2024");
    EXPECT_EQ(bills(f), (QStringList{"S000000001", "S000000002", ""}));

    // F2, the range typed, Enter on to Show and on it.
    f->MSGrid->setFocus();
    press(Qt::Key_F2);
    ASSERT_TRUE(f->F1->isVisible());
    EXPECT_EQ(focus(), f->txtFrom);
    type("01/04/2024");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->txtUpto);
    press(Qt::Key_A, Qt::ControlModifier);
    type("30/04/2024");
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f->cmdShow);
    enterOnButton();
    ASSERT_TRUE(waitUntil([&] { return !f->running() && f->grid().rowCount() == 5; }));
    EXPECT_FALSE(f->F1->isVisible());
    EXPECT_EQ(bills(f), (QStringList{"S000000001", "S000000002", "L0000001", ""}));
    EXPECT_EQ(f->grid().text(4, 6), "3100.00");
    EXPECT_EQ(f->grid().text(4, 7), "372.00");
    EXPECT_EQ(f->taxCode(), "S12%");

    // The return in its own screen, the bill through the billing screen's
    // opener, the total row nowhere.
    enterOnRow(f, 3);
    enterOnRow(f, 2);
    enterOnRow(f, 4);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].form, "frmSaleReturn");
    EXPECT_EQ(asked[0].series, "L");
    EXPECT_EQ(asked[0].number, "L0000001");
    EXPECT_EQ(saleBills, (QList<std::pair<QString, QString>>{{"S", "S000000002"}}));

    EXPECT_EQ(LayoutProblems(f), QStringList());
    QPointer<frmBillItemWiseVATReport> alive(f);
    show(*f);
    f->MSGrid->setFocus();
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return alive.isNull(); }));
}

TEST_F(LinesWindow, PurchaseMonthOpensThePurchaseScreenAndRefillsInPlace) {
    frmBillItemWiseVATReport* f = drill(false, 4, QStringLiteral("P12%"));
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(bills(f), (QStringList{"P00002", "P00001", "P00003", ""}));
    enterOnRow(f, 3);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].form, "frmPurchase");
    EXPECT_EQ(asked[0].series, "P");
    EXPECT_EQ(asked[0].number, "P00003");
    EXPECT_TRUE(saleBills.isEmpty());
    // The next drill-down refills the same window.
    EXPECT_EQ(drill(true, 0, QString()), f);
    EXPECT_EQ(bills(f), (QStringList{""}));
    EXPECT_EQ(f->grid().text(1, 6), "0.00");
}

TEST_F(LinesWindow, TheMonthlySaleWindowWaitsWhileItIsOpen) {
    QWidget* monthlySale = FormManager::instance().open(QStringLiteral("frmMonthlySale"));
    ASSERT_TRUE(monthlySale);
    frmBillItemWiseVATReport* f = drill(true, 4, QStringLiteral("S5%"));
    ASSERT_TRUE(f);
    EXPECT_FALSE(monthlySale->isEnabled());
    FormManager::instance().close(QStringLiteral("frmBillItemWiseVATReport"));
    settle();
    EXPECT_TRUE(monthlySale->isEnabled());
}

TEST_F(LinesWindow, TheTextPrintAndAFailedWrite) {
    db.exec(
        QStringLiteral("UPDATE Sld SET Acname = 'GUJARAT BULK BUYERS PRIVATE LTD' "
                       "WHERE Billno = 'S000000003'"));
    frmBillItemWiseVATReport* f = drill(true, 4, QStringLiteral("S5%"));
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    f->mnuPrint->trigger();
    EXPECT_EQ(viewerShown, 1);
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    const QByteArray bytes = dev.readAll();
    dev.close();
    const auto sp = [](int n) { return QString(n, u' '); };
    const QString rule(87, u'=');
    const QStringList lines = QString::fromLatin1(bytes).split("\r\n");
    ASSERT_EQ(lines.size(), 16);  // 15 lines, each ended CR LF
    EXPECT_EQ(lines[0], sp(31) + "VAV TEST STORES" + sp(31));
    EXPECT_EQ(lines[1], sp(31) + "MAIN ROAD, PUNE" + sp(31));
    EXPECT_EQ(lines[2], sp(33) + "VAT Report" + sp(33));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], rule);
    EXPECT_EQ(lines[5], "BillNo" + sp(5) + "Date" + sp(7) + "Customer" + sp(18) + "  Qty" +
                            "       Tax" + "  Tax Values" + "     Tax Amt");
    EXPECT_EQ(lines[6], rule);
    EXPECT_EQ(lines[7], "S000000003 12-Apr-2024GUJARAT BULK BUYERS PRIVA " + sp(2) + "500" + sp(7) +
                            "S5%" + sp(3) + "250000.00" + sp(4) + "12500.00");
    EXPECT_EQ(lines[12], rule);
    EXPECT_EQ(lines[13], sp(22) + "Total :" + sp(19) + sp(5) + sp(10) + sp(3) + "768595.24" +
                             sp(4) + "38429.76");
    EXPECT_EQ(lines[14], rule);
    EXPECT_EQ(lines[15], "");

    // A write that fails: told, the previous DEV.txt whole.
    SetReportWriteFaultAfterLines(3);
    f->mnuPrint->trigger();
    SetReportWriteFaultAfterLines(-1);
    EXPECT_EQ(viewerShown, 1);
    ASSERT_FALSE(inst.prompts.told.isEmpty());
    EXPECT_TRUE(inst.prompts.told.last().startsWith("Error :"));
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    EXPECT_EQ(dev.readAll(), bytes);
}

TEST_F(LinesWindow, TheSheetCopiesColumnsOneToSeven) {
    frmBillItemWiseVATReport* f = drill(true, 4, QStringLiteral("S12%"));
    ASSERT_TRUE(f);
    f->mnuExport->trigger();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "BillNo");
    EXPECT_EQ(c.value("G1"), "Tax Amt");
    EXPECT_FALSE(c.contains("H1"));
    EXPECT_FALSE(c.contains("A2"));
    EXPECT_EQ(c.value("A3"), "S000000001");
    EXPECT_EQ(c.value("F4"), "2000");
    EXPECT_EQ(c.value("C5"), "Total :");
    EXPECT_EQ(c.value("F5"), "3000");
}

}  // namespace
