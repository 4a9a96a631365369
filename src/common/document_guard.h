#pragma once
// The guards of every document (and master) a workstation loads and saves
// again, one set for all kinds: each kind declares itself once (GuardedKind)
// and its screens call these routines.
//
// A change stamp: read when the document is loaded, claimed (compared and
// raised by one) inside the transaction of every save and delete. A save or
// delete of a document changed or deleted elsewhere since it was loaded is
// refused (DocumentChangedElsewhere): the action rolls back, nothing written.
// Deletes raise the stamp too and keep its row, so a document deleted and
// made again under the same number is still told from the one loaded.
//
// A save token: each save stores a token of its own with the stamp, so a
// till whose COMMIT reply was lost can ask, once the server is back, whether
// the save went through.
#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

#include "db/database.h"

struct GuardedKind {
    QString kind;         // the stamp's kind key
    QString caption;      // how messages name the document: "Purchase bill"
    bool master = false;  // a master: the only choice is to load the stored one
};

// The kinds, declared once each.
namespace guarded {
GuardedKind saleBill();
GuardedKind purchaseBill();
GuardedKind purchaseReturn();
GuardedKind saleReturn();
GuardedKind saleOrder();
GuardedKind proformaInvoice();
GuardedKind proformaPurchase();
GuardedKind purchaseOrder();
GuardedKind reorderList();
GuardedKind packingSlip();
GuardedKind stockAdjustment();
GuardedKind stockConversion();
GuardedKind stockOut();
GuardedKind stockIn();
GuardedKind openingStock();
GuardedKind voucher();
GuardedKind creditNote();
GuardedKind debitNote();
GuardedKind item();
GuardedKind account();
}  // namespace guarded

// The stamp of a document as it is stored now: 0 when it was never stamped.
// A screen keeps it from its load.
int ReadDocumentStamp(const Db& db, const GuardedKind& k, const QString& series,
                      const QString& number);

// The stamps of a kind's stored documents (of one series, when given), read
// at once for a list that acts on the documents it shows (a delete from the
// list claims the stamp its row was listed with): read before the list's rows.
class DocumentStamps {
public:
    // 0 when the document was never stamped.
    int of(const QString& series, const QString& number) const;
    // A row the screen itself stored since: the stamp it keeps.
    void note(const QString& series, const QString& number, int stamp);

private:
    friend DocumentStamps ReadDocumentStamps(const Db& db, const GuardedKind& k,
                                             const QString& series);
    QHash<QString, int> stamps_;
};
DocumentStamps ReadDocumentStamps(const Db& db, const GuardedKind& k,
                                  const QString& series = QString());

// Refused: the document was changed or deleted elsewhere since it was
// loaded. Thrown inside the action, it rolls the whole action back.
class DocumentChangedElsewhere : public AppError {
public:
    DocumentChangedElsewhere(const GuardedKind& k, const QString& number);
    const GuardedKind& kind() const { return kind_; }
    const QString& number() const { return number_; }

private:
    GuardedKind kind_;
    QString number_;
};

// What a guarded action does to the document it claims.
enum class GuardedAction { Save, Delete };

// Inside the unit of work of a save or delete, before it writes what the
// document holds: a document loaded with that stamp claims it (raises it by
// one), or throws DocumentChangedElsewhere when it moved since; a new
// document (loaded empty) just raises it. token, when given, is kept for
// this action alone (see NewSaveToken), with what it does. Gives the stamp
// the screen keeps from now on.
int ClaimDocument(const Db& db, const GuardedKind& k, const QString& series, const QString& number,
                  std::optional<int> loaded, const QString& token = QString(),
                  GuardedAction action = GuardedAction::Save);

// Inside the action of any other writer of a stored document's rows (a
// utility, an import, a merge, a renumbering): raises the document's stamp,
// so that a screen holding it is refused at its save and nothing it holds
// is written over what this writer did.
void ClaimForWriter(const Db& db, const GuardedKind& k, const QString& series,
                    const QString& number);

// The same for many documents of one kind at once (a writer that touches
// many): a few statements, whatever the number of documents.
struct DocumentKey {
    QString series, number;
};
void ClaimForWriters(const Db& db, const GuardedKind& k, const QList<DocumentKey>& keys);
// The same for the documents a query names: keysSql selects two text
// columns named KeySr and KeyNo (bound with params; a bound value selected
// as a column is written CAST(? AS TEXT)); blank numbers are left.
void ClaimForWritersOf(const Db& db, const GuardedKind& k, const QString& keysSql,
                       const QVariantList& params = {});

