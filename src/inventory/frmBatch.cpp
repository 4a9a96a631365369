/*
 * Shows batches in a grid and runs maintenance on them against the company database. FillGrid
 * reads the rows by filter and order and keeps them in listed_, which selectedBatch indexes by
 * grid row, so the two must change together. Edit loads one batch's stored rates into the boxes
 * and into edited_; Update writes from edited_ and works only after a load has succeeded. Delete
 * and label printing take the row selected in the grid, not the batch being edited. Database
 * errors from the button actions are caught here and told to the user, while a failed fill passes
 * silently.
 */
#include "inventory/frmBatch.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/user_rights.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "inventory/frmMargeBatch.h"
#include "printing/report_stream.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {


// Makes a grid item, right aligned for figures unless left is set. The item has no parent until
// setItem hands it to the table, which then owns and deletes it.
QTableWidgetItem* cell(const QString& text, bool left = false) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment((left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return item;
}

}  // namespace

// The order of steps matters: layoutControls creates the controls that the later lines hide and
// connect, and the first fill comes last, when the grid, the filter and the order list all exist.
frmBatch::frmBatch(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmBatch"));
    setWindowTitle(QStringLiteral("Batch"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    fraEdit->hide();
    PB1->hide();

    connect(cmdEdit, &QPushButton::clicked, this, &frmBatch::cmdEdit_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmBatch::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmBatch::cmdDelete_Click);
    connect(Command1, &QPushButton::clicked, this, &frmBatch::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmBatch::Command2_Click);
    connect(cmdgeneratbarcode, &QPushButton::clicked, this, &frmBatch::cmdgeneratbarcode_Click);
    connect(cmdUpdateNEtRate, &QPushButton::clicked, this, &frmBatch::cmdUpdateNEtRate_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmBatch::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmBatch::cmdExport_Click);
    connect(cmdChangeBatch, &QPushButton::clicked, this, &frmBatch::cmdChangeBatch_Click);
    connect(cmdFilter, &QPushButton::clicked, this, &frmBatch::FillGrid);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Connected after layoutControls has added the choices, so filling the combo does not read the
    // database before the screen is ready; the call at the end does the first fill.
    connect(aOrderBY, &QComboBox::currentIndexChanged, this, &frmBatch::FillGrid);
    // A heading click orders by its column where the order list offers it.
    connect(MsGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The texts must match entries of the order list. The click only sets the combo, and the
        // combo's index change refills the grid, so both ways of ordering share one path. Columns
        // not listed here ignore the click.
        static const QHash<int, QString> orders{
            {ColICode, "ICODE"}, {ColIName, "INAME"}, {ColBhno, "BHNO"},   {ColMrp, "MRP"},
            {ColSRate, "SRate"}, {ColNRate, "NRate"}, {ColLotNo, "Lotno"}, {ColCurQty, "CURQTY"}};
        if (orders.contains(column)) aOrderBY->setCurrentText(orders.value(column));
    });
    FillGrid();
}

void frmBatch::layoutControls() {
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));

    MsGrid = new QTableWidget(0, ColumnCount, Frame1);
    MsGrid->setObjectName(QStringLiteral("MsGrid"));
    // One empty text per column, so headings can be set by column number and any column not named
    // below gets a blank heading.
    QStringList headings(ColumnCount);
    headings[ColBhno] = QStringLiteral("BhNO");
    headings[ColICode] = QStringLiteral("ICode");
    headings[ColIName] = QStringLiteral("Item Name");
    headings[ColMrp] = QStringLiteral("MRP");
    headings[ColSRate] = QStringLiteral("Sale Rate");
    headings[ColPRate] = QStringLiteral("Pur Rate");
    headings[ColCurQty] = QStringLiteral("Cur Qty");
    headings[ColCategory] = QStringLiteral("Category");
    headings[ColCompany] = QStringLiteral("Company");
    headings[ColLotNo] = QStringLiteral("LotNO");
    headings[ColColour] = QStringLiteral("Colour");
    headings[ColSize] = QStringLiteral("Size");
    headings[ColOpn] = QStringLiteral("Opn");
    headings[ColNRate] = QStringLiteral("Net Rate");
    headings[ColId] = QStringLiteral("ID");
    headings[ColBillNo] = QStringLiteral("BILLNO");
    headings[ColPAcNo] = QStringLiteral("PACNO");
    headings[ColStyle] = QStringLiteral("STyle");
    MsGrid->setHorizontalHeaderLabels(headings);
    MsGrid->verticalHeader()->hide();
    MsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MsGrid->setColumnHidden(0, true);
    // Widths are written in twips and divided down to pixels; the item name gets nearly three
    // times the width of the others. Columns after ColColour keep the table's default width.
    for (int c = ColBhno; c <= ColColour; ++c)
        MsGrid->setColumnWidth(c, (c == ColIName ? 3500 : 1200) / kTwipsPerPixel);

    fraEdit = new QGroupBox(Frame1);
    fraEdit->setObjectName(QStringLiteral("fraEdit"));
    amrp = new NumberBox(fraEdit, "amrp");
    aprate = new NumberBox(fraEdit, "aprate");
    anrate = new NumberBox(fraEdit, "anrate");
    asrate = new NumberBox(fraEdit, "asrate");
    aLotno = NamedEdit(fraEdit, "aLotno");
    aNoLabel = new NumberBox(fraEdit, "aNoLabel");
    cmdUpdate = NamedButton(fraEdit, QStringLiteral("&Update"), "cmdUpdate");
    cmdgeneratbarcode =
        NamedButton(fraEdit, QStringLiteral("&Generat Barcode"), "cmdgeneratbarcode");
    cmdPrint = NamedButton(fraEdit, QStringLiteral("&Print Barcode"), "cmdPrint");
    auto* eg = new QGridLayout(fraEdit);
    const std::pair<const char*, QWidget*> boxes[] = {{"MRP", amrp},
                                                      {"Pur Rate", aprate},
                                                      {"Net Rate", anrate},
                                                      {"Sale Rate", asrate},
                                                      {"Lotno", aLotno}};
    int col = 0;
    // Captions go in row 0 and boxes in row 1. The label uses col before the box line steps it, so
    // the pair shares a column: MRP takes 0, Lotno takes 4, and the buttons and label count carry
    // on from 5 in row 1.
    for (const auto& [caption, box] : boxes) {
        eg->addWidget(new QLabel(QLatin1String(caption), fraEdit), 0, col);
        eg->addWidget(box, 1, col++);
    }
    eg->addWidget(cmdUpdate, 1, col++);
    eg->addWidget(cmdgeneratbarcode, 1, col++);
    eg->addWidget(aNoLabel, 1, col++);
    eg->addWidget(cmdPrint, 1, col++);
    aNoLabel->setMaximumWidth(60);

    cmdEdit = NamedButton(Frame1, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = NamedButton(Frame1, QStringLiteral("&Delete"), "cmdDelete");
    cmdClose = NamedButton(Frame1, QStringLiteral("Close"), "cmdClose");
    cmdExport = NamedButton(Frame1, QStringLiteral("&Export"), "cmdExport");
    // "&Export" and "&Edit" would share Alt+E: the export takes Alt+X.
    cmdExport->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    txtFilter = NamedEdit(Frame1, "txtFilter");
    cmdFilter = NamedButton(Frame1, QStringLiteral("&Filter"), "cmdFilter");
    aOrderBY = NamedCombo(Frame1, "aOrderBY", false);
    aOrderBY->addItems(BatchOrderChoices());
    Command1 = NamedButton(Frame1, QStringLiteral("Delete Duplicate Batch "), "Command1");
    Command2 = NamedButton(Frame1, QStringLiteral("Generate BR"), "Command2");
    cmdUpdateNEtRate = NamedButton(Frame1, QStringLiteral("Update Net Rate"), "cmdUpdateNEtRate");
    cmdChangeBatch = NamedButton(Frame1, QStringLiteral("Change Batch "), "cmdChangeBatch");
    PB1 = new QProgressBar(Frame1);
    PB1->setObjectName(QStringLiteral("PB1"));

    auto* row1 = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(cmdEdit), static_cast<QWidget*>(cmdDelete),
                       static_cast<QWidget*>(cmdClose), static_cast<QWidget*>(cmdExport)})
        row1->addWidget(w);
    row1->addWidget(new QLabel(QStringLiteral("Filter :"), Frame1));
    row1->addWidget(txtFilter, 1);
    row1->addWidget(cmdFilter);
    row1->addWidget(new QLabel(QStringLiteral("Order By"), Frame1));
    row1->addWidget(aOrderBY);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(Command1);
    row2->addWidget(Command2);
    row2->addWidget(cmdUpdateNEtRate);
    row2->addWidget(PB1, 1);
    row2->addStretch(1);
    row2->addWidget(cmdChangeBatch);

    auto* fv = new QVBoxLayout(Frame1);
    fv->addWidget(MsGrid, 1);
    fv->addWidget(fraEdit);
    fv->addLayout(row1);
    fv->addLayout(row2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);

    // The tab order as one chain, grid first, then the edit boxes, then the buttons. The loop
    // links each control to the next and stops one short of the end; a control added to the screen
    // needs its place here too.
    const QList<QWidget*> order{MsGrid,        amrp,      aprate,    anrate,
                                asrate,        aLotno,    cmdUpdate, cmdgeneratbarcode,
                                aNoLabel,      cmdPrint,  cmdEdit,   cmdDelete,
                                cmdClose,      cmdExport, txtFilter, cmdFilter,
                                aOrderBY,      Command1,  Command2,  cmdUpdateNEtRate,
                                cmdChangeBatch};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // Only the boxes that Update writes are watched. The label count and the filter are left out,
    // so typing in them does not count as an unsaved change.
    watch_ = new EntryWatch(this);
    watch_->watch({amrp, aprate, anrate, asrate, aLotno});
    resize(1200, 650);
}

