#pragma once
// The account master, the ledger group master and the account head list.
#include <QStringList>

class QTreeView;
class QTreeWidget;

// Registers frmAccount, frmAccountGroup and frmheadlist with the form manager.
void RegisterAccountForms();

// A list into a new workbook: headings of the first `columns` columns in
// row 1, row 2 empty, the items from row 3. Throws AppError on failure.
void ExportListWithGap(const QTreeWidget* list, int columns);

// Widens every column of the list whose heading would be cut (call after the
// form's style is set and the headings are in place). The customer and
// scheme forms use it too.
void FitHeadings(QTreeView* list);
