#pragma once
// "Bill Wise Profit": net sale, cost, profit and margin of every sale bill
// of a period, or of every item sold in it; a bill's lines below.
#include <QString>

#include "reports/report_screen_ui.h"

class QCheckBox;
class QFrame;

class frmBillWiseProfit : public ReportScreen {
    Q_OBJECT
public:
    explicit frmBillWiseProfit(QWidget* parent = nullptr);

    QCheckBox* ChkItemWiseTotal = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* Frame1 = nullptr;
    ReportGridView* MsGrid = nullptr;  // the frame's grid
    ReportGridView* MsGrid2 = nullptr;

    // The bill number of the row last selected.
    const QString& selectedBill() const { return selectedBill_; }
    // The line grid is being read.
    bool detailRunning() const;

public slots:
    void cmdExport_Click();
    // The selected row's bill into the line grid (rows without a column 1
    // text select nothing).
    void MsGrid_SelChange();

protected:
    void loadReport() override;

private:
    void layoutControls();
    void loadDetail();

    ReportReader* detailReader_ = nullptr;
    QString selectedBill_;
    bool detailPending_ = false;
};
