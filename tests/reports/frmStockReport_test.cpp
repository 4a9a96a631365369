// The stock report launcher, item-wise stocks and the item ledger, driven by
// keys as staff do.
#include "reports/frmStockReport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "common/clock.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_stream.h"
#include "reports/frmItemLedger.h"
#include "reports/frmItemWiseStocks.h"
#include "reports/report_grid_view_ui.h"
#include "schema/staging_file.h"
#include "shell/report_forms_ui.h"
#include "stock_truth.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

// Drives the stock launcher, the item list and the item ledger against a seeded company: the
// launcher takes a day and options, its Show button fills the list, and a row of the list opens
// the ledger for that item. Screens are reached by name through FormManager; launcher() opens its
// form, while list() and ledger() only look theirs up and give null when none is open. Two hooks
// catch printing and exporting in viewerShown and opened, which start fresh because gtest builds a
// new fixture for each test. The expected grid texts depend on the data seeded in SetUp.
struct StockReportForms : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 0))};
    QStringList opened;
    int viewerShown = 0;

    void SetUp() override {
        // The company has to be open before SeedStockTruth can write through gCompanyConn further
        // down.
        OpenScratchCompany(inst);
        OpenTempConnection();
        // The name and address are globals that head the printed page, where the print test
        // expects them centred, so TearDown empties them again for later tests.
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gCompanyAdd1 = QStringLiteral("14 MG ROAD");
        gLeftMargin = 0;
        // Keeps the path of each exported document, so that a test can read the workbook back
        // through opened.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        SetViewerHook([this](const QString&) { ++viewerShown; });
        SeedStockTruth(gCompanyConn);
        RegisterReportForms();
    }
    void TearDown() override {
        // The screens go first, while the hooks and the temporary connection are still in place. A
        // screen the test never opened is found as null and passed over.
        for (const char* name : {"frmItemLedger", "frmItemWiseStocks", "frmStockReport"})
            if (QWidget* w = FormManager::instance().find(QString::fromLatin1(name))) delete w;
        // Both hooks hold a pointer to this fixture, which dies after the test, so they must not
        // outlive it.
        SetOpenDocumentHook(nullptr);
        SetViewerHook(nullptr);
        gTempConn.close();
        gCompanyName.clear();
        gCompanyAdd1.clear();
    }

    frmStockReport* launcher() {
        return qobject_cast<frmStockReport*>(
            FormManager::instance().open(QStringLiteral("frmStockReport")));
    }
    static frmItemWiseStocks* list() {
        return qobject_cast<frmItemWiseStocks*>(
            FormManager::instance().find(QStringLiteral("frmItemWiseStocks")));
    }
    static frmItemLedger* ledger() {
        return qobject_cast<frmItemLedger*>(
            FormManager::instance().find(QStringLiteral("frmItemLedger")));
    }
    // The day typed, the options set by keys, then Enter on Show; the list once filled.
    static frmItemWiseStocks* showStock(frmStockReport& f, const QString& day, const QString& nill,
                                        const QString& value) {
        using namespace form_keys;
        fill(f.txtAsonDate, day);
        fill(f.txtNill, nill);
        fill(f.txtShowValue, value);
        into(f.cmdShow);
        enterOnButton();
        frmItemWiseStocks* l = list();
        // Null comes back both when Show opened no list and when the list is still filling after
        // the wait, so callers assert the result before reading the grid. A list left open by an
        // earlier call is found as well.
        if (!l || !waitUntil([&] { return !l->running(); })) return nullptr;
        return l;
    }
    static QString rowText(const ReportGrid& g, int r, int from, int to) {
        QStringList cells;
        // Both ends of the column range are included, and an empty cell leaves nothing between its
        // bars: "Total :||46|45||" is the label, a blank lot, two quantities and two blank values.
        for (int c = from; c <= to; ++c) cells << g.text(r, c);
        return cells.join(QLatin1Char('|'));
    }
    static QString allRows(const ReportGrid& g, int from, int to) {
        QStringList out;
        // Row 0 holds the headings, so the data starts at row 1; the totals row at the end is
        // included.
        for (int r = 1; r < g.rowCount(); ++r) out << rowText(g, r, from, to);
        return out.join(QLatin1Char('\n'));
    }
};

}  // namespace

