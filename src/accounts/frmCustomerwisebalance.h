#pragma once
// "Customer wise outstanding": the customers' accounts that owe, with the
// balances of their ledgers. The rules are in accounts/outstanding.
#include "reports/report_screen_ui.h"

class QLineEdit;

class frmCustomerwisebalance : public ReportScreen {
    Q_OBJECT
public:
    explicit frmCustomerwisebalance(QWidget* parent = nullptr);

    QLabel* lblFilter = nullptr;
    QLineEdit* txtFilter = nullptr;  // kept as the screen has it; the list takes no filter
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    void cmdExport_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();
};
