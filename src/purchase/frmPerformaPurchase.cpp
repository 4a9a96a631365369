/*
 * Runs the entry screen for proforma purchase invoices: numbering, supplier, item lines, totals,
 * saving, deleting, printing and import from a sheet. Lines are not held back until saving; they
 * are written through the database as this workstation's working copy, and LoadLineList reads them
 * back and derives the totals. A change of the number box drives loading, so code that sets or
 * clears it also starts ReadPerformaPurchase. Three members describe a stored document under
 * change: copyNo_ names the working copy, while loaded_ and stamp_ go along with a save through
 * header(). They have to be reset together, and copyNo_ before the number box changes.
 */
#include "purchase/frmPerformaPurchase.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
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
#include "masters/item_stock_card.h"
#include "printing/frmViewer.h"
#include "printing/report_render_ui.h"
#include "purchase/proforma_import.h"
#include "purchase/pur_return_voucher.h"
#include "purchase/purchase_bill.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "ui/tree_list_ui.h"

namespace {

const QString kProformaCaption = QStringLiteral("Performa Invoice");
const QString kClearLineQuestion = QStringLiteral("Do you want to clear this line ?");

// Another computer took the number shown meanwhile.
void tellRenumbered(const QString& shown, const QString& saved) {
    // Both numbers go in with one arg call, so a percent sign inside the first number is not taken
    // as a place for the second.
    prompts().tell(kAppTitle,
                   QStringLiteral("Invoice No %1 was taken by another computer; this Performa is "
                                  "saved as %2.")
                       .arg(shown, saved),
                   Icon::Information);
}

// Each box under its caption, column after column.
void ProformaColumns(QGridLayout* grid, QWidget* parent,
                     const QList<std::pair<QString, QWidget*>>& columns) {
    grid->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < columns.size(); ++i) {
        // An empty caption leaves the cell above the box free. The totals strip uses this for the
        // discount rate, where Label16 is put into row 0, column 1 afterwards.
        if (!columns[i].first.isEmpty())
            grid->addWidget(new QLabel(columns[i].first, parent), 0, i);
        grid->addWidget(columns[i].second, 1, i);
    }
}

}  // namespace

frmPerformaPurchase::frmPerformaPurchase(QWidget* parent)
    : DocumentFrame("frmPerformaPurchase", kProformaCaption, parent) {
    // The controls must exist before wireFlow and wireKeys, which take their pointers. wireKeys
    // also walks through the children of Frame3, so a control added to the import frame later
    // would get no Escape handling.
    layoutControls();
    SetFormStyle(this);
    QFont big = l1->font();
    big.setPointSize(18);
    l1->setFont(big);
    wireFlow();
    wireKeys();
    FitHeadings(LV1);
    FitHeadings(lVBatch);
    FitHeadings(LV2);
    // The table is indexed by the preview column numbers, so kImpICode to kImpTotal must stay
    // within its six entries. A column is only ever widened here: the width fitted to its heading
    // stands when it is larger.
    const int previewWidths[] = {0, 1500, 2500, 800, 1000, 1000};  // ICODE .. Total
    for (int c = kImpICode; c <= kImpTotal; ++c)
        LV2->setColumnWidth(c, std::max(LV2->columnWidth(c), previewWidths[c] / kTwipsPerPixel));
    aVdate->setDate(Today());
    // Line entry stays closed until a document is begun with New or picked through Edit.
    Pt2->setEnabled(false);
    cmdImport->setEnabled(false);  // lines go into an open document only
    LoadSettings();
    SupplierHelp();
    ItemHelp();
    // Suppliers and items made meanwhile (F10) come into the lists.
    RefreshListsOnReturn(this, [this] {
        SupplierHelp();
        ItemHelp();
    });
}

