/*
 * Enters, corrects, deletes and labels the opening stock batches of a product. Leaving the barcode
 * or name box, or picking from the item list, brings in the product, and fill() writes what was
 * found into the boxes. A stored batch goes through takeBack(), which also sets mode_, its key and
 * its stamp; the save hands that key and stamp to the guarded write, so a batch changed elsewhere
 * meanwhile is refused instead of overwritten. entryStarted() records the box texts after each
 * programmed fill or clear, and mayDropEntry() compares against that record before typed work is
 * lost. refillBatches() loads LV1, batches_ and listed_ together, and the row actions depend on
 * the three matching.
 */
#include "inventory/frmStockEntry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "common/clock.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "inventory/stock_entry_labels.h"
#include "inventory/stock_guard.h"
#include "masters/products.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"

namespace {

// The name box opens the item pick list where a combo would drop its own list.
class ItemNameCombo : public QComboBox {
public:
    ItemNameCombo(QWidget* parent, std::function<void()> openList)
        : QComboBox(parent), openList_(std::move(openList)) {}
    // The base class is not called, so the combo's own drop-down does not appear. The callback
    // runs when the arrow is pressed, by which time the list it shows has been built.
    void showPopup() override { openList_(); }

private:
    std::function<void()> openList_;
};

// Compares codes without outer spaces or case, so " ab1" and "AB1 " are the same key.
bool sameKey(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// An invalid variant means the lookup gave no value, and the box keeps what it has. A valid one
// goes through NullVal first and replaces the box's number.
void setNumber(NumberBox* box, const QVariant& v) {
    if (v.isValid()) box->setNumber(NullVal(v));
}

}  // namespace

frmStockEntry::frmStockEntry(QWidget* parent)
    : DocumentFrame("frmStockEntry", QStringLiteral("Stock Entry"), parent) {
    // The order counts: the controls must exist before keys are wired and lists filled, and the
    // closing entryStarted() must follow the last box change, or an untouched screen would ask
    // before closing.
    layoutControls();
    wireKeys();
    SetFormStyle(this);
    FitHeadings(LV1);
    FillItemList();
    for (const QVariantList& r : gCompanyConn.rows(
             QStringLiteral("SELECT TaxCode FROM Tax WHERE TaxType = 'Sale' ORDER BY TaxCode, id")))
        txtTax->addItem(NullText(r.value(0)));
    // Adding the first entry to an empty combo makes it current, so the choice is taken off again
    // to start with no tax. The brand box below needs the same.
    txtTax->setCurrentIndex(-1);
    loadSettings();
    txtBrand->addItems(ManufacturerNames(gCompanyConn));
    txtBrand->setCurrentIndex(-1);

    connect(cmdAddSave, &QPushButton::clicked, this, &frmStockEntry::cmdAddSave_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmStockEntry::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmStockEntry::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmStockEntry::cmdDelete_Click);
    connect(cmdBarCode, &QPushButton::clicked, this, &frmStockEntry::cmdBarCode_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmStockEntry::cmdPrint_Click);
    connect(cmdImportStock, &QPushButton::clicked, this, &frmStockEntry::cmdImportStock_Click);
    connect(Command1, &QPushButton::clicked, this, &frmStockEntry::FillItemList);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // textEdited fires for typing but not for text set by code, so fill() and takeItem() can write
    // the name without reopening the list.
    connect(txtIName->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.isEmpty()) return;
        FillItemList();
        ListofItem->show();
    });
    entryStarted();
}

// The texts come out in a fixed order, boxes first and then combos, because two results are
// compared position by position. A box added to the entry must be added here too, or a change in
// it is dropped without a question. The label count txtQty is not part of the entry and is left
// out.
QStringList frmStockEntry::boxTexts() const {
    QStringList out;
    for (const QLineEdit* b : std::initializer_list<const QLineEdit*>{
             aBarCode, txtBHNo, txtBatchStyle, txtColour, txtSize, txtOpQty, txtMRP, txtSRate,
             txtPRate, txtNRate, txtMfgDate, txtExPdate, txtPCode})
        out << b->text();
    for (const QComboBox* c :
         std::initializer_list<const QComboBox*>{txtIName, txtICode, txtBrand, txtTax})
        out << c->currentText();
    return out;
}

