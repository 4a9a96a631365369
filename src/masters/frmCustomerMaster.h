#pragma once
// "Customer Details entry ": customers and prospects by mobile number, and
// the family members of a customer.
#include <QString>
#include <QWidget>

#include "masters/customers.h"
#include "ui/form_manager_ui.h"

class DateBox;
class EntryWatch;
class NumberBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;

class frmCustomerMaster : public QWidget, public ModeForm {
    Q_OBJECT
public:
    explicit frmCustomerMaster(QWidget* parent = nullptr);

    // ModeForm: the kind (customer or prospect) comes from gFormMode.
    bool hasUnsavedEntry() const override;
    void applyMode() override;
    CustomerKind kind() const { return kind_; }

    void RefreshCustomerList();
    void FillLeadSources();
    void FillFamilyGrid();
    // Fills the boxes from the stored row of the mobile; false when none.
    bool ShowCustomer(const QString& mobile);

    QFrame* Picture2 = nullptr;
    QLabel* Label40 = nullptr;
    QWidget* Pt1 = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtCustomerName = nullptr;
    QLineEdit* txtAdd1 = nullptr;
    QLineEdit* txtAdd2 = nullptr;
    QLineEdit* txtAdd3 = nullptr;
    QLineEdit* txtArea = nullptr;
    QLineEdit* txtGSTNo = nullptr;
    QLineEdit* txtCity = nullptr;
    NumberBox* txtCDisc = nullptr;
    NumberBox* txtOpPoint = nullptr;
    // Birth and marriage dates; F4 opens their calendar.
    DateBox* txtDOB = nullptr;
    DateBox* txtDOA = nullptr;
    QPushButton* cmdClearDates = nullptr;
    QComboBox* txtLeadby = nullptr;
    QComboBox* txtRegistationtype = nullptr;
    QGroupBox* FrameProspect = nullptr;
    QRadioButton* OpHot = nullptr;
    QRadioButton* OpWorm = nullptr;
    QRadioButton* OpCold = nullptr;
    QPushButton* Command3 = nullptr;  // &New
    QPushButton* Command1 = nullptr;  // Edit
    QPushButton* Command2 = nullptr;  // Delete
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdfamily = nullptr;
    QPushButton* cmdUpdate = nullptr;  // &Save
    QPushButton* Command4 = nullptr;   // Close
    QLineEdit* txtfilter = nullptr;
    QTreeWidget* LV1 = nullptr;

    QGroupBox* Framefmly = nullptr;
    QLineEdit* txtfmlyName = nullptr;
    DateBox* txtfmlyDOB = nullptr;
    QLineEdit* txtfmlyEmail = nullptr;
    QLineEdit* txtFmlyMobile = nullptr;
    QComboBox* txtfmlyRelation = nullptr;
    QLineEdit* txtFmlyAddress = nullptr;
    QTableWidget* FMLYGRID = nullptr;
    QPushButton* cmdfmlydelete = nullptr;
    QPushButton* Command5 = nullptr;  // family &Save
    QPushButton* Command6 = nullptr;  // family Cancel
    QLabel* txtFmlyId = nullptr;

public slots:
    void Command3_Click();
    void Command1_Click();
    void Command2_Click();
    void cmdExport_Click();
    void cmdfamily_Click();
    void cmdUpdate_Click();
    void txtMobile_LostFocus();
    void FMLYGRID_DblClick(int row);
    void Command5_Click();
    void cmdfmlydelete_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void showEntry(const CustomerEntry& e);
    void setProspectType(const QString& type);
    QString prospectType() const;
    void clearEntryBoxes();
    // Escape: asks before emptying what was typed; closes when nothing was.
    void cancelOrClose();
    // The customer's entry when it holds something typed, else the family
    // member's: one question for both.
    EntryWatch* pendingEntry() const;
    void clearFamilyBoxes();

    CustomerKind kind_ = CustomerKind::Customer;
    // The customer's and the family member's boxes as last emptied, loaded
    // or saved.
    EntryWatch* entry_ = nullptr;
    EntryWatch* family_ = nullptr;
};
