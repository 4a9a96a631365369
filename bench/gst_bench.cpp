// The GST benchmarks. The program's read paths run as a screen's Show does
// (RunReportNow: one read snapshot); the references are the grouped
// statements a person would write for the same figures, prepared once and
// read raw, every column of every row. Write paths (the recompute) run
// against the hand-written UPDATE, each side from the same starting rows.
#include "gst_bench.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "common/dates.h"
#include "db/dialect.h"
#include "gst/gst_final_summary.h"
#include "gst/gst_hsn_lists.h"
#include "gst/gst_line_lists.h"
#include "gst/gst_month_lines.h"
#include "gst/gst_monthly.h"
#include "gst/gst_registers.h"
#include "gst/gstr1_workbook.h"
#include "gst/gstr3b.h"
#include "gst/tax_recompute.h"
#include "reports/report_reader.h"

namespace {

using GbSay = std::function<void(const QString&)>;
using GbStatements = QList<QPair<QString, QVariantList>>;

// Wall-clock milliseconds with a fraction, from a nanosecond reading. An exception from fn passes
// straight through, so a run that fails yields no time.
double gbTimeMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1.0e6;
}

// A hand-written statement prepared once (as the program's connection keeps
// its statements) and read whole; gives the sum of one column.
class GbRaw {
public:
    // Prepares on db's connection and keeps the query, not db itself, so the connection has to
    // stay open as long as this object is used. sumCol counts from 0 and has to be a column of the
    // statement; params are kept in the order of its placeholders.
    GbRaw(const Db& db, QString sql, QVariantList params, int sumCol)
        : q_(db.handle()), sql_(std::move(sql)), params_(std::move(params)), sumCol_(sumCol) {
        // Forward-only has to be set before the prepare to take effect. It spares Qt from caching
        // rows already passed, which would add to the measured time.
        q_.setForwardOnly(true);
        if (!q_.prepare(sql_))
            throw DbError(q_.lastError().text() + QStringLiteral(" [") + sql_ + u']');
    }
    // Rows read; sum: of the column.
    int run(double& sum) {
        // Bound again by position on each run, so params_ must hold one value for each ?, in the
        // order they stand in the text.
        for (int i = 0; i < params_.size(); ++i) q_.bindValue(i, params_[i]);
        if (!q_.exec()) throw DbError(q_.lastError().text() + QStringLiteral(" [") + sql_ + u']');
        int rows = 0;
        // Reset here, so a caller may hand in the same variable run after run; after an empty
        // result it is 0.
        sum = 0;
        const int cols = q_.record().count();
        while (q_.next()) {
            // Turning each value into text makes the driver really deliver it. A loop over next()
            // alone could leave columns undecoded and make the reference look faster than a real
            // read.
            for (int c = 0; c < cols; ++c) sink_ += q_.value(c).toString().size();
            // A NULL, such as the figure of a bill without lines behind a LEFT JOIN, converts to 0
            // and leaves the sum as it was.
            sum += q_.value(sumCol_).toDouble();
            ++rows;
        }
        // Gives up the result set but keeps the statement prepared, so the next run() can execute
        // it again and no open read is left on the connection between runs.
        q_.finish();
        return rows;
    }
    // The text with its values, in the same shape as the observed program statements, so both can
    // go to PrintStatementPlans.
    QPair<QString, QVariantList> statement() const { return {sql_, params_}; }

private:
    QSqlQuery q_;
    QString sql_;
    QVariantList params_;
    // Counted from 0 over the statement's output columns. Adding a column in front of the summed
    // one means changing the number passed in as well.
    int sumCol_;
    qint64 sink_ = 0;  // values read, so no read is skipped
};
using GbRefs = std::vector<std::shared_ptr<GbRaw>>;

// What one run of a program path listed: its taxable value and, where it
// lists one row per row of its first reference statement, their count.
struct GbListed {
    // Compared with the reference to within 0.005, unless the case sets left; then this value is
    // ignored.
    double taxable = 0;
    int rows = -1;  // -1: not compared
};

// One timing. A read path is checked against its statements' column sums; a
// write path against the figure both sides leave, read after each side's
// first run. Without either reference the path is timed alone.
struct GbCase {
    // Both texts are copied into the ReportTiming; name also heads the error text when a check
    // fails.
    QString name, referenceWhat;
    // Runs the path once, start to end. It is called for the observed first run and again for each
    // timed one, so it has to be repeatable.
    std::function<GbListed()> program;
    // Shared pointers let a case be copied or returned while its prepared statements stay where
    // they are. The order matters to refTaxable, which gets the sums by index, and the row count
    // is taken from the first.
    GbRefs refs;
    std::function<double(const std::vector<double>& sums)> refTaxable;  // default: the first's
    // When set, it runs in place of refs. No sums come out of it, so such a case has to set left
    // to have a figure to compare.
    std::function<void()> refAction;
    // When set, it gives the figure of both sides, ahead of refTaxable and of the taxable value
    // the program returned.
    std::function<double()> left;
    std::function<void()> before;  // untimed, before each run of either side
};

// The counted lines of a kind ("S", "L", "P", "R") by hand: the saved header
// joined, the period on dateColumn; {JOINS} is where more joins go. Values:
// gbLineValues.
QString gbLinesSql(const char* header, const char* dateColumn, char kind) {
    // The mark of a line that counts, by kind. 'S' brings a placeholder of its own, which
    // gbLineValues fills with "B"; the other kinds add none. Changing a mark's placeholders here
    // means changing the values there.
    const QString marks = kind == 'S'   ? QStringLiteral("AND l.COUNTERNO = ? ")
                          : kind == 'L' ? QString()
                                        : QStringLiteral(
                                              "AND (l.ComputerName IS NULL OR l.ComputerName = '') ");
    // The inner join drops lines whose header is missing, while the LEFT JOIN keeps lines whose
    // party is missing, with p's columns NULL. The text ends after the period, so callers can
    // append further AND conditions or a GROUP BY. {JOINS} is still in it and has to be replaced
    // before the statement is prepared.
    return QStringLiteral(
               "FROM Sld l JOIN %1 h ON h.Billno = l.Billno AND h.SR = l.SR "
               "LEFT JOIN Head p ON p.Acno = h.Acno {JOINS}WHERE l.Rec_Type = ? %2"
               "AND %3 >= ? AND %3 <= ? ")
        .arg(QLatin1String(header), marks, QLatin1String(dateColumn));
}
// The values in placeholder order: kind, the counter for 'S', then the two dates, both inclusive.
// So 'S' gives four values and 'L', 'P' and 'R' give three. Values for conditions a caller appends
// go after these.
QVariantList gbLineValues(char kind, const QDate& from, const QDate& upto) {
    QVariantList v{QString(QLatin1Char(kind))};
    if (kind == 'S') v << QStringLiteral("B");  // a saved bill's lines
    return v << SqlDateParam(from) << SqlDateParam(upto);
}

// Placeholders of the hand-written statements.
const char* const kGbRegistered =
    "(TRIM(COALESCE(p.VATNo, '')) <> '' AND COALESCE(p.Registationtype, '') "
    "NOT IN ('Consumer', 'Unregistered'))";
