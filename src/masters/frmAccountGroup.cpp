/*
 * Runs the window in which ledger groups are listed, typed, changed, deleted and reset.
 * Construction builds the widgets, connects them, puts the entry boxes under an EntryWatch and
 * then loads the lists. Edit copies the current list row into the boxes and keeps its id in
 * editing_, Save packs boxes and id into one GroupEntry, and clearEntry sets the id back to 0 for
 * a new group. The watch decides whether New, Escape or closing may drop typed text. Database
 * errors arrive as AppError and are shown, while the form stays open.
 */
#include "masters/frmAccountGroup.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "ui/tree_list_ui.h"
#include "masters/ledger_groups.h"
#include "masters/master_entry_ui.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"

frmAccountGroup::frmAccountGroup(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAccountGroup"));
    setWindowTitle(QStringLiteral("Ledger Group Master"));
    // Qt deletes the window once a close is accepted, so it must live on the heap and no pointer
    // to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Must come first: the connections and the watch below use widget pointers that are null until
    // this call sets them.
    layoutControls();
    SetFormStyle(this);
    connect(Command1, &QPushButton::clicked, this, &frmAccountGroup::Command1_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAccountGroup::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmAccountGroup::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAccountGroup::cmdDelete_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmAccountGroup::cmdExport_Click);
    // Goes through close(), so the button meets the same closeEvent check as the window frame and
    // Escape.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(Command2, &QPushButton::clicked, this, &frmAccountGroup::Command2_Click);
    connect(Image8, &QToolButton::clicked, this, &frmAccountGroup::RefreshGroupList);
    entry_ = new EntryWatch(this);
    entry_->watch({agname, txtType, txtMain, txtIndex, OpTrading, OpPL, OpBalanceSheet, OpDr, OpCr});
    ShowCharacters(agname, kNameBoxChars);
    LimitToColumn(agname, {{"Grp", "GName"}, {"Grp", "GCode"}, {"Head", "GName"}});
    LimitToColumn(txtType->lineEdit(), {{"Grp", "Gtype"}});
    LimitToColumn(txtMain->lineEdit(), {{"Grp", "MainGroup"}});
    Form_Load();
    FitHeadings(LV1);
}

