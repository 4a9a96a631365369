#include "masters/frmCategories.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/app_error.h"
#include "common/form_style_ui.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/tree_list_ui.h"
#include "masters/item_categories.h"
#include "masters/master_code.h"
#include "shell/app_context.h"
#include "shell/enter_as_tab_ui.h"
#include "shell/parameter_screen.h"

namespace {
constexpr int kTwipsPerPixel = 15;
const QString kCaption = QStringLiteral("Categories");

QTreeWidget* makeTree(QWidget* parent, const char* name, const QStringList& headings) {
    auto* t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setRootIsDecorated(false);
    t->setHeaderLabels(headings);
    t->setSortingEnabled(true);
    t->sortByColumn(-1, Qt::AscendingOrder);
    return t;
}
}  // namespace

frmCategories::frmCategories(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCategories"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    connect(cmdAdd, &QPushButton::clicked, this, &frmCategories::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmCategories::cmdEdit_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmCategories::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCategories::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmCategories::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(Command1, &QPushButton::clicked, this, &frmCategories::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmCategories::Command2_Click);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmCategories::RefreshCategoryList);
    connect(txtGCategory, &QComboBox::activated, this, &frmCategories::RefreshGroupMembers);
    load();
}

void frmCategories::layoutControls() {
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto combo = [this](const char* name, bool editable) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(editable);
        return c;
    };
    auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    lblLevel1 = new QLabel(QStringLiteral("Categories (Level -I)"), this);
    lblLevel2 = new QLabel(QStringLiteral("Group Categories (Level -2)"), this);
    txtCategoryName = edit("txtCategoryName");
    txtCategoryName->installEventFilter(this);
    txtCategoryID = edit("txtCategoryID");
    txtBarcode = combo("txtBarcode", true);
    txtBarcode->addItems(param_lists::AutoBarcodes());
    cmdAdd = button("&Add", "cmdAdd");
    cmdEdit = button("&Edit", "cmdEdit");
    cmdUpdate = button("&Update", "cmdUpdate");
    cmdDelete = button("&Delete", "cmdDelete");
    cmdClose = button("&Close", "cmdClose");
    cmdRefresh = button("&Refresh", "cmdRefresh");
    txtSearch = edit("txtSearch");
    lv1 = makeTree(
        this, "lv1",
        {QStringLiteral("Category ID"), QStringLiteral("Category Name"), QStringLiteral("Bacode")});
    txtGCategory = combo("txtGCategory", true);
    txtCategory = combo("txtCategory", false);
    Command1 = button("&Add", "Command1");
    Command2 = button("&Delete", "Command2");
    LV2 = makeTree(this, "LV2", {QStringLiteral("Category ID"), QStringLiteral("Category Name")});
    LV3 = makeTree(this, "LV3", {QStringLiteral("Group ID"), QStringLiteral("Group Name")});

    auto* level1 = new QVBoxLayout;
    level1->addWidget(lblLevel1);
    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Name:"), txtCategoryName);
    boxes->addRow(QStringLiteral("Code:"), txtCategoryID);
    boxes->addRow(QStringLiteral("Barcode:"), txtBarcode);
    level1->addLayout(boxes);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdUpdate, cmdDelete, cmdClose, cmdRefresh})
        buttons->addWidget(b);
    level1->addLayout(buttons);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Filter"), this));
    filter->addWidget(txtSearch, 1);
    level1->addLayout(filter);
    level1->addWidget(lv1, 1);

    auto* level2 = new QVBoxLayout;
    level2->addWidget(lblLevel2);
    auto* groupBoxes = new QFormLayout;
    groupBoxes->addRow(QStringLiteral("Group Category Name:"), txtGCategory);
    groupBoxes->addRow(QStringLiteral("Select Category:"), txtCategory);
    level2->addLayout(groupBoxes);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(Command1);
    groupButtons->addWidget(Command2);
    level2->addLayout(groupButtons);
    auto* lists = new QHBoxLayout;
    lists->addWidget(LV2);
    lists->addWidget(LV3);
    level2->addLayout(lists, 1);

    auto* h = new QHBoxLayout(this);
    h->addLayout(level1, 1);
    h->addLayout(level2, 1);
}

