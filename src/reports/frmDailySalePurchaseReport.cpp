/*
 * Turns the option buttons into one DailyView, which picks both the loader that Show runs and the
 * template that Print uses. The constructor has the base build its controls, lays them out, sets
 * the default options and only then connects the signals. loadReport gathers the period and the
 * series text and hands one loader to runLoader; print and export work on whatever the grid then
 * holds. reportFile_ keeps the template's name and is refreshed when an option changes, after a
 * report is shown and again just before printing.
 */
#include "reports/frmDailySalePurchaseReport.h"

#include <QAction>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "printing/report_template.h"
#include "reports/document_register.h"
#include "reports/grid_sheet.h"
#include "reports/grid_template_print_ui.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

namespace {

// The new button belongs to no group yet: the caller must add it to a QButtonGroup. The name is
// converted to a QString, so the pointer need not outlive the call.
QRadioButton* dailyOption(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QFrame* dailyFrame(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

}  // namespace

frmDailySalePurchaseReport::frmDailySalePurchaseReport(QWidget* parent)
    : ReportScreen(QStringLiteral("frmDailySalePurchaseReport"),
                   QStringLiteral("Daily Sale Purchase Report"), parent) {
    ReportScreenControls parts;
    parts.popup = true;
    buildControls(parts);
    // Needs buildControls to have run, since it places cmdShow, the date boxes, progressRow and
    // the grid, and renames mnuExport.
    layoutControls();
    SetFormStyle(this);
    // Checked before the signals are connected, so these two calls do not reach the handlers
    // below; the direct SetDailyReportFile call sets the first template instead.
    OpSale->setChecked(true);
    OpBillwise->setChecked(true);
    SetDailyReportFile();
    for (QRadioButton* b : {OpSale, OpPurchase, OpBoth})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // A change of option emits toggled twice, once for the button going off and once for
            // the one coming on; only the second is acted on.
            if (!on) return;
            // Frame3 carries the listing options and the series box, so both disappear unless Sale
            // is chosen. The checked listing option is kept while hidden and applies again when
            // Sale returns.
            Frame3->setVisible(OpSale->isChecked());
            SetDailyReportFile();
        });
    for (QRadioButton* b : {OpBillwise, opbillSeries, opuserwise})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) SetDailyReportFile();
        });
    connect(cmdPrint1, &QPushButton::clicked, this, &frmDailySalePurchaseReport::cmdPrint1_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmDailySalePurchaseReport::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(this, &ReportScreen::reportShown, this, &frmDailySalePurchaseReport::SetDailyReportFile);
}

void frmDailySalePurchaseReport::layoutControls() {
    Frame2 = dailyFrame(this, "Frame2");
    Frame1 = dailyFrame(Frame2, "Frame1");
    Frame3 = dailyFrame(Frame2, "Frame3");
    OpSale = dailyOption(Frame2, QStringLiteral("Sale"), "OpSale");
    OpPurchase = dailyOption(Frame2, QStringLiteral("Purchase"), "OpPurchase");
    OpBoth = dailyOption(Frame2, QStringLiteral("Both"), "OpBoth");
    // Two groups keep the choices independent: picking Users wise leaves Sale checked.
    auto* which = new QButtonGroup(this);
    for (QRadioButton* b : {OpSale, OpPurchase, OpBoth}) which->addButton(b);
    OpBillwise = dailyOption(Frame3, QStringLiteral("Bills wise"), "OpBillwise");
    opbillSeries = dailyOption(Frame3, QStringLiteral("Bill Series"), "opbillSeries");
    opuserwise = dailyOption(Frame3, QStringLiteral("Users wise"), "opuserwise");
    auto* how = new QButtonGroup(this);
    for (QRadioButton* b : {OpBillwise, opbillSeries, opuserwise}) how->addButton(b);
    txtSr = NamedEdit(Frame2, "txtSr");
    txtSr->setMaxLength(1);
    // Wide enough for two of the widest letters plus 12 pixels, although the box takes a single
    // character.
    txtSr->setFixedWidth(txtSr->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
    txtSr->setToolTip(QStringLiteral("Bill series"));
    cmdShow->setObjectName(QStringLiteral("CMDSHOW1"));
    cmdExport = NamedButton(Frame1, QStringLiteral("Export"), "cmdExport");
    cmdPrint1 = NamedButton(Frame1, QStringLiteral("&Print"), "cmdPrint1");
    cmdClose = NamedButton(Frame1, QStringLiteral("&Close"), "cmdClose");
    mnuExport->setObjectName(QStringLiteral("cmdExport1"));
    addOutputControls({cmdExport, cmdPrint1});

    auto* f3 = new QHBoxLayout(Frame3);
    f3->setContentsMargins(0, 0, 0, 0);
    // Adding txtSr to this layout moves it from Frame2 to Frame3, which is why it hides together
    // with the listing options. The list type is spelled out because the pointers have different
    // classes.
    for (QWidget* w : std::initializer_list<QWidget*>{OpBillwise, opbillSeries, opuserwise, txtSr}) f3->addWidget(w);
    auto* f1 = new QHBoxLayout(Frame1);
    f1->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdShow, cmdExport, cmdPrint1, cmdClose}) f1->addWidget(w);
    auto* f2 = new QHBoxLayout(Frame2);
    f2->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{OpSale, OpPurchase,
                       OpBoth, Frame3,
                       lblFrom, txtFrom,
                       lblUpto, txtUpto})
        f2->addWidget(w);
    f2->addStretch(1);
    f2->addWidget(Frame1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame2);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    QWidget* previous = nullptr;
    // setTabOrder works on pairs, so each widget is chained to the one before it. Only the first
    // button of each option group is listed, as the arrow keys move within a group.
    for (QWidget* w : std::initializer_list<QWidget*>{OpSale, OpBillwise,
                       txtSr, txtFrom,
                       txtUpto, cmdShow,
                       cmdExport, cmdPrint1,
                       cmdClose, MSGrid}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(1100, 560);
}