void frmStockEntry::entryStarted() { started_ = boxTexts(); }

// Compares the texts, not whether a key was pressed: a quantity changed from 10 to 12 and back to
// 10 counts as unchanged and drops without asking.
bool frmStockEntry::mayDropEntry() {
    if (boxTexts() == started_) return true;
    return prompts().ask(kAppTitle, kCancelEntryQuestion, Icon::Information) == Answer::Yes;
}

// While an unsaved new entry is kept, Edit and Delete are off; passing false turns both on again.
void frmStockEntry::keepNewEntry(bool kept) {
    cmdEdit->setEnabled(!kept);
    cmdDelete->setEnabled(!kept);
}

// Answering No keeps the window and its boxes. Edit and Delete are then switched off if the entry
// is a new one, and stay on if it is a stored batch being changed.
void frmStockEntry::closeEvent(QCloseEvent* event) {
    if (!mayDropEntry()) {
        keepNewEntry(mode_ == kLineModeNew);
        event->ignore();
        return;
    }
    // What was dropped is not held any more.
    clearBatch();
    event->accept();
}

void frmStockEntry::layoutControls() {
    aBarCode = NamedEdit(this, "aBarCode", this);
    txtIName = new ItemNameCombo(this, [this] {
        FillItemList();
        ListofItem->show();
        ListofItem->setFocus();
    });
    txtIName->setObjectName(QStringLiteral("txtIName"));
    txtIName->setEditable(true);
    // Qt gives the keyboard focus to the combo while the text lives in its inner line edit, so
    // both are watched. screenEvent() passes the combo's keys on to the handling of the line.
    txtIName->installEventFilter(this);
    txtIName->lineEdit()->installEventFilter(this);
    ListofItem = SortableList(this, "ListofItem", ItemPickHeadings());
    ListofItem->setColumnWidth(1, 4000 / kTwipsPerPixel);
    ListofItem->hide();
    txtICode = NamedCombo(this, "txtICode", true);
    txtBrand = NamedCombo(this, "txtBrand", true);
    // Room for a brand's whole name, not only the few letters an empty list asks.
    txtBrand->setMinimumContentsLength(20);

    PTBatch = new QGroupBox(this);
    PTBatch->setObjectName(QStringLiteral("PTBatch"));
    txtBHNo = NamedEdit(PTBatch, "txtBHNo", this);
    txtBatchStyle = NamedEdit(PTBatch, "txtBatchStyle", this);
    txtColour = NamedEdit(PTBatch, "txtColour", this);
    txtSize = NamedEdit(PTBatch, "txtSize", this);
    txtColourcap1 = NamedLabel(PTBatch, QStringLiteral("Colour"), "txtColourcap1");
    txtSsizeCap = NamedLabel(PTBatch, QStringLiteral("SSize"), "txtSsizeCap");
    txtOpQty = new NumberBox(PTBatch, "txtOpQty", NumberKind(), this);
    txtMRP = new NumberBox(PTBatch, "txtMRP", NumberKind(), this);
    txtSRate = new NumberBox(PTBatch, "txtSRate", NumberKind(), this);
    txtPRate = new NumberBox(PTBatch, "txtPRate", NumberKind(), this);
    txtTax = NamedCombo(PTBatch, "txtTax", true, this);
    txtNRate = new NumberBox(PTBatch, "txtNRate", NumberKind(), this);
    // Free text: an expiry such as "12/2026" is part of some batch numbers.
    txtMfgDate = NamedEdit(PTBatch, "txtMfgDate", this);
    txtExPdate = NamedEdit(PTBatch, "txtExPdate", this);
    txtPCode = NamedEdit(PTBatch, "txtPCode", this);
    cmdAddSave = NamedButton(PTBatch, QStringLiteral("&Save"), "cmdAddSave");
    txtID = NamedLabel(PTBatch, QString(), "txtID");

    LV1 = SortableList(this, "LV1", StockBatchHeadings(QStringLiteral("Colour"), QStringLiteral("SSize")));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Command1 = NamedButton(Frame1, QStringLiteral("Refresh"), "Command1");
    cmdExit = NamedButton(Frame1, QStringLiteral("E&xit"), "cmdExit");
    cmdAdd = NamedButton(Frame1, QStringLiteral("&Add"), "cmdAdd");
    cmdEdit = NamedButton(Frame1, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = NamedButton(Frame1, QStringLiteral("&Delete"), "cmdDelete");
    cmdBarCode = NamedButton(Frame1, QStringLiteral("&Bar Code"), "cmdBarCode");
    chksavenprint = NamedCheck(Frame1, QStringLiteral("Save and Print"), "chksavenprint");
    PtBarcode = new QGroupBox(Frame1);
    PtBarcode->setObjectName(QStringLiteral("PtBarcode"));
    txtQty = new NumberBox(PtBarcode, "txtQty");
    OpScreen = new QRadioButton(QStringLiteral("Screen"), PtBarcode);
    OpScreen->setObjectName(QStringLiteral("OpScreen"));
    OpPrinter = new QRadioButton(QStringLiteral("Printer"), PtBarcode);
    OpPrinter->setObjectName(QStringLiteral("OpPrinter"));
    OpScreen->setChecked(true);
    cmdPrint = NamedButton(PtBarcode, QStringLiteral("&Print"), "cmdPrint");
    PtBarcode->hide();
    cmdImportStock = NamedButton(this, QStringLiteral("Import stock from xls"), "cmdImportStock");

    auto* heading = new QLabel(QStringLiteral("STOCK ENTRY"), this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont hf = heading->font();
    hf.setPointSize(18);
    heading->setFont(hf);

    auto* item = new QGridLayout;
    item->addWidget(new QLabel(QStringLiteral("BarCode:"), this), 0, 0);
    item->addWidget(aBarCode, 0, 1);
    item->addWidget(new QLabel(QStringLiteral("Product"), this), 0, 2);
    item->addWidget(txtIName, 0, 3);
    item->addWidget(txtICode, 0, 4);
    item->addWidget(new QLabel(QStringLiteral("Brand / Company:"), this), 0, 5);
    item->addWidget(txtBrand, 0, 6);
    item->setColumnStretch(3, 2);

    auto* g = new QGridLayout(PTBatch);
    const QList<QPair<QWidget*, QWidget*>> cells = {
        {NamedLabel(PTBatch, QStringLiteral("Batch"), "lblBatch"), txtBHNo},
        {NamedLabel(PTBatch, QStringLiteral("Batch/Style"), "lblStyle"), txtBatchStyle},
        {txtColourcap1, txtColour},
        {txtSsizeCap, txtSize},
        {NamedLabel(PTBatch, QStringLiteral("Op Qty"), "lblOpQty"), txtOpQty},
        {NamedLabel(PTBatch, QStringLiteral("Mrp"), "lblMrp"), txtMRP},
        {NamedLabel(PTBatch, QStringLiteral("Sale Rate"), "lblSRate"), txtSRate},
        {NamedLabel(PTBatch, QStringLiteral("Pur Rate"), "lblPRate"), txtPRate},
        {NamedLabel(PTBatch, QStringLiteral("Tax"), "lblTax"), txtTax},
        {NamedLabel(PTBatch, QStringLiteral("Net Rate"), "lblNRate"), txtNRate},
        {NamedLabel(PTBatch, QStringLiteral("Mfg Date"), "lblMfg"), txtMfgDate},
        {NamedLabel(PTBatch, QStringLiteral("Exp Date."), "lblExp"), txtExPdate},
        {NamedLabel(PTBatch, QStringLiteral("Pur Code."), "lblPCode"), txtPCode},
        {txtID, cmdAddSave},
    };
    // Seven pairs to a band, each label above its box. Pair 8, the tax, gives 8 / 7 * 2 = 2 and 8
    // % 7 = 1: label in row 2, column 1, and box in row 3 below it. A pair added to the list moves
    // those after it along.
    for (int i = 0; i < cells.size(); ++i) {
        g->addWidget(cells[i].first, (i / 7) * 2, i % 7);
        g->addWidget(cells[i].second, (i / 7) * 2 + 1, i % 7);
    }

    auto* panel = new QHBoxLayout(PtBarcode);
    panel->addWidget(txtQty);
    panel->addWidget(OpScreen);
    panel->addWidget(OpPrinter);
    panel->addWidget(cmdPrint);

    auto* buttons = new QHBoxLayout(Frame1);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAdd, cmdEdit, cmdDelete, cmdBarCode,
                                                      chksavenprint, PtBarcode})
        buttons->addWidget(w);
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(cmdExit);

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch(1);
    top->addWidget(cmdImportStock);
    v->addLayout(top);
    v->addLayout(item);
    v->addWidget(ListofItem, 1);
    v->addWidget(PTBatch);
    v->addWidget(LV1, 2);
    v->addWidget(Frame1);

    // Enter moves on in this order.
    QWidget* chain[] = {aBarCode, txtIName,   txtBatchStyle, txtColour, txtSize,
                        txtOpQty, txtMRP,     txtSRate,      txtPRate,  txtTax,
                        txtNRate, txtMfgDate, txtExPdate,    txtPCode,  cmdAddSave};
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
    resize(11430 / kTwipsPerPixel * 3 / 2, 5160 / kTwipsPerPixel * 2);
}

