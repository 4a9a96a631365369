#include "gst/frmBillItemWiseVATReport.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "gst/gst_month_lines.h"
#include "printing/report_stream.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/main_window_ui.h"

frmBillItemWiseVATReport::frmBillItemWiseVATReport(QWidget* parent)
    : ReportScreen(QStringLiteral("frmBillItemWiseVATReport"), QStringLiteral("VAT Report"),
                   parent) {
    ReportScreenControls parts;
    parts.frameF1 = true;
    parts.enterToShow = true;
    parts.popup = true;
    parts.escCloses = true;
    buildControls(parts);
    // Its own look, not the common style.
    auto* v = new QVBoxLayout(this);
    v->addWidget(F1);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    resize(1100, 560);
    ReportGrid empty(2, 8);
    empty.hideColumn(0);
    MSGrid->setGrid(empty);
    connect(MSGrid, &ReportGridView::rowActivated, this,
            &frmBillItemWiseVATReport::MSGrid_DblClick);
    // The sale analysis screen waits while this one is open.
    openerGuard.emplace(FormManager::instance().find(QStringLiteral("frmMonthlySale")));
}

void frmBillItemWiseVATReport::LoadDateWiseItemSaleVAT(int month, const QString& code) {
    code_ = code;
    const gst::GstMonthDays days = gst::GstFinYearMonth(month, gFinYearFrom);
    runLoader(
        [days, code](const ReportCriteria&, ReportRead& read) {
            return gst::LoadDateWiseItemSaleVAT(days, code, read);
        },
        periodCriteria());
}

void frmBillItemWiseVATReport::LoadDateWiseItemPurVAT(int month, const QString& code) {
    code_ = code;
    const gst::GstMonthDays days = gst::GstFinYearMonth(month, gFinYearFrom);
    runLoader(
        [days, code](const ReportCriteria&, ReportRead& read) {
            return gst::LoadDateWiseItemPurVAT(days, code, read);
        },
        periodCriteria());
}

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
    if (running()) return;
    const gst::GstLineTarget t = gst::GstLineTargetOf(grid(), gridRow);
    if (t.saleBill) {
        OpenSaleBillOnBillingScreen(t.series, t.number);
        return;
    }
    if (t.form.isEmpty()) return;
    DocumentRequest request;
    request.form = t.form;
    request.series = t.series;
    request.number = t.number;
    request.caller = objectName();
    FormManager::instance().openDocument(request);
}

bool frmBillItemWiseVATReport::PrintBillWiseVAT() {
    try {
        WriteGridReport(grid(), gst::MonthLinesTextLayout());
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    return true;
}

void frmBillItemWiseVATReport::printReport() {
    if (running()) return;
    if (PrintBillWiseVAT()) ShowReportInViewer();
}

void frmBillItemWiseVATReport::exportReport() {
    if (running()) return;
    GridSheetSpec spec;
    spec.whole = false;
    spec.firstCol = 1;
    spec.lastCol = 7;
    spec.numberCols = {4, 6, 7};
    try {
        TypedSheetToExcel(this, QStringLiteral("VATReport"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
