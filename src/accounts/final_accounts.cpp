/*
 * Turns the ledger rows of the TR and PL accounts into four trading figures and a list of groups
 * with account balances, then derives cost of goods, gross profit and net profit from them.
 * ReadTradingFigures does the database work in one statement and folds its sorted rows in a single
 * pass. The TradingFigures methods are plain arithmetic on that result and read nothing more.
 * Stock values come in as an argument, so a caller must pass the same pair to each method for the
 * profits to agree.
 */
#include "accounts/final_accounts.h"

#include "accounts/ledger_figures.h"
#include "common/dates.h"
#include "common/nulls.h"

namespace acc {

namespace {

const QString kTradingType = QStringLiteral("TR");
const QString kProfitLossType = QStringLiteral("PL");

// The kinds of document whose rows of a trading account make the four
// trading figures; 0 is every other row.
enum TradingRowKind { kOtherRow = 0, kSaleRow, kSaleReturnRow, kPurchaseRow, kPurchaseReturnRow };

}  // namespace

StockValues ReadStockValues(ReportRead& read, double typedOpening, double typedClosing) {
    if (typedOpening + typedClosing > 0) return {typedOpening, typedClosing};
    // A batch with OpQty 10, OPRATE 0 and AVGRate 12 adds 120 to the opening value. With no
    // batches SUM still gives one row, holding Nulls, so both columns go through NullVal.
    const QList<QVariantList> r = read.rows(QStringLiteral(
        "SELECT SUM(CASE WHEN OpQty IS NULL THEN 0 ELSE OpQty * (CASE WHEN OPRATE > 0 THEN "
        "OPRATE WHEN AVGRate > 0 THEN AVGRate ELSE COALESCE(PRate, 0) END) END), "
        "SUM(CASE WHEN CurQty IS NULL THEN 0 ELSE CurQty * (CASE WHEN AVGRate > 0 THEN AVGRate "
        "ELSE COALESCE(PRate, 0) END) END) FROM Batch"));
    if (r.isEmpty()) return {};
    return {NullVal(r.first().at(0)), NullVal(r.first().at(1))};
}

bool GroupShown(const TradingGroup& g) { return !IsNilBalance(g.total); }

// A group with accounts of 300 debit and 100 credit totals 200: 300 counts here and 100 in
// income(), so the difference is still 200. With 100 on each side the total is nil and both
// accounts are passed over.
double TradingFigures::expense() const {
    double sum = 0;
    for (const TradingGroup& g : groups) {
        if (!GroupShown(g)) continue;
        for (const TradingAccount& a : g.accounts)
            if (!IsNilBalance(a.balance) && !IsCreditBalance(a.balance)) sum += a.balance;
    }
    return sum;
}

double TradingFigures::income() const {
    double sum = 0;
    for (const TradingGroup& g : groups) {
        if (!GroupShown(g)) continue;
        for (const TradingAccount& a : g.accounts)
            if (IsCreditBalance(a.balance)) sum -= a.balance;
    }
    return sum;
}

// Opening 100, purchases 500, returns 50 and closing 150 give 400; with sales of 700 and sale
// returns of 20 the gross profit is then 280.
double TradingFigures::costOfGoodsSold(const StockValues& s) const {
    return s.opening + purchases - purchaseReturns - s.closing;
}

double TradingFigures::grossProfit(const StockValues& s) const {
    return sales - saleReturns - costOfGoodsSold(s);
}

double TradingFigures::netProfit(const StockValues& s) const {
    return grossProfit(s) + income() - expense();
}

TradingFigures ReadTradingFigures(ReportRead& read, const QDate& upto) {
    // Rows of the trading and profit and loss accounts only, summed by account
    // and kind; the kind only matters for the trading groups' accounts.
    QVariantList params{QStringLiteral("S"), QStringLiteral("X"), QStringLiteral("P"),
                        QStringLiteral("U"), kTradingType,        kProfitLossType};
    // The numbers 1 to 4 given by the CASE are the TradingRowKind values that the switch below
    // reads, so the two must change together.
    QString rows = QStringLiteral(
        "SELECT LedTbl.Acno, CASE WHEN LedTbl.Sts = ? THEN 1 WHEN LedTbl.Sts = ? THEN 2 "
        "WHEN LedTbl.Sts = ? THEN 3 WHEN LedTbl.Sts = ? THEN 4 ELSE 0 END AS kind, "
        "COALESCE(LedTbl.DrAmt, 0) AS dr, COALESCE(LedTbl.CrAmt, 0) AS cr FROM LedTbl "
        "WHERE LedTbl.Acno IN (SELECT h2.Acno FROM Head h2 JOIN Grp g2 ON g2.GName = h2.GName "
        "WHERE g2.ACType = ? OR g2.ACType = ?)");
    if (upto.isValid()) {
        rows += QStringLiteral(" AND LedTbl.Vdate <= ?");
        params << SqlDateParam(upto);
    }
    // Parameters are bound by position. The inner statement stands before the outer WHERE in the
    // finished text, so this second pair must follow the optional date.
    params << kTradingType << kProfitLossType;
    const QString sql =
        QStringLiteral(
            "SELECT g.id, g.GName, g.ACType, g.ACSide, h.id, h.Acno, h.AcName, "
            "COALESCE(h.Dr, 0) - COALESCE(h.Cr, 0), s.kind, s.dr, s.cr FROM Grp g "
            "JOIN Head h ON h.GName = g.GName LEFT JOIN (SELECT t.Acno, t.kind, SUM(t.dr) AS dr, "
            "SUM(t.cr) AS cr FROM (%1) t GROUP BY t.Acno, t.kind) s ON s.Acno = h.Acno "
            "WHERE g.ACType = ? OR g.ACType = ? ORDER BY g.id, h.id, s.kind")
            .arg(rows);

    TradingFigures f;
    qint64 accountId = -1;
    bool trading = false;
    for (const QVariantList& v : read.rows(sql, params)) {
        const qint64 groupId = v.at(0).toLongLong();
        // The ORDER BY keeps a group's rows together, so a changed id is enough to start the next
        // group.
        if (f.groups.isEmpty() || f.groups.last().id != groupId) {
            TradingGroup g;
            g.id = groupId;
            g.name = NullText(v.at(1)).trimmed();
            g.acType = NullText(v.at(2)).trimmed().toUpper();
            g.acSide = NullText(v.at(3)).trimmed().toUpper();
            trading = g.acType == kTradingType;
            f.groups << g;
            accountId = -1;
        }
        TradingGroup& g = f.groups.last();
        const qint64 id = v.at(4).toLongLong();
        // An account comes back once per kind, and its Head balance must count only on the first
        // row. Head balance 100, then other rows of 50 debit and sales of 400 credit: balance 150,
        // sales 400.
        if (id != accountId) {
            accountId = id;
            g.accounts << TradingAccount{id, NullText(v.at(5)).trimmed(), NullText(v.at(6)),
                                         NullVal(v.at(7))};
            g.total += g.accounts.last().balance;
        }
        if (v.at(8).isNull()) continue;  // an account without rows
        const double dr = NullVal(v.at(9)), cr = NullVal(v.at(10));
        // A sale posted to a profit and loss account is an ordinary movement of that account, so
        // its kind is dropped.
        const int kind = trading ? v.at(8).toInt() : kOtherRow;
        switch (kind) {
            case kSaleRow:
                f.sales += cr - dr;
                break;
            case kSaleReturnRow:
                f.saleReturns += dr - cr;
                break;
            case kPurchaseRow:
                f.purchases += dr - cr;
                break;
            case kPurchaseReturnRow:
                f.purchaseReturns += cr - dr;
                break;
            default:
                g.accounts.last().balance += dr - cr;
                g.total += dr - cr;
        }
    }
    return f;
}

}  // namespace acc
