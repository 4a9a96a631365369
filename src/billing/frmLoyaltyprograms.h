#pragma once
// "Loyalty Programs": the programme master the bill saves earn points under.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmLoyaltyprograms : public QWidget {
    Q_OBJECT
public:
    explicit frmLoyaltyprograms(QWidget* parent = nullptr);

    void LoadLoyaltyPrograms();

    QLineEdit* txtID = nullptr;  // hidden: the programme being changed
    QLineEdit* txtLoyaltyProgram = nullptr;
    QLineEdit* txtLoyaltyOffer = nullptr;
    QLineEdit* txtSaleAmount = nullptr;
    QLineEdit* txtEarnPoints = nullptr;
    QCheckBox* chkIsDefault = nullptr;
    QCheckBox* ChkIsActive = nullptr;
    QTableWidget* MSGRID = nullptr;
    QPushButton* Command1 = nullptr;  // Save / Update
    QPushButton* Command2 = nullptr;  // Edit
    QPushButton* Command3 = nullptr;  // Delete
    QPushButton* Command4 = nullptr;  // Export (no action)
    QPushButton* Command5 = nullptr;  // Exit

public slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    int selectedId() const;
    void newEntry();
};

// The loyalty master and the two loyalty reports, under the names the menus open.
void RegisterLoyaltyForms();
