/*
 * Lets a user of the installation log in and then hands over to the main window. loadUsers fills
 * the list and decides whether a first user may be created; cmdSubmit_Click passes the chosen ID
 * and the password to CheckLogin and, on success, applies the result, opens the main window and
 * closes this one. The first showing closes the main window that the login replaces, and
 * closeEvent enables the main window again. AppErrors are shown by the handler that meets them,
 * and the login stays open for another try.
 */
#include "shell/frmLoging.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/clock.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "shell/company_forms_ui.h"
#include "shell/company_load.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"
#include "shell/users.h"

// Closing deletes the window, so it has to be created with new. The controls are built first
// because the style, the connections and loadUsers work on them.
frmLoging::frmLoging(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmLoging"));
    setWindowTitle(QStringLiteral("Login"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    // The common look brings the application folder's Child.bmp as background.
    SetFormStyle(this);

    connect(cmdSubmit, &QPushButton::clicked, this, &frmLoging::cmdSubmit_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmLoging::cmdExit_Click);
    connect(cmdCreate, &QPushButton::clicked, this, &frmLoging::cmdCreate_Click);
    connect(lblForgotMasterPassword, &QPushButton::clicked, this,
            &frmLoging::lblForgotMasterPassword_Click);

    loadUsers();
}

// A failed read leaves none false. An error is therefore not taken for an installation without
// users, and "Create new User ID" stays disabled.
void frmLoging::loadUsers() {
    lstUserId->clear();
    bool none = false;
    try {
        const QStringList users = UsersOfInstallation(gMainConn, gInstDir);
        lstUserId->addItems(users);
        none = users.isEmpty();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    cmdCreate->setEnabled(none);
    if (none)
        cmdCreate->setFocus();
    else
        lstUserId->setFocus();
}

void frmLoging::layoutControls() {
    lblWelcome = NamedLabel(this, QStringLiteral("Welcome to Vav Verovud"), "lblWelcome");
    QFont big = lblWelcome->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblWelcome->setFont(big);
    lblEnter = NamedLabel(
        this, QStringLiteral("Please enter your User ID and your Master Password."), "lblEnter");
    imgLock = NamedLabel(this, QString(), "imgLock");
    imgLock->setPixmap(style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(32, 32));
    lblUserIDCap = NamedLabel(this, QStringLiteral("User ID:"), "lblUserIDCap");
    lstUserId = new QComboBox(this);
    lstUserId->setObjectName(QStringLiteral("lstUserId"));
    lblMasterPasswordCap =
        NamedLabel(this, QStringLiteral("Master Password:"), "lblMasterPasswordCap");
    txtMasterPassword = new QLineEdit(this);
    txtMasterPassword->setObjectName(QStringLiteral("txtMasterPassword"));
    txtMasterPassword->setEchoMode(QLineEdit::Password);
    lblForgotMasterPassword = NamedButton(this, QStringLiteral("Forgot your Master Password?"),
                                          "lblForgotMasterPassword");
    lblForgotMasterPassword->setFlat(true);
    lblForgotMasterPassword->setCursor(Qt::PointingHandCursor);
    cmdSubmit = new QPushButton(QStringLiteral("&Login"), this);
    cmdSubmit->setObjectName(QStringLiteral("cmdSubmit"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdCreate = new QPushButton(QStringLiteral("&Create new User ID"), this);
    cmdCreate->setObjectName(QStringLiteral("cmdCreate"));
    // Off until loadUsers has read the list and found it empty.
    cmdCreate->setEnabled(false);
    lblUserIDCap->setBuddy(lstUserId);
    lblMasterPasswordCap->setBuddy(txtMasterPassword);
    // The filter sees Enter in these two fields before the fields themselves do; eventFilter turns
    // it into the next step of the login.
    lstUserId->installEventFilter(this);
    txtMasterPassword->installEventFilter(this);

    auto* head = new QHBoxLayout;
    head->addWidget(imgLock);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblWelcome);
    texts->addWidget(lblEnter);
    head->addLayout(texts, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(lblUserIDCap, 0, 0);
    grid->addWidget(lstUserId, 0, 1);
    grid->addWidget(lblMasterPasswordCap, 1, 0);
    grid->addWidget(txtMasterPassword, 1, 1);
    grid->addWidget(lblForgotMasterPassword, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCreate);
    buttons->addStretch(1);
    buttons->addWidget(cmdSubmit);
    buttons->addWidget(cmdExit);
    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addLayout(grid);
    v->addLayout(buttons);
    setTabOrder(lstUserId, txtMasterPassword);
    setTabOrder(txtMasterPassword, cmdSubmit);
    setTabOrder(cmdSubmit, cmdExit);
    setTabOrder(cmdExit, lblForgotMasterPassword);
    setTabOrder(lblForgotMasterPassword, cmdCreate);
    // The least height is given in twips and converted to pixels; the layout's own hint wins when
    // it needs more room.
    resize(440, std::max(3120 / kTwipsPerPixel, sizeHint().height()));
}

void frmLoging::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Further show events can follow, for instance after the window was minimised. The flag is set
    // before the closing starts, so the main window is replaced once per login window.
    if (replacedMain_) return;
    replacedMain_ = true;
    // The login stands in for the main window, which comes back after it;
    // closing the main window shows the exit backup, which goes too.
    FormManager& forms = FormManager::instance();
    forms.close(QStringLiteral("frmmainho"));
    forms.close(QStringLiteral("frmAutoBackup"));
}

// Enter goes from the user list to the password and from the password straight to the login.
// Returning true consumes the key, so keyPressEvent does not handle it a second time; other keys
// and widgets take the normal way.
bool frmLoging::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == lstUserId) {
                txtMasterPassword->setFocus();
                return true;
            }
            if (watched == txtMasterPassword) {
                cmdSubmit_Click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmLoging::keyPressEvent(QKeyEvent* event) {
    // Enter on a button presses it.
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// An error or a refusal returns early and leaves the window open.
void frmLoging::cmdSubmit_Click() {
    LoginResult r;
    try {
        r = CheckLogin(gMainConn, gInstDir, lstUserId->currentText(), txtMasterPassword->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // An unknown user and a wrong password get the same title and text; they differ in where the
    // focus goes, to the user list here and to the selected password below.
    if (r.check == LoginCheck::UnknownUser) {
        prompts().tell(kLoginDeniedTitle, kLoginDeniedText, Icon::Critical);
        lstUserId->setFocus();
        return;
    }
    if (r.check == LoginCheck::WrongPassword) {
        prompts().tell(kLoginDeniedTitle, kLoginDeniedText, Icon::Critical);
        txtMasterPassword->selectAll();
        txtMasterPassword->setFocus();
        return;
    }
    // The login is applied before the main window opens, so that window starts with it in force.
    // close() comes last: the deletion it causes is deferred until control is back in the event
    // loop, so the slot can still finish.
    ApplyLogin(r, Now());
    txtMasterPassword->clear();
    OpenNextWindow(NextWindow::MainWindow);
    close();
}

void frmLoging::cmdExit_Click() { EndProgram(); }

void frmLoging::cmdCreate_Click() {
    // Only while nobody can log in; another workstation may have made the
    // first user since the list was read.
    bool none = false;
    try {
        none = !InstallationHasUsers(gMainConn, gInstDir);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!none) {
        // Users exist by now: the fresh list shows them and disables the button, and no form is
        // opened.
        loadUsers();
        return;
    }
    QWidget* users = FormManager::instance().open(QStringLiteral("frmUserID"));
    if (!users) return;
    // Back at the login, the new user is in the list.
    connect(users, &QObject::destroyed, this, [this] {
        loadUsers();
        activateWindow();
    });
}

// Works for the ID currently chosen in the list. The handler shows the advice and changes neither
// the list nor the typed password.
void frmLoging::lblForgotMasterPassword_Click() {
    QString advice;
    try {
        advice = ForgotPasswordAdvice(gMainConn, gInstDir, lstUserId->currentText());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    prompts().tell(kForgotPasswordTitle, advice);
}

void frmLoging::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    SetMainWindowEnabled(true);
}
