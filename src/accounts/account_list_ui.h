#pragma once
// The account list of the ledger screens (LV1): "Code", "Name", "Address" and
// a fourth column without heading; one item per account by name, its code,
// name and address lines.
#include <QString>
#include <optional>

#include "db/database.h"

class QTreeWidget;
class QWidget;

QTreeWidget* LedgerAccountList(QWidget* parent, const char* name);
// Lists again the accounts whose names begin with the filter (every account
// when it is blank); the first becomes the selected one. A failed read is told.
void ListLedgerAccounts(QTreeWidget* list, const Db& db, const QString& filter);

struct ListedAccount {
    QString acno, name;
};
// The selected item's account; nothing when no item is selected.
std::optional<ListedAccount> SelectedLedgerAccount(const QTreeWidget* list);
