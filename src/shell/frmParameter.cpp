/*
 * Shows the installation's parameters on seven tabs and writes them back. The build methods create
 * the controls, bindFields pairs them with members of Parameters and SmsSettings, and showRecord
 * and WriteParaMeter walk those same lists in opposite directions. record_ holds the row last read
 * or saved and is the base for the next save. Ok and Apply go through apply, which checks the
 * number boxes before anything is written; typed_ watches for unsaved entries and has a say when
 * the form closes. While the form exists, an open button menu is disabled.
 */
#include "shell/frmParameter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/account_lookup.h"
#include "db/app_error.h"
#include "common/email.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "printing/barcode_template_tags.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"
#include "shell/frmViewLog.h"
#include "shell/parameter_screen.h"

namespace {

// Without the plain format QLabel decides by itself whether a text is rich text, and hints such as
// "<BILLNO>" could vanish as unknown tags.
QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);  // the tag hints hold "<...>"
    return l;
}

// The lists have to be editable. buildPostingTab uses lineEdit(), which is null for a fixed list,
// and showRecord must be able to show a stored value that is not among the items. NoInsert keeps
// typed text from becoming a new item.
QComboBox* list(QWidget* parent, const char* name, const QStringList& items = {}) {
    auto* c = NamedCombo(parent, name, true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    return c;
}

void errorBox(const AppError& e) {
    TellError(e.text());
}

// Flags in flags_ are stored as text. A leading number other than 0 ticks the box; WriteParaMeter
// later stores such a flag as plain "1".
bool flagOn(const QString& stored) { return LeadingNumber(stored) != 0; }

// The two kinds differ in their second member. kWhole serves margins, copies, columns, lengths and
// ports; kAmount serves the customer limit, the percentage and the added amount.
const NumberKind kWhole{false, true};
const NumberKind kAmount{false, false};

}  // namespace

// The order of the steps matters: bindFields copies control pointers, so buildControls must have
// set them, and showRecord needs the bindings. Closing deletes the form, so it has to be created
// with new.
frmParameter::frmParameter(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmParameter"));
    setWindowTitle(QStringLiteral("System "));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    bindFields();
    showRecord(Parameters(), true);  // the defaults, until a stored row says otherwise

    SetFormStyle(this);
    // Starts the auto barcode on its first choice. A stored row replaces it in ReadParaMeter;
    // without a row it stays.
    txtBarcode->setCurrentIndex(0);
    try {
        fillAccountLists();
        ReadParaMeter();
    } catch (const AppError& e) {
        errorBox(e);
    }
    // The button menu waits while the parameters are edited.
    if (QWidget* menu = FormManager::instance().find(QStringLiteral("frmMain"))) {
        disabledMenu_ = menu;
        menu->setEnabled(false);
    }
    lblLotNoNote->setStyleSheet(QStringLiteral("font-size: 7pt;"));
    // checkNumberBoxes goes through the boxes in this order and stops at the first bad one. A new
    // NumberBox has to be added here, otherwise apply would save its content unchecked.
    numberBoxes_ = {txtCreditLimit, txtSRate,      txtAddCharge,    txtLeftMargin,
                    txtTopMargin,   txtNoofCopy,   txtBarCodeColumn, txtBRCDPad,
                    txtProductLenth, txtWeightLenth, txtPOP,         txtSMTP};
    // The watch starts last, after the defaults, lists and stored values have been put in, so that
    // this filling does not count as the user's typing.
    typed_ = new EntryWatch(this);
    typed_->watchAll(this);
}

// Closing deletes the form, so the menu comes back here whichever way it was closed: Ok, Cancel,
// Escape or the title bar.
frmParameter::~frmParameter() {
    if (disabledMenu_) disabledMenu_->setEnabled(true);
}

// --- Controls -----------------------------------------------------------------------

