#pragma once
// "Customer List": every customer and prospect, or the birthdays and
// anniversaries near today; ticked rows can be deleted or sent an SMS.
#include <QDate>
#include <QWidget>

#include "masters/customer_lists.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmCustomerList : public QWidget {
    Q_OBJECT
public:
    explicit frmCustomerList(QWidget* parent = nullptr);

    void LoadCustomerList();
    // The birthdays and anniversaries the wish list shows on that day.
    void ShowWishList(const QDate& today);

    // Test seam: the SMS sender (the installation's gateway when empty).
    SmsSender smsSender;

    QTreeWidget* LV1 = nullptr;
    QPushButton* Command2 = nullptr;  // Filter
    QLineEdit* txtFilter = nullptr;
    QPushButton* Command6 = nullptr;  // Wish to
    QPushButton* Command3 = nullptr;  // Select All
    QPushButton* Command5 = nullptr;  // Invert All
    QPushButton* cmdDelete = nullptr;
    QPushButton* Command1 = nullptr;  // Export
    QLineEdit* txtMSg = nullptr;
    QLineEdit* txtSMSTemplateid = nullptr;
    QPushButton* Command4 = nullptr;  // Send SMS

public slots:
    void Command3_Click();
    void Command5_Click();
    void cmdDelete_Click();
    void Command1_Click();
    void Command4_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void setAllTicks(bool ticked);
};
