/*
 * Lists the order lines still to be billed and copies the ticked ones into the bill on the billing
 * screen. The opener registered at the end fills the account and bill boxes and then runs the
 * filter, which lists one customer's lines when an account is given and all customers' lines
 * otherwise. Row i of LV1 stands for listed_[i], so the two are refilled together and the tree is
 * not sortable. Import hands the ticked lines over with the bill's number, series, counter and
 * date, refreshes the open frmSale2 and closes the list.
 */
#include "sales/frmSaleOrderList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "billing/frmSale2.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/form_manager_ui.h"

frmSaleOrderList::frmSaleOrderList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSaleOrderList"));
    setWindowTitle(QStringLiteral("Sale Order List"));
    setAttribute(Qt::WA_DeleteOnClose);
    txtAcNo = NamedEdit(this, "txtAcNo");
    txtAcName = NamedEdit(this, "txtAcName");
    txtSR = NamedEdit(this, "txtSR");
    txtBillno = NamedEdit(this, "txtBillno");
    txtCounter = NamedEdit(this, "txtCounter");
    txtVdate = NamedEdit(this, "txtVdate");
    txtFilter = NamedEdit(this, "txtFilter");
    // These boxes name the party and the bill the lines go into. Only the opener sets them, so
    // typing cannot point the import at another bill.
    for (QLineEdit* box : {txtAcNo, txtAcName, txtSR, txtBillno, txtCounter, txtVdate})
        box->setReadOnly(true);
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setSortingEnabled(false);
    LV2 = new QTreeWidget(this);
    LV2->setObjectName(QStringLiteral("LV2"));
    LV2->hide();
    Command1 = NamedButton(this, QStringLiteral("Filter"), "Command1");
    Command2 = NamedButton(this, QStringLiteral("Select All"), "Command2");
    Command3 = NamedButton(this, QStringLiteral("Invert All"), "Command3");
    Command4 = NamedButton(this, QStringLiteral("&Import"), "Command4");
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("Close"), "cmdClose");
    connect(Command1, &QPushButton::clicked, this, &frmSaleOrderList::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSaleOrderList::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSaleOrderList::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmSaleOrderList::Command4_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(txtFilter, &QLineEdit::returnPressed, this, &frmSaleOrderList::Command1_Click);

    auto* root = new QVBoxLayout(this);
    auto* frame = new QGridLayout;
    const QList<QPair<QString, QLineEdit*>> boxes = {
        {QStringLiteral("A/c No"), txtAcNo},     {QStringLiteral("A/c Name"), txtAcName},
        {QStringLiteral("Series"), txtSR},       {QStringLiteral("Bill No"), txtBillno},
        {QStringLiteral("Counter"), txtCounter}, {QStringLiteral("Date"), txtVdate}};
    // Each pair takes two grid columns, label then box: the account number sits in columns 0 and
    // 1, the date (i = 5) in 10 and 11.
    for (int i = 0; i < boxes.size(); ++i) {
        frame->addWidget(new QLabel(boxes[i].first, this), 0, 2 * i);
        frame->addWidget(boxes[i].second, 0, 2 * i + 1);
    }
    root->addLayout(frame);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("Filter :"), this));
    filter->addWidget(txtFilter, 1);
    filter->addWidget(Command1);
    root->addLayout(filter);
    root->addWidget(LV1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command2, Command3, Command4, cmdExport, cmdClose})
        buttons->addWidget(b);
    buttons->addStretch(1);
    root->addLayout(buttons);
    resize(1200, 600);
    SetFormStyle(this);
    // The opener fills txtAcNo only after construction, so it is the filter run that settles this
    // button.
    Command4->setEnabled(!txtAcNo->text().isEmpty());
}

