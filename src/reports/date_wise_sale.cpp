/*
 * Adds up the sale bills per day and lists the days of a period with a total. LoadDateWise reads
 * one sum per stored date, puts the sums in a hash and then walks the calendar, so that days
 * without a bill can be listed too. The other functions give the progress maximum, the plain text
 * layout and the staging columns for the same grid, and depend on its column order of date, then
 * amount.
 */
#include "reports/date_wise_sale.h"

#include <QHash>
#include <QLocale>

#include "common/dates.h"
#include "common/text_format.h"
#include "reports/report_sql.h"

namespace {

const CellColour kDateWiseTotalsBack{100, 255, 255};

void dateWiseColumns(ReportGrid& grid) {
    grid.clear(2, 4);
    grid.hideColumn(0);
    grid.column(1).width = 1800;
    grid.column(1).align = CellAlign::Left;
    grid.column(2).width = 1800;
    grid.column(2).align = CellAlign::Right;
    grid.column(3).width = 600;
    grid.setHeadings({QStringLiteral("Date"), QStringLiteral("Amount")}, 1);
    grid.setAlign(0, 1, CellAlign::Left);
}

}  // namespace

ReportGrid LoadDateWise(const ReportCriteria& criteria, ReportRead& read) {
    ReportGrid grid;
    dateWiseColumns(grid);

    // One grouped statement for the whole period; the days are walked here.
    const SqlPart period = PeriodSql(QStringLiteral("Vdate"), criteria.from, criteria.upto);
    const QList<QVariantList> rows =
        read.rows(QStringLiteral("SELECT Vdate, SUM(COALESCE(Bamt, 0)) FROM Sale WHERE ") +
                      period.sql + QStringLiteral(" GROUP BY Vdate ORDER BY Vdate"),
                  period.params);
    QHash<QDate, double> dayTotal;
    for (const QVariantList& r : rows) {
        // A date stored with a time of day (text on SQLite) is no day's.
        const QVariant& day = r.value(0);
        // A value that is not a QDate has to be exactly 10 characters long: "2024-04-01" is kept,
        // "2024-04-01 10:30:00" is passed over.
        if (day.typeId() != QMetaType::QDate && day.toString().size() != 10) continue;
        // Adding instead of assigning keeps the amounts of groups that turn out to be the same
        // date.
        dayTotal[StoredDate(day)] += r.value(1).toDouble();
    }

    const bool nilDays = criteria.has(kPrintNillDate);
    const QLocale english = QLocale::c();
    // Both end days count, so 1 to 3 April gives 2 + 1 = 3. An invalid date gives 0 and an end
    // before the start gives 0 or less; the walk then does not begin and the grid holds just the
    // totals.
    const qint64 days = criteria.from.isValid() && criteria.upto.isValid()
                            ? criteria.from.daysTo(criteria.upto) + 1
                            : 0;
    int walked = 0;
    for (QDate d = criteria.from; walked < days; d = d.addDays(1)) {
        const double total = dayTotal.value(d, 0.0);
        // Without the option, a day whose total is zero or negative gets no row, and as the sums
        // are taken over the grid's rows it is missing from "Total " as well.
        if (nilDays || total > 0) {
            const int row = grid.appendRow({english.toString(d, QStringLiteral("dd-MMM-yyyy"))});
            grid.setNumber(row, 2, total, QStringLiteral("0.00"));
        }
        read.writing(++walked, int(days));
    }

    TotalsSpec totals;
    totals.labelCol = 1;
    totals.label = QStringLiteral("Total ");
    totals.sums = {{2, TotalRule::Money}};
    totals.styleFrom = 1;
    totals.styleTo = 3;
    totals.bold = true;
    totals.italic = true;
    totals.back = kDateWiseTotalsBack;
    AddTotalsRow(grid, totals);
    return grid;
}

// From 1 to 3 April the difference is 2 and the maximum 4; a single day gives 0 and so the floor
// of 2.
int DateWiseProgressMax(const QDate& from, const QDate& upto) {
    const qint64 d = from.daysTo(upto);
    return d < 2 ? 2 : int(d + 2);
}

GridTextLayout DateWiseTextLayout(const QString& fromText, const QString& uptoText) {
    GridTextLayout layout;
    layout.width = 67;
    layout.title = QStringLiteral("Date Wise Sale");
    layout.periodLine =
        QStringLiteral("( ") + fromText + QStringLiteral(" To ") + uptoText + QStringLiteral(" )");
    QString date = QStringLiteral("Date"), amount = QStringLiteral("Amount");
    // The heading is padded to the same 30 and 30 as the fields below, which keeps captions above
    // their columns; together they take 60 of the 67 characters.
    layout.headingLine = PadRight(date, 30) + PadLeft(amount, 30);
    GridTextField day;
    day.col = 1;
    day.width = 30;
    GridTextField sum;
    sum.col = 2;
    sum.width = 30;
    sum.right = true;
    layout.fields = {day, sum};
    return layout;
}

GridStageSpec DateWiseStageSpec(const QDate& today) {
    GridStageSpec spec;
    spec.datePeriod = QStringLiteral("As On Date : ") + DateDMY(today);
    spec.cols = {1, 2, 3};
    return spec;
}
