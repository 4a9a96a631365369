/*
 * Lists or totals the sale lines of a period for a name taken from the companies, categories or
 * category groups. The radio buttons set the caption and refill the name box; Show packs the name,
 * the choice and the dates into a loader that fills the grid. Print and export take their rows
 * from the grid as it stands, with no new read.
 */
#include "reports/frmCompanyWiseSale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "reports/grid_sheet.h"
#include "reports/grid_template_print_ui.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmCompanyWiseSale::frmCompanyWiseSale(QWidget* parent)
    : ReportScreen(QStringLiteral("frmCompanyWiseSale"), QStringLiteral("Company Wise Sale"),
                   parent) {
    ReportScreenControls parts;
    parts.enterToShow = true;
    parts.progressName = QStringLiteral("pb1");
    buildControls(parts);
    layoutControls();
    // The grid starts 14 columns wide, so an export before the first load takes the branch of the
    // line list and not that of the 8-column totals.
    ReportGrid empty(2, 14);
    empty.hideColumn(0);
    MSGrid->setGrid(empty);
    SetFormStyle(this);
    connect(OpCompany, &QRadioButton::clicked, this,
            [this] { optionClicked(CompanyWiseBy::Company, QStringLiteral("Company")); });
    connect(OpCategory, &QRadioButton::clicked, this,
            [this] { optionClicked(CompanyWiseBy::Category, QStringLiteral("Category")); });
    connect(OpCategoryGroup, &QRadioButton::clicked, this, [this] {
        optionClicked(CompanyWiseBy::CategoryGroup, QStringLiteral("Category Group"));
    });
    connect(cmdPrint, &QPushButton::clicked, this, &frmCompanyWiseSale::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmCompanyWiseSale::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // Company is selected at load, with the companies in the box.
    OpCompany->setChecked(true);
    // setChecked does not emit clicked, so without this call the name box would stay empty until a
    // button is pressed.
    optionClicked(CompanyWiseBy::Company, QStringLiteral("Company"));
}

void frmCompanyWiseSale::layoutControls() {
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The three buttons exclude one another because they share Frame1 as parent; one placed in
    // another parent would drop out of the group.
    OpCompany = new QRadioButton(QStringLiteral("Company"), Frame1);
    OpCompany->setObjectName(QStringLiteral("OpCompany"));
    OpCategory = new QRadioButton(QStringLiteral("Category"), Frame1);
    OpCategory->setObjectName(QStringLiteral("OpCategory"));
    OpCategoryGroup = new QRadioButton(QStringLiteral("Category Group"), Frame1);
    OpCategoryGroup->setObjectName(QStringLiteral("OpCategoryGroup"));
    Label3 = NamedLabel(Frame1, QStringLiteral("Company"), "Label3");
    txtIName = NamedCombo(Frame1, "txtIName", true, this);
    txtIName->setMinimumWidth(220);
    Label3->setBuddy(txtIName);
    CHKItemwisetotal = NamedCheck(Frame1, QStringLiteral("Item Wise Total"), "CHKItemwisetotal");
    CHKRPT = NamedCheck(Frame1, QStringLiteral("RPT Print format"), "CHKRPT");
    CHKRPT->setChecked(true);
    cmdPrint = NamedButton(Frame1, QStringLiteral("&Print"), "cmdPrint");
    cmdExport = NamedButton(Frame1, QStringLiteral("&Export"), "cmdExport");
    Command1 = NamedButton(Frame1, QStringLiteral("&Close"), "Command1");
    addOutputControls({cmdPrint, cmdExport});

    auto* g = new QGridLayout(Frame1);
    g->setContentsMargins(0, 0, 0, 0);
    int col = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{OpCompany, OpCategory, OpCategoryGroup, Label3, txtIName})
        g->addWidget(w, 0, col++);
    col = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto, CHKItemwisetotal,
                                         CHKRPT, cmdShow, cmdPrint, cmdExport, Command1})
        g->addWidget(w, 1, col++);
    // The second row has ten widgets in columns 0 to 9, so col is 10 here and the spare width goes
    // to the empty column behind them.
    g->setColumnStretch(col, 1);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    QWidget* previous = nullptr;
    for (QWidget* w :
         std::initializer_list<QWidget*>{OpCompany, txtIName, txtFrom, txtUpto, CHKItemwisetotal,
                                         CHKRPT, cmdShow, cmdPrint, cmdExport, Command1, MSGrid}) {
        // Tab order is set in pairs, each widget after the one before it, so the first has no call
        // of its own.
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    resize(1000, 600);
}

// Company is the answer whenever neither of the other two is checked, so there is no unset state
// to handle.
CompanyWiseBy frmCompanyWiseSale::option() const {
    if (OpCategory->isChecked()) return CompanyWiseBy::Category;
    if (OpCategoryGroup->isChecked()) return CompanyWiseBy::CategoryGroup;
    return CompanyWiseBy::Company;
}

void frmCompanyWiseSale::optionClicked(CompanyWiseBy by, const QString& caption) {
    Label3->setText(caption);
    // Cleared before the read, so that a failed read leaves an empty list and not the names of the
    // former choice under the new caption.
    txtIName->clear();
    try {
        txtIName->addItems(CompanyWiseNames(gCompanyConn, by));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Filling an empty combo box makes its first entry current; this takes that back, so no name
    // is chosen unasked.
    txtIName->setCurrentIndex(-1);
    txtIName->setEditText(QString());
}

void frmCompanyWiseSale::loadReport() {
    ReportCriteria c = periodCriteria();
    c.name = txtIName->currentText();
    // Choice and criteria are copied before the load starts, so clicks made while it runs do not
    // alter what is read.
    const CompanyWiseBy by = option();
    if (CHKItemwisetotal->isChecked())
        runLoader([by](const ReportCriteria& k,
                       ReportRead& r) { return LoadCompanyWiseItemTotals(by, k, r); },
                  c);
    else
        runLoader(
            [by](const ReportCriteria& k, ReportRead& r) { return LoadCompanyWiseLines(by, k, r); },
            c);
}

void frmCompanyWiseSale::cmdPrint_Click() {
    try {
        if (CHKRPT->isChecked()) {
            // Read once, so that the staged columns and the template agree: ticked gives the item
            // layout with ItemWiseSale.rpt, unticked the line layout with ItemBillWiseSale.rpt.
            const bool items = CHKItemwisetotal->isChecked();
            PrintGridTemplate(
                grid(),
                CompanyWiseStageSpec(option(), items, txtIName->currentText(), txtFrom->text(),
                                     txtUpto->text()),
                items ? QStringLiteral("ItemWiseSale.rpt") : QStringLiteral("ItemBillWiseSale.rpt"),
                QStringLiteral("Sale Invoice"));
            return;
        }
        // The text report must be written before the viewer is opened on it; if writing throws,
        // the viewer stays closed and the error is told.
        WriteGridReport(grid(), CompanyWiseTextLayout());
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmCompanyWiseSale::cmdExport_Click() {
    // The width tells which view filled the grid: 8 columns are the item totals with numbers in 2
    // to 7, and another width is taken as the line list with numbers in 5 to 12.
    GridSheetSpec spec;
    spec.whole = true;
    // The grid as last filled, whichever view filled it.
    spec.numberCols = grid().colCount() == 8 ? QList<int>{2, 3, 4, 5, 6, 7}
                                             : QList<int>{5, 6, 7, 8, 9, 10, 11, 12};
    try {
        TypedSheetToExcel(this, QStringLiteral("CompanyWiseSale"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
