// The proforma register screen, driven by keys.
#include "reports/frmPerformaReport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "common/clock.h"
#include "common/parameters.h"
#include "document_registers_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_stream.h"
#include "reports/report_grid_view_ui.h"
#include "shell/report_forms_ui.h"
#include "ui/document_opener.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

namespace {

// Stands for a proforma screen: records what it is asked to open.
class ProformaScreenStub : public QWidget, public DocumentScreen {
public:
    // The list belongs to the fixture, so the screen must be closed before the fixture goes;
    // TearDown does that.
    explicit ProformaScreenStub(QList<DocumentRequest>* seen) : seen_(seen) {}
    // Appends the request instead of loading a document, so a test can check how many were sent
    // and which form, series and number each one names.
    void openDocument(const DocumentRequest& request) override { *seen_ << request; }

private:
    QList<DocumentRequest>* seen_;
};

// A scratch company with two April sale proformas, one purchase proforma and one sale proforma
// from before the year. The stub screens, the request list and the viewer counter turn each
// outside effect of the register into something a test can compare.
struct ProformaRegisterForm : ::testing::Test, DocumentRegistersData {
    TestInstallation inst;
    // The fixed day is the one the Upto box shows when the form opens, 30/04/2024; without it the
    // expected dates would move with the real calendar.
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    QList<DocumentRequest> requests;
    int viewerShown = 0;

    void SetUp() override {
        OpenScratchCompany(inst);
        gFinYearFrom = QDate(2024, 4, 1);
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gLeftMargin = 0;
        const char* doc = "SR, Billno, Vdate, Acno, Acname, Samt, Discount, TaxAmt, Bamt, InvUser";
        put(gCompanyConn, "PerForma", doc, {"S", "000001", day(2024, 4, 5), "C001", "RAMESH TRADERS", 590, 0, 0, 590, "ANIL"});
        // Carries every amount column: 1000 less 100 discount plus 162 tax gives 1062. The
        // apostrophe in the name is used later by the filter test.
        put(gCompanyConn, "PerForma", doc, {"S", "000002", day(2024, 4, 8), "C002", "D'SOUZA & SONS", 1000, 100, 162, 1062, "ANIL"});
        // Dated before the year start. If the range let it in, the Samt total would read 1600.00
        // instead of 1590.00.
        put(gCompanyConn, "PerForma", doc, {"S", "000003", day(2023, 12, 1), "C001", "RAMESH TRADERS", 10, 0, 0, 10, "ANIL"});
        put(gCompanyConn, "PerForma", doc, {"P", "000001", day(2024, 4, 6), "S001", "KIRAN AGENCIES", 700, 0, 0, 700, "ANIL"});
        const char* line = "Billno, Vdate, ICode, Iname, Qnty, Free, Rate, Total, Disc, Rec_Type";
        // Two lines for bill 000001: 250 and 340 make the bill's 590.
        put(gCompanyConn, "Sld", line, {"000001", day(2024, 4, 5), "ITM01", "SUGAR 1KG", 5, 1, 50, 250, 0, "M"});
        put(gCompanyConn, "Sld", line, {"000001", day(2024, 4, 5), "ITM02", "TEA 250G", 3, 0, 113.333, 340, 0, "M"});
        RegisterReportForms();
        // The lambda keeps a copy of the pointer, which is a string literal, so it stays valid
        // after the loop ends and the screen is made later.
        for (const char* name : {"frmPerformaInv", "frmPerformaPurchase"})
            FormManager::instance().registerForm(QLatin1String(name), [this, name] {
                auto* w = new ProformaScreenStub(&requests);
                w->setObjectName(QLatin1String(name));
                return w;
            });
        // Counts the calls, so a print can be checked without a viewer opening.
        SetViewerHook([this](const QString&) { ++viewerShown; });
    }
    // The forms are closed while the request list and the hooks still exist. The factories and the
    // viewer hook hold a pointer to this fixture, so they are removed here, and the globals are
    // cleared for the next test.
    void TearDown() override {
        for (const char* name : {"frmPerformaReport", "frmPerformaInv", "frmPerformaPurchase"})
            FormManager::instance().close(QLatin1String(name));
        FormManager::instance().unregisterForm(QStringLiteral("frmPerformaInv"));
        FormManager::instance().unregisterForm(QStringLiteral("frmPerformaPurchase"));
        SetViewerHook(nullptr);
        gFinYearFrom = QDate();
        gCompanyName.clear();
    }
    // Opens the register through the form manager, with the report kind choosing sale or purchase.
    // Gives null if the form that comes back is of another class, so callers assert on the result.
    static frmPerformaReport* open(const char* kind) {
        FormOpening o;
        o.form = QStringLiteral("frmPerformaReport");
        o.reportKind = QLatin1String(kind);
        return qobject_cast<frmPerformaReport*>(FormManager::instance().open(o));
    }
    // The bytes of the last print, or an empty array when the file cannot be opened.
    static QByteArray devTxt() {
        QFile dev(DevTxtPath());
        return dev.open(QIODevice::ReadOnly) ? dev.readAll() : QByteArray();
    }
    // Enter on the grid row.
    static void enterOnRow(frmPerformaReport& f, int gridRow) {
        form_keys::into(f.MSGrid);
        // Grid rows count the heading as row 0 while the model begins at the first row below it,
        // so grid row 3 is model row 2.
        f.MSGrid->setCurrentIndex(f.MSGrid->model()->index(gridRow - 1, 2));
        form_keys::press(Qt::Key_Return);
    }
};

// Walks the sale register by keys with item lines switched on, then opens a bill from the grid and
// prints it in two ways.
TEST_F(ProformaRegisterForm, ShowOpenAndPrintByKeys) {
    frmPerformaReport* f = open("SALE");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtFrom->text(), "01/04/2024");
    EXPECT_EQ(f->txtUpto->text(), "30/04/2024");
    QStringList popup;
    for (QAction* a : f->Popup->actions()) popup << a->text();
    EXPECT_EQ(popup, (QStringList{"Export", "Print", "E&xit"}));
    SHOW_OR_SKIP(*f);
    form_keys::into(f->chkItemWise);
    // Space ticks the item-wise box, so the listing also holds item lines, which the Enter check
    // on row 3 needs.
    form_keys::press(Qt::Key_Space);
    // Enter: From, Upto, Show.
    form_keys::into(f->txtFrom);
    form_keys::press(Qt::Key_Return);
    EXPECT_EQ(form_keys::focus(), f->txtUpto);
    form_keys::press(Qt::Key_Return);
    EXPECT_EQ(form_keys::focus(), f->cmdShow);
    form_keys::enterOnButton();
    // The listing goes on after the key press returns, so the grid must not be read before
    // running() turns false.
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    EXPECT_EQ(f->windowTitle(), "Performa Sale Report..");
    EXPECT_EQ(f->grid().rowCount(), 7);
    // The two April bills: 590 + 1000 = 1590.00 and 590 + 1062 = 1652.00.
    EXPECT_EQ(rowsOf(f->grid(), 5, 9).last(), "Total|1590.00|100.00|162.00|1652.00");
    EXPECT_EQ(LayoutProblems(f).join("\n").toStdString(), "");

