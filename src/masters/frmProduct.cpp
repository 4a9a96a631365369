/*
 * Enters, changes, deletes, searches and exports the items of the product master. The form is
 * either idle, with the entry boxes disabled, or entering after New or Edit; setEntering switches
 * between the two. LoadItemRecord carries a stored item into the boxes and entryFromBoxes carries
 * them back for SaveProduct, which may refuse a field or find that the item was changed elsewhere.
 * Most keyboard and focus behaviour runs through eventFilter, which calls the LostFocus checks,
 * the pick lists and the Enter order. An EntryWatch tells whether unsaved typing exists.
 */
#include "masters/frmProduct.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/document_guard.h"
#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "common/entry_values.h"
#include "ui/entry_watch_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "ui/pick_list_ui.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "ui/tree_list_ui.h"
#include "db/app_context.h"
#include "masters/checkable_item_list.h"
#include "masters/item_barcode_panel_ui.h"
#include "masters/item_captions.h"
#include "masters/item_details_panel_ui.h"
#include "masters/item_list_model.h"
#include "masters/master_code.h"
#include "masters/master_pick_box_ui.h"
#include "masters/product_opening_batch.h"
#include "masters/tax_types.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {

// Room for the sample text inside a line edit or combo box.
void showRoomFor(QWidget* box, const QString& sample) {
    // The font set by the style is certain only after polishing; measured earlier, the width could
    // belong to another font. The 16 pixels are room beyond the text itself.
    box->ensurePolished();
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(sample) + 16);
}

}  // namespace

frmProduct::frmProduct(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmProduct"));
    setWindowTitle(QStringLiteral("Product Entry"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Kept as a replaceable function, so cmdImage_Click can get its path without this dialog.
    choosePicture = [](QWidget* owner) {
        return fileDialogs().openFile(
            owner, QString(), QString(),
            QStringLiteral("All Files (*.*);;JPEG (*.JPG *.jpg);;Bitmap (*.BMP *.bmp)"));
    };
    layoutControls();
    SetFormStyle(this);
    // Sizes that follow the form's fonts.
    showRoomFor(txtName, QString(40, QLatin1Char('N')));
    showRoomFor(txtBarCode, QStringLiteral("8901234567890"));
    for (QWidget* panel : {static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Frame4)})
        panel->ensurePolished();
    if (auto* side = findChild<QWidget*>(QStringLiteral("panels")))
        side->setFixedWidth(std::max(Frame2->sizeHint().width(), Frame4->sizeHint().width()));
    // Free texts stop at their column's width; keys are refused whole instead.
    txtName->setMaxLength(ProductTextWidth(ProductField::Name));
    txtDescription->setMaxLength(ProductTextWidth(ProductField::Description));
    // Relies on Extra1 to Extra6 being consecutive values: i = 2 gives Extra3, which belongs to
    // txtExtra[2].
    for (int i = 0; i < 6; ++i)
        txtExtra[i]->setMaxLength(ProductTextWidth(ProductField(int(ProductField::Extra1) + i)));

    connect(cmdNew, &QPushButton::clicked, this, &frmProduct::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmProduct::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmProduct::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmProduct::cmdSave_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmProduct::cmdRefresh_Click);
    connect(cmdSerch, &QPushButton::clicked, this, &frmProduct::cmdSerch_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmProduct::cmdExit_Click);
    // clicked is sent for the user's clicks and not for setChecked, so code that ticks one of
    // these boxes has to do the visible part itself, as focusField does.
    connect(chkAddStock, &QCheckBox::clicked, this, &frmProduct::chkAddStock_Click);
    connect(Check1, &QCheckBox::clicked, this, &frmProduct::Check1_Click);
    connect(chkbox, &QCheckBox::clicked, this, &frmProduct::chkbox_Click);
    connect(cmdImage, &QPushButton::clicked, this, &frmProduct::cmdImage_Click);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmProduct::LoadItemList);
    // One connection is enough: the two radio buttons exclude each other, so choosing either of
    // them toggles byName.
    connect(byName, &QRadioButton::toggled, this, &frmProduct::LoadItemList);
    // Back from another window (the tax or category master, say): the lists
    // may have changed.
    RefreshListsOnReturn(this, [this] { refreshLists(); });
    // The category is needed; an empty company moves on once its list has
    // been offered.
    categoryPick_ = new MasterPickBox(
        {txtCategry, ListofCat, txtpacking, QStringLiteral("frmCategories"),
         [](const QString& text) { return StoredCategoryName(gCompanyConn, text); }, false,
         [this] { watch_->touch(); }},
        this);
    // Differs from the category pick in its lists and in the flag that lets an empty box pass.
    companyPick_ = new MasterPickBox(
        {txtCompany, ListofCompany, txtStax, QStringLiteral("frmgcompany"),
         [](const QString& text) { return StoredManufacturerName(gCompanyConn, text); }, true,
         [this] { watch_->touch(); }},
        this);
    // What Save stores; the barcode panel saves its own entries at once, and
    // the picture button tells of its choice itself.
    watch_ = new EntryWatch(this);
    // Starts from the full list of entry controls and takes four out, so a box added to
    // entryControls is watched without a change here.
    QList<QWidget*> typed = entryControls();
    for (QWidget* w : std::initializer_list<QWidget*>{txtLotno, cmdImage, Command1, Command2})
        typed.removeOne(w);
    watch_->watch(typed);
    load();
    // After load, because setEntering also resets the watch; the texts load puts into the boxes
    // then do not count as typing.
    setEntering(false);
    cmdNew->setFocus();
}

