#include "reports/grid_staging.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>

#include "db/app_context.h"

namespace {

// TEMPREP spells its columns from the fifteenth on "ColN".
QString stagedColumnName(int n) {
    return (n < 15 ? QStringLiteral("COL%1") : QStringLiteral("Col%1")).arg(n);
}

}  // namespace

void StageGridRows(const Db& staging, const ReportGrid& grid, const GridStageSpec& spec) {
    QStringList names{QStringLiteral("COMPANY"), QStringLiteral("ADD1"), QStringLiteral("ADD2"),
                      QStringLiteral("DATEPERIOD")};
    if (spec.account) names << QStringLiteral("ACCOUNT");
    for (int n = 1; n <= spec.cols.size(); ++n) names << stagedColumnName(n);
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    const QString insert =
        QStringLiteral("INSERT INTO TEMPREP (%1) VALUES (%2)")
            .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const int last =
        spec.lastRow < 0 ? grid.rowCount() - 2 : std::min(spec.lastRow, grid.rowCount() - 1);
    RunAction(staging, [&](UnitOfWork&) {
        staging.exec(QStringLiteral("DELETE FROM TEMPREP"));
        for (int r = std::max(1, spec.firstRow); r <= last; ++r) {
            QVariantList v{gCompanyName, gCompanyAdd1, gCompanyAdd2, spec.datePeriod};
            if (spec.account) v << *spec.account;
            for (const auto& col : spec.cols) {
                if (const int* c = std::get_if<int>(&col)) {
                    // An empty or missing cell is "", as typed, never Null.
                    const QString t =
                        *c >= 0 && *c < grid.colCount() ? grid.text(r, *c) : QString();
                    v << (t.isNull() ? QString("") : t);
                } else {
                    v << std::get<QString>(col);
                }
            }
            staging.exec(insert, v);
        }
        staging.exec(QStringLiteral("INSERT INTO TEMPREP (COMPANY, ADD1, ADD2) VALUES (?, ?, ?)"),
                     {gCompanyName, gCompanyAdd1, gCompanyAdd2});
    });
}