// Builds the widgets from top to bottom and puts them into one column. The floating lists are left
// out of that layout, so opening one does not push the other controls about. The import frame has
// to be built before the final layout takes it in.
void frmPerformaPurchase::layoutControls() {
    l1 = NamedLabel(this, QStringLiteral("Performa Purchase"), "l1");

    Pt1 = new QGroupBox(this);
    Pt1->setObjectName(QStringLiteral("Pt1"));
    txtBillno = NamedEdit(Pt1, "txtBillno", this);
    aVdate = new DateBox(Pt1, "aVdate", QStringLiteral("Date"), false, this);
    txtAcNo = NamedEdit(Pt1, "txtAcNo", this);
    txtAcName = NamedEdit(Pt1, "txtAcName", this);
    txtAdd = NamedEdit(Pt1, "txtAdd", this);
    txtCustomerType = NamedLabel(Pt1, QStringLiteral("Local"), "txtCustomerType");
    HeaderGrid h = headerGrid(Pt1);
    h.grid->setContentsMargins(4, 2, 4, 2);
    h.put(0, QStringLiteral("Invoice No"), txtBillno);
    h.put(0, QStringLiteral("Date"), aVdate);
    h.put(0, QStringLiteral("Supplier"), txtAcName, 3);
    h.put(0, QStringLiteral("Code"), txtAcNo);
    h.put(0, QString(), txtCustomerType);
    // The column goes back to 0 so that the second row starts at the left again.
    h.column = 0;
    h.put(1, QStringLiteral("Address"), txtAdd, 7);
    h.grid->setColumnStretch(5, 3);

    Pt2 = new QGroupBox(this);
    Pt2->setObjectName(QStringLiteral("Pt2"));
    txtICode = NamedEdit(Pt2, "txtICode", this);
    txtIName = NamedEdit(Pt2, "txtIName", this);
    txtQty = new NumberBox(Pt2, "txtQty", NumberKind(), this);
    txtFree = new NumberBox(Pt2, "txtFree", NumberKind(), this);
    txtRate = new NumberBox(Pt2, "txtRate", NumberKind(), this);
    txtSRate = new NumberBox(Pt2, "txtSRate", NumberKind(), this);
    txtDisc = new NumberBox(Pt2, "txtDisc", NumberKind(), this);
    txtTotal = new NumberBox(Pt2, "txtTotal", NumberKind(), this);
    // The total is worked out by lineTotal, so the box can neither be typed in nor be reached with
    // Tab.
    txtTotal->setReadOnly(true);
    txtTotal->setFocusPolicy(Qt::NoFocus);
    cmdAdd = NamedButton(Pt2, QStringLiteral("&Add"), "cmdAdd");
    cmdAdd->installEventFilter(this);
    auto* l = new QGridLayout(Pt2);
    ProformaColumns(l, Pt2,
                    {{QStringLiteral("ICode/Barcode"), txtICode},
                     {QStringLiteral("Item Name"), txtIName},
                     {QStringLiteral("Qty"), txtQty},
                     {QStringLiteral("Free"), txtFree},
                     {QStringLiteral("Rate"), txtRate},
                     {QStringLiteral("Sale Rate"), txtSRate},
                     {QStringLiteral("Disc%"), txtDisc},
                     {QStringLiteral("Total"), txtTotal}});
    // The eight boxes take columns 0 to 7, so columnCount() is 8 here and the button lands just
    // right of the total, on the row of the boxes.
    l->addWidget(cmdAdd, 1, l->columnCount());
    l->setColumnStretch(1, 3);

    Frame5 = new QGroupBox(QStringLiteral("Product Detail"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    txtBHNo = NamedEdit(Frame5, "txtBHNo", this);
    txtSize = NamedEdit(Frame5, "txtSize", this);
    txtMRP = new NumberBox(Frame5, "txtMRP", NumberKind(), this);
    txtNRate = new NumberBox(Frame5, "txtNRate", NumberKind(), this);
    txtColour = NamedEdit(Frame5, "txtColour", this);
    txtMfgDate = NamedEdit(Frame5, "txtMfgDate", this);
    txtExPdate = NamedEdit(Frame5, "txtExPdate", this);
    txtLotDisc = new NumberBox(Frame5, "txtLotDisc", NumberKind(), this);
    ProformaColumns(new QGridLayout(Frame5), Frame5,
                    {{QStringLiteral("Batch/Style"), txtBHNo},
                     {QStringLiteral("Size"), txtSize},
                     {QStringLiteral("MRP"), txtMRP},
                     {QStringLiteral("NRate"), txtNRate},
                     {QStringLiteral("Colour"), txtColour},
                     {QStringLiteral("Mfg Date"), txtMfgDate},
                     {QStringLiteral("Exp Date."), txtExPdate},
                     {QStringLiteral("Disc Rs."), txtLotDisc}});
    // The detail frame starts hidden. Its boxes still hold values while hidden, and lineEntry
    // reads them all the same.
    Frame5->hide();

    // The headings must keep the order in which LoadLineList builds its rows. The "Barcode" column
    // is filled from lotNo.
    LV1 = NamedList(this, "LV1",
                    {QStringLiteral("ICode"), QStringLiteral("Item Name"), QStringLiteral("Batch"),
                     QStringLiteral("Qty"), QStringLiteral("Free"), QStringLiteral("Rate"),
                     QStringLiteral("Disc%"), QStringLiteral("Total"), QStringLiteral("Tax"),
                     QStringLiteral("SrNo"), QStringLiteral("Size"), QStringLiteral("Colour"),
                     QStringLiteral("Mfg Date"), QStringLiteral("Exp Date"),
                     QStringLiteral("Barcode"), QStringLiteral("ID")});
    LV1->setAllColumnsShowFocus(false);
    LV1->setColumnWidth(1, 3000 / kTwipsPerPixel);
    LV1->installEventFilter(this);
    cmdModify = NamedButton(this, QStringLiteral("&Modify"), "cmdModify");
    cmdRemove = NamedButton(this, QStringLiteral("&Remove"), "cmdRemove");

    txtSAmt = TotalBox(this, "txtSAmt");
    Label16 = NamedLabel(this, QStringLiteral("Discount @"), "Label16");
    Label16->installEventFilter(this);
    txtDiscRate = new NumberBox(this, "txtDiscRate", NumberKind(), this);
    txtDiscAmt = TotalBox(this, "txtDiscAmt");
    txtTaxAmt = TotalBox(this, "txtTaxAmt");
    txtCGSTAmt = TotalBox(this, "txtCGSTAmt");
    txtSGSTAmt = TotalBox(this, "txtSGSTAmt");
    txtIGSTAmt = TotalBox(this, "txtIGSTAmt");
    txtBamt = TotalBox(this, "txtBamt");
    txtRecAmt = new NumberBox(this, "txtRecAmt", NumberKind(), this);
    auto* t = new QGridLayout;
    ProformaColumns(t, this,
                    {{QStringLiteral("Sub Total"), txtSAmt},
                     {QString(), txtDiscRate},
                     {QStringLiteral("Discount"), txtDiscAmt},
                     {QStringLiteral("CGST"), txtCGSTAmt},
                     {QStringLiteral("SGST"), txtSGSTAmt},
                     {QStringLiteral("IGST"), txtIGSTAmt},
                     {QStringLiteral("Total GST."), txtTaxAmt},
                     {QStringLiteral("Bill Total"), txtBamt},
                     {QStringLiteral("Rec Amt"), txtRecAmt}});
    t->setContentsMargins(0, 0, 0, 0);
    t->addWidget(Label16, 0, 1);  // a click on it goes to the rate box

    documentButtons(cmdnew, cmdSavePrint, cmdEdit, cmdDelete, cmdRefresh, cmdLogOff);
    cmdRefresh->setText(QStringLiteral("Re&fresh"));
    cmdImport = NamedButton(this, QStringLiteral("&Import"), "cmdImport");
    QHBoxLayout* buttons =
        buttonRow({cmdnew, cmdEdit, cmdDelete, cmdRefresh, cmdSavePrint, cmdImport, cmdLogOff});
    St1 = hintBar();

    // Pick lists float under their boxes, over the controls below.
    ListofCustomer = new QListWidget(this);
    ListofCustomer->setObjectName(QStringLiteral("ListofCustomer"));
    ListofCustomer->hide();
    // The model comes first because the pick list is built on it. ItemHelp refreshes this one
    // model, and showItemList filters it.
    itemModel_ = new ItemListModel(gCompanyConn, ItemPickListSpec(), this);
    ListofItem = itemPickList(itemModel_);
    // takeBatchPick reads this list by position, the batch from column 0 and the colour from
    // column 7. A column put in between has to be followed there and in LoadBatchList.
    lVBatch = NamedList(this, "lVBatch",
                        {QStringLiteral("Batch"), QStringLiteral("CurQty"), QStringLiteral("PRate"),
                         QStringLiteral("NRate"), QStringLiteral("SRate"), QStringLiteral("MRP"),
                         QStringLiteral("LotNo"), QStringLiteral("Colour"), QStringLiteral("Size"),
                         QStringLiteral("Mfg Date"), QStringLiteral("Exp Date")});
    lVBatch->setAllColumnsShowFocus(false);
    lVBatch->installEventFilter(this);
    lVBatch->hide();
    floatList(ListofCustomer, txtAcName, 300, 200);
    floatList(ListofItem, txtIName, 700, 260);
    floatList(lVBatch, txtQty, 760, 200);

    layoutImport();

    QHBoxLayout* lineButtons = buttonRow({cmdModify, cmdRemove});
    lineButtons->insertStretch(0, 1);

    auto* v = new QVBoxLayout(this);
    v->setSpacing(3);
    v->addWidget(l1, 0, Qt::AlignHCenter);
    for (QWidget* w :
         {static_cast<QWidget*>(Pt1), static_cast<QWidget*>(Pt2), static_cast<QWidget*>(Frame5)})
        v->addWidget(w);
    // LV1 and Frame3 have the same stretch and are shown in turn, so whichever is visible gets the
    // spare height.
    v->addWidget(LV1, 1);
    v->addWidget(Frame3, 1);
    v->addLayout(lineButtons);
    v->addLayout(t);
    v->addLayout(buttons);
    v->addWidget(St1);
    resize(1150, 640);
}

void frmPerformaPurchase::layoutImport() {
    Frame3 = new QGroupBox(QStringLiteral("Import Data"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    txtFile = NamedEdit(Frame3, "txtFile", this);
    cmdbrowse = NamedButton(Frame3, QStringLiteral("Browse"), "cmdbrowse");
    cmdShow = NamedButton(Frame3, QStringLiteral("&Show"), "cmdShow");
    LV2 = new QTreeWidget(Frame3);
    LV2->setObjectName(QStringLiteral("LV2"));
    LV2->setRootIsDecorated(false);
    LV2->setHeaderLabels(ImportPreviewHeadings());
    LV2->installEventFilter(this);
    chkall = NamedCheck(Frame3, QStringLiteral("Select All"), "chkall");
    chkall->installEventFilter(this);
    cmdImp = NamedButton(Frame3, QStringLiteral("&Import"), "cmdImp");
    txtTTqty = NamedLabel(Frame3, QString(), "txtTTqty");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Select File"), Frame3));
    fileRow->addWidget(txtFile, 1);
    for (QPushButton* b : {cmdbrowse, cmdShow}) fileRow->addWidget(b);
    auto* importRow = new QHBoxLayout;
    importRow->addWidget(chkall);
    importRow->addWidget(txtTTqty, 1);
    importRow->addWidget(cmdImp);
    for (QPushButton* b : {cmdbrowse, cmdShow, cmdImp}) b->installEventFilter(this);
    auto* fv = new QVBoxLayout(Frame3);
    fv->setContentsMargins(4, 2, 4, 2);
    fv->addLayout(fileRow);
    fv->addWidget(LV2, 1);
    fv->addLayout(importRow);
    // The frame stays closed until cmdImport_Click opens it in place of the line list.
    Frame3->hide();
}

void frmPerformaPurchase::wireFlow() {
    // New, Edit, Delete, Refresh and Print are wired by the frame.
    using Click = void (frmPerformaPurchase::*)();
    const QList<std::pair<QPushButton*, Click>> clicks{
        {cmdAdd, &frmPerformaPurchase::cmdAdd_Click},
        {cmdModify, &frmPerformaPurchase::cmdModify_Click},
        {cmdRemove, &frmPerformaPurchase::cmdRemove_Click},
        {cmdImport, &frmPerformaPurchase::cmdImport_Click},
        {cmdbrowse, &frmPerformaPurchase::cmdbrowse_Click},
        {cmdShow, &frmPerformaPurchase::cmdShow_Click},
        {cmdImp, &frmPerformaPurchase::cmdImp_Click}};
    for (const auto& [button, click] : clicks) connect(button, &QPushButton::clicked, this, click);
    connect(chkall, &QCheckBox::toggled, this, &frmPerformaPurchase::chkall_Click);
    // Every change of the number, typed or set from outside, loads it.
    connect(txtBillno, &QLineEdit::textChanged, this, [this] { ReadPerformaPurchase(); });
    // textEdited comes from typing alone, so a name set by a pick or by loading does not move the
    // list. While the list is open and the text is not yet a full supplier name, the first entry
    // starting with it is marked; if there is none, the mark is taken off so that an unrelated
    // supplier is not picked.
    connect(txtAcName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!ListofCustomer->isVisible() || SupplierByName(gCompanyConn, text)) return;
        const auto found = ListofCustomer->findItems(text, Qt::MatchStartsWith);
        if (found.isEmpty())
            ListofCustomer->setCurrentRow(-1);
        else
            ListofCustomer->setCurrentItem(found.first());
    });
    // An emptied box or a complete item name needs no help, so the list opens for partial text
    // only.
    connect(txtIName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty() || ItemByName(gCompanyConn, text)) return;
        showItemList();
    });

    // Enter moves on in the order staff type a challan.
    next_ = {{txtBillno, aVdate},      {aVdate, txtAcName},     {txtAcNo, txtAcName},
             {txtAdd, txtICode},       {txtDiscRate, cmdnew},   {txtRecAmt, cmdnew},
             {txtBHNo, txtSize},       {txtSize, txtMRP},       {txtMRP, txtNRate},
             {txtNRate, txtColour},    {txtColour, txtMfgDate}, {txtMfgDate, txtExPdate},
             {txtExPdate, txtLotDisc}, {txtLotDisc, txtFree},   {txtRate, txtSRate},
             {txtSRate, txtDisc},      {txtDisc, cmdAdd}};
    proformaHints({aVdate, txtAcName, txtICode, txtIName, txtFree, txtRate, txtDisc, txtTotal,
                   txtDiscRate, cmdAdd, cmdModify, cmdRemove, cmdnew, cmdEdit, cmdDelete,
                   cmdSavePrint, cmdLogOff});
    // Set after proformaHints because the address box is not among the controls passed there.
    hints_[txtAdd] = QStringLiteral("Enter Address of Suppliers");
}

