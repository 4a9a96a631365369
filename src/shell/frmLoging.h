#pragma once
// "Login": the gate between a company's loading and the main window when the
// installation has two or more users.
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
    QLabel* lblForgotMasterPassword = nullptr;
    QPushButton* cmdSubmit = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCreate = nullptr;

public slots:
    void cmdSubmit_Click();
    void cmdExit_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    bool replacedMain_ = false;
};
