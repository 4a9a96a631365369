#pragma once
// "User ID settings": the users of the current installation.
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class EntryWatch;

class frmUserID : public QWidget {
    Q_OBJECT
public:
    explicit frmUserID(QWidget* parent = nullptr);

    // The user name when the installation has that user, else "".
    QString IsValidUserID(const QString& userId) const;
    void LoadUserList();
    // Loads the user selected in LV1 for editing.
    void ShowSelectedUser();
    void ClearUserFields();

    QTreeWidget* LV1 = nullptr;
    QGroupBox* frameLogin = nullptr;
    QLabel* lblLogInCap = nullptr;
    QLabel* lblUserIDCap = nullptr;
    QLineEdit* txtUserId = nullptr;
    QLabel* lblMasterPassword1Cap = nullptr;
    QLineEdit* txtMasterPassword1 = nullptr;
    QLabel* lblMasterPassword2Cap = nullptr;
    QLineEdit* txtMasterPassword2 = nullptr;
    QLabel* lblQnACap = nullptr;
    QLabel* lblQuestionCap = nullptr;
    QLineEdit* txtQuestion = nullptr;
    QLabel* lblAnswerCap = nullptr;
    QLineEdit* txtAnswer = nullptr;
    QLabel* lblOptionsCap = nullptr;
    QCheckBox* chkDisplay = nullptr;
    QCheckBox* chkSupperUser = nullptr;
    QGroupBox* frameDelete = nullptr;
    QPushButton* cmdDeleteUserID = nullptr;
    QLabel* imgDeleteUserIDCap = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdOK_Click();
    void cmdDeleteUserID_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    // The first user is always a super user: the box shows it and is fixed.
    void showFirstUserRule();
    QString loadedUser_;  // the user ShowSelectedUser loaded for editing
    EntryWatch* typed_ = nullptr;
};
