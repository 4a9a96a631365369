/*
 * Lets the user add, change, delete and filter units of measure through a name box, a code box and
 * a list. The button handlers are thin: entry state such as the loaded row and its old name comes
 * from CodeNameMasterForm, while AddUnit, UpdateUnit and DeleteUnit do the work on gCompanyConn. A
 * refused change returns a message to show, and a database failure arrives as AppError. After a
 * successful change the entry is reset and the list is read again.
 */
#include "masters/frmUnitMaster.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/master_entry_ui.h"
#include "masters/units.h"

namespace {
const QString kUnitCaption = QStringLiteral("Unit Master");
}  // namespace

frmUnitMaster::frmUnitMaster(QWidget* parent)
    : CodeNameMasterForm(parent, kUnitCaption, MasterCode::Unit, &LoadUnit) {
    setObjectName(QStringLiteral("frmUnitMaster"));
    setWindowTitle(kUnitCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    // Must come before the connects and refillAll, since the buttons, the filter box and the list
    // are null until it has run.
    layoutControls();
    SetFormStyle(this);
    setUpEntry({});
    connect(cmdAdd, &QPushButton::clicked, this, &frmUnitMaster::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmUnitMaster::cmdEdit_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmUnitMaster::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmUnitMaster::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmUnitMaster::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Queries afresh on each change of the filter text. The error is caught inside the lambda
    // because an exception must not travel out of a slot into Qt's event loop.
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& filter) {
        try {
            FillListRows(lv1, FilteredUnitRows(gCompanyConn, filter));
        } catch (const AppError& e) {
            prompts().tell(kUnitCaption, e.text());
        }
    });
    move(10 / kTwipsPerPixel, 10 / kTwipsPerPixel);
    resize(7425 / kTwipsPerPixel, 8900 / kTwipsPerPixel);
    refillAll();
}

void frmUnitMaster::layoutControls() {
    Label4 = new QLabel(QStringLiteral("Unit Master"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    txtCategoryName = NamedEdit(this, "txtCategoryName", this);
    txtCategoryID = NamedEdit(this, "txtCategoryID");
    txtSearch = NamedEdit(this, "txtSearch");
    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Name:"), txtCategoryName);
    boxes->addRow(QStringLiteral("Code:"), txtCategoryID);

    cmdAdd = NamedButton(this, "&Add", "cmdAdd");
    cmdUpdate = NamedButton(this, "&Update", "cmdUpdate");
    cmdEdit = NamedButton(this, "&Edit", "cmdEdit");
    cmdDelete = NamedButton(this, "&Delete", "cmdDelete");
    cmdRefresh = NamedButton(this, "&Refresh", "cmdRefresh");
    cmdClose = NamedButton(this, "&Close", "cmdClose");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, cmdUpdate, cmdEdit, cmdDelete, cmdRefresh, cmdClose})
        buttons->addWidget(b);

    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Filter"), this));
    filter->addWidget(txtSearch, 1);

    lv1 = new QTreeWidget(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setRootIsDecorated(false);
    lv1->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name")});
    lv1->setSortingEnabled(true);
    // Column -1 means no sort column, so rows keep the order they were filled in until the user
    // clicks a heading.
    lv1->sortByColumn(-1, Qt::AscendingOrder);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Label4);
    v->addLayout(boxes);
    v->addLayout(buttons);
    v->addLayout(filter);
    v->addWidget(lv1, 1);

    // The Part's order: name, then code, then the buttons, the filter and the list.
    const QList<QWidget*> order{txtCategoryName, txtCategoryID, cmdAdd,   cmdUpdate, cmdEdit,
                                cmdDelete,       cmdRefresh,    cmdClose, txtSearch, lv1};
    // Links neighbours pairwise: ten widgets give nine setTabOrder calls, the last being txtSearch
    // to lv1.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void frmUnitMaster::refillAll() {
    try {
        FillListRows(lv1, UnitRows(gCompanyConn));
    } catch (const AppError& e) {
        prompts().tell(kUnitCaption, e.text());
    }
}

void frmUnitMaster::ClearUnitBoxes() { clearEntry(); }

void frmUnitMaster::cmdAdd_Click() {
    // One button serves two steps: the first press opens a new entry and returns, and a press
    // while adding goes on to save it.
    if (!isAdding()) {
        beginAdd();
        return;
    }
    const bool saved = saveAdd(
        [this](QString& code, bool proposed) {
            return AddUnit(gCompanyConn, code, txtCategoryName->text(), proposed);
        },
        [this] { refillAll(); });
    // A save that fails skips the reset, so what was typed is not discarded from here.
    if (saved) cmdRefresh_Click();
}

void frmUnitMaster::cmdEdit_Click() { editSelected(); }

void frmUnitMaster::cmdUpdate_Click() {
    try {
        // A filled result is the reason for refusing. Both failure paths return before endUpdate,
        // so the edit stays open with its loaded row and the user can correct it.
        if (const auto refusal = UpdateUnit(gCompanyConn, loadedId_, txtCategoryID->text(),
                                            txtCategoryName->text(), oldName_)) {
            prompts().tell(kUnitCaption, *refusal);
            return;
        }
    } catch (const AppError& e) {
        prompts().tell(kUnitCaption, e.text());
        return;
    }
    endUpdate();
    ClearUnitBoxes();
    cmdRefresh_Click();
    refillAll();
    prompts().tell(kUnitCaption, QStringLiteral("Category updated"));
}

// Hands DeleteUnit and the follow-up steps to the base form, which also picks the row; the lambda
// clears the boxes, reloads the list and resets the entry.
void frmUnitMaster::cmdDelete_Click() {
    // A unit items still carry stays.
    deleteSelected(&DeleteUnit, [this] {
        ClearUnitBoxes();
        refillAll();
        cmdRefresh_Click();
    });
}

// Makes no call to refillAll itself, which is why handlers that change rows call both.
void frmUnitMaster::cmdRefresh_Click() { resetEntry(); }
