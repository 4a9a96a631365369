/*
 * Runs the entry screen shared by cash payments and cash receipts, with the VoucherKind given to
 * the constructor deciding which side the amounts and bills fall on. The boxes are gathered by
 * entry(), tested against the cash book's balance and handed to the add or update action. The
 * lines come back through ReadLedTbl into shown_ and LV1, and editing, deleting and printing work
 * from shown_, so list and member must stay in step. The line number box ties a line to its bill
 * allocations, so it has to be set before the bill frame reloads them.
 */
#include "accounts/cash_voucher_screen_ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/account_balance.h"
#include "accounts/voucher_work.h"
#include "common/clock.h"
#include "common/numbering.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"

namespace {

// ReadLedTbl fills its cells in this order and treats columns 2 and 3 as the two amount columns,
// so moving a heading means changing the cells and indexes there too.
const QStringList kCashLineHeadings{QStringLiteral("Code"),      QStringLiteral("Account Name"),
                                    QStringLiteral("Dr Amt"),    QStringLiteral("Cr Amt"),
                                    QStringLiteral("Narration"), QStringLiteral("VNo"),
                                    QStringLiteral("VID"),       QStringLiteral("Date")};

}  // namespace

// The order matters: build makes the controls that the other steps use, and wireKeys connects the
// two book boxes before open fills them, so they already follow each other.
CashVoucherScreen::CashVoucherScreen(const char* name, const QString& caption, const QString& label,
                                     const acc::VoucherKind& kind, QWidget* parent)
    : VoucherScreenFrame(name, caption, kind, parent) {
    build();
    Label10->setText(label);
    wireKeys();
    open();
}

