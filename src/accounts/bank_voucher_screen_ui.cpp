/*
 * Runs the withdrawal and deposit screens from one class, with the voucher kind deciding where
 * they differ. The boxes must be built before the keys are wired, and both before the screen is
 * opened and filled. Names and codes are kept in step: typing a name drops its code, and picking
 * or leaving the box looks it up again. A line goes from the boxes through entry() to the bank
 * voucher functions, and comes back through ReadLedTbl into the list. shown_ holds the rows
 * listed, and banks_ the bank names and codes in matching order.
 */
#include "accounts/bank_voucher_screen_ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include "ui/pick_list_ui.h"
#include "ui/tree_list_ui.h"

namespace {

// The place of "VNo" in kBankLineHeadings, counted from 0. ReadLedTbl puts the number there and
// selectedLine reads it back, so all three must move together.
constexpr int kBankLineVnoColumn = 5;
constexpr int kBankListWidth = 320;
constexpr int kBankListHeight = 160;

QString BankRowDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("  /  /    ");
}

}  // namespace

BankVoucherScreen::BankVoucherScreen(const char* name, const QString& label,
                                     const acc::VoucherKind& kind, QWidget* parent)
    : VoucherScreenFrame(name, QStringLiteral("Bank Deposit"), kind, parent) {
    build();
    Label10->setText(label);
    wireKeys();
    open();
}

// Which box is read-only, which one opens the bill frame and which takes the focus on editing all
// follow from this one choice.
NumberBox* BankVoucherScreen::amountBox() const {
    return acc::PartySide(kind_) == 'D' ? txtDrAmt : txtCrAmt;
}

