#include "accounts/cash_voucher_screen_ui.h"

#include <QCloseEvent>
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
#include "common/clock.h"
#include "common/form_opening.h"
#include "common/numbering.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_stream.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "ui/tree_list_ui.h"

namespace {

const QString kCashAddCaption = QStringLiteral("&Add");
const QString kCashUpdateCaption = QStringLiteral("&Update");
const QStringList kCashLineHeadings{QStringLiteral("Code"),      QStringLiteral("Account Name"),
                                    QStringLiteral("Dr Amt"),    QStringLiteral("Cr Amt"),
                                    QStringLiteral("Narration"), QStringLiteral("VNo"),
                                    QStringLiteral("VID"),       QStringLiteral("Date")};
constexpr int kCashAccountListWidth = 620;
constexpr int kCashAccountListHeight = 220;

}  // namespace

CashVoucherScreen::CashVoucherScreen(const char* name, const QString& caption, const QString& label,
                                     const acc::VoucherKind& kind, QWidget* parent)
    : DocumentFrame(name, caption, parent), kind_(kind) {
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
    txtSRNo = ShownOnlyBox(head, "txtSRNo");
    txtVoucherNo = ShownOnlyBox(head, "txtVoucherNo");
    aVdate = new DateBox(head, "aVdate", QStringLiteral("Date"), false, this);
    txtBookCode = NamedCombo(head, "txtBookCode", false, this);
    txtBookName = NamedCombo(head, "txtBookName", false, this);
    txtCashBal = ShownOnlyBox(head, "txtCashBal");
    txtCashBal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* cashBalCaption = NamedLabel(head, QStringLiteral("Cash Balance"), "lblCashBal");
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

    F3 = new BillByBillFrame(this, kind_.billSide, [this] { return line(); });
    txtNarr = NamedEdit(F3, "txtNarr", this);
    cmdAdd = NamedButton(F3, kCashAddCaption, "cmdAdd");
    cmdAdd->installEventFilter(this);
    F3->addLineControls(new QLabel(QStringLiteral("Narration"), F3), txtNarr, cmdAdd);
    root->addWidget(F3);

    LV1 = NamedList(this, "LV1", kCashLineHeadings);
    const int widths[] = {1440, 3500, 1440, 1440, 5000, 1440, 1440, 1440};
    for (int col = 0; col < 8; ++col) LV1->setColumnWidth(col, widths[col] / kTwipsPerPixel);
    for (int col : {2, 3})
        LV1->headerItem()->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    LV1->installEventFilter(this);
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
    LVHEAD->setAutoFillBackground(true);
    LVHEAD->installEventFilter(this);
    LVHEAD->hide();
    CloseWhenLeft(LVHEAD, txtAccountName);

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

    resize(14900 / kTwipsPerPixel, 8000 / kTwipsPerPixel);
    SetFormStyle(this);
    Label9->setStyleSheet(QStringLiteral("font-family: Impact; font-size: 30pt;"));
    Label10->setStyleSheet(QStringLiteral("font-family: Impact; font-size: 30pt;"));
    txtCashBal->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    cashBalCaption->setStyleSheet(QStringLiteral("font-size: 16pt;"));
    ReserveTextRoom(txtCashBal, QStringLiteral(" 99999999.99 Dr"));
    for (QTreeWidget* t : {LV1, LVHEAD, F3->LV2, F3->MSGrid1}) FitHeadings(t);
}

