// The GST report button menu by keys: each button opens its window with its
// mode, "VAT Return" leaves the mode, Esc and "X" unload it.
#include "gst/frmTaxReport.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>

#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "shell/gst_forms_ui.h"
#include "test_env.h"
#include "ui/form_manager_ui.h"

namespace {

using namespace form_keys;

// Checks which window each button of the GST report menu opens and which mode is set at that
// moment, then the three ways of leaving the menu. The fixture registers plain widgets under the
// target names, and an observer on the form manager notes each form with the global mode as it
// stands when the window comes up. TearDown removes the observer, closes the windows and registers
// the real forms again, so that later tests do not get the plain widgets.
const char* const kTaxMenuTargets[] = {"frmTaxReportNew", "frmMonthlyVATReport",
                                       "frmVATfinalReport"};

struct TaxReportMenu : ::testing::Test {
    TestInstallation inst;
    // Read when the fixture is constructed, before a test changes the mode.
    QString savedMode = gFormMode;
    QList<std::pair<QString, QString>> opened;  // form, gFormMode when it came up

    void SetUp() override {
        RegisterGstForms();
        // Stand-ins: what matters is what opens with which mode.
        for (const char* name : kTaxMenuTargets)
            FormManager::instance().registerForm(QLatin1String(name), [] { return new QWidget; });
        FormManager::instance().setObserver([this](const FormOpening& o, QWidget*, bool) {
            opened.push_back({o.form, gFormMode});
        });
    }
    void TearDown() override {
        FormManager& forms = FormManager::instance();
        // Removed before the closing below, because the observer writes to this fixture.
        forms.setObserver({});
        for (const char* name : kTaxMenuTargets) forms.close(QLatin1String(name));
        forms.close(QStringLiteral("frmTaxReport"));
        settle();
        RegisterGstForms();
        gFormMode = savedMode;
    }
};

TEST_F(TaxReportMenu, EachButtonOpensItsWindowWithItsMode) {
    auto* f =
        qobject_cast<frmTaxReport*>(FormManager::instance().open(QStringLiteral("frmTaxReport")));
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(f->windowTitle(), "");
    EXPECT_EQ(f->cmdBack->text(), "E&xit");
    EXPECT_EQ(f->cmdExit->text(), "X");
    EXPECT_EQ(f->s1->frameShape(), QFrame::Box);
    EXPECT_EQ(LayoutProblems(f), QStringList());
    // The buttons centred, "X" at the top right.
    const QRect panel = f->s1->geometry();
    // Two pixels of slack for halves lost in integer division. The panel's centre is expected 13
    // pixels above mid-height: in a window 400 high, at 187.
    EXPECT_LE(std::abs(panel.center().x() - f->width() / 2), 2);
    EXPECT_LE(std::abs(panel.center().y() - (f->height() / 2 - 13)), 2);
    EXPECT_GT(f->cmdExit->x(), panel.right());
    EXPECT_LT(f->cmdExit->y(), panel.top());

    struct Case {
        QPushButton* button;
        const char* form;
        const char* mode;
    };
    gFormMode = QStringLiteral("BEFORE");
    // The order matters: the last button sets no mode, so it is expected to show the "PURCHASE"
    // left by the one before it. Letter case is compared exactly.
    const Case cases[] = {
        {f->Command1, "frmTaxReportNew", "Sale"},
        {f->Command2, "frmTaxReportNew", "Purchase"},
        {f->cmdMonthlyVATReport, "frmMonthlyVATReport", "SALE"},
        {f->cmdMonthlyVATReportPurchase, "frmMonthlyVATReport", "PURCHASE"},
        {f->cmdVATReturn, "frmVATfinalReport", "PURCHASE"},  // the mode as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        opened.clear();
        // The menu is shown again because the window opened in the round before may have taken the
        // focus, and Enter goes to the focused button.
        show(*f);
        c.button->setFocus();
        enterOnButton();
        settle();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].first, c.form);
        EXPECT_EQ(opened[0].second, c.mode);
    }
    // Opened again, a window is brought forward, not loaded again.
    QWidget* monthly = FormManager::instance().find(QStringLiteral("frmMonthlyVATReport"));
    f->cmdMonthlyVATReport->click();
    EXPECT_EQ(FormManager::instance().find(QStringLiteral("frmMonthlyVATReport")), monthly);
    // The loop ended on "PURCHASE", so the click sets the mode even when the window is already
    // open.
    EXPECT_EQ(gFormMode, "SALE");
}

TEST_F(TaxReportMenu, EscapeExitAndXUnloadIt) {
    const std::function<void(frmTaxReport*)> ways[] = {
        [](frmTaxReport* f) {
            f->Command1->setFocus();
            press(Qt::Key_Escape);
        },
        [](frmTaxReport* f) {
            f->cmdBack->setFocus();
            enterOnButton();
        },
        [](frmTaxReport* f) {
            f->cmdExit->setFocus();
            enterOnButton();
        },
    };
    for (const auto& leave : ways) {
        // Opened anew in each round, since the way tried before has deleted the window.
        QPointer<frmTaxReport> f = qobject_cast<frmTaxReport*>(
            FormManager::instance().open(QStringLiteral("frmTaxReport")));
        ASSERT_TRUE(f);
        SHOW_OR_SKIP(*f);
        leave(f);
        EXPECT_TRUE(waitUntil([&] { return f.isNull(); }));
        EXPECT_FALSE(FormManager::instance().isOpen(QStringLiteral("frmTaxReport")));
    }
}

}  // namespace
