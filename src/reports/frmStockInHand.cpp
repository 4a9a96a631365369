/*
 * Lists stock in hand, either the current stock filtered by the search text or the stock as on a
 * chosen date, and prints or exports the grid. Typing leads to LoadStockInHand, which starts a
 * listing or, if one is running, cancels it and leaves searchPending_ for the reader's end signals
 * to pick up. Filter takes the dated listing when Check1 is ticked; otherwise it recomputes the
 * stock first and lists only if that succeeds. listingDay_ remembers the day of the last listing
 * started, so a print carries that day.
 */
#include "reports/frmStockInHand.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "posting/stock_recompute.h"
#include "printing/report_stream.h"
#include "reports/grid_template_print_ui.h"
#include "reports/report_grid_view_ui.h"
#include "reports/stock_in_hand.h"
#include "reports/stock_reupdate_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmStockInHand::frmStockInHand(QWidget* parent)
    : ReportScreen(QStringLiteral("frmStockInHand"), QStringLiteral("Stock In Hand"), parent) {
    ReportScreenControls parts;
    // No period row is wanted; layoutControls makes its own txtUpto for the single date.
    parts.period = false;
    buildControls(parts);
    // A second name for the same grid, not another one; its object name changes with it.
    msgrid = MSGrid;
    msgrid->setObjectName(QStringLiteral("msgrid"));
    layoutControls();
    MSGrid->setGrid(EmptyStockInHand());
    SetFormStyle(this);
    connect(cmdFilter, &QPushButton::clicked, this, &frmStockInHand::cmdFilter_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmStockInHand::cmdUpdate_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmStockInHand::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmStockInHand::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reUpdateCancel_ = true; });
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        // Each tick starts again from today's date. Neither ticking nor unticking lists anything;
        // the dated listing waits for Filter.
        if (on) txtUpto->setDate(Today());
        txtUpto->setVisible(on);
    });
    connect(txtSearch, &QLineEdit::textChanged, this, &frmStockInHand::LoadStockInHand);
    // A keystroke while a listing runs stops it; the newest text is listed next.
    auto again = [this] {
        if (!searchPending_) return;
        searchPending_ = false;
        listCurrent();
    };
    // Queued, so the new listing starts only after the other handlers of the ended run have
    // returned. finished and failed are joined as well, because a run may end by itself before the
    // cancel takes hold.
    connect(reader(), &ReportReader::cancelled, this, again, Qt::QueuedConnection);
    connect(reader(), &ReportReader::finished, this, again, Qt::QueuedConnection);
    connect(reader(), &ReportReader::failed, this, again, Qt::QueuedConnection);
    // The hidden Show button comes first in the tab chain: the cursor starts
    // in the search box, not nowhere.
    txtSearch->setFocus();
}

void frmStockInHand::layoutControls() {
    cmdShow->hide();
    txtSearch = NamedEdit(this, "txtSearch");
    Check1 = NamedCheck(this, QStringLiteral("As on Date"), "Check1");
    txtUpto = new DateBox(this, "txtUpto", QStringLiteral("As on Date"));
    txtUpto->hide();
    cmdFilter = NamedButton(this, QStringLiteral("&Filter"), "cmdFilter");
    cmdUpdate = NamedButton(this, QStringLiteral("Re-Update"), "cmdUpdate");
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    chkRPT = NamedCheck(this, QStringLiteral("RPT"), "chkRPT");
    cmdExport = NamedButton(this, QStringLiteral("Exp&ort"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    addOutputControls({cmdFilter, cmdUpdate, cmdPrint, cmdExport});
    layoutRowAboveGrid(
        {txtSearch, Check1, txtUpto, cmdFilter, cmdUpdate, cmdPrint, chkRPT, cmdExport, cmdClose},
        QSize(1000, 560));
}

void frmStockInHand::LoadStockInHand() {
    if (reUpdating_) return;
    if (running()) {
        // Only a flag is kept, not the text. If "a" is being listed and "ab" and "abc" follow, the
        // flag is set twice, but one listing runs next and reads "abc" from the box.
        searchPending_ = true;
        Cancel();
        return;
    }
    listCurrent();
}

void frmStockInHand::listCurrent() {
    ReportCriteria c;
    c.filter = txtSearch->text();
    // Typing goes on while the list runs: the cursor stays in the box.
    const bool typing = txtSearch->hasFocus();
    // The :: picks the free loader, not the slot of the same name. The day is noted only if the
    // run started, so a refused start leaves the earlier day standing.
    if (runLoader(::LoadStockInHand, c)) listingDay_ = Today();
    if (typing) txtSearch->setFocus();
}

void frmStockInHand::cmdFilter_Click() {
    if (running() || reUpdating_) return;
    if (Check1->isChecked()) {
        // The date is dereferenced just below, so an unfilled box has to stop here.
        if (!txtUpto->checkFilled()) return;
        ReportCriteria c;
        c.upto = *txtUpto->date();
        c.uptoText = txtUpto->text().trimmed();
        if (runLoader(LoadStockInHandAsOn, c)) listingDay_ = c.upto;
        // The dated listing returns before the recompute, which serves only the current stock.
        return;
    }
    if (!reUpdate()) return;
    listCurrent();
}

void frmStockInHand::cmdUpdate_Click() {
    if (running() || reUpdating_) return;
    prompts().tell(kAppTitle,
                   QStringLiteral("This Process will take few minutes….\nPlease Wait……….."),
                   Icon::Information);
    const QPalette normal = cmdUpdate->palette();
    QPalette busy = normal;
    busy.setColor(QPalette::Button, QColor(128, 0, 128));
    cmdUpdate->setPalette(busy);
    cmdUpdate->setAutoFillBackground(true);
    reUpdate();
    cmdUpdate->setPalette(normal);
    cmdUpdate->setAutoFillBackground(false);
}

bool frmStockInHand::reUpdate() {
    reUpdating_ = true;
    // A cancel left from an earlier run would stop this one at once.
    reUpdateCancel_ = false;
    const bool done = ReUpdateStockWithProgress(
        PB1, progressRow, {cmdFilter, cmdUpdate, cmdPrint, cmdExport}, &reUpdateCancel_);
    reUpdating_ = false;
    return done;
}

void frmStockInHand::cmdPrint_Click() {
    if (running()) return;
    // The day belongs to the grid, not to the printing: a listing as on 31 March printed on 5
    // April is still headed 31 March. Before the first listing the day is invalid and today stands
    // in.
    const QDate day = listingDay_.isValid() ? listingDay_ : Today();
    if (chkRPT->isChecked()) {
        PrintGridTemplate(grid(), StockInHandStageSpec(day), QStringLiteral("StockInHand.rpt"),
                          QStringLiteral("Sale Invoice"));
        return;
    }
    try {
        WriteGridReport(grid(), StockInHandTextLayout(day));
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmStockInHand::cmdExport_Click() { ExportGridToExcel(MSGrid); }

void frmStockInHand::closeEvent(QCloseEvent* event) {
    // The screen stays until a running Re-Update has rolled back: its
    // progress still reports here.
    if (reUpdating_) {
        reUpdateCancel_ = true;
        // Refusing the close keeps the progress bar and the cancel flag alive for the recompute;
        // the user closes again once it has stopped.
        event->ignore();
        return;
    }
    ReportScreen::closeEvent(event);
}
