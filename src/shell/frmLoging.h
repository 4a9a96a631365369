#pragma once
// "Login": the gate between a company's loading and the main window when the
// installation has two or more users. An installation without any user makes
// its first one from here.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmLoging : public QWidget {
    Q_OBJECT
public:
    explicit frmLoging(QWidget* parent = nullptr);

    QLabel* lblWelcome = nullptr;
    QLabel* lblEnter = nullptr;
    QLabel* imgLock = nullptr;
    QLabel* lblUserIDCap = nullptr;
    QComboBox* lstUserId = nullptr;
    QLabel* lblMasterPasswordCap = nullptr;
    QLineEdit* txtMasterPassword = nullptr;
    // A link-like button, so that the keyboard reaches it.
    QPushButton* lblForgotMasterPassword = nullptr;
    QPushButton* cmdSubmit = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCreate = nullptr;

public slots:
    void cmdSubmit_Click();
    void cmdExit_Click();
    void cmdCreate_Click();
    void lblForgotMasterPassword_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    // Fills the user list; "Create new User ID" works only while it is empty.
    void loadUsers();
    bool replacedMain_ = false;
};
