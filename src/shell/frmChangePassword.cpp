#include "shell/frmChangePassword.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "shell/company_forms_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "shell/users.h"

frmChangePassword::frmChangePassword(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(kChangePasswordCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    connect(cmdChange, &QPushButton::clicked, this, &frmChangePassword::cmdChange_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    typed_ = new EntryWatch(this);
    typed_->watchAll(this);
    typed_->ignore(lstUserId);

    SetButtonMenuEnabled(false);
    try {
        // Only this installation's users: the change applies to them alone.
        lstUserId->addItems(UsersOfInstallation(gMainConn, gInstDir));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmChangePassword::layoutControls() {
    auto secret = [](QWidget* parent, const char* name) {
        auto* b = NamedEdit(parent, name);
        b->setEchoMode(QLineEdit::Password);
        return b;
    };
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lstUserId = new QComboBox(Frame1);
    lstUserId->setObjectName(QStringLiteral("lstUserId"));
    txtOldPassWord = secret(Frame1, "txtOldPassWord");
    auto* f1 = new QFormLayout(Frame1);
    f1->addRow(QStringLiteral("User Name"), lstUserId);
    f1->addRow(QStringLiteral("Old PassWord"), txtOldPassWord);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtNewPassword = secret(Frame2, "txtNewPassword");
    txtConfigPassword = secret(Frame2, "txtConfigPassword");
    auto* f2 = new QFormLayout(Frame2);
    f2->addRow(QStringLiteral("New Password"), txtNewPassword);
    f2->addRow(QStringLiteral("Config Password"), txtConfigPassword);

    cmdChange = new QPushButton(QStringLiteral("&Change"), this);
    cmdChange->setObjectName(QStringLiteral("cmdChange"));
    cmdCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdChange);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(Frame2);
    v->addLayout(buttons);
    setTabOrder(lstUserId, txtOldPassWord);
    setTabOrder(txtOldPassWord, txtNewPassword);
    setTabOrder(txtNewPassword, txtConfigPassword);
    setTabOrder(txtConfigPassword, cmdChange);
    resize(6275 / kTwipsPerPixel, 3275 / kTwipsPerPixel);
}

void frmChangePassword::cmdChange_Click() {
    PasswordChange r;
    try {
        r = ChangePassword(gMainConn, gInstDir, lstUserId->currentText(), txtOldPassWord->text(),
                           txtNewPassword->text(), txtConfigPassword->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    prompts().tell(kChangePasswordCaption, PasswordChangeMessage(r));
    if (r == PasswordChange::Changed) {
        // Typed passwords do not stay on the screen.
        for (QLineEdit* b : {txtOldPassWord, txtNewPassword, txtConfigPassword}) b->clear();
        typed_->reset();
        return;
    }
    QWidget* w = findChild<QWidget*>(PasswordChangeControl(r));
    if (auto* b = qobject_cast<QLineEdit*>(w)) b->selectAll();
    if (w) w->setFocus();
}

void frmChangePassword::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmChangePassword::closeEvent(QCloseEvent* event) {
    if (!typed_->acceptClose(event)) return;
    QWidget::closeEvent(event);
    SetButtonMenuEnabled(true);
}
