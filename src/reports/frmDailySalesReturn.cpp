/*
 * Serves both kinds of return with one screen. side_, fixed at construction, decides the captions,
 * the sheet name and which pair of loaders applies, while the form mode decides between whole
 * documents and their lines. applyMode fits the check box to the mode, loadReport combines side
 * and mode into one of four loaders, and the export reads the grid that results.
 */
#include "reports/frmDailySalesReturn.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/document_register.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "reports/return_registers.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

// The base is constructed before side_ is set, so its arguments must be chosen from the parameter
// side and not from the member.
frmDailySalesReturn::frmDailySalesReturn(Side side, QWidget* parent)
    : ReportScreen(side == Side::Sale ? QStringLiteral("frmDailySalesReturn")
                                      : QStringLiteral("frmDailyPurchaseReturn"),
                   side == Side::Sale ? QStringLiteral("Daily sales Return")
                                      : QStringLiteral("Purchase Return"),
                   parent),
      side_(side) {
    ReportScreenControls parts;
    parts.progressName = QStringLiteral("pb1");
    buildControls(parts);
    layoutControls();
    SetFormStyle(this);
    connect(cmdExport, &QPushButton::clicked, this, &frmDailySalesReturn::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Called once the check box exists. A virtual call made inside the base constructor could not
    // reach this class's override.
    applyMode();
}

void frmDailySalesReturn::layoutControls() {
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame3 = new QFrame(Frame2);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    QLabel* lblFilter = NamedLabel(Frame2, QStringLiteral("Filter:"), "lblFilter");
    txtFilter = NamedEdit(Frame2, "txtFilter");
    txtFilter->setMaxLength(1);
    txtFilter->setFixedWidth(txtFilter->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
    lblFilter->setBuddy(txtFilter);
    chkItemWise = NamedCheck(Frame2, QStringLiteral("Bill Wise with Item Detail"), "chkItemWise");
    cmdExport = NamedButton(Frame3, QStringLiteral("Export"), "cmdExport");
    cmdPrint1 = NamedButton(Frame3, QStringLiteral("&Print"), "cmdPrint1");
    // No print of its own: shown, never pressed.
    cmdPrint1->setEnabled(false);
    cmdClose = NamedButton(Frame3, QStringLiteral("&Close"), "cmdClose");
    // Only cmdExport is registered. cmdPrint1 is kept out so that it stays under this screen's
    // control and remains disabled.
    addOutputControls({cmdExport});

    auto* f3 = new QHBoxLayout(Frame3);
    f3->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdShow, cmdExport, cmdPrint1, cmdClose}) f3->addWidget(w);
    auto* f2 = new QHBoxLayout(Frame2);
    f2->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto, lblFilter, txtFilter,
                                                      chkItemWise})
        f2->addWidget(w);
    f2->addStretch(1);
    f2->addWidget(Frame3);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame2);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    QWidget* previous = nullptr;
    // cmdPrint1 is missing from the chain because a disabled button cannot take the focus.
    for (QWidget* w : std::initializer_list<QWidget*>{txtFrom, txtUpto, txtFilter, chkItemWise, cmdShow,
                                                      cmdExport, cmdClose, MSGrid}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(1000, 560);
}

// Letter case is ignored, so "bill" and "BILL" both count; an empty or different mode means the
// item listing.
bool frmDailySalesReturn::billMode() const {
    return formMode().compare(QStringLiteral("BILL"), Qt::CaseInsensitive) == 0;
}

void frmDailySalesReturn::applyMode() {
    ReportScreen::applyMode();
    // chkItemWise is null until layoutControls has run, so the test lets applyMode be called
    // earlier than that.
    if (chkItemWise) chkItemWise->setVisible(billMode());
}

void frmDailySalesReturn::loadReport() {
    ReportCriteria c = periodCriteria();
    c.filter = txtFilter->text();
    const bool sale = side_ == Side::Sale;
    if (billMode()) {
        // The box is read in bill mode only: a tick left in it has no effect once the mode changes
        // to items and the box is hidden.
        if (chkItemWise->isChecked()) c.options << kReturnItemDetail;
        runLoader(sale ? LoadSaleReturnRegister : LoadPurReturnRegister, c);
    } else {
        runLoader(sale ? LoadSaleReturnItems : LoadPurReturnItems, c);
    }
}

void frmDailySalesReturn::cmdExport_Click() {
    // During a run the grid is not yet the finished report, so the click is ignored.
    if (running()) return;
    try {
        TypedSheetToExcel(this, side_ == Side::Sale ? QStringLiteral("SalesReturn")
                                                    : QStringLiteral("PurchaseReturn"),
                          GridSheet(grid(), RegisterSheetSpec(grid(), true)));
    } catch (const AppError&) {
        // The export is silent on failure, as the button always was.
    }
}
