/*
 * Lets the operator enter, change, delete, list and export accounts in one window. The constructor
 * builds and wires the boxes and calls load; from then on mode_ steers the form, turning to NEW on
 * the first typing or the New button and to EDIT once showStoredAccount has filled the boxes from
 * the database. Saving gathers the boxes into an AccountEntry, which SaveAccount stores, refuses
 * with the field at fault, or rejects because the account changed meanwhile. loadedCode_ and
 * loadedStamp_ tie an edit to the account as it was read, while proposedCode_ and checkedName_
 * serve new accounts. entry_ watches the boxes for typing, so its reset follows a fill made from
 * code; otherwise leaving would ask about text nobody typed.
 */
#include "masters/frmAccount.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "common/document_guard.h"
#include "common/prompts.h"
#include "ui/tree_list_ui.h"
#include "masters/account_forms_ui.h"
#include "masters/account_heads.h"
#include "masters/ledger_groups.h"
#include "masters/master_code.h"
#include "masters/master_entry_ui.h"
#include "masters/stored_dates_ui.h"
#include "db/app_context.h"
#include "gst/gst_codes.h"
#include "ui/main_window_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

// The order matters: layoutControls creates the widgets that the connections and entryBoxes_ point
// to, and load comes after entry_ exists because it ends by resetting it.
frmAccount::frmAccount(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAccount"));
    setWindowTitle(QStringLiteral("Account Entry"));
    // Closing the form also deletes it, so a pointer to it must not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    connect(cmdNew, &QPushButton::clicked, this, &frmAccount::cmdNew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAccount::LoadSelectedAccount);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAccount::cmdDelete_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmAccount::cmdAdd_Click);
    connect(Command1, &QPushButton::clicked, this, &frmAccount::Command1_Click);
    connect(CMDEXIT, &QPushButton::clicked, this, &frmAccount::CMDEXIT_Click);
    connect(cmdHeadList, &QPushButton::clicked, this,
            [] { FormManager::instance().open(QStringLiteral("frmheadlist")); });
    connect(Lv1, &QTreeWidget::itemDoubleClicked, this, &frmAccount::LoadSelectedAccount);
    connect(txtFilter, &QLineEdit::textChanged, this, &frmAccount::RefreshAccountList);
    // QComboBox::activated comes only from a pick by the operator, not from setCurrentText or
    // setEditText. That lets the group and type handlers set each other's box without calling one
    // another in a loop, and lets a stored account be shown without its values being derived anew.
    connect(txtGroup, &QComboBox::activated, this, &frmAccount::txtGroup_Click);
    connect(txtACType, &QComboBox::activated, this, &frmAccount::txtACType_Changed);
    connect(txtCategory, &QComboBox::activated, this, &frmAccount::txtCategory_Picked);

    // The boxes that make up an account. The filter, the count and the list are left out, so
    // searching the list neither starts an entry nor makes one look changed.
    entryBoxes_ = {txtGroup,  txtName,       txtAdd1,   txtAdd2,     txtAdd3,    txtPIN,
                   txtArea,   txtPHNo,       txtMobile, txtEmail,    txtDOb,     txtDOA,
                   txtVATNo,  txtCSTNo,      txtPAnNo,  txtContactPer, txtACType, txtCode,
                   chkBlocked, OpCash,       OpCredit,  txtCategory, txtRegistationtype,
                   txtCustType, txtOpBalDr,  txtOpBalCr};
    entry_ = new EntryWatch(this);
    entry_->watch(entryBoxes_);
    // Hooks startEntryOnKey to signals that only the operator causes: textEdited, activated and
    // clicked stay silent when the form itself calls setText, setCurrentIndex or setChecked. Using
    // textChanged or toggled here would turn the filling of a box from code into a new entry.
    for (QWidget* w : entryBoxes_) {
        QLineEdit* edit = qobject_cast<QLineEdit*>(w);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            connect(c, &QComboBox::activated, this, &frmAccount::startEntryOnKey);
            // An editable combo such as txtGroup is typed into through its inner line edit; for
            // one that can only be picked from, lineEdit() is null, hence the test before the
            // connect below.
            edit = c->lineEdit();
        }
        if (edit) connect(edit, &QLineEdit::textEdited, this, &frmAccount::startEntryOnKey);
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            connect(b, &QAbstractButton::clicked, this, &frmAccount::startEntryOnKey);
    }
    ShowCharacters(txtName, kNameBoxChars);
    FitHeadings(Lv1);
    load();
    // A group made meanwhile (F10) is offered at once.
    RefreshListsOnReturn(this, [this] { FillAccountGroupList(); });
}

