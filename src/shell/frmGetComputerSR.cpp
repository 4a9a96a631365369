#include "shell/frmGetComputerSR.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "shell/company_load.h"
#include "shell/company_forms_ui.h"
#include "shell/computer_series.h"
#include "ui/enter_as_tab_ui.h"
#include "shell/first_window_ui.h"
#include "shell/startup.h"

frmGetComputerSR::frmGetComputerSR(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmGetComputerSR"));
    setWindowTitle(QStringLiteral("Get Computer Series"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);

    connect(Command1, &QPushButton::clicked, this, &frmGetComputerSR::Command1_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmGetComputerSR::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmGetComputerSR::cmdDelete_Click);
    connect(txtSr, &QLineEdit::textChanged, this, &frmGetComputerSR::txtSr_Change);

    typed_ = new EntryWatch(this);
    typed_->watchAll(this);
    SetMainWindowEnabled(false);
    LoadComputerList();
}

void frmGetComputerSR::layoutControls() {
    Label1 = new QLabel(QStringLiteral("Computer"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtComputerName = new QLineEdit(this);
    txtComputerName->setObjectName(QStringLiteral("txtComputerName"));
    txtComputerName->setMaxLength(50);
    Label2 = new QLabel(QStringLiteral("Series"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtSr = new QLineEdit(this);
    txtSr->setObjectName(QStringLiteral("txtSr"));
    txtSr->setMaxLength(50);
    Command1 = new QPushButton(QStringLiteral("Get Computer"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setAllColumnsShowFocus(true);
    LV1->setHeaderLabels({QStringLiteral("Computer"), QStringLiteral("Series")});
    LV1->header()->setStretchLastSection(true);
    LV1->setColumnWidth(0, 220);
    Label1->setBuddy(txtComputerName);
    Label2->setBuddy(txtSr);

    auto* boxes = new QGridLayout;
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(txtComputerName, 0, 1);
    boxes->addWidget(Command1, 0, 2);
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(txtSr, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    auto* v = new QVBoxLayout(this);
    v->addLayout(boxes);
    v->addLayout(buttons);
    v->addWidget(LV1, 1);
    setTabOrder(txtComputerName, txtSr);
    setTabOrder(txtSr, cmdAdd);
    resize(460, 380);
}

void frmGetComputerSR::LoadComputerList() {
    LV1->clear();
    try {
        for (const ComputerSeries& c : LoadComputerSeries(gMainConn))
            LV1->addTopLevelItem(new QTreeWidgetItem(QStringList{c.computer, c.series}));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmGetComputerSR::txtSr_Change() {
    const QString upper = txtSr->text().toUpper();
    if (upper == txtSr->text()) return;
    const int pos = txtSr->cursorPosition();
    txtSr->setText(upper);
    txtSr->setCursorPosition(pos);
}

void frmGetComputerSR::Command1_Click() { txtComputerName->setText(GetMachineNames()); }

void frmGetComputerSR::cmdAdd_Click() {
    try {
        if (const auto refusal =
                SaveComputerSeries(gMainConn, txtComputerName->text(), txtSr->text())) {
            prompts().tell(kAppTitle, refusal->message);
            if (auto* box = findChild<QLineEdit*>(refusal->control)) box->setFocus();
            return;
        }
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    LoadComputerList();
    txtComputerName->clear();
    txtSr->clear();
    typed_->reset();
    txtComputerName->setFocus();
    if (goOnWithStartup()) close();
}

bool frmGetComputerSR::goOnWithStartup() {
    if (!IsStartupWindow(this) || movedOn_) return false;
    FirstWindow next;
    try {
        if (!ComputerIsDefined(GetMachineNames())) return false;
        next = ContinueStartup();
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    movedOn_ = true;
    OpenFirstWindow(next);
    return true;
}

void frmGetComputerSR::cmdDelete_Click() {
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to Delete ?")) == Answer::Yes) {
        QTreeWidgetItem* item = LV1->currentItem();
        if (item && item->isSelected()) {
            try {
                DeleteComputerSeries(gMainConn, item->text(0));
            } catch (const AppError& e) {
                TellError(e.text());
            }
        }
    }
    LoadComputerList();
}

void frmGetComputerSR::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmGetComputerSR::closeEvent(QCloseEvent* event) {
    if (!movedOn_ && !typed_->acceptClose(event)) return;
    QWidget::closeEvent(event);
    if (!IsStartupWindow(this)) {
        SetMainWindowEnabled(true);
        return;
    }
    // Opened by the start-up: the road goes on once this workstation has its
    // series; without one the program cannot go on.
    if (!movedOn_ && !goOnWithStartup()) EndProgram();
}
