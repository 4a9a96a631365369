#pragma once
// The document finder's rules: which saved documents each mode lists, how
// each column reads, what a pick hands to which screen, and the export's
// sheet. The window (frmViewer) only shows them.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "common/grid_export.h"
#include "db/database.h"

// The list has this many columns from the start; a mode rewrites the
// headings of its first columns and the others keep theirs.
inline constexpr int kFinderColumns = 15;
// Columns after this one stay out of the export.
inline constexpr int kFinderExportColumns = 12;

// The search option that is on ("Name" when the window opens).
enum class FinderSearch { Name, BillNo, Date, BillAmt, NameMobileEmail };

struct FinderQuery {
    QString mode;  // compared exactly, case included
    QDate from, upto;
    QString series;  // the series box
    QString search;  // as typed; trimmed here
    FinderSearch option = FinderSearch::Name;
};

enum class FinderAlign { Left, Centre, Right };

struct FinderColumn {
    QString heading;
    FinderAlign align = FinderAlign::Left;
};

struct FinderList {
    QString caption;              // empty: the window keeps its caption
    QList<FinderColumn> columns;  // the first columns, as the mode sets them
    QList<QStringList> rows;      // one text per column of `columns`
};

// The caption and the headings of the window when it opens.
QString FinderOpeningCaption();
QList<FinderColumn> FinderOpeningColumns();

// The list of a mode for the dates, series and search text; nothing for a
// mode the finder does not know (list and caption stay as they are). A
// search that matches nothing gives no rows. Throws DbError when the query
// fails.
std::optional<FinderList> LoadFinderList(const Db& db, const FinderQuery& query);

// The screen a picked document goes to, with its series (empty where the
// screen takes the number only) and number.
struct FinderHandBack {
    QString form;
    QString series;
    QString number;

    bool operator==(const FinderHandBack&) const = default;
};

// What a pick of a row (its column texts) hands over; nothing for a mode
// without a hand-back. "Sale2" goes to billingScreen, the shop's billing
// screen (BillingScreenFor).
std::optional<FinderHandBack> FinderPick(const QString& mode, const QStringList& row,
                                         const QString& billingScreen);

// The export's sheet: the headings of the first twelve columns in row 1, row
// 2 empty, then one row per list row (its first twelve columns).
SheetRows FinderSheet(const QStringList& headings, const QList<QStringList>& rows);
