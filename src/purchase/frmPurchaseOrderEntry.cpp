/*
 * Runs the entry screen for purchase orders, from header and line boxes to list, totals, saving,
 * deleting and printing. Lines do not live in the widgets: adding, changing or removing one goes
 * through the database under series, number and computer_, and LoadOrderLines then redraws the
 * list and totals. ReadPurchaseOrder opens a stored order as a working copy, remembered in copySr_
 * and copyNo_, while loaded_ and stamp_ travel with header() into saves and deletes. A held copy
 * has to be saved, left or discarded before another order takes the screen. DocumentFrame supplies
 * the shared boxes and key handling.
 */
#include "purchase/frmPurchaseOrderEntry.h"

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
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/clock.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/item_list_model.h"
#include "masters/products.h"
#include "printing/frmViewer.h"
#include "printing/report_render_ui.h"
#include "purchase/purchase_order_sizes.h"
#include "purchase/size_grid_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "ui/tree_list_ui.h"

namespace {

const QString kOrderCaption = QStringLiteral("Purchase Order Entry");

}  // namespace

// layoutControls comes first because every later step uses the widgets it creates. LVBatch has
// fixed headings and is fitted once here, while LV1 is fitted in LoadOrderSettings, since two of
// its headings come from the settings. params_ must be loaded before the Edit and Delete rights
// are worked out from it.
frmPurchaseOrderEntry::frmPurchaseOrderEntry(QWidget* parent)
    : DocumentFrame("frmPurchaseOrderEntry", kOrderCaption, parent) {
    layoutControls();
    SetFormStyle(this);
    wireFlow();
    wireKeys();
    FitHeadings(LVBatch);

    // Load, in its order: tax codes, suppliers, items, brands, settings.
    try {
        // A failed read leaves the combo empty and the form still opens. The brand list below is
        // treated the same way.
        txtTax->addItems(PurchaseTaxCodes(gCompanyConn));
    } catch (const AppError&) {
    }
    // Qt selects the first entry when items are added to an empty combo. Index -1 undoes that, so
    // no tax code is set until an item or the user brings one.
    txtTax->setCurrentIndex(-1);
    FillSupplierList();
    FillItemList();
    // Suppliers and items made meanwhile (F10) come into the lists.
    RefreshListsOnReturn(this, [this] {
        FillSupplierList();
        FillItemList();
        LoadOrderSettings();
    });
    try {
        txtBrand->addItems(ManufacturerNames(gCompanyConn));
    } catch (const AppError&) {
    }
    txtBrand->setCurrentIndex(-1);
    LoadOrderSettings();
    setEditDeleteByRights(SavedDocumentsLocked(params_));
    Frame7->setOrderLayout();
    aVdate->setDate(Today());
    aVPdate->setDate(Today());
    txtDRcrNoteNo->setEnabled(true);
    OptionCash->setChecked(true);
    try {
        // The series is looked up for this computer. If that fails, "P" is used so that the box is
        // not blank, because order numbers are proposed and read by series.
        txtS->setText(PurchaseSeries(gMainConn, computer_));
    } catch (const AppError&) {
        txtS->setText(QStringLiteral("P"));
    }
}

