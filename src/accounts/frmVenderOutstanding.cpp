#include "accounts/frmVenderOutstanding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/outstanding.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmVenderOutstanding::frmVenderOutstanding(QWidget* parent)
    : ReportScreen(QStringLiteral("frmVenderOutstanding"), QStringLiteral("Vender Outstanding"), parent) {
    ReportScreenControls parts;
    parts.fromCaption = QStringLiteral("From :");
    parts.uptoCaption = QStringLiteral("Upto :");
    parts.from = gFinYearFrom;
    buildControls(parts);
    // Show checks the dates with this screen's own message.
    disconnect(cmdShow, &QPushButton::clicked, this, &ReportScreen::Show);
    connect(cmdShow, &QPushButton::clicked, this, &frmVenderOutstanding::cmdShow_Click);
    layoutControls();
    MSGrid->setGrid(acc::GroupOutstandingGrid({}));
    SetFormStyle(this);
    connect(Command1, &QPushButton::clicked, this, &frmVenderOutstanding::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

void frmVenderOutstanding::layoutControls() {
    lblFilter = NamedLabel(this, QStringLiteral("Filter :"), "lblFilter");
    txtFilter = NamedEdit(this, "txtFilter", this);
    lblFilter->setBuddy(txtFilter);
    Command1 = NamedButton(this, QStringLiteral("&Export"), "Command1");
    Command2 = NamedButton(this, QStringLiteral("&Close"), "Command2");
    addOutputControls({Command1});

    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto, lblFilter})
        top->addWidget(w);
    top->addWidget(txtFilter, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdShow, Command1, Command2}) top->addWidget(w);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    setTabOrder(txtFrom, txtUpto);
    setTabOrder(txtUpto, txtFilter);
    setTabOrder(txtFilter, cmdShow);
    setTabOrder(cmdShow, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, MSGrid);
    resize(1150, 560);
}

void frmVenderOutstanding::cmdShow_Click() {
    if (running()) return;
    for (DateBox* box : {txtFrom, txtUpto})
        if (!box->date()) {
            prompts().tell(kAppTitle, QStringLiteral("Invalid Date !!"), Icon::Critical);
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    GroupBalacesheet3(acc::OutstandingGroupFor(formMode()));
}

bool frmVenderOutstanding::GroupBalacesheet3(const QString& group) {
    if (running()) return false;
    ReportCriteria c = periodCriteria();
    if (!c.from.isValid() || !c.upto.isValid()) return false;
    c.name = group.trimmed();
    c.filter = txtFilter->text();
    return runLoader(acc::LoadGroupOutstanding, c);
}

void frmVenderOutstanding::Command1_Click() {
    if (running()) return;
    GridSheetSpec spec;
    spec.whole = true;
    spec.numberCols = {acc::kOutOpening, acc::kOutDr, acc::kOutCr, acc::kOutClosing};
    try {
        TypedSheetToExcel(this, QStringLiteral("Outstanding"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
