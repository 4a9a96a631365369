#pragma once
// "Customer Wise sales": the customers' sales or loyalty points over a
// period, as the menu item that opened it chose (gFormMode).
#include "reports/report_screen_ui.h"

class QLineEdit;

class frmcustomerwisesales : public ReportScreen {
    Q_OBJECT
public:
    explicit frmcustomerwisesales(QWidget* parent = nullptr);

    QLabel* lblFilter = nullptr;
    QLineEdit* txtFilter = nullptr;
    QPushButton* cmdFilter = nullptr;  // the frame's Show
    QPushButton* cmdExport = nullptr;
    QPushButton* Command1 = nullptr;

public slots:
    void cmdExport_Click();

protected:
    void loadReport() override;
};