// The captions read here also become the column headings when refillBatches() next runs. The label
// format and report are held for both ways of printing: after a save and from the bar code panel.
void frmStockEntry::loadSettings() {
    const Parameters p = LoadParameters(gMainConn, gInstDir);
    bargen_ = p.BARGEN;
    labelFormat_ = p.BarCodeFormat;
    labelReport_ = p.RPTBarCode;
    txtColourcap1->setText(p.CAP_COLOUR);
    txtSsizeCap->setText(p.CAP_SSIZE);
}

void frmStockEntry::FillItemList() {
    // The code belongs to the name that was there before, so it goes as soon as the list is built
    // for another text. takeItem() or fill() puts a code back; until then the entry has none.
    // Refresh runs this as well.
    txtICode->clearEditText();
    QList<QStringList> rows;
    // The leading :: picks the free function; without it the name would mean the tree widget
    // member.
    for (const ItemPick& p : ::ListofItem(gCompanyConn, txtIName->currentText()))
        rows << ItemPickCells(p);
    FillTreeRows(ListofItem, rows);
}

// Columns 0, 1 and 5 of the pick list are read as code, name and sale rate, so this must keep step
// with ItemPickCells(). With no current row the boxes stay as they are and the list just closes.
// Focus returns to the name, and leaving it then runs the full lookup in itemByName().
void frmStockEntry::takeItem() {
    const QTreeWidgetItem* item = ListofItem->currentItem();
    if (item) {
        txtICode->setEditText(item->text(0));
        txtIName->setEditText(item->text(1));
        txtSRate->setText(item->text(5));
    }
    ListofItem->hide();
    txtIName->setFocus();
}

