/*
 * Guards documents against being overwritten from another workstation with a counter per document
 * in DOCSTAMP, and settles lost replies with a token per action in DOCTOKEN. A screen reads the
 * counter when it loads a document and hands it back to ClaimDocument inside the save's
 * transaction, which raises it or throws. runGuarded wraps a save or delete: it settles a token
 * still held in PendingSave, begins a new one, runs the action and turns the result into a
 * GuardedSave. The action must pass that token on to ClaimDocument, or a later lookup cannot find
 * it.
 */
#include "common/document_guard.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/dialect.h"

namespace guarded {
namespace {
// The key is stored in the Kind column of DOCSTAMP and DOCTOKEN, so changing one parts a kind from
// its stored stamps: its documents would read as never stamped.
GuardedKind kindOf(const char* key, const char* caption, bool master = false) {
    return {QString::fromLatin1(key), QString::fromLatin1(caption), master};
}
}  // namespace

GuardedKind saleBill() { return kindOf("SALE", "Bill No."); }
GuardedKind purchaseBill() { return kindOf("PUR", "Purchase bill"); }
GuardedKind purchaseReturn() { return kindOf("PURR", "Purchase return"); }
GuardedKind saleReturn() { return kindOf("SALR", "Sale return"); }
GuardedKind saleOrder() { return kindOf("SORD", "Sale order"); }
GuardedKind proformaInvoice() { return kindOf("PERFORMA.M", "Proforma invoice"); }
GuardedKind proformaPurchase() { return kindOf("PERFORMA.K", "Proforma purchase"); }
GuardedKind purchaseOrder() { return kindOf("PORD", "Purchase order"); }
GuardedKind reorderList() { return kindOf("ORD", "Reorder list"); }
GuardedKind packingSlip() { return kindOf("PSLIP", "Packing slip"); }
GuardedKind stockAdjustment() { return kindOf("STOCK.A", "Stock adjustment"); }
GuardedKind stockConversion() { return kindOf("STOCK.CONV", "Stock conversion"); }
GuardedKind stockOut() { return kindOf("STOCK.Y", "Stock transfer"); }
GuardedKind stockIn() { return kindOf("STOCK.X", "Stock receipt"); }
GuardedKind openingStock() { return kindOf("STOCK.OP", "Opening stock"); }
GuardedKind voucher() { return kindOf("VOUCHER", "Voucher"); }
GuardedKind creditNote() { return kindOf("NOTE.C", "Credit note"); }
GuardedKind debitNote() { return kindOf("NOTE.D", "Debit note"); }
GuardedKind item() { return kindOf("ITEM", "Item", true); }
GuardedKind account() { return kindOf("ACCOUNT", "Account", true); }
}  // namespace guarded

namespace {

// Keys compare as the rest of the system compares them: trimmed, any case.
QVariantList keyOf(const GuardedKind& k, const QString& series, const QString& number) {
    return {k.kind, series.trimmed().toUpper(), number.trimmed().toUpper()};
}

QString lower(const QString& caption) {
    return caption == QLatin1String("Bill No.") ? QStringLiteral("bill") : caption.toLower();
}

}  // namespace

int ReadDocumentStamp(const Db& db, const GuardedKind& k, const QString& series,
                      const QString& number) {
    return db
        .scalar(QStringLiteral("SELECT ChangeNo FROM DOCSTAMP WHERE Kind = ? AND SR = ? AND "
                               "DocNo = ?"),
                keyOf(k, series, number))
        .toInt();
}

namespace {
// The zero character keeps the parts distinct: series "A1" with number "2" and series "A" with
// number "12" would otherwise both give "A12". Trimming and upper case match keyOf, so the hash
// and the table agree on what is one document.
QString stampKey(const QString& series, const QString& number) {
    return series.trimmed().toUpper() + QChar(0) + number.trimmed().toUpper();
}
}  // namespace

// A key not in the hash gives 0, which ClaimDocument takes as never stamped, so the result can be
// passed on as loaded without a check.
int DocumentStamps::of(const QString& series, const QString& number) const {
    return stamps_.value(stampKey(series, number));
}

