#include "masters/code_name_master_ui.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "ui/entry_watch_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/master_entry_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"

CodeNameMasterForm::CodeNameMasterForm(QWidget* parent, const QString& caption, MasterCode kind,
                                       RecordLoader load)
    : QWidget(parent, Qt::Window), caption_(caption), kind_(kind), load_(load) {}

void CodeNameMasterForm::setUpEntry(const QList<QWidget*>& otherEntryBoxes) {
    otherEntry_ = otherEntryBoxes;
    // These forms ask their own shorter question, under their caption.
    watch_ = new EntryWatch(this, QStringLiteral("Cancel operation?"), caption_);
    watch_->watch(QList<QWidget*>{txtCategoryName, txtCategoryID} + otherEntry_);
    ShowCharacters(txtCategoryName, kNameBoxChars);
    FitHeadings(lv1);
    openEntry(false, false);
}

void CodeNameMasterForm::openEntry(bool adding, bool editing) {
    adding_ = adding;
    editing_ = editing;
    // The name can be typed before Add, which keeps it.
    OpenEntryBoxes({txtCategoryName}, true);
    OpenEntryBoxes(otherEntry_, adding || editing);
    OpenEntryBoxes({txtCategoryID}, adding);
}

void CodeNameMasterForm::clearEntry() {
    txtCategoryID->clear();
    txtCategoryName->clear();
    txtSearch->clear();
    proposedCode_.clear();
    loadedId_ = 0;
    if (watch_) watch_->reset();
}

void CodeNameMasterForm::proposeCode() {
    txtCategoryName->setText(txtCategoryName->text().toUpper());
    if (!adding_ || !cmdAdd->isEnabled() || txtCategoryName->text().isEmpty()) return;
    try {
        proposedCode_ = ProposeMasterCode(gCompanyConn, kind_, txtCategoryName->text());
        ShowProposal(txtCategoryID, proposedCode_);
    } catch (const AppError& e) {
        prompts().tell(caption_, e.text());
    }
}

void CodeNameMasterForm::beginAdd() {
    const QString typed = txtCategoryName->text().trimmed();
    cmdDelete->setEnabled(false);
    cmdUpdate->setEnabled(false);
    cmdEdit->setEnabled(false);
    clearEntry();
    openEntry(true, false);
    cmdAdd->setText(QStringLiteral("&Save"));
    if (!typed.isEmpty()) {
        txtCategoryName->setText(typed);
        proposeCode();
        watch_->touch();  // typed by the user, though written back by the form
    }
    txtCategoryName->setFocus();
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
        openEntry(false, false);
        return true;
    } catch (const AppError& e) {
        prompts().tell(caption_, e.text());
        return false;
    }
}

bool CodeNameMasterForm::loadSelected() {
    if (lv1->topLevelItemCount() == 0 || !lv1->currentItem()) return false;
    const qint64 id = CurrentRowId(lv1);
    const auto record = load_(gCompanyConn, id);
    if (!record) return false;
    txtCategoryID->setText(record->value(0));
    txtCategoryName->setText(record->value(1));
    oldName_ = record->value(1);
    loadedId_ = id;
    watch_->reset();
    return true;
}

void CodeNameMasterForm::editSelected() {
    if (lv1->topLevelItemCount() == 0) return;
    try {
        if (!loadSelected()) return;
    } catch (const AppError& e) {
        prompts().tell(caption_, e.text());
        return;
    }
    proposedCode_.clear();
    cmdAdd->setText(QStringLiteral("&Add"));
    openEntry(false, true);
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
    loadedId_ = 0;
    openEntry(false, false);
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
    if (code.isEmpty() || loadedId_ == 0) {
        prompts().tell(kAppTitle, QStringLiteral("No Category to delete."));
        return;
    }
    const QString question = QStringLiteral("Category ID: ") + code +
                             QStringLiteral("\nCategory Name: ") + txtCategoryName->text() +
                             QStringLiteral("\nAre you sure you want to Delete this category?");
    if (prompts().ask(kAppTitle, question) != Answer::Yes) return;
    try {
        // Exactly the row shown goes; one still in use stays and the refusal names its users.
        if (const auto refusal = remove(gCompanyConn, loadedId_)) {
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
    oldName_.clear();
    // An add in progress stays open (Add keeps its caption); an edit ends.
    openEntry(adding_, false);
}

void CodeNameMasterForm::cancelEntry() {
    clearEntry();
    oldName_.clear();
    cmdAdd->setText(QStringLiteral("&Add"));
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdUpdate}) b->setEnabled(true);
    openEntry(false, false);
}

bool CodeNameMasterForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCategoryName && event->type() == QEvent::FocusOut) proposeCode();
    return QWidget::eventFilter(watched, event);
}

void CodeNameMasterForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Something typed: asked, and Yes gives the entry up; nothing typed: the form closes.
        if (!watch_->dirty())
            close();
        else if (watch_->mayDiscard())
            cancelEntry();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void CodeNameMasterForm::closeEvent(QCloseEvent* event) {
    if (!watch_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}