void CashVoucherScreen::wireKeys() {
    // The two book boxes hold the same books in the same order.
    connect(txtBookCode, &QComboBox::currentIndexChanged, this, [this](int i) {
        txtBookName->setCurrentIndex(i);
        told([this] { showBookBalance(); });
    });
    connect(txtBookName, &QComboBox::currentIndexChanged, this,
            [this](int i) { txtBookCode->setCurrentIndex(i); });
    connect(txtAccountName, &QLineEdit::textEdited, this, &CashVoucherScreen::accountTyped);
    connect(LVHEAD, &QTreeWidget::itemDoubleClicked, this, &CashVoucherScreen::takeAccountPick);
    connect(cmdAdd, &QPushButton::clicked, this, &CashVoucherScreen::addOrUpdate);
    connect(cmdEdit, &QPushButton::clicked, this, &CashVoucherScreen::editLine);
    connect(cmdDelete, &QPushButton::clicked, this, &CashVoucherScreen::deleteLine);
    connect(cmdSave, &QPushButton::clicked, this, &CashVoucherScreen::save);
    connect(cmdPrint, &QPushButton::clicked, this, &CashVoucherScreen::print);
    connect(Command3, &QPushButton::clicked, this, &CashVoucherScreen::listVouchers);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    F3->hidden = [this] { txtAmount->setFocus(); };
    F3->toNarration = [this] { txtNarr->setFocus(); };

    onKey(txtBookName, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        txtAccountName->setFocus();
        return true;
    });
    onKey(aVdate, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        (txtAccountName->isEnabled() ? static_cast<QWidget*>(txtAccountName) : txtAmount)
            ->setFocus();
        return true;
    });
    onLeave(aVdate, [this] { checkDate(); });
    onKey(txtAccountName, [this](QKeyEvent* k) { return accountKey(k); });
    onLeave(txtAccountName, [this] { showPartyBalance(); });
    onLeave(txtAccountCode, [this] {
        const QString code = txtAccountCode->text().trimmed();
        if (code.isEmpty()) return;
        txtAccountName->setText(acc::AccountNameOf(gCompanyConn, code).value_or(QString()));
    });
    onKey(LVHEAD, [this](QKeyEvent* k) {
        if (IsEnterKey(k)) {
            takeAccountPick();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            askExit();
            return true;
        }
        return false;
    });
    onKey(txtAmount, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        F3->show();
        F3->txtRefby->setFocus();
        return true;
    });
    onLeave(txtAmount, [this] { F3->loadAdjustments(); });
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

bool CashVoucherScreen::eventFilter(QObject* watched, QEvent* event) {
    // A failing look-up is told; it never leaves the event loop.
    try {
        if (event->type() == QEvent::FocusIn) {
            // Selected after the box's own focus handling, which may place the cursor.
            if (watched == aVdate || watched == txtAmount)
                QMetaObject::invokeMethod(static_cast<QLineEdit*>(watched), &QLineEdit::selectAll,
                                          Qt::QueuedConnection);
            if (watched == txtAccountCode) showBookBalance();
        }
        return DocumentFrame::eventFilter(watched, event);
    } catch (const AppError& e) {
        TellError(e.text());
        return true;
    }
}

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

void CashVoucherScreen::openDocument(const DocumentRequest& request) {
    told([&] {
        dropWaitingAllocations();
        txtSRNo->setText(request.number.trimmed());
        ownVoucher_ = true;
        ReadLedTbl();
    });
    finishLine();
}

void CashVoucherScreen::srno() {
    dropWaitingAllocations();
    txtSRNo->setText(acc::NextVoucherNumber(gCompanyConn, kind_));
    ownVoucher_ = false;
    ReadLedTbl();
}

void CashVoucherScreen::ReadLedTbl() {
    shown_ = acc::LoadVoucherLines(gCompanyConn, kind_, txtSRNo->text().trimmed());
    QStringList headings = kCashLineHeadings;
    headings[shown_.totalColumn] = shown_.totalHeading;
    for (int col = 0; col < headings.size(); ++col) LV1->headerItem()->setText(col, headings[col]);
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
    for (int col : {2, 3})
        for (int i = 0; i < LV1->topLevelItemCount(); ++i)
            LV1->topLevelItem(i)->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    FitHeadings(LV1);
    if (!shown_.items.isEmpty()) showBook(shown_.bookCode);
    proposeLineNumber();
}

void CashVoucherScreen::AC_HEAD(const QString& text) {
    QList<QStringList> rows;
    for (const acc::AccountItem& a : acc::SearchVoucherAccounts(gCompanyConn, text))
        rows << QStringList{a.acno, a.name, a.add1, a.add2, a.phone};
    FillTreeRows(LVHEAD, rows);
}

// --- Boxes --------------------------------------------------------------------------

bool CashVoucherScreen::accountKey(QKeyEvent* k) {
    const int key = k->key();
    if (IsEnterKey(k) && txtAccountName->text().trimmed().isEmpty()) {
        showAccountList();
    } else if (IsEnterKey(k)) {
        if (LVHEAD->currentItem()) takeAccountPick();
        txtAmount->setFocus();
    } else if (key == Qt::Key_Escape) {
        if (LVHEAD->isVisible())
            LVHEAD->hide();
        else
            askExit();
    } else if (key == Qt::Key_Down && LVHEAD->isVisible()) {
        LVHEAD->setFocus();
    } else if (key == Qt::Key_F4) {
        showAccountList();
    } else {
        return false;
    }
    return true;
}

