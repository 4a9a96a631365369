#pragma once
// The trading and profit and loss account as one grid: the trading rows
// from the ledger's trading figures and the stock values, then the trading
// and profit and loss groups with their accounts, then the totals and the
// net profit. The figures are final_accounts' own, so the balance sheet's
// profit is the same number.
#include <functional>

#include "accounts/final_accounts.h"
#include "reports/report_grid.h"

namespace acc {

enum ProfitLossColumn { kPlHidden = 0, kPlLeftName, kPlLeftAmount, kPlRightName, kPlRightAmount };
// The fixed trading rows; groups start below them.
enum ProfitLossRow {
    kPlSaleRow = 1,
    kPlSaleReturnRow = 2,
    kPlOpeningStockRow = 4,
    kPlPurchaseRow = 5,
    kPlPurchaseReturnRow = 6,
    kPlGrossValueRow = 7,
    kPlClosingStockRow = 8,
    kPlCostRow = 9,
    kPlGrossProfitRow = 10,
    kPlFirstGroupRow = 11,
};
inline const QString kNetProfitCaption = QStringLiteral("Net Profit");
inline const CellColour kGrossProfitColour{128, 0, 128};

// The grid before any run: five columns, the first hidden, and the widths.
ReportGrid EmptyProfitAndLossGrid();

// The statement of these figures; progress, when given, is told after each
// group (shown or not) out of the groups + 1.
ReportGrid ProfitAndLossGrid(const StockValues& stock, const TradingFigures& f,
                             const std::function<void(int done, int total)>& progress = {});

// The loader: the stock (the typed pair, or the batches), the trading
// figures of every row, the grid; the groups written tell the progress.
ReportGrid LoadProfitAndLoss(ReportRead& read, double typedOpening, double typedClosing);

}  // namespace acc
