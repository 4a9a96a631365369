/*
 * Runs a balance sheet screen on top of ReportScreen: it collects a day and two stock values,
 * hands them to a loader and opens a second form for a chosen row. The constructor builds the
 * controls, lays them out, then styles and connects them, since the later steps use pointers set
 * by the earlier ones. Show, row activation and export do nothing while running() is true, so a
 * load in progress is left alone. An AppError from the group lookup or the export is caught in the
 * slot and told to the user.
 */
#include "accounts/frmBalanceSheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/balance_sheet.h"
#include "accounts/frmGroupWiseDetail.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmBalanceSheet::frmBalanceSheet(QWidget* parent)
    : ReportScreen(QStringLiteral("frmBalanceSheet"), QStringLiteral("Balance Sheet"), parent) {
    ReportScreenControls parts;
    parts.period = false;
    parts.escCloses = true;
    // layoutControls() places cmdShow, progressRow and MSGrid without creating them, so they have
    // to exist before it runs.
    buildControls(parts);
    layoutControls();
    SetFormStyle(this);
    openerGuard.emplace(OpenerGuard::buttonMenu());
    // The day is checked here with the sheet's own message, not the frame's.
    disconnect(cmdShow, &QPushButton::clicked, this, &ReportScreen::Show);
    connect(cmdShow, &QPushButton::clicked, this, &frmBalanceSheet::cmdShow_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmBalanceSheet::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(MSGrid, &ReportGridView::rowActivated, this, &frmBalanceSheet::openGroupDetail);
    txtUpto->setFocus();
}

void frmBalanceSheet::layoutControls() {
    lblUpto = NamedLabel(this, QStringLiteral("As Date. :"), "lblUpto");
    txtUpto = new DateBox(this, "txtUpto", QStringLiteral("As Date. :"), false, this);
    txtUpto->setDate(Today());
    lblUpto->setBuddy(txtUpto);
    auto* lblOpening = NamedLabel(this, QStringLiteral("Opening Stock:"), "lblOpeningStock");
    txtOpeningStock = new NumberBox(this, "txtOpeningStock");
    lblOpening->setBuddy(txtOpeningStock);
    auto* lblClosing = NamedLabel(this, QStringLiteral("Closing Stock:"), "lblClosingStock");
    txtClosingStock = new NumberBox(this, "txtClosingStock");
    lblClosing->setBuddy(txtClosingStock);
    // The sample text stands for ten digits, the point and two decimals.
    for (NumberBox* b : {txtOpeningStock, txtClosingStock}) ReserveTextRoom(b, QStringLiteral("0000000000.00"));
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    addOutputControls({cmdExport});

    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblUpto, txtUpto, lblOpening, txtOpeningStock,
                                                      lblClosing, txtClosingStock})
        top->addWidget(w);
    top->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdShow, cmdPrint, cmdExport, cmdClose}) buttons->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    v->addLayout(buttons);
    QWidget* order[] = {txtUpto, txtOpeningStock, txtClosingStock, cmdShow, MSGrid,
                        cmdPrint, cmdExport, cmdClose};
    // setTabOrder() links two widgets at a time, so the chain is built from front to back: eight
    // entries give seven links, the first from txtUpto to txtOpeningStock.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    resize(1000, 600);
}

bool frmBalanceSheet::cmdShow_Click() {
    if (running()) return false;
    const std::optional<QDate> upto = txtUpto->date();
    if (!upto) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid Date !!"), Icon::Critical);
        return false;
    }
    // The first box that fails ends the check, so the closing stock is not looked at until the
    // opening stock passes.
    if (!txtOpeningStock->check() || !txtClosingStock->check()) return false;
    ReportCriteria c;
    // The criteria carry the day twice, as a parsed date and as the trimmed text of the box.
    c.upto = *upto;
    c.uptoText = txtUpto->text().trimmed();
    return runLoader(acc::BalanceSheetLoader(txtOpeningStock->number(), txtClosingStock->number()), c);
}

// The row is identified by the name in it, not by its position. A name that IsLedgerGroup() does
// not confirm ends the method quietly, so activating such a row opens nothing.
void frmBalanceSheet::openGroupDetail(int gridRow) {
    if (running()) return;
    const QString name = acc::SheetRowName(grid(), gridRow).trimmed();
    try {
        if (!acc::IsLedgerGroup(gCompanyConn, name)) return;
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // qobject_cast gives null both when no form came back and when it is of another class. A
    // detail form that is still loading is also left as it is, so its boxes do not change under a
    // running report.
    auto* detail =
        qobject_cast<frmGroupWiseDetail*>(FormManager::instance().open(QStringLiteral("frmGroupWiseDetail")));
    if (!detail || detail->running()) return;
    // Both boxes are filled before GroupBalacesheet() starts, so the detail form already shows the
    // group and the day when its load begins.
    detail->txtGroup->setText(name);
    detail->txtVdate->setText(txtUpto->text());
    detail->GroupBalacesheet(name);
}

void frmBalanceSheet::cmdExport_Click() {
    if (running()) return;
    GridSheetSpec spec;
    spec.whole = true;
    spec.numberCols = {2, 4};
    try {
        TypedSheetToExcel(this, QStringLiteral("BalanceSheet"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmBalanceSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        // Accepting the event keeps Escape from travelling on to a parent, and the return keeps
        // the base class from handling it a second time.
        event->accept();
        return;
    }
    ReportScreen::keyPressEvent(event);
}