// A missing or blank CType counts as local. The COALESCE also keeps the test from turning NULL:
// under NOT {INTER} a NULL would drop the line from both halves of a split.
const char* const kGbInterState = "(COALESCE(p.CType, '') NOT IN ('', 'Local'))";
// Four output columns: taxable value, IGST, CGST, SGST. The sumCol given with a statement that
// uses {SUMS} is the position of the first of them.
const char* const kGbSums =
    "SUM(COALESCE(l.TaxValue, 0)), SUM(COALESCE(l.IGSTAMT, 0)), SUM(COALESCE(l.CGSTAMT, 0)), "
    "SUM(COALESCE(l.SGSTAMT, 0))";
// The COALESCE on each part matters: one NULL amount would otherwise make the whole line's tax
// NULL, and SUM would skip it.
const char* const kGbGst = "(COALESCE(l.IGSTAMT, 0) + COALESCE(l.CGSTAMT, 0) + COALESCE(l.SGSTAMT, 0))";

// Fills in the placeholders on a copy of text. {SALES} has to go before {JOINS}, since the text it
// brings in contains a {JOINS} of its own; the other way round that one would stay in the
// statement. Text already built with gbLinesSql for another kind gets its joins here too.
QString gbSql(const QString& text, const QString& joins = {}) {
    return QString(text)
        .replace(QStringLiteral("{SALES}"), gbLinesSql("Sale", "l.Vdate", 'S'))
        .replace(QStringLiteral("{JOINS}"), joins)
        .replace(QStringLiteral("{REG}"), QLatin1String(kGbRegistered))
        .replace(QStringLiteral("{INTER}"), QLatin1String(kGbInterState))
        .replace(QStringLiteral("{SUMS}"), QLatin1String(kGbSums))
        .replace(QStringLiteral("{GST}"), QLatin1String(kGbGst));
}
// An inner join, so a line whose code is not in Tax falls out of the statement. The GSTR-3B
// reference needs such lines and joins Tax with a LEFT JOIN instead.
const QString kGbTaxJoin = QStringLiteral("JOIN Tax t ON t.TaxCode = l.Tax ");
// Keeps a line whose item has no Product row; its HSNCODE is then NULL and it groups under that.
const QString kGbItemJoin = QStringLiteral("LEFT JOIN Product i ON i.ICode = l.ICode ");

QString gbPeriodName(const QDate& from, const QDate& upto) {
    return QStringLiteral("%1 - %2").arg(DateDMY(from), DateDMY(upto));
}

// Sets the period both as dates and as text and leaves the other criteria at their defaults. The
// two forms have to agree, so both come from the same arguments.
ReportCriteria gbCriteria(const QDate& from, const QDate& upto) {
    ReportCriteria c;
    c.from = from;
    c.upto = upto;
    c.fromText = DateDMY(from);
    c.uptoText = DateDMY(upto);
    return c;
}

// Runs fn once with the statements it sends observed.
GbStatements gbObserved(const std::function<void()>& fn) {
    GbStatements sent;
    // The observer is set on Db as a whole, not on one connection, and it writes into the local
    // list. It therefore has to be removed before this function is left by either way out.
    Db::setStatementObserver([&](const QString& sql, const QVariantList& params) {
        sent.append({sql, params});
    });
    try {
        fn();
    } catch (...) {
        // Without this an exception from fn would leave an observer writing into a list that no
        // longer exists. Removal clears the observer rather than putting back an earlier one, so
        // calls are not to be nested.
        Db::setStatementObserver(nullptr);
        throw;
    }
    Db::setStatementObserver(nullptr);
    return sent;
}

// Half a hundredth of tolerance absorbs the noise of adding doubles but not a real difference:
// 100.00 against 100.004 passes, 100.00 against 100.01 throws. Throwing ends the benchmark, since
// timings of two sides that disagree say nothing.
void gbCheckSum(const QString& what, double program, double reference) {
    if (std::abs(program - reference) > 0.005)
        throw AppError(QStringLiteral("%1: %2, the reference's %3")
                           .arg(what)
                           .arg(program, 0, 'f', 2)
                           .arg(reference, 0, 'f', 2));
}

// Tells by the first word, whatever its case and leading space. It picks which of a run's
// statements may be repeated alone; an UPDATE of the recompute must not be, as it would change the
// rows being measured.
bool gbIsRead(const QString& sql) {
    const QString s = sql.trimmed();
    return s.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
}

// The one timing routine: first runs checked and their plans printed, then
// program and reference alternated, so neither has the cache to itself.
ReportTiming gbTime(const Db& co, int repeat, const GbCase& c, const GbSay& say) {
    ReportTiming t;
    t.name = c.name;
    t.referenceWhat = c.referenceWhat;
    // False for a case timed alone, such as the workbook file; then no figure is compared and
    // t.reference stays empty.
    const bool hasReference = !c.refs.empty() || c.refAction;
    // One slot for each statement of refs, overwritten by every reference run. For a refAction
    // case it is empty.
    std::vector<double> sums(c.refs.size());
    int refRows = 0;
    const auto reference = [&] {
        if (c.refAction) return c.refAction();
        for (size_t i = 0; i < c.refs.size(); ++i) {
            const int n = c.refs[i]->run(sums[i]);
            // The count of the first statement alone is kept, the one GbListed::rows is compared
            // with.
            if (i == 0) refRows = n;
        }
    };
    GbListed listed;
    // Stores the result outside, which turns the program into a plain void call that both
    // gbObserved and gbTimeMs can take.
    const auto program = [&] { listed = c.program(); };
    // before runs ahead of the clock, so resetting the rows does not count against either side.
    const auto timed = [&](const std::function<void()>& fn) {
        if (c.before) c.before();
        return gbTimeMs(fn);
    };

    std::optional<double> refFigure;
    if (hasReference) {
        // The reference goes first and its figure is read at once. In a write case before wipes
        // its result ahead of the program's run, so reading it later would give the program's
        // state. The time of this first run is thrown away.
        timed(reference);
        // left wins, then refTaxable, then the first statement's sum. The last needs at least one
        // statement in refs, which holds when hasReference is true without a refAction.
        refFigure = c.left         ? c.left()
                    : c.refTaxable ? c.refTaxable(sums)
                                   : sums.front();
    }
    // Called here rather than through timed, and outside gbObserved, so the resetting statements
    // are not counted or explained as the program's own.
    if (c.before) c.before();
    const GbStatements sent = gbObserved(program);
    // In a write case the program's return value says nothing; the figure is read from the rows it
    // left, the same way as the reference's.
    const double figure = c.left ? c.left() : listed.taxable;
    if (refFigure) gbCheckSum(c.name, figure, *refFigure);
    // The rows test comes on top of the sum: a row split in two or a missing row of 0 leaves the
    // sum equal but not the count.
    if (listed.rows >= 0 && !c.refs.empty() && listed.rows != refRows)
        throw AppError(
            QStringLiteral("%1: %2 rows, the reference's %3").arg(c.name).arg(listed.rows).arg(refRows));
    say(QStringLiteral("  %1: %2 statements a run, figure %3%4")
            .arg(c.name)
            .arg(sent.size())
            .arg(figure, 0, 'f', 2)
            .arg(listed.rows >= 0 ? QStringLiteral(", %1 rows").arg(listed.rows) : QString()));
    // A path that sent nothing to the database has no plans to show.
    if (!sent.isEmpty()) {
        say(QStringLiteral("  plans of the program's statements:"));
        PrintStatementPlans(co, sent, say);
    }
    if (!c.refs.empty()) {
        say(QStringLiteral("  plans of the hand-written statements:"));
        GbStatements statements;
        for (const auto& r : c.refs) statements << r->statement();
        PrintStatementPlans(co, statements, say);
    }
    // The program's reads alone, raw: the engine's share of its time.
    GbRefs reads;
    // Each read is prepared again with the values it had in the observed run. Column 0 is summed
    // because every result has one; that sum is not used.
    for (const auto& [sql, params] : sent)
        if (gbIsRead(sql)) reads.push_back(std::make_shared<GbRaw>(co, sql, params, 0));
    std::vector<double> readsMs;
    for (int i = 0; i < repeat; ++i) {
        // Program, reference and reads take turns within each round, so a slow spell of the
        // machine falls on all of them rather than on one side.
        t.program.push_back(timed(program));
        if (hasReference) t.reference.push_back(timed(reference));
        if (!reads.empty())
            readsMs.push_back(gbTimeMs([&] {
                // run() asks for a sum to fill; here the reading itself is what counts.
                double ignored = 0;
                for (const auto& r : reads) r->run(ignored);
            }));
    }
    if (!readsMs.empty()) {
        std::sort(readsMs.begin(), readsMs.end());
        // The middle of the sorted times: with 5 runs index 2, the true median; with 4 runs also
        // index 2, the upper of the two middle ones.
        say(QStringLiteral("  %1: the program's %2 reads alone, raw: median %3 ms")
                .arg(c.name)
                .arg(reads.size())
                .arg(readsMs[readsMs.size() / 2], 0, 'f', 3));
    }
    return t;
}