// Reads the whole list before touching the grid, then replaces listed_ and the rows together. Row
// r of the grid is listed_[r], and one extra row after the last holds the totals.
void frmBatch::FillGrid() {
    BatchScreenList list;
    try {
        list = ReadBatchList(gCompanyConn, txtFilter->text(), aOrderBY->currentText());
    } catch (const AppError&) {
        // The list keeps what it showed: a fill that fails changes nothing.
        return;
    }
    listed_ = list.rows;
    MsGrid->clearContents();
    MsGrid->setRowCount(int(listed_.size()) + 1);
    int r = 0;
    for (const BatchScreenRow& b : listed_) {
        MsGrid->setItem(r, ColBhno, cell(b.bhno, true));
        MsGrid->setItem(r, ColICode, cell(b.icode, true));
        MsGrid->setItem(r, ColIName, cell(b.iname, true));
        MsGrid->setItem(r, ColMrp, cell(Money(b.mrp)));
        MsGrid->setItem(r, ColSRate, cell(Money(b.srate)));
        MsGrid->setItem(r, ColPRate, cell(Money(b.prate)));
        MsGrid->setItem(r, ColCurQty, cell(PlainNumber(b.curQty)));
        MsGrid->setItem(r, ColCategory, cell(b.igroup));
        MsGrid->setItem(r, ColCompany, cell(b.company));
        MsGrid->setItem(r, ColLotNo, cell(b.lotNo));
        MsGrid->setItem(r, ColColour, cell(b.colour));
        MsGrid->setItem(r, ColSize, cell(b.ssize));
        MsGrid->setItem(r, ColOpn, cell(PlainNumber(b.opQty)));
        MsGrid->setItem(r, ColNRate, cell(Money(b.nrate)));
        MsGrid->setItem(r, ColId, cell(QString::number(b.id)));
        MsGrid->setItem(r, ColBillNo, cell(b.billNo));
        MsGrid->setItem(r, ColPAcNo, cell(b.pcode));
        MsGrid->setItem(r, ColStyle, cell(b.style));
        ++r;
    }
    // The totals row closes the list.
    const BatchScreenTotals& t = list.totals;
    MsGrid->setItem(r, ColIName, cell(QStringLiteral("Values"), true));
    MsGrid->setItem(r, ColMrp, cell(Money(t.atMrp)));
    MsGrid->setItem(r, ColSRate, cell(Money(t.atSrate)));
    MsGrid->setItem(r, ColPRate, cell(Money(t.atPrate)));
    MsGrid->setItem(r, ColCurQty, cell(PlainNumber(t.qty)));
    MsGrid->setItem(r, ColNRate, cell(Money(t.atNrate)));
    QFont bold = MsGrid->font();
    bold.setBold(true);
    bold.setPointSize(9);
    for (int c = 1; c <= 17; ++c) {
        // Totals are set in a few columns only. item() gives null for the others, and the font and
        // colour calls below need a real item, so the gaps get an empty one.
        if (!MsGrid->item(r, c)) MsGrid->setItem(r, c, cell(QString()));
        MsGrid->item(r, c)->setFont(bold);
        MsGrid->item(r, c)->setBackground(QColor(128, 128, 0));
    }
    // The first batch is selected after a fill, so Edit, Delete and Print have a target at once.
    // With no batches the totals row is row 0 and must not be offered as one.
    if (!listed_.isEmpty()) MsGrid->setCurrentCell(0, ColBhno);
}

