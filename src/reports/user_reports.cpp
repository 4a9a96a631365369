/*
 * Turns a saved report query into a readable sample or a statement with bound values, keeps such
 * queries in REPORTS, and stages a result for printing. The sample and the binder share one
 * placeholder list and sampleText, so a literal that is bound whole carries the same wording as
 * the sample. The binder lets SplitSql cut the query into segments and then treats code, quoted
 * strings and the rest differently. Saving and staging each do their writes inside one RunAction,
 * after the checks that can refuse the request.
 */
#include "reports/user_reports.h"

#include "common/nulls.h"

namespace {

const QString kDateRange = QStringLiteral("$DATERANGE$");
const QString kFromDate = QStringLiteral("$FROMDATE$");
const QString kUptoDate = QStringLiteral("$UPTODATE$");
const QString kLikeBoth = QStringLiteral("$%FILTER%$");
const QString kLikeStart = QStringLiteral("$FILTER%$");
const QString kFilter = QStringLiteral("$FILTER$");

// In the order they are written out.
const QStringList& placeholders() {
    static const QStringList all{kDateRange, kFromDate, kUptoDate, kLikeBoth, kLikeStart, kFilter};
    return all;
}

QString isoDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A placeholder's text as the sample shows it.
QString sampleText(const QString& p, const ReportPlaceholderValues& v) {
    // For 1 to 30 April 2024 this gives VDATE >='2024-04-01' and VDATE <='2024-04-30'.
    if (p == kDateRange)
        return QStringLiteral("VDATE >='%1' and VDATE <='%2'")
            .arg(isoDate(v.from), isoDate(v.upto));
    if (p == kFromDate) return isoDate(v.from);
    if (p == kUptoDate) return isoDate(v.upto);
    if (p == kLikeBoth) return QStringLiteral("'%") + v.filter + QStringLiteral("%'");
    if (p == kLikeStart) return QStringLiteral("'") + v.filter + QStringLiteral("%'");
    // $FILTER$ is the one case left. With the filter AB the three forms give '%AB%', 'AB%' and
    // 'AB', the quotes being part of the text.
    return QStringLiteral("'") + v.filter + QStringLiteral("'");
}

// The placeholder starting at i, or an empty text.
QString placeholderAt(const QString& t, int i) {
    // No bounds check is needed, because mid() near the end returns a shorter text that equals no
    // placeholder. No placeholder is the beginning of another, so at most one can match.
    for (const QString& p : placeholders())
        if (t.mid(i, p.size()) == p) return p;
    return {};
}

bool containsPlaceholder(const QString& t) {
    // Every dollar sign is tried, since a plain one, as in '$5 $FILTER$', may stand before the
    // real placeholder.
    for (int i = t.indexOf(QLatin1Char('$')); i >= 0; i = t.indexOf(QLatin1Char('$'), i + 1))
        if (!placeholderAt(t, i).isEmpty()) return true;
    return false;
}

// A letter or digit right before a quote makes the literal a prefixed one.
bool isPrefixChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('&'); }

}  // namespace

QString ExpandReportSample(const QString& query, const ReportPlaceholderValues& v) {
    QString s = query;
    // Each pass works on the result of the one before it, which is why the order of placeholders()
    // counts.
    for (const QString& p : placeholders()) s.replace(p, sampleText(p, v), Qt::CaseSensitive);
    return s;
}

