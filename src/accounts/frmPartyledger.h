#pragma once
// "Party Ledger": the accounts listed by name, one account's ledger between
// two dates with its opening and closing balances, and its print. The rows
// come from the ledger grid of accounts/ledger_figures, the print from
// accounts/ledger_print.
#include <QDate>
#include <optional>

#include "printing/report_render_ui.h"
#include "reports/report_screen_ui.h"

class QLineEdit;
class QTreeWidget;

class frmPartyledger : public ReportScreen {
    Q_OBJECT
public:
    explicit frmPartyledger(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QLineEdit* txtFilter = nullptr;
    QTreeWidget* LV1 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* Command1 = nullptr;
    ReportGridView* MSGRID = nullptr;  // the frame's grid under the screen's own name
    QLabel* lblOpeningBalance = nullptr;
    QLineEdit* txtOpeningBalance = nullptr;
    QLabel* lblClosing = nullptr;
    QLineEdit* txtClosing = nullptr;

    // The preview of the last print.
    const ReportRunner& lastPrint() const { return print_; }

public slots:
    // Reads the account's ledger on the reader; the grid and both boxes
    // change when it has been read.
    void Party_ledger(const QDate& from, const QDate& upto, const QString& acno);
    void cmdShow_Click();
    void cmdPrint_Click();
    void LoadAccounts();

private:
    void layoutControls();
    void takeShownLedger();

    // What a ledger's print shows: the account and period it was read for.
    struct LedgerShown {
        QString acno, acName, fromText, uptoText;
    };
    std::optional<LedgerShown> reading_, shown_;
    ReportRunner print_;
};
