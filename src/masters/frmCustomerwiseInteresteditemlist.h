#pragma once
// "Customer wise interested items list": customers with their sale totals
// over a period and, for a chosen customer, the items bought in it.
#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

class frmCustomerwiseInteresteditemlist : public QWidget {
    Q_OBJECT
public:
    explicit frmCustomerwiseInteresteditemlist(QWidget* parent = nullptr);

    void LoadCustomerSales();
    // The items bought by the customer of that row of the customer grid.
    void ShowItemsOfRow(int row);
    // A click on a heading of the item grid: ascending unless the heading
    // is marked "> ", and the heading marked by the order taken.
    void SortItemGrid(int column);

    QDateEdit* txtFrom = nullptr;
    QDateEdit* txtUpto = nullptr;
    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdFilter = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command1 = nullptr;  // Close
    QProgressBar* PB1 = nullptr;
    QLabel* lblCustomers = nullptr;
    QLabel* lblItems = nullptr;
    QTableWidget* MSGrid = nullptr;
    QTableWidget* MSGridITEM = nullptr;

public slots:
    void cmdExport_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
};
