/*
 * Runs one query per mapped company database and merges the answers into rows that hold one value
 * per slot, then lays such rows out as grids. The three report functions skip a slot that is not
 * in use but keep its index, so position k means the same database in the row arrays, the sums and
 * the slot columns of the grids. The grid functions run no query: they take a finished report, and
 * the short names must come in the same slot order.
 */
#include "exchange/consolidated_reports.h"

#include <QHash>
#include <QLocale>
#include <QMap>

#include "common/dates.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "db/like.h"
#include "reports/report_grid.h"

namespace {

// The p. prefix is the alias CompanyStock gives Product. The result is spliced into the SQL text,
// so it must stay one of these fixed names.
QString stockFilterColumnName(StockFilterColumn c) {
    switch (c) {
        case StockFilterColumn::Category:
            return QStringLiteral("p.IGroup");
        case StockFilterColumn::Company:
            return QStringLiteral("p.Company");
        case StockFilterColumn::Name:
            break;
    }
    return QStringLiteral("p.IName");
}

// Codes match across databases by this key: " AB1" and "ab1 " share one row. Null codes all give
// the empty key and so gather in one row too.
QString consolidatedCodeKey(const QVariant& v) { return v.toString().trimmed().toLower(); }

QString billTable(BillKind k) {
    return k == BillKind::Sale ? QStringLiteral("Sale") : QStringLiteral("Pur");
}

}  // namespace

double CompanyStockRow::total() const {
    double t = 0;
    for (const auto& s : stock) t += s.value_or(0);
    return t;
}

// Merges by code through rowOf. If slot 1 holds A1 with 5 and slot 3 holds a1 with 2, the result
// is one row coded A1 with stock 5, empty, 2 and a total of 7; the sums become 5, 0, 2.
CompanyStockReport CompanyStock(const ReportSlots& mapped, StockFilterColumn column,
                                const QString& filter) {
    CompanyStockReport out;
    // A slot keeps -1 also when the filter matches none of its items, because the count travels on
    // the result rows.
    out.itemCounts = {-1, -1, -1};
    // Holds indexes, not pointers, since push_back may move the rows.
    QHash<QString, size_t> rowOf;
    for (int k = 0; k < 3; ++k) {
        const ReportSlot& slot = mapped[k];
        if (!slot.inUse) continue;
        const Engine e = slot.db.engine();
        QString where;
        QVariantList params;
        if (!filter.isEmpty()) {
            where = QStringLiteral(" WHERE ") + LikeSql(e, stockFilterColumnName(column));
            params << LikePattern(filter, LikeMatch::StartsWith);
        }
        // The batches' sums grouped once, not one sum per item.
        const QString sql = QStringLiteral(
                                "SELECT p.ICode, p.IName, p.IGroup, p.Company, "
                                "(SELECT COUNT(*) FROM Product) AS TITEM, b.q "
                                "FROM Product p LEFT JOIN (SELECT ICode, "
                                "SUM(COALESCE(CurQty, 0)) AS q FROM Batch GROUP BY ICode) b "
                                "ON b.ICode = p.ICode%1 ORDER BY p.ICode")
                                .arg(where);
        const QList<QVariantList> rows = slot.db.rows(sql, params);
        // The subquery ignores the filter and repeats the same count on each row, so the first row
        // is enough.
        if (!rows.isEmpty()) out.itemCounts[k] = rows.first().at(4).toInt();
        for (const QVariantList& r : rows) {
            const QString key = consolidatedCodeKey(r.at(0));
            // An item without batches comes out of the LEFT JOIN as null. It counts as held with
            // 0, which is not the same as an empty cell.
            const double qty = r.at(5).isNull() ? 0.0 : r.at(5).toDouble();
            auto it = rowOf.constFind(key);
            if (it == rowOf.constEnd()) {
                CompanyStockRow row;
                // Name, category and company come from the first slot that has the code; later
                // slots add only stock and their short name.
                row.code = r.at(0).toString();
                row.name = r.at(1).toString();
                row.category = r.at(2).toString();
                row.company = r.at(3).toString();
                rowOf.insert(key, out.rows.size());
                out.rows.push_back(row);
                it = rowOf.constFind(key);
            }
            CompanyStockRow& row = out.rows[it.value()];
            // Must run before the cell is written: an empty cell means this is the slot's first
            // row for the code, so its short name is added once.
            if (!row.stock[k]) row.from << slot.shortName;
            // A second row of the same code in one slot adds to that slot's cell.
            row.stock[k] = row.stock[k].value_or(0) + qty;
            out.sums[k] += qty;
        }
    }
    return out;
}