void BankVoucherScreen::build() {
    auto* root = new QVBoxLayout(this);
    Label10 = NamedLabel(this, QString(), "Label10");
    root->addWidget(Label10);

    auto* head = new QGroupBox(this);
    head->setObjectName(QStringLiteral("Frame1"));
    auto* hg = new QGridLayout(head);
    numberBoxes(head, txtSRNo, txtVoucherNo, aVdate);
    txtBankName = NamedEdit(head, "txtBankName", this);
    txtBankCode = NamedCombo(head, "txtBankCode", true, this);
    txtAccountName = NamedEdit(head, "txtAccountName", this);
    txtAccountcode = NamedEdit(head, "txtAccountcode", this);
    txtBal = NamedLabel(head, QString(), "txtBal");
    txtDrAmt = new NumberBox(head, "txtDrAmt", NumberKind{true, false}, this);
    txtCrAmt = new NumberBox(head, "txtCrAmt", NumberKind{true, false}, this);
    // Only the kind's own amount box is typed into; the other shows a line opened.
    NumberBox* shownOnly = amountBox() == txtDrAmt ? txtCrAmt : txtDrAmt;
    // Together with the focus policy this keeps out both typing and tabbing, while setText still
    // works for editLine.
    shownOnly->setReadOnly(true);
    shownOnly->setFocusPolicy(Qt::NoFocus);

    // The caption takes one column and the box the next ones, span columns wide. The bank name
    // with a span of 3 fills columns 1 to 3, which leaves 4 and 5 for its code.
    const auto put = [&](int row, int col, const char* caption, QWidget* box, int span = 1) {
        hg->addWidget(new QLabel(QString::fromLatin1(caption), head), row, col);
        hg->addWidget(box, row, col + 1, 1, span);
    };
    put(0, 0, "Sr. No:", txtSRNo);
    put(0, 2, "Voucher No.", txtVoucherNo);
    put(0, 4, "Date", aVdate);
    put(1, 0, "Bank Name", txtBankName, 3);
    hg->addWidget(txtBankCode, 1, 4, 1, 2);
    put(2, 0, "Account", txtAccountName, 3);
    hg->addWidget(txtAccountcode, 2, 4, 1, 2);
    hg->addWidget(txtBal, 3, 1, 1, 3);
    put(4, 0, "Dr. Amount", txtDrAmt);
    put(4, 2, "Cr. Amount", txtCrAmt);
    hg->setColumnStretch(3, 1);
    root->addWidget(head);

    // The frame is given a call, not a copy, so it gets the line as it stands in the boxes
    // whenever it asks.
    F3 = new BillByBillFrame(this, kind_.billSide, [this] { return line(); });
    // Empty on withdrawals, "BANK-RECEIPT" on deposits.
    F3->bookName = acc::BankAllocationBook(kind_);
    if (kind_.billSide == acc::BillSide::Purchase)
        F3->LV2->headerItem()->setText(5, QStringLiteral("Party Billno"));
    auto* lineBoxes = new QWidget(F3);
    auto* lb = new QHBoxLayout(lineBoxes);
    lb->setContentsMargins(0, 0, 0, 0);
    txtNarr = NamedEdit(lineBoxes, "txtNarr", this);
    txtRefno = NamedEdit(lineBoxes, "txtRefno", this);
    txtRefDate = new DateBox(lineBoxes, "txtRefDate", QStringLiteral("Refno/Date"), false, this);
    lb->addWidget(txtNarr, 3);
    lb->addWidget(new QLabel(QStringLiteral("Refno/Date"), lineBoxes));
    lb->addWidget(txtRefno, 1);
    lb->addWidget(txtRefDate);
    CmdAdd = NamedButton(F3, QStringLiteral("&Add"), "CmdAdd");
    CmdAdd->installEventFilter(this);
    F3->addLineControls(new QLabel(QStringLiteral("Narration"), F3), lineBoxes, CmdAdd);
    root->addWidget(F3);

    LV1 = SortableList(this, "LV1", acc::kBankLineHeadings);
    root->addWidget(LV1, 1);

    cmdSave = NamedButton(this, QStringLiteral("&Save"), "cmdSave");
    cmdEdit = NamedButton(this, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    Command3 = NamedButton(this, QStringLiteral("&List of Voucher"), "Command3");
    cmdNo = NamedButton(this, QStringLiteral("E&xit"), "cmdNo");
    QHBoxLayout* buttons = buttonRow({cmdSave, cmdEdit, cmdDelete, cmdPrint, Command3, cmdNo});
    // The stretch at the front pushes the buttons to the right edge.
    buttons->insertStretch(0, 1);
    root->addLayout(buttons);
    StBar1 = hintBar();
    StBar1->setObjectName(QStringLiteral("StBar1"));
    root->addWidget(StBar1);

    // The look-ups float over the screen under their boxes.
    ListOfBank = new QListWidget(this);
    ListOfBank->setObjectName(QStringLiteral("ListOfBank"));
    ListOfBank->setAutoFillBackground(true);
    ListOfBank->hide();
    CloseWhenLeft(ListOfBank, txtBankName);
    LVHEAD = NamedList(this, "LVHEAD", acc::kAccountListHeadings);
    // As Parts lists them.
    parts_ = {
        txtSRNo, txtVoucherNo, aVdate, txtAccountName, txtAccountcode, txtBal, LVHEAD, amountBox(),
        F3,      CmdAdd,       LV1};
    // One figure for each of the eight headings in kBankLineHeadings, in the same order.
    setUpLines({1440, 5000, 1440, 1440, 3000, 1440, 800, 1440});
    // Its keys are the pick box's.
    setUpAccountList({1000, 5000, 2000, 5000, 1440}, false);

    // With the filter installed, the screen sees the events of these widgets before they do.
    // CmdAdd was given it where it was created.
    for (QWidget* w : std::initializer_list<QWidget*>{txtSRNo, txtVoucherNo, txtNarr, txtRefno,
                                                      txtRefDate, cmdEdit, cmdDelete, cmdNo})
        w->installEventFilter(this);

    // The hints are keyed by widget pointer, so each entry has to come after its widget has been
    // created.
    hints_[aVdate] = QStringLiteral("Voucher Date");
    hints_[txtBankName] =
        QStringLiteral("Select Bank Name ,Press F4 for Select Bank ,Press F10 For Add New Bank");
    hints_[txtAccountName] =
        QStringLiteral("Select Account ,Press F4 for Select Bank ,Press F10 For Add New Account");
    hints_[txtDrAmt] = QStringLiteral("Enter Dr Amount");
    hints_[txtCrAmt] = QStringLiteral("Enter Cr Amount");
    hints_[txtNarr] = QStringLiteral("Enter Narration Press F3 For Copy Last Narration");
    hints_[txtRefno] = QStringLiteral("Enter Ref No. Like Cheque No ");
    hints_[txtRefDate] = QStringLiteral("Enter Ref. Date Like Cheque Date");
    hints_[txtVoucherNo] = QStringLiteral("Voucher No");
    hints_[LV1] =
        QStringLiteral("Press Enter(or) DblClick for Edit ,Press Delete Key for Delete  Record  ");
    hints_[CmdAdd] = QStringLiteral("Press Enter For Add Record");
    hints_[cmdEdit] = QStringLiteral("Click for Edit ,(Selected Record ) ");
    hints_[cmdDelete] = QStringLiteral("Click for Delete ,(Selected Record ) ");
    hints_[cmdNo] = QStringLiteral("Exit From Bank Withdrawal");

    // The size is held in twips and turned into pixels here.
    resize(14900 / kTwipsPerPixel, 8000 / kTwipsPerPixel);
    SetFormStyle(this);
    Label10->setStyleSheet(FormFontRule(30));
    ReserveTextRoom(txtBal, QStringLiteral("99999999.99 Cr"));
    for (QTreeWidget* t : {LV1, LVHEAD, F3->LV2, F3->MSGrid1}) FitHeadings(t);

    // A line typed but not added is asked for before Exit drops it.
    typed_ =
        new EntryWatch(this, QStringLiteral("Do you want to Exit ? "), kAppTitle, Icon::Question);
    // The bank and cheque boxes are left out: finishLine keeps their text for the next line, so
    // text in them does not mean a line is waiting to be added.
    typed_->watch({txtAccountName, txtDrAmt, txtCrAmt, txtNarr});
}

void BankVoucherScreen::wireKeys() {
    // textEdited fires for typing but not for setText. That lets takeBankPick and editLine fill
    // name and code together without bankTyped clearing the code again; the account name box
    // relies on the same.
    connect(txtBankName, &QLineEdit::textEdited, this, &BankVoucherScreen::bankTyped);
    // activated fires only on a choice by the user, so filling the combo or resetting its index in
    // open() does not run this.
    connect(txtBankCode, &QComboBox::activated, this, [this] { bankCodeChosen(); });
    connect(txtAccountName, &QLineEdit::textEdited, this, &BankVoucherScreen::accountTyped);
    connect(CmdAdd, &QPushButton::clicked, this, &BankVoucherScreen::addOrUpdate);
    connect(cmdEdit, &QPushButton::clicked, this, &BankVoucherScreen::editLine);
    connect(cmdDelete, &QPushButton::clicked, this, &BankVoucherScreen::deleteLine);
    connect(cmdSave, &QPushButton::clicked, this, &BankVoucherScreen::startNextVoucher);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { printSlip(!shown_.rows.isEmpty()); });
    connect(Command3, &QPushButton::clicked, this, &BankVoucherScreen::listVouchers);
    connect(cmdNo, &QPushButton::clicked, this, &QWidget::close);
    // A sorted list keeps the chosen row in view.
    connect(LV1->header(), &QHeaderView::sectionClicked, this, [this] {
        if (QTreeWidgetItem* it = LV1->currentItem()) LV1->scrollToItem(it);
    });
    // The frame does not know the boxes of this screen, so it hands the focus back through these
    // two calls.
    F3->hidden = [this] { amountBox()->setFocus(); };
    F3->toNarration = [this] { txtNarr->setFocus(); };

    dateEnterGoesTo(txtBankName);
    onKey(aVdate, Qt::Key_Escape, [this] { cmdNo->setFocus(); });
    onLeave(aVdate, [this] { checkDate(); });
    // F10 adds no account from these boxes.
    for (QWidget* box : std::initializer_list<QWidget*>{txtBankName, txtAccountName})
        onKey(box, Qt::Key_F10, [] {});
    pickBox({txtBankName, ListOfBank, txtAccountName, nullptr, [this] { showBankList(); },
             [this] { takeBankPick(); }, QString()});
    onLeave(txtBankName, [this] { bankNameLeft(); });
    // Needed besides the activated signal, because a code typed into the combo and left is not
    // always a choice from its list.
    onLeave(txtBankCode, [this] { bankCodeChosen(); });
    // Escape never asks to leave these screens.
    accountBoxes([this] { accountNameLeft(); }, [] {});
    onLeave(txtAccountName, [this] { accountNameLeft(); });
    amountOpensFrame();
    // The amount may have changed, so the adjustments are loaded again on leaving the box.
    onLeave(amountBox(), [this] { F3->loadAdjustments(); });
    // This handler and the next two lead Enter from the narration through cheque number and date
    // to the Add button. Returning true marks the key as handled; other keys return false and stay
    // with the box.
    onKey(txtNarr, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        txtRefno->setFocus();
        return true;
    });
    onKey(txtRefno, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        txtRefDate->setFocus();
        return true;
    });
    onKey(txtRefDate, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        CmdAdd->setFocus();
        return true;
    });
    lineGrid(
        LV1, [this] { editLine(); }, [this] { deleteLine(); });
}

