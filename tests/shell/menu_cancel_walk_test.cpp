// Every item of the main window's menus opened, and the first thing it asks
// answered Cancel, No or Escape: the screen may go, the task may stop, but
// the main window stays and the program goes on.
#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QTest>

#include "main_window_test_support.h"
#include "scoped_changes.h"
#include "shell/company_forms_ui.h"
#include "shell/first_window_ui.h"
#include "shell/menu_commands.h"
#include "ui/open_document_ui.h"

namespace {

// The visible button that cancels the screen's task, if it has one.
QAbstractButton* cancelButton(QWidget* form) {
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        const QString caption = b->text().remove(QLatin1Char('&')).trimmed();
        if (b->objectName() == QLatin1String("cmdCancel") ||
            caption.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

bool runsSomething(CommandKind k) {
    switch (k) {
        case CommandKind::OpenForm:
        case CommandKind::SaleInvoice:
        case CommandKind::TouchBilling:
        case CommandKind::DownloadUpdate:
            return true;
        default:
            // Change Login replaces the main window by design (its own test);
            // separators, submenus and empty items run nothing.
            return false;
    }
}

}  // namespace

TEST_F(MainWindowTest, EveryMenuItemCancelledLeavesTheMainWindowAndTheProgram) {
    const auto documents = ScopedHook(SetOpenDocumentHook, [](const QString&) { return true; });
    QStringList ended;
    QString current;
    const auto ender = ScopedHook(SetEndProgramHook, [&] { ended << current; });
    // Every screen a menu item opens, as the program registers them.
    RegisterAllForms();
    frmmainho* w = openMain();
    ASSERT_TRUE(w);
    FormManager& forms = FormManager::instance();
    int opened = 0;
    int walked = 0;
    for (const MenuArray& array : MenuArrays()) {
        for (const MenuItem& item : array.items) {
            if (!runsSomething(item.command.kind)) continue;
            current = QStringLiteral("%1(%2)").arg(array.name).arg(item.index);
            SCOPED_TRACE(current.toStdString());
            QAction* a = w->menuItem(array.name, item.index);
            ASSERT_TRUE(a);
            const QStringList before = forms.openForms();
            // Every question is answered No, every input box cancelled.
            inst->prompts.answers.assign(30, Answer::No);
            a->trigger();
            QCoreApplication::processEvents();
            ++walked;
            for (const QString& name : forms.openForms()) {
                if (before.contains(name)) continue;
                QWidget* form = forms.find(name);
                if (!form) continue;
                ++opened;
                if (QAbstractButton* cancel = cancelButton(form)) {
                    cancel->click();
                } else {
                    QWidget* target = form->focusWidget() ? form->focusWidget() : form;
                    QTest::keyClick(target, Qt::Key_Escape);
                }
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            ASSERT_FALSE(main.isNull());
            EXPECT_TRUE(forms.isOpen(QStringLiteral("frmmainho")));
            EXPECT_TRUE(main->isVisible());
            EXPECT_FALSE(forms.isOpen(QStringLiteral("frmAutoBackup")));
            // What the item left open goes before the next one.
            for (const QString& name : forms.openForms())
                if (!before.contains(name)) forms.close(name);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    EXPECT_GT(walked, 0);
    EXPECT_GT(opened, 0);
    EXPECT_TRUE(ended.isEmpty()) << ended.join(QLatin1Char(' ')).toStdString();
}
