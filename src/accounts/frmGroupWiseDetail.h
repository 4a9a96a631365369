#pragma once
// "Group Heads": the accounts of one group as on a day with their opening,
// debits, credits and closing, opened from the balance sheet's group row. An
// account's row opens its ledger to that day. The rules are in
// accounts/balance_sheet.
#include <QDate>

#include "reports/report_screen_ui.h"

class frmGroupWiseDetail : public ReportScreen {
    Q_OBJECT
public:
    explicit frmGroupWiseDetail(QWidget* parent = nullptr);

    QLabel* txtGroup = nullptr;
    DateBox* txtVdate = nullptr;
    QPushButton* cmdExport = nullptr;
    QMenu* MenuExport = nullptr;
    QAction* ExportinExcel = nullptr;

    // The date the shown grid was read for.
    const QDate& asOn() const { return asOn_; }

public slots:
    // Clears the grid and lists the group's accounts as on the day in
    // txtVdate; false when it does not start.
    bool GroupBalacesheet(const QString& txtGroupName);
    void cmdExport_Click();
    // The account on the row: its ledger from the year's start to the day.
    void openLedger(int gridRow);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    QDate asOn_;
};
