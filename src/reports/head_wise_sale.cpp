/*
 * Builds two sale grids and the stage specs that go with them. The register reads Sale bill by
 * bill, optionally joined to its Sld lines, and keeps its own sums for the totals row; the item
 * grid lets SQL group one head's lines and leaves the summing to AddTotalsRow. Both turn the
 * head's name into an Acno first, and a name that no head bears gives just headings and a totals
 * row. Columns are addressed by number throughout, so headings, SELECT order, sums and stage specs
 * have to change together.
 */
#include "reports/head_wise_sale.h"


#include "common/dates.h"
#include "common/text_format.h"
#include "db/like.h"
#include "reports/grid_text_report.h"
#include "reports/document_register.h"
#include "reports/report_sql.h"

namespace {

const CellColour kHeadWiseRed{255, 100, 100};
const CellColour kHeadWisePink{246, 38, 239};

QString headWiseText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The Acno of a head name; null when no head bears it.
QVariant headWiseAcno(ReportRead& read, const QString& name) {
    // Where several heads share the name, the one with the lowest id is taken.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT Acno FROM Head WHERE Acname = ? ORDER BY id LIMIT 1"), {name});
    return rows.isEmpty() ? QVariant() : QVariant(headWiseText(rows[0][0]));
}

void headWisePlain(ReportGrid& grid, int row, int col, double v) {
    grid.setPlainNumber(row, col, v);
}

}  // namespace

