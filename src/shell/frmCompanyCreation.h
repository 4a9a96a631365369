#pragma once
// The company form: creates a company (row, folder, database) and edits one.
#include <QWidget>

#include "shell/company_master.h"

class DateBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class EntryWatch;

class frmCompanyCreation : public QWidget {
    Q_OBJECT
public:
    explicit frmCompanyCreation(QWidget* parent = nullptr);

    // Puts a company's ID into txtCompanyID, which reads that row.
    void setCompanyId(const QString& id);
    // Reads the MComp row of txtCompanyID into the boxes (mode "EDIT").
    void ReadCompanyinfo();
    // Writes the boxes as a company; false when nothing was written.
    bool Company_Write();
    // Proposes the installation code and database name from the company name.
    void CODEGEN();
    void ClearCompanyFields();

    QString mode() const { return mode_; }
    // The record the boxes hold.
    CompanyRecord record() const;

    QGroupBox* Frame1 = nullptr;  // "Company Information "
    QGroupBox* Frame2 = nullptr;  // the coupon service identities
    QLineEdit* acompany = nullptr;
    QLineEdit* aadd1 = nullptr;
    QLineEdit* aadd2 = nullptr;
    QLineEdit* acity = nullptr;
    QLineEdit* acountry = nullptr;
    QLineEdit* aphno = nullptr;
    QLineEdit* aphno2 = nullptr;
    QLineEdit* amno = nullptr;
    QLineEdit* afax = nullptr;
    QLineEdit* aEmail = nullptr;
    QLineEdit* avat = nullptr;
    QLineEdit* acst = nullptr;
    QLineEdit* atin = nullptr;
    QLineEdit* aDlNo = nullptr;
    QLineEdit* RegName = nullptr;
    DateBox* FromDate = nullptr;
    DateBox* UpToDate = nullptr;
    QComboBox* txtDateFormat = nullptr;
    QComboBox* txtOrg = nullptr;
    QLineEdit* txtSTOREID = nullptr;
    QLineEdit* txtDeviceID = nullptr;
    QLineEdit* txtBranchID = nullptr;
    QLineEdit* txtDir = nullptr;
    QLineEdit* txtDatabaseName = nullptr;
    QLabel* txtCompanyID = nullptr;   // not shown
    QPushButton* Command3 = nullptr;  // "&New"
    QPushButton* Command2 = nullptr;  // "Save"
    QPushButton* cmdCancel = nullptr;

public slots:
    void Command3_Click();
    void Command2_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void resetYear();
    void acompany_LostFocus();
    void aEmail_LostFocus();

    EntryWatch* typed_ = nullptr;
    QString mode_ = QStringLiteral("NEW");
    QString proposal_;      // the code CODEGEN put into txtDir
    bool movedOn_ = false;  // the start-up road went on to the company
};
