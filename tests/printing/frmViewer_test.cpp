// The document finder driven by keys, with the screens it hands documents to
// still placeholders that record what they receive.
#include "printing/frmViewer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "ui/entry_boxes_ui.h"
#include "ui/open_document_ui.h"
#include "finder_fixture.h"
#include "form_keys.h"
#include "layout_check.h"
#include "shell/first_window_ui.h"
#include "ui/form_manager_ui.h"
#include "xlsx_cells.h"
#include "export_told.h"

namespace {

using form_keys::altKey;
using form_keys::fill;
using form_keys::focus;
using form_keys::into;
using form_keys::press;

// Adds the finder and a recorder for exported files to the company store. A test opens the finder
// with openFor, works it by keys, calls settle() and then reads from received() what the target
// screen was handed.
struct Finder : FinderFixture {
    void SetUp() override {
        FinderFixture::SetUp();
        RegisterDocumentFinder();
        // Keeps the path of an export instead of starting a program for it. Returning true says
        // that the document was opened.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    void TearDown() override {
        FormManager& forms = FormManager::instance();
        for (const QString& name : forms.openForms()) forms.close(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The hook holds a pointer to this fixture, so it must not stay set once the fixture is
        // gone.
        SetOpenDocumentHook(nullptr);
        FinderFixture::TearDown();
    }
    // Opened as the billing screen's "&List of Bills" opens it.
    frmViewer* openFor(const QString& mode, const QString& series, const QString& caller) {
        // EXPECT does not stop the test, so the callers assert the pointer before they use it.
        frmViewer* v = OpenDocumentFinder(mode, series, caller);
        EXPECT_TRUE(v);
        return v;
    }
    static QStringList column(const QTreeWidget* list, int c) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
        return out;
    }
    static QList<DocumentRequest> received(const QString& form) {
        // Gives an empty list when the form is not open or is not a placeholder, so a comparison
        // with an expected request fails cleanly.
        auto* p = dynamic_cast<PlaceholderForm*>(FormManager::instance().find(form));
        return p ? p->received() : QList<DocumentRequest>{};
    }
    static bool finderOpen() { return FormManager::instance().isOpen(QStringLiteral("frmViewer")); }
    void settle() {
        // A picked row closes the finder, but the window is deleted through a posted event. Tests
        // call this before they ask whether it is still open or what was received.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QStringList opened;
};

}  // namespace

TEST_F(Finder, BillListFromTheBillingScreenAndAPickByKeys) {
    addTodaysBills();
    frmViewer* v = openFor("Sale2", "S", "frmSale2");
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    EXPECT_EQ(v->windowTitle(), "Sale Bill List");
    EXPECT_EQ(v->txtfromDate->text(), "10/05/2024");
    EXPECT_EQ(v->txtUptoDate->text(), "10/05/2024");
    EXPECT_TRUE(v->OpName->isChecked());
    // Compared as text, S000000015 stands between S00000001 and S00000002. Yesterday's bill and
    // the one of series T are left out.
    EXPECT_EQ(column(v->lv1, 1), (QStringList{"S00000001", "S000000015", "S00000002"}));
    // The tax of S00000001, 617.25 + 617.25, shown with a thousands separator.
    EXPECT_EQ(v->lv1->topLevelItem(0)->text(6), "1,234.50");
    EXPECT_EQ(v->lv1->headerItem()->text(12), "INV TIME");
    EXPECT_EQ(v->lv1->columnCount(), 15);
    EXPECT_EQ(LayoutProblems(v), QStringList());

    // Down arrow from a box reaches the list; the second row is picked.
    into(v->txtSearch);
    press(Qt::Key_Down);
    EXPECT_EQ(focus(), v->lv1);
    // The first Down only moved the cursor into the list, onto its first row. This one goes to the
    // second row, S000000015.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    settle();
    EXPECT_FALSE(finderOpen());
    // The fields are the receiving form, the mode, the series, the bill number and the form that
    // asked.
    EXPECT_EQ(received("frmSale2"),
              (QList<DocumentRequest>{{"frmSale2", "Sale2", "S", "S000000015", "frmSale2"}}));
}

TEST_F(Finder, SearchByKeysNarrowsEmptiesAndMatchesLiterally) {
    addTodaysBills();
    frmViewer* v = openFor("Sale2", "S", "frmSale2");
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);