void frmParameter::buildControls() {
    // The pages are created without a parent; addTab hands them to the tab widget, which then owns
    // them along with their controls. The order of the calls is the order of the tabs, while
    // checkNumberBoxes finds a page by its content and does not depend on it.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildSystemTab(), QStringLiteral("System"));
    SSTab1->addTab(buildPrintTab(), QStringLiteral("Print"));
    SSTab1->addTab(buildPostingTab(), QStringLiteral("Posting A/c"));
    SSTab1->addTab(buildOthersTab(), QStringLiteral("Others"));
    SSTab1->addTab(buildSmsTab(), QStringLiteral("SMS"));
    SSTab1->addTab(buildQuopnTab(), QStringLiteral("Quopn"));
    SSTab1->addTab(buildEmailTab(), QStringLiteral("E-Mail"));

    cmdOk = NamedButton(this, QStringLiteral("&Ok"), "cmdOk");
    cmdCancel = NamedButton(this, QStringLiteral("&Cancel"), "cmdCancel");
    cmdApply = NamedButton(this, QStringLiteral("&Apply"), "cmdApply");
    connect(cmdOk, &QPushButton::clicked, this, &frmParameter::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmParameter::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmParameter::cmdApply_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    v->addLayout(buttons);
    resize(820, 560);
}

// Builds the page and returns it without a parent, as the other build methods do; addTab in
// buildControls takes it over. The layouts made here get their owner when they are added to v.
QWidget* frmParameter::buildSystemTab() {
    auto* tab = new QWidget;
    auto* checks = new QGridLayout;
    chkBarcode = NamedCheck(tab, QStringLiteral("BarCode System"), "chkBarcode");
    ChkNegative = NamedCheck(tab, QStringLiteral("Negative Stock Not Allow"), "ChkNegative");
    chkRateChangeSale =
        NamedCheck(tab, QStringLiteral("Rate Change Allow in Sale"), "chkRateChangeSale");
    chkRateChangePurchase =
        NamedCheck(tab, QStringLiteral("Rate Change Allow In Purchase"), "chkRateChangePurchase");
    ChkFocusQty = NamedCheck(tab, QStringLiteral("Set Focus On Qty"), "ChkFocusQty");
    chkModify = NamedCheck(tab, QStringLiteral("Allow Modify Security"), "chkModify");
    ChkRoundf = NamedCheck(tab, QStringLiteral("Round Inv Amount"), "ChkRoundf");
    chkViewLog = NamedCheck(tab, QStringLiteral("Create View Log."), "chkViewLog");
    ChkExtra = NamedCheck(tab, QStringLiteral("Extra Field (Sale)"), "ChkExtra");
    chkAutoPurchase =
        NamedCheck(tab, QStringLiteral("Auto Purchase  from Sale Invoice"), "chkAutoPurchase");
    chkactivatedayendfeatures =
        NamedCheck(tab, QStringLiteral("Activate day end features"), "chkactivatedayendfeatures");
    const QList<QCheckBox*> boxes = {chkBarcode,
                                     ChkNegative,
                                     chkRateChangeSale,
                                     chkRateChangePurchase,
                                     ChkFocusQty,
                                     chkModify,
                                     ChkRoundf,
                                     chkViewLog,
                                     ChkExtra,
                                     chkAutoPurchase,
                                     chkactivatedayendfeatures};
    // Two boxes per row, filled from left to right: ChkFocusQty has i = 4 and stands in row 2,
    // column 0. The last of the eleven has i = 10 and stands alone in row 5.
    for (int i = 0; i < boxes.size(); ++i) checks->addWidget(boxes[i], i / 2, i % 2);

    txtBillingRate = list(tab, "txtBillingRate", param_lists::BillingRateBase());
    txtStockRate = list(tab, "txtStockRate", param_lists::StockRates());
    cmbBarCode = list(tab, "cmbBarCode", param_lists::BarcodeDigits());
    txtbillmessage = NamedEdit(tab, "txtbillmessage");
    txtCreditLimit = new NumberBox(tab, "txtCreditLimit", kAmount);
    txtSRate = new NumberBox(tab, "txtSRate", kAmount);
    txtAddCharge = new NumberBox(tab, "txtAddCharge", kAmount);

    auto* fields = new QGridLayout;
    fields->addWidget(label(QStringLiteral("Billing Rate"), tab), 0, 0);
    fields->addWidget(txtBillingRate, 0, 1);
    fields->addWidget(label(QStringLiteral("Stock on Rate"), tab), 0, 2);
    fields->addWidget(txtStockRate, 0, 3);
    fields->addWidget(label(QStringLiteral("Mesage "), tab), 1, 0);
    // The message box spans the three columns to the right of its caption.
    fields->addWidget(txtbillmessage, 1, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("Customer Limit"), tab), 2, 0);
    fields->addWidget(txtCreditLimit, 2, 1);
    fields->addWidget(label(QStringLiteral("Add % For SRate"), tab), 2, 2);
    fields->addWidget(txtSRate, 2, 3);
    fields->addWidget(label(QStringLiteral("Add Amt"), tab), 3, 0);
    fields->addWidget(txtAddCharge, 3, 1);
    fields->addWidget(label(QStringLiteral("Barcode Digit "), tab), 3, 2);
    fields->addWidget(cmbBarCode, 3, 3);

    auto* rateCode = new QGroupBox(tab);
    rateCode->setObjectName(QStringLiteral("RATECODE"));
    auto* digits = new QGridLayout(rateCode);
    // One box per digit, with the digit as caption above it. The index ties them together: A[7]
    // stands under "7", has the object name "A7" and is bound to the column A7 in bindFields.
    for (int d = 0; d < 10; ++d) {
        auto* l = label(QString::number(d), rateCode);
        l->setAlignment(Qt::AlignCenter);
        digits->addWidget(l, 0, d);
        // The bytes behind constData() live until the end of this statement, so the name has to be
        // taken over during the call; a pointer kept for later would dangle.
        A[d] = NamedEdit(rateCode, QStringLiteral("A%1").arg(d).toLatin1().constData());
        A[d]->setMaxLength(5);
        digits->addWidget(A[d], 1, d);
    }

    auto* v = new QVBoxLayout(tab);
    v->addLayout(checks);
    v->addLayout(fields);
    v->addWidget(rateCode);
    v->addStretch(1);
    return tab;
}

QWidget* frmParameter::buildPrintTab() {
    auto* tab = new QWidget;
    auto* g = new QGridLayout;
    // list_ and file are references to the form's member pointers. The loop below creates the
    // controls and through these references sets txtSaleFormat, txtRPTBill and the others, which
    // are still null when the table is set up. With plain pointers here the members would stay
    // null and bindFields would store null controls.
    struct Row {
        const char* caption;
        QComboBox*& list_;
        const char* listName;
        QStringList items;
        QLineEdit*& file;
        const char* fileName;
    };
    Row rows[] = {
        {"Sale Bill Format", txtSaleFormat, "txtSaleFormat", param_lists::SaleBillFormats(),
         txtRPTBill, "txtRPTBill"},
        {"Purchase Format", txtPurchaseFormat, "txtPurchaseFormat", param_lists::PurchaseFormats(),
         txtRPTPur, "txtRPTPur"},
        {"Sale Return", txtSaleReturn, "txtSaleReturn", param_lists::SaleReturnFormats(),
         txtRPTSalR, "txtRPTSalR"},
        {"Purchase Return", txtPurchaseReturn, "txtPurchaseReturn",
         param_lists::PurchaseReturnFormats(), txtRPTPurR, "txtRPTPurR"},
        {"Performa Inv", txtPerForma, "txtPerForma", param_lists::PerformaFormats(), txtRPTPerforma,
         "txtRPTPerforma"},
        {"BarCode", txtBarCodeFormat, "txtBarCodeFormat", param_lists::LabelFormats(),
         txtRPTBarCode, "txtRPTBarCode"},
    };
    int r = 0;
    for (Row& row : rows) {
        row.list_ = list(tab, row.listName, row.items);
        row.file = NamedEdit(tab, row.fileName);
        g->addWidget(label(QLatin1String(row.caption), tab), r, 0);
        g->addWidget(row.list_, r, 1);
        g->addWidget(row.file, r, 2);
        ++r;
    }
    // Connected after the loop, because the loop creates txtBarCodeFormat. activated is sent when
    // the user picks an item and not by setCurrentText, so loading a record does not bring up the
    // tag list.
    connect(txtBarCodeFormat, &QComboBox::activated, this, &frmParameter::txtBarCodeFormat_Click);

    txtLeftMargin = new NumberBox(tab, "txtLeftMargin", kWhole);
    txtTopMargin = new NumberBox(tab, "txtTopMargin", kWhole);
    txtport = NamedEdit(tab, "txtport");
    txtNoofCopy = new NumberBox(tab, "txtNoofCopy", kWhole);
    txtBarLebal = NamedEdit(tab, "txtBarLebal");
    txtBarCodeColumn = new NumberBox(tab, "txtBarCodeColumn", kWhole);
    txtBRCDPad = new NumberBox(tab, "txtBRCDPad", kWhole);
    auto* f = new QGridLayout;
    // This table copies the pointers, unlike the one with references above, so the boxes have to
    // be created before it.
    const std::pair<const char*, QLineEdit*> boxes[] = {
        {"Left Margin", txtLeftMargin},
        {"Top Margin", txtTopMargin},
        {"Port", txtport},
        {"No of Copy", txtNoofCopy},
        {"Label of BarCode", txtBarLebal},
        {"Column in Label", txtBarCodeColumn},
        {"BRCD Pad No.", txtBRCDPad},
    };
    int i = 0;
    for (const auto& [caption, box] : boxes) {
        // Each field takes two columns, caption and box, with two fields per row. "No of Copy" has
        // i = 3: row 1, caption in column 2, box in column 3.
        f->addWidget(label(QLatin1String(caption), tab), i / 2, (i % 2) * 2);
        f->addWidget(box, i / 2, (i % 2) * 2 + 1);
        ++i;
    }

    cmdReTransfer =
        NamedButton(tab, QStringLiteral("Re-Transfer Account Balance"), "cmdReTransfer");
    cmdChangePurSeries =
        NamedButton(tab, QStringLiteral("Change Pur Series"), "cmdChangePurSeries");
    // The two buttons open other forms by name through the FormManager. They neither save nor read
    // this form's entries.
    connect(cmdReTransfer, &QPushButton::clicked, this,
            [] { FormManager::instance().open(QStringLiteral("frmtransfer")); });
    connect(cmdChangePurSeries, &QPushButton::clicked, this,
            [] { FormManager::instance().open(QStringLiteral("frmChangePurchaseSerises")); });
    auto* b = new QHBoxLayout;
    b->addWidget(cmdReTransfer);
    b->addWidget(cmdChangePurSeries);
    b->addStretch(1);

    auto* v = new QVBoxLayout(tab);
    v->addLayout(g);
    v->addLayout(f);
    v->addLayout(b);
    v->addStretch(1);
    return tab;
}

