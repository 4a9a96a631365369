// The item bill-wise sale and purchase screen, driven by keys as staff do.
#include "reports/frmItemBillwiseSale.h"

#include <QCheckBox>
#include <QComboBox>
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

using ItemBillWiseSaleForm = LineAnalysisScreen;

// One form is carried through customer totals, purchase and item totals in turn, and it keeps its
// boxes between steps, so the order of the key presses matters. After a Show the grid is compared
// first, then the same rows are followed into the staged preview table, the text print or the
// exported sheet.
TEST_F(ItemBillWiseSaleForm, SaleLinesCustomerTotalsAndPurchaseByKeys) {
    RegisterReportForms();
    auto* f = qobject_cast<frmItemBillwiseSale*>(
        FormManager::instance().open(QStringLiteral("frmItemBillwiseSale")));
    ASSERT_TRUE(f);
    QPointer<frmItemBillwiseSale> alive(f);
    EXPECT_EQ(f->txtIName->count(), 3);
    EXPECT_EQ(f->txtIName->itemText(0), "SOAP");
    EXPECT_TRUE(f->OpSale->isChecked());
    EXPECT_TRUE(f->CHkRPT->isChecked());
    SHOW_OR_SKIP(*f);

    form_keys::fill(f->txtIName, QStringLiteral("SUGAR 1KG"));
    ASSERT_TRUE(showApril(*f));
    // Columns 1 to 7 are joined with bars, so a row ending in three bars has nothing in its last
    // three columns.
    EXPECT_EQ(AnalysisGridBody(f->grid(), 1, 7).mid(0, 3),
              (QStringList{"A00001|02-Apr-2024|ITM01|SUGAR 1KG|||",
                           "A00002|30-Apr-2024|ITM01|SUGAR 1KG||PRIYA|9811111111",
                           "Z99999|15-Apr-2024|ITM01|SUGAR 1KG|||"}));
    EXPECT_EQ(f->grid().text(5, 10), "650.00");

    // Customer totals, staged with the columns the grid lacks as "".
    spaceOn(f->CHKCUSTOMERWISETOTAL);
    ASSERT_TRUE(showApril(*f));
    // Rows are not merged by customer code: C001 stands twice, with 10 and with 1. The total adds
    // all three quantities, 10 + 1 + 2 = 13, below an empty row.
    EXPECT_EQ(AnalysisGridBody(f->grid(), 1, 4),
              (QStringList{"C001|RAMESH TRADERS|10|0", "C001|RAMESH TRADERS|1|0", "C002|PRIYA|2|0",
                           "|||", "|Total|13|0"}));
    form_keys::altKey(f, Qt::Key_P);
    EXPECT_EQ(closePreview(), "Sale Invoice");
    QString account, title;
    const QStringList staged = stagedRows(14, &account, &title, 15);
    ASSERT_EQ(staged.size(), 4);
    // Four grid columns give three bars and ten more make fourteen fields. The grid has five rows
    // but four are staged, as the totals row stays out.
    EXPECT_EQ(staged[0], "C001|RAMESH TRADERS|10|0" + QString(10, u'|'));
    EXPECT_EQ(account, "Product :SUGAR 1KG");
    EXPECT_EQ(title, "Bill Item wise Sale");
    // And as text: the bill-list fields, a name wider than its field written whole.
    spaceOn(f->CHkRPT);
    form_keys::altKey(f, Qt::Key_P);
    EXPECT_EQ(viewerShown, 1);
    EXPECT_EQ(devLines().value(7).toStdString(),
              ("C001        RAMESH TRADERS10" + QString(24, u' ') + "     0" + QString(22, u' '))
                  .toStdString());

    // Purchase ignores the customer box: the purchase lines (none here).
    spaceOn(f->OpPurchase);
    // The customer box is still ticked here, and with no purchase lines the total lands in row 2,
    // under an empty row 1.
    ASSERT_TRUE(f->OpPurchase->isChecked());
    ASSERT_TRUE(showApril(*f));
    EXPECT_EQ(f->grid().heading(11), "NTotal");
    EXPECT_EQ(f->grid().text(2, 3), "Total");

    // Item totals of all sales.
    spaceOn(f->OpSale);
    // Space toggles, so this press clears the tick set earlier, before the item box gets its own.
    spaceOn(f->CHKCUSTOMERWISETOTAL);
    spaceOn(f->CHKItemwisetotal);
    form_keys::fill(f->txtIName, QString());
    ASSERT_TRUE(showApril(*f));
    EXPECT_EQ(AnalysisGridBody(f->grid(), 2, 5).last(), "Total|32||1850.00");
    form_keys::altKey(f, Qt::Key_P);
    EXPECT_EQ(viewerShown, 2);
    const QStringList lines = devLines();
    EXPECT_EQ(lines.value(2).trimmed(), "Item Wise Sale");
    // The quantity times the rate gives the amount: 14 x 50.00 = 700.00.
    EXPECT_EQ(lines.value(7),
              "ITM03       SOAP                               14     50.00      700.00");

    form_keys::altKey(f, Qt::Key_E);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_DOUBLE_EQ(cells(opened[0]).value("D2").toDouble(), 14);
    EXPECT_EQ(inst.prompts.told, SavedTold(opened));
    {
        const QStringList problems = LayoutProblems(f);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
    form_keys::altKey(f, Qt::Key_C);
    // The pointer turns null when the form is destroyed, so this waits for its deletion and not
    // just for it to hide.
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

}  // namespace
