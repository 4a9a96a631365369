/*
 * Runs the purchase bill screen: it builds the boxes, passes what is typed to the purchase
 * functions and shows what they return. The screen is idle, entering a new bill, or holding a copy
 * of a saved one; loaded_, loadedNo_, series_ and stamp_ say which, and ReadPurchase sets them.
 * Lines go to the company database as they are added, under series, number and computer_, and each
 * write is followed by ListPurchaseLines, which also refreshes the totals. cmdnew_Click both
 * starts a bill and saves it, and mayLeaveBill has to agree before a bill is given up, since idle
 * and the clearing methods ask nothing.
 */
#include "purchase/frmPurchase.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/dates.h"
#include "common/document_guard.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/products.h"
#include "posting/working_drafts.h"
#include "printing/frmViewer.h"
#include "printing/report_render_ui.h"
#include "purchase/frmChangePurchaseSerises.h"
#include "purchase/frmpurreturn.h"
#include "purchase/purchase_labels_ui.h"
#include "purchase/size_grid_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "ui/tree_list_ui.h"

namespace {

const QString kCaption = QStringLiteral("Purchase Entry.  .  .  .");

}  // namespace

// The controls come first, because the styling, the wiring and the fills below all use them. Lists
// and settings are read before the screen is shown, and the frames stay disabled until New, Edit
// or an opened document enables them.
frmPurchase::frmPurchase(QWidget* parent) : DocumentFrame("frmPurchase", kCaption, parent) {
    layoutControls();
    SetFormStyle(this);
    wireFlow();
    wireKeys();
    FitHeadings(ListofItem);
    FitHeadings(lVBatch);

    txtTax->addItems(PurchaseTaxCodes(gCompanyConn));
    // Filling an empty combo box selects its first entry, so the index is set back to -1;
    // otherwise a tax code nobody chose would stand in the line. The brand list below needs the
    // same.
    txtTax->setCurrentIndex(-1);
    txtBrand->addItems(ManufacturerNames(gCompanyConn));
    txtBrand->setCurrentIndex(-1);
    FillSupplierListBox();
    LoadPurchaseSettings();
    // Read again each time the screen is back in front: a supplier made with
    // F10 is found at once.
    RefreshListsOnReturn(this, [this] {
        FillSupplierListBox();
        LoadPurchaseSettings();
    });
    aVdate->setDate(Today());
    aVPdate->setDate(Today());
    setFramesEnabled(false);
    OptionCash->setChecked(true);
    txtS->setText(PurchaseSeries(gMainConn, computer_));
    Frame7->setTaxCodes(PurchaseTaxCodes(gCompanyConn));
    Frame7->fillCategoryLists();
    Frame7->addRequested = [this] { addSizeSet(); };
    // The barcode panel hands its result back here: the new barcode and both rates replace what
    // the line boxes held, and the cursor goes to the quantity, the next thing to type.
    F9->updated = [this](const QString& barcode, double mrp, double srate) {
        txtBarcode->setText(barcode);
        txtMRP->setText(PlainNumber(mrp));
        txtSRate->setText(PlainNumber(srate));
        txtQty->setFocus();
    };
    try {
        // A failed read leaves this list empty and the screen still opens; only the picking of a
        // return item by name goes without its list.
        ListofItem1->addItems(ReturnItemNames(gCompanyConn));
    } catch (const AppError&) {
    }
    watchTyping(QStringLiteral("Cancel operation?"));
    // Choosing a bill, showing a frame and printing labels hold no entry.
    for (QWidget* w : {static_cast<QWidget*>(txtS), static_cast<QWidget*>(txtSRNo),
                       static_cast<QWidget*>(Check1), static_cast<QWidget*>(Check3)})
        typed_->ignore(w);
    for (QWidget* w : fm5->findChildren<QWidget*>()) typed_->ignore(w);
}

