#include "accounts/journal_voucher_screen_ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/account_balance.h"
#include "accounts/voucher_work.h"
#include "common/account_lookup.h"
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

const QStringList kJournalLineHeadings{
    QStringLiteral("Account Code"), QStringLiteral("Account Name"), QStringLiteral("Dr. Amount"),
    QStringLiteral("Cr Amount"),    QStringLiteral("Narration"),    QStringLiteral("VoucherNo"),
    QStringLiteral("SrNo"),         QStringLiteral("ID"),           QStringLiteral("Date")};

QString JournalShownDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

frmjounral::frmjounral(QWidget* parent)
    : VoucherScreenFrame("frmjounral", QStringLiteral("Jounral Entry"), acc::kJournal, parent) {
    build();
    wireKeys();
    open();
}

void frmjounral::build() {
    auto* root = new QVBoxLayout(this);

    Label1 = NamedLabel(this, QStringLiteral("Jounral Entry"), "Label1");
    root->addWidget(Label1);

    auto* head = new QGridLayout;
    numberBoxes(this, txtSRNo, txtVoucherNo, aVdate);
    int c = 0;
    for (auto [caption, box] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Sr No.", txtSRNo}, {"Voucher No.", txtVoucherNo}, {"Date", aVdate}}) {
        head->addWidget(new QLabel(QString::fromLatin1(caption), this), 0, c++);
        head->addWidget(box, 0, c++);
    }
    head->setColumnStretch(c++, 1);
    txtBal = NamedLabel(this, QString(), "txtBal");
    head->addWidget(txtBal, 0, c);
    root->addLayout(head);

    auto* account = new QHBoxLayout;
    txtAccountName = NamedEdit(this, "txtAccountName", this);
    txtAccountcode = NamedEdit(this, "txtAccountcode", this);
    txtMode = NamedCombo(this, "txtMode", false, this);
    txtMode->addItems({QStringLiteral("Debit"), QStringLiteral("Credit")});
    txtAmount = new NumberBox(this, "txtAmount", NumberKind{true, false}, this);
    account->addWidget(new QLabel(QStringLiteral("Account"), this));
    account->addWidget(txtAccountName, 4);
    account->addWidget(txtAccountcode, 1);
    account->addWidget(txtMode);
    account->addWidget(new QLabel(QStringLiteral("Amount"), this));
    account->addWidget(txtAmount, 2);
    root->addLayout(account);

    F3 = new BillByBillFrame(this, acc::BillSide::Purchase, [this] { return line(); });
    txtnarr = NamedEdit(F3, "txtnarr", this);
    txtnarr->setToolTip(QStringLiteral("Press F3 for Copy Narration"));
    cmdAdd = NamedButton(F3, QStringLiteral("&Add"), "cmdAdd");
    cmdAdd->installEventFilter(this);
    F3->addLineControls(new QLabel(QStringLiteral("Narration"), F3), txtnarr, cmdAdd);
    root->addWidget(F3);

    LV1 = SortableList(this, "LV1", kJournalLineHeadings);
    LV1->setToolTip(QStringLiteral("Dbl Click for Edit & Press Del for Delete"));
    root->addWidget(LV1, 1);

    auto* totals = new QHBoxLayout;
    txtDR = NamedLabel(this, QString(), "txtDR");
    txtCr = NamedLabel(this, QString(), "txtCr");
    txtVID = NamedLabel(this, QString(), "txtVID");
    for (QLabel* l : {txtDR, txtCr}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(txtVID);
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("Total"), this));
    totals->addWidget(txtDR);
    totals->addWidget(txtCr);
    root->addLayout(totals);

    cmdSave = NamedButton(this, QStringLiteral("&Save"), "cmdSave");
    cmdEdit = NamedButton(this, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdNo = NamedButton(this, QStringLiteral("&No"), "cmdNo");
    Command3 = NamedButton(this, QStringLiteral("&List of Voucher"), "Command3");
    QHBoxLayout* buttons = buttonRow({cmdSave, cmdEdit, cmdDelete, Command3, cmdNo});
    buttons->insertStretch(0, 1);
    root->addLayout(buttons);

    // The account look-up floats over the screen under the account box.
    LVHEADDR = NamedList(this, "LVHEADDR", acc::kAccountListHeadings);
    // As Parts lists them.
    parts_ = {
        txtSRNo, txtVoucherNo, aVdate, txtAccountName, txtAccountcode, txtBal, LVHEADDR, txtAmount,
        F3,      cmdAdd,       LV1};
    setUpLines({1440, 3000, 1440, 1440, 6000, 1440, 1440, 1440, 1440});
    setUpAccountList({1000, 5000, 2000, 5000, 1440}, true);

    for (QWidget* w : std::initializer_list<QWidget*>{txtAccountcode, txtAccountName, txtMode,
                                                      txtAmount, txtnarr})
        w->installEventFilter(this);

    resize(14900 / kTwipsPerPixel, 8000 / kTwipsPerPixel);
    SetFormStyle(this);
    Label1->setStyleSheet(QStringLiteral("font-size: 28pt;"));
    for (QLabel* l : {txtDR, txtCr}) ReserveTextRoom(l, QStringLiteral("99999999.99"));
    ReserveTextRoom(txtBal, QStringLiteral("Cur Bal  : 99999999.99 Dr"));
    for (QTreeWidget* t : {LV1, LVHEADDR, F3->LV2, F3->MSGrid1}) FitHeadings(t);

    // A line typed but not added is asked for before the screen drops it.
    typed_ =
        new EntryWatch(this, QStringLiteral("Do you want to Exit ? "), kAppTitle, Icon::Question);
    typed_->watch({txtAccountName, txtAmount, txtnarr});
}

