#pragma once
// Workstations and their bill series (ComputerSr of the main database). This
// table is the one source of a workstation's series for every billing and
// document screen.
#include <QList>
#include <QString>

#include "db/database.h"

struct ComputerSeries {
    QString computer;
    QString series;
};

// Every row, by computer name.
QList<ComputerSeries> LoadComputerSeries(const Db& main);

// Why an add was refused: the message and the box that gets the focus.
struct ComputerSeriesRefusal {
    QString message;
    QString control;
};

// Adds the computer, or changes its series when the name is listed already
// (one row per computer, names compared without letter case). The name is
// trimmed and the series trimmed and upper-cased before they are written.
// Returns the refusal when a box is empty.
std::optional<ComputerSeriesRefusal> SaveComputerSeries(const Db& main, const QString& computer,
                                                        const QString& series);
void DeleteComputerSeries(const Db& main, const QString& computer);

// The bill series of a workstation; empty when the computer has no row.
QString ComputerSeriesOf(const Db& main, const QString& computer);
