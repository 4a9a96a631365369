#pragma once
// Reports that users keep as SELECT statements with placeholders, by name,
// in the company table REPORTS; run through the guarded runner.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "db/database.h"
#include "reports/guarded_query.h"

// What a report's placeholders stand for.
struct ReportPlaceholderValues {
    QString filter;
    QDate from, upto;
};

// The query with its placeholders written out as text, in the shown order,
// case-sensitively (what the "Sample Query" box shows; never run).
QString ExpandReportSample(const QString& query, const ReportPlaceholderValues& v);

struct BoundReportQuery {
    QString sql;
    QVariantList params;
    QString refusal;  // why the query cannot be filled; empty when it can
};
inline const QString kPrefixedPlaceholderText = QStringLiteral(
    "A placeholder inside an E'…' (or other prefixed) string cannot be filled; write it outside "
    "the quotes");
// The query with its placeholders bound: $DATERANGE$ as "VDATE >= ? AND
// VDATE <= ?" (the markers $1, $2 … on PostgreSQL), $FROMDATE$ and
// $UPTODATE$ (bare or as the whole of a quoted literal) a bound date, the
// filters bound texts; a literal holding a placeholder among other text is
// bound whole as one value, the placeholder written into it as the sample
// shows it. A placeholder inside a prefixed literal (E'…') is refused.
// Comments are left alone. An open quote leaves the text as it stands (the
// check refuses it).
BoundReportQuery BindReportPlaceholders(const QString& query, const ReportPlaceholderValues& v,
                                        Engine engine);

// Names of the saved reports with a non-blank name, in Id order.
QStringList LoadReportNames(const Db& company);

struct SavedReport {
    bool found = false;
    QString query;
    QString rptFile;
};
// The first report of that exact name.
SavedReport FindSavedReport(const Db& company, const QString& name);

enum class ReportSave { Saved, Updated };
// Stores the query unexpanded under the name; a blank name is refused
// ("Invalid Report Name !!"), an existing name updates its first row.
ReportSave SaveUserReport(const Db& company, const QString& name, const QString& query,
                          const QString& rptFile);

// Columns REPORTSLD holds for a print.
inline constexpr int kReportPrintColumns = 60;

// Stages a print on the staging file in one transaction: the company row of
// MComp into LOCALSALE, one REPORTSLD row per result row and the closing row.
// More than 60 columns is refused.
void StageUserReport(const Db& main, const Db& staging, const QString& instDir,
                     const GuardedResult& shown);