    fill(v->txtSearch, "S00000001");
    into(v->OpBillNo);
    // Typing the text first and choosing the option afterwards works as well, since the search
    // runs only on Alt+F.
    press(Qt::Key_Space);
    EXPECT_TRUE(v->OpBillNo->isChecked());
    press(Qt::Key_Return);  // an option's Enter goes back to the search text
    EXPECT_EQ(focus(), v->txtSearch);
    altKey(v, Qt::Key_F);
    // The number is matched as a part and not as a whole, so S000000015 is found along with
    // S00000001.
    EXPECT_EQ(column(v->lv1, 1), (QStringList{"S00000001", "S000000015"}));

    // "Date" ignores the text.
    into(v->OpDate);
    press(Qt::Key_Space);
    altKey(v, Qt::Key_R);
    // The box still holds S00000001, yet all three bills of the day and series are back.
    EXPECT_EQ(v->lv1->topLevelItemCount(), 3);

    into(v->OpMobile);
    press(Qt::Key_Space);
    fill(v->txtSearch, "98");
    altKey(v, Qt::Key_F);
    // Of the three mobile numbers only 9812345678 contains 98.
    EXPECT_EQ(column(v->lv1, 1), QStringList{"S00000002"});

    // A miss empties the list: nothing is left to pick.
    fill(v->txtSearch, "no such customer");
    altKey(v, Qt::Key_F);
    EXPECT_EQ(v->lv1->topLevelItemCount(), 0);
    // The headings stay when the rows go.
    EXPECT_EQ(v->lv1->headerItem()->text(1), "Billno");

    // A quote and a percent sign both mean something in SQL. Neither may break the query, which
    // would raise a prompt.
    for (const QString& text : {QStringLiteral("D'SO"), QStringLiteral("100%")}) {
        fill(v->txtSearch, text);
        altKey(v, Qt::Key_F);
    }
    EXPECT_TRUE(inst.prompts.shown.empty());
    fill(v->txtSearch, "d'so");
    altKey(v, Qt::Key_F);
    // OpMobile is still the chosen option, so it is expected to match the customer name as well.
    // Case does not count: d'so finds D'SOUZA.
    EXPECT_EQ(column(v->lv1, 1), QStringList{"S000000015"});

    // Enter in the search text goes to the list; Enter there picks.
    into(v->txtSearch);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), v->lv1);
    // The search left a single row, and it is picked without moving to it first.
    press(Qt::Key_Return);
    settle();
    EXPECT_FALSE(finderOpen());
    ASSERT_EQ(received("frmSale2").size(), 1);
    EXPECT_EQ(received("frmSale2")[0].number, "S000000015");
}

TEST_F(Finder, EnterOnAnEmptyListDoesNothing) {
    frmViewer* v = openFor("Sale2", "S", "frmSale2");
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    EXPECT_EQ(v->lv1->topLevelItemCount(), 0);
    into(v->lv1);
    press(Qt::Key_Return);
    // Pending events are delivered before the checks, so a close that was only posted would be
    // noticed too.
    settle();
    EXPECT_TRUE(finderOpen());
    EXPECT_FALSE(FormManager::instance().isOpen("frmSale2"));
}

TEST_F(Finder, AlternateBillingScreenTakesTheBillOfAVirIduShop) {
    addTodaysBills();
    // A global that has to be set before the row is picked. TearDown clears it.
    gOrgName = "Vir Idu";
    frmViewer* v = openFor("Sale2", "S", "frmSale2");
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    into(v->lv1);
    press(Qt::Key_Return);
    settle();
    EXPECT_FALSE(finderOpen());
    // The bill goes to frmSale1, while the last field still names frmSale2 as the form that asked.
    // frmSale2 itself is not opened.
    EXPECT_EQ(received("frmSale1"),
              (QList<DocumentRequest>{{"frmSale1", "Sale2", "S", "S00000001", "frmSale2"}}));
    EXPECT_FALSE(FormManager::instance().isOpen("frmSale2"));
}

TEST_F(Finder, PurchaseBillGoesBackWithItsSeriesLetter) {
    addPurchase("B", "B00011", today, "SHAH AGENCIES", "INV-77", 1500);
    addPurchase("B", "B00012", today, "PATEL & SONS", "A-12", 2750.5);
    // The purchase screen is open and asks for the list.
    FormManager::instance().open("frmPurchase");
    frmViewer* v = openFor("Purchase", "B", "frmPurchase");
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    EXPECT_EQ(v->windowTitle(), "Purchase Bill List");
    // The bill stored last comes first, so Down into the list followed by Enter picks B00012.
    EXPECT_EQ(column(v->lv1, 0), (QStringList{"B00012", "B00011"}));
    into(v->txtSR);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    settle();
    EXPECT_FALSE(finderOpen());
    EXPECT_EQ(received("frmPurchase"),
              (QList<DocumentRequest>{{"frmPurchase", "Purchase", "B", "B00012", "frmPurchase"}}));
}