void frmjounral::wireKeys() {
    connect(txtAccountName, &QLineEdit::textEdited, this, &frmjounral::accountTyped);
    connect(txtMode, &QComboBox::currentIndexChanged, this, &frmjounral::modeChanged);
    connect(F3->txtRefby, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i == 1) txtMode->setEnabled(false);
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmjounral::addOrUpdate);
    connect(cmdEdit, &QPushButton::clicked, this, &frmjounral::editLine);
    connect(cmdDelete, &QPushButton::clicked, this, &frmjounral::deleteLine);
    connect(cmdSave, &QPushButton::clicked, this, &frmjounral::save);
    connect(Command3, &QPushButton::clicked, this, &frmjounral::listVouchers);
    connect(cmdNo, &QPushButton::clicked, this, &frmjounral::leave);
    // The line chosen stays in view when a heading sorts the list.
    connect(LV1->header(), &QHeaderView::sectionClicked, this, [this] {
        if (LV1->currentItem()) LV1->scrollToItem(LV1->currentItem());
    });
    F3->hidden = [this] {
        txtMode->setEnabled(true);
        txtAmount->setFocus();
    };
    F3->toNarration = [this] { txtnarr->setFocus(); };

    dateEnterGoesTo(txtAccountName);
    onLeave(aVdate, [this] { checkJournalDate(); });
    accountBoxes(
        [this] {
            if (const QString code = GetAcNo(gCompanyConn, txtAccountName->text()).trimmed();
                !code.isEmpty())
                txtAccountcode->setText(code);
        },
        [this] { askExit(); });
    onLeave(txtAccountName, [this] { accountLeft(); });
    onKey(txtMode, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        txtAmount->setFocus();
        return true;
    });
    amountOpensFrame();
    onLeave(txtAmount, [this] { told([this] { loadAdjustments(); }); });
    onKey(txtnarr, [this](QKeyEvent* k) {
        if (IsEnterKey(k)) {
            cmdAdd->setFocus();
        } else if (k->key() == Qt::Key_F3) {
            txtnarr->setText(lastNarration_);
        } else {
            return false;
        }
        return true;
    });
    onLeave(txtnarr, [this] { lastNarration_ = txtnarr->text(); });
    lineGrid(
        LV1, [this] { editLine(); }, [this] { deleteLine(); });
}

void frmjounral::focusEntered(QObject* watched) {
    // Selected after the box's own focus handling, which may place the cursor.
    if (watched == aVdate || watched == txtAmount)
        QMetaObject::invokeMethod(static_cast<QLineEdit*>(watched), &QLineEdit::selectAll,
                                  Qt::QueuedConnection);
    if (watched == txtAccountName && !F3->isVisible()) txtMode->setEnabled(true);
}

void frmjounral::open() {
    F3->onAccount();
    aVdate->setDate(Today());
    txtMode->setCurrentIndex(0);
    told([this] {
        AC_HEADDR();
        srno();
    });
    aVdate->setFocus();
}

void frmjounral::srno() {
    // A new voucher's lines take a new line number.
    txtVoucherNo->clear();
    VoucherScreenFrame::srno();
}

