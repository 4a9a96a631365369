/*
 * Reads and writes the rows of GND and decides which of them may be saved or deleted.
 * EnsureMainStore, SaveStore and DeleteStore each run as one action and take the same lock on the
 * store codes before they look at the table, so that their check and the write resting on it go
 * together. StoreSaveProblem and StoreDeleteProblem answer with a text, where empty means go
 * ahead; the writers turn any other text into an AppError.
 */
#include "inventory/store_master.h"

#include "common/nulls.h"
#include "db/app_error.h"
#include "db/series_locks.h"

namespace {

// storeRow() reads these columns by position, so a column added or moved here must be matched
// there.
const QString kColumns = QStringLiteral("CODE, NAME, ADD1, ADD2, ADD3, PHONE, MOBILE, City, Pin");

StoreRow storeRow(const QVariantList& r) {
    StoreRow s;
    s.code = NullText(r[0]);
    s.name = NullText(r[1]);
    s.add1 = NullText(r[2]);
    s.add2 = NullText(r[3]);
    s.add3 = NullText(r[4]);
    s.phone = NullText(r[5]);
    s.mobile = NullText(r[6]);
    s.city = NullText(r[7]);
    s.pin = NullText(r[8]);
    return s;
}

}  // namespace

void EnsureMainStore(const Db& db) {
    RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::masterCode(QStringLiteral("GND"), QStringLiteral("CODE"))});
        // Asked under the lock, so that two workstations starting together do not both insert the
        // row.
        if (StoreExists(db, kMainStore)) return;
        db.exec(QStringLiteral("INSERT INTO GND (CODE, NAME, ADD1, ADD2, ADD3, PHONE, MOBILE) "
                               "VALUES (?, ?, '', '', '', '', '')"),
                {kMainStore, kMainStore});
    });
}

QList<StoreRow> ListStores(const Db& db) {
    QList<StoreRow> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM GND ORDER BY CODE")))
        out << storeRow(r);
    return out;
}

int StoreCount(const Db& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM GND")).toInt();
}

std::optional<StoreRow> FindStore(const Db& db, const QString& code) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT ") + kColumns +
                    QStringLiteral(" FROM GND WHERE CODE = ? ORDER BY id LIMIT 1"),
                {code.trimmed()});
    if (r.isEmpty()) return std::nullopt;
    return storeRow(r.first());
}

bool StoreExists(const Db& db, const QString& code) {
    if (code.trimmed().isEmpty()) return false;
    // The constant 1 gives a valid value for any row found, so an invalid QVariant can only mean
    // that no row has the code.
    return db.scalar(QStringLiteral("SELECT 1 FROM GND WHERE CODE = ? LIMIT 1"), {code.trimmed()})
        .isValid();
}

std::optional<QString> PinCity(const Db& db, const QString& pin) {
    if (pin.trimmed().isEmpty()) return std::nullopt;
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT City FROM Pin WHERE pin = ? LIMIT 1"), {pin.trimmed()});
    if (r.isEmpty()) return std::nullopt;
    // A pin on file whose City is Null still returns a value; nullopt is kept for a blank pin or
    // one without a row.
    return NullText(r[0][0]);
}

QString StoreSaveProblem(const StoreRow& s) {
    // The name is tested first: with both boxes blank the message is the one about the name.
    if (s.name.trimmed().isEmpty()) return QStringLiteral("Invalid Name !!");
    if (s.code.trimmed().isEmpty()) return QStringLiteral("Invalid code !!");
    return {};
}

void SaveStore(const Db& db, const StoreRow& s) {
    const QString problem = StoreSaveProblem(s);
    // Thrown before the action starts, so a refused row takes no lock.
    if (!problem.isEmpty()) throw AppError(problem);
    const QString code = s.code.trimmed().toUpper();
    // In the column order shared by both statements below: the update appends the code for its
    // WHERE, the insert puts it in front.
    const QVariantList values{
        s.name.trimmed().toUpper(), s.add1, s.add2, s.add3, s.phone, s.mobile, s.city, s.pin};
    RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::masterCode(QStringLiteral("GND"), QStringLiteral("CODE"))});
        if (StoreExists(db, code)) {
            db.exec(QStringLiteral("UPDATE GND SET NAME = ?, ADD1 = ?, ADD2 = ?, ADD3 = ?, "
                                   "PHONE = ?, MOBILE = ?, City = ?, Pin = ? WHERE CODE = ?"),
                    values + QVariantList{code});
        } else {
            db.exec(QStringLiteral("INSERT INTO GND (CODE, NAME, ADD1, ADD2, ADD3, PHONE, MOBILE, "
                                   "City, Pin) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    QVariantList{code} + values);
        }
    });
}

QString StoreDeleteProblem(const Db& db, const QString& code) {
    const QString c = code.trimmed();
    // Trimmed and compared without case, so " main " is refused as well.
    if (c.compare(kMainStore, Qt::CaseInsensitive) == 0)
        return QStringLiteral("The store MAIN is this shop's own store and cannot be deleted.");
    // The transfer line with the lowest id supplies the entry number shown in the refusal.
    const QVariant used = db.scalar(
        QStringLiteral("SELECT Billno FROM Sld WHERE GODOWN = ? AND Rec_Type IN ('X', 'Y') "
                       "ORDER BY id LIMIT 1"),
        {c});
    if (used.isValid())
        return QStringLiteral("The store %1 is used by the transfer %2 and cannot be deleted.")
            .arg(c, NullText(used));
    return {};
}

void DeleteStore(const Db& db, const QString& code) {
    RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::masterCode(QStringLiteral("GND"), QStringLiteral("CODE"))});
        // Asked again inside the action, so a transfer line written since a screen last asked
        // still stops the delete; the throw leaves before the DELETE runs.
        const QString problem = StoreDeleteProblem(db, code);
        if (!problem.isEmpty()) throw AppError(problem);
        db.exec(QStringLiteral("DELETE FROM GND WHERE CODE = ?"), {code.trimmed()});
    });
}

QString StorePhoneText(const QString& typed) {
    QString out;
    // Other characters are dropped, not refused: "+91 98-76.5" becomes "919876.5".
    for (const QChar c : typed)
        if (c.isDigit() || c == u'.') out += c;
    return out;
}