// The two proformas share a table and differ in SR. Each proforma mode expects one row, M00001 of
// S for PerForma and K00001 of P for PERFORMAPUR, so the mode decides which of them is listed.
TEST_F(Finder, OtherCallersGetTheirDocumentsAsTheirScreensTakeThem) {
    addOrder("O", "O0001", today, "RAVI", "9811111111");
    addOrder("Q", "Q0001", today, "ASHA", "7711111111");
    addProforma("S", "M00001", today);
    addProforma("P", "K00001", today);
    gCompanyConn.exec(
        "INSERT INTO SalR (SR, Billno, Vdate, Acname) VALUES ('R', 'R00004', ?, 'ASHA')",
        {SqlDateParam(today)});
    // rows is the length of the list before the pick, and expected is what the screen gets for
    // Enter on the first row. For SORD the finder is opened without a series: both orders are
    // listed, and the series handed over is Q, that of the picked order. The other modes hand over
    // an empty series.
    struct Case {
        QString mode, series, form;
        int rows;
        DocumentRequest expected;
    } cases[] = {
        {"SORD", "", "frmSaleOrder", 2, {"frmSaleOrder", "SORD", "Q", "Q0001", "frmSaleOrder"}},
        {"SaleReturn",
         "",
         "frmSaleReturn",
         1,
         {"frmSaleReturn", "SaleReturn", "", "R00004", "frmSaleReturn"}},
        {"PerForma",
         "",
         "frmPerformaInv",
         1,
         {"frmPerformaInv", "PerForma", "", "M00001", "frmPerformaInv"}},
        {"PERFORMAPUR",
         "",
         "frmPerformaPurchase",
         1,
         {"frmPerformaPurchase", "PERFORMAPUR", "", "K00001", "frmPerformaPurchase"}},
    };
    for (const Case& c : cases) {
        // Names the mode in a failure message, as the same lines run for all four cases.
        SCOPED_TRACE(c.mode.toStdString());
        frmViewer* v = openFor(c.mode, c.series, c.form);
        ASSERT_TRUE(v);
        SHOW_OR_SKIP(*v);
        EXPECT_EQ(v->lv1->topLevelItemCount(), c.rows);
        into(v->lv1);
        press(Qt::Key_Return);
        // The finder has to be gone before the next case opens it in another mode.
        settle();
        EXPECT_FALSE(finderOpen());
        EXPECT_EQ(received(c.form), QList<DocumentRequest>{c.expected});
    }
}

TEST_F(Finder, AModeWithoutAScreenOnlyCloses) {
    gCompanyConn.exec("INSERT INTO Product (ICode, IName, CurQty) VALUES ('P1', 'SOAP', 3)");
    frmViewer* v = openFor("Product", "", "");
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    EXPECT_EQ(v->windowTitle(), "Products Viewer");
    EXPECT_EQ(column(v->lv1, 0), QStringList{"P1"});
    // Taken while the finder is open. One form less afterwards means that the finder closed and no
    // other form opened in its place.
    const QStringList before = FormManager::instance().openForms();
    into(v->lv1);
    press(Qt::Key_Return);
    settle();
    EXPECT_FALSE(finderOpen());
    QStringList after = FormManager::instance().openForms();
    EXPECT_EQ(after.size(), before.size() - 1);
}

TEST_F(Finder, EscapeHidesTheSearchPanelUntilTheWindowCloses) {
    addTodaysBills();
    frmViewer* v = openFor("Sale2", "S", "frmSale2");
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    into(v->txtSearch);
    press(Qt::Key_Escape);
    EXPECT_FALSE(v->FindFrame->isVisible());
    EXPECT_TRUE(finderOpen());
    altKey(v, Qt::Key_F);
    // Asking for the finder again while it is open brings back the same window, with the panel
    // still hidden.
    OpenDocumentFinder("Sale2", "S", "frmSale2");
    EXPECT_FALSE(v->FindFrame->isVisible());
    altKey(v, Qt::Key_C);
    settle();
    EXPECT_FALSE(finderOpen());
    // After a real close a new window is made, and the panel is back.
    frmViewer* again = openFor("Sale2", "S", "frmSale2");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->FindFrame->isVisible());
}

