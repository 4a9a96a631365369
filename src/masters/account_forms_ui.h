#pragma once
// The account master, the ledger group master and the account head list.
#include <QStringList>

class QTreeWidget;

// Registers frmAccount, frmAccountGroup and frmheadlist with the form manager.
void RegisterAccountForms();

// A list into a new workbook: headings of the first `columns` columns in
// row 1, row 2 empty, the items from row 3. Throws AppError on failure.
void ExportListWithGap(const QTreeWidget* list, int columns);

