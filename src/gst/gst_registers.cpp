/*
 * Builds the sale and purchase GST registers, by day or by bill, with columns for each tax head.
 * Both loaders keep the same order: RegisterColumns reads the heads, the grouped rows are read and
 * their codes met, lay fixes the columns, and then the figures are collected by set index and
 * written. The order matters, because a code that is no head has no index until lay has run. Codes
 * are compared through registerCodeKey, so letter case and outer blanks make no difference. The
 * public loaders just choose the kind.
 */
#include "gst/gst_registers.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <algorithm>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "gst/gst_lines.h"

namespace gst {

namespace {

const CellColour kRegisterTotalsBack{255, 100, 255};

struct RegisterFigures {
    double taxable = 0, gst = 0;
};

// A tax head of the register's type, or a code of the lines that is none.
struct RegisterColumnSet {
    QString code;
    double rate = 0;
    bool head = true;
    int taxableCol = -1, gstCol = -1;  // gstCol -1: not shown
};

// The form used for comparing, not for showing: " gst5 " and "GST5" both become "GST5". Bill
// numbers and series are matched by it too.
QString registerCodeKey(const QString& code) { return code.trimmed().toUpper(); }

// The general number format: one leading blank when not negative.
QString registerPlain(double v) {
    // Rounding comes before the sign test, so -0.004 counts as zero and gets the leading blank
    // like a positive number.
    v = RoundHalfAway(v, 2);
    if (v == 0) v = 0;  // never "-0"
    return (v >= 0 ? QStringLiteral(" ") : QString()) + PlainNumber(v);
}

// The C locale keeps the month names English whatever the system's language, as in 05-Apr-2023. An
// invalid day gives an empty text.
QString registerDay(const QDate& d) {
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy")) : QString();
}

const char* registerTaxType(RegisterKind kind) {
    return kind == RegisterKind::Sale ? "Sale" : "Purchase";
}

// The head columns of a register: the heads of its type, then the codes of
// its lines that are no head, met while the lines are read.
class RegisterColumns {
public:
    RegisterColumns(RegisterKind kind, ReportRead& read) {
        // One head per code, its first row as the line rule takes it.
        const QList<QVariantList> rows = read.rows(
            QStringLiteral("SELECT TaxCode, taxRate FROM Tax WHERE taxtype = ? ORDER BY id"),
            {QLatin1String(registerTaxType(kind))});
        QSet<QString> seen;
        for (const QVariantList& r : rows) {
            const QString code = NullText(r.value(0)).trimmed();
            if (seen.contains(registerCodeKey(code))) continue;
            seen.insert(registerCodeKey(code));
            RegisterColumnSet head;
            head.code = code;
            head.rate = NullVal(r.value(1));
            sets_.push_back(head);
        }
        // Heads run from the lowest rate up, and heads of equal rate in code order, so the columns
        // do not depend on the table's row order.
        std::stable_sort(sets_.begin(), sets_.end(),
                         [](const RegisterColumnSet& a, const RegisterColumnSet& b) {
                             if (a.rate != b.rate) return a.rate < b.rate;
                             return registerCodeKey(a.code) < registerCodeKey(b.code);
                         });
        // The index holds positions in sets_, so it can be filled only after the sort.
        for (int i = 0; i < sets_.size(); ++i) index_.insert(registerCodeKey(sets_[i].code), i);
    }

    // A code met on a line; one that is no head gets columns of its own.
    void meet(const QString& code) {
        const QString key = registerCodeKey(code);
        // The first spelling met becomes the column's title; later spellings with the same key
        // change nothing.
        if (!index_.contains(key) && !others_.contains(key)) others_.insert(key, code.trimmed());
    }