// Builds the statement segment by segment. sql and params grow in step, so the nth marker belongs
// to the nth value; any new case must add exactly one value per marker, in the same order.
BoundReportQuery BindReportPlaceholders(const QString& query, const ReportPlaceholderValues& v,
                                        Engine engine) {
    BoundReportQuery out;
    QList<SqlSegment> segs;
    if (!SplitSql(query, engine, segs, placeholders())) {
        // refusal stays empty here; the caller receives the unchanged text with no parameters.
        out.sql = query;
        return out;
    }
    const QVariant from = SqlDateParam(v.from), upto = SqlDateParam(v.upto);
    // PostgreSQL's runner sends the text to the server as it stands: its
    // markers are numbered.
    const auto mark = [&out, engine] {
        // The number comes from the parameters already stored, so a marker must be written before
        // its value is appended. With two values in the list the next marker is $3.
        return engine == Engine::PostgreSQL ? QStringLiteral("$%1").arg(out.params.size() + 1)
                                            : QStringLiteral("?");
    };
    for (const SqlSegment& s : segs) {
        const QString part = query.mid(s.start, s.length);
        if (s.kind == SqlSegment::Kind::Code) {
            int i = 0;
            while (i < part.size()) {
                const QString p =
                    part.at(i) == QLatin1Char('$') ? placeholderAt(part, i) : QString();
                // A dollar sign that starts no placeholder is ordinary SQL and is copied through
                // one character at a time.
                if (p.isEmpty()) {
                    out.sql += part.at(i++);
                    continue;
                }
                i += int(p.size());
                // This is the one placeholder that needs two markers, so it is finished here and
                // skips the single marker below.
                if (p == kDateRange) {
                    out.sql += QStringLiteral("VDATE >= ") + mark();
                    out.params << from;
                    out.sql += QStringLiteral(" AND VDATE <= ") + mark();
                    out.params << upto;
                    continue;
                }
                // The wildcards travel inside the bound value and the quotes are left out:
                // $FILTER%$ with the filter AB becomes one marker with the value AB%.
                out.sql += mark();
                if (p == kFromDate)
                    out.params << from;
                else if (p == kUptoDate)
                    out.params << upto;
                else if (p == kLikeBoth)
                    out.params << QStringLiteral("%") + v.filter + QStringLiteral("%");
                else if (p == kLikeStart)
                    out.params << v.filter + QStringLiteral("%");
                else
                    out.params << v.filter;
            }
            continue;
        }
        if (s.kind == SqlSegment::Kind::String && part.size() >= 2 &&
            part.startsWith(QLatin1Char('\''))) {
            const QString inner = part.mid(1, part.size() - 2);
            // A literal that is nothing but a date placeholder loses its quotes and becomes a date
            // parameter, so the database compares dates and not texts.
            if (inner == kFromDate || inner == kUptoDate) {
                out.sql += mark();
                out.params << (inner == kFromDate ? from : upto);
                continue;
            }
            // Literals without a placeholder keep their quotes and doubled quotes exactly as
            // written.
            if (!containsPlaceholder(inner)) {
                out.sql += part;
                continue;
            }
            // E'…', N'…', X'…' read their text otherwise (backslashes, bytes):
            // a value is never written into one.
            if (s.start > 0 && isPrefixChar(query.at(s.start - 1))) {
                // Earlier segments may already have added markers and values; both are reset so
                // that no half-bound statement leaves with the refusal.
                out.refusal = kPrefixedPlaceholderText;
                out.sql = query;
                out.params.clear();
                return out;
            }
            // The literal as the sample writes it out, bound whole as one value.
            QString value;
            int i = 0;
            // A bound value is not parsed as SQL, so a doubled quote must become a single one.
            // With the filter AB, 'it''s $FILTER$' is bound as it's 'AB', the inner quotes coming
            // from sampleText.
            while (i < inner.size()) {
                if (inner.at(i) == QLatin1Char('\'') && i + 1 < inner.size() &&
                    inner.at(i + 1) == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                const QString p =
                    inner.at(i) == QLatin1Char('$') ? placeholderAt(inner, i) : QString();
                if (p.isEmpty()) {
                    value += inner.at(i++);
                    continue;
                }
                i += int(p.size());
                value += sampleText(p, v);
            }
            out.sql += mark();
            out.params << value;
            continue;
        }
        // Segments that are neither code nor a single-quoted string are copied untouched, even
        // when they contain a placeholder.
        out.sql += part;
    }
    return out;
}

QStringList LoadReportNames(const Db& company) {
    QStringList names;
    for (const QVariantList& r :
         company.rows(QStringLiteral("SELECT REPORTNAME FROM REPORTS ORDER BY id"))) {
        const QString name = NullText(r.at(0));
        // The name is trimmed for the test only. It is listed as stored, because FindSavedReport
        // compares the exact text.
        if (!name.trimmed().isEmpty()) names << name;
    }
    return names;
}

// Picks the lowest id among equal names, the same row SaveUserReport updates. When there is no
// such row, found stays false and the texts stay empty.
SavedReport FindSavedReport(const Db& company, const QString& name) {
    SavedReport r;
    const auto rows = company.rows(
        QStringLiteral(
            "SELECT REPORTQUERY, RPTFILE FROM REPORTS WHERE REPORTNAME = ? ORDER BY id LIMIT 1"),
        {name});
    if (rows.isEmpty()) return r;
    r.found = true;
    r.query = NullText(rows.first().at(0));
    r.rptFile = NullText(rows.first().at(1));
    return r;
}

ReportSave SaveUserReport(const Db& company, const QString& name, const QString& query,
                          const QString& rptFile) {
    // A blank name was stored and never listed.
    if (name.trimmed().isEmpty()) throw AppError(QStringLiteral("Invalid Report Name !!"));
    return RunAction(company, [&](UnitOfWork& uow) {
        // Taken before the look-up; otherwise two saves of the same new name could both find no
        // row and insert it twice.
        uow.lockSeries(QStringLiteral("REPORTS"));
        const QVariant id = company.scalar(
            QStringLiteral("SELECT id FROM REPORTS WHERE REPORTNAME = ? ORDER BY id LIMIT 1"),
            {name});
        if (!id.isValid()) {
            company.exec(
                QStringLiteral(
                    "INSERT INTO REPORTS (REPORTNAME, REPORTQUERY, RPTFILE) VALUES (?, ?, ?)"),
                {name, query, rptFile});
            return ReportSave::Saved;
        }
        company.exec(QStringLiteral("UPDATE REPORTS SET REPORTQUERY = ?, RPTFILE = ? WHERE id = ?"),
                     {query, rptFile, id});
        return ReportSave::Updated;
    });
}

namespace {
// Staged cells are texts whatever type the result column had; a null becomes an empty text.
QString cellText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}
}  // namespace

