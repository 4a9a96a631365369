#pragma once
// "INTEREST CALCULATION": the accounts listed by name, one account's interest
// statement up to an as-on date at a yearly rate over a day basis, and its
// print on the party ledger's template. The rows come from accounts/interest,
// the print from accounts/ledger_print.
#include <QDate>
#include <optional>

#include "printing/report_render_ui.h"
#include "reports/report_screen_ui.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;
class DateBox;
class NumberBox;

class frminterest : public ReportScreen {
    Q_OBJECT
public:
    explicit frminterest(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QLineEdit* txtFilter = nullptr;
    QTreeWidget* LV1 = nullptr;
    QLabel* lblVdate = nullptr;
    DateBox* txtVdate = nullptr;
    QLabel* lblintRate = nullptr;
    NumberBox* txtintRate = nullptr;
    QLabel* lblDays = nullptr;
    QComboBox* txtDays = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    ReportGridView* MSGRID = nullptr;  // the frame's grid under the screen's own name

    // The preview of the last print.
    const ReportRunner& lastPrint() const { return print_; }

public slots:
    // Reads the account's rows dated from..upto, their days counted to the
    // as-on date (upto when the box holds none), at the rate and basis typed.
    void Party_ledger(const QDate& from, const QDate& upto, const QString& acno);
    void cmdShow_Click();
    void cmdPrint_Click();
    void LoadAccounts();

private:
    void layoutControls();

    // What the print shows with the grid: the account and dates of its Show.
    struct InterestShown {
        QString acno, acName, yearStartText, asOnText;
    };
    std::optional<InterestShown> reading_, shown_;
    ReportRunner print_;
};