    enterOnRow(*f, 3);  // a line: nothing
    EXPECT_TRUE(requests.isEmpty());
    enterOnRow(*f, 1);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].form, "frmPerformaInv");
    EXPECT_EQ(requests[0].series, "S");
    EXPECT_EQ(requests[0].number, "000001");

    // The Print button writes what the popup's Print writes.
    f->mnuPrint->trigger();
    const QByteArray popupText = devTxt();
    EXPECT_TRUE(popupText.contains("Performa Sale Report.."));
    // Removing the first print forces the button to write the file itself; otherwise the
    // comparison below could pass on the old one.
    QFile::remove(DevTxtPath());
    form_keys::into(f->MSGrid);
    form_keys::altKey(f, Qt::Key_P);
    EXPECT_EQ(devTxt(), popupText);
    // One viewer for the popup's print and one for Alt+P.
    EXPECT_EQ(viewerShown, 2);
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join("\n").toStdString();
}

// Checks that the report kind picks the title, the rows and the screen opened by Enter, and that
// the filter narrows the list.
TEST_F(ProformaRegisterForm, PurchaseModeAndFilter) {
    frmPerformaReport* f = open("PURCHASE");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // A small k finds KIRAN AGENCIES, so the filter ignores case.
    form_keys::fill(f->txtfilter, QStringLiteral("k"));
    form_keys::altKey(f, Qt::Key_S);
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    EXPECT_EQ(f->windowTitle(), "Performa Purchase Report..");
    EXPECT_EQ(rowsOf(f->grid(), 2, 2), (QStringList{"000001", ""}));
    enterOnRow(*f, 1);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].form, "frmPerformaPurchase");
    EXPECT_EQ(requests[0].series, "P");

    // Opening the register with another kind gives back the same form, now switched to sales,
    // rather than a second one.
    EXPECT_EQ(open("SALE"), f);
    // The quote is part of the text searched for and must not end a string in the query; it has to
    // find D'SOUZA & SONS alone.
    form_keys::fill(f->txtfilter, QStringLiteral("d'"));
    form_keys::altKey(f, Qt::Key_S);
    ASSERT_TRUE(form_keys::waitUntil([&] { return !f->running(); }));
    EXPECT_EQ(rowsOf(f->grid(), 5, 9), (QStringList{"D'SOUZA & SONS|1000.00|100.00|162.00|1062.00",
                                                     "Total|1000.00|100.00|162.00|1062.00"}));
}

}  // namespace
