#pragma once
// The day book of one book account (CASH, BANK, ...): for every day of a
// period that has ledger rows, the balance brought forward, the day's rows,
// its totals and its closing. Receipts are DrAmt, payments CrAmt.
//
// Read in two statements inside the report's snapshot (the brought-forward
// sum, the period's rows), and a third when rows name no other account (a
// journal's); the days are split here, never one statement a day.
#include <QDate>
#include <QList>
#include <QString>

#include "reports/report_reader.h"

namespace acc {

struct DayBookEntry {
    QString sacNo, sacName, narration;
    double dr = 0, cr = 0;
    qint64 id = 0;  // the book's LedTbl row
};

struct DayBookDay {
    QDate day;
    double opening = 0;
    QList<DayBookEntry> entries;
    double receipts = 0, payments = 0;
    double closing() const { return opening + receipts - payments; }
};

struct DayBookDays {
    QString book;
    QDate from, upto;
    double broughtForward = 0;  // to from
    QList<DayBookDay> days;     // only days with rows, in date order
};

// The book's days from..upto (both included); rows within a day by VNO, id.
DayBookDays DayBook(ReportRead& read, const QString& book, const QDate& from, const QDate& upto);

enum class DayBookLayout { Single, Double };

// The grid of a layout: column 0 hidden, row 0 the headings, the blocks from
// row 1, ending with the last closing row. Without days: one title and one
// opening row for upto with the amount brought forward.
ReportGrid DayBookGrid(const DayBookDays& book, DayBookLayout layout);
// The layout's headings and widths alone.
ReportGrid EmptyDayBookGrid(DayBookLayout layout);

// criteria.name the book code, from/upto the period, the layout in the mode.
ReportCriteria DayBookCriteria(const QString& book, const QDate& from, const QDate& upto,
                               DayBookLayout layout);
ReportGrid LoadDayBookGrid(const ReportCriteria& criteria, ReportRead& read);
// The loader run at once on db (tests, benchmarks).
ReportGrid DayBookGridNow(const Db& db, const QString& book, const QDate& from, const QDate& upto,
                          DayBookLayout layout);

}  // namespace acc
