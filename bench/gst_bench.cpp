// The GST benchmarks. The program's paths run as a screen's Show does
// (RunReportNow: one read snapshot); the references are the grouped
// statements a person would write for the same figures, prepared once and
// read raw, every column of every row.
#include "gst_bench.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "common/dates.h"
#include "gst/gst_hsn_lists.h"
#include "reports/report_reader.h"

namespace {

using GbSay = std::function<void(const QString&)>;
using GbStatements = QList<QPair<QString, QVariantList>>;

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
    GbRaw(const Db& db, QString sql, QVariantList params, int sumCol)
        : q_(db.handle()), sql_(std::move(sql)), params_(std::move(params)), sumCol_(sumCol) {
        q_.setForwardOnly(true);
        if (!q_.prepare(sql_))
            throw DbError(q_.lastError().text() + QStringLiteral(" [") + sql_ + u']');
    }
    // Rows read; sum: of the column.
    int run(double& sum) {
        for (int i = 0; i < params_.size(); ++i) q_.bindValue(i, params_[i]);
        if (!q_.exec()) throw DbError(q_.lastError().text() + QStringLiteral(" [") + sql_ + u']');
        int rows = 0;
        sum = 0;
        const int cols = q_.record().count();
        while (q_.next()) {
            for (int c = 0; c < cols; ++c) sink_ += q_.value(c).toString().size();
            sum += q_.value(sumCol_).toDouble();
            ++rows;
        }
        q_.finish();
        return rows;
    }
    QPair<QString, QVariantList> statement() const { return {sql_, params_}; }

private:
    QSqlQuery q_;
    QString sql_;
    QVariantList params_;
    int sumCol_;
    qint64 sink_ = 0;  // values read, so no read is skipped
};

// The counted sale lines of a period by hand: the saved bill joined, counter
// "B"; values: kind, counter, from, upto.
const char* const kGbSaleLines =
    "FROM Sld l JOIN Sale h ON h.Billno = l.Billno AND h.SR = l.SR "
    "LEFT JOIN Head p ON p.Acno = h.Acno ";
const char* const kGbSaleWhere =
    "WHERE l.Rec_Type = ? AND l.COUNTERNO = ? AND l.Vdate >= ? AND l.Vdate <= ?";
const char* const kGbRegistered =
    "(TRIM(COALESCE(p.VATNo, '')) <> '' AND COALESCE(p.Registationtype, '') "
    "NOT IN ('Consumer', 'Unregistered'))";
const char* const kGbInterState = "(COALESCE(p.CType, '') NOT IN ('', 'Local'))";
const char* const kGbSums =
    "SUM(COALESCE(l.TaxValue, 0)), SUM(COALESCE(l.IGSTAMT, 0)), SUM(COALESCE(l.CGSTAMT, 0)), "
    "SUM(COALESCE(l.SGSTAMT, 0))";

QVariantList gbSaleValues(const QDate& from, const QDate& upto) {
    return {QStringLiteral("S"), QStringLiteral("B"), SqlDateParam(from), SqlDateParam(upto)};
}

QString gbSql(const char* text) { return QString::fromLatin1(text); }
QString gbSql(const QString& text) {
    return QString(text)
        .replace(QStringLiteral("{LINES}"), gbSql(kGbSaleLines))
        .replace(QStringLiteral("{WHERE}"), gbSql(kGbSaleWhere))
        .replace(QStringLiteral("{REG}"), gbSql(kGbRegistered))
        .replace(QStringLiteral("{INTER}"), gbSql(kGbInterState))
        .replace(QStringLiteral("{SUMS}"), gbSql(kGbSums));
}

QString gbPeriodName(const QDate& from, const QDate& upto) {
    return QStringLiteral("%1 - %2").arg(DateDMY(from), DateDMY(upto));
}

// Runs fn once with the statements it sends observed.
GbStatements gbObserved(const std::function<void()>& fn) {
    GbStatements sent;
    Db::setStatementObserver([&](const QString& sql, const QVariantList& params) {
        sent.append({sql, params});
    });
    try {
        fn();
    } catch (...) {
        Db::setStatementObserver(nullptr);
        throw;
    }
    Db::setStatementObserver(nullptr);
    return sent;
}

void gbCheckSum(const QString& what, double program, double reference) {
    if (std::abs(program - reference) > 0.005)
        throw AppError(QStringLiteral("%1: taxable value %2, the statements' %3")
                           .arg(what)
                           .arg(program, 0, 'f', 2)
                           .arg(reference, 0, 'f', 2));
}

