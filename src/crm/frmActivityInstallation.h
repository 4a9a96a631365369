#pragma once
// "Activity Installation": the credit bills of a period; for a bill without
// instalments the create panel splits its credit into monthly reminders, for
// a bill with them the instalment panel lists and deletes the series.
#include <QWidget>

class DateBox;
class NumberBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportGridView;

class frmActivityInstallation : public QWidget {
    Q_OBJECT
public:
    explicit frmActivityInstallation(QWidget* parent = nullptr);

    // Top bar.
    QFrame* Frame2 = nullptr;
    QLineEdit* txtFilter = nullptr;
    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* CMDSHOW1 = nullptr;
    QPushButton* Command1 = nullptr;  // "Create Installment"
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdPrint1 = nullptr;
    QPushButton* cmdClose = nullptr;
    ReportGridView* MSGrid = nullptr;

    // Create panel.
    QFrame* Frame3 = nullptr;
    QFrame* Picture1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtBillno = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtEmail = nullptr;
    NumberBox* txtTotalAmount = nullptr;
    NumberBox* txtNoInstalment = nullptr;
    NumberBox* txtInstalmentamt = nullptr;
    DateBox* txtActivityDate = nullptr;
    QLineEdit* txtContactPerson = nullptr;
    QLineEdit* txtActivityindetails = nullptr;
    QComboBox* txtAssignTo = nullptr;
    QPushButton* cmdCreate = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Instalment panel.
    QFrame* Frame4 = nullptr;
    QFrame* Picture2 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* txtBillno1 = nullptr;
    ReportGridView* MSGRIDINST = nullptr;
    QPushButton* Command4 = nullptr;  // "Delete records"
    QPushButton* Command2 = nullptr;  // Export
    QPushButton* Command3 = nullptr;  // Close

public slots:
    void LoadCreditBills();
    void LoadInstalments();
    void Command1_Click();
    void cmdCreate_Click();
    void Command4_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadHandlerList();
    void showAmount();
    void placePanels();
    void exportGrid(const ReportGridView* grid, const QString& name);
};