void frmCategories::load() {
    move(10 / kTwipsPerPixel, 10 / kTwipsPerPixel);
    SetFormStyle(this);
    for (QLabel* title : {lblLevel1, lblLevel2})
        title->setStyleSheet(
            QStringLiteral("font-family: \"Courier New\"; font-size: 18pt; font-weight: bold;"));
    try {
        const Parameters p = LoadParameters(gMainConn, gInstDir);
        defaultScheme_ = p.rowFound ? p.BARGEN : QString();
    } catch (const AppError&) {
        defaultScheme_.clear();
    }
    RefreshCategoryList();
    FillGroupCategoryList();
    FillFreeCategoryList();
    RefreshGroupCounts();
    RefreshGroupMembers();
    txtBarcode->setEditText(defaultScheme_);
}

void frmCategories::RefreshCategoryList() {
    try {
        FillTreeRows(lv1, CategoryList(gCompanyConn, txtSearch->text()));
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
}

void frmCategories::FillGroupCategoryList() {
    const QString typed = txtGCategory->currentText();
    txtGCategory->clear();
    try {
        for (const QStringList& row : GroupCategoryCounts(gCompanyConn))
            txtGCategory->addItem(row.value(1));
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
    txtGCategory->setEditText(typed);
}

void frmCategories::FillFreeCategoryList() {
    txtCategory->clear();
    try {
        txtCategory->addItems(FreeCategories(gCompanyConn));
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
}

void frmCategories::RefreshGroupCounts() {
    try {
        FillTreeRows(LV3, GroupCategoryCounts(gCompanyConn));
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
}

void frmCategories::RefreshGroupMembers() {
    try {
        FillTreeRows(LV2, GroupMemberRows(gCompanyConn, txtGCategory->currentText()));
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
}

void frmCategories::ClearCategoryBoxes() {
    txtCategoryID->clear();
    txtCategoryName->clear();
    txtSearch->clear();
    proposedCode_.clear();
}

void frmCategories::txtCategoryName_LostFocus() {
    txtCategoryName->setText(txtCategoryName->text().toUpper());
    if (!cmdAdd->isEnabled() || txtCategoryName->text().isEmpty()) return;
    try {
        proposedCode_ =
            ProposeMasterCode(gCompanyConn, MasterCode::Category, txtCategoryName->text());
        txtCategoryID->setText(proposedCode_);
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
}

void frmCategories::cmdAdd_Click() {
    if (!adding_) {
        cmdDelete->setEnabled(false);
        cmdUpdate->setEnabled(false);
        cmdEdit->setEnabled(false);
        ClearCategoryBoxes();
        txtCategoryName->setFocus();
        cmdAdd->setText(QStringLiteral("&Save"));
        adding_ = true;
        cmdRefresh_Click();
        return;
    }
    QString code = txtCategoryID->text();
    const bool proposed = !proposedCode_.isEmpty() && code == proposedCode_;
    try {
        if (const auto refusal = AddCategory(gCompanyConn, code, txtCategoryName->text(),
                                             txtBarcode->currentText(), proposed)) {
            prompts().tell(kCaption, *refusal);
            return;
        }
        RefreshCategoryList();
        FillFreeCategoryList();
        prompts().tell(kCaption, QStringLiteral("New category has been added."));
        ClearCategoryBoxes();
        cmdAdd->setText(QStringLiteral("&Add"));
        cmdDelete->setEnabled(true);
        cmdEdit->setEnabled(true);
        adding_ = false;
        cmdRefresh_Click();
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
}

bool frmCategories::loadSelectedCategory() {
    QTreeWidgetItem* item = lv1->currentItem();
    if (lv1->topLevelItemCount() == 0 || !item) return false;
    const auto c = LoadCategory(gCompanyConn, item->text(0));
    if (!c) return false;
    txtCategoryID->setText(c->value(0));
    txtCategoryName->setText(c->value(1));
    oldName_ = c->value(1);
    return true;
}

void frmCategories::cmdEdit_Click() {
    if (lv1->topLevelItemCount() == 0) return;
    try {
        loadSelectedCategory();
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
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

void frmCategories::cmdUpdate_Click() {
    try {
        if (const auto refusal =
                UpdateCategory(gCompanyConn, txtCategoryID->text(), txtCategoryName->text(),
                               txtBarcode->currentText(), oldName_)) {
            prompts().tell(kCaption, *refusal);
            return;
        }
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
        return;
    }
    oldName_.clear();
    cmdAdd->setEnabled(true);
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
    cmdUpdate->setEnabled(false);
    ClearCategoryBoxes();
    RefreshCategoryList();
    FillFreeCategoryList();
    RefreshGroupMembers();
    prompts().tell(kCaption, QStringLiteral("Category updated"));
    cmdRefresh_Click();
}

void frmCategories::cmdDelete_Click() {
    try {
        if (lv1->topLevelItemCount() > 0) loadSelectedCategory();
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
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
        // A category that items or a group category name stays.
        if (const auto refusal = DeleteCategory(gCompanyConn, code)) {
            prompts().tell(kAppTitle, *refusal);
            return;
        }
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
        return;
    }
    oldName_.clear();
    ClearCategoryBoxes();
    RefreshCategoryList();
    FillFreeCategoryList();
    prompts().tell(kAppTitle, QStringLiteral("Category deleted."));
}

void frmCategories::cmdRefresh_Click() {
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdUpdate}) b->setEnabled(true);
    ClearCategoryBoxes();
    txtBarcode->setEditText(defaultScheme_);
}

void frmCategories::Command1_Click() {
    const QString group = txtGCategory->currentText();
    const QString category = txtCategory->currentText();
    try {
        if (const auto refusal = AddMembership(gCompanyConn, group, category)) {
            prompts().tell(kAppTitle, *refusal);
            if (!category.isEmpty()) txtGCategory->setFocus();
            return;
        }
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
        return;
    }
    RefreshGroupCounts();
    RefreshGroupMembers();
    FillGroupCategoryList();
    FillFreeCategoryList();
    txtGCategory->setEditText(group);
}

void frmCategories::Command2_Click() {
    QTreeWidgetItem* member = LV2->currentItem();
    if (LV2->topLevelItemCount() == 0 || !member) return;
    const QString group = txtGCategory->currentText();
    const QString question = QStringLiteral("Group Category: ") + group +
                             QStringLiteral("\nCategory Name: ") + member->text(1) +
                             QStringLiteral("\nAre you sure you want to Delete this category?");
    if (prompts().ask(kAppTitle, question) == Answer::Yes) {
        try {
            DeleteMembership(gCompanyConn, group, member->text(1));
        } catch (const AppError& e) {
            prompts().tell(kCaption, e.text());
        }
    }
    FillFreeCategoryList();
    // A group whose last member went is no longer offered.
    FillGroupCategoryList();
    RefreshGroupCounts();
    RefreshGroupMembers();
}

bool frmCategories::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCategoryName && event->type() == QEvent::FocusOut)
        txtCategoryName_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void frmCategories::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (adding_ &&
            prompts().ask(kCaption, QStringLiteral("Cancel operation?")) == Answer::Yes) {
            ClearCategoryBoxes();
            cmdAdd->setText(QStringLiteral("&Add"));
            cmdDelete->setEnabled(true);
            cmdUpdate->setEnabled(true);
            adding_ = false;
        }
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
