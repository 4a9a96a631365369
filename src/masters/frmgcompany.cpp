/*
 * Keeps the manufacturer records: the user types a new one or loads a row from the list, and
 * cmdYes_Click checks, saves and then clears for the next. The mode, "NEW" or "EDIT", together
 * with loadedId_ and loadedName_ decides whether a save adds a row or updates the loaded one.
 * Leaving the name box proposes a code, and leaving the account name box looks up its number; both
 * run from eventFilter, which also steers Enter, Esc and F10 between boxes. An EntryWatch guards
 * typed text before another row is loaded or the window closes. Changes to boxes made by code are
 * therefore followed by a watch reset.
 */
#include "masters/frmgcompany.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/manufacturers.h"
#include "masters/master_code.h"
#include "masters/master_entry_ui.h"
#include "masters/tax_types.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {

void tellError(const AppError& e) { TellError(e.text()); }
}  // namespace

frmgcompany::frmgcompany(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmgcompany"));
    setWindowTitle(QStringLiteral("Company Entry "));
    setAttribute(Qt::WA_DeleteOnClose);
    // Runs first because the connects need the buttons, and load needs the boxes, the list and
    // watch_.
    layoutControls();
    connect(cmdModify, &QPushButton::clicked, this, &frmgcompany::cmdModify_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmgcompany::cmdRemove_Click);
    connect(cmdYes, &QPushButton::clicked, this, &frmgcompany::cmdYes_Click);
    connect(cmdNo, &QPushButton::clicked, this, &QWidget::close);
    load();
}

void frmgcompany::layoutControls() {
    aName = NamedEdit(this, "aName", this);
    acode = NamedEdit(this, "acode", this);
    add1 = NamedEdit(this, "add1", this);
    add2 = NamedEdit(this, "add2", this);
    astate = NamedEdit(this, "astate", this);
    aPhone = NamedEdit(this, "aPhone", this);
    aFAX = NamedEdit(this, "aFAX", this);
    aEmail = NamedEdit(this, "aEmail", this);
    amargin = new NumberBox(this, "amargin", NumberKind(), this);
    Asname = NamedEdit(this, "Asname", this);
    aacname = NamedCombo(this, "aacname", true, this);
    aacno = NamedCombo(this, "aacno", true, this);
    for (QComboBox* c : {aacname, aacno})
        SetBoxHint(c, QStringLiteral("Press F10 for Add New Account"));
    // Free texts take no more than their column holds.
    LimitToColumn(add1, {{"Company", "Add1"}});
    LimitToColumn(add2, {{"Company", "Add2"}});
    LimitToColumn(astate, {{"Company", "State"}});
    LimitToColumn(aPhone, {{"Company", "Phone"}});
    LimitToColumn(aFAX, {{"Company", "Fax"}});
    LimitToColumn(aEmail, {{"Company", "Email"}});
    LimitToColumn(Asname, {{"Company", "SName"}});
    LimitToColumn(aacname->lineEdit(), {{"Company", "AcName"}});
    LimitToColumn(aacno->lineEdit(), {{"Company", "AcNo"}});

    auto* grid = new QGridLayout;
    // Places one or two label and box pairs on a grid row. With a null wb the right half stays
    // empty and b is not used.
    auto row = [&](int r, const char* a, QWidget* wa, const char* b, QWidget* wb) {
        grid->addWidget(new QLabel(QString::fromUtf8(a), this), r, 0);
        grid->addWidget(wa, r, 1);
        if (wb) {
            grid->addWidget(new QLabel(QString::fromUtf8(b), this), r, 2);
            grid->addWidget(wb, r, 3);
        }
    };
    row(0, "Name :", aName, "Code :", acode);
    row(1, "Address:", add1, "", nullptr);
    row(2, "", add2, "", nullptr);
    row(3, "State :", astate, "Phone", aPhone);
    row(4, "Fax", aFAX, "E-Mail", aEmail);
    row(5, "Mergin :", amargin, "Short Name :", Asname);
    row(6, "Party  :", aacname, "", aacno);

    cmdModify = NamedButton(this, "&Modify", "cmdModify");
    cmdRemove = NamedButton(this, "&Remove", "cmdRemove");
    cmdYes = NamedButton(this, "&Yes", "cmdYes");
    cmdNo = NamedButton(this, "&No", "cmdNo");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdModify, cmdRemove, cmdYes, cmdNo}) buttons->addWidget(b);

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Company"),
                          QStringLiteral("Add 1"), QStringLiteral("Add 2"), QStringLiteral("State"),
                          QStringLiteral("Phone"), QStringLiteral("Fax"),
                          QStringLiteral("E-Mail")});
    LV1->setSortingEnabled(true);
    // No sort column at the start: rows stand as ManufacturerRows returned them until a heading is
    // clicked.
    LV1->sortByColumn(-1, Qt::AscendingOrder);

    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(buttons);
    v->addWidget(LV1, 1);

    // Tab walks the boxes as Enter does.
    const QList<QWidget*> order{aName,  acode,  add1,      add2,      astate,  aPhone,
                                aFAX,   aEmail, aacno,     aacname,   amargin, Asname,
                                cmdYes, cmdNo,  cmdModify, cmdRemove, LV1};
    // The account number comes before the account name here, as in boxKey, although the grid shows
    // the name first. Keep the two orders in step when adding a box.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // Created after the boxes because watch takes their pointers as they are now. The form is its
    // parent and so deletes it.
    watch_ = new EntryWatch(this);
    watch_->watch(
        {aName, acode, add1, add2, astate, aPhone, aFAX, aEmail, amargin, Asname, aacname, aacno});
}

