/*
 * Shows one account's ledger for a period, started by another form and not from here. The caller
 * writes the account and period labels and then calls Party_ledger, which empties the grid and the
 * opening balance and hands the criteria to runLoader. When the base signals reportShown,
 * ledgerShown takes the opening from the loaded grid and moves to the closing row. Export joins
 * the grid with the label texts, so the labels must belong to the ledger on show.
 */
#include "accounts/frmLedSchreen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "accounts/account_balance.h"
#include "accounts/ledger_figures.h"
#include "common/prompts.h"
#include "reports/report_grid_view_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmLedSchreen::frmLedSchreen(QWidget* parent)
    : ReportScreen(QStringLiteral("frmLedSchreen"), QStringLiteral("Party Ledger"), parent) {
    ReportScreenControls parts;
    parts.period = false;
    parts.escCloses = true;
    buildControls(parts);
    // Uses the controls made by buildControls and creates cmdExport and cmdClose, so it stands
    // between that call and the connects.
    layoutControls();
    MSGrid->setGrid(acc::EmptyLedgerGrid(acc::LedgerLayout::Screen));
    SetFormStyle(this);
    connect(cmdExport, &QPushButton::clicked, this, &frmLedSchreen::cmdExport_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(this, &ReportScreen::reportShown, this, &frmLedSchreen::ledgerShown);
}

void frmLedSchreen::layoutControls() {
    // The ledger is drawn by its caller; there is nothing to show again here.
    cmdShow->hide();
    // The group detail screen puts the account's code in place of the caption.
    Label1 = NamedLabel(this, QStringLiteral("Account"), "Label1");
    txtAccount = NamedLabel(this, QString(), "txtAccount");
    auto* fromCaption = NamedLabel(this, QStringLiteral("From"), "lblFrom");
    aFrom = NamedLabel(this, QString(), "aFrom");
    auto* uptoCaption = NamedLabel(this, QStringLiteral("To"), "lblTo");
    aUpto = NamedLabel(this, QString(), "aUpto");
    auto* openingCaption = NamedLabel(this, QStringLiteral("Op Balance"), "lblOpBalance");
    aOpn = NamedLabel(this, QString(), "aOpn");
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    addOutputControls({cmdExport});
    St1 = new QStatusBar(this);
    St1->setObjectName(QStringLiteral("St1"));
    St1->setSizeGripEnabled(false);
    // These four are labels, so they cannot be typed in, but their text can be selected with the
    // mouse for copying.
    for (QLabel* shown : {txtAccount, aFrom, aUpto, aOpn}) {
        shown->setFrameShape(QFrame::Panel);
        shown->setFrameShadow(QFrame::Sunken);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    txtAccount->setMinimumWidth(260);
    // The callers write days as dd-MM-yyyy or dd/MM/yyyy, both ten characters like this sample.
    for (QLabel* day : {aFrom, aUpto}) ReserveTextRoom(day, QStringLiteral("00-00-0000"));
    ReserveTextRoom(aOpn, QStringLiteral("0000000000.00 Dr"));

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(txtAccount, 1);
    top->addWidget(fromCaption);
    top->addWidget(aFrom);
    top->addWidget(uptoCaption);
    top->addWidget(aUpto);
    top->addWidget(openingCaption);
    top->addWidget(aOpn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdClose);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    v->addLayout(buttons);
    v->addWidget(St1);
    setTabOrder(MSGrid, cmdExport);
    setTabOrder(cmdExport, cmdClose);
    resize(1100, 560);
}

bool frmLedSchreen::Party_ledger(const QDate& from, const QDate& upto, const QString& acno) {
    // Leaves before the grid is touched, so a second call cannot wipe a ledger that is still being
    // drawn. Callers test running() before they change the labels for the same reason.
    if (running()) return false;
    // A second account shown here keeps nothing of the first.
    MSGrid->setGrid(acc::EmptyLedgerGrid(acc::LedgerLayout::Screen));
    // Stays blank until ledgerShown fills it, so the opening of the former account is not seen
    // beside the new name.
    aOpn->clear();
    return runLoader(acc::LoadLedgerGrid,
                     acc::LedgerCriteria(acno, from, upto, acc::LedgerLayout::Screen));
}

void frmLedSchreen::ledgerShown() {
    const ReportGrid& g = grid();
    // The opening comes from the loaded grid and not from a second read, so it agrees with the
    // rows below it.
    aOpn->setText(acc::MoneyBalanceText(acc::LedgerGridOpening(g)));
    const int closing = acc::LedgerGridClosingRow(g);
    // Grid rows count one more than the model's: closing row 12 is model row 11. A closing of 0 or
    // less means there is no such row, and the current cell is left alone.
    if (closing > 0)
        MSGrid->setCurrentIndex(MSGrid->model()->index(closing - 1, acc::kLedAccount));
    MSGrid->setFocus(Qt::OtherFocusReason);
}

void frmLedSchreen::cmdExport_Click() {
    if (running()) return;
    try {
        // Name, period and opening are passed as the labels show them, so the sheet repeats their
        // date form.
        SheetToExcel(this, QStringLiteral("Ledger"),
                     acc::LedgerSheet(grid(), txtAccount->text(), aFrom->text(), aUpto->text(),
                                      aOpn->text()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmLedSchreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    ReportScreen::keyPressEvent(event);
}