// Makes the widgets from top to bottom, then stacks them in one column. Makers run before users:
// PT1 exists before boxes are put in it, LV1 before the label frame that takes it, and
// layoutReturnFrame before its frame is placed. The pick lists start hidden and so take no room in
// the column until they are shown.
void frmPurchase::layoutControls() {
    makeHeaderBoxes(this, this, QStringLiteral("Purchase Invoice "), 30,
                    QStringLiteral("Bill Date"));
    ListofSupp = new QListWidget(this);
    ListofSupp->setObjectName(QStringLiteral("ListofSupp"));
    ListofSupp->hide();
    // The list comes next to its box in Tab order.
    setTabOrder(txtAcName, ListofSupp);
    setTabOrder(ListofSupp, txtAcNo);
    txtCustomerType = NamedLabel(PT1, QString(), "txtCustomerType");
    Frame4 = new QGroupBox(PT1);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    makePaymentOptions(Frame4, this, QStringLiteral("Cash"), QStringLiteral("Credit"), 2);
    txtDiscRate = new NumberBox(PT1, "txtDiscRate", NumberKind(), this);
    txtFright = new NumberBox(PT1, "txtFright", NumberKind(), this);
    txtPackingcharge = new NumberBox(PT1, "txtPackingcharge", NumberKind(), this);
    HeaderGrid h = headerGrid(PT1);
    h.put(0, QStringLiteral("Series"), txtS);
    h.put(0, QStringLiteral("Bill No"), txtSRNo);
    h.put(0, QStringLiteral("Date"), aVdate);
    h.put(0, QStringLiteral("Supplier"), txtAcName, 3);
    h.put(0, QStringLiteral("Code"), txtAcNo);
    h.put(0, QString(), txtCustomerType);
    // Starts the second row at the left again; without it the boxes of row 1 would go on from the
    // column where row 0 ended.
    h.column = 0;
    h.put(1, QStringLiteral("Supp. Bill No"), txtBillno);
    h.put(1, QStringLiteral("Bill Date"), aVPdate);
    h.put(1, QString(), Frame4, 2);
    h.put(1, QStringLiteral("Disc %"), txtDiscRate);
    h.put(1, QStringLiteral("Freight"), txtFright);
    h.put(1, QStringLiteral("Packing"), txtPackingcharge);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    makeLineBoxes(Frame1, this);
    Label25 = NamedLabel(Frame1, QStringLiteral("Style"), "Label25");
    Label25->setToolTip(QStringLiteral("Click for the item's batches"));
    Label25->installEventFilter(this);
    Check1 = NamedCheck(Frame1, QStringLiteral("Set Multiple Size"), "Check1");
    Check3 = NamedCheck(Frame1, QStringLiteral("Purchase Return / Replacement"), "Check3");
    Command2 = NamedButton(Frame1, QStringLiteral("&Update New Barcode"), "Command2");
    Command2->installEventFilter(this);
    auto* l = new QGridLayout(Frame1);
    const QList<std::pair<QString, QWidget*>> heads{
        {QStringLiteral("Barcode"), txtBarcode}, {QStringLiteral("Item Code"), txtICode},
        {QStringLiteral("Qty"), txtQty},         {QStringLiteral("Free"), txtFree},
        {QStringLiteral("Rate"), txtRate},       {QStringLiteral("Sale Rate"), txtSRate},
        {QStringLiteral("Disc %"), txtDisc},     {QStringLiteral("Total"), txtTotal}};
    captionsAbove(l, heads);
    // The name gets a row of its own: the longest the item master takes shows whole.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Item Name"), Frame1));
    nameRow->addWidget(txtIName, 1);
    // The name row and the button row span heads.size() columns, eight here, so they follow by
    // themselves when a headed box is added or taken away.
    l->addLayout(nameRow, 2, 0, 1, heads.size());
    auto* lineButtons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Label25), static_cast<QWidget*>(txtMargin),
                       static_cast<QWidget*>(Margin), static_cast<QWidget*>(Check1),
                       static_cast<QWidget*>(Check3)})
        lineButtons->addWidget(w);
    lineButtons->addStretch(1);
    for (QPushButton* b : {Command2, cmdAdd, cmdModify, cmdRemove}) lineButtons->addWidget(b);
    l->addLayout(lineButtons, 3, 0, 1, heads.size());

    makeDetailBoxes(this, this);
    layDetailBoxes({QStringLiteral("Style"), QStringLiteral("Batch No"), QStringLiteral("MRP"),
                    QStringLiteral("Net Rate"), QStringLiteral("Mfg"), QStringLiteral("Exp"),
                    QStringLiteral("Disc Rs"), QStringLiteral("Tax"), QStringLiteral("Fit"),
                    QStringLiteral("Brand")},
                   nullptr, false);

    ListofItem = new QTreeWidget(this);
    ListofItem->setObjectName(QStringLiteral("ListofItem"));
    ListofItem->setRootIsDecorated(false);
    ListofItem->setHeaderLabels({QStringLiteral("ICode"), QStringLiteral("IName"),
                                 QStringLiteral("Category"), QStringLiteral("Company"),
                                 QStringLiteral("Tax"), QStringLiteral("Sale Rate"),
                                 QStringLiteral("Packing")});
    ListofItem->installEventFilter(this);
    ListofItem->hide();
    lVBatch = new QTreeWidget(this);
    lVBatch->setObjectName(QStringLiteral("lVBatch"));
    lVBatch->setRootIsDecorated(false);
    lVBatch->setHeaderLabels(batchHeadings());
    lVBatch->installEventFilter(this);
    lVBatch->hide();

    Frame7 = new SizeGridPanel(this);
    Frame7->installEventFilter(this);
    F9 = new BarcodeUpdatePanel(this);
    layoutReturnFrame();

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->installEventFilter(this);
    txtTQty = NamedLabel(this, QStringLiteral("Total Qty: 0"), "txtTQty");
    fm5 = new PurchaseLabelFrame(LV1, this);
    fm5->setEnabled(false);
    // The lambda holds only this, so each call reads the settings, supplier and lines as they are
    // at that moment and not as they were when the screen was built. The quantity passed is l.qty
    // alone; free pieces, which the Total Qty label does count, are not added.
    fm5->setRequestSource([this] {
        LabelPrintRequest r;
        r.format = params_.BarCodeFormat;
        r.caption = params_.BarLebal;
        r.reportFile = params_.RPTBarCode;
        r.port = params_.PrinterPort;
        r.purchaseNo = txtSRNo->text().trimmed();
        r.savedBill = loaded_;
        r.supplierCode = txtAcNo->text().trimmed();
        for (const PurchaseListLine& l : lines_)
            r.lines << LabelLine{l.icode, l.bhno, l.lotNo, l.qty, l.mrp};
        return r;
    });

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    txtOther = new NumberBox(Frame3, "txtOther", NumberKind{true, false}, this);
    Check4 = NamedCheck(Frame3, QStringLiteral("DR Note."), "Check4");
    txtDRcrNoteNo = NamedCombo(Frame3, "txtDRcrNoteNo", true, this);
    txtDRcrNoteNo->hide();
    txtDRCr = new NumberBox(Frame3, "txtDRCr", NumberKind(), this);
    txtSAmt = TotalBox(Frame3, "txtSAmt");
    txtDiscAmt = TotalBox(Frame3, "txtDiscAmt");
    txtTaxamt = TotalBox(Frame3, "txtTaxamt");
    txtIGSTAmt = TotalBox(Frame3, "txtIGSTAmt");
    txtSGSTAmt = TotalBox(Frame3, "txtSGSTAmt");
    txtCGSTAmt = TotalBox(Frame3, "txtCGSTAmt");
    txtSCharge = TotalBox(Frame3, "txtSCharge");
    txtINCDiscount = TotalBox(Frame3, "txtINCDiscount");
    txtBamt = TotalBox(Frame3, "txtBamt");
    auto* t = new QGridLayout(Frame3);
    const QList<std::pair<QString, QWidget*>> totals{
        {QStringLiteral("Sub Total"), txtSAmt},  {QStringLiteral("Discount"), txtDiscAmt},
        {QStringLiteral("IGST"), txtIGSTAmt},    {QStringLiteral("SGST"), txtSGSTAmt},
        {QStringLiteral("CGST"), txtCGSTAmt},    {QStringLiteral("Tax"), txtTaxamt},
        {QStringLiteral("Cess"), txtSCharge},    {QStringLiteral("Incl. Tax"), txtINCDiscount},
        {QStringLiteral("Other +/-"), txtOther}, {QStringLiteral("Bill Amount"), txtBamt}};
    captionsAbove(t, totals);
    // The ten totals take columns 0 to 9, so totals.size() is the first free column. The debit
    // note tick stands there, with the note's number and amount under it.
    t->addWidget(Check4, 0, totals.size());
    auto* note = new QHBoxLayout;
    note->addWidget(txtDRcrNoteNo);
    note->addWidget(txtDRCr);
    t->addLayout(note, 1, totals.size());

    documentButtons(cmdnew, cmdSavePrint, cmdEdit, cmdDelete, cmdRefresh, cmdLogOff);
    cmdimportExcel = NamedButton(this, QStringLiteral("&Import from xls"), "cmdimportExcel");
    QHBoxLayout* buttons = buttonRow(
        {cmdnew, cmdSavePrint, cmdEdit, cmdDelete, cmdRefresh, cmdimportExcel, cmdLogOff});
    St1 = hintBar();

    auto* v = new QVBoxLayout(this);
    v->setSpacing(3);
    v->addWidget(l2, 0, Qt::AlignHCenter);
    v->addWidget(PT1);
    v->addWidget(ListofSupp);
    v->addWidget(Frame1);
    v->addWidget(ListofItem);
    v->addWidget(lVBatch);
    v->addWidget(Frame5);
    v->addWidget(F9);
    // The size grid, the return frame and LV1 are the only rows with a stretch factor, so
    // whichever of them are visible share the spare height. screenEvent calls updateListPlace when
    // one of the first two is shown or hidden.
    v->addWidget(Frame7, 1);
    v->addWidget(FramePurchaseReturn, 1);
    v->addWidget(LV1, 1);
    auto* underList = new QHBoxLayout;
    underList->addWidget(txtTQty);
    underList->addStretch(1);
    underList->addWidget(fm5);
    v->addLayout(underList);
    v->addWidget(Frame3);
    v->addLayout(buttons);
    v->addWidget(St1);
    ListofSupp->setMaximumHeight(120);
    ListofItem->setMaximumHeight(150);
    lVBatch->setMaximumHeight(150);
    resize(1300, 700);
}

void frmPurchase::wireFlow() {
    connect(cmdimportExcel, &QPushButton::clicked, this, &frmPurchase::cmdimportExcel_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmPurchase::cmdAdd_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmPurchase::cmdModify_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmPurchase::cmdRemove_Click);
    // Check4 and Check3 use clicked, which a setChecked in code does not send: ReadPurchase can
    // tick Check4 for a stored note without running Check4_Click. Check1 uses toggled, which is
    // sent for changes made in code too, so clearing a ticked Check1 in cmdModify_Click also runs
    // Check1_Click.
    connect(Check4, &QCheckBox::clicked, this, &frmPurchase::Check4_Click);
    connect(Check1, &QCheckBox::toggled, this, &frmPurchase::Check1_Click);
    connect(Check3, &QCheckBox::clicked, this, &frmPurchase::Check3_Click);
    connect(Command2, &QPushButton::clicked, this, &frmPurchase::Command2_Click);
    connect(cmdRAdd, &QPushButton::clicked, this, &frmPurchase::cmdRAdd_Click);
    connect(cmdRModify, &QPushButton::clicked, this, &frmPurchase::cmdRModify_Click);
    connect(cmdRRemove, &QPushButton::clicked, this, &frmPurchase::cmdRRemove_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        FramePurchaseReturn->hide();
        Check3->setChecked(false);
    });
    connect(ListofItem1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        TXTRINAME->setText(i->text());
        ListofItem1->hide();
        TXTRINAME->setFocus();
    });
    connect(TXTRINAME, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A text that is already an item's full name needs no list. The look-up runs on each edit,
        // so the list appears while the name is still incomplete.
        if (text.trimmed().isEmpty() || ItemByName(gCompanyConn, text)) return;
        showReturnItemList();
        // Without Qt::MatchCaseSensitive the search ignores case, so "co" finds "Cotton". When
        // nothing begins with the text, the current row stays where it was.
        const auto found = ListofItem1->findItems(text, Qt::MatchStartsWith);
        if (!found.isEmpty()) ListofItem1->setCurrentItem(found.first());
    });
    // textEdited is sent for typing and not for setText. Code that puts a number into txtSRNo
    // therefore has to call ReadPurchase itself, as takeNewNumber, openDocument and showStored do.
    connect(txtSRNo, &QLineEdit::textEdited, this, [this] { ReadPurchase(); });
    // Marks a batch number typed by hand. Numbers filled in from a look-up, a batch pick or a line
    // being modified set the flag back to false, and lineEntry passes it on with the line.
    connect(txtBHNo, &QLineEdit::textEdited, this, [this] { bhnoTyped_ = true; });
    connect(txtAcName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.trimmed().isEmpty() || SupplierByName(gCompanyConn, text)) return;
        ListofSupp->show();
        const auto found = ListofSupp->findItems(text, Qt::MatchStartsWith);
        // No supplier begins so: Enter keeps what was typed, never another's name.
        ListofSupp->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    });
    connect(txtIName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty()) showItemList();
    });
    // activated is sent when the user chooses an entry, not when code fills the list, so loading a
    // bill does not replace its stored note amount with the note's balance.
    connect(txtDRcrNoteNo, &QComboBox::activated, this, [this] { debitNoteChosen(); });

    // Enter moves on in the order staff type a bill.
    next_ = headerChain();
    next_.insert(lineChain());
    // Each pair is a box and the one after it. The pair from txtPackingcharge to txtBarcode joins
    // the header to the line boxes, and the one from txtRDisc to cmdRAdd ends a return line on its
    // Add button.
    next_.insert({{txtDiscRate, txtFright},
                  {txtFright, txtPackingcharge},
                  {txtPackingcharge, txtBarcode},
                  {txtBarcode, txtICode},
                  {txtBatchStyle, txtBHNo},
                  {txtBHNo, txtSize},
                  {txtSize, txtColour},
                  {txtColour, txtMRP},
                  {txtMRP, txtNRate},
                  {txtNRate, txtMfgDate},
                  {TXTRQTY, TXTRFREE},
                  {TXTRFREE, TXTRRATE},
                  {TXTRRATE, txtRDisc},
                  {txtRDisc, cmdRAdd}});
    hints_ = headerHints();
    hints_.insert(lineHints());
}