void frmjounral::ReadLedTbl() {
    txtDR->clear();
    txtCr->clear();
    LV1->clear();
    LV1->headerItem()->setText(8, QStringLiteral("Date"));
    shown_ = acc::LoadJournalLines(gCompanyConn, txtSRNo->text().trimmed(), gComputerName);
    QList<QStringList> rows;
    QList<qint64> ids;
    for (const acc::JournalLineItem& it : shown_.items) {
        rows << QStringList{
            it.acno, it.name,   Money(it.drAmt),        Money(it.crAmt),           it.narration,
            it.vno,  it.billNo, QString::number(it.id), JournalShownDate(it.vdate)};
        ids << it.id;
    }
    FillTreeRows(LV1, rows, ids);
    AlignLineAmounts(LV1);
    txtDR->setText(FormatNumber(shown_.drTotal, QStringLiteral("0.00")));
    txtCr->setText(FormatNumber(shown_.crTotal, QStringLiteral("0.00")));
    // New lines carry the voucher's line number; a new voucher keeps the one
    // shown, under which its waiting allocations sit.
    const QString vno = acc::JournalLineNumber(shown_, txtVoucherNo->text());
    if (!vno.isEmpty())
        txtVoucherNo->setText(vno);
    else if (txtVoucherNo->text().trimmed().isEmpty())
        txtVoucherNo->setText(acc::ProposedLineNumber(gCompanyConn));
}

void frmjounral::AC_HEADDR() {
    QList<QStringList> rows;
    for (const acc::AccountItem& a : acc::SearchAllAccounts(gCompanyConn, txtAccountName->text()))
        rows << QStringList{a.acno, a.name, a.add1, a.add2, a.phone};
    FillTreeRows(LVHEADDR, rows);
}

// --- Boxes --------------------------------------------------------------------------

QWidget* frmjounral::afterAccount() const {
    return txtMode->isEnabled() ? static_cast<QWidget*>(txtMode) : txtAmount;
}

void frmjounral::accountTyped(const QString&) {
    // The code belongs to the name picked; a name typed anew has none yet.
    txtAccountcode->clear();
    showAccountList();
}

void frmjounral::accountLeft() {
    // Into its own pick list is not leaving the account.
    if (LVHEADDR->hasFocus() || !txtAccountName->isEnabled()) return;
    const QString name = txtAccountName->text().trimmed();
    if (name.isEmpty()) return;
    std::optional<acc::VoucherRefusal> taken;
    bool found = false;
    told([&] {
        const QString code = GetAcNo(gCompanyConn, name).trimmed();
        if (code.isEmpty()) return;
        found = true;
        txtAccountcode->setText(code);
        txtBal->setText(acc::JournalBalanceLabel(gCompanyConn, code).value_or(QString()));
        if (updating() || shown_.items.isEmpty()) return;
        taken = acc::JournalAccountTaken(gCompanyConn, shown_, code);
    });
    if (!found || updating() || shown_.items.isEmpty()) return;
    if (taken) {
        prompts().tell(taken->title, taken->text, Icon::Critical);
        txtAccountName->setFocus();
        return;
    }
    const acc::JournalProposal p = acc::ProposeJournalLine(shown_);
    txtMode->setCurrentIndex(p.side == 'C' ? 1 : 0);
    txtAmount->setText(Money(p.amount));
}

void frmjounral::checkJournalDate() {
    // A text that is no date is the date box's own to refuse.
    const auto d = aVdate->date();
    if (!d) return;
    told([this] { ReadLedTbl(); });
}

void frmjounral::modeChanged() {
    F3->setSide(acc::JournalBillSide(side()));
    told([this] { loadAdjustments(); });
}

void frmjounral::loadAdjustments() {
    // A line with allocations is allocated bill by bill; its side stays.
    if (F3->loadAdjustments() > 0) F3->txtRefby->setCurrentIndex(1);
}

// --- Lines --------------------------------------------------------------------------

char frmjounral::side() const { return txtMode->currentIndex() == 1 ? 'C' : 'D'; }