void frmgcompany::load() {
    move(10 / kTwipsPerPixel, 10 / kTwipsPerPixel);
    resize(9630 / kTwipsPerPixel, 8989 / kTwipsPerPixel);
    SetFormStyle(this);
    ShowCharacters(aName, kNameBoxChars);
    FitHeadings(LV1);
    ClearManufacturerBoxes();
    RefreshManufacturerList();
    setMode(QStringLiteral("NEW"));
    // Has to follow ClearManufacturerBoxes, which empties this box too.
    astate->setText(kManufacturerDefaultState);
    AACNO_CALL();
    AACNAME_CALL();
    // A supplier made meanwhile (F10) is offered at once.
    RefreshListsOnReturn(this, [this] {
        try {
            RefillRows(aacno, SupplierAccountNumbers(gCompanyConn));
            RefillRows(aacname, SupplierAccountNames(gCompanyConn));
        } catch (const AppError&) {
            // The lists stay as they were; no message while the focus comes back.
        }
    });
}

// Meant for one filling at load: addItems appends, so a second call would list each account twice.
// Later refreshes go through RefillRows instead.
void frmgcompany::AACNO_CALL() {
    try {
        aacno->addItems(SupplierAccountNumbers(gCompanyConn));
        // Adding the first item to an empty combo box selects it, so the text is blanked again;
        // otherwise a new entry would start with the first supplier already chosen.
        aacno->setEditText(QString());
    } catch (const AppError& e) {
        tellError(e);
    }
}

void frmgcompany::AACNAME_CALL() {
    try {
        aacname->addItems(SupplierAccountNames(gCompanyConn));
        aacname->setEditText(QString());
    } catch (const AppError& e) {
        tellError(e);
    }
}

void frmgcompany::RefreshManufacturerList() {
    // Emptied before the query, so after an error the list is blank rather than showing old rows.
    LV1->clear();
    try {
        FillListRows(LV1, ManufacturerRows(gCompanyConn));
    } catch (const AppError& e) {
        tellError(e);
    }
}

// Leaves the mode alone, so callers follow it with setMode. The cast gives the braced list a
// single pointer type, which the loop needs.
void frmgcompany::ClearManufacturerBoxes() {
    for (QLineEdit* b :
         {aName, acode, add1, add2, astate, static_cast<QLineEdit*>(amargin), aPhone, aFAX, aEmail})
        b->clear();
    aacno->setEditText(QString());
    aacname->setEditText(QString());
    proposedCode_.clear();
    // Comes last, so that emptying the boxes does not count as something the user typed.
    watch_->reset();
}

// Going to "NEW" forgets the loaded row. Going to "EDIT" sets no row, so cmdModify_Click fills
// loadedId_ and loadedName_ itself.
void frmgcompany::setMode(const QString& mode) {
    mode_ = mode;
    if (mode == QLatin1String("NEW")) {
        loadedId_ = 0;
        loadedName_.clear();
    }
    OpenEntryBoxes({acode}, mode == QLatin1String("NEW"));
}