// --- State ------------------------------------------------------------------------

void frmPerformaPurchase::setLockedControls() {
    const bool open = !SavedDocumentsLocked(params_);
    txtBillno->setEnabled(open);
    cmdEdit->setEnabled(open);
    cmdDelete->setEnabled(open);
}

// Reads the settings the screen goes by. Failure is not told: the form goes on with default-made
// Parameters.
void frmPerformaPurchase::LoadSettings() {
    try {
        params_ = LoadParameters(gMainConn, gInstDir);
    } catch (const AppError&) {
        params_ = Parameters();  // a missing row counts as 0 for all three
    }
    if (SavedDocumentsLocked(params_)) setLockedControls();
    // Only "1", with or without blanks around it, opens the rate box; a blank or any other value
    // keeps it closed to typing. Code can still fill it, as the item look-ups do.
    txtRate->setEnabled(params_.ChangeSaleRate.trimmed() == QLatin1String("1"));
}

// Takes a snapshot of the header as it stands on the screen. A date box without a proper date
// gives an invalid QDate, with the text sent along in vdateText. loaded_ and stamp_ come from the
// last read and not from any box, so they must be right before a save or delete asks for this.
ProformaHeader frmPerformaPurchase::header() const {
    ProformaHeader h;
    h.billNo = txtBillno->text().trimmed();
    h.vdate = aVdate->date().value_or(QDate());
    h.vdateText = aVdate->text();
    h.acno = txtAcNo->text().trimmed();
    h.acname = txtAcName->text().trimmed();
    h.add1 = txtAdd->text();
    h.region = txtCustomerType->text();
    h.discRate = txtDiscRate->number();
    h.recAmt = txtRecAmt->number();
    h.loaded = loaded_;
    h.stamp = stamp_;
    return h;
}

// Collects the entry boxes and the state that has no box: whether a listed line is being changed,
// its serial number and the held tax. The boxes are read at the moment of the call, so
// cmdAdd_Click has to call it again once it has altered them.
ProformaLineEntry frmPerformaPurchase::lineEntry() const {
    ProformaLineEntry e;
    e.edit = lineEdit_;
    e.srno = editSrno_;
    e.icode = txtICode->text().trimmed();
    e.iname = txtIName->text().trimmed();
    e.bhno = txtBHNo->text().trimmed();
    e.size = txtSize->text().trimmed();
    e.colour = txtColour->text().trimmed();
    e.mfg = txtMfgDate->text().trimmed();
    e.exp = txtExPdate->text().trimmed();
    e.tax = heldTax_;
    e.qty = txtQty->number();
    e.free = txtFree->number();
    e.rate = txtRate->number();
    e.srate = txtSRate->number();
    e.disc = txtDisc->number();
    e.mrp = txtMRP->number();
    e.nrate = txtNRate->number();
    e.lotDisc = txtLotDisc->number();
    return e;
}

// Tells why something was refused and takes the user to the box concerned. The box is found by its
// object name, so renaming a control breaks the jump without any compile error.
void frmPerformaPurchase::tellRefusal(const ProformaRefusal& r) {
    prompts().tell(kAppTitle, r.text, r.icon);
    // These two boxes sit in the detail frame, which is usually hidden, and a hidden box cannot
    // take the focus; the frame is therefore opened first.
    if (r.focus == QLatin1String("txtMRP") || r.focus == QLatin1String("txtLotDisc"))
        Frame5->show();
    if (!r.focus.isEmpty())
        if (auto* w = findChild<QWidget*>(r.focus)) w->setFocus();
}

// --- Lists and totals --------------------------------------------------------------

void frmPerformaPurchase::SupplierHelp() {
    try {
        ListofCustomer->clear();
        ListofCustomer->addItems(FillSupplierList(gCompanyConn));
    } catch (const AppError&) {
    }
}

void frmPerformaPurchase::ItemHelp() {
    try {
        itemModel_->refresh();
    } catch (const AppError&) {
    }
}

