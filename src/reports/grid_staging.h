#pragma once
// Staging of a grid into TEMPREP of the workstation's staging file for a
// template print: one transaction, values bound.
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "db/database.h"
#include "reports/report_grid.h"

struct GridStageSpec {
    QString datePeriod;
    std::optional<QString> account;
    // COL1.. in order: a grid column (missing column: "") or a fixed text.
    QList<std::variant<int, QString>> cols;
    int firstRow = 1;
    int lastRow = -1;  // -1: rowCount() - 2 (neither totals nor spare row)
};

// Empties TEMPREP, writes one row per grid row (COMPANY, ADD1, ADD2 from the
// company context, DATEPERIOD, ACCOUNT when given, COLn) and the closing
// row, in one transaction on staging; a failure leaves TEMPREP as it was.
void StageGridRows(const Db& staging, const ReportGrid& grid, const GridStageSpec& spec);
