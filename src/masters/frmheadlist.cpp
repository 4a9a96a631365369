#include "masters/frmheadlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shell/user_rights.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "masters/account_forms_ui.h"
#include "masters/account_heads.h"
#include "masters/ledger_groups.h"
#include "printing/report_stream.h"
#include "db/app_context.h"

frmheadlist::frmheadlist(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmheadlist"));
    setWindowTitle(QStringLiteral("Account Head List. . . ."));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    connect(txtFilter, &QLineEdit::textChanged, this, &frmheadlist::LoadHeadList);
    connect(ChkActive, &QCheckBox::clicked, this, &frmheadlist::ChkActive_Click);
    connect(optGroupwise, &QRadioButton::toggled, this, [this](bool on) {
        if (on) txtGroup->show();
    });
    connect(cmdUpdate, &QPushButton::clicked, this, &frmheadlist::cmdUpdate_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmheadlist::cmdExport_Click);
    connect(cmdprint, &QPushButton::clicked, this, &frmheadlist::cmdprint_Click);
    connect(Exit, &QPushButton::clicked, this, &QWidget::close);

    LoadHeadList();
    try {
        txtGroup->addItems(GroupNames(gCompanyConn));
        txtGroup->setCurrentIndex(-1);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmheadlist::layoutControls() {
    F1 = new QGroupBox(this);
    F1->setObjectName(QStringLiteral("F1"));
    auto radio = [this](const char* caption, const char* name) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), F1);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    OpName = radio("Name", "OpName");
    OpGroup = radio("Group", "OpGroup");
    OpName->setChecked(true);
    auto* by = new QButtonGroup(this);
    by->addButton(OpName);
    by->addButton(OpGroup);
    connect(OpGroup, &QRadioButton::toggled, this, &frmheadlist::LoadHeadList);
    txtFilter = new QLineEdit(F1);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    ChkActive = new QCheckBox(QStringLiteral("Check Mark Active"), F1);
    ChkActive->setObjectName(QStringLiteral("ChkActive"));
    optAll = radio("All", "optAll");
    optGroupwise = radio("Group Update", "optGroupwise");
    optAll->setChecked(true);
    auto* scope = new QButtonGroup(this);
    scope->addButton(optAll);
    scope->addButton(optGroupwise);
    txtGroup = new QComboBox(F1);
    txtGroup->setObjectName(QStringLiteral("txtGroup"));
    txtGroup->setEditable(true);
    txtGroup->hide();
    cmdUpdate = NamedButton(F1, "&Update Group", "cmdUpdate");
    cmdUpdate->setEnabled(false);
    cmdExport = NamedButton(F1, "Export", "cmdExport");
    cmdprint = NamedButton(F1, "&Print", "cmdprint");
    Exit = NamedButton(F1, "E&xit", "Exit");

    auto* row1 = new QHBoxLayout;
    row1->addWidget(OpName);
    row1->addWidget(OpGroup);
    row1->addWidget(txtFilter, 1);
    row1->addWidget(ChkActive);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(optAll);
    row2->addWidget(optGroupwise);
    row2->addWidget(txtGroup, 1);
    for (QPushButton* b : {cmdUpdate, cmdExport, cmdprint, Exit}) row2->addWidget(b);
    auto* fl = new QVBoxLayout(F1);
    fl->addLayout(row1);
    fl->addLayout(row2);

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setHeaderLabels(HeadListHeadings());
    const int widths[][2] = {{1, 4000}, {2, 3000}, {3, 4000}, {4, 4000}, {5, 2000}, {6, 4000}};
    for (const auto& w : widths) LV1->setColumnWidth(w[0], w[1] / kTwipsPerPixel);

    auto* v = new QVBoxLayout(this);
    v->addWidget(F1);
    v->addWidget(LV1, 1);
}

void frmheadlist::LoadHeadList() {
    LV1->clear();
    try {
        for (const QStringList& row :
             HeadList(gCompanyConn, OpGroup->isChecked(), txtFilter->text())) {
            auto* item = new QTreeWidgetItem(LV1, row);
            if (ChkActive->isChecked()) item->setCheckState(0, Qt::Unchecked);
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmheadlist::ChkActive_Click() {
    cmdUpdate->setEnabled(ChkActive->isChecked());
    LoadHeadList();
}

void frmheadlist::cmdUpdate_Click() {
    if (!CheckMayOpenForm(kAccountMasterScreen)) return;
    QStringList ticked;
    for (int i = 0; i < LV1->topLevelItemCount(); ++i)
        if (LV1->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked << LV1->topLevelItem(i)->text(0);
    try {
        MoveAccountsToGroup(gCompanyConn, ticked, txtGroup->currentText());
    } catch (const AppError& e) {
        TellError(e.text());
    }
    LoadHeadList();
}

void frmheadlist::cmdExport_Click() {
    try {
        ExportListWithGap(LV1, 9);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmheadlist::cmdprint_Click() {
    try {
        switch (WriteHeadListReport(gCompanyConn, optAll->isChecked(), txtGroup->currentText())) {
            case HeadListPrint::NoRows:
                return;
            case HeadListPrint::NoLedgerType:
                prompts().tell(QStringLiteral("Message"),
                               QStringLiteral("There is no any Ledger Type "));
                return;
            case HeadListPrint::Written:
                ShowReportInViewer();
                return;
        }
    } catch (const AppError& e) {
        if (gReportStream.isOpen()) gReportStream.close();
        TellError(e.text());
    }
}
