/*
 * Shows the size grid and the barcode update as two panels that start hidden, and turns typing,
 * clicks and Enter or Escape into calls of the calculation and database functions. The grid's
 * cells are the working state: rows() reads them into SizeGridRow values, a calculation changes
 * these, and showRows() writes them back. One panel class serves two layouts; setOrderLayout()
 * switches to the purchase order's, which has fewer columns and boxes. The size panel leaves
 * adding the set to its owner through addRequested, while the barcode panel saves by itself and
 * reports through updated.
 */
#include "purchase/size_grid_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

#include "ui/entry_boxes_ui.h"
#include "common/entry_values.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/size_categories.h"
#include "purchase/purchase_order_sizes.h"
#include "ui/form_manager_ui.h"

namespace {

// The order is relied on: the heading lists follow it, cQty to cSRate is the range that can be
// edited, and the order layout ends at cTotal, so the three step columns must stay last.
enum SizeColumn { cIndex, cSize, cQty, cMrp, cSizePRate, cSRate, cTotal, cMrpUp, cSRateUp, cPRateUp };

bool sizeEditable(int column) { return column >= cQty && column <= cSRate; }

// A cell that was never filled, or a column the layout does not have, reads as empty text.
QString sizeCell(const QTableWidget* g, int row, int column) {
    const QTableWidgetItem* i = g->item(row, column);
    return i ? i->text() : QString();
}

// The flags leave out editing, so a cell changes only through code, and typing goes through Text1.
// Flags and alignment are set once, when the item is made.
void setSizeCell(QTableWidget* g, int row, int column, const QString& text) {
    QTableWidgetItem* i = g->item(row, column);
    if (!i) {
        i = new QTableWidgetItem;
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        i->setTextAlignment(column == cSize ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, column, i);
    }
    i->setText(text);
}

// A zero rate shows as an empty cell. Quantities do not go through here, since 0 and no quantity
// mean different things to SizeRowFilled.
QString shown(double v) { return v == 0 ? QString() : PlainNumber(v); }

// A cell's number; cells hold only numbers the editor took, so text that
// is not one is left for the checks to refuse.
double cellNumber(const QTableWidget* g, int row, int column) {
    return ParseNumberEntry(sizeCell(g, row, column))
        .value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

SizeGridPanel::SizeGridPanel(QWidget* parent) : QGroupBox(QStringLiteral("Size Details"), parent) {
    setObjectName(QStringLiteral("Frame7"));
    Label69 = NamedLabel(this, QStringLiteral("Size Category"), "Label69");
    Label50 = NamedLabel(this, QStringLiteral("Prices Category"), "Label50");
    // Labels have no click signal, so eventFilter() catches the mouse release on these two.
    Label69->installEventFilter(this);
    Label50->installEventFilter(this);
    txtSizeCategory = NamedCombo(this, "txtSizeCategory", false, this);
    txtPricesCategory = NamedCombo(this, "txtPricesCategory", false, this);
    txttempbhno = NamedEdit(this, "txttempbhno", this);
    txttempColour = NamedEdit(this, "txttempColour", this);
    txttempqty = new NumberBox(this, "txttempqty", NumberKind(), this);
    txttempmrp = new NumberBox(this, "txttempmrp", NumberKind(), this);
    txttempPrate = new NumberBox(this, "txttempPrate", NumberKind(), this);
    txtTempSRate = new NumberBox(this, "txtTempSRate", NumberKind(), this);
    txttempmfgcode = NamedEdit(this, "txttempmfgcode", this);
    txttempexpcode = NamedEdit(this, "txttempexpcode", this);
    txtTempBrand = NamedEdit(this, "txtTempBrand", this);
    txttempFit = NamedEdit(this, "txttempFit", this);
    txtDisc1 = new NumberBox(this, "txtDisc1", NumberKind(), this);
    txtGST = NamedCombo(this, "txtGST", true, this);
    txtMRPup = new NumberBox(this, "txtMRPup", NumberKind(), this);
    txtSRateup = new NumberBox(this, "txtSRateup", NumberKind(), this);
    txtPRateup = new NumberBox(this, "txtPRateup", NumberKind(), this);
    chkMarkup = NamedCheck(this, QStringLiteral("Mark Up MRP && Sale Rate On Purchase Rate(%) "),
                           "chkMarkup");
    txtRUp = new NumberBox(this, "txtRUp", NumberKind(), this);
    // The round step starts at 5; recompute() uses it only while the markup is ticked.
    txtRUp->setText(QStringLiteral("5"));
    ChkbyRow = NamedCheck(this, QStringLiteral("By Row"), "ChkbyRow");
    MSGrid = new QTableWidget(this);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    // Tab leaves the grid instead of going from cell to cell.
    MSGrid->setTabKeyNavigation(false);
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->verticalHeader()->hide();
    MSGrid->installEventFilter(this);
    // The editor is a child of the viewport because openEditor() places it with visualRect(),
    // which gives viewport coordinates.
    Text1 = NamedEdit(MSGrid->viewport(), "Text1", this);
    Text1->hide();
    txtTotalQty = NamedEdit(this, "txtTotalQty");
    txttotalAmount = NamedEdit(this, "txttotalAmount");
    txtAvgRate = NamedEdit(this, "txtAvgRate");
    for (QLineEdit* e : {txtTotalQty, txttotalAmount, txtAvgRate}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    Command1 = NamedButton(this, QStringLiteral("&Add"), "Command1");
    Command4 = NamedButton(this, QStringLiteral("&Close"), "Command4");
    Command5 = NamedButton(this, QStringLiteral("Sizes"), "Command5");
    Command6 = NamedButton(this, QStringLiteral("Prices"), "Command6");
    Check2 = NamedCheck(this, QStringLiteral("Hide"), "Check2");
    for (QWidget* w : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command4),
                       static_cast<QWidget*>(Command5), static_cast<QWidget*>(Command6)})
        w->installEventFilter(this);

    auto* boxes = new QGridLayout;
    const QList<std::pair<QString, QWidget*>> common{
        {QStringLiteral("Batch/Style"), txttempbhno}, {QStringLiteral("Colour"), txttempColour},
        {QStringLiteral("Qty SET"), txttempqty},      {QStringLiteral("MRP"), txttempmrp},
        {QStringLiteral("Pur Rate"), txttempPrate},   {QStringLiteral("Sale Rate"), txtTempSRate},
        {QStringLiteral("Mfg"), txttempmfgcode},      {QStringLiteral("Exp"), txttempexpcode},
        {QStringLiteral("Brand"), txtTempBrand},      {QStringLiteral("Fit"), txttempFit},
        {QStringLiteral("Disc%"), txtDisc1},          {QStringLiteral("GST(%)"), txtGST}};
    for (int i = 0; i < common.size(); ++i) {
        auto* caption = new QLabel(common[i].first, this);
        // The caption is kept because setColourCaption() can change it later.
        if (common[i].second == txttempColour) colourCaption_ = caption;
        boxes->addWidget(caption, 0, i);
        boxes->addWidget(common[i].second, 1, i);
        if (common[i].second == txtGST) purchaseOnly_ << caption << txtGST;
    }
    auto* steps = new QHBoxLayout;
    steps->addWidget(Label69);
    steps->addWidget(txtSizeCategory, 1);
    steps->addWidget(Label50);
    steps->addWidget(txtPricesCategory, 1);
    const QList<std::pair<QString, QWidget*>> ups{{QStringLiteral("MRP Up"), txtMRPup},
                                                  {QStringLiteral("S-Rate Up"), txtSRateup},
                                                  {QStringLiteral("P-Rate Up"), txtPRateup},
                                                  {QStringLiteral("Round up"), txtRUp}};
    // These widgets are hidden in the order layout. Label50 is left out on purpose, as that layout
    // shows it with another text; Check2 also stays and closes the panel there.
    purchaseOnly_ << Label69 << txtSizeCategory << txtPricesCategory << chkMarkup << Command4
                  << Command5 << Command6;
    for (const auto& [caption, w] : ups) {
        auto* l = new QLabel(caption, this);
        steps->addWidget(l);
        steps->addWidget(w);
        purchaseOnly_ << l << w;
    }
    steps->addWidget(chkMarkup);
    auto* foot = new QHBoxLayout;
    foot->addWidget(ChkbyRow);
    for (const auto& [caption, w] :
         QList<std::pair<QString, QWidget*>>{{QStringLiteral("TQty"), txtTotalQty},
                                             {QStringLiteral("Total"), txttotalAmount},
                                             {QStringLiteral("Avg Rate"), txtAvgRate}}) {
        foot->addWidget(new QLabel(caption, this));
        foot->addWidget(w);
    }
    foot->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(Check2), static_cast<QWidget*>(Command5),
                       static_cast<QWidget*>(Command6), static_cast<QWidget*>(Command1),
                       static_cast<QWidget*>(Command4)})
        foot->addWidget(w);
    auto* v = new QVBoxLayout(this);
    v->setSpacing(2);
    v->addLayout(steps);
    v->addLayout(boxes);
    v->addWidget(MSGrid, 1);
    v->addLayout(foot);
    MSGrid->setMinimumHeight(90);

    // The path of the Enter key, read by eventFilter(). The grid is last, and Enter there opens
    // the cell editor.
    order_ = {txttempbhno,    txttempColour,  txttempqty,   txttempmrp, txttempPrate, txtTempSRate,
              txttempmfgcode, txttempexpcode, txtTempBrand, txttempFit, txtMRPup,     txtSRateup,
              txtPRateup,     txtRUp,         txtDisc1,     txtGST,     MSGrid};

    // Each change of a common box goes to its whole column at once, keystroke by keystroke.
    connect(txttempqty, &QLineEdit::textChanged, this,
            [this](const QString& t) { copyCommon(cQty, t); });
    connect(txttempmrp, &QLineEdit::textChanged, this,
            [this](const QString& t) { copyCommon(cMrp, t); });
    connect(txttempPrate, &QLineEdit::textChanged, this,
            [this](const QString& t) { copyCommon(cSizePRate, t); });
    connect(txtTempSRate, &QLineEdit::textChanged, this,
            [this](const QString& t) { copyCommon(cSRate, t); });
    // activated comes only from a choice by the user, so code that sets the index, such as
    // fillCategoryLists(), has to call buildGrid() itself.
    connect(txtSizeCategory, &QComboBox::activated, this, [this] { buildGrid(); });
    connect(txtPricesCategory, &QComboBox::activated, this, [this] { priceCategoryChosen(); });
    connect(MSGrid, &QTableWidget::cellDoubleClicked, this, [this] { openEditor(); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (addRequested) addRequested();
    });
    connect(Command4, &QPushButton::clicked, this, &QWidget::hide);
    // The box serves as a button: the tick is taken off again so that it is clear when the panel
    // is next shown. setChecked() does not send clicked, so this does not call itself.
    connect(Check2, &QCheckBox::clicked, this, [this] {
        Check2->setChecked(false);
        hide();
    });
    connect(Command5, &QPushButton::clicked, this,
            [this] { openSizeMaster(QStringLiteral("SIZE")); });
    connect(Command6, &QPushButton::clicked, this,
            [this] { openSizeMaster(QStringLiteral("PRICE")); });
    hide();
}

