/*
 * Guards stored purchase documents and a workstation's unsaved lines while screens load, save,
 * leave or renumber them. Stamp claims are passed on to ClaimDocument, while the leave and offer
 * functions ask the user before they discard working lines. The header typed for unsaved lines
 * lives in DRAFTHEAD, one key per workstation, kind and series, so the keep, check, read and
 * forget functions must build that key alike. When lines are to be kept as a new document,
 * FreshDocumentNumber supplies the number and either WriteListedLinesAsNew or
 * KeepWorkingLinesAsNew puts the lines under it. No state is held here between calls; it is all in
 * the database.
 */
#include "purchase/purchase_document_guards.h"

#include <QChar>
#include <QSet>
#include <algorithm>

#include "common/dates.h"
#include "common/draft_batches.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/series_locks.h"
#include "posting/working_copy.h"

// An unstored document returns an empty stamp without touching the database. For a stored one a
// missing held stamp is claimed as 0, so the claim still compares against something instead of
// being taken for a new document.
std::optional<int> ClaimStoredDocument(const Db& db, const GuardedKind& k, const QString& series,
                                       const QString& number, bool stored,
                                       std::optional<int> held) {
    if (!stored) return std::nullopt;
    return ClaimDocument(db, k, series, number, held.value_or(0));
}

// Stored and new documents both go through ClaimDocument, told apart by the expected stamp: a
// stored one passes a number, 0 when none is held, and a new one passes no value at all. Folding
// the two together would make a new document look like one loaded before any stamp.
int ClaimSavedDocument(const Db& db, const GuardedKind& k, const QString& series,
                       const QString& number, bool stored, std::optional<int> held,
                       const QString& token) {
    return ClaimDocument(db, k, series, number,
                         stored ? std::optional<int>(held.value_or(0)) : std::nullopt, token);
}

// Only an explicit Yes loads the stored document; any other answer gives false, so the lines on
// the screen are not dropped by a dismissed question.
bool AskLoadStored(const DocumentChangedElsewhere& e) {
    return prompts().ask(kAppTitle, ChangedElsewhereText(e.kind(), e.number()), Icon::Question) ==
           Answer::Yes;
}

// --- Drafts -------------------------------------------------------------------------

DraftLeft LeaveDraft(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                     const QString& series, const QString& computer, const QString& number,
                     const std::function<void(const DraftBatches&)>& alsoDo) {
    // The blank test comes first because HasWorkingDraft without a number asks about the whole
    // series, as OfferLeftDraft uses it, and not about one document.
    if (number.trimmed().isEmpty() || !HasWorkingDraft(db, k, series, computer, number))
        return DraftLeft::None;
    // Anything but Yes keeps the lines, and nothing has been written by then.
    if (prompts().ask(kAppTitle, kDiscardDraftQuestion, Icon::Question) != Answer::Yes)
        return DraftLeft::Kept;
    DiscardWorkingDraft(db, seriesLock, k, series, computer, number, alsoDo);
    return DraftLeft::Discarded;
}

void OfferLeftDraft(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                    const QString& series, const QString& computer,
                    const std::function<void(const DraftBatches&)>& alsoDo) {
    if (!HasWorkingDraft(db, k, series, computer)) return;
    // The answer works the other way round from LeaveDraft: Yes leaves the lines in place, and any
    // other answer goes on to discard them.
    if (prompts().ask(kAppTitle, LeftDraftQuestion(), Icon::Question) == Answer::Yes) return;
    // The empty number matches the check above, which names no document either, so lines left
    // under differing numbers of the series are covered.
    DiscardWorkingDraft(db, seriesLock, k, series, computer, QString(), alsoDo);
}

namespace {
// Values for WComputer, WKind and WSR, in the order the statements below name them. Trimming and
// capitals make " po " and "PO" the same series, so a header kept under one spelling is found
// under the other.
QVariantList draftHeadKey(const WorkingLineKind& k, const QString& series,
                          const QString& computer) {
    return {computer.trimmed(), DraftKindKey(k), series.trimmed().toUpper()};
}
}  // namespace