void StageUserReport(const Db& main, const Db& staging, const QString& instDir,
                     const GuardedResult& shown) {
    // Checked before anything is deleted, so a refused print leaves the previously staged one in
    // place.
    if (shown.columns.size() > kReportPrintColumns)
        throw AppError(QStringLiteral("A print takes at most %1 columns").arg(kReportPrintColumns));
    const auto comp = main.rows(
        QStringLiteral(
            "SELECT Company, Add1, Add2, State, Phone1, Phone2, Fax, Mobile, Email, VatNo, "
            "CstNo, TinNo, DlNo FROM MComp WHERE InstDir = ?"),
        {instDir});
    // The old print is removed in the same transaction that writes the new one, so a failure part
    // way does not leave a mixture.
    RunAction(staging, [&](UnitOfWork&) {
        staging.exec(QStringLiteral("DELETE FROM LOCALSALE"));
        staging.exec(QStringLiteral("DELETE FROM REPORTSLD"));
        if (!comp.isEmpty()) {
            const QVariantList& m = comp.first();
            auto t = [&](int i) { return NullText(m.at(i)); };
            // The indexes follow the SELECT above. Phone1, Phone2, Fax, Mobile and Email go into
            // one field, and empty ones still leave their comma.
            const QString phones = QStringList{t(4), t(5), t(6), t(7), t(8)}.join(QLatin1Char(','));
            staging.exec(
                QStringLiteral(
                    "INSERT INTO LOCALSALE (Company, Add1, Add2, City, Phone1, Phone2, Fax, "
                    "VatNo, CstNo, TinNo, DlNo, BILLNO) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {t(0), t(1), t(2), t(3), phones, t(5), t(11), t(9), t(10), QString(), t(12),
                 QStringLiteral("1")});
        }
        const int n = int(shown.columns.size());
        if (n > 0 && !shown.rows.isEmpty()) {
            QStringList cols{QStringLiteral("BILLNO")}, marks{QStringLiteral("'1'")};
            // Three columns give INSERT INTO REPORTSLD (BILLNO, Col1, Col2, Col3) VALUES ('1', ?,
            // ?, ?).
            for (int k = 1; k <= n; ++k) {
                cols << QStringLiteral("Col%1").arg(k);
                marks << QStringLiteral("?");
            }
            const QString sql =
                QStringLiteral("INSERT INTO REPORTSLD (%1) VALUES (%2)")
                    .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            for (const QVariantList& r : shown.rows) {
                QVariantList values;
                // value(k) yields an invalid variant when a row is shorter than the headings,
                // which cellText turns into an empty text.
                for (int k = 0; k < n; ++k) values << cellText(r.value(k));
                staging.exec(sql, values);
            }
        }
        // Written even when the result has no rows, with the same BILLNO as the company row.
        staging.exec(QStringLiteral("INSERT INTO REPORTSLD (BILLNO) VALUES ('1')"));
    });
}
