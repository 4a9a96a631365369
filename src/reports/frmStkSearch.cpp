/*
 * Searches items or batches as the user types and can recompute the stored stock on request. Text
 * and option changes all lead to LoadSearch, which builds a spec from the options, gives it to the
 * one shared model only if it differs, and then sets the text as the filter. Filter recomputes and
 * then searches; Re-Update only recomputes. While reUpdating_ is set, searching, a second
 * recompute and closing are held back, and cancel_ is the flag through which the Cancel button,
 * Escape or a close request asks the recompute to stop.
 */
#include "reports/frmStkSearch.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/item_list_model.h"
#include "posting/stock_recompute.h"
#include "reports/stock_reupdate_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

namespace {

const QString kStkSearchCaption = QStringLiteral("Stock Searching");

}  // namespace

frmStkSearch::frmStkSearch(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmStkSearch"));
    setWindowTitle(kStkSearchCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmStkSearch::LoadSearch);
    // clicked is used rather than toggled: changing a pair toggles both of its buttons, which
    // would run the search twice.
    connect(OpItem, &QRadioButton::clicked, this, &frmStkSearch::LoadSearch);
    connect(OpBatch, &QRadioButton::clicked, this, &frmStkSearch::LoadSearch);
    // A new match or rate basis shows at once, as a new text would.
    for (QRadioButton* o : {OpbyCode, OpByName, OpPurRate, OpAvgRate})
        connect(o, &QRadioButton::clicked, this, &frmStkSearch::LoadSearch);
    connect(cmdFilter, &QPushButton::clicked, this, &frmStkSearch::cmdFilter_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmStkSearch::cmdUpdate_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmStkSearch::ExportSearchToExcel);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Only raises the flag; the recompute holds its address and stops by itself, so reUpdating_
    // stays true until it has returned.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cancel_ = true; });
}