// The row whose cell in col reads label (a totals row); throws without one.
int gbLabelledRow(const ReportGrid& g, int col, const QString& label) {
    // Searches from the bottom, so a party or item that happens to be called "Total" higher up
    // does not win over the totals row. Row 0 holds the headings and is left out. The text must
    // match exactly, spaces and colon included: the reports write "Total", "Total:" and "Total :".
    for (int r = g.rowCount() - 1; r >= 1; --r)
        if (g.text(r, col) == label) return r;
    throw AppError(QStringLiteral("no row \"%1\" in the grid").arg(label));
}

// The sum of a grid row's amounts under the headings that start with prefix.
double gbRowSum(const ReportGrid& g, int row, const QString& prefix) {
    // Reads headings from row 0 and takes an empty cell as 0. Callers pass "Taxable " with its
    // trailing space, so a column headed just "Taxable" would not be added.
    double sum = 0;
    for (int c = 0; c < g.colCount(); ++c)
        if (g.text(0, c).startsWith(prefix)) sum += g.value(row, c).value_or(0.0);
    return sum;
}

// The generated company's own state: walk-in buyers' place of supply.
const QString kGbHomeState = QStringLiteral("27-Maharashtra");

// The workbook's b2b, b2cl and b2cs taxable value: the column of that title
// in the titles row, summed over the data rows.
double gbWorkbookTaxable(const gst::Gstr1Workbook& book) {
    // Index of the titles row counted from 0, so the data starts at index 4. A sheet of four rows
    // or fewer has no data and is skipped.
    constexpr int titles = 3;
    double sum = 0;
    for (const char* name : {"b2b", "b2cl", "b2cs"}) {
        const TypedSheet* sheet = book.sheet(QLatin1String(name));
        if (!sheet || sheet->rows.size() <= titles) continue;
        // Stays -1 when no column carries the title; the sheet then adds nothing, and the loss
        // shows up in the comparison with the reference.
        qsizetype col = -1;
        for (qsizetype c = 0; c < sheet->rows[titles].size(); ++c)
            if (sheet->rows[titles][c].text == QLatin1String("Taxable Value")) col = c;
        // The length test guards against rows shorter than the titles row, which would otherwise
        // be read past their end.
        for (qsizetype r = titles + 1; r < sheet->rows.size(); ++r)
            if (col >= 0 && col < sheet->rows[r].size()) sum += sheet->rows[r][col].number;
    }
    return sum;
}

// --- the cases ------------------------------------------------------------------

GbCase gbHsnSaleList(const Db& co, const QDate& from, const QDate& upto) {
    // Both sides carry the taxable value in column 6. The reference groups by SR as well as Billno
    // because the two together identify a bill; with the number alone, bills sharing it would
    // merge and the row counts differ.
    GbCase c;
    c.name = QStringLiteral("HSN sale list %1 (LoadHsnSaleList)").arg(gbPeriodName(from, upto));
    c.referenceWhat = QStringLiteral("counted sale lines grouped by bill and HSN; raw");
    c.program = [&co, from, upto] {
        const ReportGrid g = RunReportNow(gst::LoadHsnSaleList, gbCriteria(from, upto), co);
        // The last row is the totals row, and the headings and totals are taken off the count: a
        // grid of 12 rows lists 10.
        return GbListed{g.value(g.rowCount() - 1, 6).value_or(0), g.rowCount() - 2};
    };
    c.refs.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral(
                  "SELECT TRIM(COALESCE(p.VATNo, '')), p.Acname, p.Fax, l.Billno, l.Vdate, "
                  "i.HSNCODE, SUM(COALESCE(l.TaxValue, 0)), MAX(l.IGSTRATE), "
                  "SUM(COALESCE(l.IGSTAMT, 0)), MAX(l.SGSTRATE), SUM(COALESCE(l.SGSTAMT, 0)), "
                  "MAX(l.CGSTRATE), SUM(COALESCE(l.CGSTAMT, 0)) {SALES} "
                  "GROUP BY l.Billno, l.SR, l.Vdate, l.Acno, l.Acname, i.HSNCODE, p.VATNo, "
                  "p.Acname, p.Fax ORDER BY l.Billno, l.SR, i.HSNCODE"),
              kGbItemJoin),
        gbLineValues('S', from, upto), 6));
    return c;
}

