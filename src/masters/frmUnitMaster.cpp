#include "masters/frmUnitMaster.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/app_error.h"
#include "common/form_style_ui.h"
#include "common/prompts.h"
#include "common/tree_list_ui.h"
#include "masters/master_code.h"
#include "masters/units.h"
#include "shell/app_context.h"
#include "shell/enter_as_tab_ui.h"

namespace {
constexpr int kTwipsPerPixel = 15;
const QString kCaption = QStringLiteral("Unit Master");
}  // namespace

frmUnitMaster::frmUnitMaster(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmUnitMaster"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    connect(cmdAdd, &QPushButton::clicked, this, &frmUnitMaster::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmUnitMaster::cmdEdit_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmUnitMaster::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmUnitMaster::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmUnitMaster::cmdRefresh_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& filter) {
        try {
            FillTreeRows(lv1, FilterUnits(gCompanyConn, filter));
        } catch (const AppError& e) {
            prompts().tell(kCaption, e.text());
        }
    });
    move(10 / kTwipsPerPixel, 10 / kTwipsPerPixel);
    resize(7425 / kTwipsPerPixel, 8900 / kTwipsPerPixel);
    refillAll();
}

void frmUnitMaster::layoutControls() {
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    Label4 = new QLabel(QStringLiteral("Unit Master"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    txtCategoryName = edit("txtCategoryName");
    txtCategoryName->installEventFilter(this);
    txtCategoryID = edit("txtCategoryID");
    txtSearch = edit("txtSearch");
    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Name:"), txtCategoryName);
    boxes->addRow(QStringLiteral("Code:"), txtCategoryID);

    cmdAdd = button("&Add", "cmdAdd");
    cmdUpdate = button("&Update", "cmdUpdate");
    cmdEdit = button("&Edit", "cmdEdit");
    cmdDelete = button("&Delete", "cmdDelete");
    cmdRefresh = button("&Refresh", "cmdRefresh");
    cmdClose = button("&Close", "cmdClose");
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
    lv1->sortByColumn(-1, Qt::AscendingOrder);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Label4);
    v->addLayout(boxes);
    v->addLayout(buttons);
    v->addLayout(filter);
    v->addWidget(lv1, 1);
}

void frmUnitMaster::refillAll() {
    try {
        FillTreeRows(lv1, AllUnits(gCompanyConn));
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
}

void frmUnitMaster::ClearUnitBoxes() {
    txtCategoryName->clear();
    txtCategoryID->clear();
    txtSearch->clear();
    proposedCode_.clear();
}

void frmUnitMaster::txtCategoryName_LostFocus() {
    txtCategoryName->setText(txtCategoryName->text().toUpper());
    if (!cmdAdd->isEnabled() || txtCategoryName->text().isEmpty()) return;
    try {
        proposedCode_ = ProposeMasterCode(gCompanyConn, MasterCode::Unit, txtCategoryName->text());
        txtCategoryID->setText(proposedCode_);
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
}

void frmUnitMaster::cmdAdd_Click() {
    if (!adding_) {
        cmdDelete->setEnabled(false);
        cmdUpdate->setEnabled(false);
        cmdEdit->setEnabled(false);
        ClearUnitBoxes();
        txtCategoryName->setFocus();
        cmdAdd->setText(QStringLiteral("&Save"));
        adding_ = true;
        return;
    }
    QString code = txtCategoryID->text();
    const bool proposed = !proposedCode_.isEmpty() && code == proposedCode_;
    try {
        if (const auto refusal = AddUnit(gCompanyConn, code, txtCategoryName->text(), proposed)) {
            prompts().tell(kCaption, *refusal);
            return;
        }
        refillAll();
        prompts().tell(kCaption, QStringLiteral("New category has been added."));
        ClearUnitBoxes();
        cmdAdd->setText(QStringLiteral("&Add"));
        cmdDelete->setEnabled(true);
        cmdEdit->setEnabled(true);
        cmdRefresh_Click();
        adding_ = false;
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
    }
}

bool frmUnitMaster::loadSelectedUnit() {
    QTreeWidgetItem* item = lv1->currentItem();
    if (lv1->topLevelItemCount() == 0 || !item) return false;
    const auto unit = LoadUnit(gCompanyConn, item->text(0));
    if (!unit) return false;
    txtCategoryID->setText(unit->value(0));
    txtCategoryName->setText(unit->value(1));
    oldName_ = unit->value(1);
    return true;
}

void frmUnitMaster::cmdEdit_Click() {
    try {
        if (lv1->topLevelItemCount() == 0) return;
        loadSelectedUnit();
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

void frmUnitMaster::cmdUpdate_Click() {
    try {
        if (const auto refusal = UpdateUnit(gCompanyConn, txtCategoryID->text(),
                                            txtCategoryName->text(), oldName_)) {
            prompts().tell(kCaption, *refusal);
            return;
        }
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
        return;
    }
    // The items are renamed once; a later update without Edit renames none.
    oldName_.clear();
    cmdAdd->setEnabled(true);
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
    ClearUnitBoxes();
    cmdRefresh_Click();
    refillAll();
    prompts().tell(kCaption, QStringLiteral("Category updated"));
}

void frmUnitMaster::cmdDelete_Click() {
    try {
        if (lv1->topLevelItemCount() > 0) loadSelectedUnit();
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
        // A unit items still carry stays.
        if (const auto refusal = DeleteUnit(gCompanyConn, code)) {
            prompts().tell(kAppTitle, *refusal);
            return;
        }
    } catch (const AppError& e) {
        prompts().tell(kCaption, e.text());
        return;
    }
    ClearUnitBoxes();
    refillAll();
    cmdRefresh_Click();
    prompts().tell(kAppTitle, QStringLiteral("Category deleted."));
}

void frmUnitMaster::cmdRefresh_Click() {
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdDelete, cmdUpdate}) b->setEnabled(true);
    ClearUnitBoxes();
}

bool frmUnitMaster::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCategoryName && event->type() == QEvent::FocusOut)
        txtCategoryName_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void frmUnitMaster::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (adding_ &&
            prompts().ask(kCaption, QStringLiteral("Cancel operation?")) == Answer::Yes) {
            ClearUnitBoxes();
            cmdAdd->setText(QStringLiteral("&Add"));
            cmdDelete->setEnabled(true);
            cmdUpdate->setEnabled(true);
            adding_ = false;
        }
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
