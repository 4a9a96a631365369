/*
 * Maintains item categories on the left and, on the right, group categories that gather several of
 * them. The base class CodeNameMasterForm steers adding, loading and deleting a category, while
 * this form hands it the database calls and the lists to refresh afterwards. Memberships on the
 * right are written directly, by the group name in the combo box. Each change is followed by
 * refreshing the lists it affects, because lists and combo boxes hold copies of the query results.
 * The default barcode scheme is read once at load and put back whenever the entry is reset.
 */
#include "masters/frmCategories.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "ui/tree_list_ui.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/item_categories.h"
#include "masters/master_code.h"
#include "masters/master_entry_ui.h"
#include "shell/parameter_screen.h"

namespace {
const QString kCaption = QStringLiteral("Categories");

// Makes the three lists alike: flat, sortable by heading, and with column -1 as sort column, so
// rows keep the order of the query until a heading is clicked.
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

frmCategories::frmCategories(QWidget* parent)
    : CodeNameMasterForm(parent, kCaption, MasterCode::Category, &LoadCategory) {
    setObjectName(QStringLiteral("frmCategories"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    // Creates the widgets that the connections and load() depend on, so it has to precede both.
    layoutControls();
    connect(cmdAdd, &QPushButton::clicked, this, &frmCategories::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmCategories::cmdEdit_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmCategories::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCategories::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmCategories::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(Command1, &QPushButton::clicked, this, &frmCategories::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmCategories::Command2_Click);
    // Filters the list anew at each change of the text, with no button to press.
    connect(txtSearch, &QLineEdit::textChanged, this, &frmCategories::RefreshCategoryList);
    // The activated signal is sent for a user's choice, not when code refills the box or sets its
    // text. Code that changes the group or its members must therefore call RefreshGroupMembers
    // itself.
    connect(txtGCategory, &QComboBox::activated, this, &frmCategories::RefreshGroupMembers);
    load();
}

void frmCategories::layoutControls() {
    lblLevel1 = new QLabel(QStringLiteral("Categories (Level -I)"), this);
    lblLevel2 = new QLabel(QStringLiteral("Group Categories (Level -2)"), this);
    txtCategoryName = NamedEdit(this, "txtCategoryName", this);
    txtCategoryID = NamedEdit(this, "txtCategoryID");
    txtBarcode = NamedCombo(this, "txtBarcode", true);
    txtBarcode->addItems(param_lists::AutoBarcodes());
    cmdAdd = NamedButton(this, "&Add", "cmdAdd");
    cmdEdit = NamedButton(this, "&Edit", "cmdEdit");
    cmdUpdate = NamedButton(this, "&Update", "cmdUpdate");
    cmdDelete = NamedButton(this, "&Delete", "cmdDelete");
    cmdClose = NamedButton(this, "&Close", "cmdClose");
    cmdRefresh = NamedButton(this, "&Refresh", "cmdRefresh");
    txtSearch = NamedEdit(this, "txtSearch");
    lv1 = makeTree(
        this, "lv1",
        {QStringLiteral("Category ID"), QStringLiteral("Category Name"), QStringLiteral("Bacode")});
    // The group box can be typed in, so a new group is named here, whereas the category beside it
    // can just be picked from the list offered.
    txtGCategory = NamedCombo(this, "txtGCategory", true);
    txtCategory = NamedCombo(this, "txtCategory", false);
    Command1 = NamedButton(this, "&Add", "Command1");
    Command2 = NamedButton(this, "&Delete", "Command2");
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

    // Fixes the Tab order whatever order the widgets are created in: down the left half first,
    // then the right. The loop links neighbours, so 17 widgets need 16 calls, and the i + 1 bound
    // keeps it inside the list. A new widget has to be added here as well.
    const QList<QWidget*> order{
        txtCategoryName, txtCategoryID, txtBarcode, cmdAdd,    cmdEdit, cmdUpdate,
        cmdDelete,       cmdClose,      cmdRefresh, txtSearch, lv1,     txtGCategory,
        txtCategory,     Command1,      Command2,   LV2,       LV3};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void frmCategories::load() {
    move(10 / kTwipsPerPixel, 10 / kTwipsPerPixel);
    SetFormStyle(this);
    setUpEntry({txtBarcode});
    FitHeadings(LV2);
    FitHeadings(LV3);
    LimitToColumn(txtGCategory->lineEdit(), {{"GCategory", "MGName"}});
    for (QLabel* title : {lblLevel1, lblLevel2})
        title->setStyleSheet(FormFontRule(18, kFixedFontFamilies) +
                             QStringLiteral(" font-weight: bold;"));
    // The default scheme comes from the main database, while the categories are in the company's.
    // With no parameter row or a failed read it is empty, and the form opens without a message.
    try {
        const Parameters p = LoadParameters(gMainConn, gInstDir);
        defaultScheme_ = p.rowFound ? p.BARGEN : QString();
    } catch (const AppError&) {
        defaultScheme_.clear();
    }
    RefreshCategoryList();
    // Has to precede RefreshGroupMembers, which reads the group name from the combo box filled
    // here.
    FillGroupCategoryList();
    FillFreeCategoryList();
    RefreshGroupCounts();
    RefreshGroupMembers();
    txtBarcode->setEditText(defaultScheme_);
}

void frmCategories::RefreshCategoryList() {
    try {
        // The query runs before the list is touched, so if it fails the old rows stay in view.
        // RefreshGroupCounts and RefreshGroupMembers work the same way.
        FillListRows(lv1, CategoryRows(gCompanyConn, txtSearch->text()));
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
}

void frmCategories::FillGroupCategoryList() {
    // Clearing drops the typed text, and the first item added would become the current one.
    // Putting the text back prevents both: on opening, the box stays empty instead of showing the
    // first group.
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

// Has to run after any change to categories or memberships, since either can alter which
// categories are free. This box is cleared first, so a failed query leaves nothing to pick.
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
        // Uses the same query as the group combo box, so the two should be refreshed together
        // whenever memberships change.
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

void frmCategories::ClearCategoryBoxes() { clearEntry(); }

// One button does two steps: the first press opens a new entry and returns, the next one saves it.
// isAdding() tells them apart.
void frmCategories::cmdAdd_Click() {
    if (!isAdding()) {
        beginAdd();
        // The refresh step, but the name typed before Add stays.
        for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdUpdate}) b->setEnabled(true);
        txtBarcode->setEditText(defaultScheme_);
        return;
    }
    // The base class runs the save and calls back twice: once to insert, and once to refresh the
    // lists that show categories. The code is passed by reference, so a code settled during the
    // insert can go back to the base class, and proposed goes on to AddCategory with it.
    const bool saved = saveAdd(
        [this](QString& code, bool proposed) {
            return AddCategory(gCompanyConn, code, txtCategoryName->text(),
                               txtBarcode->currentText(), proposed);
        },
        [this] {
            RefreshCategoryList();
            FillFreeCategoryList();
        });
    // After a failed save the entry is not reset, so the user can correct it and press Add again.
    if (saved) cmdRefresh_Click();
}

void frmCategories::cmdEdit_Click() { editSelected(); }

// Sends the loaded id and name along with what the boxes hold now, so both code and name can
// change in one update. It must therefore follow an Edit. A refusal or an error returns early,
// with the boxes and the edit still open.
void frmCategories::cmdUpdate_Click() {
    try {
        if (const auto refusal =
                UpdateCategory(gCompanyConn, loadedId_, txtCategoryID->text(),
                               txtCategoryName->text(), txtBarcode->currentText(), oldName_)) {
            prompts().tell(kCaption, *refusal);
            return;
        }
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
        return;
    }
    endUpdate();
    cmdUpdate->setEnabled(false);
    ClearCategoryBoxes();
    RefreshCategoryList();
    FillFreeCategoryList();
    // The changed category may belong to the group on the right, where its new name has to appear.
    RefreshGroupMembers();
    prompts().tell(kCaption, QStringLiteral("Category updated"));
    cmdRefresh_Click();
}

void frmCategories::cmdDelete_Click() {
    // A category that items or a group category name stays.
    deleteSelected(&DeleteCategory, [this] {
        oldName_.clear();
        ClearCategoryBoxes();
        RefreshCategoryList();
        FillFreeCategoryList();
    });
}

void frmCategories::cmdRefresh_Click() {
    resetEntry();
    // Follows the reset so that the reset cannot wipe the scheme again.
    txtBarcode->setEditText(defaultScheme_);
}

// There is no separate step to create a group: a new name typed in the box is passed on with its
// first category. Both texts are copied first because the refills below clear the combo boxes.
void frmCategories::Command1_Click() {
    const QString group = txtGCategory->currentText();
    const QString category = txtCategory->currentText();
    try {
        if (const auto refusal = AddMembership(gCompanyConn, group, category)) {
            prompts().tell(kAppTitle, *refusal);
            // With a category chosen, the cursor goes to the group name for correction; with none
            // chosen, the focus is not moved.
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

// Removes the membership by group name and category name, not by id, and the category itself
// stays. The refreshes below also run after a No.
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
    // The group name stays in the box. If "A" loses its one member, it leaves the choices and the
    // group list but is still typed, ready for another category. The member pointer must not be
    // used once LV2 is refilled here.
    RefreshGroupCounts();
    RefreshGroupMembers();
}
