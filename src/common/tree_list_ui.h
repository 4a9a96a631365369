#pragma once
// Filling the plain lists of the master forms.
#include <QList>
#include <QStringList>

class QTreeWidget;

// Empties the list and adds one item per row, with sorting held off while it
// fills (so rows keep their order and the fill stays fast); the first row
// becomes the current one.
void FillTreeRows(QTreeWidget* list, const QList<QStringList>& rows);