QWidget* frmParameter::buildPostingTab() {
    auto* tab = new QWidget;
    // Lays out one group of posting accounts: caption, account name, account number. The controls
    // are created as children of the tab and move into the group box here, so the box owns them
    // from then on. The name column gets three times the stretch of the number column.
    auto frame = [&](const QString& title,
                     const QList<std::pair<const char*, std::pair<QComboBox*, QLineEdit*>>>& rows) {
        auto* box = new QGroupBox(title, tab);
        auto* g = new QGridLayout(box);
        int r = 0;
        for (const auto& [caption, pair] : rows) {
            pair.first->setParent(box);
            pair.second->setParent(box);
            g->addWidget(label(QLatin1String(caption), box), r, 0);
            g->addWidget(pair.first, r, 1);
            g->addWidget(pair.second, r, 2);
            ++r;
        }
        g->setColumnStretch(1, 3);
        g->setColumnStretch(2, 1);
        return box;
    };
    txtSDiscAcName = list(tab, "txtSDiscAcName");
    txtSDiscAcno = NamedEdit(tab, "txtSDiscAcno");
    txtSOtherAcname = list(tab, "txtSOtherAcname");
    txtSOtherAcNo = NamedEdit(tab, "txtSOtherAcNo");
    txtSROffAcname = list(tab, "txtSROffAcname");
    txtSRoffACno = NamedEdit(tab, "txtSRoffACno");
    txtSRetAcName = list(tab, "txtSRetAcName");
    txtSRetAcno = NamedEdit(tab, "txtSRetAcno");
    txttaxAcName = list(tab, "txttaxAcName");
    txtTaxAcNo = NamedEdit(tab, "txtTaxAcNo");
    txtPDiscAcName = list(tab, "txtPDiscAcName");
    txtPDiscAcno = NamedEdit(tab, "txtPDiscAcno");
    txtPOtherAcname = list(tab, "txtPOtherAcname");
    txtPOtherAcNo = NamedEdit(tab, "txtPOtherAcNo");
    txtPROffAcname = list(tab, "txtPROffAcname");
    txtPRoffACno = NamedEdit(tab, "txtPRoffACno");
    txtPRetAcName = list(tab, "txtPRetAcName");
    txtPRetAcno = NamedEdit(tab, "txtPRetAcno");

    QGroupBox* sale = frame(QStringLiteral("Sale"), {{"Discount", {txtSDiscAcName, txtSDiscAcno}},
                                                     {"Other", {txtSOtherAcname, txtSOtherAcNo}},
                                                     {"Round off", {txtSROffAcname, txtSRoffACno}},
                                                     {"S.Ret Adj.", {txtSRetAcName, txtSRetAcno}},
                                                     {"Tax A/c", {txttaxAcName, txtTaxAcNo}}});
    QGroupBox* purchase =
        frame(QStringLiteral("Purchase"), {{"Discount", {txtPDiscAcName, txtPDiscAcno}},
                                           {"Other", {txtPOtherAcname, txtPOtherAcNo}},
                                           {"Round off", {txtPROffAcname, txtPRoffACno}},
                                           {"S.Ret Adj.", {txtPRetAcName, txtPRetAcno}}});
    // Joins the name list and number box of each posting account, for filling the lists and for
    // the lookups in both directions. The third value allows the way from number to name. It is
    // false for the tax account, where a typed number does not look up a name, while a chosen name
    // still fills the number.
    accountRows_ = {{txtSDiscAcName, txtSDiscAcno, true},   {txtSOtherAcname, txtSOtherAcNo, true},
                    {txtSROffAcname, txtSRoffACno, true},   {txtSRetAcName, txtSRetAcno, true},
                    {txttaxAcName, txtTaxAcNo, false},      {txtPDiscAcName, txtPDiscAcno, true},
                    {txtPOtherAcname, txtPOtherAcNo, true}, {txtPROffAcname, txtPRoffACno, true},
                    {txtPRetAcName, txtPRetAcno, true}};
    for (const AccountRow& row : accountRows_) {
        QComboBox* name = row.name;
        // A name can be typed or picked, hence two signals: editingFinished comes on Enter or when
        // the focus leaves, activated on a choice from the list. Both may fire for one entry,
        // which merely repeats the lookup. The lambda captures a copy of the pointer, not the
        // loop's row.
        connect(name->lineEdit(), &QLineEdit::editingFinished, this,
                [this, name] { AccountName_LostFocus(name); });
        connect(name, &QComboBox::activated, this, [this, name] { AccountName_LostFocus(name); });
        if (row.numberLookup) {
            QLineEdit* number = row.number;
            connect(number, &QLineEdit::editingFinished, this,
                    [this, number] { AccountNo_LostFocus(number); });
        }
    }

    auto* v = new QVBoxLayout(tab);
    v->addWidget(sale);
    v->addWidget(purchase);
    v->addStretch(1);
    return tab;
}

