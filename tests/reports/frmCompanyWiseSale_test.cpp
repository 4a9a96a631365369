// The company-wise sale screen, driven by keys as staff do.
#include "reports/frmCompanyWiseSale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "layout_check.h"
#include "line_analysis_screen_fixture.h"
#include "reports/report_grid_view_ui.h"
#include "shell/report_forms_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using CompanyWiseSaleForm = LineAnalysisScreen;

QStringList companyWiseComboItems(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

TEST_F(CompanyWiseSaleForm, ListingPrintsAndCopiesByKeys) {
    RegisterReportForms();
    auto* f = qobject_cast<frmCompanyWiseSale*>(
        FormManager::instance().open(QStringLiteral("frmCompanyWiseSale")));
    ASSERT_TRUE(f);
    QPointer<frmCompanyWiseSale> alive(f);
    EXPECT_EQ(f->windowTitle(), "Company Wise Sale");
    EXPECT_TRUE(f->OpCompany->isChecked());
    EXPECT_EQ(f->Label3->text(), "Company");
    EXPECT_EQ(companyWiseComboItems(f->txtIName), (QStringList{"HUL", "TATA"}));
    EXPECT_FALSE(f->CHKItemwisetotal->isChecked());
    EXPECT_TRUE(f->CHKRPT->isChecked());
    EXPECT_EQ(f->PB1->objectName(), "pb1");
    SHOW_OR_SKIP(*f);

    ASSERT_TRUE(showApril(*f));
    const ReportGrid& g = f->grid();
    ASSERT_EQ(g.rowCount(), 8);
    EXPECT_EQ(AnalysisGridBody(g, 9, 12).last(), "1696.9|0.00|173.44|1870.34");
    EXPECT_EQ(AnalysisGridBody(g, 1, 4).first(), "A00001|02-Apr-2024|ITM01|SUGAR 1KG");

    // The template: the six lines, the option's title.
    form_keys::altKey(f, Qt::Key_P);
    EXPECT_EQ(closePreview(), "Sale Invoice");
    QString account, title;
    const QStringList staged = stagedRows(6, &account, &title, 7);
    ASSERT_EQ(staged.size(), 6);
    EXPECT_EQ(staged[1], "A00001|02-Apr-2024|ITM02|TEA 250G|5|1");
    EXPECT_EQ(title, "Company wise Sale");
    EXPECT_EQ(account, "Company/Category  :  ");

    // The text report.
    spaceOn(f->CHKRPT);
    EXPECT_FALSE(f->CHKRPT->isChecked());
    form_keys::altKey(f, Qt::Key_P);
    EXPECT_EQ(viewerShown, 1);
    const QStringList lines = devLines();
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[2].trimmed(), "Bill Item Wise Sale");
    EXPECT_EQ(lines[4], QString(77, u'='));
    // A cell wider than its field is written whole.
    EXPECT_EQ(lines[7], "A00001      02-Apr-2024ITM01" + QString(21, u' ') + "SUGAR 1KG" +
                            QString(8, u' ') + "10" + QString(11, u' ') + "0");

    form_keys::altKey(f, Qt::Key_E);
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("B2"), "A00001");
    EXPECT_DOUBLE_EQ(c.value("M8").toDouble(), 1870.34);
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));

    form_keys::altKey(f, Qt::Key_C);
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(CompanyWiseSaleForm, CategoryGroupItemTotalsByKeys) {
    frmCompanyWiseSale f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    SHOW_OR_SKIP(f);
    spaceOn(f.OpCategoryGroup);
    ASSERT_TRUE(f.OpCategoryGroup->isChecked());
    EXPECT_EQ(f.Label3->text(), "Category Group");
    EXPECT_EQ(companyWiseComboItems(f.txtIName), QStringList{"FOOD"});
    form_keys::fill(f.txtIName, QStringLiteral("FOOD"));
    spaceOn(f.CHKItemwisetotal);
    ASSERT_TRUE(showApril(f));
    QStringList names;
    for (int r = 1; r < f.grid().rowCount(); ++r) names << f.grid().text(r, 1);
    EXPECT_EQ(names, (QStringList{"GROCERY", "SUGAR 1KG", "TOTAL", "BEVERAGES", "TEA 250G", "TOTAL",
                                  "SNACKS", "TOTAL", "TOTAL", ""}));
    // Category: the categories in the box, the option's title on the template.
    spaceOn(f.OpCategory);
    EXPECT_EQ(f.Label3->text(), "Category");
    EXPECT_EQ(companyWiseComboItems(f.txtIName),
              (QStringList{"BEVERAGES", "GROCERY", "PERSONAL CARE", "SNACKS"}));
    form_keys::altKey(&f, Qt::Key_P);
    closePreview();
    QString account, title;
    EXPECT_EQ(stagedRows(6, &account, &title, 7).size(),
              9);  // the grand TOTAL staged, the spare row not
    EXPECT_EQ(title, "Category wise Sale");
    EXPECT_EQ(account, "Product :");
    {
        const QStringList problems = LayoutProblems(&f);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
}

}  // namespace