// The HSN-wise sale list against its one grouped statement.
ReportTiming gbHsnSaleList(const Db& co, int repeat, const QDate& from, const QDate& upto,
                           const GbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral("HSN sale list %1 (LoadHsnSaleList)").arg(gbPeriodName(from, upto));
    t.referenceWhat = QStringLiteral("counted sale lines grouped by bill and HSN; raw");
    ReportCriteria criteria;
    criteria.from = from;
    criteria.upto = upto;
    criteria.fromText = DateDMY(from);
    criteria.uptoText = DateDMY(upto);
    ReportGrid grid;
    const auto program = [&] { grid = RunReportNow(gst::LoadHsnSaleList, criteria, co); };
    const GbStatements sent = gbObserved(program);

    auto ref = std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral(
            "SELECT TRIM(COALESCE(p.VATNo, '')), p.Acname, p.Fax, l.Billno, l.Vdate, i.HSNCODE, "
            "SUM(COALESCE(l.TaxValue, 0)), MAX(l.IGSTRATE), SUM(COALESCE(l.IGSTAMT, 0)), "
            "MAX(l.SGSTRATE), SUM(COALESCE(l.SGSTAMT, 0)), MAX(l.CGSTRATE), "
            "SUM(COALESCE(l.CGSTAMT, 0)) {LINES} LEFT JOIN Product i ON i.ICode = l.ICode {WHERE} "
            "GROUP BY l.Billno, l.SR, l.Vdate, l.Acno, l.Acname, i.HSNCODE, p.VATNo, p.Acname, "
            "p.Fax ORDER BY l.Billno, l.SR, i.HSNCODE")),
        gbSaleValues(from, upto), 6);
    double refSum = 0;
    int refRows = 0;
    const auto reference = [&, ref] { refRows = ref->run(refSum); };
    reference();
    const int listed = grid.rowCount() - 2;
    const std::optional<double> total = grid.cell(grid.rowCount() - 1, 6).value;
    if (listed != refRows)
        throw AppError(QStringLiteral("HSN sale list: %1 rows, not %2").arg(listed).arg(refRows));
    gbCheckSum(QStringLiteral("HSN sale list"), total.value_or(0), refSum);
    say(QStringLiteral("  HSN sale list %1: %2 rows, taxable %3, %4 statements a run")
            .arg(gbPeriodName(from, upto))
            .arg(refRows)
            .arg(refSum, 0, 'f', 2)
            .arg(sent.size()));
    say(QStringLiteral("  plans of the loader's statements:"));
    PrintStatementPlans(co, sent, say);
    say(QStringLiteral("  plan of the hand-written statement:"));
    PrintStatementPlans(co, {ref->statement()}, say);
    // The loader's own statement read raw, to tell the engine's share from the grid's.
    std::vector<double> statementAlone;
    if (sent.size() == 1) {
        GbRaw alone(co, sent[0].first, sent[0].second, 6);
        double ignored = 0;
        for (int i = 0; i < repeat; ++i)
            statementAlone.push_back(gbTimeMs([&] { alone.run(ignored); }));
    }
    for (int i = 0; i < repeat; ++i) {
        t.program.push_back(gbTimeMs(program));
        t.reference.push_back(gbTimeMs(reference));
    }
    if (!statementAlone.empty()) {
        std::sort(statementAlone.begin(), statementAlone.end());
        say(QStringLiteral("  HSN sale list %1: the loader's statement alone, raw: median %2 ms")
                .arg(gbPeriodName(from, upto))
                .arg(statementAlone[statementAlone.size() / 2], 0, 'f', 3));
    }
    return t;
}

