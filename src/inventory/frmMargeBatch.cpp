/*
 * Lists batches in a grid and changes the number of the one picked. A double click or Enter on a
 * row goes through pickRow, which copies the item code and old batch into the boxes and leaves the
 * cursor on the new number. cmdChange_Click then has the change planned, asks the question that
 * belongs to a rename or a merge, carries it out and reads the list again. An EntryWatch follows
 * the three boxes and has a say in whether the window may close. The batch screen, if open, is
 * disabled by the constructor and released by the destructor.
 */
#include "inventory/frmMargeBatch.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/user_rights.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "inventory/batch_rename.h"
#include "inventory/frmBatch.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {
// Starts at 1 because column 0 exists but is hidden. ColumnCount follows the last column and so
// comes to 12, counting the hidden one.
enum Column {
    ColBhno = 1,
    ColICode,
    ColIName,
    ColMrp,
    ColSRate,
    ColPRate,
    ColCurQty,
    ColNRate,
    ColLotNo,
    ColColour,
    ColSize,
    ColumnCount
};

QTableWidgetItem* mergeCell(const QString& text, bool left = false) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment((left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return item;
}
}  // namespace

frmMargeBatch::frmMargeBatch(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmMargeBatch"));
    setWindowTitle(QStringLiteral("Change & Marge Batch"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    connect(cmdChange, &QPushButton::clicked, this, &frmMargeBatch::cmdChange_Click);
    connect(txtFilter, &QLineEdit::textChanged, this, &frmMargeBatch::FillGrid);
    // Must be connected after layoutControls, which also creates the watch_ that pickRow uses.
    connect(MsGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pickRow(row); });
    // The batch screen waits while this one is open.
    batchScreen_ = FormManager::instance().find(QStringLiteral("frmBatch"));
    // Null when the batch screen is not open. The QPointer also turns null if that screen is
    // destroyed first, which the destructor relies on.
    if (batchScreen_) batchScreen_->setEnabled(false);
    FillGrid();
}

// Releases the batch screen however this window ends. Without it, that screen would stay disabled.
frmMargeBatch::~frmMargeBatch() {
    if (!batchScreen_) return;
    batchScreen_->setEnabled(true);
    // The batch screen shows the numbers as they now are.
    if (auto* list = qobject_cast<frmBatch*>(batchScreen_.data())) list->FillGrid();
}

void frmMargeBatch::layoutControls() {
    txtICode = NamedEdit(this, "txtICode");
    txtOldBatch = NamedEdit(this, "txtOldBatch");
    txtNewBatch = NamedEdit(this, "txtNewBatch");
    txtFilter = NamedEdit(this, "txtFilter");
    cmdChange = NamedButton(this, QStringLiteral("&Change"), "cmdChange");

    MsGrid = new QTableWidget(0, ColumnCount, this);
    MsGrid->setObjectName(QStringLiteral("MsGrid"));
    QStringList headings(ColumnCount);
    headings[ColBhno] = QStringLiteral("BhNO");
    headings[ColICode] = QStringLiteral("ICode");
    headings[ColIName] = QStringLiteral("Item Name");
    headings[ColMrp] = QStringLiteral("MRP");
    headings[ColSRate] = QStringLiteral("Sale Rate");
    headings[ColPRate] = QStringLiteral("Pur Rate");
    headings[ColCurQty] = QStringLiteral("Cur Qty");
    headings[ColNRate] = QStringLiteral("Net Rate");
    headings[ColLotNo] = QStringLiteral("LotNO");
    headings[ColColour] = QStringLiteral("Colour");
    headings[ColSize] = QStringLiteral("Size");
    MsGrid->setHorizontalHeaderLabels(headings);
    MsGrid->verticalHeader()->hide();
    MsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MsGrid->setColumnHidden(0, true);
    for (int c = ColBhno; c < ColumnCount; ++c)
        MsGrid->setColumnWidth(c, (c == ColIName ? 3500 : 1200) / kTwipsPerPixel);
    MsGrid->installEventFilter(this);
    // With no sort column set, switching sorting on in FillGrid keeps the order in which the rows
    // were read until the user clicks a heading.
    MsGrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    auto* boxes = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"ICode", txtICode}, {"Old Batch", txtOldBatch}, {"New Batch", txtNewBatch}};
    int col = 0;
    // Captions go in row 0 and boxes in row 1. The loop uses columns 0 to 2, so the button lands
    // in column 3 and the filter in column 4.
    for (const auto& [caption, box] : rows) {
        boxes->addWidget(new QLabel(QLatin1String(caption), this), 0, col);
        boxes->addWidget(box, 1, col++);
    }
    boxes->addWidget(cmdChange, 1, col++);
    boxes->addWidget(new QLabel(QStringLiteral("Filter"), this), 0, col);
    boxes->addWidget(txtFilter, 1, col);
    auto* v = new QVBoxLayout(this);
    v->addLayout(boxes);
    v->addWidget(MsGrid, 1);

    const QList<QWidget*> order{txtFilter, MsGrid, txtICode, txtOldBatch, txtNewBatch, cmdChange};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    watch_ = new EntryWatch(this);
    watch_->watch({txtICode, txtOldBatch, txtNewBatch});
    resize(1000, 600);
}

