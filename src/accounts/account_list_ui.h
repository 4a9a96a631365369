#pragma once
// The account list of the ledger screens (LV1): "Code", "Name", "Address" and
// a fourth column without heading; one item per account by name, its code,
// name and address lines.
#include <QString>
#include <optional>

#include "db/database.h"

class QFrame;
class QLineEdit;
class QObject;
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

// The frame of the filter box (txtFilter) over the account list (LV1), as
// the party ledger and interest screens place it on their left.
struct LedgerAccountPanel {
    QFrame* frame = nullptr;
    QLineEdit* filter = nullptr;
    QTreeWidget* list = nullptr;
};
// keys: the screen's key filter for the box (Enter as Tab).
LedgerAccountPanel MakeLedgerAccountPanel(QWidget* parent, QObject* keys);