void frmgcompany::dropPercentSign() {
    const QString t = amargin->text().trimmed();
    // Takes off one sign and the spaces around it: "10 %" becomes "10 " and then "10". Text
    // without the sign is left untouched.
    if (t.endsWith(QLatin1Char('%'))) amargin->setText(t.chopped(1).trimmed());
}

void frmgcompany::aName_LostFocus() {
    // A manufacturer loaded by Modify keeps its code.
    if (mode_ != QLatin1String("NEW") || aName->text().trimmed().isEmpty()) return;
    try {
        // The proposal is remembered as well as shown, so NEW_WRITE can tell a code left as
        // proposed from one the user typed.
        proposedCode_ = ProposeMasterCode(gCompanyConn, MasterCode::Manufacturer, aName->text());
        ShowProposal(acode, proposedCode_);
    } catch (const AppError& e) {
        tellError(e);
    }
}

void frmgcompany::aacname_LostFocus() {
    try {
        const QString acno = AccountCodeOfName(gCompanyConn, aacname->currentText());
        // When no account has this name, the number already in the box is kept.
        if (!acno.isEmpty()) aacno->setEditText(acno);
    } catch (const AppError& e) {
        tellError(e);
    }
}

bool frmgcompany::NEW_WRITE() {
    ManufacturerEntry e;
    // Id 0 stands for a new manufacturer; in "EDIT" the id is that of the row loaded by
    // cmdModify_Click.
    e.id = mode_ == QLatin1String("EDIT") ? loadedId_ : 0;
    e.name = aName->text();
    e.code = acode->text();
    e.add1 = add1->text();
    e.add2 = add2->text();
    e.state = astate->text();
    e.phone = aPhone->text();
    e.fax = aFAX->text();
    e.email = aEmail->text();
    e.margin = amargin->number();
    e.acno = aacno->currentText();
    e.acname = aacname->currentText();
    e.shortName = Asname->text();
    // True only for an exact match in "NEW": if "A01" was proposed and the box still reads "A01"
    // it is true, while "A02" counts as the user's own code.
    const bool proposed =
        mode_ == QLatin1String("NEW") && !proposedCode_.isEmpty() && e.code == proposedCode_;
    try {
        if (const auto refusal = SaveManufacturer(gCompanyConn, e, loadedName_, proposed)) {
            // A refusal about the code puts the cursor in acode; one about another field puts it
            // in aName.
            prompts().tell(kAppTitle, refusal->message);
            (refusal->field == ManufacturerField::Code ? acode : aName)->setFocus();
            return false;
        }
    } catch (const AppError& ex) {
        tellError(ex);
        return false;
    }
    return true;
}

void frmgcompany::cmdYes_Click() {
    if (aName->text().trimmed().isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid Company !!"));
        return;
    }
    // Done again here, ahead of the check and the save, so both read a plain number even if the
    // margin box has not lost the focus.
    dropPercentSign();
    if (!CheckEntryBoxes(this)) return;
    // On failure the boxes, the mode and the loaded row stay as they are, so the user can correct
    // the entry and press Yes again.
    if (!NEW_WRITE()) return;
    ClearManufacturerBoxes();
    // After an edit this drops the loaded id; without it the next manufacturer typed would
    // overwrite the one just saved.
    setMode(QStringLiteral("NEW"));
    aName->setFocus();
    RefreshManufacturerList();
}

void frmgcompany::cmdModify_Click() {
    QTreeWidgetItem* item = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !item) return;
    // Asked after the selection check, so no question appears when there is no row to load, and
    // before the first box is overwritten.
    if (!watch_->mayDiscard()) return;
    try {
        const auto m = LoadManufacturer(gCompanyConn, CurrentRowId(LV1));
        // Nothing found for the id, for instance a row deleted meanwhile, leaves the current entry
        // untouched.
        if (!m) return;
        aName->setText(m->name);
        acode->setText(m->code);
        add1->setText(m->add1);
        add2->setText(m->add2);
        astate->setText(m->state);
        aPhone->setText(m->phone);
        aFAX->setText(m->fax);
        aEmail->setText(m->email);
        amargin->setNumber(m->margin);
        aacno->setEditText(m->acno);
        aacname->setEditText(m->acname);
        Asname->setText(m->shortName);
        proposedCode_.clear();
        // Leaving the name box now proposes no new code: the save updates this one.
        setMode(QStringLiteral("EDIT"));
        loadedName_ = m->name;
        loadedId_ = m->id;
        // The loaded values become the unchanged state, so closing straight after Modify has
        // nothing to ask about.
        watch_->reset();
    } catch (const AppError& e) {
        tellError(e);
    }
}

