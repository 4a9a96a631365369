#pragma once
// The guards of the purchase documents a workstation loads and saves again
// (purchase order, purchase return voucher, proforma purchase, reorder list),
// on the shared stamp, save token and draft routines: the claims, the
// questions their screens ask, and the lines a refused screen keeps as a new
// document.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/draft_batches.h"
#include "common/working_lines.h"
#include "db/database.h"
#include "masters/batch_service.h"
#include "posting/working_drafts.h"

struct LockKey;

// Inside the action of a change written straight into the stored document
// a screen shows (a line's Add or Remove): claims it with the stamp the
// screen holds and gives the stamp it keeps from now on. A document not
// stored claims nothing (its lines are the workstation's own).
std::optional<int> ClaimStoredDocument(const Db& db, const GuardedKind& k, const QString& series,
                                       const QString& number, bool stored, std::optional<int> held);
// Inside a save's or delete's action: a stored document claimed with the
// stamp its screen holds (one loaded before any stamp holds 0), a new one
// just stamped; token goes with the stamp (see PendingSave).
int ClaimSavedDocument(const Db& db, const GuardedKind& k, const QString& series,
                       const QString& number, bool stored, std::optional<int> held,
                       const QString& token = QString());

// Asks what to do about a document changed elsewhere: true loads the stored
// one, false keeps the lines as a new document.
bool AskLoadStored(const DocumentChangedElsewhere& e);

// --- Drafts -------------------------------------------------------------------------

// Refresh, Escape, Exit and the window's close: when the workstation holds
// working lines under the number shown, asks whether to discard them; Yes
// discards them (alsoDo runs in that action), No keeps them and the screen
// stays as it is.
enum class DraftLeft { None, Discarded, Kept };
DraftLeft LeaveDraft(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                     const QString& series, const QString& computer, const QString& number,
                     const std::function<void(const DraftBatches&)>& alsoDo = {});
// New, before its number is taken: lines the workstation left in the series
// are asked for; Yes goes on with them (New gathers them), No discards them.
void OfferLeftDraft(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                    const QString& series, const QString& computer,
                    const std::function<void(const DraftBatches&)>& alsoDo = {});

// The header typed for a document whose lines the workstation has not
// saved: its party and the party's reference (a supplier's bill number and
// date). Kept with the lines' writes, one per workstation, kind and series,
// so that lines a stopped program left come back with it on New.
struct DraftHeader {
    QString acno, acname, refNo;
    QDate refDate;
};
// Inside the caller's action: kept in place of the one kept before.
void KeepDraftHeader(const Db& db, const WorkingLineKind& k, const QString& series,
                     const QString& computer, const DraftHeader& h);
// A scalar subquery, for a statement that reads it beside other things:
// 1 when KeepDraftHeader would find the header kept as it is (nothing to
// write), else 0. Its values are added to params.
QString DraftHeaderKeptSql(const WorkingLineKind& k, const QString& series, const QString& computer,
                           const DraftHeader& h, QVariantList& params);
std::optional<DraftHeader> LeftDraftHeader(const Db& db, const WorkingLineKind& k,
                                           const QString& series, const QString& computer);
// Inside the caller's action (the lines were saved or discarded).
void ForgetDraftHeader(const Db& db, const WorkingLineKind& k, const QString& series,
                       const QString& computer);

// --- Lines kept as a new document -------------------------------------------------

// Every column but the identity of the lines a screen lists, as it listed
// them: what it keeps when its stored document was changed elsewhere.
struct ListedLines {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};
ListedLines ListLinesForCopy(const Db& db, const QString& table, const QString& where,
                             const QVariantList& params);
// Inside the caller's action, under the series lock: the workstation's own
// working lines under from go, and the listed lines are written under to as
// its working lines, their serials after those it holds there. Gives the
// batches of both, for their stock.
DraftBatches WriteListedLinesAsNew(const Db& db, const WorkingLineKind& k, const ListedLines& lines,
                                   const QString& series, const QString& from, const QString& to,
                                   const QString& computer);

// --- Working copies -----------------------------------------------------------------

// Whether leaving the document shown would drop anything this workstation
// changed: a stored document opened for change (copy) whose working copy
// differs from its stored lines, or a new document holding working lines.
bool WorkingLinesChanged(const Db& db, const WorkingLineKind& k, const QString& series,
                         const QString& computer, const QString& number, bool copy);
// Leaving the document shown (Refresh, Escape, Exit, the window's close):
// changed, the discard question: No keeps everything (Kept), Yes drops the
// lines with what they wrote into batches (Discarded; alsoDo runs in that
// action). An unchanged copy goes without a word (None).
DraftLeft LeaveWorkingLines(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                            const QString& series, const QString& computer, const QString& number,
                            bool copy, const std::function<void(const DraftBatches&)>& alsoDo = {});

// The number lines kept as a new document take: one past the largest the
// series ever held, its headers' and every number its kind stamped
// (deleted documents' too), so that no deleted document comes back under
// its number. stampSeries: the series the kind's stamps are kept under.
QString FreshDocumentNumber(const Db& db, const DocumentNumbering& n, const GuardedKind& k,
                            const QString& stampSeries);
// Inside the caller's action, under the series lock (both series' when
// toSeries is another): the workstation's own lines under from (the working
// copy of a stored document, or a new one's lines) become a new document's
// working lines under to, in toSeries when given, counted in stock from now
// on; what they wrote into batches stays journalled with them. Gives their
// batches.
DraftBatches KeepWorkingLinesAsNew(const Db& db, const WorkingLineKind& k, const QString& series,
                                   const QString& from, const QString& to, const QString& computer,
                                   const QString& toSeries = QString());
// Where lines kept as a new document went: this workstation's own series
// and a fresh number of it.
struct KeptLines {
    QString series, number;
};

// Inside an Add's action: the batch routine (batch_service.h) for a line of
// a new document or of a working copy, what it writes into the batch kept
// in the owner's journal (draft_batches.h), so that dropping the lines puts
// the batch back or drops the batch they made.
BatchResult WriteDraftLineBatch(const Db& db, UnitOfWork& uow, const DraftOwner& owner,
                                const BatchRequest& r);