TEST_F(StockReportForms, TheLauncherListsItemWiseAndBatchWiseStocks) {
    frmStockReport* f = launcher();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Stock Report");
    // The day offered is the fixture's fixed clock, 14 March 2025, written day first.
    EXPECT_EQ(f->txtAsonDate->text(), "14/03/2025");
    EXPECT_TRUE(f->OpAllItems->isChecked());
    EXPECT_EQ(f->OpAllItems->text(), "All Item");
    EXPECT_EQ(f->OpGroup->text(), "Category Wise");
    EXPECT_FALSE(f->txtCategory->isEnabled());
    EXPECT_EQ(f->txtCategory->currentText(), "");
    QStringList groups;
    for (int i = 0; i < f->txtCategory->count(); ++i) groups << f->txtCategory->itemText(i);
    // The groups are already loaded although the box is disabled and shows no choice yet.
    EXPECT_EQ(groups, QStringList({"BEVERAGES", "GRAINS", "TOILETRIES"}));
    EXPECT_EQ(f->txtNill->text(), "N");
    EXPECT_EQ(f->txtShowValue->text(), "N");
    EXPECT_EQ(f->cmdShow->text(), "Show");
    EXPECT_EQ(f->cmdCancel->text(), "&Cancel");
    SHOW_OR_SKIP(*f);

    // Lower case typed is upper-cased.
    frmItemWiseStocks* l =
        showStock(*f, QStringLiteral("01/02/2025"), QStringLiteral("n"), QStringLiteral("y"));
    ASSERT_TRUE(l);
    EXPECT_EQ(f->txtShowValue->text(), "Y");
    EXPECT_EQ(l->windowTitle(), "Item Wise Stocks");
    EXPECT_EQ(l->grid().heading(4), "As On 01/02/2025");
    // With values on, each quantity is followed further right by its worth: tea has 22.5 and 2250,
    // so 100 a unit, and soap at -5 gives -100, so negative stock is listed and lowers the total.
    // The quantities add up to 45.5 and 45.25, and the totals row shows them as whole numbers, 46
    // and 45.
    EXPECT_EQ(allRows(l->grid(), 2, 7).toStdString(),
              "ASSAM TEA 250G|LOT-TEA001|23|22.5|2300|2250\n"
              "BASMATI RICE 1KG|LOT-RIC001|12.5|19.75|1125|1777.5\n"
              "BATH SOAP 75G|LOT-SOP001|5|-5|100|-100\n"
              "GREEN TEA 100G|LOT-TEA002|5|8|400|640\n"
              "Total :||46|45||");

    form_keys::into(f->txtNill);
    l = showStock(*f, QStringLiteral("01/02/2025"), QStringLiteral("Y"), QStringLiteral("N"));
    ASSERT_TRUE(l);
    // With Y in txtNill the rows are split further: the 22.5 of ASSAM TEA becomes 20 in B-T1 and
    // 2.5 in B-T2, and the quantities move one column right, to 5 and 6. T2 is listed although its
    // first quantity is 0. The totals stay at 46 and 45.
    EXPECT_EQ(
        allRows(l->grid(), 3, 6).toStdString(),
        "T1|B-T1|23|20\nT2|B-T2|0|2.5\nR1|B-R1|12.5|19.75\nS1|B-S1|5|-5\nG1|B-G1|5|8\n||46|45");

    // Category wise, typed in another case.
    form_keys::into(f->OpGroup);
    form_keys::press(Qt::Key_Space);
    EXPECT_TRUE(f->OpGroup->isChecked());
    EXPECT_TRUE(f->txtCategory->isEnabled());
    form_keys::fill(f->txtCategory, QStringLiteral("beverages"));
    l = showStock(*f, QStringLiteral("01/02/2025"), QStringLiteral("N"), QStringLiteral("N"));
    ASSERT_TRUE(l);
    // Only the two teas remain. Their second quantities, 22.5 and 8, make 30.5, shown as 31, so a
    // half is rounded up and not to the even number.
    EXPECT_EQ(allRows(l->grid(), 1, 5).toStdString(),
              "TEA001|ASSAM TEA 250G|LOT-TEA001|23|22.5\nTEA002|GREEN TEA "
              "100G|LOT-TEA002|5|8\n|Total :||28|31");
    // Back to all items: the category is emptied and disabled.
    form_keys::into(f->OpAllItems);
    form_keys::press(Qt::Key_Space);
    EXPECT_FALSE(f->txtCategory->isEnabled());
    EXPECT_EQ(f->txtCategory->currentText(), "");

    // An empty day is refused with a message; nothing else opens.
    delete l;
    form_keys::fill(f->txtAsonDate, QString());
    form_keys::into(f->cmdShow);
    form_keys::enterOnButton();
    EXPECT_FALSE(list());
    // One message for the whole test also proves that none of the earlier, valid runs raised one.
    EXPECT_EQ(inst.prompts.told.size(), 1);
}

