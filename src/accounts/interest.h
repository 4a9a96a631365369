#pragma once
// Simple interest on one account's ledger up to an as-on date: every debit
// earns interest receivable and every credit interest payable for its days
// (its date and the as-on date both counted) at a yearly rate over a day
// basis. The balance brought forward to the year start is one entry dated on
// that day. Balances follow the one balance rule of ledger_figures.
#include <QDate>
#include <QString>
#include <optional>

#include "reports/report_reader.h"

namespace acc {

enum InterestColumn {
    kIntHidden = 0,
    kIntVno,
    kIntDate,
    kIntType,
    kIntAccount,
    kIntDr,
    kIntCr,
    kIntDays,
    kIntReceivable,
    kIntPayable,
};
inline const CellColour kInterestTotalsBack{100, 100, 200};

// The day basis typed: a number above 0, else nothing.
std::optional<double> InterestDayBasis(const QString& text);

// The loader: criteria.name the account, the rows dated criteria.from to
// criteria.upto, the opening brought forward to criteria.from; days counted
// up to asOn. Row 1 the opening line, then one line per row by Vdate, id,
// then the totals row and the balance row (bold 9 pt), then the spare row.
// Two statements.
ReportLoader InterestLoader(const QDate& asOn, double rate, double basis);
// The grid's headings and widths before any load.
ReportGrid EmptyInterestGrid();
// The opening (signed, debit positive) a loaded grid was built with.
double InterestGridOpening(const ReportGrid& grid);

// The statement from the year start to the as-on date, run at once on db.
ReportGrid InterestStatement(const Db& db, const QString& acno, const QDate& yearStart,
                             const QDate& asOn, double rate, double basis);

}  // namespace acc
