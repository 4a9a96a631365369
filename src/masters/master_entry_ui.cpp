#include "masters/master_entry_ui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include "common/prompts.h"

void FillListRows(QTreeWidget* list, const QList<ListRow>& rows) {
    list->clear();
    const bool sorted = list->isSortingEnabled();
    list->setSortingEnabled(false);
    for (const ListRow& row : rows) {
        auto* item = new QTreeWidgetItem(list, row.cells);
        item->setData(0, Qt::UserRole, row.id);
    }
    list->setSortingEnabled(sorted);
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
}

qint64 CurrentRowId(const QTreeWidget* list) {
    const QTreeWidgetItem* item = list->currentItem();
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

void FitHeadings(QTreeWidget* list) {
    QHeaderView* header = list->header();
    header->ensurePolished();
    const QFontMetrics fm = header->fontMetrics();
    for (int c = 0; c < list->columnCount(); ++c) {
        // Text, padding and the sort arrow.
        const int needed = fm.horizontalAdvance(list->headerItem()->text(c)) + 24;
        if (list->columnWidth(c) < needed) list->setColumnWidth(c, needed);
    }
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

void EntryWatch::watch(const QList<QWidget*>& controls) {
    for (QWidget* w : controls) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            connect(e, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            connect(c, &QComboBox::activated, this, [this] { dirty_ = true; });
            if (c->lineEdit())
                connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { dirty_ = true; });
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            connect(b, &QAbstractButton::clicked, this, [this] { dirty_ = true; });
        }
    }
}

bool EntryWatch::mayDiscard(const QString& title, const QString& question) const {
    return !dirty_ || prompts().ask(title, question) == Answer::Yes;
}