// Creates the widgets and places them, but connects no button; wireFlow and wireKeys do that
// afterwards. The make... helpers fill the shared member pointers, so each has to run before the
// layout code that uses those boxes.
void frmPurchaseOrderEntry::layoutControls() {
    makeHeaderBoxes(this, this, kOrderCaption, 22, QStringLiteral("Date"));
    txtS->setMaximumWidth(40);
    auto* pay = new QWidget(PT1);
    makePaymentOptions(pay, this, QStringLiteral("&Cash"), QStringLiteral("C&redit"), 0);
    txtDiscRate = new NumberBox(PT1, "txtDiscRate", NumberKind(), this);
    HeaderGrid h = headerGrid(PT1);
    h.put(0, QString(), txtS);
    h.put(0, QStringLiteral("Sr No."), txtSRNo);
    h.put(0, QStringLiteral("Date"), aVdate);
    h.put(0, QStringLiteral("Party"), txtAcName, 3);
    h.put(0, QString(), txtAcNo);
    // The second header row starts again from the left edge, so the column counter is set back
    // before it is filled.
    h.column = 0;
    h.put(1, QStringLiteral("Ref. No."), txtBillno, 2);
    h.put(1, QStringLiteral("Date"), aVPdate);
    h.put(1, QString(), pay, 2);
    h.put(1, QStringLiteral("Disc @"), txtDiscRate);
    h.grid->setColumnStretch(5, 3);
    ListofSupp = new QListWidget(this);
    ListofSupp->setObjectName(QStringLiteral("ListofSupp"));
    ListofSupp->setMaximumHeight(120);
    ListofSupp->hide();

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    makeLineBoxes(Frame1, this);
    Check1 = NamedCheck(Frame1, QStringLiteral("Set Multiple Size"), "Check1");
    auto* l = new QGridLayout(Frame1);
    const QList<std::pair<QString, QWidget*>> heads{{QStringLiteral("Bar Code"), txtBarcode},
                                                    {QStringLiteral("ICode"), txtICode},
                                                    {QStringLiteral("INAME"), txtIName},
                                                    {QStringLiteral("Qty"), txtQty},
                                                    {QStringLiteral("Free"), txtFree},
                                                    {QStringLiteral("Rate"), txtRate},
                                                    {QStringLiteral("Last Pur. Rate"), txtSRate},
                                                    {QStringLiteral("Disc%"), txtDisc},
                                                    {QStringLiteral("Total"), txtTotal}};
    captionsAbove(l, heads);
    // Columns count from 0, so 2 is the INAME box, which takes the spare width.
    l->setColumnStretch(2, 3);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(txtMargin);
    lineButtons->addWidget(Margin);
    lineButtons->addStretch(1);
    lineButtons->addWidget(Check1);
    for (QPushButton* b : {cmdAdd, cmdModify, cmdRemove}) lineButtons->addWidget(b);
    // The button row spans as many columns as heads has entries, at present 9. A box added to
    // heads widens the span by itself.
    l->addLayout(lineButtons, 2, 0, 1, heads.size());

    ListofItem = new QTableView(this);
    ListofItem->setObjectName(QStringLiteral("ListofItem"));
    // The model is owned by the form, as a Qt view does not take ownership of its model. It is
    // made once; later searches only change its filter.
    itemModel_ = new ItemListModel(gCompanyConn, PurchaseOrderItemPickSpec(), this);
    ListofItem->setModel(itemModel_);
    ListofItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListofItem->setSelectionMode(QAbstractItemView::SingleSelection);
    ListofItem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListofItem->verticalHeader()->hide();
    ListofItem->horizontalHeader()->setStretchLastSection(true);
    ListofItem->setColumnWidth(0, 420);
    ListofItem->installEventFilter(this);
    ListofItem->setMaximumHeight(150);
    ListofItem->hide();

    makeDetailBoxes(this, this);
    // Tab passes the prices before the colour here.
    setTabOrder(txtSize, txtMRP);
    // setTabOrder puts its second widget straight after its first, so these calls have to follow
    // the chain from left to right. The Enter route in wireFlow uses the same sequence of size,
    // MRP, NRate and colour, and the two should be changed together.
    setTabOrder(txtMRP, txtNRate);
    setTabOrder(txtNRate, txtColour);
    Label25 = NamedLabel(Frame5, QStringLiteral("Style"), "Label25");
    Label25->setToolTip(QStringLiteral("Click for the item's batches"));
    Label25->installEventFilter(this);
    layDetailBoxes(
        {QString(), QStringLiteral("Batch"), QStringLiteral("MRP"), QStringLiteral("NRate"),
         QStringLiteral("Mfg Date"), QStringLiteral("Exp Date."), QStringLiteral("Disc Rs."),
         QStringLiteral("Tax"), QStringLiteral("Fit Type"), QStringLiteral("Brand")},
        Label25, true);

    Frame7 = new SizeGridPanel(this);
    // The form watches the panel's boxes for its own Enter and Escape.
    for (QWidget* w :
         {static_cast<QWidget*>(Frame7->txttempbhno), static_cast<QWidget*>(Frame7->txttempColour),
          static_cast<QWidget*>(Frame7->txttempqty), static_cast<QWidget*>(Frame7->txttempmrp),
          static_cast<QWidget*>(Frame7->txttempPrate), static_cast<QWidget*>(Frame7->txtTempSRate),
          static_cast<QWidget*>(Frame7->txttempmfgcode),
          static_cast<QWidget*>(Frame7->txttempexpcode),
          static_cast<QWidget*>(Frame7->txtTempBrand), static_cast<QWidget*>(Frame7->txttempFit),
          static_cast<QWidget*>(Frame7->txtDisc1), static_cast<QWidget*>(Frame7->MSGrid)})
        w->installEventFilter(this);

    LVBatch = new QTreeWidget(this);
    LVBatch->setObjectName(QStringLiteral("LVBatch"));
    LVBatch->setRootIsDecorated(false);
    LVBatch->setHeaderLabels(batchHeadings());
    LVBatch->installEventFilter(this);
    LVBatch->setMaximumHeight(150);
    LVBatch->hide();

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->installEventFilter(this);
    txtTQty = NamedLabel(this, QStringLiteral("Total Qty: "), "txtTQty");

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    txtSAmt = TotalBox(Frame3, "txtSAmt");
    txtDiscAmt = TotalBox(Frame3, "txtDiscAmt");
    txtTaxAmt = TotalBox(Frame3, "txtTaxAmt");
    txtINCDiscount = TotalBox(Frame3, "txtINCDiscount");
    txtOther = new NumberBox(Frame3, "txtOther", NumberKind{true, false}, this);
    txtDRcrNoteNo = NamedCombo(Frame3, "txtDRcrNoteNo", true, this);
    txtDRcrNoteNo->lineEdit()->installEventFilter(this);  // a click looks the note up
    txtDRCr = new NumberBox(Frame3, "txtDRCr", NumberKind(), this);
    txtBamt = TotalBox(Frame3, "txtBamt");
    auto* t = new QGridLayout(Frame3);
    const QList<std::pair<QString, QWidget*>> totals{
        {QStringLiteral("Total Amt"), txtSAmt},   {QStringLiteral("Discount"), txtDiscAmt},
        {QStringLiteral("GST Amt"), txtTaxAmt},   {QStringLiteral("Incl. Tax"), txtINCDiscount},
        {QStringLiteral("Other(+/-)"), txtOther}, {QStringLiteral("DR Note"), txtDRcrNoteNo},
        {QStringLiteral("DR/CR"), txtDRCr},       {QStringLiteral("Bill Amt"), txtBamt}};
    captionsAbove(t, totals);

    documentButtons(cmdnew, cmdSavePrint, cmdEdit, cmdDelete, cmdRefresh, cmdLogOff);
    cmdCheckOrderLevel =
        NamedButton(this, QStringLiteral("&Check Order Level"), "cmdCheckOrderLevel");
    QHBoxLayout* buttons = buttonRow(
        {cmdnew, cmdSavePrint, cmdEdit, cmdDelete, cmdRefresh, cmdCheckOrderLevel, cmdLogOff});
    St1 = hintBar();

    auto* v = new QVBoxLayout(this);
    v->setSpacing(3);
    v->addWidget(l2, 0, Qt::AlignHCenter);
    v->addWidget(PT1);
    v->addWidget(ListofSupp);
    v->addWidget(Frame1);
    v->addWidget(ListofItem);
    v->addWidget(LVBatch);
    v->addWidget(Frame5);
    v->addWidget(Frame7, 1);
    v->addWidget(LV1, 1);
    v->addWidget(txtTQty);
    v->addWidget(Frame3);
    v->addLayout(buttons);
    v->addWidget(St1);
    resize(1300, 700);
}

// Connects buttons and typing to their handlers and builds the Enter route. The text boxes use
// textEdited, which Qt sends for typing but not for setText. The code can therefore fill the
// number, supplier and item boxes without starting another read or reopening a list.
void frmPurchaseOrderEntry::wireFlow() {
    connect(cmdCheckOrderLevel, &QPushButton::clicked, this,
            &frmPurchaseOrderEntry::cmdCheckOrderLevel_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmPurchaseOrderEntry::cmdAdd_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmPurchaseOrderEntry::cmdModify_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmPurchaseOrderEntry::cmdRemove_Click);
    connect(Check1, &QCheckBox::toggled, this, &frmPurchaseOrderEntry::Check1_Click);
    Frame7->addRequested = [this] { Command1_Click(); };
    // The order is read again at every keystroke: typing 12 reads number 1 and then number 12. An
    // order already held for change is settled by leaveCopyFor inside that read.
    connect(txtSRNo, &QLineEdit::textEdited, this, [this] { ReadPurchaseOrder(); });
    connect(txtAcName, &QLineEdit::textEdited, this, [this](const QString& text) {
        // No suggestions are needed for a blank box or for a name that already matches a supplier.
        // Otherwise the first name starting with the typed text is selected, ignoring case, so
        // "ab" finds "ABC". With no match the selection is cleared, and a later pick leaves the
        // typed text as it is.
        if (text.trimmed().isEmpty() || SupplierByName(gCompanyConn, text)) return;
        ListofSupp->show();
        const auto found = ListofSupp->findItems(text, Qt::MatchStartsWith);
        ListofSupp->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    });
    connect(txtIName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.trimmed().isEmpty()) return;
        // A complete item name returns before the list is touched. If the look-up fails, the list
        // is still shown, with the rows the model has at that point.
        try {
            if (ItemByName(gCompanyConn, text)) return;
            itemModel_->setFilter(text);
        } catch (const AppError&) {
        }
        showItemList();
    });
    connect(txtDRcrNoteNo, &QComboBox::activated, this, [this] { debitNote(); });

    // Enter moves on in the order staff type an order.
    next_ = headerChain();
    // The shared chains go in first and this form's own pairs last, so that where both name the
    // same box this form's step is the one that holds. The Disc @ box leads into the bar code,
    // which joins the header to the line.
    next_.insert(lineChain());
    next_.insert({{txtDiscRate, txtBarcode},
                  {txtBatchStyle, txtSize},
                  {txtBHNo, txtSize},
                  {txtSize, txtMRP},
                  {txtMRP, txtNRate},
                  {txtNRate, txtColour},
                  {txtColour, txtMfgDate}});
    hints_ = headerHints();
    hints_.insert(lineHints());
}