// A blank caption keeps the one already shown.
void SizeGridPanel::setColourCaption(const QString& caption) {
    if (!caption.trimmed().isEmpty()) colourCaption_->setText(caption);
}

// Call this after construction and with the company connection open, since it builds the grid from
// the database. There is no way back to the purchase layout.
void SizeGridPanel::setOrderLayout() {
    orderLayout_ = true;
    for (QWidget* w : purchaseOnly_) w->hide();
    Label50->setText(QStringLiteral("Add New Size"));
    // The Enter path is replaced as well, because it would otherwise lead to the step and GST
    // boxes that were just hidden.
    order_ = {txttempbhno,    txttempColour,  txttempqty,   txttempmrp, txttempPrate, txtTempSRate,
              txttempmfgcode, txttempexpcode, txtTempBrand, txttempFit, txtDisc1,     MSGrid};
    buildGrid();
}

void SizeGridPanel::setTaxCodes(const QStringList& codes) {
    txtGST->clear();
    txtGST->addItems(codes);
    // No code is selected at the start, so entry() gives an empty GST, which CheckSizeSet refuses
    // until one is chosen.
    txtGST->setCurrentIndex(-1);
}

// Reloads both lists, selects their first entries and rebuilds the grid, so quantities and rates
// typed in the cells are lost. After a database error the message is shown and the grid is still
// built from whatever the size list holds.
void SizeGridPanel::fillCategoryLists() {
    try {
        txtSizeCategory->clear();
        txtSizeCategory->addItems(SizeCategoryNames(gCompanyConn));
        txtPricesCategory->clear();
        // This entry comes before the saved names, so the first choice is not one of theirs.
        txtPricesCategory->addItem(QStringLiteral("0"));
        txtPricesCategory->addItems(PriceCategoryNames(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    txtSizeCategory->setCurrentIndex(txtSizeCategory->count() > 0 ? 0 : -1);
    txtPricesCategory->setCurrentIndex(0);
    buildGrid();
}

// Starts the grid afresh for the current layout, dropping what was typed in it. If the sizes
// cannot be read, the rows stay empty and the grid ends up with none.
void SizeGridPanel::buildGrid() {
    // The editor is hidden first, because the cell it covers is about to go.
    Text1->hide();
    MSGrid->clear();
    if (orderLayout_) {
        // Without the three step columns; showRows() looks at this count to know that they are
        // missing.
        MSGrid->setColumnCount(cTotal + 1);
        MSGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Size"), QStringLiteral("Qty"),
                                           QStringLiteral("MRP"), QStringLiteral("Pur Rate"),
                                           QStringLiteral("Sale Rate"), QStringLiteral("Total")});
        // Hidden but still filled, so rows() can read the index back from it.
        MSGrid->setColumnHidden(cIndex, true);
        for (int c = cSize; c <= cSRate; ++c) MSGrid->setColumnWidth(c, 1100 / kTwipsPerPixel);
        QList<SizeGridRow> rows;
        try {
            rows = SizeGridLayout(gCompanyConn);
        } catch (const AppError& e) {
            TellError(e.text());
        }
        MSGrid->setRowCount(static_cast<int>(rows.size()));
        showRows(rows);
        return;
    }
    // One column for each value of SizeColumn.
    MSGrid->setColumnCount(10);
    MSGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Index"), QStringLiteral("Size"), QStringLiteral("Qty"),
         QStringLiteral("MRP"), QStringLiteral("Pur Rate"), QStringLiteral("Sale Rate"),
         QStringLiteral("Total"), QStringLiteral("MRP Up Rs."), QStringLiteral("Sale Rate Up"),
         QStringLiteral("Pur Rate Up")});
    MSGrid->setColumnWidth(cIndex, 500 / kTwipsPerPixel);
    MSGrid->resizeColumnToContents(cIndex);  // the heading whole
    for (int c = cSize; c <= cSRate; ++c) MSGrid->setColumnWidth(c, 1100 / kTwipsPerPixel);
    QList<SizeGridRow> rows;
    try {
        rows = BuildSizeGrid(gCompanyConn, txtSizeCategory->currentText());
    } catch (const AppError& e) {
        TellError(e.text());
    }
    MSGrid->setRowCount(static_cast<int>(rows.size()));
    showRows(rows);
}

