/*
 * Looks up one saved purchase bill and moves it to another series and number. Leaving a series box
 * fills the number box beside it, Get Bill shows a summary of the old bill in the grid, and Change
 * passes the boxes to ChangePurchaseSeries, which does the work. The two buttons do not depend on
 * each other: Change reads the boxes as they stand, whether or not a bill was shown first. The
 * form keeps no state besides its widgets, so what is on the screen is what gets sent.
 */
#include "purchase/frmChangePurchaseSerises.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "purchase/purchase_bill.h"
#include "purchase/purchase_series_change.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

frmChangePurchaseSerises::frmChangePurchaseSerises(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmChangePurchaseSerises"));
    setWindowTitle(QStringLiteral("Change Purchase "));
    // The form deletes itself when closed, so nothing may use a pointer to it after close().
    setAttribute(Qt::WA_DeleteOnClose);
    txtSR1 = NamedEdit(this, "txtSR1", this);
    txtBillno1 = NamedEdit(this, "txtBillno1", this);
    txtSr2 = NamedEdit(this, "txtSr2", this);
    txtBillno2 = NamedEdit(this, "txtBillno2", this);
    for (QLineEdit* e : {txtSR1, txtSr2}) e->setMaxLength(1);
    Command1 = NamedButton(this, QStringLiteral("Get Bill"), "Command1");
    Command2 = NamedButton(this, QStringLiteral("Change"), "Command2");
    for (QPushButton* b : {Command1, Command2}) b->installEventFilter(this);
    MSGRID = new QTableWidget(this);
    MSGRID->setObjectName(QStringLiteral("MSGRID"));
    MSGRID->verticalHeader()->hide();
    MSGRID->horizontalHeader()->hide();
    MSGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGRID->setTabKeyNavigation(false);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Old Bill Serises :"), this), 0, 0);
    g->addWidget(txtSR1, 0, 1);
    g->addWidget(txtBillno1, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("New Bill Serises :"), this), 1, 0);
    g->addWidget(txtSr2, 1, 1);
    g->addWidget(txtBillno2, 1, 2);
    g->addWidget(Command1, 0, 3);
    g->addWidget(Command2, 1, 3);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(MSGRID, 1);
    connect(Command1, &QPushButton::clicked, this, &frmChangePurchaseSerises::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmChangePurchaseSerises::Command2_Click);
    SetFormStyle(this);
    resize(560, 330);
}

// Tidies the series in its own box first, so "a " becomes "A", and then asks for the number with
// that text. A blank series leaves the number box alone; otherwise the proposal replaces whatever
// was typed there, each time focus leaves the series box.
void frmChangePurchaseSerises::nextNumber(QLineEdit* series, QLineEdit* number) {
    series->setText(series->text().trimmed().toUpper());
    if (series->text().isEmpty()) return;
    try {
        number->setText(NextPurchaseBillNo(gCompanyConn, series->text()));
    } catch (const AppError&) {
        // the box stays as it was
    }
}

void frmChangePurchaseSerises::Command1_Click() {
    // The old summary goes before the look-up, so a failed or empty look-up cannot leave another
    // bill's figures on the screen.
    MSGRID->clear();
    MSGRID->setColumnCount(3);
    MSGRID->setRowCount(6);
    // Column 0 has no width and row 0 is never filled: the five captions go into rows 1 to 5 of
    // column 1, with their values beside them in column 2.
    MSGRID->setColumnWidth(0, 0);
    MSGRID->setColumnWidth(1, 1200 / kTwipsPerPixel);
    MSGRID->setColumnWidth(2, 3000 / kTwipsPerPixel);
    std::optional<PurchaseBillSummary> b;
    try {
        b = GetPurchaseBill(gCompanyConn, txtBillno1->text());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!b) return;
    const QStringList captions{QStringLiteral("SRNO"), QStringLiteral("BILLNO"),
                               QStringLiteral("PARTY"), QStringLiteral("BAMT"),
                               QStringLiteral("TOTAL ITEMS")};
    const QStringList values{b->billNo, b->pbillNo, b->acname, PlainNumber(b->bamt),
                             QString::number(b->items)};
    for (int i = 0; i < captions.size(); ++i) {
        MSGRID->setItem(i + 1, 1, new QTableWidgetItem(captions[i]));
        auto* item = new QTableWidgetItem(values[i]);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        MSGRID->setItem(i + 1, 2, item);
    }
}

void frmChangePurchaseSerises::Command2_Click() {
    SeriesChange c;
    try {
        // Parameters are read afresh at each click, so a setting changed while the form is open
        // counts for the next change.
        const Parameters p = LoadParameters(gMainConn, gInstDir);
        c = ChangePurchaseSeries(gCompanyConn, gMainConn, p, txtBillno1->text(), txtSr2->text(),
                                 txtBillno2->text(), gUserName);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    c.warnings.show(kAppTitle, Icon::Critical);
    // A changed bill and the "no record" message are told without an icon; any other unchanged
    // result is shown as critical.
    prompts().tell(kAppTitle, c.message,
                   c.changed || c.message == kSeriesNoRecord ? Icon::None : Icon::Critical);
}

// Enter on a button has to be taken here and stopped with true, or it would travel on to
// keyPressEvent and be handled as Tab. Focus events are not stopped, because the boxes need them
// for their own work.
bool frmChangePurchaseSerises::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtSR1) nextNumber(txtSR1, txtBillno1);
        if (watched == txtSr2) nextNumber(txtSr2, txtBillno2);
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (auto* b = qobject_cast<QPushButton*>(watched);
            b && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            b->animateClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmChangePurchaseSerises::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void RegisterChangePurchaseSeriesForm() {
    // The form is made without a parent and is freed by its delete-on-close attribute.
    FormManager::instance().registerForm(QStringLiteral("frmChangePurchaseSerises"),
                                         [] { return new frmChangePurchaseSerises; });
}
