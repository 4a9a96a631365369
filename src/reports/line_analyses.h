#pragma once
// Pieces the line analyses (company, salesman, item bill-wise sale) share.
#include <QString>
#include <QVariant>

#include "reports/report_sql.h"

// A stored day as the analyses show it: "DD-MMM-YYYY"; "" when missing.
QString AnalysisDayText(const QVariant& stored);
// A number shown as stored: plain, "" when missing.
QString StoredNumberText(const QVariant& v);
// An amount in "#0.00", "" when missing.
QString StoredMoneyText(const QVariant& v);
// The saved lines of a kind by their own marks: a line whose bill row is
// gone still counts, as these analyses always listed it; lines being typed
// at a counter or workstation do not. line: the alias of Sld.
SqlPart SavedLineMarksSql(LineKind kind, const QString& line);
