#pragma once
// "Complaint": the layout of a product complaint, keys only. Its buttons
// have no action yet and it neither reads nor writes a table.
#include <QWidget>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmActivityLogComplaint : public QWidget {
    Q_OBJECT
public:
    explicit frmActivityLogComplaint(QWidget* parent = nullptr);

    QFrame* Pt1 = nullptr;
    QFrame* Picture2 = nullptr;
    QLabel* Label40 = nullptr;
    QLineEdit* txtCustomerName = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtAddress = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtAlternativePhone = nullptr;
    QLineEdit* txtBillno = nullptr;
    QLineEdit* txtIName = nullptr;
    QPushButton* cmdSelect = nullptr;
    QLineEdit* txtProductserial = nullptr;
    QLineEdit* txtproblemindetails = nullptr;
    QDateEdit* DTPicker1 = nullptr;
    QPushButton* Command5 = nullptr;  // "+"
    QComboBox* txtQuerytype = nullptr;
    QComboBox* txtAssignto = nullptr;
    QLineEdit* txtfilter = nullptr;
    QPushButton* Command3 = nullptr;   // "&New"
    QPushButton* cmdUpdate = nullptr;  // "&Save"
    QPushButton* Command1 = nullptr;   // "Edit"
    QPushButton* Command2 = nullptr;   // "Delete"
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command4 = nullptr;  // "Close"
    QTreeWidget* LV1 = nullptr;

    // The controls in tab order.
    QList<QWidget*> tabOrder() const { return order_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QWidget*> order_;
};
