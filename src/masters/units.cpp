#include "masters/units.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "db/like.h"
#include "masters/master_code.h"

namespace {

const QString kFillAll = QStringLiteral("Fill up all the required fields.");
constexpr MasterTable kUnits{"UNIT", "UCode", "UName", "Unit"};

QList<ListRow> unitRows(QSqlQuery q) {
    QList<ListRow> rows;
    while (NextRow(q))
        rows << ListRow{q.value(2).toLongLong(), {NullText(q.value(0)), NullText(q.value(1))}};
    return rows;
}

std::optional<QString> nameTooLong(const QString& name) {
    // The name is what items carry as their packing.
    return TooLong(QStringLiteral("Name"), name, {{"UNIT", "UName"}, {"Product", "Packing"}});
}

}  // namespace

QList<ListRow> UnitRows(const Db& db) {
    return unitRows(db.exec(QStringLiteral("SELECT UCode, UName, id FROM UNIT ORDER BY id")));
}

QList<ListRow> FilteredUnitRows(const Db& db, const QString& filter) {
    return unitRows(db.exec(QStringLiteral("SELECT UCode, UName, id FROM UNIT WHERE ") +
                                LikeSql(db.engine(), QStringLiteral("UName")) +
                                QStringLiteral(" ORDER BY UName, id"),
                            {LikePattern(filter, LikeMatch::StartsWith)}));
}

QList<QStringList> AllUnits(const Db& db) { return CellsOf(UnitRows(db)); }

QList<QStringList> FilterUnits(const Db& db, const QString& filter) {
    return CellsOf(FilteredUnitRows(db, filter));
}

std::optional<QStringList> LoadUnit(const Db& db, qint64 id) {
    const QList<ListRow> rows =
        unitRows(db.exec(QStringLiteral("SELECT UCode, UName, id FROM UNIT WHERE id = ?"), {id}));
    if (rows.isEmpty()) return std::nullopt;
    return rows.first().cells;
}

std::optional<QString> AddUnit(const Db& db, UnitOfWork& uow, QString& code, const QString& name,
                               bool codeProposed) {
    code = KeyText(code);
    const QString upper = KeyText(name).toUpper();
    if (code.isEmpty() || upper.isEmpty()) return kFillAll;
    if (const auto r = TooLong(QStringLiteral("Code"), code, {{"UNIT", "UCode"}})) return r;
    if (const auto r = nameTooLong(upper)) return r;
    // Checked, then written: under the unit code series.
    LockMasterCodeSeries(uow, MasterCode::Unit);
    if (codeProposed) code = TakeMasterCode(db, uow, MasterCode::Unit, upper);
    if (const auto held = HeldInTable(db, kUnits, code, upper, 0)) return held->message;
    db.exec(QStringLiteral("INSERT INTO UNIT (UName, UCode) VALUES (?, ?)"), {upper, code});
    return std::nullopt;
}

std::optional<QString> AddUnit(const Db& db, QString& code, const QString& name,
                               bool codeProposed) {
    return SaveOrSayTaken(
        db, [&](UnitOfWork& uow) { return AddUnit(db, uow, code, name, codeProposed); },
        [&] {
            return std::optional<QString>(
                TakenAfterAll(db, kUnits, KeyText(code), KeyText(name).toUpper()));
        });
}

std::optional<QString> UpdateUnit(const Db& db, UnitOfWork& uow, qint64 id, const QString& code,
                                  const QString& name, const QString& oldName) {
    const QString upper = KeyText(name).toUpper();
    if (KeyText(code).isEmpty() || upper.isEmpty()) return kFillAll;
    if (const auto r = nameTooLong(upper)) return r;
    LockMasterCodeSeries(uow, MasterCode::Unit);
    if (id == 0)
        id = db.scalar(QStringLiteral("SELECT id FROM UNIT WHERE UCode = ? ORDER BY id LIMIT 1"),
                       {KeyText(code)})
                 .toLongLong();
    if (id == 0) return std::nullopt;  // no unit of that code
    if (const auto held = HeldInTable(db, kUnits, QString(), upper, id)) return held->message;
    // The code stays: only the name changes.
    db.exec(QStringLiteral("UPDATE UNIT SET UName = ? WHERE id = ?"), {upper, id});
    if (!oldName.isEmpty())
        db.exec(QStringLiteral("UPDATE Product SET Packing = ? WHERE Packing = ?"),
                {upper, oldName});
    return std::nullopt;
}

std::optional<QString> UpdateUnit(const Db& db, qint64 id, const QString& code, const QString& name,
                                  const QString& oldName) {
    return RunAction(db,
                     [&](UnitOfWork& uow) { return UpdateUnit(db, uow, id, code, name, oldName); });
}

std::optional<QString> DeleteUnit(const Db& db, UnitOfWork&, qint64 id) {
    const QString name =
        NullText(db.scalar(QStringLiteral("SELECT UName FROM UNIT WHERE id = ?"), {id}));
    // Items name the unit by its name: another unit of that name still serves them.
    if (!name.isEmpty() && !NameHeldElsewhere(db, kUnits, id)) {
        Users users;
        AddItemUsers(users, db, QStringLiteral("Packing = ?"), {name});
        if (users.total > 0) return InUseRefusal(QStringLiteral("Unit %1").arg(name), users);
    }
    db.exec(QStringLiteral("DELETE FROM UNIT WHERE id = ?"), {id});
    return std::nullopt;
}

std::optional<QString> DeleteUnit(const Db& db, qint64 id) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteUnit(db, uow, id); });
}
