/*
 * Lists sale or purchase lines over a period, and totals them by item or by customer. Each loader
 * filters the lines by their saved marks and the period, reads all rows at once, writes them to
 * the grid while reporting progress, and ends with a totals row. The two line lists share one
 * condition and one grid set-up; the purchase list also works out net and VAT in code. The text
 * layout and stage spec at the end refer to the grids by column number, so they must follow a
 * change of columns.
 */
#include "reports/item_bill_wise_sale.h"

#include "common/nulls.h"
#include "common/text_format.h"
#include "reports/line_analyses.h"
#include "reports/report_sql.h"

namespace {

// The counted lines of a kind in the period, of the named product when given.
SqlPart itemBillLinesSql(LineKind kind, const ReportCriteria& criteria) {
    const SqlPart counted = SavedLineMarksSql(kind, QStringLiteral("l"));
    const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), criteria.from, criteria.upto);
    SqlPart p{counted.sql + QStringLiteral(" AND ") + period.sql, counted.params + period.params};
    // A blank product adds no condition, so lines of every product are taken.
    const QString product = criteria.name.trimmed();
    if (!product.isEmpty()) {
        // Compares the name kept on the line itself; the item and customer totals go by the name
        // in Product, so they can differ once a product is renamed.
        p.sql += QStringLiteral(" AND l.IName = ?");
        p.params << product;
    }
    return p;
}

// The order fixes the column numbers, counted from 1, that the loaders use for cells and totals:
// quantity is column 6 for purchases and column 8 for sales.
QStringList itemBillLineHeadings(bool purchase) {
    if (purchase)
        return {QStringLiteral("BillNo"),  QStringLiteral("Date"),      QStringLiteral("ICODE"),
                QStringLiteral("IName"),   QStringLiteral("BarCode"),   QStringLiteral("Qty"),
                QStringLiteral("Rate"),    QStringLiteral("Amount"),    QStringLiteral("Disc%"),
                QStringLiteral("Disc@"),   QStringLiteral("NTotal"),    QStringLiteral("VAT%"),
                QStringLiteral("VAT Amt"), QStringLiteral("Net Amount")};
    return {QStringLiteral("BillNo"), QStringLiteral("Date"),    QStringLiteral("ICODE"),
            QStringLiteral("IName"),  QStringLiteral("Barcode"), QStringLiteral("CUSTOMER"),
            QStringLiteral("Mobile"), QStringLiteral("Qty"),     QStringLiteral("Rate"),
            QStringLiteral("Amount")};
}

void itemBillLineGrid(ReportGrid& grid, bool purchase) {
    grid.clear(2, 15);
    grid.hideColumn(0);
    grid.setHeadings(itemBillLineHeadings(purchase), 1);
    // Column 4 is the item name in both lists, so one setting serves both.
    grid.column(4).width = 3000;
    grid.column(4).align = CellAlign::Left;
}

}  // namespace

// Net amount of a purchase line, with the discounts taken one after another from the unit price.
// For qty 10, rate 100, disc 10, lotDisc 50 and billDiscRate 2: 100 less 10% is 90, less 50 / 10
// is 85, less 2% is 83.30, times 10 is 833. The order matters, since each percentage applies to
// what the step before left.
double PurchaseLineNetTotal(double qty, double rate, double disc, double lotDisc,
                            double billDiscRate) {
    // Keeps the division by qty below from meeting a zero.
    if (qty == 0) return 0;
    double unit = rate - rate * disc / 100;
    // lotDisc is an amount for the whole line, so it is spread over the quantity first; zero or a
    // negative value is ignored.
    if (lotDisc > 0) unit -= lotDisc / qty;
    unit -= unit * billDiscRate / 100;
    return unit * qty;
}

ReportGrid LoadItemBillWiseSaleLines(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    itemBillLineGrid(grid, false);
    const SqlPart lines = itemBillLinesSql(LineKind::Sale, criteria);
    // The left join keeps a line whose bill is not in Sale; its customer and mobile then stay
    // empty.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT l.Billno, l.Vdate, l.ICode, l.IName, l.LotNo, h.CUSTNAME, h.MOBILE, "
                       "l.Qnty, l.Rate, l.Total FROM Sld l LEFT JOIN Sale h ON h.Billno = l.Billno "
                       "WHERE ") +
            lines.sql + QStringLiteral(" ORDER BY l.Billno, l.id"),
        lines.params);
    int done = 0;
    for (const QVariantList& r : rows) {
        grid.appendRow({NullText(r[0]), AnalysisDayText(r[1]), NullText(r[2]), NullText(r[3]),
                        NullText(r[4]), NullText(r[5]), NullText(r[6]), StoredNumberText(r[7]),
                        StoredMoneyText(r[8]), StoredMoneyText(r[9])});
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.afterEmptyRow = true;
    totals.labelCol = 3;
    totals.label = QStringLiteral("Total");
    totals.bold = false;
    // Quantity and amount are summed; the rate in column 9 is not, as a sum of rates means
    // nothing.
    totals.sums = {{8, TotalRule::CellNumbers}, {10, TotalRule::RoundedMoney}};
    AddTotalsRow(grid, totals);
    return grid;
}

