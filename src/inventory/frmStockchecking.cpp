/*
 * Drives a stock count by barcode: Scan passes the text to the counting rules, which count the
 * batch, refuse it for its category, or return batches to choose from. A choice waits in the
 * read-only boxes until cmdAdd_Click counts it. After a change reloadCategory reads the list again
 * and hands it to showCounts, which replaces rows_ and the visible list together. The row buttons
 * find their target through selectedRow, which matches the list's current row id to rows_, so the
 * two must come from the same load. The chkUnstock box decides which list is loaded and whether a
 * row may be changed.
 */
#include "inventory/frmStockchecking.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/form_style_ui.h"
#include "common/grid_export.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "ui/open_document_ui.h"
#include "common/prompts.h"
#include "ui/tree_list_ui.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"
#include "shell/main_window_load.h"

namespace {

// Read-only to the user, so cmdAdd_Click counts a code and batch that Scan or the pick list put
// there, not typed ones.
QLineEdit* shownBox(QWidget* parent, const char* name) {
    QLineEdit* b = NamedEdit(parent, name);
    b->setReadOnly(true);
    return b;
}

}  // namespace

frmStockchecking::frmStockchecking(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmStockchecking"));
    setWindowTitle(QStringLiteral("Stock taking...."));
    // The form frees itself when it closes, so a pointer to it must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    FitHeadings(LV1);
    for (const QVariantList& r :
         gCompanyConn.rows(QStringLiteral("SELECT GName FROM IGroup ORDER BY GName, id")))
        txtCategory->addItem(r.value(0).toString());
    // Adding the first item to an empty combo box selects it; -1 undoes that, so the screen opens
    // with no category chosen.
    txtCategory->setCurrentIndex(-1);
    Command2->setEnabled(gMaintFlag == 1);
    Command3->setEnabled(gMaintFlag == 1);
    connect(cmdAdd, &QPushButton::clicked, this, &frmStockchecking::cmdAdd_Click);
    connect(Command1, &QPushButton::clicked, this, &frmStockchecking::Command1_Click);
    connect(cmdCheckStock, &QPushButton::clicked, this, &frmStockchecking::cmdCheckStock_Click);
    connect(chkUnstock, &QCheckBox::toggled, this, &frmStockchecking::chkUnstock_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmStockchecking::cmdExport_Click);
    connect(Command2, &QPushButton::clicked, this, &frmStockchecking::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmStockchecking::Command3_Click);
    connect(CMDexit, &QPushButton::clicked, this, &QWidget::close);
    // activated comes from the user's choice and not from setCurrentIndex, so filling the box in
    // code loads nothing.
    connect(txtCategory, &QComboBox::activated, this, [this] { reloadCategory(); });
    connect(LVBatch, &QTreeWidget::itemDoubleClicked, this, [this] { takePicked(); });
}

void frmStockchecking::layoutControls() {
    txtCategory = NamedCombo(this, "txtCategory", false, this);
    txtBarCode = NamedEdit(this, "txtBarCode", this);
    LV1 = SortableList(this, "LV1", CountHeadings());
    LV1->setColumnWidth(3, 260);
    LVBatch = SortableList(this, "LVBatch", BarcodeBatchHeadings());
    LVBatch->installEventFilter(this);
    LVBatch->hide();
    txtICODE = shownBox(this, "txtICODE");
    txtBHNO = shownBox(this, "txtBHNO");
    txtID = shownBox(this, "txtID");
    txtStockValue = shownBox(this, "txtStockValue");
    cmdAdd = NamedButton(this, QStringLiteral("&Add"), "cmdAdd");
    Command1 = NamedButton(this, QStringLiteral("-"), "Command1");
    cmdCheckStock = NamedButton(this, kTakedStockCaption, "cmdCheckStock");
    chkUnstock = NamedCheck(this, QStringLiteral("Un Taked Stocks"), "chkUnstock");
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");
    Command2 = NamedButton(this, QStringLiteral("Delete Record"), "Command2");
    Command3 = NamedButton(this, QStringLiteral("Truncate Tables"), "Command3");
    CMDexit = NamedButton(this, QStringLiteral("Exit"), "CMDexit");
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Category:"), this));
    top->addWidget(txtCategory, 1);
    top->addWidget(new QLabel(QStringLiteral("Barcode:"), this));
    top->addWidget(txtBarCode, 1);
    top->addWidget(cmdAdd);
    top->addStretch(1);
    top->addWidget(Command1);

    auto* lower = new QHBoxLayout(Frame2);
    // Adding these to the layout of Frame2 makes them its children, though they were created with
    // the form as parent.
    for (QLineEdit* b : {txtICODE, txtBHNO, txtID}) lower->addWidget(b);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdCheckStock, chkUnstock, cmdExport,
                                                      Command2, Command3, CMDexit})
        lower->addWidget(w);
    lower->addStretch(1);
    lower->addWidget(txtStockValue);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    // While hidden, the pick list takes no room; once shown it shares the height with LV1 as 1 to
    // 3.
    v->addWidget(LVBatch, 1);
    v->addWidget(LV1, 3);
    v->addWidget(Frame2);
    resize(1100, 600);
}

