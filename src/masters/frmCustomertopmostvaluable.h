#pragma once
// "Top most valuable Customers": customers ranked by the value of their sale
// bills in a year or a month.
#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

class frmCustomertopmostvaluable : public QWidget {
    Q_OBJECT
public:
    explicit frmCustomertopmostvaluable(QWidget* parent = nullptr);

    void LoadTopCustomers();

    QRadioButton* OpYearly = nullptr;
    QRadioButton* OpMonthly = nullptr;
    QComboBox* txtYear = nullptr;
    QLabel* lblMonth = nullptr;
    QComboBox* txtMonth = nullptr;
    QPushButton* cmdFilter = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command1 = nullptr;  // Close
    QProgressBar* PB1 = nullptr;
    QTableWidget* MSGrid = nullptr;

public slots:
    void cmdExport_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
};
