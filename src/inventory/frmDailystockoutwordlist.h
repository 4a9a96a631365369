#pragma once
// "Daily Stock Outword List" and "Daily Stock Inword List": the transfer
// lines of one kind in a date range (one screen for both kinds).
#include <QWidget>

#include "inventory/stock_transfer.h"

class DateBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmDailystockoutwordlist : public QWidget {
    Q_OBJECT
public:
    explicit frmDailystockoutwordlist(TransferKind kind, QWidget* parent = nullptr);

    void FillDailyList();

    DateBox *txtFrom = nullptr, *txtUpto = nullptr;
    QLineEdit* txtFilter = nullptr;
    QTreeWidget* lv1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton *cmdShow = nullptr, *cmdExport = nullptr, *cmdClose = nullptr, *cmdPrint = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TransferKind kind_;
};