// With the whole amount selected, the first digit typed replaces the old figure.
void BankVoucherScreen::focusEntered(QObject* watched) {
    // Selected after the box's own focus handling, which may place the cursor.
    if (watched == amountBox())
        QMetaObject::invokeMethod(amountBox(), &QLineEdit::selectAll, Qt::QueuedConnection);
}

void BankVoucherScreen::open() {
    F3->onAccount();
    aVdate->setDate(Today());
    told([this] {
        AC_HEAD(QString());
        banks_ = acc::LoadBankBooks(gCompanyConn);
        ListOfBank->addItems(banks_.names);
        txtBankCode->addItems(banks_.codes);
        // Filling an empty combo selects its first entry. Without this the screen would open with
        // a bank code set beside an empty bank name.
        txtBankCode->setCurrentIndex(-1);
        proposeLineNumber();
        srno();
    });
    aVdate->setFocus();
}

// Also used after a line is added, changed or removed, so it replaces the rows, the total in the
// heading and the proposed line number in one go.
void BankVoucherScreen::ReadLedTbl() {
    shown_ = acc::LoadBankVoucher(gCompanyConn, kind_, txtSRNo->text().trimmed(), gComputerName);
    QStringList headings = acc::kBankLineHeadings;
    // A copy, since the third heading carries the total, such as "1500 Cr", in place of "Cr Amt".
    headings[2] = shown_.totalHeading;
    for (int col = 0; col < headings.size(); ++col) LV1->headerItem()->setText(col, headings[col]);
    QList<QStringList> rows;
    // The cells must follow the order of kBankLineHeadings.
    for (const acc::BankVoucherRow& r : shown_.rows)
        rows << QStringList{r.acno,      r.name, Money(r.crAmt),         Money(r.drAmt),
                            r.narration, r.vno,  QString::number(r.vid), BankRowDate(r.vdate)};
    FillTreeRows(LV1, rows);
    AlignLineAmounts(LV1);
    FitHeadings(LV1);
    // editLine puts the number of the opened line into this box; proposing again here keeps the
    // next new line from taking that number over.
    proposeLineNumber();
}

