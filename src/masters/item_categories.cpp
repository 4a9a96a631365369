#include "masters/item_categories.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "db/like.h"
#include "masters/master_code.h"

static const QString kFillAll = QStringLiteral("Fill up all the required fields.");

QList<QStringList> CategoryList(const Db& db, const QString& filter) {
    QSqlQuery q =
        filter.isEmpty()
            ? db.exec(QStringLiteral("SELECT GCode, GName, BARGEN FROM IGroup ORDER BY GName"))
            : db.exec(QStringLiteral("SELECT GCode, GName, BARGEN FROM IGroup WHERE ") +
                          LikeSql(db.engine(), QStringLiteral("GName")) +
                          QStringLiteral(" ORDER BY GName"),
                      {LikePattern(filter, LikeMatch::StartsWith)});
    QList<QStringList> rows;
    while (q.next())
        rows << QStringList{NullText(q.value(0)), NullText(q.value(1)), NullText(q.value(2))};
    return rows;
}

std::optional<QStringList> LoadCategory(const Db& db, const QString& code) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT GCode, GName, BARGEN FROM IGroup WHERE GCode = ? "
                                         "ORDER BY id LIMIT 1"),
                          {code});
    if (!q.next())
        return std::nullopt;
    return QStringList{NullText(q.value(0)), NullText(q.value(1)), NullText(q.value(2))};
}

std::optional<QString> AddCategory(const Db& db, UnitOfWork& uow, QString& code,
                                   const QString& name, const QString& scheme, bool codeProposed) {
    if (code.isEmpty() || name.isEmpty())
        return kFillAll;
    const QString upper = name.toUpper();
    if (codeProposed)
        code = TakeMasterCode(db, uow, MasterCode::Category, upper);
    db.exec(QStringLiteral("INSERT INTO IGroup (GName, GCode, BARGEN) VALUES (?, ?, ?)"),
            {upper, code, scheme});
    return std::nullopt;
}

std::optional<QString> AddCategory(const Db& db, QString& code, const QString& name,
                                   const QString& scheme, bool codeProposed) {
    return RunAction(db, [&](UnitOfWork& uow) {
        return AddCategory(db, uow, code, name, scheme, codeProposed);
    });
}

std::optional<QString> UpdateCategory(const Db& db, UnitOfWork&, const QString& code,
                                      const QString& name, const QString& scheme,
                                      const QString& oldName) {
    if (code.isEmpty() || name.isEmpty())
        return kFillAll;
    const QString upper = name.toUpper();
    db.exec(QStringLiteral("UPDATE IGroup SET GName = ?, BARGEN = ? WHERE GCode = ?"),
            {upper, scheme, code});
    if (!oldName.isEmpty()) {
        db.exec(QStringLiteral("UPDATE Product SET IGroup = ? WHERE IGroup = ?"), {upper, oldName});
        // The membership follows the name, or the category would show as free again.
        db.exec(QStringLiteral("UPDATE GCategory SET GCode = ? WHERE GCode = ?"), {upper, oldName});
    }
    return std::nullopt;
}

std::optional<QString> UpdateCategory(const Db& db, const QString& code, const QString& name,
                                      const QString& scheme, const QString& oldName) {
    return RunAction(
        db, [&](UnitOfWork& uow) { return UpdateCategory(db, uow, code, name, scheme, oldName); });
}

std::optional<QString> DeleteCategory(const Db& db, UnitOfWork&, const QString& code) {
    const QString name =
        NullText(db.scalar(QStringLiteral("SELECT GName FROM IGroup WHERE GCode = ?"), {code}));
    if (!name.isEmpty()) {
        QStringList uses;
        const int items =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE IGroup = ?"), {name}).toInt();
        if (items > 0)
            uses << QStringLiteral("%1 items").arg(items);
        const QString group = NullText(db.scalar(
            QStringLiteral("SELECT MGName FROM GCategory WHERE GCode = ? LIMIT 1"), {name}));
        if (!group.isEmpty())
            uses << QStringLiteral("group category %1").arg(group);
        if (!uses.isEmpty())
            return QStringLiteral("Category %1 is used by %2; it cannot be deleted.")
                .arg(name, uses.join(QStringLiteral(", ")));
    }
    db.exec(QStringLiteral("DELETE FROM IGroup WHERE GCode = ?"), {code});
    return std::nullopt;
}

std::optional<QString> DeleteCategory(const Db& db, const QString& code) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteCategory(db, uow, code); });
}

QStringList FreeCategories(const Db& db) {
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT GName FROM IGroup WHERE (SELECT COUNT(*) FROM GCategory "
        "WHERE GCategory.GCode = IGroup.GName) = 0 ORDER BY GName"));
    QStringList names;
    while (q.next())
        names << NullText(q.value(0));
    return names;
}

QList<QStringList> GroupCategoryCounts(const Db& db) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT MGName, COUNT(*) FROM GCategory GROUP BY MGName ORDER BY MGName"));
    QList<QStringList> rows;
    while (q.next())
        rows << QStringList{NullText(q.value(1)), NullText(q.value(0))};
    return rows;
}

QList<QStringList> GroupMemberRows(const Db& db, const QString& group) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT id, GCode FROM GCategory WHERE MGName = ? ORDER BY GCode"), {group});
    QList<QStringList> rows;
    while (q.next())
        rows << QStringList{NullText(q.value(0)), NullText(q.value(1))};
    return rows;
}

QStringList GroupCategoryMembers(const Db& db, const QString& group) {
    QStringList names;
    for (const QStringList& row : GroupMemberRows(db, group))
        names << row[1];
    return names;
}

std::optional<QString> AddMembership(const Db& db, UnitOfWork&, const QString& group,
                                     const QString& category) {
    if (category.isEmpty() || group.isEmpty())
        return QStringLiteral("Invalid Category !!");
    db.exec(QStringLiteral("INSERT INTO GCategory (MGName, GCode) VALUES (?, ?)"),
            {group, category});
    return std::nullopt;
}

std::optional<QString> AddMembership(const Db& db, const QString& group, const QString& category) {
    return RunAction(db, [&](UnitOfWork& uow) { return AddMembership(db, uow, group, category); });
}

void DeleteMembership(const Db& db, UnitOfWork&, const QString& group, const QString& category) {
    db.exec(QStringLiteral("DELETE FROM GCategory WHERE MGName = ? AND GCode = ?"),
            {group, category});
}

void DeleteMembership(const Db& db, const QString& group, const QString& category) {
    RunAction(db, [&](UnitOfWork& uow) { DeleteMembership(db, uow, group, category); });
}