// Mostly an empty text leaves its box alone, so a lookup does not wipe what was typed. The tax is
// the exception and is written even when empty, as is the batch number of a batch. A fill without
// a batch stops halfway, leaving the quantity, purchase rate and other batch boxes untouched.
void frmStockEntry::fill(const StockEntryFill& f) {
    if (!f.icode.isEmpty()) txtICode->setEditText(f.icode);
    if (!f.iname.isEmpty()) txtIName->setEditText(f.iname);
    if (!f.brand.isEmpty()) txtBrand->setEditText(f.brand);
    txtTax->setEditText(f.tax);
    setNumber(txtMRP, f.mrp);
    setNumber(txtSRate, f.srate);
    if (!f.batch) return;
    txtBHNo->setText(f.bhno);
    setNumber(txtOpQty, f.opQty);
    setNumber(txtPRate, f.prate);
    setNumber(txtNRate, f.nrate);
    if (!f.pcode.isEmpty()) txtPCode->setText(f.pcode);
    if (!f.colour.isEmpty()) txtColour->setText(f.colour);
    if (!f.size.isEmpty()) txtSize->setText(f.size);
    if (!f.style.isEmpty()) txtBatchStyle->setText(f.style);
    if (f.id) txtID->setText(QString::number(f.id));
    if (!f.mfg.isEmpty()) txtMfgDate->setText(f.mfg);
    if (!f.exp.isEmpty()) txtExPdate->setText(f.exp);
}

