#include "masters/item_categories.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "db/like.h"
#include "masters/master_code.h"

namespace {

const QString kFillAll = QStringLiteral("Fill up all the required fields.");
constexpr MasterTable kCategories{"IGroup", "GCode", "GName", "Category"};

std::optional<QString> nameTooLong(const QString& name) {
    // Items and group memberships carry the name.
    return TooLong(QStringLiteral("Name"), name,
                   {{"IGroup", "GName"}, {"Product", "IGroup"}, {"GCategory", "GCode"}});
}

QList<ListRow> categoryRows(QSqlQuery q) {
    QList<ListRow> rows;
    while (NextRow(q))
        rows << ListRow{q.value(3).toLongLong(),
                        {NullText(q.value(0)), NullText(q.value(1)), NullText(q.value(2))}};
    return rows;
}

}  // namespace

QList<ListRow> CategoryRows(const Db& db, const QString& filter) {
    if (filter.isEmpty())
        return categoryRows(db.exec(
            QStringLiteral("SELECT GCode, GName, BARGEN, id FROM IGroup ORDER BY GName, id")));
    return categoryRows(db.exec(
        QStringLiteral("SELECT GCode, GName, BARGEN, id FROM IGroup WHERE ") +
            LikeSql(db.engine(), QStringLiteral("GName")) + QStringLiteral(" ORDER BY GName, id"),
        {LikePattern(filter, LikeMatch::StartsWith)}));
}

QList<QStringList> CategoryList(const Db& db, const QString& filter) {
    return CellsOf(CategoryRows(db, filter));
}

std::optional<QStringList> LoadCategory(const Db& db, qint64 id) {
    const QList<ListRow> rows = categoryRows(
        db.exec(QStringLiteral("SELECT GCode, GName, BARGEN, id FROM IGroup WHERE id = ?"), {id}));
    if (rows.isEmpty()) return std::nullopt;
    return rows.first().cells;
}

std::optional<QString> AddCategory(const Db& db, UnitOfWork& uow, QString& code,
                                   const QString& name, const QString& scheme, bool codeProposed) {
    code = KeyText(code);
    const QString upper = KeyText(name).toUpper();
    if (code.isEmpty() || upper.isEmpty()) return kFillAll;
    if (const auto r = TooLong(QStringLiteral("Code"), code, {{"IGroup", "GCode"}})) return r;
    if (const auto r = nameTooLong(upper)) return r;
    // Checked, then written: under the category code series.
    LockMasterCodeSeries(uow, MasterCode::Category);
    if (codeProposed) code = TakeMasterCode(db, uow, MasterCode::Category, upper);
    if (const auto held = HeldInTable(db, kCategories, code, upper, 0)) return held->message;
    db.exec(QStringLiteral("INSERT INTO IGroup (GName, GCode, BARGEN) VALUES (?, ?, ?)"),
            {upper, code, KeyText(scheme)});
    return std::nullopt;
}

std::optional<QString> AddCategory(const Db& db, QString& code, const QString& name,
                                   const QString& scheme, bool codeProposed) {
    return SaveOrSayTaken(
        db, [&](UnitOfWork& uow) { return AddCategory(db, uow, code, name, scheme, codeProposed); },
        [&] {
            return std::optional<QString>(
                TakenAfterAll(db, kCategories, KeyText(code), KeyText(name).toUpper()));
        });
}

std::optional<QString> UpdateCategory(const Db& db, UnitOfWork& uow, qint64 id, const QString& code,
                                      const QString& name, const QString& scheme,
                                      const QString& oldName) {
    const QString upper = KeyText(name).toUpper();
    if (KeyText(code).isEmpty() || upper.isEmpty()) return kFillAll;
    if (const auto r = nameTooLong(upper)) return r;
    LockMasterCodeSeries(uow, MasterCode::Category);
    if (id == 0)
        id = db.scalar(QStringLiteral("SELECT id FROM IGroup WHERE GCode = ? ORDER BY id LIMIT 1"),
                       {KeyText(code)})
                 .toLongLong();
    if (id == 0) return std::nullopt;  // no category of that code
    if (const auto held = HeldInTable(db, kCategories, QString(), upper, id)) return held->message;
    // The code stays: only the name and scheme change.
    db.exec(QStringLiteral("UPDATE IGroup SET GName = ?, BARGEN = ? WHERE id = ?"),
            {upper, KeyText(scheme), id});
    if (!oldName.isEmpty()) {
        db.exec(QStringLiteral("UPDATE Product SET IGroup = ? WHERE IGroup = ?"), {upper, oldName});
        // The membership follows the name, or the category would show as free again.
        db.exec(QStringLiteral("UPDATE GCategory SET GCode = ? WHERE GCode = ?"), {upper, oldName});
    }
    return std::nullopt;
}

