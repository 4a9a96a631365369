// The salesman-wise sale screen, driven by keys as staff do.
#include "reports/frmItemsmanwiseSale.h"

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

// Adds two salesmen to the line analysis data, since the screen fills its salesman box from the
// SMan table. One test works through the item and bill views by keys, with preview, text and
// export. The other empties the table again and then checks that an impossible date stops a Show
// before it reaches the database.
struct SalesmanWiseSaleForm : LineAnalysisScreen {
    void SetUp() override {
        LineAnalysisScreen::SetUp();
        // S02 goes in before S01, yet the screen opens on S01, so the box does not simply follow
        // the order of insertion.
        for (const char* s : {"S02", "S01"})
            gCompanyConn.exec(QStringLiteral("INSERT INTO SMan (SCode, SName) VALUES (?, ?)"),
                              {QString::fromUtf8(s), QString::fromUtf8(s)});
    }
};

TEST_F(SalesmanWiseSaleForm, ItemAndBillWiseByKeys) {
    RegisterReportForms();
    auto* f = qobject_cast<frmItemsmanwiseSale*>(
        FormManager::instance().open(QStringLiteral("frmItemsmanwiseSale")));
    ASSERT_TRUE(f);
    QPointer<frmItemsmanwiseSale> alive(f);
    EXPECT_EQ(f->windowTitle(), "Sales Men Wise Sale");
    EXPECT_EQ(f->txtSman->currentText(), "S01");
    EXPECT_TRUE(f->OpItem->isChecked());
    EXPECT_TRUE(f->ChkRPT->isChecked());
    SHOW_OR_SKIP(*f);

    ASSERT_TRUE(showApril(*f));
    // The totals row adds 10 + 5 + 8 = 23 and 500.00 + 500.00 + 400.00 = 1400.00. This view has no
    // empty row above the total, while the bill view below has one.
    EXPECT_EQ(AnalysisGridBody(f->grid(), 1, 6),
              (QStringList{"A00001|02-Apr-2024|SUGAR 1KG|10|50.00|500.00",
                           "A00001|02-Apr-2024|TEA 250G|5|100.00|500.00",
                           "A00006|05-Apr-2024|SOAP|8|50.00|400.00", "||Total|23||1400.00"}));
    form_keys::altKey(f, Qt::Key_P);
    EXPECT_EQ(closePreview(), "Sale Invoice");
    QString account, title;
    // The three item lines are staged without the totals row.
    EXPECT_EQ(stagedRows(6, &account, &title, 7).size(), 3);
    EXPECT_EQ(account, "Sman :S01");
    EXPECT_EQ(title, "Item SMan wise Sale");

    spaceOn(f->OpBill);
    ASSERT_TRUE(f->OpBill->isChecked());
    ASSERT_TRUE(showApril(*f));
    // The last column is the amount less the fifth column plus the tax: 1000.00 - 50.00 + 171.00 =
    // 1121.00. A bill with neither leaves those cells empty and keeps its 400.00.
    EXPECT_EQ(AnalysisGridBody(f->grid(), 1, 7),
              (QStringList{"A00001|02-Apr-2024|RAMESH TRADERS|1000.00|50.00|171.00|1121.00",
                           "A00006|05-Apr-2024|WALK IN|400.00|||400.00", "||||||",
                           "||Total|1400.00|50.00|171.00|1521.00"}));
    form_keys::altKey(f, Qt::Key_P);
    closePreview();
    const QStringList staged = stagedRows(7, &account);
    // The empty row is staged along with the bills, but the total below it is not.
    EXPECT_EQ(staged, (QStringList{"A00001|02-Apr-2024|RAMESH TRADERS|1000.00|50.00|171.00|1121.00",
                                   "A00006|05-Apr-2024|WALK IN|400.00|||400.00", "||||||"}));
    EXPECT_EQ(account, "SMan :S01");

    spaceOn(f->ChkRPT);
    form_keys::altKey(f, Qt::Key_P);
    EXPECT_EQ(viewerShown, 1);
    const QStringList lines = devLines();
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[4], QString(97, u'='));
    EXPECT_EQ(lines[7],
              "A00001      02-Apr-2024RAMESH TRADERS                1000.00     50.00      171.00  "
              "   1121.00");

    // Export: columns 1 to 6, headings, an empty row, then the rows.
    form_keys::altKey(f, Qt::Key_E);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));
    // Clears the message about the saved file, so the check further down sees just what the later
    // steps say.
    inst.prompts.told.clear();
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "BillNo");
    EXPECT_EQ(c.value("F1"), "Tax Amt");
    // The grid has seven columns in this view, but the sheet stops after the tax and leaves out
    // the bill's final amount.
    EXPECT_EQ(c.value("G1"), "");
    EXPECT_EQ(c.value("A3"), "A00001");

    // The box cleared: every salesman's bills.
    form_keys::fill(f->txtSman, QString());
    ASSERT_TRUE(showApril(*f));
    QStringList bills;
    for (int r = 1; r < f->grid().rowCount(); ++r) bills << f->grid().text(r, 1);
    // A00002 was not in S01's list and now follows A00006, so the rows are not in plain bill
    // number order. The two empty entries are the spacer and the totals row.
    EXPECT_EQ(bills, (QStringList{"A00001", "A00006", "A00002", "", ""}));
    EXPECT_TRUE(inst.prompts.told.isEmpty());
    {
        const QStringList problems = LayoutProblems(f);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }

    form_keys::altKey(f, Qt::Key_C);
    ASSERT_TRUE(form_keys::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(SalesmanWiseSaleForm, NoSalesmanAndARefusedDate) {
    gCompanyConn.exec(QStringLiteral("DELETE FROM SMan"));
    frmItemsmanwiseSale f;
    // The form lives on the stack here, so Qt must not delete it when it closes; that would free
    // memory it does not own.
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(f.txtSman->count(), 0);
    EXPECT_EQ(f.txtSman->currentText(), "");
    SHOW_OR_SKIP(f);
    ASSERT_TRUE(showApril(f));
    // With no salesman to pick, the box is empty and nothing is filtered out: 31 in all, against
    // 23 for S01 alone.
    EXPECT_EQ(f.grid().text(f.grid().rowCount() - 1, 4), "31");  // every bill's lines

    int statements = 0;
    // Counts the statements sent to the database while the date is refused. The lambda holds a
    // reference to a local variable, so it has to be taken off again before the test returns.
    Db::setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    form_keys::fill(f.txtFrom, QStringLiteral("31/02/2024"));
    form_keys::altKey(&f, Qt::Key_S);
    // February has no 31st, so the Show must not even start. The user gets one message and the
    // typed text stays in the box to be corrected.
    EXPECT_FALSE(f.running());
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(f.txtFrom->text(), "31/02/2024");
    EXPECT_EQ(inst.prompts.told.size(), 1);
}

}  // namespace
