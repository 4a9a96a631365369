#pragma once
// "Customer wise Loyalty Points": customers with a point balance above 0.
#include <QWidget>

class QPushButton;
class QTableWidget;

class frmLoyaltypointscustomer : public QWidget {
    Q_OBJECT
public:
    explicit frmLoyaltypointscustomer(QWidget* parent = nullptr);

    void LoadPointBalances();

    QTableWidget* MSGrid = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