ReportGrid LoadItemBillWisePurchaseLines(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    itemBillLineGrid(grid, true);
    const SqlPart lines = itemBillLinesSql(LineKind::Purchase, criteria);
    // A line whose tax code is not in Tax gets rate 0 through COALESCE, so its VAT is 0 and its
    // net amount equals its net total.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral(
            "SELECT l.Billno, l.Vdate, l.ICode, l.IName, l.LotNo, l.Qnty, l.Rate, l.Total, l.Disc, "
            "l.LOTDISC, h.DISCRATE, COALESCE(t.TaxRate, 0) FROM Sld l "
            "LEFT JOIN Pur h ON h.Billno = l.Billno LEFT JOIN Tax t ON t.TaxCode = l.Tax WHERE ") +
            lines.sql + QStringLiteral(" ORDER BY l.Billno, l.id"),
        lines.params);
    int done = 0;
    for (const QVariantList& r : rows) {
        const double qty = NullVal(r[5]);
        const double net =
            PurchaseLineNetTotal(qty, NullVal(r[6]), NullVal(r[8]), NullVal(r[9]), NullVal(r[10]));
        const double rate = NullVal(r[11]);
        // VAT is charged on the net after all discounts: 833 at 18% gives 149.94, so column 14
        // shows 982.94.
        const double vat = net * rate / 100;
        // One cell carries two discounts, the line's percentage and then LOTDISC after "DiscRs:".
        // It stays empty when no percentage is stored.
        const QString disc = r[8].isNull() ? QString()
                                           : Money(NullVal(r[8])) + QStringLiteral(" DiscRs: ") +
                                                 StoredNumberText(r[9]);
        // The first ten cells go in as text; columns 11 to 14 are then set on the row that
        // appendRow returned.
        const int row =
            grid.appendRow({NullText(r[0]), AnalysisDayText(r[1]), NullText(r[2]), NullText(r[3]),
                            NullText(r[4]), StoredNumberText(r[5]), StoredMoneyText(r[6]),
                            StoredMoneyText(r[7]), disc, StoredNumberText(r[10])});
        grid.setNumber(row, 11, net);
        grid.setText(row, 12, PlainNumber(rate));
        grid.setNumber(row, 13, vat);
        grid.setNumber(row, 14, net + vat);
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.afterEmptyRow = true;
    totals.labelCol = 3;
    totals.label = QStringLiteral("Total");
    totals.bold = false;
    totals.sums = {{6, TotalRule::CellNumbers},
                   {8, TotalRule::RoundedMoney},
                   {11, TotalRule::Money},
                   {13, TotalRule::Money},
                   {14, TotalRule::Money}};
    AddTotalsRow(grid, totals);
    return grid;
}

ReportGrid LoadItemBillWiseItemTotals(bool purchase, const ReportCriteria& criteria,
                                      ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 8);
    grid.hideColumn(0);
    grid.setHeadings({QStringLiteral("ICode"), QStringLiteral("Product Name"),
                      QStringLiteral("Qty"), QStringLiteral("Avg.Rate"), QStringLiteral("Amount")},
                     1);
    grid.column(1).align = CellAlign::Left;
    grid.column(2).width = 3000;
    grid.column(2).align = CellAlign::Left;

    const SqlPart counted =
        SavedLineMarksSql(purchase ? LineKind::Purchase : LineKind::Sale, QStringLiteral("l"));
    const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), criteria.from, criteria.upto);
    // Lines are summed by code first and then joined to Product, so each row shows the product's
    // present name and a code missing from Product drops out.
    QString sql = QStringLiteral(
                      "SELECT p.ICode, p.IName, s.QTY, s.AMT FROM Product p JOIN (SELECT l.ICode, "
                      "SUM(l.Qnty) AS QTY, SUM(l.Total) AS AMT FROM Sld l WHERE ") +
                  counted.sql + QStringLiteral(" AND ") + period.sql +
                  QStringLiteral(" GROUP BY l.ICode) s ON s.ICode = p.ICode");
    // The inner query's parameters come first, since the product condition is added after it in
    // the text.
    QVariantList params = counted.params + period.params;
    const QString product = criteria.name.trimmed();
    if (!product.isEmpty()) {
        sql += QStringLiteral(" WHERE p.IName = ?");
        params << product;
    }
    sql += QStringLiteral(" ORDER BY p.IName, p.ICode");
    const QList<QVariantList> rows = read.rows(sql, params);

    double qtyRead = 0, listed = 0;
    int done = 0;
    for (const QVariantList& r : rows) {
        const double qty = NullVal(r[2]), amount = NullVal(r[3]);
        qtyRead += qty;
        // Only items with a positive quantity get a row, which also keeps amount / qty from
        // dividing by zero.
        if (qty > 0) {
            grid.appendRow({NullText(r[0]), NullText(r[1]), PlainNumber(qty), Money(amount / qty),
                            Money(amount)});
            listed += amount;
        }
        read.writing(++done, int(rows.size()));
    }
    // Written by hand because the two totals cover different rows: quantity takes in every row
    // read, amount only those listed. With quantities 5 and -2 the grid shows one item of 5, a
    // quantity total of 3 and the amount of the first alone.
    const int t = grid.spareRow();
    grid.setText(t, 2, QStringLiteral("Total"));
    grid.setText(t, 3, PlainNumber(qtyRead));
    grid.setText(t, 5, Money(listed));
    return grid;
}

