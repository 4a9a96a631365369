// The purchase analysis screen driven by keys as staff do, in its three modes.
#include "reports/frmSupplierItemWisePurchase.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "common/clock.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "purchase_analysis_fixture.h"
#include "reports/report_grid_view_ui.h"
#include "shell/report_forms_ui.h"
#include "test_env.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/open_document_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

// Runs the purchase analysis screen on a seeded shop, opening it through FormManager with a mode
// string that decides its captions, lists and tick box. A test types dates and choices, presses
// Show, waits until running() turns false and then reads the grid, the exported sheet or the
// recorded prompts. The report is read in the background over the screen's own connection, so
// TearDown has to see the screen gone before the database closes. The clock stands at 10 June
// 2024, which both date boxes offer on opening.
struct PurchaseAnalysisForm : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 6, 10), QTime(10, 0))};
    QStringList opened;

    void SetUp() override {
        OpenScratchCompany(inst);
        SeedPurchaseShop(gCompanyConn);
        // Keeps the path of each exported document, so that the sheet can be read back and Print
        // can be shown to open nothing.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        RegisterReportForms();
    }
    void TearDown() override {
        // The screen and its reader's connection go before the database does.
        QPointer<QWidget> alive =
            FormManager::instance().find(QStringLiteral("frmSupplierItemWisePurchase"));
        FormManager::instance().close(QStringLiteral("frmSupplierItemWisePurchase"));
        // The wait ends at once when the test left no screen open, since the pointer is then null
        // from the start.
        form_keys::waitUntil([&] { return alive.isNull(); });
        SetOpenDocumentHook(nullptr);
    }

    static frmSupplierItemWisePurchase* open(const char* mode) {
        // The mode travels in the opening request, so calling this again while the screen is open
        // switches its mode.
        FormOpening o;
        o.form = QStringLiteral("frmSupplierItemWisePurchase");
        o.formMode = QString::fromLatin1(mode);
        return qobject_cast<frmSupplierItemWisePurchase*>(FormManager::instance().open(o));
    }
    static QStringList headings(const QTreeWidget* list) {
        QStringList out;
        for (int c = 0; c < list->columnCount(); ++c) out << list->headerItem()->text(c);
        return out;
    }
    static QStringList codes(const QTreeWidget* list) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
        return out;
    }
    // Moves down the shown list (the cursor in it) to the row of the code.
    static bool downTo(const QTreeWidget* list, const QString& code) {
        // The keys go to whatever has the focus, so the list must have it already. The current row
        // is tested before each press, and the limit of 50 turns a missing code into false instead
        // of an endless loop.
        for (int i = 0; i < 50; ++i) {
            if (list->currentItem() && list->currentItem()->text(0) == code) return true;
            form_keys::press(Qt::Key_Down);
        }
        return false;
    }
    static bool show(frmSupplierItemWisePurchase& f) {
        form_keys::into(f.cmdOk);
        form_keys::enterOnButton();
        // A refused Show never starts running, so true here means only that nothing is running.
        // Callers must check the grid to know that the report came.
        return form_keys::waitUntil([&] { return !f.running(); });
    }
    static QStringList column(const ReportGrid& g, int col) {
        QStringList out;
        // Starts below the heading row and takes in the totals row, which is why several expected
        // columns end with an empty text.
        for (int r = 1; r < g.rowCount(); ++r) out << g.text(r, col);
        return out;
    }
};

