#pragma once
// Item categories (IGroup) and their group categories (GCategory). Items and
// memberships hold the category's name, so a rename carries over to both.
#include <QString>
#include <QStringList>
#include <optional>

#include "db/database.h"
#include "masters/master_checks.h"

// Rows: code, name, scheme. All in name order, or those whose name begins with the filter.
QList<ListRow> CategoryRows(const Db& db, const QString& filter);
QList<QStringList> CategoryList(const Db& db, const QString& filter);
// The category of the row: code, name, scheme; nullopt when there is no such row.
std::optional<QStringList> LoadCategory(const Db& db, qint64 id);
// Adds a category (name upper-cased); with codeProposed the code is taken
// afresh inside the save and written back. Refusals: "Fill up all the
// required fields."; a code or name too long for its columns (items and
// memberships carry the name); a code or name another category holds,
// without letter case.
std::optional<QString> AddCategory(const Db& db, UnitOfWork& uow, QString& code,
                                   const QString& name, const QString& scheme,
                                   bool codeProposed = false);
std::optional<QString> AddCategory(const Db& db, QString& code, const QString& name,
                                   const QString& scheme, bool codeProposed = false);
// Updates the category of the row (of the code when id is 0); with oldName,
// renames it on every item and group membership in the same transaction.
// The same refusals for the name.
std::optional<QString> UpdateCategory(const Db& db, UnitOfWork& uow, qint64 id, const QString& code,
                                      const QString& name, const QString& scheme,
                                      const QString& oldName);
std::optional<QString> UpdateCategory(const Db& db, qint64 id, const QString& code,
                                      const QString& name, const QString& scheme,
                                      const QString& oldName);
// Deletes the row unless items or a group category name it (and no other
// category has its name); then the message naming the first of them.
std::optional<QString> DeleteCategory(const Db& db, UnitOfWork& uow, qint64 id);
std::optional<QString> DeleteCategory(const Db& db, qint64 id);

// Categories no group category holds, in name order.
QStringList FreeCategories(const Db& db);
// Rows: member count, group name.
QList<QStringList> GroupCategoryCounts(const Db& db);
QStringList GroupCategoryMembers(const Db& db, const QString& group);
// The members with their membership row: id, category name; in name order.
QList<QStringList> GroupMemberRows(const Db& db, const QString& group);
// Refusal "Invalid Category !!" when either name is empty; a group name too
// long for its column. A group named in another letter case is that group.
std::optional<QString> AddMembership(const Db& db, UnitOfWork& uow, const QString& group,
                                     const QString& category);
std::optional<QString> AddMembership(const Db& db, const QString& group, const QString& category);
void DeleteMembership(const Db& db, UnitOfWork& uow, const QString& group, const QString& category);
void DeleteMembership(const Db& db, const QString& group, const QString& category);