// Creates the widgets first and arranges them afterwards. Where no tab order is set, Qt moves the
// focus in the order of creation, so shifting a line in the first half can change the path of the
// Tab key even though the layout looks the same.
void frmAccount::layoutControls() {
    txtGroup = NamedCombo(this, "txtGroup", true, this);
    SetBoxHint(txtGroup, QStringLiteral("Press F10 for Add New Group"));
    txtName = NamedEdit(this, "txtName", this);
    txtAdd1 = NamedEdit(this, "txtAdd1", this);
    txtAdd2 = NamedEdit(this, "txtAdd2", this);
    txtAdd3 = NamedEdit(this, "txtAdd3", this);
    txtPIN = NamedEdit(this, "txtPIN", this);
    txtArea = NamedEdit(this, "txtArea", this);
    txtPHNo = NamedEdit(this, "txtPHNo", this);
    txtMobile = NamedEdit(this, "txtMobile", this);
    txtEmail = NamedEdit(this, "txtEmail", this);
    // Nobody is born or married in the future.
    txtDOb = new DateBox(this, "txtDOb", QStringLiteral("DOB"), true, this);
    txtDOA = new DateBox(this, "txtDOA", QStringLiteral("DOA"), true, this);
    // The caption and the AccountEntry field tell what a box holds, not its name: this one is the
    // GSTIN and txtCSTNo below is the Aadhaar number.
    txtVATNo = NamedEdit(this, "txtVATNo", this);
    txtCSTNo = NamedEdit(this, "txtCSTNo", this);
    txtPAnNo = NamedEdit(this, "txtPAnNo", this);
    txtContactPer = NamedEdit(this, "txtContactPer", this);
    txtACType = NamedCombo(this, "txtACType", false, this);
    txtACType->addItems(AccountTypeList());
    txtCode = NamedEdit(this, "txtCode", this);
    LimitToColumn(txtCode, {{"Head", "Acno"}});
    chkBlocked = new QCheckBox(QStringLiteral("Blocked"), this);
    chkBlocked->setObjectName(QStringLiteral("chkBlocked"));
    auto* payment = new QGroupBox(QStringLiteral("Payment Type"), this);
    OpCash = new QRadioButton(QStringLiteral("Cash"), payment);
    OpCash->setObjectName(QStringLiteral("OpCash"));
    OpCredit = new QRadioButton(QStringLiteral("Credit"), payment);
    OpCredit->setObjectName(QStringLiteral("OpCredit"));
    // Both buttons share the group box as parent, which makes them exclusive: checking one
    // unchecks the other. Code that sets the payment type therefore only ever checks a button and
    // never unchecks one.
    OpCredit->setChecked(true);
    auto* pl = new QHBoxLayout(payment);
    pl->addWidget(OpCash);
    pl->addWidget(OpCredit);
    // Holds the state, despite its name. The caption "Category:" belongs to txtACType, the account
    // type, and "Category" to txtCustType, the customer type.
    txtCategory = NamedCombo(this, "txtCategory", false, this);
    txtCategory->addItems(GstStateList());
    // Adding items to an empty combo selects the first one. Without this line the first state of
    // the list would stand there as if it had been chosen.
    txtCategory->setCurrentIndex(-1);
    txtRegistationtype = NamedCombo(this, "txtRegistationtype", false, this);
    txtRegistationtype->addItems(RegistrationTypeList());
    txtCustType = NamedCombo(this, "txtCustType", false, this);
    txtCustType->addItems(CustomerTypeList());
    // Each side has its own box: neither takes a minus sign.
    txtOpBalDr = new NumberBox(this, "txtOpBalDr", NumberKind(), this);
    txtOpBalCr = new NumberBox(this, "txtOpBalCr", NumberKind(), this);
    LimitToColumn(txtGroup->lineEdit(), {{"Head", "GName"}});
    LimitToColumn(txtPHNo, {{"Head", "Phno"}});
    LimitToColumn(txtMobile, {{"Head", "MNo"}});
    LimitToColumn(txtEmail, {{"Head", "Email"}});
    LimitToColumn(txtArea, {{"Head", "AREA"}});

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Led Group"), txtGroup);
    left->addRow(QStringLiteral("M/S"), txtName);
    left->addRow(QStringLiteral("Address"), txtAdd1);
    left->addRow(QString(), txtAdd2);
    left->addRow(QString(), txtAdd3);
    // Puts two boxes on one form row with a caption between them. The label is made without a
    // parent and gets the form as its parent when the layouts are hung under the main one at the
    // end.
    auto pair = [](QWidget* a, const char* caption, QWidget* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(a);
        h->addWidget(new QLabel(QString::fromUtf8(caption)));
        h->addWidget(b);
        return h;
    };
    left->addRow(QStringLiteral("PIN"), pair(txtPIN, "Area", txtArea));
    left->addRow(QStringLiteral("Phone"), pair(txtPHNo, "Mobile", txtMobile));
    left->addRow(QStringLiteral("E-Mail"), txtEmail);
    left->addRow(QStringLiteral("DOB"), pair(txtDOb, "DOA", txtDOA));
    left->addRow(QStringLiteral("GSTN No."), txtVATNo);
    left->addRow(QStringLiteral("Adhar No."), txtCSTNo);
    left->addRow(QStringLiteral("PAN No."), txtPAnNo);
    left->addRow(QStringLiteral("Contact Per"), txtContactPer);

    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Category:"), txtACType);
    right->addRow(QStringLiteral("Code"), txtCode);
    right->addRow(chkBlocked);
    right->addRow(payment);
    right->addRow(QStringLiteral("State Name:"), txtCategory);
    right->addRow(QStringLiteral("Registration type*"), txtRegistationtype);
    right->addRow(QStringLiteral("Category"), txtCustType);
    right->addRow(QStringLiteral("OpBal Dr"), txtOpBalDr);
    right->addRow(QStringLiteral("OpBal Cr"), txtOpBalCr);

    cmdNew = NamedButton(this, "&New", "cmdNew");
    cmdEdit = NamedButton(this, "&Edit", "cmdEdit");
    cmdDelete = NamedButton(this, "&Delete", "cmdDelete");
    cmdAdd = NamedButton(this, "&Save", "cmdAdd");
    Command1 = NamedButton(this, "&Export", "Command1");
    // The account head list has no other opener.
    cmdHeadList = NamedButton(this, "Head &List", "cmdHeadList");
    CMDEXIT = NamedButton(this, "E&xit", "CMDEXIT");
    CMDEXIT->setToolTip(QStringLiteral("Exit from Account Head  Entry"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdEdit, cmdDelete, cmdAdd, Command1, cmdHeadList, CMDEXIT})
        buttons->addWidget(b);

    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Filter")));
    filter->addWidget(txtFilter, 1);
    filter->addWidget(new QLabel(QStringLiteral("Total Customers")));
    filter->addWidget(Text1);

    Lv1 = new QTreeWidget(this);
    Lv1->setObjectName(QStringLiteral("Lv1"));
    Lv1->setRootIsDecorated(false);
    Lv1->setToolTip(QStringLiteral("Press Dbl click for Edit & Del press for Delete"));
    Lv1->setHeaderLabels(AccountListHeadings());
    Lv1->setSortingEnabled(true);
    // Switching sorting on sorts at once by the heading's current column. Column -1 takes that
    // back, so the rows keep the order AccountList gives them until a heading is clicked.
    Lv1->sortByColumn(-1, Qt::AscendingOrder);
    // Brings the list's key presses to eventFilter, where Enter loads the selected account and
    // Delete removes it.
    Lv1->installEventFilter(this);
    Lv1->setColumnWidth(6, 1500 / kTwipsPerPixel);
    for (int c : {7, 8, 9, 10}) Lv1->setColumnWidth(c, 2000 / kTwipsPerPixel);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(columns);
    v->addLayout(buttons);
    v->addLayout(filter);
    v->addWidget(Lv1, 1);
}