void frmStkSearch::layoutControls() {
    txtSearch = NamedEdit(this, "txtSearch");
    // Radio buttons exclude each other within one parent, so each pair gets its own box. Put
    // straight on the screen, all six would allow only one choice between them.
    auto* Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    OpItem = NamedRadio(Frame2, QStringLiteral("Item"), "OpItem");
    OpBatch = NamedRadio(Frame2, QStringLiteral("Batch"), "OpBatch");
    auto* Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    OpbyCode = NamedRadio(Frame1, QStringLiteral("By Code"), "OpbyCode");
    OpByName = NamedRadio(Frame1, QStringLiteral("By Name"), "OpByName");
    auto* Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    OpPurRate = NamedRadio(Frame3, QStringLiteral("Pur Rate"), "OpPurRate");
    OpAvgRate = NamedRadio(Frame3, QStringLiteral("Avg. Rate"), "OpAvgRate");
    OpItem->setChecked(true);
    OpByName->setChecked(true);
    OpPurRate->setChecked(true);
    for (auto [box, a, b] :
         {std::tuple{Frame2, OpItem, OpBatch}, std::tuple{Frame1, OpbyCode, OpByName},
          std::tuple{Frame3, OpPurRate, OpAvgRate}}) {
        auto* l = new QHBoxLayout(box);
        l->setContentsMargins(4, 2, 4, 2);
        l->addWidget(a);
        l->addWidget(b);
    }
    cmdFilter = NamedButton(this, QStringLiteral("&Filter"), "cmdFilter");
    cmdUpdate = NamedButton(this, QStringLiteral("Re-Update"), "cmdUpdate");
    cmdExport = NamedButton(this, QStringLiteral("Exp&ort"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    cmdCancel = NamedButton(this, QStringLiteral("Cancel"), "cmdCancel");
    cmdCancel->hide();
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    // A range of 0 to 1 at value 0 draws an empty bar; a range of 0 to 0 would show the moving
    // busy bar.
    PB1->setRange(0, 1);
    PB1->setValue(0);

    // The model starts with the item spec, so the first search has something to compare with, but
    // it is not yet given to the view.
    model_ = new ItemListModel(gCompanyConn, ItemSearchSpec(SearchMatch::ByName), this);
    Lv1 = new QTableView(this);
    Lv1->setObjectName(QStringLiteral("Lv1"));
    Lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    Lv1->verticalHeader()->hide();
    // Turning sorting on sorts at once by the header's indicator; -1 means no column, which leaves
    // the list in its own order.
    Lv1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Lv1->setSortingEnabled(true);

    auto* top = new QHBoxLayout;
    top->addWidget(txtSearch, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{Frame2, Frame1, Frame3, cmdFilter, cmdUpdate,
                                                      cmdExport, cmdClose})
        top->addWidget(w);
    auto* progress = new QHBoxLayout;
    progress->addWidget(PB1, 1);
    progress->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(progress);
    v->addWidget(Lv1, 1);
    QWidget* previous = nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{txtSearch, OpItem, OpBatch, OpbyCode,
                                                      OpByName, OpPurRate, OpAvgRate, cmdFilter,
                                                      cmdUpdate, cmdExport, cmdClose, Lv1}) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(1200, 560);
}

ItemListSpec frmStkSearch::chosenSpec() const {
    const SearchMatch match = OpbyCode->isChecked() ? SearchMatch::ByCode : SearchMatch::ByName;
    // The rate choice matters only for batches; an item search ignores it.
    if (OpBatch->isChecked())
        return BatchSearchSpec(match,
                               OpPurRate->isChecked() ? SearchRate::Purchase : SearchRate::Average);
    return ItemSearchSpec(match);
}

void frmStkSearch::LoadSearch() {
    // The recompute lets events through, so a keystroke can arrive here while it runs. That text
    // is not searched at once; Filter lists it when its recompute succeeds.
    if (reUpdating_) return;
    // The list stays empty until the first search: a view reads its model's
    // first page as soon as it shows.
    if (!Lv1->model()) Lv1->setModel(model_);
    if (OpBatch->isChecked())
        LoadBatchSearch();
    else
        LoadItemSearch();
    FitReportWindow(this);
}

void frmStkSearch::LoadItemSearch() {
    try {
        // A new set of columns or matches starts in the list's own order.
        const ItemListSpec spec = chosenSpec();
        // The table tells items from batches and the first filter field tells code from name;
        // filterFields must therefore not be empty. If both are unchanged, only the text is new,
        // and the spec and the user's chosen sort order stay.
        if (spec.table != model_->spec().table ||
            spec.filterFields.first().field != model_->spec().filterFields.first().field) {
            Lv1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
            model_->setSpec(spec);
        }
        model_->setFilter(txtSearch->text().trimmed());
        // Puts the plain caption back, since a batch search leaves its stock values in the title.
        setWindowTitle(kStkSearchCaption);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmStkSearch::LoadBatchSearch() {
    try {
        const ItemListSpec spec = chosenSpec();
        // The rate basis changes neither table nor filter field, so the column at index 13 is
        // compared as well. value() gives a default column when the list is shorter, so coming
        // from a spec with fewer columns is no index error.
        const bool sameColumns =
            spec.table == model_->spec().table &&
            spec.filterFields.first().field == model_->spec().filterFields.first().field &&
            spec.columns.value(13).field == model_->spec().columns.value(13).field;
        if (!sameColumns) {
            Lv1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
            model_->setSpec(spec);
            const QList<int> widths = BatchSearchWidths();
            // Widths are set after the spec, when its columns exist, and only with a new spec, so
            // widths the user has dragged survive further typing. They are given in twips and
            // divided down to pixels.
            for (int c = 0; c < widths.size(); ++c)
                Lv1->setColumnWidth(c, widths[c] / kTwipsPerPixel);
        }
        model_->setFilter(txtSearch->text().trimmed());
        // Computed after the filter is set, so the total in the title belongs to the current
        // search.
        setWindowTitle(StockValuesCaption(BatchStockValueTotal(*model_)));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

bool frmStkSearch::RefreshBatchStock() {
    reUpdating_ = true;
    // Cleared before each run: a cancelled run leaves it true, and the next one would otherwise
    // stop at once.
    cancel_ = false;
    const bool done =
        ReUpdateStockWithProgress(PB1, cmdCancel, {cmdFilter, cmdUpdate, cmdExport}, &cancel_);
    reUpdating_ = false;
    return done;
}

void frmStkSearch::cmdFilter_Click() {
    if (reUpdating_) return;
    // After a cancelled or failed recompute the list is left as it was.
    if (!RefreshBatchStock()) return;
    LoadSearch();
}

void frmStkSearch::cmdUpdate_Click() {
    if (reUpdating_) return;
    prompts().tell(kAppTitle,
                   QStringLiteral("This Process will take few minutes….\nPlease Wait……….."),
                   Icon::Information);
    // The whole palette is kept so the button can be put back exactly. The purple lasts for the
    // recompute and is removed whether that succeeds or not; the list itself is not searched
    // again.
    const QPalette normal = cmdUpdate->palette();
    QPalette busy = normal;
    busy.setColor(QPalette::Button, QColor(128, 0, 128));
    cmdUpdate->setPalette(busy);
    cmdUpdate->setAutoFillBackground(true);
    RefreshBatchStock();
    cmdUpdate->setPalette(normal);
    cmdUpdate->setAutoFillBackground(false);
}

void frmStkSearch::ExportSearchToExcel() {
    try {
        SheetToExcel(this, QStringLiteral("StockSearch"), SearchSheetRows(*model_));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmStkSearch::keyPressEvent(QKeyEvent* event) {
    // Escape is taken only during a recompute. Otherwise the key goes to the Enter-as-Tab helper
    // first, and to the base class if the helper does not use it.
    if (event->key() == Qt::Key_Escape && reUpdating_) {
        cancel_ = true;
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmStkSearch::closeEvent(QCloseEvent* event) {
    // The screen stays until a running recompute has rolled back: its
    // progress still reports here.
    if (reUpdating_) {
        cancel_ = true;
        // The window deletes itself on close, so accepting now would destroy PB1 and cancel_ while
        // the recompute still uses them. The request becomes a cancel, and the user closes again
        // afterwards.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
