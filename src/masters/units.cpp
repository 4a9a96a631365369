#include "masters/units.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "db/like.h"
#include "masters/master_code.h"

static const QString kFillAll = QStringLiteral("Fill up all the required fields.");

static QList<QStringList> unitRows(QSqlQuery q) {
    QList<QStringList> rows;
    while (q.next())
        rows << QStringList{NullText(q.value(0)), NullText(q.value(1))};
    return rows;
}

QList<QStringList> AllUnits(const Db& db) {
    return unitRows(db.exec(QStringLiteral("SELECT UCode, UName FROM UNIT ORDER BY id")));
}

QList<QStringList> FilterUnits(const Db& db, const QString& filter) {
    return unitRows(db.exec(QStringLiteral("SELECT UCode, UName FROM UNIT WHERE ") +
                                LikeSql(db.engine(), QStringLiteral("UName")) +
                                QStringLiteral(" ORDER BY UName"),
                            {LikePattern(filter, LikeMatch::StartsWith)}));
}

std::optional<QStringList> LoadUnit(const Db& db, const QString& code) {
    const QList<QStringList> rows =
        unitRows(db.exec(QStringLiteral("SELECT UCode, UName FROM UNIT WHERE UCode = ?"), {code}));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<QString> AddUnit(const Db& db, UnitOfWork& uow, QString& code, const QString& name,
                               bool codeProposed) {
    if (code.isEmpty() || name.isEmpty())
        return kFillAll;
    const QString upper = name.toUpper();
    if (codeProposed)
        code = TakeMasterCode(db, uow, MasterCode::Unit, upper);
    db.exec(QStringLiteral("INSERT INTO UNIT (UName, UCode) VALUES (?, ?)"), {upper, code});
    return std::nullopt;
}

std::optional<QString> AddUnit(const Db& db, QString& code, const QString& name,
                               bool codeProposed) {
    return RunAction(db,
                     [&](UnitOfWork& uow) { return AddUnit(db, uow, code, name, codeProposed); });
}

std::optional<QString> UpdateUnit(const Db& db, UnitOfWork&, const QString& code,
                                  const QString& name, const QString& oldName) {
    if (code.isEmpty() || name.isEmpty())
        return kFillAll;
    const QString upper = name.toUpper();
    db.exec(QStringLiteral("UPDATE UNIT SET UCode = ?, UName = ? WHERE UCode = ?"),
            {code, upper, code});
    if (!oldName.isEmpty())
        db.exec(QStringLiteral("UPDATE Product SET Packing = ? WHERE Packing = ?"),
                {upper, oldName});
    return std::nullopt;
}

std::optional<QString> UpdateUnit(const Db& db, const QString& code, const QString& name,
                                  const QString& oldName) {
    return RunAction(db, [&](UnitOfWork& uow) { return UpdateUnit(db, uow, code, name, oldName); });
}

std::optional<QString> DeleteUnit(const Db& db, UnitOfWork&, const QString& code) {
    const QString name =
        NullText(db.scalar(QStringLiteral("SELECT UName FROM UNIT WHERE UCode = ?"), {code}));
    const int n =
        name.isEmpty()
            ? 0
            : db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE Packing = ?"), {name})
                  .toInt();
    if (n > 0)
        return QStringLiteral("Unit %1 is used by %2 items; it cannot be deleted.").arg(name).arg(n);
    db.exec(QStringLiteral("DELETE FROM UNIT WHERE UCode = ?"), {code});
    return std::nullopt;
}

std::optional<QString> DeleteUnit(const Db& db, const QString& code) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteUnit(db, uow, code); });
}
