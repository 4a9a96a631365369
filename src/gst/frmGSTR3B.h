#pragma once
// "GSTR-3B": the sections of the monthly return for a month of a year; the
// rules are in gst/gstr3b.
#include "reports/report_screen_ui.h"

class QComboBox;

class frmGSTR3B : public ReportScreen {
    Q_OBJECT
public:
    explicit frmGSTR3B(QWidget* parent = nullptr);

    QLabel* lblYear = nullptr;
    QComboBox* txtyear = nullptr;
    QLabel* lblMonth = nullptr;
    QComboBox* txtMonth = nullptr;
    QPushButton* Command1 = nullptr;  // "Show" (the frame's Show)
    QPushButton* Command2 = nullptr;  // "Export"
    QPushButton* Command3 = nullptr;  // "Exit"
    QProgressBar* pb1 = nullptr;

public slots:
    void Command2_Click();

protected:
    // FillGstr3bMonthGrid for the chosen year and month on the reader.
    void loadReport() override;

private:
    void layoutControls();
};