void DocumentStamps::note(const QString& series, const QString& number, int stamp) {
    stamps_.insert(stampKey(series, number), stamp);
}

DocumentStamps ReadDocumentStamps(const Db& db, const GuardedKind& k, const QString& series) {
    DocumentStamps out;
    QString sql = QStringLiteral("SELECT SR, DocNo, ChangeNo FROM DOCSTAMP WHERE Kind = ?");
    QVariantList params{k.kind};
    // Null and empty differ here: a null series, the default, reads all series of the kind, while
    // an empty one that is not null asks for rows whose SR is blank.
    if (!series.isNull()) {
        sql += QStringLiteral(" AND SR = ?");
        params << series.trimmed().toUpper();
    }
    for (const QVariantList& r : db.rows(sql, params))
        out.stamps_.insert(stampKey(r.at(0).toString(), r.at(1).toString()), r.at(2).toInt());
    return out;
}

DocumentChangedElsewhere::DocumentChangedElsewhere(const GuardedKind& k, const QString& number)
    : AppError(ChangedElsewhereText(k, number)), kind_(k), number_(number.trimmed()) {}

// Picks one of three statements by what the caller loaded; each returns the new ChangeNo if the
// claim held. Loaded 4 and stored 4 gives 5; loaded 4 and stored 5 matches no row and throws.
// Without a loaded value nothing is compared, and a loaded 0 accepts only a missing row. It must
// run in the caller's transaction, so that the throw also undoes the action's other writes.
int ClaimDocument(const Db& db, const GuardedKind& k, const QString& series, const QString& number,
                  std::optional<int> loaded, const QString& token, GuardedAction action) {
    const QVariantList key = keyOf(k, series, number);
    // The token is kept for the action in DOCTOKEN, where no later claim
    // replaces it; the stamp's own column is no longer written.
    const QVariant tokenValue = QVariant(QMetaType(QMetaType::QString));
    QString claim;
    QVariantList params;
    if (!loaded) {
        // New: whatever was stored under the number before, the stamp moves on.
        claim = QStringLiteral(
            "INSERT INTO DOCSTAMP (Kind, SR, DocNo, ChangeNo, SaveToken) "
            "VALUES (?, ?, ?, 1, ?) ON CONFLICT (Kind, SR, DocNo) DO UPDATE "
            "SET ChangeNo = DOCSTAMP.ChangeNo + 1, SaveToken = "
            "excluded.SaveToken RETURNING ChangeNo");
        params = key + QVariantList{tokenValue};
    } else if (*loaded == 0) {
        // Never stamped when loaded: a row made since is another's change.
        claim = QStringLiteral(
            "INSERT INTO DOCSTAMP (Kind, SR, DocNo, ChangeNo, SaveToken) "
            "VALUES (?, ?, ?, 1, ?) ON CONFLICT (Kind, SR, DocNo) DO "
            "NOTHING RETURNING ChangeNo");
        params = key + QVariantList{tokenValue};
    } else {
        // The row's lock orders two claims; the second sees the first's stamp.
        claim = QStringLiteral(
            "UPDATE DOCSTAMP SET ChangeNo = ChangeNo + 1, SaveToken = ? "
            "WHERE Kind = ? AND SR = ? AND DocNo = ? AND ChangeNo = ? "
            "RETURNING ChangeNo");
        params = QVariantList{tokenValue} + key + QVariantList{*loaded};
    }
    // The token is kept for the action (an action that claims more than one
    // document keeps it with the first), only when the claim holds.
    const QString keepToken = QStringLiteral(
        "INSERT INTO DOCTOKEN (Token, Kind, SR, DocNo, Action, Made) %1 ON CONFLICT (Token) DO "
        "NOTHING");
    QVariantList tokenParams;
    if (!token.isEmpty())
        tokenParams = QVariantList{token} + key +
                      QVariantList{action == GuardedAction::Delete ? QStringLiteral("DELETE")
                                                                   : QStringLiteral("SAVE"),
                                   SqlDateTimeParam(Now())};
    QList<QVariantList> r;
    if (!token.isEmpty() && dialect::writesInWith(db.engine())) {
        // Both in one round trip: a save holds its series meanwhile.
        r = db.rows(QStringLiteral("WITH c AS (") + claim + QStringLiteral("), t AS (") +
                        keepToken.arg(QStringLiteral("SELECT %1, %1, %1, %1, %1, CAST(? AS %2) "
                                                     "WHERE EXISTS (SELECT 1 FROM c)")
                                          .arg(dialect::textValue(db.engine()),
                                               dialect::dateTimeType(db.engine()))) +
                        QStringLiteral(") SELECT ChangeNo FROM c"),
                    params + tokenParams);
    } else {
        // Other engines, and claims without a token, come here. The token is stored only after a
        // claim that returned a row, and in the same transaction, so finding it later shows that
        // the action was committed.
        r = db.rows(claim, params);
        if (!r.isEmpty() && !token.isEmpty())
            db.execCount(keepToken.arg(QStringLiteral("VALUES (?, ?, ?, ?, ?, ?)")), tokenParams);
    }
    // The row was not as loaded: its ChangeNo differs, or it exists although the document was
    // loaded with 0.
    if (r.isEmpty()) throw DocumentChangedElsewhere(k, number);
    return r.first().first().toInt();
}

