#pragma once
// "Sale & Purchase Details": the period's sale bills above its purchase
// bills (registers or item lines); choosing a sale bill sets its items
// beside the vendor purchase written from it. The rules are in
// reports/sale_purchase_details.
#include <memory>
#include <optional>

#include "reports/report_screen_ui.h"

class QLabel;
class QLineEdit;
class QRadioButton;

class frmReportforAutoPurchaseSheet : public ReportScreen {
    Q_OBJECT
public:
    explicit frmReportforAutoPurchaseSheet(QWidget* parent = nullptr);
    ~frmReportforAutoPurchaseSheet() override;

    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QLineEdit* txtFilterS = nullptr;
    QLineEdit* txtFilterP = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* Command1 = nullptr;
    ReportGridView* MSGridPur = nullptr;

    // Fills the purchase grid with the bill's items beside its vendor purchase.
    void LoadDateWiseItemSaleandPurchase(const QString& billNo);
    // A comparison still being read.
    bool comparing() const;

public slots:
    void cmdExport_Click();

protected:
    void loadReport() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void saleGridMoved();

    ReportReader* purReader_ = nullptr;
    std::optional<QString> pendingBill_;
    QString readingBill_;
    std::shared_ptr<std::optional<ReportGrid>> lower_;
};