void frmStockEntry::itemByName() {
    if (const auto f = OpeningItemByName(gCompanyConn, txtIName->currentText())) fill(*f);
    // Runs even when no product was found, so the batch list follows whatever code the box now
    // holds.
    refillBatches();
}

void frmStockEntry::itemByBarcode() {
    if (aBarCode->text().trimmed().isEmpty()) return;
    if (const auto f = OpeningItemByBarcode(gCompanyConn, aBarCode->text())) {
        // A barcode that leads to a batch opens that batch for changing; one that leads to a
        // product alone fills the product boxes and leaves the mode as it was.
        if (f->batch)
            takeBack(*f);
        else
            fill(*f);
        txtBHNo->setFocus();
    }
    refillBatches();
}

// The key and stamp are kept apart from the boxes, so a batch number edited on screen still saves
// against the batch that was read. entryStarted() has to come after fill(), so that the batch as
// read counts as unchanged.
void frmStockEntry::takeBack(const StockEntryFill& f) {
    fill(f);
    mode_ = QStringLiteral("EDIT");
    takenICode_ = f.icode;
    takenBhno_ = f.bhno;
    stamp_ = f.stamp;
    entryStarted();
    keepNewEntry(false);
}

void frmStockEntry::batchByNumber() {
    if (const auto f =
            OpeningBatchByNumber(gCompanyConn, txtICode->currentText(), txtBHNo->text())) {
        // This copies the values of a known batch without taking it back: mode_, the held key and
        // the stamp do not change. The name is cleared along with style and brand so that the one
        // in the box stays.
        StockEntryFill b = *f;
        // The style and brand stay as typed; the batch fills the rest.
        b.style.clear();
        b.brand.clear();
        b.iname.clear();
        fill(b);
    }
}

// Runs on leaving the purchase rate or the tax, and replaces a net rate typed earlier.
void frmStockEntry::netRate() {
    txtNRate->setNumber(OpeningNetRate(gCompanyConn, txtTax->currentText(), txtPRate->number(),
                                       txtICode->currentText(), txtBHNo->text()));
}

void frmStockEntry::refillBatches() {
    // The stamps are read before the rows, so a stamp is not newer than the row shown beside it. A
    // change landing between the two reads then leaves an old stamp for the delete to be checked
    // with.
    listed_ = OpeningBatchStamps(gCompanyConn, txtICode->currentText());
    // Replacing the rows ends the life of a pointer got from selectedBatch(); copy what is needed
    // from it before calling this.
    batches_ = StockEntryBatches(gCompanyConn, txtICode->currentText());
    QList<QStringList> rows;
    QList<qint64> ids;
    for (const StockBatchRow& r : batches_) {
        rows << StockBatchCells(r);
        ids << r.id;
    }
    LV1->setHeaderLabels(StockBatchHeadings(txtColourcap1->text(), txtSsizeCap->text()));
    FillTreeRows(LV1, rows, ids);
}

// Product, barcode, style, tax, dates and supplier code stay in their boxes, ready for another
// batch of the same product. The new snapshot takes them as the starting state, so they do not
// raise the cancel question.
void frmStockEntry::clearBatch() {
    for (QLineEdit* b :
         {static_cast<QLineEdit*>(txtBHNo), static_cast<QLineEdit*>(txtMRP),
          static_cast<QLineEdit*>(txtSRate), static_cast<QLineEdit*>(txtPRate),
          static_cast<QLineEdit*>(txtNRate), static_cast<QLineEdit*>(txtOpQty), txtColour, txtSize})
        b->clear();
    txtID->clear();
    // Mode, key and stamp are reset together; a new entry must not carry the key or stamp of a
    // batch taken back before it.
    mode_ = kLineModeNew;
    takenICode_.clear();
    takenBhno_.clear();
    stamp_.reset();
    entryStarted();
    keepNewEntry(false);
}

