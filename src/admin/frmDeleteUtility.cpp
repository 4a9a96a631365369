/*
 * Serves two jobs in one window, chosen by gFormMode: deleting whole groups of records, or giving
 * one master record a new code. For deletion the ticks are gathered into a DeleteGroups and run
 * after two confirmations. For a code change the selected kind fills the names, the name looks up
 * the old code, and the Change button plans the change, asks, carries it out and resets the
 * fields. Both jobs work on the open company's connection.
 */
#include "admin/frmDeleteUtility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/delete_utility.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "ui/form_style_ui.h"

namespace {
QCheckBox* utilityBox(QWidget* parent, const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}
QPushButton* utilityButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
}  // namespace

frmDeleteUtility::frmDeleteUtility(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmDeleteUtility"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Both frames are built whatever the mode; applyMode shows one and hides the other.
    deleteFrame = new QGroupBox(this);
    deleteFrame->setObjectName(QStringLiteral("delete"));
    Item = utilityBox(deleteFrame, "Item", "Remove All Record From Item Master ");
    Company = utilityBox(deleteFrame, "Company", "Remove All Record From Company Master");
    Group = utilityBox(deleteFrame, "Group", "Remove All Record From Group Master");
    Inventry = utilityBox(deleteFrame, "Inventry", "Remove All Inventry Data");
    Account = utilityBox(deleteFrame, "Account", "Remove All Account's Data");
    ChkAcHead = utilityBox(deleteFrame, "ChkAcHead", "Remove All Records From Account Head");
    Supplier = utilityBox(deleteFrame, "Supplier", "Remove All Records From Supplier Master");
    Customer = utilityBox(deleteFrame, "Customer", "Remove All Records From Custome Master");
    cmdok = utilityButton(deleteFrame, "cmdok", "&Ok");
    cmdCancel = utilityButton(deleteFrame, "cmdCancel", "&Cancel");
    auto* del = new QGridLayout(deleteFrame);
    int row = 0;
    // The eight boxes take rows 0 to 7 across both columns. row is then 8, which is where the two
    // buttons go.
    for (QCheckBox* c : {Item, Company, Group, Inventry, Account, ChkAcHead, Supplier, Customer})
        del->addWidget(c, row++, 0, 1, 2);
    del->addWidget(cmdok, row, 0);
    del->addWidget(cmdCancel, row, 1);

    Change = new QGroupBox(this);
    Change->setObjectName(QStringLiteral("Change"));
    txtSelect = new QComboBox(Change);
    txtSelect->setObjectName(QStringLiteral("txtSelect"));
    txtSelect->addItems({QStringLiteral("Customer"), QStringLiteral("Supplier"),
                         QStringLiteral("Product"), QStringLiteral("Company")});
    // Starts without a selection, so no kind is preset and the operator has to pick one.
    txtSelect->setCurrentIndex(-1);
    aName = new QComboBox(Change);
    aName->setObjectName(QStringLiteral("aName"));
    aName->setEditable(true);
    // Without this, Enter would add the typed text to the combo as a new entry; the entries are to
    // come from fillList alone.
    aName->setInsertPolicy(QComboBox::NoInsert);
    aName->setMinimumContentsLength(30);
    ListofItem = new QListWidget(Change);
    ListofItem->setObjectName(QStringLiteral("ListofItem"));
    ListofItem->hide();
    aOldCode = new QLineEdit(Change);
    aOldCode->setObjectName(QStringLiteral("aOldCode"));
    aNewCode = new QLineEdit(Change);
    aNewCode->setObjectName(QStringLiteral("aNewCode"));
    cmdChange = utilityButton(Change, "cmdChange", "Cha&nge");
    cmdCanel = utilityButton(Change, "cmdCanel", "&Cancel");
    PBar = new QProgressBar(Change);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setRange(0, 100);
    PBar->setValue(0);
    auto* ch = new QGridLayout(Change);
    ch->addWidget(new QLabel(QStringLiteral("Select"), Change), 0, 0);
    ch->addWidget(txtSelect, 0, 1);
    ch->addWidget(new QLabel(QStringLiteral("Name"), Change), 1, 0);
    ch->addWidget(aName, 1, 1, 1, 3);
    ch->addWidget(ListofItem, 2, 0, 1, 4);
    ch->addWidget(new QLabel(QStringLiteral("Old Code"), Change), 3, 0);
    ch->addWidget(aOldCode, 3, 1);
    ch->addWidget(new QLabel(QStringLiteral("New Code"), Change), 3, 2);
    ch->addWidget(aNewCode, 3, 3);
    ch->addWidget(cmdChange, 4, 1);
    ch->addWidget(cmdCanel, 4, 2);
    ch->addWidget(PBar, 5, 0, 1, 4);

    auto* main = new QVBoxLayout(this);
    main->addWidget(deleteFrame);
    main->addWidget(Change);
    resize(520, 320);
    SetFormStyle(this);

    // The box hands its keys to its line edit directly: both are watched.
    for (QWidget* w :
         std::initializer_list<QWidget*>{aName, aName->lineEdit(), ListofItem, aNewCode})
        w->installEventFilter(this);

    // The master's data goes with it: its inventory and accounts are ticked too.
    for (QCheckBox* master : {Item, Supplier, Customer})
        connect(master, &QCheckBox::toggled, this, [this](bool on) {
            // Works one way: unticking a master leaves Inventry and Account ticked, and both can
            // still be unticked by hand before Ok.
            if (!on) return;
            Inventry->setChecked(true);
            Account->setChecked(true);
        });
    connect(cmdok, &QPushButton::clicked, this, &frmDeleteUtility::cmdok_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdChange, &QPushButton::clicked, this, &frmDeleteUtility::cmdChange_Click);
    connect(cmdCanel, &QPushButton::clicked, this, &QWidget::close);
    // activated fires when the operator picks an entry, not when code sets the index.
    connect(txtSelect, &QComboBox::activated, this, [this] { LoadChangeList(); });
    // editTextChanged also fires when code sets the text. takeListEntry relies on that, while
    // fillList and resetChange block it.
    connect(aName, &QComboBox::editTextChanged, this, &frmDeleteUtility::nameTextChanged);
    connect(ListofItem, &QListWidget::itemDoubleClicked, this, [this] { takeListEntry(); });
    // Runs last, since it shows and hides the finished frames and may fill the name lists.
    applyMode();
}

