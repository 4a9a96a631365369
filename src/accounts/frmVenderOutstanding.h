#pragma once
// "Vender Outstanding": the creditors (mode "C") or the debtors (mode "D")
// over a period, the mode taken when the screen is opened. The rules are in
// accounts/outstanding.
#include "reports/report_screen_ui.h"

class QLineEdit;

class frmVenderOutstanding : public ReportScreen {
    Q_OBJECT
public:
    explicit frmVenderOutstanding(QWidget* parent = nullptr);

    QLabel* lblFilter = nullptr;
    QLineEdit* txtFilter = nullptr;
    QPushButton* Command1 = nullptr;  // "&Export"
    QPushButton* Command2 = nullptr;  // "&Close"

public slots:
    void cmdShow_Click();
    // Lists the group's accounts for the period in the boxes; false when it
    // does not start.
    bool GroupBalacesheet3(const QString& group);
    void Command1_Click();

private:
    void layoutControls();
};
