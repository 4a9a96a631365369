#include "masters/frmTexMaster.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "common/form_style_ui.h"
#include "common/named_controls_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "common/tree_list_ui.h"
#include "masters/tax_types.h"
#include "db/app_context.h"
#include "shell/company_forms_ui.h"
#include "shell/enter_as_tab_ui.h"
#include "shell/parameter_screen.h"

frmTexMaster::frmTexMaster(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmTexMaster"));
    setWindowTitle(QStringLiteral("GST tax Type Entry"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    Label3->setStyleSheet(QStringLiteral("font-size: 18pt;"));
    connect(cmdNew, &QPushButton::clicked, this, &frmTexMaster::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmTexMaster::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmTexMaster::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTexMaster::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmTexMaster::cmdRefresh_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(txtOptionSale, &QRadioButton::toggled, this, [this](bool on) {
        if (on) type_ = QStringLiteral("Sale");
    });
    connect(txtOptionPurchase, &QRadioButton::toggled, this, [this](bool on) {
        if (on) type_ = QStringLiteral("Purchase");
    });
    connect(OnInclusive, &QCheckBox::toggled, this, &frmTexMaster::OnInclusive_Click);
    load();
}

void frmTexMaster::layoutControls() {
    Label3 = new QLabel(QStringLiteral("GST Tax type entry"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    txttaxCode = NamedEdit(this, "txttaxCode");
    txttaxName = NamedEdit(this, "txttaxName");
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtOptionSale = new QRadioButton(QStringLiteral("Sale"), Frame1);
    txtOptionSale->setObjectName(QStringLiteral("txtOptionSale"));
    txtOptionPurchase = new QRadioButton(QStringLiteral("Purchase"), Frame1);
    txtOptionPurchase->setObjectName(QStringLiteral("txtOptionPurchase"));
    auto* fl = new QHBoxLayout(Frame1);
    fl->addWidget(txtOptionSale);
    fl->addWidget(txtOptionPurchase);
    txtTaxRate = NamedEdit(this, "txtTaxRate");
    txtSearch = NamedEdit(this, "txtSearch");
    txtCst = NamedEdit(this, "txtCst");
    aAcname = new QComboBox(this);
    aAcname->setObjectName(QStringLiteral("aAcname"));
    aAcname->setEditable(true);
    aAcname->installEventFilter(this);
    OnMrp = NamedCheck(this, "Tax Calculate On MRP", "OnMrp");
    OnDiscount = NamedCheck(this, "Tax Calculate after Discount", "OnDiscount");
    OnInclusive = NamedCheck(this, "Inclusive Tax Type", "OnInclusive");
    ChkUpdateNewRate = NamedCheck(this, "UpdateTax Rate", "ChkUpdateNewRate");
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setValue(0);

    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Code"), txttaxCode);
    boxes->addRow(QString(), txttaxName);
    boxes->addRow(Frame1);
    boxes->addRow(QStringLiteral("GST (%)"), txtTaxRate);
    boxes->addRow(QStringLiteral("Discount%(-)"), txtSearch);
    boxes->addRow(QStringLiteral("Cess (%)"), txtCst);
    boxes->addRow(QStringLiteral("GST Account"), aAcname);
    auto* flags = new QVBoxLayout;
    for (QCheckBox* c : {OnMrp, OnDiscount, OnInclusive, ChkUpdateNewRate}) flags->addWidget(c);
    flags->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(boxes, 3);
    top->addLayout(flags, 2);

    cmdNew = NamedButton(this, "&New", "cmdNew");
    cmdEdit = NamedButton(this, "&Edit", "cmdEdit");
    cmdSave = NamedButton(this, "&Save", "cmdSave");
    cmdDelete = NamedButton(this, "&Delete", "cmdDelete");
    cmdRefresh = NamedButton(this, "&Refresh", "cmdRefresh");
    cmdExit = NamedButton(this, "E&xit", "cmdExit");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdEdit, cmdSave, cmdDelete, cmdRefresh, cmdExit})
        buttons->addWidget(b);

    lv1 = new QTreeWidget(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setRootIsDecorated(false);
    lv1->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Rate"),
                          QStringLiteral("Type"), QStringLiteral("Cess"),
                          QStringLiteral("Discount%(-)"), QStringLiteral("GST Account")});
    lv1->setSortingEnabled(true);
    lv1->sortByColumn(-1, Qt::AscendingOrder);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Label3);
    v->addLayout(top);
    v->addLayout(buttons);
    v->addWidget(PB1);
    v->addWidget(lv1, 1);
}

void frmTexMaster::load() {
    cmdSave->setEnabled(false);
    txtOptionSale->setChecked(true);
    type_ = QStringLiteral("Sale");
    move(10 / kTwipsPerPixel, 10 / kTwipsPerPixel);
    resize(9900 / kTwipsPerPixel, 8835 / kTwipsPerPixel);
    RefreshTaxList();
    try {
        aAcname->addItems(AccountNames(gCompanyConn));
        aAcname->setEditText(QString());
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmTexMaster::RefreshTaxList() {
    lv1->clear();
    try {
        FillTreeRows(lv1, TaxTypeList(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmTexMaster::ClearTaxBoxes() {
    for (QLineEdit* b : {txttaxName, txttaxCode, txtTaxRate, txtSearch, txtCst}) b->clear();
    aAcname->setEditText(QString());
    acno_.clear();
}

void frmTexMaster::setEntryButtons(bool idle) {
    cmdNew->setEnabled(idle);
    cmdEdit->setEnabled(idle);
    cmdDelete->setEnabled(idle);
    cmdSave->setEnabled(!idle);
}

void frmTexMaster::cmdNew_Click() {
    mode_ = QStringLiteral("NEW");
    ClearTaxBoxes();
    setEntryButtons(false);
    txttaxCode->setFocus();
}

bool frmTexMaster::showSelectedType() {
    QTreeWidgetItem* item = lv1->currentItem();
    if (lv1->topLevelItemCount() == 0 || !item) return false;
    try {
        const auto t = LoadTaxType(gCompanyConn, item->text(0));
        if (!t) return false;
        txttaxName->setText(t->name);
        txttaxCode->setText(t->code);
        txtTaxRate->setText(t->rate);
        if (t->type == QLatin1String("Sale")) txtOptionSale->setChecked(true);
        if (t->type == QLatin1String("Purchase")) txtOptionPurchase->setChecked(true);
        txtCst->setText(PlainNumber(t->cess));
        txtSearch->setText(PlainNumber(t->inclusiveShare));
        acno_ = t->acno;
        aAcname->setEditText(t->acname);
        OnMrp->setChecked(t->onMrp);
        OnDiscount->setChecked(t->onDiscount);
        // Ticking it here recomputes the share from the rate shown.
        OnInclusive->setChecked(t->onInclusive);
        return true;
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
}

void frmTexMaster::cmdEdit_Click() {
    mode_ = QStringLiteral("EDIT");
    if (showSelectedType()) {
        txttaxName->setFocus();
        txttaxName->selectAll();
    }
    setEntryButtons(false);
}

void frmTexMaster::OnInclusive_Click(bool ticked) {
    if (ticked) {
        ChkUpdateNewRate->setChecked(true);
        const double rate = LeadingNumber(txtTaxRate->text());
        if (rate > 0) txtSearch->setText(PlainNumber(InclusiveTaxShare(rate)));
    } else {
        txtSearch->clear();
    }
}

void frmTexMaster::aAcname_LostFocus() {
    try {
        acno_ = AccountCodeOfName(gCompanyConn, aAcname->currentText());
    } catch (const AppError& e) {
        acno_.clear();
        TellError(e.text());
    }
}

void frmTexMaster::cmdSave_Click() {
    type_ = txtOptionPurchase->isChecked() ? QStringLiteral("Purchase") : QStringLiteral("Sale");
    const bool isNew = mode_ == QLatin1String("NEW");
    const bool isEdit = mode_ == QLatin1String("EDIT");
    TaxTypeEntry e;
    e.code = txttaxCode->text();
    e.name = txttaxName->text();
    e.type = type_;
    e.rate = txtTaxRate->text();
    e.inclusiveShare = LeadingNumber(txtSearch->text());
    e.cess = LeadingNumber(txtCst->text());
    e.acno = acno_;
    e.acname = aAcname->currentText();
    e.onMrp = OnMrp->isChecked();
    e.onDiscount = OnDiscount->isChecked();
    e.onInclusive = OnInclusive->isChecked();
    try {
        if (isNew || isEdit) {
            const bool reRate = isEdit && e.onInclusive && ChkUpdateNewRate->isChecked();
            if (reRate) {
                PB1->setRange(0, 1);
                PB1->setValue(0);
            }
            if (const auto refusal = SaveTaxType(gCompanyConn, e, isNew, reRate)) {
                prompts().tell(kAppTitle, refusal->message);
                switch (TaxTypeField(refusal->field)) {
                    case TaxTypeField::Name:
                        txttaxName->setFocus();
                        break;
                    case TaxTypeField::Code:
                        txttaxCode->setFocus();
                        break;
                    case TaxTypeField::Rate:
                        txtTaxRate->setFocus();
                        break;
                }
                return;
            }
            if (reRate) {
                PB1->setValue(1);
                PB1->setValue(0);
            }
            ClearTaxBoxes();
            setEntryButtons(true);
        }
        RefreshTaxList();
        cmdSave->setEnabled(false);
    } catch (const AppError& ex) {
        TellError(ex.text());
    }
}

void frmTexMaster::cmdDelete_Click() {
    if (lv1->topLevelItemCount() > 0) showSelectedType();
    const QString code = txttaxCode->text();
    if (code.isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("No taxtype to delete."));
        return;
    }
    const QString question = QStringLiteral("Tax Code: ") + code + QStringLiteral("\nTax Name: ") +
                             txttaxName->text() +
                             QStringLiteral("\nAre you sure you want to Delete this Code ?");
    if (prompts().ask(kAppTitle, question) != Answer::Yes) return;
    try {
        // A type that items, lines or HSN codes still name stays.
        if (const auto refusal = DeleteTaxType(gCompanyConn, code)) {
            prompts().tell(kAppTitle, *refusal);
            return;
        }
        ClearTaxBoxes();
        RefreshTaxList();
        prompts().tell(kAppTitle, QStringLiteral("tax type deleted."));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmTexMaster::cmdRefresh_Click() {
    setEntryButtons(true);
    RefreshTaxList();
}

bool frmTexMaster::eventFilter(QObject* watched, QEvent* event) {
    if (watched == aAcname && event->type() == QEvent::FocusOut) aAcname_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void frmTexMaster::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (prompts().ask(kAppTitle, QStringLiteral("Do you want to Cancel operation ?")) ==
            Answer::Yes)
            ClearTaxBoxes();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmTexMaster::closeEvent(QCloseEvent* event) {
    SetMainWindowEnabled(true);
    QWidget::closeEvent(event);
}
