#pragma once
// "Stock In Hand": every batch with stock, current or as on a day, narrowed
// by the start of the item name; Re-Update brings the stored stock up to
// date; printed as text or through its template, copied into a sheet.
#include <QDate>

#include "reports/report_screen_ui.h"

class QCheckBox;
class QLineEdit;

class frmStockInHand : public ReportScreen {
    Q_OBJECT
public:
    explicit frmStockInHand(QWidget* parent = nullptr);

    QLineEdit* txtSearch = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* cmdFilter = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdPrint = nullptr;
    QCheckBox* chkRPT = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;
    ReportGridView* msgrid = nullptr;  // the frame's grid

    // The day of the listing shown (today for the current stock).
    QDate listingDay() const { return listingDay_; }
    // A name start typed while a listing ran, still to be listed.
    bool searchPending() const { return searchPending_; }

public slots:
    void cmdFilter_Click();
    void cmdUpdate_Click();
    void cmdPrint_Click();
    void cmdExport_Click();
    void LoadStockInHand();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Re-Update with the progress row; false when cancelled or failed.
    bool reUpdate();
    void listCurrent();
    void layoutControls();

    QDate listingDay_;
    bool searchPending_ = false;
    bool reUpdating_ = false;
    bool reUpdateCancel_ = false;
};