OpeningStockBatch frmStockEntry::entry() const {
    OpeningStockBatch e;
    e.bargen = bargen_;
    e.mode = mode_;
    e.bhno = txtBHNo->text();
    e.icode = txtICode->currentText();
    e.iname = txtIName->currentText();
    e.mrp = txtMRP->number();
    e.srate = txtSRate->number();
    e.nrate = txtNRate->number();
    e.prate = txtPRate->number();
    e.tax = txtTax->currentText();
    e.today = Today();
    e.pcode = txtPCode->text();
    e.size = txtSize->text();
    e.colour = txtColour->text();
    e.mfg = txtMfgDate->text();
    e.exp = txtExPdate->text();
    e.brand = txtBrand->currentText();
    e.style = txtBatchStyle->text();
    e.barcode = aBarCode->text();
    e.opQty = txtOpQty->number();
    return e;
}

void frmStockEntry::cmdAddSave_Click() {
    // The numbers are checked before entry() reads them, and the first box that fails stops the
    // save.
    for (NumberBox* b : {txtOpQty, txtMRP, txtSRate, txtPRate, txtNRate})
        if (!b->check()) return;
    OpeningStockBatch e = entry();
    try {
        if (const auto refusal = CheckOpeningStock(gCompanyConn, e)) {
            prompts().tell(kAppTitle, refusal->text, Icon::Critical);
            switch (refusal->box) {
                case StockEntryBox::Name:
                    txtIName->setFocus();
                    break;
                case StockEntryBox::Style:
                    txtBatchStyle->setFocus();
                    break;
                case StockEntryBox::SupplierCode:
                    txtPCode->setFocus();
                    break;
                case StockEntryBox::Tax:
                    txtTax->setFocus();
                    break;
                case StockEntryBox::OpQty:
                    txtOpQty->setFocus();
                    break;
                case StockEntryBox::Mrp:
                    txtMRP->setFocus();
                    break;
                case StockEntryBox::SaleRate:
                    txtSRate->setFocus();
                    break;
                case StockEntryBox::PurRate:
                    txtPRate->setFocus();
                    break;
                case StockEntryBox::NetRate:
                    txtNRate->setFocus();
                    break;
            }
            return;
        }
        if (e.size.trimmed().isEmpty()) txtSize->setText(kNill);
        if (e.colour.trimmed().isEmpty()) txtColour->setText(kNill);
    } catch (const AppError& err) {
        TellError(err.text());
        return;
    }
    SavedOpeningStock saved;
    GuardedSave g;
    try {
        // The guard carries the key and stamp as they were read, not as the boxes stand now; for a
        // new entry they are empty. pending_ is a member so that it lasts from one press of Save
        // to the next.
        g = RunGuardedSave(
            gCompanyConn, guarded::openingStock(), pending_, [&](const QString& token) {
                saved = SaveOpeningStock(gCompanyConn, e,
                                         OpeningStockGuard{takenICode_, takenBhno_, stamp_, token});
            });
    } catch (const DocumentChangedElsewhere& refused) {
        // Copied because takeBack() and clearBatch() overwrite the members while the choices below
        // run. The first choice loads the stored batch over the typed one and returns false if it
        // is gone; the second refreshes the list and drops the entry; the third keeps the boxes
        // and lets go of the stored batch.
        const QString icode = takenICode_, bhno = takenBhno_;
        SettleChangedElsewhere(
            guarded::openingStock(), refused.number(),
            [this, icode, bhno] {
                const auto f = TakeBackOpeningBatch(gCompanyConn, icode, bhno);
                if (f) takeBack(*f);
                refillBatches();
                return f.has_value();
            },
            [this] {
                refillBatches();
                clearBatch();
            },
            [this] {
                // The boxes stay as a new entry: the batch number by the scheme.
                mode_ = kLineModeNew;
                takenICode_.clear();
                takenBhno_.clear();
                stamp_.reset();
            });
        return;
    } catch (const AppError& err) {
        TellError(err.text());
        return;
    }
    // After other outcomes the boxes and the mode stay, so Save can be pressed again. No label is
    // printed on this path, since the saved number and lot are used only further down.
    if (g.kind != GuardedSave::Done) {
        TellSaveOutcome(g);
        // Stored though its reply was lost: as after the screen's own save.
        if (g.kind == GuardedSave::SavedBefore) afterSave();
        return;
    }
    // The number given by the save stays visible while labels print or a failure is told;
    // afterSave() then clears it.
    txtBHNo->setText(saved.bhno);
    if (chksavenprint->isChecked()) {
        OpPrinter->setChecked(true);
        // The batch is saved: a label failure is told and the entry still clears, so a
        // second save cannot make a second batch by mistake.
        try {
            PrintBatchLabels(LabelsAfterSave(labelFormat_, labelReport_, e.icode, saved.bhno,
                                             saved.lotNo, e.opQty, e.mrp),
                             routines_);
        } catch (const AppError& err) {
            TellError(err.text());
        }
    }
    afterSave();
}

