#include "gst/gst_month_lines.h"

#include <QLocale>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "gst/gst_lines.h"

namespace gst {

namespace {

const CellColour kMonthLinesTotalBack{100, 255, 100};

// The line's GST, Null only when none of its three parts is stored.
QString monthLineGstSql() {
    return QStringLiteral(
               "CASE WHEN l.IGSTAMT IS NULL AND l.CGSTAMT IS NULL AND l.SGSTAMT IS NULL "
               "THEN NULL ELSE %1 END")
        .arg(GstTotalTaxSql());
}

// The columns both listings select, in the order monthLinesGrid reads them;
// quantity and taxable value signed as the line counts (Null stays Null).
QString monthLineColumnsSql() {
    return QStringLiteral(
               "SELECT l.Billno, l.Vdate, l.Acname, %2 * l.Qnty, l.Tax, %2 * l.TaxValue, %1, "
               "l.SR, l.Rec_Type, ")
        .arg(monthLineGstSql(), GstLineSignSql());
}

const QString& monthLinesOrderSql() {
    static const QString order = QStringLiteral(" ORDER BY l.Vdate, l.Billno, l.Srno");
    return order;
}

ReportGrid monthLinesGrid(const QList<QVariantList>& rows, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, kMonthLineOwnHeaderCol + 1);
    grid.hideColumn(0);
    grid.setHeadings({QStringLiteral("BillNo"), QStringLiteral("Date"), QStringLiteral("Customer"),
                      QStringLiteral("Qty"), QStringLiteral("Tax"), QStringLiteral("Tax Values"),
                      QStringLiteral("Tax Amt")},
                     1);
    const int widths[] = {1500, 1500, 4500, 1000, 1200, 1600, 1650};
    for (int c = 1; c <= 7; ++c) grid.column(c).width = widths[c - 1];
    grid.column(4).align = CellAlign::Centre;
    grid.column(5).align = CellAlign::Centre;
    for (int c = kMonthLineKindCol; c <= kMonthLineOwnHeaderCol; ++c) grid.hideColumn(c);

    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.spareRow();
        grid.setText(row, 1, NullText(r.value(0)));
        const QDate day = StoredDate(r.value(1));
        grid.setText(
            row, 2,
            day.isValid() ? QLocale::c().toString(day, QStringLiteral("dd-MMM-yyyy")) : QString());
        grid.setText(row, 3, NullText(r.value(2)));
        if (!r.value(3).isNull()) grid.setText(row, 4, PlainNumber(NullVal(r.value(3))));
        grid.setText(row, 5, NullText(r.value(4)));
        if (!r.value(5).isNull()) grid.setNumber(row, 6, NullVal(r.value(5)));
        if (!r.value(6).isNull()) grid.setNumber(row, 7, NullVal(r.value(6)));
        grid.setText(row, kMonthLineSeriesCol, NullText(r.value(7)).trimmed());
        grid.setText(row, kMonthLineKindCol, NullText(r.value(8)).trimmed().toUpper());
        grid.setText(row, kMonthLineOwnHeaderCol, NullText(r.value(9)));
        grid.setRows(row + 2);
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.labelCol = 3;
    totals.sums = {{6, TotalRule::Money}, {7, TotalRule::Money}};
    totals.styleFrom = 1;
    totals.styleTo = 11;
    totals.back = kMonthLinesTotalBack;
    AddTotalsRow(grid, totals);
    return grid;
}

ReportGrid monthLines(GstDocs docs, const GstMonthDays& days, const QString& code,
                      ReportRead& read) {
    const QString key = code.trimmed();
    QList<QVariantList> rows;
    // A total row's drill-down (month 0, no code) lists nothing.
    if (days.from.isValid() && days.from <= days.upto && !key.isEmpty()) {
        const SqlPart lines = GstLinesFrom(docs, days.from, days.upto);
        // Goods taken or sent back on a bill have no header of their own:
        // they open the bill.
        rows = read.rows(monthLineColumnsSql() + GstLineOwnHeaderSql() + QLatin1Char(' ') +
                             lines.sql +
                             QStringLiteral(" AND l.Tax = ?") + monthLinesOrderSql(),
                         lines.params + QVariantList{key});
    }
    return monthLinesGrid(rows, read);
}

ReportGrid dateRangeLines(const QString& code, const QDate& from, const QDate& upto,
                          ReportRead& read) {
    const QString key = code.trimmed();
    QList<QVariantList> rows;
    if (!key.isEmpty()) {
        // The four GST kinds only; a return netted in a bill counts with it.
        // One select a kind: their union plans on each kind's own index range.
        const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), from, upto);
        const QString ownReturn = QStringLiteral(
            "CASE WHEN EXISTS (SELECT 1 FROM %1 r WHERE r.Billno = l.Billno AND r.SR = l.SR) "
            "THEN 1 ELSE 0 END");
        // Each kind's lines as stored: none counts against another here.
        const struct {
            LineKind kind;
            GstDocs docs;
            QString ownHeader;
        } kinds[] = {{LineKind::Sale, GstDocs::Sales, QStringLiteral("1")},
                     {LineKind::SaleReturn, GstDocs::CreditNotes, ownReturn.arg(QStringLiteral("SalR"))},
                     {LineKind::Purchase, GstDocs::Purchases, QStringLiteral("1")},
                     {LineKind::PurchaseReturn, GstDocs::DebitNotes,
                      ownReturn.arg(QStringLiteral("Purr"))}};
        QStringList selects;
        QVariantList params;
        for (const auto& k : kinds) {
            const SqlPart c = CountedLinesSql(k.kind, QStringLiteral("l"));
            selects << monthLineColumnsSql() + k.ownHeader +
                           QStringLiteral(", l.Srno FROM Sld l ") + GstLineSignJoinSql(k.docs) +
                           QStringLiteral("WHERE ") + c.sql +
                           QStringLiteral(" AND ") + period.sql + QStringLiteral(" AND l.Tax = ?");
            params += c.params + period.params + QVariantList{key};
        }
        // By date, number and line (the union's columns 2, 1 and 11).
        rows = read.rows(
            selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 2, 1, 11"),
            params);
    }
    return monthLinesGrid(rows, read);
}

}  // namespace

