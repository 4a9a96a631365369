/*
 * Lists one branch's orders of one day with the lines of the chosen order, and lets the order's
 * status be switched or the order be previewed for printing. Command1_Click fills LV1, choosing a
 * row there makes LV1_Click fill LV2 and caption cmdUpdate, and the status and print actions work
 * on LV1's current row. Their database comes from orders(), which returns the head office
 * connection ho_ once cmdConnect_Click has opened it and the company connection otherwise. Orders
 * are looked up again by the texts in LV1's first two columns, so the column order is part of the
 * logic.
 */
#include "exchange/frmftpBranchwiseorderlist.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "exchange/exchange_connections.h"
#include "exchange/ho_orders.h"
#include "printing/report_staging.h"
#include "printing/sale_bill_print_ui.h"
#include "shell/connection_settings.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

namespace {

QTreeWidget* orderListView(QWidget* parent, const char* name, const QStringList& headers) {
    auto* v = new QTreeWidget(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setRootIsDecorated(false);
    v->setAllColumnsShowFocus(true);
    v->setHeaderLabels(headers);
    return v;
}

void showOrderStatus(QLabel* status, bool connected) {
    status->setText(connected ? QStringLiteral("Connected") : QStringLiteral("Disconnected"));
    status->setStyleSheet(connected ? QStringLiteral("font-weight: bold; color: rgb(0, 152, 70);")
                                    : QStringLiteral("font-weight: bold; color: rgb(255, 0, 0);"));
}

}  // namespace

// Each form makes its own connection name, so a second form opened beside it does not replace this
// one's connection in Qt's table of named connections.
frmftpBranchwiseorderlist::frmftpBranchwiseorderlist(QWidget* parent)
    : QWidget(parent, Qt::Window),
      connectionName_(QStringLiteral("hoOrders_") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    setObjectName(QStringLiteral("frmftpBranchwiseorderlist"));
    setWindowTitle(QStringLiteral("Daily Order Received from HO"));
    setAttribute(Qt::WA_DeleteOnClose);
    txtBranch = NamedCombo(this, "txtBranch", true);
    txtVdate = new DateBox(this, "txtVdate", QStringLiteral("Date"));
    cmdConnect = NamedButton(this, QStringLiteral("Connect "), "cmdConnect");
    txtStatus = NamedLabel(this, QString(), "txtStatus");
    Command1 = NamedButton(this, QStringLiteral("Show"), "Command1");
    LV1 = orderListView(
        this, "LV1",
        {QStringLiteral("SR"), QStringLiteral("Ord No"), QStringLiteral("Date"),
         QStringLiteral("Account"), QStringLiteral("Total"), QStringLiteral("Discount"),
         QStringLiteral("Tax Amt"), QStringLiteral("Bill Amt"), QStringLiteral("Customer"),
         QStringLiteral("Mobile"), QStringLiteral("Email"), QStringLiteral("Address"),
         QStringLiteral("Ord Time"), QStringLiteral("Delivery Date"), QStringLiteral("Schedule"),
         QStringLiteral("Status")});
    LV2 = orderListView(this, "LV2",
                        {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("BHNo"),
                         QStringLiteral("Qty"), QStringLiteral("Free"), QStringLiteral("Rate"),
                         QStringLiteral("Disc"), QStringLiteral("Tax"), QStringLiteral("Total"),
                         QStringLiteral("Size"), QStringLiteral("Colour"),
                         QStringLiteral("Company"), QStringLiteral("Fit"), QStringLiteral("ID")});
    // No caption yet: LV1_Click sets it to the status of the chosen order, and cmdUpdate_Click
    // reads it back from there.
    cmdUpdate = NamedButton(this, QString(), "cmdUpdate");
    Command4 = NamedButton(this, QStringLiteral("&Print"), "Command4");
    Command2 = NamedButton(this, QStringLiteral("Convert in Bill"), "Command2");
    Command3 = NamedButton(this, QStringLiteral("Close"), "Command3");

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Assign to:"), this));
    top->addWidget(txtBranch);
    top->addWidget(new QLabel(QStringLiteral("Date :"), this));
    top->addWidget(txtVdate);
    top->addWidget(cmdConnect);
    top->addWidget(txtStatus);
    top->addStretch(1);
    top->addWidget(Command1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUpdate);
    buttons->addStretch(1);
    for (QPushButton* b : {Command4, Command2, Command3}) buttons->addWidget(b);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(LV1, 3);
    all->addWidget(LV2, 2);
    all->addLayout(buttons);
    SetFormStyle(this);

    connect(cmdConnect, &QPushButton::clicked, this, &frmftpBranchwiseorderlist::cmdConnect_Click);
    connect(Command1, &QPushButton::clicked, this, &frmftpBranchwiseorderlist::Command1_Click);
    connect(LV1, &QTreeWidget::itemClicked, this, &frmftpBranchwiseorderlist::LV1_Click);
    // itemClicked alone would miss moves made with the arrow keys, and currentItemChanged alone
    // would miss a click on the row that is already current. A click on a new row raises both;
    // LV1_Click empties LV2 before filling it, so the lines do not double.
    connect(LV1, &QTreeWidget::currentItemChanged, this, &frmftpBranchwiseorderlist::LV1_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmftpBranchwiseorderlist::cmdUpdate_Click);
    connect(Command4, &QPushButton::clicked, this, &frmftpBranchwiseorderlist::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);

    // The branch names come from the company database, whichever database the orders are read from
    // later.
    txtBranch->addItems(LoadBranchList(gCompanyConn));
    txtVdate->setDate(Today());
}

frmftpBranchwiseorderlist::~frmftpBranchwiseorderlist() {
    // ho_ must drop its handle before removeDatabase, which expects the connection to be out of
    // use.
    if (ho_.valid()) {
        ho_.close();
        ho_ = Db();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

// The answer is a reference and can change with a press of cmdConnect, so the methods here ask
// anew for each action and do not store it.
const Db& frmftpBranchwiseorderlist::orders() const { return ho_.valid() ? ho_ : gCompanyConn; }

void frmftpBranchwiseorderlist::cmdConnect_Click() {
    // A new connection takes the same name, so the old one is closed and removed first.
    if (ho_.valid()) {
        ho_.close();
        ho_ = Db();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    try {
        ReadFtpTxt(gAppFolder + QStringLiteral("/sqlftp.txt"));
        ho_ = OpenExchangeDatabase(gFtpTxt, QStringLiteral("sqlftp.txt"), connectionName_);
        showOrderStatus(txtStatus, true);
    } catch (const std::exception& e) {
        // With ho_ invalid, orders() falls back to the company connection, so after a failed
        // connect the form works on the branch's own database again.
        ho_ = Db();
        showOrderStatus(txtStatus, false);
        prompts().tell(kAppTitle, QStringLiteral("Error :") + QString::fromUtf8(e.what()),
                       Icon::Critical);
    }
}

void frmftpBranchwiseorderlist::Command1_Click() {
    LV1->clear();
    LV2->clear();
    const std::optional<QDate> day = txtVdate->date();
    // Both lists are already empty here, so a missing date shows no orders.
    if (!day) return;
    for (const HoOrderRow& o : LoadBranchOrders(orders(), txtBranch->currentText(), *day)) {
        auto* item =
            new QTreeWidgetItem(LV1, {o.sr, o.billno, o.date, o.account, o.total, o.discount,
                                      o.taxAmt, o.billAmt, o.customer, o.mobile, o.email, o.address,
                                      o.orderTime, o.deliveryDate, o.schedule, o.status});
        // Columns 4 to 7 are the amounts: Total, Discount, Tax Amt and Bill Amt.
        for (int c = 4; c <= 7; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void frmftpBranchwiseorderlist::LV1_Click() {
    const QTreeWidgetItem* o = LV1->currentItem();
    if (!o) return;
    // Column 15 is Status, the last heading of LV1.
    cmdUpdate->setText(o->text(15));
    LV2->clear();
    for (const HoOrderLineRow& l : LoadOrderLines(orders(), o->text(0), o->text(1)))
        new QTreeWidgetItem(LV2, {l.code, l.name, l.bhno, l.qty, l.free, l.rate, l.disc, l.tax,
                                  l.total, l.size, l.colour, l.company, l.fit, l.id});
}

void frmftpBranchwiseorderlist::cmdUpdate_Click() {
    const QTreeWidgetItem* o = LV1->currentItem();
    if (!o) return;
    try {
        // The button's caption is passed as the status the order was shown with. After success the
        // reload builds LV1 anew and drops the current row, so an order has to be chosen again for
        // the next change.
        SwitchOrderStatus(orders(), o->text(0), o->text(1), cmdUpdate->text());
    } catch (const std::exception& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error :") + QString::fromUtf8(e.what()),
                       Icon::Critical);
        return;
    }
    Command1_Click();
}

void frmftpBranchwiseorderlist::Command4_Click() {
    const QTreeWidgetItem* o = LV1->currentItem();
    if (!o) return;
    const QString billno = o->text(1);
    const Db& db = orders();
    // The lambda captures db and billno by reference, so it may only run before this method
    // returns.
    PrintThroughReportTemplate([&] { FillSaleOrderReport(db, billno); }, QStringLiteral("SORD.rpt"),
                               ReportDestination::Preview, 1, QStringLiteral("Sale Invoice"));
}

void frmftpBranchwiseorderlist::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}
