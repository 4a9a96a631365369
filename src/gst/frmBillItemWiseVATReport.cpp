/*
 * Shows the lines of one tax code in a grid and opens the document behind a line. A caller starts
 * it with a month and a code; that code is kept, and the screen's own Show later lists the same
 * code for the dates in the boxes. Each load hands a loader to runLoader, and opening, printing
 * and exporting from the screen do nothing while one is running.
 */
#include "gst/frmBillItemWiseVATReport.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/app_context.h"
#include "gst/gst_month_lines.h"
#include "gst/gst_table_output_ui.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/main_window_ui.h"

frmBillItemWiseVATReport::frmBillItemWiseVATReport(QWidget* parent)
    : ReportScreen(QStringLiteral("frmBillItemWiseVATReport"), QStringLiteral("VAT Report"),
                   parent) {
    ReportScreenControls parts;
    parts.frameF1 = true;
    parts.enterToShow = true;
    parts.popup = true;
    parts.escCloses = true;
    // Creates F1, progressRow and MSGrid, which the layout below places, so it has to come first.
    buildControls(parts);
    // Its own look, not the common style.
    auto* v = new QVBoxLayout(this);
    v->addWidget(F1);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    resize(1100, 560);
    // An empty grid stands in until the first load, with its first column hidden.
    ReportGrid empty(2, 8);
    empty.hideColumn(0);
    MSGrid->setGrid(empty);
    connect(MSGrid, &ReportGridView::rowActivated, this,
            &frmBillItemWiseVATReport::MSGrid_DblClick);
    // The sale analysis screen waits while this one is open.
    openerGuard.emplace(FormManager::instance().find(QStringLiteral("frmMonthlySale")));
}

void frmBillItemWiseVATReport::LoadDateWiseItemSaleVAT(int month, const QString& code) {
    // Kept before the load starts, because loadReport and taxCode() read it later.
    code_ = code;
    const gst::GstMonthDays days = gst::GstMonthPeriod(month, gst::GstYearStart(gFinYearFrom));
    // The days and the code are captured by value, so the loader does not read the screen's
    // fields. It ignores the criteria, since the month and the start of the financial year have
    // already fixed the days.
    runLoader(
        [days, code](const ReportCriteria&, ReportRead& read) {
            return gst::LoadDateWiseItemSaleVAT(days, code, read);
        },
        periodCriteria());
}

void frmBillItemWiseVATReport::LoadDateWiseItemPurVAT(int month, const QString& code) {
    // Kept here too, so a later Show lists the code of the last month opened, whether it was sales
    // or purchases.
    code_ = code;
    const gst::GstMonthDays days = gst::GstMonthPeriod(month, gst::GstYearStart(gFinYearFrom));
    runLoader(
        [days, code](const ReportCriteria&, ReportRead& read) {
            return gst::LoadDateWiseItemPurVAT(days, code, read);
        },
        periodCriteria());
}

// Takes its dates from the criteria, not from a month. It leaves code_ alone, so a call with
// another code does not change what the next Show lists.
void frmBillItemWiseVATReport::LoadDateWiseDateSale(const QString& code) {
    runLoader(
        [code](const ReportCriteria& c, ReportRead& read) {
            return gst::LoadDateWiseDateSale(code, c.from, c.upto, read);
        },
        periodCriteria());
}

void frmBillItemWiseVATReport::LoadDateWiseDatePur(const QString& code) {
    LoadDateWiseDateSale(code);
}

void frmBillItemWiseVATReport::loadReport() { LoadDateWiseDateSale(code_); }

void frmBillItemWiseVATReport::MSGrid_DblClick(int gridRow) {
    // A row is not opened while a load is running.
    if (running()) return;
    const gst::GstLineTarget t = gst::GstLineTargetOf(grid(), gridRow);
    // The target decides the way: a sale bill goes to the billing screen, another document goes
    // through the form manager, and a row with no form opens nothing.
    if (t.saleBill) {
        OpenSaleBillOnBillingScreen(t.series, t.number);
        return;
    }
    if (t.form.isEmpty()) return;
    DocumentRequest request;
    request.form = t.form;
    request.series = t.series;
    request.number = t.number;
    // Tells the opened screen which screen asked for it.
    request.caller = objectName();
    FormManager::instance().openDocument(request);
}

// Does not test for a running load itself; printReport does so before calling it.
void frmBillItemWiseVATReport::PrintBillWiseVAT() {
    PrintGstTable(grid(), QStringLiteral("VAT Report"), gst::GstMonthLinesPrintFields(), 87);
}

void frmBillItemWiseVATReport::printReport() {
    if (!running()) PrintBillWiseVAT();
}

void frmBillItemWiseVATReport::exportReport() {
    if (!running()) ExportVATGrid(this, grid(), gst::GstMonthLinesNumberCols());
}
