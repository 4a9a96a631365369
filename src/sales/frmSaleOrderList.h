#pragma once
// "Sale Order List": the order lines still to be billed, and their import
// into the bill on the standard billing screen. The rules are in
// sales/sale_order_list.h.
#include <QWidget>

#include "sales/sale_order_list.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmSaleOrderList : public QWidget {
    Q_OBJECT
public:
    explicit frmSaleOrderList(QWidget* parent = nullptr);

    // The opener's boxes.
    QLineEdit* txtAcNo = nullptr;
    QLineEdit* txtAcName = nullptr;
    QLineEdit* txtSR = nullptr;
    QLineEdit* txtBillno = nullptr;
    QLineEdit* txtCounter = nullptr;
    QLineEdit* txtVdate = nullptr;
    QLineEdit* txtFilter = nullptr;
    QTreeWidget* LV1 = nullptr;
    QTreeWidget* LV2 = nullptr;
    QPushButton* Command1 = nullptr;  // "Filter"
    QPushButton* Command2 = nullptr;  // "Select All"
    QPushButton* Command3 = nullptr;  // "Invert All"
    QPushButton* Command4 = nullptr;  // "&Import"
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

    // An opener that imports elsewhere keeps "&Import" off after each filter.
    bool importAllowed = true;

public slots:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

private:
    QList<PendingOrderLine> listed_;
};

// Registers the list with the form manager and as the billing screen's
// "Import from Order".
void RegisterSaleOrderListForm();