std::optional<QString> UpdateCategory(const Db& db, qint64 id, const QString& code,
                                      const QString& name, const QString& scheme,
                                      const QString& oldName) {
    return RunAction(db, [&](UnitOfWork& uow) {
        return UpdateCategory(db, uow, id, code, name, scheme, oldName);
    });
}

std::optional<QString> DeleteCategory(const Db& db, UnitOfWork&, qint64 id) {
    const QString name =
        NullText(db.scalar(QStringLiteral("SELECT GName FROM IGroup WHERE id = ?"), {id}));
    // Items and memberships name the category: another row of that name still serves them.
    if (!name.isEmpty() && !NameHeldElsewhere(db, kCategories, id)) {
        Users users;
        AddItemUsers(users, db, QStringLiteral("IGroup = ?"), {name});
        AddUsers(users, db,
                 QStringLiteral("SELECT 'group category ' || MGName FROM GCategory "
                                "WHERE GCode = ? ORDER BY MGName LIMIT 3"),
                 QStringLiteral("SELECT COUNT(*) FROM GCategory WHERE GCode = ?"), {name});
        if (users.total > 0) return InUseRefusal(QStringLiteral("Category %1").arg(name), users);
    }
    db.exec(QStringLiteral("DELETE FROM IGroup WHERE id = ?"), {id});
    return std::nullopt;
}

std::optional<QString> DeleteCategory(const Db& db, qint64 id) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteCategory(db, uow, id); });
}

QStringList FreeCategories(const Db& db) {
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT GName FROM IGroup WHERE (SELECT COUNT(*) FROM GCategory "
                               "WHERE GCategory.GCode = IGroup.GName) = 0 ORDER BY GName"));
    QStringList names;
    while (NextRow(q)) names << NullText(q.value(0));
    return names;
}

QList<QStringList> GroupCategoryCounts(const Db& db) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT MGName, COUNT(*) FROM GCategory GROUP BY MGName ORDER BY MGName"));
    QList<QStringList> rows;
    while (NextRow(q)) rows << QStringList{NullText(q.value(1)), NullText(q.value(0))};
    return rows;
}

QList<QStringList> GroupMemberRows(const Db& db, const QString& group) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT id, GCode FROM GCategory WHERE MGName = ? ORDER BY GCode"), {group});
    QList<QStringList> rows;
    while (NextRow(q)) rows << QStringList{NullText(q.value(0)), NullText(q.value(1))};
    return rows;
}

QStringList GroupCategoryMembers(const Db& db, const QString& group) {
    QStringList names;
    for (const QStringList& row : GroupMemberRows(db, group)) names << row[1];
    return names;
}

std::optional<QString> AddMembership(const Db& db, UnitOfWork& uow, const QString& typedGroup,
                                     const QString& typedCategory) {
    QString group = KeyText(typedGroup);
    const QString category = KeyText(typedCategory);
    if (category.isEmpty() || group.isEmpty()) return QStringLiteral("Invalid Category !!");
    if (const auto r =
            TooLong(QStringLiteral("Group Category Name"), group, {{"GCategory", "MGName"}}))
        return r;
    uow.lock({locks::lookupKey(QStringLiteral("GCategory"), QString())});
    // A group typed in another letter case is the same group: it keeps its spelling.
    const QString stored = NullText(db.scalar(
        QStringLiteral("SELECT MGName FROM GCategory WHERE MGName = ? ORDER BY id LIMIT 1"),
        {group}));
    if (!stored.isEmpty()) group = stored;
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