void CashVoucherScreen::build() {
    auto* root = new QVBoxLayout(this);

    Label9 = NamedLabel(this, QStringLiteral("Cash"), "Label9");
    Label10 = NamedLabel(this, QString(), "Label10");
    auto* title = new QHBoxLayout;
    title->addWidget(Label9);
    title->addWidget(Label10);
    title->addStretch(1);
    root->addLayout(title);

    auto* head = new QGroupBox(this);
    head->setObjectName(QStringLiteral("Frame1"));
    auto* hg = new QGridLayout(head);
    numberBoxes(head, txtSRNo, txtVoucherNo, aVdate);
    txtBookCode = NamedCombo(head, "txtBookCode", false, this);
    txtBookName = NamedCombo(head, "txtBookName", false, this);
    txtCashBal = ShownOnlyBox(head, "txtCashBal");
    txtCashBal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* cashBalCaption = NamedLabel(head, QStringLiteral("Cash Balance"), "lblCashBal");
    // Each caption and box take two grid columns, captions on even ones and boxes on odd ones. In
    // both rows the second box thus lands in column 3 (Voucher No, then Cash Book), the column
    // given the stretch below.
    int c = 0;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Sr. No:", txtSRNo}, {"Voucher No", txtVoucherNo}, {"Date", aVdate}}) {
        hg->addWidget(new QLabel(QString::fromLatin1(caption), head), 0, c++);
        hg->addWidget(box, 0, c++);
    }
    c = 0;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Code", txtBookCode}, {"Cash Book", txtBookName}}) {
        hg->addWidget(new QLabel(QString::fromLatin1(caption), head), 1, c++);
        hg->addWidget(box, 1, c++);
    }
    hg->addWidget(cashBalCaption, 1, c++);
    hg->addWidget(txtCashBal, 1, c++);
    hg->setColumnStretch(3, 1);
    root->addWidget(head);

    auto* account = new QHBoxLayout;
    txtAccountCode = NamedEdit(this, "txtAccountCode", this);
    txtAccountName = NamedEdit(this, "txtAccountName", this);
    txtBal = NamedLabel(this, QString(), "txtBal");
    txtAmount = new NumberBox(this, "txtAmount", NumberKind{true, false}, this);
    account->addWidget(new QLabel(QStringLiteral("Account"), this));
    account->addWidget(txtAccountCode, 1);
    account->addWidget(txtAccountName, 4);
    account->addWidget(txtBal, 2);
    account->addWidget(new QLabel(QStringLiteral("Amount"), this));
    account->addWidget(txtAmount, 2);
    root->addLayout(account);

    // The frame gets a function rather than a copy of the line, so it sees the boxes as they stand
    // whenever it asks.
    F3 = new BillByBillFrame(this, kind_.billSide, [this] { return line(); });
    // Narration and Add are children of F3, so hiding the frame hides them as well.
    txtNarr = NamedEdit(F3, "txtNarr", this);
    cmdAdd = NamedButton(F3, QStringLiteral("&Add"), "cmdAdd");
    // Add is not among the boxes given the event filter in the loop further down, so it gets it
    // here.
    cmdAdd->installEventFilter(this);
    F3->addLineControls(new QLabel(QStringLiteral("Narration"), F3), txtNarr, cmdAdd);
    root->addWidget(F3);

    LV1 = NamedList(this, "LV1", kCashLineHeadings);
    root->addWidget(LV1, 1);

    cmdSave = NamedButton(this, QStringLiteral("&Save"), "cmdSave");
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdEdit = NamedButton(this, QStringLiteral("&Edit"), "cmdEdit");
    cmdExit = NamedButton(this, QStringLiteral("E&xit"), "cmdExit");
    Command3 = NamedButton(this, QStringLiteral("&List of Voucher"), "Command3");
    QHBoxLayout* buttons = buttonRow({cmdSave, cmdPrint, cmdDelete, cmdEdit, Command3, cmdExit});
    buttons->insertStretch(0, 1);
    root->addLayout(buttons);
    StBar1 = hintBar();
    StBar1->setObjectName(QStringLiteral("StBar1"));
    root->addWidget(StBar1);

    // The account look-up floats over the screen under the account box.
    LVHEAD = NamedList(this, "LVHEAD", acc::kAccountListHeadings);
    // As Parts lists them.
    parts_ = {
        txtSRNo, txtVoucherNo, aVdate, txtAccountName, txtAccountCode, txtBal, LVHEAD, txtAmount,
        F3,      cmdAdd,       LV1};
    // One width for each of the eight line headings, in their order; a new column needs an entry
    // in both lists.
    setUpLines({1440, 3500, 1440, 1440, 5000, 1440, 1440, 1440});
    setUpAccountList({}, true);

    for (QWidget* w :
         std::initializer_list<QWidget*>{txtSRNo, txtVoucherNo, aVdate, txtBookCode, txtBookName,
                                         txtAccountCode, txtAccountName, txtAmount, txtNarr})
        w->installEventFilter(this);

    hints_[txtAccountName] =
        QStringLiteral("Select Account ,Press F4 for Select Bank ,Press F10 For Add New Account");
    hints_[txtAmount] = QStringLiteral("Enter Amount");
    hints_[txtNarr] = QStringLiteral("Enter Narration");
    hints_[cmdEdit] = QStringLiteral("Press Enter for Edit");
    hints_[cmdDelete] = QStringLiteral("Press Enter for Delete");
    hints_[LV1] = QStringLiteral(
        "Select Records, Press Enter Key OR DblClick for Edit, Press Del Key For Delete ");

    // The size is written in twips and divided down to pixels.
    resize(14900 / kTwipsPerPixel, 8000 / kTwipsPerPixel);
    SetFormStyle(this);
    Label9->setStyleSheet(FormFontRule(30));
    Label10->setStyleSheet(FormFontRule(30));
    txtCashBal->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    cashBalCaption->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    // Keeps room for a balance of eight digits before the point together with its Dr or Cr.
    ReserveTextRoom(txtCashBal, QStringLiteral(" 99999999.99 Dr"));
    for (QTreeWidget* t : {LV1, LVHEAD, F3->LV2, F3->MSGrid1}) FitHeadings(t);

    // A line typed but not added is asked for before Exit drops it.
    typed_ =
        new EntryWatch(this, QStringLiteral("Do you want to Exit ? "), kAppTitle, Icon::Question);
    // The account code, line number and date are not watched. finishLine resets the watch after it
    // has emptied these three boxes.
    typed_->watch({txtAccountName, txtAmount, txtNarr});
}