// Checks one figure for the whole model, built from seven statements whose positions in refs
// matter: 0 b2b, 1 b2cl, 2 b2cs, 3 hsn, 4 exemp, 5 cdnr, 6 consumers' credit notes. A statement
// added in between shifts the indexes refTaxable uses. Numbers 4 and 5 are run and timed but do
// not enter the figure.
GbCase gbWorkbookModel(const Db& co, const QDate& from, const QDate& upto) {
    GbCase c;
    c.name = QStringLiteral("GSTR-1 workbook model %1 (BuildGstr1Workbook)")
                 .arg(gbPeriodName(from, upto));
    c.referenceWhat =
        QStringLiteral("seven grouped statements (b2b, b2cl, b2cs, hsn, exemp, cdnr, consumer "
                       "credit notes); raw");
    c.program = [&co, from, upto] {
        return GbListed{gbWorkbookTaxable(gst::BuildGstr1Workbook(co, from, upto, kGbHomeState))};
    };
    // Shared by the five sale statements, which add no placeholders of their own; the two credit
    // note statements take the values of 'L' instead.
    const QVariantList sale = gbLineValues('S', from, upto);
    // sumCol has to point at the taxable value in each statement's own column order, which is why
    // it differs from call to call.
    const auto add = [&](const QString& sql, const QString& joins, const QVariantList& values,
                         int sumCol) {
        c.refs.push_back(std::make_shared<GbRaw>(co, gbSql(sql, joins), values, sumCol));
    };
    // b2b: registered parties, per bill and rate.
    add(QStringLiteral("SELECT TRIM(p.VATNo), l.Billno, l.Vdate, h.Bamt, p.Fax, "
                       "p.Registationtype, h.SCHARGE, t.taxRate, {SUMS} {SALES}"
                       "AND {REG} AND t.taxRate <> 0 GROUP BY l.Billno, l.SR, l.Vdate, h.Bamt, "
                       "p.VATNo, p.Fax, p.Registationtype, h.SCHARGE, t.taxRate "
                       "HAVING NOT (SUM(COALESCE(l.TaxValue, 0)) < 0 OR "
                       "(SUM(COALESCE(l.TaxValue, 0)) = 0 AND SUM({GST}) < 0)) "
                       "ORDER BY l.Vdate, l.Billno, t.taxRate"),
        kGbTaxJoin, sale, 8);
    // b2cl: unregistered, outside the state, above 250000, per bill and rate.
    add(QStringLiteral("SELECT l.Billno, l.Vdate, h.Bamt, p.Fax, t.taxRate, {SUMS}, h.SCHARGE "
                       "{SALES}AND NOT {REG} AND {INTER} AND COALESCE(h.Bamt, 0) > 250000 "
                       "AND t.taxRate <> 0 GROUP BY l.Billno, l.SR, l.Vdate, h.Bamt, p.Fax, "
                       "h.SCHARGE, t.taxRate ORDER BY l.Vdate, l.Billno, t.taxRate"),
        kGbTaxJoin, sale, 5);
    // b2cs: the other unregistered bills, per place and rate.
    add(QStringLiteral("SELECT p.Fax, t.taxRate, {SUMS} {SALES}AND NOT {REG} "
                       "AND NOT ({INTER} AND COALESCE(h.Bamt, 0) > 250000) AND t.taxRate <> 0 "
                       "GROUP BY p.Fax, t.taxRate ORDER BY p.Fax, t.taxRate"),
        kGbTaxJoin, sale, 2);
    // hsn: per HSN code, description and unit.
    add(QStringLiteral("SELECT i.HSNCODE, l.Iname, l.Unit, SUM(COALESCE(l.Qnty, 0)), "
                       "SUM(COALESCE(l.TaxValue, 0) + {GST}), {SUMS} {SALES}AND t.taxRate <> 0 "
                       "GROUP BY i.HSNCODE, l.Iname, l.Unit ORDER BY i.HSNCODE, l.Iname, l.Unit"),
        kGbItemJoin + kGbTaxJoin, sale, 5);
    // exemp: zero-rated lines by registration and state.
    add(QStringLiteral("SELECT CASE WHEN {REG} THEN 1 ELSE 0 END, CASE WHEN {INTER} THEN 1 "
                       "ELSE 0 END, SUM(COALESCE(l.TaxValue, 0)) {SALES}AND t.taxRate = 0 "
                       "GROUP BY CASE WHEN {REG} THEN 1 ELSE 0 END, CASE WHEN {INTER} THEN 1 "
                       "ELSE 0 END"),
        kGbTaxJoin, sale, 2);
    // cdnr: credit notes of registered parties, per note and rate.
    add(QStringLiteral("SELECT TRIM(p.VATNo), l.Billno, l.Vdate, h.Bamt, p.Fax, t.taxRate, "
                       "{SUMS}, h.SCHARGE ") +
            gbLinesSql("SalR", "l.Vdate", 'L') +
            QStringLiteral("AND {REG} AND t.taxRate <> 0 GROUP BY l.Billno, l.SR, l.Vdate, "
                           "h.Bamt, p.VATNo, p.Fax, h.SCHARGE, t.taxRate "
                           "ORDER BY l.Vdate, l.Billno, t.taxRate"),
        kGbTaxJoin, gbLineValues('L', from, upto), 6);
    // Consumers' credit notes come off b2cs by place and rate, but for those
    // against a large inter-state bill (the bill named, else the note), which
    // go to cdnur.
    add(QStringLiteral("SELECT p.Fax, t.taxRate, {SUMS} ") + gbLinesSql("SalR", "l.Vdate", 'L') +
            QStringLiteral("AND NOT {REG} AND NOT ({INTER} AND COALESCE((SELECT MAX(rb.Bamt) "
                           "FROM Sale rb WHERE rb.Billno = h.REFNO), h.Bamt, 0) > 250000) "
                           "AND t.taxRate <> 0 GROUP BY p.Fax, t.taxRate "
                           "ORDER BY p.Fax, t.taxRate"),
        kGbTaxJoin, gbLineValues('L', from, upto), 2);
    // The sales' invariant: b2b + b2cl + b2cs is the hsn sheet's (both before
    // the credit notes).
    c.refTaxable = [name = c.name](const std::vector<double>& s) {
        // Holds because the three conditions share out the taxed sale lines without overlap. An
        // unregistered inter-state bill of 250000.00 falls to b2cs, one of 250000.01 to b2cl, and
        // an unregistered local bill of any size to b2cs. A failure here means the hand-written
        // statements disagree among themselves, before the program is looked at.
        gbCheckSum(name + QStringLiteral(", b2b + b2cl + b2cs against hsn"), s[0] + s[1] + s[2],
                   s[3]);
        // The workbook's b2cs is already net of consumers' credit notes, so they come off here
        // too. With b2b 1000, b2cl 300, b2cs 200 and notes of 50 the program has to list 1450.
        return s[0] + s[1] + s[2] - s[6];
    };
    return c;
}

GbCase gbWorkbookFile(const Db& co, const QDate& from, const QDate& upto) {
    // Built once, outside program, so the timed part is the writing alone and sends none of the
    // model's reads.
    auto book =
        std::make_shared<gst::Gstr1Workbook>(gst::BuildGstr1Workbook(co, from, upto, kGbHomeState));
    // The lambda shares ownership of the folder. QTemporaryDir deletes its folder when destroyed,
    // so a plain local would be gone before the first run; this way it goes with the case.
    auto dir = std::make_shared<QTemporaryDir>();
    if (!dir->isValid()) throw AppError(QStringLiteral("no folder for the workbook file"));
    GbCase c;
    c.name = QStringLiteral("GSTR-1 workbook file %1 (WriteGstr1Workbook of the model)")
                 .arg(gbPeriodName(from, upto));
    c.referenceWhat = QStringLiteral("none: the file writing apart");
    c.program = [book, dir, from, upto] {
        gst::WriteGstr1Workbook(dir->filePath(gst::Gstr1FileName(from, upto)), *book);
        // The figure comes from the model in memory, not from the file. With no reference it is
        // printed but not compared.
        return GbListed{gbWorkbookTaxable(*book)};
    };
    return c;
}

