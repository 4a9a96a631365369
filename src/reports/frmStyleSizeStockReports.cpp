/*
 * Shows sale lines, purchase lines or batch stock in one grid, as the option buttons say.
 * loadReport maps the chosen option to a Load method, and each of these goes through run, which
 * notes the list in running_ and starts the loader. When the frame signals reportShown, running_
 * is copied to shown_, and printing goes by shown_ rather than by the buttons. So after a sale
 * list is shown, switching to Stock without pressing Show still prints with the sale layout.
 */
#include "reports/frmStyleSizeStockReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/prompts.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "reports/company_wise_sale.h"
#include "reports/grid_template_print_ui.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmStyleSizeStockReports::frmStyleSizeStockReports(QWidget* parent)
    : ReportScreen(QStringLiteral("frmStyleSizeStockReports"),
                   QStringLiteral("Style / Size / Colour Wise Reports"), parent) {
    ReportScreenControls parts;
    parts.enterToShow = true;
    buildControls(parts);
    layoutControls();
    // Lays out the purchase headings before the first Show, matching both the option preset in
    // layoutControls and the starting value of shown_.
    MSGrid->setGrid(EmptyStyleSizeGrid(StyleSizeList::Purchase));
    SetFormStyle(this);
    for (QRadioButton* o : {OpSale, OpPurchase, OpStock})
        connect(o, &QRadioButton::toggled, this, [this] { optionChanged(); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmStyleSizeStockReports::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmStyleSizeStockReports::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // The prints title and stage the list the grid holds.
    connect(this, &ReportScreen::reportShown, this, [this] { shown_ = running_; });
    // A failed read of the company names is told and the screen still opens; the box can stay
    // without names.
    try {
        txtCompany->addItems(CompanyWiseNames(gCompanyConn, CompanyWiseBy::Company));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    txtCompany->setCurrentIndex(-1);
    txtCompany->setEditText(QString());
    // The Purchase option was checked before the toggled signals were connected, so the company
    // box is hidden by a direct call.
    optionChanged();
}

void frmStyleSizeStockReports::layoutControls() {
    OpSale = new QRadioButton(QStringLiteral("Sale"), this);
    OpSale->setObjectName(QStringLiteral("OpSale"));
    OpPurchase = new QRadioButton(QStringLiteral("Purchase"), this);
    OpPurchase->setObjectName(QStringLiteral("OpPurchase"));
    OpStock = new QRadioButton(QStringLiteral("Stock"), this);
    OpStock->setObjectName(QStringLiteral("OpStock"));
    OpPurchase->setChecked(true);
    lblFilter = NamedLabel(this, QStringLiteral("Filter"), "lblFilter");
    txtFilter = NamedEdit(this, "txtFilter");
    lblFilter->setBuddy(txtFilter);
    Label4 = NamedLabel(this, QStringLiteral("Company"), "Label4");
    txtCompany = NamedCombo(this, "txtCompany", true);
    txtCompany->setMinimumWidth(160);
    Label4->setBuddy(txtCompany);
    chkRPT = NamedCheck(this, QStringLiteral("RPT"), "chkRPT");
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(this, QStringLiteral("&Export"), "cmdExport");
    Command1 = NamedButton(this, QStringLiteral("&Close"), "Command1");
    addOutputControls({cmdPrint, cmdExport});
    layoutRowAboveGrid(
        {OpSale, OpPurchase, OpStock, lblFilter, txtFilter, Label4, txtCompany, lblFrom, txtFrom,
         lblUpto, txtUpto, chkRPT, cmdShow, cmdPrint, cmdExport, Command1},
        QSize(1200, 560));
}

// A switch of option toggles two buttons and so calls this twice; it just reads the present state,
// so the repeat does no harm.
void frmStyleSizeStockReports::optionChanged() {
    const bool stock = OpStock->isChecked();
    Label4->setVisible(stock);
    txtCompany->setVisible(stock);
}

// Purchase is the fallback, so the result is a valid list even if no button is checked.
StyleSizeList frmStyleSizeStockReports::chosen() const {
    if (OpSale->isChecked()) return StyleSizeList::Sale;
    if (OpStock->isChecked()) return StyleSizeList::Stock;
    return StyleSizeList::Purchase;
}

ReportCriteria frmStyleSizeStockReports::criteria() const {
    ReportCriteria c = periodCriteria();
    c.filter = txtFilter->text();
    // The company text goes along for each of the three lists, even while its box is hidden.
    c.name = txtCompany->currentText();
    return c;
}

void frmStyleSizeStockReports::loadReport() {
    switch (chosen()) {
        case StyleSizeList::Sale:
            LoadDateWiseDateSale();
            break;
        case StyleSizeList::Purchase:
            LoadDateWiseDatePur();
            break;
        case StyleSizeList::Stock:
            LoadStyleSizeStock();
            break;
    }
}

// The running test must come before running_ is set: a second call during a read would otherwise
// relabel the list being read, and shown_ would then name the wrong one.
void frmStyleSizeStockReports::run(StyleSizeList list, ReportLoader loader) {
    if (running()) return;
    running_ = list;
    runLoader(std::move(loader), criteria());
}

void frmStyleSizeStockReports::LoadDateWiseDateSale() {
    run(StyleSizeList::Sale, LoadStyleSizeSale);
}

void frmStyleSizeStockReports::LoadDateWiseDatePur() {
    run(StyleSizeList::Purchase, LoadStyleSizePurchase);
}

void frmStyleSizeStockReports::LoadStyleSizeStock() {
    // The leading :: is needed because this method has the same name as the free loader and hides
    // it; without it the name would mean the member.
    run(StyleSizeList::Stock, ::LoadStyleSizeStock);
}

// Nothing is printed while a read is running, because grid and shown_ may not belong together
// until reportShown has come.
void frmStyleSizeStockReports::cmdPrint_Click() {
    if (running()) return;
    if (chkRPT->isChecked()) {
        PrintGridTemplate(grid(), StyleSizeStageSpec(shown_, criteria()),
                          QStringLiteral("ItemWiseSalepurBhno.rpt"),
                          QStringLiteral("Sale Invoice"));
        return;
    }
    // The text report is written first and then opened in the viewer; an AppError from either step
    // is told.
    try {
        WriteGridReport(grid(), StyleSizeTextLayout(shown_));
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmStyleSizeStockReports::cmdExport_Click() { ExportGridToExcel(MSGrid); }
