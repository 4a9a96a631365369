#pragma once
// "Daily sales Return" and "Purchase Return": one screen for either kind of
// return, listing the documents of a period (with their lines if asked) in
// the mode "BILL", or their lines valued with tax in the mode "ITEM". The
// rules are in reports/return_registers.
#include "reports/report_screen_ui.h"

class QCheckBox;
class QFrame;
class QLineEdit;

class frmDailySalesReturn : public ReportScreen {
    Q_OBJECT
public:
    enum class Side { Sale, Purchase };
    explicit frmDailySalesReturn(Side side = Side::Sale, QWidget* parent = nullptr);

    QFrame* Frame2 = nullptr;
    QFrame* Frame3 = nullptr;
    QLineEdit* txtFilter = nullptr;
    QCheckBox* chkItemWise = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdPrint1 = nullptr;
    QPushButton* cmdClose = nullptr;

    Side side() const { return side_; }
    void applyMode() override;

public slots:
    void cmdExport_Click();

protected:
    void loadReport() override;

private:
    void layoutControls();
    bool billMode() const;

    Side side_;
};
