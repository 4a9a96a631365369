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
#include "common/entry_boxes_ui.h"
#include "common/form_style_ui.h"
#include "common/named_controls_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "common/tree_list_ui.h"
#include "db/app_context.h"
#include "masters/products.h"
#include "printing/frmViewer.h"
#include "printing/report_render_ui.h"
#include "purchase/purchase_labels_ui.h"
#include "shell/enter_as_tab_ui.h"
#include "shell/first_window_ui.h"
#include "shell/form_manager_ui.h"

namespace {

const QString kCaption = QStringLiteral("Purchase Entry.  .  .  .");
const QString kNew = QStringLiteral("&New");
const QString kSave = QStringLiteral("&Save");

QString amount(double v) { return FormatNumber(v, QStringLiteral("#0.00")); }

bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

QLineEdit* totalBox(QWidget* parent, const char* name) {
    QLineEdit* e = NamedEdit(parent, name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

}  // namespace

frmPurchase::frmPurchase(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmPurchase"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    computer_ = gComputerName;
    layoutControls();
    SetFormStyle(this);
    wireFlow();
    FitHeadings(ListofItem);
    FitHeadings(lVBatch);

    txtTax->addItems(PurchaseTaxCodes(gCompanyConn));
    txtTax->setCurrentIndex(-1);
    for (const QVariantList& r :
         gCompanyConn.rows(QStringLiteral("SELECT CompName FROM Company ORDER BY CompName, id")))
        txtBrand->addItem(NullText(r.at(0)));
    txtBrand->setCurrentIndex(-1);
    FillSupplierListBox();
    LoadPurchaseSettings();
    aVdate->setDate(Today());
    aVPdate->setDate(Today());
    setFramesEnabled(false);
    OptionCash->setChecked(true);
    txtS->setText(PurchaseSeries(gMainConn, computer_));
}

void frmPurchase::layoutControls() {
    l2 = NamedLabel(this, QStringLiteral("Purchase Invoice "), "l2");
    QFont big = l2->font();
    big.setPointSize(30);
    l2->setFont(big);

    PT1 = new QGroupBox(this);
    PT1->setObjectName(QStringLiteral("PT1"));
    txtS = NamedEdit(PT1, "txtS", this);
    txtS->setMaxLength(1);
    txtS->setEnabled(false);
    txtSRNo = NamedEdit(PT1, "txtSRNo", this);
    aVdate = new DateBox(PT1, "aVdate", QStringLiteral("Date"), false, this);
    txtAcName = NamedEdit(PT1, "txtAcName", this);
    ListofSupp = new QListWidget(this);
    ListofSupp->setObjectName(QStringLiteral("ListofSupp"));
    ListofSupp->installEventFilter(this);
    ListofSupp->hide();
    txtAcNo = NamedEdit(PT1, "txtAcNo", this);
    txtCustomerType = NamedLabel(PT1, QString(), "txtCustomerType");
    txtBillno = NamedEdit(PT1, "txtBillno", this);
    aVPdate = new DateBox(PT1, "aVPdate", QStringLiteral("Bill Date"), false, this);
    Frame4 = new QGroupBox(PT1);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    OptionCash = new QRadioButton(QStringLiteral("Cash"), Frame4);
    OptionCash->setObjectName(QStringLiteral("OptionCash"));
    OptionCredit = new QRadioButton(QStringLiteral("Credit"), Frame4);
    OptionCredit->setObjectName(QStringLiteral("OptionCredit"));
    OptionCash->installEventFilter(this);
    OptionCredit->installEventFilter(this);
    auto* f4 = new QHBoxLayout(Frame4);
    f4->setContentsMargins(2, 0, 2, 0);
    f4->addWidget(OptionCash);
    f4->addWidget(OptionCredit);
    txtDiscRate = new NumberBox(PT1, "txtDiscRate", NumberKind(), this);
    txtFright = new NumberBox(PT1, "txtFright", NumberKind(), this);
    txtPackingcharge = new NumberBox(PT1, "txtPackingcharge", NumberKind(), this);
    auto* h = new QGridLayout(PT1);
    int c = 0;
    auto put = [&](int row, const QString& caption, QWidget* w, int span = 1) {
        if (!caption.isEmpty()) h->addWidget(new QLabel(caption, PT1), row, c++);
        h->addWidget(w, row, c, 1, span);
        c += span;
    };
    put(0, QStringLiteral("Series"), txtS);
    put(0, QStringLiteral("Bill No"), txtSRNo);
    put(0, QStringLiteral("Date"), aVdate);
    put(0, QStringLiteral("Supplier"), txtAcName, 3);
    put(0, QStringLiteral("Code"), txtAcNo);
    put(0, QString(), txtCustomerType);
    c = 0;
    put(1, QStringLiteral("Supp. Bill No"), txtBillno);
    put(1, QStringLiteral("Bill Date"), aVPdate);
    put(1, QString(), Frame4, 2);
    put(1, QStringLiteral("Disc %"), txtDiscRate);
    put(1, QStringLiteral("Freight"), txtFright);
    put(1, QStringLiteral("Packing"), txtPackingcharge);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtBarcode = NamedEdit(Frame1, "txtBarcode", this);
    txtICode = NamedEdit(Frame1, "txtICode", this);
    txtIName = NamedEdit(Frame1, "txtIName", this);
    txtQty = new NumberBox(Frame1, "txtQty", NumberKind(), this);
    txtFree = new NumberBox(Frame1, "txtFree", NumberKind(), this);
    txtRate = new NumberBox(Frame1, "txtRate", NumberKind(), this);
    txtSRate = new NumberBox(Frame1, "txtSRate", NumberKind(), this);
    txtDisc = new NumberBox(Frame1, "txtDisc", NumberKind(), this);
    txtTotal = new NumberBox(Frame1, "txtTotal", NumberKind(), this);
    txtMargin = NamedLabel(Frame1, QString(), "txtMargin");
    Margin = NamedLabel(Frame1, QString(), "Margin");
    Label25 = NamedLabel(Frame1, QStringLiteral("Style"), "Label25");
    Label25->setToolTip(QStringLiteral("Click for the item's batches"));
    Label25->installEventFilter(this);
    cmdAdd = NamedButton(Frame1, QStringLiteral("&Add"), "cmdAdd");
    cmdModify = NamedButton(Frame1, QStringLiteral("&Modify"), "cmdModify");
    cmdRemove = NamedButton(Frame1, QStringLiteral("&Remove"), "cmdRemove");
    Check1 = NamedCheck(Frame1, QStringLiteral("Set Multiple Size"), "Check1");
    Check3 = NamedCheck(Frame1, QStringLiteral("Purchase Return / Replacement"), "Check3");
    // The size grid and the return inside a bill come with their own screens.
    Check1->setEnabled(false);
    Check3->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdModify),
                       static_cast<QWidget*>(cmdRemove)})
        w->installEventFilter(this);
    auto* l = new QGridLayout(Frame1);
    const QList<std::pair<QString, QWidget*>> heads{
        {QStringLiteral("Barcode"), txtBarcode}, {QStringLiteral("Item Code"), txtICode},
        {QStringLiteral("Item Name"), txtIName}, {QStringLiteral("Qty"), txtQty},
        {QStringLiteral("Free"), txtFree},       {QStringLiteral("Rate"), txtRate},
        {QStringLiteral("Sale Rate"), txtSRate}, {QStringLiteral("Disc %"), txtDisc},
        {QStringLiteral("Total"), txtTotal}};
    for (int i = 0; i < heads.size(); ++i) {
        l->addWidget(new QLabel(heads[i].first, Frame1), 0, i);
        l->addWidget(heads[i].second, 1, i);
    }
    l->setColumnStretch(2, 3);
    auto* lineButtons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Label25), static_cast<QWidget*>(txtMargin),
                       static_cast<QWidget*>(Margin), static_cast<QWidget*>(Check1),
                       static_cast<QWidget*>(Check3)})
        lineButtons->addWidget(w);
    lineButtons->addStretch(1);
    for (QPushButton* b : {cmdAdd, cmdModify, cmdRemove}) lineButtons->addWidget(b);
    l->addLayout(lineButtons, 2, 0, 1, heads.size());

    Frame5 = new QGroupBox(QStringLiteral("Product Detail"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    txtBatchStyle = NamedEdit(Frame5, "txtBatchStyle", this);
    txtBHNo = NamedEdit(Frame5, "txtBHNo", this);
    txtSize = NamedEdit(Frame5, "txtSize", this);
    txtColour = NamedEdit(Frame5, "txtColour", this);
    txtMRP = new NumberBox(Frame5, "txtMRP", NumberKind(), this);
    txtNRate = new NumberBox(Frame5, "txtNRate", NumberKind(), this);
    txtMfgDate = NamedEdit(Frame5, "txtMfgDate", this);
    txtExPdate = NamedEdit(Frame5, "txtExPdate", this);
    txtLotDisc = new NumberBox(Frame5, "txtLotDisc", NumberKind(), this);
    txtTax = NamedCombo(Frame5, "txtTax", true, this);
    txtFit = NamedEdit(Frame5, "txtFit", this);
    txtBrand = NamedCombo(Frame5, "txtBrand", true, this);
    txtSSizeCap1 = NamedLabel(Frame5, QStringLiteral("Size"), "txtSSizeCap1");
    txtColourcap1 = NamedLabel(Frame5, QStringLiteral("Colour"), "txtColourcap1");
    auto* d = new QGridLayout(Frame5);
    const QList<std::pair<QWidget*, QWidget*>> details{
        {new QLabel(QStringLiteral("Style"), Frame5), txtBatchStyle},
        {new QLabel(QStringLiteral("Batch No"), Frame5), txtBHNo},
        {txtSSizeCap1, txtSize},
        {txtColourcap1, txtColour},
        {new QLabel(QStringLiteral("MRP"), Frame5), txtMRP},
        {new QLabel(QStringLiteral("Net Rate"), Frame5), txtNRate},
        {new QLabel(QStringLiteral("Mfg"), Frame5), txtMfgDate},
        {new QLabel(QStringLiteral("Exp"), Frame5), txtExPdate},
        {new QLabel(QStringLiteral("Disc Rs"), Frame5), txtLotDisc},
        {new QLabel(QStringLiteral("Tax"), Frame5), txtTax},
        {new QLabel(QStringLiteral("Fit"), Frame5), txtFit},
        {new QLabel(QStringLiteral("Brand"), Frame5), txtBrand}};
    for (int i = 0; i < details.size(); ++i) {
        d->addWidget(details[i].first, 0, i);
        d->addWidget(details[i].second, 1, i);
    }
    Frame5->hide();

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
    lVBatch->setHeaderLabels(
        {QStringLiteral("BHNO"), QStringLiteral("MRP"), QStringLiteral("PRATE"),
         QStringLiteral("NRATE"), QStringLiteral("SRATE"), QStringLiteral("SSZIE"),
         QStringLiteral("COLOUR"), QStringLiteral("EXP"), QStringLiteral("MFG"),
         QStringLiteral("LOTNO"), QStringLiteral("Style"), QStringLiteral("Brand/Company"),
         QStringLiteral("Fit Type")});
    lVBatch->installEventFilter(this);
    lVBatch->hide();

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->installEventFilter(this);
    txtTQty = NamedLabel(this, QStringLiteral("Total Qty: 0"), "txtTQty");
    fm5 = new PurchaseLabelFrame(LV1, this);
    fm5->setEnabled(false);
    fm5->setRequestSource([this] {
        LabelPrintRequest r;
        r.format = params_.BarCodeFormat;
        r.caption = params_.BarLebal;
        r.reportFile = params_.RPTBarCode;
        r.port = params_.PrinterPort;
        r.purchaseNo = txtSRNo->text().trimmed();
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
    txtSAmt = totalBox(Frame3, "txtSAmt");
    txtDiscAmt = totalBox(Frame3, "txtDiscAmt");
    txtTaxamt = totalBox(Frame3, "txtTaxamt");
    txtIGSTAmt = totalBox(Frame3, "txtIGSTAmt");
    txtSGSTAmt = totalBox(Frame3, "txtSGSTAmt");
    txtCGSTAmt = totalBox(Frame3, "txtCGSTAmt");
    txtSCharge = totalBox(Frame3, "txtSCharge");
    txtINCDiscount = totalBox(Frame3, "txtINCDiscount");
    txtBamt = totalBox(Frame3, "txtBamt");
    auto* t = new QGridLayout(Frame3);
    const QList<std::pair<QString, QWidget*>> totals{
        {QStringLiteral("Sub Total"), txtSAmt},  {QStringLiteral("Discount"), txtDiscAmt},
        {QStringLiteral("IGST"), txtIGSTAmt},    {QStringLiteral("SGST"), txtSGSTAmt},
        {QStringLiteral("CGST"), txtCGSTAmt},    {QStringLiteral("Tax"), txtTaxamt},
        {QStringLiteral("Cess"), txtSCharge},    {QStringLiteral("Incl. Tax"), txtINCDiscount},
        {QStringLiteral("Other +/-"), txtOther}, {QStringLiteral("Bill Amount"), txtBamt}};
    for (int i = 0; i < totals.size(); ++i) {
        t->addWidget(new QLabel(totals[i].first, Frame3), 0, i);
        t->addWidget(totals[i].second, 1, i);
    }
    t->addWidget(Check4, 0, totals.size());
    auto* note = new QHBoxLayout;
    note->addWidget(txtDRcrNoteNo);
    note->addWidget(txtDRCr);
    t->addLayout(note, 1, totals.size());

    cmdnew = NamedButton(this, kNew, "cmdnew");
    cmdSavePrint = NamedButton(this, QStringLiteral("&Print"), "cmdSavePrint");
    cmdEdit = NamedButton(this, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdRefresh = NamedButton(this, QStringLiteral("&Refresh"), "cmdRefresh");
    cmdimportExcel = NamedButton(this, QStringLiteral("&Import from xls"), "cmdimportExcel");
    cmdLogOff = NamedButton(this, QStringLiteral("E&xit"), "cmdLogOff");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {cmdnew, cmdSavePrint, cmdEdit, cmdDelete, cmdRefresh, cmdimportExcel, cmdLogOff}) {
        b->installEventFilter(this);
        buttons->addWidget(b);
    }
    St1 = new QStatusBar(this);
    St1->setObjectName(QStringLiteral("St1"));
    St1->setSizeGripEnabled(false);

    auto* v = new QVBoxLayout(this);
    v->setSpacing(3);
    v->addWidget(l2, 0, Qt::AlignHCenter);
    v->addWidget(PT1);
    v->addWidget(ListofSupp);
    v->addWidget(Frame1);
    v->addWidget(ListofItem);
    v->addWidget(lVBatch);
    v->addWidget(Frame5);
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
    connect(cmdnew, &QPushButton::clicked, this, &frmPurchase::cmdnew_Click);
    connect(cmdSavePrint, &QPushButton::clicked, this, &frmPurchase::cmdSavePrint_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmPurchase::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmPurchase::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmPurchase::cmdRefresh_Click);
    connect(cmdimportExcel, &QPushButton::clicked, this, &frmPurchase::cmdimportExcel_Click);
    connect(cmdLogOff, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdAdd, &QPushButton::clicked, this, &frmPurchase::cmdAdd_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmPurchase::cmdModify_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmPurchase::cmdRemove_Click);
    connect(Check4, &QCheckBox::clicked, this, &frmPurchase::Check4_Click);
    connect(txtSRNo, &QLineEdit::textEdited, this, [this] { ReadPurchase(); });
    connect(ListofSupp, &QListWidget::itemDoubleClicked, this, [this] { takeSupplierPick(); });
    connect(ListofItem, &QTreeWidget::itemDoubleClicked, this, [this] { takeItemPick(); });
    connect(lVBatch, &QTreeWidget::itemDoubleClicked, this, [this] { takeBatchPick(); });
    connect(LV1, &QTreeWidget::itemDoubleClicked, this, &frmPurchase::cmdModify_Click);
    connect(txtAcName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.trimmed().isEmpty() || SupplierByName(gCompanyConn, text)) return;
        ListofSupp->show();
        const auto found = ListofSupp->findItems(text, Qt::MatchStartsWith);
        if (!found.isEmpty()) ListofSupp->setCurrentItem(found.first());
    });
    connect(txtIName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty()) showItemList();
    });
    connect(txtDRcrNoteNo, &QComboBox::activated, this, [this] { debitNoteChosen(); });

    // Enter moves on in the order staff type a bill.
    next_ = {{txtS, aVdate},
             {txtSRNo, aVdate},
             {aVdate, txtAcName},
             {txtBillno, aVPdate},
             {OptionCash, txtDiscRate},
             {OptionCredit, txtDiscRate},
             {txtDiscRate, txtFright},
             {txtFright, txtPackingcharge},
             {txtPackingcharge, txtBarcode},
             {txtOther, cmdnew},
             {txtBarcode, txtICode},
             {txtBatchStyle, txtSize},
             {txtBHNo, txtSize},
             {txtSize, txtColour},
             {txtColour, txtMRP},
             {txtMRP, txtNRate},
             {txtNRate, txtMfgDate},
             {txtMfgDate, txtExPdate},
             {txtExPdate, txtLotDisc},
             {txtLotDisc, txtTax},
             {txtTax, txtFit},
             {txtFit, txtBrand},
             {txtBrand, txtFree},
             {txtRate, txtSRate},
             {txtSRate, txtDisc},
             {txtDisc, cmdAdd}};
    hints_ = {
        {txtAcName,
         QStringLiteral("Entre Party Name , Press F10 for New Supp, Press F4 for Select Supp")},
        {txtAcNo, QStringLiteral("Enter Party Code ")},
        {txtBillno, QStringLiteral("Entre Bill No ")},
        {aVPdate, QStringLiteral("Entre Bill Date ")},
        {OptionCash, QStringLiteral("Payment Mode Cash/Credit ")},
        {OptionCredit, QStringLiteral("Payment Mode Cash/Credit ")},
        {txtDiscRate, QStringLiteral("Entre Discount(%) on Bill Amount")},
        {txtICode, QStringLiteral("Enter Item Code or BarCode")},
        {txtIName,
         QStringLiteral(
             "Entre Item Name , Press F10 for New Item Entry, Press F4 for Select Item From List")},
        {txtQty, QStringLiteral("Entre Qnty ")},
        {txtFree, QStringLiteral("Entre Free ")},
        {txtRate, QStringLiteral("Entre Rate ")},
        {txtDisc, QStringLiteral("Entre Discount(%) ")},
        {txtTotal, QStringLiteral("Total Amount ")},
        {cmdAdd, QStringLiteral("Press Enter for Add Record")},
        {cmdModify, QStringLiteral("Selected Record And Press Entre for Modify  ")},
        {cmdRemove,
         QStringLiteral(
             "Press Edit Button and Select Invoice Then Press Delete Button For Delete  ")},
        {cmdnew, QStringLiteral("Add New Purchase Invoices ")},
        {cmdEdit, QStringLiteral("Press Entre and Select Invoice for Edit")},
        {cmdDelete, QStringLiteral("Press Entre For Delete Invoice ")},
        {cmdRefresh, QStringLiteral("Refresh Current Entry  ")},
        {cmdLogOff, QStringLiteral("Press Enter for Exit Purchase Invoice")}};
}