GbCase gbScreenFill(const Db& co, const QDate& from, const QDate& upto) {
    GbCase c;
    c.name = QStringLiteral("GSTR-1 screen fill %1 (LoadGstr1List)").arg(gbPeriodName(from, upto));
    c.referenceWhat = QStringLiteral("counted sale lines with party and HSN by bill number; raw");
    c.program = [&co, from, upto] {
        const ReportGrid g = RunReportNow(gst::LoadGstr1List, gbCriteria(from, upto), co);
        // The totals row is found by its label in column 4, and its taxable value stands in column
        // 9, as in the reference. Two rows come off the count for headings and totals; the rest
        // has to match one row for each sale line, as the statement does not group.
        return GbListed{g.value(gbLabelledRow(g, 4, QStringLiteral("Total")), 9).value_or(0),
                        g.rowCount() - 2};
    };
    c.refs.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral(
                  "SELECT TRIM(COALESCE(p.VATNo, '')), l.Acname, p.Fax, l.Billno, l.Vdate, "
                  "l.Iname, i.HSNCODE, l.Qnty, l.Unit, l.TaxValue, l.IGSTRATE, l.IGSTAMT, "
                  "l.SGSTRATE, l.SGSTAMT, l.CGSTRATE, l.CGSTAMT, p.CType {SALES}"
                  "ORDER BY l.Billno, l.Srno, l.id"),
              kGbItemJoin),
        gbLineValues('S', from, upto), 9));
    return c;
}

// Outward and inward supplies in one statement: a kind's lines grouped by
// class (1 local, 2 inter-state, 3 rate 0 or unknown code), returns negated.
GbCase gbGstr3bSummary(const Db& co, const QDate& from, const QDate& upto) {
    // The figure adds outward and inward supplies instead of setting them off, with returns
    // negative on both sides. Sales 1000, their returns 100, purchases 400 and their returns 50
    // give 1000 - 100 + 400 - 50 = 1250.
    GbCase c;
    c.name = QStringLiteral("GSTR-3B summary %1 (FillGstr3bSummary)").arg(gbPeriodName(from, upto));
    c.referenceWhat =
        QStringLiteral("one statement: four kinds' lines grouped by class, UNION ALL; raw");
    c.program = [&co, from, upto] {
        GbListed out;
        // FillGstr3bSummary needs an open ReportRead, which RunReportNow supplies. The figure
        // leaves through the captured out, and the empty grid returned only satisfies the
        // callback's type.
        RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                const ReportGrid g = gst::FillGstr3bSummary(read, from, upto);
                // The total and the other row of each direction together cover all three classes
                // of the reference, so their sum can be held against the sum of its groups.
                for (int row : {gst::kGstr3bOutTotalRow, gst::kGstr3bOutOtherRow,
                                gst::kGstr3bInTotalRow, gst::kGstr3bInOtherRow})
                    out.taxable += g.value(row, 2).value_or(0);
                return ReportGrid();
            },
            gbCriteria(from, upto), co);
        return out;
    };
    // What differs between the kinds: igst is the column whose non-zero value makes a line
    // inter-state, and sign goes directly in front of each SUM, empty or a minus.
    struct Part {
        char kind;
        const char *header, *date, *igst, *sign;
    };
    // Purchases go by the header's PDate, the other kinds by the line's Vdate. Both purchase kinds
    // take the inter-state test from the header's IGST amount, both sale kinds from the line's.
    const Part parts[] = {{'S', "Sale", "l.Vdate", "l.IGSTAMT", ""},
                          {'L', "SalR", "l.Vdate", "l.IGSTAMT", "-"},
                          {'P', "Pur", "h.PDate", "h.IGSTAMT", ""},
                          {'R', "Purr", "l.Vdate", "h.IGSTAMT", "-"}};
    QStringList selects;
    QVariantList values;
    for (const Part& p : parts) {
        // The rate is tested first, so a line at rate 0 is class 3 even if it carries IGST. A code
        // missing from Tax gives a NULL rate, which COALESCE turns into 0 and so into class 3 as
        // well; that needs the LEFT JOIN below.
        const QString cls = QStringLiteral(
                                "CASE WHEN COALESCE(t.taxRate, 0) <= 0 THEN 3 WHEN "
                                "COALESCE(%1, 0) <> 0 THEN 2 ELSE 1 END")
                                .arg(QLatin1String(p.igst));
        selects << QStringLiteral(
                       "SELECT '%1', %2, %3SUM(COALESCE(l.TaxValue, 0)), "
                       "%3SUM(COALESCE(l.IGSTAMT, 0)), %3SUM(COALESCE(l.CGSTAMT, 0)), "
                       "%3SUM(COALESCE(l.SGSTAMT, 0)) ")
                           .arg(QString(QLatin1Char(p.kind)), cls, QLatin1String(p.sign)) +
                       gbLinesSql(p.header, p.date, p.kind)
                           .replace(QStringLiteral("{JOINS}"),
                                    QStringLiteral("LEFT JOIN Tax t ON t.TaxCode = l.Tax ")) +
                       QStringLiteral("GROUP BY ") + cls;
        // Appended in the order of the selects, since UNION ALL numbers the placeholders straight
        // through: 4 for 'S' and 3 for each other kind, 13 in all.
        values += gbLineValues(p.kind, from, upto);
    }
    c.refs.push_back(std::make_shared<GbRaw>(co, selects.join(QStringLiteral(" UNION ALL ")),
                                             values, 2));
    return c;
}

GbCase gbDateWiseRegister(const Db& co, const QDate& from, const QDate& upto) {
    GbCase c;
    c.name = QStringLiteral("date-wise sale register %1 (LoadDateWiseSaleGST)")
                 .arg(gbPeriodName(from, upto));
    c.referenceWhat = QStringLiteral("counted sale lines grouped by day and code; raw");
    c.program = [&co, from, upto] {
        const ReportGrid g = RunReportNow(gst::LoadDateWiseSaleGST, gbCriteria(from, upto), co);
        // The total is spread over one taxable column per heading, so the row is added up across.
        // No row count is given, so the figure alone is compared.
        return GbListed{
            gbRowSum(g, gbLabelledRow(g, 2, QStringLiteral("Total:")), QStringLiteral("Taxable "))};
    };
    c.refs.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral("SELECT l.Vdate, l.Tax, SUM(COALESCE(l.TaxValue, 0)), SUM({GST}) "
                             "{SALES}GROUP BY l.Vdate, l.Tax ORDER BY l.Vdate, l.Tax")),
        gbLineValues('S', from, upto), 2));
    return c;
}