// Writes one set of totals to the boxes at the foot. It works nothing out, so callers pass fresh
// BillTotals whenever the lines, the region or the discount rate have changed.
void frmPerformaPurchase::showTotals(const BillTotals& t) {
    // Boxes nothing was added to stay empty; discount and bill always show.
    auto share = [&](double v) { return t.anyTax && v != 0 ? PlainNumber(v) : QString(); };
    // With tax present, cgst 9, sgst 9 and igst 0, the first two boxes show 9 and the IGST box
    // stays empty. The total GST box goes by anyTax alone, so it can show 0. A bill without lines
    // has an empty sub total, not a zero.
    txtSAmt->setText(t.anyLine ? PlainNumber(t.subTotal) : QString());
    txtTaxAmt->setText(t.anyTax ? PlainNumber(t.taxAmt) : QString());
    txtCGSTAmt->setText(share(t.cgst));
    txtSGSTAmt->setText(share(t.sgst));
    txtIGSTAmt->setText(share(t.igst));
    txtDiscAmt->setText(PlainNumber(t.discAmt));
    txtBamt->setText(PlainNumber(t.billAmt));
}

// Brings lines_, the visible list and the totals to the same state, all from this workstation's
// lines under the shown number. Row n of LV1 is lines_[n]; cmdModify_Click and cmdRemove_Click
// count on that, so the list must not be sorted or filtered by itself. Call this after anything
// that adds, changes or removes lines.
void frmPerformaPurchase::LoadLineList() {
    LV1->clear();
    try {
        lines_ = ListProformaLines(gCompanyConn, txtBillno->text(), computer_);
        QList<QStringList> rows;
        for (const ProformaListLine& l : lines_)
            rows << QStringList{l.icode,       l.iname,
                                l.bhno,        Money(l.qty),
                                Money(l.free), Money(l.rate),
                                Money(l.disc), Money(l.total),
                                l.tax,         QString::number(l.srno),
                                l.size,        l.colour,
                                l.mfg,         l.exp,
                                l.lotNo,       QString::number(l.id)};
        fillRows(LV1, rows);
        // The totals depend on the customer type and the discount rate as well, so both have to be
        // on the screen before the list is loaded. ReadPerformaPurchase fills them first for this
        // reason.
        showTotals(ProformaPurchaseTotals(gCompanyConn, lines_, txtCustomerType->text(),
                                          txtDiscRate->number()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// --- Document ----------------------------------------------------------------------

bool frmPerformaPurchase::leaveCopyFor(const QString& number) {
    if (copyNo_.isEmpty() || copyNo_.compare(number.trimmed(), Qt::CaseInsensitive) == 0)
        return true;
    // header() cannot be used here, because the number box already shows the other document. The
    // held one is named from copyNo_ instead and marked as loaded, since copyNo_ is set for stored
    // documents only.
    ProformaHeader held;
    held.billNo = copyNo_;
    held.loaded = true;
    try {
        if (LeaveProformaDraft(gCompanyConn, held, computer_) == DraftLeft::Kept) return false;
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    // Emptied only once the copy has really been left, so after a failure it still names the
    // document on the screen.
    copyNo_.clear();
    return true;
}

// Loads whatever the number box shows. The held number is just listed again, without a second copy
// being opened. For another number the held copy is left first, and then the stored document is
// opened, or the number is treated as a new document.
void frmPerformaPurchase::ReadPerformaPurchase() {
    const QString number = txtBillno->text().trimmed();
    // The document held for change already: its copy and stamp stand.
    if (!copyNo_.isEmpty() && copyNo_.compare(number, Qt::CaseInsensitive) == 0) {
        LoadLineList();
        return;
    }
    // Another number shown: the document held for change is left first;
    // kept, it stays on the screen.
    if (!leaveCopyFor(number)) {
        // Putting the old number back would emit textChanged and start this method again from
        // within itself, so the signal is held off for the rest of this block.
        const QSignalBlocker quiet(txtBillno);
        txtBillno->setText(copyNo_);
        return;
    }
    try {
        // The leading :: calls the free function; the method of the same name hides it otherwise.
        const auto rec = ::ReadPerformaPurchase(gCompanyConn, txtBillno->text());
        // Its lines as this workstation's working copy, after its stamp.
        if (rec) {
            OpenProformaCopy(gCompanyConn, rec->header, computer_);
            // Set only after the copy was opened without an error, so copyNo_ does not claim a
            // copy that could not be made.
            copyNo_ = rec->header.billNo;
        }
        if (rec) {
            const ProformaHeader& h = rec->header;
            showEntering(true);
            // A stored document without a valid date leaves the date box as it is.
            if (h.vdate.isValid()) aVdate->setDate(h.vdate);
            txtAcNo->setText(h.acno);
            txtAcName->setText(h.acname);
            txtDiscRate->setText(PlainNumber(h.discRate));
            txtCustomerType->setText(h.region);
            loaded_ = true;
            stamp_ = h.stamp;
        } else {
            // No stored document has this number, so it counts as new and there is no stamp to
            // compare. The header boxes are left alone, because the supplier may have been typed
            // already.
            loaded_ = false;
            stamp_.reset();
        }
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // The amounts always come from the listed lines.
    LoadLineList();
}

// Setting the number is what loads the document, through the textChanged connection. If the box
// already shows exactly this number, no signal comes and nothing is read again.
void frmPerformaPurchase::OpenPerforma(const QString& billNo) {
    txtBillno->setText(billNo.trimmed());
    aVdate->setFocus();
}

void frmPerformaPurchase::openDocument(const DocumentRequest& request) {
    OpenPerforma(request.number);
}

// The fresh number also goes through ReadPerformaPurchase by way of textChanged. That marks the
// document as not loaded and lists any lines this workstation has under the number.
void frmPerformaPurchase::Billno() {
    txtBillno->setText(NewProformaPurchaseNo(gCompanyConn, computer_));
}

// Clears the supplier, the discount and some of the amounts, but not the number, date or address.
// Clear the number box before calling this: its change reloads the list and writes the totals,
// which would fill the boxes again.
void frmPerformaPurchase::clearHeaderBoxes() {
    for (QLineEdit* e : {txtAcName, txtAcNo, txtBamt, txtSAmt, txtTaxAmt,
                         static_cast<QLineEdit*>(txtDiscRate), txtDiscAmt})
        e->clear();
}

// One button with two duties. While nothing is being entered it begins a document: it takes a
// number, opens the entry areas and returns. During entry it saves what is on the screen. Each way
// out of the saving half sets lastSaved_, which cmdSavePrint_Click reads to learn whether there is
// something to print.
void frmPerformaPurchase::cmdnew_Click() {
    if (!entering()) {
        try {
            // Lines left unsaved before are asked for before the number is taken.
            OfferLeftProformaDraft(gCompanyConn, computer_);
            Billno();
        } catch (const AppError& e) {
            prompts().tell(kAppTitle, e.text(), Icon::Critical);
            return;
        }
        Pt2->setEnabled(true);
        Pt1->setEnabled(true);
        cmdImport->setEnabled(true);
        cmdSavePrint->setEnabled(true);
        // A new document is neither picked nor deleted: it is saved or left.
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        showEntering(true);
        txtAcName->setFocus();
        return;
    }
    // r starts as an empty SavedProforma and gets its real value inside the callback. Until
    // sent.kind is known to be Done it must not be read, as it would look like a successful save.
    std::variant<SavedProforma, ProformaRefusal> r;
    GuardedSave sent;
    try {
        sent = RunGuardedSave(gCompanyConn, guarded::proformaPurchase(), pending_,
                              [&](const QString& token) {
                                  r = SaveProformaPurchase(gCompanyConn, gMainConn, header(),
                                                           params_, computer_, gUserName, token);
                              });
    } catch (const DocumentChangedElsewhere& e) {
        // Emptied before the user is asked anything, so that Print does not go on with the number
        // of an earlier save.
        lastSaved_.clear();
        changedElsewhere(e);
        return;
    } catch (const AppError& e) {
        // A failed save prints nothing saved before it.
        lastSaved_.clear();
        TellError(e.text());
        return;
    }
    // The outcome is told and a number that came back is kept for printing. SavedBefore means that
    // the document is stored already, so the screen is cleared as after a normal save; for other
    // outcomes it stays for another try.
    if (sent.kind != GuardedSave::Done) {
        TellSaveOutcome(sent);
        lastSaved_ = sent.saved ? sent.saved->number : QString();
        if (sent.kind == GuardedSave::SavedBefore) afterSave();
        return;
    }
    // A refusal is a normal result and not an exception. The document stays open, with the focus
    // on the box to be put right.
    if (const auto* no = std::get_if<ProformaRefusal>(&r)) {
        lastSaved_.clear();
        tellRefusal(*no);
        return;
    }
    SavedProforma& saved = std::get<SavedProforma>(r);
    lastSaved_ = saved.billNo;
    saved.warnings.show(kAppTitle, Icon::Critical);
    // shownNo is filled when the number on the screen was not the one used in the end.
    if (!saved.shownNo.isEmpty()) tellRenumbered(saved.shownNo, saved.billNo);
    afterSave();
}

void frmPerformaPurchase::afterSave() {
    // The working copy is the stored document now.
    copyNo_.clear();
    loaded_ = false;
    stamp_.reset();
    showEntering(false);
    // New has switched Edit and Delete off, so they are brought back here.
    setLockedControls();
    Pt2->setEnabled(false);
    cmdImport->setEnabled(false);
    lineEdit_ = false;
    editSrno_ = 0;
    // This starts ReadPerformaPurchase, which lists lines and writes totals again. That is why
    // copyNo_ is emptied above, so no copy is found to be left, and why the header boxes, the list
    // and lines_ are cleared below.
    txtBillno->clear();
    clearHeaderBoxes();
    LV1->clear();
    lines_.clear();
    cmdnew->setFocus();
}

// Opens the entry areas and then the document finder. Nothing is loaded here: the document appears
// once the number box changes, as openDocument makes it do.
void frmPerformaPurchase::cmdEdit_Click() {
    Pt2->setEnabled(true);
    cmdImport->setEnabled(true);
    Pt1->setEnabled(true);
    if (!SavedDocumentsLocked(params_)) setLockedControls();
    showEntering(true);
    cmdSavePrint->setEnabled(true);
    OpenDocumentFinder(QStringLiteral("PERFORMAPUR"), QString(), objectName());
}

void frmPerformaPurchase::cmdDelete_Click() {
    // The header is taken once, before the question, so the document asked about is the one
    // deleted.
    const ProformaHeader h = header();
    if (h.billNo.isEmpty()) return;
    if (prompts().ask(kAppTitle, ProformaDeleteQuestion(h.billNo), Icon::Critical) == Answer::Yes) {
        std::variant<Warnings, ProformaRefusal> r = Warnings();
        GuardedSave sent;
        try {
            sent = RunGuardedDelete(
                gCompanyConn, guarded::proformaPurchase(), pending_, [&](const QString& token) {
                    r = DeleteProformaPurchase(gCompanyConn, gMainConn, h, params_, computer_,
                                               gUserName, token);
                });
        } catch (const DocumentChangedElsewhere& e) {
            // Nothing typed is kept by a delete: told, and the stored one shown.
            prompts().tell(kAppTitle, DeleteRefusedText(e.kind(), e.number()), Icon::Information);
            return showStored(e);
        } catch (const AppError& e) {
            prompts().tell(kAppTitle, QStringLiteral("Error  ") + e.text(), Icon::Critical);
            return;
        }
        // For a result other than Done, r still holds its starting value, an empty Warnings, and
        // is not looked at. SavedBefore goes on to the clearing below, since the deletion has
        // already taken place.
        if (sent.kind != GuardedSave::Done) {
            TellSaveOutcome(sent);
            // Not deleted (or not known yet): the document stays as it is.
            if (sent.kind != GuardedSave::SavedBefore) return;
        } else if (auto* no = std::get_if<ProformaRefusal>(&r)) {
            prompts().tell(kAppTitle, no->text, Icon::Critical);
        } else {
            std::get<Warnings>(r).show(kAppTitle, Icon::Critical);
        }
    }
    // After either answer the screen is cleared (an unchanged copy goes).
    cmdRefresh_Click();
}

// Takes the screen back to its resting state, with nothing open and New in focus. It is also the
// last step of a delete and of finding that a document is gone.
void frmPerformaPurchase::cmdRefresh_Click() {
    // If the user keeps the draft, or leaving it fails, nothing on the screen is touched. The
    // clearing below may start only after this answer.
    if (leaveDraft() == DraftLeft::Kept) return;
    cmdnew->setEnabled(true);
    setLockedControls();
    cmdLogOff->setEnabled(true);
    showEntering(false);
    Pt1->setEnabled(false);
    Pt2->setEnabled(false);
    cmdImport->setEnabled(false);
    Frame3->hide();
    LV1->show();
    LV1->clear();
    lines_.clear();
    ClearLine();
    // ClearLine leaves the batch, size, dates, MRP, net rate, sale rate and lot discount alone, so
    // a full reset has to clear them separately.
    for (QLineEdit* e : {txtBHNo, txtSize, txtColour, txtMfgDate, txtExPdate}) e->clear();
    for (NumberBox* e : {txtMRP, txtNRate, txtSRate, txtLotDisc}) e->clear();
    lineEdit_ = false;
    editSrno_ = 0;
    Frame5->hide();
    for (QWidget* w : {static_cast<QWidget*>(ListofCustomer), static_cast<QWidget*>(ListofItem),
                       static_cast<QWidget*>(lVBatch)})
        w->hide();
    loaded_ = false;
    stamp_.reset();
    copyNo_.clear();
    txtBillno->clear();
    txtAdd->clear();
    clearHeaderBoxes();
    txtCustomerType->setText(QStringLiteral("Local"));
    cmdnew->setFocus();
}

// Saves first and then prints the saved document. An empty line list stops it at once, so during
// rest, when the list is cleared, the button does not begin a new document by way of cmdnew_Click.
void frmPerformaPurchase::cmdSavePrint_Click() {
    if (LV1->topLevelItemCount() == 0) return;
    cmdnew_Click();
    // After a refused or failed save this message comes on top of the one that gave the reason.
    if (lastSaved_.isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid Billno !!"), Icon::Critical);
        return;
    }
    try {
        // Staging prepares the data for the report under the saved number. By now afterSave has
        // emptied the boxes, so lastSaved_ is the remaining source of that number.
        if (const auto no = StageProformaPurchasePrint(gCompanyConn, lastSaved_)) {
            prompts().tell(kAppTitle, no->text, Icon::Critical);
            return;
        }
        ReportRunner preview;  // to the preview window
        preview.reportFile = kProformaPurchaseTemplate;
        preview.windowTitle = kProformaCaption;
        preview.run();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// --- Supplier --------------------------------------------------------------------------

void frmPerformaPurchase::supplierByName() {
    if (const auto s = SupplierByName(gCompanyConn, txtAcName->text())) {
        txtAcNo->setText(s->acno);
        txtAdd->setText(s->add1);
        txtCustomerType->setText(purr::SupplierType(s->ctype));
    }
}

// Fills the name and type from the code, but not the address; that comes from supplierByName when
// the name box is left. The result tells the key handling whether the code was found.
bool frmPerformaPurchase::supplierByCode() {
    const auto s = SupplierByNo(gCompanyConn, txtAcNo->text());
    if (s) {
        txtAcName->setText(s->acname);
        txtCustomerType->setText(purr::SupplierType(s->ctype));
    }
    return s.has_value();
}

// Puts the marked supplier into the name box, or keeps the typed text when no row is marked. The
// focus goes back to the name box, so the code, address and type are filled when that box is left.
void frmPerformaPurchase::takeSupplierPick() {
    if (QListWidgetItem* i = ListofCustomer->currentItem()) txtAcName->setText(i->text());
    ListofCustomer->hide();
    txtAcName->setFocus();
}

// --- Line entry ----------------------------------------------------------------------

void frmPerformaPurchase::ClearLine() {
    for (QLineEdit* e :
         {txtICode, txtIName, static_cast<QLineEdit*>(txtQty), static_cast<QLineEdit*>(txtRate),
          static_cast<QLineEdit*>(txtFree), static_cast<QLineEdit*>(txtDisc),
          static_cast<QLineEdit*>(txtTotal), txtColour})
        e->clear();
    heldTax_.clear();
    heldLotNo_.clear();
}

void frmPerformaPurchase::lineTotal() {
    // The discount is not taken off here: 12 at a rate of 45.5 gives 546, whatever the discount
    // box says.
    txtTotal->setText(PlainNumber(txtQty->number() * txtRate->number()));
}

// Looks up the typed text as an item code or a barcode. A plain code brings the name and tax and
// leaves the rest to the user. A barcode stands for one batch, so it fills the whole line with a
// quantity of 1 and may add it straight away. An unknown code leaves all boxes alone.
void frmPerformaPurchase::itemByCode() {
    if (txtICode->text().trimmed().isEmpty()) return;
    std::optional<ProformaItemFound> f;
    try {
        f = ProformaItemByCode(gCompanyConn, txtICode->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!f) return;
    txtIName->setText(f->iname);
    heldTax_ = f->tax;
    if (!f->byBarcode) return;
    heldLotNo_ = f->lotNo;
    // The scanned barcode gives way to the real item code. This and the batch must be set before
    // batchDetails, which reads both from their boxes.
    txtICode->setText(f->icode);
    txtBHNo->setText(f->bhno);
    // The batch's details come with it, so its MRP and sale rate stay as
    // they are.
    batchDetails(true);
    txtRate->setText(PlainNumber(f->rate));
    // Comes after batchDetails, so the colour found with the barcode wins over that of the batch
    // record.
    txtColour->setText(f->colour);
    txtQty->setText(QStringLiteral("1"));
    lineTotal();
    // With FocusQty at "1" the user gets to change the quantity first; otherwise each scan adds
    // its line without another key.
    if (params_.FocusQty.trimmed() == QLatin1String("1"))
        txtQty->setFocus();
    else
        cmdAdd_Click();
}

// Fills the code, tax and rate from the name. The batch and the rate already typed go into the
// look-up, so the rate that comes back may depend on them. An unknown name changes nothing.
void frmPerformaPurchase::itemByName() {
    try {
        const auto f =
            ProformaItemByName(gCompanyConn, txtIName->text(), txtBHNo->text(), txtRate->number());
        if (!f) return;
        txtICode->setText(f->icode);
        heldTax_ = f->tax;
        txtRate->setText(PlainNumber(f->rate));
    } catch (const AppError&) {
        // The look-up leaves the boxes as they are.
    }
}

// Narrows the item list to the typed text and opens it. The first match is made current so that it
// can be taken at once; with no match the list opens empty and takeItemPick leaves the name as
// typed.
void frmPerformaPurchase::showItemList() {
    try {
        itemModel_->setFilter(txtIName->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (itemModel_->rowCount() > 0) ListofItem->setCurrentIndex(itemModel_->index(0, 0));
    ListofItem->show();
}

// Column 1 of the model holds the item name. The code and tax are not filled here but by
// itemByName, when the name box loses the focus again.
void frmPerformaPurchase::takeItemPick() {
    const QModelIndex current = ListofItem->currentIndex();
    if (current.isValid()) txtIName->setText(itemModel_->textAt(current.row(), 1));
    ListofItem->hide();
    txtIName->setFocus();
}

// The row order must match the headings of lVBatch. After a failure the message is shown and the
// list still opens, without rows, so batches of an earlier item do not stay in it.
void frmPerformaPurchase::LoadBatchList() {
    QList<QStringList> rows;
    try {
        for (const BatchListRow& b : FillPurchaseBatchList(gCompanyConn, txtICode->text()))
            rows << QStringList{b.bhno,
                                PlainNumber(b.curQty),
                                PlainNumber(b.prate),
                                PlainNumber(b.nrate),
                                PlainNumber(b.srate),
                                PlainNumber(b.mrp),
                                b.lotNo,
                                b.colour,
                                b.size,
                                b.mfg,
                                b.exp};
    } catch (const AppError& e) {
        TellError(e.text());
    }
    fillRows(lVBatch, rows);
    lVBatch->show();
    lVBatch->setFocus();
}

// Takes over just the batch and the colour. The other details of the batch follow when the batch
// box itself is left, through batchDetails.
void frmPerformaPurchase::takeBatchPick() {
    if (QTreeWidgetItem* i = lVBatch->currentItem()) {
        txtBHNo->setText(i->text(0));
        txtColour->setText(i->text(7));
    }
    lVBatch->hide();
    txtQty->setFocus();
}

// Fills the detail boxes from the stored batch of this item. The barcode path asks for the sale
// rate too, while leaving the batch box does not, so a sale rate typed by hand survives. An
// unknown batch or a failed look-up changes nothing and is not told.
void frmPerformaPurchase::batchDetails(bool withSaleRate) {
    try {
        const auto b = BatchOf(gCompanyConn, txtICode->text(), txtBHNo->text());
        if (!b) return;
        txtSize->setText(b->size);
        txtColour->setText(b->colour);
        txtMRP->setText(PlainNumber(b->mrp));
        txtMfgDate->setText(b->mfg);
        txtExPdate->setText(b->exp);
        if (withSaleRate) txtSRate->setText(PlainNumber(b->srate));
    } catch (const AppError&) {
    }
}

// The defaults are worked out on a copy of the entry, and just the batch is written back. A
// missing MRP takes the sale rate: with MRP 0 and sale rate 120, the MRP box then shows 120.
void frmPerformaPurchase::expiryLeft() {
    ProformaLineEntry e = lineEntry();
    ProformaExpiryDefaults(e);
    txtBHNo->setText(e.bhno);
    if (txtMRP->number() <= 0) txtMRP->setText(txtSRate->text());
}

// Asks which scheme holds for this item, date and quantity. It runs when the quantity box is
// entered, for the hint, and again when it is left, with the final quantity. Free quantity and
// discount are overwritten only where the scheme proposes a value; otherwise the typed figures
// stay.
void frmPerformaPurchase::Scheme() {
    try {
        const ProformaSchemeProposal s = ProformaScheme(
            gCompanyConn, txtICode->text(), aVdate->date().value_or(QDate()), txtQty->number());
        schemeHint_ = s.hint;
        if (s.free) txtFree->setText(PlainNumber(*s.free));
        if (s.disc) txtDisc->setText(PlainNumber(*s.disc));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Checks the line, puts the questions, completes empty boxes and stores the line in the working
// copy. Whichever way it stops early, the boxes keep their contents for correction. Adding a new
// line and changing a listed one both come through here, told apart by lineEdit_ and editSrno_
// inside the entry.
void frmPerformaPurchase::cmdAdd_Click() {
    const ProformaHeader h = header();
    lineTotal();
    ProformaLineEntry e = lineEntry();
    if (const auto no = CheckProformaLine(gCompanyConn, h, e)) {
        tellRefusal(*no);
        return;
    }
    if (const auto item = ItemByCode(gCompanyConn, e.icode)) txtIName->setText(item->iname);
    // This is a warning and nothing more: the line goes on with the rate as typed.
    if (ProformaRateWarns(e)) prompts().tell(kAppTitle, kProformaInvalidRate, Icon::Critical);
    if (const auto q = ProformaMrpQuestion(gCompanyConn, e)) {
        if (prompts().ask(kAppTitle, *q, Icon::Question) != Answer::Yes) {
            txtBHNo->setFocus();
            return;
        }
    }
    txtSize->setText(NillIfEmpty(txtSize->text()));
    txtColour->setText(NillIfEmpty(txtColour->text()));
    if (txtDisc->text().trimmed().isEmpty()) txtDisc->setText(QStringLiteral("0"));
    // The net rate is worked out from the line's rate, discount, lot discount and quantity
    // together with the bill's discount rate, and replaces what was typed in its box.
    txtNRate->setText(
        PlainNumber(ProformaLineNetRates(e.rate, e.disc, e.lotDisc, e.qty, h.discRate).netPRate));
    // Read again, because size, colour, discount and net rate have just been filled in the boxes.
    // The first reading would store the line without them.
    e = lineEntry();
    try {
        const auto r = AddProformaLine(gCompanyConn, h, params_, computer_, e);
        if (const auto* no = std::get_if<ProformaRefusal>(&r)) {
            tellRefusal(*no);
            return;
        }
        const auto& added = std::get<ProformaAddedLine>(r);
        heldLotNo_ = added.lotNo;
        // The stored batch can differ from the typed one, so it is shown. ClearLine does not empty
        // this box, so it carries over to the next line.
        txtBHNo->setText(added.bhno);
    } catch (const AppError& err) {
        TellError(err.text());
        return;
    }
    // Change mode ends only after the line is stored. A refusal or an error returns earlier, so a
    // second try still changes the same line.
    lineEdit_ = false;
    editSrno_ = 0;
    Frame5->hide();
    LoadLineList();
    ClearLine();
    txtICode->setFocus();
}

// Copies the chosen line into the entry boxes. The stored line stays as it is until cmdAdd_Click
// runs; editSrno_ then says which one is meant.
void frmPerformaPurchase::cmdModify_Click() {
    const int row = currentRow(LV1, lines_.size());
    if (row < 0) return;
    // This is a reference into lines_, so nothing below may reload the list while it is in use.
    const ProformaListLine& l = lines_.at(row);
    lineEdit_ = true;
    txtICode->setText(l.icode);
    txtIName->setText(l.iname);
    txtBHNo->setText(l.bhno);
    txtQty->setText(PlainNumber(l.qty));
    txtFree->setText(PlainNumber(l.free));
    txtRate->setText(PlainNumber(l.rate));
    txtDisc->setText(PlainNumber(l.disc));
    txtTotal->setText(PlainNumber(l.total));
    heldTax_ = l.tax;
    heldLotNo_ = l.lotNo;
    editSrno_ = l.srno;
    txtSize->setText(l.size);
    txtColour->setText(l.colour);
    // A text that is no date, such as a filler, is not copied; the date box then keeps what it
    // held.
    if (DateFromText(l.mfg).isValid()) txtMfgDate->setText(l.mfg);
    if (DateFromText(l.exp).isValid()) txtExPdate->setText(l.exp);
    txtICode->setFocus();
}

void frmPerformaPurchase::cmdRemove_Click() {
    const int row = currentRow(LV1, lines_.size());
    if (row < 0) return;
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to delete this entry ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    try {
        // The line is named by its serial number, not by its row. A refusal is told and the list
        // is still read again, while an error leaves the list as it was.
        const auto r =
            RemoveProformaLine(gCompanyConn, header(), params_, computer_, lines_.at(row).srno);
        if (const auto* no = std::get_if<ProformaRefusal>(&r))
            prompts().tell(kAppTitle, no->text, Icon::Critical);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    LoadLineList();
}

// --- Keys and focus ---------------------------------------------------------------

void frmPerformaPurchase::wireKeys() {
    PartyBox party{txtAcName, ListofCustomer, txtAdd, [this] { takeSupplierPick(); },
                   [this] { supplierByName(); }};
    party.code = txtAcNo;
    party.byCode = [this] { return supplierByCode(); };
    partyBox(party);
    // Escape in the name box goes back to the code; the frame's keys come after.
    onKey(txtIName, Qt::Key_Escape, [this] {
        ListofItem->hide();
        txtICode->setFocus();
    });
    ItemBoxes items;
    items.code = txtICode;
    items.name = txtIName;
    items.list = ListofItem;
    items.qty = txtQty;
    // The code (or barcode) is looked up as its box is left.
    items.byCode = [this] { txtIName->setFocus(); };
    items.openList = [this] { showItemList(); };
    items.take = [this] { takeItemPick(); };
    items.listPicked = [this] { takeItemPick(); };
    itemBoxes(items);
    QuantityFlow qty;
    qty.qty = txtQty;
    qty.free = txtFree;
    qty.rate = txtRate;
    qty.disc = txtDisc;
    qty.detail = Frame5;
    qty.detailFirst = txtBHNo;
    quantityFlow(qty);
    onKey(txtQty, Qt::Key_F2, [this] { LoadBatchList(); });
    batchList(
        lVBatch, [this] { takeBatchPick(); }, txtQty);
    lineGrid(
        LV1, [this] { cmdModify_Click(); }, [this] { cmdRemove_Click(); });

    // Escape steps back towards the buttons: from the number and date to Refresh, from the
    // supplier code and item code to New. Nothing is cleared by it.
    for (QWidget* w : {static_cast<QWidget*>(txtBillno), static_cast<QWidget*>(aVdate)})
        onKey(w, Qt::Key_Escape, [this] { cmdRefresh->setFocus(); });
    for (QWidget* w : {static_cast<QWidget*>(txtAcNo), static_cast<QWidget*>(txtICode)})
        onKey(w, Qt::Key_Escape, [this] { cmdnew->setFocus(); });
    // The line is not added yet: a typed item is cleared only when asked.
    for (QWidget* w : {txtQty, txtFree, txtRate, txtDisc})
        onKey(w, Qt::Key_Escape, [this] {
            const bool typed =
                !txtICode->text().trimmed().isEmpty() || !txtIName->text().trimmed().isEmpty();
            if (typed && prompts().ask(kAppTitle, kClearLineQuestion) != Answer::Yes) return;
            ClearLine();
            txtICode->setFocus();
        });
    onKey(txtSRate, Qt::Key_Escape, [] {});
    onClick(Label16, [this] { txtDiscRate->setFocus(); });

    // The import frame: Escape closes it, Enter moves on to the import.
    for (QWidget* w : Frame3->findChildren<QWidget*>())
        onKey(w, Qt::Key_Escape, [this] {
            Frame3->hide();
            LV1->show();
            cmdImport->setFocus();
        });
    // A handler of this form returns whether it used the key; false lets other keys go on to the
    // box. Enter in an empty file box opens the file dialog, otherwise it moves on to Show.
    onKey(txtFile, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        if (txtFile->text().trimmed().isEmpty())
            cmdbrowse_Click();
        else
            cmdShow->setFocus();
        return true;
    });
    for (QWidget* w : {static_cast<QWidget*>(LV2), static_cast<QWidget*>(chkall)})
        onKey(w, [this](QKeyEvent* k) {
            if (!IsEnterKey(k)) return false;
            cmdImp->setFocus();
            return true;
        });

    // The focus also leaves this box when the user goes into the list. The name is then still half
    // typed, so the look-up waits until a choice has been made; the item name below follows the
    // same rule.
    onLeave(txtAcName, [this] {
        if (!ListofCustomer->hasFocus()) supplierByName();
    });
    onLeave(txtICode, [this] { itemByCode(); });
    onLeave(txtIName, [this] {
        if (!ListofItem->hasFocus()) itemByName();
    });
    onLeave(txtQty, [this] {
        lineTotal();
        Scheme();
    });
    onLeave(txtBHNo, [this] { batchDetails(false); });
    onLeave(txtExPdate, [this] { expiryLeft(); });
    onLeave(txtDisc, [this] { lineTotal(); });
    for (QWidget* w : {txtDiscRate, txtRecAmt}) onLeave(w, [this, w] { headerFigureLeft(w); });
}

void frmPerformaPurchase::headerFigureLeft(QWidget* box) {
    // A figure no shop means is told once, in the box just left.
    if (const auto no = ProformaHeaderFigureRefusal(header())) {
        if (no->focus == box->objectName()) tellRefusal(*no);
    } else if (box == txtDiscRate) {
        // The totals are worked out from the lines in memory, without reading them again. The
        // received amount is no part of them, so leaving its box changes nothing.
        showTotals(ProformaPurchaseTotals(gCompanyConn, lines_, txtCustomerType->text(),
                                          txtDiscRate->number()));
    }
}

// Adds to the normal handling without replacing it: the empty result lets each event go on.
// Selecting the text is queued, because the mouse click that gave the focus is handled afterwards
// and would take the selection away again.
std::optional<bool> frmPerformaPurchase::screenEvent(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && w) {
        if (w == txtQty) {
            // Runs before the hint is put together, so that schemeHint_ belongs to the item now on
            // the line.
            Scheme();
            hints_[txtQty] = QStringLiteral("Entre Qnty ") + schemeHint_;
        }
        // Figures and dates are typed over, not into.
        if (auto* box = qobject_cast<QLineEdit*>(w);
            box && (qobject_cast<NumberBox*>(w) || w == txtMfgDate || w == txtExPdate))
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == txtAcNo) supplierByCode();
    return std::nullopt;
}

void frmPerformaPurchase::showStored(const DocumentChangedElsewhere& e) {
    try {
        // The stored document replaces whatever this screen held.
        DiscardProformaLines(gCompanyConn, txtBillno->text(), computer_);
    } catch (const AppError& x) {
        TellError(x.text());
        return;
    }
    // With copyNo_ still set, ReadPerformaPurchase would take the document as held and just list
    // its lines. It is called directly because the number box does not change, so no signal would
    // start it.
    copyNo_.clear();
    loaded_ = false;
    stamp_.reset();
    ReadPerformaPurchase();
    // Still not loaded after the read: the document is taken as deleted, and the screen is
    // cleared.
    if (!loaded_) {
        prompts().tell(kAppTitle, DeletedElsewhereText(e.kind(), e.number()), Icon::Information);
        cmdRefresh_Click();
    }
}

// Handles a save that met a newer stored document. The user either takes the stored one and gives
// up the lines here, or keeps these lines as a new document.
void frmPerformaPurchase::changedElsewhere(const DocumentChangedElsewhere& e) {
    if (AskLoadStored(e)) return showStored(e);
    try {
        // This workstation's lines become a new document of a fresh number.
        const QString next = KeepProformaLinesAsNew(gCompanyConn, header(), computer_);
        // Reset before the number is set, because setText starts ReadPerformaPurchase, which would
        // otherwise try to leave the old copy first.
        copyNo_.clear();
        loaded_ = false;
        stamp_.reset();
        txtBillno->setText(next);
        showEntering(true);
        Pt1->setEnabled(true);
        Pt2->setEnabled(true);
        // The lines are now a new, unsaved document, so Edit and Delete are off just as after New.
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
    } catch (const AppError& x) {
        TellError(x.text());
    }
}

// Asks what becomes of unsaved lines before the screen is cleared or closed. An error counts as
// Kept, so neither caller goes on and loses lines that could not be dealt with.
DraftLeft frmPerformaPurchase::leaveDraft() {
    try {
        const DraftLeft left = LeaveProformaDraft(gCompanyConn, header(), computer_);
        if (left != DraftLeft::Kept) copyNo_.clear();
        return left;
    } catch (const AppError& e) {
        TellError(e.text());
        return DraftLeft::Kept;
    }
}

// A kept draft refuses the close, and the window stays open with its lines.
void frmPerformaPurchase::closeEvent(QCloseEvent* event) {
    if (leaveDraft() == DraftLeft::Kept) {
        event->ignore();
        return;
    }
    DocumentFrame::closeEvent(event);
}

// --- Import ------------------------------------------------------------------------

void frmPerformaPurchase::cmdImport_Click() {
    if (txtAcNo->text().trimmed().isEmpty()) {
        prompts().tell(kAppTitle, kImportNoParty, Icon::Critical);
        txtAcName->setFocus();
        return;
    }
    // The frame takes the line list's room while it is open.
    const bool open = Frame3->isHidden();
    // isHidden() above tells whether the frame itself was hidden, whatever the state of the window
    // around it, so the two areas change places reliably.
    Frame3->setVisible(open);
    LV1->setVisible(!open);
    if (open) txtFile->setFocus();
}

void frmPerformaPurchase::cmdbrowse_Click() {
    const QString path = fileDialogs().openFile(this, QStringLiteral("Select File"), QString(),
                                                QStringLiteral("*.xls"));
    // A cancelled dialog gives an empty path, and the file named before stays in the box.
    if (path.isEmpty()) return;
    txtFile->setText(path);
    cmdShow->setFocus();
}

void frmPerformaPurchase::cmdShow_Click() {
    // A sheet that cannot be read leaves nothing to import.
    LV2->clear();
    importRows_.clear();
    txtTTqty->clear();
    ImportSheet sheet;
    try {
        sheet = ReadImportSheet(txtFile->text().trimmed());
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error :") + e.text(), Icon::Critical);
        return;
    }
    // The rows are kept as read from the sheet, while the list shows the form ImportPreviewRow
    // makes of them. The import works on the kept rows, so nothing in the list feeds back into it.
    importRows_ = sheet.rows;
    for (const QStringList& cells : importRows_) {
        auto* item = new QTreeWidgetItem(LV2);
        const QStringList shown = ImportPreviewRow(cells);
        for (int c = 0; c < shown.size(); ++c) item->setText(c, shown.at(c));
        item->setCheckState(0, chkall->isChecked() ? Qt::Checked : Qt::Unchecked);
    }
    txtTTqty->setText(sheet.totals);
    if (LV2->topLevelItemCount() > 0) {
        LV2->setCurrentItem(LV2->topLevelItem(0));
        cmdImp->setFocus();
    }
}

void frmPerformaPurchase::chkall_Click() {
    // The marks are for the eye: every row is imported.
    for (int i = 0; i < LV2->topLevelItemCount(); ++i)
        LV2->topLevelItem(i)->setCheckState(0, chkall->isChecked() ? Qt::Checked : Qt::Unchecked);
}

// Sends the rows read by cmdShow_Click to the import, along with the prompts for whatever it needs
// to ask. After an error the frame stays open with its preview. On success the line list comes
// back and is read again, so the new lines and totals appear together.
void frmPerformaPurchase::cmdImp_Click() {
    try {
        ImportProformaSheet(gCompanyConn, header(), params_, computer_, importRows_, prompts());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    Frame3->hide();
    LV1->show();
    LoadLineList();
    txtICode->setFocus();
}

void RegisterPerformaPurchaseForm() {
    // Each call of the factory makes a fresh form without a parent.
    FormManager::instance().registerForm(QStringLiteral("frmPerformaPurchase"),
                                         [] { return new frmPerformaPurchase; });
}