// Ties the controls to their actions and sets where Enter, Escape and leaving a box lead. It must
// run once only, since a second run would connect each button twice.
void CashVoucherScreen::wireKeys() {
    // The two book boxes hold the same books in the same order.
    connect(txtBookCode, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The two boxes set each other without looping, because setting an index already current
        // raises no signal. Picking row 2 here moves the name box to 2, whose signal sets this box
        // to 2 again, and it ends there.
        txtBookName->setCurrentIndex(i);
        told([this] { showBookBalance(); });
    });
    connect(txtBookName, &QComboBox::currentIndexChanged, this,
            [this](int i) { txtBookCode->setCurrentIndex(i); });
    // textEdited fires only for the user's typing, not for setText. With textChanged, editLine's
    // filling of the name would clear the code it had just set and open the account list.
    connect(txtAccountName, &QLineEdit::textEdited, this, &CashVoucherScreen::accountTyped);
    connect(cmdAdd, &QPushButton::clicked, this, &CashVoucherScreen::addOrUpdate);
    connect(cmdEdit, &QPushButton::clicked, this, &CashVoucherScreen::editLine);
    connect(cmdDelete, &QPushButton::clicked, this, &CashVoucherScreen::deleteLine);
    connect(cmdSave, &QPushButton::clicked, this, &CashVoucherScreen::startNextVoucher);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { printSlip(!shown_.items.isEmpty()); });
    connect(Command3, &QPushButton::clicked, this, &CashVoucherScreen::listVouchers);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    F3->hidden = [this] { txtAmount->setFocus(); };
    F3->toNarration = [this] { txtNarr->setFocus(); };

    // Enter moves on to the account name, passing over the code box; other keys return false, as
    // not handled here.
    onKey(txtBookName, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        txtAccountName->setFocus();
        return true;
    });
    dateEnterGoesTo(txtAccountName);
    onLeave(aVdate, [this] { checkDate(); });
    // Escape in the look-up asks to leave, as in the boxes.
    onKey(LVHEAD, Qt::Key_Escape, [this] { askExit(); });
    accountBoxes([this] { accountByName(); }, [this] { askExit(); });
    // When the focus has gone into the look-up list the user is still choosing, so nothing is
    // resolved yet. Otherwise a name typed without picking gets its code here, while a code
    // already present is kept. The balance comes last, as the payment screen finds it by that
    // code.
    onLeave(txtAccountName, [this] {
        if (LVHEAD->hasFocus()) return;
        if (txtAccountCode->text().trimmed().isEmpty()) told([this] { accountByName(); });
        showPartyBalance();
    });
    amountOpensFrame();
    onLeave(txtAmount, [this] { F3->loadAdjustments(); });
    // Escape closes the frame and steps back to the amount, leaving the narration text in its box.
    onKey(txtNarr, [this](QKeyEvent* k) {
        if (IsEnterKey(k)) {
            cmdAdd->setFocus();
        } else if (k->key() == Qt::Key_Escape) {
            F3->hide();
            txtAmount->setFocus();
        } else {
            return false;
        }
        return true;
    });
    lineGrid(
        LV1, [this] { editLine(); }, [this] { deleteLine(); });
}

// The cast requires each box tested here to be a QLineEdit; a combo box added to the condition
// would make it invalid. The queued call belongs to the box, so Qt drops it if the box is
// destroyed first.
void CashVoucherScreen::focusEntered(QObject* watched) {
    // Selected after the box's own focus handling, which may place the cursor.
    if (watched == aVdate || watched == txtAmount)
        QMetaObject::invokeMethod(static_cast<QLineEdit*>(watched), &QLineEdit::selectAll,
                                  Qt::QueuedConnection);
    if (watched == txtAccountCode) showBookBalance();
}

// EnsureCashBook runs before the books are loaded, so that a cash account just made can be in the
// lists when showBook looks for CASH. The focus is set outside told, so the cursor goes to the
// date even when loading failed.
void CashVoucherScreen::open() {
    F3->onAccount();
    aVdate->setDate(Today());
    told([this] {
        acc::EnsureCashBook(gCompanyConn);
        AC_HEAD(QString());
        const acc::CashBooks books = acc::LoadCashBooks(gCompanyConn);
        txtBookCode->addItems(books.codes);
        txtBookName->addItems(books.names);
        proposeLineNumber();
        srno();
        showBook(QStringLiteral("CASH"));
    });
    aVdate->setFocus();
}