void frmjounral::addOrUpdate() {
    // Cash in hand below zero is asked as on the cash vouchers, before
    // anything is written.
    if (!cashBelowZeroAgreed()) {
        txtAmount->setFocus();
        return;
    }
    std::optional<acc::VoucherRefusal> refused;
    const bool ok = told([&] {
        const QDate vdate = aVdate->date().value_or(QDate());
        const double amount = txtAmount->value().value_or(0);
        if (updating()) {
            refused = acc::UpdateJournalLine(gCompanyConn, txtVID->text().toLongLong(), vdate,
                                             txtnarr->text(), side(), amount, gComputerName);
            return;
        }
        acc::JournalLineEntry e;
        e.voucherNo = txtSRNo->text().trimmed();
        e.vno = txtVoucherNo->text().trimmed();
        e.vdate = vdate;
        e.acno = txtAccountcode->text().trimmed();
        e.acName = txtAccountName->text().trimmed();
        e.side = side();
        e.amount = amount;
        e.narration = txtnarr->text();
        const auto r = acc::AddJournalLine(gCompanyConn, e, gComputerName);
        if (const auto* no = std::get_if<acc::VoucherRefusal>(&r)) {
            refused = *no;
            return;
        }
        txtVoucherNo->setText(std::get<acc::AddedLine>(r).vno);
    });
    lineDone(ok, refused);
}

bool frmjounral::cashBelowZeroAgreed() {
    acc::JournalLineEntry e;
    e.voucherNo = txtSRNo->text().trimmed();
    e.acno = txtAccountcode->text().trimmed();
    e.acName = txtAccountName->text().trimmed();
    e.side = side();
    e.amount = txtAmount->value().value_or(0);
    std::optional<acc::CashBelowZero> below;
    if (!told([&] {
            below = acc::JournalCashBelowZero(gCompanyConn, e, gComputerName,
                                              updating() ? txtVID->text().toLongLong() : 0);
        }))
        return false;
    return !below ||
           prompts().ask(kAppTitle, acc::CashBelowZeroQuestion(below->bookName, below->balance),
                         Icon::Warning) == Answer::Yes;
}

void frmjounral::finishLine() {
    clearLine({txtAccountcode, txtAccountName, txtAmount, txtnarr},
              {txtAccountcode, txtAccountName, txtMode});
    txtVID->clear();
    F3->onAccount();
    told([this] {
        ReadLedTbl();
        F3->loadAdjustments();
    });
    typed_->reset();
    txtAccountName->setFocus();
}

const acc::JournalLineItem* frmjounral::selectedLine() const {
    // The list may be sorted by a heading: its rows carry their ledger IDs.
    const qint64 id = CurrentRowId(LV1);
    for (const acc::JournalLineItem& it : shown_.items)
        if (it.id == id && id > 0) return &it;
    return nullptr;
}

void frmjounral::editLine() {
    const acc::JournalLineItem* it = selectedLine();
    if (!it) return;
    // The line's own boxes first: a change of Mode reloads its allocations.
    F3->onAccount();
    txtMode->setEnabled(true);
    txtAccountcode->setText(it->acno);
    txtAccountName->setText(it->name);
    txtnarr->setText(it->narration);
    txtVoucherNo->setText(it->vno);
    aVdate->setDate(it->vdate);
    txtVID->setText(QString::number(it->id));
    txtBal->clear();
    // The account of a stored line stays: its boxes only show it.
    holdLine({txtAccountcode, txtAccountName});
    if (Paise(it->drAmt) > 0) {
        txtMode->setCurrentIndex(0);
        txtAmount->setText(PlainNumber(it->drAmt));
    } else if (Paise(it->crAmt) > 0) {
        txtMode->setCurrentIndex(1);
        txtAmount->setText(PlainNumber(it->crAmt));
    }
    told([this] { loadAdjustments(); });
    txtAmount->setFocus();
}

void frmjounral::deleteLine() {
    const acc::JournalLineItem* it = selectedLine();
    if (!it) return;
    const qint64 id = it->id;
    if (lineDeleteConfirmed())
        told([&] { acc::DeleteJournalLine(gCompanyConn, id, gComputerName); });
    backToNewLine();
}

void frmjounral::save() {
    if (!told([this] { ReadLedTbl(); })) return;
    if (const auto no = acc::JournalSaveRefusal(shown_)) {
        prompts().tell(no->title, no->text, Icon::Information);
        return;
    }
    if (!saveVoucher()) return;
    told([this] { srno(); });
    finishLine();
}

void frmjounral::refreshLines() {
    ReadLedTbl();
    loadAdjustments();
}

void frmjounral::leave() {
    // A changed voucher or a line typed is asked for (closeEvent).
    close();
}
