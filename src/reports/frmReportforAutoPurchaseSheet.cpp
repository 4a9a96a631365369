/*
 * Shows sale bills in an upper grid and purchases in a lower one, filled in two ways. Show runs
 * one loader that produces both grids: the upper is its result, the lower travels in the shared
 * lower_ and is put up when reportShown arrives. Choosing a sale row then starts purReader_, a
 * second reader that replaces only the lower grid with that bill's comparison. purReader_ handles
 * one bill at a time, so a choice made meanwhile waits in pendingBill_ and is started when the
 * current read ends, however it ends.
 */
#include "reports/frmReportforAutoPurchaseSheet.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "reports/document_register.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "reports/sale_purchase_details.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

namespace {

QRadioButton* detailsOption(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

frmReportforAutoPurchaseSheet::frmReportforAutoPurchaseSheet(QWidget* parent)
    : ReportScreen(QStringLiteral("frmReportforAutoPurchaseSheet"),
                   QStringLiteral("Sale & Purchase Details"), parent),
      purReader_(new ReportReader(this)) {
    buildControls(ReportScreenControls{});
    layoutControls();
    SetFormStyle(this);
    // Bill wise is the starting choice, so the first Show gives mode 3: a sale register above a
    // purchase register.
    Option3->setChecked(true);
    connect(cmdExport, &QPushButton::clicked, this, &frmReportforAutoPurchaseSheet::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    connect(this, &ReportScreen::reportShown, this, [this] {
        // lower_ is null when no run has left a grid to show, and its optional is empty if the
        // loader did not fill it; both are tested before the move. The reset lets each loaded grid
        // be shown once.
        if (lower_ && *lower_) MSGridPur->setGrid(std::move(**lower_));
        lower_.reset();
    });
    // The cursor's first place in a grid just shown is no choice: only a
    // move from a cell, or a click, chooses a bill.
    connect(MSGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                if (previous.isValid()) saleGridMoved();
            });
    connect(MSGrid, &QAbstractItemView::clicked, this, &frmReportforAutoPurchaseSheet::saleGridMoved);
    connect(purReader_, &ReportReader::finished, this, [this](ReportGrid grid) {
        MSGridPur->setGrid(std::move(grid));
    });
    connect(purReader_, &ReportReader::failed, this, [](const QString& reason) { TellError(reason); });
    // The bill chosen while one was read is read next.
    const auto next = [this] {
        if (!pendingBill_) return;
        const QString bill = *pendingBill_;
        pendingBill_.reset();
        LoadDateWiseItemSaleandPurchase(bill);
    };
    // Slots run in the order they were connected, so the finished grid is set, or the error told,
    // before the next read starts. cancelled is joined too because switching bills works by
    // cancelling the current read.
    connect(purReader_, &ReportReader::finished, this, next);
    connect(purReader_, &ReportReader::failed, this, next);
    connect(purReader_, &ReportReader::cancelled, this, next);
}

frmReportforAutoPurchaseSheet::~frmReportforAutoPurchaseSheet() {
    // The comparison's reader stops before the screen's parts go.
    purReader_->disconnect(this);
    delete purReader_;
    purReader_ = nullptr;
}

void frmReportforAutoPurchaseSheet::closeEvent(QCloseEvent* event) {
    // The waiting bill is dropped before the cancel; otherwise the cancelled signal would start a
    // new read on a screen that is closing. The wait then lets the current read end before the
    // base class closes.
    pendingBill_.reset();
    purReader_->cancel();
    purReader_->wait();
    ReportScreen::closeEvent(event);
}

void frmReportforAutoPurchaseSheet::layoutControls() {
    // The doubled && shows as one & in the caption; a single one would mark a shortcut key.
    Option1 = detailsOption(this, QStringLiteral("Item wise Sale && Purchase"), "Option1");
    Option2 = detailsOption(this, QStringLiteral("Group Sale && Purchase (Item wise)"), "Option2");
    Option3 = detailsOption(this, QStringLiteral("Bill wise"), "Option3");
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {Option1, Option2, Option3}) group->addButton(b);
    cmdExport = NamedButton(this, QStringLiteral("&Export"), "cmdExport");
    Command1 = NamedButton(this, QStringLiteral("&Close"), "Command1");
    addOutputControls({cmdExport});
    QLabel* lblSale = NamedLabel(this, QStringLiteral("Sale Invoice Details"), "lblSale");
    QLabel* lblPur = NamedLabel(this, QStringLiteral("Purchase Invoice Details"), "lblPur");
    QLabel* lblFilterS = NamedLabel(this, QStringLiteral("Filter"), "lblFilterS");
    QLabel* lblFilterP = NamedLabel(this, QStringLiteral("Filter"), "lblFilterP");
    txtFilterS = NamedEdit(this, "txtFilterS");
    txtFilterP = NamedEdit(this, "txtFilterP");
    lblFilterS->setBuddy(txtFilterS);
    lblFilterP->setBuddy(txtFilterP);
    MSGridPur = new ReportGridView(this, "MSGridPur");

    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto, Option1, Option2,
                                                      Option3, cmdShow, cmdExport, Command1})
        top->addWidget(w);
    top->addStretch(1);
    auto* saleRow = new QHBoxLayout;
    saleRow->addWidget(lblSale);
    saleRow->addStretch(1);
    saleRow->addWidget(lblFilterS);
    saleRow->addWidget(txtFilterS);
    auto* purRow = new QHBoxLayout;
    purRow->addWidget(lblPur);
    purRow->addStretch(1);
    purRow->addWidget(lblFilterP);
    purRow->addWidget(txtFilterP);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addLayout(saleRow);
    v->addWidget(MSGrid, 1);
    v->addLayout(purRow);
    v->addWidget(MSGridPur, 1);
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{txtFrom, txtUpto, Option3, cmdShow, cmdExport, Command1,
                                                      txtFilterS, MSGrid, txtFilterP, MSGridPur}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(1200, 640);
}