// --- State ------------------------------------------------------------------------

void frmPurchase::setFramesEnabled(bool on) {
    Frame1->setEnabled(on);
    PT1->setEnabled(on);
    Frame3->setEnabled(on);
    // The note list is a child of Frame3, and a child of a disabled parent stays disabled whatever
    // is set here. This call only makes sure that it comes back together with its frame.
    txtDRcrNoteNo->setEnabled(true);
}

// Reads params_ again and applies it to all that hangs on it here: the rate lock, the Edit and
// Delete buttons, the label frame and the list headings. It runs at the start and on each return
// to the screen, so it must not disturb a bill being entered. A failed read leaves both params_
// and the controls as they were.
void frmPurchase::LoadPurchaseSettings() {
    try {
        params_ = LoadParameters(gMainConn, gInstDir);
    } catch (const AppError&) {
        return;  // settings keep their previous values
    }
    lockRate();
    // Read on every return to the screen: a bill being entered keeps what
    // its state allows.
    const bool locked = SavedDocumentsLocked(params_);
    // Three cases: a loaded bill can be deleted unless saved documents are locked, a new bill that
    // has its number can be neither edited nor deleted, and any other state goes by the user's
    // rights.
    if (loaded_) {
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(!locked);
    } else if (entering() && !txtSRNo->text().trimmed().isEmpty()) {
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
    } else {
        setEditDeleteByRights(locked);
    }
    fm5->setEnabled(params_.BarCode.trimmed() == QLatin1String("1"));
    txtSSizeCap1->setText(params_.CAP_SSIZE);
    txtColourcap1->setText(params_.CAP_COLOUR);
    LV1->setHeaderLabels(
        lineHeadings(QStringLiteral("Taxable"), params_.CAP_SSIZE, params_.CAP_COLOUR));
    // The width is given in twips and turned into pixels; at 15 twips a pixel, for example, 3000
    // makes 200. It is set before FitHeadings, which then works from this width.
    LV1->setColumnWidth(1, 3000 / kTwipsPerPixel);
    FitHeadings(LV1);
    LVR->setHeaderLabels({QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("QTY"),
                          QStringLiteral("RATE"), QStringLiteral("TOTAL"), QStringLiteral("DISC%"),
                          QStringLiteral("NTOTAL"), QStringLiteral("TAX"), QStringLiteral("FREE"),
                          QStringLiteral("SRNO"), QStringLiteral("BHNO"), QStringLiteral("LOTNO"),
                          params_.CAP_SSIZE, params_.CAP_COLOUR, QStringLiteral("MRP"),
                          QStringLiteral("EXP"), QStringLiteral("MFG")});
    LVR->setColumnWidth(1, 3000 / kTwipsPerPixel);
}

// Collects the header afresh from the boxes on each call, so callers get what is typed now and not
// what was loaded. readHeader fills the part it shares, and the fields of this screen are added
// after it.
PurchaseHeader frmPurchase::header() const {
    PurchaseHeader h;
    readHeader(h);
    h.custType = txtCustomerType->text();
    h.cash = OptionCash->isChecked();
    h.fright = txtFright->number();
    h.packing = txtPackingcharge->number();
    h.saved = loaded_;
    // The stamp goes along for a loaded bill alone. It lets the save notice that the stored bill
    // has changed since it was read here; a new bill has nothing to compare with.
    if (loaded_) h.stamp = stamp_;
    return h;
}

// Trimmed and in capitals, so " p" and "P" are the same series and the plain comparisons with
// series_ hold.
QString frmPurchase::series() const { return txtS->text().trimmed().toUpper(); }

// Empties the header and forgets which bill was loaded, but asks nothing and touches no stored
// line, so mayLeaveBill or a finished save has to come first. The series, both dates and the
// Cash/Credit choice stay for the next bill.
void frmPurchase::ClearPurchaseHeader() {
    for (QLineEdit* e : {txtAcNo, txtSRNo, txtAcName, txtBillno, txtBamt, txtTaxamt, txtIGSTAmt,
                         txtSGSTAmt, txtCGSTAmt, static_cast<QLineEdit*>(txtDiscRate), txtDiscAmt,
                         txtSAmt, static_cast<QLineEdit*>(txtOther), txtBarcode,
                         static_cast<QLineEdit*>(txtDRCr), static_cast<QLineEdit*>(txtFright),
                         txtSCharge, static_cast<QLineEdit*>(txtPackingcharge), txtINCDiscount})
        e->clear();
    txtDRcrNoteNo->setCurrentText(QString());
    Check4->setChecked(false);
    txtDRcrNoteNo->hide();
    txtCustomerType->clear();
    // With no supplier remembered, the next one taken can set Cash or Credit again; a code left
    // here would make that same supplier look unchanged on the next bill.
    payKindOf_.clear();
    forgetLoaded();
}

// Drops the screen's memory of the saved bill and nothing else: the workstation's copy in the
// database stays until it is dropped separately. The three fields go together, because a stamp or
// number of an earlier bill must not go out with a new one. series_ is kept.
void frmPurchase::forgetLoaded() {
    loaded_ = false;
    loadedNo_.clear();
    stamp_.reset();
}

// Clears the shown lists together with lines_ and returnLines_. Modify and Remove use the row in
// LV1 as an index into lines_, so the two must not get out of step. The stored lines are not
// touched.
void frmPurchase::clearBillLists() {
    LV1->clear();
    lines_.clear();
    txtTQty->setText(QStringLiteral("Total Qty: 0"));
    clearReturnBoxes();
    LVR->clear();
    returnLines_.clear();
    for (QLineEdit* e : {txtRStotal, txtRDiscount, txtRIGSTAmt, txtRCGSTAmt, txtRSGSTAmt,
                         txtRSCharge, txtRNetTotal})
        e->clear();
}

void frmPurchase::clearLineBoxes() {
    clearBoxes();
    editName_.clear();
    // With the edit state cleared the next Add makes a new line; left set, it would be taken as a
    // change of the line last modified.
    lineEdit_ = false;
    editSrno_ = 0;
    bhnoTyped_ = false;
    givenRate_ = 0;
    // Comes after givenRate_ is back to 0, because the lock is worked out from it; called earlier
    // it would still follow the previous item's rate.
    lockRate();
}

// The lock depends on the settings and on the rate the item or batch brought, so this has to be
// called after each change of params_ or givenRate_.
void frmPurchase::lockRate() { txtRate->setEnabled(!PurchaseRateLocked(params_, givenRate_)); }

// --- Lists and totals --------------------------------------------------------------

void frmPurchase::showTotals(const PurchaseTotals& t) {
    txtSAmt->setText(PlainNumber(t.samt));
    txtDiscAmt->setText(PlainNumber(t.discAmt));
    txtIGSTAmt->setText(PlainNumber(t.igst));
    txtSGSTAmt->setText(PlainNumber(t.sgst));
    txtCGSTAmt->setText(PlainNumber(t.cgst));
    txtTaxamt->setText(PlainNumber(t.taxAmt));
    txtSCharge->setText(PlainNumber(t.cess));
    txtINCDiscount->setText(PlainNumber(t.incDiscount));
    txtBamt->setText(PlainNumber(t.bamt));
}