// The bank now in its box is left out of the list, because BankLineRefusal turns down a line whose
// party is its bank. The result depends on txtBankName, so the list has to be filled again when
// the bank changes.
void BankVoucherScreen::AC_HEAD(const QString& text) {
    QList<QStringList> rows;
    for (const acc::AccountItem& a : acc::SearchAccounts(
             gCompanyConn, text,
             {.withoutCashBooks = false, .byCode = true, .exceptName = txtBankName->text()}))
        rows << QStringList{a.acno, a.name, a.add1, a.add2, a.phone};
    FillTreeRows(LVHEAD, rows);
}

// --- Bank and account boxes -----------------------------------------------------------

void BankVoucherScreen::bankTyped(const QString& text) {
    // The code belongs to the name picked; a name typed anew has none yet.
    txtBankCode->setEditText(QString());
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    bool known = false;
    told([&] { known = acc::AccountNameExists(gCompanyConn, t); });
    // The text already names an account in full, so no list is offered.
    if (known) return;
    // The selection is cleared first, so that a text no bank starts with opens the list with
    // nothing selected. Otherwise the first match is selected: "ma" finds "Main Account", whatever
    // the case.
    ListOfBank->setCurrentRow(-1);
    for (int i = 0; i < ListOfBank->count(); ++i)
        if (ListOfBank->item(i)->text().startsWith(t, Qt::CaseInsensitive)) {
            ListOfBank->setCurrentRow(i);
            break;
        }
    ShowListUnder(ListOfBank, txtBankName, kBankListWidth, kBankListHeight);
}