PeriodTotalsReport DailyTotals(const ReportSlots& mapped, BillKind kind, const QDate& from,
                               const QDate& upto, const QDate& finYearFrom) {
    PeriodTotalsReport out;
    if (!from.isValid() || !upto.isValid() || from > upto) return out;
    // Sorted by date, so the days of all the slots come out in one ascending run.
    QMap<QDate, std::array<double, 3>> days;
    for (int k = 0; k < 3; ++k) {
        if (!mapped[k].inUse) continue;
        const QString sql = QStringLiteral(
                                "SELECT Vdate, SUM(BAMT) FROM %1 WHERE Vdate >= ? AND Vdate <= ? "
                                "GROUP BY Vdate")
                                .arg(billTable(kind));
        for (const QVariantList& r :
             mapped[k].db.rows(sql, {SqlDateParam(from), SqlDateParam(upto)})) {
            // An amount whose date cannot be read is left out of both the rows and the sums.
            const QDate d = StoredDate(r.at(0));
            if (!d.isValid()) continue;
            // A new day starts at three zeros. Adding, not assigning, keeps both amounts when two
            // groups of one slot read as the same date.
            days[d][k] += r.at(1).toDouble();
        }
    }
    // A bill day of 10-Jan-2025 in a year begun in April 2024 therefore shows 2024. Without a
    // valid start the column is blank.
    const QString year = finYearFrom.isValid() ? QString::number(finYearFrom.year()) : QString();
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        const auto& a = it.value();
        // Skipped before the sums are touched, so TOTAL matches the listed days: amounts of 500,
        // -500 and 0 give no row and add nothing.
        if (a[0] + a[1] + a[2] <= 0) continue;
        PeriodTotalsRow row;
        // The C locale keeps the month names English whatever the system language.
        row.period = QLocale::c().toString(it.key(), QStringLiteral("dd-MMM-yyyy"));
        row.year = year;
        row.amounts = a;
        for (int k = 0; k < 3; ++k) out.sums[k] += a[k];
        out.rows.push_back(row);
    }
    return out;
}

PeriodTotalsReport MonthlyTotals(const ReportSlots& mapped, BillKind kind, const QDate& finYearFrom,
                                 const QDate& finYearUpto) {
    PeriodTotalsReport out;
    // Year 0 stands for a missing date. QDate has no year 0, so the range check below then fails
    // and no query is run, yet twelve rows with zero amounts still come back.
    const int y1 = finYearFrom.isValid() ? finYearFrom.year() : 0;
    const int y2 = finYearUpto.isValid() ? finYearUpto.year() : 0;
    // (year, month) -> amount per slot
    QHash<int, std::array<double, 3>> months;
    for (int k = 0; k < 3; ++k) {
        if (!mapped[k].inUse) continue;
        const Engine e = mapped[k].db.engine();
        const QString y = dialect::yearOf(e, QStringLiteral("Vdate"));
        const QString m = dialect::monthOf(e, QStringLiteral("Vdate"));
        // The calendar years of the financial year, by range so that an index
        // serves it; the months outside it are not listed.
        const QString sql = QStringLiteral(
                                "SELECT %1, %2, SUM(BAMT) FROM %3 "
                                "WHERE Vdate >= ? AND Vdate < ? GROUP BY %1, %2")
                                .arg(y, m, billTable(kind));
        // For 2024 and 2025 this reads from 1 Jan 2024 up to, not including, 1 Jan 2026. January
        // to March 2024 and April to December 2025 are fetched but never looked up below, so they
        // stay out of the sums.
        const QDate lo(std::min(y1, y2), 1, 1);
        const QDate hi(std::max(y1, y2) + 1, 1, 1);
        QList<QVariantList> rows;
        if (lo.isValid() && hi.isValid())
            rows = mapped[k].db.rows(sql, {SqlDateParam(lo), SqlDateParam(hi)});
        for (const QVariantList& r : rows)
            months[r.at(0).toInt() * 100 + r.at(1).toInt()][k] += r.at(2).toDouble();
    }
    for (int i = 0; i < 12; ++i) {
        // i = 0 gives 4 (April), i = 8 gives 12, i = 9 wraps to 1 and i = 11 ends at 3 (March).
        const int month = (i + 3) % 12 + 1;
        const int year = month >= 4 ? y1 : y2;
        PeriodTotalsRow row;
        row.period = MonthName(month);
        row.year = QString::number(year);
        // April 2024 is looked up as 202404; a month without bills gets zeros and keeps its row.
        row.amounts = months.value(year * 100 + month, {0, 0, 0});
        for (int k = 0; k < 3; ++k) out.sums[k] += row.amounts[k];
        out.rows.push_back(row);
    }
    return out;
}

