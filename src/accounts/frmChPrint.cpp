/*
 * Keeps a register of cheques: it takes in new ones, lists the stored ones, and prints, deletes or
 * exports them. Adding collects the boxes into a ChequeEntry, passes it through ChequeRefusal()
 * and then AddCheque(), and afterwards reads the next serial and the list again. Printing and
 * deleting work on the row selected in LV1, known by the serial in its first column, and not on
 * the entry boxes. The payee box and ListofParty work as a pair through their key handlers, which
 * eventFilter() calls before the widgets see the key.
 */
#include "accounts/frmChPrint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/cheque_register.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_staging.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"

namespace {
// The order matters: a click on CHKRPT selects index 3, which is "Other", so a bank inserted
// before it would change what that click picks.
const QStringList kChequeBanks{QStringLiteral("Bank Of India"), QStringLiteral("Canara Bank"),
                               QStringLiteral("Axis Bank"), QStringLiteral("Other")};

// The refusal names the control to go to by its object name, so renaming a control breaks the jump
// but not the message. The control is enabled first because a disabled widget cannot take the
// focus.
void tellChequeRefusal(QWidget* form, const acc::VoucherRefusal& no) {
    prompts().tell(no.title, no.text, Icon::Critical);
    if (auto* w = form->findChild<QWidget*>(no.focus)) {
        w->setEnabled(true);
        w->setFocus(Qt::OtherFocusReason);
    }
}
}  // namespace

