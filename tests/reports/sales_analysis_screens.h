/*
 * Drives the report screens with their surroundings replaced by recorders. SetUp seeds the shop
 * first, because the global connection is set from its db, then registers the forms and hooks;
 * what a screen asks for ends up in asked, saleBills, opened or viewerShown for the test to read.
 * The purchase form's factory and the hooks capture the fixture, so TearDown has to remove them
 * before it is destroyed.
 */
#pragma once
// The sales analysis screens over the shop fixture: the button menu, the
// billing and purchase screens as recorders, the viewer and the sheet
// program as hooks, today 20/06/2024.
#include <QApplication>
#include <QFile>
#include <QWidget>

#include "common/clock.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "printing/report_stream.h"
#include "reports/report_grid_view_ui.h"
#include "reports/report_screen_ui.h"
#include "sales_analysis_fixture.h"
#include "shell/menu_commands.h"
#include "shell/report_forms_ui.h"
#include "ui/document_opener.h"
#include "ui/form_manager_ui.h"
#include "ui/main_window_ui.h"
#include "ui/open_document_ui.h"

// A document screen that records what it is asked to show.
class AnalysisTestPurchaseScreen : public QWidget, public DocumentScreen {
public:
    explicit AnalysisTestPurchaseScreen(QList<DocumentRequest>* asked) : asked_(asked) {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    void openDocument(const DocumentRequest& request) override { asked_->push_back(request); }

private:
    // Not owned: it points at the fixture's list, which must outlive the widget.
    QList<DocumentRequest>* asked_;
};

// TearDown closes exactly these names, so a test that opens another screen has to add it here or
// the screen stays open for the next test.
inline const char* const kAnalysisScreens[] = {
    "frmBillItemWiseSale", "frmMonthlyItemWise",  "frmItemWiseSale",
    "frmBillWiseSale",     "frmBillWisePurchase", "frmMonthlySale",
    "frmMonthlyPurchase",  "frmPurchase",         "frmMain"};

struct SalesAnalysisScreens : SalesAnalysisFixture {
    ScopedClock clock{QDateTime(QDate(2024, 6, 20), QTime(11, 0))};
    QList<DocumentRequest> asked;
    QList<std::pair<QString, QString>> saleBills;  // series, number
    QStringList opened;
    int viewerShown = 0;

    void SetUp() override {
        SalesAnalysisFixture::SetUp();
        gCompanyConn = db;
        gAppFolder = inst.folder();
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gCompanyAdd1 = QStringLiteral("MG ROAD, PUNE");
        gLeftMargin = 0;
        gReportKind.clear();
        RegisterReportForms();
        FormManager& forms = FormManager::instance();
        forms.registerForm(QStringLiteral("frmPurchase"),
                           [this] { return new AnalysisTestPurchaseScreen(&asked); });
        forms.registerForm(QStringLiteral("frmMain"), [] {
            auto* w = new QWidget;
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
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
        for (const char* name : kAnalysisScreens) forms.close(QLatin1String(name));
        // WA_DeleteOnClose deletes through deleteLater, so a closed form can live on until events
        // are processed. Settling therefore comes before the connection and the other globals are
        // cleared.
        form_keys::settle();
        forms.unregisterForm(QStringLiteral("frmPurchase"));
        forms.unregisterForm(QStringLiteral("frmMain"));
        SetSaleBillOpener({});
        SetOpenDocumentHook({});
        SetViewerHook({});
        gCompanyConn = Db();
        gAppFolder.clear();
        gCompanyName.clear();
        gCompanyAdd1.clear();
        gReportKind.clear();
        SalesAnalysisFixture::TearDown();
    }

    template <class Screen>
    static Screen* find(const char* name) {
        // Gives nullptr for a null pointer and also for a form of another class.
        return qobject_cast<Screen*>(FormManager::instance().find(QLatin1String(name)));
    }
    static bool idle(ReportScreen* f) {
        // The null test comes first, so a screen that was not found gives false and the lambda
        // never dereferences it.
        return f && form_keys::waitUntil([f] { return !f->running(); });
    }
    // Enter on grid row r (1..) as staff do.
    static void enterOn(ReportScreen* f, int r) {
        form_keys::into(f->MSGrid);
        // Grid rows count the heading as row 0 and the model does not, so row 1 is model row 0.
        // The current cell has to be set before Return is pressed.
        f->MSGrid->setCurrentIndex(f->MSGrid->model()->index(r - 1, 1));
        form_keys::press(Qt::Key_Return);
    }
    static QStringList devLines() {
        QFile dev(DevTxtPath());
        if (!dev.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        // Cuts one character when the line ends in a carriage return, otherwise none. Text ending
        // in a newline yields a last empty entry: "a\r\nb\r\n" gives a, b and an empty string.
        for (const QByteArray& l : dev.readAll().split('\n'))
            out << QString::fromLatin1(l).chopped(l.endsWith('\r'));
        return out;
    }
};
