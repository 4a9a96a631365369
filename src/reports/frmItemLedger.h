#pragma once
// "Item Ledger": the item's opening and every line that moved its stock up to
// a day, with the running closing quantity; the stock card's columns 1 to 7.
#include <QDate>

#include "masters/item_stock_card.h"
#include "reports/report_screen_ui.h"

class frmItemLedger : public ReportScreen {
    Q_OBJECT
public:
    explicit frmItemLedger(QWidget* parent = nullptr);

    QLabel* txtItemName = nullptr;
    QLabel* lblOpQty = nullptr;
    QLabel* OpQty = nullptr;

    void LoadItemWiseStock(const QString& icode, const QDate& day);
    const StockCard& card() const { return card_; }

protected:
    void printReport() override;
    void exportReport() override;

private:
    StockCard card_;
};