QWidget* frmParameter::buildOthersTab() {
    auto* tab = new QWidget;
    cmdAddSizes = NamedButton(tab, QStringLiteral("Add sizes"), "cmdAddSizes");
    connect(cmdAddSizes, &QPushButton::clicked, this,
            [] { FormManager::instance().open(QStringLiteral("frmSSize")); });

    auto* rates = new QGridLayout;
    txtRate1 = NamedEdit(tab, "txtRate1");
    txtRate2 = NamedEdit(tab, "txtRate2");
    txtRate3 = NamedEdit(tab, "txtRate3");
    txtRate4 = NamedEdit(tab, "txtRate4");
    txtRate5 = NamedEdit(tab, "txtRate5");
    // The index runs from 0 and the caption from 1: index 0 is "Rate 1". showRecord uses the same
    // order to match these boxes with Rate1 to Rate5.
    const QList<QLineEdit*> rateBoxes = {txtRate1, txtRate2, txtRate3, txtRate4, txtRate5};
    for (int i = 0; i < rateBoxes.size(); ++i) {
        rates->addWidget(label(QStringLiteral("Rate %1").arg(i + 1), tab), i, 0);
        rates->addWidget(rateBoxes[i], i, 1);
    }

    auto* scale = new QGroupBox(tab);
    auto* sg = new QGridLayout(scale);
    // The controls of the scale are children of the group box, two levels below the tab.
    // checkNumberBoxes still finds their page, because isAncestorOf looks through all levels.
    chkweighingscale = NamedCheck(scale, QStringLiteral("Weighing scale"), "chkweighingscale");
    txtPrefix = NamedEdit(scale, "txtPrefix");
    txtProductLenth = new NumberBox(scale, "txtProductLenth", kWhole);
    txtWeightLenth = new NumberBox(scale, "txtWeightLenth", kWhole);
    sg->addWidget(chkweighingscale, 0, 0, 1, 2);
    sg->addWidget(label(QStringLiteral("Prefix:"), scale), 1, 0);
    sg->addWidget(txtPrefix, 1, 1);
    sg->addWidget(label(QStringLiteral("Product code Lenth:"), scale), 2, 0);
    sg->addWidget(txtProductLenth, 2, 1);
    sg->addWidget(label(QStringLiteral("Weight Lenth:"), scale), 3, 0);
    sg->addWidget(txtWeightLenth, 3, 1);
    auto* note = label(
        QStringLiteral("Note : if your Product Sale in PCS then  must  Unit Name {PCS}, and if "
                       "Product  sale in Weight  then {KGS}"),
        scale);
    note->setWordWrap(true);
    sg->addWidget(note, 4, 0, 1, 2);

    txtBackupPath = NamedEdit(tab, "txtBackupPath");
    auto* backup = new QGridLayout;
    backup->addWidget(label(QStringLiteral("Default backup drives"), tab), 0, 0);
    backup->addWidget(txtBackupPath, 0, 1);
    backup->addWidget(label(QStringLiteral("Ex. :      C:\\dropbox\\backup\\"), tab), 1, 1);

    txtSSize = NamedEdit(tab, "txtSSize");
    txtColour = NamedEdit(tab, "txtColour");
    txtSMAN = NamedEdit(tab, "txtSMAN");
    txtBatch = NamedEdit(tab, "txtBatch");
    auto* caps = new QGridLayout;
    // One column per caption, with the label in row 0 and its box in row 1. bindFields ties these
    // boxes to the CAP_ columns.
    const std::pair<const char*, QLineEdit*> capBoxes[] = {
        {"SSize", txtSSize}, {"Colour", txtColour}, {"SMan", txtSMAN}, {"Batch", txtBatch}};
    int i = 0;
    for (const auto& [caption, box] : capBoxes) {
        caps->addWidget(label(QLatin1String(caption), tab), 0, i);
        caps->addWidget(box, 1, i);
        ++i;
    }

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(cmdAddSizes, 0, Qt::AlignLeft);
    left->addLayout(rates);
    top->addLayout(left);
    top->addWidget(scale, 1);
    auto* v = new QVBoxLayout(tab);
    v->addLayout(top);
    v->addLayout(backup);
    v->addLayout(caps);
    v->addStretch(1);
    return tab;
}