// The question a screen asks when its save was refused: Yes loads the stored
// document, No keeps the lines as a new one. A master is only told.
QString ChangedElsewhereText(const GuardedKind& k, const QString& number);
// A refused delete: nothing typed is kept, so it is only told, as a
// master's refusal is, and the stored document is shown.
QString DeleteRefusedText(const GuardedKind& k, const QString& number);
// Said when the stored document is gone (deleted elsewhere).
QString DeletedElsewhereText(const GuardedKind& k, const QString& number);

// --- Save tokens ---------------------------------------------------------------

QString NewSaveToken();

// What a till knows of a save or delete it sent: kept until the outcome is
// known.
struct SavedByToken {
    QString kind;
    QString series;
    QString number;
    GuardedAction action = GuardedAction::Save;
};
// The document a save's or delete's token was stored with, or nothing when
// no action with it was committed. Each action keeps its own token, which
// no later claim replaces. Throws DbError while the server cannot be reached.
std::optional<SavedByToken> FindSaveToken(const Db& db, const QString& token);
// Tokens of actions older than the day given are let go (a lost reply is
// looked up at once, or at the latest on the till's next action).
int ForgetDocumentTokensBefore(const Db& db, const QDate& day);

// A screen's pending save (or delete): the token of an action whose reply
// was lost, asked about before the next one so that a document is never
// saved twice nor a delete taken for another's change.
class PendingSave {
public:
    // The token for the action about to be sent (a new one each time).
    QString begin(GuardedAction action = GuardedAction::Save);
    GuardedAction action() const { return action_; }
    // The save's outcome is known (saved, or refused before its commit).
    void settled() { token_.clear(); }
    // The save failed on a lost connection: its outcome is not known yet.
    bool unknown() const { return !token_.isEmpty(); }
    // Looks the token up (connections re-opened first by the data layer):
    // the saved document, or nothing when the save did not go through; the
    // outcome is then known. Throws DbError while the server is still away,
    // and the save stays pending.
    std::optional<SavedByToken> resolve(const Db& db);
    const QString& token() const { return token_; }

private:
    QString token_;
    GuardedAction action_ = GuardedAction::Save;
};

// How every screen runs a save (or any write into a document it loaded)
// that carries a token. A save left pending is looked up first (found: the
// save is not run again). The save then runs with a new token; a connection
// lost on the way (before, during or after its COMMIT) keeps it pending and
// it is looked up at once. Any other failure (DocumentChangedElsewhere too)
// is thrown as it came, nothing left pending, except that with
// refusalAsOutcome a refusal as changed elsewhere comes back as the kind
// ChangedElsewhere.
struct GuardedSave {
    enum Kind {
        Done,              // save ran to its end (it may still have refused)
        ChangedElsewhere,  // refused: changed or deleted elsewhere since loaded
        SavedBefore,       // the pending save had gone through: saved holds it
        NotSaved,          // the connection was lost and the save did not go through
        Unknown            // the server is still away: asked again before the next save
    } kind = Done;
    std::optional<SavedByToken> saved;
    QString message;  // what the screen says for every kind but Done
};
GuardedSave RunGuardedSave(const Db& db, const GuardedKind& k, PendingSave& pending,
                           const std::function<void(const QString& token)>& save,
                           bool refusalAsOutcome = false);
// The same for a delete: its outcome after a lost reply is told as
// "deleted" or "nothing was deleted" (SavedBefore: it was deleted).
GuardedSave RunGuardedDelete(const Db& db, const GuardedKind& k, PendingSave& pending,
                             const std::function<void(const QString& token)>& remove,
                             bool refusalAsOutcome = false);

// Tells the outcome of a guarded save that did not run to its end (what it
// found of a lost reply), as every screen tells it; Done and
// ChangedElsewhere (which the screen settles) tell nothing.
void TellSaveOutcome(const GuardedSave& g);

// The screens' words for a lost reply's outcome.
QString SavedAfterAllText(const GuardedKind& k, const QString& number);
QString NotSavedLinesKeptText();
QString DeletedAfterAllText(const GuardedKind& k, const QString& number);
QString NotDeletedText();
// Said when the server went away during the save: what is known is said
// once the server is back.
QString OutcomeUnknownText();
