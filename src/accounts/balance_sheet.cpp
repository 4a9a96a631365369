/*
 * Builds two report grids: the balance sheet as on a day, and the account-by-account detail of one
 * of its groups. For the sheet, the figures are read first (profit, closing stock, group balances)
 * and a separate step that touches no database lays them out and balances the two sides. The
 * detail works the same way from a list of account figures. Balances are debit positive
 * throughout, so a liability adds to its side by being subtracted. The row helpers at the end of
 * each half read a finished grid back by its column positions and labels.
 */
#include "accounts/balance_sheet.h"

#include <QHash>
#include <cmath>

#include "accounts/account_balance.h"
#include "accounts/final_accounts.h"
#include "common/nulls.h"
#include "common/text_format.h"

namespace acc {

namespace {

// Both the group list and the accounts' group names go through this key, so " Sundry Debtors" and
// "SUNDRY DEBTORS" meet in one group.
QString sheetGroupKey(const QString& name) { return name.trimmed().toCaseFolded(); }

const CellColour kSheetHeadingBack{100, 255, 100};
const CellColour kSheetTotalBack{255, 255, 100};
const CellColour kDetailHeadingBack{255, 100, 255};
const CellColour kDetailTotalBack{255, 100, 100};
const CellColour kDetailEndBack{100, 255, 100};

// The values are grid column numbers. The width arrays and the column ranges given to styleRow
// follow the same order, so a new column has to be added in all of them.
enum SheetColumn { kSheetHidden = 0, kSheetLiability, kSheetLiabilityAmount, kSheetAsset, kSheetAssetAmount };
enum DetailColumn { kDetailHidden = 0, kDetailAcno, kDetailName, kDetailOpening, kDetailDr, kDetailCr, kDetailClosing, kDetailSpare };

}  // namespace

QList<SheetGroup> ReadSheetGroups(ReportRead& read, const QDate& upto) {
    // Grp and Head hold the group's name as typed: matched trimmed, any case.
    const QList<QVariantList> grp = read.rows(
        QStringLiteral("SELECT id, GName, AcSide FROM Grp WHERE UPPER(TRIM(AcType)) = ? ORDER BY id"),
        {QStringLiteral("BL")});
    QList<SheetGroup> groups;
    // Maps a folded name to its index in groups, so each account finds its group without a query
    // per group.
    QHash<QString, int> at;
    for (const QVariantList& v : grp) {
        SheetGroup g;
        g.id = v.at(0).toLongLong();
        g.name = NullText(v.at(1));
        g.liabilities = NullText(v.at(2)).trimmed().toUpper() == QLatin1String("CR");
        const QString key = sheetGroupKey(g.name);
        // Rows come by id, so the lowest id wins and its side decides where the group stands; the
        // accounts of a later namesake add to that first one.
        if (at.contains(key)) continue;  // a name stands once on the sheet
        at.insert(key, int(groups.size()));
        groups << g;
    }
    for (const AccountFigure& a : AccountFiguresAsOn(read, upto)) {
        const auto it = at.constFind(sheetGroupKey(a.group));
        // Accounts whose group is not a "BL" one find no entry and are left out here.
        if (it != at.constEnd()) groups[*it].balance += a.balance();
    }
    return groups;
}

BalanceSheetFigures ReadBalanceSheetFigures(ReportRead& read, const QDate& upto,
                                            double typedOpening, double typedClosing) {
    BalanceSheetFigures f;
    // Read once and used for both the profit and the closing stock row, so the two rest on the
    // same stock value.
    const StockValues stock = ReadStockValues(read, typedOpening, typedClosing);
    f.profit = ReadTradingFigures(read, upto).netProfit(stock);
    f.closingStock = stock.closing;
    f.groups = ReadSheetGroups(read, upto);
    return f;
}

// Lays out the sheet while summing each side. For example, profit 300, a liability group at -1000,
// an asset group at 900 and stock 250 give liabilities 1300 and assets 1150; the balancing row
// puts 150 under assets and both totals show 1300.
ReportGrid BalanceSheetGrid(const BalanceSheetFigures& f) {
    ReportGrid g;
    g.clear(2, 5);
    const int widths[] = {1, 4600, 1800, 4600, 1800};
    for (int c = 0; c < 5; ++c) g.column(c).width = widths[c];
    g.column(kSheetLiability).align = CellAlign::Left;
    g.column(kSheetAsset).align = CellAlign::Left;
    g.setText(0, kSheetLiability, QStringLiteral("LIABILITIES"));
    g.setText(0, kSheetAsset, QStringLiteral("ASSETS"));
    g.styleRow(0, 1, 4, true, false, kSheetHeadingBack);

    double liabilities = 0, assets = 0;
    const double profit = std::abs(f.profit);
    // The sign is tested in paise, and a zero profit takes the else branch, showing 0 on the asset
    // side.
    if (Paise(f.profit) > 0) {
        g.setText(1, kSheetLiability, kSheetProfitLabel);
        g.setNumber(1, kSheetLiabilityAmount, profit);
        liabilities = profit;
    } else {
        g.setText(1, kSheetAsset, kSheetProfitLabel);
        g.setNumber(1, kSheetAssetAmount, profit);
        assets += profit;  // a loss stands with the debit balances
    }
    // Groups from both sides share one row counter, so each group has a row to itself and the
    // opposite side stays blank there.
    int r = 2;
    for (const SheetGroup& grp : f.groups) {
        if (IsNilBalance(grp.balance)) continue;
        // A credit-side group in debit lowers the liabilities; an asset
        // group in credit lowers the assets.
        if (grp.liabilities) {
            g.setText(r, kSheetLiability, grp.name);
            g.setText(r, kSheetLiabilityAmount, TightBalanceText(grp.balance));
            // A balance of -500 (credit) adds 500 to the side, while 200 in debit takes 200 off.
            liabilities -= grp.balance;
        } else {
            g.setText(r, kSheetAsset, grp.name);
            g.setText(r, kSheetAssetAmount, TightBalanceText(grp.balance));
            assets += grp.balance;
        }
        ++r;
    }
    g.setText(r, kSheetAsset, kSheetStockLabel);
    g.setNumber(r, kSheetAssetAmount, std::abs(f.closingStock));
    assets += f.closingStock;

    const double l = std::abs(liabilities), a = std::abs(assets);
    // The shortfall goes on the smaller side, whose sum is then raised to the larger. Equal sides
    // take the else branch and show a zero difference under liabilities.
    if (Paise(l) > Paise(a)) {
        g.setText(r + 1, kSheetAsset, kSheetBalancingLabel);
        g.setNumber(r + 1, kSheetAssetAmount, l - a);
        assets = l;
    } else {
        g.setText(r + 1, kSheetLiability, kSheetBalancingLabel);
        g.setNumber(r + 1, kSheetLiabilityAmount, a - l);
        liabilities = a;
    }
    // Row r is the stock, r + 1 the difference, r + 2 stays empty and r + 3 is the total. With no
    // group shown r is 2, which makes six rows.
    g.setRows(r + 4);
    g.setText(r + 3, kSheetLiability, kSheetTotalLabel);
    // After balancing, both sums have the same absolute value, so it does not matter that each
    // column prints the other side's sum.
    g.setNumber(r + 3, kSheetLiabilityAmount, std::abs(assets));
    g.setNumber(r + 3, kSheetAssetAmount, std::abs(liabilities));
    g.styleRow(r + 3, 1, 4, true, false, kSheetTotalBack);
    return g;
}

ReportLoader BalanceSheetLoader(double typedOpening, double typedClosing) {
    // The typed values are captured by copy because the loader can run after this function has
    // returned.
    return [typedOpening, typedClosing](const ReportCriteria& c, ReportRead& read) {
        const BalanceSheetFigures f = ReadBalanceSheetFigures(read, c.upto, typedOpening, typedClosing);
        ReportGrid g = BalanceSheetGrid(f);
        read.writing(g.rowCount(), g.rowCount());
        return g;
    };
}

// Relies on each row below the headings naming one side only. It also returns the fixed labels,
// such as that of the stock row, so a result need not be a group.
QString SheetRowName(const ReportGrid& grid, int row) {
    const QString left = grid.text(row, kSheetLiability);
    return left.isEmpty() ? grid.text(row, kSheetAsset) : left;
}

bool IsLedgerGroup(const Db& db, const QString& name) {
    const QString key = name.trimmed();
    if (key.isEmpty()) return false;
    // AcType is not tested, so a group outside the balance sheet counts as well.
    return db.scalar(QStringLiteral("SELECT 1 FROM Grp WHERE GName = ? LIMIT 1"), {key}).isValid();
}

// Accounts are listed in the order given, and the totals are summed only from the rows shown.
ReportGrid GroupDetailGrid(const QList<AccountFigure>& accounts) {
    ReportGrid g;
    g.clear(2, 8);
    const int widths[] = {1, 2000, 6200, 2000, 2000, 2000, 2000};
    for (int c = 0; c < 7; ++c) g.column(c).width = widths[c];
    g.column(kDetailAcno).align = CellAlign::Left;
    g.column(kDetailName).align = CellAlign::Left;
    g.setHeadings({QStringLiteral("A/c No"), QStringLiteral("A/c Name"), QStringLiteral("Opening"),
                   QStringLiteral("Debit"), QStringLiteral("Credit"), QStringLiteral("Closing")},
                  kDetailAcno);
    g.styleRow(0, 1, 7, true, false, kDetailHeadingBack);
    // A group without accounts keeps only its headings.
    if (accounts.isEmpty()) {
        g.setRows(1);
        return g;
    }
    double opening = 0, dr = 0, cr = 0;
    int r = 1;
    for (const AccountFigure& a : accounts) {
        // A nil closing balance leaves the account out of the totals too.
        if (IsNilBalance(a.balance())) continue;
        g.setText(r, kDetailAcno, a.acno);
        g.setText(r, kDetailName, a.name);
        g.setText(r, kDetailOpening, MoneyBalanceText(a.opening()));
        g.setNumber(r, kDetailDr, a.dr);
        g.setNumber(r, kDetailCr, a.cr);
        g.setText(r, kDetailClosing, MoneyBalanceText(a.balance()));
        opening += a.opening();
        dr += a.dr;
        cr += a.cr;
        ++r;
    }
    g.setRows(r + 3);
    g.setText(r, kDetailAcno, kGroupDetailTotalLabel);
    g.setNumber(r, kDetailOpening, std::abs(opening));
    g.setNumber(r, kDetailDr, dr);
    g.setNumber(r, kDetailCr, cr);
    // Derived from the summed columns: an opening of 1000 in debit, debits 500 and credits 200
    // close at 1300 in debit.
    g.setText(r, kDetailClosing, MoneyBalanceText(opening + dr - cr));
    g.styleRow(r, 1, kDetailSpare, true, false, kDetailTotalBack);
    g.styleRow(r + 1, 1, kDetailSpare, true, false, kDetailEndBack);
    return g;
}

ReportGrid LoadGroupDetail(const ReportCriteria& criteria, ReportRead& read) {
    const QList<AccountFigure> accounts = AccountFiguresAsOn(read, criteria.upto, criteria.name.trimmed());
    ReportGrid g = GroupDetailGrid(accounts);
    // Counts the accounts read, before the grid drops those with a nil balance.
    read.writing(int(accounts.size()), int(accounts.size()));
    return g;
}

bool IsGroupDetailAccountRow(const ReportGrid& grid, int row) {
    if (row < 1 || row >= grid.rowCount()) return false;
    const QString acno = grid.text(row, kDetailAcno);
    // The two rows after the total have no account code, so the empty test rules them out. The
    // total is known by its exact label, trailing space included, so both places must keep using
    // the same constant.
    return !acno.isEmpty() && acno != kGroupDetailTotalLabel;
}

}  // namespace acc