// Besides the SMS settings this tab carries the auto barcode list and the stored procedure box.
// These two belong to Parameters itself and not to its sms part, so bindFields lists them with the
// general fields.
QWidget* frmParameter::buildSmsTab() {
    auto* tab = new QWidget;
    chkSMS = NamedCheck(tab, QStringLiteral("SMS"), "chkSMS");

    auto* api = new QGroupBox(QStringLiteral("SMS API Details"), tab);
    auto* g = new QGridLayout(api);
    txtAPI = NamedEdit(api, "txtAPI");
    txtSMSUserID = NamedEdit(api, "txtSMSUserID");
    txtSMSPass = NamedEdit(api, "txtSMSPass");
    txtSMSPass->setEchoMode(QLineEdit::Password);  // a secret: never shown back in clear
    txtDimID = NamedEdit(api, "txtDimID");
    g->addWidget(label(QStringLiteral(" SMS Provider API"), api), 0, 0);
    g->addWidget(txtAPI, 0, 1, 1, 2);
    g->addWidget(label(QStringLiteral("<Mobile>, <Message>,<TemplateId>"), api), 1, 1, 1, 2);
    g->addWidget(label(QStringLiteral("User ID/AUTH_KEY"), api), 2, 0);
    g->addWidget(txtSMSUserID, 2, 1, 1, 2);
    g->addWidget(label(QStringLiteral("Password/Key"), api), 3, 0);
    g->addWidget(txtSMSPass, 3, 1, 1, 2);
    g->addWidget(label(QStringLiteral("SENDER ID :"), api), 4, 0);
    g->addWidget(txtDimID, 4, 1, 1, 2);
    // Heading of column 2, where the loop below puts the template ids, one beside each message.
    g->addWidget(label(QStringLiteral("Template ID"), api), 5, 2);

    // As on the print tab, message and templateId are references to members, so the loop sets the
    // form's own pointers. A row keeps a message and its template id side by side; exchanging one
    // of them would put a box next to the wrong caption.
    struct Row {
        const char* caption;
        QLineEdit*& message;
        const char* messageName;
        QLineEdit*& templateId;
        const char* templateName;
    };
    Row rows[] = {
        {"Billing", txtSale, "txtSale", txtbillingSMSTemplate, "txtbillingSMSTemplate"},
        {"Outstanding.", txtOutStanding, "txtOutStanding", txtOutStandingSMSTemplate,
         "txtOutStandingSMSTemplate"},
        {"Receipt.", txtReceipt, "txtReceipt", txtReceiptSMSTemplate, "txtReceiptSMSTemplate"},
        {"SMS For Vender.", txtVenderSMS, "txtVenderSMS", txtVendorSMSTemplate,
         "txtVendorSMSTemplate"},
        {"SMS For Sales Order.", txtSMSSalesOrder, "txtSMSSalesOrder", txtsalesorderSMSTemplate,
         "txtsalesorderSMSTemplate"},
        {"SMS For Branch (Order).", txtSMSforBranch, "txtSMSforBranch", txtBranchSMSTemplate,
         "txtBranchSMSTemplate"},
    };
    // Rows 0 to 5 are taken by the provider's fields and the heading. The six messages fill rows 6
    // to 11, which leaves r at 12 for the line of tags below them.
    int r = 6;
    for (Row& row : rows) {
        row.message = NamedEdit(api, row.messageName);
        row.templateId = NamedEdit(api, row.templateName);
        g->addWidget(label(QLatin1String(row.caption), api), r, 0);
        g->addWidget(row.message, r, 1);
        g->addWidget(row.templateId, r, 2);
        ++r;
    }
    g->addWidget(
        label(QStringLiteral("<BILLNO>,<DATE>, <AMOUNT>, <CUSTOMER>,<DDATE>,<ADV>,<ICODE>,<INAME>"),
              api),
        r, 1, 1, 2);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(2, 1);

    txtBarcode = list(tab, "txtBarcode", param_lists::AutoBarcodes());
    lblLotNoNote =
        label(QStringLiteral(
                  "dear customer if you selected \"LOTNO\" then recommended please start you "
                  "software from Start (first delete your all previous record and then start)"),
              tab);
    lblLotNoNote->setObjectName(QStringLiteral("lblLotNoNote"));
    lblLotNoNote->setWordWrap(true);
    chkStored = NamedCheck(tab, QStringLiteral("stored procedure in sql"), "chkStored");
    auto* bottom = new QGridLayout;
    bottom->addWidget(label(QStringLiteral("Auto Barcode:"), tab), 0, 0);
    bottom->addWidget(txtBarcode, 0, 1);
    bottom->addWidget(lblLotNoNote, 1, 0, 1, 2);
    bottom->addWidget(chkStored, 2, 0, 1, 2);

    auto* v = new QVBoxLayout(tab);
    v->addWidget(chkSMS);
    v->addWidget(api);
    v->addLayout(bottom);
    v->addStretch(1);
    return tab;
}

QWidget* frmParameter::buildQuopnTab() {
    auto* tab = new QWidget;
    auto* g = new QGridLayout;
    txtAPI1 = NamedEdit(tab, "txtAPI1");
    txtAPI2 = NamedEdit(tab, "txtAPI2");
    txtAPI3 = NamedEdit(tab, "txtAPI3");
    txtAPI4 = NamedEdit(tab, "txtAPI4");
    // The caption decides which address goes into which column: the boxes are bound to API1 to
    // API4 in this order, so captions and boxes may only be moved in pairs.
    const std::pair<const char*, QLineEdit*> rows[] = {{"Single Quopn", txtAPI1},
                                                       {"Redeem Quopn", txtAPI2},
                                                       {"Redeem Wallet ", txtAPI3},
                                                       {"Register Wallet ", txtAPI4}};
    int r = 0;
    for (const auto& [caption, box] : rows) {
        g->addWidget(label(QLatin1String(caption), tab), r, 0);
        g->addWidget(box, r, 1);
        ++r;
    }
    auto* v = new QVBoxLayout(tab);
    v->addLayout(g);
    v->addStretch(1);
    return tab;
}

QWidget* frmParameter::buildEmailTab() {
    auto* tab = new QWidget;
    auto* user = new QGroupBox(QStringLiteral("User Information"), tab);
    auto* ug = new QGridLayout(user);
    txtYourName = NamedEdit(user, "txtYourName");
    txtEmailId = NamedEdit(user, "txtEmailId");
    ug->addWidget(label(QStringLiteral("Your Name:"), user), 0, 0);
    ug->addWidget(txtYourName, 0, 1);
    ug->addWidget(label(QStringLiteral("E-Mail Address:"), user), 1, 0);
    ug->addWidget(txtEmailId, 1, 1);

    auto* server = new QGroupBox(QStringLiteral("Server Information"), tab);
    auto* sg = new QGridLayout(server);
    // The list is editable, so a type without a preset can be entered as well; the server and port
    // boxes then keep what they hold.
    txtAccountType = list(server, "txtAccountType", param_lists::MailAccountTypes());
    txtIncomingMailServer = NamedEdit(server, "txtIncomingMailServer");
    txtOutgoingMailServer = NamedEdit(server, "txtOutgoingMailServer");
    sg->addWidget(label(QStringLiteral("Account Type:"), server), 0, 0);
    sg->addWidget(txtAccountType, 0, 1);
    sg->addWidget(label(QStringLiteral("Incoming Mail server(pop):"), server), 1, 0);
    sg->addWidget(txtIncomingMailServer, 1, 1);
    sg->addWidget(label(QStringLiteral("Outgoing mail server (smtp):"), server), 2, 0);
    sg->addWidget(txtOutgoingMailServer, 2, 1);
    // activated answers to the user's choice alone. A signal that also reacts to setCurrentText
    // would run while a record is loaded and could write the preset over the stored servers and
    // ports.
    connect(txtAccountType, &QComboBox::activated, this, &frmParameter::txtAccountType_Click);

    auto* login = new QGroupBox(QStringLiteral("Login Information"), tab);
    auto* lg = new QGridLayout(login);
    txtUserName = NamedEdit(login, "txtUserName");
    txtUserPassword = NamedEdit(login, "txtUserPassword");
    txtUserPassword->setEchoMode(QLineEdit::Password);  // a secret: never shown back in clear
    lg->addWidget(label(QStringLiteral("User Name:"), login), 0, 0);
    lg->addWidget(txtUserName, 0, 1);
    lg->addWidget(label(QStringLiteral("Password:"), login), 1, 0);
    lg->addWidget(txtUserPassword, 1, 1);

    // The ports are number boxes and so are checked before saving, but Parameters keeps them as
    // text. They are therefore bound in texts_ like ordinary boxes.
    txtPOP = new NumberBox(tab, "txtPOP", kWhole);
    txtSMTP = new NumberBox(tab, "txtSMTP", kWhole);
    auto* ports = new QHBoxLayout;
    ports->addWidget(label(QStringLiteral("(POP3):"), tab));
    ports->addWidget(txtPOP);
    ports->addWidget(label(QStringLiteral("(SMTP):"), tab));
    ports->addWidget(txtSMTP);
    ports->addStretch(1);

    txtIncomingEmail = NamedEdit(tab, "txtIncomingEmail");
    chkSentAllEmail =
        NamedCheck(tab, QStringLiteral("Sent All Entry as Email on this id"), "chkSentAllEmail");
    auto* incoming = new QGridLayout;
    incoming->addWidget(label(QStringLiteral("E-Mail Address:"), tab), 0, 0);
    incoming->addWidget(txtIncomingEmail, 0, 1);
    incoming->addWidget(chkSentAllEmail, 1, 1);

    cmdCheckEmail = NamedButton(tab, QStringLiteral("Check email Configration"), "cmdCheckEmail");
    connect(cmdCheckEmail, &QPushButton::clicked, this, &frmParameter::cmdCheckEmail_Click);

    auto* v = new QVBoxLayout(tab);
    v->addWidget(user);
    v->addWidget(server);
    v->addWidget(login);
    v->addLayout(ports);
    v->addLayout(incoming);
    v->addWidget(cmdCheckEmail, 0, Qt::AlignLeft);
    v->addStretch(1);
    return tab;
}