GbCase gbBillWiseRegister(const Db& co, const QDate& from, const QDate& upto) {
    GbCase c;
    c.name = QStringLiteral("bill-wise sale register %1 (LoadBillWiseSaleGST)")
                 .arg(gbPeriodName(from, upto));
    c.referenceWhat =
        QStringLiteral("bills of the period joined to their lines grouped by code; raw");
    c.program = [&co, from, upto] {
        const ReportGrid g = RunReportNow(gst::LoadBillWiseSaleGST, gbCriteria(from, upto), co);
        return GbListed{
            gbRowSum(g, gbLabelledRow(g, 3, QStringLiteral("Total")), QStringLiteral("Taxable "))};
    };
    // The derived table with the sale lines stands ahead of the outer WHERE in the text, so its
    // four values come first and the bills' two dates after them.
    QVariantList values = gbLineValues('S', from, upto);
    values << SqlDateParam(from) << SqlDateParam(upto);
    // The LEFT JOIN keeps bills that have no counted lines; their g.tv is NULL and adds 0. Column
    // 9 is g.tv.
    c.refs.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral(
            "SELECT b.Billno, b.SR, b.Vdate, b.Acname, b.Bamt, b.DrCr, b.Discount, b.IDISCAMT, "
            "g.code, g.tv, g.gst FROM Sale b LEFT JOIN (SELECT l.Billno AS gb, l.SR AS gs, "
            "l.Tax AS code, SUM(COALESCE(l.TaxValue, 0)) AS tv, SUM({GST}) AS gst {SALES}"
            "GROUP BY l.Billno, l.SR, l.Tax) g ON g.gb = b.Billno AND g.gs = b.SR "
            "WHERE b.Vdate >= ? AND b.Vdate <= ? ORDER BY b.Billno, b.SR")),
        values, 9));
    return c;
}

// Show of the monthly sale report: the sale recompute (nothing left to
// change), then the month table of the year.
GbCase gbMonthlySaleShow(const Db& co, const QDate& yearStart) {
    GbCase c;
    // A year counted from its first day: 1 April 2024 gives 31 March 2025.
    c.name = QStringLiteral("monthly sale GST Show %1 (RecalcSaleTax + LoadMonthlySaleGST)")
                 .arg(gbPeriodName(yearStart, yearStart.addYears(1).addDays(-1)));
    c.referenceWhat = QStringLiteral("counted sale lines of the year grouped by month; raw");
    c.program = [&co, yearStart] {
        // Inside program, so each timed run includes it, as each Show does. The plans and the
        // count of statements cover it too.
        RecalcSaleTax(co);
        ReportCriteria criteria;
        criteria.from = yearStart;
        // Given the year's first day alone; the report's total row is then compared with a
        // reference bounded by both ends of that year.
        const ReportGrid g = RunReportNow(gst::LoadMonthlySaleGST, criteria, co);
        return GbListed{
            g.value(gbLabelledRow(g, 1, QStringLiteral("Total :")), 2).value_or(0)};
    };
    // The month expression differs between the engines, so it is put in by arg after gbSql, in
    // both the select list and the GROUP BY.
    const QString month = dialect::monthOf(co.engine(), QStringLiteral("l.Vdate"));
    c.refs.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral("SELECT %1, SUM(COALESCE(l.TaxValue, 0)), SUM({GST}) {SALES}"
                             "GROUP BY %1")
                  .arg(month)),
        gbLineValues('S', yearStart, yearStart.addYears(1).addDays(-1)), 1));
    return c;
}

// One month's sale lines by tax head (every head of the type, then the
// other codes found).
GbCase gbMonthHeads(const Db& co, const QDate& yearStart, int month) {
    const gst::GstMonthDays days = gst::GstMonthPeriod(month, yearStart);
    GbCase c;
    c.name = QStringLiteral("monthly sale GST by head %1 (LoadMonthlySaleVATReport)")
                 .arg(gbPeriodName(days.from, days.upto));
    c.referenceWhat = QStringLiteral("counted sale lines of the month grouped by code; raw");
    c.program = [&co, yearStart, month] {
        // This loader takes a month and a year start instead of criteria, so it is wrapped in a
        // lambda and the criteria stay empty. The reference gets the days GstMonthPeriod gives for
        // the same pair, so both must agree on where the month lies.
        const ReportGrid g = RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                return gst::LoadMonthlySaleVATReport(month, yearStart, read);
            },
            ReportCriteria(), co);
        return GbListed{
            g.value(gbLabelledRow(g, 1, QStringLiteral("Total :")), 2).value_or(0)};
    };
    c.refs.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral("SELECT l.Tax, SUM(COALESCE(l.TaxValue, 0)), SUM({GST}) {SALES}"
                             "GROUP BY l.Tax")),
        gbLineValues('S', days.from, days.upto), 1));
    return c;
}

// The columns both lines listings show, by hand.
const char* const kGbLineCols =
    "SELECT l.Billno, l.Vdate, l.Acname, l.Qnty, l.Tax, l.TaxValue, {GST}, l.SR, l.Rec_Type ";

// The sale lines of one month and code.
GbCase gbMonthCodeLines(const Db& co, const QDate& yearStart, int month, const QString& code) {
    const gst::GstMonthDays days = gst::GstMonthPeriod(month, yearStart);
    GbCase c;
    c.name = QStringLiteral("monthly sale GST lines of %1 %2 (LoadDateWiseItemSaleVAT)")
                 .arg(code, gbPeriodName(days.from, days.upto));
    c.referenceWhat = QStringLiteral("counted sale lines of the month and code by date; raw");
    c.program = [&co, days, code] {
        const ReportGrid g = RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                return gst::LoadDateWiseItemSaleVAT(days, code, read);
            },
            ReportCriteria(), co);
        // The position of the totals row gives the count: with headings in row 0 and 12 lines in
        // rows 1 to 12 it is row 13, less 1 for itself. Rows after the total would not disturb
        // this, as they would with rowCount.
        const int total = gbLabelledRow(g, 3, QStringLiteral("Total :"));
        return GbListed{g.value(total, 6).value_or(0), total - 1};
    };
    // The code's ? follows the period in the text, so its value is appended last. The taxable
    // value is column 5 here but column 6 in the grid.
    c.refs.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QLatin1String(kGbLineCols) +
              QStringLiteral("{SALES}AND l.Tax = ? ORDER BY l.Vdate, l.Billno, l.Srno")),
        gbLineValues('S', days.from, days.upto) << code, 5));
    return c;
}