// With no loaded stamp the claim inserts or raises and gets a row back either way, so it is not
// refused. A screen still holding the earlier stamp fails its own comparison later.
void ClaimForWriter(const Db& db, const GuardedKind& k, const QString& series,
                    const QString& number) {
    ClaimDocument(db, k, series, number, std::nullopt);
}

namespace {
// Every claimed row raised once, whatever the statement proposes: keys are
// made alike (trimmed, upper case) and distinct before they meet the table.
const char* kRaiseClaimedStamp =
    " ON CONFLICT (Kind, SR, DocNo) DO UPDATE SET ChangeNo = DOCSTAMP.ChangeNo + 1";
}  // namespace

// Blank numbers are dropped and repeated keys merged, since PostgreSQL rejects an ON CONFLICT DO
// UPDATE that meets the same row twice in one statement: " a1" and "A1" of one series are one key.
// An empty list runs no statement.
void ClaimForWriters(const Db& db, const GuardedKind& k, const QList<DocumentKey>& keys) {
    // Sorted, so that two writers meet the stamps' rows in one order.
    QList<std::pair<QString, QString>> distinct;
    {
        QSet<QString> seen;
        for (const DocumentKey& d : keys) {
            const QString no = d.number.trimmed().toUpper();
            if (no.isEmpty()) continue;
            const QString sr = d.series.trimmed().toUpper();
            if (!seen.contains(stampKey(sr, no))) {
                seen.insert(stampKey(sr, no));
                distinct.append({sr, no});
            }
        }
    }
    std::sort(distinct.begin(), distinct.end());
    // Each row binds three values, so a full statement binds 750. With 600 keys the loop sends
    // 250, 250 and 100.
    constexpr int kPerStatement = 250;
    for (int at = 0; at < distinct.size(); at += kPerStatement) {
        const int n = std::min<int>(kPerStatement, distinct.size() - at);
        QStringList rows;
        QVariantList params;
        for (int i = at; i < at + n; ++i) {
            rows << QStringLiteral("(?, ?, ?, 1)");
            params << k.kind << distinct.at(i).first << distinct.at(i).second;
        }
        db.execCount(QStringLiteral("INSERT INTO DOCSTAMP (Kind, SR, DocNo, ChangeNo) VALUES ") +
                         rows.join(QStringLiteral(", ")) + QLatin1String(kRaiseClaimedStamp),
                     params);
    }
}

