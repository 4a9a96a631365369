/*
 * Lays out the profit and loss statement as a two-sided grid, with a label and amount pair on the
 * left and another on the right. Stock values and trading figures are read first, and the grid is
 * then built from them without further reading. Fixed rows for sales, purchases, stock and gross
 * profit come first, followed by the account groups with their accounts, and then the totals and
 * net profit. The group part varies in length, so everything after it is placed relative to a
 * running row.
 */
#include "accounts/profit_loss.h"

#include <cmath>

#include "accounts/ledger_figures.h"

namespace acc {

namespace {

void setProfitLossColumns(ReportGrid& grid) {
    grid.clear(2, kPlRightAmount + 1);
    grid.hideColumn(kPlHidden);
    grid.column(kPlLeftName).width = 5000;
    grid.column(kPlLeftAmount).width = 2500;
    grid.column(kPlRightName).width = 5000;
    grid.column(kPlRightAmount).width = 2500;
}

// A label and its amount on one side of a row.
void profitLossEntry(ReportGrid& grid, int row, bool left, const QString& label, double amount) {
    const int labelCol = left ? kPlLeftName : kPlRightName;
    grid.setText(row, labelCol, label);
    grid.setNumber(row, labelCol + 1, amount);
}

}  // namespace

// Gives the sized columns without headings or figures; ProfitAndLossGrid starts from the same
// grid, so both share one layout.
ReportGrid EmptyProfitAndLossGrid() {
    ReportGrid grid;
    setProfitLossColumns(grid);
    return grid;
}

ReportGrid ProfitAndLossGrid(const StockValues& stock, const TradingFigures& f,
                             const std::function<void(int done, int total)>& progress) {
    ReportGrid grid = EmptyProfitAndLossGrid();
    grid.setHeadings({QStringLiteral("Particulars"), QStringLiteral("Amount"),
                      QStringLiteral("Particulars"), QStringLiteral("Amount")},
                     kPlLeftName);
    // Makes room for the fixed rows, which all lie above kPlFirstGroupRow; the groups start at
    // that row.
    grid.setRows(kPlFirstGroupRow);
    profitLossEntry(grid, kPlSaleRow, false, QStringLiteral("By Total Sale  (+)"), f.sales);
    profitLossEntry(grid, kPlSaleReturnRow, false, QStringLiteral("By Total Sale Return  (-)"),
                    f.saleReturns);
    profitLossEntry(grid, kPlOpeningStockRow, true, QStringLiteral("To, Opening  Stock (+)"),
                    stock.opening);
    profitLossEntry(grid, kPlPurchaseRow, true, QStringLiteral("To, Total Purchase(+)"),
                    f.purchases);
    profitLossEntry(grid, kPlPurchaseReturnRow, true,
                    QStringLiteral("To, Total Purchase Return(-)"), f.purchaseReturns);
    // Opening stock plus purchases less purchase returns: 1000, 5000 and 200 give 5800. The
    // returns row above shows its figure as it is, and its label carries the minus.
    profitLossEntry(grid, kPlGrossValueRow, true, QStringLiteral("Gross Value for  Sale"),
                    stock.opening + f.purchases - f.purchaseReturns);
    grid.styleRow(kPlGrossValueRow, kPlLeftName, kPlLeftAmount, true, false, std::nullopt, 10);
    profitLossEntry(grid, kPlClosingStockRow, true, QStringLiteral("By Closing Stock (-)"),
                    stock.closing);
    profitLossEntry(grid, kPlCostRow, false, QStringLiteral("By Cost of Goods Sold (-)"),
                    f.costOfGoodsSold(stock));
    profitLossEntry(grid, kPlGrossProfitRow, false, QStringLiteral("Gross Profit"),
                    f.grossProfit(stock));
    // Label and amount are styled apart because their font sizes differ, 11 and 12.
    grid.styleRow(kPlGrossProfitRow, kPlRightName, kPlRightName, true, false, std::nullopt, 11);
    grid.styleRow(kPlGrossProfitRow, kPlRightAmount, kPlRightAmount, true, false, std::nullopt, 12);
    grid.setFore(kPlGrossProfitRow, kPlRightAmount, kGrossProfitColour);

    int row = kPlFirstGroupRow;
    int done = 0;
    // One more than the number of groups, so four groups report 1 of 5 up to 4 of 5 and the loop
    // itself does not reach the total. A group that is then skipped still counts as a step.
    const int total = int(f.groups.size()) + 1;
    for (const TradingGroup& g : f.groups) {
        if (progress) progress(++done, total);
        if (!GroupShown(g)) continue;
        // Totals are debit positive. A credit-side group with a total of -800 shows 800 on the
        // right, and one with a total of 50 shows -50 there.
        const bool left = g.onDebitSide();
        // The total as its side reads it: a debit on the left, a credit on
        // the right; only a balance against its side shows a minus.
        profitLossEntry(grid, row, left, g.name, left ? g.total : -g.total);
        const int from = left ? kPlLeftName : kPlRightName;
        grid.styleRow(row, from, from + 1, true, false, std::nullopt, 12);
        ++row;
        // Each account goes to the side of its own balance, which may differ from its group's. A
        // balance of -120 under a debit group is written as 120 on the right. Nil accounts take no
        // row, so the list has no gaps.
        for (const TradingAccount& a : g.accounts) {
            if (IsNilBalance(a.balance)) continue;
            profitLossEntry(grid, row++, !IsCreditBalance(a.balance), a.name, std::fabs(a.balance));
        }
    }
    // One empty row, the totals, and the spare row after the net profit.
    grid.setRows(row + 5);
    // Here row is the first free row and stays empty. If it is 20, expenses go to row 21, income
    // to 22 and net profit to 23, the first two on the left and the profit on the right.
    profitLossEntry(grid, row + 1, true, QStringLiteral("Total Expenses (-)"), f.expense());
    profitLossEntry(grid, row + 2, true, QStringLiteral("Total Income (+)"), f.income());
    profitLossEntry(grid, row + 3, false, kNetProfitCaption, f.netProfit(stock));
    grid.styleRow(row + 3, kPlRightName, kPlRightAmount, true, false, std::nullopt, 12);
    return grid;
}

ReportGrid LoadProfitAndLoss(ReportRead& read, double typedOpening, double typedClosing) {
    const StockValues stock = ReadStockValues(read, typedOpening, typedClosing);
    const TradingFigures f = ReadTradingFigures(read, QDate());
    // The lambda holds read by reference, which is sound because ProfitAndLossGrid calls it only
    // while it runs and does not keep it.
    return ProfitAndLossGrid(stock, f, [&read](int done, int total) { read.writing(done, total); });
}

}  // namespace acc