void CashVoucherScreen::accountTyped(const QString& text) {
    // The code belongs to the name picked; a name typed anew has none yet.
    txtAccountCode->clear();
    told([&] { AC_HEAD(text); });
    ShowListUnder(LVHEAD, txtAccountName, kCashAccountListWidth, kCashAccountListHeight);
}

void CashVoucherScreen::showAccountList() {
    told([this] { AC_HEAD(txtAccountName->text()); });
    ShowListUnder(LVHEAD, txtAccountName, kCashAccountListWidth, kCashAccountListHeight);
}

void CashVoucherScreen::takeAccountPick() {
    const QTreeWidgetItem* it = LVHEAD->currentItem();
    if (!it) return;
    txtAccountName->setText(it->text(1));
    txtAccountCode->setText(it->text(0));
    LVHEAD->hide();
    txtAccountName->setFocus();
}

void CashVoucherScreen::showBook(const QString& code) {
    const int i = txtBookCode->findText(code.trimmed(), Qt::MatchFixedString);
    txtBookCode->setCurrentIndex(i);
    txtBookName->setCurrentIndex(i);
    showBookBalance();
}

void CashVoucherScreen::showBookBalance() {
    const auto balance = acc::AccountBalance(gCompanyConn, txtBookCode->currentText());
    txtCashBal->setText(balance ? acc::BookBalanceText(*balance) : QString());
}

void CashVoucherScreen::showPartyBalance() {
    // The receipt screen finds the account by its name, the payment by its code.
    const auto balance =
        kind_.billSide == acc::BillSide::Sale
            ? acc::AccountBalanceByName(gCompanyConn, txtAccountName->text().trimmed())
            : acc::AccountBalance(gCompanyConn, txtAccountCode->text().trimmed());
    txtBal->setText(balance ? acc::BalanceText(*balance) : QString());
}

void CashVoucherScreen::checkDate() {
    // A text that is no date is the date box's own to refuse.
    const auto d = aVdate->date();
    if (!d) return;
    if (const auto no = acc::VoucherDateRefusal(*d)) {
        prompts().tell(no->title, no->text, Icon::Critical);
        aVdate->setFocus();
        aVdate->selectAll();
    }
}

// --- Lines --------------------------------------------------------------------------

bool CashVoucherScreen::updating() const { return cmdAdd->text() == kCashUpdateCaption; }

acc::AllocationLine CashVoucherScreen::line() const {
    acc::AllocationLine l;
    l.voucherNo = txtSRNo->text().trimmed();
    l.vno = txtVoucherNo->text().trimmed();
    l.vdate = aVdate->date().value_or(QDate());
    l.acno = txtAccountCode->text().trimmed();
    l.acname = txtAccountName->text().trimmed();
    l.lineAmount = txtAmount->value().value_or(0);
    l.added = updating();
    return l;
}

acc::VoucherLineEntry CashVoucherScreen::entry() const {
    acc::VoucherLineEntry e;
    e.voucherNo = txtSRNo->text().trimmed();
    e.ownVoucher = ownVoucher_;
    e.vno = txtVoucherNo->text().trimmed();
    e.vdate = aVdate->date().value_or(QDate());
    e.bookCode = txtBookCode->currentText();
    e.bookName = txtBookName->currentText();
    e.partyCode = txtAccountCode->text().trimmed();
    e.partyName = txtAccountName->text().trimmed();
    e.amount = txtAmount->value().value_or(0);
    e.narration = txtNarr->text();
    return e;
}