namespace {
const CellColour kConsolidatedTotalColour{255, 60, 255};
}  // namespace

ReportGrid CompanyStockGrid(const CompanyStockReport& report, const QStringList& shortNames) {
    ReportGrid g(2, 10);
    g.setHeadings({QString(), QStringLiteral("PRODUCT CODE"), QStringLiteral("PRODUCT NAME"),
                   QStringLiteral("CATEGORY"), QStringLiteral("COMPANY"), shortNames.value(0),
                   shortNames.value(1), shortNames.value(2), QStringLiteral("TOTAL STOCK"),
                   QStringLiteral("ITEM FROM")});
    const int widths[] = {1, 1800, 5800, 2500, 2500, 1800, 1800, 1800, 1800, 5800};
    for (int c = 0; c < 10; ++c) g.column(c).width = widths[c];
    for (const CompanyStockRow& row : report.rows) {
        const int r = g.appendRow({row.code, row.name, row.category, row.company});
        // A slot that lacks the item leaves its cell unset, while a held item without stock passes
        // its 0.
        for (int k = 0; k < 3; ++k)
            if (row.stock[k]) {
                g.setPlainNumber(r, 5 + k, *row.stock[k]);
            }
        g.setPlainNumber(r, 8, row.total());
        g.setText(r, 9, row.from.join(QLatin1Char('-')));
    }
    const int t = g.spareRow();
    g.setText(t, 2, QStringLiteral("TOTAL"));
    for (int k = 0; k < 3; ++k) g.setNumber(t, 5 + k, report.sums[k], QStringLiteral("#0.00"));
    // Equals the sum of the row totals, as CompanyStock adds each quantity to both a cell and its
    // slot's sum.
    g.setNumber(t, 8, report.sums[0] + report.sums[1] + report.sums[2], QStringLiteral("#0.00"));
    g.styleRow(t, 1, 9, true, false, kConsolidatedTotalColour, 10);
    return g;
}

// Serves both the daily and the monthly report; only periodTitle differs. A short name missing
// from the list gives a blank heading.
ReportGrid PeriodTotalsGrid(const PeriodTotalsReport& report, const QStringList& shortNames,
                            const QString& periodTitle) {
    ReportGrid g(2, 6);
    g.setHeadings({QString(), periodTitle, QString(), shortNames.value(0), shortNames.value(1),
                   shortNames.value(2)});
    g.column(0).width = 1;
    for (int c = 3; c < 6; ++c) g.column(c).width = 1800;
    for (const PeriodTotalsRow& row : report.rows) {
        const int r = g.appendRow({row.period, row.year});
        for (int k = 0; k < 3; ++k) g.setNumber(r, 3 + k, row.amounts[k], QStringLiteral("#0.00"));
    }
    const int t = g.spareRow();
    g.setText(t, 2, QStringLiteral("TOTAL"));
    for (int k = 0; k < 3; ++k) g.setNumber(t, 3 + k, report.sums[k], QStringLiteral("#0.00"));
    g.styleRow(t, 1, 5, true, false, kConsolidatedTotalColour, 10);
    return g;
}
