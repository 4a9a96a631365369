/*
 * Edits the sizes of a category or, when gFormMode is PRICE at opening, its price markup. One set
 * of controls serves both jobs, and priceMode_ decides which are shown and which tables' functions
 * are called. Choosing a category or leaving its box runs LoadCategory, which first lets the entry
 * watch ask about unsaved typing; cmdUpdate_Click saves and resets the watch. Sizes are typed in
 * one floating line edit that is laid over the current cell. The main window is disabled while the
 * form is open and enabled again only by an accepted close.
 */
#include "masters/frmSSize.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/master_entry_ui.h"
#include "masters/size_categories.h"
#include "ui/main_window_ui.h"
#include "ui/enter_as_tab_ui.h"

namespace {
constexpr int kIndexColumn = 0;
constexpr int kSizeColumn = 1;
}  // namespace

frmSSize::frmSSize(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmSSize"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The mode is taken once; it holds until the screen closes.
    priceMode_ = gFormMode == QLatin1String("PRICE");
    layoutControls();
    connect(cmdUpdate, &QPushButton::clicked, this, &frmSSize::cmdUpdate_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // activated is raised by the user's choice, not by changes made in code, so the box can be
    // refilled without a load. Code that wants the load calls LoadCategory itself.
    connect(txtCategory, &QComboBox::activated, this, &frmSSize::LoadCategory);
    connect(MSGrid, &QTableWidget::cellDoubleClicked, this, &frmSSize::openEditor);

    if (priceMode_) {
        setWindowTitle(QStringLiteral("Price Markup "));
        MSGrid->hide();
        ChkbyRow->hide();
        fraPrices->show();
    } else {
        setWindowTitle(QStringLiteral("Size Category "));
        fraPrices->hide();
        prepareGrid();
        LoadCategory();
    }
    fillCategoryList();
    // Paired with the call in closeEvent; a way out that bypassed closeEvent would leave the main
    // window disabled.
    SetMainWindowEnabled(false);
    // The screen stands over the main window and goes with it.
    if (QWidget* main = OpenMainWindow()) connect(main, &QObject::destroyed, this, &QWidget::close);
}

void frmSSize::layoutControls() {
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtCategory = new QComboBox(Frame1);
    txtCategory->setObjectName(QStringLiteral("txtCategory"));
    txtCategory->setEditable(true);
    txtCategory->setEditText(QStringLiteral("GENERAL"));
    txtCategory->installEventFilter(this);

    MSGrid = new QTableWidget(kSizeRows, 2, Frame1);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    MSGrid->setHorizontalHeaderLabels({QStringLiteral("INDEX"), QStringLiteral("Size")});
    MSGrid->verticalHeader()->hide();
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MSGrid->installEventFilter(this);
    // The editor is a child of the viewport, so the rectangle from visualRect fits it without
    // conversion.
    Text1 = new QLineEdit(MSGrid->viewport());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    Text1->installEventFilter(this);
    ChkbyRow = new QCheckBox(QStringLiteral("By Row"), Frame1);
    ChkbyRow->setObjectName(QStringLiteral("ChkbyRow"));

    fraPrices = new QGroupBox(QStringLiteral("Prices Category"), Frame1);
    fraPrices->setObjectName(QStringLiteral("fraPrices"));
    txtMRP = new NumberBox(fraPrices, "txtMRP");
    txtSRate = new NumberBox(fraPrices, "txtSRate");
    txtPRate = new NumberBox(fraPrices, "txtPRate");
    auto* prices = new QFormLayout(fraPrices);
    prices->addRow(QStringLiteral("MRP"), txtMRP);
    prices->addRow(QStringLiteral("Sale Rate"), txtSRate);
    prices->addRow(QStringLiteral("Pur Rate"), txtPRate);

    cmdUpdate = new QPushButton(QStringLiteral("&Update"), Frame1);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    Command1 = new QPushButton(QStringLiteral("Close"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* category = new QHBoxLayout;
    category->addWidget(new QLabel(QStringLiteral("Category:"), Frame1));
    category->addWidget(txtCategory, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ChkbyRow);
    buttons->addStretch(1);
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(Command1);
    auto* fv = new QVBoxLayout(Frame1);
    fv->addLayout(category);
    fv->addWidget(MSGrid, 1);
    fv->addWidget(fraPrices);
    fv->addLayout(buttons);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);

    // One order serves both modes, since Tab passes over hidden controls.
    const QList<QWidget*> order{txtCategory, MSGrid,   txtMRP,    txtSRate,
                                txtPRate,    ChkbyRow, cmdUpdate, Command1};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    watch_ = new EntryWatch(this);
    // The watch is given the price boxes only; changes to grid cells are reported by hand with
    // touch().
    watch_->watch({txtMRP, txtSRate, txtPRate});
}

// Gives each row an item in both columns, with numbers from 1, so row 0 shows 1. LoadCategory
// relies on this when it writes to the size items without a null check. The editor is hidden
// first, as its text belongs to the contents being cleared.
void frmSSize::prepareGrid() {
    Text1->hide();
    MSGrid->clearContents();
    for (int r = 0; r < kSizeRows; ++r) {
        MSGrid->setItem(r, kIndexColumn, new QTableWidgetItem(QString::number(r + 1)));
        auto* size = new QTableWidgetItem;
        size->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        MSGrid->setItem(r, kSizeColumn, size);
    }
    MSGrid->setCurrentCell(0, kSizeColumn);
}

void frmSSize::fillCategoryList() {
    try {
        const QStringList names =
            priceMode_ ? PriceCategoryNames(gCompanyConn) : SizeCategoryNames(gCompanyConn);
        txtCategory->clear();
        txtCategory->addItems(names);
        if (names.isEmpty()) {
            txtCategory->setEditText(QStringLiteral("GENERAL"));
            return;
        }
        txtCategory->setCurrentIndex(0);
        // Setting the index in code does not raise activated, so the first category has to be
        // loaded here.
        LoadCategory();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSSize::LoadCategory() {
    const QString category = txtCategory->currentText();
    // If the user chooses to keep the typing, nothing is loaded and the entry stays as it was.
    if (!watch_->mayDiscard()) return;
    // Consent has been given, so the old typing must not be asked about again at the next change
    // or close.
    watch_->reset();
    try {
        if (priceMode_) {
            if (const auto p = LoadPriceMarkup(gCompanyConn, category)) {
                txtMRP->setText(PlainNumber(p->mrp));
                txtSRate->setText(PlainNumber(p->srate));
                txtPRate->setText(PlainNumber(p->prate));
            }
            return;
        }
        // Cleared before reading, so a category with fewer sizes does not show the tail of the one
        // before, and one without sizes shows an empty grid.
        prepareGrid();
        const SizeCategory c = LoadSizeCategory(gCompanyConn, category);
        if (c.sizes.isEmpty()) return;
        // The price boxes are hidden in this mode but still carry the category's figures, which
        // cmdUpdate_Click passes back to SaveSizeCategory.
        txtMRP->setText(PlainNumber(c.mrp));
        txtSRate->setText(PlainNumber(c.srate));
        // Rows 1, 2, 3 … in SRNO order; a category beyond the grid shows its first sizes.
        for (int r = 0; r < c.sizes.size() && r < kSizeRows; ++r)
            MSGrid->item(r, kSizeColumn)->setText(c.sizes[r].size);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Lays the editor over the current cell and copies the cell's text into it. Without a current cell
// it does nothing, and a cell without an item gives empty text.
void frmSSize::move_textbox() {
    const QModelIndex cell = MSGrid->currentIndex();
    if (!cell.isValid()) return;
    Text1->setGeometry(MSGrid->visualRect(cell));
    const QTableWidgetItem* item = MSGrid->item(cell.row(), cell.column());
    Text1->setText(item ? item->text() : QString());
}

void frmSSize::openEditor() {
    move_textbox();
    Text1->show();
    Text1->raise();
    Text1->setFocus();
    // With the old text selected, the first key typed replaces it.
    Text1->selectAll();
}

// Stores the editor's text in capitals and moves on. By Row goes down in the same column and stops
// at the last row. Otherwise the step is to the right and then to the size column of the next row:
// from row 4, column 0 it goes to row 4, column 1, and from there to row 5, column 1. In the last
// cell it stays. The editor is opened again at once, so a list of sizes can be typed without
// leaving the keyboard.
void frmSSize::editorEnter() {
    int row = MSGrid->currentRow();
    int column = MSGrid->currentColumn();
    if (row < 0 || column < 0) return;
    const QString text = Text1->text().toUpper();
    // Compared before the cell is written, since afterwards they would be equal. Typing xl over XL
    // counts as no change.
    if (const QTableWidgetItem* old = MSGrid->item(row, column); !old || old->text() != text)
        watch_->touch();
    if (QTableWidgetItem* item = MSGrid->item(row, column))
        item->setText(text);
    else
        MSGrid->setItem(row, column, new QTableWidgetItem(text));
    const int lastRow = MSGrid->rowCount() - 1;
    if (ChkbyRow->isChecked()) {
        row = std::min(row + 1, lastRow);
    } else if (column + 1 < MSGrid->columnCount()) {
        ++column;
    } else if (row < lastRow) {
        ++row;
        column = kSizeColumn;
    }
    MSGrid->setCurrentCell(row, column);
    openEditor();
}

void frmSSize::cmdUpdate_Click() {
    // Kept in a local because clearing the combo box below also wipes its text.
    const QString category = txtCategory->currentText();
    if (!CheckEntryBoxes(this)) return;
    try {
        std::optional<SizeRefusal> refusal;
        if (priceMode_) {
            refusal = SavePriceMarkup(
                gCompanyConn, category,
                PriceMarkup{txtMRP->number(), txtSRate->number(), txtPRate->number()});
        } else {
            // Blank cells are included, so a position in the list is the grid row and a refusal
            // can point back to it.
            QStringList cells;
            for (int r = 0; r < kSizeRows; ++r) {
                const QTableWidgetItem* item = MSGrid->item(r, kSizeColumn);
                cells << (item ? item->text() : QString());
            }
            refusal = SaveSizeCategory(gCompanyConn, category, cells, txtMRP->number(),
                                       txtSRate->number());
        }
        if (refusal) {
            prompts().tell(kAppTitle, refusal->message);
            // Row 0 means that the category is at fault. Other rows count from 1, so a refusal for
            // row 3 selects grid row 2.
            if (refusal->row == 0) {
                txtCategory->setFocus();
            } else {
                MSGrid->setCurrentCell(refusal->row - 1, kSizeColumn);
                MSGrid->setFocus();
            }
            return;
        }
        // Reached only when the save was accepted. After a refusal or an error the typing still
        // counts as unsaved, and closing will ask about it.
        watch_->reset();
        // The list shows what the tables now hold; the entry stays on screen.
        const QStringList names =
            priceMode_ ? PriceCategoryNames(gCompanyConn) : SizeCategoryNames(gCompanyConn);
        txtCategory->clear();
        txtCategory->addItems(names);
        txtCategory->setEditText(category);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    prompts().tell(kAppTitle, QStringLiteral("UPDATE!!"));
}

bool frmSSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCategory && event->type() == QEvent::FocusOut) {
        // A category typed by hand raises no activated until Return, so leaving the box loads it
        // as well. The event still goes on to the combo box.
        LoadCategory();
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == Text1 && enter) {
            editorEnter();
            return true;
        }
        // Drops the typed text and leaves the cell as it was. The key must stop here, because
        // keyPressEvent would take Escape as closing the whole form.
        if (watched == Text1 && key->key() == Qt::Key_Escape) {
            Text1->hide();
            MSGrid->setFocus();
            return true;
        }
        if (watched == MSGrid && enter) {
            openEditor();
            return true;
        }
        if (watched == MSGrid && key->key() == Qt::Key_Delete) {
            // An already empty cell is left alone, so Delete there does not mark the entry as
            // changed.
            if (QTableWidgetItem* item = MSGrid->currentItem(); item && !item->text().isEmpty()) {
                item->setText(QString());
                watch_->touch();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSSize::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();  // asks first when something typed would be lost
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmSSize::closeEvent(QCloseEvent* event) {
    // When the close is refused the form stays open, so the main window must stay disabled.
    if (!watch_->acceptClose(event)) return;
    SetMainWindowEnabled(true);
    QWidget::closeEvent(event);
}
