/*
 * Shows the stock of items across up to three mapped databases in one grid, with a bar for each
 * database. The constructor builds the controls and fills the grid with an empty report under the
 * companies' short names. ShowCompanyStock reads the filter from the widgets, then hands runMapped
 * a function that fetches the rows, counts them and returns the grid. The counts travel through
 * counts_ and listed_, shared arrays which the reportShown handler reads to set the bars.
 */
#include "exchange/frmMulticompanystockreport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "reports/report_grid_view_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"

frmMulticompanystockreport::frmMulticompanystockreport(QWidget* parent)
    : MultiCompanyReportScreen(QStringLiteral("frmMulticompanystockreport"),
                               QStringLiteral("Company Wise Stock Report"), parent) {
    ReportScreenControls parts;
    parts.period = false;
    buildControls(parts);
    cmdShow->setText(QStringLiteral("&Show"));
    cmdShow->setObjectName(QStringLiteral("cmdOk"));
    Label1 = new QLabel(QStringLiteral("Filter"), this);
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    Label1->setBuddy(txtFilter);
    Frame3 = new QGroupBox(QStringLiteral("Select Filter Type"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    OpName = new QRadioButton(QStringLiteral("Name"), Frame3);
    OpName->setObjectName(QStringLiteral("OpName"));
    OpCategory = new QRadioButton(QStringLiteral("Category"), Frame3);
    OpCategory->setObjectName(QStringLiteral("OpCategory"));
    OpCompany = new QRadioButton(QStringLiteral("Company"), Frame3);
    OpCompany->setObjectName(QStringLiteral("OpCompany"));
    auto* opts = new QHBoxLayout(Frame3);
    opts->addWidget(OpName);
    opts->addWidget(OpCategory);
    opts->addWidget(OpCompany);
    OpName->setChecked(true);
    cmdExport = new QPushButton(QStringLiteral("Export"), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);  // no action
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    Command2 = new QPushButton(QStringLiteral("Close"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    QList<QWidget*> row{Label1, txtFilter, Frame3, cmdShow, cmdExport, cmdPrint, Command2};
    for (int k = 0; k < 3; ++k) {
        bars[k] = new QProgressBar(this);
        bars[k]->setObjectName(QStringLiteral("ProgressBar%1").arg(k + 1));
        bars[k]->setRange(0, 100);
        bars[k]->setValue(0);
        bars[k]->setMaximumWidth(90);
        row << bars[k];
    }
    addOutputControls({cmdExport});
    layoutRowAboveGrid(row, QSize(1300, 650));
    MSGrid->setGrid(CompanyStockGrid({}, shortNames()));
    SetFormStyle(this);
    connect(cmdExport, &QPushButton::clicked, this, [this] { exportReport(); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(this, &ReportScreen::reportShown, this, [this] {
        for (int k = 0; k < 3; ++k) {
            // A negative count leaves the bar at the 0 of 100 that ShowCompanyStock gave it.
            if ((*counts_)[k] < 0) continue;
            // The bar's maximum is the item count plus 5, so a full list still stops short of the
            // end: 100 items with 100 listed show 100 of 105. The smaller value is taken because
            // setValue ignores a value outside the range.
            bars[k]->setRange(0, (*counts_)[k] + 5);
            bars[k]->setValue(std::min((*listed_)[k], (*counts_)[k] + 5));
        }
    });
}

void frmMulticompanystockreport::ShowCompanyStock() {
    for (QProgressBar* b : bars) {
        b->setRange(0, 100);
        b->setValue(0);
    }
    const StockFilterColumn column = OpCategory->isChecked()  ? StockFilterColumn::Category
                                     : OpCompany->isChecked() ? StockFilterColumn::Company
                                                              : StockFilterColumn::Name;
    const QString filter = txtFilter->text();
    // The lambda gets its own copies of the shared pointers and of the filter, so it touches
    // neither the form nor its widgets, and the arrays can outlive the form.
    auto counts = counts_;
    auto listed = listed_;
    runMapped(
        [column, filter, counts, listed](const ReportSlots& mapped, const QStringList& names) {
            const CompanyStockReport r = CompanyStock(mapped, column, filter);
            *counts = r.itemCounts;
            *listed = {0, 0, 0};
            // One row can add to several bars: a row whose stock[0] and stock[2] test true raises
            // the first and third counts by one each.
            for (const CompanyStockRow& row : r.rows)
                for (int k = 0; k < 3; ++k)
                    if (row.stock[k]) ++(*listed)[k];
            return CompanyStockGrid(r, names);
        });
}

void frmMulticompanystockreport::exportReport() { ExportGridToExcel(MSGrid); }
