#pragma once
// "Item Wise Sale" / "Item Wise Purchase": every item's saved sale (purchase)
// quantity, filtered by the beginning of its name; an item opens its months.
// The side is the report kind the screen was opened (or shown again) with,
// taken at load and by Filter.
#include "reports/item_wise_lines.h"
#include "reports/report_screen_ui.h"

class QLineEdit;

class frmItemWiseSale : public ReportScreen {
    Q_OBJECT
public:
    explicit frmItemWiseSale(QWidget* parent = nullptr);

    QLineEdit* txtSearch = nullptr;
    QPushButton* Command1 = nullptr;

    void PrintItemWiseSale();
    // The side the list shows.
    ItemSide side() const { return side_; }

public slots:
    void Command1_Click();
    void MSGrid_DblClick(int gridRow);

protected:
    void printReport() override { PrintItemWiseSale(); }
    void exportReport() override;

private:
    ItemSide side_ = ItemSide::Sale;
    ItemSide loadingSide_ = ItemSide::Sale;
};