// Which control shows which column; Read and Write both go by these lists.
void frmParameter::bindFields() {
    using P = Parameters;
    using S = SmsSettings;
    // Flags kept as text "1" or "0". The integer flags need their own list below, since a pointer
    // to a member fits one member type only. The controls must exist by now: the lists store the
    // pointers' present values.
    flags_ = {{chkBarcode, &P::BarCode},
              {ChkNegative, &P::Negative},
              {chkRateChangeSale, &P::ChangeSaleRate},
              {chkRateChangePurchase, &P::ChangePurRate},
              {ChkFocusQty, &P::FocusQty},
              {chkModify, &P::AllowModify},
              {ChkRoundf, &P::Roundf},
              {chkViewLog, &P::ViewLog},
              {ChkExtra, &P::Extra},
              {chkStored, &P::STORED},
              {chkSentAllEmail, &P::SentEmail},
              {chkweighingscale, &P::WS}};
    intFlags_ = {{chkSMS, &P::SMS},
                 {chkAutoPurchase, &P::AutoPurchase},
                 {chkactivatedayendfeatures, &P::DayEnd}};
    // Some names are close to each other and easily confused: txtBillingRate goes with SaleRate,
    // while the percentage box txtSRate goes with SRate further down. Likewise txtBarcode goes
    // with BARGEN, cmbBarCode with BarcodeDigit and chkBarcode with BarCode.
    lists_ = {{txtBillingRate, &P::SaleRate},
              {txtStockRate, &P::StockRate},
              {txtSaleFormat, &P::SaleBillFormat},
              {txtPurchaseFormat, &P::PurBillFormat},
              {txtSaleReturn, &P::SaleReturnFormat},
              {txtPurchaseReturn, &P::PurReturnFormat},
              {txtPerForma, &P::PerForma},
              {txtBarCodeFormat, &P::BarCodeFormat},
              {cmbBarCode, &P::BarcodeDigit},
              {txtBarcode, &P::BARGEN},
              {txtAccountType, &P::Email_AccountType},
              {txtSDiscAcName, &P::SDiscAcName},
              {txtSOtherAcname, &P::SOtherAcName},
              {txtSROffAcname, &P::SROffAcName},
              {txtSRetAcName, &P::SRetAcName},
              {txttaxAcName, &P::TaxAcName},
              {txtPDiscAcName, &P::PDiscAcName},
              {txtPOtherAcname, &P::POtherAcName},
              {txtPROffAcname, &P::PROffAcName},
              {txtPRetAcName, &P::PRetAcName}};
    // Text columns, among them number boxes whose value is stored as text. The margins are missing
    // because they are integers, and Rate1 to Rate5 because an empty stored name must not clear
    // their boxes; showRecord and WriteParaMeter treat both groups separately.
    texts_ = {{txtport, &P::PrinterPort},
              {txtNoofCopy, &P::NoofCopy},
              {A[0], &P::A0},
              {A[1], &P::A1},
              {A[2], &P::A2},
              {A[3], &P::A3},
              {A[4], &P::A4},
              {A[5], &P::A5},
              {A[6], &P::A6},
              {A[7], &P::A7},
              {A[8], &P::A8},
              {A[9], &P::A9},
              {txtbillmessage, &P::BillMessage},
              {txtBarLebal, &P::BarLebal},
              {txtSDiscAcno, &P::SDiscAcNo},
              {txtSOtherAcNo, &P::SOtherAcNo},
              {txtSRoffACno, &P::SROffAcNo},
              {txtSRetAcno, &P::SRetAcNo},
              {txtPDiscAcno, &P::PDiscAcNo},
              {txtPOtherAcNo, &P::POtherAcNo},
              {txtPRoffACno, &P::PROffAcNo},
              {txtPRetAcno, &P::PRetAcNo},
              {txtTaxAcNo, &P::TaxAcNo},
              {txtRPTBill, &P::RPTSale},
              {txtRPTPur, &P::RPTPur},
              {txtRPTSalR, &P::RPTSalR},
              {txtRPTPurR, &P::RPTPurR},
              {txtRPTPerforma, &P::RPTPerforma},
              {txtRPTBarCode, &P::RPTBarCode},
              {txtCreditLimit, &P::CLimit},
              {txtSRate, &P::SRate},
              {txtAddCharge, &P::AddCharge},
              {txtSSize, &P::CAP_SSIZE},
              {txtColour, &P::CAP_COLOUR},
              {txtBatch, &P::CAP_BATCH},
              {txtSMAN, &P::CAP_SMAN},
              {txtBarCodeColumn, &P::BARC},
              {txtAPI1, &P::API1},
              {txtAPI2, &P::API2},
              {txtAPI3, &P::API3},
              {txtAPI4, &P::API4},
              {txtYourName, &P::Email_YourName},
              {txtEmailId, &P::Email_Id},
              {txtIncomingMailServer, &P::email_incomingServer},
              {txtOutgoingMailServer, &P::email_outgoingserver},
              {txtUserName, &P::Email_UserId},
              {txtUserPassword, &P::Email_Password},
              {txtPOP, &P::Email_Pop},
              {txtSMTP, &P::Email_smtp},
              {txtIncomingEmail, &P::IncomingEmail},
              {txtBackupPath, &P::AutoBackup},
              {txtPrefix, &P::sPrefix},
              {txtProductLenth, &P::ICodeLenth},
              {txtWeightLenth, &P::WeightLenth},
              {txtBRCDPad, &P::BRCDPAD}};
    // Members of SmsSettings, reached through p.sms, which is why they need a list of their own.
    // The vendor's message and template id go with SMSRepair and TEMPSMSRepair.
    smsTexts_ = {{txtAPI, &S::SMSAPI},
                 {txtSMSUserID, &S::SMSID},
                 {txtSMSPass, &S::SMSPASSWORD},
                 {txtDimID, &S::DIMID},
                 {txtSale, &S::SMSSALE},
                 {txtOutStanding, &S::SMSBALANCE},
                 {txtReceipt, &S::SMSRECEIPT},
                 {txtVenderSMS, &S::SMSRepair},
                 {txtSMSSalesOrder, &S::SMSSALESORD},
                 {txtSMSforBranch, &S::SMSSALESORDBRANCH},
                 {txtbillingSMSTemplate, &S::TEMPSMSSALE},
                 {txtOutStandingSMSTemplate, &S::TEMPSMSBALANCE},
                 {txtReceiptSMSTemplate, &S::TEMPSMSRECEIPT},
                 {txtVendorSMSTemplate, &S::TEMPSMSRepair},
                 {txtsalesorderSMSTemplate, &S::TEMPSMSSALESORD},
                 {txtBranchSMSTemplate, &S::TEMPSMSSALESORDBRANCH}};
}