// Runs at opening, on each change of the filter and after a change of batch. A failed read leaves
// the rows already shown.
void frmMargeBatch::FillGrid() {
    QList<MergeListRow> rows;
    try {
        rows = ReadMergeBatchList(gCompanyConn, txtFilter->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Rows are placed as read, then the heading's order applies again.
    MsGrid->setSortingEnabled(false);
    // Sorting has to be off by now: with it on, setting a cell in the sorted column could move the
    // row, and the remaining cells would land in another batch's row.
    MsGrid->clearContents();
    MsGrid->setRowCount(int(rows.size()));
    int r = 0;
    for (const MergeListRow& b : rows) {
        MsGrid->setItem(r, ColBhno, mergeCell(b.bhno, true));
        MsGrid->setItem(r, ColICode, mergeCell(b.icode, true));
        MsGrid->setItem(r, ColIName, mergeCell(b.iname, true));
        MsGrid->setItem(r, ColMrp, mergeCell(Money(b.mrp)));
        MsGrid->setItem(r, ColSRate, mergeCell(Money(b.srate)));
        MsGrid->setItem(r, ColPRate, mergeCell(Money(b.prate)));
        MsGrid->setItem(r, ColCurQty, mergeCell(Money(b.curQty)));
        MsGrid->setItem(r, ColNRate, mergeCell(Money(b.nrate)));
        MsGrid->setItem(r, ColLotNo, mergeCell(b.lotNo));
        MsGrid->setItem(r, ColColour, mergeCell(b.colour));
        MsGrid->setItem(r, ColSize, mergeCell(b.ssize));
        ++r;
    }
    MsGrid->setSortingEnabled(true);
    // Makes the first row current so that Enter in the grid has a row to pick. The boxes are not
    // filled by this.
    if (r > 0) MsGrid->setCurrentCell(0, ColBhno);
}

void frmMargeBatch::pickRow(int row) {
    // currentRow() is -1 in an empty grid, and Enter passes it on unchecked.
    if (row < 0 || row >= MsGrid->rowCount() || !MsGrid->item(row, ColBhno)) return;
    txtICode->setText(MsGrid->item(row, ColICode)->text());
    txtOldBatch->setText(MsGrid->item(row, ColBhno)->text());
    watch_->touch();
    txtNewBatch->setFocus();
}

void frmMargeBatch::cmdChange_Click() {
    // The batches are the item's: the item master's right.
    if (!CheckMayOpenForm(kProductMasterScreen)) return;
    const QString icode = txtICode->text().trimmed();
    const QString oldBhno = txtOldBatch->text().trimmed();
    try {
        // Planning comes before any question, since the plan decides whether the user is asked
        // about a rename or a merge.
        const BatchChange plan = PlanBatchChange(gCompanyConn, icode, oldBhno, txtNewBatch->text());
        if (plan == BatchChange::Invalid) {
            prompts().tell(kAppTitle, kBatchChangeInvalid);
            txtNewBatch->setFocus();
            return;
        }
        // Shows the number in the form NewBatchNumber gives it before the question, so the user
        // agrees to the same text that is passed on below.
        txtNewBatch->setText(NewBatchNumber(txtNewBatch->text()));
        const bool yes =
            plan == BatchChange::Rename
                ? prompts().ask(kAppTitle, kBatchRenameQuestion, Icon::Question) == Answer::Yes
                : prompts().ask(kAppTitle, kBatchMergeQuestion, Icon::Critical) == Answer::Yes;
        ChangeBatchNumber(gCompanyConn, icode, oldBhno, txtNewBatch->text(), plan, yes);
    } catch (const AppError& e) {
        // The boxes and the watch stay as they are after a failure, so the change can be tried
        // again.
        TellError(e.text());
        return;
    }
    txtICode->clear();
    txtOldBatch->clear();
    txtNewBatch->clear();
    watch_->reset();
    prompts().tell(kAppTitle, kBatchChangeDone);
    FillGrid();
}

bool frmMargeBatch::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a row picks it, as a double click does.
    if (watched == MsGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickRow(MsGrid->currentRow());
            // The key ends here; otherwise the table would handle Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMargeBatch::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

void frmMargeBatch::closeEvent(QCloseEvent* event) {
    // A refused close stops before the base class is reached.
    if (!watch_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}