// left is the box the cursor has just left, or null when code asks for the totals. A refused
// header figure ends the call early, so the totals shown before stay on the screen.
void frmPurchase::RecalcTotals(QWidget* left) {
    // A bill figure no shop means is told once, in the box just left, and
    // reaches no line.
    if (const auto no = PurchaseHeaderFigureRefusal(header())) {
        // The refusal names the box at fault and is told only on leaving that box. With a bad
        // txtDiscRate, for example, leaving txtFright says nothing, so the same message does not
        // come up at each step.
        if (left && left->objectName() == no->focus) tellRefusal(*no);
        return;
    }
    // Lines are stored under the bill number, so without one there is nothing to add up.
    if (txtSRNo->text().trimmed().isEmpty()) return;
    try {
        // A saved bill's lines are written by its claimed actions only.
        showTotals(loaded_ ? PurchaseBillTotals(gCompanyConn, header(), computer_)
                           : RecalcPurchaseBillTotalsAlone(gCompanyConn, header(), computer_));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Reads the lines back from the database after each change instead of patching the list, so LV1
// and lines_ hold the same rows in the same order. The totals come last, since they are worked out
// from those stored lines.
void frmPurchase::ListPurchaseLines() {
    // The leading :: calls the free function; without it the name would mean this method. loaded_
    // tells it whether a saved bill or a new one is being read, so that flag has to be right
    // before this runs.
    lines_ = ::ListPurchaseLines(gCompanyConn, txtS->text().trimmed().toUpper(), txtSRNo->text(),
                                 computer_, loaded_);
    double qty = 0;
    QList<QStringList> rows;
    for (const PurchaseListLine& l : lines_) {
        rows << (lineCells(l, l.taxValue, Money(l.free))
                 << Money(l.lotDisc) << l.style << l.brand << l.fit);
        // Free pieces count in the total: 10 bought and 2 free show as 12.
        qty += l.qty + l.free;
    }
    fillRows(LV1, rows);
    txtTQty->setText(QStringLiteral("Total Qty: ") + PlainNumber(qty));
    RecalcTotals();
}

void frmPurchase::FillSupplierListBox() {
    try {
        // The names are read before RefillRows is entered, so a failed read leaves the old list as
        // it was.
        RefillRows(ListofSupp, FillSupplierList(gCompanyConn));
    } catch (const AppError&) {
    }
}

// --- Reading, opening ------------------------------------------------------------

void frmPurchase::ReadPurchase() {
    // sr and no are the bill asked for, series_ and loadedNo_ the one on the screen. This runs on
    // each edit of the number box: typing 125 asks for 1, then 12, then 125, and a saved bill
    // found on the way is opened and, if its copy is unchanged, left again without a question.
    const QString sr = series();
    const QString no = txtSRNo->text().trimmed();
    if (loaded_) {
        // The bill on screen read again (an import into it): its copy, and
        // the stamp it was loaded with, stay.
        if (sr == series_ && no.compare(loadedNo_, Qt::CaseInsensitive) == 0) {
            ListPurchaseLines();
            ListReturnLines();
            return;
        }
        // Another number over a loaded bill: its copy is asked about first.
        if (!mayLeaveBill(series_)) {
            // The user stays with the loaded bill, so the boxes get its series and number back;
            // otherwise they would name one bill while the lines and the copy belong to another.
            txtS->setText(series_);
            txtSRNo->setText(loadedNo_);
            return;
        }
    }
    series_ = sr;
    std::optional<PurchaseRecord> rec;
    int stamp = 0;
    try {
        // The stamp first: a change made while the bill is read moves it past
        // this. The bill is then changed on this workstation's copy of it.
        stamp = ReadDocumentStamp(gCompanyConn, guarded::purchaseBill(), sr, no);
        rec = ::ReadPurchase(gCompanyConn, sr, no);
        if (rec) OpenPurchaseCopy(gCompanyConn, sr, no, computer_);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (rec) {
        stamp_ = stamp;
        loadedNo_ = no;
        const PurchaseHeader& h = rec->header;
        if (h.vdate.isValid()) aVdate->setDate(h.vdate);
        txtAcName->setText(h.acname);
        txtAcNo->setText(h.acno);
        (h.cash ? OptionCash : OptionCredit)->setChecked(true);
        // Remembers whose payment kind is on the screen. A bill stored as cash for a supplier who
        // usually buys on credit then stays cash when the cursor merely passes through the
        // supplier box.
        payKindOf_ = h.acno;
        txtBillno->setText(h.pbillNo);
        if (h.pdate.isValid()) aVPdate->setDate(h.pdate);
        txtDiscRate->setText(PlainNumber(h.discRate));
        txtCustomerType->setText(h.custType);
        txtOther->setText(PlainNumber(h.other));
        txtDRCr->setText(PlainNumber(h.drcr));
        txtFright->setText(PlainNumber(h.fright));
        txtPackingcharge->setText(PlainNumber(h.packing));
        showTotals(rec->totals);
        if (!h.drcrNo.isEmpty()) {
            Check4->setChecked(true);
            txtDRcrNoteNo->show();
            txtDRcrNoteNo->clear();
            txtDRcrNoteNo->addItems(FillDebitNoteList(gCompanyConn, h.acno, OwnDocumentOf(h)));
        }
        // Comes after the list is filled, because clear() would also wipe a text set before it.
        txtDRcrNoteNo->setCurrentText(h.drcrNo);
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(!SavedDocumentsLocked(params_));
        showEntering(true);
        // Set before the lines are listed below: ListPurchaseLines and RecalcTotals both choose by
        // loaded_ between a saved bill and a new one. The reset after it keeps the filling of the
        // boxes from counting as the user's entry.
        loaded_ = true;
        typed_->reset();
    } else {
        // The number belongs to no stored bill, so it is treated as a new one: no stamp, no loaded
        // number, and the lines listed below are this workstation's unsaved ones.
        forgetLoaded();
        // A new bill is neither found nor deleted from here.
        if (entering()) {
            cmdEdit->setEnabled(false);
            cmdDelete->setEnabled(false);
        }
    }
    ListPurchaseLines();
    ListReturnLines(true);
    // The totals on screen are worked out again from the lines.
}

void frmPurchase::openDocument(const DocumentRequest& request) {
    // Only the first letter of the series is used, so "pa" becomes "P". An empty series keeps the
    // one already in the box.
    if (!request.series.isEmpty()) txtS->setText(request.series.left(1).toUpper());
    txtSRNo->setText(request.number);
    ReadPurchase();
    typed_->reset();
    setFramesEnabled(true);
    txtAcName->setFocus();
}

// --- Header handlers -------------------------------------------------------------

void frmPurchase::takeSupplier(const Supplier& s) {
    // Both supplier look-ups end here. The payment kind below has three answers: true picks
    // Credit, false picks Cash, and an empty one leaves the choice as it is.
    txtCustomerType->setText(s.ctype);
    // Leaving the box of the bill's own supplier keeps what the bill says.
    if (const std::optional<bool> credit = SupplierPayKindOnChange(s, payKindOf_))
        (*credit ? OptionCredit : OptionCash)->setChecked(true);
}

void frmPurchase::supplierByName() {
    if (const auto s = SupplierByName(gCompanyConn, txtAcName->text())) {
        txtAcNo->setText(s->acno);
        takeSupplier(*s);
    }
}

// Tells the key handling through its result whether the code exists; when it does not, the name
// and type in the boxes are left alone.
bool frmPurchase::supplierByNo() {
    const auto s = SupplierByNo(gCompanyConn, txtAcNo->text());
    if (s) {
        txtAcName->setText(s->acname);
        takeSupplier(*s);
    }
    return s.has_value();
}

void frmPurchase::takeSupplierPick() {
    // With the list hidden there is no pick to take, and an old current row must not overwrite the
    // name in the box.
    if (!ListofSupp->isVisible()) return;
    if (QListWidgetItem* i = ListofSupp->currentItem()) {
        txtAcName->setText(i->text());
        // setText does not count as typing, so the pick is marked as an entry by hand. When no row
        // is current the typed name stands and is simply looked up below.
        typed_->touch();
    }
    ListofSupp->hide();
    txtAcName->setFocus();
    supplierByName();
}

void frmPurchase::Check4_Click() {
    if (Check4->isChecked()) {
        // clear() empties the text as well as the entries, so the chosen number is kept here and
        // put back after the list is filled for the current supplier.
        const QString kept = txtDRcrNoteNo->currentText();
        txtDRcrNoteNo->show();
        txtDRcrNoteNo->clear();
        txtDRcrNoteNo->addItems(
            FillDebitNoteList(gCompanyConn, txtAcNo->text(), OwnDocumentOf(header())));
        txtDRcrNoteNo->setCurrentText(kept);
    } else {
        txtDRcrNoteNo->hide();
        txtDRcrNoteNo->clear();
        // Without a note there is no amount to set off, so it is cleared before the totals are
        // worked out again. Ticking the box changes no amount and needs no recalculation.
        txtDRCr->clear();
        RecalcTotals();
    }
}

// Runs when a note is chosen and again whenever the list is left, and puts the note's balance in
// txtDRCr each time. A different amount therefore has to be typed after leaving the list. A number
// with no balance for this supplier clears the amount.
void frmPurchase::debitNoteChosen() {
    const auto balance = DebitNoteBalance(gCompanyConn, txtAcNo->text(),
                                          txtDRcrNoteNo->currentText(), OwnDocumentOf(header()));
    if (balance)
        txtDRCr->setText(PlainNumber(*balance));
    else
        txtDRCr->clear();
    RecalcTotals();
}

// Escape in the header ends here, and the question depends on what would be lost: a loaded bill's
// changes, lines already written, or just a header typed so far. If the check for written lines
// fails, it is taken as none and the plain question is asked.
void frmPurchase::cancelOperation() {
    if (loaded_) {
        if (mayLeaveBill(true)) idle();
        return;
    }
    bool draft = false;
    try {
        draft = HasPurchaseDraft(gCompanyConn, series_, computer_, txtSRNo->text());
    } catch (const AppError&) {
    }
    if (draft) {
        // Lines written: the question is whether they go.
        if (mayLeaveBill()) idle();
        return;
    }
    if (prompts().ask(kCaption, QStringLiteral("Cancel operation?")) != Answer::Yes) return;
    typed_->reset();
    ClearPurchaseHeader();
    clearBillLists();
    cmdAdd->setText(QStringLiteral("&Add"));
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
}

// --- Buttons ------------------------------------------------------------------------

bool frmPurchase::takeNewNumber(bool askLeft) {
    // The order matters: leftover copies go first, then unsaved lines of the series are kept on
    // Yes or discarded on any other answer, and only then is the number taken. On a failure the
    // message is shown and false tells the caller not to start entry.
    const QString sr = series();
    try {
        // Copies of stored bills left behind change nothing: they go.
        DropLeftPurchaseCopies(gCompanyConn, sr, computer_);
        // Asked before the number is taken: lines left unsaved are never
        // gathered without a word.
        if (askLeft && HasPurchaseDraft(gCompanyConn, sr, computer_) &&
            prompts().ask(kAppTitle, LeftDraftQuestion(), Icon::Question) != Answer::Yes)
            DiscardPurchaseDraft(gCompanyConn, sr, computer_);
        txtSRNo->setText(NewPurchaseBillNo(gCompanyConn, sr, computer_));
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, e.text(), Icon::Critical);
        return false;
    }
    // setText does not trigger the read, so it is called here. It also sets series_ and the line
    // lists, which restoreDraftHeader needs.
    ReadPurchase();
    restoreDraftHeader();
    return true;
}

void frmPurchase::restoreDraftHeader() {
    // Nothing is restored for a saved bill, for a bill without lines, or when a supplier is
    // already in the box; a supplier the user typed is not replaced.
    if (loaded_ || (lines_.isEmpty() && returnLines_.isEmpty()) ||
        !txtAcNo->text().trimmed().isEmpty())
        return;
    std::optional<DraftHeader> d;
    try {
        d = LeftPurchaseDraftHeader(gCompanyConn, series_, computer_, txtSRNo->text());
    } catch (const AppError&) {
        return;  // typed again
    }
    if (!d) return;
    txtAcNo->setText(d->acno);
    txtAcName->setText(d->acname);
    if (const auto s = SupplierByNo(gCompanyConn, d->acno)) takeSupplier(*s);
    if (!d->refNo.isEmpty()) txtBillno->setText(d->refNo);
    if (d->refDate.isValid()) aVPdate->setDate(d->refDate);
    // The supplier's kind decides the lines' tax.
    RecalcTotals();
}

// One button with two jobs: on an idle screen it starts a bill, during entry it saves it. A save
// first settles an earlier one whose reply was lost, then asks about quantities and gaps, and
// writes last. Where this method itself stops a save it clears lastSaved_, so that Save & Print
// does not go on to print an earlier bill.
void frmPurchase::cmdnew_Click() {
    if (!entering()) {
        if (!takeNewNumber(true)) return;
        setFramesEnabled(true);
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        showEntering(true);
        txtAcName->setFocus();
        return;
    }
    using Kind = PurchaseSaveOutcome::Kind;
    PurchaseSaveOutcome o;
    try {
        // A save or delete whose reply was lost is looked up before anything else.
        if (const auto pending = SettlePendingPurchaseSave(gCompanyConn, pending_)) {
            lastSaved_.clear();
            prompts().tell(kAppTitle, pending->text, Icon::Information);
            if (pending->kind == Kind::SavedAfterAll) {
                lastSaved_ = pending->savedNo;
                showSaved();
            } else if (pending->kind == Kind::DeletedAfterAll) {
                idle();
                // The nested call must find entering() false, which idle() sees to; it then starts
                // a new bill and does not try to save again.
                cmdnew_Click();
            }
            return;
        }
        // Asked before the save starts: no question while it holds the books.
        // A loaded bill's copy is weighed against what later documents took.
        PurchaseCutCheck cut = PurchaseSaveCutCheck(gCompanyConn, header(), params_, computer_);
        if (cut.refusal) {
            lastSaved_.clear();
            tellRefusal(*cut.refusal);
            return;
        }
        // cut.below is the list the question was about. It goes on to the save together with the
        // accepted gaps, so the save knows what the user has agreed to; any answer but Yes stops
        // before something is written.
        if (!cut.below.isEmpty() &&
            prompts().ask(kAppTitle, cut.question, Icon::Question) != Answer::Yes) {
            lastSaved_.clear();
            return;
        }
        const QStringList gaps =
            PurchaseSaveGaps(gCompanyConn, header(), params_, computer_, loaded_);
        if (!gaps.isEmpty() &&
            prompts().ask(kAppTitle, PurchaseGapsQuestion(gaps), Icon::Question) != Answer::Yes) {
            lastSaved_.clear();
            return;
        }
        // pending_ takes part in the save, so that if the reply is lost the next press can find
        // out what became of it through SettlePendingPurchaseSave, without saving the bill twice.
        o = SavePurchaseWithToken(gCompanyConn, gMainConn, header(), params_, computer_, gUserName,
                                  loaded_, gaps, pending_, cut.below);
    } catch (const AppError& e) {
        lastSaved_.clear();
        TellError(e.text());
        return;
    }
    switch (o.kind) {
        case Kind::Saved:
        case Kind::Refused: {
            // Saved and Refused are put into the one variant that keepSaved takes. It returns
            // false when the bill did not go in, and the screen is then left as it is. In the
            // message %1 is the number that was taken and %2 the one used instead.
            std::variant<SavedPurchase, PurchaseRefusal> r;
            if (o.kind == Kind::Refused)
                r = o.refusal;
            else
                r = o.saved;
            if (!keepSaved(
                    r, QStringLiteral(
                           "Bill No %1 was taken by another computer; this bill is saved as %2.")))
                return;
            showSaved();
            return;
        }
        case Kind::ChangedElsewhere:
            lastSaved_.clear();
            settleChangedElsewhere();
            return;
        case Kind::SavedAfterAll:
            prompts().tell(kAppTitle, o.text, Icon::Information);
            lastSaved_ = o.savedNo;
            showSaved();
            return;
        case Kind::DeletedAfterAll:
            prompts().tell(kAppTitle, o.text, Icon::Information);
            lastSaved_.clear();
            idle();
            cmdnew_Click();
            return;
        case Kind::NotSaved:
        case Kind::Unknown:
            // The lines stay on the screen, as they are.
            lastSaved_.clear();
            prompts().tell(kAppTitle, o.text, Icon::Critical);
            return;
    }
}

// Empties the screen after a finished save. lastSaved_ has to be set before the call, because the
// status line names it and a later print uses it.
void frmPurchase::showSaved() {
    clearBillLists();
    ClearPurchaseHeader();
    setFramesEnabled(false);
    showEntering(false);
    setEditDeleteByRights(SavedDocumentsLocked(params_));
    typed_->reset();
    cmdnew->setFocus();
    // The screen is empty again: the status line tells the bill went in.
    SayInStatusLine(this, QStringLiteral("Purchase bill %1 saved.").arg(lastSaved_));
}

// The user decides which side wins: Yes shows the stored bill and gives up the copy, No turns the
// copy into a new bill with its own number. In neither case is the stored bill overwritten.
void frmPurchase::settleChangedElsewhere() {
    const QString no = loadedNo_;
    if (prompts().ask(kAppTitle, ChangedElsewhereText(guarded::purchaseBill(), no),
                      Icon::Question) == Answer::Yes) {
        showStored();
        return;
    }
    // No: this workstation's lines (its copy, with its changes) become a new
    // bill of its own series; the line typed in the boxes stays there to be
    // added.
    KeptLines kept;
    try {
        kept = KeepPurchaseAsNew(gCompanyConn, gMainConn, header(), computer_);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Only after KeepPurchaseAsNew, which needs header() to describe the loaded bill, and before
    // the lists are read, which must now look for unsaved lines. If the keeping fails, the method
    // has returned by then and the bill stays loaded.
    forgetLoaded();
    txtS->setText(kept.series);
    txtSRNo->setText(kept.number);
    series_ = series();
    ListPurchaseLines();
    ListReturnLines();
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    showEntering(true);
    // The kept lines are not saved yet; the cursor waits on the button that saves them.
    cmdnew->setFocus();
}

void frmPurchase::showStored() {
    // Number and series are copied first, because forgetLoaded clears loadedNo_ before they are
    // put back in the boxes.
    const QString no = loadedNo_;
    const QString sr = series_;
    try {
        // The old copy goes first, since ReadPurchase opens a fresh one from the stored bill. If
        // it cannot be dropped, the screen stays as it is.
        DropPurchaseCopy(gCompanyConn, sr, no, computer_);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Without this ReadPurchase would see the same bill still loaded and merely list its lines
    // again, leaving the old header and the old stamp.
    forgetLoaded();
    // A line half typed belonged to the dropped copy. It goes too, unlike when the lines are kept
    // as a new bill.
    clearLineBoxes();
    txtS->setText(sr);
    txtSRNo->setText(no);
    ReadPurchase();
    if (!loaded_) {
        prompts().tell(kAppTitle, DeletedElsewhereText(guarded::purchaseBill(), no),
                       Icon::Information);
        idle();
        cmdnew_Click();
    }
}

void frmPurchase::cmdSavePrint_Click() {
    // A bill on screen is saved first; an idle screen prints the bill saved
    // last, without starting a new one.
    if (entering()) {
        cmdnew_Click();
        if (entering()) return;  // not saved: the save has said why
    }
    told([this] {
        const PurchasePrint p = PreparePurchasePrint(gCompanyConn, params_, lastSaved_);
        if (p.refusal) return tellRefusal(*p.refusal);
        // Without a report file there is nothing to run, and the method ends without a message.
        if (p.reportFile.isEmpty()) return;
        ReportRunner run;
        run.reportFile = p.reportFile;
        run.windowTitle = QStringLiteral("Purchase Invoice");
        run.destination = ReportDestination::Preview;
        run.run();
    });
}

void frmPurchase::cmdEdit_Click() {
    setFramesEnabled(true);
    // The finder is given the series to look in and this screen's name; a document that is opened
    // on this screen comes in through openDocument.
    OpenDocumentFinder(QStringLiteral("Purchase"), txtS->text().trimmed().toUpper(), objectName());
}

void frmPurchase::cmdDelete_Click() {
    // The header is read once, so the checks, the questions and the delete all speak of the same
    // bill. Without a number there is nothing to delete.
    const PurchaseHeader h = header();
    if (h.billNo.isEmpty()) return;
    // What later documents took is settled before anything is asked or done.
    PurchaseCutCheck check;
    if (!told([&] { check = PurchaseDeleteCheck(gCompanyConn, h, params_); })) return;
    if (check.refusal) {
        tellRefusal(*check.refusal);
        return;
    }
    if (prompts().ask(kAppTitle, DeleteEntryQuestion(h.billNo), Icon::Critical) != Answer::Yes)
        return;
    if (!check.below.isEmpty() &&
        prompts().ask(kAppTitle, check.question, Icon::Question) != Answer::Yes)
        return;
    const GuardedKind kind = guarded::purchaseBill();
    // The result of the delete comes out of the lambda through r, while g tells how the guarded
    // run itself ended. Both are needed to know what happened.
    std::variant<Warnings, PurchaseRefusal> r = Warnings();
    GuardedSave g;
    try {
        g = RunGuardedDelete(
            gCompanyConn, kind, pending_,
            [&](const QString& token) {
                // check.below passes on the shortfalls the user has just accepted, and the token
                // marks this attempt so that it can be looked up if its reply is lost.
                r = DeletePurchase(gCompanyConn, gMainConn, h, params_, computer_, gUserName,
                                   check.below, token);
            },
            true);
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error  ") + e.text(), Icon::Critical);
        return;
    }
    switch (g.kind) {
        case GuardedSave::Done:
            // Done means that the guarded action ran, not that the bill is gone: a refusal may
            // still be in r. It must be looked for first, as std::get for Warnings throws when r
            // holds the refusal.
            if (const auto* no = std::get_if<PurchaseRefusal>(&r)) {
                tellRefusal(*no);
                return;
            }
            std::get<Warnings>(r).show(kAppTitle, Icon::Critical);
            idle();
            return;
        case GuardedSave::ChangedElsewhere:
            // Nothing typed is lost by a refused delete: told, and the stored
            // bill shown.
            prompts().tell(kAppTitle, DeleteRefusedText(kind, h.billNo), Icon::Information);
            showStored();
            return;
        case GuardedSave::SavedBefore:
            prompts().tell(kAppTitle, g.message, Icon::Information);
            // An earlier action with a lost reply turned out to have gone through, and it may have
            // been a save or a delete. A delete leads on to a new bill; otherwise the bill is
            // treated as saved under the number reported, or an empty one when none is known.
            if (g.saved && g.saved->action == GuardedAction::Delete) {
                // Deleted: it never comes back from this screen.
                idle();
                cmdnew_Click();
            } else {
                lastSaved_ = g.saved ? g.saved->number : QString();
                showSaved();
            }
            return;
        case GuardedSave::NotSaved:
        case GuardedSave::Unknown:
            TellSaveOutcome(g);
            return;
    }
}

// Answers whether the bill on the screen may be given up, and clears away its copy or unsaved
// lines when it may. The series is passed in because txtS can already hold another one by the time
// this is asked.
bool frmPurchase::mayLeaveBill(const QString& sr, bool askTyped) {
    if (loaded_) {
        bool changed = true;
        try {
            changed = PurchaseCopyChanged(gCompanyConn, sr, loadedNo_, computer_);
        } catch (const AppError&) {
            // Not known now: the copy changes nothing and goes on the next New.
            forgetLoaded();
            return true;
        }
        // At most one question is asked: changed lines come first, and mere typing is asked about
        // only when the copy is unchanged and the caller wants it.
        if (changed) {
            if (prompts().ask(kAppTitle, kDiscardDraftQuestion, Icon::Question) != Answer::Yes)
                return false;
        } else if (askTyped && !typed_->mayDiscard()) {
            return false;
        }
        try {
            DropPurchaseCopy(gCompanyConn, sr, loadedNo_, computer_);
        } catch (const AppError& e) {
            TellError(e.text());
        }
        // Comes after the drop, which still needs loadedNo_. A failed drop is told but does not
        // hold the user on the bill.
        forgetLoaded();
        typed_->reset();
        return true;
    }
    const QString no = txtSRNo->text().trimmed();
    if (no.isEmpty()) return true;
    try {
        if (!HasPurchaseDraft(gCompanyConn, sr, computer_, no)) return true;
    } catch (const AppError&) {
        return true;  // not known now: the lines stay and New offers them
    }
    if (prompts().ask(kAppTitle, kDiscardDraftQuestion, Icon::Question) != Answer::Yes)
        return false;
    // A failure keeps the lines as this workstation's own; the screen may
    // still be left.
    try {
        DiscardPurchaseDraft(gCompanyConn, sr, computer_, no);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    typed_->reset();
    return true;
}

// Brings the screen back to rest without asking, so callers first get leave from mayLeaveBill or
// have finished with the bill. The typing mark is reset after the boxes are cleared, so that the
// clearing itself leaves no trace.
void frmPurchase::idle() {
    backToIdle(SavedDocumentsLocked(params_));
    ClearPurchaseHeader();
    clearBillLists();
    setFramesEnabled(false);
    typed_->reset();
    cmdnew->setFocus();
}

void frmPurchase::cmdRefresh_Click() {
    if (!mayLeaveBill()) return;
    idle();
}

void frmPurchase::closeEvent(QCloseEvent* event) {
    if (!mayLeaveBill(true)) {
        // Ignoring the event keeps the window open with the bill as it was; the base class handles
        // the close only once the bill may be left.
        event->ignore();
        return;
    }
    DocumentFrame::closeEvent(event);
}

void frmPurchase::cmdimportExcel_Click() {
    QWidget* w = FormManager::instance().open(QStringLiteral("frmImportData"));
    // The import screen is reached through the PurchaseImportTarget interface. If no window came
    // back, or one that does not take purchases, the cast gives null and nothing is handed over.
    if (auto* target = dynamic_cast<PurchaseImportTarget*>(w))
        target->takePurchase({txtS->text().trimmed().toUpper(), aVdate->text(),
                              txtAcNo->text().trimmed(), txtAcName->text().trimmed(),
                              txtSRNo->text().trimmed(), header()});
}

// --- Line entry ----------------------------------------------------------------------

PurchaseLineEntry frmPurchase::lineEntry() const {
    PurchaseLineEntry e;
    // edit and srno tell AddPurchaseLine whether the boxes change an existing line, and which one;
    // cmdModify_Click sets them and clearLineBoxes resets them.
    e.edit = lineEdit_;
    e.srno = editSrno_;
    readLine(e);
    e.bhnoTyped = bhnoTyped_;
    return e;
}

void frmPurchase::itemByCode() {
    if (txtICode->text().trimmed().isEmpty()) return;
    // The box takes an item code or a barcode scanned into it.
    const auto fill = PurchaseLineByCode(gCompanyConn, txtICode->text(), true);
    if (!fill) {
        // An unknown code sends the cursor to the name box, and an unknown barcode sends it to the
        // code box, so the user can go on with the next way of finding the item.
        txtIName->setFocus();
        return;
    }
    showLineFill(*fill);
    txtQty->setFocus();
}

void frmPurchase::itemByBarcode() {
    if (txtBarcode->text().trimmed().isEmpty()) return;
    const auto fill = PurchaseLineByCode(gCompanyConn, txtBarcode->text(), false);
    if (!fill) {
        txtICode->setFocus();
        return;
    }
    showLineFill(*fill);
    txtQty->setFocus();
}

// Fills the line from an item and, when the code led to one, its batch. The batch boxes are
// written only if there is a batch.
void frmPurchase::showLineFill(const PurchaseLineFill& f) {
    txtICode->setText(f.item.icode);
    txtIName->setText(f.item.iname);
    txtTax->setCurrentText(f.item.ptax);
    txtBarcode->setText(f.barcode);
    txtSRate->setText(PlainNumber(f.srate));
    txtMRP->setText(PlainNumber(f.mrp));
    // A rate of 0 shows as an empty box, so it does not look like a real price. givenRate_ still
    // gets the 0, and the lock below follows it.
    txtRate->setText(f.rate > 0 ? PlainNumber(f.rate) : QString());
    givenRate_ = f.rate;
    lockRate();
    if (f.batch) {
        const BatchListRow& b = *f.batch;
        txtBHNo->setText(b.bhno);
        bhnoTyped_ = false;
        txtNRate->setText(PlainNumber(b.nrate));
        txtSize->setText(b.size);
        txtColour->setText(b.colour);
        txtExPdate->setText(b.exp);
        txtMfgDate->setText(b.mfg);
        txtBatchStyle->setText(b.style);
        txtFit->setText(b.fit);
    }
    // The batch's own company goes before the item's: a batch with none falls back on the item,
    // and when both are empty the brand box is left alone.
    const QString brand =
        f.batch && !f.batch->company.isEmpty() ? f.batch->company : f.item.company;
    if (!brand.isEmpty()) txtBrand->setCurrentText(brand);
}

void frmPurchase::itemByName() {
    const auto item = ItemByName(gCompanyConn, txtIName->text());
    if (!item) return;
    txtICode->setText(item->icode);
    txtSRate->setText(PlainNumber(item->srate));
    txtMRP->setText(PlainNumber(ItemMrpShown(*item)));
    // A line being modified whose item has not changed keeps its own brand, barcode, tax and rate.
    // Without this return, passing through the name box would replace the rate entered on the bill
    // with the proposed one. editName_ is empty for a new line.
    if (!editName_.isEmpty() && item->iname == editName_) return;
    txtBrand->setCurrentText(item->company);
    txtBarcode->setText(item->lotNo);
    txtTax->setCurrentText(item->ptax);
    givenRate_ = ProposedPurchaseRate(gCompanyConn, *item);
    txtRate->setText(givenRate_ > 0 ? PlainNumber(givenRate_) : QString());
    lockRate();
}

void frmPurchase::showItemList() {
    ListofItem->clear();
    for (const ItemListRow& r : FillPurchaseItemList(gCompanyConn, txtIName->text())) {
        auto* i = new QTreeWidgetItem(ListofItem);
        // The cells follow the headings set in layoutControls. takeItemPick reads columns 0 and 1
        // as code and name, and the alignment below counts on 5 and 6, so a change of order has to
        // be made in all these places.
        const QStringList cells{r.icode, r.iname,    r.group,  r.company,
                                r.stax,  r.saleRate, r.packing};
        for (int c = 0; c < cells.size(); ++c) i->setText(c, cells[c]);
        i->setTextAlignment(5, Qt::AlignRight);
        i->setTextAlignment(6, Qt::AlignRight);
    }
    // The first match becomes the current row, so a pick works without moving in the list; with no
    // match there is no row to select.
    if (ListofItem->topLevelItemCount() > 0)
        ListofItem->setCurrentItem(ListofItem->topLevelItem(0));
    ListofItem->show();
}

// Copies just the code and name and returns to the name box. The rates, tax and barcode come from
// itemByName, which the list wiring calls afterwards.
void frmPurchase::takeItemPick() {
    if (QTreeWidgetItem* i = ListofItem->currentItem()) {
        txtICode->setText(i->text(0));
        txtIName->setText(i->text(1));
        typed_->touch();
    }
    ListofItem->hide();
    txtIName->setFocus();
}

void frmPurchase::toggleBatchList() {
    if (lVBatch->isVisible()) {
        lVBatch->hide();
        return;
    }
    // One batch list serves both the purchase line and the return line, and the visible return
    // frame decides whose item it shows. takeBatchPick uses the same test, so a pick goes back to
    // the line the list was opened for.
    fillBatchList((FramePurchaseReturn->isVisible() ? txtRICODE : txtICode)->text());
    lVBatch->show();
    lVBatch->setFocus();
}

void frmPurchase::fillBatchList(const QString& icode) {
    QList<QStringList> rows;
    for (const BatchListRow& b : FillPurchaseBatchList(gCompanyConn, icode)) rows << batchCells(b);
    fillRows(lVBatch, rows);
}

void frmPurchase::takeBatchPick() {
    if (FramePurchaseReturn->isVisible()) {
        // A pick for the return line.
        if (QTreeWidgetItem* i = lVBatch->currentItem()) {
            takeBatchRow(i, TXTRBhno, TXTRRATE);
            // Column 9 of the batch row is kept for the return line, which has no box filled from
            // it here. The number depends on the column order of batchHeadings and batchCells.
            returnLotNo_ = i->text(9);
        }
        lVBatch->hide();
        TXTRBhno->setFocus();
        return;
    }
    if (QTreeWidgetItem* i = lVBatch->currentItem()) {
        takeBatchRow(i);
        // The number came from the list and was not typed. The rate is read back from its box only
        // after takeBatchRow has filled it, and the lock is then worked out from that rate.
        bhnoTyped_ = false;
        givenRate_ = txtRate->number();
        lockRate();
        typed_->touch();
    }
    lVBatch->hide();
    Frame5->show();
    txtBatchStyle->setFocus();
}

void frmPurchase::batchDetails(bool withBrand) {
    showBatch(BatchOf(gCompanyConn, txtICode->text(), txtBHNo->text()), withBrand);
}

// Works out total, sale rate, net rate and margins from the boxes as they stand. It runs on Enter
// in the rate or discount box and from the detail boxes; when the result says not to apply, what
// is typed stays.
void frmPurchase::calcRates() {
    const LineRates r =
        CalcPurchaseLineRates(gCompanyConn, lineEntry(), LeadingNumber(params_.SRate));
    if (!r.apply) return;
    txtTotal->setText(PlainNumber(r.total));
    txtSRate->setText(PlainNumber(r.saleRate));
    txtNRate->setText(PlainNumber(r.netRate));
    txtMargin->setText(r.margin);
    Margin->setText(r.marginPct);
}

// Goes from check to questions to write to list. All questions are answered before AddPurchaseLine
// runs, and a stop on the way leaves the boxes filled so that the line can be corrected and added
// again.
void frmPurchase::cmdAdd_Click() {
    const PurchaseHeader h = header();
    PurchaseLineEntry e = lineEntry();
    const auto refusal = CheckPurchaseLine(gCompanyConn, h, params_, e);
    if (refusal) {
        tellRefusal(*refusal);
        // Some refusals mean the bill cannot go on as it is; the refresh then offers to leave it
        // and still asks before lines are discarded.
        if (refusal->refresh) cmdRefresh_Click();
        return;
    }
    // The name from the item master replaces the typed one both in the box and in the entry, so
    // that the line is stored under the name belonging to its code.
    if (const auto item = ItemByCode(gCompanyConn, e.icode)) {
        txtIName->setText(item->iname);
        e.iname = item->iname;
    }
    // This is a notice and not a stop: the add goes on after it.
    if (e.rate <= 0) prompts().tell(kAppTitle, kInvalidRate, Icon::Critical);
    const LineQuestions q = PurchaseLineQuestions(gCompanyConn, h, params_, e);
    // Of the four questions this one alone can stop the add; the answers to the others are just
    // passed along. A question that is not needed is empty and is skipped, its answer keeping the
    // default.
    if (q.mrpChange && prompts().ask(kAppTitle, *q.mrpChange) != Answer::Yes) {
        txtBatchStyle->setFocus();
        return;
    }
    LineAnswers a;
    // The question asks about changing the expiry while the field says to keep it, so the test is
    // turned round: any answer but Yes keeps the batch's date.
    if (q.expiryChange)
        a.keepBatchExpiry = prompts().ask(kAppTitle, *q.expiryChange) != Answer::Yes;
    if (q.barcodeReplace)
        a.replaceBarcode = prompts().ask(kAppTitle, *q.barcodeReplace) == Answer::Yes;
    if (q.saleRateChange)
        a.changeItemRates = prompts().ask(kAppTitle, *q.saleRateChange) == Answer::Yes;
    try {
        const auto r = AddPurchaseLine(gCompanyConn, h, params_, computer_, e, a);
        if (const auto* no = std::get_if<PurchaseRefusal>(&r)) {
            prompts().tell(gCompanyName.isEmpty() ? kAppTitle : gCompanyName, no->text,
                           Icon::Critical);
            return;
        }
    } catch (const AppError& err) {
        TellError(err.text());
        return;
    }
    Frame5->hide();
    // Lists the stored lines again and then clears the boxes, which also ends the modifying of a
    // line. Both happen only after the write went through.
    ListPurchaseLines();
    clearLineBoxes();
    txtICode->setFocus();
}

void frmPurchase::cmdModify_Click() {
    const int row = currentRow(LV1, lines_.size());
    if (row < 0) return;
    // l refers into lines_, so nothing that reads the list again may be called before its last use
    // below.
    const PurchaseListLine& l = lines_.at(row);
    showLine(l);
    editName_ = l.iname;
    editSrno_ = l.srno;
    const QDate exp = DateFromText(l.exp), mfg = DateFromText(l.mfg);
    // showLine has already put the stored text in the box. It is rewritten day first when it can
    // be read as a date; a text that cannot stays as it is.
    if (exp.isValid()) txtExPdate->setText(exp.toString(QStringLiteral("dd-MM-yyyy")));
    if (mfg.isValid()) txtMfgDate->setText(mfg.toString(QStringLiteral("dd-MM-yyyy")));
    bhnoTyped_ = false;
    givenRate_ = l.rate;
    lockRate();
    Check1->setChecked(false);
    // The stored line is untouched until Add. From here the boxes stand for line editSrno_, and
    // Add changes that line where it would otherwise make a new one.
    lineEdit_ = true;
    txtICode->setFocus();
    RecalcTotals();
}

void frmPurchase::cmdRemove_Click() {
    const int row = currentRow(LV1, lines_.size());
    if (row < 0) return;
    const PurchaseHeader h = header();
    // The line's number is taken before the question, so the answer applies to the row that was
    // current when Remove was pressed.
    const int srno = lines_.at(row).srno;
    if (prompts().ask(kAppTitle, QStringLiteral("Are you sure to delete this entry ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    try {
        RemovePurchaseLine(gCompanyConn, h, computer_, srno);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    ListPurchaseLines();
}

// --- Keys and focus ---------------------------------------------------------------

void frmPurchase::wireKeys() {
    // Says what Enter, Escape, a click and leaving do in each box, by handing the methods above to
    // the shared wiring. The supplier boxes get both look-ups, so either the name or the code
    // fills in the other.
    PartyBox party{txtAcName, ListofSupp, txtBillno, [this] { takeSupplierPick(); },
                   [this] { supplierByName(); }};
    party.code = txtAcNo;
    party.byCode = [this] { return supplierByNo(); };
    partyBox(party);
    ItemBoxes items = lineItemBoxes(ListofItem);
    // Found by code the cursor goes on to the quantity (the name box is not
    // entered, so its look-up does not refill the rates).
    items.byBarcode = [this] { itemByBarcode(); };
    items.byCode = [this] { itemByCode(); };
    items.byName = [this] { itemByName(); };
    items.openList = [this] { showItemList(); };
    items.take = [this] { takeItemPick(); };
    items.nameEntered = [this] { itemByName(); };
    // The pick puts the name in its box first, since itemByName reads it from there to fill the
    // rates. The cursor then skips the name box and goes to the quantity.
    items.listPicked = [this] {
        takeItemPick();
        itemByName();
        txtQty->setFocus();
    };
    itemBoxes(items);
    quantityFlow(lineQuantityFlow(Check1, [this] { Frame7->open(); }));
    batchList(lVBatch, [this] { takeBatchPick(); });
    lineGrid(
        LV1, [this] { cmdModify_Click(); }, [this] { cmdRemove_Click(); });
    seriesKey(txtS, {txtSRNo, aVdate});
    onKey(aVPdate, [this](QKeyEvent* k) { return billDateKey(k); });
    for (QWidget* w : {static_cast<QWidget*>(txtBillno), static_cast<QWidget*>(aVdate),
                       static_cast<QWidget*>(aVPdate), static_cast<QWidget*>(OptionCredit)})
        onKey(w, Qt::Key_Escape, [this] { cancelOperation(); });
    // The rates are worked out before Enter moves on.
    for (QWidget* w : {static_cast<QWidget*>(txtRate), static_cast<QWidget*>(txtDisc)})
        onKey(w, [this](QKeyEvent* k) {
            if (IsEnterKey(k)) calcRates();
            // False leaves the key unused, so after the calculation Enter still moves to the next
            // box.
            return false;
        });

    onLeave(txtAcName, [this] { supplierByName(); });
    wireDetailLeaves([this](QWidget* w, std::function<void()> f) { onLeave(w, std::move(f)); },
                     [this](bool withBrand) { batchDetails(withBrand); }, [this] { calcRates(); });
    for (QWidget* w : {static_cast<QWidget*>(txtDiscRate), static_cast<QWidget*>(txtFright),
                       static_cast<QWidget*>(txtPackingcharge), static_cast<QWidget*>(txtOther),
                       static_cast<QWidget*>(txtDRCr)})
        onLeave(w, [this, w] { RecalcTotals(w); });
    onLeave(txtDRcrNoteNo, [this] { debitNoteChosen(); });
    onLeave(txtS, [this] {
        // The box is put into its normal form first, so "p" typed over "P" does not count as
        // another series. An empty series takes no number.
        txtS->setText(series());
        if (txtS->text().isEmpty()) return;
        // Another series, or a saved bill given up for a new number, leaves
        // the lines shown.
        const bool leaving = series() != series_ || loaded_;
        if (leaving && !mayLeaveBill(series_)) {
            txtS->setText(series_);
            return;
        }
        // After a real change of series or a saved bill, unsaved lines waiting in that series are
        // asked about. With the same series and no saved bill the number is taken without that
        // question, as the lines are those already on the screen.
        takeNewNumber(leaving);
    });
    onClick(Label25, [this] { toggleBatchList(); });
    wireReturnKeys();
}

std::optional<bool> frmPurchase::screenEvent(QObject* watched, QEvent* event) {
    // The size grid and the return frame share the place of the line list, so it is arranged again
    // when either appears or goes. False lets the event continue to the widget; an empty result at
    // the end leaves the decision to the caller.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
        (watched == Frame7 || watched == FramePurchaseReturn)) {
        updateListPlace();
        return false;
    }
    // Reacts to a mouse click into the box and not to arriving by Enter or Tab. The call is
    // queued, so it runs after the click and its focus change are finished and can move the focus
    // itself.
    if (event->type() == QEvent::FocusIn && watched == TXTRBhno &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
        QMetaObject::invokeMethod(
            this, [this] { returnBatchEntered(); }, Qt::QueuedConnection);
    return std::nullopt;
}

// More than a plain question: mayLeaveBill may ask the user and discard the lines or drop the copy
// before this answers false.
bool frmPurchase::keepsUnsavedDocument() {
    // Lines of this workstation not saved yet are asked about; a saved bill
    // shown for a look gives way.
    return !mayLeaveBill();
}

void RegisterPurchaseForms() {
    FormManager& forms = FormManager::instance();
    // The lambda makes the screen only when it is called. The constructor already reads the
    // company database, so registering must not create one.
    forms.registerForm(QStringLiteral("frmPurchase"), [] { return new frmPurchase; });
    RegisterChangePurchaseSeriesForm();
    RegisterPurReturnForm();
}