void KeepDraftHeader(const Db& db, const WorkingLineKind& k, const QString& series,
                     const QString& computer, const DraftHeader& h) {
    // Without a workstation name the key would be shared by all unnamed ones, so nothing is kept.
    if (computer.trimmed().isEmpty()) return;
    // Trimmed the same way as in DraftHeaderKeptSql; if the two differed, that check would report
    // a header as changed right after it was kept.
    const QVariantList values{h.acno.trimmed(), h.acname.trimmed(), h.refNo.trimmed(),
                              SqlDateParam(h.refDate)};
    // Kept at every line's Add: the row there is rewritten in place, made
    // only by the first.
    if (db.execCount(QStringLiteral("UPDATE DRAFTHEAD SET AcNo = ?, AcName = ?, RefNo = ?, "
                                    "RefDate = ? WHERE WComputer = ? AND WKind = ? AND WSR = ?"),
                     values + draftHeadKey(k, series, computer)) > 0)
        return;
    // Reached only when the update matched no row. The key now leads the values, following this
    // column list, whereas the update takes them the other way round.
    db.execCount(QStringLiteral("INSERT INTO DRAFTHEAD (WComputer, WKind, WSR, AcNo, AcName, "
                                "RefNo, RefDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 draftHeadKey(k, series, computer) + values);
}

// Values are appended to params in the order of the placeholders, header fields before key, so the
// caller must place this text after whatever its earlier params belong to.
QString DraftHeaderKeptSql(const WorkingLineKind& k, const QString& series, const QString& computer,
                           const DraftHeader& h, QVariantList& params) {
    // Every row of the key already holds the values the update would write.
    params << h.acno.trimmed() << h.acname.trimmed() << h.refNo.trimmed() << SqlDateParam(h.refDate)
           << draftHeadKey(k, series, computer);
    // With no rows the COUNT test gives 0. With two rows of which one matches, 2 is not 1, so the
    // result is 0 and the header is written again. A NULL on either side of a comparison also
    // counts as no match.
    return QStringLiteral(
        "(SELECT CASE WHEN COUNT(*) > 0 AND COUNT(*) = SUM(CASE WHEN AcNo = ? AND AcName = ? "
        "AND RefNo = ? AND RefDate = ? THEN 1 ELSE 0 END) THEN 1 ELSE 0 END FROM DRAFTHEAD "
        "WHERE WComputer = ? AND WKind = ? AND WSR = ?)");
}

std::optional<DraftHeader> LeftDraftHeader(const Db& db, const WorkingLineKind& k,
                                           const QString& series, const QString& computer) {
    // Should the key have several rows, the one with the highest id is taken.
    const auto rows = db.rows(QStringLiteral("SELECT AcNo, AcName, RefNo, RefDate FROM DRAFTHEAD "
                                             "WHERE WComputer = ? AND WKind = ? AND WSR = ? "
                                             "ORDER BY id DESC LIMIT 1"),
                              draftHeadKey(k, series, computer));
    // No row is told apart from a header kept with blank fields, which still comes back as a
    // DraftHeader.
    if (rows.isEmpty()) return std::nullopt;
    DraftHeader h;
    h.acno = NullText(rows[0][0]).trimmed();
    h.acname = NullText(rows[0][1]).trimmed();
    h.refNo = NullText(rows[0][2]).trimmed();
    h.refDate = StoredDate(rows[0][3]);
    return h;
}

void ForgetDraftHeader(const Db& db, const WorkingLineKind& k, const QString& series,
                       const QString& computer) {
    db.execCount(
        QStringLiteral("DELETE FROM DRAFTHEAD WHERE WComputer = ? AND WKind = ? AND WSR = ?"),
        draftHeadKey(k, series, computer));
}

// --- Lines kept as a new document -------------------------------------------------

namespace {

// Gives the position of a column, or -1 when the table lacks it; callers must test for that before
// indexing a row. Case is ignored because the spelling comes from the schema.
int columnOf(const QStringList& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// "Rec_Type IN (?, …) AND SR = ? AND <own>" on the table, its values added.
QString ownLinesSql(const WorkingLineKind& k, const QString& series, const QString& computer,
                    QVariantList& params) {
    // WorkingKindLinesSql adds its own values to params first, so computer has to be appended
    // after it to line up with the condition joined last.
    QString sql = WorkingKindLinesSql(k, k.table, series, params);
    params << computer;
    return sql + QStringLiteral(" AND ") + OwnWorkingLineSql(k, k.table);
}

// Adds an item and batch pair once, comparing trimmed and without regard to case, and keeps the
// first spelling met. A blank item is skipped, but a blank batch number is still listed.
void addBatch(DraftBatches& out, QSet<QString>& seen, const QVariant& icode, const QVariant& bhno) {
    const QString i = NullText(icode).trimmed(), b = NullText(bhno).trimmed();
    if (i.isEmpty()) return;
    // The separator keeps pairs apart that would join to the same text, such as "AB" with "C" and
    // "A" with "BC".
    const QString key = i.toUpper() + QChar(1) + b.toUpper();
    if (seen.contains(key)) return;
    seen.insert(key);
    out.append({i, b});
}

}  // namespace

// The where text goes into the statement as it is, so it must be built by code, with its values in
// params. Columns and row values share one order, which lets WriteListedLinesAsNew find a value by
// its column's position.
ListedLines ListLinesForCopy(const Db& db, const QString& table, const QString& where,
                             const QVariantList& params) {
    ListedLines out;
    out.table = table;
    for (const QString& c : db.columns(table))
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) out.columns << c;
    // Column names come from the schema, never from input.
    out.rows = db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE ")
                               .arg(out.columns.join(QStringLiteral(", ")), table) +
                           where,
                       params);
    return out;
}

// Deletes first, then numbers, then inserts: the old lines must be gone before the highest serial
// is read, in case from and to are the same. Only the number, the owner and, where needed, the
// serial are replaced; other columns go in as listed.
DraftBatches WriteListedLinesAsNew(const Db& db, const WorkingLineKind& k, const ListedLines& lines,
                                   const QString& series, const QString& from, const QString& to,
                                   const QString& computer) {
    DraftBatches batches;
    QSet<QString> seen;
    // Batches are gathered for the Sld table alone; for other tables the returned list stays
    // empty.
    const bool moves = k.table.compare(QLatin1String("Sld"), Qt::CaseInsensitive) == 0;
    {
        // The number goes in first because its placeholder precedes those ownLinesSql adds.
        QVariantList params{from.trimmed()};
        const QString own = ownLinesSql(k, series, computer, params);
        const QString sql =
            QStringLiteral("DELETE FROM %1 WHERE %1.Billno = ? AND ").arg(k.table) + own;
        // The deleted rows report their item and batch as they go, since they could not be read
        // afterwards.
        if (moves) {
            for (const QVariantList& r :
                 db.rows(sql + QStringLiteral(" RETURNING ICode, Bhno"), params))
                addBatch(batches, seen, r.at(0), r.at(1));
        } else {
            db.execCount(sql, params);
        }
    }
    if (lines.rows.isEmpty()) return batches;
    const int billno = columnOf(lines.columns, QStringLiteral("Billno"));
    const int owner = columnOf(lines.columns, QStringLiteral("ComputerName"));
    const int srno = columnOf(lines.columns, QStringLiteral("Srno"));
    const int icode = columnOf(lines.columns, QStringLiteral("ICode"));
    const int bhno = columnOf(lines.columns, QStringLiteral("Bhno"));
    // Without these two columns the copies could not be put under the new number or tied to the
    // workstation. Srno, ICode and Bhno may be missing; their steps are then skipped.
    if (billno < 0 || owner < 0) throw AppError(QStringLiteral("The lines cannot be kept."));
    // After the lines the workstation already holds there, so no two share a serial.
    int after = 0;
    if (srno >= 0) {
        QVariantList params{to.trimmed()};
        const QString own = ownLinesSql(k, series, computer, params);
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT %1.%2 FROM %1 WHERE %1.Billno = ? AND ")
                             .arg(k.table, lines.columns.at(srno)) +
                         own,
                     params))
            after = std::max(after, static_cast<int>(NullVal(r.at(0))));
    }
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(lines.table, lines.columns.join(QStringLiteral(", ")),
                 QStringList(lines.columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    // Each row is copied, so the caller's listing stays as it was.
    for (QVariantList row : lines.rows) {
        row[billno] = to.trimmed();
        row[owner] = computer;
        if (srno >= 0 && after > 0) {
            const int shifted = static_cast<int>(NullVal(row[srno])) + after;
            // A serial held as text stays text.
            row[srno] = row[srno].typeId() == QMetaType::QString
                            ? QVariant(QString::number(shifted))
                            : QVariant(shifted);
        }
        db.execCount(insert, row);
        if (moves && icode >= 0 && bhno >= 0) addBatch(batches, seen, row[icode], row[bhno]);
    }
    return batches;
}

// --- Working copies -----------------------------------------------------------------

bool WorkingLinesChanged(const Db& db, const WorkingLineKind& k, const QString& series,
                         const QString& computer, const QString& number, bool copy) {
    // Lines are looked up by number and workstation, so with either blank there is nothing to
    // lose.
    if (number.trimmed().isEmpty() || computer.trimmed().isEmpty()) return false;
    // A working copy holds lines from the moment it is opened, so their mere presence proves no
    // change and they are compared with the stored ones.
    if (copy) return WorkingCopyDiffers(db, k, series, number, computer);
    return HasWorkingDraft(db, k, series, computer, number);
}

DraftLeft LeaveWorkingLines(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                            const QString& series, const QString& computer, const QString& number,
                            bool copy, const std::function<void(const DraftBatches&)>& alsoDo) {
    if (number.trimmed().isEmpty()) return DraftLeft::None;
    if (!WorkingLinesChanged(db, k, series, computer, number, copy)) {
        // What an unchanged copy, or lines added and taken off again, wrote
        // into batches goes back with them.
        DiscardWorkingDraft(db, seriesLock, k, series, computer, number, alsoDo);
        return DraftLeft::None;
    }
    if (prompts().ask(kAppTitle, kDiscardDraftQuestion, Icon::Question) != Answer::Yes)
        return DraftLeft::Kept;
    DiscardWorkingDraft(db, seriesLock, k, series, computer, number, alsoDo);
    return DraftLeft::Discarded;
}

// With prefix "PO", width 4, a next number of PO0008 and a highest stamp of PO0012, largest goes
// from 7 to 12 and the result is PO0013. The number is worked out, not reserved.
QString FreshDocumentNumber(const Db& db, const DocumentNumbering& n, const GuardedKind& k,
                            const QString& stampSeries) {
    const QString pre = n.prefix.isEmpty() ? n.series.trimmed().toUpper() : n.prefix;
    const QString next = NextDocumentNumber(db, n);
    qint64 largest = next.mid(pre.size()).toLongLong() - 1;
    // Stamped numbers of the series' own form; stamps keep their keys in capitals.
    const QVariant stamped =
        db.scalar(QStringLiteral("SELECT MAX(DocNo) FROM DOCSTAMP WHERE Kind = ? AND SR = ? AND "
                                 "LENGTH(DocNo) = ? AND SUBSTR(DocNo, 1, ?) = ?"),
                  {k.kind, stampSeries.trimmed().toUpper(), static_cast<int>(pre.size()) + n.width,
                   static_cast<int>(pre.size()), pre.toUpper()});
    bool ok = false;
    const qint64 taken = NullText(stamped).mid(pre.size()).toLongLong(&ok);
    // No stamp, or one whose tail is not a number, fails the conversion and leaves the headers'
    // figure standing.
    if (ok) largest = std::max(largest, taken);
    return pre + ZeroPad(QString::number(largest + 1), n.width);
}

DraftBatches KeepWorkingLinesAsNew(const Db& db, const WorkingLineKind& k, const QString& series,
                                   const QString& from, const QString& to, const QString& computer,
                                   const QString& toSeries) {
    // Into the other series first, under the number they have: the move to
    // the new number then puts them after the lines held there.
    const QString target = toSeries.trimmed().isEmpty() ? series : toSeries;
    MoveWorkingLinesToSeries(db, k, computer, from, series, target);
    // Asked under target, since the lines have already left their former series by now.
    if (HasWorkingCopy(db, k, target, from, computer))
        return WorkingCopyAsNew(db, k, target, from, to, computer);
    MoveWorkingLines(db, k, target, computer, from, to);
    return {};
}

// The journal has to know a batch's state before the write changes it, so the number is planned
// first and the path depends on whether one is known.
BatchResult WriteDraftLineBatch(const Db& db, UnitOfWork& uow, const DraftOwner& owner,
                                const BatchRequest& r) {
    const QString planned = PlannedBatchNumber(db, r);
    if (planned.isEmpty()) {
        // No number before the write: a batch without one, or one the write
        // names after its identity (a batch it makes).
        NoteDraftBatchBefore(db, owner, r.icode, QString());
        const BatchResult b = WriteBatchNew_StorePro(db, uow, r);
        // A batch made by this write is noted as made; one that existed, or a line without a
        // batch, is noted as an after state to pair with the note taken before.
        if (b.created && !b.bhno.trimmed().isEmpty())
            NoteDraftBatchMade(db, owner, r.icode, b.bhno);
        else
            NoteDraftBatchAfter(db, owner, r.icode, b.bhno);
        return b;
    }
    const BatchResult b = JournalDraftBatchWrite(
        db, owner, r.icode, planned, [&] { return WriteBatchNew_StorePro(db, uow, r); });
    // The journalled write covers the planned number only. If B7 was planned but the write created
    // B8, B8 is noted separately so that dropping the lines can find it.
    if (b.bhno.trimmed().compare(planned.trimmed(), Qt::CaseInsensitive) != 0 && b.created)
        NoteDraftBatchMade(db, owner, r.icode, b.bhno);
    return b;
}
