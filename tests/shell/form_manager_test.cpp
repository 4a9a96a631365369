/*
 * Drives the form manager through the main window's menus and directly, checking which forms get
 * opened, reused, closed and handed documents. Stub forms are registered under real form names, so
 * a menu command builds a stub, which records the mode or documents it receives. The manager is a
 * single shared instance and the modes and flags are globals, so registrations and flags set here
 * have to be undone before the next test. Deletion of closed forms is deferred, so the tests flush
 * those events before checking what is left.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "main_window_test_support.h"
#include "shell/first_window_ui.h"
#include "shell/frmMain.h"
#include "shell/main_window_load.h"

namespace {

// A report form with two modes, as the daily sale return register is.
class ModeReport : public QWidget, public ModeForm {
public:
    // The object names matter: presets find the controls by them. The list starts at index 0, so a
    // preset of 1 or 2 shows up as a change. The mode is read here once, and applyMode is needed
    // only when the form is already open.
    ModeReport() {
        auto* layout = new QVBoxLayout(this);
        auto* option = new QRadioButton("Purchase", this);
        option->setObjectName("OpPurchase");
        auto* list = new QComboBox(this);
        list->setObjectName("txtCategory");
        list->addItems({"Product wise", "Category wise", "Company wise"});
        auto* frame = new QGroupBox(this);
        frame->setObjectName("Frame1(0)");
        layout->addWidget(option);
        layout->addWidget(list);
        layout->addWidget(frame);
        ++loads;
        mode = gFormMode;
    }
    // While this returns true, a menu command must leave the form's mode alone.
    bool hasUnsavedEntry() const override { return unsaved; }
    void applyMode() override {
        ++applied;
        mode = gFormMode;
    }
    // Static, so it counts constructions across instances and outlives each form; SetUp sets it
    // back to 0.
    static inline int loads = 0;
    QString mode;
    int applied = 0;
    bool unsaved = false;
};

// A document screen: records what it is asked to open.
class DocScreen : public QWidget, public DocumentScreen {
public:
    DocScreen() { ++loads; }
    // Keeps requests in arrival order, so a lost, repeated or swapped one fails the list
    // comparison.
    void openDocument(const DocumentRequest& r) override { got << r; }
    static inline int loads = 0;
    QList<DocumentRequest> got;
};

}  // namespace

class FormManagerTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ModeReport::loads = 0;
        FormManager::instance().registerForm("frmDailySalesReturn", [] { return new ModeReport; });
        FormManager::instance().registerForm("frmGroupCateegorywiseSaleCompany",
                                             [] { return new ModeReport; });
    }
    // The manager outlives the fixture, so stubs left registered would still be built for these
    // names in later tests.
    void TearDown() override {
        FormManager::instance().unregisterForm("frmDailySalesReturn");
        FormManager::instance().unregisterForm("frmGroupCateegorywiseSaleCompany");
        MainWindowTest::TearDown();
    }
    // Null when the form is not open or is something other than the stub, such as a placeholder.
    ModeReport* report() {
        return dynamic_cast<ModeReport*>(FormManager::instance().find("frmDailySalesReturn"));
    }
};

TEST_F(FormManagerTest, AnOpenFormIsReusedAndTakesTheNewMode) {
    frmmainho* w = openMain();
    w->menuItem("MENU_REPORT_SALE", 19)->trigger();
    ModeReport* first = report();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mode, "BILL");
    // Inside the main window.
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);

    w->menuItem("MENU_REPORT_SALE", 20)->trigger();
    // The same pointer and a load count still at 1 show that the mode changed through applyMode,
    // not by building a second form.
    EXPECT_EQ(report(), first);
    EXPECT_EQ(ModeReport::loads, 1);
    EXPECT_EQ(first->mode, "ITEM");
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].created);
    EXPECT_FALSE(opened[1].created);

    // A typed entry keeps the form as it is; it only comes to the front.
    first->unsaved = true;
    // Item 19 asks for BILL, as in the first step, but the form stays at ITEM and the applied
    // count stays at 1 from the earlier switch.
    w->menuItem("MENU_REPORT_SALE", 19)->trigger();
    EXPECT_EQ(first->mode, "ITEM");
    EXPECT_EQ(first->applied, 1);
    EXPECT_EQ(w->mdiArea()->activeSubWindow(), first->parentWidget());
}

TEST_F(FormManagerTest, PresetsReachTheNamedControls) {
    frmmainho* w = openMain();
    w->menuItem("BIREPORT", 1)->trigger();
    auto* form =
        dynamic_cast<ModeReport*>(FormManager::instance().find("frmGroupCateegorywiseSaleCompany"));
    ASSERT_TRUE(form);
    // Index 2 is "Company wise". The next command picks index 1, "Category wise", on the same open
    // form, so presets also act on reuse.
    EXPECT_EQ(form->findChild<QComboBox*>("txtCategory")->currentIndex(), 2);
    w->menuItem("BIREPORT", 0)->trigger();
    EXPECT_EQ(form->findChild<QComboBox*>("txtCategory")->currentIndex(), 1);
    FormManager::instance().close("frmGroupCateegorywiseSaleCompany");

    // The trial balances on a form standing in for frmgrouptrial.
    FormManager::instance().registerForm("frmgrouptrial", [] { return new ModeReport; });
    // The stub sets no title and disables nothing itself, so both effects checked below come from
    // the menu command.
    w->menuItem("ACCOUNT_MENU", 12)->trigger();
    QWidget* trial = FormManager::instance().find("frmgrouptrial");
    ASSERT_TRUE(trial);
    EXPECT_EQ(trial->windowTitle(), "Group Trial Balance . . .");
    EXPECT_FALSE(trial->findChild<QGroupBox*>("Frame1(0)")->isEnabled());
    EXPECT_EQ(gFormMode, "GROUPTRIAL");
    FormManager::instance().unregisterForm("frmgrouptrial");
}

TEST_F(FormManagerTest, PlaceholdersAndUnloading) {
    frmmainho* w = openMain();
    // No form is registered under this name, so a placeholder titled with the name opens, and a
    // second call returns the same one.
    QWidget* p = FormManager::instance().open("frmNotYetBuilt");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), "frmNotYetBuilt");
    EXPECT_EQ(FormManager::instance().open("frmNotYetBuilt"), p);
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);

    // A closed form counts as unloaded at once; the next opening loads it anew.
    FormManager::instance().close("frmNotYetBuilt");
    EXPECT_FALSE(FormManager::instance().isOpen("frmNotYetBuilt"));
    opened.clear();
    FormManager::instance().open("frmNotYetBuilt");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].created);
    // The first form's deletion runs only now, after its successor opened under the same name; it
    // must not remove the successor's entry or frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FormManager::instance().isOpen("frmNotYetBuilt"));
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);

    // A form that closes itself takes its frame in the window with it.
    FormManager::instance().find("frmNotYetBuilt")->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    // A second flush, because the events just processed can post further deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(FormManager::instance().isOpen("frmNotYetBuilt"));
}

TEST_F(FormManagerTest, ButtonMenuIsReachableAndOpensItsOwnForms) {
    const QString insert = "INSERT INTO SMS (INSTDIR, SMSSALE, TEMPSMSSALE) VALUES (?, ?, ?)";
    gMainConn.exec(insert, {"A24001", "Sale text", "T1"});
    gSmsSaleTemplateId = "before";
    frmmainho* w = openMain();
    // Set again after the main window opens, so the check below covers only what loading the
    // button menu does.
    gSmsSaleTemplateId = "before";
    // Any nonzero value would do; it shows that the load really writes 0.
    gMaintFlag = 7;
    w->menuItem("mnuButtonMenu", 0)->trigger();
    auto* menu = qobject_cast<frmMain*>(FormManager::instance().find("frmMain"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->windowTitle(), "Vav-Retail " + ProgramVersion());
    // Its load reads the texts, not the template ids, and hides "View Logs".
    EXPECT_EQ(gSmsSale, "Sale text");
    EXPECT_EQ(gSmsSaleTemplateId, "before");
    EXPECT_EQ(gMaintFlag, 0);
    EXPECT_FALSE(menu->button("cmdViewLog")->isVisibleTo(menu));
    EXPECT_EQ(menu->button("cmdSaleEntry")->text(), "Sale Entry");
    EXPECT_EQ(menu->button("cmdExit")->text(), "X");

    // The five forms nothing else opens.
    struct Case {
        const char* button;
        const char* form;
        // Null means the button must leave the global mode untouched.
        const char* mode;
    };
    const Case cases[] = {{"Command8", "frmTuch", nullptr},
                          {"cmdPrintBills", "frmMultiBillPrinting", nullptr},
                          {"cmdLeger", "frmLedger1", nullptr},
                          {"cmdTaxReport", "frmTaxReport", nullptr},
                          {"cmdDatabaseRepair", "FrmCompactAndRepairDatabase", nullptr},
                          {"Command9", "frmDeleteUtility", "Item"},
                          {"cmdGroupTrialBalance", "frmgrouptrial", "GROUPTRIAL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        opened.clear();
        // A marker no button sets: "Command9" must replace it with "Item", while "Command8" must
        // leave it in place.
        gFormMode = "(unset)";
        menu->button(c.button)->click();
        ASSERT_EQ(openedForms(), QStringList{c.form});
        EXPECT_EQ(opened[0].formMode, c.mode ? c.mode : "(unset)");
        FormManager::instance().close(c.form);
    }
    // Touch billing goes through the cash day too.
    gDayEndFlag = 1;
    // The same button opened frmTuch in the loop above; with the flag at 1 only frmStartdays
    // opens.
    opened.clear();
    menu->button("Command8")->click();
    EXPECT_EQ(openedForms(), QStringList{"frmStartdays"});
    gDayEndFlag = 0;

    // Frames change places.
    EXPECT_FALSE(menu->frame("Frame1")->isHidden());
    menu->button("cmdAccount")->click();
    // isHidden reads the frame's own state, so the result does not depend on its parents being
    // shown.
    EXPECT_TRUE(menu->frame("Frame1")->isHidden());
    EXPECT_FALSE(menu->frame("Frame2")->isHidden());
    menu->button("cmdBack")->click();
    menu->button("cmdReport")->click();
    EXPECT_FALSE(menu->frame("Frame3")->isHidden());
    menu->button("Command2")->click();
    EXPECT_FALSE(menu->frame("Frame1")->isHidden());
    EXPECT_TRUE(menu->frame("Frame3")->isHidden());

    // "X" closes the button menu alone: no exit backup, the main window stays.
    opened.clear();
    menu->button("cmdExit")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FormManager::instance().isOpen("frmMain"));
    EXPECT_TRUE(FormManager::instance().isOpen("frmmainho"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FormManagerTest, DocumentsReachTheirScreensOpenOrNot) {
    openMain();
    FormManager& forms = FormManager::instance();
    forms.registerForm("frmDocScreen", [] { return new DocScreen; });
    DocScreen::loads = 0;
    const DocumentRequest first{"frmDocScreen", "Sale2", "S", "S00000007", "frmViewer"};
    // The screen is not open yet, so this call both loads it and delivers the request, exactly
    // once.
    EXPECT_TRUE(forms.openDocument(first));
    auto* screen = dynamic_cast<DocScreen*>(forms.find("frmDocScreen"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->got, QList<DocumentRequest>{first});

    // An open screen takes the next one itself; it is not loaded again.
    const DocumentRequest second{"frmDocScreen", "Sale2", "S", "S00000008", "frmViewer"};
    EXPECT_TRUE(forms.openDocument(second));
    EXPECT_EQ(forms.find("frmDocScreen"), screen);
    EXPECT_EQ(DocScreen::loads, 1);
    EXPECT_EQ(screen->got, (QList<DocumentRequest>{first, second}));

    // A screen not built yet records it; a form that opens no documents says so.
    const DocumentRequest later{"frmNotYetBuilt", "SORD", "O", "O0001", "frmViewer"};
    EXPECT_TRUE(forms.openDocument(later));
    auto* placeholder = dynamic_cast<PlaceholderForm*>(forms.find("frmNotYetBuilt"));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->received(), QList<DocumentRequest>{later});
    // The report stub is not a DocumentScreen, so the request is refused with false.
    EXPECT_FALSE(forms.openDocument({"frmDailySalesReturn", "X", "", "1", ""}));
    // TearDown removes only the two report names, so this one is removed here.
    forms.unregisterForm("frmDocScreen");
}
