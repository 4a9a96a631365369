#include "masters/master_pick_box_ui.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>

#include "ui/keys_ui.h"
#include "ui/pick_list_ui.h"
#include "common/prompts.h"
#include "ui/tree_list_ui.h"
#include "db/app_error.h"
#include "ui/form_manager_ui.h"

MasterPickBox::MasterPickBox(Setup setup, QObject* parent) : QObject(parent), s_(std::move(setup)) {
    connect(s_.box, &QComboBox::editTextChanged, this, &MasterPickBox::search);
    connect(s_.list, &QListWidget::itemDoubleClicked, this, &MasterPickBox::takeRow);
    CloseWhenLeft(s_.list, s_.box);
}

void MasterPickBox::search() {
    const QString text = s_.box->currentText();
    if (text.isEmpty()) return;
    try {
        if (s_.storedName(text)) return;
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    int row = -1;
    for (int i = 0; i < s_.list->count() && row < 0; ++i)
        if (s_.list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) row = i;
    // Nothing begins with a new name: the list has nothing to offer and
    // stays out of the way of the boxes below; Enter keeps what was typed.
    if (row < 0) {
        s_.list->hide();
        return;
    }
    showList();
    s_.list->setCurrentRow(row);
}

void MasterPickBox::showList() {
    ShowListUnder(s_.list, s_.box, s_.box->width(), 8 * s_.box->height());
}

void MasterPickBox::takeRow() {
    if (QListWidgetItem* item = s_.list->currentItem()) {
        const QSignalBlocker block(s_.box);
        s_.box->setEditText(item->text());
        if (s_.picked) s_.picked();
    }
    s_.list->hide();
    s_.box->setFocus();
}

bool MasterPickBox::boxKey(const QKeyEvent* key) {
    QListWidget* list = s_.list;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (s_.box->currentText().isEmpty()) {
                if (s_.mayStayEmpty && list->isVisible()) {
                    list->hide();
                    s_.next->setFocus();
                } else {
                    showList();
                }
                return true;
            }
            if (list->isVisible()) takeRow();
            s_.next->setFocus();
            return true;
        case Qt::Key_Escape:
            // An open list closes first; the next Escape is the form's.
            if (!list->isVisible()) return false;
            list->hide();
            return true;
        case Qt::Key_F4:
            showList();
            return true;
        case Qt::Key_Down:
            if (!list->isVisible()) return false;
            list->setFocus();
            if (list->currentRow() < 0 && list->count() > 0) list->setCurrentRow(0);
            return true;
        case Qt::Key_F10:
            FormManager::instance().open(s_.masterForm);
            return true;
        default:
            return false;
    }
}

bool MasterPickBox::listKey(const QKeyEvent* key) {
    if (IsEnterKey(key)) {
        takeRow();
        return true;
    }
    if (key->key() != Qt::Key_Escape) return false;
    s_.list->hide();
    s_.box->setFocus();
    return true;
}
