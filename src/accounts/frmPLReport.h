#pragma once
// "P&L Report": the trading and profit and loss account of the whole year in
// one grid, from the ledger and the stock (typed, or valued from the
// batches). The rules are in accounts/profit_loss and final_accounts.
#include "reports/report_screen_ui.h"

class NumberBox;

class frmPLReport : public ReportScreen {
    Q_OBJECT
public:
    explicit frmPLReport(QWidget* parent = nullptr);

    QFrame* Frame2 = nullptr;
    QLabel* lblOpeningStock = nullptr;
    NumberBox* txtOpeningStock = nullptr;
    QLabel* lblClosingStock = nullptr;
    NumberBox* txtClosingStock = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* Command1 = nullptr;  // "&Export"
    QProgressBar* pb1 = nullptr;      // the frame's progress bar

public slots:
    // Draws the statement on the reader; false when one is being drawn or a
    // stock box is refused.
    bool PLAcNameReport();
    void Command1_Click();
    // Stops a run; otherwise closes the screen.
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
};