// --- State ------------------------------------------------------------------------

void frmPurchaseOrderEntry::LoadOrderSettings() {
    // Runs at start and again whenever the user returns to the form, so everything below must bear
    // repeating. After a failed read the method stops before touching the screen, and captions,
    // widths and buttons stay consistent with the settings still in params_.
    try {
        params_ = LoadParameters(gMainConn, gInstDir);
    } catch (const AppError&) {
        return;  // the settings keep their previous values
    }
    // Just the text "1", with spaces around it ignored, opens the rate box. An empty setting or
    // any other text locks it.
    txtRate->setEnabled(params_.ChangePurRate.trimmed() == QLatin1String("1"));
    // An order being entered keeps its buttons; the rule itself is enforced
    // where a change runs.
    if (!entering()) setEditDeleteByRights(SavedDocumentsLocked(params_));
    txtSSizeCap1->setText(params_.CAP_SSIZE);
    txtColourcap1->setText(params_.CAP_COLOUR);
    Frame7->setColourCaption(params_.CAP_COLOUR);
    LV1->setHeaderLabels(
        lineHeadings(QStringLiteral("NTOTAL"), params_.CAP_SSIZE, params_.CAP_COLOUR));
    // Minimum widths in twips for columns 0 to 8; later columns keep the width FitHeadings gave
    // them. The larger of the two wins, so a column fitted at 90 pixels whose entry converts to 60
    // stays at 90 and its heading is not cut.
    const int widths[] = {1000, 3000, 1000, 1000, 1000, 1000, 1200, 800, 800};
    FitHeadings(LV1);
    for (int i = 0; i < 9; ++i)
        LV1->setColumnWidth(i, std::max(LV1->columnWidth(i), widths[i] / kTwipsPerPixel));
}

// Takes a fresh snapshot of the header boxes at each call. Cash is read as "credit not chosen", so
// the order counts as cash if neither option is checked. loaded_ and stamp_ go along to tell the
// database calls whether this is a stored order and which state of it was read.
OrderHeader frmPurchaseOrderEntry::header() const {
    OrderHeader h;
    readHeader(h);
    h.cash = !OptionCredit->isChecked();
    h.saved = loaded_;
    h.stamp = stamp_;
    return h;
}

// Empties the header and totals and forgets which order was open. Series and dates stay for the
// next order, and the line list is left to the callers. Nothing is discarded in the database here,
// so callers must first have saved, left or discarded the working copy whose name is dropped.
void frmPurchaseOrderEntry::ClearOrderScreen() {
    for (QLineEdit* e :
         {txtAcNo, txtSRNo, txtAcName, txtBillno, txtBamt, txtTaxAmt,
          static_cast<QLineEdit*>(txtDiscRate), txtDiscAmt, txtSAmt,
          static_cast<QLineEdit*>(txtOther), txtBarcode, static_cast<QLineEdit*>(txtDRCr)})
        e->clear();
    // The note's amount is gone with it, so the number goes too.
    txtDRcrNoteNo->setCurrentText(QString());
    txtINCDiscount->clear();
    payKindOf_.clear();
    loaded_ = false;
    stamp_.reset();
    copySr_.clear();
    copyNo_.clear();
}

// Besides emptying the boxes, this ends a change in progress. If lineEdit_ and editSrno_ stayed
// set, the next Add would be sent as a change of the old line instead of a new one.
void frmPurchaseOrderEntry::clearLineBoxes() {
    clearBoxes();
    editName_.clear();
    lineEdit_ = false;
    editSrno_ = 0;
}

// --- Lists and totals --------------------------------------------------------------