// The row count must be set beforehand, as this only fills cells. A quantity of 0 shows as "0" and
// none as an empty cell, so the difference survives the way back through rows().
void SizeGridPanel::showRows(const QList<SizeGridRow>& rows) {
    for (int i = 0; i < rows.size(); ++i) {
        const SizeGridRow& r = rows.at(i);
        setSizeCell(MSGrid, i, cIndex, QString::number(r.index));
        setSizeCell(MSGrid, i, cSize, r.size);
        setSizeCell(MSGrid, i, cQty, r.qty ? PlainNumber(*r.qty) : QString());
        setSizeCell(MSGrid, i, cMrp, shown(r.mrp));
        setSizeCell(MSGrid, i, cSizePRate, shown(r.prate));
        setSizeCell(MSGrid, i, cSRate, shown(r.srate));
        setSizeCell(MSGrid, i, cTotal, shown(r.total));
        // The order layout has no step columns and ends here.
        if (MSGrid->columnCount() <= cPRateUp) continue;
        setSizeCell(MSGrid, i, cMrpUp, shown(r.mrpUp));
        setSizeCell(MSGrid, i, cSRateUp, shown(r.srateUp));
        setSizeCell(MSGrid, i, cPRateUp, shown(r.prateUp));
    }
}

// Reads every row, including those without a size or quantity; leaving these out is up to the
// functions that take the list. The figures are as exact as the text in the cells.
QList<SizeGridRow> SizeGridPanel::rows() const {
    QList<SizeGridRow> out;
    for (int i = 0; i < MSGrid->rowCount(); ++i) {
        SizeGridRow r;
        r.index = sizeCell(MSGrid, i, cIndex).toInt();
        r.size = sizeCell(MSGrid, i, cSize);
        // An empty cell leaves the quantity unset, which skips the size, while "0" sets it to 0
        // and the row counts as filled.
        if (!sizeCell(MSGrid, i, cQty).trimmed().isEmpty()) r.qty = cellNumber(MSGrid, i, cQty);
        r.mrp = cellNumber(MSGrid, i, cMrp);
        r.prate = cellNumber(MSGrid, i, cSizePRate);
        r.srate = cellNumber(MSGrid, i, cSRate);
        r.total = cellNumber(MSGrid, i, cTotal);
        // In the order layout these columns do not exist, and sizeCell() gives empty text for
        // them.
        r.mrpUp = cellNumber(MSGrid, i, cMrpUp);
        r.srateUp = cellNumber(MSGrid, i, cSRateUp);
        r.prateUp = cellNumber(MSGrid, i, cPRateUp);
        out << r;
    }
    return out;
}