// The code's lines of the four GST kinds in a date range: a kind's select
// each on its kind and dates, returns kept in a bill taken with it.
GbCase gbDateRangeLines(const Db& co, const QDate& from, const QDate& upto, const QString& code) {
    GbCase c;
    c.name = QStringLiteral("GST lines of %1 by date %2 (LoadDateWiseDateSale)")
                 .arg(code, gbPeriodName(from, upto));
    c.referenceWhat =
        QStringLiteral("four kinds' saved lines of the code and dates, UNION ALL, by date; raw");
    c.program = [&co, from, upto, code] {
        const ReportGrid g = RunReportNow(
            [&](const ReportCriteria&, ReportRead& read) {
                return gst::LoadDateWiseDateSale(code, from, upto, read);
            },
            ReportCriteria(), co);
        const int total = gbLabelledRow(g, 3, QStringLiteral("Total :"));
        return GbListed{g.value(total, 6).value_or(0), total - 1};
    };
    // EXISTS instead of a join, because a return may be matched by either of two headers; a join
    // to both could list a line twice and break the row count.
    const auto has = [](const char* header) {
        return QStringLiteral(
                   "EXISTS (SELECT 1 FROM %1 d WHERE d.Billno = l.Billno AND d.SR = l.SR)")
            .arg(QLatin1String(header));
    };
    // Purchase-side lines count as saved when no computer name is on them; sale-side lines are
    // told by their counter or header instead.
    const QString saved = QStringLiteral("(l.ComputerName IS NULL OR l.ComputerName = '')");
    // A sale-side line of a bill carries counter "B" (bound after the code).
    const struct {
        const char* kind;
        QString marks;
        // True when marks holds a ? of its own, which then needs the extra value below. It has to
        // be kept in step with the text of marks.
        bool billLine;
    } kinds[] = {
        {"S", QStringLiteral("l.COUNTERNO = ? AND ") + has("Sale"), true},
        {"L", QStringLiteral("(%1 OR (l.COUNTERNO = ? AND %2))").arg(has("SalR"), has("Sale")),
         true},
        {"P", saved + QStringLiteral(" AND ") + has("Pur"), false},
        {"R", QStringLiteral("%1 AND (%2 OR %3)").arg(saved, has("Purr"), has("Pur")), false}};
    QStringList selects;
    QVariantList values;
    for (const auto& k : kinds) {
        // Srno is added as the tenth column so the union can be sorted by it. ORDER BY 2, 1, 10
        // then means date, bill number, line number; a column added to kGbLineCols would shift the
        // 10.
        selects << QLatin1String(kGbLineCols) +
                       QStringLiteral(
                           ", l.Srno FROM Sld l WHERE l.Rec_Type = ? AND l.Vdate >= ? "
                           "AND l.Vdate <= ? AND l.Tax = ? AND ") +
                       k.marks;
        // In placeholder order: kind, both dates, code, then the counter where marks asks for it.
        // That makes 5 values each for S and L and 4 each for P and R, 18 in all. Returns are
        // listed with their sign unchanged, so the total adds all four kinds.
        values << QLatin1String(k.kind) << SqlDateParam(from) << SqlDateParam(upto) << code;
        if (k.billLine) values << QStringLiteral("B");
    }
    c.refs.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 2, 1, 10")),
        values, 5));
    return c;
}

// The four kinds' lines of the period by code, one statement each.
GbRefs gbFinalSums(const Db& co, const QDate& from, const QDate& upto) {
    GbRefs out;
    // The order fixes the indexes of the sums: 0 purchases, 1 purchase returns, 2 sales, 3 sale
    // returns. gbFinalSummaryShow relies on it. All four go by the line's Vdate here, unlike the
    // GSTR-3B reference.
    for (const auto& [kind, header] : {std::pair{'P', "Pur"}, std::pair{'R', "Purr"},
                                       std::pair{'S', "Sale"}, std::pair{'L', "SalR"}}) {
        out.push_back(std::make_shared<GbRaw>(
            co,
            gbSql(QStringLiteral("SELECT l.Tax, SUM(COALESCE(l.TaxValue, 0)), SUM({GST}) ") +
                  gbLinesSql(header, "l.Vdate", kind) + QStringLiteral("GROUP BY l.Tax")),
            gbLineValues(kind, from, upto), 1));
    }
    return out;
}

// Show: the recompute (nothing left to change), then the summary.
GbCase gbFinalSummaryShow(const Db& co, const QDate& from, const QDate& upto) {
    GbCase c;
    c.name = QStringLiteral("final GST summary Show %1 (RecalcAllTax + LoadFinalVATReport)")
                 .arg(gbPeriodName(from, upto));
    c.referenceWhat = QStringLiteral("four grouped sums by code (P, R, S, L); raw");
    c.program = [&co, from, upto] {
        RecalcAllTax(co);
        const ReportGrid g = RunReportNow(gst::LoadFinalVATReport, gbCriteria(from, upto), co);
        // "Final Total ": (S - L) - (P - R), the four sections checked at once.
        return GbListed{
            g.value(gbLabelledRow(g, 1, QStringLiteral("Final Total ")), 2).value_or(0)};
    };
    c.refs = gbFinalSums(co, from, upto);
    // With purchases 400, their returns 50, sales 1000 and their returns 100 this gives (1000 -
    // 100) - (400 - 50) = 550.
    c.refTaxable = [](const std::vector<double>& s) { return (s[2] - s[3]) - (s[0] - s[1]); };
    return c;
}