// Lets the database collect the keys, so the caller need not read them first. The inner query
// trims, upper-cases, removes repeats and leaves out null or blank numbers; a null series becomes
// an empty one. The kind is bound first because its placeholder stands before keysSql, so params
// must hold just the values of keysSql, in their order.
void ClaimForWritersOf(const Db& db, const GuardedKind& k, const QString& keysSql,
                       const QVariantList& params) {
    // The WHERE keeps SQLite from reading ON CONFLICT as a join's ON.
    db.execCount(
        QStringLiteral(
            "INSERT INTO DOCSTAMP (Kind, SR, DocNo, ChangeNo) SELECT CAST(? AS TEXT), c.SR, "
            "c.DocNo, "
            "1 FROM (SELECT DISTINCT UPPER(TRIM(COALESCE(CAST(q.KeySr AS TEXT), ''))) "
            "AS SR, UPPER(TRIM(CAST(q.KeyNo AS TEXT))) AS DocNo FROM (") +
            keysSql +
            QStringLiteral(") q WHERE q.KeyNo IS NOT NULL) c WHERE c.DocNo <> '' ORDER BY c.SR, "
                           "c.DocNo") +
            QLatin1String(kRaiseClaimedStamp),
        QVariantList{k.kind} + params);
}

// For a document the text ends with what Yes and No will do, so the screen has to ask it and act
// on the answer; for a master it is a plain statement.
QString ChangedElsewhereText(const GuardedKind& k, const QString& number) {
    const QString head = k.caption + QLatin1Char(' ') + number.trimmed() +
                         QStringLiteral(
                             " was changed or deleted on another workstation after it "
                             "was loaded. Nothing was saved.");
    if (k.master) return head + QStringLiteral(" The stored one is shown.");
    return head + QChar(13) +
           QStringLiteral("Yes: load the stored %1 (your changes are dropped).")
               .arg(lower(k.caption)) +
           QChar(13) + QStringLiteral("No: keep your lines as a new %1.").arg(lower(k.caption));
}

// Sets master on a copy, so the text stops before the Yes and No lines and the caller's kind is
// unchanged.
QString DeleteRefusedText(const GuardedKind& k, const QString& number) {
    GuardedKind onlyTold = k;
    onlyTold.master = true;
    return ChangedElsewhereText(onlyTold, number);
}

QString DeletedElsewhereText(const GuardedKind& k, const QString& number) {
    return k.caption + QLatin1Char(' ') + number.trimmed() +
           QStringLiteral(" is no longer stored: it was deleted on another workstation.");
}

// --- Save tokens ---------------------------------------------------------------

QString NewSaveToken() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// An empty token is answered without a query. A stored action other than DELETE, in any case,
// reads as Save.
std::optional<SavedByToken> FindSaveToken(const Db& db, const QString& token) {
    if (token.isEmpty()) return std::nullopt;
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT Kind, SR, DocNo, Action FROM DOCTOKEN WHERE Token = ? LIMIT 1"),
        {token});
    if (r.isEmpty()) return std::nullopt;
    return SavedByToken{
        r[0][0].toString(), r[0][1].toString(), r[0][2].toString(),
        r[0][3].toString().compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0
            ? GuardedAction::Delete
            : GuardedAction::Save};
}

// The comparison is strict against the start of the day, so tokens made on that day stay. An
// action whose token is gone would be looked up as not saved.
int ForgetDocumentTokensBefore(const Db& db, const QDate& day) {
    return db.execCount(QStringLiteral("DELETE FROM DOCTOKEN WHERE Made < ?"),
                        {SqlDateTimeParam(day.startOfDay())});
}

// Replaces the token held, so a pending one must be resolved first or its outcome can no longer be
// asked for; runGuarded keeps that order.
QString PendingSave::begin(GuardedAction action) {
    token_ = NewSaveToken();
    action_ = action;
    return token_;
}

// Clears the token only once the lookup has returned: if FindSaveToken throws, unknown() stays
// true. action_ is left alone because lookUp reads it afterwards to choose its words.
std::optional<SavedByToken> PendingSave::resolve(const Db& db) {
    if (token_.isEmpty()) return std::nullopt;
    const std::optional<SavedByToken> found = FindSaveToken(db, token_);
    token_.clear();
    return found;
}

QString SavedAfterAllText(const GuardedKind& k, const QString& number) {
    return k.caption + QLatin1Char(' ') + number.trimmed() + QStringLiteral(" was saved.");
}

QString NotSavedLinesKeptText() {
    return QStringLiteral("Nothing was saved; your lines are kept.");
}

