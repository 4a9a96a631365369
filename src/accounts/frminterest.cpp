/*
 * Shows one account's interest statement and prints what stands on screen. A Show click checks the
 * terms typed and starts a load; the reader's signals then decide which account's details the
 * print may use. Those details wait in reading_ while the load runs and move to shown_ once the
 * report is shown, while a failed or cancelled load drops them and leaves shown_ as it was. The
 * constructor's order matters: the base controls come first, then the layout that creates this
 * screen's own, then the list and the connections that use them.
 */
#include "accounts/frminterest.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/account_balance.h"
#include "accounts/account_list_ui.h"
#include "accounts/interest.h"
#include "accounts/ledger_print.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frminterest::frminterest(QWidget* parent)
    : ReportScreen(QStringLiteral("frminterest"), QStringLiteral("INTEREST CALCULATION"), parent) {
    ReportScreenControls parts;
    parts.period = false;
    buildControls(parts);
    // Show checks the boxes with this screen's own messages.
    disconnect(cmdShow, &QPushButton::clicked, this, &ReportScreen::Show);
    connect(cmdShow, &QPushButton::clicked, this, &frminterest::cmdShow_Click);
    layoutControls();
    MSGRID->setGrid(acc::EmptyInterestGrid());
    SetFormStyle(this);
    LoadAccounts();

    connect(txtFilter, &QLineEdit::textChanged, this, &frminterest::LoadAccounts);
    connect(cmdPrint, &QPushButton::clicked, this, &frminterest::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(this, &ReportScreen::reportShown, this, [this] {
        // The print follows the grid on screen, never a later choice in the list.
        shown_ = reading_;
        reading_.reset();
    });
    connect(reader(), &ReportReader::failed, this, [this] { reading_.reset(); });
    connect(reader(), &ReportReader::cancelled, this, [this] { reading_.reset(); });
}

void frminterest::layoutControls() {
    MSGRID = MSGrid;
    MSGRID->setObjectName(QStringLiteral("MSGRID"));
    const LedgerAccountPanel accounts = MakeLedgerAccountPanel(this, this);
    Frame1 = accounts.frame;
    txtFilter = accounts.filter;
    LV1 = accounts.list;

    lblVdate = NamedLabel(this, QStringLiteral("As On Date"), "lblVdate");
    txtVdate = new DateBox(this, "txtVdate", QStringLiteral("As On Date"), false, this);
    txtVdate->setDate(Today());
    lblintRate = NamedLabel(this, QStringLiteral("INSEREST @"), "lblintRate");
    txtintRate = new NumberBox(this, "txtintRate", NumberKind(), this);
    txtintRate->setMaximumWidth(90);
    lblDays = NamedLabel(this, QStringLiteral("INTREST AS PER"), "lblDays");
    txtDays = NamedCombo(this, "txtDays", true, this);
    txtDays->addItems({QStringLiteral("360"), QStringLiteral("365")});
    // Adding items to an empty combo box selects the first one. The choice is cleared so that no
    // basis is presumed and the user has to pick or type it.
    txtDays->setCurrentIndex(-1);
    txtDays->setEditText(QString());
    lblVdate->setBuddy(txtVdate);
    lblintRate->setBuddy(txtintRate);
    lblDays->setBuddy(txtDays);
    cmdPrint = NamedButton(this, QStringLiteral("Print"), "cmdPrint");
    cmdClose = NamedButton(this, QStringLiteral("Close"), "cmdClose");
    addOutputControls({cmdPrint});

    auto* terms = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblVdate, txtVdate, lblintRate, txtintRate,
                                                      lblDays, txtDays, cmdShow, cmdPrint, cmdClose})
        terms->addWidget(w);
    terms->addStretch(1);
    auto* statement = new QVBoxLayout;
    statement->addLayout(terms);
    statement->addWidget(progressRow);
    statement->addWidget(MSGRID, 1);
    auto* all = new QHBoxLayout(this);
    all->addWidget(Frame1);
    all->addLayout(statement, 1);

    QWidget* order[] = {txtFilter, LV1,     txtVdate, txtintRate, txtDays,
                        cmdShow,   cmdPrint, cmdClose, MSGRID};
    // setTabOrder links two widgets at a time, so the pairs are chained in array order; a new
    // control has to be given its place in the array.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    txtFilter->setFocus();
    resize(1280, 680);
}

// Runs once from the constructor and again on every change of the filter text, so the list always
// answers the text as it stands.
void frminterest::LoadAccounts() { ListLedgerAccounts(LV1, gCompanyConn, txtFilter->text()); }

// Checks the date, the day basis, the rate and the account in that order and stops at the first
// that fails. The first three are told in a message; a missing account only moves the focus to the
// list.
void frminterest::cmdShow_Click() {
    if (running()) return;
    const std::optional<QDate> asOn = txtVdate->date();
    if (!asOn) {
        prompts().tell(kAppTitle, QStringLiteral("INVALID DATE !!"), Icon::None);
        return;
    }
    // Any text but a number above 0 would divide by nought.
    if (!acc::InterestDayBasis(txtDays->currentText())) {
        prompts().tell(kAppTitle, QStringLiteral("INVALID DAYS !!"), Icon::None);
        return;
    }
    // A box that yields no value counts as 0, so it is refused together with 0 and negative rates.
    if (txtintRate->value().value_or(0) <= 0) {
        prompts().tell(kAppTitle, QStringLiteral("INVALID INTREST RATE. !!"), Icon::None);
        return;
    }
    const std::optional<ListedAccount> account = SelectedLedgerAccount(LV1);
    if (!account) {
        LV1->setFocus(Qt::OtherFocusReason);
        return;
    }
    Party_ledger(gFinYearFrom, *asOn, account->acno);
}

// Can be called without cmdShow_Click, so it repeats the checks for a running load and for the
// basis. A basis that cannot be read ends it silently, and a missing rate counts as 0.
void frminterest::Party_ledger(const QDate& from, const QDate& upto, const QString& acno) {
    if (running()) return;
    const std::optional<double> basis = acc::InterestDayBasis(txtDays->currentText());
    if (!basis) return;
    const QDate asOn = txtVdate->date().value_or(upto);
    QString name;
    try {
        name = acc::AccountNameOf(gCompanyConn, acno).value_or(QString());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!runLoader(acc::InterestLoader(asOn, txtintRate->value().value_or(0), *basis),
                   NamedPeriodCriteria(acno, from, upto)))
        return;
    // Set only once runLoader has taken the load. reportShown copies reading_ into shown_, so that
    // signal has to come after this line for the print to have its details.
    reading_ = InterestShown{acno.trimmed(), name, DateDMY(from), txtVdate->text()};
}

void frminterest::cmdPrint_Click() {
    if (running() || !shown_) return;
    try {
        // The opening comes from the grid's hidden cell and not from a new query, so the print
        // agrees with the statement on screen.
        acc::StageLedgerPrint({shown_->acno, shown_->acName, shown_->yearStartText,
                               shown_->asOnText, PlainNumber(acc::InterestGridOpening(grid()))},
                              grid());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // A fresh runner, so that no setting of an earlier print carries over.
    print_ = ReportRunner();
    print_.reportFile = acc::kLedgerPrintTemplate;
    print_.windowTitle = acc::kPartyLedgerPrintTitle;
    print_.destination = ReportDestination::Preview;
    print_.run();
}
