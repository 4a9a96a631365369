/*
 * Keeps one reorder list on screen: its rows are built from a stock level filter or loaded by
 * order number, then edited in the grid and saved under a supplier with two dates. The order
 * number box drives the form, since a change of its text reloads the grid and sets loaded_ and
 * stamp_, which the save later sends along. Typing goes into one floating box laid over the
 * current cell, and the values are worked out again after each entry. The grid carries one spare
 * row after the items, which has to be dropped before rows are saved. A finished save prints the
 * list and moves on to the next number.
 */
#include "purchase/frmPurchaseOrder.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "common/entry_values.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_stream.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {

// The order is shared by the headings, the widths, the cells array in showRows and the fields read
// in allRows, so a column added or moved here must change in all of them. The columns from cMin
// onwards are the right-aligned ones.
enum ReorderColumn {
    cBlank,
    cICode,
    cIName,
    cMin,
    cMax,
    cCur,
    cOrdQty,
    cOrdPRate,
    cValues,
    kColumns
};

bool reorderEditable(int column) { return column == cOrdQty || column == cOrdPRate; }

// A cell that was never written has no item, as in the spare last row, and reads as empty text.
QString reorderCell(const QTableWidget* g, int row, int column) {
    const QTableWidgetItem* i = g->item(row, column);
    return i ? i->text() : QString();
}

// Creates the item on first use, without the editable flag; later calls replace only the text, so
// flags and alignment stay.
void setReorderCell(QTableWidget* g, int row, int column, const QString& text) {
    QTableWidgetItem* i = g->item(row, column);
    if (!i) {
        i = new QTableWidgetItem;
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (column >= cMin) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, column, i);
    }
    i->setText(text);
}

}  // namespace

frmPurchaseOrder::frmPurchaseOrder(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmPurchaseOrder"));
    setWindowTitle(QStringLiteral("Purchase Order"));
    // The window frees itself when closed, so no pointer to it may be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    try {
        const ReorderChoices c = LoadReorderChoices(gCompanyConn);
        txtCompany->addItems(c.companies);
        txtCategory->addItems(c.categories);
        txtAcname->addItems(c.suppliers);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Adding items to an empty combo box selects the first one; -1 undoes this so that no company,
    // category or supplier looks chosen.
    txtCompany->setCurrentIndex(-1);
    txtCategory->setCurrentIndex(-1);
    txtAcname->setCurrentIndex(-1);
    // Connected before NextReorderNo runs below, so the first number also passes through
    // LoadReorderList. It fires on each change of text: typing 12 looks up 1 and then 12, and a
    // number without a stored list empties the grid.
    connect(txtOrderNo, &QLineEdit::textChanged, this, &frmPurchaseOrder::LoadReorderList);
    connect(cmdShow, &QPushButton::clicked, this, &frmPurchaseOrder::cmdShow_Click);
    // The button captioned Save only opens the supplier frame; cmdSaveandPrint inside it does the
    // saving.
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        Frame4->show();
        txtAcname->setFocus();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Frame4->hide(); });
    connect(cmdSaveandPrint, &QPushButton::clicked, this, &frmPurchaseOrder::cmdSaveandPrint_Click);
    // toggled fires for the button going off as well as the one going on; only the latter may swap
    // the boxes.
    connect(OpCompany, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        txtCompany->show();
        txtCategory->hide();
    });
    connect(OpCategory, &QRadioButton::toggled, this, [this](bool on) {
        if (!on) return;
        txtCategory->show();
        txtCompany->hide();
    });
    // activated covers a pick from the list; a typed name is looked up when the box loses focus,
    // in eventFilter.
    connect(txtAcname, &QComboBox::activated, this, [this] { supplierLeft(); });
    connect(MSGrid, &QTableWidget::cellDoubleClicked, this, [this] { move_textbox(); });
    NextReorderNo();
    txtVdate->setDate(Today());
    txtDDate->setDate(Today());
}