// The workbook's six sheets as six grouped statements, grouped as the
// workbook groups; each reads every row. Column sums: taxable value.
std::vector<std::shared_ptr<GbRaw>> gbWorkbookStatements(const Db& co, const QDate& from,
                                                         const QDate& upto) {
    const QVariantList sale = gbSaleValues(from, upto);
    const QString known = QStringLiteral("JOIN Tax t ON t.TaxCode = l.Tax ");
    std::vector<std::shared_ptr<GbRaw>> out;
    // b2b: registered parties, per bill and rate.
    out.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral("SELECT TRIM(p.VATNo), l.Billno, l.Vdate, h.Bamt, p.Fax, "
                             "p.Registationtype, h.SCHARGE, t.taxRate, {SUMS} {LINES}") +
              known +
              gbSql(QStringLiteral(
                  "{WHERE} AND {REG} AND t.taxRate <> 0 GROUP BY l.Billno, l.SR, l.Vdate, h.Bamt, "
                  "p.VATNo, p.Fax, p.Registationtype, h.SCHARGE, t.taxRate "
                  "ORDER BY l.Vdate, l.Billno, t.taxRate"))),
        sale, 8));
    // b2cl: unregistered, outside the state, above 250000, per bill and rate.
    out.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral("SELECT l.Billno, l.Vdate, h.Bamt, p.Fax, t.taxRate, {SUMS}, "
                             "h.SCHARGE {LINES}") +
              known +
              gbSql(QStringLiteral(
                  "{WHERE} AND NOT {REG} AND {INTER} AND COALESCE(h.Bamt, 0) > 250000 "
                  "AND t.taxRate <> 0 GROUP BY l.Billno, l.SR, l.Vdate, h.Bamt, p.Fax, "
                  "h.SCHARGE, t.taxRate ORDER BY l.Vdate, l.Billno, t.taxRate"))),
        sale, 5));
    // b2cs: the other unregistered bills, per place and rate.
    out.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral("SELECT p.Fax, t.taxRate, {SUMS} {LINES}")) + known +
            gbSql(QStringLiteral(
                "{WHERE} AND NOT {REG} AND NOT ({INTER} AND COALESCE(h.Bamt, 0) > 250000) "
                "AND t.taxRate <> 0 GROUP BY p.Fax, t.taxRate ORDER BY p.Fax, t.taxRate")),
        sale, 2));
    // hsn: per HSN code, description and unit.
    out.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral(
            "SELECT i.HSNCODE, l.Iname, l.Unit, SUM(COALESCE(l.Qnty, 0)), "
            "SUM(COALESCE(l.TaxValue, 0) + COALESCE(l.IGSTAMT, 0) + COALESCE(l.CGSTAMT, 0) + "
            "COALESCE(l.SGSTAMT, 0)), {SUMS} {LINES} LEFT JOIN Product i ON i.ICode = l.ICode ")) +
            known +
            gbSql(QStringLiteral("{WHERE} AND t.taxRate <> 0 GROUP BY i.HSNCODE, l.Iname, l.Unit "
                                 "ORDER BY i.HSNCODE, l.Iname, l.Unit")),
        sale, 5));
    // exemp: zero-rated lines by registration and state.
    out.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral("SELECT CASE WHEN {REG} THEN 1 ELSE 0 END, CASE WHEN {INTER} THEN 1 "
                             "ELSE 0 END, SUM(COALESCE(l.TaxValue, 0)) {LINES}")) +
            known +
            gbSql(QStringLiteral("{WHERE} AND t.taxRate = 0 GROUP BY CASE WHEN {REG} THEN 1 ELSE "
                                 "0 END, CASE WHEN {INTER} THEN 1 ELSE 0 END")),
        sale, 2));
    // cdnr: credit notes of registered parties, per note and rate.
    out.push_back(std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral(
            "SELECT TRIM(p.VATNo), l.Billno, l.Vdate, h.Bamt, p.Fax, t.taxRate, {SUMS}, h.SCHARGE "
            "FROM Sld l JOIN SalR h ON h.Billno = l.Billno AND h.SR = l.SR "
            "LEFT JOIN Head p ON p.Acno = h.Acno JOIN Tax t ON t.TaxCode = l.Tax "
            "WHERE l.Rec_Type = ? AND l.Vdate >= ? AND l.Vdate <= ? AND {REG} AND t.taxRate <> 0 "
            "GROUP BY l.Billno, l.SR, l.Vdate, h.Bamt, p.VATNo, p.Fax, h.SCHARGE, t.taxRate "
            "ORDER BY l.Vdate, l.Billno, t.taxRate")),
        QVariantList{QStringLiteral("L"), SqlDateParam(from), SqlDateParam(upto)}, 6));
    return out;
}

ReportTiming gbWorkbookModel(const Db& co, int repeat, const GstBenchPath& model, const QDate& from,
                             const QDate& upto, const GbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral("GSTR-1 workbook model %1").arg(gbPeriodName(from, upto));
    t.referenceWhat =
        QStringLiteral("six grouped statements (b2b, b2cl, b2cs, hsn, exemp, cdnr); raw");
    const auto refs = gbWorkbookStatements(co, from, upto);
    double sums[6] = {};
    int rows[6] = {};
    const auto reference = [&, refs] {
        for (size_t i = 0; i < refs.size(); ++i) rows[i] = refs[i]->run(sums[i]);
    };
    reference();
    // The invariant of the return: b2b + b2cl + b2cs is the hsn sheet's.
    const double listed = sums[0] + sums[1] + sums[2];
    gbCheckSum(QStringLiteral("b2b + b2cl + b2cs against hsn"), listed, sums[3]);
    say(QStringLiteral("  workbook %1: rows b2b %2, b2cl %3, b2cs %4, hsn %5, exemp %6, cdnr %7; "
                       "taxable %8")
            .arg(gbPeriodName(from, upto))
            .arg(rows[0])
            .arg(rows[1])
            .arg(rows[2])
            .arg(rows[3])
            .arg(rows[4])
            .arg(rows[5])
            .arg(listed, 0, 'f', 2));
    if (from.daysTo(upto) < 40) {
        say(QStringLiteral("  plans of the hand-written statements:"));
        GbStatements statements;
        for (const auto& r : refs) statements << r->statement();
        PrintStatementPlans(co, statements, say);
    }
    if (!model) {
        std::vector<double> alone;
        for (int i = 0; i < repeat; ++i) alone.push_back(gbTimeMs(reference));
        std::sort(alone.begin(), alone.end());
        say(QStringLiteral("  %1: no program path given; reference median %2 ms")
                .arg(t.name)
                .arg(alone[alone.size() / 2], 0, 'f', 3));
        t.name.clear();
        return t;
    }
    double programSum = 0;
    const auto program = [&] { programSum = model(co, from, upto); };
    const GbStatements sent = gbObserved(program);
    gbCheckSum(t.name, programSum, listed);
    say(QStringLiteral("  %1: %2 statements a run").arg(t.name).arg(sent.size()));
    for (int i = 0; i < repeat; ++i) {
        t.program.push_back(gbTimeMs(program));
        t.reference.push_back(gbTimeMs(reference));
    }
    return t;
}