// Reads the grid, calculates, and writes rates and totals back. Whoever changes cells or steps
// must have written them to the grid before the call, as values held elsewhere are not seen.
SizeGridTotals SizeGridPanel::recompute() {
    QList<SizeGridRow> r = rows();
    if (orderLayout_) {
        const SizeGridTotals t = OrderSizeGridTotals(r);
        showRows(r);
        // showRows() has just left zero totals empty, so this has to run after it.
        for (int i = 0; i < r.size(); ++i)  // a row with a size shows its total, 0 too
            if (!r.at(i).size.trimmed().isEmpty())
                setSizeCell(MSGrid, i, cTotal, PlainNumber(r.at(i).total));
        showTotalQty(t.qty);
        txttotalAmount->setText(t.amount > 0 ? PlainNumber(t.amount) : QString());
        if (!t.avgRate.isEmpty()) txtAvgRate->setText(t.avgRate);
        return t;
    }
    int step = 1;
    if (chkMarkup->isChecked()) {
        // A typed step of 0 or less counts as 1, and the box is changed to show the step really
        // used.
        step = RoundUpStep(txtRUp->number());
        if (txtRUp->number() <= 0) txtRUp->setText(QStringLiteral("1"));
    }
    const SizeGridTotals t =
        RecomputeSizeGrid(r, {txttempmrp->number(), txttempPrate->number(), txtTempSRate->number()},
                          chkMarkup->isChecked(), step);
    showRows(r);
    showTotalQty(t.qty);
    txttotalAmount->setText(t.amount > 0 ? PlainNumber(t.amount) : QString());
    if (!t.avgRate.isEmpty()) txtAvgRate->setText(t.avgRate);
    return t;
}

