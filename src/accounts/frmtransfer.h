#pragma once
// The re-posting screen: the period of the sale bills, the kinds to re-post,
// the progress of the kind that runs. The run itself is acc::RepostDocuments.
#include <QWidget>

#include "accounts/reposting.h"

class DateBox;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

class frmtransfer : public QWidget {
    Q_OBJECT
public:
    explicit frmtransfer(QWidget* parent = nullptr);

    DateBox* aFrom = nullptr;
    DateBox* aUpto = nullptr;
    QCheckBox* chkSale = nullptr;
    QCheckBox* chkPurchase = nullptr;
    QCheckBox* chkSaleReturn = nullptr;
    QCheckBox* chkPurchaseReturn = nullptr;
    QCheckBox* chkPaymentRecive = nullptr;
    QCheckBox* ChkPayment = nullptr;
    QProgressBar* PBar1 = nullptr;
    QLabel* T1 = nullptr;
    QLabel* txtC = nullptr;
    QPushButton* cmdok = nullptr;
    QPushButton* Cmdcancel = nullptr;

    void cmdok_Click();
    void Cmdcancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    acc::RepostRequest request() const;

    bool running_ = false;
    bool stopAsked_ = false;
};
