#pragma once
// "Bill Item Wise Sale": one item's sale (purchase) lines of a month, or
// (F2, Show) of a period; a line opens its bill.
#include "reports/bill_list_screen_ui.h"
#include "reports/item_wise_lines.h"

class frmBillItemWiseSale : public BillListScreen {
    Q_OBJECT
public:
    explicit frmBillItemWiseSale(QWidget* parent = nullptr);

    // The item's lines of that month of any year; the item and the side are
    // kept for Show and for opening a line's bill.
    void LoadDateWiseItemSale(int month, const QString& code);
    void LoadDateWiseItemPur(int month, const QString& code);
    // The item's lines of the period in the boxes.
    void LoadDateWiseDateSale(const QString& code);
    void LoadDateWiseDatePur(const QString& code);
    void PrintBillWiseSale() { printReport(); }

    const QString& itemCode() const { return code_; }
    ItemSide side() const { return side_; }

protected:
    void loadReport() override;
    void openBill(const BillOfRow& bill) override;

private:
    void loadMonth(ItemSide side, int month, const QString& code);
    void loadPeriod(ItemSide side, const QString& code);

    QString code_, loadingCode_;
    ItemSide side_ = ItemSide::Sale, loadingSide_ = ItemSide::Sale;
};
