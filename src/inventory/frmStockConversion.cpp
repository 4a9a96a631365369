/*
 * Records the packing of loose stock into a packed product. The upper boxes describe the packed
 * batch, the lower ones a single loose line, and doc_ holds the conversion with its lines; the
 * grid is redrawn from doc_. A change of txtSRNo loads that conversion, cmdAdd_Click and
 * cmdDelete_Click change the lines, and cmdYes_Click stores the whole and moves on to the next
 * number. A floating list shows stored conversions and can delete them. Saves and deletes run
 * under a guard, and stamps serve to notice a document changed elsewhere.
 */
#include "inventory/frmStockConversion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "inventory/stock_guard.h"
#include "inventory/stock_pick.h"
#include "inventory/stock_pick_lists_ui.h"
#include "masters/products.h"
#include "posting/stored_batch.h"
#include "posting/working_drafts.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"

namespace {

// Asked both for a line of the grid and for a whole conversion in the list.
const QString kConvDeleteLine = QStringLiteral("Do you want to delete this entry ?");

QTableWidget* grid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// The grid needs its columns beforehand. A width of 0 or less is skipped, and columns past the end
// of the list keep theirs: GridHeader gives 10 widths for 16 columns, so 10 to 15 are untouched.
void setWidths(QTableWidget* g, const QList<int>& twips) {
    for (int c = 0; c < twips.size(); ++c)
        if (twips[c] > 0) g->setColumnWidth(c, twips[c] / kTwipsPerPixel);
}


}  // namespace