    // Lays the columns from firstCol, headings and widths; returns the
    // column after the last. Called once every code has been met.
    int lay(ReportGrid& grid, int firstCol, int width) {
        // Codes that are no head go behind the heads, so the positions already in the index stay
        // valid. Clearing others_ afterwards keeps a code from being added twice.
        for (auto it = others_.cbegin(); it != others_.cend(); ++it) {
            index_.insert(it.key(), int(sets_.size()));
            RegisterColumnSet other;
            other.code = it.value();
            other.head = false;
            sets_.push_back(other);
        }
        others_.clear();
        int col = firstCol;
        for (RegisterColumnSet& s : sets_) {
            // A code outside the type always has the pair: its rate is not the type's.
            const QString name = s.head ? registerPlain(s.rate) + QStringLiteral(" %") : s.code;
            s.taxableCol = col++;
            grid.setText(0, s.taxableCol, QStringLiteral("Taxable ") + name);
            // A head of rate 0 gets no GST column. With firstCol 3 and heads of 0, 5 and 12, the
            // first takes column 3, the second 4 and 5, the third 6 and 7, and 8 is returned.
            s.gstCol = !s.head || s.rate > 0 ? col++ : -1;
            if (s.gstCol >= 0) grid.setText(0, s.gstCol, QStringLiteral("GST of ") + name);
        }
        for (int c = firstCol; c < col; ++c) {
            grid.column(c).width = width;
            grid.column(c).align = CellAlign::Right;
        }
        return col;
    }

    // Gives -1 for an unknown code, which write cannot take as a set. The loaders avoid it by
    // meeting the code of each row they look up before they call lay.
    int indexOf(const QString& code) const { return index_.value(registerCodeKey(code), -1); }
    int count() const { return int(sets_.size()); }

