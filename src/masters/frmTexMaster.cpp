/*
 * Entry window for GST tax types: a list of the stored types, boxes for one of them, and buttons
 * to add, change and delete. mode_ is empty while idle and NEW or EDIT while the boxes are open;
 * setEntryButtons reads it to choose which controls open, so it must be set before that call.
 * loadedId_ names the row shown, 0 meaning none, and acno_ holds the account code behind the
 * account name. A successful save empties the boxes, returns to idle and reads the list again,
 * while a refused or failed one leaves all as typed. ClearTaxBoxes also resets watch_, which
 * Escape, Refresh and closing consult before something typed is dropped.
 */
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
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/master_entry_ui.h"
#include "masters/tax_types.h"
#include "ui/main_window_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "shell/parameter_screen.h"

// load() comes last because it uses the controls, and because the signals it sets off, such as the
// one from the sale button, should find their slots connected.
frmTexMaster::frmTexMaster(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmTexMaster"));
    setWindowTitle(QStringLiteral("GST tax Type Entry"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    Label3->setStyleSheet(QStringLiteral("font-size: 18pt;"));
    ShowCharacters(txttaxName, kNameBoxChars);
    FitHeadings(lv1);
    connect(cmdNew, &QPushButton::clicked, this, &frmTexMaster::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmTexMaster::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmTexMaster::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTexMaster::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmTexMaster::cmdRefresh_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // A change of type makes both buttons signal, one going off and one coming on. Only the one
    // coming on sets type_, so the order of the two signals does not matter.
    connect(txtOptionSale, &QRadioButton::toggled, this, [this](bool on) {
        if (on) type_ = QStringLiteral("Sale");
    });
    connect(txtOptionPurchase, &QRadioButton::toggled, this, [this](bool on) {
        if (on) type_ = QStringLiteral("Purchase");
    });
    // toggled also fires when code changes the tick, so showSelectedType and cmdNew_Click set off
    // OnInclusive_Click too.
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
    // Both buttons have Frame1 as parent, which is what makes them exclude each other.
    txtOptionSale = new QRadioButton(QStringLiteral("Sale"), Frame1);
    txtOptionSale->setObjectName(QStringLiteral("txtOptionSale"));
    txtOptionPurchase = new QRadioButton(QStringLiteral("Purchase"), Frame1);
    txtOptionPurchase->setObjectName(QStringLiteral("txtOptionPurchase"));
    auto* fl = new QHBoxLayout(Frame1);
    fl->addWidget(txtOptionSale);
    fl->addWidget(txtOptionPurchase);
    txtTaxRate = new NumberBox(this, "txtTaxRate");
    txtSearch = new NumberBox(this, "txtSearch");
    txtCst = new NumberBox(this, "txtCst");
    aAcname = NamedCombo(this, "aAcname", true, this);
    LimitToColumn(aAcname->lineEdit(), {{"Tax", "Acname"}});
    OnMrp = NamedCheck(this, "Tax Calculate On MRP", "OnMrp");
    OnDiscount = NamedCheck(this, "Tax Calculate after Discount", "OnDiscount");
    OnInclusive = NamedCheck(this, "Inclusive Tax Type", "OnInclusive");
    ChkUpdateNewRate = NamedCheck(this, "UpdateTax Rate", "ChkUpdateNewRate");
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setValue(0);

    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Code"), txttaxCode);
    boxes->addRow(QStringLiteral("Name"), txttaxName);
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
    // Column -1 shows the rows in the order they were loaded until a heading is clicked.
    lv1->sortByColumn(-1, Qt::AscendingOrder);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Label3);
    v->addLayout(top);
    v->addLayout(buttons);
    v->addWidget(PB1);
    v->addWidget(lv1, 1);

    // Enter and Tab walk the boxes in the order of the entry, then the buttons.
    const QList<QWidget*> order{
        txttaxCode, txttaxName, txtOptionSale, txtOptionPurchase, txtTaxRate,  txtSearch,
        txtCst,     aAcname,    OnMrp,         OnDiscount,        OnInclusive, ChkUpdateNewRate,
        cmdNew,     cmdEdit,    cmdSave,       cmdDelete,         cmdRefresh,  cmdExit,
        lv1};
    // setTabOrder links one pair at a time, so the 19 widgets take 18 calls. A new control has to
    // be put into the list at its place, or it falls outside this order.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    watch_ = new EntryWatch(this);
    watch_->watch({txttaxCode, txttaxName, txtOptionSale, txtOptionPurchase, txtTaxRate, txtSearch,
                   txtCst, aAcname, OnMrp, OnDiscount, OnInclusive, ChkUpdateNewRate});
}

// Brings the form to its idle state and fills the list and the account choices. Each read reports
// its own failure, so the form still opens if one of them fails.
void frmTexMaster::load() {
    setEntryButtons(true);
    txtOptionSale->setChecked(true);
    // Set outright because setChecked gives no signal when the button is already on.
    type_ = QStringLiteral("Sale");
    move(10 / kTwipsPerPixel, 10 / kTwipsPerPixel);
    resize(9900 / kTwipsPerPixel, 8835 / kTwipsPerPixel);
    RefreshTaxList();
    try {
        aAcname->addItems(AccountNames(gCompanyConn));
        // Adding items to an empty combo box selects the first. Emptying the text keeps an account
        // nobody chose from standing in the box.
        aAcname->setEditText(QString());
    } catch (const AppError& e) {
        TellError(e.text());
    }
    cmdNew->setFocus();
}

// The list is emptied before the read, so after a failure it shows nothing rather than old rows.
// The earlier selection is lost as well.
void frmTexMaster::RefreshTaxList() {
    lv1->clear();
    try {
        FillListRows(lv1, TaxTypeList(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Empties the boxes and forgets the loaded row and its account code, so that a later save or
// delete cannot act on the row shown before. The ticks and the sale or purchase choice are left
// alone; cmdNew_Click resets those itself.
void frmTexMaster::ClearTaxBoxes() {
    for (QLineEdit* b : {txttaxName, txttaxCode, static_cast<QLineEdit*>(txtTaxRate),
                         static_cast<QLineEdit*>(txtSearch), static_cast<QLineEdit*>(txtCst)})
        b->clear();
    aAcname->setEditText(QString());
    acno_.clear();
    loadedId_ = 0;
    // Last, so that emptying the boxes does not itself count as something typed.
    watch_->reset();
}

// Switches between idle, where New, Edit and Delete are open, and entry, where the boxes and Save
// are. For entry mode_ must already be NEW or EDIT; going idle clears it at the end.
void frmTexMaster::setEntryButtons(bool idle) {
    // What opens comes before what closes, and the cursor moves off a control
    // before it closes: a closed control that had the cursor hands it on, and
    // inside the main window with nothing open here it goes to the menu bar.
    const QList<QWidget*> boxes{txttaxName, txtOptionSale, txtOptionPurchase, txtTaxRate,
                                txtSearch,  txtCst,        aAcname,           OnMrp,
                                OnDiscount, OnInclusive,   ChkUpdateNewRate,  txttaxCode};
    if (!idle) {
        OpenEntryBoxes({txttaxName, txtOptionSale, txtOptionPurchase, txtTaxRate, txtSearch,
                        txtCst, aAcname, OnMrp, OnDiscount, OnInclusive, ChkUpdateNewRate},
                       true);
        // The code of a type being edited stays: items and lines name it.
        OpenEntryBoxes({txttaxCode}, mode_ == QLatin1String("NEW"));
        cmdSave->setEnabled(true);
        QWidget* had = focusWidget();
        // The cursor goes to the first box that is open: the code for a new type, the name for an
        // edited one, whose code box is closed.
        if (had == cmdNew || had == cmdEdit || had == cmdDelete)
            (mode_ == QLatin1String("NEW") ? txttaxCode : txttaxName)->setFocus();
        cmdNew->setEnabled(false);
        cmdEdit->setEnabled(false);
        cmdDelete->setEnabled(false);
        return;
    }
    cmdNew->setEnabled(true);
    cmdEdit->setEnabled(true);
    cmdDelete->setEnabled(true);
    QWidget* had = focusWidget();
    if (had == cmdSave || boxes.contains(had)) cmdNew->setFocus();
    cmdSave->setEnabled(false);
    OpenEntryBoxes({txttaxName, txtOptionSale, txtOptionPurchase, txtTaxRate, txtSearch, txtCst,
                    aAcname, OnMrp, OnDiscount, OnInclusive, ChkUpdateNewRate, txttaxCode},
                   false);
    mode_.clear();
}

// The ticks and the type are set before ClearTaxBoxes, so its reset of watch_ covers them too and
// the new entry starts unchanged.
void frmTexMaster::cmdNew_Click() {
    mode_ = QStringLiteral("NEW");
    // A new type starts as the form opens: nothing ticked, a sale type. A
    // tick left from the row before would be stored unseen.
    for (QCheckBox* c : {OnMrp, OnDiscount, OnInclusive, ChkUpdateNewRate}) c->setChecked(false);
    txtOptionSale->setChecked(true);
    ClearTaxBoxes();
    setEntryButtons(false);
    txttaxCode->setFocus();
}

// Loads the current row of the list from the database into the boxes. It returns false when there
// is no current row, when the type is no longer found or when the read fails; loadedId_ is set
// only on success.
bool frmTexMaster::showSelectedType() {
    if (lv1->topLevelItemCount() == 0 || !lv1->currentItem()) return false;
    try {
        const auto t = LoadTaxType(gCompanyConn, CurrentRowId(lv1));
        if (!t) return false;
        txttaxName->setText(t->name);
        txttaxCode->setText(t->code);
        // A type stored without a rate is shown as 0. The rate must be in its box before
        // OnInclusive is set further down, since the slot reads it from there.
        txtTaxRate->setNumber(t->rate.value_or(0));
        if (t->type == QLatin1String("Sale")) txtOptionSale->setChecked(true);
        if (t->type == QLatin1String("Purchase")) txtOptionPurchase->setChecked(true);
        txtCst->setNumber(t->cess);
        txtSearch->setNumber(t->inclusiveShare);
        // The code is taken straight from the record, so an account left unchanged needs no lookup
        // by name.
        acno_ = t->acno;
        aAcname->setEditText(t->acname);
        OnMrp->setChecked(t->onMrp);
        OnDiscount->setChecked(t->onDiscount);
        // Ticking it here recomputes the share from the rate shown.
        OnInclusive->setChecked(t->onInclusive);
        loadedId_ = t->id;
        // Comes after all the boxes are set, so that a type just shown does not count as edited.
        watch_->reset();
        return true;
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
}

// ClearTaxBoxes runs before the row is loaded, as it would otherwise wipe what showSelectedType
// put in, loadedId_ included. mode_ is set ahead of setEntryButtons, which keeps the code box
// closed for EDIT.
void frmTexMaster::cmdEdit_Click() {
    mode_ = QStringLiteral("EDIT");
    ClearTaxBoxes();
    const bool shown = showSelectedType();
    setEntryButtons(false);
    if (shown) {
        txttaxName->setFocus();
        txttaxName->selectAll();
    }
}

// Ticking works out the share in txtSearch from the rate in the box; a blank or zero rate leaves
// the share as it stands. Unticking empties the share but leaves ChkUpdateNewRate as it is, which
// does no harm because cmdSave_Click re-rates only when both are ticked.
void frmTexMaster::OnInclusive_Click(bool ticked) {
    if (ticked) {
        ChkUpdateNewRate->setChecked(true);
        const double rate = txtTaxRate->value().value_or(0);
        if (rate > 0) txtSearch->setNumber(InclusiveTaxShare(rate));
    } else {
        txtSearch->clear();
    }
}

// Finds the account code for the name left in the box. If the lookup fails the code is emptied, so
// that the code of an earlier account is not saved beside a different name.
void frmTexMaster::aAcname_LostFocus() {
    try {
        acno_ = AccountCodeOfName(gCompanyConn, aAcname->currentText());
    } catch (const AppError& e) {
        acno_.clear();
        TellError(e.text());
    }
}

// Gathers the boxes into one entry and saves it according to mode_. A refusal names the field at
// fault, and the cursor goes there with everything typed still in place.
void frmTexMaster::cmdSave_Click() {
    const bool isNew = mode_ == QLatin1String("NEW");
    const bool isEdit = mode_ == QLatin1String("EDIT");
    if (!isNew && !isEdit) return;  // a save in neither mode writes nothing
    if (!CheckEntryBoxes(this)) return;
    type_ = txtOptionPurchase->isChecked() ? QStringLiteral("Purchase") : QStringLiteral("Sale");
    TaxTypeEntry e;
    // 0 stands for a type that has no row yet.
    e.id = isEdit ? loadedId_ : 0;
    e.code = txttaxCode->text();
    e.name = txttaxName->text();
    e.type = type_;
    // A blank rate stays unset, which SaveTaxType can tell from a rate typed as 0.
    if (!txtTaxRate->text().trimmed().isEmpty()) e.rate = txtTaxRate->number();
    e.inclusiveShare = txtSearch->number();
    e.cess = txtCst->number();
    e.acno = acno_;
    e.acname = aAcname->currentText();
    e.onMrp = OnMrp->isChecked();
    e.onDiscount = OnDiscount->isChecked();
    e.onInclusive = OnInclusive->isChecked();
    try {
        // Re-rating needs all three: an edit, an inclusive type and the update tick. A new type is
        // saved without it, even though ticking OnInclusive also ticks ChkUpdateNewRate.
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
            // The bar has a single step: it is filled once the save has returned and emptied again
            // straight away. After a refusal it simply stays at 0.
            PB1->setValue(1);
            PB1->setValue(0);
        }
        // setEntryButtons(true) clears mode_, so a further save does nothing until New or Edit is
        // pressed.
        ClearTaxBoxes();
        setEntryButtons(true);
        RefreshTaxList();
        cmdNew->setFocus();
    } catch (const AppError& ex) {
        TellError(ex.text());
    }
}

// Shows the selected row first, so the question names the type that will go. Delete is closed
// while an entry is open, so this does not overwrite something being typed.
void frmTexMaster::cmdDelete_Click() {
    if (lv1->topLevelItemCount() > 0) showSelectedType();
    const QString code = txttaxCode->text();
    // loadedId_ is what DeleteTaxType gets, so a code in the box is not enough: a row must have
    // been loaded.
    if (code.isEmpty() || loadedId_ == 0) {
        prompts().tell(kAppTitle, QStringLiteral("No taxtype to delete."));
        return;
    }
    const QString question = QStringLiteral("Tax Code: ") + code + QStringLiteral("\nTax Name: ") +
                             txttaxName->text() +
                             QStringLiteral("\nAre you sure you want to Delete this Code ?");
    if (prompts().ask(kAppTitle, question) != Answer::Yes) return;
    try {
        // Exactly the row shown goes; one that items, lines or HSN codes still name stays.
        if (const auto refusal = DeleteTaxType(gCompanyConn, loadedId_)) {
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

// Asks first, because all that follows drops the entry. A refusal leaves the boxes, the mode and
// the list untouched.
void frmTexMaster::cmdRefresh_Click() {
    if (!watch_->mayDiscard()) return;
    ClearTaxBoxes();
    setEntryButtons(true);
    RefreshTaxList();
}

// Looks up the account as the cursor leaves the box, then passes the event on; the focus change
// itself is not held back.
bool frmTexMaster::eventFilter(QObject* watched, QEvent* event) {
    if (watched == aAcname && event->type() == QEvent::FocusOut) aAcname_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void frmTexMaster::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Something typed: asked, and Yes drops it; nothing typed: the form closes.
        if (!watch_->dirty()) {
            close();
        } else if (watch_->mayDiscard()) {
            ClearTaxBoxes();
            setEntryButtons(true);
            cmdNew->setFocus();
        }
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmTexMaster::closeEvent(QCloseEvent* event) {
    // The main window is enabled again only once the close is accepted; if the operator stays, it
    // is left as it was.
    if (!watch_->acceptClose(event)) return;
    SetMainWindowEnabled(true);
    QWidget::closeEvent(event);
}
