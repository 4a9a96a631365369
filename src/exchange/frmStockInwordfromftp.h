#pragma once
// "Stock Inword from FTP": stock the head office sent this branch, listed
// from the head office's database (the form's own connection), checked by
// scanning and received into the company database as one "X" entry.
#include <QWidget>

#include "db/database.h"
#include "exchange/ho_stock_inward.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTreeWidget;

class frmStockInwordfromftp : public QWidget {
    Q_OBJECT
public:
    explicit frmStockInwordfromftp(QWidget* parent = nullptr);
    ~frmStockInwordfromftp() override;

    QPushButton* Command1 = nullptr;  // Connect FTP Server
    QLabel* txtStatus = nullptr;
    QLineEdit* txtentryno = nullptr;
    QPushButton* Command2 = nullptr;  // Get details
    QCheckBox* Check1 = nullptr;      // Verify before import
    QTreeWidget* Lv1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtBarcode = nullptr;
    QTableWidget* MSGRID = nullptr;
    QLabel* txtVerfyRecords = nullptr;
    QLabel* txtVerifyQty = nullptr;
    QPushButton* cmdSellectAll = nullptr;
    QPushButton* cmdInvertAll = nullptr;
    QPushButton* Command3 = nullptr;  // Import
    QProgressBar* PB1 = nullptr;

    const QString& branchCode() const { return branch_; }

public slots:
    void Command1_Click();
    void Command2_Click();
    void Check1_Click();
    void txtBarcode_LostFocus();
    void Command3_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showScan();
    void dropServer();

    Db ho_;
    QString connectionName_;
    QString branch_;
    HoScanCheck scan_;
};