// Reloads the voucher's lines for this workstation and redraws LV1 from them. It also puts a new
// number in the line number box, so calling it while a line is being edited would lose that line's
// number.
void CashVoucherScreen::ReadLedTbl() {
    shown_ = acc::LoadVoucherLines(gCompanyConn, kind_, txtSRNo->text().trimmed(), gComputerName);
    QStringList headings = kCashLineHeadings;
    headings[shown_.totalColumn] = shown_.totalHeading;
    for (int col = 0; col < headings.size(); ++col) LV1->headerItem()->setText(col, headings[col]);
    // Amounts go into whichever of columns 2 and 3 is not the total column. With totalColumn 3,
    // column 3 takes the total heading and shows "0" on each line, while the amounts stand under
    // "Dr Amt" in column 2.
    const int partyColumn = shown_.totalColumn == 3 ? 2 : 3;
    QList<QStringList> rows;
    for (const acc::VoucherLineItem& it : shown_.items) {
        QStringList cells{it.acno,
                          it.name,
                          QString(),
                          QString(),
                          it.narration,
                          it.vno,
                          QString::number(it.vid),
                          it.vdate.isValid() ? it.vdate.toString(QStringLiteral("dd/MM/yyyy"))
                                             : QStringLiteral("  /  /    ")};
        cells[partyColumn] = Money(it.amount);
        cells[shown_.totalColumn] = QStringLiteral("0");
        rows << cells;
    }
    FillTreeRows(LV1, rows);
    AlignLineAmounts(LV1);
    FitHeadings(LV1);
    // An empty voucher has no book of its own, so the book the user chose stays selected.
    if (!shown_.items.isEmpty()) showBook(shown_.bookCode);
    proposeLineNumber();
}

// Refills the account look-up with the accounts found for the text; open passes an empty one to
// fill it at the start.
void CashVoucherScreen::AC_HEAD(const QString& text) {
    QList<QStringList> rows;
    for (const acc::AccountItem& a : acc::SearchVoucherAccounts(gCompanyConn, text))
        rows << QStringList{a.acno, a.name, a.add1, a.add2, a.phone};
    FillTreeRows(LVHEAD, rows);
}

// --- Boxes --------------------------------------------------------------------------

void CashVoucherScreen::fillAccountList() { AC_HEAD(txtAccountName->text()); }

void CashVoucherScreen::accountTyped(const QString&) {
    // The code belongs to the name picked; a name typed anew has none yet.
    txtAccountCode->clear();
    showAccountList();
}

// A name that is not found leaves the code box as it was. After typing that is empty, so with CASH
// as the book, adding the line is refused because no account has that code.
void CashVoucherScreen::accountByName() {
    const QString name = txtAccountName->text().trimmed();
    if (name.isEmpty()) return;
    if (const auto code = acc::AccountCodeOf(gCompanyConn, name)) txtAccountCode->setText(*code);
}

// MatchFixedString ignores case, so "cash" finds "CASH". A code not in the list gives -1, which
// leaves both boxes with no book selected.
void CashVoucherScreen::showBook(const QString& code) {
    const int i = txtBookCode->findText(code.trimmed(), Qt::MatchFixedString);
    txtBookCode->setCurrentIndex(i);
    txtBookName->setCurrentIndex(i);
    // Needed although the index signal also shows the balance: when the book is already selected
    // no signal comes, and the old figure would stay after a line was written.
    showBookBalance();
}

// Without a balance the box is emptied, so the previous book's figure does not remain.
void CashVoucherScreen::showBookBalance() {
    const auto balance = acc::AccountBalance(gCompanyConn, txtBookCode->currentText());
    txtCashBal->setText(balance ? acc::BalanceText(*balance) : QString());
}

void CashVoucherScreen::showPartyBalance() {
    // The receipt screen finds the account by its name, the payment by its code.
    const auto balance =
        kind_.billSide == acc::BillSide::Sale
            ? acc::AccountBalanceByName(gCompanyConn, txtAccountName->text().trimmed())
            : acc::AccountBalance(gCompanyConn, txtAccountCode->text().trimmed());
    txtBal->setText(balance ? acc::BalanceText(*balance) : QString());
}

// --- Lines --------------------------------------------------------------------------

acc::VoucherLineEntry CashVoucherScreen::entry() const {
    // lineEntry supplies the rest of the line; the book and narration are added here. The texts go
    // in untrimmed.
    acc::VoucherLineEntry e = lineEntry();
    e.bookCode = txtBookCode->currentText();
    e.bookName = txtBookName->currentText();
    e.narration = txtNarr->text();
    return e;
}

