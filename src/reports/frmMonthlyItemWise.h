#pragma once
// "Monthly Item Wise Sale" / "Monthly Item Wise Purchase ": one item's
// quantity and amount per month, April to March, with a chart of the
// quantities; a month opens the item's lines of it. Each load takes its
// side, caption and colour; the button menu waits while it is open.
#include "reports/item_wise_lines.h"
#include "reports/report_screen_ui.h"

class QLineEdit;
class ReportChart;

class frmMonthlyItemWise : public ReportScreen {
    Q_OBJECT
public:
    explicit frmMonthlyItemWise(QWidget* parent = nullptr);

    QLineEdit* txtICode1 = nullptr;
    QLineEdit* txtIName = nullptr;
    ReportChart* MSCHART = nullptr;

    void LoadSaleMonthly(const QString& code);
    void LoadPurMonthly(const QString& code);
    void setItemName(const QString& name);
    void MonthlyItemWiseSale();
    ItemSide side() const { return side_; }

public slots:
    void MSGrid_DblClick(int gridRow);

protected:
    void printReport() override { MonthlyItemWiseSale(); }
    void exportReport() override;

private:
    void load(ItemSide side, const QString& code);

    ItemSide side_ = ItemSide::Sale;
    ItemSide loadingSide_ = ItemSide::Sale;
    QString loadingCode_;
};
