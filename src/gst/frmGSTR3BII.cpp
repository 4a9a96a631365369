#include "gst/frmGSTR3BII.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/app_context.h"
#include "gst/gstr3b.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmGSTR3BII::frmGSTR3BII(QWidget* parent)
    : ReportScreen(QStringLiteral("frmGSTR3BII"), QStringLiteral("frmGSTR3B (format-2)"), parent) {
    ReportScreenControls parts;
    parts.uptoCaption = QStringLiteral("UpTo");
    if (gFinYearFrom.isValid()) parts.from = gFinYearFrom;
    parts.enterToShow = true;
    parts.escCloses = true;
    parts.progressName = QStringLiteral("pb1");
    buildControls(parts);
    MSGrid->setObjectName(QStringLiteral("MSGRID"));
    pb1 = PB1;
    layoutControls();
    SetFormStyle(this);
    connect(Command2, &QPushButton::clicked, this, &frmGSTR3BII::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
    txtFrom->setFocus();
}

void frmGSTR3BII::layoutControls() {
    // The frame's Show is this screen's "Show".
    Command1 = cmdShow;
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("Show"));
    Command2 = NamedButton(this, QStringLiteral("Export"), "Command2");
    Command3 = NamedButton(this, QStringLiteral("Exit"), "Command3");
    addOutputControls({Command2});

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* period = new QHBoxLayout(Frame2);
    period->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto}) {
        w->setParent(Frame2);
        period->addWidget(w);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(Frame2);
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Command3})
        top->addWidget(w);
    top->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    QWidget* order[] = {txtFrom, txtUpto, Command1, Command2, Command3, MSGrid};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    resize(1100, 620);
}

void frmGSTR3BII::loadReport() {
    const ReportCriteria c = periodCriteria();
    runLoader([](const ReportCriteria& c,
                 ReportRead& read) { return gst::FillGstr3bSummary(read, c.from, c.upto); },
              c);
}

void frmGSTR3BII::Command2_Click() {
    if (running()) return;
    ExportGridToExcel(MSGrid);
}