// Controls come first, then the connections, then Billno, because the number Billno writes is
// loaded through the textChanged connection.
frmStockConversion::frmStockConversion(QWidget* parent)
    : StockDocumentFrame("frmStockConversion", QStringLiteral("Stock conversion"), parent) {
    layoutControls();
    SetFormStyle(this);
    for (QTreeView* l : {ListofItem, static_cast<QTreeView*>(lVBatch), ListofItemF,
                         static_cast<QTreeView*>(LvBatchF)})
        FitHeadings(l);

    connect(txtSRNo, &QLineEdit::textChanged, this, &frmStockConversion::numberTyped);
    connect(cmdAdd, &QPushButton::clicked, this, &frmStockConversion::cmdAdd_Click);
    connect(Command1, &QPushButton::clicked, this, &frmStockConversion::Command1_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmStockConversion::cmdDelete_Click);
    connect(cmdYes, &QPushButton::clicked, this, &frmStockConversion::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdRemove, &QPushButton::clicked, this, &frmStockConversion::cmdRemove_Click);
    connect(cmdShow, &QPushButton::clicked, this, &frmStockConversion::FillPackingList);
    connect(Command4, &QPushButton::clicked, this, &frmStockConversion::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &frmStockConversion::Command3_Click);
    connect(Command2, &QPushButton::clicked, Frame1, &QWidget::hide);

    GridHeader();
    const QDate today = Today();
    txtVdate->setDate(today);
    txtFMfg->setText(today.toString(QStringLiteral("dd-MM-yyyy")));
    txtFExp->setText(today.toString(QStringLiteral("dd-MM-yyyy")));
    try {
        txtFBrand->addItems(ManufacturerNames(gCompanyConn));
        // Adding names to an empty combo selects the first one. Without this reset, readBoxes
        // would store a brand nobody chose.
        txtFBrand->setCurrentIndex(-1);
        // A failed read is reported and the screen opens all the same, without a number.
        Billno();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    showPick(itemPick_, aIName);
    showPick(itemPickF_, txtFIName);
}

void frmStockConversion::layoutControls() {
    f1 = new QGroupBox(QStringLiteral("Packing product details"), this);
    f1->setObjectName(QStringLiteral("f1"));
    txtSRNo = NamedEdit(f1, "txtSRNo", this);
    txtVdate = new DateBox(f1, "txtVdate", QStringLiteral("Date"), false, this);
    txtFICode = NamedEdit(f1, "txtFICode", this);
    txtFICode->setReadOnly(true);
    txtFIName = NamedEdit(f1, "txtFIName", this);
    txtFBhno = NamedEdit(f1, "txtFBhno", this);
    txtFBhno->setText(QStringLiteral("Auto"));
    txtFBarcode = NamedEdit(f1, "txtFBarcode", this);
    txtFQty = new NumberBox(f1, "txtFQty", NumberKind(), this);
    txtFMRP = new NumberBox(f1, "txtFMRP", NumberKind(), this);
    txtFSRATE = new NumberBox(f1, "txtFSRATE", NumberKind(), this);
    txtFPRate = new NumberBox(f1, "txtFPRate", NumberKind(), this);
    txtFExp = NamedEdit(f1, "txtFExp", this);
    txtFMfg = NamedEdit(f1, "txtFMfg", this);
    txtFSSize = NamedEdit(f1, "txtFSSize", this);
    txtFColour = NamedEdit(f1, "txtFColour", this);
    txtBatchStyle = NamedEdit(f1, "txtBatchStyle", this);
    txtFBrand = NamedCombo(f1, "txtFBrand", true, this);
    txtFFit = NamedEdit(f1, "txtFFit", this);
    txtRemark = NamedEdit(f1, "txtRemark", this);
    PT1 = new QGroupBox(this);
    PT1->setObjectName(QStringLiteral("PT1"));
    txtMRP = new NumberBox(PT1, "txtMRP", NumberKind(), this);
    txtPRate = new NumberBox(PT1, "txtPRate", NumberKind(), this);
    txtQty = new NumberBox(PT1, "txtQty", NumberKind(), this);
    lineBoxes(PT1, f1, txtPRate, true);

    auto label = [](QWidget* parent, const char* text) {
        return new QLabel(QString::fromLatin1(text), parent);
    };
    auto* out = new QGridLayout(f1);
    auto* heading = label(f1, "Packing Batch Details");
    out->addWidget(heading, 0, 0, 1, 12);
    const QList<QList<QPair<const char*, QWidget*>>> rows = {
        {{"Sr.No", txtSRNo}, {"Date", txtVdate}, {"ICode:", txtFICode},
         {"Item Name (Pkt stock)", txtFIName}, {"Batch", txtFBhno}, {"Barcode:", txtFBarcode}},
        {{"Qty", txtFQty}, {"Mrp", txtFMRP}, {"Sale Rate", txtFSRATE}, {"Pur Rate", txtFPRate},
         {"Mfg", txtFMfg}, {"Expiry", txtFExp}},
        {{"Size", txtFSSize}, {"Colour", txtFColour}, {"Style", txtBatchStyle},
         {"Brand", txtFBrand}, {"Fit Type", txtFFit}, {"Remarks:", txtRemark}}};
    // Caption and box take two columns each, below the heading row. Expiry is entry 5 of the
    // second list, so its caption goes to row 2, column 10, and its box to column 11.
    for (int r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r].size(); ++i) {
            out->addWidget(label(f1, rows[r][i].first), r + 1, i * 2);
            out->addWidget(rows[r][i].second, r + 1, i * 2 + 1);
        }
    out->addWidget(txtCQty, 0, 11);
    for (int c = 1; c < 12; c += 2) out->setColumnStretch(c, 1);
    // Column 7 is the box of entry 3, which in the first row is the item name; it gets three times
    // the share of the other boxes.
    out->setColumnStretch(7, 3);

    txtITotal = ShownOnlyBox(PT1, "txtITotal");
    txtTqty = ShownOnlyBox(PT1, "txtTqty");
    txtTotal = ShownOnlyBox(PT1, "txtTotal");
    cmdAdd = NamedButton(PT1, QStringLiteral("&Add"), "cmdAdd");
    Command1 = NamedButton(PT1, QStringLiteral("&Edit"), "Command1");
    cmdDelete = NamedButton(PT1, QStringLiteral("&Delete"), "cmdDelete");
    auto* strip = new QGridLayout(PT1);
    // The batch box stands where the hidden item code box would.
    const QList<QPair<QWidget*, QWidget*>> loose = {
        {label(PT1, "Barcode:"), txtBarcode},   {label(PT1, "Item Name(Loose stock)"), aIName},
        {BCap, aBHNo},                          {label(PT1, "MRP"), txtMRP},
        {label(PT1, "PRATE"), txtPRate},        {label(PT1, "Qty / Unit"), txtQty},
        {label(PT1, "Amount/Unit"), txtITotal}, {label(PT1, "Total Qty"), txtTqty},
        {label(PT1, "Total Value"), txtTotal}};
    // Captions stand in row 0 and boxes in row 1. Index 1, the item name, gets the widest share.
    for (int i = 0; i < loose.size(); ++i) {
        strip->addWidget(loose[i].first, 0, i);
        strip->addWidget(loose[i].second, 1, i);
        strip->setColumnStretch(i, i == 1 ? 4 : 1);
    }
    auto* lineButtons = new QVBoxLayout;
    for (QPushButton* b : {cmdAdd, Command1, cmdDelete}) lineButtons->addWidget(b);
    // The nine pairs fill columns 0 to 8, so the buttons go in column 9 across both rows.
    strip->addLayout(lineButtons, 0, static_cast<int>(loose.size()), 2, 1);

    MSGrid = grid(this, "MSGrid");
    cmdYes = NamedButton(this, QStringLiteral("&Yes"), "cmdYes");
    cmdNo = NamedButton(this, QStringLiteral("&No"), "cmdNo");
    cmdRemove = NamedButton(this, QStringLiteral("List of Packed Products"), "cmdRemove");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRemove);
    buttons->addStretch(1);
    buttons->addWidget(cmdYes);
    buttons->addWidget(cmdNo);

    auto* v = new QVBoxLayout(this);
    v->addWidget(f1);
    v->addWidget(PT1);
    v->addWidget(MSGrid, 1);
    v->addLayout(buttons);

    // The list of packed products floats over the grid, above its button.
    Frame1 = new QGroupBox(QStringLiteral("List Of Packing"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtFrom = new DateBox(Frame1, "txtFrom", QStringLiteral("From:"), false, this);
    txtUpto = new DateBox(Frame1, "txtUpto", QStringLiteral("Upto:"), false, this);
    MSGRID1 = grid(Frame1, "MSGRID1");
    cmdShow = NamedButton(Frame1, QStringLiteral("&Show"), "cmdShow");
    Command5 = NamedButton(Frame1, QStringLiteral("&Edit"), "Command5");
    Command4 = NamedButton(Frame1, QStringLiteral("&Delete"), "Command4");
    Command3 = NamedButton(Frame1, QStringLiteral("Export"), "Command3");
    Command2 = NamedButton(Frame1, QStringLiteral("&Close"), "Command2");
    auto* fl = new QVBoxLayout(Frame1);
    auto* range = new QHBoxLayout;
    range->addWidget(label(Frame1, "From:"));
    range->addWidget(txtFrom);
    range->addWidget(label(Frame1, "Upto:"));
    range->addWidget(txtUpto);
    range->addWidget(cmdShow);
    range->addStretch(1);
    for (QPushButton* b : {Command5, Command4, Command3, Command2}) range->addWidget(b);
    fl->addLayout(range);
    fl->addWidget(MSGRID1, 1);
    // The frame belongs to no layout and lies over the grid; without a filled background the grid
    // would show through. cmdRemove_Click gives it its place and size.
    Frame1->setAutoFillBackground(true);
    Frame1->hide();

    QWidget* chain[] = {txtSRNo,    txtVdate,    txtFIName, txtFQty,   txtFBhno,  txtFMRP,
                        txtFSRATE,  txtFPRate,   txtFBarcode, txtFMfg, txtFExp,   txtFSSize,
                        txtFColour, txtBatchStyle, txtFBrand, txtFFit,  txtRemark, txtBarcode,
                        aIName,     aBHNo,       txtMRP,    txtPRate,  txtQty,    cmdAdd,
                        Command1,   cmdDelete,   MSGrid,    cmdYes,    cmdNo,     cmdRemove};
    // The order follows the work: packed product, loose line, grid, then the buttons. The
    // read-only txtFICode is left out.
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);

    // The lists attach to boxes that must already exist, and wireFlow uses LvBatchF, so this order
    // has to stay.
    itemPickF_ = itemPick(txtFIName, txtFICode, "ListofItemF", txtFQty);
    ListofItemF = itemPickF_->itemList();
    batchPickF_ = batchPick(txtFBhno, "LvBatchF", txtFMRP, true);
    LvBatchF = batchPickF_->batchList();
    listOnTyping(txtFIName, itemPickF_);
    wireFlow();
    resize(1240, 700);
}