void frmPurchaseOrder::layoutControls() {
    txtOrderNo = NamedEdit(this, "txtOrderNo");
    txtVdate = new DateBox(this, "txtVdate", QStringLiteral("Date"));
    OpMin = new QRadioButton(QStringLiteral("Min Level"), this);
    OpMin->setObjectName(QStringLiteral("OpMin"));
    OpMax = new QRadioButton(QStringLiteral("Max Level"), this);
    OpMax->setObjectName(QStringLiteral("OpMax"));
    OpLastSale = new QRadioButton(QStringLiteral("Last Sale"), this);
    OpLastSale->setObjectName(QStringLiteral("OpLastSale"));
    txtLDay = new NumberBox(this, "txtLDay", NumberKind{false, true});
    OpCompany = new QRadioButton(QStringLiteral("Company"), this);
    OpCompany->setObjectName(QStringLiteral("OpCompany"));
    OpCategory = new QRadioButton(QStringLiteral("Category"), this);
    OpCategory->setObjectName(QStringLiteral("OpCategory"));
    // Radio buttons with the same parent exclude each other by default. Two groups let a level and
    // a company or category choice stand side by side.
    auto* levels = new QButtonGroup(this);
    for (QRadioButton* b : {OpMin, OpMax, OpLastSale}) levels->addButton(b);
    auto* narrow = new QButtonGroup(this);
    for (QRadioButton* b : {OpCompany, OpCategory}) narrow->addButton(b);
    txtCompany = NamedCombo(this, "txtCompany", true, this);
    txtCategory = NamedCombo(this, "txtCategory", true, this);
    txtCompany->hide();
    txtCategory->hide();
    cmdShow = NamedButton(this, QStringLiteral("&Show"), "cmdShow");
    cmdPrint = NamedButton(this, QStringLiteral("Save"), "cmdPrint");

    MSGrid = new QTableWidget(this);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    MSGrid->setTabKeyNavigation(false);
    // The grid's own editors stay off, so typed values go through Text1 and the check in
    // editorEnter.
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MSGrid->verticalHeader()->hide();
    MSGrid->installEventFilter(this);
    // A child of the viewport because visualRect gives viewport coordinates, which move_textbox
    // uses as they are.
    Text1 = NamedEdit(MSGrid->viewport(), "Text1", this);
    Text1->hide();

    Frame4 = new QGroupBox(QStringLiteral("Save"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    txtAcname = NamedCombo(Frame4, "txtAcname", true, this);
    txtAcno = NamedEdit(Frame4, "txtAcno");
    txtAcno->setReadOnly(true);
    txtDDate = new DateBox(Frame4, "txtDDate", QStringLiteral("Delivery Date"));
    cmdSaveandPrint = NamedButton(Frame4, QStringLiteral("Save && Print"), "cmdSaveandPrint");
    cmdCancel = NamedButton(Frame4, QStringLiteral("&Cancel"), "cmdCancel");
    auto* save = new QHBoxLayout(Frame4);
    save->addWidget(new QLabel(QStringLiteral("Supplier Name"), Frame4));
    save->addWidget(txtAcname, 3);
    save->addWidget(new QLabel(QStringLiteral("Supplier Code"), Frame4));
    save->addWidget(txtAcno, 1);
    save->addWidget(new QLabel(QStringLiteral("Delivery Date"), Frame4));
    save->addWidget(txtDDate, 1);
    save->addWidget(cmdSaveandPrint);
    save->addWidget(cmdCancel);
    Frame4->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Order No."), this));
    top->addWidget(txtOrderNo);
    top->addWidget(new QLabel(QStringLiteral("Date"), this));
    top->addWidget(txtVdate);
    top->addSpacing(12);
    for (QWidget* w : {static_cast<QWidget*>(OpMin), static_cast<QWidget*>(OpMax),
                       static_cast<QWidget*>(OpLastSale)})
        top->addWidget(w);
    top->addWidget(txtLDay);
    top->addStretch(1);
    auto* filter = new QHBoxLayout;
    filter->addWidget(OpCompany);
    filter->addWidget(OpCategory);
    filter->addWidget(txtCompany, 2);
    filter->addWidget(txtCategory, 2);
    filter->addStretch(1);
    filter->addWidget(cmdShow);
    filter->addWidget(cmdPrint);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(filter);
    v->addWidget(MSGrid, 1);
    v->addWidget(Frame4);
    gridHeadings();
    MSGrid->setRowCount(1);
    resize(1000, 600);
}

// Hides the edit box first, as the cell under it is about to lose its content. clear() drops items
// and headings but keeps the row count, so callers set the rows afterwards.
void frmPurchaseOrder::gridHeadings() {
    Text1->hide();
    MSGrid->clear();
    MSGrid->setColumnCount(kColumns);
    MSGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("ICode"), QStringLiteral("IName"),
                                       QStringLiteral("Min Qty"), QStringLiteral("Max Qty"),
                                       QStringLiteral("Cur Qty"), QStringLiteral("Order Qty"),
                                       QStringLiteral("PRate"), QStringLiteral("Values")});
    // Widths are in twips: at 15 to the pixel, 4200 becomes 280. The blank first column is set to
    // one pixel directly.
    const int widths[kColumns] = {1, 1200, 4200, 1000, 1000, 1200, 1200, 1400, 1400};
    MSGrid->setColumnWidth(cBlank, 1);
    for (int c = cICode; c < kColumns; ++c) MSGrid->setColumnWidth(c, widths[c] / kTwipsPerPixel);
}