// Purchase and Both are tested first because a listing option stays checked even while Frame3 is
// hidden: with Users wise checked and then Purchase chosen, the result is Purchase, not SaleUsers.
// Bills wise is the fallback when no other test matches.
DailyView frmDailySalePurchaseReport::chosenView() const {
    if (OpPurchase->isChecked()) return DailyView::Purchase;
    if (OpBoth->isChecked()) return DailyView::Both;
    if (opbillSeries->isChecked()) return DailyView::SaleSeries;
    if (opuserwise->isChecked()) return DailyView::SaleUsers;
    return DailyView::SaleBills;
}

void frmDailySalePurchaseReport::SetDailyReportFile() {
    reportFile_ = DailyReportFile(chosenView());
    cmdPrint1->setToolTip(reportFile_);
}

void frmDailySalePurchaseReport::loadReport() {
    ReportCriteria c = periodCriteria();
    c.filter = txtSr->text();
    switch (chosenView()) {
    case DailyView::SaleBills: runLoader(LoadDailySaleBills, c); break;
    case DailyView::SaleSeries: {
        // The main database's computers, read once on this thread.
        QList<ComputerSeries> computers;
        try {
            // Without a valid main connection the list stays empty and the loader still runs; a
            // failed read is reported and no loader is started.
            if (gMainConn.valid()) computers = LoadComputerSeries(gMainConn);
        } catch (const AppError& e) {
            TellError(e.text());
            return;
        }
        // The lambda fits the three-argument loader to the two arguments runLoader passes. It
        // holds its own copy of the list, because the local one ends with this case block.
        runLoader(
            [computers](const ReportCriteria& cr, ReportRead& read) {
                return LoadDailySaleSeries(cr, read, computers);
            },
            c);
        break;
    }
    case DailyView::SaleUsers: runLoader(LoadDailySaleUsers, c); break;
    case DailyView::Purchase: runLoader(LoadDailyPurchaseBills, c); break;
    case DailyView::Both: runLoader(LoadDailySalePurchase, c); break;
    }
}

void frmDailySalePurchaseReport::cmdPrint1_Click() {
    if (running()) return;
    SetDailyReportFile();
    try {
        // Called only for its exception, which tells that the template cannot be used; the
        // returned path is dropped. The message then names the full path where the file is
        // expected, and the grid is not sent to print.
        TemplatePath(reportFile_);
    } catch (const AppError&) {
        prompts().tell(kAppTitle, QStringLiteral("Please Check your File : ") +
                                      QDir(TemplatesFolder()).filePath(reportFile_));
        return;
    }
    // Columns 1 to 10 are staged; the grid on screen keeps its columns.
    PrintGridTemplate(grid(), DailySaleStageSpec(txtFrom->text().trimmed(), txtUpto->text().trimmed()),
                      reportFile_, QStringLiteral("Sale Invoice"));
}

void frmDailySalePurchaseReport::printReport() { cmdPrint1_Click(); }

// Passes true to RegisterSheetSpec where exportReport passes false, so the two exports can choose
// different columns for a sheet of the same name.
void frmDailySalePurchaseReport::cmdExport_Click() {
    if (running()) return;
    try {
        TypedSheetToExcel(this, QStringLiteral("DailySalePurchase"),
                          GridSheet(grid(), RegisterSheetSpec(grid(), true)));
    } catch (const AppError&) {
        // The button's export is silent on failure.
    }
}

void frmDailySalePurchaseReport::exportReport() {
    try {
        // Columns 1 to 7 that the view has.
        TypedSheetToExcel(this, QStringLiteral("DailySalePurchase"),
                          GridSheet(grid(), RegisterSheetSpec(grid(), false)));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmDailySalePurchaseReport::contextMenuEvent(QContextMenuEvent* event) {
    if (!running()) Popup->popup(event->globalPos());
    // Accepted even when no menu opened during a run, so the event does not travel on to the
    // parent widget.
    event->accept();
}