TEST_F(PurchaseAnalysisForm, EachMenuEntryGivesItsWholeMode) {
    const struct {
        const char* mode;
        const char *caption, *upper, *lower;
        bool check;
        const char* checkCaption;
        // A null caption or an empty code list in the table below means that this point is not
        // checked for the mode. The first mode stands again at the end to prove that its headings
        // and hidden tick box return after the other two.
        QStringList upperHeadings, lowerHeadings, upperCodes;
    } modes[] = {
        {"ITEM_WISE_PUR",
         "Supp Bill Wise Purchase",
         "Party Name:",
         "Item Name:",
         false,
         nullptr,
         {"Code", "Name", "Add1", "Add2", "Phone"},
         {"Code", "Name", "Unit", "PRate", "PTax ", "Category", "Company", "SName", "ITEM DISC "},
         {}},
        {"CATEGORYWISEPUR",
         "Category Suppliers Wise Purchase",
         "Category :",
         "Customer :",
         true,
         "Gategory wise Total",
         {"Code", "Name"},
         {"Code", "Name", "Add1", "Add2", "Phone"},
         {"G1", "G2"}},
        {"COMPANYWISEPUR",
         "Category Suppliers Wise Purchase",
         "Company :",
         "Customer :",
         true,
         "Company wise Total",
         {"Code", "Name"},
         {"Code", "Name", "Add1", "Add2", "Phone"},
         {"C2", "C1"}},
        {"ITEM_WISE_PUR",
         "Supp Bill Wise Purchase",
         "Party Name:",
         "Item Name:",
         false,
         nullptr,
         {"Code", "Name", "Add1", "Add2", "Phone"},
         {"Code", "Name", "Unit", "PRate", "PTax ", "Category", "Company", "SName", "ITEM DISC "},
         {}},
    };
    QPointer<frmSupplierItemWisePurchase> first;
    for (const auto& m : modes) {
        frmSupplierItemWisePurchase* f = open(m.mode);
        ASSERT_TRUE(f) << m.mode;
        if (!first) {
            first = f;
        }
        // The open screen takes the new mode whole.
        EXPECT_EQ(f, first.data());
        SCOPED_TRACE(m.mode);
        EXPECT_EQ(f->windowTitle(), m.caption);
        EXPECT_EQ(f->Label3->text(), m.upper);
        EXPECT_EQ(f->Label4->text(), m.lower);
        // isVisibleTo asks whether the box would appear if the form were shown, so the check works
        // while the form itself is still hidden.
        EXPECT_EQ(f->Check1->isVisibleTo(f), m.check);
        if (m.checkCaption) {
            EXPECT_EQ(f->Check1->text(), m.checkCaption);
        }
        EXPECT_EQ(headings(f->ListofCustomer), m.upperHeadings);
        EXPECT_EQ(headings(f->ListofItem), m.lowerHeadings);
        if (!m.upperCodes.isEmpty()) {
            // The order counts as well: the company list puts C2 before C1, so it does not run by
            // code.
            EXPECT_EQ(codes(f->ListofCustomer), m.upperCodes);
        }
        EXPECT_FALSE(f->ListofCustomer->isVisibleTo(f));
        EXPECT_EQ(f->from->text(), "10/06/2024");
        EXPECT_EQ(f->Upto->text(), "10/06/2024");
        // From the second mode on, this fails if the X set at the end of the previous round is
        // still there.
        EXPECT_TRUE(f->CustomerListCode.isEmpty());
        // A choice of this mode that the next one must not keep.
        f->CustomerListCode = QStringLiteral("X");
        f->aacname->setText(QStringLiteral("X"));
    }
    // Another screen's mode leaves it as it was.
    frmSupplierItemWisePurchase* f = open("Delete");
    EXPECT_EQ(f->windowTitle(), "Supp Bill Wise Purchase");
    EXPECT_EQ(f->aacname->text(), "X");
}