void frmStockConversion::wireFlow() {
    enterAsTabIn({txtPRate, txtFQty, txtFMRP}, true);
    enterAsTabIn({txtBarcode, txtFIName, txtFBhno}, false);
    for (QLineEdit* b : {static_cast<QLineEdit*>(txtFSRATE), static_cast<QLineEdit*>(txtFPRate),
                         static_cast<QLineEdit*>(txtFMRP), static_cast<QLineEdit*>(txtVdate),
                         txtFMfg, txtFExp, static_cast<QLineEdit*>(txtFrom),
                         static_cast<QLineEdit*>(txtUpto)})
        onEnter(b, [b] { b->selectAll(); });
    onEnter(txtFBhno, [this] { FillPackedBatchList(); });
    // When the focus has gone to the batch list, the user is still choosing, so the details are
    // not looked up yet.
    onLeave(txtFBhno, [this] {
        if (QApplication::focusWidget() != LvBatchF) leavePackedBatch();
    });
    onLeave(txtQty, [this] { LineTotals(); });
    onLeave(txtPRate, [this] { LineTotals(); });
    // The packed quantity affects all lines, so the grid is worked out again and not just the line
    // in the boxes.
    onLeave(txtFQty, [this] { RecalcGridTotals(); });
}

// Puts away the floating list only; the conversion being entered is not touched.
void frmStockConversion::cancelOperation() {
    if (Frame1->isVisible()) Frame1->hide();
}