    // Writes a set's figures into its shown columns; returns what they add to.
    double write(ReportGrid& grid, int row, int set, const RegisterFigures& f) const {
        const RegisterColumnSet& s = sets_[set];
        grid.setNumber(row, s.taxableCol, f.taxable);
        // Without a GST column just the taxable value is returned, so a row's total equals the sum
        // of the cells it shows.
        if (s.gstCol < 0) return f.taxable;
        grid.setNumber(row, s.gstCol, f.gst);
        return f.taxable + f.gst;
    }

private:
    QList<RegisterColumnSet> sets_;
    QHash<QString, int> index_;      // by code, letter case aside
    QMap<QString, QString> others_;  // codes met that are no head, in code order
};

QString registerTaxableSum() { return QStringLiteral("SUM(%1)").arg(GstTaxableSql()); }
QString registerGstSum() { return QStringLiteral("SUM(%1)").arg(GstTotalTaxSql()); }

ReportGrid loadDateWiseRegister(RegisterKind kind, const ReportCriteria& criteria,
                                ReportRead& read) {
    RegisterColumns columns(kind, read);
    const SqlPart lines =
        GstLinesFrom(kind == RegisterKind::Sale ? GstDocs::Sales : GstDocs::Purchases,
                     criteria.from, criteria.upto);
    // One grouped statement for the period; the days are walked here.
    const QList<QVariantList> rows =
        read.rows(QStringLiteral("SELECT l.Vdate, l.Tax, %1, %2 ")
                          .arg(registerTaxableSum(), registerGstSum()) +
                      lines.sql + QStringLiteral(" GROUP BY l.Vdate, l.Tax"),
                  lines.params);
    // All codes must be known before lay, since one more code shifts the Total column and whatever
    // stands to its right.
    for (const QVariantList& r : rows) columns.meet(NullText(r.value(1)));

    ReportGrid grid;
    grid.clear(2, 3);
    grid.hideColumn(0);
    grid.setText(0, 1, QStringLiteral("Date"));
    grid.column(1).width = 1500;
    const int totalCol = columns.lay(grid, 3, 1500);
    grid.setText(0, totalCol, QStringLiteral("Total"));
    grid.column(totalCol).width = 1500;
    grid.column(totalCol).align = CellAlign::Right;

    QHash<QDate, QHash<int, RegisterFigures>> byDay;
    for (const QVariantList& r : rows) {
        const QDate day = StoredDate(r.value(0));
        if (!day.isValid()) continue;
        // A missing entry starts at zero. Figures are added, not assigned, because the database
        // may group two spellings of a code apart while both lead to the same set.
        RegisterFigures& f = byDay[day][columns.indexOf(NullText(r.value(1)))];
        f.taxable += NullVal(r.value(2));
        f.gst += NullVal(r.value(3));
    }

    const int sets = columns.count();
    // Both end days count: 1 to 30 April is 29 days apart, plus 1 gives 30. An invalid or reversed
    // period gives 0, so the grid gets its totals row and no days.
    const qint64 days =
        criteria.from.isValid() && criteria.upto.isValid() && criteria.from <= criteria.upto
            ? criteria.from.daysTo(criteria.upto) + 1
            : 0;
    // Indexed by grid column, so that sums[c] belongs to column c; the entries before column 3
    // stay unused.
    QList<double> sums(totalCol + 1, 0.0);
    int walked = 0;
    for (QDate d = criteria.from; walked < days; d = d.addDays(1)) {
        const QHash<int, RegisterFigures> figures = byDay.value(d);
        // The day is written on trial into the grid's last row. If it is kept, setRows adds a new
        // last row below: a day in row 1 makes three rows, and the next day starts in row 2.
        const int row = grid.spareRow();
        double total = 0;
        for (int s = 0; s < sets; ++s) total += columns.write(grid, row, s, figures.value(s));
        // The rounded total decides: a day that comes to 0.004 rounds to 0 and is left out, as is
        // a day below zero. Such a day adds nothing to the sums either.
        if (RoundHalfAway(total, 2) > 0) {
            grid.setText(row, 1, registerDay(d));
            // The text shows the rounded total, while the value beside it keeps the exact one,
            // which is what the sums below add up.
            grid.setText(row, totalCol, registerPlain(total));
            grid.setValue(row, totalCol, total);
            for (int c = 3; c <= totalCol; ++c) sums[c] += grid.value(row, c).value_or(0.0);
            grid.setRows(row + 2);
        } else {
            // The trial figures are wiped because the next day, or the totals, takes this same
            // row.
            for (int c = 3; c < totalCol; ++c) grid.setText(row, c, QString());
        }
        // The increment also drives the loop, whose condition tests walked: without it the walk
        // would not end.
        read.writing(++walked, int(days));
    }

    // The last row is free at this point: either a kept day has just added it or the days left out
    // have cleared it.
    const int totals = grid.spareRow();
    grid.setText(totals, 2, QStringLiteral("Total:"));
    for (int c = 3; c <= totalCol; ++c) {
        grid.setText(totals, c, registerPlain(sums[c]));
        grid.setValue(totals, c, sums[c]);
    }
    grid.styleRow(totals, 3, totalCol, true, false, kRegisterTotalsBack);
    return grid;
}

// One bill, gathered from its result rows, of which there is one per tax code. The figures are
// keyed by set index, and the adjustments stand in the order of their columns.
struct RegisterBill {
    QString billno, key, name, gstin, aadhaar;
    QDate day;
    double amount = 0;
    double adjustments[3] = {0, 0, 0};
    QHash<int, RegisterFigures> figures;
};

// A bill row joined to a group of its counted lines (a bill may have none).
bool registerHasLines(const QVariantList& r) {
    return !r.value(11).isNull() || !r.value(12).isNull();
}

ReportGrid loadBillWiseRegister(RegisterKind kind, const ReportCriteria& criteria,
                                ReportRead& read) {
    const bool sale = kind == RegisterKind::Sale;
    RegisterColumns columns(kind, read);
    const SqlPart lines =
        GstLinesFrom(sale ? GstDocs::Sales : GstDocs::Purchases, criteria.from, criteria.upto);
    const SqlPart period = PeriodSql(QStringLiteral("b.Vdate"), criteria.from, criteria.upto);
    // Result fields are read by position: 0 to 4 are number, series, date, name and amount, 5 to 7
    // the adjustments, 8 and 9 the party's two numbers, 10 to 12 the code and its two sums. A sale
    // selects NULL for 8 and 9 so that the later positions hold for both kinds.
    QString sql =
        QStringLiteral(
            "SELECT b.Billno, b.SR, b.Vdate, b.Acname, b.Bamt, b.DrCr, %1, %2, %3, "
            "g.code, g.taxable, g.gst FROM %4 b LEFT JOIN (SELECT l.Billno AS gbill, "
            "l.SR AS gsr, l.Tax AS code, %5 AS taxable, %6 AS gst ")
            .arg(sale ? QStringLiteral("b.Discount, b.IDISCAMT")
                      : QStringLiteral("b.DiscAmt, b.Other"),
                 // The party's first account row: a repeated code lists no bill twice.
                 sale ? QStringLiteral("NULL")
                      : QStringLiteral("(SELECT a.VatNo FROM Head a WHERE a.Acno = b.Acno ORDER BY "
                                       "a.id LIMIT 1)"),
                 sale ? QStringLiteral("NULL")
                      : QStringLiteral("(SELECT a.CstNo FROM Head a WHERE a.Acno = b.Acno ORDER BY "
                                       "a.id LIMIT 1)"),
                 sale ? QStringLiteral("Sale") : QStringLiteral("Pur"), registerTaxableSum(),
                 registerGstSum()) +
        lines.sql +
        QStringLiteral(
            " GROUP BY l.Billno, l.SR, l.Tax) g ON g.gbill = b.Billno AND g.gsr = b.SR WHERE ") +
        period.sql;
    // Parameters are bound in the order of their question marks: the lines' subquery comes first
    // in the text, then the bill period, then the series.
    QVariantList params = lines.params + period.params;
    const QString series = criteria.filter.trimmed();
    // The filter is a series and narrows purchases alone; for sales it is ignored. A blank filter
    // lists all series.
    if (!sale && !series.isEmpty()) {
        sql += QStringLiteral(" AND b.SR = ?");
        params << series;
    }
    // Brings the rows of one bill together, which the loop below relies on: it compares a row with
    // the last bill only.
    sql += QStringLiteral(" ORDER BY b.Billno, b.SR");
    const QList<QVariantList> rows = read.rows(sql, params);

    QList<RegisterBill> bills;
    QList<int> billOfRow;
    for (const QVariantList& r : rows) {
        // The line break keeps number and series apart: without it, number 1 of series 12 and
        // number 11 of series 2 would share the key 112.
        const QString key = registerCodeKey(NullText(r.value(0))) + QLatin1Char('\n') +
                            registerCodeKey(NullText(r.value(1)));
        if (bills.isEmpty() || bills.last().key != key) {
            RegisterBill b;
            b.key = key;
            b.billno = NullText(r.value(0));
            b.day = StoredDate(r.value(2));
            b.name = NullText(r.value(3));
            b.amount = NullVal(r.value(4));
            for (int i = 0; i < 3; ++i) b.adjustments[i] = NullVal(r.value(5 + i));
            b.gstin = NullText(r.value(8));
            b.aadhaar = NullText(r.value(9));
            bills << b;
        }
        // Remembers the bill of each row for the second pass. The figures cannot be stored yet,
        // because set indexes are complete only after lay.
        billOfRow << int(bills.size()) - 1;
        // A bill without counted lines stays in the list, but its empty code must not be met, or
        // it would open a pair of columns with no name.
        if (!registerHasLines(r)) continue;
        columns.meet(NullText(r.value(10)));
    }

    ReportGrid grid;
    grid.clear(2, 5);
    grid.hideColumn(0);
    const int narrow = sale ? 1200 : 1100;
    grid.setHeadings({QStringLiteral("Billno"), QStringLiteral("Vdate"), QStringLiteral("Customer"),
                      QStringLiteral("Bill Amt")},
                     1);
    grid.column(1).width = narrow;
    grid.column(2).width = narrow;
    grid.column(3).width = 3000;
    grid.column(4).width = 1200;
    grid.column(4).align = CellAlign::Right;
    const int first = columns.lay(grid, 5, sale ? 1200 : 1500);
    const QStringList adjustments =
        sale ? QStringList{QStringLiteral("Dr/CR"), QStringLiteral("Discount"),
                           QStringLiteral("Inc Discount")}
             : QStringList{QStringLiteral("Dr/Cr"), QStringLiteral("Discount"),
                           QStringLiteral("Other")};
    grid.setHeadings(adjustments + QStringList{QStringLiteral("Round Off")}, first);
    // The three adjustments take first to first + 2. With heads of 0 and 5 the tax columns are 5
    // to 7, so first is 8 and this is 11; a purchase's two number columns follow at 12 and 13.
    const int roundOff = first + 3;
    for (int c = first; c <= roundOff; ++c) {
        grid.column(c).width = 1200;
        grid.column(c).align = CellAlign::Right;
    }
    if (!sale) {
        grid.setHeadings({QStringLiteral("GSTIN No"), QStringLiteral("ADHAR No")}, roundOff + 1);
        grid.column(roundOff + 1).width = 1800;
        grid.column(roundOff + 2).width = 1800;
    }

    for (int i = 0; i < rows.size(); ++i) {
        const QVariantList& r = rows[i];
        if (!registerHasLines(r)) continue;
        RegisterFigures& f = bills[billOfRow[i]].figures[columns.indexOf(NullText(r.value(10)))];
        f.taxable += NullVal(r.value(11));
        f.gst += NullVal(r.value(12));
    }

    const int sets = columns.count();
    int written = 0;
    for (const RegisterBill& b : std::as_const(bills)) {
        const int row = grid.appendRow({b.billno, registerDay(b.day), b.name});
        grid.setNumber(row, 4, b.amount);
        // A set the bill has no lines for is written from default figures, that is, as zeros.
        for (int s = 0; s < sets; ++s) columns.write(grid, row, s, b.figures.value(s));
        for (int i = 0; i < 3; ++i) grid.setNumber(row, first + i, b.adjustments[i]);
        if (!sale) {
            grid.setText(row, roundOff + 1, b.gstin);
            grid.setText(row, roundOff + 2, b.aadhaar);
        }
        read.writing(++written, int(bills.size()));
    }

    TotalsSpec totals;
    totals.labelCol = 3;
    totals.label = QStringLiteral("Total");
    totals.bold = false;
    totals.styleFrom = totals.styleTo = 3;
    // With no bills, no column is asked to be summed and the last row gets its label without
    // figures.
    if (!bills.isEmpty())
        for (int c = 4; c <= roundOff; ++c) totals.sums << std::pair{c, TotalRule::Money};
    AddTotalsRow(grid, totals);
    return grid;
}

}  // namespace

// Whatever is not "Sale", an empty mode included, counts as a purchase; letter case and outer
// blanks do not matter.
RegisterKind RegisterKindOf(const QString& mode) {
    return mode.trimmed().compare(QLatin1String("Sale"), Qt::CaseInsensitive) == 0
               ? RegisterKind::Sale
               : RegisterKind::Purchase;
}

// The day registers use just the criteria's two dates; a series in the filter has no effect on
// them.
ReportGrid LoadDateWiseSaleGST(const ReportCriteria& criteria, ReportRead& read) {
    return loadDateWiseRegister(RegisterKind::Sale, criteria, read);
}

ReportGrid LoadDateWisePurGST(const ReportCriteria& criteria, ReportRead& read) {
    return loadDateWiseRegister(RegisterKind::Purchase, criteria, read);
}

ReportGrid LoadBillWiseSaleGST(const ReportCriteria& criteria, ReportRead& read) {
    return loadBillWiseRegister(RegisterKind::Sale, criteria, read);
}

ReportGrid LoadBillWisePurGST(const ReportCriteria& criteria, ReportRead& read) {
    return loadBillWiseRegister(RegisterKind::Purchase, criteria, read);
}

}  // namespace gst