// Also run by Enter in the filter box. A blank account switches the query and the headings and
// turns import off, even when the opener allows it.
void frmSaleOrderList::Command1_Click() {
    const bool account = !txtAcNo->text().trimmed().isEmpty();
    Command4->setEnabled(account && importAllowed);
    LV1->clear();
    LV1->setHeaderLabels(PendingOrderHeadings(!account));
    try {
        listed_ = account ? ListCustomerPendingLines(gCompanyConn, gComputerName, txtAcNo->text(),
                                                     txtFilter->text())
                          : ListAllPendingLines(gCompanyConn, gComputerName, txtFilter->text());
    } catch (const AppError& e) {
        // The tree is already empty here, so the lines of the former filter must go too.
        listed_.clear();
        prompts().tell(kAppTitle, QStringLiteral("Error :") + e.text(), Icon::None);
        return;
    }
    for (const PendingOrderLine& l : listed_) {
        auto* it = new QTreeWidgetItem(LV1, PendingOrderCells(l));
        // Setting a check state gives the row its tick box. Each filter starts unticked, so
        // earlier ticks are lost.
        it->setCheckState(0, Qt::Unchecked);
        for (int c : {9, 10, 11}) it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
}

void frmSaleOrderList::Command2_Click() {
    for (int i = 0; i < LV1->topLevelItemCount(); ++i)
        LV1->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void frmSaleOrderList::Command3_Click() {
    // Clears every tick, as the staff know it.
    for (int i = 0; i < LV1->topLevelItemCount(); ++i)
        LV1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// An error leaves the list open with its ticks, ready for another try.
void frmSaleOrderList::Command4_Click() {
    // A call made directly, not by a click, stops here too while import is off.
    if (!Command4->isEnabled()) return;
    QList<PendingOrderLine> checked;
    // The second bound keeps listed_[i] in range should the counts differ. With ticks on rows 1
    // and 3, checked gets listed_[1] and listed_[3], in that order.
    for (int i = 0; i < LV1->topLevelItemCount() && i < listed_.size(); ++i)
        if (LV1->topLevelItem(i)->checkState(0) == Qt::Checked) checked << listed_[i];
    OrderImportResult r;
    try {
        r = ImportOrderLines(
            gCompanyConn, gComputerName,
            {txtBillno->text(), txtSR->text(), txtCounter->text(), txtVdate->text()}, checked);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // The bill's screen refreshes from its working lines; a reload would
    // drop lines imported into a recalled bill.
    if (auto* bill =
            qobject_cast<frmSale2*>(FormManager::instance().find(QStringLiteral("frmSale2")))) {
        // When frmSale2 is not found, only this refresh is skipped; the import itself is already
        // done.
        bill->txtEmail->setText(r.email);
        bill->txtMobile->setText(r.mobile);
        bill->txtCustomerName->setText(r.custName);
        bill->txtAdd1->setText(r.add1);
        bill->txtAdd2->setText(r.add2);
        bill->txtAdvance->setText(r.advance != 0 ? QString::number(r.advance)
                                                 : QStringLiteral("0"));
        bill->LoadSaleLines();
        bill->CalcBillTaxes();
        bill->CounterSet(bill->txtCounter->text().toInt());
    }
    close();
}

// The opener must set the boxes and importAllowed before it calls Command1_Click, which reads the
// account, the filter and that flag.
void RegisterSaleOrderListForm() {
    FormManager::instance().registerForm(QStringLiteral("frmSaleOrderList"),
                                         [] { return new frmSaleOrderList; });
    SetOrderListOpener([](const SaleOrderImportRequest& q) {
        auto* list = qobject_cast<frmSaleOrderList*>(
            FormManager::instance().open(QStringLiteral("frmSaleOrderList")));
        if (!list) return;
        list->txtAcNo->setText(q.acNo);
        list->txtSR->setText(q.series);
        list->txtBillno->setText(q.billNo);
        list->txtAcName->setText(q.acName);
        list->txtCounter->setText(q.counter);
        list->txtVdate->setText(q.dateText);
        list->importAllowed = q.importAllowed;
        list->Command1_Click();
    });
}