void frmProduct::layoutControls() {
    auto combo = [this](const char* name) {
        auto* c = NamedCombo(this, name, true, this);
        // Enter in an editable combo would otherwise add the typed text to its list, where it
        // would look like a stored name.
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    auto pickList = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QLatin1String(name));
        l->hide();
        // The keys of an open list are handled in eventFilter, which passes them to the pick box
        // that owns the list.
        l->installEventFilter(this);
        return l;
    };
    const NumberKind amount;
    const NumberKind whole{false, true};
    txtName = NamedEdit(this, "txtName", this);
    txtCode = NamedEdit(this, "txtCode", this);
    Autocode = NamedCheck(this, "Auto Code Gen.", "Autocode");
    txtCategry = combo("txtCategry");
    SetBoxHint(txtCategry,
               QStringLiteral("Enter Category, Press F4 for Select Category, Press F10 for Add New "
                              "Category"));
    ListofCat = pickList("ListofCat");
    txtpacking = combo("txtpacking");
    txtCompany = combo("txtCompany");
    SetBoxHint(txtCompany,
               QStringLiteral("Enter Company, Press F4 for Select Company, Press F10 for Add New "
                              "Company"));
    ListofCompany = pickList("ListofCompany");
    txtStax = combo("txtStax");
    txtPTax = combo("txtPTax");
    txtMin = new NumberBox(this, "txtMin", whole, this);
    txtMax = new NumberBox(this, "txtMax", whole, this);
    txtSRate = new NumberBox(this, "txtSRate", amount, this);
    txtINSRate = new NumberBox(this, "txtINSRate", amount, this);
    txtPrate = new NumberBox(this, "txtPrate", amount, this);
    txtCase = new NumberBox(this, "txtCase", whole, this);
    txtCase->setText(QStringLiteral("1"));
    Label9 = new QLabel(QStringLiteral("Barcode"), this);
    Label9->setObjectName(QStringLiteral("Label9"));
    // The caption is also a button: eventFilter opens or closes the barcode panel when the mouse
    // is released on it.
    Label9->installEventFilter(this);
    Label9->setCursor(Qt::PointingHandCursor);
    Label9->setToolTip(QStringLiteral("F3: more barcodes of the item"));
    txtBarCode = NamedEdit(this, "txtBarCode", this);
    txtBarCode->setToolTip(Label9->toolTip());
    txtHSNCode = combo("txtHSNCode");
    txtHSNCode->installEventFilter(this);
    txtDescription = NamedEdit(this, "txtDescription", this);
    txtCommission = new NumberBox(this, "txtCommission", amount, this);
    txtSComm = new NumberBox(this, "txtSComm", amount, this);
    chkweighingscale = NamedCheck(this, "Weighing scale", "chkweighingscale");
    chkAddStock = NamedCheck(this, "Add Stock", "chkAddStock");
    Label19 = new QLabel(QStringLiteral("Opening qty:"), this);
    Label19->setObjectName(QStringLiteral("Label19"));
    txtOpQty = new NumberBox(this, "txtOpQty", amount, this);
    // The opening quantity appears only while Add Stock is ticked; chkAddStock_Click shows and
    // hides both.
    Label19->hide();
    txtOpQty->hide();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(120, 120);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    Image1->installEventFilter(this);
    txtImagePAth = NamedEdit(this, "txtImagePAth", this);
    txtImagePAth->setFixedWidth(120);
    cmdImage = new QPushButton(QStringLiteral("&Image"), this);
    cmdImage->setObjectName(QStringLiteral("cmdImage"));
    Check1 = NamedCheck(this, "Other details / nutrition facts", "Check1");

    auto* boxes = new QGridLayout;
    // Makes a label, ties it to its box and places it. The labels get no parent here; they receive
    // one when the layout becomes part of the window.
    auto caption = [boxes](int row, int col, const char* text, QWidget* w) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setBuddy(w);
        boxes->addWidget(l, row, col);
    };
    caption(0, 0, "Name", txtName);
    boxes->addWidget(txtName, 0, 1, 1, 3);
    caption(1, 0, "Code", txtCode);
    boxes->addWidget(txtCode, 1, 1);
    boxes->addWidget(Autocode, 1, 2, 1, 2);
    caption(2, 0, "Category", txtCategry);
    boxes->addWidget(txtCategry, 2, 1);
    caption(2, 2, "Packing ", txtpacking);
    boxes->addWidget(txtpacking, 2, 3);
    caption(3, 0, "Company", txtCompany);
    boxes->addWidget(txtCompany, 3, 1, 1, 3);
    caption(4, 0, "STax", txtStax);
    boxes->addWidget(txtStax, 4, 1);
    caption(4, 2, "PTax", txtPTax);
    boxes->addWidget(txtPTax, 4, 3);
    caption(5, 0, "Min Level", txtMin);
    boxes->addWidget(txtMin, 5, 1);
    caption(5, 2, "Max Level", txtMax);
    boxes->addWidget(txtMax, 5, 3);
    caption(6, 0, "Sale Rate", txtSRate);
    boxes->addWidget(txtSRate, 6, 1);
    caption(6, 2, "MRP.", txtINSRate);
    boxes->addWidget(txtINSRate, 6, 3);
    caption(7, 0, "Pur Rate", txtPrate);
    boxes->addWidget(txtPrate, 7, 1);
    caption(7, 2, "Case", txtCase);
    boxes->addWidget(txtCase, 7, 3);
    boxes->addWidget(Label9, 8, 0);
    boxes->addWidget(txtBarCode, 8, 1);
    caption(8, 2, "HSN Code", txtHSNCode);
    boxes->addWidget(txtHSNCode, 8, 3);
    caption(9, 0, "Description", txtDescription);
    boxes->addWidget(txtDescription, 9, 1, 1, 3);
    caption(10, 0, "Commission(%):", txtCommission);
    boxes->addWidget(txtCommission, 10, 1);
    caption(10, 2, "Commission(Rs):", txtSComm);
    boxes->addWidget(txtSComm, 10, 3);
    boxes->addWidget(chkweighingscale, 11, 0, 1, 2);
    boxes->addWidget(chkAddStock, 11, 2, 1, 2);
    boxes->addWidget(Check1, 12, 0, 1, 2);
    boxes->addWidget(Label19, 12, 2);
    boxes->addWidget(txtOpQty, 12, 3);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);

    auto* picture = new QVBoxLayout;
    picture->addWidget(Image1);
    picture->addWidget(txtImagePAth);
    picture->addWidget(cmdImage);
    picture->addStretch();

    // The panel gets the name, code and barcode boxes themselves and reads the item from them. The
    // members set below point at the panel's own widgets, so the form can use them directly while
    // the panel keeps them.
    Frame2 = new ItemBarcodePanel({txtName, txtCode, txtBarCode}, this, this);
    txtLotno = Frame2->txtLotno;
    List1 = Frame2->List1;
    Command1 = Frame2->Command1;
    Command2 = Frame2->Command2;
    Command3 = Frame2->Command3;

    Frame4 = new ItemDetailsPanel(this, this);
    // These too are the panel's widgets, reached through the form so that loading, saving and
    // entryControls treat them like the boxes outside the panel.
    txtAgeCategory = Frame4->txtAgeCategory;
    txtProductfor = Frame4->txtProductfor;
    extraLabels = Frame4->extraLabels;
    txtExtra = Frame4->txtExtra;
    txtCRate = Frame4->txtCRate;
    txtRate = Frame4->txtRate;
    txtCap = Frame4->txtCap;
    Command6 = Frame4->Command6;

    // The panels open beside the boxes in room kept for them, so opening one
    // never narrows the boxes and their captions.
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("panels"));
    auto* frames = new QVBoxLayout(side);
    frames->setContentsMargins(0, 0, 0, 0);
    frames->addWidget(Frame2);
    frames->addWidget(Frame4);
    frames->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(boxes, 1);
    top->addLayout(picture);
    top->addWidget(side);

    cmdNew = NamedButton(this, "&New", "cmdNew");
    cmdEdit = NamedButton(this, "&Edit", "cmdEdit");
    cmdDelete = NamedButton(this, "&Delete", "cmdDelete");
    cmdSave = NamedButton(this, "&Save", "cmdSave");
    cmdRefresh = NamedButton(this, "&Refresh", "cmdRefresh");
    cmdSerch = NamedButton(this, "&Export", "cmdSerch");
    cmdExit = NamedButton(this, "E&xit", "cmdExit");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdEdit, cmdDelete, cmdSave, cmdRefresh, cmdSerch, cmdExit})
        buttons->addWidget(b);

    txtSearch = NamedEdit(this, "txtSearch", this);
    byCode = new QRadioButton(QStringLiteral("By Code/Barcode"), this);
    byCode->setObjectName(QStringLiteral("byCode"));
    byName = new QRadioButton(QStringLiteral("By Name"), this);
    byName->setObjectName(QStringLiteral("byName"));
    byCode->setChecked(true);
    chkbox = NamedCheck(this, "Check list active", "chkbox");
    auto* search = new QHBoxLayout;
    search->addWidget(txtSearch, 1);
    search->addWidget(byCode);
    search->addWidget(byName);
    search->addWidget(chkbox);

    // The view shows this proxy, which adds the ticks to the rows of itemModel. Row numbers of the
    // view therefore have to be mapped to the source before itemModel is asked, as selectedCode
    // does.
    checks_ = new CheckableItemList(this);
    try {
        // If the model cannot be made, itemModel stays null and the proxy has no source. Methods
        // that use itemModel test it first for this reason.
        itemModel = new ItemListModel(gCompanyConn, ItemMasterListSpec(false), this);
        checks_->setSourceModel(itemModel);
    } catch (const AppError& e) {
        TellError(e.text());  // the form opens without its list
    }
    lv1 = new QTreeView(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setRootIsDecorated(false);
    // Lets the view measure one row and use that height for the rest, which matters for a long
    // item list.
    lv1->setUniformRowHeights(true);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setModel(checks_);
    // Set before sorting is enabled, because enabling sorts at once by the indicated column. With
    // -1 the list keeps the order the model delivers until a heading is clicked.
    lv1->header()->setSortIndicator(-1, Qt::AscendingOrder);
    lv1->setSortingEnabled(true);
    lv1->setColumnWidth(10, 1200 / kTwipsPerPixel);
    lv1->installEventFilter(this);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(buttons);
    v->addLayout(search);
    v->addWidget(lv1, 1);

    // Tab follows the order Enter takes.
    QWidget* order[] = {txtName,     txtCode,        Autocode,      txtCategry, txtpacking,
                        txtCompany,  txtStax,        txtPTax,       txtMin,     txtMax,
                        txtSRate,    txtINSRate,     txtPrate,      txtCase,    txtBarCode,
                        txtHSNCode,  txtDescription, txtCommission, txtSComm,   chkweighingscale,
                        chkAddStock, txtOpQty,       cmdSave,       cmdNew,     cmdEdit,
                        cmdDelete,   cmdRefresh,     cmdSerch,      cmdExit};
    // Starts at 1 and links each control to the one before it, so the array alone decides the
    // order.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Fills the lists once, when the form opens. All of it stands in one try, so the first failing
// query ends the filling with a single message and the form still opens.
void frmProduct::load() {
    try {
        const ItemFormLists lists = LoadItemFormLists(gCompanyConn);
        txtpacking->addItems(lists.units);
        // Adding entries selects the first one, so the default unit is written after them.
        txtpacking->setEditText(QStringLiteral("PCS"));
        cmdSave->setEnabled(false);
        LoadItemList();
        fillPickLists();
        txtStax->clear();
        txtStax->addItems(lists.saleTaxes);
        txtPTax->clear();
        txtPTax->addItems(lists.purchaseTaxes);
        txtHSNCode->addItems(lists.hsnCodes);
        txtHSNCode->setEditText(QString());
        txtAgeCategory->addItems(lists.ageCategories);
        txtProductfor->addItems(lists.productFors);
        ApplyItemCaptions();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmProduct::fillPickLists() {
    // The typed texts are kept and written back at the end, because clearing and refilling a combo
    // replaces its text. This runs whenever the cursor enters the category or company, so typing
    // must survive it.
    const QString category = txtCategry->currentText();
    const QString company = txtCompany->currentText();
    // Both queries run before a list is cleared; if one throws, the old lists are still complete.
    const QStringList categories = CategoryNames(gCompanyConn);
    const QStringList companies = ManufacturerNames(gCompanyConn);
    // While the combos are refilled their signals are held back, so the passing changes of text
    // reach no listener.
    const QSignalBlocker b1(txtCategry), b2(txtCompany);
    ListofCat->clear();
    ListofCat->addItems(categories);
    txtCategry->clear();
    txtCategry->addItems(categories);
    txtCategry->setEditText(category);
    ListofCompany->clear();
    ListofCompany->addItems(companies);
    txtCompany->clear();
    txtCompany->addItems(companies);
    txtCompany->setEditText(company);
}

// Rereads both tax lists and restores the texts, since refilling would leave the first code of
// each list in its box.
void frmProduct::fillTaxBoxes() {
    const QString stax = txtStax->currentText();
    const QString ptax = txtPTax->currentText();
    txtPTax->clear();
    txtPTax->addItems(PurchaseTaxCodes(gCompanyConn));
    txtStax->clear();
    txtStax->addItems(SaleTaxCodes(gCompanyConn));
    txtStax->setEditText(stax);
    txtPTax->setEditText(ptax);
}

void frmProduct::ApplyItemCaptions() {
    // Each caption is matched to a label by object name, and a name without a label on this form
    // is passed over. Renaming a label's object therefore cuts it off from its stored caption.
    for (const auto& [label, caption] : LabelCaptions(gMainConn, kProductCaptionPage))
        if (auto* l = findChild<QLabel*>(label)) l->setText(caption);
    const QStringList rates = RateCaptions(gMainConn, gInstDir);
    // There are five rate labels. More captions are ignored, and with fewer the remaining labels
    // keep their text.
    for (int i = 0; i < rates.size() && i < 5; ++i) txtCRate[i]->setText(rates[i]);
}

void frmProduct::LoadItemList() {
    if (!itemModel) return;
    try {
        const bool named = byName->isChecked();
        // The first filter field of the current spec tells how the list is searched now, so no
        // separate flag has to be kept in step.
        const bool listedByName =
            itemModel->spec().filterFields.first().field == QLatin1String("IName");
        // The spec is replaced only when the choice between name and code has changed; plain
        // typing in the search box only sets a new filter.
        if (listedByName != named) itemModel->setSpec(ItemMasterListSpec(named));
        itemModel->setFilter(txtSearch->text());
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

QStringList frmProduct::tickedCodes() const { return checks_->ticked(); }

// Without a current row the first one is taken, so Edit and Delete act on row 0 when nothing has
// been selected. Returns an empty code when there is no model.
QString frmProduct::selectedCode() const {
    if (!itemModel) return {};
    const QModelIndex current = lv1->currentIndex();
    const int row = current.isValid() ? checks_->mapToSource(current).row() : 0;
    return itemModel->codeAt(row);
}

// Empties the boxes for the next item without asking. It neither changes the enabled state nor
// resets the watch, so callers follow it with setEntering where that is needed.
void frmProduct::ClearItemForm() {
    for (QLineEdit* b : {txtName, txtCode, txtBarCode, txtDescription}) b->clear();
    for (NumberBox* b :
         {txtMin, txtMax, txtCommission, txtSComm, txtSRate, txtPrate, txtINSRate, txtOpQty})
        b->clear();
    for (QLineEdit* b : txtRate) b->clear();
    // The combo boxes keep their lists; only what was typed goes. The HSN
    // code, the extra boxes and the picture stay for the next, like item.
    for (QComboBox* b : {txtCategry, txtCompany}) b->setEditText(QString());
    ListofCat->hide();
    ListofCompany->hide();
    // A new item starts with a case of 1, the same default layoutControls sets.
    txtCase->setText(QStringLiteral("1"));
    chkweighingscale->setChecked(false);
    Frame2->hide();
    // The proposal and the two remembered warnings belong to the item just left. Kept, they could
    // silence a warning about the same text in the next item.
    proposedCode_.clear();
    codeWarned_.clear();
    barcodeWarned_.clear();
}

// The one list of boxes that takes part in an entry: setEntering enables and disables them, and
// the constructor watches them for typing. A new box also needs its place in LoadItemRecord,
// entryFromBoxes and boxOf.
QList<QWidget*> frmProduct::entryControls() const {
    QList<QWidget*> out = {
        txtName,          txtCode,     txtCategry,     txtpacking,     txtCompany,    txtStax,
        txtPTax,          txtMin,      txtMax,         txtSRate,       txtINSRate,    txtPrate,
        txtCase,          txtBarCode,  txtHSNCode,     txtDescription, txtCommission, txtSComm,
        chkweighingscale, chkAddStock, txtOpQty,       txtImagePAth,   cmdImage,      txtLotno,
        Command1,         Command2,    txtAgeCategory, txtProductfor};
    for (QWidget* w : txtExtra) out << w;
    for (QWidget* w : txtRate) out << w;
    return out;
}

// Save and the boxes are open exactly when New, Edit and Delete are closed, so an entry under way
// cannot be replaced by starting another.
void frmProduct::setEntering(bool entering) {
    cmdNew->setEnabled(!entering);
    cmdEdit->setEnabled(!entering);
    cmdDelete->setEnabled(!entering);
    cmdSave->setEnabled(entering);
    // Outside New and Edit nothing typed could be saved: the boxes take none.
    for (QWidget* w : entryControls()) w->setEnabled(entering);
    // Takes the present contents as the unchanged state. Boxes therefore have to be filled before
    // this call, or loaded values would count as typing.
    watch_->reset();
}

void frmProduct::cmdNew_Click() {
    mode_ = QStringLiteral("NEW");
    editedCode_.clear();
    ClearItemForm();
    // Default taxes go in before setEntering, so an untouched new form can be left without a
    // question.
    txtStax->setEditText(QStringLiteral("S0%"));
    txtPTax->setEditText(QStringLiteral("P0%"));
    setEntering(true);
    txtName->setFocus();
}

// Shows a stored item in the boxes. A field that is null in the database leaves its box as it was,
// while name and code are written in any case. Used by Edit, by Delete to show what is about to
// go, and by Save after a change made elsewhere.
void frmProduct::LoadItemRecord(const LoadedProduct& item) {
    const ProductEntry& e = item.entry;
    auto show = [&item](ProductField f) { return !item.nullFields.count(f); };
    txtName->setText(e.name);
    txtCode->setText(e.code);
    // Pairs a field with its box and its value so that one loop can do the null test for all of
    // them. The value is a reference into the item, good only while the item lives.
    struct Text {
        ProductField field;
        QLineEdit* box;
        const QString& value;
    };
    for (const Text& t : {Text{ProductField::Barcode, txtBarCode, e.barcode},
                          Text{ProductField::Description, txtDescription, e.description}})
        if (show(t.field)) t.box->setText(t.value);
    struct Number {
        ProductField field;
        NumberBox* box;
        double value;
    };
    // The whole numbers are widened to double so that they fit the same table as the amounts.
    for (const Number& n : {Number{ProductField::MinLevel, txtMin, double(e.minLevel)},
                            Number{ProductField::MaxLevel, txtMax, double(e.maxLevel)},
                            Number{ProductField::Case, txtCase, double(e.caseSize)},
                            Number{ProductField::Commission, txtCommission, e.commission},
                            Number{ProductField::SComm, txtSComm, e.sComm},
                            Number{ProductField::Mrp, txtINSRate, e.mrp}})
        if (show(n.field)) n.box->setNumber(n.value);
    // Sale and purchase rates show as money.
    if (show(ProductField::SaleRate))
        txtSRate->setText(FormatNumber(e.saleRate, QStringLiteral("#0.00")));
    if (show(ProductField::PurRate))
        txtPrate->setText(FormatNumber(e.purRate, QStringLiteral("#0.00")));
    struct Combo {
        ProductField field;
        QComboBox* box;
        const QString& value;
    };
    for (const Combo& c :
         {Combo{ProductField::Packing, txtpacking, e.packing},
          Combo{ProductField::Category, txtCategry, e.category},
          Combo{ProductField::STax, txtStax, e.stax}, Combo{ProductField::PTax, txtPTax, e.ptax},
          Combo{ProductField::Company, txtCompany, e.company},
          Combo{ProductField::Hsn, txtHSNCode, e.hsn},
          Combo{ProductField::AgeCategory, txtAgeCategory, e.ageCategory},
          Combo{ProductField::ProductFor, txtProductfor, e.productFor}})
        if (show(c.field)) {
            // The stored text is shown without the combo's signals, as it is not something the
            // user typed.
            const QSignalBlocker block(c.box);
            c.box->setEditText(c.value);
        }
    if (show(ProductField::WeighingScale)) chkweighingscale->setChecked(e.weighingScale);
    // The field is found by its distance from Extra1, and the rates below work the same way from
    // Rate1: i = 4 is Rate5 and txtRate[4].
    for (int i = 0; i < 6; ++i)
        if (show(ProductField(int(ProductField::Extra1) + i))) txtExtra[i]->setText(e.extras[i]);
    for (int i = 0; i < 5; ++i)
        if (show(ProductField(int(ProductField::Rate1) + i))) txtRate[i]->setNumber(e.rates[i]);
    ListofCat->hide();
    ListofCompany->hide();
    // The file is looked up first, so a path whose file is missing is not shown.
    if (show(ProductField::ImagePath) && !e.imagePath.isEmpty() && QFileInfo::exists(e.imagePath)) {
        txtImagePAth->setText(e.imagePath);
        showPicture(e.imagePath);
    }
}

// Loads the selected item and opens the boxes. editedCode_ keeps the code as loaded, because the
// user may type another one and the save still has to find the stored item.
void frmProduct::cmdEdit_Click() {
    mode_ = QStringLiteral("EDIT");
    proposedCode_.clear();
    editedCode_.clear();
    if (itemModel && itemModel->rowCount() > 0) {
        try {
            // The stamp before the item's rows: a save committed between them
            // is refused at this screen's save, never written over.
            const QString code = selectedCode();
            const int stamp = ReadDocumentStamp(gCompanyConn, guarded::item(), QString(), code);
            if (const auto item = LoadProduct(gCompanyConn, code)) {
                LoadItemRecord(*item);
                // The panel works from the name, code and barcode boxes, so they must hold the
                // item before it loads.
                Frame2->load();
                editedCode_ = item->entry.code;
                // Kept together with the code: cmdSave_Click passes both, and the stamp shows
                // whether the item has changed since it was read.
                loadedStamp_ = stamp;
            }
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    setEntering(true);
    txtName->setFocus();
    txtName->selectAll();
}

// Collects the boxes as they stand, hidden ones included, and changes nothing on the form.
// cmdSave_Click calls it only after CheckEntryBoxes has agreed.
ProductEntry frmProduct::entryFromBoxes() const {
    ProductEntry e;
    e.name = txtName->text();
    e.code = txtCode->text();
    e.category = txtCategry->currentText();
    e.packing = txtpacking->currentText();
    e.company = txtCompany->currentText();
    e.stax = txtStax->currentText();
    e.ptax = txtPTax->currentText();
    // The boxes were checked: each holds a number its column takes.
    e.minLevel = int(txtMin->number());
    e.maxLevel = int(txtMax->number());
    e.saleRate = txtSRate->number();
    e.mrp = txtINSRate->number();
    e.purRate = txtPrate->number();
    e.caseSize = int(txtCase->number());
    e.barcode = txtBarCode->text();
    e.hsn = txtHSNCode->currentText();
    e.description = txtDescription->text();
    e.commission = txtCommission->number();
    e.sComm = txtSComm->number();
    e.weighingScale = chkweighingscale->isChecked();
    e.imagePath = txtImagePAth->text();
    for (int i = 0; i < 6; ++i) e.extras[i] = txtExtra[i]->text();
    e.ageCategory = txtAgeCategory->currentText();
    e.productFor = txtProductfor->currentText();
    for (int i = 0; i < 5; ++i) e.rates[i] = txtRate[i]->number();
    e.addStock = chkAddStock->isChecked();
    e.opQty = txtOpQty->number();
    return e;
}

// Finds the box for a field that SaveProduct refused. Single fields are in the switch; the
// numbered extras and rates are worked out below it.
QWidget* frmProduct::boxOf(ProductField field) const {
    switch (field) {
        case ProductField::Name:
            return txtName;
        case ProductField::Code:
            return txtCode;
        case ProductField::Category:
            return txtCategry;
        case ProductField::Packing:
            return txtpacking;
        case ProductField::Company:
            return txtCompany;
        case ProductField::STax:
            return txtStax;
        case ProductField::PTax:
            return txtPTax;
        case ProductField::MinLevel:
            return txtMin;
        case ProductField::MaxLevel:
            return txtMax;
        case ProductField::SaleRate:
            return txtSRate;
        case ProductField::Mrp:
            return txtINSRate;
        case ProductField::PurRate:
            return txtPrate;
        case ProductField::Case:
            return txtCase;
        case ProductField::Barcode:
            return txtBarCode;
        case ProductField::Hsn:
            return txtHSNCode;
        case ProductField::Description:
            return txtDescription;
        case ProductField::Commission:
            return txtCommission;
        case ProductField::SComm:
            return txtSComm;
        case ProductField::WeighingScale:
            return chkweighingscale;
        case ProductField::ImagePath:
            return txtImagePAth;
        case ProductField::AgeCategory:
            return txtAgeCategory;
        case ProductField::ProductFor:
            return txtProductfor;
        case ProductField::OpQty:
            return txtOpQty;
        default:
            break;
    }
    // The range test guards the index: Extra4 less Extra1 is 3, the fourth box. The rates follow
    // the same rule.
    if (field >= ProductField::Extra1 && field <= ProductField::Extra6)
        return txtExtra[int(field) - int(ProductField::Extra1)];
    if (field >= ProductField::Rate1 && field <= ProductField::Rate5)
        return txtRate[int(field) - int(ProductField::Rate1)];
    // A field without a box of its own gives null, and focusField then leaves the cursor where it
    // is.
    return nullptr;
}

void frmProduct::focusField(ProductField field) {
    // The barcode refusal leaves the focus where it was, as the save always did.
    if (field == ProductField::Barcode) return;
    QWidget* box = boxOf(field);
    if (!box) return;
    // A box in the closed details panel cannot show a cursor, so the panel is opened first.
    // Ticking Check1 by code does not send clicked, which is why Frame4 is shown explicitly.
    if (Frame4->isAncestorOf(box) && Frame4->isHidden()) {
        Check1->setChecked(true);
        Frame4->show();
    }
    box->setFocus();
}

// Saves the entry in the current mode. A refusal or an error leaves the boxes filled and open;
// only success empties the form and returns it to idle.
void frmProduct::cmdSave_Click() {
    if (!CheckEntryBoxes(this)) return;
    ProductEntry e = entryFromBoxes();
    ProductSaveOptions o;
    o.newMode = mode_ == QLatin1String("NEW");
    // True only while the code box still holds the proposal from txtName_LostFocus. If "X1" was
    // proposed and the user typed "X2", the code counts as the user's own.
    o.codeProposed = o.newMode && Autocode->isChecked() && !proposedCode_.isEmpty() &&
                     txtCode->text() == proposedCode_;
    // A new item has no earlier state to compare with, so code and stamp are passed only when
    // editing.
    if (mode_ == QLatin1String("EDIT")) {
        o.editedCode = editedCode_;
        o.loadedStamp = loadedStamp_;
    }
    o.today = Today();
    try {
        if (const auto refusal = SaveProduct(gCompanyConn, e, o)) {
            prompts().tell(kAppTitle, refusal->message);
            focusField(ProductField(refusal->field));
            return;
        }
    } catch (const DocumentChangedElsewhere& ex) {
        // Nothing was written: the stored item is shown, or the form empties
        // when it is gone.
        prompts().tell(kAppTitle, ex.text(), Icon::Information);
        try {
            // Read before the item, as in cmdEdit_Click, so that a change landing between the two
            // reads is caught at the next save.
            const int stamp =
                ReadDocumentStamp(gCompanyConn, guarded::item(), QString(), editedCode_);
            if (const auto item = LoadProduct(gCompanyConn, editedCode_)) {
                LoadItemRecord(*item);
                Frame2->load();
                // The new stamp is taken only once the new contents are on screen. The user can
                // then save again, against the state that is now shown.
                loadedStamp_ = stamp;
            } else {
                prompts().tell(kAppTitle, DeletedElsewhereText(guarded::item(), editedCode_),
                               Icon::Information);
                // The item is gone, so the form empties and goes back to idle, where Save is
                // disabled.
                cmdRefresh_Click();
            }
        } catch (const AppError& again) {
            TellError(again.text());
        }
        return;
    } catch (const AppError& ex) {
        TellError(ex.text());
        return;
    }
    // The entry e is a copy, so the status line can still name the item after the boxes are
    // emptied.
    ClearItemForm();
    cmdRefresh_Click();
    cmdNew->setFocus();
    mode_ = QStringLiteral("NEW");
    LoadItemList();
    // The emptied form shows nothing of the item: the status line tells it went in.
    SayInStatusLine(this, QStringLiteral("Item %1 %2 saved.").arg(e.code, e.name));
}

// Empties the form without a question, rereads categories, companies and taxes and ends any entry.
// The save and the deleted-elsewhere case use it for their cleaning up.
void frmProduct::cmdRefresh_Click() {
    ClearItemForm();
    try {
        fillPickLists();
        fillTaxBoxes();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Outside the try, so the form becomes idle even when a list could not be read.
    setEntering(false);
    LoadItemList();
}

void frmProduct::refreshLists() {
    try {
        // All lists come from one read made before the first refill; if it fails, none of the
        // boxes has been touched.
        const ItemFormLists lists = LoadItemFormLists(gCompanyConn);
        RefillRows(txtpacking, lists.units);
        RefillRows(txtStax, lists.saleTaxes);
        RefillRows(txtPTax, lists.purchaseTaxes);
        RefillRows(txtHSNCode, lists.hsnCodes);
        RefillRows(txtCategry, lists.categories);
        RefillRows(ListofCat, lists.categories);
        RefillRows(txtCompany, lists.companies);
        RefillRows(ListofCompany, lists.companies);
    } catch (const AppError&) {
        // Runs on every return of the focus: a message here would bring the
        // focus back and run it again. The lists stay; Refresh tells the error.
    }
}

// Deletes in one of two ways. With the check list off, the selected item is loaded into the boxes
// and the code found there is deleted. With it on, nothing is loaded, and an empty code box leads
// to the ticked items.
void frmProduct::cmdDelete_Click() {
    if (!itemModel || itemModel->rowCount() == 0) return;
    try {
        if (!chkbox->isChecked()) {
            const QString code = selectedCode();
            // Tested before the item is loaded, so an item in use is refused without appearing in
            // the boxes.
            if (ProductHasLines(gCompanyConn, code)) {
                prompts().tell(kAppTitle, kProductInUse);
                return;
            }
            if (const auto item = LoadProduct(gCompanyConn, code)) LoadItemRecord(*item);
        }
        bool deleted = false;
        // The code is read back from the box, so the question names the item the user sees.
        const QString code = txtCode->text().trimmed();
        if (!code.isEmpty()) {
            // Repeated for the check list case, where a code already in the box has not been
            // tested above.
            if (ProductHasLines(gCompanyConn, code)) {
                prompts().tell(kAppTitle, kProductInUse);
                return;
            }
            const QString question = QStringLiteral("Product Code: ") + code + QLatin1Char('\n') +
                                     QStringLiteral("Producr Name: ") + txtName->text() +
                                     QLatin1Char('\n') +
                                     QStringLiteral("Are you sure you want to Delete this Code ?");
            if (prompts().ask(kAppTitle, question) == Answer::Yes) {
                if (const auto refusal = DeleteProduct(gCompanyConn, code)) {
                    prompts().tell(kAppTitle, *refusal);
                    return;
                }
                // Set only after DeleteProduct has not refused; the closing message depends on it.
                deleted = true;
            } else {
                prompts().tell(kAppTitle, QStringLiteral("No Product to delete."));
            }
        } else if (prompts().ask(kAppTitle,
                                 QStringLiteral("Are you sure you want to delete selected product "
                                                "?, (Note: only non transactional product will be "
                                                "deleting !!)")) == Answer::Yes) {
            DeleteProductsWithoutLines(gCompanyConn, tickedCodes());
            // The ticks are remembered by code and would otherwise still be there for the next
            // deletion.
            checks_->clearTicks();
            deleted = true;
        }
        ClearItemForm();
        LoadItemList();
        if (deleted) prompts().tell(kAppTitle, QStringLiteral("Product deleted."));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmProduct::cmdSerch_Click() {
    try {
        // The export reads the view, so rows not yet fetched into the model would be missing from
        // the sheet.
        if (itemModel) itemModel->fetchAll();
        ExportListViewToExcel(lv1);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Goes through closeEvent like the window's own close button, so unsaved typing is asked about
// there too.
void frmProduct::cmdExit_Click() { close(); }

void frmProduct::closeEvent(QCloseEvent* event) {
    if (!watch_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}

void frmProduct::chkAddStock_Click() {
    const bool on = chkAddStock->isChecked();
    Label19->setVisible(on);
    txtOpQty->setVisible(on);
    // Switching off only hides the quantity. The stock notice is for switching on.
    if (!on) return;
    try {
        // An empty MRP box has no value and is passed as 0, together with its text.
        if (const auto notice = ExistingStockNotice(
                gCompanyConn, txtCode->text(), txtINSRate->value().value_or(0), txtINSRate->text()))
            prompts().tell(kAppTitle, *notice);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmProduct::Check1_Click() { Frame4->setVisible(Check1->isChecked()); }

void frmProduct::chkbox_Click() { checks_->setCheckable(chkbox->isChecked()); }

void frmProduct::showPicture(const QString& path) {
    // A file that cannot be read as a picture gives a null pixmap. Nothing is then shown, and
    // eventFilter does not open the viewer for it.
    const QPixmap picture(path);
    Image1->setPixmap(picture);
}

void frmProduct::cmdImage_Click() {
    const QString path = choosePicture ? choosePicture(this) : QString();
    // Compared before the box is overwritten, because afterwards both texts would be equal and the
    // change would go unnoticed.
    if (path != txtImagePAth->text()) watch_->touch();
    txtImagePAth->setText(path);
    if (path.isEmpty())
        Image1->clear();
    else
        showPicture(path);
}

void frmProduct::openPictureViewer() {
    const QPixmap picture = Image1->pixmap();
    // The viewer is opened by name and its setPicture is called by name, so this form does not
    // depend on its class. That method must therefore stay a slot or be invokable with a QPixmap.
    if (QWidget* viewer = FormManager::instance().open(QStringLiteral("frmImgViewer")))
        QMetaObject::invokeMethod(viewer, "setPicture", Q_ARG(QPixmap, picture));
}

// With nothing typed Escape closes the form. Otherwise the user is asked, and on agreement the
// form is emptied and goes back to idle but stays open; a second Escape then closes it.
void frmProduct::escapePressed() {
    if (!watch_->dirty()) {
        close();
        return;
    }
    if (!watch_->mayDiscard()) return;
    ClearItemForm();
    setEntering(false);
    cmdNew->setFocus();
}

void frmProduct::txtName_LostFocus() {
    // The name takes its standard form in both modes. A code is proposed only for a new, named
    // item with Autocode ticked, so editing never changes a code this way.
    txtName->setText(ItemNameForm(txtName->text()));
    if (mode_ != QLatin1String("NEW") || !Autocode->isChecked() ||
        txtName->text().trimmed().isEmpty())
        return;
    try {
        // Remembered so that cmdSave_Click can tell a proposed code from one the user typed.
        proposedCode_ = ProposeMasterCode(gCompanyConn, MasterCode::Product, txtName->text());
        ShowProposal(txtCode, proposedCode_);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmProduct::txtCode_LostFocus() {
    const QString code = txtCode->text().trimmed();
    // Told once per change of the box, so the user can always move on.
    if (code.isEmpty() || code == codeWarned_) return;
    try {
        QString warning;
        // The length is checked in both modes, the existing holder only for a new item: while
        // editing, the item itself would be found under its own code.
        if (const auto tooLong = ProductTextTooLong(ProductField::Code, code))
            warning = *tooLong;
        else if (mode_ == QLatin1String("NEW"))
            if (const auto holder = ProductCodeHolder(gCompanyConn, code))
                warning = QStringLiteral("Code Already Exist !!\n") + ProductHolderLine(*holder);
        if (warning.isEmpty()) return;
        // Stored before the message appears, because the message box moves the focus and may bring
        // the form back here for the same text.
        codeWarned_ = code;
        prompts().tell(kAppTitle, warning);
        // The focus change is still under way at this point. A zero timer puts the cursor back
        // after it has finished, so it is not overridden.
        QTimer::singleShot(0, txtCode, qOverload<>(&QWidget::setFocus));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmProduct::txtBarCode_LostFocus() {
    const QString barcode = txtBarCode->text().trimmed();
    // After ClearItemForm the remembered text is empty, so an empty barcode box returns here at
    // once. Only the length is checked at this point.
    if (barcode == barcodeWarned_) return;
    if (const auto tooLong = ProductTextTooLong(ProductField::Barcode, barcode)) {
        barcodeWarned_ = barcode;
        prompts().tell(kAppTitle, *tooLong);
        QTimer::singleShot(0, txtBarCode, qOverload<>(&QWidget::setFocus));
    }
}

void frmProduct::txtCategry_LostFocus() {
    if (txtCategry->currentText().isEmpty()) return;
    try {
        // When the category is known, its stored form replaces what was typed. An unknown one
        // stays as typed.
        if (const auto stored = StoredCategoryName(gCompanyConn, txtCategry->currentText())) {
            const QSignalBlocker block(txtCategry);
            txtCategry->setEditText(*stored);
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Enter in a box: on to the next one, unless the box is needed and empty.
bool frmProduct::enterMoves(QObject* box) {
    // One row per box: where Enter goes next and whether the box has to be filled first. The
    // result is true when the key has been used, even if the cursor stays, and false for a box not
    // in the table.
    struct Step {
        QObject* box;
        QWidget* next;
        bool needed;
    };
    // Category and company are absent because their pick boxes handle Enter before this table is
    // asked. From the code Enter goes straight to the category, past the Autocode tick.
    const Step steps[] = {{txtName, txtCode, true},
                          {txtCode, txtCategry, true},
                          {txtpacking, txtCompany, true},
                          {txtStax, txtPTax, true},
                          {txtPTax, txtMin, true},
                          {txtMin, txtMax, false},
                          {txtMax, txtSRate, false},
                          {txtSRate, txtINSRate, false},
                          {txtINSRate, txtPrate, false},
                          {txtPrate, txtCase, false},
                          {txtCase, txtBarCode, false},
                          {txtBarCode, txtHSNCode, false},
                          {txtHSNCode, txtDescription, false},
                          {txtDescription, txtCommission, false},
                          {txtCommission, txtSComm, false},
                          {txtSComm, chkweighingscale, false},
                          {txtOpQty, cmdSave, true}};
    for (const Step& s : steps) {
        if (box != s.box) continue;
        if (s.needed) {
            QString text;
            // Line edits, number boxes among them, and combos keep their text in different places;
            // one of these two casts fits the box.
            if (auto* e = qobject_cast<QLineEdit*>(box)) text = e->text();
            if (auto* c = qobject_cast<QComboBox*>(box)) text = c->currentText();
            if (text.trimmed().isEmpty()) return true;  // stays
            // The opening quantity must be above zero: "0" is not empty and passes the test before
            // this one, but still keeps the cursor here.
            if (box == txtOpQty && txtOpQty->value().value_or(0) <= 0) return true;
        }
        s.next->setFocus();
        return true;
    }
    return false;
}

// Sees the events of the boxes, lists, caption and picture before they do. True ends the event
// here; anything else continues to the widget as usual.
bool frmProduct::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The HSN code kept from the last item is selected as the cursor comes
    // in, so a new code typed replaces it rather than joining it.
    if (type == QEvent::FocusIn && watched == txtHSNCode && txtHSNCode->lineEdit())
        QTimer::singleShot(0, txtHSNCode, [box = txtHSNCode] {
            // Runs after the combo has handled the focus itself, which could undo an earlier
            // selection. The cursor may have left by then, hence the second focus test.
            if (box->hasFocus() && box->lineEdit()) box->lineEdit()->selectAll();
        });
    // Leaving the code or the barcode can bring a message and pull the cursor back, so
    // MovesOnInside is asked first for these two. Name and category only tidy their text or
    // propose a code.
    if (type == QEvent::FocusOut) {
        if (watched == txtName)
            txtName_LostFocus();
        else if (watched == txtCode && MovesOnInside(event))
            txtCode_LostFocus();
        else if (watched == txtBarCode && MovesOnInside(event))
            txtBarCode_LostFocus();
        else if (watched == txtCategry)
            txtCategry_LostFocus();
    } else if (type == QEvent::FocusIn) {
        // Selected on arrival so that a typed number replaces the old one. The timer lets the box
        // finish its own focus handling first.
        if (watched == txtSRate || watched == txtINSRate || watched == txtPrate ||
            watched == txtOpQty)
            QTimer::singleShot(0, static_cast<QLineEdit*>(watched), &QLineEdit::selectAll);
        else if (watched == txtCategry || watched == txtCompany) {
            try {
                // Reread at each entry, so a category or company stored meanwhile is on offer; the
                // typed text is preserved by fillPickLists.
                fillPickLists();
            } catch (const AppError& e) {
                TellError(e.text());
            }
        }
    } else if (type == QEvent::MouseButtonRelease) {
        if (watched == Label9)
            Frame2->toggle();
        else if (watched == Image1 && !Image1->pixmap().isNull())
            openPictureViewer();
    } else if (type == QEvent::MouseButtonDblClick) {
        if (watched == txtCategry || watched == txtCompany) {
            try {
                fillPickLists();
            } catch (const AppError& e) {
                TellError(e.text());
                // The list is not opened when it could not be refreshed, and the double click ends
                // here.
                return true;
            }
            (watched == txtCategry ? categoryPick_ : companyPick_)->showList();
            return true;
        }
    } else if (type == QEvent::KeyPress) {
        // The order of the tests below matters: the pick boxes and their lists get a key before
        // the general Escape and Enter handling, so they can give it their own meaning.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == kBarcodePanelKey) {
            Frame2->toggleWithCursor();
            return true;
        }
        // The apostrophe never enters these boxes.
        if (key->text() == QLatin1String("'") &&
            (watched == txtName || watched == txtCode || watched == txtCategry ||
             watched == txtpacking || watched == txtCompany))
            return true;
        // Only a key the pick box has used ends here. Others go on to the tests below, so Escape
        // can still reach escapePressed.
        if (watched == txtCategry && categoryPick_->boxKey(key)) return true;
        if (watched == txtCompany && companyPick_->boxKey(key)) return true;
        // The list's answer is final whether it used the key or not, so Escape in an open list
        // never empties or closes the form.
        if (watched == ListofCat) return categoryPick_->listKey(key);
        if (watched == ListofCompany) return companyPick_->listKey(key);
        if (watched == txtSearch && IsEnterKey(key)) {
            // The list is filtered while typing, so Enter has nothing to start and just moves into
            // the results.
            lv1->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            escapePressed();
            return true;
        }
        // Last, so Enter follows the table only where no pick box or list has claimed it.
        if (IsEnterKey(key) && enterMoves(watched)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Receives the keys that eventFilter did not take, such as those from a control without the
// filter, and repeats Escape and the barcode panel key so that they work from there too.
void frmProduct::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        escapePressed();
        return;
    }
    if (event->key() == kBarcodePanelKey) {
        Frame2->toggleWithCursor();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