// Tells whether the current entry may be dropped, and asks only if something would be lost. With
// typedLine true, a loose line typed but not yet added counts too: closing passes true, a change
// of number false.
bool frmStockConversion::mayLeave(bool typedLine) {
    bool changed = ConversionChanged(doc_);
    if (typedLine)
        for (const QLineEdit* b : {txtBarcode, aIName, aBHNo, static_cast<QLineEdit*>(txtQty)})
            changed = changed || !b->text().trimmed().isEmpty();
    return !changed ||
           prompts().ask(kAppTitle, kDiscardDraftQuestion, Icon::Question) == Answer::Yes;
}

void frmStockConversion::closeEvent(QCloseEvent* event) {
    if (!mayLeave(true)) {
        event->ignore();
        return;
    }
    // What was dropped is not held any more.
    clearLoose();
    // Lines added or changed since the last load or save are given up, and the grid goes back to
    // the stored ones.
    doc_.lines = doc_.storedLines;
    drawGrid();
    event->accept();
}

void frmStockConversion::numberTyped() {
    // doc_.srNo is the number now loaded. Equal text means there is nothing to load and nothing to
    // ask.
    if (txtSRNo->text() == doc_.srNo) return;
    if (!mayLeave(false)) {
        // The user kept the entry, so the old number returns to the box. With 12 loaded and 123
        // typed, the box shows 12 again and no load starts.
        showNumber(doc_.srNo);
        return;
    }
    LoadConversionLines();
}

// Moves the screen to the next free number. Normally setText leads through numberTyped to the
// load; if the box already holds that number, no signal comes and the load has to be called here.
void frmStockConversion::Billno() {
    const QString next = NextConversionNumber(gCompanyConn);
    if (txtSRNo->text() == next)
        LoadConversionLines();
    else
        txtSRNo->setText(next);
}

void frmStockConversion::GridHeader() {
    MSGrid->setColumnCount(16);
    MSGrid->setHorizontalHeaderLabels(ConvGridHeadings());
    setWidths(MSGrid, {600, 1000, 4000, 1500, 1200, 1200, 1500, 1200, 1500, 1000});
}