// --- Reading and writing ---------------------------------------------------------------

void frmParameter::showRecord(const Parameters& p, bool withRates) {
    // Each binding holds a control and a pointer to a member, so p.*b.field reads that member from
    // the record given. A field added to a list is thereby both shown and saved, with no further
    // code.
    for (const auto& b : flags_) b.box->setChecked(flagOn(p.*b.field));
    for (const auto& b : intFlags_) b.box->setChecked(p.*b.field != 0);
    for (const auto& b : lists_) b.box->setCurrentText(p.*b.field);
    for (const auto& b : texts_) b.box->setText(p.*b.field);
    for (const auto& b : smsTexts_) b.box->setText(p.sms.*b.field);
    txtLeftMargin->setText(QString::number(p.LeftMargin));
    txtTopMargin->setText(QString::number(p.TopMargin));
    const QList<QLineEdit*> rateBoxes = {txtRate1, txtRate2, txtRate3, txtRate4, txtRate5};
    // The rates in the order of rateBoxes. The constructor passes withRates = true to put in the
    // default names; ReadParaMeter passes false. If Rate2 is stored empty and Rate3 as "Dealer",
    // the box for Rate 2 keeps its default and the one for Rate 3 shows "Dealer".
    const QString Parameters::*names[] = {&Parameters::Rate1, &Parameters::Rate2,
                                          &Parameters::Rate3, &Parameters::Rate4,
                                          &Parameters::Rate5};
    // A rate name stored empty leaves the box as it is (its default name).
    for (int i = 0; i < 5; ++i)
        if (withRates || !(p.*names[i]).isEmpty()) rateBoxes[i]->setText(p.*names[i]);
}

// Offers the company's account names in the posting lists. Without an open company the lists stay
// empty, but names can still be typed and stored ones shown.
void frmParameter::fillAccountLists() {
    if (!gCompanyConn.valid()) return;
    const QStringList names = AccountNames(gCompanyConn);
    for (const AccountRow& row : accountRows_) {
        // clear() also empties the edit line of an editable list, so the text is kept and put back
        // once the new names are in.
        const QString kept = row.name->currentText();
        row.name->clear();
        row.name->addItems(names);
        row.name->setCurrentText(kept);
    }
}

void frmParameter::ReadParaMeter() {
    // The list is rebuilt from its base entries, so the five rate names added further down do not
    // pile up when the record is read again. clear() wipes the shown text, hence the copy; with no
    // stored row it is this text that remains.
    const QString billingRate = txtBillingRate->currentText();
    txtBillingRate->clear();
    txtBillingRate->addItems(param_lists::BillingRateBase());
    txtBillingRate->setCurrentText(billingRate);

    record_ = LoadParameters(gMainConn, gInstDir);
    if (!record_.rowFound) {
        // Nothing stored yet: the defaults stay and the SMS frame is empty.
        record_.sms = SmsSettings();
        return;
    }
    showRecord(record_, false);
    // The names come from the boxes and not from record_, because a box keeps its default name
    // where the stored one is empty. The list thus gets no blank entry for such a rate.
    for (QLineEdit* rate : {txtRate1, txtRate2, txtRate3, txtRate4, txtRate5})
        txtBillingRate->addItem(rate->text());
    // showRecord has already set this text, but the list has grown since; setting it last makes
    // sure the stored choice is the one shown.
    txtBillingRate->setCurrentText(record_.SaleRate);
}

void frmParameter::WriteParaMeter() {
    // Starts from the record last read, so that members without a control on this form go back
    // unchanged. A fresh Parameters would overwrite them with defaults.
    Parameters p = record_;
    for (const auto& b : flags_)
        p.*b.field = b.box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // A ticked box stores 1, even where the integer read before was some other nonzero number.
    for (const auto& b : intFlags_) p.*b.field = b.box->isChecked() ? 1 : 0;
    for (const auto& b : lists_) p.*b.field = b.box->currentText();
    for (const auto& b : texts_) {
        // A number box stores the number typed ("1,500" as 1500), an empty one stays empty.
        auto* n = qobject_cast<NumberBox*>(b.box);
        p.*b.field = !n || n->text().trimmed().isEmpty() ? b.box->text() : PlainNumber(n->number());
    }
    for (const auto& b : smsTexts_) p.sms.*b.field = b.box->text();
    // The record holds the margins as integers, so they are converted here instead of going
    // through texts_. checkNumberBoxes has already refused content that is not a number.
    p.LeftMargin = static_cast<int>(txtLeftMargin->number());
    p.TopMargin = static_cast<int>(txtTopMargin->number());
    p.Rate1 = txtRate1->text();
    p.Rate2 = txtRate2->text();
    p.Rate3 = txtRate3->text();
    p.Rate4 = txtRate4->text();
    p.Rate5 = txtRate5->text();

    // record_ changes only after the save has returned. If it throws, record_ still holds the
    // former values, the watch is not reset, and apply reports the error with the entries left on
    // the screen.
    SaveParameters(gMainConn, gInstDir, p);
    record_ = p;
    // The boxes show what was saved.
    txtBarCodeColumn->setText(p.BARC);
    txtLeftMargin->setText(QString::number(p.LeftMargin));
    txtTopMargin->setText(QString::number(p.TopMargin));
    // Reset after the boxes have been rewritten, so that this refresh does not count as a new
    // entry. cmdOk_Click relies on it, as its close() goes through acceptClose right afterwards.
    typed_->reset();
}