ReportGrid LoadItemBillWiseCustomerTotals(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 5);
    grid.hideColumn(0);
    grid.setHeadings({QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("QTY"),
                      QStringLiteral("FREE")},
                     1);
    grid.column(2).width = 3000;
    grid.column(2).align = CellAlign::Left;

    const QString product = criteria.name.trimmed();
    QList<QVariantList> rows;
    // Without a product there is nothing to follow.
    if (!product.isEmpty()) {
        const SqlPart counted = SavedLineMarksSql(LineKind::Sale, QStringLiteral("l"));
        const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), criteria.from, criteria.upto);
        // The name is turned into product codes, so lines of every code bearing it are found,
        // whatever name the line itself keeps. Grouping includes the date, so a customer who
        // bought on two days gets two rows, in date order.
        rows = read.rows(
            QStringLiteral("SELECT l.Acno, l.AcName, l.Vdate, SUM(l.Qnty), SUM(l.Free) FROM Sld l "
                           "WHERE ") +
                counted.sql + QStringLiteral(" AND ") + period.sql +
                QStringLiteral(
                    " AND l.ICode IN (SELECT ICode FROM Product WHERE IName = ?) "
                    "GROUP BY l.Acno, l.AcName, l.Vdate ORDER BY l.Vdate, l.Acno, l.AcName"),
            counted.params + period.params + QVariantList{product});
    }
    int done = 0;
    for (const QVariantList& r : rows) {
        // r[2], the date, is skipped: it serves the grouping and order but has no column.
        grid.appendRow(
            {NullText(r[0]), NullText(r[1]), StoredNumberText(r[3]), StoredNumberText(r[4])});
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.afterEmptyRow = true;
    totals.labelCol = 2;
    totals.label = QStringLiteral("Total");
    totals.bold = false;
    totals.sums = {{3, TotalRule::CellNumbers}, {4, TotalRule::CellNumbers}};
    AddTotalsRow(grid, totals);
    return grid;
}

GridTextLayout ItemBillWiseTextLayout(bool itemTotals, bool purchase) {
    GridTextLayout layout;
    layout.width = 77;
    if (itemTotals) {
        layout.title =
            purchase ? QStringLiteral("Item Wise Purchase") : QStringLiteral("Item Wise Sale");
        // The leading numbers 1 to 5 match the five columns of the item totals grid.
        layout.fields = {{1, 12, false, 0, false, 0},
                         {2, 31, false, 30, false, 0},
                         {3, 6, true, 0, false, 0},
                         {4, 10, true, 0, false, 0},
                         {5, 12, true, 0, false, 0}};
    } else {
        layout.title = purchase ? QStringLiteral("Bill Item Wise Purchase")
                                : QStringLiteral("Bill Item Wise Sale");
        layout.fields = BillListFields();
    }
    return layout;
}

GridStageSpec ItemBillWiseStageSpec(bool itemTotals, bool purchase, const QString& product,
                                    const QString& fromText, const QString& uptoText) {
    GridStageSpec spec;
    spec.datePeriod = PeriodLine(fromText, uptoText);
    spec.account = QStringLiteral("Product :") + product;
    const QString kind = purchase ? QStringLiteral("Purchase") : QStringLiteral("Sale");
    if (itemTotals) {
        // Column 6 has no heading in the item grid; it holds the sixth place so that the label
        // comes seventh.
        spec.cols = {1, 2, 3, 4, 5, 6, QStringLiteral("Item wise ") + kind};
    } else {
        // Fourteen columns for both kinds, though the sale list fills only ten, so the label is
        // the fifteenth entry either way.
        for (int c = 1; c <= 14; ++c) spec.cols << c;
        spec.cols << QStringLiteral("Bill Item wise ") + kind;
    }
    return spec;
}
