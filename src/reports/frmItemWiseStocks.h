#pragma once
// "Item Wise Stocks": per item (or batch) the stock as on a day and the
// closing stock, with values when asked; a row opens the item's ledger.
#include <QDate>

#include "reports/report_screen_ui.h"

class frmItemWiseStocks : public ReportScreen {
    Q_OBJECT
public:
    explicit frmItemWiseStocks(QWidget* parent = nullptr);

    // Lists as on day; category blank for every item; showValue "Y" adds values.
    void LoadItemWiseStock(const QDate& day, const QString& category, const QString& showValue);
    void LoadBatchWiseStock(const QDate& day, const QString& category, const QString& showValue);
    QDate asOnDay() const { return day_; }

public slots:
    void MSGrid_DblClick(int gridRow);

protected:
    void printReport() override;
    void exportReport() override;

private:
    QDate day_;
};
