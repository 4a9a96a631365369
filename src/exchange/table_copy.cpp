/*
 * Runs one table step of a copy between two databases and reports what it did. CopyTableStep
 * checks that both sides have the table, turns the CopySpec into a plan, counts the candidate
 * rows, lets CopyChunked write them inside one transaction on the destination, and after the
 * commit logs the step in the source. The steps of a run share a CopyRun, which carries the bars,
 * the report, today's date and the known table names. CopyReport then turns the collected results
 * into lines for the operator.
 */
#include "exchange/table_copy.h"

#include "common/card_number.h"
#include "common/clock.h"
#include "common/working_lines.h"
#include "exchange/chunked_copy.h"

namespace {

QStringList copySpecList(const char* text) {
    // Skipping empty parts makes an empty text give an empty list and not a list with one empty
    // name. Spaces are not trimmed: "SR,Billno" gives SR and Billno, while "SR, Billno" would give
    // a name with a leading space.
    return QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool copyTableThere(const Db& db, const QSet<QString>& known, const QString& table) {
    // The set holds lower-case names, hence toLower(). An empty set means that the names were not
    // read beforehand, so the database is asked.
    return known.isEmpty() ? db.tableExists(table) : known.contains(table.toLower());
}

// VDATE and TBLNAME are what the once-a-day test in CopyTableStep looks for, so both must be
// written in the form it queries.
void writeCopyLog(const Db& source, const QString& logName, const QDate& today) {
    source.execCount(QStringLiteral("INSERT INTO SYNCTBL (VDATE, TBLNAME, SYNDT) VALUES (?, ?, ?)"),
                     {SqlDateParam(today), logName, CopyLogMoment(Now())});
}

}  // namespace

// The pointer leads into the tables vector, so it is good only until another step is added to the
// report.
const TableCopyResult* CopyReport::find(const QString& table) const {
    for (const TableCopyResult& t : tables)
        if (t.table.compare(table, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QStringList CopyReport::lines() const {
    QStringList out;
    for (const TableCopyResult& t : tables) {
        if (!t.missingIn.isEmpty())
            out << QStringLiteral("%1: not in the %2 database").arg(t.table, t.missingIn);
        if (t.heldByKey > 0) {
            // The count comes first and the document numbers, if the step has any, follow as lines
            // of their own.
            out << QStringLiteral(
                       "%1: %2 row(s) not copied, another row there holds the same code or number")
                       .arg(t.table)
                       .arg(t.heldByKey);
            out << t.heldDocuments;
        }
    }
    return out;
}

QString CopyLogMoment(const QDateTime& moment) {
    return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void CopyTableStep(const Db& source, const Db& destination, const CopySpec& spec, const QDate& from,
                   const QDate& upto, CopyRun& run) {
    TableCopyResult r;
    r.table = QString::fromLatin1(spec.table);
    r.logName = QString::fromLatin1(spec.logName);
    const bool logEveryRun = spec.flags & kLogEveryRun;
    // Every ending but a cancel or an exception goes through here. It stores a copy of r, so r
    // must be filled before the call; logged is therefore set on the stored copy and not on r.
    auto endStep = [&] {
        run.report.tables.push_back(r);
        ++run.tableValue;
        run.progress.tableBar(run.tableValue, kCopyTableBarMax);
        if (!run.lastStep) run.progress.rowBar(0, run.rowMax);
        // This table's log comes after the bar, whether or not it had rows.
        if (logEveryRun && r.missingIn.isEmpty() && !r.logName.isEmpty()) {
            writeCopyLog(source, r.logName, run.today);
            run.report.tables.back().logged = true;
        }
    };

    // The source is asked first, so a table that neither side has is reported as missing in the
    // source.
    if (!copyTableThere(source, run.sourceTables, r.table))
        r.missingIn = QStringLiteral("source");
    else if (!copyTableThere(destination, run.destinationTables, r.table))
        r.missingIn = QStringLiteral("destination");
    if (!r.missingIn.isEmpty()) {
        r.skipped = true;
        endStep();
        return;
    }

    if (spec.rows == CopyRows::OnceADay) {
        // The test goes by log name, not by table, so steps that share a log name also share the
        // day's log.
        const qlonglong logged =
            source
                .scalar(
                    QStringLiteral("SELECT COUNT(*) FROM SYNCTBL WHERE TBLNAME = ? AND VDATE = ?"),
                    {r.logName, SqlDateParam(run.today)})
                .toLongLong();
        if (logged > 0) {
            r.skipped = true;
            endStep();
            return;
        }
    }

    const bool listedId = spec.flags & kKeyIsListedId;
    ChunkedCopyPlan plan;
    plan.table = r.table;
    plan.columns = copySpecList(spec.columns);
    plan.keyColumn = listedId ? QStringLiteral("ID") : QStringLiteral("id");
    if (listedId) plan.tieColumn = QStringLiteral("IID");
    plan.describeColumns = copySpecList(spec.documentColumns);
    plan.heldKeyColumn = QString::fromLatin1(spec.heldKey);
    // Rows that came from elsewhere go back only to where they came from.
    plan.sourceWhere = QStringLiteral("SYNID IS NULL");
    if (spec.rows == CopyRows::DateWindow) {
        const QString col = QString::fromLatin1(spec.dateColumn);
        // One arg() call fills both places of %1: with a date column Vdate the condition becomes
        // "SYNID IS NULL AND Vdate >= ? AND Vdate <= ?", and the parameters follow in that order.
        plan.sourceWhere += QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(col);
        plan.sourceParams = {SqlDateParam(from), SqlDateParam(upto)};
    }
    // A source of an older layout has no working copies.
    if ((spec.flags & kLeavesWorkCopies) &&
        source.columns(plan.table).contains(QStringLiteral("WorkCopy"), Qt::CaseInsensitive))
        plan.sourceWhere += QStringLiteral(" AND ") + NoWorkCopySql(plan.table);

    // Counts with the plan's own condition and parameters, so the row bar's maximum fits the rows
    // to be copied. Change the condition before this point, never after it.
    const int candidates =
        source
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL AND %3")
                        .arg(plan.table, plan.keyColumn, plan.sourceWhere),
                    plan.sourceParams)
            .toInt();
    // Without candidates only a step with kLogEveryRun is logged. A once-a-day table that had no
    // rows is therefore looked at again at the next run of the same day.
    if (candidates == 0) {
        endStep();
        return;
    }
    run.rowMax = candidates;
    if (spec.flags & kCountOnly) {
        r.read = candidates;
        run.progress.rowBar(candidates, candidates);
        endStep();
        return;
    }
    run.progress.rowBar(0, candidates);

    ChunkedCopyResult done;
    try {
        // Leaving this block without commit(), by the return below or by an exception, undoes
        // every chunk of the table.
        UnitOfWork uow(destination);
        uow.lock({locks::other(QStringLiteral("copy:") + r.logName)});
        ChunkedCopyHooks hooks;
        hooks.afterChunk = [&](int read, int chunkNo) {
            // The count was taken before the copy, so the value is capped in case more rows are
            // read than were counted.
            run.progress.rowBar(std::min(read, candidates), candidates);
            if (run.observer) run.observer->afterChunk(r.table, chunkNo);
            return !run.progress.cancelled();
        };
        done = CopyChunked(source, destination, plan, hooks);
        if (done.stopped) {
            // The table in hand keeps nothing of this run.
            run.report.cancelled = true;
            return;
        }
        // Masking comes before the commit, so the copied rows and their masked numbers become
        // visible together.
        if (spec.flags & kMasksCardNumbers) MaskStoredCardNumbers(destination, r.table);
        uow.commit();
    } catch (const DbError& e) {
        // The table name is put before the message, and the SQL state is passed on so that a
        // caller can still tell the kind of error.
        throw DbError(QStringLiteral("%1: %2").arg(r.table, e.text()), e.sqlState());
    }

    r.read = done.read;
    r.copied = done.inserted;
    r.alreadyThere = done.matched;
    r.heldByKey = done.refused;
    for (const QString& d : done.refusedRows) r.heldDocuments << r.table + QLatin1Char(' ') + d;
    // Written only after the commit, so a failed or cancelled table gets no log row and a
    // once-a-day table can run again. Steps logged at every run get theirs in endStep.
    if (!logEveryRun && !r.logName.isEmpty()) {
        writeCopyLog(source, r.logName, run.today);
        r.logged = true;
    }
    endStep();
}