void frmReportforAutoPurchaseSheet::loadReport() {
    ReportCriteria c = periodCriteria();
    // The boxes and options are read here and the loader gets copies, so it never touches a widget
    // and later typing cannot alter a run already started.
    c.filter = txtFilterS->text();
    const QString purFilter = txtFilterP->text();
    const int mode = Option1->isChecked() ? 1 : Option2->isChecked() ? 2 : 3;
    // Both grids come from one run; the lower one is shown with the upper.
    auto lower = std::make_shared<std::optional<ReportGrid>>();
    const bool started = runLoader(
        [lower, purFilter, mode](const ReportCriteria& cr, ReportRead& read) {
            // The lower grid is filled before the upper one is returned, so it is ready by the
            // time reportShown is handled. In this mode both loaders get the same criteria, with
            // the sale filter in them.
            if (mode == 1) {
                *lower = LoadDateWiseItemPurchase(cr, read);
                return LoadDateWiseItemSale(cr, read);
            }
            ReportGrid sale = LoadSaleInvoiceRegister(cr, read);
            if (mode == 2) {
                *lower = ReportGrid();  // emptied, ready for a bill's items
            } else {
                // The purchase register needs its own filter, so it gets a copy of the criteria;
                // cr is const and still carries the sale filter.
                ReportCriteria p = cr;
                p.filter = purFilter;
                *lower = LoadPurchaseInvoiceRegister(p, read);
            }
            return sale;
        },
        c);
    // Kept only when the run really started, so a refused start does not replace the lower grid of
    // a run still going on.
    if (started) lower_ = lower;
}

void frmReportforAutoPurchaseSheet::saleGridMoved() {
    // A grid being shown moves its cursor too: only the user's choice counts.
    if (running() || Option1->isChecked()) return;
    const int row = MSGrid->currentGridRow();
    // Bills start at row 1, and column 2 holds the bill number: with the cursor in row 5, the text
    // at (5, 2) is passed on. Row 0 or a negative row is no bill.
    if (row <= 0) return;
    LoadDateWiseItemSaleandPurchase(grid().text(row, 2));
}

void frmReportforAutoPurchaseSheet::LoadDateWiseItemSaleandPurchase(const QString& billNo) {
    if (purReader_->running()) {
        // A click also moves the cursor: the same bill is read once.
        if (!pendingBill_ && billNo == readingBill_) return;
        // The newest choice overwrites an older one. While bill A is read, moving to B and then C
        // leaves C pending; when A's read is cancelled C is read and B is skipped. Going back to A
        // while B waits makes A pending, since A's read has already been cancelled.
        pendingBill_ = billNo;
        purReader_->cancel();
        return;
    }
    ReportCriteria c = periodCriteria();
    c.name = billNo;
    // Remembered so that the click following a cursor move to the same bill is recognised above.
    readingBill_ = billNo;
    // The leading :: picks the free loader function; without it the name would mean this method.
    purReader_->start(::LoadDateWiseItemSaleandPurchase, c);
}

// The pending bill counts as well, because the reader can be idle for a moment between a cancel
// and the start of the next read.
bool frmReportforAutoPurchaseSheet::comparing() const { return purReader_->running() || pendingBill_; }

void frmReportforAutoPurchaseSheet::cmdExport_Click() {
    if (running()) return;
    try {
        // Two separate exports, sale first; if the first throws, the purchase export is not tried.
        TypedSheetToExcel(this, QStringLiteral("SaleDetails"),
                          GridSheet(grid(), RegisterSheetSpec(grid(), true)));
        TypedSheetToExcel(this, QStringLiteral("PurchaseDetails"),
                          GridSheet(MSGridPur->grid(), RegisterSheetSpec(MSGridPur->grid(), true)));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
