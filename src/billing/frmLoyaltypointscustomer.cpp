/*
 * Builds a read-only grid of customer point balances with buttons to fill, export and close it.
 * The grid starts empty: cmdShow runs LoadPointBalances, which fetches text rows over the global
 * gCompanyConn and copies them into cells. Export works on whatever the grid shows at that moment,
 * so the balances have to be loaded first.
 */
#include "billing/frmLoyaltypointscustomer.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "billing/loyalty.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"

frmLoyaltypointscustomer::frmLoyaltypointscustomer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmLoyaltypointscustomer"));
    setWindowTitle(QStringLiteral("Customer wise Loyalty Points"));
    setAttribute(Qt::WA_DeleteOnClose);
    cmdShow = NamedButton(this, QStringLiteral("&Show"), "cmdShow");
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    MSGrid = new QTableWidget(0, 10, this);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSGrid->verticalHeader()->hide();
    MSGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    MSGrid->setHorizontalHeaderLabels({"Mobile", "Customer", "Address1", "Address2", "Area", "City",
                                       "Op Points", "Credit Points", "Debit Points",
                                       "Balance Points"});
    auto* top = new QHBoxLayout;
    for (QPushButton* b : {cmdShow, cmdExport, cmdClose}) top->addWidget(b);
    top->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(MSGrid, 1);  // the grid fills the form as it is resized
    SetFormStyle(this);
    connect(cmdShow, &QPushButton::clicked, this, &frmLoyaltypointscustomer::LoadPointBalances);
    connect(cmdExport, &QPushButton::clicked, this, [this] { ExportGridToExcel(MSGrid); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmLoyaltypointscustomer::LoadPointBalances() {
    QList<QStringList> rows;
    try {
        // The leading :: picks the free function, as the method of the same name would hide it.
        // Rows are fetched before the grid is touched, so a failed read leaves the earlier list on
        // show.
        rows = ::LoadPointBalances(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Going through 0 drops the old cells. Shrinking straight from 6 rows to 4 would leave old
    // text in the last one, which the loop below does not fill.
    MSGrid->setRowCount(0);
    MSGrid->setRowCount(int(rows.size()) + 1);  // one empty row below
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            // Columns 6 to 9 are the four points figures.
            if (c >= 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            MSGrid->setItem(r, c, item);
        }
}

void frmLoyaltypointscustomer::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