frmChPrint::frmChPrint(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmChPrint"));
    setWindowTitle(QStringLiteral("Cheque Print"));
    // The form deletes itself once a close is accepted, so a plain pointer to it must not be used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);

    // The names are read once, when the form opens, and are kept in partyNames_ for the comparison
    // in accountChanged(). If the read fails, the form still opens and a payee can be typed by
    // hand.
    try {
        for (const QVariantList& r :
             gCompanyConn.rows(QStringLiteral("SELECT AcName FROM Head ORDER BY AcName")))
            partyNames_ << r.value(0).toString();
    } catch (const AppError& e) {
        TellError(e.text());
    }
    ListofParty->addItems(partyNames_);
    txtVdate->setDate(Today());
    txtChdate->setDate(Today());
    txtBank->addItems(kChequeBanks);
    // Filling an empty combo box makes Qt select its first entry. Setting -1 undoes that, so no
    // bank is chosen until the user picks one.
    txtBank->setCurrentIndex(-1);
    List1->addItems(
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    List1->setCurrentIndex(0);
    Billno();
    ListCheques();

    connect(cmdPrint, &QPushButton::clicked, this, &frmChPrint::cmdPrint_Click);
    connect(cmdPrint1, &QPushButton::clicked, this, &frmChPrint::cmdPrint1_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmChPrint::cmdDelete_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmChPrint::cmdExport_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(CHKRPT, &QCheckBox::clicked, this, [this] { txtBank->setCurrentIndex(3); });
    connect(txtAccount, &QLineEdit::textEdited, this, &frmChPrint::accountChanged);
    connect(ListofParty, &QListWidget::itemDoubleClicked, this, [this] { takeParty(); });
    connect(LV1->header(), &QHeaderView::sectionClicked, this, &frmChPrint::LV1_ColumnClick);
    CloseWhenLeft(ListofParty, txtAccount);

    // What Add empties is what would be lost; dates, bank and format stay.
    watch_ = new EntryWatch(this);
    watch_->watch({txtAccount, txtChNo, txtAmount});
    // The focus is set when the event loop runs next, after the constructor has returned and the
    // caller has had the chance to show the window.
    QTimer::singleShot(0, txtVdate, [this] { txtVdate->setFocus(); });
}

void frmChPrint::layoutControls() {
    txtSRNo = ShownOnlyBox(this, "txtSRNo");
    txtVdate = new DateBox(this, "txtVdate", QStringLiteral("Date"), false, this);
    txtAccount = NamedEdit(this, "txtAccount", this);
    ChkParty = NamedCheck(this, QStringLiteral("Select Party"), "ChkParty");
    ListofParty = new QListWidget(this);
    ListofParty->setObjectName(QStringLiteral("ListofParty"));
    ListofParty->installEventFilter(this);
    ListofParty->hide();
    txtChNo = NamedEdit(this, "txtChNo", this);
    txtChdate = new DateBox(this, "txtChdate", QStringLiteral("Cheque Date"), false, this);
    txtAmount = new NumberBox(this, "txtAmount", NumberKind(), this);
    ChkAccountpaye = NamedCheck(this, QStringLiteral("A/c payee"), "ChkAccountpaye");
    txtBank = NamedCombo(this, "txtBank", true);
    CHKRPT = NamedCheck(this, QStringLiteral("RPT FORMAT"), "CHKRPT");
    List1 = NamedCombo(this, "List1", true);
    cmdPrint = NamedButton(this, QStringLiteral("&Add"), "cmdPrint");
    cmdPrint1 = NamedButton(this, QStringLiteral("Print"), "cmdPrint1");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");
    cmdExit = NamedButton(this, QStringLiteral("E&xit"), "cmdExit");
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setUniformRowHeights(true);
    LV1->setAllColumnsShowFocus(true);
    LV1->setHeaderLabels(acc::kChequeListHeadings);
    // A header sends sectionClicked only when its sections are clickable. The tree's own sorting
    // is not switched on; LV1_ColumnClick() sorts when asked.
    LV1->header()->setSectionsClickable(true);
    LV1->header()->setSortIndicatorShown(false);

    auto* boxes = new QGridLayout;
    int row = 0;
    // Puts a caption in the given column and its box in the next, so column 2 uses 2 and 3. The
    // row is captured by reference, which is why each ++row below moves the calls that follow it.
    auto labelled = [&](const char* caption, QWidget* box, int column) {
        boxes->addWidget(new QLabel(QString::fromLatin1(caption), this), row, column);
        boxes->addWidget(box, row, column + 1);
    };
    labelled("SrNo", txtSRNo, 0);
    labelled("Date", txtVdate, 2);
    ++row;
    labelled("Party", txtAccount, 0);
    boxes->addWidget(ChkParty, row, 2, 1, 2);
    ++row;
    // The list has a row of its own under the payee box, across columns 1 to 3. While it is hidden
    // the layout gives it no room, so the boxes below move down when it opens and back up when it
    // closes.
    boxes->addWidget(ListofParty, row++, 1, 1, 3);
    labelled("Cheque No", txtChNo, 0);
    labelled("Cheque Date", txtChdate, 2);
    ++row;
    labelled("Amount", txtAmount, 0);
    boxes->addWidget(ChkAccountpaye, row, 2, 1, 2);
    ++row;
    labelled("Bank", txtBank, 0);
    boxes->addWidget(CHKRPT, row, 2);
    boxes->addWidget(List1, row, 3);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdPrint, cmdPrint1, cmdDelete, cmdExport, cmdExit})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(boxes);
    v->addLayout(buttons);
    v->addWidget(LV1, 1);
    ListofParty->setMaximumHeight(120);

    QWidget* order[] = {txtVdate,       txtAccount, ChkParty, txtChNo, txtChdate, txtAmount,
                        ChkAccountpaye, txtBank,    CHKRPT,   List1,   cmdPrint,  cmdPrint1,
                        cmdDelete,      cmdExport,  cmdExit,  LV1};
    // ListofParty is left out of this chain; the user gets into it with Down from the payee box or
    // with the mouse.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    resize(760, 560);
}

