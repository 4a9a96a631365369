/*
 * Builds an account picker, a filter box over a single-selection tree, fills it from a name search
 * and reads the choice back. The column order ties filling and reading together: rows go in as
 * code, name and two address lines, and SelectedLedgerAccount takes columns 0 and 1.
 */
#include "accounts/account_list_ui.h"

#include <QFrame>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/account_balance.h"
#include "common/prompts.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"

QTreeWidget* LedgerAccountList(QWidget* parent, const char* name) {
    QTreeWidget* list = SortableList(
        parent, name,
        {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Address"), QString()});
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // 900 and 4100 twips.
    list->setColumnWidth(0, 60);
    // At 15 twips to the pixel, 900 gives 60 and 4100 gives 273.3, cut to 273.
    list->setColumnWidth(1, 273);
    return list;
}

void ListLedgerAccounts(QTreeWidget* list, const Db& db, const QString& filter) {
    QList<QStringList> rows;
    try {
        for (const acc::AccountItem& a : acc::SearchAccountsByName(db, filter))
            rows << QStringList{a.acno, a.name, a.add1, a.add2};
    } catch (const AppError& e) {
        // A failed read empties the tree, so accounts of an earlier filter can't be picked under
        // the new one.
        list->clear();
        TellError(e.text());
        return;
    }
    FillTreeRows(list, rows);
}

std::optional<ListedAccount> SelectedLedgerAccount(const QTreeWidget* list) {
    const QTreeWidgetItem* item = list->currentItem();
    // Qt keeps a current item even after its selection is cleared, so both are tested.
    if (!item || !item->isSelected()) return std::nullopt;
    return ListedAccount{item->text(0), item->text(1)};
}

LedgerAccountPanel MakeLedgerAccountPanel(QWidget* parent, QObject* keys) {
    LedgerAccountPanel p;
    p.frame = new QFrame(parent);
    p.frame->setObjectName(QStringLiteral("Frame1"));
    p.filter = NamedEdit(p.frame, "txtFilter", keys);
    p.filter->setPlaceholderText(QStringLiteral("Name begins with"));
    p.list = LedgerAccountList(p.frame, "LV1");
    auto* box = new QVBoxLayout(p.frame);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(p.filter);
    box->addWidget(p.list, 1);
    p.frame->setFixedWidth(340);
    return p;
}
