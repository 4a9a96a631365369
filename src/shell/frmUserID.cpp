/*
 * Lists, adds, edits and deletes the users of one installation, named by gMainConn and gInstDir in
 * each database call. A double click copies a user into the boxes and notes the name in
 * loadedUser_; OK hands the boxes and that name to SaveUser, then reloads the list and empties the
 * boxes. The number of rows in the list decides whether the super user box is free or locked.
 * typed_ tracks unsaved typing, so code that fills the boxes resets it afterwards, and closing
 * asks it first.
 */
#include "shell/frmUserID.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "shell/company_forms_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "shell/users.h"

// The controls must exist before they are connected and watched, and typed_ before LoadUserList,
// because showFirstUserRule uses that pointer. The form deletes itself once closed, so no pointer
// to it may be used after that.
frmUserID::frmUserID(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmUserID"));
    setWindowTitle(kUserFormCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);

    connect(cmdOK, &QPushButton::clicked, this, &frmUserID::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdDeleteUserID, &QPushButton::clicked, this, &frmUserID::cmdDeleteUserID_Click);
    connect(LV1, &QTreeWidget::itemDoubleClicked, this, [this] { ShowSelectedUser(); });
    typed_ = new EntryWatch(this);
    typed_->watchAll(this);

    SetButtonMenuEnabled(false);
    LoadUserList();
}

// Each control gets the form or a group box as parent, so Qt frees it with the form. Object names
// must stay in step with the names SaveUser returns, since cmdOK_Click finds a box by them.
void frmUserID::layoutControls() {
    auto label = [](QWidget* parent, const char* name, const QString& text) {
        auto* l = NamedLabel(parent, text, name);
        l->setWordWrap(true);
        return l;
    };
    auto box = [](QWidget* parent, const char* name, bool secret) {
        auto* b = NamedEdit(parent, name);
        if (secret) b->setEchoMode(QLineEdit::Password);
        return b;
    };
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setHeaderLabels({QStringLiteral("User Name")});
    LV1->setToolTip(QStringLiteral("Dbl Click For Edit"));

    frameLogin = new QGroupBox(QStringLiteral("Login Information"), this);
    frameLogin->setObjectName(QStringLiteral("frameLogin"));
    lblLogInCap =
        label(frameLogin, "lblLogInCap",
              QStringLiteral("Except the User ID, all the values below are Case Sensitive."));
    lblUserIDCap = label(frameLogin, "lblUserIDCap", QStringLiteral("User ID:"));
    txtUserId = box(frameLogin, "txtUserId", false);
    lblMasterPassword1Cap =
        label(frameLogin, "lblMasterPassword1Cap", QStringLiteral("Master Password:"));
    txtMasterPassword1 = box(frameLogin, "txtMasterPassword1", true);
    lblMasterPassword2Cap =
        label(frameLogin, "lblMasterPassword2Cap", QStringLiteral("Confirm Master Password:"));
    txtMasterPassword2 = box(frameLogin, "txtMasterPassword2", true);
    lblQnACap = label(
        frameLogin, "lblQnACap",
        QStringLiteral("In case you forgot your Master Password, type the question you'd like to "
                       "display and your answer."));
    lblQuestionCap = label(frameLogin, "lblQuestionCap", QStringLiteral("Hint Question:"));
    txtQuestion = box(frameLogin, "txtQuestion", false);
    lblAnswerCap = label(frameLogin, "lblAnswerCap", QStringLiteral("Your answer :"));
    txtAnswer = box(frameLogin, "txtAnswer", false);
    lblOptionsCap = label(frameLogin, "lblOptionsCap", QStringLiteral("Options:"));
    chkDisplay = new QCheckBox(QStringLiteral("Display User ID in login ComboList"), frameLogin);
    chkDisplay->setObjectName(QStringLiteral("chkDisplay"));
    chkSupperUser = new QCheckBox(QStringLiteral("User Id Work as Supper User "), frameLogin);
    chkSupperUser->setObjectName(QStringLiteral("chkSupperUser"));

    frameDelete = new QGroupBox(QStringLiteral("Delete User ID"), this);
    frameDelete->setObjectName(QStringLiteral("frameDelete"));
    cmdDeleteUserID = new QPushButton(QStringLiteral("&Delete User ID"), frameDelete);
    cmdDeleteUserID->setObjectName(QStringLiteral("cmdDeleteUserID"));
    imgDeleteUserIDCap =
        label(frameDelete, "imgDeleteUserIDCap",
              QStringLiteral("You may delete this User ID by clicking \"Delete User ID\"."));
    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* g = new QGridLayout(frameLogin);
    g->addWidget(lblLogInCap, 0, 0, 1, 2);
    g->addWidget(lblUserIDCap, 1, 0);
    g->addWidget(txtUserId, 1, 1);
    g->addWidget(lblMasterPassword1Cap, 2, 0);
    g->addWidget(txtMasterPassword1, 2, 1);
    g->addWidget(lblMasterPassword2Cap, 3, 0);
    g->addWidget(txtMasterPassword2, 3, 1);
    g->addWidget(lblQnACap, 4, 0, 1, 2);
    g->addWidget(lblQuestionCap, 5, 0);
    g->addWidget(txtQuestion, 5, 1);
    g->addWidget(lblAnswerCap, 6, 0);
    g->addWidget(txtAnswer, 6, 1);
    g->addWidget(lblOptionsCap, 7, 0);
    g->addWidget(chkDisplay, 7, 1);
    g->addWidget(chkSupperUser, 8, 1);
    auto* d = new QHBoxLayout(frameDelete);
    d->addWidget(imgDeleteUserIDCap, 1);
    d->addWidget(cmdDeleteUserID);

    auto* right = new QVBoxLayout;
    right->addWidget(frameLogin);
    right->addWidget(frameDelete);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    right->addLayout(buttons);
    auto* h = new QHBoxLayout(this);
    h->addWidget(LV1);
    h->addLayout(right, 1);
    // Each call puts its second control straight after its first, so the pairs form one chain and
    // must keep this order.
    setTabOrder(txtUserId, txtMasterPassword1);
    setTabOrder(txtMasterPassword1, txtMasterPassword2);
    setTabOrder(txtMasterPassword2, txtQuestion);
    setTabOrder(txtQuestion, txtAnswer);
    setTabOrder(txtAnswer, chkDisplay);
    setTabOrder(chkDisplay, chkSupperUser);
    setTabOrder(chkSupperUser, cmdOK);
    resize(720, 460);
}

