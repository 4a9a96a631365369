// Every registered form opened as the operator opens it, with a company open,
// inside a main window of a 1366x768 screen: no button or box out of sight,
// no caption, heading, box text or list cell cut.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "layout_check.h"
#include "main_window_test_support.h"
#include "masters/account_forms_ui.h"
#include "masters/customer_forms_ui.h"
#include "masters/item_lookup_forms_ui.h"
#include "masters/item_master_forms_ui.h"
#include "masters/item_query_forms_ui.h"
#include "masters/scheme_salesman_forms_ui.h"
#include "shell/company_forms_ui.h"
#include "shell/first_window_ui.h"
#include "shell/frmParameter.h"
#include "shell/frmStartdays.h"
#include "shell/frmUserRight.h"

namespace {

class LayoutWalkTest : public MainWindowTest {
protected:
    // Clocks on the screens show a set moment, so what fits does not depend
    // on when the test runs.
    ScopedClock clock{QDateTime(QDate(2026, 12, 14), QTime(7, 36, 12))};

    // The main window as a maximised window fills the small screen.
    frmmainho* openSmallScreenMain() {
        frmmainho* m = openMain();
        m->setWindowState(Qt::WindowNoState);
        m->setGeometry(QRect(QPoint(0, 0), kSmallScreen));
        QApplication::processEvents();
        return m;
    }

    // Opens each form through the form manager, lists its problems and
    // closes it again. Forms the start-up or a menu shows alone are checked
    // against the screen, the others against the main window's document area.
    // Nothing is typed, so every form closes at once.
    QStringList walk(const QStringList& names) {
        openSmallScreenMain();
        QStringList problems;
        FormManager& forms = FormManager::instance();
        for (const QString& name : names) {
            if (name == QLatin1String("frmmainho")) continue;
            inst->prompts.answers.assign(20, Answer::No);
            QWidget* form = forms.open(name);
            if (!form) {
                problems << name + QStringLiteral(": does not open");
                continue;
            }
            for (const QString& p : LayoutProblems(form))
                problems << name + QStringLiteral(": ") + p;
            forms.close(name);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // A form may have opened others (the login closes the main window).
            if (!forms.find(QStringLiteral("frmmainho"))) openSmallScreenMain();
        }
        return problems;
    }

    static QStringList shellForms() {
        FormManager& forms = FormManager::instance();
        for (const QString& n : forms.registeredForms()) forms.unregisterForm(n);
        RegisterShellForms();
        RegisterCompanyAndUserForms();
        RegisterCashDayForms();
        RegisterUserRightForms();
        RegisterParameterForms();
        QStringList names = forms.registeredForms();
        RegisterAllForms();
        names << QStringLiteral("frmReIndexingSql");
        return names;
    }
};

}  // namespace

TEST_F(LayoutWalkTest, ShellFormsFitTheSmallScreen) {
    const QStringList names = shellForms();
    ASSERT_GE(names.size(), 10);
    const QStringList problems = walk(names);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LayoutWalkTest, EveryOtherRegisteredFormFitsTheSmallScreen) {
    const QStringList shell = shellForms();
    QStringList others;
    for (const QString& n : FormManager::instance().registeredForms())
        if (!shell.contains(n)) others << n;
    ASSERT_FALSE(others.isEmpty());
    const QStringList problems = walk(others);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The check itself: what is cut or out of sight is found, a form laid out by
// its layouts (a list's columns fitted by the list itself) is not blamed.
TEST(LayoutCheck, FindsWhatIsCutOrOutOfSightAndNothingElse) {
    QWidget good;
    good.setObjectName("good");
    auto* v = new QVBoxLayout(&good);
    v->addWidget(new QLabel("Financial year From", &good));
    v->addWidget(new QLineEdit("05/04/2026", &good));
    auto* tree = new QTreeWidget(&good);
    tree->setHeaderLabels({"Installation Directory", "Name"});
    new QTreeWidgetItem(tree, {"A26001", "ARVIND TEXTILES AND GARMENTS"});
    for (int c = 0; c < 2; ++c) tree->resizeColumnToContents(c);
    v->addWidget(tree);
    v->addWidget(new QPushButton("&Create new User ID", &good));
    EXPECT_EQ(LayoutProblems(&good).join('\n').toStdString(), "");

    QWidget bad;
    bad.setObjectName("bad");
    bad.resize(300, 200);
    auto* label = new QLabel("Financial year From", &bad);
    label->setObjectName("lblFrom");
    label->setGeometry(0, 0, 40, 20);
    auto* button = new QPushButton("&Create new User ID", &bad);
    button->setObjectName("cmdCreate");
    button->setGeometry(0, 30, 60, 25);
    auto* away = new QPushButton("Update", &bad);
    away->setObjectName("cmdUpdate");
    away->setGeometry(250, 180, 80, 25);
    auto* grid = new QTreeWidget(&bad);
    grid->setObjectName("MSGrid");
    grid->setHeaderLabels({"Installation Directory", "Name"});
    grid->setColumnWidth(0, 30);
    grid->setGeometry(0, 60, 240, 100);
    new QTreeWidgetItem(grid, {"A26001", "ARVIND"});
    auto* party = new QLineEdit("LOCAL TRADERS", &bad);
    party->setObjectName("txtAcName");
    party->setGeometry(0, 165, 40, 25);
    const QString all = LayoutProblems(&bad).join('\n');
    for (const char* expected : {"lblFrom \"Financial year From\": caption cut",
                                 "cmdCreate \"&Create new User ID\": caption cut",
                                 "cmdUpdate \"Update\": outside the visible form",
                                 "MSGrid: heading \"Installation Directory\" cut",
                                 "MSGrid: cell \"A26001\" under \"Installation Directory\" cut",
                                 "txtAcName: text \"LOCAL TRADERS\" cut"})
        EXPECT_TRUE(all.contains(QLatin1String(expected))) << expected << "\n" << all.toStdString();
}