// Keeps the total as a number beside the text. It is unset, and the box empty, unless the total is
// above 0.
void SizeGridPanel::showTotalQty(double qty) {
    totalQty_ = qty > 0 ? std::optional<double>(qty) : std::nullopt;
    txtTotalQty->setText(totalQty_ ? PlainNumber(*totalQty_) : QString());
}

// Fills only what the frame's boxes hold. The item code, the name and the line quantity stay at
// their defaults, and the caller must set them before CheckSizeSet compares the line quantity with
// the grid.
SizeSetEntry SizeGridPanel::entry() const {
    SizeSetEntry s;
    s.style = txttempbhno->text().trimmed();
    s.colour = txttempColour->text().trimmed();
    s.brand = txtTempBrand->text().trimmed();
    s.fit = txttempFit->text().trimmed();
    s.mfg = txttempmfgcode->text().trimmed();
    s.exp = txttempexpcode->text().trimmed();
    s.disc = txtDisc1->number();
    s.gst = txtGST->currentText().trimmed();
    return s;
}

// The grid is not rebuilt, so the panel comes up with what it last held.
void SizeGridPanel::open() {
    show();
    txttempbhno->setFocus();
}

// Overwrites the column in every row, including cells typed one by one, and takes the text
// unchecked. Nothing is recalculated here: the row totals follow with the next recompute().
void SizeGridPanel::copyCommon(int column, const QString& text) {
    for (int i = 0; i < MSGrid->rowCount(); ++i) setSizeCell(MSGrid, i, column, text.trimmed());
}