// Returns the name as the found record holds it, not the argument. Nothing is caught here, so an
// AppError from the lookup reaches the caller.
QString frmUserID::IsValidUserID(const QString& userId) const {
    const auto u = FindUser(gMainConn, gInstDir, userId);
    return u ? u->userId : QString();
}

// clear() deletes the old items, so no item pointer survives a reload. The first-user rule comes
// last because it counts the new rows.
void frmUserID::LoadUserList() {
    LV1->clear();
    try {
        for (const QString& name : UsersOfInstallation(gMainConn, gInstDir))
            LV1->addTopLevelItem(new QTreeWidgetItem(QStringList{name}));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    showFirstUserRule();
}

// With 0 rows the box is ticked and locked; with 1 or more it is unlocked and keeps its tick. The
// dirty state is read before ticking, and only a form that was unchanged then is reset, so real
// typing stays recorded.
void frmUserID::showFirstUserRule() {
    const bool first = LV1->topLevelItemCount() == 0;
    // The tick shows a rule, not something typed.
    const bool typed = typed_->dirty();
    if (first) chkSupperUser->setChecked(true);
    chkSupperUser->setEnabled(!first);
    if (!typed) typed_->reset();
}

void frmUserID::ShowSelectedUser() {
    QTreeWidgetItem* item = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !item) return;
    try {
        const auto u = FindUser(gMainConn, gInstDir, item->text(0));
        if (!u) return;
        txtUserId->setText(u->userId);
        // The stored password and hint answer are never shown (only their
        // hashes are kept): empty boxes keep them on saving.
        txtMasterPassword1->clear();
        txtMasterPassword2->clear();
        if (!u->questionNull) txtQuestion->setText(u->question);
        txtAnswer->clear();
        chkSupperUser->setChecked(u->superUser != 0);
        chkDisplay->setChecked(u->display != 0);
        // SaveUser gets this name beside the one in the box, so the two may differ when the user
        // id has been edited.
        loadedUser_ = u->userId;
        typed_->reset();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// The tick is removed before the first-user rule runs, because the rule must have the last word:
// with an empty list it ticks the box again. Clearing loadedUser_ keeps the next OK from passing
// on the user loaded before.
void frmUserID::ClearUserFields() {
    for (QLineEdit* b : {txtUserId, txtMasterPassword1, txtMasterPassword2, txtQuestion, txtAnswer})
        b->clear();
    chkSupperUser->setChecked(false);
    showFirstUserRule();
    loadedUser_.clear();
    typed_->reset();
}

void frmUserID::cmdOK_Click() {
    UserEntry e;
    e.userId = txtUserId->text();
    e.password = txtMasterPassword1->text();
    e.confirmation = txtMasterPassword2->text();
    e.question = txtQuestion->text();
    e.answer = txtAnswer->text();
    // A locked box still reports its tick, so the first user is passed on as a super user.
    e.superUser = chkSupperUser->isChecked();
    e.display = chkDisplay->isChecked();
    try {
        // A returned refusal points to an entry to correct, an AppError to a failed call. Both
        // return before the boxes are cleared, so the entries can be corrected and sent again.
        if (const auto refusal = SaveUser(gMainConn, gInstDir, e, loadedUser_)) {
            prompts().tell(refusal->title, refusal->message);
            // The refusal names the box by its object name; if no line edit has that name, the
            // focus stays where it is.
            if (auto* b = findChild<QLineEdit*>(refusal->control)) {
                b->selectAll();
                b->setFocus();
            }
            return;
        }
    } catch (const AppError& err) {
        TellError(err.text());
        return;
    }
    // Reloading first lets ClearUserFields apply the first-user rule to the new count: when the
    // first user makes it go from 0 to 1, the box ends unticked and free.
    LoadUserList();
    ClearUserFields();
}

// Loading the selected row first makes the question name the selected user, and replaces what was
// typed. With no row selected, the trimmed text of the user id box is used, and an empty one ends
// the call silently.
void frmUserID::cmdDeleteUserID_Click() {
    ShowSelectedUser();
    const QString name = txtUserId->text().trimmed();
    if (name.isEmpty()) return;
    if (prompts().ask(kAppTitle, DeleteUserQuestion(name)) == Answer::Yes) {
        try {
            DeleteUser(gMainConn, gInstDir, name);
        } catch (const AppError& err) {
            TellError(err.text());
            return;
        }
        ClearUserFields();
        // Applies the first-user rule to the shortened list: if the last user was deleted, 0 rows
        // remain and the super user box is ticked and locked again.
        LoadUserList();
    }
}

// Escape goes through close(), and so through the check in closeEvent.
void frmUserID::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// A close that typed_ does not accept returns early, so the button menu, switched off in the
// constructor, is enabled again only when the form really closes.
void frmUserID::closeEvent(QCloseEvent* event) {
    if (!typed_->acceptClose(event)) return;
    QWidget::closeEvent(event);
    SetButtonMenuEnabled(true);
}
