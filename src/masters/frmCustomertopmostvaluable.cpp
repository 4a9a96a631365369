/*
 * Lists the customers with the largest sales in a year, or in one month of it, in a grid. The
 * constructor builds the controls, fills the year and month boxes and joins the buttons to their
 * handlers; nothing is queried until Filter is clicked. LoadTopCustomers then reads the radio
 * buttons and boxes, gets the rows from TopCustomers over the company connection and hands them to
 * ShowCustomerSalesGrid with the headings and widths. Export works on the grid as it was last
 * filled.
 */
#include "masters/frmCustomertopmostvaluable.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "common/clock.h"
#include "common/dates.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "masters/customer_forms_ui.h"
#include "masters/customer_lists.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"

frmCustomertopmostvaluable::frmCustomertopmostvaluable(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCustomertopmostvaluable"));
    setWindowTitle(QStringLiteral("Top most valuable Customers"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    // Two years are offered, last year and this one. In 2031 the box holds 2030 and 2031, and
    // index 1 selects 2031.
    const int year = Today().year();
    txtYear->addItem(QString::number(year - 1));
    txtYear->addItem(QString::number(year));
    txtYear->setCurrentIndex(1);
    // Months go in as 1 to 12, so a month's index is its number less one: March, month 3, is index
    // 2. LoadTopCustomers turns the shown name back into a number with MonthNo, so the texts have
    // to stay as MonthName gives them.
    for (int m = 1; m <= 12; ++m) txtMonth->addItem(MonthName(m));
    txtMonth->setCurrentIndex(Today().month() - 1);
    // Connected before the setChecked below, so opening in the yearly view runs this handler too.
    // The two radio buttons share a parent and exclude each other, so the state of OpYearly alone
    // tells whether a month is wanted.
    connect(OpYearly, &QRadioButton::toggled, this, [this](bool on) {
        lblMonth->setVisible(!on);
        txtMonth->setVisible(!on);
    });
    OpYearly->setChecked(true);
    connect(cmdFilter, &QPushButton::clicked, this, &frmCustomertopmostvaluable::LoadTopCustomers);
    connect(cmdExport, &QPushButton::clicked, this, &frmCustomertopmostvaluable::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

void frmCustomertopmostvaluable::layoutControls() {
    OpYearly = new QRadioButton(QStringLiteral("Yearly"), this);
    OpYearly->setObjectName(QStringLiteral("OpYearly"));
    OpMonthly = new QRadioButton(QStringLiteral("Monthly"), this);
    OpMonthly->setObjectName(QStringLiteral("OpMonthly"));
    txtYear = new QComboBox(this);
    txtYear->setObjectName(QStringLiteral("txtYear"));
    lblMonth = new QLabel(QStringLiteral("Month:"), this);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    txtMonth = new QComboBox(this);
    txtMonth->setObjectName(QStringLiteral("txtMonth"));
    lblMonth->hide();
    txtMonth->hide();
    cmdFilter = NamedButton(this, "Filter", "cmdFilter");
    cmdExport = NamedButton(this, "Export", "cmdExport");
    Command1 = NamedButton(this, "Close", "Command1");
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setValue(0);
    MSGrid = new QTableWidget(this);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSGrid->verticalHeader()->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(OpYearly);
    top->addWidget(OpMonthly);
    top->addWidget(new QLabel(QStringLiteral("Year:"), this));
    top->addWidget(txtYear);
    top->addWidget(lblMonth);
    top->addWidget(txtMonth);
    for (QPushButton* b : {cmdFilter, cmdExport, Command1}) top->addWidget(b);
    top->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(PB1);
    v->addWidget(MSGrid, 1);
}

void frmCustomertopmostvaluable::LoadTopCustomers() {
    // Stays empty for a yearly list, so the query gets no month even though the hidden month box
    // keeps its selection.
    std::optional<int> month;
    if (OpMonthly->isChecked()) month = MonthNo(txtMonth->currentText());
    try {
        ShowCustomerSalesGrid(
            MSGrid, PB1,
            {QStringLiteral("Mobile"), QStringLiteral("Customer Name"), QStringLiteral("Address1"),
             QStringLiteral("Address2"), QStringLiteral("Address3"), QStringLiteral("Sale Values"),
             QStringLiteral("No of Order")},
            {1500, 4500, 2500, 2500, 2500, 2000, 2000},
            TopCustomers(gCompanyConn, txtYear->currentText().toInt(), month));
    } catch (const AppError& e) {
        // A failed query ends in a message; the form stays open for another try.
        TellError(e.text());
    }
}

void frmCustomertopmostvaluable::cmdExport_Click() {
    ExportGridToExcel(MSGrid);
}

void frmCustomertopmostvaluable::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