void frmStockEntry::afterSave() {
    try {
        // A failed refresh is told but does not stop the clearing, because the batch is already
        // stored and must not stay in the boxes to be saved again.
        refillBatches();
    } catch (const AppError& err) {
        TellError(err.text());
    }
    clearBatch();
}

void frmStockEntry::cmdAdd_Click() {
    if (!mayDropEntry()) return;
    clearBatch();
    txtIName->setEditText(QString());
    aBarCode->clear();
    txtICode->setEditText(QString());
    // clearBatch() took its snapshot with the old product still in the boxes. Without a second
    // one, the emptied screen would count as changed.
    entryStarted();
    aBarCode->setFocus();
}

// The result points into batches_ and holds until the next refillBatches(). An id of 0 matches no
// row, so callers must expect null.
const StockBatchRow* frmStockEntry::selectedBatch() const {
    const qint64 id = CurrentRowId(LV1);
    for (const StockBatchRow& r : batches_)
        if (r.id == id && id != 0) return &r;
    return nullptr;
}

void frmStockEntry::cmdEdit_Click() {
    const StockBatchRow* r = selectedBatch();
    // The selection is tested first, so with no row chosen there is no question about dropping the
    // entry.
    if (!r || !mayDropEntry()) return;
    if (const auto f = TakeBackOpeningBatch(gCompanyConn, txtICode->currentText(), r->bhno)) {
        StockEntryFill b = *f;
        b.iname.clear();
        takeBack(b);
    }
    txtBatchStyle->setFocus();
    refillBatches();
}

void frmStockEntry::cmdDelete_Click() {
    const StockBatchRow* r = selectedBatch();
    if (!r) return;
    // The row's values are copied now, since refillBatches() replaces batches_ while the refusal
    // is being settled.
    const qint64 id = r->id;
    const QString icode = txtICode->currentText(), bhno = r->bhno;
    // The batch taken back as it was read, another as the list showed it.
    const bool taken =
        mode_ != kLineModeNew && sameKey(takenICode_, icode) && sameKey(takenBhno_, bhno);
    // Say the batch was taken back at stamp 4 and the list has since been reloaded at stamp 5: the
    // delete goes with 4, the version the user has in the boxes. For a batch not taken back, the
    // list's own stamp is what the user saw.
    const std::optional<int> stamp = taken ? stamp_ : std::optional<int>(listed_.of(icode, bhno));
    try {
        if (BatchHasLines(gCompanyConn, icode, bhno)) {
            prompts().tell(kAppTitle, kBatchInUse, Icon::Critical);
            return;
        }
        if (prompts().ask(kAppTitle, kDeleteBatchQuestion, Icon::Critical) == Answer::Yes) {
            // Starts as true so that an outcome in which the delete did not run is not told as a
            // batch in use. False after Done means the delete itself declined, although
            // BatchHasLines() had found nothing before the question.
            bool deleted = true;
            const GuardedSave g = RunGuardedDelete(
                gCompanyConn, guarded::openingStock(), pending_, [&](const QString& token) {
                    deleted = DeleteOpeningBatch(gCompanyConn, id, stamp, token);
                });
            TellSaveOutcome(g);
            if (g.kind == GuardedSave::Done && !deleted)
                prompts().tell(kAppTitle, kBatchInUse, Icon::Critical);
        }
    } catch (const DocumentChangedElsewhere&) {
        SettleDeleteRefused(
            guarded::openingStock(), bhno,
            [this, icode, bhno] {
                refillBatches();
                return TakeBackOpeningBatch(gCompanyConn, icode, bhno).has_value();
            },
            [this] { refillBatches(); });
        // Both choices reload the list themselves, so this path skips the reload at the end.
        return;
    } catch (const AppError& e) {
        TellError(e.text());
    }
    refillBatches();
}