void BankVoucherScreen::showBankList() {
    ShowListUnder(ListOfBank, txtBankName, kBankListWidth, kBankListHeight);
    // Keeps the row bankTyped has found and falls back to the first one, so there is a row to take
    // unless the list is empty.
    if (ListOfBank->currentRow() < 0 && ListOfBank->count() > 0) ListOfBank->setCurrentRow(0);
}

void BankVoucherScreen::takeBankPick() {
    const int row = ListOfBank->currentRow();
    ListOfBank->hide();
    txtBankName->setFocus();
    // No selection gives -1. The upper bound protects banks_, which is addressed by the row of the
    // list and therefore has to keep the order in which the list was filled.
    if (row < 0 || row >= banks_.names.size()) return;
    txtBankName->setText(banks_.names[row]);
    txtBankCode->setEditText(banks_.codes[row]);
    // The accounts are searched again because the bank just taken must now be missing from them.
    told([this] { AC_HEAD(txtAccountName->text()); });
}

void BankVoucherScreen::bankNameLeft() {
    // Any account of that exact name is taken as the bank.
    told([this] {
        // A name no account has leaves the code empty. Keeping the earlier code would let a line
        // be written to a bank other than the one shown.
        txtBankCode->setEditText(
            acc::AccountCodeOf(gCompanyConn, txtBankName->text()).value_or(QString()));
    });
}

void BankVoucherScreen::bankCodeChosen() {
    const QString code = txtBankCode->currentText().trimmed();
    // A blank code leaves the bank name alone, and so does a code that no account has.
    if (code.isEmpty()) return;
    told([&] {
        if (const auto name = acc::AccountNameOf(gCompanyConn, code)) txtBankName->setText(*name);
    });
}

void BankVoucherScreen::fillAccountList() { AC_HEAD(txtAccountName->text()); }

void BankVoucherScreen::accountTyped(const QString& text) {
    // The old code belonged to the earlier name. accountNameLeft sets a new one only when the name
    // is found, so without this an unknown name would keep the wrong code.
    txtAccountcode->clear();
    if (text.trimmed().isEmpty())
        told([&] { AC_HEAD(text); });
    else
        showAccountList();
}

void BankVoucherScreen::accountNameLeft() {
    // While the box is disabled its code and balance stay as they are.
    if (!txtAccountName->isEnabled()) return;
    told([this] {
        if (const auto code = acc::AccountCodeOf(gCompanyConn, txtAccountName->text())) {
            txtAccountcode->setText(*code);
            const auto balance = acc::AccountBalance(gCompanyConn, *code);
            // The balance is blanked when none can be given, so the figure of the account before
            // does not stay beside the new name.
            txtBal->setText(balance ? acc::BalanceText(*balance) : QString());
        }
    });
}

// --- Lines ------------------------------------------------------------------------------

acc::VoucherLineEntry BankVoucherScreen::entry() const {
    // The shared frame supplies the fields common to its vouchers; the bank, narration and cheque
    // are added here.
    acc::VoucherLineEntry e = lineEntry();
    e.bookCode = txtBankCode->currentText().trimmed();
    e.bookName = txtBankName->text().trimmed();
    e.narration = txtNarr->text();
    e.refNo = txtRefno->text().trimmed();
    // A box without a date gives an invalid date, which is no ground for refusal: the voucher date
    // is written instead.
    e.refDate = txtRefDate->date().value_or(QDate());
    return e;
}