bool frmStockchecking::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtBarCode) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                Scan();
                // Taking the key here keeps Enter from going on to keyPressEvent, where it could
                // move the focus.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box also scans; the pick list taking the focus does not.
            if (!LVBatch->isVisible()) Scan();
        }
    } else if (watched == txtCategory && event->type() == QEvent::FocusOut) {
        reloadCategory();
    } else if (watched == LVBatch && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            takePicked();
            return true;
        }
        if (k == Qt::Key_Escape) {
            LVBatch->hide();
            txtBarCode->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmStockchecking::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// Emptying the barcode box matters as much as the rest: leaving the box scans too, and blank text
// is what stops the same barcode being counted a second time.
void frmStockchecking::clearBoxes() {
    txtICODE->clear();
    txtBHNO->clear();
    txtID->clear();
    txtBarCode->clear();
}

void frmStockchecking::Scan() {
    const QString barcode = txtBarCode->text();
    if (barcode.trimmed().isEmpty()) return;
    try {
        const ScanOutcome o = ScanStockBarcode(gCompanyConn, barcode, txtCategory->currentText());
        switch (o.kind) {
            case ScanOutcome::Nothing:
                return;
            case ScanOutcome::WrongCategory:
                // Cleared before the message, because the message can take the focus from the
                // barcode box and a box still filled would scan again.
                clearBoxes();
                prompts().tell(kAppTitle, o.message, Icon::Critical);
                txtBarCode->setFocus();
                return;
            case ScanOutcome::Counted:
                clearBoxes();
                reloadCategory();
                return;
            case ScanOutcome::PickBatch: {
                // The item code must be kept now: the pick list supplies the batch and id, while
                // cmdAdd_Click needs the code as well.
                txtICODE->setText(o.icode);
                txtBHNO->setText(o.bhno);
                txtID->setText(QString::number(o.id));
                QList<QStringList> cells;
                QList<qint64> ids;
                for (const BarcodeBatch& b : o.batches) {
                    cells << BarcodeBatchCells(b);
                    ids << b.id;
                }
                // cells and ids are matched by position, so both are filled in the same loop.
                FillTreeRows(LVBatch, cells, ids);
                // Shown before it takes the focus: a hidden list cannot receive it, and the
                // barcode box's focus-out checks that the list is visible to avoid another scan.
                LVBatch->show();
                LVBatch->setFocus();
                return;
            }
        }
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error:") + e.text(), Icon::Critical);
    }
}

// Picking does not count yet. The focus goes to Add, so one more key press counts the batch. With
// no current row the boxes keep what Scan put there.
void frmStockchecking::takePicked() {
    const QTreeWidgetItem* item = LVBatch->currentItem();
    if (item) {
        // Columns 0 and 11 are read as batch and id, so the cell order of BarcodeBatchCells must
        // not change without these two.
        txtBHNO->setText(item->text(0));
        txtID->setText(item->text(11));
    }
    LVBatch->hide();
    cmdAdd->setFocus();
}

void frmStockchecking::cmdAdd_Click() {
    if (txtICODE->text().trimmed().isEmpty()) return;
    try {
        // The count goes by code and batch; txtID is for display here. On an error the boxes stay
        // filled, so Add can be pressed again.
        CountBatch(gCompanyConn, txtICODE->text(), txtBHNO->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    clearBoxes();
    reloadCategory();
}

void frmStockchecking::showCounts(const QList<CountRow>& rows) {
    rows_ = rows;
    QList<QStringList> cells;
    QList<qint64> ids;
    for (const CountRow& r : rows) {
        QStringList c = CountCells(r);
        // The uncounted list shows its first cell blank. This reads the check box, so the box must
        // be set before the rows are shown.
        if (chkUnstock->isChecked()) c[0].clear();
        cells << c;
        ids << r.iid;
    }
    FillTreeRows(LV1, cells, ids);
    txtStockValue->setText(CountStockValue(rows));
}

// If the read fails, showCounts is not reached, and the former list and rows_ stay as a matching
// pair.
void frmStockchecking::reloadCategory() {
    try {
        if (chkUnstock->isChecked())
            showCounts(UncountedStock(gCompanyConn, txtCategory->currentText()));
        else
            showCounts(LoadCategoryCount(gCompanyConn, txtCategory->currentText()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmStockchecking::cmdCheckStock_Click() {
    // Done before loading: if the box was ticked, this runs chkUnstock_Click at once and loads the
    // category, which the full list below then replaces. Left ticked, showCounts would blank the
    // first cells and selectedRow would find nothing.
    chkUnstock->setChecked(false);
    try {
        showCounts(LoadAllCount(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmStockchecking::chkUnstock_Click() {
    // The uncounted batches are shown only; the count buttons stay for the counts.
    const bool counts = !chkUnstock->isChecked();
    Command1->setEnabled(counts);
    // Example: with gMaintFlag 1, ticking turns Command1 and Command2 off and unticking turns both
    // on; with another value Command2 stays off either way. Command3 needs no row and is left
    // alone.
    Command2->setEnabled(counts && gMaintFlag == 1);
    reloadCategory();
}

// The pointer leads into rows_ and is valid until showCounts replaces it, so callers finish with
// the row before they reload. Null means no row, or the uncounted list.
const CountRow* frmStockchecking::selectedRow() const {
    if (chkUnstock->isChecked()) return nullptr;
    const qint64 iid = CurrentRowId(LV1);
    // An id of 0 counts as no selection, even if a row should carry it.
    for (const CountRow& r : rows_)
        if (r.iid == iid && iid != 0) return &r;
    return nullptr;
}

void frmStockchecking::Command1_Click() {
    const CountRow* r = selectedRow();
    // A count of 2 can be lowered to 1, but at 1 this returns without asking. Taking a batch out
    // of the count altogether is Command2_Click.
    if (!r || NullVal(r->count) <= 1) return;
    const QString count = QString::number(NullVal(r->count));
    const QString q = QStringLiteral("ARE YOU SURE TO CHANGE YOUR CURRENT QTY WITH  (") + count +
                      QStringLiteral(" -1) ? \nITEM NAME :") + r->iname +
                      QStringLiteral("\nBATCH : ") + r->bhno + QStringLiteral("\nCURRENT QTY : ") +
                      count;
    if (prompts().ask(kAppTitle, q, Icon::Critical) != Answer::Yes) return;
    LowerCount(gCompanyConn, r->iid);
    reloadCategory();
}

void frmStockchecking::Command2_Click() {
    const CountRow* r = selectedRow();
    // The flag is tested here as well as on the button, since the slot is public and can be called
    // without it.
    if (!r || gMaintFlag != 1) return;
    const QString q = QStringLiteral("ARE YOU SURE TO DELETE THIS ITEM  \nITEM NAME :") + r->iname +
                      QStringLiteral("\nBATCH : ") + r->bhno + QStringLiteral("\nCURRENT QTY : ") +
                      QString::number(NullVal(r->count));
    if (prompts().ask(kAppTitle, q, Icon::Critical) != Answer::Yes) return;
    DeleteCountRow(gCompanyConn, r->iid);
    reloadCategory();
}

void frmStockchecking::Command3_Click() {
    if (gMaintFlag != 1) return;
    if (prompts().ask(kAppTitle, kDeleteAllQuestion, Icon::Critical) != Answer::Yes) return;
    // Both questions need a Yes; another answer to either leaves the counts untouched.
    if (prompts().ask(kAppTitle, kDeleteAllSure, Icon::Critical) != Answer::Yes) return;
    TruncateCounts(gCompanyConn);
    reloadCategory();
}

void frmStockchecking::cmdExport_Click() {
    try {
        const QString path =
            NewExportPath(ExportFolder(), QStringLiteral("StockTaking"), QStringLiteral("xlsx"));
        // Exports rows_, so the file holds whichever list was loaded last, the uncounted one
        // included.
        ExportCountList(path, rows_);
        // Set once the file is written, so a failed export leaves the former path in place.
        lastExport_ = path;
        ShowExportedFile(this, path);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void RegisterStockTakingForm() {
    // The form is made without a parent when the manager asks for it; closing it is what frees it.
    FormManager::instance().registerForm(QStringLiteral("frmStockchecking"),
                                         [] { return new frmStockchecking; });
}
