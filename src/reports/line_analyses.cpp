/*
 * Turns stored values into the text of the line analyses, keeping a missing value blank so that it
 * differs from a stored 0.
 */
#include "reports/line_analyses.h"

#include <QLocale>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"

// Month names stay English whatever the machine's language: 05-Apr-2024.
QString AnalysisDayText(const QVariant& stored) {
    const QDate d = StoredDate(stored);
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")) : QString();
}

QString StoredNumberText(const QVariant& v) {
    return v.isNull() ? QString() : PlainNumber(NullVal(v));
}

QString StoredMoneyText(const QVariant& v) { return v.isNull() ? QString() : Money(NullVal(v)); }

SqlPart SavedLineMarksSql(LineKind kind, const QString& line) {
    // Naming a joined header leaves the line marks alone: no header test.
    return CountedLinesSql(kind, line, line);
}