// A month of saved sale lines brought in without their figures (TaxValue,
// the split, the net rate); both sides fill them. The reference works the
// same additive rule out in one UPDATE (the fixture's codes are all tax on
// top), each figure rounded by the engine.
GbCase gbRecomputeFill(const Db& co, const QDate& from, const QDate& upto) {
    // Used as it stands in before and left, and with l. put before each column in the reference.
    // That works by replacing " AND ", so each condition has to begin with its column name and the
    // inner SELECT must hold no " AND ".
    const QString month = QStringLiteral(
        "Rec_Type = 'S' AND COUNTERNO = 'B' AND Vdate >= ? AND Vdate <= ? AND Billno IN (SELECT "
        "Billno FROM Sale)");
    const QVariantList days{SqlDateParam(from), SqlDateParam(upto)};
    const bool pg = co.isPg();
    const auto round2 = [pg](const QString& e) {
        // PostgreSQL has the two-argument ROUND for NUMERIC but not for double precision, hence
        // the cast; SQLite takes the plain value.
        return pg ? QStringLiteral("ROUND(CAST((%1) AS NUMERIC), 2)").arg(e)
                  : QStringLiteral("ROUND((%1), 2)").arg(e);
    };
    // The line's and the bill's discount rates are added, not applied one after the other: a Total
    // of 1000 with 10 and 5 percent gives 1000 * (1 - 0.10 - 0.05) = 850. The tax is worked out on
    // this rounded value: at 18 percent 153.00 IGST, or 76.50 each of CGST and SGST.
    const QString taxable = round2(QStringLiteral(
        "COALESCE(l.Total, 0) * (1 - COALESCE(l.Disc, 0) / 100 - COALESCE(h.DiscRate, 0) / 100)"));
    GbCase c;
    c.name = QStringLiteral("tax recompute, a month of sale lines to fill (RecalcAllTax)");
    c.referenceWhat = QStringLiteral("one UPDATE of the same figures by the rule, 1 transaction");
    c.program = [&co] {
        RecalcAllTax(co);
        // Empty on purpose: left reads the figure from the table, and the write path lists
        // nothing.
        return GbListed{};
    };
    // The texts and dates are captured by value because the lambda runs after this function has
    // returned; co is a reference and has to outlive the case.
    c.refAction = [&co, month, days, taxable, round2] {
        UnitOfWork uow(co);
        // The inner select works out all figures of a line under its id, then the UPDATE matches
        // on that id. The LEFT JOINs keep lines without a party or a known code: they count as
        // local at rate 0 and get zeros, not NULLs, so left does not find them unfilled.
        co.exec(
            QStringLiteral(
                "UPDATE Sld SET TaxValue = n.tv, IGSTRATE = n.ir, IGSTAMT = n.ia, "
                "CGSTRATE = n.hr, CGSTAMT = n.ha, SGSTRATE = n.hr, SGSTAMT = n.ha, "
                "NetSRate = n.nr, NetSAmt = n.nr * n.q FROM (SELECT l.id AS lid, %1 AS tv, "
                "CASE WHEN %2 THEN COALESCE(t.taxRate, 0) ELSE 0 END AS ir, "
                "CASE WHEN %2 THEN %3 ELSE 0 END AS ia, "
                "CASE WHEN %2 THEN 0 ELSE COALESCE(t.taxRate, 0) / 2 END AS hr, "
                "CASE WHEN %2 THEN 0 ELSE %4 END AS ha, COALESCE(l.Qnty, 0) AS q, "
                "COALESCE(l.Rate, 0) * (1 - COALESCE(l.Disc, 0) / 100 - "
                "COALESCE(h.DiscRate, 0) / 100) AS nr FROM Sld l JOIN Sale h ON h.Billno = "
                "l.Billno AND h.SR = l.SR LEFT JOIN Head p ON p.Acno = l.Acno LEFT JOIN Tax t "
                "ON t.TaxCode = l.Tax WHERE l.%5) n WHERE Sld.id = n.lid")
                .arg(taxable, QLatin1String(kGbInterState),
                     round2(taxable + QStringLiteral(" * COALESCE(t.taxRate, 0) / 100")),
                     round2(taxable + QStringLiteral(" * COALESCE(t.taxRate, 0) / 200")),
                     QString(month).replace(QStringLiteral(" AND "), QStringLiteral(" AND l."))),
            days);
        uow.commit();
    };
    c.before = [&co, month, days] {
        // Clears the same nine columns the reference sets, on the same lines. A column left out
        // here would keep its old value and spare one side part of the work.
        co.exec(QStringLiteral("UPDATE Sld SET TaxValue = NULL, IGSTRATE = NULL, IGSTAMT = NULL, "
                               "CGSTRATE = NULL, CGSTAMT = NULL, SGSTRATE = NULL, SGSTAMT = NULL, "
                               "NetSRate = NULL, NetSAmt = NULL WHERE ") +
                    month,
                days);
        // Each side starts from a table without the dead rows of the last run.
        if (co.isPg()) RunMaintenance(co, QStringLiteral("VACUUM Sld"));
    };
    c.left = [&co, month, days] {
        // Looks for lines a run passed over: a NULL in either of two of the cleared columns is
        // enough to fail the case, on whichever side it happens.
        const int lacking = co.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE ") + month +
                                          QStringLiteral(" AND (IGSTAMT IS NULL OR NetSRate IS "
                                                         "NULL)"),
                                      days)
                                .toInt();
        if (lacking != 0)
            throw AppError(QStringLiteral("%1 lines left without their figures").arg(lacking));
        // The figure compared is the number of lines in the month, printed as the case's figure;
        // it is not an amount.
        return co.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE ") + month, days)
            .toDouble();
    };
    return c;
}

}  // namespace

// Runs the cases one after another on co and returns their timings in that order. It writes to the
// database: the first recompute and the last case change Sld. The first check that fails throws
// and ends the run without returning the timings already taken.
std::vector<ReportTiming> RunGstBenches(const Db& co, int repeat,
                                        const std::function<void(const QString&)>& say) {
    // MIN over an empty table is NULL, which gives an invalid date and is refused just below.
    const QDate first = StoredDate(co.scalar(QStringLiteral("SELECT MIN(Vdate) FROM Sale")));
    if (!first.isValid()) throw AppError(QStringLiteral("no sale bills to report on"));
    // The periods hang on the first bill: one dated 17 May 2024 gives 1 to 31 May 2024 as the
    // month and 1 May 2024 to 30 April 2025 as the year.
    const QDate from(first.year(), first.month(), 1);
    const QDate month = from.addMonths(1).addDays(-1);
    const QDate year = from.addYears(1).addDays(-1);

    // The fixture's documents as saved: a Show's recompute finds nothing to
    // fill (the first run is timed here as any other).
    say(QStringLiteral("  first recompute of the fixture's lines: %1 ms")
            .arg(gbTimeMs([&] { RecalcAllTax(co); }), 0, 'f', 1));
    // The recompute may have rewritten many lines. PostgreSQL drops their dead versions and
    // refreshes the planner's statistics; SQLite moves the write-ahead log into the database file
    // and empties it. Otherwise the first cases would pay for that work.
    RunMaintenance(co, co.isPg() ? QStringLiteral("VACUUM ANALYZE Sld")
                                 : QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

    // The monthly report's year, its April and the sale code with most lines then.
    const QDate yearStart = gst::GstYearStart(from);
    constexpr int april = 4;
    const gst::GstMonthDays aprilDays = gst::GstMonthPeriod(april, yearStart);
    // Ties are broken by the code itself, so the same data picks the same code on each run and
    // timings stay comparable.
    const QString busyCode =
        co.scalar(QStringLiteral("SELECT Tax FROM Sld WHERE Rec_Type = ? AND COUNTERNO = ? AND "
                                 "Vdate >= ? AND Vdate <= ? GROUP BY Tax "
                                 "ORDER BY COUNT(*) DESC, Tax LIMIT 1"),
                  {QStringLiteral("S"), QStringLiteral("B"), SqlDateParam(aprilDays.from),
                   SqlDateParam(aprilDays.upto)})
            .toString();
    // No row, or a blank code, comes back as empty text. Two cases below list the lines of one
    // code and would have nothing to measure.
    if (busyCode.isEmpty()) throw AppError(QStringLiteral("no sale lines in the year's April"));

    // Cases are made as they run: a reference prepares its statement on the
    // data as it stands then. The recompute that fills a month goes last.
    const std::function<GbCase()> cases[] = {
        [&] { return gbHsnSaleList(co, from, month); },
        [&] { return gbWorkbookModel(co, from, month); },
        [&] { return gbScreenFill(co, from, month); },
        [&] { return gbHsnSaleList(co, from, year); },
        [&] { return gbWorkbookModel(co, from, year); },
        [&] { return gbWorkbookFile(co, from, year); },
        [&] { return gbScreenFill(co, from, year); },
        [&] { return gbGstr3bSummary(co, from, year); },
        [&] { return gbDateWiseRegister(co, from, year); },
        [&] { return gbBillWiseRegister(co, from, year); },
        [&] { return gbFinalSummaryShow(co, from, year); },
        [&] { return gbMonthlySaleShow(co, yearStart); },
        [&] { return gbMonthHeads(co, yearStart, april); },
        [&] { return gbMonthCodeLines(co, yearStart, april, busyCode); },
        [&] { return gbDateRangeLines(co, aprilDays.from, aprilDays.upto, busyCode); },
        [&] { return gbRecomputeFill(co, from, month); },
    };
    std::vector<ReportTiming> out;
    // make() builds the case inside the loop, and it is destroyed once gbTime returns, so its
    // prepared statements and any temporary folder are gone before the next case is made.
    for (const auto& make : cases) out.push_back(gbTime(co, repeat, make(), say));
    return out;
}