void frmgcompany::cmdRemove_Click() {
    QTreeWidgetItem* item = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !item) return;
    if (prompts().ask(kAppTitle,
                      QStringLiteral("Are you sure to Delete This Company ? \nCompany Name :") +
                          item->text(1)) != Answer::Yes)
        return;
    const qint64 id = CurrentRowId(LV1);
    try {
        // Exactly the row selected goes; one items still name stays.
        if (const auto refusal = DeleteManufacturer(gCompanyConn, id))
            prompts().tell(kAppTitle, *refusal);
        else if (id == loadedId_) {
            // The deleted row was the one being edited, so the form returns to "NEW"; a later save
            // would otherwise aim at a row that is gone. With row 7 loaded and row 9 deleted, the
            // entry stays.
            ClearManufacturerBoxes();
            setMode(QStringLiteral("NEW"));
        }
    } catch (const AppError& e) {
        tellError(e);
    }
    // Runs after a refusal or an error too, so the list again shows what the database holds.
    RefreshManufacturerList();
}

// Checks run from special to general, and their order matters. Returning true swallows the key;
// false lets the box handle it as usual.
bool frmgcompany::boxKey(QWidget* box, QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool esc = key->key() == Qt::Key_Escape;
    if (key->key() == Qt::Key_F10 && (box == aacno || box == aacname)) {
        FormManager::instance().open(QStringLiteral("frmAccount"));
        return true;
    }
    // Stands before the general Esc test: in this last box Esc leads to Yes, while in the others
    // it leads to No.
    if (box == Asname && (enter || esc)) {
        cmdYes->setFocus();
        return true;
    }
    if (esc) {
        cmdNo->setFocus();
        return true;
    }
    if (!enter) return false;
    if (box == aName) {
        // Enter is taken even when the box is empty, so the cursor stays until a name is given.
        // The code box below behaves the same way.
        if (!aName->text().isEmpty()) acode->setFocus();
        return true;
    }
    if (box == acode) {
        if (!acode->text().isEmpty()) add1->setFocus();
        return true;
    }
    const QList<QWidget*> order{add1,   add2,  astate,  aPhone,  aFAX,
                                aEmail, aacno, aacname, amargin, Asname};
    // A box outside the list gives -1 and the key is passed on. From aEmail, at 5, Enter goes to
    // aacno, at 6.
    const int at = order.indexOf(box);
    if (at < 0 || at + 1 >= order.size()) return false;
    order[at + 1]->setFocus();
    return true;
}

bool frmgcompany::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::FocusOut:
            // Focus events are acted on and then passed along, so the box still does its own focus
            // handling.
            if (watched == amargin) dropPercentSign();
            if (watched == aName) aName_LostFocus();
            if (watched == aacname) aacname_LostFocus();
            break;
        case QEvent::FocusIn:
            // Waits for the event loop because the box is still processing the focus change, and a
            // mouse click would otherwise place the cursor and undo the selection.
            if (watched == astate) QTimer::singleShot(0, astate, &QLineEdit::selectAll);
            break;
        case QEvent::KeyPress:
            if (box && boxKey(box, static_cast<QKeyEvent*>(event))) return true;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmgcompany::keyPressEvent(QKeyEvent* event) {
    // Esc in a box goes to "&No" (boxKey); Esc anywhere else leaves, asking
    // first when something typed would be lost.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter is offered to the shared helper first; a key it does not take gets the normal widget
    // handling.
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmgcompany::closeEvent(QCloseEvent* event) {
    // When the watch declines, the base handler is not reached and the form stays open. An
    // accepted close also deletes the form, because of WA_DeleteOnClose.
    if (!watch_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}