TEST_F(StockReportForms, ARowOpensTheItemsLedgerAsOnTheListedDay) {
    frmStockReport* f = launcher();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    frmItemWiseStocks* l =
        showStock(*f, QStringLiteral("28/02/2025"), QStringLiteral("N"), QStringLiteral("N"));
    ASSERT_TRUE(l);
    ASSERT_TRUE(form_keys::show(*l));
    // Enter on the totals row does nothing.
    l->MSGrid->setFocus();
    // The view's model has no heading row, so its rows lie one below the grid's. In a grid of 6
    // rows the totals are grid row 5 and model row 4, hence the 2 taken off.
    l->MSGrid->setCurrentIndex(l->MSGrid->model()->index(l->grid().rowCount() - 2, 1));
    form_keys::press(Qt::Key_Return);
    EXPECT_FALSE(ledger());
    // Enter on ASSAM TEA.
    l->MSGrid->setCurrentIndex(l->MSGrid->model()->index(0, 1));
    form_keys::press(Qt::Key_Return);
    frmItemLedger* g = ledger();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->windowTitle(), "Item Ledger");
    EXPECT_EQ(g->txtItemName->text(), "ASSAM TEA 250G");
    EXPECT_EQ(g->lblOpQty->text(), "Op Qty. :");
    EXPECT_EQ(g->OpQty->text(), "10");
    EXPECT_EQ(g->grid().colCount(), 8);
    // Rows run by entry number, not by date, and the balance follows that order from the opening
    // 10: less 2 is 8, plus 4 is 12, plus 2 is 14, less 1.5 is 12.5, and so on to 23.5. The totals
    // row rounds to whole numbers: 28 in, 14.5 out shown as 15, and the closing 23.5 as 24.
    EXPECT_EQ(allRows(g->grid(), 1, 7).toStdString(),
              "A00001|20-Feb-2025|Stock Adj.|CASH||2|8\n"
              "K00001|10-Feb-2025|Performa Pur|CASH|4||12\n"
              "L00001|01-Feb-2025|Sale Return|CASH|2||14\n"
              "M00001|12-Feb-2025|Performa Sale|CASH||1.5|12.5\n"
              "P00001|10-Jan-2025|Purchase|CASH|22||34.5\n"
              "R00001|01-Feb-2025|Purchase|CASH||3|31.5\n"
              "S000000001|15-Jan-2025|Sale|CASH||8|23.5\n"
              "|||Total :|28|15|24");
    const int totals = g->grid().rowCount() - 1;
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(g->grid().cell(totals, 7).back, (CellColour{255, 255, 255}));

    // The ledger's print and copy.
    ASSERT_TRUE(form_keys::show(*g));
    g->mnuPrint->trigger();
    EXPECT_EQ(viewerShown, 1);
    // The viewer hook only counts, so the printed text is read from the file the print left
    // behind.
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(dev.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Item Ledger")));
    EXPECT_TRUE(text.contains(QStringLiteral("Stock Adj.")));
    EXPECT_EQ(g->Popup->actions().value(2)->text(), "E&xit");
    g->mnuExport->trigger();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("A1"), "Entry/BillNo");
    // Sheet row 2 is blank here, so a grid row lands two rows lower in the sheet: the totals, grid
    // row 8, are in row 10. Grid column 1 becomes column A, which puts column 7 in G.
    EXPECT_EQ(c.value("A2"), "");
    EXPECT_EQ(c.value("A3"), "A00001");
    EXPECT_EQ(c.value("D10"), "Total :");
    EXPECT_EQ(c.value("G10"), "24");
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));

    // Esc closes the ledger, then the list.
    QPointer<frmItemLedger> ledgerAlive(g);
    g->MSGrid->setFocus();
    form_keys::press(Qt::Key_Escape);
    ASSERT_TRUE(form_keys::waitUntil([&] { return ledgerAlive.isNull(); }));
    QPointer<frmItemWiseStocks> listAlive(l);
    ASSERT_TRUE(form_keys::show(*l));
    l->MSGrid->setFocus();
    form_keys::press(Qt::Key_Escape);
    ASSERT_TRUE(form_keys::waitUntil([&] { return listAlive.isNull(); }));
}

