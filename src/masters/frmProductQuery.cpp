/*
 * Finds an item through a floating pick list and shows its stock card in a grid, from which it can
 * be printed or exported. Typing in the name box refilters the list, and taking a row writes its
 * code into the hidden txtICODE, which the batch list and the card query both read. When the focus
 * moves on from the name box, the batches are loaded and then the card. The loaded card is kept in
 * card_, which feeds the grid and the printed report alike, so a changed batch or filter reaches
 * both only after the card is loaded again.
 */
#include "masters/frmProductQuery.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "masters/item_list_model.h"
#include "printing/report_stream.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"

frmProductQuery::frmProductQuery(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmProductQuery"));
    setWindowTitle(QStringLiteral("Product Query"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);

    connect(txtIName, &QLineEdit::textChanged, this, &frmProductQuery::FillItemPickList);
    // textEdited comes only from the user's typing, while textChanged also follows setText. So
    // when takeSelection writes the chosen name the list is refiltered but does not pop up again.
    connect(txtIName, &QLineEdit::textEdited, this, [this] { showPickList(); });
    connect(ListofItem, &QTreeView::doubleClicked, this, [this] { takeSelection(); });
    connect(cmdShow, &QPushButton::clicked, this, &frmProductQuery::cmdShow_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmProductQuery::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmProductQuery::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    txtIName->installEventFilter(this);
    ListofItem->installEventFilter(this);
    FillItemPickList();
}

void frmProductQuery::layoutControls() {
    auto label = [this](const char* caption) { return new QLabel(QString::fromUtf8(caption), this); };
    auto named = [](QWidget* w, const char* name) { w->setObjectName(QLatin1String(name)); };

    txtIName = new QLineEdit(this);
    named(txtIName, "txtIName");
    txtICODE = new QLineEdit(this);
    named(txtICODE, "txtICODE");
    txtICODE->hide();
    txtBatch = new QComboBox(this);
    named(txtBatch, "txtBatch");
    txtBatch->setEditable(true);
    txtBatch->setMinimumWidth(120);
    txtfilter = new QLineEdit(this);
    named(txtfilter, "txtfilter");
    OpQty = new QLabel(this);
    named(OpQty, "OpQty");
    txtClosing = new QLabel(this);
    named(txtClosing, "txtClosing");
    cmdShow = NamedButton(this, "&Show", "cmdShow");
    cmdPrint = NamedButton(this, "&Print", "cmdPrint");
    cmdExport = NamedButton(this, "&Export", "cmdExport");
    Command1 = NamedButton(this, "&Close", "Command1");

    auto* top = new QGridLayout;
    top->addWidget(label("Product"), 0, 0);
    top->addWidget(txtIName, 0, 1, 1, 3);
    top->addWidget(txtICODE, 0, 4);
    top->addWidget(label("Batch"), 1, 0);
    top->addWidget(txtBatch, 1, 1);
    top->addWidget(label("Filter:"), 1, 2);
    top->addWidget(txtfilter, 1, 3);
    top->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(label("Opening:"));
    buttons->addWidget(OpQty);
    buttons->addSpacing(20);
    buttons->addWidget(label("Closing:"));
    buttons->addWidget(txtClosing);
    buttons->addStretch(1);
    for (QPushButton* b : {cmdShow, cmdPrint, cmdExport, Command1}) buttons->addWidget(b);

    MSGrid = new QTableWidget(this);
    named(MSGrid, "MSGrid");
    MSGrid->setColumnCount(15);
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->verticalHeader()->hide();
    // Column 0 has an empty heading and is hidden, so the card's headings and cells start at
    // column 1. The last column has an empty heading too.
    QStringList headings{QString()};
    headings << StockCardHeadings() << QString();
    MSGrid->setHorizontalHeaderLabels(headings);
    MSGrid->setColumnHidden(0, true);
    const int widths[] = {1, 1500, 1200, 1600, 4000, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 0, 1300};
    for (int c = 1; c < 15; ++c)
        if (widths[c] > 0) MSGrid->setColumnWidth(c, widths[c] / kTwipsPerPixel);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(buttons);
    v->addWidget(MSGrid, 1);

    // The pick list floats just under the name box, over the controls below.
    itemModel_ = new ItemListModel(gCompanyConn, ItemPickListSpec(), this);
    ListofItem = new QTreeView(this);
    named(ListofItem, "ListofItem");
    ListofItem->setModel(itemModel_);
    ListofItem->setRootIsDecorated(false);
    ListofItem->setUniformRowHeights(true);
    ListofItem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListofItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cleared before sorting is enabled, which would otherwise sort the list at once by the marked
    // column.
    ListofItem->header()->setSortIndicator(-1, Qt::AscendingOrder);
    ListofItem->setSortingEnabled(true);
    const int pickWidths[] = {1200, 4000, 2000, 2000};
    for (int c = 0; c < 4; ++c) ListofItem->setColumnWidth(c, pickWidths[c] / kTwipsPerPixel);
    ListofItem->hide();
    resize(1000, 560);
}

// Asks whether the list would be seen if the form were, so the answer does not depend on the form
// itself being on screen.
bool frmProductQuery::pickListShown() const { return ListofItem->isVisibleTo(this); }

// Works in the form's own coordinates, because the list is a child of the form and outside its
// layout. The list is at least 760 wide if there is room and stops 10 pixels short of the right
// edge. Its height is what remains below the name box, held between 120 and 300: in a form 560
// high with the list starting at 40, 510 is left and 300 is used.
void frmProductQuery::placePickList() {
    const QPoint at = txtIName->mapTo(this, QPoint(0, txtIName->height() + 50 / kTwipsPerPixel));
    const int w = qMax(txtIName->width(), 760);
    const int h = qMax(120, qMin(300, height() - at.y() - 10));
    ListofItem->setGeometry(at.x(), at.y(), qMin(w, width() - at.x() - 10), h);
}

void frmProductQuery::showPickList() {
    placePickList();
    ListofItem->show();
    ListofItem->raise();
}

void frmProductQuery::hidePickList() { ListofItem->hide(); }

void frmProductQuery::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A hidden list needs no move, as showPickList places it each time before showing it.
    if (pickListShown()) placePickList();
}

void frmProductQuery::FillItemPickList() {
    try {
        itemModel_->setFilter(txtIName->text());
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // The first match becomes the current row, so Return in the name box can take it without a
    // step into the list.
    if (itemModel_->rowCount() > 0) ListofItem->setCurrentIndex(itemModel_->index(0, 0));
}

void frmProductQuery::takeSelection() {
    // Return in the name box also comes here with the list closed; the code picked earlier then
    // stays.
    if (!pickListShown()) return;
    const QModelIndex current = ListofItem->currentIndex();
    if (current.isValid()) {
        const int row = current.row();
        // Code and name are both read before either box is written. Setting txtIName runs
        // FillItemPickList at once through textChanged, and after that refilter the same row
        // number may stand for another item.
        const QString code = itemModel_->codeAt(row);
        const QString name = itemModel_->textAt(row, 1);
        txtICODE->setText(code);
        txtIName->setText(name);
    }
    hidePickList();
    txtIName->setFocus();
}

void frmProductQuery::FillItemBatches() {
    txtBatch->clear();
    try {
        txtBatch->addItems(ItemBatchNumbers(gCompanyConn, txtICODE->text()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Adding to an empty combo box selects its first entry, and the card would then be read for
    // that batch. Clearing index and text leaves the choice to the user.
    txtBatch->setCurrentIndex(-1);
    txtBatch->clearEditText();
}

// Handles the keys of the name box and the pick list before the widgets see them. Keys answered
// here return true and go no further, so Return does not also reach the form's keyPressEvent. The
// loss of focus is acted on but passed along, since the line edit needs it too.
bool frmProductQuery::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtIName && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!txtIName->text().trimmed().isEmpty()) {
                    takeSelection();
                    // Return does not load the card itself. Moving the focus to the button raises
                    // FocusOut on the name box, and the branch below does the loading.
                    cmdShow->setFocus();
                } else {
                    showPickList();
                }
                return true;
            case Qt::Key_F4:
                showPickList();
                return true;
            case Qt::Key_Escape:
                hidePickList();
                return true;
            case Qt::Key_Down:
                if (pickListShown()) ListofItem->setFocus();
                return true;
            default:
                break;
        }
    } else if (watched == txtIName && event->type() == QEvent::FocusOut) {
        if (MovesOnInside(event)) {
            // The batches come first because this empties the batch box; the card read next is
            // then not limited by the former item's batch.
            FillItemBatches();
            cmdShow_Click();
        }
    } else if (watched == ListofItem && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            takeSelection();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            hidePickList();
            txtIName->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmProductQuery::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

void frmProductQuery::cmdShow_Click() { LoadItemWiseStock(txtICODE->text()); }

void frmProductQuery::LoadItemWiseStock(const QString& code) {
    try {
        // The leading :: picks the free function, which the member of the same name would hide. If
        // it throws, card_ is not assigned, so the grid and a later print keep the card loaded
        // before.
        card_ = ::LoadItemWiseStock(gCompanyConn, code, txtBatch->currentText(), txtfilter->text());
        cardShown_ = true;
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    fillGrid();
}

// Writes one row for each card line and a total row after them: three lines give rows 0 to 2 and
// the total in row 3. Cells go one column to the right of their list position because of the
// hidden column 0. The centring table is indexed by grid column and has 15 entries, so a line or
// total may have at most 14 cells.
void frmProductQuery::fillGrid() {
    MSGrid->clearContents();
    MSGrid->setRowCount(static_cast<int>(card_.lines.size()) + 1);
    static const bool centred[15] = {false, false, true, true, false, true, true, true,
                                     true,  true,  false, false, false, false, false};
    auto put = [this](int row, int col, const QString& text) {
        auto* cell = new QTableWidgetItem(text);
        if (centred[col]) cell->setTextAlignment(Qt::AlignCenter);
        MSGrid->setItem(row, col, cell);
        return cell;
    };
    int row = 0;
    for (const StockCardLine& l : card_.lines) {
        const QStringList cells = l.cells();
        for (int c = 0; c < cells.size(); ++c) put(row, c + 1, cells[c]);
        ++row;
    }
    const QStringList total = card_.totalCells();
    for (int c = 0; c < total.size(); ++c) put(row, c + 1, total[c])->setBackground(Qt::white);
    OpQty->setText(PlainNumber(card_.opening));
    txtClosing->setText(PlainNumber(card_.closing));
}

void frmProductQuery::LoadLedger() {
    // Null tells the writer that no card has been loaded yet, which an empty card could not be
    // told apart from.
    WriteStockCardReport(cardShown_ ? &card_ : nullptr, windowTitle());
}

void frmProductQuery::cmdPrint_Click() {
    try {
        // The report must be written before the viewer opens; if writing throws, the viewer is
        // skipped.
        LoadLedger();
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmProductQuery::cmdExport_Click() { ExportGridToExcel(MSGrid); }