// Returns true when the content of every listed box can be read as a value. Otherwise it deals
// with the first bad box and returns false; a second one turns up at the next attempt.
bool frmParameter::checkNumberBoxes() {
    for (NumberBox* n : numberBoxes_) {
        if (n->value()) continue;
        // Brings the page with the bad box to the front before check() is called on it, since the
        // user could not see a box on a hidden page. If txtSMTP is wrong while "System" is open,
        // the form changes to "E-Mail".
        for (int t = 0; t < SSTab1->count(); ++t)
            if (SSTab1->widget(t)->isAncestorOf(n)) SSTab1->setCurrentIndex(t);
        n->check();
        return false;
    }
    return true;
}

// The common path of Ok and Apply. The result tells cmdOk_Click whether it may close the form: it
// is false for a bad number and for an error while saving.
bool frmParameter::apply() {
    if (!checkNumberBoxes()) return false;
    // A missing backup folder is only pointed out and does not stop the save; the path is stored
    // as typed.
    if (BackupFolderMissing(txtBackupPath->text()))
        prompts().tell(kAppTitle, QStringLiteral("Backup path Not Exist"));
    try {
        WriteParaMeter();
    } catch (const AppError& e) {
        errorBox(e);
        return false;
    }
    return true;
}

// --- Handlers ------------------------------------------------------------------------------

void frmParameter::cmdApply_Click() { apply(); }

// A failed apply keeps the form open with its entries. After a successful one record_ is the
// record just saved, so the global margins are taken from it and agree with the stored ones.
void frmParameter::cmdOk_Click() {
    if (!apply()) return;
    gLeftMargin = record_.LeftMargin;
    gTopMargin = record_.TopMargin;
    close();
}

// Nothing has to be undone, because entries stay in the controls until WriteParaMeter runs. Values
// already saved with Apply remain saved.
void frmParameter::cmdCancel_Click() { close(); }

void frmParameter::cmdCheckEmail_Click() {
    // The test goes out with the saved settings, not with unsaved changes.
    try {
        // Read afresh rather than taken from record_, so the recipient comes from what is stored
        // at this moment. This happens before the cursor changes, so a failure here leaves no wait
        // cursor behind.
        const Parameters saved = LoadParameters(gMainConn, gInstDir);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const MailResult r = SendEmail(TestMailRecipient(saved), QStringLiteral("test mail"),
                                       QStringLiteral("test mail"), QString());
        QApplication::restoreOverrideCursor();
        if (r.ok) prompts().tell(kAppTitle, QStringLiteral("Email Send !!"));
    } catch (const AppError& e) {
        // Override cursors form a stack, and each one set needs one restore. An error can come
        // before the cursor was set or while it is shown, so it is taken back only if one is
        // present.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        errorBox(e);
    }
}

// Choosing "BRCD" shows the tags that a barcode template can use; other formats show nothing. The
// text is read by the index from the signal, which names the item just picked.
void frmParameter::txtBarCodeFormat_Click(int index) {
    if (txtBarCodeFormat->itemText(index) == QLatin1String("BRCD"))
        prompts().tell(kAppTitle, BarcodeTemplateTags());
}

// Fills in servers and ports for the account type picked. A type without a preset leaves the four
// boxes alone; one with a preset replaces whatever was typed there. The values are not stored
// until Ok or Apply.
void frmParameter::txtAccountType_Click(int index) {
    const std::optional<MailPreset> preset = MailPresetFor(txtAccountType->itemText(index));
    if (!preset) return;
    txtIncomingMailServer->setText(preset->incomingServer);
    txtOutgoingMailServer->setText(preset->outgoingServer);
    txtSMTP->setText(preset->smtpPort);
    txtPOP->setText(preset->popPort);
}

// Fills the account number from the name. An unknown name gives an empty number and leaves the box
// as it is, so a number typed by hand survives. setText does not send editingFinished, so this
// does not start the lookup in the opposite direction.
void frmParameter::AccountName_LostFocus(QComboBox* nameList) {
    if (!gCompanyConn.valid()) return;
    for (const AccountRow& row : accountRows_) {
        if (row.name != nameList) continue;
        try {
            const QString acNo = GetAcNo(gCompanyConn, nameList->currentText());
            if (!acNo.isEmpty()) row.number->setText(acNo);
        } catch (const AppError& e) {
            errorBox(e);
        }
    }
}

// The opposite way, from number to name, for rows that have numberLookup set. An unknown number
// keeps the present name. setCurrentText sends neither activated nor editingFinished, so the two
// lookups cannot call each other in a circle.
void frmParameter::AccountNo_LostFocus(QLineEdit* numberBox) {
    if (!gCompanyConn.valid()) return;
    for (const AccountRow& row : accountRows_) {
        if (row.number != numberBox || !row.numberLookup) continue;
        try {
            const QString name = AccountNameOfNo(gCompanyConn, numberBox->text());
            if (!name.isEmpty()) row.name->setCurrentText(name);
        } catch (const AppError& e) {
            errorBox(e);
        }
    }
}

// Escape works like Cancel: close() goes through closeEvent, so unsaved entries are treated the
// same way. Other keys go to HandleEnterAsTab first and to the base class if that does not use
// them.
void frmParameter::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// The watch gets the event itself, so that it can refuse the closing. When it returns false the
// form stays open, is not deleted, and the button menu remains disabled.
void frmParameter::closeEvent(QCloseEvent* event) {
    if (!typed_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}

// Makes both forms known by name, which has to happen before anything opens them through the
// FormManager. The lambdas create a form on demand, so nothing is built here; creation with new
// suits frmParameter, which deletes itself on closing.
void RegisterParameterForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmParameter"), [] { return new frmParameter; });
    forms.registerForm(QStringLiteral("frmViewLog"), [] { return new frmViewLog; });
}