// The entry is taken from the boxes before writeLine starts, so adding and updating work on the
// same values. Both functions must keep matching parameter lists, as writeLine takes either.
void BankVoucherScreen::addOrUpdate() { writeLine(entry(), acc::AddBankLine, acc::UpdateBankLine); }

void BankVoucherScreen::finishLine() {
    // The bank, the cheque and "Ref by." stay for the next line.
    clearLine({txtAccountcode, txtAccountName, txtDrAmt, txtCrAmt, txtNarr},
              {txtAccountcode, txtAccountName, txtBankCode, txtBankName});
    told([this] {
        ReadLedTbl();
        AC_HEAD(QString());
        F3->loadAdjustments();
    });
    // Comes after the boxes are cleared, so that the empty boxes are the state from which new
    // typing is noticed.
    typed_->reset();
    txtAccountName->setFocus();
}

// Gives the line number and not the row, so either of the two rows of a line leads to the same
// line. An empty string means there is nothing to act on.
QString BankVoucherScreen::selectedLine() const {
    const QTreeWidgetItem* it = LV1->currentItem();
    return it && !shown_.rows.isEmpty() ? it->text(kBankLineVnoColumn) : QString();
}

void BankVoucherScreen::editLine() {
    const QString vno = selectedLine();
    if (vno.isEmpty()) return;
    std::optional<acc::VoucherLineEntry> e;
    // A failed read or a line that is gone ends here, before any box has been changed.
    if (!told([&] {
            e = acc::LoadBankLine(gCompanyConn, kind_, txtSRNo->text(), vno, gComputerName);
        }) ||
        !e)
        return;
    txtVoucherNo->setText(e->vno);
    aVdate->setDate(e->vdate);
    txtAccountName->setText(e->partyName);
    txtAccountcode->setText(e->partyCode);
    // Both boxes get the same amount, since the line debits one account and credits the other with
    // it. Only the one given by amountBox() can then be changed.
    txtDrAmt->setText(PlainNumber(e->amount));
    txtCrAmt->setText(PlainNumber(e->amount));
    txtBankName->setText(e->bookName);
    txtBankCode->setEditText(e->bookCode);
    txtRefno->setText(e->refNo);
    txtRefDate->setDate(e->refDate);
    txtNarr->setText(e->narration);
    // Bank and account are held because an update rewrites neither the accounts nor the
    // allocations. finishLine passes the same four boxes to clearLine, so the two lists have to
    // stay alike.
    holdLine({txtAccountcode, txtAccountName, txtBankCode, txtBankName});
    // Loaded only once the boxes are filled, because the frame asks the screen for its current
    // line.
    told([this] { F3->loadAdjustments(); });
    amountBox()->setFocus();
}

void BankVoucherScreen::deleteLine() {
    const QString vno = selectedLine();
    if (vno.isEmpty()) return;
    if (lineDeleteConfirmed()) {
        const QString no = txtSRNo->text().trimmed();
        told([&] { acc::DeleteVoucherLine(gCompanyConn, kind_, no, vno, gComputerName); });
    }
    // Runs after a declined deletion as well, so the screen returns to a new line either way.
    backToNewLine();
}

void BankVoucherScreen::refreshLines() {
    ReadLedTbl();
    F3->loadAdjustments();
}

void BankVoucherScreen::proposeLineNumber() {
    txtVoucherNo->setText(acc::ProposedLineNumber(gCompanyConn));
}

// --- The two screens ------------------------------------------------------------------

frmBankPayment::frmBankPayment(QWidget* parent)
    : BankVoucherScreen("frmBankPayment", QStringLiteral("Withdrawal"), acc::kBankWithdrawal,
                        parent) {}

// Differs from the withdrawal screen only in object name, label and kind. The kind in turn sets
// the amount box, the side of the bills and the allocation book.
frmBankRecive::frmBankRecive(QWidget* parent)
    : BankVoucherScreen("frmBankRecive", QStringLiteral("Deposit"), acc::kBankDeposit, parent) {}
