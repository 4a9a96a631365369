/*
 * Reads the opening and closing stock values and four document totals for a period, then sets them
 * out as a two-sided trading account. The left side holds opening stock and net purchases, the
 * right side closing stock and net sales. Their difference is entered as gross profit on the left
 * or gross loss on the right, so both final totals agree. Loading and layout are separate steps
 * joined by the figures struct, so the grid can be built without a database. The text and staging
 * layouts depend on the grid's fixed rows and columns.
 */
#include "reports/trading_account.h"

#include "common/nulls.h"
#include "reports/report_sql.h"
#include "reports/stock_figures.h"

namespace {

const CellColour kTradingGreen{100, 255, 100};
const CellColour kTradingRed{255, 100, 100};
const CellColour kTradingCyan{100, 255, 255};

double tradingDocumentTotal(const QString& table, const QDate& from, const QDate& upto,
                            ReportRead& read) {
    // table comes from the fixed list of the caller, never from input.
    const SqlPart period = PeriodSql(QStringLiteral("Vdate"), from, upto);
    // SUM over no rows gives null, which NullVal turns into a plain number, so a period without
    // documents still gets a figure.
    return NullVal(read.scalar(
        QStringLiteral("SELECT SUM(BAMT) FROM %1 WHERE %2").arg(table, period.sql), period.params));
}

}  // namespace

TradingAccountFigures LoadTradingFigures(const QDate& from, const QDate& upto, ReportRead& read) {
    TradingAccountFigures f;
    const SqlPart stock = StockValuesSql(read.db().engine(), from, upto);
    const QList<QVariantList> values = read.rows(stock.sql, stock.params);
    // The statement returns the opening value first and the closing value second. With no row,
    // both keep the defaults of TradingAccountFigures.
    if (!values.isEmpty()) {
        f.opening = NullVal(values[0].value(0));
        f.closing = NullVal(values[0].value(1));
    }
    f.sales = tradingDocumentTotal(QStringLiteral("Sale"), from, upto, read);
    f.saleReturns = tradingDocumentTotal(QStringLiteral("SalR"), from, upto, read);
    f.purchases = tradingDocumentTotal(QStringLiteral("Pur"), from, upto, read);
    f.purchaseReturns = tradingDocumentTotal(QStringLiteral("Purr"), from, upto, read);
    return f;
}

ReportGrid TradingAccountGrid(const TradingAccountFigures& f) {
    // With opening 100, purchases 500 and purchase returns 50 the left is 550; with closing 200,
    // sales 600 and sale returns 20 the right is 780. The difference, 230, is the gross profit.
    const double left = f.opening + f.purchases - f.purchaseReturns;
    const double right = f.closing + f.sales - f.saleReturns;
    const double g = right - left;
    ReportGrid grid;
    // Row 0 holds the headings and rows 1 to 6 the account. Columns 5 to 7 stay empty, but
    // TradingTextLayout refers to them, so they must exist.
    grid.clear(7, 8);
    grid.column(0).width = 1;
    grid.setHeadings({QStringLiteral("Particulars"), QStringLiteral("Amount"),
                      QStringLiteral("Particulars"), QStringLiteral("Amount")},
                     1);
    grid.column(1).width = 3600;
    grid.column(2).width = 2000;
    grid.column(3).width = 3600;
    grid.column(4).width = 2000;
    const QString pattern = QStringLiteral("0.00");
    auto row = [&](int r, const QString& l, double lv, const QString& rt, double rv) {
        grid.setText(r, 1, l);
        grid.setNumber(r, 2, lv, pattern);
        grid.setText(r, 3, rt);
        grid.setNumber(r, 4, rv, pattern);
    };
    row(1, QStringLiteral("Opening Stock"), f.opening, QStringLiteral("Sale Values"), f.sales);
    grid.styleRow(1, 1, 5, false, false, kTradingGreen);
    row(2, QStringLiteral("Purchase Ret Values(-)"), f.purchaseReturns,
        QStringLiteral("Sale Return Values(-)"), f.saleReturns);
    grid.styleRow(2, 1, 5, false, false, kTradingRed);
    row(3, QStringLiteral("Purchase Values"), f.purchases, QStringLiteral("Closing Values"),
        f.closing);
    grid.styleRow(3, 1, 5, false, false, kTradingGreen);
    row(4, QStringLiteral("Total Values"), left, QStringLiteral("Total Values"), right);
    grid.styleRow(4, 1, 5, true, true, kTradingCyan);
    // A loss is the amount the debit side exceeds the credit side by: it
    // stands on the credit side, positive, and both totals are the debit's.
    if (g > 0) {
        grid.setText(5, 1, QStringLiteral("Gross Profit"));
        grid.setNumber(5, 2, g, pattern);
    } else {
        // A difference of exactly 0 also ends up here and shows as a gross loss of 0.00.
        grid.setText(5, 3, QStringLiteral("Gross Loss"));
        grid.setNumber(5, 4, g < 0 ? -g : 0.0, pattern);
    }
    // The balancing amount is added to the smaller side. A left of 550 and a right of 780 give 780
    // twice; with a right of 500, g is -50 and both totals are 550.
    row(6, QStringLiteral("Total"), g > 0 ? left + g : left, QStringLiteral("Total"),
        g < 0 ? right - g : right);
    grid.styleRow(6, 1, 5, true, true, kTradingCyan, 12);
    return grid;
}

ReportGrid LoadTradingAccount(const ReportCriteria& criteria, ReportRead& read) {
    return TradingAccountGrid(LoadTradingFigures(criteria.from, criteria.upto, read));
}

GridTextLayout TradingTextLayout() {
    GridTextLayout l;
    l.width = 97;
    l.ruleWidth = 79;
    l.title = QStringLiteral("Purchase &  Sale Report");
    // Column 7 is always empty: the single blank between the two sides.
    l.fields = {{1, 25, false, 0, false, 0}, {2, 15, true, 0, false, 0},
                {7, 1, false, 0, false, 0},  {3, 26, false, 25, false, 0},
                {4, 11, true, 0, false, 0},  {5, 10, true, 0, false, 0},
                {6, 12, true, 0, false, 0}};
    return l;
}

GridStageSpec TradingStageSpec(const QString& fromText, const QString& uptoText) {
    GridStageSpec s;
    s.datePeriod = PeriodLine(fromText, uptoText);
    s.account = QString();
    // The numbers are grid columns and the last entry is fixed text staged with every row.
    s.cols = {1, 2, 3, 4, 5, QStringLiteral("Purchase & Sale Report")};
    // The grid has six rows below its headings whatever the figures, so the range is fixed. A row
    // added in TradingAccountGrid needs a new lastRow here.
    s.firstRow = 1;
    s.lastRow = 6;
    return s;
}