// Maps the current grid row to its entry in listed_. With 3 batches, rows 0 to 2 give a batch, row
// 3 is the totals row and gives none, and -1 means no current row. This holds only while the grid
// shows the rows in the order FillGrid placed them, so the table must not sort itself.
std::optional<BatchScreenRow> frmBatch::selectedBatch() const {
    const int r = MsGrid->currentRow();
    if (r < 0 || r >= listed_.size()) return std::nullopt;
    return listed_.at(r);
}

// Works as a toggle: a click while the edit frame is open just closes it. Otherwise the rates are
// read again by id, because the grid row may be older than what the database now holds.
void frmBatch::cmdEdit_Click() {
    if (fraEdit->isVisible()) {
        fraEdit->hide();
        return;
    }
    fraEdit->show();
    const auto b = selectedBatch();
    if (!b) return;
    try {
        edited_ = LoadBatchRates(gCompanyConn, b->id);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!edited_) {
        // Another workstation deleted the row: nothing is left to correct.
        for (QLineEdit* box :
             {static_cast<QLineEdit*>(amrp), static_cast<QLineEdit*>(asrate),
              static_cast<QLineEdit*>(aprate), static_cast<QLineEdit*>(anrate), aLotno})
            box->clear();
        return;
    }
    // The stored values, not the grid's two-decimal texts.
    amrp->setNumber(edited_->mrp);
    asrate->setNumber(edited_->srate);
    aprate->setNumber(edited_->prate);
    anrate->setNumber(edited_->nrate);
    aLotno->setText(edited_->lotNo);
    // Read back from the boxes after they are filled, because the box decides how a number is
    // written. The order is that of the list in rateOf, not the order on screen; change one and
    // the other must follow.
    loadedTexts_ = {amrp->text(), asrate->text(), aprate->text(), anrate->text()};
    // Filling the boxes altered them, so the watch starts afresh here and only what the user types
    // from now on counts as a change.
    watch_->reset();
    amrp->setFocus();
}

