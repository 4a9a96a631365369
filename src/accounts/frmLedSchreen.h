#pragma once
// "Party Ledger": one account's ledger for a period with the running
// balance, the opening brought forward and the closing row, and its copy to
// a sheet. The rules are in accounts/ledger_figures.
#include <QDate>

#include "reports/report_screen_ui.h"

class QStatusBar;

class frmLedSchreen : public ReportScreen {
    Q_OBJECT
public:
    explicit frmLedSchreen(QWidget* parent = nullptr);

    // Set by the caller before Party_ledger: the account's name, its code
    // over the caption Label1 (the group detail screen) and the period as text.
    QLabel* txtAccount = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* aFrom = nullptr;
    QLabel* aUpto = nullptr;
    QLabel* aOpn = nullptr;
    QStatusBar* St1 = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    // Clears the grid and draws the account's ledger on the reader; false
    // when a ledger is still being drawn.
    bool Party_ledger(const QDate& from, const QDate& upto, const QString& acno);
    void cmdExport_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutControls();
    void ledgerShown();
};
