#include "masters/code_name_master_ui.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "db/app_error.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "shell/enter_as_tab_ui.h"

CodeNameMasterForm::CodeNameMasterForm(QWidget* parent, const QString& caption, MasterCode kind,
                                       RecordLoader load)
    : QWidget(parent, Qt::Window), caption_(caption), kind_(kind), load_(load) {}

void CodeNameMasterForm::clearEntry() {
    txtCategoryID->clear();
    txtCategoryName->clear();
    txtSearch->clear();
    proposedCode_.clear();
}

void CodeNameMasterForm::proposeCode() {
    txtCategoryName->setText(txtCategoryName->text().toUpper());
    if (!cmdAdd->isEnabled() || txtCategoryName->text().isEmpty()) return;
    try {
        proposedCode_ = ProposeMasterCode(gCompanyConn, kind_, txtCategoryName->text());
        txtCategoryID->setText(proposedCode_);
    } catch (const AppError& e) {
        prompts().tell(caption_, e.text());
    }
}

void CodeNameMasterForm::beginAdd() {
    cmdDelete->setEnabled(false);
    cmdUpdate->setEnabled(false);
    cmdEdit->setEnabled(false);
    clearEntry();
    txtCategoryName->setFocus();
    cmdAdd->setText(QStringLiteral("&Save"));
    adding_ = true;
}

bool CodeNameMasterForm::saveAdd(const RecordAdder& add, const std::function<void()>& refill) {
    QString code = txtCategoryID->text();
    const bool proposed = !proposedCode_.isEmpty() && code == proposedCode_;
    try {
        if (const auto refusal = add(code, proposed)) {
            prompts().tell(caption_, *refusal);
            return false;
        }
        refill();
        prompts().tell(caption_, QStringLiteral("New category has been added."));
        clearEntry();
        cmdAdd->setText(QStringLiteral("&Add"));
        cmdDelete->setEnabled(true);
        cmdEdit->setEnabled(true);
        adding_ = false;
        return true;
    } catch (const AppError& e) {
        prompts().tell(caption_, e.text());
        return false;
    }
}

bool CodeNameMasterForm::loadSelected() {
    QTreeWidgetItem* item = lv1->currentItem();
    if (lv1->topLevelItemCount() == 0 || !item) return false;
    const auto record = load_(gCompanyConn, item->text(0));
    if (!record) return false;
    txtCategoryID->setText(record->value(0));
    txtCategoryName->setText(record->value(1));
    oldName_ = record->value(1);
    return true;
}

void CodeNameMasterForm::editSelected() {
    if (lv1->topLevelItemCount() == 0) return;
    try {
        loadSelected();
    } catch (const AppError& e) {
        prompts().tell(caption_, e.text());
        return;
    }
    proposedCode_.clear();
    cmdDelete->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdAdd->setEnabled(false);
    cmdUpdate->setEnabled(true);
    txtCategoryName->setFocus();
    txtCategoryName->selectAll();
}

void CodeNameMasterForm::endUpdate() {
    // The items are renamed once; a later update without Edit renames none.
    oldName_.clear();
    cmdAdd->setEnabled(true);
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
}

void CodeNameMasterForm::deleteSelected(RecordRemover remove, const std::function<void()>& after) {
    try {
        if (lv1->topLevelItemCount() > 0) loadSelected();
    } catch (const AppError& e) {
        prompts().tell(caption_, e.text());
        return;
    }
    const QString code = txtCategoryID->text();
    if (code.isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("No Category to delete."));
        return;
    }
    const QString question = QStringLiteral("Category ID: ") + code +
                             QStringLiteral("\nCategory Name: ") + txtCategoryName->text() +
                             QStringLiteral("\nAre you sure you want to Delete this category?");
    if (prompts().ask(kAppTitle, question) != Answer::Yes) return;
    try {
        // One still in use stays; the refusal says why.
        if (const auto refusal = remove(gCompanyConn, code)) {
            prompts().tell(kAppTitle, *refusal);
            return;
        }
    } catch (const AppError& e) {
        prompts().tell(caption_, e.text());
        return;
    }
    after();
    prompts().tell(kAppTitle, QStringLiteral("Category deleted."));
}

void CodeNameMasterForm::resetEntry() {
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdUpdate}) b->setEnabled(true);
    clearEntry();
}

bool CodeNameMasterForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCategoryName && event->type() == QEvent::FocusOut) proposeCode();
    return QWidget::eventFilter(watched, event);
}

void CodeNameMasterForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (adding_ &&
            prompts().ask(caption_, QStringLiteral("Cancel operation?")) == Answer::Yes) {
            clearEntry();
            cmdAdd->setText(QStringLiteral("&Add"));
            cmdDelete->setEnabled(true);
            cmdUpdate->setEnabled(true);
            adding_ = false;
        }
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
