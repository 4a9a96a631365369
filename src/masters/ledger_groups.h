#pragma once
// Ledger groups (Grp): the standard group set, the old-name renames, the
// group list and the group save, delete and reset of the group master.
// The financial reports place an account by its group's AcType and AcSide,
// so an account whose GName names no Grp row drops out of them: delete and
// reset keep that from happening.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "db/database.h"
#include "schema/standard_groups.h"

// The standard groups are the company database's own starting rows.
using schema::StandardGroup;
using schema::StandardGroups;

struct GroupRename {
    const char* oldName;
    const char* standardName;
};

// Group names of older versions and the standard names replacing them, in
// the order they are applied.
const std::vector<GroupRename>& GroupRenames();

// Inserts every standard group whose GCode no row holds, by the schema
// engine's starting-row rule. Returns how many.
int InsertMissingStandardGroups(const Db& db, UnitOfWork& uow);
int InsertMissingStandardGroups(const Db& db);

// The parent-group choices: nothing when Grp is empty, else "Main" and every
// group name in name order.
QStringList UnderGroupList(const Db& db);
// Every GName in name order (the account master's group box).
QStringList GroupNames(const Db& db);

// Statement and side as the group list shows them; Null (an invalid
// variant) gives "".
QString StatementCaption(const QVariant& acType);
QString SideCaption(const QVariant& acSide);

struct GroupListRow {
    qint64 id = 0;  // the row clicked is the row loaded and deleted
    QString name, parent, mainGroup, statement, side;
};
// The filter's initial text, which lists every group.
inline const QString kGroupFilterHint = QStringLiteral("Search / Filter");
// Groups whose name, parent or type begins with the filter; every group for
// an empty filter or the hint text. Ordered by name.
QList<GroupListRow> GroupList(const Db& db, const QString& filter);
int GroupCount(const Db& db);

struct GroupEntry {
    QString name;
    QString parent;
    QString mainGroup;
    QString acType;  // "TR", "PL", "BL" or ""
    QString acSide;  // "DR", "CR" or ""
    int index = 0;
    // The group loaded for editing (its row id); 0 for a new group.
    qint64 editing = 0;
};

enum class GroupField { Name, Parent };
struct Refusal {
    QString message;
    int field = 0;  // which box gets the focus (an enum value of the caller's kind)
};

// Inserts a new group, or updates the group loaded for editing when its name
// is kept; a changed name makes a new group. Names are unique without letter
// case: a name another group holds is refused naming that group (the
// operator edits that group instead). Inside the caller's unit of work; a
// refusal writes nothing.
std::optional<Refusal> SaveGroup(const Db& db, UnitOfWork& uow, const GroupEntry& entry);
// The same as one action of its own.
std::optional<Refusal> SaveGroup(const Db& db, const GroupEntry& entry);

// How many accounts name the group.
int AccountsInGroup(const Db& db, const QString& name);
// Deletes the group of that row unless accounts still name it (then the
// refusal naming the first of them, and nothing is deleted), inside the
// caller's unit of work.
std::optional<QString> DeleteGroup(const Db& db, UnitOfWork& uow, qint64 id);
// The same as one action of its own.
std::optional<QString> DeleteGroup(const Db& db, qint64 id);

// Replaces all groups by the standard set and moves accounts of the old
// names onto the standard names, in one transaction. A group of the
// operator's own that accounts still name is put back as it was (a bare row
// under "Main" when it never had one), so every account keeps a group.
void ResetGroupsToStandard(const Db& db);