ReportTiming gbScreenFill(const Db& co, int repeat, const GstBenchPath& fill, const QDate& from,
                          const QDate& upto, const GbSay& say) {
    ReportTiming t;
    t.name = QStringLiteral("GSTR-1 screen fill %1").arg(gbPeriodName(from, upto));
    t.referenceWhat = QStringLiteral("counted sale lines with party and HSN by bill number; raw");
    auto ref = std::make_shared<GbRaw>(
        co,
        gbSql(QStringLiteral(
            "SELECT TRIM(COALESCE(p.VATNo, '')), l.Acname, p.Fax, l.Billno, l.Vdate, l.Iname, "
            "i.HSNCODE, l.Qnty, l.Unit, l.TaxValue, l.IGSTRATE, l.IGSTAMT, l.SGSTRATE, l.SGSTAMT, "
            "l.CGSTRATE, l.CGSTAMT, p.CType {LINES} LEFT JOIN Product i ON i.ICode = l.ICode "
            "{WHERE} ORDER BY l.Billno, l.SR, l.id")),
        gbSaleValues(from, upto), 9);
    double refSum = 0;
    int refRows = 0;
    const auto reference = [&, ref] { refRows = ref->run(refSum); };
    reference();
    say(QStringLiteral("  screen fill %1: %2 lines, taxable %3")
            .arg(gbPeriodName(from, upto))
            .arg(refRows)
            .arg(refSum, 0, 'f', 2));
    if (from.daysTo(upto) < 40) {
        say(QStringLiteral("  plan of the hand-written statement:"));
        PrintStatementPlans(co, {ref->statement()}, say);
    }
    if (!fill) {
        std::vector<double> alone;
        for (int i = 0; i < repeat; ++i) alone.push_back(gbTimeMs(reference));
        std::sort(alone.begin(), alone.end());
        say(QStringLiteral("  %1: no program path given; reference median %2 ms")
                .arg(t.name)
                .arg(alone[alone.size() / 2], 0, 'f', 3));
        t.name.clear();
        return t;
    }
    double programSum = 0;
    const auto program = [&] { programSum = fill(co, from, upto); };
    const GbStatements sent = gbObserved(program);
    gbCheckSum(t.name, programSum, refSum);
    say(QStringLiteral("  %1: %2 statements a run").arg(t.name).arg(sent.size()));
    for (int i = 0; i < repeat; ++i) {
        t.program.push_back(gbTimeMs(program));
        t.reference.push_back(gbTimeMs(reference));
    }
    return t;
}

}  // namespace

std::vector<ReportTiming> RunGstBenches(const Db& co, int repeat, const GstBenchPrograms& programs,
                                        const std::function<void(const QString&)>& say) {
    const QDate first = StoredDate(co.scalar(QStringLiteral("SELECT MIN(Vdate) FROM Sale")));
    if (!first.isValid()) throw AppError(QStringLiteral("no sale bills to report on"));
    const QDate month(first.year(), first.month(), 1);
    const std::pair<QDate, QDate> periods[] = {{month, month.addMonths(1).addDays(-1)},
                                               {month, month.addYears(1).addDays(-1)}};
    std::vector<ReportTiming> out;
    const auto keep = [&](ReportTiming t) {
        if (!t.name.isEmpty()) out.push_back(std::move(t));
    };
    for (const auto& [from, upto] : periods) {
        keep(gbHsnSaleList(co, repeat, from, upto, say));
        keep(gbWorkbookModel(co, repeat, programs.workbookModel, from, upto, say));
        keep(gbScreenFill(co, repeat, programs.screenFill, from, upto, say));
    }
    return out;
}
