#pragma once
// The delete utility (emptying groups of company tables) and the change
// utility (renaming an item, account or manufacturer code, or merging it
// into the record that already bears the new code, every reference moving
// in the same action).
#include <QString>
#include <QStringList>
#include <functional>

#include "db/database.h"

// --- Delete -----------------------------------------------------------------

struct DeleteGroups {
    bool item = false, company = false, group = false, inventory = false, account = false,
         heads = false, supplier = false, customer = false;
};

// The tables emptied for the ticked groups, in order (a table the database
// lacks is left out).
QStringList DeleteUtilityTables(const Db& db, const DeleteGroups& g);
// Empties them in one action and sets every item's stock to 0 with the
// inventory; the supplier and customer boxes delete the heads of AcType 'S'
// and 'C'. beforeTable (tests) is called before each table is emptied.
void RunDeleteUtility(const Db& db, const DeleteGroups& g,
                      const std::function<void(const QString& table)>& beforeTable = {});

// --- Change -----------------------------------------------------------------

enum class ChangeKind { Item, Account, Company };
enum class CodeChange { Invalid, Rename, Merge };

inline const QString kInvalidCode = QStringLiteral("Invalid Code");
inline const QString kCodeChangedMeanwhile =
    QStringLiteral("The codes were changed meanwhile by another workstation; nothing was changed.");

// The Select box's kind: "Customer", "Supplier", "Product", "Company".
std::optional<ChangeKind> ChangeKindOf(const QString& select);
// Names of the kind for the list, in name order.
QStringList ChangeNames(const Db& db, const QString& select);
// The code of the first record of that name; empty when none.
QString ChangeCodeOf(const Db& db, const QString& select, const QString& name);

// Invalid: an empty old or new code, the same code (without letter case) or
// an old code no record bears; Merge when the new code is a record's.
CodeChange PlanCodeChange(const Db& db, ChangeKind kind, const QString& oldCode,
                          const QString& newCode);
// Carries out the plan the user was asked about, in one action under the
// kind's master-code lock. An invalid plan is an AppError kInvalidCode, a
// plan changed since the question kCodeChangedMeanwhile; neither changes
// anything.
CodeChange ChangeCode(const Db& db, ChangeKind kind, const QString& oldCode, const QString& newCode,
                      CodeChange asked);

// The rename and merge questions of each kind.
QString ChangeQuestion(ChangeKind kind, CodeChange plan);
