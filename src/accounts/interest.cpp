/*
 * Builds the interest statement of one account as a report grid. InterestLoader returns a closure
 * that, when run, reads the opening balance, writes it as the first line, adds a line for each
 * ledger row and ends with the totals and the balance. The opening and the ledger rows pass
 * through one lambda, so amounts, days and interest reach the totals in a single place. The signed
 * opening is also kept in a hidden cell, from which the print takes it later.
 */
#include "accounts/interest.h"

#include <QLocale>
#include <cmath>

#include "accounts/account_balance.h"
#include "accounts/ledger_figures.h"
#include "common/text_format.h"

namespace acc {

namespace {

// One cell's interest written as shown; the shown figure, so that the totals
// add the shown cells.
double setInterestCell(ReportGrid& grid, int row, int col, double interest) {
    const QString text = Money(interest);
    const double shown = text.toDouble();
    grid.setText(row, col, text);
    grid.setValue(row, col, shown);
    return shown;
}

void setInterestColumns(ReportGrid& grid) {
    grid.clear(2, kIntPayable + 1);
    grid.setHeadings({QStringLiteral("VNo."), QStringLiteral("DATE"), QStringLiteral("TYPE"),
                      QStringLiteral("ACCOUNT"), QStringLiteral("DR AMT"), QStringLiteral("CR AMT"),
                      QStringLiteral("DAYS"), QStringLiteral("RECEIVABLE"),
                      QStringLiteral("PAYABLE")},
                     kIntVno);
    // One width for each column, kIntHidden first. The loop runs to kIntPayable, so a column added
    // to the enum needs a width here or the read goes past the array.
    const int widths[] = {1, 1200, 1100, 1100, 3500, 1650, 1650, 1650, 1650, 1650};
    for (int c = 0; c <= kIntPayable; ++c) grid.column(c).width = widths[c];
    grid.column(kIntVno).align = CellAlign::Left;
}

}  // namespace

std::optional<double> InterestDayBasis(const QString& text) {
    bool ok = false;
    const double basis = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(basis) || basis <= 0) return std::nullopt;
    return basis;
}

ReportGrid EmptyInterestGrid() {
    ReportGrid grid;
    setInterestColumns(grid);
    return grid;
}

double InterestGridOpening(const ReportGrid& grid) {
    return grid.value(0, kIntHidden).value_or(0);
}

ReportLoader InterestLoader(const QDate& asOn, double rate, double basis) {
    // The terms are captured by value, because the closure runs after InterestLoader has returned.
    return [asOn, rate, basis](const ReportCriteria& criteria, ReportRead& read) {
        const QString acno = criteria.name.trimmed();
        const double opening = BroughtForward(read, acno, criteria.from);

        ReportGrid grid;
        setInterestColumns(grid);
        grid.fontSize = 9;
        grid.setValue(0, kIntHidden, opening);
        // The C locale keeps the month names English whatever the system's language is.
        const QLocale english = QLocale::c();
        const QString dayFormat = QStringLiteral("dd-MMM-yyyy");

        double drTotal = 0, crTotal = 0, receivable = 0, payable = 0;
        // One line: its amounts (nothing leaves a cell empty), days and interest.
        const auto line = [&](int row, std::optional<double> dr, std::optional<double> cr,
                              const QDate& day) {
            const qint64 days = day.daysTo(asOn) + 1;
            // An entry dated 29 days before asOn counts 30 days. At 12 percent on a basis of 360
            // the factor is 12 / 360 * 30 / 100 = 0.01, so a debit of 10000 brings 100 receivable.
            const double perDay = (rate / basis) * double(days) / 100;
            if (dr) grid.setNumber(row, kIntDr, *dr);
            if (cr) grid.setNumber(row, kIntCr, *cr);
            grid.setText(row, kIntDays, QString::number(days));  // the plain form of a whole number
            const double in = setInterestCell(grid, row, kIntReceivable, dr.value_or(0) * perDay);
            const double out = setInterestCell(grid, row, kIntPayable, cr.value_or(0) * perDay);
            drTotal += dr.value_or(0);
            crTotal += cr.value_or(0);
            receivable += in;
            payable += out;
        };

        grid.setText(1, kIntVno, QStringLiteral("OPENING"));
        grid.setText(1, kIntDate, english.toString(criteria.from, dayFormat));
        grid.setText(1, kIntType, QStringLiteral("OPN"));
        grid.setText(1, kIntAccount, QStringLiteral("LAST YEAR OPENING BALANCE"));
        // The sign chooses the column and the amount goes in without it: an opening of -500
        // becomes a credit of 500.
        if (IsCreditBalance(opening))
            line(1, std::nullopt, std::fabs(opening), criteria.from);
        else
            line(1, std::fabs(opening), std::nullopt, criteria.from);

        int row = 2, total = 0;
        VisitLedgerRows(
            read, acno, criteria.from, criteria.upto, LedgerOrder::ById,
            [&](const LedgerRow& r) {
                grid.setText(row, kIntVno, r.vno);
                grid.setText(row, kIntDate, english.toString(r.vdate, dayFormat));
                grid.setText(row, kIntType, r.vtype);
                grid.setText(row, kIntAccount, r.sacName.isEmpty() ? QStringLiteral(" ") : r.sacName);
                line(row, r.dr, r.cr, r.vdate);
                ++row;
                // row - 2 is the number of ledger lines written so far; progress is reported only
                // when row reaches a multiple of 1024.
                if (row % 1024 == 0) read.writing(row - 2, total);
            },
            [&](int count) {
                total = count;
                // The opening, the rows, the totals, the balance and the spare row.
                grid.setRows(count + 5);
            });
        read.writing(row - 2, total);

        // row now stands just past the last ledger line. With 3 ledger rows these fill 2 to 4, the
        // totals go to 5 and the balance to 6, and the grid ends with 8 rows.
        const int totals = row, balance = row + 1;
        grid.setNumber(totals, kIntDr, drTotal);
        grid.setNumber(totals, kIntCr, crTotal);
        grid.setNumber(totals, kIntReceivable, std::fabs(receivable));
        grid.setNumber(totals, kIntPayable, std::fabs(payable));
        const double net = drTotal - crTotal;
        grid.setText(balance, kIntVno, QStringLiteral("BALANCE"));
        grid.setText(balance, kIntCr, MoneyBalanceText(net).toUpper());
        grid.setValue(balance, kIntCr, net);
        grid.setText(balance, kIntReceivable, QStringLiteral("INTEREST PAYABLE"));
        // Signed: payable 40 against receivable 100 shows -60, so a negative figure means that
        // more is receivable than payable.
        grid.setNumber(balance, kIntPayable, payable - receivable);
        for (int r : {totals, balance})
            grid.styleRow(r, kIntVno, kIntPayable, true, false, kInterestTotalsBack, 9);
        grid.setRows(balance + 2);
        return grid;
    };
}

ReportGrid InterestStatement(const Db& db, const QString& acno, const QDate& yearStart,
                             const QDate& asOn, double rate, double basis) {
    return RunReportNow(InterestLoader(asOn, rate, basis),
                        NamedPeriodCriteria(acno, yearStart, asOn), db);
}

}  // namespace acc
