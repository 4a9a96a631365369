#pragma once
// Leaving a stored sale document a screen opened for change: the ways a
// screen is left, and every row that leaving must leave as it was.
#include <QStringList>
#include <string>

#include "common/nulls.h"
#include "db/database.h"

// The ways out of a document on screen.
enum class LeaveBy { Refresh, Escape, Exit, Close };
inline const char* LeaveName(LeaveBy by) {
    switch (by) {
        case LeaveBy::Refresh:
            return "Refresh";
        case LeaveBy::Escape:
            return "Escape";
        case LeaveBy::Exit:
            return "Exit";
        case LeaveBy::Close:
            return "the window's close";
    }
    return "";
}

// Every column of every row of the tables (the document's header, lines and
// ledger, the batches and items, the draft journal and the stamps).
inline QString EveryRow(const Db& db, const QStringList& tables) {
    QStringList out;
    for (const QString& t : tables) {
        out << QStringLiteral("-- ") + t;
        // The tables come from the tests' own lists.
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(t))) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : NullText(v));
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// The rows of one dump missing from the other, for a readable failure ("" when alike).
inline std::string RowsDiffer(const QString& expected, const QString& actual) {
    const QStringList a = expected.split(QLatin1Char('\n')), b = actual.split(QLatin1Char('\n'));
    QStringList out;
    for (const QString& r : a)
        if (!b.contains(r)) out << QStringLiteral("- ") + r;
    for (const QString& r : b)
        if (!a.contains(r)) out << QStringLiteral("+ ") + r;
    if (out.isEmpty() && a != b) out << QStringLiteral("(the same rows in another order)");
    return out.join(QLatin1Char('\n')).toStdString();
}