QString DeletedAfterAllText(const GuardedKind& k, const QString& number) {
    return k.caption + QLatin1Char(' ') + number.trimmed() + QStringLiteral(" was deleted.");
}

QString NotDeletedText() { return QStringLiteral("Nothing was deleted."); }

QString OutcomeUnknownText() {
    return kServerUnreachableText +
           QStringLiteral(" Whether the last save went through is checked before the next one.");
}

namespace {
// Goes by how the error's text begins, so code that rethrows such an error must not put words in
// front: it would count as an ordinary failure and runGuarded would drop the token.
bool lostConnection(const AppError& e) { return e.text().startsWith(kServerUnreachableText); }

// Only a lost connection becomes Unknown; another AppError is thrown on. In both cases the token
// stays pending, because resolve has not cleared it.
GuardedSave lookUp(const Db& db, const GuardedKind& k, PendingSave& pending) {
    GuardedSave out;
    try {
        out.saved = pending.resolve(db);
    } catch (const AppError& e) {
        if (!lostConnection(e)) throw;
        out.kind = GuardedSave::Unknown;
        out.message = OutcomeUnknownText();
        return out;
    }
    const bool deleted = pending.action() == GuardedAction::Delete;
    if (out.saved) {
        out.kind = GuardedSave::SavedBefore;
        out.message = deleted ? DeletedAfterAllText(k, out.saved->number)
                              : SavedAfterAllText(k, out.saved->number);
    } else {
        out.kind = GuardedSave::NotSaved;
        out.message = deleted ? NotDeletedText() : NotSavedLinesKeptText();
    }
    return out;
}

GuardedSave runGuarded(const Db& db, const GuardedKind& k, PendingSave& pending,
                       const std::function<void(const QString& token)>& save, bool refusalAsOutcome,
                       GuardedAction action) {
    if (pending.unknown()) {
        // The pending action is told whatever this one is: a lost delete
        // found done is never followed by a save of what it deleted.
        GuardedSave before = lookUp(db, k, pending);
        // SavedBefore and Unknown end the call without running the new action; only a pending
        // action known not to have gone through lets it go on.
        if (before.kind != GuardedSave::NotSaved) return before;
    }
    const QString token = pending.begin(action);
    try {
        // DocumentChangedElsewhere is itself an AppError, so its handler has to come before the
        // general one.
        save(token);
    } catch (const DocumentChangedElsewhere& e) {
        pending.settled();
        if (!refusalAsOutcome) throw;
        GuardedSave out;
        out.kind = GuardedSave::ChangedElsewhere;
        out.message = e.text();
        return out;
    } catch (const AppError& e) {
        if (!lostConnection(e)) {
            pending.settled();
            throw;
        }
        // The commit may or may not have happened, so the token is asked about at once; if the
        // server is still away it stays pending for the next call.
        return lookUp(db, k, pending);
    }
    pending.settled();
    return {};
}
}  // namespace

GuardedSave RunGuardedSave(const Db& db, const GuardedKind& k, PendingSave& pending,
                           const std::function<void(const QString& token)>& save,
                           bool refusalAsOutcome) {
    return runGuarded(db, k, pending, save, refusalAsOutcome, GuardedAction::Save);
}

GuardedSave RunGuardedDelete(const Db& db, const GuardedKind& k, PendingSave& pending,
                             const std::function<void(const QString& token)>& remove,
                             bool refusalAsOutcome) {
    return runGuarded(db, k, pending, remove, refusalAsOutcome, GuardedAction::Delete);
}

// ChangedElsewhere is passed over because its message may be a question, which needs an answer and
// not just a notice.
void TellSaveOutcome(const GuardedSave& g) {
    switch (g.kind) {
        case GuardedSave::Done:
        case GuardedSave::ChangedElsewhere:
            return;
        case GuardedSave::SavedBefore:
        case GuardedSave::NotSaved:
            prompts().tell(kAppTitle, g.message, Icon::Information);
            return;
        case GuardedSave::Unknown:
            prompts().tell(kAppTitle, g.message, Icon::Critical);
            return;
    }
}