TEST_F(PurchaseAnalysisForm, RegisterByKeysWithPickedSupplierAndItemThenExport) {
    frmSupplierItemWisePurchase* f = open("ITEM_WISE_PUR");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    using namespace form_keys;
    fill(f->from, QStringLiteral("01/04/2024"));
    fill(f->Upto, QStringLiteral("30/04/2024"));

    // Enter on the empty box calls up the list; Down enters it; Enter picks.
    into(f->aacname);
    press(Qt::Key_Return);
    ASSERT_TRUE(f->ListofCustomer->isVisible());
    // Esc drops the list without choosing and gives the focus back to the box, so that F4 can call
    // the list up again from there.
    press(Qt::Key_Escape);
    EXPECT_FALSE(f->ListofCustomer->isVisible());
    EXPECT_EQ(focus(), f->aacname);
    press(Qt::Key_F4);
    ASSERT_TRUE(f->ListofCustomer->isVisible());
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), f->ListofCustomer);
    ASSERT_TRUE(downTo(f->ListofCustomer, QStringLiteral("SUP01")));
    press(Qt::Key_Return);
    // The pick fills the box with the name and keeps the code apart, then moves on to the item
    // box.
    EXPECT_EQ(f->CustomerListCode, "SUP01");
    EXPECT_EQ(f->aacname->text(), "RAJ TRADERS");
    EXPECT_FALSE(f->ListofCustomer->isVisible());
    EXPECT_EQ(focus(), f->ainame);

    // One letter refills the list out of sight; two show it.
    type(QStringLiteral("s"));
    EXPECT_FALSE(f->ListofItem->isVisible());
    // The list was refilled although it is hidden, so the contents can be checked before the
    // second letter shows it.
    EXPECT_EQ(codes(f->ListofItem), QStringList({"I1"}));
    type(QStringLiteral("o"));
    ASSERT_TRUE(f->ListofItem->isVisible());
    EXPECT_EQ(headings(f->ListofItem).value(3), "PRate");
    EXPECT_EQ(f->ListofItem->topLevelItem(0)->text(3), "95.00");
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), f->ListofItem);
    press(Qt::Key_Return);
    EXPECT_EQ(f->ItemListCode, "I1");
    EXPECT_EQ(f->ainame->text(), "SOAP");
    // Picking an item leaves the focus in its box, while picking a supplier moved it on, so one
    // more Enter is needed to reach Show.
    EXPECT_EQ(focus(), f->ainame);
    // Enter on the filled box goes on to Show.
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->cmdOk);
    enterOnButton();
    ASSERT_TRUE(waitUntil([&] { return !f->running(); }));
    const ReportGrid& g = f->grid();
    // A bill number stands only in the row where its bill begins, here rows 1 and 4. Row 8 carries
    // the bill total and has no number.
    EXPECT_EQ(column(g, 1), (QStringList{"P00001", "", "", "P00002", "", "", "", ""}));
    EXPECT_EQ(g.text(8, 7), "Total Bill Amt:");
    EXPECT_EQ(g.text(8, 8), "2520.00");

    // Print does nothing; Export writes the grid, headings in the first row.
    into(f->cmdPrint);
    enterOnButton();
    EXPECT_TRUE(opened.isEmpty());
    into(f->Command1);
    enterOnButton();
    ASSERT_EQ(opened.size(), 1);
    const QMap<QString, QString> sheet = cells(opened[0]);
    EXPECT_EQ(sheet.value("B1"), "Sr No");
    // The sheet keeps grid column 0 as A, so grid column 4 is E here.
    EXPECT_EQ(sheet.value("E1"), "Item Name");
    EXPECT_EQ(sheet.value("B2"), "P00001");
    // Grid row 8, column 8 lands in I9, one row and one column on because both count from 0. The
    // cell holds the plain number 2520 and leaves the two decimals to its format, where the grid
    // had the text 2520.00.
    EXPECT_EQ(sheet.value("I9"), "2520");
    EXPECT_EQ(xlsxSheet(opened[0], "Sheet1").cells.value("I9").format, "0.00");
    EXPECT_EQ(inst.prompts.told, SavedTold({opened[0]}));
    EXPECT_EQ(LayoutProblems(f).join(QLatin1Char('\n')).toStdString(), "");

    // A different supplier typed over the choice lists that supplier.
    fill(f->aacname, QStringLiteral("o'brien & co"));
    // The item box is emptied too, so that SOAP no longer narrows the result.
    fill(f->ainame, QString());
    fill(f->Upto, QStringLiteral("31/05/2024"));
    ASSERT_TRUE(show(*f));
    EXPECT_EQ(f->grid().text(1, 1), "P00003");
    // The supplier's name stands in column 4, the one headed Item Name, on the row that opens the
    // bill.
    EXPECT_EQ(f->grid().text(1, 4), "O'BRIEN & CO");
}

