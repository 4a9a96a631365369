#pragma once
// Item categories (IGroup) and their group categories (GCategory). Items and
// memberships hold the category's name, so a rename carries over to both.
#include <optional>

#include <QString>
#include <QStringList>

#include "db/database.h"

// Rows: code, name, scheme. All in name order, or those whose name begins with the filter.
QList<QStringList> CategoryList(const Db& db, const QString& filter);
// The category of the code (the first row when a code was stored twice):
// code, name, scheme; nullopt when no row has it.
std::optional<QStringList> LoadCategory(const Db& db, const QString& code);
// Adds a category (name upper-cased); with codeProposed the code is taken
// afresh inside the save and written back. Refusal: "Fill up all the required fields.".
std::optional<QString> AddCategory(const Db& db, UnitOfWork& uow, QString& code,
                                   const QString& name, const QString& scheme,
                                   bool codeProposed = false);
std::optional<QString> AddCategory(const Db& db, QString& code, const QString& name,
                                   const QString& scheme, bool codeProposed = false);
// Updates the category of the code; with oldName, renames it on every item
// and group membership in the same transaction.
std::optional<QString> UpdateCategory(const Db& db, UnitOfWork& uow, const QString& code,
                                      const QString& name, const QString& scheme,
                                      const QString& oldName);
std::optional<QString> UpdateCategory(const Db& db, const QString& code, const QString& name,
                                      const QString& scheme, const QString& oldName);
// Deletes the category unless items or a group category name it.
std::optional<QString> DeleteCategory(const Db& db, UnitOfWork& uow, const QString& code);
std::optional<QString> DeleteCategory(const Db& db, const QString& code);

// Categories no group category holds, in name order.
QStringList FreeCategories(const Db& db);
// Rows: member count, group name.
QList<QStringList> GroupCategoryCounts(const Db& db);
QStringList GroupCategoryMembers(const Db& db, const QString& group);
// The members with their membership row: id, category name; in name order.
QList<QStringList> GroupMemberRows(const Db& db, const QString& group);
// Refusal "Invalid Category !!" when either name is empty.
std::optional<QString> AddMembership(const Db& db, UnitOfWork& uow, const QString& group,
                                     const QString& category);
std::optional<QString> AddMembership(const Db& db, const QString& group, const QString& category);
void DeleteMembership(const Db& db, UnitOfWork& uow, const QString& group, const QString& category);
void DeleteMembership(const Db& db, const QString& group, const QString& category);