// --- State ------------------------------------------------------------------------

bool frmPurchase::entering() const { return cmdnew->text() != kNew; }

void frmPurchase::setFramesEnabled(bool on) {
    Frame1->setEnabled(on);
    PT1->setEnabled(on);
    Frame3->setEnabled(on);
    txtDRcrNoteNo->setEnabled(true);
}

void frmPurchase::setEditDeleteByRights() {
    const bool allowed = params_.AllowModify.trimmed() != QLatin1String("1");
    cmdEdit->setEnabled(allowed);
    cmdDelete->setEnabled(allowed);
}

void frmPurchase::LoadPurchaseSettings() {
    try {
        params_ = LoadParameters(gMainConn, gInstDir);
    } catch (const AppError&) {
        return;  // settings keep their previous values
    }
    txtRate->setEnabled(params_.ChangePurRate.trimmed() == QLatin1String("1"));
    setEditDeleteByRights();
    fm5->setEnabled(params_.BarCode.trimmed() == QLatin1String("1"));
    txtSSizeCap1->setText(params_.CAP_SSIZE);
    txtColourcap1->setText(params_.CAP_COLOUR);
    LV1->setHeaderLabels({QStringLiteral("CODE"),    QStringLiteral("NAME"),
                          QStringLiteral("QTY"),     QStringLiteral("RATE"),
                          QStringLiteral("TOTAL"),   QStringLiteral("DISC%"),
                          QStringLiteral("Taxable"), QStringLiteral("TAX"),
                          QStringLiteral("FREE"),    QStringLiteral("SRNO"),
                          QStringLiteral("BHNO"),    QStringLiteral("LOTNO"),
                          params_.CAP_SSIZE,         params_.CAP_COLOUR,
                          QStringLiteral("MRP"),     QStringLiteral("EXP"),
                          QStringLiteral("MFG"),     QStringLiteral("DISC RS"),
                          QStringLiteral("Style"),   QStringLiteral("Brand/Company"),
                          QStringLiteral("Fit Type")});
    LV1->setColumnWidth(1, 3000 / kTwipsPerPixel);
    FitHeadings(LV1);
}

