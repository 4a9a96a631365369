#pragma once
// "Change Password": a user of the current installation changes a password.
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class EntryWatch;

class frmChangePassword : public QWidget {
    Q_OBJECT
public:
    explicit frmChangePassword(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QComboBox* lstUserId = nullptr;
    QLineEdit* txtOldPassWord = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtNewPassword = nullptr;
    QLineEdit* txtConfigPassword = nullptr;
    QPushButton* cmdChange = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdChange_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    EntryWatch* typed_ = nullptr;
};