void frmPurchaseOrderEntry::CalcOrderTotals(QWidget* left) {
    // An order figure no shop means is told once, in the box just left.
    if (const auto no = OrderHeaderFigureRefusal(header())) {
        // The message appears only if the box just left is the one at fault. Leaving txtOther
        // while txtDiscRate holds the refused figure says nothing, and neither do calls made
        // without a box, such as the one at the end of LoadOrderLines.
        if (left && left->objectName() == no->focus) tellRefusal(*no);
        return;
    }
    OrderTotals t;
    try {
        t = ::CalcOrderTotals(gCompanyConn, header(), computer_);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // An order without lines shows a blank total amount, not a zero. The other totals are written
    // in either case.
    txtSAmt->setText(t.hasLines ? PlainNumber(t.samt) : QString());
    txtDiscAmt->setText(PlainNumber(t.discAmt));
    txtTaxAmt->setText(PlainNumber(t.taxAmt));
    txtINCDiscount->setText(PlainNumber(t.incDiscount));
    txtBamt->setText(PlainNumber(t.bamt));
}

// Reads the lines stored for this series, number and computer and rebuilds the grid. LV1 and
// lines_ must keep the same rows in the same order, because Modify and Remove use the grid row as
// an index into lines_. Both are emptied before the read, so after a failure there is no old row
// left to act on.
void frmPurchaseOrderEntry::LoadOrderLines() {
    LV1->clear();
    lines_.clear();
    OrderLines lines;
    try {
        lines = ::LoadOrderLines(gCompanyConn, txtS->text().trimmed().toUpper(), txtSRNo->text(),
                                 computer_);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    lines_ = lines.rows;
    QList<QStringList> rows;
    // The cells must come in the order of the headings set in LoadOrderSettings. The shared
    // columns come from lineCells, and lot discount, style, brand and fit are appended after them.
    for (const OrderListLine& l : lines_)
        rows << (lineCells(l, l.netSAmt, PlainNumber(l.free))
                 << PlainNumber(l.lotDisc) << l.style << l.brand << l.fit);
    fillRows(LV1, rows);
    txtTQty->setText(lines.totalQty);
    CalcOrderTotals();
}

void frmPurchaseOrderEntry::FillSupplierList() {
    try {
        // The names are fetched before the list is cleared, so a failed refresh keeps the
        // suppliers already shown.
        const QStringList names = ::FillSupplierList(gCompanyConn);
        ListofSupp->clear();
        ListofSupp->addItems(names);
    } catch (const AppError&) {
    }
}

void frmPurchaseOrderEntry::FillItemList() {
    try {
        itemModel_->setFilter(QString());
    } catch (const AppError&) {
    }
}

// --- Reading, opening ------------------------------------------------------------

bool frmPurchaseOrderEntry::holdsCopyOf(const QString& sr, const QString& number) const {
    // An empty copyNo_ means no copy is held, so a blank number can never match. Case and outer
    // spaces do not count: a copy of "P" and "12" matches "p" and " 12".
    return !copyNo_.isEmpty() && copyNo_.compare(number.trimmed(), Qt::CaseInsensitive) == 0 &&
           copySr_.compare(sr.trimmed(), Qt::CaseInsensitive) == 0;
}

// Answers whether the screen may move on to the given order. It may if no copy is held, if the
// copy is that same order, or if the held one could be left. When the user keeps the copy or the
// call fails, the answer is false and copySr_ and copyNo_ still name it.
bool frmPurchaseOrderEntry::leaveCopyFor(const QString& sr, const QString& number) {
    if (copyNo_.isEmpty() || holdsCopyOf(sr, number)) return true;
    // header() would not do here, because the number box already shows the order being moved to.
    // The held order is described from the remembered series and number instead.
    OrderHeader held;
    held.sr = copySr_;
    held.billNo = copyNo_;
    held.saved = true;
    try {
        if (LeaveOrderDraft(gCompanyConn, held, computer_) == DraftLeft::Kept) return false;
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    copySr_.clear();
    copyNo_.clear();
    return true;
}

// Brings the order named by the series and number boxes onto the screen. If no stored order is
// found, loaded_ becomes false and the header boxes stay as they are, but the lines are still
// loaded, because a new order can have lines held under its number before it is saved.
void frmPurchaseOrderEntry::ReadPurchaseOrder() {
    const QString sr = txtS->text().trimmed().toUpper();
    // The order held for change already: its copy and stamp stand.
    if (holdsCopyOf(sr, txtSRNo->text())) {
        LoadOrderLines();
        return;
    }
    // Another order on the screen: the one held for change is left first;
    // kept, it stays on the screen.
    if (!leaveCopyFor(sr, txtSRNo->text())) {
        // The typed number is put back to that of the held order with signals blocked, so nothing
        // connected to the box reacts to the correction.
        const QSignalBlocker quiet(txtSRNo);
        txtS->setText(copySr_);
        txtSRNo->setText(copyNo_);
        return;
    }
    std::optional<OrderRecord> rec;
    try {
        rec = ::ReadPurchaseOrder(gCompanyConn, sr, txtSRNo->text());
        // Its lines as this workstation's working copy, after its stamp.
        if (rec) {
            // The copy is named only after it has been opened. If opening fails, rec is emptied as
            // well and the order does not count as loaded, so a later read starts afresh instead
            // of taking the shortcut above.
            OpenOrderCopy(gCompanyConn, rec->header, computer_);
            copySr_ = rec->header.sr.trimmed().toUpper();
            copyNo_ = rec->header.billNo.trimmed();
        }
    } catch (const AppError& e) {
        TellError(e.text());
        rec.reset();
    }
    if (rec) {
        const OrderHeader& h = rec->header;
        if (h.vdate.isValid()) aVdate->setDate(h.vdate);
        if (h.pdate.isValid()) aVPdate->setDate(h.pdate);
        txtAcName->setText(h.acname);
        txtAcNo->setText(h.acno);
        (h.cash ? OptionCash : OptionCredit)->setChecked(true);
        // Marks the pay kind just shown as belonging to this supplier. takeSupplierPayKind
        // compares against this value when the supplier is looked up again, and the order's stored
        // choice is the one it starts from.
        payKindOf_ = h.acno;
        txtBillno->setText(h.pbillNo);
        // The stored totals appear first. LoadOrderLines at the end recalculates them from the
        // lines, so these figures remain only if that calculation is refused or fails.
        txtSAmt->setText(PlainNumber(rec->stored.samt));
        txtDiscRate->setText(PlainNumber(h.discRate));
        txtDiscAmt->setText(PlainNumber(rec->stored.discAmt));
        txtTaxAmt->setText(PlainNumber(rec->stored.taxAmt));
        txtOther->setText(PlainNumber(h.other));
        txtDRCr->setText(PlainNumber(h.drcr));
        txtBamt->setText(PlainNumber(rec->stored.bamt));
        txtDRcrNoteNo->setCurrentText(h.drcrNo);
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(!SavedDocumentsLocked(params_));
        showEntering(true);
        loaded_ = true;
        stamp_ = h.stamp;
    } else {
        loaded_ = false;
        stamp_.reset();
    }
    LoadOrderLines();
}

void frmPurchaseOrderEntry::openDocument(const DocumentRequest& request) {
    // Only the first letter of the series is used, in upper case, so "po" becomes "P". Setting the
    // number by code does not send textEdited, which is why ReadPurchaseOrder is called directly.
    if (!request.series.isEmpty()) txtS->setText(request.series.left(1).toUpper());
    txtSRNo->setText(request.number.trimmed());
    ReadPurchaseOrder();
    txtAcName->setFocus();
}

// --- Header handlers -------------------------------------------------------------

void frmPurchaseOrderEntry::supplierByName() {
    try {
        if (const auto s = SupplierByName(gCompanyConn, txtAcName->text())) {
            txtAcNo->setText(s->acno);
            takeSupplierPayKind(*s);
        }
    } catch (const AppError&) {
    }
}

// The result tells the key handling set up in wireKeys whether the number was found. An unknown
// number and a failed look-up both give false and leave the name as it was.
bool frmPurchaseOrderEntry::supplierByNo() {
    try {
        if (const auto s = SupplierByNo(gCompanyConn, txtAcNo->text())) {
            txtAcName->setText(s->acname);
            takeSupplierPayKind(*s);
            return true;
        }
    } catch (const AppError&) {
    }
    return false;
}

// An order is placed on the supplier's own terms, as its bill will be.
void frmPurchaseOrderEntry::takeSupplierPayKind(const Supplier& s) {
    // No value means the current choice stands. Otherwise true selects credit and false selects
    // cash.
    if (const std::optional<bool> credit = SupplierPayKindOnChange(s, payKindOf_))
        (*credit ? OptionCredit : OptionCash)->setChecked(true);
}

void frmPurchaseOrderEntry::takeSupplierPick() {
    // With the list hidden, its current row may come from an earlier search and would overwrite
    // the name now typed, so nothing is taken.
    if (!ListofSupp->isVisible()) return;
    if (QListWidgetItem* i = ListofSupp->currentItem()) txtAcName->setText(i->text());
    ListofSupp->hide();
    txtAcName->setFocus();
}

// Fills the note's amount and then the totals that depend on it. An unknown note or a failed
// look-up clears the amount, so a figure from an earlier note cannot stay in the bill. The order's
// own identity is passed along with the supplier and note number.
void frmPurchaseOrderEntry::debitNote() {
    std::optional<double> balance;
    try {
        balance = OrderDebitNote(gCompanyConn, txtAcNo->text(), txtDRcrNoteNo->currentText(),
                                 OwnDocumentOf(header()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    if (balance)
        txtDRCr->setText(PlainNumber(*balance));
    else
        txtDRCr->clear();
    CalcOrderTotals();
}

void frmPurchaseOrderEntry::cancelOperation() {
    // Taken before anything is cleared, because the discard needs the series and number that
    // ClearOrderScreen wipes. The screen is emptied only after the discard has gone through; a No
    // or a failure leaves the order as it was.
    const OrderHeader h = header();
    try {
        // Lines changed are asked for in their own words; else the cancel
        // question, and an order opened but not changed goes without a trace.
        if (OrderLinesChanged(gCompanyConn, h, computer_)) {
            if (prompts().ask(kAppTitle, kDiscardDraftQuestion, Icon::Question) != Answer::Yes)
                return;
            DiscardOrderLines(gCompanyConn, h.sr, h.billNo, computer_);
        } else {
            if (prompts().ask(windowTitle(), QStringLiteral("Cancel operation?"), Icon::Question) !=
                Answer::Yes)
                return;
            // An unchanged copy, or lines taken off again, leave nothing behind.
            DiscardOrderLines(gCompanyConn, h.sr, h.billNo, computer_);
        }
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    ClearOrderScreen();
    LV1->clear();
    lines_.clear();
    txtTQty->setText(QStringLiteral("Total Qty: "));
    cmdAdd->setText(QStringLiteral("&Add"));
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
}

// --- Buttons ------------------------------------------------------------------------

void frmPurchaseOrderEntry::cmdnew_Click() {
    // One button serves two steps. While nothing is being entered it takes the next number and
    // opens the entry; during entry it saves.
    if (!entering()) {
        try {
            // Lines left unsaved before are asked for before the number is taken.
            OfferLeftOrderDraft(gCompanyConn, txtS->text(), computer_);
            txtSRNo->setText(NewOrderNo(gCompanyConn, txtS->text(), computer_));
        } catch (const AppError& e) {
            prompts().tell(kAppTitle, e.text(), Icon::Critical);
            return;
        }
        ReadPurchaseOrder();
        // These follow ReadPurchaseOrder because that call may set the same buttons itself. A new
        // order has nothing stored yet to edit or delete.
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        showEntering(true);
        txtAcName->setFocus();
        return;
    }
    // Both dates go into the header: a date that cannot be read is refused.
    for (DateBox* box : {aVdate, aVPdate}) {
        if (!box->check()) {
            // lastSaved_ is emptied on each path that ends without a save, since
            // cmdSavePrint_Click hands it to the print step right afterwards. Otherwise the order
            // saved before this one would be printed.
            lastSaved_.clear();
            return;
        }
        if (!box->date()) {
            lastSaved_.clear();
            prompts().tell(kAppTitle, QStringLiteral("Invalid date in Date: type it as dd/mm/yyyy"),
                           Icon::Warning);
            box->setFocus();
            return;
        }
    }
    // r is filled inside the callback and means something only when sent.kind is Done. On the
    // other outcomes the guarded call reports through sent, and pending_ carries what it needs
    // from one attempt to the next.
    std::variant<SavedOrder, OrderRefusal> r;
    GuardedSave sent;
    try {
        sent = RunGuardedSave(gCompanyConn, guarded::purchaseOrder(), pending_,
                              [&](const QString& token) {
                                  r = SavePurchaseOrder(gCompanyConn, gMainConn, header(), params_,
                                                        computer_, gUserName, loaded_, token);
                              });
    } catch (const DocumentChangedElsewhere& e) {
        lastSaved_.clear();
        changedElsewhere(e);
        return;
    } catch (const AppError& e) {
        lastSaved_.clear();
        TellError(e.text());
        return;
    }
    if (sent.kind != GuardedSave::Done) {
        TellSaveOutcome(sent);
        // If an earlier attempt turns out to have been stored, its number is kept for printing and
        // the screen is cleared as after a normal save. With any other outcome the order stays on
        // the screen so it can be saved again.
        lastSaved_ = sent.saved ? sent.saved->number : QString();
        if (sent.kind == GuardedSave::SavedBefore) afterSave();
        return;
    }
    // In the message %1 is the number asked for and %2 the one given, as in "Order No 12 was taken
    // by another computer; this order is saved as 13." A false result ends here with the entry
    // still on the screen.
    if (!keepSaved(r, QStringLiteral("Order No %1 was taken by another computer; this order is "
                                     "saved as %2.")))
        return;
    afterSave();
}

// Returns the form to its idle state after a save. The copy is simply forgotten and does not pass
// through leaveDraft, so the user is not asked about lines that are already stored. The focus goes
// to New, ready for the next order.
void frmPurchaseOrderEntry::afterSave() {
    // The working copy is the stored order now.
    copySr_.clear();
    copyNo_.clear();
    LV1->clear();
    lines_.clear();
    txtTQty->setText(QStringLiteral("Total Qty: "));
    ClearOrderScreen();
    txtINCDiscount->clear();
    showEntering(false);
    if (SavedDocumentsLocked(params_)) {
        cmdEdit->setEnabled(false);
    } else {
        cmdEdit->setEnabled(true);
        cmdDelete->setEnabled(true);
    }
    cmdnew->setFocus();
}

// Saves through cmdnew_Click and prints by lastSaved_, because the header boxes are already empty
// after a successful save. PrepareOrderPrint decides whether there is something to print: a
// refusal is told, and an empty report file ends the step quietly.
void frmPurchaseOrderEntry::cmdSavePrint_Click() {
    cmdnew_Click();
    told([this] {
        const OrderPrint p = PrepareOrderPrint(gCompanyConn, params_, lastSaved_);
        if (p.refusal) return tellRefusal(*p.refusal);
        if (p.reportFile.isEmpty()) return;
        ReportRunner run;
        run.reportFile = p.reportFile;
        // The query names no order, so the preview shows what LocalSale holds when the report
        // runs. PrepareOrderPrint therefore has to come before it.
        run.query = QStringLiteral("Select * from LocalSale Order by PageNo");
        run.windowTitle = QStringLiteral("Purchase Order");
        run.destination = ReportDestination::Preview;
        run.run();
    });
}

void frmPurchaseOrderEntry::cmdEdit_Click() {
    OpenDocumentFinder(QStringLiteral("Purchaseord"), txtS->text().trimmed().toUpper(),
                       objectName());
}

void frmPurchaseOrderEntry::cmdDelete_Click() {
    // The header is fixed before the question, so the number the user confirms is the one deleted.
    // Answering No also ends in cmdRefresh_Click, which lets leaveDraft deal with the lines before
    // the screen is cleared.
    const OrderHeader h = header();
    if (h.billNo.isEmpty()) return;
    if (prompts().ask(kAppTitle, DeleteEntryQuestion(h.billNo), Icon::Critical) == Answer::Yes) {
        // Starts out holding Warnings so that the variant has a defined content even if the
        // callback never runs.
        std::variant<Warnings, OrderRefusal> r = Warnings();
        GuardedSave sent;
        try {
            sent = RunGuardedDelete(gCompanyConn, guarded::purchaseOrder(), pending_,
                                    [&](const QString& token) {
                                        r = DeletePurchaseOrder(gCompanyConn, gMainConn, h, params_,
                                                                computer_, gUserName, token);
                                    });
        } catch (const DocumentChangedElsewhere& e) {
            // Nothing typed is kept by a delete: told, and the stored order shown.
            prompts().tell(kAppTitle, DeleteRefusedText(e.kind(), e.number()), Icon::Information);
            showStored(e);
            return;
        } catch (const AppError& e) {
            prompts().tell(kAppTitle, QStringLiteral("Error  ") + e.text(), Icon::Critical);
            return;
        }
        if (sent.kind != GuardedSave::Done) {
            TellSaveOutcome(sent);
            // Not deleted (or not known yet): the order stays as it is.
            if (sent.kind != GuardedSave::SavedBefore) return;
        } else if (const auto* no = std::get_if<OrderRefusal>(&r)) {
            tellRefusal(*no);
            return;
        } else {
            // Only two alternatives exist and the refusal was tested just above, so this get
            // cannot throw.
            std::get<Warnings>(r).show(kAppTitle, Icon::Critical);
        }
    }
    cmdRefresh_Click();
}

// Replaces the screen with the order as it is stored now. If nothing is loaded after the read, the
// user is told that the order was deleted elsewhere and the form goes back to idle.
void frmPurchaseOrderEntry::showStored(const DocumentChangedElsewhere& e) {
    const OrderHeader h = header();
    try {
        // The stored order replaces whatever this screen held.
        DiscardOrderLines(gCompanyConn, h.sr, h.billNo, computer_);
    } catch (const AppError& x) {
        TellError(x.text());
        return;
    }
    // The copy must be forgotten before reading. Otherwise holdsCopyOf would match, and
    // ReadPurchaseOrder would reload only the lines and keep the old header and stamp.
    copySr_.clear();
    copyNo_.clear();
    loaded_ = false;
    stamp_.reset();
    ReadPurchaseOrder();
    if (!loaded_) {
        prompts().tell(kAppTitle, DeletedElsewhereText(e.kind(), e.number()), Icon::Information);
        cmdRefresh_Click();
    }
}

void frmPurchaseOrderEntry::changedElsewhere(const DocumentChangedElsewhere& e) {
    // The user chooses between the stored order, which drops the lines typed here, and keeping
    // those lines under a new number.
    if (AskLoadStored(e)) return showStored(e);
    const OrderHeader h = header();
    try {
        // This workstation's lines become a new order of a fresh number.
        const KeptLines kept = KeepOrderLinesAsNew(gCompanyConn, gMainConn, h, computer_);
        // With the old copy forgotten, ReadPurchaseOrder does not try to leave it when the number
        // changes. If no stored order has the new number, the header typed so far stays in the
        // boxes, and with loaded_ false the next save treats it as a new order.
        copySr_.clear();
        copyNo_.clear();
        loaded_ = false;
        stamp_.reset();
        txtS->setText(kept.series);
        txtSRNo->setText(kept.number);
        ReadPurchaseOrder();
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        showEntering(true);
    } catch (const AppError& x) {
        TellError(x.text());
    }
}

// Settles the lines of the current order before the form closes or clears. A failure is reported
// as Kept, so the callers stay on the order just as if the user had chosen to. With any other
// answer the copy's name is dropped.
DraftLeft frmPurchaseOrderEntry::leaveDraft() {
    try {
        const DraftLeft left = LeaveOrderDraft(gCompanyConn, header(), computer_);
        if (left != DraftLeft::Kept) {
            copySr_.clear();
            copyNo_.clear();
        }
        return left;
    } catch (const AppError& e) {
        TellError(e.text());
        return DraftLeft::Kept;
    }
}

void frmPurchaseOrderEntry::closeEvent(QCloseEvent* event) {
    if (leaveDraft() == DraftLeft::Kept) {
        // Ignoring the event keeps the window open with the order still on it.
        event->ignore();
        return;
    }
    DocumentFrame::closeEvent(event);
}

void frmPurchaseOrderEntry::cmdRefresh_Click() {
    // Has to run first, since leaveDraft finds the order by the header boxes that are cleared
    // below.
    if (leaveDraft() == DraftLeft::Kept) return;
    backToIdle(SavedDocumentsLocked(params_));
    ClearOrderScreen();
    LV1->clear();
    lines_.clear();
    txtTQty->setText(QStringLiteral("Total Qty: "));
    // A line taken for change belonged to the order just cleared.
    lineEdit_ = false;
    editSrno_ = 0;
    editName_.clear();
    cmdnew->setFocus();
}

void frmPurchaseOrderEntry::cmdCheckOrderLevel_Click() {
    FormManager::instance().open(QStringLiteral("frmPurchaseOrder"));
}

// --- Line entry ----------------------------------------------------------------------

OrderLineEntry frmPurchaseOrderEntry::lineEntry() const {
    OrderLineEntry e;
    e.edit = lineEdit_;
    e.srno = editSrno_;
    readLine(e);
    return e;
}

void frmPurchaseOrderEntry::itemByCode() {
    if (txtICode->text().trimmed().isEmpty()) return;
    std::optional<PurchaseItem> item;
    try {
        item = ItemByCode(gCompanyConn, txtICode->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!item) {
        // An unknown code is not an error; the user goes on to search by name.
        txtIName->setFocus();
        return;
    }
    // The name has to be in its box before itemByName is called, since that look-up goes by the
    // text there. It also brings the proposed purchase rate, which this method does not set.
    txtIName->setText(item->iname);
    txtTax->setCurrentText(item->ptax);
    txtSRate->setText(PlainNumber(item->srate));
    txtMRP->setText(PlainNumber(item->srate));
    txtBarcode->setText(item->lotNo);
    // On its way to the quantity the cursor passes the name box, whose own
    // look-up brings the rate.
    itemByName();
    txtQty->setFocus();
}

void frmPurchaseOrderEntry::itemByBarcode() {
    const QString code = txtBarcode->text().trimmed();
    if (code.isEmpty()) return;
    try {
        // A batch is tried before an item because it knows more: size, colour, dates and its own
        // prices. Each hit returns at once, so item values cannot overwrite those of the batch. If
        // neither is found, the focus moves to the item code.
        if (const auto hit = BatchByBarcode(gCompanyConn, code)) {
            const BatchListRow& b = hit->batch;
            txtTax->setCurrentText(hit->ptax);
            txtIName->setText(hit->iname);
            txtICode->setText(hit->icode);
            txtBHNo->setText(b.bhno);
            txtNRate->setText(PlainNumber(b.nrate));
            txtSRate->setText(PlainNumber(b.prate));
            txtMRP->setText(PlainNumber(b.mrp));
            txtBarcode->setText(b.lotNo);
            txtSize->setText(b.size);
            txtColour->setText(b.colour);
            txtExPdate->setText(b.exp);
            txtMfgDate->setText(b.mfg);
            txtBatchStyle->setText(b.style);
            txtFit->setText(b.fit);
            txtBrand->setCurrentText(b.company);
            txtQty->setFocus();
            return;
        }
        if (const auto item = ItemByBarcode(gCompanyConn, code)) {
            txtIName->setText(item->iname);
            txtICode->setText(item->icode);
            txtBrand->setCurrentText(item->company);
            Frame7->txtTempBrand->setText(item->company);
            txtTax->setCurrentText(item->ptax);
            txtSRate->setText(PlainNumber(item->srate));
            txtMRP->setText(PlainNumber(item->srate));
            txtQty->setFocus();
            return;
        }
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    txtICode->setFocus();
}

void frmPurchaseOrderEntry::itemByName() {
    if (txtIName->text().trimmed().isEmpty()) return;
    std::optional<PurchaseItem> item;
    try {
        item = ItemByName(gCompanyConn, txtIName->text());
        if (item) {
            txtICode->setText(item->icode);
            txtSRate->setText(PlainNumber(item->srate));
            // Only a missing or zero MRP is filled, so one typed by hand or brought by a batch's
            // bar code is kept.
            if (txtMRP->number() <= 0) txtMRP->setText(PlainNumber(item->srate));
            // While a line is being changed, editName_ holds its item. If the name is still the
            // same, the line keeps its own brand, bar code, tax and rate: a line at 95 stays at 95
            // when the name box is left. A different item gets its own values and a proposed rate.
            if (editName_.isEmpty() || item->iname != editName_) {
                txtBrand->setCurrentText(item->company);
                Frame7->txtTempBrand->setText(item->company);
                txtBarcode->setText(item->lotNo);
                txtTax->setCurrentText(item->ptax);
                txtRate->setText(PlainNumber(ProposedPurchaseRate(gCompanyConn, *item)));
            }
        }
    } catch (const AppError&) {
    }
    // A hit or not, the size panel's rate follows the line's.
    Frame7->txttempPrate->setText(txtRate->text());
}

void frmPurchaseOrderEntry::showItemList() {
    ListofItem->show();
    // Selecting the first row lets a pick take the first match without moving the cursor. An empty
    // list gets an invalid index, whose row is -1, and takeItemPick then leaves the typed name
    // alone.
    if (itemModel_->rowCount() > 0)
        ListofItem->setCurrentIndex(itemModel_->index(0, 0));
    else
        ListofItem->setCurrentIndex(QModelIndex());
}

void frmPurchaseOrderEntry::takeItemPick() {
    if (!ListofItem->isVisible()) return;
    const int row = ListofItem->currentIndex().row();
    if (row >= 0) txtIName->setText(itemModel_->textAt(row, 0));
    ListofItem->hide();
    txtIName->setFocus();
}

void frmPurchaseOrderEntry::toggleBatchList() {
    if (LVBatch->isVisible()) {
        LVBatch->hide();
        return;
    }
    // Filled at each opening, because the item code may have changed since the list was last
    // shown.
    FillBatchList();
    LVBatch->show();
    LVBatch->setFocus();
}

void frmPurchaseOrderEntry::FillBatchList() {
    // Cleared before the read, so a failed look-up shows an empty list and not the batches of
    // another item.
    LVBatch->clear();
    QList<BatchListRow> rows;
    try {
        rows = FillPurchaseBatchList(gCompanyConn, txtICode->text());
    } catch (const AppError&) {
    }
    QList<QStringList> cells;
    for (const BatchListRow& b : rows) cells << batchCells(b);
    fillRows(LVBatch, cells);
}

void frmPurchaseOrderEntry::takeBatchPick() {
    if (QTreeWidgetItem* i = LVBatch->currentItem()) takeBatchRow(i);
    LVBatch->hide();
    // cmdAdd_Click hides this frame after each line, so it is shown again before the focus can go
    // into it.
    Frame5->show();
    txtBatchStyle->setFocus();
}

void frmPurchaseOrderEntry::batchDetails(bool withBrand) {
    try {
        showBatch(BatchOf(gCompanyConn, txtICode->text(), txtBHNo->text()), withBrand);
    } catch (const AppError&) {
    }
}

void frmPurchaseOrderEntry::CalcLineMargin() {
    LineMargin m;
    try {
        m = ::CalcLineMargin(gCompanyConn, lineEntry(), LeadingNumber(params_.SRate));
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Without apply, every box keeps what was typed. An empty marginPct likewise leaves the Margin
    // box as it is.
    if (!m.apply) return;
    txtTotal->setText(PlainNumber(m.total));
    txtSRate->setText(PlainNumber(m.saleRate));
    txtNRate->setText(PlainNumber(m.netRate));
    txtMargin->setText(m.margin);
    if (!m.marginPct.isEmpty()) Margin->setText(m.marginPct);
}

// Takes each entry through check, MRP question and add, in that order, and stops at the first
// refusal, No or error. Entries added before that point stay in the order. The caller should clear
// its boxes only on true, so that a refused line can be corrected.
bool frmPurchaseOrderEntry::addLines(const QList<OrderLineEntry>& entries) {
    const OrderHeader h = header();
    for (OrderLineEntry e : entries) {
        try {
            if (const auto refusal = CheckOrderLine(gCompanyConn, h, params_, e)) {
                tellRefusal(*refusal);
                if (refusal->refresh) cmdRefresh_Click();
                return false;
            }
            // This message does not stop the line. It still goes on to the MRP question and to
            // AddOrderLine.
            if (e.rate <= 0)
                prompts().tell(kAppTitle, QStringLiteral("Invalid Rate !!"), Icon::Critical);
            // The question comes before the line's action starts.
            if (const auto q = OrderLineMrpQuestion(gCompanyConn, h, params_, e)) {
                if (prompts().ask(kAppTitle, *q, Icon::Question) != Answer::Yes) {
                    Frame5->show();
                    (txtBatchStyle->isEnabled() ? txtBatchStyle : txtQty)->setFocus();
                    return false;
                }
            }
            const auto r = AddOrderLine(gCompanyConn, header(), params_, computer_, e);
            if (const auto* no = std::get_if<OrderRefusal>(&r)) {
                tellRefusal(*no);
                return false;
            }
        } catch (const AppError& err) {
            TellError(err.text());
            return false;
        }
    }
    return true;
}

void frmPurchaseOrderEntry::cmdAdd_Click() {
    // After a refusal the boxes and the change state are left alone, so the same line can be
    // corrected and sent again.
    if (!addLines({lineEntry()})) return;
    Frame5->hide();
    clearLineBoxes();
    LoadOrderLines();
    txtICode->setFocus();
}

void frmPurchaseOrderEntry::cmdModify_Click() {
    const int row = currentRow(LV1, lines_.size());
    if (row < 0) return;
    // A reference into lines_, so nothing here may call LoadOrderLines, which clears that list.
    // CalcOrderTotals at the end only reads the order.
    const OrderListLine& l = lines_.at(row);
    showLine(l);
    editName_ = l.iname;
    editSrno_ = l.srno;
    if (DateFromText(l.exp).isValid()) txtExPdate->setText(l.exp);
    if (DateFromText(l.mfg).isValid()) txtMfgDate->setText(l.mfg);
    // If the box was ticked, clearing it fires Check1_Click, which enables the detail frame again
    // for the single line being changed.
    Check1->setChecked(false);
    // The line stays in the list while it is edited. Only the next Add uses this flag and
    // editSrno_ to send it as a change.
    lineEdit_ = true;
    txtBarcode->setFocus();
    CalcOrderTotals();
}

void frmPurchaseOrderEntry::cmdRemove_Click() {
    const int row = currentRow(LV1, lines_.size());
    if (row < 0) return;
    if (prompts().ask(kAppTitle, QStringLiteral("Are you sure to delete this entry ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    try {
        const auto r =
            RemoveOrderLine(gCompanyConn, header(), params_, computer_, lines_.at(row).srno);
        // The line is identified by its srno, since the grid row is only a position on the screen.
        // The list is read again only after the removal has succeeded.
        if (const auto* no = std::get_if<OrderRefusal>(&r)) {
            tellRefusal(*no);
            return;
        }
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    LoadOrderLines();
}

// --- Sizes ------------------------------------------------------------------------

void frmPurchaseOrderEntry::Check1_Click() {
    // The sizes carry their own details.
    Frame5->setEnabled(!Check1->isChecked());
}

// Adds the lines of the size panel in one call, with the line boxes supplying what the sizes
// share. A refusal of the whole set leaves the panel open and filled.
void frmPurchaseOrderEntry::Command1_Click() {
    OrderSizeSetResult r;
    try {
        r = AddOrderSizeSet(gCompanyConn, header(), params_, computer_, Frame7->rows(),
                            Frame7->totalQty(), lineEntry(), Frame7->entry(), prompts());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (r.refusal) {
        prompts().tell(kAppTitle, r.refusal->text, Icon::Critical);
        // The grid's own boxes first, then the line's (free, Disc Rs, the bill's).
        if (!r.refusal->focus.isEmpty()) {
            auto* w = Frame7->findChild<QWidget*>(r.refusal->focus);
            if (!w) w = findChild<QWidget*>(r.refusal->focus);
            if (w) w->setFocus();
        }
        return;
    }
    // Warnings about single sizes are shown here, after the set as a whole was accepted. The panel
    // is closed and the lines are reloaded in any case.
    r.refused.show(kAppTitle, Icon::Critical);
    if (r.added > 0) {
        // The first size rewrote a line taken for change: the next Add is new.
        lineEdit_ = false;
        editSrno_ = 0;
        editName_.clear();
    }
    txtICode->clear();
    txtIName->clear();
    Frame7->hide();
    txtIName->setFocus();
    // Rebuilt while hidden, so the next item does not start with the sizes of this one.
    Frame7->buildGrid();
    LoadOrderLines();
}

// --- Keys and focus ---------------------------------------------------------------

void frmPurchaseOrderEntry::wireKeys() {
    // Hands the boxes and this form's handlers to the shared key handling. The lambdas are called
    // later, on a key, a pick or a loss of focus, so they read the widgets as they are at that
    // moment.
    PartyBox party{txtAcName, ListofSupp, txtBillno, [this] { takeSupplierPick(); },
                   [this] { supplierByName(); }};
    party.code = txtAcNo;
    party.byCode = [this] { return supplierByNo(); };
    partyBox(party);
    ItemBoxes items = lineItemBoxes(ListofItem);
    items.byBarcode = [this] { itemByBarcode(); };
    items.byCode = [this] { itemByCode(); };
    items.byName = [this] { itemByName(); };
    items.openList = [this] {
        try {
            // With a blank name the list opens on all items; otherwise it opens on those fitting
            // the text.
            itemModel_->setFilter(txtIName->text().trimmed().isEmpty() ? QString()
                                                                       : txtIName->text());
        } catch (const AppError&) {
        }
        showItemList();
    };
    items.take = [this] { takeItemPick(); };
    items.listPicked = [this] { takeItemPick(); };
    itemBoxes(items);
    quantityFlow(lineQuantityFlow(Check1, [this] { Frame7->open(); }));
    batchList(LVBatch, [this] { takeBatchPick(); });
    lineGrid(
        LV1, [this] { cmdModify_Click(); }, [this] { cmdRemove_Click(); });
    seriesKey(txtS, {txtSRNo, aVdate});
    onKey(aVPdate, [this](QKeyEvent* k) { return billDateKey(k); });

    onLeave(txtAcName, [this] {
        // Moving from the name into the suggestion list also counts as leaving the box, but no
        // supplier has been picked yet. The look-up waits until the focus leaves the name for
        // somewhere else.
        if (!ListofSupp->hasFocus()) supplierByName();
    });
    wireDetailLeaves([this](QWidget* w, std::function<void()> f) { onLeave(w, std::move(f)); },
                     [this](bool withBrand) { batchDetails(withBrand); },
                     [this] { CalcLineMargin(); });
    // The box itself is passed on, so that CalcOrderTotals can tell whether the refused figure is
    // in the box just left.
    for (QWidget* w : {static_cast<QWidget*>(txtDiscRate), static_cast<QWidget*>(txtOther),
                       static_cast<QWidget*>(txtDRCr)})
        onLeave(w, [this, w] { CalcOrderTotals(w); });
    onLeave(txtDRcrNoteNo, [this] { debitNote(); });
    onLeave(txtS, [this] {
        // Leaving the box turns "p " into "P", proposes a number in that series and reads it. A
        // blank series stops here and keeps the number shown.
        txtS->setText(txtS->text().trimmed().toUpper());
        if (txtS->text().isEmpty()) return;
        try {
            txtSRNo->setText(NewOrderNo(gCompanyConn, txtS->text(), computer_));
            ReadPurchaseOrder();
        } catch (const AppError& e) {
            prompts().tell(kAppTitle, e.text(), Icon::Critical);
        }
    });
    onClick(Label25, [this] { toggleBatchList(); });
}

// Sees events before the shared handling does. true or false is the final answer to the event
// filter, while no value passes the event on to the frame's own rules.
std::optional<bool> frmPurchaseOrderEntry::screenEvent(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter runs before the box handles its focus event, and a mouse click would then place
    // the cursor and drop a selection made now. The zero timer selects the text once those events
    // are done.
    if (event->type() == QEvent::FocusIn && w) {
        if (w == Frame7->txttempbhno || w == Frame7->txttempmrp || w == Frame7->txttempPrate)
            keyPreview_ = true;
        else if (w == Frame7->MSGrid)
            keyPreview_ = false;
        // These boxes are typed over, not into.
        for (QLineEdit* box :
             {static_cast<QLineEdit*>(txtQty), static_cast<QLineEdit*>(txtFree),
              static_cast<QLineEdit*>(txtRate), static_cast<QLineEdit*>(txtDisc),
              static_cast<QLineEdit*>(txtTotal), static_cast<QLineEdit*>(txtSRate),
              static_cast<QLineEdit*>(txtNRate), static_cast<QLineEdit*>(txtMRP), txtMfgDate,
              txtExPdate, static_cast<QLineEdit*>(aVdate), static_cast<QLineEdit*>(aVPdate),
              static_cast<QLineEdit*>(txtDiscRate), static_cast<QLineEdit*>(txtOther)})
            if (w == box) QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == txtDRcrNoteNo->lineEdit()) {
        debitNote();
        // false lets the click reach the edit field as usual, so the note number can still be
        // typed.
        return false;
    }
    // The size panel moves on by itself; while the form's key preview is on,
    // Escape there is the form's cancel question.
    if (event->type() == QEvent::KeyPress && w && Frame7->isAncestorOf(w)) {
        // keyPreview_ is switched on by entering certain panel boxes and off by entering the size
        // grid, so Escape in the grid is left to the panel. Other keys in the panel return false
        // and skip the frame's Enter route.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && keyPreview_ &&
            w != Frame7->MSGrid) {
            cancelOperation();
            return true;
        }
        return false;
    }
    return std::nullopt;
}

bool frmPurchaseOrderEntry::linesHeld() {
    try {
        // Asks the database and not lines_, with the series in the same trimmed upper-case form
        // used for loading. A failed look-up counts as no lines held.
        return HasOrderLines(gCompanyConn, txtS->text().trimmed().toUpper(), txtSRNo->text(),
                             computer_);
    } catch (const AppError&) {
        return false;
    }
}

void RegisterPurchaseOrderForm() {
    // The form is known to the manager by this name, and the factory makes a new one without a
    // parent at each call.
    FormManager::instance().registerForm(QStringLiteral("frmPurchaseOrderEntry"),
                                         [] { return new frmPurchaseOrderEntry; });
}
