#pragma once
// "Balance Sheet": the liabilities and assets as on a day, the profit and
// the closing stock of the final accounts, balanced by "NET Deference". A
// group's row opens its detail (frmGroupWiseDetail). The rules are in
// accounts/balance_sheet.
#include "reports/report_screen_ui.h"

class NumberBox;

class frmBalanceSheet : public ReportScreen {
    Q_OBJECT
public:
    explicit frmBalanceSheet(QWidget* parent = nullptr);

    NumberBox* txtOpeningStock = nullptr;
    NumberBox* txtClosingStock = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    // Draws up the sheet as on the day in txtUpto; false when it does not start.
    bool cmdShow_Click();
    void cmdExport_Click();
    // The group named on the row: its detail as on the sheet's day.
    void openGroupDetail(int gridRow);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
};