// Runs on a choice and again when the focus leaves the list, so the saved steps then replace any
// typed in the three boxes. A name without a saved markup leaves the steps alone.
void SizeGridPanel::priceCategoryChosen() {
    try {
        if (const auto m = LoadPriceMarkup(gCompanyConn, txtPricesCategory->currentText())) {
            txtMRPup->setText(PlainNumber(m->mrp));
            txtSRateup->setText(PlainNumber(m->srate));
            txtPRateup->setText(PlainNumber(m->prate));
            // Setting the boxes does not reach the rows by itself. The steps have to be in the
            // cells before recompute(), which reads them from there.
            QList<SizeGridRow> r = rows();
            SetSizeGridSteps(r, m->mrp, m->srate, m->prate);
            showRows(r);
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
    recompute();
}

// Puts the three steps into each row and applies them. With a common purchase rate of 100 and a
// step of 10, SRNO 1, 2 and 3 get 100, 110 and 120.
void SizeGridPanel::stepsLeft() {
    QList<SizeGridRow> r = rows();
    SetSizeGridSteps(r, txtMRPup->number(), txtSRateup->number(), txtPRateup->number());
    showRows(r);
    recompute();
}

// Lays the one shared editor over the current cell with its text selected. Index, size, total and
// the step columns are not opened.
void SizeGridPanel::openEditor() {
    const int row = MSGrid->currentRow(), column = MSGrid->currentColumn();
    if (row < 0 || !sizeEditable(column)) return;
    const QRect r = MSGrid->visualRect(MSGrid->model()->index(row, column));
    Text1->setGeometry(r);
    Text1->setText(sizeCell(MSGrid, row, column));
    Text1->selectAll();
    Text1->show();
    Text1->raise();
    Text1->setFocus();
}

void SizeGridPanel::editorEnter() {
    int row = MSGrid->currentRow(), column = MSGrid->currentColumn();
    if (row < 0 || !sizeEditable(column)) return;
    // A sizeCell takes a number or nothing (an empty quantity skips the size).
    const QString typed = Text1->text().trimmed();
    // Text that is no number keeps the editor open on the same cell, which still has its old
    // value.
    const auto number = ParseNumberEntry(typed);
    if (!number) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid Data"), Icon::Warning);
        Text1->selectAll();
        Text1->setFocus();
        return;
    }
    setSizeCell(MSGrid, row, column, typed.isEmpty() ? QString() : PlainNumber(*number));
    // By row, Enter goes down the column and stays on the last row. Otherwise it goes from
    // quantity to sale rate and on to the next row's quantity; on the last row it stays at the
    // sale rate.
    if (ChkbyRow->isChecked()) {
        row = std::min(row + 1, MSGrid->rowCount() - 1);
    } else if (column == cSRate) {
        if (row + 1 < MSGrid->rowCount()) {
            ++row;
            column = cQty;
        }
    } else {
        ++column;
    }
    // The current cell is moved first because openEditor() takes its place from it. The recompute
    // comes before the editor opens, so the editor starts with the rate just worked out. Where a
    // step is above 0, that result can replace a rate typed by hand.
    MSGrid->setCurrentCell(row, column);
    recompute();
    openEditor();
}

// The mode, "SIZE" or "PRICE", is handed over in a global, so it is set before the form opens.
void SizeGridPanel::openSizeMaster(const QString& mode) {
    gFormMode = mode;
    FormManager::instance().open(QStringLiteral("frmSSize"));
}

// Handles the mouse, focus and keys of the watched widgets. True means the event is used up and
// the widget does not get it. The tests go from the special widget to the general case, so their
// order matters.
bool SizeGridPanel::eventFilter(QObject* watched, QEvent* event) {
    // This must come before the next test, which would take the same click on Label50 as a reload
    // of the lists.
    if (event->type() == QEvent::MouseButtonRelease && orderLayout_ && watched == Label50) {
        openSizeMaster(QStringLiteral("SIZE"));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && (watched == Label69 || watched == Label50)) {
        fillCategoryLists();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // Leaving a rate box copies it to its column again even if it was not changed, which puts
        // the common rate back over single cells.
        if (watched == txttempmrp || watched == txttempPrate || watched == txtTempSRate)
            copyCommon(watched == txttempmrp     ? cMrp
                       : watched == txttempPrate ? cSizePRate
                                                 : cSRate,
                       static_cast<QLineEdit*>(watched)->text());
        else if (watched == txtMRPup || watched == txtSRateup || watched == txtPRateup)
            stepsLeft();
        else if (watched == txtPricesCategory)
            priceCategoryChosen();
        // The event is passed on, so the box still does its own work on losing the focus.
        return QGroupBox::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == Text1) {
        // Escape drops the typed text and closes only the editor; the cell keeps its value and the
        // panel stays open.
        if (k->key() == Qt::Key_Escape) {
            Text1->hide();
            MSGrid->setFocus();
            return true;
        }
        if (IsEnterKey(k)) {
            editorEnter();
            return true;
        }
        // Other keys go to the editor itself, past the panel's handling further down.
        return false;
    }
    if (watched == MSGrid && IsEnterKey(k)) {
        openEditor();
        return true;
    }
    if (auto* b = qobject_cast<QPushButton*>(watched); b && IsEnterKey(k)) {
        b->animateClick();
        return true;
    }
    if (IsEnterKey(k)) {
        // A widget that is not on the path gives -1 and falls through to the default handling.
        const int at = static_cast<int>(order_.indexOf(static_cast<QWidget*>(watched)));
        if (at >= 0 && at + 1 < order_.size()) {
            QWidget* next = order_.at(at + 1);
            if (next == MSGrid && MSGrid->rowCount() > 0) {
                // Selects the first quantity, so that the next Enter opens the editor there.
                MSGrid->setCurrentCell(0, cQty);
            }
            next->setFocus();
            return true;
        }
    }
    // Escape in the grid itself does not close the panel; it goes to the default handling.
    if (k->key() == Qt::Key_Escape && watched != MSGrid) {
        hide();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

// --- Barcode update ---------------------------------------------------------------

BarcodeUpdatePanel::BarcodeUpdatePanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Update new barcode  "), parent) {
    setObjectName(QStringLiteral("F9"));
    // Code and name can only be read here. They come in through fill(), and the update goes to the
    // item with that code.
    txtUpdateicode = NamedEdit(this, "txtUpdateicode", this);
    txtUpdateicode->setReadOnly(true);
    txtUpdateiName = NamedEdit(this, "txtUpdateiName", this);
    txtUpdateiName->setReadOnly(true);
    txtUpdateMRP = new NumberBox(this, "txtUpdateMRP", NumberKind(), this);
    txtUpdateSaleRate = new NumberBox(this, "txtUpdateSaleRate", NumberKind(), this);
    txtUpdatebarcode = NamedEdit(this, "txtUpdatebarcode", this);
    Command3 = NamedButton(this, QStringLiteral("Update"), "Command3");
    Command3->installEventFilter(this);
    auto* l = new QHBoxLayout(this);
    for (const auto& [caption, w] :
         QList<std::pair<QString, QWidget*>>{{QStringLiteral("Code"), txtUpdateicode},
                                             {QStringLiteral("Name"), txtUpdateiName},
                                             {QStringLiteral("MRP"), txtUpdateMRP},
                                             {QStringLiteral("Sale Rate"), txtUpdateSaleRate},
                                             {QStringLiteral("Barcode"), txtUpdatebarcode}}) {
        l->addWidget(new QLabel(caption, this));
        l->addWidget(w, w == txtUpdateiName ? 2 : 1);
    }
    l->addWidget(Command3);
    connect(Command3, &QPushButton::clicked, this, &BarcodeUpdatePanel::Command3_Click);
    hide();
}

// Only fills the boxes; the panel is hidden from its constructor on, and showing it is left to the
// caller.
void BarcodeUpdatePanel::fill(const QString& icode, const QString& iname, double mrp, double srate,
                              const QString& barcode) {
    txtUpdateicode->setText(icode);
    txtUpdateiName->setText(iname);
    txtUpdateMRP->setText(PlainNumber(mrp));
    txtUpdateSaleRate->setText(PlainNumber(srate));
    txtUpdatebarcode->setText(barcode);
}

void BarcodeUpdatePanel::clearBoxes() {
    // The casts are needed because a braced list in a range loop must hold a single type.
    for (QLineEdit* e : {txtUpdateicode, txtUpdateiName, static_cast<QLineEdit*>(txtUpdateMRP),
                         static_cast<QLineEdit*>(txtUpdateSaleRate), txtUpdatebarcode})
        e->clear();
}

// On any refusal or database error the panel stays open with the boxes as typed, so the user can
// correct them and try again.
void BarcodeUpdatePanel::Command3_Click() {
    const QString barcode = txtUpdatebarcode->text().trimmed();
    const double mrp = txtUpdateMRP->number(), srate = txtUpdateSaleRate->number();
    // UpdateItemBarcode checks these figures too but returns only a text. Asking here first also
    // gives the box for the cursor.
    if (const auto no = BarcodeUpdateFigureRefusal(mrp, srate)) {
        prompts().tell(kAppTitle, no->text, Icon::Critical);
        // The box is found by its object name, so the names in BarcodeUpdateFigureRefusal must
        // match those given in the constructor.
        findChild<QWidget*>(no->focus)->setFocus();
        return;
    }
    std::optional<QString> refusal;
    try {
        refusal = UpdateItemBarcode(gCompanyConn, txtUpdateicode->text(), barcode, mrp, srate);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (refusal) {
        prompts().tell(kAppTitle, *refusal, Icon::Critical);
        txtUpdatebarcode->setFocus();
        return;
    }
    prompts().tell(kAppTitle, kBarcodeUpdated, Icon::Information);
    hide();
    clearBoxes();
    // Called last, with the values read at the start, since the boxes are empty by now.
    if (updated) updated(barcode, mrp, srate);
}

bool BarcodeUpdatePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    // The button is tested before the general rule, so Enter on it clicks instead of moving the
    // focus on.
    if (watched == Command3 && IsEnterKey(k)) {
        Command3->animateClick();
        return true;
    }
    if (IsEnterKey(k)) {
        focusNextChild();
        return true;
    }
    // Escape also empties the boxes, so the next item does not meet the figures of this one.
    if (k->key() == Qt::Key_Escape) {
        hide();
        clearBoxes();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}
