#pragma once
#include <optional>
// "Account Entry": the ledger accounts of the company (parties, books,
// income, expense and tax accounts).
#include <QString>
#include <QWidget>

class DateBox;
class EntryWatch;
class NumberBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmAccount : public QWidget {
    Q_OBJECT
public:
    explicit frmAccount(QWidget* parent = nullptr);

    void RefreshAccountList();
    void FillAccountGroupList();
    void ClearAccountBoxes();
    // Loads the selected account of Lv1 into the boxes.
    void LoadSelectedAccount();
    void ExportAccountList();
    const QString& entryMode() const { return mode_; }

    QComboBox* txtGroup = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtAdd1 = nullptr;
    QLineEdit* txtAdd2 = nullptr;
    QLineEdit* txtAdd3 = nullptr;
    QLineEdit* txtPIN = nullptr;
    QLineEdit* txtArea = nullptr;
    QLineEdit* txtPHNo = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtEmail = nullptr;
    DateBox* txtDOb = nullptr;
    DateBox* txtDOA = nullptr;
    QLineEdit* txtVATNo = nullptr;
    QLineEdit* txtCSTNo = nullptr;
    QLineEdit* txtPAnNo = nullptr;
    QLineEdit* txtContactPer = nullptr;
    QComboBox* txtACType = nullptr;
    QLineEdit* txtCode = nullptr;
    QCheckBox* chkBlocked = nullptr;
    QRadioButton* OpCash = nullptr;
    QRadioButton* OpCredit = nullptr;
    QComboBox* txtCategory = nullptr;
    QComboBox* txtRegistationtype = nullptr;
    QComboBox* txtCustType = nullptr;
    NumberBox* txtOpBalDr = nullptr;
    NumberBox* txtOpBalCr = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdHeadList = nullptr;
    QPushButton* CMDEXIT = nullptr;
    QLineEdit* txtFilter = nullptr;
    QLineEdit* Text1 = nullptr;
    QTreeWidget* Lv1 = nullptr;

public slots:
    void cmdNew_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void Command1_Click();
    void CMDEXIT_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void load();
    void txtName_LostFocus();
    void checkName();
    void proposeCode();
    void txtACType_Changed();
    void txtGroup_Click();
    // A key typed while no entry is open starts a new account.
    void startEntryOnKey();
    // A new party's choices: the company's own state and "Local", the first
    // registration type, not blocked, on credit.
    void resetPartyChoices();
    void txtCategory_Picked();
    // Escape: asks before emptying what was typed; closes when nothing was.
    void cancelOrClose();

    QString mode_;
    // The code the name check proposed; a save still carrying it takes the
    // code afresh.
    QString proposedCode_;
    // The code of the account loaded for editing, and its change stamp then.
    QString loadedCode_;
    std::optional<int> loadedStamp_;
    void showStoredAccount(const QString& code);
    // The name as last checked: the check warns once per change of the box,
    // not each time the cursor leaves it.
    QString checkedName_;
    EntryWatch* entry_ = nullptr;
    QList<QWidget*> entryBoxes_;
};