// The entry is read once, so the balance question and the write concern the same values. An
// invalid amount brings no question here, since CashBelowZeroAfter returns nothing for it; the add
// and update actions refuse it themselves.
void CashVoucherScreen::addOrUpdate() {
    const acc::VoucherLineEntry e = entry();
    // The books show no cash a shop does not have: a line that would leave
    // the cash book below zero is written only when the user says so.
    std::optional<double> after;
    // If the balance could not be read, the line is not written and the boxes keep their contents.
    if (!told([&] {
            after = acc::CashBelowZeroAfter(gCompanyConn, kind_, e, updating(), gComputerName);
        }))
        return;
    // Only Yes goes on. Any other answer writes nothing and returns to the amount with the line
    // still in the boxes.
    if (after && prompts().ask(kAppTitle, acc::CashBelowZeroQuestion(e.bookName, *after),
                               Icon::Warning) != Answer::Yes) {
        txtAmount->setFocus();
        return;
    }
    writeLine(e, acc::AddVoucherLine, acc::UpdateVoucherLine);
}

// Readies the screen for the next line. The second list is the same pair that editLine passes to
// holdLine, so the two should be changed together. The watch is reset after the boxes are emptied,
// so that the clearing does not count as typing.
void CashVoucherScreen::finishLine() {
    clearLine({txtAccountCode, txtAccountName, txtAmount, txtNarr},
              {txtAccountCode, txtAccountName});
    F3->onAccount();
    told([this] { refreshLines(); });
    typed_->reset();
    txtAccountName->setFocus();
}

// The lines are read before the allocations because ReadLedTbl changes the line number. The other
// way round, the frame would show the bills set against the previous number.
void CashVoucherScreen::refreshLines() {
    showBookBalance();
    ReadLedTbl();
    F3->loadAdjustments();
}

// Puts the stored line back into the boxes, its own number included. The number must be in place
// before loadAdjustments, or the frame would show the allocations of the number proposed for a new
// line. Rows of LV1 and items of shown_ share one index, and a negative row means there is nothing
// to edit.
void CashVoucherScreen::editLine() {
    const int row = currentRow(LV1, shown_.items.size());
    if (row < 0) return;
    const acc::VoucherLineItem& it = shown_.items[row];
    txtAccountCode->setText(it.acno);
    txtAccountName->setText(it.name);
    txtAmount->setText(PlainNumber(it.amount));
    txtNarr->setText(it.narration);
    txtVoucherNo->setText(it.vno);
    aVdate->setDate(it.vdate);
    holdLine({txtAccountCode, txtAccountName});
    told([this] { F3->loadAdjustments(); });
    txtAmount->setFocus();
}

void CashVoucherScreen::deleteLine() {
    const int row = currentRow(LV1, shown_.items.size());
    if (row < 0) return;
    // Copied before the question is asked, so the line to delete is fixed whatever happens to
    // shown_ afterwards.
    const QString vno = shown_.items[row].vno;
    if (lineDeleteConfirmed()) {
        const QString no = txtSRNo->text().trimmed();
        told([&] { acc::DeleteVoucherLine(gCompanyConn, kind_, no, vno, gComputerName); });
    }
    // Runs after a refusal as well as after a deletion, so a line being edited is given up either
    // way.
    backToNewLine();
}

// The number is only a proposal and reserves nothing: WriteVoucherLine tests it again and takes
// another if a working line of this voucher already has it.
void CashVoucherScreen::proposeLineNumber() {
    txtVoucherNo->setText(acc::ProposedLineNumber(gCompanyConn));
}

// --- The two screens ----------------------------------------------------------------

frmCashPayment::frmCashPayment(QWidget* parent)
    : CashVoucherScreen("frmCashPayment", QStringLiteral("Cash Payment"), QStringLiteral("Payment"),
                        acc::kCashPayment, parent) {}

// Differs from the payment screen only in its names, label and kind. The kind also decides whether
// the party's balance is looked up by name or by code.
frmCashReceived::frmCashReceived(QWidget* parent)
    : CashVoucherScreen("frmCashReceived", QStringLiteral("Cash Received"),
                        QStringLiteral("Received"), acc::kCashReceipt, parent) {}