// Fills the form once, at the end of the constructor. RefreshAccountList and FillAccountGroupList
// report their own AppError, so one caught here comes from the registration type step, and then
// both lists stay unfilled. The defaults are set in either case, and the reset comes last so that
// they do not count as typed.
void frmAccount::load() {
    try {
        FillMissingRegistrationType(gCompanyConn, RegistrationTypeList().first());
        RefreshAccountList();
        FillAccountGroupList();
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error : ") + e.text());
    }
    resetPartyChoices();
    entry_->reset();
}

// Kept apart from load because it also runs when the operator comes back to this window, possibly
// in the middle of an entry.
void frmAccount::FillAccountGroupList() {
    try {
        RefillRows(txtGroup, GroupNames(gCompanyConn));
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error : ") + e.text());
    }
}

// Reads the list anew for the group, filter text and account type now in the boxes. It runs on
// each change of the filter text, so a query is made for every letter typed there.
void frmAccount::RefreshAccountList() {
    // Emptied before the query, so a failed read leaves an empty list and no count instead of rows
    // that no longer match the boxes.
    Lv1->clear();
    Text1->clear();
    try {
        const AccountListResult list = AccountList(gCompanyConn, txtGroup->currentText(),
                                                   txtFilter->text(), txtACType->currentText());
        FillTreeRows(Lv1, list.rows);
        // A count of 42 shows as "42", while 0 leaves the box empty.
        if (list.typeCount > 0) Text1->setText(QString::number(list.typeCount));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Empties the entry and forgets what was proposed, loaded and checked. It leaves mode_ to the
// caller, which must move it out of EDIT, since loadedCode_ is gone. The account type and the list
// filter keep their values, so a refresh afterwards still goes by them.
void frmAccount::ClearAccountBoxes() {
    // The element type is spelled out because the boxes are of different classes, such as
    // QLineEdit and NumberBox, from which a bare brace list could not deduce one.
    for (QLineEdit* b : std::initializer_list<QLineEdit*>{
             txtName, txtCode, txtAdd1, txtAdd2, txtAdd3, txtOpBalDr, txtOpBalCr, txtPHNo,
             txtMobile, txtEmail, txtDOb, txtDOA, txtVATNo, txtCSTNo, txtPAnNo, txtPIN, txtArea,
             txtContactPer})
        b->clear();
    txtGroup->setEditText(QString());
    proposedCode_.clear();
    loadedCode_.clear();
    checkedName_.clear();
    // The next party starts afresh, not with the last one's state and category.
    resetPartyChoices();
}

// Sets the choices a new party starts with: the company's own state, the first customer and
// registration types, not blocked, credit.
void frmAccount::resetPartyChoices() {
    const QString own = gst::CompanyGstState();
    // findText gives -1 for a state the list does not have, so an unlisted company state leaves
    // the box empty just as a missing one does.
    txtCategory->setCurrentIndex(own.isEmpty() ? -1 : txtCategory->findText(own));
    txtCustType->setCurrentIndex(0);
    txtRegistationtype->setCurrentIndex(0);
    chkBlocked->setChecked(false);
    OpCredit->setChecked(true);
}

// Derives the customer type from the picked state compared with the company's own. It runs on a
// pick only, so showing a stored account keeps the customer type saved with it. An empty answer
// leaves the box alone.
void frmAccount::txtCategory_Picked() {
    const QString type =
        CustomerTypeForState(txtCategory->currentText(), gst::CompanyGstState());
    if (!type.isEmpty()) txtCustType->setCurrentText(type);
}

void frmAccount::cmdNew_Click() {
    // An account shown from the list (not changed) gives way to an empty entry.
    if (mode_ == QLatin1String("EDIT") && !entry_->dirty()) {
        ClearAccountBoxes();
        entry_->reset();
    }
    mode_ = QStringLiteral("NEW");
    loadedCode_.clear();
    // Without this, a name still in the box from before would count as checked, and leaving the
    // box would neither warn of a holder nor propose a code.
    checkedName_.clear();
    txtGroup->setFocus();
}

// Changes only an empty mode: typing into an account opened for editing must leave it in EDIT, or
// the save would no longer carry its loaded code and stamp.
void frmAccount::startEntryOnKey() {
    // The operator typed without pressing New first: this is a new account.
    if (mode_.isEmpty()) mode_ = QStringLiteral("NEW");
}

// Writes the name back in the form AccountNameForm gives and, for a new account, checks it once.
// It is called from eventFilter when the cursor moves on inside the form.
void frmAccount::txtName_LostFocus() {
    const QString upper = AccountNameForm(txtName->text());
    if (upper != txtName->text()) txtName->setText(upper);
    if (mode_ != QLatin1String("NEW") || upper.isEmpty() || upper == checkedName_) return;
    // Noted before the check, not after it, so a name that was warned about, or whose check
    // failed, brings no second message each time the cursor passes through the box. Changing the
    // name makes the check run again.
    checkedName_ = upper;
    checkName();
}

// Warns of a name another account holds (without trapping the cursor),
// otherwise proposes the code.
void frmAccount::checkName() {
    try {
        if (const auto holder = AccountWithName(gCompanyConn, txtName->text())) {
            prompts().tell(kAppTitle, AccountNameTaken(*holder), Icon::Critical);
            // Leaves before proposeCode, so for a name already held the code box keeps what it
            // had.
            return;
        }
        proposeCode();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Keeps the proposal in proposedCode_ besides showing it, because cmdAdd_Click later compares the
// two to tell a code left as proposed from one typed over.
void frmAccount::proposeCode() {
    // A code box closed by an earlier Edit still takes the proposal.
    proposedCode_ = ProposeMasterCode(gCompanyConn, MasterCode::Account, txtName->text());
    ShowProposal(txtCode, proposedCode_);
}

// Takes the account type from the picked group before reading the list, so that the query already
// uses the new type. A group without a type of its own leaves the type box as it is.
void frmAccount::txtGroup_Click() {
    const QString type = AccountTypeForGroup(txtGroup->currentText());
    if (!type.isEmpty()) txtACType->setCurrentText(type);
    RefreshAccountList();
}

// The counterpart of txtGroup_Click: the type gives the group where there is one. It runs on a
// pick and also when the cursor leaves the type box.
void frmAccount::txtACType_Changed() {
    RefreshAccountList();
    const QString group = GroupForAccountType(txtACType->currentText());
    if (!group.isEmpty()) txtGroup->setEditText(group);
}

// Saves the entry as a new account or, in EDIT, over the loaded one. A failed box check, a refusal
// or an error keeps the typed text in the boxes; only a finished save, or an account changed
// elsewhere, replaces it.
void frmAccount::cmdAdd_Click() {
    if (!CheckEntryBoxes(this)) return;
    // Saved straight after typing the name (Alt+S): the code is proposed now.
    if (mode_ != QLatin1String("EDIT") && KeyText(txtCode->text()).isEmpty() &&
        !AccountNameForm(txtName->text()).isEmpty()) {
        if (mode_.isEmpty()) mode_ = QStringLiteral("NEW");
        // With Alt+S the cursor may never have left the name box, so txtName_LostFocus has not
        // run. The name is put into its stored form here, before the proposal and the entry below
        // read the box.
        txtName->setText(AccountNameForm(txtName->text()));
        try {
            proposeCode();
        } catch (const AppError& ex) {
            // Stops the save: without a proposal the code box would still be empty.
            TellError(ex.text());
            return;
        }
    }
    AccountEntry e;
    e.code = txtCode->text();
    e.name = txtName->text();
    e.add1 = txtAdd1->text();
    e.add2 = txtAdd2->text();
    e.add3 = txtAdd3->text();
    e.group = txtGroup->currentText();
    e.opDr = txtOpBalDr->number();
    e.opCr = txtOpBalCr->number();
    e.acType = txtACType->currentText();
    e.phone = txtPHNo->text();
    e.mobile = txtMobile->text();
    e.email = txtEmail->text();
    e.dob = StoredDateText(txtDOb);
    e.doa = StoredDateText(txtDOA);
    e.gstin = txtVATNo->text();
    e.aadhaar = txtCSTNo->text();
    e.pan = txtPAnNo->text();
    e.pin = txtPIN->text();
    e.area = txtArea->text();
    e.contact = txtContactPer->text();
    e.blocked = chkBlocked->isChecked();
    e.cash = OpCash->isChecked();
    e.custType = txtCustType->currentText();
    e.regType = txtRegistationtype->currentText();
    e.state = txtCategory->currentText();
    // Only an edit carries the code and stamp it was loaded with. For a new account both fields
    // keep their defaults, even though loadedStamp_ may still hold the value of an account shown
    // earlier.
    if (mode_ == QLatin1String("EDIT")) {
        e.loadedCode = loadedCode_;
        e.loadedStamp = loadedStamp_;
    }
    // True only while the box still shows the proposal. With "S5" proposed and left alone it is
    // true; with "S6" typed over it, it is false, and so it is in EDIT.
    const bool proposed = mode_ != QLatin1String("EDIT") && !proposedCode_.isEmpty() &&
                          txtCode->text() == proposedCode_;
    try {
        if (const auto refusal = SaveAccount(gCompanyConn, e, proposed)) {
            prompts().tell(kAppTitle, refusal->message, Icon::Critical);
            // Puts the cursor in the box the refusal is about. The code box is closed while an
            // account is edited and a disabled widget cannot take the focus, so a refusal of the
            // code then goes to the name box instead.
            switch (AccountField(refusal->field)) {
                case AccountField::Code:
                    (txtCode->isEnabled() ? static_cast<QWidget*>(txtCode) : txtName)->setFocus();
                    break;
                case AccountField::Name:
                    txtName->setFocus();
                    break;
                case AccountField::Group:
                    txtGroup->setFocus();
                    break;
                case AccountField::Dob:
                    txtDOb->setFocus();
                    break;
                case AccountField::Doa:
                    txtDOA->setFocus();
                    break;
                case AccountField::Gstin:
                    txtVATNo->setFocus();
                    break;
            }
            return;
        }
    } catch (const DocumentChangedElsewhere& ex) {
        // Nothing was written: the stored account is shown, or the form
        // empties when it is gone.
        prompts().tell(kAppTitle, ex.text(), Icon::Information);
        entry_->reset();
        // Goes by loadedCode_ and not through LoadSelectedAccount, because the row selected in the
        // list may by now be another account, and the question about discarding would make no
        // sense here.
        showStoredAccount(loadedCode_);
        return;
    } catch (const AppError& ex) {
        TellError(ex.text());
        return;
    }
    // Stays in NEW so that accounts can be entered one after another. The list is read after the
    // boxes are cleared, hence with an empty group.
    mode_ = QStringLiteral("NEW");
    ClearAccountBoxes();
    entry_->reset();
    RefreshAccountList();
    txtName->setFocus();
}

// Shared by the Edit button, a double click and Enter in the list.
void frmAccount::LoadSelectedAccount() {
    QTreeWidgetItem* item = Lv1->currentItem();
    if (Lv1->topLevelItemCount() == 0 || !item) return;
    // A half-typed entry is not overwritten without asking.
    if (!entry_->mayDiscard()) return;
    // Column 0 of the list is the account code; cmdDelete_Click relies on the same column.
    showStoredAccount(item->text(0));
}

// Shows the stored account and turns the form to EDIT. It overwrites the boxes without asking, so
// a caller has to settle unsaved typing first. When the account is gone, the form becomes an empty
// new entry.
void frmAccount::showStoredAccount(const QString& code) {
    try {
        // The stamp is read before the account. If someone saves between the two reads, the stamp
        // is the older one and the later save is turned down; read the other way round, it would
        // vouch for data the boxes do not show.
        loadedStamp_ = ReadDocumentStamp(gCompanyConn, guarded::account(), QString(), code);
        const auto a = LoadAccount(gCompanyConn, code);
        if (!a) {
            // The message has to come before ClearAccountBoxes: after a rejected save, code refers
            // to loadedCode_ itself, which that call empties.
            prompts().tell(kAppTitle, DeletedElsewhereText(guarded::account(), code),
                           Icon::Information);
            mode_ = QStringLiteral("NEW");
            ClearAccountBoxes();
            entry_->reset();
            RefreshAccountList();
            txtName->setFocus();
            return;
        }
        {
            txtName->setText(a->name);
            txtCode->setText(a->code);
            txtAdd1->setText(a->add1);
            txtAdd2->setText(a->add2);
            // The group as the list's entry where it has one: leaving the box
            // then picks nothing, so an account only looked at is not "typed".
            if (const int at = txtGroup->findText(a->group); at >= 0)
                txtGroup->setCurrentIndex(at);
            else
                txtGroup->setEditText(a->group);
            txtOpBalDr->setNumber(a->opDr);
            txtOpBalCr->setNumber(a->opCr);
            txtPHNo->setText(a->phone);
            txtMobile->setText(a->mobile);
            txtEmail->setText(a->email);
            ShowStoredDate(txtDOb, a->dob);
            ShowStoredDate(txtDOA, a->doa);
            txtVATNo->setText(a->gstin);
            txtCSTNo->setText(a->aadhaar);
            txtPAnNo->setText(a->pan);
            txtContactPer->setText(a->contact);
            txtArea->setText(a->area);
            txtPIN->setText(a->pin);
            txtAdd3->setText(a->add3);
            txtCustType->setCurrentText(a->custType);
            txtRegistationtype->setCurrentText(a->regType);
            // An older spelling ("36-Telengana") shows as the list's entry.
            const QString listed = gst::GstStateName(a->state);
            txtCategory->setCurrentText(listed.isEmpty() ? a->state : listed);
            chkBlocked->setChecked(a->blocked);
            (a->cash ? OpCash : OpCredit)->setChecked(true);
            // Set from code, so activated does not fire, and the stored group shown above is not
            // replaced by the one the type would give.
            txtACType->setCurrentText(a->acType);
        }
    } catch (const AppError& e) {
        // The boxes still hold what they held: not this account, so no Edit.
        TellError(e.text());
        return;
    }
    // Reached only when all boxes were filled. Setting EDIT earlier would let a failed read leave
    // the form in EDIT with another account's text in it.
    mode_ = QStringLiteral("EDIT");
    proposedCode_.clear();
    loadedCode_ = txtCode->text();
    checkedName_ = txtName->text();
    entry_->reset();
    // The code identifies the account being edited, so it cannot be typed over. ClearAccountBoxes
    // does not open the box again.
    txtCode->setEnabled(false);
    txtGroup->setFocus();
    if (txtGroup->lineEdit()) txtGroup->lineEdit()->selectAll();
}

// Deletes the account selected in the list, whatever the boxes show. The list is read again at the
// end in every case, also after a No, a refusal or an error.
void frmAccount::cmdDelete_Click() {
    QTreeWidgetItem* item = Lv1->currentItem();
    if (Lv1->topLevelItemCount() == 0 || !item) return;
    if (prompts().ask(kAppTitle,
                      QStringLiteral(" Are you want to Delete This Account ?        ")) ==
        Answer::Yes) {
        try {
            if (const auto refusal = DeleteAccount(gCompanyConn, item->text(0)))
                prompts().tell(kAppTitle, *refusal);
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    RefreshAccountList();
}

void frmAccount::ExportAccountList() { ExportListWithGap(Lv1, 13); }

void frmAccount::Command1_Click() {
    try {
        ExportAccountList();
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error:") + e.text());
    }
}

void frmAccount::CMDEXIT_Click() { close(); }

// Escape works in two steps: with typed text it asks, empties the boxes and stays open, and a
// second press on the now untouched form closes it.
void frmAccount::cancelOrClose() {
    if (!entry_->dirty()) {
        close();
        return;
    }
    if (!entry_->mayDiscard()) return;
    ClearAccountBoxes();
    // ClearAccountBoxes has dropped the loaded code, so the form may not stay in EDIT: a save
    // would then go out as an edit without an account. NEW and the empty mode stay as they are.
    if (mode_ == QLatin1String("EDIT")) mode_ = QStringLiteral("NEW");
    entry_->reset();
    txtGroup->setFocus();
}

// Focus changes are only observed and still reach the widget through the last line. The keys
// handled here return true, which ends them, so they do not also arrive in keyPressEvent.
bool frmAccount::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == txtName) {
        // Not when the cursor leaves the window (a message box, another form)
        // or goes to Exit: the operator is leaving, not moving on.
        if (MovesOnInside(event) && QApplication::focusWidget() != CMDEXIT)
            txtName_LostFocus();
    } else if (event->type() == QEvent::FocusOut && watched == txtACType) {
        txtACType_Changed();
    } else if (event->type() == QEvent::FocusIn &&
               (watched == txtOpBalDr || watched == txtOpBalCr)) {
        // Selects the whole amount so that typing replaces it. The zero timer lets the event
        // finish first: on a mouse click the press is handled after the focus arrives and would
        // clear a selection made right here.
        QTimer::singleShot(0, static_cast<QLineEdit*>(watched), &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the last entry box goes straight to Save; passed on, it would be treated as a
        // Tab by keyPressEvent.
        if (watched == txtOpBalCr && enter) {
            cmdAdd->setFocus();
            return true;
        }
        if (watched == Lv1 && enter) {
            LoadSelectedAccount();
            return true;
        }
        if (watched == Lv1 && key->key() == Qt::Key_Delete) {
            cmdDelete_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the keys the focused box did not use. Escape and F10 are taken before HandleEnterAsTab, and
// only what that declines goes to QWidget.
void frmAccount::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelOrClose();
        return;
    }
    if (event->key() == Qt::Key_F10) {
        FormManager::instance().open(QStringLiteral("frmAccountGroup"));
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// The Exit button, Escape and the window's own close button all end here, so the question about
// unsaved typing is asked in one place. The button menu is enabled again only once the close is
// accepted; after a No the form stays open and the menu is left as it is.
void frmAccount::closeEvent(QCloseEvent* event) {
    if (!entry_->acceptClose(event, QStringLiteral("Do you want to cancel  & Exit ?"))) return;
    SetButtonMenuEnabled(true);
    QWidget::closeEvent(event);
}
