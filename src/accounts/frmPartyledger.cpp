#include "accounts/frmPartyledger.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/account_balance.h"
#include "accounts/account_list_ui.h"
#include "accounts/ledger_figures.h"
#include "accounts/ledger_print.h"
#include "common/dates.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frmPartyledger::frmPartyledger(QWidget* parent)
    : ReportScreen(QStringLiteral("frmPartyledger"), QStringLiteral("Party Ledger"), parent) {
    // A party's ledger is read over the year: From opens at its first day.
    ReportScreenControls parts;
    if (gFinYearFrom.isValid()) parts.from = gFinYearFrom;
    buildControls(parts);
    // The boxes' own refusals name them without the colon.
    lblFrom->setText(QStringLiteral("From:"));
    lblUpto->setText(QStringLiteral("Upto :"));
    // Show checks the dates with this screen's own message.
    disconnect(cmdShow, &QPushButton::clicked, this, &ReportScreen::Show);
    connect(cmdShow, &QPushButton::clicked, this, &frmPartyledger::cmdShow_Click);
    layoutControls();
    MSGRID->setGrid(acc::EmptyLedgerGrid(acc::LedgerLayout::Party));
    SetFormStyle(this);
    LoadAccounts();

    connect(txtFilter, &QLineEdit::textChanged, this, &frmPartyledger::LoadAccounts);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPartyledger::cmdPrint_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    connect(this, &ReportScreen::reportShown, this, &frmPartyledger::takeShownLedger);
    connect(reader(), &ReportReader::failed, this, [this] { reading_.reset(); });
    connect(reader(), &ReportReader::cancelled, this, [this] { reading_.reset(); });
}

void frmPartyledger::layoutControls() {
    MSGRID = MSGrid;
    MSGRID->setObjectName(QStringLiteral("MSGRID"));
    const LedgerAccountPanel accounts = MakeLedgerAccountPanel(this, this);
    Frame1 = accounts.frame;
    txtFilter = accounts.filter;
    LV1 = accounts.list;

    cmdPrint = NamedButton(this, QStringLiteral("Print"), "cmdPrint");
    Command1 = NamedButton(this, QStringLiteral("Close"), "Command1");
    addOutputControls({cmdPrint});
    lblOpeningBalance = NamedLabel(this, QStringLiteral("Opening Balance :"), "lblOpeningBalance");
    txtOpeningBalance = TotalBox(this, "txtOpeningBalance");
    lblClosing = NamedLabel(this, QStringLiteral("Closing Balance :"), "lblClosing");
    txtClosing = TotalBox(this, "txtClosing");
    lblOpeningBalance->setBuddy(txtOpeningBalance);
    lblClosing->setBuddy(txtClosing);

    auto* period = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto, cmdShow,
                                                      cmdPrint, Command1})
        period->addWidget(w);
    period->addStretch(1);
    auto* balances = new QHBoxLayout;
    balances->addWidget(lblOpeningBalance);
    balances->addWidget(txtOpeningBalance);
    balances->addStretch(1);
    balances->addWidget(lblClosing);
    balances->addWidget(txtClosing);
    auto* ledger = new QVBoxLayout;
    ledger->addLayout(period);
    ledger->addWidget(progressRow);
    ledger->addWidget(MSGRID, 1);
    ledger->addLayout(balances);
    auto* all = new QHBoxLayout(this);
    all->addWidget(Frame1);
    all->addLayout(ledger, 1);

    QWidget* order[] = {txtFilter, LV1, txtFrom, txtUpto, cmdShow, cmdPrint, Command1, MSGRID};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    txtFilter->setFocus();
    resize(1280, 680);
}

void frmPartyledger::LoadAccounts() { ListLedgerAccounts(LV1, gCompanyConn, txtFilter->text()); }

void frmPartyledger::cmdShow_Click() {
    if (running()) return;
    const std::optional<QDate> from = txtFrom->date(), upto = txtUpto->date();
    if (!from || !upto) {
        prompts().tell(kAppTitle, QStringLiteral("INVALID DATE !!"), Icon::None);
        return;
    }
    const std::optional<ListedAccount> account = SelectedLedgerAccount(LV1);
    if (!account) {
        LV1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Party_ledger(*from, *upto, account->acno);
}

void frmPartyledger::Party_ledger(const QDate& from, const QDate& upto, const QString& acno) {
    if (running()) return;
    QString name;
    try {
        name = acc::AccountNameOf(gCompanyConn, acno).value_or(QString());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!runLoader(acc::LoadLedgerGrid,
                   acc::LedgerCriteria(acno, from, upto, acc::LedgerLayout::Party)))
        return;
    reading_ = LedgerShown{acno.trimmed(), name, DateDMY(from), DateDMY(upto)};
}

void frmPartyledger::takeShownLedger() {
    // The print follows the grid on screen, never a later choice in the list.
    shown_ = reading_;
    reading_.reset();
    const ReportGrid& g = grid();
    txtOpeningBalance->setText(acc::MoneyBalanceText(acc::LedgerGridOpening(g)));
    txtClosing->setText(acc::MoneyBalanceText(acc::LedgerGridClosing(g)));
    // The closing row is the current one; model row r - 1 (row 0 is the header).
    MSGRID->setCurrentIndex(
        MSGRID->model()->index(acc::LedgerGridClosingRow(g) - 1, acc::kLedAccount));
}

void frmPartyledger::cmdPrint_Click() {
    if (running() || !shown_) return;
    try {
        acc::StageLedgerPrint(
            {shown_->acno, shown_->acName, shown_->fromText, shown_->uptoText, QString()}, grid());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    print_ = ReportRunner();
    print_.reportFile = acc::kLedgerPrintTemplate;
    print_.windowTitle = acc::kPartyLedgerPrintTitle;
    print_.destination = ReportDestination::Preview;
    print_.run();
}
