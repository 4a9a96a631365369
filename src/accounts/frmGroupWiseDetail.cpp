/*
 * Lists the accounts of one group as on a day and opens the ledger of an activated row. The caller
 * fills txtVdate first and then calls GroupBalacesheet, which clears the grid, keeps the day in
 * asOn_ and starts the loader. Activating a row leads to openLedger, which takes code and name
 * from the grid, fills the labels of frmLedSchreen and starts its Party_ledger up to asOn_. The
 * export button and the grid's popup menu share one slot.
 */
#include "accounts/frmGroupWiseDetail.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/balance_sheet.h"
#include "accounts/frmLedSchreen.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmGroupWiseDetail::frmGroupWiseDetail(QWidget* parent)
    : ReportScreen(QStringLiteral("frmGroupWiseDetail"), QStringLiteral("Group Heads"), parent) {
    ReportScreenControls parts;
    parts.period = false;
    parts.escCloses = true;
    buildControls(parts);
    layoutControls();
    MSGrid->setGrid(acc::GroupDetailGrid({}));
    SetFormStyle(this);
    openerGuard.emplace(OpenerGuard::buttonMenu());
    connect(cmdExport, &QPushButton::clicked, this, &frmGroupWiseDetail::cmdExport_Click);
    connect(ExportinExcel, &QAction::triggered, this, &frmGroupWiseDetail::cmdExport_Click);
    // The popup stays shut while a load runs. QMenu::popup takes a global position, so the signal
    // has to carry screen coordinates.
    connect(MSGrid, &ReportGridView::popupRequested, this, [this](QPoint at) {
        if (!running()) MenuExport->popup(at);
    });
    connect(MSGrid, &ReportGridView::rowActivated, this, &frmGroupWiseDetail::openLedger);
    // Puts the cursor in the grid once the figures are there, so rows can be reached from the
    // keyboard at once.
    connect(this, &ReportScreen::reportShown, this, [this] { MSGrid->setFocus(Qt::OtherFocusReason); });
}

void frmGroupWiseDetail::layoutControls() {
    // The detail is drawn by the balance sheet; nothing to show again here.
    cmdShow->hide();
    auto* lblGroup = NamedLabel(this, QStringLiteral("Group :"), "lblGroup");
    txtGroup = NamedLabel(this, QString(), "txtGroup");
    txtGroup->setFrameShape(QFrame::Panel);
    txtGroup->setFrameShadow(QFrame::Sunken);
    txtGroup->setMinimumWidth(260);
    auto* lblVdate = NamedLabel(this, QStringLiteral("As On :"), "lblVdate");
    txtVdate = new DateBox(this, "txtVdate", QStringLiteral("As On"), false, this);
    lblVdate->setBuddy(txtVdate);
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");
    addOutputControls({cmdExport});
    MenuExport = new QMenu(this);
    MenuExport->setObjectName(QStringLiteral("MenuExport"));
    ExportinExcel = MenuExport->addAction(QStringLiteral("Export in Excel"));
    ExportinExcel->setObjectName(QStringLiteral("ExportinExcel"));

    auto* top = new QHBoxLayout;
    top->addWidget(lblGroup);
    top->addWidget(txtGroup, 1);
    top->addWidget(lblVdate);
    top->addWidget(txtVdate);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExport);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    v->addLayout(buttons);
    setTabOrder(txtVdate, MSGrid);
    setTabOrder(MSGrid, cmdExport);
    resize(1150, 560);
}

bool frmGroupWiseDetail::GroupBalacesheet(const QString& txtGroupName) {
    if (running()) return false;
    // Another group shown here keeps nothing of the one before.
    MSGrid->setGrid(acc::GroupDetailGrid({}));
    // The grid is already empty here, so a bad date leaves a blank list rather than the figures of
    // the group before.
    const std::optional<QDate> day = txtVdate->date();
    if (!day) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid Date !!"), Icon::Critical);
        return false;
    }
    // Kept apart from txtVdate, whose text can change after the read. If the list was read for
    // 31/03 and the box then says 30/04, openLedger still runs to 31/03.
    asOn_ = *day;
    ReportCriteria c;
    c.name = txtGroupName.trimmed();
    c.upto = *day;
    c.uptoText = txtVdate->text().trimmed();
    return runLoader(acc::LoadGroupDetail, c);
}

void frmGroupWiseDetail::openLedger(int gridRow) {
    // Rows that IsGroupDetailAccountRow turns down do nothing when activated.
    if (running() || !acc::IsGroupDetailAccountRow(grid(), gridRow)) return;
    // Column 1 holds the account's code, which selects the ledger; column 2 holds its name, which
    // is just displayed.
    const QString acno = grid().text(gridRow, 1).trimmed();
    const QString name = grid().text(gridRow, 2).trimmed();
    auto* ledger = qobject_cast<frmLedSchreen*>(FormManager::instance().open(QStringLiteral("frmLedSchreen")));
    // A ledger still being drawn there is left to finish (or be cancelled).
    if (!ledger || ledger->running()) return;
    const QString dayForm = QStringLiteral("dd/MM/yyyy");
    // Party_ledger does not write these four labels, so they must be set anew for each account or
    // they would still describe the one before. The ledger's export takes the name and the period
    // from them too.
    ledger->Label1->setText(acno);
    ledger->txtAccount->setText(name);
    ledger->aFrom->setText(gFinYearFrom.toString(dayForm));
    ledger->aUpto->setText(asOn_.toString(dayForm));
    // To the day the figures here were read for, so its closing is the row's.
    ledger->Party_ledger(gFinYearFrom, asOn_, acno);
}

void frmGroupWiseDetail::cmdExport_Click() {
    if (running()) return;
    GridSheetSpec spec;
    spec.whole = true;
    spec.numberCols = {3, 4, 5};
    try {
        TypedSheetToExcel(this, QStringLiteral("GroupHeads"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmGroupWiseDetail::keyPressEvent(QKeyEvent* event) {
    // Closes whether or not a load is running, and returns so that the base does not handle the
    // same key again.
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    ReportScreen::keyPressEvent(event);
}
