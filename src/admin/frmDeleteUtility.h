#pragma once
// Delete mode empties groups of company tables; change mode renames an
// item, account or manufacturer code or merges it into another record.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class frmDeleteUtility : public QWidget {
    Q_OBJECT
public:
    explicit frmDeleteUtility(QWidget* parent = nullptr);

    // Fill the name list for the Select box's kind.
    void ITEM_NAME();
    void Customer_NAME();
    void SUPP_NAME();
    void CompanyList();

    QGroupBox* deleteFrame = nullptr;  // "delete"
    QCheckBox* Item = nullptr;
    QCheckBox* Company = nullptr;
    QCheckBox* Group = nullptr;
    QCheckBox* Inventry = nullptr;
    QCheckBox* Account = nullptr;
    QCheckBox* ChkAcHead = nullptr;
    QCheckBox* Supplier = nullptr;
    QCheckBox* Customer = nullptr;
    QPushButton* cmdok = nullptr;
    QPushButton* cmdCancel = nullptr;

    QGroupBox* Change = nullptr;
    QComboBox* txtSelect = nullptr;
    QComboBox* aName = nullptr;
    QListWidget* ListofItem = nullptr;
    QLineEdit* aOldCode = nullptr;
    QLineEdit* aNewCode = nullptr;
    QPushButton* cmdChange = nullptr;
    QPushButton* cmdCanel = nullptr;
    QProgressBar* PBar = nullptr;

public slots:
    void cmdok_Click();
    void cmdChange_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMode();
    void LoadChangeList();
    void fillList(const QString& select);
    void lookUpOldCode();
    void nameTextChanged(const QString& text);
    void takeListEntry();
    void resetChange();
};