void CashVoucherScreen::addOrUpdate() {
    std::optional<acc::VoucherRefusal> refused;
    const bool ok = told([&] {
        if (updating()) {
            refused = acc::UpdateVoucherLine(gCompanyConn, kind_, entry());
            return;
        }
        const auto r = acc::AddVoucherLine(gCompanyConn, kind_, entry(), gComputerName);
        if (const auto* no = std::get_if<acc::VoucherRefusal>(&r)) {
            refused = *no;
            return;
        }
        const acc::AddedLine& added = std::get<acc::AddedLine>(r);
        txtSRNo->setText(added.voucherNo);
        ownVoucher_ = true;
        if (const QString taken = acc::VoucherNumberTakenText(added); !taken.isEmpty())
            prompts().tell(kAppTitle, taken, Icon::Information);
    });
    if (!ok) return;
    if (refused) {
        prompts().tell(refused->title, refused->text, Icon::Critical);
        if (auto* w = findChild<QWidget*>(refused->focus)) w->setFocus();
        return;
    }
    finishLine();
}

void CashVoucherScreen::finishLine() {
    cmdAdd->setText(kCashAddCaption);
    for (QLineEdit* box :
         {txtAccountCode, txtAccountName, static_cast<QLineEdit*>(txtAmount), txtNarr})
        box->clear();
    txtBal->clear();
    txtAccountCode->setEnabled(true);
    txtAccountName->setEnabled(true);
    F3->hide();
    F3->LV2->hide();
    F3->onAccount();
    told([this] {
        showBookBalance();
        ReadLedTbl();
        F3->loadAdjustments();
    });
    txtAccountName->setFocus();
}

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
    txtAccountCode->setEnabled(false);
    txtAccountName->setEnabled(false);
    cmdAdd->setText(kCashUpdateCaption);
    told([this] { F3->loadAdjustments(); });
    txtAmount->setFocus();
}

void CashVoucherScreen::deleteLine() {
    const int row = currentRow(LV1, shown_.items.size());
    if (row < 0) return;
    const QString vno = shown_.items[row].vno;
    if (prompts().ask(kAppTitle, QStringLiteral("Are you sure to delete this entry ?\n "),
                      Icon::Critical) == Answer::Yes)
        told([&] { acc::DeleteVoucherLine(gCompanyConn, kind_, txtSRNo->text().trimmed(), vno); });
    backToNewLine();
}

void CashVoucherScreen::save() {
    told([this] { srno(); });
    backToNewLine();
}

void CashVoucherScreen::backToNewLine() {
    // A line held for change may be gone and its number is no longer shown:
    // the boxes start a new line. A new line being typed keeps its boxes.
    if (updating()) {
        finishLine();
        return;
    }
    told([this] {
        showBookBalance();
        ReadLedTbl();
        F3->loadAdjustments();
    });
}

void CashVoucherScreen::print() {
    if (shown_.items.isEmpty()) return;
    told([this] {
        acc::PrintVoucherSlip(kind_, txtSRNo->text().trimmed());
        ShowReportInViewer();
    });
}

void CashVoucherScreen::listVouchers() {
    FormOpening o;
    o.form = QStringLiteral("frmAccountlisthelp");
    // The list's kinds: "Received" first, then "Payment".
    o.presets << FormPreset{FormPreset::Kind::SelectEntry, QStringLiteral("txtAccount"), QString(),
                            kind_.billSide == acc::BillSide::Sale ? 0 : 1};
    FormManager::instance().open(o);
}

void CashVoucherScreen::askExit() {
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to Exit ? "), Icon::Question) ==
        Answer::Yes)
        close();
}

void CashVoucherScreen::proposeLineNumber() { txtVoucherNo->setText(ProposedVno(gCompanyConn)); }

void CashVoucherScreen::dropWaitingAllocations() {
    const QString shown = txtSRNo->text().trimmed();
    if (!shown.isEmpty())
        acc::DropWaitingAllocations(gCompanyConn, kind_.billSide, shown, gComputerName);
}

void CashVoucherScreen::closeEvent(QCloseEvent* event) {
    DocumentFrame::closeEvent(event);
    if (event->isAccepted()) told([this] { dropWaitingAllocations(); });
}

// --- The two screens ----------------------------------------------------------------

frmCashPayment::frmCashPayment(QWidget* parent)
    : CashVoucherScreen("frmCashPayment", QStringLiteral("Cash Payment"), QStringLiteral("Payment"),
                        acc::kCashPayment, parent) {}

frmCashReceived::frmCashReceived(QWidget* parent)
    : CashVoucherScreen("frmCashReceived", QStringLiteral("Cash Received"),
                        QStringLiteral("Received"), acc::kCashReceipt, parent) {}