TEST_F(Finder, AnImpossibleDateIsToldAndTheFinderStaysOpen) {
    addTodaysBills();
    frmViewer* v = openFor("Sale2", "S", "frmSale2");
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    fill(v->txtUptoDate, "31/02/2024");
    altKey(v, Qt::Key_F);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].text, "Invalid Date !!");
    EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Critical);
    // The cursor goes to the box at fault, so the date can be typed again at once.
    EXPECT_EQ(focus(), v->txtUptoDate);
    EXPECT_TRUE(finderOpen());
    EXPECT_EQ(v->lv1->topLevelItemCount(), 3);  // the list as it was
}

TEST_F(Finder, AFailingQueryIsToldAndTheFinderStaysOpen) {
    frmViewer* v = openFor("SaleReturn", "", "frmSaleReturn");
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    // The table goes after the finder has opened on it, so the next refresh is the query that
    // fails. The store is a scratch one opened for this test.
    gCompanyConn.execDdl("DROP TABLE SalR");
    altKey(v, Qt::Key_R);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_TRUE(inst.prompts.shown[0].text.startsWith("Error :"));
    EXPECT_TRUE(finderOpen());
}

TEST_F(Finder, ExportWritesTheSheetLayoutAndOpensIt) {
    addTodaysBills();
    frmViewer* v = openFor("Sale2", "S", "frmSale2");
    ASSERT_TRUE(v);
    SHOW_OR_SKIP(*v);
    // The sheet has 12 columns although the list has 15, so the invoice time and the columns after
    // it are not exported.
    altKey(v, Qt::Key_X);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(".xlsx"));
    const QMap<QString, QString> got = cells(opened[0]);
    const QStringList cols{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
    const QStringList headings{"SR",      "Billno",   "Bill Date", "Account", "Total", "Bill Amt",
                               "Tax Amt", "Discount", "Customer",  "Mobile",  "Email", "Address"};
    for (int c = 0; c < 12; ++c) EXPECT_EQ(got.value(cols[c] + "1"), headings[c]);
    for (const QString& ref : got.keys()) {
        // Row 1 holds the headings, row 2 stays empty and the bills start in row 3. The size check
        // limits this to references such as B2, as B12 also ends in 2.
        EXPECT_FALSE(ref.endsWith(QLatin1Char('2')) && ref.size() == 2) << ref.toStdString();
        EXPECT_FALSE(ref.startsWith(QLatin1Char('M'))) << ref.toStdString();
    }
    EXPECT_EQ(got.value("B3"), "S00000001");
    // The cell holds the plain number and the separator comes only from the format checked next,
    // so the sheet can still add it up.
    EXPECT_EQ(got.value("G3"), "1234.5");
    EXPECT_EQ(xlsxSheet(opened[0], "Sheet1").cells.value("G3").format, "#,##0.00");
    EXPECT_EQ(got.value("L3"), "STATION ROAD");
    EXPECT_EQ(got.value("B5"), "S00000002");
    // Three bills fill rows 3 to 5 and nothing follows them, such as a row of totals.
    EXPECT_FALSE(got.contains("A6"));
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].text, SavedTold({opened[0]}).value(0));

    // No program opens it: where it was saved, told as information.
    inst.prompts.shown.clear();
    // Returning false says that no program took the file. The export is still saved, so the
    // message is information and not an error.
    SetOpenDocumentHook([](const QString&) { return false; });
    altKey(v, Qt::Key_X);
    ASSERT_EQ(inst.prompts.shown.size(), 1u);
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Information);
    EXPECT_TRUE(inst.prompts.shown[0].text.contains("No program")) << inst.prompts.shown[0].text.toStdString();
}

TEST_F(Finder, TheWindowFitsTheSmallScreenInEveryMode) {
    addTodaysBills();
    addOrder("O", "O0001", today, "RAVI", "9811111111");
    for (const char* mode : {"Purchase", "Purchaseord", "SaleReturn", "SORD", "Sale2", "PerForma",
                             "PERFORMAPUR", "Product", "PurApproval", "SaleApproval"}) {
        // The finder is not closed between the rounds, so the layout is also tried after a change
        // of mode in an open window. "caller" names no real form, which does not matter because no
        // row is picked.
        frmViewer* v = openFor(mode, "S", "caller");
        ASSERT_TRUE(v);
        EXPECT_EQ(LayoutProblems(v), QStringList()) << mode;
    }
}