ReportGrid LoadHeadWiseSaleRegister(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 22);
    grid.column(0).width = 100;
    grid.column(5).align = CellAlign::Left;
    grid.setHeadings({QStringLiteral("SR "), QStringLiteral("Bill No"), QStringLiteral("Date"),
                      QStringLiteral("Mobile"), QStringLiteral("Customer"), QStringLiteral("Total"),
                      QStringLiteral("Discount"), QStringLiteral("CGST Amt"),
                      QStringLiteral("SGST Amt"), QStringLiteral("IGST Amt"),
                      QStringLiteral("Total GST"), QStringLiteral("Amount"),
                      QStringLiteral("Cash Amt"), QStringLiteral("Card Amt"),
                      QStringLiteral("Cheque Amt"), QStringLiteral("Credit Amt"),
                      QStringLiteral("Voucher Amt"), QStringLiteral("Return/ Credit note Amt"),
                      QStringLiteral("Return/ Credit note no"), QStringLiteral("User Name")},
                     1);
    WidenToHeadings(grid);
    // Grid columns that get a total. The separate tax amounts in 8, 9 and 10 are left out, as
    // column 11 already adds them up.
    const int sumCols[] = {6, 7, 11, 12, 13, 14, 15, 16, 17, 18};
    // Indexed by grid column, so it must reach the highest number in sumCols, 18.
    double sums[19] = {};
    auto writeTotals = [&] {
        TotalsSpec totals;
        totals.labelCol = 5;
        totals.label = QStringLiteral("Total");
        totals.styleFrom = 1;
        totals.styleTo = 20;
        totals.back = kHeadWiseRed;
        const int row = AddTotalsRow(grid, totals);
        // Summed over the bills alone, never their line rows.
        for (int c : sumCols) grid.setNumber(row, c, sums[c]);
    };

    const QString head = criteria.name.trimmed();
    QVariant acno;
    if (!head.isEmpty()) {
        acno = headWiseAcno(read, head);
        // Has to return here: further down a null acno means no head filter, so an unknown name
        // would list the bills of every head.
        if (acno.isNull()) {
            writeTotals();
            return grid;
        }
    }
    const bool lines = criteria.has(kHeadWiseBillLines);
    const SqlPart period = PeriodSql(QStringLiteral("s.Vdate"), criteria.from, criteria.upto);
    // The row reader below goes by position: 0 to 18 are the bill's fields, 19 its id, and 20 to
    // 25 the line's fields, present only when lines are asked for. A field added in the middle
    // shifts every later index.
    QString sql =
        QStringLiteral(
            "SELECT s.SR, s.Billno, s.Vdate, %1, %2, COALESCE(s.Samt, 0), COALESCE(s.Discount, 0), "
            "COALESCE(s.CGSTAMT, 0), COALESCE(s.SGSTAMT, 0), COALESCE(s.IGSTAMT, 0), "
            "COALESCE(s.Bamt, 0), COALESCE(s.CASHAMT, 0), COALESCE(s.CARDAMT, 0), "
            "COALESCE(s.CHQAMT, 0), COALESCE(s.CREDTAMT, 0), COALESCE(s.VDISC, 0), "
            "COALESCE(s.DrCr, 0), s.DRCRNO, s.InvUser, s.id")
            .arg(DocumentMobileSql(QStringLiteral("s"), QStringLiteral("h")),
                 DocumentCustomerSql(QStringLiteral("s")));
    // Filled in the order the placeholders appear in the text: the join's, the period's, the
    // head's, then the filter's.
    QVariantList params;
    SqlPart counted;
    if (lines) {
        counted = CountedLinesSql(LineKind::Sale, QStringLiteral("l"), QStringLiteral("s"));
        sql += QStringLiteral(", l.id, l.ICode, l.Iname, l.Qnty, l.Rate, l.Total");
    }
    sql += QStringLiteral(" FROM Sale s LEFT JOIN Head h ON h.Acno = s.Acno");
    if (lines) {
        // The line conditions stand in the join, not in WHERE, so a bill without a counted line
        // still comes back once, with null line fields.
        sql += QStringLiteral(" LEFT JOIN Sld l ON l.Billno = s.Billno AND l.SR = s.SR AND ") +
               counted.sql;
        params += counted.params;
    }
    sql += QStringLiteral(" WHERE ") + period.sql;
    params += period.params;
    if (!acno.isNull()) {
        sql += QStringLiteral(" AND s.Acno = ?");
        params << acno;
    }
    const QString filter = criteria.filter.trimmed();
    if (!filter.isEmpty()) {
        const Engine e = read.db().engine();
        sql += QStringLiteral(" AND (%1 OR %2)")
                   .arg(LikeSql(e, QStringLiteral("s.CUSTNAME")), LikeSql(e, QStringLiteral("s.Mobile")));
        // One pattern bound twice, for the customer name and for the mobile.
        const QString pattern = LikePattern(filter, LikeMatch::StartsWith);
        params << pattern << pattern;
    }
    // A bill's rows must come one after another, because a new bill is recognised only by its id
    // differing from the row before.
    sql += lines ? QStringLiteral(" ORDER BY s.Billno, s.id, l.id")
                 : QStringLiteral(" ORDER BY s.Billno, s.id");
    RegisterDays days;
    QVariant bill;  // the id of the bill being written
    int lineCount = 0;
    double lineQty = 0, lineTotal = 0;
    // Writes the TOTAL row under a bill's lines: their number, quantity and amount. It does
    // nothing without lines or before the first bill, while bill is still null.
    auto closeBill = [&] {
        if (!lines || bill.isNull()) return;
        const int row = grid.spareRow();
        headWisePlain(grid, row, 4, lineCount);
        grid.setText(row, 5, QStringLiteral("TOTAL"));
        headWisePlain(grid, row, 6, lineQty);
        grid.setText(row, 7, QString(""));
        headWisePlain(grid, row, 8, lineTotal);
        grid.styleRow(row, 4, 9, true, false, kHeadWisePink);
        grid.setRows(row + 2);
    };
    int done = 0;
    // A year's bills with their lines: each row written as it is read.
    read.eachRow(sql, params, [&](const QVariantList& r) {
        // The join repeats the bill's fields on each of its lines. A bill with three lines arrives
        // as three rows, but its own row is written, and its amounts summed, on the first alone.
        if (r[19] != bill) {
            closeBill();
            bill = r[19];
            lineCount = 0;
            lineQty = lineTotal = 0;
            const int row = grid.appendRow(
                {headWiseText(r[0]), headWiseText(r[1]),
                 days.text(r[2]),
                 headWiseText(r[3]), headWiseText(r[4])});
            // Column 6 takes r[5] and column 10 takes r[9]. Column 11 is worked out from r[7] to
            // r[9], so 9 + 9 + 0 shows 18. From there the shift is two: column 12 takes r[10] and
            // column 18 takes r[16].
            for (int c = 6; c <= 18; ++c) {
                // Total GST sits between the three amounts and the bill amount.
                const double v = c < 11    ? r[c - 1].toDouble()
                                 : c == 11 ? r[7].toDouble() + r[8].toDouble() + r[9].toDouble()
                                           : r[c - 2].toDouble();
                grid.setNumber(row, c, v);
            }
            grid.setText(row, 19, headWiseText(r[17]));
            grid.setText(row, 20, headWiseText(r[18]));
            // Total GST is rounded for each bill before it is added: two bills of 1.004 give 1.00
            // + 1.00 = 2.00, where rounding the sum would give 2.01. The other columns are added
            // as they are.
            for (int c : sumCols)
                sums[c] += c == 11 ? RoundHalfAway(*grid.value(row, c), 2)
                                   : *grid.value(row, c);
            if (lines) {
                const int h = grid.appendRow({QStringLiteral("ICODE"), QStringLiteral("INAME"),
                                              QStringLiteral("QTY"), QStringLiteral("RATE"),
                                              QStringLiteral("TOTAL")},
                                             4);
                grid.styleRow(h, 4, 9, true, false, kHeadWisePink);
            }
        }
        // A null line id means the join found no line; without this test such a bill would get a
        // blank line row and a count of 1.
        if (lines && !r[20].isNull()) {
            // Lines start at column 4, so their quantity, rate and total fall in 6 to 8, under the
            // bills' own amounts.
            const int row = grid.appendRow({headWiseText(r[21]), headWiseText(r[22])}, 4);
            headWisePlain(grid, row, 6, r[23].toDouble());
            headWisePlain(grid, row, 7, r[24].toDouble());
            headWisePlain(grid, row, 8, r[25].toDouble());
            ++lineCount;
            lineQty += r[23].toDouble();
            lineTotal += r[25].toDouble();
        }
        // Counts rows read, not bills.
        read.writing(++done, 0);
    });
    // The last bill has no following row to close it, and its TOTAL row must come before the grand
    // total.
    closeBill();
    writeTotals();
    return grid;
}