// Reads gFormMode anew on each call, and resetChange calls it again after a change. Any mode but
// "Delete" means changing a code.
void frmDeleteUtility::applyMode() {
    setWindowTitle(QStringLiteral("Change Utility"));
    if (gFormMode == QLatin1String("Delete")) {
        setWindowTitle(QStringLiteral("Delete Records"));
        deleteFrame->show();
        Change->hide();
    } else {
        deleteFrame->hide();
        Change->show();
        LoadChangeList();
    }
}

// Puts the same names into the combo and into the list below it. If reading fails, both end up
// empty after the message.
void frmDeleteUtility::fillList(const QString& select) {
    QStringList names;
    try {
        names = ChangeNames(gCompanyConn, select);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    ListofItem->clear();
    ListofItem->addItems(names);
    // Clearing an editable combo also clears its text, so what the operator typed is kept and put
    // back at the end. The signals are blocked meanwhile, or each step would run nameTextChanged,
    // which opens the list and queries the old code.
    const QString typed = aName->currentText();
    const QSignalBlocker block(aName);
    aName->clear();
    aName->addItems(names);
    aName->setEditText(typed);
}

// These four load a fixed kind, whatever txtSelect shows.
void frmDeleteUtility::ITEM_NAME() { fillList(QStringLiteral("Product")); }
void frmDeleteUtility::Customer_NAME() { fillList(QStringLiteral("Customer")); }
void frmDeleteUtility::SUPP_NAME() { fillList(QStringLiteral("Supplier")); }
void frmDeleteUtility::CompanyList() { fillList(QStringLiteral("Company")); }

// A selection that is no known kind leaves the frames and the names as they are.
void frmDeleteUtility::LoadChangeList() {
    if (!ChangeKindOf(txtSelect->currentText())) return;
    deleteFrame->hide();
    Change->show();
    fillList(txtSelect->currentText());
}

// Looks the name up within the selected kind. An empty answer leaves aOldCode alone, so a code
// typed by hand is not wiped while the name matches nothing.
void frmDeleteUtility::lookUpOldCode() {
    try {
        const QString code =
            ChangeCodeOf(gCompanyConn, txtSelect->currentText(), aName->currentText());
        if (!code.isEmpty()) aOldCode->setText(code);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Runs on each change of the name, typed or set by code. With "Soap", "Soda" and "Sugar" in the
// list, "so" opens it and marks Soap, "sod" moves the mark to Soda, and "sx" marks nothing. "soda"
// is an exact name regardless of case, so the list is left as it is. An empty name changes
// nothing.
void frmDeleteUtility::nameTextChanged(const QString& text) {
    if (text.isEmpty()) return;
    bool exact = false;
    for (int i = 0; i < ListofItem->count(); ++i)
        if (ListofItem->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) exact = true;
    if (!exact) {
        ListofItem->show();
        ListofItem->clearSelection();
        // Drops the mark left by the previous text. If nothing matches now, no row is current and
        // takeListEntry keeps the typed name instead of replacing it with an old match.
        ListofItem->setCurrentRow(-1);
        for (int i = 0; i < ListofItem->count(); ++i) {
            if (ListofItem->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
                ListofItem->setCurrentRow(i);
                break;
            }
        }
    }
    lookUpOldCode();
}

// Setting a different text runs nameTextChanged, which sees an exact name and does not open the
// list again. The direct lookup at the end covers the cases without a signal: no current row, or a
// text that was already the same.
void frmDeleteUtility::takeListEntry() {
    if (QListWidgetItem* it = ListofItem->currentItem()) aName->setEditText(it->text());
    ListofItem->hide();
    lookUpOldCode();
}

bool frmDeleteUtility::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the name box looks the code up once more. The event is not swallowed and goes on to
    // the normal handling.
    if (watched == aName->lineEdit() && event->type() == QEvent::FocusOut) lookUpOldCode();
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == aName || watched == aName->lineEdit()) {
        if (enter) {
            // Enter on an empty name offers the whole list. Otherwise a visible list gives up its
            // marked row first, so the old code is looked up for the full name before the focus
            // moves to the new code.
            if (aName->currentText().isEmpty()) {
                ListofItem->show();
            } else {
                if (ListofItem->isVisible()) takeListEntry();
                aNewCode->setFocus();
            }
            return true;
        }
        if (key == Qt::Key_Escape) {
            ListofItem->hide();
            return true;
        }
        // Handled only while the list is visible; otherwise Down keeps its usual meaning in the
        // combo. If no row is marked, the first one is, so Enter has something to take.
        if (key == Qt::Key_Down && ListofItem->isVisible()) {
            ListofItem->setFocus();
            if (ListofItem->currentRow() < 0 && ListofItem->count() > 0)
                ListofItem->setCurrentRow(0);
            return true;
        }
    } else if (watched == ListofItem) {
        // Enter in the list goes back to the name box, not on to the new code. The list is hidden
        // by then, so a second Enter there moves on.
        if (enter) {
            takeListEntry();
            aName->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape) {
            ListofItem->hide();
            aName->setFocus();
            return true;
        }
    } else if (watched == aNewCode) {
        // Enter moves to the Change button without pressing it, so the change still needs a
        // deliberate second key.
        if (enter) {
            cmdChange->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cmdCanel->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Both questions must be answered Yes; anything else returns with nothing deleted and the ticks
// unchanged.
void frmDeleteUtility::cmdok_Click() {
    if (prompts().ask(kAppTitle, QStringLiteral("Are you Delete Records ?"), Icon::Critical) !=
        Answer::Yes)
        return;
    if (prompts().ask(kAppTitle, QStringLiteral("Are you sure ?"), Icon::Critical) != Answer::Yes)
        return;
    // The ticks are copied as they stand now. A master whose inventory or accounts were unticked
    // again by hand is passed on in just that combination.
    DeleteGroups g;
    g.item = Item->isChecked();
    g.company = Company->isChecked();
    g.group = Group->isChecked();
    g.inventory = Inventry->isChecked();
    g.account = Account->isChecked();
    g.heads = ChkAcHead->isChecked();
    g.supplier = Supplier->isChecked();
    g.customer = Customer->isChecked();
    try {
        RunDeleteUtility(gCompanyConn, g);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// A blank new code returns early and keeps the other fields for correction. Every other outcome,
// including a No or an error, goes on to resetChange and clears the fields.
void frmDeleteUtility::cmdChange_Click() {
    if (aNewCode->text().trimmed().isEmpty()) {
        prompts().tell(kAppTitle, kInvalidCode, Icon::Critical);
        aNewCode->setFocus();
        return;
    }
    const auto kind = ChangeKindOf(txtSelect->currentText());
    if (kind) {
        try {
            // Planned before anything is written, because the plan decides the question's wording.
            // The same plan is then handed to ChangeCode, so what the operator agreed to is what
            // is requested.
            const CodeChange plan =
                PlanCodeChange(gCompanyConn, *kind, aOldCode->text(), aNewCode->text());
            if (plan == CodeChange::Invalid) {
                prompts().tell(kAppTitle, kInvalidCode, Icon::Critical);
            } else if (prompts().ask(kAppTitle, ChangeQuestion(*kind, plan), Icon::Question) ==
                       Answer::Yes) {
                ChangeCode(gCompanyConn, *kind, aOldCode->text(), aNewCode->text(), plan);
                PBar->setValue(100);
            }
        } catch (const AppError& e) {
            // The invalid-code text can also arrive as an error from the calls above. It then gets
            // the same message as the checks here, and other errors go through TellError.
            if (e.text() == kInvalidCode)
                prompts().tell(kAppTitle, kInvalidCode, Icon::Critical);
            else
                TellError(e.text());
        }
    }
    resetChange();
}

// applyMode comes first: it may refill the names, and fillList puts the typed name back, so
// clearing the name earlier would be undone. The refill also lets the lists show the data as it is
// after the change.
void frmDeleteUtility::resetChange() {
    applyMode();
    {
        const QSignalBlocker block(aName);
        aName->setEditText(QString());
    }
    aOldCode->clear();
    aNewCode->clear();
    PBar->setValue(0);
    aName->setFocus();
}
