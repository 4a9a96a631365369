#pragma once
// "Daily Order Received from HO": the head office's orders of a day for a
// branch. Reads the branch's own database until "Connect " opens the form's
// own connection to the head office; the program's company connection is
// never swapped.
#include <QWidget>

#include "db/database.h"

class DateBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class frmftpBranchwiseorderlist : public QWidget {
    Q_OBJECT
public:
    explicit frmftpBranchwiseorderlist(QWidget* parent = nullptr);
    ~frmftpBranchwiseorderlist() override;

    QComboBox* txtBranch = nullptr;
    DateBox* txtVdate = nullptr;
    QPushButton* cmdConnect = nullptr;
    QLabel* txtStatus = nullptr;
    QPushButton* Command1 = nullptr;  // Show
    QTreeWidget* LV1 = nullptr;
    QTreeWidget* LV2 = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* Command4 = nullptr;  // Print
    QPushButton* Command2 = nullptr;  // Convert in Bill
    QPushButton* Command3 = nullptr;  // Close

    // The database the orders are read from and written to.
    const Db& orders() const;

public slots:
    void cmdConnect_Click();
    void Command1_Click();
    void LV1_Click();
    void cmdUpdate_Click();
    void Command4_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Db ho_;
    QString connectionName_;
};