ReportGrid LoadDateWiseDateTotalSale(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 6);
    grid.column(0).width = 100;
    grid.column(1).align = CellAlign::Left;
    grid.column(2).align = CellAlign::Left;
    grid.setHeadings({QStringLiteral("ICode"), QStringLiteral("Product Name"), QStringLiteral("Qty"),
                      QStringLiteral("Avg.Rate"), QStringLiteral("Amount")},
                     1);
    WidenToHeadings(grid);
    TotalsSpec totals;
    totals.labelCol = 2;
    totals.label = QStringLiteral("Total");
    totals.sums = {{3, TotalRule::CellNumbers}, {5, TotalRule::RoundedMoney}};
    totals.bold = false;

    // Here a head is needed: the lookup runs even for a blank name, which in the register means
    // every head.
    const QVariant acno = headWiseAcno(read, criteria.name.trimmed());
    if (acno.isNull()) {
        AddTotalsRow(grid, totals);
        return grid;
    }
    const SqlPart period = PeriodSql(QStringLiteral("l.Vdate"), criteria.from, criteria.upto);
    const SqlPart counted = CountedLinesSql(LineKind::Sale, QStringLiteral("l"));
    // Grouped by code and name together, so a code whose lines carry two names gets two rows. The
    // parameters follow the text: period, counted lines, head.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral("SELECT l.ICode, l.Iname, SUM(COALESCE(l.Qnty, 0)), SUM(COALESCE(l.Total, 0)) "
                       "FROM Sld l WHERE ") +
            period.sql + QStringLiteral(" AND ") + counted.sql +
            QStringLiteral(" AND l.Acno = ? GROUP BY l.ICode, l.Iname ORDER BY l.Iname, l.ICode"),
        period.params + counted.params + QVariantList{acno});
    int done = 0;
    for (const QVariantList& r : rows) {
        const int row = grid.appendRow({headWiseText(r[0]), headWiseText(r[1])});
        const double qty = r[2].toDouble(), amount = r[3].toDouble();
        headWisePlain(grid, row, 3, qty);
        // No quantity, no average.
        if (qty != 0) grid.setNumber(row, 4, amount / qty);
        grid.setNumber(row, 5, amount);
        read.writing(++done, int(rows.size()));
    }
    AddTotalsRow(grid, totals);
    return grid;
}

namespace {

GridStageSpec headWiseStage(const QString& fromText, const QString& uptoText, const QString& head) {
    GridStageSpec spec;
    spec.datePeriod = PeriodLine(fromText, uptoText);
    spec.account = QStringLiteral("Customer :") + head;
    return spec;
}

}  // namespace

GridStageSpec HeadWiseBillStageSpec(const QString& fromText, const QString& uptoText,
                                    const QString& head) {
    GridStageSpec spec = headWiseStage(fromText, uptoText, head);
    spec.cols = {1, 2, 3, 4, 5, 6, 7};
    return spec;
}

GridStageSpec HeadWiseItemStageSpec(const QString& fromText, const QString& uptoText,
                                    const QString& head) {
    GridStageSpec spec = headWiseStage(fromText, uptoText, head);
    // The item grid has no sixth column.
    spec.cols = {1, 2, 3, 4, 5, QString(""), QStringLiteral("Item wise Sale")};
    return spec;
}

QStringList CustomerHeadNames(const Db& db) {
    QStringList names;
    // Heads that share a name are each listed; picking any of them leads headWiseAcno to the same
    // Acno.
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT Acname FROM Head WHERE ACType = ? ORDER BY Acname, id"),
                 {QStringLiteral("C")}))
        names << headWiseText(r[0]);
    return names;
}