void frmPurchaseOrder::showRows(const QList<ReorderRow>& rows) {
    gridHeadings();
    // Three items give four rows: 0 to 2 are filled and row 3 stays blank. itemRows relies on this
    // row being there.
    MSGrid->setRowCount(static_cast<int>(rows.size()) + 1);  // one empty row after the last
    for (int i = 0; i < rows.size(); ++i) {
        const ReorderRow& r = rows.at(i);
        const QString cells[kColumns] = {QString(), r.icode,  r.iname, r.minQty, r.maxQty,
                                         r.curQty,  r.ordQty, r.prate, r.values};
        for (int c = 0; c < kColumns; ++c) setReorderCell(MSGrid, i, c, cells[c]);
    }
    if (MSGrid->rowCount() > 0) MSGrid->setCurrentCell(0, cOrdQty);
}

QList<ReorderRow> frmPurchaseOrder::allRows() const {
    QList<ReorderRow> out;
    for (int i = 0; i < MSGrid->rowCount(); ++i)
        out << ReorderRow{reorderCell(MSGrid, i, cICode),    reorderCell(MSGrid, i, cIName),
                          reorderCell(MSGrid, i, cMin),      reorderCell(MSGrid, i, cMax),
                          reorderCell(MSGrid, i, cCur),      reorderCell(MSGrid, i, cOrdQty),
                          reorderCell(MSGrid, i, cOrdPRate), reorderCell(MSGrid, i, cValues)};
    return out;
}

// Drops the last row whatever it holds, so nothing typed into the spare row reaches the save. A
// grid with just that row gives an empty list.
QList<ReorderRow> frmPurchaseOrder::itemRows() const {
    QList<ReorderRow> rows = allRows();
    if (!rows.isEmpty()) rows.removeLast();
    return rows;
}