// Keeps a rate from losing digits just by being shown. If a stored 12.3456 appears in its box as
// 12.35 and the text is left alone, 12.3456 is returned; once the text differs, the typed number
// is. A box that is not in the list, or has no loaded text yet, gives its own number.
double frmBatch::rateOf(const NumberBox* box, double loaded) const {
    const QList<const NumberBox*> boxes{amrp, asrate, aprate, anrate};
    const int at = int(boxes.indexOf(box));
    if (at >= 0 && at < loadedTexts_.size() && box->text() == loadedTexts_[at]) return loaded;
    return box->number();
}

// Writes the boxes back to the batch that Edit loaded, even if another grid row has been selected
// since. The right is checked first, then each rate box, and the first one that fails its check
// ends the update with nothing written.
void frmBatch::cmdUpdate_Click() {
    if (!edited_) return;
    if (!CheckMayOpenForm(kProductMasterScreen)) return;
    for (NumberBox* box : {amrp, asrate, aprate, anrate})
        if (!box->check()) return;
    // Starting from a copy keeps the id and whatever else was loaded; only the four rates and the
    // lot number are replaced.
    BatchRates r = *edited_;
    r.mrp = rateOf(amrp, edited_->mrp);
    r.srate = rateOf(asrate, edited_->srate);
    r.prate = rateOf(aprate, edited_->prate);
    r.nrate = rateOf(anrate, edited_->nrate);
    r.lotNo = aLotno->text().trimmed();
    // The answer only sets the flag passed to UpdateBatchRates. No does not cancel: the batch
    // itself is still written.
    const bool product =
        prompts().ask(CompanyTitle(), kBatchProductRateQuestion, Icon::Information) == Answer::Yes;
    try {
        UpdateBatchRates(gCompanyConn, r, product);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // What was written becomes the new base for rateOf, so a second Update without reloading
    // compares with these values and texts. After an error the old base stays, and the typed
    // figures still count as changes.
    edited_ = r;
    loadedTexts_ = {amrp->text(), asrate->text(), aprate->text(), anrate->text()};
    watch_->reset();
    FillGrid();
}

// A batch in use is refused before the question is asked. The use check goes by item code and
// batch number, the delete by row id. The grid is read again after a No or an error too, so it
// shows what the database holds now.
void frmBatch::cmdDelete_Click() {
    const auto b = selectedBatch();
    if (!b) return;
    if (!CheckMayOpenForm(kProductMasterScreen)) return;
    try {
        if (CheckBatchDelete(gCompanyConn, b->icode, b->bhno) == BatchDeleteCase::InUse) {
            prompts().tell(kAppTitle, kBatchTransactionExist, Icon::Critical);
            return;
        }
        if (prompts().ask(kAppTitle, kBatchDeleteQuestion, Icon::Critical) == Answer::Yes)
            DeleteBatchRow(gCompanyConn, b->id);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    FillGrid();
}

// Works on the whole batch table rather than the selected row, so it asks first, and any answer
// but Yes leaves without touching the database.
void frmBatch::Command1_Click() {
    if (!CheckMayOpenForm(kProductMasterScreen)) return;
    if (prompts().ask(CompanyTitle(), kBatchDuplicateQuestion, Icon::Critical) != Answer::Yes)
        return;
    try {
        DeleteDuplicateBatches(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// The result is declared outside the try so the closing message can use it; a failure returns
// before that message, so the user sees either the error or the outcome, not both.
void frmBatch::Command2_Click() {
    if (!CheckMayOpenForm(kProductMasterScreen)) return;
    LotGeneration g;
    try {
        g = GenerateBatchLots(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    prompts().tell(kAppTitle, LotGenerationMessage(g));
}

// Offers a lot number for the edit box and refuses if one is already there; blanks alone count as
// empty. The number is only put in the box, so the batch row takes it when Update is clicked. If
// none is proposed the box stays empty.
void frmBatch::cmdgeneratbarcode_Click() {
    if (!aLotno->text().trimmed().isEmpty()) {
        prompts().tell(kAppTitle, kBatchLotExists, Icon::Critical);
        return;
    }
    try {
        if (const auto lot = ProposeLotNo(gCompanyConn)) aLotno->setText(*lot);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmBatch::cmdUpdateNEtRate_Click() {
    // It writes the sale lines' net rates: the sale bill's right.
    if (!CheckMayOpenForm(kSaleBillScreen)) return;
    PB1->setValue(0);
    PB1->show();
    try {
        // Painted at once: handling input here would let a click start
        // another action in the middle of this run.
        UpdateSaleNetRates(gCompanyConn, [this](int done, int total) {
            // The range ends one past the total, so the bar stays short of full while the run
            // lasts: 10 of 10 shows as 10 of 11. It also keeps a total of 0 from giving the range
            // 0 to 0, which Qt draws as a busy indicator.
            PB1->setRange(0, total + 1);
            PB1->setValue(done);
            PB1->repaint();
        });
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Placed after the catch so the bar is cleared and hidden whether the run finished or failed.
    PB1->setValue(0);
    PB1->hide();
}

// Prints from the listed row, so a lot number typed in the edit box appears on labels only after
// Update has stored it and refilled the grid. The parameters are loaded on each print, which picks
// up a changed label format without reopening the screen.
void frmBatch::cmdPrint_Click() {
    const auto b = selectedBatch();
    if (!b) return;
    try {
        const Parameters p = LoadParameters(gMainConn, gInstDir);
        // A blank count is passed on as no value, which is different from a typed 0;
        // PrintBatchLabels settles what each one means.
        const std::optional<double> labels =
            aNoLabel->text().trimmed().isEmpty() ? std::nullopt : aNoLabel->value();
        switch (
            PrintBatchLabels(p.BarCodeFormat, p.BarLebal, labels, b->icode, b->bhno, b->lotNo)) {
            case LabelPrint::Written:
                ShowReportInViewer();
                break;
            case LabelPrint::Nothing:
                break;
            case LabelPrint::NoLayout:
                prompts().tell(kAppTitle, NoLabelLayoutMessage(p.BarCodeFormat));
                break;
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmBatch::cmdExport_Click() { ExportGridToExcel(MsGrid); }

void frmBatch::cmdChangeBatch_Click() {
    FormManager::instance().open(QStringLiteral("frmMargeBatch"));
}

// Enter is offered to the tab handling first; only keys it does not take reach the normal widget
// handling.
void frmBatch::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

// The Close button and the window's own close both arrive here. If the watch refuses, the base
// handler is skipped and the screen stays with its typed values.
void frmBatch::closeEvent(QCloseEvent* event) {
    if (!watch_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}

// The names are the keys FormManager opens screens by; cmdChangeBatch_Click uses the second one,
// so they must stay the same in both places and be registered before that button is used.
void RegisterBatchForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmBatch"), [] { return new frmBatch; });
    forms.registerForm(
        QStringLiteral("frmMargeBatch"), [] { return new frmMargeBatch; }, FormPlacement::Owned);
}
