/*
 * Asks for a period and an account name and opens that account's ledger in frmLedSchreen. Typing
 * in aAcName opens ListofCustomer at the first name that begins with the text; Enter or a double
 * click takes the selected name into the box. eventFilter passes keys to nameBoxKey or listKey and
 * hides the list when focus leaves the pair. cmdOk_Click checks the dates, looks up the code for
 * the name in the box, fills the ledger screen's labels and then calls Party_ledger.
 */
#include "accounts/frmLedger1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/account_balance.h"
#include "accounts/frmLedSchreen.h"
#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"

namespace {

// Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
bool ledgerPickEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

void tellLedgerPickRefusal(const QString& text) { prompts().tell(kAppTitle, text, Icon::None); }

}  // namespace

frmLedger1::frmLedger1(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmLedger1"));
    setWindowTitle(QStringLiteral("Ledger"));
    // Closing destroys the form, so a pointer to it must not be used after Cancel or close().
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    // Without a valid year start both boxes begin at today, which gives a period of one day.
    aFrom->setDate(gFinYearFrom.isValid() ? gFinYearFrom : Today());
    aUpto->setDate(Today());
    // A failed read is told but does not stop the form from opening. The list is then empty, and a
    // name can still be typed, as cmdOk_Click looks up the box's text and not the list.
    try {
        ListofCustomer->addItems(acc::AccountNamesInOrder(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Accounts made meanwhile in another form come into the list.
    RefreshListsOnReturn(this, [this] {
        try {
            RefillRows(ListofCustomer, acc::AccountNamesInOrder(gCompanyConn));
        } catch (const AppError&) {
            // The next return tries again; a refresh tells nothing.
        }
    });
    // textEdited fires for the user's typing and not for setText, so taking a name from the list
    // does not open the list again.
    connect(aAcName, &QLineEdit::textEdited, this, &frmLedger1::nameEdited);
    connect(ListofCustomer, &QListWidget::itemDoubleClicked, this, [this] { takeListName(); });
    connect(cmdOk, &QPushButton::clicked, this, &frmLedger1::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    aAcName->setFocus();
}

void frmLedger1::layoutControls() {
    lblFrom = NamedLabel(this, QStringLiteral("From"), "lblFrom");
    aFrom = new DateBox(this, "aFrom", QStringLiteral("From"), false, this);
    lblUpto = NamedLabel(this, QStringLiteral("Upto"), "lblUpto");
    aUpto = new DateBox(this, "aUpto", QStringLiteral("Upto"), false, this);
    lblCustomer = NamedLabel(this, QStringLiteral("Customer"), "lblCustomer");
    aAcName = NamedEdit(this, "aAcName", this);
    ListofCustomer = new QListWidget(this);
    ListofCustomer->setObjectName(QStringLiteral("ListofCustomer"));
    // Keeps the list out of the Tab order; from the keyboard it is entered with Down in the name
    // box.
    ListofCustomer->setFocusPolicy(Qt::ClickFocus);
    ListofCustomer->installEventFilter(this);
    ListofCustomer->hide();
    cmdOk = NamedButton(this, QStringLiteral("&Ok"), "cmdOk");
    cmdCancel = NamedButton(this, QStringLiteral("&Cancel"), "cmdCancel");
    lblFrom->setBuddy(aFrom);
    lblUpto->setBuddy(aUpto);
    lblCustomer->setBuddy(aAcName);

    auto* boxes = new QGridLayout;
    boxes->addWidget(lblFrom, 0, 0);
    boxes->addWidget(aFrom, 0, 1);
    boxes->addWidget(lblUpto, 0, 2);
    boxes->addWidget(aUpto, 0, 3);
    boxes->addWidget(lblCustomer, 1, 0);
    boxes->addWidget(aAcName, 1, 1, 1, 3);
    boxes->addWidget(ListofCustomer, 2, 1, 1, 3);
    boxes->setRowStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(boxes, 1);
    v->addLayout(buttons);

    QWidget* order[] = {aFrom, aUpto, aAcName, cmdOk, cmdCancel};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    resize(420, 330);
}

void frmLedger1::nameEdited(const QString& text) {
    // An emptied box leaves the list as it is; Enter on the empty box then shows it in nameBoxKey.
    if (text.isEmpty()) return;
    ListofCustomer->show();
    // Drops the match of the text before. If "RA" found a name and "RAX" finds none, no row stays
    // selected, and takeListName leaves the typed text alone.
    ListofCustomer->setCurrentRow(-1);
    ListofCustomer->clearSelection();
    for (int i = 0; i < ListofCustomer->count(); ++i)
        if (ListofCustomer->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            ListofCustomer->setCurrentRow(i);
            ListofCustomer->scrollToItem(ListofCustomer->item(i));
            return;
        }
}

void frmLedger1::takeListName() {
    QListWidgetItem* item = ListofCustomer->currentItem();
    // Must be tested before the hide below. A row counts only if it is selected in an open list,
    // so a leftover row in a hidden list cannot replace what was typed.
    if (ListofCustomer->isVisible() && item && item->isSelected()) aAcName->setText(item->text());
    ListofCustomer->hide();
}

bool frmLedger1::nameBoxKey(QKeyEvent* e) {
    // Enter with a name takes the match and moves to cmdOk without pressing it, so a second Enter
    // is needed to open the ledger. Returning true keeps the key from the form's own Enter
    // handling.
    if (ledgerPickEnter(e->key())) {
        if (aAcName->text().isEmpty()) {
            ListofCustomer->show();
        } else {
            takeListName();
            cmdOk->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    // With the list already hidden, Escape is not used up here and goes on to the box and the
    // form.
    if (e->key() == Qt::Key_Escape && ListofCustomer->isVisible()) {
        ListofCustomer->hide();
        return true;
    }
    if (e->key() == Qt::Key_Down && ListofCustomer->isVisible()) {
        // Starts at the first row when nothing matched; otherwise the cursor enters the list at
        // the match.
        if (ListofCustomer->currentRow() < 0 && ListofCustomer->count() > 0)
            ListofCustomer->setCurrentRow(0);
        ListofCustomer->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

bool frmLedger1::listKey(QKeyEvent* e) {
    if (ledgerPickEnter(e->key())) {
        // Hiding the list takes the focus from it, so the name box is given the focus explicitly
        // afterwards.
        takeListName();
        aAcName->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        ListofCustomer->hide();
        aAcName->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

// Returning true stops a key that nameBoxKey or listKey has used; the focus branches just react
// and let the event go on. When focus passes between the name box and the list, the list stays
// open, as otherwise it would vanish as soon as it was entered.
bool frmLedger1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == aAcName && nameBoxKey(key)) return true;
        if (watched == ListofCustomer && listKey(key)) return true;
    } else if (event->type() == QEvent::FocusIn && (watched == aFrom || watched == aUpto)) {
        // The box is also the timer's context object, so the call is dropped if the form is
        // deleted before the event loop gets to it.
        auto* box = static_cast<DateBox*>(watched);
        // After the click that brought the cursor has placed it.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (event->type() == QEvent::FocusOut && MovesOnInside(event)) {
        // A list left open would cover the buttons.
        if ((watched == aAcName && !ListofCustomer->hasFocus()) ||
            (watched == ListofCustomer && !aAcName->hasFocus()))
            ListofCustomer->hide();
    }
    return QWidget::eventFilter(watched, event);
}

void frmLedger1::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmLedger1::cmdOk_Click() {
    const std::optional<QDate> from = aFrom->date(), upto = aUpto->date();
    // From is put right first when both dates are bad; the cursor goes to aUpto when that one
    // alone is bad.
    if (!from || !upto) {
        tellLedgerPickRefusal(QStringLiteral("INVALID DATE !!"));
        (from ? aUpto : aFrom)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The code is looked up for the name shown now, never kept from an
    // earlier choice: no ledger runs under another account's name.
    std::optional<QString> acno;
    // Two failures are kept apart: an AppError shows its own text, while an empty result means
    // that no code was found for the name.
    try {
        acno = acc::AccountCodeOf(gCompanyConn, aAcName->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!acno) {
        tellLedgerPickRefusal(QStringLiteral("Invalid Account !!"));
        aAcName->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto* screen = qobject_cast<frmLedSchreen*>(FormManager::instance().open(QStringLiteral("frmLedSchreen")));
    // A ledger still being drawn there is left to finish (or be cancelled).
    if (!screen || screen->running()) return;
    // The period goes over twice: as text for the labels, and as dates for the read in
    // Party_ledger. Nothing here closes this form, so another account can be picked afterwards.
    screen->txtAccount->setText(aAcName->text());
    screen->aFrom->setText(from->toString(QStringLiteral("dd-MM-yyyy")));
    screen->aUpto->setText(upto->toString(QStringLiteral("dd-MM-yyyy")));
    screen->Party_ledger(*from, *upto, *acno);
}
