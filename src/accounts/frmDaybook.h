#pragma once
// "Day Book": one book account day by day over a period, in one column or
// two. The rules are in accounts/day_book.
#include "reports/report_screen_ui.h"

class QComboBox;
class QRadioButton;

class frmDaybook : public ReportScreen {
    Q_OBJECT
public:
    explicit frmDaybook(QWidget* parent = nullptr);

    QComboBox* ABOOK = nullptr;
    DateBox* From = nullptr;  // the base's period boxes
    DateBox* Upto = nullptr;
    QRadioButton* aSingle = nullptr;
    QRadioButton* adouble = nullptr;
    QPushButton* Command3 = nullptr;  // Show
    QPushButton* cmdPrint = nullptr;
    QPushButton* Command1 = nullptr;  // Export
    QPushButton* Command2 = nullptr;  // Close

public slots:
    // Checks both dates, then draws the chosen layout.
    void Command3_Click();
    void CashBookSingle();
    void CashBookDouble();
    void Command1_Click();

private:
    void layoutControls();
    void drawDayBook(bool twoColumns);
};