ReportGrid LoadDateWiseItemSaleVAT(const GstMonthDays& month, const QString& code,
                                   ReportRead& read) {
    // The lines behind the monthly sale figures, which are net of returns on bills.
    return monthLines(GstDocs::SalesNet, month, code, read);
}

ReportGrid LoadDateWiseItemPurVAT(const GstMonthDays& month, const QString& code,
                                  ReportRead& read) {
    // The lines behind the monthly purchase figures, net of returns on bills.
    return monthLines(GstDocs::PurchasesNet, month, code, read);
}

ReportGrid LoadDateWiseDateSale(const QString& code, const QDate& from, const QDate& upto,
                                ReportRead& read) {
    return dateRangeLines(code, from, upto, read);
}

ReportGrid LoadDateWiseDatePur(const QString& code, const QDate& from, const QDate& upto,
                               ReportRead& read) {
    return dateRangeLines(code, from, upto, read);
}

GstLineTarget GstLineTargetOf(const ReportGrid& grid, int row) {
    GstLineTarget t;
    const QString number = grid.text(row, 1).trimmed();
    // The total row and the spare row carry no bill.
    if (row < 1 || number.isEmpty()) return t;
    const QString kind = grid.text(row, kMonthLineKindCol);
    const bool own = grid.text(row, kMonthLineOwnHeaderCol) == QLatin1String("1");
    t.series = grid.text(row, kMonthLineSeriesCol);
    t.number = number;
    if (kind == QLatin1String("S") || (kind == QLatin1String("L") && !own))
        t.saleBill = true;
    else if (kind == QLatin1String("L"))
        t.form = QStringLiteral("frmSaleReturn");
    else if (kind == QLatin1String("P") || (kind == QLatin1String("R") && !own))
        t.form = QStringLiteral("frmPurchase");
    else if (kind == QLatin1String("R"))
        t.form = QStringLiteral("frmpurreturn");
    return t;
}

QList<GridTextField> GstMonthLinesPrintFields() {
    return {{1, 11, false, 0, false, 0}, {2, 11, false, 0, false, 0}, {3, 26, false, 25, false, 0},
            {4, 5, true, 0, false, 0},   {5, 10, true, 0, false, 0},  {6, 12, true, 0, false, 0},
            {7, 12, true, 0, false, 0}};
}

QList<int> GstMonthLinesNumberCols() { return {4, 6, 7}; }

}  // namespace gst