PurchaseHeader frmPurchase::header() const {
    PurchaseHeader h;
    h.sr = txtS->text().trimmed().toUpper();
    h.billNo = txtSRNo->text().trimmed();
    h.vdate = aVdate->date().value_or(QDate());
    h.vdateText = aVdate->text();
    h.acno = txtAcNo->text().trimmed();
    h.acname = txtAcName->text().trimmed();
    h.custType = txtCustomerType->text();
    h.pbillNo = txtBillno->text().trimmed();
    h.pdate = aVPdate->date().value_or(QDate());
    h.cash = OptionCash->isChecked();
    h.discRate = txtDiscRate->number();
    h.fright = txtFright->number();
    h.packing = txtPackingcharge->number();
    h.other = txtOther->number();
    h.drcr = txtDRCr->number();
    h.drcrNo = txtDRcrNoteNo->currentText().trimmed();
    h.saved = loaded_;
    return h;
}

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
    loaded_ = false;
}

void frmPurchase::clearLineBoxes() {
    for (QLineEdit* e :
         {txtICode, txtIName, static_cast<QLineEdit*>(txtDisc), static_cast<QLineEdit*>(txtQty),
          static_cast<QLineEdit*>(txtRate), static_cast<QLineEdit*>(txtTotal),
          static_cast<QLineEdit*>(txtFree), txtBHNo, txtSize, static_cast<QLineEdit*>(txtSRate),
          txtColour, static_cast<QLineEdit*>(txtMRP), static_cast<QLineEdit*>(txtNRate),
          static_cast<QLineEdit*>(txtLotDisc), txtBarcode, txtFit})
        e->clear();
    txtMargin->clear();
    Margin->clear();
    editName_.clear();
    lineEdit_ = false;
    editSrno_ = 0;
}

