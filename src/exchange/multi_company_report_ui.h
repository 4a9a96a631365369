#pragma once
// The base of the head office's side-by-side reports: the mapped databases'
// slots taken at load, read on the screen's reader through connections of its
// own, and the frame's grid with Export.
#include <array>
#include <functional>
#include <memory>

#include "exchange/consolidated_reports.h"
#include "reports/report_screen_ui.h"

class QPushButton;

class MultiCompanyReportScreen : public ReportScreen {
    Q_OBJECT
public:
    MultiCompanyReportScreen(const QString& formName, const QString& caption,
                             QWidget* parent = nullptr);

    QPushButton* cmdExport = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    // Runs build over the slots in use; the grid it gives is shown.
    void runMapped(
        std::function<ReportGrid(const ReportSlots&, const QStringList& shortNames)> build);
    // The short names as the slots were taken at load.
    QStringList shortNames() const { return shortNames_; }

private:
    std::array<QStringList, 3> lines_;
    QStringList shortNames_;
};

// The monthly screens: April to March of the open company's financial year.
class MultiCompanyMonthlyScreen : public MultiCompanyReportScreen {
    Q_OBJECT
public:
    MultiCompanyMonthlyScreen(const QString& formName, const QString& caption, BillKind kind,
                              QWidget* parent = nullptr);
    void ShowMonthly();

protected:
    void loadReport() override { ShowMonthly(); }
    void exportReport() override;

private:
    BillKind kind_;
};
