/*
 * Fills an upper grid with the profit of each bill or item of a period, and a lower grid with the
 * lines of the bill selected above. The upper grid is loaded through the base screen's runLoader,
 * while the lower one has a reader of its own, so the two loads are started apart. Selecting a row
 * stores its bill number and asks for the lines. Selections made during a read collapse into one
 * flag, and when that read finishes the bill stored last is read.
 */
#include "reports/frmBillWiseProfit.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "reports/grid_sheet.h"
#include "reports/profit_reports.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmBillWiseProfit::frmBillWiseProfit(QWidget* parent)
    : ReportScreen(QStringLiteral("frmBillWiseProfit"), QStringLiteral("Bill Wise Profit"), parent),
      detailReader_(new ReportReader(this)) {
    ReportScreenControls parts;
    parts.fromCaption = QStringLiteral("From ");
    parts.progressName = QStringLiteral("pb1");
    buildControls(parts);
    // Both names point to the one widget buildControls made, so base class and screen work on the
    // same grid.
    MsGrid = MSGrid;
    MsGrid->setObjectName(QStringLiteral("MsGrid"));
    MsGrid2 = new ReportGridView(this, "MsGrid2");
    layoutControls();
    MsGrid->setGrid(ReportGrid(2, 2));
    MsGrid2->setGrid(ReportGrid(2, 2));
    SetFormStyle(this);
    connect(cmdExport, &QPushButton::clicked, this, &frmBillWiseProfit::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Qt gives a view a new selection model whenever it gets another model, and this connection
    // would not follow it.
    connect(MsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmBillWiseProfit::MsGrid_SelChange);
    // The lines just read are shown first, even when a later selection is waiting and will replace
    // them.
    connect(detailReader_, &ReportReader::finished, this, [this](ReportGrid grid) {
        MsGrid2->setGrid(std::move(grid));
        if (detailPending_) loadDetail();
    });
    connect(detailReader_, &ReportReader::failed, this,
            [](const QString& reason) { TellError(reason); });
}

void frmBillWiseProfit::layoutControls() {
    ChkItemWiseTotal = NamedCheck(this, QStringLiteral("Item wise total"), "ChkItemWiseTotal");
    cmdExport = NamedButton(this, QStringLiteral("&Export"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    addOutputControls({cmdExport});
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* box = new QVBoxLayout(Frame1);
    box->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblFrom, txtFrom, lblUpto, txtUpto, ChkItemWiseTotal, cmdShow, cmdExport, cmdClose}) {
        w->setParent(Frame1);
        row->addWidget(w);
    }
    row->addStretch(1);
    box->addLayout(row);
    progressRow->setParent(Frame1);
    box->addWidget(progressRow);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(MsGrid, 3);
    v->addWidget(MsGrid2, 2);
    setTabOrder(txtFrom, txtUpto);
    setTabOrder(txtUpto, ChkItemWiseTotal);
    setTabOrder(ChkItemWiseTotal, cmdShow);
    setTabOrder(cmdShow, cmdExport);
    setTabOrder(cmdExport, cmdClose);
    setTabOrder(cmdClose, MsGrid);
    setTabOrder(MsGrid, MsGrid2);
    resize(1000, 640);
}

void frmBillWiseProfit::loadReport() {
    if (ChkItemWiseTotal->isChecked())
        runLoader(LoadDateWiseDateTotalSalePROFIT, periodCriteria());
    else
        runLoader(LoadBillWiseProfit, periodCriteria());
}

bool frmBillWiseProfit::detailRunning() const { return detailReader_->running() || detailPending_; }

void frmBillWiseProfit::MsGrid_SelChange() {
    const QString bill = grid().text(MsGrid->currentGridRow(), 1).trimmed();
    // A row without a bill number keeps the former selection, and a row change during a load of
    // the upper grid starts nothing.
    if (bill.isEmpty() || running()) return;
    selectedBill_ = bill;
    loadDetail();
}

void frmBillWiseProfit::loadDetail() {
    // One read at a time: a selection made meanwhile is read when it ends.
    if (detailReader_->running()) {
        detailPending_ = true;
        return;
    }
    detailPending_ = false;
    // The copy is captured by value, so a selection made during the read cannot change the bill
    // being read.
    const QString bill = selectedBill_;
    detailReader_->start([bill](const ReportCriteria&,
                                ReportRead& read) { return LoadBillProfitDetail(bill, read); },
                         ReportCriteria{});
}

void frmBillWiseProfit::cmdExport_Click() {
    GridSheetSpec spec;
    spec.whole = true;
    spec.numberCols = {4, 5, 6, 7};
    // The box may have been ticked since the load, so the column count must agree: a ticked box
    // over an 8-column grid still exports columns 4 to 7 as numbers.
    if (ChkItemWiseTotal->isChecked() && grid().colCount() == 10)
        spec.numberCols = {3, 4, 5, 6, 7, 8, 9};
    try {
        TypedSheetToExcel(this, QStringLiteral("BillWiseProfit"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