void frmStockConversion::drawGrid() {
    GridHeader();
    const int rows = static_cast<int>(doc_.lines.size()) + 1;  // one blank row kept at the end
    MSGrid->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        // The blank last row keeps these empty cells and gets only its number: three lines give
        // four rows, the last showing 4.
        QStringList cells(16);
        if (r < doc_.lines.size()) cells = ConvGridCells(doc_.lines[r], r + 1);
        // Written for all rows, because the blank one has no line to supply it.
        cells[0] = QString::number(r + 1);
        for (int c = 0; c < 16; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Column 0 is centred, 1 to 3 keep the default left alignment, and 4 onwards are set
            // to the right.
            if (c == 0) item->setTextAlignment(Qt::AlignCenter);
            else if (c > 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MSGrid->setItem(r, c, item);
        }
    }
    MSGrid->scrollToBottom();
}

// Replaces what doc_ holds with the conversion numbered in the box. The number goes into doc_
// first, since the free function of the same name, reached through the leading ::, learns it only
// from there. The grid is redrawn even after an error.
void frmStockConversion::LoadConversionLines() {
    doc_.srNo = txtSRNo->text();
    try {
        ::LoadConversionLines(gCompanyConn, doc_);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    drawGrid();
    txtFPRate->setText(PlainNumber(doc_.fprate));
}

void frmStockConversion::FillPackedBatchList() {
    try {
        batchPickF_->fillBatches(ItemBatchRows(gCompanyConn, txtFICode->text(), true));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Copies the packed product's boxes into doc_, which adding and saving work from, so both call it
// first. The lines are not read here, as doc_ already holds them. A missing date becomes a null
// QDate.
void frmStockConversion::readBoxes() {
    doc_.srNo = txtSRNo->text();
    doc_.vdate = txtVdate->date().value_or(QDate());
    doc_.ficode = txtFICode->text();
    doc_.finame = txtFIName->text();
    doc_.fbhno = txtFBhno->text();
    doc_.fbarcode = txtFBarcode->text();
    doc_.fqty = txtFQty->number();
    doc_.fmrp = txtFMRP->number();
    doc_.fsrate = txtFSRATE->number();
    doc_.fprate = txtFPRate->number();
    doc_.fexp = txtFExp->text();
    doc_.fmfg = txtFMfg->text();
    doc_.fsize = txtFSSize->text();
    doc_.fcolour = txtFColour->text();
    doc_.fstyle = txtBatchStyle->text();
    doc_.fbrand = txtFBrand->currentText();
    doc_.ffit = txtFFit->text();
    doc_.remark = txtRemark->text();
}

// Builds a line from the lower boxes. Size, colour, manufacture and expiry have no box there; they
// come from members set by batchLeft or Command1_Click. The totals are left for ConvLineTotals.
ConvLine frmStockConversion::looseLine() const {
    ConvLine l;
    l.icode = aICode->text();
    l.iname = aIName->text();
    l.bhno = aBHNo->text();
    l.q = txtQty->number();
    l.rate = txtPRate->number();
    l.mrp = txtMRP->number();
    l.lotNo = txtBarcode->text();
    l.size = size_;
    l.colour = colour_;
    l.mfg = mfg_;
    l.exp = exp_;
    return l;
}

void frmStockConversion::LineTotals() {
    // Works on a copy, so only the three total boxes change and doc_ stays as it is.
    ConvLine l = looseLine();
    ConvLineTotals(l, txtFQty->number());
    txtITotal->setText(ConvAmountPerUnit(l));
    txtTqty->setText(l.totalQty);
    txtTotal->setText(l.totalValue);
}

void frmStockConversion::RecalcGridTotals() {
    doc_.fqty = txtFQty->number();
    ::RecalcGridTotals(doc_);  // a change of N leaves the cost rate
    drawGrid();
}

void frmStockConversion::clearLoose() {
    for (QLineEdit* b : {txtBarcode, aIName, aICode, aBHNo, static_cast<QLineEdit*>(txtMRP),
                         static_cast<QLineEdit*>(txtPRate), static_cast<QLineEdit*>(txtQty),
                         txtITotal, txtTqty, txtTotal, txtCQty})
        b->clear();
    // These values have no box, so the next line would silently inherit them from the last batch
    // if they were not emptied here. The same goes for the stock figure cqty_.
    size_.clear();
    colour_.clear();
    mfg_.clear();
    exp_.clear();
    cqty_ = 0;
}

// A null focus is allowed and leaves the cursor where it is; callers pass the result of findChild,
// which can be null.
void frmStockConversion::tell(const QString& text, bool companyTitle, QWidget* focus) {
    if (companyTitle)
        TellTitled(text, Icon::Critical);
    else
        prompts().tell(kAppTitle, text, Icon::Critical);
    if (focus) focus->setFocus();
}

// Adds the loose line to doc_, or explains why not. A refusal comes back as text, and comparing
// that text decides the title and the box that gets the cursor. The boxes are emptied only after
// success.
void frmStockConversion::cmdAdd_Click() {
    // The line is judged against the packed product in doc_, so the boxes have to be read first.
    readBoxes();
    LineTotals();
    QString error;
    const ConvLine line = looseLine();
    try {
        error = AddConvLine(gCompanyConn, doc_, line,
                            ConvStockForLine(gCompanyConn, doc_, line.icode, line.bhno, cqty_));
        // Handled inside the try because finding out which of the two items is at fault may need
        // the database.
        if (error == kConvInvalidProduct)
            tell(error, false, PackedItemNamed(gCompanyConn, doc_) ? aIName : txtFIName);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (error == kConvInvalidProduct) return;
    // The refusal names its box by object name, and findChild looks it up. Renaming a control's
    // object name would lose the cursor move.
    if (const auto no = ConvFigureRefusal(doc_, &line); no && no->text == error)
        return tell(error, true, findChild<QWidget*>(no->box));
    if (error == kConvInvalidQty) return tell(error, true, txtFQty);
    if (error == UnknownBatchText(line.icode, line.bhno)) return tell(error, false, aBHNo);
    if (error == kConvInvalidItemCode) return tell(error, true, aIName);
    // Refusals not matched above end up at the quantity.
    if (!error.isEmpty()) return tell(error, true, txtQty);
    drawGrid();
    // Adding a line can change the packed product's cost rate held in doc_, so its box is
    // refreshed.
    txtFPRate->setText(PlainNumber(doc_.fprate));
    clearLoose();
    txtBarcode->setFocus();
}

void frmStockConversion::Command1_Click() {
    const int row = MSGrid->currentRow();
    TakeBackConvLine(doc_, row);
    // TakeBackConvLine answers through doc_. Only when it has put exactly this row into edit mode
    // may doc_.lines be read at that index.
    if (doc_.mode != ConvLineMode::Edit || doc_.editedRow != row) return;
    const ConvLine& l = doc_.lines[row];
    aICode->setText(l.icode);
    aIName->setText(l.iname);
    aBHNo->setText(l.bhno);
    txtQty->setText(PlainNumber(l.q));
    txtPRate->setText(Money(l.rate));
    txtITotal->setText(ConvAmountPerUnit(l));
    txtTqty->setText(l.totalQty);
    txtTotal->setText(l.totalValue);
    txtMRP->setText(FormatNumber(l.mrp, QStringLiteral("#0.00")));
    txtBarcode->setText(l.lotNo);
    // Kept aside so that looseLine puts them back into the line when it is added again.
    size_ = l.size;
    colour_ = l.colour;
    mfg_ = l.mfg;
    exp_ = l.exp;
    txtBarcode->setFocus();
}

void frmStockConversion::cmdDelete_Click() {
    const int row = MSGrid->currentRow();
    // The question comes before the row is checked. With no current row (-1) or the blank last
    // row, a Yes removes nothing.
    if (prompts().ask(kAppTitle, kConvDeleteLine, Icon::Critical) == Answer::Yes && row >= 0 &&
        row < doc_.lines.size()) {
        DeleteConvLine(doc_, row);
        txtFPRate->setText(PlainNumber(doc_.fprate));
    }
    // An edit in progress ends here whatever the answer. After a removal its row number could
    // point at another line: with row 3 being edited, deleting row 1 moves that line to row 2.
    doc_.mode = ConvLineMode::New;
    doc_.editedRow = -1;
    drawGrid();
}

// Stores the conversion under the guard. It can end in a conflict with another change, an error,
// an outcome other than Done, a refusal text from SaveConversion, or success; only after success,
// or when the guard finds it saved before, does the screen move on.
void frmStockConversion::cmdYes_Click() {
    readBoxes();
    ConvSaveResult r;
    GuardedSave g;
    try {
        g = RunGuardedSave(
            gCompanyConn, guarded::stockConversion(), pending_,
            [&](const QString& token) { r = SaveConversion(gCompanyConn, doc_, token); });
    } catch (const DocumentChangedElsewhere& refused) {
        SettleChangedElsewhere(
            guarded::stockConversion(), refused.number(),
            [this, no = refused.number()] {
                // Sets the number without a signal, so the question about dropping the entry is
                // not asked again; the load is therefore called directly.
                showNumber(no);
                LoadConversionLines();
                return doc_.loaded;
            },
            [this] { afterSave(); },
            [this] {
                // The boxes and grid stay, under a number of their own.
                try {
                    KeepConversionAsNew(gCompanyConn, doc_);
                } catch (const AppError& e) {
                    TellError(e.text());
                }
                showNumber(doc_.srNo);
            });
        return;
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (g.kind != GuardedSave::Done) {
        TellSaveOutcome(g);
        // Stored though its reply was lost: as after the screen's own save.
        if (g.kind == GuardedSave::SavedBefore) afterSave();
        return;
    }
    // Done says that the guarded action ran, not that the conversion was accepted; a refusal
    // arrives in r.error, and the entry stays on screen with the cursor on the box concerned.
    if (!r.error.isEmpty()) {
        if (r.error == kConvInvalidMrp) tell(r.error, true, txtFMRP);
        else if (r.error == kConvInvalidSaleRate) tell(r.error, true, txtFSRATE);
        else if (r.error == kConvInvalidCostRate) tell(r.error, true, txtFPRate);
        else if (r.error == kConvInvalidProduct) tell(r.error, false, txtFIName);
        else if (r.error == kConvInvalidQty) tell(r.error, true, txtFQty);
        else if (const auto no = ConvFigureRefusal(doc_); no && no->text == r.error)
            tell(r.error, true, findChild<QWidget*>(no->box));
        else tell(r.error, true, txtFQty);
        return;
    }
    // Brings the stamps behind the list up to date, so that a delete from a list filled earlier
    // does not compare with the stamp from before this save.
    listed_.note(kConvStampSeries, r.billno, r.stamp);
    afterSave();
}

void frmStockConversion::afterSave() {
    try {
        Billno();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Emptied after Billno and not before, because loading the next number writes the cost rate
    // into txtFPRate.
    for (QLineEdit* b : {txtFICode, txtFIName, txtFBhno, txtFBarcode,
                         static_cast<QLineEdit*>(txtFMRP), static_cast<QLineEdit*>(txtFPRate),
                         static_cast<QLineEdit*>(txtFSRATE)})
        b->clear();
    txtFIName->setFocus();
}

// Changes the box and doc_.srNo together without starting a load. Callers that want the stored
// conversion must load it themselves.
void frmStockConversion::showNumber(const QString& billno) {
    const QSignalBlocker block(txtSRNo);
    txtSRNo->setText(billno);
    doc_.srNo = billno;
}

void frmStockConversion::cmdRemove_Click() {
    // The same button opens and closes the list.
    if (Frame1->isVisible()) {
        Frame1->hide();
        return;
    }
    const QPoint at = cmdRemove->mapTo(this, QPoint(0, 0));
    // The list's bottom edge meets the button's top. In a window 1240 wide with the button at 10,
    // 660, the width is the smaller of 1222 and 1100, the height the smaller of 652 and 380, and
    // the list starts at y 280.
    const int w = qMin(width() - at.x() - 8, 1100);
    const int h = qMin(at.y() - 8, 380);
    Frame1->setGeometry(at.x(), at.y() - h, w, h);
    txtFrom->setDate(Today());
    txtUpto->setDate(Today());
    FillPackingList();
    Frame1->show();
    Frame1->raise();
}

void frmStockConversion::FillPackingList() {
    MSGRID1->clear();
    MSGRID1->setColumnCount(12);
    // clear() removed the headings too, so they are set again each time.
    MSGRID1->setHorizontalHeaderLabels(PackingListHeadings());
    setWidths(MSGRID1, {1000, 1100, 1200, 1300, 5000, 1500, 1000, 1200, 1500});
    QList<QStringList> rows;
    // A date that fails its check leaves the list empty and does not show rows of an earlier
    // range.
    if (!txtFrom->check() || !txtUpto->check()) return;
    try {
        // Stamps are read before the rows. If a conversion changes in between, its row goes with
        // the older stamp, so a delete meets a conflict and does not remove a state the user never
        // saw.
        listed_ = ReadDocumentStamps(gCompanyConn, guarded::stockConversion(), kConvStampSeries);
        rows = ::FillPackingList(gCompanyConn, txtFrom->date().value_or(QDate()),
                                 txtUpto->date().value_or(QDate()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // One blank row remains after the last conversion, and it is the only one when nothing was
    // found or the read failed.
    MSGRID1->setRowCount(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            MSGRID1->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

void frmStockConversion::Command4_Click() {
    const int row = MSGRID1->currentRow();
    // Column 1 holds the conversion's number. The blank row has no item there, which gives an
    // empty number and ends the delete below.
    const QTableWidgetItem* cell = row >= 0 ? MSGRID1->item(row, 1) : nullptr;
    const QString billno = cell ? cell->text().trimmed() : QString();
    if (prompts().ask(kAppTitle, kConvDeleteLine, Icon::Critical) != Answer::Yes || billno.isEmpty())
        return;
    // The conversion on the entry screen as loaded, another as listed.
    const bool onScreen =
        doc_.loaded && doc_.srNo.trimmed().compare(billno, Qt::CaseInsensitive) == 0;
    // For the conversion on the entry screen the stamp of its load counts, so a change made since
    // then is noticed even if the list was filled later.
    const std::optional<int> stamp =
        onScreen ? doc_.stamp : std::optional<int>(listed_.of(kConvStampSeries, billno));
    try {
        const GuardedSave g = RunGuardedDelete(
            gCompanyConn, guarded::stockConversion(), pending_, [&](const QString& token) {
                listed_.note(kConvStampSeries, billno,
                             DeleteConversion(gCompanyConn, billno, stamp, token));
            });
        TellSaveOutcome(g);
    } catch (const DocumentChangedElsewhere&) {
        // After a conflict the list is read again, and so is the entry screen if it shows this
        // conversion. The first callback reports whether the conversion still exists.
        SettleDeleteRefused(
            guarded::stockConversion(), billno,
            [this, billno] {
                FillPackingList();
                if (doc_.srNo.trimmed().compare(billno, Qt::CaseInsensitive) == 0)
                    LoadConversionLines();
                return ConversionExists(gCompanyConn, billno);
            },
            [this] { FillPackingList(); });
        return;
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // The conversion on the entry screen is gone: a save takes a number anew.
    if (doc_.srNo.trimmed() == billno) LoadConversionLines();
    FillPackingList();
}

void frmStockConversion::Command3_Click() { ExportGridToExcel(MSGRID1); }

void frmStockConversion::batchLeft() {
    try {
        const StockBatch b = StockBatchAfterRecompute(gCompanyConn, aICode->text(), aBHNo->text());
        // An unknown batch leaves the boxes and the kept details as they are.
        if (!b.found) return;
        txtMRP->setText(PlainNumber(b.mrp));
        txtPRate->setText(PlainNumber(b.prate));
        size_ = b.size;
        colour_ = b.colour;
        mfg_ = b.mfg;
        exp_ = b.exp;
        txtBarcode->setText(b.lotNo);
        // The number is kept beside the text in txtCQty, because cmdAdd_Click passes it on for the
        // stock check.
        cqty_ = b.curQty;
        txtCQty->setText(PlainNumber(b.curQty));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Takes MRP, sale rate and barcode from an existing packed batch; when none is found, the typed
// figures stay. The purchase rate is not taken from the batch, as its box follows doc_.fprate.
void frmStockConversion::leavePackedBatch() {
    try {
        const StockBatch b =
            StockBatchAfterRecompute(gCompanyConn, txtFICode->text(), txtFBhno->text());
        if (!b.found) return;
        txtFMRP->setText(PlainNumber(b.mrp));
        txtFSRATE->setText(PlainNumber(b.srate));
        txtFBarcode->setText(b.lotNo);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