TEST_F(PurchaseAnalysisForm, ShowRefusesBadDatesAndKeepsTheGrid) {
    frmSupplierItemWisePurchase* f = open("CATEGORYWISEPUR");
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    using namespace form_keys;
    // The same day in both boxes is a valid range of one day; only a From later than Upto is
    // refused.
    fill(f->from, QStringLiteral("05/04/2024"));
    fill(f->Upto, QStringLiteral("05/04/2024"));
    ASSERT_TRUE(show(*f));
    // The category comes first, then the supplier, then the items bought from that supplier, and
    // last the totals row with nothing in this column.
    EXPECT_EQ(column(f->grid(), 1), (QStringList{"GROCERY", "RAJ TRADERS", "OIL", "SOAP", ""}));
    // Kept to prove that a refused Show leaves the earlier result in the grid.
    const QStringList before = column(f->grid(), 7);

    // Dates are read day first, so 05/14/2024 asks for month 14 and fails, as do 31 February and
    // an empty box. The flag tells which box must get the focus: the one at fault, or From when
    // the two are in the wrong order.
    const struct {
        const char *from, *upto, *message;
        bool fromFocused;
    } bad[] = {
        {"06/04/2024", "05/04/2024", "From Date Can't be Greater Than Upto Date !!!", true},
        {"31/02/2024", "05/04/2024", "Invalid Date !!!", true},
        {"01/04/2024", "", "Invalid Date !!!", false},
        {"01/04/2024", "05/14/2024", "Invalid Date !!!", false},
    };
    for (const auto& b : bad) {
        // Emptied for each case, so that exactly one prompt can be expected below.
        inst.prompts.shown.clear();
        // Set as typed, the button pressed at once (leaving the box by keys
        // would already refuse it there).
        f->from->setText(QString::fromLatin1(b.from));
        f->Upto->setText(QString::fromLatin1(b.upto));
        f->cmdOk->click();
        ASSERT_EQ(inst.prompts.shown.size(), 1u) << b.from << " " << b.upto;
        EXPECT_EQ(inst.prompts.shown[0].text, b.message);
        EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
        EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
        EXPECT_EQ(focus(), b.fromFocused ? static_cast<QWidget*>(f->from) : f->Upto);
        EXPECT_FALSE(f->running());
        EXPECT_EQ(column(f->grid(), 7), before);
    }

    // Ticked: the summary by tax rate of the category.
    inst.prompts.shown.clear();
    // The last bad case left 05/14/2024 in Upto with the focus there, and leaving the box by keys
    // would be refused. A valid day is set directly first, so that the typing below can move away.
    f->Upto->setText(QStringLiteral("30/04/2024"));
    fill(f->from, QStringLiteral("01/04/2024"));
    fill(f->Upto, QStringLiteral("30/04/2024"));
    into(f->Check1);
    press(Qt::Key_Space);
    ASSERT_TRUE(f->Check1->isChecked());
    ASSERT_TRUE(show(*f));
    EXPECT_EQ(f->grid().text(0, 1), "Category");
    // Ticked, the rows give one line for each tax rate of the category in place of the items. 12%
    // comes before 5%, so the order is not by rising rate.
    EXPECT_EQ(column(f->grid(), 1),
              (QStringList{"RAJ TRADERS", "GROCERY(12%)", "GROCERY(5%)", "TOTAL", "TOTAL"}));
    // The list was emptied after the bad cases, so this shows that the valid dates and the ticked
    // run raised no prompt.
    EXPECT_TRUE(inst.prompts.shown.empty());
}

}  // namespace
