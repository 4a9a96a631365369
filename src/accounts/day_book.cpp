/*
 * Builds the day book of one book account for a period and lays it out as a report grid, in one
 * list (Single) or with receipts and payments side by side (Double). The ledger rows are first
 * grouped into days, each opening on the closing balance of the day before, and entries without an
 * account name are then named by a further query. The grid writers take the next free row and
 * return the one after their output, so head, entries and foot must run in that order for each
 * day. The layout travels through the report criteria as a mode text, which the loader turns back
 * into a layout.
 */
#include "accounts/day_book.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <algorithm>

#include "accounts/account_balance.h"
#include "accounts/ledger_figures.h"
#include "common/dates.h"
#include "common/nulls.h"

namespace acc {

namespace {

// The other accounts of the book's rows that carry no name of their own: a
// row holding a code is named from the accounts; a journal's row holds none
// (its voucher may have several lines), so the voucher's rows on the other
// side name it. One statement for the period, by the book row's id.
QHash<qint64, QList<QPair<QString, QString>>> dayBookOtherAccounts(ReportRead& read,
                                                                   const QString& book,
                                                                   const QDate& from,
                                                                   const QDate& upto) {
    // Shared by both halves of the union below, which is why book and dates are bound twice, in
    // this order. A null name counts as empty.
    const QString unnamed = QStringLiteral(
        "b.Acno = ? AND b.Vdate >= ? AND b.Vdate <= ? AND COALESCE(b.SAcName, '') = ''");
    // A subquery limited to the lowest id rather than a join, so a code held by several Head rows
    // still yields one name and does not multiply the book row.
    const QString nameOf = QStringLiteral(
        "(SELECT h.AcName FROM Head h WHERE h.Acno = %1 ORDER BY h.id LIMIT 1)");
    // The first half serves book rows with a code, the second those without, so no row is in both.
    // The second pairs a debit in the book with the voucher's credits, and otherwise with its
    // debits: a book debit of 500 against credits of 300 and 200 gives two accounts. The constant
    // 0 fills the sort column of the first half, and sorting by it keeps a voucher's accounts in
    // the order of their ids.
    const QList<QVariantList> rows = read.rows(
        QStringLiteral(
            "SELECT b.id, b.Sacno, %1, 0 FROM LedTbl b WHERE %3 AND COALESCE(b.Sacno, '') <> '' "
            "UNION ALL "
            "SELECT b.id, o.Acno, COALESCE(%2, o.Name), o.id FROM LedTbl b JOIN LedTbl o "
            "ON o.Billno = b.Billno AND o.Sts = b.Sts AND o.Vtype = b.Vtype AND o.Acno <> b.Acno "
            "AND ((COALESCE(b.DrAmt, 0) > 0 AND COALESCE(o.CrAmt, 0) > 0) OR "
            "(COALESCE(b.DrAmt, 0) <= 0 AND COALESCE(o.DrAmt, 0) > 0)) "
            "WHERE %3 AND COALESCE(b.Sacno, '') = '' ORDER BY 1, 4")
            .arg(nameOf.arg(QStringLiteral("b.Sacno")), nameOf.arg(QStringLiteral("o.Acno")),
                 unnamed),
        {book, SqlDateParam(from), SqlDateParam(upto), book, SqlDateParam(from),
         SqlDateParam(upto)});
    // The hash has no order of its own, but each list keeps the order of the query.
    QHash<qint64, QList<QPair<QString, QString>>> out;
    for (const QVariantList& v : rows)
        out[v.at(0).toLongLong()] << qMakePair(NullText(v.at(1)), NullText(v.at(2)));
    return out;
}

}  // namespace

// Days without ledger rows get no entry. A period without any rows leaves the day list empty and
// only the brought forward balance set.
DayBookDays DayBook(ReportRead& read, const QString& book, const QDate& from, const QDate& upto) {
    DayBookDays out;
    out.book = book;
    out.from = from;
    out.upto = upto;
    out.broughtForward = BroughtForward(read, book, from);
    double balance = out.broughtForward;
    VisitLedgerRows(read, book, from, upto, LedgerOrder::ByVno, [&](const LedgerRow& r) {
        // Only the last day is compared, so the rows of one date must arrive together; a date that
        // came back later would open a second day.
        if (out.days.isEmpty() || out.days.last().day != r.vdate) {
            // The day before is complete once another date appears, so its closing can be taken as
            // the next opening. The first day opens on the brought forward balance.
            if (!out.days.isEmpty()) balance = out.days.last().closing();
            out.days.append(DayBookDay{r.vdate, balance, {}, 0, 0});
        }
        // Taken after the append, which may move the list's elements and leave an earlier
        // reference dangling.
        DayBookDay& d = out.days.last();
        d.entries.append(DayBookEntry{r.sacNo, r.sacName, r.narration, r.dr, r.cr, r.id});
        d.receipts += r.dr;
        d.payments += r.cr;
    });
    // Only a book with such rows pays for the third read.
    const auto unnamed = [](const DayBookEntry& e) { return e.sacName.trimmed().isEmpty(); };
    const bool any = std::any_of(out.days.cbegin(), out.days.cend(), [&](const DayBookDay& d) {
        return std::any_of(d.entries.cbegin(), d.entries.cend(), unnamed);
    });
    if (!any) return out;
    const auto others = dayBookOtherAccounts(read, book, from, upto);
    for (DayBookDay& d : out.days)
        for (DayBookEntry& e : d.entries) {
            if (!unnamed(e)) continue;
            const auto found = others.constFind(e.id);
            // An entry the query has no account for keeps its blank name.
            if (found == others.cend()) continue;
            QStringList codes, names;
            for (const auto& [code, name] : *found) {
                codes << code;
                // An account without a name is shown by its code, so codes and names stay in step,
                // position by position.
                names << (name.trimmed().isEmpty() ? code : name);
            }
            // A code the row already carries is kept; only a blank one is replaced by the joined
            // codes, for example "A1, B2".
            if (e.sacNo.trimmed().isEmpty()) e.sacNo = codes.join(QStringLiteral(", "));
            e.sacName = names.join(QStringLiteral(", "));
        }
    return out;
}

namespace {

// Written by DayBookCriteria and compared by LoadDayBookGrid; both must use this same text.
const QString kDayBookDoubleMode = QStringLiteral("Double");
const CellColour kDayBookWhite{255, 255, 255};
const CellColour kDayBookClosingBack{255, 255, 100};
constexpr double kDayBookFontSize = 10;

QString dayBookDayText(const QDate& day) {
    // The English locale fixes the month names whatever the machine's settings: 5 March 2024 reads
    // "05-Mar-2024".
    return QLocale(QLocale::English).toString(day, QStringLiteral("dd-MMM-yyyy"));
}

QString dayBookTitle(const QDate& day, const QString& book) {
    return dayBookDayText(day) + QStringLiteral(" (") + book + QStringLiteral(" BOOK)");
}

const QString kDayBookOpening = QStringLiteral("OPENING AS ON DATE ");

// Column 0 is not counted among the styled columns; it holds the raw balance figures.
int dayBookLastCol(DayBookLayout layout) { return layout == DayBookLayout::Double ? 8 : 5; }

void styleDayBookRow(ReportGrid& grid, int row, DayBookLayout layout, bool closing) {
    grid.styleRow(row, 1, dayBookLastCol(layout), true, false,
                  closing ? kDayBookClosingBack : kDayBookWhite, kDayBookFontSize);
}

// Title and opening rows from row; the next free row.
int writeDayBookHead(ReportGrid& grid, int row, DayBookLayout layout, const QString& book,
                     const QDate& day, double opening) {
    const bool dbl = layout == DayBookLayout::Double;
    grid.setText(row, dbl ? 4 : 3, dayBookTitle(day, book));
    styleDayBookRow(grid, row, layout, false);
    ++row;
    // The side as the label says it, decided on the paisa.
    const bool credit = IsCreditBalance(opening);
    // Single keeps the opening text in column 2 and moves only the amount, to the payment column
    // for a credit balance. Double moves text and amount together to the payment half.
    if (!dbl) {
        grid.setText(row, 2, kDayBookOpening + dayBookDayText(day));
        grid.setText(row, credit ? 4 : 3, MoneyBalanceText(opening));
    } else if (!credit) {
        grid.setText(row, 2, kDayBookOpening + dayBookDayText(day));
        grid.setText(row, 3, MoneyBalanceText(opening));
    } else {
        grid.setText(row, 6, kDayBookOpening + day.toString(QStringLiteral("dd/MM/yyyy")));
        grid.setText(row, 7, MoneyBalanceText(opening));
    }
    // The unformatted balance goes beside its text, into the one-unit-wide column 0.
    grid.setValue(row, 0, opening);
    return row + 1;
}

// Returns the first row below the entries; a day without entries would return row unchanged.
int writeDayBookEntries(ReportGrid& grid, int row, DayBookLayout layout, const DayBookDay& d) {
    if (layout == DayBookLayout::Single) {
        for (const DayBookEntry& e : d.entries) {
            grid.setText(row, 1, e.sacNo);
            grid.setText(row, 2, e.sacName);
            grid.setNumber(row, 3, e.dr);
            grid.setNumber(row, 4, e.cr);
            grid.setText(row, 5, e.narration);
            ++row;
        }
        return row;
    }
    // Receipts and payments fill their halves independently, so entries on one line need not
    // belong together. Three receipts and one payment from row 3 leave left at 6 and right at 4,
    // and the foot starts at 6, below the longer side.
    int left = row, right = row;
    for (const DayBookEntry& e : d.entries) {
        if (e.dr > 0) {
            grid.setText(left, 1, e.sacNo);
            grid.setText(left, 2, e.sacName);
            grid.setNumber(left, 3, e.dr);
            grid.setText(left, 4, e.narration);
            ++left;
        } else {
            grid.setText(right, 5, e.sacNo);
            grid.setText(right, 6, e.sacName);
            grid.setNumber(right, 7, e.cr);
            grid.setText(right, 8, e.narration);
            ++right;
        }
    }
    return std::max(left, right);
}

// The totals stand under the columns the entries used: 3 and 4 in Single, 3 and 7 in Double. The
// closing balance follows on a row of its own, with its own back colour.
int writeDayBookFoot(ReportGrid& grid, int row, DayBookLayout layout, const DayBookDay& d) {
    const bool dbl = layout == DayBookLayout::Double;
    grid.setText(row, 2, QStringLiteral("Total:"));
    grid.setNumber(row, 3, d.receipts);
    grid.setNumber(row, dbl ? 7 : 4, d.payments);
    styleDayBookRow(grid, row, layout, false);
    ++row;
    grid.setText(row, dbl ? 4 : 2, QStringLiteral("Closing Bal:"));
    grid.setText(row, dbl ? 6 : 4, MoneyBalanceText(d.closing()));
    grid.setValue(row, 0, d.closing());
    styleDayBookRow(grid, row, layout, true);
    return row + 1;
}

}  // namespace

// The headings start at column 1, so the widths have one more element than the headings, the first
// being for column 0. Columns missing from the alignment list, the two amount columns, keep the
// grid's default.
ReportGrid EmptyDayBookGrid(DayBookLayout layout) {
    ReportGrid grid;
    if (layout == DayBookLayout::Single) {
        grid.clear(1, 6);
        grid.setHeadings({QStringLiteral("CODE"), QStringLiteral("ACCOUNT NAME"),
                          QStringLiteral("RECEIPT"), QStringLiteral("PAYMENT"),
                          QStringLiteral("NARRATION")},
                         1);
        const int widths[] = {1, 1200, 5200, 3000, 3000, 5000};
        for (int c = 0; c < 6; ++c) grid.column(c).width = widths[c];
        for (int c : {1, 2, 5}) grid.column(c).align = CellAlign::Left;
    } else {
        grid.clear(1, 9);
        grid.setHeadings({QStringLiteral("CODE"), QStringLiteral("ACCOUNT NAME"),
                          QStringLiteral("RECEIPT"), QStringLiteral("NARRATION"),
                          QStringLiteral("CODE"), QStringLiteral("ACCOUNT NAME"),
                          QStringLiteral("PAYMENT"), QStringLiteral("NARRATION")},
                         1);
        const int widths[] = {1, 1000, 4500, 1500, 4000, 1000, 4500, 1500, 4000};
        for (int c = 0; c < 9; ++c) grid.column(c).width = widths[c];
        for (int c : {1, 2, 4, 5, 6, 8}) grid.column(c).align = CellAlign::Left;
    }
    return grid;
}

ReportGrid DayBookGrid(const DayBookDays& book, DayBookLayout layout) {
    ReportGrid grid = EmptyDayBookGrid(layout);
    int row = 1;
    // With no days there is just a head, dated at the end of the period and showing the brought
    // forward balance, without totals or closing row.
    if (book.days.isEmpty()) {
        row = writeDayBookHead(grid, row, layout, book.book, book.upto, book.broughtForward);
    } else {
        for (const DayBookDay& d : book.days) {
            row = writeDayBookHead(grid, row, layout, book.book, d.day, d.opening);
            row = writeDayBookEntries(grid, row, layout, d);
            row = writeDayBookFoot(grid, row, layout, d);
        }
    }
    // Row 0 is the heading, so the next free row index is also the number of rows in use.
    grid.setRows(row);
    return grid;
}

ReportCriteria DayBookCriteria(const QString& book, const QDate& from, const QDate& upto,
                               DayBookLayout layout) {
    ReportCriteria c;
    // The code as chosen: compared untrimmed.
    c.name = book;
    c.from = from;
    c.upto = upto;
    c.fromText = from.toString(QStringLiteral("dd/MM/yyyy"));
    c.uptoText = upto.toString(QStringLiteral("dd/MM/yyyy"));
    // Single leaves the mode unset, and the loader reads every mode other than the Double text as
    // Single.
    if (layout == DayBookLayout::Double) c.mode = kDayBookDoubleMode;
    return c;
}

ReportGrid LoadDayBookGrid(const ReportCriteria& criteria, ReportRead& read) {
    const DayBookLayout layout =
        criteria.mode == kDayBookDoubleMode ? DayBookLayout::Double : DayBookLayout::Single;
    return DayBookGrid(DayBook(read, criteria.name, criteria.from, criteria.upto), layout);
}

// Goes through the same criteria and loader, so the layout makes the round trip through the mode
// here too.
ReportGrid DayBookGridNow(const Db& db, const QString& book, const QDate& from, const QDate& upto,
                          DayBookLayout layout) {
    return RunReportNow(LoadDayBookGrid, DayBookCriteria(book, from, upto, layout), db);
}

}  // namespace acc