void frmStockEntry::cmdBarCode_Click() {
    const StockBatchRow* r = selectedBatch();
    if (!r) return;
    // Proposes one label for each piece in current stock; the user can change the count before
    // printing.
    txtQty->setNumber(NullVal(r->curQty));
    PtBarcode->show();
    txtQty->setFocus();
}

void frmStockEntry::cmdPrint_Click() {
    // The row is looked up afresh, while the count is whatever the box holds. The panel closes
    // only after printing went through, so a failure leaves the count there for another try.
    const StockBatchRow* r = selectedBatch();
    if (!r || !txtQty->check()) return;
    BatchLabelRequest q;
    q.format = labelFormat_;
    q.reportFile = labelReport_;
    q.icode = txtICode->currentText().trimmed();
    q.bhno = r->bhno;
    q.lotNo = r->lotNo;
    q.labels = txtQty->number();
    q.mrp = NullVal(r->mrp);
    q.screen = OpScreen->isChecked();
    try {
        PrintBatchLabels(q, routines_);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    PtBarcode->hide();
}

void frmStockEntry::cmdImportStock_Click() {
    FormOpening o;
    // The form and its option are given by name, so renaming either one means changing the text
    // here.
    o.form = QStringLiteral("frmImportData");
    FormPreset p;
    p.kind = FormPreset::Kind::CheckOn;
    p.control = QStringLiteral("OpBarcodeStock");
    o.presets << p;
    FormManager::instance().open(o);
}

void frmStockEntry::askCancel() {
    // An entry left as it was taken back or started is dropped without a question.
    if (!mayDropEntry()) return;
    // The product stays; only the batch goes, and the next one starts at its number.
    clearBatch();
    txtBHNo->setFocus();
}

void frmStockEntry::wireKeys() {
    ItemBoxes b;
    b.name = txtIName->lineEdit();
    b.list = ListofItem;
    b.qty = txtBatchStyle;
    b.openList = [this] {
        FillItemList();
        ListofItem->show();
    };
    b.take = [this] { takeItem(); };
    // A pick in the list and a take from the name box run the same step.
    b.listPicked = b.take;
    itemBoxes(b);
    onLeave(txtIName, [this] {
        // Moving from the name into the pick list is not the end of the name, so the lookup waits.
        // takeItem() brings the focus back, and the next leave looks up the chosen product.
        if (!ListofItem->hasFocus()) itemByName();
    });
    onLeave(aBarCode, [this] { itemByBarcode(); });
    // The batch number is not in the chain set by layoutControls(), so the box that follows it is
    // named here.
    next_[txtBHNo] = txtColour;
    onLeave(txtBHNo, [this] { batchByNumber(); });
    onKey(txtBatchStyle, Qt::Key_Escape, [this] { aBarCode->setFocus(); });
    onLeave(txtPRate, [this] { netRate(); });
    onLeave(txtTax, [this] { netRate(); });
    // Escape in a batch box asks before the typed batch is dropped.
    for (QWidget* w : std::initializer_list<QWidget*>{txtBHNo, txtOpQty, txtMRP, txtSRate,
                                                      txtPRate, txtTax, txtNRate, txtMfgDate,
                                                      txtExPdate, txtPCode})
        onKey(w, Qt::Key_Escape, [this] { askCancel(); });
}

std::optional<bool> frmStockEntry::screenEvent(QObject* watched, QEvent* event) {
    // The name box is a combo: its keys are its line's.
    if (watched == txtIName && event->type() == QEvent::KeyPress)
        return DocumentFrame::eventFilter(txtIName->lineEdit(), event);
    return std::nullopt;
}

void RegisterStockEntryForm() {
    // The factory builds a fresh screen on each call, so settings, taxes and brands are read again
    // whenever one is created.
    FormManager::instance().registerForm(QStringLiteral("frmStockEntry"),
                                         [] { return new frmStockEntry; });
}
