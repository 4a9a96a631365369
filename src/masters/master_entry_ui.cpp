#include "masters/master_entry_ui.h"

#include <QLineEdit>
#include <QTreeWidget>

void FillListRows(QTreeWidget* list, const QList<ListRow>& rows) {
    QList<qint64> ids;
    ids.reserve(rows.size());
    for (const ListRow& row : rows) ids << row.id;
    FillTreeRows(list, CellsOf(rows), ids);
}

void ShowCharacters(QLineEdit* box, int chars) {
    box->ensurePolished();
    const int text = box->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('X')));
    // Frame, text margins and the cursor.
    box->setMinimumWidth(text + 16);
}

void LimitToColumn(QLineEdit* box, std::initializer_list<ColumnRef> columns) {
    const int width = ColumnWidth(columns);
    if (width > 0) box->setMaxLength(width);
}

void OpenEntryBoxes(const QList<QWidget*>& boxes, bool open) {
    for (QWidget* w : boxes) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(!open);
        else
            w->setEnabled(open);
    }
}