void frmAccountGroup::layoutControls() {
    // Returns a plain QWidget pointer, which is why the callers cast the result back to the type
    // they have just created.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto* entry = new QGroupBox(this);
    agname = NamedEdit(entry, "agname");
    txtType = NamedCombo(entry, "txtType", true);
    txtMain = NamedCombo(entry, "txtMain", true);
    txtMain->addItems({QStringLiteral("Assets"), QStringLiteral("Expenses"),
                       QStringLiteral("Income"), QStringLiteral("Liabilities")});
    // Adding items to an empty combo box makes the first one current; -1 undoes that, so a new
    // form does not start out with Assets chosen.
    txtMain->setCurrentIndex(-1);
    txtIndex = new NumberBox(entry, "txtIndex", NumberKind{false, true});

    // Radio buttons exclude each other within one parent. Statement and side therefore have a box
    // each; under a common parent, choosing Debit would uncheck Balance Sheet.
    auto* statement = new QGroupBox(entry);
    OpTrading = static_cast<QRadioButton*>(
        named(new QRadioButton(QStringLiteral("Trading Account"), statement), "OpTrading"));
    // In a Qt caption a single ampersand marks a shortcut and a doubled one shows as one, so this
    // reads "P&L Account", the text cmdEdit_Click compares with.
    OpPL = static_cast<QRadioButton*>(
        named(new QRadioButton(QStringLiteral("P&&L Account"), statement), "OpPL"));
    OpBalanceSheet = static_cast<QRadioButton*>(
        named(new QRadioButton(QStringLiteral("Balance Sheet"), statement), "OpBalanceSheet"));
    auto* sl = new QHBoxLayout(statement);
    sl->addWidget(OpTrading);
    sl->addWidget(OpPL);
    sl->addWidget(OpBalanceSheet);
    auto* side = new QGroupBox(entry);
    OpDr =
        static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("Debit"), side), "OpDr"));
    OpCr =
        static_cast<QRadioButton*>(named(new QRadioButton(QStringLiteral("Credit"), side), "OpCr"));
    auto* dl = new QHBoxLayout(side);
    dl->addWidget(OpDr);
    dl->addWidget(OpCr);

    auto* form = new QFormLayout(entry);
    form->addRow(QStringLiteral("Group Name"), agname);
    form->addRow(QStringLiteral("Under Group"), txtType);
    form->addRow(QStringLiteral("Type"), txtMain);
    form->addRow(QStringLiteral("Index"), txtIndex);
    form->addRow(statement);
    form->addRow(side);

    Command1 = NamedButton(this, "&New", "Command1");
    cmdEdit = NamedButton(this, "&Edit", "cmdEdit");
    cmdSave = NamedButton(this, "Save", "cmdSave");
    cmdDelete = NamedButton(this, "&Delete", "cmdDelete");
    cmdExport = NamedButton(this, "E&xport", "cmdExport");
    cmdExit = NamedButton(this, "&Close", "cmdExit");
    Command2 = NamedButton(this, "Reset Group for Tally", "Command2");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, cmdEdit, cmdSave, cmdDelete, cmdExport, cmdExit, Command2})
        buttons->addWidget(b);

    txtFilter = static_cast<QLineEdit*>(named(new QLineEdit(kGroupFilterHint, this), "txtFilter"));
    // Lets eventFilter see the focus reach this box, where the hint text has to go.
    txtFilter->installEventFilter(this);
    Image8 = static_cast<QToolButton*>(named(new QToolButton(this), "Image8"));
    Image8->setText(QStringLiteral("Search"));
    lblRecord = static_cast<QLabel*>(
        named(new QLabel(QStringLiteral("Total Records :"), this), "lblRecord"));
    lblCounts = static_cast<QLabel*>(named(new QLabel(QStringLiteral("0000"), this), "lblCounts"));
    auto* search = new QHBoxLayout;
    search->addWidget(txtFilter, 1);
    search->addWidget(Image8);
    search->addStretch(1);
    search->addWidget(lblRecord);
    search->addWidget(lblCounts);

    LV1 = static_cast<QTreeWidget*>(named(new QTreeWidget(this), "LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setHeaderLabels({QStringLiteral("Group Name"), QStringLiteral("Under Group"),
                          QStringLiteral("Type"), QStringLiteral("A/CType"),
                          QStringLiteral("A/C Side")});
    LV1->setSortingEnabled(true);
    // Column -1 means no sort column: rows stay in the order GroupList gives until the user clicks
    // a heading.
    LV1->sortByColumn(-1, Qt::AscendingOrder);
    // Sorting can move the current row out of view, so the list follows it.
    connect(LV1->header(), &QHeaderView::sortIndicatorChanged, this,
            [this] { LV1->scrollToItem(LV1->currentItem()); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(entry);
    v->addLayout(buttons);
    v->addLayout(search);
    v->addWidget(LV1, 1);
}

// Runs at construction and again after the reset in Command2_Click, so whatever is put here must
// stand being repeated.
void frmAccountGroup::Form_Load() {
    move(1, 1);
    for (QLabel* l : {lblCounts, lblRecord}) {
        QFont f = l->font();
        f.setPointSize(7);
        l->setFont(f);
    }
    // Has its own try so that a failed insert is told and the lists are still filled. It comes
    // before them because they should already show the groups it adds.
    try {
        InsertMissingStandardGroups(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    FillUnderGroupList();
    RefreshGroupList();
    ShowGroupCount();
}

void frmAccountGroup::FillUnderGroupList() {
    // Clearing an editable combo box also empties its edit line. The text is kept here and put
    // back at the end, even when the query fails or the list does not hold it.
    const QString typed = txtType->currentText();
    txtType->clear();
    try {
        txtType->addItems(UnderGroupList(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    txtType->setEditText(typed);
}

// The list is emptied before the query, so after a failure it stays empty instead of showing old
// rows. Each row carries its database id, which Edit and Delete read back through CurrentRowId.
// During construction the filter box still holds its hint, and GroupList receives that text as it
// stands.
void frmAccountGroup::RefreshGroupList() {
    LV1->clear();
    try {
        QList<ListRow> rows;
        for (const GroupListRow& r : GroupList(gCompanyConn, txtFilter->text()))
            rows.push_back({r.id, {r.name, r.parent, r.mainGroup, r.statement, r.side}});
        FillListRows(LV1, rows);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    ShowGroupCount();
}

// Counts without the filter, so the figure can be higher than the number of rows listed.
void frmAccountGroup::ShowGroupCount() {
    try {
        lblCounts->setText(QString::number(GroupCount(gCompanyConn)));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Empties the entry boxes for the next group and refreshes the lists.
void frmAccountGroup::clearEntry() {
    agname->clear();
    txtType->setEditText(QString());
    acType_.clear();
    acSide_.clear();
    txtIndex->clear();
    // Without this the next Save would still carry the id of the row edited before. The type box
    // and the radio buttons are not emptied here, so their last choices stay for the next group.
    editing_ = 0;
    entry_->reset();
    agname->setFocus();
    FillUnderGroupList();
    RefreshGroupList();
}

void frmAccountGroup::Command1_Click() {
    // What was typed is not dropped unasked.
    if (!entry_->mayDiscard()) {
        agname->setFocus();
        return;
    }
    clearEntry();
    ShowGroupCount();
}

// Loads from the texts of the list, not from the database. Columns 0 to 4 must keep the order in
// which RefreshGroupList fills them.
void frmAccountGroup::cmdEdit_Click() {
    QTreeWidgetItem* item = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !item) return;
    agname->setText(item->text(0));
    txtType->setEditText(item->text(1));
    txtMain->setEditText(item->text(2));
    const QString statement = item->text(3);
    if (statement == QLatin1String("P&L Account"))
        OpPL->setChecked(true);
    else if (statement == QLatin1String("Trading Account"))
        OpTrading->setChecked(true);
    else if (statement == QLatin1String("Balance Sheet"))
        OpBalanceSheet->setChecked(true);
    const QString side = item->text(4);
    if (side == QLatin1String("Debit"))
        OpDr->setChecked(true);
    else if (side == QLatin1String("Credit"))
        OpCr->setChecked(true);
    editing_ = CurrentRowId(LV1);
    // Comes after the boxes are filled, so that the loaded values do not count as typed changes.
    entry_->reset();
    agname->setFocus();
}

void frmAccountGroup::cmdSave_Click() {
    if (!CheckEntryBoxes(this)) return;
    // Turns the choices into the stored codes: P&L Account with Debit gives "PL" and "DR". With no
    // button checked the codes are still empty, as clearEntry or construction left them.
    if (OpTrading->isChecked())
        acType_ = QStringLiteral("TR");
    else if (OpPL->isChecked())
        acType_ = QStringLiteral("PL");
    else if (OpBalanceSheet->isChecked())
        acType_ = QStringLiteral("BL");
    if (OpDr->isChecked())
        acSide_ = QStringLiteral("DR");
    else if (OpCr->isChecked())
        acSide_ = QStringLiteral("CR");
    GroupEntry entry;
    entry.name = agname->text();
    entry.parent = txtType->currentText();
    entry.mainGroup = txtMain->currentText();
    entry.acType = acType_;
    entry.acSide = acSide_;
    // The cast cuts off any fraction.
    entry.index = int(txtIndex->number());
    entry.editing = editing_;
    try {
        // A refusal is an answer, not an exception: it brings a message and the field at fault,
        // which decides where the cursor goes. After a refusal or an error the boxes and editing_
        // stay as they are, so the user can correct the entry and save the same row again.
        if (const auto refusal = SaveGroup(gCompanyConn, entry)) {
            prompts().tell(kAppTitle, refusal->message, Icon::Critical);
            if (refusal->field == int(GroupField::Name))
                agname->setFocus();
            else
                txtType->setFocus();
            return;
        }
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    clearEntry();
}

// Takes the id from the current list row, not from editing_, so the group deleted need not be the
// one in the boxes. The list is read again even when the answer was No.
void frmAccountGroup::cmdDelete_Click() {
    QTreeWidgetItem* item = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !item) return;
    if (prompts().ask(kAppTitle, QStringLiteral("Are you sure to delete this Group ")) ==
        Answer::Yes) {
        try {
            if (const auto refusal = DeleteGroup(gCompanyConn, CurrentRowId(LV1)))
                prompts().tell(kAppTitle, *refusal);
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    RefreshGroupList();
}

void frmAccountGroup::cmdExport_Click() {
    try {
        ExportListViewToExcel(LV1);
    } catch (const AppError&) {
        // The export is a convenience; a failure leaves the form as it was.
    }
}

void frmAccountGroup::Command2_Click() {
    const QString title = CompanyTitle();
    if (prompts().ask(
            title, QStringLiteral(
                       "Do you want to  reset your  group for tally, this Option delete  your all "
                       "existing  groups and  create  new  group as per  Tally Group Heads ?")) !=
        Answer::Yes)
        return;
    try {
        ResetGroupsToStandard(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Runs after a failed reset too, so the lists show what the database really holds.
    Form_Load();
}

// Agreeing to drop the entry empties the boxes but leaves the window open; it closes from here
// when nothing was typed.
void frmAccountGroup::cancelOrClose() {
    if (!entry_->dirty()) {
        close();
        return;
    }
    if (!entry_->mayDiscard()) return;
    clearEntry();
}

void frmAccountGroup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelOrClose();
        return;
    }
    // Enter moves on like Tab where the helper takes the key; keys it does not take go to the base
    // class.
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmAccountGroup::closeEvent(QCloseEvent* event) {
    // A false result ends the handler before the base class sees the event. The window is deleted
    // on close, so this is the last chance to keep what was typed.
    if (!entry_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}

// Clears the box just when it holds the hint itself, so a filter the user typed survives the focus
// coming back. The event is passed on, since the box still has to take the focus. Clearing does
// not search; the list waits for the Search button.
bool frmAccountGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtFilter && event->type() == QEvent::FocusIn &&
        txtFilter->text() == kGroupFilterHint)
        txtFilter->clear();
    return QWidget::eventFilter(watched, event);
}
