#pragma once
// What the GST list screens share: the period in Frame2 ("From", "UpTo"; the
// financial year's first day to today), Command1 "Show", Command2 "Export"
// (the grid as the screen shows it), Command3 "Exit", the grid and the
// progress row pb1 with Cancel. A screen adds its own choices and buttons
// and picks the loader Show runs.
#include "reports/report_screen_ui.h"

class QGroupBox;

class GstPeriodScreen : public ReportScreen {
    Q_OBJECT
public:
    // escCloses: Esc in the grid closes the screen.
    GstPeriodScreen(const QString& formName, const QString& caption, const char* gridName,
                    QWidget* parent = nullptr, bool escCloses = false);

    QGroupBox* Frame2 = nullptr;
    QPushButton* Command1 = nullptr;  // "Show"
    QPushButton* Command2 = nullptr;  // "Export"
    QPushButton* Command3 = nullptr;  // "Exit"

public slots:
    void Command2_Click();

protected:
    // Lays the row out: leading, the period, choices, Show, Export, buttons,
    // Exit; then the progress row and the grid.
    void layoutControls(const QList<QWidget*>& leading, const QList<QWidget*>& choices,
                        const QList<QWidget*>& buttons);
    // The loader Show runs now; none: Show does nothing.
    virtual ReportLoader chosenLoader() const = 0;
    void loadReport() override;
};
