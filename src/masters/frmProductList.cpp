/*
 * Shows the items in a sortable grid, narrows them by the filter box, exports them, and rebuilds
 * barcodes for the items the filter selects. Typing and Show both go to LoadProductGrid, which
 * passes the text to the model; grid and progress bar follow what the model reports. Rows are read
 * in portions, so work on the whole list must either fetch the rest first or hand the filter
 * itself to the database.
 */
#include "masters/frmProductList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "shell/user_rights.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "masters/item_list_model.h"
#include "masters/product_list.h"
#include "db/app_context.h"
#include "ui/form_manager_ui.h"

frmProductList::frmProductList(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmProductList"));
    setWindowTitle(QStringLiteral("Product List"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);

    connect(txtFilter, &QLineEdit::textChanged, this, &frmProductList::LoadProductGrid);
    connect(Command1, &QPushButton::clicked, this, &frmProductList::LoadProductGrid);
    connect(Command2, &QPushButton::clicked, this, &frmProductList::Command2_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmProductList::cmdExport_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // The bar counts the rows read so far, as the grid fetches them.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this] { PB1->setValue(qMin(model_->rowCount(), PB1->maximum())); });
    LoadProductGrid();
}

void frmProductList::layoutControls() {
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtFilter = new QLineEdit(Frame1);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    Command1 = NamedButton(Frame1, "&Show", "Command1");
    Command2 = NamedButton(Frame1, "&Update", "Command2");
    cmdPrint = NamedButton(Frame1, "&Print", "cmdPrint");
    cmdExport = NamedButton(Frame1, "Export", "cmdExport");
    cmdExit = NamedButton(Frame1, "E&xit", "cmdExit");
    PB1 = new QProgressBar(Frame1);
    PB1->setObjectName(QStringLiteral("PB1"));
    // The bar starts at 0 of 1, since a range of 0 to 0 would make Qt draw a moving busy bar.
    PB1->setRange(0, 1);
    PB1->setValue(0);
    auto* fl = new QHBoxLayout(Frame1);
    fl->addWidget(txtFilter, 1);
    for (QPushButton* b : {Command1, Command2, cmdPrint, cmdExport, cmdExit}) fl->addWidget(b);
    fl->addWidget(PB1);

    model_ = new ItemListModel(gCompanyConn, ProductListSpec(), this);
    MsGrid = new QTableView(this);
    MsGrid->setObjectName(QStringLiteral("MsGrid"));
    MsGrid->setModel(model_);
    MsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MsGrid->verticalHeader()->hide();
    // Turning sorting on sorts at once by the column the header marks, so the mark is cleared
    // first and the list does not open sorted by a column.
    MsGrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    MsGrid->setSortingEnabled(true);
    const int widths[] = {1000, 5500, 2300, 2300, 800, 800, 900, 1000, 1000, 1600};
    for (int c = 0; c < 10; ++c) MsGrid->setColumnWidth(c, widths[c] / kTwipsPerPixel);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(MsGrid, 1);
    resize(1100, 600);
}

void frmProductList::LoadProductGrid() {
    PB1->setValue(0);
    try {
        model_->setFilter(txtFilter->text());
        const int found = model_->totalCount();
        // The range is set before the value because QProgressBar ignores a value outside its
        // range. With 250 items found and 100 rows read the bar stands at 100 of 250; with none
        // found it is 0 of 1.
        PB1->setRange(0, qMax(found, 1));
        PB1->setValue(qMin(model_->rowCount(), found));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmProductList::Command2_Click() {
    // It writes the items' barcodes: the item master's right.
    if (!CheckMayOpenForm(kProductMasterScreen)) return;
    if (prompts().ask(kAppTitle,
                      QStringLiteral("Recommendation take backup before processing !!, Do you want "
                                     "to backup ? (if select 'No' Process start)")) == Answer::Yes) {
        // Yes ends here, so the rebuild needs a second press after the backup.
        FormManager::instance().open(QStringLiteral("frmBackup"));
        return;
    }
    try {
        // The filter goes in, not the rows, so it does not matter how far the grid has read.
        RebuildProductBarcodes(gCompanyConn, model_->filter());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    prompts().tell(kAppTitle, QStringLiteral("UPDATE"));
}

void frmProductList::cmdExport_Click() {
    try {
        // The export works from the grid, which holds just the rows read so far; without this
        // later items would be missing. If reading fails, nothing is exported.
        model_->fetchAll();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    ExportGridToExcel(MsGrid);
}