// The number shown is only a proposal. AddCheque() may save under another one, so the box is
// filled again after each cheque added. If the read fails, the box keeps its old text.
void frmChPrint::Billno() {
    try {
        txtSRNo->setText(acc::NextChequeSerial(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmChPrint::ListCheques() {
    LV1->clear();
    QList<acc::ChequeRow> rows;
    try {
        rows = acc::ListCheques(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    QList<QTreeWidgetItem*> items;
    for (const acc::ChequeRow& r : rows) items << new QTreeWidgetItem(r.cells());
    LV1->addTopLevelItems(items);
    // Fresh rows stand in the order they were read, so no column counts as sorted. As -1 matches
    // no column, the next header click starts ascending, even on the column that was sorted
    // before.
    sortColumn_ = -1;
    LV1->header()->setSortIndicatorShown(false);
}

void frmChPrint::LV1_ColumnClick(int column) {
    // The sorted column again reverses; another column starts ascending.
    if (column == sortColumn_)
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        sortOrder_ = Qt::AscendingOrder;
    sortColumn_ = column;
    LV1->sortItems(column, sortOrder_);
    LV1->header()->setSortIndicatorShown(true);
    LV1->header()->setSortIndicator(column, sortOrder_);
    // Sorting can carry the current row out of sight, so the view follows it.
    if (QTreeWidgetItem* cur = LV1->currentItem()) LV1->scrollToItem(cur);
}

// Column 0 of the list holds the serial. An empty result means that nothing is selected, and the
// callers stop on it.
QString frmChPrint::selectedSerial() const {
    const QList<QTreeWidgetItem*> picked = LV1->selectedItems();
    return picked.isEmpty() ? QString() : picked.first()->text(0);
}

// This is the slot of the "&Add" button: it stores the cheque and prints nothing. Printing is done
// by cmdPrint1_Click().
void frmChPrint::cmdPrint_Click() {
    acc::ChequeEntry e;
    e.serial = txtSRNo->text();
    e.bank = txtBank->currentText();
    e.payee = txtAccount->text();
    e.entryDate = txtVdate->date();
    e.chequeDate = txtChdate->date();
    e.amount = txtAmount->value();
    e.chequeNo = txtChNo->text();
    e.accountPayee = ChkAccountpaye->isChecked();
    // The entry is judged as a whole before anything is written. A refusal leaves the boxes as
    // typed and moves the focus to the one it names.
    if (const auto no = acc::ChequeRefusal(e)) {
        tellChequeRefusal(this, *no);
        return;
    }
    acc::AddedCheque added;
    try {
        added = acc::AddCheque(gCompanyConn, e);
    } catch (const AppError& err) {
        TellError(err.text());
        // Leaving here keeps the boxes filled, so the same cheque can be tried again after a
        // failed save.
        return;
    }
    if (added.renumbered)
        prompts().tell(kAppTitle,
                       QStringLiteral("SrNo %1 was taken on another workstation. This cheque is "
                                      "saved as %2.")
                           .arg(e.serial.trimmed(), added.serial),
                       Icon::Information);
    // From here on the cheque is stored. The next serial and the list are read again before the
    // payee, amount and cheque number are emptied for the next entry.
    Billno();
    ListCheques();
    txtAccount->clear();
    txtAmount->clear();
    txtChNo->clear();
    // Comes after the boxes are emptied, so that the watch starts again from the empty state and
    // not from the cheque just saved.
    watch_->reset();
    txtAccount->setFocus();
}

// Prints the stored cheque selected in the list. From the boxes above it takes only the bank, for
// the check, and the layout number in List1; what is typed as payee or amount plays no part.
void frmChPrint::cmdPrint1_Click() {
    const QString serial = selectedSerial();
    if (serial.isEmpty()) return;
    if (const auto no = acc::ChequeBankRefusal(txtBank->currentText())) {
        tellChequeRefusal(this, *no);
        return;
    }
    const std::optional<QString> file = acc::ChequeTemplate(List1->currentText());
    if (!file) {
        // A format the list does not offer names no layout.
        tellChequeRefusal(
            this, {QStringLiteral("Invalid Format !!"), kAppTitle, QStringLiteral("List1")});
        return;
    }
    // The data for this serial is prepared before the report is set up. On an error the method
    // ends here, so no preview opens.
    try {
        ChequePrintData(serial);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Starting from a new ReportRunner drops whatever an earlier print had set. It is a member and
    // not a local, so it still exists after this method returns.
    print_ = ReportRunner();
    print_.reportFile = *file;
    print_.query = QStringLiteral("Select * from LocalSale Order by PageNo");
    print_.windowTitle = QStringLiteral("Sale Invoice");
    print_.destination = ReportDestination::Preview;
    print_.run();
}

void frmChPrint::cmdDelete_Click() {
    const QString serial = selectedSerial();
    // Without a selected row there is nothing to delete, and the user is not asked.
    if (LV1->topLevelItemCount() == 0 || serial.isEmpty()) return;
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to Delete ?"), Icon::Critical) ==
        Answer::Yes) {
        try {
            acc::DeleteCheque(gCompanyConn, serial);
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    // Runs after a No and after a failed delete as well, so the list again matches the database.
    // It also ends any column sorting and clears the selection.
    ListCheques();
}

// Takes the rows from the list on the screen and does not read the database, so the sheet has the
// order of the last column sort.
void frmChPrint::cmdExport_Click() {
    QList<QStringList> rows;
    for (int i = 0; i < LV1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = LV1->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < acc::kChequeListHeadings.size(); ++c) cells << it->text(c);
        rows << cells;
    }
    try {
        SheetToExcel(this, objectName(), HeadedRows(acc::kChequeListHeadings, rows));
    } catch (const AppError& e) {
        prompts().tell(QString(), QStringLiteral("error :") + e.text());
    }
}

// --- the payee box and its list ----------------------------------------------

void frmChPrint::accountChanged(const QString& text) {
    // Typing searches the list only while ChkParty is ticked; without it any payee can be written
    // freely. A text that equals a party name, ignoring case, is complete and does not open the
    // list.
    if (!ChkParty->isChecked() || text.isEmpty()) return;
    for (const QString& n : partyNames_)
        if (n.compare(text, Qt::CaseInsensitive) == 0) return;
    showPartyList();
    for (int i = 0; i < ListofParty->count(); ++i)
        if (ListofParty->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            ListofParty->setCurrentRow(i);
            break;
        }
}

// Makes the first name current when there is none, so that Enter has a row to take at once.
void frmChPrint::showPartyList() {
    ListofParty->show();
    if (ListofParty->currentRow() < 0 && ListofParty->count() > 0) ListofParty->setCurrentRow(0);
}

void frmChPrint::takeParty() {
    if (QListWidgetItem* it = ListofParty->currentItem()) txtAccount->setText(it->text());
    ListofParty->hide();
    txtAccount->setFocus();
}

// Returns true when the key is used up. Enter on an empty box opens the list. On a filled one it
// takes the highlighted name only if ChkParty is ticked and the list is open, so a typed "Ca"
// becomes the full name; in both filled cases it then moves to the cheque number. Escape is used
// up even when the list is closed, so it does not travel on to the form.
bool frmChPrint::accountKey(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (txtAccount->text().trimmed().isEmpty()) {
                showPartyList();
                return true;
            }
            if (ChkParty->isChecked() && ListofParty->isVisible() && ListofParty->currentItem())
                txtAccount->setText(ListofParty->currentItem()->text());
            ListofParty->hide();
            txtChNo->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_F4:
            showPartyList();
            return true;
        case Qt::Key_Escape:
            ListofParty->hide();
            return true;
        case Qt::Key_Down:
            // With the list closed, Down is left to the box and its usual handling.
            if (!ListofParty->isVisible()) return false;
            ListofParty->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_F3:
            FormManager::instance().open(QStringLiteral("frmAccount"));
            return true;
        default:
            return false;
    }
}

// Enter takes the current name. Escape hides the list and returns to the payee box with its text
// unchanged. Other keys return false, so the list can still be walked with the arrows.
bool frmChPrint::partyListKey(const QKeyEvent* key) {
    if (IsEnterKey(key)) {
        takeParty();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        ListofParty->hide();
        txtAccount->setFocus();
        return true;
    }
    return false;
}

bool frmChPrint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The base class is asked only when accountKey() has not used the key, because || stops at
        // the first true.
        if (watched == txtAccount) return accountKey(key) || QWidget::eventFilter(watched, event);
        if (watched == ListofParty)
            return partyListKey(key) || QWidget::eventFilter(watched, event);
        // Enter jumps as the entry runs: cheque no to its date, either date
        // to the amount, the amount to Add.
        if (IsEnterKey(key)) {
            // Stays null for a widget without a jump of its own. Enter then falls through to the
            // base class, and if the widget does not use it, keyPressEvent() gets to see it.
            QWidget* next = nullptr;
            if (watched == txtChNo)
                next = txtChdate;
            else if (watched == txtChdate || watched == txtVdate)
                next = txtAmount;
            else if (watched == txtAmount)
                next = cmdPrint;
            if (next) {
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Dates and the amount are typed over whole.
        if (auto* box = qobject_cast<QLineEdit*>(watched);
            box && (watched == txtVdate || watched == txtChdate || watched == txtAmount))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

void frmChPrint::keyPressEvent(QKeyEvent* event) {
    // Enter used as Tab is tried first; a key it does not handle gets the normal treatment of a
    // widget.
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmChPrint::closeEvent(QCloseEvent* event) {
    // A refused close must not go on to the base class. An accepted one deletes the form, and a
    // cheque typed but not yet added goes with it.
    if (!watch_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}
