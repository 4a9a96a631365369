/*
 * Lets the user choose a period and kinds of document and has them posted again. The run is a
 * plain call inside cmdok_Click; its watch callbacks draw the progress and process waiting events,
 * so Exit, Escape and the window's close button still answer. running_ and stopAsked_ join the two
 * sides: during a run a request to leave only sets stopAsked_, which the run reads through its
 * watch. The form closes itself after a run that did not fail or that was asked to stop.
 */
#include "accounts/frmtransfer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frmtransfer::frmtransfer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmtransfer"));
    setWindowTitle(QStringLiteral("Transfer "));
    // An accepted close deletes the form, so it has to live on the heap, and nothing may use it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    aFrom = new DateBox(this, "aFrom", QStringLiteral("From"), false, this);
    aUpto = new DateBox(this, "aUpto", QStringLiteral("UpTo"), false, this);
    auto* period = new QGridLayout;
    period->addWidget(NamedLabel(this, QStringLiteral("From"), "lblFrom"), 0, 0);
    period->addWidget(aFrom, 0, 1);
    period->addWidget(NamedLabel(this, QStringLiteral("UpTo"), "lblUpto"), 1, 0);
    period->addWidget(aUpto, 1, 1);

    auto* kinds = new QGroupBox(this);
    kinds->setObjectName(QStringLiteral("Frame1"));
    chkSale = NamedCheck(kinds, QStringLiteral("Sale Invoice"), "chkSale");
    chkPurchase = NamedCheck(kinds, QStringLiteral("Purchase Invoice"), "chkPurchase");
    chkSaleReturn = NamedCheck(kinds, QStringLiteral("Sale Return"), "chkSaleReturn");
    chkPurchaseReturn = NamedCheck(kinds, QStringLiteral("Purchase Return"), "chkPurchaseReturn");
    chkPaymentRecive = NamedCheck(kinds, QStringLiteral("Receive Entry"), "chkPaymentRecive");
    ChkPayment = NamedCheck(kinds, QStringLiteral("Payment Entry"), "ChkPayment");
    // Receipts and payments are posted by their own vouchers: nothing to redo.
    chkPaymentRecive->setEnabled(false);
    ChkPayment->setEnabled(false);
    auto* boxes = new QVBoxLayout(kinds);
    for (QCheckBox* c :
         {chkSale, chkPurchase, chkSaleReturn, chkPurchaseReturn, chkPaymentRecive, ChkPayment})
        boxes->addWidget(c);

    PBar1 = new QProgressBar(this);
    PBar1->setObjectName(QStringLiteral("PBar1"));
    PBar1->setRange(0, 10);
    PBar1->setValue(0);
    T1 = NamedLabel(this, QString(), "T1");
    txtC = NamedLabel(this, QString(), "txtC");
    ReserveTextRoom(T1, acc::ReturnsTransferText(99999));

    cmdok = NamedButton(this, QStringLiteral("&OK"), "cmdok");
    Cmdcancel = NamedButton(this, QStringLiteral("E&xit"), "Cmdcancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdok);
    buttons->addWidget(Cmdcancel);

    auto* v = new QVBoxLayout(this);
    v->addLayout(period);
    v->addWidget(kinds);
    v->addWidget(PBar1);
    auto* counts = new QHBoxLayout;
    counts->addWidget(T1, 1);
    counts->addWidget(txtC);
    v->addLayout(counts);
    v->addLayout(buttons);
    SetFormStyle(this);
    // Size and position are given in twips and divided down to pixels.
    resize(4275 / kTwipsPerPixel, 4710 / kTwipsPerPixel);
    move(300 / kTwipsPerPixel, 2000 / kTwipsPerPixel);

    aFrom->setDate(Today());
    aUpto->setDate(Today());
    aFrom->setFocus();
    connect(cmdok, &QPushButton::clicked, this, &frmtransfer::cmdok_Click);
    connect(Cmdcancel, &QPushButton::clicked, this, &frmtransfer::Cmdcancel_Click);
}

// Takes the form's state as it is now. The dates stay optional, so a box without a date reaches
// RepostRefusal as such; the two disabled boxes are left out.
acc::RepostRequest frmtransfer::request() const {
    acc::RepostRequest r;
    r.from = aFrom->date();
    r.upto = aUpto->date();
    r.sales = chkSale->isChecked();
    r.purchases = chkPurchase->isChecked();
    r.saleReturns = chkSaleReturn->isChecked();
    r.purReturns = chkPurchaseReturn->isChecked();
    return r;
}

void frmtransfer::cmdok_Click() {
    // The callbacks process events during the run, so this slot could be entered again before it
    // returns. The flag, along with the disabled button, keeps it to one run at a time.
    if (running_) return;
    const acc::RepostRequest r = request();
    if (!r.anything()) {
        close();
        return;
    }
    if (const auto refusal = acc::RepostRefusal(r)) {
        prompts().tell(kAppTitle, *refusal, Icon::Critical);
        // The focus goes to the first date that is missing or invalid; a refusal for another
        // reason leaves it where it was.
        if (!r.from || !r.from->isValid())
            aFrom->setFocus();
        else if (!r.upto || !r.upto->isValid())
            aUpto->setFocus();
        return;
    }
    acc::RepostWatch watch;
    // Each kind brings its own maximum, so the bar starts again from 0. With a maximum of 0 both
    // ends are equal and Qt draws a busy bar instead of a share done.
    watch.started = [this](acc::RepostKind kind, int maximum) {
        PBar1->setMinimum(0);
        PBar1->setValue(0);
        PBar1->setMaximum(maximum);
        if (kind == acc::RepostKind::Sale) txtC->setText(QStringLiteral("0"));
    };
    watch.advanced = [this](acc::RepostKind kind, int value) {
        PBar1->setValue(value);
        if (kind == acc::RepostKind::SaleReturn || kind == acc::RepostKind::PurReturn)
            T1->setText(acc::ReturnsTransferText(value));
        // Between documents: the progress drawn and an Exit heard.
        QCoreApplication::processEvents();
    };
    // Events are processed before the flag is read, so a click still waiting in the queue counts
    // for this very answer.
    watch.stopAsked = [this] {
        QCoreApplication::processEvents();
        return stopAsked_;
    };
    running_ = true;
    stopAsked_ = false;
    cmdok->setEnabled(false);
    bool failed = false;
    try {
        // The parameters are read inside the try as well, so a failure there is told like a
        // failure of the run.
        acc::RepostDocuments(gCompanyConn, LoadParameters(gMainConn, gInstDir), r, watch);
    } catch (const AppError& e) {
        failed = true;
        TellError(e.text());
    }
    // Has to be cleared before close() below, because closeEvent turns a close away while it is
    // set.
    running_ = false;
    cmdok->setEnabled(true);
    // A failure stays on screen with what it reached; a run that ended closes.
    if (!failed || stopAsked_) close();
}

void frmtransfer::Cmdcancel_Click() {
    if (running_) {
        stopAsked_ = true;
        return;
    }
    close();
}

// Escape takes the same path as the Exit button, so during a run it asks for a stop. Other keys
// are offered to the Enter-as-Tab handling first and reach QWidget only if that leaves them.
void frmtransfer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Cmdcancel_Click();
        event->accept();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmtransfer::closeEvent(QCloseEvent* event) {
    // A closing asked for mid-run ends the run after its current document;
    // the form closes once it has.
    if (running_) {
        stopAsked_ = true;
        // Ignoring the event keeps the form alive; accepted, the close would delete it while the
        // run's callbacks still use it.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