TEST_F(StockReportForms, TheItemWisePrintAndCopy) {
    frmStockReport* f = launcher();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    frmItemWiseStocks* l =
        showStock(*f, QStringLiteral("01/02/2025"), QStringLiteral("N"), QStringLiteral("N"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Popup->actions().value(2)->text(), "&Exit");
    l->mnuPrint->trigger();
    EXPECT_EQ(viewerShown, 1);
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(dev.readAll()).split(QStringLiteral("\r\n"));
    const QString rule(79, u'=');
    // The page is 79 wide and titles are padded evenly on both sides, with any odd space dropped:
    // the 19 letters of the company name get 30 and 30, while the 10 of the address get 34 and 34,
    // making 78. The last empty entry comes from the line end that closes the file.
    const QStringList expected = {
        QString(30, u' ') + "SHREE GANESH STORES" + QString(30, u' '),
        QString(34, u' ') + "14 MG ROAD" + QString(34, u' '),
        QString(31, u' ') + "Item Wise Stocks" + QString(31, u' '),
        "",
        rule,
        "Item Code      Item Name                                         Lotno",
        rule,
        "TEA001         ASSAM TEA 250G                               LOT-TEA001",
        "RIC001         BASMATI RICE 1KG                             LOT-RIC001",
        "SOP001         BATH SOAP 75G                                LOT-SOP001",
        "TEA002         GREEN TEA 100G                               LOT-TEA002",
        rule,
        "               Total :                                                ",
        rule,
        ""};
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
    l->mnuExport->trigger();
    ASSERT_EQ(opened.size(), 1);
    // Unlike the ledger's sheet, this one has its first item directly under the headings.
    EXPECT_EQ(cells(opened[0]).value("A2"), "TEA001");
}

TEST_F(StockReportForms, TheScreensFitASmallScreen) {
    frmStockReport* f = launcher();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // The problems are joined into one text, so a failure prints each of them and not just a
    // count.
    EXPECT_EQ(LayoutProblems(f).join(QLatin1Char('\n')).toStdString(), "");
    frmItemWiseStocks* l =
        showStock(*f, QStringLiteral("28/02/2025"), QStringLiteral("Y"), QStringLiteral("Y"));
    ASSERT_TRUE(l);
    ASSERT_TRUE(form_keys::show(*l));
    EXPECT_EQ(LayoutProblems(l).join(QLatin1Char('\n')).toStdString(), "");
    // Calls the double-click handler directly with row 1, the first row under the headings,
    // instead of going through the keys.
    l->MSGrid_DblClick(1);
    frmItemLedger* g = ledger();
    ASSERT_TRUE(g);
    ASSERT_TRUE(form_keys::show(*g));
    EXPECT_EQ(LayoutProblems(g).join(QLatin1Char('\n')).toStdString(), "");
}