void frmPurchase::tellRefusal(const PurchaseRefusal& r) {
    prompts().tell(kAppTitle, r.text, r.icon);
    if (r.showDetail) Frame5->show();
    if (!r.focus.isEmpty())
        if (auto* w = findChild<QWidget*>(r.focus)) w->setFocus();
}

void frmPurchase::hint(QWidget* w) { St1->showMessage(hints_.value(w)); }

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

void frmPurchase::RecalcTotals() {
    if (txtSRNo->text().trimmed().isEmpty()) return;
    try {
        showTotals(RecalcPurchaseBillTotalsAlone(gCompanyConn, header(), computer_));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmPurchase::ListPurchaseLines() {
    LV1->clear();
    lines_ = ::ListPurchaseLines(gCompanyConn, txtS->text().trimmed().toUpper(), txtSRNo->text(),
                                 computer_, loaded_);
    double qty = 0;
    for (const PurchaseListLine& l : lines_) {
        auto* item = new QTreeWidgetItem(LV1);
        const QStringList cells{l.icode,
                                l.iname,
                                amount(l.qty),
                                amount(l.rate),
                                amount(l.total),
                                amount(l.disc),
                                amount(l.taxValue),
                                l.tax,
                                amount(l.free),
                                QString::number(l.srno),
                                l.bhno,
                                l.lotNo,
                                l.size,
                                l.colour,
                                amount(l.mrp),
                                l.exp,
                                l.mfg,
                                amount(l.lotDisc),
                                l.style,
                                l.brand,
                                l.fit};
        for (int i = 0; i < cells.size(); ++i) item->setText(i, cells[i]);
        qty += l.qty + l.free;
    }
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
    txtTQty->setText(QStringLiteral("Total Qty: ") + PlainNumber(qty));
    RecalcTotals();
}

void frmPurchase::FillSupplierListBox() {
    try {
        ListofSupp->clear();
        ListofSupp->addItems(FillSupplierList(gCompanyConn));
    } catch (const AppError&) {
    }
}

// --- Reading, opening ------------------------------------------------------------

void frmPurchase::ReadPurchase() {
    const QString sr = txtS->text().trimmed().toUpper();
    const auto rec = ::ReadPurchase(gCompanyConn, sr, txtSRNo->text());
    if (rec) {
        const PurchaseHeader& h = rec->header;
        if (h.vdate.isValid()) aVdate->setDate(h.vdate);
        txtAcName->setText(h.acname);
        txtAcNo->setText(h.acno);
        (h.cash ? OptionCash : OptionCredit)->setChecked(true);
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
            txtDRcrNoteNo->addItems(FillDebitNoteList(gCompanyConn, h.acno));
        }
        txtDRcrNoteNo->setCurrentText(h.drcrNo);
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(params_.AllowModify.trimmed() != QLatin1String("1"));
        cmdnew->setText(kSave);
        loaded_ = true;
    } else {
        loaded_ = false;
    }
    ListPurchaseLines();
    // The totals on screen are worked out again from the lines.
}

void frmPurchase::openDocument(const DocumentRequest& request) {
    if (!request.series.isEmpty()) txtS->setText(request.series.left(1).toUpper());
    txtSRNo->setText(request.number);
    ReadPurchase();
    setFramesEnabled(true);
    txtAcName->setFocus();
}

// --- Header handlers -------------------------------------------------------------

void frmPurchase::supplierByName() {
    if (const auto s = SupplierByName(gCompanyConn, txtAcName->text())) {
        txtAcNo->setText(s->acno);
        txtCustomerType->setText(s->ctype);
    }
}

void frmPurchase::supplierByNo() {
    if (const auto s = SupplierByNo(gCompanyConn, txtAcNo->text())) {
        txtAcName->setText(s->acname);
        txtCustomerType->setText(s->ctype);
    }
}

void frmPurchase::takeSupplierPick() {
    if (!ListofSupp->isVisible()) return;
    if (QListWidgetItem* i = ListofSupp->currentItem()) txtAcName->setText(i->text());
    ListofSupp->hide();
    txtAcName->setFocus();
    supplierByName();
}

void frmPurchase::Check4_Click() {
    if (Check4->isChecked()) {
        const QString kept = txtDRcrNoteNo->currentText();
        txtDRcrNoteNo->show();
        txtDRcrNoteNo->clear();
        txtDRcrNoteNo->addItems(FillDebitNoteList(gCompanyConn, txtAcNo->text()));
        txtDRcrNoteNo->setCurrentText(kept);
    } else {
        txtDRcrNoteNo->hide();
        txtDRcrNoteNo->clear();
        txtDRCr->clear();
        RecalcTotals();
    }
}

void frmPurchase::debitNoteChosen() {
    const auto balance =
        DebitNoteBalance(gCompanyConn, txtAcNo->text(), txtDRcrNoteNo->currentText());
    if (balance)
        txtDRCr->setText(PlainNumber(*balance));
    else
        txtDRCr->clear();
    RecalcTotals();
}

void frmPurchase::cancelOperation() {
    if (prompts().ask(kCaption, QStringLiteral("Cancel operation?")) != Answer::Yes) return;
    ClearPurchaseHeader();
    LV1->clear();
    cmdAdd->setText(QStringLiteral("&Add"));
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
}

// --- Buttons ------------------------------------------------------------------------

void frmPurchase::cmdnew_Click() {
    if (!entering()) {
        try {
            txtSRNo->setText(NextPurchaseBillNo(gCompanyConn, txtS->text()));
        } catch (const AppError& e) {
            prompts().tell(kAppTitle, e.text(), Icon::Critical);
            return;
        }
        ReadPurchase();
        setFramesEnabled(true);
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        cmdnew->setText(kSave);
        txtAcName->setFocus();
        return;
    }
    std::variant<SavedPurchase, PurchaseRefusal> r;
    try {
        r = SavePurchase(gCompanyConn, gMainConn, header(), params_, computer_, gUserName, loaded_);
    } catch (const AppError& e) {
        lastSaved_.clear();
        TellError(e.text());
        return;
    }
    if (auto* refusal = std::get_if<PurchaseRefusal>(&r)) {
        // A refused save prints nothing saved before it.
        lastSaved_.clear();
        tellRefusal(*refusal);
        return;
    }
    SavedPurchase& saved = std::get<SavedPurchase>(r);
    lastSaved_ = saved.billNo;
    saved.warnings.show(kAppTitle, Icon::Critical);
    if (!saved.shownNo.isEmpty())
        prompts().tell(
            kAppTitle,
            QStringLiteral("Bill No %1 was taken by another computer; this bill is saved as %2.")
                .arg(saved.shownNo, saved.billNo),
            Icon::Information);
    LV1->clear();
    lines_.clear();
    ClearPurchaseHeader();
    setFramesEnabled(false);
    cmdnew->setText(kNew);
    setEditDeleteByRights();
    cmdnew->setFocus();
}

void frmPurchase::cmdSavePrint_Click() {
    cmdnew_Click();
    try {
        const PurchasePrint p = PreparePurchasePrint(gCompanyConn, params_, lastSaved_);
        if (p.refusal) {
            tellRefusal(*p.refusal);
            return;
        }
        if (p.reportFile.isEmpty()) return;
        ReportRunner run;
        run.reportFile = p.reportFile;
        run.windowTitle = QStringLiteral("Purchase Invoice");
        run.destination = ReportDestination::Preview;
        run.run();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmPurchase::cmdEdit_Click() {
    setFramesEnabled(true);
    OpenDocumentFinder(QStringLiteral("Purchase"), txtS->text().trimmed().toUpper(), objectName());
}

void frmPurchase::cmdDelete_Click() {
    const PurchaseHeader h = header();
    if (h.billNo.isEmpty()) return;
    if (prompts().ask(kAppTitle,
                      QStringLiteral("Are you sure to delete    \nThis Entry  &") + h.billNo,
                      Icon::Critical) != Answer::Yes)
        return;
    try {
        Warnings w = DeletePurchase(gCompanyConn, gMainConn, h, params_, computer_, gUserName);
        w.show(kAppTitle, Icon::Critical);
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error  ") + e.text(), Icon::Critical);
        return;
    }
    cmdRefresh_Click();
}

void frmPurchase::cmdRefresh_Click() {
    setEditDeleteByRights();
    cmdnew->setEnabled(true);
    cmdnew->setText(kNew);
    ClearPurchaseHeader();
    LV1->clear();
    lines_.clear();
    setFramesEnabled(false);
    cmdnew->setFocus();
}

void frmPurchase::cmdimportExcel_Click() {
    QWidget* w = FormManager::instance().open(QStringLiteral("frmImportData"));
    if (auto* target = dynamic_cast<PurchaseImportTarget*>(w))
        target->takePurchase({txtS->text().trimmed().toUpper(), aVdate->text(),
                              txtAcNo->text().trimmed(), txtAcName->text().trimmed(),
                              txtSRNo->text().trimmed()});
}

// --- Line entry ----------------------------------------------------------------------

PurchaseLineEntry frmPurchase::lineEntry() const {
    PurchaseLineEntry e;
    e.edit = lineEdit_;
    e.srno = editSrno_;
    e.icode = txtICode->text().trimmed();
    e.iname = txtIName->text().trimmed();
    e.barcode = txtBarcode->text().trimmed();
    e.qty = txtQty->number();
    e.free = txtFree->number();
    e.rate = txtRate->number();
    e.srate = txtSRate->number();
    e.disc = txtDisc->number();
    e.total = txtTotal->number();
    e.style = txtBatchStyle->text().trimmed();
    e.bhno = txtBHNo->text().trimmed();
    e.size = txtSize->text().trimmed();
    e.colour = txtColour->text().trimmed();
    e.mrp = txtMRP->number();
    e.nrate = txtNRate->number();
    e.mfg = txtMfgDate->text();
    e.exp = txtExPdate->text();
    e.lotDisc = txtLotDisc->number();
    e.tax = txtTax->currentText().trimmed();
    e.fit = txtFit->text().trimmed();
    e.brand = txtBrand->currentText().trimmed();
    return e;
}

void frmPurchase::itemByCode() {
    if (txtICode->text().trimmed().isEmpty()) return;
    const auto item = ItemByCode(gCompanyConn, txtICode->text());
    if (!item) {
        txtIName->setFocus();
        return;
    }
    txtIName->setText(item->iname);
    txtTax->setCurrentText(item->ptax);
    txtSRate->setText(PlainNumber(item->srate));
    txtMRP->setText(PlainNumber(item->srate));
    txtBarcode->setText(item->lotNo);
    txtQty->setFocus();
}

void frmPurchase::itemByBarcode() {
    if (txtBarcode->text().trimmed().isEmpty()) return;
    const auto item = ItemByBarcode(gCompanyConn, txtBarcode->text());
    if (!item) {
        txtICode->setFocus();
        return;
    }
    txtIName->setText(item->iname);
    txtICode->setText(item->icode);
    txtBrand->setCurrentText(item->company);
    txtTax->setCurrentText(item->ptax);
    txtSRate->setText(PlainNumber(item->srate));
    txtMRP->setText(PlainNumber(item->srate));
    txtQty->setFocus();
}

void frmPurchase::itemByName() {
    const auto item = ItemByName(gCompanyConn, txtIName->text());
    if (!item) return;
    txtICode->setText(item->icode);
    txtSRate->setText(PlainNumber(item->srate));
    txtMRP->setText(PlainNumber(item->mrp > 0 ? item->mrp : item->srate));
    if (!editName_.isEmpty() && item->iname == editName_) return;
    txtBrand->setCurrentText(item->company);
    txtBarcode->setText(item->lotNo);
    txtTax->setCurrentText(item->ptax);
    txtRate->setText(PlainNumber(ProposedPurchaseRate(gCompanyConn, *item)));
}

void frmPurchase::showItemList() {
    ListofItem->clear();
    for (const ItemListRow& r : FillPurchaseItemList(gCompanyConn, txtIName->text())) {
        auto* i = new QTreeWidgetItem(ListofItem);
        const QStringList cells{r.icode, r.iname,    r.group,  r.company,
                                r.stax,  r.saleRate, r.packing};
        for (int c = 0; c < cells.size(); ++c) i->setText(c, cells[c]);
        i->setTextAlignment(5, Qt::AlignRight);
        i->setTextAlignment(6, Qt::AlignRight);
    }
    if (ListofItem->topLevelItemCount() > 0)
        ListofItem->setCurrentItem(ListofItem->topLevelItem(0));
    ListofItem->show();
}

void frmPurchase::takeItemPick() {
    if (QTreeWidgetItem* i = ListofItem->currentItem()) {
        txtICode->setText(i->text(0));
        txtIName->setText(i->text(1));
    }
    ListofItem->hide();
    txtIName->setFocus();
}

void frmPurchase::toggleBatchList() {
    if (lVBatch->isVisible()) {
        lVBatch->hide();
        return;
    }
    lVBatch->clear();
    for (const BatchListRow& b : FillPurchaseBatchList(gCompanyConn, txtICode->text())) {
        auto* i = new QTreeWidgetItem(lVBatch);
        const QStringList cells{
            b.bhno,   amount(b.mrp), amount(b.prate), amount(b.nrate), amount(b.srate), b.size,
            b.colour, b.exp,         b.mfg,           b.lotNo,         b.style,         b.company,
            b.fit};
        for (int c = 0; c < cells.size(); ++c) i->setText(c, cells[c]);
    }
    if (lVBatch->topLevelItemCount() > 0) lVBatch->setCurrentItem(lVBatch->topLevelItem(0));
    lVBatch->show();
    lVBatch->setFocus();
}

void frmPurchase::takeBatchPick() {
    if (QTreeWidgetItem* i = lVBatch->currentItem()) {
        txtMRP->setText(i->text(1));
        txtNRate->setText(i->text(3));
        txtSRate->setText(i->text(4));
        txtSize->setText(i->text(5));
        txtColour->setText(i->text(6));
        txtExPdate->setText(i->text(7));
        txtMfgDate->setText(i->text(8));
        txtBHNo->setText(i->text(0));
        txtRate->setText(i->text(2));
    }
    lVBatch->hide();
    Frame5->show();
    txtBatchStyle->setFocus();
}

void frmPurchase::batchDetails(bool withBrand) {
    const auto b = BatchOf(gCompanyConn, txtICode->text(), txtBHNo->text());
    if (!b) return;
    txtSize->setText(b->size);
    txtColour->setText(b->colour);
    txtMRP->setText(PlainNumber(b->mrp));
    txtMfgDate->setText(b->mfg);
    txtExPdate->setText(b->exp);
    if (withBrand) {
        txtBrand->setCurrentText(b->company);
        txtFit->setText(b->fit);
    }
}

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

void frmPurchase::cmdAdd_Click() {
    const PurchaseHeader h = header();
    PurchaseLineEntry e = lineEntry();
    const auto refusal = CheckPurchaseLine(gCompanyConn, h, params_, e);
    if (refusal) {
        tellRefusal(*refusal);
        if (refusal->refresh) cmdRefresh_Click();
        return;
    }
    if (const auto item = ItemByCode(gCompanyConn, e.icode)) {
        txtIName->setText(item->iname);
        e.iname = item->iname;
    }
    if (e.rate <= 0) prompts().tell(kAppTitle, kInvalidRate, Icon::Critical);
    const LineQuestions q = PurchaseLineQuestions(gCompanyConn, h, params_, e);
    if (q.mrpChange && prompts().ask(kAppTitle, *q.mrpChange) != Answer::Yes) {
        txtBatchStyle->setFocus();
        return;
    }
    LineAnswers a;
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
    ListPurchaseLines();
    clearLineBoxes();
    txtICode->setFocus();
}

void frmPurchase::cmdModify_Click() {
    QTreeWidgetItem* i = LV1->currentItem();
    if (!i || lines_.isEmpty()) return;
    const int row = LV1->indexOfTopLevelItem(i);
    if (row < 0 || row >= lines_.size()) return;
    const PurchaseListLine& l = lines_.at(row);
    txtICode->setText(l.icode);
    txtIName->setText(l.iname);
    editName_ = l.iname;
    txtQty->setText(PlainNumber(l.qty));
    txtFree->setText(PlainNumber(l.free));
    txtRate->setText(PlainNumber(l.rate));
    txtTotal->setText(PlainNumber(l.total));
    txtDisc->setText(PlainNumber(l.disc));
    txtTax->setCurrentText(l.tax);
    editSrno_ = l.srno;
    txtBHNo->setText(l.bhno);
    txtSize->setText(l.size);
    txtColour->setText(l.colour);
    txtMRP->setText(PlainNumber(l.mrp));
    const QDate exp = DateFromText(l.exp), mfg = DateFromText(l.mfg);
    if (exp.isValid()) txtExPdate->setText(exp.toString(QStringLiteral("dd-MM-yyyy")));
    if (mfg.isValid()) txtMfgDate->setText(mfg.toString(QStringLiteral("dd-MM-yyyy")));
    txtLotDisc->setText(PlainNumber(l.lotDisc));
    txtBatchStyle->setText(l.style);
    Check1->setChecked(false);
    lineEdit_ = true;
    txtICode->setFocus();
    RecalcTotals();
}

void frmPurchase::cmdRemove_Click() {
    QTreeWidgetItem* i = LV1->currentItem();
    if (!i || lines_.isEmpty()) return;
    const int row = LV1->indexOfTopLevelItem(i);
    if (row < 0 || row >= lines_.size()) return;
    if (prompts().ask(kAppTitle, QStringLiteral("Are you sure to delete this entry ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    try {
        RemovePurchaseLine(gCompanyConn, header(), computer_, lines_.at(row).srno);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    ListPurchaseLines();
}

// --- Keys and focus ---------------------------------------------------------------

bool frmPurchase::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && w) {
        hint(w);
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == Label25) {
        toggleBatchList();
        return true;
    }
    if (event->type() == QEvent::FocusOut && w) {
        if (w == txtAcName)
            supplierByName();
        else if (w == txtAcNo)
            supplierByNo();
        else if (w == txtICode)
            itemByCode();
        else if (w == txtBarcode)
            itemByBarcode();
        else if (w == txtIName && !ListofItem->hasFocus())
            itemByName();
        else if (w == txtBHNo)
            batchDetails(false);
        else if (w == txtBatchStyle)
            batchDetails(true);
        else if (w == txtRate)
            calcRates();
        else if (w == txtDisc && txtQty->number() + txtFree->number() >= 1)
            calcRates();
        else if (w == txtExPdate && txtMRP->number() <= 0)
            txtMRP->setText(txtSRate->text());
        else if (w == txtDiscRate || w == txtFright || w == txtPackingcharge || w == txtOther ||
                 w == txtDRCr)
            RecalcTotals();
        else if (w == txtDRcrNoteNo)
            debitNoteChosen();
        else if (w == txtS) {
            txtS->setText(txtS->text().trimmed().toUpper());
            if (!txtS->text().isEmpty()) {
                try {
                    txtSRNo->setText(NextPurchaseBillNo(gCompanyConn, txtS->text()));
                    ReadPurchase();
                } catch (const AppError& e) {
                    prompts().tell(kAppTitle, e.text(), Icon::Critical);
                }
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = isEnter(k);

    // Lists.
    if (watched == ListofSupp) {
        if (enter)
            takeSupplierPick();
        else if (k->key() == Qt::Key_Escape) {
            ListofSupp->hide();
            txtAcName->setFocus();
        } else
            return false;
        return true;
    }
    if (watched == ListofItem) {
        if (enter) {
            takeItemPick();
            itemByName();
            txtQty->setFocus();
        } else if (k->key() == Qt::Key_Escape) {
            ListofItem->hide();
            txtIName->setFocus();
        } else
            return false;
        return true;
    }
    if (watched == lVBatch) {
        if (enter)
            takeBatchPick();
        else if (k->key() == Qt::Key_Escape)
            lVBatch->hide();
        else
            return false;
        return true;
    }
    if (watched == LV1) {
        if (enter)
            cmdModify_Click();
        else if (k->key() == Qt::Key_Delete)
            cmdRemove_Click();
        else
            return false;
        return true;
    }
    if (qobject_cast<QPushButton*>(w) && enter) {
        static_cast<QPushButton*>(w)->animateClick();
        return true;
    }

    // Header boxes with keys of their own.
    if (watched == txtAcName) {
        if (enter) {
            if (txtAcName->text().trimmed().isEmpty()) {
                ListofSupp->show();
                ListofSupp->setFocus();
            } else {
                if (ListofSupp->isVisible()) takeSupplierPick();
                supplierByName();
                txtBillno->setFocus();
            }
            return true;
        }
        if (k->key() == Qt::Key_Down && ListofSupp->isVisible()) {
            ListofSupp->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_F4) {
            ListofSupp->show();
            ListofSupp->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            if (ListofSupp->isVisible())
                ListofSupp->hide();
            else
                cancelOperation();
            return true;
        }
        if (k->key() == Qt::Key_F10) {
            FormManager::instance().open(QStringLiteral("frmAccount"));
            return true;
        }
    }
    if ((watched == txtSRNo || watched == aVdate) && k->key() == Qt::Key_F2) {
        txtS->setEnabled(true);
        txtS->setFocus();
        return true;
    }
    if (watched == aVPdate && enter) {
        (OptionCredit->isChecked() ? static_cast<QWidget*>(OptionCredit) : OptionCash)->setFocus();
        return true;
    }
    if ((watched == txtBillno || watched == aVdate || watched == aVPdate ||
         watched == OptionCredit) &&
        k->key() == Qt::Key_Escape) {
        cancelOperation();
        return true;
    }

    // Line boxes.
    if (watched == txtICode && enter) {
        // Found by code the cursor goes on to the quantity (the name box is
        // not entered, so its look-up does not refill the rates).
        if (txtICode->text().trimmed().isEmpty())
            txtIName->setFocus();
        else
            itemByCode();
        return true;
    }
    if (watched == txtBarcode && enter) {
        if (txtBarcode->text().trimmed().isEmpty())
            txtICode->setFocus();
        else
            itemByBarcode();
        return true;
    }
    if (watched == txtIName) {
        if (enter) {
            if (txtIName->text().trimmed().isEmpty()) {
                showItemList();
                ListofItem->setFocus();
            } else {
                if (ListofItem->isVisible()) takeItemPick();
                ListofItem->hide();
                itemByName();
                txtQty->setFocus();
            }
            return true;
        }
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_F4)) {
            if (!ListofItem->isVisible()) showItemList();
            ListofItem->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            ListofItem->hide();
            return true;
        }
        if (k->key() == Qt::Key_F10) {
            FormManager::instance().open(QStringLiteral("frmProduct"));
            return true;
        }
    }
    if (watched == txtQty) {
        if (enter) {
            Frame5->show();
            txtBatchStyle->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            Frame5->show();
            txtSize->setFocus();
            return true;
        }
    }
    if (watched == txtFree && enter) {
        (txtRate->isEnabled() ? static_cast<QWidget*>(txtRate) : txtDisc)->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_Escape && w && Frame5->isAncestorOf(w)) {
        // The boxes go out of sight with the frame: back to the quantity.
        Frame5->hide();
        txtQty->setFocus();
        return true;
    }
    if (enter && w && next_.contains(w)) {
        if (w == txtRate) calcRates();
        if (w == txtDisc) calcRates();
        next_.value(w)->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmPurchase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmPurchase::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FillSupplierListBox();
        LoadPurchaseSettings();
    }
    QWidget::changeEvent(event);
}

void frmPurchase::closeEvent(QCloseEvent* event) {
    if (HasPurchaseLines(gCompanyConn, txtSRNo->text(), computer_, loaded_)) {
        prompts().tell(kAppTitle, QStringLiteral("Please Save your Data !!"), Icon::Information);
        event->ignore();
        return;
    }
    event->accept();
}

void RegisterPurchaseForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmPurchase"), [] { return new frmPurchase; });
    forms.registerForm(
        QStringLiteral("frmImportData"), [] { return new ImportDataStandIn; },
        FormPlacement::Owned);
}
