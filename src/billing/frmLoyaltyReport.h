/*
 * Declares a window that collects two dates and a filter text and fills a grid through one public
 * load method; keys are handled both on the form itself and on widgets whose events it filters.
 */
#pragma once
// "Loyalty Report": voucher and coupon amounts taken on sale bills.
#include <QWidget>

class DateBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmLoyaltyReport : public QWidget {
    Q_OBJECT
public:
    explicit frmLoyaltyReport(QWidget* parent = nullptr);

    void LoadLoyaltyVouchers();

    DateBox* txtFrom = nullptr;
    DateBox* txtUpto = nullptr;
    QLineEdit* txtFilter = nullptr;
    QTableWidget* MSGrid = nullptr;
    QPushButton* CMDSHOW1 = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
