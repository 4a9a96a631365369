/*
 * Fills one tree with either the filtered customer list or the wish list for a day, then deletes,
 * exports or messages from whatever that tree holds. The ticks in column 0 are the only record of
 * which rows are chosen, so reloading the tree loses them. Deleting and sending both take the
 * mobile from column 0, and sending takes the name from column 1, so either list must keep those
 * two columns in place. Errors raised as AppError by loading, deleting or exporting are shown to
 * the user and go no further.
 */
#include "masters/frmCustomerList.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "common/clock.h"
#include "common/dates.h"
#include "shell/user_rights.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "masters/customer_forms_ui.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"

// The controls must exist before the signals are connected, and the first load comes last because
// it reads txtFilter and fills LV1. The window deletes itself on close, so create it with new and
// do not use a plain pointer to it afterwards.
frmCustomerList::frmCustomerList(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCustomerList"));
    setWindowTitle(QStringLiteral("Customer List"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    connect(Command2, &QPushButton::clicked, this, &frmCustomerList::LoadCustomerList);
    connect(Command6, &QPushButton::clicked, this, [this] { ShowWishList(Today()); });
    connect(Command3, &QPushButton::clicked, this, &frmCustomerList::Command3_Click);
    connect(Command5, &QPushButton::clicked, this, &frmCustomerList::Command5_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCustomerList::cmdDelete_Click);
    connect(Command1, &QPushButton::clicked, this, &frmCustomerList::Command1_Click);
    connect(Command4, &QPushButton::clicked, this, &frmCustomerList::Command4_Click);
    LoadCustomerList();
}

void frmCustomerList::layoutControls() {
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setSortingEnabled(true);
    // Switching sorting on sorts at once by the current column; column -1 undoes that, so rows
    // keep the order they were loaded in until a heading is clicked.
    LV1->sortByColumn(-1, Qt::AscendingOrder);
    Command2 = NamedButton(this, "Filter", "Command2");
    txtFilter = NamedEdit(this, "txtFilter");
    Command6 = NamedButton(this, "Wish to", "Command6");
    Command3 = NamedButton(this, "Select All", "Command3");
    Command5 = NamedButton(this, "Invert All", "Command5");
    cmdDelete = NamedButton(this, "Delete", "cmdDelete");
    Command1 = NamedButton(this, "Export", "Command1");
    txtMSg = NamedEdit(this, "txtMSg");
    txtSMSTemplateid = NamedEdit(this, "txtSMSTemplateid");
    Command4 = NamedButton(this, "Send SMS", "Command4");

    auto* tools = new QHBoxLayout;
    tools->addWidget(Command2);
    tools->addWidget(txtFilter, 1);
    for (QPushButton* b : {Command6, Command3, Command5, cmdDelete, Command1}) tools->addWidget(b);

    auto* sms = new QGridLayout;
    sms->addWidget(new QLabel(QStringLiteral("Message"), this), 0, 0);
    sms->addWidget(txtMSg, 0, 1);
    sms->addWidget(new QLabel(QStringLiteral("Template Id"), this), 1, 0);
    sms->addWidget(txtSMSTemplateid, 1, 1);
    sms->addWidget(
        new QLabel(
            QStringLiteral(
                "For personalisation your sms use List Header like . (Customer , <Customer>)"),
            this),
        2, 1);
    // The button spans both text rows, beside the message and the template id.
    sms->addWidget(Command4, 0, 2, 2, 1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(tools);
    v->addWidget(LV1, 1);
    v->addLayout(sms);
}

// Passing no customer kind leaves the list open to customers and prospects alike. On failure the
// tree is emptied, so rows from an earlier filter are not taken for the result of this one.
void frmCustomerList::LoadCustomerList() {
    try {
        ShowCustomerList(LV1, ListCustomers(gCompanyConn, std::nullopt, txtFilter->text()), false,
                         true);
    } catch (const AppError& e) {
        LV1->clear();
        TellError(e.text());
    }
}

void frmCustomerList::ShowWishList(const QDate& today) {
    LV1->clear();
    // There are ten headings but a row fills only the first seven cells; the blank ones overwrite
    // headings left by the list shown before.
    static const QStringList headings = {QStringLiteral("Mobile"),
                                         QStringLiteral("Member Name"),
                                         QStringLiteral("Wish Date"),
                                         QStringLiteral("Celebration of "),
                                         QStringLiteral("Email"),
                                         QStringLiteral("Address"),
                                         QStringLiteral("Member as"),
                                         QString(),
                                         QString(),
                                         QString()};
    // Widths are in twips and cover the first six columns only, which is why the loop below stops
    // at 6 and not at the heading count.
    static const int widths[] = {2500, 3500, 1500, 1500, 2500, 3500};
    LV1->setColumnCount(int(headings.size()));
    LV1->setHeaderLabels(headings);
    for (int c = 0; c < 6; ++c) LV1->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    try {
        const bool sorted = LV1->isSortingEnabled();
        LV1->setSortingEnabled(false);
        for (const schema::DobRow& r : CustomerWishList(gCompanyConn, today)) {
            auto* item = new QTreeWidgetItem(
                LV1, QStringList{NullText(r.MOBILE), NullText(r.CNAME), DateDMY(r.WISHDATE),
                                 r.Celebration, NullText(r.EMAIL), NullText(r.Address), r.CTYPE});
            // A tree item has no tick box until a check state is set, so even an unticked row
            // needs this line.
            item->setCheckState(0, Qt::Unchecked);
        }
        LV1->setSortingEnabled(sorted);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Walks the top-level rows only, which is enough because the rows are not nested.
void frmCustomerList::setAllTicks(bool ticked) {
    for (int i = 0; i < LV1->topLevelItemCount(); ++i)
        LV1->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void frmCustomerList::Command3_Click() { setAllTicks(true); }

// "Invert All" clears every tick, as the shop has always used it.
void frmCustomerList::Command5_Click() { setAllTicks(false); }

// The rights check comes before the question, so a user without the right is never asked.
void frmCustomerList::cmdDelete_Click() {
    if (!CheckMayOpenForm(kCustomerMasterScreen)) return;
    const QString title = CompanyTitle();
    if (prompts().ask(title, QStringLiteral("Do you want to delete this customer ?")) !=
        Answer::Yes)
        return;
    // The mobile is the key for deletion. Repeats are not removed, so two ticked rows with the
    // same mobile put it in the list twice.
    QStringList mobiles;
    for (int i = 0; i < LV1->topLevelItemCount(); ++i)
        if (LV1->topLevelItem(i)->checkState(0) == Qt::Checked)
            mobiles << LV1->topLevelItem(i)->text(0);
    try {
        DeleteCustomers(gCompanyConn, mobiles);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Runs after a failure too, so the tree shows what the database now holds. It also brings back
    // the customer list if the wish list was on show.
    LoadCustomerList();
}

void frmCustomerList::Command1_Click() {
    try {
        ExportListViewToExcel(LV1);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// With nothing ticked the run still goes ahead with an empty list, and the user sees its summary.
void frmCustomerList::Command4_Click() {
    QList<SmsRecipient> to;
    for (int i = 0; i < LV1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = LV1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked) to << SmsRecipient{item->text(0), item->text(1)};
    }
    const SmsRunResult r = SendCustomerSms(to, txtMSg->text(), txtSMSTemplateid->text(), smsSender);
    prompts().tell(kAppTitle, SmsRunSummary(r));
}

void frmCustomerList::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
