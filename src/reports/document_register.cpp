/*
 * Turns a caller's description of a document type into a register grid, with or without the lines
 * of the documents. LoadDocumentRegister joins the caller's SQL parts into one query, walks the
 * sorted rows, starts a new document where the id changes and keeps the totals itself. The sheet
 * description, heading widths and date texts are separate helpers that other report loaders can
 * use on their own grids.
 */
#include "reports/document_register.h"

#include <QLocale>

#include "common/dates.h"
#include "reports/grid_sheet.h"

namespace {

const CellColour kRegisterRed{255, 100, 100};
const CellColour kRegisterHeadingGreen{65, 175, 109};
const CellColour kRegisterLineGreen{206, 232, 216};

QString registerText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

ReportGrid LoadDocumentRegister(const DocumentRegisterSpec& spec, const ReportCriteria& criteria,
                                ReportRead& read) {
    ReportGrid grid;
    grid.clear(2, 11);
    grid.hideColumn(0);
    grid.column(5).align = CellAlign::Left;
    grid.setHeadings({QStringLiteral("SR "), QStringLiteral("Bill No"), QStringLiteral("Date"),
                      spec.codeHeading, QStringLiteral("A/C Head"), QStringLiteral("Total"),
                      QStringLiteral("Discount"), QStringLiteral("Tax Amt"), QStringLiteral("Amount"),
                      QStringLiteral("Users")},
                     1);
    WidenToHeadings(grid);
    // The parts from spec go into the statement as text, so values must travel in the params of
    // lineJoin and where. Fields 0 to 10 describe the document, with its id in r[10]; when lines
    // are wanted, theirs follow from r[11] on.
    QString sql = QStringLiteral("SELECT d.SR, d.Billno, d.Vdate, %1, %2, COALESCE(%3, 0), "
                                 "COALESCE(d.Samt, 0), COALESCE(d.TaxAmt, 0), COALESCE(d.Bamt, 0), "
                                 "d.InvUser, d.id")
                      .arg(spec.codeSql, spec.nameSql, spec.discountSql);
    QVariantList params;
    if (spec.lines)
        sql += QStringLiteral(", l.id, l.ICode, l.Iname, l.Qnty, l.Free, l.Rate, l.Disc, l.Total");
    sql += QStringLiteral(" FROM ") + spec.from;
    if (spec.lines) {
        sql += QStringLiteral(" LEFT JOIN Sld l ON ") + spec.lineJoin.sql;
        // The join stands before the WHERE in the text, so its values must be bound before those
        // of the period and the extra condition.
        params += spec.lineJoin.params;
    }
    const SqlPart period = PeriodSql(QStringLiteral("d.Vdate"), criteria.from, criteria.upto);
    sql += QStringLiteral(" WHERE ") + period.sql + spec.where.sql;
    params += period.params + spec.where.params;
    // The document id comes before the line id so that two documents with the same number do not
    // get their lines mixed; the loop below needs the rows of a document side by side.
    sql += spec.lines ? QStringLiteral(" ORDER BY d.Billno, d.id, l.id")
                      : QStringLiteral(" ORDER BY d.Billno, d.id");
    const QList<QVariantList> rows = read.rows(sql, params);

    RegisterDays days;
    // Indexed by grid column, so just places 6 to 9 are used.
    double sums[10] = {};
    QVariant doc;
    bool subHeading = false;
    int done = 0;
    const double lineFont = grid.fontSize - 1;
    for (const QVariantList& r : rows) {
        // A document with three lines arrives as three rows that repeat its fields. Its own row
        // and sums are handled at the first one alone, so an amount of 100 adds 100 and not 300.
        // doc starts out invalid, which makes the first row a change too.
        if (r[10] != doc) {
            doc = r[10];
            subHeading = false;
            const int row = grid.appendRow(
                {registerText(r[0]), registerText(r[1]),
                 days.text(r[2]),
                 registerText(r[3]), registerText(r[4])});
            // Columns: 6 Samt, 7 the discount, 8 TaxAmt, 9 Bamt.
            const double v[] = {r[6].toDouble(), r[5].toDouble(), r[7].toDouble(), r[8].toDouble()};
            for (int i = 0; i < 4; ++i) {
                grid.setNumber(row, 6 + i, v[i]);
                sums[6 + i] += v[i];
            }
            grid.setText(row, 10, registerText(r[9]));
        }
        // spec.lines is tested first because r[11] does not exist without it. With lines, a null
        // there is what the LEFT JOIN gives for a document that has none, so it gets no
        // sub-heading.
        if (spec.lines && !r[11].isNull()) {
            if (!subHeading) {
                // Seven captions starting at column 4 fill columns 4 to 10, above the cells
                // written for the lines.
                const int h = grid.appendRow({QStringLiteral("Code"), QStringLiteral("Item Name"),
                                              QStringLiteral("Qty"), QStringLiteral("Free"),
                                              QStringLiteral("Rate"), QStringLiteral("Disc%"),
                                              QStringLiteral("Amount")},
                                             4);
                grid.styleRow(h, 1, 10, true, true, kRegisterHeadingGreen);
                subHeading = true;
            }
            const int row = grid.appendRow({registerText(r[12]), registerText(r[13])}, 4);
            grid.setNumber(row, 6, r[14].toDouble(), QStringLiteral("#0.000"));
            grid.setNumber(row, 7, r[15].toDouble(), QStringLiteral("#0.000"));
            grid.setNumber(row, 8, r[16].toDouble());
            grid.setNumber(row, 9, r[17].toDouble());
            grid.setNumber(row, 10, r[18].toDouble());
            grid.styleRow(row, 1, 10, false, false, kRegisterLineGreen, lineFont);
        }
        read.writing(++done, int(rows.size()));
    }
    TotalsSpec totals;
    totals.labelCol = 5;
    totals.label = QStringLiteral("Total");
    totals.styleFrom = 1;
    totals.styleTo = 10;
    totals.back = kRegisterRed;
    // No sums are given to AddTotalsRow, because columns 6 to 9 also hold the quantities, rates
    // and discounts of the line rows.
    const int row = AddTotalsRow(grid, totals);
    // Over the documents alone, never their line rows.
    for (int c = 6; c <= 9; ++c) grid.setNumber(row, c, sums[c]);
    return grid;
}

GridSheetSpec RegisterSheetSpec(const ReportGrid& grid, bool whole, int firstCol, int lastCol) {
    GridSheetSpec spec;
    spec.whole = whole;
    spec.firstCol = firstCol;
    spec.lastCol = lastCol;
    // Row 0 is the heading and is skipped. The search leaves a column at its first number, so a
    // column is listed once, in ascending order.
    for (int c = 0; c < grid.colCount(); ++c)
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.value(r, c)) {
                spec.numberCols << c;
                break;
            }
    return spec;
}

// Columns are widened but not narrowed: "Bill No" has 7 letters and needs at least 7 * 120 + 240 =
// 1080. Hidden columns are passed over, since even an empty heading would give them 240.
void WidenToHeadings(ReportGrid& grid) {
    for (int c = 0; c < grid.colCount(); ++c) {
        ReportColumn& col = grid.column(c);
        if (col.hidden()) continue;
        col.width = std::max(col.width, int(grid.heading(c).size()) * 120 + 240);
    }
}

// The stored value's text is the key, and the result for an unreadable date, an empty text, is
// remembered as well. The C locale keeps the month names English whatever the system's language.
QString RegisterDays::text(const QVariant& stored) {
    if (stored.isNull()) return QString();
    const QString key = stored.toString();
    auto it = memo_.constFind(key);
    if (it != memo_.constEnd()) return *it;
    const QDate d = StoredDate(stored);
    const QString shown =
        d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")) : QString();
    memo_.insert(key, shown);
    return shown;
}