void frmPurchaseOrder::NextReorderNo() {
    try {
        // The :: picks the free function over this method of the same name. Setting a different
        // number triggers LoadReorderList; setting the same text again emits nothing.
        txtOrderNo->setText(::NextReorderNo(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmPurchaseOrder::LoadReorderList() {
    LoadedReorderList l;
    try {
        l = ::LoadReorderList(gCompanyConn, txtOrderNo->text());
    } catch (const AppError& e) {
        TellError(e.text());
    }
    loaded_ = l.found;
    // The stamp exists only together with a found list; a new list is saved without one.
    stamp_ = l.found ? std::optional<int>(l.stamp) : std::nullopt;
    // Only the rows are emptied here; the supplier and date boxes keep their content.
    if (!l.found) {
        gridHeadings();
        MSGrid->setRowCount(1);
        return;
    }
    // Setting the text from code does not emit activated, so the code is filled in beside the
    // name.
    txtAcname->setCurrentText(l.acname);
    txtAcno->setText(l.acno);
    showRows(l.rows);
}

// Replaces the rows only. loaded_ and stamp_ stay, so rows built while a stored list is open are
// saved under that list. If building fails, the old rows remain.
void frmPurchaseOrder::cmdShow_Click() {
    ReorderFilter f;
    f.level = OpMin->isChecked()        ? ReorderLevel::Min
              : OpMax->isChecked()      ? ReorderLevel::Max
              : OpLastSale->isChecked() ? ReorderLevel::LastSale
                                        : ReorderLevel::None;
    if (OpCompany->isChecked()) {
        f.narrow = ReorderNarrow::Company;
        f.name = txtCompany->currentText();
    } else if (OpCategory->isChecked()) {
        f.narrow = ReorderNarrow::Category;
        f.name = txtCategory->currentText();
    }
    try {
        showRows(BuildReorderList(gCompanyConn, f));
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    MSGrid->setFocus();
}

void frmPurchaseOrder::supplierLeft() {
    try {
        txtAcno->setText(ReorderSupplierCode(gCompanyConn, txtAcname->currentText()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmPurchaseOrder::cmdSaveandPrint_Click() {
    // Looks the code up once more so that it belongs to the name being saved, even if the box has
    // not lost focus yet.
    supplierLeft();
    ReorderSave s;
    s.orderNo = txtOrderNo->text();
    s.loaded = loaded_;
    s.vdateText = txtVdate->text();
    s.ddateText = txtDDate->text();
    s.acno = txtAcno->text();
    s.acname = txtAcname->currentText();
    s.rows = itemRows();
    s.stamp = stamp_;
    std::variant<SavedReorder, ReorderRefusal> r;
    GuardedSave sent;
    try {
        // The guard hands a token to the callback, which puts it into the save and leaves the
        // result in r. When the callback does not run, r holds just its default value, so
        // sent.kind must be tested before r is read.
        sent = RunGuardedSave(gCompanyConn, guarded::reorderList(), pending_,
                              [&](const QString& token) {
                                  s.token = token;
                                  r = SaveReorderList(gCompanyConn, s);
                              });
    } catch (const DocumentChangedElsewhere& e) {
        changedElsewhere(e);
        return;
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (sent.kind != GuardedSave::Done) {
        TellSaveOutcome(sent);
        // The earlier attempt did go in, so the form carries on as after a normal save, with the
        // number stored then. Other outcomes leave the screen as it is.
        if (sent.kind == GuardedSave::SavedBefore) afterSave(s, sent.saved->number);
        return;
    }
    if (const auto* no = std::get_if<ReorderRefusal>(&r)) {
        prompts().tell(kAppTitle, no->text, Icon::Critical);
        // The refusal names the control by its object name, so the names given in layoutControls
        // must match those the rules use. The search also reaches into Frame4.
        if (QWidget* w = findChild<QWidget*>(no->focus)) w->setFocus();
        return;
    }
    afterSave(s, std::get<SavedReorder>(r).orderNo);
}

// The list is already stored here, so a printing error is told and the form still moves to the
// next number. Printing comes first and works from s, because the new number can replace the rows
// on screen.
void frmPurchaseOrder::afterSave(const ReorderSave& s, const QString& savedNo) {
    try {
        PrintOrder(LoadReorderPrint(s, savedNo));
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    NextReorderNo();
    txtVdate->setDate(Today());
    txtDDate->setDate(Today());
}

// On yes the stored list is loaded, and if it turns out to be deleted, a new number is taken.
// Otherwise the user's own rows are kept.
void frmPurchaseOrder::changedElsewhere(const DocumentChangedElsewhere& e) {
    if (AskLoadStored(e)) {
        LoadReorderList();
        if (!loaded_) {
            prompts().tell(kAppTitle, DeletedElsewhereText(e.kind(), e.number()),
                           Icon::Information);
            NextReorderNo();
        }
        return;
    }
    // The rows on the screen become a new list under the next number.
    const QList<ReorderRow> rows = itemRows();
    // The rows are copied beforehand because the number change runs LoadReorderList, which
    // overwrites the grid.
    NextReorderNo();
    // Set here too, since LoadReorderList does not run when the number text stays the same or
    // could not be fetched. Without this the rows would still be saved as the loaded list.
    loaded_ = false;
    stamp_.reset();
    showRows(rows);
}

void frmPurchaseOrder::move_textbox() {
    const int row = MSGrid->currentRow(), column = MSGrid->currentColumn();
    if (row < 0 || !reorderEditable(column)) return;
    Text1->setGeometry(MSGrid->visualRect(MSGrid->model()->index(row, column)));
    Text1->setText(reorderCell(MSGrid, row, column));
    Text1->selectAll();
    Text1->show();
    Text1->raise();
    Text1->setFocus();
}

void frmPurchaseOrder::editorEnter() {
    int row = MSGrid->currentRow();
    const int column = MSGrid->currentColumn();
    if (row < 0 || !reorderEditable(column)) return;
    const QString typed = Text1->text();
    if (!ReorderCellAccepts(typed)) return;  // refused silently: the box stays
    // The parse result is used without a test, which relies on ReorderCellAccepts having passed
    // the text.
    setReorderCell(MSGrid, row, column, PlainNumber(*ParseNumberEntry(typed)));
    // Takes all rows, the spare one included, so that indexes in the list and in the grid agree.
    QList<ReorderRow> rows = allRows();
    RecalcReorderValues(rows);
    for (int i = 0; i < rows.size(); ++i) setReorderCell(MSGrid, i, cValues, rows.at(i).values);
    // Enter walks down the same column: with four rows it goes from row 2 to row 3, then stays on
    // row 3.
    if (row + 1 < MSGrid->rowCount()) ++row;
    MSGrid->setCurrentCell(row, column);
    move_textbox();
}

bool frmPurchaseOrder::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed, so the combo box still does its own focus handling.
    if (event->type() == QEvent::FocusOut && watched == txtAcname) supplierLeft();
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == Text1) {
        // Escape drops the typed text; the cell keeps its former value.
        if (k->key() == Qt::Key_Escape) {
            Text1->hide();
            MSGrid->setFocus();
            return true;
        }
        if (IsEnterKey(k)) {
            // Returning true keeps Enter from travelling on to keyPressEvent, which would treat it
            // as Tab.
            editorEnter();
            return true;
        }
        return false;
    }
    if (watched == MSGrid) {
        if (IsEnterKey(k)) {
            move_textbox();
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            const int row = MSGrid->currentRow(), column = MSGrid->currentColumn();
            // Clears the current cell in the columns after the item code, so a row cannot lose its
            // code this way.
            if (row >= 0 && column > cICode) setReorderCell(MSGrid, row, column, QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmPurchaseOrder::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

void RegisterReorderListForm() {
    FormManager::instance().registerForm(QStringLiteral("frmPurchaseOrder"),
                                         [] { return new frmPurchaseOrder; });
}
